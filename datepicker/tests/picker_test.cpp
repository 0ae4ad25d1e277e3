// The picker window: its protocol through OpenWithParm, its mode, its place
// at the pointer, the window it reads the pointer in, the clock, the ways it
// closes.
#include <string>
#include <vector>

#include "datepicker/tests/fixture.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"
#include "datepicker/d_calendar.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"

namespace pickertest {
namespace {

using datepicker::uo_calendar;
using datepicker::w_calendar;

constexpr int kEnter = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

class Picker : public PickerTest {
protected:
    // Presses OK.
    void ok(w_calendar& w) { user.click(*w.uo_1->cb_2); }
    static bool date_mode(const w_calendar& w) {
        return !w.uo_1->em_time->Visible() && !w.uo_1->st_time->Visible() && !w.uo_1->st_nowtime->Visible();
    }
};

TEST_F(Picker, TheOpeningTextChoosesModeAndMonthAndOkGivesTheValueBack) {
    struct Case {
        rt::String parm;
        bool date_mode;
        const char* state;
        const char* time;    // the time field, in date-and-time mode
        const char* result;  // after OK
    } cases[] = {
        {"2004-02-29", true, "2004-2-29 cell29 2004-02-29", "", "2004-02-29"},
        {"2004-02-29 13:45:10", false, "2004-2-29 cell29 2004-02-29", "13:45:10", "2004-02-29 13:45:10"},
        {"2004-02-29 ", false, "2004-2-29 cell29 2004-02-29", "00:00:00", "2004-02-29 00:00:00"},  // 11 bytes
        {"", true, "1900-1-1 cell2 1900-01-01", "", "1900-01-01"},
        {"not a date", true, "1900-1-1 cell2 1900-01-01", "", "1900-01-01"},
        // Every year a date holds is shown, and OK gives the date back.
        {"1000-01-01", true, "1000-1-1 cell4 1000-01-01", "", "1000-01-01"},
        {"3000-12-31", true, "3000-12-31 cell32 3000-12-31", "", "3000-12-31"},
        {"0999-12-31", true, "999-12-31 cell31 0999-12-31", "", "0999-12-31"},
        {"3001-01-01", true, "3001-1-1 cell5 3001-01-01", "", "3001-01-01"},
        {"0001-01-01", true, "1-1-1 cell2 0001-01-01", "", "0001-01-01"},
        {"9999-12-31", true, "9999-12-31 cell34 9999-12-31", "", "9999-12-31"},
        {rt::String::null(), true, "2024-5-7 cell10 2024-05-07", "", "2024-05-07"},  // decision: today
        // More than ten bytes: the first ten are the date, the last eight the time.
        {"2004年02月29日", false, "1900-1-1 cell2 1900-01-01", "00:00:00", "1900-01-01 00:00:00"},
        {"2004-02-29xx12:00:01", false, "2004-2-29 cell29 2004-02-29", "12:00:01", "2004-02-29 12:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parm.is_null() ? std::string("null") : c.parm.to_utf8());
        rt::String result = open_picker(c.parm, [&](w_calendar& w) {
            EXPECT_TRUE(w.Visible());
            EXPECT_EQ(date_mode(w), c.date_mode);
            if (!c.date_mode) {
                EXPECT_TRUE(w.uo_1->em_time->Visible() && w.uo_1->st_time->Visible() && w.uo_1->st_nowtime->Visible());
                EXPECT_EQ(w.uo_1->em_time->Text.str(), c.time);
            }
            EXPECT_EQ(state(*w.uo_1), c.state);
            EXPECT_EQ(w.uo_1->is_dateformat.str(), "yyyy-mm-dd");
            ok(w);
        });
        EXPECT_EQ(result.str(), c.result);
        EXPECT_FALSE(result.is_null());
    }
    EXPECT_TRUE(app.system_errors().empty());
}

TEST_F(Picker, TheResultCarriesTheTimeFieldAndTheDayChosen) {
    rt::String result = open_picker("2004-02-29 13:45:10", [&](w_calendar& w) {
        w.uo_1->em_time->set_masked_text("08:30:00");
        user.click(*w.uo_1->dw_cal, cell_cx(10), cell_cy(10));
        ok(w);
    });
    EXPECT_EQ(result.str(), "2004-02-10 08:30:00");
    // A click on the clock label copies the current time into the field.
    result = open_picker("2004-02-29 13:45:10", [&](w_calendar& w) {
        user.advance(2000);
        user.click(*w.uo_1->st_nowtime);
        ok(w);
    });
    EXPECT_EQ(result.str(), "2004-02-29 09:05:05");
}

// A time typed whole that is no time of day (25:99) is refused with a box
// when the picker would close, and stays to be mended; the mended time is
// the one handed back, never another time the bad text would be read as.
TEST_F(Picker, ATypedTimeThatIsNoTimeIsRefusedAndMended) {
    rt::MessageBoxRecorder boxes;
    rt::String result = open_picker("2004-02-29 13:45:10", [&](w_calendar& w) {
        uo_calendar& cal = *w.uo_1;
        user.click(*cal.em_time);
        cal.em_time->SelectText(1, 8);
        user.type("259900");
        EXPECT_EQ(cal.em_time->Text.str(), "25:99:00");
        // What the OK button posts, run here so the refusal can be read
        // inside the picker's own loop.
        cal.TriggerEvent("ue_close");
        ASSERT_TRUE(w.is_open());
        ASSERT_EQ(boxes.journal().size(), 1u);
        EXPECT_EQ(boxes.journal()[0].title.str(), "警告");
        EXPECT_EQ(boxes.journal()[0].text.str(), "时间格式不对！");
        EXPECT_EQ(cal.em_time->Text.str(), "25:99:00");
        cal.em_time->SelectText(1, 8);
        user.type("215900");
        ok(w);
    });
    EXPECT_EQ(result.str(), "2004-02-29 21:59:00");
}

// Up and Down on a time typed in part step the field under the caret from
// what is typed, each position still open counting as 0, never from the
// clock's time (09:05:0x here); the time stepped to is the one OK hands
// back.  An emptied field still steps from the clock.
TEST_F(Picker, TheArrowsStepAHalfTypedTimeFromWhatIsTyped) {
    const struct {
        const char* typed;
        const char* shown;  // as typed, before the arrow
        int key;
        const char* stepped;
        const char* selected;  // the field stepped
    } cases[] = {
        {"12", "12:  :  ", kUp, "12:01:00", "01"},
        {"12", "12:  :  ", kDown, "12:59:00", "59"},
        {"123", "12:3 :  ", kUp, "12:31:00", "31"},
        {"12305", "12:30:5 ", kDown, "12:30:49", "49"},
        {"1", "1 :  :  ", kUp, "11:00:00", "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == kUp ? " Up" : " Down"));
        const rt::String result = open_picker("2004-02-29 13:45:10", [&](w_calendar& w) {
            uo_calendar& cal = *w.uo_1;
            user.click(*cal.em_time);
            cal.em_time->SelectText(1, 8);
            user.type(c.typed);
            EXPECT_EQ(cal.em_time->Text.str(), c.shown);
            if (std::string(c.typed) == "12" && c.key == kUp) {
                EXPECT_TRUE(ui::write_png(ui::render_window(w),
                                          rt::String::from_utf8(::testing::TempDir() + "picker_half_typed.png")));
            }
            user.press(c.key);
            EXPECT_EQ(cal.em_time->Text.str(), c.stepped);
            EXPECT_EQ(cal.em_time->SelectedText().str(), c.selected);
            if (std::string(c.typed) == "12" && c.key == kUp) {
                EXPECT_TRUE(ui::write_png(ui::render_window(w),
                                          rt::String::from_utf8(::testing::TempDir() + "picker_half_typed_up.png")));
            }
            ok(w);
        });
        EXPECT_EQ(result.str(), std::string("2004-02-29 ") + c.stepped);
    }
    // Emptied, the field steps from the clock.
    const rt::String result = open_picker("2004-02-29 13:45:10", [&](w_calendar& w) {
        uo_calendar& cal = *w.uo_1;
        user.click(*cal.em_time);
        cal.em_time->SelectText(1, 8);
        user.press(46);  // Delete
        EXPECT_EQ(cal.em_time->Text.str(), "");
        user.press(kUp);
        EXPECT_EQ(cal.em_time->Text.str().substr(0, 5), "10:05");
        ok(w);
    });
    EXPECT_EQ(result.str().substr(0, 16), "2004-02-29 10:05");
}

// A field holding 9999-12-31, the usual "no end", or a date before the year
// 1000: the picker shows that month with the day selected, and a change of
// the time alone keeps the date.  The keys and the year spinner stop at the
// first and the last month a date holds.
TEST_F(Picker, TheEndsOfTheDateRangeAreShownAndKept) {
    rt::String result = open_picker("9999-12-31 23:59:59", [&](w_calendar& w) {
        uo_calendar& cal = *w.uo_1;
        EXPECT_EQ(state(cal), "9999-12-31 cell34 9999-12-31");
        EXPECT_EQ(cal.em_year->Text.str(), "9999");
        EXPECT_EQ(cal.em_month->Text.str(), "12");
        // The 31st, a Friday in the fifth week row, carries the frame.
        const gfx::Surface grid = ui::render_control(*cal.dw_cal);
        const int x = ui::lu_to_px_x(cell_cx(34) - datepicker::kCellWidth / 2 + 24), y = ui::lu_to_px_y(cell_cy(34));
        EXPECT_NE(grid.pixel(x, y), (gfx::Rgb{255, 255, 255}));
        EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String::from_utf8(::testing::TempDir() + "w_calendar_9999.png")));
        user.click(*cal.em_time);
        cal.em_time->SelectText(1, 8);
        user.type("120000");
        EXPECT_EQ(cal.em_time->Text.str(), "12:00:00");
        ok(w);
    });
    EXPECT_EQ(result.str(), "9999-12-31 12:00:00");
    result = open_picker("0999-01-31 08:00:00", [&](w_calendar& w) {
        user.click(*w.uo_1->st_nowtime);  // the time field takes the clock's time
        ok(w);
    });
    EXPECT_EQ(result.str(), "0999-01-31 09:05:03");

    struct Case {
        const char* parm;
        const char* what;
        int key, mods;
        bool spin_year;  // an arrow on the year field, then the pointer over it
        const char* state;
    } cases[] = {
        {"9999-12-31", "Ctrl+Right", kRight, rt::kCtrlFlag, false, "9999-12-31 cell34 9999-12-31"},
        {"9999-12-31", "Ctrl+Up", kUp, rt::kCtrlFlag, false, "9999-12-31 cell34 9999-12-31"},
        {"9999-12-31", "Right", kRight, 0, false, "9999-12-31 cell34 9999-12-31"},
        {"9999-12-31", "Down", kDown, 0, false, "9999-12-31 cell34 9999-12-31"},
        {"9999-12-31", "Ctrl+Left", kLeft, rt::kCtrlFlag, false, "9999-11-30 cell31 9999-11-30"},
        {"9999-12-31", "year spin up", kUp, 0, true, "9999-12-31 cell34 9999-12-31"},
        {"9999-12-31", "year spin down", kDown, 0, true, "9998-12-31 cell33 9998-12-31"},
        {"0001-01-01", "Ctrl+Left", kLeft, rt::kCtrlFlag, false, "1-1-1 cell2 0001-01-01"},
        {"0001-01-01", "Ctrl+Down", kDown, rt::kCtrlFlag, false, "1-1-1 cell2 0001-01-01"},
        {"0001-01-01", "Left", kLeft, 0, false, "1-1-1 cell2 0001-01-01"},
        {"0001-01-15", "year spin down", kDown, 0, true, "1-1-15 cell16 0001-01-15"},
        {"0001-01-15", "year spin up", kUp, 0, true, "2-1-15 cell17 0002-01-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parm) + " " + c.what);
        result = open_picker(c.parm, [&](w_calendar& w) {
            uo_calendar& cal = *w.uo_1;
            if (c.spin_year) {
                cal.em_year->SetFocus();
                user.press(c.key);
                user.move_to(*cal.em_year, 10, 10);
            } else {
                cal.dw_cal->SetFocus();
                user.press(c.key, c.mods);
            }
            EXPECT_EQ(state(cal), c.state);
            EXPECT_EQ(cal.em_year->Text.str(), std::to_string(cal.ii_year.get()));
            EXPECT_EQ(cal.em_month->Text.str(), std::to_string(cal.ii_month.get()));
            ok(w);
        });
        const std::string state = c.state;
        EXPECT_EQ(result.str(), state.substr(state.rfind(' ') + 1));
    }
    EXPECT_TRUE(app.system_errors().empty());
}

// Decision: cancel leaves "" also after a selection; the opener reads "".
TEST_F(Picker, CancelGivesBackNothing) {
    rt::String result = open_picker("2004-02-10", [&](w_calendar& w) {
        user.click(*w.uo_1->dw_cal, cell_cx(20), cell_cy(20));
        EXPECT_EQ(state(*w.uo_1), "2004-2-20 cell20 2004-02-20");
        user.click(*w.cb_2);
    });
    EXPECT_EQ(result.str(), "");
    EXPECT_FALSE(result.is_null());
    EXPECT_EQ(w_calendar().cb_2->Text.str(), "取消");
}

TEST_F(Picker, ADoubleClickOnADayPostsTheCloseAndOtherDoubleClicksKeepThePickerOpen) {
    rt::String result = open_picker("2004-02-10", [&](w_calendar& w) {
        uo_calendar& cal = *w.uo_1;
        // On the today line: today is selected, the picker stays.
        user.double_click(*cal.dw_cal, 300, 600);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(state(cal), "2024-5-7 cell10 2024-05-07");
        // On an empty cell or the background: nothing changes.
        user.double_click(*cal.dw_cal, cell_cx(1), cell_cy(1));
        user.double_click(*cal.dw_cal, 1370, 640);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(state(cal), "2024-5-7 cell10 2024-05-07");
        // On a day: the close is posted, not run inside the event.
        dw::DWObject* dwo = cal.dw_cal->dwobject("cell29");
        rt::EventResult r = cal.dw_cal->raise(
            "doubleclicked", {rt::Arg(0), rt::Arg(0), rt::Arg(1), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
        EXPECT_FALSE(r.has_value());
        EXPECT_TRUE(w.is_open());
        // Posted: the close, and the repaint of what the event changed.
        std::vector<std::string> posted;
        for (const rt::Posted& p : app.posted()) posted.push_back(p.event.empty() ? "(paint)" : p.event);
        EXPECT_EQ(posted, (std::vector<std::string>{"(paint)", "ue_close"}));
        EXPECT_EQ(state(cal), "2024-5-26 cell10 2024-05-26");  // cell 29 holds the 26th; the frame stays
        app.drain();
    });
    EXPECT_EQ(result.str(), "2024-05-26");
    // A double click dates from the month on display.
    result = open_picker("2004-02-10", [&](w_calendar& w) {
        user.press(kRight, rt::kCtrlFlag);  // the grid has the focus: March 2004
        user.double_click(*w.uo_1->dw_cal, cell_cx(30), cell_cy(30));
    });
    EXPECT_EQ(result.str(), "2004-03-29");  // March 2004 begins on a Monday: the 29th in cell 30
}

// What the user sees: the open picker on May 2024 frames the 7th with the
// selection picture and no other day; a click moves the frame.
TEST_F(Picker, TheFramePictureShowsOnTheSelectedDayOnly) {
    auto px = [](int lu_x, int lu_y) { return std::pair{ui::lu_to_px_x(lu_x), ui::lu_to_px_y(lu_y)}; };
    // A point inside a cell, left of its digits, where only the frame draws.
    auto in_cell = [&](const gfx::Surface& s, int n) {
        auto [x, y] = px(cell_cx(n) - datepicker::kCellWidth / 2 + 24, cell_cy(n));
        return s.pixel(x, y);
    };
    const gfx::Rgb white{255, 255, 255};
    open_picker("2024-05-07", [&](w_calendar& w) {
        gfx::Surface grid = ui::render_control(*w.uo_1->dw_cal);
        EXPECT_NE(in_cell(grid, 10), white) << "the 7th is framed";
        for (int n : {9, 11, 17, 31}) EXPECT_EQ(in_cell(grid, n), white) << "cell " << n;
        user.click(*w.uo_1->dw_cal, cell_cx(25), cell_cy(25));
        grid = ui::render_control(*w.uo_1->dw_cal);
        EXPECT_NE(in_cell(grid, 25), white);
        EXPECT_EQ(in_cell(grid, 10), white);
        user.click(*w.cb_2);
    });
}

// The picker has no control menu: Alt+F4 leaves it open and never reaches
// its grid; the keys go on as before, and Enter closes it with the day.
TEST_F(Picker, AltF4LeavesThePickerOpen) {
    rt::String result = open_picker("2004-02-10", [&](w_calendar& w) {
        user.key_down(18);
        user.press(115);
        user.key_up(18);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(state(*w.uo_1), "2004-2-10 cell10 2004-02-10");
        user.press(kLeft);
        user.press(kEnter);
    });
    EXPECT_EQ(result.str(), "2004-02-09");
}

TEST_F(Picker, EnterClosesAndAMoveComesFirst) {
    struct Case {
        const char* what;
        std::vector<int> held;
        int key, mods;
        const char* result;
    } cases[] = {
        {"Enter", {}, kEnter, 0, "2004-02-10"},
        {"Ctrl+Enter", {}, kEnter, rt::kCtrlFlag, "2004-02-10"},
        {"Down with Enter held", {kEnter}, kDown, 0, "2004-02-17"},
        {"Ctrl+Right then Enter", {}, 0, 0, "2004-03-10"},
    };
    for (const Case& c : cases) {
        rt::String result = open_picker("2004-02-10", [&](w_calendar& w) {
            EXPECT_TRUE(w.uo_1->dw_cal->has_focus());
            if (c.key == 0) {
                user.press(kRight, rt::kCtrlFlag);
                EXPECT_TRUE(w.is_open());
                user.press(kEnter);
                return;
            }
            for (int k : c.held) user.set_key_state(k, true);
            user.press(c.key, c.mods);
            for (int k : c.held) user.set_key_state(k, false);
        });
        EXPECT_EQ(result.str(), c.result) << c.what;
    }
}

TEST_F(Picker, TheTabKeyWalksTheShownControls) {
    for (const char* parm : {"2004-02-10", "2004-02-10 10:00:00"}) {
        open_picker(parm, [&](w_calendar& w) {
            std::string order;
            for (int i = 0; i < 7; ++i) {
                ui::Control* c = w.GetFocus();
                order += (c->GetParent() == &w ? "w." : "") + c->name().str() + " ";
                user.press(9);
            }
            if (std::string(parm).size() == 10)
                EXPECT_EQ(order, "dw_cal em_year em_month pb_ddlb cb_2 w.cb_2 dw_cal ");
            else
                EXPECT_EQ(order, "dw_cal em_year em_month em_time pb_ddlb cb_2 w.cb_2 ");
            user.click(*w.cb_2);
        });
    }
}

// Decision: a repeated ue_close does nothing.
TEST_F(Picker, ASecondCloseDoesNothing) {
    rt::String result = open_picker("2004-02-10", [&](w_calendar& w) {
        w.uo_1->PostEvent("ue_close");
        w.uo_1->PostEvent("ue_close");
        app.drain();
    });
    EXPECT_EQ(result.str(), "2004-02-10");
    EXPECT_TRUE(app.system_errors().empty());
    // In a window that stays open (its close is refused) the calendar may close again later.
    uo_calendar& cal = calendar_on(2024, 5, 7);
    bool refuse = true;
    host->on("closequery", [&]() -> rt::EventResult {
        if (refuse) return 1;
        return rt::no_value;
    });
    cal.em_time->Hide();
    app.dispatch([&] { cal.TriggerEvent("ue_close"); });
    EXPECT_TRUE(host->is_open());
    refuse = false;
    rt::message().StringParm = "before";
    app.dispatch([&] { cal.TriggerEvent("ue_close"); });
    EXPECT_FALSE(host.valid());
    EXPECT_EQ(rt::message().StringParm.str(), "2024-05-07");
}

TEST_F(Picker, ItOpensBelowThePointerAndFlipsWhereItWouldPassTheScreen) {
    // A 1024 x 768 screen: 4480 x 3072 layout units.
    struct Case {
        const char* what;
        int screen_w, screen_h;  // pixels
        int px, py;              // the pointer on the screen
        int x, y;                // where the picker stands
    } cases[] = {
        {"room enough", 1024, 768, 200, 300, 200, 320},
        {"right edge exactly at the screen's", 1024, 768, 4480 - 1394, 300, 4480 - 1394, 320},
        {"one unit more flips left", 1024, 768, 4480 - 1393, 300, 4480 - 1393 - 1394, 320},
        {"bottom edge exactly at the screen's", 1024, 768, 200, 3072 - 808 - 20, 200, 3072 - 808},
        {"one unit more flips up, keeping the 20", 1024, 768, 200, 3072 - 827, 200, 3072 - 827 + 20 - 808},
        {"both", 1024, 768, 4000, 3000, 4000 - 1394, 3000 + 20 - 808},
        {"a small screen: negative coordinates", 200, 150, 100, 100, 100 - 1394, 120 - 808},
    };
    for (const Case& c : cases) {
        app.environment().ScreenWidth = c.screen_w;
        app.environment().ScreenHeight = c.screen_h;
        open_picker(
            "2004-02-10",
            [&](w_calendar& w) {
                EXPECT_EQ(w.X(), c.x) << c.what;
                EXPECT_EQ(w.Y(), c.y) << c.what;
                user.click(*w.cb_2);
            },
            c.px, c.py);
    }
}

namespace windows {
struct w_frame : ui::Window {
    w_frame() { type = ui::WindowType::MDIHelp; }
};
struct w_sheet : ui::Window {};
struct w_child : ui::Window {
    w_child() { type = ui::WindowType::Child; }
};
struct w_popup : ui::Window {
    w_popup() { type = ui::WindowType::Popup; }
};
}  // namespace windows

TEST_F(Picker, ThePointerIsReadInTheFrameForSheetsAndTheParentForChildWindows) {
    using namespace windows;
    auto frame = ui::OpenNew<w_frame>();
    ui::WindowVar<w_sheet> sheet;
    ui::OpenSheet(sheet, frame.get());
    auto child_of_sheet = ui::OpenNew<w_child>(sheet.get());
    auto main = ui::OpenNew<w_sheet>();
    auto child_of_main = ui::OpenNew<w_child>(main.get());
    auto popup = ui::OpenNew<w_popup>(main.get());
    auto child_of_frame = ui::OpenNew<w_child>(frame.get());
    w_calendar picker;
    auto parent = [&](const rt::Ref<ui::Window>& w) { return picker.wf_getparentwin(w).get(); };
    EXPECT_EQ(parent(rt::Ref<ui::Window>(sheet.get())), frame.get());
    EXPECT_EQ(parent(child_of_sheet), frame.get());
    EXPECT_EQ(parent(child_of_frame), frame.get());
    EXPECT_EQ(parent(child_of_main), main.get());
    EXPECT_EQ(parent(popup), popup.get());
    EXPECT_EQ(parent(main), main.get());
    EXPECT_EQ(parent(frame), frame.get());
    EXPECT_EQ(parent(rt::Ref<ui::Window>()), nullptr);
    rt::Ref<ui::Window> closed(popup);
    ui::Close(popup.get());
    EXPECT_FALSE(picker.wf_getparentwin(closed).valid());
}

TEST_F(Picker, TheClockLabelIsRewrittenOnEveryTickHiddenOrNot) {
    std::int32_t handle = 0;
    for (const char* parm : {"2004-02-10", "2004-02-10 10:00:00"}) {
        open_picker(parm, [&](w_calendar& w) {
            uo_calendar& cal = *w.uo_1;
            handle = rt::Handle(&w).get();
            std::string start = cal.st_nowtime->Text.str();
            std::vector<std::string> seen;
            for (int i = 0; i < 3; ++i) {
                user.advance(1000);
                seen.push_back(cal.st_nowtime->Text.str());
            }
            user.advance(500);
            seen.push_back(cal.st_nowtime->Text.str());
            EXPECT_EQ(seen, (std::vector<std::string>{"当前时间：09:05:04", "当前时间：09:05:05", "当前时间：09:05:06",
                                                      "当前时间：09:05:06"}));
            ok(w);
        });
        set_now(rt::DateTime(rt::Date(2024, 5, 7), rt::Time(9, 5, 3)));
        for (const auto& t : app.timers()) EXPECT_NE(t.handle, handle);  // no tick after the close
    }
    EXPECT_TRUE(app.timers().empty());
}

}  // namespace
}  // namespace pickertest
