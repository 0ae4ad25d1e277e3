// The tray icon over the simulated notification area: the record each
// operation sends, icon handles and their release, texts cut on whole
// characters, the callback message, balloons on the platform clock, and the
// tray strip of the screen picture.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/u_icontray.h"
#include "host/host.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/environment.h"
#include "platform/win32/shell_tray.h"
#include "platform/win32/win32.h"

namespace {

// A window that binds message 1026 to its ue_tray event and records the first two arguments of
// each call, in arrival order. The tests expect those to be the icon's id and the mouse message.
class w_owner : public ui::Window {
public:
    std::vector<std::pair<long, long>> tray_messages;
    w_owner() {
        bind_message(1026, "ue_tray");
        on("ue_tray", [this](const rt::Args& a) {
            tray_messages.emplace_back(a[0].to_long().get(), a[1].to_long().get());
            return rt::no_value;
        });
    }
};

// Each test gets its own application, test driver and an open w_owner. Tests compare the live icon
// handle count against icons_before to show that the tray gives back every icon it loaded.
class Tray : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_owner> w;
    std::size_t icons_before = 0;

    void SetUp() override {
        // Relative names such as "ico\\ok.ico" resolve against the project root, so the loaders
        // find the test pictures.
        rt::files::settings().working_dir = PARTSBIN_ROOT;
        rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
        w = ui::OpenNew<w_owner>();
        // Taken after the window is open, so icons the window itself holds are not counted against
        // the tray.
        icons_before = app.live_handles(rt::HandleKind::Icon);
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
        // Puts the file settings back to their defaults so the next test does not inherit the
        // project paths.
        rt::files::settings() = rt::FileSettings{};
    }
    std::vector<win32::Call> shell_calls() const { return win32::calls().calls_of("Shell_NotifyIcon"); }
    // The shell call's numbers: message, cbSize, hWnd, uID, uFlags,
    // uCallbackMessage, hIcon, dwState, dwStateMask, timeout, infoflags.
    std::vector<std::int64_t> last_numbers() const {
        // Empty when the shell has not been called yet; callers that index the result need at
        // least one call to have happened.
        auto c = shell_calls();
        return c.empty() ? std::vector<std::int64_t>{} : c.back().numbers;
    }
    std::vector<std::string> last_texts() const {
        auto c = shell_calls();
        if (c.empty()) return {};
        // Arguments 7, 10 and 12 are the tip, the balloon text and the balloon title, in that
        // order, as the expectations below compare them.
        return {c.back().args[7], c.back().args[10], c.back().args[12]};
    }
    // The journal records text arguments in double quotes, so expected texts are wrapped the same
    // way.
    static std::string q(const std::string& s) { return "\"" + s + "\""; }
    std::string exe_path() const {
        std::error_code ec;
        // The running program's own path, converted to GBK to match how the runtime spells file
        // names. If the link cannot be read, the error code is set and the result is empty.
        return rt::utf8_to_gbk(std::filesystem::read_symlink("/proc/self/exe", ec).string());
    }
};

// Pins the record the shell receives to the Windows layout. For example, the 128-byte tip starts
// at offset 24, so dwstate must follow at 24 + 128 = 152. In the same way, the 256-byte info ends
// at 416 and the 64-byte title ends at 484.
TEST(TrayRecord, TheHostStructureIs488BytesWithTheWindowsOffsets) {
    EXPECT_EQ(sizeof(host::notifyicondata), 488u);
    struct Field {
        const char* name;
        std::size_t offset, expected;
    };
    const Field fields[] = {
        {"cbsize", offsetof(host::notifyicondata, cbsize), 0},
        {"hwnd", offsetof(host::notifyicondata, hwnd), 4},
        {"uid", offsetof(host::notifyicondata, uid), 8},
        {"uflags", offsetof(host::notifyicondata, uflags), 12},
        {"ucallbackmessage", offsetof(host::notifyicondata, ucallbackmessage), 16},
        {"hicon", offsetof(host::notifyicondata, hicon), 20},
        {"sztip", offsetof(host::notifyicondata, sztip), 24},
        {"dwstate", offsetof(host::notifyicondata, dwstate), 152},
        {"dwstatemask", offsetof(host::notifyicondata, dwstatemask), 156},
        {"szinfo", offsetof(host::notifyicondata, szinfo), 160},
        {"utimeoutorversion", offsetof(host::notifyicondata, utimeoutorversion), 416},
        {"szinfotitle", offsetof(host::notifyicondata, szinfotitle), 420},
        {"dwinfoflags", offsetof(host::notifyicondata, dwinfoflags), 484},
    };
    // The field name is streamed into the failure message so a wrong offset names the field it
    // belongs to.
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
    EXPECT_EQ(sizeof(host::notifyicondata::sztip), 128u);
    EXPECT_EQ(sizeof(host::notifyicondata::szinfo), 256u);
    EXPECT_EQ(sizeof(host::notifyicondata::szinfotitle), 64u);
}

