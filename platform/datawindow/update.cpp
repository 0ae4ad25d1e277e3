// Update: the changed rows written back with INSERT, UPDATE and DELETE, each
// row found by its key columns' original values, and, as the object's
// updatewhere says, by more of them: 0 the key columns alone, 1 the key and
// every updatable column, 2 the key and every column the statement changes
// (of a deleted row, those changed since the retrieve).  Each is compared
// with the value retrieved (null as IS NULL); a statement that finds no row
// fails the Update ("Row changed between retrieve and update.").  A new
// row's identity is the value the database gave that row (returned by its
// INSERT where the server can, else the connection's last identity, which no
// other table's sequence or trigger changes); where the database cannot tell
// it, no row is inserted.
//
// The steps: accept the edited text; gather the rows to write (new rows with
// values and changed rows, the primary buffer's before the filter buffer's);
// check that there is somewhere to write them; write the deleted rows, then
// each gathered row (the columns it writes, their lengths checked, its
// statement); reset the change flags, or, when asked to keep them, note
// what was written so that the transaction's COMMIT resets them.  Before any
// statement, every decimal written is checked to be one the database keeps
// digit for digit, and the transaction to be one that goes on: into a
// transaction that stands ended (the database rolled it back, or work
// abandoned it, and its owner has not rolled back yet) nothing is written,
// as its COMMIT would store nothing of it; it is asked again before each
// statement.  Every value is bound, never written into the text.  The
// first failure raises dberror and ends Update with -1, the flags as they
// were.
//
// Work that waits for its transaction's end: each row an Update wrote keeps
// what it wrote (RowChanges::written) beside its originals and flags, which
// stay as they were.  A later Update inside the same transaction compares
// with what was written (a row inserted is updated, not inserted again; a
// row deleted is not deleted again; a changed key is found by its value as
// written).  The COMMIT makes what was written the rows' originals; a
// ROLLBACK (or a rollback to a savepoint set before the Update) forgets it,
// and every change is pending again, to be sent whole.
#include <algorithm>
#include <optional>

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

// As the runtime's: changed rows (DataModified!, NewModified!) become
// NotModified!; a New! row, which holds nothing to write, stays new, so that
// it is inserted once it is filled, whatever saves came before.
int DataWindow::ResetUpdate() {
    delete_.change().clear();
    for (auto* b : {&primary_, &filter_})
        for (auto& r : b->change()) {
            if (r.any_modified()) r.is_new = false;
            r.settle();
        }
    stop_waiting();
    return 1;
}

int DataWindow::Update(bool accept, bool reset_flags) {
    if (accept && AcceptText() < 0) return -1;
    std::vector<RowToWrite> rows = rows_to_write();
    UpdateTarget target;
    if (!update_target(rows, target)) return -1;
    if (!transaction_goes_on("", Buffer::Primary, 0)) return -1;
    if (!waiting_.empty() && trans_->identity() != waiting_on_) {
        fire_dberror(-1,
                     "Changes written through another transaction wait for its COMMIT or ROLLBACK; they cannot be "
                     "written through this one",
                     "", Buffer::Primary, 0);
        return -1;
    }
    if (!digits_kept(target, rows)) return -1;
    if (!identity_told(rows)) return -1;
    std::vector<Sent> sent;
    bool ok = write_deletes(target, sent);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = write_row(target, rows[i], sent);
    if (!ok) {
        // What a statement that commits on its own stored is not pending
        // any more; in a transaction the flags wait for its owner's
        // COMMIT or ROLLBACK, as they were.  A transaction that stands
        // ended stored nothing.
        if (trans_->ended().empty()) keep_written(sent, true);
        return -1;
    }
    if (reset_flags) ResetUpdate();
    else keep_written(sent);
    return 1;
}

