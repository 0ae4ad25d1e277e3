// The goods window's query and filter bar in the warehouse sample.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// The demo: queries the goods through the frame's 工具 menu (the general
// query window: 数量 above 2500 and 品名 containing 螺), then filters the rows with the
// filter bar (品名 containing 不锈钢), then shows them all again with
// "全部"; the grid is printed after each step.
void goods_query_demo(Session& session);

}  // namespace warehouse
