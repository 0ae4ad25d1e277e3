// Logging in through ODBC with LogId and LogPass, and the drivers the ODBC
// connection refuses at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/db/driver.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"

namespace {

using db::testdb::on_server;

// The server's connection string without its own Uid=...; part.
std::string without_uid(std::string cs) {
    std::string upper;
    for (char c : cs) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    const std::size_t p = upper.find("UID=");
    if (p != std::string::npos && (p == 0 || cs[p - 1] == ';')) {
        const std::size_t end = cs.find(';', p);
        cs.erase(p, end == std::string::npos ? std::string::npos : end - p + 1);
    }
    return cs;
}

TEST(OdbcLogin, AValueIsBracedOnlyWhereItNeedsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"partsbin", "partsbin"},
        {"张三", "张三"},
        {"p w", "p w"},
        {"a;b", "{a;b}"},
        {"a=b", "{a=b}"},
        {"x}y", "{x}}y}"},
        {"{x}", "{{x}}}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"", ""},
    };
    for (const auto& [value, written] : cases) EXPECT_EQ(db::detail::connect_value(value), written) << value;
}

class OdbcServerLogin : public ::testing::Test {
protected:
    void SetUp() override {
        if (!on_server()) GTEST_SKIP() << "needs the ODBC server (scripts/test-server)";
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText() << database.error();
    }
    void TearDown() override {
        if (!on_server()) return;
        for (const std::string& role : roles) sqlca.ExecuteImmediate(rt::String("DROP ROLE IF EXISTS " + role));
        sqlca.Commit();
    }
    db::testdb::Scratch database{db::testdb::Scratch::Kind::File, "login"};
    db::Transaction sqlca;
    std::vector<std::string> roles;
};

// The name reaches the server as it is (the role exists, "{name}" does not),
// with passwords that need braces.  The test server trusts its logins, so
// the password is not checked there; it must still reach the driver as one
// value, or the connection string does not parse.
TEST_F(OdbcServerLogin, LogIdAndLogPassLogIn) {
    const std::string role = "pb_login_" + std::to_string(::getpid());
    roles.push_back(role);
    ASSERT_EQ(sqlca.ExecuteImmediate(rt::String("CREATE ROLE " + role + " LOGIN PASSWORD 'p;w{d}}= '")), 0)
        << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    for (const char* password : {"plain", "p;w{d}}= ", " a{b=c", "x}"}) {
        SCOPED_TRACE(password);
        db::Transaction t;
        t.DBMS = "ODBC";
        t.DBParm = rt::String("ConnectString='" + without_uid(db::testdb::server()) + "'");
        t.LogId = rt::String(role);
        t.LogPass = rt::String(password);
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText();
        rt::String who;
        EXPECT_EQ(t.SelectInto("SELECT current_user", {}, {&who}), 0) << t.SQLErrText();
        EXPECT_EQ(who.str(), role);
        EXPECT_EQ(t.Disconnect(), 0);
    }
    // A name that does not exist is refused by the server, by that name.
    db::Transaction t;
    t.DBMS = "ODBC";
    t.DBParm = rt::String("ConnectString='" + without_uid(db::testdb::server()) + "'");
    t.LogId = "pb_nobody";
    t.LogPass = "x";
    EXPECT_EQ(t.Connect(), -1);
    EXPECT_NE(t.SQLErrText().str().find("\"pb_nobody\""), std::string::npos) << t.SQLErrText();
}

// psqlODBC's ANSI driver takes no Unicode text: the connection is refused
// at once, saying why, rather than failing every statement with a text
// later.  The Unicode driver then connects and keeps GBK text.
TEST_F(OdbcServerLogin, TheAnsiDriverIsRefusedAtConnectNamingTheCause) {
    std::string cs = db::testdb::server();
    const std::size_t p = cs.find("{PostgreSQL Unicode}");
    if (p == std::string::npos) GTEST_SKIP() << "the server is not reached through {PostgreSQL Unicode}";
    cs.replace(p, 20, "{PostgreSQL ANSI}");
    db::Transaction t;
    t.DBMS = "ODBC";
    t.DBParm = rt::String("ConnectString='" + cs + "'");
    ASSERT_EQ(t.Connect(), -1);
    const std::string err = t.SQLErrText().str();
    if (err.find("psqlodbca") == std::string::npos && err.find("ANSI") == std::string::npos)
        GTEST_SKIP() << "the ANSI driver is not installed: " << err;
    EXPECT_NE(err.find("ANSI driver"), std::string::npos) << err;
    EXPECT_NE(err.find("PostgreSQL Unicode"), std::string::npos) << err;
    EXPECT_FALSE(t.IsConnected());
    // The Unicode driver: GBK text goes and comes back whole.
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE g (id integer, name varchar(20))"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO g VALUES (?, ?)", {rt::Long(1), rt::String("梨子")}), 0)
        << sqlca.SQLErrText();
    rt::String name;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM g WHERE name = ?", {rt::String("梨子")}, {&name}), 0)
        << sqlca.SQLErrText();
    EXPECT_TRUE(name.same("梨子"));
}

}  // namespace
