// Values between SQLite and host variables (see values.h).
#include "platform/db/values.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/runtime/encoding.h"

namespace db::detail {

// Turns UTF-8 text from the database into a runtime String in GBK; cell_string and cell_any use it
// for text columns.
rt::String gbk_of(std::string_view utf8) {
    return rt::String(rt::utf8_to_gbk(utf8));
}

namespace {

// Strict number text: [+-]digits[.digits] or [+-].digits, blanks around.
bool number_text(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // Only spaces are trimmed, not tabs. Traced: " -12.5 " passes, "1." and ".5" pass, "1e5" stops
    // at 'e' and fails, and "+" alone or "." alone fails because no digit was counted.
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++int_digits;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++frac_digits;
    }
    return i == v.size() && int_digits + frac_digits > 0;
}

// A real's text: number_text, or that with an exponent ("1e+300",
// "-1.5E-07"), as a real is written to a text column.
bool real_number_text(std::string_view v) {
    // The exponent is split off after trimming. For "-1.5E-07" the mantissa "-1.5" goes through
    // number_text and the exponent "07" (sign removed) is checked as digits. "1e" fails because
    // its exponent is empty.
    v = rt::trim(v);
    const std::size_t e = v.find_first_of("eE");
    if (e == std::string_view::npos) return number_text(v);
    std::string_view exp = v.substr(e + 1);
    if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) exp.remove_prefix(1);
    // At most five exponent digits are accepted; whether the value overflows is left to strtod,
    // and to_double rejects an infinite result.
    return number_text(v.substr(0, e)) && !exp.empty() && exp.size() <= 5 &&
           exp.find_first_not_of("0123456789") == std::string_view::npos;
}

// Copies the trimmed text into a std::string so strtod and strtoll get a NUL-terminated buffer.
std::string trim_blanks(std::string_view v) { return std::string(rt::trim(v)); }


// Declared ahead because show() needs it before its definition further down.
std::string real_text(double d);

// The value of a result column for a message: a number by its digits, a
// text by its first 40 bytes.
std::string show(const Cell& c) {
    // A real that came with its own digits falls through to the text branch and is shown by those
    // digits. Only a real without digits is formatted from its double.
    if (c.type == kInteger) return std::to_string(c.i);
    if (c.type == kFloat && c.text.empty()) return real_text(c.d);
    std::string t(c.text.substr(0, 40));
    return rt::utf8_to_gbk(t);
}

// Whether the column holds a number (one that a number target would take
// but for its range).
bool is_number(const Cell& c) { return c.type == kInteger || c.type == kFloat || (c.type == kText && number_text(c.text)); }

// Reads any numeric or number-text cell as a 64-bit integer by rounding, never truncating. Every
// failure breaks out of the switch to the one shared error message below.
bool to_int64(const Cell& c, std::int64_t& out, std::string* err) {
    switch (c.type) {
        case kInteger: out = c.i; return true;
        case kFloat:
            if (!c.text.empty()) {
                // A decimal the database gave as its digits, rounded exactly
                // (half away from zero).
                auto d = rt::Decimal::parse(c.text);
                // More than 19 integer digits cannot fit in int64 (its max, 9223372036854775807,
                // has 19). Rounding happens in __int128, so the range check below sees the true
                // value. For example, "2.5" gives 3 and "-2.5" gives -3.
                if (!d || d->integer_digits() > 19) break;
                const __int128 w = d->round(0).mantissa();
                if (w < std::numeric_limits<std::int64_t>::min() || w > std::numeric_limits<std::int64_t>::max()) break;
                out = static_cast<std::int64_t>(w);
                return true;
            }
            // A real is rounded, never cut: 1.15 * 100 (114.99999999999999)
            // is 115.
            if (!std::isfinite(c.d) || std::fabs(c.d) >= 9.2e18) break;
            out = std::llround(c.d);
            return true;
        // Text is first checked by number_text, so exponents and other characters fail here.
        case kText:
            if (number_text(c.text)) {
                std::string t = trim_blanks(c.text);
                // errno is cleared so that only this conversion's ERANGE is seen; strtoll sets it
                // for text such as "99999999999999999999", which then fails.
                errno = 0;
                double v = std::strtod(t.c_str(), nullptr);
                // Text without a point is read exactly by strtoll. Text with a point is read
                // through the double and rounded, so "12.5" gives 13.
                if (t.find('.') == std::string::npos) {
                    long long ll = std::strtoll(t.c_str(), nullptr, 10);
                    if (errno == 0) {
                        out = ll;
                        return true;
                    }
                } else if (std::fabs(v) < 9.2e18) {
                    out = std::llround(v);
                    return true;
                }
            }
            break;
        default: break;
    }
    // The message is shared by every failing case, for example "cannot convert 'abc' to a whole
    // number".
    if (err) *err = "cannot convert '" + show(c) + "' to a whole number";
    return false;
}

