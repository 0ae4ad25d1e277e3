// A frame window with a menu bar, played by the scripted user: items chosen
// by their path of texts open sheets and dialogs, hidden and disabled items
// cannot be chosen, the bar takes its line above the client area, sheets
// lie inside the frame (positions, hit testing, pictures), the drop-down
// shows in the frame's picture, and the menu lives and dies with its window.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

// A sheet with a button filling its client area.
class w_list : public ui::Window {
public:
    ui::CommandButton* cb_row = add<ui::CommandButton>("cb_row");
    int clicks = 0;
    w_list() {
        Title = "列表";
        set_size(1400, 800);
        set_position(700, 400);
        BackColor = ui::rgb(0, 128, 0);
        cb_row->Move(0, 0);
        cb_row->Resize(1300, 600);
        cb_row->on("clicked", [this] { ++clicks; });
    }
};
ui::WindowVar<w_list> w_list_var;

class w_ask : public ui::Window {
public:
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    w_ask() {
        type = ui::WindowType::Response;
        set_size(1000, 400);
        cb_ok->Resize(300, 100);
        cb_ok->on("clicked", [this] { ui::CloseWithReturn(this, rt::String("好")); });
    }
};
ui::WindowVar<w_ask> w_ask_var;

class m_frame : public ui::Menu {
public:
    ui::MenuItem* m_file = add("m_file", "文件(&F)");
    ui::MenuItem* m_list = m_file->add("m_list", "列表(&L)");
    ui::MenuItem* m_line = m_file->add("m_line", "-");
    ui::MenuItem* m_ask = m_file->add("m_ask", "询问…");
    ui::MenuItem* m_locked = m_file->add("m_locked", "锁定");
    ui::MenuItem* m_hidden = add("m_hidden", "隐藏");
    ui::MenuItem* m_hidden_item = m_hidden->add("m_hidden_item", "项");
    std::vector<std::string> heard;
    m_frame() {
        m_locked->Enabled = false;
        m_hidden->Visible = false;
        m_list->on("clicked", [this] { ui::OpenSheet(w_list_var, ParentWindow()); });
        m_ask->on("clicked", [this] {
            ui::Open(w_ask_var, ParentWindow());
            heard.push_back("ask " + rt::message().StringParm.str());
        });
        m_locked->on("clicked", [this] { heard.push_back("locked"); });
        m_hidden_item->on("clicked", [this] { heard.push_back("hidden"); });
    }
};

class w_frame : public ui::Window {
public:
    ui::CommandButton* cb_back = add<ui::CommandButton>("cb_back");
    int clicks = 0;
    explicit w_frame(bool with_menu = true) {
        type = ui::WindowType::MDIHelp;
        Title = "框架";
        set_size(3500, 2400);
        set_position(35, 20);
        BackColor = ui::rgb(0, 0, 128);
        if (with_menu) ChangeMenu<m_frame>();
        cb_back->Move(2000, 1600);
        cb_back->Resize(1000, 500);
        cb_back->on("clicked", [this] { ++clicks; });
    }
    m_frame& menu() { return *static_cast<m_frame*>(MenuID()); }
};

class MenuBar : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
};

TEST_F(MenuBar, ItemsAreChosenByTheirPathAndOnlyWhenShownAndEnabled) {
    auto frame = ui::OpenNew<w_frame>();
    m_frame& m = frame->menu();
    EXPECT_EQ(m.ParentWindow(), frame.get());

    // By the texts as shown (no "&"), by the texts themselves, by names.
    EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "列表(L)"}));
    ASSERT_TRUE(w_list_var);
    EXPECT_EQ(w_list_var->ParentWindow(), frame.get());
    EXPECT_EQ(frame->GetFirstSheet(), w_list_var.get());
    ui::Close(w_list_var.get());
    EXPECT_TRUE(user.choose_menu(*frame, {"m_file", "列表(&L)"}));
    EXPECT_TRUE(w_list_var);

    // A response window opened by an item is driven inside its loop; the
    // item's script reads its value after it has closed.
    user.when_opens("w_ask", [&](ui::Window& w) { user.click(*static_cast<w_ask&>(w).cb_ok); });
    EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问…"}));

    // Disabled, or under a hidden item: nothing runs.
    EXPECT_FALSE(user.choose_menu(*frame, {"文件(F)", "锁定"}));
    EXPECT_FALSE(user.choose_menu(*frame, {"隐藏", "项"}));
    EXPECT_EQ(m.heard, std::vector<std::string>{"ask 好"});

    // A path the menu does not have, a window without a menu bar: faults
    // of the test.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(user.choose_menu(*frame, {"文件(F)", "打印"})),
                            "has no item 文件(F) > 打印");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(user.choose_menu(*frame, {"编辑"})), "has no item 编辑");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(user.choose_menu(*w_list_var.get(), {"文件(F)"})), "w_list shows no menu bar");

    std::string menus;
    for (const ui::JournalEntry& e : user.journal())
        if (e.kind == ui::JournalEntry::Kind::Menu) menus += e.line().str() + "\n";
    EXPECT_EQ(menus,
              "Menu|m_frame|文件(&F)|w_frame|1|文件(F)>列表(L)\n"
              "Menu|m_frame|文件(&F)|w_frame|1|m_file>列表(&L)\n"
              "Menu|m_frame|文件(&F)|w_frame|1|文件(F)>询问…\n"
              "Menu|m_frame|文件(&F)|w_frame|0|文件(F)>锁定\n"
              "Menu|m_frame|文件(&F)|w_frame|0|隐藏>项\n");

    // The menu is destroyed with its window, the sheets close with it.
    rt::Ref<ui::Menu> menu(&m);
    ui::Close(frame.get());
    EXPECT_FALSE(menu.valid());
    EXPECT_FALSE(w_list_var);
}

