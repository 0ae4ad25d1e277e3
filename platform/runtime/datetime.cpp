/*
 * Maps proleptic Gregorian dates to day serials counted from 1970-01-01 and back, builds validated
 * dates and times, writes their ISO texts and reads date and time text strictly. Serials feed
 * day_number, from_serial and DateTime::from_micros. The readers share one digit scanner that
 * advances a caller's index, so parse_datetime continues where date_at stopped, and each reader
 * fails unless all text is consumed.
 */
#include "platform/runtime/datetime.h"

#include <cstdio>

namespace rt {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers pass a month from 1 to 12 only, since valid checks it first; February of a leap year
    // gets 29.
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

}  // namespace

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    // Counting from March puts the leap day last: January and February belong to the previous
    // year.
    y -= m <= 2;
    // Floors the year to its 400-year era of 146097 days (400*365+97), negative years included.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is what this scheme counts for 1970-01-01, so subtracting it puts serial 0 there;
    // 2000-03-01 gives 5*146097+0-719468 = 11017.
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
    // Months 1 and 2 were counted in the previous March-based year, so they move forward one year.
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool Date::valid(int year, int month, int day) noexcept {
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

Date::Date(int year, int month, int day) noexcept {
    // Invalid parts leave the member defaults, 1900-01-01, not null.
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
    static const std::int64_t first = days_from_civil(kFirstYear, 1, 1);
    static const std::int64_t last = days_from_civil(kLastYear, 12, 31);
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
    // The +7 keeps a date before 1970 nonnegative: serial -1 gives (-1+7+4)%7 = 3, Wednesday, day
    // number 4.
    int r = static_cast<int>(((s % 7) + 7 + 4) % 7);  // 0 = Sunday
    return r + 1;
}

std::ostream& operator<<(std::ostream& os, const Date& d) {
    if (d.null_) return os << "<null>";
    return os << iso_text(d);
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

DateTime DateTime::from_micros(std::int64_t us) noexcept {
    // Division truncates toward zero, so a negative remainder borrows a day to bring rest into 0
    // to kDayMicros-1.
    std::int64_t days = us / kDayMicros, rest = us % kDayMicros;
    if (rest < 0) {
        --days;
        rest += kDayMicros;
    }
    // Outside the calendar gives the default 1900-01-01 00:00:00, not null.
    if (!Date::serial_in_range(days)) return DateTime();
    const int micro = static_cast<int>(rest % 1000000);
    const std::int64_t secs = rest / 1000000;
    return DateTime(Date::from_serial(days),
                    Time(static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60), micro));
}

std::ostream& operator<<(std::ostream& os, const Time& t) {
    if (t.null_) return os << "<null>";
    return os << iso_text(t);
}

std::ostream& operator<<(std::ostream& os, const DateTime& v) {
    if (v.null_) return os << "<null>";
    return os << iso_text(v);
}

// ---- the ISO texts

std::string iso_text(const Date& d) {
    if (d.is_null()) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return b;
}

std::string iso_text(const Time& t) {
    if (t.is_null()) return "";
    char b[24];
    // The fraction appears only when nonzero, always six digits wide.
    if (t.microsecond() != 0)
        std::snprintf(b, sizeof b, "%02d:%02d:%02d.%06d", t.hour(), t.minute(), t.second(), t.microsecond());
    else
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return b;
}

std::string iso_text(const DateTime& v) {
    if (v.is_null()) return "";
    return iso_text(v.date()) + " " + iso_text(v.time());
}

namespace {

// From `min_n` to `max_n` digits at s[i]; -1 when fewer.
int digits(std::string_view s, std::size_t& i, int min_n, int max_n) {
    int v = 0, n = 0;
    // Reads at most max_n digits, so a fifth year digit is left for the separator check and fails
    // there.
    while (i < s.size() && n < max_n && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    // On failure i has still moved past the digits read; every caller then gives up.
    return n >= min_n ? v : -1;
}

// A date at s[i], leaving i after it.
std::optional<Date> date_at(std::string_view s, std::size_t& i) {
    const int y = digits(s, i, 4, 4);
    if (y < 0 || i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
    // The first separator is kept so the second must match it: 2024-01/05 fails.
    const char sep = s[i++];
    const int m = digits(s, i, 1, 2);
    if (m < 0 || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    const int d = digits(s, i, 1, 2);
    if (d < 0 || !Date::valid(y, m, d)) return std::nullopt;
    return Date(y, m, d);
}

// A time from s[i] to the end.
std::optional<Time> time_at(std::string_view s, std::size_t i) {
    const int h = digits(s, i, 1, 2);
    if (h < 0 || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    const int m = digits(s, i, 1, 2);
    if (m < 0) return std::nullopt;
    int sec = 0, us = 0;
    if (i < s.size() && s[i] == ':') {
        ++i;
        sec = digits(s, i, 1, 2);
        if (sec < 0) return std::nullopt;
        if (i < s.size() && s[i] == '.') {
            ++i;
            const std::size_t start = i;
            us = digits(s, i, 1, 6);
            if (us < 0) return std::nullopt;
            // Scales the fraction to microseconds: .5 reads 5 from one digit and becomes 500000.
            for (std::size_t k = i - start; k < 6; ++k) us *= 10;
            while (i < s.size() && s[i] == '0') ++i;  // finer than a microsecond only as zeros
        }
    }
    // Anything left over fails, such as a nonzero seventh fraction digit or a trailing blank.
    if (i != s.size() || !Time::valid(h, m, sec, us)) return std::nullopt;
    return Time(h, m, sec, us);
}

}  // namespace

std::optional<Date> parse_date(std::string_view s) {
    std::size_t i = 0;
    auto d = date_at(s, i);
    if (!d || i != s.size()) return std::nullopt;
    return d;
}

std::optional<Time> parse_time(std::string_view s) { return time_at(s, 0); }

std::optional<DateTime> parse_datetime(std::string_view s) {
    std::size_t i = 0;
    auto d = date_at(s, i);
    if (!d) return std::nullopt;
    if (i == s.size()) return DateTime(*d);
    // One 'T' or any run of blanks may separate the parts; blanks with no time after them fail in
    // time_at.
    if (s[i] == 'T') ++i;
    else if (s[i] == ' ')
        while (i < s.size() && s[i] == ' ') ++i;
    else
        return std::nullopt;
    auto t = time_at(s, i);
    if (!t) return std::nullopt;
    return DateTime(*d, *t);
}

}  // namespace rt
