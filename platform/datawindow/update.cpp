// Update: the changed rows written back with INSERT, UPDATE and DELETE, each
// row found by its key columns' original values.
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
    std::string table = def_.table.get("update");
    if (!trans_ || !trans_->connected() || table.empty()) {
        fire_dberror(-1, table.empty() ? "DataWindow has no update table" : "not connected", "", Buffer::Primary, 0);
        return -1;
    }
    std::vector<int> keys;
    for (std::size_t i = 0; i < def_.columns.size(); ++i)
        if (def_.columns[i].key) keys.push_back(static_cast<int>(i));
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
            if (s == RowStatus::NotModified || s == RowStatus::New) continue;
            if (!check_lengths(r, bb, static_cast<long>(i + 1))) return -1;
            std::string sql;
            std::vector<Value> p;
            if (s == RowStatus::NewModified) {
                std::string cols, qs;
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
                if (cols.empty()) continue;
                sql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + qs + ")";
                if (!run(sql, p, bb, static_cast<long>(i + 1), false)) return -1;
                // The database's value of an identity column comes back into the row.
                for (std::size_t c = 0; c < def_.columns.size(); ++c)
                    if (def_.columns[c].identity) {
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
    if (reset_flags) ResetUpdate();
    return 1;
}

}  // namespace dw
