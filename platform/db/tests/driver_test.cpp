// The SQLite driver: GBK <-> UTF-8, the statement cache, metadata, the SQL
// text steps, the statement interface the DataWindow engine uses.
#include "platform/db/tests/db_fixture.h"
#include "platform/runtime/application.h"

#include "platform/db/odbc_text.h"
#include "platform/db/sql_text.h"

namespace {

using dbtest::DbTest;

TEST_F(DbTest, TheFileHoldsUtf8AndTheLibrarySeesGbk) {
    const rt::String name = "仓库管理";  // GBK bytes in the program
    ASSERT_EQ(name.str(), "\xB2\xD6\xBF\xE2\xB9\xDC\xC0\xED");
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(1), name}), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (2, '仓库管理')"), 0);  // in the SQL text
    ASSERT_EQ(sqlca.Commit(), 0);
    const std::string utf8 = "\xE4\xBB\x93\xE5\xBA\x93\xE7\xAE\xA1\xE7\x90\x86";
    if (!dbtest::on_server()) {
        EXPECT_EQ(dbtest::raw_text(path, "SELECT name FROM t WHERE id = 1"), utf8);
        EXPECT_EQ(dbtest::raw_text(path, "SELECT name FROM t WHERE id = 2"), utf8);
    }
    // Four characters, as the database counts them.
    rt::Long chars;
    ASSERT_EQ(sqlca.SelectInto("SELECT length(name) FROM t WHERE id = 1", {}, {&chars}), 0);
    EXPECT_EQ(chars.get(), 4);

    rt::String back;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 2", {}, {&back}), 0);
    EXPECT_TRUE(back.same(name));
    // LIKE with GBK text.
    EXPECT_EQ(count("WHERE name LIKE '%库管%'"), 2);
}

TEST_F(DbTest, TextOutsideGbkFromOtherWritersReadsAsQuestionMarks) {
    if (dbtest::on_server()) GTEST_SKIP() << "writes through the SQLite handle";
    sqlite3* h = sqlca.native_handle();
    ASSERT_EQ(sqlite3_exec(h, "INSERT INTO t (id, name) VALUES (1, 'a\xF0\x9F\x98\x80" "b')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    rt::String back;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t", {}, {&back}), 0);
    EXPECT_EQ(back.str(), "a?b");
}

TEST_F(DbTest, StatementsArePreparedOnceAndReused) {
    if (dbtest::on_server()) GTEST_SKIP() << "compares SQLite statement handles";
    const rt::String sql = "SELECT name FROM t WHERE id = ?";
    rt::String name;
    sqlca.SelectInto(sql, {rt::Long(1)}, {&name});
    std::size_t n = sqlca.cached_statements();
    sqlite3_stmt* first = nullptr;
    {
        db::Statement a = sqlca.prepare(sql);
        first = a.native_handle();
        // Held: a second user of the same text gets its own statement.
        db::Statement b = sqlca.prepare(sql);
        EXPECT_NE(b.native_handle(), first);
    }
    for (int i = 0; i < 50; ++i) sqlca.SelectInto(sql, {rt::Long(i)}, {&name});
    EXPECT_EQ(sqlca.cached_statements(), n + 1);
    db::Statement again = sqlca.prepare(sql);
    EXPECT_TRUE(again.native_handle() == first || sqlca.cached_statements() == n + 1);

    // The cache stays bounded.
    for (int i = 0; i < 400; ++i) sqlca.ExecuteImmediate(rt::String("SELECT " + std::to_string(i)));
    EXPECT_LE(sqlca.cached_statements(), 130u);
}

