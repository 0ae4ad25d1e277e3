// Dynamic SQL: the staging area (PREPARE / EXECUTE / DESCRIBE) and cursors.
#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace db {

using namespace detail;

int StagingArea::Prepare(const rt::String& sql, Transaction& trans) {
    trans_ = &trans;
    sql_ = sql;
    columns_.clear();
    Statement st = trans.prepare(sql);
    if (!st) return -1;
    columns_ = st.columns();
    trans.set_ok();
    return 0;
}

int StagingArea::Execute(std::initializer_list<Param> params) { return Execute(std::vector<Param>(params)); }

int StagingArea::Execute(const std::vector<Param>& params) {
    if (!trans_) return -1;
    if (sql_.is_null()) {
        trans_->set_error(kOwnErrorCode, "the staging area holds no prepared statement");
        return -1;
    }
    return trans_->ExecuteSQL(sql_, params);
}

const std::vector<ColumnInfo>& StagingArea::Describe() const { return columns_; }

Cursor::Cursor(Transaction& trans, const rt::String& select_sql) : trans_(&trans), sql_(select_sql) {}
Cursor::Cursor(StagingArea& sqlsa) : sqlsa_(&sqlsa) {}
Cursor::~Cursor() = default;

int Cursor::Open(std::initializer_list<Param> params) { return Open(std::vector<Param>(params)); }

int Cursor::Open(const std::vector<Param>& params) {
    Transaction* t = trans_;
    rt::String sql = sql_;
    if (sqlsa_) {
        t = sqlsa_->transaction();
        sql = sqlsa_->sql();
        if (!t) return -1;  // nothing prepared, no transaction to report on
        if (sql.is_null()) {
            t->set_error(kOwnErrorCode, "the staging area holds no prepared statement");
            return -1;
        }
    }
    if (stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is already open");
        return -1;
    }
    Statement st = t->prepare(sql);
    if (!st) return -1;
    if (!st.is_query()) {
        t->set_error(kOwnErrorCode, "a cursor needs a SELECT statement");
        return -1;
    }
    if (!st.bind_all(params)) return -1;
    stmt_ = std::move(st);
    at_end_ = false;
    failed_ = false;
    t->set_ok();
    return 0;
}

int Cursor::Fetch(std::initializer_list<Target> into) { return Fetch(std::vector<Target>(into)); }

int Cursor::Fetch(const std::vector<Target>& into) {
    Transaction* t = sqlsa_ ? sqlsa_->transaction() : trans_;
    if (!t) return -1;
    if (!stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is not open");
        return -1;
    }
    if (!t->check_connected()) return -1;
    if (static_cast<int>(into.size()) != stmt_.column_count()) {
        t->set_error(kOwnErrorCode, count_mismatch(into.size(), stmt_.column_count()));
        return -1;
    }
    // A cursor whose reading failed stays failed until it is closed and
    // opened again: a database would otherwise run the query from its
    // first row again (SQLite does after an error), and a loop that reads
    // until SQLCode 100 would read rows twice, or never end.  So does one
    // opened on a connection that has since been closed.
    if (failed_) {
        t->set_error(kOwnErrorCode, "the cursor failed; close it and open it again");
        return -1;
    }
    if (stmt_.owner() != t) {
        failed_ = true;
        t->set_error(kOwnErrorCode, "the cursor was opened on a connection that has been closed; close it and open it again");
        return -1;
    }
    if (at_end_) {
        t->set_status(100);
        return 100;
    }
    Statement::Step s = stmt_.step();
    if (s == Statement::Step::Error) {
        failed_ = true;
        if (t->SQLCode() != -1) t->set_error(kOwnErrorCode, "the cursor's statement failed");
        return -1;
    }
    if (s == Statement::Step::Done) {
        at_end_ = true;
        return 100;
    }
    // A value its target cannot take fails this FETCH alone, with the
    // targets unchanged; the next FETCH reads the next row.
    std::vector<Converted> values;
    std::string err;
    if (!fetch_row(*stmt_.stmt_, into, values, err, &stmt_.columns())) {
        t->set_error(kOwnErrorCode, err);
        return -1;
    }
    for (std::size_t k = 0; k < into.size(); ++k) assign(values[k], into[k]);
    t->set_ok(1);
    return 0;
}

int Cursor::Close() {
    Transaction* t = sqlsa_ ? sqlsa_->transaction() : trans_;
    if (!t) return -1;
    if (!stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is not open");
        return -1;
    }
    stmt_ = Statement();
    failed_ = false;
    t->set_ok();
    return 0;
}

const std::vector<ColumnInfo>& Cursor::columns() const { return stmt_.columns(); }

}  // namespace db
