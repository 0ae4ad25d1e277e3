// What every edit of the toolkit does on its own, as the scripted user
// works it: the single- and multi-line edits, the edit mask and the field of
// an editable drop-down list.  Ctrl+Left and Ctrl+Right move by words (Shift
// extends), Ctrl+A selects everything, Ctrl+Z and Alt+Backspace take back
// the last run of typing or erasing and put it back again, a paste types
// whole characters only, and a right click, Shift+F10 or the menu key pops
// up the edit menu, its items greyed where they cannot act.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/driver.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/paint.h"
#include "platform/ui/testing/paint_cycle.h"
#include "platform/ui/ui.h"

namespace {

constexpr int Ctrl = rt::kCtrlFlag, Shift = rt::kShiftFlag;
constexpr int Backspace = 8, Tab = 9, Home = 36, End = 35, Left = 37, Right = 39, Alt = 18, F10 = 121, Apps = 93;

class w_every_edit : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    ui::DropDownListBox* ddlb_1 = add<ui::DropDownListBox>("ddlb_1");
    ui::EditMask* em_1 = add<ui::EditMask>("em_1");
    ui::EditMask* em_date = add<ui::EditMask>("em_date");
    ui::SingleLineEdit* sle_pass = add<ui::SingleLineEdit>("sle_pass");
    ui::SingleLineEdit* sle_show = add<ui::SingleLineEdit>("sle_show");
    ui::DropDownListBox* ddlb_pick = add<ui::DropDownListBox>("ddlb_pick");

    w_every_edit() {
        set_size(2400, 1500);
        place(*sle_1, 20, 20, 1000, 90, 10);
        place(*mle_1, 20, 140, 1600, 400, 20);
        place(*ddlb_1, 20, 580, 1000, 90, 30);  // closed: only its field
        ddlb_1->AllowEdit = true;
        ddlb_1->AddItem("M8");
        place(*em_1, 20, 700, 1000, 90, 40);
        place(*em_date, 1100, 700, 600, 90, 50);
        em_date->SetMask(ui::MaskDataType::Date, "dd/mm/yyyy");
        place(*sle_pass, 20, 820, 600, 90, 60);
        sle_pass->Password = true;
        place(*sle_show, 700, 820, 600, 90, 70);
        sle_show->DisplayOnly = true;
        place(*ddlb_pick, 1400, 820, 600, 90, 80);
        ddlb_pick->AddItem("A");
        for (ui::Control* c : controls()) {
            auto* t = dynamic_cast<ui::TextControl*>(c);
            t->font.FaceName = "宋体";
            t->font.TextSize = -10;
            t->font.CharSet = 134;
        }
    }

private:
    static void place(ui::Control& c, int x, int y, int w, int h, int tab) {
        c.Move(x, y);
        c.Resize(w, h);
        c.TabOrder = tab;
    }
};

// Answers the popup menus as the scripted user does, noting first how each
// showed: its items as shown, "+" where one can be chosen, "-" greyed.
class MenuWatch : public ui::HeadlessDialogs {
public:
    MenuWatch() : ui::HeadlessDialogs(ui::desktop().answers()) { previous_ = ui::desktop().set_dialog_service(this); }
    ~MenuWatch() override { ui::desktop().set_dialog_service(previous_); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    std::vector<std::string> shown;
    std::function<void()> while_up;  // runs while the menu is up

    ui::MenuItem* pop_menu(ui::Menu& m, int x, int y) override {
        std::string s;
        for (ui::MenuItem* i : m.items()) {
            if (i->Text.str() == "-") continue;
            if (!s.empty()) s += ' ';
            s += i->shown_text() + (i->Enabled ? "+" : "-");
        }
        shown.push_back(s);
        if (while_up) while_up();
        return ui::HeadlessDialogs::pop_menu(m, x, y);
    }

private:
    ui::DialogService* previous_ = nullptr;
};

class EveryEdit : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_every_edit> w = ui::OpenNew<w_every_edit>();
    ui::Clipboard& clip = ui::clipboard();

