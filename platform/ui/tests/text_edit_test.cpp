// Editing text as a user does: the lines, words and keys of the multi-line
// edit (a fixed-width measure), then the edits and the editable drop-down
// list driven by the scripted user with the keyboard and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

// 10 pixels a byte.
const ui::HeadWidth kTen = [](std::string_view head) { return static_cast<int>(head.size()) * 10; };

std::string lines_of(std::string_view s, int wrap) {
    std::string out;
    for (const ui::TextLine& l : ui::text_lines(s, wrap, kTen))
        out += "[" + std::string(s.substr(l.start, l.end - l.start)) + (l.wrapped ? "]~" : "]");
    return out;
}

TEST(TextLines, BreaksAtLineEndsAndWrapsAtBlanksOrBetweenCharacters) {
    struct Case {
        const char* text;
        int wrap;
        const char* lines;
    } cases[] = {
        {"", 0, "[]"},
        {"SELECT 1\r\nFROM T", 0, "[SELECT 1][FROM T]"},
        {"A\r\n\r\nB\r\n", 0, "[A][][B][]"},
        {"A\nB\rC", 0, "[A][B][C]"},
        {"ONE TWO THREE", 0, "[ONE TWO THREE]"},
        // 80 pixels: eight bytes a line; the blank stays on the line above.
        {"ONE TWO THREE", 80, "[ONE TWO ]~[THREE]"},
        {"ONE   TWO", 50, "[ONE   ]~[TWO]"},
        // No blank that fits: between characters, never inside a double-byte one.
        {"ABCDEFGHIJ", 40, "[ABCD]~[EFGH]~[IJ]"},
        {"\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0", 50, "[\xD6\xD0\xCE\xC4]~[\xD6\xD0\xCE\xC4]~[\xD6\xD0]"},
        // Narrower than one character: one character a line.
        {"AB", 5, "[A]~[B]"},
        {"AB \r\nC", 20, "[AB ][C]"},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.wrap), c.lines) << c.text << " at " << c.wrap;
}

