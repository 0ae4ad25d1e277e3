// The edit over the current item as the user works it: typing by the
// column's edit style (plain edit, edit mask, drop-down list box, drop-down
// DataWindow, check box), the drop-down lists, and what an item that takes
// no input refuses.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/datawindow/datawindow.h"
#include "platform/runtime/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/units.h"

namespace dw {

namespace {
bool yes(const std::string& v) {
    std::string l = lower_ascii(v);
    return l == "yes" || l == "1" || l == "true";
}

bool is_list(const std::string& style) { return style == "ddlb" || style == "dddw"; }

}  // namespace

std::string DataWindow::column_prop(int col, std::string_view prop) const {
    if (col < 1 || col > static_cast<int>(def_.columns.size())) return "";
    const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name);
    return o && o->kind == "column" ? o->props.get(prop) : "";
}

std::string DataWindow::edit_style(int col) const {
    if (col < 1 || col > static_cast<int>(def_.columns.size())) return "";
    std::string s = column_prop(col, "edit.style");
    return s.empty() ? "edit" : s;
}

bool DataWindow::column_protected(int col, long row) {
    std::string p = property_for_row(def_.columns[static_cast<std::size_t>(col - 1)].name, "protect", row);
    return yes(p);
}

bool DataWindow::item_editable(long row, int col) {
    if (!loaded_ || row < 1 || row > RowCount() || col < 1 || col > static_cast<int>(def_.columns.size())) return false;
    if (preview()) return false;  // the preview shows the pages as printed
    if (yes(def_.dw.get("readonly"))) return false;
    if (leading_int(column_prop(col, "tabsequence")) <= 0) return false;
    if (column_protected(col, row)) return false;
    // A column hidden in the row takes no typing either, also when it was
    // hidden while it held the focus: nothing is stored where nobody sees it.
    if (!shown_in_row(def_.columns[static_cast<std::size_t>(col - 1)].name, row)) return false;
    const std::string style = edit_style(col);
    if (style == "edit" && yes(column_prop(col, "edit.displayonly"))) return false;
    if (style == "editmask" && (yes(column_prop(col, "editmask.displayonly")) || yes(column_prop(col, "editmask.readonly"))))
        return false;
    return true;
}

std::vector<int> DataWindow::tab_columns(long row) {
    // The preview takes no typing: Tab leaves it for the window's next control.
    if (preview()) return {};
    std::vector<std::pair<int, int>> order;  // tab sequence, column
    for (auto& o : def_.objects)
        if (o.kind == "column") {
            int t = leading_int(o.props.get("tabsequence", "0"));
            // A column hidden in the row takes no focus: what is typed
            // there would be stored where nobody sees it.
            if (t > 0 && !(row >= 1 && row <= RowCount() && (column_protected(o.column, row) || !shown_in_row(o.name, row))))
                order.emplace_back(t, o.column);
        }
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (auto& p : order) out.push_back(p.second);
    return out;
}

ui::InputMask DataWindow::input_mask(int col) const {
    const ColType& t = def_.columns[static_cast<std::size_t>(col - 1)].type;
    const std::string mask = column_prop(col, "editmask.mask");
    ui::MaskDataType type = ui::MaskDataType::String;
    switch (t.base) {
        case ColType::Char:
        case ColType::Blob: type = ui::MaskDataType::String; break;
        case ColType::Date: type = ui::MaskDataType::Date; break;
        case ColType::Time: type = ui::MaskDataType::Time; break;
        case ColType::DateTime:
        case ColType::Timestamp: type = ui::MaskDataType::DateTime; break;
        default:
            type = mask.find('.') != std::string::npos ? ui::MaskDataType::Decimal : ui::MaskDataType::Numeric;
    }
    return ui::InputMask(type, mask);
}

void DataWindow::load_edit() {
    edit_ = ui::EditText();
    edit_dirty_ = false;
    edit_undo_.clear();
    if (drop_.row != current_row_ || drop_.column != current_col_) close_drop_down();
    if (current_row_ < 1 || current_col_ < 1) return;
    edit_.text = edit_text(current_col_, current_row_);
    edit_.caret = edit_.text.size();
    // Entering an item selects its whole text only where the column's edit
    // style asks for it (AutoSelect, "no" unless set).
    if (yes(column_prop(current_col_, edit_style(current_col_) + ".autoselect"))) edit_.sel_len = edit_.text.size();
}

