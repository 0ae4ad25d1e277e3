// Windows: opening with a parameter, the modal loop of a response window,
// closing with and without a value, closequery, creation and destruction
// order of controls, focus and tab order, Enter/Esc buttons, centring,
// resize and the window's Timer(n).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using Log = std::vector<std::string>;
// Points at the running test's own log from SetUp on; note() appends through it, so calling note
// before SetUp runs would dereference null.
Log* g_log = nullptr;
void note(const std::string& s) { g_log->push_back(s); }

// Records four of its lifecycle and focus events under its name, so the tests can assert the order
// in which the toolkit raises them.
class LoggedButton : public ui::CommandButton {
protected:
    rt::EventResult constructor() override {
        note("constructor " + name().str());
        return rt::no_value;
    }
    rt::EventResult destructor() override {
        note("destructor " + name().str());
        return rt::no_value;
    }
    rt::EventResult getfocus() override {
        note("getfocus " + name().str());
        return rt::no_value;
    }
    rt::EventResult losefocus() override {
        note("losefocus " + name().str());
        return rt::no_value;
    }
};

// A response dialog: reads its text parameter, closes with the value its
// buttons give.
class w_ask : public ui::Window {
public:
    // Controls are made in member order, so the tests expect cb_ok's constructor and destructor
    // events before cb_cancel's.
    LoggedButton* cb_ok = add<LoggedButton>("cb_ok");
    LoggedButton* cb_cancel = add<LoggedButton>("cb_cancel");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    // Read by closequery: while it is true, closequery answers 1, which makes close_tree refuse
    // and Close return -1.
    bool refuse_close = false;

    // Default on cb_ok lets Enter press it through default_button, and Cancel on cb_cancel lets
    // Esc press it. The tab orders 10, 20 and 30 give the stop order sle_1, cb_ok, cb_cancel, and
    // open_window focuses sle_1 as the first stop.
    w_ask() {
        type = ui::WindowType::Response;
        Title = "询问";
        set_size(1200, 600);
        Center = true;
        cb_ok->Default = true;
        cb_ok->TabOrder = 20;
        cb_cancel->Cancel = true;
        cb_cancel->TabOrder = 30;
        sle_1->TabOrder = 10;
        cb_ok->Move(100, 400);
        cb_ok->Resize(300, 100);
        cb_cancel->Move(500, 400);
        cb_cancel->Resize(300, 100);
        sle_1->Move(100, 100);
        sle_1->Resize(800, 90);
        cb_ok->on("clicked", [this] {
            note("ok clicked");
            // CloseWithReturn stores the value into the message only after close_window succeeds,
            // and the opener reads it once its modal loop ends.
            ui::CloseWithReturn(this, sle_1->Text);
        });
        // A plain Close resets the message's result, so the opener sees an empty text and 0.
        cb_cancel->on("clicked", [this] { ui::Close(this); });
        on("ue_posted", [] { note("posted in dialog"); });
    }

protected:
    // OpenWithParm has already stored the parameter in the message when open runs. The posted
    // ue_posted event runs before the user acts, as the first test's log shows.
    rt::EventResult open() override {
        note("open " + rt::message().StringParm.str());
        sle_1->set_text(rt::message().StringParm);
        PostEvent("ue_posted");
        return rt::no_value;
    }
    rt::EventResult closequery() override {
        note("closequery");
        return refuse_close ? rt::EventResult(1) : rt::no_value;
    }
    rt::EventResult close() override {
        note("close");
        return rt::no_value;
    }
};
// Holds the dialog only while it is open; the tests check that it tests false after the dialog
// closes.
ui::WindowVar<w_ask> w_ask_var;

// The main window whose button opens the dialog and reads its result.
class w_main : public ui::Window {
public:
    ui::CommandButton* cb_open = add<ui::CommandButton>("cb_open");
    rt::String parm = "hello";

    w_main() {
        Title = "主窗口";
        set_size(3000, 2000);
        cb_open->Move(10, 10);
        cb_open->Resize(300, 100);
        cb_open->on("clicked", [this] {
            note("before open");
            // OpenWithParm blocks in run_modal until the response window closes, so the next note
            // sees the value the dialog closed with.
            ui::OpenWithParm(w_ask_var, parm);
            // DoubleParm is printed as an int: CloseWithReturn with 1.0 shows 1, and a reset
            // result shows 0.
            note("after open: '" + rt::message().StringParm.str() + "' " +
                 std::to_string(static_cast<int>(rt::message().DoubleParm.get())));
        });
    }
};
ui::WindowVar<w_main> w_main_var;

// Members are destroyed in reverse order, so app and user go before log. Destructor events that
// run during teardown can therefore still write to the log.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        ui::Open(w_main_var);
        main = w_main_var.get();
        ASSERT_NE(main, nullptr);
    }
    Log log;
    rt::Application app;
    ui::TestDriver user;
    w_main* main = nullptr;
};

