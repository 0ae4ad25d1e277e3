// Windows and controls the program hides, shows or disables while the user
// works, met through the scripted user: what does not show takes no keys,
// no activation, no focus and no default or cancel press; a hidden active
// window hands the activation on as closing it would; a hidden or disabled
// focus moves on when the script that hid or disabled it has ended, and
// one shown or enabled again by then ends as it started.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/messagebox.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32, kDown = 40, kAlt = 18, kCtrl = 17, kF4 = 115,
              kF6 = 117;

// What the controls and windows are told, in order: "sle_1+" getfocus,
// "sle_1-" losefocus, "w_main*" activate.
std::vector<std::string> told;
void tell_focus(ui::Control& c) {
    const std::string name = c.name().str();
    c.on("getfocus", [name] { told.push_back(name + "+"); });
    c.on("losefocus", [name] { told.push_back(name + "-"); });
}

// Puts a control in its holder at (x, y), with its size and tab order.
void place(ui::Control& c, int tab, int x, int y, int width, int height) {
    c.TabOrder = tab;
    c.Move(x, y);
    c.Resize(width, height);
}

// Stacks controls one under another, 600 wide, in tab order 10, 20, ...
void stack(std::initializer_list<ui::Control*> controls) {
    int y = 20, tab = 10;
    for (ui::Control* c : controls) {
        place(*c, tab, 20, y, 600, 90);
        y += 120;
        tab += 10;
    }
}

// A way for the user to press a control.
struct Way {
    const char* name;
    std::function<void()> press;
};

class Shows : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    void SetUp() override { told.clear(); }
    // Alt held while `keys` are pressed (each down and up), then released.
    void alt(std::initializer_list<int> keys) {
        user.key_down(kAlt);
        for (int k : keys) user.press(k);
        user.key_up(kAlt);
    }
    void ctrl(int key) {
        user.key_down(kCtrl);
        user.press(key, rt::kCtrlFlag);
        user.key_up(kCtrl);
    }
    // The window's timer runs once, a second from now, and stops.
    void tick(ui::Window& w) {
        ASSERT_EQ(ui::Timer(1, w).get(), 1);
        user.advance(1000);
        w.Timer(0);
    }
    // The message boxes in the journal from entry `from` on.
    std::size_t boxes_since(std::size_t from) {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.journal().size(); ++i)
            n += user.journal()[i].kind == ui::JournalEntry::Kind::MessageBox;
        return n;
    }
    // The window as the paint cycle left it, to look at.
    void picture(ui::Window& w, const std::string& png) {
        w.paint_pending();
        EXPECT_TRUE(ui::write_png(w.surface(), rt::String::from_utf8(::testing::TempDir() + png)));
    }
};

// --- windows ------------------------------------------------------------------------

// A window that closes to the tray: its closequery hides it and keeps it
// open while `to_tray` is set.  An edit, 保存 (Default, Alt+S).
class w_tray : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    bool to_tray = true;
    int asked = 0, saves = 0, activations = 0;
    w_tray() {
        Title = "仓库";
        set_size(1600, 800);
        set_position(100, 100);
        place(*sle_1, 10, 0, 0, 800, 90);
        place(*cb_save, 20, 0, 200, 400, 100);
        cb_save->Text = "保存(&S)";
        cb_save->Default = true;
        cb_save->on("clicked", [this] { ++saves; });
    }

protected:
    rt::EventResult closequery() override {
        ++asked;
        if (!to_tray) return rt::no_value;
        Hide();
        return rt::EventResult(1);
    }
    rt::EventResult activate() override {
        ++activations;
        return rt::no_value;
    }
};

// Another window the user sees: an edit, 确定 (Default), 取消 (Cancel).
class w_seen : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    int asked = 0, oks = 0, cancels = 0, activations = 0;
    w_seen() {
        Title = "另一个";
        set_size(1600, 800);
        set_position(1000, 600);
        place(*sle_1, 10, 0, 0, 800, 90);
        place(*cb_ok, 20, 0, 200, 400, 100);
        cb_ok->Text = "确定";
        cb_ok->Default = true;
        place(*cb_cancel, 30, 500, 200, 400, 100);
        cb_cancel->Text = "取消";
        cb_cancel->Cancel = true;
        cb_ok->on("clicked", [this] { ++oks; });
        cb_cancel->on("clicked", [this] { ++cancels; });
    }

protected:
    rt::EventResult closequery() override {
        ++asked;
        told.push_back("w_seen closequery");
        return rt::no_value;
    }
    rt::EventResult activate() override {
        ++activations;
        return rt::no_value;
    }
};

