// The data side: buffers, statuses, items, sort, filter, find, retrieve,
// update, row moves, code tables, children and the full state.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numeric>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/encoding.h"

namespace dw {

// ---- row storage ----------------------------------------------------------

void Cell::release() {
    // Bit 8 of the last byte marks text kept on the heap, with its pointer at the start of the
    // cell, so only that case owns memory to free.
    if (b_[15] & 8) {
        char* p;
        std::memcpy(&p, b_, sizeof p);
        std::free(p);
    }
}

// Text of at most kInline bytes goes straight into the cell, and its length rides in the high four
// bits of the last byte, so "abc" leaves byte 15 as String | (3 << 4). Longer text is copied to a
// malloc block with no terminator. The pointer fills the start of the cell, the length goes
// little-endian into bytes 8 to 14, and bit 8 is set in byte 15.
void Cell::set_text(std::string_view s) {
    // Earlier heap text is freed before the cell is overwritten; otherwise its pointer would be
    // lost.
    release();
    // Zeroing first means unused inline bytes and the unwritten length bytes read as zero.
    std::memset(b_, 0, sizeof b_);
    if (s.size() <= kInline) {
        if (!s.empty()) std::memcpy(b_, s.data(), s.size());
        b_[15] = static_cast<unsigned char>(static_cast<unsigned>(Kind::String) | (s.size() << 4));
        return;
    }
    char* p = static_cast<char*>(std::malloc(s.size()));
    // A failed malloc is reported as std::bad_alloc, the same as operator new.
    if (!p) throw std::bad_alloc();
    std::memcpy(p, s.data(), s.size());
    std::memcpy(b_, &p, sizeof p);
    std::uint64_t n = s.size();
    // Seven length bytes are written, lowest first: a 300-byte text writes 0x2C, then 0x01, then
    // zeros.
    for (int i = 8; i <= 14; ++i, n >>= 8) b_[i] = static_cast<unsigned char>(n & 0xFF);
    b_[15] = static_cast<unsigned char>(static_cast<unsigned>(Kind::String) | 8u);
}

// Null clears the cell, and numbers and booleans share the n_ field. Every other non-string kind
// stores its t_ field.
void Cell::set(const Value& v) {
    switch (v.kind_) {
        case Kind::Null: reset(); return;
        case Kind::String: set_text(v.s_); return;
        case Kind::Number:
        case Kind::Boolean: set_scalar(v.kind_, v.n_); return;
        default: set_scalar(v.kind_, v.t_); return;
    }
}

Value Cell::get() const {
    Value v;
    load(v);
    return v;
}

// Fills an existing Value so callers can reuse its string. The scalar is read back from the cell's
// leading bytes with memcpy, at the size of the matching Value field.
void Cell::load(Value& v) const {
    Kind k = kind();
    if (k == Kind::String) v.s_.assign(text());
    else v.s_.clear();
    // n_ is zeroed for every kind, so a string or date value never carries a stale number.
    v.n_ = 0;
    if (k == Kind::Number || k == Kind::Boolean) std::memcpy(&v.n_, b_, sizeof v.n_);
    else if (k != Kind::Null && k != Kind::String) std::memcpy(&v.t_, b_, sizeof v.t_);
    v.kind_ = k;
}

// One allocation holds a Header followed by n cells, and each cell is constructed in place. The
// change record stays absent until make_changes asks for one.
Cells::Cells(std::size_t n) {
    void* m = ::operator new(sizeof(Header) + n * sizeof(Cell));
    b_ = static_cast<Header*>(m);
    b_->ch = nullptr;
    b_->n = static_cast<std::uint32_t>(n);
    Cell* c = cells();
    for (std::size_t i = 0; i < n; ++i) new (c + i) Cell();
}

// Returns at once when b_ is null. Otherwise the cell destructors run first so any heap text is
// released, then the change record and the block are freed.
void Cells::destroy() {
    if (!b_) return;
    Cell* c = cells();
    for (std::size_t i = 0; i < b_->n; ++i) c[i].~Cell();
    delete b_->ch;
    ::operator delete(b_);
    // Clearing b_ turns a second destroy into a no-op.
    b_ = nullptr;
}

// Each item is decoded into a fresh Value, so the result holds its own copies of all texts.
std::vector<Value> Cells::values() const {
    std::vector<Value> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.push_back(cell(i).get());
    return out;
}

// Change tracking is created lazily, so a row that was never edited carries no RowChanges. A null
// block is first replaced by an empty zero-cell block so there is a header to hold the record.
RowChanges& Cells::make_changes() {
    if (!b_) *this = Cells(0);
    if (!b_->ch) b_->ch = new RowChanges();
    return *b_->ch;
}

// Deleting the record returns the row to the untracked state that make_changes starts from.
void Cells::drop_changes() {
    if (b_) {
        delete b_->ch;
        b_->ch = nullptr;
    }
}


// ---- buffers ------------------------------------------------------------------

namespace {
// A GBK lead byte starts a two-byte character. The scanners below copy its trail byte unexamined,
// so that byte is never taken for a quote, colon or comma.
bool lead(char c) { return rt::is_gbk_lead(static_cast<unsigned char>(c)); }

// The column name of a database name "table.column".
std::string db_column(const ColumnDef& c) {
    // Uses the database name when set and keeps only the part after the last dot, so
    // "emp.emp_name" yields "emp_name". A name with no dot is used whole.
    std::string n = c.dbname.empty() ? c.name : c.dbname;
    auto dot = n.rfind('.');
    if (dot != std::string::npos) n = n.substr(dot + 1);
    return n;
}

// Replaces :name placeholders outside literals with ?, listing the names.
std::string bind_names(const std::string& sql, std::vector<std::string>& names) {
    // For example, "where id = :Id and tag = ':x'" becomes "where id = ? and tag = ':x'" with
    // names {"id"}. A name used twice is listed twice, once per placeholder.
    std::string out;
    char q = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (lead(c) && i + 1 < sql.size()) {
            out += c;
            out += sql[++i];
            continue;
        }
        if (q) {
            // A doubled quote such as 'it''s' closes and reopens the literal. That leaves the scan
            // in the same state, so no escape handling is needed.
            if (c == q) q = 0;
            out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            q = c;
            out += c;
            continue;
        }
        // A colon counts only when a letter or underscore follows, so ":1" and a lone ":" pass
        // through unchanged.
        if (c == ':' && i + 1 < sql.size() &&
            (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            std::size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            names.push_back(lower_ascii(sql.substr(i + 1, j - i - 1)));
            out += '?';
            // i is left on the last name character because the loop's ++i steps past it.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// One parsed sort item: the compiled expression and whether it orders high to low.
struct SortKey {
    std::shared_ptr<const Expr> expr;
    bool descending = false;
};

// "c1 A, c2 D", "long( xh ) A"; false on malformed criteria.
bool parse_sort(DataWindow& d, std::string_view text, std::vector<SortKey>& keys) {
    // Items are split only at commas outside quotes and parentheses, so "f(a, b) A, c D" gives two
    // items. Inside quotes a tilde carries the next character along, so "~'" does not end the
    // literal.
    std::vector<std::string> items;
    std::string cur;
    int depth = 0;
    char q = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (lead(c) && i + 1 < text.size()) {
            cur += c;
            cur += text[++i];
            continue;
        }
        if (q) {
            if (c == '~' && i + 1 < text.size()) {
                cur += c;
                cur += text[++i];
                continue;
            }
            if (c == q) q = 0;
        } else if (c == '\'' || c == '"') {
            q = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            items.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The text after the last comma is always an item, so a trailing comma produces an empty item
    // and the parse fails.
    items.push_back(cur);
    for (auto& it : items) {
        std::string s = it;
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        std::size_t b = s.find_first_not_of(" \t");
        // An empty item is accepted only when it is the whole criteria, which parses to no keys.
        if (b == std::string::npos) {
            if (items.size() == 1) return true;  // "" = no sort
            return false;
        }
        s = s.substr(b);
        SortKey k;
        // The direction is the word after the last blank, unless a ')' comes later. "long( xh ) A"
        // splits at the final space, while "long( xh )" has no direction and sorts ascending. A
        // last word other than a, asc, d or desc stays part of the expression.
        auto sp = s.find_last_of(" \t)");
        if (sp != std::string::npos && s[sp] != ')') {
            std::string dir = lower_ascii(s.substr(sp + 1));
            if (dir == "a" || dir == "asc" || dir == "d" || dir == "desc") {
                k.descending = dir[0] == 'd';
                s = s.substr(0, sp);
            }
        }
        // "#3" names the third column.
        if (s.size() > 1 && s[0] == '#') {
            auto num = parse_number(std::string_view(s).substr(1));
            // Column numbers run from 1 to the column count; any other number makes the whole
            // criteria malformed.
            if (!num || *num < 1 || *num > static_cast<double>(d.definition().columns.size())) return false;
            s = d.definition().columns[static_cast<std::size_t>(*num) - 1].name;
        }
        std::string err;
        k.expr = d.compiled(s, &err);
        // The expression must compile and check must report nothing. No row is evaluated here.
        if (!k.expr || !k.expr->check(d).empty()) return false;
        keys.push_back(k);
    }
    return true;
}

// Nulls come before everything, and numbers and booleans compare by numeric value. Two values of
// the same date or time kind compare by stamp key. Every other pair compares as text, so a number
// against a string is a text comparison. The result is always -1, 0 or 1.
int compare_values(const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
    if ((a.kind() == Kind::Number || a.kind() == Kind::Boolean) && (b.kind() == Kind::Number || b.kind() == Kind::Boolean))
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    if (a.kind() == b.kind() && a.kind() != Kind::String)
        return a.stamp().key() < b.stamp().key() ? -1 : (a.stamp().key() > b.stamp().key() ? 1 : 0);
    int c = a.kind() == Kind::String && b.kind() == Kind::String ? a.str().compare(b.str()) : a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// compare_values on stored items, without copying texts and numbers.
int compare_cells(const Cell& a, const Cell& b) {
    Kind ka = a.kind(), kb = b.kind();
    // Two nulls are equal, so a stable sort keeps their relative order.
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == Kind::String && kb == Kind::String) {
        int c = a.text().compare(b.text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((ka == Kind::Number || ka == Kind::Boolean) && (kb == Kind::Number || kb == Kind::Boolean))
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    // Dates, times and mixed kinds fall back to decoding both cells into Values.
    return compare_values(a.get(), b.get());
}
}  // namespace

// Any value other than Primary and Filter selects the delete buffer.
std::vector<DataWindow::Row>& DataWindow::buffer(Buffer b) {
    return b == Buffer::Primary ? primary_ : b == Buffer::Filter ? filter_ : delete_;
}
const std::vector<DataWindow::Row>& DataWindow::buffer(Buffer b) const {
    return b == Buffer::Primary ? primary_ : b == Buffer::Filter ? filter_ : delete_;
}

// Each column's "initial" setting is coerced to the column type. An initial value that fails to
// coerce leaves the item as the fresh Row has it.
DataWindow::Row DataWindow::new_row() const {
    std::size_t n = def_.columns.size();
    Row r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnDef& c = def_.columns[i];
        if (auto* init = c.extra.find("initial")) {
            if (auto v = coerce(Value::string(*init), c.type)) r.cur.set(i, *v);
        }
    }
    // The row counts as New, so Update skips it until some item is marked modified.
    r.is_new = true;
    return r;
}

// Two flags give the four statuses: is_new, and whether any item is marked modified. A new row
// with one edited item is NewModified.
RowStatus DataWindow::status_of(const Row& r) const {
    bool any = r.any_modified();
    if (r.is_new) return any ? RowStatus::NewModified : RowStatus::New;
    return any ? RowStatus::DataModified : RowStatus::NotModified;
}

// before is a 1-based row, or 0 to append. With 3 rows, InsertRow(0) returns 4, and InsertRow(2)
// puts the row at 2 and shifts old row 2 to 3. The call returns -1 with no definition, no columns,
// or before outside 0..RowCount().
long DataWindow::InsertRow(long before) {
    if (!loaded_ || def_.columns.empty()) return -1;
    long n = RowCount();
    if (before < 0 || before > n) return -1;
    long at = before == 0 ? n + 1 : before;
    primary_.insert(primary_.begin() + (at - 1), new_row());
    // A current row at or after the insert point moves down with its data.
    if (current_row_ >= at) ++current_row_;
    // Only inserting into a window with no current row fires rowfocuschanged, and row 1 becomes
    // current.
    if (current_row_ == 0) {
        current_row_ = 1;
        if (events.rowfocuschanged) events.rowfocuschanged(1);
    }
    return at;
}

int DataWindow::DeleteRow(long row) {
    // 0 means the current row. With no current row this stays 0 and the call fails.
    if (row == 0) row = current_row_;
    if (row < 1 || row > RowCount()) return -1;
    Row r = std::move(primary_[static_cast<std::size_t>(row - 1)]);
    primary_.erase(primary_.begin() + (row - 1));
    // Rows never stored in the database are dropped. Only other rows go to the delete buffer,
    // where Update issues a DELETE for them.
    if (!r.is_new) delete_.push_back(std::move(r));
    // Deleting the last row moves the current row up, and deleting the only row leaves it 0.
    // first_row_ stays at least 1 even when the buffer is empty.
    if (current_row_ > RowCount()) current_row_ = RowCount();
    if (first_row_ > std::max(1L, RowCount())) first_row_ = std::max(1L, RowCount());
    return 1;
}

// Empties all three buffers without touching the database or firing events. The current row
// becomes 0 and any pending edit text is dropped.
int DataWindow::Reset() {
    primary_.clear();
    filter_.clear();
    delete_.clear();
    current_row_ = 0;
    first_row_ = 1;
    edit_text_.clear();
    edit_dirty_ = false;
    return 1;
}

long DataWindow::DeletedCount() const { return static_cast<long>(delete_.size()); }

// Only primary and filter rows count; deleted rows are reported by DeletedCount.
long DataWindow::ModifiedCount() const {
    long n = 0;
    for (auto* b : {&primary_, &filter_})
        for (auto& r : *b) {
            RowStatus s = status_of(r);
            if (s == RowStatus::DataModified || s == RowStatus::NewModified) ++n;
        }
    return n;
}

// Row and column are 1-based. A bad position gives nullopt rather than a null Value, so callers
// can tell the two apart. With original set, the value comes from r.original instead of the
// current item.
std::optional<Value> DataWindow::GetItem(long row, int column, Buffer buf, bool original) const {
    const auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return std::nullopt;
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return std::nullopt;
    const Row& r = b[static_cast<std::size_t>(row - 1)];
    return original ? r.original(static_cast<std::size_t>(column - 1)) : r.cur[static_cast<std::size_t>(column - 1)];
}

std::optional<Value> DataWindow::GetItem(long row, std::string_view column, Buffer buf, bool original) const {
    int c = def_.column_index(column);
    // column_index gives 0 for a name that is not a column.
    if (!c) {
        // A computed field of the primary buffer.
        auto* o = def_.object(column);
        if (o && o->kind == "compute" && buf == Buffer::Primary && row >= 1 && row <= RowCount()) {
            try {
                // name_value is not const, hence the cast. An evaluation error becomes nullopt,
                // the same as a bad row.
                return const_cast<DataWindow*>(this)->name_value(column, row);
            } catch (const EvalError&) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    return GetItem(row, c, buf, original);
}

std::string DataWindow::GetItemString(long row, std::string_view column) const {
    auto v = GetItem(row, column);
    // A missing item reads as an empty string.
    return v ? v->text() : std::string();
}

// Callers check the position and coerce the value first; this only writes. keep_original is called
// before the item is overwritten, and then the column is marked modified.
int DataWindow::set_item_checked(long row, int col, const Value& v) {
    Row& r = primary_[static_cast<std::size_t>(row - 1)];
    r.keep_original();
    r.cur.set(static_cast<std::size_t>(col - 1), v);
    r.mark(static_cast<std::size_t>(col - 1), true);
    // The current cell's edit text is refreshed unless the user has unsaved typing in it, which
    // this would overwrite.
    if (row == current_row_ && col == current_col_ && !edit_dirty_) edit_text_ = display_text(col, row);
    return 1;
}

int DataWindow::SetItem(long row, int column, const Value& v) {
    // Only the primary buffer is written.
    if (row < 1 || row > RowCount() || column < 1 || column > static_cast<int>(def_.columns.size())) return -1;
    auto c = coerce(v, def_.columns[static_cast<std::size_t>(column - 1)].type);
    // A value that cannot be converted to the column type fails with -1 and leaves the row
    // untouched.
    if (!c) return -1;
    return set_item_checked(row, column, *c);
}

int DataWindow::SetItem(long row, std::string_view column, const Value& v) {
    int c = def_.column_index(column);
    // An unknown column name fails with -1.
    return c ? SetItem(row, c, v) : -1;
}

// Out-of-range rows or columns report NotModified rather than an error. Column 0 asks for the row
// status. A single column only ever reports DataModified or NotModified.
RowStatus DataWindow::GetItemStatus(long row, int column, Buffer buf) const {
    const auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return RowStatus::NotModified;
    const Row& r = b[static_cast<std::size_t>(row - 1)];
    if (column == 0) return status_of(r);
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return RowStatus::NotModified;
    return r.modified(static_cast<std::size_t>(column - 1)) ? RowStatus::DataModified : RowStatus::NotModified;
}

int DataWindow::SetItemStatus(long row, int column, Buffer buf, RowStatus s) {
    auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return -1;
    Row& r = b[static_cast<std::size_t>(row - 1)];
    if (column == 0) {
        switch (s) {
            // The row is settled and is_new is cleared, so it looks freshly retrieved.
            case RowStatus::NotModified:
                r.settle();
                r.is_new = false;
                break;
            case RowStatus::New:
                // Clearing every modified flag makes Update skip the row.
                r.mark_all(false);
                r.is_new = true;
                break;
            case RowStatus::NewModified:
                r.is_new = true;
                // If nothing is marked yet, every column is marked, so Update will INSERT the row.
                if (!r.any_modified()) r.mark_all(true);
                break;
            case RowStatus::DataModified:
                r.is_new = false;
                // Same as above, but as an existing row, so Update writes an UPDATE keyed on
                // original values.
                r.keep_original();
                if (!r.any_modified()) r.mark_all(true);
                break;
        }
        return 1;
    }
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return -1;
    // Marking a column modified also calls keep_original, as SetItem does. New and NotModified
    // just clear that column's flag.
    if (s == RowStatus::DataModified || s == RowStatus::NewModified) r.keep_original();
    r.mark(static_cast<std::size_t>(column - 1), s == RowStatus::DataModified || s == RowStatus::NewModified);
    return 1;
}

// Only validates the criteria and stores it in the "sort" property; rows move when Sort runs. Both
// outcomes are logged. A failed parse keeps the previous criteria.
int DataWindow::SetSort(std::string_view criteria) {
    std::vector<SortKey> keys;
    bool ok = parse_sort(*this, criteria, keys);
    record(LogEntry::SetSort, std::string(criteria), ok ? "1" : "-1");
    if (!ok) return -1;
    def_.table.set("sort", std::string(criteria));
    return 1;
}

// Rereads the stored criteria, so it fails if that criteria no longer checks. Only the primary
// buffer is reordered, and the current row number is not changed.
int DataWindow::Sort() {
    std::vector<SortKey> keys;
    if (!parse_sort(*this, def_.table.get("sort"), keys)) return -1;
    // Empty criteria leaves the rows as they are and succeeds.
    if (keys.empty()) return 1;
    std::size_t n = primary_.size();
    // Plain columns are compared in place; other keys are evaluated once.
    std::vector<int> slot(keys.size());
    std::vector<std::vector<Value>> computed(keys.size());
    try {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // plain_slot gives a column index for a bare column reference and -1 otherwise.
            slot[i] = keys[i].expr->plain_slot(*this);
            if (slot[i] >= 0) continue;
            computed[i].reserve(n);
            for (std::size_t r = 0; r < n; ++r) computed[i].push_back(keys[i].expr->eval(*this, static_cast<long>(r + 1)));
        }
    } catch (const EvalError&) {
        // An evaluation error fails the sort before any row has moved.
        return -1;
    }
    // Puts the rows in their new order in place: order(i) is the old index of
    // the row that goes to position i; done(i) marks position i as placed.
    auto arrange = [&](auto order, auto done) {
        // With order = {2, 0, 1}, the cycle from position 0 saves old row 0, pulls old row 2 into
        // 0, then old row 1 into 2, and drops the saved row into 1. Positions already placed
        // report SIZE_MAX and are skipped, so each row moves once and no second buffer is needed.
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = order(i);
            if (k == i || k == SIZE_MAX) continue;
            Row tmp = std::move(primary_[i]);
            std::size_t j = i;
            for (;;) {
                k = order(j);
                done(j);
                if (k == i) {
                    primary_[j] = std::move(tmp);
                    break;
                }
                primary_[j] = std::move(primary_[k]);
                j = k;
            }
        }
    };
    if (keys.size() == 1 && slot[0] >= 0) {
        // One plain column holding text: keys carry the text's first 8 bytes
        // as a big-endian number and its length, so most comparisons end
        // without touching the rows (texts of at most 8 bytes always do).
        std::size_t c = static_cast<std::size_t>(slot[0]);
        // Lengths are clamped to kLongKey, and kNullKey marks null, so the two markers never
        // collide with a real length.
        constexpr std::uint32_t kNullKey = UINT32_MAX, kLongKey = UINT32_MAX - 1;
        // One entry per row: the 8-byte prefix, a pointer to the key cell for full comparisons,
        // the row's old index and its length.
        struct K {
            std::uint64_t p0;
            const Cell* cell;
            std::uint32_t row;
            std::uint32_t len;  // kNullKey for null; at most kLongKey
        };
        std::vector<K> v(n);
        bool all_text = true;
        for (std::size_t r = 0; r < n && all_text; ++r) {
            // Touching a row eight ahead lets its memory load while the current key is built.
            if (r + 8 < n) primary_[r + 8].cur.prefetch();
            const Cell& x = primary_[r].cur.cell(c);
            // A single number, date or other non-text value stops this loop. The general
            // comparator below then does the sort.
            if (x.kind() != Kind::String && !x.is_null()) all_text = false;
            std::string_view t = x.is_null() ? std::string_view() : x.text();
            std::uint64_t p = 0;
            // Bytes past the end are padded with zero: "ab" becomes 0x6162000000000000.
            for (std::size_t k = 0; k < 8; ++k) p = (p << 8) | (k < t.size() ? static_cast<unsigned char>(t[k]) : 0u);
            std::uint32_t len = x.is_null() ? kNullKey : static_cast<std::uint32_t>(std::min<std::size_t>(t.size(), kLongKey));
            v[r] = {p, &x, static_cast<std::uint32_t>(r), len};
        }
        if (all_text) {
            // Nulls come first, then prefixes decide. With equal prefixes and both lengths at most
            // 8, the texts are those prefixes, so the shorter sorts first. Only longer texts, such
            // as "abcdefghX" against "abcdefghY", reach a full compare.
            auto less = [](const K& a, const K& b) {
                if ((a.len == kNullKey) != (b.len == kNullKey)) return a.len == kNullKey;
                if (a.p0 != b.p0) return a.p0 < b.p0;
                if (a.len == kNullKey) return false;
                if (a.len <= 8 && b.len <= 8) return a.len < b.len;
                return a.cell->text().compare(b.cell->text()) < 0;
            };
            // Descending swaps the arguments, which also moves nulls to the end.
            if (keys[0].descending) std::stable_sort(v.begin(), v.end(), [&](const K& a, const K& b) { return less(b, a); });
            else std::stable_sort(v.begin(), v.end(), less);
            // v[i].row is the old index of the row that belongs at position i. UINT32_MAX marks an
            // entry as placed.
            arrange([&](std::size_t i) { return v[i].row == UINT32_MAX ? SIZE_MAX : std::size_t(v[i].row); },
                    [&](std::size_t i) { v[i].row = UINT32_MAX; });
            return 1;
        }
    }
    // Indices are sorted instead of rows, so the computed vectors stay aligned with old row
    // numbers throughout the sort.
    std::vector<std::uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            int cmp = slot[i] >= 0 ? compare_cells(primary_[a].cur.cell(static_cast<std::size_t>(slot[i])),
                                                   primary_[b].cur.cell(static_cast<std::size_t>(slot[i])))
                                   : compare_values(computed[i][a], computed[i][b]);
            // Keys are tried in order, and the first that differs decides. Descending flips only
            // that key.
            if (cmp) return keys[i].descending ? cmp > 0 : cmp < 0;
        }
        // Rows equal on every key keep their order because the sort is stable.
        return false;
    });
    arrange([&](std::size_t i) { return idx[i] == UINT32_MAX ? SIZE_MAX : std::size_t(idx[i]); },
            [&](std::size_t i) { idx[i] = UINT32_MAX; });
    return 1;
}

// A blank expression is accepted and clears the filter. Any other expression must compile and pass
// check. The stored text takes effect only when Filter runs.
int DataWindow::SetFilter(std::string_view expression) {
    std::string e(expression);
    bool ok = true;
    if (e.find_first_not_of(" \t") != std::string::npos) {
        auto x = compiled(e);
        ok = x && x->check(*this).empty();
    }
    record(LogEntry::SetFilter, e, ok ? "1" : "-1");
    if (!ok) return -1;
    def_.table.set("filter", e);
    return 1;
}

// Each call starts from the full set. Filtered rows are appended to the end of the primary buffer,
// then the stored filter is applied afresh, so returning rows appear after those that were
// visible.
int DataWindow::Filter() {
    AcceptText();
    primary_.reserve(primary_.size() + filter_.size());
    for (auto& r : filter_) primary_.push_back(std::move(r));
    filter_.clear();
    std::string f = def_.table.get("filter");
    if (f.find_first_not_of(" \t") != std::string::npos) {
        auto e = compiled(f);
        // A filter that no longer compiles or checks returns -1 with every row already back in the
        // primary buffer.
        if (!e || !e->check(*this).empty()) return -1;
        std::size_t n = primary_.size(), fails = 0;
        std::vector<char> pass(n);
        try {
            for (std::size_t r = 0; r < n; ++r) {
                if (r + 8 < n) primary_[r + 8].cur.prefetch();
                // An evaluation error on any row returns -1, again with all rows in the primary
                // buffer and none moved out.
                pass[r] = e->eval(*this, static_cast<long>(r + 1)).truth();
                fails += !pass[r];
            }
        } catch (const EvalError&) {
            return -1;
        }
        // Rows that fail move to the filter buffer; the others close up in order.
        filter_.reserve(fails);
        std::size_t w = 0;
        for (std::size_t r = 0; r < n; ++r) {
            if (pass[r]) {
                if (w != r) primary_[w] = std::move(primary_[r]);
                ++w;
            } else {
                filter_.push_back(std::move(primary_[r]));
            }
        }
        primary_.resize(w);
    }
    // The current row is kept by number and clamped into 1..RowCount(), or set to 0 when nothing
    // passes, so it may now name a different row.
    current_row_ = RowCount() ? std::min(std::max(current_row_, 1L), RowCount()) : 0;
    first_row_ = 1;
    return 1;
}

// Returns the first matching row, 0 when none matches, or -5 when the expression fails to compile,
// check or evaluate. end is clamped to the row count and start is raised to 1. When start lies
// past end the search runs backward: with 8 rows, Find(e, 10, 3) checks rows 8 down to 3.
long DataWindow::Find(std::string_view expression, long start, long end) {
    auto e = compiled(expression);
    if (!e || !e->check(*this).empty()) return -5;
    long n = RowCount();
    // An empty buffer returns 0 before the expression runs on any row.
    if (n == 0) return 0;
    if (end > n) end = n;
    if (start < 1) start = 1;
    try {
        if (start <= end) {
            for (long r = start; r <= end; ++r)
                if (e->eval(*this, r).truth()) return r;
        } else {
            if (start > n) start = n;
            for (long r = start; r >= std::max(1L, end); --r)
                if (e->eval(*this, r).truth()) return r;
        }
    } catch (const EvalError&) {
        return -5;
    }
    return 0;
}

void DataWindow::fire_dberror(long code, const std::string& text, const std::string& sql, Buffer b, long row) {
    long r = events.dberror ? events.dberror(code, text, sql, b, row) : 0;
    // A handler that returns 0, or no handler at all, lets the default message appear, unless
    // is_datastore is set.
    if (r == 0 && !is_datastore) message("Database error " + std::to_string(code) + ": " + text);
}

// The retrievestart event may cancel or ask to append. Placeholders become ? parameters, and
// fetched rows are built in a separate vector that only a successful query installs. The stored
// sort and filter then run, row 1 becomes current, and retrieveend receives the row count.
long DataWindow::Retrieve(const std::vector<Value>& args) {
    if (!loaded_) return -1;
    std::string select = def_.table.get("retrieve");
    if (select.empty() || !trans_ || !trans_->connected()) {
        record(LogEntry::Retrieve, select, "-1");
        return -1;
    }
    long start = events.retrievestart ? events.retrievestart() : 0;
    if (start == 1) return 0;  // 1: do not retrieve; 2: keep the rows and add to them
    AcceptText();
    std::vector<std::string> names;
    std::string sql = bind_names(select, names);
    std::vector<Value> params;
    // Each placeholder is matched case-insensitively to a declared argument, and that argument's
    // position picks the value from args. With arguments (id, name), SQL ":name or :id" and args
    // {5}, the parameters are {null, 5}.
    for (auto& n : names) {
        std::size_t k = 0;
        while (k < def_.arguments.size() && lower_ascii(def_.arguments[k].name) != n) ++k;
        if (k == def_.arguments.size()) {
            fire_dberror(-1, "unknown retrieval argument :" + n, select, Buffer::Primary, 0);
            return -1;
        }
        params.push_back(k < args.size() ? args[k] : Value());
    }
    std::size_t nc = def_.columns.size();
    std::vector<Row> rows;
    // Space is reserved for at least 64 rows, or as many as the window holds now.
    rows.reserve(std::max<std::size_t>(primary_.size() + filter_.size(), 64));
    auto sink = [&](std::vector<Value>& src) {
        // Fetched values map to columns by position. Extra values are ignored, and nulls and
        // missing values leave items as the fresh Row has them.
        Row r(nc);
        for (std::size_t i = 0; i < nc && i < src.size(); ++i) {
            const Value& v = src[i];
            if (v.is_null()) continue;
            const ColType& t = def_.columns[i].type;
            // Values already of the column's kind are stored without conversion. A number goes
            // straight into an integer column only when whole, so 2.5 for a long column goes
            // through coerce.
            if ((v.kind() == Kind::String && (t.base == ColType::Char || t.base == ColType::Blob)) ||
                (v.kind() == Kind::Number && (t.base == ColType::Number || t.base == ColType::Real ||
                                              ((t.base == ColType::Long || t.base == ColType::Int || t.base == ColType::ULong) &&
                                               std::trunc(v.num()) == v.num())))) {
                r.cur.set(i, v);
                continue;
            }
            auto c = coerce(v, t);
            // A value that fails to coerce is dropped, leaving the item unset.
            if (c) r.cur.set(i, *c);
        }
        rows.push_back(std::move(r));
    };
    SqlResult res = trans_->query(sql, params, sink);
    record(LogEntry::Retrieve, sql, std::to_string(res.code));
    if (res.code < 0) {
        fire_dberror(res.dbcode, res.error, sql, Buffer::Primary, 0);
        // The existing rows are untouched, because the fetched rows lived only in the local
        // vector.
        return -1;
    }
    // Appending keeps the existing rows and their flags. Otherwise Reset also empties the filter
    // and delete buffers, so pending deletes are lost.
    if (start == 2) {
        primary_.reserve(primary_.size() + rows.size());
        for (auto& r : rows) primary_.push_back(std::move(r));
    } else {
        Reset();
        primary_ = std::move(rows);
    }
    if (!def_.table.get("sort").empty()) Sort();
    std::string f = def_.table.get("filter");
    if (f.find_first_not_of(" \t") != std::string::npos) Filter();
    long n = RowCount();
    // The current row goes back to 1 even when appending, and the edit text is reloaded for the
    // current column.
    current_row_ = 0;
    if (n > 0) {
        current_row_ = 1;
        edit_text_ = display_text(current_col_, 1);
        if (events.rowfocuschanged) events.rowfocuschanged(1);
    }
    if (events.retrieveend) events.retrieveend(n);
    return n;
}

// Clears the delete buffer and makes every remaining row look freshly retrieved, so the next
// Update has nothing to write.
int DataWindow::ResetUpdate() {
    delete_.clear();
    for (auto* b : {&primary_, &filter_})
        for (auto& r : *b) {
            r.is_new = false;
            r.settle();
        }
    return 1;
}

// Runs AcceptText if asked, then DELETEs for the delete buffer, then INSERTs or UPDATEs for
// primary and filter rows. The first failure returns -1 at once. Statements already sent are not
// undone here, and no flags are reset.
int DataWindow::Update(bool accept, bool reset_flags) {
    if (accept && AcceptText() < 0) return -1;
    std::string table = def_.table.get("update");
    if (!trans_ || !trans_->connected() || table.empty()) {
        fire_dberror(-1, table.empty() ? "DataWindow has no update table" : "not connected", "", Buffer::Primary, 0);
        return -1;
    }
    std::vector<int> keys;
    // Key columns, as 0-based indexes, identify rows in DELETE and UPDATE statements.
    for (std::size_t i = 0; i < def_.columns.size(); ++i)
        if (def_.columns[i].key) keys.push_back(static_cast<int>(i));
    // The condition uses original key values, so an edited key still finds the stored row. A null
    // key becomes IS NULL because = NULL never matches. Keys id=7 and code=null give " WHERE id =
    // ? AND code IS NULL" with the single parameter 7.
    auto where = [&](const Row& r, std::string& sql, std::vector<Value>& p) {
        sql += " WHERE ";
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Value& kv = r.original(static_cast<std::size_t>(keys[k]));
            if (k) sql += " AND ";
            sql += db_column(def_.columns[static_cast<std::size_t>(keys[k])]);
            if (kv.is_null()) {
                sql += " IS NULL";
            } else {
                sql += " = ?";
                p.push_back(kv);
            }
        }
    };
    // need_row makes a DELETE or UPDATE that affects no row fail with the row-changed error.
    // INSERT passes false.
    auto run = [&](const std::string& sql, const std::vector<Value>& p, Buffer b, long row, bool need_row) {
        SqlResult res = trans_->execute(sql, p);
        record(LogEntry::Update, sql, std::to_string(res.code));
        if (res.code < 0) {
            fire_dberror(res.dbcode, res.error, sql, b, row);
            return false;
        }
        if (need_row && res.affected == 0) {
            fire_dberror(-1, "Row changed between retrieve and update.", sql, b, row);
            return false;
        }
        return true;
    };
    // Rejects text longer in bytes than a char column's declared size, but only for updatable
    // columns or new rows. A size of 0 skips the check.
    auto check_lengths = [&](const Row& r, Buffer b, long row) {
        for (std::size_t i = 0; i < def_.columns.size(); ++i) {
            const ColumnDef& c = def_.columns[i];
            const Cell& v = r.cur.cell(i);
            if (c.type.base == ColType::Char && c.type.size > 0 && v.kind() == Kind::String &&
                v.text().size() > static_cast<std::size_t>(c.type.size) && (c.update || r.is_new)) {
                fire_dberror(-1, "Value too long for column " + c.name + " (" + std::to_string(v.text().size()) +
                                     " bytes, at most " + std::to_string(c.type.size) + ")",
                             "", b, row);
                return false;
            }
        }
        return true;
    };
    // Without key columns no WHERE clause could be built, so this fails only when there is
    // something to write.
    if (keys.empty() && (!delete_.empty() || ModifiedCount() > 0)) {
        fire_dberror(-1, "DataWindow has no key columns", "", Buffer::Primary, 0);
        return -1;
    }
    for (std::size_t i = 0; i < delete_.size(); ++i) {
        std::string sql = "DELETE FROM " + table;
        std::vector<Value> p;
        where(delete_[i], sql, p);
        if (!run(sql, p, Buffer::Delete, static_cast<long>(i + 1), true)) return -1;
    }
    for (Buffer bb : {Buffer::Primary, Buffer::Filter}) {
        auto& b = buffer(bb);
        for (std::size_t i = 0; i < b.size(); ++i) {
            Row& r = b[i];
            RowStatus s = status_of(r);
            // Unchanged rows are skipped, and so are new rows nobody edited.
            if (s == RowStatus::NotModified || s == RowStatus::New) continue;
            if (!check_lengths(r, bb, static_cast<long>(i + 1))) return -1;
            std::string sql;
            std::vector<Value> p;
            if (s == RowStatus::NewModified) {
                std::string cols, qs;
                // The INSERT lists every updatable, non-identity column with its current value,
                // whether modified or not.
                for (std::size_t c = 0; c < def_.columns.size(); ++c) {
                    const ColumnDef& cd = def_.columns[c];
                    if (cd.identity || !cd.update) continue;
                    if (!cols.empty()) {
                        cols += ", ";
                        qs += ", ";
                    }
                    cols += db_column(cd);
                    qs += "?";
                    p.push_back(r.cur[c]);
                }
                // A row with no insertable columns is skipped without error.
                if (cols.empty()) continue;
                sql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + qs + ")";
                if (!run(sql, p, bb, static_cast<long>(i + 1), false)) return -1;
                // The database's value of an identity column comes back into the row.
                for (std::size_t c = 0; c < def_.columns.size(); ++c)
                    if (def_.columns[c].identity) {
                        // last_identity is read once per identity column. A null result leaves the
                        // item as it is, and a value that fails to coerce is ignored.
                        Value id = trans_->last_identity();
                        if (!id.is_null()) {
                            auto v = coerce(id, def_.columns[c].type);
                            if (v) r.cur.set(c, *v);
                        }
                    }
            } else {
                std::string sets;
                for (std::size_t c = 0; c < def_.columns.size(); ++c) {
                    const ColumnDef& cd = def_.columns[c];
                    // Only modified, updatable, non-identity columns are written. A row whose
                    // edits touch none of them is skipped.
                    if (!r.modified(c) || !cd.update || cd.identity) continue;
                    if (!sets.empty()) sets += ", ";
                    sets += db_column(cd) + " = ?";
                    p.push_back(r.cur[c]);
                }
                if (sets.empty()) continue;
                sql = "UPDATE " + table + " SET " + sets;
                where(r, sql, p);
                if (!run(sql, p, bb, static_cast<long>(i + 1), true)) return -1;
            }
        }
    }
    // Flags are reset only after every statement has succeeded.
    if (reset_flags) ResetUpdate();
    return 1;
}

// Removes the 1-based inclusive range for good. Unlike DeleteRow, nothing enters the delete
// buffer, so Update never touches the database for these rows.
int DataWindow::RowsDiscard(long first, long last, Buffer buf) {
    auto& b = buffer(buf);
    if (first < 1 || last < first || last > static_cast<long>(b.size())) return -1;
    b.erase(b.begin() + (first - 1), b.begin() + last);
    if (buf == Buffer::Primary && current_row_ > RowCount()) current_row_ = RowCount();
    return 1;
}

// Moves the 1-based inclusive range first..last. A before outside 1..size+1 means append.
int DataWindow::RowsMove(long first, long last, Buffer from, DataWindow& target, long before, Buffer to) {
    auto& src = buffer(from);
    if (first < 1 || last < first || last > static_cast<long>(src.size())) return -1;
    auto& dst = target.buffer(to);
    if (before < 1 || before > static_cast<long>(dst.size()) + 1) before = static_cast<long>(dst.size()) + 1;
    std::vector<Row> moved(std::make_move_iterator(src.begin() + (first - 1)), std::make_move_iterator(src.begin() + last));
    if (&target == this && from == to && before > first && before <= last + 1) return 1;  // onto itself
    src.erase(src.begin() + (first - 1), src.begin() + last);
    // In one buffer, erasing the range shifts later rows up. Moving rows 2-3 of 6 before row 6
    // erases two rows, so before becomes 4, which is still old row 6.
    if (&target == this && from == to && before > last) before -= last - first + 1;
    if (&target != this) {
        // Another DataWindow: values by column position, rows become new.
        std::size_t nc = target.def_.columns.size();
        for (auto& r : moved) {
            Row t = target.new_row();
            // Each value is coerced to the target column's type, or null if that fails. Every
            // column is marked modified, so Update inserts the row; selection carries over.
            for (std::size_t i = 0; i < nc && i < r.cur.size(); ++i) {
                auto v = coerce(r.cur[i], target.def_.columns[i].type);
                t.cur.set(i, v ? *v : Value());
                t.mark(i, true);
            }
            t.selected = r.selected;
            r = std::move(t);
        }
    } else if (to == Buffer::Delete) {
        // Within one window, rows moved to the delete buffer keep their status, except new rows,
        // which are dropped since the database has nothing to delete for them.
        moved.erase(std::remove_if(moved.begin(), moved.end(), [](const Row& r) { return r.is_new; }), moved.end());
    }
    auto& d2 = target.buffer(to);
    // The target may be the source buffer itself, so the position is clamped again after the
    // erase.
    if (before > static_cast<long>(d2.size()) + 1) before = static_cast<long>(d2.size()) + 1;
    d2.insert(d2.begin() + (before - 1), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    // Both windows pull their current row into range, and a window that gained its first rows gets
    // row 1.
    for (DataWindow* d : {this, &target}) {
        if (d->current_row_ > d->RowCount()) d->current_row_ = d->RowCount();
        if (d->current_row_ == 0 && d->RowCount() > 0) d->current_row_ = 1;
    }
    return 1;
}

// Copies always become new rows, even within one window. Each value is coerced by column position
// to the target type, or null on failure, and every copied column is marked modified. The source
// is left unchanged.
int DataWindow::RowsCopy(long first, long last, Buffer from, DataWindow& target, long before, Buffer to) {
    const auto& src = buffer(from);
    if (first < 1 || last < first || last > static_cast<long>(src.size())) return -1;
    auto& dst = target.buffer(to);
    if (before < 1 || before > static_cast<long>(dst.size()) + 1) before = static_cast<long>(dst.size()) + 1;
    std::vector<Row> copies;
    std::size_t nc = target.def_.columns.size();
    for (long i = first; i <= last; ++i) {
        const Row& r = src[static_cast<std::size_t>(i - 1)];
        Row t = target.new_row();
        for (std::size_t c = 0; c < nc && c < r.cur.size(); ++c) {
            auto v = coerce(r.cur[c], target.def_.columns[c].type);
            t.cur.set(c, v ? *v : Value());
            t.mark(c, true);
        }
        copies.push_back(std::move(t));
    }
    // All copies are built before inserting, so copying into the source buffer itself reads only
    // the original rows.
    dst.insert(dst.begin() + (before - 1), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    // Only a missing current row is set. An existing current row number is not shifted by rows
    // inserted before it.
    if (target.current_row_ == 0 && target.RowCount() > 0) target.current_row_ = 1;
    return 1;
}

// ---- code tables and children ---------------------------------------------

int DataWindow::ClearValues(std::string_view column) {
    // Only column objects have code tables. The cached item map goes too, so the next SetValue
    // starts from the empty values property.
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column") return -1;
    o->props.set("values", "");
    value_items_.erase(lower_ascii(o->name));
    return 1;
}

namespace {
// Splits at '/', keeping empty items between slashes and dropping the one after a trailing slash:
// "a//b/" gives {"a", "", "b"}.
std::vector<std::string> split_values(const std::string& v) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < v.size()) {
        auto s = v.find('/', i);
        if (s == std::string::npos) {
            out.push_back(v.substr(i));
            break;
        }
        out.push_back(v.substr(i, s - i));
        i = s + 1;
    }
    return out;
}
}  // namespace

// The first call for a column loads a cache, keyed by lowercased name, from the values property,
// skipping empty entries. After the write, the property is rebuilt from the cache with '/' after
// each item.
int DataWindow::SetValue(std::string_view column, int index, std::string_view value) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return -1;
    auto& items = value_items_[lower_ascii(o->name)];
    if (items.empty()) {
        auto cur = split_values(o->props.get("values"));
        for (std::size_t i = 0; i < cur.size(); ++i)
            if (!cur[i].empty()) items[static_cast<int>(i + 1)] = cur[i];
    }
    // Gaps are allowed: the items stay in index order.
    items[index] = std::string(value);
    std::string r;
    // Items {1: "a", 3: "c"} produce the property "a/c/".
    for (auto& [k, it] : items) r += it + "/";
    o->props.set("values", r);
    return 1;
}

// Once a column has a cache, the cache answers by index. Otherwise the raw property is split and
// read by position.
std::string DataWindow::GetValue(std::string_view column, int index) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return "";
    auto it = value_items_.find(lower_ascii(o->name));
    if (it != value_items_.end()) {
        auto e = it->second.find(index);
        return e == it->second.end() ? "" : e->second;
    }
    auto items = split_values(o->props.get("values"));
    return static_cast<std::size_t>(index) <= items.size() ? items[static_cast<std::size_t>(index - 1)] : "";
}

