// /* */ comments: whether they nest is read as each server reads it, both
// ways where the server's dialect is not known, for the one-statement rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/odbc_text.h"
#include "platform/db/tests/db_fixture.h"
#include "platform/db/transaction.h"
#include "platform/win32/tests/odbc_driver_fixture.h"

namespace {

using db::BackslashReading;
using db::detail::SqlDialect;
constexpr BackslashReading kPlain = BackslashReading::Plain, kEscape = BackslashReading::Escape,
                           kUnknown = BackslashReading::Unknown;

// Read with nesting comments, a second statement after the inner comment's
// end; read without, the ';' inside a text.
constexpr const char* kSplitWhenNested = "SELECT 1 /* /* */ ' */ ; DROP TABLE T; --'";
// The other way round: read without nesting, the ';' after the first "*/".
constexpr const char* kSplitWhenFlat = "SELECT 1 /* /* */ ; DROP TABLE T; -- */";

const char* const kTwo = "only one SQL statement can be run at a time";

bool one_statement(const char* sql, SqlDialect dialect, BackslashReading reading) {
    const db::detail::OdbcText t = db::detail::odbc_text(sql, dialect, reading);
    return t.refused.empty() && t.rest.empty();
}

TEST(Comments, EachServerReadsThemItsWayAndAnUnknownOneBothWays) {
    const SqlDialect ss = SqlDialect::SqlServer, any = SqlDialect::Generic, pg = SqlDialect::PostgreSQL,
                     my = SqlDialect::MySQL;
    struct Case {
        SqlDialect dialect;
        BackslashReading reading;
        const char* sql;
        bool one;  // one statement
    } cases[] = {
        // Nesting, the ';' ends the first statement; not nesting, it is in a text.
        {ss, kPlain, kSplitWhenNested, false},
        {any, kUnknown, kSplitWhenNested, false},
        {pg, kPlain, kSplitWhenNested, false},
        {my, kPlain, kSplitWhenNested, true},
        {ss, kPlain, "DELETE FROM T WHERE A=0 /* /* */ -- */ ; DROP TABLE T", false},
        {any, kUnknown, "DELETE FROM T WHERE A=0 /* /* */ -- */ ; DROP TABLE T", false},
        {my, kPlain, "DELETE FROM T WHERE A=0 /* /* */ -- */ ; DROP TABLE T", true},
        // Not nesting, the ';' ends the first statement; nesting, it is in a comment.
        {ss, kPlain, kSplitWhenFlat, true},
        {any, kUnknown, kSplitWhenFlat, false},
        {pg, kPlain, kSplitWhenFlat, true},
        {my, kPlain, kSplitWhenFlat, false},
        {ss, kPlain, "SELECT 1 /* a /* b */ ; */ ;", true},
        {any, kUnknown, "SELECT 1 /* a /* b */ ; */ ;", false},
        // Any depth.
        {ss, kPlain, "SELECT 1 /* /* /* */ */ ; DROP TABLE T; -- */", true},
        {any, kUnknown, "SELECT 1 /* /* /* */ */ ; DROP TABLE T; -- */", false},
        {ss, kPlain, "SELECT 1 /* /* /* */ */ */ ; DROP TABLE T", false},
        {ss, kPlain, "SELECT 1 /*/ ; DROP TABLE T; -- */", true},  // "/*/" opens a comment, closes none
        // After the first statement's ';', only comments as the server reads them.
        {ss, kPlain, "DELETE FROM T WHERE A=0; /* /* */ -- */ DROP TABLE T", false},
        {any, kUnknown, "DELETE FROM T WHERE A=0; /* /* */ -- */ DROP TABLE T", false},
        {pg, kPlain, "DELETE FROM T WHERE A=0; /* /* */ -- */ DROP TABLE T", false},
        {my, kPlain, "DELETE FROM T WHERE A=0; /* /* */ -- */ DROP TABLE T", true},
        {ss, kPlain, "SELECT 1; /* /* */ */", true},
        {any, kUnknown, "SELECT 1; /* /* */ */", false},
        {pg, kPlain, "SELECT 1; /* /* */ */", true},
        {my, kPlain, "SELECT 1; /* /* */ */", false},
        // Both readings find one statement.
        {ss, kPlain, "SELECT A FROM T /* /* ; */ -- */", true},
        {any, kUnknown, "SELECT A FROM T /* /* ; */ -- */", true},
        {any, kUnknown, "SELECT A /* ; */ FROM T; -- /* x", true},
        {my, kPlain, "SELECT A FROM T /* /* ; */ -- */", true},
        // With the readings of a backslash: every pairing.  Only a text
        // read with escapes and comments nesting ends at the ';' here ...
        {any, kUnknown, "SELECT 'A\\' -- ' /* /* */ ' */ ; DROP TABLE T; --'", false},
        {any, kPlain, "SELECT 'A\\' -- ' /* /* */ ' */ ; DROP TABLE T; --'", true},
        {ss, kPlain, "SELECT 'A\\' -- ' /* /* */ ' */ ; DROP TABLE T; --'", true},
        {ss, kEscape, "SELECT 'A\\' -- ' /* /* */ ' */ ; DROP TABLE T; --'", false},
        // ... and here only one read with escapes and comments not nesting.
        {any, kUnknown, "SELECT 'A\\' -- ' /* /* */ ; DROP TABLE T; -- */", false},
        {any, kPlain, "SELECT 'A\\' -- ' /* /* */ ; DROP TABLE T; -- */", true},
        {ss, kUnknown, "SELECT 'A\\' -- ' /* /* */ ; DROP TABLE T; -- */", true},
        {my, kEscape, "SELECT 'A\\' -- ' /* /* */ ; DROP TABLE T; -- */", false},
        // SQL Server quotes as before: '' texts without escapes, [] "" `` names.
        {ss, kPlain, "SELECT 'C:\\', [a;/*], \"b;*/\", `c;` FROM t", true},
        {ss, kPlain, "SELECT 'it''s /*' ; DROP TABLE T; -- */", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one_statement(c.sql, c.dialect, c.reading), c.one)
            << c.sql << " | dialect " << static_cast<int>(c.dialect) << ", reading " << static_cast<int>(c.reading);
}

// On the database of the run (SQLite, whose comments do not nest, or the
// server, PostgreSQL, whose comments do), a text is refused exactly when
// the database would find a second statement in it, and nothing of it runs.
using CommentsOnTheDatabase = dbtest::DbTest;
TEST_F(CommentsOnTheDatabase, ATextIsRefusedWhereTheDatabaseFindsASecondStatementInIt) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    const bool nests = sqlca.dbms_name() == "PostgreSQL";
    struct Case {
        const char* sql;
        bool split_flat, split_nested;
    } cases[] = {
        {"SELECT 1 /* /* */ ' */ ; DROP TABLE t; --'", false, true},
        {"SELECT 1 /* /* */ ; DROP TABLE t; -- */", true, false},
        {"DELETE FROM t WHERE id=0 /* /* */ -- */ ; DROP TABLE t", false, true},
        {"DELETE FROM t WHERE id=0; /* /* */ -- */ DROP TABLE t", false, true},
        {"SELECT 1; /* /* */ */", true, false},
        {"SELECT id FROM t /* /* ; */ -- */", false, false},
    };
    for (const Case& c : cases) {
        const bool split = nests ? c.split_nested : c.split_flat;
        const int rc = sqlca.ExecuteImmediate(c.sql);
        const std::string why = sqlca.SQLErrText().str();
        if (split) {
            EXPECT_EQ(rc, -1) << c.sql;
            EXPECT_NE(why.find(kTwo), std::string::npos) << c.sql << " | " << why;
        } else {
            EXPECT_GE(rc, 0) << c.sql << " | " << why;  // 100: no row deleted
        }
        sqlca.Rollback();
        EXPECT_EQ(count(), 1) << c.sql;
    }
}

// The ODBC driver tells the server by the product name its driver gives:
// SQL Server's comments nest, Informix's do not; a product of no known
// dialect is read both ways.  The test driver poses as each product and journals the statements
// it is handed and each run: a text refused reaches it not at all.
TEST(Comments, TheOdbcDriverReadsThemAsTheProductItIsConnectedTo) {
    const odbctest::Driver& driver = odbctest::Driver::instance();
    struct Case {
        const char* product;
        bool refused_nested, refused_flat;  // kSplitWhenNested, kSplitWhenFlat refused
    } cases[] = {
        {"Microsoft SQL Server", true, false},
        {"PostgreSQL", true, false},
        {"MySQL", false, true},
        {"Ingres", true, true},  // no known dialect
        {"Informix", false, true},
    };
    for (const Case& c : cases)
        for (const auto& [sql, refused] :
             {std::pair{kSplitWhenNested, c.refused_nested}, std::pair{kSplitWhenFlat, c.refused_flat}}) {
            driver.clear();
            driver.pose_as(c.product);
            db::Transaction t;
            t.DBMS = "ODBC";
            t.DBParm = "ConnectString='Driver={SQL SERVER};'";
            ASSERT_EQ(t.Connect(), 0) << c.product << ": " << t.SQLErrText() << "\n" << driver.journal_text();
            EXPECT_EQ(t.dbms_name(), c.product);
            EXPECT_EQ(t.ExecuteImmediate(sql), -1) << c.product << ": " << sql;  // the test driver runs nothing
            const std::string why = t.SQLErrText().str();
            EXPECT_EQ(why.find(kTwo) != std::string::npos, refused) << c.product << ": " << sql << " | " << why;
            std::vector<std::string> prepared;
            for (const std::string& line : driver.journal())
                if (line.rfind("prepare ", 0) == 0) prepared.push_back(line.substr(8));
            EXPECT_EQ(prepared, refused ? std::vector<std::string>{} : std::vector<std::string>{sql})
                << c.product << ": " << sql;
            EXPECT_EQ(driver.count("execute"), refused ? 0u : 1u) << c.product << ": " << sql;
            t.Disconnect();
        }
    driver.clear();
}

// MySQL's comment forms: # to the end of the line, -- only before a blank or
// a control byte (or the end), and /*! ... */ (also /*!50000 and MariaDB's
// /*M!), whose content the server runs.  A product of no known dialect is
// read every way a server may read it.
TEST(Comments, MySqlFormsAndEveryReadingOfAnUnknownProduct) {
    const SqlDialect any = SqlDialect::Generic, my = SqlDialect::MySQL, pg = SqlDialect::PostgreSQL;
    struct Case {
        SqlDialect dialect;
        BackslashReading reading;
        const char* sql;
        bool one;  // one statement
    } cases[] = {
        // What a /*! comment holds runs: its ';' ends the statement.
        {my, kPlain, "SELECT 1 /*! ; DROP TABLE T */", false},
        {my, kEscape, "SELECT 1 /*!50000 ; DROP TABLE T */", false},
        {my, kPlain, "SELECT 1 /*M!100100 ; DROP TABLE T */", false},
        {any, kUnknown, "SELECT 1 /*! ; DROP TABLE T */", false},
        {pg, kPlain, "SELECT 1 /*! ; DROP TABLE T */", true},
        // ... unless the server is older than the version it names: then it
        // is a comment, and a quote in it opens nothing.
        {my, kPlain, "SELECT 1 /*!99999 ' */ ; DROP TABLE T; -- '", false},
        {my, kPlain, "SELECT 1 /*!40101 SQL_NO_CACHE */ A FROM T", true},
        {my, kPlain, "SELECT 1 /*! ; */", true},
        // # to the end of the line (a line feed; a carriage return does not end it).
        {my, kPlain, "SELECT 1 # '\n; DROP TABLE T; -- '", false},
        {my, kPlain, "SELECT 1 # ; DROP TABLE T", true},
        {my, kPlain, "SELECT 1 -- x\r'; DROP TABLE T; -- '\n", true},
        {my, kPlain, "SELECT 1 # x\r\n; DROP TABLE T", false},
        {any, kUnknown, "SELECT 1 # '\n; DROP TABLE T; -- '", false},
        {pg, kPlain, "SELECT 1 # '\n; DROP TABLE T; -- '", true},
        // -- is a comment only before a blank or a control byte.
        {my, kPlain, "SELECT 1 --1 ; DROP TABLE T", false},
        {my, kPlain, "SELECT 1 --\t; DROP TABLE T", true},
        {my, kPlain, "SELECT 1 -- ; DROP TABLE T", true},
        {my, kPlain, "SELECT 1 --", true},
        {any, kUnknown, "SELECT 1 --1 ; DROP TABLE T", false},
        {pg, kPlain, "SELECT 1 --1 ; DROP TABLE T", true},
        // Informix's { } comments, read where the product is not known.
        {any, kUnknown, "SELECT 1 { ' } ; DROP TABLE T; --'", false},
        {my, kPlain, "SELECT 1 { ' } ; DROP TABLE T; --'", true},
        // Every reading takes these as one statement.
        {any, kUnknown, "SELECT A FROM T /* x */ WHERE B = '#{;}' -- c\n", true},
        {any, kUnknown, "SELECT A FROM T WHERE B = 1; -- c", true},
        {my, kEscape, "SELECT A FROM T WHERE B = '/*!;' # c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one_statement(c.sql, c.dialect, c.reading), c.one)
            << c.sql << " | dialect " << static_cast<int>(c.dialect) << ", reading " << static_cast<int>(c.reading);
}

// The same texts through the tests' ODBC driver posing as each product:
// MySQL and Informix (known by the name their drivers give) with their own
// comment forms, a product of no known dialect with all of them.  A text
// every reading takes as one statement still runs.
TEST(Comments, TheOdbcDriverReadsMySqlAndInformixCommentsAsTheyDo) {
    const odbctest::Driver& driver = odbctest::Driver::instance();
    const char* const texts[] = {
        "SELECT 1 /*! ; DROP TABLE T */",
        "SELECT 1 /*!50000 ; DROP TABLE T */",
        "SELECT 1 # '\n; DROP TABLE T; -- '",
        "SELECT 1 --1 ; DROP TABLE T",
        "SELECT 1 { ' } ; DROP TABLE T; --'",
        "SELECT A FROM T /* x */ WHERE B = '#{;}' -- c\n",
    };
    struct Case {
        const char* product;
        std::vector<bool> refused;  // for each text
    } cases[] = {
        {"MySQL", {true, true, true, true, false, false}},
        {"Informix", {false, false, false, false, true, false}},
        {"IBM Informix Dynamic Server", {false, false, false, false, true, false}},
        {"Ingres", {true, true, true, true, true, false}},  // no known dialect
        {"PostgreSQL", {false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            const char* sql = texts[k];
            const bool refused = c.refused[k];
            driver.clear();
            driver.pose_as(c.product);
            db::Transaction t;
            t.DBMS = "ODBC";
            t.DBParm = "ConnectString='Driver={SQL SERVER};'";
            ASSERT_EQ(t.Connect(), 0) << c.product << ": " << t.SQLErrText() << "\n" << driver.journal_text();
            t.ExecuteImmediate(sql);
            const std::string why = t.SQLErrText().str();
            EXPECT_EQ(why.find(kTwo) != std::string::npos, refused) << c.product << ": " << sql << " | " << why;
            std::vector<std::string> prepared;
            for (const std::string& line : driver.journal())
                if (line.rfind("prepare ", 0) == 0) prepared.push_back(line.substr(8));
            EXPECT_EQ(prepared.size(), refused ? 0u : 1u) << c.product << ": " << sql;
            EXPECT_EQ(driver.count("execute"), refused ? 0u : 1u) << c.product << ": " << sql;
            t.Disconnect();
        }
    driver.clear();
}

}  // namespace