TEST(TextLines, AWordIsARunOfOneKindWithinItsLine) {
    // "中文" is two double-byte characters, "，" a double-byte mark.
    const std::string s = "UPDATE T_1 SET A=\xD6\xD0\xCE\xC4\xA3\xAC 2  \r\nX";
    struct Case {
        std::size_t at;
        const char* word;
    } cases[] = {
        {0, "UPDATE"}, {3, "UPDATE"}, {6, " "},
        {7, "T_1"},    {11, "SET"},   {15, "A"},
        {16, "="},     {17, "\xD6\xD0\xCE\xC4"},      // double-byte letters are one word
        {18, "\xD6\xD0\xCE\xC4"},                     // a point inside one: the same word
        {21, "\xA3\xAC"},  {24, "2"}, {25, "  "},
        {27, "  "},                                   // past the line's last character: the run before
        {28, ""},                                     // inside the line break
        {29, "X"},     {30, "X"},                     // past the last character
    };
    for (const Case& c : cases) {
        auto [first, last] = ui::word_at(s, c.at);
        EXPECT_EQ(s.substr(first, last - first), c.word) << "at " << c.at;
    }
    EXPECT_EQ(ui::word_at("", 0), (std::pair<std::size_t, std::size_t>{0, 0}));
    // A Chinese run is a word of its own beside Latin letters and digits.
    const std::string mixed = "M\xC2\xDD\xCB\xA8M8";  // M螺栓M8
    EXPECT_EQ(ui::word_at(mixed, 0), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_EQ(ui::word_at(mixed, 2), (std::pair<std::size_t, std::size_t>{1, 5}));
    EXPECT_EQ(ui::word_at(mixed, 6), (std::pair<std::size_t, std::size_t>{5, 7}));
}

// Where Ctrl+Right and Ctrl+Left stop, from every place of a text of two
// lines: the start of each word (a Chinese run, a run of marks), the end of
// a line, the start of the next; blanks are passed over.
TEST(TextLines, CtrlArrowsStopAtTheStartsOfWordsAndAtLineEnds) {
    // "sel 货号,qty  螺栓M8\r\n  =1": 货号 4-8, "," 8, qty 9-12, 螺栓 14-18,
    // M8 18-20, the line break 20-22, "=" 24, "1" 25.
    const std::string s = "sel \xBB\xF5\xBA\xC5,qty  \xC2\xDD\xCB\xA8M8\r\n  =1";
    ASSERT_EQ(s.size(), 26u);
    std::vector<std::size_t> right, left;
    for (std::size_t p = 0;;) {
        p = ui::word_right(s, p);
        right.push_back(p);
        if (p == s.size()) break;
    }
    for (std::size_t p = s.size();;) {
        p = ui::word_left(s, p);
        left.push_back(p);
        if (p == 0) break;
    }
    EXPECT_EQ(right, (std::vector<std::size_t>{4, 8, 9, 14, 18, 20, 22, 24, 25, 26}));
    EXPECT_EQ(left, (std::vector<std::size_t>{25, 24, 22, 20, 18, 14, 9, 8, 4, 0}));
    // From inside a character or a word, and at the ends.
    EXPECT_EQ(ui::word_right(s, 5), 8u);    // inside 货: to ","
    EXPECT_EQ(ui::word_left(s, 10), 9u);    // inside qty: to its start
    EXPECT_EQ(ui::word_left(s, 13), 9u);    // after a blank behind qty
    EXPECT_EQ(ui::word_right(s, 21), 22u);  // inside the line break
    EXPECT_EQ(ui::word_left(s, 23), 22u);   // among a line's first blanks: its start
    EXPECT_EQ(ui::word_right(s, 26), 26u);
    EXPECT_EQ(ui::word_left("", 0), 0u);
    EXPECT_EQ(ui::word_right("", 0), 0u);
    // With Shift the selection runs from where it began.
    ui::EditText e{s, 0, 0, 0};
    EXPECT_TRUE(ui::move_word(e, 39, true));
    EXPECT_TRUE(ui::move_word(e, 39, true));
    EXPECT_EQ(ui::selected_text(e), "sel \xBB\xF5\xBA\xC5");
    EXPECT_TRUE(ui::move_word(e, 37, true));
    EXPECT_EQ(ui::selected_text(e), "sel ");
    EXPECT_FALSE(ui::move_word(e, 36, true));
}

// The keys over lines: the text, where the caret (and the selection) starts,
// the key with its flags, where the caret and the selection end.
TEST(TextLines, TheKeysOfTheMultiLineEdit) {
    // Lines: 0 "SELECT 1" (0-8), 1 "UPDATE T SET A = 2" (10-28), 2 "" (30),
    // 3 "XY" (32-34), 4 "LAST LINE" (36-45).
    const std::string s = "SELECT 1\r\nUPDATE T SET A = 2\r\n\r\nXY\r\nLAST LINE";
    constexpr int kShift = 1, kCtrl = 2;
    struct Case {
        const char* name;
        std::size_t caret, sel_start, sel_len;
        int vk, flags;
        std::size_t to, to_start, to_len;
    } cases[] = {
        {"Home goes to the line's start", 15, 0, 0, 36, 0, 10, 0, 0},
        {"End to the line's end", 15, 0, 0, 35, 0, 28, 0, 0},
        {"Ctrl+Home to the text's start", 15, 0, 0, 36, kCtrl, 0, 0, 0},
        {"Ctrl+End to the text's end", 15, 0, 0, 35, kCtrl, 45, 0, 0},
        {"Shift+Home selects back to the line's start", 28, 0, 0, 36, kShift, 10, 10, 18},
        {"Shift+End from a selection's start", 10, 10, 18, 35, kShift, 28, 28, 0},
        {"Ctrl+Shift+End selects to the end", 36, 0, 0, 35, kShift | kCtrl, 45, 36, 9},
        {"Ctrl+Shift+Home from the end selects all", 45, 0, 0, 36, kShift | kCtrl, 0, 0, 45},
        {"Up keeps the x", 15, 0, 0, 38, 0, 5, 0, 0},
        {"Up to a shorter line stops at its end", 28, 0, 0, 38, 0, 8, 0, 0},
        {"Up on the first line stays", 3, 0, 0, 38, 0, 3, 0, 0},
        {"Down into an empty line", 15, 0, 0, 40, 0, 30, 0, 0},
        {"Down from an empty line", 30, 0, 0, 40, 0, 32, 0, 0},
        {"Down on the last line stays", 40, 0, 0, 40, 0, 40, 0, 0},
        {"Shift+Down extends by a line", 2, 0, 0, 40, kShift, 12, 2, 10},
        {"Shift+Up takes a selection back", 12, 2, 10, 38, kShift, 2, 2, 0},
        {"Page Down by three lines", 2, 0, 0, 34, 0, 34, 0, 0},
        {"Page Down past the end: the last line", 34, 0, 0, 34, 0, 38, 0, 0},
        {"Page Up from the last line", 40, 0, 0, 33, 0, 14, 0, 0},
        {"Shift+Page Up to the first line", 14, 0, 0, 33, kShift, 4, 4, 10},
        {"Left over a line break: one step", 10, 0, 0, 37, 0, 8, 0, 0},
        {"Right over a line break: one step", 8, 0, 0, 39, 0, 10, 0, 0},
        {"Left without Shift drops the selection", 20, 10, 10, 37, 0, 19, 0, 0},
    };
    const auto lines = ui::text_lines(s);
    ASSERT_EQ(lines.size(), 5u);
    for (const Case& c : cases) {
        ui::EditText e{s, c.caret, c.sel_start, c.sel_len};
        ASSERT_TRUE(ui::move_caret_in_lines(e, c.vk, c.flags, lines, 3, kTen)) << c.name;
        EXPECT_EQ(e.caret, c.to) << c.name;
        EXPECT_EQ(e.sel_start, c.to_start) << c.name;
        EXPECT_EQ(e.sel_len, c.to_len) << c.name;
    }
    ui::EditText e{s, 0, 0, 0};
    EXPECT_FALSE(ui::move_caret_in_lines(e, 65, 0, lines, 3, kTen));
}

TEST(TextLines, BackspaceAndDeleteTakeALineBreakWhole) {
    ui::EditText e{"AB\r\nCD", 4, 0, 0};
    ASSERT_TRUE(ui::erase_text(e, true));
    EXPECT_EQ(e.text, "ABCD");
    EXPECT_EQ(e.caret, 2u);
    e = ui::EditText{"AB\r\nCD", 2, 0, 0};
    ASSERT_TRUE(ui::erase_text(e, false));
    EXPECT_EQ(e.text, "ABCD");
    EXPECT_EQ(e.caret, 2u);
}

// --- the controls under the scripted user ------------------------------------------------------

class w_text : public ui::Window {
public:
    ui::SingleLineEdit* sle_first = add<ui::SingleLineEdit>("sle_first");
    ui::SingleLineEdit* sle_pages = add<ui::SingleLineEdit>("sle_pages");
    ui::MultiLineEdit* mle_sql = add<ui::MultiLineEdit>("mle_sql");
    ui::DropDownListBox* ddlb_zoom = add<ui::DropDownListBox>("ddlb_zoom");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::EditMask* em_copies = add<ui::EditMask>("em_copies");

    w_text() {
        set_size(3000, 2000);
        sle_first->Move(10, 10);
        sle_first->Resize(600, 90);
        sle_first->TabOrder = 10;
        sle_pages->Move(10, 120);
        sle_pages->Resize(600, 90);
        sle_pages->TabOrder = 20;
        mle_sql->Move(10, 240);
        mle_sql->Resize(1600, 600);
        mle_sql->TabOrder = 30;
        mle_sql->AutoHScroll = true;
        mle_sql->AutoVScroll = true;
        mle_sql->TabStop = true;
        mle_sql->font.FaceName = "宋体";
        mle_sql->font.TextSize = -10;
        mle_sql->font.CharSet = 134;
        ddlb_zoom->Move(10, 900);
        ddlb_zoom->Resize(400, 400);
        ddlb_zoom->TabOrder = 40;
        ddlb_zoom->AllowEdit = true;
        for (const char* z : {"200%", "100%", "50%"}) ddlb_zoom->AddItem(z);
        cb_ok->Move(1000, 10);
        cb_ok->Resize(300, 100);
        cb_ok->TabOrder = 50;
        em_copies->Move(10, 1400);
        em_copies->Resize(600, 90);
    }
};

class TextEdits : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_text> w = ui::OpenNew<w_text>();

    // Layout units of a point over the character boundary `at` of the
    // multi-line edit's line `line` (its text from the line's start).
    std::pair<int, int> point_of(ui::MultiLineEdit& m, int line, const std::string& head) {
        const gfx::FontSpec f = m.text_font();
        const int lh = gfx::line_height(f);
        const int x = 2 + 1 + 1 + (head.empty() ? 0 : gfx::measure_text(rt::gbk_to_utf8(head), f).width);
        const int y = 2 + 1 + line * lh + lh / 2;
        return {rt::px_to_lu_x(x) + 1, rt::px_to_lu_y(y)};
    }
    std::string selected(ui::MultiLineEdit& m) { return m.SelectedText().str(); }
};

