// The DataWindow's picture: every visible object drawn into a gfx canvas.
//
// One renderer serves the control on the screen now and, later, the print
// preview and the printed pages (PDF): it draws bands at given places, so a
// page is the same calls with the page's bands.
//
//   gfx::Surface s(400, 300);
//   gfx::Canvas c(s);                    // (0, 0) = the top left of the area
//   dw::render(engine, c, dw::RenderArea{400, 300});
//   dw::render_band(engine, c, "detail", 7, 120, 0);   // one band at y 120 LU
//
// What it draws, in the DataWindow's order: the DataWindow's background
// colour; then per band (header, the detail band of each row shown with the
// group headers and trailers, summary, footer; see DataWindow::band_spans)
// the band's colour and its objects; the background layer first and the
// foreground layer last, placed from the top of the area.  Objects: texts,
// columns (their display values), computed fields, lines, rectangles, round
// rectangles, ellipses and bitmaps, each with its colours, font, alignment,
// border, background mode (0 opaque, 1 transparent) and background colour
// (536870912 and the other 0x20xxxxxx values are transparent: what lies
// beneath shows), every property evaluated for the row (a property written as
// "default<TAB>expression" follows its expression).  A selected row shows in
// the highlight colours; a grid DataWindow draws its grid lines.
//
// Positions are layout units: x = LU x 8 / 35 pixels, y = LU / 4 pixels; font
// heights below 0 are points (96 dpi), above 0 layout units.
#pragma once

#include <string>

#include "platform/gfx/gfx.h"

namespace dw {

class DataWindow;
struct DwObject;

struct RenderArea {
    int width = 0, height = 0;  // pixels
    int hscroll = 0;            // layout units scrolled to the left
    bool grid_lines = true;     // a grid DataWindow's lines
};

void render(DataWindow& d, gfx::Canvas& c, const RenderArea& area);
// One band at `top_lu` (layout units from the top of the canvas' origin),
// shifted left by `hscroll` layout units; `row` is the row it shows (0 for a
// header or footer).
void render_band(DataWindow& d, gfx::Canvas& c, const std::string& band, long row, int top_lu, int hscroll,
                 int width_px);
// One object as it shows in a band placed at `top_lu`.
void render_object(DataWindow& d, gfx::Canvas& c, const DwObject& o, long row, int top_lu, int hscroll);
// One printed page as the paper shows it at 96 dpi: white paper of the page
// size, the page's bands inside the margins (what is wider than the
// printable width is clipped), page() answering the page.  Objects keep
// their own sizes (DataWindow.Zoom moves the bands only).  An invalid
// surface for a page past the count.
gfx::Surface render_page(DataWindow& d, long page);
// The print preview as the control shows it in an area: a grey ground, the
// page shown at the preview zoom, and with rulers on the rulers along the
// top and the left.
void render_preview(DataWindow& d, gfx::Canvas& c, const RenderArea& area);
// The colour a stored colour value draws with (system codes read the
// classic table); false for a transparent value.
bool colour_of(const std::string& value, gfx::Rgb& out);

}  // namespace dw
