// The popup menus of the grid controls.  Their items do not act on the
// grid: each posts a user event, by name, to the menu's parent window, and
// the application's window decides what to do with it.
//
//   m_dweditgrid  "表格设置" posts ue_dwset; the hidden "排序" posts ue_dwsort.
//   m_dwedit      "标签设置" posts ue_dwset1.
#pragma once

#include "platform/runtime/object.h"
#include "platform/ui/menu.h"

namespace grid {

class m_dweditgrid : public ui::Menu {
public:
    m_dweditgrid();
    ui::MenuItem* m_dwset;
    ui::MenuItem* m_sort;  // named "m_排序"

protected:
    rt::EventResult constructor() override;
};

class m_dwedit : public ui::Menu {
public:
    m_dwedit();
    ui::MenuItem* m_dwset;

protected:
    rt::EventResult constructor() override;
};

// One global variable per menu class, set when a menu is created (nothing
// reads them).
inline rt::Ref<m_dweditgrid> m_dweditgrid_var;
inline rt::Ref<m_dwedit> m_dwedit_var;

}  // namespace grid
