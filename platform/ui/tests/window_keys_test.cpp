// Keys that belong to the window, played by the scripted user holding Alt
// (key 18) as a person does: Alt+letter presses the button that carries the
// letter, or drops down the menu of the bar; Alt, F10 and the letters walk
// the menu bar; Ctrl+F4 and Ctrl+F6 close and change sheets; no Alt+letter
// ever reaches a field as text.
#include <gtest/gtest.h>

#include <algorithm>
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
        MinBox = true;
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

// A window whose buttons read what its edits' modified events filled: a
// label and an edit for a name (which refuses "bad" as the focus leaves it,
// with a box), a note, a check box, radio buttons under a group box, and
// 保存 as the default button.  Every control carries a letter.
class w_letters : public ui::Window {
public:
    ui::StaticText* st_name = add<ui::StaticText>("st_name");
    ui::SingleLineEdit* sle_name = add<ui::SingleLineEdit>("sle_name");
    ui::StaticText* st_note = add<ui::StaticText>("st_note");
    ui::SingleLineEdit* sle_note = add<ui::SingleLineEdit>("sle_note");
    ui::CheckBox* cbx_vip = add<ui::CheckBox>("cbx_vip");
    ui::RadioButton* rb_a = add<ui::RadioButton>("rb_a");  // in front of the group box around them
    ui::RadioButton* rb_b = add<ui::RadioButton>("rb_b");
    ui::GroupBox* gb_kind = add<ui::GroupBox>("gb_kind");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    std::vector<std::string> log;
    std::string name, note;  // what the edits' modified events filled
    w_letters() {
        Title = "字母";
        set_size(2400, 1400);
        set_position(100, 100);
        struct Def {
            ui::Control* c;
            const char* text;
            int tab, x, y, w;
        };
        for (const Def& d : {Def{st_name, "名称(&N)", 0, 40, 40, 300}, Def{sle_name, "", 10, 360, 40, 800},
                             Def{st_note, "备注(&M)", 0, 40, 180, 300}, Def{sle_note, "", 20, 360, 180, 800},
                             Def{cbx_vip, "会员(&V)", 30, 40, 320, 500}, Def{rb_a, "甲类(&1)", 40, 80, 540, 400},
                             Def{rb_b, "乙类(&2)", 50, 600, 540, 400}, Def{gb_kind, "类别(&K)", 0, 40, 460, 1100},
                             Def{cb_save, "保存(&S)", 60, 40, 800, 400}}) {
            if (auto* t = dynamic_cast<ui::TextControl*>(d.c); t && d.text[0]) t->Text = d.text;
            d.c->TabOrder = d.tab;
            d.c->Move(d.x, d.y);
            d.c->Resize(d.w, d.c == gb_kind ? 220 : 100);
        }
        cb_save->Default = true;
        sle_name->on("modified", [this] {
            name = sle_name->Text.str();
            log.push_back("modified " + name);
        });
        sle_note->on("modified", [this] {
            note = sle_note->Text.str();
            log.push_back("modified " + note);
        });
        sle_name->on("losefocus", [this] {
            if (sle_name->Text.str() == "bad") rt::MessageBox("提示", "名称不对");
        });
        for (ui::Control* c : std::initializer_list<ui::Control*>{cbx_vip, rb_a, rb_b})
            c->on("clicked", [this, c] { log.push_back("clicked " + c->name().str()); });
        cb_save->on("clicked", [this] { log.push_back("saved " + name + "/" + note); });
    }
};
ui::WindowVar<w_letters> w_letters_var;

// A popup window over the frame, which can be minimized, with an edit.
class w_popup : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    int asked = 0;
    w_popup() {
        type = ui::WindowType::Popup;
        Title = "弹出";
        MinBox = MaxBox = true;
        set_size(1600, 900);
        set_position(300, 300);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
    }

protected:
    rt::EventResult closequery() override {
        ++asked;
        return rt::no_value;
    }
};

