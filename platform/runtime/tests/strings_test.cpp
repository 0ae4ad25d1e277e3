/*
 * Tests the String type and the built-in text functions. Equality and concatenation treat null as
 * absent, while same() tells null from null. Positions and lengths count bytes from 1. Each
 * function turns a null argument into null. The pattern matcher and the number parsers are checked
 * on edge cases and on million-byte input.
 */
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

TEST(Strings, ConcatenationWithNullIsNull) {
    EXPECT_TRUE((String("a") + String::null()).is_null());
    EXPECT_TRUE((String::null() + String("a")).is_null());
    EXPECT_EQ(String("a") + "b", String("ab"));
    // Ordinary == is false whenever either side is null, even for two nulls; same() is the
    // comparison that matches null with null.
    EXPECT_FALSE(String::null() == String::null());
    EXPECT_TRUE(String::null().same(String::null()));
    // Bytes compare as unsigned, so 0x80 sorts above every ASCII letter.
    EXPECT_TRUE(String("\x80") > String("z"));  // unsigned byte order
}

TEST(Strings, CannotHoldByteZero) {
    std::string with_nul("ab\0cd", 5);
    // The text stops at the first zero byte, so "ab\0cd" keeps 2 bytes.
    EXPECT_EQ(String(with_nul).size(), 2u);
    EXPECT_EQ(Char(0), String(""));
    // Only the low byte of the code is kept: 321 gives 65, "A".
    EXPECT_EQ(Char(256 + 65), String("A"));
}

// Pairs a computed result with its expected text. The loop below compares them with same(), so a
// null result fails even against "".
struct SliceCase {
    const char* what;
    String got;
    String want;
};

// Positions count from 1; Mid from position 0 and a negative count both give "". Replace past the
// end appends and a count of 0 inserts. Trim strips only spaces, so tabs survive. Fill repeats its
// text up to the length: "ab" to 5 gives "ababa".
TEST(Strings, SlicingCountsBytes) {
    const String s("abcdef");
    const SliceCase cases[] = {
        {"Mid from 3", Mid(s, 3), "cdef"},
        {"Mid 3,2", Mid(s, 3, 2), "cd"},
        {"Mid past end", Mid(s, 7), ""},
        {"Mid count past end", Mid(s, 5, 10), "ef"},
        {"Mid start 0", Mid(s, 0, 2), ""},
        {"Mid negative count", Mid(s, 2, -1), ""},
        {"Left 2", Left(s, 2), "ab"},
        {"Left 0", Left(s, 0), ""},
        {"Left 99", Left(s, 99), "abcdef"},
        {"Right 2", Right(s, 2), "ef"},
        {"Right 99", Right(s, 99), "abcdef"},
        {"Replace middle", Replace(s, 2, 3, "XY"), "aXYef"},
        {"Replace past end appends", Replace(s, 10, 1, "Z"), "abcdefZ"},
        {"Replace insert", Replace(s, 1, 0, ">"), ">abcdef"},
        {"Trim blanks only", Trim(String(" \t a b \t ")), "\t a b \t"},
        {"LeftTrim", LeftTrim(String("  x ")), "x "},
        {"RightTrim", RightTrim(String("  x ")), "  x"},
        {"Trim all blanks", Trim(String("   ")), ""},
        {"Upper", Upper(String("aBc1")), "ABC1"},
        {"Lower", Lower(String("aBc1")), "abc1"},
        {"Fill", Fill(String("ab"), 5), "ababa"},
        {"Fill 0", Fill(String("ab"), 0), ""},
        {"Space", Space(3), "   "},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.got.same(c.want)) << c.what << ": " << c.got;
}

// Any null argument gives a null result. IsNumber answers a plain bool, so null is just false.
TEST(Strings, NullArgumentsGiveNull) {
    const String n = String::null();
    EXPECT_TRUE(Len(n).is_null());
    EXPECT_TRUE(Mid(n, 1).is_null());
    EXPECT_TRUE(Mid(String("a"), Long::null()).is_null());
    EXPECT_TRUE(Left(n, 1).is_null());
    EXPECT_TRUE(Right(String("a"), Long::null()).is_null());
    EXPECT_TRUE(Pos(n, "a").is_null());
    EXPECT_TRUE(Pos(String("a"), n).is_null());
    EXPECT_TRUE(Trim(n).is_null());
    EXPECT_TRUE(Upper(n).is_null());
    EXPECT_TRUE(Replace(String("a"), 1, 1, n).is_null());
    EXPECT_TRUE(Asc(n).is_null());
    EXPECT_TRUE(Match(n, "a").is_null());
    EXPECT_TRUE(StringOf(Long::null()).is_null());
    EXPECT_TRUE(LongOf(n).is_null());
    EXPECT_FALSE(IsNumber(n));
}

// Pos answers the 1-based position of the first match at or after start, or 0 when there is none.
// In "abcabc", "bc" from 3 is at 5, and from 6 there are too few bytes left. A start of 0 acts
// like 1, and an empty search text gives 0.
TEST(Strings, PosFindsFirstAtOrAfterStart) {
    const String s("abcabc");
    EXPECT_EQ(Pos(s, "bc").get(), 2);
    EXPECT_EQ(Pos(s, "bc", 3).get(), 5);
    EXPECT_EQ(Pos(s, "bc", 6).get(), 0);
    EXPECT_EQ(Pos(s, "", 1).get(), 0);
    EXPECT_EQ(Pos(s, "x").get(), 0);
    EXPECT_EQ(Pos(s, "a", 0).get(), 1);
    EXPECT_EQ(LastPos(s, "bc").get(), 5);
}

