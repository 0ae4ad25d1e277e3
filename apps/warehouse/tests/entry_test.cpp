// The warehouse sample's goods entry window in one scripted session, read
// from the grids it prints after each step: Down on the last row appends a
// row, the article typed into it field by field with Enter reaches table
// goods on save, a header click sorts by quantity, the settings window
// hides a column for the operator, and Enter through the next article passes
// that column.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "apps/warehouse/entry.h"
#include "apps/warehouse/session.h"
#include "apps/warehouse/tests/sample_session.h"

namespace {

using warehouse::test_support::Grid;
using warehouse::test_support::steps;

std::size_t column_of(const Grid& g, const std::string& title) {
    for (std::size_t c = 0; c < g[0].size(); ++c)
        if (g[0][c] == title) return c;
    return g[0].size();
}

TEST(WarehouseEntry, TypeEnterDownSaveSortHideAndTypePastTheHiddenColumn) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    sample.host->gs_userid = "tester";
    db::Transaction& sqlca = sample.sqlca;

    warehouse::Session session = sample.session(10);
    testing::internal::CaptureStdout();
    warehouse::entry_demo(session);
    const std::string printed = rt::String::from_utf8(testing::internal::GetCapturedStdout()).str();
    const auto shown = steps(printed);
    ASSERT_EQ(shown.size(), 8u) << rt::String(printed);

    // Opened: three goods under the UserUi titles of the generic columns
    // beside the designed ones.
    const std::vector<std::string> header{"编号", "品名", "数量", "单价", "单位", "入库日期"};
    EXPECT_EQ(shown[0].second[0], header);
    EXPECT_EQ(shown[0].second.size(), 4u);

    // Down on the last row: a fourth, empty row.
    const Grid& appended = shown[1].second;
    ASSERT_EQ(appended.size(), 5u) << rt::String(printed);
    EXPECT_EQ(appended[4], std::vector<std::string>(6, ""));
    EXPECT_NE(shown[1].first.find("第 4 行"), std::string::npos);

    // Typed with Enter between the fields: every field of the new row.
    const std::vector<std::string> entered{"N0001", "演示螺栓", "12", "3.50", "盒", ""};
    ASSERT_EQ(shown[2].second.size(), 5u);
    EXPECT_EQ(shown[2].second[4], entered);

    // Saved: the row is in table goods.
    EXPECT_EQ(shown[3].first.rfind("保存成功", 0), 0u) << rt::String(shown[3].first);
    rt::String name, unit;
    rt::Long qty;
    rt::Double price;
    ASSERT_EQ(sqlca.SelectInto("SELECT p_name, p_qty, p_price, p_unit FROM goods WHERE p_id = 'N0001'", {},
                               {&name, &qty, &price, &unit}),
              0);
    EXPECT_EQ(name.str(), "演示螺栓");
    EXPECT_EQ(qty.get(), 12);
    EXPECT_DOUBLE_EQ(price.get(), 3.5);
    EXPECT_EQ(unit.str(), "盒");

    // The header click: ascending quantities, the new article first.
    const Grid& sorted = shown[4].second;
    const std::size_t q = column_of(sorted, "数量");
    ASSERT_LT(q, sorted[0].size());
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[1][0], "N0001");
    for (std::size_t r = 2; r < sorted.size(); ++r) EXPECT_LE(std::stol(sorted[r - 1][q]), std::stol(sorted[r][q]));

    // The settings window hid 单位, for this operator, in table dwset.
    const Grid& hidden = shown[5].second;
    EXPECT_EQ(hidden[0], (std::vector<std::string>{"编号", "品名", "数量", "单价", "入库日期"}));
    EXPECT_EQ(hidden[1][0], "N0001");  // the sort stays
    rt::String visible;
    ASSERT_EQ(sqlca.SelectInto("SELECT colvisible FROM dwset WHERE dwname = 'd_goods_entry' AND userid = 'tester' "
                               "AND colname = 'p_unit'",
                               {}, {&visible}),
              0);
    EXPECT_EQ(visible.str(), "0");

    // Enter through a new row with 单位 hidden: the focus rests on every
    // shown field in turn and never on 单位; the date typed after the price
    // is stored as the date, and nothing is stored as the unit.
    EXPECT_EQ(shown[6].first, "“单位”隐藏后输入新商品 N0002，回车经过：编号 → 品名 → 数量 → 单价 → 入库日期")
        << rt::String(shown[6].first);
    EXPECT_EQ(shown[7].first.rfind("保存成功，表 goods 中 N0002 的单位：（空），入库日期：2024-05-01", 0), 0u)
        << rt::String(shown[7].first);
    rt::String unit2;
    rt::Long qty2;
    ASSERT_EQ(sqlca.SelectInto("SELECT p_unit, p_qty FROM goods WHERE p_id = 'N0002'", {}, {&unit2, &qty2}), 0);
    EXPECT_TRUE(unit2.is_null()) << rt::String(unit2);
    EXPECT_EQ(qty2.get(), 7);

    EXPECT_FALSE(warehouse::w_goods_entry_var);
}

}  // namespace
