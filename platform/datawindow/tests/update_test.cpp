// Update's traffic with the database, statement by statement: the SQL texts
// in their order, every bound value with its kind, the answers each failure
// gives (dberror, the return code) and the change flags afterwards.  A fake
// transaction records what it is sent and answers from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/transaction.h"

namespace {

using dw::Buffer;
using dw::DataWindow;
using dw::RowStatus;
using dw::SqlResult;
using dw::Value;

const char* kind_name(dw::Kind k) {
    switch (k) {
        case dw::Kind::Null: return "null";
        case dw::Kind::String: return "string";
        case dw::Kind::Number: return "number";
        case dw::Kind::Boolean: return "boolean";
        case dw::Kind::Date: return "date";
        case dw::Kind::Time: return "time";
        case dw::Kind::DateTime: return "datetime";
        case dw::Kind::Integer: return "integer";
        case dw::Kind::Decimal: return "decimal";
    }
    return "?";
}

// Records each statement as "SQL | kind text, kind text ..." and answers
// the n-th (1-based) from `script`, else with one row affected.  With
// `tracks` it keeps what waits for the end of its transaction, as the
// platform's transaction object does, and ends it when told (end()).
// It stands ended while `ended_text` is set.
class RecordingTransaction : public dw::Transaction {
public:
    bool connected() const override { return connected_; }
    SqlResult query(std::string_view, const std::vector<Value>&, const RowSink&) override { return {}; }
    SqlResult execute(std::string_view sql, const std::vector<Value>& params) override {
        std::string line(sql);
        line += " |";
        for (std::size_t i = 0; i < params.size(); ++i)
            line += std::string(i ? ", " : " ") + kind_name(params[i].kind()) + " " + params[i].text();
        sent.push_back(line);
        auto it = script.find(sent.size());
        if (it != script.end()) {
            if (it->second.code < 0 && ends_on_failure) end(false);  // the database ended the transaction
            return it->second;
        }
        SqlResult ok;
        ok.affected = 1;
        return ok;
    }
    SqlResult prepare(std::string_view) override { return {}; }
    Value last_identity() override {
        if (!ends_at_identity.empty()) {  // the database ends the transaction as the identity is read
            ended_text = ends_at_identity;
            end(false);
        }
        return identity;
    }
    std::string ended() const override { return ended_text; }
    bool tells_identity() const override { return tells; }
    // Records each value asked about as "table.column value".
    bool keeps_digits(std::string_view table, std::string_view column, const Value& v) override {
        asked.push_back(std::string(table) + "." + std::string(column) + " " + v.text());
        return v.text() != refused;
    }
    Outcome await_end(const std::shared_ptr<EndHook>& hook) override {
        if (!tracks) return Outcome::Unknown;
        if (autocommit) return Outcome::Stored;
        waiting.push_back(hook);
        return Outcome::Waiting;
    }
    // COMMIT (true) or ROLLBACK (false): each waiting hook is told, the
    // newest first for a rollback.
    void end(bool committed) {
        auto ending = std::move(waiting);
        waiting.clear();
        if (!committed) std::reverse(ending.begin(), ending.end());
        for (auto& w : ending)
            if (auto hook = w.lock()) (*hook)(committed);
    }

