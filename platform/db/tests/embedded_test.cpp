// Embedded statements: singleton SELECT INTO, DML with host variables,
// EXECUTE IMMEDIATE, value conversions.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/db/tests/db_fixture.h"

namespace {

using dbtest::DbTest;

// A quote, tildes, a double quote, GBK text (乗 ends in the byte of '\\', 亊 in
// the byte of '~') and SQL that would change the statement if it were spliced.
const rt::String kTricky = rt::String("O'Brien ~'~~ \"引号\" 乗亊 表格数据 '; DELETE FROM t; --");

TEST_F(DbTest, SingletonSelectIntoOneNoneAndSeveralRows) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name, amount) VALUES (1, 'a', 12.5), (2, 'b', 3), (3, 'b', 4)"),
              0);
    rt::String name = "before";
    rt::Decimal amount = rt::Decimal(7);

    EXPECT_EQ(sqlca.SelectInto("SELECT name, amount FROM t WHERE id = ?", {rt::Long(1)}, {&name, &amount}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_TRUE(name.same("a"));
    EXPECT_EQ(amount.to_string(), "12.5");

    name = "before";
    EXPECT_EQ(sqlca.SelectInto("SELECT name, amount FROM t WHERE id = ?", {rt::Long(9)}, {&name, &amount}), 100);
    EXPECT_EQ(sqlca.SQLCode(), 100);
    EXPECT_TRUE(name.same("before"));  // targets unchanged
    EXPECT_TRUE(sqlca.SQLErrText().same(""));

    EXPECT_EQ(sqlca.SelectInto("SELECT name, amount FROM t WHERE name = ?", {rt::String("b")}, {&name, &amount}), -1);
    EXPECT_EQ(sqlca.SQLCode(), -1);
    EXPECT_TRUE(name.same("before"));  // targets unchanged
    EXPECT_EQ(amount.to_string(), "12.5");
    EXPECT_EQ(sqlca.SQLErrText().str(), "Select returned more than one row");
}

TEST_F(DbTest, SelectIntoChecksTheTargets) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (1, 'abc')"), 0);
    rt::String a = "x", b = "y";
    EXPECT_EQ(sqlca.SelectInto("SELECT name FROM t", {}, {&a, &b}), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("INTO"), std::string::npos);
    // A text that is no number: error, and the other target keeps its value.
    rt::Long n = 5;
    EXPECT_EQ(sqlca.SelectInto("SELECT id, name FROM t", {}, {&a, &n}), -1);
    EXPECT_TRUE(a.same("x"));
    EXPECT_EQ(n.get(), 5);
    // Wrong number of host variables.
    EXPECT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = ?", {}, {&a}), -1);
    EXPECT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = ?", {rt::Long(1), rt::Long(2)}, {&a}), -1);
    EXPECT_TRUE(a.same("x"));
}

TEST_F(DbTest, NullsTravelBothWays) {
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name, amount, born, score) VALUES (?, ?, ?, ?, ?)",
                               {rt::Long(1), rt::String::null(), rt::Decimal::null(), rt::Date::null(), rt::Any()}),
              0);
    EXPECT_EQ(count("WHERE name IS NULL AND amount IS NULL AND born IS NULL AND score IS NULL"), 1);
    rt::String name = "x";
    rt::Decimal amount = rt::Decimal(1);
    rt::Date born(2020, 1, 1);
    rt::Double score = 1.0;
    rt::Long id = rt::Long::null();
    ASSERT_EQ(sqlca.SelectInto("SELECT name, amount, born, score, id FROM t", {}, {&name, &amount, &born, &score, &id}),
              0);
    EXPECT_TRUE(name.is_null());
    EXPECT_TRUE(amount.is_null());
    EXPECT_TRUE(born.is_null());
    EXPECT_TRUE(score.is_null());
    EXPECT_EQ(id.get(), 1);
    EXPECT_FALSE(id.is_null());
}

