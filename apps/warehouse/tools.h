// The tools of the warehouse sample, chosen from the frame's 工具 menu: the
// composite sort dialog on the goods grid, the SQL console, and the SQL
// Server list over ODBC, and their demo.
#pragma once

#include "apps/warehouse/session.h"

namespace query {
class w_sql;
}

namespace warehouse {

// Runs SQL in the console as a user: clicks into its editor, selects all
// of it from the keyboard and types the SQL over it, selects that, presses
// 执行.
void console_run(ui::TestDriver& user, query::w_sql& console, const char* sql);

// The demo: opens the goods list from the frame's menu and chooses each
// item of its tools menu as a user would: sorts the grid on two columns in
// the sort dialog, runs a SELECT, an UPDATE and a refused DROP in the SQL
// console, and lists the SQL Server instances ODBC can browse, printing
// what each shows.
void tools_demo(Session& session);

}  // namespace warehouse
