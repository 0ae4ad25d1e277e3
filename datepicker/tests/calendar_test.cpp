// The calendar object: its controls, the month display, the selection
// marker, the mouse, the keys, the spin fields, the grid toggle and the clock.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "datepicker/d_calendar.h"
#include "datepicker/tests/fixture.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"

namespace pickertest {
namespace {

using datepicker::uo_calendar;

// The key codes that the tests press, or hold down through set_key_state.
constexpr int kEnter = 13, kCtrl = 17, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The cells a Sunday-first month grid holds for year/month, from <chrono>.
std::vector<std::string> chrono_month(int y, int m) {
    using namespace std::chrono;
    // The first day of the month, whose weekday gives the grid slot of day 1.
    year_month_day first{year{y}, month{static_cast<unsigned>(m)}, day{1}};
    unsigned start = weekday{sys_days{first}}.c_encoding();  // 0 Sunday
    // The month's last day number, taken from year_month_day_last, so leap years follow <chrono>'s
    // Gregorian rules.
    unsigned days = static_cast<unsigned>(year_month_day_last{year{y}, month_day_last{month{static_cast<unsigned>(m)}}}.day());
    // All 42 slots start empty; only the days of the month are filled in.
    std::vector<std::string> v(42, "");
    // Day d goes to slot start + d - 1. February 2015 starts on a Sunday, so start is 0 and day 1
    // lands in cell1; August 2015 starts on a Saturday, so start is 6 and day 31 lands at index
    // 36, which is cell37.
    for (unsigned d = 1; d <= days; ++d) v[start + d - 1] = std::to_string(d);
    return v;
}

// Collects the text of the grid's Modify log entries in the order they were made, leaving out
// every other kind of entry.
std::vector<std::string> modifies(const uo_calendar& cal) {
    std::vector<std::string> v;
    for (const auto& e : cal.dw_cal->core().log())
        if (e.what == dw::LogEntry::Modify) v.push_back(e.text);
    return v;
}

class Calendar : public PickerTest {
protected:
    // Presses a key on the grid (the grid takes the focus first).
    void key(uo_calendar& cal, int vk, int mods = 0) {
        // The grid takes the focus first so that the key press goes to it and not to whichever
        // control had the focus before.
        cal.dw_cal->SetFocus();
        user.press(vk, mods);
    }
    // Types a field's text as the user would leave it, then moves the
    // pointer over the field.
    void type_and_hover(uo_calendar::Field& f, const char* text) {
        // Sets the text directly, without key events, so that only the pointer move that follows
        // can apply it.
        f.Text = text;
        user.move_to(f, 10, 10);
    }
    // Reads as "year/month" from the two spin fields, for example "2024/5".
    static std::string fields(const uo_calendar& cal) {
        return cal.em_year->Text.str() + "/" + cal.em_month->Text.str();
    }
};

// --- the object and its controls ------------------------------------------------------------

TEST_F(Calendar, ANewCalendarHasItsControlsAndNoMonthYet) {
    uo_calendar& cal = new_calendar();
    EXPECT_EQ(cal.Width(), 1390);
    EXPECT_EQ(cal.Height(), 780);
    std::string names;
    for (ui::Control* c : cal.controls()) names += c->name().str() + " ";
    // The child controls in the order controls() returns them.
    EXPECT_EQ(names, "cb_2 st_nowtime em_time em_month em_year pb_ddlb dw_cal st_time ");
    // Before set-up the numbers read 0, no cell is marked, which leaves a double space, and the
    // selected date is 1900-01-01.
    EXPECT_EQ(state(cal), "0-0-0  1900-01-01");
    EXPECT_FALSE(cal.id_date_selected.is_null());
    EXPECT_EQ(cal.is_dateformat.str(), "");
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 0);
    // Before set-up the year field is empty and the month field reads 12.
    EXPECT_EQ(fields(cal), "/12");
    EXPECT_EQ(cal.cb_2->Text.str(), "确定");
    EXPECT_EQ(cal.cb_2->Tag.str(), "选择当前日期");
    EXPECT_EQ(cal.cb_2->picname.str(), "ico\\ok.ico");
    EXPECT_TRUE(cal.cb_2->has_picture());
    EXPECT_EQ(cal.em_month->SpinRange.str(), "1~12");
    EXPECT_EQ(cal.em_year->SpinRange.str(), "1~9999");
    // The Tab key: grid, year, month, time, the toggle (below the object's
    // lower edge, yet reachable), OK.
    ui::Control* c = cal.dw_cal;
    std::string order;
    // Walks six steps of the tab order from the grid, which covers each control that takes the Tab
    // key once.
    for (int i = 0; i < 6; ++i) {
        order += c->name().str() + " ";
        c = host->next_in_tab_order(c);
    }
    EXPECT_EQ(order, "dw_cal em_year em_month em_time pb_ddlb cb_2 ");
    // The toggle sits below the object's lower edge yet stays visible and in the tab order.
    EXPECT_GT(cal.pb_ddlb->Y(), cal.Height());
    EXPECT_TRUE(cal.pb_ddlb->Visible());
}

TEST_F(Calendar, TheClockShowsTheTimeFromItsCreationAndAClickCopiesIt) {
    uo_calendar& cal = new_calendar();
    EXPECT_EQ(cal.st_nowtime->Text.str(), "当前时间：09:05:03");
    // It started the holding window's one-second timer.
    auto timers = app.timers();
    ASSERT_EQ(timers.size(), 1u);
    // The single timer belongs to the window that holds the calendar, not to one of the calendar's
    // controls, and it fires each 1000 ms.
    EXPECT_EQ(timers[0].handle, rt::Handle(host.get()).get());
    EXPECT_EQ(timers[0].period_ms, 1000);
    // The click copies the clock's time into em_time and leaves the selected date unchanged.
    user.click(*cal.st_nowtime);
    EXPECT_EQ(cal.em_time->Text.str(), "09:05:03");
    EXPECT_EQ(state(cal), "0-0-0  1900-01-01");
}

// --- month display -----------------------------------------------------------------------------

TEST_F(Calendar, EveryMonthFrom1900To2999MatchesAGridComputedWithChrono) {
    uo_calendar& cal = new_calendar();
    for (int y = 1900; y <= 2999; ++y)
        for (int m = 1; m <= 12; ++m) {
            std::vector<std::string> expect = chrono_month(y, m);
            // The day falls between 1 and 28, so it exists in every month. For example, 1900-01
            // gives 22801 % 28 = 9, so the day is 10.
            int day = 1 + (y * 12 + m) % 28;
            cal.dw_cal->Reset();
            cal.init_cal(rt::Date(y, m, day));
            std::vector<std::string> got = cells(cal);
            ASSERT_EQ(got, expect) << y << "-" << m;
            // Cells 38 to 42 are always empty: the latest a month can end is a 31-day month that
            // starts on a Saturday, and that month's last day lands in cell37.
            for (int n = 38; n <= 42; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n - 1)], "");
            int cell = 0;
            while (expect[static_cast<std::size_t>(cell)] != std::to_string(day)) ++cell;
            ASSERT_EQ(cal.is_old_column.str(), "cell" + std::to_string(cell + 1)) << y << "-" << m;
            ASSERT_EQ(cal.ii_day.get(), day);
            ASSERT_EQ(cal.id_date_selected, rt::Date(y, m, day));
            ASSERT_EQ(fields(cal), std::to_string(y) + "/" + std::to_string(m));
        }
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 1);
}

