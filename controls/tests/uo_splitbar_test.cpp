// The splitter bar: fitting the two controls, the drag within their span,
// the release wherever it happens, the pointer and the colour, and the
// run-time errors of a missing control or parent.
#include <gtest/gtest.h>

#include "controls/uo_splitbar.h"
#include "host/test_host.h"
#include "platform/runtime/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

class w_split : public ui::Window {
public:
    controls::uo_splitbar* st_bar = add<controls::uo_splitbar>("st_bar");
    ui::MultiLineEdit* mle_left = add<ui::MultiLineEdit>("mle_left");
    ui::MultiLineEdit* mle_right = add<ui::MultiLineEdit>("mle_right");
    w_split() {
        set_size(2000, 1200);
        mle_left->Move(0, 100);
        mle_left->Resize(900, 800);
        mle_right->Move(1100, 40);
        mle_right->Resize(500, 300);
        st_bar->Move(1000, 0);
    }
};

class Splitter : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    rt::Ref<w_split> w;
    controls::uo_splitbar* bar = nullptr;

    void SetUp() override {
        w = ui::OpenNew<w_split>();
        bar = w->st_bar;
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
    }
    void attach(char flag = 'V') { bar->of_setcontrols(w->mle_left, w->mle_right, flag); }
    // Pointer at window client x (layout units), inside the controls' height.
    void move_to_x(int x) { user.move(w->screen_x() + x, w->screen_y() + 300); }
    void press() { user.mouse_down(*bar, 10, 50); }
    void release_at_x(int x) { user.mouse_up(w->screen_x() + x, w->screen_y() + 300); }
    struct Geo {
        int lx, lw, rx, rw;
        friend bool operator==(const Geo&, const Geo&) = default;
    };
    Geo geo() const { return {w->mle_left->X(), w->mle_left->Width(), w->mle_right->X(), w->mle_right->Width()}; }
};

TEST_F(Splitter, ConstructorAndFittingFollowTheFormulas) {
    EXPECT_EQ(bar->Width(), 20);
    EXPECT_EQ(bar->BackColor, controls::uo_splitbar::kColour);
    EXPECT_EQ(bar->Pointer.str(), "Arrow!");
    attach('v');
    EXPECT_EQ(bar->ic_vh_flag, 'V');
    EXPECT_EQ(geo(), (Geo{0, 1000, 1020, 580}));
    EXPECT_EQ(w->mle_right->X() + w->mle_right->Width(), 1600);  // right edge kept
    EXPECT_EQ(bar->Y(), 100);
    EXPECT_EQ(bar->Height(), 800);
    EXPECT_EQ(w->mle_right->Y(), 100);
    EXPECT_EQ(w->mle_right->Height(), 800);
    // The pointer changes at the first press or move, not at the call.
    EXPECT_EQ(bar->Pointer.str(), "Arrow!");
    user.move_to(*bar, 5, 50);
    EXPECT_EQ(bar->Pointer.str(), "ico\\mouse2.cur");
}

TEST_F(Splitter, HorizontalBarsFitAlongTheOtherAxis) {
    auto* up = w->mle_left;
    auto* down = w->mle_right;
    up->Move(100, 0);
    up->Resize(900, 500);
    down->Move(300, 700);
    down->Resize(400, 300);
    bar->Move(0, 600);
    bar->of_setcontrols(up, down, 'h');
    EXPECT_EQ(bar->ic_vh_flag, 'H');
    EXPECT_EQ(bar->Height(), 20);
    EXPECT_EQ(up->Height(), 600);
    EXPECT_EQ(down->Y(), 620);
    EXPECT_EQ(down->Height(), 380);
    EXPECT_EQ(bar->X(), 100);
    EXPECT_EQ(bar->Width(), 900);
    EXPECT_EQ(down->X(), 100);
    EXPECT_EQ(down->Width(), 900);
    press();
    EXPECT_EQ(bar->Pointer.str(), "ico\\mouse1.cur");
    user.move(w->screen_x() + 500, w->screen_y() + 300);
    EXPECT_EQ(bar->Y(), 300);
    user.mouse_up(w->screen_x() + 500, w->screen_y() + 300);
    EXPECT_EQ(up->Height(), 300);
    EXPECT_EQ(down->Y(), 320);
    EXPECT_EQ(down->Height(), 680);
    EXPECT_EQ(up->Width(), 900);  // only the drag axis
}