void DataWindow::keep_written(const std::vector<Sent>& sent, bool stored_only) {
    if (sent.empty()) return;
    const std::uint64_t update = ++updates_;
    auto hook = std::make_shared<Transaction::EndHook>(
        [this, update](bool committed) { work_ended(update, committed); });
    const Transaction::Outcome outcome = trans_->await_end(hook);
    // Not kept, the hook is dropped: the transaction holds it weakly.
    if (outcome == Transaction::Outcome::Unknown) return;
    if (stored_only && outcome != Transaction::Outcome::Stored) return;
    for (const Sent& s : sent) {
        RowChanges& ch = s.row->changes();
        RowChanges::Written w{update, s.deleted, {}, {}};
        if (!s.deleted) {
            w.values = s.row->cur.values();
            // The items written inside the transaction, by this Update or before.
            if (!ch.written.empty() && !ch.written.back().deleted) w.wrote = ch.written.back().wrote;
            w.wrote.resize(w.values.size(), 0);
            for (std::size_t c : s.columns) w.wrote[c] = 1;
        }
        ch.written.push_back(std::move(w));
    }
    if (outcome == Transaction::Outcome::Stored) {
        work_ended(update, true);
        return;
    }
    waiting_.emplace_back(update, std::move(hook));
    waiting_on_ = trans_->identity();
}

void DataWindow::work_ended(std::uint64_t update, bool committed) {
    if (committed) {
        // Everything written through the transaction is stored: the rows
        // take what they were written with as their originals; what was
        // edited since stays changed.
        for (RowBuffer* b : {&primary_, &filter_, &delete_})
            for (Row& r : b->change()) {
                RowChanges* ch = r.cur.changes();
                if (!ch || ch->written.empty()) continue;
                RowChanges::Written w = std::move(ch->written.back());
                ch->written.clear();
                if (w.deleted) {  // no longer in the database
                    r.is_new = true;
                    if (b != &delete_) r.mark_all(true);
                    continue;
                }
                r.is_new = false;
                // The items written are held as written now.
                for (std::size_t c = 0; c < ch->stored.size(); ++c)
                    if (c < w.wrote.size() && w.wrote[c]) ch->stored[c] = Value();
                bool any = false;
                ch->mod.resize(r.cur.size(), 0);
                for (std::size_t c = 0; c < ch->mod.size(); ++c) {
                    ch->mod[c] = ch->mod[c] && !r.cur[c].same(w.values[c]);
                    any = any || ch->mod[c];
                }
                ch->orig = std::move(w.values);
                if (!any) r.settle();
            }
        stop_waiting();
    } else {
        for (RowBuffer* b : {&primary_, &filter_, &delete_})
            for (Row& r : b->change())
                if (RowChanges* ch = r.cur.changes())
                    std::erase_if(ch->written, [update](const RowChanges::Written& w) { return w.update == update; });
        std::erase_if(waiting_, [update](const auto& w) { return w.first == update; });
        if (waiting_.empty()) waiting_on_ = nullptr;
    }
    drop_rows_not_held();
}

void DataWindow::drop_rows_not_held() {
    std::erase_if(delete_.change(), [](const Row& r) { return r.is_new && !r.written(); });
}

void DataWindow::stop_waiting() {
    // The transaction holds the hooks weakly: dropped here, they are gone.
    waiting_.clear();
    waiting_on_ = nullptr;
}

// The new rows with values and the changed rows, in buffer order.
std::vector<DataWindow::RowToWrite> DataWindow::rows_to_write() const {
    std::vector<RowToWrite> out;
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        const RowBuffer& rows = buffer(b);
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
    const std::string where = def_.table.get("updatewhere", "0");
    if (where != "0" && where != "1" && where != "2") {
        fire_dberror(-1, "DataWindow.Table.UpdateWhere is 0, 1 or 2, not \"" + where + "\"", "", Buffer::Primary, 0);
        return false;
    }
    target.where = where[0] - '0';
    return true;
}