TEST_F(DbTest, TypedValuesRoundTrip) {
    rt::DateTime seen(rt::Date(2024, 2, 29), rt::Time(23, 59, 58));
    rt::Decimal amount = *rt::Decimal::parse("-1234567.89");
    rt::Blob data(std::string("\x00\x01\xff", 3));
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name, amount, born, seen, at, score, data) VALUES (?,?,?,?,?,?,?,?)",
                               {rt::Long(7), rt::String("n"), amount, rt::Date(1999, 12, 31), seen,
                                rt::Time(8, 5, 0), rt::Double(2.5), data}),
              0);
    // Stored as ISO text.
    rt::String born_text, seen_text, at_text;
    ASSERT_EQ(sqlca.SelectInto("SELECT born, seen, at FROM t", {}, {&born_text, &seen_text, &at_text}), 0);
    EXPECT_EQ(born_text.str(), "1999-12-31");
    EXPECT_EQ(seen_text.str(), "2024-02-29 23:59:58");
    EXPECT_EQ(at_text.str(), "08:05:00");

    rt::Decimal a2;
    rt::Date b2;
    rt::DateTime s2;
    rt::Time t2;
    rt::Double d2;
    rt::Blob data2;
    rt::Integer i2;
    rt::Any any_amount;
    ASSERT_EQ(sqlca.SelectInto("SELECT amount, born, seen, at, score, data, id, score FROM t", {},
                               {&a2, &b2, &s2, &t2, &d2, &data2, &i2, &any_amount}),
              0)
        << sqlca.SQLErrText();
    EXPECT_EQ(a2, amount);
    EXPECT_EQ(b2, rt::Date(1999, 12, 31));
    EXPECT_EQ(s2, seen);
    EXPECT_EQ(t2, rt::Time(8, 5, 0));
    EXPECT_EQ(d2.get(), 2.5);
    EXPECT_EQ(data2, data);
    EXPECT_EQ(i2.get(), 7);
    ASSERT_TRUE(any_amount.holds<rt::Double>());
}

// The calendar's ends and whole microseconds go in and come back unchanged,
// as values and as the database's own text.
TEST_F(DbTest, TheCalendarsEndsAndMicrosecondsRoundTrip) {
    struct Case {
        rt::Date born;
        rt::DateTime seen;
        rt::Time at;
        const char* texts;  // born|seen|at as the database writes them
    } cases[] = {
        {rt::Date(1, 1, 1), rt::DateTime(rt::Date(1, 1, 1), rt::Time(0, 0, 0, 1)), rt::Time(0, 0, 0, 1),
         "0001-01-01|0001-01-01 00:00:00.000001|00:00:00.000001"},
        {rt::Date(9999, 12, 31), rt::DateTime(rt::Date(9999, 12, 31), rt::Time(23, 59, 59, 999999)),
         rt::Time(23, 59, 59, 999999), "9999-12-31|9999-12-31 23:59:59.999999|23:59:59.999999"},
        {rt::Date(999, 12, 31), rt::DateTime(rt::Date(3001, 1, 1), rt::Time(12, 0, 0, 500000)), rt::Time(12, 0, 0, 500000),
         "0999-12-31|3001-01-01 12:00:00.5|12:00:00.5"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, born, seen, at) VALUES (?, ?, ?, ?)",
                                   {rt::Long(id), c.born, c.seen, c.at}),
                  0)
            << sqlca.SQLErrText();
        rt::Date born;
        rt::DateTime seen;
        rt::Time at;
        ASSERT_EQ(sqlca.SelectInto("SELECT born, seen, at FROM t WHERE id = ?", {rt::Long(id)}, {&born, &seen, &at}), 0)
            << sqlca.SQLErrText();
        EXPECT_EQ(born, c.born) << c.texts;
        EXPECT_EQ(seen, c.seen) << c.texts;
        EXPECT_EQ(at, c.at) << c.texts;
        rt::String b, s, a;
        ASSERT_EQ(sqlca.SelectInto("SELECT CAST(born AS varchar(40)), CAST(seen AS varchar(40)), CAST(at AS varchar(40)) "
                                   "FROM t WHERE id = ?",
                                   {rt::Long(id)}, {&b, &s, &a}),
                  0)
            << sqlca.SQLErrText();
        // SQLite keeps the ISO text bound; a server writes its own (trailing zeros of a fraction dropped).
        const std::string texts = b.str() + "|" + s.str() + "|" + a.str();
        if (dbtest::on_server()) EXPECT_EQ(texts, c.texts);
        else EXPECT_EQ(texts, rt::iso_text(c.born) + "|" + rt::iso_text(c.seen) + "|" + rt::iso_text(c.at));
    }
}

