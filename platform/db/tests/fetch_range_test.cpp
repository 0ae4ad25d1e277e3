// Values read into host variables that cannot hold them, and cursors whose
// reading failed: embedded SQL answers SQLCode -1 and changes nothing, on
// SQLite and on the server.
#include "platform/db/tests/db_fixture.h"

#include <string>
#include <vector>

namespace {

using dbtest::DbTest;
using dbtest::on_server;

class FetchRangeTest : public DbTest {};

// One result value into one target: out of range is an error that names the
// column and the value and leaves the target as it was; a real is rounded.
TEST_F(FetchRangeTest, WholeNumberTargetsRefuseValuesOutsideTheirRangeAndRoundReals) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, amount, score) VALUES (1, 2.5, 1.15), (2, -2.5, -0.5)"), 0)
        << sqlca.SQLErrText();
    enum Type { Int16, UInt16, Int32, UInt32 };
    struct Case {
        const char* sql;
        Type target;         // integer, unsigned integer, long, unsigned long
        const char* result;  // its text after a good read; nullptr: refused
    };
    const std::vector<Case> cases = {
        {"SELECT 70000 AS big FROM t WHERE id = 1", Int16, nullptr},
        {"SELECT 32767 AS big FROM t WHERE id = 1", Int16, "32767"},
        {"SELECT -32769 AS big FROM t WHERE id = 1", Int16, nullptr},
        {"SELECT 3000000000 AS big FROM t WHERE id = 1", Int32, nullptr},
        {"SELECT 3000000000 AS big FROM t WHERE id = 1", UInt32, "3000000000"},
        {"SELECT -1 AS big FROM t WHERE id = 1", UInt16, nullptr},
        {"SELECT -1 AS big FROM t WHERE id = 1", UInt32, nullptr},
        {"SELECT 65536 AS big FROM t WHERE id = 1", UInt16, nullptr},
        // Reals are rounded (half away from zero), never cut.
        {"SELECT score * 100 AS big FROM t WHERE id = 1", Int32, "115"},
        {"SELECT score AS big FROM t WHERE id = 2", Int32, "-1"},
        {"SELECT amount AS big FROM t WHERE id = 1", Int16, "3"},
        {"SELECT amount AS big FROM t WHERE id = 2", Int32, "-3"},
        {"SELECT score * 10000000 AS big FROM t WHERE id = 1", Int16, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        rt::Integer i = 7;  // every target holds 7 before
        rt::UInt u = 7;
        rt::Long l = 7;
        rt::ULong ul = 7;
        db::Target target;
        auto text = [&]() -> std::string {
            if (std::holds_alternative<rt::Integer*>(target)) return std::to_string(i.get());
            if (std::holds_alternative<rt::UInt*>(target)) return std::to_string(u.get());
            if (std::holds_alternative<rt::Long*>(target)) return std::to_string(l.get());
            return std::to_string(ul.get());
        };
        if (c.target == Int16) target = &i;
        else if (c.target == UInt16) target = &u;
        else if (c.target == Int32) target = &l;
        else target = &ul;
        // The singleton SELECT and a cursor's FETCH alike.
        const int code = sqlca.SelectInto(c.sql, {}, {target});
        if (c.result) {
            EXPECT_EQ(code, 0) << sqlca.SQLErrText();
            EXPECT_EQ(text(), c.result);
        } else {
            EXPECT_EQ(code, -1);
            EXPECT_EQ(sqlca.SQLCode(), -1);
            const std::string err = sqlca.SQLErrText().str();
            EXPECT_NE(err.find("big"), std::string::npos) << err;
            EXPECT_NE(err.find("out of range"), std::string::npos) << err;
            EXPECT_EQ(text(), "7");
        }
        db::Cursor cursor(sqlca, c.sql);
        ASSERT_EQ(cursor.Open(), 0) << sqlca.SQLErrText();
        EXPECT_EQ(cursor.Fetch({target}), c.result ? 0 : -1) << sqlca.SQLErrText();
        EXPECT_EQ(text(), c.result ? c.result : "7");
        EXPECT_EQ(cursor.Fetch({target}), 100);  // a refused value fails its FETCH alone
        EXPECT_EQ(cursor.Close(), 0);
    }
}

