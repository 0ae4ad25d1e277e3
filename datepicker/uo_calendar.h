// The month calendar: a user object that shows one month on the grid
// `d_calendar`, frames the selected day, lets the user pick a day with the
// mouse or the keys, change month and year in its two spin fields, jump to
// today, and (when its host shows the time field) edit a time beside a
// running clock.  Its OK button, a double click on a day and Enter in the
// grid post `ue_close`, which closes the window holding the calendar with
// the chosen value (see w_calendar.h):
//
//   "yyyy-mm-dd"            while the time field is hidden
//   "yyyy-mm-dd hh:mm:ss"   the date, a blank and the time field's text
//   ""                      while the selected date is null
//
// The host calls init_cal before the grid shows anything.  After init_cal
// and draw_month the selection state agrees: ii_year/ii_month are the month
// on the grid and in the two fields, 1 <= ii_day <= its length, the frame
// `p_sel` stands on the cell of that day, is_old_column names the cell and
// id_date_selected is the date.  The calendar shows every year a date
// holds, kFirstYear to kLastYear (also the spin range of its year field), so
// it opens on any date it is given and OK gives that date back unless the
// user chose another; a month outside 1 to 12 or a year outside them, typed
// or stepped with Ctrl and an arrow, is refused: the display stays and the
// fields show it again.
#pragma once

#include <cstdint>

#include "controls/uo_xpbutton.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"
#include "platform/ui/controls.h"

namespace datepicker {

class uo_calendar : public ui::UserObject {
public:
    // The OK button: posts ue_close to the calendar.
    class OkButton : public controls::uo_xpbutton {
    protected:
        rt::EventResult clicked() override;
    };
    // The clock label: shows the time from its creation on and starts the
    // one-second timer of the window that holds the calendar; a click
    // copies the time into the time field.
    class Clock : public ui::StaticText {
    protected:
        rt::EventResult constructor() override;
        rt::EventResult clicked() override;
    };
    // The year and month fields: a pointer move over the field (the set-
    // cursor message) applies both fields' texts to the grid when this
    // field's text differs from the month shown.
    class Field : public ui::EditMask {
    public:
        explicit Field(bool year) : year_(year) {}

    protected:
        rt::EventResult other(std::uint32_t wparam, std::int32_t lparam) override;

    private:
        bool year_;
    };
    // The hidden grid toggle: hides the grid, or rebuilds and shows it.
    class Toggle : public ui::PictureButton {
    protected:
        rt::EventResult clicked() override;
    };
    // The day grid on d_calendar: clicks select, a double click picks, the
    // keys move (its key-down notification is bound to ue_dwnkey).
    class Grid : public ui::DataWindowControl {
    public:
        Grid();

    protected:
        rt::EventResult clicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult doubleclicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult ue_dwnkey(int key, int keyflags);
    };

    uo_calendar();

    // The years the calendar shows: those of a date.
    static constexpr int kFirstYear = rt::kFirstYear;
    static constexpr int kLastYear = rt::kLastYear;

    // Controls, in creation order (also front to back).
    OkButton* cb_2;
    Clock* st_nowtime;
    ui::EditMask* em_time;
    Field* em_month;
    Field* em_year;
    Toggle* pb_ddlb;
    Grid* dw_cal;
    ui::StaticText* st_time;

    // Selection state (16-bit integers, 0 until the calendar is set up).
    rt::Integer ii_day = 0;
    rt::Integer ii_month = 0;
    rt::Integer ii_year = 0;
    rt::String is_old_column = "";
    rt::String is_dateformat = "";
    // The selected date; null counts as no selection (ue_close then gives "").
    rt::Date id_date_selected;

    // Days of a month: 28 to 31, and 0 for a month outside 1 to 12.
    rt::Integer days_in_month(const rt::Integer& month, const rt::Integer& year) const;
    // Shows another month keeping the selected day number (lowered to the
    // month's last day where the month is shorter).  Before the calendar is
    // set up it sets it up on that month.
    void draw_month(const rt::Integer& year, const rt::Integer& month);
    // Writes the day numbers of a month whose 1st falls on weekday number
    // `ai_start_day_num` (1 Sunday) into the grid's row; no cell is marked
    // afterwards.
    void enter_day_numbers(const rt::Integer& ai_start_day_num, const rt::Integer& ai_days_in_month);
    // "Jan" ... "Dec" (exactly) to 1 ... 12; anything else 0.
    rt::Integer get_month_number(const rt::String& as_month) const;
    // Sets the calendar up on a date: inserts the grid's row (callers that
    // set it up again remove the rows first), shows the month and selects
    // the day.  A null date sets it up on today.
    void init_cal(const rt::Date& ad_start_date);
    // Takes a cell's border off ("" does nothing); -1 and a message box
    // titled "Modify" when the grid refuses.
    rt::Integer unhighlight_column(const rt::String& as_column);
    // Moves the frame onto "cell<N>" (from a cell after the 28th holding no
    // day of the month shown, back to the month's last day) and selects
    // its day.  Any other name leaves the selection as it is.  Always 1.
    rt::Integer highlight_column(const rt::String& as_column);
    // Called with the selected date when a day is picked by double click
    // and when a format is set; does nothing here (a descendant may act).
    virtual void set_date(const rt::Date& ad_date);
    void set_date_format(const rt::String& as_date_format);

    // Whether init_cal has given the grid its row.
    bool set_up() const;

protected:
    // Closes the window holding the calendar with the chosen value; a
    // repeat after a close does nothing.
    virtual rt::EventResult ue_close();

private:
    // Writes ii_year and ii_month into the two fields.
    void show_month_in_fields();
    // The text of cell n in the grid's row ("" for a null item).
    rt::String cell_text(int n) const;
    // Puts the frame on the object `name` of the grid.
    void move_frame(const rt::String& name);
    // The state after the user chose the day in cell `name` holding `day`.
    void select(const rt::String& name, const rt::String& day);
    // Whether the time field holds a whole time of day to hand back; blank
    // seconds after whole hours and minutes are filled in as 00 first.
    bool time_taken();
    bool closed_ = false;
};

// The line of the picker's buttons (the calendar's OK, the window's cancel).
inline constexpr int kButtonLineY = 668;
// Sets up one of those skinned buttons: x, width, tab order, caption,
// picture file and tooltip text.
void place_button(controls::uo_xpbutton& b, int x, int width, int tab, const char* text, const char* picture,
                  const char* tip);

// The clock label's text for the current time: "当前时间：hh:mm:ss".
rt::String clock_text();

// The cell number in a name "cell1" ... "cell42"; 0 for any other text.
int cell_number(const rt::String& name);

}  // namespace datepicker
