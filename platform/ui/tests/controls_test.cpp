// Controls: the window timer on a control, messages bound to user events and
// Send, drop-down list searches, typing into edits (GBK), radio groups, tree
// view population, drag and drop, and the hit test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

// A control that counts its timer ticks, like a grid's hot-track timer.
class TickingButton : public ui::CommandButton {
public:
    // Raised by the timer() override and, in one test, also by a handler bound to "timer"; each
    // test compares it to the number of ticks it expects to have been delivered.
    int ticks = 0;

protected:
    // Each tick the clock delivers adds one and returns rt::no_value, so the tests count
    // deliveries without the handler giving the tick a result.
    rt::EventResult timer() override {
        ++ticks;
        return rt::no_value;
    }
};

// Only mle_1 gets a TabOrder here, which the posted-key test relies on when Tab comes back to it.
// rb_inner lives inside uo_1, and st_1 sits on uo_1's corner, which gives the radio-group and hit
// tests their cases.
class w_host : public ui::Window {
public:
    TickingButton* cb_1 = add<TickingButton>("cb_1");
    ui::DropDownListBox* ddlb_1 = add<ui::DropDownListBox>("ddlb_1");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    ui::RadioButton* rb_1 = add<ui::RadioButton>("rb_1");
    ui::RadioButton* rb_2 = add<ui::RadioButton>("rb_2");
    ui::UserObject* uo_1 = add<ui::UserObject>("uo_1");
    // Added to uo_1, not to the window, so its Move is relative to uo_1: at 100,100 inside uo_1 at
    // 1500,500, window point 1650,650 falls on it.
    ui::RadioButton* rb_inner = uo_1->add<ui::RadioButton>("rb_inner");
    ui::StaticText* st_1 = add<ui::StaticText>("st_1");  // at the user object's corner, behind it

    w_host() {
        set_size(3000, 2000);
        cb_1->Move(10, 10);
        cb_1->Resize(300, 100);
        ddlb_1->Move(400, 10);
        ddlb_1->Resize(500, 300);
        mle_1->Move(10, 400);
        mle_1->Resize(800, 400);
        mle_1->TabOrder = 10;
        // Upper case makes every letter typed into mle_1 appear capitalised, which the typing
        // tests check byte by byte.
        mle_1->textcase = ui::TextCase::Upper;
        rb_1->Move(1000, 10);
        rb_1->Resize(200, 80);
        rb_2->Move(1000, 100);
        rb_2->Resize(200, 80);
        uo_1->Move(1500, 500);
        uo_1->Resize(1000, 1000);
        rb_inner->Move(100, 100);
        rb_inner->Resize(200, 80);
        // Same corner as uo_1, but added later; the control list runs front to back, so uo_1
        // covers this corner until st_1 is brought to the top.
        st_1->Move(1500, 500);
        st_1->Resize(100, 100);
    }
};

// app is declared first, so it is constructed before w's initializer calls OpenNew; each test gets
// a fresh application, driver and window.
class Controls : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_host> w = ui::OpenNew<w_host>();
};

TEST_F(Controls, A200msTimerTicksOncePerPeriodRestartsAndStops) {
    TickingButton& b = *w->cb_1;
    rt::Long h = rt::Handle(&b);
    // The steps share one clock and one count. Trace: 5 x 200 ms gives 5 ticks at 1000; 199 ms
    // more gives none; 1 ms more reaches 1200 and tick 6; at 1350 SetTimer restarts the period, so
    // 150 ms later (1500) there is no tick and 50 ms after that (1550) comes tick 7.
    struct Step {
        const char* what;
        std::function<void()> act;
        int ticks;
    } steps[] = {
        {"n x 200 ms gives n ticks", [&] { rt::SetTimer(h, 0, 200); user.advance(5 * 200); }, 5},
        {"less than a period gives none", [&] { user.advance(199); }, 5},
        {"the period ends", [&] { user.advance(1); }, 6},
        {"set again restarts the period", [&] { user.advance(150); rt::SetTimer(h, 0, 200); user.advance(150); }, 6},
        {"and then ticks 200 ms after the restart", [&] { user.advance(50); }, 7},
        {"KillTimer stops it", [&] { rt::KillTimer(h, 0); user.advance(1000); }, 7},
        {"set once more", [&] { rt::SetTimer(h, 0, 200); user.advance(400); }, 9},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(b.ticks, s.ticks) << s.what;
    }
    // Destroying the window cancels the control's timer.
    ASSERT_EQ(app.timers().size(), 1u);
    EXPECT_EQ(app.timers()[0].handle, h.get());
    ui::Close(w.get());
    EXPECT_TRUE(app.timers().empty());
    // The clock runs on past the close, with no timer left to deliver to the closed control.
    user.advance(1000);
}

