// The ODBC binding over the real driver manager, with the tests' own driver
// registered as "SQL SERVER".
#include "platform/win32/odbc.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/application.h"
#include "platform/win32/tests/odbc_driver_fixture.h"

namespace {

using namespace win32::odbc32;

// Each test builds its own application, so the binding's handle table and call journal start
// empty, while the driver registration is shared by the whole test program.
class OdbcTest : public ::testing::Test {
protected:
    // Clearing first drops the journal lines, the script and the posed product an earlier test
    // left, so counts such as count("disconnect") see only this test's calls.
    OdbcTest() { driver.clear(); }

    // Environment (ODBC 3) and connection handles.
    void open_handles() {
        // The ODBC version is declared before the connection is allocated, since the driver
        // manager refuses a connection on an environment that has not declared it; a failed ASSERT
        // here returns from this helper only, not from the test.
        ASSERT_EQ(odbc().SQLAllocHandle(kHandleEnv, 0, henv), kSuccess);
        ASSERT_EQ(odbc().SQLSetEnvAttr(henv, kAttrOdbcVersion, kOvOdbc3, 0), kSuccess);
        ASSERT_EQ(odbc().SQLAllocHandle(kHandleDbc, henv, hconn), kSuccess);
    }

    // The binding is a service of the application, so after app.reset() this call must not be
    // made.
    win32::Odbc& odbc() { return app->service<win32::Odbc>(); }

    const odbctest::Driver& driver = odbctest::Driver::instance();
    // Held by pointer so a test can end the application early and see what its teardown releases.
    std::unique_ptr<rt::Application> app = std::make_unique<rt::Application>();
    // A handle stays 0 when a call stores none, as the failing allocations below check.
    std::int32_t henv = 0, hconn = 0;
};

TEST_F(OdbcTest, BrowseThroughTheManagerAndTheStateRuleOnFreeing) {
    // One script line: the first browse answers 99 (SQL_NEED_DATA) with this text, and `*` makes
    // the driver report the text's own length.
    driver.script({"99 * SERVER:Server={srvA,srvB\\SQL2};UID:Login ID=?"});
    open_handles();
    EXPECT_NE(henv, 0);
    EXPECT_NE(hconn, 0);
    // The environment and the connection each count once among the application's handles of kind
    // Other.
    EXPECT_EQ(app->live_handles(rt::HandleKind::Other), 2u);

    rt::String out(std::string(1024, ' '));
    std::int16_t needed = 0;
    // 17 is the length of "DRIVER=SQL SERVER".
    EXPECT_EQ(odbc().SQLBrowseConnect(hconn, "DRIVER=SQL SERVER", 17, out, 1024, needed), kNeedData);
    EXPECT_EQ(out.str(), "SERVER:Server={srvA,srvB\\SQL2};UID:Login ID=?");
    // 45 is the byte count of the answer text, the escaped backslash counting once.
    EXPECT_EQ(needed, 45);

    // A browse in progress keeps the connection from being freed (the
    // manager's state rule); a disconnect ends it.
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleDbc, hconn), kError);
    // The refused free leaves both handles in the binding's table.
    EXPECT_EQ(odbc().live_handles(), 2u);
    EXPECT_EQ(odbc().SQLDisconnect(hconn), kSuccess);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleDbc, hconn), kSuccess);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleEnv, henv), kSuccess);
    EXPECT_EQ(odbc().live_handles(), 0u);
    EXPECT_EQ(app->live_handles(rt::HandleKind::Other), 0u);

    // What the driver saw: ODBC 3 asked for, the request, the buffer length.
    EXPECT_EQ(driver.count("setenvattr 200 3"), 1u);
    EXPECT_EQ(driver.count("browse 1 in=DRIVER=SQL SERVER"), 1u) << driver.journal_text();
    // The caller's 1024 reaches the driver unchanged because the buffer really holds 1024 bytes.
    EXPECT_NE(driver.journal_text().find("buflen=1024 -> 99"), std::string::npos);
    EXPECT_EQ(driver.count("disconnect"), 1u);
    EXPECT_TRUE(driver.holds_no_handle()) << driver.journal_text();

    // The journal names every call with its arguments and result.
    EXPECT_EQ(odbc().calls("SQLFreeHandle").size(), 3u);
    // Each binding journal line carries the handle number, the arguments, the return code and the
    // values written back.
    EXPECT_NE(odbc().journal_text().find("SQLBrowseConnect(" + std::to_string(hconn) +
                                         ", \"DRIVER=SQL SERVER\", 17, 1024) -> 99 [needed=45 out="),
              std::string::npos)
        << odbc().journal_text();
}