std::string DataWindow::edit_data(int col) {
    const std::string& text = edit_.text;
    const std::string style = edit_style(col);
    const ColType& type = def_.columns[static_cast<std::size_t>(col - 1)].type;
    // The item's value, where the field still holds the text it was given
    // for it: a text the mask or the format shows is taken back unchanged
    // (also what it does not show: a time under a date mask, the digits a
    // format rounds away).
    std::optional<Value> held;
    if (current_row_ >= 1 && current_row_ <= RowCount())
        held = primary_[static_cast<std::size_t>(current_row_ - 1)].cur[static_cast<std::size_t>(col - 1)];
    const bool as_given = held && !held->is_null() && text == edit_text(col, current_row_);
    if (style == "editmask") {
        const ui::InputMask m = input_mask(col);
        if (m.type() == ui::MaskDataType::String) return m.typed_chars(text);
        if (as_given && !type.is_text()) return held->text();
        if (m.numeric()) {
            // The mask's own text (a currency sign, "%", words) is no part
            // of the number; its grouping commas neither.
            if (auto v = read_masked_number(text, m.mask(), type)) return v->text();
            std::string digits;
            for (char c : text)
                if (c != ',') digits += c;
            return digits;
        }
        // A date or time by the mask's own fields; a text that makes none
        // is handed on as it is, and refused.
        if (auto v = m.moment_text(text, held && !held->is_null() ? held->text() : std::string())) return *v;
        return text;
    }
    if (style == "dddw") {
        // The data value of the first child row that shows this text.
        const std::string name = def_.columns[static_cast<std::size_t>(col - 1)].name;
        DataWindow* child = child_for_lookup(name);
        if (!child) return text;
        int scol = child->def_.column_index(column_prop(col, "dddw.displaycolumn"));
        int dcol = child->def_.column_index(column_prop(col, "dddw.datacolumn"));
        if (!scol || !dcol) return text;
        for (long r = 1; r <= child->RowCount(); ++r)
            if (child->display_text(scol, r) == text) return child->GetItem(r, dcol)->text();
        return text;
    }
    if (const CodeTable* t = code_table(col))
        if (const std::string* data = t->data_of(text)) return *data;
    // A text typed as the display format shows it, where it reads to one
    // value; the field's own text, the value, is taken as it stands.  A
    // date is read by the format's own order first ("yyyy/dd/mm"), unless
    // the field still holds the value's own text.
    if (type.is_text() || as_given) return text;
    // The format the item shows in its row.
    const DwObject* field = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name);
    const std::string format = field && field->kind == "column" ? format_for_row(*field, current_row_, "") : "";
    if (type.is_temporal())
        if (auto v = read_formatted(text, format, type)) return v->text();
    if (!coerce(Value::string(text), type))
        if (auto v = read_formatted(text, format, type)) return v->text();
    return text;
}

bool DataWindow::scroll_list(long items) {
    const ShownChange told{*this};
    if (!drop_down()) return false;
    drop_.list.scroll_to(drop_.list.top() + items);
    return true;
}

bool DataWindow::type(std::string_view typed) {
    const ShownChange told{*this};
    if (typed.empty() || !item_editable(current_row_, current_col_)) return false;
    const int col = current_col_;
    const std::string style = edit_style(col);
    if (style == "checkbox" || style == "radiobuttons") return false;
    if (is_list(style) && !yes(column_prop(col, style + ".allowedit"))) {
        // A list that takes no typing: the open list highlights what was
        // typed within a second; a closed one chooses the next item that
        // starts with it.
        if (drop_down()) return drop_.list.type_ahead(typed, rt::Application::current().now_ms());
        if (open_drop_down() < 0) return false;
        const long i = ui::TypeAhead::find(drop_.list.count(), [this](long k) { return drop_.list.text(k); },
                                           drop_.list.highlighted(), typed);
        if (i > 0) return choose(i) == 1;
        close_drop_down();
        return false;
    }
    if (style == "editmask") {
        const ui::InputMask m = input_mask(col);
        if (m.limits_typing()) {
            ui::EditText e = edit_;
            if (!m.type(e, typed)) return false;
            edit_undo_.record(edit_, e, ui::EditUndo::Kind::Typing);
            edit_ = e;
            edit_dirty_ = true;
            if (yes(column_prop(col, "editmask.autoskip")) && m.full(edit_.text) && m.at_end(edit_)) {
                // The mask is full: on to the next column in tab order.
                auto cols = tab_columns(current_row_);
                auto it = std::find(cols.begin(), cols.end(), col);
                if (it != cols.end() && it + 1 != cols.end()) SetColumn(*(it + 1));
            }
            return true;
        }
    }
    const std::string limit = column_prop(col, style + ".limit");
    const std::string tc = lower_ascii(column_prop(col, style + ".case"));
    const ui::EditText before = edit_;
    ui::type_text(edit_, typed, static_cast<std::size_t>(std::max(0, leading_int(limit))),
                  tc == "upper" ? ui::TextCase::Upper : tc == "lower" ? ui::TextCase::Lower : ui::TextCase::AnyCase);
    edit_undo_.record(before, edit_, ui::EditUndo::Kind::Typing);
    if (edit_.text == before.text) return false;
    edit_dirty_ = true;
    return true;
}