    bool connected_ = true;
    std::vector<std::string> asked;
    std::string refused;  // the decimal the database would not keep
    std::vector<std::string> sent;
    std::map<std::size_t, SqlResult> script;
    Value identity = Value::integer(41);
    bool tells = true;  // the database tells a new row's identity
    bool tracks = false;
    bool autocommit = false;
    bool ends_on_failure = false;
    std::string ended_text;        // why the transaction stands ended ("" while it goes on)
    std::string ends_at_identity;  // the reason it ends with when an identity is read
    std::vector<std::weak_ptr<EndHook>> waiting;
};

SqlResult failure(long dbcode, const char* text) {
    SqlResult r;
    r.code = -1;
    r.dbcode = dbcode;
    r.error = text;
    return r;
}

SqlResult nothing_affected() { return {}; }

// Keyed on the identity id and the date rq (so a null key value shows);
// note is read but never written.
constexpr const char* kSyntax =
    "datawindow(style=grid) table("
    "column=(type=long key=yes identity=yes name=id dbname=\"stock.id\") "
    "column=(type=char(4) update=yes name=code dbname=\"stock.code\") "
    "column=(type=decimal(2) update=yes name=price dbname=\"stock.price\") "
    "column=(type=longlong update=yes name=qty dbname=\"stock.qty\") "
    "column=(type=date key=yes update=yes name=rq dbname=\"stock.rq\") "
    "column=(type=char(10) name=note dbname=\"stock.note\") "
    "retrieve=\"SELECT id, code, price, qty, rq, note FROM stock\" update=\"stock\")";

class UpdateTraffic : public ::testing::Test {
protected:
    void SetUp() override {
        d.SetTransObject(&db);
        d.events().dberror = [this](long code, const std::string& text, const std::string& sql, Buffer b, long row) {
            const char* buf = b == Buffer::Primary ? "primary" : b == Buffer::Filter ? "filter" : "delete";
            dberrors.push_back(std::to_string(code) + " " + text + " [" + sql + "] " + buf + " " + std::to_string(row));
            return 1L;
        };
        load();
    }
    // The object afresh with four rows as a retrieval leaves them.
    void load() {
        ASSERT_EQ(d.create(kSyntax), 1);
        const char* rows[][6] = {{"1", "A", "1.50", "9007199254740993", "2004-04-30", "n1"},
                                 {"2", "B", "2.25", "5", "", "n2"},
                                 {"3", "C", "0", "7", "2004-05-02", "n3"},
                                 {"4", "D", "10", "-1", "2004-05-03", "n4"}};
        for (auto& r : rows) {
            long at = d.InsertRow(0);
            const char* cols[] = {"id", "code", "price", "qty", "rq", "note"};
            for (int c = 0; c < 6; ++c) {
                if (!*r[c]) continue;
                ASSERT_EQ(d.SetItem(at, cols[c], Value::string(r[c])), 1) << cols[c];
            }
        }
        d.ResetUpdate();
    }
    // Every kind of change: row id 1 deleted; id 2 changes qty and its null
    // key rq; id 4 changes code and is filtered out; a new row with values
    // and one left empty after it (InsertRow(0) appends).
    void change_everything() {
        ASSERT_EQ(d.SetItem(2, "qty", Value::string("6")), 1);
        ASSERT_EQ(d.SetItem(2, "rq", Value::string("2004-06-01")), 1);
        ASSERT_EQ(d.SetItem(4, "code", Value::string("DD")), 1);
        ASSERT_EQ(d.SetItem(4, "note", Value::string("not sent")), 1);
        ASSERT_EQ(d.DeleteRow(1), 1);
        ASSERT_EQ(d.SetFilter("id <> 4"), 1);
        ASSERT_EQ(d.Filter(), 1);
        long fresh = d.InsertRow(0);
        ASSERT_EQ(d.SetItem(fresh, "code", Value::string("E")), 1);
        ASSERT_EQ(d.SetItem(fresh, "price", Value::string("3.10")), 1);
        ASSERT_EQ(d.SetItem(fresh, "qty", Value::string("-9223372036854775808")), 1);
        d.InsertRow(0);  // stays New: never written
    }
    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (auto& e : d.log())
            if (e.what == dw::LogEntry::Update) out.push_back(e.text + " -> " + e.answer);
        return out;
    }

    RecordingTransaction db;
    DataWindow d;
    std::vector<std::string> dberrors;
};

const std::vector<std::string> kEveryStatement = {
    "DELETE FROM stock WHERE id = ? AND rq = ? | integer 1, date 2004-04-30",
    "UPDATE stock SET qty = ?, rq = ? WHERE id = ? AND rq IS NULL | integer 6, date 2004-06-01, integer 2",
    "INSERT INTO stock (code, price, qty, rq) VALUES (?, ?, ?, ?) | string E, decimal 3.1, integer "
    "-9223372036854775808, null ",
    "UPDATE stock SET code = ? WHERE id = ? AND rq = ? | string DD, integer 4, date 2004-05-03",
};

