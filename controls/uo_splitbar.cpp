#include "controls/uo_splitbar.h"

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

void uo_splitbar::of_setcontrols(ui::Control* adrg_1, ui::Control* adrg_2, char ac_vh_flag) {
    ic_vh_flag = ac_vh_flag >= 'a' && ac_vh_flag <= 'z' ? static_cast<char>(ac_vh_flag - 'a' + 'A') : ac_vh_flag;
    if (ic_vh_flag == 'V') {
        idrg_left = adrg_1;
        idrg_right = adrg_2;
        set_width(ii_barthickness);
        idrg_left->set_width(X() - idrg_left->X());
        idrg_right->set_width((idrg_right->X() + idrg_right->Width()) - (X() + Width()));
        idrg_right->set_x(X() + Width());
        set_y(idrg_left->Y());
        set_height(idrg_left->Height());
        idrg_right->set_y(idrg_left->Y());
        idrg_right->set_height(idrg_left->Height());
    } else if (ic_vh_flag == 'H') {
        idrg_up = adrg_1;
        idrg_down = adrg_2;
        set_height(ii_barthickness);
        idrg_up->set_height(Y() - idrg_up->Y());
        idrg_down->set_height((idrg_down->Y() + idrg_down->Height()) - (Y() + Height()));
        idrg_down->set_y(Y() + Height());
        set_x(idrg_up->X());
        set_width(idrg_up->Width());
        idrg_down->set_x(idrg_up->X());
        idrg_down->set_width(idrg_up->Width());
    }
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
    if (ic_vh_flag == 'V') {
        const int li_x = parent_or_error().PointerX().get();
        if (li_x <= idrg_left->X() || li_x >= idrg_right->X() + idrg_right->Width()) return rt::no_value;
        set_x(li_x);
    } else if (ic_vh_flag == 'H') {
        const int li_y = parent_or_error().PointerY().get();
        if (li_y <= idrg_up->Y() || li_y >= idrg_down->Y() + idrg_down->Height()) return rt::no_value;
        set_y(li_y);
    }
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
    if (ic_vh_flag == 'V') {
        idrg_left->set_width(X() - idrg_left->X());
        idrg_right->set_width((idrg_right->X() + idrg_right->Width()) - (X() + Width()));
        idrg_right->set_x(X() + Width());
    } else if (ic_vh_flag == 'H') {
        idrg_up->set_height(Y() - idrg_up->Y());
        idrg_down->set_height((idrg_down->Y() + idrg_down->Height()) - (Y() + Height()));
        idrg_down->set_y(Y() + Height());
    }
}

}  // namespace controls
