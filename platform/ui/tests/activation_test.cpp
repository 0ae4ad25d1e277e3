// Activation, modality and the key focus, as the scripted user meets them:
// a press activates its window and the keys follow it; a closed sheet or
// dialog hands the keys back; a response window blocks the frame, its
// sheets and its parent until it closes, while its own windows work and
// sent messages arrive; a disabled focused control passes the focus on, and
// a disabled window lets go of the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;

// A sheet: two edits and a default button that counts its clicks.
class w_sheet : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    int saves = 0, activations = 0, notes = 0, drops = 0;
    w_sheet() {
        set_size(1400, 800);
        sle_1->TabOrder = 10;
        sle_2->TabOrder = 20;
        cb_save->TabOrder = 30;
        cb_save->Default = true;
        sle_1->Move(10, 10);
        sle_1->Resize(600, 90);
        sle_2->Move(10, 110);
        sle_2->Resize(600, 90);
        cb_save->Move(10, 210);
        cb_save->Resize(300, 100);
        cb_save->on("clicked", [this] { ++saves; });
        bind_message(ui::msg::User + 7, "ue_note");
        on("ue_note", [this] { ++notes; });
        sle_2->on("dragdrop", [this] { ++drops; });
    }

protected:
    rt::EventResult activate() override {
        ++activations;
        return rt::no_value;
    }
};

// A note window without a type of its own: the dialog opens it over itself.
class w_note : public ui::Window {
public:
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    int clicks = 0;
    w_note() {
        type = ui::WindowType::Popup;
        set_size(800, 400);
        cb_ok->Resize(300, 100);
        cb_ok->on("clicked", [this] { ++clicks; });
    }
};
ui::WindowVar<w_note> w_note_var;

// What the edits of the sheets and the dialog are told about the keys, in
// order: "a.sle_2+" getfocus, "a.sle_2-" losefocus.
std::vector<std::string> focus_log;
void log_focus(ui::Control& c, const std::string& name) {
    c.on("getfocus", [name] { focus_log.push_back(name + "+"); });
    c.on("losefocus", [name] { focus_log.push_back(name + "-"); });
}

// A response dialog: an edit, OK (Default) closes with the text, 取消
// (Cancel) closes, 说明 opens a note over the dialog.
class w_dialog : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    ui::CommandButton* cb_note = add<ui::CommandButton>("cb_note");
    w_dialog() {
        type = ui::WindowType::Response;
        Title = "对话框";
        set_size(1200, 600);
        sle_1->TabOrder = 10;
        cb_ok->TabOrder = 20;
        cb_cancel->TabOrder = 30;
        cb_note->TabOrder = 40;
        cb_ok->Default = true;
        cb_cancel->Cancel = true;
        sle_1->Resize(800, 90);
        for (ui::CommandButton* b : {cb_ok, cb_cancel, cb_note}) b->Resize(300, 100);
        cb_ok->on("clicked", [this] { ui::CloseWithReturn(this, sle_1->Text); });
        cb_cancel->on("clicked", [this] { ui::Close(this); });
        cb_note->on("clicked", [] { ui::Open(w_note_var); });
        log_focus(*sle_1, "d.sle_1");
    }
};
ui::WindowVar<w_dialog> w_dialog_var;

class m_frame : public ui::Menu {
public:
    ui::MenuItem* m_file = add("m_file", "文件(&F)");
    ui::MenuItem* m_ask = m_file->add("m_ask", "询问(&A)…");
    ui::MenuItem* m_exit = m_file->add("m_exit", "退出(&X)");
    rt::String answer;
    m_frame() {
        m_ask->on("clicked", [this] {
            ui::OpenWithParm(w_dialog_var, "", ParentWindow());
            answer = rt::message().StringParm;
        });
        m_exit->on("clicked", [this] { ui::Close(ParentWindow()); });
    }
};

class w_frame : public ui::Window {
public:
    w_frame() {
        type = ui::WindowType::MDI;
        Title = "框架";
        set_size(6000, 4000);
        ChangeMenu<m_frame>();
    }
    m_frame& menu() const { return *static_cast<m_frame*>(MenuID()); }
};

class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        frame = ui::OpenNew<w_frame>();
        ASSERT_TRUE(frame.valid());
        ui::OpenSheet(a, frame.get());
        ui::OpenSheet(b, frame.get());
        ASSERT_TRUE(a && b);
        b->Move(2000, 0);  // side by side
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_frame> frame;
    ui::WindowVar<w_sheet> a, b, c;
};

