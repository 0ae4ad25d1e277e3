#include <gtest/gtest.h>

#include <array>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/dbtrans.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"

namespace {

using dw::Buffer;
using dw::DataWindow;
using dw::RowStatus;
using dw::Value;

class Data : public ::testing::Test {
protected:
    void SetUp() override {
        dwtest::register_fixtures();
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        exec(db::testdb::ddl("CREATE TABLE goods (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20), qty INTEGER, "
                             "rq DATE)"));
        exec("INSERT INTO goods (name, qty, rq) VALUES ('A', 5, '2004-04-30')");
        exec("INSERT INTO goods (name, qty, rq) VALUES ('P', 12, '2004-05-02')");
        exec("INSERT INTO goods (name, qty, rq) VALUES ('A', 7, NULL)");
        ASSERT_EQ(sqlca.Commit(), 0);
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        d.SetTransObject(sqlca);
        d.events().dberror = [this](long, const std::string& text, const std::string&, Buffer, long) {
            dberrors.push_back(text);
            return 1L;
        };
    }
    void exec(const std::string& sql) { ASSERT_GE(sqlca.ExecuteSQL(rt::String(sql)), 0) << sqlca.SQLErrText(); }
    // All rows of goods as "id:name:qty:rq" lines, by id.
    std::string table() {
        DataWindow probe;
        probe.set_dataobject("d_goods");
        probe.SetTransObject(sqlca);
        probe.Retrieve();
        std::string out;
        for (long r = 1; r <= probe.RowCount(); ++r)
            for (const char* c : {"id", "name", "qty", "rq"})
                out += probe.GetItemString(r, c) + (std::string(c) == "rq" ? "\n" : ":");
        return out;
    }
    // Table dwset with these rows (xh, dwname, colname, colvisible,
    // userid), and `lay` on d_layout over it, its dberrors recorded.
    void layouts(DataWindow& lay, const std::vector<std::array<const char*, 5>>& rows) {
        exec(db::testdb::ddl("CREATE TABLE dwset (id INTEGER PRIMARY KEY AUTOINCREMENT, xh VARCHAR(50), dwname "
                             "VARCHAR(50), colname VARCHAR(50), colvisible CHAR(1), userid VARCHAR(50))"));
        for (const auto& r : rows) {
            std::vector<rt::Any> values;
            for (const char* v : r) values.push_back(rt::String(v));
            ASSERT_GE(sqlca.ExecuteSQL("INSERT INTO dwset (xh, dwname, colname, colvisible, userid) VALUES (?, ?, ?, ?, ?)",
                                       values),
                      0)
                << sqlca.SQLErrText();
        }
        ASSERT_TRUE(lay.set_dataobject("d_layout"));
        lay.SetTransObject(sqlca);
        lay.events().dberror = d.events().dberror;
    }
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "data"};
    db::Transaction sqlca;
    DataWindow d;
    std::vector<std::string> dberrors;
};

TEST_F(Data, RetrieveEditUpdateRoundTrip) {
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(d.GetItem(1, "rq")->kind(), dw::Kind::Date);
    EXPECT_TRUE(d.GetItem(3, "rq")->is_null());
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::NotModified);
    // Modify row 2, delete row 1, insert a new row.
    ASSERT_EQ(d.SetItem(2, "qty", Value::number(13)), 1);
    EXPECT_EQ(d.GetItemStatus(2, 0), RowStatus::DataModified);
    EXPECT_EQ(d.GetItemStatus(2, 3), RowStatus::DataModified);
    EXPECT_EQ(d.GetItemStatus(2, 2), RowStatus::NotModified);
    EXPECT_EQ(d.GetItem(2, "qty", Buffer::Primary, true)->num(), 12);  // original
    ASSERT_EQ(d.DeleteRow(1), 1);
    long r = d.InsertRow(0);
    EXPECT_EQ(d.GetItemStatus(r, 0), RowStatus::New);
    d.SetItem(r, "name", Value::string("N"));
    d.SetItem(r, "rq", Value::string("2005-01-02"));
    EXPECT_EQ(d.GetItemStatus(r, 0), RowStatus::NewModified);
    EXPECT_EQ(d.ModifiedCount(), 2);
    EXPECT_EQ(d.DeletedCount(), 1);
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    EXPECT_EQ(d.ModifiedCount(), 0);
    EXPECT_EQ(d.DeletedCount(), 0);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::NotModified);
    // No commit by Update: the data is pending in the transaction.
    EXPECT_TRUE(sqlca.InTransaction());
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "2:P:13:2004-05-02\n3:A:7:\n4:N::2005-01-02\n");
    // The inserted row got the database's id and can be updated by key.
    EXPECT_EQ(d.GetItemString(3, "id"), "4");
    d.SetItem(3, "qty", Value::number(1));
    ASSERT_EQ(d.Update(), 1);
    sqlca.Commit();
    EXPECT_EQ(table(), "2:P:13:2004-05-02\n3:A:7:\n4:N:1:2005-01-02\n");
    // Generated statements carry placeholders, never the values.
    std::vector<std::string> sql;
    for (auto& e : d.log())
        if (e.what == dw::LogEntry::Update) sql.push_back(e.text);
    ASSERT_EQ(sql.size(), 4u);
    EXPECT_EQ(sql[0], "DELETE FROM goods WHERE id = ?");
    EXPECT_EQ(sql[1], "UPDATE goods SET qty = ? WHERE id = ?");
    EXPECT_EQ(sql[2], "INSERT INTO goods (name, qty, rq) VALUES (?, ?, ?)");
}

TEST_F(Data, VanishedRowFailsTheUpdateAndRollbackKeepsTheTable) {
    ASSERT_EQ(d.Retrieve(), 3);
    std::string before = table();
    exec("DELETE FROM goods WHERE id = 2");
    ASSERT_EQ(sqlca.Commit(), 0);
    before = table();
    d.SetItem(1, "qty", Value::number(99));  // id 1: fine
    d.SetItem(2, "qty", Value::number(98));  // id 2: gone
    EXPECT_EQ(d.Update(), -1);
    ASSERT_EQ(dberrors.size(), 1u);
    EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::DataModified);  // flags kept on failure
    ASSERT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(table(), before);
}