TEST_F(DbTest, StatementInterfaceForTheDataWindowEngine) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name, amount, born) VALUES (1, '甲', 2.25, '2024-01-02'), "
                                     "(2, NULL, 7, NULL)"),
              0);
    db::Statement st = sqlca.prepare("SELECT id, name, amount, born FROM t WHERE born = '2024/01/02' OR id = ? ORDER BY id");
    ASSERT_TRUE(st.ok());
    EXPECT_TRUE(st.is_query());
    EXPECT_EQ(st.parameter_count(), 1);
    // SQLite compares the date column's ISO text: the literal is written so; a
    // server reads the literal as a date itself.
    EXPECT_NE(st.sql_utf8().find(dbtest::on_server() ? "'2024/01/02'" : "'2024-01-02'"), std::string::npos);
    ASSERT_TRUE(st.bind(1, rt::Long(2)));
    ASSERT_EQ(st.step(), db::Statement::Step::Row);
    EXPECT_EQ(st.get_int64(0), 1);
    EXPECT_TRUE(st.get_string(1).same("甲"));
    EXPECT_EQ(st.get_utf8(1), "\xE7\x94\xB2");
    EXPECT_EQ(st.get_double(2), 2.25);
    rt::Date d;
    EXPECT_TRUE(st.get(3, &d));
    EXPECT_EQ(d, rt::Date(2024, 1, 2));
    ASSERT_EQ(st.step(), db::Statement::Step::Row);
    EXPECT_TRUE(st.is_null(1));
    EXPECT_TRUE(st.get_string(1).is_null());
    EXPECT_TRUE(st.get_any(1).is_null());
    EXPECT_TRUE(st.get_any(0).holds<rt::Long>());
    EXPECT_EQ(st.step(), db::Statement::Step::Done);
    EXPECT_EQ(sqlca.SQLCode(), 100);
    // Bad binds are errors, not crashes.
    EXPECT_FALSE(st.bind(0, rt::Long(1)));
    EXPECT_FALSE(st.bind(2, rt::Long(1)));
    EXPECT_EQ(sqlca.SQLCode(), -1);
    std::string err;
    EXPECT_FALSE(st.get(9, &d, &err));

    db::Statement up = sqlca.prepare("UPDATE t SET name = ? WHERE id = ?");
    ASSERT_TRUE(up.bind_all({rt::String("乙"), rt::Long(2)}));
    EXPECT_EQ(up.execute(), 0);
    EXPECT_EQ(up.changes(), 1);
    ASSERT_TRUE(up.bind_all({rt::String("乙"), rt::Long(9)}));
    EXPECT_EQ(up.execute(), 100);  // the row vanished: no row updated
    EXPECT_EQ(up.changes(), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 0);
}

TEST_F(DbTest, PrepareRefusesSecondStatementsAndReportsErrors) {
    EXPECT_FALSE(sqlca.prepare("SELECT 1; SELECT 2").ok());
    EXPECT_EQ(sqlca.SQLCode(), -1);
    EXPECT_FALSE(sqlca.prepare("SELECT * FROM nowhere").ok());
    EXPECT_NE(sqlca.SQLErrText().str().find("nowhere"), std::string::npos);
    EXPECT_TRUE(sqlca.prepare("SELECT 1;").ok());
}

TEST_F(DbTest, TextComparisonDialect) {
    if (dbtest::on_server()) GTEST_SKIP() << "SQLite's comparison rules (a server follows its own)";
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (1, 'Admin'), (2, 'admin '), (3, 'admin')"), 0);
    EXPECT_EQ(count("WHERE name = 'admin'"), 1);      // '=' is exact: case and blanks count
    EXPECT_EQ(count("WHERE name LIKE 'admin%'"), 3);  // LIKE ignores ASCII case
    rt::String padded;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 3", {}, {&padded}), 0);
    EXPECT_EQ(padded.str(), "admin");  // char(50) is not blank-padded
}

TEST_F(DbTest, MetadataFollowsSchemaChanges) {
    std::vector<db::ColumnInfo> cols;
    ASSERT_TRUE(sqlca.describe("SELECT * FROM t", cols));
    EXPECT_EQ(cols.size(), 8u);
    ASSERT_EQ(sqlca.ExecuteImmediate("ALTER TABLE t ADD COLUMN extra char(7)"), 0);
    ASSERT_TRUE(sqlca.describe("SELECT * FROM t", cols));
    ASSERT_EQ(cols.size(), 9u);
    EXPECT_EQ(cols[8].dw_type(), "char(7)");
}

