// The sample database: schema, row counts, the statements the library runs.
#include "platform/db/tests/db_fixture.h"

#include "platform/db/sampledb.h"

namespace {

// One sample database serves the whole suite, held in the statics set by SetUpTestSuite, while
// each test connects its own sqlca to it in SetUp.
class SampleDb : public ::testing::Test {
protected:
    // One sample database for the suite: a file (made by ensure(path)), or
    // on the server a schema (made by ensure(transaction)).
    static void SetUpTestSuite() {
        // Owned through the static pointer until TearDownTestSuite deletes it; it is a file
        // Scratch on both branches, and only the server branch connects to it.
        database_ = new db::testdb::Scratch(db::testdb::Scratch::Kind::File, "sample");
        rt::String err;
        if (dbtest::on_server()) {
            db::Transaction t;
            ASSERT_EQ(database_->connect(t), 0) << t.SQLErrText();
            // The tests read 1 from ensure as made now; the first test below expects 0 from a
            // second call on the same database.
            ASSERT_EQ(db::sample::ensure(t, &err), 1) << err;
        } else {
            ASSERT_EQ(db::sample::ensure(rt::String(database_->path()), &err), 1) << err;
        }
        // Points into the Scratch object, so it is valid only until TearDownTestSuite deletes that
        // object.
        path_ = &database_->path();
    }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(database_->connect(sqlca), 0) << sqlca.SQLErrText(); }
    long rows(const std::string& table) {
        // Starts at -1 so that a failed count reaches the caller's comparison as -1 as well as
        // failing here.
        rt::Long n = -1;
        EXPECT_EQ(sqlca.SelectInto(rt::String("SELECT count(*) FROM " + table), {}, {&n}), 0) << sqlca.SQLErrText();
        return n.get();
    }
    static db::testdb::Scratch* database_;
    static const std::string* path_;
    db::Transaction sqlca;
};
db::testdb::Scratch* SampleDb::database_ = nullptr;
const std::string* SampleDb::path_ = nullptr;

TEST_F(SampleDb, CreatedOnceWithEveryTableAndItsRows) {
    rt::String err;
    // Already there: untouched.
    if (dbtest::on_server()) {
        // A second ensure on the same schema answers 0, and the row counts checked next must still
        // be the constants a first fill gives.
        EXPECT_EQ(db::sample::ensure(sqlca, &err), 0);
    } else {
        EXPECT_EQ(db::sample::ensure(rt::String(*path_), &err), 0);
    }
    EXPECT_EQ(rows("goods"), db::sample::kGoodsRows);
    EXPECT_EQ(rows("t_user"), db::sample::kUsers);
    EXPECT_EQ(rows("handing"), db::sample::kHandlers);
    EXPECT_EQ(rows("t_lvst"), db::sample::kCategories);
    // UserUi holds the single row of titles that the 33-target SELECT reads below.
    EXPECT_EQ(rows("UserUi"), 1);
    EXPECT_EQ(rows("dwset"), db::sample::kTemplateRows);
}

TEST_F(SampleDb, SchemaOfTheLibraryTables) {
    struct Col {
        const char* select;
        std::vector<const char*> types;
    };
    const Col cols[] = {
        {"SELECT dwset.id, xh, dwname, colname, coltext, colx, colwidth, userid, colvisible FROM dwset",
         {"long", "char(50)", "char(50)", "char(50)", "char(50)", "char(50)", "char(50)", "char(50)", "char(1)"}},
        {"SELECT lvid, lvname, lvprt FROM t_lvst", {"char(50)", "char(50)", "char(50)"}},
        {"SELECT h_name, h_default FROM handing", {"char(50)", "char(1)"}},
        {"SELECT u_id FROM t_user", {"char(50)"}},
        {"SELECT p_id, p_qty, p_price, p_total, indate, updated FROM goods",
         {"char(20)", "long", "decimal(2)", "decimal(2)", "date", "datetime"}},
    };
    for (const Col& c : cols) {
        SCOPED_TRACE(c.select);
        std::vector<db::ColumnInfo> info;
        // describe fills one ColumnInfo per selected column, in select order; dw_type gives it in
        // the notation of the expected list.
        ASSERT_TRUE(sqlca.describe(c.select, info)) << sqlca.SQLErrText();
        ASSERT_EQ(info.size(), c.types.size());
        for (std::size_t i = 0; i < info.size(); ++i) EXPECT_EQ(info[i].dw_type(), c.types[i]) << i;
    }
}

