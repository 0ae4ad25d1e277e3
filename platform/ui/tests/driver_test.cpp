// A small stock window driven end to end by the scripted user: a popup menu
// on a list, a confirmation box, a response dialog for the reason, result
// boxes, and a button whose script fails at run time.  The journal holds
// every caption and text byte for byte (GBK).
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

class w_reason : public ui::Window {
public:
    ui::SingleLineEdit* sle_reason = add<ui::SingleLineEdit>("sle_reason");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");

    w_reason() {
        type = ui::WindowType::Response;
        Title = "删除原因";
        set_size(1400, 500);
        Center = true;
        sle_reason->Move(40, 40);
        sle_reason->Resize(1200, 90);
        sle_reason->TabOrder = 10;
        sle_reason->Limit = 20;
        cb_ok->Move(600, 250);
        cb_ok->Resize(300, 100);
        cb_ok->Text = "确定";
        cb_ok->Default = true;
        cb_ok->TabOrder = 20;
        cb_cancel->Move(950, 250);
        cb_cancel->Resize(300, 100);
        cb_cancel->Text = "取消";
        cb_cancel->Cancel = true;
        cb_cancel->TabOrder = 30;
        cb_ok->on("clicked", [this] { ui::CloseWithReturn(this, sle_reason->Text); });
        cb_cancel->on("clicked", [this] { ui::Close(this); });
    }

protected:
    rt::EventResult open() override {
        sle_reason->set_text(rt::message().StringParm);
        return rt::no_value;
    }
};
ui::WindowVar<w_reason> w_reason_var;

class m_stock : public ui::Menu {
public:
    ui::MenuItem* m_refresh = add("m_refresh", "刷新");
    ui::MenuItem* m_export = add("m_export", "导出");
    ui::MenuItem* m_delete = add("m_delete", "删除");

    m_stock() {
        m_export->Visible = false;
        m_refresh->on("clicked", [this] { ParentWindow()->PostEvent("ue_refresh"); });
        m_delete->on("clicked", [this] { ParentWindow()->PostEvent("ue_delete"); });
        m_export->on("clicked", [this] { ParentWindow()->PostEvent("ue_export"); });
    }
};

class w_stock : public ui::Window {
public:
    ui::StaticText* st_list = add<ui::StaticText>("st_list");
    ui::CommandButton* cb_fail = add<ui::CommandButton>("cb_fail");
    ui::CommandButton* cb_next = add<ui::CommandButton>("cb_next");
    rt::Ref<ui::Window> nobody;  // never set

    w_stock() {
        Title = "库存";
        set_size(3000, 2000);
        st_list->Move(50, 50);
        st_list->Resize(2000, 1200);
        cb_fail->Move(50, 1400);
        cb_fail->Resize(300, 100);
        cb_next->Move(400, 1400);
        cb_next->Resize(300, 100);
        st_list->on("rbuttondown", [this] {
            auto m = rt::create<m_stock>();
            m->set_parent_window(this);
            m->PopMenu(PointerX().get(), PointerY().get());
            rt::destroy(m);
        });
        on("ue_refresh", [] { ui::MessageBox("信息", "已刷新 3 行"); });
        on("ue_delete", [] {
            if (ui::MessageBox("提示", "确定要删除选中的记录吗？", rt::Icon::Question, rt::Buttons::YesNo, 2).get() !=
                1)
                return;
            ui::OpenWithParm(w_reason_var, rt::String("报废"));
            rt::String why = rt::message().StringParm;
            if (why.empty())
                ui::MessageBox("提示", "已取消");
            else
                ui::MessageBox("提示", "已删除，原因：" + why);
        });
        cb_fail->on("clicked", [this] {
            nobody->Title = "x";  // a null object reference: this script ends here
            ui::MessageBox("never", "never");
        });
        cb_next->on("clicked", [] { ui::MessageBox("提示", "继续"); });
    }
};