// The same Gregorian arithmetic at the ends of the years a date holds and
// around the century and 400-year rules.
TEST_F(Calendar, MonthsOfTheFirstAndLastYearsMatchAGridComputedWithChrono) {
    uo_calendar& cal = new_calendar();
    // The years 1 and 9999 are the ends the date type holds; 100, 400, 4000 and 8100 test the
    // century and 400-year rules, and 1582 checks that no calendar switch-over is applied.
    for (int y : {1, 2, 3, 4, 99, 100, 400, 999, 1582, 3001, 4000, 8100, 9996, 9999})
        for (int m = 1; m <= 12; ++m) {
            namespace ch = std::chrono;
            // Each month is set up on its last day, the cell closest to the grid's end.
            const int day = static_cast<int>(static_cast<unsigned>(
                ch::year_month_day_last(ch::year(y), ch::month_day_last(ch::month(static_cast<unsigned>(m)))).day()));
            cal.dw_cal->Reset();
            cal.init_cal(rt::Date(y, m, day));
            ASSERT_EQ(cells(cal), chrono_month(y, m)) << y << "-" << m;
            ASSERT_EQ(cal.id_date_selected, rt::Date(y, m, day)) << y << "-" << m;
            ASSERT_EQ(fields(cal), std::to_string(y) + "/" + std::to_string(m));
        }
}