TEST_F(Shows, AWindowClosedToTheTrayLeavesTheKeysToTheWindowTheUserSees) {
    auto seen = ui::OpenNew<w_seen>();
    auto tray = ui::OpenNew<w_tray>();
    user.type("ab");
    ASSERT_EQ(tray->sle_1->Text.str(), "ab");

    // Alt+F4: closequery hides the window and refuses; the activation goes
    // on as a close would have sent it.
    alt({kF4});
    EXPECT_EQ(tray->asked, 1);
    ASSERT_TRUE(tray->is_open());
    EXPECT_FALSE(tray->Visible());
    EXPECT_EQ(user.screen().active_window(), seen.get());
    EXPECT_EQ(seen->activations, 1);
    EXPECT_EQ(user.screen().focus(), seen->sle_1);
    picture(*seen, "shows_tray_seen.png");

    // Typing, Enter, Esc, Alt+S and Tab are the seen window's.
    user.type("cd");
    EXPECT_EQ(seen->sle_1->Text.str(), "cd");
    EXPECT_EQ(tray->sle_1->Text.str(), "ab");
    user.press(kEnter);
    user.press(kEsc);
    alt({'S'});
    EXPECT_EQ(seen->oks, 1);
    EXPECT_EQ(seen->cancels, 1);
    EXPECT_EQ(tray->saves, 0);
    user.press(kTab);
    EXPECT_EQ(seen->GetFocus(), seen->cb_ok);

    // Alt+F4 closes the window the user sees, not the hidden one.
    alt({kF4});
    EXPECT_EQ(told, std::vector<std::string>{"w_seen closequery"});
    EXPECT_FALSE(seen.valid());
    EXPECT_EQ(tray->asked, 1);

    // Only the hidden window is left: nothing is active, no key reaches it.
    EXPECT_EQ(user.screen().active_window(), nullptr);
    EXPECT_EQ(user.screen().focus(), nullptr);
    user.type("x");
    user.press(kEnter);
    alt({'S'});
    alt({kF4});
    EXPECT_EQ(tray->sle_1->Text.str(), "ab");
    EXPECT_EQ(tray->saves, 0);
    EXPECT_EQ(tray->asked, 1);

    // Shown again with no shown window active, it takes the activation and
    // the keys.
    const int activations = tray->activations;
    tray->Show();
    EXPECT_EQ(user.screen().active_window(), tray.get());
    EXPECT_EQ(tray->activations, activations + 1);
    EXPECT_EQ(user.screen().focus(), tray->sle_1);
    user.type("e");
    user.press(kEnter);
    EXPECT_EQ(tray->sle_1->Text.str(), "abe");
    EXPECT_EQ(tray->saves, 1);
    picture(*tray, "shows_tray_back.png");
    tray->to_tray = false;
    alt({kF4});
    EXPECT_FALSE(tray.valid());
}

// The other window minimized to the taskbar is active and takes no keys:
// the window the program brings back from the tray takes them.
TEST_F(Shows, AWindowShownWhileTheActiveOneIsMinimizedTakesTheKeys) {
    auto tray = ui::OpenNew<w_tray>();
    auto seen = ui::OpenNew<w_seen>();
    seen->MinBox = true;
    app.dispatch([&] { tray->Hide(); });
    ASSERT_EQ(user.screen().active_window(), seen.get());
    user.minimize_box(*seen);
    ASSERT_EQ(user.screen().focus(), nullptr);
    const int activations = tray->activations;
    app.dispatch([&] { tray->Show(); });
    EXPECT_EQ(user.screen().active_window(), tray.get());
    EXPECT_EQ(tray->activations, activations + 1);
    EXPECT_EQ(user.screen().focus(), tray->sle_1);
    user.type("k");
    user.press(kEnter);
    EXPECT_EQ(tray->sle_1->Text.str(), "k");
    EXPECT_EQ(tray->saves, 1);
    EXPECT_EQ(seen->sle_1->Text.str(), "");
    EXPECT_EQ(seen->oks, 0);
    tray->to_tray = false;
    ui::Close(tray.get());
    ui::Close(seen.get());
}

// The tray window's menu bar: 文件(F) > 关于(A).
class m_tray : public ui::Menu {
public:
    ui::MenuItem* m_file = add("m_file", "文件(&F)");
    ui::MenuItem* m_about = m_file->add("m_about", "关于(&A)");
};

