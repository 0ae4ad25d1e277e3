#include "platform/datawindow/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/datetime.h"

namespace dw {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string number_text(double n) {
    if (std::isnan(n)) return "0";
    if (n == 0) return "0";  // also -0
    char b[40];
    if (std::nearbyint(n) == n && std::fabs(n) < 1e21) {
        // Every digit of the whole number the double holds.
        std::snprintf(b, sizeof b, "%.0f", n);
        return b;
    }
    std::snprintf(b, sizeof b, "%.15g", n);
    return b;
}

rt::Decimal decimal_of(double x) {
    if (!std::isfinite(x) || std::fabs(x) >= 1e28) return rt::Decimal::null();
    // A decimal of at most 15 digits that reads back as x is the one the
    // runtime's 15 digits give: x lies within half a unit of its 16th digit.
    // Most reals kept for decimals are a whole number m of hundredths or so:
    // the fewest places k at which m / 10^k reads back as x (a division of
    // two doubles that hold m and 10^k exactly) find it without digits.
    // Hundredths first (money): below 1e12, m = x * 100 rounded has a last
    // digit other than 0 whenever neither 0 nor 1 place reads back as x, so
    // one division settles the commonest case.
    if (std::fabs(x) < 1e12) {
        const double m = std::nearbyint(x * 100);
        const auto whole = static_cast<std::int64_t>(m);
        if (whole % 10 != 0 && m / 100 == x) return rt::Decimal::from_parts(whole, 2);
    }
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    for (int k = 0; k < 16; ++k) {
        const double y = x * kTens[k];
        if (!(std::fabs(y) < 1e15)) break;
        const double m = std::nearbyint(y);
        if (m / kTens[k] == x) return rt::Decimal::from_parts(static_cast<std::int64_t>(m), k);
    }
    // Else the shortest digits that read back as x, where there are at most
    // 15 of them.
    char b[40];
    const auto [end, ec] = std::to_chars(b, b + sizeof b, x);
    if (ec != std::errc()) return rt::Decimal(x);
    const char* p = b;
    const bool neg = *p == '-';
    if (neg) ++p;
    __int128 m = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (digits > 0 || *p != '0') ++digits;
        m = m * 10 + (*p - '0');
        scale += point;
    }
    if (digits > 15) return rt::Decimal(x);
    if (p < end) {  // e+21, e-07
        int e = 0;
        std::from_chars(p + 1 + (p[1] == '+'), end, e);
        scale -= e;
    }
    for (; scale < 0; ++scale) m *= 10;  // at most 28 digits below 1e28
    if (scale > rt::Decimal::kMaxScale) return rt::Decimal(x);
    return rt::Decimal::from_parts(neg ? -m : m, scale);
}

Value Value::decimal(const rt::Decimal& d) {
    if (d.is_null()) return Value();
    rt::Decimal n = d.normalized();
    Value v;
    v.kind_ = Kind::Decimal;
    const unsigned __int128 m = static_cast<unsigned __int128>(n.mantissa());
    v.lo_ = static_cast<std::uint64_t>(m);
    v.hi_ = static_cast<std::int64_t>(n.mantissa() >> 64);
    v.scale_ = static_cast<unsigned char>(n.scale());
    return v;
}

rt::Decimal Value::dec() const {
    switch (kind_) {
        case Kind::Decimal:
            return rt::Decimal::from_parts(static_cast<__int128>((static_cast<unsigned __int128>(static_cast<std::uint64_t>(hi_)) << 64) | lo_), scale_);
        case Kind::Integer: return rt::Decimal(static_cast<long long>(i_));
        case Kind::Boolean: return rt::Decimal(n_ != 0 ? 1 : 0);
        case Kind::Number: return decimal_of(n_);
        default: return rt::Decimal::null();
    }
}

double Value::exact_num() const { return kind_ == Kind::Decimal ? dec().to_double() : n_; }

int leading_int(std::string_view s, int fallback, int lo, int hi) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    bool neg = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !digit(s[i])) return fallback;
    std::int64_t v = 0;
    for (; i < s.size() && digit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return fallback;  // beyond the int's range whatever follows
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return fallback;
    return static_cast<int>(v);
}

std::optional<double> parse_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t d0 = i;
    while (i < s.size() && digit(s[i])) ++i;
    std::size_t nd = i - d0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t f0 = i;
        while (i < s.size() && digit(s[i])) ++i;
        nd += i - f0;
    }
    if (nd == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t e0 = j;
        while (j < s.size() && digit(s[j])) ++j;
        if (j > e0) i = j;
    }
    if (i != s.size()) return std::nullopt;
    return std::strtod(std::string(s).c_str(), nullptr);
}

std::optional<Value> parse_exact(std::string_view s) {
    auto n = parse_number(s);
    if (!n) return std::nullopt;
    if (s.find_first_of("eE") != std::string_view::npos) return Value::number(*n);
    std::string_view digits = s;
    bool neg = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    if (digits.find('.') == std::string_view::npos) {
        // A whole number: 64 bits where it fits them, else a decimal.
        unsigned __int128 v = 0;
        bool big = false;
        for (char c : digits) {
            v = v * 10 + static_cast<unsigned>(c - '0');
            if (v > static_cast<unsigned __int128>(INT64_MAX) + 1) {
                big = true;
                break;
            }
        }
        big = big || (!neg && v > static_cast<unsigned __int128>(INT64_MAX));
        if (!big) return Value::integer(neg ? static_cast<std::int64_t>(-static_cast<__int128>(v)) : static_cast<std::int64_t>(v));
    }
    // Leading zeros and trailing fractional zeros are no digits of the value.
    std::string text(s);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    std::size_t significant = 0, fraction = 0;
    bool point = false, started = false;
    for (char c : text) {
        if (c == '.') point = true;
        if (c < '0' || c > '9') continue;
        started = started || c != '0';
        significant += started;
        fraction += point;
    }
    if (significant > static_cast<std::size_t>(rt::Decimal::kMaxDigits) ||
        fraction > static_cast<std::size_t>(rt::Decimal::kMaxScale))
        return Value::number(*n);
    if (auto d = rt::Decimal::parse(text.empty() || text == "-" || text == "+" ? std::string("0") : text))
        return Value::decimal(*d);
    return Value::number(*n);
}

