/*
 * Checks that a DataWindow control in a window turns simulated pointer, key, edit and drag input
 * into events that carry the row and the object under the pointer, and that the values a script
 * returns change the control's default action. GridControl records every event it receives in
 * `seen`, and it can answer clicked and dwnkey with values set by a test. W puts the control at
 * the window's origin, and TestDriver produces the user input. The fixture opens W, loads d_goods,
 * appends four rows with qty 1 to 4, and then empties `seen`, so each test sees only the events it
 * causes.
 */
#include <gtest/gtest.h>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"
#include "platform/runtime/messagebox.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

// One recorded event: its name, the row (for a key event, the key code) and the object's name,
// empty when no object was hit.
struct Seen {
    std::string event;
    long row;
    std::string dwo;
};

class GridControl : public ui::DataWindowControl {
public:
    // Events in the order they arrived; tests clear it before each gesture so that indexes such as
    // seen[0] refer to that gesture only.
    std::vector<Seen> seen;
    // When nonzero, clicked returns this value instead of no value; the tests use 1 to keep the
    // current row from moving.
    long clicked_result = 0;
    // When nonzero, dwnkey returns it; 1 stops the DataWindow from acting on the key.
    long key_result = 0;

protected:
    rt::EventResult clicked(int, int, long row, dw::DWObject* dwo) override {
        seen.push_back({"clicked", row, dwo ? dwo->Name().str() : ""});
        if (clicked_result) return static_cast<std::int32_t>(clicked_result);
        return rt::no_value;
    }
    rt::EventResult doubleclicked(int, int, long row, dw::DWObject* dwo) override {
        seen.push_back({"doubleclicked", row, dwo ? dwo->Name().str() : ""});
        return rt::no_value;
    }
    rt::EventResult rbuttondown(int, int, long row, dw::DWObject* dwo) override {
        seen.push_back({"rbuttondown", row, dwo ? dwo->Name().str() : ""});
        return rt::no_value;
    }
    rt::EventResult dwmousemove(int, int, long row, dw::DWObject* dwo) override {
        seen.push_back({"mousemove", row, dwo ? dwo->Name().str() : ""});
        return rt::no_value;
    }
    // The key code is stored in the row field, so a test can read which key arrived.
    rt::EventResult dwnkey(int key, int) override {
        seen.push_back({"key", key, ""});
        if (key_result) return static_cast<std::int32_t>(key_result);
        return rt::no_value;
    }
    rt::EventResult rowfocuschanged(long row) override {
        seen.push_back({"rowfocuschanged", row, ""});
        return rt::no_value;
    }
    // The new text is appended to the event name, so a test can check both at once, e.g.
    // "itemchanged Y".
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        seen.push_back({"itemchanged " + data.str(), row, dwo ? dwo->Name().str() : ""});
        return rt::no_value;
    }
    rt::EventResult dragdrop(ui::Control&, long row, dw::DWObject* dwo) override {
        seen.push_back({"dragdrop", row, dwo ? dwo->Name().str() : ""});
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    GridControl* dw_1;
    W() {
        dw_1 = add<GridControl>("dw_1");
        dw_1->set_x(0);
        dw_1->set_y(0);
        // 456 = 6 × 76: the tests treat y 0–75 as the header band and y 76·n+10 as a point inside
        // row n, so rows beyond 5 fall outside the control.
        dw_1->Resize(2000, 76 * 6);
        set_size(2100, 1000);
    }
};

class Control : public ::testing::Test {
protected:
    void SetUp() override {
        dwtest::register_fixtures();
        w = ui::OpenNew<W>();
        ASSERT_TRUE(w.valid());
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject("d_goods").get(), 1);
        // InsertRow(0) appends, so the row just made is i+1 and gets qty i+1: rows 1–4 hold 1–4.
        for (int i = 0; i < 4; ++i) {
            g->InsertRow(0);
            g->SetItem(i + 1, rt::String("qty"), rt::Any(rt::Long(i + 1)));
        }
        // Discards the events that the loading and inserting raised.
        g->seen.clear();
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w;
    GridControl* g = nullptr;
};

