// Code tables (the values of a column) and drop-down DataWindow children.
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/dbtrans.h"
#include "platform/datawindow/scan.h"

namespace dw {

// Empties the values property and drops any items SetValue built for the column.
// code_table_changed then frees the cached table and invalidates the display plans.
int DataWindow::ClearValues(std::string_view column) {
    const ShownChange told{*this};
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column") return -1;
    o->props.set("values", "");
    value_items_.erase(lower_ascii(o->name));
    code_table_changed(o->column);
    return 1;
}

// Inverse of the CodeTable parser. A slash becomes ~/, and a tilde is doubled only where the
// parser would read it as an escape. Example: "a~b/c" gives "a~b~/c", and "x~" gives "x~~", so the
// slash SetValue appends after it still ends the item.
std::string escape_code_item(std::string_view item) {
    std::string out;
    out.reserve(item.size());
    for (std::size_t i = 0, n; i < item.size(); i += n) {
        // Multi-byte characters are copied whole, so none of their bytes is taken for a slash or
        // tilde.
        n = char_size(item, i);
        if (n == 1 && item[i] == '/') {
            out += "~/";
        } else if (n == 1 && item[i] == '~' && (i + 1 == item.size() || item[i + 1] == '/' || item[i + 1] == '~')) {
            out += "~~";
        } else {
            out.append(item, i, n);
        }
    }
    return out;
}

// Each item is "display<tab>data", or one text used as both. Example: "Yes\tY/No\tN/" gives (Yes,
// Y) and (No, N). items_ keeps the unsplit text.
CodeTable::CodeTable(std::string_view values) {
    // Items end at a slash that no tilde escapes; a tilde is never the
    // second byte of a character here (those are stepped over whole).
    std::string item;
    auto add = [&] {
        const std::size_t tab = item.find('\t');
        std::string display = tab == std::string::npos ? item : item.substr(0, tab);
        std::string data = tab == std::string::npos ? item : item.substr(tab + 1);
        entries_.push_back({display, data});
        // emplace keeps the first entry, so a duplicate data or display value maps to its first
        // item.
        display_.emplace(data, display);
        data_.emplace(std::move(display), std::move(data));
        items_.push_back(std::move(item));
        item.clear();
    };
    for (std::size_t i = 0, n; i < values.size(); i += n) {
        n = char_size(values, i);
        const char c = values[i];
        // Only ~/ and ~~ are escapes. A tilde before anything else falls to the last branch and is
        // kept literally. n = 2 steps over both bytes.
        if (n == 1 && c == '~' && i + 1 < values.size() && (values[i + 1] == '/' || values[i + 1] == '~')) {
            item += values[i + 1];
            n = 2;
        } else if (n == 1 && c == '/') {
            // A slash always ends an item, so "a//b" holds an empty item between a and b.
            add();
        } else {
            item.append(values, i, n);
        }
    }
    // A last item with no closing slash still counts. Nothing is added after a final slash.
    if (!item.empty()) add();
}

const std::string* CodeTable::display_of(std::string_view data) const {
    auto it = display_.find(std::string(data));
    return it == display_.end() ? nullptr : &it->second;
}

const std::string* CodeTable::data_of(std::string_view display) const {
    auto it = data_.find(std::string(display));
    return it == data_.end() ? nullptr : &it->second;
}

// Built on first use per column and kept until code_table_changed resets it. Returns null when the
// column has no object or no values property.
const CodeTable* DataWindow::code_table(int col) {
    if (col < 1 || col > static_cast<int>(def_.columns.size())) return nullptr;
    const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name);
    const std::string* values = o ? o->props.find("values") : nullptr;
    if (!values) return nullptr;
    // Grows the cache to the current column count before indexing it.
    if (code_tables_.size() < def_.columns.size()) code_tables_.resize(def_.columns.size());
    auto& t = code_tables_[static_cast<std::size_t>(col - 1)];
    if (!t) t = std::make_unique<const CodeTable>(*values);
    return t.get();
}