TEST_F(MenuBar, TheBarTakesALineAboveTheClientAreaAndSheetsLieInsideTheFrame) {
    auto plain = ui::OpenNew<w_frame>(nullptr, false);
    auto frame = ui::OpenNew<w_frame>();
    const int bar = rt::px_to_lu_y(ui::kMenuBarPx);
    EXPECT_EQ(frame->WorkSpaceHeight(), plain->WorkSpaceHeight() - bar);
    EXPECT_EQ(frame->WorkSpaceWidth(), plain->WorkSpaceWidth());
    EXPECT_EQ(frame->screen_y(), plain->screen_y() + bar);
    EXPECT_EQ(frame->surface_rect().height(), rt::lu_to_px_y(frame->WorkSpaceHeight()));

    // A menu given to an open window: its work space shrinks, with a resize
    // event; another menu in its place keeps the size.
    std::vector<long> heights;
    plain->on("resize", [&](const rt::Args& a) {
        heights.push_back(a[2].to_long().get());
        return rt::no_value;
    });
    plain->ChangeMenu<m_frame>();
    plain->ChangeMenu<m_frame>();
    EXPECT_EQ(heights, std::vector<long>{frame->WorkSpaceHeight()});
    ui::Close(plain.get());

    // A sheet is placed in the frame's client area; a response window it
    // opens is placed on the screen.
    user.choose_menu(*frame, {"文件(F)", "列表(L)"});
    w_list& sheet = *w_list_var.get();
    EXPECT_EQ(sheet.screen_x(), frame->screen_x() + 700 + rt::px_to_lu_x(ui::kBorderPx));
    EXPECT_EQ(sheet.screen_y(), frame->screen_y() + 400 + rt::px_to_lu_y(ui::kBorderPx + ui::kTitlePx));

    // Clicks reach the sheet over the frame, even after the frame was
    // brought to the top; beside the sheet they reach the frame.
    frame->BringToTop();
    user.click_at(*frame, 700 + 200, 400 + 200);
    user.click_at(*frame, 2200, 1700);
    EXPECT_EQ(sheet.clicks, 1);
    EXPECT_EQ(frame->clicks, 1);

    // The frame's picture: the bar in the menu colour under the title, the
    // sheet inside the client area, the drop-down over it while open.
    const gfx::Surface closed = ui::render_window(*frame);
    EXPECT_EQ(closed.height(), rt::lu_to_px_y(frame->Height()));
    const int top = frame->frame_top_px();
    EXPECT_EQ(top, ui::kBorderPx + ui::kTitlePx + ui::kMenuBarPx);
    const gfx::Rgb menu_colour = ui::to_gfx(ui::sys_colour(4));
    EXPECT_EQ(closed.pixel(300, top - 10), menu_colour);
    const int sx = rt::lu_to_px_x(sheet.screen_x() - frame->screen_x()) + ui::kBorderPx;
    const int sy = rt::lu_to_px_y(sheet.screen_y() - frame->screen_y()) + top;
    EXPECT_EQ(closed.pixel(sx + 3, sy + 160), (gfx::Rgb{0, 128, 0}));  // below the sheet's button
    EXPECT_EQ(ui::render_screen().pixel(rt::lu_to_px_x(frame->screen_x()) + sx - ui::kBorderPx + 3,
                                        rt::lu_to_px_y(frame->screen_y()) + sy - top + 160),
              (gfx::Rgb{0, 128, 0}));

    user.open_menu(*frame, "文件(F)");
    EXPECT_EQ(frame->drop_down(), frame->menu().m_file);
    const gfx::Surface open = ui::render_window(*frame);
    EXPECT_EQ(open.pixel(ui::kBorderPx + 8, top - 10), ui::to_gfx(ui::sys_colour(13)));  // the item highlighted
    EXPECT_EQ(open.pixel(ui::kBorderPx + 12, top + 30), menu_colour);                  // the drop-down
    EXPECT_EQ(closed.pixel(ui::kBorderPx + 12, top + 30), (gfx::Rgb{0, 0, 128}));
    user.close_menu(*frame);
    EXPECT_EQ(frame->drop_down(), nullptr);
    ui::Close(frame.get());
}

}  // namespace
