/*
 * Implements the input handling and state of the toolkit's controls: push buttons, static text, a
 * shared edit field with caret, selection, clipboard commands, undo and an edit menu, single- and
 * multi-line edits, a drop-down list box with its dropped list, check boxes, radio buttons and a
 * tree view. The edit classes keep the caret and selection apart from Text and trust them only
 * while Text still equals placed_, the text as last placed. Each change goes through
 * set_edit_state or place_in_text before record, which groups undo steps by the count of placings.
 * Events are raised with TriggerEvent or raise, and wherever a handler could destroy the control,
 * the code checks is_valid() or an rt::Ref before touching members again.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <map>
#include <optional>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/desktop.h"
#include "platform/ui/pictures.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace ui {

// --- buttons -------------------------------------------------------------------

CommandButton::CommandButton() { Style = 0x50010000u; }  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON

// Only a valid, enabled button that is not owner-drawn raises "clicked" here; an owner-drawn
// button raises nothing through this path.
void CommandButton::press() {
    if (is_valid() && Enabled() && !owner_drawn()) TriggerEvent("clicked");
}

void CommandButton::on_lbutton_up(int x, int y, std::uint32_t flags) {
    // An owner-drawn button only drops its pressed state and skips Control's release handling
    // altogether.
    if (owner_drawn()) {
        pressed_ = false;
        return;
    }
    Control::on_lbutton_up(x, y, flags);
}

void CommandButton::on_key_down(int vk, int keyflags) {
    // Keys 32 and 13 go through press(), so they face the same valid, enabled and owner-drawn
    // checks as any other press; every other key goes to Control.
    if (vk == 32 || vk == 13) {
        press();
        return;
    }
    Control::on_key_down(vk, keyflags);
}

StaticText::StaticText() = default;

// --- the field of an edit ---------------------------------------------------------

namespace {
// Shift counts when either the message flags carry kShiftKeyFlag or the control's current keyflags
// carry rt::kShiftFlag.
bool shift_down(std::uint32_t flags) { return (flags & kShiftKeyFlag) != 0 || (Control::keyflags() & rt::kShiftFlag) != 0; }
}  // namespace

// Builds the edit state from Text and the stored caret and selection. placed_ is the text as it
// stood when the caret was last placed; any difference means Text was set from outside, so the
// stored positions no longer fit it.
EditText EditField::edit_state() const {
    EditText e{Text.str(), caret_, sel_start_, sel_len_};
    if (e.text != placed_) {
        // A script set the text since: as on Windows, the caret goes to
        // its start and nothing is selected.
        e.caret = e.sel_start = e.sel_len = 0;
        return e;
    }
    // The stored positions are normalised against the text before any caller sees them.
    keep_whole_chars(e);
    return e;
}

void EditField::set_edit_state(const EditText& e) {
    // Text is written first, so Text and placed_ agree once this returns and the next edit_state
    // keeps the caret.
    Text = rt::String(e.text);
    EditText k = e;
    keep_whole_chars(k);
    placed_ = k.text;
    // Each placing bumps placings_; record compares it with recorded_at_ to tell whether the caret
    // moved between two changes.
    ++placings_;
    caret_ = k.caret;
    sel_start_ = k.sel_start;
    sel_len_ = k.sel_len;
    // The view gets the new text and caret, and its top line and horizontal scroll are kept for
    // painting and hit testing.
    EditView v = view();
    v.show(k.text, caret_);
    top_line_ = v.top_line;
    scroll_x_ = v.scroll_x;
    InvalidateRect();
}

// Moves the caret and selection over the current Text without writing the text, scrolling or
// invalidating; callers such as set_text and SelectText do whatever repaint they need themselves.
void EditField::place_in_text(std::size_t caret, std::size_t sel_start, std::size_t sel_len) {
    EditText k{Text.str(), caret, sel_start, sel_len};
    keep_whole_chars(k);
    placed_ = std::move(k.text);
    ++placings_;
    caret_ = k.caret;
    sel_start_ = k.sel_start;
    sel_len_ = k.sel_len;
}

void EditField::on_lbutton_down(int x, int y, std::uint32_t flags) {
    // The focus is read before Control's handler runs, because that handler may give the control
    // the focus.
    const bool had_focus = has_focus();
    Control::on_lbutton_down(x, y, flags);
    // Cleared first, so a press that is turned away below leaves no drag selection running.
    selecting_ = false;
    if (!is_valid() || !field_edits() || !Enabled() || !has_focus()) return;
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    // A press outside the field area, such as on a scroll bar, leaves the caret alone.
    if (!in_field(px, py)) return;
    EditText e = edit_state();
    // Shift extends the selection from where it was, unless the click
    // brought the focus.
    place_caret(e, view().offset_at(e.text, px, py), had_focus && shift_down(flags));
    set_edit_state(e);
    // From here on, mouse moves with the button down extend the selection from this anchor.
    selecting_ = true;
}

void EditField::on_mouse_move(int x, int y, std::uint32_t flags) {
    Control::on_mouse_move(x, y, flags);
    // Extends only while the drag that began in on_lbutton_down goes on: the control is still
    // pressed and the left-button flag is set.
    if (!selecting_ || !pressed_ || (flags & kLeftButtonFlag) == 0 || !is_valid()) return;
    EditText e = edit_state();
    const std::size_t at = view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y));
    // A move that lands on the same offset changes nothing, so no new placing is counted and
    // nothing is repainted.
    if (at == e.caret) return;
    place_caret(e, at, true);
    set_edit_state(e);
}

void EditField::on_lbutton_up(int x, int y, std::uint32_t flags) {
    selecting_ = false;
    Control::on_lbutton_up(x, y, flags);
}

// Selects the word under the pointer with the caret at its end. If word_at gives (4, 7), the
// selection starts at 4 with length 3 and the caret sits at 7.
void EditField::on_double_click(int x, int y, std::uint32_t flags) {
    Control::on_double_click(x, y, flags);
    if (!is_valid() || !field_edits() || !Enabled() || !has_focus()) return;
    EditText e = edit_state();
    auto [first, last] = word_at(e.text, view().offset_at(e.text, lu_to_px_x(x), lu_to_px_y(y)));
    e.caret = last;
    e.sel_start = first;
    e.sel_len = last - first;
    set_edit_state(e);
}

// Handles the keys common to every edit and returns true when it used the key; false leaves the
// key to the caller. Alt is read from the application's key state rather than from keyflags.
bool EditField::edit_keys(int vk, int keyflags) {
    const bool ctrl = (keyflags & rt::kCtrlFlag) != 0, shift = (keyflags & rt::kShiftFlag) != 0;
    const bool alt = rt::Application::current().key_down(18);
    // Clipboard keys are tried before any other shortcut.
    switch (clipboard_key(vk, keyflags)) {
        case ClipboardKey::Copy: command(EditCommand::Copy); return true;
        case ClipboardKey::Cut: command(EditCommand::Cut); return true;
        case ClipboardKey::Paste: command(EditCommand::Paste); return true;
        case ClipboardKey::None: break;
    }
    // Ctrl+Z (without Shift or Alt) and Alt+Backspace both undo.
    if ((vk == 'Z' && ctrl && !shift && !alt) || (vk == 8 && alt && !ctrl)) {
        command(EditCommand::Undo);
        return true;
    }
    if (vk == 'A' && ctrl && !shift && !alt) {
        command(EditCommand::SelectAll);
        return true;
    }
    // Shift+F10 and the menu key: the edit menu, at the middle of the edit
    // as Windows places it for the keys.
    if ((vk == 121 && shift && !ctrl && !alt) || (vk == 93 && !alt)) {
        pop_edit_menu(Width() / 2, Height() / 2);
        return true;
    }
    return false;
}

// Tells whether an edit command can run now, for the edit menu among others. Cut and Copy need a
// selection and gives_text(); Select All is offered only when not all is selected already: for a
// five-character text, a selection starting at 0 of length 5 gives false, and so does an empty
// text.
bool EditField::can(EditCommand c) const {
    if (!is_valid() || !field_edits() || !Enabled()) return false;
    const EditText e = edit_state();
    switch (c) {
        case EditCommand::Undo: return CanUndo();
        case EditCommand::Cut: return e.sel_len > 0 && gives_text() && !read_only();
        case EditCommand::Copy: return e.sel_len > 0 && gives_text();
        case EditCommand::Paste: return clipboard().has_text() && !read_only();
        case EditCommand::Delete: return e.sel_len > 0 && !read_only();
        case EditCommand::SelectAll: return e.sel_start != 0 || e.sel_len != e.text.size();
    }
    return false;
}

void EditField::command(EditCommand c) {
    // The same preconditions as can(), so a command that can() refuses does nothing here.
    if (!is_valid() || !field_edits() || !Enabled()) return;
    switch (c) {
        case EditCommand::Undo:
            // undone() runs only when something was really undone, so the subclass's modified flag
            // and events follow a real change.
            if (undo_edit()) undone();
            return;
        case EditCommand::Copy:
        case EditCommand::Cut: {
            const EditText e = edit_state();
            if (e.sel_len == 0 || !gives_text()) return;
            clipboard().set_text(selected_text(e));
            // A cut then takes the selection as Delete does (a display-only
            // field keeps it: the cut only copies).
            if (c == EditCommand::Cut) on_key_down(46, 0);
            return;
        }
        case EditCommand::Paste: {
            if (read_only() || !clipboard().has_text()) return;
            // Pasted text passes through pasted_text with the view's single-line flag and then
            // through on_text, so it meets the same checks as typed text; an empty result is
            // dropped.
            const std::string text = pasted_text(clipboard().text(), view().single);
            if (!text.empty()) on_text(rt::String(text));
            return;
        }
        case EditCommand::Delete:
            if (edit_state().sel_len > 0 && !read_only()) on_key_down(46, 0);
            return;
        case EditCommand::SelectAll: {
            EditText e = edit_state();
            // select_all works on the state just read, and set_edit_state then places it and lets
            // the view follow the caret.
            select_all(e);
            set_edit_state(e);
            return;
        }
    }
}

bool EditField::CanUndo() const {
    // Undo is offered only while Text still equals placed_: once a script has set the text, the
    // recorded steps no longer match it.
    return is_valid() && field_edits() && !read_only() && Text.str() == placed_ && undo_.can_undo(Text.str());
}

bool EditField::undo_edit() {
    if (!CanUndo()) return false;
    EditText e = edit_state();
    // undo_.undo rewrites e to the earlier state; false leaves the field untouched.
    if (!undo_.undo(e)) return false;
    set_edit_state(e);
    return true;
}

void EditField::record(const EditText& before, EditUndo::Kind kind) {
    // An edit's own set_edit_state bumps placings_ once before record runs, so exactly one placing
    // since the last record means typing went on; e.g. recorded_at_ 4 and placings_ 5 continue the
    // run, while a click between makes 6 and ends it.
    if (placings_ != recorded_at_ + 1) undo_.end_run();  // the caret was placed since the last change
    // before is the state ahead of the change; the state after is read now, which is why every
    // caller places the new state first.
    undo_.record(before, edit_state(), kind);
    recorded_at_ = placings_;
}

void EditField::on_rbutton_up(int x, int y, std::uint32_t flags) {
    TextControl::on_rbutton_up(x, y, flags);
    // Control's handler runs first; the menu opens only for a release over the control that falls
    // in the field area.
    if (!is_valid() || !Enabled() || !is_over(x, y) || !in_field(lu_to_px_x(x), lu_to_px_y(y))) return;
    pop_edit_menu(x, y);
}

// Opens the edit menu at a point given relative to the control. The field must have the focus
// first: SetFocus must return 1, and because its handlers could destroy the control, self is
// checked before the focus is read again.
void EditField::pop_edit_menu(int x, int y) {
    if (!is_valid() || !field_edits() || !Enabled()) return;
    rt::Ref<EditField> self(this);
    if (!has_focus() && (SetFocus() != 1 || !self.valid() || !has_focus())) return;
    Window* w = window();
    if (!w) return;
    rt::Ref<EditMenu> menu = rt::create<EditMenu>(*this);
    menu->set_parent_window(w);
    // The point is moved from the control's coordinates to the window's by the difference of their
    // screen positions.
    menu->PopMenu(screen_x() - w->screen_x() + x, screen_y() - w->screen_y() + y);
    // The menu is destroyed as soon as PopMenu returns.
    rt::destroy(menu);
}

// Selects all the text before Control's handler gives the focus, for a field that can edit and
// take the focus.
rt::Integer EditField::focus_from_keyboard() {
    if (is_valid() && field_edits() && focusable() && Enabled()) {
        // As the system's dialogs do: the text is selected, then the focus comes.
        EditText e = edit_state();
        select_all(e);
        set_edit_state(e);
    }
    return Control::focus_from_keyboard();
}

// --- edits -----------------------------------------------------------------------

SingleLineEdit::SingleLineEdit() {
    BackColor = colour::WindowBackground;
    // The "modified" and "editchanged" events reach the overridable handlers of the same names.
    on("modified", [this](const rt::Args&) { return modified(); });
    on("editchanged", [this](const rt::Args&) { return editchanged(); });
}

void SingleLineEdit::set_text(const rt::String& t) {
    Text = t;
    undo_.clear();  // as a text set by WM_SETTEXT: nothing to undo
    // Placing the caret at 0 with no selection also updates placed_, so edit_state does not treat
    // this text as one set from outside.
    place_in_text(0, 0, 0);
    top_line_ = 0;
    scroll_x_ = 0;
    InvalidateRect();  // the paint cycle shows the new text
}

// Types text at the caret through type_text, with Limit passed on only when it is positive (0
// otherwise) and textcase as the case rule. Null text, a display-only edit or a disabled one does
// nothing.
void SingleLineEdit::on_text(const rt::String& typed) {
    if (DisplayOnly || !Enabled() || typed.is_null()) return;
    const EditText before = edit_state();
    EditText e = before;
    type_text(e, typed.str(), Limit > 0 ? static_cast<std::size_t>(Limit) : 0, textcase);
    set_edit_state(e);
    // Recorded after set_edit_state, so the undo step holds both the state before and the one
    // after.
    record(before, EditUndo::Kind::Typing);
    // The flag holds the change until commit_modified raises "modified", on Enter or when the
    // focus goes.
    modified_flag = true;
    TriggerEvent("editchanged");
}

// An undo counts as an edit: it marks the text modified and raises "editchanged" just as typing
// does.
void SingleLineEdit::undone() {
    modified_flag = true;
    TriggerEvent("editchanged");
}

void SingleLineEdit::on_key_down(int vk, int keyflags) {
    // Clipboard, undo, select-all and menu keys come first.
    if (edit_keys(vk, keyflags)) return;
    const EditText before = edit_state();
    EditText e = before;
    const bool shift = (keyflags & rt::kShiftFlag) != 0;
    switch (vk) {
        case 8:  // Backspace
        case 46:  // Delete: both take the selection, else a character
            if (DisplayOnly) return;
            // erase_text returns false when there was nothing to erase; then no placing, undo step
            // or event happens.
            if (erase_text(e, vk == 8)) {
                set_edit_state(e);
                record(before, EditUndo::Kind::Erasing);
                modified_flag = true;
                TriggerEvent("editchanged");
            }
            return;
        case 13:
            // Enter raises a pending "modified" before Control sees the key; the handler may
            // destroy the edit, hence the check.
            commit_modified();
            if (is_valid()) Control::on_key_down(vk, keyflags);
            return;
        default:
            // Home, End, Left, Right: the caret moves (with Ctrl, Left and
            // Right by words); with Shift the selection runs from where it
            // began to the caret.
            if (((keyflags & rt::kCtrlFlag) != 0 && move_word(e, vk, shift)) || move_caret(e, vk, shift)) {
                set_edit_state(e);
                return;
            }
            Control::on_key_down(vk, keyflags);
    }
}

void SingleLineEdit::commit_modified() {
    // The flag is cleared before the event, so a handler that comes back here does not raise it
    // twice.
    if (!modified_flag) return;
    modified_flag = false;
    TriggerEvent("modified");
}

void SingleLineEdit::focus_lost() {
    // Closes the pending modification before the focus goes; the handler may destroy the control,
    // so Control's handler runs only if it is still valid.
    commit_modified();
    if (is_valid()) Control::focus_lost();
}

rt::String SingleLineEdit::SelectedText() const {
    // Read through edit_state, so after a script has set the text the selection is empty and the
    // result is an empty string.
    const EditText e = edit_state();
    return rt::String(e.text.substr(e.sel_start, e.sel_len));
}

// Selects by 1-based start and length, clamped to the text, and returns the length placed (cast to
// 16 bits). For "hello", start 3 with length 10 gives start index 2 and length 3, with the caret
// at 5; start below 1 or a negative length returns -1.
rt::Integer SingleLineEdit::SelectText(int start, int length) {
    const std::string& s = Text.str();
    if (start < 1 || length < 0) return -1;
    std::size_t st = std::min<std::size_t>(static_cast<std::size_t>(start - 1), s.size());
    std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(length), s.size() - st);
    // A selection that cuts a character takes all of it.
    place_in_text(st + len, st, len);
    return static_cast<std::int16_t>(sel_len_);
}

// Puts t in place of the selection and leaves the caret just after it with nothing selected; it
// sets no modified flag and raises no event. Returns the byte length of t, cast to 16 bits.
rt::Integer SingleLineEdit::ReplaceText(const rt::String& t) {
    if (t.is_null()) return -1;
    const EditText before = edit_state();
    EditText e = before;
    e.text.replace(e.sel_start, e.sel_len, t.str());
    Text = rt::String(e.text);
    // place_in_text runs before record, so the undo step takes the replaced text as its after
    // state.
    place_in_text(e.sel_start + t.size(), 0, 0);
    record(before, EditUndo::Kind::Other);
    return static_cast<std::int16_t>(t.size());
}

// Returns 1 whether or not anything was undone.
rt::Integer SingleLineEdit::Undo() {
    undo_edit();
    return 1;
}

MultiLineEdit::MultiLineEdit() { AutoHScroll = false; }

// Enter and, with TabStop, Tab without Ctrl insert their text; keys 33 to 40 move by lines through
// move_caret_in_lines, using the view's lines, page and width. Anything these decline goes to the
// single-line handling.
void MultiLineEdit::on_key_down(int vk, int keyflags) {
    if (vk == 13 && !DisplayOnly) {
        on_text("\r\n");
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab move the focus on as Tab does elsewhere.
    if (vk == 9 && TabStop && !DisplayOnly && (keyflags & rt::kCtrlFlag) == 0) {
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

// Goes straight to Control, so a multi-line edit skips the select-all that EditField does when the
// focus comes from the keyboard.
rt::Integer MultiLineEdit::focus_from_keyboard() { return Control::focus_from_keyboard(); }

// Clamps the top line to the range 0 to lines minus page: with 50 lines and a page of 10, the last
// top line is 40 and -3 becomes 0; when all lines fit, the top stays at 0.
void MultiLineEdit::scroll_lines(long long to) {
    const EditView v = view();
    const std::size_t last = v.lines.size() > v.page() ? v.lines.size() - v.page() : 0;
    const auto top = static_cast<std::size_t>(std::clamp<long long>(to, 0, static_cast<long long>(last)));
    // An unchanged top line causes no repaint.
    if (top == top_line_) return;
    top_line_ = top;
    InvalidateRect();
}

void MultiLineEdit::on_lbutton_down(int x, int y, std::uint32_t flags) {
    // The bar is placed from the current geometry first, so the press is judged against where the
    // bar now is; the bar gets the first chance, and only a press it does not take reaches the
    // text.
    place_bar();
    if (Enabled() && bar_.press(*this, lu_to_px_x(x), lu_to_px_y(y), 1, [this](long long to) { scroll_lines(to); }))
        return;
    SingleLineEdit::on_lbutton_down(x, y, flags);
}

void MultiLineEdit::on_mouse_move(int x, int y, std::uint32_t flags) {
    place_bar();
    // While the bar is being dragged it takes every move, with the scroll position sent to
    // scroll_lines.
    if (bar_.drag(lu_to_px_x(x), lu_to_px_y(y), [this](long long to) { scroll_lines(to); })) return;
    SingleLineEdit::on_mouse_move(x, y, flags);
}

void MultiLineEdit::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (bar_.release(*this)) return;
    SingleLineEdit::on_lbutton_up(x, y, flags);
}

void MultiLineEdit::capture_lost() {
    // A lost capture also ends any drag of the bar.
    bar_.cancel();
    SingleLineEdit::capture_lost();
}

void MultiLineEdit::on_mouse_wheel(int, int, int notches) {
    if (Enabled()) scroll_lines(static_cast<long long>(top_line_) - 3LL * notches);
}

// --- drop-down list ------------------------------------------------------------------

DropDownListBox::DropDownListBox() {
    on("selectionchanged", [this](const rt::Args& a) {
        // A missing or null first argument reaches the handler as position 0.
        return selectionchanged(a.empty() || a[0].to_long().is_null() ? 0 : a[0].to_long().get());
    });
    on("modified", [this](const rt::Args&) { return modified(); });
}

// Adds an item and returns its 1-based position, or -1 for null text or once 32767 items are held,
// which keeps positions within 16 bits. In a sorted box the item goes after any equal texts,
// compared byte by byte and case-sensitively.
rt::Integer DropDownListBox::AddItem(const rt::String& text) {
    if (text.is_null()) return -1;
    if (items_.size() >= 32767) return -1;
    std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(items_.size());
    if (Sorted) {
        auto it = std::upper_bound(items_.begin(), items_.end(), text,
                                   [](const rt::String& a, const rt::String& b) { return a.str() < b.str(); });
        pos = it - items_.begin();
        items_.insert(it, text);
        // pos is 0-based and selected_ 1-based: with selected_ 3 and the new item at index 1, the
        // selected item moves to position 4.
        if (selected_ > pos) ++selected_;
    } else {
        items_.push_back(text);
    }
    // An open list is placed and repainted again for the new count.
    if (list_.is_open()) list_changed();
    return static_cast<std::int16_t>(pos + 1);
}

// Inserts before the 1-based position pos, and pos 0 appends; a position past the end is clamped
// to an append. With three items, pos 2 puts the new one second and returns 2, while pos 9 returns
// 4.
rt::Integer DropDownListBox::InsertItem(const rt::String& text, int pos) {
    if (text.is_null() || pos < 0) return -1;
    // Position 0 (or one past the end) appends.
    std::size_t at = pos == 0 ? items_.size() : std::min<std::size_t>(static_cast<std::size_t>(pos - 1), items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), text);
    if (selected_ > static_cast<int>(at)) ++selected_;
    if (list_.is_open()) list_changed();
    return static_cast<std::int16_t>(at + 1);
}

// Removes the 1-based item and returns how many remain, or -1 for a position outside 1 to the
// count.
rt::Integer DropDownListBox::DeleteItem(int pos) {
    if (pos < 1 || pos > static_cast<int>(items_.size())) return -1;
    items_.erase(items_.begin() + (pos - 1));
    if (selected_ == pos) {
        selected_ = 0;
        // An editable box keeps what is in its field; otherwise the field is emptied with the
        // selection.
        if (!AllowEdit) Text = rt::String("");
    } else if (selected_ > pos) {
        --selected_;
    }
    if (list_.is_open()) list_changed();
    return static_cast<std::int16_t>(items_.size());
}

// Searches from the 0-based index start, so the first item tried is the one after position start,
// without wrapping: first for an exact match, then for a case-insensitive prefix. Returns the
// 1-based position, 0 for empty text and -1 when nothing matches.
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

// Sets the selection and the field text without raising any event; 0 clears both, and a position
// outside the items returns -1.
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

// Like FindItem but wrapping: from index start, clamped to the count, the scan goes round once.
// With 4 items and start 3, items 4, 1, 2 and 3 are tried in that order. Returns 0 rather than -1
// when nothing matches.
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
    if (list_.is_open()) list_changed();
    return 1;
}

rt::String DropDownListBox::text_of(int pos) const {
    if (pos < 1 || pos > static_cast<int>(items_.size())) return rt::String("");
    return items_[static_cast<std::size_t>(pos - 1)];
}

void DropDownListBox::choose(int pos) {
    // The list closes whatever follows, even for a position that is turned away.
    close_list();
    if (!is_valid() || !Enabled() || pos < 1 || pos > static_cast<int>(items_.size())) return;
    bool changed = pos != selected_;
    SelectItem(pos);
    // The field shows the item chosen, all of it selected.
    EditText e = edit_state();
    select_all(e);
    set_edit_state(e);
    if (!changed) return;
    // A chosen item replaces any typed text, so no pending edit is left to commit.
    edited_ = false;
    TriggerEvent("selectionchanged", {rt::Arg(pos)});
    // The selectionchanged handler may destroy the box, so "modified" follows only if it is still
    // valid.
    if (is_valid()) TriggerEvent("modified");
}

// Chooses the first item whose text matches exactly, with the events of choose; false when none
// matches or the box is disabled.
bool DropDownListBox::choose_list_item(const rt::String& text) {
    if (text.is_null() || !Enabled()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].str() == text.str()) {
            choose(static_cast<int>(i + 1));
            return true;
        }
    return false;
}

// The items per page for PageUp and PageDown: a field of line height plus 8, items of line height
// plus 2. A client height of 100 with line height 14 gives (100 - 22) / 16 = 4, and never fewer
// than 1.
int DropDownListBox::page_items() const {
    // The list drops below the field, down to the control's height.
    const gfx::FontSpec f = text_font();
    const int field = gfx::line_height(f) + 8, item = gfx::line_height(f) + 2;
    return std::max(1, (client_px().height() - field) / std::max(1, item));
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

// --- the dropped list of a drop-down list box ---------------------------------------

gfx::Point DropDownListBox::window_px(int x, int y) const {
    const gfx::Rect r = surface_rect();
    return gfx::Point{r.left + lu_to_px_x(x), r.top + lu_to_px_y(y)};
}

int DropDownListBox::hit_height() const { return px_to_lu_y(field_rect().height()); }

// Drops the list for a valid, enabled box in a window. SetFocus may run handlers that destroy the
// box or drop the list already, so all three are checked again.
void DropDownListBox::drop() {
    if (list_.is_open() || !is_valid() || !Enabled() || !window()) return;
    if (!has_focus()) {
        SetFocus();
        if (!is_valid() || !has_focus() || list_.is_open()) return;
    }
    typed_.clear();
    // As many lines as the control's height holds below its field.
    const int line = gfx::line_height(text_font()) + 2;
    const int most = std::max(1, (client_px().height() - field_rect().height() - 2) / line);
    // The list reads the count and texts through these callbacks, so it always sees items_ as it
    // is now; positions are 1-based and any other gives an empty text.
    list_.open([this] { return static_cast<long>(items_.size()); },
               [this](long i) {
                   return i >= 1 && i <= static_cast<long>(items_.size()) ? items_[static_cast<std::size_t>(i - 1)].str()
                                                                        : std::string();
               },
               selected_, most);
    // The list has the pointer while it is down, as the system's list window.
    desktop().set_capture(this);
    list_changed();
}

void DropDownListBox::close_list() {
    if (!list_.is_open()) return;
    list_.close();
    list_changed();
    // The capture is released only if this box still holds it.
    if (desktop().capture() == this) desktop().set_capture(nullptr);
}

// Places the open list against the field in window coordinates, with the row height and the room
// given by DroppedList::room.
void DropDownListBox::place_list() {
    if (!list_.is_open()) return;
    const gfx::Rect r = surface_rect();
    const gfx::FontSpec f = text_font();
    list_.place(field_rect().offset(r.left, r.top), r.width(), gfx::line_height(f) + 2, DroppedList::room(*this),
                VScrollBar, f);
}

// Invalidates in the window both where the list was and where it now is, so a list that has moved
// or closed leaves no picture behind; list_shown_ keeps the area for the next call.
void DropDownListBox::list_changed() {
    place_list();
    const gfx::Rect now = list_.rect();
    if (Window* w = window()) {
        if (!list_shown_.empty()) w->invalidate_region(list_shown_);
        if (!now.empty()) w->invalidate_region(now);
    }
    list_shown_ = now;
    InvalidateRect();
}

// Turns an outcome of the list into the box's action: Chosen takes the highlighted item through
// choose, both close outcomes close the list.
void DropDownListBox::act_on(DroppedList::Outcome o) {
    switch (o) {
        case DroppedList::Outcome::Taken: list_changed(); break;
        case DroppedList::Outcome::Chosen: choose(static_cast<int>(list_.highlighted())); break;
        case DroppedList::Outcome::Closed:
        case DroppedList::Outcome::ClosedGoOn: close_list(); break;
        case DroppedList::Outcome::Ignored: break;
    }
}

void DropDownListBox::paint_dropped(gfx::Canvas& c) {
    if (!list_.is_open()) return;
    place_list();
    list_.paint(c);
}

// With the list open, a press on the field closes it and starts a press of the control, which the
// release turns into "clicked"; a press anywhere else goes to the list.
void DropDownListBox::on_lbutton_down(int x, int y, std::uint32_t flags) {
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    const bool on_field = field_rect().contains(px, py);
    if (list_.is_open()) {
        place_list();
        if (!on_field) {
            // On the list it highlights or scrolls; anywhere else it closes
            // the list, and nothing else sees the press.
            const gfx::Point p = window_px(x, y);
            act_on(list_.press(*this, p.x, p.y));
            return;
        }
        // A press on the field closes it: a press of the control as any.
        close_list();
        if (!is_valid()) return;
        pressed_ = true;
        desktop().set_capture(this);
        return;
    }
    // Closed, the control is only its field.
    if (!on_field) return;
    EditField::on_lbutton_down(x, y, flags);
    if (!is_valid() || !Enabled() || !has_focus()) return;
    // A box that cannot be edited drops on any press of its field; an editable one drops only on
    // its button.
    if (!AllowEdit || button_rect().contains(px, py)) drop();
}

void DropDownListBox::on_mouse_move(int x, int y, std::uint32_t flags) {
    if (list_.is_open()) {
        place_list();
        const gfx::Point p = window_px(x, y);
        // The list reports whether the move changed anything, so it is repainted only then.
        if (list_.move(p.x, p.y)) list_changed();
        return;
    }
    EditField::on_mouse_move(x, y, flags);
}

void DropDownListBox::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (!list_.is_open()) {
        EditField::on_lbutton_up(x, y, flags);
        return;
    }
    // The list keeps the capture; the press that dropped it is a click of
    // the control when it ends on the field.
    const bool was = pressed_;
    pressed_ = false;
    selecting_ = false;
    place_list();
    const gfx::Point p = window_px(x, y);
    // act_on may choose an item and raise events whose handlers destroy the box, hence the
    // reference.
    rt::Ref<Control> self(this);
    act_on(list_.release(p.x, p.y));
    if (self.valid() && was && Enabled() && field_rect().contains(lu_to_px_x(x), lu_to_px_y(y)))
        TriggerEvent("clicked");
}

void DropDownListBox::on_double_click(int x, int y, std::uint32_t flags) {
    if (list_.is_open()) {
        // The second press of a double click is a press as the first.
        on_lbutton_down(x, y, flags);
        // Stops when the box is gone or the press left the list open; only a press that closed it
        // goes on as a double click of the field.
        if (!is_valid() || list_.is_open()) return;
    }
    EditField::on_double_click(x, y, flags);
}

void DropDownListBox::on_mouse_wheel(int, int, int notches) {
    if (!Enabled() || notches == 0) return;
    if (list_.is_open()) {
        if (list_.wheel(notches)) list_changed();
        return;
    }
    // Over the focused list a notch chooses the item before or after.
    if (!has_keyboard_focus() || items_.empty()) return;
    const int n = static_cast<int>(items_.size());
    // Positive notches move up: selected 3 and one notch choose 2; with nothing selected item 1 is
    // chosen; the result is clamped to the items.
    choose(selected_ == 0 ? 1 : std::clamp(selected_ - notches, 1, n));
}

void DropDownListBox::on_text(const rt::String& typed) {
    // Typing searches instead of editing when the box cannot be edited and the text starts with a
    // byte of 32 or above.
    const bool search = !AllowEdit && !typed.is_null() && !typed.str().empty() &&
                        static_cast<unsigned char>(typed.str()[0]) >= 32;
    if (search && list_.is_open()) {
        // The dropped list highlights what was typed.
        if (list_.type_ahead(typed.str(), rt::Application::current().now_ms())) list_changed();
        return;
    }
    if (search) {
        // The next item that starts with what was typed.
        bool fresh = false;
        const std::string& prefix = typed_.add(typed.str(), rt::Application::current().now_ms(), &fresh);
        // from is selected_ after a fresh start and selected_ - 1 while the text grows; with
        // selected_ 2 these give 2 and 1. No selection gives 0.
        const long from = selected_ == 0 ? 0 : fresh ? selected_ : selected_ - 1;
        const long found = TypeAhead::find(static_cast<long>(items_.size()),
                                           [this](long i) { return items_[static_cast<std::size_t>(i - 1)].str(); },
                                           from, prefix);
        if (found > 0) choose(static_cast<int>(found));
        return;
    }
    // Only an editable, enabled box takes the text into its field, with no length limit and any
    // case.
    if (!AllowEdit || !Enabled() || typed.is_null()) return;
    const EditText before = edit_state();
    EditText e = before;
    type_text(e, typed.str(), 0, TextCase::AnyCase);
    set_edit_state(e);
    record(before, EditUndo::Kind::Typing);
    // Typed text matches no item, so the selection is cleared and the edit is left to
    // commit_modified.
    selected_ = 0;  // a typed text is no item
    edited_ = true;
    // A dropped list highlights the first item the text begins.
    if (list_.is_open() && list_.highlight_prefix(Text.str())) list_changed();
}

void DropDownListBox::undone() {
    // An undo leaves text that is no item, and it counts as an edit to commit.
    selected_ = 0;
    edited_ = true;
}

// Handles the keys of the box in order: the open list first, then dropping the list, then moving
// through the items, then editing for an editable box, then Control.
void DropDownListBox::on_key_down(int vk, int keyflags) {
    if (!Enabled()) return;
    const bool alt = rt::Application::current().key_down(18);
    if (list_.is_open()) {
        // The dropped list has the keys first.
        place_list();
        const DroppedList::Outcome o = list_.key(vk, alt, AllowEdit);
        // With an editable box, Enter that closes the list also commits the edit and stops there.
        if (o == DroppedList::Outcome::Closed && vk == 13 && AllowEdit) {
            close_list();
            commit_modified();
            return;
        }
        if (o == DroppedList::Outcome::ClosedGoOn) close_list();  // Tab: on as usual
        else if (o != DroppedList::Outcome::Ignored) {
            act_on(o);
            return;
        }
        // A key the list ignored, or a Tab that closed it, goes on below once the box is known to
        // be still valid.
        if (!is_valid()) return;
    } else if ((vk == 115 && !alt) || (alt && (vk == 38 || vk == 40))) {  // F4, Alt+Down, Alt+Up
        drop();
        return;
    }
    // to is a 1-based target. With nothing selected, Down gives 1; at item 5 of 5 it gives 6,
    // clamped to 5, which choose treats as no change and raises nothing.
    const int n = static_cast<int>(items_.size());
    int to = -1;
    switch (vk) {
        case 38: to = selected_ > 0 ? selected_ - 1 : 1; break;  // Up
        case 40: to = selected_ + 1; break;                       // Down
        // Left, Right, Home and End move through the items only in a box that cannot be edited; an
        // editable one keeps them for the caret.
        case 37: if (!AllowEdit) to = selected_ > 0 ? selected_ - 1 : 1; break;  // Left
        case 39: if (!AllowEdit) to = selected_ + 1; break;                     // Right
        case 33: to = selected_ > 0 ? selected_ - page_items() : 1; break;       // PageUp
        case 34: to = selected_ + page_items(); break;                           // PageDown
        case 36: if (!AllowEdit) to = 1; break;                                  // Home
        case 35: if (!AllowEdit) to = n; break;                                  // End
        default: break;
    }
    // The items move only while the list is closed; with it open, the key falls through to the
    // editing below.
    if (to >= 0 && !list_.is_open()) {
        typed_.clear();
        if (n > 0) choose(std::clamp(to, 1, n));
        return;
    }
    if (AllowEdit) {
        if (edit_keys(vk, keyflags)) return;
        const EditText before = edit_state();
        EditText e = before;
        if (vk == 8 || vk == 46) {
            if (erase_text(e, vk == 8)) {
                set_edit_state(e);
                record(before, EditUndo::Kind::Erasing);
                selected_ = 0;
                edited_ = true;
                // Erasing, like typing, leaves text that is no item and re-highlights the matching
                // item in an open list.
                if (list_.is_open() && list_.highlight_prefix(Text.str())) list_changed();
            }
            return;
        }
        const bool shift = (keyflags & rt::kShiftFlag) != 0;
        if (((keyflags & rt::kCtrlFlag) != 0 && move_word(e, vk, shift)) || move_caret(e, vk, shift)) {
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

// Only the right and bottom edges of the text area are checked, with 1 and 2 pixels of slack.
bool DropDownListBox::in_field(int px, int py) const {
    const gfx::Rect area = text_area();
    return px < area.right + 1 && py < area.bottom + 2;
}

void DropDownListBox::focus_lost() {
    // The list closes and any pending edit is committed before the focus goes; a handler may
    // destroy the box, hence the check.
    close_list();
    commit_modified();
    if (is_valid()) Control::focus_lost();
}

void DropDownListBox::capture_lost() {
    // The list closes when the pointer goes elsewhere.
    close_list();
    EditField::capture_lost();
}

// --- check box, radio button ------------------------------------------------------

CheckBox::CheckBox() = default;

// A three-state box cycles checked, third state, unchecked, then checked again; otherwise Checked
// flips.
void CheckBox::toggle() {
    if (ThreeState) {
        if (Checked) Checked = false, ThirdState = true;
        else if (ThirdState) ThirdState = false;
        else Checked = true;
    } else {
        Checked = !Checked;
    }
    InvalidateRect();
}

void CheckBox::on_lbutton_up(int x, int y, std::uint32_t flags) {
    // Toggles only for a release over the box that ends a press begun on it, then lets Control
    // finish the release.
    if (pressed_ && Enabled() && is_over(x, y)) toggle();
    Control::on_lbutton_up(x, y, flags);
}

void CheckBox::on_key_down(int vk, int keyflags) {
    // Key 32 toggles an enabled box and raises "clicked" itself.
    if (vk == 32 && Enabled()) {
        toggle();
        TriggerEvent("clicked");
        return;
    }
    Control::on_key_down(vk, keyflags);
}

RadioButton::RadioButton() = default;

// Unchecks every other checked radio button of the same parent, repainting each; this button is
// repainted only when it was not checked before.
void RadioButton::check() {
    if (auto* p = parent_object())
        for (Control* c : p->controls())
            if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this && r->Checked) {
                r->Checked = false;
                r->InvalidateRect();
            }
    if (!Checked) InvalidateRect();
    Checked = true;
}

void RadioButton::on_lbutton_up(int x, int y, std::uint32_t flags) {
    // Checks only for a release over the button that ends a press begun on it.
    if (pressed_ && Enabled() && is_over(x, y)) check();
    Control::on_lbutton_up(x, y, flags);
}

void RadioButton::on_key_down(int vk, int keyflags) {
    if (vk == 32 && Enabled()) {
        check();
        TriggerEvent("clicked");
        return;
    }
    // Keys 37 and 38 step back, 39 and 40 step on; any other key, or no parent, goes to Control.
    const int step = vk == 37 || vk == 38 ? -1 : vk == 39 || vk == 40 ? 1 : 0;
    auto* p = parent_object();
    if (step == 0 || !p) {
        Control::on_key_down(vk, keyflags);
        return;
    }
    // The group: the radio buttons of the parent that can take the focus.
    std::vector<RadioButton*> group;
    // The group is every radio button of the parent that is visible and enabled, this one always
    // included, in the parent's order.
    for (Control* c : p->controls())
        if (auto* r = dynamic_cast<RadioButton*>(c); r && (r == this || (r->Visible() && r->Enabled())))
            group.push_back(r);
    auto it = std::find(group.begin(), group.end(), this);
    // With fewer than two buttons the arrow key is swallowed and does nothing.
    if (group.size() < 2 || it == group.end()) return;
    const auto n = static_cast<std::ptrdiff_t>(group.size());
    // Wraps round: at index 0 of three, a step back gives (0 - 1 + 3) % 3 = 2.
    RadioButton* next = group[static_cast<std::size_t>(((it - group.begin()) + step + n) % n)];
    // SetFocus may run handlers that destroy the next button, so it is held by a reference and
    // checked before it is checked.
    rt::Ref<RadioButton> ref(next);
    next->SetFocus();
    if (!ref.valid()) return;
    next->check();
    next->TriggerEvent("clicked");
}

// --- tree view ------------------------------------------------------------------------

namespace {
constexpr int kIndent = 19;       // pixels per level
constexpr int kBarWidth = ScrollBar::kThickness;
constexpr int kWheelRows = 3;     // rows a notch of the wheel scrolls
constexpr std::int64_t kTypingPause = 1000;  // ms after which typing starts a new search

// A missing or null argument gives 0, the handle that stands for no item.
long handle_arg(const rt::Args& a, std::size_t i) {
    return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0;
}

// The tree views' pictures of an application, decoded once per file name
// (16 x 16 from an icon file).
struct TreePictures {
    // A failed load is kept as an empty optional, so the same name is not loaded again; the cache
    // is one application service shared by all tree views.
    std::map<std::string, std::optional<gfx::Surface>> by_name;
};

// A handler result of 1 vetoes the change being announced.
bool refused(const rt::EventResult& r) { return r.has_value() && *r == 1; }
}  // namespace

TreeView::TreeView() {
    on("itempopulate", [this](const rt::Args& a) { return itempopulate(handle_arg(a, 0)); });
    on("selectionchanged", [this](const rt::Args& a) { return selectionchanged(handle_arg(a, 0), handle_arg(a, 1)); });
}

// Returns null for an unknown handle. Callers look a node up again after every event, since its
// handlers may delete items.
TreeView::Node* TreeView::node(std::int32_t h) {
    auto it = nodes_.find(h);
    return it == nodes_.end() ? nullptr : &it->second;
}

const TreeView::Node* TreeView::node(std::int32_t h) const {
    auto it = nodes_.find(h);
    return it == nodes_.end() ? nullptr : &it->second;
}

// Appends an item under parent, where 0 means at the root, and returns its new handle, or -1 for
// an unknown parent. Handles come from ++next_, so they start at 1 and never repeat; the item's
// own ItemHandle and Level are replaced.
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
    // The parent is looked up afresh rather than through p, which is not used once the new node
    // has been added.
    if (parent != 0) node(parent)->children.push_back(h);
    else roots_.push_back(h);
    InvalidateRect();
    return h;
}

void TreeView::erase(std::int32_t h) {
    // Without recursion: the subtree's handles first, then each removed.
    std::vector<std::int32_t> doomed{h};
    // doomed grows while it is read, so it ends up holding h and all its descendants.
    for (std::size_t i = 0; i < doomed.size(); ++i)
        if (const Node* n = node(doomed[i])) doomed.insert(doomed.end(), n->children.begin(), n->children.end());
    if (Node* n = node(h)) {
        // A node whose parent is gone is taken from roots_ instead.
        auto& siblings = n->parent != 0 && node(n->parent) ? node(n->parent)->children : roots_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
    }
    for (std::int32_t d : doomed) {
        nodes_.erase(d);
        // A removed current item leaves no selection; top_ is left as it is and first_row clamps
        // it when read.
        if (current_ == d) current_ = 0;
    }
}

rt::Integer TreeView::DeleteItem(std::int32_t h) {
    // Handle 0 deletes everything; next_ is kept, so handles are still not reused.
    if (h == 0) {
        nodes_.clear();
        roots_.clear();
        current_ = 0;
        top_ = 0;
        InvalidateRect();
        return 1;
    }
    if (!node(h)) return -1;
    erase(h);
    InvalidateRect();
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

// Everything is replaced but the handle and level, which belong to the node's place in the tree.
rt::Integer TreeView::SetItem(std::int32_t h, const TreeViewItem& item) {
    Node* n = node(h);
    if (!n) return -1;
    std::int32_t handle = n->item.ItemHandle;
    int level = n->item.Level;
    n->item = item;
    n->item.ItemHandle = handle;
    n->item.Level = level;
    InvalidateRect();
    return 1;
}

// Navigates from h and returns a handle, or -1 when there is none; an item whose parent is gone
// counts among the roots.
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

// Expands h and returns false only when the item is unknown, vetoed or deleted before it could be
// marked; an already expanded item returns true with no events.
bool TreeView::expand(std::int32_t h) {
    Node* n = node(h);
    if (!n) return false;
    if (n->item.Expanded) return true;
    const rt::Long arg = static_cast<long>(h);
    if (refused(raise("itemexpanding", {rt::Arg(arg)}))) return false;
    n = node(h);
    if (!n) return false;
    // An item marked as having children that has none yet is filled in through "itempopulate"
    // once; populated is set first so a handler that expands it again does not fill it twice.
    if (!n->populated && n->item.Children && n->children.empty()) {
        n->populated = true;
        TriggerEvent("itempopulate", {rt::Arg(arg)});
        n = node(h);
        // The handler deleted the item; there is nothing left to mark, but the expansion is not
        // counted as refused.
        if (!n) return true;
    }
    n->populated = true;
    n->item.Expanded = true;
    InvalidateRect();
    raise("itemexpanded", {rt::Arg(arg)});
    return true;
}

// Collapses h unless vetoed; a collapsed item returns true with no events.
bool TreeView::collapse(std::int32_t h) {
    Node* n = node(h);
    if (!n) return false;
    if (!n->item.Expanded) return true;
    const rt::Long arg = static_cast<long>(h);
    if (refused(raise("itemcollapsing", {rt::Arg(arg)}))) return false;
    n = node(h);
    if (!n) return false;
    n->item.Expanded = false;
    InvalidateRect();
    // A selected item inside gives the selection to the collapsed one.
    for (std::int32_t p = current_ != 0 && node(current_) ? node(current_)->parent : 0; p != 0;
         p = node(p) ? node(p)->parent : 0)
        if (p == h) {
            select(h);
            break;
        }
    raise("itemcollapsed", {rt::Arg(arg)});
    return true;
}

// Only an item that shows a button can be toggled.
bool TreeView::toggle(std::int32_t h) {
    const Node* n = node(h);
    if (!n || !has_button(*n)) return false;
    return n->item.Expanded ? collapse(h) : expand(h);
}

void TreeView::expand_all(std::int32_t h) {
    // Depth first with a stack of its own; items an expansion fills in are
    // expanded in turn.  An item whose data already stands among its
    // ancestors is left closed: a table that names a code under itself
    // would fill it in again one level deeper, without end.
    auto repeats_an_ancestor = [this](const Node& n) {
        for (const Node* a = node(n.parent); a; a = node(a->parent))
            if (a->item.Data == n.item.Data) return true;
        return false;
    };
    std::vector<std::int32_t> todo{h};
    rt::Ref<TreeView> self(this);
    while (!todo.empty() && self.valid()) {
        std::int32_t at = todo.back();
        todo.pop_back();
        const Node* n = node(at);
        // Items with neither the children flag nor children are skipped, and so is an item whose
        // expansion is refused; h itself is never tested against its ancestors.
        if (!n || !(n->item.Children || !n->children.empty())) continue;
        if (at != h && repeats_an_ancestor(*n)) continue;
        if (!expand(at)) continue;
        if (const Node* e = node(at))
            for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) todo.push_back(*it);
    }
}

// Returns 1 for an item already expanded, with no events; an item with nothing below is only
// marked expanded and populated, again with no events.
rt::Integer TreeView::ExpandItem(std::int32_t h) {
    Node* n = node(h);
    if (!n) return -1;
    if (n->item.Expanded) {
        n->populated = true;
        return 1;
    }
    if (!n->item.Children && n->children.empty()) {  // nothing to show: marked expanded all the same
        n->populated = true;
        n->item.Expanded = true;
        return 1;
    }
    return expand(h) ? 1 : -1;
}

rt::Integer TreeView::CollapseItem(std::int32_t h) {
    if (!node(h)) return -1;
    return collapse(h) ? 1 : -1;
}

// Selects h unless "selectionchanging" is vetoed; selecting the current item only scrolls it into
// view. The old item may have been deleted by a handler, so it is looked up again before it is
// cleared.
bool TreeView::select(std::int32_t h) {
    if (!node(h)) return false;
    std::int32_t old = current_;
    if (old == h) {
        ensure_visible(h);
        return true;
    }
    const rt::Long o = static_cast<long>(old), n = static_cast<long>(h);
    if (refused(raise("selectionchanging", {rt::Arg(o), rt::Arg(n)}))) return false;
    if (!node(h)) return false;
    if (Node* on = node(old)) on->item.Selected = false;
    current_ = h;
    node(h)->item.Selected = true;
    ensure_visible(h);
    InvalidateRect();
    TriggerEvent("selectionchanged", {rt::Arg(o), rt::Arg(n)});
    return true;
}

rt::Integer TreeView::SelectItem(std::int32_t h) {
    if (!node(h)) return -1;
    return select(h) ? 1 : -1;
}

// Lists the rows shown, in display order: a depth-first walk that enters only expanded items, with
// roots at depth 0 and children pushed in reverse to keep their order.
std::vector<TreeView::Row> TreeView::rows() const {
    std::vector<Row> out;
    std::vector<Row> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back({*it, 0});
    while (!stack.empty()) {
        Row r = stack.back();
        stack.pop_back();
        const Node* n = node(r.handle);
        if (!n) continue;
        out.push_back(r);
        if (n->item.Expanded)
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back({*it, r.depth + 1});
    }
    return out;
}

// Lays out the client area for row_count rows. Rows are line height plus 4, at least 18; a lowered
// or raised border takes 2 pixels, none 0, any other 1. Rows start 3 pixels below the client top;
// with a body ending at 199 and a top at 3, the page is (199 - 3) / 18 = 10. A bar is added only
// when the rows overflow the page and the body is wider than two bars.
TreeView::Geometry TreeView::geometry(std::size_t row_count) const {
    Geometry g;
    g.row_height = std::max(gfx::line_height(text_font()) + 4, 18);
    const gfx::Rect r = client_px();
    const int bw = Border == BorderStyle::Lowered || Border == BorderStyle::Raised ? 2
                   : Border == BorderStyle::None                                  ? 0
                                                                                  : 1;
    g.body = r.inset(bw);
    g.top = r.top + 3;
    g.page = std::max(1, (g.body.bottom - g.top) / g.row_height);
    if (row_count > static_cast<std::size_t>(g.page) && g.body.width() > 2 * kBarWidth) {
        g.scroll_bar = true;
        g.bar = {g.body.right - kBarWidth, g.body.top, g.body.right, g.body.bottom};
        g.body.right = g.bar.left;
    }
    return g;
}

// A bar that is not needed is returned unplaced.
ScrollBar TreeView::scroll_bar(const Geometry& g, int row_count, int first) {
    ScrollBar b(true);
    if (g.scroll_bar) b.place(g.bar, row_count, g.page, first);
    return b;
}

// Brings bar_ into line with the current rows, page and first row, so a press or drag is judged
// against the bar as painted.
void TreeView::place_bar() {
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const ScrollBar now = scroll_bar(g, static_cast<int>(rs.size()), first_row(rs.size(), g));
    bar_.place(now.rect(), static_cast<long long>(rs.size()), g.page, now.pos());
}

// top_ can be out of range after items change, so it is always read through this clamp to 0 to
// rows minus page.
int TreeView::first_row(std::size_t row_count, const Geometry& g) const {
    const int last = std::max(0, static_cast<int>(row_count) - g.page);
    return std::clamp(top_, 0, last);
}

int TreeView::top_row() const {
    auto r = rows();
    return first_row(r.size(), geometry(r.size()));
}

// Pictures are 1-based into PictureName; 0, an out-of-range index, a null name or a failed load
// give null.
const gfx::Surface* TreeView::picture(int index) const {
    if (index < 1 || index > static_cast<int>(PictureName.size()) || PictureName[index - 1].is_null()) return nullptr;
    auto& cache = rt::Application::current().service<TreePictures>().by_name;
    const std::string& name = PictureName[index - 1].str();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, load_picture(PictureName[index - 1], 16)).first;
    return it->second ? &*it->second : nullptr;
}

// Lays out one row from its depth: with body.left 1 and depth 2, x0 is 41, the 9 by 9 button spans
// 41 to 50 and is centred in the row, the picture starts at 53, and the label at 72 when a picture
// is shown or at 53 when not.
TreeView::RowPlaces TreeView::places(const Row& row, int y, const Geometry& g) const {
    RowPlaces p;
    const Node* n = node(row.handle);
    const int x0 = g.body.left + 2 + row.depth * kIndent;
    if (n && has_button(*n)) p.button = gfx::Rect::xywh(x0, y + (g.row_height - 9) / 2, 9, 9);
    p.button_hit_left = x0 - 3;
    p.picture_left = x0 + 12;
    int x = p.picture_left;
    if (n) {
        // The current item shows its selected picture when one is set.
        const int index = row.handle == current_ && n->item.SelectedPictureIndex > 0 ? n->item.SelectedPictureIndex
                                                                                     : n->item.PictureIndex;
        if (picture(index)) {
            p.picture = true;
            x += 19;
        }
    }
    p.label_left = x;
    // Labels are converted from GBK to UTF-8 before they are measured.
    const std::string label = n && !n->item.Label.is_null() ? rt::gbk_to_utf8(n->item.Label.str()) : std::string();
    p.label_right = x + (label.empty() ? 0 : gfx::measure_text(label, text_font()).width) + 1;
    return p;
}

// Tells what a point in logical units falls on. The scroll bar is checked before any row; below
// the last row, above the first or outside the body the result names no item.
TreeView::Hit TreeView::hit_test(int x, int y) const {
    const int px = lu_to_px_x(x), py = lu_to_px_y(y);
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const int first = first_row(rs.size(), g);
    Hit hit;
    if (g.scroll_bar && g.bar.contains(px, py)) {
        switch (scroll_bar(g, static_cast<int>(rs.size()), first).hit(px, py)) {
            case ScrollBar::Part::LineBack: hit.part = Part::LineUp; break;
            case ScrollBar::Part::LineOn: hit.part = Part::LineDown; break;
            case ScrollBar::Part::PageBack: hit.part = Part::PageUp; break;
            case ScrollBar::Part::PageOn: hit.part = Part::PageDown; break;
            case ScrollBar::Part::Thumb: hit.part = Part::Thumb; break;
            case ScrollBar::Part::None: break;
        }
        return hit;
    }
    if (!g.body.contains(px, py) || py < g.top) return hit;
    const std::size_t i = static_cast<std::size_t>(first + (py - g.top) / g.row_height);
    if (i >= rs.size()) return hit;
    const RowPlaces p = places(rs[i], g.top + static_cast<int>(i - static_cast<std::size_t>(first)) * g.row_height, g);
    hit.handle = rs[i].handle;
    // The button's hit area reaches 3 pixels left of the button, and the label takes 1 pixel of
    // slack on either side; a row with no button reports Indent where the button would be.
    if (px < p.button_hit_left) hit.part = Part::Indent;
    else if (px < p.picture_left) hit.part = p.button.empty() ? Part::Indent : Part::Button;
    else if (px < p.label_left - 1) hit.part = p.picture ? Part::Picture : Part::Label;
    else if (px < p.label_right + 1) hit.part = Part::Label;
    else hit.part = Part::Right;
    return hit;
}

// Describes the rows now on screen, with label and button rectangles clipped to the body and given
// back in logical units; an empty rectangle stays empty.
std::vector<TreeView::ShownRow> TreeView::shown_rows() const {
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const int first = first_row(rs.size(), g);
    std::vector<ShownRow> out;
    auto to_lu = [](gfx::Rect r) {
        return r.empty() ? gfx::Rect{} : gfx::Rect{px_to_lu_x(r.left), px_to_lu_y(r.top), px_to_lu_x(r.right), px_to_lu_y(r.bottom)};
    };
    for (std::size_t i = static_cast<std::size_t>(first); i < rs.size(); ++i) {
        const int y = g.top + static_cast<int>(i - static_cast<std::size_t>(first)) * g.row_height;
        if (y >= g.body.bottom) break;
        const RowPlaces p = places(rs[i], y, g);
        const Node* n = node(rs[i].handle);
        gfx::Rect label{p.label_left, y, std::min(p.label_right, g.body.right), std::min(y + g.row_height, g.body.bottom)};
        gfx::Rect button = p.button.intersect(g.body);
        out.push_back({rs[i].handle, n ? n->item.Label : rt::String(""), to_lu(label), to_lu(button)});
    }
    return out;
}

// Stores the new top, then clamps it; a repaint follows only when the first row shown changes.
void TreeView::scroll_to(int top) {
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const int before = first_row(rs.size(), g);
    top_ = top;
    top_ = first_row(rs.size(), g);
    if (top_ != before) InvalidateRect();
}

void TreeView::ensure_visible(std::int32_t h) {
    // The items above it are expanded, so it is shown.
    std::vector<std::int32_t> above;
    // The ancestors are collected from the parent up and expanded from the root down; an expansion
    // a handler vetoes leaves the item hidden, and the scroll below then finds no row.
    for (const Node* n = node(h); n && n->parent != 0; n = node(n->parent)) above.push_back(n->parent);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (const Node* p = node(*it); p && !p->item.Expanded) expand(*it);
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const int first = first_row(rs.size(), g);
    for (std::size_t i = 0; i < rs.size(); ++i) {
        if (rs[i].handle != h) continue;
        const int at = static_cast<int>(i);
        // Scrolls as little as possible: with a page of 10 and first row 0, row 12 makes row 3 the
        // first.
        if (at < first) scroll_to(at);
        else if (at >= first + g.page) scroll_to(at - g.page + 1);
        return;
    }
}

// Moves the selection by a navigation key over the rows shown, with a page step of one row less
// than the page. With nothing selected, every key but End goes to the first row; the target is
// clamped to the rows.
void TreeView::move_selection(int vk) {
    const auto rs = rows();
    if (rs.empty()) return;
    const Geometry g = geometry(rs.size());
    const int n = static_cast<int>(rs.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (rs[static_cast<std::size_t>(i)].handle == current_) at = i;
    const int step = std::max(1, g.page - 1);
    int to = 0;
    switch (vk) {
        case 38: to = at < 0 ? 0 : at - 1; break;     // Up
        case 40: to = at < 0 ? 0 : at + 1; break;     // Down
        case 36: to = 0; break;                       // Home
        case 35: to = n - 1; break;                   // End
        case 33: to = at < 0 ? 0 : at - step; break;  // PageUp
        case 34: to = at < 0 ? 0 : at + step; break;  // PageDown
        default: return;
    }
    select(rs[static_cast<std::size_t>(std::clamp(to, 0, n - 1))].handle);
}

void TreeView::on_lbutton_down(int x, int y, std::uint32_t flags) {
    if (!Enabled()) return;
    const Hit hit = hit_test(x, y);
    // The press is kept for on_double_click, which may need what was under the pointer before this
    // press scrolled or toggled.
    press_hit_ = hit;
    press_x_ = x;
    press_y_ = y;
    press_kept_ = true;
    place_bar();
    // The bar takes the press before the tree does.
    if (bar_.press(*this, lu_to_px_x(x), lu_to_px_y(y), 1, [this](long long to) { scroll_to(static_cast<int>(to)); }))
        return;
    rt::Ref<TreeView> self(this);
    Control::on_lbutton_down(x, y, flags);  // the focus, and the capture until the release
    if (!self.valid()) return;
    // A press on the button toggles the item, one on the picture or label selects it; the indent
    // and the space right of the label do neither.
    if (hit.part == Part::Button) toggle(hit.handle);
    else if (hit.part == Part::Picture || hit.part == Part::Label) select(hit.handle);
}

void TreeView::on_mouse_move(int x, int y, std::uint32_t flags) {
    place_bar();
    if (bar_.drag(lu_to_px_x(x), lu_to_px_y(y), [this](long long to) { scroll_to(static_cast<int>(to)); })) return;
    Control::on_mouse_move(x, y, flags);
}

void TreeView::on_lbutton_up(int x, int y, std::uint32_t flags) {
    if (bar_.release(*this)) return;
    Control::on_lbutton_up(x, y, flags);
}

void TreeView::capture_lost() {
    bar_.cancel();
    Control::capture_lost();
}

void TreeView::on_mouse_wheel(int, int, int notches) {
    // Three rows per notch, with positive notches moving up; scroll_to clamps the result.
    if (Enabled()) scroll_to(top_row() - notches * kWheelRows);
}

void TreeView::on_double_click(int x, int y, std::uint32_t flags) {
    // The double click acts on what the first press of the pair hit (the
    // press may have scrolled another row under the pointer): the press
    // that came last, where the system's double-click rectangle holds it.
    const bool pair = press_kept_ && std::abs(lu_to_px_x(x) - lu_to_px_x(press_x_)) <= 2 &&
                      std::abs(lu_to_px_y(y) - lu_to_px_y(press_y_)) <= 2;
    press_kept_ = false;
    const Hit hit = pair ? press_hit_ : hit_test(x, y);
    if (hit.part == Part::LineUp || hit.part == Part::LineDown || hit.part == Part::PageUp ||
        hit.part == Part::PageDown || hit.part == Part::Thumb) {
        // A double click on the scroll bar is simply another press of it.
        on_lbutton_down(x, y, flags);  // a second click on the scroll bar
        return;
    }
    if (!Enabled()) return;
    rt::Ref<TreeView> self(this);
    // Raised even when nothing was hit, with handle 0; the handler may destroy the tree, hence the
    // check.
    raise("doubleclicked", {rt::Arg(static_cast<long>(hit.handle))});
    if (!self.valid()) return;
    if (hit.part == Part::Button || hit.part == Part::Picture || hit.part == Part::Label) toggle(hit.handle);
}

void TreeView::on_rbutton_down(int x, int y, std::uint32_t flags) {
    // What is under the pointer is found before Control's handler runs, which may move the focus
    // and repaint.
    const Hit hit = hit_test(x, y);
    rt::Ref<TreeView> self(this);
    Control::on_rbutton_down(x, y, flags);
    if (self.valid() && Enabled() && (hit.part == Part::Picture || hit.part == Part::Label))
        raise("rightclicked", {rt::Arg(static_cast<long>(hit.handle))});
}

void TreeView::on_key_down(int vk, int keyflags) {
    const bool ctrl = (keyflags & rt::kCtrlFlag) != 0;
    const Node* sel = node(current_);
    switch (vk) {
        case 33: case 34: case 35: case 36: case 38: case 40:
            // With Ctrl these keys only scroll, the selection staying; End scrolls to the row
            // count, which scroll_to clamps to the last page.
            if (ctrl) {  // scrolls only
                const auto rs = rows();
                const int page = geometry(rs.size()).page, top = top_row();
                scroll_to(vk == 38 ? top - 1 : vk == 40 ? top + 1 : vk == 33 ? top - page : vk == 34 ? top + page
                          : vk == 36 ? 0 : static_cast<int>(rs.size()));
            } else {
                move_selection(vk);
            }
            typed_.clear();
            return;
        case 39:  // Right: expand, else go to the first child
            // With no selection, Right and Left select the first row, as Home does.
            if (!sel) return move_selection(36);
            if (has_button(*sel) && !sel->item.Expanded) expand(current_);
            else if (sel->item.Expanded && !sel->children.empty()) select(sel->children.front());
            return;
        case 37:  // Left: collapse, else go to the parent
            if (!sel) return move_selection(36);
            // An expanded item with a button collapses; any other goes to its parent.
            if (sel->item.Expanded && has_button(*sel)) collapse(current_);
            else if (sel->parent != 0) select(sel->parent);
            return;
        case 8:  // Backspace: the parent
            if (sel && sel->parent != 0) select(sel->parent);
            return;
        case 107:  // keypad +
            if (sel && has_button(*sel)) expand(current_);
            return;
        case 109:  // keypad -
            if (sel) collapse(current_);
            return;
        case 106:  // keypad *: everything below
            if (sel) {
                const std::int32_t h = current_;
                expand_all(h);
                if (node(h)) ensure_visible(h);
            }
            return;
        default: Control::on_key_down(vk, keyflags);
    }
}

// Finds the next row whose label starts with what was typed, case-insensitively. Typing more than
// kTypingPause after the last key starts a new search.
void TreeView::on_text(const rt::String& text) {
    if (text.is_null() || text.str().empty()) return;
    const std::string& t = text.str();
    if (static_cast<unsigned char>(t[0]) < 32) return;
    const std::int64_t now = rt::Application::current().now_ms();
    const bool fresh = typed_.empty() || now - typed_at_ > kTypingPause;
    // The same character typed again and again goes on to the next item
    // that begins with it, as the system's tree view does ("aaa": the third
    // such item), rather than looking for a label that begins "aaa".
    bool repeated = !fresh && typed_.size() % t.size() == 0;
    for (std::size_t i = 0; repeated && i < typed_.size(); i += t.size())
        repeated = rt::iequals(std::string_view(typed_).substr(i, t.size()), t);
    typed_ = fresh ? t : typed_ + t;
    typed_at_ = now;
    const std::string& key = repeated ? t : typed_;
    const auto rs = rows();
    if (rs.empty()) return;
    const std::size_t n = rs.size();
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (rs[i].handle == current_) at = i;
    // A new search starts after the selection, a longer text at it.
    const std::size_t from = current_ == 0 ? 0 : fresh || repeated ? at + 1 : at;
    for (std::size_t k = 0; k < n; ++k) {
        const Row& r = rs[(from + k) % n];
        const Node* nd = node(r.handle);
        if (nd && !nd->item.Label.is_null() && rt::istarts_with(nd->item.Label.str(), key)) {
            select(r.handle);
            return;
        }
    }
}

UserObject::UserObject() = default;

}  // namespace ui