TEST_F(Data, ANullOriginalKeyValueIsFoundWithIsNull) {
    // Keyed on (name, rq): row 3 ('A', 7, no date) has a null key value.
    DataWindow k;
    ASSERT_EQ(k.create("datawindow(style=grid) table(column=(type=long name=id dbname=\"goods.id\") "
                       "column=(type=char(20) key=yes update=yes name=name dbname=\"goods.name\") "
                       "column=(type=long update=yes name=qty dbname=\"goods.qty\") "
                       "column=(type=date key=yes update=yes name=rq dbname=\"goods.rq\") "
                       "retrieve=\"SELECT id, name, qty, rq FROM goods ORDER BY id\" update=\"goods\")"),
              1);
    k.SetTransObject(sqlca);
    k.events().dberror = d.events().dberror;
    ASSERT_EQ(k.Retrieve(), 3);
    ASSERT_EQ(k.SetItem(3, "qty", Value::number(70)), 1);
    ASSERT_EQ(k.SetItem(1, "qty", Value::number(50)), 1);
    ASSERT_EQ(k.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    // The key's null is now changed to a date: the WHERE still names the null original.
    ASSERT_EQ(k.SetItem(3, "rq", Value::string("2004-06-01")), 1);
    ASSERT_EQ(k.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    ASSERT_EQ(k.DeleteRow(3), 1);
    ASSERT_EQ(k.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "1:A:50:2004-04-30\n2:P:12:2004-05-02\n");
    std::vector<std::string> sql;
    for (auto& e : k.log())
        if (e.what == dw::LogEntry::Update) sql.push_back(e.text);
    EXPECT_EQ(sql, (std::vector<std::string>{
                       "UPDATE goods SET qty = ? WHERE name = ? AND rq = ?",
                       "UPDATE goods SET qty = ? WHERE name = ? AND rq IS NULL",
                       "UPDATE goods SET rq = ? WHERE name = ? AND rq IS NULL",
                       "DELETE FROM goods WHERE name = ? AND rq = ?",
                   }));
}

// What the database gives takes its column's kind where that holds it
// exactly: a whole number in a long column, any number in a decimal
// column, a real in a number column, the digits of a text in a longlong
// column; a real with a fraction in a long column (SQLite lets a column
// hold it) stays what it is.
TEST_F(Data, RetrievedNumbersTakeTheKindsOfTheirColumns) {
    exec(db::testdb::ddl("CREATE TABLE nums (id integer NOT NULL PRIMARY KEY, l integer, d decimal(12,2), n real, "
                         "t varchar(30))"));
    exec("INSERT INTO nums (id, l, d, n, t) VALUES (1, 7, 12, 2.5, '9007199254740993')");
    exec("INSERT INTO nums (id, l, d, n, t) VALUES (2, -2147483648, 0.1, 3, '-1')");
    if (!db::testdb::on_server()) exec("INSERT INTO nums (id, l, d, n, t) VALUES (3, 12.5, NULL, NULL, NULL)");
    ASSERT_EQ(sqlca.Commit(), 0);
    DataWindow k;
    ASSERT_EQ(k.create("datawindow(style=grid) table(column=(type=long name=id) column=(type=long name=l) "
                       "column=(type=decimal(2) name=d) column=(type=number name=n) column=(type=longlong name=t) "
                       "retrieve=\"SELECT id, l, d, n, t FROM nums ORDER BY id\")"),
              1);
    k.SetTransObject(sqlca);
    ASSERT_EQ(k.Retrieve(), db::testdb::on_server() ? 2 : 3);
    auto item = [&](long r, const char* c) {
        const Value v = *k.GetItem(r, c);
        const char* kinds[] = {"null", "string", "number", "boolean", "date", "time", "datetime", "integer", "decimal"};
        return std::string(kinds[static_cast<int>(v.kind())]) + " " + v.text();
    };
    EXPECT_EQ(item(1, "l"), "integer 7");
    EXPECT_EQ(item(1, "d"), "decimal 12");
    EXPECT_EQ(item(1, "n"), "number 2.5");
    EXPECT_EQ(item(1, "t"), "integer 9007199254740993");
    EXPECT_EQ(item(2, "l"), "integer -2147483648");
    EXPECT_EQ(item(2, "d"), "decimal 0.1");
    EXPECT_EQ(item(2, "n"), "number 3");
    EXPECT_EQ(item(2, "t"), "integer -1");
    if (!db::testdb::on_server()) {
        EXPECT_EQ(item(3, "l"), "number 12.5");
    }
}

// Two rows whose 64-bit keys one double cannot tell apart: the edit of the
// second row changes that row, whatever whole-number or decimal type the
// key column is declared with (a long column keeps a retrieved value beyond
// its type as the database gave it).
TEST_F(Data, AnEditIsSavedIntoItsOwnRowWhateverItsKey) {
    exec(db::testdb::ddl("CREATE TABLE big (id bigint NOT NULL PRIMARY KEY, txt varchar(20))"));
    exec("INSERT INTO big (id, txt) VALUES (9007199254740992, 'a-other')");
    exec("INSERT INTO big (id, txt) VALUES (9007199254740993, 'b-mine')");
    exec("INSERT INTO big (id, txt) VALUES (-9223372036854775808, 'low')");
    ASSERT_EQ(sqlca.Commit(), 0);
    auto rows = [&] {
        std::string out;
        db::Cursor c(sqlca, "SELECT id, txt FROM big ORDER BY id");
        EXPECT_EQ(c.Open(), 0) << sqlca.SQLErrText();
        rt::String txt;
        rt::LongLong id;
        while (c.Fetch({&id, &txt}) == 0) out += std::to_string(id.get()) + ":" + txt.str() + " ";
        c.Close();
        return out;
    };
    for (const char* type : {"longlong", "long", "decimal(0)"}) {
        SCOPED_TRACE(type);
        DataWindow k;
        ASSERT_EQ(k.create(std::string("datawindow(style=grid) table(column=(type=") + type +
                           " key=yes name=id dbname=\"big.id\") column=(type=char(20) update=yes name=txt "
                           "dbname=\"big.txt\") retrieve=\"SELECT id, txt FROM big ORDER BY id\" update=\"big\")"),
                  1);
        k.SetTransObject(sqlca);
        k.events().dberror = d.events().dberror;
        ASSERT_EQ(k.Retrieve(), 3);
        EXPECT_EQ(k.GetItemString(1, "id"), "-9223372036854775808");
        EXPECT_EQ(k.GetItemString(2, "id"), "9007199254740992");
        EXPECT_EQ(k.GetItemString(3, "id"), "9007199254740993");
        ASSERT_EQ(k.SetItem(3, "txt", Value::string(std::string("mine-") + type)), 1);
        ASSERT_EQ(k.SetItem(1, "txt", Value::string(std::string("low-") + type)), 1);
        ASSERT_EQ(k.Update(), 1) << (dberrors.empty() ? "" : dberrors[0]);
        ASSERT_EQ(sqlca.Commit(), 0);
        EXPECT_EQ(rows(), "-9223372036854775808:low-" + std::string(type) + " 9007199254740992:a-other 9007199254740993:mine-" +
                              type + " ");
    }
}

// The update settings that Modify changes are the ones the next Update
// works by, and Describe answers them; a value outside a setting's range is
// refused with Modify's error text, no box, and changes nothing.
TEST_F(Data, UpdateSettingsChangedByModifyApplyToTheNextUpdate) {
    std::vector<std::string> boxes;
    d.events().message = [&](const std::string&, const std::string& text) { boxes.push_back(text); };
    auto statements = [&] {
        std::vector<std::string> out;
        for (auto& e : d.log())
            if (e.what == dw::LogEntry::Update) out.push_back(e.text);
        d.clear_log();
        return out;
    };
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(d.describe("DataWindow.Table.UpdateWhere"), "0");
    // UpdateWhere 1: the row is found by every updatable column as it was
    // read, so a change another program made is noticed.
    ASSERT_EQ(d.modify("DataWindow.Table.UpdateWhere=1"), "");
    EXPECT_EQ(d.describe("DataWindow.Table.UpdateWhere"), "1");
    exec("UPDATE goods SET qty = 50 WHERE id = 2");
    ASSERT_EQ(sqlca.Commit(), 0);
    ASSERT_EQ(d.SetItem(2, "name", Value::string("Q")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_EQ(statements(), std::vector<std::string>{"UPDATE goods SET name = ? WHERE id = ? AND name = ? AND qty = ? AND rq = ?"});
    ASSERT_EQ(sqlca.Rollback(), 0);
    // 2: by the columns the statement changes.
    ASSERT_EQ(d.modify("DataWindow.Table.UpdateWhere=2"), "");
    EXPECT_EQ(d.describe("DataWindow.Table.UpdateWhere"), "2");
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors.back());
    EXPECT_EQ(statements(), std::vector<std::string>{"UPDATE goods SET name = ? WHERE id = ? AND name = ?"});
    ASSERT_EQ(sqlca.Commit(), 0);
    // Values out of range: refused, nothing changes.
    for (const char* request : {"DataWindow.Table.UpdateWhere=7", "DataWindow.Table.UpdateWhere=-1",
                                "DataWindow.Table.UpdateWhere='1.5'", "DataWindow.Table.UpdateWhere=key",
                                "qty.Update=maybe", "id.Key=2", "id.Identity=''", "#3.Update='yes~tqty > 1'"}) {
        const std::string r = d.modify(request);
        EXPECT_EQ(r.rfind("Line 1  Column 1: ", 0), 0u) << request << " -> " << r;
    }
    EXPECT_EQ(d.describe("DataWindow.Table.UpdateWhere qty.Update id.Key id.Identity"), "2\nyes\nyes\nyes");
    EXPECT_TRUE(boxes.empty());
    // A column's Update, Key and Identity; #n names the same column.
    ASSERT_EQ(d.modify("DataWindow.Table.UpdateWhere=0 #3.Update=no name.Key=Yes rq.Update=false"), "");
    EXPECT_EQ(d.describe("qty.Update #3.update name.key rq.update"), "no\nno\nyes\nno");
    ASSERT_EQ(d.SetItem(1, "qty", Value::number(99)), 1);
    ASSERT_EQ(d.SetItem(1, "rq", Value::string("2010-01-01")), 1);
    ASSERT_EQ(d.SetItem(1, "name", Value::string("Z")), 1);
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors.back());
    EXPECT_EQ(statements(), std::vector<std::string>{"UPDATE goods SET name = ? WHERE id = ? AND name = ?"});
    ASSERT_EQ(sqlca.Commit(), 0);
    // The id is no identity any more: it is written with the new row.
    ASSERT_EQ(d.modify("id.Identity=no id.Update=yes name.Key=no #3.Update=yes rq.Update=yes"), "");
    EXPECT_EQ(d.describe("id.identity #1.identity id.update"), "no\nno\nyes");
    const long r = d.InsertRow(0);
    ASSERT_EQ(d.SetItem(r, "id", Value::number(10)), 1);
    ASSERT_EQ(d.SetItem(r, "name", Value::string("N")), 1);
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors.back());
    EXPECT_EQ(statements(), std::vector<std::string>{"INSERT INTO goods (id, name, qty, rq) VALUES (?, ?, ?, ?)"});
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "1:Z:5:2004-04-30\n2:Q:50:2004-05-02\n3:A:7:\n10:N::\n");
    // The table to update and a column's name in it are taken as well.
    ASSERT_EQ(d.modify("DataWindow.Table.UpdateTable=nosuchtable name.dbname='nosuchtable.label'"), "");
    EXPECT_EQ(d.describe("DataWindow.Table.UpdateTable name.dbname"), "nosuchtable\nnosuchtable.label");
    ASSERT_EQ(d.SetItem(r, "name", Value::string("M")), 1);
    EXPECT_EQ(d.Update(), -1);
    EXPECT_EQ(statements(), std::vector<std::string>{"UPDATE nosuchtable SET label = ? WHERE id = ?"});
    ASSERT_EQ(sqlca.Rollback(), 0);
}

TEST_F(Data, QuoteTildeAndGbkSurviveEveryPath) {
    std::string v = "O'Brien \"q\" ~ 价\x81\x7E";
    ASSERT_EQ(d.Retrieve(), 3);
    ASSERT_EQ(d.SetItem(1, "name", Value::string(v)), 1);
    ASSERT_EQ(d.Update(), 1);
    ASSERT_EQ(sqlca.Commit(), 0);
    DataWindow e;
    e.set_dataobject("d_goods");
    e.SetTransObject(sqlca);
    ASSERT_EQ(e.Retrieve(), 3);
    EXPECT_EQ(e.GetItemString(1, "name"), v);
    // Filter and Find with the value written as an escaped literal.
    std::string lit = "'O~'Brien \"q\" ~~ 价\x81\x7E'";
    EXPECT_EQ(e.Find("name = " + lit, 1, e.RowCount()), 1);
    ASSERT_EQ(e.SetFilter("name = " + lit), 1);
    EXPECT_EQ(e.Filter(), 1);
    EXPECT_EQ(e.RowCount(), 1);
    EXPECT_EQ(e.FilteredCount(), 2);
    EXPECT_EQ(e.GetItemString(1, "name"), v);
    // The table still has three rows (no statement was changed by the value).
    std::string rows = table();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3);
}