namespace {
int sign_of(auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); }

// A double against a 64-bit whole number, exactly.
int compare_real_whole(double d, std::int64_t i) {
    if (std::isnan(d)) return -1;
    if (d >= 9223372036854775808.0) return 1;
    if (d < -9223372036854775808.0) return -1;
    double t = std::trunc(d);
    auto w = static_cast<std::int64_t>(t);
    if (w != i) return sign_of(w, i);
    return sign_of(d, t);
}
}  // namespace

int compare_numbers(const Value& a, const Value& b) {
    const Kind ka = a.kind(), kb = b.kind();
    const bool wa = ka == Kind::Integer || ka == Kind::Boolean, wb = kb == Kind::Integer || kb == Kind::Boolean;
    if (wa && wb) return sign_of(a.integer(), b.integer());
    if (ka == Kind::Number && kb == Kind::Number) return sign_of(a.num(), b.num());
    if (ka == Kind::Number && wb) return compare_real_whole(a.num(), b.integer());
    if (wa && kb == Kind::Number) return -compare_real_whole(b.num(), a.integer());
    if (ka == Kind::Number || kb == Kind::Number) return sign_of(a.num(), b.num());
    const rt::Decimal x = a.dec(), y = b.dec();
    return x < y ? -1 : (y < x ? 1 : 0);
}

rt::Date Value::as_date() const {
    if (kind_ == Kind::Time) return rt::Date();
    if (kind_ != Kind::Date && kind_ != Kind::DateTime) return rt::Date::null();
    return rt::DateTime::from_micros(t_).date();
}

rt::Time Value::as_time() const {
    if (kind_ != Kind::Time && kind_ != Kind::Date && kind_ != Kind::DateTime) return rt::Time::null();
    return rt::DateTime::from_micros(t_).time();  // a time's moment lies on 1970-01-01
}

rt::DateTime Value::as_datetime() const {
    if (kind_ == Kind::Time) return rt::DateTime(rt::Date(), as_time());
    if (kind_ != Kind::Date && kind_ != Kind::DateTime) return rt::DateTime::null();
    return rt::DateTime::from_micros(t_);
}

std::string Value::text() const {
    switch (kind_) {
        case Kind::Null: return "";
        case Kind::String: return s_;
        case Kind::Number: return number_text(n_);
        case Kind::Integer: return std::to_string(i_);
        case Kind::Decimal: return dec().to_string();
        case Kind::Boolean: return n_ ? "true" : "false";
        case Kind::Date: return rt::iso_text(as_date());
        case Kind::Time: return rt::iso_text(as_time());
        case Kind::DateTime: return rt::iso_text(as_datetime());
    }
    return "";
}

double Value::to_number() const {
    switch (kind_) {
        case Kind::Number:
        case Kind::Boolean: return n_;
        case Kind::Integer: return static_cast<double>(i_);
        case Kind::Decimal: return exact_num();
        case Kind::String: {
            std::string_view v = s_;
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
            auto n = parse_number(v);
            return n ? *n : 0;
        }
        default: return 0;
    }
}

bool Value::same(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Null: return true;
        case Kind::String: return s_ == o.s_;
        case Kind::Number:
        case Kind::Boolean: return n_ == o.n_;
        case Kind::Integer: return i_ == o.i_;
        case Kind::Decimal: return lo_ == o.lo_ && hi_ == o.hi_ && scale_ == o.scale_;  // both normalized
        default: return t_ == o.t_;
    }
}