TEST_F(Tray, WithoutATrayNothingReachesTheShell) {
    struct Case {
        win32::WindowsVersion v;
        int env_result;
        bool tray;
    };
    // Only Win95, NT 4.0 and XP with a successful environment query count as having a tray. An
    // unsupported version, or Win2000 whose query returns -1, does not.
    const Case cases[] = {{win32::WindowsVersion::NT351, 1, false}, {win32::WindowsVersion::Other, 1, false},
                          {win32::WindowsVersion::Win2000, -1, false}, {win32::WindowsVersion::Win95, 1, true},
                          {win32::WindowsVersion::NT40, 1, true},      {win32::WindowsVersion::WinXP, 1, true}};
    for (const Case& c : cases) {
        win32::set_windows(c.v);
        app.environment_result = c.env_result;
        // Cleared for each case so the count below covers only that case's object.
        win32::calls().clear_journal();
        {
            rt::Auto<controls::u_icontray> tray;
            EXPECT_EQ(tray->trayexists(), c.tray);
            tray->add_icon("ico\\ok.ico", "库存", w.get(), "提示", "有新单据");
            tray->modify_tip("x");
            tray->show_balloontip("a", "b");
            if (!c.tray) {
                EXPECT_EQ(tray->notifyicondata().cbsize, 0u);
                EXPECT_EQ(tray->notifyicondata().sztip[0], '\0');
            }
        }
        // With a tray the four calls are the add, the tip change, the balloon and the removal done
        // by the destructor. Without one, none is made.
        EXPECT_EQ(shell_calls().size(), c.tray ? 4u : 0u);
        // In both cases every icon handle loaded for the add has been released by the end of the
        // scope.
        EXPECT_EQ(app.live_handles(rt::HandleKind::Icon), icons_before);
    }
    // Restores the successful environment result for anything that runs after the loop.
    app.environment_result = 1;
}