// F10 gave the menu bar the keys, then the program hid the window in the
// tray: the bar lets them go, and the window brought back takes its keys in
// its field and its default button, not in the menu.
TEST_F(Shows, AMenuBarHoldingTheKeysLetsThemGoWhenItsWindowHides) {
    auto seen = ui::OpenNew<w_seen>();
    auto tray = ui::OpenNew<w_tray>();
    int abouts = 0;
    tray->ChangeMenu<m_tray>()->m_about->on("clicked", [&] { ++abouts; });
    user.press(121);  // F10
    ASSERT_TRUE(tray->menu_keys());
    app.dispatch([&] { tray->Hide(); });
    EXPECT_FALSE(tray->menu_keys());
    app.dispatch([&] { tray->Show(); });
    user.click(*tray->sle_1);
    ASSERT_EQ(user.screen().focus(), tray->sle_1);
    user.press('F');
    user.press('A');
    user.press(kEnter);
    EXPECT_EQ(abouts, 0);
    EXPECT_EQ(tray->saves, 1);
    EXPECT_FALSE(tray->menu_keys());
    tray->to_tray = false;
    ui::Close(tray.get());
    ui::Close(seen.get());
}

// A find box over a document: 查找 (Default) counts a search and hides the
// box; 关闭 (Cancel) closes it.
class w_find : public ui::Window {
public:
    ui::SingleLineEdit* sle_what = add<ui::SingleLineEdit>("sle_what");
    ui::CommandButton* cb_find = add<ui::CommandButton>("cb_find");
    ui::CommandButton* cb_close = add<ui::CommandButton>("cb_close");
    int finds = 0, closes = 0;
    w_find() {
        type = ui::WindowType::Popup;
        Title = "查找";
        set_size(1400, 500);
        set_position(600, 300);
        place(*sle_what, 10, 0, 0, 800, 90);
        place(*cb_find, 20, 0, 200, 300, 100);
        cb_find->Text = "查找";
        cb_find->Default = true;
        place(*cb_close, 30, 400, 200, 300, 100);
        cb_close->Text = "关闭";
        cb_close->Cancel = true;
        cb_find->on("clicked", [this] {
            ++finds;
            Hide();
        });
        cb_close->on("clicked", [this] {
            ++closes;
            ui::Close(this);
        });
    }
};

// The document: a text and 查找(&F), which shows the find box again.
class w_doc : public ui::Window {
public:
    ui::SingleLineEdit* sle_text = add<ui::SingleLineEdit>("sle_text");
    ui::CommandButton* cb_find = add<ui::CommandButton>("cb_find");
    rt::Ref<w_find> find;
    int activations = 0;
    w_doc() {
        Title = "文档";
        set_size(2400, 1400);
        place(*sle_text, 10, 0, 0, 1600, 90);
        place(*cb_find, 20, 0, 200, 400, 100);
        cb_find->Text = "查找(&F)";
        cb_find->on("clicked", [this] {
            if (find.valid()) find->Show();
        });
    }

protected:
    rt::EventResult activate() override {
        ++activations;
        return rt::no_value;
    }
};

TEST_F(Shows, AFindBoxThatHidesItselfGivesTheKeysBack) {
    auto doc = ui::OpenNew<w_doc>();
    doc->find = ui::OpenNew<w_find>(doc.get());
    w_find& find = *doc->find;
    ASSERT_EQ(user.screen().active_window(), &find);
    user.type("螺栓");
    user.press(kEnter);
    EXPECT_EQ(find.finds, 1);
    EXPECT_FALSE(find.Visible());
    EXPECT_EQ(user.screen().active_window(), doc.get());
    EXPECT_EQ(user.screen().focus(), doc->sle_text);

    // The document takes the keys; the hidden box's buttons hear nothing.
    user.type("x");
    user.press(kEnter);
    user.press(kEsc);
    EXPECT_EQ(doc->sle_text->Text.str(), "x");
    EXPECT_EQ(find.sle_what->Text.str(), "螺栓");
    EXPECT_EQ(find.finds, 1);
    EXPECT_EQ(find.closes, 0);

    // 查找 shows the box again behind the document, which keeps the keys.
    alt({'F'});
    EXPECT_TRUE(find.Visible());
    EXPECT_EQ(user.screen().active_window(), doc.get());
    user.press(kTab, rt::kShiftFlag);
    user.press(35);  // End
    user.type("y");
    EXPECT_EQ(doc->sle_text->Text.str(), "xy");
    // A click on it activates it; Enter searches and hides it again.
    ASSERT_TRUE(doc->find.valid());
    user.click(*find.sle_what);
    EXPECT_EQ(user.screen().active_window(), &find);
    user.type("钉");
    user.press(kEnter);
    EXPECT_EQ(find.finds, 2);
    EXPECT_EQ(find.sle_what->Text.str(), "螺栓钉");
    EXPECT_EQ(user.screen().active_window(), doc.get());
    // Closing the document closes the box it owns.
    user.close_box(*doc);
    EXPECT_FALSE(doc.valid());
}

