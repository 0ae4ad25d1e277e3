// The top-level scanner of SQL texts: keywords as whole words and commas
// outside quoted texts, names, brackets, parentheses and comments.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/db/sql_scan.h"

namespace {

std::size_t find(const std::string& sql, const char* word) { return db::find_top_level_keyword(sql, word); }

TEST(TopLevelScanner, KeywordsAreWholeWordsOfTheStatementItself) {
    const std::size_t npos = std::string::npos;
    struct Case {
        std::string sql;
        const char* word;
        std::size_t at;
    } cases[] = {
        {"SELECT a FROM t WHERE x = 1", "WHERE", 16},
        {"select a from t where x = 1", "WHERE", 16},
        {"SELECT a FROM orders", "ORDER", npos},
        {"SELECT whereabouts FROM t", "WHERE", npos},
        {"SELECT t.order FROM t", "ORDER", npos},  // a qualified name
        {"SELECT a FROM t WHERE b = 'x WHERE y'", "WHERE", 16},
        {"SELECT a FROM t WHERE b = 'it''s ORDER'", "ORDER", npos},
        {"SELECT \"where\" FROM t", "WHERE", npos},
        {"SELECT [order] FROM t", "ORDER", npos},
        {"SELECT `group` FROM t", "GROUP", npos},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u WHERE c = 1 ORDER BY b)", "ORDER", npos},
        {"SELECT a FROM t /* where */ -- where\nWHERE x", "WHERE", 37},
        {"SELECT a FROM t ORDER\tBY a", "ORDER BY", 16},
        {"SELECT a FROM t ORDER  \n BY a", "ORDER BY", 16},
        {"SELECT a FROM t ORDERBY a", "ORDER BY", npos},
        // The escaped form of a DataWindow text: ~" is a quote.
        {"SELECT ~\"where~\" FROM t WHERE x", "WHERE", 24},
        {"SELECT ~\"a WHERE~\" FROM t", "WHERE", npos},
        // A GBK character whose trail byte is a tilde (0x7E) or a bracket
        // (0x5B) does not open anything.
        {"SELECT \x81\x7E\" FROM t WHERE x", "WHERE", npos},
        {"SELECT \x81\x7E a FROM t WHERE x", "WHERE", 19},
        {"SELECT \x81\x5B a FROM t WHERE x", "WHERE", 19},
        {"SELECT 名称 FROM 订单 WHERE 数量 > 1", "WHERE", 22},
        {"SELECT a FROM t WHERE", "WHERE", 16},
        {"SELECT a)) FROM t WHERE x", "WHERE", 18},  // a stray ) closes nothing
        {"SELECT 'unclosed WHERE", "WHERE", npos},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.sql, c.word), c.at) << c.sql << " / " << c.word;
}

// White space of any kind and comments part the words of a statement: a
// keyword right after a comment is one, and the words of ORDER BY may have
// comments between them, as every server reads them.
TEST(TopLevelScanner, CommentsPartWordsAsWhiteSpaceDoes) {
    const std::size_t npos = std::string::npos;
    struct Case {
        std::string sql;
        const char* word;
        std::size_t at;
    } cases[] = {
        {"SELECT a FROM t/* x */WHERE x", "WHERE", 22},
        {"SELECT a FROM t/**/ORDER BY a", "ORDER BY", 19},
        {"SELECT a FROM t ORDER/* x */BY a", "ORDER BY", 16},
        {"SELECT a FROM t ORDER -- x\r\n  BY a", "ORDER BY", 16},
        {"SELECT a FROM t ORDER\r\n/* x */\tBY a", "ORDER BY", 16},
        {"SELECT a FROM t\r\nWHERE\tx = 1", "WHERE", 17},
        {"SELECT a FROM t/* x */WHEREabouts", "WHERE", npos},
        {"SELECT a FROM t ORDER/* x */BYE", "ORDER BY", npos},
        {"SELECT a FROM t ORDER/* BY */", "ORDER BY", npos},
        {"SELECT a FROM t x/* WHERE */", "WHERE", npos},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.sql, c.word), c.at) << c.sql << " / " << c.word;
    // Nested comments as PostgreSQL reads them: ORDER /* /* */ */ BY.
    db::detail::CommentReading nested;
    nested.nested = true;
    EXPECT_EQ(db::find_top_level_keyword("SELECT a FROM t ORDER /* /* */ */ BY a", "ORDER BY", 0, nullptr, nested), 16u);
    EXPECT_EQ(find("SELECT a FROM t ORDER /* /* */ */ BY a", "ORDER BY"), npos);
}

