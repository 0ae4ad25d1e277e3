// The lists of a DataWindow's drop-down columns under the scripted user:
// the same dropped list as the toolkit's list box, under the item and over
// whatever lies below the DataWindow (above the item where the window ends),
// DDDW.Lines lines with DDDW.VScrollBar's bar over a child of many rows; the
// wheel, the bar and the keys move in it; a click on an item chooses it
// (itemchanged), also where the list lies outside the DataWindow; a click
// outside closes it and goes no further; Esc, F4, Alt+Up and Tab close it.
// It follows its record as rows come, go and sort above it, and closes
// unchosen, letting the mouse go, when the record goes, the DataWindow hides
// or is disabled, or a box or a window opens over it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int kTab = 9, kEnter = 13, kEsc = 27, kEnd = 35, kUp = 38, kDown = 40, kF4 = 115, kAlt = 18;

const char* const kStock = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=goods )
 column=(type=char(1) name=unit )
 column=(type=long name=qty ) )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="600" name=goods dddw.name=d_goods_pick dddw.displaycolumn=gname dddw.datacolumn=gid dddw.vscrollbar=yes dddw.lines=10 dddw.percentwidth=150 )
column(band=detail id=2 tabsequence=20 x="600" y="4" height="68" width="300" name=unit ddlb.allowedit=no values="个	P/箱	B/件	J/" )
column(band=detail id=3 tabsequence=30 x="900" y="4" height="68" width="300" name=qty )
)SYN";

const char* const kGoodsPick = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=long name=gid )
 column=(type=char(20) name=gname ) )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=gid )
column(band=detail id=2 x="100" y="0" height="60" width="400" name=gname )
)SYN";

std::string goods_name(long i) {
    std::string n = std::to_string(i);
    return "商品 " + std::string(3 - std::min<std::size_t>(3, n.size()), '0') + n;
}

class StockGrid : public ui::DataWindowControl {
public:
    std::vector<std::string> changes;
    std::vector<int> keys;  // what the key event heard

protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        changes.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
    rt::EventResult dwnkey(int key, int) override {
        keys.push_back(key);
        return rt::no_value;
    }
};

class w_stock : public ui::Window {
public:
    StockGrid* dw_1 = add<StockGrid>("dw_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    ui::SingleLineEdit* sle_memo = add<ui::SingleLineEdit>("sle_memo");
    std::vector<std::string> clicks;
    explicit w_stock(int height) {
        set_size(2000, height);
        dw_1->Resize(1400, 76 * 5);  // the header and four rows
        dw_1->TabOrder = 10;
        cb_save->Move(0, 420);
        cb_save->Resize(600, 100);
        cb_save->Text = "保存";
        cb_save->Default = true;
        cb_save->TabOrder = 20;
        sle_memo->Move(1500, 420);
        sle_memo->Resize(400, 90);
        sle_memo->TabOrder = 30;
        cb_save->on("clicked", [this] { clicks.push_back("cb_save"); });
    }
};

// A question a script asks in a window of its own.
class w_ask_stock : public ui::Window {
public:
    w_ask_stock() {
        type = ui::WindowType::Response;
        Title = "确认";
        set_size(900, 400);
    }
};
ui::WindowVar<w_ask_stock> w_ask_stock_var;

class DropDownColumns : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_stock", kStock), "");
        ASSERT_EQ(dw::registry().add("d_goods_pick", kGoodsPick), "");
    }
    // Opens the window, a grid of four rows over 300 goods.
    void open(int height) {
        w = ui::OpenNew<w_stock>(nullptr, height);
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject("d_stock").get(), 1);
        dw::DataWindow* child = g->core().GetChild("goods");
        ASSERT_NE(child, nullptr);
        for (long i = 1; i <= 300; ++i) {
            const long r = child->InsertRow(0);
            child->SetItem(r, "gid", dw::Value::number(i));
            child->SetItem(r, "gname", dw::Value::string(goods_name(i)));
        }
        for (int i = 0; i < 4; ++i) g->InsertRow(0);
        g->SetItem(1, rt::String("goods"), rt::Any(rt::Long(150)));
        g->SetFocus();
    }
    const ui::DroppedList* list() { return g->shown_list(); }
    // A point of the window's client area (pixels) in the grid's units.
    int lu_x(int px) const { return rt::px_to_lu_x(px - g->surface_rect().left); }
    int lu_y(int py) const { return rt::px_to_lu_y(py - g->surface_rect().top); }
    // The middle of the line of item `index` in the grid's units.
    std::pair<int, int> item_point(long index) {
        const ui::DroppedList* l = list();
        const gfx::Rect r = l->rect();
        const int line = (r.height() - 2) / l->lines();
        return {lu_x(r.left + 10), lu_y(r.top + 1 + static_cast<int>(index - l->top()) * line + line / 2) + 1};
    }
    static bool cycle_shows_a_repaint(ui::Window& win) {
        win.paint_pending();
        const gfx::Surface& cycle = win.surface();
        const gfx::Surface whole = ui::render_window(win, false);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (!(cycle.pixel(x, y) == whole.pixel(x, y))) return false;
        return true;
    }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_stock> w;
    StockGrid* g = nullptr;
};