// A sheet with an edit.
class w_page : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    w_page() {
        set_size(1400, 800);
        place(*sle_1, 10, 0, 0, 600, 90);
    }
};

class w_frame : public ui::Window {
public:
    w_frame() {
        type = ui::WindowType::MDIHelp;
        Title = "框架";
        set_size(3500, 2400);
    }
};

TEST_F(Shows, CtrlF6AndAClosePassOverHiddenSheets) {
    auto frame = ui::OpenNew<w_frame>();
    rt::Ref<w_page> s1 = ui::OpenNew<w_page>(frame.get());
    rt::Ref<w_page> s2 = ui::OpenNew<w_page>(frame.get());
    rt::Ref<w_page> s3 = ui::OpenNew<w_page>(frame.get());
    s2->Hide();
    ASSERT_EQ(user.screen().active_window(), s3.get());
    ctrl(kF6);  // from the last sheet opened back to the first
    EXPECT_EQ(user.screen().active_window(), s1.get());
    ctrl(kF6);  // over the hidden one
    EXPECT_EQ(user.screen().active_window(), s3.get());
    user.type("3");
    EXPECT_EQ(s3->sle_1->Text.str(), "3");
    EXPECT_EQ(s2->sle_1->Text.str(), "");
    // Shown again, a sheet stays behind the active one.
    s2->Show();
    EXPECT_EQ(user.screen().active_window(), s3.get());
    // The active sheet closed: the activation goes to the sheet shown that
    // was active last, not to one active after it and hidden since.
    user.click(*s2->sle_1);
    user.click(*s1->sle_1);
    ASSERT_EQ(user.screen().active_window(), s1.get());
    s2->Hide();
    ctrl(kF4);
    EXPECT_FALSE(s1.valid());
    EXPECT_EQ(user.screen().active_window(), s3.get());
    user.type("x");
    EXPECT_EQ(s3->sle_1->Text.str(), "3x");
    // The active sheet hidden: as closing it would, to the frame when no
    // sheet shows.
    s3->Hide();
    EXPECT_EQ(user.screen().active_window(), frame.get());
    user.type("y");
    EXPECT_EQ(s3->sle_1->Text.str(), "3x");
    EXPECT_EQ(s2->sle_1->Text.str(), "");
    // The frame hidden (closed to the tray) takes its sheets with it; shown
    // again, it gives the activation to its top sheet that shows.
    s3->Show();
    EXPECT_EQ(user.screen().active_window(), frame.get());
    frame->Hide();
    EXPECT_EQ(user.screen().active_window(), nullptr);
    user.type("z");
    ctrl(kF6);
    EXPECT_EQ(s3->sle_1->Text.str(), "3x");
    frame->Show();
    EXPECT_EQ(user.screen().active_window(), s3.get());
    user.type("z");
    EXPECT_EQ(s3->sle_1->Text.str(), "3xz");
    ui::Close(frame.get());
}

TEST_F(Shows, ClosingAPopupWhoseOwnerIsHiddenActivatesTheWindowShown) {
    auto seen = ui::OpenNew<w_seen>();
    auto owner = ui::OpenNew<w_tray>();
    auto popup = ui::OpenNew<w_find>(owner.get());
    ASSERT_EQ(user.screen().active_window(), popup.get());
    owner->Hide();
    EXPECT_EQ(user.screen().active_window(), popup.get());  // a popup stays shown
    user.press(kEsc);  // 关闭
    EXPECT_FALSE(popup.valid());
    EXPECT_EQ(user.screen().active_window(), seen.get());
    user.type("a");
    user.press(kEnter);
    EXPECT_EQ(seen->sle_1->Text.str(), "a");
    EXPECT_EQ(seen->oks, 1);
    EXPECT_EQ(owner->sle_1->Text.str(), "");
    EXPECT_EQ(owner->saves, 0);
    owner->to_tray = false;
    ui::Close(owner.get());
    ui::Close(seen.get());
}

// A window whose timer hides it and its focused edit and shows both again
// within its script, as the date picker hides its window while it opens.
class w_blink : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    bool disable = false;
    w_blink() {
        set_size(1400, 800);
        place(*sle_1, 10, 0, 0, 600, 90);
        place(*sle_2, 20, 0, 200, 600, 90);
    }

protected:
    rt::EventResult timer() override {
        Hide();
        sle_1->Hide();
        if (disable) sle_1->set_enabled(false);
        told.push_back("tick");
        if (disable) sle_1->set_enabled(true);
        sle_1->Show();
        Show();
        return rt::no_value;
    }
    rt::EventResult activate() override {
        told.push_back("activate");
        return rt::no_value;
    }
};

