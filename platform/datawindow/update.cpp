// Update: the changed rows written back with INSERT, UPDATE and DELETE, each
// row found by its key columns' original values.
//
// The steps: accept the edited text; gather the rows to write (new rows with
// values and changed rows, the primary buffer's before the filter buffer's);
// check that there is somewhere to write them; write the deleted rows, then
// each gathered row (the columns it writes, their lengths checked, its
// statement); reset the change flags.  Before any statement, every decimal
// written is checked to be one the database keeps digit for digit.  Every
// value is bound, never written into the text.  The first failure raises
// dberror and ends Update with -1, the flags as they were.
#include "platform/datawindow/datawindow.h"

namespace dw {

namespace {
// The column name of a database name "table.column".
std::string db_column(const ColumnDef& c) {
    std::string n = c.dbname.empty() ? c.name : c.dbname;
    auto dot = n.rfind('.');
    if (dot != std::string::npos) n = n.substr(dot + 1);
    return n;
}
}  // namespace

int DataWindow::ResetUpdate() {
    delete_.clear();
    for (auto* b : {&primary_, &filter_})
        for (auto& r : *b) {
            r.is_new = false;
            r.settle();
        }
    return 1;
}

int DataWindow::Update(bool accept, bool reset_flags) {
    if (accept && AcceptText() < 0) return -1;
    std::vector<RowToWrite> rows = rows_to_write();
    UpdateTarget target;
    if (!update_target(rows, target) || !digits_kept(target, rows) || !write_deletes(target)) return -1;
    for (const RowToWrite& w : rows)
        if (!write_row(target, w)) return -1;
    if (reset_flags) ResetUpdate();
    return 1;
}

// The new rows with values and the changed rows, in buffer order.
std::vector<DataWindow::RowToWrite> DataWindow::rows_to_write() const {
    std::vector<RowToWrite> out;
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        const Rows& rows = buffer(b);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RowStatus s = status_of(rows[i]);
            if (s == RowStatus::DataModified || s == RowStatus::NewModified) out.push_back({b, i});
        }
    }
    return out;
}

// The update table and the key columns; false (with dberror) without a
// connected transaction or an update table, or without key columns when
// there are rows to write or delete.
bool DataWindow::update_target(const std::vector<RowToWrite>& rows, UpdateTarget& target) {
    target.table = def_.table.get("update");
    if (!trans_ || !trans_->connected() || target.table.empty()) {
        fire_dberror(-1, target.table.empty() ? "DataWindow has no update table" : "not connected", "", Buffer::Primary,
                     0);
        return false;
    }
    for (std::size_t i = 0; i < def_.columns.size(); ++i)
        if (def_.columns[i].key) target.keys.push_back(static_cast<int>(i));
    if (target.keys.empty() && (!delete_.empty() || !rows.empty())) {
        fire_dberror(-1, "DataWindow has no key columns", "", Buffer::Primary, 0);
        return false;
    }
    return true;
}

// One DELETE per deleted row, in the order deleted.
bool DataWindow::write_deletes(const UpdateTarget& target) {
    for (std::size_t i = 0; i < delete_.size(); ++i) {
        UpdateStatement s{"DELETE FROM " + target.table, {}};
        append_key_where(target, delete_[i], s);
        if (!execute_update(s, Buffer::Delete, static_cast<long>(i + 1), true)) return false;
    }
    return true;
}

bool DataWindow::write_row(const UpdateTarget& target, const RowToWrite& w) {
    Row& r = buffer(w.buffer)[w.index];
    long row = static_cast<long>(w.index + 1);
    std::vector<std::size_t> columns = columns_to_write(r);
    if (columns.empty()) return true;
    if (!values_fit(r, columns, w.buffer, row)) return false;
    return r.is_new ? write_insert(target, r, columns, w.buffer, row)
                    : write_update(target, r, columns, w.buffer, row);
}

// The columns a row's statement writes: of a new row every updatable column
// but the identity, of a changed row those of them that changed.
std::vector<std::size_t> DataWindow::columns_to_write(const Row& r) const {
    std::vector<std::size_t> out;
    for (std::size_t c = 0; c < def_.columns.size(); ++c)
        if (def_.columns[c].update && !def_.columns[c].identity && (r.is_new || r.modified(c))) out.push_back(c);
    return out;
}

