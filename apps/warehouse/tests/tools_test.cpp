// The warehouse sample's tools menu in one scripted session: the sort
// dialog sorts the goods grid, the console runs a SELECT, an UPDATE and
// refuses a DROP, and the server list comes through the ODBC driver manager
// (here from the tests' own driver).
#include <gtest/gtest.h>

#include <string>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/tools.h"
#include "host/host.h"
#include "platform/db/sampledb.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/win32/tests/odbc_driver_fixture.h"
#include "query/w_sql.h"
#include "query/w_super_dw_sort.h"

namespace {

TEST(WarehouseTools, TheThreeToolsInOneSession) {
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host;
    db::Transaction sqlca;
    sqlca.Database = ":memory:";
    ASSERT_EQ(sqlca.Connect(), 0);
    ASSERT_EQ(db::sample::create_schema(sqlca), 0);
    ASSERT_EQ(db::sample::fill(sqlca, 40), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    host->sqlca = &sqlca;
    const auto& driver = odbctest::Driver::instance();
    driver.clear();
    driver.script({"99 * SERVER:Server={WH-MAIN,WH-BACKUP\\SQL2};UID:Login ID=?"});

    ui::OpenWithParm(warehouse::w_goods_var, ui::Parm(""));
    warehouse::w_goods* w = warehouse::w_goods_var.get();
    ASSERT_NE(w, nullptr);
    std::string printed;
    warehouse::tools_session(user, *w,
                             [&](const std::string& title, const std::string& text) { printed += title + "\n" + text; });

    EXPECT_EQ(w->dw_goods->Describe("DataWindow.Table.Sort").str(), "p_qty D, p_name A");
    long previous = 1 << 30;
    for (long r = 1; r <= w->dw_goods->RowCount().get(); ++r) {
        long q = static_cast<long>(w->dw_goods->GetItemNumber(r, "p_qty").get());
        EXPECT_LE(q, previous);
        previous = q;
    }
    EXPECT_FALSE(query::w_super_dw_sort_var);
    EXPECT_FALSE(query::w_sql_var);  // the session closed the console
    std::string boxes = user.journal_text().str();
    EXPECT_NE(boxes.find("满足条件的记录共"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(boxes.find("本次操作影响的行数为"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(boxes.find("非法 SQL 语句或被禁止的操作！"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(printed.find("SQL Server 列表\nWH-MAIN,WH-BACKUP\\SQL2\n"), std::string::npos) << rt::String(printed);
    EXPECT_TRUE(driver.holds_no_handle());
    ui::Close(w);
    host->sqlca = nullptr;
}

}  // namespace
