// The goods entry window of the warehouse sample: a uo_common_dw on the
// DataWindow object d_goods_entry, whose generic columns (p_id, p_name,
// p_qty, p_price) take their titles from table UserUi beside the ordinary
// columns p_unit and indate, and its demo.
#pragma once

#include "apps/warehouse/session.h"
#include "common_dw/uo_common_dw.h"
#include "platform/ui/window.h"

namespace warehouse {

// Registers d_goods_entry with the current application (once per application).
void register_goods_entry();

class w_goods_entry : public ui::Window {
public:
    w_goods_entry();
    common_dw::uo_common_dw* dw_entry;
};

inline ui::WindowVar<w_goods_entry> w_goods_entry_var;

// The demo: retrieves a few goods with a condition, appends a row with the
// Down key, types a new article field by field with Enter, saves it to the
// database, sorts by a header click, and hides a column in the settings
// window.  Each caption says what its step did.
void entry_demo(Session& session);

}  // namespace warehouse