TEST_F(Tray, EachOperationSendsItsFieldsFlagsAndMessage) {
    rt::Auto<controls::u_icontray> tray;
    const std::int64_t hwnd = w->handle();
    tray->add_icon("ico\\ok.ico", "仓库管理", w.get(), "提示", "有三张新单据");
    auto n = last_numbers();
    const std::int64_t icon1 = n[6];
    // The handle must be greater than 1; elsewhere in this file a result of 1 counts as a failed
    // load.
    EXPECT_GT(icon1, 1);
    // An add is message 0 with flags 23, that is 1 + 2 + 4 + 16: the message, icon, tip and info
    // flags. It uses id 100, callback 1026, a 15000 ms timeout and info flag 1.
    EXPECT_EQ(n, (std::vector<std::int64_t>{0, 488, hwnd, 100, 23, 1026, icon1, 0, 0, 15000, 1}));
    EXPECT_EQ(last_texts(), (std::vector<std::string>{q("仓库管理"), q("有三张新单据"), q("提示")}));
    EXPECT_EQ(tray->owner().get(), w.get());

    tray->show_balloontip("注意", "库存不足");
    // A balloon is a modify (message 1) that keeps all four flags, but its timeout drops to 10000
    // ms.
    EXPECT_EQ(last_numbers(), (std::vector<std::int64_t>{1, 488, hwnd, 100, 23, 1026, icon1, 0, 0, 10000, 1}));
    EXPECT_EQ(last_texts(), (std::vector<std::string>{q("仓库管理"), q("库存不足"), q("注意")}));

    tray->modify_icon("ico\\save.ico");
    n = last_numbers();
    const std::int64_t icon2 = n[6];
    // Changing the icon sends only the icon flag (2), carrying the new handle.
    EXPECT_EQ(n, (std::vector<std::int64_t>{1, 488, hwnd, 100, 2, 1026, icon2, 0, 0, 10000, 1}));
    // The replaced handle is destroyed after the shell call.
    auto names = win32::calls().names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Shell_NotifyIcon");
    EXPECT_EQ(names.back(), "DestroyIcon");
    // The handle destroyed is the first icon, not the one just installed.
    EXPECT_EQ(win32::calls().journal().back().numbers[0], icon1);

    tray->modify_tip("新提示");
    // A tip change sends only the tip flag (4); the icon field still carries the second handle.
    EXPECT_EQ(last_numbers(), (std::vector<std::int64_t>{1, 488, hwnd, 100, 4, 1026, icon2, 0, 0, 10000, 1}));
    EXPECT_EQ(last_texts()[0], q("新提示"));
    EXPECT_EQ(win32::notify_area().icon(static_cast<std::int32_t>(hwnd), 100)->tip, "新提示");

    tray->del_icon();
    EXPECT_EQ(last_numbers()[0], 2);
    // A delete is message 2, sent with whatever flags the record held from the last operation.
    EXPECT_EQ(last_numbers()[4], 4);  // the fields stay as they were
    EXPECT_EQ(win32::calls().journal().back().name, "DestroyIcon");
    // After the delete the icon is destroyed and the handle field is zeroed, so no handle outlives
    // the icon.
    EXPECT_EQ(tray->notifyicondata().hicon, 0u);
    EXPECT_FALSE(win32::notify_area().icon(static_cast<std::int32_t>(hwnd), 100));
    EXPECT_EQ(app.live_handles(rt::HandleKind::Icon), icons_before);

    // The record survives: three arguments add it again without a balloon,
    // though the balloon fields still hold the old texts.
    tray->add_icon("ico\\ok.ico", "再来", w.get());
    n = last_numbers();
    EXPECT_EQ(n[0], 0);
    // Three arguments give flags 7, that is message, icon and tip without info. The stale balloon
    // texts therefore reach the shell but no balloon is shown.
    EXPECT_EQ(n[4], 7);
    EXPECT_EQ(last_texts(), (std::vector<std::string>{q("再来"), q("库存不足"), q("注意")}));
    EXPECT_FALSE(win32::notify_area().balloon());
    ASSERT_TRUE(win32::notify_area().icon(static_cast<std::int32_t>(hwnd), 100));
    // A second add of the same icon fails in the shell, silently.
    tray->add_icon("ico\\ok.ico", "再来", w.get());
    // The shell refuses a duplicate id and reports 0. The object raises nothing and keeps going.
    EXPECT_EQ(shell_calls().back().number, 0);
}