// On a server: a zoned timestamp reads as the wall-clock time it shows, and
// a value the calendar cannot hold fails the read, never arrives changed.
TEST_F(DbTest, ServerTimesOutsideTheCalendarFailTheRead) {
    if (!dbtest::on_server()) GTEST_SKIP() << "a server's own date types";
    ASSERT_EQ(sqlca.ExecuteImmediate("SET TIME ZONE 'Asia/Shanghai'"), 0);
    rt::DateTime seen;
    ASSERT_EQ(sqlca.SelectInto("SELECT CAST('2024-05-01 04:00:00.5+00' AS timestamptz)", {}, {&seen}), 0)
        << sqlca.SQLErrText().to_utf8();
    EXPECT_EQ(seen, rt::DateTime(rt::Date(2024, 5, 1), rt::Time(12, 0, 0, 500000)));
    struct Case {
        const char* select;
    } cases[] = {{"SELECT CAST('10000-01-01' AS date)"}, {"SELECT CAST('10000-01-01 00:00:00' AS timestamp)"}};
    for (const Case& c : cases) {
        rt::DateTime v(rt::Date(2000, 1, 1));
        EXPECT_EQ(sqlca.SelectInto(rt::String(c.select), {}, {&v}), -1) << c.select;
        EXPECT_NE(sqlca.SQLErrText().str().find("0001-01-01 to 9999-12-31"), std::string::npos)
            << sqlca.SQLErrText().to_utf8();
        EXPECT_EQ(v, rt::DateTime(rt::Date(2000, 1, 1))) << c.select;
    }
}

TEST_F(DbTest, NumbersBeyondAHostVariablesRangeAreRefused) {
    // A real holds about 3.4e38: a larger double is refused (SQLCode -1,
    // the real as it was), never null in silence nor a value cut by an
    // undefined conversion.
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, score) VALUES (1, 1e300), (2, -1e300), (3, 2.5)"), 0);
    rt::Real r = 7.0f;
    for (int id : {1, 2}) {
        EXPECT_EQ(sqlca.SelectInto("SELECT score FROM t WHERE id = ?", {rt::Long(id)}, {&r}), -1) << id;
        EXPECT_NE(sqlca.SQLErrText().str().find("e+300 is out of range for real"), std::string::npos)
            << sqlca.SQLErrText();
        EXPECT_EQ(r.get(), 7.0f) << id;
    }
    ASSERT_EQ(sqlca.SelectInto("SELECT score FROM t WHERE id = 3", {}, {&r}), 0);
    EXPECT_EQ(r.get(), 2.5f);
}

// A real host variable is written as the fewest plain digits that read back
// as it (1.15 as 1.15, never 1.1499999999999999; 1e-5 as 0.00001, never
// 1e-05): a numeric column of a server holds those very digits and a text
// column that text (a long one: 1e300 has 301 digits), every column
// of a number type reads back the same real, and the same variable finds
// its row again through INSERT, UPDATE and DELETE.  SQLite holds the real
// itself (in a text column, the text SQLite writes for it).
TEST_F(DbTest, ARealIsWrittenAsTheFewestDigitsThatReadBackAsIt) {
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(db::testdb::ddl(
                  "CREATE TABLE r (id integer PRIMARY KEY, num numeric, dbl real, txt varchar(400))"))),
              0)
        << sqlca.SQLErrText();
    struct Case {
        double value;
        const char* digits;  // as a server's numeric column holds it
        std::string text;    // as its varchar column holds it
    } cases[] = {
        {1.15, "1.15", "1.15"},
        {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
        {-2.675, "-2.675", "-2.675"},
        {123456.789, "123456.789", "123456.789"},
        {1e-5, "0.00001", "0.00001"},
        {1e300, nullptr, "1" + std::string(300, '0')},
        {-1.5e-300, nullptr, "-0." + std::string(299, '0') + "15"},
        {1.7976931348623157e308, nullptr, "17976931348623157" + std::string(292, '0')},
        {4.9406564584124654e-324, nullptr, "0." + std::string(323, '0') + "5"},
    };
    const bool server = dbtest::on_server();
    std::int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const rt::Double v(c.value);
        ++id;
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO r (id, num, dbl, txt) VALUES (?, ?, ?, ?)", {rt::Long(id), v, v, v}), 0)
            << sqlca.SQLErrText();
        rt::Double num, dbl;
        rt::String num_text, txt;
        ASSERT_EQ(sqlca.SelectInto("SELECT num, dbl, num, txt FROM r WHERE id = ?", {rt::Long(id)},
                                   {&num, &dbl, &num_text, &txt}),
                  0)
            << sqlca.SQLErrText();
        EXPECT_EQ(num.get(), c.value);
        EXPECT_EQ(dbl.get(), c.value);
        if (server) {
            if (c.digits) {
                EXPECT_EQ(num_text.str(), c.digits);
            }
            EXPECT_EQ(txt.str(), c.text);
        }
        // The real finds its row in every column it was written to.
        ASSERT_EQ(sqlca.ExecuteSQL("UPDATE r SET id = id WHERE num = ? AND dbl = ? AND txt = ?", {v, v, v}), 0)
            << sqlca.SQLErrText();
        EXPECT_EQ(sqlca.SQLNRows(), 1);
        ASSERT_EQ(sqlca.ExecuteSQL("UPDATE r SET num = ?, dbl = ?, txt = ? WHERE id = ?", {v, v, v, rt::Long(id)}), 0)
            << sqlca.SQLErrText();
        EXPECT_EQ(sqlca.SQLNRows(), 1);
    }
    for (const Case& c : cases) {
        const rt::Double v(c.value);
        ASSERT_EQ(sqlca.ExecuteSQL("DELETE FROM r WHERE num = ? AND dbl = ?", {v, v}), 0) << sqlca.SQLErrText();
        EXPECT_EQ(sqlca.SQLNRows(), 1) << c.text;
    }
}

