// One dropped list: the list a drop-down list shows under its field while it
// is open, the toolkit's DropDownListBox and a DataWindow's drop-down columns
// alike.
//
// The owner (the control whose field it is) opens it over its items, places
// it before each use, takes the mouse capture while it is open (so every
// press, release and move comes to it, as to the system's list window) and
// acts on what each input comes to:
//   - where it drops: under the field, or above it where the screen ends
//     below, over whatever lies there, past its window's edge too; as many
//     lines as the owner asks for and its items need, fewer where the
//     screen ends both ways; a vertical scroll bar (ui::ScrollBar) along its
//     right edge when it holds more items than it shows and the owner
//     allows one;
//   - keys: Up and Down (also Left and Right, Home and End where the field
//     takes no typing), Page Up and Page Down move the highlight and scroll
//     it into view; Enter chooses the highlighted item (closes without one);
//     Esc, F4, Alt+Up and Alt+Down close it; Tab closes it and goes on;
//   - typing: the next item whose text starts with what was typed within a
//     second (letter case aside) is highlighted;
//   - the wheel scrolls three lines a notch; the highlight stays;
//   - the pointer (pixels of the window's client area): moving over an item
//     highlights it; a press on an item highlights it and the release over an
//     item chooses it; a press on the bar scrolls (the thumb drags); a press
//     anywhere else closes it.
// The list itself chooses nothing: it tells the owner, which chooses (the
// control's selectionchanged, the DataWindow's itemchanged) and closes it.
// Items are read through the owner's functions, only those drawn and those a
// search passes, so a list of thousands drops and scrolls as fast as a short
// one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gfx/gfx.h"
#include "platform/ui/scroll_bar.h"

namespace ui {

class Control;

// The search by typing of a list: what was typed within a second.
class TypeAhead {
public:
    // Adds typed text at `now_ms`; what to search for now.  `fresh` tells
    // whether the search starts again (more than a second since the last).
    const std::string& add(std::string_view typed, std::int64_t now_ms, bool* fresh = nullptr);
    void clear() { typed_.clear(); }

    // The first of `count` items, from item `from` + 1 on (0-based `from`,
    // wrapping), whose text starts with `prefix`, letter case aside; 0 when
    // none.
    static long find(long count, const std::function<std::string(long)>& text, long from, std::string_view prefix);

private:
    std::string typed_;
    std::int64_t at_ = 0;
};

class DroppedList {
public:
    using Count = std::function<long()>;
    // The text of item `index` (1-based), GBK.
    using Text = std::function<std::string(long index)>;

    // What an input comes to, for the owner.
    enum class Outcome {
        Ignored,   // not the list's: the owner handles it as usual
        Taken,     // the list took it (the highlight or the view moved)
        Chosen,    // choose the highlighted item, and close the list
        Closed,    // close the list, choosing nothing
        ClosedGoOn  // close the list; the input goes on as usual (Tab)
    };

    static constexpr int kWheelLines = 3;

    bool is_open() const noexcept { return open_; }
    // Opens over the owner's items, `highlighted` (0: none) in view, at most
    // `most_lines` lines at a time.
    void open(Count count, Text text, long highlighted, int most_lines);
    void close();

    long count() const { return open_ && count_ ? count_() : 0; }
    std::string text(long index) const;
    long highlighted() const noexcept { return highlighted_; }
    // The first item shown (1-based).
    long top() const noexcept { return top_; }
    // The lines it shows: as placed, else as many as it asks for.
    int lines() const;
    int most_lines() const noexcept { return most_; }

    // Places it for the field (pixels of the window's client area), `width`
    // wide, one line `line_height` high, within `bounds`: under the field
    // where it fits, else above where that fits, else on the side with more
    // room with fewer lines; moved left to stay inside.  `bar`: a scroll bar
    // when it holds more than it shows.  Texts in `font`.
    void place(gfx::Rect field, int width, int line_height, gfx::Rect bounds, bool bar, const gfx::FontSpec& font);
    // The space a list of the control may take: the screen, in the pixels of
    // its window's client area.
    static gfx::Rect room(const Control& owner);
    // Where it lies (pixels of the window's client area); empty when closed.
    gfx::Rect rect() const { return open_ ? rect_ : gfx::Rect{}; }
    bool above() const noexcept { return above_; }
    bool has_bar() const { return open_ && !bar_.rect().empty(); }
    const ScrollBar& bar() const noexcept { return bar_; }

    // Highlights an item (clamped to the items, 0 none) and scrolls it into view.
    void highlight(long index);
    // Shows the items from `top` on (clamped).
    void scroll_to(long top);

    Outcome key(int vk, bool alt, bool field_types);
    bool type_ahead(std::string_view typed, std::int64_t now_ms);
    // The first item whose text starts with `text` (an editable field's
    // typing) is highlighted; none: no highlight.
    bool highlight_prefix(std::string_view text);
    bool wheel(int notches);
    Outcome press(Control& owner, int px, int py);
    // The pointer moved; true when the list changed (the highlight followed
    // it, or the thumb dragged).
    bool move(int px, int py);
    Outcome release(int px, int py);
    // The item under a point, 0 none (the bar and the border are none).
    long item_at(int px, int py) const;

    // Draws it on the window's client area.
    void paint(gfx::Canvas& c) const;

private:
    long last_top() const;
    void fit();
    gfx::Rect rows() const;  // where the lines are drawn
    bool open_ = false;
    Count count_;
    Text text_;
    long highlighted_ = 0;
    long top_ = 1;
    int most_ = 8;
    int shown_ = 0;  // lines as placed; 0 before the first place
    gfx::Rect rect_;
    int line_ = 16;
    bool above_ = false;
    gfx::FontSpec font_;
    ScrollBar bar_{true};
    // What the last press hit: a press on the bar ends with its release
    // (never a choice), as does the thumb's drag.
    enum class Press { None, Item, Bar };
    Press pressed_ = Press::None;
    TypeAhead typed_;
};

}  // namespace ui