TEST_F(Tray, IconNamesPickTheLoaderAndFallBackToTheProgramsIcon) {
    rt::Auto<controls::u_icontray> tray;
    const std::string exe = exe_path();
    struct Case {
        const char* name;
        const char* call;       // the first picture call
        std::int64_t kind_or_index;  // LoadImageA's type, ExtractIconA's index
        const char* file;       // its file argument
        bool fallback;
    };
    // Extensions are matched without regard to case: .ico loads as type 1, while .cur and .ani
    // load as type 2. A comma switches to ExtractIconA with the index that follows it: a
    // non-number gives 0, and -3 arrives as 65533, that is 65536 - 3. A failed load falls back to
    // the program's first icon. An empty name goes straight to the program's path.
    const Case cases[] = {
        {"ico\\ok.ico", "LoadImageA", 1, "ico\\ok.ico", false},
        {"ico\\OK.ICO", "LoadImageA", 1, "ico\\OK.ICO", false},
        {"ico\\mouse1.cur", "LoadImageA", 2, "ico\\mouse1.cur", false},
        {"ico\\none.ani", "LoadImageA", 2, "ico\\none.ani", true},
        {"ico\\missing.ico", "LoadImageA", 1, "ico\\missing.ico", true},
        {"res\\app.ico,3", "ExtractIconA", 3, "res\\app.ico", false},
        {"res\\app.ico,x", "ExtractIconA", 0, "res\\app.ico", false},
        {"res\\app.ico,-3", "ExtractIconA", 65533, "res\\app.ico", true},
        {"res\\ButtonSkin.dll", "ExtractIconA", 0, "res\\ButtonSkin.dll", true},  // no icon file: 1, a failure
        {"", "GetModuleFileNameA", 0, "", true},
        {exe.c_str(), "ExtractIconA", 0, exe.c_str(), false},  // no comma: the file's first icon
    };
    for (const Case& c : cases) {
        win32::calls().clear_journal();
        rt::String name = c.name;
        // The name is passed by reference; for the comma form, the text after the comma is cut
        // from the caller's variable.
        const std::int32_t h = tray->ufp_get_hicon(name);
        EXPECT_GT(h, 1) << c.name;
        auto j = win32::calls().journal();
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j[0].name, c.call) << c.name;
        if (std::string(c.call) == "LoadImageA") {
            EXPECT_EQ(j[0].numbers, (std::vector<std::int64_t>{0, c.kind_or_index, 0, 0, 80})) << c.name;
            EXPECT_EQ(j[0].text, c.file);
        } else if (std::string(c.call) == "ExtractIconA") {
            EXPECT_EQ(j[0].numbers[1], c.kind_or_index) << c.name;
            EXPECT_EQ(j[0].text, c.file);
            EXPECT_EQ(name.str(), c.file);  // the caller's variable is cut
        }
        // The fallback: the program's path, then its first icon.
        const bool fell_back = j.back().name == "ExtractIconA" && j.back().text == exe && j.size() >= 2 &&
                               j[j.size() - 2].name == "GetModuleFileNameA";
        EXPECT_EQ(fell_back, c.fallback) << c.name;
        if (fell_back) {
            // The path is asked for with the application instance and a 255-byte buffer.
            EXPECT_EQ(j[j.size() - 2].numbers, (std::vector<std::int64_t>{rt::kApplicationInstance, 255}));
            EXPECT_EQ(j.back().numbers[1], 0);
        }
        // Each handle is destroyed so that the final live-handle count matches the count taken at
        // set-up.
        win32::DestroyIcon(h);
    }
    // ",3" is the fourth image of the multi-image icon file.
    std::string bytes;
    ASSERT_TRUE(rt::files::read("res\\app.ico", bytes));
    auto dir = gfx::icon_directory(bytes);
    ASSERT_EQ(dir.size(), 4u);
    rt::String name = "res\\app.ico,3";
    const std::int32_t h = tray->ufp_get_hicon(name);
    EXPECT_EQ(win32::gdi().icon(h)->image.width(), dir[3].width);
    // The fourth image must differ in width from the first; otherwise the width check could not
    // tell the index was honoured.
    EXPECT_NE(dir[3].width, dir[0].width);
    win32::DestroyIcon(h);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Icon), icons_before);
}

