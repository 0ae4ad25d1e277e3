// The warehouse sample's goods window with its query button and filter bar
// in one scripted session, read from the grids it prints after each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/goods_query.h"
#include "apps/warehouse/tests/sample_session.h"

namespace {

using warehouse::test_support::Grid;
using warehouse::test_support::steps;

std::size_t column_of(const Grid& g, const std::string& title) {
    for (std::size_t c = 0; c < g[0].size(); ++c)
        if (g[0][c].find(title) != std::string::npos) return c;
    return g[0].size();
}

TEST(WarehouseGoodsQuery, QueryThenFilterThenAll) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    warehouse::Session session = sample.session(40);
    testing::internal::CaptureStdout();
    warehouse::goods_query_demo(session);
    const std::string printed = rt::String::from_utf8(testing::internal::GetCapturedStdout()).str();
    const auto shown = steps(printed);
    ASSERT_EQ(shown.size(), 3u) << rt::String(printed);
    EXPECT_TRUE(sample.user.verify());

    // The query: exactly the goods the database finds for the condition.
    rt::Long expected;
    ASSERT_EQ(sample.sqlca.SelectInto("SELECT count(*) FROM goods WHERE p_qty > 2500 AND p_name LIKE '%螺%'", {},
                                      {&expected}),
              0);
    const Grid& queried = shown[0].second;
    ASSERT_GT(expected.get(), 0);
    ASSERT_EQ(static_cast<long>(queried.size()) - 1, expected.get()) << rt::String(printed);
    EXPECT_NE(shown[0].first.find("（goods.p_qty > 2500 and goods.p_name like '%螺%'，"), std::string::npos)
        << rt::String(shown[0].first);
    const std::size_t qty = column_of(queried, "数量"), name = column_of(queried, "品名");
    ASSERT_LT(qty, queried[0].size());
    ASSERT_LT(name, queried[0].size());
    for (std::size_t r = 1; r < queried.size(); ++r) {
        EXPECT_GT(std::stol(queried[r][qty]), 2500);
        EXPECT_NE(queried[r][name].find("螺"), std::string::npos);
    }

    // The filter: the queried rows whose name has 不锈钢.
    const Grid& filtered = shown[1].second;
    EXPECT_NE(shown[1].first.find("upper(LookUpDisplay(p_name)) like '%不锈钢%'"), std::string::npos) << rt::String(shown[1].first);
    std::size_t with = 0;
    for (std::size_t r = 1; r < queried.size(); ++r) with += queried[r][name].find("不锈钢") != std::string::npos;
    EXPECT_EQ(filtered.size() - 1, with);
    for (std::size_t r = 1; r < filtered.size(); ++r) EXPECT_NE(filtered[r][name].find("不锈钢"), std::string::npos);

    // 全部: the queried rows again.
    EXPECT_EQ(shown[2].second.size(), queried.size());
}

}  // namespace