// Rows moved to where they stand already (before one of themselves, or
// before the row after them) stay as they were, values and all.
TEST_F(Data, RowsMovedOntoThemselvesStayAsTheyWere) {
    ASSERT_EQ(d.Retrieve(), 3);
    for (long before : {2L, 3L}) {
        ASSERT_EQ(d.RowsMove(1, 2, Buffer::Primary, d, before, Buffer::Primary), 1) << before;
        ASSERT_EQ(d.RowCount(), 3);
        std::string rows;
        for (long r = 1; r <= 3; ++r) rows += d.GetItemString(r, "id") + ":" + d.GetItemString(r, "name") + " ";
        EXPECT_EQ(rows, "1:A 2:P 3:A ") << before;
    }
}

TEST_F(Data, RowsMoveWithinOneDataWindowKeepsUpdates) {
    ASSERT_EQ(d.Retrieve(), 3);
    ASSERT_EQ(d.RowsMove(1, 1, Buffer::Primary, d, 4, Buffer::Primary), 1);
    EXPECT_EQ(d.GetItemString(3, "id"), "1");
    EXPECT_EQ(d.GetItemStatus(3, 0), RowStatus::NotModified);
    d.SetItem(3, "qty", Value::number(1));
    ASSERT_EQ(d.Update(), 1);
    sqlca.Commit();
    EXPECT_EQ(table(), "1:A:1:2004-04-30\n2:P:12:2004-05-02\n3:A:7:\n");  // no duplicate
    // Between DataWindows: the rows arrive as new and all their columns move.
    DataWindow other;
    other.set_dataobject("d_goods");
    ASSERT_EQ(d.RowsMove(1, 2, Buffer::Primary, other, 1, Buffer::Primary), 1);
    EXPECT_EQ(d.RowCount(), 1);
    EXPECT_EQ(other.RowCount(), 2);
    EXPECT_EQ(other.GetItemStatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(other.GetItemString(2, "name"), "A");
    // RowsCopy copies as new.
    DataWindow copy;
    copy.set_dataobject("d_goods");
    ASSERT_EQ(other.RowsCopy(1, 2, Buffer::Primary, copy, 1, Buffer::Primary), 1);
    EXPECT_EQ(copy.RowCount(), 2);
    EXPECT_EQ(copy.GetItemStatus(2, 0), RowStatus::NewModified);
    EXPECT_EQ(other.RowCount(), 2);
}

// Large retrievals share big blocks of memory that go back to a pool when
// their last row dies: rows moved out of a grid that is then destroyed, and
// grids that retrieve after it, never share an item.
TEST_F(Data, RowsOfLargeRetrievalsStayWholeWhileOthersComeAndGo) {
    exec("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 60000) "
         "INSERT INTO goods (name, qty) SELECT 'n' || x, x FROM s");
    ASSERT_EQ(sqlca.Commit(), 0);
    const long all = 60003;
    auto whole = [](DataWindow& w, long first, long rows, long qty_plus) {
        for (long r = 1; r <= rows; ++r) {
            const long x = first + r - 1;  // the row's place among the retrieved rows
            if (x <= 3) continue;          // the fixture's own three
            ASSERT_EQ(w.GetItemString(r, "name"), "n" + std::to_string(x - 3)) << r;
            ASSERT_EQ(w.GetItemString(r, "qty"), std::to_string(x - 3 + qty_plus)) << r;
        }
    };
    DataWindow kept;
    kept.set_dataobject("d_goods");
    {
        DataWindow a;
        a.set_dataobject("d_goods");
        a.SetTransObject(sqlca);
        a.SetSort("id A");
        ASSERT_EQ(a.Retrieve(), all);
        a.Sort();
        ASSERT_EQ(a.RowsMove(1, 30000, Buffer::Primary, kept, 1, Buffer::Primary), 1);
    }
    DataWindow b, c;
    for (DataWindow* w : {&b, &c}) {
        w->set_dataobject("d_goods");
        w->SetTransObject(sqlca);
        w->SetSort("id A");
        ASSERT_EQ(w->Retrieve(), all);
        w->Sort();
    }
    for (long r = 1; r <= all; ++r) ASSERT_EQ(b.SetItem(r, "qty", Value::integer(r + 100000)), 1);
    whole(kept, 1, 30000, 0);
    whole(c, 1, all, 0);
    whole(b, 1, all, 100000 + 3);
}

// A grid large enough to be laid out again in its new order after a sort
// keeps every row whole: long texts, originals, changed marks and statuses,
// and an Update afterwards writes each change into its own row.
TEST_F(Data, ALargeSortedGridKeepsEveryRowsItemsAndChanges) {
    exec("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 60000) "
         "INSERT INTO goods (name, qty) SELECT 'n' || x, x FROM s");
    ASSERT_EQ(sqlca.Commit(), 0);
    ASSERT_EQ(d.Retrieve(), 60003);
    // Every 1000th row gets a name too long to sit in its item (16 bytes and
    // more) that its column still holds (20), and a new qty.
    auto long_name = [](long id) {
        std::string digits = std::to_string(id);
        return "heap text " + std::string(6 - digits.size(), '0') + digits;
    };
    for (long r = 1; r <= d.RowCount(); ++r) {
        const long id = std::stol(d.GetItemString(r, "id"));
        if (id % 1000 == 0) {
            ASSERT_EQ(d.SetItem(r, "name", Value::string(long_name(id))), 1);
            ASSERT_EQ(d.SetItem(r, "qty", Value::integer(-id)), 1);
        }
    }
    const long added = d.InsertRow(0);
    ASSERT_EQ(d.SetItem(added, "name", Value::string("zz added")), 1);
    for (const char* order : {"name D", "qty A, name A"}) {
        SCOPED_TRACE(order);
        ASSERT_EQ(d.SetSort(order), 1);
        ASSERT_EQ(d.Sort(), 1);
        ASSERT_EQ(d.RowCount(), 60004);
        long changed = 0;
        for (long r = 1; r <= d.RowCount(); ++r) {
            if (d.GetItemString(r, "name") == "zz added") {
                EXPECT_EQ(d.GetItemStatus(r, 0), RowStatus::NewModified);
                continue;
            }
            const long id = std::stol(d.GetItemString(r, "id"));
            if (id % 1000 == 0) {
                ++changed;
                ASSERT_EQ(d.GetItemString(r, "name"), long_name(id));
                ASSERT_EQ(d.GetItemString(r, "qty"), std::to_string(-id));
                ASSERT_EQ(d.GetItem(r, "qty", Buffer::Primary, true)->text(), std::to_string(id - 3));
                ASSERT_EQ(d.GetItemStatus(r, 0), RowStatus::DataModified);
                ASSERT_EQ(d.GetItemStatus(r, 2), RowStatus::DataModified);
            } else if (id > 3) {
                ASSERT_EQ(d.GetItemString(r, "name"), "n" + std::to_string(id - 3));
                ASSERT_EQ(d.GetItemStatus(r, 0), RowStatus::NotModified);
            }
        }
        EXPECT_EQ(changed, 60);
    }
    ASSERT_EQ(d.Update(), 1) << (dberrors.empty() ? "" : dberrors.back());
    ASSERT_EQ(sqlca.Commit(), 0);
    DataWindow probe;
    probe.set_dataobject("d_goods");
    probe.SetTransObject(sqlca);
    ASSERT_EQ(probe.Retrieve(), 60004);
    long changed = 0;
    for (long r = 1; r <= probe.RowCount(); ++r) {
        const long id = std::stol(probe.GetItemString(r, "id"));
        if (id % 1000 || id > 60003) continue;
        ++changed;
        ASSERT_EQ(probe.GetItemString(r, "name"), long_name(id));
        ASSERT_EQ(probe.GetItemString(r, "qty"), std::to_string(-id));
    }
    EXPECT_EQ(changed, 60);
}

TEST_F(Data, SortFilterFind) {
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(d.SetSort("name A, qty D"), 1);
    EXPECT_EQ(d.Sort(), 1);
    EXPECT_EQ(d.GetItemString(1, "qty") + d.GetItemString(2, "qty") + d.GetItemString(3, "qty"), "7512");
    EXPECT_EQ(d.SetSort("qty d"), 1);
    d.Sort();
    EXPECT_EQ(d.GetItemString(1, "qty"), "12");
    EXPECT_EQ(d.SetSort("long( qty ) A"), 1);
    d.Sort();
    EXPECT_EQ(d.GetItemString(1, "qty"), "5");
    EXPECT_EQ(d.describe("DataWindow.Table.Sort"), "long( qty ) A");
    EXPECT_EQ(d.SetSort("#3 D"), 1);
    d.Sort();
    EXPECT_EQ(d.GetItemString(1, "qty"), "12");
    EXPECT_EQ(d.SetSort("#9 D"), -1);
    EXPECT_EQ(d.SetSort("nosuch A"), -1);
    EXPECT_EQ(d.SetSort("qty X Y"), -1);
    EXPECT_EQ(d.Sort(), 1);  // the old criteria stay
    EXPECT_EQ(d.describe("DataWindow.Table.Sort"), "#3 D");
    // Filters; strings compare case-sensitively.
    EXPECT_EQ(d.SetFilter("name = 'a'"), 1);
    d.Filter();
    EXPECT_EQ(d.RowCount(), 0);
    EXPECT_EQ(d.SetFilter("qty ='5' or string(rq,\"yyyy/mm/dd\") > '2004/05/01'"), 1);
    d.Filter();
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.SetFilter("LookUpDisplay(name) like '%ppl%'"), 1);
    d.Filter();
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.SetFilter("nosuch = 1"), -1);
    EXPECT_EQ(d.SetFilter(""), 1);
    d.Filter();
    EXPECT_EQ(d.RowCount(), 3);
    // Find: first row, 0 none, negative on a bad expression, backwards.
    // Rows in sort order: A 5, A 7, P 12.
    EXPECT_EQ(d.Find("name = 'A'", 1, 3), 1);
    EXPECT_EQ(d.Find("name = 'A'", 2, 3), 2);
    EXPECT_EQ(d.Find("name = 'P'", 1, 3), 3);
    EXPECT_EQ(d.Find("name = 'A'", 3, 1), 2);  // searching backwards
    EXPECT_EQ(d.Find("name = 'Z'", 1, 3), 0);
    EXPECT_LT(d.Find("name = ", 1, 3), 0);
    EXPECT_LT(d.Find("nosuch = 1", 1, 3), 0);
}