TEST_F(TextEdits, TabSelectsTheWholeTextSoTypingReplacesIt) {
    w->sle_pages->set_text("2-3");
    w->sle_first->set_text("ABC");
    w->sle_first->SetFocus();
    user.press(9);
    ASSERT_EQ(w->GetFocus(), w->sle_pages);
    EXPECT_EQ(w->sle_pages->SelectedText().str(), "2-3");
    user.type("5");
    EXPECT_EQ(w->sle_pages->Text.str(), "5");
    // Shift+Tab back: the first field's text is selected as well.
    user.press(9, rt::kShiftFlag);
    ASSERT_EQ(w->GetFocus(), w->sle_first);
    EXPECT_EQ(w->sle_first->SelectedText().str(), "ABC");
    // A click places the caret where it falls: at the far left, before the
    // text; far right, after it.
    user.click(*w->sle_pages, 2, 45);
    EXPECT_EQ(w->sle_pages->SelectedText().str(), "");
    user.type("1");
    EXPECT_EQ(w->sle_pages->Text.str(), "15");
    user.click(*w->sle_first, 580, 45);
    user.type("D");
    EXPECT_EQ(w->sle_first->Text.str(), "ABCD");
    // Into the multi-line edit by Tab: nothing is selected, the caret stays.
    w->mle_sql->set_text("SELECT 1");
    w->sle_pages->SetFocus();
    user.press(9);
    ASSERT_EQ(w->GetFocus(), w->mle_sql);
    EXPECT_EQ(selected(*w->mle_sql), "");
}

