// The DataWindow object `dw_kvr_query` of the general query window (see
// dw_kvr_query.cpp).
#pragma once

namespace query {

// The object syntax of `dw_kvr_query`.
extern const char* const kDwKvrQuerySyntax;

// Registers `dw_kvr_query` with the current application's DataWindow
// registry (once; later calls do nothing).
void register_dw_kvr_query();

}  // namespace query