TEST_F(SampleDb, TheLibrarysOwnStatementsRun) {
    // The generic titles (33 targets, the exact text with its trailing blank).
    rt::String s[22];
    rt::Integer w[11];
    std::vector<db::Target> into;
    for (int i = 0; i < 11; ++i) into.push_back(&s[i]);
    for (int i = 0; i < 11; ++i) into.push_back(&w[i]);
    for (int i = 11; i < 22; ++i) into.push_back(&s[i]);
    ASSERT_EQ(sqlca.SelectInto(
                  "select p_id , p_name , p_int , p_size , p_color , p_qty , p_price , p_total , p_content , "
                  "p_content1 , p_content2 , p_idwidth , p_namewidth , p_intwidth , p_sizewidth , p_colorwidth , "
                  "p_qtywidth , p_pricewidth , p_totalwidth , p_contentwidth , p_content1width , p_content2width , "
                  "p_idshow , p_nameshow , p_intshow , p_sizeshow , p_colorshow , p_qtyshow , p_priceshow , "
                  "p_totalshow , p_contentshow , p_content1show , p_content2show from UserUi ",
                  std::vector<db::Param>{}, into),
              0)
        << sqlca.SQLErrText();
    EXPECT_TRUE(s[1].same("品名"));
    EXPECT_EQ(w[1].get(), 640);
    EXPECT_TRUE(s[11].same("1"));

    // The default handler.
    rt::String h_name = "";
    ASSERT_EQ(sqlca.SelectInto("select h_name from handing where h_default ='1' ", {}, {&h_name}), 0);
    EXPECT_TRUE(h_name.same("李四"));

    // The layout of a grid, by DataWindow object and user.
    db::Cursor c(sqlca,
                 "SELECT dwset.id, xh, dwname, colname, coltext, colx, colwidth, userid, colvisible FROM dwset "
                 "WHERE ( dwset.dwname = ? ) AND dwset.userid = ?");
    // The two values bind to the two ? in order: dwname, then userid.
    ASSERT_EQ(c.Open({rt::String("d_goods"), rt::String("admin")}), 0);
    rt::Long id;
    rt::String f[8];
    int n = 0;
    while (c.Fetch({&id, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]}) == 0) ++n;
    EXPECT_EQ(n, db::sample::kTemplateRows);
    c.Close();

    // The category tree: top level marked 'A'.
    rt::Long top;
    ASSERT_EQ(sqlca.SelectInto("SELECT count(*) FROM t_lvst WHERE lvprt = 'A'", {}, {&top}), 0);
    EXPECT_EQ(top.get(), 5);
    // Every goods row names a category that exists.
    rt::Long orphans;
    // A goods row whose lvid matches no category keeps a null l.lvid through the LEFT JOIN, so
    // this counts such rows.
    ASSERT_EQ(sqlca.SelectInto("SELECT count(*) FROM goods g LEFT JOIN t_lvst l ON l.lvid = g.lvid WHERE l.lvid IS NULL",
                               {}, {&orphans}),
              0);
    EXPECT_EQ(orphans.get(), 0);
}

TEST_F(SampleDb, GoodsAreGeneratedTheSameWayEveryTimeAndStoredAsUtf8) {
    if (dbtest::on_server()) GTEST_SKIP() << "compares with SQLite's functions and reads the SQLite file";
    // A fresh in-memory database filled with 50 goods must match the first 50 goods of the sample
    // file exactly, which holds only if fill produces the same rows every time.
    db::Transaction mem;
    mem.Database = ":memory:";
    ASSERT_EQ(mem.Connect(), 0);
    ASSERT_EQ(db::sample::create_schema(mem), 0);
    ASSERT_EQ(db::sample::fill(mem, 50), 0);
    // Every column is concatenated in p_id order; ifnull keeps a row with a null p_content from
    // turning its whole text null, which group_concat would then skip.
    const char* digest =
        "SELECT group_concat(p_id || p_name || p_int || p_size || p_color || p_qty || p_price || p_total || "
        "ifnull(p_content, '-') || p_content1 || p_content2 || lvid || indate || updated, '|') FROM "
        "(SELECT * FROM goods WHERE p_id <= 'G000050' ORDER BY p_id)";
    rt::String a, b;
    ASSERT_EQ(mem.SelectInto(digest, {}, {&a}), 0);
    ASSERT_EQ(sqlca.SelectInto(digest, {}, {&b}), 0);
    EXPECT_TRUE(a.same(b));
    // Guards against both digests being equal because both are empty or tiny.
    EXPECT_GT(a.size(), 1000u);

    rt::String name;
    ASSERT_EQ(sqlca.SelectInto("SELECT p_name FROM goods WHERE p_id = 'G000001'", {}, {&name}), 0);
    // raw_text reads the stored bytes straight from the SQLite file: equal to to_utf8 and
    // different from str(), they show the file holds UTF-8 rather than the String's own form.
    std::string raw = dbtest::raw_text(*path_, "SELECT p_name FROM goods WHERE p_id = 'G000001'");
    EXPECT_EQ(raw, name.to_utf8());
    EXPECT_NE(raw, name.str());
    // Dates are ISO text.
    EXPECT_EQ(dbtest::raw_text(*path_, "SELECT count(*) FROM goods WHERE indate NOT GLOB "
                                       "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"),
              "0");
    // date() answers NULL for text SQLite cannot read as a date, so this catches values like
    // 2024-13-45 that pass the GLOB shape check.
    EXPECT_EQ(dbtest::raw_text(*path_, "SELECT count(*) FROM goods WHERE date(indate) IS NULL"), "0");
}

}  // namespace
