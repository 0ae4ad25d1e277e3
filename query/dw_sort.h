// The DataWindow object `dw_sort` of the composite sort dialog (see
// dw_sort.cpp).
#pragma once

namespace query {

// The object syntax of `dw_sort`.
extern const char* const kDwSortSyntax;

// Registers `dw_sort` with the current application's DataWindow registry
// (once; later calls do nothing).  The sort dialog calls it before its lists
// load the object.
void register_dw_sort();

}  // namespace query
