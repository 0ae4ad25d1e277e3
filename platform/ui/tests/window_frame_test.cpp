// The window's frame played by the scripted user: the minimize, maximize and
// restore boxes, the system's commands, a double click on the title bar and
// a drag on the sizing border, each ending in the window's one resize path;
// fixed-size windows keep their size; a script's WindowState does what the
// boxes do; the title bar shows the boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

using Edge = ui::Window::Edge;

// A resizable window whose resize event lays out a button along its right
// edge and records what it was told; its layout needs a work space of at
// least 800 x 500.
class w_sized : public ui::Window {
public:
    ui::CommandButton* cb_right = add<ui::CommandButton>("cb_right");
    std::vector<std::string> heard;
    w_sized() {
        Title = "可调窗口";
        MinBox = MaxBox = Resizable = true;
        set_position(350, 200);
        set_size(2000, 1200);
        cb_right->Resize(300, 100);
    }
    std::pair<int, int> minimum_work_space() const override { return {800, 500}; }

protected:
    rt::EventResult resize(int sizetype, int w, int h) override {
        heard.push_back(std::to_string(sizetype) + " " + std::to_string(w) + "x" + std::to_string(h));
        // The one path: the event sees its arguments as the work space.
        EXPECT_EQ(w, WorkSpaceWidth());
        EXPECT_EQ(h, WorkSpaceHeight());
        cb_right->Move(w - 300, 0);
        return rt::no_value;
    }
};
ui::WindowVar<w_sized> w_sized_var;

// A fixed-size window: no boxes but the close box, no sizing border.
class w_fixed : public ui::Window {
public:
    int resizes = 0;
    w_fixed() {
        Title = "固定窗口";
        set_size(1500, 900);
        set_position(100, 100);
    }

protected:
    rt::EventResult resize(int, int, int) override {
        ++resizes;
        return rt::no_value;
    }
};
ui::WindowVar<w_fixed> w_fixed_var;

class w_frame : public ui::Window {
public:
    w_frame() {
        type = ui::WindowType::MDIHelp;
        Title = "框架";
        MinBox = MaxBox = Resizable = true;
        set_size(3500, 2400);
    }
};

class WindowFrame : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    int screen_w() const { return rt::px_to_lu_x(1024); }
    int screen_h() const { return rt::px_to_lu_y(768); }
    static std::string size_of(const ui::Window& w) {
        return std::to_string(w.WorkSpaceWidth()) + "x" + std::to_string(w.WorkSpaceHeight());
    }
};

TEST_F(WindowFrame, TheBoxesMaximizeMinimizeAndRestoreThroughTheResizeEvent) {
    ui::Open(w_sized_var);
    w_sized& w = *w_sized_var.get();
    const int frame_w = w.Width() - w.WorkSpaceWidth(), frame_h = w.Height() - w.WorkSpaceHeight();
    const std::string normal = size_of(w);

    // Maximize box: the screen, at 0, 0; the layout follows.
    user.maximize_box(w);
    EXPECT_EQ(w.state, ui::WindowState::Maximized);
    EXPECT_EQ(w.X(), 0);
    EXPECT_EQ(w.Width(), screen_w());
    EXPECT_EQ(w.Height(), screen_h());
    EXPECT_EQ(w.cb_right->X(), screen_w() - frame_w - 300);
    // The same box restores the place and size it had.
    user.maximize_box(w);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(w.X(), 350);
    EXPECT_EQ(w.Y(), 200);
    EXPECT_EQ(w.Width(), 2000);
    EXPECT_EQ(w.cb_right->X(), 2000 - frame_w - 300);

    // A double click on the title bar toggles; so do the system's commands.
    user.double_click_caption(w);
    EXPECT_EQ(w.state, ui::WindowState::Maximized);
    user.double_click_caption(w);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    user.send(w, ui::msg::SysCommand, ui::syscmd::Maximize, 0);
    EXPECT_EQ(w.state, ui::WindowState::Maximized);
    user.send(w, ui::msg::SysCommand, ui::syscmd::Restore, 0);
    EXPECT_EQ(w.state, ui::WindowState::Normal);

    // Minimized, it keeps its layout, shows only a title bar (off the
    // screen's picture: on the taskbar) and takes no clicks; its box
    // restores it.
    const gfx::Surface before = ui::render_screen();
    user.minimize_box(w);
    EXPECT_EQ(w.state, ui::WindowState::Minimized);
    EXPECT_EQ(size_of(w), normal);
    const int px = rt::lu_to_px_x(w.cb_right->screen_x()) + 5, py = rt::lu_to_px_y(w.cb_right->screen_y()) + 5;
    EXPECT_NE(before.pixel(px, py), ui::to_gfx(ui::sys_colour(1)));
    EXPECT_EQ(ui::render_screen().pixel(px, py), ui::to_gfx(ui::sys_colour(1)));  // the desktop
    EXPECT_EQ(user.screen().control_at(w.cb_right->screen_x() + 5, w.cb_right->screen_y() + 5), nullptr);
    user.minimize_box(w);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(user.screen().control_at(w.cb_right->screen_x() + 5, w.cb_right->screen_y() + 5), w.cb_right);

    // Minimized from maximized, it comes back maximized, then normal.
    user.maximize_box(w);
    user.minimize_box(w);
    user.send(w, ui::msg::SysCommand, ui::syscmd::Restore, 0);
    EXPECT_EQ(w.state, ui::WindowState::Maximized);
    user.maximize_box(w);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(w.Width(), 2000);

    const std::string max = std::to_string(screen_w() - frame_w) + "x" + std::to_string(screen_h() - frame_h);
    EXPECT_EQ(w.heard, (std::vector<std::string>{"2 " + max, "0 " + normal, "2 " + max, "0 " + normal, "2 " + max,
                                                 "0 " + normal, "1 " + normal, "0 " + normal, "2 " + max,
                                                 "1 " + max, "2 " + max, "0 " + normal}));
}