TEST_F(Control, PointerEventsCarryRowAndObject) {
    // A point in the header reports row 0 together with the header text object.
    user.click(*g, 500, 20);  // header text qty_t
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen[0].event, "clicked");
    EXPECT_EQ(g->seen[0].row, 0);
    EXPECT_EQ(g->seen[0].dwo, "qty_t");
    g->seen.clear();
    user.click(*g, 500, 76 * 3 + 10);  // qty of row 3
    // A click on a different row raises clicked first and rowfocuschanged second, which moves the
    // current row to 3.
    ASSERT_GE(g->seen.size(), 2u);
    EXPECT_EQ(g->seen[0].event, "clicked");
    EXPECT_EQ(g->seen[0].row, 3);
    EXPECT_EQ(g->seen[0].dwo, "qty");
    EXPECT_EQ(g->seen[1].event, "rowfocuschanged");
    EXPECT_EQ(g->GetRow().get(), 3);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    // clicked returning 1 keeps the row.
    g->clicked_result = 1;
    g->seen.clear();
    user.click(*g, 500, 76 * 2 + 10);
    // Row 2 was clicked, but clicked returned 1, so the row stays 3.
    EXPECT_EQ(g->GetRow().get(), 3);
    g->clicked_result = 0;
    // A double click: clicked of the first press, then doubleclicked.
    g->seen.clear();
    // x = 50 lies in the name column, not in qty.
    user.double_click(*g, 50, 76 * 1 + 10);
    ASSERT_GE(g->seen.size(), 2u);
    EXPECT_EQ(g->seen.front().event, "clicked");
    EXPECT_EQ(g->seen.back().event, "doubleclicked");
    EXPECT_EQ(g->seen.back().dwo, "name");
    // Right button and mouse moves; an empty area has no object.
    g->seen.clear();
    // x = 1500 is right of every column: the detail band of row 2 is hit, but no object, so dwo is
    // empty.
    user.right_click(*g, 1500, 76 * 2 + 10);
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen[0].event, "rbuttondown");
    EXPECT_EQ(g->seen[0].row, 2);
    EXPECT_EQ(g->seen[0].dwo, "");
    g->seen.clear();
    user.move_to(*g, 100, 20);
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen.back().event, "mousemove");
    EXPECT_EQ(g->seen.back().dwo, "name_t");
    // Both answers are "name<TAB>row"; the header reports row 0.
    EXPECT_EQ(g->GetObjectAtPointer().str(), "name_t\t0");
    EXPECT_EQ(g->GetBandAtPointer().str(), "header\t0");
}

TEST_F(Control, NothingIsUnderAPointerOutsideTheControl) {
    // The control is 2000 x 456 at the window's origin; rows continue below it.
    for (int i = 0; i < 6; ++i) g->InsertRow(0);
    struct Case {
        int x, y;
        const char* object;
        const char* band;
    } cases[] = {
        {100, 20, "name_t\t0", "header\t0"},
        {500, 76 * 2 + 10, "qty\t2", "detail\t2"},
        {2050, 20, "", ""},           // right of the control, beside the header
        {100, 76 * 6 + 40, "", ""},   // below it, where row 6 would be
        {100, -10, "", ""},           // above it
    };
    for (const Case& c : cases) {
        // Moves relative to the window rather than the control, so points outside the control can
        // be reached.
        user.move_to(*w, c.x, c.y);
        EXPECT_EQ(g->GetObjectAtPointer().str(), c.object) << c.x << "," << c.y;
        EXPECT_EQ(g->GetBandAtPointer().str(), c.band) << c.x << "," << c.y;
    }
}

TEST_F(Control, DescribeWithoutAnObjectAnswersExclamationMarks) {
    const char* request = "DataWindow.ReadOnly DataWindow.Column.Count name_t.Text DataWindow.Print.Orientation "
                          "DataWindow.Table.Select evaluate('1',1)";
    // Checks that the object answers normally before it is taken away.
    ASSERT_EQ(g->Describe("DataWindow.ReadOnly").str(), "no");
    // An empty DataObject is accepted with 1 and leaves the control without an object.
    ASSERT_EQ(g->set_DataObject("").get(), 1);
    // Six space-separated requests give six "!" answers joined by newlines, one for each request.
    EXPECT_EQ(g->Describe(request).str(), "!\n!\n!\n!\n!\n!");
    EXPECT_EQ(g->Describe("DataWindow.Syntax").str(), "!");
    // A control that never had an object, and a DataStore, answer alike.
    auto* fresh = w->add<GridControl>("dw_2");
    EXPECT_EQ(fresh->Describe("DataWindow.Units").str(), "!");
    rt::Auto<dw::DataStore> ds;
    EXPECT_EQ(ds->Describe("DataWindow.Zoom").str(), "!");
}