// Expected order: the buttons are constructed, then open runs, then the posted event. The user
// presses End, types "!" and clicks cb_ok, which takes the focus first. Then come closequery,
// close, the destructors, and finally the opener's note with 'hello!'.
TEST_F(Windows, OpenWithParmReturnsOnlyAfterTheDialogClosedWithItsValue) {
    user.when_opens("w_ask", [&](ui::Window& w) {
        note("user acts");
        user.press(35);  // End: the caret stands at the start of the text open set
        user.type("!");
        user.click(*w.control("cb_ok"));
    });
    user.click(*main->cb_open);
    EXPECT_EQ(log, (Log{"before open", "constructor cb_ok", "constructor cb_cancel", "open hello", "posted in dialog",
                        "user acts", "getfocus cb_ok", "ok clicked", "closequery", "close", "destructor cb_ok",
                        "destructor cb_cancel", "after open: 'hello!' 0"}));
    EXPECT_FALSE(w_ask_var);
    EXPECT_EQ(user.pending_window_actions(), 0u);
}

TEST_F(Windows, CloseWithoutAValueResetsTheResultButKeepsClosequerysLongParm) {
    // Set to 5 so the test shows that Close resets it: the final log line shows 0.
    rt::message().DoubleParm = 5.0;
    user.when_opens("w_ask", [&](ui::Window& w) {
        w.on("closequery", [] { rt::message().LongParm = 1; });  // as a preview that has printed
        // Esc (27) finds cb_cancel through cancel_button, and its clicked handler calls Close.
        user.press(27);  // Esc presses Cancel
    });
    user.click(*main->cb_open);
    EXPECT_EQ(log.back(), "after open: '' 0");
    EXPECT_EQ(rt::message().LongParm.get(), 1);
}

TEST_F(Windows, EnterPressesTheDefaultButton) {
    user.when_opens("w_ask", [&](ui::Window&) {
        user.press(35);
        user.type("x");
        // Enter (13) presses cb_ok as the default button, so the dialog closes with "hello" plus
        // "x".
        user.press(13);
    });
    user.click(*main->cb_open);
    EXPECT_EQ(log.back(), "after open: 'hellox' 0");
}

TEST_F(Windows, ClosequeryCanKeepTheWindowOpen) {
    user.when_opens("w_ask", [&](ui::Window& w) {
        auto& dlg = static_cast<w_ask&>(w);
        dlg.refuse_close = true;
        // closequery answers 1, so close_window fails, Close returns -1 and the dialog stays open.
        EXPECT_EQ(ui::Close(&dlg).get(), -1);
        EXPECT_TRUE(dlg.is_open());
        dlg.refuse_close = false;
        // Only a number is stored, so StringParm keeps the 'hello' that OpenWithParm put there,
        // and DoubleParm becomes 1.
        EXPECT_EQ(ui::CloseWithReturn(&dlg, 1.0).get(), 1);
    });
    user.click(*main->cb_open);
    EXPECT_EQ(log.back(), "after open: 'hello' 1");
}

TEST_F(Windows, TheCloseBoxClosesWithoutAValue) {
    // A stale text left in the message must be cleared by the close box's plain close.
    rt::message().StringParm = "stale";
    user.when_opens("w_ask", [&](ui::Window& w) { user.close_box(w); });
    user.click(*main->cb_open);
    EXPECT_EQ(log.back(), "after open: '' 0");
}

TEST_F(Windows, AModalDialogNobodyAnswersThrowsRatherThanHangs) {
    // No when_opens handler ever closes the dialog, so the modal loop's exit condition never
    // holds; the test expects a throw instead of a hang.
    EXPECT_THROW(user.click(*main->cb_open), rt::ModalLoopStuck);
}

TEST_F(Windows, AnOpenWindowIsActivatedNotOpenedTwice) {
    w_main* first = w_main_var.get();
    // Opening a variable whose window is already open returns 1 and keeps the same object, and the
    // desktop still has one window.
    EXPECT_EQ(ui::Open(w_main_var).get(), 1);
    EXPECT_EQ(w_main_var.get(), first);
    EXPECT_EQ(ui::desktop().windows().size(), 1u);
}

TEST_F(Windows, ControlsDieWithTheirWindowAndStoredReferencesTurnInvalid) {
    rt::Ref<ui::Control> button(main->cb_open);
    rt::Ref<ui::Window> win(main);
    // The click is queued before the close; once main dies, its target Ref is invalid and pump
    // drops it, so the handler never writes to the log.
    main->cb_open->PostEvent("clicked");
    EXPECT_EQ(ui::Close(main).get(), 1);
    EXPECT_FALSE(button.valid());
    EXPECT_FALSE(win.valid());
    EXPECT_TRUE(app.posted().empty() || !app.posted().front().target.valid());
    user.pump();  // the click posted before the close is dropped
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.live_handles(), 0u);
}

