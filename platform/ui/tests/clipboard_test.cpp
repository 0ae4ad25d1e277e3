// The clipboard's keys in every edit of the toolkit, Undo of a run of typing,
// and Ctrl+Tab out of a multi-line edit that takes Tab, as the scripted user
// presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/encoding.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/testing/paint_cycle.h"
#include "platform/ui/ui.h"

namespace {

constexpr int Ctrl = rt::kCtrlFlag, Shift = rt::kShiftFlag;
constexpr int Insert = 45, Delete = 46, Tab = 9, Home = 36, End = 35;

class w_clip : public ui::Window {
public:
    ui::SingleLineEdit* sle_code = add<ui::SingleLineEdit>("sle_code");
    ui::SingleLineEdit* sle_pass = add<ui::SingleLineEdit>("sle_pass");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    ui::DropDownListBox* ddlb_1 = add<ui::DropDownListBox>("ddlb_1");
    ui::EditMask* em_code = add<ui::EditMask>("em_code");
    ui::EditMask* em_date = add<ui::EditMask>("em_date");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");

    w_clip() {
        set_size(2400, 1600);
        place(*sle_code, 10, 10, 10);
        sle_code->Limit = 6;
        sle_code->textcase = ui::TextCase::Upper;
        place(*sle_pass, 10, 120, 20);
        sle_pass->Password = true;
        mle_1->Move(10, 230);
        mle_1->Resize(1600, 500);
        mle_1->TabOrder = 30;
        mle_1->TabStop = true;
        mle_1->AutoVScroll = true;
        mle_1->font.FaceName = "宋体";
        mle_1->font.TextSize = -10;
        mle_1->font.CharSet = 134;
        ddlb_1->Move(10, 760);
        ddlb_1->Resize(600, 400);
        ddlb_1->TabOrder = 40;
        ddlb_1->AllowEdit = true;
        ddlb_1->AddItem("A-1");
        place(*em_code, 700, 760, 50);
        em_code->SetMask(ui::MaskDataType::String, "###-###");
        place(*em_date, 700, 870, 60);
        em_date->SetMask(ui::MaskDataType::Date, "dd/mm/yyyy");
        cb_ok->Move(1700, 10);
        cb_ok->Resize(300, 100);
        cb_ok->TabOrder = 70;
    }

private:
    static void place(ui::Control& c, int x, int y, int tab) {
        c.Move(x, y);
        c.Resize(600, 90);
        c.TabOrder = tab;
    }
};

class Clipboard : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_clip> w = ui::OpenNew<w_clip>();
    ui::Clipboard& clip = ui::clipboard();

    // Focuses the control with `text` in it, all of it selected.
    template <class C>
    C& with(C& c, const char* text) {
        c.Text = rt::String(text);
        c.SetFocus();
        user.press(End);
        user.press(Home, Shift);
        return c;
    }
};

// Each of the six keys in a plain edit: copy and cut take the selection,
// whole characters; a paste is typed through the edit's limit and case and
// stops at the first line break.
TEST_F(Clipboard, TheSixKeysCopyCutAndPasteInAnEdit) {
    ui::SingleLineEdit& s = with(*w->sle_code, "AB中文");
    s.SelectText(2, 2);  // B and half of 中: the selection takes 中 whole
    user.press('C', Ctrl);
    EXPECT_EQ(clip.text(), "B中");
    s.SelectText(1, 1);
    user.press(Insert, Ctrl);
    EXPECT_EQ(clip.text(), "A");
    s.SelectText(3, 4);
    user.press('X', Ctrl);
    EXPECT_EQ(clip.text(), "中文");
    EXPECT_EQ(s.Text.str(), "AB");
    s.SelectText(1, 1);
    user.press(Delete, Shift);
    EXPECT_EQ(clip.text(), "A");
    EXPECT_EQ(s.Text.str(), "B");
    // The caret after B: a paste types there.
    user.press(End);
    clip.set_text("x9\r\nsecond line");
    user.press('V', Ctrl);
    EXPECT_EQ(s.Text.str(), "BX9");  // upper-cased, up to the line break
    clip.set_text("螺栓abc");
    user.press(Insert, Shift);
    EXPECT_EQ(s.Text.str(), "BX9螺");  // six bytes at most, whole characters
    // Without Ctrl or Shift the keys are what they always were.
    user.press(Home);
    user.press(Delete);
    EXPECT_EQ(s.Text.str(), "X9螺");
    user.press('V');
    EXPECT_EQ(s.Text.str(), "X9螺");
}

// A password gives nothing away; it takes a paste.  A display-only edit
// copies and takes nothing; a cut there only copies.
TEST_F(Clipboard, APasswordNeitherCopiesNorCutsADisplayOnlyEditOnlyCopies) {
    clip.set_text("kept");
    ui::SingleLineEdit& p = with(*w->sle_pass, "secret");
    user.press('C', Ctrl);
    user.press('X', Ctrl);
    user.press(Delete, Shift);
    EXPECT_EQ(clip.text(), "kept");
    EXPECT_EQ(p.Text.str(), "secret");
    user.press('V', Ctrl);
    EXPECT_EQ(p.Text.str(), "kept");
    ui::SingleLineEdit& s = with(*w->sle_code, "CODE");
    s.DisplayOnly = true;
    user.press('X', Ctrl);
    EXPECT_EQ(clip.text(), "CODE");
    EXPECT_EQ(s.Text.str(), "CODE");
    clip.set_text("NEW");
    user.press('V', Ctrl);
    EXPECT_EQ(s.Text.str(), "CODE");
}