// Rows of every kind for the filter tests: retrieved (one of them changed),
// inserted, selected, with texts held in place and held apart, a null, and
// "\x81p" (one character whose trail byte is a 'p'), sorted by quantity so
// that the rows no longer lie in the order they were made.
void filter_rows(DataWindow& d) {
    ASSERT_EQ(d.Retrieve(), 3);  // A 5, P 12, A 7
    d.SetItem(1, "qty", Value::number(6));
    const struct {
        const char* name;
        double qty;
    } added[] = {{"pp", 1}, {"a rather long name with p", 20}, {"\x81p", 3}, {nullptr, 9}, {"价格p", 15}, {"xyz", 4}};
    for (auto& a : added) {
        long r = d.InsertRow(0);
        d.SetItem(r, "qty", Value::number(a.qty));
        if (a.name) d.SetItem(r, "name", Value::string(a.name));
    }
    d.InsertRow(0);  // a new row left as it is: null name and quantity
    d.SelectRow(2, true);
    d.SelectRow(5, true);
    ASSERT_EQ(d.SetSort("qty D"), 1);
    ASSERT_EQ(d.Sort(), 1);
}

// One buffer's rows as "name qty status selected" lines ("-" for a null).
std::string rows_of(DataWindow& d, Buffer b) {
    std::string out;
    long n = b == Buffer::Primary ? d.RowCount() : d.FilteredCount();
    for (long r = 1; r <= n; ++r) {
        auto name = d.GetItem(r, "name", b), qty = d.GetItem(r, "qty", b);
        out += (name->is_null() ? "-" : name->text()) + " " + (qty->is_null() ? "-" : qty->text()) + " " +
               std::to_string(static_cast<int>(d.GetItemStatus(r, 0, b))) +
               (b == Buffer::Primary && d.IsSelected(r) ? " sel" : "") + "\n";
    }
    return out;
}

// A like on one column, or a count of its text against a number, is tested
// where the text lies; any other test goes through the evaluator.  Both must
// leave the same rows in the same order with their status and selection.
TEST_F(Data, FilterSplitsRowsInOrderWithTheirStatus) {
    const struct {
        const char* like;  // matched in place
        long kept;
    } cases[] = {{"len(name) > 2", 3},  // "价格p" counts 5 bytes; nulls pass no test
                 {"5 < len(name)", 1},
                 {"len(name) = 2", 2},
                 {"asc(name) <> 65", 6},
                 {"name like '%p%'", 3},
                 {"LookUpDisplay(name) like '%p%'", 5},  // Apple (A) holds a p, Pear (P) not
                 {"name not like '%p%'", 5},             // nor the nulls
                 {"name like '%a rather long name%'", 1},
                 {"name like '%格p%'", 1},
                 {"name like '%\x81p%'", 1},
                 {"name like '%none%'", 0},
                 // In capitals: only ASCII letters change, never the p that
                 // is the second byte of \x81p.
                 {"upper(name) like '%P%'", 4},
                 {"upper(LookUpDisplay(name)) like '%P%'", 6},
                 {"upper(name) not like '%P%'", 4},
                 {"upper(name) like '%A RATHER LONG NAME WITH P'", 1},
                 {"upper(name) like '%XYZ%'", 1},
                 {"upper(name) like '%\x81P%'", 0},
                 {"upper(name) like '%p%'", 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.like);
        DataWindow fast, slow;
        for (DataWindow* w : {&fast, &slow}) {
            ASSERT_TRUE(w->set_dataobject("d_goods"));
            w->SetTransObject(sqlca);
            filter_rows(*w);
        }
        ASSERT_EQ(fast.SetFilter(c.like), 1);
        ASSERT_EQ(slow.SetFilter(std::string("(") + c.like + ") and 1 = 1"), 1);
        ASSERT_EQ(fast.Filter(), 1);
        ASSERT_EQ(slow.Filter(), 1);
        EXPECT_EQ(fast.RowCount(), c.kept);
        EXPECT_EQ(fast.RowCount() + fast.FilteredCount(), 10);
        EXPECT_EQ(rows_of(fast, Buffer::Primary), rows_of(slow, Buffer::Primary));
        EXPECT_EQ(rows_of(fast, Buffer::Filter), rows_of(slow, Buffer::Filter));
    }
    // Rows past the first few words of pass marks.
    DataWindow fast, slow;
    for (DataWindow* w : {&fast, &slow}) {
        ASSERT_TRUE(w->set_dataobject("d_goods"));
        for (int i = 0; i < 300; ++i) {
            long r = w->InsertRow(0);
            w->SetItem(r, "qty", Value::number(i));
            w->SetItem(r, "name", Value::string(i % 3 && i % 7 ? "n" + std::to_string(i) : "p" + std::to_string(i)));
        }
    }
    ASSERT_EQ(fast.SetFilter("name like '%p%'"), 1);
    ASSERT_EQ(slow.SetFilter("(name like '%p%') and 1 = 1"), 1);
    ASSERT_EQ(fast.Filter(), 1);
    ASSERT_EQ(slow.Filter(), 1);
    EXPECT_EQ(fast.RowCount(), 100 + 43 - 15);
    EXPECT_EQ(rows_of(fast, Buffer::Primary), rows_of(slow, Buffer::Primary));
    EXPECT_EQ(rows_of(fast, Buffer::Filter), rows_of(slow, Buffer::Filter));
    // The rows in full for one case; taking the filter away puts the rows set
    // aside after the kept ones, each in its order.
    DataWindow f;
    ASSERT_TRUE(f.set_dataobject("d_goods"));
    f.SetTransObject(sqlca);
    filter_rows(f);
    ASSERT_EQ(f.SetFilter("name like '%p%'"), 1);
    ASSERT_EQ(f.Filter(), 1);
    const std::string kept = "a rather long name with p 20 3 sel\n价格p 15 3\npp 1 3\n";
    const std::string aside = "P 12 0\n- 9 3\nA 7 0\nA 6 1\nxyz 4 3\n\x81p 3 3\n- - 2\n";
    EXPECT_EQ(rows_of(f, Buffer::Primary), kept);
    EXPECT_EQ(rows_of(f, Buffer::Filter), aside);
    ASSERT_EQ(f.SetFilter(""), 1);
    ASSERT_EQ(f.Filter(), 1);
    EXPECT_EQ(f.FilteredCount(), 0);
    std::string all = kept + aside;
    all.replace(all.find("P 12 0\n"), 7, "P 12 0 sel\n");
    EXPECT_EQ(rows_of(f, Buffer::Primary), all);
    // A test that fails on a row (division by zero at qty 7) changes
    // nothing: the rows stay as the last filter left them, in their order.
    ASSERT_EQ(f.SetFilter("name like '%p%'"), 1);
    ASSERT_EQ(f.Filter(), 1);
    ASSERT_EQ(f.SetFilter("1 / (qty - 7) > 0"), 1);
    EXPECT_EQ(f.Filter(), -1);
    EXPECT_EQ(rows_of(f, Buffer::Primary), kept);
    EXPECT_EQ(rows_of(f, Buffer::Filter), aside);
}

// upper(...) like tests a text in place, upper-cased only when it holds a
// letter a to z; the scan for one reads eight bytes at a time.  A single
// lower-case letter at each place of texts of 1 to 40 bytes: every one is
// found, whichever eight-byte block it sits in.
TEST_F(Data, UpperLikeFindsALowerCaseLetterInEveryBlock) {
    DataWindow w;
    ASSERT_TRUE(w.set_dataobject("d_goods"));
    long with_x = 0;
    for (std::size_t n = 1; n <= 40; ++n) {
        for (std::size_t at = 0; at < n; ++at, ++with_x) {
            std::string name(n, 'Q');
            name[at] = 'x';
            w.SetItem(w.InsertRow(0), "name", Value::string(name));
        }
        w.SetItem(w.InsertRow(0), "name", Value::string(std::string(n, 'Q')));
    }
    ASSERT_EQ(w.SetFilter("upper(name) like '%X%'"), 1);
    ASSERT_EQ(w.Filter(), 1);
    EXPECT_EQ(w.RowCount(), with_x);
    for (long r = 1; r <= w.FilteredCount(); ++r)
        EXPECT_EQ(w.GetItem(r, "name", Buffer::Filter)->text().find('x'), std::string::npos) << r;
}