TEST_F(Windows, CentringUsesTheFakeScreen) {
    user.when_opens("w_ask", [&](ui::Window& w) {
        // (4480 - 1200) / 2 and (3072 - 600) / 2
        EXPECT_EQ(w.X(), 1640);
        EXPECT_EQ(w.Y(), 1236);
        // A response window opened without a parent takes the active window, which is main here,
        // as its parent.
        EXPECT_EQ(w.ParentWindow(), main);
        ui::Close(&w);
    });
    user.click(*main->cb_open);
}

// Shift+Tab from sle_1, at index 0 of 3 stops, picks (0 + 3 - 1) % 3 = 2, which is cb_cancel. A
// plain Tab from cb_cancel wraps with (2 + 1) % 3 = 0.
TEST_F(Windows, TabOrderSkipsZeroAndWraps) {
    user.when_opens("w_ask", [&](ui::Window& w) {
        auto& d = static_cast<w_ask&>(w);
        EXPECT_EQ(w.GetFocus(), d.sle_1);
        user.press(9);
        EXPECT_EQ(w.GetFocus(), d.cb_ok);
        user.press(9);
        EXPECT_EQ(w.GetFocus(), d.cb_cancel);
        user.press(9);
        EXPECT_EQ(w.GetFocus(), d.sle_1);
        user.press(9, rt::kShiftFlag);
        EXPECT_EQ(w.GetFocus(), d.cb_cancel);
        // A Tab sent to the edit moves on at once, before Send returns.
        rt::Send(rt::Handle(d.sle_1), 256, 9, 0);
        EXPECT_EQ(w.GetFocus(), d.cb_ok);
        EXPECT_FALSE(rt::KeyDown(rt::KeyCode::KeyShift));
        // A hidden control is no tab stop.
        d.cb_cancel->Hide();
        user.press(9);
        EXPECT_EQ(w.GetFocus(), d.sle_1);
        ui::Close(&w);
    });
    user.click(*main->cb_open);
}

class w_sizes : public ui::Window {
public:
    std::vector<std::string> seen;
    w_sizes() {
        set_size(2000, 1000);
        Resizable = true;
    }
    // t is the size type that set_frame passes: 0 for an ordinary resize, 1 for minimized and 2
    // for maximized. w and h are the work space, not the frame.
    rt::EventResult resize(int t, int w, int h) override {
        seen.push_back(std::to_string(t) + ":" + std::to_string(w) + "x" + std::to_string(h));
        return rt::no_value;
    }
    rt::EventResult timer() override {
        seen.push_back("tick@" + std::to_string(rt::Cpu().get()));
        return rt::no_value;
    }
};

TEST_F(Windows, ResizeReportsTheWorkSpaceAndTimerTicksEverySecond) {
    auto w = ui::OpenNew<w_sizes>();
    EXPECT_EQ(w->WorkSpaceWidth(), 2000 - 26);
    EXPECT_EQ(w->WorkSpaceHeight(), 1000 - 24 - 88);
    w->Resize(3000, 1500);
    // Resize passes size type 0: 3000 - 26 = 2974 and 1500 - 112 = 1388.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"0:2974x1388"}));
    // One second becomes a 1000 ms timer, so advancing 2500 ms ticks at 1000 and 2000. After
    // Timer(0) kills it, the next 5000 ms add nothing.
    EXPECT_EQ(ui::Timer(1, *w).get(), 1);
    user.advance(2500);
    w->Timer(0);
    user.advance(5000);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"0:2974x1388", "tick@1000", "tick@2000"}));
    w->Timer(1);
    // The timer is restarted and the window closed right away; the test expects closing to remove
    // the timer.
    ui::Close(w.get());
    user.advance(5000);
    EXPECT_TRUE(app.timers().empty());
}

// A label that starts its window's timer when it is created, before the
// window's open event.
class StartsTimer : public ui::StaticText {
protected:
    rt::EventResult constructor() override {
        // The constructor event runs after the window has its handle, so Timer finds the window
        // through window() and returns 1 instead of -1.
        started = ui::Timer(1, *this).get();
        return rt::no_value;
    }

public:
    int started = 0;
};

class w_clock : public w_sizes {
public:
    StartsTimer* st_clock = add<StartsTimer>("st_clock");
};

TEST_F(Windows, AControlStartsItsWindowsTimerFromItsConstructor) {
    auto w = ui::OpenNew<w_clock>();
    EXPECT_EQ(w->st_clock->started, 1);
    user.advance(2000);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"tick@1000", "tick@2000"}));
    ui::Close(w.get());
    EXPECT_TRUE(app.timers().empty());
    // A window that is not open has no timer to start.
    w_sizes never_opened;
    // A window that was never opened has handle 0, so Timer returns -1.
    EXPECT_EQ(never_opened.Timer(1).get(), -1);
}