TEST_F(Calendar, SetUpOnADate) {
    // Each case gives the marked cell, the frame position as "x,y", and some cells with the text
    // they should show.
    struct Case {
        int y, m, d;
        const char* cell;
        const char* frame;
        std::vector<std::pair<int, const char*>> items;  // cell, text
    } cases[] = {
        // February 2015 begins on a Sunday.
        {2015, 2, 1, "cell1", "36,195", {{1, "1"}, {28, "28"}, {29, ""}, {42, ""}}},
        // August 2015 begins on a Saturday: day 31 in cell 37.
        {2015, 8, 31, "cell37", "224,555", {{6, ""}, {7, "1"}, {37, "31"}, {38, ""}}},
        // 29 February 2024: the 1st is a Thursday.
        {2024, 2, 29, "cell33", "786,483", {{4, ""}, {5, "1"}, {33, "29"}, {34, ""}}},
        // January 1900 begins on a Monday.
        {1900, 1, 1, "cell2", "224,195", {{1, ""}, {2, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m));
        // The frame is the cell's corner moved back by 5. For example, cell37 is in column 1 and
        // row 5, so the frame sits at 229 - 5 and 200 + 72 * 5 - 5, which is "224,555".
        uo_calendar& cal = calendar_on(c.y, c.m, c.d);
        EXPECT_EQ(cal.is_old_column.str(), c.cell);
        EXPECT_EQ(frame(cal), c.frame);
        EXPECT_EQ(cal.ii_day.get(), c.d);
        EXPECT_EQ(fields(cal), std::to_string(c.y) + "/" + std::to_string(c.m));
        for (auto [n, text] : c.items) EXPECT_EQ(cells(cal)[static_cast<std::size_t>(n - 1)], text) << n;
        // Closes the holding window so that the next case starts with a new calendar.
        ui::Close(host.get());
    }
}

TEST_F(Calendar, AnotherMonthKeepsTheDayNumberOrItsLastDay) {
    struct Case {
        int y, m, d;
        std::vector<std::pair<int, int>> moves;  // year, month
        // Each state string gives the year, month and day as numbers, then the marked column, then
        // the selected date.
        const char* state;
    } cases[] = {
        {2023, 1, 31, {{2023, 2}}, "2023-2-28 cell31 2023-02-28"},
        {2023, 1, 31, {{2023, 2}, {2023, 3}}, "2023-3-28 cell31 2023-03-28"},  // stays lowered
        {2024, 1, 31, {{2024, 2}}, "2024-2-29 cell33 2024-02-29"},
        {2024, 3, 15, {{2024, 4}}, "2024-4-15 cell16 2024-04-15"},
        {2024, 3, 31, {{2024, 4}}, "2024-4-30 cell31 2024-04-30"},
        {1900, 1, 1, {{1900, 1}}, "1900-1-1 cell2 1900-01-01"},
    };
    for (const Case& c : cases) {
        uo_calendar& cal = calendar_on(c.y, c.m, c.d);
        // Each move is applied in order; a day that was lowered for a short month stays lowered
        // afterwards, as the 2023-3-28 case shows.
        for (auto [y, m] : c.moves) cal.draw_month(y, m);
        EXPECT_EQ(state(cal), c.state);
        auto [y, m] = c.moves.back();
        EXPECT_EQ(cells(cal), chrono_month(y, m));
        EXPECT_EQ(fields(cal), std::to_string(y) + "/" + std::to_string(m));
        // The frame has to follow the marked cell, moved back by kFrameOffset in each direction.
        int n = datepicker::cell_number(cal.is_old_column);
        EXPECT_EQ(frame(cal), std::to_string(datepicker::kCellX[(n - 1) % 7] - 5) + "," +
                                  std::to_string(datepicker::cell_y((n - 1) / 7) - 5));
        ui::Close(host.get());
    }
}

TEST_F(Calendar, DrawMonthRepaintsOnceUnderTheHourglass) {
    uo_calendar& cal = calendar_on(2024, 5, 7);
    // Clears both logs so that only the entries made by this one draw_month call are checked.
    cal.dw_cal->core().clear_log();
    app.pointer_log().clear();
    cal.draw_month(2024, 6);
    const auto& log = cal.dw_cal->core().log();
    ASSERT_GE(log.size(), 2u);
    // The first and last grid entries turn redraw off and then back on, so the month repaints
    // once; the pointer shows the hourglass in between.
    EXPECT_EQ(log.front().what, dw::LogEntry::SetRedraw);
    EXPECT_EQ(log.front().text, "false");
    EXPECT_EQ(log.back().what, dw::LogEntry::SetRedraw);
    EXPECT_EQ(log.back().text, "true");
    EXPECT_EQ(app.pointer_log(), (std::vector<std::string>{"HourGlass!", "Arrow!"}));
    // init_cal touches neither.
    app.pointer_log().clear();
    // init_cal is called here without the hourglass or any pointer change, so it is not bracketed
    // by draw_month's pointer calls.
    cal.dw_cal->Reset();
    cal.init_cal(rt::Date(2024, 7, 1));
    EXPECT_TRUE(app.pointer_log().empty());
}

TEST_F(Calendar, DaysInMonthAndMonthNumbers) {
    uo_calendar& cal = new_calendar();
    struct Days {
        // The month comes first in days_in_month; 2000 is a leap year, while 1900 and 2100 are
        // not.
        int m, y, days;
    } days[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28}, {2, 2024, 29}, {2, 2023, 28}, {4, 2024, 30},
                {1, 2024, 31}, {12, 2024, 31}, {0, 2024, 0},   {13, 2024, 0},  {-1, 2024, 0}};
    // A month outside 1 to 12, or a null month, gives 0 days instead of failing.
    for (const Days& d : days) EXPECT_EQ(cal.days_in_month(d.m, d.y).get(), d.days) << d.m << "/" << d.y;
    EXPECT_EQ(cal.days_in_month(rt::Integer::null(), 2024).get(), 0);
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cal.get_month_number(months[i]).get(), i + 1);
    // Only the exact three-letter English abbreviations count: no lower or upper case, no trailing
    // space, no full name, no digits.
    for (const char* other : {"may", "MAY", "May ", "", "January", "5"}) EXPECT_EQ(cal.get_month_number(other).get(), 0);
    EXPECT_EQ(cal.get_month_number(rt::String::null()).get(), 0);
}

TEST_F(Calendar, TheDateFormatIsKeptAndTheSelectedDateHandedOn) {
    struct Recording : uo_calendar {
        std::vector<rt::Date> seen;
        // Records each date that set_date_format hands on, instead of doing whatever set_date does
        // by default.
        void set_date(const rt::Date& d) override { seen.push_back(d); }
    } cal;
    cal.set_date_format("yyyy-mm-dd");
    EXPECT_EQ(cal.is_dateformat.str(), "yyyy-mm-dd");
    ASSERT_EQ(cal.seen.size(), 1u);  // 1900-01-01 is a date, not a null one
    cal.id_date_selected = rt::Date::null();
    cal.set_date_format("dd/mm/yyyy");
    EXPECT_EQ(cal.is_dateformat.str(), "dd/mm/yyyy");
    EXPECT_EQ(cal.seen.size(), 1u);
}

// Decisions: a month or year the date type cannot hold is refused.
TEST_F(Calendar, AMonthOrYearThatCannotBeShownIsRefused) {
    uo_calendar& cal = calendar_on(2024, 3, 31);
    std::vector<std::string> before = cells(cal);
    struct Case {
        // Years outside 1 to 9999, months outside 1 to 12, and null values are all refused.
        rt::Integer y, m;
    } refused[] = {{2024, 0}, {2024, 13}, {2024, -1}, {0, 5}, {10000, 1}, {32767, 12}, {-5, 1},
                   {rt::Integer::null(), 5}, {2024, rt::Integer::null()}};
    for (const Case& c : refused) {
        // Junk texts in the fields show that a refused month writes the month on display back into
        // them.
        cal.em_year->Text = "junk";
        cal.em_month->Text = "junk";
        cal.draw_month(c.y, c.m);
        EXPECT_EQ(state(cal), "2024-3-31 cell36 2024-03-31");
        EXPECT_EQ(cells(cal), before);
        EXPECT_EQ(fields(cal), "2024/3");  // the month shown, written back
    }
    cal.draw_month(9999, 12);
    EXPECT_EQ(state(cal), "9999-12-31 cell34 9999-12-31");
    cal.draw_month(1, 1);
    // The day of 31 left over from 9999-12 stays valid in January of year 1, so it is kept.
    EXPECT_EQ(state(cal), "1-1-31 cell32 0001-01-31");
    EXPECT_EQ(cells(cal), chrono_month(1, 1));
}

