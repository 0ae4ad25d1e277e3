/*
 * Parses expression text into a tree of Expr::Node and evaluates that tree for a row through an
 * ExprContext. Lexer turns the text into tokens, and Parser builds nodes by recursive descent, one
 * method per precedence level from or down to primary. Parsing is bounded by kMaxExprDepth twice:
 * the parser's own recursion is counted, and each finished node's height is checked. Evaluation
 * dispatches on the node's op. Names resolve to context slots, and calls go to the engine's
 * built-ins or to the current application's registered functions. Nodes cache slots, like patterns
 * and function lookups in mutable fields, so a parsed Expr may be used against several contexts.
 */
#include "platform/datawindow/expr.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <cmath>
#include <map>

#include "platform/datawindow/syntax.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/errors.h"

namespace dw {

namespace {
// Starts at 1 and only ever counts up, so a node's fn_version of 0 never matches and its first
// call always looks the function up.
std::atomic<std::uint64_t> g_functions_version{1};
// The global functions of an application.
struct GlobalFunctions {
    // Creating or destroying an application's map counts the version up, so a Call node never
    // reuses a pointer into a map that has gone, even if a later application takes the same
    // address.
    GlobalFunctions() { ++g_functions_version; }
    ~GlobalFunctions() { ++g_functions_version; }
    GlobalFunctions(const GlobalFunctions&) = delete;
    GlobalFunctions& operator=(const GlobalFunctions&) = delete;
    std::map<std::string, GlobalFunction> by_name;  // lower-case names
};
// The map of the application that is current at the time of the call; keys are the lower-cased
// names that Call nodes also carry.
std::map<std::string, GlobalFunction>& globals() {
    return rt::Application::current().service<GlobalFunctions>().by_name;
}
// Cap on the count given to fill and space.
constexpr std::int32_t kMaxFill = 1000000;
// Besides ASCII letters and '_', any byte that is_lead_byte accepts may start a name.
bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || is_lead_byte(c); }
// Digits, '#', '$' and '.' may follow the first character, so text such as col#1 or a.b lexes as
// one identifier.
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9') || c == '#' || c == '$' || c == '.'; }
}  // namespace

// Replaces any function already under that name, case-insensitively. The version bump makes each
// Call node look its function up again.
void register_function(std::string_view name, GlobalFunction fn) {
    globals()[lower_ascii(name)] = std::move(fn);
    ++g_functions_version;
}
// Erasing invalidates the pointer a Call node may hold; the version bump makes call() drop that
// pointer before it could be used.
void unregister_function(std::string_view name) {
    globals().erase(lower_ascii(name));
    ++g_functions_version;
}
std::uint64_t functions_version() { return g_functions_version.load(); }

// Arith is a left-to-right chain: kids[0] ops[0] kids[1] ops[1] ... with
// ops from Pow, Mul, Div, Add, Sub.  And and Or take two or more kids.
enum class Op { Lit, Name, Call, Neg, Not, Arith, Pow, Mul, Div, Add, Sub, Eq, Ne, Lt, Le, Gt, Ge, Like, NotLike, And, Or };

// One node of the parsed tree. Which fields matter depends on op: lit for Lit, name for Name and
// Call, kids for operators and call arguments, ops only for Arith.
struct Expr::Node {
    Op op = Op::Lit;
    // The constant of a Lit node.
    Value lit;
    std::string name;  // Name: as written; Call: lower case
    std::vector<std::unique_ptr<Node>> kids;
    std::vector<Op> ops;  // Arith: the operator before each kid after the first
    int height = 1;       // levels of nodes from here down (kMaxExprDepth at most)
    // Name: the context's slot, resolved on first use in that context.
    mutable const ExprContext* slot_ctx = nullptr;
    // -1 when the context has no slot for the name; evaluation then asks ctx.name_value by name
    // each time.
    mutable int slot = -1;
    // Like / NotLike with a literal text on the right: that pattern, read
    // on first use.
    mutable std::unique_ptr<const LikePattern> like;
    // Call: the application's global function of that name as last looked
    // up (nullptr: none), found in `fn_app` at `fn_version` of the global
    // functions; any change of them, the application's end included, counts
    // the version up.
    mutable const GlobalFunction* fn = nullptr;
    // Compared by address with the current application; the version check catches a new
    // application at a reused address.
    mutable const void* fn_app = nullptr;
    mutable std::uint64_t fn_version = 0;
    mutable signed char engine_own = -1;  // Call: is_builtin(name), 1 or 0 once known
    // Asks the context only when it differs from the one last seen, so repeated rows against one
    // context cost a pointer compare.
    int slot_in(const ExprContext& ctx) const {
        if (slot_ctx != &ctx) {
            slot = ctx.slot_of(name);
            slot_ctx = &ctx;
        }
        return slot;
    }
};

Expr::Expr() = default;
Expr::~Expr() = default;

