// The tree view under the scripted user's mouse and keys: clicks select and
// take the focus, double clicks and the expand buttons expand and collapse
// (filling an item on its first expansion), the arrow and page keys move the
// selection and scroll it into view, typing finds an item by its label, and
// what is drawn is what a click hits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kHome = 36, kEnd = 35, kPageUp = 33, kPageDown = 34;
constexpr int kBack = 8, kAdd = 107, kSubtract = 109, kMultiply = 106;

// A tree of categories filled level by level as the sample's trees are: the
// children of an item are inserted when it is first expanded.
class w_tree : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::TreeView* tv_1 = add<ui::TreeView>("tv_1");
    // id -> children (id, label); the top level is under "A".
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> rows;
    std::vector<std::string> events;

    w_tree() {
        set_size(2000, 1600);
        sle_1->Move(10, 10);
        sle_1->Resize(400, 80);
        tv_1->Move(10, 120);
        tv_1->Resize(1200, 1000);
        tv_1->on("itempopulate", [this](const rt::Args& a) {
            const auto h = static_cast<std::int32_t>(a[0].to_long().get());
            log("itempopulate", h);
            ui::TreeViewItem item;
            tv_1->GetItem(h, item);
            fill(h, item.Data.get_if<rt::String>()->str());
            return rt::no_value;
        });
        for (const char* e : {"itemexpanding", "itemexpanded", "itemcollapsing", "itemcollapsed", "doubleclicked"})
            tv_1->on(e, [this, e](const rt::Args& a) {
                log(e, a.empty() ? 0 : static_cast<std::int32_t>(a[0].to_long().get()));
                return rt::no_value;
            });
        tv_1->on("selectionchanging", [this](const rt::Args& a) -> rt::EventResult {
            const auto to = static_cast<std::int32_t>(a[1].to_long().get());
            log("selectionchanging", to);
            if (label(to) == refuse) return 1;
            return rt::no_value;
        });
        tv_1->on("selectionchanged", [this](const rt::Args& a) {
            log("selectionchanged", static_cast<std::int32_t>(a[1].to_long().get()));
            return rt::no_value;
        });
    }

    std::string refuse;  // selectionchanging refuses this label

    void fill(std::int32_t parent, const std::string& id) {
        for (const auto& [child, text] : rows[id]) {
            ui::TreeViewItem item;
            item.Label = rt::String(text);
            item.Data = rt::Any(rt::String(child));
            item.Children = rows.count(child) > 0;
            tv_1->InsertItemLast(parent, item);
        }
    }
    std::string label(std::int32_t h) const {
        ui::TreeViewItem item;
        return tv_1->GetItem(h, item).get() == 1 ? item.Label.str() : std::string("-");
    }
    void log(const std::string& what, std::int32_t h) { events.push_back(what + " " + label(h)); }
    std::string selected() const { return label(tv_1->FindItem(ui::TreeNavigation::CurrentTreeItem, 0)); }
    std::string shown() const {
        std::string out;
        for (const auto& r : tv_1->shown_rows()) out += (out.empty() ? "" : ",") + r.label.str();
        return out;
    }
    std::int32_t find(const std::string& text) const {
        for (const auto& r : tv_1->shown_rows())
            if (r.label.str() == text) return r.handle;
        return 0;
    }
    bool expanded(const std::string& text) const {
        ui::TreeViewItem item;
        return tv_1->GetItem(find(text), item).get() == 1 && item.Expanded;
    }
};

class TreeViewInput : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_tree> w = ui::OpenNew<w_tree>();
    ui::TreeView& tv = *w->tv_1;

    void SetUp() override {
        w->rows["A"] = {{"01", "五金"}, {"02", "电气"}, {"03", "管件"}};
        w->rows["01"] = {{"0101", "螺栓"}, {"0102", "螺母"}};
        w->rows["0101"] = {{"010101", "不锈钢螺栓"}, {"010102", "碳钢螺栓"}};
        w->rows["02"] = {{"0201", "开关"}};
        w->fill(0, "A");
        w->sle_1->SetFocus();
    }
    std::string take_events() {
        std::string out;
        for (const auto& e : w->events) out += (out.empty() ? "" : "; ") + e;
        w->events.clear();
        return out;
    }
};

