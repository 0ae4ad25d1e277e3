// The DataWindow control's scroll bars.
//
// With HScrollBar on, a bar lies along the bottom of the control (inside its
// border) while the objects reach further right than the rows' area is wide;
// the rows' area ends above it.  Its position is the engine's horizontal
// scroll position (DataWindow.HorizontalScrollPosition, layout units) and its
// page the area's width.  With VScrollBar on, a bar lies along the right edge
// while the rows do not all fit; its position is the first row shown and its
// page the rows wholly shown.  Where the object has more bands than rows
// (group headers and trailers, a summary, a detail taller than the view; see
// DataWindow::plain_screen) the bar runs over everything drawn between the
// header and the footer, in layout units: its arrows scroll a row's bands (a
// tenth of the view within bands taller than it), its track a page (the
// next starts after the last row shown whole), its thumb to the row there,
// the wheel three rows' bands a notch.  Both are ui::ScrollBar: arrows,
// track and a thumb that drags.  A press on a bar is no click of the DataWindow: no
// clicked event, no change of row, column or focus.
//
// In the print preview the bars move over the pages (dw::PreviewLayout): the
// horizontal one while a page is wider than the view; the vertical one over
// all the pages one under another, in pixels, while a page is taller than
// the view (its arrows, the wheel and Up and Down scroll over a page and on
// into the next), and by whole pages while one fits (a page an arrow, a
// notch, a key).
#include <algorithm>

#include "platform/datawindow/control.h"
#include "platform/datawindow/render.h"
#include "platform/ui/units.h"

