// System functions read the application's state: one manual clock behind
// Today/Now/Cpu, the key table, the environment, handles and Send, the
// pointer log, and the fixed unit conversion.
#include <gtest/gtest.h>

#include "platform/runtime/application.h"
#include "platform/runtime/system.h"

namespace {

// Cpu counts milliseconds since the clock was set, starting at 0. Advancing 2500 ms from 23:59:58
// lands 0.5 s past midnight on the next day and next year, and Time keeps the 500000 microseconds.
TEST(Clock, TodayNowAndCpuFollowTheSameManualClock) {
    rt::Application app;
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2026, 12, 31), rt::Time(23, 59, 58))));
    EXPECT_EQ(rt::Cpu().get(), 0);
    EXPECT_EQ(rt::Today(), rt::Date(2026, 12, 31));
    EXPECT_EQ(rt::Now(), rt::Time(23, 59, 58));
    app.advance(2500);  // over midnight and the year
    EXPECT_EQ(rt::Cpu().get(), 2500);
    EXPECT_EQ(rt::Today(), rt::Date(2027, 1, 1));
    EXPECT_EQ(rt::Now(), rt::Time(0, 0, 0, 500000));
    // A negative step is refused with invalid_argument.
    EXPECT_THROW(app.advance(-1), std::invalid_argument);
}

TEST(Clock, SystemClockCannotBeMovedByHand) {
    rt::Application app;
    app.set_clock(std::make_unique<rt::SystemClock>());
    // Only a manual clock can be advanced; a system clock throws logic_error.
    EXPECT_THROW(app.advance(10), std::logic_error);
    EXPECT_GE(rt::Today().year(), 2020);
}

// The factors the rows bear out are 4.375 units per x pixel and 4 per y pixel, with the inverse
// for units to pixels. Halves round away from zero: 2 y units is 0.5 pixel, which gives 1, and -2
// gives -1.
TEST(Units, FixedFactorsRoundHalfAwayFromZero) {
    struct Row {
        int n;
        rt::ConvertType t;
        int expected;
    } rows[] = {
        {8, rt::ConvertType::XPixelsToUnits, 35},   {1, rt::ConvertType::XPixelsToUnits, 4},   // 4.375
        {3, rt::ConvertType::XPixelsToUnits, 13},   // 13.125
        {-1, rt::ConvertType::XPixelsToUnits, -4},  {1024, rt::ConvertType::XPixelsToUnits, 4480},
        {768, rt::ConvertType::YPixelsToUnits, 3072}, {35, rt::ConvertType::XUnitsToPixels, 8},
        {2290, rt::ConvertType::XUnitsToPixels, 523},  // 523.43
        {70, rt::ConvertType::XUnitsToPixels, 16},  {2, rt::ConvertType::YUnitsToPixels, 1},  // 0.5 rounds up
        {-2, rt::ConvertType::YUnitsToPixels, -1},  {1984, rt::ConvertType::YUnitsToPixels, 496},
        {5, rt::ConvertType::XUnitsToPixels, 1},    // 1.14
    };
    for (const auto& r : rows) {
        bool to_units = r.t == rt::ConvertType::XPixelsToUnits || r.t == rt::ConvertType::YPixelsToUnits;
        rt::Integer got =
            to_units ? rt::PixelsToUnits(rt::Integer(r.n), r.t) : rt::UnitsToPixels(rt::Integer(r.n), r.t);
        EXPECT_EQ(got.get(), r.expected) << r.n << " " << static_cast<int>(r.t);
    }
    EXPECT_TRUE(rt::PixelsToUnits(rt::Integer::null(), rt::ConvertType::XPixelsToUnits).is_null());
    // A units-to-pixels type passed to PixelsToUnits answers -1.
    EXPECT_EQ(rt::PixelsToUnits(rt::Integer(3), rt::ConvertType::XUnitsToPixels).get(), -1);
}

TEST(Environment, DefaultsAndAConfiguredFailure) {
    rt::Application app;
    rt::Environment env;
    env.ScreenWidth = 1;
    // GetEnvironment overwrites every field, so the 1 written into ScreenWidth is replaced by the
    // application's 1024.
    EXPECT_EQ(rt::GetEnvironment(env).get(), 1);
    EXPECT_EQ(env.ostype, rt::OSType::WindowsNT);
    EXPECT_EQ(env.ScreenWidth.get(), 1024);
    EXPECT_EQ(env.ScreenHeight.get(), 768);
    app.environment().ostype = rt::OSType::Windows;
    app.environment().OSMajorRevision = 4;
    app.environment().OSMinorRevision = 10;
    // The structure is filled from app.environment() at each call, so changes made there show up.
    rt::GetEnvironment(env);
    EXPECT_EQ(env.ostype, rt::OSType::Windows);
    EXPECT_EQ(env.OSMinorRevision.get(), 10);
    // environment_result sets the answer without changing the fill.
    app.environment_result = -1;
    EXPECT_EQ(rt::GetEnvironment(env).get(), -1);
}

