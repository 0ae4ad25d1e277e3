/*
 * Converts date-times to and from milliseconds of local wall time since 1970-01-01, and gives the
 * manual clock its default start and the system clock its reading.
 */
#include "platform/runtime/clock.h"

#include <time.h>

namespace rt {

namespace {
constexpr std::int64_t kDayMs = 86400000;
}

std::int64_t to_ms(const DateTime& dt) noexcept {
    // A null date-time counts as 0 ms; microseconds below a millisecond are dropped.
    if (dt.is_null()) return 0;
    return dt.date().serial() * kDayMs + dt.time().micros_of_day() / 1000;
}

DateTime from_ms(std::int64_t ms) noexcept {
    // Floors negative counts so rest stays 0 to 86399999: ms = -1 gives day -1 and rest 86399999,
    // 23:59:59.999.
    std::int64_t days = ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
    std::int64_t rest = ms - days * kDayMs;
    int h = static_cast<int>(rest / 3600000);
    int mi = static_cast<int>(rest / 60000 % 60);
    int s = static_cast<int>(rest / 1000 % 60);
    int us = static_cast<int>(rest % 1000) * 1000;
    return DateTime(Date::from_serial(days), Time(h, mi, s, us));
}

ManualClock::ManualClock() : ManualClock(DateTime(Date(2026, 1, 5), Time(9, 0, 0))) {}
ManualClock::ManualClock(const DateTime& start) : ms_(to_ms(start)) {}

std::int64_t SystemClock::now_ms() const {
    // <chrono> does not build with the GBK execution character set.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    tm local{};
    localtime_r(&t, &local);
    // Time is built from whole local seconds, so the milliseconds are added afterwards.
    std::int64_t ms = ts.tv_nsec / 1000000;
    return to_ms(DateTime(Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                          Time(local.tm_hour, local.tm_min, local.tm_sec))) +
           ms;
}

}  // namespace rt