// Decision: draw_month on a calendar not set up sets it up on that month.
TEST_F(Calendar, DrawMonthBeforeTheFirstSetUpSetsTheCalendarUp) {
    uo_calendar& cal = new_calendar();
    // Before set-up, a refused month adds no row and leaves the fields as they were at creation.
    cal.draw_month(2024, 13);  // refused: nothing happens, the fields keep their texts
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 0);
    EXPECT_EQ(fields(cal), "/12");
    cal.draw_month(2024, 3);  // day 0 counts as 1
    // March 2024 starts on a Friday, so day 1 lands in cell6.
    EXPECT_EQ(state(cal), "2024-3-1 cell6 2024-03-01");
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 1);
    EXPECT_EQ(cells(cal), chrono_month(2024, 3));
    EXPECT_EQ(fields(cal), "2024/3");
    ui::Close(host.get());
    uo_calendar& other = new_calendar();
    other.ii_day = 31;
    // February 2023 starts on a Wednesday; day 31 is lowered to 28, which lands in slot 3 + 28 =
    // 31, so cell31.
    other.draw_month(2023, 2);  // a day past the month's end: its last day
    EXPECT_EQ(state(other), "2023-2-28 cell31 2023-02-28");
}

// --- selection marker -----------------------------------------------------------------------

TEST_F(Calendar, HighlightColumnMovesTheFrameAndSelectsTheDay) {
    // Each case names the column to highlight, then the frame and the state that should follow,
    // for a calendar set up on day 1 of the month.
    struct Case {
        int y, m;
        const char* column;
        const char* frame;
        const char* state;
    } cases[] = {
        {2025, 4, "cell35", "598,483", "2025-4-30 cell32 2025-04-30"},  // steps back over 35, 34, 33
        {2024, 3, "cell42", "36,555", "2024-3-31 cell36 2024-03-31"},
        {2015, 2, "cell29", "1152,411", "2015-2-28 cell28 2015-02-28"},
        {2025, 4, "cell29", "36,483", "2025-4-27 cell29 2025-04-27"},   // holds a day: no step back
        {2015, 2, "cell1", "36,195", "2015-2-1 cell1 2015-02-01"},
        {2025, 4, "cell2", "224,195", "2025-4-0 cell2 1900-01-01"},     // an empty cell below 29 is taken
    };
    for (const Case& c : cases) {
        uo_calendar& cal = calendar_on(c.y, c.m, 1);
        // highlight_column answers 1 in every case, including a step back.
        EXPECT_EQ(cal.highlight_column(c.column).get(), 1);
        EXPECT_EQ(frame(cal), c.frame) << c.column;
        EXPECT_EQ(state(cal), c.state) << c.column;
        ui::Close(host.get());
    }
}

// Decision: the step back tests the month on display, never goes below
// cell 1, and a name outside cell1 ... cell42 changes nothing.
TEST_F(Calendar, HighlightColumnJudgesCellsByTheMonthOnDisplay) {
    uo_calendar& cal = calendar_on(2023, 3, 5);
    cal.em_month->Text = "2";  // typed, not yet applied
    // The grid is judged by ii_month, which is still 3: cell34 of March 2023 holds the 31st, even
    // though the month field reads 2.
    cal.highlight_column("cell34");
    EXPECT_EQ(state(cal), "2023-3-31 cell34 2023-03-31");
    EXPECT_EQ(frame(cal), "964,483");
    for (const rt::String& name : {rt::String("cell0"), rt::String("cell43"), rt::String("cellx"), rt::String(""),
                                   rt::String("Cell5"), rt::String("foo5"), rt::String("cell5 "), rt::String::null()}) {
        // Names that do not parse as cell1 to cell42, including a null name, still return 1 and
        // change nothing.
        EXPECT_EQ(cal.highlight_column(name).get(), 1);
        EXPECT_EQ(state(cal), "2023-3-31 cell34 2023-03-31") << name;
        EXPECT_EQ(frame(cal), "964,483");
    }
    // No cell of the grid makes a date with a month of 13: the step back
    // stops at cell 1.
    cal.ii_month = 13;
    // With ii_month set to 13, no cell makes a valid date, so the step back from cell40 ends at
    // cell1, whose frame is "36,195".
    EXPECT_EQ(cal.highlight_column("cell40").get(), 1);
    EXPECT_EQ(cal.is_old_column.str(), "cell1");
    EXPECT_EQ(frame(cal), "36,195");
}

TEST_F(Calendar, UnhighlightColumnSetsNoBorderOrSaysWhyNot) {
    uo_calendar& cal = calendar_on(2024, 5, 7);
    rt::MessageBoxRecorder boxes;
    cal.dw_cal->core().clear_log();
    // An empty or null name is skipped before any Modify, so the log stays empty.
    EXPECT_EQ(cal.unhighlight_column("").get(), 1);
    EXPECT_EQ(cal.unhighlight_column(rt::String::null()).get(), 1);
    EXPECT_TRUE(modifies(cal).empty());
    EXPECT_EQ(cal.unhighlight_column("cell7").get(), 1);
    EXPECT_EQ(modifies(cal), (std::vector<std::string>{"cell7.border=0"}));
    EXPECT_EQ(cal.dw_cal->Describe("cell7.border").str(), "0");
    EXPECT_TRUE(boxes.journal().empty());
    // An unknown name makes the Modify fail: the call answers -1 and shows one message box titled
    // Modify.
    EXPECT_EQ(cal.unhighlight_column("nosuch").get(), -1);
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].title.str(), "Modify");
    EXPECT_FALSE(boxes.journal()[0].text.empty());
    // A failed unhighlight leaves the selection as it was.
    EXPECT_EQ(state(cal), "2024-5-7 cell10 2024-05-07");
}

