// Window timers keyed by handle and id on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/system.h"

namespace {

// Each tick logs tag, timer id and the Cpu time, which shows when each tick arrived.
class Ticker : public rt::PowerObject {
public:
    explicit Ticker(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {
        acquire_handle();
    }
    void deliver_timer(std::int32_t id) override {
        log_->push_back(tag_ + std::to_string(id) + "@" + std::to_string(rt::Cpu().get()));
    }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(Timers, TicksArriveInTimeOrderAcrossWindowsAndIds) {
    std::vector<std::string> log;
    rt::Application app;
    auto a = rt::create<Ticker>(&log, "a");
    auto b = rt::create<Ticker>(&log, "b");
    // SetTimer answers 1 for id 0 and 7 for id 7 here, while ticks still carry the id passed.
    EXPECT_EQ(rt::SetTimer(rt::Handle(a), 0, 200).get(), 1u);
    EXPECT_EQ(rt::SetTimer(rt::Handle(b), 7, 300).get(), 7u);
    app.advance(600);
    // Two ticks due at the same moment come in the order they were scheduled
    // (b's at 300, a's at 400).
    EXPECT_EQ(log, (std::vector<std::string>{"a0@200", "b7@300", "a0@400", "b7@600", "a0@600"}));
    EXPECT_EQ(rt::Cpu().get(), 600);
}

TEST(Timers, UnknownHandleStartsNothingAndKillAnswersWhetherOneRan) {
    std::vector<std::string> log;
    rt::Application app;
    // An unknown handle answers 0 and schedules nothing.
    EXPECT_EQ(rt::SetTimer(rt::Long(99999), 0, 200).get(), 0u);
    EXPECT_TRUE(app.timers().empty());
    auto a = rt::create<Ticker>(&log, "a");
    rt::SetTimer(rt::Handle(a), 1, 0);  // no period: the shortest one
    ASSERT_EQ(app.timers().size(), 1u);
    // A period of 0 is stored as 10 ms.
    EXPECT_EQ(app.timers()[0].period_ms, 10);
    // KillTimer is true only while that timer exists, so the second call is false.
    EXPECT_TRUE(rt::KillTimer(rt::Handle(a), 1).get());
    EXPECT_FALSE(rt::KillTimer(rt::Handle(a), 1).get());
}

TEST(Timers, DestroyingTheObjectCancelsItsTimers) {
    std::vector<std::string> log;
    rt::Application app;
    auto a = rt::create<Ticker>(&log, "a");
    rt::SetTimer(rt::Handle(a), 0, 100);
    app.advance(100);
    rt::destroy(a);
    // Destroying the object removed its timer at once, so the later advance adds no tick.
    EXPECT_TRUE(app.timers().empty());
    app.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a0@100"}));
}

}  // namespace
