// Enter and Esc in a dialog whose 确定 and 取消 are skinned buttons, as in
// one with plain buttons; and a control registered with m_tooltips with an
// empty text shows no tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/m_tooltips.h"
#include "controls/tests/fixture.h"

namespace ctltest {
namespace {

constexpr int kEnter = 13, kEsc = 27, kTab = 9;

// A dialog: an edit, a memo, 确定 (Default) and 取消 (Cancel) of button
// class B.
template <class B>
class w_ask : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::MultiLineEdit* mle_1 = add<ui::MultiLineEdit>("mle_1");
    B* cb_ok = add<B>("cb_ok");
    B* cb_cancel = add<B>("cb_cancel");
    std::vector<std::string> clicks;
    w_ask() {
        set_size(2400, 1200);
        sle_1->TabOrder = 10;
        mle_1->TabOrder = 20;
        cb_ok->TabOrder = 30;
        cb_cancel->TabOrder = 40;
        sle_1->Move(40, 40);
        sle_1->Resize(800, 90);
        mle_1->Move(40, 160);
        mle_1->Resize(800, 300);
        cb_ok->Move(40, 600);
        cb_cancel->Move(500, 600);
        cb_ok->Text = "确定";
        cb_cancel->Text = "取消";
        cb_ok->Default = true;
        cb_cancel->Cancel = true;
        for (B* b : {cb_ok, cb_cancel}) {
            b->Resize(328, 96);
            b->on("clicked", [this, b] { clicks.push_back(b->name().str() + ":" + sle_1->Text.str()); });
        }
    }
};

template <class B>
void enter_and_esc(ui::TestDriver& user) {
    auto w = ui::OpenNew<w_ask<B>>();
    ASSERT_TRUE(w.valid());
    using Log = std::vector<std::string>;
    // Enter in the edit: the default button, once, with the text typed.
    user.click(*w->sle_1);
    user.type("M8");
    user.press(kEnter);
    EXPECT_EQ(w->clicks, (Log{"cb_ok:M8"}));
    // Esc: the cancel button.
    user.press(kEsc);
    EXPECT_EQ(w->clicks, (Log{"cb_ok:M8", "cb_cancel:M8"}));
    // The memo takes Enter itself: a new line, no button.
    user.click(*w->mle_1);
    user.type("a");
    user.press(kEnter);
    EXPECT_EQ(w->mle_1->Text.str(), "a\r\n");
    EXPECT_EQ(w->clicks.size(), 2u);
    // The focus on 取消: Enter presses 取消, not the default button.
    user.click(*w->sle_1);
    user.press(kTab);
    user.press(kTab);
    user.press(kTab);
    ASSERT_EQ(w->GetFocus(), w->cb_cancel);
    user.press(kEnter);
    EXPECT_EQ(w->clicks, (Log{"cb_ok:M8", "cb_cancel:M8", "cb_cancel:M8"}));
    // And the user goes on typing in the edit.
    user.click(*w->sle_1);
    user.press(35);
    user.type("x");
    user.press(kEnter);
    EXPECT_EQ(w->clicks.back(), "cb_ok:M8x");
    EXPECT_EQ(w->clicks.size(), 4u);
    ASSERT_TRUE(ui::write_png(ui::render_window(*w.get()),
                              rt::String::from_utf8(::testing::TempDir() + "dialog_keys_" + w->cb_ok->ClassName().str() +
                                                    ".png")));
    ui::Close(w.get());
}

using DialogKeys = Fixture;

TEST_F(DialogKeys, EnterAndEscPressSkinnedDefaultAndCancelButtonsAsPlainOnes) {
    {
        SCOPED_TRACE("plain");
        enter_and_esc<ui::CommandButton>(user);
    }
    {
        SCOPED_TRACE("skinned");
        enter_and_esc<controls::uo_xpbutton>(user);
    }
}

// Alt+letter presses a skinned button as it presses a plain one, once; the
// letter shows underlined on its face.
TEST_F(DialogKeys, AltLetterPressesSkinnedButtonsAsPlainOnes) {
    auto w = ui::OpenNew<w_ask<controls::uo_xpbutton>>();
    ASSERT_TRUE(w.valid());
    w->cb_cancel->Text = "取消(&N)";
    user.click(*w->sle_1);
    user.type("M8");
    user.key_down(18);
    user.press('N');
    user.key_up(18);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_cancel:M8"}));
    EXPECT_EQ(w->sle_1->Text.str(), "M8");
    ASSERT_TRUE(ui::write_png(ui::render_control(*w->cb_cancel),
                              rt::String::from_utf8(::testing::TempDir() + "skinned_alt_n.png")));
}

// A tool with an empty text shows nothing where the pointer is, and the
// tip of the next tool shows as usual.
TEST_F(DialogKeys, AnEmptyTipTextShowsNoTip) {
    rt::Auto<controls::m_tooltips> tips;
    tips->addtool(w->sle_1, "", controls::m_tooltips::ttf_subclass);
    tips->addtool(w->st_1, "说明", controls::m_tooltips::ttf_subclass);
    hover(*w->sle_1);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    hover(*w->st_1);
    auto tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "说明");
    hover(*w->sle_1);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    // Retexted, it shows; emptied again, it does not; a tracking tool with
    // an empty text neither.
    tips->settiptext(w->sle_1, 1, rt::String("编号"));
    hover(*w->sle_1, 12, 12);
    tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "编号");
    tips->settiptext(w->sle_1, 1, rt::String(""));
    hover(*w->sle_1, 14, 12);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    tips->settrack(w->sle_1, 1, true);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    tips->settrack(w->sle_1, 1, false);
    // The edit under the empty tool still takes the user's typing.
    user.click(*w->sle_1);
    user.type("A1");
    EXPECT_EQ(w->sle_1->Text.str(), "A1");
}

}  // namespace
}  // namespace ctltest