TEST_F(TreeViewInput, AClickOnAnItemSelectsItAndTakesTheFocus) {
    user.click_item(tv, "电气");
    EXPECT_TRUE(tv.has_focus());
    EXPECT_EQ(w->selected(), "电气");
    EXPECT_EQ(take_events(), "selectionchanging 电气; selectionchanged 电气");
    ui::TreeViewItem item;
    ASSERT_EQ(tv.GetItem(w->find("电气"), item).get(), 1);
    EXPECT_TRUE(item.Selected);

    // The same item again changes nothing.
    user.click_item(tv, "电气");
    EXPECT_EQ(take_events(), "");

    // Empty space selects nothing: beside a label, below the last row.
    const auto rows = tv.shown_rows();
    ASSERT_EQ(rows.size(), 3u);
    const gfx::Rect& first = rows[0].label_rect;
    user.click(tv, first.right + 200, (first.top + first.bottom) / 2);
    user.click(tv, first.left, rows[2].label_rect.bottom + 100);
    EXPECT_EQ(w->selected(), "电气");
    EXPECT_EQ(take_events(), "");

    // selectionchanging may refuse the change; the next click is taken.
    w->refuse = "管件";
    user.click_item(tv, "管件");
    EXPECT_EQ(w->selected(), "电气");
    user.click_item(tv, "五金");
    EXPECT_EQ(w->selected(), "五金");
    EXPECT_EQ(take_events(), "selectionchanging 管件; selectionchanging 五金; selectionchanged 五金");

    // A disabled tree takes no click.
    tv.set_enabled(false);
    user.click_item(tv, "管件");
    EXPECT_EQ(w->selected(), "五金");
    EXPECT_EQ(take_events(), "");
}

TEST_F(TreeViewInput, DoubleClicksAndButtonsExpandAndCollapse) {
    user.double_click_item(tv, "五金");
    EXPECT_EQ(w->selected(), "五金");
    EXPECT_TRUE(w->expanded("五金"));
    EXPECT_EQ(w->shown(), "五金,螺栓,螺母,电气,管件");
    EXPECT_EQ(take_events(),
              "selectionchanging 五金; selectionchanged 五金; doubleclicked 五金; itemexpanding 五金; "
              "itempopulate 五金; itemexpanded 五金");

    // Again: collapsed, the children kept and not filled twice.
    user.double_click_item(tv, "五金");
    EXPECT_EQ(w->shown(), "五金,电气,管件");
    EXPECT_EQ(take_events(), "doubleclicked 五金; itemcollapsing 五金; itemcollapsed 五金");
    user.click_item_button(tv, "五金");
    EXPECT_EQ(w->shown(), "五金,螺栓,螺母,电气,管件");
    EXPECT_EQ(take_events(), "itemexpanding 五金; itemexpanded 五金");

    // A button click expands without selecting.
    user.click_item_button(tv, "螺栓");
    EXPECT_EQ(w->shown(), "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件");
    EXPECT_EQ(w->selected(), "五金");
    take_events();

    // An item without children has no button, and a double click on it only
    // raises the event.
    user.double_click_item(tv, "碳钢螺栓");
    EXPECT_EQ(w->selected(), "碳钢螺栓");
    EXPECT_EQ(take_events(), "selectionchanging 碳钢螺栓; selectionchanged 碳钢螺栓; doubleclicked 碳钢螺栓");
    const auto rows = tv.shown_rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3].label.str(), "碳钢螺栓");
    EXPECT_TRUE(rows[3].button_rect.empty());

    // Collapsing above the selection moves it to the collapsed item.
    user.click_item_button(tv, "五金");
    EXPECT_EQ(w->shown(), "五金,电气,管件");
    EXPECT_EQ(w->selected(), "五金");
    EXPECT_EQ(take_events(),
              "itemcollapsing 五金; selectionchanging 五金; selectionchanged 五金; itemcollapsed 五金");
}