TEST(EndToEnd, StockWindowDrivenByTheScriptedUser) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<w_stock>();
    ui::StaticText& list = *w->st_list;

    // 1. Delete with a reason typed into the dialog.
    user.choose_menu_item("删除");
    user.answer_message_box(1);
    user.when_opens("w_reason", [&](ui::Window& dlg) {
        EXPECT_EQ(dlg.GetFocus(), dlg.control("sle_reason"));
        user.press(35);  // the text the script set: its caret stands at the start
        user.type("，已损坏");
        user.click(*dlg.control("cb_ok"));
    });
    user.right_click(list, 100, 200);

    // 2. Refresh through the menu, by item name.
    user.choose_menu_item("m_refresh");
    user.right_click(list, 10, 20);

    // 3. The menu dismissed; the hidden item cannot be chosen.
    user.dismiss_menu();
    user.right_click(list, 10, 20);
    user.choose_menu_item("导出");
    user.right_click(list, 10, 20);

    // 4. Delete, then cancel the dialog with Esc.
    user.choose_menu_item("m_delete");
    user.answer_message_box(1);
    user.when_opens("w_reason", [&](ui::Window&) { user.press(27); });
    user.right_click(list, 10, 20);

    // 5. Delete declined: the default button (No) answers.
    user.choose_menu_item("m_delete");
    user.right_click(list, 10, 20);

    // 6. A run-time error in a script, and the application goes on.
    ::testing::internal::CaptureStderr();
    user.click(*w->cb_fail);
    std::string err = ::testing::internal::GetCapturedStderr();
    user.click(*w->cb_next);

    const std::string expected =
        "PopMenu|m_stock|刷新;删除|150,250|1|删除\n"
        "MessageBox|提示|确定要删除选中的记录吗？|Question! YesNo! 2|1\n"
        "MessageBox|提示|已删除，原因：报废，已损坏|Information! OK! 1|1\n"
        "PopMenu|m_stock|刷新;删除|60,70|1|刷新\n"
        "MessageBox|信息|已刷新 3 行|Information! OK! 1|1\n"
        "PopMenu|m_stock|刷新;删除|60,70|0\n"
        "PopMenu|m_stock|刷新;删除|60,70|0\n"
        "PopMenu|m_stock|刷新;删除|60,70|1|删除\n"
        "MessageBox|提示|确定要删除选中的记录吗？|Question! YesNo! 2|1\n"
        "MessageBox|提示|已取消|Information! OK! 1|1\n"
        "PopMenu|m_stock|刷新;删除|60,70|1|删除\n"
        "MessageBox|提示|确定要删除选中的记录吗？|Question! YesNo! 2|2\n"
        "MessageBox|System Error|Error number 20502: Null object reference\r\nObject: cb_fail\r\nEvent: "
        "clicked|StopSign! OK! 1|1\n"
        "MessageBox|提示|继续|Information! OK! 1|1\n";
    EXPECT_EQ(user.journal_text().str(), expected);
    // The captions are GBK bytes: 提示 = CC E1 CA BE.
    EXPECT_EQ(user.journal()[1].title.str(), "\xCC\xE1\xCA\xBE");
    EXPECT_EQ(app.system_errors().size(), 1u);
    EXPECT_NE(err.find("run-time error 20502"), std::string::npos) << err;
    EXPECT_EQ(user.pending_window_actions(), 0u);
    EXPECT_TRUE(app.posted().empty());
    EXPECT_FALSE(w_reason_var);
}

// --- where a button release goes ---------------------------------------------------

// A control that acts on the press and takes no capture (as a DataWindow
// control does).
class Pad : public ui::StaticText {
public:
    void on_lbutton_down(int, int, std::uint32_t) override {}
};

class w_press : public ui::Window {
public:
    Pad* pad_a = add<Pad>("pad_a");
    Pad* pad_b = add<Pad>("pad_b");
    ui::CommandButton* cb_c = add<ui::CommandButton>("cb_c");
    std::vector<std::string> seen;

    w_press() {
        set_size(2000, 1000);
        int x = 100;
        for (ui::Control* c : std::initializer_list<ui::Control*>{pad_a, pad_b, cb_c}) {
            c->Move(x, 100);
            c->Resize(300, 100);
            x += 500;
            c->bind_message(ui::msg::LButtonUp, "ue_lbuttonup");
            c->on("ue_lbuttonup", [this, c] { seen.push_back(c->name().str() + " up"); });
            c->on("clicked", [this, c] { seen.push_back(c->name().str() + " clicked"); });
        }
    }
};

