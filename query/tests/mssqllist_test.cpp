// The SQL Server list through the real ODBC driver manager and the tests'
// own driver, registered as "SQL SERVER".
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/odbc.h"
#include "platform/win32/tests/odbc_driver_fixture.h"
#include "query/nvo_get_mssqllist.h"
#include "query/tests/fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using namespace win32::odbc32;

class ServerListTest : public QueryTest {
protected:
    ServerListTest() { driver.clear(); }

    // Runs the list once; afterwards the driver and the binding must hold
    // no handle and both frees must have succeeded.
    rt::String list() {
        rt::Auto<query::nvo_get_mssqllist> nvo;
        odbc().clear_journal();
        rt::String r = nvo->uf_get_mssqllist();
        EXPECT_EQ(odbc().live_handles(), 0u);
        EXPECT_EQ(app.live_handles(rt::HandleKind::Other), 0u);
        EXPECT_TRUE(driver.holds_no_handle()) << driver.journal_text();
        for (const auto& c : odbc().calls("SQLFreeHandle")) EXPECT_EQ(c.result, kSuccess) << c.line();
        // A browse that answered SQL_NEED_DATA or SQL_SUCCESS left the
        // connection busy: the driver must have seen it end.
        bool busy = false;
        for (const std::string& l : driver.journal()) {
            bool answered = l.find(" -> 99 ") != std::string::npos || l.find(" -> 0 ") != std::string::npos;
            if (l.rfind("browse ", 0) == 0 && answered) busy = true;
        }
        if (busy) {
            EXPECT_GE(driver.count("disconnect"), 1u) << driver.journal_text();
        }
        return r;
    }
    win32::Odbc& odbc() { return app.service<win32::Odbc>(); }
    // The buffer lengths the driver was given, in order.
    Lines buffer_lengths() const {
        Lines out;
        for (const std::string& l : driver.journal()) {
            auto p = l.find(" buflen=");
            if (l.rfind("browse ", 0) == 0 && p != std::string::npos)
                out.push_back(l.substr(p + 8, l.find(' ', p + 8) - p - 8));
        }
        return out;
    }

    const odbctest::Driver& driver = odbctest::Driver::instance();
};

TEST_F(ServerListTest, TheServersBetweenTheFirstBraces) {
    driver.script({"99 * SERVER:Server={srvA,srvB\\SQL2};UID:Login ID=?;PWD:Password=?"});
    EXPECT_EQ(list().str(), "srvA,srvB\\SQL2");
    EXPECT_TRUE(boxes().empty());
    // The request as the object makes it: ODBC 3, one browse of 1024.
    EXPECT_EQ(driver.count("setenvattr 200 3"), 1u);
    EXPECT_EQ(driver.count("browse 1 in=DRIVER=SQL SERVER"), 1u) << driver.journal_text();
    EXPECT_EQ(buffer_lengths(), (Lines{"1024"}));
    // The browse in progress is ended before the connection is freed.
    EXPECT_EQ(driver.count("disconnect"), 1u);
    Lines order;
    for (const auto& c : odbc().journal()) order.push_back(c.name);
    EXPECT_EQ(order, (Lines{"SQLAllocHandle", "SQLSetEnvAttr", "SQLAllocHandle", "SQLBrowseConnect", "SQLDisconnect",
                            "SQLFreeHandle", "SQLFreeHandle"}));
}