TEST_F(Activation, APressActivatesItsWindowAndTheKeysFollow) {
    ASSERT_EQ(user.screen().active_window(), b.get());
    const int before = a->activations;
    // The user clicks into the sheet below and types: the text lands there,
    // and Enter presses that sheet's default button, not the other's.
    user.click(*a->sle_2);
    EXPECT_EQ(user.screen().active_window(), a.get());
    EXPECT_EQ(a->activations, before + 1);
    EXPECT_EQ(ui::GetFocus(), a->sle_2);
    user.type("螺栓");
    user.press(kEnter);
    EXPECT_EQ(a->sle_2->Text.str(), "螺栓");
    EXPECT_EQ(b->sle_1->Text.str(), "");
    EXPECT_EQ(a->saves, 1);
    EXPECT_EQ(b->saves, 0);
    // And back: a right press activates too, a press on the active window
    // does not run its activate event again.
    user.right_click(*b->sle_2);
    EXPECT_EQ(user.screen().active_window(), b.get());
    const int b_activations = b->activations;
    user.click(*b->sle_1);
    EXPECT_EQ(b->activations, b_activations);
    user.type("x");
    EXPECT_EQ(b->sle_1->Text.str(), "x");
    EXPECT_EQ(a->sle_2->Text.str(), "螺栓");
    // A press on a sheet's own area, beside its controls, activates it too.
    user.click_at(*a.get(), 1000, 400);
    EXPECT_EQ(user.screen().active_window(), a.get());
    user.type("y");
    EXPECT_EQ(a->sle_2->Text.str(), "螺栓y");
}

TEST_F(Activation, ASheetUnderTwoOthersTakesTheKeysWhenTheyCloseInTurn) {
    ui::OpenSheet(c, frame.get());
    user.click(*a->sle_2);  // a on top, then b and c over it in turn
    user.click(*b->sle_1);
    user.click(*c->sle_1);
    ASSERT_EQ(user.screen().active_window(), c.get());
    user.close_box(*c.get());
    EXPECT_EQ(user.screen().active_window(), b.get());
    user.type("b");
    user.close_box(*b.get());
    EXPECT_EQ(user.screen().active_window(), a.get());
    EXPECT_EQ(ui::GetFocus(), a->sle_2);
    user.type("a");
    user.press(kTab);
    user.press(kEnter);
    EXPECT_EQ(a->sle_2->Text.str(), "a");
    EXPECT_EQ(a->saves, 1);
    // The last sheet closed leaves the frame active; it has no focus and
    // takes keys without a fault.
    user.close_box(*a.get());
    EXPECT_EQ(user.screen().active_window(), frame.get());
    user.type("z");
    user.press(kEnter);
}

