// The DataWindow control's scroll bars.
//
// With HScrollBar on, a bar lies along the bottom of the control (inside its
// border) while the objects reach further right than the rows' area is wide;
// the rows' area ends above it.  Its position is the engine's horizontal
// scroll position (DataWindow.HorizontalScrollPosition, layout units) and its
// page the area's width.  With VScrollBar on, a bar lies along the right edge
// while the rows do not all fit; its position is the first row shown and its
// page the rows wholly shown, and in the print preview it turns the pages.
// Both are ui::ScrollBar: arrows, track and a thumb that drags.  A press on a
// bar is no click of the DataWindow: no clicked event, no change of row,
// column or focus.
#include <algorithm>

#include "platform/datawindow/control.h"
#include "platform/ui/units.h"

namespace ui {

namespace {
constexpr int kLineLu = 100;  // a horizontal arrow's step
constexpr int kWheelRows = 3;  // rows a notch of the wheel scrolls
}  // namespace

int DataWindowControl::hscroll_bar_height() const { return HScrollBar ? px_to_lu_y(ScrollBar::kThickness) : 0; }
int DataWindowControl::vscroll_bar_width() const { return VScrollBar ? px_to_lu_x(ScrollBar::kThickness) : 0; }

void DataWindowControl::place_bars() {
    core_.set_size(width_, height_);
    const gfx::Rect inner = client_px().inset(frame_px());
    const bool preview = core_.preview();
    // In the preview the bar turns the pages; there is no horizontal one.
    const long pages = preview && VScrollBar ? core_.print_page_count() : 0;
    const bool v = preview ? pages > 1 : core_.vscroll_bar_shown();
    const bool h = core_.hscroll_bar_shown();
    const int thick = ScrollBar::kThickness;
    if (inner.width() <= thick || inner.height() <= thick) {
        hbar_.place({}, 0, 0, 0);
        vbar_.place({}, 0, 0, 0);
        return;
    }
    const int right = v ? inner.right - thick : inner.right, bottom = h ? inner.bottom - thick : inner.bottom;
    if (h)
        hbar_.place({inner.left, bottom, right, inner.bottom}, core_.content_width(), core_.view_width(), core_.hscroll());
    else
        hbar_.place({}, 0, 0, 0);
    if (!v) vbar_.place({}, 0, 0, 0);
    else if (preview)
        vbar_.place({right, inner.top, inner.right, bottom}, pages, 1, std::clamp(core_.preview_page(), 1L, pages) - 1);
    else
        vbar_.place({right, inner.top, inner.right, bottom}, core_.RowCount(), core_.rows_per_page(),
                    core_.first_visible_row() - 1);
}

void DataWindowControl::scroll_horizontally(long long to) {
    const int pos = static_cast<int>(std::clamp<long long>(to, 0, core_.max_hscroll()));
    if (pos == core_.hscroll()) return;
    core_.set_hscroll(pos);
    InvalidateRect();
}

void DataWindowControl::scroll_vertically(long long to) {
    core_.scroll_view(static_cast<long>(std::clamp<long long>(to, 0, core_.RowCount() + 1LL)) + 1);
}

bool DataWindowControl::bar_press(int x, int y) {
    place_bars();
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    const bool on_h = hbar_.rect().contains(px, py), on_v = vbar_.rect().contains(px, py);
    if (!on_h && !on_v) return false;
    if (!Enabled()) return true;
    core_.close_drop_down();
    core_.tell_shown();
    if (on_h) hbar_.press(*this, px, py, kLineLu, [this](long long to) { scroll_horizontally(to); });
    else vbar_.press(*this, px, py, 1, [this](long long to) { scroll_vertically(to); });
    return true;
}

bool DataWindowControl::bar_drag(int x, int y) {
    if (!hbar_.dragging() && !vbar_.dragging()) return false;
    place_bars();
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    if (hbar_.dragging()) hbar_.drag(px, py, [this](long long to) { scroll_horizontally(to); });
    else vbar_.drag(px, py, [this](long long to) { scroll_vertically(to); });
    return true;
}

bool DataWindowControl::bar_release() {
    const bool h = hbar_.release(*this);
    return vbar_.release(*this) || h;
}

void DataWindowControl::paint_bars(gfx::Canvas& c) {
    place_bars();
    hbar_.paint(c);
    vbar_.paint(c);
    // The square where the two bars meet.
    if (!hbar_.rect().empty() && !vbar_.rect().empty())
        c.fill({vbar_.rect().left, hbar_.rect().top, vbar_.rect().right, hbar_.rect().bottom}, to_gfx(sys_colour(15)));
}

void DataWindowControl::on_mouse_wheel(int, int, int notches) {
    if (!Enabled() || notches == 0) return;
    core_.set_size(width_, height_);
    if (core_.scroll_list(-static_cast<long>(notches) * kWheelRows)) return;
    if (core_.preview()) {
        core_.scroll_view(core_.preview_page() - notches);
        return;
    }
    core_.scroll_view(core_.first_visible_row() - static_cast<long>(notches) * kWheelRows);
}

}  // namespace ui