TEST_F(WindowFrame, ABorderDragResizesDownToWhatTheLayoutNeeds) {
    ui::Open(w_sized_var);
    w_sized& w = *w_sized_var.get();
    const int frame_w = w.Width() - w.WorkSpaceWidth(), frame_h = w.Height() - w.WorkSpaceHeight();
    struct Drag {
        Edge edge;
        int dx, dy;
        int x, y, width, height;  // the window after it
    };
    // Each from the window as the one before left it.
    const Drag drags[] = {
        {Edge::Right, 300, 0, 350, 200, 2300, 1200},
        {Edge::Bottom, 0, -200, 350, 200, 2300, 1000},
        {Edge::Left, -100, 55, 250, 200, 2400, 1000},   // only the left edge moves
        {Edge::TopLeft, 100, 100, 350, 300, 2300, 900},  // the bottom right corner stays
        {Edge::BottomRight, 40, 60, 350, 300, 2340, 960},
        // Past what the layout needs: the work space stops at 800 x 500,
        // the opposite edge where it was.
        {Edge::Right, -5000, 0, 350, 300, 800 + frame_w, 960},
        {Edge::Top, 0, 5000, 350, 300 + 960 - (500 + frame_h), 800 + frame_w, 500 + frame_h},
        {Edge::BottomLeft, 3000, -3000, 350, 300 + 960 - (500 + frame_h), 800 + frame_w, 500 + frame_h},
        {Edge::TopRight, 1000, -100, 350, 200 + 960 - (500 + frame_h), 1800 + frame_w, 600 + frame_h},
    };
    for (const Drag& d : drags) {
        user.drag_border(w, d.edge, d.dx, d.dy);
        EXPECT_EQ(w.X(), d.x) << static_cast<int>(d.edge);
        EXPECT_EQ(w.Y(), d.y) << static_cast<int>(d.edge);
        EXPECT_EQ(w.Width(), d.width) << static_cast<int>(d.edge);
        EXPECT_EQ(w.Height(), d.height) << static_cast<int>(d.edge);
        EXPECT_EQ(w.cb_right->X(), w.WorkSpaceWidth() - 300) << static_cast<int>(d.edge);
        EXPECT_EQ(w.heard.back(), "0 " + size_of(w));
    }
    EXPECT_EQ(w.heard.size(), std::size(drags) - 1);  // the drag that moved nothing told nothing
    // Far-out numbers stop at the screen's work space in the frame.
    user.drag_border(w, Edge::BottomRight, 2147483647, -2147483647 - 1);
    EXPECT_EQ(w.Width(), screen_w() + frame_w);
    EXPECT_EQ(w.WorkSpaceHeight(), 500);
    user.drag_border(w, Edge::Left, -2147483647 - 1, 0);
    EXPECT_EQ(w.Width(), screen_w() + frame_w);
    // A maximized window has no border to drag.
    user.maximize_box(w);
    user.drag_border(w, Edge::Right, -100, 0);
    EXPECT_EQ(w.Width(), screen_w());
}

