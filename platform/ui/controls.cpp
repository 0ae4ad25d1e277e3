#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace ui {

// --- buttons -------------------------------------------------------------------

CommandButton::CommandButton() { Style = 0x50010000u; }  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON

void CommandButton::press() {
    if (is_valid() && Enabled() && !owner_drawn()) TriggerEvent("clicked");
}

void CommandButton::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (owner_drawn()) {
        pressed_ = false;
        return;
    }
    Control::on_lbutton_up(x, y, flags);
}

void CommandButton::on_key_down(int vk, int keyflags) {
    if (vk == 32 || vk == 13) {
        press();
        return;
    }
    Control::on_key_down(vk, keyflags);
}

StaticText::StaticText() = default;

// --- edits -----------------------------------------------------------------------

SingleLineEdit::SingleLineEdit() {
    BackColor = colour::WindowBackground;
    on("modified", [this](const rt::Args&) { return modified(); });
    on("editchanged", [this](const rt::Args&) { return editchanged(); });
}

void SingleLineEdit::set_text(const rt::String& t) {
    Text = t;
    caret_ = Text.size();
    sel_start_ = sel_len_ = 0;
    top_line_ = 0;
    scroll_x_ = 0;
}

EditText SingleLineEdit::edit_state() const {
    // A script may have set the text since: the caret and the selection stay inside it.
    EditText e{Text.str(), caret_, sel_start_, sel_len_};
    e.caret = std::min(e.caret, e.text.size());
    e.sel_start = std::min(e.sel_start, e.text.size());
    e.sel_len = std::min(e.sel_len, e.text.size() - e.sel_start);
    return e;
}

void SingleLineEdit::set_edit_state(const EditText& e) {
    Text = rt::String(e.text);
    caret_ = e.caret;
    sel_start_ = e.sel_start;
    sel_len_ = e.sel_len;
    EditView v = view();
    v.show(e.text, caret_);
    top_line_ = v.top_line;
    scroll_x_ = v.scroll_x;
    InvalidateRect();
}

namespace {
bool shift_down(std::uint32_t flags) { return (flags & kShiftKeyFlag) != 0 || (Control::keyflags() & rt::kShiftFlag) != 0; }
}  // namespace

void SingleLineEdit::on_lbutton_down(int x, int y, std::uint32_t flags) {
    const bool had_focus = has_focus();
    Control::on_lbutton_down(x, y, flags);
    selecting_ = false;
    if (!is_valid() || !Enabled() || !has_focus()) return;
    EditText e = edit_state();
    // Shift extends the selection from where it was, unless the click
    // brought the focus.
    place_caret(e, view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y)), had_focus && shift_down(flags));
    set_edit_state(e);
    selecting_ = true;
}

void SingleLineEdit::on_mouse_move(int x, int y, std::uint32_t flags) {
    Control::on_mouse_move(x, y, flags);
    if (!selecting_ || !pressed_ || (flags & kLeftButtonFlag) == 0 || !is_valid()) return;
    EditText e = edit_state();
    const std::size_t at = view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y));
    if (at == e.caret) return;
    place_caret(e, at, true);
    set_edit_state(e);
}

void SingleLineEdit::on_lbutton_up(int x, int y, std::uint32_t flags) {
    selecting_ = false;
    Control::on_lbutton_up(x, y, flags);
}

void SingleLineEdit::on_double_click(int x, int y, std::uint32_t flags) {
    Control::on_double_click(x, y, flags);
    if (!is_valid() || !Enabled() || !has_focus()) return;
    EditText e = edit_state();
    auto [first, last] = word_at(e.text, view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y)));
    e.caret = last;
    e.sel_start = first;
    e.sel_len = last - first;
    set_edit_state(e);
}

rt::Integer SingleLineEdit::focus_from_keyboard() {
    if (is_valid() && focusable() && Enabled()) {
        // As the system's dialogs do: the text is selected, then the focus comes.
        EditText e = edit_state();
        select_all(e);
        set_edit_state(e);
    }
    return Control::focus_from_keyboard();
}

void SingleLineEdit::on_text(const rt::String& typed) {
    if (DisplayOnly || !Enabled() || typed.is_null()) return;
    undo_text_ = Text;
    EditText e = edit_state();
    type_text(e, typed.str(), Limit > 0 ? static_cast<std::size_t>(Limit) : 0, textcase);
    set_edit_state(e);
    modified_flag = true;
    TriggerEvent("editchanged");
}

