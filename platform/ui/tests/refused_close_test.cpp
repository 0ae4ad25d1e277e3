// A close that a window refuses, as the user meets it in an MDI frame: a
// sheet whose closequery keeps it open stops the frame's close (文件 > 退出
// or the close box), and after a refusal the keys are with the window that
// refused, whatever its closequery opened.  Also: a press on the frame's own
// area leaves the active sheet active, and Open answers -1 for a window that
// closed itself in its open event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kEnter = 13;

std::vector<std::string> g_events;  // "b closequery", "frame close", ...

// The application's own answer to "save the changes?": 保存 / 不保存 / 取消.
class w_save : public ui::Window {
public:
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    ui::CommandButton* cb_discard = add<ui::CommandButton>("cb_discard");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    w_save() {
        type = ui::WindowType::Response;
        Title = "保存修改";
        set_size(1400, 500);
        cb_save->Text = "保存";
        cb_discard->Text = "不保存";
        cb_cancel->Text = "取消";
        cb_save->TabOrder = 10;
        cb_discard->TabOrder = 20;
        cb_cancel->TabOrder = 30;
        cb_cancel->Cancel = true;
        cb_discard->Move(400, 0);
        cb_cancel->Move(800, 0);
        for (ui::CommandButton* b : {cb_save, cb_discard, cb_cancel}) b->Resize(300, 100);
        cb_save->on("clicked", [this] { ui::CloseWithReturn(this, 1); });
        cb_discard->on("clicked", [this] { ui::CloseWithReturn(this, 2); });
        cb_cancel->on("clicked", [this] { ui::CloseWithReturn(this, 3); });
    }
};
ui::WindowVar<w_save> w_save_var;

// A business sheet: two edits and a default button.  With `keep` its
// closequery refuses; with `ask` it asks through w_save first and
// refuses on 取消.
class w_sheet : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    std::string tag;
    bool keep = false, ask = false;
    int saves = 0;
    w_sheet() {
        set_size(1800, 900);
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
    }

protected:
    rt::EventResult closequery() override {
        g_events.push_back(tag + " closequery");
        if (ask) {
            ui::Open(w_save_var, this);
            return rt::message().DoubleParm.get() == 3 ? 1 : 0;
        }
        return keep ? 1 : 0;
    }
    rt::EventResult close() override {
        g_events.push_back(tag + " close");
        return rt::no_value;
    }
};

// A note a sheet opens over itself; it refuses to close with `keep`.
class w_note : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    bool keep = false;
    w_note() {
        type = ui::WindowType::Popup;
        set_size(900, 400);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 90);
    }

protected:
    rt::EventResult closequery() override {
        g_events.push_back("note closequery");
        return keep ? 1 : 0;
    }
};
ui::WindowVar<w_note> w_note_var;

class m_frame : public ui::Menu {
public:
    ui::MenuItem* m_file = add("m_file", "文件(&F)");
    ui::MenuItem* m_exit = m_file->add("m_exit", "退出(&X)");
    m_frame() {
        m_exit->on("clicked", [this] { ui::Close(ParentWindow()); });
    }
};

// The frame, with a status strip along the bottom of its workspace.
class w_frame : public ui::Window {
public:
    ui::SingleLineEdit* sle_status = add<ui::SingleLineEdit>("sle_status");
    int strip_clicks = 0;
    w_frame() {
        type = ui::WindowType::MDIHelp;
        Title = "框架";
        set_size(6000, 4000);
        ChangeMenu<m_frame>();
        sle_status->DisplayOnly = true;
        sle_status->Text = "就绪";
        sle_status->Resize(6000, 92);
        sle_status->on("clicked", [this] { ++strip_clicks; });
        on("resize", [this] { sle_status->Move(0, WorkSpaceHeight() - sle_status->Height()); });
    }

protected:
    rt::EventResult closequery() override {
        g_events.push_back("frame closequery");
        return rt::no_value;
    }
    rt::EventResult close() override {
        g_events.push_back("frame close");
        return rt::no_value;
    }
};