namespace {
// One token. at is the byte offset where it starts, used in error messages; num is set only for
// Num.
struct Tok {
    enum K { End, Num, Str, Ident, Sym } k = End;
    std::string text;
    double num = 0;
    std::size_t at = 0;
};

// Reads tokens on demand from a view it does not own, so the text must outlive the lexer. On bad
// input next() returns false and sets err; past the end it yields End tokens.
class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}
    bool next(Tok& t, std::string& err) {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
        t = Tok();
        t.at = i_;
        if (i_ >= s_.size()) return true;
        char c = s_[i_];
        // A number starts with a digit, or with '.' followed by a digit: ".5" is a number, but a
        // lone "." falls through to the unexpected-character error.
        if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9')) {
            std::size_t b = i_;
            while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.')) ++i_;
            // An exponent is taken only when a digit follows the e and its optional sign. For
            // "2ex", the number is 2 and "ex" lexes next as an identifier.
            if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
                std::size_t j = i_ + 1;
                if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
                if (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') {
                    i_ = j;
                    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
                }
            }
            auto n = parse_number(s_.substr(b, i_ - b));
            if (!n) {
                err = "bad number at " + std::to_string(b);
                return false;
            }
            t.k = Tok::Num;
            t.num = *n;
            // The raw text is kept so that primary() can read it exactly as a whole number or a
            // decimal.
            t.text = std::string(s_.substr(b, i_ - b));
            return true;
        }
        if (c == '"' || c == '\'') {
            // SynReader reads the quoted text starting at the quote, and pos() gives the position
            // just after it.
            SynReader r(s_, i_);
            SynError e;
            if (!r.quoted(t.text, e)) {
                err = "unterminated string at " + std::to_string(i_);
                return false;
            }
            i_ = r.pos();
            t.k = Tok::Str;
            return true;
        }
        if (ident_start(c)) {
            std::size_t b = i_;
            while (i_ < s_.size() && ident_char(s_[i_])) i_ += char_size(s_, i_);
            t.k = Tok::Ident;
            t.text = std::string(s_.substr(b, i_ - b));
            return true;
        }
        // The two-character operators are tried before the single ones, so "<=" never reads as "<"
        // followed by "=".
        static const char* const two[] = {"<>", "!=", "<=", ">="};
        for (auto* s : two)
            if (s_.substr(i_, 2) == s) {
                t.k = Tok::Sym;
                t.text = s;
                i_ += 2;
                return true;
            }
        if (std::string_view("+-*/^=<>(),").find(c) != std::string_view::npos) {
            t.k = Tok::Sym;
            t.text = std::string(1, c);
            ++i_;
            return true;
        }
        err = "unexpected '" + std::string(1, c) + "' at " + std::to_string(i_);
        return false;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

using NodeP = std::unique_ptr<Expr::Node>;