bool DataWindow::list_key(int vk, bool alt) {
    const ShownChange told{*this};
    if (!drop_down()) return false;
    const std::string style = edit_style(drop_.column);
    switch (drop_.list.key(vk, alt, yes(column_prop(drop_.column, style + ".allowedit")))) {
        case ui::DroppedList::Outcome::Ignored: return false;
        case ui::DroppedList::Outcome::Taken: return true;
        case ui::DroppedList::Outcome::Chosen: choose(drop_.list.highlighted()); return true;
        case ui::DroppedList::Outcome::Closed: close_drop_down(); return true;
        case ui::DroppedList::Outcome::ClosedGoOn: close_drop_down(); return false;  // Tab goes on
    }
    return false;
}

bool DataWindow::edit_key(int vk, int keyflags, bool alt) {
    const ShownChange told{*this};
    if (current_row_ < 1 || current_row_ > RowCount() || current_col_ < 1) return false;
    if (list_key(vk, alt)) return true;
    const int col = current_col_;
    const std::string style = edit_style(col);
    const bool editable = item_editable(current_row_, col);
    // Whether the field takes typing (a check box, radio buttons and a list
    // that takes no typing do not).
    const bool typing = editable && style != "checkbox" && style != "radiobuttons" &&
                        !(is_list(style) && !yes(column_prop(col, style + ".allowedit")));
    if (const ui::ClipboardKey key = ui::clipboard_key(vk, keyflags); key != ui::ClipboardKey::None) {
        // As in an edit: a copy takes the selection, a cut then erases it as
        // Delete does, and a paste is typing, up to the first line break
        // (the item changes when the text is accepted).
        if (key == ui::ClipboardKey::Paste) {
            if (typing && ui::clipboard().has_text()) type(ui::pasted_text(ui::clipboard().text(), true));
            return true;
        }
        ui::EditText e = edit_;
        ui::keep_whole_chars(e);
        if (e.sel_len == 0) return true;
        ui::clipboard().set_text(ui::selected_text(e));
        if (key == ui::ClipboardKey::Cut && typing) edit_key(46, 0, false);
        return true;
    }
    const bool ctrl = (keyflags & 2) != 0, shift = (keyflags & 1) != 0;
    if ((vk == 'Z' && ctrl && !shift && !alt) || (vk == 8 && alt && !ctrl)) {
        // Undo: the last run of typing or erasing, or what Undo took back.
        // The field holds typed text again unless it is back to the item's.
        ui::EditText e = edit_;
        if (typing && edit_undo_.undo(e)) {
            edit_ = e;
            edit_dirty_ = edit_.text != edit_text(col, current_row_);
        }
        return true;
    }
    if (vk == 'A' && ctrl && !shift && !alt && typing) {
        ui::select_all(edit_);
        edit_undo_.end_run();
        return true;
    }
    if (is_list(style) && ((vk == 115 && !alt) || (alt && (vk == 40 || vk == 38)))) {  // F4, Alt+Down, Alt+Up
        if (editable) open_drop_down();
        return true;
    }
    if (style == "checkbox" && vk == 32) {
        if (editable) toggle_check();
        return true;
    }
    if (style == "radiobuttons" && (vk == 32 || (vk >= 37 && vk <= 40))) {
        // Space chooses the next button (the first after the last), Left and
        // Right the one beside, Up and Down the one above or below; Up and
        // Down beyond the buttons move between rows as elsewhere.
        const auto buttons = radio_buttons(col, current_row_, 0, 0, 0, 0);
        const long n = static_cast<long>(buttons.size());
        const long per_line = std::clamp(static_cast<long>(leading_int(column_prop(col, "radiobuttons.columns"))), 1L, std::max(1L, n));
        long at = -1;
        for (long i = 0; i < n; ++i)
            if (buttons[static_cast<std::size_t>(i)].chosen) at = i;
        long to = -1;
        switch (vk) {
            case 32: to = n > 0 ? (at + 1) % n : -1; break;
            case 37: to = at < 0 ? 0 : std::max(0L, at - 1); break;
            case 39: to = at < 0 ? 0 : std::min(n - 1, at + 1); break;
            case 38: to = at < 0 ? 0 : at - per_line; break;
            case 40: to = at < 0 ? 0 : at + per_line; break;
            default: break;
        }
        if ((vk == 38 || vk == 40) && (n == 0 || to < 0 || to >= n)) return false;
        if (editable && to >= 0 && to < n && to != at) choose_radio(static_cast<std::size_t>(to));
        return true;
    }
    if (style == "editmask" && (vk == 38 || vk == 40) && yes(column_prop(col, "editmask.spin"))) {
        if (!editable) return true;
        const std::string incr = column_prop(col, "editmask.spinincr");
        ui::EditText e = edit_;
        if (input_mask(col).spin(e, vk == 38 ? 1 : -1, incr.empty() ? 1.0 : std::atof(incr.c_str()),
                                 column_prop(col, "editmask.spinrange"))) {
            edit_undo_.record(edit_, e, ui::EditUndo::Kind::Other);
            edit_ = e;
            edit_dirty_ = true;
        } else {
            edit_ = e;
        }
        return true;
    }
    if (vk == 8 || vk == 46) {  // Backspace, Delete
        if (!editable || style == "checkbox" || style == "radiobuttons") return true;
        if (is_list(style) && !yes(column_prop(col, style + ".allowedit"))) return true;
        ui::EditText e = edit_;
        bool changed;
        if (style == "editmask" && input_mask(col).typed_over()) changed = input_mask(col).erase(e, vk == 8);
        else changed = ui::erase_text(e, vk == 8);
        if (changed) edit_undo_.record(edit_, e, ui::EditUndo::Kind::Erasing);
        edit_ = e;
        if (changed) edit_dirty_ = true;
        return true;
    }
    if (vk == 37 || vk == 39) {
        edit_undo_.end_run();
        return ctrl ? ui::move_word(edit_, vk, shift) : ui::move_caret(edit_, vk, shift);
    }
    // Home and End (without Ctrl) move the caret in a field that takes
    // typing; elsewhere they move between rows.
    if ((vk == 35 || vk == 36) && (keyflags & 2) == 0 && typing) {
        edit_undo_.end_run();
        return ui::move_caret(edit_, vk, (keyflags & 1) != 0);
    }
    return false;
}

