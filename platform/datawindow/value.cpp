#include "platform/datawindow/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/datetime.h"

namespace dw {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string number_text(double n) {
    if (std::isnan(n)) return "0";
    if (std::nearbyint(n) == n && std::fabs(n) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%lld", static_cast<long long>(n));
        return b;
    }
    char b[40];
    std::snprintf(b, sizeof b, "%.15g", n);
    return b;
}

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
                              {"time", Time},      {"timestamp", Timestamp}, {"ulong", ULong}, {"blob", Blob}};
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
    }
    return "char(0)";
}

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
            double n;
            if (v.kind() == Kind::Number || v.kind() == Kind::Boolean) n = v.num();
            else if (v.kind() == Kind::String) {
                auto p = parse_number(v.str());
                if (!p) return std::nullopt;
                n = *p;
            } else
                return std::nullopt;
            if (t.base == ColType::Int || t.base == ColType::Long || t.base == ColType::ULong) n = std::trunc(n);
            if (t.base == ColType::Decimal) {
                double f = std::pow(10.0, t.size);
                n = std::round(n * f) / f;
            }
            return Value::number(n);
        }
    }
}

namespace {
bool starts_ci(std::string_view s, std::size_t i, std::string_view w) {
    return i <= s.size() && rt::istarts_with(s.substr(i), w);
}

std::string format_number(double n, std::string_view f) {
    // Digits after the point and thousands grouping from the mask.
    auto semi = f.find(';');
    if (n < 0 && semi != std::string_view::npos) return format_number(-n, f.substr(semi + 1));
    if (semi != std::string_view::npos) f = f.substr(0, semi);
    auto dot = f.find('.');
    int decimals = 0;
    if (dot != std::string_view::npos)
        for (std::size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
    bool group = f.find(',') != std::string_view::npos;
    // Every digit of a large number (1e300 has 301), never a cut text.
    int len = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(n));
    std::string digits(static_cast<std::size_t>(len > 0 ? len : 0) + 1, '\0'), frac;
    std::snprintf(digits.data(), digits.size(), "%.*f", decimals, std::fabs(n));
    digits.resize(digits.size() - 1);
    auto p = digits.find('.');
    if (p != std::string::npos) {
        frac = digits.substr(p);
        digits.resize(p);
    }
    if (group)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    std::size_t first = f.find_first_of("#0");
    std::size_t last = f.find_last_of("#0");
    std::string prefix(f.substr(0, first == std::string_view::npos ? 0 : first));
    std::string suffix(last == std::string_view::npos ? "" : f.substr(last + 1));
    return (n < 0 ? "-" : "") + prefix + digits + frac + suffix;
}
}  // namespace

std::string format_value(const Value& v, std::string_view format) {
    if (v.is_null()) return "";
    std::string f = lower_ascii(format);
    if (f.empty() || f == "[general]") return v.text();
    bool temporal = v.kind() == Kind::Date || v.kind() == Kind::Time || v.kind() == Kind::DateTime;
    if (temporal) {
        std::string expanded;
        std::string_view src = format;
        // Named parts may be combined: "[shortdate] [time]".
        for (std::size_t i = 0; i < src.size();) {
            if (starts_ci(src, i, "[shortdate]")) { expanded += "yyyy-mm-dd"; i += 11; }
            else if (starts_ci(src, i, "[date]")) { expanded += "yyyy-mm-dd"; i += 6; }
            else if (starts_ci(src, i, "[longdate]")) { expanded += "dddd, mmmm d, yyyy"; i += 10; }
            else if (starts_ci(src, i, "[time]")) { expanded += "hh:mm:ss"; i += 6; }
            else if (starts_ci(src, i, "[general]")) {
                expanded += v.kind() == Kind::Time ? "hh:mm:ss" : (v.kind() == Kind::Date ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss");
                i += 9;
            } else { expanded += src[i]; ++i; }
        }
        const rt::String f(expanded);
        switch (v.kind()) {
            case Kind::Date: return rt::StringOf(v.as_date(), f).str();
            case Kind::Time: return rt::StringOf(v.as_time(), f).str();
            default: return rt::StringOf(v.as_datetime(), f).str();
        }
    }
    if (v.kind() == Kind::Number) return format_number(v.num(), format);
    if (v.kind() == Kind::String) {
        // A text mask: '@' takes the next character.
        if (format.find('@') == std::string_view::npos) return v.str();
        std::string r;
        std::size_t k = 0;
        for (char c : format) {
            if (c == '@') {
                if (k < v.str().size()) r += v.str()[k++];
            } else
                r += c;
        }
        return r;
    }
    return v.text();
}

}  // namespace dw