TEST_F(Data, ItemsAndTypes) {
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(d.SetItem(1, "qty", Value::string("abc")), -1);
    EXPECT_EQ(d.SetItem(1, "rq", Value::string("2004-13-01")), -1);
    EXPECT_EQ(d.SetItem(1, "nosuch", Value::number(1)), -1);
    EXPECT_EQ(d.SetItem(9, "qty", Value::number(1)), -1);
    EXPECT_EQ(d.SetItem(1, 0, Value::number(1)), -1);
    EXPECT_FALSE(d.GetItem(1, 0));
    EXPECT_FALSE(d.GetItem(1, 43));
    EXPECT_FALSE(d.GetItem(1, -1));
    EXPECT_FALSE(d.GetItem(0, "qty"));
    EXPECT_EQ(d.SetItem(1, 3, Value::string("42")), 1);
    EXPECT_EQ(d.GetItem(1, 3)->num(), 42);
    EXPECT_EQ(d.SetItem(1, "qty", Value()), 1);
    EXPECT_TRUE(d.GetItem(1, "qty")->is_null());
    // Reset empties every buffer without filling the delete buffer.
    d.DeleteRow(1);
    d.Reset();
    EXPECT_EQ(d.RowCount(), 0);
    EXPECT_EQ(d.DeletedCount(), 0);
    EXPECT_EQ(d.DeleteRow(0), -1);
    EXPECT_EQ(d.InsertRow(5), -1);
}

