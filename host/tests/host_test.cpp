// The host contract: the default host's globals and dialogs, replacing the
// host (functions, system errors, dialogs) for a scope, the keybd_event
// stand-in, and the recorders of the host's classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_host.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"
#include "platform/win32/calls.h"
#include "platform/win32/memory.h"
#include "platform/win32/tooltip.h"
#include "platform/win32/print_dialog.h"

namespace {

// With no replacement installed, each dialog function becomes a message box that the test driver
// journals. The number after the buttons follows the kind argument, and the last field is the
// answer.
TEST(DefaultHost, GlobalsAndDialogsGoThroughTheDesktop) {
    rt::Application app;
    ui::TestDriver user;
    host::Host& h = host::current();
    EXPECT_EQ(h.gs_userid.str(), "admin");
    EXPECT_EQ(h.gi_broderwidth.get(), 20);
    EXPECT_FALSE(h.g_window_mdi.valid());
    EXPECT_EQ(&h.message(), &rt::message());

    // Only the next box is scripted, so the second question falls back to its default button.
    user.answer_message_box(1);
    EXPECT_EQ(host::f_showask("保存修改吗？", 1).get(), 1);
    EXPECT_EQ(host::f_showask("删除全部布局吗？", 2).get(), 2);  // unanswered: No, the default for kind 2
    host::f_showinfo("保存成功！");
    host::f_showerror("保存失败！");
    EXPECT_EQ(user.journal_text().str(),
              "MessageBox|询问|保存修改吗？|Question! YesNo! 1|1\n"
              "MessageBox|询问|删除全部布局吗？|Question! YesNo! 2|2\n"
              "MessageBox|提示|保存成功！|Information! OK! 1|1\n"
              "MessageBox|错误|保存失败！|StopSign! OK! 1|1\n");
}

// A test host: scripted questions, recorded messages and errors.
struct FakeHost : host::Host {
    std::vector<int> answers;
    std::vector<std::string> said;
    std::vector<int> errors;
    // Answers are used front first. An empty list answers 1, matching the default host's Yes.
    rt::Integer f_showask(const rt::String& text, const rt::Integer&) override {
        said.push_back("ask " + text.str());
        int a = answers.empty() ? 1 : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    }
    void f_showinfo(const rt::String& text) override { said.push_back("info " + text.str()); }
    void f_showerror(const rt::String& text) override { said.push_back("error " + text.str()); }
    void system_error(const rt::SystemError& e) override { errors.push_back(e.number); }
};

// While `Install` is in scope, `current()` is the fake. When it ends, the previous host returns
// with its own globals untouched.
TEST(ReplacedHost, TakesTheFunctionsAndTheSystemErrorsForItsScope) {
    rt::Application app;
    ui::TestDriver user;
    host::Host* before = &host::current();
    {
        host::Install<FakeHost> fake;
        fake->answers = {2};
        fake->gs_userid = "u01";
        EXPECT_EQ(host::current().gs_userid.str(), "u01");
        EXPECT_EQ(host::f_showask("确定？", 2).get(), 2);
        host::f_showinfo("完成");
        auto o = rt::create<rt::NonVisualObject>();
        // Each throw inside an event goes to the installed host's `system_error` instead of ending
        // the test. Two triggers therefore record the number twice.
        o->on("ue_fail", [] { throw rt::RuntimeError(rt::ErrorCode::MissingParent); });
        o->TriggerEvent("ue_fail");
        o->TriggerEvent("ue_fail");
        EXPECT_EQ(fake->said, (std::vector<std::string>{"ask 确定？", "info 完成"}));
        EXPECT_EQ(fake->errors, (std::vector<int>{20543, 20543}));
        // FakeHost overrides the dialog functions, so no message box is opened.
        EXPECT_TRUE(user.journal().empty());  // nothing reached the screen
    }
    EXPECT_EQ(&host::current(), before);
    EXPECT_EQ(host::current().gs_userid.str(), "admin");
}

// A host with its own dialogs (a display would show real ones).
struct DialogHost : host::Host {
    // Fixed answers. The file dialog fills the request, and `GetFileSaveName` hands `path` and
    // `file` back through its reference arguments.
    struct Answers : ui::DialogService {
        int message_box(const rt::MessageBoxRequest&) override { return 2; }
        int file_save_name(ui::FileDialogRequest& r) override {
            r.path = "C:\\out\\report.PRN";
            r.file = "report.PRN";
            return 1;
        }
        int print_setup() override { return -1; }
        ui::MenuItem* pop_menu(ui::Menu&, int, int) override { return nullptr; }
    } answers;
    ui::DialogService* dialogs() override { return &answers; }
};

// Dialogs answered by the host are still journaled with the host's answers, e.g. the message box
// line ends in 2 and PrintSetup in -1.
TEST(ReplacedHost, CanAnswerTheDialogsAndStillTheyAreJournaled) {
    rt::Application app;
    ui::TestDriver user;
    host::Install<DialogHost> h;
    EXPECT_EQ(ui::MessageBox("提示", "继续吗？", rt::Icon::Question, rt::Buttons::YesNo).get(), 2);
    rt::String path = "", file = "";
    EXPECT_EQ(ui::GetFileSaveName("输出文件", path, file, "PRN", "Print (*.PRN),*.PRN").get(), 1);
    EXPECT_EQ(path.str(), "C:\\out\\report.PRN");
    EXPECT_EQ(file.str(), "report.PRN");
    EXPECT_EQ(win32::PrintSetup().get(), -1);
    EXPECT_EQ(user.journal_text().str(),
              "MessageBox|提示|继续吗？|Question! YesNo! 1|2\n"
              "GetFileSaveName|输出文件||PRN Print (*.PRN),*.PRN|1|C:\\out\\report.PRN\n"
              "PrintSetup|Office Printer|Office Printer|owner 0|-1\n");
}

// Tab order 10 before 20 is what makes a Tab move focus from `sle_1` to `sle_2`.
class w_form : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::SingleLineEdit* sle_2 = add<ui::SingleLineEdit>("sle_2");
    std::vector<std::string> log;
    w_form() {
        set_size(2000, 1000);
        sle_1->TabOrder = 10;
        sle_2->TabOrder = 20;
        sle_1->Move(10, 10);
        sle_1->Resize(500, 90);
        sle_2->Move(10, 200);
        sle_2->Resize(500, 90);
        // Enter acts as Tab: the key handler asks for a Tab press and release.
        sle_1->bind_message(ui::msg::KeyDown, "ue_keydown");
        sle_1->on("ue_keydown", [this](const rt::Args& a) -> rt::EventResult {
            // Any key other than 13 returns no value and gets default processing.
            if (a[0].to_long().get() != 13) return rt::no_value;
            // Flag 0 posts a press and 2 a release. The log shows focus still on `sle_1` when the
            // handler ends, so the posted keys act only after it returns.
            host::keybd_event(9, 0, 0, 0);
            host::keybd_event(9, 0, 2, 0);
            log.push_back(std::string("handler ends, focus on ") + ui::GetFocus()->name().str());
            return 1;
        });
        sle_2->on("getfocus", [this] { log.push_back("sle_2 getfocus"); });
    }
};

