/*
 * Tests the nullable value types, their arithmetic and comparison rules, runtime error numbers,
 * arrays and Any. Whole numbers wrap instead of overflowing. Division by zero raises 20501. Only
 * widening conversions are implicit. Arrays raise on out-of-range reads. The error_number helper
 * turns a RuntimeError into its number so each case can be checked in one line.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

// Runs f and answers the RuntimeError number it raised, or 0 when nothing was raised; other
// exceptions pass through.
template <class F>
int error_number(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(Nullable, NullPropagatesThroughArithmetic) {
    Long n = Long::null();
    EXPECT_TRUE((n + 1).is_null());
    EXPECT_TRUE((1 - n).is_null());
    // Null wins even over multiplying by 0.
    EXPECT_TRUE((n * 0).is_null());
    EXPECT_TRUE((n / 2).is_null());
    EXPECT_TRUE((-n).is_null());
    Double d = Double::null();
    EXPECT_TRUE((d + 1.5).is_null());
    // A fresh variable holds its initial value, not null.
    EXPECT_FALSE(Long().is_null());
    EXPECT_EQ(Long().get(), 0);
}

TEST(Nullable, ComparisonWithNullIsFalseBothWays) {
    Long n = Long::null();
    Long five = 5;
    EXPECT_FALSE(n == five);
    // Every comparison with null is false, so != is false too.
    EXPECT_FALSE(n != five);
    EXPECT_FALSE(n < five);
    EXPECT_FALSE(n >= five);
    EXPECT_FALSE(n == Long::null());
    EXPECT_TRUE(five != Long(6));
    EXPECT_FALSE(truth(Boolean::null()));
    EXPECT_TRUE(truth(Boolean(true)));
}

TEST(Nullable, WholeNumbersWrapWithoutUndefinedBehaviour) {
    EXPECT_EQ((Long(INT32_MAX) + 1).get(), INT32_MIN);
    EXPECT_EQ((Long(INT32_MIN) - 1).get(), INT32_MAX);
    EXPECT_EQ((Long(65536) * Long(65536)).get(), 0);
    // INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
    EXPECT_EQ((Long(INT32_MIN) / Long(-1)).get(), INT32_MIN);
    EXPECT_EQ((-Long(INT32_MIN)).get(), INT32_MIN);
    EXPECT_EQ((Integer(32767) + Integer(1)).get(), -32768);
    EXPECT_EQ((Integer(-32768) * Integer(-1)).get(), -32768);
    EXPECT_EQ((ULong(0) - ULong(1)).get(), 4294967295u);
    EXPECT_EQ((Long(-7) / Long(2)).get(), -3);  // toward zero
}

TEST(Nullable, DivisionByZeroRaises20501) {
    EXPECT_EQ(error_number([] { (void)(Long(1) / Long(0)); }), 20501);
    // The zero divisor is checked before null, so a null dividend still raises.
    EXPECT_EQ(error_number([] { (void)(Long::null() / Long(0)); }), 20501);
    EXPECT_EQ(error_number([] { (void)(Double(1.0) / Double(0.0)); }), 20501);
    EXPECT_EQ(error_number([] { (void)Mod(Long(5), Long(0)); }), 20501);
    // The remainder takes the dividend's sign: -7 mod 3 is -1.
    EXPECT_EQ(Mod(Long(-7), Long(3)).get(), -1);
    EXPECT_EQ(Mod(Long(INT32_MIN), Long(-1)).get(), 0);
}

TEST(Nullable, WideningIsImplicitNarrowingIsExplicit) {
    Integer i = 300;
    Long l = i;  // implicit: every integer fits a long
    EXPECT_EQ(l.get(), 300);
    Long big = 70000;
    Integer cut = static_cast<Integer>(big);  // explicit: wraps like the runtime
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(cut.get(), 4464);
    Long neg = -1;
    EXPECT_EQ(static_cast<ULong>(neg).get(), 4294967295u);  // keeps the bits
    EXPECT_TRUE(static_cast<Long>(ULong::null()).is_null());
    static_assert(std::is_convertible_v<Integer, Long>);
    static_assert(!std::is_convertible_v<Long, Integer>);
    static_assert(!std::is_convertible_v<Long, ULong>);
    static_assert(!std::is_convertible_v<double, Long>);
}

TEST(Array, UnboundedGrowsOnWriteAndRaisesOnReadPastEnd) {
    Array<Long> a;
    EXPECT_EQ(UpperBound(a), 0);
    // Writing index 3 grows the unbounded array from lower bound 1, and indexes 1 and 2 hold the
    // initial 0.
    a[3] = 7;
    EXPECT_EQ(UpperBound(a), 3);
    EXPECT_EQ(a.get(1).get(), 0);  // filled with the initial value
    EXPECT_EQ(a.get(3).get(), 7);
    const Array<Long>& c = a;
    // Reads go through a const reference, which raises instead of growing; 4 is past the end and 0
    // is below the lower bound.
    EXPECT_EQ(error_number([&] { (void)c[4]; }), 20503);
    EXPECT_EQ(error_number([&] { (void)c[0]; }), 20503);
    // A null index raises 20508 rather than 20503.
    EXPECT_EQ(error_number([&] { a[Long::null()] = 1; }), 20508);
}

TEST(Array, BoundedRaisesOutsideItsBounds) {
    auto a = Array<Long>::bounded(0, 30);
    EXPECT_EQ(a.lower_bound(), 0);
    EXPECT_EQ(UpperBound(a), 30);
    a[0] = 1;
    a[30] = 2;
    // A bounded array never grows; writes outside 0..30 raise and leave its bounds unchanged.
    EXPECT_EQ(error_number([&] { a[31] = 3; }), 20503);
    EXPECT_EQ(error_number([&] { a[-1] = 3; }), 20503);
    EXPECT_EQ(UpperBound(a), 30);
}

TEST(Any, ComparesTypeAndValue) {
    EXPECT_TRUE(Any(String("a")) == Any(String("a")));
    EXPECT_FALSE(Any(String("1")) == Any(Long(1)));
    // Two empty Any values are null, so they are never equal.
    EXPECT_FALSE(Any() == Any());
    EXPECT_TRUE(Any().is_null());
    EXPECT_TRUE(Any(Long::null()).is_null());
    Array<String> parts{String("x"), String("y")};
    Any held(parts);
    ASSERT_TRUE(held.holds<Array<String>>());
    EXPECT_EQ(held.get_if<Array<String>>()->size(), 2u);
}

}  // namespace