// Timer id 3, 200 ms, run for 1000 ms (five periods): the count must stay at 1, because the
// handler kills the timer during the first tick.
TEST_F(Controls, ATickThatKillsItsOwnTimerIsTheLast) {
    TickingButton& b = *w->cb_1;
    b.on("timer", [&b] {
        ++b.ticks;
        rt::KillTimer(rt::Handle(&b), 3);
    });
    rt::SetTimer(rt::Handle(&b), 3, 200);
    user.advance(1000);
    EXPECT_EQ(b.ticks, 1);
}

// A bound message runs its user event; a message whose bound event is undefined falls through to
// "other" with the raw wparam and lparam.
TEST_F(Controls, BoundMessagesRunUserEventsAndAValueConsumesThem) {
    ui::StaticText& st = *w->st_1;
    std::vector<std::string> seen;
    st.bind_message(ui::msg::Paint, "ue_paint");
    st.bind_message(ui::msg::MouseMove, "ue_mousemove");
    st.bind_message(ui::msg::SetCursor, "ue_none");  // not defined: ignored
    st.on("ue_paint", [&] { seen.push_back("paint"); return rt::EventResult(1); });
    st.on("ue_mousemove", [&](const rt::Args& a) -> rt::EventResult {
        seen.push_back("move " + a[0].to_string().str() + " " + a[1].to_string().str() + "," + a[2].to_string().str() +
                       " word=" + std::to_string(rt::message().WordParm.get()));
        return rt::no_value;
    });
    st.on("other", [&](const rt::Args& a) -> rt::EventResult {
        seen.push_back("other " + a[0].to_string().str() + " " + a[1].to_string().str());
        return rt::no_value;
    });
    // Message 15 reaches the ue_paint handler, and the 1 it returns comes back as Send's result.
    EXPECT_EQ(rt::Send(rt::Handle(&st), 15, 0, 0).get(), 1);
    // The mouse-move handler sees wparam 1 as a[0], x 16 and y 3 unpacked from the lparam, and the
    // same wparam in rt::message().WordParm.
    rt::Send(rt::Handle(&st), 512, 1, ui::make_lparam(16, 3));
    rt::Send(rt::Handle(&st), 32, 0, 33554433);  // WM_SETCURSOR: lparam HTCLIENT + (512 << 16)
    EXPECT_EQ(seen, (std::vector<std::string>{"paint", "move 1 16,3 word=1", "other 0 33554433"}));
}

// Two disables and one enable give two entries: the bound event runs only when the enabled state
// changes.
TEST_F(Controls, EnablingRaisesTheEnableMessage) {
    std::vector<std::string> seen;
    w->cb_1->bind_message(ui::msg::Enable, "ue_enable");
    w->cb_1->on("ue_enable", [&](const rt::Args& a) { seen.push_back(a[0].to_string().str()); return rt::no_value; });
    w->cb_1->set_enabled(false);
    w->cb_1->set_enabled(false);
    w->cb_1->set_enabled(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"false", "true"}));
}

