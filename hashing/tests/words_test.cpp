// Word arithmetic, bitwise logic, round functions and steps, message words and
// word texts of nvo_md5.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "hashing/nvo_md5.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/messagebox.h"

namespace {

using partsbin::nvo_md5;
using rt::Long;
using rt::ULong;

const Long kNull = Long::null();

class Words : public ::testing::Test {
protected:
    nvo_md5 m;
    rt::MessageBoxRecorder boxes;

    // Number of "Err"/"Err" boxes shown since the last call; any other box
    // fails the test.
    std::size_t err_boxes() {
        // Clearing the journal afterwards is what makes the next call count only new boxes.
        std::size_t n = 0;
        for (const auto& r : boxes.journal()) {
            EXPECT_TRUE(r.title.same("Err"));
            EXPECT_TRUE(r.text.same("Err"));
            ++n;
        }
        boxes.clear();
        return n;
    }
};

// Exact comparison of nullable words: same null mark and same value.
testing::AssertionResult SameLong(const Long& got, const Long& want) {
    // Both the null mark and get() must agree, so a null result never passes for 0, or the
    // reverse.
    if (got.is_null() == want.is_null() && got.get() == want.get()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got << ", want " << want;
}

TEST_F(Words, TablesAfterCreation) {
    EXPECT_EQ(m.il_lonbits.lower_bound(), 0);
    EXPECT_EQ(m.il_lonbits.upper_bound(), 30);
    EXPECT_EQ(m.il_l2power.lower_bound(), 0);
    EXPECT_EQ(m.il_l2power.upper_bound(), 30);
    for (std::int32_t i = 0; i <= 30; ++i) {
        // Element i is 2^(i+1) - 1 (i = 3 gives 15). The expectation is built in unsigned
        // arithmetic so that 1u << 31 at i = 30 stays defined.
        EXPECT_EQ(m.il_lonbits[i].get(), static_cast<std::int32_t>((1u << (i + 1)) - 1)) << i;
        EXPECT_EQ(m.il_l2power[i].get(), static_cast<std::int32_t>(1u << i)) << i;
    }
    // The last mask is 2^31 - 1, the largest positive Long, and the last power is 2^30.
    EXPECT_EQ(m.il_lonbits[30].get(), 2147483647);
    EXPECT_EQ(m.il_l2power[30].get(), 1073741824);
    EXPECT_EQ(m.bits_to_a_byte.get(), 8);
    EXPECT_EQ(m.bytes_to_a_word.get(), 4);
    EXPECT_EQ(m.bits_to_a_word.get(), 32);
    EXPECT_TRUE(m.is_basestr.same("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    // Indexes outside 0..30 are the runtime's bounds and null-index errors.
    try {
        (void)m.il_l2power[31];
        ADD_FAILURE() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20503);
    }
    try {
        (void)m.il_lonbits[kNull];
        ADD_FAILURE() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20508);
    }
}

struct ShiftCase {
    bool left;
    Long value;
    Long count;
    Long want;
};

TEST_F(Words, ShiftsWithValidCounts) {
    // Right shifts are logical: -1 by 1 brings a zero into the top bit, giving 2147483647, and
    // INT32_MIN by 1 gives 2^30. A left shift moves bit 30 into the sign bit, so 2^30 by 1 gives
    // INT32_MIN.
    const std::vector<ShiftCase> cases = {
        {false, -1, 1, 2147483647},
        {false, -1, 30, 3},
        {false, -1, 31, 1},
        {false, INT32_MIN, 31, 1},
        {false, INT32_MIN, 1, 1073741824},
        {false, 0x12345678, 4, 0x01234567},
        {false, 1, 31, 0},
        {false, 123, 0, 123},
        {false, -5, 0, -5},
        {false, kNull, 0, kNull},  // a shift by 0 hands the value back, null included
        {false, kNull, 1, 0},
        {false, kNull, 31, 0},
        {true, 1, 31, INT32_MIN},
        {true, 3, 31, INT32_MIN},
        {true, 2, 31, 0},
        {true, -1, 1, -2},
        {true, 1073741824, 1, INT32_MIN},
        {true, 0x12345678, 8, 0x34567800},
        {true, 123, 0, 123},
        {true, kNull, 0, kNull},
        {true, kNull, 5, 0},
        {true, kNull, 31, 0},
    };
    for (const auto& c : cases) {
        const Long got = c.left ? m.uf_lshift(c.value, c.count) : m.uf_rshift(c.value, c.count);
        EXPECT_TRUE(SameLong(got, c.want)) << (c.left ? "lshift " : "rshift ") << c.value << " by " << c.count;
    }
    // Every count on a few patterns against the machine shift.
    for (std::uint32_t v : {0x00000001u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        for (std::int32_t s = 0; s <= 31; ++s) {
            // Casting through uint32 makes the machine shift logical, the behaviour both word
            // shifts must match for all 32 counts.
            EXPECT_EQ(m.uf_rshift(static_cast<std::int32_t>(v), s).get(), static_cast<std::int32_t>(v >> s));
            EXPECT_EQ(m.uf_lshift(static_cast<std::int32_t>(v), s).get(), static_cast<std::int32_t>(v << s));
        }
    }
    EXPECT_EQ(err_boxes(), 0u);
}

TEST_F(Words, ShiftCountOutsideRangeShowsErrBoxAndGivesMinusOne) {
    // These counts lie just outside the range and at both ends of a Long; each call shows exactly
    // one box and gives -1.
    for (Long count : {Long(32), Long(-1), Long(INT32_MAX), Long(INT32_MIN), Long(1000)}) {
        EXPECT_TRUE(SameLong(m.uf_rshift(12345, count), -1)) << count;
        EXPECT_EQ(err_boxes(), 1u);
        EXPECT_TRUE(SameLong(m.uf_lshift(12345, count), -1)) << count;
        EXPECT_EQ(err_boxes(), 1u);
    }
}

TEST_F(Words, NullShiftCountGivesNullWithoutBox) {
    EXPECT_TRUE(SameLong(m.uf_rshift(5, kNull), kNull));
    EXPECT_TRUE(SameLong(m.uf_lshift(5, kNull), kNull));
    EXPECT_TRUE(SameLong(m.uf_rotateleft(5, kNull), kNull));
    EXPECT_EQ(err_boxes(), 0u);
}

TEST_F(Words, RotateLeft) {
    // 0x12345678 rotated left by 4 wraps the top digit 1 to the bottom, giving 0x23456781. A null
    // value counts as 0.
    const std::vector<std::tuple<Long, Long, Long>> cases = {
        {INT32_MIN, 1, 1},
        {1, 31, INT32_MIN},
        {1, 8, 256},
        {0x12345678, 4, 0x23456781},
        {0x12345678, 16, 0x56781234},
        {kNull, 7, 0},
    };
    for (const auto& [v, s, want] : cases) EXPECT_TRUE(SameLong(m.uf_rotateleft(v, s), want)) << v << " by " << s;
    for (std::int32_t s = 1; s <= 31; ++s) EXPECT_TRUE(SameLong(m.uf_rotateleft(-1, s), -1)) << s;
    EXPECT_EQ(err_boxes(), 0u);

    // Invalid counts: each shift applies its own rule.
    const std::vector<std::pair<Long, std::size_t>> invalid = {{0, 1}, {32, 1}, {33, 2}, {-1, 2}};
    for (const auto& [s, nboxes] : invalid) {
        EXPECT_TRUE(SameLong(m.uf_rotateleft(0x1234, s), -1)) << s;
        EXPECT_EQ(err_boxes(), nboxes) << s;
    }
}

TEST_F(Words, AddUnsigned) {
    // Additions wrap modulo 2^32: INT32_MAX + 1 gives INT32_MIN, and INT32_MAX + INT32_MAX gives
    // -2. A null operand counts as 0.
    const std::vector<std::tuple<Long, Long, Long>> cases = {
        {-1, 1, 0},
        {INT32_MAX, 1, INT32_MIN},
        {INT32_MIN, INT32_MIN, 0},
        {INT32_MAX, INT32_MAX, -2},
        {1073741823, 1, 1073741824},
        {kNull, 5, 5},
        {5, kNull, 5},
        {kNull, kNull, 0},
        {-1073741824, -1073741824, INT32_MIN},
        {1073741824, -1073741824, 0},
    };
    for (const auto& [x, y, want] : cases) EXPECT_TRUE(SameLong(m.uf_addunsigned(x, y), want)) << x << " + " << y;
}

TEST_F(Words, Binary2Long) {
    // Each digit byte counts its value times its weight: "12" is 1 × 2 + 2 × 1 = 4, and "1a" is 2
    // since "a" counts 0. "1" with 32 zeros weighs 2^32, which is 0 modulo 2^32.
    const std::vector<std::pair<rt::String, std::int32_t>> cases = {
        {"101", 5},
        {"", 0},
        {rt::String::null(), 0},
        {std::string(32, '1'), -1},
        {"1" + std::string(31, '0'), INT32_MIN},
        {"1" + std::string(32, '0'), 0},
        {"12", 4},
        {"1a", 2},
        {"a1", 1},
        {std::string(40000, '0') + "11", 3},  // longer than a 16-bit position counter
    };
    for (const auto& [text, want] : cases) {
        const Long got = m.uf_binary2long(text);
        EXPECT_FALSE(got.is_null());
        EXPECT_EQ(got.get(), want) << text.str().substr(0, 40);
    }
}

TEST_F(Words, BitwiseLogic) {
    const ULong all = 4294967295u;
    EXPECT_EQ(m.uf_and(all, 2147483648u), ULong(2147483648u));
    EXPECT_EQ(m.uf_and(0xDEADBEEFu, 0u), ULong(0u));
    EXPECT_EQ(m.uf_and(0xDEADBEEFu, all), ULong(0xDEADBEEFu));
    EXPECT_EQ(m.uf_or(2147483648u, 1u), ULong(2147483649u));
    EXPECT_EQ(m.uf_or(0u, 0u), ULong(0u));
    EXPECT_EQ(m.uf_xor(-1, 0), Long(-1));
    EXPECT_EQ(m.uf_xor(INT32_MAX, -1), Long(INT32_MIN));
    EXPECT_EQ(m.uf_xor(0x1234, 0x1234), Long(0));
    EXPECT_EQ(m.uf_xor(m.uf_xor(0x1234567, -98765), -98765), Long(0x1234567));
    EXPECT_EQ(m.uf_not(0u), ULong(all));
    EXPECT_EQ(m.uf_not(all), ULong(0u));
    EXPECT_EQ(m.uf_not(2147483648u), ULong(2147483647u));
    EXPECT_EQ(m.uf_not(m.uf_not(0xCAFEu)), ULong(0xCAFEu));

    // A signed word handed to an unsigned parameter keeps its bits.
    const Long minus_one = -1;
    // -1 handed over as a ULong is 4294967295, so AND with it returns the other operand.
    EXPECT_EQ(m.uf_and(ULong(minus_one), 1732584193u), ULong(1732584193u));
    EXPECT_EQ(m.uf_or(ULong(minus_one), 12345u), ULong(all));

    // Null operands count as 0 and the results are never null.
    const ULong unull = ULong::null();
    EXPECT_EQ(m.uf_and(unull, all), ULong(0u));
    EXPECT_EQ(m.uf_or(unull, 77u), ULong(77u));
    EXPECT_EQ(m.uf_or(unull, unull), ULong(0u));
    EXPECT_EQ(m.uf_xor(kNull, 77), Long(77));
    EXPECT_EQ(m.uf_xor(kNull, kNull), Long(0));
    EXPECT_EQ(m.uf_not(unull), ULong(all));
}

TEST_F(Words, RoundFunctions) {
    // These are RFC 1321's starting words. With them F(b, c, d) is c, and H(b, c, d) is a, since b
    // XOR c XOR d = 0x67452301.
    const Long a = 1732584193, b = -271733879, c = -1732584194, d = 271733878;
    EXPECT_TRUE(SameLong(m.uf_md5_f(b, c, d), -1732584194));
    EXPECT_TRUE(SameLong(m.uf_md5_g(b, c, d), -2004318072));
    EXPECT_TRUE(SameLong(m.uf_md5_h(b, c, d), 1732584193));
    EXPECT_TRUE(SameLong(m.uf_md5_i(b, c, d), 2004318071));
    // F takes y where x has a one bit and z where it has a zero, so all ones give y and zero gives
    // z. G picks between x and y by z the same way.
    EXPECT_TRUE(SameLong(m.uf_md5_f(-1, a, c), a));
    EXPECT_TRUE(SameLong(m.uf_md5_f(0, a, c), c));
    EXPECT_TRUE(SameLong(m.uf_md5_g(a, d, -1), a));
    EXPECT_TRUE(SameLong(m.uf_md5_g(a, d, 0), d));
    EXPECT_TRUE(SameLong(m.uf_md5_h(b, b, c), c));
    EXPECT_TRUE(SameLong(m.uf_md5_i(0, 5, 0), -6));
    // A null x counts as 0, so F falls to z.
    EXPECT_TRUE(SameLong(m.uf_md5_f(kNull, a, c), c));
    EXPECT_TRUE(SameLong(m.uf_md5_h(kNull, kNull, kNull), 0));
}

TEST_F(Words, StepOperations) {
    Long a = 1732584193, b = -271733879, c = -1732584194, d = 271733878;
    // This is the first step of the digest of "": message word 128 (the end marker), constant
    // -680876936 and count 7.
    m.uf_md5_ff(a, b, c, d, 128, 7, -680876936);
    EXPECT_TRUE(SameLong(a, -1524619404));
    // b, c and d are passed by reference but must come back unchanged.
    EXPECT_TRUE(SameLong(b, -271733879));
    EXPECT_TRUE(SameLong(c, -1732584194));
    EXPECT_TRUE(SameLong(d, 271733878));

    // The other three against the formula a = b + ((a + R(b,c,d) + x + ac) <<< s).
    auto rotl = [](std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); };
    auto u = [](const Long& v) { return static_cast<std::uint32_t>(v.get()); };
    struct Step {
        void (nvo_md5::*step)(Long&, Long&, Long&, Long&, Long, Long, Long);
        Long (nvo_md5::*round)(Long, Long, Long);
    };
    for (const Step& st : {Step{&nvo_md5::uf_md5_gg, &nvo_md5::uf_md5_g}, Step{&nvo_md5::uf_md5_hh, &nvo_md5::uf_md5_h},
                           Step{&nvo_md5::uf_md5_ii, &nvo_md5::uf_md5_i}}) {
        Long a2 = 0x01020304, b2 = -12345678, c2 = 0x7F00FF00, d2 = 99;
        const Long r = (m.*st.round)(b2, c2, d2);
        // Computed in uint32, so every addition wraps modulo 2^32 as uf_addunsigned does.
        const std::uint32_t want = u(b2) + rotl(u(a2) + u(r) + 0xABCDEFu + 0x9E3779B9u, 9);
        (m.*st.step)(a2, b2, c2, d2, 0xABCDEF, 9, static_cast<std::int32_t>(0x9E3779B9u));
        EXPECT_EQ(u(a2), want);
        EXPECT_TRUE(SameLong(b2, -12345678));
    }

    // ps_b is read again after ps_a has been written.
    Long same = 5, c3 = 0, d3 = 0;
    m.uf_md5_hh(same, same, c3, d3, 0, 4, 0);
    // a = 5 + H(5,0,0) = 10, rotated by 4 = 160, plus b (now 160) = 320.
    EXPECT_TRUE(SameLong(same, 320));

    // A step passes its count on: a count the rotation refuses shows the box.
    Long a4 = 1, b4 = 2, c4 = 3, d4 = 4;
    // With count 0, lshift by 0 hands a back, but rshift by 32 shows the box, so the rotation
    // gives -1.
    m.uf_md5_gg(a4, b4, c4, d4, 0, 0, 0);
    EXPECT_EQ(err_boxes(), 1u);
    EXPECT_TRUE(SameLong(a4, 1));  // -1 from the rotation, plus b = 2
}

TEST_F(Words, ConvertToWordArray) {
    auto words_of = [&](const rt::String& s) {
        rt::Array<Long> x;
        m.uf_converttowordarray(s, x);
        return x;
    };
    {
        // An empty message still takes one block, with positions starting at 1: the marker 128 in
        // word 1, words 2..14 null, and the bit count 0 in words 15 and 16.
        const auto x = words_of("");
        ASSERT_EQ(x.upper_bound(), 16);
        EXPECT_TRUE(SameLong(x[1], 128));
        for (int i = 2; i <= 14; ++i) EXPECT_TRUE(x[i].is_null()) << i;
        EXPECT_TRUE(SameLong(x[15], 0));
        EXPECT_TRUE(SameLong(x[16], 0));
    }
    {
        const auto x = words_of("abc");
        ASSERT_EQ(x.upper_bound(), 16);
        // "abc" is 0x61 0x62 0x63 followed by the marker 0x80, low byte first, so the word reads
        // 0x80636261. The count is 3 × 8 = 24 bits.
        EXPECT_TRUE(SameLong(x[1], static_cast<std::int32_t>(0x80636261u)));
        for (int i = 2; i <= 14; ++i) EXPECT_TRUE(x[i].is_null()) << i;
        EXPECT_TRUE(SameLong(x[15], 24));
        EXPECT_TRUE(SameLong(x[16], 0));
    }
    {
        const auto x = words_of(std::string(55, 'x'));
        ASSERT_EQ(x.upper_bound(), 16);
        // Bytes 52..54 and the marker at byte 55 fill word 14, leaving exactly words 15 and 16 for
        // the count 55 × 8 = 440.
        EXPECT_TRUE(SameLong(x[14], static_cast<std::int32_t>(0x80787878u)));
        EXPECT_TRUE(SameLong(x[15], 440));
    }
    {
        const auto x = words_of(std::string(56, 'x'));
        // With 56 bytes the marker lands in word 15, so the count needs a second block: 32 words,
        // with the count 448 in word 31.
        ASSERT_EQ(x.upper_bound(), 32);
        EXPECT_TRUE(SameLong(x[15], 128));
        for (int i = 16; i <= 30; ++i) EXPECT_TRUE(x[i].is_null()) << i;
        EXPECT_TRUE(SameLong(x[31], 448));
        EXPECT_TRUE(SameLong(x[32], 0));
    }
    {
        const auto x = words_of(std::string(375, 'x'));
        // 375 + 1 + 8 = 384 bytes is exactly six blocks, 96 words; one more byte needs a seventh.
        ASSERT_EQ(x.upper_bound(), 96);
        EXPECT_TRUE(SameLong(x[95], 3000));
        EXPECT_TRUE(SameLong(x[96], 0));
    }
    {
        // Longer messages are laid out the same way, with no limit.
        const auto x = words_of(std::string(376, 'x'));
        ASSERT_EQ(x.upper_bound(), 112);
        EXPECT_TRUE(SameLong(x[94], 0x78787878));
        // Word 95 starts at byte 376 = 94 × 4, so it holds only the marker.
        EXPECT_TRUE(SameLong(x[95], 128));
        EXPECT_TRUE(SameLong(x[111], 3008));
        EXPECT_TRUE(SameLong(x[112], 0));
        const auto big = words_of(std::string(100000, 'x'));
        // The block count is floor((n + 8) / 64) + 1: 100008 / 64 = 1562, so 1563 blocks, 25008
        // words and a count of 800000 bits.
        EXPECT_EQ(big.upper_bound(), (100008 / 64 + 1) * 16);
        EXPECT_TRUE(SameLong(big[static_cast<std::int32_t>(big.upper_bound() - 1)], 800000));
    }
    {
        // Bytes count unsigned; a Chinese character gives its two GBK bytes.
        const auto x = words_of(rt::String::bytes_of(std::vector<int>{0x01, 0x02, 0x03, 0xFF}));
        // 0xFF counts as 255, not -1, so the top byte of word 1 is 0xFF and no sign spreads into
        // the others.
        EXPECT_TRUE(SameLong(x[1], static_cast<std::int32_t>(0xFF030201u)));
        EXPECT_TRUE(SameLong(x[2], 128));
        const auto y = words_of("中");
        // "中" is 0xD6 0xD0 in code page 936; with the marker that gives 0x0080D0D6.
        EXPECT_TRUE(SameLong(y[1], static_cast<std::int32_t>(0x0080D0D6u)));
    }
    {
        // Positions above the words keep their values; a null message writes nothing.
        rt::Array<Long> x;
        x.set(20, 77);
        m.uf_converttowordarray("abc", x);
        // Position 20 lies beyond the 16 words written and keeps its value.
        EXPECT_TRUE(SameLong(x[20], 77));
        rt::Array<Long> y{1, 2};
        m.uf_converttowordarray(rt::String::null(), y);
        EXPECT_EQ(y.upper_bound(), 2);
        EXPECT_TRUE(SameLong(y[1], 1));
    }
    EXPECT_EQ(err_boxes(), 0u);
}

TEST_F(Words, WordTexts) {
    // 1732584193 is 0x67452301, whose bytes low first are 01 23 45 67, hence "01234567". 256 gives
    // bytes 00 01 00 00.
    const std::vector<std::pair<Long, const char*>> words = {
        {1732584193, "01234567"}, {-271733879, "89ABCDEF"}, {-1, "FFFFFFFF"},
        {256, "00010000"},        {0, "00000000"},          {kNull, "00000000"},
    };
    for (const auto& [w, text] : words) EXPECT_TRUE(m.uf_wordtohex(w).same(text)) << w;

    // uf_long2hex writes digits high first with no leading zeros, and gives "" for 0, negatives
    // and null.
    const std::vector<std::pair<Long, const char*>> numbers = {
        {255, "FF"}, {16, "10"}, {10, "A"}, {1, "1"}, {2147483647, "7FFFFFFF"}, {0, ""}, {-1, ""}, {kNull, ""},
    };
    for (const auto& [n, text] : numbers) EXPECT_TRUE(m.uf_long2hex(n).same(text)) << n;
}

}  // namespace