TEST_F(UpdateTraffic, DeletesThenPrimaryRowsThenFilteredRowsEachFoundByItsOriginalKey) {
    change_everything();
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    EXPECT_EQ(db.sent, kEveryStatement);
    EXPECT_TRUE(dberrors.empty());
    std::vector<std::string> log;
    for (auto& s : kEveryStatement) log.push_back(s.substr(0, s.find(" |")) + " -> 0");
    EXPECT_EQ(logged(), log);
    // The database's id comes back into the inserted row; every flag is
    // reset, and the empty row stays new, to be inserted once filled.
    EXPECT_EQ(d.GetItemString(3, "id"), "41");
    EXPECT_EQ(d.ModifiedCount(), 0);
    EXPECT_EQ(d.DeletedCount(), 0);
    for (long r = 1; r <= d.RowCount(); ++r)
        EXPECT_EQ(d.GetItemStatus(r, 0), r < d.RowCount() ? RowStatus::NotModified : RowStatus::New) << r;
    EXPECT_EQ(d.GetItemStatus(1, 0, Buffer::Filter), RowStatus::NotModified);
    // A second Update has nothing to write.
    db.sent.clear();
    ASSERT_EQ(d.Update(), 1);
    EXPECT_TRUE(db.sent.empty());
}

TEST_F(UpdateTraffic, WithoutResettingTheFlagsTheSameStatementsRunAgain) {
    change_everything();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(d.GetItemString(3, "id"), "41");
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NewModified);
    EXPECT_EQ(d.GetItemStatus(1, 0, Buffer::Filter), RowStatus::DataModified);
    db.sent.clear();
    ASSERT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, kEveryStatement);
}

// Kept flags on a transaction that can tell when its work is stored: they
// stay until the COMMIT, and an Update before it sends only what changed
// since the last one (an inserted row is not inserted again, a deleted row
// not deleted again, a row is found by its key as written).
TEST_F(UpdateTraffic, KeptFlagsWaitForTheCommitAndTheNextUpdateSendsOnlyWhatChangedSince) {
    db.tracks = true;
    change_everything();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, kEveryStatement);
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.ModifiedCount(), 3);
    EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NewModified);

    db.sent.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, std::vector<std::string>{});
    ASSERT_EQ(d.SetItem(1, "qty", Value::string("8")), 1);
    ASSERT_EQ(d.SetItem(3, "code", Value::string("F")), 1);
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, (std::vector<std::string>{
                           "UPDATE stock SET qty = ? WHERE id = ? AND rq = ? | integer 8, integer 2, date 2004-06-01",
                           "UPDATE stock SET code = ? WHERE id = ? AND rq IS NULL | string F, integer 41"}));
    ASSERT_EQ(d.SetItem(2, "price", Value::string("9")), 1);  // not written before the commit
    EXPECT_EQ(d.ModifiedCount(), 4);

    db.end(true);
    EXPECT_EQ(d.DeletedCount(), 0);
    EXPECT_EQ(d.ModifiedCount(), 1);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::NotModified);
    EXPECT_EQ(d.GetItemStatus(2, 0), RowStatus::DataModified);
    EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NotModified);
    EXPECT_EQ(d.GetItemStatus(4, 0), RowStatus::New);  // never written
    EXPECT_EQ(d.GetItemStatus(1, 0, Buffer::Filter), RowStatus::NotModified);
    EXPECT_EQ(d.GetItem(1, "qty", Buffer::Primary, true)->text(), "8");  // the originals are what was stored
    db.sent.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, std::vector<std::string>{
                           "UPDATE stock SET price = ? WHERE id = ? AND rq = ? | decimal 9, integer 3, date 2004-05-02"});
}

// After a rollback every change is pending again and sent whole; a new row
// written and then deleted before the end is deleted where it was written,
// and is gone for good when the transaction is.
TEST_F(UpdateTraffic, AfterARollbackEveryChangeIsSentWholeAgain) {
    db.tracks = true;
    change_everything();
    ASSERT_EQ(d.Update(true, false), 1);
    ASSERT_EQ(d.Update(true, false), 1);
    db.end(false);
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.ModifiedCount(), 3);
    db.sent.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, kEveryStatement);

    ASSERT_EQ(d.DeleteRow(3), 1);  // the new row, inserted as id 41
    EXPECT_EQ(d.DeletedCount(), 2);
    db.sent.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, std::vector<std::string>{"DELETE FROM stock WHERE id = ? AND rq IS NULL | integer 41"});
    db.end(false);
    EXPECT_EQ(d.DeletedCount(), 1);
    db.sent.clear();
    ASSERT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, (std::vector<std::string>{kEveryStatement[0], kEveryStatement[1], kEveryStatement[3]}));
}

