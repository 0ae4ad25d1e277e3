// Small DataWindow objects the engine tests share.
#pragma once

namespace dwtest {

// A grid over table "goods": id (key, identity), name char(20), qty long,
// rq date, with header texts name_t / qty_t / rq_t.  name has a code table.
extern const char* const kGoodsGrid;
// A grid like the column-settings object: sort "long( xh ) A", computed
// field c_xh = getrow(), two retrieval arguments.
extern const char* const kLayoutGrid;
// A free-form object with overlapping objects in paint order.
extern const char* const kCalendarForm;

void register_fixtures();

}  // namespace dwtest
