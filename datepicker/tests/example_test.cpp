// The sample window: its controls and the four ways of calling the picker,
// end to end through the real picker.
#include <algorithm>
#include <string>

#include "datepicker/tests/fixture.h"
#include "datepicker/w_example.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/paint.h"

namespace pickertest {
namespace {

using datepicker::w_calendar;
using datepicker::w_example;

// A grid with a date, a datetime, a time and a text column, and two rows.
const char* const kExample = R"SYN(release 9;
datawindow(units=0 color=16777215 processing=1 )
header(height=76 )
detail(height=76 )
table(column=(type=date name=d_date dbname="d_date" )
 column=(type=datetime name=d_datetime dbname="d_datetime" )
 column=(type=time name=d_time dbname="d_time" )
 column=(type=char(20) name=d_text dbname="d_text" ) )
text(band=header alignment="2" text="日期" x="9" y="8" height="60" width="300" name=d_date_t )
text(band=header alignment="2" text="日期时间" x="318" y="8" height="60" width="500" name=d_datetime_t )
text(band=header alignment="2" text="时间" x="827" y="8" height="60" width="250" name=d_time_t )
text(band=header alignment="2" text="备注" x="1086" y="8" height="60" width="400" name=d_text_t )
column(band=detail id=1 x="9" y="4" height="68" width="300" name=d_date tabsequence=10 )
column(band=detail id=2 x="318" y="4" height="68" width="500" name=d_datetime tabsequence=20 )
column(band=detail id=3 x="827" y="4" height="68" width="250" name=d_time tabsequence=30 )
column(band=detail id=4 x="1086" y="4" height="68" width="400" name=d_text tabsequence=40 )
data("2004-02-10", "2004-02-10 08:30:00", "08:30:00", "first", "2010-06-01", null, null, null)
)SYN";

// Where to double-click a column of a row.
struct Spot {
    int x, y;
};
Spot at(const char* column, long row) {
    std::string c = column;
    int x = c == "d_date" ? 100 : c == "d_datetime" ? 400 : c == "d_time" ? 900 : 1200;
    return {x, 76 + static_cast<int>(row - 1) * 76 + 30};
}

class Example : public PickerTest {
protected:
    Example() {
        EXPECT_EQ(dw::registry().add("d_example", kExample), "");
        ui::Open(datepicker::w_example_var);
        w = datepicker::w_example_var.get();
        EXPECT_EQ(w->dw_1->RowCount().get(), 2);  // the object's own rows
        // Row 1 current, as a press on it leaves it: the picker writes only
        // into a current row (raise_double_click raises the event alone).
        w->dw_1->SetRow(1);
    }
    // Double-clicks a column as the user does; `act` runs in the picker if it opens.
    void double_click(const char* column, long row, const std::function<void(w_calendar&)>& act) {
        if (act) user.when_opens("w_calendar", [act](ui::Window& p) { act(static_cast<w_calendar&>(p)); });
        Spot s = at(column, row);
        user.double_click(*w->dw_1, s.x, s.y);
        EXPECT_EQ(user.pending_window_actions(), 0u);
    }
    // Raises doubleclicked as the control does and answers its value.
    rt::EventResult raise_double_click(const char* object, long row, const std::function<void(w_calendar&)>& act) {
        if (act) user.when_opens("w_calendar", [act](ui::Window& p) { act(static_cast<w_calendar&>(p)); });
        rt::EventResult r;
        app.dispatch([&] {
            r = w->dw_1->raise("doubleclicked", {rt::Arg(0), rt::Arg(0), rt::Arg(static_cast<long>(row)),
                                                 rt::Arg(static_cast<rt::PowerObject*>(w->dw_1->dwobject(object)))});
        });
        EXPECT_EQ(user.pending_window_actions(), 0u);
        return r;
    }
    void pick_cell(w_calendar& p, int n) { user.double_click(*p.uo_1->dw_cal, cell_cx(n), cell_cy(n)); }
    std::string item(const char* column, long row = 1) {
        rt::String s = w->dw_1->Describe(rt::String(std::string("evaluate('string(") + column + ")', " +
                                                    std::to_string(row) + ")"));
        return s.str();
    }
    w_example* w = nullptr;
};

TEST_F(Example, TheWindowAndItsFieldsWhenItOpens) {
    std::string names;
    for (ui::Control* c : w->controls()) names += c->name().str() + " ";
    EXPECT_EQ(names, "pb_3 sle_1 st_3 em_2 pb_2 pb_1 em_1 st_2 st_1 dw_1 ");
    EXPECT_EQ(w->Title.str(), "Untitled");
    EXPECT_EQ(w->Width(), 2533);
    EXPECT_EQ(w->Height(), 1728);
    EXPECT_EQ(w->st_2->Text.str(), "在字段值中双击打开日历");
    EXPECT_EQ(w->st_3->Text.str(), "使用方法");
    EXPECT_EQ(w->pb_1->PictureName.str(), "Custom023!");
    EXPECT_EQ(w->dw_1->DataObject().str(), "d_example");
    EXPECT_EQ(w->em_1->Text.str(), "2024-05-07");
    EXPECT_EQ(w->sle_1->Text.str(), "2024-05-07");
    // The time of day written with date parts shows today.
    EXPECT_EQ(w->em_2->Text.str(), "2024-05-07 09:05:03");
    // pb_3 lies over the right end of sle_1, in front of it.
    int sx = w->sle_1->screen_x() + 700, sy = w->sle_1->screen_y() + 20;
    EXPECT_EQ(user.screen().control_at(sx, sy), w->pb_3);
}

// Its minimize and maximize boxes and sizing border work; restored, it is
// back at its size, centred.
TEST_F(Example, TheBoxesAndTheBorderSizeTheWindow) {
    const int x = w->X(), y = w->Y();
    user.maximize_box(*w);
    EXPECT_EQ(w->state, ui::WindowState::Maximized);
    EXPECT_EQ(w->Width(), rt::px_to_lu_x(1024));
    user.minimize_box(*w);
    EXPECT_EQ(w->state, ui::WindowState::Minimized);
    user.minimize_box(*w);
    user.double_click_caption(*w);
    EXPECT_EQ(w->state, ui::WindowState::Normal);
    EXPECT_EQ(w->X(), x);
    EXPECT_EQ(w->Y(), y);
    EXPECT_EQ(w->Width(), 2533);
    user.drag_border(*w, ui::Window::Edge::Right, -533, 0);
    EXPECT_EQ(w->Width(), 2000);
    EXPECT_EQ(w->X(), x);
}

TEST_F(Example, TheDateAndTimeFieldShowsItsWholeValue) {
    // Arial 9 points in the field's 581 units: the value fits with room to
    // spare, as in Arial's own widths; nothing of it is cut at the right.
    const gfx::FontSpec f = w->em_2->text_font();
    const int inner = ui::lu_to_px_x(w->em_2->Width()) - 7;  // lowered border and margins
    EXPECT_LT(gfx::measure_text("2024-05-07 09:05:03", f).width, inner - 4);
    gfx::Surface s = ui::render_control(*w->em_2);
    int ink_right = 0, ink = 0;
    for (int y = 3; y < s.height() - 3; ++y)
        for (int x = 3; x < s.width() - 3; ++x)
            if (gfx::Rgb c = s.pixel(x, y); c.r < 100 && c.g < 100 && c.b < 100) {
                ++ink;
                ink_right = std::max(ink_right, x);
            }
    EXPECT_GT(ink, 100);
    EXPECT_LT(ink_right, s.width() - 7);
}

TEST_F(Example, ADoubleClickOnADateItemWritesTheDayPickedInTheRealPicker) {
    double_click("d_date", 1, [&](w_calendar& p) {
        EXPECT_EQ(state(*p.uo_1), "2004-2-10 cell10 2004-02-10");
        EXPECT_FALSE(p.uo_1->em_time->Visible());
        pick_cell(p, 29);
    });
    EXPECT_EQ(item("d_date"), "2004-02-29");
    EXPECT_TRUE(w->dw_1->has_focus());
    // The event answers 1 when it has written the item.
    ASSERT_EQ(w->dw_1->SetItem(1, "d_date", rt::Any(rt::Date(2004, 2, 10))).get(), 1);
    rt::EventResult r = raise_double_click("d_date", 1, [&](w_calendar& p) { pick_cell(p, 29); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 1);
    EXPECT_EQ(item("d_date"), "2004-02-29");
    r = raise_double_click("d_date", 1, [&](w_calendar& p) { pick_cell(p, 3); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 1);
    EXPECT_EQ(item("d_date"), "2004-02-03");
}

TEST_F(Example, ADateTimeItemKeepsItsTime) {
    double_click("d_datetime", 1, [&](w_calendar& p) {
        EXPECT_TRUE(p.uo_1->em_time->Visible());
        EXPECT_EQ(p.uo_1->em_time->Text.str(), "08:30:00");
        pick_cell(p, 29);
    });
    EXPECT_EQ(item("d_datetime"), "2004-02-29 08:30:00");
}

// After writing a date or date-and-time item the DataWindow takes the
// focus, from wherever it was.
TEST_F(Example, AWrittenItemGivesTheFocusToTheDataWindow) {
    w->dw_1->SetRow(1);
    for (const char* column : {"d_datetime", "d_date"}) {
        SCOPED_TRACE(column);
        w->sle_1->SetFocus();
        user.pump();
        rt::EventResult r = raise_double_click(column, 1, [&](w_calendar& p) { pick_cell(p, 29); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, 1);
        EXPECT_EQ(item(column).substr(0, 10), "2004-02-29");
        EXPECT_TRUE(w->dw_1->has_focus());
    }
}

TEST_F(Example, TheThreeButtonsFillTheirFields) {
    // pb_2: Ctrl+Right then Enter, the time kept.
    user.when_opens("w_calendar", [&](ui::Window&) {
        user.press(39, rt::kCtrlFlag);
        user.press(13);
    });
    user.click(*w->pb_2);
    EXPECT_EQ(w->em_2->Text.str(), "2024-06-07 09:05:03");
    // pb_3: blanks around the date are stripped; the result is written without them.
    w->sle_1->set_text("  2004-02-10  ");
    user.when_opens("w_calendar", [&](ui::Window& p) {
        EXPECT_EQ(state(*static_cast<w_calendar&>(p).uo_1), "2004-2-10 cell10 2004-02-10");
        pick_cell(static_cast<w_calendar&>(p), 29);
    });
    user.click(*w->pb_3);
    EXPECT_EQ(w->sle_1->Text.str(), "2004-02-29");
    // pb_1: the date edit mask.
    user.when_opens("w_calendar", [&](ui::Window& p) { pick_cell(static_cast<w_calendar&>(p), 31); });
    user.click(*w->pb_1);
    EXPECT_EQ(w->em_1->Text.str(), "2024-05-28");
    EXPECT_EQ(user.pending_window_actions(), 0u);
}

TEST_F(Example, NothingChosenLeavesEveryFieldAsItWas) {
    auto cancel = [&](ui::Window& p) { user.click(*static_cast<w_calendar&>(p).cb_2); };
    for (ui::Control* b : {static_cast<ui::Control*>(w->pb_1), static_cast<ui::Control*>(w->pb_2),
                           static_cast<ui::Control*>(w->pb_3)}) {
        user.when_opens("w_calendar", cancel);
        user.click(*b);
    }
    EXPECT_EQ(w->em_1->Text.str(), "2024-05-07");
    EXPECT_EQ(w->sle_1->Text.str(), "2024-05-07");
    EXPECT_EQ(w->em_2->Text.str(), "2024-05-07 09:05:03");
    w->sle_1->SetFocus();
    rt::EventResult r = raise_double_click("d_date", 1, cancel);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(item("d_date"), "2004-02-10");
    EXPECT_TRUE(w->sle_1->has_focus());
    // Decision: a null result counts as nothing chosen.
    auto null_result = [&](ui::Window& p) {
        p.close_window();
        rt::message().StringParm = rt::String::null();
    };
    r = raise_double_click("d_datetime", 1, null_result);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(item("d_datetime"), "2004-02-10 08:30:00");
    user.when_opens("w_calendar", null_result);
    user.click(*w->pb_3);
    EXPECT_EQ(w->sle_1->Text.str(), "2024-05-07");
}

TEST_F(Example, OnlyDateAndDateTimeColumnsOfAnEditableDataWindowOpenThePicker) {
    // No picker may open here: the scripted user has no action for one.
    EXPECT_FALSE(raise_double_click("d_time", 1, nullptr).has_value());
    EXPECT_FALSE(raise_double_click("d_text", 1, nullptr).has_value());
    rt::EventResult r = raise_double_click("d_date_t", 1, nullptr);  // a header text
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 0);
    ASSERT_EQ(w->dw_1->Modify("datawindow.readonly=yes").str(), "");
    r = raise_double_click("d_date", 1, nullptr);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 0);
    double_click("d_date", 1, nullptr);
    EXPECT_EQ(item("d_date"), "2004-02-10");
}

// The row double-clicked is written, once it is current; a row that is not
// current opens no picker.  A null item opens on today.
TEST_F(Example, TheRowDoubleClickedIsWrittenAndANullItemOpensToday) {
    w->dw_1->SetRow(2);
    w->dw_1->SetItem(2, "d_date", rt::Any(rt::Date::null()));
    rt::EventResult r = raise_double_click("d_date", 1, nullptr);  // row 2 stays current
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 0);
    r = raise_double_click("d_date", 2, [&](w_calendar& p) {
        EXPECT_EQ(state(*p.uo_1), "2024-5-7 cell10 2024-05-07");  // decision: null opens today
        user.click(*p.uo_1->cb_2);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(item("d_date", 2), "2024-05-07");
    EXPECT_EQ(item("d_date", 1), "2004-02-10");
}

// Row 1 holds a typed text that is no date: the double click on row 2
// cannot leave row 1, so no picker opens and nothing is written into either
// row.  Mended, the same double click picks row 2's day.
TEST_F(Example, APickOverARefusedValueWritesNothing) {
    const Spot first = at("d_date", 1);
    user.click(*w->dw_1, first.x, first.y);
    w->dw_1->SelectText(1, 100);
    user.type("no day");
    double_click("d_date", 2, nullptr);  // no picker: the scripted user has no action for one
    EXPECT_EQ(w->dw_1->GetRow().get(), 1);
    EXPECT_EQ(w->dw_1->GetText().str(), "no day");
    EXPECT_EQ(item("d_date", 1), "2004-02-10");
    EXPECT_EQ(item("d_date", 2), "2010-06-01");

    user.click(*w->dw_1, first.x, first.y);
    w->dw_1->SelectText(1, 100);
    user.type("2004-02-11");
    double_click("d_date", 2, [&](w_calendar& p) {
        EXPECT_EQ(state(*p.uo_1), "2010-6-1 cell3 2010-06-01");
        pick_cell(p, 29);
    });
    EXPECT_EQ(w->dw_1->GetRow().get(), 2);
    EXPECT_EQ(item("d_date", 1), "2004-02-11");
    EXPECT_EQ(item("d_date", 2), "2010-06-27");
}

// A date typed and not taken ("2004-03" is no date, refused as the picker
// takes the focus), then a day picked over it: the field shows the date
// picked, the refused text is gone, and Tab goes on without a word.
TEST_F(Example, ADayPickedOverATextNotTakenReplacesTheText) {
    auto boxes = [&] {
        std::vector<std::string> out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        user.journal().clear();
        return out;
    };
    const Spot s = at("d_date", 1);
    user.click(*w->dw_1, s.x, s.y);
    ASSERT_EQ(w->dw_1->GetColumnName().str(), "d_date");
    w->dw_1->SelectText(1, 100);
    user.type("2004-03");
    ASSERT_EQ(w->dw_1->GetText().str(), "2004-03");
    double_click("d_date", 1, [&](w_calendar& p) { pick_cell(p, 29); });
    EXPECT_EQ(boxes(), std::vector<std::string>{"Item '2004-03' does not pass validation test."});
    EXPECT_EQ(item("d_date"), "2004-02-29");
    EXPECT_EQ(w->dw_1->GetText().str(), "2004-02-29");
    const gfx::Surface pic = ui::render_control(*w->dw_1);
    EXPECT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "picked_over_typed.png")));
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(w->dw_1->GetColumnName().str(), "d_datetime");
    EXPECT_EQ(item("d_date"), "2004-02-29");
    // A script's SetItem of the current item does the same.
    user.press(9, rt::kShiftFlag);
    ASSERT_EQ(w->dw_1->GetColumnName().str(), "d_date");
    w->dw_1->SelectText(1, 100);
    user.type("x");
    ASSERT_EQ(w->dw_1->SetItem(1, "d_date", rt::Any(rt::Date(2004, 3, 1))).get(), 1);
    EXPECT_EQ(w->dw_1->GetText().str(), "2004-03-01");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(w->dw_1->GetColumnName().str(), "d_datetime");
    EXPECT_EQ(item("d_date"), "2004-03-01");
}