namespace ui {

namespace {
constexpr int kLineLu = 100;  // a horizontal arrow's step
constexpr int kWheelRows = 3;  // rows a notch of the wheel scrolls

// The preview's pages in the view the bars leave, and which bars show: each
// bar takes room from the other's direction, so a bar that shows may bring
// the other.
struct PreviewView {
    dw::PreviewLayout pages;
    bool v = false, h = false;
};
PreviewView preview_view(const dw::DataWindow& d, const gfx::Rect& inner, bool vbar, bool hbar) {
    const int thick = ScrollBar::kThickness;
    PreviewView out;
    for (int i = 0; i < 3; ++i) {
        out.pages = dw::preview_layout(d, inner.width() - (out.v ? thick : 0), inner.height() - (out.h ? thick : 0));
        const bool v = vbar && (out.pages.one_page ? out.pages.pages > 1 : out.pages.pages > 0);
        const bool h = hbar && out.pages.pages > 0 && out.pages.width() > out.pages.view_width;
        if (v == out.v && h == out.h) break;
        out.v = out.v || v;
        out.h = out.h || h;
    }
    return out;
}

// Pixels an arrow of the preview's vertical bar, or Up and Down, scroll: a
// third of a notch of the wheel, which scrolls a tenth of the view.
long long preview_line(const dw::PreviewLayout& l) { return std::max(1, l.view_height / 30); }
long long preview_notch(const dw::PreviewLayout& l) { return std::max(1, l.view_height / 10); }
// The highest horizontal position over the preview's page (layout units,
// as its bar counts them).
long long preview_most_across(const dw::PreviewLayout& l) {
    return std::max(0, px_to_lu_x(static_cast<int>(std::min<long long>(l.width(), 1 << 30))) - px_to_lu_x(l.view_width));
}
}  // namespace

dw::PreviewLayout DataWindowControl::preview_pages() {
    core_.set_size(width_, height_);
    return preview_view(core_, client_px().inset(frame_px()), VScrollBar, HScrollBar).pages;
}

int DataWindowControl::hscroll_bar_height() const { return HScrollBar ? px_to_lu_y(ScrollBar::kThickness) : 0; }
int DataWindowControl::vscroll_bar_width() const { return VScrollBar ? px_to_lu_x(ScrollBar::kThickness) : 0; }

void DataWindowControl::place_bars() {
    core_.set_size(width_, height_);
    const gfx::Rect inner = client_px().inset(frame_px());
    const bool preview = core_.preview();
    const PreviewView pv = preview ? preview_view(core_, inner, VScrollBar, HScrollBar) : PreviewView{};
    const bool v = preview ? pv.v : core_.vscroll_bar_shown();
    const bool h = preview ? pv.h : core_.hscroll_bar_shown();
    const int thick = ScrollBar::kThickness;
    if (inner.width() <= thick || inner.height() <= thick) {
        hbar_.place({}, 0, 0, 0);
        vbar_.place({}, 0, 0, 0);
        return;
    }
    const int right = v ? inner.right - thick : inner.right, bottom = h ? inner.bottom - thick : inner.bottom;
    // In the preview a position a wider page (a larger zoom) left behind
    // comes back within the page.
    if (preview && core_.hscroll() > preview_most_across(pv.pages))
        core_.set_hscroll(static_cast<int>(preview_most_across(pv.pages)));
    if (h && preview)
        hbar_.place({inner.left, bottom, right, inner.bottom}, px_to_lu_x(static_cast<int>(pv.pages.width())),
                    px_to_lu_x(pv.pages.view_width), core_.hscroll());
    else if (h)
        hbar_.place({inner.left, bottom, right, inner.bottom}, core_.content_width(), core_.view_width(), core_.hscroll());
    else
        hbar_.place({}, 0, 0, 0);
    if (!v) vbar_.place({}, 0, 0, 0);
    else if (preview && pv.pages.one_page)
        vbar_.place({right, inner.top, inner.right, bottom}, pv.pages.pages, 1, pv.pages.shown - 1);
    else if (preview)
        vbar_.place({right, inner.top, inner.right, bottom}, pv.pages.height(), pv.pages.view_height, pv.pages.top);
    else if (!core_.plain_screen())
        vbar_.place({right, inner.top, inner.right, bottom}, core_.screen_range(), core_.screen_page(),
                    core_.screen_top());
    else
        vbar_.place({right, inner.top, inner.right, bottom}, core_.RowCount(), core_.rows_per_page(),
                    core_.first_visible_row() - 1);
}

void DataWindowControl::scroll_horizontally(long long to) {
    const long long most =
        core_.preview()
            ? preview_most_across(preview_pages())
            : core_.max_hscroll();
    const int pos = static_cast<int>(std::clamp<long long>(to, 0, most));
    if (pos == core_.hscroll()) return;
    core_.set_hscroll(pos);
    InvalidateRect();
}

void DataWindowControl::scroll_vertically(long long to) {
    if (core_.preview()) {
        const dw::PreviewLayout l = preview_pages();
        if (l.one_page) core_.scroll_view(static_cast<long>(std::clamp<long long>(to, 0, l.pages)) + 1);
        else scroll_preview_to(to);
        return;
    }
    if (!core_.plain_screen()) {
        core_.scroll_screen_to(to);
        return;
    }
    core_.scroll_view(static_cast<long>(std::clamp<long long>(to, 0, core_.RowCount() + 1LL)) + 1);
}

void DataWindowControl::scroll_preview_to(long long top) {
    const dw::PreviewLayout l = preview_pages();
    if (l.pages == 0 || l.one_page) return;
    top = std::clamp(top, 0LL, l.max_top());
    core_.scroll_preview(static_cast<long>(top / l.pitch()) + 1, top % l.pitch(), l.page.y);
}

bool DataWindowControl::preview_key(int vk) {
    const dw::PreviewLayout l = preview_pages();
    switch (vk) {
        case 38:  // Up and Down: as the bar's arrows
        case 40: {
            const int by = vk == 40 ? 1 : -1;
            if (l.pages == 0) return true;
            if (l.one_page) core_.scroll_view(l.shown + by);
            else scroll_preview_to(l.top + by * preview_line(l));
            return true;
        }
        case 37:  // Left and Right: as the horizontal bar's arrows
        case 39:
            scroll_horizontally(core_.hscroll() + (vk == 39 ? kLineLu : -kLineLu));
            return true;
        case 33:  // Page Up and Page Down: the top of the page before or after
        case 34:
            core_.page_rows(vk == 34 ? 1 : -1);
            return true;
        case 36:  // Home and End, with Ctrl or without: the top of the first or last page
            core_.ScrollToRow(0);
            return true;
        case 35:
            core_.ScrollToRow(core_.RowCount() + 1);
            return true;
        default: return false;
    }
}

bool DataWindowControl::bar_press(int x, int y) {
    place_bars();
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    const bool on_h = hbar_.rect().contains(px, py), on_v = vbar_.rect().contains(px, py);
    if (!on_h && !on_v) return false;
    if (!Enabled()) return true;
    core_.close_drop_down();
    core_.tell_shown();
    long long line = 1;
    if (on_v && core_.preview()) {
        const dw::PreviewLayout l = preview_pages();
        if (!l.one_page) line = preview_line(l);
    }
    if (on_v && !core_.preview() && !core_.plain_screen()) {
        // Over the bands: the arrows a row's bands, the track a page.
        switch (vbar_.hit(px, py)) {
            case ScrollBar::Part::LineBack: core_.scroll_lines(-1); return true;
            case ScrollBar::Part::LineOn: core_.scroll_lines(1); return true;
            case ScrollBar::Part::PageBack: core_.scroll_screen_page(-1); return true;
            case ScrollBar::Part::PageOn: core_.scroll_screen_page(1); return true;
            default: break;  // the thumb drags
        }
    }
    if (on_h) hbar_.press(*this, px, py, kLineLu, [this](long long to) { scroll_horizontally(to); });
    else vbar_.press(*this, px, py, line, [this](long long to) { scroll_vertically(to); });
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
        // A page a notch where a page fits; else a tenth of the view.
        const dw::PreviewLayout l = preview_pages();
        if (l.one_page) core_.scroll_view(core_.preview_page() - notches);
        else scroll_preview_to(l.top - notches * preview_notch(l));
        return;
    }
    if (!core_.plain_screen()) {
        core_.scroll_lines(-static_cast<long>(notches) * kWheelRows);
        return;
    }
    core_.scroll_view(core_.first_visible_row() - static_cast<long>(notches) * kWheelRows);
}

}  // namespace ui