// Unlike to_int64, text may carry an exponent here ("1e+300"). A real with database digits is read
// from its double, not from those digits.
bool to_double(const Cell& c, double& out, std::string* err) {
    switch (c.type) {
        case kInteger: out = static_cast<double>(c.i); return true;
        case kFloat: out = c.d; return true;
        case kText:
            if (real_number_text(c.text)) {
                out = std::strtod(trim_blanks(c.text).c_str(), nullptr);
                // Text that overflows a double, such as "1e400", reads as infinity and is refused.
                if (std::isfinite(out)) return true;
            }
            break;
        default: break;
    }
    if (err) *err = "cannot convert '" + show(c) + "' to a number";
    return false;
}

// A real with its own digits is taken exactly. Otherwise the double is accepted only below 1e28 in
// magnitude. Text is handed trimmed to Decimal::parse, which decides what it accepts.
bool to_decimal(const Cell& c, rt::Decimal& out, std::string* err) {
    switch (c.type) {
        case kInteger: out = rt::Decimal(static_cast<long long>(c.i)); return true;
        case kFloat:
            if (!c.text.empty()) {
                // A decimal the database gave as its digits, exactly.
                if (auto d = rt::Decimal::parse(c.text)) {
                    out = *d;
                    return true;
                }
            }
            // NaN, infinities and magnitudes of 1e28 or more fail here.
            if (!std::isfinite(c.d) || std::fabs(c.d) >= 1e28) break;
            out = rt::Decimal(c.d);
            return true;
        case kText:
            if (auto d = rt::Decimal::parse(trim_blanks(c.text))) {
                out = *d;
                return true;
            }
            break;
        default: break;
    }
    if (err) *err = "cannot convert '" + show(c) + "' to a decimal";
    return false;
}

// A result column read as a date, time or date-time: the text in one of the
// ISO forms (what the drivers give), never changed on the way.
template <class T>
bool to_temporal(const Cell& c, T& out, std::string* err, const char* what) {
    // Only text cells convert; a number cell always fails with the error below.
    if (c.type == kText) {
        std::optional<T> v;
        if constexpr (std::is_same_v<T, rt::Date>) {
            // A date is read from the date-time form, and its time part is dropped.
            if (auto d = rt::parse_datetime(c.text)) v = d->date();
        } else if constexpr (std::is_same_v<T, rt::Time>) {
            // A time is tried in its own form first, then as the time part of a date-time.
            v = rt::parse_time(c.text);
            if (!v)
                if (auto d = rt::parse_datetime(c.text)) v = d->time();
        } else {
            v = rt::parse_datetime(c.text);
        }
        if (v) {
            out = *v;
            return true;
        }
    }
    // `what` is "date", "time" or "datetime", chosen by convert().
    if (err) *err = std::string("cannot convert '") + show(c) + "' to a " + what;
    return false;
}

// Gives 15 significant digits. ".0" marks a whole value as a real: 100.0 prints "100" and becomes
// "100.0". "1e+20" already has an 'e' and is left alone. inf and nan get no suffix.
std::string real_text(double d) {
    char b[40];
    std::snprintf(b, sizeof b, "%.15g", d);
    std::string s = b;
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// The name a script gives a number type.
template <class V>
const char* number_type_name() {
    // Maps the C++ width to a script type name for messages; int64 and any other type fall to
    // "longlong".
    if constexpr (std::is_same_v<V, std::int16_t>) return "integer";
    else if constexpr (std::is_same_v<V, std::uint16_t>) return "unsigned integer";
    else if constexpr (std::is_same_v<V, std::int32_t>) return "long";
    else if constexpr (std::is_same_v<V, std::uint32_t>) return "unsigned long";
    else if constexpr (std::is_same_v<V, float>) return "real";
    else return "longlong";
}

// "value 70000 is out of range for integer (-32768 to 32767)".
template <class V>
std::string out_of_range(const std::string& value) {
    // Floats are printed with %g, so for float the bounds read "-3.40282e+38 to 3.40282e+38";
    // lowest() rather than min() gives the negative end.
    auto bound = [](V b) {
        if constexpr (std::is_floating_point_v<V>) {
            char t[40];
            std::snprintf(t, sizeof t, "%g", static_cast<double>(b));
            return std::string(t);
        } else {
            return std::to_string(b);
        }
    };
    return "value " + value + " is out of range for " + number_type_name<V>() + " (" +
           bound(std::numeric_limits<V>::lowest()) + " to " + bound(std::numeric_limits<V>::max()) + ")";
}

}  // namespace