    // The edits that take any text as typed.
    std::vector<ui::EditField*> kinds() const { return {w->sle_1, w->mle_1, w->ddlb_1, w->em_1}; }

    // The control's text, the focus on it with the caret at its end.
    static void with(ui::EditField& f, const char* text) {
        f.Text = rt::String(text);
        f.SetFocus();
    }
    void at_end() { user.press(End, Ctrl); }
    static std::string selected(ui::EditField& f) {
        if (auto* e = dynamic_cast<ui::SingleLineEdit*>(&f)) return e->SelectedText().str();
        return dynamic_cast<ui::DropDownListBox&>(f).SelectedText().str();
    }
    void alt_backspace() {
        user.key_down(Alt);
        user.press(Backspace);
        user.key_up(Alt);
    }
    // The last popup menu journaled: its class and where it came up.
    std::string last_popup() {
        for (auto it = user.journal().rbegin(); it != user.journal().rend(); ++it)
            if (it->kind == ui::JournalEntry::Kind::PopMenu) return it->title.str() + " at " + it->detail;
        return "none";
    }
};

// A double click selects a word (a Chinese run and a run of marks are
// words); Ctrl+Right goes to the start of the next word, Ctrl+Left back;
// with Shift the selection grows and shrinks from where it began.
TEST_F(EveryEdit, ADoubleClickSelectsAWordCtrlArrowsMoveByWordsShiftExtends) {
    for (ui::EditField* f : kinds()) {
        SCOPED_TRACE(f->name().str());
        with(*f, "sel 货号,qty  螺栓M8");
        // A double click selects the word under the pointer: across the
        // text each word in turn, the Chinese run apart from the letters.
        std::vector<std::string> words;
        for (int x = 0; x < 700; x += 8) {
            user.double_click(*f, x, 40);
            const std::string word = selected(*f);
            if (words.empty() || words.back() != word) words.push_back(word);
        }
        EXPECT_EQ(words, (std::vector<std::string>{"sel", " ", "货号", ",", "qty", "  ", "螺栓", "M8"}));
        user.press(Home);
        std::vector<std::string> grown;
        for (int i = 0; i < 7; ++i) {
            user.press(Right, Ctrl | Shift);
            grown.push_back(selected(*f));
        }
        EXPECT_EQ(grown, (std::vector<std::string>{"sel ", "sel 货号", "sel 货号,", "sel 货号,qty  ",
                                                   "sel 货号,qty  螺栓", "sel 货号,qty  螺栓M8", "sel 货号,qty  螺栓M8"}));
        user.press(Left, Ctrl | Shift);
        EXPECT_EQ(selected(*f), "sel 货号,qty  螺栓");
        // Without Shift the selection goes and the caret moves by words:
        // from the start of M8 to 螺栓, to qty.
        user.press(Left, Ctrl);
        user.press(Left, Ctrl);
        EXPECT_EQ(selected(*f), "");
        user.type("|");
        EXPECT_EQ(f->Text.str(), "sel 货号,|qty  螺栓M8");
    }
    // Over lines: the end of a line and the start of the next are stops.
    ui::MultiLineEdit& m = *w->mle_1;
    with(m, "a = 1\r\n  b");
    user.press(Home, Ctrl);
    user.press(Right, Ctrl);
    user.press(Right, Ctrl);
    user.press(Right, Ctrl);
    user.press(Right, Ctrl | Shift);  // past the line break
    EXPECT_EQ(m.SelectedText().str(), "\r\n");
    user.press(Right, Ctrl);
    user.type("c");
    EXPECT_EQ(m.Text.str(), "a = 1\r\n  cb");
}

