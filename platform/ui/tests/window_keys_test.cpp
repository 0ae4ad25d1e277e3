// Keys that belong to the window, played by the scripted user holding Alt
// (key 18) as a person does: Alt+letter presses the button that carries the
// letter, or drops down the menu of the bar; Alt, F10 and the letters walk
// the menu bar; Ctrl+F4 and Ctrl+F6 close and change sheets; no Alt+letter
// ever reaches a field as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kAlt = 18, kF4 = 115, kF6 = 117, kF10 = 121;

// A window with an edit and buttons carrying letters.
class w_buttons : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_late = add<ui::CommandButton>("cb_late");
    ui::CommandButton* cb_add = add<ui::CommandButton>("cb_add");
    ui::PictureButton* pb_ok = add<ui::PictureButton>("pb_ok");
    ui::CommandButton* cb_hidden = add<ui::CommandButton>("cb_hidden");
    ui::CommandButton* cb_off = add<ui::CommandButton>("cb_off");
    ui::CommandButton* cb_drawn = add<ui::CommandButton>("cb_drawn");
    ui::CommandButton* cb_amp = add<ui::CommandButton>("cb_amp");
    std::vector<std::string> pressed;
    w_buttons() {
        Title = "按钮";
        set_size(2400, 1200);
        set_position(200, 200);
        sle_1->TabOrder = 10;
        sle_1->Move(50, 50);
        sle_1->Resize(900, 100);
        struct Def {
            ui::CommandButton* b;
            const char* text;
            int tab;
        };
        int y = 200;
        for (const Def& d : {Def{cb_late, "再添加(&A)", 60}, Def{cb_add, "添加(&a)", 20}, Def{pb_ok, "确定(&Q)", 30},
                             Def{cb_hidden, "隐藏(&H)", 40}, Def{cb_off, "停用(&D)", 50}, Def{cb_drawn, "自绘(&O)", 70},
                             Def{cb_amp, "R&&D", 0}}) {
            d.b->Text = d.text;
            d.b->TabOrder = d.tab;
            d.b->Move(50, y);
            d.b->Resize(500, 100);
            y += 120;
            d.b->on("clicked", [this, d] {
                pressed.push_back(d.b->name().str());
                return rt::no_value;
            });
        }
        cb_hidden->Hide();
        cb_off->set_enabled(false);
        cb_drawn->Style = (cb_drawn->Style & ~0xFu) | 11u;  // owner-drawn: its click is posted
    }
};
ui::WindowVar<w_buttons> w_buttons_var;

class w_answer : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_yes = add<ui::CommandButton>("cb_yes");
    w_answer() {
        type = ui::WindowType::Response;
        set_size(1200, 600);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
        cb_yes->TabOrder = 20;
        cb_yes->Text = "是(&Y)";
        cb_yes->Move(0, 200);
        cb_yes->Resize(400, 100);
        cb_yes->on("clicked", [this] { ui::CloseWithReturn(this, rt::String("yes")); });
    }
};
ui::WindowVar<w_answer> w_answer_var;

// A sheet: refuses to close while `keep` is set.
class w_sheet : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    bool keep = false;
    int asked = 0, saved = 0;
    w_sheet() {
        set_size(1400, 800);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
        cb_save->TabOrder = 20;
        cb_save->Text = "保存(&S)";
        cb_save->Move(0, 200);
        cb_save->Resize(400, 100);
        cb_save->on("clicked", [this] { ++saved; });
    }

protected:
    rt::EventResult closequery() override {
        ++asked;
        return keep ? rt::EventResult(1) : rt::no_value;
    }
};

class m_frame : public ui::Menu {
public:
    ui::MenuItem* m_file = add("m_file", "文件(&F)");
    ui::MenuItem* m_new = m_file->add("m_new", "新建(&N)");
    ui::MenuItem* m_line = m_file->add("m_line", "-");
    ui::MenuItem* m_locked = m_file->add("m_locked", "锁定(&K)");
    ui::MenuItem* m_exit = m_file->add("m_exit", "退出(&X)");
    ui::MenuItem* m_goods = add("m_goods", "商品(&G)");
    ui::MenuItem* m_list = m_goods->add("m_list", "商品列表(&L)");
    ui::MenuItem* m_save = m_goods->add("m_save", "保存全部(&S)");
    std::vector<std::string> chosen;
    m_frame() {
        m_locked->Enabled = false;
        for (ui::MenuItem* i : {m_new, m_exit, m_list, m_save})
            i->on("clicked", [this, i] { chosen.push_back(i->name().str()); });
    }
};