// A disabled control, or one inside a disabled user object, takes no pointer
// or key input: neither its bound events nor its standard actions run.  A
// message a script sends still reaches it, and disabling the control that
// holds the capture ends its press.
TEST_F(Controls, ADisabledControlGetsNoPointerOrKeyInput) {
    std::vector<std::string> seen;
    // Every pointer and key message the driver produces below; each is bound on both targets so
    // any one reaching a disabled control shows up in seen.
    const std::uint32_t input[] = {ui::msg::MouseMove,     ui::msg::LButtonDown, ui::msg::LButtonUp,
                                   ui::msg::LButtonDblClk, ui::msg::RButtonDown, ui::msg::RButtonUp,
                                   ui::msg::KeyDown,       ui::msg::KeyUp};
    for (ui::Control* c : std::initializer_list<ui::Control*>{w->cb_1, w->rb_inner}) {
        for (std::uint32_t m : input) {
            // The event name carries the message number, so an entry such as "cb_1 512" names both
            // the control and the message.
            const std::string ev = "ue_" + std::to_string(m);
            c->bind_message(m, ev);
            c->on(ev, [&seen, c, m](const rt::Args&) {
                seen.push_back(c->name().str() + " " + std::to_string(m));
                return rt::no_value;
            });
        }
        c->on("clicked", [&seen, c] {
            seen.push_back(c->name().str() + " clicked");
            return rt::no_value;
        });
    }
    // One round of every input kind: pointer moves and clicks of each button, then two key presses
    // that go to the focused control.
    auto use = [&](ui::Control& c) {
        user.move_to(c, 20, 20);
        user.click(c, 20, 20);
        user.double_click(c, 20, 20);
        user.right_click(c, 20, 20);
        user.press(32);
        user.press(13);
    };
    struct Case {
        const char* what;
        ui::Control* target;
        ui::WindowObject* disabled;
    } cases[] = {{"the button", w->cb_1, w->cb_1}, {"inside a disabled user object", w->rb_inner, w->uo_1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        seen.clear();
        // Focus is given before disabling, so the key presses would reach the target if disabling
        // did not block them.
        k.target->SetFocus();
        k.disabled->set_enabled(false);
        use(*k.target);
        EXPECT_EQ(seen, std::vector<std::string>{});
        // The click on a disabled rb_inner must not check it; in the button case rb_inner is never
        // touched, so this holds there as well.
        EXPECT_FALSE(w->rb_inner->Checked);
        // Sent by a script, the message still runs the bound event.
        rt::Send(rt::Handle(k.target), ui::msg::MouseMove, 0, 0);
        EXPECT_EQ(seen, std::vector<std::string>{k.target->name().str() + " 512"});
        // Re-enabled at the end of each case, so the next case and the checks that follow start
        // from an enabled window.
        k.disabled->set_enabled(true);
    }
    // Enabled again, the same input reaches the button and clicks it.
    seen.clear();
    user.click(*w->cb_1, 20, 20);
    // 513 and 514 are the press and release as bound above, and the click follows them once the
    // button is enabled.
    EXPECT_EQ(seen, (std::vector<std::string>{"cb_1 513", "cb_1 514", "cb_1 clicked"}));
    // Disabled in the middle of a press: the capture goes, and the release
    // clicks nothing, also after enabling it again.
    seen.clear();
    // The press takes the capture; disabling the button must drop it.
    user.mouse_down(*w->cb_1, 20, 20);
    ASSERT_EQ(ui::GetCapture(), w->cb_1);
    w->cb_1->set_enabled(false);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    w->cb_1->set_enabled(true);
    user.mouse_up(w->cb_1->screen_x() + 20, w->cb_1->screen_y() + 20);
    // Release arrives after re-enabling, yet no "clicked" appears: the press was lost with the
    // capture, only the release event runs.
    EXPECT_EQ(seen, (std::vector<std::string>{"cb_1 513", "cb_1 514"}));
}

// Items are numbered from 1: 张三丰 1, 张三 2, Apple 3, apple pie 4, 李四 5. A start of n searches only
// after item n, and start 0 searches from the first.
TEST_F(Controls, DropDownListSearchesExactFirstThenPrefixAndSelectWraps) {
    ui::DropDownListBox& d = *w->ddlb_1;
    for (const char* s : {"张三丰", "张三", "Apple", "apple pie", "李四"}) d.AddItem(s);
    struct Row {
        const char* text;
        int start;
        int find;
    } rows[] = {
        {"张三", 0, 2},      // exact beats the earlier prefix match
        {"张", 0, 1},        // prefix
        {"apple", 0, 3},     // exact is case-sensitive, so the prefix "Apple" (case-blind) comes first
        {"apple pie", 0, 4}, {"Apple", 3, 4},  // after item 3 only
        {"王五", 0, -1},     {"", 0, 0},  // an empty text finds nothing
    };
    for (const auto& r : rows) EXPECT_EQ(d.FindItem(r.text, r.start).get(), r.find) << r.text << " from " << r.start;
    EXPECT_EQ(d.FindItem(rt::String::null(), 0).get(), -1);
    // Starting after item 1, the search runs through 2 to 5, wraps to 1, selects it and puts its
    // text in Text.
    EXPECT_EQ(d.SelectItem("张三丰", 1).get(), 1);  // after 1, wrapping to it
    EXPECT_EQ(d.Text.str(), "张三丰");
    // No match, or an empty text, returns 0 and is not treated as an error.
    EXPECT_EQ(d.SelectItem("nothing", 0).get(), 0);
    EXPECT_EQ(d.SelectItem("", 0).get(), 0);
    // An index past the end gives -1; a valid delete returns the count left, 4, and clears Text
    // because the selected item went.
    EXPECT_EQ(d.DeleteItem(9).get(), -1);
    EXPECT_EQ(d.TotalItems().get(), 5);
    EXPECT_EQ(d.DeleteItem(1).get(), 4);
    EXPECT_EQ(d.Text.str(), "");
    EXPECT_EQ(d.text_of(1).str(), "张三");
    // Inserting at 1 returns 1 and moves 张三 to 2; inserting at 0 appends, so with five items it
    // lands at 6.
    EXPECT_EQ(d.InsertItem("first", 1).get(), 1);
    EXPECT_EQ(d.text_of(2).str(), "张三");
    EXPECT_EQ(d.InsertItem("last", 0).get(), 6);  // position 0 appends

    std::vector<int> changed;
    d.on("selectionchanged", [&](const rt::Args& a) { changed.push_back(a[0].to_long().get()); return rt::no_value; });
    // Choosing the already selected item again raises no second selectionchanged.
    d.choose(3);
    d.choose(3);  // the same item again: no change
    EXPECT_EQ(changed, (std::vector<int>{3}));
}

TEST_F(Controls, TypingUpperCasesWithoutTouchingDoubleByteCharacters) {
    ui::MultiLineEdit& m = *w->mle_1;
    int changes = 0, modified = 0;
    m.on("editchanged", [&] { ++changes; });
    m.on("modified", [&] { ++modified; });
    user.click(m);
    // AB 61 is one double-byte character whose trail byte is the letter 'a':
    // it must stay as it is.
    user.type(rt::String("select \xAB\x61 from t"));
    EXPECT_EQ(m.Text.str(), "SELECT \xAB\x61 FROM T");
    // One editchanged per character typed: "select " is 7, the double-byte pair counts as 1, "
    // from t" is 7, giving 15 rather than the 16 bytes.
    EXPECT_EQ(changes, 15);
    user.press(8);  // Backspace
    EXPECT_EQ(m.Text.str(), "SELECT \xAB\x61 FROM ");
    // SelectText takes a 1-based byte start and a byte length: "SELECT " is 7 bytes, so 8,2 covers
    // exactly the two-byte character.
    m.SelectText(8, 2);
    EXPECT_EQ(m.SelectedText().str(), "\xAB\x61");
    user.press(8);
    EXPECT_EQ(m.Text.str(), "SELECT  FROM ");
    // No modified event while typing; it comes only when focus leaves the edit.
    EXPECT_EQ(modified, 0);
    w->cb_1->SetFocus();  // leaving the edit reports the change once
    EXPECT_EQ(modified, 1);
}

TEST_F(Controls, ShiftWithTheCaretKeysSelectsAndTheEditKeysActOnTheSelection) {
    ui::MultiLineEdit& m = *w->mle_1;
    user.click(m);
    user.type(rt::String("ab\xAB\x61 cd"));
    // Shift+Left twice from the end: the last two bytes; Shift+Home: all
    // of it, anchored at the end where the selection began.
    user.press(37, rt::kShiftFlag);
    user.press(37, rt::kShiftFlag);
    EXPECT_EQ(m.SelectedText().str(), "CD");
    user.press(36, rt::kShiftFlag);
    EXPECT_EQ(m.SelectedText().str(), "AB\xAB\x61 CD");
    // Shift+Right moves the caret by whole characters.
    user.press(39, rt::kShiftFlag);
    user.press(39, rt::kShiftFlag);
    user.press(39, rt::kShiftFlag);
    EXPECT_EQ(m.SelectedText().str(), " CD");
    // A caret key without Shift drops the selection; typing then inserts.
    user.press(35);
    EXPECT_EQ(m.SelectedText().str(), "");
    user.type("e");
    EXPECT_EQ(m.Text.str(), "AB\xAB\x61 CDE");
    // End moved the caret and ended the earlier run, so Undo takes back only the typed "e".
    m.Undo();
    EXPECT_EQ(m.Text.str(), "AB\xAB\x61 CD");
    // Delete removes the selection, as Backspace does.
    m.SelectText(3, 2);
    user.press(46);
    EXPECT_EQ(m.Text.str(), "AB CD");
    user.press(36);
    user.press(35, rt::kShiftFlag);
    EXPECT_EQ(m.SelectedText().str(), "AB CD");
}

TEST_F(Controls, RadioButtonsAreExclusivePerParent) {
    // rb_inner is checked first, so the later clicks in the window's own group must leave it
    // checked.
    w->rb_inner->check();
    user.click(*w->rb_1);
    EXPECT_TRUE(w->rb_1->Checked);
    user.click(*w->rb_2);
    EXPECT_FALSE(w->rb_1->Checked);
    EXPECT_TRUE(w->rb_2->Checked);
    EXPECT_TRUE(w->rb_inner->Checked);  // another parent, another group
}

TEST_F(Controls, HitTestFindsTheTopmostControlAndNestedOnes) {
    int sx = w->screen_x(), sy = w->screen_y();
    EXPECT_EQ(ui::desktop().control_at(sx + 1650, sy + 650), w->rb_inner);
    // The earlier control is in front: the control list runs front to back.
    EXPECT_EQ(ui::desktop().control_at(sx + 1550, sy + 550), w->uo_1);
    w->st_1->BringToTop();
    EXPECT_EQ(ui::desktop().control_at(sx + 1550, sy + 550), w->st_1);
    w->st_1->SetPosition(ui::Position::ToBottom);
    EXPECT_EQ(ui::desktop().control_at(sx + 1550, sy + 550), w->uo_1);
    // 2900,10 lies inside the window but on no control, so no control is found there.
    EXPECT_EQ(ui::desktop().control_at(sx + 2900, sy + 10), nullptr);
    user.set_pointer(*w->cb_1, 7, 9);
    EXPECT_EQ(w->cb_1->PointerX().get(), 7);
    // The pointer is at 7,9 inside cb_1, which sits at 10,10, so the window reads y as 10 + 9 =
    // 19.
    EXPECT_EQ(w->PointerY().get(), 19);
}

TEST_F(Controls, TreeViewPopulatesAnItemOnItsFirstExpansion) {
    auto tv = ui::OpenNew<ui::Window>();
    auto* t = tv->add<ui::TreeView>("tv_1");
    // The tree view is created before items are inserted into it.
    tv->create_children();
    int populated = 0;
    ui::TreeViewItem folder;
    folder.Label = "仓库";
    // Children on the root makes it expandable, so the first expansion raises itempopulate with
    // the root's handle as a[0].
    folder.Children = true;
    std::int32_t root = t->InsertItemLast(0, folder);
    t->on("itempopulate", [&](const rt::Args& a) {
        ++populated;
        ui::TreeViewItem leaf;
        leaf.Label = "一号库";
        leaf.Data = rt::Any(rt::Long(7));
        t->InsertItemLast(a[0].to_long().get(), leaf);
        return rt::no_value;
    });
    t->ExpandItem(root);
    // The second expansion finds the root populated and does not raise itempopulate again.
    t->ExpandItem(root);
    EXPECT_EQ(populated, 1);
    std::int32_t child = t->FindItem(ui::TreeNavigation::ChildTreeItem, root);
    ui::TreeViewItem got;
    ASSERT_EQ(t->GetItem(child, got).get(), 1);
    EXPECT_EQ(got.Label.str(), "一号库");
    // Level counts from the root at 1, so the inserted leaf is at level 2.
    EXPECT_EQ(got.Level, 2);
    EXPECT_TRUE(got.Data == rt::Any(rt::Long(7)));
    EXPECT_EQ(t->FindItem(ui::TreeNavigation::NextTreeItem, child), -1);
    // An item with child items reports Children, though nobody set it.
    EXPECT_FALSE(got.Children);
    t->InsertItemLast(child, folder);
    ASSERT_EQ(t->GetItem(child, got).get(), 1);
    EXPECT_TRUE(got.Children);
    // 999 is not an item handle, so the insert fails with -1.
    EXPECT_EQ(t->InsertItemLast(999, got), -1);
    // Deleting item 0 returns 1 and leaves no root item.
    EXPECT_EQ(t->DeleteItem(0).get(), 1);
    EXPECT_EQ(t->FindItem(ui::TreeNavigation::RootTreeItem, 0), -1);
}

TEST_F(Controls, DragAndDropRaisesTheTargetsEvents) {
    std::vector<std::string> seen;
    auto* target = w->ddlb_1;
    for (const char* e : {"dragenter", "dragwithin", "dragleave", "dragdrop"})
        target->on(e, [&seen, e](const rt::Args& a) {
            seen.push_back(std::string(e) + " " + (a[0].object() ? a[0].object()->name().str() : "?"));
            return rt::no_value;
        });
    // The drag begins from a user event while the mouse is held on the button; a[0] in each target
    // event is the dragged control.
    w->cb_1->on("ue_start", [&] { w->cb_1->Drag(ui::DragMode::Begin); });
    user.mouse_down(*w->cb_1, 5, 5);
    w->cb_1->TriggerEvent("ue_start");
    EXPECT_EQ(ui::DraggedObject(), w->cb_1);
    // Entering the target raises dragenter and dragwithin, leaving it dragleave, re-entering both
    // again, and the release over it dragdrop, after which nothing is dragged.
    user.move_to(*target, 10, 10);
    user.move_to(*w->mle_1, 10, 10);
    user.move_to(*target, 20, 20);
    user.mouse_up(target->screen_x() + 20, target->screen_y() + 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"dragenter cb_1", "dragwithin cb_1", "dragleave cb_1", "dragenter cb_1",
                                              "dragwithin cb_1", "dragdrop cb_1"}));
    EXPECT_EQ(ui::DraggedObject(), nullptr);
}