// Every text written to a char(n) column fits its n bytes; false (with
// dberror) for the first that does not.
bool DataWindow::values_fit(const Row& r, const std::vector<std::size_t>& columns, Buffer b, long row) {
    for (std::size_t i : columns) {
        const ColumnDef& c = def_.columns[i];
        const Cell& v = r.cur.cell(i);
        if (c.type.base == ColType::Char && c.type.size > 0 && v.kind() == Kind::String &&
            v.text().size() > static_cast<std::size_t>(c.type.size)) {
            fire_dberror(-1, "Value too long for column " + c.name + " (" + std::to_string(v.text().size()) +
                                 " bytes, at most " + std::to_string(c.type.size) + ")",
                         "", b, row);
            return false;
        }
    }
    return true;
}

// Every decimal the rows write is one the database stores digit for digit
// (SQLite keeps most numbers as 8-byte reals); false (with dberror naming
// the row, column and value) for the first that it would store as another
// number, before any statement runs.
bool DataWindow::digits_kept(const UpdateTarget& target, const std::vector<RowToWrite>& rows) {
    for (const RowToWrite& w : rows) {
        const Row& r = buffer(w.buffer)[w.index];
        const long row = static_cast<long>(w.index + 1);
        for (std::size_t i : columns_to_write(r)) {
            const ColumnDef& c = def_.columns[i];
            if (r.cur.cell(i).kind() != Kind::Decimal) continue;
            const Value v = r.cur[i];
            if (trans_->keeps_digits(target.table, db_column(c), v)) continue;
            fire_dberror(-1,
                         "Value " + v.text() + " for column " + c.name + " in row " + std::to_string(row) +
                             (w.buffer == Buffer::Filter ? " of the filtered rows" : "") +
                             " cannot be stored exactly: the database keeps it as a real of 15 significant digits",
                         "", w.buffer, row);
            return false;
        }
    }
    return true;
}

// A new row's INSERT, then the identity's value from the database.
bool DataWindow::write_insert(const UpdateTarget& target, Row& r, const std::vector<std::size_t>& columns, Buffer b,
                              long row) {
    UpdateStatement s{"INSERT INTO " + target.table + " (", {}};
    for (std::size_t k = 0; k < columns.size(); ++k) s.sql += (k ? ", " : "") + db_column(def_.columns[columns[k]]);
    s.sql += ") VALUES (";
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k) s.sql += ", ";
        s.bind(r.cur[columns[k]]);
    }
    s.sql += ")";
    if (!execute_update(s, b, row, false)) return false;
    take_identity(r);
    return true;
}

// A changed row's UPDATE, the row found by its key.
bool DataWindow::write_update(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& columns,
                              Buffer b, long row) {
    UpdateStatement s{"UPDATE " + target.table + " SET ", {}};
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k) s.sql += ", ";
        s.sql += db_column(def_.columns[columns[k]]) + " = ";
        s.bind(r.cur[columns[k]]);
    }
    append_key_where(target, r, s);
    return execute_update(s, b, row, true);
}

// " WHERE k1 = ? AND k2 IS NULL ...": each key column's original value.
void DataWindow::append_key_where(const UpdateTarget& target, const Row& r, UpdateStatement& s) const {
    s.sql += " WHERE ";
    for (std::size_t k = 0; k < target.keys.size(); ++k) {
        auto c = static_cast<std::size_t>(target.keys[k]);
        const Value& original = r.original(c);
        if (k) s.sql += " AND ";
        s.sql += db_column(def_.columns[c]);
        if (original.is_null()) {
            s.sql += " IS NULL";
        } else {
            s.sql += " = ";
            s.bind(original);
        }
    }
}

// Runs one statement and logs it.  false, with dberror, when the database
// refuses it or when a statement that must find its row changed none.
bool DataWindow::execute_update(const UpdateStatement& s, Buffer b, long row, bool must_find_row) {
    SqlResult res = trans_->execute(s.sql, s.params);
    record(LogEntry::Update, s.sql, std::to_string(res.code));
    if (res.code < 0) {
        fire_dberror(res.dbcode, res.error, s.sql, b, row);
        return false;
    }
    if (must_find_row && res.affected == 0) {
        fire_dberror(-1, "Row changed between retrieve and update.", s.sql, b, row);
        return false;
    }
    return true;
}

// The database's value of an identity column comes back into the inserted row.
void DataWindow::take_identity(Row& r) {
    for (std::size_t c = 0; c < def_.columns.size(); ++c)
        if (def_.columns[c].identity) {
            Value id = trans_->last_identity();
            if (!id.is_null()) {
                auto v = coerce(id, def_.columns[c].type);
                if (v) r.cur.set(c, *v);
            }
        }
}

}  // namespace dw