// The database ends the transaction while an Update runs: the work written
// before is forgotten at once, the failing Update keeps every flag, and the
// rows the transaction no longer holds leave the delete buffer afterwards.
TEST_F(UpdateTraffic, ATransactionEndedDuringAnUpdateLeavesEveryChangePending) {
    db.tracks = true;
    db.ends_on_failure = true;
    change_everything();
    ASSERT_EQ(d.Update(true, false), 1);
    ASSERT_EQ(d.DeleteRow(3), 1);  // the new row, written
    ASSERT_EQ(d.SetItem(1, "qty", Value::string("8")), 1);
    db.sent.clear();
    db.script = {{2, failure(1299, "the database rolled back")}};
    EXPECT_EQ(d.Update(true, false), -1);
    EXPECT_EQ(db.sent, (std::vector<std::string>{
                           "DELETE FROM stock WHERE id = ? AND rq IS NULL | integer 41",
                           "UPDATE stock SET qty = ? WHERE id = ? AND rq = ? | integer 8, integer 2, date 2004-06-01"}));
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.ModifiedCount(), 2);
    db.sent.clear();
    db.script.clear();
    ASSERT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, (std::vector<std::string>{
                           kEveryStatement[0],
                           "UPDATE stock SET qty = ?, rq = ? WHERE id = ? AND rq IS NULL | integer 8, date 2004-06-01, integer 2",
                           kEveryStatement[3]}));
}

// The transaction ends under an Update between two statements (here as the
// inserted row's identity is read): no statement follows, Update fails with
// the reason, naming the statement that was next, and every change stays
// pending, sent whole by the Update after the owner's rollback.
TEST_F(UpdateTraffic, NoStatementFollowsTheEndOfTheTransaction) {
    db.tracks = true;
    db.ends_at_identity = "the database rolled back the transaction";
    change_everything();
    EXPECT_EQ(d.Update(true, false), -1);
    EXPECT_EQ(db.sent, std::vector<std::string>(kEveryStatement.begin(), kEveryStatement.begin() + 3));
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 the database rolled back the transaction [UPDATE stock SET code = "
                                                 "? WHERE id = ? AND rq = ?] filter 1"});
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.ModifiedCount(), 3);
    db.sent.clear();
    EXPECT_EQ(d.Update(true, false), -1);
    EXPECT_TRUE(db.sent.empty());

    db.ended_text.clear();  // the owner's rollback
    db.ends_at_identity.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, kEveryStatement);
}