TEST_F(TextEdits, AnEditMaskClickedIntoKeepsItsTextSelectedAndTheNextClickPlacesTheCaret) {
    ui::EditMask* em = w->em_copies;
    em->SetMask(ui::MaskDataType::Numeric, "#####");
    em->set_masked_text("12");
    user.click(*em, 580, 45);
    EXPECT_EQ(em->SelectedText().str(), "12");
    user.click(*em, 2, 45);
    user.type("3");
    EXPECT_EQ(em->Text.str(), "312");
}

TEST_F(TextEdits, TheMultiLineEditsKeysWorkOnLines) {
    ui::MultiLineEdit& m = *w->mle_sql;
    user.click(m);
    user.type("SELECT * FROM T");
    user.press(13);
    user.type("UPDATE T SET A = 2");
    // Shift+Home selects the statement on the caret's line only.
    user.press(36, rt::kShiftFlag);
    EXPECT_EQ(selected(m), "UPDATE T SET A = 2");
    // Up from its start goes to the first line's start; End to its end.
    user.press(36);
    user.press(38);
    user.press(35, rt::kShiftFlag);
    EXPECT_EQ(selected(m), "SELECT * FROM T");
    // Shift+Down runs over the line break.
    user.press(36);
    user.press(40, rt::kShiftFlag);
    EXPECT_EQ(selected(m), "SELECT * FROM T\r\n");
    // Ctrl+Home, then Ctrl+Shift+End: all of it.
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    EXPECT_EQ(selected(m), "SELECT * FROM T\r\nUPDATE T SET A = 2");
    // Backspace at a line's start joins the lines.
    user.press(36, rt::kCtrlFlag);
    user.press(40);
    user.press(36);
    user.press(8);
    EXPECT_EQ(m.Text.str(), "SELECT * FROM TUPDATE T SET A = 2");
}

