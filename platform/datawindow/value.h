// Values held by DataWindow items and produced by DataWindow expressions.
//
// Text is GBK bytes.  A number keeps its column's kind: a whole number is a
// 64-bit integer (Integer), a decimal the runtime's exact decimal (Decimal,
// 28 digits), a real a double (Number).  Dates and times keep their parts.
// Every value may be null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"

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

// The numbers of the kinds are part of GetFullState's text: new kinds go at
// the end.
enum class Kind : unsigned char { Null, String, Number, Boolean, Date, Time, DateTime, Integer, Decimal };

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
    static Value integer(std::int64_t i) {
        Value v;
        v.kind_ = Kind::Integer;
        v.i_ = i;
        return v;
    }
    // The decimal without trailing fractional zeros (null for a null one).
    static Value decimal(const rt::Decimal& d);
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
    // A number of any kind as a double (0 for other values).
    double num() const {
        return kind_ == Kind::Number || kind_ == Kind::Boolean ? n_ : kind_ == Kind::Integer ? static_cast<double>(i_) : exact_num();
    }
    // An Integer's value (a Boolean's 0 or 1; 0 for other values).
    std::int64_t integer() const { return kind_ == Kind::Integer ? i_ : kind_ == Kind::Boolean && n_ != 0; }
    // A Decimal's value (a whole number's too; null for other values).
    rt::Decimal dec() const;
    // A number of one of the kinds Number, Integer or Decimal.
    bool is_number() const { return kind_ == Kind::Number || kind_ == Kind::Integer || kind_ == Kind::Decimal; }
    bool truth() const {
        if (kind_ == Kind::Integer) return i_ != 0;
        if (kind_ == Kind::Decimal) return lo_ != 0 || hi_ != 0;
        return kind_ != Kind::Null && n_ != 0;
    }
    Stamp stamp() const { return unpack(t_); }
    // Appends to a text value in place.
    void append(std::string_view s) { s_.append(s); }

    // Text form: whole numbers and decimals in all their digits (no
    // exponent, no trailing fractional zeros), reals as number_text,
    // booleans "true"/"false", dates "yyyy-mm-dd", times "hh:mm:ss",
    // datetimes both; "" for null.
    std::string text() const;
    // Numeric reading of any value as a double (text parsed leniently, else 0).
    double to_number() const;

    // Exact equality including the kind (for tests and change detection).
    bool same(const Value& o) const;

private:
    friend class Cell;
    double exact_num() const;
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
        std::int64_t i_;   // Integer
        std::uint64_t lo_;  // Decimal: the low 64 bits of the mantissa
    };
    std::int64_t hi_ = 0;     // Decimal: the high 64 bits of the mantissa
    unsigned char scale_ = 0;  // Decimal: digits after the point
    Kind kind_ = Kind::Null;
};

// Text of a real: a whole number in all its digits (below 1e21), any other
// in up to 15 significant digits.
std::string number_text(double n);
// The decimal of a real, as the runtime's Decimal(double) makes it (15
// significant digits), without its text on the way where the real has at
// most 15; null for an infinity, NaN or 1e28 and beyond.
rt::Decimal decimal_of(double x);
// The whole number a property text starts with: blanks, an optional sign and
// digits ("12", " -9", "10<TAB>expression", "12.7" gives 12); `fallback` when
// the text starts with no digits or the number lies outside lo to hi.
int leading_int(std::string_view text, int fallback = 0, int lo = INT32_MIN, int hi = INT32_MAX);
// Strict number: optional sign, digits, optional point and digits.
std::optional<double> parse_number(std::string_view s);
// The same text read exactly: without a point or exponent a whole number
// (Integer) when it fits 64 bits, with a point a Decimal when it has at most
// 28 digits, any other number a real (Number).  nullopt when no number.
std::optional<Value> parse_exact(std::string_view s);
// Orders two numbers of any of the kinds Number, Integer, Decimal and
// Boolean: exactly where neither is a real; -1, 0 or 1.
int compare_numbers(const Value& a, const Value& b);
// "yyyy-mm-dd", "yyyy/mm/dd" with optional " hh:mm[:ss[.ffffff]]"; "hh:mm[:ss]".
std::optional<Stamp> parse_date(std::string_view s);
std::optional<Stamp> parse_time(std::string_view s);
std::optional<Stamp> parse_datetime(std::string_view s);

// Column types of the object syntax.
struct ColType {
    enum Base { Char, Date, DateTime, Decimal, Int, Long, Number, Real, Time, Timestamp, ULong, Blob, LongLong } base = Char;
    int size = 0;  // char(n) length in bytes / decimal(n) scale
    static std::optional<ColType> parse(std::string_view text);
    std::string text() const;  // "char(50)", "long", ...
    bool is_text() const { return base == Char; }
    bool is_numeric() const { return is_whole() || base == Decimal || base == Number || base == Real; }
    // int (16 bits), long (32), ulong (32, unsigned), longlong (64).
    bool is_whole() const { return base == Int || base == Long || base == ULong || base == LongLong; }
    // The values a whole-number column takes.
    std::int64_t lowest() const;
    std::int64_t highest() const;
    bool is_temporal() const { return base == Date || base == DateTime || base == Time || base == Timestamp; }
};

// Converts a value for storing in a column of the given type; nullopt when
// the value cannot be read as that type.  A whole-number column takes only
// whole numbers within its type (never wrapped, cut or rounded), a decimal
// column numbers of at most 28 digits (rounded to its scale).
std::optional<Value> coerce(const Value& v, const ColType& t);

// The engine's display formatting: String(value, format).  Date masks (yyyy,
// yy, mm, m, dd, d, hh, h, mm after h, ss, with any literal text between),
// number masks ("#,##0.00", "0.00", "[general]"), and the named formats
// "[general]", "[shortdate]", "[time]", "[date]", "[longdate]".
std::string format_value(const Value& v, std::string_view format);

// ASCII lower case, leaving the trail bytes of double-byte characters alone.
std::string lower_ascii(std::string_view s);
bool iequals(std::string_view a, std::string_view b);

}  // namespace dw
