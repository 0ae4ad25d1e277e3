// Text inside the library is code page 936 bytes: literals in sources become
// GBK at compile time and every length and position counts bytes.
#include <gtest/gtest.h>

#include "platform/runtime/program_text.h"
#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

String bytes(std::initializer_list<int> b) { return String::bytes_of(b); }

TEST(Gbk, LiteralsAreGbkBytes) {
    EXPECT_TRUE(String("提示").same(bytes({0xCC, 0xE1, 0xCA, 0xBE})));
    EXPECT_TRUE(String("中文").same(bytes({0xD6, 0xD0, 0xCE, 0xC4})));
    EXPECT_TRUE(String(" ↑").same(bytes({0x20, 0xA1, 0xFC})));
    EXPECT_TRUE(String("：").same(bytes({0xA3, 0xBA})));
}

// The program's texts as the library holds them, whether this build writes
// literals as GBK or (the fuzz build) as UTF-8; a text from outside that is
// no UTF-8 stays as it is.
TEST(Gbk, ProgramTextsAreGbkInEveryBuild) {
    EXPECT_EQ(rt::program_text("提示 dw_set"), "\xcc\xe1\xca\xbe dw_set");
    EXPECT_EQ(rt::program_text("\xcc\xe1"), "\xcc\xe1");
    EXPECT_EQ(rt::program_text(""), "");
}

TEST(Gbk, LengthsAndPositionsCountBytes) {
    const String s("中文ab");
    EXPECT_EQ(Len(s).get(), 6);
    EXPECT_TRUE(Mid(s, 3, 2).same(String("文")));
    EXPECT_TRUE(Left(s, 1).same(bytes({0xD6})));  // a byte cut may split a character
    EXPECT_EQ(Pos(s, "ab").get(), 5);
    EXPECT_EQ(Pos(s, "文").get(), 3);
    EXPECT_TRUE(Right(s, 4).same(String("文ab")));
}

TEST(Gbk, SearchNeverMatchesATrailByte) {
    // 0x81 0x41 is one character whose trail byte is 'A'.
    const String s = bytes({0x81, 0x41, 'A'});
    EXPECT_EQ(Pos(s, "A").get(), 3);
    EXPECT_EQ(LastPos(bytes({'A', 0x81, 0x41}), "A").get(), 1);
    EXPECT_EQ(Pos(bytes({0x81, 0x41}), "A").get(), 0);
}

TEST(Gbk, CaseChangeLeavesDoubleByteCharactersAlone) {
    // 0x81 0x61 has the trail byte 'a'.
    EXPECT_TRUE(Upper(bytes({0x81, 0x61, 'a'})).same(bytes({0x81, 0x61, 'A'})));
    EXPECT_TRUE(Lower(bytes({0x81, 0x41, 'B'})).same(bytes({0x81, 0x41, 'b'})));
}

TEST(Gbk, SqlEscapingDoublesQuotes) {
    EXPECT_TRUE(sql_escape(String("it's")).same(String("it''s")));
    // A character whose second byte is a tilde or a backslash, a double
    // quote and a line break are no business of SQL's quote.
    EXPECT_TRUE(sql_escape(bytes({0x81, 0x7E, 0x81, 0x5C, '\'', '"', '\n'}))
                    .same(bytes({0x81, 0x7E, 0x81, 0x5C, '\'', '\'', '"', '\n'})));
    EXPECT_TRUE(sql_escape(String::null()).is_null());
}

TEST(Gbk, CharacterSizes) {
    const std::string s = bytes({'a', 0x81, 0x41, 0xD6}).str();  // ends in half a character
    EXPECT_EQ(gbk_char_size(s, 0), 1u);
    EXPECT_EQ(gbk_char_size(s, 1), 2u);
    EXPECT_EQ(gbk_char_size(s, 3), 1u);
    EXPECT_TRUE(is_gbk_lead(0x81) && is_gbk_lead(0xFE));
    EXPECT_FALSE(is_gbk_lead(0x80) || is_gbk_lead(0xFF) || is_gbk_lead('A'));
}

