// The DataWindow's picture: every visible object drawn into a gfx canvas.
//
// One renderer serves the control on the screen, the print preview, the
// pages as pictures and the printed pages (PDF): it draws bands at given
// places, so a page is the same calls with the page's bands, on a raster or
// on a page of a PDF file alike.
//
//   gfx::Surface s(400, 300);
//   gfx::Canvas c(s);                    // (0, 0) = the top left of the area
//   dw::render(engine, c, dw::RenderArea{400, 300});
//   dw::render_band(engine, c, "detail", 7, dw::BandPlace{120}, 400);   // one band at y 120 LU
//
// What it draws, in the DataWindow's order: the DataWindow's background
// colour; then per band (header, the detail band of each row shown with the
// group headers and trailers, summary, footer; see DataWindow::band_spans)
// the band's colour and its objects; the background layer first and the
// foreground layer last, placed from the top of the area.  Objects: texts,
// columns (their display values; the current item's open edit field its
// text, caret and selection, see RenderArea::focused), computed fields, lines, rectangles, round
// rectangles, ellipses and bitmaps, each with its colours, font, alignment,
// border, background mode (0 opaque, 1 transparent) and background colour
// (536870912 and the other 0x20xxxxxx values are transparent: what lies
// beneath shows), every property evaluated for the row (a property written as
// "default<TAB>expression" follows its expression), each clipped to its box.
// A selected row shows in the highlight colours; a grid DataWindow draws its
// grid lines.
//
// Positions are layout units: x = LU x 8 / 35 pixels, y = LU / 4 pixels on
// the screen (96 dpi); font heights below 0 are points, above 0 layout units.
// A zoom scales the objects of a band (places, sizes, fonts, pens) about the
// band's top left; a scale, the whole picture.  A printed page is laid out
// on its device's own grid (dots per inch of the printer): places and sizes
// round to its dots, not to the screen's pixels, so what is finer than a
// pixel of the screen (a barcode's module at a small zoom) keeps its size;
// borders, grid lines and the thinnest pens keep the width of a pixel of the
// screen there.  Places and sizes may be anywhere in int's range: they are
// worked out in 64 bits and cut to a reach far beyond any page where they
// meet the canvas.
#pragma once

#include <cstddef>
#include <string>

#include "platform/gfx/gfx.h"

namespace dw {

class DataWindow;
struct DwObject;

struct RenderArea {
    int width = 0, height = 0;  // pixels
    int hscroll = 0;            // layout units scrolled to the left
    bool grid_lines = true;     // a grid DataWindow's lines
    // The control has the keyboard focus: the current item shows its open
    // edit field (DataWindow::field_open), the field's text with its caret
    // and selection, in place of the item's display text.
    bool focused = false;
};

void render(DataWindow& d, gfx::Canvas& c, const RenderArea& area);
// The font an object's text shows in on the screen in a row (an open list
// of a column shows its items in the column's font).
gfx::FontSpec screen_font(DataWindow& d, const std::string& object, long row);
// The offset (bytes, between whole characters) of the open edit field's
// text nearest to x pixels across the area render draws in: where a click
// there places the caret.
std::size_t field_offset_at(DataWindow& d, const RenderArea& area, int x);

// Where a band is drawn and how large.
struct BandPlace {
    int top_lu = 0;   // its top, in layout units from the canvas' origin (before `scale`)
    int hscroll = 0;  // layout units scrolled to the left
    int zoom = 100;   // percent: the band's height and its objects (DataWindow.Zoom)
    int scale = 100;  // percent: the whole picture, the band's top too (the preview's zoom)
    int dpi = 96;     // dots per inch of the device drawn on (the screen's 96; a printer's own)
};
// One band; `row` is the row it shows (0 for a header or footer);
// `width_px` is how far its colour reaches.  A band of no row of its own
// reads its columns from `shown_row` (a printed page's first row), else
// from the first row on screen.
void render_band(DataWindow& d, gfx::Canvas& c, const std::string& band, long row, const BandPlace& at,
                 int width_px, long shown_row = 0);
// One object as it shows in a band placed so.
void render_object(DataWindow& d, gfx::Canvas& c, const DwObject& o, long row, const BandPlace& at);

// The size in dots of the DataWindow's printed page at a scale (percent), on
// a device of `dpi` dots per inch.
gfx::Point page_pixels(const DataWindow& d, int scale = 100, int dpi = 96);
// Draws printed page `page` as the paper shows it on a device of `dpi` dots
// per inch (the screen's 96 for the preview and the page's picture, the
// printer's for a printed page), scaled by `scale` percent, with its top
// left at the canvas' origin: white paper of the page size, the background
// layer, the page's bands inside the margins at DataWindow.Zoom (what is
// wider than the printable width is clipped), the foreground layer over
// them, page() answering the page.  The layers are placed from the top left
// of the printable area, as the screen places them from the top left of the
// control.  The canvas may be a raster or a page of a PDF file.  false (and
// nothing drawn) for a page past the count.
bool draw_page(DataWindow& d, long page, gfx::Canvas& c, int scale = 100, int dpi = 96);
// The same page as a picture of its own; an invalid surface for a page past
// the count.
gfx::Surface render_page(DataWindow& d, long page);
// The print preview's pages in a view of `width` x `height` pixels, laid
// one under another at the preview's zoom: below the ruler along the top
// (with rulers on) and a gap, each page, then a gap before the next.  Where
// a page fits the view with that room above and below it, the view shows
// one page at a time, at the same place, and moves by whole pages
// (`one_page`); else it scrolls over all the pages by pixels, and the page
// at its top (the page whose top, less the gap above it, lies at or above
// the view's top, just below the ruler) is the page shown.
struct PreviewLayout {
    static constexpr int kGap = 8;  // pixels between the pages, and around them
    long pages = 0;
    int zoom = 100;   // the preview's, percent
    int ruler = 0;    // pixels of each ruler; 0 without rulers
    gfx::Point page;  // a page's size in pixels at the zoom
    int view_width = 0, view_height = 0;
    bool one_page = true;
    long shown = 1;        // the page at the view's top (DataWindow::preview_page)
    long long top = 0;     // the view's place down the pages, 0 .. max_top()
    long long pitch() const { return static_cast<long long>(page.y) + kGap; }
    // All the pages one under another, with the room of the ruler and gaps.
    long long height() const { return ruler + kGap + pages * pitch(); }
    long long width() const { return static_cast<long long>(ruler) + kGap + page.x + kGap; }
    long long max_top() const { return height() > view_height ? height() - view_height : 0; }
    // Where page `p`'s top lies on the view.
    long long page_top(long p) const { return ruler + kGap + (p - 1) * pitch() - top; }
};
PreviewLayout preview_layout(const DataWindow& d, int width, int height);
// The print preview as the control shows it in an area: a grey ground, the
// pages in view drawn at the preview zoom (see PreviewLayout), and with
// rulers on the rulers along the top and the left.
void render_preview(DataWindow& d, gfx::Canvas& c, const RenderArea& area);
// The colour a stored colour value draws with (system codes read the
// classic table); false for a transparent value.
bool colour_of(const std::string& value, gfx::Rgb& out);

}  // namespace dw