// A real host variable reaches a server in plain digits, never in exponent
// form: the fewest that read back as it (100000 as 100000, 1.5e-7 as
// 0.00000015, DBL_MAX in its 309 digits).  So a whole real goes into an
// integer or bigint column, a text column holds those digits, and every
// column of a number type holds the value (a single-precision one its own
// nearest value); what a column cannot take (a fraction in a whole-number
// column, a number beyond its range) fails with the server's own error and
// stores nothing.  Each value written by INSERT and by UPDATE finds its row
// through SELECT INTO ... WHERE column = the variable.  SQLite is given the
// real itself and takes it into every column: a whole one into an integer
// column as a whole number, into a text column as SQLite's own text of it.
TEST_F(DbTest, ARealReachesEveryColumnInPlainDigits) {
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE w (id integer PRIMARY KEY, i integer, b bigint, n numeric, r real, "
                                     "v varchar(400))"),
              0)
        << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    const double kMax = std::numeric_limits<double>::max(), kNormal = std::numeric_limits<double>::min(),
                 kDenormal = std::numeric_limits<double>::denorm_min();
    const std::string max_digits = "17976931348623157" + std::string(292, '0');
    struct Case {
        double value;
        std::string digits;  // as the server is given it
    } const cases[] = {
        {100000, "100000"},
        {200000, "200000"},
        {1e6, "1000000"},
        {5e6, "5000000"},
        {-100000, "-100000"},
        {2147483647, "2147483647"},
        {2147483648.0, "2147483648"},
        {1e15, "1000000000000000"},
        {1e16, "10000000000000000"},
        {1e22, "10000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {-1.5e-7, "-0.00000015"},
        {1e-5, "0.00001"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {kMax, max_digits},
        {-kMax, "-" + max_digits},
        {kNormal, "0." + std::string(307, '0') + "22250738585072014"},
        {kDenormal, "0." + std::string(323, '0') + "5"},
        {-0.0, "-0"},
    };
    const bool server = dbtest::on_server();
    // What a column refuses on a server ("" where it takes the value).
    auto refusal = [](const Case& c, const std::string& column) -> std::string {
        const bool whole = std::trunc(c.value) == c.value;
        if (column == "i") {
            if (!whole) return "invalid input syntax for type integer";
            if (std::fabs(c.value) > 2147483647) return "out of range for type integer";
        } else if (column == "b") {
            if (!whole) return "invalid input syntax for type bigint";
            if (std::fabs(c.value) >= 9223372036854775808.0) return "out of range for type bigint";
        } else if (column == "r") {
            const float f = std::strtof(c.digits.c_str(), nullptr);
            if (std::isinf(f) || (f == 0 && c.value != 0)) return "out of range for type real";
        }
        return "";
    };
    std::int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits.substr(0, 40));
        const rt::Double v(c.value);
        for (const std::string column : {"i", "b", "n", "r", "v"}) {
            SCOPED_TRACE(column);
            const std::string refused = server ? refusal(c, column) : "";
            ++id;
            const rt::String insert("INSERT INTO w (id, " + column + ") VALUES (?, ?)");
            const int code = sqlca.ExecuteSQL(insert, {rt::Long(id), v});
            if (!refused.empty()) {
                EXPECT_EQ(code, -1);
                EXPECT_NE(sqlca.SQLErrText().str().find(refused), std::string::npos) << sqlca.SQLErrText();
                sqlca.Rollback();
                rt::Long n;
                ASSERT_EQ(sqlca.SelectInto("SELECT count(*) FROM w WHERE id = ?", {rt::Long(id)}, {&n}), 0);
                EXPECT_EQ(n.get(), 0);
                continue;
            }
            ASSERT_EQ(code, 0) << sqlca.SQLErrText();
            ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
            // As the column holds it: a number column as a real (a
            // single-precision one its nearest value, read by its own
            // digits) and, on a server, as the digits given; a text column as
            // those digits on a server, as SQLite's own text of the real on
            // SQLite (15 digits, which DBL_MAX's overflow as a number).
            rt::Double number;
            rt::String text;
            if (column == "v") {
                ASSERT_EQ(sqlca.SelectInto("SELECT v FROM w WHERE id = ?", {rt::Long(id)}, {&text}), 0)
                    << sqlca.SQLErrText();
                rt::String sqlite_text;
                if (!server) {
                    ASSERT_EQ(sqlca.SelectInto("SELECT CAST(? AS TEXT)", {v}, {&sqlite_text}), 0);
                }
                EXPECT_EQ(text.str(), server ? c.digits : sqlite_text.str());
            } else {
                const rt::String select("SELECT " + column + ", " + column + " FROM w WHERE id = ?");
                ASSERT_EQ(sqlca.SelectInto(select, {rt::Long(id)}, {&number, &text}), 0) << sqlca.SQLErrText();
                if (column == "r" && server) {
                    char single[32];
                    const auto end = std::to_chars(single, single + sizeof single,
                                                   std::strtof(c.digits.c_str(), nullptr), std::chars_format::scientific)
                                         .ptr;
                    EXPECT_EQ(number.get(), std::strtod(std::string(single, end).c_str(), nullptr));
                } else {
                    EXPECT_EQ(number.get(), c.value);
                }
                if (server && column != "r") {
                    EXPECT_EQ(text.str(), c.digits == "-0" ? "0" : c.digits);
                }
            }
            // Written again by UPDATE, and found by the variable.
            const rt::String update("UPDATE w SET " + column + " = ? WHERE id = ?");
            ASSERT_EQ(sqlca.ExecuteSQL(update, {v, rt::Long(id)}), 0) << sqlca.SQLErrText();
            EXPECT_EQ(sqlca.SQLNRows(), 1);
            ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
            rt::Long found;
            const rt::String where("SELECT id FROM w WHERE " + column + " = ?");
            ASSERT_EQ(sqlca.SelectInto(where, {v}, {&found}), 0) << sqlca.SQLErrText();
            EXPECT_EQ(found.get(), id);
            ASSERT_EQ(sqlca.ExecuteSQL("DELETE FROM w WHERE id = ?", {rt::Long(id)}), 0) << sqlca.SQLErrText();
            ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
        }
    }
}