// Recursive-descent parser over one token of lookahead (cur_). It writes the first error into the
// caller's string, and every rule returns nullptr once that error is set.
class Parser {
public:
    // Reads the first token, so cur_ is valid before any rule runs.
    Parser(std::string_view s, std::string& err) : lex_(s), err_(err) { advance(); }
    NodeP parse() {
        NodeP n = or_expr();
        // A leftover token after a complete expression is an error. For "a b", the message is
        // "unexpected 'b' at 2".
        if (n && cur_.k != Tok::End) return fail("unexpected '" + cur_.text + "' at " + std::to_string(cur_.at));
        return n;
    }

private:
    void advance() {
        // Once an error is set, the lexer is not called again, so the first message is never
        // overwritten.
        if (!err_.empty()) return;
        // A lexer failure turns the token into End, which ends every loop; err_ already holds the
        // lexer's message.
        if (!lex_.next(cur_, err_)) cur_.k = Tok::End;
    }
    NodeP fail(const std::string& m) {
        if (err_.empty()) err_ = m;
        return nullptr;
    }
    bool is_sym(const char* s) const { return cur_.k == Tok::Sym && cur_.text == s; }
    // Keywords (and, or, not, like) match in any case.
    bool is_word(const char* w) const { return cur_.k == Tok::Ident && iequals(cur_.text, w); }
    NodeP too_deep() { return fail("expression nested more than " + std::to_string(kMaxExprDepth) + " levels deep"); }
    // The node with its height, or nothing when it is too high.
    NodeP finish(NodeP n) {
        int h = 0;
        for (auto& k : n->kids) h = std::max(h, k->height);
        n->height = h + 1;
        if (n->height > kMaxExprDepth) return too_deep();
        return n;
    }
    NodeP make(Op op, NodeP a, NodeP b = nullptr) {
        auto n = std::make_unique<Expr::Node>();
        n->op = op;
        n->kids.push_back(std::move(a));
        if (b) n->kids.push_back(std::move(b));
        return finish(std::move(n));
    }
    // Counts the parser's own nesting (brackets, calls, unary operators).
    class Nest {
    public:
        explicit Nest(Parser& p) : p_(p) { ok_ = ++p_.depth_ <= kMaxExprDepth; }
        ~Nest() { --p_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
        bool ok() const { return ok_; }

    private:
        Parser& p_;
        bool ok_;
    };
    // Operands joined by one precedence level's operators, left to right, as
    // one node: `next` reads an operand, `op_at` names the operator at the
    // current token (or returns false).
    template <class Next, class OpAt>
    NodeP chain(Op kind, Next next, OpAt op_at) {
        NodeP first = (this->*next)();
        if (!first) return nullptr;
        Op op;
        if (!op_at(op)) return first;
        auto n = std::make_unique<Expr::Node>();
        n->op = kind;
        n->kids.push_back(std::move(first));
        do {
            // Steps past the operator token before reading the next operand.
            advance();
            NodeP r = (this->*next)();
            if (!r) return nullptr;
            if (kind == Op::Arith) n->ops.push_back(op);
            n->kids.push_back(std::move(r));
        } while (op_at(op));
        return finish(std::move(n));
    }
    // Lowest precedence: or, then and, not, comparisons, + and -, * and /, ^, unary, primary.
    NodeP or_expr() {
        return chain(Op::Or, &Parser::and_expr, [&](Op& op) {
            op = Op::Or;
            return is_word("or");
        });
    }
    NodeP and_expr() {
        return chain(Op::And, &Parser::not_expr, [&](Op& op) {
            op = Op::And;
            return is_word("and");
        });
    }
    // Each "not" recurses and is counted by Nest, so "not not a" gives Not(Not(a)).
    NodeP not_expr() {
        if (is_word("not")) {
            Nest nest(*this);
            if (!nest.ok()) return too_deep();
            advance();
            NodeP a = not_expr();
            return a ? make(Op::Not, std::move(a)) : nullptr;
        }
        return cmp_expr();
    }
    // Comparisons chain as nested pairs (each one a level).
    NodeP cmp_expr() {
        // In "a = b = c", the first pair becomes the left side of the second: Eq(Eq(a, b), c).
        NodeP l = add_expr();
        if (!l) return nullptr;
        for (;;) {
            Op op;
            if (is_sym("=")) op = Op::Eq;
            else if (is_sym("<>") || is_sym("!=")) op = Op::Ne;
            else if (is_sym("<")) op = Op::Lt;
            else if (is_sym("<=")) op = Op::Le;
            else if (is_sym(">")) op = Op::Gt;
            else if (is_sym(">=")) op = Op::Ge;
            else if (is_word("like")) op = Op::Like;
            else if (is_word("not")) {
                advance();
                if (!is_word("like")) return fail("'like' expected after 'not'");
                op = Op::NotLike;
            } else
                return l;
            advance();
            NodeP r = add_expr();
            if (!r) return nullptr;
            // make() returns nullptr when the new node would be too high; the error is already
            // set.
            l = make(op, std::move(l), std::move(r));
            if (!l) return nullptr;
        }
    }
    NodeP add_expr() {
        return chain(Op::Arith, &Parser::mul_expr, [&](Op& op) {
            if (is_sym("+")) op = Op::Add;
            else if (is_sym("-")) op = Op::Sub;
            else return false;
            return true;
        });
    }
    NodeP mul_expr() {
        return chain(Op::Arith, &Parser::pow_expr, [&](Op& op) {
            if (is_sym("*")) op = Op::Mul;
            else if (is_sym("/")) op = Op::Div;
            else return false;
            return true;
        });
    }
    // ^ shares one Arith chain evaluated left to right, so 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
    NodeP pow_expr() {
        return chain(Op::Arith, &Parser::unary, [&](Op& op) {
            op = Op::Pow;
            return is_sym("^");
        });
    }
    NodeP unary() {
        // Every operand passes through here, so bracket nesting (primary calling or_expr again) is
        // counted as well.
        Nest nest(*this);
        if (!nest.ok()) return too_deep();
        if (is_sym("-")) {
            advance();
            NodeP a = unary();
            return a ? make(Op::Neg, std::move(a)) : nullptr;
        }
        if (is_sym("+")) {
            // A unary plus makes no node: "+a" parses as a.
            advance();
            return unary();
        }
        return primary();
    }
    NodeP primary() {
        if (!err_.empty()) return nullptr;
        auto n = std::make_unique<Expr::Node>();
        switch (cur_.k) {
            case Tok::Num:
                // 12 is a whole number, 12.5 a decimal, 1e3 a real.
                n->lit = parse_exact(cur_.text).value_or(Value::number(cur_.num));
                advance();
                return n;
            case Tok::Str:
                n->lit = Value::string(cur_.text);
                advance();
                return n;
            case Tok::Ident: {
                // Copied before advance() overwrites cur_.
                std::string name = cur_.text;
                advance();
                // A name followed by "(" is a call. The call's name is lower-cased so lookups
                // ignore case; a plain Name keeps its spelling for the context.
                if (is_sym("(")) {
                    advance();
                    n->op = Op::Call;
                    n->name = lower_ascii(name);
                    // An empty list "f()" is allowed; "f(a,)" fails when or_expr meets ")".
                    if (!is_sym(")")) {
                        for (;;) {
                            NodeP a = or_expr();
                            if (!a) return nullptr;
                            n->kids.push_back(std::move(a));
                            if (is_sym(",")) {
                                advance();
                                continue;
                            }
                            break;
                        }
                    }
                    if (!is_sym(")")) return fail("')' expected at " + std::to_string(cur_.at));
                    advance();
                    // Calls go through finish() for their height; Lit and Name nodes keep the
                    // default height of 1.
                    return finish(std::move(n));
                }
                // true and false, in any case, are boolean literals, so a column called True
                // cannot be named.
                if (iequals(name, "true") || iequals(name, "false")) {
                    n->lit = Value::boolean(iequals(name, "true"));
                    return n;
                }
                n->op = Op::Name;
                n->name = name;
                return n;
            }
            case Tok::Sym:
                // Brackets make no node of their own: grouping lives in the shape of the tree.
                if (cur_.text == "(") {
                    advance();
                    NodeP e = or_expr();
                    if (!e) return nullptr;
                    if (!is_sym(")")) return fail("')' expected at " + std::to_string(cur_.at));
                    advance();
                    return e;
                }
                return fail("unexpected '" + cur_.text + "' at " + std::to_string(cur_.at));
            case Tok::End: return fail("expression ends too early");
        }
        return fail("bad expression");
    }