void DataWindow::press_item(int x, int y) {
    const ShownChange told{*this};
    const int col = current_col_;
    if (!item_editable(current_row_, col)) return;
    const std::string style = edit_style(col);
    if (style == "checkbox") {
        toggle_check();
        return;
    }
    if (style == "radiobuttons") {
        // The button under the pointer, with its text.
        int bx, by, bw, bh;
        if (!object_box(def_.columns[static_cast<std::size_t>(col - 1)].name, current_row_, bx, by, bw, bh)) return;
        const auto buttons = radio_buttons(col, current_row_, bx, by, bw, bh);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const RadioButton& b = buttons[i];
            if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
                if (!b.chosen) choose_radio(i);
                return;
            }
        }
        return;
    }
    if (!is_list(style)) return;
    if (drop_down()) {
        close_drop_down();
        return;
    }
    // An editable list opens from its arrow at the right; one that takes no
    // typing from anywhere on it.
    if (yes(column_prop(col, style + ".allowedit"))) {
        int bx, by, bw, bh;
        if (!object_box(def_.columns[static_cast<std::size_t>(col - 1)].name, current_row_, bx, by, bw, bh)) return;
        if (x < bx + bw - ui::px_to_lu_x(16)) return;
    }
    open_drop_down();
}

int DataWindow::toggle_check() {
    const ShownChange told{*this};
    long row = current_row_;
    const int col = current_col_;
    if (!item_editable(row, col) || edit_style(col) != "checkbox") return -1;
    const ColType& type = def_.columns[static_cast<std::size_t>(col - 1)].type;
    const std::string on = column_prop(col, "checkbox.on"), off = column_prop(col, "checkbox.off");
    const Value& cur = primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(col - 1)];
    auto is = [&](const std::string& v) {
        auto c = coerce(Value::string(v), type);
        return c && !cur.is_null() && c->same(cur);
    };
    // Two states: on and off; with ThreeStates off, on, other in turn.
    std::string next = on;
    if (yes(column_prop(col, "checkbox.threestates"))) {
        if (is(on)) next = column_prop(col, "checkbox.other");
        else if (!is(off)) next = off;
    } else if (is(on)) {
        next = off;
    }
    close_drop_down();
    edit_.text = next;
    edit_dirty_ = false;
    int r = settle(row, col, next);
    if (current_row_ == row && current_col_ == col) load_edit();  // the stored value, whatever the script decided
    return r;
}