// --- mouse ------------------------------------------------------------------------------------

TEST_F(Calendar, AClickOnADaySelectsItAndAnythingElseChangesNothing) {
    // February 2004 starts on a Sunday and has 29 days, so cells 30 to 42 are empty.
    uo_calendar& cal = calendar_on(2004, 2, 10);  // the 1st in cell 1, the 29th in cell 29
    const char* on29 = "2004-2-29 cell29 2004-02-29";
    struct Case {
        const char* what;
        int x, y;
        const char* state;
        const char* frame;
    } cases[] = {
        {"29", cell_cx(29), cell_cy(29), on29, "36,483"},
        {"empty cell after the last day", cell_cx(30), cell_cy(30), on29, "36,483"},
        {"empty last cell", cell_cx(42), cell_cy(42), on29, "36,483"},
        {"heading", 300, 150, on29, "36,483"},
        {"banner", 100, 50, on29, "36,483"},
        {"rule", 500, 184, on29, "36,483"},
        {"the frame itself", 38, 485, on29, "36,483"},
        {"background", 1370, 640, on29, "36,483"},
        {"1", cell_cx(1), cell_cy(1), "2004-2-1 cell1 2004-02-01", "36,195"},
        {"the same day again", cell_cx(1), cell_cy(1), "2004-2-1 cell1 2004-02-01", "36,195"},
        {"Thursday 5th", cell_cx(5), cell_cy(5), "2004-2-5 cell5 2004-02-05", "786,195"},
    };
    for (const Case& c : cases) {
        user.click(*cal.dw_cal, c.x, c.y);
        EXPECT_EQ(state(cal), c.state) << c.what;
        EXPECT_EQ(frame(cal), c.frame) << c.what;
        // A single click never closes the holding window.
        EXPECT_EQ(host->is_open(), true);
    }
    // The previous cell is unhighlighted first (also with no cell marked).
    cal.dw_cal->core().clear_log();
    user.click(*cal.dw_cal, cell_cx(6), cell_cy(6));
    // The old cell loses its border before the frame moves. Cell6 is in column 5, so p_sel.x is
    // 969 - 5 = 964.
    EXPECT_EQ(modifies(cal), (std::vector<std::string>{"cell5.border=0", "p_sel.x=964", "p_sel.y=195"}));
    // With no marked cell, the click logs no border change, only the frame's move.
    cal.is_old_column = "";
    cal.dw_cal->core().clear_log();
    user.click(*cal.dw_cal, cell_cx(7), cell_cy(7));
    EXPECT_EQ(modifies(cal), (std::vector<std::string>{"p_sel.x=1152", "p_sel.y=195"}));
    EXPECT_EQ(state(cal), "2004-2-7 cell7 2004-02-07");
}

TEST_F(Calendar, TheTodayLineJumpsToTodayOverTheCellsItCovers) {
    // The clicks at y 600 fall inside the today line, which spans x 32 to 681 and y 572 to 628.
    uo_calendar& cal = calendar_on(2024, 3, 10);  // the 31st in cell 36, under the today line's left end
    // At x 100 the click lands on cell36, which holds a day, and that day wins over the today
    // line.
    user.click(*cal.dw_cal, 100, 600);
    EXPECT_EQ(state(cal), "2024-3-31 cell36 2024-03-31");
    // Cell37 is empty, so the click reaches the today line and jumps to today's date, which here
    // is 2024-05-07.
    user.click(*cal.dw_cal, 300, 600);  // over cell 37: the today line
    EXPECT_EQ(state(cal), "2024-5-7 cell10 2024-05-07");
    EXPECT_EQ(cells(cal), chrono_month(2024, 5));
    EXPECT_EQ(fields(cal), "2024/5");
    // Repeated jumps to today keep a single row in the grid.
    for (int i = 0; i < 3; ++i) user.click(*cal.dw_cal, 300, 600);
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 1);
    // The click answers 1 (the focus stays where it is).
    rt::EventResult r;
    // Raises clicked directly, with the compute_today object as the clicked object, to read the
    // event's return value.
    app.dispatch([&] {
        r = cal.dw_cal->raise("clicked", {rt::Arg(300), rt::Arg(600), rt::Arg(1),
                                          rt::Arg(static_cast<rt::PowerObject*>(cal.dw_cal->dwobject("compute_today")))});
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 1);
    app.dispatch([&] {
        // A click with no object returns no value.
        r = cal.dw_cal->raise("clicked", {rt::Arg(0), rt::Arg(0), rt::Arg(0), rt::Arg(static_cast<rt::PowerObject*>(nullptr))});
    });
    EXPECT_FALSE(r.has_value());
    ui::Close(host.get());
    // August 2015 ends on a Saturday in cell 37: the today line covers the
    // cell's lower part, its top strip and the keys still reach the 31st.
    uo_calendar& aug = calendar_on(2015, 8, 30);
    // cell_y(5) + 5 is y 565, above the today line's top at 572, so the click hits cell37 and not
    // the line.
    user.click(*aug.dw_cal, cell_cx(37), datepicker::cell_y(5) + 5);
    EXPECT_EQ(state(aug), "2015-8-31 cell37 2015-08-31");
    user.click(*aug.dw_cal, cell_cx(36), cell_cy(36));
    EXPECT_EQ(state(aug), "2015-8-30 cell36 2015-08-30");
    aug.dw_cal->SetFocus();
    user.press(kRight);
    EXPECT_EQ(state(aug), "2015-8-31 cell37 2015-08-31");
    // Lower in cell37 the today line wins again, and the click jumps to today.
    user.click(*aug.dw_cal, cell_cx(37), cell_cy(37));
    EXPECT_EQ(state(aug), "2024-5-7 cell10 2024-05-07");
}

// --- keys -----------------------------------------------------------------------------------