void SingleLineEdit::on_key_down(int vk, int keyflags) {
    EditText e = edit_state();
    switch (vk) {
        case 8:  // Backspace
        case 46:  // Delete
            if (DisplayOnly) return;
            if (sel_len_ > 0) {  // both remove the selection
                on_text("");
                return;
            }
            if (erase_text(e, vk == 8)) {
                undo_text_ = Text;
                set_edit_state(e);
                modified_flag = true;
                TriggerEvent("editchanged");
            }
            return;
        case 13:
            commit_modified();
            if (is_valid()) Control::on_key_down(vk, keyflags);
            return;
        default:
            // Home, End, Left, Right: the caret moves; with Shift the
            // selection runs from where it began to the caret.
            if (move_caret(e, vk, (keyflags & 1) != 0)) {
                set_edit_state(e);
                return;
            }
            Control::on_key_down(vk, keyflags);
    }
}

void SingleLineEdit::commit_modified() {
    if (!modified_flag) return;
    modified_flag = false;
    TriggerEvent("modified");
}

void SingleLineEdit::focus_lost() {
    commit_modified();
    if (is_valid()) Control::focus_lost();
}

rt::String SingleLineEdit::SelectedText() const {
    const std::string& s = Text.str();
    if (sel_len_ == 0 || sel_start_ >= s.size()) return rt::String("");
    return rt::String(s.substr(sel_start_, sel_len_));
}

rt::Integer SingleLineEdit::SelectText(int start, int length) {
    const std::string& s = Text.str();
    if (start < 1 || length < 0) return -1;
    std::size_t st = std::min<std::size_t>(static_cast<std::size_t>(start - 1), s.size());
    sel_start_ = st;
    sel_len_ = std::min<std::size_t>(static_cast<std::size_t>(length), s.size() - st);
    caret_ = st + sel_len_;
    return static_cast<std::int16_t>(sel_len_);
}

rt::Integer SingleLineEdit::ReplaceText(const rt::String& t) {
    if (t.is_null()) return -1;
    std::string s = Text.str();
    undo_text_ = Text;
    std::size_t st = std::min(sel_start_, s.size());
    s.replace(st, std::min(sel_len_, s.size() - st), t.str());
    caret_ = st + t.size();
    sel_start_ = sel_len_ = 0;
    Text = rt::String(s);
    return static_cast<std::int16_t>(t.size());
}

rt::Integer SingleLineEdit::Undo() {
    std::swap(Text, undo_text_);
    caret_ = Text.size();
    return 1;
}

MultiLineEdit::MultiLineEdit() { AutoHScroll = false; }

void MultiLineEdit::on_key_down(int vk, int keyflags) {
    if (vk == 13 && !DisplayOnly) {
        on_text("\r\n");
        return;
    }
    if (vk == 9 && TabStop && !DisplayOnly) {
        on_text("\t");
        return;
    }
    if (vk >= 33 && vk <= 40) {
        const EditView v = view();
        EditText e = edit_state();
        if (move_caret_in_lines(e, vk, keyflags, v.lines, v.page(), v.width)) {
            set_edit_state(e);
            return;
        }
    }
    SingleLineEdit::on_key_down(vk, keyflags);
}

rt::Integer MultiLineEdit::focus_from_keyboard() { return Control::focus_from_keyboard(); }

// --- drop-down list ------------------------------------------------------------------

DropDownListBox::DropDownListBox() {
    on("selectionchanged", [this](const rt::Args& a) {
        return selectionchanged(a.empty() || a[0].to_long().is_null() ? 0 : a[0].to_long().get());
    });
    on("modified", [this](const rt::Args&) { return modified(); });
}

rt::Integer DropDownListBox::AddItem(const rt::String& text) {
    if (text.is_null()) return -1;
    if (items_.size() >= 32767) return -1;
    if (Sorted) {
        auto it = std::upper_bound(items_.begin(), items_.end(), text,
                                   [](const rt::String& a, const rt::String& b) { return a.str() < b.str(); });
        auto pos = it - items_.begin();
        items_.insert(it, text);
        if (selected_ > pos) ++selected_;
        return static_cast<std::int16_t>(pos + 1);
    }
    items_.push_back(text);
    return static_cast<std::int16_t>(items_.size());
}

rt::Integer DropDownListBox::InsertItem(const rt::String& text, int pos) {
    if (text.is_null() || pos < 0) return -1;
    // Position 0 (or one past the end) appends.
    std::size_t at = pos == 0 ? items_.size() : std::min<std::size_t>(static_cast<std::size_t>(pos - 1), items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), text);
    if (selected_ > static_cast<int>(at)) ++selected_;
    return static_cast<std::int16_t>(at + 1);
}

