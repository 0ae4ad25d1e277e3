// The DataWindow control under the user's hands: the paint cycle shows
// every change, the pointer works the open edit field as in an edit, a
// double click acts on the row its first press hit, and Enter and Tab accept
// the text before they move on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int Tab = 9, Enter = 13, Left = 37, Down = 40, ShiftKey = 16;
constexpr int Shift = rt::kShiftFlag;
using Lines = std::vector<std::string>;

// Rows of a name, a quantity and a note; all three take typing.
const char* const kGrid = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty )
 column=(type=char(20) name=note ) )
text(band=header text="Name" x="0" y="4" height="68" width="500" name=name_t )
text(band=header text="Qty" x="500" y="4" height="68" width="200" name=qty_t )
text(band=header text="Note" x="700" y="4" height="68" width="300" name=note_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="500" y="4" height="68" width="200" name=qty )
column(band=detail id=3 tabsequence=30 x="700" y="4" height="68" width="300" name=note )
)SYN";

// One column in a grid.
const char* const kOneColumn = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name ) )
text(band=header text="Name" x="0" y="4" height="68" width="500" name=name_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="500" name=name )
)SYN";

// A free-form record of two fields.
const char* const kForm = R"SYN(release 9;
datawindow(style=form units=0 )
detail(height=300 )
table(column=(type=char(20) name=name )
 column=(type=char(20) name=note ) )
column(band=detail id=1 tabsequence=10 x="20" y="20" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="20" y="120" height="68" width="500" name=note )
)SYN";

class Grid : public ui::DataWindowControl {
public:
    Lines events;

protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        events.push_back("itemchanged " + std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
    rt::EventResult doubleclicked(int, int, long row, dw::DWObject* dwo) override {
        events.push_back("doubleclicked " + std::to_string(row) + " " + (dwo ? dwo->Name().str() : std::string()));
        return rt::no_value;
    }
    rt::EventResult rbuttondown(int, int, long row, dw::DWObject* dwo) override {
        events.push_back("rbuttondown " + std::to_string(row) + " " + (dwo ? dwo->Name().str() : std::string()));
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    Grid* dw_1 = add<Grid>("dw_1");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    W() {
        set_size(1400, 1000);
        dw_1->Resize(1100, 76 * 6);  // the header and five rows
        sle_1->Move(0, 600);
        sle_1->Resize(400, 80);
        sle_1->TabOrder = 20;
        dw_1->TabOrder = 10;
    }
};

class ControlInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_input_grid", kGrid), "");
        ASSERT_EQ(dw::registry().add("d_input_one", kOneColumn), "");
        ASSERT_EQ(dw::registry().add("d_input_form", kForm), "");
        load("d_input_grid", 12);
    }
    // The object with `rows` rows named r1, r2, ... (qty = the row), the
    // focus on it, the window painted whole.
    void load(const char* object, int rows) {
        ASSERT_EQ(g->set_DataObject(object).get(), 1);
        for (int i = 1; i <= rows; ++i) {
            long r = g->InsertRow(0).get();
            g->SetItem(r, rt::String("name"), rt::Any(rt::String("r" + std::to_string(i))));
            if (std::string(object) == "d_input_grid") g->SetItem(r, rt::String("qty"), rt::Any(rt::Long(i)));
        }
        g->ResetUpdate();
        g->SetFocus();
        g->events.clear();
        ui::render_window(*w);
    }
    // The middle of a column's cell in a row shown (LU of the control).
    int x_of(const char* col) const { return std::string(col) == "name" ? 250 : std::string(col) == "qty" ? 600 : 850; }
    int y_of(long row) const { return 76 * static_cast<int>(row - g->core().first_visible_row() + 1) + 38; }
    std::string item(long row, const char* col) { return g->GetItemString(row, rt::String(col)).str(); }
    std::string where() { return std::to_string(g->GetRow().get()) + " " + g->GetColumnName().str(); }
    // The caret (0-based) and the selection, "caret[start,length]".
    std::string caret() {
        const ui::EditText& e = g->core().edit();
        return std::to_string(e.caret) + "[" + std::to_string(e.sel_start) + "," + std::to_string(e.sel_len) + "]";
    }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w = ui::OpenNew<W>();
    Grid* g = w->dw_1;
};

// --- the paint cycle ---------------------------------------------------------------