TEST_F(WindowFrame, FixedSizeWindowsKeepTheirSizeButAScriptSetsTheirState) {
    ui::Open(w_fixed_var);
    w_fixed& w = *w_fixed_var.get();
    user.maximize_box(w);
    user.minimize_box(w);
    user.double_click_caption(w);
    user.drag_border(w, Edge::BottomRight, 300, 300);
    user.send(w, ui::msg::SysCommand, ui::syscmd::Maximize, 0);
    user.send(w, ui::msg::SysCommand, ui::syscmd::Minimize, 0);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(w.Width(), 1500);
    EXPECT_EQ(w.Height(), 900);
    EXPECT_EQ(w.resizes, 0);

    // WindowState from a script, whatever the boxes.
    w.set_window_state(ui::WindowState::Maximized);
    EXPECT_EQ(w.Width(), screen_w());
    w.set_window_state(ui::WindowState::Minimized);
    EXPECT_EQ(w.state, ui::WindowState::Minimized);
    // Back to normal straight from minimized: the normal size.
    w.set_window_state(ui::WindowState::Normal);
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(w.Width(), 1500);
    EXPECT_EQ(w.X(), 100);
    EXPECT_EQ(w.resizes, 3);

    // The close box closes by the system's command too.
    user.send(w, ui::msg::SysCommand, ui::syscmd::Close, 0);
    EXPECT_FALSE(w_fixed_var);
}

TEST_F(WindowFrame, SheetsMinimizeIntoTheFrameAndMaximizedOnesFollowIt) {
    auto frame = ui::OpenNew<w_frame>();
    ui::OpenSheet(w_sized_var, frame.get());
    w_sized& sheet = *w_sized_var.get();
    user.maximize_box(sheet);
    EXPECT_EQ(sheet.Width(), frame->WorkSpaceWidth());
    EXPECT_EQ(sheet.Height(), frame->WorkSpaceHeight());
    // The frame made smaller by its border: the maximized sheet fills it still.
    user.drag_border(*frame, Edge::BottomRight, -500, -400);
    EXPECT_EQ(sheet.Width(), frame->WorkSpaceWidth());
    EXPECT_EQ(sheet.Height(), frame->WorkSpaceHeight());
    EXPECT_EQ(sheet.cb_right->X(), sheet.WorkSpaceWidth() - 300);

    // Minimized: a title bar at the bottom of the frame, which takes the
    // clicks where the sheet was; restored by its box, it is maximized again.
    user.minimize_box(sheet);
    EXPECT_EQ(user.screen().active_window(), &sheet);
    const gfx::Surface pic = ui::render_window(*frame, false);
    EXPECT_EQ(pic.pixel(80, pic.height() - ui::kTitlePx / 2), ui::to_gfx(ui::sys_colour(2)));  // the active caption
    EXPECT_EQ(pic.pixel(40, 40), ui::pixel_colour(frame->BackColor));                          // the frame's work space
    ui::Window* hit = nullptr;
    EXPECT_EQ(user.screen().control_at(frame->screen_x() + 100, frame->screen_y() + 100, &hit), nullptr);
    EXPECT_EQ(hit, frame.get());
    user.minimize_box(sheet);
    EXPECT_EQ(sheet.state, ui::WindowState::Maximized);
    EXPECT_EQ(user.screen().control_at(sheet.cb_right->screen_x() + 5, sheet.cb_right->screen_y() + 5), sheet.cb_right);
}