// A number beyond a real's range, or beyond 64 bits for a whole number,
// is refused as a whole number out of its range is: SQLCode -1, the text
// naming the column and the value, the target as it was.  A double takes it.
TEST_F(FetchRangeTest, NumbersBeyondARealOrSixtyFourBitsAreRefusedNamingTheValue) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, score) VALUES (1, 1e39), (2, -1e39), (3, 1e20)"), 0)
        << sqlca.SQLErrText();
    struct Case {
        const char* sql;
        bool real;          // a real target, else a long
        const char* value;  // as the message shows it
    } cases[] = {
        {"SELECT score AS big FROM t WHERE id = 1", true, "1e+39"},
        {"SELECT score AS big FROM t WHERE id = 2", true, "-1e+39"},
        {"SELECT score AS big FROM t WHERE id = 3", false, "1e+20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        rt::Real r = 7;
        rt::Long l = 7;
        const db::Target target = c.real ? db::Target(&r) : db::Target(&l);
        EXPECT_EQ(sqlca.SelectInto(c.sql, {}, {target}), -1);
        EXPECT_EQ(sqlca.SQLCode(), -1);
        const std::string err = sqlca.SQLErrText().str();
        EXPECT_NE(err.find("big"), std::string::npos) << err;
        EXPECT_NE(err.find("value " + std::string(c.value) + " is out of range for " + (c.real ? "real" : "long")),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("''"), std::string::npos) << err;
        EXPECT_FALSE(r.is_null());
        EXPECT_EQ(r.get(), 7.0f);
        EXPECT_EQ(l.get(), 7);
        db::Cursor cursor(sqlca, c.sql);
        ASSERT_EQ(cursor.Open(), 0) << sqlca.SQLErrText();
        EXPECT_EQ(cursor.Fetch({target}), -1);
        EXPECT_NE(sqlca.SQLErrText().str().find(c.value), std::string::npos) << sqlca.SQLErrText();
        EXPECT_EQ(cursor.Close(), 0);
        rt::Double d;
        EXPECT_EQ(sqlca.SelectInto(c.sql, {}, {&d}), 0) << sqlca.SQLErrText();
        EXPECT_FALSE(d.is_null());
    }
}