TEST_F(DropDownColumns, ADddwListDropsWithItsBarOverWhatLiesBelowTheDataWindow) {
    open(2000);
    user.click(*g, 300, 76 + 38);
    ASSERT_EQ(g->GetColumnName().str(), "goods");
    const ui::DroppedList* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count(), 300);
    EXPECT_EQ(l->lines(), 10);  // DDDW.Lines
    EXPECT_TRUE(l->has_bar());  // DDDW.VScrollBar, and more items than lines
    EXPECT_EQ(l->highlighted(), 150);  // the item's value
    EXPECT_LE(l->top(), 150);
    EXPECT_GT(l->top() + l->lines(), 150);
    EXPECT_FALSE(l->above());
    EXPECT_EQ(l->rect().width(), rt::lu_to_px_x(900));  // DDDW.PercentWidth 150
    // It reaches past the DataWindow, over the button below.
    const gfx::Rect button = w->cb_save->surface_rect();
    EXPECT_GT(l->rect().bottom, button.top + 10);
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_EQ(w->surface().pixel(button.right - 15, button.top + 5), ui::to_gfx(ui::sys_colour(5)));
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dddw_dropped.png")));

    // The wheel scrolls it wherever the pointer is; the bar's thumb drags.
    const long top = l->top();
    user.wheel(*w->cb_save, 20, 20, 2);
    EXPECT_EQ(l->top(), top - 6);
    EXPECT_EQ(l->highlighted(), 150);
    const gfx::Rect thumb = l->bar().thumb();
    user.mouse_down(*g, lu_x(thumb.left + 8), lu_y(thumb.top + 2));
    user.move(g->screen_x() + lu_x(thumb.left + 8), g->screen_y() + lu_y(l->rect().top - 300));
    user.mouse_up(g->screen_x() + lu_x(thumb.left + 8), g->screen_y() + lu_y(l->rect().top - 300));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(l->top(), 1);
    EXPECT_TRUE(g->changes.empty());
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dddw_scrolled.png")));

    // A click on an item lying over the button chooses it; the button is
    // not pressed.
    const auto [x, y] = item_point(8);
    ASSERT_GT(y, 76 * 5);  // below the DataWindow
    user.click(*g, x, y);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->changes, std::vector<std::string>{"1 goods=8"});
    EXPECT_EQ(g->GetItemNumber(1, rt::String("goods")).get(), 8);
    EXPECT_TRUE(w->clicks.empty());
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_EQ(ui::GetCapture(), nullptr);
    // The user goes on: the button, clicked now, is pressed.
    user.click(*w->cb_save);
    EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_save"});
}

TEST_F(DropDownColumns, KeysMoveInTheListAndCloseIt) {
    open(2000);
    g->SetColumn(rt::String("goods"));
    // Alt+Up drops it too; End, then Enter chooses.
    user.set_key_state(kAlt, true);
    user.press(kUp);
    user.set_key_state(kAlt, false);
    ASSERT_NE(list(), nullptr);
    user.press(kEnd);
    EXPECT_EQ(list()->highlighted(), 300);
    EXPECT_EQ(list()->top(), 291);
    user.press(kDown);
    EXPECT_EQ(list()->highlighted(), 300);
    user.press(kUp);
    user.press(kEnter);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->changes, std::vector<std::string>{"1 goods=299"});
    EXPECT_TRUE(w->clicks.empty());  // Enter went to the list, not to the default button
    // Typing finds by the start of the text.
    user.press(kF4);
    user.type("商品 2");
    EXPECT_EQ(list()->highlighted(), 200);
    // Esc, F4 close it choosing nothing; Esc goes to the list alone.
    user.press(kEsc);
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(w->is_open());
    user.press(kF4);
    user.press(kF4);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->changes, std::vector<std::string>{"1 goods=299"});
    // Tab closes it and goes on to the next column.
    user.press(kF4);
    user.press(kTab);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->GetColumnName().str(), "unit");
    // Without DDDW.VScrollBar the list shows no bar.
    ASSERT_EQ(g->Modify("goods.dddw.vscrollbar=no").str(), "");
    g->SetColumn(rt::String("goods"));
    user.press(kF4);
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(list()->has_bar());
    EXPECT_EQ(list()->lines(), 10);
    user.press(kEsc);
    EXPECT_EQ(g->Describe("goods.dddw.lines").str(), "10");
    EXPECT_NE(g->Modify("goods.dddw.lines=-1").str(), "");
    EXPECT_EQ(ui::GetCapture(), nullptr);
}

