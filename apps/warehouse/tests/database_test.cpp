// --db: a file name or an ODBC connection string.
#include <gtest/gtest.h>

#include "apps/warehouse/database.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"

namespace {

// Each case pairs a --db value with whether is_connect_string must read it as a connection string;
// keyword case and spaces around '=' do not matter, while an '=' inside a path, an empty keyword
// or a non-ASCII word before the '=' leaves it a file name.
TEST(WarehouseDatabase, ConnectStringsAreToldFromFileNames) {
    struct Case {
        const char* db;
        bool connect_string;
    } cases[] = {
        {"DSN=warehouse", true},
        {"Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=wh;", true},
        {"dsn = x", true},
        {"warehouse.db", false},
        {"./a=b.db", false},          // a folder before the '='
        {"/data/k=v/warehouse.db", false},
        {"=x", false},
        {"仓库=1.db", false},         // a name, not a keyword
    };
    for (const Case& c : cases) EXPECT_EQ(warehouse::is_connect_string(c.db), c.connect_string) << c.db;
}

// Both cases must fail to open and leave sqlca unconnected, with stderr naming the cause; only the
// first carries "secret" in Pwd, and stderr must never echo it, while the second password mixes
// both quote kinds.
TEST(WarehouseDatabase, AServerThatCannotBeReachedIsReportedWithoutTheConnectString) {
    struct Case {
        const char* db;
        const char* says;
    } cases[] = {
        {"Driver={partsbin no such driver};Pwd=secret'1;", "cannot connect"},
        {"DSN=x;Pwd=a'b\"c;", "cannot hold both"},
    };
    for (const Case& c : cases) {
        db::Transaction sqlca;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(warehouse::open_server(c.db, sqlca));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
        EXPECT_FALSE(sqlca.IsConnected());
    }
}

TEST(WarehouseDatabase, TheSampleIsMadeOnTheServerOnce) {
    // Runs only where the test server is configured; elsewhere it is skipped, not failed.
    if (!db::testdb::on_server()) GTEST_SKIP() << "needs the test server (PARTSBIN_TEST_ODBC)";
    db::testdb::Scratch database(db::testdb::Scratch::Kind::File, "warehouse");
    db::Transaction probe;
    database.apply(probe);
    // The connection string the scratch database is reached with.
    std::string cs = probe.DBParm.str();
    // Keeps the text between the first two single quotes of DBParm, so a DBParm reading X='abc'
    // leaves cs as abc.
    cs = cs.substr(cs.find('\'') + 1);
    cs = cs.substr(0, cs.find('\''));
    // Opening twice must still count kGoodsRows goods, so the second open finds the sample already
    // made and adds no rows.
    for (int run = 0; run < 2; ++run) {
        db::Transaction sqlca;
        ASSERT_TRUE(warehouse::open_server(cs, sqlca));
        rt::Long n;
        ASSERT_EQ(sqlca.SelectInto("SELECT count(*) FROM goods", {}, {&n}), 0) << sqlca.SQLErrText();
        EXPECT_EQ(n.get(), db::sample::kGoodsRows);
    }
}

}  // namespace
