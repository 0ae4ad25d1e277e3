// Dragging a grid's header: sizing and moving its columns with the mouse.
//
// In a grid presentation the header band is the columns' own: a press
// within 3 pixels of a column's right border sizes that column, a press on
// a column's header moves it.  Until the pointer leaves the double-click
// rectangle around the press nothing happens; released there, the press
// is a click like any other (clicked runs, so the header sort still
// sorts).  Once it is a drag it is no click:
//   - sizing follows the pointer live: the column's width becomes its width
//     at the press plus the pointer's way, never below 0;
//   - moving shows the header under the pointer and a mark where it would
//     land; released over another column's header, the column takes that
//     column's place (before it from the right, after it from the left),
//     with its header text.
// Both end in Modify requests of the columns' x and width, as a script's
// change does, so Describe reports the new places and widths to whatever
// reads them (the header sort's arrow, the separators of a header look, a
// layout the user saves).
#include <algorithm>
#include <cstdlib>

#include "platform/datawindow/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/units.h"

namespace ui {

namespace {
constexpr int kBorderPx = 3;  // how near a column's right border a press sizes it
// The double-click rectangle (SM_CXDOUBLECLK by SM_CYDOUBLECLK), centred
// on the press: a pointer inside it has not dragged yet.
constexpr int kDoubleClickRectPx = 4;

std::string decimal(long long v) { return std::to_string(v); }
}  // namespace

bool DataWindowControl::header_band_at(int y, int& top, int& height) {
    for (const dw::DataWindow::BandSpan& s : core_.band_spans())
        if (s.band == "header" && y >= s.top && y < s.top + s.height) {
            top = s.top;
            height = s.height;
            return true;
        }
    return false;
}

int DataWindowControl::header_column_at(const std::vector<dw::DataWindow::GridColumn>& cols, int x) const {
    const long long at = static_cast<long long>(px_to_lu_x(lu_to_px_x(x) - frame_px())) + core_.hscroll();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].shown && cols[i].width > 0 && at >= cols[i].x && at < static_cast<long long>(cols[i].x) + cols[i].width)
            return static_cast<int>(i);
    return -1;
}

bool DataWindowControl::header_press(int x, int y, std::uint32_t flags) {
    if (header_drag_.replaying || core_.drop_down() || core_.preview()) return false;
    core_.set_size(width_, height_);
    int top = 0, height = 0;
    if (!header_band_at(y, top, height)) return false;
    const std::vector<dw::DataWindow::GridColumn> cols = core_.grid_columns();
    if (cols.empty()) return false;
    // The nearest right border within reach sizes its column; between a
    // column and one sized to nothing after it, the side of the press
    // chooses (right of the border: the one sized to nothing).
    const int pointer = lu_to_px_x(x) - frame_px();
    int sized = -1, best = kBorderPx + 1;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (!cols[i].shown) continue;
        const int border = lu_to_px_x(cols[i].x + cols[i].width - core_.hscroll());
        const int gap = std::abs(pointer - border);
        if (gap <= kBorderPx && (gap < best || (gap == best && pointer > border))) {
            best = gap;
            sized = static_cast<int>(i);
        }
    }
    HeaderDrag d;
    if (sized >= 0) {
        d.kind = HeaderDrag::Kind::Size;
        d.column = cols[static_cast<std::size_t>(sized)].name;
        d.width = cols[static_cast<std::size_t>(sized)].width;
    } else if (int moved = header_column_at(cols, x); moved >= 0) {
        d.kind = HeaderDrag::Kind::Move;
        d.column = cols[static_cast<std::size_t>(moved)].name;
    } else {
        return false;
    }
    d.press_x = d.x = x;
    d.press_y = y;
    d.flags = flags;
    header_drag_ = d;
    pressed_ = true;
    desktop().set_capture(this);
    return true;
}

void DataWindowControl::header_drag_to(int x, int y) {
    HeaderDrag& d = header_drag_;
    if (d.kind == HeaderDrag::Kind::None) return;
    d.x = x;
    if (!d.dragging) {
        const int half = kDoubleClickRectPx / 2;
        if (std::abs(lu_to_px_x(x) - lu_to_px_x(d.press_x)) <= half &&
            std::abs(lu_to_px_y(y) - lu_to_px_y(d.press_y)) <= half)
            return;
        d.dragging = true;
        // The grid takes the keys as a press on it does.
        rt::Ref<Control> self(this);
        SetFocus();
        if (!self.valid() || header_drag_.kind == HeaderDrag::Kind::None) return;
    }
    if (d.kind == HeaderDrag::Kind::Size) size_column(d, x);
    else InvalidateRect();  // the header under the pointer and the mark move
}