rt::Integer DropDownListBox::DeleteItem(int pos) {
    if (pos < 1 || pos > static_cast<int>(items_.size())) return -1;
    items_.erase(items_.begin() + (pos - 1));
    if (selected_ == pos) {
        selected_ = 0;
        if (!AllowEdit) Text = rt::String("");
    } else if (selected_ > pos) {
        --selected_;
    }
    return static_cast<std::int16_t>(items_.size());
}

rt::Integer DropDownListBox::FindItem(const rt::String& text, int start) const {
    if (text.is_null()) return -1;
    if (text.str().empty()) return 0;  // an empty text finds nothing
    std::size_t from = static_cast<std::size_t>(std::max(0, start));
    for (std::size_t i = from; i < items_.size(); ++i)
        if (items_[i].str() == text.str()) return static_cast<std::int16_t>(i + 1);
    for (std::size_t i = from; i < items_.size(); ++i)
        if (rt::istarts_with(items_[i].str(), text.str())) return static_cast<std::int16_t>(i + 1);
    return -1;
}

rt::Integer DropDownListBox::SelectItem(int pos) {
    if (pos == 0) {
        selected_ = 0;
        Text = rt::String("");
        return 0;
    }
    if (pos < 0 || pos > static_cast<int>(items_.size())) return -1;
    selected_ = pos;
    Text = items_[static_cast<std::size_t>(pos - 1)];
    return static_cast<std::int16_t>(pos);
}

rt::Integer DropDownListBox::SelectItem(const rt::String& text, int start) {
    if (text.is_null() || text.str().empty() || items_.empty()) return 0;
    std::size_t n = items_.size();
    std::size_t from = static_cast<std::size_t>(std::clamp(start, 0, static_cast<int>(n)));
    auto scan = [&](auto match) -> int {
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t i = (from + k) % n;
            if (match(items_[i])) return static_cast<int>(i + 1);
        }
        return 0;
    };
    int found = scan([&](const rt::String& s) { return s.str() == text.str(); });
    if (!found) found = scan([&](const rt::String& s) { return rt::istarts_with(s.str(), text.str()); });
    if (!found) return 0;
    return SelectItem(found);
}

rt::Integer DropDownListBox::Reset() {
    items_.clear();
    selected_ = 0;
    Text = rt::String("");
    return 1;
}

rt::String DropDownListBox::text_of(int pos) const {
    if (pos < 1 || pos > static_cast<int>(items_.size())) return rt::String("");
    return items_[static_cast<std::size_t>(pos - 1)];
}

void DropDownListBox::choose(int pos) {
    if (!Enabled() || pos < 1 || pos > static_cast<int>(items_.size())) return;
    bool changed = pos != selected_;
    SelectItem(pos);
    // The field shows the item chosen, all of it selected.
    EditText e = edit_state();
    select_all(e);
    set_edit_state(e);
    if (!changed) return;
    edited_ = false;
    TriggerEvent("selectionchanged", {rt::Arg(pos)});
    if (is_valid()) TriggerEvent("modified");
}

bool DropDownListBox::choose_list_item(const rt::String& text) {
    if (text.is_null() || !Enabled()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].str() == text.str()) {
            choose(static_cast<int>(i + 1));
            return true;
        }
    return false;
}

EditText DropDownListBox::edit_state() const {
    EditText e{Text.str(), caret_, sel_start_, sel_len_};
    e.caret = std::min(e.caret, e.text.size());
    e.sel_start = std::min(e.sel_start, e.text.size());
    e.sel_len = std::min(e.sel_len, e.text.size() - e.sel_start);
    return e;
}

void DropDownListBox::set_edit_state(const EditText& e) {
    Text = rt::String(e.text);
    caret_ = e.caret;
    sel_start_ = e.sel_start;
    sel_len_ = e.sel_len;
    EditView v = view();
    v.show(e.text, caret_);
    scroll_x_ = v.scroll_x;
    InvalidateRect();
}

rt::String DropDownListBox::SelectedText() const {
    const EditText e = edit_state();
    return rt::String(e.text.substr(e.sel_start, e.sel_len));
}

void DropDownListBox::commit_modified() {
    if (!edited_) return;
    edited_ = false;
    TriggerEvent("modified");
}