std::optional<ColType> ColType::parse(std::string_view text) {
    std::string t = lower_ascii(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    ColType c;
    std::string base = t, arg;
    auto p = t.find('(');
    if (p != std::string::npos) {
        if (t.back() != ')') return std::nullopt;
        base = t.substr(0, p);
        arg = t.substr(p + 1, t.size() - p - 2);
        auto n = parse_number(arg);
        if (!n || *n < 0 || *n > 1000000 || std::floor(*n) != *n) return std::nullopt;
        c.size = static_cast<int>(*n);
    }
    struct N {
        const char* n;
        Base b;
    };
    static const N names[] = {{"char", Char},      {"string", Char},   {"varchar", Char}, {"date", Date},
                              {"datetime", DateTime}, {"decimal", Decimal}, {"dec", Decimal}, {"int", Int},
                              {"integer", Int},    {"long", Long},      {"number", Number}, {"real", Real},
                              {"time", Time},      {"timestamp", Timestamp}, {"ulong", ULong}, {"blob", Blob},
                              {"longlong", LongLong}};
    for (auto& n : names)
        if (base == n.n) {
            c.base = n.b;
            if (!arg.empty() && c.base != Char && c.base != Decimal) return std::nullopt;
            return c;
        }
    return std::nullopt;
}

std::string ColType::text() const {
    switch (base) {
        case Char: return "char(" + std::to_string(size) + ")";
        case Date: return "date";
        case DateTime: return "datetime";
        case Decimal: return "decimal(" + std::to_string(size) + ")";
        case Int: return "int";
        case Long: return "long";
        case Number: return "number";
        case Real: return "real";
        case Time: return "time";
        case Timestamp: return "timestamp";
        case ULong: return "ulong";
        case Blob: return "blob";
        case LongLong: return "longlong";
    }
    return "char(0)";
}

std::int64_t ColType::lowest() const {
    switch (base) {
        case Int: return INT16_MIN;
        case Long: return INT32_MIN;
        case ULong: return 0;
        default: return INT64_MIN;
    }
}

std::int64_t ColType::highest() const {
    switch (base) {
        case Int: return INT16_MAX;
        case Long: return INT32_MAX;
        case ULong: return UINT32_MAX;
        default: return INT64_MAX;
    }
}

namespace {
// A number for a numeric column: what the value says, read exactly (a text
// as parse_exact reads it); nullopt when it is no number.
std::optional<Value> numeric(const Value& v) {
    switch (v.kind()) {
        case Kind::Number:
        case Kind::Integer:
        case Kind::Decimal: return v;
        case Kind::Boolean: return Value::integer(v.truth() ? 1 : 0);
        case Kind::String: return parse_exact(v.str());
        default: return std::nullopt;
    }
}

// The whole number a value holds exactly; nullopt for a fraction, a real
// that is not whole or a number beyond 64 bits.
std::optional<std::int64_t> whole(const Value& n) {
    if (n.kind() == Kind::Integer) return n.integer();
    if (n.kind() == Kind::Number) {
        double d = n.num();
        if (std::trunc(d) != d || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    const rt::Decimal d = n.dec();
    if (d.is_null() || d.scale() != 0 || d.mantissa() > INT64_MAX || d.mantissa() < INT64_MIN) return std::nullopt;
    return static_cast<std::int64_t>(d.mantissa());
}
}  // namespace

std::optional<Value> coerce(const Value& v, const ColType& t) {
    if (v.is_null()) return Value();
    switch (t.base) {
        case ColType::Char:
        case ColType::Blob:
            if (v.kind() == Kind::String) return v;
            return Value::string(v.text());
        case ColType::Date:
            if (v.kind() == Kind::Date) return v;
            if (v.kind() == Kind::DateTime) return Value::date(v.as_date());
            if (v.kind() == Kind::String)
                if (auto d = rt::parse_datetime(v.str())) return Value::date(d->date());
            return std::nullopt;
        case ColType::DateTime:
        case ColType::Timestamp:
            if (v.kind() == Kind::DateTime) return v;
            if (v.kind() == Kind::Date) return Value::datetime(v.as_datetime());
            if (v.kind() == Kind::String)
                if (auto d = rt::parse_datetime(v.str())) return Value::datetime(*d);
            return std::nullopt;
        case ColType::Time:
            if (v.kind() == Kind::Time) return v;
            if (v.kind() == Kind::DateTime) return Value::time(v.as_time());
            if (v.kind() == Kind::String)
                if (auto t = rt::parse_time(v.str())) return Value::time(*t);
            return std::nullopt;
        default: {
            auto n = numeric(v);
            if (!n) return std::nullopt;
            // A text for a whole-number or decimal column is taken only when
            // it reads exactly (no exponent, at most 28 digits).
            if (v.kind() == Kind::String && n->kind() == Kind::Number && t.base != ColType::Number && t.base != ColType::Real)
                return std::nullopt;
            if (t.is_whole()) {
                auto w = whole(*n);
                if (!w || *w < t.lowest() || *w > t.highest()) return std::nullopt;
                return Value::integer(*w);
            }
            if (t.base == ColType::Decimal) {
                rt::Decimal d = n->dec();
                if (d.is_null()) return std::nullopt;
                return Value::decimal(d.round(t.size));
            }
            return Value::number(n->num());
        }
    }
}

namespace {
bool starts_ci(std::string_view s, std::size_t i, std::string_view w) {
    return i <= s.size() && rt::istarts_with(s.substr(i), w);
}

// A number's digits ("123.456", "7") rounded half away from zero to
// `decimals` places, padded with zeros to them.
std::string rounded_digits(std::string_view text, int decimals) {
    const std::size_t point = text.find('.'), places = static_cast<std::size_t>(decimals);
    std::string whole(text.substr(0, point));
    std::string frac(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    const bool up = frac.size() > places && frac[places] >= '5';
    frac.resize(places, '0');
    if (up) {
        std::string all = whole + frac;
        std::size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        if (i == 0) all.insert(0, "1");
        else ++all[i - 1];
        whole = all.substr(0, all.size() - places);
        frac = all.substr(all.size() - places);
    }
    return places ? whole + "." + frac : whole;
}

// The digits of |v| with `decimals` places after the point ("1234.50").
std::string fixed_digits(const Value& v, int decimals) {
    if (v.kind() == Kind::Number) {
        // A real rounds as a decimal does, half away from zero, on its
        // shortest text (2.5 is "2.5", 1.005 "1.005"), in all its digits
        // (1e300 has 301), never a cut text.
        const double a = std::fabs(v.num());
        char shortest[400];
        const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, a, std::chars_format::fixed);
        if (std::isfinite(a) && ec == std::errc()) return rounded_digits(std::string_view(shortest, end - shortest), decimals);
        int len = std::snprintf(nullptr, 0, "%.*f", decimals, a);
        std::string digits(static_cast<std::size_t>(len > 0 ? len : 0) + 1, '\0');
        std::snprintf(digits.data(), digits.size(), "%.*f", decimals, a);
        digits.resize(digits.size() - 1);
        return digits;
    }
    rt::Decimal d = v.dec();
    if (d.sign() < 0) d = -d;
    std::string digits = d.round(decimals).to_string();
    const int have = d.scale() < decimals ? d.scale() : decimals;
    if (have < decimals) digits += std::string(have == 0 ? "." : "") + std::string(static_cast<std::size_t>(decimals - have), '0');
    return digits;
}

bool negative(const Value& v) {
    return v.kind() == Kind::Number ? v.num() < 0 : v.kind() == Kind::Integer ? v.integer() < 0 : v.dec().sign() < 0;
}

// One section of a number format: its text without the colour it begins
// with ("[RED]($#,##0.00)"), and that colour's RGB value, -1 for none.  The
// colour is the text's where it is drawn, never part of the text.
struct Section {
    std::string_view f;
    std::int32_t colour = -1;
};

Section section_of(std::string_view f) {
    static constexpr struct {
        std::string_view name;
        std::int32_t rgb;
    } kColours[] = {{"[black]", 0},          {"[blue]", 16711680}, {"[cyan]", 16776960}, {"[green]", 65280},
                    {"[magenta]", 16711935}, {"[red]", 255},       {"[white]", 16777215}, {"[yellow]", 65535}};
    for (const auto& c : kColours)
        if (rt::istarts_with(f, c.name)) return {f.substr(c.name.size()), c.rgb};
    return {f};
}

// A byte of a number section's literal text where its codes are sought.
constexpr char kLiteral = '\x01';

// Where the next ';' of a number format lies that is no literal (npos when
// none): a ';' inside "quoted text" or after a backslash is text.
std::size_t next_semicolon(std::string_view f) {
    for (std::size_t i = 0; i < f.size();) {
        if (f[i] == ';') return i;
        const std::size_t literal = rt::format_literal(f, i);
        i += literal ? literal : rt::gbk_char_size(f, i);
    }
    return std::string_view::npos;
}

// The sections of a number format: positive; negative; zero; null (at most
// four, what follows a fourth ';' belongs to the fourth).
std::vector<Section> number_sections(std::string_view f) {
    std::vector<Section> out;
    while (out.size() < 3) {
        const std::size_t semi = next_semicolon(f);
        if (semi == std::string_view::npos) break;
        out.push_back(section_of(f.substr(0, semi)));
        f.remove_prefix(semi + 1);
    }
    out.push_back(section_of(f));
    return out;
}

// A number section as it is written out and as its codes are read:
// quoted text ("件") and the character after a backslash (\%) are literals,
// shown without their quotes and backslash.  `shown` is the section written
// out; `codes` holds the same bytes at the same places, each literal byte
// replaced by kLiteral, so that the digit pattern, the point, the commas,
// '%' and E+ are found in `codes` and never in a literal.
struct Codes {
    std::string shown, codes;
};
Codes codes_of(std::string_view f) {
    Codes c;
    auto literal = [&c](std::string_view text) {
        c.shown += text;
        c.codes.append(text.size(), kLiteral);
    };
    for (std::size_t i = 0; i < f.size();) {
        std::string_view text;
        if (const std::size_t quoted = rt::format_literal(f, i, &text)) {
            literal(text);
            i += quoted;
        } else {
            const std::size_t n = rt::gbk_char_size(f, i);
            c.shown += f.substr(i, n);
            c.codes += f.substr(i, n);
            i += n;
        }
    }
    return c;
}

bool has_digits(std::string_view section) {
    if (section.find_first_of("\"\\") == std::string_view::npos) return section.find_first_of("#0") != std::string_view::npos;
    return codes_of(section).codes.find_first_of("#0") != std::string::npos;
}

// Where a section's digit pattern lies: from its first '#' or '0' (or the
// point just before it: a pattern may start at its point, ".00") to its
// last; `first` is npos when the section has no digits.
struct Span {
    std::size_t first, last;
};
Span pattern_span(std::string_view f) {
    std::size_t first = f.find_first_of("#0");
    if (first != std::string_view::npos && first > 0 && f[first - 1] == '.') --first;
    return {first, f.find_last_of("#0")};
}

// Whether a format is a number format (its first section has digit
// positions), not a date, time or text format.
bool number_format(std::string_view f) { return has_digits(f.substr(0, next_semicolon(f))); }

// A value times 100 (a percent format shows it so).
Value times_100(const Value& v) {
    if (v.kind() == Kind::Number) return Value::number(v.num() * 100);
    const rt::Decimal d = v.dec() * rt::Decimal(100LL);
    if (d.is_null()) return Value::number(v.to_number() * 100);
    return Value::decimal(d);
}

// Where a section's exponent begins: an E or e after its first digit
// placeholder, followed by '+' or '-' and a digit placeholder ("0.00E+00");
// npos when it has none.
std::size_t exponent_at(std::string_view f) {
    const std::size_t first = f.find_first_of("#0");
    if (first == std::string_view::npos) return first;
    for (std::size_t i = first; i + 2 < f.size(); i += rt::gbk_char_size(f, i))
        if ((f[i] == 'E' || f[i] == 'e') && (f[i + 1] == '+' || f[i + 1] == '-') && (f[i + 2] == '0' || f[i + 2] == '#'))
            return i;
    return std::string_view::npos;
}

// The digits of |v| in full, with a point where it has a fraction
// ("1234.5", "0.00012"); a real by its shortest text.
std::string plain_digits(const Value& v) {
    if (v.kind() == Kind::Number) {
        char b[400];
        const double a = std::fabs(v.num());
        const auto [end, ec] = std::to_chars(b, b + sizeof b, a, std::chars_format::fixed);
        if (std::isfinite(a) && ec == std::errc()) return std::string(b, end);
        return fixed_digits(v, 0);
    }
    rt::Decimal d = v.dec();
    if (d.sign() < 0) d = -d;
    return d.to_string();
}

// |n| in exponent form through a section whose exponent begins at `e`: as
// many digits before the point as the pattern has there (at least one),
// the fraction as after the point of any pattern, then the E as written and
// the exponent in as many digits as its '0's (at least one), with its sign
// always after "E+", only a minus after "E-".  1234.5 under "0.00E+00" is
// "1.23E+03"; 0 is "0.00E+00".  `f` is the section's codes, `shown` the
// section written out (Codes).
std::string format_exponent(const Value& n, std::string_view f, std::string_view shown, std::size_t first,
                            std::size_t e) {
    const std::string_view mantissa = f.substr(first, e - first);
    std::size_t run = e + 2;
    while (run < f.size() && (f[run] == '0' || f[run] == '#')) ++run;
    int exponent_zeros = 0;
    for (std::size_t i = e + 2; i < run; ++i) exponent_zeros += f[i] == '0';
    const std::size_t dot = mantissa.find('.');
    const std::string_view whole_pattern = mantissa.substr(0, dot);
    const std::string_view frac_pattern = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    int lead = 0, most = 0, least = 0;
    for (char c : whole_pattern) lead += c == '0' || c == '#';
    lead = std::max(lead, 1);
    for (char c : frac_pattern) {
        if (c != '0' && c != '#') continue;
        ++most;
        if (c == '0') least = most;
    }
    // The significant digits and the power of ten of the first of them.
    const std::string plain = plain_digits(n);
    const std::size_t point = plain.find('.');
    const std::string whole_digits = plain.substr(0, point);
    std::string all = whole_digits + (point == std::string::npos ? "" : plain.substr(point + 1));
    const std::size_t k = all.find_first_not_of('0');
    std::string text;
    int exponent = 0;
    if (k == std::string::npos) {
        text = rounded_digits("0", most);
    } else {
        std::string sig = all.substr(k);
        int power = static_cast<int>(whole_digits.size()) - 1 - static_cast<int>(k);
        for (int pass = 0; pass < 2; ++pass) {
            exponent = power - (lead - 1);
            std::string m = sig;
            if (m.size() < static_cast<std::size_t>(lead)) m.append(static_cast<std::size_t>(lead) - m.size(), '0');
            const std::size_t shown = static_cast<std::size_t>(lead);
            text = rounded_digits(m.substr(0, shown) + (m.size() > shown ? "." + m.substr(shown) : ""), most);
            if (std::min(text.find('.'), text.size()) == shown) break;
            // Rounded up to one digit more (9.999 to "10.00"): one power up.
            sig = "1";
            ++power;
        }
    }
    if (const std::size_t p = text.find('.'); p != std::string::npos) {
        while (static_cast<int>(text.size() - p - 1) > least && text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    std::string power_digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(power_digits.size()) < exponent_zeros)
        power_digits.insert(0, static_cast<std::size_t>(exponent_zeros) - power_digits.size(), '0');
    const std::string sign = exponent < 0 ? "-" : f[e + 1] == '+' ? "+" : "";
    return std::string(shown.substr(0, first)) + text + f[e] + sign + power_digits + std::string(shown.substr(run));
}

// |v| through one section's digit pattern: a '0' is a digit always shown
// (leading zeros before the point, trailing zeros after it), a '#' a digit
// shown where the number has one; ',' groups the whole part by three; '%'
// anywhere shows the value times 100; E+ or E- followed by digit
// placeholders shows the number in exponent form; the text around the
// digits is kept, quoted text and a character after a backslash without
// their quotes and backslash, none of them a code.  A section "[General]"
// shows the number's own text.
std::string format_section(const Value& v, std::string_view section) {
    if (rt::iequals(rt::trim(section), "[general]")) {
        std::string text = v.text();
        return text.front() == '-' ? text.substr(1) : text;
    }
    const Codes c = codes_of(section);
    const std::string_view f = c.codes, shown = c.shown;
    const auto [first, last] = pattern_span(f);
    if (first == std::string_view::npos) return c.shown;  // all text ("-", "none")
    const std::string_view pattern = f.substr(first, last - first + 1);
    const Value n = f.find('%') != std::string_view::npos ? times_100(v) : v;
    if (const std::size_t e = exponent_at(f); e != std::string_view::npos) return format_exponent(n, f, shown, first, e);
    const std::size_t dot = pattern.find('.');
    const std::string_view whole_pattern = pattern.substr(0, dot);
    const std::string_view frac_pattern = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    int most = 0, least = 0;  // digits after the point
    for (std::size_t i = 0; i < frac_pattern.size(); ++i) {
        if (frac_pattern[i] != '0' && frac_pattern[i] != '#') continue;
        ++most;
        if (frac_pattern[i] == '0') least = most;
    }
    int zeros = 0;  // digits always shown before the point
    for (char c : whole_pattern) zeros += c == '0';
    std::string digits = fixed_digits(n, most), frac;
    if (auto p = digits.find('.'); p != std::string::npos) {
        frac = digits.substr(p + 1);
        digits.resize(p);
    }
    while (static_cast<int>(frac.size()) > least && frac.back() == '0') frac.pop_back();
    if (whole_pattern.empty() && digits == "0") digits.clear();  // ".00": .50
    if (static_cast<int>(digits.size()) < zeros) digits.insert(0, static_cast<std::size_t>(zeros) - digits.size(), '0');
    if (whole_pattern.find(',') != std::string_view::npos)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return std::string(shown.substr(0, first)) + digits + (frac.empty() ? "" : "." + frac) +
           std::string(shown.substr(last + 1));
}

bool zero(const Value& v) {
    return v.kind() == Kind::Number ? v.num() == 0 : v.kind() == Kind::Integer ? v.integer() == 0 : v.dec().sign() == 0;
}

// A number (of any kind) through a number format of up to four sections
// (positive; negative; zero; null), and the colour of the section used.  A
// negative number through a negative section writes no sign of its own (the
// section carries it); without one it is the positive section after a minus.
std::string format_number(const Value& v, std::string_view f, std::int32_t& colour) {
    const std::vector<Section> s = number_sections(f);
    const Section& used = s.size() >= 3 && zero(v) ? s[2] : negative(v) && s.size() >= 2 ? s[1] : s[0];
    colour = used.colour;
    if (negative(v) && &used == &s[0]) return "-" + format_section(v, used.f);
    return format_section(v, used.f);
}

// A date or time format with its named parts spelled out ("[shortdate]
// [time]" is "yyyy-mm-dd hh:mm:ss"); [general] as the value's kind writes it.
// Quoted text and a character after a backslash stay as written.
std::string spelled_out(std::string_view src, Kind kind) {
    std::string expanded;
    for (std::size_t i = 0; i < src.size();) {
        if (const std::size_t literal = rt::format_literal(src, i)) {
            expanded += src.substr(i, literal);
            i += literal;
        } else if (starts_ci(src, i, "[shortdate]")) { expanded += "yyyy-mm-dd"; i += 11; }
        else if (starts_ci(src, i, "[date]")) { expanded += "yyyy-mm-dd"; i += 6; }
        else if (starts_ci(src, i, "[longdate]")) { expanded += "dddd, mmmm d, yyyy"; i += 10; }
        else if (starts_ci(src, i, "[time]")) { expanded += "hh:mm:ss"; i += 6; }
        else if (starts_ci(src, i, "[general]")) {
            expanded += kind == Kind::Time ? "hh:mm:ss" : (kind == Kind::Date ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss");
            i += 9;
        } else {
            const std::size_t n = rt::gbk_char_size(src, i);
            expanded += src.substr(i, n);
            i += n;
        }
    }
    return expanded;
}

// A number's digits with the point moved two places to the left (a
// percent read back): "-7.25" is "-0.0725"; nullopt for anything but
// digits with one point.
std::optional<std::string> hundredth(std::string_view body) {
    std::string sign;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        sign = std::string(1, body.front());
        body.remove_prefix(1);
    }
    const std::size_t point = body.find('.');
    std::string whole(body.substr(0, point)), frac(point == std::string_view::npos ? "" : body.substr(point + 1));
    if (whole.empty() && frac.empty()) return std::nullopt;
    for (char c : whole + frac)
        if (!digit(c)) return std::nullopt;
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
    frac.insert(0, whole.substr(whole.size() - 2));
    whole.resize(whole.size() - 2);
    return sign + whole + "." + frac;
}

// A number written in exponent form ("1.23E+03", "-4.5e-2"), as its plain
// digits ("1230", "-0.045"); nullopt for any other text and for an exponent
// beyond 400.
std::optional<std::string> plain_of_exponent(std::string_view s) {
    std::string sign;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (s.front() == '-') sign = "-";
        s.remove_prefix(1);
    }
    const std::size_t e = s.find_first_of("eE");
    if (e == std::string_view::npos) return std::nullopt;
    const std::string_view mantissa = s.substr(0, e);
    std::string_view power = s.substr(e + 1);
    const std::size_t point = mantissa.find('.');
    const std::string whole(mantissa.substr(0, point));
    const std::string frac(point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1));
    const std::string digits = whole + frac;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!digit(c)) return std::nullopt;
    bool below = false;
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) {
        below = power.front() == '-';
        power.remove_prefix(1);
    }
    if (power.empty() || power.size() > 3) return std::nullopt;
    int shift = 0;
    for (char c : power) {
        if (!digit(c)) return std::nullopt;
        shift = shift * 10 + (c - '0');
    }
    if (shift > 400) return std::nullopt;
    // Where the point goes among the digits.
    const long at = static_cast<long>(whole.size()) + (below ? -shift : shift);
    std::string out;
    if (at <= 0) out = "0." + std::string(static_cast<std::size_t>(-at), '0') + digits;
    else if (static_cast<std::size_t>(at) >= digits.size()) out = digits + std::string(static_cast<std::size_t>(at) - digits.size(), '0');
    else out = digits.substr(0, static_cast<std::size_t>(at)) + "." + digits.substr(static_cast<std::size_t>(at));
    return sign + out;
}

// What a number format wrote, read back, section by section: the null
// section's text is null, the zero section's text (without digits) 0; a
// text is negative only where it carries the negative section's own text
// around its digits (a minus, parentheses, words); a negative section with
// none reads as the positive one.  The positive section's text before and
// after its digits (a currency sign, "%") may be left out, and a minus may
// lead it.  Grouping commas only where the section groups, three digits a
// group.  A "%" the text carries (or, under an edit mask, the section's
// "%" always) divides by 100.  nullopt when the text does not follow the
// format or its digits are no number of the column's type.
std::optional<Value> read_number(std::string_view text, std::string_view format, const ColType& t, bool mask) {
    auto section = [&](std::string_view written, bool negative_section) -> std::optional<Value> {
        // An edit mask's pattern has no literals of this kind.
        const Codes c = mask ? Codes{std::string(written), std::string(written)} : codes_of(written);
        const std::string_view f = c.codes, shown = c.shown;
        const auto [first, last] = pattern_span(f);
        if (first == std::string_view::npos) return std::nullopt;
        std::string_view prefix = shown.substr(0, first), suffix = shown.substr(last + 1);
        if (negative_section && prefix.empty() && suffix.empty()) return std::nullopt;  // no sign text of its own
        std::string_view s = text;
        bool minus = false;
        if (!negative_section && !s.empty() && s.front() == '-' && !prefix.empty()) {
            minus = true;
            s.remove_prefix(1);
        }
        bool percent = mask && f.find('%') != std::string_view::npos;
        if (rt::istarts_with(s, prefix)) {
            s.remove_prefix(prefix.size());
            percent = percent || f.substr(0, first).find('%') != std::string_view::npos;
        } else if (negative_section) {
            return std::nullopt;
        }
        if (s.size() >= suffix.size() && rt::iequals(s.substr(s.size() - suffix.size()), suffix)) {
            s.remove_suffix(suffix.size());
            percent = percent || f.substr(last + 1).find('%') != std::string_view::npos;
        } else if (negative_section) {
            return std::nullopt;
        }
        // The digits: commas only between groups of three before the point;
        // under an exponent, the number in exponent form.
        std::string body;
        const bool grouped = f.substr(first, last - first + 1).find(',') != std::string_view::npos;
        std::size_t point = s.find('.');
        std::string_view whole_part = s.substr(0, point), fraction = point == std::string_view::npos ? "" : s.substr(point);
        if (exponent_at(f) != std::string_view::npos && s.find_first_of("eE") != std::string_view::npos) {
            auto plain = plain_of_exponent(s);
            if (!plain) return std::nullopt;
            whole_part = "";
            fraction = "";
            body = *plain;
        } else if (grouped && whole_part.find(',') != std::string_view::npos) {
            // Digits since the last comma (or the start): one to three
            // before the first comma, three after each.
            std::size_t since = 0;
            bool first_group = true;
            for (char c : whole_part) {
                if (c == ',') {
                    if (since == 0 || since > 3 || (!first_group && since != 3)) return std::nullopt;
                    first_group = false;
                    since = 0;
                    continue;
                }
                body += c;
                if (digit(c)) ++since;
            }
            if (since != 3) return std::nullopt;
        } else {
            body.assign(whole_part);
        }
        body.append(fraction);
        if (body.empty() || body.find(',') != std::string::npos) return std::nullopt;
        if (minus || negative_section) {
            if (body.front() == '-' || body.front() == '+') return std::nullopt;
            body.insert(0, "-");
        }
        if (percent) {
            auto scaled = hundredth(body);
            if (!scaled) return std::nullopt;
            body = *scaled;
        }
        return coerce(Value::string(body), t);
    };
    const std::vector<Section> s = number_sections(format);
    auto written = [mask](std::string_view f) { return mask ? std::string(f) : codes_of(f).shown; };
    if (s.size() >= 4 && !has_digits(s[3].f) && rt::iequals(rt::trim(written(s[3].f)), text)) return Value();
    if (s.size() >= 3 && !has_digits(s[2].f) && !rt::trim(written(s[2].f)).empty() &&
        rt::iequals(rt::trim(written(s[2].f)), text))
        return coerce(Value::integer(0), t);
    if (s.size() >= 2)
        if (auto v = section(s[1].f, true)) return v;
    return section(s[0].f, false);
}

// What a date or time format wrote, read back by the letters format_dt
// (platform/runtime/builtins.cpp) writes: yyyy four digits, mm and m, dd
// and d, hh and h, ss and s one or two digits, mmm and mmmm the month's
// name, ddd and dddd the weekday's (which must be the date's), f the
// microseconds; quoted text and a character after a backslash as they are
// shown; every other byte as written.  A two-digit year is no one
// year, and a date format needs its year, month and day; a time missing
// from the text is midnight, its missing minutes and seconds 0.
std::optional<Value> read_moment(std::string_view text, std::string_view format, const ColType& t) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const bool time_alone = t.base == ColType::Time;
    const std::string f = spelled_out(format, time_alone ? Kind::Time : t.base == ColType::Date ? Kind::Date : Kind::DateTime);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    auto is_part = [](char lc) { return lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's' || lc == 'f'; };
    auto next_part = [&](std::size_t j) {
        while (j < f.size()) {
            if (const std::size_t skip =
                    std::max({rt::format_literal(f, j), rt::half_day_marker(f, j), rt::lone_half_day(f, j)})) {
                j += skip;
                continue;
            }
            if (is_part(lower(f[j]))) return lower(f[j]);
            j += rt::gbk_char_size(f, j);
        }
        return '\0';
    };
    int year = -1, month = -1, day = -1, weekday = -1, hour = -1, minute = -1, second = -1, micros = -1;
    int afternoon = -1;  // by the half-day marker: 0 morning, 1 afternoon
    std::size_t at = 0;
    // Up to `most` digits (at least one) as a number.
    auto digits = [&](std::size_t most, int& out) {
        std::size_t n = 0;
        int v = 0;
        while (n < most && at + n < text.size() && digit(text[at + n])) v = v * 10 + (text[at + n++] - '0');
        if (n == 0) return false;
        at += n;
        out = v;
        return true;
    };
    auto name = [&](const char* const* names, int count, bool whole, int& out) {
        for (int k = 0; k < count; ++k) {
            std::string_view n(names[k]);
            if (!whole) n = n.substr(0, 3);
            if (rt::istarts_with(text.substr(at), n)) {
                at += n.size();
                out = k + 1;
                return true;
            }
        }
        return false;
    };
    char previous = '\0';
    for (std::size_t i = 0; i < f.size();) {
        const char lc = lower(f[i]);
        std::string_view literal;
        if (const std::size_t n = rt::format_literal(f, i, &literal)) {
            if (!rt::istarts_with(text.substr(at), literal)) return std::nullopt;
            at += literal.size();
            i += n;
            continue;
        }
        if (const std::size_t marker = rt::half_day_marker(f, i)) {
            // "am" or "pm" (or "a" or "p") in any letter case.
            const std::size_t w = marker == 5 ? 2 : 1;
            if (text.size() - at < w) return std::nullopt;
            const std::string_view said = text.substr(at, w);
            if (rt::iequals(said, f.substr(i, w))) afternoon = 0;
            else if (rt::iequals(said, f.substr(i + w + 1, w))) afternoon = 1;
            else return std::nullopt;
            at += w;
            i += marker;
            continue;
        }
        if (const std::size_t lone = rt::lone_half_day(f, i)) {
            // AM or PM alone: letters as written.
            if (text.size() - at < lone || !rt::iequals(text.substr(at, lone), f.substr(i, lone))) return std::nullopt;
            at += lone;
            i += lone;
            continue;
        }
        if (rt::gbk_char_size(f, i) == 2 || !is_part(lc)) {
            const std::size_t w = rt::gbk_char_size(f, i);
            if (text.size() - at < w || (w == 2 ? text.compare(at, 2, f, i, 2) != 0 : lower(text[at]) != lc)) return std::nullopt;
            at += w;
            i += w;
            continue;
        }
        std::size_t n = 0;
        while (i + n < f.size() && lower(f[i + n]) == lc) ++n;
        const bool minutes = lc == 'm' && (time_alone || previous == 'h' || next_part(i + n) == 's');
        bool ok;
        if (lc == 'y') {
            if (n < 4) return std::nullopt;  // a century the text does not say
            const std::size_t from = at;
            ok = digits(4, year) && at - from == 4;
        } else if (lc == 'm' && minutes) {
            ok = digits(2, minute);
        } else if (lc == 'm') {
            ok = n >= 3 ? name(months, 12, n >= 4, month) : digits(2, month);
        } else if (lc == 'd') {
            ok = n >= 3 ? name(days, 7, n >= 4, weekday) : digits(2, day);
        } else if (lc == 'h') {
            ok = digits(2, hour);
        } else if (lc == 's') {
            ok = digits(2, second);
        } else {
            const std::size_t from = at;
            ok = digits(std::min<std::size_t>(n, 6), micros);
            for (std::size_t k = at - from; ok && k < 6; ++k) micros *= 10;
        }
        if (!ok) return std::nullopt;
        previous = lc;
        i += n;
    }
    if (at != text.size()) return std::nullopt;
    if (afternoon >= 0 && hour >= 0) {
        // Hours 1 to 12 of the half of the day named.
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + 12 * afternoon;
    }
    if (!rt::Time::valid(std::max(hour, 0), std::max(minute, 0), std::max(second, 0), std::max(micros, 0)))
        return std::nullopt;
    const rt::Time time(std::max(hour, 0), std::max(minute, 0), std::max(second, 0), std::max(micros, 0));
    if (time_alone) {
        if (hour < 0 || year >= 0 || month >= 0 || day >= 0) return std::nullopt;
        return Value::time(time);
    }
    if (year < 0 || month < 0 || day < 0 || !rt::Date::valid(year, month, day)) return std::nullopt;
    const rt::Date date(year, month, day);
    if (weekday > 0 && date.day_number() != weekday) return std::nullopt;
    if (t.base == ColType::Date) {
        if (hour >= 0 || minute >= 0 || second >= 0 || micros >= 0) return std::nullopt;
        return Value::date(date);
    }
    return Value::datetime(rt::DateTime(date, time));
}
}  // namespace