// A window without a control menu (no close box), as the date picker.
class w_bare : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    w_bare() {
        type = ui::WindowType::Response;
        ControlMenu = false;
        TitleBar = false;
        set_size(1200, 700);
        sle_1->TabOrder = 10;
        sle_1->Resize(600, 100);
    }
};
ui::WindowVar<w_bare> w_bare_var;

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
    // The keys (down and up) that reach a control's bound key events.
    static void listen(ui::Control& c, std::vector<int>& keys) {
        c.bind_message(ui::msg::KeyDown, "ue_down");
        c.bind_message(ui::msg::KeyUp, "ue_up");
        for (const char* ev : {"ue_down", "ue_up"})
            c.on(ev, [&keys](const rt::Args& a) {
                keys.push_back(static_cast<int>(a[0].to_long().get()));
                return rt::no_value;
            });
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        return out;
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
        user.click(*w.sle_1);
        alt({c.key});
        EXPECT_EQ(w.pressed, c.pressed) << static_cast<char>(c.key);
        // As a click, the press took the focus to the button.
        ui::Control* pressed = c.pressed.empty() ? w.sle_1 : w.control(c.pressed.front());
        EXPECT_EQ(user.screen().focus(), pressed) << static_cast<char>(c.key);
        // Neither the key nor its text reached the field.
        user.click(*w.sle_1);
        user.key_down(kAlt);
        user.type(rt::String(std::string(1, static_cast<char>(c.key))));
        user.key_up(kAlt);
        EXPECT_EQ(w.sle_1->Text.str(), "") << static_cast<char>(c.key);
    }
    user.click(*w.sle_1);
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

// Alt+letter acts as a click: the focus moves to the control first, so the
// edit being edited ends with its modified event before the button runs; a
// value refused as the focus leaves stops the press, and the next try,
// with the value mended, goes through.  Check boxes and radio buttons act
// as clicked; a label's letter takes the focus to the tab stop after it.
TEST_F(WindowKeys, AltLetterActsAsAClickAfterTheFieldsEditEnds) {
    ui::Open(w_letters_var);
    w_letters& w = *w_letters_var.get();
    ASSERT_EQ(user.screen().focus(), w.sle_name);
    user.type("螺母");
    // Mid-typing, the paint cycle alone shows the edit as a full repaint.
    w.paint_pending();
    const gfx::Surface typing = w.surface().copy();
    ASSERT_TRUE(ui::write_png(typing, rt::String::from_utf8(::testing::TempDir() + "letters_typing.png")));
    ui::paint_window(w);
    for (int y = 0; y < typing.height(); y += 3)
        for (int x = 0; x < typing.width(); x += 3) ASSERT_EQ(typing.pixel(x, y), w.surface().pixel(x, y)) << x << "," << y;
    alt({'S'});
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified 螺母", "saved 螺母/"}));
    EXPECT_EQ(user.screen().focus(), w.cb_save);

    // A label's letter: the edit after it, its text selected as by Tab.
    w.log.clear();
    alt({'M'});
    EXPECT_EQ(user.screen().focus(), w.sle_note);
    user.type("M8");
    alt({'N'});
    EXPECT_EQ(user.screen().focus(), w.sle_name);
    EXPECT_EQ(w.sle_name->SelectedText().str(), "螺母");
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified M8"}));

    // Refused as the focus leaves: one box, no press; mended, Alt+S saves.
    w.log.clear();
    user.type("bad");
    alt({'S'});
    EXPECT_EQ(boxes(), std::vector<std::string>{"名称不对"});
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified bad"}));
    user.click(*w.sle_name);
    user.press(36, rt::kShiftFlag);  // Shift+Home: the whole name
    user.type("垫圈");
    alt({'S'});
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified bad", "modified 垫圈", "saved 垫圈/M8"}));
    EXPECT_EQ(boxes().size(), 1u);

    // The check box, a radio button and the group box's letter.
    w.log.clear();
    alt({'V'});
    EXPECT_TRUE(w.cbx_vip->Checked);
    EXPECT_EQ(user.screen().focus(), w.cbx_vip);
    alt({'2'});
    EXPECT_TRUE(w.rb_b->Checked);
    EXPECT_EQ(user.screen().focus(), w.rb_b);
    alt({'K'});  // the first tab stop inside the group box
    EXPECT_EQ(user.screen().focus(), w.rb_a);
    EXPECT_FALSE(w.rb_a->Checked);  // the focus alone moved
    EXPECT_EQ(w.log, (std::vector<std::string>{"clicked cbx_vip", "clicked rb_b"}));

    // The path after: Tab and Enter still work from where the letters left
    // the focus, and no letter typed reached an edit.
    user.press(9);
    EXPECT_EQ(user.screen().focus(), w.rb_b);
    EXPECT_EQ(w.sle_name->Text.str(), "垫圈");
    EXPECT_EQ(w.sle_note->Text.str(), "M8");
    const gfx::Surface pic = ui::render_window(w);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "letters_alt.png")));
}

