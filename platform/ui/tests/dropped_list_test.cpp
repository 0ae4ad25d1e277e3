// A drop-down list box under the scripted user, as the system's combo box
// works: a click on it, F4, Alt+Down or Alt+Up drop its list under the field
// over the controls below (above the field where the window ends), with a
// scroll bar when it holds more than it shows; the arrows, pages, wheel and
// typing move in it; Enter or a click on an item chooses and closes it; Esc
// (never the window's cancel button), a click outside, F4, Alt+Up, Tab and the
// focus leaving close it and choose nothing.  Closed, the control is only its
// field: clicks and the wheel below it reach what lies there, and the wheel
// over the focused list chooses the item before or after.  The paint cycle
// draws the dropped list above the window's controls.  A dropped list closes
// unchosen and lets the mouse go when its control (or its holder) hides or
// is disabled, and when a box or a window opens over it: the user's next
// click goes where it points.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kTab = 9, kEnter = 13, kEsc = 27, kEnd = 35, kUp = 38, kDown = 40, kF4 = 115, kAlt = 18;
constexpr int kPageUp = 33;

class Stock : public ui::DropDownListBox {
public:
    std::vector<int> chosen;
    std::function<void(int)> on_choice;

protected:
    rt::EventResult selectionchanged(int index) override {
        chosen.push_back(index);
        if (on_choice) on_choice(index);
        return rt::no_value;
    }
};

std::string row_name(int i) { return (i < 10 ? "Row 0" : "Row ") + std::to_string(i); }

// The client area as the paint cycle left it is what a whole repaint draws.
bool cycle_shows_a_repaint(ui::Window& win) {
    win.paint_pending();
    const gfx::Surface& cycle = win.surface();
    const gfx::Surface whole = ui::render_window(win, false);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (!(cycle.pixel(x, y) == whole.pixel(x, y))) return false;
    return true;
}

void picture(ui::Window& win, const std::string& name) {
    EXPECT_TRUE(ui::write_png(ui::render_window(win), rt::String::from_utf8(::testing::TempDir() + name)));
}

class w_lists : public ui::Window {
public:
    // Declared first: in front of the controls its dropped height covers.
    Stock* ddlb_place = add<Stock>("ddlb_place");
    Stock* ddlb_low = add<Stock>("ddlb_low");
    Stock* ddlb_edit = add<Stock>("ddlb_edit");
    ui::SingleLineEdit* sle_note = add<ui::SingleLineEdit>("sle_note");
    ui::MultiLineEdit* mle_log = add<ui::MultiLineEdit>("mle_log");
    ui::StaticText* st_band = add<ui::StaticText>("st_band");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    std::vector<std::string> clicks;

    w_lists() {
        Title = "库位";
        set_size(2400, 2000);
        ddlb_place->Move(40, 40);
        ddlb_place->Resize(900, 1000);  // the dropped list's height
        ddlb_place->VScrollBar = true;
        ddlb_place->TabOrder = 10;
        for (int i = 1; i <= 40; ++i) ddlb_place->AddItem(rt::String(row_name(i)));
        ddlb_place->SelectItem(1);
        sle_note->Move(40, 300);
        sle_note->Resize(900, 90);
        sle_note->TabOrder = 20;
        st_band->Move(40, 420);
        st_band->Resize(900, 60);
        st_band->BackColor = ui::rgb(200, 230, 200);
        mle_log->Move(40, 520);
        mle_log->Resize(900, 400);
        mle_log->VScrollBar = true;
        mle_log->TabOrder = 30;
        std::string log;
        for (int i = 1; i <= 60; ++i) log += "line " + std::to_string(i) + "\r\n";
        mle_log->Text = rt::String(log);
        cb_ok->Move(1200, 40);
        cb_ok->Resize(400, 100);
        cb_ok->Text = "确定";
        cb_ok->Default = true;
        cb_ok->TabOrder = 40;
        cb_cancel->Move(1200, 200);
        cb_cancel->Resize(400, 100);
        cb_cancel->Text = "取消";
        cb_cancel->Cancel = true;
        cb_cancel->TabOrder = 50;
        ddlb_edit->Move(1200, 400);
        ddlb_edit->Resize(900, 600);
        ddlb_edit->AllowEdit = true;
        ddlb_edit->VScrollBar = true;
        ddlb_edit->TabOrder = 60;
        for (const char* s : {"Apple", "Apricot", "Banana", "Blueberry", "Cherry", "Date", "Fig", "Grape", "Kiwi"})
            ddlb_edit->AddItem(s);
        ddlb_low->Move(1200, 1820);  // near the window's bottom
        ddlb_low->Resize(900, 800);
        ddlb_low->TabOrder = 70;
        for (int i = 1; i <= 5; ++i) ddlb_low->AddItem(rt::String(row_name(i)));
        for (ui::Control* c : std::initializer_list<ui::Control*>{cb_ok, cb_cancel, sle_note})
            c->on("clicked", [this, c] { clicks.push_back(c->name().str()); });
    }
};

