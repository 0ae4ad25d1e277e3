// Dates, times and datetimes: the one calendar of the runtime, the DataWindow
// engine and the database edge.
//
// The calendar is the proleptic Gregorian one from 0001-01-01 to 9999-12-31
// (docs/architecture.md says why): every date has one text, "yyyy-mm-dd",
// with a four-digit year.  The runtime's conversions turn parts or a text
// that make no date of it into 1900-01-01 and an invalid time into 00:00:00;
// null stays null.  Those who must not change a value (the engine, the
// database edge) read with parse_date/parse_time/parse_datetime and refuse
// what they give nothing for.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/runtime/nullable.h"

namespace rt {

inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;

// Proleptic Gregorian calendar: days since 1970-01-01 and back.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) noexcept;
void civil_from_days(std::int64_t days, int& year, int& month, int& day) noexcept;

class Date {
public:
    constexpr Date() noexcept = default;  // 1900-01-01
    // Parts that make no calendar date give 1900-01-01.
    Date(int year, int month, int day) noexcept;
    static Date null() noexcept {
        Date d;
        d.null_ = true;
        return d;
    }
    static bool valid(int year, int month, int day) noexcept;

    bool is_null() const noexcept { return null_; }
    void set_null() noexcept { *this = null(); }
    int year() const noexcept { return y_; }
    int month() const noexcept { return m_; }
    int day() const noexcept { return d_; }
    // Days since 1970-01-01 (negative before).
    std::int64_t serial() const noexcept;
    // The date of a serial; 1900-01-01 for one outside the calendar (see
    // serial_in_range).
    static Date from_serial(std::int64_t days) noexcept;
    static bool serial_in_range(std::int64_t days) noexcept;
    // 1 = Sunday ... 7 = Saturday.
    int day_number() const noexcept;

    friend bool operator==(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() == b.key(); }
    friend bool operator!=(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() != b.key(); }
    friend bool operator<(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() < b.key(); }
    friend bool operator<=(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() <= b.key(); }
    friend bool operator>(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() > b.key(); }
    friend bool operator>=(const Date& a, const Date& b) noexcept { return !a.null_ && !b.null_ && a.key() >= b.key(); }
    friend std::ostream& operator<<(std::ostream& os, const Date& d);

private:
    int key() const noexcept { return y_ * 10000 + m_ * 100 + d_; }
    int y_ = 1900, m_ = 1, d_ = 1;
    bool null_ = false;
};

class Time {
public:
    constexpr Time() noexcept = default;  // 00:00:00
    // Parts out of range give 00:00:00.
    Time(int hour, int minute, int second, int microsecond = 0) noexcept;
    static Time null() noexcept {
        Time t;
        t.null_ = true;
        return t;
    }
    static bool valid(int hour, int minute, int second, int microsecond = 0) noexcept;

    bool is_null() const noexcept { return null_; }
    void set_null() noexcept { *this = null(); }
    int hour() const noexcept { return h_; }
    int minute() const noexcept { return mi_; }
    int second() const noexcept { return s_; }
    int microsecond() const noexcept { return us_; }
    std::int64_t micros_of_day() const noexcept {
        return ((std::int64_t(h_) * 60 + mi_) * 60 + s_) * 1000000 + us_;
    }

    friend bool operator==(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() == b.micros_of_day(); }
    friend bool operator!=(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() != b.micros_of_day(); }
    friend bool operator<(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() < b.micros_of_day(); }
    friend bool operator<=(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() <= b.micros_of_day(); }
    friend bool operator>(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() > b.micros_of_day(); }
    friend bool operator>=(const Time& a, const Time& b) noexcept { return !a.null_ && !b.null_ && a.micros_of_day() >= b.micros_of_day(); }
    friend std::ostream& operator<<(std::ostream& os, const Time& t);

private:
    int h_ = 0, mi_ = 0, s_ = 0, us_ = 0;
    bool null_ = false;
};

class DateTime {
public:
    constexpr DateTime() noexcept = default;
    DateTime(const Date& d, const Time& t = Time()) noexcept
        : d_(d), t_(t), null_(d.is_null() || t.is_null()) {}
    static DateTime null() noexcept {
        DateTime v;
        v.null_ = true;
        return v;
    }
    bool is_null() const noexcept { return null_; }
    void set_null() noexcept { *this = null(); }
    Date date() const noexcept { return null_ ? Date::null() : d_; }
    Time time() const noexcept { return null_ ? Time::null() : t_; }
    // Microseconds since 1970-01-01 00:00:00 (negative before): the order of
    // date-times, and a whole date-time in 64 bits.
    std::int64_t micros() const noexcept { return d_.serial() * kDayMicros + t_.micros_of_day(); }
    // The date-time of micros(); 1900-01-01 00:00:00 outside the calendar.
    static DateTime from_micros(std::int64_t us) noexcept;
    static constexpr std::int64_t kDayMicros = 86400000000LL;

    friend bool operator==(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() == b.key(); }
    friend bool operator!=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() != b.key(); }
    friend bool operator<(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() < b.key(); }
    friend bool operator<=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() <= b.key(); }
    friend bool operator>(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() > b.key(); }
    friend bool operator>=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() >= b.key(); }
    friend std::ostream& operator<<(std::ostream& os, const DateTime& v);

private:
    std::int64_t key() const noexcept { return micros(); }
    Date d_;
    Time t_;
    bool null_ = false;
};

// The one text form of each: "yyyy-mm-dd"; "hh:mm:ss", with ".ffffff" when
// the microseconds are not 0; the date and the time joined by a blank.  ""
// for null.
std::string iso_text(const Date& d);
std::string iso_text(const Time& t);
std::string iso_text(const DateTime& v);

// The one reader of those forms and their neighbours.  A date is a
// four-digit year, a month and a day of one or two digits, joined by '-' or
// both by '/', and must lie in the calendar; a time is an hour and minutes of
// one or two digits, optionally seconds and a fraction of up to six digits
// (more only as trailing zeros); a date-time is a date, then 'T' or blanks,
// then a time, or a date alone (midnight).  Nothing for any other text, a
// blank before or after included (the runtime's conversions trim blanks
// first; a half-typed edit mask's open places are blanks): never a value
// that was not written.
std::optional<Date> parse_date(std::string_view text);
std::optional<Time> parse_time(std::string_view text);
std::optional<DateTime> parse_datetime(std::string_view text);

}  // namespace rt