TEST_F(Windows, SheetsOfAFrameAreWalkedInOpeningOrder) {
    auto frame = ui::OpenNew<ui::Window>();
    frame->type = ui::WindowType::MDIHelp;
    ui::WindowVar<w_sizes> a, b;
    ui::OpenSheet(a, frame.get());
    ui::OpenSheet(b, frame.get());
    EXPECT_EQ(frame->GetFirstSheet(), a.get());
    EXPECT_EQ(frame->GetNextSheet(a.get()), b.get());
    EXPECT_EQ(frame->GetNextSheet(b.get()), nullptr);
    EXPECT_EQ(b->ParentWindow(), frame.get());
    // a owns this window; close_tree closes owned windows first and recursively, so closing the
    // frame reaches the sheets and then this child.
    auto child = ui::OpenNew<w_sizes>(a.get());  // owned by a sheet
    ui::Close(frame.get());  // the sheets close with their frame, and what they own
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(child.valid());
}

TEST_F(Windows, ControlsOpenedAndClosedWhileTheProgramRuns) {
    auto* extra = ui::OpenUserObject<LoggedButton>(*main, "cb_extra", 10, 300);
    // The lookup finds the name "cb_extra" under its upper-case spelling.
    EXPECT_EQ(main->control("CB_EXTRA"), extra);
    EXPECT_NE(rt::Handle(extra).get(), 0);
    rt::Ref<ui::Control> ref(extra);
    // A timer set on the control's handle; the test expects CloseUserObject to remove it as well.
    rt::SetTimer(rt::Handle(extra), 0, 200);
    EXPECT_EQ(ui::CloseUserObject(extra).get(), 1);
    EXPECT_FALSE(ref.valid());
    EXPECT_EQ(main->control("cb_extra"), nullptr);
    EXPECT_EQ(main->controls().size(), 1u);
    EXPECT_TRUE(app.timers().empty());
    EXPECT_EQ(log, (Log{"constructor cb_extra", "destructor cb_extra"}));
}

}  // namespace

namespace {

// Opens maximized, like the print preview: a centred, resizable popup.
class w_maximized : public ui::Window {
public:
    std::vector<std::string> seen;
    // state is Maximized before opening, so open_window calls maximize before the open event. The
    // position and size set here only become the normal rectangle.
    explicit w_maximized(ui::WindowType t = ui::WindowType::Popup) {
        type = t;
        state = ui::WindowState::Maximized;
        Center = true;
        Resizable = true;
        set_position(320, 336);
        set_size(3698, 1980);
    }
    rt::EventResult resize(int t, int w, int h) override {
        seen.push_back(std::to_string(t) + ":" + std::to_string(w) + "x" + std::to_string(h));
        return rt::no_value;
    }
    rt::EventResult open() override {
        seen.push_back("open " + std::to_string(Width()) + "x" + std::to_string(Height()));
        return rt::no_value;
    }
};

TEST_F(Windows, AMaximizedWindowTakesTheWorkspaceAndItsResizeBeforeOpen) {
    // The screen: 1024 x 768 pixels, 4480 x 3072 units; the client area
    // less the border and the title bar.
    auto w = ui::OpenNew<w_maximized>(main);
    EXPECT_EQ(w->X(), 0);
    EXPECT_EQ(w->Y(), 0);
    EXPECT_EQ(w->Width(), 4480);
    EXPECT_EQ(w->Height(), 3072);
    // 4480 - 26 = 4454 and 3072 - 112 = 2960, with size type 2. This resize arrives before open,
    // which already sees the full screen size.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"2:4454x2960", "open 4480x3072"}));
    ui::Close(w.get());

    // A child window fills its parent's client area.
    auto child = ui::OpenNew<w_maximized>(main, ui::WindowType::Child);
    // A Child window lies inside its parent, so maximize uses the parent's work space instead of
    // the screen.
    EXPECT_EQ(child->Width(), main->WorkSpaceWidth());
    EXPECT_EQ(child->Height(), main->WorkSpaceHeight());
    EXPECT_EQ(child->seen.front(),
              "2:" + std::to_string(child->WorkSpaceWidth()) + "x" + std::to_string(child->WorkSpaceHeight()));
    EXPECT_EQ(child->seen.size(), 2u);

    // A window opened normally gets no resize when it opens.
    auto plain = ui::OpenNew<w_sizes>();
    // Without the Maximized state, open_window never calls set_frame, so no resize event is
    // raised.
    EXPECT_TRUE(plain->seen.empty());
}

}  // namespace
