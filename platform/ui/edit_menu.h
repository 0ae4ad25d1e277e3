// The edit menu: what a right click, Shift+F10 or the menu key shows over an
// edit of the toolkit (ui::EditField: the single- and multi-line edits, the
// edit mask, the field of an editable drop-down list).  Six items, as
// Windows' edits have them, each greyed where it cannot act
// (EditField::can) and each carrying out the command the keys carry out
// (EditField::command):
//   撤消(&U)   Ctrl+Z, Alt+Backspace
//   剪切(&T)   Ctrl+X, Shift+Delete
//   复制(&C)   Ctrl+C, Ctrl+Insert
//   粘贴(&P)   Ctrl+V, Shift+Insert
//   删除(&D)   Delete over the selection
//   全选(&A)   Ctrl+A
// A line stands after 撤消 and before 全选.  The menu pops up through the
// desktop's popup-menu path (Menu::PopMenu), so the dialog service answers
// it and the journal records it as the popup menu "EditMenu".  A DataWindow
// has none of its own: a right click there raises its rbuttondown.
#pragma once

#include "platform/runtime/object.h"
#include "platform/ui/menu.h"

namespace ui {

class EditField;

class EditMenu : public Menu {
public:
    explicit EditMenu(EditField& field);

    MenuItem* m_undo = add("m_undo", "撤消(&U)");
    MenuItem* m_line1 = add("m_line1", "-");
    MenuItem* m_cut = add("m_cut", "剪切(&T)");
    MenuItem* m_copy = add("m_copy", "复制(&C)");
    MenuItem* m_paste = add("m_paste", "粘贴(&P)");
    MenuItem* m_delete = add("m_delete", "删除(&D)");
    MenuItem* m_line2 = add("m_line2", "-");
    MenuItem* m_selectall = add("m_selectall", "全选(&A)");

private:
    rt::Ref<EditField> field_;
};

}  // namespace ui
