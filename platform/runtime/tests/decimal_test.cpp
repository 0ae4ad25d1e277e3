/*
 * Checks rt::Decimal as exact base-ten arithmetic: parsing, sums, products, quotients, rounding
 * and conversions, each judged by value equality or by to_string text. Every other test builds its
 * values with D, so each depends on parse accepting the texts it is given. Errors arrive as a
 * RuntimeError carrying a number, and a null Decimal spreads through arithmetic.
 */
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

// Dereferences the optional from parse without a check, so it takes only texts that parse accepts;
// the refused texts go to parse directly.
Decimal D(const char* s) { return *Decimal::parse(s); }

TEST(Decimal, ExactSumsAndProducts) {
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    // A product with an integer keeps the decimal's two places, so 19.99 times 100 prints 1999.00
    // and not 1999.
    EXPECT_EQ((D("19.99") * 100).to_string(), "1999.00");
    EXPECT_EQ((D("1234567890123.45") - D("0.45")).to_string(), "1234567890123.00");
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_TRUE(D("-0.01") < D("0"));
    EXPECT_EQ(Decimal(0.1), D("0.1"));
    EXPECT_EQ(Decimal(1e20).to_string(), "100000000000000000000");
}

TEST(Decimal, RoundingHalfAwayFromZero) {
    struct Case {
        const char* v;
        int n;
        const char* round;
        const char* trunc;
    } cases[] = {
        {"2.345", 2, "2.35", "2.34"}, {"-2.345", 2, "-2.35", "-2.34"}, {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},      {"0.004", 2, "0.00", "0.00"},    {"0.005", 2, "0.01", "0.00"},
        {"1.2", 5, "1.2", "1.2"},     {"1250", -2, "1300", "1200"},
    };
    // Round drops digits away from zero when the first dropped digit is 5 or more; truncate drops
    // them toward zero, so -2.345 at 2 places gives -2.35 and -2.34. A negative n works left of
    // the point: 1250 at -2 gives 1300 and 1200. Asking for more places than the value has adds no
    // zeros.
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.v).round(c.n).to_string(), c.round) << c.v;
        EXPECT_EQ(D(c.v).truncate(c.n).to_string(), c.trunc) << c.v;
    }
}

// A text of more digits than a decimal holds (a server's numeric(30,10))
// keeps 28 digits and at most 28 places, rounded half away from zero on the
// first digit dropped; more than 28 whole digits are no decimal.
TEST(Decimal, ParseRoundsWhatItCannotHold) {
    // Worked case: 20 whole digits plus 10 places keep 28 digits, so 8 places. The nines then
    // round up and carry into a 21st whole digit, which leaves 7 places. With 28 whole nines, .5
    // carries into a 29th digit and is refused.
    struct Case {
        const char* text;
        const char* parsed;  // nullptr: refused
    } cases[] = {
        {"12345678901234567890.1234567890", "12345678901234567890.12345679"},
        {"-12345678901234567890.1234567849", "-12345678901234567890.12345678"},
        {"12345678901234567890.1234567850", "12345678901234567890.12345679"},
        {"99999999999999999999.9999999999", "100000000000000000000.0000000"},
        {"0.12345678901234567890123456785", "0.1234567890123456789012345679"},
        {"0.00000000000000000000000000005", "0.0000000000000000000000000001"},
        {"0.00000000000000000000000000004", "0.0000000000000000000000000000"},
        {"9999999999999999999999999999.4", "9999999999999999999999999999"},
        {"9999999999999999999999999999.5", nullptr},
        {"12345678901234567890123456789", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> d = Decimal::parse(c.text);
        if (!c.parsed) {
            EXPECT_FALSE(d) << c.text;
            continue;
        }
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->to_string(), c.parsed) << c.text;
    }
}

TEST(Decimal, DivisionAndItsErrors) {
    // Quotients keep 18 places, with the last rounded away from zero, so -2/3 ends in 7; 10/4
    // stops at 2.5 with no padding.
    EXPECT_EQ((D("1") / D("3")).to_string(), "0.333333333333333333");
    EXPECT_EQ((D("10") / D("4")).to_string(), "2.5");
    EXPECT_EQ((D("-2") / D("3")).to_string(), "-0.666666666666666667");
    // A zero divisor of any scale throws 20501, and a sum that needs a 29th whole digit throws
    // 20525.
    try {
        (void)(D("1") / D("0.00"));
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 20501);
    }
    try {
        (void)(D("9999999999999999999999999999") + D("1"));
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 20525);
    }
}

TEST(Decimal, NullAndConversions) {
    EXPECT_TRUE((Decimal::null() + D("1")).is_null());
    EXPECT_FALSE(Decimal::null() == Decimal::null());
    // to_long drops the fraction toward zero, and integer_digits does not count the zero before
    // the point.
    EXPECT_EQ(D("-12.9").to_long().get(), -12);
    EXPECT_EQ(D("0.5").to_double(), 0.5);
    EXPECT_EQ(D("123.4500").normalized().to_string(), "123.45");
    EXPECT_EQ(D("12345678901234.5").integer_digits(), 14);
    EXPECT_EQ(D("0.5").integer_digits(), 0);
    EXPECT_FALSE(Decimal::parse("1.2.3"));
    EXPECT_FALSE(Decimal::parse("-"));
    EXPECT_FALSE(Decimal::parse("12345678901234567890123456789"));
    // Round on a Double is also expected to give 2.68 for 2.675. Ceiling moves toward plus
    // infinity, so -1.5 gives -1.
    EXPECT_EQ(Round(D("2.675"), 2), D("2.68"));
    EXPECT_EQ(Round(Double(2.675), 2).get(), 2.68);
    EXPECT_EQ(Ceiling(D("1.01")), D("2"));
    EXPECT_EQ(Ceiling(D("-1.5")), D("-1"));
}

}  // namespace