TEST_F(TreeViewInput, KeysMoveTheSelectionAndOpenTheLevels) {
    user.click(tv, 600, 900);  // empty space: the focus, no selection
    ASSERT_TRUE(tv.has_focus());
    EXPECT_EQ(w->selected(), "-");
    struct Step {
        int key;
        int mods;
        const char* selected;
        const char* shown;
    } steps[] = {
        {kDown, 0, "五金", "五金,电气,管件"},  // nothing selected: the first
        {kDown, 0, "电气", "五金,电气,管件"},
        {kEnd, 0, "管件", "五金,电气,管件"},
        {kDown, 0, "管件", "五金,电气,管件"},  // stays at the end
        {kHome, 0, "五金", "五金,电气,管件"},
        {kUp, 0, "五金", "五金,电气,管件"},
        {kRight, 0, "五金", "五金,螺栓,螺母,电气,管件"},  // expands (filled now)
        {kRight, 0, "螺栓", "五金,螺栓,螺母,电气,管件"},  // the first child
        {kRight, 0, "螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},
        {kRight, 0, "不锈钢螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},
        {kRight, 0, "不锈钢螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},  // a leaf
        {kDown, 0, "碳钢螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},
        {kLeft, 0, "螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},  // to the parent
        {kLeft, 0, "螺栓", "五金,螺栓,螺母,电气,管件"},                        // collapses
        {kSubtract, 0, "螺栓", "五金,螺栓,螺母,电气,管件"},
        {kAdd, 0, "螺栓", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},
        {kBack, 0, "五金", "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件"},
        {kLeft, 0, "五金", "五金,电气,管件"},
        {kPageDown, 0, "管件", "五金,电气,管件"},
        {kPageUp, 0, "五金", "五金,电气,管件"},
        {kDown, 0, "电气", "五金,电气,管件"},
        {kMultiply, 0, "电气", "五金,电气,开关,管件"},  // everything below (filled now)
        {kSubtract, 0, "电气", "五金,电气,管件"},
        {kAdd, 0, "电气", "五金,电气,开关,管件"},
    };
    for (const Step& s : steps) {
        user.press(s.key, s.mods);
        EXPECT_EQ(w->selected(), s.selected) << "key " << s.key << " to " << s.selected;
        EXPECT_EQ(w->shown(), s.shown) << "key " << s.key << " to " << s.selected;
    }
    // Every level was filled once, by the keys.
    int populated = 0;
    for (const auto& e : w->events) populated += e.rfind("itempopulate", 0) == 0;
    EXPECT_EQ(populated, 3);

    // Tab still leaves the tree.
    w->sle_1->TabOrder = 10;
    tv.TabOrder = 20;
    user.press(9);
    EXPECT_TRUE(w->sle_1->has_focus());
    user.press(kDown);
    EXPECT_EQ(w->selected(), "电气");  // the key went to the edit
}

TEST_F(TreeViewInput, PagesScrollTheSelectionIntoView) {
    tv.DeleteItem(0);
    for (int i = 1; i <= 60; ++i) {
        ui::TreeViewItem item;
        item.Label = rt::String("item " + std::to_string(i));
        tv.InsertItemLast(0, item);
    }
    tv.Resize(1200, 600);  // about 10 rows
    const auto first_view = tv.shown_rows();
    ASSERT_GE(first_view.size(), 5u);
    ASSERT_LT(first_view.size(), 20u);
    const int page = static_cast<int>(first_view.size()) - 1;  // the last row may be cut
    user.click_item(tv, "item 1");
    user.press(kPageDown);
    const std::string after_page = w->selected();
    EXPECT_NE(after_page, "item 1");
    EXPECT_EQ(tv.top_row(), 0);
    user.press(kPageDown);
    EXPECT_GT(tv.top_row(), 0);  // scrolled so the selection shows
    auto shows = [&](const std::string& label) {
        for (const auto& r : tv.shown_rows())
            if (r.label.str() == label) return r.label_rect.bottom <= tv.Height();
        return false;
    };
    EXPECT_TRUE(shows(w->selected()));
    user.press(kEnd);
    EXPECT_EQ(w->selected(), "item 60");
    EXPECT_TRUE(shows("item 60"));
    EXPECT_EQ(tv.shown_rows().back().label.str(), "item 60");  // the last row at the bottom
    EXPECT_EQ(tv.top_row(), 60 - page);
    user.press(kHome);
    EXPECT_EQ(tv.top_row(), 0);

    // Ctrl with the arrows scrolls without selecting; so do the scroll bar's arrows.
    user.press(kDown, rt::kCtrlFlag);
    user.press(kDown, rt::kCtrlFlag);
    EXPECT_EQ(tv.top_row(), 2);
    EXPECT_EQ(w->selected(), "item 1");
    EXPECT_EQ(tv.hit_test(tv.Width() - 20, 10).part, ui::TreeView::Part::LineUp);
    user.click(tv, tv.Width() - 20, tv.Height() - 20);
    EXPECT_EQ(tv.top_row(), 3);
    user.click(tv, tv.Width() - 20, 10);
    user.click(tv, tv.Width() - 20, 10);
    EXPECT_EQ(tv.top_row(), 1);
    EXPECT_EQ(w->selected(), "item 1");
    // A click on a row scrolled into view hits the item drawn there.
    user.click_item(tv, "item 5");
    EXPECT_EQ(w->selected(), "item 5");
    // Down from a row scrolled out of view brings it back.
    user.press(kDown, rt::kCtrlFlag);
    user.press(kDown, rt::kCtrlFlag);
    user.press(kDown, rt::kCtrlFlag);
    user.press(kDown, rt::kCtrlFlag);
    user.press(kDown, rt::kCtrlFlag);
    EXPECT_FALSE(shows("item 5"));
    user.press(kDown);
    EXPECT_EQ(w->selected(), "item 6");
    EXPECT_TRUE(shows("item 6"));
    EXPECT_EQ(tv.top_row(), 5);
}

TEST_F(TreeViewInput, TypingSelectsTheNextItemByItsLabel) {
    tv.DeleteItem(0);
    for (const char* text : {"Apple", "apricot", "Banana", "avocado"}) {
        ui::TreeViewItem item;
        item.Label = text;
        tv.InsertItemLast(0, item);
    }
    tv.SetFocus();
    struct Step {
        const char* typed;
        int pause_ms;
        const char* selected;
    } steps[] = {
        {"a", 0, "Apple"},      // letter case aside
        {"p", 100, "Apple"},    // "ap": Apple still fits
        {"r", 100, "apricot"},  // "apr"
        {"a", 2000, "avocado"},  // a new search, after the selection
        {"a", 2000, "Apple"},    // wrapping round
        {"x", 2000, "Apple"},    // no match: the selection stays
        {"B", 2000, "Banana"},
    };
    for (const Step& s : steps) {
        user.advance(s.pause_ms);
        user.type(s.typed);
        EXPECT_EQ(w->selected(), s.selected) << s.typed;
    }
}

// One letter typed again and again goes round the items it begins, as the
// system's tree view does; another letter, or a pause, starts over.
TEST_F(TreeViewInput, TheSameLetterAgainGoesToTheNextItemItBegins) {
    tv.DeleteItem(0);
    for (const char* text : {"Apple", "aardvark", "Banana", "avocado", "螺栓", "螺母", "螺丝刀"}) {
        ui::TreeViewItem item;
        item.Label = text;
        tv.InsertItemLast(0, item);
    }
    tv.SetFocus();
    struct Step {
        const char* typed;
        int pause_ms;
        const char* selected;
    } steps[] = {
        {"a", 0, "Apple"},
        {"a", 100, "aardvark"},  // not a label beginning "aa": the next "a"
        {"a", 100, "avocado"},
        {"a", 100, "Apple"},      // round again
        {"p", 100, "Apple"},      // "aaaap": nothing, the selection stays
        {"b", 2000, "Banana"},
        {"螺", 2000, "螺栓"},
        {"螺", 100, "螺母"},      // a Chinese character the same way
        {"螺", 100, "螺丝刀"},
        {"a", 2000, "Apple"},
        {"v", 100, "avocado"},   // "av"
    };
    for (const Step& s : steps) {
        user.advance(s.pause_ms);
        user.type(s.typed);
        EXPECT_EQ(w->selected(), s.selected) << s.typed;
    }
}

TEST_F(TreeViewInput, TheClickHitsTheRowAsDrawn) {
    user.double_click_item(tv, "五金");
    user.click_item(tv, "螺母");
    const gfx::Surface picture = ui::render_control(tv);
    auto highlighted = [&](const std::string& label) {
        for (const auto& r : tv.shown_rows())
            if (r.label.str() == label) {
                // Above the text, inside the row.
                const int x = rt::lu_to_px_x((r.label_rect.left + r.label_rect.right) / 2);
                const int y = rt::lu_to_px_y(r.label_rect.top) + 1;
                return picture.pixel(x, y) == ui::to_gfx(ui::sys_colour(13));
            }
        return false;
    };
    EXPECT_TRUE(highlighted("螺母"));
    EXPECT_FALSE(highlighted("螺栓"));
    EXPECT_FALSE(highlighted("五金"));
    // The expand buttons are drawn where a click expands.
    for (const auto& r : tv.shown_rows()) {
        const bool has = !r.button_rect.empty();
        EXPECT_EQ(has, r.label.str() == "五金" || r.label.str() == "螺栓" || r.label.str() == "电气") << r.label.str();
        if (has) {
            const int x = (r.button_rect.left + r.button_rect.right) / 2, y = (r.button_rect.top + r.button_rect.bottom) / 2;
            EXPECT_EQ(tv.hit_test(x, y).part, ui::TreeView::Part::Button) << r.label.str();
            EXPECT_EQ(tv.hit_test(x, y).handle, r.handle);
        }
    }
}

TEST_F(TreeViewInput, ScriptsSelectAndExpandAsBefore) {
    // SelectItem shows the item: the items above it open and the view
    // scrolls to it.
    tv.ExpandItem(w->find("五金"));
    const std::int32_t bolts = w->find("螺栓");
    tv.ExpandItem(bolts);
    const std::int32_t steel = w->find("不锈钢螺栓");
    tv.CollapseItem(w->find("五金"));
    EXPECT_EQ(w->shown(), "五金,电气,管件");
    EXPECT_EQ(tv.SelectItem(steel).get(), 1);
    EXPECT_EQ(w->selected(), "不锈钢螺栓");
    EXPECT_EQ(w->shown(), "五金,螺栓,不锈钢螺栓,碳钢螺栓,螺母,电气,管件");
    EXPECT_EQ(tv.SelectItem(9999).get(), -1);
    EXPECT_EQ(tv.CollapseItem(9999).get(), -1);
    w->refuse = "电气";
    EXPECT_EQ(tv.SelectItem(w->find("电气")).get(), -1);
    EXPECT_EQ(w->selected(), "不锈钢螺栓");
    // The keys go on from what the script selected.
    tv.SetFocus();
    user.press(kDown);
    EXPECT_EQ(w->selected(), "碳钢螺栓");
}

}  // namespace
