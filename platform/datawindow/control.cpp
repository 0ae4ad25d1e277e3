#include "platform/datawindow/control.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/messagebox.h"
#include "platform/ui/desktop.h"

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
}

void DataWindowControl::on_geometry_changed() { core_.set_size(width_, height_); }

std::pair<long, dw::DWObject*> DataWindowControl::under(int x, int y) {
    core_.set_size(width_, height_);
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
    return raise(name, {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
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

void DataWindowControl::on_mouse_move(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    pointer_event("dwmousemove", x, y);
}

void DataWindowControl::on_lbutton_down(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    pressed_ = true;
    auto [row, dwo] = under(x, y);
    rt::Ref<Control> self(this);
    rt::EventResult r =
        raise("clicked", {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
    if (!self.valid()) return;
    if (r && *r == 1) return;  // the script keeps the focus where it is
    SetFocus();
    if (row > 0) {
        if (core_.SetRow(row) < 0) return;
        if (dwo && dwo->Type().str() == "column") {
            const dw::DwObject* o = core_.definition().object(dwo->Name().str());
            if (o && dw::leading_int(o->props.get("tabsequence", "0")) > 0) {
                core_.SetColumn(o->column);
                // A press on a check box toggles it, unless the press began
                // a drag or the DataWindow is read-only.
                if (o->props.find("checkbox.on") && core_.GetColumn() == o->column && !read_only() &&
                    desktop().dragged() != this)
                    toggle_check_box(*o, row);
            }
        }
    }
}

bool DataWindowControl::read_only() { return core_.describe_path("DataWindow.ReadOnly") == "yes"; }

void DataWindowControl::toggle_check_box(const dw::DwObject& o, long row) {
    std::string on = o.props.get("checkbox.on"), off = o.props.get("checkbox.off");
    auto v = core_.GetItem(row, o.column);
    bool is_on = v && !v->is_null() && v->text() == on;
    core_.SetText(is_on ? off : on);
    core_.AcceptText();
}

void DataWindowControl::on_lbutton_up(int, int, std::uint32_t) { pressed_ = false; }

void DataWindowControl::on_double_click(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    pointer_event("doubleclicked", x, y);
}

void DataWindowControl::on_rbutton_down(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    pointer_event("rbuttondown", x, y);
}

void DataWindowControl::on_key_down(int vk, int keyflags) {
    rt::Ref<Control> self(this);
    rt::EventResult r = raise("dwnkey", {rt::Arg(vk), rt::Arg(keyflags)});
    if (!self.valid() || (r && *r == 1)) return;
    long row = core_.GetRow();
    switch (vk) {
        case 38:  // Up
            if (row > 1) core_.ScrollToRow(row - 1);
            return;
        case 40:  // Down
            if (row < core_.RowCount()) core_.ScrollToRow(row + 1);
            return;
        case 36:  // Home
            core_.ScrollToRow(1);
            return;
        case 35:  // End
            core_.ScrollToRow(core_.RowCount());
            return;
        case 9: {  // Tab: the next column in tab order, else the next control
            std::vector<std::pair<int, int>> order;  // tabsequence, column
            for (auto& o : core_.definition().objects)
                if (o.kind == "column") {
                    int t = dw::leading_int(o.props.get("tabsequence", "0"));
                    if (t > 0) order.emplace_back(t, o.column);
                }
            std::sort(order.begin(), order.end());
            bool back = (keyflags & 1) != 0;
            int cur = core_.GetColumn();
            auto it = std::find_if(order.begin(), order.end(), [&](auto& p) { return p.second == cur; });
            if (it != order.end()) {
                if (!back && it + 1 != order.end()) {
                    core_.SetColumn((it + 1)->second);
                    return;
                }
                if (back && it != order.begin()) {
                    core_.SetColumn((it - 1)->second);
                    return;
                }
            }
            Control::on_key_down(vk, keyflags);
            return;
        }
        default: Control::on_key_down(vk, keyflags);
    }
}

void DataWindowControl::on_text(const rt::String& text) {
    if (core_.GetRow() < 1 || core_.GetColumn() < 1 || read_only()) return;
    core_.SetText(core_.GetText() + text.str());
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

void DataWindowControl::focus_lost() {
    core_.AcceptText();
    Control::focus_lost();
}

void DataWindowControl::end_life() {
    release_dwobjects();
    Control::end_life();
}

void DataWindowControl::engine_message(const rt::String& title, const rt::String& text) {
    rt::MessageBox(title, text, rt::Icon::StopSign, rt::Buttons::OK, 1);
}

}  // namespace ui
