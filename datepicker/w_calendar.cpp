/*
 * Builds the borderless picker window with its cancel button and its calendar control. When the
 * window opens, it hides itself, moves to the pointer and reads the text passed in the message. It
 * then starts the calendar in date mode or in date-and-time mode and shows itself again. Each
 * timer tick rewrites the calendar's clock label, and the cancel button closes the window after
 * its base click handler has run.
 */
#include "datepicker/w_calendar.h"

#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"

namespace datepicker {
namespace {

// The picker opens this far below the pointer.
constexpr int kBelowPointer = 20;

// Both MDI and MDIHelp windows count as frames.
bool is_frame(const ui::Window& w) { return w.type == ui::WindowType::MDI || w.type == ui::WindowType::MDIHelp; }

}  // namespace

w_calendar::w_calendar() {
    type = ui::WindowType::Response;
    set_size(1394, 808);
    TitleBar = false;
    ControlMenu = false;
    MinBox = false;
    MaxBox = false;
    Resizable = false;
    BackColor = 33089231;
    Icon = "DataWindow5!";

    cb_2 = add<CancelButton>("cb_2");
    place_button(*cb_2, 1047, 261, 40, "取消", "ico\\close.ico", "关闭");

    uo_1 = add<uo_calendar>("uo_1");
    uo_1->Move(0, 0);
    uo_1->TabOrder = 10;
}

rt::Ref<ui::Window> w_calendar::wf_getparentwin(const rt::Ref<ui::Window>& v_win) const {
    if (!v_win.valid()) return v_win;
    ui::Window* frame = nullptr;
    // The walk starts at v_win itself and stops at the first frame or at an invalid window. A
    // frame passed in therefore finds itself, and since it is not its own sheet, it is handed back
    // unchanged.
    for (ui::Window* w = v_win.get(); w && w->is_valid(); w = w->ParentWindow())
        if (is_frame(*w)) {
            frame = w;
            break;
        }
    bool child = v_win->type == ui::WindowType::Child;
    if (frame) {
        if (child) return rt::Ref<ui::Window>(frame);
        // A window that is not a child counts as the frame's only if the frame's sheet list holds
        // it.
        for (ui::Window* s = frame->GetFirstSheet(); s && s->is_valid(); s = frame->GetNextSheet(s))
            if (s == v_win.get()) return rt::Ref<ui::Window>(frame);
        return v_win;
    }
    if (child) {
        ui::Window* parent = v_win->ParentWindow();
        if (parent && parent->is_valid()) return rt::Ref<ui::Window>(parent);
    }
    return v_win;
}

void w_calendar::place_at_pointer() {
    // The pointer in the coordinates of Move: the screen, or the parent's
    // client area for a child window.
    const ui::Desktop& d = ui::desktop();
    // With the pointer at (500, 300), the start point is (500, 320).
    int x = d.pointer_x, y = d.pointer_y + kBelowPointer;
    if (type == ui::WindowType::Child)
        if (ui::Window* p = ParentWindow()) x -= p->screen_x(), y -= p->screen_y();
    rt::Environment env;
    rt::GetEnvironment(env);
    // The screen size is converted from pixels to the units of Width(), Height() and Move, so the
    // edge tests compare like with like.
    int screen_width = rt::px_to_lu_x(env.ScreenWidth.get());
    int screen_height = rt::px_to_lu_y(env.ScreenHeight.get());
    // With x = 1200, a width of 1394 and a screen 2000 wide, 2594 passes the edge, so x becomes
    // -194.
    if (x + Width() > screen_width) x -= Width();
    if (y + Height() > screen_height) y -= Height();
    Move(x, y);
}

rt::EventResult w_calendar::open() {
    // Hiding first keeps the window from being seen at its old place or in the wrong mode before
    // Move and the mode switch.
    Hide();
    place_at_pointer();
    rt::String p = rt::message().StringParm;
    // For "2004-02-29 13:45:10" (19 bytes), the date is "2004-02-29" and the time is "13:45:10". A
    // text of exactly 10 bytes takes the date branch.
    if (!p.is_null() && rt::Len(p).get() > 10) {
        uo_1->init_cal(rt::DateOf(rt::Left(p, 10)));
        uo_1->set_date_format("yyyy-mm-dd");
        uo_1->em_time->set_masked_text(rt::StringOf(rt::TimeOf(rt::Right(p, 8))));
    } else {
        uo_1->init_cal(rt::DateOf(p));  // a null text: today
        uo_1->set_date_format("yyyy-mm-dd");
        // In date mode the time field, its label and the clock are hidden.
        uo_1->em_time->Hide();
        uo_1->st_time->Hide();
        uo_1->st_nowtime->Hide();
    }
    Show();
    return rt::no_value;
}

rt::EventResult w_calendar::timer() {
    // The clock label is rewritten even while it is hidden in date mode.
    uo_1->st_nowtime->Text = clock_text();
    return rt::no_value;
}

rt::EventResult w_calendar::CancelButton::clicked() {
    controls::uo_xpbutton::clicked();
    ui::Close(window());
    return rt::no_value;
}

}  // namespace datepicker
