// The goods window of the warehouse sample: a uo_dwtitlesort on the
// DataWindow object d_goods over table goods.
#pragma once

#include <string>
#include <vector>

#include "grid/grids.h"
#include "platform/ui/window.h"

namespace warehouse {

// Registers d_goods with the current application (once per application).
void register_goods();

class w_goods : public ui::Window {
public:
    w_goods();
    grid::uo_dwtitlesort* dw_goods;
    // Rows shown in the printed picture of the grid.
    int shown_rows = 6;
    // The grid as text: its header line and the first rows.
    std::string picture() const;

protected:
    rt::EventResult open() override;
};

inline ui::WindowVar<w_goods> w_goods_var;

}  // namespace warehouse
