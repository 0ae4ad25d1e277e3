// The parser: tokens to a tree of nodes, each call of a built-in function
// bound to its table entry.
#include <algorithm>

#include "platform/datawindow/expr_functions.h"
#include "platform/datawindow/expr_tokens.h"
#include "platform/datawindow/expr_tree.h"

namespace dw {

namespace expr_detail {
namespace {

using NodeP = std::unique_ptr<Expr::Node>;

class Parser {
public:
    Parser(std::string_view s, std::string& err) : lex_(s), err_(err) { advance(); }
    NodeP parse() {
        NodeP n = or_expr();
        if (n && cur_.k != Tok::End) return fail("unexpected '" + cur_.text + "' at " + std::to_string(cur_.at));
        return n;
    }

private:
    void advance() {
        if (!err_.empty()) return;
        if (!lex_.next(cur_, err_)) cur_.k = Tok::End;
    }
    NodeP fail(const std::string& m) {
        if (err_.empty()) err_ = m;
        return nullptr;
    }
    bool is_sym(const char* s) const { return cur_.k == Tok::Sym && cur_.text == s; }
    bool is_word(const char* w) const { return cur_.k == Tok::Ident && iequals(cur_.text, w); }
    // A number literal compares as a real where the real holds it exactly
    // (a decimal compares with a real as reals do in any case).
    static void mark_real(Expr::Node& n) {
        constexpr std::int64_t kExact = std::int64_t{1} << 53;
        const Kind k = n.lit.kind();
        n.real_ok = k == Kind::Number || k == Kind::Decimal ||
                    (k == Kind::Integer && n.lit.integer() >= -kExact && n.lit.integer() <= kExact);
        if (n.real_ok) n.real = n.lit.num();
    }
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
            advance();
            NodeP r = (this->*next)();
            if (!r) return nullptr;
            if (kind == Op::Arith) n->ops.push_back(op);
            n->kids.push_back(std::move(r));
        } while (op_at(op));
        return finish(std::move(n));
    }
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
    // The comparison symbol at the current token, if one stands there.
    bool comparison_symbol(Op& op) {
        if (is_sym("=")) op = Op::Eq;
        else if (is_sym("<>") || is_sym("!=")) op = Op::Ne;
        else if (is_sym("<")) op = Op::Lt;
        else if (is_sym("<=")) op = Op::Le;
        else if (is_sym(">")) op = Op::Gt;
        else if (is_sym(">=")) op = Op::Ge;
        else return false;
        return true;
    }
    // The rest of `x IN (a, b ...)` or `x BETWEEN a AND b`, at IN or
    // BETWEEN; under a Not node for NOT IN and NOT BETWEEN.
    NodeP in_or_between(NodeP x, bool negated) {
        auto n = std::make_unique<Expr::Node>();
        n->kids.push_back(std::move(x));
        if (is_word("in")) {
            n->op = Op::In;
            advance();
            if (!is_sym("(")) return fail("'(' expected after IN at " + std::to_string(cur_.at));
            do {
                advance();
                NodeP v = or_expr();
                if (!v) return nullptr;
                n->kids.push_back(std::move(v));
            } while (is_sym(","));
            if (!is_sym(")")) return fail("')' expected at " + std::to_string(cur_.at));
            advance();
        } else {
            n->op = Op::Between;
            advance();
            NodeP lo = add_expr();
            if (!lo) return nullptr;
            if (!is_word("and")) return fail("AND expected in BETWEEN at " + std::to_string(cur_.at));
            advance();
            NodeP hi = add_expr();
            if (!hi) return nullptr;
            n->kids.push_back(std::move(lo));
            n->kids.push_back(std::move(hi));
        }
        NodeP r = finish(std::move(n));
        return r && negated ? make(Op::Not, std::move(r)) : std::move(r);
    }
    // Comparisons chain as nested pairs (each one a level).
    NodeP cmp_expr() {
        NodeP l = add_expr();
        if (!l) return nullptr;
        for (;;) {
            Op op;
            if (!comparison_symbol(op)) {
                if (is_word("like")) {
                    op = Op::Like;
                } else if (is_word("in") || is_word("between")) {
                    l = in_or_between(std::move(l), false);
                    if (!l) return nullptr;
                    continue;
                } else if (is_word("not")) {
                    advance();
                    if (is_word("in") || is_word("between")) {
                        l = in_or_between(std::move(l), true);
                        if (!l) return nullptr;
                        continue;
                    }
                    if (!is_word("like")) return fail("'like', 'in' or 'between' expected after 'not'");
                    op = Op::NotLike;
                } else {
                    return l;
                }
            }
            advance();
            NodeP r = add_expr();
            if (!r) return nullptr;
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
    NodeP pow_expr() {
        return chain(Op::Arith, &Parser::unary, [&](Op& op) {
            op = Op::Pow;
            return is_sym("^");
        });
    }
    NodeP unary() {
        Nest nest(*this);
        if (!nest.ok()) return too_deep();
        if (is_sym("-")) {
            advance();
            NodeP a = unary();
            return a ? make(Op::Neg, std::move(a)) : nullptr;
        }
        if (is_sym("+")) {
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
                mark_real(*n);
                advance();
                return n;
            case Tok::Str:
                n->lit = Value::string(cur_.text);
                advance();
                return n;
            case Tok::Ident: {
                std::string name = cur_.text;
                const std::size_t at = cur_.at;
                advance();
                if (is_sym("(")) {
                    advance();
                    n->op = Op::Call;
                    n->name = lower_ascii(name);
                    n->builtin = find_builtin(n->name);
                    if (n->name == "case") return case_call(std::move(n), at);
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
                    // sum(qty for all), max(qty for group 1): an aggregate.
                    if (is_word("for")) return fail(aggregate_fault(n->name) + " at " + std::to_string(at));
                    if (!is_sym(")")) return fail("')' expected at " + std::to_string(cur_.at));
                    advance();
                    // A built-in function is bound here, once: its argument
                    // count is checked now, and evaluation calls its entry.
                    // max(qty) and min(qty) are the runtime's aggregates.
                    if (n->builtin) {
                        std::string wrong = check_arg_count(*n->builtin, n->kids.size());
                        if (!wrong.empty() && is_aggregate(n->name) && n->kids.size() == 1) wrong = aggregate_fault(n->name);
                        if (!wrong.empty()) return fail(wrong + " at " + std::to_string(at));
                        n->real_ok = n->builtin->real_of_text && n->kids[0]->op == Op::Name;
                    }
                    return finish(std::move(n));
                }
                if (iequals(name, "true") || iequals(name, "false")) {
                    n->lit = Value::boolean(iequals(name, "true"));
                    return n;
                }
                n->op = Op::Name;
                n->name = name;
                return n;
            }
            case Tok::Sym:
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

    // The rest of case(subject WHEN tests THEN result ... [ELSE result]),
    // after its "(".  Each WHEN names one test or several, separated by
    // commas: a value (the subject equals it), `a TO b` (the subject lies
    // between them, both included) or `IS op value` (op one of = <> != < <=
    // > >=).  The call's kids: the subject, then for each WHEN an Or node of
    // its tests followed by the result, then the ELSE result if any.  A test
    // is an Eq ... Ge node of one kid, the value the subject is compared
    // with; a range an And node of two of them (Ge the lower, Le the upper
    // bound).  Only case evaluates these nodes.
    NodeP case_call(NodeP n, std::size_t at) {
        const std::string where = " in case() at " + std::to_string(at);
        NodeP subject = or_expr();
        if (!subject) return nullptr;
        n->kids.push_back(std::move(subject));
        auto half = [&](Op op, NodeP value) {
            auto t = std::make_unique<Expr::Node>();
            t->op = op;
            t->kids.push_back(std::move(value));
            return finish(std::move(t));
        };
        while (is_word("when")) {
            advance();
            auto tests = std::make_unique<Expr::Node>();
            tests->op = Op::Or;
            for (;;) {
                NodeP test;
                if (is_word("is")) {
                    advance();
                    Op op;
                    if (!comparison_symbol(op)) return fail("comparison expected after IS" + where);
                    advance();
                    NodeP v = add_expr();
                    if (!v) return nullptr;
                    test = half(op, std::move(v));
                } else {
                    NodeP v = add_expr();
                    if (!v) return nullptr;
                    if (is_word("to")) {
                        advance();
                        NodeP hi = add_expr();
                        if (!hi) return nullptr;
                        NodeP lo_test = half(Op::Ge, std::move(v));
                        NodeP hi_test = lo_test ? half(Op::Le, std::move(hi)) : nullptr;
                        if (!hi_test) return nullptr;
                        test = make(Op::And, std::move(lo_test), std::move(hi_test));
                    } else {
                        test = half(Op::Eq, std::move(v));
                    }
                }
                if (!test) return nullptr;
                tests->kids.push_back(std::move(test));
                if (!is_sym(",")) break;
                advance();
            }
            if (!is_word("then")) return fail("THEN expected" + where);
            advance();
            NodeP result = or_expr();
            if (!result) return nullptr;
            NodeP group = finish(std::move(tests));
            if (!group) return nullptr;
            n->kids.push_back(std::move(group));
            n->kids.push_back(std::move(result));
        }
        if (n->kids.size() == 1) return fail("WHEN expected" + where);
        if (is_word("else")) {
            advance();
            NodeP result = or_expr();
            if (!result) return nullptr;
            n->kids.push_back(std::move(result));
        }
        if (!is_sym(")")) return fail("')' expected at " + std::to_string(cur_.at));
        advance();
        return finish(std::move(n));
    }

    Lexer lex_;
    std::string& err_;
    Tok cur_;
    int depth_ = 0;
};

}  // namespace
}  // namespace expr_detail

Expr::Expr() = default;
Expr::~Expr() = default;

std::shared_ptr<const Expr> Expr::parse(std::string_view text, std::string& error) {
    error.clear();
    expr_detail::Parser p(text, error);
    expr_detail::NodeP root = p.parse();
    if (!root || !error.empty()) {
        if (error.empty()) error = "bad expression";
        return nullptr;
    }
    auto e = std::make_shared<Expr>();
    e->text_ = std::string(text);
    e->root_ = std::move(root);
    return e;
}

}  // namespace dw
