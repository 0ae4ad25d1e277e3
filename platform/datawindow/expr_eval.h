// Evaluation of the parse tree, and the rules on values that the
// evaluator and the built-in functions share.
#pragma once

#include <optional>

#include "platform/datawindow/expr_tree.h"

namespace dw::expr_detail {

Value eval_node(const Expr::Node& n, ExprContext& ctx, long row);

bool is_temporal(const Value& v);
// -1, 0, 1; nullopt when either side is null.
std::optional<int> compare(const Value& a, const Value& b);
// A value read as a number: numbers and booleans as they are, a text
// leniently (0 when it is no number); EvalError for any other value.
double need_number(const Value& v, const char* what);

}  // namespace dw::expr_detail