TEST_F(Control, KeysMoveUnlessTheScriptTakesThem) {
    g->SetFocus();
    // Makes row 1 current, so Down (40) moves to row 2.
    g->ScrollToRow(1);
    user.press(40);  // Down
    EXPECT_EQ(g->GetRow().get(), 2);
    g->key_result = 1;
    user.press(40);
    EXPECT_EQ(g->GetRow().get(), 2);
}

TEST_F(Control, AUserEventBoundToTheKeyNotificationRunsOnEveryKeyDown) {
    std::vector<std::string> keys;
    long answer = 0;
    g->on("ue_dwnkey", [&](const rt::Args& a) -> rt::EventResult {
        keys.push_back(std::to_string(a[0].to_long().get()) + "/" + std::to_string(a[1].to_long().get()));
        if (answer) return static_cast<std::int32_t>(answer);
        return rt::no_value;
    });
    // Sends every dwnkey notification to the user event as well; a[0] is the key and a[1] the
    // keyflags.
    g->bind_notification("dwnkey", "ue_dwnkey");
    g->SetFocus();
    g->ScrollToRow(1);
    user.press(40);             // Down: the event runs, then the row moves
    user.press(39, rt::kCtrlFlag);  // keyflags 2 with Ctrl
    EXPECT_EQ(keys, (std::vector<std::string>{"40/0", "39/2"}));
    // Down moved the row to 2; Right (39) does not change the row.
    EXPECT_EQ(g->GetRow().get(), 2);
    answer = 1;  // 1 keeps the DataWindow from acting on the key
    user.press(40);
    EXPECT_EQ(g->GetRow().get(), 2);
    // The four entries are key 40, rowfocuschanged 2, key 39 and key 40: the built-in event ran
    // for every press.
    ASSERT_EQ(g->seen.size(), 4u);  // the standard dwnkey event still runs first
    EXPECT_EQ(g->seen[0].event, "key");
}

TEST_F(Control, ItemErrorShowsAnEngineMessageOnAControlOnly) {
    rt::MessageBoxRecorder rec;
    ASSERT_EQ(g->Modify("DataWindow.Message.Title='错误：'").str(), "");
    g->SetColumn(rt::String("qty"));
    // "x" is not a number for the long column qty, so AcceptText fails and the control shows one
    // box with the title set by Modify.
    g->SetText("x");
    EXPECT_EQ(g->AcceptText().get(), -1);
    ASSERT_EQ(rec.journal().size(), 1u);
    EXPECT_EQ(rec.journal()[0].title.str(), "错误：");
    // The DataStore stays silent.
    rt::Auto<dw::DataStore> ds;
    ASSERT_EQ(ds->set_DataObject("d_goods").get(), 1);
    ds->InsertRow(0);
    ds->SetColumn(rt::String("qty"));
    ds->SetText("x");
    EXPECT_EQ(ds->AcceptText().get(), -1);
    EXPECT_EQ(rec.journal().size(), 1u);
}

TEST_F(Control, DwObjectsAreWeak) {
    dw::DWObject* dwo = g->dwobject("qty_t");
    ASSERT_NE(dwo, nullptr);
    // The Ref shows whether the object outlives its control; the raw pointer from dwobject is not
    // used after the window closes.
    rt::Ref<dw::DWObject> keep(dwo);
    EXPECT_EQ(dwo->Type().str(), "text");
    EXPECT_EQ(dwo->set("background.mode", "1").get(), 1);
    EXPECT_EQ(dwo->set("background.color", "16777215").get(), 1);
    EXPECT_EQ(g->Describe("qty_t.background.color").str(), "16777215");
    // Row 2's qty was set to the long 2 in SetUp.
    ASSERT_NE(g->dwobject("qty")->Primary(2).get_if<rt::Long>(), nullptr);  // a long column's item is a long
    EXPECT_EQ(g->dwobject("qty")->Primary(2).get_if<rt::Long>()->get(), 2);
    ui::Close(w.get());
    // Runs the pending work of the close, after which the object is gone and keep reports invalid.
    app.drain();
    EXPECT_FALSE(keep.valid());
}

