// The date picker: a modal window that opens at the mouse pointer on the
// text of a date or date-and-time field and closes with the chosen value.
//
//   ui::OpenWithParm(w_calendar_var, ui::Parm("2004-02-29 13:45:10"));
//   rt::String chosen = rt::message().StringParm;   // "" when nothing was chosen
//
// The parameter chooses the mode by its length in bytes: up to 10 bytes it
// is read whole as a date (date mode: no time field, no clock); a longer one
// is split by position, its first 10 bytes the date and its last 8 the time
// (date-and-time mode).  A text that holds no date opens January 1900; a
// null text opens today.  The picker opens with its top left 20 units below
// the pointer, to the left of the pointer where it would pass the screen's
// right edge and above it where it would pass the bottom (it is not kept on
// the screen).  OK, a double click on a day or Enter in the grid close it
// with the value (uo_calendar.h); its cancel button closes it with "".
#pragma once

#include "controls/uo_xpbutton.h"
#include "datepicker/uo_calendar.h"
#include "platform/runtime/object.h"
#include "platform/ui/window.h"

namespace datepicker {

class w_calendar : public ui::Window {
public:
    // The cancel button.
    class CancelButton : public controls::uo_xpbutton {
    protected:
        rt::EventResult clicked() override;
    };

    w_calendar();

    // Controls, in creation order.
    CancelButton* cb_2;
    uo_calendar* uo_1;

    // The window in whose coordinates the pointer is read to place a window:
    // the MDI frame for a sheet and for a child window with a frame above
    // it, the parent of any other child window, the window itself otherwise
    // (a null or destroyed one is handed back as it is).
    rt::Ref<ui::Window> wf_getparentwin(const rt::Ref<ui::Window>& v_win) const;

protected:
    rt::EventResult open() override;
    rt::EventResult timer() override;

private:
    // Places the window at the pointer on the screen.
    void place_at_pointer();
};

// The global variable of the picker, through which it is opened.
inline ui::WindowVar<w_calendar> w_calendar_var;

}  // namespace datepicker