// Decision: a date the calendar cannot hold is refused where it enters:
// SetItem -1, and a retrieval that meets one in the table fails (never shows
// it as another date, nor as null).
TEST_F(Data, ADateOutsideTheCalendarIsRefusedWhereItEnters) {
    ASSERT_EQ(d.Retrieve(), 3);
    struct Case {
        const char* text;
        int result;
        const char* stored;
    } cases[] = {
        {"0001-01-01", 1, "0001-01-01"}, {"9999-12-31", 1, "9999-12-31"}, {"0999/12/31", 1, "0999-12-31"},
        {"0000-01-01", -1, "2004-04-30"}, {"10000-01-01", -1, "2004-04-30"}, {"2023-02-29", -1, "2004-04-30"},
        {"99-01-01", -1, "2004-04-30"},   {" 2024-01-01", -1, "2004-04-30"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(d.SetItem(1, "rq", Value::string("2004-04-30")), 1);
        EXPECT_EQ(d.SetItem(1, "rq", Value::string(c.text)), c.result) << c.text;
        EXPECT_EQ(d.GetItemString(1, "rq"), c.stored) << c.text;
    }
    d.Reset();

    // A year the calendar has no room for, as each database can hold it.
    exec("INSERT INTO goods (name, qty, rq) VALUES ('X', 1, '10000-01-01')");
    ASSERT_EQ(sqlca.Commit(), 0);
    dberrors.clear();
    EXPECT_EQ(d.Retrieve(), -1);
    ASSERT_EQ(dberrors.size(), 1u);
    EXPECT_NE(dberrors[0].find("0001-01-01 to 9999-12-31"), std::string::npos) << dberrors[0];
    EXPECT_EQ(d.RowCount(), 0);
    exec("DELETE FROM goods WHERE name = 'X'");
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(d.Retrieve(), 3);
}

TEST_F(Data, RetrievalArgumentsAreBound) {
    DataWindow lay;
    layouts(lay, {{"10", "d_x", "c10", "1", "u'1"}, {"9", "d_x", "c9", "0", "u'1"}, {"1", "d_x", "other", "0", "admin"}});
    ASSERT_EQ(lay.Retrieve({Value::string("d_x"), Value::string("u'1")}), 2);
    // Sorted by long( xh ): 9 before 10.
    EXPECT_EQ(lay.GetItemString(1, "colname"), "c9");
    EXPECT_EQ(lay.GetItemString(2, "colname"), "c10");
    EXPECT_EQ(lay.GetItem(2, "c_xh")->text(), "2");
    // A new row: id is left to the database.
    long r = lay.InsertRow(0);
    EXPECT_EQ(lay.GetItemString(r, "colvisible"), "1");  // initial value
    lay.SetItem(r, "xh", Value::string("11"));
    ASSERT_EQ(lay.Update(), 1);
    // char(n) byte limits are checked at Update (GBK counts two bytes).
    lay.SetItem(1, "colvisible", Value::string("是"));
    EXPECT_EQ(lay.Update(), -1);
    ASSERT_FALSE(dberrors.empty());
    EXPECT_NE(dberrors.back().find("colvisible"), std::string::npos);

    // Comments between the clauses: a quote or a colon inside one is no
    // part of the statement, the arguments after it are bound.
    ASSERT_EQ(lay.modify("datawindow.table.select = \"SELECT\r\n  dwset.id, xh, dwname, colname, colvisible\r\n"
                         "FROM dwset -- the user's own layout: :dw and :userid\r\n"
                         "WHERE /* the 'd_x' list, :dw */ dwset.dwname = :dw AND dwset.userid = :userid\""),
              "");
    dberrors.clear();
    EXPECT_EQ(lay.Retrieve({Value::string("d_x"), Value::string("u'1")}), 2)
        << (dberrors.empty() ? std::string() : dberrors.front());

    // A PostgreSQL cast is no argument.
    if (db::testdb::on_server()) {
        ASSERT_EQ(lay.modify("datawindow.table.select = \"SELECT dwset.id, xh, dwname, colname, colvisible FROM dwset "
                             "WHERE dwset.dwname::varchar = :dw AND dwset.userid::text = :userid\""),
                  "");
        dberrors.clear();
        EXPECT_EQ(lay.Retrieve({Value::string("d_x"), Value::string("u'1")}), 2)
            << (dberrors.empty() ? std::string() : dberrors.front());
    }
}

// A Retrieve without arguments, or with fewer than the object declares,
// takes the missing ones from the last Retrieve of the object since it was
// loaded.  Where no Retrieve gave them, it fails with a dberror naming them
// and binds nothing: never a null in silence.  A DataObject set again, or a
// Create, forgets them.
TEST_F(Data, MissingRetrievalArgumentsAreTheLastOnesOrAnError) {
    DataWindow lay;
    layouts(lay, {{"1", "d_x", "a", "1", "u1"}, {"2", "d_x", "b", "1", "u2"}, {"3", "d_y", "c", "1", "u2"}});
    auto names = [&] {
        std::string out;
        for (long r = 1; r <= lay.RowCount(); ++r) out += lay.GetItemString(r, "colname");
        return out;
    };
    EXPECT_EQ(lay.Retrieve(), -1);
    ASSERT_EQ(dberrors.size(), 1u);
    EXPECT_EQ(dberrors[0], "Retrieval arguments dw, userid not given, and no earlier Retrieve gave them");
    EXPECT_EQ(lay.Retrieve({Value::string("d_x")}), -1);
    ASSERT_EQ(dberrors.size(), 2u);
    EXPECT_EQ(dberrors[1], "Retrieval argument userid not given, and no earlier Retrieve gave it");
    EXPECT_EQ(lay.RowCount(), 0);

    ASSERT_EQ(lay.Retrieve({Value::string("d_x"), Value::string("u2")}), 1);
    EXPECT_EQ(names(), "b");
    lay.Reset();
    EXPECT_EQ(lay.Retrieve(), 1);  // both as before
    EXPECT_EQ(names(), "b");
    EXPECT_EQ(lay.Retrieve({Value::string("d_y")}), 1);  // the second as before
    EXPECT_EQ(names(), "c");
    EXPECT_EQ(lay.Retrieve(), 1);  // the last Retrieve's: d_y and u2
    EXPECT_EQ(names(), "c");
    // A SELECT changed by Modify keeps them.
    ASSERT_EQ(lay.modify("datawindow.table.select = \"SELECT dwset.id, xh, dwname, colname, colvisible FROM dwset "
                         "WHERE dwset.dwname = :dw AND dwset.userid = :userid AND xh > '0'\""),
              "");
    EXPECT_EQ(lay.Retrieve(), 1);
    EXPECT_EQ(names(), "c");
    EXPECT_EQ(dberrors.size(), 2u);

    ASSERT_TRUE(lay.set_dataobject("d_layout"));
    lay.SetTransObject(sqlca);
    EXPECT_EQ(lay.Retrieve(), -1);
    ASSERT_EQ(dberrors.size(), 3u);
    EXPECT_EQ(dberrors[2], dberrors[0]);
    ASSERT_EQ(lay.Retrieve({Value::string("d_x"), Value::string("u1")}), 1);
    ASSERT_EQ(lay.create(lay.describe("DataWindow.Syntax")), 1);
    lay.SetTransObject(sqlca);
    EXPECT_EQ(lay.Retrieve(), -1);
    EXPECT_EQ(dberrors.size(), 4u);
}

TEST_F(Data, SelectRewriteIsValidatedOnTheTransaction) {
    EXPECT_EQ(d.modify("DataWindow.Table.Select=\"SELECT goods.id, goods.name, goods.qty, goods.rq FROM goods WHERE qty > 6\""), "");
    EXPECT_EQ(d.Retrieve(), 2);
    std::string r = d.modify("datawindow.table.select = \"SELECT nosuch FROM goods\"");
    EXPECT_NE(r, "");
    EXPECT_NE(r.find("table.select"), std::string::npos);
    EXPECT_EQ(d.describe("DataWindow.Table.SQLSelect"), "SELECT goods.id, goods.name, goods.qty, goods.rq FROM goods WHERE qty > 6");
    // retrievestart: 1 cancels, 2 adds to the rows held.
    d.events().retrievestart = [] { return 1L; };
    EXPECT_EQ(d.Retrieve(), 0);
    EXPECT_EQ(d.RowCount(), 2);
    d.events().retrievestart = [] { return 2L; };
    EXPECT_EQ(d.Retrieve(), 4);
    long ended = -1;
    d.events().retrievestart = nullptr;
    d.events().retrieveend = [&](long n) {
        ended = n;
        return 0L;
    };
    EXPECT_EQ(d.Retrieve(), 2);
    EXPECT_EQ(ended, 2);
    // A failing retrieve answers -1 and raises dberror.
    DataWindow unbound;
    unbound.set_dataobject("d_goods");
    EXPECT_EQ(unbound.Retrieve(), -1);
}

// Any white space and any comment may follow SELECT and stand between the
// clauses; the statement must begin with the word SELECT.
TEST_F(Data, ASelectMayBeWrittenOverLinesWithTabsAndComments) {
    const std::string list = "goods.id, goods.name, goods.qty, goods.rq";
    for (const std::string& select : {
             "SELECT\r\n  " + list + "\r\nFROM goods\r\nWHERE qty > 6",
             "SELECT\n" + list + "\nFROM goods\nWHERE qty > 6",
             "SELECT\t" + list + "\tFROM\tgoods\tWHERE\tqty > 6",
             "select /* two */ " + list + " FROM goods WHERE qty > 6",
             "SELECT -- two\r\n" + list + " FROM goods WHERE qty > 6",
             "SELECT/**/" + list + "/**/FROM/**/goods/**/WHERE/**/qty > 6",
             "-- two of them\r\nSELECT " + list + " FROM goods WHERE qty > 6",
         }) {
        SCOPED_TRACE(select);
        EXPECT_EQ(d.modify("datawindow.table.select = \"" + select + "\""), "");
        EXPECT_EQ(d.describe("DataWindow.Table.SQLSelect"), select);
        EXPECT_EQ(d.Retrieve(), 2);
    }
    for (const std::string select : {"SELECTgoods.id FROM goods", "(SELECT goods.id FROM goods)",
                                     "-- SELECT goods.id FROM goods", "/* SELECT */ UPDATE goods SET qty = 0", ""}) {
        SCOPED_TRACE(select);
        EXPECT_NE(d.modify("datawindow.table.select = \"" + select + "\"").find("SELECT statement expected"),
                  std::string::npos);
    }
    // Not connected: every server's reading must find the SELECT first.
    DataWindow unbound;
    ASSERT_TRUE(unbound.set_dataobject("d_goods"));
    EXPECT_EQ(unbound.modify("datawindow.table.select = \"SELECT\r\n\tid FROM goods\""), "");
    // PostgreSQL and SQL Server read the SELECT as part of a comment.
    EXPECT_NE(unbound.modify("datawindow.table.select = \"/* /* */ SELECT id FROM goods\"").find("SELECT statement expected"),
              std::string::npos);
}

TEST_F(Data, SyntaxFromSqlCreateRetrieve) {
    rt::String err;
    rt::String syntax = sqlca.SyntaxFromSQL(rt::String("SELECT id, name AS 名称, qty * 2 FROM goods"), rt::String("style(type=grid)"), err);
    ASSERT_EQ(err.str(), "");
    DataWindow g;
    std::string cerr;
    ASSERT_EQ(g.create(syntax.str(), &cerr), 1) << cerr << "\n" << syntax.str();
    g.SetTransObject(sqlca);
    EXPECT_EQ(g.Retrieve(), 3);
    EXPECT_EQ(g.describe("DataWindow.Processing"), "1");
    EXPECT_EQ(g.describe("#2.Name"), "名称");
    EXPECT_EQ(g.describe("名称_t.text"), "名称");
    EXPECT_EQ(g.describe("#1.coltype"), "long");
    EXPECT_EQ(g.describe("#2.coltype"), "char(20)");
    // An expression has no declared type: char(255) on SQLite; a server
    // gives it the type it computes (a whole number here).
    EXPECT_EQ(g.describe("#3.coltype"), db::testdb::on_server() ? "long" : "char(255)");
    EXPECT_EQ(g.modify("DataWindow.ReadOnly=Yes"), "");
    EXPECT_EQ(g.GetItemString(2, "名称"), "P");
    // A statement the database refuses: err is set.
    sqlca.SyntaxFromSQL(rt::String("SELECT FROM"), rt::String("style(type=grid)"), err);
    EXPECT_NE(err.str(), "");
}

// A column is named after its result column: a character the object
// syntax cannot carry becomes '_', a double-byte character stays whole,
// whatever its second byte (癮 is B0 61, 癆 B0 41, 皒 B0 78, 癪 B0 5E).
TEST_F(Data, SyntaxFromSqlNamesColumnsByWholeCharacters) {
    struct Case {
        const char* alias;
        const char* column;
    } cases[] = {
        {"癮", "癮"}, {"癆", "癆"}, {"皒x", "皒x"}, {"癪", "癪"}, {"名称", "名称"}, {"a-b", "a_b"}, {"1st", "c_1st"},
    };
    std::string sql = "SELECT ";
    for (const Case& c : cases) sql += std::string(sql.size() > 7 ? ", " : "") + "name AS \"" + c.alias + "\"";
    rt::String err;
    const rt::String syntax = sqlca.SyntaxFromSQL(rt::String(sql + " FROM goods"), rt::String("style(type=grid)"), err);
    ASSERT_EQ(err.str(), "");
    DataWindow g;
    std::string cerr;
    ASSERT_EQ(g.create(syntax.str(), &cerr), 1) << cerr << "\n" << syntax.str();
    g.SetTransObject(sqlca);
    ASSERT_EQ(g.Retrieve(), 3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(g.describe("#" + std::to_string(i + 1) + ".Name"), c.column);
        EXPECT_EQ(g.describe(std::string(c.column) + "_t.text"), c.alias);
        EXPECT_EQ(g.GetItemString(2, c.column), "P");
    }
}

// A decimal that the database would store as another number (SQLite keeps
// 15 significant digits in a numeric column) is refused at Update, naming the
// row, the column and the value, and nothing of that Update is written; a
// server keeps every digit.
TEST_F(Data, UpdateRefusesADecimalTheDatabaseWouldNotKeep) {
    exec(db::testdb::ddl("CREATE TABLE t_dig (id integer PRIMARY KEY, n decimal(38,10))"));
    ASSERT_EQ(sqlca.Commit(), 0);
    DataWindow k;
    ASSERT_EQ(k.create("datawindow(style=grid) table(column=(type=long key=yes update=yes name=id dbname=\"t_dig.id\") "
                       "column=(type=decimal(10) update=yes name=n dbname=\"t_dig.n\") "
                       "retrieve=\"SELECT id, n FROM t_dig ORDER BY id\" update=\"t_dig\")"),
              1);
    k.SetTransObject(sqlca);
    std::vector<std::string> errors;
    k.events().dberror = [&](long code, const std::string& text, const std::string&, Buffer, long row) {
        errors.push_back(std::to_string(code) + " " + text + " / row " + std::to_string(row));
        return 1L;
    };
    const char* typed[] = {"12.5", "9999999999999999999999999999", "9223372036854775807", "123456789012345.6789"};
    for (long r = 1; r <= 4; ++r) {
        ASSERT_EQ(k.InsertRow(0), r);
        ASSERT_EQ(k.SetItem(r, "id", Value::string(std::to_string(r))), 1);
        ASSERT_EQ(k.SetItem(r, "n", Value::string(typed[r - 1])), 1);
    }
    auto stored = [&] {
        std::vector<std::string> out;
        db::Cursor c(sqlca, "SELECT n FROM t_dig ORDER BY id");
        EXPECT_EQ(c.Open(), 0) << sqlca.SQLErrText();
        rt::Decimal v;
        while (c.Fetch({&v}) == 0) out.push_back(v.to_string());
        c.Close();
        return out;
    };
    if (db::testdb::on_server()) {
        ASSERT_EQ(k.Update(), 1) << (errors.empty() ? "" : errors[0]);
        ASSERT_EQ(sqlca.Commit(), 0);
        EXPECT_EQ(stored(), std::vector<std::string>(typed, typed + 4));
        return;
    }
    EXPECT_EQ(k.Update(), -1);
    EXPECT_EQ(errors, std::vector<std::string>{"-1 Value 9999999999999999999999999999 for column n in row 2 cannot be "
                                               "stored exactly: the database keeps it as a real of 15 significant "
                                               "digits / row 2"});
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(k.ModifiedCount(), 4);
    // 19 digits of a whole number within 64 bits are kept; 19 with a fraction are not.
    errors.clear();
    ASSERT_EQ(k.SetItem(2, "n", Value::string("123456789012345")), 1);
    EXPECT_EQ(k.Update(), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Value 123456789012345.6789 for column n in row 4"), std::string::npos) << errors[0];
    ASSERT_EQ(k.SetItem(4, "n", Value::string("12345678901234.5")), 1);
    ASSERT_EQ(k.Update(), 1) << errors.size();
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(stored(), (std::vector<std::string>{"12.5", "123456789012345", "9223372036854775807", "12345678901234.5"}));
}

// While the transaction stands ended (here abandoned by work that could not
// take back its statements, as a save does) Update sends no statement and
// fails with the reason, keeping every change flag, whether it resets them
// or keeps them for the COMMIT; after the owner's rollback it writes them.
TEST_F(Data, UpdateWritesNothingIntoAnEndedTransaction) {
    const std::string why = "the transaction was rolled back: a save's statements could not be kept apart";
    for (bool reset_flags : {true, false}) {
        SCOPED_TRACE(reset_flags ? "resetting the flags" : "keeping the flags");
        ASSERT_EQ(d.Retrieve(), reset_flags ? 3 : 2);  // the first pass deletes a row
        const std::string before = table();
        ASSERT_EQ(d.SetItem(1, "qty", Value::number(reset_flags ? 60 : 61)), 1);
        ASSERT_EQ(d.DeleteRow(2), 1);
        exec("INSERT INTO goods (name, qty) VALUES ('W', 1)");  // the owner's work, lost
        ASSERT_EQ(sqlca.abandon(why), 0);
        std::vector<rt::String> journal;
        sqlca.set_journal(&journal);
        dberrors.clear();
        EXPECT_EQ(d.Update(true, reset_flags), -1);
        sqlca.set_journal(nullptr);
        EXPECT_TRUE(journal.empty()) << journal.front();
        EXPECT_EQ(dberrors, std::vector<std::string>{why});
        EXPECT_EQ(d.GetItemStatus(1, 0), RowStatus::DataModified);
        EXPECT_EQ(d.ModifiedCount(), 1);
        EXPECT_EQ(d.DeletedCount(), 1);
        EXPECT_FALSE(sqlca.InTransaction());
        EXPECT_EQ(sqlca.ended_text().str(), why);

        ASSERT_EQ(sqlca.Rollback(), 0);
        EXPECT_EQ(table(), before);
        ASSERT_EQ(d.Update(true, reset_flags), 1) << (dberrors.size() > 1 ? dberrors[1] : "");
        ASSERT_EQ(sqlca.Commit(), 0);
        EXPECT_EQ(d.ModifiedCount(), 0);
        EXPECT_EQ(d.DeletedCount(), 0);
        EXPECT_EQ(table(), reset_flags ? "1:A:60:2004-04-30\n3:A:7:\n" : "1:A:61:2004-04-30\n");
    }
}

TEST_F(Data, FullStateMakesAnIndependentCopy) {
    ASSERT_EQ(d.Retrieve(), 3);
    d.SetItem(1, "qty", Value::number(50));
    d.DeleteRow(3);
    d.modify("qty_t.text='Menge'");
    std::string blob = d.GetFullState();
    DataWindow copy;
    ASSERT_EQ(copy.SetFullState(blob), 1);
    EXPECT_EQ(copy.RowCount(), 2);
    EXPECT_EQ(copy.DeletedCount(), 1);
    EXPECT_EQ(copy.GetItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(copy.GetItem(1, "qty", Buffer::Primary, true)->num(), 5);
    EXPECT_EQ(copy.describe("qty_t.text"), "Menge");
    EXPECT_EQ(copy.GetItem(2, "rq")->kind(), dw::Kind::Date);
    copy.SetItem(1, "qty", Value::number(1));
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 50);
    EXPECT_EQ(copy.SetFullState("garbage"), -1);
    EXPECT_EQ(copy.SetFullState(blob.substr(0, blob.size() / 2)), -1);
    EXPECT_EQ(copy.RowCount(), 2);  // unchanged by the refused states
}

// A full state carries the forms the database holds the items in, so that
// the DataWindow that takes it finds the rows as the one that read them.  A
// state of the first version, which carries none, is still read.
TEST_F(Data, AFullStateCarriesTheFormsThatFindTheRows) {
    if (db::testdb::on_server()) GTEST_SKIP() << "SQLite keeps a date as the text it was given";
    exec("UPDATE goods SET rq = '2004-04-30 00:00:00' WHERE id = 1");
    ASSERT_EQ(sqlca.Commit(), 0);
    ASSERT_EQ(d.modify("DataWindow.Table.UpdateWhere=1"), "");
    ASSERT_EQ(d.Retrieve(), 3);
    DataWindow copy;
    ASSERT_EQ(copy.SetFullState(d.GetFullState()), 1);
    copy.SetTransObject(sqlca);
    copy.events().dberror = d.events().dberror;
    ASSERT_EQ(copy.SetItem(1, "qty", Value::integer(6)), 1);
    ASSERT_EQ(copy.Update(), 1) << ::testing::PrintToString(dberrors);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "1:A:6:2004-04-30\n2:P:12:2004-05-02\n3:A:7:\n");

    DataWindow tiny;
    ASSERT_EQ(tiny.create("datawindow(style=grid) table(column=(type=long name=a) column=(type=char(4) name=b))"), 1);
    const std::string empty = tiny.GetFullState();  // no rows in the three buffers, current row 0
    ASSERT_EQ(empty.substr(0, 9), "DWSTATE2;");
    ASSERT_EQ(empty.substr(empty.size() - 12), "1:01:01:01:0");
    auto put = [](const std::string& v) { return std::to_string(v.size()) + ":" + v; };
    // One row, a changed from 4 to 5, b "ab"; no filtered or deleted rows; row 1 current.
    const std::string first = "DWSTATE1;" + empty.substr(9, empty.size() - 21) + put("1") + put("oo10") + put("7") +
                              put("5") + put("7") + put("4") + put("1") + put("ab") + put("1") + put("ab") + put("0") +
                              put("0") + put("1");
    ASSERT_EQ(copy.SetFullState(first), 1);
    EXPECT_EQ(copy.GetItem(1, "a")->integer(), 5);
    EXPECT_EQ(copy.GetItem(1, "a", Buffer::Primary, true)->integer(), 4);
    EXPECT_EQ(copy.GetItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(copy.GetItem(1, "b")->str(), "ab");
}

TEST_F(Data, DropDownChildAndCodeTables) {
    exec("CREATE TABLE kinds (code VARCHAR(2), label VARCHAR(20))");
    exec("INSERT INTO kinds VALUES ('A', '苹果'), ('P', '梨')");
    ASSERT_EQ(dw::registry().add("d_kinds",
                                           "datawindow(style=grid ) table(column=(type=char(2) name=code ) "
                                           "column=(type=char(20) name=label ) retrieve=\"SELECT code, label FROM kinds\" )"),
              "");
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(d.GetChild("name"), nullptr);
    ASSERT_EQ(d.modify("name.dddw.name='d_kinds' name.dddw.DisplayColumn ='label' name.dddw.DataColumn='code'"), "");
    DataWindow* child = d.GetChild("name");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Retrieve(), 2);
    EXPECT_EQ(d.evaluate("LookUpDisplay(name)", 2), "梨");
    EXPECT_EQ(d.SetFilter("LookUpDisplay(name) like '梨'"), 1);
    d.Filter();
    EXPECT_EQ(d.RowCount(), 1);
    d.SetFilter("");
    d.Filter();
    // Code tables through ClearValues/SetValue (gaps allowed, index order).
    ASSERT_EQ(d.modify("qty.values=''"), "");
    EXPECT_EQ(d.ClearValues("qty"), 1);
    EXPECT_EQ(d.SetValue("qty", 3, "seven\t7"), 1);
    EXPECT_EQ(d.SetValue("qty", 1, "five\t5"), 1);
    EXPECT_EQ(d.describe("qty.values"), "five\t5/seven\t7/");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 3), "seven");
}