// Only columns with a dddw.name have a child. Each child is created once per lowercased column
// name, loads that dataobject, and shares this window's transaction and datastore flag. A child
// that fails to load is not cached, and the call returns nullptr.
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
    child->SetTransObject(trans_);
    child->is_datastore = is_datastore;
    DataWindow* p = child.get();
    // The map keeps ownership; callers receive a raw pointer to the stored child.
    children_[key] = std::move(child);
    return p;
}

// ---- full state -------------------------------------------------------------

namespace {
// Writes a length-prefixed field: "abc" becomes "3:abc", so a field may hold any bytes, including
// ':'.
void put(std::string& out, std::string_view s) {
    out += std::to_string(s.size());
    out += ':';
    out += s;
}
// Reads one field at i and moves i past it. The length must be 1 to 12 decimal digits, which keeps
// n from overflowing, and the field must fit in the input. Every failure returns before i is
// changed.
bool get(std::string_view in, std::size_t& i, std::string& s) {
    std::size_t c = in.find(':', i);
    if (c == std::string_view::npos || c == i || c - i > 12) return false;
    std::size_t n = 0;
    for (std::size_t k = i; k < c; ++k) {
        if (in[k] < '0' || in[k] > '9') return false;
        n = n * 10 + static_cast<std::size_t>(in[k] - '0');
    }
    if (c + 1 + n > in.size()) return false;
    s = std::string(in.substr(c + 1, n));
    i = c + 1 + n;
    return true;
}
// A value is written as two fields: its kind as a number, then its text. Numbers are written
// through number_text.
void put_value(std::string& out, const Value& v) {
    put(out, std::to_string(static_cast<int>(v.kind())));
    put(out, v.kind() == Kind::Number ? number_text(v.num()) : v.text());
}
// Codes 0 to 6 read as null, string, number, boolean, date, time and datetime. Unknown codes or
// unparsable text fail, and a boolean is true only for the text "true".
bool get_value(std::string_view in, std::size_t& i, Value& v) {
    std::string k, t;
    if (!get(in, i, k) || !get(in, i, t)) return false;
    switch (std::atoi(k.c_str())) {
        case 0: v = Value(); return true;
        case 1: v = Value::string(t); return true;
        case 2: {
            auto n = parse_number(t);
            if (!n) return false;
            v = Value::number(*n);
            return true;
        }
        case 3: v = Value::boolean(t == "true"); return true;
        case 4: {
            auto d = parse_date(t);
            if (!d) return false;
            v = Value::date(*d);
            return true;
        }
        case 5: {
            auto d = parse_time(t);
            if (!d) return false;
            v = Value::time(*d);
            return true;
        }
        case 6: {
            auto d = parse_datetime(t);
            if (!d) return false;
            v = Value::datetime(*d);
            return true;
        }
    }
    return false;
}
}  // namespace