// A decimal of 28 digits reaches every kind of host variable with its digits
// where the database keeps them (a server); SQLite keeps the real nearest to
// it (docs/architecture.md, Database).
TEST_F(DbTest, ADecimalReachesEveryHostVariableWithTheDigitsTheDatabaseKeeps) {
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(db::testdb::ddl("CREATE TABLE d (id integer PRIMARY KEY, v decimal(38,10))"))), 0)
        << sqlca.SQLErrText();
    const char* texts[] = {"123456789012345678.9012345678", "-0.0000000001", "12.5"};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO d (id, v) VALUES (?, ?)", {rt::Long(i + 1), *rt::Decimal::parse(texts[i])}), 0)
            << sqlca.SQLErrText();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        rt::Decimal dec;
        rt::String text;
        rt::LongLong whole;
        rt::Any any;
        ASSERT_EQ(sqlca.SelectInto("SELECT v, v, v, v FROM d WHERE id = ?", {rt::Long(i + 1)}, {&dec, &text, &whole, &any}), 0)
            << sqlca.SQLErrText();
        const rt::Decimal typed = *rt::Decimal::parse(texts[i]);
        // SQLite: the nearest real, a whole one as an integer.
        const bool rounded = i == 0 && !db::testdb::on_server();
        const rt::Decimal kept = rounded ? rt::Decimal(123456789012345680LL) : typed;
        EXPECT_EQ(dec, kept) << dec.to_string();
        // As text: the server's digits; SQLite's real as a real's text.
        const char* sqlite_text[] = {"123456789012345680", "-1e-10", "12.5"};
        EXPECT_EQ(text.str(), db::testdb::on_server() ? texts[i] : sqlite_text[i]);
        // A whole-number target takes the value rounded (12.5 is 13), never cut.
        EXPECT_EQ(whole.get(), rounded ? 123456789012345680LL : kept.round(0).to_int64());
        ASSERT_TRUE(any.holds<rt::Decimal>() || (!db::testdb::on_server() && any.holds<rt::Double>()));
        if (db::testdb::on_server()) {
            EXPECT_EQ(*any.get_if<rt::Decimal>(), typed);
        }
    }
}

