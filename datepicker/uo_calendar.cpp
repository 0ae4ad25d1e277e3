/*
 * Implements the month calendar user object. The constructor builds its eight controls and hooks
 * ue_close. init_cal then gives the grid its one row and shows a first month, and draw_month shows
 * later months. Every handler shares one selection state (ii_year, ii_month, ii_day,
 * is_old_column, id_date_selected): grid clicks, arrow keys, the spin fields and the toggle change
 * it through init_cal, draw_month, highlight_column or select, and these also move the frame
 * p_sel. OK, a double click and Enter all post ue_close, which checks the time field and closes
 * the holding window with the date text.
 */
#include "datepicker/uo_calendar.h"

#include <algorithm>
#include <cctype>

#include "datepicker/d_calendar.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"
#include "platform/ui/window.h"

namespace datepicker {
namespace {

// The set-cursor message's lParam while the pointer moves over a control's
// client area: the mouse-move message (512) above, HTCLIENT (1) below.
constexpr std::int32_t kPointerMoves = 33554433;

// Virtual keys the grid tests.
constexpr int kEnter = 13;
constexpr int kCtrl = 17;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;

// Builds the grid object name for cell n, so 18 gives "cell18"; cell_number reads such names back.
rt::String cell_name(int n) { return rt::String("cell" + std::to_string(n)); }

// Whether a year and month can be shown.
bool showable(int year, int month) {
    // Only the year range is tested here; a day is checked by the callers.
    return year >= uo_calendar::kFirstYear && year <= uo_calendar::kLastYear && month >= 1 && month <= 12;
}

int value(const rt::Integer& v) { return v.get(); }

uo_calendar& calendar_of(const ui::Control& c) { return static_cast<uo_calendar&>(*c.parent_object()); }

// A label in bold 宋体 (GB2312) without a focus rectangle.
void label(ui::StaticText& st, int x, int y, int width, int height, const char* text, int points,
           std::int32_t background) {
    st.Move(x, y);
    st.Resize(width, height);
    st.Text = text;
    st.font = ui::Font{"宋体", -points, 700, false, false, 134, 0, 2};
    st.TextColor = 255;
    st.BackColor = background;
    st.FocusRectangle = false;
}

}  // namespace

// Places the button on the shared button line; the tooltip text goes into Tag.
void place_button(controls::uo_xpbutton& b, int x, int width, int tab, const char* text, const char* picture,
                  const char* tip) {
    b.Move(x, kButtonLineY);
    b.set_width(width);
    b.TabOrder = tab;
    b.Text = text;
    b.picname = picture;
    b.Tag = tip;
}

rt::String clock_text() { return "当前时间：" + rt::StringOf(rt::Now(), "hh:mm:ss"); }

// Accepts "cell" followed by one or two digits giving 1 to kCells. For example, "cell7" gives 7
// and "cell07" also gives 7, while "cell43" (past kCells), "cell", "cellx1" and a null string give
// 0.
int cell_number(const rt::String& name) {
    const std::string& s = name.str();
    if (name.is_null() || s.size() < 5 || s.size() > 6 || s.compare(0, 4, "cell") != 0) return 0;
    int n = 0;
    for (std::size_t i = 4; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        n = n * 10 + (s[i] - '0');
    }
    return n >= 1 && n <= kCells ? n : 0;
}

uo_calendar::uo_calendar() {
    // Runs before any control is made, so it comes before dw_cal is given the data object
    // "d_calendar" below.
    register_d_calendar();
    Resize(1390, 780);
    BackColor = 33089231;
    TabTextColor = 33554432;

    cb_2 = add<OkButton>("cb_2");
    place_button(*cb_2, 741, 270, 70, "确定", "ico\\ok.ico", "选择当前日期");

    st_nowtime = add<Clock>("st_nowtime");
    label(*st_nowtime, 718, 580, 571, 48, "当前时间：00:00:00", 9, 16777215);

    em_time = add<ui::EditMask>("em_time");
    em_time->Move(210, 676);
    em_time->Resize(366, 88);
    em_time->TabOrder = 50;
    em_time->MaskDataType_ = ui::MaskDataType::Time;
    em_time->Mask = "hh:mm:ss";
    em_time->Spin = true;
    // ue_close checks for this exact text: while the field still holds "none", time_taken accepts
    // it unchanged.
    em_time->Text = "none";
    em_time->font = ui::Font{"Arial", -11, 700, false, false, 0, 2, 2};
    em_time->TextColor = 33554432;
    em_time->Border = ui::BorderStyle::Lowered;

    auto field = [this](const char* name, bool year, int x, int width, int tab) {
        Field* f = add<Field>(name, year);
        f->Move(x, 20);
        f->Resize(width, 84);
        f->TabOrder = tab;
        f->MaskDataType_ = ui::MaskDataType::Numeric;
        f->Mask = year ? "####" : "##";
        f->Spin = true;
        f->SpinIncrement = 1;
        // The year spins over the years a date holds: a spin never takes it
        // away from the year shown in the wrong direction.
        f->SpinRange = year ? "1~9999" : "1~12";
        f->AutoSkip = true;
        f->font = ui::Font{"Arial", -12, 700, false, false, 0, 2, 2};
        f->TextColor = 33554432;
        f->Border = ui::BorderStyle::Lowered;
        return f;
    };
    em_month = field("em_month", false, 722, 192, 30);
    // Placeholder text only; init_cal and draw_month overwrite both fields with the month shown.
    em_month->Text = "12";
    em_year = field("em_year", true, 375, 265, 20);

    pb_ddlb = add<Toggle>("pb_ddlb");
    pb_ddlb->Move(1147, 820);
    pb_ddlb->Resize(91, 68);
    pb_ddlb->TabOrder = 50;
    pb_ddlb->font = ui::Font{"MS Sans Serif", -8, 400, false, false, 0, 2, 2};

    dw_cal = add<Grid>("dw_cal");
    dw_cal->Move(5, 0);
    dw_cal->Resize(1376, 652);
    dw_cal->TabOrder = 10;
    dw_cal->Border = false;
    dw_cal->set_DataObject("d_calendar");

    st_time = add<ui::StaticText>("st_time");
    label(*st_time, 18, 688, 192, 72, "时间：", 10, 33089231);

    // OK, a double click on a day and Enter in the grid all post this event, so the close runs
    // after the posting handler has returned.
    on("ue_close", [this](const rt::Args&) { return ue_close(); });
}

// init_cal inserts the grid's only row, and Reset removes it, so a row count above zero means a
// month is on display.
bool uo_calendar::set_up() const { return dw_cal->RowCount().get() > 0; }

// --- month display -------------------------------------------------------------------

rt::Integer uo_calendar::days_in_month(const rt::Integer& month, const rt::Integer& year) const {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A null month or one outside 1 to 12 gives 0. The year needs no check, because the year only
    // decides February.
    if (month.is_null() || value(month) < 1 || value(month) > 12) return 0;
    int m = value(month), y = year.get();
    // Gregorian rule: 2000 has 29 days in February, but 1900 has 28 because it is divisible by 100
    // and not by 400.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

void uo_calendar::show_month_in_fields() {
    em_year->set_masked_text(rt::StringOf(ii_year));
    em_month->set_masked_text(rt::StringOf(ii_month));
}

void uo_calendar::init_cal(const rt::Date& ad_start_date) {
    rt::Date start = ad_start_date.is_null() ? rt::Today() : ad_start_date;
    // A date whose year falls outside kFirstYear..kLastYear opens on 1 January 1900 instead.
    if (!showable(start.year(), start.month())) start = rt::Date(1900, 1, 1);
    // The row must exist before enter_day_numbers writes items into row 1.
    dw_cal->InsertRow(0);
    ii_month = static_cast<std::int16_t>(start.month());
    ii_year = static_cast<std::int16_t>(start.year());
    ii_day = static_cast<std::int16_t>(start.day());
    rt::Integer n = days_in_month(ii_month, ii_year);
    rt::Integer first = rt::DayNumber(rt::DateOf(ii_year, ii_month, rt::Integer(1)));
    // Day d of the month sits in cell first + d - 1. For example, if the 1st falls on weekday 4,
    // the 15th sits in cell18.
    rt::String cell = cell_name(value(first) + value(ii_day) - 1);
    show_month_in_fields();
    enter_day_numbers(first, n);
    highlight_column(cell);
    is_old_column = cell;
}

void uo_calendar::draw_month(const rt::Integer& year, const rt::Integer& month) {
    // A null year or month, or a month such as 13, is refused here before any state changes.
    if (year.is_null() || month.is_null() || !showable(value(year), value(month))) {
        // Refused: the month on display stays, and the fields show it again.
        if (set_up()) show_month_in_fields();
        return;
    }
    // The hourglass pointer and the paused redraw both last until the end of this method, so the
    // grid repaints once with the new month.
    rt::SetPointer(rt::Pointer::HourGlass);
    dw_cal->SetRedraw(false);
    if (!set_up()) {
        // Before setup ii_day may still be 0, and the new month may be shorter. The clamp keeps
        // the day valid: 0 becomes 1, and 31 in a 28-day February becomes 28.
        int day = std::clamp(value(ii_day), 1, value(days_in_month(month, year)));
        init_cal(rt::Date(value(year), value(month), day));
    } else {
        ii_month = month;
        ii_year = year;
        rt::Integer n = days_in_month(ii_month, ii_year);
        // The day number is kept where the new month allows it. Moving from 31 March to April
        // gives 30.
        if (value(ii_day) > value(n)) ii_day = n;
        rt::Integer first = rt::DayNumber(rt::DateOf(ii_year, ii_month, rt::Integer(1)));
        rt::String cell = cell_name(value(first) + value(ii_day) - 1);
        // Removes the old cell's border before the cells are rewritten, while is_old_column still
        // names it.
        unhighlight_column(is_old_column);
        show_month_in_fields();
        enter_day_numbers(first, n);
        highlight_column(cell);
    }
    rt::SetPointer(rt::Pointer::Arrow);
    dw_cal->SetRedraw(true);
}

void uo_calendar::enter_day_numbers(const rt::Integer& ai_start_day_num, const rt::Integer& ai_days_in_month) {
    int first = value(ai_start_day_num), days = value(ai_days_in_month);
    // Cells before the 1st are blanked. The loop also blanks cell `first` itself, and the next
    // loop writes day 1 there.
    for (int c = 1; c <= first; ++c) dw_cal->SetItem(1, c, rt::String(""));
    for (int d = 1; d <= days; ++d) dw_cal->SetItem(1, first + d - 1, rt::String(std::to_string(d)));
    // For example, with first 4 and 30 days, days 1 to 30 fill cells 4 to 33, and cells 34 to
    // kCells are blanked.
    for (int c = std::max(1, first + days); c <= kCells; ++c) dw_cal->SetItem(1, c, rt::String(""));
    unhighlight_column(is_old_column);
    // The caller must call highlight_column afterwards so the selection state points at a cell
    // again.
    is_old_column = "";
}

rt::Integer uo_calendar::get_month_number(const rt::String& as_month) const {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The comparison is exact and case-sensitive, so "jan" or "January" gives 0.
    for (int i = 0; i < 12; ++i)
        if (as_month == rt::String(kMonths[i])) return static_cast<std::int16_t>(i + 1);
    return 0;
}

void uo_calendar::set_date_format(const rt::String& as_date_format) {
    is_dateformat = as_date_format;
    // Re-sends the current selection to set_date so that set_date can act on the new format;
    // nothing is sent without a selection.
    if (!id_date_selected.is_null()) set_date(id_date_selected);
}

void uo_calendar::set_date(const rt::Date&) {}

// --- selection marker -------------------------------------------------------------------

rt::String uo_calendar::cell_text(int n) const {
    rt::String s = dw_cal->GetItemString(1, n);
    // A null item maps to "" so that callers can test for a blank cell with empty().
    return s.is_null() ? rt::String("") : s;
}

void uo_calendar::move_frame(const rt::String& name) {
    // Reads the cell's position from the grid and places p_sel kFrameOffset up and to the left of
    // it, so the frame surrounds the cell.
    rt::Long x = rt::LongOf(dw_cal->Describe(name + ".x")), y = rt::LongOf(dw_cal->Describe(name + ".y"));
    dw_cal->Modify("p_sel.x=" + rt::StringOf(rt::Long(x.get() - kFrameOffset)));
    dw_cal->Modify("p_sel.y=" + rt::StringOf(rt::Long(y.get() - kFrameOffset)));
}

rt::Integer uo_calendar::highlight_column(const rt::String& as_column) {
    int n = cell_number(as_column);
    // Names that are not cells return 1 without touching the selection.
    if (n == 0) return 1;
    // From a cell after the 28th that holds no day of the month shown, step
    // back to the month's last day.
    if (n > 28) {
        // A cell counts as holding a day only if its text is a number that makes a valid date in
        // the month shown.
        auto holds_day = [&](int c) {
            rt::String t = cell_text(c);
            return !t.empty() && rt::IsNumber(t) &&
                   rt::Date::valid(value(ii_year), value(ii_month), value(rt::IntegerOf(t)));
        };
        while (n > 1 && !holds_day(n)) --n;
    }
    rt::String name = cell_name(n);
    move_frame(name);
    // The selected day is taken from the cell actually framed, so ii_day, id_date_selected and
    // is_old_column stay in agreement.
    ii_day = rt::IntegerOf(cell_text(n));
    id_date_selected = rt::DateOf(ii_year, ii_month, ii_day);
    is_old_column = name;
    return 1;
}

rt::Integer uo_calendar::unhighlight_column(const rt::String& as_column) {
    if (as_column.is_null() || as_column.empty()) return 1;
    // Modify returns an error text; a null or empty text means the grid accepted the change.
    rt::String err = dw_cal->Modify(as_column + ".border=0");
    if (!err.is_null() && !err.empty()) {
        rt::MessageBox("Modify", err);
        return -1;
    }
    return 1;
}

void uo_calendar::select(const rt::String& name, const rt::String& day) {
    // The caller has already checked that `day` is not empty, so ii_day gets the cell's number.
    ii_day = rt::IntegerOf(day);
    unhighlight_column(is_old_column);
    move_frame(name);
    is_old_column = name;
    id_date_selected = rt::DateOf(ii_year, ii_month, ii_day);
}

// --- closing --------------------------------------------------------------------------

bool uo_calendar::time_taken() {
    // The field's first text, never given a time (a holder other than the
    // picker window that sets none), closes as it stands.
    if (em_time->Text == "none") return true;
    // Hours and minutes typed whole with the seconds left open: the seconds
    // are 00, and the field shows them before its text is handed back.
    const std::string text = em_time->Text.is_null() ? std::string() : em_time->Text.str();
    // Tests the two characters at positions at and at+1; callers check the length (8) first, so no
    // index runs past the end.
    auto digits = [&](std::size_t at) {
        return std::isdigit(static_cast<unsigned char>(text[at])) && std::isdigit(static_cast<unsigned char>(text[at + 1]));
    };
    // Only the exact shape "hh:mm:  " is repaired. For example, "12:30:  " becomes "12:30:00",
    // which is then written back into the field if it parses as a time.
    if (text.size() == 8 && digits(0) && text[2] == ':' && digits(3) && text[5] == ':' && text.compare(6, 2, "  ") == 0) {
        const std::string whole = text.substr(0, 6) + "00";
        if (rt::parse_time(whole)) em_time->set_masked_text(rt::String(whole));
    }
    rt::Time t;
    // GetData gives a null time when the field's text is not a time of day, and that null time is
    // the value returned.
    em_time->GetData(t);
    return !t.is_null();
}

rt::EventResult uo_calendar::ue_close() {
    // A second ue_close after a successful close, from a repeated post for example, returns at
    // once.
    if (closed_) return rt::no_value;
    ui::Window* w = window();
    rt::String result;
    // The time is checked only when a date is selected and the time field is visible; otherwise
    // the time is not part of the result.
    if (!id_date_selected.is_null() && em_time->Visible() && !time_taken()) {
        // A time that is unfinished (12:  :  ) or no time of day (25:99:00,
        // a paste that landed as 90:50:0 ) closes nothing: the caller would
        // read its text as another time, midnight for most.
        rt::MessageBox("警告", "时间格式不对！", rt::Icon::StopSign);
        em_time->SetFocus();
        return rt::no_value;
    }
    if (id_date_selected.is_null()) result = "";
    else if (!em_time->Visible()) result = rt::StringOf(id_date_selected, "yyyy-mm-dd");
    else result = rt::StringOf(id_date_selected, "yyyy-mm-dd") + " " + em_time->Text;
    // The object outlives the script that closes its window.
    if (ui::CloseWithReturn(w, ui::Parm(result)) == 1) closed_ = true;
    return rt::no_value;
}

// --- controls ---------------------------------------------------------------------------

rt::EventResult uo_calendar::OkButton::clicked() {
    // Lets the skinned button finish its own click handling first, then posts the close rather
    // than closing inside the click.
    controls::uo_xpbutton::clicked();
    calendar_of(*this).PostEvent("ue_close");
    return rt::no_value;
}

rt::EventResult uo_calendar::Clock::constructor() {
    // Shows the current time at once, without waiting for the first tick of the timer.
    Text = clock_text();
    ui::Timer(1, *this);
    return rt::no_value;
}

rt::EventResult uo_calendar::Clock::clicked() {
    calendar_of(*this).em_time->set_masked_text(rt::StringOf(rt::Now(), "hh:mm:ss"));
    return rt::no_value;
}

rt::EventResult uo_calendar::Field::other(std::uint32_t, std::int32_t lparam) {
    uo_calendar& cal = calendar_of(*this);
    // Only a pointer move over the field's client area acts; every other message passes through.
    if (lparam != kPointerMoves) return rt::no_value;
    // No redraw while this field still shows the month on display. For example, if the year field
    // reads "2024" while ii_year is 2023, both fields' texts are applied through draw_month, which
    // may refuse them.
    if (Text == rt::StringOf(year_ ? cal.ii_year : cal.ii_month)) return rt::no_value;
    cal.draw_month(rt::IntegerOf(cal.em_year->Text), rt::IntegerOf(cal.em_month->Text));
    return rt::no_value;
}

rt::EventResult uo_calendar::Toggle::clicked() {
    uo_calendar& cal = calendar_of(*this);
    Grid& grid = *cal.dw_cal;
    if (grid.Visible()) {
        grid.set_visible(false);
        return rt::no_value;
    }
    // Reset drops the row, so init_cal's InsertRow leaves exactly one row, and the month is
    // rebuilt on the current selection.
    grid.Reset();
    // Before setup ii_day is 0, and day 1 gives DateOf a valid date.
    if (value(cal.ii_day) == 0) cal.ii_day = 1;
    cal.init_cal(rt::DateOf(cal.ii_year, cal.ii_month, cal.ii_day));
    grid.set_visible(true);
    grid.SetFocus();
    return rt::no_value;
}

uo_calendar::Grid::Grid() {
    on("ue_dwnkey", [this](const rt::Args& a) {
        // Each argument is read as a long; a missing or null argument becomes 0.
        auto n = [&](std::size_t i) { return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0; };
        return ue_dwnkey(n(0), n(1));
    });
    // Routes the grid's key-down notification to the ue_dwnkey handler registered just above.
    bind_notification("dwnkey", "ue_dwnkey");
}

rt::EventResult uo_calendar::Grid::clicked(int, int, long, dw::DWObject* dwo) {
    if (!dwo) return rt::no_value;
    uo_calendar& cal = calendar_of(*this);
    rt::String name = dwo->Name();
    if (name == rt::String("compute_today")) {
        Reset();
        // Reset removes the row so that init_cal can insert a fresh row for today's month;
        // returning 1 skips the cell handling below.
        cal.init_cal(rt::Today());
        return 1;
    }
    // Only objects whose names contain "cell" can select a day; blank cells are ignored below.
    if (rt::Pos(name, "cell").get() == 0) return rt::no_value;
    rt::String day = GetItemString(1, name);
    if (day.is_null() || day.empty()) return rt::no_value;
    cal.select(name, day);
    return rt::no_value;
}

rt::EventResult uo_calendar::Grid::doubleclicked(int, int, long, dw::DWObject* dwo) {
    if (!dwo) return rt::no_value;
    uo_calendar& cal = calendar_of(*this);
    rt::String name = dwo->Name();
    if (rt::Pos(name, "cell").get() == 0) return rt::no_value;
    rt::String day = GetItemString(1, name);
    if (day.is_null() || day.empty()) return rt::no_value;
    cal.ii_day = rt::IntegerOf(day);
    cal.id_date_selected = rt::DateOf(cal.ii_year, cal.ii_month, cal.ii_day);
    // set_date is called before ue_close is posted, so an override sees the picked date before the
    // window closes.
    cal.set_date(cal.id_date_selected);
    cal.PostEvent("ue_close");
    return rt::no_value;
}

rt::EventResult uo_calendar::Grid::ue_dwnkey(int, int) {
    uo_calendar& cal = calendar_of(*this);
    auto number = [](const ui::EditMask& f) { return value(rt::IntegerOf(f.Text)); };
    // Ctrl with an arrow: another month or year.  A year the calendar
    // cannot show leaves everything as it is.
    if (rt::KeyDown(kCtrl)) {
        int year = number(*cal.em_year), month = number(*cal.em_month);
        int new_year = year, new_month = month;
        bool matched = true;
        if (rt::KeyDown(kRight)) {
            // The month wraps across years: Ctrl+Right in December 2023 asks for January 2024, and
            // Ctrl+Left in January asks for December of the year before.
            if (month >= 12) new_year = year + 1, new_month = 1;
            else new_month = month + 1;
        } else if (rt::KeyDown(kLeft)) {
            if (month <= 1) new_year = year - 1, new_month = 12;
            else new_month = month - 1;
        } else if (rt::KeyDown(kUp)) {
            new_year = year + 1;
        } else if (rt::KeyDown(kDown)) {
            new_year = year - 1;
        } else {
            matched = false;  // Ctrl alone: the plain rows follow
        }
        if (matched) {
            // Only the year can leave the range here, because the month is always 1 to 12 after
            // stepping, so the year alone is tested.
            if (showable(new_year, 1)) {
                // Only changed fields are rewritten, and draw_month then reads both fields back so
                // the grid follows them.
                if (new_year != year) cal.em_year->set_masked_text(rt::StringOf(rt::Long(new_year)));
                if (new_month != month) cal.em_month->set_masked_text(rt::StringOf(rt::Long(new_month)));
                cal.draw_month(rt::IntegerOf(cal.em_year->Text), rt::IntegerOf(cal.em_month->Text));
            } else if (cal.set_up()) {
                cal.show_month_in_fields();  // refused: the fields show the month on display again
            }
            return rt::no_value;
        }
    }
    // Plain arrows move the selection within the month; each row that
    // matches acts, starting from the cell the row before selected.
    struct Move {
        int key, step;
    };
    for (Move m : {Move{kUp, -7}, Move{kDown, 7}, Move{kLeft, -1}, Move{kRight, 1}}) {
        if (!rt::KeyDown(m.key)) continue;
        // The digits after "cell" in is_old_column give the current cell. For example, from
        // cell18, Up targets cell11 and Right targets cell19.
        long target = static_cast<long>(value(rt::IntegerOf(rt::Mid(cal.is_old_column, 5)))) + m.step;
        // A target outside 1..kCells or a blank cell is skipped, so the arrows never leave the
        // days of the month shown.
        if (target < 1 || target > kCells) continue;
        rt::String day = cal.cell_text(static_cast<int>(target));
        if (day.empty()) continue;
        // highlight_column updates is_old_column. Up and Right held together therefore move 18 to
        // 11 and then to 12.
        cal.highlight_column(cell_name(static_cast<int>(target)));
        cal.ii_day = rt::IntegerOf(day);
        cal.id_date_selected = rt::DateOf(cal.ii_year, cal.ii_month, cal.ii_day);
    }
    // Enter closes even when an arrow is held too, after any move above.
    if (rt::KeyDown(kEnter)) cal.PostEvent("ue_close");
    return rt::no_value;
}

}  // namespace datepicker
