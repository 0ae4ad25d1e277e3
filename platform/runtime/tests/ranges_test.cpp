// Numbers narrowed to whole numbers and dates at the ends of their ranges:
// each gives null or the runtime's error, never a cut or wrapped value (the
// sanitizer build checks that no conversion is undefined on the way).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/runtime.h"
#include "platform/runtime/system.h"

using namespace rt;

namespace {

TEST(Narrowing, DoublesBecomeWholeNumbersOnlyWhenTheyFit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double in;
        bool is_null;
        std::int64_t want;
    };
    const Row longs[] = {
        {2.9, false, 2},           {-2.9, false, -2},  // truncated toward zero
        {2147483647.9, false, INT32_MAX}, {2147483648.0, true, 0},
        {-2147483648.9, false, INT32_MIN}, {-2147483649.0, true, 0},
        {1e20, true, 0},           {-1e20, true, 0},   {inf, true, 0}, {-inf, true, 0}, {nan, true, 0},
    };
    for (const auto& r : longs) {
        Long v(r.in);
        EXPECT_EQ(v.is_null(), r.is_null) << r.in;
        if (!r.is_null) {
            EXPECT_EQ(v.get(), r.want) << r.in;
        }
    }
    EXPECT_EQ(Integer(32767.5).get(), 32767);
    EXPECT_TRUE(Integer(32768.0).is_null());
    EXPECT_EQ(Integer(-32768.5).get(), -32768);
    EXPECT_TRUE(Integer(-32769.0).is_null());
    EXPECT_EQ(ULong(-0.5).get(), 0u);
    EXPECT_TRUE(ULong(-1.0).is_null());
    EXPECT_TRUE(ULong(4294967296.0).is_null());
    EXPECT_EQ(LongLong(-9223372036854775808.0).get(), INT64_MIN);
    EXPECT_TRUE(LongLong(9223372036854775808.0).is_null());
    EXPECT_TRUE(Real(1e300).is_null());  // beyond a real
    EXPECT_TRUE(std::isinf(Real(inf).get()));
    // Nullable to nullable: the double's rule; whole numbers keep their low bits.
    EXPECT_TRUE(static_cast<Long>(Double(1e20)).is_null());
    EXPECT_EQ(static_cast<Integer>(Double(-7.5)).get(), -7);
    EXPECT_EQ(static_cast<Integer>(Long(70000)).get(), 4464);
}

TEST(Narrowing, ArgumentsPassedToWholeNumberParameters) {
    EXPECT_TRUE(Arg(1e20).to_long().is_null());
    EXPECT_TRUE(Arg(std::nan("")).to_long().is_null());
    EXPECT_TRUE(Arg("99999999999").to_long().is_null());
    EXPECT_TRUE(Arg("1e400").to_long().is_null());
    EXPECT_EQ(Arg("12.7").to_long().get(), 12);
    EXPECT_EQ(Arg(-3.9).to_long().get(), -3);
    EXPECT_TRUE(Arg(static_cast<long>(1) << 40).to_long().is_null());
    EXPECT_EQ(Arg(static_cast<long>(-5)).to_long().get(), -5);
    EXPECT_TRUE(Arg(static_cast<long>(1) << 40).to_boolean().is_null());
}

