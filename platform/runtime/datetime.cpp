#include "platform/runtime/datetime.h"

#include <cstdio>

namespace rt {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

}  // namespace

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool Date::valid(int year, int month, int day) noexcept {
    return year >= 1000 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

Date::Date(int year, int month, int day) noexcept {
    if (valid(year, month, day)) {
        y_ = year;
        m_ = month;
        d_ = day;
    }
}

std::int64_t Date::serial() const noexcept {
    return days_from_civil(y_, static_cast<unsigned>(m_), static_cast<unsigned>(d_));
}

bool Date::serial_in_range(std::int64_t z) noexcept {
    static const std::int64_t first = days_from_civil(1000, 1, 1);
    static const std::int64_t last = days_from_civil(3000, 12, 31);
    return z >= first && z <= last;
}

Date Date::from_serial(std::int64_t z) noexcept {
    if (!serial_in_range(z)) return Date();
    int y, m, d;
    civil_from_days(z, y, m, d);
    return Date(y, m, d);
}

int Date::day_number() const noexcept {
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    std::int64_t s = serial();
    int r = static_cast<int>(((s % 7) + 7 + 4) % 7);  // 0 = Sunday
    return r + 1;
}

std::ostream& operator<<(std::ostream& os, const Date& d) {
    if (d.null_) return os << "<null>";
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.y_, d.m_, d.d_);
    return os << b;
}

bool Time::valid(int h, int m, int s, int us) noexcept {
    return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59 && us >= 0 && us <= 999999;
}

Time::Time(int h, int m, int s, int us) noexcept {
    if (valid(h, m, s, us)) {
        h_ = h;
        mi_ = m;
        s_ = s;
        us_ = us;
    }
}

std::ostream& operator<<(std::ostream& os, const Time& t) {
    if (t.null_) return os << "<null>";
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.h_, t.mi_, t.s_);
    return os << b;
}

std::ostream& operator<<(std::ostream& os, const DateTime& v) {
    if (v.null_) return os << "<null>";
    return os << v.d_ << ' ' << v.t_;
}

}  // namespace rt