void DataWindowControl::size_column(const HeaderDrag& d, int x) {
    const long long width = std::clamp<long long>(static_cast<long long>(d.width) + x - d.press_x, 0, dw::kMaxLayoutUnits);
    const dw::DwObject* o = core_.definition().object(d.column);
    if (o && dw::layout_units(o->props.get("width")) != width) Modify(rt::String(d.column + ".width=" + decimal(width)));
}

bool DataWindowControl::header_release(int x) {
    if (header_drag_.kind == HeaderDrag::Kind::None) return false;
    const HeaderDrag d = header_drag_;
    header_drag_ = HeaderDrag{};
    if (desktop().capture() == this) desktop().set_capture(nullptr);
    rt::Ref<Control> self(this);
    if (!d.dragging) {
        // Never left the double-click rectangle: a click where it was pressed.
        header_drag_.replaying = true;
        on_lbutton_down(d.press_x, d.press_y, d.flags);
        if (self.valid()) header_drag_.replaying = false;
        return true;
    }
    InvalidateRect();
    if (d.kind == HeaderDrag::Kind::Size) size_column(d, x);
    else move_column(d.column, x);
    return true;
}

void DataWindowControl::move_column(const std::string& column, int x) {
    std::vector<dw::DataWindow::GridColumn> cols = core_.grid_columns();
    const int to = header_column_at(cols, x);
    auto from = std::find_if(cols.begin(), cols.end(), [&](const auto& c) { return c.name == column; });
    if (to < 0 || from == cols.end() || from - cols.begin() == to) return;
    // The columns in their new order, placed one after the other from where
    // the first stands (a hidden one, or one sized to nothing, a unit after
    // the one before it, so that the order holds).
    const long long left = cols.front().x;
    const dw::DataWindow::GridColumn moved = *from;
    cols.erase(from);
    cols.insert(cols.begin() + to, moved);
    std::string request;
    long long at = left, last = left - 1;
    for (const auto& c : cols) {
        const long long place = std::min<long long>(std::max(at, last + 1), dw::kMaxLayoutUnits);
        request += (request.empty() ? "" : " ") + c.name + ".x=" + decimal(place);
        last = place;
        if (c.shown) at += c.width;
    }
    Modify(rt::String(request));
}

void DataWindowControl::paint_header_drag(gfx::Canvas& c) {
    const HeaderDrag& d = header_drag_;
    if (d.kind != HeaderDrag::Kind::Move || !d.dragging) return;
    int top = 0, height = 0;
    const std::vector<dw::DataWindow::GridColumn> cols = core_.grid_columns();
    auto from = std::find_if(cols.begin(), cols.end(), [&](const auto& col) { return col.name == d.column; });
    if (from == cols.end() || !header_band_at(d.press_y, top, height)) return;
    const gfx::Rect inner = client_px().inset(frame_px());
    const gfx::Rect clip = c.clip();
    c.clip_to(inner);
    auto px = [&](long long lu) { return inner.left + lu_to_px_x(static_cast<int>(lu - core_.hscroll())); };
    const int y0 = inner.top + lu_to_px_y(top), y1 = inner.top + lu_to_px_y(top + height);
    const auto sys = [](int i) { return to_gfx(sys_colour(i)); };
    // The header under the pointer: its outline where it would go.
    const long long shift = static_cast<long long>(d.x) - d.press_x;
    const gfx::Rect ghost{px(from->x + shift), y0, px(from->x + from->width + shift), y1};
    const gfx::Pen pen{sys(16), 2};
    c.rectangle(ghost, &pen, nullptr);
    c.focus_rect(ghost.inset(3));
    // The mark on the border where it lands.
    const int to = header_column_at(cols, d.x);
    if (to >= 0 && cols.begin() + to != from) {
        const auto& target = cols[static_cast<std::size_t>(to)];
        const int mark = to > from - cols.begin() ? px(target.x + target.width) : px(target.x);
        c.fill({mark - 1, y0, mark + 1, y1}, sys(21));
    }
    c.set_clip(clip);
}

}  // namespace ui
