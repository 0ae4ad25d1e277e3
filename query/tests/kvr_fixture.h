// Test fixture of the general query window and the query run: an
// application with the scripted user and the test host, whose in-memory
// database gets the table q (id, name, qty, rq, status, dept, tm) with three
// rows and the table dept (id, dname); caller DataWindows on q are built
// from a column list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/test_host.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "query/tests/fixture.h"
#include "query/w_kvr_query.h"

namespace querytest {

// A column of a caller DataWindow.
struct Col {
    std::string name;
    std::string type;
    std::string header;  // "" for no header text object
    bool visible = true;
    std::string extra = "";  // further attributes of the column object
};

// The columns of the usual caller on q, in this order: id long "编号",
// name char(20) "名称", qty number "数量", rq date "日期", status char(1)
// "状态" with the code table 在用 1 / 停用 0, dept long "部门" as a drop-down
// DataWindow of d_qdept (display dname, data id), tm time "时间".
std::vector<Col> q_columns();
extern const char* const kQSelect;  // SELECT q.id, ..., q.tm FROM q

// The literal the query window writes for a day typed yyyy/mm/dd into an
// item of type date: as typed for a server, as stored for SQLite.
std::string day_literal(const std::string& slash_day);

class KvrTest : public ::testing::Test {
protected:
    KvrTest();
    ~KvrTest() override;

    // The tables q and dept with their rows, committed.
    static void make_tables(db::Transaction& sqlca);

    // Registers a caller object with these columns and SELECT (and these
    // retrieval arguments, as the syntax writes them inside arguments=(...)),
    // opens it in a window and returns its DataWindow control (bound to
    // sqlca).
    ui::DataWindowControl& open_caller(const std::vector<Col>& cols, const std::string& select,
                                       const std::string& arguments = "");
    ui::DataWindowControl& open_q() { return open_caller(q_columns(), kQSelect); }

    // Opens the query window on `dw` and runs `act` in it; closes it with
    // 退出 when `act` left it open.  The closing value.
    rt::String run_window(ui::DataWindowControl& dw, const std::function<void(query::w_kvr_query&)>& act);

    // --- driving the editor (inside run_window) -------------------------------------
    // Chooses an item by its header text.
    void choose_item(query::w_kvr_query& w, const char* header);
    // Chooses an operator by its display text (等于, 大于 ...).
    void choose_operator(query::w_kvr_query& w, const char* label);
    // Types a value into the value column, replacing what it held.
    void type_value(query::w_kvr_query& w, const rt::String& value);
    // Chooses the connector (并且, 或者).
    void choose_connector(query::w_kvr_query& w, const char* label);
    // One whole line: item, operator (nullptr keeps it), value, connector
    // (nullptr leaves it empty), then 添加.
    void add(query::w_kvr_query& w, const char* item, const char* op, const rt::String& value,
             const char* conn = nullptr);

    // Modify requests of an engine's log since it was last cleared.
    static std::vector<std::string> modifies(const ui::DataWindowControl& dw);
    // Message boxes since the last call, "title|text|icon".
    std::vector<std::string> take_boxes();
    static std::vector<std::string> column(const ui::DataWindowControl& dw, const char* col) {
        return column_values(dw, col);
    }

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> host_{0};
    rt::Ref<w_caller> caller;
};

}  // namespace querytest