TEST_F(Calendar, KeysMoveTheDayWithinTheMonthAndCtrlChangesMonthOrYear) {
    struct Case {
        const char* what;
        int y, m, d;
        // Keys listed in held are reported as down while the key in the case is pressed.
        std::vector<int> held;  // keys held down while the key is pressed
        int key, mods;
        const char* state;
        const char* fields;
    } cases[] = {
        {"Right on the last day", 2024, 5, 31, {}, kRight, 0, "2024-5-31 cell34 2024-05-31", "2024/5"},
        {"Left on day 1", 2024, 5, 1, {}, kLeft, 0, "2024-5-1 cell4 2024-05-01", "2024/5"},
        {"Up from the first week", 2024, 5, 3, {}, kUp, 0, "2024-5-3 cell6 2024-05-03", "2024/5"},
        {"Up onto an empty cell", 2024, 5, 5, {}, kUp, 0, "2024-5-5 cell8 2024-05-05", "2024/5"},
        {"Down onto an empty cell", 2024, 5, 30, {}, kDown, 0, "2024-5-30 cell33 2024-05-30", "2024/5"},
        {"Down out of the grid", 2024, 3, 31, {}, kDown, 0, "2024-3-31 cell36 2024-03-31", "2024/3"},
        {"Up", 2024, 5, 15, {}, kUp, 0, "2024-5-8 cell11 2024-05-08", "2024/5"},
        {"Down", 2024, 5, 15, {}, kDown, 0, "2024-5-22 cell25 2024-05-22", "2024/5"},
        {"Left on a Sunday", 2024, 5, 12, {}, kLeft, 0, "2024-5-11 cell14 2024-05-11", "2024/5"},
        {"Right on a Saturday", 2024, 5, 11, {}, kRight, 0, "2024-5-12 cell15 2024-05-12", "2024/5"},
        {"Shift+Right moves as Right", 2024, 5, 11, {}, kRight, rt::kShiftFlag, "2024-5-12 cell15 2024-05-12", "2024/5"},
        {"Ctrl+Right at December", 2024, 12, 15, {}, kRight, rt::kCtrlFlag, "2025-1-15 cell18 2025-01-15", "2025/1"},
        {"Ctrl+Left at January", 2024, 1, 15, {}, kLeft, rt::kCtrlFlag, "2023-12-15 cell20 2023-12-15", "2023/12"},
        {"Ctrl+Right from 31 January", 2024, 1, 31, {}, kRight, rt::kCtrlFlag, "2024-2-29 cell33 2024-02-29", "2024/2"},
        {"Ctrl+Right from 31 March", 2024, 3, 31, {}, kRight, rt::kCtrlFlag, "2024-4-30 cell31 2024-04-30", "2024/4"},
        {"Ctrl+Up from 29 February", 2024, 2, 29, {}, kUp, rt::kCtrlFlag, "2025-2-28 cell34 2025-02-28", "2025/2"},
        {"Ctrl+Down from 29 February", 2024, 2, 29, {}, kDown, rt::kCtrlFlag, "2023-2-28 cell31 2023-02-28", "2023/2"},
        {"Ctrl pressed while Right is held", 2024, 5, 15, {kRight}, kCtrl, 0, "2024-6-15 cell21 2024-06-15", "2024/6"},
        {"a letter while Down is held", 2024, 5, 15, {kDown}, 'A', 0, "2024-5-22 cell25 2024-05-22", "2024/5"},
        {"Up and Right together", 2024, 5, 15, {kUp}, kRight, 0, "2024-5-9 cell12 2024-05-09", "2024/5"},
        {"Up and Right from the first week", 2024, 5, 3, {kUp}, kRight, 0, "2024-5-4 cell7 2024-05-04", "2024/5"},
        {"Ctrl with several arrows: Right only", 2024, 5, 15, {kLeft, kUp, kDown}, kRight, rt::kCtrlFlag,
         "2024-6-15 cell21 2024-06-15", "2024/6"},
        {"Ctrl alone", 2024, 5, 15, {}, kCtrl, 0, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"Ctrl+A", 2024, 5, 15, {}, 'A', rt::kCtrlFlag, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"a letter", 2024, 5, 15, {}, 'A', 0, "2024-5-15 cell18 2024-05-15", "2024/5"},
        // Decision: a Ctrl row that would leave the years the date type
        // holds does nothing.
        {"Ctrl+Right at the last month", 9999, 12, 31, {}, kRight, rt::kCtrlFlag, "9999-12-31 cell34 9999-12-31", "9999/12"},
        {"Ctrl+Up at the last year", 9999, 6, 1, {}, kUp, rt::kCtrlFlag, "9999-6-1 cell3 9999-06-01", "9999/6"},
        {"Ctrl+Left at the first month", 1, 1, 1, {}, kLeft, rt::kCtrlFlag, "1-1-1 cell2 0001-01-01", "1/1"},
        {"Ctrl+Down at the first year", 1, 5, 1, {}, kDown, rt::kCtrlFlag, "1-5-1 cell3 0001-05-01", "1/5"},
    };
    for (const Case& c : cases) {
        uo_calendar& cal = calendar_on(c.y, c.m, c.d);
        // The keys are set down before the press and released after it, so each case leaves no key
        // down for the next case.
        for (int k : c.held) user.set_key_state(k, true);
        key(cal, c.key, c.mods);
        for (int k : c.held) user.set_key_state(k, false);
        EXPECT_EQ(state(cal), c.state) << c.what;
        EXPECT_EQ(fields(cal), c.fields) << c.what;
        int y = cal.ii_year.get(), m = cal.ii_month.get();
        // The grid has to show the month that ii_year and ii_month name.
        EXPECT_EQ(cells(cal), chrono_month(y, m)) << c.what;
        EXPECT_TRUE(host->is_open()) << c.what;
        ui::Close(host.get());
    }
}