// Whether a column keeps a decimal's digits, as the transaction tells before
// the value is written and as the database then holds it.  SQLite keeps a
// number in a column of integer, numeric or real affinity (by its declared
// type) as a 64-bit integer when it binds as one (not in a real column), else
// as the nearest real (15 significant digits); a column of text or no
// affinity keeps the digits.  A server's numeric column keeps them all.
TEST_F(DbTest, WhetherAColumnKeepsADecimalsDigits) {
    const char* const values[] = {"123456789012345",     "0.123456789012345",           "1234567890123456",
                                  "9223372036854775807", "9223372036854775808",         "12345678.9012345678",
                                  "9999999999999999999999999999", "100000000000000000000000000", "-0.0000000001"};
    struct Case {
        const char* type;
        const char* kept;  // y or n for each value
    };
    const std::vector<Case> sqlite_cases = {
        {"numeric", "yyyynnnyy"},     {"decimal(38,10)", "yyyynnnyy"}, {"integer", "yyyynnnyy"},
        {"bigint", "yyyynnnyy"},      {"money", "yyyynnnyy"},          {"real", "yynnnnnyy"},
        {"double precision", "yynnnnnyy"}, {"float", "yynnnnnyy"},     {"text", "yyyyyyyyy"},
        {"varchar(40)", "yyyyyyyyy"}, {"blob", "yyyyyyyyy"},           {"", "yyyyyyyyy"},
    };
    // (A server rounds a decimal to its column's scale: this one has room for every value.)
    const std::vector<Case> server_cases = {{"numeric", "yyyyyyyyy"}, {"decimal(60,20)", "yyyyyyyyy"}};
    const std::vector<Case>& cases = db::testdb::on_server() ? server_cases : sqlite_cases;
    std::string ddl = "CREATE TABLE k (id integer PRIMARY KEY";
    for (std::size_t c = 0; c < cases.size(); ++c) ddl += ", c" + std::to_string(c) + " " + cases[c].type;
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(ddl + ")")), 0) << sqlca.SQLErrText();
    std::int32_t id = 0;
    for (std::size_t c = 0; c < cases.size(); ++c)
        for (std::size_t v = 0; v < std::size(values); ++v) {
            const std::string column = "c" + std::to_string(c);
            SCOPED_TRACE(std::string(cases[c].type) + " <- " + values[v]);
            const rt::Decimal typed = *rt::Decimal::parse(values[v]);
            const bool expected = cases[c].kept[v] == 'y';
            EXPECT_EQ(sqlca.keeps_digits("k", rt::String(column), typed), expected);
            ASSERT_EQ(sqlca.ExecuteSQL(rt::String("INSERT INTO k (id, " + column + ") VALUES (?, ?)"),
                                       {rt::Long(++id), typed}),
                      0)
                << sqlca.SQLErrText();
            // Read back as a decimal: the same number, or another (a real
            // of 1e28 reads as none).
            rt::Decimal stored;
            const int read =
                sqlca.SelectInto(rt::String("SELECT " + column + " FROM k WHERE id = ?"), {rt::Long(id)}, {&stored});
            EXPECT_EQ(read == 0 && stored == typed, expected) << read << " " << stored.to_string();
        }
    // A table or column that is not there: the statement writing it says so.
    const rt::Decimal many = *rt::Decimal::parse("9999999999999999999999999999");
    EXPECT_TRUE(sqlca.keeps_digits("no_such_table", "c0", many));
    EXPECT_TRUE(sqlca.keeps_digits("k", "no_such_column", many));
    EXPECT_EQ(sqlca.SQLCode(), 0);
}