TEST_F(Activation, ADialogGivesTheKeysBackToTheWindowActiveBeforeItWithItsFocus) {
    struct Way {
        const char* name;
        std::function<void(ui::TestDriver&, w_dialog&)> close;
        const char* answer;
    };
    const Way ways[] = {
        {"取消", [](ui::TestDriver& u, w_dialog& d) { u.click(*d.cb_cancel); }, ""},
        {"close box", [](ui::TestDriver& u, w_dialog& d) { u.close_box(d); }, ""},
        {"Esc", [](ui::TestDriver& u, w_dialog&) { u.press(kEsc); }, ""},
        {"Enter", [](ui::TestDriver& u, w_dialog&) {
             u.type("好");
             u.press(kEnter);
         }, "好"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        a->sle_2->set_text("");
        user.click(*a->sle_2);
        // Chosen from the frame's menu, opened with the frame as its parent.
        user.when_opens("w_dialog", [&](ui::Window& w) {
            EXPECT_EQ(user.screen().active_window(), &w);
            way.close(user, static_cast<w_dialog&>(w));
        });
        EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问(A)…"}));
        EXPECT_FALSE(w_dialog_var);
        EXPECT_EQ(frame->menu().answer.str(), way.answer);
        EXPECT_EQ(user.screen().active_window(), a.get());
        EXPECT_EQ(ui::GetFocus(), a->sle_2);
        user.type("螺栓");
        EXPECT_EQ(a->sle_2->Text.str(), "螺栓");
        EXPECT_EQ(b->sle_1->Text.str(), "");
    }
}

// The focused control of the window that loses the activation is told it
// lost the keys, the one of the window that gains it that it has them:
// once each per change, by a press, a dialog opening and closing and a
// sheet closing (a closing window's controls are told nothing, they are
// going); a window whose activation does not change hears nothing.
TEST_F(Activation, TheFocusedControlsHearOnceWhenTheActivationMoves) {
    for (w_sheet* s : {a.get(), b.get()}) {
        const std::string n = s == a.get() ? "a." : "b.";
        log_focus(*s->sle_1, n + "sle_1");
        log_focus(*s->sle_2, n + "sle_2");
    }
    ASSERT_EQ(ui::GetFocus(), b->sle_1);
    ASSERT_EQ(a->GetFocus(), a->sle_1);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {"press on the other sheet's focus", [&] { user.click(*a->sle_1); }, {"b.sle_1-", "a.sle_1+"}},
        {"press inside the active sheet", [&] { user.click(*a->sle_2); }, {"a.sle_1-", "a.sle_2+"}},
        {"press on the active control", [&] { user.click(*a->sle_2); }, {}},
        {"press on the first sheet again", [&] { user.click(*b->sle_1); }, {"a.sle_2-", "b.sle_1+"}},
        {"press beside the controls", [&] { user.click_at(*a.get(), 1000, 400); }, {"b.sle_1-", "a.sle_2+"}},
        {"BringToTop of the active sheet", [&] { a->BringToTop(); }, {}},
        {"a dialog opens and closes",
         [&] {
             user.when_opens("w_dialog", [&](ui::Window&) {
                 focus_log.push_back("|");
                 user.press(kEsc);
             });
             EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问(A)…"}));
         },
         {"a.sle_2-", "d.sle_1+", "|", "a.sle_2+"}},
        {"a dialog's own focus move",
         [&] {
             user.when_opens("w_dialog", [&](ui::Window& w) {
                 user.click(*static_cast<w_dialog&>(w).cb_cancel);
             });
             EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问(A)…"}));
         },
         {"a.sle_2-", "d.sle_1+", "d.sle_1-", "a.sle_2+"}},
        {"the active sheet closes", [&] { user.close_box(*a.get()); }, {"b.sle_1+"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        focus_log.clear();
        step.act();
        EXPECT_EQ(focus_log, step.heard);
    }
    // The keys are where the events said.
    EXPECT_EQ(ui::GetFocus(), b->sle_1);
    user.type("k");
    EXPECT_EQ(b->sle_1->Text.str(), "k");
}

// A losefocus script that runs while the keys move may show a message,
// close windows or activate another one: the activation ends on an open
// window that takes the keys, and no control hears a getfocus twice or
// after the keys went on.
TEST_F(Activation, ALoseFocusScriptThatMovesTheActivationLeavesItConsistent) {
    struct Case {
        const char* name;
        std::function<void()> script;  // the losefocus script of a.sle_2
        std::function<w_sheet*()> active;  // the sheet active at the end
        std::vector<std::string> heard;
        int boxes;
    };
    const Case cases[] = {
        {"shows a message", [] { ui::MessageBox("提示", "离开"); },
         [this] { return b.get(); }, {"a.sle_2-", "b.sle_1+"}, 1},
        // The sheet active before it takes the keys back.
        {"closes the window clicked", [this] { ui::Close(b.get()); },
         [this] { return a.get(); }, {"a.sle_2-", "a.sle_2+"}, 0},
        {"closes its own window", [this] { ui::Close(a.get()); },
         [this] { return b.get(); }, {"a.sle_2-", "b.sle_1+"}, 0},
        {"activates a third sheet", [this] { c->BringToTop(); },
         [this] { return c.get(); }, {"a.sle_2-", "c.sle_1+"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (auto* v : {&a, &b, &c})
            if (*v) ui::Close(v->get());
        ui::OpenSheet(c, frame.get());
        ui::OpenSheet(b, frame.get());
        ui::OpenSheet(a, frame.get());
        ASSERT_TRUE(a && b && c);
        b->Move(2000, 0);
        c->Move(0, 2000);
        for (w_sheet* s : {a.get(), b.get(), c.get()}) {
            const std::string n = s == a.get() ? "a." : s == b.get() ? "b." : "c.";
            log_focus(*s->sle_1, n + "sle_1");
            log_focus(*s->sle_2, n + "sle_2");
        }
        user.click(*a->sle_2);
        a->sle_2->on("losefocus", [&] {
            focus_log.push_back("a.sle_2-");
            k.script();
        });
        focus_log.clear();
        user.journal().clear();
        user.click(*b->sle_1);
        EXPECT_EQ(focus_log, k.heard);
        EXPECT_EQ(static_cast<int>(user.journal().size()), k.boxes);
        w_sheet* want = k.active();
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(user.screen().active_window(), want);
        EXPECT_EQ(ui::GetFocus(), want->GetFocus());
        user.type("q");
        auto* edit = dynamic_cast<ui::SingleLineEdit*>(want->GetFocus());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Text.str().back(), 'q');
    }
}

// Of two sheets side by side each keeps its focus, but only the active
// one's edit shows the caret and the selection: the user sees where the
// keys go.
TEST_F(Activation, OnlyTheActiveSheetShowsACaretAndASelection) {
    const gfx::Rgb ink = ui::to_gfx(ui::sys_colour(8)), band = ui::to_gfx(ui::sys_colour(13));
    auto count = [](ui::Control& c, gfx::Rgb colour) {
        const gfx::Surface pic = ui::render_control(c);
        int n = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (pic.pixel(x, y) == colour) ++n;
        return n;
    };
    a->sle_2->set_text("abc");
    user.click(*a->sle_1);
    user.press(kTab);  // a's sle_2, its text selected
    ASSERT_EQ(a->sle_2->SelectedText().str(), "abc");
    EXPECT_GT(count(*a->sle_2, band), 0);
    user.click(*b->sle_1);
    user.type("def");
    const int b_active = count(*b->sle_1, ink);
    ASSERT_TRUE(ui::write_png(ui::render_window(*frame), rt::String::from_utf8(::testing::TempDir() + "two_sheets_focus.png")));
    // a is inactive: its edit keeps the focus and the selection, unshown.
    EXPECT_TRUE(a->sle_2->has_focus());
    EXPECT_FALSE(a->sle_2->has_keyboard_focus());
    EXPECT_EQ(a->sle_2->SelectedText().str(), "abc");
    EXPECT_EQ(count(*a->sle_2, band), 0);
    // Back to a: its selection shows again and b's caret goes.
    user.click_at(*a.get(), 1000, 400);
    EXPECT_GT(count(*a->sle_2, band), 0);
    EXPECT_LT(count(*b->sle_1, ink), b_active);
    user.type("x");
    EXPECT_EQ(a->sle_2->Text.str(), "x");
}

// The title bars show which window is active: the active sheet and its
// frame; a dialog over them leaves both inactive.
TEST_F(Activation, TheTitleBarsShowWhichWindowIsActive) {
    auto caption = [](ui::Window& w) {
        const gfx::Surface pic = ui::render_window(w);
        const int at = w.border_px() + 2;
        return pic.pixel(at, at);
    };
    const gfx::Rgb active = ui::to_gfx(ui::sys_colour(2)), inactive = ui::to_gfx(ui::sys_colour(3));
    user.click(*a->sle_1);
    EXPECT_EQ(caption(*a.get()), active);
    EXPECT_EQ(caption(*b.get()), inactive);
    EXPECT_EQ(caption(*frame), active);
    user.click(*b->sle_1);
    EXPECT_EQ(caption(*a.get()), inactive);
    EXPECT_EQ(caption(*b.get()), active);
    user.when_opens("w_dialog", [&](ui::Window& d) {
        EXPECT_EQ(caption(d), active);
        EXPECT_EQ(caption(*b.get()), inactive);
        EXPECT_EQ(caption(*frame), inactive);
        ASSERT_TRUE(ui::write_png(ui::render_screen(), rt::String::from_utf8(::testing::TempDir() + "dialog_over_sheets.png")));
        user.press(kEsc);
    });
    EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问(A)…"}));
    EXPECT_EQ(caption(*b.get()), active);
    EXPECT_EQ(caption(*frame), active);
}

TEST_F(Activation, AResponseWindowBlocksTheFrameItsSheetsAndItsParentUntilItCloses) {
    user.click(*a->sle_1);
    bool ran = false;
    user.when_opens("w_dialog", [&](ui::Window& w) {
        ran = true;
        auto& d = static_cast<w_dialog&>(w);
        ui::Control* focus_before = a->GetFocus();
        // Pointer, keys and menus of the windows behind do nothing ...
        user.click(*a->cb_save);
        user.double_click(*b->sle_2);
        user.right_click(*b->sle_2);
        user.click_at(*b.get(), 1200, 700);
        EXPECT_EQ(a->saves, 0);
        EXPECT_EQ(a->GetFocus(), focus_before);
        EXPECT_EQ(user.screen().active_window(), &d);
        // A drag from the dialog drops nothing on them.
        d.sle_1->Drag(ui::DragMode::Begin);
        user.move_to(*b->sle_2, 50, 40);
        user.mouse_up(b->sle_2->screen_x() + 50, b->sle_2->screen_y() + 40);
        EXPECT_EQ(b->drops, 0);
        EXPECT_FALSE(user.choose_menu(*frame, {"文件(F)", "退出(X)"}));
        user.close_box(*frame);
        user.close_box(*b.get());
        EXPECT_TRUE(frame->is_open());
        EXPECT_TRUE(b->is_open());
        EXPECT_TRUE(d.is_open());
        // ... a script may still activate one: the dialog stays active.
        b->BringToTop();
        EXPECT_EQ(user.screen().active_window(), &d);
        // Messages a script sends still arrive.
        user.send(*a.get(), ui::msg::User + 7, 0, 0);
        EXPECT_EQ(a->notes, 1);
        // The dialog takes its own input, and so does the note it opens.
        user.type("好");
        user.click(*d.cb_note);
        w_note* note = w_note_var.get();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->ParentWindow(), &d);
        EXPECT_EQ(user.screen().active_window(), note);
        user.click(*note->cb_ok);
        EXPECT_EQ(note->clicks, 1);
        user.close_box(*note);
        EXPECT_EQ(user.screen().active_window(), &d);
        user.press(kTab);    // from 说明 round to the edit
        user.press(kEnter);  // OK, the default button
    });
    EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "询问(A)…"}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(frame->menu().answer.str(), "好");
    EXPECT_EQ(a->sle_1->Text.str(), "");
    // Closing it gives the input back.
    user.click(*a->cb_save);
    EXPECT_EQ(a->saves, 1);
    a->sle_1->Drag(ui::DragMode::Begin);
    user.move_to(*b->sle_2, 50, 40);
    user.mouse_up(b->sle_2->screen_x() + 50, b->sle_2->screen_y() + 40);
    EXPECT_EQ(b->drops, 1);
    user.close_box(*b.get());
    EXPECT_FALSE(b);
    EXPECT_TRUE(user.choose_menu(*frame, {"文件(F)", "退出(X)"}));
    EXPECT_FALSE(frame.valid());
}

// A dialog whose 检查 button disables itself when clicked.
class w_check : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_check = add<ui::CommandButton>("cb_check");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    std::vector<std::string> heard;
    w_check() {
        type = ui::WindowType::Response;
        set_size(1200, 600);
        sle_1->TabOrder = 10;
        cb_check->TabOrder = 20;
        cb_ok->TabOrder = 30;
        cb_cancel->TabOrder = 40;
        cb_ok->Default = true;
        cb_cancel->Cancel = true;
        for (ui::CommandButton* x : {cb_check, cb_ok, cb_cancel}) x->Resize(300, 100);
        cb_check->on("clicked", [this] {
            heard.push_back("check");
            cb_check->set_enabled(false);
        });
        cb_ok->on("clicked", [this] { heard.push_back("ok"); });
        cb_cancel->on("clicked", [this] {
            heard.push_back("cancel");
            ui::Close(this);
        });
    }
};
ui::WindowVar<w_check> w_check_var;

