// The built-in functions of the expression language, one table entry each,
// and the global functions of an application.
#include "platform/datawindow/expr_functions.h"

#include <atomic>
#include <cmath>
#include <map>
#include <unordered_map>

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

Value date_part(const Call& c, int (*part)(const rt::DateTime&)) {
    if (c.any_null()) return Value();
    if (!is_temporal(c.a[0])) throw EvalError(std::string(c.name) + " needs a date or time");
    return Value::number(part(c.a[0].as_datetime()));
}

Value temporal(const Call& c, ColType::Base base) {
    if (c.any_null()) return Value();
    ColType ct;
    ct.base = base;
    auto v = coerce(c.a[0], ct);
    return v ? *v : Value();
}

Value number_of(const Call& c, double (*f)(double)) {
    if (c.any_null()) return Value();
    return Value::number(f(need_number(c.a[0], c.name.data())));
}

// ---- the functions -------------------------------------------------------------------

Value f_if(const Call& c) {
    const auto& k = c.node.kids;
    return eval_node(*k[0], c.ctx, c.row).truth() ? eval_node(*k[1], c.ctx, c.row) : eval_node(*k[2], c.ctx, c.row);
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
    if (n.kind() == Kind::Boolean) n = Value::integer(n.truth());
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
    if (c.a[0].is_null()) return Value();
    if (c.a.size() == 1) return Value::string(c.a[0].text());
    return Value::string(format_value(c.a[0], text_of(c.a[1])));
}

Value f_date(const Call& c) {
    if (c.a.size() == 3) {
        if (c.any_null()) return Value();
        rt::Integer y = int_arg(c.a[0], "date"), m = int_arg(c.a[1], "date"), d = int_arg(c.a[2], "date");
        if (y.is_null() || m.is_null() || d.is_null()) return Value();
        if (!rt::Date::valid(y.get(), m.get(), d.get())) return Value();
        return Value::date(rt::Date(y.get(), m.get(), d.get()));
    }
    return temporal(c, ColType::Date);
}