TEST_F(DropDownColumns, AClickOutsideClosesTheListAndGoesNoFurther) {
    open(2000);
    user.click(*g, 300, 76 * 2 + 38);  // row 2's goods
    ASSERT_NE(list(), nullptr);
    // The edit to the right lies outside the list: the press closes it only.
    user.click(*w->sle_memo);
    EXPECT_EQ(list(), nullptr);
    EXPECT_FALSE(w->sle_memo->has_focus());
    EXPECT_TRUE(g->has_focus());
    user.click(*w->sle_memo);
    EXPECT_TRUE(w->sle_memo->has_focus());
    // A click in the DataWindow beside the open list closes it and acts
    // where it lands.
    user.click(*g, 300, 76 * 2 + 38);
    ASSERT_NE(list(), nullptr);
    user.click(*g, 1000, 76 * 3 + 38);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->GetRow().get(), 3);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    EXPECT_TRUE(g->changes.empty());
}

TEST_F(DropDownColumns, AListDropsAboveItsItemWhereTheScreenEnds) {
    open(560);
    // At the screen's bottom.
    auto& env = app.environment();
    const int screen_h = env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get();
    app.dispatch([&] { w->Move(0, rt::px_to_lu_y(screen_h) - w->Height()); });
    user.click(*g, 700, 76 * 4 + 38);  // row 4's unit
    const ui::DroppedList* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->above());
    EXPECT_EQ(l->lines(), 3);
    EXPECT_FALSE(l->has_bar());  // DDLB.VScrollBar is no
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "ddlb_above.png")));
    const auto [x, y] = item_point(2);
    user.click(*g, x, y);
    EXPECT_EQ(g->changes, std::vector<std::string>{"4 unit=B"});
    // The goods list of row 4 too, all its ten lines.
    user.click(*g, 300, 76 * 4 + 38);
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->above());
    EXPECT_EQ(list()->lines(), 10);
    EXPECT_TRUE(list()->has_bar());
}

// A list ShowList shows as its item gets the focus holds no capture: a
// click elsewhere acts where it lands, a click on one of its items chooses.
TEST_F(DropDownColumns, AListShownWithTheFocusLetsClicksElsewhereAct) {
    open(2000);
    ASSERT_EQ(g->Modify("unit.ddlb.showlist=yes").str(), "");
    user.click(*g, 700, 76 + 38);  // row 1's unit: shown as it gets the focus
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    // A click on an item, through the window as a user clicks.
    const auto [x, y] = item_point(3);
    user.click_at(*w, x, y);
    EXPECT_EQ(g->changes, std::vector<std::string>{"1 unit=J"});
    // Shown again on the item: the button below is pressed by a click.
    g->SetColumn(rt::String("qty"));
    EXPECT_EQ(ui::GetCapture(), nullptr);
    g->SetColumn(rt::String("unit"));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_TRUE(g->core().drop_down() && g->core().drop_down()->with_focus);
    user.click(*w->cb_save);
    EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_save"});
    EXPECT_EQ(list(), nullptr);
}