class w_frame : public ui::Window {
public:
    w_frame() {
        type = ui::WindowType::MDIHelp;
        Title = "框架";
        set_size(3500, 2400);
        ChangeMenu<m_frame>();
    }
    m_frame& menu() { return *static_cast<m_frame*>(MenuID()); }
};

class WindowKeys : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    // Alt held while `keys` are pressed (each down and up), then released.
    void alt(std::initializer_list<int> keys) {
        user.key_down(kAlt);
        for (int k : keys) user.press(k);
        user.key_up(kAlt);
    }
};

TEST_F(WindowKeys, AltLetterPressesTheFirstButtonInTabOrderCarryingIt) {
    ui::Open(w_buttons_var);
    w_buttons& w = *w_buttons_var.get();
    ASSERT_EQ(user.screen().focus(), w.sle_1);
    struct Case {
        int key;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {'A', {"cb_add"}},  // "&a" and "&A" both carry A: the first in tab order
        {'Q', {"pb_ok"}},   // a picture button
        {'H', {}},          // hidden
        {'D', {}},          // disabled
        {'O', {"cb_drawn"}},  // an owner-drawn button: its click posted, and run
        {'R', {}},          // "&&" marks no letter
        {'Z', {}},          // nobody
    };
    for (const Case& c : cases) {
        w.pressed.clear();
        alt({c.key});
        EXPECT_EQ(w.pressed, c.pressed) << static_cast<char>(c.key);
        // Neither the key nor its text reached the field.
        user.key_down(kAlt);
        user.type(rt::String(std::string(1, static_cast<char>(c.key))));
        user.key_up(kAlt);
        EXPECT_EQ(w.sle_1->Text.str(), "") << static_cast<char>(c.key);
        EXPECT_EQ(user.screen().focus(), w.sle_1);
    }
    // Without Alt the letter is text.
    user.type("a");
    EXPECT_EQ(w.sle_1->Text.str(), "a");

    // The underlined letters of the buttons' texts.
    const gfx::Surface pic = ui::render_window(w);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "buttons_alt.png")));
}

TEST_F(WindowKeys, AResponseWindowTakesItsLettersAndNoOthers) {
    auto frame = ui::OpenNew<w_frame>();
    std::string answer;
    user.when_opens("w_answer", [&](ui::Window& w) {
        alt({'F'});  // no such button: nothing, not even the frame's menu behind it
        EXPECT_FALSE(frame->menu_keys());
        EXPECT_EQ(frame->drop_down(), nullptr);
        EXPECT_EQ(static_cast<w_answer&>(w).sle_1->Text.str(), "");
        alt({'Y'});
    });
    ui::Open(w_answer_var, frame.get());
    EXPECT_EQ(rt::message().StringParm.str(), "yes");
}

