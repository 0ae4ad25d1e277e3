// The warehouse sample's tools menu in one scripted session: the sort
// dialog sorts the goods grid, the console runs a SELECT, an UPDATE and
// refuses a DROP, and the server list comes through the ODBC driver manager
// (here from the tests' own driver).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/session.h"
#include "apps/warehouse/tests/sample_session.h"
#include "apps/warehouse/tools.h"
#include "host/host.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/win32/tests/odbc_driver_fixture.h"
#include "query/w_sql.h"
#include "query/w_super_dw_sort.h"

namespace {

TEST(WarehouseTools, TheThreeToolsInOneSession) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    ui::TestDriver& user = sample.user;
    const auto& driver = odbctest::Driver::instance();
    driver.clear();
    driver.script({"99 * SERVER:Server={WH-MAIN,WH-BACKUP\\SQL2};UID:Login ID=?"});

    warehouse::Session session = sample.session(5);
    testing::internal::CaptureStdout();
    warehouse::tools_demo(session);
    const std::string printed = rt::String::from_utf8(testing::internal::GetCapturedStdout()).str();

    // The sort dialog sorted the goods grid: its criteria, and the printed
    // rows in descending quantity.
    const std::string criteria = "排序条件：p_qty D, p_name A\n";
    const std::size_t at = printed.find(criteria);
    ASSERT_NE(at, std::string::npos) << rt::String(printed);
    std::vector<std::vector<std::string>> grid;
    std::size_t line = at + criteria.size();
    for (int k = 0; k < 6; ++k) {
        const std::size_t nl = printed.find('\n', line);
        std::vector<std::string> cells;
        std::string text = printed.substr(line, nl - line);
        for (std::size_t p; (p = text.find(" | ")) != std::string::npos; text = text.substr(p + 3))
            cells.push_back(text.substr(0, p));
        cells.push_back(text);
        grid.push_back(cells);
        line = nl + 1;
    }
    std::size_t qty = 0;
    while (qty < grid[0].size() && grid[0][qty].find("数量") == std::string::npos) ++qty;
    ASSERT_LT(qty, grid[0].size());
    for (std::size_t r = 2; r < grid.size(); ++r) EXPECT_GE(std::stol(grid[r - 1][qty]), std::stol(grid[r][qty]));

    EXPECT_FALSE(query::w_super_dw_sort_var);
    EXPECT_FALSE(query::w_sql_var);  // the session closed the console
    std::string boxes = user.journal_text().str();
    EXPECT_NE(boxes.find("满足条件的记录共"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(boxes.find("本次操作影响的行数为"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(boxes.find("非法 SQL 语句或被禁止的操作！"), std::string::npos) << rt::String(boxes);
    EXPECT_NE(printed.find("WH-MAIN,WH-BACKUP\\SQL2\n"), std::string::npos) << rt::String(printed);
    EXPECT_TRUE(driver.holds_no_handle());
    EXPECT_FALSE(warehouse::w_goods_var);
}

}  // namespace