// A real's database digits and a blob's bytes are passed through as they are. Only text columns go
// through the UTF-8 to GBK conversion.
rt::String cell_string(const Cell& c) {
    if (c.type == kNull) return rt::String::null();
    if (c.type == kInteger) return rt::String(std::to_string(c.i));
    if (c.type == kFloat) return rt::String(c.text.empty() ? real_text(c.d) : std::string(c.text));
    if (c.type == kBlob) return rt::String(std::string(c.text));
    return gbk_of(c.text);
}

// Integers within 32 bits become Long. Larger ones, such as 3000000000, become Decimal. The
// default branch covers blobs.
rt::Any cell_any(const Cell& c) {
    switch (c.type) {
        case kNull: return rt::Any();
        case kInteger:
            if (c.i >= std::numeric_limits<std::int32_t>::min() && c.i <= std::numeric_limits<std::int32_t>::max())
                return rt::Long(static_cast<std::int32_t>(c.i));
            return rt::Decimal(static_cast<long long>(c.i));
        case kFloat:
            // A decimal the database gave as its digits is the runtime's decimal.
            if (!c.text.empty())
                if (auto d = rt::Decimal::parse(c.text)) return *d;
            return rt::Double(c.d);
        case kText: return gbk_of(c.text);
        default: return rt::Blob(std::string(c.text));
    }
}

// Reads `c` into a fresh value of the target's type.
bool convert(const Cell& c, const Target& target, Converted& out, std::string* err) {
    // The target holds a pointer to the host variable; T is deduced from that pointer's type. A
    // null cell gives an Any target an empty Any, and every other target T::null(), before any
    // conversion is tried.
    return std::visit(
        [&](auto* p) -> bool {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, rt::Any>) {
                out.value = cell_any(c);
                return true;
            } else {
                if (c.type == kNull) {
                    out.value = T::null();
                    return true;
                }
                if constexpr (std::is_same_v<T, rt::String>) {
                    out.value = cell_string(c);
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Boolean>) {
                    // A boolean is any nonzero whole number after rounding, so text "0.4" rounds
                    // to 0 and gives false.
                    std::int64_t v;
                    if (!to_int64(c, v, err)) return false;
                    out.value = rt::Boolean(v != 0);
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Double> || std::is_same_v<T, rt::Real>) {
                    double v;
                    if (!to_double(c, v, err)) return false;
                    out.value = T(v);
                    // The check relies on T(v) being null for a value the type cannot hold, for
                    // example a Real given 1e39; the message uses float's range.
                    if (std::get<T>(out.value).is_null()) {  // a real beyond its range
                        if (err) *err = out_of_range<float>(show(c));
                        return false;
                    }
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                    rt::Decimal v;
                    if (!to_decimal(c, v, err)) return false;
                    out.value = v;
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Date> || std::is_same_v<T, rt::Time> ||
                                     std::is_same_v<T, rt::DateTime>) {
                    T v;
                    if (!to_temporal(c, v, err,
                                     std::is_same_v<T, rt::Date> ? "date" : std::is_same_v<T, rt::Time> ? "time" : "datetime"))
                        return false;
                    out.value = v;
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Blob>) {
                    // Takes the cell's stored bytes as they are, whatever the column's type.
                    out.value = rt::Blob(std::string(c.text));
                    return true;
                } else {
                    // A whole number that the target cannot hold is an
                    // error: never cut to the target's width.
                    using V = typename T::value_type;
                    // Integer targets: the value is read as 64 bits and then range-checked against
                    // the target's own width.
                    std::int64_t v;
                    if (!to_int64(c, v, err)) {
                        // A number beyond 64 bits.
                        if (err && is_number(c)) *err = out_of_range<V>(show(c));
                        return false;
                    }
                    // Example: an Integer (16-bit) target given 70000 reports "value 70000 is out
                    // of range for integer (-32768 to 32767)".
                    if (v < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                        v > static_cast<std::int64_t>(std::numeric_limits<V>::max())) {
                        if (err) *err = out_of_range<V>(std::to_string(v));
                        return false;
                    }
                    out.value = T(static_cast<V>(v));
                    return true;
                }
            }
        },
        target);
}

// `v` must hold the alternative matching the target's pointer type, as convert() leaves it;
// otherwise std::get throws std::bad_variant_access.
void assign(const Converted& v, const Target& target) {
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            *p = std::get<T>(v.value);
        },
        target);
}