// Case: only ASCII letters have one; 0x81 0x41 and 0x81 0x61 are two
// characters whose second bytes are 'A' and 'a'.
TEST(Gbk, CaseOfGbkText) {
    const std::string mixed = bytes({'a', 'B', 0x81, 0x41, 0x81, 0x61, 'z', 0xD6}).str();
    EXPECT_EQ(lower_ascii(mixed), bytes({'a', 'b', 0x81, 0x41, 0x81, 0x61, 'z', 0xD6}).str());
    EXPECT_EQ(upper_ascii(mixed), bytes({'A', 'B', 0x81, 0x41, 0x81, 0x61, 'Z', 0xD6}).str());
    const std::string A = bytes({0x81, 0x41}).str(), a = bytes({0x81, 0x61}).str();
    struct Case {
        std::string x, y;
        bool equal;
    } cases[] = {
        {"SELECT", "select", true},  {"Qty", "qtY", true},      {"qty", "qtx", false},
        {"qty", "qty ", false},      {"", "", true},            {A, a, false},
        {"x" + A, "X" + A, true},    {"@", "`", false},         {"[", "{", false},
        {"中文", "中文", true},      {"中文", "中", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iequals(c.x, c.y), c.equal) << c.x << " / " << c.y;
        EXPECT_EQ(iequals(c.y, c.x), c.equal) << c.y << " / " << c.x;
    }
    // Heads: a whole character or nothing.
    EXPECT_TRUE(istarts_with("Select a", "SELECT"));
    EXPECT_TRUE(istarts_with("ab", ""));
    EXPECT_FALSE(istarts_with("ab", "abc"));
    EXPECT_FALSE(istarts_with(A + "b", a));
    EXPECT_TRUE(istarts_with("中文", "中"));
    EXPECT_FALSE(istarts_with("中文", std::string("中文").substr(0, 3)));
}

TEST(Gbk, TrimmingBlanks) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim_left("  a b  "), "a b  ");
    EXPECT_EQ(trim_right("  a b  "), "  a b");
    EXPECT_EQ(trim("    "), "");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");  // spaces only, as the runtime's Trim
    EXPECT_EQ(trim(" \ta\r\n", " \t\r\n"), "a");
    EXPECT_TRUE(Trim(String(" 中 ")).same(String("中")));
    EXPECT_TRUE(LeftTrim(String::null()).is_null());
}

TEST(Gbk, CutOnCharacterBoundary) {
    const String s("ab中文");
    EXPECT_TRUE(cut_on_char_boundary(s, 3).same(String("ab")));
    EXPECT_TRUE(cut_on_char_boundary(s, 4).same(String("ab中")));
    EXPECT_TRUE(cut_on_char_boundary(s, 100).same(s));
    EXPECT_TRUE(cut_on_char_boundary(String::null(), 3).is_null());
}

TEST(Gbk, EdgeConversionToAndFromUtf8) {
    const String s("提示：保存失败！");
    const std::string utf8 = s.to_utf8();
    EXPECT_EQ(utf8, "\xE6\x8F\x90\xE7\xA4\xBA\xEF\xBC\x9A\xE4\xBF\x9D\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x81");
    EXPECT_TRUE(String::from_utf8(utf8).same(s));
    bool ok = true;
    EXPECT_EQ(gbk_to_utf8("a\xFF" "b", &ok), "a?b");  // 0xFF starts no character
    EXPECT_FALSE(ok);
    EXPECT_EQ(utf8_to_gbk("\xF0\x9F\x98\x80", &ok), "?");  // not in the code page
    EXPECT_FALSE(ok);
    EXPECT_EQ(gbk_to_utf16le("A中"), std::string("A\0\x2D\x4E", 4));
}

}  // namespace