TEST_F(Control, NullRequests) {
    EXPECT_TRUE(g->Describe(rt::String::null()).is_null());
    EXPECT_TRUE(g->Modify(rt::String::null()).is_null());
    EXPECT_EQ(g->Modify("").str(), "");
    EXPECT_EQ(g->GetItemNumber(1, rt::String("qty")).get(), 1);
    // Column numbers 0 and 43 lie outside d_goods, so both reads answer null.
    EXPECT_TRUE(g->GetItemNumber(1, 0).is_null());
    EXPECT_TRUE(g->GetItemNumber(1, 43).is_null());
    EXPECT_TRUE(g->GetItemDate(1, rt::String("rq")).is_null());
    EXPECT_EQ(g->SetItem(1, rt::String("rq"), rt::Any(rt::Date(2004, 5, 1))).get(), 1);
    EXPECT_EQ(g->GetItemDate(1, rt::String("rq")), rt::Date(2004, 5, 1));
    EXPECT_EQ(g->GetItemString(1, rt::String("rq")).str(), "2004-05-01");
    // A text that cannot become a number is refused with -1.
    EXPECT_EQ(g->SetItem(1, rt::String("qty"), rt::Any(rt::String("x"))).get(), -1);
}

// A list with a check box column: a press on the box toggles it through
// the edit (itemchanged runs), unless the press began a drag or the
// DataWindow is read-only.
TEST_F(Control, ACheckBoxTogglesOnAPressUnlessDraggingOrReadOnly) {
    // A tabular layout with a header of height 0 and details 80 high: row n spans y 80(n-1) to
    // 80n, and the flag box spans x 500–600.
    ASSERT_EQ(g->Create(R"(release 9;
datawindow(style=tabular )
header(height=0 )
detail(height=80 )
table(column=(type=char(10) name=name ) column=(type=char(1) name=flag ) )
column(band=detail id=1 x="0" y="0" width="400" height="70" tabsequence=10 name=name )
column(band=detail id=2 x="500" y="0" width="100" height="70" tabsequence=20 name=flag checkbox.on="Y" checkbox.off="N" )
)").get(), 1);
    // InsertRow returns the new row's number, so row 1 gets "Y" and row 2 gets "N".
    for (const char* f : {"Y", "N"}) g->SetItem(g->InsertRow(0).get(), rt::String("flag"), rt::Any(rt::String(f)));
    g->seen.clear();
    // (550, 110) lies in row 2's box, so N toggles to Y.
    user.click(*g, 550, 80 + 30);
    EXPECT_EQ(g->GetItemString(2, rt::String("flag")).str(), "Y");
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen.back().event, "itemchanged Y");
    EXPECT_EQ(g->seen.back().dwo, "flag");
    user.click(*g, 550, 30);
    EXPECT_EQ(g->GetItemString(1, rt::String("flag")).str(), "N");
    // The name column is no check box.
    user.click(*g, 100, 30);
    EXPECT_EQ(g->GetItemString(1, rt::String("name")).is_null(), true);
    // A press that starts a drag.
    g->on("clicked", [this](const rt::Args&) -> rt::EventResult {
        g->Drag(ui::DragMode::Begin);
        return rt::no_value;
    });
    user.mouse_down(*g, 550, 30);
    EXPECT_EQ(ui::DraggedObject(), g);
    EXPECT_EQ(g->GetItemString(1, rt::String("flag")).str(), "N");
    // It is dropped where the pointer is when the button goes up.
    g->seen.clear();
    // mouse_up takes screen coordinates; 100, 110 inside the control is row 2's name column.
    user.mouse_up(g->screen_x() + 100, g->screen_y() + 80 + 30);
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen.back().event, "dragdrop");
    EXPECT_EQ(g->seen.back().row, 2);
    EXPECT_EQ(g->seen.back().dwo, "name");
    // Read-only: neither the box nor typing changes an item.
    g->on("clicked", [](const rt::Args&) -> rt::EventResult { return rt::no_value; });
    ASSERT_EQ(g->Modify("DataWindow.ReadOnly=Yes").str(), "");
    user.click(*g, 550, 30);
    EXPECT_EQ(g->GetItemString(1, rt::String("flag")).str(), "N");
    user.click(*g, 100, 30);
    user.type("abc");
    // AcceptText succeeds, yet the typed text never reached the read-only item.
    EXPECT_EQ(g->AcceptText().get(), 1);
    EXPECT_TRUE(g->GetItemString(1, rt::String("name")).is_null());
}

}  // namespace
