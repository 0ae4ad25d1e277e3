// The DataWindow object `d_calendar`: the month grid of the calendar.  One
// row of 42 two-character columns cell1 ... cell42 (cell N in week row
// (N - 1) / 7 and weekday column (N - 1) % 7, Sunday first), a banner, the
// weekday headings, the selection frame `p_sel` and the "today" line
// `compute_today` that the calendar reacts to.
#pragma once

#include <string>

namespace datepicker {

// Cells of the grid and their layout (layout units of the detail band).
inline constexpr int kCells = 42;
inline constexpr int kCellWidth = 178;
inline constexpr int kCellHeight = 60;
// x of the cells of weekday column c (0 Sunday ... 6 Saturday).
inline constexpr int kCellX[7] = {41, 229, 416, 603, 791, 969, 1157};
// y of the cells of week row r (0 ... 5).
constexpr int cell_y(int row) noexcept { return 200 + 72 * row; }
// The frame picture stands this far left of and above the cell it marks.
inline constexpr int kFrameOffset = 5;

// The object syntax of `d_calendar`.
const std::string& d_calendar_syntax();

// Registers `d_calendar` with the DataWindow registry unless it is there.
void register_d_calendar();

}  // namespace datepicker
