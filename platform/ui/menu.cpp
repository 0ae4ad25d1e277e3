/*
 * Keeps a tree of menu items, each owning its nested items and set as their parent, so lookups,
 * lifetime calls and menu() work along that tree. PopMenu has the desktop show the menu and then
 * fires the chosen item's clicked event.
 */
#include "platform/ui/menu.h"

#include "platform/runtime/encoding.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace ui {

MenuItem::MenuItem() {
    on("clicked", [this](const rt::Args&) { return clicked(); });
    on("selected", [this](const rt::Args&) { return selected(); });
}

char mnemonic_of(const rt::String& text) {
    const std::string s = text.is_null() ? std::string() : text.str();
    // Steps by whole GBK characters, so a byte inside a two-byte character is never taken for "&".
    // Example: "&&a&x" skips "&&", then returns 'X'.
    for (std::size_t k = 0; k < s.size(); k += rt::gbk_char_size(s, k)) {
        if (s[k] != '&' || k + 1 >= s.size()) continue;
        if (s[k + 1] == '&') {
            // The loop step then moves past the second "&".
            ++k;  // "&&" shows an "&"
            continue;
        }
        const char c = s[k + 1];
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
    }
    return 0;
}

std::string MenuItem::shown_text() const {
    const std::string text = Text.is_null() ? std::string() : Text.str();
    std::string out;
    // For "&&", the condition moves k to the second "&", which is kept. A lone "&" is dropped.
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] != '&' || (k + 1 < text.size() && text[k + 1] == '&' && ++k)) out += text[k];
    return out;
}

std::vector<MenuItem*> MenuItem::items() const {
    std::vector<MenuItem*> v;
    for (const auto& i : items_)
        if (i->is_valid()) v.push_back(i.get());
    return v;
}

MenuItem* MenuItem::item(std::string_view name) const {
    // Direct items are matched first, and only then nested ones, depth first.
    for (const auto& i : items_)
        if (i->is_valid() && rt::event_key(i->name().str()) == rt::event_key(name)) return i.get();
    for (const auto& i : items_)
        if (i->is_valid())
            if (MenuItem* n = i->item(name)) return n;
    return nullptr;
}

Menu* MenuItem::menu() const {
    const rt::PowerObject* p = this;
    Menu* found = nullptr;
    // Walks to the top, so the outermost Menu wins.
    while (p) {
        if (auto* m = dynamic_cast<const Menu*>(p)) found = const_cast<Menu*>(m);
        p = p->GetParent();
    }
    return found;
}

void MenuItem::begin_life() {
    rt::PowerObject::begin_life();
    // Nested items begin after their parent and end before it.
    for (auto& i : items_) i->begin_life();
}

void MenuItem::end_life() {
    for (auto& i : items_) i->end_life();
    rt::PowerObject::end_life();
}

Window* Menu::ParentWindow() const {
    // An unset or closed window falls back to the active one.
    if (Window* w = parent_window_.get(); w && w->is_open()) return w;
    return desktop().active_window();
}

void Menu::set_parent_window(Window* w) { parent_window_ = rt::Ref<Window>(w); }

rt::Integer Menu::PopMenu(int x, int y) {
    if (!is_valid() || !ParentWindow()) return -1;
    MenuItem* chosen = desktop().pop_menu(*this, x, y);
    if (chosen && chosen->is_valid()) chosen->TriggerEvent("clicked");
    // Returns 1 also when nothing was chosen.
    return 1;
}

}  // namespace ui