// The control's pixels on its window as the paint cycle left them.
std::vector<gfx::Rgb> cycle_pixels(ui::Window& w, ui::Control& c) {
    w.paint_pending();
    const gfx::Rect r = c.surface_rect();
    gfx::Surface& s = w.surface();
    std::vector<gfx::Rgb> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(s.pixel(x, y));
    return out;
}
// The control painted whole, pixel by pixel.
std::vector<gfx::Rgb> whole_pixels(ui::Control& c) {
    gfx::Surface s = ui::render_control(c);
    std::vector<gfx::Rgb> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
    return out;
}

TEST_F(ControlInput, ThePaintCycleAloneShowsEveryChange) {
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a typed character", [&] { user.type("X"); }},
        {"another", [&] { user.type("Y"); }},
        {"a caret move", [&] { user.press(Left); }},
        {"a selection", [&] { user.press(Left, Shift); }},
        {"a word selected", [&] { user.press(Left, Shift | rt::kCtrlFlag); }},
        {"everything selected", [&] { user.press('A', rt::kCtrlFlag); }},
        {"an undo", [&] { user.press('Z', rt::kCtrlFlag); }},
        {"the undo undone", [&] { user.press('Z', rt::kCtrlFlag); }},
        {"a click in the field", [&] { user.click(*g, 20, y_of(1)); }},
        {"a new current row", [&] { user.press(Down); }},
        {"a click on another row", [&] { user.click(*g, x_of("qty"), y_of(4)); }},
        {"a scroll", [&] { user.press(35, rt::kCtrlFlag); }},
        {"a script's SetItem", [&] { g->SetItem(12, rt::String("note"), rt::Any(rt::String("script"))); }},
        {"a script's SetItem out of the current row",
         [&] { g->SetItem(g->core().first_visible_row(), rt::String("name"), rt::Any(rt::String("zz"))); }},
        {"a selected row", [&] { g->SelectRow(10, true); }},
        {"the focus going", [&] { user.click(*w->sle_1); }},
        {"the focus coming back", [&] { user.click(*g, x_of("name"), y_of(g->core().first_visible_row())); }},
    };
    int n = 0;
    for (const Step& s : steps) {
        s.act();
        const std::vector<gfx::Rgb> cycle = cycle_pixels(*w, *g);
        if (++n == 1) {
            EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dw_typing_whole.png")));
        }
        if (std::string(s.what) == "a word selected" || std::string(s.what) == "an undo") {
            // The field as the cycle alone left it, mid-typing.
            const gfx::Rect r = g->surface_rect();
            gfx::Surface mid(r.width(), r.height());
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) mid.set_pixel(x, y, w->surface().pixel(r.left + x, r.top + y));
            const std::string file = std::string("dw_") + (n == 5 ? "word" : "undo") + "_cycle.png";
            EXPECT_TRUE(ui::write_png(mid, rt::String::from_utf8(::testing::TempDir() + file)));
        }
        const std::vector<gfx::Rgb> whole = whole_pixels(*g);  // paints the window whole again
        ASSERT_EQ(cycle.size(), whole.size());
        EXPECT_TRUE(cycle == whole) << s.what;
    }
    EXPECT_EQ(item(1, "name"), "r1XY");
    EXPECT_EQ(item(12, "note"), "script");
}

TEST_F(ControlInput, ThePaintCycleShowsTypingMidWay) {
    user.click(*g, x_of("name"), y_of(2));
    user.type("abc");
    w->paint_pending();
    // The picture the cycle made, with no whole paint before it.
    const gfx::Rect r = g->surface_rect();
    gfx::Surface mid(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) mid.set_pixel(x, y, w->surface().pixel(r.left + x, r.top + y));
    EXPECT_TRUE(ui::write_png(mid, rt::String::from_utf8(::testing::TempDir() + "dw_typing_cycle.png")));
    const std::vector<gfx::Rgb> whole = whole_pixels(*g);
    std::vector<gfx::Rgb> cycle;
    for (int y = 0; y < mid.height(); ++y)
        for (int x = 0; x < mid.width(); ++x) cycle.push_back(mid.pixel(x, y));
    EXPECT_TRUE(cycle == whole);
}

// --- every key, the wheel and the bars, one walk -----------------------------------

