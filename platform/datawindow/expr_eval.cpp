// The evaluator: a parse tree walked for a row of a context.
#include "platform/datawindow/expr_eval.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "platform/datawindow/expr_functions.h"
#include "platform/runtime/application.h"
#include "platform/runtime/errors.h"

namespace dw {
namespace expr_detail {

bool is_temporal(const Value& v) { return v.kind() == Kind::Date || v.kind() == Kind::Time || v.kind() == Kind::DateTime; }

namespace {
// The number a text compared with a number holds (blanks around it
// allowed); a text that is no number makes the comparison an error, never
// one of texts byte by byte.  A boolean compared with such a text compares
// as text ("true").
std::optional<Value> number_in(const Value& text, const Value& other) {
    if (auto n = parse_exact(rt::trim(text.str()))) return n;
    if (!other.is_number()) return std::nullopt;
    throw EvalError("\"" + text.str() + "\" is no number to compare with " + other.text());
}
}  // namespace

// -1, 0, 1; nullopt when either side is null.
std::optional<int> compare(const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    bool an = a.is_number() || a.kind() == Kind::Boolean;
    bool bn = b.is_number() || b.kind() == Kind::Boolean;
    if (an && bn) return compare_numbers(a, b);
    if (an && b.kind() == Kind::String) {
        if (auto n = number_in(b, a)) return compare_numbers(a, *n);
        return sign(a.text(), b.str());
    }
    if (bn && a.kind() == Kind::String) {
        if (auto n = number_in(a, b)) return compare_numbers(*n, b);
        return sign(a.str(), b.text());
    }
    if (is_temporal(a) || is_temporal(b)) {
        // A time stands on 1900-01-01; a text reads as a date-time or a time.
        auto moment = [](const Value& v) -> std::optional<std::int64_t> {
            if (is_temporal(v)) return v.as_datetime().micros();
            if (v.kind() != Kind::String) return std::nullopt;
            if (auto d = rt::parse_datetime(v.str())) return d->micros();
            if (auto t = rt::parse_time(v.str())) return rt::DateTime(rt::Date(), *t).micros();
            return std::nullopt;
        };
        auto am = moment(a), bm = moment(b);
        if (am && bm) return sign(*am, *bm);
        return sign(a.text(), b.text());
    }
    // Byte order (unsigned), case-sensitive.
    int c = a.kind() == Kind::String && b.kind() == Kind::String ? a.str().compare(b.str()) : a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

double need_number(const Value& v, const char* what) {
    if (v.is_number() || v.kind() == Kind::Boolean) return v.num();
    if (v.kind() == Kind::String) {
        std::string_view s = v.str();
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        if (auto n = parse_number(s)) return *n;
        return 0;  // Integer("abc") is 0, as the runtime converts
    }
    throw EvalError(std::string("number expected in ") + what);
}

namespace {

// Whole numbers and decimals (and booleans as 0 and 1): what computes exactly.
bool exact(const Value& v) { return v.kind() == Kind::Integer || v.kind() == Kind::Decimal || v.kind() == Kind::Boolean; }

// + - * on two exact operands: on 64-bit whole numbers while they hold the
// result, else on decimals; a result beyond a decimal's 28 digits is a real.
Value exact_arith(Op op, const Value& a, const Value& b) {
    if (a.kind() != Kind::Decimal && b.kind() != Kind::Decimal) {
        std::int64_t x = a.integer(), y = b.integer(), r;
        bool over = op == Op::Add ? __builtin_add_overflow(x, y, &r)
                  : op == Op::Sub ? __builtin_sub_overflow(x, y, &r)
                                  : __builtin_mul_overflow(x, y, &r);
        if (!over) return Value::integer(r);
    }
    try {
        const rt::Decimal x = a.dec(), y = b.dec();
        return Value::decimal(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    } catch (const rt::RuntimeError&) {
        const double x = a.num(), y = b.num();
        return Value::number(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
}

Value arith(Op op, const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return Value();
    if (op == Op::Add && a.kind() == Kind::String && b.kind() == Kind::String) return Value::string(a.str() + b.str());
    if (a.kind() == Kind::String || b.kind() == Kind::String)
        throw EvalError("text and number mixed in arithmetic");
    if (is_temporal(a) || is_temporal(b)) throw EvalError("arithmetic on a date or time");
    if ((op == Op::Add || op == Op::Sub || op == Op::Mul) && exact(a) && exact(b)) return exact_arith(op, a, b);
    // A real operand, a division or a power: reals.
    double x = a.num(), y = b.num();
    switch (op) {
        case Op::Add: return Value::number(x + y);
        case Op::Sub: return Value::number(x - y);
        case Op::Mul: return Value::number(x * y);
        case Op::Div:
            if (y == 0) throw EvalError("division by zero");
            return Value::number(x / y);
        case Op::Pow: return Value::number(std::pow(x, y));
        default: return Value();
    }
}

const Value kNull{};

// The pattern of a like node whose right side is a literal text, else
// nullptr.
const LikePattern* literal_pattern(const Expr::Node& n) {
    const Expr::Node& r = *n.kids[1];
    if (r.op != Op::Lit || r.lit.kind() != Kind::String) return nullptr;
    if (!n.like) n.like = std::make_unique<const LikePattern>(r.lit.str());
    return n.like.get();
}

// A like or not like of a text column against a literal pattern (the usual
// filter), matched where the text lies: 1 or 0; -1 when the node is not of
// that form or the item is no text.
int like_in_place(const Expr::Node& n, ExprContext& ctx, long row) {
    const Expr::Node& item = *n.kids[0];
    const LikePattern* p = literal_pattern(n);
    std::string_view text;
    if (!p) return -1;
    if (item.op == Op::Name) {
        int s = item.slot_in(ctx);
        if (s < 0 || !ctx.slot_text(s, row, text)) return -1;
    } else if (calls_lookupdisplay(item) && item.kids[0]->op == Op::Name) {
        // LookUpDisplay(column) like '...': the display text where it lies.
        int s = item.kids[0]->slot_in(ctx);
        if (s < 0 || !ctx.slot_display_text(s, row, text)) return -1;
    } else {
        return -1;
    }
    return p->match(text) == (n.op == Op::Like);
}

// The value of a real_ok node as a real, made without a Value: false when
// it has none there (a null or non-text item, a missing row), which the
// general path then answers.
inline bool real_in_place(const Expr::Node& n, ExprContext& ctx, long row, double& out) {
    if (n.op == Op::Lit) {
        out = n.real;
        return true;
    }
    // A call of a built-in that counts a text, on a plain name.
    const Expr::Node& k = *n.kids[0];
    const int s = k.slot_in(ctx);
    std::string_view text;
    if (s < 0 || !ctx.slot_text(s, row, text)) return false;
    out = n.builtin->real_of_text(text);
    return true;
}

// A comparison of two real_ok operands, one of them a count (len(name) >
// 5): 1 or 0 computed on reals, as compare() orders a real with a number;
// -1 when it must take the general path.  Two literals take the general
// path, which compares decimals and whole numbers exactly.
inline int compare_in_place(const Expr::Node& n, ExprContext& ctx, long row) {
    const Expr::Node& l = *n.kids[0];
    const Expr::Node& r = *n.kids[1];
    double x, y;
    if (!l.real_ok || !r.real_ok || (l.op == Op::Lit && r.op == Op::Lit)) return -1;
    if (!real_in_place(l, ctx, row, x) || !real_in_place(r, ctx, row, y)) return -1;
    switch (n.op) {
        case Op::Eq: return x == y;
        case Op::Ne: return x != y;
        case Op::Lt: return x < y;
        case Op::Le: return x <= y;
        case Op::Gt: return x > y;
        default: return x >= y;
    }
}

// The value of a node without copying it when it is a literal or a plain
// column; otherwise evaluated into `tmp`.
const Value& eval_ref(const Expr::Node& n, ExprContext& ctx, long row, Value& tmp) {
    if (n.op == Op::Lit) return n.lit;
    if (n.op == Op::Name) {
        int s = n.slot_in(ctx);
        if (s >= 0) return ctx.slot_value(s, row, tmp) ? tmp : kNull;
    }
    tmp = eval_node(n, ctx, row);
    return tmp;
}

// The arguments of a built-in function, evaluated into a buffer on the
// stack for up to kInline of them (every built-in but match and case takes
// no more).
class ArgBuffer {
public:
    static constexpr std::size_t kInline = 3;
    ArgBuffer() = default;
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    ~ArgBuffer() {
        for (std::size_t i = 0; i < n_; ++i) at(i).~Value();
    }
    // A new null value at the end (kInline at most).
    Value& add() {
        Value* v = new (raw_ + n_ * sizeof(Value)) Value();
        ++n_;
        return *v;
    }
    std::span<Value> values() { return {n_ ? &at(0) : nullptr, n_}; }

private:
    Value& at(std::size_t i) { return *std::launder(reinterpret_cast<Value*>(raw_ + i * sizeof(Value))); }
    alignas(Value) unsigned char raw_[kInline * sizeof(Value)];
    std::size_t n_ = 0;
};

// The value of a node into `out`: a plain column's item loaded in place
// (reusing out's text), anything else evaluated.
void eval_into(const Expr::Node& n, ExprContext& ctx, long row, Value& out) {
    if (n.op == Op::Name) {
        int s = n.slot_in(ctx);
        if (s >= 0) {
            if (!ctx.slot_value(s, row, out)) out = Value();
            return;
        }
    }
    out = eval_node(n, ctx, row);
}

// A built-in function of more arguments than the buffer holds.
[[gnu::noinline]] Value call_with_many(const Builtin& b, const Expr::Node& n, ExprContext& ctx, long row) {
    std::vector<Value> a(n.kids.size());
    for (std::size_t i = 0; i < a.size(); ++i) eval_into(*n.kids[i], ctx, row, a[i]);
    take_arguments(b, a);
    return b.impl(Call{b.name, a, n, ctx, row});
}

// A global function: its arguments handed over as the vector it takes.
[[gnu::noinline]] Value call_global(const Expr::Node& n, ExprContext& ctx, long row) {
    std::vector<Value> a;
    a.reserve(n.kids.size());
    for (auto& k : n.kids) a.push_back(eval_node(*k, ctx, row));
    const void* app = &rt::Application::current();
    if (n.fn_app != app || n.fn_version != functions_version()) {
        n.fn = find_global(n.name);
        n.fn_app = app;
        n.fn_version = functions_version();
    }
    if (n.fn) return (*n.fn)(a);
    throw EvalError("unknown function \"" + n.name + "\"");
}

Value call(const Expr::Node& n, ExprContext& ctx, long row) {
    const Builtin* b = n.builtin;
    if (!b) return call_global(n, ctx, row);
    if (b->lazy) return b->impl(Call{b->name, {}, n, ctx, row});
    if (b->on_text) {
        // The one argument a plain column's text: read where it lies.
        const Expr::Node& k = *n.kids[0];
        std::string_view text;
        if (k.op == Op::Name) {
            int s = k.slot_in(ctx);
            if (s >= 0 && ctx.slot_text(s, row, text)) return b->on_text(text);
        }
    }
    if (n.kids.size() > ArgBuffer::kInline) return call_with_many(*b, n, ctx, row);
    ArgBuffer a;
    for (auto& k : n.kids) eval_into(*k, ctx, row, a.add());
    take_arguments(*b, a.values());
    return b->impl(Call{b->name, a.values(), n, ctx, row});
}

// The names (with a context) and the functions of a tree, checked: "" or
// the first fault.
std::string check_node(const Expr::Node& n, const ExprContext* ctx) {
    if (ctx && n.op == Op::Name && !ctx->has_name(n.name)) return "unknown name \"" + n.name + "\"";
    if (n.op == Op::Call) {
        if (!n.builtin)
            if (std::string e = check_global_call(n.name, n.kids.size()); !e.empty()) return e;
        if (calls_lookupdisplay(n) && n.kids[0]->op != Op::Name) return "lookupdisplay needs a column name";
        if (n.builtin)
            if (std::string e = literal_fault(*n.builtin, n); !e.empty()) return e;
    }
    for (auto& k : n.kids) {
        std::string e = check_node(*k, ctx);
        if (!e.empty()) return e;
    }
    return "";
}

}  // namespace

Value eval_node(const Expr::Node& n, ExprContext& ctx, long row) {
    switch (n.op) {
        case Op::Lit: return n.lit;
        case Op::Name: {
            int s = n.slot_in(ctx);
            if (s >= 0) {
                Value v;
                ctx.slot_value(s, row, v);
                return v;
            }
            return ctx.name_value(n.name, row);
        }
        case Op::Call: return call(n, ctx, row);
        case Op::Neg: {
            Value v = eval_node(*n.kids[0], ctx, row);
            if (v.is_null()) return v;
            if (v.kind() == Kind::Integer && v.integer() != INT64_MIN) return Value::integer(-v.integer());
            if (v.kind() == Kind::Integer || v.kind() == Kind::Decimal) return Value::decimal(-v.dec());
            return Value::number(-need_number(v, "-"));
        }
        case Op::Not: {
            Value v = eval_node(*n.kids[0], ctx, row);
            if (v.is_null()) return v;
            return Value::boolean(!v.truth());
        }
        case Op::And: {
            // Stops at the first false operand; null when one was null.
            bool unknown = false;
            for (auto& k : n.kids) {
                Value v = eval_node(*k, ctx, row);
                if (v.is_null()) unknown = true;
                else if (!v.truth()) return Value::boolean(false);
            }
            return unknown ? Value() : Value::boolean(true);
        }
        case Op::Or: {
            // Stops at the first true operand; null when one was null.
            bool unknown = false;
            for (auto& k : n.kids) {
                Value v = eval_node(*k, ctx, row);
                if (v.truth()) return Value::boolean(true);
                if (v.is_null()) unknown = true;
            }
            return unknown ? Value() : Value::boolean(false);
        }
        case Op::Like:
        case Op::NotLike: {
            if (int m = like_in_place(n, ctx, row); m >= 0) return Value::boolean(m);
            Value lt, rt;
            const Value& l = eval_ref(*n.kids[0], ctx, row, lt);
            const Value& r = eval_ref(*n.kids[1], ctx, row, rt);
            if (l.is_null() || r.is_null()) return Value();
            // Texts as they are, other values in their text form.
            std::string lt_text = l.kind() == Kind::String ? std::string() : l.text();
            std::string rt_text = r.kind() == Kind::String ? std::string() : r.text();
            std::string_view ls = l.kind() == Kind::String ? std::string_view(l.str()) : lt_text;
            std::string_view rs = r.kind() == Kind::String ? std::string_view(r.str()) : rt_text;
            const LikePattern* p = literal_pattern(n);
            bool m = p ? p->match(ls) : like_match(ls, rs);
            return Value::boolean(n.op == Op::Like ? m : !m);
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            if (int r = compare_in_place(n, ctx, row); r >= 0) return Value::boolean(r);
            Value lt, rt;
            auto c = compare(eval_ref(*n.kids[0], ctx, row, lt), eval_ref(*n.kids[1], ctx, row, rt));
            if (!c) return Value();
            bool r = n.op == Op::Eq ? *c == 0 : n.op == Op::Ne ? *c != 0 : n.op == Op::Lt ? *c < 0
                   : n.op == Op::Le ? *c <= 0 : n.op == Op::Gt ? *c > 0 : *c >= 0;
            return Value::boolean(r);
        }
        case Op::In: {
            // Null when the item is null, or when no value equals it and one
            // was null.
            Value xt;
            const Value& x = eval_ref(*n.kids[0], ctx, row, xt);
            if (x.is_null()) return Value();
            bool unknown = false;
            for (std::size_t i = 1; i < n.kids.size(); ++i) {
                Value vt;
                auto c = compare(x, eval_ref(*n.kids[i], ctx, row, vt));
                if (!c) unknown = true;
                else if (*c == 0) return Value::boolean(true);
            }
            return unknown ? Value() : Value::boolean(false);
        }
        case Op::Between: {
            Value xt, lt, ht;
            const Value& x = eval_ref(*n.kids[0], ctx, row, xt);
            auto lo = compare(x, eval_ref(*n.kids[1], ctx, row, lt));
            auto hi = compare(x, eval_ref(*n.kids[2], ctx, row, ht));
            if (!lo || !hi) return Value();
            return Value::boolean(*lo >= 0 && *hi <= 0);
        }
        case Op::Arith: {
            // Left to right; text joined with + grows in place, so a long
            // chain of texts costs the length of the result.
            Value acc = eval_node(*n.kids[0], ctx, row);
            for (std::size_t i = 1; i < n.kids.size(); ++i) {
                Value v = eval_node(*n.kids[i], ctx, row);
                Op op = n.ops[i - 1];
                if (op == Op::Add && acc.kind() == Kind::String && v.kind() == Kind::String) acc.append(v.str());
                else acc = arith(op, acc, v);
            }
            return acc;
        }
        default: throw EvalError("bad expression");
    }
}
}  // namespace expr_detail

Value Expr::eval(ExprContext& ctx, long row) const { return expr_detail::eval_node(*root_, ctx, row); }

bool Expr::test(ExprContext& ctx, long row) const {
    if (root_->op == Op::Like || root_->op == Op::NotLike)
        if (int m = expr_detail::like_in_place(*root_, ctx, row); m >= 0) return m;
    if (root_->op >= Op::Eq && root_->op <= Op::Ge)
        if (int m = expr_detail::compare_in_place(*root_, ctx, row); m >= 0) return m;
    return expr_detail::eval_node(*root_, ctx, row).truth();
}

std::string Expr::check(const ExprContext& ctx) const { return expr_detail::check_node(*root_, &ctx); }

std::string Expr::check_functions() const { return expr_detail::check_node(*root_, nullptr); }

int Expr::height() const { return root_->height; }

int Expr::plain_slot(const ExprContext& ctx) const { return root_->op == Op::Name ? root_->slot_in(ctx) : -1; }

Expr::ColumnLike Expr::column_like(const ExprContext& ctx) const {
    ColumnLike c;
    if (root_->op != Op::Like && root_->op != Op::NotLike) return c;
    const Node* item = root_->kids[0].get();
    if (expr_detail::calls_upper(*item)) {
        c.upper = true;
        item = item->kids[0].get();
    }
    if (expr_detail::calls_lookupdisplay(*item) && item->kids[0]->op == Op::Name) {
        c.display = true;
        item = item->kids[0].get();
    }
    if (item->op == Op::Name) {
        c.pattern = expr_detail::literal_pattern(*root_);
        c.slot = c.pattern ? item->slot_in(ctx) : -1;
        c.negated = root_->op == Op::NotLike;
    }
    return c;
}

Expr::ColumnCount Expr::column_count(const ExprContext& ctx) const {
    using Cmp = ColumnCount::Cmp;
    ColumnCount c;
    Cmp cmp;
    switch (root_->op) {
        case Op::Eq: cmp = Cmp::Eq; break;
        case Op::Ne: cmp = Cmp::Ne; break;
        case Op::Lt: cmp = Cmp::Lt; break;
        case Op::Le: cmp = Cmp::Le; break;
        case Op::Gt: cmp = Cmp::Gt; break;
        case Op::Ge: cmp = Cmp::Ge; break;
        default: return c;
    }
    const Node* call = root_->kids[0].get();
    const Node* lit = root_->kids[1].get();
    if (call->op == Op::Lit) {
        std::swap(call, lit);
        // 5 < len(x) is len(x) > 5.
        switch (cmp) {
            case Cmp::Lt: cmp = Cmp::Gt; break;
            case Cmp::Le: cmp = Cmp::Ge; break;
            case Cmp::Gt: cmp = Cmp::Lt; break;
            case Cmp::Ge: cmp = Cmp::Le; break;
            default: break;
        }
    }
    // The same operands compare_in_place reads as reals.
    if (lit->op != Op::Lit || !lit->real_ok || call->op != Op::Call || !call->real_ok) return c;
    c.slot = call->kids[0]->slot_in(ctx);
    c.count = call->builtin->real_of_text;
    c.cmp = cmp;
    c.value = lit->real;
    return c;
}

std::vector<int> Expr::slots(const ExprContext& ctx) const {
    std::vector<int> out;
    std::vector<const Node*> todo{root_.get()};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        int s = n->op == Op::Name ? n->slot_in(ctx) : -1;
        if (s >= 0 && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        for (auto& k : n->kids) todo.push_back(k.get());
    }
    return out;
}

}  // namespace dw