class RefusedClose : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        frame = ui::OpenNew<w_frame>();
        ASSERT_TRUE(frame.valid());
        frame->sle_status->Move(0, frame->WorkSpaceHeight() - frame->sle_status->Height());
        int at = 0;
        for (auto* s : {&a, &b, &c}) {
            ui::OpenSheet(*s, frame.get());
            ASSERT_TRUE(*s);
            (*s)->tag = std::string(1, static_cast<char>('a' + at));
            (*s)->Move(at * 1900, 0);  // side by side
            ++at;
        }
    }
    void TearDown() override {
        for (auto* s : {&a, &b, &c})
            if (*s) (*s)->keep = (*s)->ask = false;
        if (w_note_var) w_note_var->keep = false;
        if (frame.valid()) ui::Close(frame.get());
    }
    // The keys are with `w`'s edit: typed text and Enter land there.
    void keys_reach(w_sheet& w, ui::SingleLineEdit& edit) {
        EXPECT_EQ(user.screen().active_window(), &w);
        EXPECT_EQ(ui::GetFocus(), &edit);
        const std::string before = edit.Text.str();
        const int saves = w.saves;
        user.press(35);
        user.type("M8");
        user.press(kEnter);
        EXPECT_EQ(edit.Text.str(), before + "M8");
        EXPECT_EQ(w.saves, saves + 1);
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_frame> frame;
    ui::WindowVar<w_sheet> a, b, c;
};

// b keeps its edits: whether the user picks 文件 > 退出 or clicks the
// frame's close box, the frame, its menu and status strip and the sheet
// not asked yet stay; the sheet asked before b is closed; b has the keys.
TEST_F(RefusedClose, ASheetThatRefusesStopsTheFramesClose) {
    enum class How { Menu, CloseBox };
    for (How how : {How::Menu, How::CloseBox}) {
        SCOPED_TRACE(how == How::Menu ? "文件 > 退出" : "close box");
        if (!a) {
            ui::OpenSheet(a, frame.get());
            a->tag = "a";
        }
        user.click(*b->sle_2);  // the user worked in b, then in c
        user.type("螺栓");
        user.click(*c->sle_1);
        b->keep = true;
        g_events.clear();
        if (how == How::Menu) EXPECT_TRUE(user.choose_menu(*frame.get(), {"文件(F)", "退出(X)"}));
        else user.close_box(*frame.get());
        EXPECT_EQ(g_events, (std::vector<std::string>{"a closequery", "a close", "b closequery"}));
        ASSERT_TRUE(frame.valid() && frame->is_open());
        EXPECT_NE(frame->MenuID(), nullptr);
        EXPECT_TRUE(frame->sle_status->is_valid());
        EXPECT_FALSE(a);
        ASSERT_TRUE(b && c);
        EXPECT_EQ(b->ParentWindow(), frame.get());
        keys_reach(*b.get(), *b->sle_2);
        ASSERT_TRUE(ui::write_png(ui::render_window(*frame.get()),
                                  rt::String::from_utf8(::testing::TempDir() + "frame_after_refusal.png")));
    }
    // Once b lets go, 退出 closes the rest and then the frame.
    b->keep = false;
    g_events.clear();
    EXPECT_TRUE(user.choose_menu(*frame.get(), {"文件(F)", "退出(X)"}));
    EXPECT_EQ(g_events, (std::vector<std::string>{"c closequery", "c close", "b closequery", "b close",
                                                  "frame closequery", "frame close"}));
    EXPECT_FALSE(frame.valid());
}

// A window that refuses stops the close of its owner and of that owner's
// owner in turn: a note b opened refuses, so b and the frame stay, and the
// note has the keys.
TEST_F(RefusedClose, ARefusalStopsEveryOwnerUpTheChain) {
    user.click(*b->sle_1);
    ui::Open(w_note_var, b.get());
    ASSERT_TRUE(w_note_var);
    w_note_var->keep = true;
    user.click(*c->sle_1);
    g_events.clear();
    user.close_box(*frame.get());
    EXPECT_EQ(g_events, (std::vector<std::string>{"a closequery", "a close", "note closequery"}));
    ASSERT_TRUE(frame.valid() && b && c && w_note_var);
    EXPECT_EQ(user.screen().active_window(), w_note_var.get());
    user.type("备注");
    EXPECT_EQ(w_note_var->sle_1->Text.str(), "备注");
    // The note lets go: the user closes b, which closes its note first.
    w_note_var->keep = false;
    user.close_box(*b.get());
    EXPECT_FALSE(w_note_var);
    EXPECT_FALSE(b);
    EXPECT_EQ(user.screen().active_window(), c.get());
}

