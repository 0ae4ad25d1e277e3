// The goods window of the warehouse sample: a uo_dwtitlesort on the
// DataWindow object d_goods over table goods, and its demo.
#pragma once

#include <string>
#include <vector>

#include "apps/warehouse/session.h"
#include "common_dw/uo_dw_cx.h"
#include "grid/grids.h"
#include "query/window_parts.h"
#include "platform/ui/window.h"

namespace warehouse {

// Registers d_goods with the current application (once per application).
void register_goods();

class w_goods : public ui::Window {
public:
    w_goods();
    grid::uo_dwtitlesort* dw_goods;
    // The filter bar on dw_goods, and "查询", which queries it through the
    // general query window (goods_query.cpp).
    common_dw::uo_dw_cx* uo_cx;
    query::ActionButton* cb_query;
    // Rows shown in the printed picture of the grid.
    int shown_rows = 6;
    // The grid as text: its header line and the first rows.
    std::string picture() const;

protected:
    rt::EventResult open() override;
};

inline ui::WindowVar<w_goods> w_goods_var;

// How the goods list prints: document "商品清单" on A4 paper across, which
// holds the whole width of the grid and as many rows a page as fit under
// its header.  The engine's answer ("" when every setting took).
rt::String set_goods_printing(grid::uo_dwtitlesort& grid);

// The demo: opens the goods window for the operator (with the layout saved
// for them, if any), sorts by header clicks, hides, moves and relabels
// columns in the settings window and saves, lists what table dwset holds,
// and opens the window again.  Each caption says what its step did.
void goods_demo(Session& session);

}  // namespace warehouse