    Lexer lex_;
    std::string& err_;
    Tok cur_;
    // Number of Nest objects currently alive.
    int depth_ = 0;
};

bool is_temporal(const Value& v) { return v.kind() == Kind::Date || v.kind() == Kind::Time || v.kind() == Kind::DateTime; }

// -1, 0, 1; nullopt when either side is null.
std::optional<int> compare(const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    bool an = a.is_number() || a.kind() == Kind::Boolean;
    bool bn = b.is_number() || b.kind() == Kind::Boolean;
    if (an && bn) return compare_numbers(a, b);
    if (an && b.kind() == Kind::String) {
        if (auto n = parse_exact(b.str())) return compare_numbers(a, *n);
        return sign(a.text(), b.str());
    }
    if (bn && a.kind() == Kind::String) {
        if (auto n = parse_exact(a.str())) return compare_numbers(*n, b);
        return sign(a.str(), b.text());
    }
    // When either side is temporal, both are turned into microsecond moments. If either cannot be
    // read that way, the two text forms are compared.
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

// Booleans count as numbers. A text is trimmed of spaces only, so " 12 " gives 12 and "abc" gives
// 0. Dates and other kinds throw, naming `what`.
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

// Bounds are inclusive: lo 1 and hi 3 accept one to three arguments.
void argc(const std::vector<Value>& a, std::size_t lo, std::size_t hi, const std::string& f) {
    if (a.size() < lo || a.size() > hi) throw EvalError("wrong number of arguments to " + f);
}


}  // namespace

// Returns nullptr with a message when parsing fails, and clears `error` first. The result is
// shared and const, so one parsed text can serve many evaluations; the text itself is kept as
// well.
std::shared_ptr<const Expr> Expr::parse(std::string_view text, std::string& error) {
    error.clear();
    Parser p(text, error);
    NodeP root = p.parse();
    if (!root || !error.empty()) {
        if (error.empty()) error = "bad expression";
        return nullptr;
    }
    auto e = std::make_shared<Expr>();
    e->text_ = std::string(text);
    e->root_ = std::move(root);
    return e;
}

namespace {
// Names the engine handles itself; call() does not consult the registered functions for these.
const char* const kBuiltins[] = {
    "if", "describe", "integer", "int", "long", "real", "dec", "double", "number", "rgb", "getrow", "currentrow",
    "rowcount", "mod", "isrownew", "lookupdisplay", "string", "today", "now", "date", "time", "datetime", "year",
    "month", "day", "hour", "minute", "second", "page", "pagecount", "len", "upper", "lower", "trim", "lefttrim",
    "righttrim", "left", "right", "mid", "pos", "abs", "round", "truncate", "isnull", "isnumber", "isdate", "fill",
    "space", "asc", "char", "max", "min", "daynumber", "ceiling", "sqrt", "sign", "relativedate", "match", "case"};

// Whether a function name is one of the engine's own (found by hash: pages
// of expressions check and call thousands of them).
bool is_builtin(std::string_view name) {
    // Built once; the views point at the string literals above, which live for the whole program.
    static const std::unordered_set<std::string_view> names(std::begin(kBuiltins), std::end(kBuiltins));
    return names.count(name) > 0;
}

// Walks the tree depth first and returns the first problem, or an empty string. Names must be
// known to the context and calls must be built-ins or registered; lookupdisplay must get exactly
// one bare column name.
std::string check_node(const Expr::Node& n, const ExprContext& ctx) {
    if (n.op == Op::Name && !ctx.has_name(n.name)) return "unknown name \"" + n.name + "\"";
    if (n.op == Op::Call) {
        bool known = is_builtin(n.name) || globals().count(n.name) > 0;
        if (!known) return "unknown function \"" + n.name + "\"";
        if (n.name == "lookupdisplay" && (n.kids.size() != 1 || n.kids[0]->op != Op::Name))
            return "lookupdisplay needs a column name";
    }
    for (auto& k : n.kids) {
        std::string e = check_node(*k, ctx);
        if (!e.empty()) return e;
    }
    return "";
}

Value eval_node(const Expr::Node& n, ExprContext& ctx, long row);
Value builtin(const std::string& f, std::vector<Value>& a, ExprContext& ctx, long row);

// Evaluates one Call node. if and lookupdisplay read their argument nodes themselves; every other
// function gets all its arguments evaluated first.
Value call(const Expr::Node& n, ExprContext& ctx, long row) {
    const std::string& f = n.name;
    // Lazily evaluated forms first.
    if (f == "if") {
        if (n.kids.size() != 3) throw EvalError("if needs three arguments");
        // Only the chosen branch is evaluated, so "if(x = 0, 0, 1 / x)" never divides by zero.
        return eval_node(*n.kids[0], ctx, row).truth() ? eval_node(*n.kids[1], ctx, row) : eval_node(*n.kids[2], ctx, row);
    }
    if (f == "lookupdisplay") {
        if (n.kids.size() != 1 || n.kids[0]->op != Op::Name) throw EvalError("lookupdisplay needs a column name");
        // Passes the column's name, not its value, so the context can find the display text for
        // that row.
        return Value::string(ctx.lookup_display(n.kids[0]->name, row));
    }
    std::vector<Value> a;
    a.reserve(n.kids.size());
    // Arguments are evaluated left to right before any dispatch; an error in one stops the call.
    for (auto& k : n.kids) a.push_back(eval_node(*k, ctx, row));
    // A function of the library's (registered) straight away; the engine's
    // own names come first, as in builtin().
    if (n.engine_own < 0) n.engine_own = is_builtin(f) ? 1 : 0;
    if (!n.engine_own) {
        const void* app = &rt::Application::current();
        // Looks again only when the application or the version has changed. A missing function is
        // cached as nullptr too, so it costs no map search until the version moves.
        if (n.fn_app != app || n.fn_version != functions_version()) {
            auto& all = globals();
            auto g = all.find(f);
            n.fn = g == all.end() ? nullptr : &g->second;
            n.fn_app = app;
            n.fn_version = functions_version();
        }
        if (n.fn) return (*n.fn)(a);
    }
    // Engine names, and unknown names with no registered function, go to builtin(), which throws
    // for a name it cannot place.
    return builtin(f, a, ctx, row);
}

// The functions that take their arguments evaluated.  Kept out of `call`,
// which nested expressions recurse through, so that its large frame is on
// the stack only once.
[[gnu::noinline]] Value builtin(const std::string& f, std::vector<Value>& a, ExprContext& ctx, long row) {
    // Most functions below return null as soon as any argument is null. isnull, isnumber, isdate,
    // describe and string (which checks only its first argument) handle null themselves.
    auto any_null = [&] {
        for (auto& v : a)
            if (v.is_null()) return true;
        return false;
    };
    if (f == "describe") {
        argc(a, 1, 1, f);
        return Value::string(ctx.describe_path(text_of(a[0])));
    }
    if (f == "integer" || f == "int" || f == "long") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        double v = need_number(a[0], f.c_str());
        // Rounds down, so int(-2.5) is -3.
        if (f == "int") return Value::number(std::floor(v));  // stays a real: no range to check
        // integer and long go through the checked runtime types, so a value they cannot hold
        // becomes null.
        return f == "integer" ? value_of(rt::Integer(v)) : value_of(rt::Long(v));
    }
    if (f == "dec") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        // Exact: a whole number or decimal as it is, a text's digits (0 for
        // a text that is no number, as need_number reads it).
        Value n = a[0];
        // A text gives its exact number: " 12.50 " trimmed reads through parse_exact, and "abc"
        // gives 0.
        if (n.kind() == Kind::String) {
            std::string_view s = n.str();
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            n = parse_exact(s).value_or(Value::integer(0));
        }
        // true becomes 1 and false 0.
        if (n.kind() == Kind::Boolean) n = Value::integer(n.truth());
        if (n.kind() == Kind::Integer || n.kind() == Kind::Decimal) return n;
        rt::Decimal d = Value::number(need_number(n, "dec")).dec();
        // A real whose decimal form is empty (beyond 28 digits) is an error, not a null.
        if (d.is_null()) throw EvalError("dec of a number beyond 28 digits");
        return Value::decimal(d);
    }
    if (f == "real" || f == "double" || f == "number") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        return Value::number(need_number(a[0], f.c_str()));
    }
    if (f == "rgb") {
        argc(a, 3, 3, f);
        if (any_null()) return Value();
        return value_of(rt::RGB(int_arg(a[0], "rgb"), int_arg(a[1], "rgb"), int_arg(a[2], "rgb")));
    }
    // The row functions read the row or the context; any arguments, already evaluated, are not
    // looked at.
    if (f == "getrow") return Value::number(static_cast<double>(row));
    if (f == "currentrow") return Value::number(static_cast<double>(ctx.current_row()));
    if (f == "rowcount") return Value::number(static_cast<double>(ctx.row_count()));
    if (f == "isrownew") return Value::boolean(ctx.row_is_new(row));
    if (f == "page") return Value::number(static_cast<double>(ctx.page_of(row)));
    if (f == "pagecount") return Value::number(static_cast<double>(ctx.page_count()));
    if (f == "mod") {
        argc(a, 2, 2, f);
        if (any_null()) return Value();
        double y = need_number(a[1], "mod");
        // A zero divisor throws. fmod keeps the dividend's sign: mod(-7, 3) is -1.
        if (y == 0) throw EvalError("division by zero in mod");
        return Value::number(std::fmod(need_number(a[0], "mod"), y));
    }
    if (f == "string") {
        argc(a, 1, 2, f);
        if (a[0].is_null()) return Value();
        if (a.size() == 1) return Value::string(a[0].text());
        // The second argument's text form is the format.
        return Value::string(format_value(a[0], text_of(a[1])));
    }
    if (f == "today") return Value::date(ctx.now().date());
    // now gives only the time of day; today gives only the date.
    if (f == "now") return Value::time(ctx.now().time());
    if (f == "date" || f == "datetime" || f == "time") {
        argc(a, 1, 3, f);
        if (any_null()) return Value();
        if (f == "date" && a.size() == 3) {
            rt::Integer y = int_arg(a[0], "date"), m = int_arg(a[1], "date"), d = int_arg(a[2], "date");
            if (y.is_null() || m.is_null() || d.is_null()) return Value();
            // An impossible date, such as month 13, gives null rather than an error.
            if (!rt::Date::valid(y.get(), m.get(), d.get())) return Value();
            return Value::date(rt::Date(y.get(), m.get(), d.get()));
        }
        // Here only the first argument is read, coerced to a date, time or date-time column type;
        // null when it cannot be.
        ColType ct;
        ct.base = f == "date" ? ColType::Date : f == "time" ? ColType::Time : ColType::DateTime;
        auto v = coerce(a[0], ct);
        return v ? *v : Value();
    }
    if (f == "year" || f == "month" || f == "day" || f == "hour" || f == "minute" || f == "second" || f == "daynumber") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        // A text holding a date is refused: only date, time and date-time values count.
        if (!is_temporal(a[0])) throw EvalError(f + " needs a date or time");
        const rt::DateTime t = a[0].as_datetime();
        const rt::Date d = t.date();
        const rt::Time tm = t.time();
        int v = f == "year" ? d.year() : f == "month" ? d.month() : f == "day" ? d.day() : f == "hour" ? tm.hour()
              : f == "minute" ? tm.minute() : f == "second" ? tm.second() : d.day_number();
        return Value::number(v);
    }
    if (f == "relativedate") {
        argc(a, 2, 2, f);
        if (any_null()) return Value();
        if (a[0].kind() != Kind::Date) throw EvalError("relativedate needs a date");
        rt::Long days = long_arg(a[1], "relativedate");
        if (days.is_null()) return Value();
        // Adds days on day serial numbers: relativedate(d, 1) is the next day, and -1 the day
        // before. It takes only a Date, not a DateTime.
        std::int64_t serial = a[0].as_date().serial() + days.get();
        if (!rt::Date::serial_in_range(serial)) return Value();  // outside the calendar
        return Value::date(rt::Date::from_serial(serial));
    }
    if (f == "len") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        // Counts bytes of the text form, so a character of several bytes counts as several.
        return Value::number(static_cast<double>(text_of(a[0]).size()));
    }
    if (f == "upper" || f == "lower") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        return Value::string(f == "upper" ? rt::upper_ascii(text_of(a[0])) : rt::lower_ascii(text_of(a[0])));
    }
    if (f == "trim" || f == "lefttrim" || f == "righttrim") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        const std::string s = text_of(a[0]);
        return Value::string(
            std::string(f == "trim" ? rt::trim(s) : f == "lefttrim" ? rt::trim_left(s) : rt::trim_right(s)));
    }
    if (f == "left" || f == "right") {
        argc(a, 2, 2, f);
        if (any_null()) return Value();
        rt::Long n = long_arg(a[1], f.c_str());
        return value_of(f == "left" ? rt::Left(string_arg(a[0]), n) : rt::Right(string_arg(a[0]), n));
    }
    if (f == "mid") {
        argc(a, 2, 3, f);
        if (any_null()) return Value();
        rt::Long start = long_arg(a[1], "mid");
        if (a.size() == 2) return value_of(rt::Mid(string_arg(a[0]), start));
        return value_of(rt::Mid(string_arg(a[0]), start, long_arg(a[2], "mid")));
    }
    if (f == "pos") {
        argc(a, 2, 3, f);
        if (any_null()) return Value();
        // The search starts at 1 unless a third argument is given.
        rt::Long start = a.size() == 3 ? long_arg(a[2], "pos") : rt::Long(1);
        return value_of(rt::Pos(string_arg(a[0]), string_arg(a[1]), start));
    }
    if (f == "abs" || f == "ceiling" || f == "sqrt" || f == "sign") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        double v = need_number(a[0], f.c_str());
        if (f == "sqrt" && v < 0) throw EvalError("sqrt of a negative number");
        // sign gives -1, 0 or 1 from the two comparisons; a negative sqrt argument throws.
        return Value::number(f == "abs" ? std::fabs(v) : f == "ceiling" ? std::ceil(v) : f == "sqrt" ? std::sqrt(v) : (v > 0) - (v < 0));
    }
    if (f == "round" || f == "truncate") {
        argc(a, 2, 2, f);
        if (any_null()) return Value();
        rt::Double v(need_number(a[0], f.c_str()));
        rt::Integer places = int_arg(a[1], f.c_str());
        return value_of(f == "round" ? rt::Round(v, places) : rt::Truncate(v, places));
    }
    if (f == "max" || f == "min") {
        argc(a, 2, 2, f);
        if (any_null()) return Value();
        // Nulls were excluded above, so c is set. A tie returns the first argument. The chosen
        // argument keeps its own kind: max(10, "9") is the number 10.
        auto c = compare(a[0], a[1]);
        bool first = c && ((f == "max") ? *c >= 0 : *c <= 0);
        return first ? a[0] : a[1];
    }
    if (f == "isnull") {
        argc(a, 1, 1, f);
        return Value::boolean(a[0].is_null());
    }
    if (f == "isnumber") {
        argc(a, 1, 1, f);
        if (a[0].is_null()) return Value::boolean(false);
        return Value::boolean(a[0].is_number() || parse_number(text_of(a[0])).has_value());
    }
    if (f == "isdate") {
        argc(a, 1, 1, f);
        return Value::boolean(!a[0].is_null() && rt::parse_date(text_of(a[0])).has_value());
    }
    if (f == "fill" || f == "space") {
        argc(a, f == "fill" ? 2 : 1, f == "fill" ? 2 : 1, f);
        if (any_null()) return Value();
        // The count is the last argument: the second for fill, the only one for space, which fills
        // with a single blank.
        rt::Long n = long_arg(a.back(), f.c_str());
        // An expression makes no text longer than a million bytes.
        if (!n.is_null() && n.get() > kMaxFill) n = rt::Long(kMaxFill);
        return value_of(rt::Fill(f == "fill" ? string_arg(a[0]) : rt::String(" "), n));
    }
    if (f == "asc") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        std::string s = text_of(a[0]);
        // The first byte as 0 to 255; an empty text gives 0.
        return Value::number(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
    }
    if (f == "char") {
        argc(a, 1, 1, f);
        if (any_null()) return Value();
        return value_of(rt::Char(long_arg(a[0], "char")));
    }
    if (f == "match") {
        throw EvalError("match is not supported in expressions");
    }
    // Names that reached here without a branch above are tried among the registered functions
    // before the error.
    auto g = globals().find(f);
    if (g != globals().end()) return g->second(a);
    throw EvalError("unknown function \"" + f + "\"");
}