void DropDownListBox::on_text(const rt::String& typed) {
    if (!AllowEdit || !Enabled() || typed.is_null()) return;
    EditText e = edit_state();
    type_text(e, typed.str(), 0, TextCase::AnyCase);
    set_edit_state(e);
    selected_ = 0;  // a typed text is no item
    edited_ = true;
}

void DropDownListBox::on_key_down(int vk, int keyflags) {
    if (!Enabled()) return;
    if (vk == 38 || vk == 40) {
        const int next = selected_ + (vk == 40 ? 1 : -1);
        if (next >= 1 && next <= static_cast<int>(items_.size())) choose(next);
        return;
    }
    if (AllowEdit) {
        EditText e = edit_state();
        if (vk == 8 || vk == 46) {
            if (erase_text(e, vk == 8)) {
                set_edit_state(e);
                selected_ = 0;
                edited_ = true;
            }
            return;
        }
        if (move_caret(e, vk, (keyflags & rt::kShiftFlag) != 0)) {
            set_edit_state(e);
            return;
        }
        if (vk == 13) {
            commit_modified();
            if (!is_valid()) return;
        }
    }
    Control::on_key_down(vk, keyflags);
}

void DropDownListBox::on_lbutton_down(int x, int y, std::uint32_t flags) {
    const bool had_focus = has_focus();
    Control::on_lbutton_down(x, y, flags);
    selecting_ = false;
    if (!AllowEdit || !is_valid() || !Enabled() || !has_focus()) return;
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    const gfx::Rect area = text_area();
    if (px >= area.right + 1 || py >= area.bottom + 2) return;  // the button, or the list
    EditText e = edit_state();
    place_caret(e, view().offset_at(e.text, px, py), had_focus && shift_down(flags));
    set_edit_state(e);
    selecting_ = true;
}

void DropDownListBox::on_mouse_move(int x, int y, std::uint32_t flags) {
    Control::on_mouse_move(x, y, flags);
    if (!selecting_ || !pressed_ || (flags & kLeftButtonFlag) == 0 || !is_valid()) return;
    EditText e = edit_state();
    const std::size_t at = view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y));
    if (at == e.caret) return;
    place_caret(e, at, true);
    set_edit_state(e);
}

void DropDownListBox::on_lbutton_up(int x, int y, std::uint32_t flags) {
    selecting_ = false;
    Control::on_lbutton_up(x, y, flags);
}

void DropDownListBox::on_double_click(int x, int y, std::uint32_t flags) {
    Control::on_double_click(x, y, flags);
    if (!AllowEdit || !is_valid() || !Enabled() || !has_focus()) return;
    EditText e = edit_state();
    auto [first, last] = word_at(e.text, view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y)));
    e.caret = last;
    e.sel_start = first;
    e.sel_len = last - first;
    set_edit_state(e);
}

rt::Integer DropDownListBox::focus_from_keyboard() {
    if (AllowEdit && is_valid() && Enabled()) {
        EditText e = edit_state();
        select_all(e);
        set_edit_state(e);
    }
    return Control::focus_from_keyboard();
}

void DropDownListBox::focus_lost() {
    commit_modified();
    if (is_valid()) Control::focus_lost();
}

// --- check box, radio button ------------------------------------------------------

CheckBox::CheckBox() = default;

void CheckBox::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (pressed_ && Enabled() && is_over(x, y)) {
        if (ThreeState) {
            if (Checked) Checked = false, ThirdState = true;
            else if (ThirdState) ThirdState = false;
            else Checked = true;
        } else {
            Checked = !Checked;
        }
    }
    Control::on_lbutton_up(x, y, flags);
}

void CheckBox::on_key_down(int vk, int keyflags) {
    if (vk == 32 && Enabled()) {
        Checked = !Checked;
        TriggerEvent("clicked");
        return;
    }
    Control::on_key_down(vk, keyflags);
}

RadioButton::RadioButton() = default;

void RadioButton::check() {
    if (auto* p = parent_object())
        for (Control* c : p->controls())
            if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this) r->Checked = false;
    Checked = true;
}

void RadioButton::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (pressed_ && Enabled() && is_over(x, y)) check();
    Control::on_lbutton_up(x, y, flags);
}

// --- tree view ------------------------------------------------------------------------

TreeView::TreeView() {
    on("itempopulate", [this](const rt::Args& a) {
        return itempopulate(a.empty() || a[0].to_long().is_null() ? 0 : a[0].to_long().get());
    });
    on("selectionchanged", [this](const rt::Args& a) {
        auto n = [&](std::size_t i) { return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0; };
        return selectionchanged(n(0), n(1));
    });
}

