/*
 * Builds the two popup menus: each constructor adds its items and wires their clicked events to
 * post a named event to the menu's parent window.
 */
#include "grid/menus.h"

#include "platform/ui/window.h"

namespace grid {
namespace {

// The item's clicked event: the named event goes to the menu's parent window.
void post_to_parent_window(ui::MenuItem& item, const char* event) {
    // When the item has no menu or the menu has no parent window, the click does nothing.
    item.on("clicked", [&item, event] {
        if (ui::Menu* m = item.menu())
            if (ui::Window* w = m->ParentWindow()) w->PostEvent(event);
    });
}

}  // namespace

m_dweditgrid::m_dweditgrid() {
    Text = "m_dweditgrid";
    m_dwset = add("m_dwset", "表格设置");
    m_sort = add("m_排序", "排序");
    m_sort->Visible = false;
    post_to_parent_window(*m_dwset, "ue_dwset");
    post_to_parent_window(*m_sort, "ue_dwsort");
}

rt::EventResult m_dweditgrid::constructor() {
    // The global takes this menu; each menu created later replaces the previous one there.
    m_dweditgrid_var = rt::Ref<m_dweditgrid>(this);
    return rt::no_value;
}

m_dwedit::m_dwedit() {
    m_dwset = add("m_dwset", "标签设置");
    post_to_parent_window(*m_dwset, "ue_dwset1");
}

rt::EventResult m_dwedit::constructor() {
    m_dwedit_var = rt::Ref<m_dwedit>(this);
    return rt::no_value;
}

}  // namespace grid
