// The caret and the selection of an edit stand on whole characters, as
// Windows' edits leave them: after Undo the caret is at the end of the
// restored text with nothing selected; a text a script sets puts the caret
// at its start; a selection a script asks for takes whole characters.  The
// user types on after each, and the text stays whole GBK.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

class w_edits : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    w_edits() {
        set_size(2400, 1400);
        sle_1->TabOrder = 10;
        mle_1->TabOrder = 20;
        sle_1->Move(20, 20);
        sle_1->Resize(1600, 90);
        mle_1->Move(20, 160);
        mle_1->Resize(2200, 1000);
    }
};

// Whether every lead byte has its second byte (the edits cut nothing).
bool whole_gbk(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        if (rt::is_gbk_lead(static_cast<unsigned char>(s[i]))) {
            if (i + 1 >= s.size() || static_cast<unsigned char>(s[i + 1]) < 0x40) return false;
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

class EditChars : public ::testing::Test {
protected:
    void SetUp() override {
        w = ui::OpenNew<w_edits>();
        ASSERT_TRUE(w.valid());
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_edits> w;
};

// The console's case: X typed at the end of a line, 中文 on the next line
// double-clicked, then 撤消.  The restored text is one byte shorter; the
// caret goes to its end and nothing stays selected, so what the user types
// next lands at the end, whole.
TEST_F(EditChars, UndoLeavesTheCaretAtTheEndWithNothingSelected) {
    ui::MultiLineEdit& m = *w->mle_1;
    m.set_text("select 1\r\nselect '中文'");
    user.click(m);
    user.key_down(36, rt::kCtrlFlag);  // Ctrl+Home: the first line
    user.key_up(36, rt::kCtrlFlag);
    user.press(35);  // its end
    user.type("X");
    ASSERT_EQ(m.Text.str(), "select 1X\r\nselect '中文'");
    const std::string line2 = "select '中文'";
    // Over 中 on the second line (the border, the margin, then the text).
    const gfx::FontSpec f = m.text_font();
    const int lh = gfx::line_height(f);
    const int px = 2 + 1 + 1 + gfx::measure_text(rt::gbk_to_utf8("select '中"), f).width;
    user.double_click(m, ui::px_to_lu_x(px) + 1, ui::px_to_lu_y(2 + 1 + lh + lh / 2));
    ASSERT_EQ(m.SelectedText().str(), "中文");
    m.Undo();
    EXPECT_EQ(m.Text.str(), "select 1\r\n" + line2);
    EXPECT_EQ(m.SelectedText().str(), "");
    user.type("Y");
    EXPECT_EQ(m.Text.str(), "select 1\r\n" + line2 + "Y");
    EXPECT_TRUE(whole_gbk(m.Text.str()));
    // Undo of that, and Backspace after it, take whole characters.
    m.Undo();
    user.press(8);
    EXPECT_EQ(m.Text.str(), "select 1\r\nselect '中文");
    user.press(8);
    EXPECT_EQ(m.Text.str(), "select 1\r\nselect '中");
}

// The operator typed 螺栓 (the caret at byte 4); the application writes a
// text of its own into the field.  As on Windows the caret goes to the
// start with nothing selected: the M typed next comes first, whole.
TEST_F(EditChars, ATextAScriptSetsPutsTheCaretAtItsStart) {
    struct Case {
        const char* how;
        void (*set)(ui::SingleLineEdit&, const rt::String&);
    };
    const Case cases[] = {
        {"Text =", [](ui::SingleLineEdit& e, const rt::String& t) { e.Text = t; }},
        {"set_text", [](ui::SingleLineEdit& e, const rt::String& t) { e.set_text(t); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        for (ui::SingleLineEdit* e : {static_cast<ui::SingleLineEdit*>(w->sle_1), static_cast<ui::SingleLineEdit*>(w->mle_1)}) {
            e->set_text("");
            user.click(*e);
            user.type("螺栓");
            k.set(*e, "A螺栓");
            EXPECT_EQ(e->SelectedText().str(), "");
            user.type("M");
            EXPECT_EQ(e->Text.str(), "MA螺栓");
            // A selection made before the script's text goes too.
            user.press(35);
            user.press(37, rt::kShiftFlag);
            ASSERT_EQ(e->SelectedText().str(), "栓");
            k.set(*e, "中文");
            user.type("x");
            EXPECT_EQ(e->Text.str(), "x中文");
            EXPECT_TRUE(whole_gbk(e->Text.str()));
        }
    }
}

// SelectText takes the whole characters it cuts (the bytes count from 1);
// ReplaceText and typing over the selection keep the text whole.
TEST_F(EditChars, ASelectionAScriptAsksForTakesWholeCharacters) {
    struct Case {
        const char* text;
        int start, length;
        const char* selected;
        const char* typed_over;  // after typing "x"
    };
    const Case cases[] = {
        {"中文字", 2, 2, "中文", "x字"},   // from inside 中 to inside 文
        {"中文字", 3, 1, "文", "中x字"},   // the lead byte of 文
        {"中文字", 4, 0, "", "中x文字"},   // a caret inside 文 goes to its start
        {"a中b", 3, 5, "中b", "ax"},       // past the end: to the end
        {"a\r\nb", 3, 0, "", "ax\r\nb"},   // a caret inside a line break goes before it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ui::MultiLineEdit& m = *w->mle_1;
        user.click(m);
        m.set_text(k.text);
        m.SelectText(k.start, k.length);
        EXPECT_EQ(m.SelectedText().str(), k.selected);
        user.type("x");
        EXPECT_EQ(m.Text.str(), k.typed_over);
        // ReplaceText over the same selection.
        m.set_text(k.text);
        m.SelectText(k.start, k.length);
        m.ReplaceText("y");
        std::string want = k.typed_over;
        want[want.find('x')] = 'y';
        EXPECT_EQ(m.Text.str(), want);
        EXPECT_TRUE(whole_gbk(m.Text.str()));
    }
}

}  // namespace