TEST_F(WindowKeys, TheMenuBarTakesAltF10AndTheLetters) {
    auto frame = ui::OpenNew<w_frame>();
    m_frame& m = frame->menu();
    auto sheet = ui::OpenNew<w_sheet>(frame.get());
    ASSERT_EQ(user.screen().focus(), sheet->sle_1);

    // Alt+G then L: the sheet has no button with G, the frame's menu drops down.
    user.key_down(kAlt);
    user.press('G');
    user.key_up(kAlt);
    EXPECT_TRUE(frame->menu_keys());
    EXPECT_EQ(frame->drop_down(), m.m_goods);
    EXPECT_EQ(frame->hot_item(), m.m_list);
    const gfx::Surface open = ui::render_window(*frame);
    ASSERT_TRUE(ui::write_png(open, rt::String::from_utf8(::testing::TempDir() + "menu_alt_g.png")));
    user.press('L');
    EXPECT_FALSE(frame->menu_keys());
    EXPECT_EQ(frame->drop_down(), nullptr);

    // Alt alone, then G, then Down and Enter: the second item.
    alt({});
    EXPECT_TRUE(frame->menu_keys());
    EXPECT_EQ(frame->hot_item(), m.m_file);
    EXPECT_EQ(frame->drop_down(), nullptr);
    user.press('G');
    user.press(40);
    user.press(13);

    // F10, Right, Left, Down (drops the file menu down), Down past the
    // separator and the disabled item, Down wrapping, Up back, Enter.
    user.press(kF10);
    user.press(39);
    EXPECT_EQ(frame->hot_item(), m.m_goods);
    user.press(37);
    user.press(40);
    EXPECT_EQ(frame->hot_item(), m.m_new);
    user.press(40);
    EXPECT_EQ(frame->hot_item(), m.m_exit);
    user.press(40);
    EXPECT_EQ(frame->hot_item(), m.m_new);
    user.press(38);
    user.press(13);

    // A disabled item's letter chooses nothing; Esc closes the drop-down,
    // then the bar lets go; so does Alt again, and F10 again.
    alt({'F'});
    user.press('K');
    EXPECT_EQ(frame->drop_down(), m.m_file);
    user.press(27);
    EXPECT_EQ(frame->drop_down(), nullptr);
    EXPECT_EQ(frame->hot_item(), m.m_file);
    user.press(27);
    EXPECT_FALSE(frame->menu_keys());
    alt({});
    alt({});
    EXPECT_FALSE(frame->menu_keys());
    user.press(kF10);
    user.press(kF10);
    EXPECT_FALSE(frame->menu_keys());

    // A press elsewhere ends the bar's hold on the keys.
    alt({});
    user.click(*sheet->sle_1);
    EXPECT_FALSE(frame->menu_keys());

    // A button of the sheet carrying the letter comes before the frame's menu.
    alt({'S'});
    EXPECT_EQ(sheet->saved, 1);
    EXPECT_FALSE(frame->menu_keys());

    EXPECT_EQ(m.chosen, (std::vector<std::string>{"m_list", "m_save", "m_exit"}));
    EXPECT_EQ(sheet->sle_1->Text.str(), "");  // no key of it reached the field
    std::string menus;
    for (const ui::JournalEntry& e : user.journal())
        if (e.kind == ui::JournalEntry::Kind::Menu) menus += e.line().str() + "\n";
    EXPECT_EQ(menus,
              "Menu|m_frame|文件(&F);商品(&G)|w_frame|1|商品(G)>商品列表(L)\n"
              "Menu|m_frame|文件(&F);商品(&G)|w_frame|1|商品(G)>保存全部(S)\n"
              "Menu|m_frame|文件(&F);商品(&G)|w_frame|1|文件(F)>退出(X)\n");
}

TEST_F(WindowKeys, CtrlF4ClosesTheActiveSheetAndCtrlF6GoesOnInTheOrderOfOpening) {
    auto frame = ui::OpenNew<w_frame>();
    auto first = ui::OpenNew<w_sheet>(frame.get());
    auto second = ui::OpenNew<w_sheet>(frame.get());
    auto third = ui::OpenNew<w_sheet>(frame.get());
    // Activated out of their order: Ctrl+F6 still goes by opening.
    second->BringToTop();
    std::vector<ui::Window*> seen;
    for (int k = 0; k < 4; ++k) {
        user.press(kF6, rt::kCtrlFlag);
        seen.push_back(user.screen().active_window());
    }
    EXPECT_EQ(seen, (std::vector<ui::Window*>{third.get(), first.get(), second.get(), third.get()}));
    EXPECT_EQ(user.screen().focus(), third->sle_1);

    // Ctrl+F4 asks the sheet's closequery: a refusal keeps it.
    third->keep = true;
    user.press(kF4, rt::kCtrlFlag);
    EXPECT_EQ(third->asked, 1);
    EXPECT_TRUE(third.valid());
    third->keep = false;
    user.press(kF4, rt::kCtrlFlag);
    EXPECT_FALSE(third.valid());
    EXPECT_TRUE(frame.valid());
    EXPECT_TRUE(user.screen().active_window() == first.get() || user.screen().active_window() == second.get());
    EXPECT_EQ(first->sle_1->Text.str() + second->sle_1->Text.str(), "");
}

}  // namespace
