// Dates, times and datetimes of the runtime.
//
// An invalid date (text or parts) becomes 1900-01-01 and an invalid time
// 00:00:00, as the runtime does; null stays null.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/runtime/nullable.h"

namespace rt {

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
    // The date of a serial; 1900-01-01 for one outside the years 1000 to
    // 3000 (see serial_in_range).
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

    friend bool operator==(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() == b.key(); }
    friend bool operator!=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() != b.key(); }
    friend bool operator<(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() < b.key(); }
    friend bool operator<=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() <= b.key(); }
    friend bool operator>(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() > b.key(); }
    friend bool operator>=(const DateTime& a, const DateTime& b) noexcept { return !a.null_ && !b.null_ && a.key() >= b.key(); }
    friend std::ostream& operator<<(std::ostream& os, const DateTime& v);

private:
    __int128 key() const noexcept { return static_cast<__int128>(d_.serial()) * 86400000000LL + t_.micros_of_day(); }
    Date d_;
    Time t_;
    bool null_ = false;
};

}  // namespace rt