TEST_F(Calendar, ACtrlRowOnAMonthFieldThatCannotBeShownChangesNothing) {
    uo_calendar& cal = calendar_on(2024, 5, 15);
    // The month field's 13 is refused for Ctrl with Up, and an empty month field is refused for
    // Ctrl with Down; each time the fields show the month on display again.
    cal.em_month->Text = "13";  // typed, not yet applied
    key(cal, kUp, rt::kCtrlFlag);
    EXPECT_EQ(state(cal), "2024-5-15 cell18 2024-05-15");
    EXPECT_EQ(fields(cal), "2024/5");
    cal.em_month->Text = "";
    key(cal, kDown, rt::kCtrlFlag);
    EXPECT_EQ(state(cal), "2024-5-15 cell18 2024-05-15");
    EXPECT_EQ(fields(cal), "2024/5");
    // Ctrl+Right from a month field above 12 goes to January of the next year.
    cal.em_month->Text = "14";
    key(cal, kRight, rt::kCtrlFlag);
    EXPECT_EQ(state(cal), "2025-1-15 cell18 2025-01-15");
}

// Ctrl and an arrow step from what the fields hold, typed or not: a month
// of 0 is the month before January; a step to a year the calendar does not
// show is refused, and the fields show the month on display again.
TEST_F(Calendar, CtrlRowsFromTypedFieldsStepOrAreRefusedAndWrittenBack) {
    struct Case {
        const char* year;
        const char* month;
        int key;
        const char* state;
        const char* fields;
    } cases[] = {
        {"2024", "0", kLeft, "2023-12-15 cell20 2023-12-15", "2023/12"},
        {"9999", "5", kUp, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"9999", "12", kRight, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"1", "5", kDown, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"1", "1", kLeft, "2024-5-15 cell18 2024-05-15", "2024/5"},
        {"0", "5", kDown, "2024-5-15 cell18 2024-05-15", "2024/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        uo_calendar& cal = calendar_on(2024, 5, 15);
        // The texts are set directly and not applied, so the Ctrl step starts from the fields and
        // not from the grid.
        cal.em_year->Text = c.year;  // typed, not yet applied
        cal.em_month->Text = c.month;
        key(cal, c.key, rt::kCtrlFlag);
        EXPECT_EQ(state(cal), c.state);
        EXPECT_EQ(fields(cal), c.fields);
        EXPECT_EQ(cells(cal), chrono_month(cal.ii_year.get(), cal.ii_month.get()));
        ui::Close(host.get());
    }
}

// The Ctrl rows cross the years 1900 and 2999 as any other (the calendar
// shows every year a date holds).
TEST_F(Calendar, CtrlRowsCrossTheSpinRangeOfTheYearField) {
    struct Case {
        int y, m, key, to_y, to_m;
    } cases[] = {
        {1900, 1, kLeft, 1899, 12}, {1899, 12, kRight, 1900, 1}, {1900, 6, kDown, 1899, 6}, {1899, 6, kUp, 1900, 6},
        {2999, 12, kRight, 3000, 1}, {3000, 1, kLeft, 2999, 12}, {2999, 6, kUp, 3000, 6}, {3000, 6, kDown, 2999, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.m) + " key " + std::to_string(c.key));
        uo_calendar& cal = calendar_on(c.y, c.m, 15);
        key(cal, c.key, rt::kCtrlFlag);
        EXPECT_EQ(fields(cal), std::to_string(c.to_y) + "/" + std::to_string(c.to_m));
        EXPECT_EQ(cal.ii_year.get(), c.to_y);
        EXPECT_EQ(cal.ii_month.get(), c.to_m);
        EXPECT_EQ(cal.id_date_selected, rt::Date(c.to_y, c.to_m, 15));
        EXPECT_EQ(cells(cal), chrono_month(c.to_y, c.to_m));
        ui::Close(host.get());
    }
}

// Enter in the grid and the OK button post ue_close: the window closes
// after the handler has returned, never inside it.
TEST_F(Calendar, EnterAndOkPostTheCloseAndNeverRunIt) {
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "OK");
        uo_calendar& cal = calendar_on(2024, 5, 15);
        cal.em_time->Hide();
        // The assertions run inside the dispatched handler: the window is still open there, and
        // exactly one ue_close has been posted.
        app.dispatch([&] {
            if (enter) {
                user.set_key_state(kEnter, true);
                cal.dw_cal->raise("ue_dwnkey", {rt::Arg(kEnter), rt::Arg(0)});
                user.set_key_state(kEnter, false);
            } else {
                cal.cb_2->raise("clicked");
            }
            EXPECT_TRUE(host->is_open());
            EXPECT_EQ(std::count_if(app.posted().begin(), app.posted().end(),
                                    [](const auto& p) { return p.event == "ue_close"; }),
                      1);
        });
        // Once the dispatch has returned, the posted close has run and the window is gone.
        EXPECT_FALSE(host.valid());
        // The close leaves the selected date in the message object's StringParm.
        EXPECT_EQ(rt::message().StringParm.str(), "2024-05-15");
    }
}

// A calendar that tells what set_date hears.
class w_recording : public ui::Window {
public:
    // Records into the vector that seen points at; while seen is null, set_date records nothing.
    struct Recording : uo_calendar {
        std::vector<rt::Date>* seen = nullptr;
        void set_date(const rt::Date& d) override {
            if (seen) seen->push_back(d);
        }
    };
    Recording* uo_1 = add<Recording>("uo_1");
    w_recording() {
        set_size(2000, 1200);
        uo_1->Move(100, 100);
    }
};

