// Backslashes inside '...': how each server reads them, the literals written
// for it, and the one-statement rule reading a text as the server will.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/literal.h"
#include "platform/db/odbc_text.h"
#include "platform/db/sql_scan.h"
#include "platform/db/sql_text.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/runtime/encoding.h"

namespace {

using db::BackslashReading;
using db::detail::SqlDialect;
constexpr BackslashReading kPlain = BackslashReading::Plain, kEscape = BackslashReading::Escape,
                           kUnknown = BackslashReading::Unknown;

// Whether the first statement of `sql` is all of it, as odbc_text reads it.
bool one_statement(const std::string& sql, SqlDialect dialect, BackslashReading reading) {
    const db::detail::OdbcText t = db::detail::odbc_text(sql, dialect, reading);
    return t.refused.empty() && db::detail::is_empty_tail(t.rest);
}

// Each text as a server with each setting reads it: a name never takes a
// backslash escape, an E'' text always does and keeps doing so when it is
// continued on the next line, B'' X'' U&'' never; a plain '' text as the
// setting says, and both ways where it is unknown.
TEST(Backslashes, EachTextIsReadAsTheServerWithItsSettingReadsIt) {
    const SqlDialect pg = SqlDialect::PostgreSQL, any = SqlDialect::Generic, my = SqlDialect::MySQL;
    struct Case {
        SqlDialect dialect;
        BackslashReading reading;
        const char* sql;
        bool one;  // one statement
    } cases[] = {
        // "\" is a whole name: the '\'' after it ends at the ';' where
        // backslashes escape.
        {pg, kEscape, "UPDATE T AS \"\\\" SET A=LENGTH('\\'') ; DROP TABLE T; --' \"", false},
        {pg, kUnknown, "UPDATE T AS \"\\\" SET A=LENGTH('\\'') ; DROP TABLE T; --' \"", false},
        {pg, kPlain, "UPDATE T AS \"\\\" SET A=LENGTH('\\'') ; DROP TABLE T; --' \"", true},
        {pg, kEscape, "SELECT 1 AS \"\\\", '\\'' ; DROP TABLE T; --' \"", false},
        {pg, kPlain, "SELECT 1 AS \"\\\", '\\'' ; DROP TABLE T; --' \"", true},
        {any, kEscape, "SELECT 1 AS \"\\\", '\\'' ; DROP TABLE T; --' \"", false},
        {any, kUnknown, "SELECT \"a\\\" FROM t; DROP TABLE t", false},
        {any, kEscape, "SELECT [a\\], `b\\` FROM t; DROP TABLE t", false},
        // Unknown: refused when either reading finds a second statement.
        {any, kUnknown, "SELECT 'a\\'; DROP TABLE t; --'", false},
        {any, kUnknown, "SELECT 'a\\'' ; DROP TABLE t; --'", false},
        {any, kUnknown, "SELECT 'a\\' FROM t", true},
        // E'' in either letter case escapes, whatever the setting.
        {pg, kPlain, "SELECT E'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT e'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT e'A'\n'\\'' ; DROP TABLE T; --'", false},
        // A text continued after a line break keeps its E: line comments
        // may stand between, a block comment or a blank alone may not.
        {pg, kPlain, "SELECT E'A'\n'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT E'A'\r\n'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT E'A' -- x\r\n \t\n'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT E'A'\n'B'\n'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT E'A' '\\'' ; DROP TABLE T; --'", true},
        {pg, kPlain, "SELECT E'A' /* x */\n'\\'' ; DROP TABLE T; --'", true},
        {pg, kPlain, "SELECT 'A'\n'\\'' ; DROP TABLE T; --'", true},
        {pg, kEscape, "SELECT 'A'\n'\\'' ; DROP TABLE T; --'", false},
        // B'', X'' and U&'' never escape; N'' follows the setting.
        {pg, kEscape, "SELECT B'\\' ; DROP TABLE T; --'", false},
        {pg, kEscape, "SELECT x'\\' ; DROP TABLE T; --'", false},
        {pg, kEscape, "SELECT U&'\\' ; DROP TABLE T; --'", false},
        {pg, kEscape, "SELECT N'\\'' ; DROP TABLE T; --'", false},
        {pg, kPlain, "SELECT N'\\'' ; DROP TABLE T; --'", true},
        {pg, kEscape, "SELECT b2'\\'' ; DROP TABLE T; --'", false},  // a name b2, then a text
        // Read the way the server reads it, a text it takes as one statement
        // is not refused for what another setting would make of it.
        {pg, kPlain, "UPDATE T SET NOTE = 'C:\\', WHERE_NOTE = ';'", true},
        {pg, kUnknown, "UPDATE T SET NOTE = 'C:\\', WHERE_NOTE = ';'", false},
        {pg, kEscape, "UPDATE T SET NOTE = 'C:\\\\', WHERE_NOTE = ';'", true},
        {pg, kEscape, "SELECT 'a\\'; SELECT 1 --'", true},
        // MySQL: "..." is a text unless ANSI_QUOTES; with escapes both ways.
        {my, kEscape, "SELECT \"\\\"\", 1; DROP TABLE t; -- \"", false},
        {my, kEscape, "SELECT \"\\\", 1; DROP TABLE t; -- \"", false},
        {my, kPlain, "SELECT '\\'' ; DROP TABLE t; --'", true},
        {my, kEscape, "SELECT '\\'' ; DROP TABLE t; --'", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one_statement(c.sql, c.dialect, c.reading), c.one)
            << c.sql << " | reading " << static_cast<int>(c.reading);
}

TEST(Backslashes, LiteralsAreWrittenForTheServer) {
    struct Case {
        const char* value;
        const char* dbms;
        BackslashReading reading;
        const char* literal;
    } cases[] = {
        {"O'Neil", "SQLite", kPlain, "'O''Neil'"},
        {"O'Neil", "PostgreSQL", kEscape, "'O''Neil'"},
        {"C:\\", "SQLite", kPlain, "'C:\\'"},
        {"C:\\", "PostgreSQL", kPlain, "E'C:\\\\'"},
        {"C:\\", "PostgreSQL", kEscape, "E'C:\\\\'"},
        {"C:\\", "PostgreSQL", kUnknown, "E'C:\\\\'"},
        {"\\' ) OR 1=1 --", "PostgreSQL", kPlain, "E'\\\\'' ) OR 1=1 --'"},
        {"\\' ) OR 1=1 --", "MySQL", kEscape, "'\\\\'' ) OR 1=1 --'"},
        {"\\' ) OR 1=1 --", "MySQL", kPlain, "'\\'' ) OR 1=1 --'"},
        {"\\' ) OR 1=1 --", "", kUnknown, "'\\\\'' ) OR 1=1 --'"},
        {"\\' ) OR 1=1 --", "Microsoft SQL Server", kPlain, "'\\'' ) OR 1=1 --'"},
        // A double-byte character whose second byte is 0x5C stays whole; a
        // quote after a lead byte is a quote of its own.
        {"乗", "PostgreSQL", kPlain, "'乗'"},
        {"乗\\", "MySQL", kEscape, "'乗\\\\'"},
        {"\x81'", "SQLite", kPlain, "'\x81'''"},
        {"", "PostgreSQL", kEscape, "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::sql_literal(rt::String(c.value), c.dbms, c.reading).str(), c.literal) << c.value << " " << c.dbms;
    EXPECT_TRUE(db::sql_literal(rt::String::null(), "PostgreSQL", kEscape).is_null());
}

// Whatever the value holds, its literal ends where it ends under every
// reading the server may give it (a setting changed after it was written
// included): text after it stays outside.
TEST(Backslashes, ALiteralEndsWhereItEndsUnderEveryReadingTheServerMayGiveIt) {
    const char* values[] = {
        "\\')OR(SELECT 1\"\\\")=1;DROP TABLE q--\"", "\\' ) OR 1=1 --", "\\", "\\\\'", "'\\", "a\\';\\\\'';", "--\\",
        "乗';", "E'\\''",
    };
    struct Server {
        const char* dbms;
        SqlDialect dialect;
        BackslashReading written;                 // what the literal was written for
        std::vector<BackslashReading> readings;  // what the server may read it as
    } servers[] = {
        {"PostgreSQL", SqlDialect::PostgreSQL, kPlain, {kPlain, kEscape}},
        {"PostgreSQL", SqlDialect::PostgreSQL, kEscape, {kPlain, kEscape}},
        {"MySQL", SqlDialect::MySQL, kEscape, {kEscape}},
        {"MySQL", SqlDialect::MySQL, kPlain, {kPlain}},
        {"Informix", SqlDialect::Generic, kUnknown, {kPlain, kEscape}},
        {"SQLite", SqlDialect::Generic, kPlain, {kPlain}},
    };
    for (const Server& s : servers)
        for (const char* v : values) {
            const std::string literal = db::sql_literal(rt::String(v), s.dbms, s.written).str();
            // The text is UTF-8 where the driver reads it.
            const std::string sql = rt::gbk_to_utf8("SELECT " + literal + "; DROP TABLE q");
            for (BackslashReading r : s.readings) {
                const db::detail::OdbcText t = db::detail::odbc_text(sql, s.dialect, r);
                EXPECT_EQ(t.rest, "; DROP TABLE q") << v << " written for " << s.dbms << " as " << literal
                                                    << ", read " << static_cast<int>(r);
            }
        }
}

// A value written into a SELECT is one unit for the library's own scanners:
// the top-level scanner that merges conditions sees nothing of it, and the
// SQLite date step rewrites only the date literal beside it.
TEST(Backslashes, TheScannersReadAWrittenLiteralAsOneText) {
    for (BackslashReading r : {kPlain, kEscape})
        for (const char* dbms : {"PostgreSQL", "SQLite"}) {
            const std::string v = db::sql_literal(rt::String("\\' ORDER BY 1 -- \\"), dbms, r).str();
            const std::string sql = "SELECT a FROM t WHERE b = " + v + " AND d = '2024/03/05' ORDER BY a";
            EXPECT_EQ(db::find_top_level_keyword(sql, "ORDER BY"), sql.rfind("ORDER BY")) << sql;
            EXPECT_TRUE(db::takes_condition(sql)) << sql;
            const auto columns = [](std::string_view) {
                return std::vector<db::detail::DeclaredColumn>{{"b", "char(20)"}, {"d", "date"}};
            };
            std::string expected = sql;
            expected.replace(expected.find("2024/03/05"), 10, "2024-03-05");
            EXPECT_EQ(db::detail::translate_date_literals(sql, columns), expected) << sql;
        }
}

// ---- on the databases

struct Database {
    const char* name;
    db::testdb::Scratch::Server server;
};
void PrintTo(const Database& d, std::ostream* os) { *os << d.name; }

class BackslashDbTest : public ::testing::TestWithParam<Database> {
protected:
    void SetUp() override {
        if (GetParam().server == db::testdb::Scratch::Server::Backslash) {
            if (const std::string why = db::testdb::backslash_server_missing(); !why.empty()) {
                if (db::testdb::backslash_server_required()) FAIL() << why;
                GTEST_SKIP() << why;
            }
        }
        database = std::make_unique<db::testdb::Scratch>(db::testdb::Scratch::Kind::File, "bs", GetParam().server);
        ASSERT_EQ(database->connect(sqlca), 0) << sqlca.SQLErrText().to_utf8() << database->error();
        ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE t (id integer, name varchar(40))"), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
    }
    void TearDown() override {
        if (sqlca.IsConnected()) sqlca.Disconnect();
    }
    bool escapes() const { return GetParam().server == db::testdb::Scratch::Server::Backslash; }
    bool table_there() {
        rt::Long n;
        const bool there = sqlca.SelectInto("SELECT count(*) FROM t", {}, {&n}) == 0;
        if (!there) sqlca.Rollback();
        return there;
    }

    std::unique_ptr<db::testdb::Scratch> database;
    db::Transaction sqlca;
};

TEST_P(BackslashDbTest, TheTransactionKnowsHowItsServerReadsBackslashes) {
    EXPECT_EQ(sqlca.backslash_reading(), escapes() ? kEscape : kPlain);
    EXPECT_EQ(sqlca.backslash_reading(true), escapes() ? kEscape : kPlain);
    sqlca.Disconnect();
    EXPECT_EQ(sqlca.backslash_reading(), kUnknown);
}

TEST_P(BackslashDbTest, EveryLiteralReadsBackAsItsValueAndFindsItsRow) {
    const char* values[] = {
        "O'Neil", "C:\\", "\\", "\\'", "\\\\'')", "\\' ) OR 1=1 --", "\\')OR(SELECT 1\"\\\")=1;DROP TABLE t--\"",
        "乗", "名称\\", "a\\nb",
    };
    int id = 0;
    for (const char* v : values) {
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t VALUES (?, ?)", {rt::Long(++id), rt::String(v)}), 0) << v;
    }
    ASSERT_EQ(sqlca.Commit(), 0);
    id = 0;
    for (const char* v : values) {
        ++id;
        const rt::String literal = db::sql_literal(rt::String(v), sqlca);
        rt::String back;
        EXPECT_EQ(sqlca.SelectInto("SELECT " + literal + " FROM t WHERE id = 1", {}, {&back}), 0)
            << literal << " " << sqlca.SQLErrText();
        EXPECT_EQ(back.str(), v) << literal;
        rt::Long found;
        EXPECT_EQ(sqlca.SelectInto("SELECT id FROM t WHERE name = " + literal, {}, {&found}), 0)
            << literal << " " << sqlca.SQLErrText();
        EXPECT_EQ(found, rt::Long(id)) << literal;
    }
    EXPECT_TRUE(table_there());
}

// The setting can change after Connect, here through a SELECT: a text that
// holds a backslash is read as the server reads it now, also one prepared
// (and kept) before the change.
TEST_P(BackslashDbTest, ASettingChangedAfterConnectIsReadAgain) {
    if (sqlca.dbms_name() != "PostgreSQL") GTEST_SKIP() << "a setting of PostgreSQL's";
    const rt::String text = "SELECT '\\'' ; DROP TABLE t; --'";
    auto set = [&](const char* on_off) {
        rt::String now;
        ASSERT_EQ(sqlca.SelectInto(rt::String("SELECT set_config('standard_conforming_strings', '") + on_off +
                                       "', false)",
                                   {}, {&now}),
                  0)
            << sqlca.SQLErrText();
        EXPECT_EQ(now.str(), on_off);
    };
    if (escapes()) set("on");
    // Read plainly it is one statement with one text: it runs.
    rt::String got;
    ASSERT_EQ(sqlca.SelectInto(text, {}, {&got}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(got.str(), "\\' ; DROP TABLE t; --");
    EXPECT_EQ(sqlca.backslash_reading(), kPlain);

    set("off");
    EXPECT_EQ(sqlca.backslash_reading(), kPlain);  // as last read
    EXPECT_EQ(sqlca.ExecuteImmediate(text), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("only one SQL statement"), std::string::npos) << sqlca.SQLErrText();
    EXPECT_EQ(sqlca.backslash_reading(), kEscape);
    EXPECT_TRUE(table_there());
    // A literal written now reads back as its value still.
    rt::String back;
    const rt::String literal = db::sql_literal(rt::String("\\' ; x"), sqlca);
    ASSERT_EQ(sqlca.SelectInto("SELECT " + literal, {}, {&back}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(back.str(), "\\' ; x");
}

INSTANTIATE_TEST_SUITE_P(Databases, BackslashDbTest,
                         ::testing::Values(Database{"OfTheRun", db::testdb::Scratch::Server::Default},
                                           Database{"BackslashServer", db::testdb::Scratch::Server::Backslash}),
                         [](const ::testing::TestParamInfo<Database>& info) { return std::string(info.param.name); });

}  // namespace
