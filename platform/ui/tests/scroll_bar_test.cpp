// The toolkit's one scroll bar: its geometry, and the tree and the
// multi-line edit under the scripted user's presses, drags and wheel.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/ui.h"

namespace {

// Range, page and position make the thumb; the hit test finds the part
// drawn there, vertical and horizontal alike.
TEST(ScrollBarGeometry, TheThumbAndThePartsFollowRangePageAndPosition) {
    struct Case {
        const char* what;
        bool vertical;
        long long range, page, pos;
        int thumb_from, thumb_to;  // along the bar
    } cases[] = {
        // A bar 200 long: arrows of 16, a track of 168.
        {"vertical at the top", true, 100, 10, 0, 16, 32},
        {"vertical at the end", true, 100, 10, 90, 168, 184},
        {"vertical half way", true, 100, 10, 45, 92, 108},
        {"horizontal, a page of half the range", false, 1000, 500, 250, 58, 142},
        {"a thumb never below 8 pixels", true, 1000000, 9, 0, 16, 24},
        {"a position past the end stops there", true, 100, 10, 500, 168, 184},
        {"everything fits: no thumb", true, 10, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScrollBar b(c.vertical);
        b.place(c.vertical ? gfx::Rect{0, 0, 16, 200} : gfx::Rect{0, 0, 200, 16}, c.range, c.page, c.pos);
        const gfx::Rect t = b.thumb();
        EXPECT_EQ(c.vertical ? t.top : t.left, c.thumb_from);
        EXPECT_EQ(c.vertical ? t.bottom : t.right, c.thumb_to);
        if (t.empty()) continue;
        auto at = [&](int along) { return c.vertical ? b.hit(8, along) : b.hit(along, 8); };
        EXPECT_EQ(at(3), ui::ScrollBar::Part::LineBack);
        EXPECT_EQ(at(197), ui::ScrollBar::Part::LineOn);
        EXPECT_EQ(at(c.thumb_from), ui::ScrollBar::Part::Thumb);
        if (c.thumb_from > 16) {
            EXPECT_EQ(at(c.thumb_from - 1), ui::ScrollBar::Part::PageBack);
        }
        if (c.thumb_to < 184) {
            EXPECT_EQ(at(c.thumb_to), ui::ScrollBar::Part::PageOn);
        }
        EXPECT_EQ(c.vertical ? b.hit(20, 100) : b.hit(100, 20), ui::ScrollBar::Part::None);  // beside the bar
    }
}

class w_scrolling : public ui::Window {
public:
    ui::TreeView* tv_1 = add<ui::TreeView>("tv_1");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    w_scrolling() {
        set_size(3000, 1600);
        tv_1->Move(10, 10);
        tv_1->Resize(1200, 600);
        mle_1->Move(1300, 10);
        mle_1->Resize(1200, 600);
        mle_1->VScrollBar = true;
        for (int i = 1; i <= 60; ++i) {
            ui::TreeViewItem item;
            item.Label = rt::String("item " + std::to_string(i));
            tv_1->InsertItemLast(0, item);
        }
        std::string text;
        for (int i = 1; i <= 60; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
        mle_1->set_text(rt::String(text));
    }
};

class Scrolling : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_scrolling> w = ui::OpenNew<w_scrolling>();
    ui::TreeView& tv = *w->tv_1;
    ui::MultiLineEdit& mle = *w->mle_1;

    std::string selected() const {
        ui::TreeViewItem item;
        return tv.GetItem(tv.FindItem(ui::TreeNavigation::CurrentTreeItem, 0), item).get() == 1 ? item.Label.str() : "";
    }
    void picture(ui::Control& c, const std::string& name) {
        EXPECT_TRUE(ui::write_png(ui::render_control(c), rt::String(::testing::TempDir() + name)));
    }
};

// The tree's thumb drags (live), to the end and back; the selection stays.
// The wheel scrolls three rows a notch.
TEST_F(Scrolling, TheTreesThumbDragsAndTheWheelScrollsItsRows) {
    user.click_item(tv, "item 1");
    const int page = static_cast<int>(tv.shown_rows().size()) - 1;  // the last row may be cut
    const int last_top = 60 - page;
    const int bar_x = tv.Width() - 20;
    // The thumb stands at the top of the track, below the up arrow.
    const int thumb_y = ui::px_to_lu_y(2 + 16 + 2);
    ASSERT_EQ(tv.hit_test(bar_x, thumb_y).part, ui::TreeView::Part::Thumb);
    user.mouse_down(tv, bar_x, thumb_y);
    user.move_to(tv, bar_x, tv.Height() / 2);
    const int half = tv.top_row();
    EXPECT_GT(half, last_top / 3);
    EXPECT_LT(half, last_top * 2 / 3);
    user.move_to(tv, bar_x + 2000, tv.Height() + 3000);  // far beside and below the tree
    EXPECT_EQ(tv.top_row(), last_top);
    EXPECT_EQ(tv.shown_rows().back().label.str(), "item 60");
    user.move_to(tv, bar_x, -3000);
    EXPECT_EQ(tv.top_row(), 0);
    user.move_to(tv, bar_x, tv.Height() / 2);
    EXPECT_EQ(tv.top_row(), half);
    user.mouse_up(tv.screen_x() + bar_x, tv.screen_y() + tv.Height() / 2);
    picture(tv, "tree_thumb_dragged.png");
    // After the release a move is a move again.
    user.move_to(tv, bar_x, 10);
    EXPECT_EQ(tv.top_row(), half);
    EXPECT_EQ(selected(), "item 1");

    struct Case {
        int notches, top;
    } cases[] = {{-1, half + 3}, {2, half - 3}, {-100, last_top}, {100, 0}};
    for (const Case& c : cases) {
        user.wheel(tv, 300, 300, c.notches);
        EXPECT_EQ(tv.top_row(), c.top) << c.notches;
    }
    EXPECT_EQ(selected(), "item 1");
}

// The multi-line edit's bar: arrows scroll a line, the track a page, the
// thumb drags; the wheel scrolls three lines a notch.  None of them moves
// the caret: typing afterwards lands where it stood, and brings it back
// into view.
TEST_F(Scrolling, TheMultiLineEditsBarAndWheelScrollItsLines) {
    user.click(mle, 100, 40);  // the caret at the start of line 1
    ASSERT_EQ(mle.first_line(), 0u);
    const int bar_x = mle.Width() - 20, down_y = mle.Height() - 20;
    user.click(mle, bar_x, down_y);  // the down arrow
    user.click(mle, bar_x, down_y);
    EXPECT_EQ(mle.first_line(), 2u);
    user.wheel(mle, 300, 300, -1);
    EXPECT_EQ(mle.first_line(), 5u);
    user.click(mle, bar_x, down_y - ui::px_to_lu_y(20));  // the track below the thumb
    const std::size_t page = mle.first_line() - 5;
    EXPECT_GT(page, 3u);
    user.click(mle, bar_x, 20);  // the up arrow
    EXPECT_EQ(mle.first_line(), 4 + page);
    picture(mle, "mle_scrolled.png");
    user.wheel(mle, 300, 300, 100);
    EXPECT_EQ(mle.first_line(), 0u);
    // The thumb, at the top of the track below the up arrow, dragged below
    // the edit: the last page; and back.
    user.mouse_down(mle, bar_x, ui::px_to_lu_y(2 + 16 + 2));
    EXPECT_EQ(mle.first_line(), 0u);
    user.move_to(mle, bar_x, mle.Height() + 3000);
    EXPECT_EQ(mle.first_line(), 60 - page);
    user.move_to(mle, bar_x, -3000);
    EXPECT_EQ(mle.first_line(), 0u);
    user.mouse_up(mle.screen_x() + bar_x, mle.screen_y() - 3000);
    user.wheel(mle, 300, 300, -4);
    EXPECT_EQ(mle.first_line(), 12u);
    user.type("X");
    EXPECT_NE(mle.Text.str().substr(0, 7).find('X'), std::string::npos);  // typed into line 1
    EXPECT_EQ(mle.first_line(), 0u);  // which shows again
}

}  // namespace
