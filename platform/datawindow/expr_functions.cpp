// The built-in functions of the expression language, one table entry each,
// and the global functions of an application.
#include "platform/datawindow/expr_functions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/datawindow/expr_eval.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"

namespace dw {

// ---- global functions ------------------------------------------------------------

namespace {
std::atomic<std::uint64_t> g_functions_version{1};
// A global function of an application and the number of arguments it
// takes (-1: any).
struct Registered {
    GlobalFunction fn;
    int args = -1;
};
// The global functions of an application.
struct GlobalFunctions {
    GlobalFunctions() { ++g_functions_version; }
    ~GlobalFunctions() { ++g_functions_version; }
    GlobalFunctions(const GlobalFunctions&) = delete;
    GlobalFunctions& operator=(const GlobalFunctions&) = delete;
    std::map<std::string, Registered, std::less<>> by_name;  // lower-case names
};
std::map<std::string, Registered, std::less<>>& globals() {
    return rt::Application::current().service<GlobalFunctions>().by_name;
}
}  // namespace

void register_function(std::string_view name, GlobalFunction fn, int args) {
    globals()[lower_ascii(name)] = Registered{std::move(fn), args};
    ++g_functions_version;
}
void unregister_function(std::string_view name) {
    auto& all = globals();
    if (auto it = all.find(lower_ascii(name)); it != all.end()) all.erase(it);
    ++g_functions_version;
}
std::uint64_t functions_version() { return g_functions_version.load(); }

namespace expr_detail {

const GlobalFunction* find_global(std::string_view name) {
    auto& all = globals();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second.fn;
}

bool is_aggregate(std::string_view name) {
    static constexpr std::string_view kAggregates[] = {
        "avg",   "count", "cumulativepercent", "cumulativesum", "first", "large", "last", "max",
        "median", "min",  "mode",              "percent",       "small", "stdev", "stdevp", "sum",
        "var",   "varp",  "crosstabavg",       "crosstabcount", "crosstabmax", "crosstabmin", "crosstabsum"};
    for (std::string_view a : kAggregates)
        if (a == name) return true;
    return false;
}

std::string aggregate_fault(std::string_view name) {
    return "aggregate function \"" + std::string(name) + "\" is not part of this engine";
}

std::string check_global_call(std::string_view name, std::size_t count) {
    auto& all = globals();
    auto it = all.find(name);
    if (it == all.end()) return is_aggregate(name) ? aggregate_fault(name) : "unknown function \"" + std::string(name) + "\"";
    const int args = it->second.args;
    if (args < 0 || count == static_cast<std::size_t>(args)) return "";
    return std::string(name) + " takes " + std::to_string(args) + (args == 1 ? " argument" : " arguments") + ", not " +
           std::to_string(count);
}

// ---- what the built-in functions share ---------------------------------------------

namespace {

constexpr std::int32_t kMaxFill = 1000000;

std::string text_of(const Value& v) { return v.text(); }

// Whole-number arguments go through the runtime's checked conversions: a
// number whose whole part the type cannot hold (or NaN, an infinity) gives
// null, never a cut or wrapped value.
rt::Long long_arg(const Value& v, const char* what) { return rt::Long(need_number(v, what)); }
rt::Integer int_arg(const Value& v, const char* what) { return rt::Integer(need_number(v, what)); }
rt::String string_arg(const Value& v) { return rt::String(v.text()); }

// Runtime results as expression values (null stays null).
Value value_of(const rt::String& s) { return s.is_null() ? Value() : Value::string(s.str()); }
template <class T>
Value value_of(const rt::Nullable<T>& n) {
    if (n.is_null()) return Value();
    if constexpr (std::is_integral_v<T>) return Value::integer(static_cast<std::int64_t>(n.get()));
    else return Value::number(static_cast<double>(n.get()));
}

// A function of one argument that is null for a null argument and
// otherwise reads its argument as text: `On` answers for the text.
template <Value (*On)(std::string_view)>
Value of_text(const Call& c) {
    const Value& v = c.a[0];
    if (v.is_null()) return Value();
    if (v.kind() == Kind::String) return On(v.str());
    return On(v.text());
}

// A function of numbers: null when any argument is null.
template <Value (*F)(const Call&)>
Value nulls_to_null(const Call& c) {
    return c.any_null() ? Value() : F(c);
}

// year() ... second(): a part of the date or time the argument is.
Value date_part(const Call& c, int (*part)(const rt::DateTime&)) {
    if (c.any_null()) return Value();
    return Value::number(part(c.a[0].as_datetime()));
}

// date(x), time(x), datetime(x): the value as that type; null for a text
// that holds none, as the runtime's conversions give.
Value temporal(const Value& v, ColType::Base base) {
    if (v.is_null()) return Value();
    ColType ct;
    ct.base = base;
    auto r = coerce(v, ct);
    return r ? *r : Value();
}

Value number_of(const Call& c, double (*f)(double)) {
    if (c.any_null()) return Value();
    return Value::number(f(need_number(c.a[0], c.name.data())));
}

// The bytes [b, e) of `s` as whole characters: a range that begins on the
// second byte of a character, or ends after the first byte of one, is a
// byte shorter there rather than hold half of it.
Value whole_chars(const std::string& s, std::size_t b, std::size_t e) {
    e = std::min(e, s.size());
    if (b >= e) return Value::string("");
    if (rt::is_trail_byte_at(s, b)) ++b;
    if (e < s.size() && rt::is_trail_byte_at(s, e)) --e;
    return Value::string(b < e ? s.substr(b, e - b) : std::string());
}

// ---- the kinds of the arguments ---------------------------------------------------

// The kind of a value as a set of one (every kind for a null).
std::uint8_t kind_of(const Value& v) {
    switch (v.kind()) {
        case Kind::String: return kText;
        case Kind::Number:
        case Kind::Integer:
        case Kind::Decimal: return kNumber;
        case Kind::Boolean: return kBoolean;
        case Kind::Date: return kDate;
        case Kind::Time: return kTime;
        case Kind::DateTime: return kDateTime;
        case Kind::Null: break;
    }
    return kAnyValue;
}

// The value a text holds of a kind `takes` has and a text is not: a
// number, a date or date-time, a time; nullopt when it holds none.
std::optional<Value> held_in_text(std::string_view text, std::uint8_t takes) {
    const std::string_view s = rt::trim(text);
    if (takes & kNumber)
        if (auto n = parse_exact(s)) return n;
    if (takes & kTime)
        if (auto t = rt::parse_time(s)) return Value::time(*t);
    if (takes & (kDate | kDateTime))
        if (auto d = rt::parse_datetime(s)) return takes & kDateTime ? Value::datetime(*d) : Value::date(d->date());
    return std::nullopt;
}

// A value for a message: its kind and its text, a long text cut short.
std::string value_words(const Value& v) {
    switch (v.kind()) {
        case Kind::String: {
            std::string t = v.str();
            if (t.size() > 40) t = whole_chars(t, 0, 40).str() + "...";
            return "the text \"" + t + "\"";
        }
        case Kind::Number:
        case Kind::Integer:
        case Kind::Decimal: return "the number " + v.text();
        case Kind::Boolean: return "the boolean " + v.text();
        case Kind::Date: return "the date " + v.text();
        case Kind::Time: return "the time " + v.text();
        case Kind::DateTime: return "the date-time " + v.text();
        case Kind::Null: break;
    }
    return "null";
}

std::string kind_fault(std::string_view fn, std::size_t i, std::uint8_t takes, const Value& v) {
    return std::string(fn) + " needs " + kinds_text(takes) + " as argument " + std::to_string(i + 1) + ", not " +
           value_words(v);
}

// Whether a value is of a kind `takes` has, or a text holding one.
bool of_kind(const Value& v, std::uint8_t takes) {
    if (kind_of(v) & takes) return true;
    return v.kind() == Kind::String && held_in_text(v.str(), takes).has_value();
}

// max and min compare two values of one kind: numbers (a text holding one
// among them), texts, booleans, or dates and times (a text holding one).
std::string comparable(std::string_view fn, const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return "";
    auto kind_class = [](const Value& v) -> std::uint8_t {
        const std::uint8_t k = kind_of(v);
        return k & (kDate | kTime | kDateTime) ? std::uint8_t(kDate | kTime | kDateTime) : k;
    };
    const std::uint8_t ka = kind_class(a), kb = kind_class(b);
    if (ka == kb) return "";
    if (ka == kText && of_kind(a, kb)) return "";
    if (kb == kText && of_kind(b, ka)) return "";
    return std::string(fn) + " needs two values of one kind, not " + value_words(a) + " and " + value_words(b);
}

// ---- the functions -------------------------------------------------------------------

Value f_if(const Call& c) {
    const auto& k = c.node.kids;
    const Value test = eval_node(*k[0], c.ctx, c.row);
    if (!test.is_null() && test.kind() != Kind::Boolean) throw EvalError(kind_fault("if", 0, kBoolean, test));
    return test.truth() ? eval_node(*k[1], c.ctx, c.row) : eval_node(*k[2], c.ctx, c.row);
}

// case(): the result of the first WHEN whose tests the subject meets (see
// the parser's case_call for the shape of the call), else the ELSE result,
// else null.  A null subject meets no test.
bool case_test(const Value& subject, const Expr::Node& t, const Call& c) {
    if (t.op == Op::And) return case_test(subject, *t.kids[0], c) && case_test(subject, *t.kids[1], c);
    auto o = compare(subject, eval_node(*t.kids[0], c.ctx, c.row));
    if (!o) return false;
    switch (t.op) {
        case Op::Eq: return *o == 0;
        case Op::Ne: return *o != 0;
        case Op::Lt: return *o < 0;
        case Op::Le: return *o <= 0;
        case Op::Gt: return *o > 0;
        default: return *o >= 0;
    }
}

Value f_case(const Call& c) {
    const auto& k = c.node.kids;
    const Value subject = eval_node(*k[0], c.ctx, c.row);
    std::size_t i = 1;
    for (; i + 1 < k.size(); i += 2)
        for (const auto& t : k[i]->kids)
            if (case_test(subject, *t, c)) return eval_node(*k[i + 1], c.ctx, c.row);
    return i < k.size() ? eval_node(*k[i], c.ctx, c.row) : Value();
}

Value f_lookupdisplay(const Call& c) {
    const Expr::Node& column = *c.node.kids[0];
    if (column.op != Op::Name) throw EvalError("lookupdisplay needs a column name");
    return Value::string(c.ctx.lookup_display(column.name, c.row));
}

Value f_dec(const Call& c) {
    // Exact: a whole number or decimal as it is, a text's digits (0 for a
    // text that is no number, as need_number reads it).
    Value n = c.a[0];
    if (n.kind() == Kind::String) {
        std::string_view s = n.str();
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        n = parse_exact(s).value_or(Value::integer(0));
    }
    if (n.kind() == Kind::Integer || n.kind() == Kind::Decimal) return n;
    rt::Decimal d = Value::number(need_number(n, "dec")).dec();
    if (d.is_null()) throw EvalError("dec of a number beyond 28 digits");
    return Value::decimal(d);
}

Value f_rgb(const Call& c) {
    return value_of(rt::RGB(int_arg(c.a[0], "rgb"), int_arg(c.a[1], "rgb"), int_arg(c.a[2], "rgb")));
}

Value f_mod(const Call& c) {
    double y = need_number(c.a[1], "mod");
    if (y == 0) throw EvalError("division by zero in mod");
    return Value::number(std::fmod(need_number(c.a[0], "mod"), y));
}

Value f_string(const Call& c) {
    if (c.a.size() == 2 && !c.a[1].is_null())
        if (std::string e = format_fault(text_of(c.a[1])); !e.empty()) throw EvalError("string: " + e);
    if (c.a[0].is_null()) return Value();
    if (c.a.size() == 1) return Value::string(c.a[0].text());
    return Value::string(format_value(c.a[0], text_of(c.a[1])));
}

// date(y, m, d) and time(h, m, s): whole numbers that name no date or
// time of day give null, as the texts of one do.
bool three_ints(const Call& c, int (&out)[3]) {
    if (c.any_null()) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const double x = need_number(c.a[i], c.name.data());
        if (x != std::floor(x)) return false;
        rt::Integer v = rt::Integer(x);
        if (v.is_null()) return false;
        out[i] = v.get();
    }
    return true;
}

Value f_date(const Call& c) {
    if (c.a.size() == 1) return temporal(c.a[0], ColType::Date);
    int p[3];
    if (!three_ints(c, p) || !rt::Date::valid(p[0], p[1], p[2])) return Value();
    return Value::date(rt::Date(p[0], p[1], p[2]));
}

Value f_time(const Call& c) {
    if (c.a.size() == 1) return temporal(c.a[0], ColType::Time);
    int p[3];
    if (!three_ints(c, p) || !rt::Time::valid(p[0], p[1], p[2])) return Value();
    return Value::time(rt::Time(p[0], p[1], p[2]));
}

// datetime(x), datetime(date, time): the date of the first joined with the
// time of the second.
Value f_datetime(const Call& c) {
    if (c.a.size() == 1) return temporal(c.a[0], ColType::DateTime);
    const Value d = temporal(c.a[0], ColType::Date), t = temporal(c.a[1], ColType::Time);
    if (d.is_null() || t.is_null()) return Value();
    return Value::datetime(rt::DateTime(d.as_date(), t.as_time()));
}

Value f_relativedate(const Call& c) {
    rt::Long days = long_arg(c.a[1], "relativedate");
    if (days.is_null()) return Value();
    std::int64_t serial = c.a[0].as_date().serial() + days.get();
    if (!rt::Date::serial_in_range(serial)) return Value();  // outside the calendar
    return Value::date(rt::Date::from_serial(serial));
}

double text_length(std::string_view s) { return static_cast<double>(s.size()); }
double first_byte(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }
Value len_of(std::string_view s) { return Value::number(text_length(s)); }
Value upper_of(std::string_view s) { return Value::string(rt::upper_ascii(s)); }
Value lower_of(std::string_view s) { return Value::string(rt::lower_ascii(s)); }
Value trim_of(std::string_view s) { return Value::string(std::string(rt::trim(s))); }
Value lefttrim_of(std::string_view s) { return Value::string(std::string(rt::trim_left(s))); }
Value righttrim_of(std::string_view s) { return Value::string(std::string(rt::trim_right(s))); }
Value asc_of(std::string_view s) { return Value::number(first_byte(s)); }
// Whether the text counts as a number where a number is taken.
Value isnumber_of(std::string_view s) { return Value::boolean(parse_exact(rt::trim(s)).has_value()); }
// Whether the text counts as a date where a date is taken (date() of it is
// no null).
Value isdate_of(std::string_view s) { return Value::boolean(rt::parse_datetime(rt::trim(s)).has_value()); }

Value f_left(const Call& c) {
    rt::Long n = long_arg(c.a[1], "left");
    if (n.is_null()) return Value();
    return whole_chars(c.a[0].str(), 0, n.get() <= 0 ? 0 : static_cast<std::size_t>(n.get()));
}

Value f_right(const Call& c) {
    rt::Long n = long_arg(c.a[1], "right");
    if (n.is_null()) return Value();
    const std::string& s = c.a[0].str();
    const std::size_t k = n.get() <= 0 ? 0 : std::min(s.size(), static_cast<std::size_t>(n.get()));
    return whole_chars(s, s.size() - k, s.size());
}

Value f_mid(const Call& c) {
    rt::Long start = long_arg(c.a[1], "mid");
    rt::Long count = c.a.size() == 3 ? long_arg(c.a[2], "mid") : rt::Long(2147483647);
    if (start.is_null() || count.is_null()) return Value();
    const std::string& s = c.a[0].str();
    if (start.get() < 1 || count.get() < 0 || static_cast<std::size_t>(start.get()) > s.size()) return Value::string("");
    const std::size_t b = static_cast<std::size_t>(start.get()) - 1;
    return whole_chars(s, b, b + std::min(s.size(), static_cast<std::size_t>(count.get())));
}

Value f_pos(const Call& c) {
    rt::Long start = c.a.size() == 3 ? long_arg(c.a[2], "pos") : rt::Long(1);
    return value_of(rt::Pos(string_arg(c.a[0]), string_arg(c.a[1]), start));
}

Value f_round(const Call& c) {
    rt::Double v(need_number(c.a[0], "round"));
    return value_of(rt::Round(v, int_arg(c.a[1], "round")));
}
Value f_truncate(const Call& c) {
    rt::Double v(need_number(c.a[0], "truncate"));
    return value_of(rt::Truncate(v, int_arg(c.a[1], "truncate")));
}

Value max_or_min(const Call& c, bool max) {
    if (c.any_null()) return Value();
    if (std::string e = comparable(c.name, c.a[0], c.a[1]); !e.empty()) throw EvalError(e);
    // A text beside a number or a date is the number or date it holds.
    for (std::size_t i = 0; i < 2; ++i)
        if (const Value& other = c.a[1 - i]; c.a[i].kind() == Kind::String && other.kind() != Kind::String)
            if (auto held = held_in_text(c.a[i].str(), kind_of(other))) c.a[i] = std::move(*held);
    auto o = compare(c.a[0], c.a[1]);
    bool first = o && (max ? *o >= 0 : *o <= 0);
    return first ? c.a[0] : c.a[1];
}

// `s` repeated to `count` bytes, ending on a whole character.
Value fill_of(const std::string& s, const Value& count, const char* what) {
    rt::Long n = long_arg(count, what);
    if (n.is_null()) return Value();
    if (s.empty() || n.get() <= 0) return Value::string("");
    // An expression makes no text longer than a million bytes.
    const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(n.get(), kMaxFill));
    std::string out;
    out.reserve(k + s.size());
    while (out.size() <= k) out += s;  // a byte past the end tells whether the cut halves a character
    return whole_chars(out, 0, k);
}

// char(n): the byte n as a text; a byte that only begins a double-byte
// character is no character on its own, and gives "".
Value f_char(const Call& c) {
    Value v = value_of(rt::Char(long_arg(c.a[0], "char")));
    if (!v.is_null() && v.str().size() == 1 && rt::is_gbk_lead(static_cast<unsigned char>(v.str()[0])))
        return Value::string("");
    return v;
}

// The table.  Its names are the engine's own: a global function of the same
// name is never called.  docs/architecture.md lists the same forms.
constexpr std::uint8_t T = kText, N = kNumber, B = kBoolean, D = kDate, Tm = kTime, DT = kDateTime, Any = kAnyValue;
const Builtin kTable[] = {
    {"if", {form(B, Any, Any)}, f_if, true},
    {"lookupdisplay", {form(Any)}, f_lookupdisplay, true},  // a column's name
    {"case", {}, f_case, true},
    {"gettext", {form()}, [](const Call& c) { return Value::string(c.ctx.text_being_edited()); }},
    {"describe", {form(T)}, [](const Call& c) { return Value::string(c.ctx.describe_path(text_of(c.a[0]))); }},
    // The conversions take a text or a number; a text that holds no number is 0.
    {"integer", {form(T | N)},
     nulls_to_null<[](const Call& c) { return value_of(rt::Integer(need_number(c.a[0], "integer"))); }>},
    // int stays a real: no range to check.
    {"int", {form(T | N)}, [](const Call& c) { return number_of(c, [](double v) { return std::floor(v); }); }},
    {"long", {form(T | N)}, nulls_to_null<[](const Call& c) { return value_of(rt::Long(need_number(c.a[0], "long"))); }>},
    {"dec", {form(T | N)}, nulls_to_null<f_dec>},
    {"real", {form(T | N)}, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"double", {form(T | N)}, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"number", {form(T | N)}, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"rgb", {form(N, N, N)}, nulls_to_null<f_rgb>},
    {"getrow", {form()}, [](const Call& c) { return Value::number(static_cast<double>(c.row)); }},
    {"currentrow", {form()}, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.current_row())); }},
    {"rowcount", {form()}, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.row_count())); }},
    {"isrownew", {form()}, [](const Call& c) { return Value::boolean(c.ctx.row_is_new(c.row)); }},
    {"page", {form()}, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.page_of(c.row))); }},
    {"pagecount", {form()}, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.page_count())); }},
    {"mod", {form(N, N)}, nulls_to_null<f_mod>},
    {"string", {form(Any), form(Any, T)}, f_string},
    {"today", {form()}, [](const Call& c) { return Value::date(c.ctx.now().date()); }},
    {"now", {form()}, [](const Call& c) { return Value::time(c.ctx.now().time()); }},
    {"date", {form(T | D | DT), form(N, N, N)}, f_date},
    {"time", {form(T | Tm | DT), form(N, N, N)}, f_time},
    {"datetime", {form(T | D | DT), form(T | D | DT, T | Tm)}, f_datetime},
    {"year", {form(D | DT)}, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().year(); }); }},
    {"month", {form(D | DT)}, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().month(); }); }},
    {"day", {form(D | DT)}, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().day(); }); }},
    {"hour", {form(Tm | DT)}, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().hour(); }); }},
    {"minute", {form(Tm | DT)},
     [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().minute(); }); }},
    {"second", {form(Tm | DT)},
     [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().second(); }); }},
    {"daynumber", {form(D | DT)},
     [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().day_number(); }); }},
    {"relativedate", {form(D | DT, N)}, nulls_to_null<f_relativedate>},
    {"len", {form(T)}, of_text<len_of>, false, len_of, text_length},
    {"upper", {form(T)}, of_text<upper_of>, false, upper_of},
    {"lower", {form(T)}, of_text<lower_of>, false, lower_of},
    {"trim", {form(T)}, of_text<trim_of>, false, trim_of},
    {"lefttrim", {form(T)}, of_text<lefttrim_of>, false, lefttrim_of},
    {"righttrim", {form(T)}, of_text<righttrim_of>, false, righttrim_of},
    {"left", {form(T, N)}, nulls_to_null<f_left>},
    {"right", {form(T, N)}, nulls_to_null<f_right>},
    {"mid", {form(T, N), form(T, N, N)}, nulls_to_null<f_mid>},
    {"pos", {form(T, T), form(T, T, N)}, nulls_to_null<f_pos>},
    {"abs", {form(N)}, [](const Call& c) { return number_of(c, [](double v) { return std::fabs(v); }); }},
    {"ceiling", {form(N)}, [](const Call& c) { return number_of(c, [](double v) { return std::ceil(v); }); }},
    {"sqrt", {form(N)},
     [](const Call& c) {
         return number_of(c, [](double v) {
             if (v < 0) throw EvalError("sqrt of a negative number");
             return std::sqrt(v);
         });
     }},
    {"sign", {form(N)}, [](const Call& c) { return number_of(c, [](double v) { return double((v > 0) - (v < 0)); }); }},
    {"round", {form(N, N)}, nulls_to_null<f_round>},
    {"truncate", {form(N, N)}, nulls_to_null<f_truncate>},
    // Two values of one kind (comparable).
    {"max", {form(Any, Any)}, [](const Call& c) { return max_or_min(c, true); }},
    {"min", {form(Any, Any)}, [](const Call& c) { return max_or_min(c, false); }},
    {"isnull", {form(Any)}, [](const Call& c) { return Value::boolean(c.a[0].is_null()); }},
    // Tests of any value: a number is a number, a date a date.
    {"isnumber", {form(Any)},
     [](const Call& c) {
         const Value& v = c.a[0];
         if (v.is_null()) return Value::boolean(false);
         return v.is_number() ? Value::boolean(true) : v.kind() == Kind::String ? isnumber_of(v.str()) : isnumber_of(v.text());
     },
     false, isnumber_of},
    {"isdate", {form(Any)},
     [](const Call& c) {
         const Value& v = c.a[0];
         if (v.kind() == Kind::Date || v.kind() == Kind::DateTime) return Value::boolean(true);
         return v.kind() == Kind::String ? isdate_of(v.str()) : Value::boolean(false);
     },
     false, isdate_of},
    {"fill", {form(T, N)}, nulls_to_null<[](const Call& c) { return fill_of(c.a[0].str(), c.a[1], "fill"); }>},
    {"space", {form(N)}, nulls_to_null<[](const Call& c) { return fill_of(" ", c.a[0], "space"); }>},
    {"asc", {form(T)}, of_text<asc_of>, false, asc_of, first_byte},
    {"char", {form(N)}, nulls_to_null<f_char>},
    // The runtime's Match: null for a null argument or a bad pattern.
    {"match", {form(T, T)}, nulls_to_null<[](const Call& c) {
         const rt::Boolean m = rt::Match(string_arg(c.a[0]), string_arg(c.a[1]));
         return m.is_null() ? Value() : Value::boolean(m.get());
     }>},
};

}  // namespace