// Minimized sheets' title bars stand side by side along the bottom of the
// frame, over what lies under them: a click on one activates that sheet,
// its restore box restores it and its close box closes it.
TEST_F(WindowFrame, AClickOnAMinimizedSheetsTitleBarReachesThatSheet) {
    auto frame = ui::OpenNew<w_frame>();
    auto first = ui::OpenNew<w_sized>(frame.get());
    auto second = ui::OpenNew<w_sized>(frame.get());
    user.minimize_box(*first);
    second->BringToTop();
    user.minimize_box(*second);
    ASSERT_EQ(user.screen().active_window(), second.get());
    const gfx::Rect bar1 = ui::minimized_caption_rect(*first), bar2 = ui::minimized_caption_rect(*second);
    ASSERT_FALSE(bar1.empty());
    EXPECT_EQ(bar2.left, bar1.left + ui::kMinimizedPx);  // side by side, in the order minimized
    EXPECT_EQ(bar2.top, bar1.top);
    const gfx::Surface pic = ui::render_window(*frame, false);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "frame_minimized_sheets.png")));
    EXPECT_EQ(pic.pixel(bar2.left + 80, (bar2.top + bar2.bottom) / 2), ui::to_gfx(ui::sys_colour(2)));  // active
    EXPECT_EQ(pic.pixel(bar1.left + 80, (bar1.top + bar1.bottom) / 2), ui::to_gfx(ui::sys_colour(3)));  // inactive

    // A click on the caption of the first: it is the active sheet now.
    auto at = [&](int px, int py) { user.click_at(*frame, rt::px_to_lu_x(px), rt::px_to_lu_y(py)); };
    const int mid1 = (bar1.top + bar1.bottom) / 2;
    ui::Window* hit = nullptr;
    user.screen().control_at(frame->screen_x() + rt::px_to_lu_x(bar1.left + 20),
                             frame->screen_y() + rt::px_to_lu_y(mid1), &hit);
    EXPECT_EQ(hit, first.get());
    at(bar1.left + 20, mid1);
    EXPECT_EQ(user.screen().active_window(), first.get());
    EXPECT_EQ(first->state, ui::WindowState::Minimized);

    // Its boxes from the right: close, maximize, then minimize (showing
    // restore).  The second's close box closes it; the first's restore box
    // restores it.
    const int close2 = bar2.right - 2 - 16, close1 = bar1.right - 2 - 16;
    const int restore1 = close1 - 2 - 16 - 16;
    at(close2 + 8, (bar2.top + bar2.bottom) / 2);
    EXPECT_FALSE(second.valid());
    at(restore1 + 8, mid1);
    EXPECT_EQ(first->state, ui::WindowState::Normal);
    EXPECT_EQ(user.screen().active_window(), first.get());
    EXPECT_EQ(user.screen().control_at(first->cb_right->screen_x() + 5, first->cb_right->screen_y() + 5), first->cb_right);
}

TEST_F(WindowFrame, TheTitleBarShowsTheBoxes) {
    ui::Open(w_sized_var);
    ui::Open(w_fixed_var);
    w_sized& w = *w_sized_var.get();
    w.BringToTop();
    const gfx::Rgb face = ui::to_gfx(ui::sys_colour(15)), caption = ui::to_gfx(ui::sys_colour(2));
    const gfx::Rgb black{};
    // The boxes from the right: close, maximize (or restore), minimize;
    // the glyph's ink at a point of each.
    auto boxes = [&](const gfx::Surface& p) {
        const int right = p.width() - ui::kBorderPx - 2, top = ui::kBorderPx + (ui::kTitlePx - 1 - 14) / 2;
        const int close = right - 16, max = close - 2 - 16, min = max - 16;
        struct Seen {
            gfx::Rgb close_face, close_ink, max_top, restore_front, min_ink, left_of_boxes;
        } s{p.pixel(right - 4, top + 2),  p.pixel(close + 7, top + 6), p.pixel(max + 7, top + 3),
            p.pixel(max + 9, top + 8), p.pixel(min + 6, top + 10),   p.pixel(min - 3, top + 6)};
        return s;
    };
    const gfx::Surface normal = ui::render_window(w);
    auto s = boxes(normal);
    EXPECT_EQ(s.close_face, face);
    EXPECT_EQ(s.close_ink, black);
    EXPECT_EQ(s.max_top, black);                // the maximize glyph's thick top
    EXPECT_EQ(s.restore_front, face);           // one window, no second before it
    EXPECT_EQ(s.min_ink, black);
    EXPECT_EQ(s.left_of_boxes, caption);
    ASSERT_TRUE(ui::write_png(normal, rt::String::from_utf8(::testing::TempDir() + "frame_normal.png")));

    user.maximize_box(w);
    const gfx::Surface maximized = ui::render_window(w);
    s = boxes(maximized);
    EXPECT_EQ(s.restore_front, black);  // the restore glyph's window in front
    ASSERT_TRUE(ui::write_png(maximized, rt::String::from_utf8(::testing::TempDir() + "frame_maximized.png")));

    // A fixed window (not active): the close box only.
    const gfx::Surface fixed = ui::render_window(*w_fixed_var.get());
    s = boxes(fixed);
    EXPECT_EQ(s.close_ink, black);
    EXPECT_EQ(s.max_top, ui::to_gfx(ui::sys_colour(3)));
    EXPECT_EQ(s.min_ink, ui::to_gfx(ui::sys_colour(3)));
    ASSERT_TRUE(ui::write_png(fixed, rt::String::from_utf8(::testing::TempDir() + "frame_fixed.png")));
}

}  // namespace