// Before any statement: a new row to insert whose identity the database
// cannot tell would be stored with no key that a later save could find it
// by; false (with dberror) when there is one.
bool DataWindow::identity_told(const std::vector<RowToWrite>& rows) {
    const int identity = identity_column();
    if (identity < 0 || trans_->tells_identity()) return true;
    for (const RowToWrite& w : rows) {
        const Row& r = buffer(w.buffer)[w.index];
        if (!r.absent_from_database()) continue;
        fire_dberror(-1,
                     "The database does not tell the value it gives identity column " +
                         def_.columns[static_cast<std::size_t>(identity)].name +
                         " of a new row: the new row is not saved",
                     "", w.buffer, static_cast<long>(w.index + 1));
        return false;
    }
    return true;
}

int DataWindow::identity_column() const {
    for (std::size_t c = 0; c < def_.columns.size(); ++c)
        if (def_.columns[c].identity) return static_cast<int>(c);
    return -1;
}

bool DataWindow::transaction_goes_on(const std::string& sql, Buffer b, long row) {
    const std::string why = trans_->ended();
    if (why.empty()) return true;
    fire_dberror(-1, why, sql, b, row);
    return false;
}

// One DELETE per deleted row, in the order deleted; none for a row the
// database does not hold (deleted already inside the pending transaction, or
// new and never written).
bool DataWindow::write_deletes(const UpdateTarget& target, std::vector<Sent>& sent) {
    for (std::size_t i = 0; i < delete_.size(); ++i) {
        Row& r = delete_.change(i);
        if (r.absent_from_database()) continue;
        UpdateStatement s{"DELETE FROM " + target.table, {}};
        append_where(target, r, columns_to_write(r, false), s);
        if (!execute_update(s, Buffer::Delete, static_cast<long>(i + 1), true)) return false;
        sent.push_back({&r, true, {}});
    }
    return true;
}

bool DataWindow::write_row(const UpdateTarget& target, const RowToWrite& w, std::vector<Sent>& sent) {
    Row& r = buffer(w.buffer).change(w.index);
    long row = static_cast<long>(w.index + 1);
    const bool insert = r.absent_from_database();
    std::vector<std::size_t> columns = columns_to_write(r, insert);
    if (columns.empty()) return true;
    if (!values_fit(r, columns, w.buffer, row)) return false;
    const bool ok = insert ? write_insert(target, r, columns, w.buffer, row)
                           : write_update(target, r, columns, w.buffer, row);
    if (ok) sent.push_back({&r, false, std::move(columns)});
    return ok;
}

// The columns a row's statement writes: of a row to insert every updatable
// column but the identity, of a changed row those of them that changed
// (since they were written, when the pending transaction holds the row).
std::vector<std::size_t> DataWindow::columns_to_write(const Row& r, bool insert) const {
    const RowChanges::Written* held = r.written();
    std::vector<std::size_t> out;
    for (std::size_t c = 0; c < def_.columns.size(); ++c) {
        if (!def_.columns[c].update || def_.columns[c].identity) continue;
        const bool changed = held && !held->deleted ? !r.cur.cell(c).get().same(held->values[c]) : r.modified(c);
        if (insert || changed) out.push_back(c);
    }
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
        for (std::size_t i : columns_to_write(r, r.absent_from_database())) {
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

// A new row's INSERT, and the value the database gave its identity.
bool DataWindow::write_insert(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& columns, Buffer b,
                              long row) {
    UpdateStatement s{"INSERT INTO " + target.table + " (", {}};
    for (std::size_t k = 0; k < columns.size(); ++k) s.sql += (k ? ", " : "") + db_column(def_.columns[columns[k]]);
    s.sql += ") VALUES (";
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k) s.sql += ", ";
        s.bind(r.cur[columns[k]]);
    }
    s.sql += ")";
    const int identity = identity_column();
    if (identity < 0) return execute_update(s, b, row, false);
    if (!transaction_goes_on(s.sql, b, row)) return false;
    const ColumnDef& column = def_.columns[static_cast<std::size_t>(identity)];
    Value id;
    const SqlResult res = trans_->insert(s.sql, s.params, db_column(column), id);
    record(LogEntry::Update, s.sql, std::to_string(res.code));
    if (res.code < 0) {
        fire_dberror(res.dbcode, res.error, s.sql, b, row);
        return false;
    }
    if (res.affected == 0) return true;  // no row made (a trigger kept it out): no identity either
    const std::optional<Value> v = id.is_null() ? std::nullopt : coerce(id, column.type);
    if (!v) {
        fire_dberror(-1,
                     "The database did not tell the value it gave identity column " + column.name +
                         " of the new row" + (id.is_null() ? std::string() : " (" + id.text() + ")"),
                     s.sql, b, row);
        return false;
    }
    // Taken again: the statement's events may have read the rows.
    buffer(b).change(static_cast<std::size_t>(row - 1)).cur.set(static_cast<std::size_t>(identity), *v);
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
    append_where(target, r, columns, s);
    return execute_update(s, b, row, true);
}

