// The DataWindow control's horizontal scroll bar.
//
// With HScrollBar on, a bar lies along the bottom of the control (inside its
// border) while the objects reach further right than the control is wide;
// the rows' area ends above it.  Its position is the engine's horizontal
// scroll position (DataWindow.HorizontalScrollPosition, layout units): the
// thumb stands at the position's share of the range from 0 to the content's
// right edge at the control's right edge, and is as wide as the control's
// share of the content.  A press on an arrow scrolls a line, on the track
// beside the thumb a page (the control's width), and a drag of the thumb
// moves the content with it.  A press on the bar is no click of the
// DataWindow: no clicked event, no change of row, column or focus.
#include <algorithm>

#include "platform/datawindow/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/units.h"

namespace ui {

namespace {
constexpr int kBarPx = 16;       // the bar's height, and its arrows' width
constexpr int kMinThumbPx = 8;
constexpr int kLineLu = 100;     // an arrow's step

int border_inset(const DataWindowControl& c) {
    return c.BorderStyle == 5 || c.BorderStyle == 6 ? 2 : (c.Border && c.BorderStyle != 0 ? 1 : 0);
}
}  // namespace

int DataWindowControl::hscroll_bar_height() const { return HScrollBar ? px_to_lu_y(kBarPx) : 0; }

bool DataWindowControl::hbar(HBar& out) {
    core_.set_size(width_, height_);
    if (!core_.hscroll_bar_shown()) return false;
    const gfx::Rect inner = client_px().inset(border_inset(*this));
    if (inner.width() <= 0 || inner.height() <= kBarPx) return false;
    out.bar = {inner.left, inner.bottom - kBarPx, inner.right, inner.bottom};
    const int arrow = std::min(kBarPx, out.bar.width() / 2);
    out.left_arrow = {out.bar.left, out.bar.top, out.bar.left + arrow, out.bar.bottom};
    out.right_arrow = {out.bar.right - arrow, out.bar.top, out.bar.right, out.bar.bottom};
    out.track_left = out.left_arrow.right;
    out.track_right = out.right_arrow.left;
    const int span = out.track_right - out.track_left;
    out.thumb = {};
    if (span > 0) {
        const long long content = std::max(1, core_.content_width());
        const int thumb = static_cast<int>(std::clamp<long long>(span * static_cast<long long>(width_) / content,
                                                                 std::min(kMinThumbPx, span), span));
        const long long range = core_.max_hscroll();
        const long long pos = std::clamp<long long>(core_.hscroll(), 0, range);
        const int at = out.track_left + static_cast<int>(range > 0 ? (span - thumb) * pos / range : 0);
        out.thumb = {at, out.bar.top, at + thumb, out.bar.bottom};
    }
    return true;
}

void DataWindowControl::scroll_horizontally(long long to) {
    const long long range = core_.max_hscroll();
    const int pos = static_cast<int>(std::clamp<long long>(to, 0, range));
    if (pos == core_.hscroll()) return;
    core_.set_hscroll(pos);
    InvalidateRect();
}

bool DataWindowControl::hbar_press(int x, int y) {
    HBar b;
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    if (!hbar(b) || !b.bar.contains(px, py)) return false;
    if (!Enabled()) return true;
    core_.close_drop_down();
    const long long pos = std::min<long long>(core_.hscroll(), core_.max_hscroll());
    if (b.left_arrow.contains(px, py)) scroll_horizontally(pos - kLineLu);
    else if (b.right_arrow.contains(px, py)) scroll_horizontally(pos + kLineLu);
    else if (!b.thumb.empty() && px < b.thumb.left) scroll_horizontally(pos - width_);
    else if (!b.thumb.empty() && px >= b.thumb.right) scroll_horizontally(pos + width_);
    else if (!b.thumb.empty()) {
        // The thumb follows the pointer until the button is released.
        hbar_grab_ = px - b.thumb.left;
        desktop().set_capture(this);
    }
    return true;
}

bool DataWindowControl::hbar_drag(int x) {
    if (hbar_grab_ < 0) return false;
    HBar b;
    if (!hbar(b) || b.thumb.empty()) return true;
    const int room = b.track_right - b.track_left - b.thumb.width();
    if (room <= 0) return true;
    const long long left = lu_to_px_x(x) - hbar_grab_ - b.track_left;
    scroll_horizontally((std::clamp<long long>(left, 0, room) * core_.max_hscroll() + room / 2) / room);
    return true;
}

bool DataWindowControl::hbar_release() {
    if (hbar_grab_ < 0) return false;
    hbar_grab_ = -1;
    if (desktop().capture() == this) desktop().set_capture(nullptr);
    return true;
}

void DataWindowControl::paint_hbar(gfx::Canvas& c) {
    HBar b;
    if (!hbar(b)) return;
    auto sys = [](int i) { return to_gfx(sys_colour(i)); };
    auto raised = [&](gfx::Rect r) { c.edge(r, true, sys(22), sys(16), sys(21), sys(20)); };
    c.fill(b.bar, sys(0));
    auto arrow = [&](gfx::Rect box, bool left) {
        c.fill(box, sys(15));
        raised(box);
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        for (int k = 0; k < 4; ++k) {
            const int col = left ? cx - 2 + k : cx + 1 - k;
            c.fill({col, cy - k, col + 1, cy + k + 1}, gfx::Rgb{});
        }
    };
    arrow(b.left_arrow, true);
    arrow(b.right_arrow, false);
    if (!b.thumb.empty()) {
        c.fill(b.thumb, sys(15));
        raised(b.thumb);
    }
}

}  // namespace ui
