// The tools menu of the warehouse sample: the composite sort dialog on the
// goods grid, the SQL console, and the SQL Server list over ODBC, played as
// a short scripted session.
#pragma once

#include <functional>
#include <string>

#include "apps/warehouse/goods.h"
#include "platform/ui/driver.h"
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

// Chooses each item of the tools menu on the goods window as a user would
// and prints what it shows (title and GBK text) through `print`.
void tools_session(ui::TestDriver& user, w_goods& w,
                   const std::function<void(const std::string& title, const std::string& gbk)>& print);

}  // namespace warehouse