TEST_F(TextEdits, AClickPlacesTheCaretADragSelectsADoubleClickSelectsAWord) {
    ui::MultiLineEdit& m = *w->mle_sql;
    m.set_text("UPDATE T SET A = 1\r\nSELECT \xD6\xD0\xCE\xC4 FROM T");
    // A click before the first statement, then typing: at the text's start.
    auto [x0, y0] = point_of(m, 0, "");
    user.click(m, x0 - 4, y0);
    user.type("-- ");
    EXPECT_EQ(m.Text.str(), "-- UPDATE T SET A = 1\r\nSELECT \xD6\xD0\xCE\xC4 FROM T");
    // A click past the end of the first line: its end.
    auto [xr, yr] = point_of(m, 0, "");
    user.click(m, m.Width() - 60, yr);
    user.type(";");
    EXPECT_EQ(m.Text.str(), "-- UPDATE T SET A = 1;\r\nSELECT \xD6\xD0\xCE\xC4 FROM T");
    (void)xr;
    // A drag from the start of the second line to the end of "中文".
    auto [xa, ya] = point_of(m, 1, "");
    auto [xb, yb] = point_of(m, 1, "SELECT \xD6\xD0\xCE\xC4");
    user.mouse_down(m, xa - 4, ya);
    user.move_to(m, (xa + xb) / 2, yb);
    user.move_to(m, xb, yb);
    user.mouse_up(m.screen_x() + xb, m.screen_y() + yb);
    EXPECT_EQ(selected(m), "SELECT \xD6\xD0\xCE\xC4");
    // A drag that goes up a line selects back over the line break.
    user.mouse_down(m, xb, yb);
    auto [xu, yu] = point_of(m, 0, "-- UPDATE");
    user.move_to(m, xu, yu);
    user.mouse_up(m.screen_x() + xu, m.screen_y() + yu);
    EXPECT_EQ(selected(m), " T SET A = 1;\r\nSELECT \xD6\xD0\xCE\xC4");
    // Shift+click extends the selection from its anchor.
    user.set_key_state(16, true);
    auto [xs, ys] = point_of(m, 1, "SELECT");
    user.click(m, xs, ys);
    user.set_key_state(16, false);
    EXPECT_EQ(selected(m), " \xD6\xD0\xCE\xC4");  // from the drag's start
    // A double click on "中文" selects the word, never half of a character.
    auto [xw, yw] = point_of(m, 1, "SELECT \xD6\xD0");
    user.double_click(m, xw + 2, yw);
    EXPECT_EQ(selected(m), "\xD6\xD0\xCE\xC4");
    user.type("X");
    EXPECT_EQ(m.Text.str(), "-- UPDATE T SET A = 1;\r\nSELECT X FROM T");
}

TEST_F(TextEdits, ALongTextScrollsToShowTheCaretAndClicksFollowTheScroll) {
    ui::MultiLineEdit& m = *w->mle_sql;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "LINE " + std::to_string(i) + (i < 40 ? "\r\n" : "");
    m.set_text(text);
    user.click(m, 10, 10);
    user.press(35, rt::kCtrlFlag);
    // The last line shows: a click on the edit's last visible line is on it.
    const int lh = gfx::line_height(m.text_font());
    const int shown = (rt::lu_to_px_y(m.Height()) - 6) / lh;
    auto [x, y] = point_of(m, shown - 1, "LINE 4");
    user.click(m, x, y);
    user.press(36);
    user.press(35, rt::kShiftFlag);
    EXPECT_EQ(selected(m), "LINE 40");
    // Page Up to the top, and the first line shows again.
    for (int i = 0; i < 5; ++i) user.press(33);
    user.press(36);
    user.press(35, rt::kShiftFlag);
    EXPECT_EQ(selected(m), "LINE 1");
    auto [x1, y1] = point_of(m, 0, "LINE");
    user.click(m, x1, y1);
    user.press(35, rt::kShiftFlag);
    EXPECT_EQ(selected(m), " 1");
}