TEST_F(ServerListTest, BraceRules) {
    struct Case {
        const char* answer;
        const char* expect;
    } cases[] = {
        {"SERVER:Server={only};UID:Login ID=?", "only"},
        {"SERVER:Server={};UID:Login ID=?", ""},
        {"SERVER:Server=?;UID:Login ID=?", ""},         // no braces
        {"abc}def", "abc"},                             // no "{": from the start to the first "}"
        {"}abc", ""},                                   // "}" first
        {"x}a{b}", ""},                                 // "}" before the first "{"
        {"SERVER:Server={a,b", ""},                     // "{" without "}"
        {"A={one, two };B={three}", "one, two "},       // nothing trimmed, the first pair only
        {"SERVER:Server={仓库一号,仓库二号}", "仓库一号,仓库二号"},  // UTF-8 from the driver, GBK here
    };
    for (const Case& c : cases) {
        driver.clear();
        driver.script({"99 * " + rt::String(c.answer).to_utf8()});  // the driver speaks UTF-8
        EXPECT_EQ(list().str(), c.expect) << c.answer;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ServerListTest, LongAnswersGetASecondBrowseWithRoomForTheTerminator) {
    // Full length 2000: the second browse gets 2001.
    std::string servers(1969, 's');
    std::string answer = "SERVER:Server={" + servers + "};UID:Login ID=?";
    ASSERT_EQ(answer.size(), 2000u);
    driver.script({"99 * " + answer, "99 * " + answer});
    rt::String r = list();
    EXPECT_EQ(buffer_lengths(), (Lines{"1024", "2001"}));
    EXPECT_EQ(r.str(), servers);
    EXPECT_EQ(driver.count("disconnect"), 1u);

    // A 1024-byte answer whose list closes on its last byte: it did not fit
    // in 1024 with the terminator, the second browse brings all of it.
    driver.clear();
    std::string exact = "SERVER:Server={" + std::string(1024 - 16, 'k') + "}";
    ASSERT_EQ(exact.size(), 1024u);
    driver.script({"99 * " + exact, "99 * " + exact});
    EXPECT_EQ(list().str(), std::string(1024 - 16, 'k'));
    EXPECT_EQ(buffer_lengths(), (Lines{"1024", "1025"}));

    // Under 1024: one browse.
    driver.clear();
    std::string short_one = "SERVER:Server={" + std::string(1023 - 16, 'm') + "}";
    driver.script({"99 * " + short_one});
    EXPECT_EQ(list().str(), std::string(1023 - 16, 'm'));
    EXPECT_EQ(buffer_lengths(), (Lines{"1024"}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ServerListTest, ASecondBrowseThatFailsShowsTheErrorBox) {
    driver.script({"99 2000 SERVER:Server={a", "-1 * "});
    EXPECT_EQ(list().str(), "");
    EXPECT_EQ(boxes(), (Lines{"Error|Unabled to aquire SQL Servers from ODBC driver."}));
    EXPECT_EQ(driver.count("disconnect"), 1u);
    // A reported length no 16-bit buffer can hold one more byte for.
    user.journal().clear();
    driver.clear();
    driver.script({"99 32767 SERVER:Server={a"});
    EXPECT_EQ(list().str(), "");
    EXPECT_EQ(boxes(), (Lines{"Error|Unabled to aquire SQL Servers from ODBC driver."}));
    EXPECT_EQ(buffer_lengths(), (Lines{"1024"}));
}

TEST_F(ServerListTest, FailuresBeforeTheListGiveNothingWithoutABox) {
    // The first browse fails, or completes a connection: "" and no box; the
    // connection is ended before it is freed either way.
    for (const char* line : {"-1 * ", "0 * DRIVER=SQL SERVER;SERVER=srvA"}) {
        driver.clear();
        driver.script({line});
        EXPECT_EQ(list().str(), "") << line;
        EXPECT_EQ(odbc().calls("SQLDisconnect").size(), 1u);
    }
    EXPECT_EQ(driver.count("disconnect"), 1u);  // the driver saw the completed one end
    // No script line: the driver refuses.
    driver.clear();
    EXPECT_EQ(list().str(), "");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ServerListTest, NoManagerOrAFailingAllocationGiveNothing) {
    // Allocation failures no driver can cause, forced in the function table.
    for (std::int16_t failing_type : {kHandleEnv, kHandleDbc}) {
        auto& table = odbc().table();
        auto real = table.SQLAllocHandle;
        table.SQLAllocHandle = [real, failing_type](std::int16_t type, void* in, void** out) -> std::int16_t {
            return type == failing_type ? kError : real(type, in, out);
        };
        EXPECT_EQ(list().str(), "");
        EXPECT_TRUE(odbc().calls("SQLBrowseConnect").empty());
        EXPECT_TRUE(odbc().calls("SQLDisconnect").empty());
        table.SQLAllocHandle = real;
    }
    // ODBC 3 refused.
    {
        rt::Application other;
        ui::TestDriver other_user;
        auto& o = other.service<win32::Odbc>();
        o.inject("SQLSetEnvAttr", kError);
        rt::Auto<query::nvo_get_mssqllist> nvo;
        EXPECT_EQ(nvo->uf_get_mssqllist().str(), "");
        EXPECT_EQ(o.live_handles(), 0u);
        EXPECT_EQ(o.calls("SQLFreeHandle").size(), 1u);
    }
    // No driver manager at all.
    {
        rt::Application other;
        ui::TestDriver other_user;
        other.service<win32::Odbc>().library = "libpartsbin-no-such-odbc.so.9";
        rt::Auto<query::nvo_get_mssqllist> nvo;
        EXPECT_EQ(nvo->uf_get_mssqllist().str(), "");
        EXPECT_TRUE(ui::desktop().journal().empty());
        EXPECT_EQ(other.live_handles(), 0u);
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(driver.holds_no_handle());
}

}  // namespace
}  // namespace querytest