std::vector<DataWindow::RadioButton> DataWindow::radio_buttons(int col, long row, int x, int y, int width,
                                                              int height) {
    std::vector<RadioButton> out;
    if (col < 1 || col > static_cast<int>(def_.columns.size())) return out;
    const CodeTable* t = code_table(col);
    if (!t || t->entries().empty()) return out;
    const long n = static_cast<long>(t->entries().size());
    const long per_line = std::clamp(static_cast<long>(leading_int(column_prop(col, "radiobuttons.columns"))), 1L, n);
    const long lines = (n + per_line - 1) / per_line;
    const ColType& type = def_.columns[static_cast<std::size_t>(col - 1)].type;
    std::optional<Value> cur;
    if (row >= 1 && row <= RowCount()) cur = primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(col - 1)];
    const long long w = std::max(0, width) / per_line, h = std::max(0, height) / lines;
    bool found = false;
    for (long i = 0; i < n; ++i) {
        const CodeTable::Entry& e = t->entries()[static_cast<std::size_t>(i)];
        RadioButton b;
        b.text = e.display;
        b.x = static_cast<int>(x + w * (i % per_line));
        b.y = static_cast<int>(y + h * (i / per_line));
        b.width = static_cast<int>(w);
        b.height = static_cast<int>(h);
        if (!found && cur && !cur->is_null()) {
            auto v = coerce(Value::string(e.data), type);
            // A char(n) column reads back blank padded on some servers.
            auto bare = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
            found = b.chosen = v && (v->same(*cur) || (type.is_text() && bare(v->text()) == bare(cur->text())));
        }
        out.push_back(std::move(b));
    }
    return out;
}

int DataWindow::choose_radio(std::size_t index) {
    long row = current_row_;
    const int col = current_col_;
    if (!item_editable(row, col) || edit_style(col) != "radiobuttons") return -1;
    const CodeTable* t = code_table(col);
    if (!t || index >= t->entries().size()) return -1;
    const std::string data = t->entries()[index].data;
    close_drop_down();
    edit_.text = data;
    edit_dirty_ = false;
    int r = settle(row, col, data);
    if (current_row_ == row && current_col_ == col) load_edit();  // the stored value, whatever the script decided
    return r;
}

