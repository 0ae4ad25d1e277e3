// The tools of the warehouse sample, chosen from the frame's 工具 menu: the
// composite sort dialog on the goods grid, the SQL console, and the SQL
// Server list over ODBC, and their demo.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// The demo: opens the goods list from the frame's menu and chooses each
// item of its tools menu as a user would: sorts the grid on two columns in
// the sort dialog, runs a SELECT, an UPDATE and a refused DROP in the SQL
// console, and lists the SQL Server instances ODBC can browse, printing
// what each shows.
void tools_demo(Session& session);

}  // namespace warehouse