// Where every statement is stored at once, kept flags are reset at once.
// Work waiting for one transaction is not written through another; a
// DataWindow reset, or gone, waits no more.
TEST_F(UpdateTraffic, WhereTheWorkIsAndWhoWaitsForIt) {
    db.tracks = true;
    db.autocommit = true;
    change_everything();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(d.DeletedCount(), 0);
    EXPECT_EQ(d.ModifiedCount(), 0);
    EXPECT_EQ(d.GetItemStatus(4, 0), RowStatus::New);

    db.autocommit = false;
    ASSERT_EQ(d.SetItem(1, "qty", Value::string("8")), 1);
    ASSERT_EQ(d.Update(true, false), 1);
    RecordingTransaction other;
    d.SetTransObject(&other);
    ASSERT_EQ(d.SetItem(1, "qty", Value::string("9")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_TRUE(other.sent.empty());
    ASSERT_EQ(dberrors.size(), 1u);
    EXPECT_NE(dberrors[0].find("another transaction"), std::string::npos) << dberrors[0];
    d.SetTransObject(&db);
    db.sent.clear();
    ASSERT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(db.sent, std::vector<std::string>{
                           "UPDATE stock SET qty = ? WHERE id = ? AND rq = ? | integer 9, integer 2, date 2004-06-01"});

    ASSERT_EQ(d.Reset(), 1);  // the rows it wrote are gone from it: nothing waits for db any more
    ASSERT_EQ(d.InsertRow(0), 1);
    ASSERT_EQ(d.SetItem(1, "code", Value::string("R")), 1);
    d.SetTransObject(&other);
    EXPECT_EQ(d.Update(true, false), 1);
    EXPECT_EQ(other.sent.size(), 1u);
    db.end(true);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::NewModified);

    {
        DataWindow gone;
        ASSERT_EQ(gone.create(kSyntax), 1);
        gone.SetTransObject(&db);
        ASSERT_EQ(gone.InsertRow(0), 1);
        ASSERT_EQ(gone.SetItem(1, "code", Value::string("G")), 1);
        ASSERT_EQ(gone.Update(true, false), 1);
        EXPECT_EQ(db.waiting.size(), 1u);
    }
    db.end(true);  // tells no one
}

// Where a statement fails, Update stops there: the dberror names the
// statement, its buffer and row; -1; nothing after it runs; flags are kept.
TEST_F(UpdateTraffic, AFailureStopsAtItsStatement) {
    struct Case {
        std::size_t statement;
        SqlResult answer;
        std::string dberror;
    };
    const Case cases[] = {
        {1, failure(19, "locked"), "19 locked [DELETE FROM stock WHERE id = ? AND rq = ?] delete 1"},
        {1, nothing_affected(),
         "-1 Row changed between retrieve and update. [DELETE FROM stock WHERE id = ? AND rq = ?] delete 1"},
        {2, failure(5, "busy"), "5 busy [UPDATE stock SET qty = ?, rq = ? WHERE id = ? AND rq IS NULL] primary 1"},
        {2, nothing_affected(),
         "-1 Row changed between retrieve and update. [UPDATE stock SET qty = ?, rq = ? WHERE id = ? AND rq IS NULL] "
         "primary 1"},
        {3, failure(23, "constraint"),
         "23 constraint [INSERT INTO stock (code, price, qty, rq) VALUES (?, ?, ?, ?)] primary 3"},
        {4, nothing_affected(),
         "-1 Row changed between retrieve and update. [UPDATE stock SET code = ? WHERE id = ? AND rq = ?] filter 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dberror);
        load();
        db.sent.clear();
        db.script = {{c.statement, c.answer}};
        dberrors.clear();
        change_everything();
        EXPECT_EQ(d.Update(), -1);
        EXPECT_EQ(db.sent, std::vector<std::string>(kEveryStatement.begin(), kEveryStatement.begin() + c.statement));
        EXPECT_EQ(dberrors, std::vector<std::string>{c.dberror});
        EXPECT_EQ(d.DeletedCount(), 1);
        EXPECT_EQ(d.ModifiedCount(), 3);
        EXPECT_EQ(logged().back(), c.dberror.substr(c.dberror.find('[') + 1, c.dberror.find(']') - c.dberror.find('[') - 1) +
                                       " -> " + std::to_string(c.answer.code));
    }
}

TEST_F(UpdateTraffic, AnInsertThatAffectsNoRowIsNoFailure) {
    change_everything();
    db.script = {{3, nothing_affected()}};
    EXPECT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, kEveryStatement);
    EXPECT_TRUE(dberrors.empty());
}

// A text longer than its char(n) column (in bytes: GBK counts two) stops
// Update at its row, after the statements of the rows before it.
TEST_F(UpdateTraffic, AValueTooLongForItsColumnStopsAtItsRow) {
    change_everything();
    ASSERT_EQ(d.SetItem(3, "code", Value::string("价格X")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 Value too long for column code (5 bytes, at most 4) [] primary 3"});
    EXPECT_EQ(db.sent, std::vector<std::string>(kEveryStatement.begin(), kEveryStatement.begin() + 2));
    EXPECT_EQ(d.DeletedCount(), 1);
}

// A decimal that the database would store as another number stops Update
// before any statement runs: the dberror names the value, the column and the
// row; the flags stay.  Only the decimals that statements write are asked
// about (row id 4's price is written from the filter buffer).
TEST_F(UpdateTraffic, ADecimalTheDatabaseWouldNotKeepStopsUpdateBeforeAnyStatement) {
    const std::string price = "stock.price 3.1", filtered_price = "stock.price 12345.67";
    struct Case {
        const char* refused;
        std::vector<std::string> asked;
        std::string dberror;
    };
    const Case cases[] = {
        {"", {price, filtered_price}, ""},
        {"3.1", {price},
         "-1 Value 3.1 for column price in row 3 cannot be stored exactly: the database keeps it as a real of 15 "
         "significant digits [] primary 3"},
        {"12345.67", {price, filtered_price},
         "-1 Value 12345.67 for column price in row 1 of the filtered rows cannot be stored exactly: the database "
         "keeps it as a real of 15 significant digits [] filter 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        load();
        db.sent.clear();
        db.asked.clear();
        db.refused = c.refused;
        dberrors.clear();
        ASSERT_EQ(d.SetItem(4, "price", Value::string("12345.67")), 1);
        change_everything();
        if (c.dberror.empty()) {
            EXPECT_EQ(d.Update(), 1);
            EXPECT_EQ(db.sent.size(), kEveryStatement.size());
            EXPECT_TRUE(dberrors.empty());
        } else {
            EXPECT_EQ(d.Update(), -1);
            EXPECT_TRUE(db.sent.empty());
            EXPECT_EQ(dberrors, std::vector<std::string>{c.dberror});
            EXPECT_EQ(d.DeletedCount(), 1);
            EXPECT_EQ(d.ModifiedCount(), 3);
        }
        EXPECT_EQ(db.asked, c.asked);
    }
}

// Only what a statement writes is checked: a text too long for its column
// in a column the statement leaves alone (not updatable, or not changed)
// does not stop the row.
TEST_F(UpdateTraffic, OnlyTheValuesWrittenAreCheckedForLength) {
    ASSERT_EQ(d.SetItem(1, "code", Value::string("LONGER")), 1);
    d.ResetUpdate();  // as a database that does not enforce the length may hold it
    ASSERT_EQ(d.SetItem(1, "qty", Value::string("3")), 1);
    long r = d.InsertRow(0);
    ASSERT_EQ(d.SetItem(r, "code", Value::string("N")), 1);
    ASSERT_EQ(d.SetItem(r, "note", Value::string("a note longer than ten bytes")), 1);
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    EXPECT_EQ(db.sent, (std::vector<std::string>{
                           "UPDATE stock SET qty = ? WHERE id = ? AND rq = ? | integer 3, integer 1, date 2004-04-30",
                           "INSERT INTO stock (code, price, qty, rq) VALUES (?, ?, ?, ?) | string N, null , null , null "}));
    ASSERT_EQ(d.SetItem(1, "code", Value::string("价格X")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 Value too long for column code (5 bytes, at most 4) [] primary 1"});
}

// The syntax without every occurrence of `part`.
std::string without(std::string s, std::string_view part) {
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
    return s;
}

TEST_F(UpdateTraffic, WhatIsRefusedBeforeAnyStatement) {
    struct Case {
        std::string syntax;
        bool connected;
        std::string ended;  // why the transaction stands ended
        std::string dberror;
    };
    const Case cases[] = {
        {kSyntax, false, "", "-1 not connected [] primary 0"},
        {without(kSyntax, " update=\"stock\""), true, "", "-1 DataWindow has no update table [] primary 0"},
        {without(kSyntax, "key=yes "), true, "", "-1 DataWindow has no key columns [] primary 0"},
        {kSyntax, true, "the transaction was rolled back: disk full",
         "-1 the transaction was rolled back: disk full [] primary 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dberror);
        DataWindow k;
        ASSERT_EQ(k.create(c.syntax), 1);
        k.SetTransObject(&db);
        k.events().dberror = d.events().dberror;
        ASSERT_EQ(k.InsertRow(0), 1);
        ASSERT_EQ(k.SetItem(1, "code", Value::string("X")), 1);
        db.connected_ = c.connected;
        db.ended_text = c.ended;
        dberrors.clear();
        EXPECT_EQ(k.Update(), -1);
        EXPECT_TRUE(db.sent.empty());
        EXPECT_EQ(dberrors, std::vector<std::string>{c.dberror});
        EXPECT_EQ(k.GetItemStatus(1, 0), RowStatus::NewModified);
    }
    // Without key columns, a DataWindow with nothing to write updates fine.
    DataWindow k;
    ASSERT_EQ(k.create(without(kSyntax, "key=yes ")), 1);
    k.SetTransObject(&db);
    db.connected_ = true;
    db.ended_text.clear();
    EXPECT_EQ(k.Update(), 1);
}

// The text being edited is accepted first (Update(false) leaves it in the
// edit); a text the column refuses stops Update before any statement.
TEST_F(UpdateTraffic, TheEditedTextIsAcceptedFirst) {
    ASSERT_EQ(d.SetRow(1), 1);
    ASSERT_EQ(d.SetColumn("qty"), 1);
    ASSERT_EQ(d.SetText("8"), 1);
    ASSERT_EQ(d.Update(false), 1);
    EXPECT_TRUE(db.sent.empty());
    ASSERT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, std::vector<std::string>{
                           "UPDATE stock SET qty = ? WHERE id = ? AND rq = ? | integer 8, integer 1, date 2004-04-30"});
    db.sent.clear();
    ASSERT_EQ(d.SetText("eight"), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_TRUE(db.sent.empty());
    EXPECT_TRUE(dberrors.empty());
}

// Only updatable columns are written, and a row with none to write sends nothing.
TEST_F(UpdateTraffic, ColumnsThatAreNotUpdatableAreNeverWritten) {
    ASSERT_EQ(d.SetItem(1, "note", Value::string("local")), 1);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::DataModified);
    ASSERT_EQ(d.Update(), 1);
    EXPECT_TRUE(db.sent.empty());
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::NotModified);
    // The identity is the database's: where it gives none after the
    // INSERT, the Update fails and the row stays new, whatever was typed.
    db.identity = Value();
    long r = d.InsertRow(0);
    ASSERT_EQ(d.SetItem(r, "id", Value::string("99")), 1);
    ASSERT_EQ(d.SetItem(r, "note", Value::string("x")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_EQ(db.sent, std::vector<std::string>{"INSERT INTO stock (code, price, qty, rq) VALUES (?, ?, ?, ?) | null , "
                                                "null , null , null "});
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 The database did not tell the value it gave identity column id of "
                                                 "the new row [INSERT INTO stock (code, price, qty, rq) VALUES (?, ?, "
                                                 "?, ?)] primary 5"});
    EXPECT_EQ(d.GetItemStatus(r, 0), RowStatus::NewModified);
}

// ---- updatewhere, identities the database cannot tell, AutoCommit

// The WHERE clause as updatewhere says: 0 the key; 1 the key and every
// updatable column; 2 the key and the columns the statement changes (of a
// deleted row, those changed before it was deleted).  Each compares the
// value retrieved, a null as IS NULL; a real as the shortest text that
// reads back as it.
TEST_F(UpdateTraffic, TheWhereClauseComparesWhatUpdatewhereNames) {
    constexpr const char* kWhereSyntax =
        "datawindow(style=grid) table("
        "column=(type=long key=yes name=id dbname=\"stock.id\") "
        "column=(type=char(4) update=yes name=code dbname=\"stock.code\") "
        "column=(type=real update=yes name=price dbname=\"stock.price\") "
        "column=(type=long update=yes name=qty dbname=\"stock.qty\") "
        "column=(type=char(10) name=note dbname=\"stock.note\") "
        "retrieve=\"SELECT id, code, price, qty, note FROM stock\" update=\"stock\" updatewhere=@)";
    struct Case {
        const char* where;
        std::vector<std::string> sent;
    } cases[] = {
        {"0",
         {"DELETE FROM stock WHERE id = ? | integer 2",
          "UPDATE stock SET qty = ? WHERE id = ? | integer 8, integer 1"}},
        {"1",
         {"DELETE FROM stock WHERE id = ? AND code = ? AND price = ? AND qty IS NULL | integer 2, string B, number 2",
          "UPDATE stock SET qty = ? WHERE id = ? AND code = ? AND price = ? AND qty = ? | integer 8, integer 1, string "
          "A, number 1.1, integer 7"}},
        {"2",
         {"DELETE FROM stock WHERE id = ? AND code = ? | integer 2, string B",
          "UPDATE stock SET qty = ? WHERE id = ? AND qty = ? | integer 8, integer 1, integer 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("updatewhere=") + c.where);
        std::string syntax = kWhereSyntax;
        syntax.replace(syntax.find('@'), 1, c.where);
        DataWindow k;
        ASSERT_EQ(k.create(syntax), 1);
        k.SetTransObject(&db);
        ASSERT_EQ(k.InsertRow(0), 1);
        ASSERT_EQ(k.InsertRow(0), 2);
        for (auto [row, col, v] : {std::tuple{1, "id", "1"}, {1, "code", "A"}, {1, "price", "1.1"}, {1, "qty", "7"},
                                   {2, "id", "2"}, {2, "code", "B"}, {2, "price", "2"}})
            ASSERT_EQ(k.SetItem(row, col, Value::string(v)), 1) << col;
        k.ResetUpdate();
        ASSERT_EQ(k.SetItem(2, "code", Value::string("BB")), 1);  // then deleted
        ASSERT_EQ(k.DeleteRow(2), 1);
        ASSERT_EQ(k.SetItem(1, "qty", Value::string("8")), 1);
        ASSERT_EQ(k.SetItem(1, "note", Value::string("not sent")), 1);
        db.sent.clear();
        ASSERT_EQ(k.Update(), 1);
        EXPECT_EQ(db.sent, c.sent);
    }
    DataWindow bad;
    ASSERT_EQ(bad.create(std::string(kWhereSyntax).replace(std::string(kWhereSyntax).find('@'), 1, "3")), 1);
    bad.SetTransObject(&db);
    bad.events().dberror = d.events().dberror;
    ASSERT_EQ(bad.InsertRow(0), 1);
    ASSERT_EQ(bad.SetItem(1, "code", Value::string("X")), 1);
    db.sent.clear();
    EXPECT_EQ(bad.Update(), -1);
    EXPECT_TRUE(db.sent.empty());
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 DataWindow.Table.UpdateWhere is 0, 1 or 2, not \"3\" [] primary 0"});
}

// Where the database cannot tell a new row's identity, no statement runs:
// the Update says so and every row stays as it was, new rows new.  Rows
// that are not new are saved as ever.
TEST_F(UpdateTraffic, AnIdentityTheDatabaseCannotTellSavesNoNewRow) {
    db.tells = false;
    change_everything();
    EXPECT_EQ(d.Update(), -1);
    EXPECT_TRUE(db.sent.empty());
    EXPECT_EQ(dberrors, std::vector<std::string>{"-1 The database does not tell the value it gives identity column id of "
                                                 "a new row: the new row is not saved [] primary 3"});
    EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NewModified);
    EXPECT_EQ(d.DeletedCount(), 1);
    EXPECT_EQ(d.ModifiedCount(), 3);
    ASSERT_EQ(d.DeleteRow(3), 1);  // the new row goes; the rest saves
    dberrors.clear();
    ASSERT_EQ(d.Update(), 1);
    EXPECT_EQ(db.sent, (std::vector<std::string>{kEveryStatement[0], kEveryStatement[1], kEveryStatement[3]}));
}

// Where each statement stores itself (AutoCommit), a failing statement
// leaves the rows written before it stored: they are marked so at once,
// and the next Update sends the failing row and those after it only.  In a
// transaction the flags stay as they were.
TEST_F(UpdateTraffic, WithAutoCommitTheRowsStoredBeforeAFailureAreNotSentAgain) {
    for (bool autocommit : {true, false}) {
        SCOPED_TRACE(autocommit ? "AutoCommit" : "a transaction");
        load();
        db.tracks = true;
        db.autocommit = autocommit;
        db.sent.clear();
        dberrors.clear();
        change_everything();
        db.script = {{3, failure(23, "constraint")}};  // the INSERT
        EXPECT_EQ(d.Update(), -1);
        EXPECT_EQ(db.sent, std::vector<std::string>(kEveryStatement.begin(), kEveryStatement.begin() + 3));
        EXPECT_EQ(d.DeletedCount(), autocommit ? 0 : 1);
        EXPECT_EQ(d.ModifiedCount(), autocommit ? 2 : 3);
        EXPECT_EQ(d.GetItemStatus(1, 0), autocommit ? RowStatus::NotModified : RowStatus::DataModified);
        EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NewModified);
        db.sent.clear();
        db.script.clear();
        if (!autocommit) db.end(false);  // the owner's rollback
        ASSERT_EQ(d.Update(), 1);
        EXPECT_EQ(db.sent, autocommit ? std::vector<std::string>(kEveryStatement.begin() + 2, kEveryStatement.end())
                                      : kEveryStatement);
    }
}

}  // namespace