TEST_F(Tray, TextsAreCutToTheirFieldsOnAWholeCharacter) {
    rt::Auto<controls::u_icontray> tray;
    // `n` bytes of "a", or with a double-byte character whose lead byte is byte `lead`.
    auto text = [](std::size_t n, std::size_t lead = 0) {
        std::string s(n, 'a');
        if (lead) s.replace(lead - 1, 2, "库");
        return rt::String(s);
    };
    struct Case {
        rt::String tip, info, title;
        std::size_t tip_len, info_len, title_len;
    };
    const Case cases[] = {
        {text(200), text(300), text(100), 127, 255, 63},
        {text(200, 127), text(300, 255), text(100, 63), 126, 254, 62},
        {text(200, 126), text(300, 254), text(100, 62), 127, 255, 63},
        {text(127), text(255), text(63), 127, 255, 63},
    };
    for (const Case& c : cases) {
        tray->add_icon("ico\\ok.ico", c.tip, w.get(), c.title, c.info);
        const host::notifyicondata d = tray->notifyicondata();
        EXPECT_EQ(std::string(d.sztip).size(), c.tip_len);
        EXPECT_EQ(std::string(d.szinfo).size(), c.info_len);
        EXPECT_EQ(std::string(d.szinfotitle).size(), c.title_len);
        // The shell's copy must have the same lengths as the record, so the cut happens before the
        // call.
        const win32::TrayIcon* t = win32::notify_area().icon(w->handle(), 100);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->tip.size(), c.tip_len);
        EXPECT_EQ(t->info.size(), c.info_len);
        EXPECT_EQ(t->title.size(), c.title_len);
        // Removed each round so the next add is not refused as a duplicate of id 100.
        tray->del_icon();
    }
    tray->add_icon("ico\\ok.ico", "", w.get());
    // A tip change is cut the same way: 200 bytes become 127.
    tray->modify_tip(text(200));
    EXPECT_EQ(win32::notify_area().icon(w->handle(), 100)->tip, std::string(127, 'a'));
}

// A window minimized to the tray: a double click on its icon brings it
// back through openicon, as it was (maximized) and active, its edit taking
// the keys again.  A window that is not minimized, or no window, is left
// alone (0).
class w_tray_owner : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    // Set by the test after the window opens; the handler ignores messages until it is set.
    controls::u_icontray* tray = nullptr;
    std::vector<long> answers;
    w_tray_owner() {
        Title = "托盘";
        MinBox = MaxBox = true;
        set_size(1600, 900);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
        bind_message(1026, "ue_tray");
        on("ue_tray", [this](const rt::Args& a) {
            // 515 is the mouse message the tray reports for the icon's double click; the answer is
            // recorded for the test.
            if (a[1].to_long().get() == 515 && tray) answers.push_back(tray->openicon(handle()));
            return rt::no_value;
        });
    }
};

TEST_F(Tray, OpeniconRestoresAWindowMinimizedToTheTray) {
    rt::Auto<controls::u_icontray> tray;
    auto owner = ui::OpenNew<w_tray_owner>();
    owner->tray = tray.get();
    tray->add_icon("ico\\ok.ico", "仓库", owner.get());
    user.maximize_box(*owner);
    user.type("ab");
    user.minimize_box(*owner);
    ASSERT_EQ(owner->state, ui::WindowState::Minimized);
    // While minimized the owner has lost activation to w, so the next keys must not reach its
    // edit.
    EXPECT_EQ(user.screen().active_window(), w.get());
    user.type("lost");
    EXPECT_EQ(owner->sle_1->Text.str(), "ab");

    // This is one message sent directly, then the same message arriving from the shell. Both are
    // handled on the pump: the first restores the window, the second finds it already open.
    user.send(*owner, 1026, 100, 515);  // as the icon's double click reports it
    EXPECT_EQ(win32::notify_area().click(owner->handle(), 100, 515), 0);
    user.pump();
    EXPECT_EQ(owner->answers, (std::vector<long>{1, 0}));  // the second found it open
    EXPECT_EQ(owner->state, ui::WindowState::Maximized);
    EXPECT_EQ(user.screen().active_window(), owner.get());
    EXPECT_EQ(user.screen().focus(), owner->sle_1);
    user.type("c");
    EXPECT_EQ(owner->sle_1->Text.str(), "abc");
    // A null handle and a window that is not minimized both return 0 and leave the window alone.
    EXPECT_EQ(tray->openicon(0), 0);
    EXPECT_EQ(tray->openicon(w->handle()), 0);  // not minimized
    ui::Close(owner.get());
}