TEST(Strings, MatchAndAsc) {
    EXPECT_TRUE(truth(Match(String("decimal(10,2)"), "dec")));
    EXPECT_FALSE(truth(Match(String("char(10)"), "^dec")));
    EXPECT_FALSE(truth(Match(String("x"), "([")));  // bad pattern is false, not a crash
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"decimal(10,2)", "^decimal\\(", true}, {"decimal(10,2)", "l(10", true},  // ( is an ordinary byte
        {"abc", "^abc$", true},   {"abcd", "^abc$", false}, {"xabc", "abc$", true},   {"abc", "^b", false},
        {"ac", "ab?c", true},     {"abbc", "ab+c", true},   {"ac", "ab+c", false},    {"ac", "ab*c", true},
        {"a1b", "a[0-9]b", true}, {"axb", "a[^x]b", false}, {"a]b", "a[]]b", true},   {"a.b", "a\\.b", true},
        {"axb", "a\\.b", false}, {"axb", "a.b", true},    {"", "^$", true},         {"", "x*", true},
        {"a$", "a\\$", true},    {"aaa", "^a*a*a*$", true}, {"x", "*a", false},    {"x", "a**", false},
        {"x", "[a-", false},      {"x", "x\\", false},    {"\xD6\xD0", "^[\x80-\xFF]+$", true},
    };
    for (auto& c : cases) EXPECT_EQ(truth(Match(String(c.text), c.pattern)), c.match) << c.text << " " << c.pattern;
    // A long text is read once, without recursion, whatever the pattern repeats.
    const String long_text(std::string(1000000, 'a'));
    // A failing match over a million a's must end without recursion, whatever the pattern repeats.
    EXPECT_FALSE(truth(Match(long_text, "a+b")));
    EXPECT_TRUE(truth(Match(long_text, "^a*a+$")));
    EXPECT_TRUE(truth(Match(String(std::string(1000000, '1') + "x"), "[0-9]+x$")));
    EXPECT_EQ(Asc(String("A")).get(), 65);
    // Asc gives the first byte unsigned: 0xD6 is 214, not negative.
    EXPECT_EQ(Asc(String("\xD6\xD0")).get(), 0xD6);  // unsigned
    EXPECT_EQ(Asc(String("")).get(), 0);
}

// Expected results of each conversion for one text; 0 stands where the text does not convert.
struct NumberCase {
    const char* text;
    std::int32_t as_long;
    std::int16_t as_integer;
    const char* as_dec;
    bool is_number;
};

// Whole-number conversions reject fractions, so "1.5" gives 0 as a long, and "70000" fits a long
// but gives 0 as an integer. " 12 " converts to 12 yet is no number. DecOf gives 0 for anything it
// cannot read, "1e3" included.
TEST(Conversions, TextToNumbers) {
    const NumberCase cases[] = {
        {"123", 123, 123, "123", true},
        {"-45", -45, -45, "-45", true},
        {"+7", 7, 7, "7", true},
        {" 12 ", 12, 12, "12", false},
        {"5x", 0, 0, "0", false},
        {"", 0, 0, "0", false},
        {"!", 0, 0, "0", false},
        {"1.5", 0, 0, "1.5", true},
        {".5", 0, 0, ".5", true},
        {"5.", 0, 0, "5", true},
        {"70000", 70000, 0, "70000", true},
        {"99999999999", 0, 0, "99999999999", true},
        {"1e3", 0, 0, "0", false},
        {"--1", 0, 0, "0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongOf(c.text).get(), c.as_long) << c.text;
        EXPECT_EQ(IntegerOf(c.text).get(), c.as_integer) << c.text;
        EXPECT_EQ(DecOf(c.text), *Decimal::parse(c.as_dec)) << c.text;
        EXPECT_EQ(IsNumber(c.text), c.is_number) << c.text;
    }
    // A sign or point alone, or trailing characters, are not numbers.
    for (const char* text : {"-", "+", ".", "+.", "1.2.3", "1 ", "1-"}) EXPECT_FALSE(IsNumber(text)) << text;
    // A text of a million digits is read without recursion.
    EXPECT_TRUE(IsNumber(String("-" + std::string(1000000, '9') + "." + std::string(1000000, '1'))));
    EXPECT_FALSE(IsNumber(String(std::string(1000000, '9') + "x")));
    // DoubleOf reads an exponent but gives 0 for hex and "nan".
    EXPECT_EQ(DoubleOf("2.5e1").get(), 25.0);
    EXPECT_EQ(DoubleOf("0x10").get(), 0.0);
    EXPECT_EQ(DoubleOf("nan").get(), 0.0);
}

TEST(Conversions, NumbersToText) {
    EXPECT_EQ(StringOf(Long(-120)), String("-120"));
    EXPECT_EQ(StringOf(Integer(0)), String("0"));
    EXPECT_EQ(StringOf(ULong(4294967295u)), String("4294967295"));
    EXPECT_EQ(StringOf(Double(0.1)), String("0.1"));
    // A whole double prints with no ".0".
    EXPECT_EQ(StringOf(Double(2.0)), String("2"));
    EXPECT_EQ(StringOf(Boolean(true)), String("true"));
    // A decimal keeps its trailing zero when printed.
    EXPECT_EQ(StringOf(DecOf("12.50")), String("12.50"));
    EXPECT_EQ(RGB(255, 0, 0).get(), 255);
    // Red sits in the low byte and blue in the high one: 255 × 65536 = 16711680.
    EXPECT_EQ(RGB(0, 0, 255).get(), 16711680);
}

}  // namespace
