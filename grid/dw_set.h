// The DataWindow object `dw_set` over table `dwset` (see dw_set.cpp).
#pragma once

namespace grid {

// The object syntax of `dw_set`.
extern const char* const kDwSetSyntax;

// Registers `dw_set` with the current application's DataWindow registry (once
// per application; later calls do nothing).  Everything in this folder that
// loads `dw_set` calls it first.
void register_dw_set();

}  // namespace grid