TEST_F(Shows, HiddenAndShownAgainWithinOneScriptEndsAsItStarted) {
    auto other = ui::OpenNew<w_seen>();
    auto w = ui::OpenNew<w_blink>();
    tell_focus(*w->sle_1);
    tell_focus(*w->sle_2);
    tell_focus(*other->sle_1);
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled too" : "hidden");
        told.clear();
        w->disable = disable;
        tick(*w);
        EXPECT_EQ(told, (std::vector<std::string>{"tick"}));
        EXPECT_EQ(user.screen().active_window(), w.get());
        EXPECT_EQ(user.screen().focus(), w->sle_1);
    }
    user.type("a");
    EXPECT_EQ(w->sle_1->Text.str(), "a");
    ui::Close(w.get());
    ui::Close(other.get());
}

// A response window that its timer hides and, a tick later, shows again
// (a progress box out of the way while it works), and the window that
// opens it.
class w_busy : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    int ticks = 0, oks = 0;
    w_busy() {
        type = ui::WindowType::Response;
        set_size(1200, 600);
        place(*sle_1, 10, 0, 0, 600, 90);
        place(*cb_ok, 20, 0, 200, 300, 100);
        cb_ok->Default = true;
        cb_ok->on("clicked", [this] {
            ++oks;
            ui::Close(this);
        });
    }

protected:
    rt::EventResult timer() override {
        if (++ticks == 1) Hide();
        else Show();
        return rt::no_value;
    }
};

class w_busy_owner : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_open = add<ui::CommandButton>("cb_open");
    w_busy_owner() {
        set_size(1600, 800);
        place(*sle_1, 10, 0, 0, 600, 90);
        place(*cb_open, 20, 0, 200, 300, 100);
        cb_open->on("clicked", [this] { ui::OpenNew<w_busy>(this); });
    }
};

TEST_F(Shows, AResponseWindowHiddenAndShownAgainGetsItsFocusBack) {
    auto w = ui::OpenNew<w_busy_owner>();
    bool ran = false;
    user.when_opens("w_busy", [&](ui::Window& win) {
        ran = true;
        auto& d = static_cast<w_busy&>(win);
        tell_focus(*d.sle_1);
        told.clear();
        ASSERT_EQ(ui::Timer(1, d).get(), 1);
        user.advance(1000);
        // Hidden, it keeps the activation from the window it blocks, and
        // nothing takes the keys.
        ASSERT_FALSE(d.Visible());
        EXPECT_EQ(told, std::vector<std::string>{"sle_1-"});
        user.type("x");
        user.press(kEnter);
        EXPECT_EQ(w->sle_1->Text.str(), "");
        EXPECT_EQ(d.oks, 0);
        // Shown again, its edit is told it has the focus back, and the keys
        // are its own.
        user.advance(1000);
        d.Timer(0);
        ASSERT_TRUE(d.Visible());
        EXPECT_EQ(user.screen().active_window(), &d);
        EXPECT_EQ(told, (std::vector<std::string>{"sle_1-", "sle_1+"}));
        user.type("a");
        EXPECT_EQ(d.sle_1->Text.str(), "a");
        user.press(kEnter);
        EXPECT_EQ(d.oks, 1);
        if (d.is_open()) ui::Close(&d);
    });
    user.click(*w->cb_open);
    EXPECT_TRUE(ran);
    EXPECT_EQ(user.screen().active_window(), w.get());
}

// --- controls -------------------------------------------------------------------------

// A button that hides itself (隐藏), between two edits, with 确定 (Default)
// and 取消 (Cancel).
class w_hider : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_hide = add<ui::CommandButton>("cb_hide");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    int hides = 0, oks = 0, cancels = 0;
    w_hider() {
        set_size(2000, 1000);
        stack({sle_1, cb_hide, sle_2, cb_ok, cb_cancel});
        cb_hide->Text = "隐藏(&H)";
        cb_ok->Text = "确定";
        cb_ok->Default = true;
        cb_cancel->Text = "取消";
        cb_cancel->Cancel = true;
        cb_hide->on("clicked", [this] {
            ++hides;
            cb_hide->Hide();
        });
        cb_ok->on("clicked", [this] { ++oks; });
        cb_cancel->on("clicked", [this] { ++cancels; });
    }
};