// Whole numbers and decimals (and booleans as 0 and 1): what computes exactly.
bool exact(const Value& v) { return v.kind() == Kind::Integer || v.kind() == Kind::Decimal || v.kind() == Kind::Boolean; }

// + - * on two exact operands: on 64-bit whole numbers while they hold the
// result, else on decimals; a result beyond a decimal's 28 digits is a real.
Value exact_arith(Op op, const Value& a, const Value& b) {
    if (a.kind() != Kind::Decimal && b.kind() != Kind::Decimal) {
        std::int64_t x = a.integer(), y = b.integer(), r;
        // The compiler's overflow builtins return true when the exact result does not fit, and
        // then r is not used.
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

// Null in, null out. Only + joins two texts. Any other mix with text, and any date or time,
// throws. 1 + 2 gives the whole number 3, while 1 / 2 gives the real 0.5, since division and power
// always work on reals.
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
            // Any zero divisor throws, so 1.0 / 0 never yields an infinity.
            if (y == 0) throw EvalError("division by zero");
            return Value::number(x / y);
        case Op::Pow: return Value::number(std::pow(x, y));
        default: return Value();
    }
}

// The shared null that eval_ref returns by reference when a slot has no value.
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
        // -1 also when the context cannot give the text in place for that slot and row.
        if (s < 0 || !ctx.slot_text(s, row, text)) return -1;
    } else if (item.op == Op::Call && item.name == "lookupdisplay" && item.kids.size() == 1 &&
               item.kids[0]->op == Op::Name) {
        // LookUpDisplay(column) like '...': the display text where it lies.
        int s = item.kids[0]->slot_in(ctx);
        if (s < 0 || !ctx.slot_display_text(s, row, text)) return -1;
    } else {
        return -1;
    }
    // For not like, the match result is inverted by comparing it with false.
    return p->match(text) == (n.op == Op::Like);
}

