// The expression language's functions: the table of built-in ones (each
// with its name, the argument counts it takes and its implementation), the
// single list of the engine's own names, and the global functions an
// application registers (register_function in expr.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// The kinds of value an argument takes, as a set.  A text counts as the
// number, date or time it holds (blanks around it allowed) where the
// argument takes a number, date or time and no text; a null counts as every
// kind.
enum Takes : std::uint8_t {
    kText = 1,
    kNumber = 2,
    kBoolean = 4,
    kDate = 8,
    kTime = 16,
    kDateTime = 32,
    kAnyValue = 63,
};

// One way of calling a built-in function: the number of arguments and the
// kinds each takes.
struct Form {
    static constexpr std::uint8_t kNone = 255;  // no such form
    std::uint8_t count = kNone;
    std::array<std::uint8_t, 3> takes{};
};
template <class... K>
constexpr Form form(K... kinds) {
    static_assert(sizeof...(K) <= 3);
    return Form{static_cast<std::uint8_t>(sizeof...(K)), {static_cast<std::uint8_t>(kinds)...}};
}

struct Builtin {
    static constexpr std::size_t kAny = static_cast<std::size_t>(-1);
    std::string_view name;  // lower case; calls are matched without case
    // The calls it takes (a second form for another number of arguments,
    // or none); case() has none, its parser reads its own shape.
    std::array<Form, 2> forms{};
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

    // The form of a call with `count` arguments, else nullptr.
    const Form* form_of(std::size_t count) const {
        for (const Form& f : forms)
            if (f.count == count) return &f;
        return nullptr;
    }
    // The fewest and most arguments it takes (kAny: no limit).
    std::size_t min_args() const;
    std::size_t max_args() const;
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
// The arguments of a call of `b` (evaluated, its form's count), checked
// against the kinds its form takes: a text that holds the number, date or
// time an argument takes becomes that value.  EvalError, naming the
// function, for a value of a kind the argument does not take.
void take_arguments(const Builtin& b, std::span<Value> a);
// "" when the literal arguments of the call `n` (of `b`) are of kinds they
// take, else the fault naming the function: what is refused where the
// expression is made.
std::string literal_fault(const Builtin& b, const Expr::Node& n);
// The kinds of a set as words ("a text or a number").
std::string kinds_text(std::uint8_t takes);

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