// The minimize-to-tray pattern: minimized, the window hides itself; a
// double click on its icon brings it back through openicon (restored,
// shown, active, its edit taking the keys) and removes the icon.
class w_tray_hider : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    controls::u_icontray* tray = nullptr;
    std::vector<long> answers;
    int saves = 0;
    w_tray_hider() {
        Title = "托盘";
        MinBox = true;
        set_size(1600, 900);
        set_position(200, 200);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
        cb_save->TabOrder = 20;
        cb_save->Text = "保存(&S)";
        // As the default button, the save button is clicked by Enter when its window has the keys.
        cb_save->Default = true;
        cb_save->Move(0, 200);
        cb_save->Resize(400, 100);
        // Counts clicks so the test can tell whether Enter reached this window.
        cb_save->on("clicked", [this] { ++saves; });
        bind_message(1026, "ue_tray");
        on("ue_tray", [this](const rt::Args& a) {
            if (a[1].to_long().get() == 515 && tray) {
                answers.push_back(tray->openicon(handle()));
                // The icon is removed once the window is back, as the minimize-to-tray pattern
                // needs.
                tray->del_icon();
            }
            return rt::no_value;
        });
    }

protected:
    rt::EventResult resize(int sizetype, int, int) override {
        // Size type 1 is the minimized case; hiding here makes the window vanish from the screen
        // while it stays minimized.
        if (sizetype == 1) Hide();
        return rt::no_value;
    }
};

TEST_F(Tray, OpeniconShowsAWindowHiddenInTheTray) {
    rt::Auto<controls::u_icontray> tray;
    auto owner = ui::OpenNew<w_tray_hider>();
    owner->tray = tray.get();
    user.type("ab");
    user.minimize_box(*owner);
    // The icon is added only after the window is hidden, so the double click is the one way back.
    tray->add_icon("ico\\ok.ico", "仓库", owner.get());
    ASSERT_EQ(owner->state, ui::WindowState::Minimized);
    ASSERT_FALSE(owner->Visible());
    EXPECT_EQ(user.screen().active_window(), w.get());
    user.type("lost");
    // Enter while the window is hidden must not click its default save button.
    user.press(13);
    EXPECT_EQ(owner->sle_1->Text.str(), "ab");
    EXPECT_EQ(owner->saves, 0);

    // The shell reports the double click as a message the loop delivers.
    app.dispatch([&] { EXPECT_EQ(win32::notify_area().click(owner->handle(), 100, 515), 0); });
    EXPECT_EQ(owner->answers, (std::vector<long>{1}));
    EXPECT_EQ(win32::notify_area().icon(owner->handle(), 100), nullptr);
    EXPECT_TRUE(owner->Visible());
    // The window comes back Normal, not Maximized, because it was never maximized.
    EXPECT_EQ(owner->state, ui::WindowState::Normal);
    EXPECT_EQ(user.screen().active_window(), owner.get());
    EXPECT_EQ(user.screen().focus(), owner->sle_1);
    user.type("c");
    // Enter now reaches the restored window and clicks its default button once.
    user.press(13);
    EXPECT_EQ(owner->sle_1->Text.str(), "abc");
    EXPECT_EQ(owner->saves, 1);
    EXPECT_TRUE(ui::write_png(ui::render_screen(), rt::String::from_utf8(::testing::TempDir() + "shows_tray_screen.png")));

    // Hidden but not minimized, openicon leaves it as it is; shown again by
    // the program, it does not take the activation from the window shown.
    owner->Hide();
    EXPECT_EQ(user.screen().active_window(), w.get());
    // Hidden but not minimized, openicon returns 0 and does not show the window.
    EXPECT_EQ(tray->openicon(owner->handle()), 0);
    EXPECT_FALSE(owner->Visible());
    owner->Show();
    EXPECT_EQ(user.screen().active_window(), w.get());
    ui::Close(owner.get());
}