TEST_F(DbTest, DateLiteralsWithSlashesFindIsoDates) {
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, born, seen) VALUES (?, ?, ?)",
                               {rt::Long(1), rt::Date(2024, 3, 5), rt::DateTime(rt::Date(2024, 3, 5), rt::Time(10, 0, 0))}),
              0);
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, born) VALUES (?, ?)", {rt::Long(2), rt::Date(2024, 12, 1)}), 0);
    EXPECT_EQ(count("WHERE born = '2024/03/05' "), 1);
    EXPECT_EQ(count("WHERE born >= '2024/03/05' AND born < '2024/12/01' "), 1);
    EXPECT_EQ(count("WHERE seen = '2024/03/05 10:00:00' "), 1);
    EXPECT_EQ(count("WHERE born >= '2024/02/29' "), 2);
    EXPECT_EQ(count("WHERE born BETWEEN '2024/03/05' AND '2024/12/01' "), 2);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, born) VALUES (3, '2024/02/29')"), 0);
    EXPECT_EQ(count("WHERE born = '2024-02-29' "), 1);
    // A text column keeps the text written into it, and finds it by that text.
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (4, '2024/05/01')"), 0);
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(5), rt::String("2024-05-01")}), 0);
    rt::String name;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 4", {}, {&name}), 0);
    EXPECT_EQ(name.str(), "2024/05/01");
    rt::Long id;
    ASSERT_EQ(sqlca.SelectInto("SELECT id FROM t WHERE name = '2024/05/01'", {}, {&id}), 0);
    EXPECT_EQ(id.get(), 4);
    EXPECT_EQ(count("WHERE name IN ('2024/05/01') "), 1);
    // Only literals written exactly so; names and other texts stay.
    ASSERT_EQ(sqlca.ExecuteImmediate("UPDATE t SET name = '2024/3/5' WHERE id = 2"), 0);
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 2", {}, {&name}), 0);
    EXPECT_EQ(name.str(), "2024/3/5");
    // A bound value is never rewritten.
    ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = ? WHERE id = 2", {rt::String("2024/03/05")}), 0);
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 2", {}, {&name}), 0);
    EXPECT_EQ(name.str(), "2024/03/05");
}

TEST_F(DbTest, TrickyTextSurvivesEveryHostVariablePathAndChangesNoStatement) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (1, 'keep')"), 0);
    // INSERT with host variables.
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(2), kTricky}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_EQ(count(), 2);
    // SELECT INTO with the value in the WHERE.
    rt::String back;
    rt::Long id;
    ASSERT_EQ(sqlca.SelectInto("SELECT id, name FROM t WHERE name = ?", {kTricky}, {&id, &back}), 0);
    EXPECT_EQ(id.get(), 2);
    EXPECT_TRUE(back.same(kTricky)) << back;
    // UPDATE ... WHERE with it: exactly one row, the other untouched.
    ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = ? WHERE name = ?", {kTricky + "2", kTricky}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    // Cursor with the value as a parameter.
    db::Cursor c(sqlca, "SELECT name FROM t WHERE name = ?");
    ASSERT_EQ(c.Open({kTricky + "2"}), 0);
    ASSERT_EQ(c.Fetch({&back}), 0);
    EXPECT_TRUE(back.same(kTricky + "2"));
    EXPECT_EQ(c.Fetch({&back}), 100);
    c.Close();
    // The statement interface of the DataWindow engine, with a named
    // retrieval argument.
    {
        db::Statement st = sqlca.prepare("SELECT name FROM t WHERE name = :arg OR name = :arg");
        ASSERT_EQ(st.parameter_count(), 1);
        ASSERT_EQ(st.parameter_index("arg"), 1);
        EXPECT_EQ(st.parameter_index("nosuch"), 0);
        ASSERT_TRUE(st.bind(1, kTricky + "2"));
        ASSERT_EQ(st.step(), db::Statement::Step::Row);
        EXPECT_TRUE(st.get_string(0).same(kTricky + "2"));
    }
    // Dynamic SQL: PREPARE with a placeholder, EXECUTE USING.
    db::StagingArea sqlsa;
    ASSERT_EQ(sqlsa.Prepare("DELETE FROM t WHERE name = ?", sqlca), 0);
    ASSERT_EQ(sqlsa.Execute({kTricky + "2"}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    // The other row and the table are still there.
    EXPECT_EQ(count(), 1);
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t", {}, {&back}), 0);
    EXPECT_TRUE(back.same("keep"));
}

TEST_F(DbTest, TextThatIsNotGbkIsRefusedNotAltered) {
    rt::String bad = rt::String::bytes_of(std::string("ab\x81", 3));  // a lead byte without its trail byte
    EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(1), bad}), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("GBK"), std::string::npos);
    EXPECT_EQ(count(), 0);
}

