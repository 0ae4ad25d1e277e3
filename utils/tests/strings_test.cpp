#include "utils/strings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/builtins.h"

namespace partsbin {
namespace {

const rt::String N = rt::String::null();

std::vector<rt::String> pieces(const rt::Any& a) {
    const auto* arr = a.get_if<rt::Array<rt::String>>();
    if (!arr) {
        ADD_FAILURE() << "f_string_split did not return a string array";
        return {};
    }
    return arr->items();
}

std::string show(const std::vector<rt::String>& v) {
    std::string s = "{";
    for (const auto& p : v) s += (p.is_null() ? std::string("<null>") : "\"" + p.to_utf8() + "\"") + " ";
    return s + "}";
}

bool same(const std::vector<rt::String>& a, const std::vector<rt::String>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].same(b[i])) return false;
    return true;
}

// A double-byte character whose trail byte is "@" (0x81 0x40) and one whose
// trail byte is "[" (0x81 0x5B).
const std::string kTrailAt = "\x81\x40";
const std::string kTrailBracket = "\x81\x5B";

TEST(GlobalReplace, Examples) {
    struct Case {
        rt::String source, look_for, replace_with, expected;
    };
    const Case cases[] = {
        {"a~b~~c", "~", "", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "b", "bb", "abbc"},    // inserted text is not searched again
        {"~~~~", "~", "", ""},         // adjacent occurrences all deleted
        {"abab", "ab", "ba", "baba"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},       // empty search text: source unchanged
        {"甲，乙，丙", "，", ",", "甲,乙,丙"},  // two-byte search text
        {"a,b", ",", "，", "a，b"},
        {"中文", "\xD0", "x", "中文"},  // "中" is D6 D0: no match on a trail byte
        {"x" + kTrailAt + "@", "@", "#", "x" + kTrailAt + "#"},
        // Null arguments.
        {N, "a", "b", N},
        {"abc", N, "x", "abc"},
        {"abc", "b", N, N},
        {"abc", "x", N, "abc"},
        {N, N, N, N},
    };
    for (const auto& c : cases) {
        rt::String got = f_global_replace(c.source, c.look_for, c.replace_with);
        EXPECT_TRUE(got.same(c.expected)) << c.source << " / " << c.look_for << " / " << c.replace_with << " gave "
                                          << got << ", expected " << c.expected;
    }
}

TEST(GlobalReplace, InsertedHalfCharacterShieldsTheNextByte) {
    // The replacement ends with a lead byte, so the byte after it is now the
    // trail byte of a character and cannot begin a match.
    rt::String got = f_global_replace("a@@", "a", "\x81");
    EXPECT_TRUE(got.same("\x81@@")) << got;
    got = f_global_replace("a@b@", "@", "\x81");
    EXPECT_TRUE(got.same("a\x81" "b\x81")) << got;
}

TEST(GlobalReplace, LongTextsBeyondSixteenBits) {
    // 100,000 bytes with an occurrence every 10 bytes, the last ones far past
    // byte 65,535: every one is replaced.
    std::string src;
    for (int i = 0; i < 10000; ++i) src += "abcdefghi~";
    rt::String out = f_global_replace(src, "~", "");
    EXPECT_EQ(out.size(), 90000u);
    EXPECT_EQ(out.str().find('~'), std::string::npos);
    EXPECT_EQ(f_string_str_count(src, "~"), rt::Long(10000));
    EXPECT_EQ(pieces(f_string_split(src, "~")).size(), 10001u);

    // One occurrence exactly at byte 65,536 and one at 100,000.
    std::string one(99999, 'x');
    one[65535] = '~';
    one += '~';
    rt::String r = f_global_replace(one, "~", "yy");
    EXPECT_EQ(r.size(), 100002u);
    EXPECT_EQ(r.str().substr(65535, 2), "yy");
    EXPECT_EQ(r.str().substr(100000), "yy");
}

TEST(StringCount, Examples) {
    struct Case {
        rt::String s, t;
        int expected;
    };
    const Case cases[] = {
        {",,", ",", 2},       {"a,b,c", ",", 2},   {"aaaa", "aa", 2},     {"aaa", "aa", 1},
        {"", ",", 0},         {"abc", "", 0},      {"abc", ",", 0},       {"甲，乙，，丙", "，", 3},
        {"，", "，", 1},      {"中文", "\xD0", 0}, {kTrailAt + "@", "@", 1},
        {N, ",", 0},          {"a,b", N, 0},       {N, N, 0},
    };
    for (const auto& c : cases) {
        rt::Long got = f_string_str_count(c.s, c.t);
        EXPECT_EQ(got, rt::Long(c.expected)) << c.s << " / " << c.t;
    }
}

TEST(StringSplit, Examples) {
    struct Case {
        rt::String s, t;
        std::vector<rt::String> expected;
    };
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"ab::cd", "::", {"ab", "cd"}},
        {" a , b ", ",", {" a ", " b "}},  // nothing trimmed
        {"甲，乙，，丙", "，", {"甲", "乙", "", "丙"}},
        {"，", "，", {"", ""}},
        {"中文,x", "\xD0", {"中文,x"}},
        {kTrailBracket + "[z", "[", {kTrailBracket, "z"}},
        {"a,b", N, {"a,b"}},
        {N, ",", {N}},
    };
    for (const auto& c : cases) {
        auto got = pieces(f_string_split(c.s, c.t));
        EXPECT_TRUE(same(got, c.expected)) << c.s << " / " << c.t << " gave " << show(got) << ", expected "
                                           << show(c.expected);
    }
}

// The searches agree with the runtime's own Pos, Replace and Len, used the
// plain way (search, replace, search again after the inserted text), on
// random texts full of lead bytes, trail-byte look-alikes and delimiters.
TEST(StringFunctions, AgreeWithRuntimePosOnRandomGbkTexts) {
    std::mt19937 rng(20261214);
    const std::vector<std::string> atoms = {"a", "@", "[", "\x81", "\xD6", "\xD0", "，", "丂", "中"};
    auto random_text = [&](int max_atoms) {
        std::string s;
        int n = static_cast<int>(rng() % (max_atoms + 1));
        for (int i = 0; i < n; ++i) s += atoms[rng() % atoms.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        rt::String s = random_text(12);
        rt::String t = random_text(2);
        rt::String r = random_text(2);
        if (t.empty()) continue;

        // Replace, the plain way.
        rt::String expect = s;
        rt::Long len_t = rt::Len(t);
        rt::Long p = rt::Pos(expect, t, 1);
        while (p.get() > 0) {
            expect = rt::Replace(expect, p, len_t, r);
            p = rt::Pos(expect, t, p + rt::Len(r));
        }
        ASSERT_TRUE(f_global_replace(s, t, r).same(expect)) << s << " / " << t << " / " << r;

        // Count and split, the plain way.
        int count = 0;
        std::vector<rt::String> split;
        long start = 1;
        for (;;) {
            rt::Long at = rt::Pos(s, t, start);
            if (at.get() == 0) break;
            ++count;
            split.push_back(rt::String(s.str().substr(start - 1, at.get() - start)));
            start = at.get() + static_cast<long>(t.size());
        }
        split.push_back(rt::String(s.str().substr(start - 1)));
        ASSERT_EQ(f_string_str_count(s, t), rt::Long(count)) << s << " / " << t;
        ASSERT_TRUE(same(pieces(f_string_split(s, t)), split)) << s << " / " << t;
    }
}

}  // namespace
}  // namespace partsbin
