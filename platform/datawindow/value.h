// Values held by DataWindow items and produced by DataWindow expressions.
//
// Text is GBK bytes.  A number keeps its column's kind: a whole number is a
// 64-bit integer (Integer), a decimal the runtime's exact decimal (Decimal,
// 28 digits), a real a double (Number).  Dates, times and date-times are the
// runtime's (platform/runtime/datetime.h), held as one 64-bit moment.  Every
// value may be null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/encoding.h"

namespace dw {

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
    // A null runtime value gives a null Value.
    static Value date(const rt::Date& d) { return d.is_null() ? Value() : of_moment(Kind::Date, rt::DateTime(d).micros()); }
    static Value time(const rt::Time& t) { return t.is_null() ? Value() : of_moment(Kind::Time, t.micros_of_day()); }
    static Value datetime(const rt::DateTime& v) { return v.is_null() ? Value() : of_moment(Kind::DateTime, v.micros()); }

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
        std::int64_t i_;    // Integer
        std::uint64_t lo_;  // Decimal: the low 64 bits of the mantissa
    };
    std::int64_t hi_ = 0;      // Decimal: the high 64 bits of the mantissa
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
// column numbers of at most 28 digits (rounded to its scale).  Text is read
// as a date, time or date-time by rt::parse_datetime/parse_time: what lies
// outside the calendar is refused, never changed.
std::optional<Value> coerce(const Value& v, const ColType& t);

// The engine's display formatting: String(value, format).  Dates and times
// are written by the runtime's String(value, format) (rt::StringOf), after
// the named formats "[general]", "[shortdate]", "[time]", "[date]" and
// "[longdate]" are spelled out; a date format's second section (after ';')
// is the null's text.  Number formats ("#,##0.00", "0.00%", "000000") have
// up to four sections, positive; negative; zero; null: a '0' is a digit
// always shown (padding with zeros), a '#' one shown where the number has
// it, ',' groups by three, '%' shows the value times 100; a negative number
// without a negative section shows the first section after a minus.  A
// pattern may start at its point (".00" shows 0.5 as ".50").  Reals round
// half away from zero on their shortest text, as decimals do (2.5 under "0"
// is "3", 1.005 under "0.00" "1.01").  A number section may begin with its
// colour ([BLACK], [BLUE], [CYAN], [GREEN], [MAGENTA], [RED], [WHITE],
// [YELLOW]): never part of the text, it is the RGB value set in `colour`
// (-1 when the section names none).  In a number format quoted text
// ('#,##0" 件"') and the character after a backslash ('0\%') are literals,
// shown without their quotes and backslash and never read as codes.  A
// format the engine does not write (format_fault) shows the value's own
// text.
std::string format_value(const Value& v, std::string_view format, std::int32_t* colour = nullptr);
// Why the engine refuses a display format: "[currency]" (the region's
// currency) is not written; "" for a format it writes.  Modify, the object's
// syntax, a create statement and string() refuse such a format naming it.
std::string format_fault(std::string_view format);
// A text that format_value wrote with `format`, read back as a value of the
// column's type: a number mask's currency sign, percent sign, grouping commas
// and negative section (its colour is no part of the text); a date or time format's parts ("yyyy年mm月dd日",
// "dd/mm/yyyy", "[shortdate] [time]").  nullopt when the text does not
// follow the format or reads to no one value (a two-digit year, a date
// without its day), and for [general] and text columns, whose text is the
// value.
std::optional<Value> read_formatted(std::string_view text, std::string_view format, const ColType& t);
// A text an edit mask for numbers shows or was typed into, read back as
// read_formatted reads it, except that the mask's '%' always divides by 100
// (the operator types the number as the mask shows it, never the '%').
std::optional<Value> read_masked_number(std::string_view text, std::string_view mask, const ColType& t);

// ASCII lower case and comparison without case, double-byte characters
// kept (the runtime's).
using rt::iequals;
using rt::lower_ascii;

}  // namespace dw