// The operator walks a plain grid that has both bars (no script maps a key)
// with every key the DataWindow knows, the wheel and the bars' arrows, then
// rows go and the control grows while the view is at the end: each step
// lands where the table says, the view never starts past the last page
// (five rows show, the last page starts at row 8 of 12), and the paint
// cycle alone shows each step as a full repaint.
TEST_F(ControlInput, EveryKeyTheWheelAndTheBarsWalkTheGrid) {
    constexpr int Up = 38, PageUp = 33, PageDown = 34, Home = 36, End = 35, Ctrl = rt::kCtrlFlag;
    constexpr int Bars = 64;  // the horizontal bar's height, 16 pixels
    g->VScrollBar = true;
    g->HScrollBar = true;
    g->Resize(900, 76 * 6 + Bars);  // narrower than the columns: both bars
    ASSERT_TRUE(g->core().vscroll_bar_shown());
    ASSERT_TRUE(g->core().hscroll_bar_shown());
    ASSERT_EQ(g->core().rows_per_page(), 5);
    // The bars, in units of the control: 16 pixels thick inside the 2-pixel
    // border, their arrows 16 pixels long; the middle of each arrow.
    // (Taken at each click: the control grows on the way.)
    auto x_lu = [](int px) { return (px * 35 + 7) / 8; };
    auto vbar_x = [&] { return x_lu(ui::lu_to_px_x(g->Width()) - 10); };
    auto hbar_y = [&] { return (ui::lu_to_px_y(g->Height()) - 10) * 4; };
    auto up_arrow = [&] { user.click(*g, vbar_x(), 10 * 4); };
    auto down_arrow = [&] { user.click(*g, vbar_x(), (ui::lu_to_px_y(g->Height()) - 26) * 4); };
    auto left_arrow = [&] { user.click(*g, x_lu(10), hbar_y()); };
    auto right_arrow = [&] { user.click(*g, x_lu(ui::lu_to_px_x(g->Width()) - 26), hbar_y()); };
    user.click(*g, x_of("name"), y_of(1));
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string where;  // the current row and column after it
        long first;         // the first row shown after it
    };
    const Step steps[] = {
        {"Down", [&] { user.press(Down); }, "2 name", 1},
        {"Up", [&] { user.press(Up); }, "1 name", 1},
        {"the lower bar's right arrow", [&] { right_arrow(); }, "1 name", 1},
        {"Page Down", [&] { user.press(PageDown); }, "6 name", 6},
        {"Page Down at the end", [&] { user.press(PageDown); }, "11 name", 8},
        {"Page Up", [&] { user.press(PageUp); }, "6 name", 3},
        {"Ctrl+End", [&] { user.press(End, Ctrl); }, "12 name", 8},
        {"Ctrl+Home", [&] { user.press(Home, Ctrl); }, "1 name", 1},
        {"Tab", [&] { user.press(Tab); }, "1 qty", 1},
        {"Tab again", [&] { user.press(Tab); }, "1 note", 1},
        {"Tab to the next row", [&] { user.press(Tab); }, "2 name", 1},
        {"Shift+Tab back to the row before", [&] { user.press(Tab, Shift); }, "1 note", 1},
        {"Shift+Tab", [&] { user.press(Tab, Shift); }, "1 qty", 1},
        {"Enter", [&] { user.press(Enter); }, "2 qty", 1},
        {"the wheel down a notch", [&] { user.wheel(*g, x_of("name"), y_of(2), -1); }, "2 qty", 4},
        {"the wheel far down", [&] { user.wheel(*g, x_of("name"), y_of(5), -10); }, "2 qty", 8},
        {"the bar's up arrow", [&] { up_arrow(); }, "2 qty", 7},
        {"the bar's down arrow", [&] { down_arrow(); }, "2 qty", 8},
        {"the bar's down arrow at the end", [&] { down_arrow(); }, "2 qty", 8},
        // Rows go while the view is at the end: the rows above come back.
        {"two rows deleted", [&] { g->DeleteRow(12); g->DeleteRow(11); }, "2 qty", 6},
        {"the bar's down arrow after", [&] { down_arrow(); }, "2 qty", 6},
        {"the bar's up arrow after", [&] { up_arrow(); }, "2 qty", 5},
        {"the wheel far down after", [&] { user.wheel(*g, x_of("name"), y_of(5), -10); }, "2 qty", 6},
        {"the control made taller", [&] { g->Resize(g->Width(), 76 * 8 + Bars); }, "2 qty", 4},
        {"all but four rows gone", [&] { while (g->RowCount().get() > 4) g->DeleteRow(5); }, "2 qty", 1},
        {"Down after", [&] { user.press(Down); }, "3 qty", 1},
        {"the lower bar's left arrow", [&] { left_arrow(); }, "3 qty", 1},
    };
    for (const Step& s : steps) {
        const int h_before = g->core().hscroll();
        s.act();
        EXPECT_EQ(where(), s.where) << s.what;
        EXPECT_EQ(g->core().first_visible_row(), s.first) << s.what;
        // The lower bar's arrows scroll the columns a step each way.
        const std::string what = s.what;
        if (what == "the lower bar's right arrow") {
            EXPECT_GT(g->core().hscroll(), h_before);
        }
        if (what == "the lower bar's left arrow") {
            EXPECT_LT(g->core().hscroll(), h_before);
        }
        const std::vector<gfx::Rgb> cycle = cycle_pixels(*w, *g);
        if (what == "two rows deleted") {
            EXPECT_TRUE(ui::write_png(w->surface(), rt::String::from_utf8(::testing::TempDir() + "dw_walk_rows_deleted.png")));
        }
        const std::vector<gfx::Rgb> whole = whole_pixels(*g);
        ASSERT_EQ(cycle.size(), whole.size()) << s.what;
        EXPECT_TRUE(cycle == whole) << s.what;
    }
    EXPECT_FALSE(g->core().vscroll_bar_shown());
    EXPECT_TRUE(g->has_focus());
}