Value f_relativedate(const Call& c) {
    if (c.a[0].kind() != Kind::Date) throw EvalError("relativedate needs a date");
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
Value isnumber_of(std::string_view s) { return Value::boolean(parse_number(s).has_value()); }
Value isdate_of(std::string_view s) { return Value::boolean(rt::parse_date(s).has_value()); }

Value f_left(const Call& c) { return value_of(rt::Left(string_arg(c.a[0]), long_arg(c.a[1], "left"))); }
Value f_right(const Call& c) { return value_of(rt::Right(string_arg(c.a[0]), long_arg(c.a[1], "right"))); }

Value f_mid(const Call& c) {
    rt::Long start = long_arg(c.a[1], "mid");
    if (c.a.size() == 2) return value_of(rt::Mid(string_arg(c.a[0]), start));
    return value_of(rt::Mid(string_arg(c.a[0]), start, long_arg(c.a[2], "mid")));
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
    auto o = compare(c.a[0], c.a[1]);
    bool first = o && (max ? *o >= 0 : *o <= 0);
    return first ? c.a[0] : c.a[1];
}

Value fill_of(const rt::String& s, const Value& count, const char* what) {
    rt::Long n = long_arg(count, what);
    // An expression makes no text longer than a million bytes.
    if (!n.is_null() && n.get() > kMaxFill) n = rt::Long(kMaxFill);
    return value_of(rt::Fill(s, n));
}

// The table.  Its names are the engine's own: a global function of the same
// name is never called.
const Builtin kTable[] = {
    {"if", 3, 3, f_if, true},
    {"lookupdisplay", 1, 1, f_lookupdisplay, true},
    {"case", 2, Builtin::kAny, f_case, true},
    {"gettext", 0, 0, [](const Call& c) { return Value::string(c.ctx.text_being_edited()); }},
    {"describe", 1, 1, [](const Call& c) { return Value::string(c.ctx.describe_path(text_of(c.a[0]))); }},
    {"integer", 1, 1, nulls_to_null<[](const Call& c) { return value_of(rt::Integer(need_number(c.a[0], "integer"))); }>},
    // int stays a real: no range to check.
    {"int", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return std::floor(v); }); }},
    {"long", 1, 1, nulls_to_null<[](const Call& c) { return value_of(rt::Long(need_number(c.a[0], "long"))); }>},
    {"dec", 1, 1, nulls_to_null<f_dec>},
    {"real", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"double", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"number", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return v; }); }},
    {"rgb", 3, 3, nulls_to_null<f_rgb>},
    {"getrow", 0, 0, [](const Call& c) { return Value::number(static_cast<double>(c.row)); }},
    {"currentrow", 0, 0, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.current_row())); }},
    {"rowcount", 0, 0, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.row_count())); }},
    {"isrownew", 0, 0, [](const Call& c) { return Value::boolean(c.ctx.row_is_new(c.row)); }},
    {"page", 0, 0, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.page_of(c.row))); }},
    {"pagecount", 0, 0, [](const Call& c) { return Value::number(static_cast<double>(c.ctx.page_count())); }},
    {"mod", 2, 2, nulls_to_null<f_mod>},
    {"string", 1, 2, f_string},
    {"today", 0, 0, [](const Call& c) { return Value::date(c.ctx.now().date()); }},
    {"now", 0, 0, [](const Call& c) { return Value::time(c.ctx.now().time()); }},
    {"date", 1, 3, f_date},
    {"time", 1, 3, [](const Call& c) { return temporal(c, ColType::Time); }},
    {"datetime", 1, 3, [](const Call& c) { return temporal(c, ColType::DateTime); }},
    {"year", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().year(); }); }},
    {"month", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().month(); }); }},
    {"day", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().day(); }); }},
    {"hour", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().hour(); }); }},
    {"minute", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().minute(); }); }},
    {"second", 1, 1, [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.time().second(); }); }},
    {"daynumber", 1, 1,
     [](const Call& c) { return date_part(c, [](const rt::DateTime& t) { return t.date().day_number(); }); }},
    {"relativedate", 2, 2, nulls_to_null<f_relativedate>},
    {"len", 1, 1, of_text<len_of>, false, len_of, text_length},
    {"upper", 1, 1, of_text<upper_of>, false, upper_of},
    {"lower", 1, 1, of_text<lower_of>, false, lower_of},
    {"trim", 1, 1, of_text<trim_of>, false, trim_of},
    {"lefttrim", 1, 1, of_text<lefttrim_of>, false, lefttrim_of},
    {"righttrim", 1, 1, of_text<righttrim_of>, false, righttrim_of},
    {"left", 2, 2, nulls_to_null<f_left>},
    {"right", 2, 2, nulls_to_null<f_right>},
    {"mid", 2, 3, nulls_to_null<f_mid>},
    {"pos", 2, 3, nulls_to_null<f_pos>},
    {"abs", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return std::fabs(v); }); }},
    {"ceiling", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return std::ceil(v); }); }},
    {"sqrt", 1, 1,
     [](const Call& c) {
         return number_of(c, [](double v) {
             if (v < 0) throw EvalError("sqrt of a negative number");
             return std::sqrt(v);
         });
     }},
    {"sign", 1, 1, [](const Call& c) { return number_of(c, [](double v) { return double((v > 0) - (v < 0)); }); }},
    {"round", 2, 2, nulls_to_null<f_round>},
    {"truncate", 2, 2, nulls_to_null<f_truncate>},
    {"max", 2, 2, [](const Call& c) { return max_or_min(c, true); }},
    {"min", 2, 2, [](const Call& c) { return max_or_min(c, false); }},
    {"isnull", 1, 1, [](const Call& c) { return Value::boolean(c.a[0].is_null()); }},
    {"isnumber", 1, 1,
     [](const Call& c) {
         const Value& v = c.a[0];
         if (v.is_null()) return Value::boolean(false);
         return v.is_number() ? Value::boolean(true) : v.kind() == Kind::String ? isnumber_of(v.str()) : isnumber_of(v.text());
     },
     false, isnumber_of},
    {"isdate", 1, 1,
     [](const Call& c) {
         const Value& v = c.a[0];
         if (v.is_null()) return Value::boolean(false);
         return v.kind() == Kind::String ? isdate_of(v.str()) : isdate_of(v.text());
     },
     false, isdate_of},
    {"fill", 2, 2, nulls_to_null<[](const Call& c) { return fill_of(string_arg(c.a[0]), c.a[1], "fill"); }>},
    {"space", 1, 1, nulls_to_null<[](const Call& c) { return fill_of(rt::String(" "), c.a[0], "space"); }>},
    {"asc", 1, 1, of_text<asc_of>, false, asc_of, first_byte},
    {"char", 1, 1, nulls_to_null<[](const Call& c) { return value_of(rt::Char(long_arg(c.a[0], "char"))); }>},
    // The runtime's Match: null for a null argument or a bad pattern.
    {"match", 2, 2, nulls_to_null<[](const Call& c) {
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

std::string check_arg_count(const Builtin& b, std::size_t count) {
    if (count >= b.min_args && count <= b.max_args) return "";
    auto plural = [](std::size_t n) { return n == 1 ? " argument" : " arguments"; };
    std::string want = b.min_args == b.max_args ? std::to_string(b.min_args) + plural(b.min_args)
                                                : std::to_string(b.min_args) + " to " + std::to_string(b.max_args) +
                                                      plural(b.max_args);
    return std::string(b.name) + " takes " + want + ", not " + std::to_string(count);
}

}  // namespace expr_detail
}  // namespace dw
