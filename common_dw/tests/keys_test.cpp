// Keyboard navigation between fields and the field focus.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"

namespace cdwtest {
namespace {

// Virtual key codes passed to user.press: Tab 9, Enter 13, and the paging, Home/End and arrow keys
// 33 to 40.
constexpr int Tab = 9, Enter = 13, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40;
// Shift and Ctrl are the runtime's modifier flags passed with a key; Alt is a key code (18) held
// through set_key_state, not a flag.
constexpr int Shift = rt::kShiftFlag, Ctrl = rt::kCtrlFlag, Alt = 18;

// An order's lines: the unit from a code table, the goods from a drop-down
// DataWindow, the quantity typed.
const char* const kLines = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(1) name=unit )
 column=(type=long name=goods )
 column=(type=long name=qty ) )
text(band=header text="单位" x="0" y="4" height="68" width="300" name=unit_t )
text(band=header text="商品" x="300" y="4" height="68" width="600" name=goods_t )
text(band=header text="数量" x="900" y="4" height="68" width="300" name=qty_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="300" name=unit ddlb.allowedit=no values="个	P/箱	B/件	J/" )
column(band=detail id=2 tabsequence=20 x="300" y="4" height="68" width="600" name=goods dddw.name=d_line_goods dddw.displaycolumn=gname dddw.datacolumn=gid dddw.lines=6 )
column(band=detail id=3 tabsequence=30 x="900" y="4" height="68" width="300" name=qty )
)SYN";

// The drop-down DataWindow behind the goods column: gid is the data value stored in goods, and
// gname is the text the list shows.
const char* const kLineGoods = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=long name=gid )
 column=(type=char(20) name=gname ) )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=gid )
column(band=detail id=2 x="100" y="0" height="60" width="400" name=gname )
)SYN";

// start builds a focused control with a known row, column and caret; listen records the key hook's
// arguments; alt presses a key with Alt held.
class KeysTest : public CommonDwTest {
protected:
    // Opens `dataobject` with `n` rows, row `row` and column `col` current,
    // the caret at `caret`, and the control focused.
    uo_common_dw* start(const char* dataobject, int n, long row, const char* col, long caret = 1) {
        uo_common_dw* dw = open(dataobject);
        rows(*dw, n);
        dw->ScrollToRow(row);
        dw->SetColumn(rt::String(col));
        dw->SetFocus();
        // The edit text "123" gives the caret positions meaning: caret 1 is before the first
        // character and 2 is after it, which decides whether Left and Right leave the field.
        dw->SetText("123");
        dw->SelectText(caret, 0);
        return dw;
    }
    // The key hook's arguments, "key flags", as the control posts them.
    static void listen(uo_common_dw& dw, std::vector<std::string>& keys) {
        // The hook returns no value, so it does not change how the key is handled.
        dw.on("ue_key", [&keys](const rt::Args& a) -> rt::EventResult {
            keys.push_back(a[0].to_string().str() + " " + a[1].to_string().str());
            return rt::no_value;
        });
    }
    // Alt is set before the press and cleared after it, so it reads as down only during that
    // press.
    void alt(int key) {
        user.set_key_state(Alt, true);
        user.press(key);
        user.set_key_state(Alt, false);
    }
};

// One case: the starting row, column and caret, the key and flags pressed, and the row and column
// expected afterwards; rows_after defaults to the three rows start makes.
struct KeyCase {
    const char* what;
    const char* dataobject;
    long row;
    const char* col;
    long caret;
    int key, mods;
    long to_row;
    const char* to_col;
    long rows_after = 3;
};