TEST_F(FetchRangeTest, ARefusedValueLeavesEveryTargetAndNamesTheValue) {
    rt::Long a = 1;
    rt::Integer b = 2;
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    EXPECT_EQ(sqlca.SelectInto("SELECT 5 AS first_one, 70000 AS second_one FROM t", {}, {&a, &b}), -1);
    const std::string err = sqlca.SQLErrText().str();
    EXPECT_NE(err.find("second_one"), std::string::npos) << err;
    EXPECT_NE(err.find("70000"), std::string::npos) << err;
    EXPECT_EQ(a.get(), 1);
    EXPECT_EQ(b.get(), 2);
    // The next statement runs as usual.
    EXPECT_EQ(sqlca.SelectInto("SELECT 5, 6 FROM t", {}, {&a, &b}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(a.get(), 5);
    EXPECT_EQ(b.get(), 6);
}

TEST_F(FetchRangeTest, CountOfMoreRowsThanAnIntegerHoldsIsAnError) {
    // 200 x 200 = 40,000 rows counted.
    ASSERT_EQ(sqlca.ExecuteImmediate(db::testdb::ddl("CREATE TABLE n (k integer)").c_str()), 0);
    std::string values;
    for (int k = 1; k <= 200; ++k) values += (k > 1 ? ",(" : "(") + std::to_string(k) + ")";
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String("INSERT INTO n (k) VALUES " + values)), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    rt::Integer small = 0;
    EXPECT_EQ(sqlca.SelectInto("SELECT count(*) FROM n a, n b", {}, {&small}), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("40000"), std::string::npos) << sqlca.SQLErrText();
    EXPECT_EQ(small.get(), 0);
    rt::Long n = 0;
    EXPECT_EQ(sqlca.SelectInto("SELECT count(*) FROM n a, n b", {}, {&n}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(n.get(), 40000);
}

// A FETCH that the database fails in the middle of a cursor leaves it
// failed: every FETCH answers -1 (never the first row again) until the
// cursor is closed and opened again.
TEST_F(FetchRangeTest, AFailedCursorAnswersMinusOneUntilOpenedAgain) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1), (2), (3)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    // Row 2 fails as it is read (SQLite: integer overflow; the server:
    // division by zero).
    const char* sql = on_server() ? "SELECT id, 10 / (2 - id) FROM t ORDER BY id"
                                  : "SELECT id, abs(-9223372036854775807 - 1 + (id <> 2)) FROM t ORDER BY id";
    db::Cursor c(sqlca, sql);
    rt::Long id = 0;
    rt::Any other;
    // The loop of a script: until SQLCode is no longer 0.
    auto loop = [&] {
        std::vector<long> seen;
        int guard = 0;
        while (c.Fetch({&id, &other}) == 0 && ++guard < 20) seen.push_back(id.get());
        return seen;
    };
    ASSERT_EQ(c.Open(), 0) << sqlca.SQLErrText();
    const std::vector<long> first = loop();
    EXPECT_EQ(sqlca.SQLCode(), -1);
    EXPECT_LE(first.size(), 1u);  // the server may fail the whole query at once
    for (int k = 0; k < 3; ++k) {
        id = 99;
        EXPECT_EQ(c.Fetch({&id, &other}), -1);
        EXPECT_EQ(sqlca.SQLCode(), -1);
        EXPECT_EQ(id.get(), 99);
    }
    EXPECT_EQ(c.Close(), 0);
    // Opened again with a query that reads: from the first row on.
    db::Cursor good(sqlca, "SELECT id, id FROM t ORDER BY id");
    ASSERT_EQ(good.Open(), 0);
    EXPECT_EQ(good.Fetch({&id, &other}), 0);
    EXPECT_EQ(id.get(), 1);
    EXPECT_EQ(good.Close(), 0);
    ASSERT_EQ(c.Open(), 0) << sqlca.SQLErrText();
    EXPECT_EQ(loop(), first);
    EXPECT_EQ(c.Close(), 0);
}

// A cursor opened before a Disconnect and Connect: FETCH fails and says so
// in SQLCode; closed and opened again, it reads.
TEST_F(FetchRangeTest, ACursorAcrossAReconnectFailsWithSqlCode) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1), (2)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    db::Cursor c(sqlca, "SELECT id FROM t ORDER BY id");
    ASSERT_EQ(c.Open(), 0);
    rt::Long id = 0;
    ASSERT_EQ(c.Fetch({&id}), 0);
    ASSERT_EQ(sqlca.Disconnect(), 0);
    ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.SQLCode(), 0);
    id = 99;
    EXPECT_EQ(c.Fetch({&id}), -1);
    EXPECT_EQ(sqlca.SQLCode(), -1);
    EXPECT_FALSE(sqlca.SQLErrText().empty());
    EXPECT_EQ(id.get(), 99);
    EXPECT_EQ(c.Fetch({&id}), -1);
    EXPECT_EQ(sqlca.SQLCode(), -1);
    EXPECT_EQ(c.Close(), 0);
    ASSERT_EQ(c.Open(), 0) << sqlca.SQLErrText();
    EXPECT_EQ(c.Fetch({&id}), 0);
    EXPECT_EQ(id.get(), 1);
    EXPECT_EQ(c.Fetch({&id}), 0);
    EXPECT_EQ(id.get(), 2);
    EXPECT_EQ(c.Fetch({&id}), 100);
    EXPECT_EQ(c.Close(), 0);
}

}  // namespace