const Builtin* find_builtin(std::string_view name) {
    static const auto by_name = [] {
        std::unordered_map<std::string_view, const Builtin*> m;
        for (const Builtin& b : kTable) m.emplace(b.name, &b);
        return m;
    }();
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
}

std::span<const Builtin> builtins() { return kTable; }

bool calls_lookupdisplay(const Expr::Node& n) {
    static const Builtin* const lookupdisplay = find_builtin("lookupdisplay");
    return n.op == Op::Call && n.builtin == lookupdisplay;
}

bool calls_upper(const Expr::Node& n) {
    static const Builtin* const upper = find_builtin("upper");
    return n.op == Op::Call && n.builtin == upper;
}

std::size_t Builtin::min_args() const {
    std::size_t n = kAny;
    for (const Form& f : forms)
        if (f.count != Form::kNone) n = std::min<std::size_t>(n, f.count);
    return n == kAny ? 0 : n;
}

std::size_t Builtin::max_args() const {
    std::size_t n = 0;
    bool any = false;
    for (const Form& f : forms)
        if (f.count != Form::kNone) n = std::max<std::size_t>(n, f.count), any = true;
    return any ? n : kAny;
}

std::string check_arg_count(const Builtin& b, std::size_t count) {
    if (b.form_of(count) || (b.max_args() == Builtin::kAny && count >= b.min_args())) return "";
    auto plural = [](std::size_t n) { return n == 1 ? " argument" : " arguments"; };
    const std::size_t lo = b.min_args(), hi = b.max_args();
    std::string want = lo == hi           ? std::to_string(lo) + plural(lo)
                       : b.form_of(lo + 1) || hi == lo + 1 ? std::to_string(lo) + " to " + std::to_string(hi) + plural(hi)
                                                           : std::to_string(lo) + " or " + std::to_string(hi) + plural(hi);
    return std::string(b.name) + " takes " + want + ", not " + std::to_string(count);
}

