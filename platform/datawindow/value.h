// Values held by DataWindow items and produced by DataWindow expressions.
//
// Text is GBK bytes.  Numbers are doubles (the engine's own arithmetic);
// dates, times and date-times are the runtime's (platform/runtime/datetime.h),
// held as one 64-bit moment.  Every value may be null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/datetime.h"
#include "platform/runtime/encoding.h"

namespace dw {

enum class Kind { Null, String, Number, Boolean, Date, Time, DateTime };

class Value {
public:
    Value() = default;  // null
    static Value null() { return Value(); }
    static Value string(std::string s) {
        Value v;
        v.kind_ = Kind::String;
        v.s_ = std::move(s);
        return v;
    }
    static Value number(double n) {
        Value v;
        v.kind_ = Kind::Number;
        v.n_ = n;
        return v;
    }
    static Value boolean(bool b) {
        Value v;
        v.kind_ = Kind::Boolean;
        v.n_ = b ? 1 : 0;
        return v;
    }
    // A null runtime value gives a null Value.
    static Value date(const rt::Date& d) { return d.is_null() ? Value() : of_moment(Kind::Date, rt::DateTime(d).micros()); }
    static Value time(const rt::Time& t) { return t.is_null() ? Value() : of_moment(Kind::Time, t.micros_of_day()); }
    static Value datetime(const rt::DateTime& v) { return v.is_null() ? Value() : of_moment(Kind::DateTime, v.micros()); }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    const std::string& str() const { return s_; }
    double num() const { return n_; }
    bool truth() const { return kind_ != Kind::Null && n_ != 0; }
    // The parts of a date, time or date-time value: the date of a time is
    // 1900-01-01 and the time of a date midnight; null for any other kind.
    rt::Date as_date() const;
    rt::Time as_time() const;
    rt::DateTime as_datetime() const;
    // The order of temporal values of one kind (microseconds since
    // 1970-01-01, or since midnight for a time).
    std::int64_t moment() const { return t_; }
    // Appends to a text value in place.
    void append(std::string_view s) { s_.append(s); }

    // Text form: numbers in shortest form, booleans "true"/"false", dates
    // "yyyy-mm-dd", times "hh:mm:ss", datetimes both; "" for null.
    std::string text() const;
    // Numeric reading of any value (text parsed leniently, else 0).
    double to_number() const;

    // Exact equality including the kind (for tests and change detection).
    bool same(const Value& o) const;

private:
    friend class Cell;
    static Value of_moment(Kind k, std::int64_t us) {
        Value v;
        v.kind_ = k;
        v.t_ = us;
        return v;
    }
    std::string s_;
    union {
        double n_ = 0;
        std::int64_t t_;
    };
    Kind kind_ = Kind::Null;
};

// Shortest text of a number (integers without a point; up to 15 significant
// digits otherwise).
std::string number_text(double n);
// The whole number a property text starts with: blanks, an optional sign and
// digits ("12", " -9", "10<TAB>expression", "12.7" gives 12); `fallback` when
// the text starts with no digits or the number lies outside lo to hi.
int leading_int(std::string_view text, int fallback = 0, int lo = INT32_MIN, int hi = INT32_MAX);
// Strict number: optional sign, digits, optional point and digits.
std::optional<double> parse_number(std::string_view s);

// Column types of the object syntax.
struct ColType {
    enum Base { Char, Date, DateTime, Decimal, Int, Long, Number, Real, Time, Timestamp, ULong, Blob } base = Char;
    int size = 0;  // char(n) length in bytes / decimal(n) scale
    static std::optional<ColType> parse(std::string_view text);
    std::string text() const;  // "char(50)", "long", ...
    bool is_text() const { return base == Char; }
    bool is_numeric() const { return base == Decimal || base == Int || base == Long || base == Number || base == Real || base == ULong; }
    bool is_temporal() const { return base == Date || base == DateTime || base == Time || base == Timestamp; }
};

// Converts a value for storing in a column of the given type; nullopt when
// the value cannot be read as that type.  Text is read as a date, time or
// date-time by rt::parse_datetime/parse_time: what lies outside the calendar
// is refused, never changed.
std::optional<Value> coerce(const Value& v, const ColType& t);

// The engine's display formatting: String(value, format).  Dates and times
// are written by the runtime's String(value, format) (rt::StringOf), after
// the named formats "[general]", "[shortdate]", "[time]", "[date]" and
// "[longdate]" are spelled out; number masks ("#,##0.00", "0.00",
// "[general]").
std::string format_value(const Value& v, std::string_view format);

// ASCII lower case and comparison without case, double-byte characters
// kept (the runtime's).
using rt::iequals;
using rt::lower_ascii;

}  // namespace dw
