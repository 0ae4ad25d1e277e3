// Values held by DataWindow items and produced by DataWindow expressions.
//
// Text is GBK bytes.  Numbers are doubles (the engine's own arithmetic);
// dates and times keep their parts.  Every value may be null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/datetime.h"
#include "platform/runtime/encoding.h"

namespace dw {

struct Stamp {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, micro = 0;
    std::int64_t day_serial() const;  // days since 1970-01-01
    int day_number() const;           // 1 = Sunday .. 7 = Saturday
    static Stamp from_serial(std::int64_t days);
    // Whether a day serial falls in the engine's calendar (years 1 to 9999).
    static bool serial_in_range(std::int64_t days);
    // The date and time of a runtime value (a null one gives the default).
    static Stamp of(const rt::DateTime& t);
    auto key() const {
        return ((((std::int64_t(year) * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60000000LL +
               std::int64_t(second) * 1000000 + micro;
    }
};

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
    static Value date(const Stamp& t) { return stamp(Kind::Date, t); }
    static Value time(const Stamp& t) { return stamp(Kind::Time, t); }
    static Value datetime(const Stamp& t) { return stamp(Kind::DateTime, t); }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    const std::string& str() const { return s_; }
    double num() const { return n_; }
    bool truth() const { return kind_ != Kind::Null && n_ != 0; }
    Stamp stamp() const { return unpack(t_); }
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
    static Value stamp(Kind k, const Stamp& t) {
        Value v;
        v.kind_ = k;
        v.t_ = pack(t);
        return v;
    }
    // Parts in 60 bits, most significant first (packed stamps compare in
    // time order).
    static std::int64_t pack(const Stamp& t) {
        auto u = [](int x, int lo, int hi) { return static_cast<std::int64_t>(x < lo ? lo : x > hi ? hi : x); };
        return (((((u(t.year, 0, 9999) * 16 + u(t.month, 0, 15)) * 32 + u(t.day, 0, 31)) * 32 + u(t.hour, 0, 31)) * 64 +
                 u(t.minute, 0, 63)) * 64 + u(t.second, 0, 63)) * 1048576 + u(t.micro, 0, 999999);
    }
    static Stamp unpack(std::int64_t p) {
        Stamp t;
        t.micro = static_cast<int>(p % 1048576);
        p /= 1048576;
        t.second = static_cast<int>(p % 64);
        p /= 64;
        t.minute = static_cast<int>(p % 64);
        p /= 64;
        t.hour = static_cast<int>(p % 32);
        p /= 32;
        t.day = static_cast<int>(p % 32);
        p /= 32;
        t.month = static_cast<int>(p % 16);
        t.year = static_cast<int>(p / 16);
        return t;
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
// "yyyy-mm-dd", "yyyy/mm/dd" with optional " hh:mm[:ss[.ffffff]]"; "hh:mm[:ss]".
std::optional<Stamp> parse_date(std::string_view s);
std::optional<Stamp> parse_time(std::string_view s);
std::optional<Stamp> parse_datetime(std::string_view s);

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
// the value cannot be read as that type.
std::optional<Value> coerce(const Value& v, const ColType& t);

// The engine's display formatting: String(value, format).  Date masks (yyyy,
// yy, mm, m, dd, d, hh, h, mm after h, ss, with any literal text between),
// number masks ("#,##0.00", "0.00", "[general]"), and the named formats
// "[general]", "[shortdate]", "[time]", "[date]", "[longdate]".
std::string format_value(const Value& v, std::string_view format);

// ASCII lower case and comparison without case, double-byte characters
// kept (the runtime's).
using rt::iequals;
using rt::lower_ascii;

}  // namespace dw