TEST_F(Activation, AButtonThatDisablesItselfPassesTheFocusOnAndTabEnterEscWork) {
    std::vector<std::string> heard;
    user.when_opens("w_check", [&](ui::Window& w) {
        auto& d = static_cast<w_check&>(w);
        user.click(*d.cb_check);
        EXPECT_EQ(d.GetFocus(), d.cb_ok);
        user.press(kTab);
        EXPECT_EQ(d.GetFocus(), d.cb_cancel);
        user.press(kTab, rt::kShiftFlag);
        EXPECT_EQ(d.GetFocus(), d.cb_ok);
        user.press(kTab, rt::kShiftFlag);  // past the disabled button
        EXPECT_EQ(d.GetFocus(), d.sle_1);
        user.press(kEnter);
        // Every stop disabled: the window holds no focus, its keys still work.
        d.sle_1->set_enabled(false);
        d.cb_ok->set_enabled(false);
        EXPECT_EQ(d.GetFocus(), d.cb_cancel);
        d.cb_cancel->Cancel = false;
        d.cb_cancel->set_enabled(false);
        EXPECT_EQ(d.GetFocus(), nullptr);
        user.press(kTab);
        d.cb_cancel->Cancel = true;
        d.cb_cancel->set_enabled(true);
        user.press(kTab);
        EXPECT_EQ(d.GetFocus(), d.cb_cancel);
        d.cb_cancel->set_enabled(false);
        d.cb_cancel->set_enabled(true);
        heard = d.heard;
        user.press(kEsc);
    });
    ui::Open(w_check_var);
    EXPECT_FALSE(w_check_var);
    EXPECT_EQ(heard, (std::vector<std::string>{"check", "ok"}));
}