TEST_F(Splitter, TheDragStaysStrictlyWithinTheTwoControls) {
    struct Case {
        int pointer_x;
        int bar_x;  // where the bar ends up
        Geo after;  // after the release there
    };
    const Case cases[] = {
        {0, 1000, {0, 1000, 1020, 580}},   {-40, 1000, {0, 1000, 1020, 580}},
        {1600, 1000, {0, 1000, 1020, 580}}, {1700, 1000, {0, 1000, 1020, 580}},
        {1, 1, {0, 1, 21, 1579}},          {700, 700, {0, 700, 720, 880}},
        // The bar reaches past the right edge: the right control keeps its
        // edge, empty, and no width goes below 0.
        {1599, 1599, {0, 1599, 1600, 0}},  {1597, 1597, {0, 1597, 1600, 0}},
        {1580, 1580, {0, 1580, 1600, 0}},  {1579, 1579, {0, 1579, 1599, 1}},
    };
    for (const Case& c : cases) {
        w->mle_left->Move(0, 100);
        w->mle_left->Resize(900, 800);
        w->mle_right->Move(1100, 40);
        w->mle_right->Resize(500, 300);
        bar->Move(1000, 0);
        attach();
        press();
        EXPECT_TRUE(bar->ib_mousedown);
        move_to_x(c.pointer_x);
        EXPECT_EQ(bar->X(), c.bar_x) << c.pointer_x;
        EXPECT_EQ(geo(), (Geo{0, 1000, 1020, 580})) << "the controls keep their size until the release";
        release_at_x(c.pointer_x);
        EXPECT_FALSE(bar->ib_mousedown);
        EXPECT_EQ(geo(), c.after) << c.pointer_x;
        EXPECT_EQ(bar->BackColor, controls::uo_splitbar::kColour);
    }
}

// Let go 3 units short of the right edge, the bar comes back: the right
// control opens again up to the edge it always had.
TEST_F(Splitter, ABarLetGoAtTheFarEdgeComesBack) {
    attach();
    press();
    move_to_x(1597);
    release_at_x(1597);
    EXPECT_EQ(geo(), (Geo{0, 1597, 1600, 0}));
    user.mouse_down(*bar, 10, 50);
    move_to_x(1599);  // still inside the span
    EXPECT_EQ(bar->X(), 1599);
    move_to_x(700);
    release_at_x(700);
    EXPECT_EQ(geo(), (Geo{0, 700, 720, 880}));
}

TEST_F(Splitter, TheLeadingEdgeJumpsToThePointerAndTheBarComesToTheFront) {
    attach();
    user.mouse_down(*bar, 10, 400);  // the middle of the bar
    EXPECT_EQ(ui::GetCapture(), bar);
    move_to_x(1011);
    EXPECT_EQ(bar->X(), 1011);
    EXPECT_EQ(w->controls().front(), bar);
    EXPECT_GE(bar->z_order(), w->mle_right->z_order());
    EXPECT_EQ(bar->BackColor, controls::uo_splitbar::kColour);
}

TEST_F(Splitter, AReleaseOffTheBarEndsTheDragAndAReleaseWithoutPressDoesNothing) {
    attach();
    // Released over the right control: the bar holds the mouse, so it hears it.
    press();
    move_to_x(700);
    release_at_x(1400);
    EXPECT_FALSE(bar->ib_mousedown);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    EXPECT_EQ(geo(), (Geo{0, 700, 720, 880}));
    // A release on the bar after a press elsewhere.
    user.mouse_down(*w->mle_left, 10, 10);
    ui::ReleaseCapture();
    user.mouse_up(bar->screen_x() + 5, bar->screen_y() + 50);
    EXPECT_EQ(geo(), (Geo{0, 700, 720, 880}));
    // The button came up where nobody told the bar: the next move without it
    // ends the drag the same way.
    press();
    move_to_x(500);
    ui::ReleaseCapture();
    user.mouse_up(w->screen_x() + 1900, w->screen_y() + 1000);
    EXPECT_TRUE(bar->ib_mousedown);
    user.move_to(*bar, 5, 50);
    EXPECT_FALSE(bar->ib_mousedown);
    EXPECT_EQ(geo(), (Geo{0, 500, 520, 1080}));
}

TEST_F(Splitter, WithoutOrientationTheBarNeitherMovesNorResizes) {
    for (char flag : {'\0', 'X'}) {
        if (flag) attach(flag);
        press();
        EXPECT_EQ(bar->Pointer.str(), "Arrow!");
        move_to_x(600);
        EXPECT_EQ(bar->X(), 1000);
        release_at_x(600);
        EXPECT_EQ(geo(), (Geo{0, 900, 1100, 500}));
    }
}

TEST_F(Splitter, MissingControlsAndParentAreTheRuntimesErrors) {
    attach();
    bar->idrg_right = nullptr;
    press();
    move_to_x(700);
    ASSERT_EQ(h->system_errors.size(), 1u);
    EXPECT_EQ(h->system_errors[0].number, 20502);
    EXPECT_EQ(h->system_errors[0].event, "ue_mousemove");
    // A bar without parent: the first move of a drag.
    rt::Auto<controls::uo_splitbar> lone;
    lone->ic_vh_flag = 'V';
    lone->ib_mousedown = true;
    lone->TriggerEvent("ue_mousemove", {rt::Arg(rt::Any(rt::Long(1))), rt::Arg(rt::Any(rt::Long(0))),
                                        rt::Arg(rt::Any(rt::Long(0)))});
    ASSERT_EQ(h->system_errors.size(), 2u);
    EXPECT_EQ(h->system_errors[1].number, 20543);
}

}  // namespace
