#include "utils/gf_jjm.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/runtime/errors.h"

namespace partsbin {
namespace {

const rt::String N = rt::String::null();

TEST(Scrambler, Examples) {
    struct Row {
        std::string text, key, mode, expected;
    };
    const Row rows[] = {
        {"A", "A", "+", "c"},
        {"c", "A", "-", "A"},
        {"}", " ", "+", "~"},
        {"~", " ", "+", " "},
        {"~", "~", "+", "~"},
        {"A", "A", "-", "~"},
        {" ", "!", "-", "}"},
        {"abc", " ", "+", "bcd"},       // one-byte key: every byte shifted by its value 1
        {"aaaa", "!\"", "+", "cdcd"},   // the key (values 2, 3) repeats from its first byte
        {"ab", "!\"#$%", "+", "ce"},    // a longer key is used up to the text's length
        {"{|}~", " ", "+", "|}~ "},      // wraps past "~" to the blank
    };
    for (const auto& r : rows) {
        rt::String got = gf_jjm(r.text, r.key, r.mode);
        EXPECT_TRUE(got.same(rt::String(r.expected))) << "'" << r.text << "' '" << r.key << "' " << r.mode << " gave "
                                                      << got;
    }
}

TEST(Scrambler, NullsEmptiesAndModes) {
    EXPECT_TRUE(gf_jjm("", "key", "+").same(""));
    EXPECT_TRUE(gf_jjm("", "", "+").same(""));
    EXPECT_TRUE(gf_jjm("", N, N).same(""));
    EXPECT_TRUE(gf_jjm(N, "key", "+").same(""));
    EXPECT_TRUE(gf_jjm("abc", "key", "*").same(""));
    EXPECT_TRUE(gf_jjm("abc", "key", "").same(""));
    EXPECT_TRUE(gf_jjm("abc", "key", N).same(""));
    EXPECT_TRUE(gf_jjm("abc", "key", "++").same(""));
    EXPECT_TRUE(gf_jjm("abc", N, "+").same(N));
    for (const char* mode : {"+", "-", "?"}) {
        try {
            gf_jjm("abc", "", mode);
            ADD_FAILURE() << "an empty key must raise 20501 (mode " << mode << ")";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), 20501);
        }
    }
}

TEST(Scrambler, RoundTripOfRandomPrintableTextsAndKeys) {
    std::mt19937 rng(95);
    auto printable = [&](int min_len, int max_len) {
        std::string s(static_cast<std::size_t>(min_len + static_cast<int>(rng() % (max_len - min_len + 1))), ' ');
        for (auto& c : s) c = static_cast<char>(32 + rng() % 95);
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text = printable(0, 40);
        std::string key = printable(1, 12);
        rt::String scrambled = gf_jjm(text, key, "+");
        ASSERT_EQ(scrambled.size(), text.size());
        for (unsigned char c : scrambled.str()) ASSERT_TRUE(c >= 32 && c <= 126);
        ASSERT_TRUE(gf_jjm(scrambled, key, "-").same(rt::String(text))) << "'" << text << "' key '" << key << "'";
        // Restoring first and scrambling after also gives the text back.
        ASSERT_TRUE(gf_jjm(gf_jjm(text, key, "-"), key, "+").same(rt::String(text)));
    }
    // Every printable byte against every printable key byte.
    for (int t = 32; t <= 126; ++t)
        for (int k = 32; k <= 126; ++k) {
            std::string text(1, static_cast<char>(t)), key(1, static_cast<char>(k));
            rt::String s = gf_jjm(text, key, "+");
            ASSERT_EQ((s.byte(0) - 31) % 95, ((t - 31) + (k - 31)) % 95);
            ASSERT_TRUE(gf_jjm(s, key, "-").same(rt::String(text)));
        }
}

TEST(Scrambler, BytesOutsideThePrintableRangeGivePrintableBytes) {
    // Chinese text and high key bytes in both modes: every result byte is
    // printable, also where the restore difference is far below zero.
    const std::string texts[] = {"密码", " ", "\x01\x7f", "\xFE\xFE"};
    const std::string keys[] = {"密钥", "\xFF", "~", "\x01"};
    for (const auto& t : texts)
        for (const auto& k : keys)
            for (const char* mode : {"+", "-"}) {
                rt::String s = gf_jjm(t, k, mode);
                ASSERT_EQ(s.size(), t.size());
                for (unsigned char c : s.str()) EXPECT_TRUE(c >= 32 && c <= 126) << int(c) << " mode " << mode;
            }
    // Restore of byte 32 with key byte 255: 1 - 224 = -223 -> 62 -> code 93.
    EXPECT_TRUE(gf_jjm(" ", "\xFF", "-").same("]"));
}

}  // namespace
}  // namespace partsbin
