// How the text of an edit shows (inside the toolkit): its text area, its
// lines, where a point falls, and the drawing with the caret and the
// selection.  The single- and multi-line edits and the editable drop-down
// list use it, so a click falls where the text is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/ui/editing.h"

namespace ui {

struct EditView {
    gfx::Rect area;  // pixels of the control
    std::vector<TextLine> lines;
    HeadWidth width;
    int line_height = 1;
    bool single = true;  // one line, centred in the area
    bool password = false;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    gfx::FontSpec font;
    std::size_t top_line = 0;
    int scroll_x = 0;

    // Where line i starts (pixels of the control).
    int line_x(const std::string& s, std::size_t i) const;
    int line_y(std::size_t i) const;
    // Lines that show whole (at least 1).
    std::size_t page() const;
    // The character boundary nearest to a point (pixels of the control).
    std::size_t offset_at(const std::string& s, int px, int py) const;
    // Scrolls so that the caret shows.
    void show(const std::string& s, std::size_t caret);
    // The text with, while the edit has the focus, its selection and caret.
    void draw(gfx::Canvas& c, const EditText& e, bool focused, gfx::Rgb ink) const;
};

// The view of a text in `area` in font `f`; a multi-line view wraps its
// lines at the area's width unless `wrap` is false.  With `kept`, the lines
// of a multi-line view come from it (laid out again only where they changed).
EditView edit_view(gfx::Rect area, const std::string& text, const gfx::FontSpec& f, bool single, bool password,
                   int alignment, bool wrap, std::size_t top_line, int scroll_x, KeptLines* kept = nullptr);

}  // namespace ui
