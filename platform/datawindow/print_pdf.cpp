// Print to file: the pages as a PDF drawn with cairo.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>

#include "platform/datawindow/print.h"
#include "platform/runtime/encoding.h"

namespace dw {

namespace {
// One face for every text: it holds Latin letters and the Chinese
// characters, so no text falls back to missing glyphs.
constexpr const char* kFace = "WenQuanYi Micro Hei";

// Layout units to PDF points (72 a inch).
double across_pt(int lu) { return lu * 72.0 / 420.0; }
// Down the page 384 layout units make an inch, across 420: 3840 LU down are 720 points, ten
// inches.
double down_pt(int lu) { return lu * 72.0 / 384.0; }
}  // namespace

// Returns "" or the error's text; every page takes the paper size of `setup`, and fills are drawn
// under texts.
std::string write_pdf(const std::string& path, const PageSetup& setup, const std::string& title,
                      const std::vector<PdfPage>& pages, const std::string& created) {
    // Checked before the surface is created.
    if (pages.empty()) return "no page to write";
    cairo_surface_t* surface =
        cairo_pdf_surface_create(path.c_str(), across_pt(setup.paper_width), down_pt(setup.paper_height));
    // A failed create still returns a surface in an error state, which must be destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return "cannot write " + path + ": " + why;
    }
    // cairo takes metadata as UTF-8, so the GBK title is converted.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, rt::gbk_to_utf8(title).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "partsbin");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (auto& page : pages) {
        for (auto& f : page.fills) {
            cairo_set_source_rgb(cr, f.r / 255.0, f.g / 255.0, f.b / 255.0);
            cairo_rectangle(cr, across_pt(f.x), down_pt(f.y), across_pt(f.width), down_pt(f.height));
            cairo_fill(cr);
        }
        // Each fill leaves its colour as the source, so texts go back to black.
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (auto& t : page.texts) {
            cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL,
                                   t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            // A negative height is in points; a positive one in layout units.
            double size = t.font_height < 0 ? -t.font_height : t.font_height > 0 ? down_pt(t.font_height) : 9.0;
            cairo_set_font_size(cr, size);
            std::string text = rt::gbk_to_utf8(t.text);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text.c_str(), &ext);
            cairo_font_extents_t fext;
            cairo_font_extents(cr, &fext);
            double x = across_pt(t.x), w = across_pt(t.width);
            // Alignment 1 is right, 2 centred, anything else left: in a box 100 wide, text
            // advancing 40 starts 60 or 30 in.
            if (t.alignment == 1) x += w - ext.x_advance;
            else if (t.alignment == 2) x += (w - ext.x_advance) / 2;
            double top = down_pt(t.y), h = down_pt(t.height);
            // Centres the font's ascent plus descent in the box: h 20, ascent 8, descent 2 puts
            // the baseline 13 below the top.
            double baseline = top + (h - (fext.ascent + fext.descent)) / 2 + fext.ascent;
            cairo_move_to(cr, x, baseline);
            cairo_show_text(cr, text.c_str());
        }
        cairo_show_page(cr);
    }
    // Status is read before the context is destroyed; finishing writes the file, so its errors
    // show only then. Drawing errors are reported first.
    cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_status_t written = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS) return std::string("cannot draw the pages: ") + cairo_status_to_string(drawn);
    if (written != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(written);
    return "";
}

}  // namespace dw