class DroppedLists : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_lists> w = ui::OpenNew<w_lists>();

    // A point of the window's client area (pixels) as layout units of the control.
    static int lu_x(const ui::Control& c, int px) { return ui::px_to_lu_x(px - c.surface_rect().left); }
    static int lu_y(const ui::Control& c, int py) { return ui::px_to_lu_y(py - c.surface_rect().top); }
    // The middle of the line of item `index` of a dropped list, in the control's units.
    static std::pair<int, int> item_point(const ui::DropDownListBox& d, long index) {
        const ui::DroppedList& l = d.dropped_list();
        const gfx::Rect r = l.rect();
        const int line = (r.height() - 2) / l.lines();
        const int py = r.top + 1 + static_cast<int>(index - l.top()) * line + line / 2;
        return {lu_x(d, r.left + 2), lu_y(d, py) + 1};
    }
    // The arrow button at the field's right end.
    static void click_arrow(ui::TestDriver& user, ui::DropDownListBox& d) {
        user.click(d, d.Width() - 40, d.hit_height() / 2);
    }
};

TEST_F(DroppedLists, AClosedListIsOnlyItsFieldForThePointer) {
    Stock& d = *w->ddlb_place;
    EXPECT_LT(d.hit_height(), 150);
    EXPECT_GT(d.hit_height(), 40);
    // A click on the edit that lies under the list's dropped height reaches it.
    user.click_at(*w, w->sle_note->X() + 100, w->sle_note->Y() + 40);
    EXPECT_TRUE(w->sle_note->has_focus());
    EXPECT_EQ(w->clicks, std::vector<std::string>{"sle_note"});
    EXPECT_FALSE(d.dropped());
    // The wheel there scrolls the lines below.
    user.wheel(*w->mle_log, 100, 100, -2);
    EXPECT_EQ(w->mle_log->first_line(), 6u);
    // Over the field, the unfocused list takes the wheel and does nothing.
    user.wheel(d, 100, d.hit_height() / 2, -1);
    EXPECT_EQ(d.selected(), 1);
    EXPECT_TRUE(d.chosen.empty());
    // Focused (the click drops it, Esc closes it), each notch chooses the
    // item after or before.
    user.click(d);
    user.press(kEsc);
    ASSERT_TRUE(d.has_focus());
    user.wheel(d, 100, d.hit_height() / 2, -1);
    user.wheel(d, 100, d.hit_height() / 2, -2);
    user.wheel(d, 100, d.hit_height() / 2, 1);
    EXPECT_EQ(d.chosen, (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(d.Text.str(), "Row 03");
    // And Up and Down as ever.
    user.press(kUp);
    EXPECT_EQ(d.selected(), 2);
}

TEST_F(DroppedLists, AClickDropsTheListOverWhatLiesBelow) {
    Stock& d = *w->ddlb_place;
    const gfx::Rect field = d.surface_rect();
    const int band_x = w->st_band->surface_rect().left + 100, band_y = w->st_band->surface_rect().top + 5;
    ui::render_window(*w);
    const gfx::Rgb band = w->surface().pixel(band_x, band_y);
    EXPECT_EQ(band, (gfx::Rgb{200, 230, 200}));

    click_arrow(user, d);
    ASSERT_TRUE(d.dropped());
    EXPECT_TRUE(d.has_focus());
    EXPECT_TRUE(d.chosen.empty());  // dropping chooses nothing
    EXPECT_EQ(d.selected(), 1);
    const ui::DroppedList& l = d.dropped_list();
    EXPECT_FALSE(l.above());
    EXPECT_EQ(l.rect().top, field.top + ui::lu_to_px_y(d.hit_height()));
    EXPECT_EQ(l.rect().left, field.left);
    EXPECT_EQ(l.highlighted(), 1);
    EXPECT_GT(l.lines(), 5);
    EXPECT_LT(l.lines(), 40);
    EXPECT_TRUE(l.has_bar());  // 40 items, fewer lines
    EXPECT_LE(l.rect().bottom, field.bottom);
    ASSERT_TRUE(l.rect().contains(band_x, band_y));

    // The paint cycle draws it above the controls it covers.
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    picture(*w, "dropped_list_open.png");
    const gfx::Surface& s = w->surface();
    EXPECT_EQ(s.pixel(band_x, band_y), ui::to_gfx(ui::sys_colour(5)));
    const auto [ix, iy] = item_point(d, 1);
    EXPECT_EQ(s.pixel(field.left + ui::lu_to_px_x(ix), field.top + ui::lu_to_px_y(iy)), ui::to_gfx(ui::sys_colour(13)));

    // Closed again by a click on its field: what was under it shows again.
    user.click(d);
    EXPECT_FALSE(d.dropped());
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    EXPECT_EQ(w->surface().pixel(band_x, band_y), band);
    EXPECT_TRUE(d.chosen.empty());
}

TEST_F(DroppedLists, KeysMoveTheHighlightAndEnterChooses) {
    Stock& d = *w->ddlb_place;
    d.SetFocus();
    user.press(kF4);
    ASSERT_TRUE(d.dropped());
    user.press(kDown);
    user.press(kDown);
    EXPECT_EQ(d.dropped_list().highlighted(), 3);
    EXPECT_EQ(d.selected(), 1);  // only the highlight moved
    user.press(kEnter);
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(d.chosen, std::vector<int>{3});
    EXPECT_EQ(d.Text.str(), "Row 03");
    EXPECT_TRUE(w->clicks.empty());  // Enter went to the list, not to the default button

    // Alt+Down drops it; End, Page Up; Alt+Up closes it choosing nothing.
    user.set_key_state(kAlt, true);
    user.press(kDown);
    user.set_key_state(kAlt, false);
    ASSERT_TRUE(d.dropped());
    EXPECT_EQ(d.dropped_list().highlighted(), 3);
    user.press(kEnd);
    EXPECT_EQ(d.dropped_list().highlighted(), 40);
    EXPECT_EQ(d.dropped_list().top() + d.dropped_list().lines() - 1, 40);  // in view
    user.press(kPageUp);
    EXPECT_EQ(d.dropped_list().highlighted(), 40 - (d.dropped_list().lines() - 1));
    user.set_key_state(kAlt, true);
    user.press(kUp);
    user.set_key_state(kAlt, false);
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(d.chosen, std::vector<int>{3});

    // Typing finds by the start of the text within a second.
    user.press(kF4);
    user.type("Row 2");
    EXPECT_EQ(d.dropped_list().highlighted(), 20);
    user.type("7");
    EXPECT_EQ(d.dropped_list().highlighted(), 27);
    user.advance(1500);
    user.type("R");
    EXPECT_EQ(d.dropped_list().highlighted(), 28);  // a new search starts after the highlight
    EXPECT_EQ(d.selected(), 3);

    // Esc closes the list alone: the window's cancel button is not pressed.
    user.press(kEsc);
    EXPECT_FALSE(d.dropped());
    EXPECT_TRUE(w->clicks.empty());
    EXPECT_TRUE(w->is_open());
    // Closed, Esc and Enter are the window's again.
    user.press(kEsc);
    user.press(kEnter);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_cancel", "cb_ok"}));

    // F4 closes it as it drops it; Tab closes it and moves on.
    user.press(kF4);
    user.press(kF4);
    EXPECT_FALSE(d.dropped());
    user.press(kF4);
    user.press(kTab);
    EXPECT_FALSE(d.dropped());
    EXPECT_TRUE(w->sle_note->has_focus());
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_EQ(d.chosen, std::vector<int>{3});
}

TEST_F(DroppedLists, AChoiceWhoseScriptOpensABoxLeavesNoListBehind) {
    Stock& d = *w->ddlb_place;
    d.on_choice = [](int index) { ui::MessageBox("提示", rt::String("第 " + std::to_string(index) + " 项")); };
    user.answer_message_box(1);
    user.click(d);
    user.press(kDown);
    user.press(kEnter);
    EXPECT_EQ(d.chosen, std::vector<int>{2});
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(ui::GetCapture(), nullptr);
    // The user goes on: a click on the edit below reaches it.
    user.click_at(*w, w->sle_note->X() + 100, w->sle_note->Y() + 40);
    EXPECT_TRUE(w->sle_note->has_focus());
}

TEST_F(DroppedLists, TheWheelAndTheBarScrollItAndAClickOnAnItemChooses) {
    Stock& d = *w->ddlb_place;
    user.click(d);
    ASSERT_TRUE(d.dropped());
    const ui::DroppedList& l = d.dropped_list();
    const int lines = l.lines();
    // The wheel scrolls three lines a notch wherever the pointer is; the
    // highlight stays.
    user.wheel(*w->mle_log, 100, 300, -1);
    EXPECT_EQ(l.top(), 4);
    EXPECT_EQ(l.highlighted(), 1);
    EXPECT_EQ(w->mle_log->first_line(), 0u);
    user.wheel(d, 100, 50, 5);
    EXPECT_EQ(l.top(), 1);
    // The bar's lower arrow, then its thumb dragged to the end.
    const gfx::Rect bar = l.bar().rect();
    const gfx::Rect field = d.surface_rect();
    user.click(d, lu_x(d, bar.left + 8), lu_y(d, bar.bottom - 8));
    EXPECT_EQ(l.top(), 2);
    ASSERT_TRUE(d.dropped());
    const gfx::Rect thumb = l.bar().thumb();
    user.mouse_down(d, lu_x(d, thumb.left + 8), lu_y(d, thumb.top + 2));
    user.move(d.screen_x() + lu_x(d, thumb.left + 8), d.screen_y() + lu_y(d, bar.bottom + 200));
    user.mouse_up(d.screen_x() + lu_x(d, thumb.left + 8), d.screen_y() + lu_y(d, bar.bottom + 200));
    EXPECT_EQ(l.top(), 40 - lines + 1);
    ASSERT_TRUE(d.dropped());  // the drag's end chooses nothing and keeps it open
    EXPECT_TRUE(d.chosen.empty());
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    picture(*w, "dropped_list_scrolled.png");
    // Moving over an item highlights it; a click on it chooses it.
    const auto [mx, my] = item_point(d, 38);
    user.move_to(d, mx, my);
    EXPECT_EQ(l.highlighted(), 38);
    user.click(d, mx, my);
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(d.chosen, std::vector<int>{38});
    EXPECT_EQ(d.Text.str(), "Row 38");
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    (void)field;
}

TEST_F(DroppedLists, AClickOutsideClosesItAndGoesNoFurther) {
    Stock& d = *w->ddlb_place;
    user.click(d);
    ASSERT_TRUE(d.dropped());
    // A click on the default button closes the list; the button is not pressed.
    user.click(*w->cb_ok);
    EXPECT_FALSE(d.dropped());
    EXPECT_TRUE(w->clicks.empty());
    EXPECT_TRUE(d.has_focus());
    // Then it is: the user goes on.
    user.click(*w->cb_ok);
    EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_ok"});
    // A press on the window's bare area closes it too.
    user.click(d);
    ASSERT_TRUE(d.dropped());
    user.click_at(*w, 2300, 1000);
    EXPECT_FALSE(d.dropped());
    // The focus leaving by a script closes it.
    user.click(d);
    app.dispatch([&] { w->sle_note->SetFocus(); });
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_TRUE(d.chosen.empty());
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
}

TEST_F(DroppedLists, ItDropsPastTheWindowsEdgeAndAboveWhereTheScreenEnds) {
    Stock& d = *w->ddlb_low;
    // The window near the screen's top: the list drops below, past the
    // window's bottom edge; the screen's picture shows all of it.
    user.click(d);
    ASSERT_TRUE(d.dropped());
    const ui::DroppedList& l = d.dropped_list();
    EXPECT_FALSE(l.above());
    EXPECT_EQ(l.rect().top, d.surface_rect().top + ui::lu_to_px_y(d.hit_height()));
    EXPECT_GT(l.rect().bottom, w->surface().height());
    EXPECT_EQ(l.lines(), 5);
    EXPECT_FALSE(l.has_bar());
    const gfx::Surface screen = ui::render_screen();
    EXPECT_TRUE(ui::write_png(screen, rt::String::from_utf8(::testing::TempDir() + "dropped_list_past_the_window.png")));
    const int sx = ui::lu_to_px_x(w->screen_x()), sy = ui::lu_to_px_y(w->screen_y());
    const auto [lx, ly] = item_point(d, 5);
    const int px = d.surface_rect().left + ui::lu_to_px_x(lx), py = d.surface_rect().top + ui::lu_to_px_y(ly);
    ASSERT_GT(py, w->surface().height());  // the last item lies below the window
    EXPECT_EQ(screen.pixel(sx + px + 40, sy + py), ui::to_gfx(ui::sys_colour(5)));
    // Its items there take clicks.
    user.click(d, lx, ly);
    EXPECT_EQ(d.chosen, std::vector<int>{5});
    EXPECT_EQ(d.Text.str(), "Row 05");

    // The window at the screen's bottom: the list drops above its field.
    auto& env = app.environment();
    const int screen_h = env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get();
    app.dispatch([&] { w->Move(0, ui::px_to_lu_y(screen_h) - w->Height()); });
    user.click(d);
    ASSERT_TRUE(d.dropped());
    EXPECT_TRUE(l.above());
    EXPECT_EQ(l.rect().bottom, d.surface_rect().top);
    EXPECT_EQ(l.lines(), 5);
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    picture(*w, "dropped_list_above.png");
    const auto [x, y] = item_point(d, 4);
    EXPECT_LT(y, 0);  // above the control
    user.click(d, x, y);
    EXPECT_EQ(d.chosen, (std::vector<int>{5, 4}));
    EXPECT_EQ(d.Text.str(), "Row 04");
}

// Where neither side has room for every line, it takes the side with more,
// with the lines that fit; it moves left to stay on the screen.
TEST(DroppedListPlace, TheSideWithMoreRoomAndTheLinesThatFit) {
    rt::Application app;
    ui::DroppedList l;
    l.open([] { return 100L; }, [](long i) { return "item " + std::to_string(i); }, 0, 20);
    const gfx::FontSpec font{"Arial", -12, 400};
    struct Case {
        gfx::Rect field;
        gfx::Rect bounds;
        bool above;
        int lines;
        int left;
    } cases[] = {
        {{10, 100, 110, 120}, {0, 0, 400, 600}, false, 20, 10},  // room below
        {{10, 500, 110, 520}, {0, 0, 400, 600}, true, 20, 10},   // room above only
        {{10, 80, 110, 100}, {0, 0, 400, 200}, false, 4, 10},    // 100 below, 80 above
        {{10, 120, 110, 140}, {0, 0, 400, 200}, true, 5, 10},    // 60 below, 120 above
        {{350, 100, 450, 120}, {0, 0, 400, 600}, false, 20, 300},  // moved left
    };
    for (const Case& c : cases) {
        l.place(c.field, 100, 20, c.bounds, true, font);
        EXPECT_EQ(l.above(), c.above) << c.field.top;
        EXPECT_EQ(l.lines(), c.lines) << c.field.top;
        EXPECT_EQ(l.rect().left, c.left) << c.field.top;
        EXPECT_TRUE(l.has_bar());
        EXPECT_GE(l.rect().top, c.bounds.top);
        EXPECT_LE(l.rect().bottom, c.bounds.bottom);
    }
    // The highlight stays in view as the lines change; the wheel may
    // scroll it out of view.
    l.highlight(100);
    EXPECT_EQ(l.top(), 81);
    l.place({10, 80, 110, 100}, 100, 20, {0, 0, 400, 200}, true, font);
    EXPECT_EQ(l.lines(), 4);
    EXPECT_EQ(l.top(), 97);
    l.wheel(2);
    l.place({10, 80, 110, 100}, 100, 20, {0, 0, 400, 200}, true, font);
    EXPECT_EQ(l.top(), 91);
    EXPECT_EQ(l.highlighted(), 100);
}

TEST_F(DroppedLists, AnEditableListDropsFromItsArrowAndFollowsTheTyping) {
    Stock& d = *w->ddlb_edit;
    // A click on the text places the caret; the arrow drops the list.
    user.click(d, 100, d.hit_height() / 2);
    EXPECT_TRUE(d.has_focus());
    EXPECT_FALSE(d.dropped());
    click_arrow(user, d);
    ASSERT_TRUE(d.dropped());
    EXPECT_EQ(d.dropped_list().highlighted(), 0);
    // Typing goes into the field; the list highlights the first item it begins.
    user.type("B");
    EXPECT_EQ(d.dropped_list().highlighted(), 3);
    picture(*w, "dropped_list_typing.png");
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    user.type("l");
    EXPECT_EQ(d.dropped_list().highlighted(), 4);
    EXPECT_EQ(d.Text.str(), "Bl");
    user.type("x");
    EXPECT_EQ(d.dropped_list().highlighted(), 0);
    // Left and Home are the field's; Backspace too.
    user.press(36);
    user.press(8);
    EXPECT_EQ(d.Text.str(), "Blx");
    user.press(kEnd);
    user.press(8);
    EXPECT_EQ(d.dropped_list().highlighted(), 4);
    EXPECT_TRUE(d.dropped());
    user.press(kDown);
    EXPECT_EQ(d.dropped_list().highlighted(), 5);
    user.press(kEnter);
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(d.Text.str(), "Cherry");
    EXPECT_EQ(d.chosen, std::vector<int>{5});
}

// --- what happens over a dropped list ------------------------------------------------

// An order line: the unit list inside a panel, the default and cancel
// buttons and a note.  Its timer runs what a test gives it; with `ask` its
// closequery asks whether to save and keeps it open on 取消.
class w_order : public ui::Window {
public:
    ui::UserObject* uo_panel = add<ui::UserObject>("uo_panel");
    Stock* ddlb_unit = uo_panel->add<Stock>("ddlb_unit");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    ui::SingleLineEdit* sle_note = add<ui::SingleLineEdit>("sle_note");
    std::function<void()> on_timer;
    bool ask = false;
    std::vector<std::string> clicks;

    w_order() {
        Title = "订单";
        set_size(2400, 1400);
        uo_panel->Move(40, 40);
        uo_panel->Resize(1000, 1200);
        ddlb_unit->Move(20, 20);
        ddlb_unit->Resize(900, 800);
        ddlb_unit->TabOrder = 10;
        for (const char* u : {"个", "箱", "件", "包", "袋", "卷", "米", "千克"}) ddlb_unit->AddItem(u);
        cb_ok->Move(1200, 40);
        cb_ok->Resize(400, 100);
        cb_ok->Text = "确定";
        cb_ok->Default = true;
        cb_ok->TabOrder = 20;
        cb_cancel->Move(1200, 200);
        cb_cancel->Resize(400, 100);
        cb_cancel->Text = "取消";
        cb_cancel->Cancel = true;
        cb_cancel->TabOrder = 30;
        sle_note->Move(1200, 400);
        sle_note->Resize(900, 90);
        sle_note->TabOrder = 40;
        for (ui::Control* c : std::initializer_list<ui::Control*>{cb_ok, cb_cancel})
            c->on("clicked", [this, c] { clicks.push_back(c->name().str()); });
    }

protected:
    rt::EventResult timer() override {
        if (on_timer) on_timer();
        return rt::no_value;
    }
    rt::EventResult closequery() override {
        if (!ask) return rt::no_value;
        return ui::MessageBox("订单", "保存修改吗？", rt::Icon::Question, rt::Buttons::YesNoCancel) == 3 ? 1 : 0;
    }
};

// A question a script asks in a window of its own.
class w_ask : public ui::Window {
public:
    w_ask() {
        type = ui::WindowType::Response;
        Title = "确认";
        set_size(900, 400);
    }
};
ui::WindowVar<w_ask> w_ask_var;

// A note a script shows beside its window.
class w_tip : public ui::Window {
public:
    w_tip() {
        type = ui::WindowType::Popup;
        set_size(900, 400);
        Move(2600, 100);
    }
};

class OverADroppedList : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_order> w = ui::OpenNew<w_order>();
    Stock& d = *w->ddlb_unit;

    void alt_f4() {
        user.key_down(kAlt);
        user.press(kF4);
        user.key_up(kAlt);
    }
};

// Whatever comes over the dropped list, it closes choosing nothing and the
// mouse is free: the click after it goes where it points.  Then the user
// goes on: the list drops again and chooses, Enter presses the default
// button, Esc the cancel button, Tab moves on.
TEST_F(OverADroppedList, ItClosesUnchosenAndTheNextClickGoesWhereItPoints) {
    rt::Ref<w_tip> tip;
    struct Case {
        const char* what;
        std::function<void()> over;   // happens while the list is dropped
        std::function<void()> after;  // puts back what it changed
    };
    const Case cases[] = {
        {"the script hides the list", [&] { app.dispatch([&] { d.Hide(); }); }, [&] { d.Show(); }},
        {"the script disables it", [&] { app.dispatch([&] { d.set_enabled(false); }); }, [&] { d.set_enabled(true); }},
        {"the script hides its holder", [&] { app.dispatch([&] { w->uo_panel->Hide(); }); },
         [&] { w->uo_panel->Show(); }},
        {"the script disables its holder", [&] { app.dispatch([&] { w->uo_panel->set_enabled(false); }); },
         [&] { w->uo_panel->set_enabled(true); }},
        {"a timer shows a message box",
         [&] {
             w->on_timer = [] { ui::MessageBox("提示", "库存不足"); };
             user.answer_message_box(1);
             w->Timer(1);
             user.advance(1000);
         },
         [&] { w->Timer(0); }},
        {"a script shows a message box",
         [&] {
             user.answer_message_box(1);
             app.dispatch([] { ui::MessageBox("提示", "已保存"); });
         },
         [] {}},
        {"a timer opens a response window",
         [&] {
             w->on_timer = [&] { ui::Open(w_ask_var, w.get()); };
             user.when_opens("w_ask", [](ui::Window& a) { ui::Close(&a); });
             w->Timer(1);
             user.advance(1000);
         },
         [&] { w->Timer(0); }},
        {"a script asks for a file name",
         [&] {
             app.dispatch([] {
                 rt::String path = "订单.txt", file;
                 ui::GetFileSaveName("另存为", path, file, "txt", "文本文件 (*.txt),*.txt");
             });
         },
         [] {}},
        {"a script opens a window beside it", [&] { app.dispatch([&] { tip = ui::OpenNew<w_tip>(); }); },
         [&] { ui::Close(tip.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->clicks.clear();
        d.chosen.clear();
        d.SelectItem(1);
        user.click(d);
        ASSERT_TRUE(d.dropped());
        user.press(kDown);
        c.over();
        EXPECT_FALSE(d.dropped());
        EXPECT_EQ(ui::GetCapture(), nullptr);
        EXPECT_TRUE(d.chosen.empty());
        EXPECT_EQ(d.Text.str(), "个");
        EXPECT_TRUE(cycle_shows_a_repaint(*w));
        // The next click goes where it points.
        user.click(*w->cb_ok);
        EXPECT_EQ(w->clicks, std::vector<std::string>{"cb_ok"});
        c.after();
        // The user goes on.
        user.click(d);
        ASSERT_TRUE(d.dropped());
        user.press(kDown);
        user.press(kEnter);
        EXPECT_EQ(d.chosen, std::vector<int>{2});
        EXPECT_FALSE(d.dropped());
        user.press(kEnter);
        user.press(kEsc);
        EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok", "cb_ok", "cb_cancel"}));
        user.click(d);
        user.press(kTab);
        EXPECT_FALSE(d.dropped());
        EXPECT_TRUE(w->cb_ok->has_focus());
        EXPECT_EQ(ui::GetCapture(), nullptr);
    }
}

// A closequery box that refuses Alt+F4 closes the list first; the click
// after it goes where it points, and Alt+F4 again, answered 不保存, closes
// the window.
TEST_F(OverADroppedList, AClosequeryBoxThatRefusesAltF4ClosesItAndTheRetryCloses) {
    w->ask = true;
    user.click(d);
    ASSERT_TRUE(d.dropped());
    user.answer_message_box(3);  // 取消
    alt_f4();
    ASSERT_TRUE(w.valid());
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_TRUE(cycle_shows_a_repaint(*w));
    picture(*w, "dropped_list_closed_by_a_box.png");
    user.click(*w->sle_note);
    EXPECT_TRUE(w->sle_note->has_focus());
    user.type("加急");
    EXPECT_EQ(w->sle_note->Text.str(), "加急");
    EXPECT_TRUE(d.chosen.empty());
    user.click(d);
    ASSERT_TRUE(d.dropped());
    user.answer_message_box(2);  // 不保存
    alt_f4();
    EXPECT_FALSE(w.valid());
    EXPECT_EQ(ui::GetCapture(), nullptr);
}

}  // namespace
