/*
 * Wires each command item of the edit menu to its EditField command: the enabled state is read
 * once at construction, and every click checks the field again.
 */
#include "platform/ui/edit_menu.h"

#include "platform/ui/controls.h"

namespace ui {

EditMenu::EditMenu(EditField& field) : field_(&field) {
    const std::pair<MenuItem*, EditField::EditCommand> items[] = {
        {m_undo, EditField::EditCommand::Undo},     {m_cut, EditField::EditCommand::Cut},
        {m_copy, EditField::EditCommand::Copy},     {m_paste, EditField::EditCommand::Paste},
        {m_delete, EditField::EditCommand::Delete}, {m_selectall, EditField::EditCommand::SelectAll},
    };
    for (const auto& [item, command] : items) {
        // Greyed where it cannot act, as the menu shows at this moment.
        item->Enabled = field.can(command);
        // The init-capture copies the command, because a C++17 lambda cannot capture a structured
        // binding directly.
        item->on("clicked", [this, command = command](const rt::Args&) -> rt::EventResult {
            // The field may be gone, or unable to act, by the time of the click.
            if (EditField* f = field_.get(); f && f->can(command)) f->command(command);
            return rt::no_value;
        });
    }
}

}  // namespace ui
