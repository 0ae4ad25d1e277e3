// The parse tree of an expression: what the parser makes (expr_parse.cpp)
// and the evaluator walks (expr_eval.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/datawindow/expr.h"

namespace dw {

namespace expr_detail {
struct Builtin;
}

// Arith is a left-to-right chain: kids[0] ops[0] kids[1] ops[1] ... with
// ops from Pow, Mul, Div, Add, Sub.  And and Or take two or more kids.  In
// is x IN (kids[1], kids[2] ...), Between x BETWEEN kids[1] AND kids[2]
// (NOT IN and NOT BETWEEN a Not node above them).
enum class Op { Lit, Name, Call, Neg, Not, Arith, Pow, Mul, Div, Add, Sub, Eq, Ne, Lt, Le, Gt, Ge, Like, NotLike, And, Or, In, Between };

struct Expr::Node {
    Op op = Op::Lit;
    Value lit;
    std::string name;  // Name: as written; Call: lower case
    std::vector<std::unique_ptr<Node>> kids;
    std::vector<Op> ops;  // Arith: the operator before each kid after the first
    int height = 1;       // levels of nodes from here down (kMaxExprDepth at most)
    // Call: the built-in function of that name, bound when the call is
    // parsed (its argument count checked then); nullptr for any other name,
    // which is a global function.
    const expr_detail::Builtin* builtin = nullptr;
    // Whether the node's value, where it is a number, can be read as a real
    // without making a Value (see real_in_place in expr_eval.cpp): a number
    // literal that a double holds exactly, or a call of a built-in function
    // that counts a text (len, asc) on a plain name.  Set by the parser.
    bool real_ok = false;
    double real = 0;  // the literal's value, when real_ok
    // Name: the context's slot, resolved on first use in that context.
    mutable const ExprContext* slot_ctx = nullptr;
    mutable int slot = -1;
    // Like / NotLike with a literal text on the right: that pattern, read
    // on first use.
    mutable std::unique_ptr<const LikePattern> like;
    // Call of a global function: the application's function of that name as
    // last looked up (nullptr: none), found in `fn_app` at `fn_version` of
    // the global functions.  Global functions may be registered after the
    // expression is parsed and change at any time, so the call is resolved
    // on its first evaluation and again whenever the application or
    // functions_version() differs from those of the last lookup (any
    // registration, the application's end included, counts the version up).
    mutable const GlobalFunction* fn = nullptr;
    mutable const void* fn_app = nullptr;
    mutable std::uint64_t fn_version = 0;

    int slot_in(const ExprContext& ctx) const {
        if (slot_ctx != &ctx) {
            slot = ctx.slot_of(name);
            slot_ctx = &ctx;
        }
        return slot;
    }
};

}  // namespace dw