// A holder of controls (a user object) disabled while one inside holds the
// focus: the focus leaves the holder.
class Holder : public ui::Control {
public:
    ui::SingleLineEdit* sle_in = add<ui::SingleLineEdit>("sle_in");
    Holder() { sle_in->TabOrder = 10; }
    bool focusable() const override { return false; }
};

class w_form : public ui::Window {
public:
    Holder* uo_1 = add<Holder>("uo_1");
    ui::SingleLineEdit* sle_out = add<ui::SingleLineEdit>("sle_out");
    w_form() {
        uo_1->TabOrder = 10;
        sle_out->TabOrder = 20;
    }
};

TEST_F(Activation, DisablingAHolderMovesTheFocusOutOfIt) {
    auto form = ui::OpenNew<w_form>();
    ASSERT_EQ(form->GetFocus(), form->uo_1->sle_in);
    form->uo_1->set_enabled(false);
    EXPECT_EQ(form->GetFocus(), form->sle_out);
    user.press(kTab);  // never back into the disabled holder
    EXPECT_EQ(form->GetFocus(), form->sle_out);
    user.type("x");
    EXPECT_EQ(form->sle_out->Text.str(), "x");
}

// A button that takes the mouse capture while the pointer is over it, as
// the skinned button does.
class HoverButton : public ui::CommandButton {
public:
    void on_mouse_move(int x, int y, std::uint32_t flags) override {
        if (is_over(x, y)) {
            if (ui::GetCapture() != this) ui::SetCapture(this);
        } else if (ui::GetCapture() == this) {
            ui::ReleaseCapture();
        }
        ui::CommandButton::on_mouse_move(x, y, flags);
    }
};