// --- the pointer in the open edit field -------------------------------------------

TEST_F(ControlInput, ThePointerWorksTheOpenFieldAsInAnEdit) {
    g->SetItem(1, rt::String("name"), rt::Any(rt::String("螺栓 bolt")));  // 9 bytes
    user.click(*g, x_of("name"), y_of(1));
    ASSERT_EQ(where(), "1 name");
    EXPECT_EQ(caret(), "9[0,0]");
    // A click at the field's left places the caret before the text; typing goes there.
    user.click(*g, 6, y_of(1));
    EXPECT_EQ(caret(), "0[0,0]");
    user.type("M");
    EXPECT_EQ(g->GetText().str(), "M螺栓 bolt");
    // Across the text every click falls between whole characters, in order.
    std::size_t last = 0;
    std::vector<std::size_t> seen;
    for (int x = 4; x < 480; x += 4) {
        user.click(*g, x, y_of(1));
        const std::size_t at = g->core().edit().caret;
        EXPECT_TRUE(at == 0 || at == 1 || at == 3 || at >= 5) << x << " " << at;  // M, 螺, 栓 whole
        EXPECT_GE(at, last) << x;
        if (seen.empty() || seen.back() != at) seen.push_back(at);
        last = at;
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 3, 5, 6, 7, 8, 9, 10}));
    // Shift+click extends from the caret; a drag selects; a double click
    // selects a word.
    user.click(*g, 6, y_of(1));
    user.set_key_state(ShiftKey, true);
    user.click(*g, 480, y_of(1));
    user.set_key_state(ShiftKey, false);
    EXPECT_EQ(caret(), "10[0,10]");
    user.mouse_down(*g, 480, y_of(1));
    user.move_to(*g, 6, y_of(1));
    user.mouse_up(g->screen_x() + 6, g->screen_y() + y_of(1));
    EXPECT_EQ(caret(), "0[0,10]");
    user.double_click(*g, 470, y_of(1));
    EXPECT_EQ(caret(), "10[6,4]");  // "bolt"
    user.type("nut");
    EXPECT_EQ(g->GetText().str(), "M螺栓 nut");
    // A click on another cell or row still moves there.
    user.click(*g, x_of("qty"), y_of(3));
    EXPECT_EQ(where(), "3 qty");
    EXPECT_EQ(item(1, "name"), "M螺栓 nut");
    EXPECT_EQ(g->events, (Lines{"doubleclicked 1 name", "itemchanged 1 name=M螺栓 nut"}));
}

// --- undo, words, everything, a paste, a right click in the open field ----------------

constexpr int Alt = 18, Backspace = 8, Up = 38, Right = 39, End = 35, F10 = 121, Apps = 93;
constexpr int Ctrl = rt::kCtrlFlag;