TEST_F(Data, CodeTableItemsTravelWhole) {
    ASSERT_EQ(d.Retrieve(), 3);
    // Items with slashes and tildes, set one by one, come back whole.  "亊"
    // ends in the byte of "~", which is no tilde of its own.
    const std::string items[] = {"数量/kg\t5", "a~\t12", "~/x~~y/\t7", "亊\t亊/"};
    ASSERT_EQ(d.ClearValues("qty"), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(d.SetValue("qty", i + 1, items[i]), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.GetValue("qty", i + 1), items[i]) << i;
    EXPECT_EQ(d.describe("qty.values"), "数量~/kg\t5/a~\t12/~~~/x~~~y~/\t7/亊\t亊~//");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 1), "数量/kg");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 2), "a~");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 3), "~/x~~y/");
    // The same text given to Modify (its own tildes doubled) reads the same;
    // a lone tilde before any other character stands for itself.
    ASSERT_EQ(d.modify("qty.values='数量~~/kg\t5/a~~~~\t12/~~b\t7/'"), "");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 1), "数量/kg");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 2), "a~");
    EXPECT_EQ(d.evaluate("LookUpDisplay(qty)", 3), "~b");
    EXPECT_EQ(d.GetValue("qty", 4), "");
}

TEST_F(Data, LookUpDisplayFollowsEveryChangeOfTheCodeTable) {
    // Rows: A 5, P 12, A 7.  name's code table is "Apple<TAB>A/Pear<TAB>P/".
    ASSERT_EQ(d.Retrieve(), 3);
    auto shown = [&] {
        std::string r;
        for (long row = 1; row <= d.RowCount(); ++row) r += d.evaluate("LookUpDisplay(name)", row) + "|";
        return r;
    };
    // A filter on the display text reads the same tables (it matches them
    // where they lie).
    auto kept = [&](const std::string& pattern) {
        const std::string e = "LookUpDisplay(name) like '" + pattern + "'";
        long n = 0;
        for (long r = 1; r <= d.RowCount() && (r = d.Find(e, r, d.RowCount())) > 0; ++r) ++n;
        return n;
    };
    EXPECT_EQ(shown(), "Apple|Pear|Apple|");
    EXPECT_EQ(kept("%ppl%"), 2);
    // Modify, SetValue, ClearValues and a replaced column object each take effect at once.
    ASSERT_EQ(d.modify("name.values='Apfel\tA/Birne\tP/Extra\tA/'"), "");
    EXPECT_EQ(shown(), "Apfel|Birne|Apfel|");  // the first item with a data value wins
    EXPECT_EQ(kept("%fel"), 2);
    ASSERT_EQ(d.SetValue("name", 2, "梨\tP"), 1);
    EXPECT_EQ(shown(), "Apfel|梨|Apfel|");
    EXPECT_EQ(kept("梨"), 1);
    EXPECT_EQ(d.GetValue("name", 2), "梨\tP");
    ASSERT_EQ(d.ClearValues("name"), 1);
    EXPECT_EQ(shown(), "A|P|A|");
    EXPECT_EQ(kept("A"), 2);
    EXPECT_EQ(d.GetValue("name", 1), "");
    ASSERT_EQ(d.modify("destroy name"), "");
    ASSERT_EQ(d.modify("create column(band=detail id=2 x=\"9\" y=\"4\" height=\"68\" width=\"400\" name=name "
                       "values=\"苹果\tA/\")"),
              "");
    EXPECT_EQ(shown(), "苹果|P|苹果|");
    EXPECT_EQ(kept("苹%"), 2);
    // ObjectRef's Modify goes the same way.
    EXPECT_EQ(d.object_ref("name").modify("values", "X\tA/Y\tP/"), "");
    EXPECT_EQ(shown(), "X|Y|X|");
    EXPECT_EQ(kept("Y"), 1);
    // A new object: its own table.
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    d.SetTransObject(sqlca);
    ASSERT_EQ(d.Retrieve(), 3);
    EXPECT_EQ(shown(), "Apple|Pear|Apple|");
}

}  // namespace