class w_owner : public ui::Window {
public:
    HoverButton* cb_ask = add<HoverButton>("cb_ask");
    bool disable = true;
    rt::String answer;
    w_owner() {
        set_size(3000, 2000);
        cb_ask->TabOrder = 10;
        cb_ask->Move(100, 100);
        cb_ask->Resize(400, 120);
        cb_ask->on("clicked", [this] {
            if (disable) set_enabled(false);
            ui::OpenWithParm(w_dialog_var, "");
            answer = rt::message().StringParm;
            set_enabled(true);
        });
    }
};

TEST_F(Activation, ADialogOverAnOwnerWhoseButtonHeldTheMouseTakesClicks) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "owner disabled" : "owner blocked");
        auto owner = ui::OpenNew<w_owner>();
        owner->disable = disable;
        user.move_to(*owner->cb_ask, 50, 50);
        ASSERT_EQ(ui::GetCapture(), owner->cb_ask);
        user.when_opens("w_dialog", [&](ui::Window& w) {
            auto& d = static_cast<w_dialog&>(w);
            EXPECT_EQ(ui::GetCapture(), nullptr);
            user.click(*d.sle_1);
            user.type("好");
            user.move_to(*d.cb_ok, 10, 10);
            user.click(*d.cb_ok);
        });
        user.press(kSpace);  // the focused button, under the pointer
        EXPECT_FALSE(w_dialog_var);
        EXPECT_EQ(owner->answer.str(), "好");
        ui::Close(owner.get());
    }
}

}  // namespace