TEST(TopLevelScanner, WhatBeginsWithSelect) {
    struct Case {
        std::string sql;
        bool select;
    } cases[] = {
        {"SELECT a FROM t", true},
        {"select\r\n  a FROM t", true},
        {"SELECT\n\ta FROM t", true},
        {"SELECT\ta FROM t", true},
        {"\r\n SELECT a FROM t", true},
        {"SELECT/* list */a FROM t", true},
        {"SELECT-- list\na FROM t", true},
        {"/* goods */ SELECT a FROM t", true},
        {"-- goods\r\nSeLeCt a FROM t", true},
        {"SELECT*FROM t", true},
        {"SELECTa FROM t", false},
        {"SELECTED", false},
        {"(SELECT a FROM t)", false},
        {"UPDATE t SET a = 1", false},
        {"'SELECT a'", false},
        {"-- SELECT a FROM t", false},
        {"/* SELECT a FROM t */", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(db::begins_with_keyword(c.sql, "SELECT"), c.select) << c.sql;
    // A comment that PostgreSQL nests hides the SELECT from it.
    db::detail::CommentReading nested;
    nested.nested = true;
    EXPECT_TRUE(db::begins_with_keyword("/* /* */ SELECT a FROM t", "SELECT"));
    EXPECT_FALSE(db::begins_with_keyword("/* /* */ SELECT a FROM t", "SELECT", nested));
}

TEST(TopLevelScanner, FromAndEnd) {
    const std::string sql = "SELECT a FROM t ORDER BY a, (SELECT 1 ORDER BY 1) ORDER BY b";
    std::size_t end = 0;
    EXPECT_EQ(db::find_top_level_keyword(sql, "ORDER BY", 0, &end), 16u);
    EXPECT_EQ(end, 24u);
    EXPECT_EQ(db::find_top_level_keyword(sql, "ORDER BY", 17), 50u);
    EXPECT_EQ(db::find_top_level_keyword(sql, ""), std::string::npos);
}

TEST(TopLevelScanner, CommasOutsideEverythingSplit) {
    auto pieces = db::split_top_level("a, isnull(b, ''), 'x,y', [c,d], ~\"e,f~\", g");
    EXPECT_EQ(pieces, (std::vector<std::string_view>{"a", " isnull(b, '')", " 'x,y'", " [c,d]", " ~\"e,f~\"", " g"}));
    EXPECT_EQ(db::split_top_level(""), (std::vector<std::string_view>{""}));
    EXPECT_EQ(db::split_top_level("a,"), (std::vector<std::string_view>{"a", ""}));
}

TEST(TopLevelScanner, DeepNestingNeedsNoStack) {
    const std::string deep = "SELECT " + std::string(200000, '(') + "1" + std::string(200000, ')') + " FROM t WHERE x";
    EXPECT_EQ(find(deep, "WHERE"), deep.size() - 7);
}



TEST(TopLevelScanner, SelectList) {
    using L = std::vector<std::string>;
    struct Case {
        std::string sql;
        L items;
    } cases[] = {
        {"SELECT goods.id, goods.name, goods.qty FROM goods", {"goods.id", "goods.name", "goods.qty"}},
        {"  select a.id,a.name\nfrom t where x = 1", {"a.id", "a.name"}},
        {"SELECT isnull(a.name, ''), a.qty FROM a", {"isnull(a.name, '')", "a.qty"}},
        {"select distinct a.id, a.name AS nm from t", {"a.id", "a.name"}},
        {"SELECT ALL a FROM t", {"a"}},
        {"SELECT distinctive FROM t", {"distinctive"}},
        {"SELECT a.name nm, count(*) n, (SELECT x FROM u WHERE y = 1) s FROM t",
         {"a.name", "count(*)", "(SELECT x FROM u WHERE y = 1)"}},
        {"SELECT \"goods\".\"id\", \"my col\" \"c\" FROM goods", {"\"goods\".\"id\"", "\"my col\""}},
        {"SELECT ~\"goods~\".~\"id~\" FROM goods", {"~\"goods~\".~\"id~\""}},
        {"SELECT 'a,b' AS t, [x, y] FROM t", {"'a,b'", "[x, y]"}},
        // Not aliases: an operand, the END of a CASE, a value.
        {"SELECT a + b, CASE WHEN a THEN 1 ELSE 2 END, NOT flag, x IS NULL, 5 FROM t",
         {"a + b", "CASE WHEN a THEN 1 ELSE 2 END", "NOT flag", "x IS NULL", "5"}},
        {"SELECT CASE WHEN a THEN 1 END kind FROM t", {"CASE WHEN a THEN 1 END"}},
        {"SELECT a FrOm t", {"a"}},
        {"SELECT a, fromage FROM t", {"a", "fromage"}},
        {"SELECT a, b", {"a", "b"}},
        {"UPDATE t SET a = 1", {}},
        {"", {}},
        {"SELECT 名称 品名, 数量 FROM 订单", {"名称", "数量"}},
        // White space and comments after SELECT and around the items are
        // no part of them; a comment inside an item is.
        {"SELECT\r\n  a.id,\r\n\ta.name\r\nFROM a", {"a.id", "a.name"}},
        {"SELECT -- list\n a.id -- key\n, a.name /* name */ FROM a", {"a.id", "a.name"}},
        {"SELECT/* list */a.id,a.name/**/nm FROM a", {"a.id", "a.name"}},
        {"SELECT DISTINCT -- one each\n a.id FROM a", {"a.id"}},
        {"SELECT a.qty /* kg */ * 2 AS q -- twice\n FROM a", {"a.qty /* kg */ * 2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(db::select_list(c.sql), c.items) << c.sql;

    // Comments as the server reads them: PostgreSQL's nest, so that what
    // follows the first */ is still comment; MySQL's # ends at the line.
    db::detail::CommentReading nested;
    nested.nested = true;
    const std::string inner = "SELECT a.id, /* the /* shown */ name */ a.name, a.qty FROM a";
    EXPECT_EQ(db::select_list(inner, nested), (std::vector<std::string>{"a.id", "a.name", "a.qty"}));
    db::detail::CommentReading mysql;
    mysql.mysql = true;
    EXPECT_EQ(db::select_list("SELECT a.id, # the, key\n a.name FROM a", mysql),
              (std::vector<std::string>{"a.id", "a.name"}));
}

TEST(TopLevelScanner, SelectListOfDeepNestingDoesNotRecurse) {
    std::string sql = "SELECT " + std::string(100000, '(') + "1" + std::string(100000, ')') + " x, b FROM t";
    auto items = db::select_list(sql);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], "b");
    EXPECT_EQ(items[0].size(), 200001u);
}

TEST(TopLevelScanner, WhichSelectsTakeACondition) {
    struct Case {
        std::string sql;
        bool takes;
    } cases[] = {
        {"SELECT a FROM t", true},
        {"SELECT a FROM t WHERE x = 1 ORDER BY a", true},
        {"SELECT a FROM t WHERE a < 3 UNION SELECT a FROM u WHERE a = 3", false},
        {"select a from t union all select a from u", false},
        {"SELECT a FROM t\nINTERSECT\nSELECT a FROM u", false},
        {"SELECT a FROM t EXCEPT SELECT a FROM u", false},
        {"SELECT a FROM t GROUP BY a UNION SELECT a FROM u WHERE y = 1", false},
        // Not the statement's own: a subquery, a literal, a name.
        {"SELECT a FROM (SELECT a FROM t UNION SELECT a FROM u) x", true},
        {"SELECT a FROM t WHERE b = ' union '", true},
        {"SELECT t.union, \"except\" FROM t", true},
        {"SELECT a FROM t -- union", false},
        // Ending inside a comment, or after one that is closed.
        {"SELECT q.id, q.name FROM q -- all goods", false},
        {"SELECT a FROM t -- 全部商品", false},
        {"SELECT a FROM t -- ends */", false},
        {"SELECT a FROM t /* open", false},
        {"SELECT a FROM t -- all\n", true},
        {"SELECT a FROM t -- all\nORDER BY a", true},
        {"SELECT a FROM t /* all */", true},
        {"SELECT a FROM t /* all */ -- more\n/* and */", true},
        {"SELECT a FROM t WHERE b = '--'", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(db::takes_condition(c.sql), c.takes) << c.sql;
}

TEST(TopLevelScanner, WhichBytesBelongToAComment) {
    // Each text marks its comment bytes with 'c' in the line below it.
    struct Case {
        std::string sql;
        std::string marks;
    } cases[] = {
        {"a --c\nb", "  cccc "},
        {"a --c\r\nb", "  ccccc "},
        {"a /*c*/\nb", "  ccccc  "},
        {"a --x\n--y\nb", "  cccccccc "},
        {"'--'\n\"/*\" b", "           "},
        {"'it''s' --", "        cc"},
        {"[--] `/*` -- c", "          cccc"},
        {"a /* open", "  ccccccc"},
        {"提--示\nb", "  ccccc "},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string got;
        for (std::size_t i = 0; i < c.sql.size(); ++i) got += db::in_comment(c.sql, i) ? 'c' : ' ';
        EXPECT_EQ(got, c.marks) << c.sql;
        EXPECT_FALSE(db::in_comment(c.sql, c.sql.size())) << c.sql;
    }
}

// Each server's comments as it reads them: /* */ nesting on PostgreSQL and
// SQL Server, MySQL's # and /*! (whose content runs, or not on an older
// server) and its -- only before a blank, Informix's { }.  A product of no
// known dialect (and a transaction not connected) is read every way: where
// the readings part, the positions found differ.
TEST(TopLevelScanner, CommentsAreReadAsEachServerReadsThem) {
    const std::size_t npos = std::string::npos;
    // The ORDER BY positions found over the readings of `dbms`.
    using db::detail::SqlDialect;
    auto found = [](const std::string& sql, SqlDialect dialect) {
        std::set<std::size_t> out;
        for (const db::detail::CommentReading& r : db::detail::comment_readings(dialect))
            out.insert(db::find_top_level_keyword(sql, "ORDER BY", 0, nullptr, r));
        return out;
    };
    auto takes = [](const std::string& sql, SqlDialect dialect) {
        std::set<bool> out;
        for (const db::detail::CommentReading& r : db::detail::comment_readings(dialect))
            out.insert(db::takes_condition(sql, r));
        return out;
    };
    const SqlDialect dialects[] = {SqlDialect::SQLite, SqlDialect::PostgreSQL, SqlDialect::SqlServer,
                                   SqlDialect::MySQL,  SqlDialect::Informix,   SqlDialect::Generic};
    struct Case {
        std::string sql;
        std::vector<std::set<std::size_t>> at;  // for each dialect above
    } cases[] = {
        {"SELECT a FROM t /* /* */ ORDER BY a */",
         {{25}, {npos}, {npos}, {25}, {25}, {25, npos}}},
        {"SELECT a FROM t # ORDER BY a\n", {{18}, {18}, {18}, {npos}, {18}, {18, npos}}},
        {"SELECT a FROM t --x ORDER BY a\n", {{npos}, {npos}, {npos}, {20}, {npos}, {20, npos}}},
        {"SELECT a FROM t -- x\r ORDER BY a\n", {{npos}, {22}, {22}, {npos}, {22, npos}, {22, npos}}},
        {"SELECT a FROM t { ORDER BY a }", {{18}, {18}, {18}, {18}, {npos}, {18, npos}}},
        {"SELECT a FROM t /*! ORDER BY a */", {{npos}, {npos}, {npos}, {20, npos}, {npos}, {20, npos}}},
        {"SELECT a FROM t /* c */ ORDER BY a", {{24}, {24}, {24}, {24}, {24}, {24}}},
    };
    for (const Case& c : cases)
        for (std::size_t k = 0; k < std::size(dialects); ++k)
            EXPECT_EQ(found(c.sql, dialects[k]), c.at[k]) << c.sql << " on dialect " << static_cast<int>(dialects[k]);
    struct Takes {
        std::string sql;
        std::vector<std::set<bool>> takes;  // for each dialect above
    } ends[] = {
        {"SELECT a FROM t /* /* */", {{true}, {false}, {false}, {true}, {true}, {true, false}}},
        {"SELECT a FROM t --x", {{false}, {false}, {false}, {true}, {false}, {true, false}}},
        {"SELECT a FROM t # x", {{true}, {true}, {true}, {false}, {true}, {true, false}}},
        {"SELECT a FROM t { x", {{true}, {true}, {true}, {true}, {false}, {true, false}}},
        {"SELECT a FROM t /*! WHERE x = 1", {{false}, {false}, {false}, {false}, {false}, {false}}},
        {"SELECT a FROM t -- x\n", {{true}, {true}, {true}, {true}, {true}, {true}}},
    };
    for (const Takes& c : ends)
        for (std::size_t k = 0; k < std::size(dialects); ++k)
            EXPECT_EQ(takes(c.sql, dialects[k]), c.takes[k]) << c.sql << " on dialect " << static_cast<int>(dialects[k]);
}

// Where a comment begins right after a word, the word ends there for every
// reader: MySQL's # after SELECT or before FROM, as its select list reads
// the same text.  Elsewhere # belongs to the name (SQL Server's #temp).
TEST(TopLevelScanner, EveryReaderEndsAWordWhereAHashCommentBegins) {
    const std::size_t npos = std::string::npos;
    db::detail::CommentReading mysql;
    mysql.mysql = true;
    const db::detail::CommentReading plain;
    struct Case {
        std::string sql;
        const char* word;
        std::size_t at_mysql, at_plain;  // where find_top_level_keyword finds it
    } cases[] = {
        {"SELECT# note\n id FROM t", "SELECT", 0, npos},
        {"SELECT id FROM# note\n t", "FROM", 10, npos},
        {"SELECT id FROM t ORDER# note\n BY id", "ORDER BY", 17, npos},
        {"SELECT id FROM t ORDER # note\n BY id", "ORDER BY", 17, npos},
        {"SELECT id FROM #t", "FROM", 10, 10},
        {"SELECT id FROM#t", "FROM", 10, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db::begins_with_keyword(c.sql, c.word, mysql), c.at_mysql == 0);
        EXPECT_EQ(db::begins_with_keyword(c.sql, c.word, plain), c.at_plain == 0);
        EXPECT_EQ(db::find_top_level_keyword(c.sql, c.word, 0, nullptr, mysql), c.at_mysql);
        EXPECT_EQ(db::find_top_level_keyword(c.sql, c.word, 0, nullptr, plain), c.at_plain);
    }
    EXPECT_EQ(db::select_list("SELECT# note\n id FROM t", mysql), std::vector<std::string>{"id"});
    EXPECT_EQ(db::select_list("SELECT id# note\n, name FROM t", mysql), (std::vector<std::string>{"id", "name"}));
}

}  // namespace