TEST_F(KeysTest, EachKeyMovesAsTheTableSays) {
    // d_entry is a grid and d_card is a form, so the same key moves rows in one and fields in the
    // other; only Down on the last row expects a fourth row.
    const KeyCase cases[] = {
        {"Enter goes to the next field, never to the next row", "d_entry", 2, "p_name", 1, Enter, 0, 2, "p_qty"},
        {"Enter in the last field stays in its row", "d_entry", 2, "updated", 1, Enter, 0, 2, "updated"},
        {"Right with the caret inside the text goes to the next field", "d_entry", 2, "p_name", 2, Right, 0, 2, "p_qty"},
        {"Tab goes to the next field", "d_entry", 2, "p_qty", 1, Tab, 0, 2, "p_price"},
        {"Left with the caret after the first character stays", "d_entry", 2, "p_qty", 2, Left, 0, 2, "p_qty"},
        {"Left at the start goes back one field", "d_entry", 2, "p_qty", 1, Left, 0, 2, "p_name"},
        {"Left in the first field goes to the last", "d_entry", 2, "p_id", 1, Left, 0, 2, "updated"},
        {"Shift+Tab is swallowed", "d_entry", 2, "p_qty", 1, Tab, Shift, 2, "p_qty"},
        {"Shift+Enter is swallowed", "d_entry", 2, "p_qty", 1, Enter, Shift, 2, "p_qty"},
        {"Ctrl+Left is swallowed", "d_entry", 2, "p_qty", 1, Left, Ctrl, 2, "p_qty"},
        {"Shift+Down is swallowed", "d_entry", 2, "p_qty", 1, Down, Shift, 2, "p_qty"},
        {"Down in a grid goes to the next row, same field", "d_entry", 2, "p_qty", 1, Down, 0, 3, "p_qty"},
        {"Up in a grid goes to the row before, same field", "d_entry", 2, "p_qty", 1, Up, 0, 1, "p_qty"},
        {"Up in the first row stays", "d_entry", 1, "p_qty", 1, Up, 0, 1, "p_qty"},
        {"Down on the last row appends a row and stays", "d_entry", 3, "p_qty", 1, Down, 0, 3, "p_qty", 4},
        {"Ctrl+Home in a grid is the DataWindow's: the first row", "d_entry", 3, "p_qty", 1, Home, Ctrl, 1, "p_qty"},
        {"Ctrl+End in a grid is the DataWindow's: the last row", "d_entry", 1, "p_qty", 1, End, Ctrl, 3, "p_qty"},
        {"Home in a grid is the DataWindow's: in the field", "d_entry", 3, "p_qty", 1, Home, 0, 3, "p_qty"},
        {"End in a grid is the DataWindow's: in the field", "d_entry", 1, "p_qty", 1, End, 0, 1, "p_qty"},
        {"Ctrl+Home in a form is swallowed", "d_card", 3, "b", 1, Home, Ctrl, 3, "b"},
        {"Ctrl+End in a form is swallowed", "d_card", 1, "b", 1, End, Ctrl, 1, "b"},
        {"Home in a form is the DataWindow's: in the field", "d_card", 3, "b", 1, Home, 0, 3, "b"},
        {"Page Down in a form is swallowed", "d_card", 1, "b", 1, PageDown, 0, 1, "b"},
        {"Page Up in a form is swallowed", "d_card", 3, "b", 1, PageUp, 0, 3, "b"},
        {"Page Down in a grid goes a page on, to the last row at most, same field", "d_entry", 1, "p_qty", 1, PageDown,
         0, 3, "p_qty"},
        {"Page Up in a grid goes a page back, to the first row at most, same field", "d_entry", 3, "p_qty", 1, PageUp,
         0, 1, "p_qty"},
        {"Down in a form goes to the next field", "d_card", 1, "b", 1, Down, 0, 1, "c"},
        {"Down in the last field of a form goes to the first, same row", "d_card", 2, "d", 1, Down, 0, 2, "a"},
        {"Up in a form goes to the field before", "d_card", 2, "c", 1, Up, 0, 2, "b"},
        {"Up in the first field of a form goes to the last", "d_card", 2, "a", 1, Up, 0, 2, "d"},
    };
    // Each case builds a fresh control and closes the window at the end, so hooks and appended
    // rows do not carry over.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = start(c.dataobject, 3, c.row, c.col, c.caret);
        std::vector<std::string> hooks;
        // Both hooks record their name and first argument, so the list shows which events fired
        // and with which key.
        for (const char* h : {"ue_key", "ue_beforecolchange"})
            dw->on(h, [&hooks, h](const rt::Args& a) -> rt::EventResult {
                hooks.push_back(std::string(h) + (a.empty() ? "" : " " + a[0].to_string().str()));
                return rt::no_value;
            });
        user.press(c.key, c.mods);
        EXPECT_EQ(dw->GetRow().get(), c.to_row);
        EXPECT_EQ(dw->GetColumnName().str(), c.to_col);
        EXPECT_EQ(dw->RowCount().get(), c.rows_after);
        // Every key reaches the hook, after it has been dealt with.
        EXPECT_NE(std::find(hooks.begin(), hooks.end(), "ue_key " + std::to_string(c.key)), hooks.end());
        ui::Close(window.get());
    }
}