TEST(StatementLifetime, AHandleOutlivingItsTransactionFailsQuietly) {
    db::Statement st;
    {
        db::Transaction t;
        t.Database = ":memory:";
        ASSERT_EQ(t.Connect(), 0);
        st = t.prepare("SELECT 1");
        ASSERT_TRUE(st.ok());
    }
    EXPECT_EQ(st.step(), db::Statement::Step::Error);
    EXPECT_EQ(st.execute(), -1);
    EXPECT_FALSE(st.bind_all({}));
}

struct DeclCase {
    const char* decl;
    const char* dw_type;
};

TEST(ColumnTypes, DeclaredTypesBecomeDataWindowTypes) {
    const DeclCase cases[] = {
        {"char(50)", "char(50)"},     {"CHAR(1)", "char(1)"},          {"varchar(200)", "char(200)"},
        {"nvarchar(10)", "char(10)"}, {"character", "char(1)"},        {"text", "char(32766)"},
        {"varchar", "char(32766)"},   {"", "char(255)"},               {"integer", "long"},
        {"INT", "long"},              {"bigint", "longlong"},          {"smallint", "int"},
        {"real", "number"},           {"double", "number"},            {"float", "number"},
        {"decimal(12,2)", "decimal(2)"}, {"numeric(10, 4)", "decimal(4)"}, {"decimal(8)", "decimal(0)"},
        {"numeric", "number"},        {"money", "decimal(2)"},         {"date", "date"},
        {"datetime", "datetime"},     {"timestamp", "datetime"},       {"time", "time"},
        {"blob", "blob"},             {"mystery", "number"},
    };
    for (const DeclCase& c : cases) {
        SCOPED_TRACE(c.decl);
        EXPECT_EQ(db::column_info_from_decl("c", c.decl).dw_type(), c.dw_type);
    }
}

TEST_F(DbTest, ResultMetadataForGeneratedDataWindows) {
    // Plain columns, on every database: their declared types.
    std::vector<db::ColumnInfo> cols;
    ASSERT_TRUE(sqlca.describe("SELECT \"t\".\"id\", name AS 名称, amount, born, seen, at, score, data FROM t", cols))
        << sqlca.SQLErrText();
    ASSERT_EQ(cols.size(), 8u);
    const char* names[] = {"id", "名称", "amount", "born", "seen", "at", "score", "data"};
    const char* types[] = {"long", "char(50)", "decimal(2)", "date", "datetime", "time", "number", "blob"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cols[i].name.str(), rt::String(names[i]).str());
        EXPECT_EQ(cols[i].dw_type(), types[i]);
    }
    EXPECT_EQ(cols[1].table.str(), "t");
    EXPECT_EQ(cols[1].origin.str(), "name");
    EXPECT_FALSE(sqlca.describe("SELECT nosuch FROM t", cols));
    if (dbtest::on_server()) return;  // a server types its expressions itself

    // SQLite: the declared type as written; expressions have none.
    ASSERT_TRUE(sqlca.describe("SELECT name, count(*) AS n, upper(name) FROM t", cols));
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].decl_type.str(), "char(50)");
    EXPECT_EQ(cols[1].dw_type(), "char(255)");
    EXPECT_EQ(cols[2].dw_type(), "char(255)");
    EXPECT_EQ(cols[2].name.str(), "upper(name)");
    EXPECT_TRUE(cols[1].table.empty());
}

TEST_F(DbTest, SyntaxFromSqlHandsMetadataToTheInstalledGenerator) {
    rt::Application app;  // its own generator slot, empty at first
    rt::String err;
    EXPECT_FALSE(db::Transaction::has_syntax_generator());
    EXPECT_TRUE(sqlca.SyntaxFromSQL("SELECT id FROM t", "style(type=grid)", err).empty());
    EXPECT_FALSE(err.empty());

    db::Transaction::set_syntax_generator([](const std::vector<db::ColumnInfo>& cols, const rt::String&,
                                             const rt::String& presentation, rt::String& e) {
        std::string s = presentation.str();
        for (const auto& c : cols) s += " column(name=" + c.name.str() + " type=" + c.dw_type() + ")";
        e = "";
        return rt::String(s);
    });
    rt::String syntax = sqlca.SyntaxFromSQL("SELECT id, name FROM t", "style(type=grid)", err);
    EXPECT_TRUE(err.same(""));
    EXPECT_EQ(syntax.str(), "style(type=grid) column(name=id type=long) column(name=name type=char(50))");

    EXPECT_TRUE(sqlca.SyntaxFromSQL("SELECT nosuch FROM t", "style(type=grid)", err).empty());
    EXPECT_NE(err.str().find("nosuch"), std::string::npos);
    EXPECT_TRUE(sqlca.SyntaxFromSQL("SELECT id FROM t; DELETE FROM t", "style(type=grid)", err).empty());
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(sqlca.SyntaxFromSQL("DELETE FROM t", "style(type=grid)", err).empty());
    EXPECT_FALSE(err.empty());
}