std::optional<Value> read_formatted(std::string_view text, std::string_view format, const ColType& t) {
    const std::string f = lower_ascii(format);
    if (f.empty() || f == "[general]") return std::nullopt;
    const std::string_view s = rt::trim(text);
    if (s.empty()) return std::nullopt;
    if (t.is_numeric()) return read_number(s, format, t, false);
    if (t.is_temporal()) {
        // A date's format: the value's section; the second one is the
        // null's (each after its colour).
        const std::size_t semi = next_semicolon(format);
        if (semi != std::string_view::npos &&
            rt::iequals(rt::trim(codes_of(section_of(format.substr(semi + 1)).f).shown), s))
            return Value();
        return read_moment(s, section_of(format.substr(0, semi)).f, t);
    }
    return std::nullopt;
}

std::optional<Value> read_masked_number(std::string_view text, std::string_view mask, const ColType& t) {
    const std::string_view s = rt::trim(text);
    if (s.empty() || !t.is_numeric() || !number_format(mask)) return std::nullopt;
    return read_number(s, mask, t, true);
}

std::string format_fault(std::string_view format) {
    if (format.find('[') == std::string_view::npos) return "";
    const std::string codes = rt::lower_ascii(codes_of(format).codes);
    if (codes.find("[currency]") == std::string::npos) return "";
    return "format \"" + std::string(format) +
           "\" names [currency], which is not supported: no currency is taken from the region's settings; write the "
           "amount's own pattern (\"$#,##0.00\")";
}