TEST(Narrowing, BuiltInFunctionsAtTheEndsOfTheirRanges) {
    // A position given as a double beyond the long's range reaches Mid as null.
    EXPECT_TRUE(Mid(String("abc"), Long(99999999999999999999.0)).is_null());
    EXPECT_TRUE(Pos(String("abc"), String("b"), Long(1e20)).is_null());
    EXPECT_EQ(Pos(String("abc"), String("b"), Long(INT32_MAX)).get(), 0);
    EXPECT_EQ(Mid(String("abc"), Long(INT32_MAX), Long(INT32_MAX)), String(""));
    EXPECT_EQ(Fill(String("ab"), Long(INT32_MIN)), String(""));

    // RGB: each part 0 to 255, else the function's -1 (no 32-bit overflow).
    EXPECT_EQ(RGB(255, 255, 255).get(), 16777215);
    EXPECT_EQ(RGB(1, 2, 3).get(), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(RGB(32767, 32767, 32767).get(), -1);
    EXPECT_EQ(RGB(-1, 0, 0).get(), -1);
    EXPECT_EQ(RGB(0, 256, 0).get(), -1);
    EXPECT_TRUE(RGB(Integer::null(), 0, 0).is_null());

    // Rounding to places far left of the point: 0, or the overflow error when
    // the rounded amount has more than 28 digits.
    EXPECT_EQ(Round(Decimal(5), Integer(-100)), Decimal(0));
    EXPECT_EQ(Round(Decimal(5), Integer(-32768)), Decimal(0));
    EXPECT_EQ(Truncate(Decimal(123456), Integer(-32768)), Decimal(0));
    EXPECT_EQ(Round(Decimal(55), Integer(-1)), Decimal(60));
    EXPECT_EQ(Truncate(Decimal(55), Integer(-1)), Decimal(50));
    EXPECT_EQ(Round(Double(1.5), Integer(-40)).get(), 0.0);
    EXPECT_EQ(Round(Decimal::parse("4900000000000000000000000000").value(), Integer(-28)), Decimal(0));
    try {
        (void)Round(Decimal::parse("9999999999999999999999999999").value(), Integer(-1));
        ADD_FAILURE() << "10^28 is past the decimal's 28 digits";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 20525);
    }

    // Decimals to a long: the whole part, or null when it does not fit.
    EXPECT_EQ(Decimal::parse("-2147483648.9")->to_long().get(), INT32_MIN);
    EXPECT_TRUE(Decimal::parse("2147483648")->to_long().is_null());
    EXPECT_TRUE(Decimal::parse("99999999999")->to_long().is_null());

    // Unit conversions: -1 past the integer result; the wide forms stop at the ends.
    EXPECT_EQ(PixelsToUnits(Integer(32767), ConvertType::XPixelsToUnits).get(), -1);
    EXPECT_EQ(PixelsToUnits(Integer(-32768), ConvertType::YPixelsToUnits).get(), -1);
    EXPECT_EQ(PixelsToUnits(Integer(7000), ConvertType::XPixelsToUnits).get(), 30625);
    EXPECT_EQ(px_to_lu_x(INT32_MAX), INT32_MAX);
    EXPECT_EQ(px_to_lu_y(INT32_MIN), INT32_MIN);
    EXPECT_EQ(lu_to_px_x(INT32_MAX), 490853405);
}

TEST(Narrowing, DatesOutsideTheCalendarAreNull) {
    EXPECT_TRUE(RelativeDate(Date(9999, 12, 31), 1).is_null());
    EXPECT_EQ(RelativeDate(Date(9999, 12, 30), 1), Date(9999, 12, 31));
    EXPECT_TRUE(RelativeDate(Date(1, 1, 1), -1).is_null());
    EXPECT_EQ(RelativeDate(Date(1, 1, 2), -1), Date(1, 1, 1));
    EXPECT_EQ(DaysAfter(Date(1, 1, 1), Date(9999, 12, 31)).get(), 3652058);
    EXPECT_TRUE(RelativeDate(Date(2026, 1, 5), Long(INT32_MAX)).is_null());
    EXPECT_TRUE(RelativeDate(Date(2026, 1, 5), Long(INT32_MIN)).is_null());
    EXPECT_TRUE(RelativeDate(Date(2026, 1, 5), Long(1e20)).is_null());
    // "10000-01-01" is no date of the calendar: 1900-01-01, a day later 1900-01-02.
    EXPECT_EQ(RelativeDate(DateOf(String("10000-01-01")), 1), Date(1900, 1, 2));

    // Parts beyond the integer range give null; parts that fit but make no date
    // give 1900-01-01.
    EXPECT_TRUE(DateOf(99999999999LL, 1, 1).is_null());
    EXPECT_TRUE(DateOf(2026, 65537, 1).is_null());  // would wrap to month 1
    EXPECT_TRUE(DateOf(2026, 1, -65535).is_null());
    EXPECT_TRUE(DateOf(LongLong(Double(1e20)), 1, 1).is_null());
    EXPECT_EQ(DateOf(32767, 1, 1), Date(1900, 1, 1));
    EXPECT_EQ(DateOf(Integer(2024), Integer(2), Integer(29)), Date(2024, 2, 29));

    // A serial outside the calendar is the invalid date, never a wrapped year.
    EXPECT_EQ(Date::from_serial(std::numeric_limits<std::int64_t>::max()), Date(1900, 1, 1));
    EXPECT_EQ(Date::from_serial(std::numeric_limits<std::int64_t>::min()), Date(1900, 1, 1));
    EXPECT_EQ(Date::from_serial(Date(9999, 12, 31).serial()), Date(9999, 12, 31));
    EXPECT_EQ(Date::from_serial(Date(9999, 12, 31).serial() + 1), Date(1900, 1, 1));
    EXPECT_EQ(Date::from_serial(Date(1, 1, 1).serial()), Date(1, 1, 1));
    EXPECT_EQ(Date::from_serial(Date(1, 1, 1).serial() - 1), Date(1900, 1, 1));
}

}  // namespace