TEST(KeybdEvent, PostsTabToTheFocusedControlAfterTheHandler) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<w_form>();
    ASSERT_EQ(w->GetFocus(), w->sle_1);
    user.press(13);
    EXPECT_EQ(w->log, (std::vector<std::string>{"handler ends, focus on sle_1", "sle_2 getfocus"}));
    EXPECT_EQ(w->GetFocus(), w->sle_2);
    // The host keeps the posted keys as "code down/up" strings.
    EXPECT_EQ(host::current().keys_posted, (std::vector<std::string>{"9 down", "9 up"}));
}

// `uo_tooltip` keeps each call as a line of text. An empty tag leaves two spaces between the
// control name and the flag.
TEST(HostClasses, RecordWhatTheLibraryAsksOfThem) {
    rt::Application app;
    auto w = ui::OpenNew<w_form>();
    rt::Auto<host::uo_tooltip> tip;
    tip->tipstyle = 1;
    tip->controlregister(w->sle_1, "", 0);
    tip->controlregister(w->sle_1, "保存", 0);
    tip->showtip(w->sle_1);
    EXPECT_EQ(tip->calls.size(), 3u);
    EXPECT_EQ(tip->calls[0].str(), "controlregister sle_1  0");
    EXPECT_EQ(tip->calls[1].str(), "controlregister sle_1 保存 0");
    EXPECT_EQ(tip->calls[2].str(), "showtip sle_1");

    auto frame = ui::OpenNew<host::w_frame>();
    // Closing the frame makes the host's `g_window_mdi` invalid, even though it was assigned here.
    host::current().g_window_mdi = frame;
    frame->setmicrohelp("就绪");
    frame->wf_cm_setprocess(40);
    EXPECT_EQ(host::current().g_window_mdi->Title.str(), "仓库管理");
    EXPECT_EQ(frame->microhelp.str(), "就绪");
    ui::Close(frame.get());
    EXPECT_FALSE(host::current().g_window_mdi.valid());

    // The sound functions answer one device and remember each file played, in order.
    EXPECT_EQ(host::waveoutgetnumdevs().get(), 1);
    host::sndplaysounda("wav\\拾.wav", 1);
    EXPECT_EQ(host::current().sounds_played.at(0).str(), "wav\\拾.wav");
}