// The list follows its record as rows come, go and sort above it, as the
// current row does, and Enter chooses for that record (itemchanged with its
// row now).  Only when the record goes does the list close, choosing
// nothing; the click after goes where it points.
TEST_F(DropDownColumns, TheListFollowsItsRecordThroughRowsAboveIt) {
    open(2000);
    for (long r = 1; r <= 4; ++r) g->SetItem(r, rt::String("qty"), rt::Any(rt::Long(static_cast<std::int32_t>(r))));
    g->ScrollToRow(2);
    g->SetColumn(rt::String("unit"));
    // Alt+Down drops it; the DataWindow's key event does not hear of it.
    user.set_key_state(kAlt, true);
    user.press(kDown);
    user.set_key_state(kAlt, false);
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(g->keys.empty());
    const int top = list()->rect().top;
    // A row a script inserts above.
    app.dispatch([&] { g->InsertRow(1); });
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(g->GetRow().get(), 3);
    EXPECT_EQ(g->core().drop_down()->row, 3);
    EXPECT_EQ(list()->rect().top, top + rt::lu_to_px_y(76));
    EXPECT_NE(ui::GetCapture(), nullptr);
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "ddlb_followed.png")));
    user.press(kDown);
    user.press(kEnter);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(g->changes, std::vector<std::string>{"3 unit=P"});
    EXPECT_EQ(g->GetItemString(3, rt::String("unit")).str(), "P");
    // A row deleted above.
    user.press(kF4);
    app.dispatch([&] { g->DeleteRow(1); });
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(g->core().drop_down()->row, 2);
    EXPECT_EQ(list()->rect().top, top);
    user.press(kDown);
    user.press(kEnter);
    EXPECT_EQ(g->changes.back(), "2 unit=B");
    // A sort that moves it down (qty 4 3 2 1).
    user.press(kF4);
    app.dispatch([&] {
        g->SetSort(rt::String("qty D"));
        g->Sort();
    });
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(g->GetRow().get(), 3);
    EXPECT_EQ(g->core().drop_down()->row, 3);
    user.press(kDown);
    user.press(kEnter);
    EXPECT_EQ(g->changes.back(), "3 unit=J");
    EXPECT_EQ(g->GetItemNumber(3, rt::String("qty")).get(), 2);
    // The record itself deleted: the list closes choosing nothing, and the
    // button takes the next click.
    user.press(kF4);
    ASSERT_NE(list(), nullptr);
    app.dispatch([&] { g->DeleteRow(3); });
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_EQ(g->changes.size(), 3u);
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    user.click(*w->cb_save);
    EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_save"});
    // The keys of the dropped list never reached the key event; F4 on the
    // closed one did.
    EXPECT_EQ(g->keys, std::vector<int>(3, kF4));
}

// A dropped list of a column closes unchosen and lets the mouse go when its
// DataWindow hides or is disabled, or a box or a window opens over it: the
// next click goes where it points, and the list works on.
TEST_F(DropDownColumns, TheListClosesWhenItsDataWindowHidesOrABoxOpensOverIt) {
    open(2000);
    struct Case {
        const char* what;
        std::function<void()> over;   // happens while the list is dropped
        std::function<void()> after;  // puts back what it changed
    };
    const Case cases[] = {
        {"the script hides the DataWindow", [&] { app.dispatch([&] { g->Hide(); }); }, [&] { g->Show(); }},
        {"the script disables it", [&] { app.dispatch([&] { g->set_enabled(false); }); },
         [&] { g->set_enabled(true); }},
        {"a script shows a message box",
         [&] {
             user.answer_message_box(1);
             app.dispatch([] { ui::MessageBox("提示", "库存已更新"); });
         },
         [] {}},
        {"a script opens a response window",
         [&] {
             user.when_opens("w_ask_stock", [](ui::Window& a) { ui::Close(&a); });
             app.dispatch([&] { ui::Open(w_ask_stock_var, w.get()); });
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->changes.clear();
        w->clicks.clear();
        user.click(*g, 300, 76 * 2 + 38);  // row 2's goods
        ASSERT_NE(g->core().drop_down(), nullptr);
        ASSERT_NE(ui::GetCapture(), nullptr);
        c.over();
        EXPECT_EQ(g->core().drop_down(), nullptr);
        EXPECT_EQ(ui::GetCapture(), nullptr);
        EXPECT_TRUE(g->changes.empty());
        EXPECT_TRUE(cycle_shows_a_repaint(*w));
        user.click(*w->cb_save);
        EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_save"});
        c.after();
        // The user goes on: the list drops again and chooses; Tab moves on.
        user.click(*g, 300, 76 * 2 + 38);
        ASSERT_NE(list(), nullptr);
        user.press(kDown);
        user.press(kEnter);
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(g->changes.size(), 1u);
        user.press(kTab);
        EXPECT_EQ(g->GetColumnName().str(), "unit");
        EXPECT_EQ(ui::GetCapture(), nullptr);
    }
}

}  // namespace