// col 0 drops every table. Other out-of-range numbers only bump the version.
void DataWindow::code_table_changed(int col) {
    ++definition_version_;
    if (col == 0) code_tables_.clear();
    else if (col > 0 && static_cast<std::size_t>(col) <= code_tables_.size())
        code_tables_[static_cast<std::size_t>(col - 1)].reset();
}

// slot is the 0-based column index. The plan is rebuilt whenever definition_version_ moves.
// code_table_changed both frees a table and bumps that version, so a plan never hands out a freed
// table pointer.
const DataWindow::DisplayPlan& DataWindow::display_plan(int slot) {
    if (display_plans_.size() < def_.columns.size()) display_plans_.resize(def_.columns.size());
    DisplayPlan& p = display_plans_[static_cast<std::size_t>(slot)];
    if (p.version != definition_version_) {
        // The choices of lookup_display below, made once.
        const int c = slot + 1;
        const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(slot)].name);
        const std::string style = edit_style(c);
        const std::string* dddw = o ? o->props.find("dddw.name") : nullptr;
        p = DisplayPlan{definition_version_, DisplayPlan::Plain, nullptr};
        // A named drop-down DataWindow wins; an editmask column never uses its code table.
        if (o && dddw && !dddw->empty() && style == "dddw") p.kind = DisplayPlan::General;
        else if (o && style != "editmask" && (p.table = code_table(c))) p.kind = DisplayPlan::Table;
    }
    return p;
}

// Returns false for a drop-down DataWindow column, whose display needs the child's rows, for a bad
// slot, and when slot_text fails. Data with no table entry is shown as it is.
bool DataWindow::slot_display_text(int slot, long row, std::string_view& out) {
    std::string_view text;
    if (slot < 0 || static_cast<std::size_t>(slot) >= def_.columns.size() || !slot_text(slot, row, text)) return false;
    const DisplayPlan& p = display_plan(slot);
    if (p.kind == DisplayPlan::General) return false;
    if (p.kind == DisplayPlan::Table)
        if (const std::string* display = p.table->display_of(text)) text = *display;
    out = text;
    return true;
}

// The order matters: first the drop-down DataWindow, then editmask (raw data), then the code
// table. A null item shows as "" and an unknown column throws EvalError.
std::string DataWindow::lookup_display(std::string_view column, long row) {
    int c = def_.column_index(column);
    if (!c) throw EvalError("unknown column \"" + std::string(column) + "\"");
    Value v = name_value(column, row);
    if (v.is_null()) return "";
    std::string data = v.text();
    const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(c - 1)].name);
    if (!o) return data;
    if (auto* dddw = o->props.find("dddw.name"); dddw && !dddw->empty() && edit_style(c) == "dddw") {
        DataWindow* child = child_for_lookup(column);
        std::string dcol = o->props.get("dddw.datacolumn"), scol = o->props.get("dddw.displaycolumn");
        if (child && child->def_.column_index(dcol) && child->def_.column_index(scol)) {
            // This is a linear scan: the first child row whose data column has the same text gives
            // the display. No child, unknown columns or no match leave the data.
            for (long r = 1; r <= child->RowCount(); ++r) {
                auto dv = child->GetItem(r, std::string_view(dcol));
                // scol was checked as a column, and r is in range, so GetItem returns a value.
                if (dv && dv->text() == data) return child->GetItem(r, std::string_view(scol))->text();
            }
        }
        return data;
    }
    if (edit_style(c) == "editmask") return data;
    if (const CodeTable* t = code_table(c))
        if (const std::string* display = t->display_of(data)) return *display;
    return data;
}