// The multi-line edit keeps the pasted lines; the editable list and the
// masks take one line, the masks only what they take where it stands.
TEST_F(Clipboard, APasteGoesThroughEachFieldsRules) {
    clip.set_text("select 1\r\nfrom t");
    ui::MultiLineEdit& m = with(*w->mle_1, "");
    user.press('V', Ctrl);
    EXPECT_EQ(m.Text.str(), "select 1\r\nfrom t");
    m.SelectText(8, 4);  // the 1 and the line break
    user.press('C', Ctrl);
    EXPECT_EQ(clip.text(), "1\r\nf");
    struct Case {
        ui::EditField* field;
        const char* before;
        const char* clip;
        const char* after;
    } cases[] = {
        {w->ddlb_1, "A-1", "B-2\r\nC-3", "B-2"},
        {w->em_code, "", "12a34\r\n56", "123-4  "},
        {w->em_code, "", "123456789", "123-456"},
        {w->em_date, "", "31/04/2024", "31/04/2024"},  // as typed: refused where it is read
        {w->em_date, "", "3104", "31/04/    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        with(*c.field, c.before);
        clip.set_text(c.clip);
        user.press(Insert, Shift);
        EXPECT_EQ(c.field->Text.str(), c.after);
    }
    // A cut from a mask opens its positions.
    ui::EditMask& em = with(*w->em_code, "123-456");
    em.SelectText(5, 3);
    user.press('X', Ctrl);
    EXPECT_EQ(clip.text(), "456");
    EXPECT_EQ(em.Text.str(), "123-   ");
}

// As in Windows' edit: Ctrl+Z (撤消's Undo) takes back the whole run of
// typing and pasting; again, it puts it back.  A move of the caret ends a
// run.
TEST_F(Clipboard, UndoTakesBackTheWholeRunOfTypingAndPasting) {
    ui::MultiLineEdit& m = with(*w->mle_1, "");
    user.type("select *");
    clip.set_text(" from t");
    user.press('V', Ctrl);
    user.press(13);
    user.type("where 1");
    EXPECT_EQ(m.Text.str(), "select * from t\r\nwhere 1");
    user.press('Z', Ctrl);
    EXPECT_EQ(m.Text.str(), "");
    user.press('Z', Ctrl);
    EXPECT_EQ(m.Text.str(), "select * from t\r\nwhere 1");
    // A new run after the caret moved.
    user.press(Home);
    user.type("-- ");
    user.press(End);
    user.type("=1");
    EXPECT_EQ(m.Text.str(), "select * from t\r\n-- where 1=1");
    m.Undo();
    EXPECT_EQ(m.Text.str(), "select * from t\r\n-- where 1");
    m.Undo();
    EXPECT_EQ(m.Text.str(), "select * from t\r\n-- where 1=1");
    // A mask's run too.
    ui::EditMask& em = with(*w->em_date, "");
    user.type("0501");
    user.type("2026");
    EXPECT_EQ(em.Text.str(), "05/01/2026");
    user.press('Z', Ctrl);
    EXPECT_EQ(em.Text.str(), "");
}

// Tab types a tab in the multi-line edit that takes it; Ctrl+Tab and
// Ctrl+Shift+Tab move the focus on and back in the window.
TEST_F(Clipboard, CtrlTabLeavesAMultiLineEditThatTakesTab) {
    ui::MultiLineEdit& m = with(*w->mle_1, "a");
    user.press(End);
    user.press(Tab);
    EXPECT_EQ(m.Text.str(), "a\t");
    EXPECT_EQ(w->GetFocus(), &m);
    user.press(Tab, Ctrl);
    EXPECT_EQ(w->GetFocus(), w->ddlb_1);
    m.SetFocus();
    user.press(Tab, Ctrl | Shift);
    EXPECT_EQ(w->GetFocus(), w->sle_pass);
    EXPECT_EQ(m.Text.str(), "a\t");
}

// The paint cycle alone shows the edit mid-typing and after a paste, as a
// whole paint would.
TEST_F(Clipboard, ThePaintCycleShowsTypingAndAPaste) {
    ui::MultiLineEdit& m = with(*w->mle_1, "");
    w->paint_pending();
    auto cycle_equals_whole = [&](const char* name) { ui::checks::expect_cycle_equals_whole(*w, m, name); };
    user.type("select 货号");
    cycle_equals_whole("clipboard_typing.png");
    clip.set_text(", 名称\r\nfrom 商品");
    user.press('V', Ctrl);
    EXPECT_EQ(m.Text.str(), "select 货号, 名称\r\nfrom 商品");
    cycle_equals_whole("clipboard_pasted.png");
}

}  // namespace