// The time in the picker typed or pasted half way, then OK, on the
// date-and-time field: seconds left blank after whole hours and minutes
// count as 00 (the field shows 12:30:00, and that comes back); hours alone,
// a paste that lands out of place (" 9:05:00" as "90:50:0 ") and a time of
// day that does not exist are refused with the box and stay to be mended.
// What the field receives is always the time the user saw, never midnight.
TEST_F(Example, AHalfTypedTimeIsFinishedOrRefusedNeverTakenAsMidnight) {
    constexpr int kHome = 36, kEnd = 35, kRight = 39, kEsc = 27, kDelete = 46, kTab = 9, kEnter = 13;
    ui::Clipboard& clip = ui::clipboard();
    auto boxes = [&] {
        std::vector<std::string> out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox)
                out.push_back(e.title.str() + "|" + e.text.str() + "|" + e.detail.substr(0, e.detail.find(' ')));
        user.journal().clear();
        return out;
    };
    const std::vector<std::string> refused{"警告|时间格式不对！|StopSign!"};
    // The time field, all of it selected as a user selects it.
    auto select_time = [&](w_calendar& p) {
        user.click(*p.uo_1->em_time);
        user.press(kHome);
        user.press(kEnd, rt::kShiftFlag);
    };
    auto picture = [&](w_calendar& p, const char* name) {
        p.paint_pending();
        EXPECT_TRUE(ui::write_png(p.surface(), rt::String::from_utf8(::testing::TempDir() + name)));
    };
    auto time_text = [](w_calendar& p) { return p.uo_1->em_time->Text.str(); };
    // OK, and the close it posts run at once (inside the picker's loop the
    // posted work waits until the action has returned otherwise).
    auto press_ok = [&](w_calendar& p) {
        user.click(*p.uo_1->cb_2);
        app.drain();
    };

    // Typed or pasted hours and minutes: OK finishes the seconds.
    struct Finished {
        bool paste;
        const char* input;
        const char* shown;  // while typing
    } finished[] = {{false, "12", "12:  :  "}, {false, "1230", "12:30:  "}, {true, "12:30", "12:30:  "}};
    for (const Finished& c : finished) {
        SCOPED_TRACE(c.input);
        std::string at_close;
        user.when_opens("w_calendar", [&](ui::Window& win) {
            auto& p = static_cast<w_calendar&>(win);
            p.on("closequery", [&]() -> rt::EventResult {
                at_close = time_text(p);
                if (std::string(c.input) == "1230") picture(p, "picker_seconds_filled.png");
                return rt::no_value;
            });
            select_time(p);
            if (c.paste) {
                clip.set_text(c.input);
                user.press('V', rt::kCtrlFlag);
            } else {
                user.type(c.input);
            }
            EXPECT_EQ(time_text(p), c.shown);
            if (std::string(c.input) == "12") {
                picture(p, "picker_hours_alone.png");
                // Hours alone: refused, kept, and finished by typing on.
                press_ok(p);
                EXPECT_TRUE(p.is_open());
                EXPECT_EQ(boxes(), refused);
                EXPECT_EQ(time_text(p), "12:  :  ");
                EXPECT_TRUE(p.uo_1->em_time->has_focus());
                user.press(kHome);
                for (int i = 0; i < 3; ++i) user.press(kRight);
                user.type("3");
                picture(p, "picker_minutes_typing.png");
                user.type("0");
                EXPECT_EQ(time_text(p), "12:30:  ");
            }
            user.click(*p.uo_1->cb_2);
        });
        user.click(*w->pb_2);
        EXPECT_EQ(user.pending_window_actions(), 0u);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(at_close, "12:30:00");
        EXPECT_EQ(w->em_2->Text.str(), "2024-05-07 12:30:00");
        w->em_2->set_masked_text("2024-05-07 09:05:03");
    }

    // Pasted out of place, or no time of day: refused until mended; Esc and
    // Enter leave the picker as it is, Tab moves on; mended, OK hands the
    // mended time back.
    struct Refused {
        bool paste;
        const char* input;
        const char* shown;
    } refusals[] = {{true, " 9:05:00", "90:50:0 "}, {false, "2530", "25:30:  "}, {false, "12305", "12:30:5 "}};
    for (const Refused& c : refusals) {
        SCOPED_TRACE(c.input);
        user.when_opens("w_calendar", [&](ui::Window& win) {
            auto& p = static_cast<w_calendar&>(win);
            select_time(p);
            if (c.paste) {
                clip.set_text(c.input);
                user.press('V', rt::kCtrlFlag);
            } else {
                user.type(c.input);
            }
            EXPECT_EQ(time_text(p), c.shown);
            if (c.paste) picture(p, "picker_pasted_out_of_place.png");
            press_ok(p);
            EXPECT_TRUE(p.is_open());
            EXPECT_EQ(boxes(), refused);
            EXPECT_EQ(time_text(p), c.shown);
            user.press(kEsc);
            user.press(kEnter);
            EXPECT_TRUE(p.is_open());
            EXPECT_EQ(time_text(p), c.shown);
            user.press(kTab);  // the focus moves on, and OK brings it back
            EXPECT_FALSE(p.uo_1->em_time->has_focus());
            press_ok(p);  // OK again, unmended: refused again
            EXPECT_EQ(boxes(), refused);
            EXPECT_TRUE(p.uo_1->em_time->has_focus());
            select_time(p);
            user.type("090500");
            user.click(*p.uo_1->cb_2);
        });
        user.click(*w->pb_2);
        EXPECT_EQ(user.pending_window_actions(), 0u);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(w->em_2->Text.str(), "2024-05-07 09:05:00");
        w->em_2->set_masked_text("2024-05-07 09:05:03");
    }

    // Refused, then the cancel button: the field keeps its value.
    user.when_opens("w_calendar", [&](ui::Window& win) {
        auto& p = static_cast<w_calendar&>(win);
        select_time(p);
        user.type("1");
        press_ok(p);
        EXPECT_EQ(boxes(), refused);
        select_time(p);
        user.press(kDelete);  // an emptied field is no time either
        EXPECT_EQ(time_text(p), "");
        press_ok(p);
        EXPECT_EQ(boxes(), refused);
        user.click(*p.cb_2);
    });
    user.click(*w->pb_2);
    EXPECT_EQ(user.pending_window_actions(), 0u);
    EXPECT_EQ(w->em_2->Text.str(), "2024-05-07 09:05:03");
    EXPECT_TRUE(app.system_errors().empty());
}

}  // namespace
}  // namespace pickertest