// The value of a node without copying it when it is a literal or a plain
// column; otherwise evaluated into `tmp`.
const Value& eval_ref(const Expr::Node& n, ExprContext& ctx, long row, Value& tmp) {
    if (n.op == Op::Lit) return n.lit;
    if (n.op == Op::Name) {
        int s = n.slot_in(ctx);
        // A slot with no value reads as null.
        if (s >= 0) return ctx.slot_value(s, row, tmp) ? tmp : kNull;
    }
    tmp = eval_node(n, ctx, row);
    return tmp;
}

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
            // A name without a slot is asked of the context by name on every evaluation.
            return ctx.name_value(n.name, row);
        }
        case Op::Call: return call(n, ctx, row);
        case Op::Neg: {
            Value v = eval_node(*n.kids[0], ctx, row);
            if (v.is_null()) return v;
            // Negating INT64_MIN does not fit in 64 bits, so that case, and decimals, negate as
            // decimals.
            if (v.kind() == Kind::Integer && v.integer() != INT64_MIN) return Value::integer(-v.integer());
            if (v.kind() == Kind::Integer || v.kind() == Kind::Decimal) return Value::decimal(-v.dec());
            // Other kinds go through need_number: -"5" is the real -5, -true is -1, and a date
            // throws.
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
            // The in-place path for a column against a literal pattern; -1 falls through to the
            // general path.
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
            // A literal pattern is reused from the node; any other right side is read as a pattern
            // on each evaluation.
            bool m = p ? p->match(ls) : like_match(ls, rs);
            return Value::boolean(n.op == Op::Like ? m : !m);
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            Value lt, rt;
            auto c = compare(eval_ref(*n.kids[0], ctx, row, lt), eval_ref(*n.kids[1], ctx, row, rt));
            // Either side null gives null, not false.
            if (!c) return Value();
            bool r = n.op == Op::Eq ? *c == 0 : n.op == Op::Ne ? *c != 0 : n.op == Op::Lt ? *c < 0
                   : n.op == Op::Le ? *c <= 0 : n.op == Op::Gt ? *c > 0 : *c >= 0;
            return Value::boolean(r);
        }
        case Op::Arith: {
            // Left to right; text joined with + grows in place, so a long
            // chain of texts costs the length of the result.
            Value acc = eval_node(*n.kids[0], ctx, row);
            for (std::size_t i = 1; i < n.kids.size(); ++i) {
                Value v = eval_node(*n.kids[i], ctx, row);
                // ops[i - 1] is the operator between kids[i - 1] and kids[i].
                Op op = n.ops[i - 1];
                if (op == Op::Add && acc.kind() == Kind::String && v.kind() == Kind::String) acc.append(v.str());
                else acc = arith(op, acc, v);
            }
            return acc;
        }
        default: throw EvalError("bad expression");
    }
}
}  // namespace