// Where a field's text is all selected, one stray key replaces it: Ctrl+Z
// takes it back, again puts it back, and Alt+Backspace does the same.  A run
// of erasing goes back whole, as a run of typing does.
TEST_F(EveryEdit, UndoTakesBackTheLastRunOfTypingOrErasingAndAgainPutsItBack) {
    for (ui::EditField* f : kinds()) {
        SCOPED_TRACE(f->name().str());
        with(*f, "螺栓M8");
        user.press('A', Ctrl);
        EXPECT_EQ(selected(*f), "螺栓M8");
        user.type("x");
        EXPECT_EQ(f->Text.str(), "x");
        EXPECT_TRUE(f->CanUndo());
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "螺栓M8");
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "x");
        alt_backspace();
        EXPECT_EQ(f->Text.str(), "螺栓M8");
        // Typing on at the end, then erasing it key by key.
        at_end();
        user.type("-1");
        user.type("0");
        for (int i = 0; i < 3; ++i) user.press(Backspace);
        EXPECT_EQ(f->Text.str(), "螺栓M8");
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "螺栓M8-10");
        alt_backspace();
        EXPECT_EQ(f->Text.str(), "螺栓M8");
        // After an Undo typing starts a run of its own.
        user.type("A");
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "螺栓M8");
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "螺栓M8A");
        // A text the program sets has nothing to undo.
        f->Text = rt::String("set");
        EXPECT_FALSE(f->CanUndo());
        user.press('Z', Ctrl);
        EXPECT_EQ(f->Text.str(), "set");
    }
    // A date mask: the positions erased key by key come back together.
    ui::EditMask& em = *w->em_date;
    em.SetFocus();
    user.type("05012026");
    EXPECT_EQ(em.Text.str(), "05/01/2026");
    for (int i = 0; i < 4; ++i) user.press(Backspace);
    EXPECT_EQ(em.Text.str(), "05/01/    ");
    user.press('Z', Ctrl);
    EXPECT_EQ(em.Text.str(), "05/01/2026");
    // A display-only edit takes nothing back.
    with(*w->sle_show, "CODE");
    user.press('Z', Ctrl);
    alt_backspace();
    EXPECT_EQ(w->sle_show->Text.str(), "CODE");
}

// A clipboard text that ends in half a double-byte character, or has half
// of one before the line break a one-line field stops at, is pasted without
// it: the next key typed stands on its own.
TEST_F(EveryEdit, APasteTypesWholeCharactersOnly) {
    struct Case {
        ui::EditField* field;
        std::string clip, pasted;
    } cases[] = {
        {w->sle_1, "AB\xD6", "AB"},
        {w->sle_1, "AB\xD6\r\nCD", "AB"},
        {w->sle_1, "\xD6\xD0\xCE", "\xD6\xD0"},  // 中 and half of 文
        {w->mle_1, "AB\xD6\r\nCD\xD6", "AB\r\nCD"},
        {w->ddlb_1, "\xBB\xF5\xD6", "\xBB\xF5"},
        {w->em_1, "x\xD6\nyz", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->name().str() + " " + c.clip);
        with(*c.field, "");
        clip.set_text(c.clip);
        user.press('V', Ctrl);
        EXPECT_EQ(c.field->Text.str(), c.pasted);
        user.type("x");
        EXPECT_EQ(c.field->Text.str(), c.pasted + "x");
    }
}