TEST_F(DbTest, ExecuteImmediateRunsExactlyOneStatement) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    // A second statement refuses the whole text; nothing runs.
    EXPECT_EQ(sqlca.ExecuteImmediate("DELETE FROM t; DROP TABLE t"), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("one SQL statement"), std::string::npos);
    EXPECT_EQ(sqlca.ExecuteImmediate("UPDATE t SET id = 2;INSERT INTO t (id) VALUES (3)"), -1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count("WHERE id = 1"), 1);
    // A trailing semicolon, blanks and comments are no statement.
    EXPECT_EQ(sqlca.ExecuteImmediate("UPDATE t SET id = 5 ;  -- done\n /* really */ ;"), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    // Empty text.
    EXPECT_EQ(sqlca.ExecuteImmediate("   ;"), -1);
    EXPECT_EQ(sqlca.ExecuteImmediate(rt::String::null()), -1);
    // Host variables have no place in EXECUTE IMMEDIATE.
    EXPECT_EQ(sqlca.ExecuteImmediate("DELETE FROM t WHERE id = ?"), -1);
    EXPECT_EQ(count(), 1);
}

TEST_F(DbTest, UpperCasedConsoleStatementsRun) {
    // The SQL console hands over upper-cased text with GBK literals.
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T (ID, NAME) VALUES (1, '仓库A')"), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_EQ(sqlca.ExecuteImmediate("UPDATE T SET NAME = '仓库B' WHERE NAME = '仓库A'"), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_EQ(sqlca.ExecuteImmediate("DELETE FROM T WHERE NAME = '仓库A'"), 100);
    EXPECT_EQ(sqlca.SQLNRows(), 0);
}

TEST_F(DbTest, LayoutTableStatementsOfTheSettingsWindow) {
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(db::testdb::ddl(
                  "CREATE TABLE dwset (id INTEGER PRIMARY KEY AUTOINCREMENT, xh char(50), dwname char(50), "
                  "colname char(50), coltext char(50), colx char(50), colwidth char(50), userid char(50), "
                  "colvisible char(1))"))),
              0);
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE t_user (u_id char(50))"), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t_user VALUES ('admin'), ('u1'), ('u2')"), 0);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, colvisible, "
                                   "userid) VALUES (?, 'd_x', ?, '名称', '0', '100', '1', 'admin')",
                                   {rt::String(std::to_string(i)), rt::String("c" + std::to_string(i))}),
                  0);
    rt::String ls_dataobject = "d_x", gs_userid = "u1";
    // Delete customisation, host variables written as in the script: nothing
    // to delete -> 100.
    EXPECT_EQ(sqlca.ExecuteSQL("DELETE FROM dwset WHERE dwname = :ls_dataobject AND userid = :gs_userid",
                               {ls_dataobject, gs_userid}),
              100);
    // Copy from the administrator.
    EXPECT_EQ(sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid <> 'admin'"), 100);
    EXPECT_EQ(sqlca.ExecuteSQL(
                  "INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, colvisible, userid) "
                  "SELECT d.xh, d.dwname, d.colname, d.coltext, d.colx, d.colwidth, d.colvisible, u.u_id "
                  "FROM dwset d, t_user u WHERE d.userid = 'admin' AND u.u_id <> 'admin'"),
              0);
    EXPECT_EQ(sqlca.SQLNRows(), 6);
    EXPECT_EQ(sqlca.ExecuteSQL("DELETE FROM dwset WHERE dwname = :ls_dataobject AND userid = :gs_userid",
                               {ls_dataobject, gs_userid}),
              0);
    EXPECT_EQ(sqlca.SQLNRows(), 3);
    ASSERT_EQ(sqlca.Commit(), 0);
}

}  // namespace