TreeView::Node* TreeView::node(std::int32_t h) {
    auto it = nodes_.find(h);
    return it == nodes_.end() ? nullptr : &it->second;
}

const TreeView::Node* TreeView::node(std::int32_t h) const {
    auto it = nodes_.find(h);
    return it == nodes_.end() ? nullptr : &it->second;
}

std::int32_t TreeView::InsertItemLast(std::int32_t parent, const TreeViewItem& item) {
    int level = 1;
    if (parent != 0) {
        Node* p = node(parent);
        if (!p) return -1;
        level = p->item.Level + 1;
    }
    std::int32_t h = ++next_;
    Node n;
    n.item = item;
    n.item.ItemHandle = h;
    n.item.Level = level;
    n.parent = parent;
    nodes_.emplace(h, std::move(n));
    if (parent != 0) node(parent)->children.push_back(h);
    else roots_.push_back(h);
    return h;
}

void TreeView::erase(std::int32_t h) {
    Node* n = node(h);
    if (!n) return;
    auto kids = n->children;
    for (auto k : kids) erase(k);
    std::int32_t parent = node(h)->parent;
    auto& siblings = parent != 0 && node(parent) ? node(parent)->children : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
    nodes_.erase(h);
    if (current_ == h) current_ = 0;
}

rt::Integer TreeView::DeleteItem(std::int32_t h) {
    if (h == 0) {
        nodes_.clear();
        roots_.clear();
        current_ = 0;
        return 1;
    }
    if (!node(h)) return -1;
    erase(h);
    return 1;
}

rt::Integer TreeView::GetItem(std::int32_t h, TreeViewItem& item) const {
    const Node* n = node(h);
    if (!n) return -1;
    item = n->item;
    // An item that has child items reports children, whatever was set.
    if (!n->children.empty()) item.Children = true;
    return 1;
}

rt::Integer TreeView::SetItem(std::int32_t h, const TreeViewItem& item) {
    Node* n = node(h);
    if (!n) return -1;
    std::int32_t handle = n->item.ItemHandle;
    int level = n->item.Level;
    n->item = item;
    n->item.ItemHandle = handle;
    n->item.Level = level;
    return 1;
}

std::int32_t TreeView::FindItem(TreeNavigation nav, std::int32_t h) const {
    auto sibling = [&](int step) -> std::int32_t {
        const Node* n = node(h);
        if (!n) return -1;
        const auto& sib = n->parent != 0 && node(n->parent) ? node(n->parent)->children : roots_;
        auto it = std::find(sib.begin(), sib.end(), h);
        if (it == sib.end()) return -1;
        auto i = (it - sib.begin()) + step;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(sib.size()) ? sib[static_cast<std::size_t>(i)] : -1;
    };
    switch (nav) {
        case TreeNavigation::RootTreeItem: return roots_.empty() ? -1 : roots_.front();
        case TreeNavigation::ChildTreeItem: {
            const Node* n = node(h);
            return n && !n->children.empty() ? n->children.front() : -1;
        }
        case TreeNavigation::NextTreeItem: return sibling(1);
        case TreeNavigation::PreviousTreeItem: return sibling(-1);
        case TreeNavigation::ParentTreeItem: {
            const Node* n = node(h);
            return n && n->parent != 0 ? n->parent : -1;
        }
        case TreeNavigation::CurrentTreeItem: return current_ != 0 ? current_ : -1;
    }
    return -1;
}

rt::Integer TreeView::ExpandItem(std::int32_t h) {
    Node* n = node(h);
    if (!n) return -1;
    if (!n->populated && n->item.Children && n->children.empty()) {
        n->populated = true;
        TriggerEvent("itempopulate", {rt::Arg(static_cast<long>(h))});
        n = node(h);
        if (!n) return 1;
    }
    n->populated = true;
    n->item.Expanded = true;
    return 1;
}

rt::Integer TreeView::SelectItem(std::int32_t h) {
    if (!node(h)) return -1;
    std::int32_t old = current_;
    if (Node* o = node(old)) o->item.Selected = false;
    current_ = h;
    node(h)->item.Selected = true;
    if (old != h) TriggerEvent("selectionchanged", {rt::Arg(static_cast<long>(old)), rt::Arg(static_cast<long>(h))});
    return 1;
}

UserObject::UserObject() = default;

}  // namespace ui