// The edit menu comes up on a right click, each item greyed where it cannot
// act: nothing to undo, no selection, a password, a display-only edit,
// everything selected already, nothing on the clipboard.
TEST_F(EveryEdit, TheEditMenuGreysWhatCannotAct) {
    MenuWatch menus;
    struct Case {
        const char* what;
        std::function<ui::EditField&()> set;
        const char* shown;
    } cases[] = {
        {"empty, nothing to paste",
         [&]() -> ui::EditField& {
             clip.clear();
             with(*w->sle_1, "");
             return *w->sle_1;
         },
         "撤消(U)- 剪切(T)- 复制(C)- 粘贴(P)- 删除(D)- 全选(A)-"},
        {"typed, part selected",
         [&]() -> ui::EditField& {
             clip.set_text("M10");
             with(*w->sle_1, "M8");
             user.press(Home);
             user.type("螺栓");
             user.press(Home, Shift);
             return *w->sle_1;
         },
         "撤消(U)+ 剪切(T)+ 复制(C)+ 粘贴(P)+ 删除(D)+ 全选(A)+"},
        {"all selected, nothing typed",
         [&]() -> ui::EditField& {
             with(*w->mle_1, "select 1");
             user.press('A', Ctrl);
             return *w->mle_1;
         },
         "撤消(U)- 剪切(T)+ 复制(C)+ 粘贴(P)+ 删除(D)+ 全选(A)-"},
        {"a password",
         [&]() -> ui::EditField& {
             with(*w->sle_pass, "secret");
             user.press(End);
             user.press(Home, Shift);
             return *w->sle_pass;
         },
         "撤消(U)- 剪切(T)- 复制(C)- 粘贴(P)+ 删除(D)+ 全选(A)-"},
        {"display only",
         [&]() -> ui::EditField& {
             with(*w->sle_show, "CODE");
             user.press(End);
             user.press(Left, Shift);
             return *w->sle_show;
         },
         "撤消(U)- 剪切(T)- 复制(C)+ 粘贴(P)- 删除(D)- 全选(A)+"},
        {"an editable list's field",
         [&]() -> ui::EditField& {
             with(*w->ddlb_1, "M8");
             user.type("0");
             return *w->ddlb_1;
         },
         "撤消(U)+ 剪切(T)- 复制(C)- 粘贴(P)+ 删除(D)- 全选(A)+"},
        {"a mask",
         [&]() -> ui::EditField& {
             w->em_date->SetFocus();
             user.type("3");
             return *w->em_date;
         },
         "撤消(U)+ 剪切(T)- 复制(C)- 粘贴(P)+ 删除(D)- 全选(A)+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::EditField& f = c.set();
        menus.shown.clear();
        user.right_click(f, 100, 40);
        EXPECT_EQ(menus.shown, std::vector<std::string>{c.shown});
        EXPECT_EQ(last_popup(), "EditMenu at " + std::to_string(f.X() + 100) + "," + std::to_string(f.Y() + 40));
    }
    // A list that cannot be edited has no edit menu, nor has the button of
    // an editable one.
    menus.shown.clear();
    user.right_click(*w->ddlb_pick);
    user.right_click(*w->ddlb_1, w->ddlb_1->Width() - 20, 40);
    EXPECT_TRUE(menus.shown.empty());
}

// Each item does what its keys do; a greyed one cannot be chosen, and a menu
// dismissed changes nothing.  The user goes on typing and tabbing after it.
TEST_F(EveryEdit, TheEditMenusItemsActAsTheirKeys) {
    MenuWatch menus;
    ui::SingleLineEdit& s = *w->sle_1;
    with(s, "货号 螺栓");
    user.press(End);
    user.press(Left, Ctrl | Shift);  // 螺栓
    auto choose = [&](const char* item) {
        user.choose_menu_item(item);
        user.right_click(s, 200, 40);
    };
    choose("复制(&C)");
    EXPECT_EQ(clip.text(), "螺栓");
    choose("剪切(&T)");
    EXPECT_EQ(s.Text.str(), "货号 ");
    user.press(Home);
    choose("粘贴(&P)");
    EXPECT_EQ(s.Text.str(), "螺栓货号 ");
    choose("撤消(&U)");
    EXPECT_EQ(s.Text.str(), "货号 ");
    choose("撤消(&U)");
    EXPECT_EQ(s.Text.str(), "螺栓货号 ");
    choose("全选(&A)");
    EXPECT_EQ(s.SelectedText().str(), "螺栓货号 ");
    choose("删除(&D)");
    EXPECT_EQ(s.Text.str(), "");
    // Greyed now: nothing selected to copy; the choice does nothing.
    clip.set_text("kept");
    choose("复制(&C)");
    EXPECT_EQ(clip.text(), "kept");
    EXPECT_EQ(menus.shown.back(), "撤消(U)+ 剪切(T)- 复制(C)- 粘贴(P)+ 删除(D)- 全选(A)-");
    // Dismissed: nothing changes, and the user goes on.
    user.dismiss_menu();
    user.right_click(s, 200, 40);
    user.type("M8");
    EXPECT_EQ(s.Text.str(), "M8");
    user.press(Tab);
    EXPECT_EQ(w->GetFocus(), w->mle_1);
    // The edits' own items in the console's editor: paste by the mouse.
    clip.set_text("select 1\r\nfrom t");
    choose("粘贴(&P)");  // on sle_1, its caret where it was: one line
    EXPECT_EQ(s.Text.str(), "M8select 1");
    user.choose_menu_item("粘贴(&P)");
    user.right_click(*w->mle_1, 300, 100);
    EXPECT_EQ(w->mle_1->Text.str(), "select 1\r\nfrom t");
}

// A right click gives an edit that has not the focus the focus first (its
// selection stays); Shift+F10 and the menu key pop the menu up at the middle
// of the edit.
TEST_F(EveryEdit, ARightClickShiftF10AndTheMenuKeyPopTheMenu) {
    MenuWatch menus;
    with(*w->sle_1, "M8");
    w->mle_1->Text = rt::String("where 1");
    user.right_click(*w->mle_1, 300, 100);
    EXPECT_EQ(w->GetFocus(), w->mle_1);
    EXPECT_EQ(last_popup(), "EditMenu at " + std::to_string(20 + 300) + "," + std::to_string(140 + 100));
    ui::EditField* fields[] = {w->mle_1, w->em_date, w->ddlb_1};
    for (ui::EditField* f : fields) {
        SCOPED_TRACE(f->name().str());
        f->SetFocus();
        const std::string middle =
            "EditMenu at " + std::to_string(f->X() + f->Width() / 2) + "," + std::to_string(f->Y() + f->Height() / 2);
        user.press(F10, Shift);
        EXPECT_EQ(last_popup(), middle);
        user.journal().clear();
        user.press(Apps);
        EXPECT_EQ(last_popup(), middle);
    }
    EXPECT_EQ(menus.shown.size(), 7u);
    // F10 alone is no menu of the edit's.
    user.journal().clear();
    user.press(F10);
    EXPECT_EQ(last_popup(), "none");
}

// The paint cycle alone shows the words selected mid-typing and the text an
// Undo puts back, as a whole paint does; the menu up lies over the window.
TEST_F(EveryEdit, ThePaintCycleShowsTheSelectionAndTheUndoAndTheMenuShows) {
    ui::MultiLineEdit& m = *w->mle_1;
    with(m, "");
    w->paint_pending();
    auto cycle_equals_whole = [&](const char* name) { ui::checks::expect_cycle_equals_whole(*w, m, name); };
    user.type("select 货号, 名称");
    user.press(Left, Ctrl | Shift);
    user.press(Left, Ctrl | Shift);
    EXPECT_EQ(m.SelectedText().str(), ", 名称");
    cycle_equals_whole("every_edit_words.png");
    user.type(" from 商品");
    user.press('Z', Ctrl);
    EXPECT_EQ(m.Text.str(), "select 货号, 名称");
    cycle_equals_whole("every_edit_undone.png");
    // The menu as it is up, over the screen.
    MenuWatch menus;
    std::optional<gfx::Surface> up;
    menus.while_up = [&] {
        up = ui::render_screen();
        EXPECT_TRUE(ui::write_png(*up, rt::String::from_utf8(::testing::TempDir() + "every_edit_menu.png")));
    };
    user.right_click(m, 300, 100);
    ASSERT_TRUE(up.has_value());
    // Right of and below the point clicked the menu's face lies over the
    // edit while it is up, and is gone with it.
    const gfx::Surface after = ui::render_screen();
    const int px = ui::lu_to_px_x(m.screen_x() + 300) + 8, py = ui::lu_to_px_y(m.screen_y() + 100) + 5;
    EXPECT_EQ(up->pixel(px, py), ui::pixel_colour(ui::colour::ButtonFace));
    EXPECT_EQ(after.pixel(px, py), ui::pixel_colour(ui::colour::WindowBackground));
}

}  // namespace
