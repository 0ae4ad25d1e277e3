// Code 128 barcodes drawn in DataWindows: bars made of opaque black text
// objects whose place and size are expressions over a column, so every row
// shows the barcode of its own value and the bars follow edits by
// themselves.
#pragma once

#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace ui {
class DataWindowControl;
}

namespace partsbin {

// Adds (3 * as_charcount + 10) bars to the detail band of `as_dw`, named
// "t_bar_" + column + bar number, each first destroyed on its own (answer
// ignored) and then created in one batch:
//   ai_flag 0: bars side by side along x from al_xpos + 1, al_high tall;
//   ai_flag 1: bars stacked along y from al_ypos + 1, al_high wide;
//   any other flag: no bars (the empty batch is still applied).
// `al_width` is the width of one module in the DataWindow's units.  The
// column name is written unquoted into the expressions and appended to the
// object names, so the bars of columns "code" and "code1" share names (bar
// 11 of "code" is bar 1 of "code1" ...): give such columns one barcode.
// Registers f_getbarlocation for the DataWindow's expressions.  Redraw is
// off while the bars are made.  0 when the DataWindow took the bars; -1
// after the message box "生成条码失败，请重试！ " + the engine's answer.  A
// null control raises the null-object error.
rt::Integer f_setbar(ui::DataWindowControl* as_dw, const rt::String& as_barcode, const rt::Integer& al_width,
                     const rt::Integer& al_xpos, const rt::Integer& al_ypos, const rt::Integer& al_high,
                     const rt::Integer& as_charcount, const rt::Integer& ai_flag);

// Where bar `num` of the barcode of `code` begins (`sign` 1) or how wide it
// is (`sign` 2) at `width` units per module: 0 for an empty or null code,
// else n_barcode128b::of_getbar (-1 for a text that cannot be encoded, 1
// past the last bar).  32-bit, so far positions do not wrap.
rt::Long f_getbarlocation(const rt::String& code, const rt::Integer& width, const rt::Integer& num,
                             const rt::Integer& sign);

// Makes f_getbarlocation callable from the expressions of the current
// application's DataWindows (f_setbar does it; an application whose saved
// layouts hold bars calls it at start).
void register_f_getbarlocation();

}  // namespace partsbin