TEST_F(TextEdits, AnEditableListEditsItsTextAndReportsAChangeOnEnterOrLeaving) {
    ui::DropDownListBox& d = *w->ddlb_zoom;
    std::vector<std::string> seen;
    d.on("modified", [&] { seen.push_back("modified " + d.Text.str()); });
    d.on("selectionchanged", [&] { seen.push_back("selectionchanged"); });
    d.Text = "100%";
    w->mle_sql->TabStop = false;  // else the edit takes Tab as a character
    w->mle_sql->SetFocus();
    user.press(9);
    ASSERT_EQ(w->GetFocus(), &d);
    EXPECT_EQ(d.SelectedText().str(), "100%");
    user.type("80%");
    EXPECT_EQ(d.Text.str(), "80%");
    EXPECT_TRUE(seen.empty());
    user.press(13);
    EXPECT_EQ(seen, (std::vector<std::string>{"modified 80%"}));
    // Enter again, no change: nothing.
    user.press(13);
    EXPECT_EQ(seen.size(), 1u);
    // Home, Delete, End, Backspace, and Shift+Home selecting for the typing.
    user.press(36);
    user.press(46);
    EXPECT_EQ(d.Text.str(), "0%");
    user.press(35);
    user.press(8);
    EXPECT_EQ(d.Text.str(), "0");
    user.type("5%");
    user.press(36, rt::kShiftFlag);
    user.type("75%");
    EXPECT_EQ(d.Text.str(), "75%");
    // Leaving after a change reports it once; leaving again does not.
    w->cb_ok->SetFocus();
    EXPECT_EQ(seen, (std::vector<std::string>{"modified 80%", "modified 75%"}));
    d.SetFocus();
    w->cb_ok->SetFocus();
    EXPECT_EQ(seen.size(), 2u);
    // Choosing an item reports it at once, and leaving adds nothing.
    d.SetFocus();
    user.choose_item(d, "50%");
    w->cb_ok->SetFocus();
    EXPECT_EQ(seen, (std::vector<std::string>{"modified 80%", "modified 75%", "selectionchanged", "modified 50%"}));
    // Up chooses the item before; a click in the field places the caret.
    d.SetFocus();
    user.press(38);
    EXPECT_EQ(d.Text.str(), "100%");
    user.click(d, 8, 30);
    user.type("1");
    EXPECT_EQ(d.Text.str(), "1100%");
}

TEST_F(TextEdits, PicturesOfTheSelectionAndTheCaret) {
    ui::MultiLineEdit& m = *w->mle_sql;
    user.click(m);
    user.type("select * from t where a = 1");
    user.press(13);
    user.type("update t set a = 2");
    user.press(36, rt::kShiftFlag);
    ASSERT_TRUE(ui::render_control(m).write_png(::testing::TempDir() + "text_edit_selection.png"));
    // The selected band is drawn in the highlight colour on the second line
    // only; the first line has none.
    gfx::Surface pic = ui::render_control(m);
    const int lh = gfx::line_height(m.text_font());
    auto highlighted = [&](int line) {
        int n = 0;
        for (int x = 0; x < pic.width(); ++x)
            if (pic.pixel(x, 3 + line * lh + lh / 2) == ui::to_gfx(ui::sys_colour(13))) ++n;
        return n;
    };
    EXPECT_EQ(highlighted(0), 0);
    EXPECT_GT(highlighted(1), 20);
    ui::DropDownListBox& d = *w->ddlb_zoom;
    d.SetFocus();
    user.type("8");
    ASSERT_TRUE(ui::render_control(d).write_png(::testing::TempDir() + "text_edit_list.png"));
}

}  // namespace