// Enter on the default button: the edit sees the Enter first, so its
// modified runs before the button; the focus stays in the edit.  A mouse
// click on the button, too, ends the edit first.
TEST_F(WindowKeys, EnterOnTheDefaultButtonEndsTheEditFirst) {
    ui::Open(w_letters_var);
    w_letters& w = *w_letters_var.get();
    user.type("螺栓");
    user.press(13);
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified 螺栓", "saved 螺栓/"}));
    EXPECT_EQ(user.screen().focus(), w.sle_name);
    w.log.clear();
    user.click(*w.sle_note);
    user.type("长");
    user.click(*w.cb_save);
    EXPECT_EQ(w.log, (std::vector<std::string>{"modified 长", "saved 螺栓/长"}));
}

// Alt+F4 closes the active top window through its closequery, as its close
// box does: a response or popup window itself, the frame with its sheets
// when a sheet is active (a sheet that refuses keeps them all open, with
// the keys); a window without a control menu stays.  The key never
// reaches a control.
TEST_F(WindowKeys, AltF4ClosesTheActiveTopWindowAsItsCloseBoxDoes) {
    auto frame = ui::OpenNew<w_frame>();
    auto first = ui::OpenNew<w_sheet>(frame.get());
    auto second = ui::OpenNew<w_sheet>(frame.get());
    std::vector<int> keys;
    listen(*second->sle_1, keys);
    ASSERT_EQ(user.screen().focus(), second->sle_1);

    // A response window: itself, closed without a value.
    user.when_opens("w_answer", [&](ui::Window& w) {
        alt({kF4});
        EXPECT_FALSE(w.is_open());
    });
    rt::message().StringParm = "unchanged";
    ui::Open(w_answer_var, frame.get());
    EXPECT_EQ(rt::message().StringParm.str(), "");
    EXPECT_EQ(user.screen().focus(), second->sle_1);

    // Without a control menu: nothing, the key goes nowhere.
    std::vector<int> bare_keys;
    user.when_opens("w_bare", [&](ui::Window& w) {
        listen(*static_cast<w_bare&>(w).sle_1, bare_keys);
        alt({kF4});
        EXPECT_TRUE(w.is_open());
        user.press(27);  // nothing takes Esc; the script closes it
        ui::Close(&w);
    });
    ui::Open(w_bare_var, frame.get());
    EXPECT_EQ(std::count(bare_keys.begin(), bare_keys.end(), kF4), 0);
    EXPECT_EQ(std::count(bare_keys.begin(), bare_keys.end(), 27), 2);

    // A popup over the frame: only the popup.
    auto popup = ui::OpenNew<w_popup>(frame.get());
    ASSERT_EQ(user.screen().active_window(), popup.get());
    alt({kF4});
    EXPECT_FALSE(popup.valid());
    EXPECT_TRUE(frame.valid());
    EXPECT_EQ(user.screen().focus(), second->sle_1);

    // A sheet active: the frame, asking each sheet; one that refuses keeps
    // the frame and itself open, with the keys.  Also while the menu bar
    // holds the keys.
    first->keep = true;
    alt({kF4});
    EXPECT_TRUE(frame.valid());
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(user.screen().active_window(), first.get());
    EXPECT_EQ(user.screen().focus(), first->sle_1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), kF4), 0);
    first->keep = false;
    user.press(kF10);
    ASSERT_TRUE(frame->menu_keys());
    alt({kF4});
    EXPECT_FALSE(frame.valid());
    EXPECT_FALSE(first.valid());
    EXPECT_FALSE(second.valid());
}

