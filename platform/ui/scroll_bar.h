// A scroll bar inside a control, as the system draws and works one.
//
// The control places the bar each time it uses it: where it lies (pixels of
// the control's client area), how many units the content has (`range`: rows,
// items, layout units), how many show at once (`page`) and the first unit
// shown (`pos`, 0 .. range - page).  Arrows at both ends, the track between
// them, and on the track the thumb, as long as the page's share of the range
// and standing at the position's share of the positions.  A press on an arrow
// scrolls a line (the control's step), on the track beside the thumb a page,
// and a press on the thumb drags it: the content follows the pointer (live)
// until the button is released.  The control answers only "scroll to N".
// Vertical and horizontal bars are the same bar turned.
#pragma once

#include <functional>

#include "platform/gfx/gfx.h"

namespace ui {

class Control;

class ScrollBar {
public:
    enum class Part { None, LineBack, LineOn, PageBack, PageOn, Thumb };
    // The position the bar asks for (the control clamps nothing itself:
    // it is within 0 .. max_pos()).
    using ScrollTo = std::function<void(long long pos)>;

    static constexpr int kThickness = 16;  // pixels: a vertical bar's width, a horizontal one's height

    explicit ScrollBar(bool vertical) : vertical_(vertical) {}

    void place(gfx::Rect bar, long long range, long long page, long long pos);
    gfx::Rect rect() const { return bar_; }
    long long max_pos() const { return range_ > page_ ? range_ - page_ : 0; }
    long long pos() const { return pos_; }
    // The arrows and the thumb (empty on a track too short for one).
    gfx::Rect back_arrow() const;
    gfx::Rect on_arrow() const;
    gfx::Rect thumb() const;
    Part hit(int px, int py) const;

    // A press at a point: false off the bar.  On it, an arrow scrolls by
    // `line`, the track by a page, and the thumb starts a drag that holds
    // the owner's capture.
    bool press(Control& owner, int px, int py, long long line, const ScrollTo& to);
    // The pointer moved: while the thumb is dragged, the content follows it
    // (true); false when no drag is on.
    bool drag(int px, int py, const ScrollTo& to);
    // The button is released: the drag ends (true when one was on).
    bool release(Control& owner);
    // The capture went elsewhere: the drag ends.
    void cancel() { grab_ = -1; }
    bool dragging() const { return grab_ >= 0; }

    void paint(gfx::Canvas& c) const;

private:
    // Along the bar: from its start, and across it.
    int along(int px, int py) const { return vertical_ ? py : px; }
    int start() const { return vertical_ ? bar_.top : bar_.left; }
    int end() const { return vertical_ ? bar_.bottom : bar_.right; }
    int arrow_len() const;
    int track_start() const { return start() + arrow_len(); }
    int track_end() const { return end() - arrow_len(); }
    gfx::Rect span(int from, int to) const;
    bool vertical_;
    gfx::Rect bar_;
    long long range_ = 0, page_ = 0, pos_ = 0;
    int grab_ = -1;  // while the thumb is dragged: the pointer's offset into it
};

}  // namespace ui