TEST(ButtonRelease, GoesToTheControlUnderThePointerUnlessOneHoldsTheCapture) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<w_press>();
    Pad& a = *w->pad_a;
    Pad& b = *w->pad_b;
    ui::CommandButton& c = *w->cb_c;
    auto release_over = [&](ui::Control& o) { user.mouse_up(o.screen_x() + 10, o.screen_y() + 10); };

    // Pressed on a, released over b: b gets the release.
    user.mouse_down(a, 10, 10);
    release_over(b);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"pad_b up"}));
    // Released over no control at all: nobody gets it.
    w->seen.clear();
    user.mouse_down(a, 10, 10);
    user.mouse_up(w->screen_x() + 1900, w->screen_y() + 900);
    EXPECT_EQ(w->seen, std::vector<std::string>{});

    // A control holding the capture gets the release wherever the pointer is.
    user.mouse_down(b, 10, 10);
    ui::SetCapture(&a);
    release_over(b);
    ui::ReleaseCapture();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"pad_a up"}));

    // A button holds the capture from its press: released elsewhere it gets
    // the release and is not clicked; released over itself it is.
    w->seen.clear();
    user.mouse_down(c, 10, 10);
    EXPECT_EQ(ui::GetCapture(), &c);
    release_over(a);
    EXPECT_EQ(ui::GetCapture(), nullptr);
    user.mouse_down(c, 10, 10);
    release_over(c);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"cb_c up", "cb_c up", "cb_c clicked"}));
    // A press whose capture is taken away ends without a click.
    w->seen.clear();
    user.mouse_down(c, 10, 10);
    ui::SetCapture(&a);
    ui::ReleaseCapture();
    release_over(c);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"cb_c up"}));
}

// --- answers never used -------------------------------------------------------------

std::vector<std::string>& reported() {
    static std::vector<std::string> r;
    return r;
}

// Collects what the driver reports instead of failing the test.
class Reports {
public:
    Reports() : previous_(ui::TestDriver::failure_handler()) {
        reported().clear();
        ui::TestDriver::set_failure_handler([](const std::string& m) { reported().push_back(m); });
    }
    ~Reports() { ui::TestDriver::set_failure_handler(previous_); }

private:
    ui::TestDriver::FailureHandler previous_;
};

TEST(UnusedAnswers, AreReportedAtVerifyAndWhenTheDriverGoes) {
    Reports reports;
    rt::Application app;
    {
        ui::TestDriver user;
        user.when_opens("w_reason", [](ui::Window&) {});
        user.may_open("w_stock", [](ui::Window&) {});  // allowed to stay unused
        EXPECT_FALSE(user.verify());
        EXPECT_EQ(reported(), std::vector<std::string>{"when_opens(\"w_reason\") was never used: no such window opened"});
        EXPECT_EQ(user.pending_window_actions(), 0u);
        EXPECT_TRUE(user.verify());  // reported once

        // Used answers are not reported; what is left goes with the driver.
        reported().clear();
        user.when_opens("w_reason", [&](ui::Window& dlg) { user.press(27); });
        ui::OpenWithParm(w_reason_var, rt::String(""));
        user.when_opens("w_reason", [](ui::Window&) {});
        EXPECT_EQ(reported(), std::vector<std::string>{});
    }
    EXPECT_EQ(reported(), std::vector<std::string>{"when_opens(\"w_reason\") was never used: no such window opened"});
}

TEST(UnusedAnswers, AWindowThatClosedBeforeItsActionRanIsReported) {
    Reports reports;
    rt::Application app;
    ui::TestDriver user;
    // A window that is not modal: its action runs when the loop is idle, but
    // the window is gone by then.
    user.when_opens("w_stock", [](ui::Window&) {});
    app.dispatch([] {
        auto w = ui::OpenNew<w_stock>();
        ui::Close(w.get());
    });
    EXPECT_FALSE(user.verify());
    EXPECT_EQ(reported(), std::vector<std::string>{"the window w_stock closed before its when_opens action ran"});
}

// --- lists ---------------------------------------------------------------------------

class w_list : public ui::Window {
public:
    class List : public ui::DropDownListBox {
    public:
        std::vector<int> chosen;

    protected:
        rt::EventResult selectionchanged(int index) override {
            chosen.push_back(index);
            return rt::no_value;
        }
    };
    List* ddlb_1 = add<List>("ddlb_1");
    w_list() {
        set_size(800, 600);
        ddlb_1->Resize(400, 300);
        for (const char* s : {"仓库", "门店", "总部"}) ddlb_1->AddItem(s);
    }
};

TEST(ChooseItem, PicksByTextAndAMissingItemFailsTheTest) {
    Reports reports;
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<w_list>();
    user.choose_item(*w->ddlb_1, "门店");
    EXPECT_EQ(w->ddlb_1->Text.str(), "门店");
    EXPECT_EQ(w->ddlb_1->chosen, std::vector<int>{2});
    EXPECT_TRUE(reported().empty());
    user.choose_item(*w->ddlb_1, "门");  // a prefix is not the item
    EXPECT_EQ(w->ddlb_1->chosen, std::vector<int>{2});
    EXPECT_EQ(reported(), std::vector<std::string>{"choose_item: List ddlb_1 shows no item \"门\""});
}

}  // namespace