Value Expr::eval(ExprContext& ctx, long row) const { return eval_node(*root_, ctx, row); }

// A like or not like at the root is tried in place first; anything else is evaluated and its truth
// returned.
bool Expr::test(ExprContext& ctx, long row) const {
    if (root_->op == Op::Like || root_->op == Op::NotLike)
        if (int m = like_in_place(*root_, ctx, row); m >= 0) return m;
    return eval_node(*root_, ctx, row).truth();
}

std::string Expr::check(const ExprContext& ctx) const { return check_node(*root_, ctx); }

int Expr::height() const { return root_->height; }

// The slot when the whole expression is a single name, else -1; also -1 when the context lacks
// that name.
int Expr::plain_slot(const ExprContext& ctx) const { return root_->op == Op::Name ? root_->slot_in(ctx) : -1; }

// Describes a root of the form column like 'text', optionally with LookUpDisplay(column), so
// callers can match it themselves. The pattern is nullptr and the slot -1 when the right side is
// no literal text.
Expr::ColumnLike Expr::column_like(const ExprContext& ctx) const {
    ColumnLike c;
    if (root_->op != Op::Like && root_->op != Op::NotLike) return c;
    const Node* item = root_->kids[0].get();
    if (item->op == Op::Call && item->name == "lookupdisplay" && item->kids.size() == 1 &&
        item->kids[0]->op == Op::Name) {
        c.display = true;
        item = item->kids[0].get();
    }
    if (item->op == Op::Name) {
        c.pattern = literal_pattern(*root_);
        c.slot = c.pattern ? item->slot_in(ctx) : -1;
        c.negated = root_->op == Op::NotLike;
    }
    return c;
}

// Collects each slot once, with an explicit stack instead of recursion. The last kid is popped
// first, so for "a + b" b's slot comes before a's.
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