TEST(Keys, KeyDownReadsTheTable) {
    rt::Application app;
    EXPECT_FALSE(rt::KeyDown(rt::KeyCode::KeyControl));
    // The key table is indexed by code; KeyControl reads entry 17.
    app.set_key(17, true);
    EXPECT_TRUE(rt::KeyDown(rt::KeyCode::KeyControl));
    EXPECT_TRUE(rt::KeyDown(17));
    app.set_key(17, false);
    EXPECT_FALSE(rt::KeyDown(rt::KeyCode::KeyControl));
}

TEST(Pointer, SetPointerIsLoggedAndAnswersThePreviousShape) {
    rt::Application app;
    // SetPointer answers the previous shape, which starts as Arrow, and logs the new one.
    EXPECT_EQ(rt::SetPointer(rt::Pointer::HourGlass), "Arrow!");
    EXPECT_EQ(rt::SetPointer(rt::Pointer::Arrow), "HourGlass!");
    EXPECT_EQ(app.pointer_log(), (std::vector<std::string>{"HourGlass!", "Arrow!"}));
}

// Takes a handle in its constructor, so Handle and Send can reach it. It records the last message
// and answers 42.
class Windowed : public rt::PowerObject {
public:
    Windowed() { acquire_handle(); }
    std::int32_t deliver_message(std::uint32_t m, std::uint32_t w, std::int32_t l) override {
        last = {m, w, l};
        return 42;
    }
    std::tuple<std::uint32_t, std::uint32_t, std::int32_t> last{};
};

TEST(Handles, SendReachesTheWindowAndNothingElse) {
    rt::Application app;
    auto w = rt::create<Windowed>();
    auto nvo = rt::create<rt::NonVisualObject>();
    // Only objects that took a handle get a nonzero one; the non-visual object gets 0.
    rt::Long h = rt::Handle(w);
    EXPECT_NE(h.get(), 0);
    EXPECT_EQ(rt::Handle(nvo).get(), 0);
    EXPECT_EQ(rt::Send(h, 256, 9, 0).get(), 42);
    EXPECT_EQ(w->last, std::make_tuple(256u, 9u, 0));
    // Send to a handle with no live object answers 0.
    EXPECT_EQ(rt::Send(rt::Long(12345), 256, 9, 0).get(), 0);
    rt::destroy(w);
    EXPECT_EQ(rt::Handle(w).get(), 0);
    EXPECT_EQ(rt::Send(h, 256, 9, 0).get(), 0);  // the handle died with it
    // Destroying the window freed its handle, so none is left.
    EXPECT_EQ(app.live_handles(), 0u);
}

// Services are per application; one made from an Application& knows its
// own, and may ask for others while it is made.
struct Counter {
    // Starts at 0 in each application, so another application's 5 never shows.
    int n = 0;
};
struct Owned {
    // Asks its own application for Counter while it is being made, and counts itself there.
    explicit Owned(rt::Application& a) : app(&a), counter(&a.service<Counter>()) { ++counter->n; }
    rt::Application* app;
    Counter* counter;
};

// service<T>() makes a T on first use and then answers the same one. find_service only looks and
// makes nothing, so outer has no Owned.
TEST(Services, EachApplicationHasItsOwnAndAServiceKnowsItsApplication) {
    rt::Application outer;
    outer.service<Counter>().n = 5;
    {
        rt::Application inner;
        EXPECT_EQ(inner.service<Counter>().n, 0);
        Owned& o = inner.service<Owned>();
        EXPECT_EQ(o.app, &inner);
        EXPECT_EQ(o.counter, &inner.service<Counter>());
        EXPECT_EQ(inner.service<Counter>().n, 1);
        EXPECT_EQ(&inner.service<Owned>(), &o);  // made once
        EXPECT_EQ(outer.find_service<Owned>(), nullptr);
    }
    EXPECT_EQ(outer.service<Counter>().n, 5);
}

}  // namespace