// 取消 in the sheet's own save dialog keeps it open, and the keys are with
// it again, not with another sheet: for the sheet's close box and for the
// frame's 退出.
TEST_F(RefusedClose, CancelInTheClosequerysOwnDialogLeavesTheKeysWithTheSheet) {
    enum class How { SheetCloseBox, FrameExit };
    for (How how : {How::SheetCloseBox, How::FrameExit}) {
        SCOPED_TRACE(how == How::SheetCloseBox ? "sheet close box" : "frame 退出");
        user.click(*c->sle_1);
        user.click(*a->sle_2);  // a holds the changes and is active
        user.type("螺栓");
        a->ask = true;
        user.when_opens("w_save", [&](ui::Window& w) { user.click(*w.control("cb_cancel")); });
        if (how == How::SheetCloseBox) user.close_box(*a.get());
        else EXPECT_TRUE(user.choose_menu(*frame.get(), {"文件(F)", "退出(X)"}));
        // (退出 closed b and c, asked before a, as the user meant.)
        ASSERT_TRUE(a && frame.valid());
        keys_reach(*a.get(), *a->sle_2);
        for (auto* s : {&b, &c})
            if (*s) {
                EXPECT_EQ((*s)->sle_1->Text.str(), "");
                EXPECT_EQ((*s)->saves, 0);
            }
        // Esc in the dialog does the same.
        user.when_opens("w_save", [&](ui::Window&) { user.press(27); });
        user.close_box(*a.get());
        ASSERT_TRUE(a);
        keys_reach(*a.get(), *a->sle_2);
    }
    // 不保存 closes it; the keys go to the sheet below.
    user.when_opens("w_save", [&](ui::Window& w) { user.click(*w.control("cb_discard")); });
    user.close_box(*a.get());
    EXPECT_FALSE(a);
    EXPECT_NE(user.screen().active_window(), nullptr);
    EXPECT_TRUE(user.verify());
}

// A press on the frame's empty workspace or on its status strip leaves
// the active sheet active with its focus; the keys still go there.
TEST_F(RefusedClose, APressOnTheFramesOwnAreaLeavesTheSheetActive) {
    user.click(*b->sle_2);
    ASSERT_EQ(user.screen().active_window(), b.get());
    user.click(*frame->sle_status, 300, 40);
    EXPECT_EQ(frame->strip_clicks, 1);  // the strip still takes its click
    EXPECT_FALSE(frame->sle_status->has_focus());
    keys_reach(*b.get(), *b->sle_2);
    user.click_at(*frame.get(), 3000, 2500);  // below the sheets, above the strip
    keys_reach(*b.get(), *b->sle_2);
    // With no sheet left the frame takes its own presses.
    for (auto* s : {&a, &b, &c}) user.close_box(*s->get());
    ASSERT_EQ(user.screen().active_window(), frame.get());
    user.click(*frame->sle_status, 300, 40);
    EXPECT_TRUE(frame->sle_status->has_keyboard_focus());
}

// Open answers 1 for a window it opened (a response window too, once it
// has closed), and -1 for one that closed itself in its open event.
class w_self_closing : public ui::Window {
public:
    bool leave = false;
    explicit w_self_closing(bool leave_in_open, ui::WindowType t) : leave(leave_in_open) {
        type = t;
        set_size(800, 400);
    }

protected:
    rt::EventResult open() override {
        if (leave || type == ui::WindowType::Response) ui::Close(this);
        return rt::no_value;
    }
};

TEST(OpenAnswer, MinusOneForAWindowThatClosedItselfInItsOpenEvent) {
    rt::Application app;
    ui::TestDriver user;
    struct Case {
        bool leave;
        ui::WindowType type;
        int answer;
    };
    const Case cases[] = {{false, ui::WindowType::Main, 1},
                          {true, ui::WindowType::Main, -1},
                          {true, ui::WindowType::Popup, -1},
                          {true, ui::WindowType::Response, -1}};
    for (const Case& k : cases) {
        auto w = std::make_unique<w_self_closing>(k.leave, k.type);
        rt::Ref<ui::Window> ref(w.get());
        EXPECT_EQ(ui::open_made(std::move(w), nullptr).get(), k.answer) << ui::window_type_name(k.type);
        EXPECT_EQ(ref.valid() && ref->is_open(), k.answer == 1);
        if (ref.valid()) ui::Close(ref.get());
    }
}

}  // namespace
