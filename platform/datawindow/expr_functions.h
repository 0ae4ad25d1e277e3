// The expression language's functions: the table of built-in ones (each
// with its name, the argument counts it takes and its implementation), the
// single list of the engine's own names, and the global functions an
// application registers (register_function in expr.h).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/datawindow/expr_tree.h"

namespace dw::expr_detail {

// A call of a built-in function as its implementation sees it.
struct Call {
    std::string_view name;   // the function's name (for messages)
    std::span<Value> a;      // the arguments, evaluated (empty for a lazy function)
    const Expr::Node& node;  // the call, whose kids a lazy function evaluates itself
    ExprContext& ctx;
    long row;
    bool any_null() const {
        for (auto& v : a)
            if (v.is_null()) return true;
        return false;
    }
};

struct Builtin {
    static constexpr std::size_t kAny = static_cast<std::size_t>(-1);
    std::string_view name;  // lower case; calls are matched without case
    std::size_t min_args = 0, max_args = 0;
    Value (*impl)(const Call&) = nullptr;
    // Takes its arguments unevaluated (if, lookupdisplay): `impl` gets an
    // empty `a` and evaluates the node's kids as it needs them.
    bool lazy = false;
    // For a function of one text argument: its answer for a non-null text,
    // which the evaluator hands over where it lies (a plain column's item)
    // instead of copying it into a value.
    Value (*on_text)(std::string_view) = nullptr;
    // For a function whose on_text answer is always a real: that real, for
    // the evaluator's comparisons that make no Value.
    double (*real_of_text)(std::string_view) = nullptr;
};

// The entry of a built-in function (`name` in lower case), else nullptr.
const Builtin* find_builtin(std::string_view name);
// Every built-in function, in the table's order.
std::span<const Builtin> builtins();
// Whether `n` calls LookUpDisplay.
bool calls_lookupdisplay(const Expr::Node& n);
// Whether `n` calls upper.
bool calls_upper(const Expr::Node& n);
// "" when a call of `b` may take `count` arguments, else the parse error.
std::string check_arg_count(const Builtin& b, std::size_t count);

// The current application's global function of that (lower-case) name, else
// nullptr.
const GlobalFunction* find_global(std::string_view name);
// "" when a call of the global function `name` (lower case) may be made
// with `count` arguments, else the fault naming it (unknown, an aggregate,
// or a wrong number of arguments).
std::string check_global_call(std::string_view name, std::size_t count);
// The fault of an aggregate function (sum(qty for all)), which this engine
// does not have.
std::string aggregate_fault(std::string_view name);
// Whether `name` (lower case) is one of the runtime's aggregate functions.
bool is_aggregate(std::string_view name);

}  // namespace dw::expr_detail