// The tip text goes into a 255-byte block: the host cuts a longer tag to
// 254 bytes on a whole character before lstrcpy copies it (the block would
// not hold more), when the tool is added and when its text changes.
TEST(HostClasses, TheTooltipTagIsCutOnAWholeCharacterAt254Bytes) {
    rt::Application app;
    auto w = ui::OpenNew<w_form>();
    rt::Auto<host::uo_tooltip> tip;
    // The tip text is in a two-byte encoding. a253 plus 提示 is 257 bytes, so the cut falls back to
    // 253. a252 plus 提示 is 256 bytes, cut to 254. a252 plus 提 is exactly 254 bytes and is kept
    // whole.
    const std::string a253(253, 'a'), a252(252, 'a');
    struct Case {
        std::string tag, tip;
    } cases[] = {
        {a253 + "提示", a253},         // byte 254 would be half of 提
        {a252 + "提示", a252 + "提"},  // 提 ends on byte 254
        {a252 + "提", a252 + "提"},    // 254 bytes: whole
    };
    for (const Case& c : cases) {
        // The mark limits the check to the calls made by this iteration's `controlregister`.
        const std::size_t mark = win32::calls().count();
        tip->controlregister(w->sle_1, rt::String(c.tag), 0);
        const std::vector<win32::Call> copies = win32::calls().since(mark);
        std::vector<std::string> copied;
        // Argument 1 is the source of the copy. Exactly one `lstrcpy` is expected per
        // registration, its text quoted.
        for (const win32::Call& call : copies)
            if (call.name == "lstrcpy") copied.push_back(call.args.at(1));
        EXPECT_EQ(copied, std::vector<std::string>{"\"" + c.tip + "\""}) << c.tag.size();
        ASSERT_NE(win32::tooltips().window(tip->hwndtt), nullptr);
        const std::vector<win32::Tool>& tools = win32::tooltips().window(tip->hwndtt)->tools();
        // Registering `sle_1` again changes the text of its one tool rather than adding a second.
        ASSERT_EQ(tools.size(), 1u);
        EXPECT_EQ(tools[0].text, c.tip) << c.tag.size();
    }
    // The memory recorder would list any write past the 255-byte block.
    EXPECT_TRUE(win32::memory().violations().empty());
}

}  // namespace

namespace {

// A class of the library that the host holds without knowing it, counting
// its lives.
struct Counted : rt::NonVisualObject {
    // Static so that lives can be counted across objects and after the host is gone.
    static inline int alive = 0;
    rt::EventResult constructor() override {
        ++alive;
        return rt::no_value;
    }
    rt::EventResult destructor() override {
        --alive;
        return rt::no_value;
    }
};

// Objects the host instantiates die with it. This includes one reachable only through a local
// `Ref`, which brings `alive` back to 0.
TEST(DefaultHost, AutoInstantiatedGlobalsLiveAsLongAsTheHost) {
    rt::Application app;
    {
        host::Install<host::Host> h;
        EXPECT_FALSE(h->invo_tooltip.valid());  // until the program gives it one
        h->invo_tooltip = h->instantiate<Counted>();
        rt::Ref<Counted> second = h->instantiate<Counted>();
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_TRUE(h->invo_tooltip.valid());
        EXPECT_TRUE(second.valid());
    }
    EXPECT_EQ(Counted::alive, 0);
}

// `t_user` is filled by the sample data, so a count above zero shows the schema and the rows were
// committed.
TEST(TestHost, ConnectedSampleDatabaseScriptedQuestionsAndTheContractCheck) {
    rt::Application app;
    host::Install<host::TestHost> h;
    ASSERT_NE(h->sqlca, nullptr);
    EXPECT_TRUE(h->sqlca->IsConnected());
    rt::Long users;
    h->sqlca->SelectInto("SELECT count(*) FROM t_user", {}, {&users});
    EXPECT_EQ(h->sqlca->SQLCode(), 0);
    EXPECT_GT(users.get(), 0);

    // The queue {2} answers the first question. The second finds it empty and gets 1.
    h->ask_answers = {2};
    EXPECT_EQ(host::f_showask("删除吗？", 2).get(), 2);
    EXPECT_EQ(host::f_showask("再问", 2).get(), 1);
    host::f_showerror("失败");
    EXPECT_EQ(h->asked.size(), 2u);
    EXPECT_EQ(h->errors_shown.at(0).str(), "失败");

    auto tip = rt::create<rt::NonVisualObject>();
    h->set_tooltip(tip.get());
    EXPECT_TRUE(h->contract_kept());
    // Destroying the object the host remembers makes `contract_kept` false through its validity
    // check.
    rt::destroy(tip);  // as a faulty library piece would
    EXPECT_FALSE(h->contract_kept());
}

}  // namespace
