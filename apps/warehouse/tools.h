// The tools menu of the warehouse sample: the composite sort dialog on the
// goods grid, the SQL console, and the SQL Server list over ODBC, and its
// demo.
#pragma once

#include <functional>
#include <string>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/session.h"
#include "platform/ui/menu.h"

namespace warehouse {

class m_tools : public ui::Menu {
public:
    m_tools();
    ui::MenuItem* m_sort;     // 综合排序…
    ui::MenuItem* m_sql;      // SQL 查询分析器
    ui::MenuItem* m_servers;  // SQL Server 列表
    // The goods window the items act on.
    w_goods* goods = nullptr;
    // Where the server list goes.
    std::function<void(const std::string& gbk)> show_servers;
};

// The demo: opens the goods window and chooses each item of its tools menu
// as a user would: sorts the grid on two columns in the sort dialog, runs a
// SELECT, an UPDATE and a refused DROP in the SQL console, and lists the SQL
// Server instances ODBC can browse, printing what each shows.
void tools_demo(Session& session);

}  // namespace warehouse