TEST_F(Tray, MouseActivityReachesTheOwnerAsMessage1026) {
    rt::Auto<controls::u_icontray> tray;
    tray->add_icon("ico\\ok.ico", "仓库", w.get());
    ASSERT_TRUE(win32::notify_area().icon(w->handle(), 100));
    // Each mouse message the shell reports reaches the owner as message 1026 carrying id 100 and
    // the message number.
    for (int m : {512, 513, 515, 517}) EXPECT_EQ(win32::notify_area().click(w->handle(), 100, m), 0);
    EXPECT_EQ(w->tray_messages,
              (std::vector<std::pair<long, long>>{{100, 512}, {100, 513}, {100, 515}, {100, 517}}));
    // A click on an id the owner never added returns -1 and reaches no window.
    EXPECT_EQ(win32::notify_area().click(w->handle(), 101, 513), -1);  // no such icon
}

TEST_F(Tray, ABalloonLastsItsTimeoutAndDestroyingTheObjectRemovesTheIcon) {
    {
        rt::Auto<controls::u_icontray> tray;
        tray->add_icon("ico\\ok.ico", "仓库", w.get(), "提示", "有新单据");
        ASSERT_TRUE(win32::notify_area().balloon());
        EXPECT_EQ(win32::notify_area().balloon()->text, "有新单据");
        // The add's balloon lasts exactly 15000 ms: still up at 14999, gone at 15000.
        app.advance(14999);
        EXPECT_TRUE(win32::notify_area().balloon());
        app.advance(1);
        EXPECT_FALSE(win32::notify_area().balloon());
        // A balloon from show_balloontip lasts 10000 ms.
        tray->show_balloontip("注意", "库存不足");
        app.advance(9999);
        ASSERT_TRUE(win32::notify_area().balloon());
        EXPECT_EQ(win32::notify_area().balloon()->title, "注意");
        app.advance(1);
        EXPECT_FALSE(win32::notify_area().balloon());
        EXPECT_EQ(win32::notify_area().icons().size(), 1u);
    }
    // Leaving the scope destroys the tray object, which removes its icon and releases its handle.
    EXPECT_TRUE(win32::notify_area().icons().empty());
    EXPECT_EQ(app.live_handles(rt::HandleKind::Icon), icons_before);
}

TEST_F(Tray, TheScreenShowsTheIconInTheTrayStripAndItsBalloon) {
    rt::Auto<controls::u_icontray> tray;
    const gfx::Surface before = ui::render_screen();
    // An empty icon name makes the tray show the program's own icon.
    tray->add_icon("", "仓库管理", w.get(), "仓库管理", "今日有三张新单据待审核");
    const gfx::Surface screen = ui::render_screen();
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    std::string err;
    EXPECT_TRUE(screen.write_png(std::string(PARTSBIN_PICTURES) + "/tray.png", &err)) << err;
    const int sw = screen.width(), sh = screen.height();
    // The application icon's yellow door lies in the strip's right end.
    int icon_pixels = 0, balloon_pixels = 0;
    // System colour 24 is the tooltip background, used here as the balloon's colour.
    const gfx::Rgb tip = ui::to_gfx(ui::sys_colour(24));
    for (int y = sh - win32::NotifyArea::kStripHeight; y < sh; ++y)
        for (int x = sw - 60; x < sw; ++x) {
            gfx::Rgb c = screen.pixel(x, y);
            icon_pixels += c.r > 200 && c.g > 180 && c.b < 100;
        }
    // Only pixels that have the balloon colour now and did not before count, so window content of
    // that colour is not mistaken for the balloon.
    for (int y = 0; y < sh - win32::NotifyArea::kStripHeight; ++y)
        for (int x = sw - 320; x < sw; ++x) balloon_pixels += screen.pixel(x, y) == tip && !(before.pixel(x, y) == tip);
    EXPECT_GT(icon_pixels, 4);
    EXPECT_GT(balloon_pixels, 2000);
    // After the 15000 ms add timeout the balloon is gone and none of its pixels remain.
    app.advance(15000);
    const gfx::Surface after = ui::render_screen();
    int left = 0;
    for (int y = 0; y < sh - win32::NotifyArea::kStripHeight; ++y)
        for (int x = sw - 320; x < sw; ++x) left += after.pixel(x, y) == tip && !(before.pixel(x, y) == tip);
    EXPECT_EQ(left, 0);
}

}  // namespace