// Writes "DWSTATE1;", the dataobject name and the definition syntax. Then, for the primary, filter
// and delete buffers, it writes a row count and, per row, a flags field plus a current and an
// original value for each column. The current row comes last. A new, selected two-column row whose
// second column alone is modified has flags "NS01".
std::string DataWindow::GetFullState() const {
    std::string out = "DWSTATE1;";
    put(out, dataobject_);
    put(out, def_.write());
    for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
        const auto& rows = buffer(b);
        put(out, std::to_string(rows.size()));
        for (auto& r : rows) {
            std::string flags;
            flags += r.is_new ? 'N' : 'o';
            flags += r.selected ? 'S' : 'u';
            for (std::size_t c = 0; c < r.cur.size(); ++c) flags += r.modified(c) ? '1' : '0';
            put(out, flags);
            for (std::size_t c = 0; c < r.cur.size(); ++c) {
                put_value(out, r.cur[c]);
                put_value(out, r.original(c));
            }
        }
    }
    put(out, std::to_string(current_row_));
    return out;
}

// Everything is parsed into locals first. The window changes only after the whole state has been
// read, so malformed input returns -1 and leaves it as it was.
int DataWindow::SetFullState(std::string_view state) {
    if (state.substr(0, 9) != "DWSTATE1;") return -1;
    std::size_t i = 9;
    std::string name, syntax;
    if (!get(state, i, name) || !get(state, i, syntax)) return -1;
    Definition d;
    std::string err;
    if (!Definition::parse(syntax, d, err)) return -1;
    std::size_t nc = d.columns.size();
    std::vector<Row> bufs[3];
    for (auto& rows : bufs) {
        std::string count;
        if (!get(state, i, count)) return -1;
        auto n = parse_number(count);
        // Row counts must lie between 0 and 1e9.
        if (!n || *n < 0 || *n > 1e9) return -1;
        for (long k = 0; k < static_cast<long>(*n); ++k) {
            std::string flags;
            // Flags hold the two row flags plus one per column of the saved definition, which ties
            // each row's width to that definition.
            if (!get(state, i, flags) || flags.size() != nc + 2) return -1;
            Row r(nc);
            r.is_new = flags[0] == 'N';
            r.selected = flags[1] == 'S';
            // The change record is filled directly: modified flags come from the flags field, and
            // originals come from the stored pairs.
            auto& ch = r.changes();
            ch.orig.resize(nc);
            ch.mod.resize(nc);
            Value v;
            for (std::size_t c = 0; c < nc; ++c) {
                ch.mod[c] = flags[c + 2] == '1';
                if (!get_value(state, i, v) || !get_value(state, i, ch.orig[c])) return -1;
                r.cur.set(c, v);
            }
            rows.push_back(std::move(r));
        }
    }
    std::string cur;
    if (!get(state, i, cur)) return -1;
    def_ = std::move(d);
    def_.reindex();
    loaded_ = true;
    dataobject_ = name;
    // after_definition_change runs before the new rows are installed.
    after_definition_change();
    primary_ = std::move(bufs[0]);
    filter_ = std::move(bufs[1]);
    delete_ = std::move(bufs[2]);
    long c = std::atol(cur.c_str());
    // A saved current row outside 0..RowCount() becomes 0.
    current_row_ = c >= 0 && c <= RowCount() ? c : 0;
    return 1;
}

}  // namespace dw