TEST_F(Shows, AButtonThatHidesItselfHandsTheFocusToTheNextTabStop) {
    auto w = ui::OpenNew<w_hider>();
    const Way ways[] = {
        {"Space", [&] { user.press(kSpace); }},
        {"Enter", [&] { user.press(kEnter); }},
        {"click", [&] { user.click(*w->cb_hide); }},
        {"Alt+H", [&] { alt({'H'}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        w->cb_hide->Show();
        w->hides = w->oks = w->cancels = 0;
        w->sle_2->set_text("");
        w->cb_hide->SetFocus();
        ASSERT_EQ(user.screen().focus(), w->cb_hide);
        way.press();
        EXPECT_EQ(w->hides, 1);
        EXPECT_FALSE(w->cb_hide->Visible());
        EXPECT_EQ(user.screen().focus(), w->sle_2);
        if (std::string(way.name) == "Space") picture(*w, "shows_hidden_button.png");
        // The keys are the next stop's and the window's: the hidden button
        // is pressed no more.
        user.press(kSpace);
        user.type("k");
        user.press(kEnter);
        user.press(kEsc);
        EXPECT_EQ(w->hides, 1);
        EXPECT_EQ(w->sle_2->Text.str(), "k");
        EXPECT_EQ(w->oks, 1);
        EXPECT_EQ(w->cancels, 1);
        // Tab goes round without it.
        user.press(kTab);
        EXPECT_EQ(w->GetFocus(), w->cb_ok);
        user.press(kTab, rt::kShiftFlag);
        user.press(kTab, rt::kShiftFlag);
        EXPECT_EQ(w->GetFocus(), w->sle_1);
    }
}

// Two pages (user objects) a menu item switches; the first has 确定
// (Default) and 取消 (Cancel) of its own.
class m_pages : public ui::Menu {
public:
    ui::MenuItem* m_view = add("m_view", "视图(&V)");
    ui::MenuItem* m_first = m_view->add("m_first", "第一页(&1)");
    ui::MenuItem* m_second = m_view->add("m_second", "第二页(&2)");
};

class w_pages : public ui::Window {
public:
    ui::UserObject* uo_1 = add<ui::UserObject>("uo_1");
    ui::SingleLineEdit* sle_a = uo_1->add<ui::SingleLineEdit>("sle_a");
    ui::CommandButton* cb_ok = uo_1->add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = uo_1->add<ui::CommandButton>("cb_cancel");
    ui::UserObject* uo_2 = add<ui::UserObject>("uo_2");
    ui::SingleLineEdit* sle_b = uo_2->add<ui::SingleLineEdit>("sle_b");
    int oks = 0, cancels = 0;
    w_pages() {
        set_size(2000, 1200);
        for (ui::UserObject* p : {uo_1, uo_2}) {
            p->Resize(1800, 600);
            p->Move(20, 20);
        }
        uo_1->TabOrder = 10;
        uo_2->TabOrder = 20;
        place(*sle_a, 10, 0, 0, 800, 90);
        place(*cb_ok, 20, 0, 200, 300, 100);
        cb_ok->Default = true;
        place(*cb_cancel, 30, 400, 200, 300, 100);
        cb_cancel->Cancel = true;
        place(*sle_b, 10, 0, 0, 800, 90);
        uo_2->Hide();
        cb_ok->on("clicked", [this] { ++oks; });
        cb_cancel->on("clicked", [this] { ++cancels; });
        m_pages& m = *ChangeMenu<m_pages>();
        m.m_first->on("clicked", [this] {
            uo_2->Hide();
            uo_1->Show();
        });
        m.m_second->on("clicked", [this] {
            uo_1->Hide();
            uo_2->Show();
        });
    }
};

TEST_F(Shows, AHiddenPageTakesNoTypingAndItsButtonsNoEnterOrEsc) {
    auto w = ui::OpenNew<w_pages>();
    ASSERT_EQ(user.screen().focus(), w->sle_a);
    user.type("1");
    EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "第二页(2)"}));
    EXPECT_EQ(user.screen().focus(), w->sle_b);
    user.type("2");
    user.press(kEnter);
    user.press(kEsc);
    EXPECT_EQ(w->sle_a->Text.str(), "1");
    EXPECT_EQ(w->sle_b->Text.str(), "2");
    EXPECT_EQ(w->oks, 0);
    EXPECT_EQ(w->cancels, 0);
    user.press(kTab);  // the only stop that shows
    EXPECT_EQ(user.screen().focus(), w->sle_b);
    picture(*w, "shows_second_page.png");
    // Back on the first page, its buttons work again.
    EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "第一页(1)"}));
    EXPECT_EQ(user.screen().focus(), w->sle_a);
    user.press(kEnter);
    user.press(kEsc);
    EXPECT_EQ(w->oks, 1);
    EXPECT_EQ(w->cancels, 1);
}