// Every key that moves between fields passes a column that takes no focus
// in the row: hidden (for good, or by an expression of the row) or
// protected.
TEST_F(KeysTest, NoKeyRestsOnAColumnHiddenOrProtectedInTheRow) {
    struct Case {
        const char* what;
        const char* dataobject;
        const char* modify;
        long row;
        const char* col;
        int key;
        const char* to_col;
    };
    // The visible attribute takes a default of 1 and an expression evaluated per row, which hides
    // p_qty in row 2 only; the column is skipped in row 2 and reachable in row 1.
    const char* const by_row = "p_qty.visible=\"1\tif(getrow()=2,0,1)\"";
    const Case cases[] = {
        {"Enter", "d_entry", "p_qty.visible=false", 2, "p_name", Enter, "p_price"},
        {"Right", "d_entry", "p_qty.visible=0", 2, "p_name", Right, "p_price"},
        {"Left", "d_entry", "p_qty.visible=0", 2, "p_price", Left, "p_name"},
        {"Left from the first field to the last shown", "d_entry", "updated.visible=0", 2, "p_id", Left, "indate"},
        {"Left past a protected column", "d_entry", "p_qty.protect=1", 2, "p_price", Left, "p_name"},
        {"Left in a row that hides the column", "d_entry", by_row, 2, "p_price", Left, "p_name"},
        {"Left in a row that shows it", "d_entry", by_row, 1, "p_price", Left, "p_qty"},
        {"Enter in a row that hides the column", "d_entry", by_row, 2, "p_name", Enter, "p_price"},
        {"form Down", "d_card", "c.visible=0", 1, "b", Down, "d"},
        {"form Down before a hidden last field wraps", "d_card", "d.visible=0", 1, "c", Down, "a"},
        {"form Down wraps past a hidden first field", "d_card", "a.visible=0", 1, "d", Down, "b"},
        {"form Up", "d_card", "b.visible=0", 1, "c", Up, "a"},
        {"form Up from the first field to the last shown", "d_card", "d.visible=0", 1, "a", Up, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = start(c.dataobject, 3, c.row, c.col);
        // An empty return from Modify means the attribute was accepted; otherwise the case would
        // test nothing.
        ASSERT_EQ(dw->Modify(c.modify).str(), "");
        user.press(c.key);
        EXPECT_EQ(dw->GetColumnName().str(), c.to_col);
        // No field key changes the row, even when it wraps from the last field to the first.
        EXPECT_EQ(dw->GetRow().get(), c.row);
        ui::Close(window.get());
    }
}

// A generic column that UserUi hides takes nothing typed field by field.
TEST_F(KeysTest, TypingThroughARowLeavesAColumnHiddenByUserUiEmpty) {
    // UserUi is updated before the control opens, so the setting is in place from the start.
    exec("UPDATE UserUi SET p_qtyshow = '0'");
    uo_common_dw* dw = start("d_entry", 1, 1, "p_id");
    std::vector<std::string> rested;
    // From p_id, each text is typed and Enter pressed: the fields rested on are p_name, p_price
    // and indate, skipping p_qty, so "9" lands in p_price and p_qty stays null.
    for (const char* text : {"G9", "bolt", "9"}) {
        user.type(text);
        user.press(Enter);
        rested.push_back(dw->GetColumnName().str());
    }
    EXPECT_EQ(rested, (std::vector<std::string>{"p_name", "p_price", "indate"}));
    EXPECT_TRUE(dw->GetItemNumber(1, rt::String("p_qty")).is_null());
    EXPECT_EQ(dw->GetItemNumber(1, rt::String("p_price")).get(), 9);
}

TEST_F(KeysTest, EnterPutsATabIntoTheInputAndTabAsksTheHookFirst) {
    uo_common_dw* dw = start("d_entry", 3, 2, "p_name");
    std::vector<std::string> seen;
    dw->on("ue_beforecolchange", [&] { seen.push_back("before " + dw->GetColumnName().str()); });
    dw->on("ue_key", [&](const rt::Args& a) -> rt::EventResult {
        seen.push_back("key " + a[0].to_string().str());
        return rt::no_value;
    });
    // Enter becomes a posted Tab: the host sees a key down and a key up of 9. The hook sees key
    // 13, then ue_beforecolchange while p_name is still current, then key 9 as the Tab is handled.
    user.press(Enter);
    EXPECT_EQ(host_->keys_posted, (std::vector<std::string>{"9 down", "9 up"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"key 13", "before p_name", "key 9"}));
    EXPECT_EQ(dw->GetColumnName().str(), "p_qty");
}

TEST_F(KeysTest, DownOnTheLastRowAppendsOnlyWhenAllowed) {
    uo_common_dw* dw = start("d_entry", 3, 3, "p_qty");
    // Down on row 3 appends row 4 but stays on row 3; a second Down then moves onto it.
    user.press(Down);
    EXPECT_EQ(dw->RowCount().get(), 4);
    EXPECT_EQ(dw->GetRow().get(), 3);
    EXPECT_EQ(dw->il_rowcount.get(), 0);  // ue_addnewrow leaves it alone
    user.press(Down);
    EXPECT_EQ(dw->GetRow().get(), 4);
    // With ib_autoaddrow off, Down on the last row neither appends nor moves.
    dw->ib_autoaddrow = false;
    user.press(Down);
    EXPECT_EQ(dw->RowCount().get(), 4);
    EXPECT_EQ(dw->GetRow().get(), 4);
}

// The row Down appends takes the columns' initial values: "today" is the
// day (for a date-time, the moment) of the application's clock when it is
// appended, shown at once and saved.
TEST_F(KeysTest, TheRowDownAppendsShowsAndSavesToday) {
    // The clock is set twice, and the second moment is a day after the first. The appended row
    // must show the second moment, so initial values are taken when the row is added.
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 5, 1), rt::Time(13, 5, 9))));
    uo_common_dw* dw = open("d_entry");
    // 'today' gives indate the date, and gives the date-time column updated the date with the
    // time.
    ASSERT_EQ(dw->Modify("indate.initial='today' updated.initial='today' p_qty.initial='1'").str(), "");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    dw->ScrollToRow(20);
    dw->SetColumn("p_id");
    dw->SetFocus();
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 5, 2), rt::Time(8, 0, 0))));
    // The first Down appends row 21 while staying on row 20; the second moves onto it.
    user.press(Down);
    ASSERT_EQ(dw->RowCount().get(), 21);
    user.press(Down);
    ASSERT_EQ(dw->GetRow().get(), 21);
    EXPECT_EQ(dw->GetItemString(21, "indate").str(), "2024-05-02");
    EXPECT_EQ(dw->GetItemString(21, "updated").str(), "2024-05-02 08:00:00");
    EXPECT_EQ(dw->GetItemString(21, "p_qty").str(), "1");
    window->paint_pending();
    // Writes the painted surface to the test temp directory; only that the write succeeded is
    // checked.
    EXPECT_TRUE(ui::write_png(window->surface(), rt::String::from_utf8(::testing::TempDir() + "common_dw_today_row.png")));
    // Types the key p_id, and Tab commits it; an empty list of boxes means no value was refused.
    user.type("NEW-1");
    user.press(Tab);
    EXPECT_TRUE(boxes().empty());
    // render_text gives the rows as text with " | " between fields, which both finds search.
    const std::string picture = dw->core().render_text();
    EXPECT_NE(picture.find("NEW-1 | "), std::string::npos) << picture;
    EXPECT_NE(picture.find("2024-05-02 | 2024-05-02 08:00:00"), std::string::npos) << picture;
    // The save must succeed; the row is then read back from goods by its key to check that both
    // values were stored as shown.
    ASSERT_TRUE(dw->uf_dwsave(true).get()) << boxes().size();
    rt::Date in;
    rt::DateTime updated;
    ASSERT_EQ(sqlca().SelectInto("SELECT indate, updated FROM goods WHERE p_id = ?", {rt::String("NEW-1")}, {&in, &updated}), 0)
        << sqlca().SQLErrText();
    EXPECT_EQ(rt::iso_text(in), "2024-05-02");
    EXPECT_EQ(rt::iso_text(updated), "2024-05-02 08:00:00");
}