std::string format_value(const Value& v, std::string_view format, std::int32_t* colour) {
    std::int32_t ignored;
    std::int32_t& section_colour = colour ? *colour : ignored;
    section_colour = -1;
    // A format the engine refuses, where an expression gave it: the value's
    // own text.
    if (!format_fault(format).empty()) return v.is_null() ? std::string() : v.text();
    if (v.is_null()) {
        // The null's own section: a number format's fourth, a date's second.
        const std::vector<Section> s = number_sections(format);
        if (number_format(format)) {
            if (s.size() < 4) return "";
            section_colour = s[3].colour;
            return codes_of(s[3].f).shown;
        }
        // A date's or a text's: the second, after its colour (a ';' in
        // quoted text is text).
        if (format.find('@') != std::string_view::npos) return "";
        const std::size_t semi = next_semicolon(format);
        if (semi == std::string_view::npos) return "";
        const Section null = section_of(format.substr(semi + 1));
        section_colour = null.colour;
        return codes_of(null.f).shown;
    }
    if (v.is_number()) {
        std::string f = lower_ascii(format);
        if (f.empty() || f == "[general]") return v.text();
        return format_number(v, format, section_colour);
    }
    // A date, time or text format: its first section, after its colour.
    const bool temporal = v.kind() == Kind::Date || v.kind() == Kind::Time || v.kind() == Kind::DateTime;
    const Section used = section_of(format.substr(0, temporal ? next_semicolon(format) : format.find(';')));
    const std::string f = lower_ascii(used.f);
    if (f.empty() || f == "[general]") {
        section_colour = format.empty() ? -1 : used.colour;
        return v.text();
    }
    section_colour = used.colour;
    if (temporal) {
        // Named parts may be combined: "[shortdate] [time]".
        const rt::String spelled(spelled_out(used.f, v.kind()));
        switch (v.kind()) {
            case Kind::Date: return rt::StringOf(v.as_date(), spelled).str();
            case Kind::Time: return rt::StringOf(v.as_time(), spelled).str();
            default: return rt::StringOf(v.as_datetime(), spelled).str();
        }
    }
    if (v.kind() == Kind::String) {
        // A text mask: '@' takes the next character, a double-byte one whole.
        if (used.f.find('@') == std::string_view::npos) return v.str();
        const std::string& text = v.str();
        std::string r;
        std::size_t k = 0;
        for (std::size_t i = 0; i < used.f.size(); i += rt::gbk_char_size(used.f, i)) {
            if (used.f[i] == '@') {
                if (k < text.size()) {
                    const std::size_t n = rt::gbk_char_size(text, k);
                    r += text.substr(k, n);
                    k += n;
                }
            } else {
                r += used.f.substr(i, rt::gbk_char_size(used.f, i));
            }
        }
        return r;
    }
    return v.text();
}

}  // namespace dw
