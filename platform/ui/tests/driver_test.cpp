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

}  // namespace