struct LiteralCase {
    const char* in;
    const char* out;
};

// Decision: the 'yyyy/mm/dd' rewrite applies only where the literal meets a
// column declared date, date-time or timestamp.
TEST(SqlText, DateLiteralStep) {
    // t(d date, ts datetime, s timestamp, name varchar(20), n integer); u(d varchar(10), k date); w(k datetime).
    const db::detail::TableColumns columns = [](std::string_view table) {
        std::vector<db::detail::DeclaredColumn> cols;
        if (table == "t" || table == "T")
            cols = {{"d", "DATE"}, {"ts", "datetime"}, {"s", "timestamp"}, {"name", "varchar(20)"}, {"n", "integer"}};
        else if (table == "u")
            cols = {{"d", "varchar(10)"}, {"k", "date"}};
        else if (table == "w")
            cols = {{"k", "DateTime"}};
        return cols;
    };
    const LiteralCase cases[] = {
        // Compared with a date column, either way round.
        {"SELECT * FROM t WHERE d = '2024/03/05'", "SELECT * FROM t WHERE d = '2024-03-05'"},
        {"SELECT * FROM t WHERE ts >= '2024/03/05 10:11:12'", "SELECT * FROM t WHERE ts >= '2024-03-05 10:11:12'"},
        // A day alone beside a date-time or timestamp column is its midnight,
        // as the library stores it.
        {"SELECT * FROM t WHERE '2024/03/05' <> s", "SELECT * FROM t WHERE '2024-03-05 00:00:00' <> s"},
        {"SELECT * FROM t WHERE ts <= '2024/03/05'", "SELECT * FROM t WHERE ts <= '2024-03-05 00:00:00'"},
        {"SELECT * FROM t WHERE ts BETWEEN '2024/03/05' AND '2024/03/06 12:00:00'",
         "SELECT * FROM t WHERE ts BETWEEN '2024-03-05 00:00:00' AND '2024-03-06 12:00:00'"},
        {"UPDATE t SET ts = '2024/03/05', d = '2024/03/05'", "UPDATE t SET ts = '2024-03-05 00:00:00', d = '2024-03-05'"},
        {"INSERT INTO t (ts, d) VALUES ('2024/03/05', '2024/03/05')",
         "INSERT INTO t (ts, d) VALUES ('2024-03-05 00:00:00', '2024-03-05')"},
        // k is a date in u and a date-time in w: the day stays a day.
        {"SELECT * FROM u, w WHERE k = '2024/03/05'", "SELECT * FROM u, w WHERE k = '2024-03-05'"},
        {"SELECT * FROM w WHERE k = '2024/03/05'", "SELECT * FROM w WHERE k = '2024-03-05 00:00:00'"},
        {"SELECT * FROM t x WHERE x.d < '2024/03/05'", "SELECT * FROM t x WHERE x.d < '2024-03-05'"},
        {"SELECT * FROM T WHERE T.\"d\" <= '2024/03/05'", "SELECT * FROM T WHERE T.\"d\" <= '2024-03-05'"},
        {"SELECT * FROM t WHERE d BETWEEN '2024/01/01' AND '2024/12/31'",
         "SELECT * FROM t WHERE d BETWEEN '2024-01-01' AND '2024-12-31'"},
        {"SELECT * FROM t WHERE d NOT IN ('2024/01/01', '2024/12/31')",
         "SELECT * FROM t WHERE d NOT IN ('2024-01-01', '2024-12-31')"},
        // Assigned to one.
        {"UPDATE t SET d = '2024/03/05', name = '2024/03/05' WHERE n = 1",
         "UPDATE t SET d = '2024-03-05', name = '2024/03/05' WHERE n = 1"},
        {"INSERT INTO t (name, d) VALUES ('2024/03/05', '2024/03/05')",
         "INSERT INTO t (name, d) VALUES ('2024/03/05', '2024-03-05')"},
        {"INSERT INTO t VALUES ('2024/03/05', '2024/03/05 01:02:03', NULL, '2024/03/05', 1), ('2024/03/06', NULL, "
         "NULL, 'x', 2)",
         "INSERT INTO t VALUES ('2024-03-05', '2024-03-05 01:02:03', NULL, '2024/03/05', 1), ('2024-03-06', NULL, "
         "NULL, 'x', 2)"},
        // Text columns keep their text.
        {"SELECT * FROM t WHERE name = '2024/03/05'", "SELECT * FROM t WHERE name = '2024/03/05'"},
        {"INSERT INTO u (d) VALUES ('2024/03/05')", "INSERT INTO u (d) VALUES ('2024/03/05')"},
        {"SELECT * FROM t JOIN u ON u.k = t.d WHERE u.d = '2024/03/05' AND t.d = '2024/03/05'",
         "SELECT * FROM t JOIN u ON u.k = t.d WHERE u.d = '2024/03/05' AND t.d = '2024-03-05'"},
        {"SELECT * FROM t, u WHERE d = '2024/03/05'", "SELECT * FROM t, u WHERE d = '2024/03/05'"},  // d of u is text
        {"SELECT * FROM t, u WHERE k = '2024/03/05'", "SELECT * FROM t, u WHERE k = '2024-03-05'"},
        // Not a whole operand, no column, an unknown one, or no table: as written.
        {"SELECT * FROM t WHERE d = '2024/03/05' || ''", "SELECT * FROM t WHERE d = '2024/03/05' || ''"},
        {"SELECT * FROM t WHERE name || d = '2024/03/05'", "SELECT * FROM t WHERE name || d = '2024/03/05'"},
        {"SELECT '2024/03/05' FROM t", "SELECT '2024/03/05' FROM t"},
        {"SELECT * FROM t WHERE nosuch = '2024/03/05'", "SELECT * FROM t WHERE nosuch = '2024/03/05'"},
        {"SELECT * FROM v WHERE d = '2024/03/05'", "SELECT * FROM v WHERE d = '2024/03/05'"},
        {"INSERT INTO t (d) VALUES (upper('2024/03/05'))", "INSERT INTO t (d) VALUES (upper('2024/03/05'))"},
        // Only literals written exactly so.
        {"SELECT * FROM t WHERE d = '2024/3/5'", "SELECT * FROM t WHERE d = '2024/3/5'"},
        {"SELECT * FROM t WHERE d = '2024/03/05 10:11'", "SELECT * FROM t WHERE d = '2024/03/05 10:11'"},
        {"SELECT * FROM t WHERE d = ' 2024/03/05'", "SELECT * FROM t WHERE d = ' 2024/03/05'"},
        {"SELECT * FROM t WHERE \"2024/03/05\" = 1", "SELECT * FROM t WHERE \"2024/03/05\" = 1"},
        {"SELECT * FROM t WHERE name = 'it''s' AND d = '2024/03/05'",
         "SELECT * FROM t WHERE name = 'it''s' AND d = '2024-03-05'"},
        {"SELECT * FROM t WHERE d = '''2024/03/05'''", "SELECT * FROM t WHERE d = '''2024/03/05'''"},
        {"-- d = '2024/03/05'\nSELECT 1", "-- d = '2024/03/05'\nSELECT 1"},
        {"/* '2024/03/05' */ SELECT * FROM t WHERE d = '2024/01/01'",
         "/* '2024/03/05' */ SELECT * FROM t WHERE d = '2024-01-01'"},
        {"SELECT * FROM t WHERE d = 'unterminated", "SELECT * FROM t WHERE d = 'unterminated"},
        {"SELECT * FROM t WHERE n = 4/2", "SELECT * FROM t WHERE n = 4/2"},
    };
    for (const LiteralCase& c : cases) EXPECT_EQ(db::detail::translate_date_literals(c.in, columns), c.out) << c.in;
}