// On a drop-down column Alt+Down and Alt+Up are the list's, as in every
// DataWindow: they drop it and close it, and the key handling never hears
// of them, so no row moves and none is appended on the last row.  The
// dropped list takes Down and Enter; the plain arrows go on moving rows.
TEST_F(KeysTest, AltDownAndAltUpOnAListColumnDropAndCloseItsList) {
    // Both objects are registered by name, since d_lines finds its drop-down through
    // dddw.name=d_line_goods.
    ASSERT_EQ(dw::registry().add("d_lines", kLines), "");
    ASSERT_EQ(dw::registry().add("d_line_goods", kLineGoods), "");
    struct Case {
        const char* what;
        const char* col;
        int drop, close;
    };
    const Case cases[] = {
        {"a code table, Alt+Down twice", "unit", Down, Down},
        {"a code table, Alt+Up then Alt+Down", "unit", Up, Down},
        {"a drop-down DataWindow, Alt+Down then Alt+Up", "goods", Down, Up},
        {"a drop-down DataWindow, Alt+Up twice", "goods", Up, Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = open("d_lines");
        // GetChild gives the drop-down's own DataWindow, filled here with three goods whose gid
        // runs 1 to 3.
        dw::DataWindow* goods = dw->core().GetChild("goods");
        ASSERT_NE(goods, nullptr);
        const char* const names[] = {"螺栓", "螺母", "垫圈"};
        for (long i = 1; i <= 3; ++i) {
            const long r = goods->InsertRow(0);
            goods->SetItem(r, "gid", dw::Value::number(i));
            goods->SetItem(r, "gname", dw::Value::string(names[i - 1]));
        }
        // Row 3 is the last, so a Down that reached the key handling would append a row.
        rows(*dw, 3);
        dw->ScrollToRow(3);
        dw->SetColumn(rt::String(c.col));
        dw->SetFocus();
        std::vector<std::string> keys;
        listen(*dw, keys);
        alt(c.drop);
        // While the list is open it holds the mouse capture; closing the list releases it.
        ASSERT_NE(dw->core().drop_down(), nullptr);
        EXPECT_NE(ui::GetCapture(), nullptr);
        alt(c.close);
        EXPECT_EQ(dw->core().drop_down(), nullptr);
        EXPECT_EQ(ui::GetCapture(), nullptr);
        EXPECT_EQ(dw->GetRow().get(), 3);
        EXPECT_EQ(dw->RowCount().get(), 3);
        EXPECT_EQ(dw->GetColumnName().str(), c.col);
        // Reopened, the list takes two Downs and an Enter that picks an entry and closes it; the
        // row stays 3 and nothing is appended.
        alt(c.drop);
        user.press(Down);
        user.press(Down);
        user.press(Enter);
        EXPECT_EQ(dw->core().drop_down(), nullptr);
        EXPECT_EQ(dw->GetRow().get(), 3);
        EXPECT_EQ(dw->RowCount().get(), 3);
        // The item holds the list's data value, not its shown text: a code for unit, a gid for
        // goods.
        if (std::string(c.col) == "unit") EXPECT_EQ(dw->GetItemString(3, rt::String("unit")).str(), "B");
        else EXPECT_EQ(dw->GetItemNumber(3, rt::String("goods")).get(), 2);
        // None of the keys the list took reached ue_key.
        EXPECT_TRUE(keys.empty());
        // With the list closed, plain Up moves rows again, and the hook gets key 38 with flags 0.
        user.press(Up);
        EXPECT_EQ(dw->GetRow().get(), 2);
        EXPECT_EQ(keys, std::vector<std::string>{"38 0"});
        ui::Close(window.get());
    }
}

// The key flags the key handling and its hook get are those of Shift (1)
// and Ctrl (2); Alt adds nothing.
TEST_F(KeysTest, TheKeyFlagsAreShiftOneAndCtrlTwo) {
    uo_common_dw* dw = start("d_entry", 3, 2, "p_name");
    std::vector<std::string> keys;
    listen(*dw, keys);
    const struct {
        int mods;
        bool alt;
        const char* seen;
    } cases[] = {
        {0, false, "113 0"}, {Shift, false, "113 1"}, {Ctrl, false, "113 2"},
        {Shift | Ctrl, false, "113 3"}, {0, true, "113 0"}, {Shift | Ctrl, true, "113 3"},
    };
    // F2 is pressed with each mix of modifiers; the hook gets one call per press with a flag that
    // adds Shift 1 and Ctrl 2, giving 3 for both, while holding Alt changes nothing.
    for (const auto& c : cases) {
        keys.clear();
        user.set_key_state(Alt, c.alt);
        user.press(113, c.mods);  // F2: no key of the navigation
        // Alt is cleared after each press so it does not carry into the next case.
        user.set_key_state(Alt, false);
        EXPECT_EQ(keys, std::vector<std::string>{c.seen}) << c.mods << " " << c.alt;
    }
    // F2 is no navigation key, so the column never changes.
    EXPECT_EQ(dw->GetColumnName().str(), "p_name");
}

TEST_F(KeysTest, TheNavigationWindowNarrowsTheCycle) {
    uo_common_dw* dw = start("d_entry", 3, 2, "p_qty");  // tab position 3
    // ii_mincolnum and ii_maxcolnum limit the cycle to tab positions 3 to 5, so Left from p_qty,
    // the first position, wraps to indate at position 5 instead of going to p_name.
    dw->ii_mincolnum = 3;
    dw->ii_maxcolnum = 5;
    user.press(Left);
    EXPECT_EQ(dw->GetColumnName().str(), "indate");  // position 5

    uo_common_dw* card = start("d_card", 2, 1, "c");
    // In the form the window is positions 2 to 3, so Down from c, its last field, wraps to b
    // instead of going to d.
    card->ii_mincolnum = 2;
    card->ii_maxcolnum = 3;
    user.press(Down);
    EXPECT_EQ(card->GetColumnName().str(), "b");
}

TEST_F(KeysTest, ARejectedValueStopsTheMove) {
    uo_common_dw* dw = start("d_entry", 3, 2, "p_qty");
    // Text that the long column refuses keeps both the row and the column in place.
    dw->SetText("not a number");
    user.press(Down);
    EXPECT_EQ(dw->GetRow().get(), 2);
    EXPECT_EQ(dw->GetColumnName().str(), "p_qty");
    // Clearing the journal drops what the refused value left in it.
    user.journal().clear();
}

// The control swallows the navigation keys held with Shift or Ctrl, so
// Ctrl+Left and Ctrl+Right move nothing, not even the caret in its field.
// The keys that are no navigation work there as in any field: Ctrl+A
// selects everything, Ctrl+Z takes a stray key back and puts it back, and
// the right click is the control's own (no edit menu).
TEST_F(KeysTest, CtrlArrowsMoveNothingInTheFieldWhereUndoAndSelectAllWork) {
    uo_common_dw* dw = start("d_entry", 3, 2, "p_name");
    dw->SetText("ab cd");
    // The caret sits at 6, after the fifth character of "ab cd", with nothing selected; each Ctrl
    // and Ctrl+Shift arrow must leave it there and keep p_name.
    dw->SelectText(6, 0);
    for (int mods : {Ctrl, Ctrl | Shift})
        for (int key : {Left, Right}) {
            user.press(key, mods);
            EXPECT_EQ(dw->SelectedStart().get(), 6);
            EXPECT_EQ(dw->SelectedLength().get(), 0);
            EXPECT_EQ(dw->GetColumnName().str(), "p_name");
        }
    // Ctrl+A selects all five characters, so typing x replaces them; each Ctrl+Z then swaps the
    // text between "ab cd" and "x".
    user.press('A', Ctrl);
    EXPECT_EQ(dw->SelectedLength().get(), 5);
    user.type("x");
    EXPECT_EQ(dw->GetText().str(), "x");
    user.press('Z', Ctrl);
    EXPECT_EQ(dw->GetText().str(), "ab cd");
    user.press('Z', Ctrl);
    EXPECT_EQ(dw->GetText().str(), "x");
    // With the journal cleared, the right click and Shift+F10 (key 121) must add nothing to it and
    // leave the text as it is.
    user.journal().clear();
    user.right_click(*dw, 400, 100);
    user.press(121, Shift);
    EXPECT_EQ(user.journal_text().str(), "");
    EXPECT_EQ(dw->GetText().str(), "x");
    // Tab commits the edit, so the item in row 2 holds "x".
    user.press(Tab);
    EXPECT_EQ(dw->GetItemString(2, rt::String("p_name")).str(), "x");
}

// ---------------------------------------------------------------------------
// Field focus

class FocusTest : public CommonDwTest {
protected:
    // Opens d_entry at x with the given width and 3 rows, makes row 1 current, and sets column
    // widths so the fields lie side by side.
    uo_common_dw* grid(int x, int width) {
        uo_common_dw* dw = open("d_entry", x, width);
        rows(*dw, 3);
        dw->ScrollToRow(1);
        // Side by side in the grid: p_name spans 300 to 400, p_price 900 to 1200.
        dw->Modify("p_id.width='291' p_name.width='100' p_qty.width='500' p_price.width='300'");
        return dw;
    }
    // Reads the horizontal scroll position as text.
    static std::string scroll(uo_common_dw& dw) { return dw.Describe("DataWindow.HorizontalScrollPosition").str(); }
};

// p_price ends at 1200 in a view 1000 wide; for its right edge to sit 74 units inside, the scroll
// becomes 1200 + 74 - 1000 = 274.
TEST_F(FocusTest, AFieldBeyondTheRightEdgeIsScrolledInto74UnitsFromIt) {
    for (int x : {0, 500}) {  // the control's own place does not count
        SCOPED_TRACE(x);
        uo_common_dw* dw = grid(x, 1000);
        dw->Modify("DataWindow.HorizontalScrollPosition=0");
        dw->SetColumn("p_price");
        EXPECT_EQ(scroll(*dw), "274");
        ui::Close(window.get());
    }
}

// p_name starts at 300; for its left edge to sit 4 units inside the view, the scroll becomes 300 -
// 4 = 296.
TEST_F(FocusTest, AFieldLeftOfTheViewIsScrolledTo4UnitsInside) {
    uo_common_dw* dw = grid(0, 1000);
    dw->Modify("DataWindow.HorizontalScrollPosition=500");
    dw->SetColumn("p_name");
    EXPECT_EQ(scroll(*dw), "296");
}

// Changing rows brings the current field into view again and gives the same 274 that setting the
// column does.
TEST_F(FocusTest, ARowChangeBringsTheCurrentFieldIntoViewToo) {
    uo_common_dw* dw = grid(0, 1000);
    dw->SetColumn("p_price");
    dw->Modify("DataWindow.HorizontalScrollPosition=0");
    dw->ScrollToRow(2);
    EXPECT_EQ(scroll(*dw), "274");
}

// With autoselect on, an edit mask field selects its whole text on focus, so "widget" is selected
// from 1 for 6; a plain edit field such as p_id selects nothing, and with ib_autoselect off the
// mask field is not selected either.
TEST_F(FocusTest, AnEditMaskFieldIsSelectedWholeAnEditFieldIsNot) {
    uo_common_dw* dw = grid(0, 2400);
    dw->SetItem(1, "p_name", rt::String("widget"));
    dw->SetItem(1, "p_id", rt::String("G1"));
    ASSERT_EQ(dw->Modify("p_name.EditMask.Mask='xxxxxxxx'").str(), "");
    dw->SetColumn("p_name");
    EXPECT_EQ(dw->SelectedStart().get(), 1);
    EXPECT_EQ(dw->SelectedLength().get(), 6);
    dw->SetColumn("p_id");
    EXPECT_EQ(dw->SelectedLength().get(), 0);
    dw->ib_autoselect = false;
    dw->SetColumn("p_name");
    EXPECT_EQ(dw->SelectedLength().get(), 0);
}

// Row 0 keeps the current row while moving to the column and taking focus; a row number moves to
// that row.
TEST_F(FocusTest, SetFocusKeepsTheRowAndTakesTheKeyboard) {
    uo_common_dw* dw = grid(0, 2400);
    dw->ScrollToRow(2);
    dw->uf_setfocus(0, "p_qty");
    EXPECT_EQ(dw->GetRow().get(), 2);
    EXPECT_EQ(dw->GetColumnName().str(), "p_qty");
    EXPECT_TRUE(dw->has_focus());
    dw->uf_setfocus(3, "p_name");
    EXPECT_EQ(dw->GetRow().get(), 3);
}

// The selection starts at 1, and its length comes from the item in row 2, not from the ten
// characters set as edit text in p_id.
TEST_F(FocusTest, SelectAllTextSelectsTheLengthOfTheItemsDisplayText) {
    uo_common_dw* dw = grid(0, 2400);
    dw->SetItem(2, "p_name", rt::String("螺栓M8"));
    dw->SetColumn("p_id");
    dw->SetText("0123456789");
    dw->uf_selalltext(2, "p_name");
    EXPECT_EQ(dw->SelectedStart().get(), 1);
    EXPECT_EQ(dw->SelectedLength().get(), 6);  // bytes
}

}  // namespace
}  // namespace cdwtest