// " WHERE k1 = ? AND k2 IS NULL ...": each key column, then as updatewhere
// says every other updatable column (1) or every other one of `changed`,
// the columns the statement changes (2), each compared with the value the
// database holds (Row::held: as written, when the pending transaction holds
// the row; as read, where the database holds it in a form of its own; else
// the original).  A blob is never compared.  A real is bound as a real,
// as it is written: the driver gives it in the form its database reads back
// as the same real (the shortest digits without an exponent, which a server
// reads in the column's own type: a single-precision column holds no double
// that is not one of its values).  Where the driver reads a real in fewer
// digits than the database holds it (SQLite's ODBC driver reads
// 3.3000000000000003 as 3.3), the item of a real, number or decimal column
// that is no whole number is compared as the driver reads both
// (Transaction::real_as_read), so the value read finds its row.
void DataWindow::append_where(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& changed,
                              UpdateStatement& s) const {
    std::vector<std::size_t> compared;
    for (int k : target.keys) compared.push_back(static_cast<std::size_t>(k));
    auto add = [&](std::size_t c) {
        const ColumnDef& def = def_.columns[c];
        if (def.key || def.type.base == ColType::Blob) return;
        if (std::find(compared.begin(), compared.end(), c) == compared.end()) compared.push_back(c);
    };
    if (target.where == 1) {
        for (std::size_t c = 0; c < def_.columns.size(); ++c)
            if (def_.columns[c].update) add(c);
    } else if (target.where == 2) {
        for (std::size_t c : changed) add(c);
    }
    s.sql += " WHERE ";
    for (std::size_t k = 0; k < compared.size(); ++k) {
        const std::size_t c = compared[k];
        const Value original = r.held(c);
        if (k) s.sql += " AND ";
        const std::string column = db_column(def_.columns[c]);
        if (original.is_null()) {
            s.sql += column + " IS NULL";
            continue;
        }
        // A number column's item that is no whole number, however it was
        // held (as a real, a decimal, or the text of a column of no type).
        const ColType& type = def_.columns[c].type;
        const bool whole = original.kind() == Kind::Integer ||
                           (original.kind() == Kind::Decimal && original.dec().scale() == 0);
        const bool real = type.is_numeric() && !type.is_whole() && !whole;
        if (const std::string as_read = real ? trans_->real_as_read(column) : std::string(); !as_read.empty()) {
            s.sql += as_read + " = " + trans_->real_as_read("?");
            s.params.push_back(original);
            continue;
        }
        s.sql += column + " = ";
        s.bind(original);
    }
}

// Runs one statement and logs it.  false, with dberror, when the
// transaction stands ended (nothing is sent), when the database refuses it
// or when a statement that must find its row changed none.
bool DataWindow::execute_update(const UpdateStatement& s, Buffer b, long row, bool must_find_row) {
    if (!transaction_goes_on(s.sql, b, row)) return false;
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

}  // namespace dw