// A script that gives the focus into the second page while that page is
// hidden, or shown but disabled: the edit there keeps it only while the
// script runs; then the next tab stop that takes it has it, and typing and
// Tab work on.
TEST_F(Shows, AFocusGivenIntoAHiddenOrDisabledPageMovesOnWhenTheScriptEnds) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "hidden");
        auto w = ui::OpenNew<w_pages>();
        w->uo_2->Move(20, 700);
        if (disabled) {
            w->uo_2->Show();
            w->uo_2->set_enabled(false);
        }
        w->cb_ok->on("clicked", [&] { w->sle_b->SetFocus(); });
        ASSERT_EQ(user.screen().focus(), w->sle_a);
        user.press(kEnter);  // 确定
        EXPECT_EQ(user.screen().focus(), w->sle_a);  // round to the first stop that takes it
        user.type("q");
        user.press(kTab);
        EXPECT_EQ(w->sle_a->Text.str(), "q");
        EXPECT_EQ(w->sle_b->Text.str(), "");
        EXPECT_EQ(user.screen().focus(), w->cb_ok);
        ui::Close(w.get());
    }
}

// The first page's edit checks what it holds as it loses the focus, and
// keeps the focus when the text is wrong (a box says so); after a few boxes
// it gives up, so that a loop ends.
class w_checked_pages : public w_pages {
public:
    int checks = 0;
    w_checked_pages() {
        sle_a->on("losefocus", [this] {
            ++checks;
            if (sle_a->Text.str() != "错" || checks > 5) return;
            rt::MessageBox("提示", "编号不对");
            sle_a->SetFocus();
        });
    }
};

TEST_F(Shows, AnEditThatKeepsTheFocusWhenHiddenWithAWrongTextAsksOnce) {
    auto w = ui::OpenNew<w_checked_pages>();
    ASSERT_EQ(user.screen().focus(), w->sle_a);
    user.type("错");
    const std::size_t journal = user.journal().size();
    EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "第二页(2)"}));
    EXPECT_EQ(boxes_since(journal), 1u);
    EXPECT_EQ(w->checks, 1);
    // The page that shows takes the keys; the hidden edit keeps its text.
    EXPECT_EQ(user.screen().focus(), w->sle_b);
    user.type("2");
    EXPECT_EQ(w->sle_b->Text.str(), "2");
    EXPECT_EQ(w->sle_a->Text.str(), "错");
    ui::Close(w.get());
}

// A tree and a list that a timer hides, with an edit after them.
class w_lists : public ui::Window {
public:
    ui::TreeView* tv_1 = add<ui::TreeView>("tv_1");
    ui::DropDownListBox* ddlb_1 = add<ui::DropDownListBox>("ddlb_1");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::Control* to_hide = nullptr;
    std::vector<std::string> changes;
    w_lists() {
        set_size(2000, 1400);
        place(*tv_1, 10, 0, 0, 800, 600);
        place(*ddlb_1, 20, 1000, 0, 600, 500);
        place(*sle_1, 30, 0, 800, 600, 90);
        tv_1->on("selectionchanged", [this] { changes.push_back("tv_1"); });
        ddlb_1->on("selectionchanged", [this] { changes.push_back("ddlb_1"); });
    }

protected:
    rt::EventResult timer() override {
        if (to_hide) to_hide->Hide();
        return rt::no_value;
    }
};

TEST_F(Shows, AHiddenTreeOrListMovesNotOnDown) {
    struct Case {
        const char* name;
        bool tree;
    };
    for (const Case& c : {Case{"tree", true}, Case{"list", false}}) {
        SCOPED_TRACE(c.name);
        auto w = ui::OpenNew<w_lists>();
        for (const char* label : {"甲", "乙", "丙"}) {
            ui::TreeViewItem item;
            item.Label = label;
            w->tv_1->InsertItemLast(0, item);
            w->ddlb_1->AddItem(label);
        }
        w->tv_1->SelectItem(w->tv_1->FindItem(ui::TreeNavigation::RootTreeItem, 0));
        w->ddlb_1->SelectItem(1);
        ui::Control& list = c.tree ? static_cast<ui::Control&>(*w->tv_1) : *w->ddlb_1;
        list.SetFocus();
        w->changes.clear();
        user.press(kDown);
        ASSERT_EQ(w->changes, (std::vector<std::string>{list.name().str()}));
        w->changes.clear();
        w->to_hide = &list;
        tick(*w);
        EXPECT_FALSE(list.Visible());
        EXPECT_NE(user.screen().focus(), &list);
        user.press(kDown);
        user.press(kDown);
        EXPECT_EQ(std::count(w->changes.begin(), w->changes.end(), list.name().str()), 0);
        EXPECT_EQ(w->ddlb_1->selected(), c.tree ? 3 : 2);
        user.type("x");
        EXPECT_EQ(user.screen().focus()->name().str(), c.tree ? "ddlb_1" : "sle_1");
        ui::Close(w.get());
    }
}