TEST_F(OdbcTest, AnswerCrossesAsGbkAndTheBufferNeverExceedsTheCallers) {
    // The driver speaks UTF-8.
    const std::string answer = rt::String("SERVER:Server={仓库服务器,srvB};UID:Login ID=?").to_utf8();
    // The driver hands back its script bytes as they stand, so the answer it gives is UTF-8.
    driver.script({"99 * " + answer});
    open_handles();
    // The caller claims 1024 bytes but its buffer holds 10 + terminator.
    rt::String out(std::string(10, ' '));
    std::int16_t needed = 0;
    EXPECT_EQ(odbc().SQLBrowseConnect(hconn, "DRIVER=SQL SERVER", kNts, out, 1024, needed), kNeedData);
    // The binding passes 11, the buffer's real size with its terminator, instead of the 1024 the
    // caller claimed, so the driver cannot write past the buffer.
    EXPECT_NE(driver.journal_text().find("buflen=11 "), std::string::npos) << driver.journal_text();
    // The driver copies buflen - 1 = 10 bytes and a zero.
    EXPECT_EQ(out.str(), "SERVER:Ser");
    // Full answer: UTF-8 length reported, GBK text delivered.
    rt::String all(std::string(200, ' '));
    // This is the second browse on the connection and the script has one line, so the driver
    // answers SQL_ERROR.
    EXPECT_EQ(odbc().SQLBrowseConnect(hconn, "DRIVER=SQL SERVER", 17, all, 200, needed), kError);  // no line 2
    odbc().SQLDisconnect(hconn);
    driver.script({"99 * " + answer});
    EXPECT_EQ(odbc().SQLBrowseConnect(hconn, "DRIVER=SQL SERVER", 17, all, 200, needed), kNeedData);
    EXPECT_EQ(all.str(), "SERVER:Server={仓库服务器,srvB};UID:Login ID=?");
    // The count is the driver's UTF-8 byte length, passed through as it came, while the text
    // itself is converted.
    EXPECT_EQ(needed, static_cast<std::int16_t>(answer.size()));
    odbc().SQLDisconnect(hconn);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleDbc, hconn), kSuccess);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleEnv, henv), kSuccess);
}

TEST_F(OdbcTest, NoLibraryAndNoEntryPointAnswerErrorWithoutAHandle) {
    // With a library name that cannot be loaded, the first call finds no entry point.
    odbc().library = "libpartsbin-no-such-odbc.so.9";
    EXPECT_EQ(odbc().SQLAllocHandle(kHandleEnv, 0, henv), kError);
    EXPECT_EQ(henv, 0);
    EXPECT_FALSE(odbc().library_open());
    // 1 is the environment handle type and -1 SQL_ERROR; the call fails before any handle is made.
    EXPECT_NE(odbc().journal_text().find("SQLAllocHandle(1, 0) -> -1 [no entry point]"), std::string::npos);
    EXPECT_EQ(app->live_handles(), 0u);
    // The driver was never loaded, so it journaled nothing.
    EXPECT_TRUE(driver.journal().empty());
}

TEST_F(OdbcTest, SubstitutedEntriesForceFaultsNoDriverCauses) {
    // A failing connection allocation that still reaches the manager for
    // the environment.
    auto& table = odbc().table();
    // `real` is copied only after the library opened, so the wrapper below forwards to the
    // manager's own entry.
    ASSERT_TRUE(odbc().library_open());
    auto real = table.SQLAllocHandle;
    // Every SQLAllocHandle now goes through this wrapper: connections fail here, other types reach
    // the manager.
    table.SQLAllocHandle = [real](std::int16_t type, void* in, void** out) -> std::int16_t {
        if (type == kHandleDbc) return kError;
        return real(type, in, out);
    };
    ASSERT_EQ(odbc().SQLAllocHandle(kHandleEnv, 0, henv), kSuccess);
    EXPECT_EQ(odbc().SQLAllocHandle(kHandleDbc, henv, hconn), kError);
    // A failed allocation stores no handle and adds none to the table, as the zero count below
    // shows.
    EXPECT_EQ(hconn, 0);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleEnv, henv), kSuccess);
    EXPECT_EQ(odbc().live_handles(), 0u);
    // inject(): the call answers without reaching the library.
    EXPECT_TRUE(odbc().inject("SQLSetEnvAttr", kError));
    EXPECT_FALSE(odbc().inject("SQLNoSuchCall", kError));
    ASSERT_EQ(odbc().SQLAllocHandle(kHandleEnv, 0, henv), kSuccess);
    EXPECT_EQ(odbc().SQLSetEnvAttr(henv, kAttrOdbcVersion, kOvOdbc3, 0), kError);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleEnv, henv), kSuccess);
    // No setenvattr line shows the injected answer never reached the driver.
    EXPECT_EQ(driver.count("setenvattr"), 0u);
}

TEST_F(OdbcTest, HandlesNotOursNeverReachTheManager) {
    rt::String out("  ");
    std::int16_t needed = 0;
    // 12345 was never issued by this binding, so the binding answers itself.
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleDbc, 12345), kInvalidHandle);
    EXPECT_EQ(odbc().SQLDisconnect(12345), kInvalidHandle);
    // Handle 0 is never valid.
    EXPECT_EQ(odbc().SQLBrowseConnect(0, "DRIVER=SQL SERVER", 17, out, 2, needed), kInvalidHandle);
    // 777 is no environment of this binding, so no connection is made.
    EXPECT_EQ(odbc().SQLAllocHandle(kHandleDbc, 777, hconn), kInvalidHandle);
    ASSERT_EQ(odbc().SQLAllocHandle(kHandleEnv, 0, henv), kSuccess);
    // A handle freed as the wrong type stays live.
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleDbc, henv), kInvalidHandle);
    EXPECT_EQ(odbc().SQLFreeHandle(kHandleEnv, henv), kSuccess);
}

TEST_F(OdbcTest, TheApplicationEndingReleasesWhatCallersLeft) {
    driver.script({"99 * SERVER:Server={srvA};UID:Login ID=?"});
    open_handles();
    rt::String out(std::string(100, ' '));
    std::int16_t needed = 0;
    // An open browse leaves the connection in the state in which the manager will not free it
    // without a disconnect.
    ASSERT_EQ(odbc().SQLBrowseConnect(hconn, "DRIVER=SQL SERVER", 17, out, 100, needed), kNeedData);
    // Destroying the application releases what the test left: the driver sees one disconnect and
    // every alloc matched by a free.
    app.reset();
    EXPECT_EQ(driver.count("disconnect"), 1u);
    EXPECT_TRUE(driver.holds_no_handle()) << driver.journal_text();
}

}  // namespace
