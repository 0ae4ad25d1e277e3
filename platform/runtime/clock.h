// The clock behind Today(), Now(), Cpu() and the timers.
//
// Every Application starts on a ManualClock, which tests move with
// Application::advance (it also delivers the timer ticks that fall due on
// the way); a program that wants the machine's time sets the SystemClock
// (Application::set_clock).
#pragma once

#include <cstdint>

#include "platform/runtime/datetime.h"

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall time in milliseconds since 1970-01-01 00:00:00.
    virtual std::int64_t now_ms() const = 0;
    // Whether tests may move it by hand.
    virtual bool manual() const noexcept { return false; }
    virtual void set_ms(std::int64_t) {}
};

class ManualClock : public Clock {
public:
    // Starts at 2026-01-05 09:00:00 (a Monday) unless told otherwise.
    ManualClock();
    explicit ManualClock(const DateTime& start);
    std::int64_t now_ms() const override { return ms_; }
    bool manual() const noexcept override { return true; }
    void set_ms(std::int64_t ms) override { ms_ = ms; }

private:
    std::int64_t ms_;
};

class SystemClock : public Clock {
public:
    std::int64_t now_ms() const override;
};

// Milliseconds of a date and time (local wall time) and back.
std::int64_t to_ms(const DateTime& dt) noexcept;
DateTime from_ms(std::int64_t ms) noexcept;

}  // namespace rt