// Two buttons; a timer hides the first.
class w_press : public ui::Window {
public:
    ui::CommandButton* cb_a = add<ui::CommandButton>("cb_a");
    ui::CommandButton* cb_b = add<ui::CommandButton>("cb_b");
    std::vector<std::string> clicks;
    w_press() {
        set_size(1600, 800);
        place(*cb_a, 10, 0, 0, 400, 100);
        place(*cb_b, 20, 600, 0, 400, 100);
        for (ui::CommandButton* b : {cb_a, cb_b}) b->on("clicked", [this, b] { clicks.push_back(b->name().str()); });
    }

protected:
    rt::EventResult timer() override {
        cb_a->Hide();
        return rt::no_value;
    }
};

TEST_F(Shows, APressOnAButtonHiddenMeanwhileEndsWithoutAClickAndTheMouseWorksOn) {
    auto w = ui::OpenNew<w_press>();
    user.mouse_down(*w->cb_a, 50, 50);
    ASSERT_EQ(ui::GetCapture(), w->cb_a);
    tick(*w);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    user.mouse_up(w->cb_a->screen_x() + 50, w->cb_a->screen_y() + 50);
    EXPECT_TRUE(w->clicks.empty());
    EXPECT_EQ(user.screen().focus(), w->cb_b);
    user.click(*w->cb_b);
    user.press(kSpace);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_b", "cb_b"}));
}

// --- disabled while its script runs --------------------------------------------------------

// 保存 disables itself while it saves (a box says so) and enables itself
// at the end, unless `stays_off`; 删除 comes after it in tab order.
class w_save : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    ui::CommandButton* cb_delete = add<ui::CommandButton>("cb_delete");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    int saves = 0, deletes = 0;
    bool stays_off = false;
    w_save() {
        set_size(2000, 1000);
        stack({sle_1, cb_save, cb_delete, sle_2});
        cb_save->Text = "保存(&S)";
        cb_delete->Text = "删除(&D)";
        cb_save->on("clicked", [this] {
            ++saves;
            cb_save->set_enabled(false);
            rt::MessageBox("提示", "已保存");
            if (!stays_off) cb_save->set_enabled(true);
        });
        cb_delete->on("clicked", [this] { ++deletes; });
    }
};

TEST_F(Shows, AButtonDisabledWhileItsScriptRunsKeepsTheKeys) {
    auto w = ui::OpenNew<w_save>();
    tell_focus(*w->cb_save);
    tell_focus(*w->cb_delete);
    const Way ways[] = {
        {"Space", [&] { user.press(kSpace); }},
        {"Enter", [&] { user.press(kEnter); }},
        {"click", [&] { user.click(*w->cb_save); }},
        {"Alt+S", [&] { alt({'S'}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        w->saves = w->deletes = 0;
        w->cb_save->SetFocus();
        told.clear();
        way.press();
        EXPECT_EQ(w->saves, 1);
        EXPECT_TRUE(w->cb_save->Enabled());
        EXPECT_EQ(user.screen().focus(), w->cb_save);
        EXPECT_EQ(told, std::vector<std::string>{});
        user.press(kEnter);
        user.press(kSpace);
        EXPECT_EQ(w->saves, 3);
        EXPECT_EQ(w->deletes, 0);
        user.press(kTab);
        EXPECT_EQ(user.screen().focus(), w->cb_delete);
    }
    // One that stays disabled hands the focus on when its script has ended.
    w->stays_off = true;
    w->saves = 0;
    w->cb_save->SetFocus();
    told.clear();
    user.press(kSpace);
    EXPECT_EQ(w->saves, 1);
    EXPECT_EQ(user.screen().focus(), w->cb_delete);
    EXPECT_EQ(told, (std::vector<std::string>{"cb_save-", "cb_delete+"}));
    picture(*w, "shows_save_disabled.png");
    user.press(kTab);
    user.press(kTab);
    EXPECT_EQ(user.screen().focus(), w->sle_1);
    user.press(kTab);  // past the disabled 保存
    EXPECT_EQ(user.screen().focus(), w->cb_delete);
    user.press(kEnter);
    EXPECT_EQ(w->deletes, 1);
    EXPECT_EQ(w->saves, 1);
}

}  // namespace