TEST_F(Calendar, ADoubleClickOnADayHandsItsDateToSetDate) {
    rt::Ref<w_recording> w = ui::OpenNew<w_recording>();
    std::vector<rt::Date> seen;
    w->uo_1->init_cal(rt::Date(2004, 2, 10));
    // seen is set only after init_cal, so only the double-click's call is recorded.
    w->uo_1->seen = &seen;
    // February 2004 starts on a Sunday, so cell21 holds the 21st.
    user.double_click(*w->uo_1->dw_cal, cell_cx(21), cell_cy(21));  // February 2004 begins on a Sunday
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], rt::Date(2004, 2, 21));
    // The close that the double-click posted has run, and the window reference is no longer valid.
    EXPECT_FALSE(w.valid());  // and the close it posted has run
}

// --- spin fields, toggle ------------------------------------------------------------------------

TEST_F(Calendar, TheGridFollowsAFieldWhenThePointerMovesOverIt) {
    uo_calendar& cal = calendar_on(2024, 7, 15);
    cal.em_month->SetFocus();
    // The spin button changes only the field's text; the grid keeps July until the pointer moves
    // over the field.
    user.press(kUp);  // the spin button: the field reads 8, the grid still July
    EXPECT_EQ(fields(cal), "2024/8");
    EXPECT_EQ(state(cal), "2024-7-15 cell16 2024-07-15");
    user.move_to(*cal.em_month, 10, 10);
    EXPECT_EQ(state(cal), "2024-8-15 cell19 2024-08-15");
    EXPECT_EQ(cells(cal), chrono_month(2024, 8));
    // Equal texts: nothing is redrawn.
    cal.dw_cal->core().clear_log();
    // When the fields' texts equal the month on display, a pointer move redraws nothing, so the
    // grid log stays empty.
    user.move_to(*cal.em_month, 20, 10);
    user.move_to(*cal.em_year, 20, 10);
    EXPECT_TRUE(cal.dw_cal->core().log().empty());
    // A year typed is applied by a move over the year field, not the month field.
    cal.em_year->Text = "2025";
    // The year field's text is applied only by a move over the year field, not by a move over the
    // month field.
    user.move_to(*cal.em_month, 10, 10);
    EXPECT_EQ(state(cal), "2024-8-15 cell19 2024-08-15");
    user.move_to(*cal.em_year, 10, 10);
    EXPECT_EQ(state(cal), "2025-8-15 cell20 2025-08-15");
    // Only the set-cursor message of a pointer move counts.
    cal.em_month->Text = "9";
    // A set-cursor message whose lparam names a button-down is not taken as a pointer move, so the
    // 9 stays unapplied.
    user.send(*cal.em_month, ui::msg::SetCursor, 0, ui::make_lparam(1, ui::msg::LButtonDown));
    EXPECT_EQ(state(cal), "2025-8-15 cell20 2025-08-15");
    // While the grid is hidden the fields still redraw it.
    user.click(*cal.pb_ddlb);
    ASSERT_FALSE(cal.dw_cal->Visible());
    user.move_to(*cal.em_month, 10, 10);
    EXPECT_EQ(state(cal), "2025-9-15 cell16 2025-09-15");
}

// Decision: typed texts that make no month or year are refused.
TEST_F(Calendar, FieldTextsThatMakeNoMonthAreWrittenBack) {
    uo_calendar& cal = calendar_on(2024, 7, 15);
    struct Case {
        bool year;
        const char* text;
    } cases[] = {{false, "0"}, {false, "13"}, {false, ""}, {false, "99"}, {true, "0"}, {true, ""}, {true, "10000"}};
    for (const Case& c : cases) {
        uo_calendar::Field& f = c.year ? *cal.em_year : *cal.em_month;
        type_and_hover(f, c.text);
        EXPECT_EQ(state(cal), "2024-7-15 cell16 2024-07-15") << c.text;
        EXPECT_EQ(fields(cal), "2024/7") << c.text;
        EXPECT_EQ(cells(cal), chrono_month(2024, 7));
    }
    // Typed as the user types: the whole text selected, then the keys.
    cal.em_month->SetFocus();
    // Selects the whole text so that the typed keys replace it, as a user's typing would.
    cal.em_month->SelectText(1, static_cast<int>(cal.em_month->Text.size()));
    user.type("13");
    EXPECT_EQ(cal.em_month->Text.str(), "13");
    user.move_to(*cal.em_month, 10, 10);
    EXPECT_EQ(fields(cal), "2024/7");
    cal.em_year->SetFocus();
    cal.em_year->SelectText(1, 4);
    // Typing 0 over the selected year gives a year that is refused and written back.
    user.type("0");
    user.move_to(*cal.em_year, 10, 10);
    EXPECT_EQ(state(cal), "2024-7-15 cell16 2024-07-15");
    EXPECT_EQ(fields(cal), "2024/7");
}

TEST_F(Calendar, TheToggleHidesTheGridAndRebuildsIt) {
    uo_calendar& cal = calendar_on(2024, 2, 29);
    // Hiding the grid leaves the selection and the fields as they were.
    user.click(*cal.pb_ddlb);
    EXPECT_FALSE(cal.dw_cal->Visible());
    EXPECT_EQ(state(cal), "2024-2-29 cell33 2024-02-29");
    EXPECT_EQ(fields(cal), "2024/2");
    // Showing the grid again rebuilds it: one row, the frame back on cell33 at "786,483", and the
    // focus in the grid.
    user.click(*cal.pb_ddlb);
    EXPECT_TRUE(cal.dw_cal->Visible());
    EXPECT_EQ(state(cal), "2024-2-29 cell33 2024-02-29");
    EXPECT_EQ(frame(cal), "786,483");
    EXPECT_EQ(cal.dw_cal->RowCount().get(), 1);
    EXPECT_TRUE(cal.dw_cal->has_focus());
    // A day of 0 becomes 1.
    cal.ii_day = 0;
    user.click(*cal.pb_ddlb);
    user.click(*cal.pb_ddlb);
    EXPECT_EQ(state(cal), "2024-2-1 cell5 2024-02-01");
}

}  // namespace
}  // namespace pickertest