std::string kinds_text(std::uint8_t takes) {
    static constexpr std::pair<std::uint8_t, const char*> kWords[] = {
        {kText, "a text"}, {kNumber, "a number"}, {kBoolean, "a boolean"},
        {kDate, "a date"}, {kTime, "a time"},     {kDateTime, "a date-time"}};
    if (takes == kAnyValue) return "any value";
    std::vector<const char*> words;
    for (const auto& [k, w] : kWords)
        if (takes & k) words.push_back(w);
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return out;
}

void take_arguments(const Builtin& b, std::span<Value> a) {
    const Form* f = b.form_of(a.size());
    if (!f) return;
    for (std::size_t i = 0; i < a.size(); ++i) {
        Value& v = a[i];
        const std::uint8_t takes = f->takes[i];
        if (kind_of(v) & takes) continue;
        if (v.kind() == Kind::String)
            if (auto held = held_in_text(v.str(), takes)) {
                v = std::move(*held);
                continue;
            }
        throw EvalError(kind_fault(b.name, i, takes, v));
    }
}

std::string literal_fault(const Builtin& b, const Expr::Node& n) {
    const Form* f = b.form_of(n.kids.size());
    if (!f) return "";
    // A literal, or a number literal with its sign.
    auto literal = [](const Expr::Node& k) -> const Value* {
        if (k.op == Op::Lit) return &k.lit;
        if (k.op == Op::Neg && k.kids[0]->op == Op::Lit && k.kids[0]->lit.is_number()) return &k.kids[0]->lit;
        return nullptr;
    };
    for (std::size_t i = 0; i < n.kids.size(); ++i)
        if (const Value* v = literal(*n.kids[i]); v && !of_kind(*v, f->takes[i]))
            return kind_fault(b.name, i, f->takes[i], *v);
    // max and min of two literals: of one kind.
    if (n.kids.size() == 2 && (b.name == "max" || b.name == "min"))
        if (const Value *x = literal(*n.kids[0]), *y = literal(*n.kids[1]); x && y) return comparable(b.name, *x, *y);
    // string's format: one the engine writes.
    if (n.kids.size() == 2 && b.name == "string")
        if (const Value* f = literal(*n.kids[1]); f && f->kind() == Kind::String)
            if (std::string e = format_fault(f->str()); !e.empty()) return "string: " + e;
    return "";
}

}  // namespace expr_detail
}  // namespace dw
