#include "platform/datawindow/control.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/datawindow/render.h"
#include "platform/runtime/application.h"
#include "platform/runtime/messagebox.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
int arg_int(const rt::Args& a, std::size_t i) {
    if (i >= a.size()) return 0;
    rt::Long v = a[i].to_long();
    return v.is_null() ? 0 : v.get();
}
dw::DWObject* arg_dwo(const rt::Args& a, std::size_t i) {
    return i < a.size() ? dynamic_cast<dw::DWObject*>(a[i].object()) : nullptr;
}
Control* arg_control(const rt::Args& a, std::size_t i) {
    return i < a.size() ? dynamic_cast<Control*>(a[i].object()) : nullptr;
}
bool shift_down(std::uint32_t flags) {
    return (flags & kShiftKeyFlag) != 0 || (Control::keyflags() & rt::kShiftFlag) != 0;
}
}  // namespace

DataWindowControl::DataWindowControl() {
    core_.set_datastore(false);
    on("clicked", [this](const rt::Args& a) { return clicked(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_dwo(a, 3)); });
    on("doubleclicked",
       [this](const rt::Args& a) { return doubleclicked(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_dwo(a, 3)); });
    on("rbuttondown",
       [this](const rt::Args& a) { return rbuttondown(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_dwo(a, 3)); });
    on("dwmousemove",
       [this](const rt::Args& a) { return dwmousemove(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_dwo(a, 3)); });
    on("dwnkey", [this](const rt::Args& a) { return dwnkey(arg_int(a, 0), arg_int(a, 1)); });
    on("dragwithin", [this](const rt::Args& a) -> rt::EventResult {
        Control* s = arg_control(a, 0);
        return s ? dragwithin(*s, arg_int(a, 1), arg_dwo(a, 2)) : rt::no_value;
    });
    on("dragdrop", [this](const rt::Args& a) -> rt::EventResult {
        Control* s = arg_control(a, 0);
        return s ? dragdrop(*s, arg_int(a, 1), arg_dwo(a, 2)) : rt::no_value;
    });
    on("dragleave", [this](const rt::Args& a) -> rt::EventResult {
        Control* s = arg_control(a, 0);
        return s ? dragleave(*s) : rt::no_value;
    });
    on("scrollvertical", [this](const rt::Args& a) { return scrollvertical(arg_int(a, 0)); });
    // What the DataWindow shows changed: the control is painted again, and
    // its open list.
    core_.events().shown = [this] {
        InvalidateRect();
        sync_list();
    };
    core_.set_hscroll_bar([this] { return hscroll_bar_height(); });
    core_.set_vscroll_bar([this] { return vscroll_bar_width(); });
    core_.events().scrollvertical = [this](long pos) {
        // Many rows of tall bands lie beyond the reach of an int of layout
        // units: the conversion is wide (the pixels stop at the end of
        // theirs).
        const long px = std::max<long>(0, lu_to_px_y(pos));
        rt::EventResult r = raise("scrollvertical", {rt::Arg(px)});
        return r ? static_cast<long>(*r) : 0L;
    };
}

void DataWindowControl::bind_notification(std::string_view notification, std::string event) {
    bound_.emplace_back(std::string(notification), std::move(event));
}

rt::EventResult DataWindowControl::notify(const std::string& name, const rt::Args& args) {
    rt::Ref<Control> self(this);
    rt::EventResult r = raise(name, args);
    for (std::size_t i = 0; i < bound_.size() && self.valid(); ++i) {
        if (bound_[i].first != name) continue;
        rt::EventResult b = raise(bound_[i].second, args);
        if (!r) r = b;
    }
    return r;
}

bool DataWindowControl::choose_list_item(const rt::String& text) {
    if (text.is_null()) return false;
    long i = core_.find_item(text.str());
    if (i == 0) return false;
    core_.choose(i);
    return true;
}

void DataWindowControl::on_geometry_changed() { core_.set_size(width_, height_); }

