#include "controls/uo_splitbar.h"

#include <algorithm>

#include "controls/variants.h"
#include "platform/runtime/errors.h"
#include "platform/ui/desktop.h"

namespace controls {

namespace {
int arg_int(const rt::Args& a, std::size_t i) {
    return a.size() > i && !a[i].to_long().is_null() ? static_cast<int>(a[i].to_long().get()) : 0;
}
}  // namespace

uo_splitbar::uo_splitbar() {
    set_width(2386);
    set_height(92);
    painter_font(font, "Arial", 0, 2);
    font.TextSize = -12;
    TextColor = 33554432;
    BackColor = 33089231;
    FocusRectangle = false;
    Text = "";
    bind_message(513, "ue_lbuttondown");
    bind_message(512, "ue_mousemove");
    bind_message(514, "ue_lbuttonup");
    on("ue_lbuttondown", [this](const rt::Args& a) {
        return ue_lbuttondown(static_cast<std::uint32_t>(arg_int(a, 0)), arg_int(a, 1), arg_int(a, 2));
    });
    on("ue_mousemove", [this](const rt::Args& a) {
        return ue_mousemove(static_cast<std::uint32_t>(arg_int(a, 0)), arg_int(a, 1), arg_int(a, 2));
    });
    on("ue_lbuttonup", [this](const rt::Args& a) {
        return ue_lbuttonup(static_cast<std::uint32_t>(arg_int(a, 0)), arg_int(a, 1), arg_int(a, 2));
    });
}

rt::EventResult uo_splitbar::constructor() {
    of_setpointer();
    set_width(ii_barthickness);
    BackColor = kColour;
    return rt::no_value;
}

void uo_splitbar::of_setpointer() {
    if (ic_vh_flag == 'V') Pointer = "ico\\mouse2.cur";
    else if (ic_vh_flag == 'H') Pointer = "ico\\mouse1.cur";
    else Pointer = "Arrow!";
}

namespace {

// One axis of the layout: position and size along it.
struct Axis {
    bool horizontal;  // X and Width; else Y and Height
    int pos(const ui::WindowObject& o) const { return horizontal ? o.X() : o.Y(); }
    int size(const ui::WindowObject& o) const { return horizontal ? o.Width() : o.Height(); }
    void set_pos(ui::WindowObject& o, int v) const { horizontal ? o.set_x(v) : o.set_y(v); }
    void set_size(ui::WindowObject& o, int v) const { horizontal ? o.set_width(v) : o.set_height(v); }
};

// The first control ends where the bar begins; the second keeps its far
// edge and begins where the bar ends.  A bar that reaches past the second's
// far edge (let go a little short of it) leaves the second empty at that
// edge; no size goes below 0.
void meet(const Axis& a, ui::WindowObject& bar, ui::Control& first, ui::Control& second) {
    a.set_size(first, std::max(0, a.pos(bar) - a.pos(first)));
    const int far = a.pos(second) + a.size(second);
    const int begin = std::min(a.pos(bar) + a.size(bar), far);
    a.set_size(second, far - begin);
    a.set_pos(second, begin);
}

}  // namespace

void uo_splitbar::of_setcontrols(ui::Control* adrg_1, ui::Control* adrg_2, char ac_vh_flag) {
    ic_vh_flag = ac_vh_flag >= 'a' && ac_vh_flag <= 'z' ? static_cast<char>(ac_vh_flag - 'a' + 'A') : ac_vh_flag;
    if (ic_vh_flag != 'V' && ic_vh_flag != 'H') return;
    const bool v = ic_vh_flag == 'V';
    rt::Ref<ui::Control>& first = v ? idrg_left : idrg_up;
    rt::Ref<ui::Control>& second = v ? idrg_right : idrg_down;
    first = adrg_1;
    second = adrg_2;
    const Axis drag{v}, across{!v};
    drag.set_size(*this, ii_barthickness);
    meet(drag, *this, *first, *second);
    // The bar and the second control span the first control across.
    across.set_pos(*this, across.pos(*first));
    across.set_size(*this, across.size(*first));
    across.set_pos(*second, across.pos(*first));
    across.set_size(*second, across.size(*first));
}

ui::WindowObject& uo_splitbar::parent_or_error() const {
    ui::WindowObject* p = parent_object();
    if (!p) throw rt::RuntimeError(rt::ErrorCode::MissingParent);
    return *p;
}

rt::EventResult uo_splitbar::ue_lbuttondown(std::uint32_t, int, int) {
    of_setpointer();
    ib_mousedown = true;
    BackColor = kColour;
    // The bar holds the mouse until the button comes up, wherever that is.
    ui::SetCapture(this);
    return rt::no_value;
}

rt::EventResult uo_splitbar::ue_mousemove(std::uint32_t flags, int, int) {
    of_setpointer();
    if (!ib_mousedown) return rt::no_value;
    if ((flags & ui::kLeftButtonFlag) == 0) {
        // The button came up where the bar did not hear it.
        end_drag();
        return rt::no_value;
    }
    SetPosition(ui::Position::ToTop);
    if (ic_vh_flag != 'V' && ic_vh_flag != 'H') return rt::no_value;
    const bool v = ic_vh_flag == 'V';
    const Axis drag{v};
    ui::WindowObject& parent = parent_or_error();
    const int pointer = (v ? parent.PointerX() : parent.PointerY()).get();
    ui::Control& first = v ? *idrg_left : *idrg_up;
    ui::Control& second = v ? *idrg_right : *idrg_down;
    if (pointer <= drag.pos(first) || pointer >= drag.pos(second) + drag.size(second)) return rt::no_value;
    drag.set_pos(*this, pointer);
    return rt::no_value;
}

rt::EventResult uo_splitbar::ue_lbuttonup(std::uint32_t, int, int) {
    if (!ib_mousedown) return rt::no_value;
    end_drag();
    return rt::no_value;
}

void uo_splitbar::end_drag() {
    ib_mousedown = false;
    BackColor = kColour;
    if (ui::GetCapture() == this) ui::ReleaseCapture();
    if (ic_vh_flag == 'V') meet(Axis{true}, *this, *idrg_left, *idrg_right);
    else if (ic_vh_flag == 'H') meet(Axis{false}, *this, *idrg_up, *idrg_down);
}

}  // namespace controls