// Where the field selects its text on entry, one stray key replaces it:
// Ctrl+Z takes the text back, again puts the key back, Alt+Backspace takes
// it back once more, and Tab then finds the item as it was (no
// itemchanged).  Keys erased one by one come back together.
TEST_F(ControlInput, UndoTakesBackAStrayKeyAndARunOfErasingInTheOpenField) {
    ASSERT_EQ(g->Modify(rt::String("name.edit.autoselect=yes")).str(), "");
    g->SetItem(2, rt::String("name"), rt::Any(rt::String("螺栓M8")));
    g->events.clear();
    user.click(*g, x_of("name"), y_of(2));
    ASSERT_EQ(where(), "2 name");
    EXPECT_EQ(caret(), "6[0,6]");
    user.type("x");
    EXPECT_EQ(g->GetText().str(), "x");
    user.press('Z', Ctrl);
    EXPECT_EQ(g->GetText().str(), "螺栓M8");
    user.press('Z', Ctrl);
    EXPECT_EQ(g->GetText().str(), "x");
    user.key_down(Alt);
    user.press(Backspace);
    user.key_up(Alt);
    EXPECT_EQ(g->GetText().str(), "螺栓M8");
    EXPECT_EQ(caret(), "6[0,0]");
    user.press(Tab);
    EXPECT_EQ(where(), "2 qty");
    EXPECT_TRUE(g->events.empty());
    // A number typed on, erased key by key, and the erasing taken back.
    user.press(End);
    user.type("34");
    user.press(Backspace);
    user.press(Backspace);
    EXPECT_EQ(g->GetText().str(), "2");
    user.press('Z', Ctrl);
    EXPECT_EQ(g->GetText().str(), "234");
    user.press(Enter);
    EXPECT_EQ(where(), "3 qty");
    EXPECT_EQ(item(2, "qty"), "234");
    EXPECT_EQ(g->events, Lines{"itemchanged 2 qty=234"});
    // A value refused is kept to be mended; Undo takes back the typing that
    // made it, and Tab goes on.
    g->events.clear();
    user.press(Up);
    user.press(End);
    user.type("x");
    user.press(Tab);  // no number: refused, the text kept
    EXPECT_EQ(where(), "2 qty");
    EXPECT_EQ(g->GetText().str(), "234x");
    user.press('Z', Ctrl);
    EXPECT_EQ(g->GetText().str(), "234");
    user.press(Tab);
    EXPECT_EQ(where(), "2 note");
    EXPECT_EQ(item(2, "qty"), "234");
    EXPECT_TRUE(g->events.empty());
}

// Ctrl+Left and Ctrl+Right move by words (Shift extends), Ctrl+A selects
// everything, a paste types whole characters only; a right click, Shift+F10
// and the menu key raise no edit menu in a DataWindow: the right click is
// its rbuttondown, for menus of its own.
TEST_F(ControlInput, WordsEverythingAPasteAndTheRightClickInTheOpenField) {
    g->SetItem(1, rt::String("name"), rt::Any(rt::String("sel 货号,qty")));
    g->events.clear();
    user.click(*g, x_of("name"), y_of(1));
    user.press(End);
    ASSERT_EQ(caret(), "12[0,0]");
    user.press(Left, Ctrl | Shift);
    EXPECT_EQ(caret(), "9[9,3]");  // qty
    user.press(Left, Ctrl | Shift);
    EXPECT_EQ(caret(), "8[8,4]");  // ",qty"
    user.press(Left, Ctrl);
    EXPECT_EQ(caret(), "4[0,0]");
    user.press(Right, Ctrl | Shift);
    EXPECT_EQ(caret(), "8[4,4]");  // 货号
    user.press('A', Ctrl);
    EXPECT_EQ(caret(), "12[0,12]");
    ui::clipboard().set_text("AB\xD6\r\nCD");
    user.press('V', Ctrl);
    EXPECT_EQ(g->GetText().str(), "AB");
    user.type("x");
    EXPECT_EQ(g->GetText().str(), "ABx");
    user.journal().clear();
    user.right_click(*g, x_of("name"), y_of(1));
    user.press(F10, Shift);
    user.press(Apps);
    EXPECT_EQ(user.journal_text().str(), "");
    EXPECT_EQ(g->events, Lines{"rbuttondown 1 name"});
    EXPECT_EQ(g->GetText().str(), "ABx");
    user.press(Tab);
    EXPECT_EQ(item(1, "name"), "ABx");
}

// --- a double click ---------------------------------------------------------------