// A minimized window's controls take no keys, no typing and no Enter; its
// focused control loses the keys and gains them back when it is restored.
// A minimized popup gives the keys back as closing it would, to the
// frame's active sheet.  With a sheet minimized inside the frame, the
// frame's keys still work.
TEST_F(WindowKeys, AMinimizedWindowTakesNoKeys) {
    auto frame = ui::OpenNew<w_frame>();
    auto sheet = ui::OpenNew<w_sheet>(frame.get());
    auto other = ui::OpenNew<w_sheet>(frame.get());
    sheet->BringToTop();
    ASSERT_EQ(user.screen().focus(), sheet->sle_1);

    // The popup: typed into, then minimized.
    auto popup = ui::OpenNew<w_popup>(frame.get());
    std::vector<std::string> told;
    popup->sle_1->on("losefocus", [&] { told.push_back("losefocus"); });
    popup->sle_1->on("getfocus", [&] { told.push_back("getfocus"); });
    user.type("SELECT");
    user.minimize_box(*popup);
    EXPECT_EQ(told, std::vector<std::string>{"losefocus"});
    // The keys are the sheet's, which was active when the popup opened.
    EXPECT_EQ(user.screen().active_window(), sheet.get());
    EXPECT_EQ(user.screen().focus(), sheet->sle_1);
    user.type(" FROM");
    user.press(13);  // the sheet's edit takes Enter; no default button here
    EXPECT_EQ(popup->sle_1->Text.str(), "SELECT");
    EXPECT_EQ(sheet->sle_1->Text.str(), " FROM");
    // Restored (and activated by its box), the popup has the keys again.
    user.minimize_box(*popup);
    EXPECT_EQ(popup->state, ui::WindowState::Normal);
    EXPECT_EQ(user.screen().focus(), popup->sle_1);
    EXPECT_EQ(told, (std::vector<std::string>{"losefocus", "getfocus"}));
    ui::Close(popup.get());

    // A sheet minimized inside the frame stays active, with no keys for its
    // controls: typing, Enter and its letters go nowhere.
    user.minimize_box(*sheet);
    EXPECT_EQ(user.screen().active_window(), sheet.get());
    EXPECT_EQ(user.screen().focus(), nullptr);
    user.type("DELETE FROM GOODS");
    user.press(13);
    alt({'S'});
    EXPECT_EQ(sheet->sle_1->Text.str(), " FROM");
    EXPECT_EQ(sheet->saved, 0);
    // ... but the frame's menu and keys work: Ctrl+F6 to the other sheet.
    alt({'G'});
    EXPECT_EQ(frame->drop_down(), frame->menu().m_goods);
    user.press(27);
    user.press(27);
    user.press(kF6, rt::kCtrlFlag);
    EXPECT_EQ(user.screen().active_window(), other.get());
    EXPECT_EQ(user.screen().focus(), other->sle_1);
    // Back to the minimized sheet by Ctrl+F6, and restored by its box.
    user.press(kF6, rt::kCtrlFlag);
    EXPECT_EQ(user.screen().active_window(), sheet.get());
    EXPECT_EQ(user.screen().focus(), nullptr);
    user.minimize_box(*sheet);
    EXPECT_EQ(user.screen().focus(), sheet->sle_1);
    user.type("!");
    EXPECT_EQ(sheet->sle_1->Text.str(), " FROM!");

    // A minimized frame: no sheet of it takes keys, the frame's menu shows
    // nowhere.
    frame->MinBox = true;
    user.minimize_box(*frame);
    user.type("x");
    alt({'G'});
    EXPECT_FALSE(frame->menu_keys());
    EXPECT_EQ(sheet->sle_1->Text.str(), " FROM!");
}

}  // namespace