TEST(SqlText, TailAndKeyword) {
    EXPECT_TRUE(db::detail::is_empty_tail(" ; -- x\n/* y */ ;\n"));
    EXPECT_FALSE(db::detail::is_empty_tail("; DROP TABLE t"));
    EXPECT_TRUE(db::detail::is_empty_tail("/* open"));  // a comment to the end: nothing to run
    EXPECT_FALSE(db::detail::is_empty_tail("; -- x\r DROP TABLE t"));  // a CR ends a comment
    EXPECT_EQ(db::detail::leading_keyword("  -- c\n ( select 1)"), "SELECT");
    EXPECT_EQ(db::detail::leading_keyword("Insert into t"), "INSERT");
}

// Where the first statement ends, as the server reads the text: `rest`
// non-empty (more than a ';', blanks and comments) refuses the text.
TEST(SqlText, TheOdbcTextEndsWhereTheServerEndsTheStatement) {
    using db::detail::SqlDialect;
    const SqlDialect pg = SqlDialect::PostgreSQL, any = SqlDialect::Generic;
    struct Case {
        SqlDialect dialect;
        const char* sql;
        bool one;  // one statement
    } cases[] = {
        // An E'' text takes backslash escapes: the ';' is the statement's end.
        {pg, "UPDATE T SET A=LENGTH(E'\\'') ; DROP TABLE T; --'", false},
        {pg, "SELECT LENGTH(E'\\'') ; DROP TABLE T; --'", false},
        {pg, "SELECT E'it\\'s;', e'\\\\', ';'", true},
        {pg, "SELECT name' ;' FROM t", true},  // no E: a name before a text
        // Brackets and backquotes quote nothing on PostgreSQL.
        {pg, "SELECT ARRAY[']'] ; DROP TABLE T; --']", false},
        {pg, "SELECT `a;b` FROM t", false},
        {any, "SELECT [a;b], `c;d` FROM t", true},
        // Comments: nested, and a CR ends a line comment.
        {pg, "SELECT 1 /* a /* b */ ; */ ;", true},
        {pg, "SELECT 1 -- x\r; DROP TABLE T", false},
        {any, "SELECT 1 -- x\r; DROP TABLE T", false},
        // A server that reads backslashes in plain texts too (standard
        // strings off) would end the statement at the ';': refused both ways.
        {pg, "UPDATE T SET A=LENGTH('\\'') ; DROP TABLE T; --'", false},
        {any, "UPDATE T SET A=LENGTH('\\'') ; DROP TABLE T; --'", false},
        {any, "UPDATE T SET A=LENGTH(E'\\'') ; DROP TABLE T; --'", false},
        {pg, "UPDATE T SET NOTE = 'C:\\' ;  ", true},
        {pg, "SELECT \"a;\"\"b\" FROM t;", true},
        {pg, "SELECT $1, a$b$ FROM t", true},
    };
    for (const Case& c : cases) {
        const db::detail::OdbcText t = db::detail::odbc_text(c.sql, c.dialect);
        EXPECT_EQ(t.refused, "") << c.sql;
        EXPECT_EQ(db::detail::is_empty_tail(t.rest), c.one) << c.sql << " | " << t.rest;
    }
    // Dollar quotes are not read: refused whatever they hold.
    for (const char* sql : {"SELECT $$a$$", "SELECT $tag$;$tag$", "SELECT $$'$$; DROP TABLE T; --'", "SELECT 1, $数$x$数$"})
        EXPECT_NE(db::detail::odbc_text(sql, pg).refused, "") << sql;
    EXPECT_EQ(db::detail::odbc_text("SELECT $$a$$", any).refused, "");
    // Host variables outside the texts only.
    const db::detail::OdbcText t = db::detail::odbc_text("SELECT E'?\\':x', ?, :n, :n, a::int FROM t WHERE x = '?'", pg);
    EXPECT_EQ(t.sql, "SELECT E'?\\':x', ?, ?, ?, a::int FROM t WHERE x = '?'");
    EXPECT_EQ(t.markers, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(t.names, (std::vector<std::string>{"", "n"}));
}

}  // namespace