int DataWindow::open_drop_down() {
    const ShownChange told{*this};
    const long row = current_row_;
    const int col = current_col_;
    if (!item_editable(row, col)) return -1;
    const std::string style = edit_style(col);
    const std::string name = def_.columns[static_cast<std::size_t>(col - 1)].name;
    // The items are read where they are, as the list draws them: a list of
    // thousands opens as fast as one of ten.
    DropDownList d;
    d.row = row;
    d.column = col;
    ui::DroppedList::Count count;
    ui::DroppedList::Text text;
    const Value& cur = primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(col - 1)];
    long highlighted = 0;
    int most = 8;
    if (style == "ddlb") {
        // The code table's items, without the empty ones.
        const CodeTable* t = code_table(col);
        auto shown = std::make_shared<std::vector<std::size_t>>();
        if (t)
            for (std::size_t i = 0; i < t->entries().size(); ++i) {
                const auto& e = t->entries()[i];
                if (e.display.empty() && e.data.empty()) continue;
                shown->push_back(i);
                if (highlighted == 0 && !cur.is_null() && e.data == cur.text())
                    highlighted = static_cast<long>(shown->size());
            }
        auto entry = [this, col, shown](long i) -> const CodeTable::Entry* {
            const CodeTable* table = code_table(col);
            if (!table || i < 1 || i > static_cast<long>(shown->size())) return nullptr;
            const std::size_t at = (*shown)[static_cast<std::size_t>(i - 1)];
            return at < table->entries().size() ? &table->entries()[at] : nullptr;
        };
        count = [shown] { return static_cast<long>(shown->size()); };
        text = [entry](long i) {
            const CodeTable::Entry* e = entry(i);
            return e ? e->display : std::string();
        };
        d.data = [entry](long i) {
            const CodeTable::Entry* e = entry(i);
            return e ? e->data : std::string();
        };
    } else if (style == "dddw") {
        DataWindow* child = child_for_lookup(name);
        if (!child) return -1;
        const int scol = child->def_.column_index(column_prop(col, "dddw.displaycolumn"));
        const int dcol = child->def_.column_index(column_prop(col, "dddw.datacolumn"));
        if (!scol || !dcol) return -1;
        // The child's rows, as they are when each is read.
        count = [this, name] {
            DataWindow* c = GetChild(name);
            return c ? c->RowCount() : 0L;
        };
        text = [this, name, scol](long r) {
            DataWindow* c = GetChild(name);
            return c && r >= 1 && r <= c->RowCount() ? c->display_text(scol, r) : std::string();
        };
        d.data = [this, name, dcol](long r) {
            DataWindow* c = GetChild(name);
            if (!c || r < 1 || r > c->RowCount()) return std::string();
            const Value& v = c->primary_[static_cast<std::size_t>(r - 1)].cur[static_cast<std::size_t>(dcol - 1)];
            return v.is_null() ? std::string() : v.text();
        };
        // The row that holds the current value is highlighted.
        if (!cur.is_null()) {
            const std::string want = cur.text();
            for (long r = 1; r <= child->RowCount() && highlighted == 0; ++r) {
                const Value& v = child->primary_[static_cast<std::size_t>(r - 1)].cur[static_cast<std::size_t>(dcol - 1)];
                if (!v.is_null() && v.text() == want) highlighted = r;
            }
        }
        if (const int lines = leading_int(column_prop(col, "dddw.lines")); lines > 0) most = lines;
    } else {
        return -1;
    }
    int bx = 0, by = 0, bw = 0, bh = 0;
    object_box(name, row, bx, by, bw, bh);
    d.x = bx;
    d.y = by;
    d.width = bw;
    d.height = bh;
    d.list_width = bw;
    if (style == "dddw") {
        int pct = leading_int(column_prop(col, "dddw.percentwidth"));
        if (pct > 0) d.list_width = static_cast<int>(static_cast<long long>(bw) * pct / 100);
    }
    d.scroll_bar = yes(column_prop(col, style + ".vscrollbar"));
    d.list.open(std::move(count), std::move(text), highlighted, most);
    drop_ = std::move(d);
    return 1;
}

long DataWindow::find_item(std::string_view display) const {
    if (!drop_down()) return 0;
    const long n = drop_.list.count();
    for (long i = 1; i <= n; ++i)
        if (drop_.list.text(i) == display) return i;
    return 0;
}

int DataWindow::choose(long index) {
    const ShownChange told{*this};
    if (!drop_down() || index < 1 || index > drop_.list.count()) return -1;
    DropDownList d = std::move(drop_);
    close_drop_down();
    if (d.row != current_row_ || d.column != current_col_ || !item_editable(d.row, d.column)) return -1;
    const std::string display = d.list.text(index), data = d.data ? d.data(index) : std::string();
    if (edit_style(d.column) == "dddw")
        if (DataWindow* child = GetChild(def_.columns[static_cast<std::size_t>(d.column - 1)].name))
            child->ScrollToRow(index);  // the child's current row is the chosen one
    edit_.text = display;
    edit_dirty_ = false;
    int r = settle(d.row, d.column, data);
    if (current_row_ == d.row && current_col_ == d.column) load_edit();
    return r;
}

}  // namespace dw
