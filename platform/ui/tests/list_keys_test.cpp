// The keys the other choosing controls take from the scripted user, as their
// system counterparts do: a drop-down list steps through its items with the
// arrows and pages and finds one by typing; radio buttons move the check
// round their group with the arrows and Space; a three-state check box
// steps its three states with Space as with clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kHome = 36, kEnd = 35, kPageUp = 33, kPageDown = 34;
constexpr int kSpace = 32;

class List : public ui::DropDownListBox {
public:
    std::vector<int> chosen;

protected:
    rt::EventResult selectionchanged(int index) override {
        chosen.push_back(index);
        return rt::no_value;
    }
};

class w_choices : public ui::Window {
public:
    List* ddlb_1 = add<List>("ddlb_1");
    ui::RadioButton* rb_1 = add<ui::RadioButton>("rb_1");
    ui::RadioButton* rb_2 = add<ui::RadioButton>("rb_2");
    ui::RadioButton* rb_3 = add<ui::RadioButton>("rb_3");
    ui::CheckBox* cbx_1 = add<ui::CheckBox>("cbx_1");
    std::vector<std::string> clicks;

    w_choices() {
        set_size(2000, 1600);
        ddlb_1->Move(10, 10);
        ddlb_1->Resize(600, 500);  // a few items a page
        for (int i = 1; i <= 30; ++i) ddlb_1->AddItem(rt::String("库位 " + std::to_string(i)));
        int y = 600;
        for (auto* r : {rb_1, rb_2, rb_3}) {
            r->Move(10, y);
            r->Resize(400, 80);
            y += 100;
        }
        rb_1->Checked = true;
        cbx_1->Move(10, 1000);
        cbx_1->Resize(400, 80);
        cbx_1->ThreeState = true;
        for (auto* c : std::initializer_list<ui::Control*>{rb_1, rb_2, rb_3, cbx_1})
            c->on("clicked", [this, c] { clicks.push_back(c->name().str()); });
    }
};

class ListKeys : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_choices> w = ui::OpenNew<w_choices>();
};

TEST_F(ListKeys, ADropDownListStepsThroughItsItemsByKeys) {
    List& d = *w->ddlb_1;
    user.click(d);
    ASSERT_TRUE(d.has_focus());
    // The click dropped the list; Esc closes it, choosing nothing.
    ASSERT_TRUE(d.dropped());
    user.press(27);
    ASSERT_FALSE(d.dropped());
    EXPECT_TRUE(d.chosen.empty());
    user.press(kDown);
    EXPECT_EQ(d.selected(), 1);  // nothing chosen: the first
    EXPECT_EQ(d.Text.str(), "库位 1");
    user.press(kDown);
    user.press(kRight);
    EXPECT_EQ(d.selected(), 3);
    user.press(kUp);
    user.press(kLeft);
    EXPECT_EQ(d.selected(), 1);
    user.press(kUp);  // stays at the first, no event
    EXPECT_EQ(d.chosen, (std::vector<int>{1, 2, 3, 2, 1}));
    user.press(kPageDown);
    const int page = d.selected() - 1;
    EXPECT_GT(page, 1);
    EXPECT_LT(page, 30);
    user.press(kEnd);
    EXPECT_EQ(d.selected(), 30);
    EXPECT_EQ(d.Text.str(), "库位 30");
    user.press(kPageUp);
    EXPECT_EQ(d.selected(), 30 - page);
    user.press(kHome);
    EXPECT_EQ(d.selected(), 1);

    // Typing finds the next item by the start of its text.
    d.Reset();
    for (const char* s : {"Apple", "apricot", "Banana", "avocado"}) d.AddItem(s);
    d.chosen.clear();
    struct Step {
        const char* typed;
        int pause_ms;
        int selected;
    } steps[] = {{"a", 0, 1}, {"p", 100, 1}, {"r", 100, 2}, {"a", 2000, 4}, {"a", 2000, 1}, {"x", 2000, 1}, {"B", 2000, 3}};
    for (const Step& s : steps) {
        user.advance(s.pause_ms);
        user.type(s.typed);
        EXPECT_EQ(d.selected(), s.selected) << s.typed;
    }
    EXPECT_EQ(d.chosen, (std::vector<int>{1, 2, 4, 1, 3}));

    // An editable list keeps Home, End, Left and Right for its text.
    d.AllowEdit = true;
    user.press(kHome);
    user.press(kRight);
    EXPECT_EQ(d.selected(), 3);
    user.press(kDown);
    EXPECT_EQ(d.selected(), 4);
    EXPECT_EQ(d.Text.str(), "avocado");

    // Tab still leaves it.
    w->rb_1->TabOrder = 20;
    d.TabOrder = 10;
    user.press(9);
    EXPECT_TRUE(w->rb_1->has_focus());
}

TEST_F(ListKeys, RadioButtonsMoveTheCheckRoundTheGroup) {
    user.click(*w->rb_2);
    EXPECT_TRUE(w->rb_2->Checked);
    EXPECT_FALSE(w->rb_1->Checked);
    w->clicks.clear();
    struct Step {
        int key;
        ui::RadioButton* checked;
    } steps[] = {
        {kDown, w->rb_3}, {kRight, w->rb_1}, {kUp, w->rb_3}, {kLeft, w->rb_2},
    };
    for (const Step& s : steps) {
        user.press(s.key);
        for (auto* r : {w->rb_1, w->rb_2, w->rb_3}) {
            EXPECT_EQ(r->Checked, r == s.checked) << r->name().str() << " after key " << s.key;
            EXPECT_EQ(r->has_focus(), r == s.checked) << r->name().str() << " after key " << s.key;
        }
    }
    // A disabled one is passed over.
    w->rb_3->set_enabled(false);
    user.press(kDown);
    EXPECT_TRUE(w->rb_1->Checked);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"rb_3", "rb_1", "rb_3", "rb_2", "rb_1"}));
    // Space on an unchecked one checks it.
    w->rb_2->SetFocus();
    user.press(kSpace);
    EXPECT_TRUE(w->rb_2->Checked);
    EXPECT_FALSE(w->rb_1->Checked);
}

TEST_F(ListKeys, SpaceStepsAThreeStateCheckBoxAsClicksDo) {
    ui::CheckBox& b = *w->cbx_1;
    b.SetFocus();
    auto state = [&] { return b.Checked ? "checked" : b.ThirdState ? "third" : "unchecked"; };
    const char* expected[] = {"checked", "third", "unchecked", "checked"};
    for (const char* e : expected) {
        user.press(kSpace);
        EXPECT_STREQ(state(), e);
    }
    user.click(b);
    EXPECT_STREQ(state(), "third");
    EXPECT_EQ(w->clicks.size(), 5u);
}

}  // namespace