std::pair<long, dw::DWObject*> DataWindowControl::under(int x, int y) {
    core_.set_size(width_, height_);
    // The print preview shows the pages, not the rows where the screen lays
    // them out: the pointer is over none of them there.
    if (core_.preview()) return {0, nullptr};
    auto [name, row] = core_.object_at(x, y);
    long r = row;
    if (name.empty()) {
        auto band = core_.band_at(x, y);
        r = band.first == "detail" ? band.second : 0;
    }
    return {r, dwobject(name)};
}

rt::EventResult DataWindowControl::pointer_event(const char* name, int x, int y) {
    auto [row, dwo] = under(x, y);
    return notify(name, {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
}

rt::String DataWindowControl::GetObjectAtPointer() {
    rt::Integer px = PointerX(), py = PointerY();
    core_.set_size(width_, height_);
    core_.set_pointer(px.get(), py.get());
    return DwApi::GetObjectAtPointer();
}

rt::String DataWindowControl::GetBandAtPointer() {
    rt::Integer px = PointerX(), py = PointerY();
    core_.set_size(width_, height_);
    core_.set_pointer(px.get(), py.get());
    return DwApi::GetBandAtPointer();
}

// --- the open list ------------------------------------------------------------------

gfx::Point DataWindowControl::window_px(int x, int y) const {
    const gfx::Rect r = surface_rect();
    return gfx::Point{r.left + lu_to_px_x(x), r.top + lu_to_px_y(y)};
}

DroppedList* DataWindowControl::list_showing() {
    DroppedList* l = core_.dropped_list();
    return l && is_valid() && has_focus() && Visible() && window() ? l : nullptr;
}

const DroppedList* DataWindowControl::shown_list() {
    DroppedList* l = list_showing();
    if (l) place_list();
    return l;
}

void DataWindowControl::place_list() {
    DroppedList* l = core_.dropped_list();
    const dw::DropDownList* d = core_.drop_down();
    if (!l || !d) return;
    const std::string column = d->column >= 1 && d->column <= static_cast<int>(core_.definition().columns.size())
                                   ? core_.definition().columns[static_cast<std::size_t>(d->column - 1)].name
                                   : std::string();
    // The item's box as the control draws it, inside its border, where its
    // record lies now (rows may have come, gone or sorted above it); out of
    // view, where it lay.
    int x = d->x, y = d->y, width = d->width, height = d->height;
    core_.object_box(column, d->row, x, y, width, height);
    const gfx::Point at = window_px(x, y);
    const int frame = frame_px();
    const gfx::Rect field = gfx::Rect::xywh(at.x + frame, at.y + frame, lu_to_px_x(width), lu_to_px_y(height));
    const gfx::FontSpec font = dw::screen_font(core_, column, d->row);
    const int line = std::max(field.height(), gfx::line_height(font) + 2);
    l->place(field, lu_to_px_x(d->list_width), line, DroppedList::room(*this), d->scroll_bar, font);
}

void DataWindowControl::sync_list() {
    DroppedList* l = list_showing();
    if (l) place_list();
    const gfx::Rect now = l ? l->rect() : gfx::Rect{};
    if (Window* w = window()) {
        if (!list_shown_.empty()) w->invalidate_region(list_shown_);
        if (!now.empty()) w->invalidate_region(now);
    }
    list_shown_ = now;
    if (l && !core_.drop_down()->with_focus) {
        // The list has the pointer while it is down, as the system's list window.
        list_capture_ = true;
        if (desktop().capture() != this) desktop().set_capture(this);
    } else if (list_capture_) {
        list_capture_ = false;
        if (desktop().capture() == this) desktop().set_capture(nullptr);
    }
}

void DataWindowControl::paint_dropped(gfx::Canvas& c) {
    if (const DroppedList* l = shown_list()) l->paint(c);
}

void DataWindowControl::on_mouse_move(int x, int y, std::uint32_t flags) {
    if (DroppedList* l = list_showing()) {
        // Over the open list the highlight follows the pointer.
        place_list();
        const gfx::Point p = window_px(x, y);
        if (l->move(p.x, p.y)) core_.tell_shown();
        return;
    }
    if (bar_drag(x, y)) return;
    if (!Enabled()) return;
    rt::Ref<Control> self(this);
    header_drag_to(x, y);
    if (!self.valid()) return;
    pointer_event("dwmousemove", x, y);
    // A drag from a press in the open edit field selects.
    if (self.valid() && selecting_ && pressed_ && (flags & kLeftButtonFlag) != 0 && has_focus() &&
        core_.field_open(true))
        core_.place_caret(field_offset(x), true);
}

std::size_t DataWindowControl::field_offset(int x) {
    core_.set_size(width_, height_);
    return dw::field_offset_at(core_, dw::RenderArea{0, 0, core_.hscroll()}, lu_to_px_x(x) - frame_px());
}

void DataWindowControl::on_lbutton_down(int x, int y, std::uint32_t flags) {
    long closed_row = 0;  // the item whose list this press closed
    int closed_col = 0;
    if (DroppedList* l = list_showing()) {
        // The open list lies over everything: a press on it highlights an
        // item (its release chooses) or works its bar; one elsewhere closes
        // it first (on its own item, only that), and one outside the
        // DataWindow goes no further.
        place_list();
        const gfx::Point p = window_px(x, y);
        if (l->press(*this, p.x, p.y) == DroppedList::Outcome::Taken) {
            core_.tell_shown();
            sync_list();
            return;
        }
        closed_row = core_.drop_down()->row;
        closed_col = core_.drop_down()->column;
        core_.close_drop_down();
        core_.tell_shown();
        if (!is_over(x, y)) return;
    }
    if (bar_press(x, y)) return;
    if (!Enabled()) return;
    if (header_press(x, y, flags)) return;
    core_.set_size(width_, height_);
    selecting_ = false;
    press_row_ = -1;
    if (const dw::DropDownList* list = core_.drop_down()) {
        // A list the control did not show (opened while it had no focus).
        closed_row = list->row;
        closed_col = list->column;
        core_.close_drop_down();
        core_.tell_shown();
    }
    pressed_ = true;
    auto [row, dwo] = under(x, y);
    press_row_ = row;
    press_object_ = dwo ? dwo->Name().str() : std::string();
    const dw::DwObject* pressed_object = dwo ? core_.definition().object(press_object_) : nullptr;
    // A press on the item whose edit field is open places the caret there.
    const bool in_field = has_focus() && row >= 1 && row == core_.GetRow() && pressed_object &&
                          pressed_object->kind == "column" && pressed_object->column == core_.GetColumn() &&
                          core_.field_open(true);
    rt::Ref<Control> self(this);
    rt::EventResult r =
        raise("clicked", {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
    if (!self.valid()) return;
    if (r && *r == 1) return;  // the script keeps the focus where it is
    SetFocus();
    if (!self.valid() || row < 1) return;
    if (core_.press_row(row) < 0 || !self.valid()) return;
    if (!dwo || dwo->Type().str() != "column") return;
    const dw::DwObject* o = core_.definition().object(dwo->Name().str());
    if (!o || core_.GetRow() != row) return;
    const int col = o->column;
    auto tabs = core_.tab_columns(row);  // protected columns take no focus
    if (std::find(tabs.begin(), tabs.end(), col) == tabs.end()) return;
    if (core_.GetColumn() != col && core_.SetColumn(col) < 0) return;
    // The item acts on the press (a check box toggles, a list opens) unless
    // the press began a drag.
    // A list ShowList showed as the press brought the focus stays.
    if (self.valid() && core_.GetRow() == row && core_.GetColumn() == col && desktop().dragged() != this &&
        !(row == closed_row && col == closed_col) && !(core_.drop_down() && core_.drop_down()->with_focus))
        core_.press_item(x, y);
    // In the open field the press places the caret between whole
    // characters, Shift extends the selection, as in an edit.
    if (in_field && self.valid() && core_.GetRow() == row && core_.GetColumn() == col && !core_.drop_down() &&
        desktop().dragged() != this && has_focus() && core_.field_open(true)) {
        core_.place_caret(field_offset(x), shift_down(flags));
        selecting_ = true;
    }
}

void DataWindowControl::on_lbutton_up(int x, int y, std::uint32_t) {
    if (DroppedList* l = list_showing()) {
        // The release over an item chooses it; the list keeps the capture.
        place_list();
        const gfx::Point p = window_px(x, y);
        pressed_ = false;
        selecting_ = false;
        if (l->release(p.x, p.y) == DroppedList::Outcome::Chosen) core_.choose(l->highlighted());
        else core_.tell_shown();
        // A list that holds no capture lets go of the one its bar's thumb took.
        if (!list_capture_ && desktop().capture() == this) desktop().set_capture(nullptr);
        sync_list();
        return;
    }
    bar_release();
    rt::Ref<Control> self(this);
    if (header_release(x) && !self.valid()) return;
    pressed_ = false;
    selecting_ = false;
}

void DataWindowControl::on_double_click(int x, int y, std::uint32_t) {
    if (bar_press(x, y)) return;  // a second press on a scroll bar
    if (!Enabled()) return;
    // The pair's first press may have scrolled another row under the
    // pointer: the double click is on the row and object that press hit.
    if (press_row_ < 0 || press_row_ > core_.RowCount()) {
        pointer_event("doubleclicked", x, y);
        return;
    }
    const long row = press_row_;
    const std::string name = press_object_;
    press_row_ = -1;
    rt::Ref<Control> self(this);
    notify("doubleclicked", {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwobject(name)))});
    if (!self.valid()) return;
    // On the open edit field it selects the word under the pointer.
    const dw::DwObject* o = core_.definition().object(name);
    if (o && o->kind == "column" && o->column == core_.GetColumn() && core_.GetRow() == row && has_focus() &&
        core_.field_open(true))
        core_.select_word(field_offset(x));
}

void DataWindowControl::on_rbutton_down(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    pointer_event("rbuttondown", x, y);
}

void DataWindowControl::on_key_down(int vk, int keyflags) {
    const bool alt = rt::Application::current().key_down(18);
    core_.set_size(width_, height_);
    // An open list takes its keys first, as the list window has them; so do
    // Alt+Down and Alt+Up on a list item, which drop and close its list:
    // the key event hears of none of them.
    if (core_.list_key(vk, alt)) return;
    if (alt && (vk == 38 || vk == 40) && !core_.preview()) {
        const std::string style = core_.edit_style(core_.GetColumn());
        if ((style == "ddlb" || style == "dddw") && core_.edit_key(vk, keyflags, alt)) return;
    }
    rt::Ref<Control> self(this);
    rt::EventResult r = notify("dwnkey", {rt::Arg(vk), rt::Arg(keyflags)});
    if (!self.valid() || (r && *r == 1)) return;
    if (core_.preview() && preview_key(vk)) return;
    if (core_.edit_key(vk, keyflags, alt)) return;
    long row = core_.GetRow();
    switch (vk) {
        case 38:  // Up
            if (row > 1) core_.ScrollToRow(row - 1);
            return;
        case 40:  // Down
            if (row < core_.RowCount()) core_.ScrollToRow(row + 1);
            return;
        case 36:  // Ctrl+Home, or Home where no field takes typing: the first row
            core_.ScrollToRow(1);
            return;
        case 35:  // Ctrl+End, or End where no field takes typing: the last row and the summary
            if (core_.ScrollToRow(core_.RowCount()) == 1 && self.valid() && core_.GetRow() == core_.RowCount())
                core_.show_end();
            return;
        case 33:  // Page Up and Page Down: a page of rows, the current row with it
        case 34:
            core_.page_rows(vk == 34 ? 1 : -1);
            return;
        case 9:   // Tab: the next tab position, wrapping to the next row
        case 13:  // Enter: the same column of the next row
            // Without a current item the key goes to the window.
            if (row >= 1 && row <= core_.RowCount() && core_.GetColumn() >= 1 && !core_.tab_columns(row).empty()) {
                move_on(vk, vk == 9 && (keyflags & 1) != 0);
                return;
            }
            Control::on_key_down(vk, keyflags);
            return;
        default: Control::on_key_down(vk, keyflags);
    }
}

void DataWindowControl::move_on(int vk, bool back) {
    rt::Ref<Control> self(this);
    const long row = core_.GetRow();
    // A value the item refuses keeps the focus where it is.
    if (core_.AcceptText() < 0 || !self.valid() || core_.GetRow() != row) return;
    if (vk == 13) {
        if (row < core_.RowCount()) core_.ScrollToRow(row + 1);
        return;
    }
    const std::vector<int> order = core_.tab_columns(row);
    auto it = std::find(order.begin(), order.end(), core_.GetColumn());
    if (it == order.end()) {
        core_.SetColumn(back ? order.back() : order.front());
        return;
    }
    if (!back && it + 1 != order.end()) {
        core_.SetColumn(*(it + 1));
        return;
    }
    if (back && it != order.begin()) {
        core_.SetColumn(*(it - 1));
        return;
    }
    // On to the first (back to the last) tab position of the next row that
    // has one; none: the field stays.
    for (long next = back ? row - 1 : row + 1; next >= 1 && next <= core_.RowCount(); next += back ? -1 : 1) {
        const std::vector<int> cols = core_.tab_columns(next);
        if (cols.empty()) continue;
        const int col = back ? cols.back() : cols.front();
        if (core_.ScrollToRow(next) < 0 || !self.valid() || core_.GetRow() != next) return;
        if (core_.GetColumn() != col) core_.SetColumn(col);
        return;
    }
}

void DataWindowControl::on_text(const rt::String& text) {
    if (text.is_null()) return;
    core_.set_size(width_, height_);
    core_.type(text.str());
    // An open list of an item that takes typing highlights the first item
    // the field's text begins.
    if (DroppedList* l = core_.dropped_list()) {
        const dw::DropDownList* d = core_.drop_down();
        const auto& columns = core_.definition().columns;
        const dw::DwObject* o = d->column >= 1 && d->column <= static_cast<int>(columns.size())
                                    ? core_.definition().object(columns[static_cast<std::size_t>(d->column - 1)].name)
                                    : nullptr;
        const std::string takes = o ? rt::lower_ascii(o->props.get(core_.edit_style(d->column) + ".allowedit")) : "";
        if ((takes == "yes" || takes == "1" || takes == "true") && l->highlight_prefix(core_.GetText())) {
            InvalidateRect();
            sync_list();
        }
    }
}

void DataWindowControl::drag_within(Control& source, int x, int y) {
    drag_x_ = x;
    drag_y_ = y;
    auto [row, dwo] = under(x, y);
    raise("dragwithin", {rt::Arg(source), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
}

void DataWindowControl::drag_drop(Control& source) {
    // The drop lands where the pointer is now (the last drag move may have
    // been elsewhere).
    drag_x_ = desktop().pointer_x - screen_x();
    drag_y_ = desktop().pointer_y - screen_y();
    auto [row, dwo] = under(drag_x_, drag_y_);
    raise("dragdrop", {rt::Arg(source), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
}

void DataWindowControl::drag_leave(Control& source) { raise("dragleave", {rt::Arg(source)}); }

void DataWindowControl::focus_gained() {
    Control::focus_gained();
    if (is_valid()) sync_list();
}

void DataWindowControl::focus_lost() {
    // The text refused here is not refused again, box and all, by the
    // losefocus script's own AcceptText.
    const dw::DataWindow::RefusalHeld held(core_);
    core_.AcceptText();
    Control::focus_lost();
}

void DataWindowControl::capture_lost() {
    // The open list closes when the pointer goes elsewhere.
    if (list_capture_) {
        list_capture_ = false;
        if (core_.drop_down()) {
            core_.close_drop_down();
            core_.tell_shown();
        }
    }
    hbar_.cancel();
    vbar_.cancel();
    if (header_drag_.kind != HeaderDrag::Kind::None) {
        header_drag_ = HeaderDrag{};
        InvalidateRect();
    }
    Control::capture_lost();
}

void DataWindowControl::end_life() {
    release_dwobjects();
    Control::end_life();
}

void DataWindowControl::engine_message(const rt::String& title, const rt::String& text) {
    rt::MessageBox(title, text, rt::Icon::StopSign, rt::Buttons::OK, 1);
}

}  // namespace ui