bool to_bound(const Param& value, Bound& out, std::string& err) {
    // Reset first, so a null or empty parameter returns true with a default Bound.
    out = Bound{};
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, rt::Array<rt::String>>) {
                err = "an array cannot be bound";
                return false;
            } else {
                if (v.is_null()) return true;
                if constexpr (std::is_same_v<T, rt::String>) {
                    // Text is converted strictly from GBK to UTF-8; bytes that are not GBK fail
                    // rather than bind.
                    if (!rt::gbk_to_utf8_strict(v.str(), out.bytes)) {
                        err = "text is not valid GBK";
                        return false;
                    }
                    out.kind = Bound::Text;
                } else if constexpr (std::is_same_v<T, rt::Double>) {
                    out.kind = Bound::Real;
                    out.d = v.get();
                } else if constexpr (std::is_same_v<T, rt::Boolean>) {
                    out.kind = Bound::Int;
                    out.i = v.get() ? 1 : 0;
                } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                    // Whole decimals within 64 bits bind as integers; any other decimal binds as
                    // the text of its digits.
                    if (binds_as_integer(v)) {
                        out.kind = Bound::Int;
                        out.i = static_cast<std::int64_t>(v.mantissa());
                    } else {
                        out.kind = Bound::Text;
                        out.bytes = v.to_string();
                    }
                } else if constexpr (std::is_same_v<T, rt::Date> || std::is_same_v<T, rt::Time> ||
                                     std::is_same_v<T, rt::DateTime>) {
                    out.kind = Bound::Text;
                    out.bytes = rt::iso_text(v);
                } else if constexpr (std::is_same_v<T, rt::Blob>) {
                    out.kind = Bound::Blob;
                    out.bytes.assign(v.bytes().begin(), v.bytes().end());
                } else {
                    // The remaining types are the integer wrappers, all bound as a 64-bit integer.
                    out.kind = Bound::Int;
                    out.i = static_cast<std::int64_t>(v.get());
                }
                return true;
            }
        },
        value.value());
}

std::string real_digits(double d) {
    if (!std::isfinite(d)) return std::string();
    // The shortest significant digits ("1.7976931348623157e+308"), then
    // written out around the point: zeros pad them, never the digits of
    // the binary value (DBL_MAX is 17976931348623157 and 292 zeros).
    char b[40];
    // Scientific to_chars gives the shortest round-trip digits, such as "1.5e-07" for 1.5e-7.
    const auto [end, ec] = std::to_chars(b, b + sizeof b, d, std::chars_format::scientific);
    if (ec != std::errc()) return std::string();
    const std::string_view s(b, static_cast<std::size_t>(end - b));
    const std::size_t e = s.find('e');
    const bool minus = s.front() == '-';
    std::string digits;
    for (char c : s.substr(minus ? 1 : 0, e - (minus ? 1 : 0)))
        if (c != '.') digits += c;
    // strtol reads signed exponents such as "+05" or "-07".
    const long power = std::strtol(std::string(s.substr(e + 1)).c_str(), nullptr, 10);
    // The point stands after digit `at` (counted from the first).
    const long at = power + 1;
    std::string out = minus ? "-" : "";
    // Traced: for 1.5e-7 the digits are "15" and at is -6, giving "0." plus six zeros plus "15" =
    // "0.00000015". For 100000 ("1e+05") the digits are "1" and at is 6, giving "1" plus five
    // zeros. For 1.15 at is 1, giving "1.15".
    if (at <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-at), '0') + digits;
    } else if (static_cast<std::size_t>(at) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(at) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(at)) + "." + digits.substr(static_cast<std::size_t>(at));
    }
    return out;
}

bool binds_as_integer(const rt::Decimal& v) {
    // Any scale other than 0 binds as text even when the value is whole.
    const __int128 m = v.mantissa();
    return v.scale() == 0 && m >= std::numeric_limits<std::int64_t>::min() &&
           m <= std::numeric_limits<std::int64_t>::max();
}

bool fetch_row(const DriverStatement& st, const std::vector<Target>& into, std::vector<Converted>& values,
               std::string& err, const std::vector<ColumnInfo>* columns) {
    // Converts every column before any target is touched; the caller then assigns each value. A
    // failure midway leaves every host variable unchanged.
    values.resize(into.size());
    for (std::size_t k = 0; k < into.size(); ++k) {
        std::string e;
        if (!convert(st.cell(static_cast<int>(k)), into[k], values[k], &e)) {
            // Columns are numbered from 1 in the message, for example "column 2 (name): cannot
            // convert 'x' to a whole number".
            err = "column " + std::to_string(k + 1);
            if (columns && k < columns->size() && !(*columns)[k].name.empty())
                err += " (" + (*columns)[k].name.str() + ")";
            err += ": " + e;
            return false;
        }
    }
    return true;
}

// Builds the message for an INTO list whose length differs from the result's column count.
std::string count_mismatch(std::size_t targets, int columns) {
    return "the number of INTO variables (" + std::to_string(targets) + ") does not match the number of columns (" +
           std::to_string(columns) + ")";
}
}  // namespace db::detail