namespace {

const char* kKinds =
    "datawindow(style=grid ) table(column=(type=char(60) name=t ) column=(type=number name=n ) "
    "column=(type=datetime name=dt ) column=(type=date name=d ) column=(type=longlong name=w ) "
    "column=(type=decimal(28) name=x ) )";

// Values at the edges of how rows store their items: empty, 15 and 16 bytes,
// long, GBK, with embedded bytes of every kind.
std::vector<Value> text_edges() {
    return {Value(),
            Value::string(""),
            Value::string("123456789012345"),
            Value::string("1234567890123456"),
            Value::string("提示信息提示信息提示信息提示信息提示信息"),
            Value::string(std::string("a\0b", 3)),
            Value::string("quote ' tilde ~ end")};
}

TEST(DataStorage, ItemsOfEveryKindAndLengthSurviveEveryPath) {
    DataWindow d;
    ASSERT_EQ(d.create(kKinds), 1);
    std::vector<Value> texts = text_edges();
    std::vector<Value> numbers = {Value(), Value::number(0), Value::number(-1.5), Value::number(1e300),
                                  Value::number(123456789012.0), Value(), Value::number(7)};
    // Whole numbers at the ends of 64 bits, decimals of 28 digits (the
    // largest mantissa, both signs) and of the smallest scale step.
    const auto dec = [](const char* t) { return Value::decimal(*rt::Decimal::parse(t)); };
    std::vector<Value> wholes = {Value::integer(INT64_MIN), Value::integer(INT64_MAX), Value(), Value::integer(-1),
                                 Value::integer(0), Value::integer(9007199254740993), Value::integer(1)};
    std::vector<Value> decimals = {dec("9999999999999999999999999999"), dec("-9999999999999999999999999999"),
                                   dec("-0.0000000000000000000000000001"), Value(), dec("0"),
                                   dec("123456789012345678.9012345678"), dec("-12.5")};
    const rt::DateTime st(rt::Date(2004, 4, 30), rt::Time(23, 59, 58, 123456));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        long r = d.InsertRow(0);
        ASSERT_EQ(d.SetItem(r, "t", texts[i]), 1);
        ASSERT_EQ(d.SetItem(r, "n", numbers[i]), 1);
        ASSERT_EQ(d.SetItem(r, "dt", i % 2 ? Value::datetime(st) : Value()), 1);
        ASSERT_EQ(d.SetItem(r, "d", i % 2 ? Value() : Value::date(st.date())), 1);
        ASSERT_EQ(d.SetItem(r, "w", wholes[i]), 1);
        ASSERT_EQ(d.SetItem(r, "x", decimals[i]), 1);
    }
    auto check = [&](DataWindow& x, const char* where) {
        ASSERT_EQ(x.RowCount(), static_cast<long>(texts.size())) << where;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            long r = static_cast<long>(i + 1);
            EXPECT_TRUE(x.GetItem(r, "t")->same(texts[i])) << where << " row " << r;
            EXPECT_TRUE(x.GetItem(r, "n")->same(numbers[i])) << where << " row " << r;
            EXPECT_EQ(x.GetItem(r, "dt")->is_null(), i % 2 == 0) << where;
            if (i % 2) {
                EXPECT_EQ(x.GetItem(r, "dt")->as_datetime(), st) << where;
            }
            EXPECT_EQ(x.GetItem(r, "d")->kind(), i % 2 ? dw::Kind::Null : dw::Kind::Date) << where;
            EXPECT_TRUE(x.GetItem(r, "w")->same(wholes[i])) << where << " row " << r << ": " << x.GetItemString(r, "w");
            EXPECT_TRUE(x.GetItem(r, "x")->same(decimals[i])) << where << " row " << r << ": " << x.GetItemString(r, "x");
        }
    };
    check(d, "set");
    // Overwriting a long text with a short one and back keeps the originals
    // (of the inserted row 5 taken as retrieved: DataModified!, then
    // NotModified!, as a new row marked NotModified! stays new).
    d.SetItemStatus(5, 0, Buffer::Primary, RowStatus::DataModified);
    d.SetItemStatus(5, 0, Buffer::Primary, RowStatus::NotModified);
    ASSERT_EQ(d.SetItem(5, "t", Value::string("x")), 1);
    ASSERT_EQ(d.SetItem(5, "t", Value::string(std::string(300, 'y'))), 1);
    EXPECT_TRUE(d.GetItem(5, "t", Buffer::Primary, true)->same(texts[4]));
    EXPECT_EQ(d.GetItemStatus(5, 1), RowStatus::DataModified);
    ASSERT_EQ(d.SetItem(5, "t", texts[4]), 1);
    check(d, "rewritten");
    DataWindow copy;
    ASSERT_EQ(copy.SetFullState(d.GetFullState()), 1);
    check(copy, "full state");
    DataWindow other;
    ASSERT_EQ(other.create(kKinds), 1);
    ASSERT_EQ(d.RowsCopy(1, d.RowCount(), Buffer::Primary, other, 1, Buffer::Primary), 1);
    check(other, "copied");
    ASSERT_EQ(d.RowsMove(1, 3, Buffer::Primary, d, 8, Buffer::Primary), 1);
    ASSERT_EQ(d.RowsMove(5, 7, Buffer::Primary, d, 1, Buffer::Primary), 1);
    check(d, "moved within");
    ASSERT_EQ(d.RowsMove(1, d.RowCount(), Buffer::Primary, d, 1, Buffer::Delete), 1);
    EXPECT_EQ(d.RowCount(), 0);
}

TEST(DataStorage, SortOnTextMatchesByteOrderAndIsStable) {
    DataWindow d;
    ASSERT_EQ(d.create(kKinds), 1);
    // Texts sharing long prefixes, lengths around 8 bytes, GBK bytes and
    // nulls; n numbers the rows in insertion order.
    std::vector<Value> texts = {Value::string("prefix_long_AAAA_2"), Value::string("abcdefghi"), Value(),
                                Value::string("prefix_long_AAAA_1"), Value::string("abcdefgh"),
                                Value::string("提示"), Value::string(""), Value::string("prefix_long_AAAA_1"),
                                Value::string("abc"), Value(), Value::string("abcdefgh")};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        long r = d.InsertRow(0);
        d.SetItem(r, "t", texts[i]);
        d.SetItem(r, "n", Value::number(static_cast<double>(i + 1)));
    }
    auto order = [&] {
        std::string s;
        for (long r = 1; r <= d.RowCount(); ++r) s += d.GetItemString(r, "n") + " ";
        return s;
    };
    ASSERT_EQ(d.SetSort("t A"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(order(), "3 10 7 9 5 11 2 4 8 1 6 ");
    ASSERT_EQ(d.SetSort("t D"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(order(), "6 1 4 8 2 5 11 9 7 3 10 ");
    // Mixed keys take the general path and agree with it.
    ASSERT_EQ(d.SetSort("t A, n D"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(order(), "10 3 7 9 11 5 2 8 4 1 6 ");
    ASSERT_EQ(d.SetSort("n A"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(order(), "1 2 3 4 5 6 7 8 9 10 11 ");
    // Filter over stored texts, short and long.
    ASSERT_EQ(d.SetFilter("t like '%AAAA_1' or t like 'abcdefgh%'"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(order(), "2 4 5 8 11 ");
    EXPECT_EQ(d.FilteredCount(), 6);
}

}  // namespace