TEST_F(ControlInput, ADoubleClickActsOnTheRowItsFirstPressHit) {
    // Five whole rows show and a sixth cut by the bottom edge: the press on
    // it scrolls it into view, and another row comes under the pointer.
    g->Resize(1100, 76 * 6 + 40);
    ui::render_window(*w);
    ASSERT_EQ(g->core().first_visible_row(), 1);
    const int y = 76 * 6 + 20;  // row 6, cut
    user.double_click(*g, x_of("name"), y);
    EXPECT_EQ(g->core().first_visible_row(), 2);
    EXPECT_EQ(g->GetRow().get(), 6);
    EXPECT_EQ(g->events, Lines{"doubleclicked 6 name"});
    // A message sent with no press before reads the row under the point.
    g->events.clear();
    user.send(*g, ui::msg::LButtonDblClk, ui::kLeftButtonFlag, ui::make_lparam(ui::lu_to_px_x(x_of("qty")), ui::lu_to_px_y(y_of(3))));
    EXPECT_EQ(g->events, Lines{"doubleclicked 3 qty"});
}

// --- Enter and Tab in a DataWindow that maps no keys ------------------------------

TEST_F(ControlInput, EnterAcceptsAndMovesToTheSameColumnOfTheNextRow) {
    g->ScrollToRow(11);
    g->SetColumn(rt::String("qty"));
    g->events.clear();
    user.type("7");
    user.press(Enter);
    EXPECT_EQ(item(11, "qty"), "117");
    EXPECT_EQ(where(), "12 qty");
    // The last row: the value is accepted and the field stays.
    user.type("8");
    user.press(Enter);
    EXPECT_EQ(item(12, "qty"), "128");
    EXPECT_EQ(where(), "12 qty");
    EXPECT_TRUE(g->has_focus());
    EXPECT_EQ(g->events, (Lines{"itemchanged 11 qty=117", "itemchanged 12 qty=128"}));
    // A refused value keeps the field; mended, Enter goes on.
    g->SetRow(5);
    user.type("x");
    user.answer_message_box(1);
    user.press(Enter);
    EXPECT_EQ(where(), "5 qty");
    EXPECT_EQ(g->GetText().str(), "5x");
    user.press(8);
    user.type("0");
    user.press(Enter);
    EXPECT_EQ(where(), "6 qty");
    EXPECT_EQ(item(5, "qty"), "50");
}

struct TabCase {
    const char* object;
    int rows;
    const char* start;  // column
    long row;
    int mods;
    std::string after;  // row and column after typing "Q" and Tab
    std::string item;   // the item typed into, after
};

TEST_F(ControlInput, TabAcceptsAndMovesToTheNextTabPosition) {
    const TabCase cases[] = {
        {"d_input_grid", 3, "name", 1, 0, "1 qty", "r1Q"},
        {"d_input_grid", 3, "note", 1, 0, "2 name", "Q"},
        {"d_input_grid", 3, "note", 3, 0, "3 note", "Q"},  // none: the field stays
        {"d_input_grid", 3, "name", 2, Shift, "1 note", "r2Q"},
        {"d_input_grid", 3, "name", 1, Shift, "1 name", "r1Q"},
        {"d_input_one", 3, "name", 1, 0, "2 name", "r1Q"},
        {"d_input_one", 3, "name", 3, 0, "3 name", "r3Q"},
        {"d_input_form", 1, "name", 1, 0, "1 note", "r1Q"},
        {"d_input_form", 1, "note", 1, 0, "1 note", "Q"},
    };
    for (const TabCase& c : cases) {
        load(c.object, c.rows);
        g->SetRow(c.row);
        g->SetColumn(rt::String(c.start));
        g->events.clear();
        user.type("Q");
        user.press(Tab, c.mods);
        const std::string at = std::to_string(c.row) + " " + c.start;
        EXPECT_EQ(where(), c.after) << c.object << " " << at;
        EXPECT_EQ(item(c.row, c.start), c.item) << c.object << " " << at;
        EXPECT_EQ(g->events, Lines{"itemchanged " + std::to_string(c.row) + " " + c.start + "=" + c.item})
            << c.object << " " << at;
        EXPECT_TRUE(g->has_focus()) << c.object << " " << at;
        // The next keys go to the field the focus is in, from its start.
        g->events.clear();
        user.type("Z");
        EXPECT_EQ(g->GetText().str().back(), 'Z') << c.object << " " << at;
    }
}

}  // namespace