TEST_F(Controls, KeybdEventStandInPostsTheKeyToTheFocusedControl) {
    std::vector<std::string> seen;
    w->mle_1->SetFocus();
    w->mle_1->bind_message(ui::msg::KeyDown, "ue_keydown");
    w->mle_1->on("ue_keydown", [&](const rt::Args& a) {
        seen.push_back("down " + a[0].to_string().str() + " flags " + a[1].to_string().str());
        return rt::no_value;
    });
    // Keys posted from inside the dispatched script are handled after it returns, so "script ends"
    // comes before the key-down event.
    app.dispatch([&] {
        ui::post_key(9, false);
        ui::post_key(9, true);
        seen.push_back("script ends");
    });
    // Key 9 is seen with flags 0; the second post_key call adds no entry, because only KeyDown is
    // bound.
    EXPECT_EQ(seen, (std::vector<std::string>{"script ends", "down 9 flags 0"}));
    EXPECT_EQ(w->GetFocus(), w->mle_1);  // Tab went on from the only tab stop to itself
}

}  // namespace

namespace {

TEST(EditMaskFormat, ASetTextIsReformattedByTheMask) {
    rt::Application app;
    auto w = ui::OpenNew<ui::Window>();
    auto* em = w->add<ui::EditMask>("em_1");
    w->create_children();
    struct Row {
        ui::MaskDataType type;
        const char* mask;
        const char* in;
        const char* out;
    } rows[] = {
        {ui::MaskDataType::Numeric, "##", "7", "7"},
        {ui::MaskDataType::Decimal, "###,###,##0.00", "1234567.891", "1,234,567.89"},
        {ui::MaskDataType::Decimal, "###,###,##0.00", "-1234.5", "-1,234.50"},
        {ui::MaskDataType::Date, "[date]", "2026/01/05", "2026-01-05"},
        {ui::MaskDataType::DateTime, "yyyy-mm-dd hh:mm:ss", "2026-01-05 08:07:06", "2026-01-05 08:07:06"},
        {ui::MaskDataType::Time, "hh:mm:ss", "8:07:06", "08:07:06"},
        {ui::MaskDataType::Date, "[date]", "not a date", ""},
        {ui::MaskDataType::String, "!!!!!!", "abc123x", "ABC123"},
        {ui::MaskDataType::String, "###-###", "123456", "123-456"},
        // A double-byte character is taken whole and unchanged by two
        // positions that take any character (癮 is B0 61, 癆 B0 41), or ends
        // the text; one in the mask stands fixed (皒 is B0 78).
        {ui::MaskDataType::String, "!!!!", "癮", "癮"},
        {ui::MaskDataType::String, "^^^^", "癆", "癆"},
        {ui::MaskDataType::String, "!!!!!!", "a癮b癆", "A癮B癆"},
        {ui::MaskDataType::String, "^^!!xx", "癆Ab癮", "癆AB癮"},
        {ui::MaskDataType::String, "!!!", "ab癮", "AB"},
        {ui::MaskDataType::String, "!-!!", "a癮", "A-癮"},
        {ui::MaskDataType::String, "!a!!", "a癮", "A"},
        {ui::MaskDataType::String, "##", "癮", ""},
        {ui::MaskDataType::String, "皒!!", "ab", "皒AB"},
        {ui::MaskDataType::String, "皒!!", "皒ab", "皒AB"},
    };
    // One control takes every row, so each SetMask replaces the previous mask before its text is
    // formatted.
    for (const auto& r : rows) {
        em->SetMask(r.type, r.mask);
        em->set_masked_text(r.in);
        EXPECT_EQ(em->Text.str(), r.out) << r.mask << " <- " << r.in;
    }
}

TEST(EditMaskFormat, MovingThePointerOverItRaisesOtherWithSetCursor) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<ui::Window>();
    w->Resize(2000, 1000);
    auto* em = w->add<ui::EditMask>("em_1");
    w->create_children();
    em->Resize(400, 90);
    std::vector<std::string> seen;
    em->on("other", [&](const rt::Args& a) {
        seen.push_back(a[0].to_string().str() + " " + a[1].to_string().str());
        return rt::no_value;
    });
    user.move_to(*em, 10, 10);
    // a[0] is the edit mask's own handle and a[1] the same lparam value the Send test uses for the
    // set-cursor message.
    EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(rt::Handle(em).get()) + " 33554433"}));
}

