// Menus: items with Text, Visible, Enabled and a clicked event, nested items,
// ParentWindow, and PopMenu, a modal choice that runs the chosen item's
// clicked event before it returns.
//
//   class m_dweditgrid : public ui::Menu {
//   public:
//       ui::MenuItem* m_dwset = add("m_dwset", "表格设置");
//       m_dweditgrid() { m_dwset->on("clicked", [this] { ParentWindow()->PostEvent("ue_dwset"); }); }
//   };
//   auto m = rt::create<m_dweditgrid>();  m->set_parent_window(win);  m->PopMenu(x, y);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/string.h"

namespace ui {

class Window;

// The key letter of a menu or button text: the ASCII letter (upper case) or
// digit after the first "&" that is not "&&"; 0 when there is none.
char mnemonic_of(const rt::String& text);

class MenuItem : public rt::PowerObject {
public:
    MenuItem();
    rt::String Text;
    rt::String Tag;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;

    // Declares a nested item (creation order).
    template <class T = MenuItem>
    T* add(const rt::String& name, const rt::String& text) {
        auto p = std::make_unique<T>();
        T* raw = p.get();
        raw->set_name(name);
        raw->Text = text;
        raw->set_parent(this);
        items_.push_back(std::move(p));
        return raw;
    }
    // The text as shown (GBK): the "&" before a key letter left out, "&&"
    // shown as "&".
    std::string shown_text() const;
    std::vector<MenuItem*> items() const;
    // An item by name, searching nested items.
    MenuItem* item(std::string_view name) const;
    // The menu at the root of this item.
    class Menu* menu() const;

    void begin_life() override;
    void end_life() override;

protected:
    virtual rt::EventResult clicked() { return rt::no_value; }
    virtual rt::EventResult selected() { return rt::no_value; }

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
};

class Menu : public MenuItem {
public:
    // The window that holds the control that shows the menu.  When none was
    // set, the active window when the menu pops up.
    Window* ParentWindow() const;
    void set_parent_window(Window* w);

    // Shows the menu at (x, y) (layout units in ParentWindow's client area)
    // and waits for the user's choice; the chosen item's clicked event runs
    // before it returns.  1 when shown, -1 when there is no window for it.
    rt::Integer PopMenu(int x, int y);

private:
    rt::Ref<Window> parent_window_;
};

}  // namespace ui
