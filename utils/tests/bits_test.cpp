/*
 * Tests two bit-operation classes that follow different rules. nvo_numericbitoperation works on
 * non-negative values only: a negative operand counts as 0 in and, or and xor, gives null from
 * of_binary and of_bitwisenot, and reads false in of_getbit. Its binary strings are most
 * significant bit first, with no leading zeros. n_cst_numerical works on the full 32-bit
 * two's-complement pattern, writes binary least significant bit first in 32 characters, counts a
 * null as 0 in its bitwise operators, and adds 16-bit Integer overloads. Each class is checked by
 * fixed examples, then against C++'s own operators over sample().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "utils/n_cst_numerical.h"
#include "utils/nvo_numericbitoperation.h"

namespace partsbin {
namespace {

using L = rt::Long;
using I = rt::Integer;
// Null Long and Integer values for the null cases.
const L NL = L::null();
const I NI = I::null();

// Fails if f returns normally; otherwise the raised error must carry number 20501.
void expect_20501(const std::function<void()>& f, const std::string& what) {
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20501) << what;
    }
}

std::vector<std::int32_t> sample(unsigned seed, int n) {
    // The 16 fixed edge values come first: zero, the signs, the 32-bit limits, the alternating bit
    // patterns and the 16-bit limits.
    std::vector<std::int32_t> v = {0, 1, -1, 2, -2, 5, 6, INT32_MAX, INT32_MIN, INT32_MIN + 1, 0x55555555,
                                   static_cast<std::int32_t>(0xAAAAAAAAu), 32767, -32768, 65535, 65536};
    // A fixed seed keeps the sample the same on every run.
    std::mt19937 rng(seed);
    for (int i = 0; i < n; ++i) {
        std::uint32_t r = rng();
        // Every third value is shifted right by a random amount, so short bit strings are covered.
        if (i % 3 == 0) r >>= rng() % 32;  // small values too
        v.push_back(static_cast<std::int32_t>(r));
    }
    return v;
}

// ---- nvo_numericbitoperation ----------------------------------------------

TEST(NullAwareBits, Examples) {
    nvo_numericbitoperation b;
    // Bits count from 1 at the least significant end: 5 is 101, so bits 1 and 3 are set.
    EXPECT_EQ(b.of_getbit(5, 1), rt::Boolean(true));
    EXPECT_EQ(b.of_getbit(5, 2), rt::Boolean(false));
    EXPECT_EQ(b.of_getbit(5, 3), rt::Boolean(true));
    EXPECT_EQ(b.of_getbit(INT32_MAX, 31), rt::Boolean(true));
    // Bit 32 reads false here for every value, as the comparison below also expects.
    EXPECT_EQ(b.of_getbit(INT32_MAX, 32), rt::Boolean(false));
    // A negative value reads false at every bit.
    EXPECT_EQ(b.of_getbit(-1, 1), rt::Boolean(false));
    EXPECT_TRUE(b.of_getbit(NL, 1).is_null());
    EXPECT_TRUE(b.of_getbit(5, rt::UInt::null()).is_null());

    // of_binary writes the most significant bit first, without leading zeros, and gives "0" for
    // zero.
    EXPECT_TRUE(b.of_binary(0).same("0"));
    EXPECT_TRUE(b.of_binary(1).same("1"));
    EXPECT_TRUE(b.of_binary(5).same("101"));
    EXPECT_TRUE(b.of_binary(6).same("110"));
    EXPECT_TRUE(b.of_binary(INT32_MAX).same(std::string(31, '1')));
    EXPECT_TRUE(b.of_binary(-1).is_null());
    EXPECT_TRUE(b.of_binary(NL).is_null());

    EXPECT_EQ(b.of_bitwiseor(4, 8), L(12));
    EXPECT_EQ(b.of_bitwiseor(12, 1), L(13));
    EXPECT_EQ(b.of_bitwiseand(12, 10), L(8));
    EXPECT_EQ(b.of_bitwisexor(12, 10), L(6));
    // Negative operands count as 0: −1 & 5 = 0, −3 | 4 = 4 and −3 ^ 4 = 4.
    EXPECT_EQ(b.of_bitwiseand(-1, 5), L(0));
    EXPECT_EQ(b.of_bitwiseor(-3, 4), L(4));
    EXPECT_EQ(b.of_bitwisexor(-3, 4), L(4));
    EXPECT_TRUE(b.of_bitwisexor(5, NL).is_null());
    EXPECT_TRUE(b.of_bitwiseand(NL, 5).is_null());
    EXPECT_TRUE(b.of_bitwiseor(NL, NL).is_null());

    // of_bitwisenot flips only the digits of of_binary's string: 5 = 101 → 010 = 2, 0 = "0" → 1,
    // and INT32_MAX (31 ones) → 0.
    EXPECT_EQ(b.of_bitwisenot(5), L(2));
    EXPECT_EQ(b.of_bitwisenot(2), L(1));
    EXPECT_EQ(b.of_bitwisenot(0), L(1));
    EXPECT_EQ(b.of_bitwisenot(1), L(0));
    EXPECT_EQ(b.of_bitwisenot(INT32_MAX), L(0));
    EXPECT_TRUE(b.of_bitwisenot(-5).is_null());
    EXPECT_TRUE(b.of_bitwisenot(NL).is_null());

    // of_decimal reads the most significant digit first and ignores leading zeros. Any character
    // other than 0 or 1 gives -1, and an empty or null string gives null.
    EXPECT_EQ(b.of_decimal("101"), L(5));
    EXPECT_EQ(b.of_decimal("0101"), L(5));
    EXPECT_EQ(b.of_decimal("0"), L(0));
    EXPECT_EQ(b.of_decimal("0000"), L(0));
    EXPECT_EQ(b.of_decimal("12"), L(-1));
    EXPECT_EQ(b.of_decimal(" 1"), L(-1));
    // With 32 digits the top digit has weight 2^31, which lands on the sign bit.
    EXPECT_EQ(b.of_decimal("1" + std::string(31, '0')), L(INT32_MIN));
    EXPECT_EQ(b.of_decimal(std::string(32, '1')), L(-1));
    EXPECT_EQ(b.of_decimal("1" + std::string(32, '0')), L(0));    // weight 2^32 adds nothing
    // The first 1 has weight 2^32 and adds nothing, while the second sets the sign bit.
    EXPECT_EQ(b.of_decimal("11" + std::string(31, '0')), L(INT32_MIN));
    EXPECT_TRUE(b.of_decimal("").is_null());
    EXPECT_TRUE(b.of_decimal(rt::String::null()).is_null());

    // Only bits 1..32 are accepted; 0, 33 and 65535 raise 20501.
    for (unsigned bit : {0u, 33u, 65535u})
        expect_20501([&] { b.of_getbit(5, static_cast<std::uint16_t>(bit)); }, "of_getbit bit " + std::to_string(bit));
}

TEST(NullAwareBits, AgreeWithNativeOperators) {
    nvo_numericbitoperation b;
    const auto v = sample(1, 400);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::int32_t x = v[i];
        // Each x is paired with another sample element by a fixed stride, so the pairs vary but
        // repeat between runs.
        const std::int32_t y = v[(i * 7 + 3) % v.size()];
        // A negative operand counts as 0.
        const std::int32_t xs = x < 0 ? 0 : x, ys = y < 0 ? 0 : y;
        ASSERT_EQ(b.of_bitwiseand(x, y), L(xs & ys)) << x << " " << y;
        ASSERT_EQ(b.of_bitwiseor(x, y), L(xs | ys)) << x << " " << y;
        ASSERT_EQ(b.of_bitwisexor(x, y), L(xs ^ ys)) << x << " " << y;
        for (std::uint16_t k = 1; k <= 32; ++k)
            ASSERT_EQ(b.of_getbit(x, k), rt::Boolean(x >= 0 && k <= 31 && ((x >> (k - 1)) & 1))) << x << " bit " << k;
        if (x < 0) continue;
        std::string bin;
        // Builds the expected binary string most significant bit first. For zero the loop never
        // runs, hence the "0" below.
        for (std::uint32_t u = static_cast<std::uint32_t>(x); u; u >>= 1) bin.insert(bin.begin(), char('0' + (u & 1)));
        if (bin.empty()) bin = "0";
        ASSERT_TRUE(b.of_binary(x).same(rt::String(bin))) << x;
        ASSERT_EQ(b.of_decimal(bin), L(x));
        // Leading zeros must not change the value.
        ASSERT_EQ(b.of_decimal("000" + bin), L(x));
        // of_bitwisenot's mask spans the binary string: x = 6 ("110") gives mask 7, and ~6 & 7 =
        // 1.
        const std::uint32_t mask = bin.size() >= 32 ? 0xFFFFFFFFu : ((1u << bin.size()) - 1);
        ASSERT_EQ(b.of_bitwisenot(x), L(static_cast<std::int32_t>(~static_cast<std::uint32_t>(x) & mask))) << x;
    }
}

// ---- n_cst_numerical --------------------------------------------------------

std::string lsb_first(std::uint32_t u, int width = 32) {
    // Character k is bit k + 1, so 6 gives "011" followed by zeros.
    std::string s;
    for (int k = 0; k < width; ++k) s.push_back(((u >> k) & 1) ? '1' : '0');
    return s;
}

TEST(PatternBits, Examples) {
    n_cst_numerical n;
    // The string is least significant bit first and always 32 characters long: −1 is all ones, and
    // INT32_MIN sets only the last character.
    EXPECT_TRUE(n.of_binary(6).same("011" + std::string(29, '0')));
    EXPECT_TRUE(n.of_binary(5).same("101" + std::string(29, '0')));
    EXPECT_TRUE(n.of_binary(0).same(std::string(32, '0')));
    EXPECT_TRUE(n.of_binary(-1).same(std::string(32, '1')));
    EXPECT_TRUE(n.of_binary(INT32_MIN).same(std::string(31, '0') + "1"));
    EXPECT_TRUE(n.of_binary(NL).is_null());

    // As these cases show, the last character read carries the negative of its place value: "1" →
    // −1 and "101" → 1 − 4 = −3, while "1010" → 1 + 4 = 5. An empty string gives 0.
    EXPECT_EQ(n.of_decimal("1"), L(-1));
    EXPECT_EQ(n.of_decimal("10"), L(1));
    EXPECT_EQ(n.of_decimal("101"), L(-3));
    EXPECT_EQ(n.of_decimal("1010"), L(5));
    EXPECT_EQ(n.of_decimal("0110"), L(6));
    EXPECT_EQ(n.of_decimal(""), L(0));
    EXPECT_EQ(n.of_decimal("011" + std::string(29, '0') + "11111111"), L(6));  // 40 characters: first 32
    EXPECT_EQ(n.of_decimal("2"), L(-2));    // a digit adds its value times the weight: 2 * (2^32 - 1)
    EXPECT_EQ(n.of_decimal("x1"), L(-2));   // a non-digit adds nothing
    EXPECT_TRUE(n.of_decimal(rt::String::null()).is_null());

    EXPECT_EQ(n.of_getbit(5, 3), rt::Boolean(true));
    EXPECT_EQ(n.of_getbit(5, 2), rt::Boolean(false));
    // of_getbit reads the raw pattern: −1 has every bit set, and bit 32 is the sign.
    EXPECT_EQ(n.of_getbit(-1, 32), rt::Boolean(true));
    EXPECT_EQ(n.of_getbit(-1, 1), rt::Boolean(true));
    EXPECT_EQ(n.of_getbit(INT32_MAX, 32), rt::Boolean(false));
    // A null value or a null bit number reads false, not null.
    EXPECT_EQ(n.of_getbit(NL, 1), rt::Boolean(false));
    EXPECT_EQ(n.of_getbit(5, rt::UInt::null()), rt::Boolean(false));

    // Setting bit 32 of 0 gives the sign bit alone, INT32_MIN. Clearing it from −1 gives
    // INT32_MAX.
    EXPECT_EQ(n.of_setbit(L(0), 32), L(INT32_MIN));
    EXPECT_EQ(n.of_clearbit(L(-1), 32), L(INT32_MAX));
    EXPECT_EQ(n.of_flipbit(L(5), 1), L(4));
    EXPECT_EQ(n.of_flipbit(L(4), 1), L(5));
    EXPECT_EQ(n.of_setbit(L(5), 1), L(5));
    EXPECT_EQ(n.of_clearbit(L(4), 1), L(4));
    // Set, clear and flip pass a null value or a null bit number on as null.
    EXPECT_TRUE(n.of_setbit(NL, 1).is_null());
    EXPECT_TRUE(n.of_clearbit(NL, 1).is_null());
    EXPECT_TRUE(n.of_flipbit(NL, 1).is_null());
    EXPECT_TRUE(n.of_setbit(L(1), rt::UInt::null()).is_null());

    // of_bitwisenot is ~x, so 5 gives −6. A null counts as 0 and gives −1.
    EXPECT_EQ(n.of_bitwisenot(L(5)), L(-6));
    EXPECT_EQ(n.of_bitwisenot(L(0)), L(-1));
    EXPECT_EQ(n.of_bitwisenot(NL), L(-1));
    // −8 is …11000 in binary, so −8 & 12 = 8 and −8 | 3 = −5.
    EXPECT_EQ(n.of_bitwiseand(L(-8), L(12)), L(8));
    EXPECT_EQ(n.of_bitwiseor(L(-8), L(3)), L(-5));
    EXPECT_EQ(n.of_bitwisexor(L(12), L(10)), L(6));
    // In and, or and xor, a null counts as 0.
    EXPECT_EQ(n.of_bitwiseor(NL, L(7)), L(7));
    EXPECT_EQ(n.of_bitwiseand(NL, L(7)), L(0));
    EXPECT_EQ(n.of_bitwisexor(NL, L(7)), L(7));

    // 16-bit overloads.
    EXPECT_EQ(n.of_bitwisenot(I(5)), I(-6));
    EXPECT_EQ(n.of_bitwisenot(NI), I(-1));
    // Bit 16 is the sign of a 16-bit Integer. Bits 17..32 leave the value unchanged, so flipping
    // bit 32 of −1 keeps −1.
    EXPECT_EQ(n.of_setbit(I(0), 16), I(-32768));
    EXPECT_EQ(n.of_clearbit(I(-1), 16), I(32767));
    EXPECT_EQ(n.of_setbit(I(5), 17), I(5));
    EXPECT_EQ(n.of_clearbit(I(-1), 17), I(-1));
    EXPECT_EQ(n.of_flipbit(I(-1), 32), I(-1));
    EXPECT_EQ(n.of_flipbit(I(5), 1), I(4));
    EXPECT_TRUE(n.of_setbit(NI, 1).is_null());
    EXPECT_EQ(n.of_bitwiseand(I(-8), I(12)), I(8));
    EXPECT_EQ(n.of_bitwiseor(I(-8), I(3)), I(-5));
    EXPECT_EQ(n.of_bitwisexor(I(12), I(10)), I(6));
    EXPECT_EQ(n.of_bitwiseor(NI, I(7)), I(7));

    // The bit number is checked first: 0 and 33 raise even when the value is null, where of_getbit
    // would otherwise read false.
    for (unsigned bit : {0u, 33u}) {
        const auto k = static_cast<std::uint16_t>(bit);
        const std::string at = " bit " + std::to_string(bit);
        expect_20501([&] { n.of_getbit(L(5), k); }, "of_getbit" + at);
        expect_20501([&] { n.of_getbit(NL, k); }, "of_getbit null" + at);
        expect_20501([&] { n.of_setbit(L(5), k); }, "of_setbit" + at);
        expect_20501([&] { n.of_clearbit(L(5), k); }, "of_clearbit" + at);
        expect_20501([&] { n.of_flipbit(L(5), k); }, "of_flipbit" + at);
        // The Integer overloads accept bit numbers up to 32 and raise on the same two out-of-range
        // numbers.
        expect_20501([&] { n.of_setbit(I(5), k); }, "of_setbit integer" + at);
        expect_20501([&] { n.of_clearbit(I(5), k); }, "of_clearbit integer" + at);
        expect_20501([&] { n.of_flipbit(I(5), k); }, "of_flipbit integer" + at);
    }
}

TEST(PatternBits, AgreeWithNativeOperators) {
    n_cst_numerical n;
    const auto v = sample(2, 300);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::int32_t x = v[i];
        const std::int32_t y = v[(i * 11 + 5) % v.size()];
        const std::uint32_t ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
        // All signed 32-bit values, negatives included, must match the native &, |, ^ and ~
        // exactly.
        ASSERT_EQ(n.of_bitwiseand(L(x), L(y)), L(x & y)) << x << " " << y;
        ASSERT_EQ(n.of_bitwiseor(L(x), L(y)), L(x | y)) << x << " " << y;
        ASSERT_EQ(n.of_bitwisexor(L(x), L(y)), L(x ^ y)) << x << " " << y;
        ASSERT_EQ(n.of_bitwisenot(L(x)), L(~x)) << x;
        ASSERT_TRUE(n.of_binary(x).same(rt::String(lsb_first(ux)))) << x;
        // of_decimal reads back exactly what of_binary writes, across all 32 characters.
        ASSERT_EQ(n.of_decimal(lsb_first(ux)), L(x)) << x;
        for (std::uint16_t k = 1; k <= 32; ++k) {
            const std::uint32_t bit = 1u << (k - 1);
            ASSERT_EQ(n.of_getbit(L(x), k), rt::Boolean((ux & bit) != 0)) << x << " bit " << k;
            ASSERT_EQ(n.of_setbit(L(x), k), L(static_cast<std::int32_t>(ux | bit))) << x << " bit " << k;
            ASSERT_EQ(n.of_clearbit(L(x), k), L(static_cast<std::int32_t>(ux & ~bit))) << x << " bit " << k;
            ASSERT_EQ(n.of_flipbit(L(x), k), L(static_cast<std::int32_t>(ux ^ bit))) << x << " bit " << k;
        }
        (void)uy;

        // 16-bit overloads on the low halves.
        const auto a = static_cast<std::int16_t>(x), c = static_cast<std::int16_t>(y);
        // Casting to int16 keeps the low 16 bits, so each Integer overload must match the native
        // operators on those halves.
        ASSERT_EQ(n.of_bitwiseand(I(a), I(c)), I(static_cast<std::int16_t>(a & c))) << a << " " << c;
        ASSERT_EQ(n.of_bitwiseor(I(a), I(c)), I(static_cast<std::int16_t>(a | c))) << a << " " << c;
        ASSERT_EQ(n.of_bitwisexor(I(a), I(c)), I(static_cast<std::int16_t>(a ^ c))) << a << " " << c;
        ASSERT_EQ(n.of_bitwisenot(I(a)), I(static_cast<std::int16_t>(~a))) << a;
        for (std::uint16_t k = 1; k <= 32; ++k) {
            // Bits 17..32 of an integer are copies of its sign: changing them changes nothing.
            const std::uint16_t bit = k <= 16 ? static_cast<std::uint16_t>(1u << (k - 1)) : 0;
            const auto ua = static_cast<std::uint16_t>(a);
            ASSERT_EQ(n.of_setbit(I(a), k), I(static_cast<std::int16_t>(ua | bit))) << a << " bit " << k;
            ASSERT_EQ(n.of_clearbit(I(a), k), I(static_cast<std::int16_t>(ua & ~bit))) << a << " bit " << k;
            ASSERT_EQ(n.of_flipbit(I(a), k), I(static_cast<std::int16_t>(ua ^ bit))) << a << " bit " << k;
        }
    }
}

}  // namespace
}  // namespace partsbin