TEST(EditMaskFormat, SpinStepsWithinItsRange) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<ui::Window>();
    auto* em = w->add<ui::EditMask>("em_month");
    em->TabOrder = 1;
    w->create_children();
    em->SetMask(ui::MaskDataType::Numeric, "##");
    em->Spin = true;
    em->SpinRange = "1~12";
    em->set_masked_text("11");
    em->SetFocus();
    user.press(38);
    EXPECT_EQ(em->Text.str(), "12");
    // At the range's top an up press leaves 12; twenty down presses stop at the bottom, 1, written
    // without a leading zero.
    user.press(38);  // stays at the top of the range
    EXPECT_EQ(em->Text.str(), "12");
    for (int i = 0; i < 20; ++i) user.press(40);
    EXPECT_EQ(em->Text.str(), "1");
}

}  // namespace

namespace {

TEST(Colours, SystemCodesAndStoredValuesWithAStrayHighByte) {
    EXPECT_EQ(ui::resolve_colour(33089231), (ui::Rgb{207, 230, 248}));  // 0x01F8E6CF: low three bytes
    EXPECT_EQ(ui::resolve_colour(ui::rgb(1, 2, 3)), (ui::Rgb{1, 2, 3}));
    EXPECT_EQ(ui::resolve_colour(ui::colour::WindowText), (ui::Rgb{0, 0, 0}));
    EXPECT_EQ(ui::resolve_colour(ui::colour::WindowBackground), (ui::Rgb{255, 255, 255}));
    // Both of these values count as transparent; 33089231, which also has its high byte set, does
    // not.
    EXPECT_TRUE(ui::is_transparent(536870912));
    EXPECT_TRUE(ui::is_transparent(553648127));
    EXPECT_FALSE(ui::is_transparent(33089231));
    // rgb puts red in the low byte: 207 + 230 x 256 + 248 x 65536 = 16312015, which is 33089231
    // less 16777216.
    EXPECT_EQ(ui::rgb(207, 230, 248), 16312015);
}

TEST(Capture, MovesGoToTheCapturingControlUntilReleased) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<ui::Window>();
    auto* bar = w->add<ui::StaticText>("st_bar");
    auto* other = w->add<ui::StaticText>("st_other");
    w->create_children();
    w->Resize(2000, 1000);
    bar->Move(0, 0);
    bar->Resize(100, 100);
    other->Move(500, 0);
    other->Resize(100, 100);
    std::vector<std::string> seen;
    for (auto* c : {bar, other}) {
        c->bind_message(ui::msg::MouseMove, "ue_mousemove");
        c->on("ue_mousemove", [&seen, c](const rt::Args& a) {
            seen.push_back(c->name().str() + " " + a[1].to_string().str());
            return rt::no_value;
        });
    }
    // While bar holds the capture, the move over other goes to bar, with x measured from bar in
    // pixels; after release it goes to other.
    EXPECT_EQ(ui::SetCapture(bar).get(), 0);
    EXPECT_EQ(ui::GetCapture(), bar);
    user.move_to(*other, 35, 10);  // 535 LU from the bar: 122 px
    ui::ReleaseCapture();
    user.move_to(*other, 35, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"st_bar 122", "st_other 8"}));
}

}  // namespace
