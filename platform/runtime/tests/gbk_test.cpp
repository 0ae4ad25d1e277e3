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