int DataWindow::SetValue(std::string_view column, int index, std::string_view value) {
    const ShownChange told{*this};
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return -1;
    auto& items = value_items_[lower_ascii(o->name)];
    // The first call for a column seeds the items from the table's unsplit items at index i + 1,
    // skipping empty ones.
    if (items.empty()) {
        const std::vector<std::string> none;
        const CodeTable* t = code_table(o->column);
        const auto& cur = t ? t->items() : none;
        for (std::size_t i = 0; i < cur.size(); ++i)
            if (!cur[i].empty()) items[static_cast<int>(i + 1)] = cur[i];
    }
    // Gaps are allowed: the items stay in index order.
    items[index] = std::string(value);
    // Example: values "A/B/" and SetValue(col, 5, "E") give items {1: A, 2: B, 5: E} and values
    // "A/B/E/". GetValue(col, 5) still answers E, because it reads these items, not the table.
    std::string r;
    for (auto& [k, it] : items) r += escape_code_item(it) + "/";
    o->props.set("values", r);
    code_table_changed(o->column);
    return 1;
}

std::string DataWindow::GetValue(std::string_view column, int index) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return "";
    auto it = value_items_.find(lower_ascii(o->name));
    if (it != value_items_.end()) {
        auto e = it->second.find(index);
        return e == it->second.end() ? "" : e->second;
    }
    const CodeTable* t = code_table(o->column);
    if (!t) return "";
    // Returns the unsplit item text, "display<tab>data", or "" past the end.
    return static_cast<std::size_t>(index) <= t->items().size() ? t->items()[static_cast<std::size_t>(index - 1)] : "";
}

// One child per column, keyed by lowercased object name and created on first request. A failed
// set_dataobject caches nothing, so the next call tries again.
DataWindow* DataWindow::GetChild(std::string_view column) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column") return nullptr;
    std::string name = o->props.get("dddw.name");
    if (name.empty()) return nullptr;
    std::string key = lower_ascii(o->name);
    auto it = children_.find(key);
    if (it != children_.end()) return it->second.get();
    auto child = std::make_unique<DataWindow>();
    if (!child->set_dataobject(name)) return nullptr;
    child->is_child_ = true;
    child->bind_like(*this);
    child->datastore_ = datastore_;
    DataWindow* p = child.get();
    children_[key] = std::move(child);
    return p;
}

void DataWindow::bind_like(const DataWindow& parent) {
    // Never the parent's own adapter: the parent frees it when it is bound
    // again.  A binding of its own to the same transaction object instead.
    if (parent.owned_trans_)
        SetTransObject(static_cast<DbTransaction&>(*parent.owned_trans_).native());
    else
        SetTransObject(parent.trans_);
    follows_parent_ = true;
}

bool DataWindow::auto_retrieves(const DataWindow& child, std::string_view column) {
    const DwObject* o = def_.object(column);
    if (!o) return false;
    // Compared case-insensitively; any other value, including none, allows retrieval.
    const std::string says = lower_ascii(o->props.get("dddw.autoretrieve"));
    if (says == "no" || says == "0" || says == "false") return false;
    // Only an empty child (no primary or filtered rows) with no retrieval arguments and a
    // connected transaction is retrieved. A filled child is not retrieved again.
    return child.loaded_ && child.def_.arguments.empty() && child.trans_ && child.trans_->connected() &&
           child.RowCount() == 0 && child.FilteredCount() == 0;
}

void DataWindow::retrieve_empty_children() {
    for (const auto& c : def_.columns) {
        const DwObject* o = def_.object(c.name);
        const std::string* dddw = o ? o->props.find("dddw.name") : nullptr;
        // Only columns with a named drop-down DataWindow and dddw edit style are considered.
        if (!dddw || dddw->empty() || edit_style(def_.column_index(c.name)) != "dddw") continue;
        if (DataWindow* child = GetChild(c.name); child && auto_retrieves(*child, c.name)) child->Retrieve();
    }
}

DataWindow* DataWindow::child_for_lookup(std::string_view column) {
    DataWindow* child = GetChild(column);
    // Lookups trigger a retrieve only while the child's auto_retrieved_ flag is unset.
    if (child && !child->auto_retrieved_ && auto_retrieves(*child, column)) child->Retrieve();
    return child;
}

}  // namespace dw
