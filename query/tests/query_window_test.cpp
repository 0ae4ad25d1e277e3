// The general query window driven by the scripted user: the item list taken
// from the caller's select list, the operator lists and value editors per
// type, adding lines (checks, literals, the 160-byte limit), deleting,
// confirming and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using query::w_kvr_query;

class QueryWindowTest : public KvrTest {
protected:
    // Alt held while the key is pressed.
    void alt(int key) {
        user.key_down(18);
        user.press(key);
        user.key_up(18);
    }
};

TEST_F(QueryWindowTest, ItemListFollowsTheSelectList) {
    const std::vector<Col> three = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}, {"qty", "number", "数量"}};
    auto hidden = three;
    hidden[1].visible = false;
    auto no_id_header = three;
    no_id_header[0].header = "";
    struct Case {
        const char* what;
        std::vector<Col> cols;
        std::string select;
        std::string values;  // the item list's code table
        Lines dbnames;       // is_dbname_array
    } cases[] = {
        {"three items", three, "SELECT goods.id, goods.name, goods.qty FROM goods",
         "编号\tgoods.id/名称\tgoods.name/数量\tgoods.qty/", {"goods.id", "goods.name", "goods.qty"}},
        {"hidden name", hidden, "SELECT goods.id, goods.name, goods.qty FROM goods",
         "编号\tgoods.id/数量\tgoods.qty/", {"goods.id", "", "goods.qty"}},
        // Shown without a header text: registered, not listed.
        {"no id_t", no_id_header, "SELECT goods.id, goods.name, goods.qty FROM goods",
         "名称\tgoods.name/数量\tgoods.qty/", {"goods.id", "goods.name", "goods.qty"}},
        // The quotes a name needs are kept.
        {"quoted names", three, "SELECT \"goods\".\"id\", \"goods\".\"name\", \"goods\".\"qty\" FROM goods",
         "编号\t\"goods\".\"id\"/名称\t\"goods\".\"name\"/数量\t\"goods\".\"qty\"/",
         {"\"goods\".\"id\"", "\"goods\".\"name\"", "\"goods\".\"qty\""}},
        {"comma inside a call", three, "SELECT a.id, isnull(a.name, ''), a.qty FROM a",
         "编号\ta.id/名称\tisnull(a.name, '')/数量\ta.qty/", {"a.id", "isnull(a.name, '')", "a.qty"}},
        {"distinct and an alias", three, "select distinct a.id, a.name AS nm, a.qty from t",
         "编号\ta.id/名称\ta.name/数量\ta.qty/", {"a.id", "a.name", "a.qty"}},
        {"lower-case from, a subquery", three,
         "SELECT a.id, (SELECT max(x) FROM u WHERE u.k = a.id) top, a.qty\nfrom a",
         "编号\ta.id/名称\t(SELECT max(x) FROM u WHERE u.k = a.id)/数量\ta.qty/",
         {"a.id", "(SELECT max(x) FROM u WHERE u.k = a.id)", "a.qty"}},
        // A tilde (bitwise not, or in a literal) is the statement's own.
        {"tildes", three, "SELECT ~a.id, a.name || '~', a.qty FROM a", "编号\t~a.id/名称\ta.name || '~'/数量\ta.qty/",
         {"~a.id", "a.name || '~'", "a.qty"}},
        // A column without an item gets no entry.
        {"fewer items than columns", three, "SELECT a.id, a.name FROM a", "编号\ta.id/名称\ta.name/",
         {"a.id", "a.name"}},
    };
    for (const Case& c : cases) {
        ui::DataWindowControl& dw = open_caller(c.cols, c.select);
        run_window(dw, [&](w_kvr_query& w) {
            EXPECT_EQ(w.dw_2->RowCount().get(), 1) << c.what;
            EXPECT_EQ(w.dw_2->Describe("column_name.values").str(), c.values) << c.what;
            Lines dbnames;
            for (const rt::String& s : w.is_dbname_array) dbnames.push_back(s.str());
            EXPECT_EQ(dbnames, c.dbnames) << c.what;
            EXPECT_TRUE(w.dw_2->redraw()) << c.what;
        });
        ui::Close(caller.get());
    }
}

TEST_F(QueryWindowTest, WindowAsOpened) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        EXPECT_EQ(w.Title.str(), "通用查询窗口");
        EXPECT_EQ(w.type, ui::WindowType::Response);
        Lines names;
        for (ui::Control* c : w.controls()) names.push_back(c->name().str());
        EXPECT_EQ(names, (Lines{"pb_can", "pb_ok", "pb_del", "pb_add", "st_2", "dw_3", "gb_1", "dw_2", "gb_2"}));
        EXPECT_TRUE(w.pb_can->Cancel);
        EXPECT_EQ(w.idw_data.get(), &dw);
        EXPECT_EQ(w.st_2->BackColor, 33089231);
        // The list: no header, only the connector still editable.
        EXPECT_EQ(w.dw_3->Describe("datawindow.header.height").str(), "0");
        EXPECT_EQ(w.dw_3->Describe("column_name.tabsequence").str(), "0");
        EXPECT_EQ(w.dw_3->Describe("column_result.edit.displayonly").str(), "yes");
        EXPECT_EQ(w.dw_2->Describe("column_conn.background.color").str().substr(0, 9), "16777215");
        EXPECT_EQ(w.dw_3->Describe("column_conn.background.color").str(),
                  "536870912\tif(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),"
                  "rgb(223,231,207)))");
    });
}

TEST_F(QueryWindowTest, OpensCentredOnTheScreen) {
    rt::Environment env;
    rt::GetEnvironment(env);
    const int screen_w = rt::px_to_lu_x(env.ScreenWidth.get()), screen_h = rt::px_to_lu_y(env.ScreenHeight.get());
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        EXPECT_EQ(w.Width(), 2857);
        EXPECT_EQ(w.X(), (screen_w - 2857) / 2);
        EXPECT_EQ(w.Y(), (screen_h - 1260) / 2);
        // A window larger than the screen: negative coordinates.
        w.Resize(screen_w + 200, screen_h + 100);
        w.wf_set_center(w);
        EXPECT_EQ(w.X(), -100);
        EXPECT_EQ(w.Y(), -50);
    });
}

TEST_F(QueryWindowTest, ItemChangeSetsOperatorsAndValueEditor) {
    const std::string chars = "column_compare.values = \"等于\t=/不等于\t<>/左包含\tllike/右包含\trlike/全包含\tlike\"";
    const std::string six = "column_compare.values = \"等于\t=/大于\t>/大于等于\t>=/小于\t</小于等于\t<=/不等于\t<>\"";
    const Lines edit = {"column_result.Edit.AutoSelect = yes", "column_result.edit.limit = 40"};
    auto with = [](std::string first, Lines rest) {
        rest.insert(rest.begin(), first);
        return rest;
    };
    struct Case {
        const char* item;
        const char* type;
        Lines requests;
    } cases[] = {
        {"名称", "char(20)", with(chars, edit)},
        {"日期", "date", {six, "column_result.editmask.mask= \"####/##/##\""}},
        {"数量", "number", with(six, edit)},
        {"时间", "time", with(six, edit)},
        {"状态", "char(1)",
         {chars, "column_result.ddlb.limit=40", "column_result.ddlb.autohscroll=yes",
          "column_result.ddlb.allowedit=yes ", "column_result.ddlb.vscrollbar=yes ", "column_result.ddlb.useasborder=yes",
          "column_result.values=\"在用\t1/停用\t0/\"", "column_result.ddlb.ShowList=yes"}},
        {"部门", "long",
         {"column_compare.values = \"等于\t=/不等于\t<>\"", "column_result.dddw.name='d_qdept'",
          "column_result.dddw.DisplayColumn ='dname'", "column_result.dddw.DataColumn='id'",
          "column_result.dddw.Autohscroll=yes", "column_result.dddw.Allowedit=yes ", "column_result.dddw.VScrollBar=yes",
          "column_result.dddw.useasborder=yes", "column_result.dddw.ShowList=yes"}},
    };
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        for (const Case& c : cases) {
            // Whatever the previous item left in the row goes.
            w.dw_2->SetItem(1, "column_result", rt::String("7"));
            w.dw_2->SetItem(1, "column_conn", rt::String(" or"));
            w.dw_2->core().clear_log();
            choose_item(w, c.item);
            EXPECT_EQ(modifies(*w.dw_2), c.requests) << c.item;
            EXPECT_EQ(w.is_type.str(), c.type) << c.item;
            EXPECT_EQ(w.dw_2->GetItemString(1, "column_compare").str(), "=") << c.item;
            EXPECT_EQ(w.dw_2->Describe("evaluate('LookUpDisplay(column_compare)',1)").str(), "等于") << c.item;
            EXPECT_EQ(w.dw_2->GetItemString(1, "column_result").str(), "") << c.item;
            EXPECT_EQ(w.dw_2->GetItemString(1, "column_conn").str(), "") << c.item;
            EXPECT_EQ(w.dw_2->GetColumnName().str(), "column_result") << c.item;
            EXPECT_TRUE(w.dw_2->redraw()) << c.item;
        }
        // The drop-down DataWindow was retrieved on the database.
        dw::DataWindowChild* child = nullptr;
        ASSERT_EQ(w.dw_2->GetChild("column_result", child), rt::Integer(1));
        EXPECT_EQ(child->RowCount().get(), 2);
        EXPECT_EQ(child->GetItemString(2, "dname").str(), "财务");
    });
}

TEST_F(QueryWindowTest, WindowFunctionsAlone) {
    ui::DataWindowControl& dw = open_caller({{"a", "long", "甲"}, {"b", "long", "乙"}}, "SELECT q.id, q.id FROM q");
    run_window(dw, [&](w_kvr_query& w) {
        // The first of two equal expressions; nothing listed: null.
        EXPECT_EQ(w.wf_get_name("q.id").str(), "a");
        EXPECT_TRUE(w.wf_get_name("q.ID").is_null());
        EXPECT_TRUE(w.wf_get_name(rt::String::null()).is_null());
        // Without a child DataWindow nothing is bound or retrieved.
        w.dw_2->core().clear_log();
        EXPECT_EQ(w.wf_setdddw("d_nothing", "x", "y"), rt::Integer(1));
        EXPECT_EQ(modifies(*w.dw_2).size(), 8u);
        // A list the editor refuses (it has no operator column): -1.
        ASSERT_EQ(w.dw_2->set_DataObject("d_qdept"), rt::Integer(1));
        EXPECT_EQ(w.wf_setddlb("char(10)", false), rt::Integer(-1));
        EXPECT_EQ(w.wf_setddlb("number", true), rt::Integer(-1));
    });
}

TEST_F(QueryWindowTest, AddRefusesEmptyFieldsInOrder) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        w.dw_3->SetFocus();
        user.click(*w.pb_add);
        EXPECT_EQ(take_boxes(), (Lines{"错误|项目不能为空！|Exclamation!"}));
        EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(1));
        EXPECT_TRUE(w.dw_2->has_focus());

        choose_item(w, "名称");
        w.dw_2->SetItem(1, "column_compare", rt::String(""));
        w.dw_3->SetFocus();
        user.click(*w.pb_add);
        EXPECT_EQ(take_boxes(), (Lines{"错误|条件不能为空！|Exclamation!"}));
        EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(2));
        EXPECT_TRUE(w.dw_2->has_focus());

        choose_operator(w, "等于");
        w.dw_3->SetFocus();
        user.click(*w.pb_add);
        EXPECT_EQ(take_boxes(), (Lines{"错误|结果不能为空！|Exclamation!"}));
        EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(3));
        EXPECT_TRUE(w.dw_2->has_focus());
        EXPECT_EQ(w.dw_3->RowCount().get(), 0);
    });
}

// One value added on an item with an operator: the line's SQL text, or the
// box that refused it.
struct AddCase {
    const char* item;
    const char* op;
    const char* value;
    std::string sql;  // "" when refused
    std::string box;  // "" when accepted
};

TEST_F(QueryWindowTest, AddWritesLiteralsOrRefuses) {
    const std::string date_box = "错误|时间输入错误！\r\n\r\n输入时间格式为 yyyy/mm/dd |Exclamation!";
    const std::string type_box = "错误|数据类型错误！|Exclamation!";
    const AddCase cases[] = {
        {"日期", "等于", "20240229", "q.rq = " + day_literal("2024/02/29") + " ", ""},
        // A date typed in part is no date: nothing is made up of its digits.
        {"日期", "大于等于", "202301", "", date_box},
        {"日期", "等于", "202405", "", date_box},   // 2024/05/__
        {"日期", "等于", "2024011", "", date_box},  // 2024/01/1_
        {"日期", "等于", "20240501", "q.rq = " + day_literal("2024/05/01") + " ", ""},
        {"日期", "等于", "20230229", "", date_box},
        {"日期", "等于", "2024", "", date_box},
        {"数量", "等于", "12.5", "q.qty = 12.5 ", ""},
        {"数量", "小于", "-3", "q.qty < -3 ", ""},
        {"数量", "等于", "12a", "", type_box},
        {"数量", "等于", "1 or 1=1", "", type_box},
        {"数量", "等于", "1e5", "", type_box},
        {"数量", "等于", " 5", "", type_box},
        {"时间", "等于", "08:00", "", type_box},
        {"名称", "等于", "O'Neil", "q.name = 'O''Neil' ", ""},
        {"名称", "不等于", "x' or '1'='1", "q.name <> 'x'' or ''1''=''1' ", ""},
        {"名称", "左包含", "ab", "q.name like 'ab%' ", ""},
        {"名称", "右包含", "ab", "rtrim(q.name) like '%ab' ", ""},
        {"名称", "全包含", "a_b%", "q.name like '%a_b%%' ", ""},
        {"名称", "等于", "  ", "q.name = '  ' ", ""},  // blanks are a value
        {"状态", "等于", "停用", "q.status = '0' ", ""},  // a display text stores its code
    };
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        for (const AddCase& c : cases) {
            const long before = w.dw_3->RowCount().get();
            add(w, c.item, c.op, c.value);
            const Lines boxes = take_boxes();
            if (c.box.empty()) {
                EXPECT_EQ(boxes, Lines{}) << c.value;
                ASSERT_EQ(w.dw_3->RowCount().get(), before + 1) << c.value;
                EXPECT_EQ(w.dw_3->GetItemString(before + 1, "sql").str(), c.sql) << c.value;
                EXPECT_EQ(w.dw_3->GetItemString(before + 1, "column_conn").str(), "and") << c.value;
                EXPECT_EQ(w.dw_3->GetRow().get(), before + 1) << c.value;
                // Ready for the next value: item and operator kept.
                EXPECT_EQ(w.dw_2->GetItemString(1, "column_result").str(), "") << c.value;
                EXPECT_EQ(w.dw_2->GetItemString(1, "column_conn").str(), "") << c.value;
                EXPECT_FALSE(w.dw_2->GetItemString(1, "column_name").empty()) << c.value;
                EXPECT_FALSE(w.dw_2->GetItemString(1, "column_compare").empty()) << c.value;
                EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(1)) << c.value;
            } else {
                EXPECT_EQ(boxes, Lines{c.box}) << c.value;
                EXPECT_EQ(w.dw_3->RowCount().get(), before) << c.value;
                EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(3)) << c.value;
                // The default connector has been written all the same.
                EXPECT_EQ(w.dw_2->GetItemString(1, "column_conn").str(), "and") << c.value;
            }
        }
    });
}

// An item whose header text or expression holds a slash is one item, and its
// number value is checked as any number's.
TEST_F(QueryWindowTest, AnItemWithASlashStaysOneItem) {
    ui::DataWindowControl& dw =
        open_caller({{"id", "long", "编号"}, {"qty", "number", "数量/kg"}}, "SELECT q.id, q.qty / 2 FROM q");
    const rt::String condition = run_window(dw, [&](w_kvr_query& w) {
        EXPECT_EQ(w.dw_2->Describe("column_name.values").str(), "编号\tq.id/数量~/kg\tq.qty ~/ 2/");
        choose_item(w, "数量/kg");
        EXPECT_EQ(w.dw_2->GetItemString(1, "column_name").str(), "q.qty / 2");
        EXPECT_EQ(w.is_type.str(), "number");
        add(w, nullptr, "等于", "1 or 1=1");
        EXPECT_EQ(take_boxes(), Lines{"错误|数据类型错误！|Exclamation!"});
        add(w, nullptr, "大于", "5");
        EXPECT_EQ(take_boxes(), Lines{});
        EXPECT_EQ(column(*w.dw_3, "column_name"), Lines{"数量/kg"});
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(condition.str(), "q.qty / 2 > 5");
}

// A value stands bare only as the number of a number item: an item that
// names no column of the caller is refused, and ue_sql quotes whatever else
// reaches it, a value of an unknown type too.
TEST_F(QueryWindowTest, OnlyANumberOfANumberItemIsWrittenBare) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        w.is_dbname_array[3] = "q.other";  // 数量 lost its select-list entry
        choose_item(w, "数量");
        EXPECT_TRUE(w.is_type.is_null());
        for (const char* value : {"1 or 1=1", "5"}) {
            add(w, nullptr, "等于", value);
            EXPECT_EQ(take_boxes(), Lines{"错误|数据类型错误！|Exclamation!"}) << value;
        }
        EXPECT_EQ(w.dw_3->RowCount().get(), 0);

        struct Case {
            rt::String type;
            const char* value;
            std::string sql;
        } cases[] = {
            {rt::String::null(), "1 or 1=1", "x = '1 or 1=1' "},
            {rt::String::null(), "5", "x = '5' "},
            {"", "5", "x = '5' "},
            {"number", "5", "x = 5 "},
            {"decimal(2)", "-1.5", "x = -1.5 "},
            {"long", "1 or 1=1", "x = '1 or 1=1' "},
            {"time", "5", "x = 5 "},
            {"date", "2024/02/29", "x = " + day_literal("2024/02/29") + " "},
            {"datetime", "2024/02/29", db::testdb::on_server() ? "x = '2024/02/29' " : "x = '2024-02-29 00:00:00' "},
        };
        for (const Case& c : cases) {
            w.is_type = c.type;
            w.is_name = "x";
            w.is_compare = "=";
            w.is_result = c.value;
            w.ue_sql();
            EXPECT_EQ(w.is_sql.str(), c.sql) << c.value;
        }
    });
}

// The code table of the item chosen before goes with it: a value typed for
// the next item is taken as typed, not as one of the old display texts.
TEST_F(QueryWindowTest, AnotherItemDropsThePreviousCodeTable) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        choose_item(w, "状态");
        EXPECT_EQ(w.dw_2->Describe("column_result.values").str(), "在用\t1/停用\t0/");
        add(w, "名称", "等于", "停用");
        EXPECT_EQ(take_boxes(), Lines{});
        ASSERT_EQ(w.dw_3->RowCount().get(), 1);
        EXPECT_EQ(w.dw_3->GetItemString(1, "sql").str(), "q.name = '停用' ");
        EXPECT_EQ(w.dw_3->GetItemString(1, "column_result").str(), "停用");
    });
}

// A value the editor cannot hold is refused without a message, and the
// item keeps what it held.
TEST_F(QueryWindowTest, AnInvalidValueIsRefusedSilently) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        // The editor's own columns take any text; one of a number column
        // does not.
        ASSERT_EQ(w.dw_2->set_DataObject("d_qdept"), rt::Integer(1));
        w.dw_2->InsertRow(0);
        w.dw_2->SetItem(1, "id", rt::Long(10));
        w.dw_2->SetColumn("id");
        w.dw_2->SetText("x1");
        EXPECT_EQ(w.dw_2->AcceptText(), rt::Integer(-1));
        EXPECT_EQ(take_boxes(), Lines{});
        EXPECT_EQ(w.dw_2->GetItemString(1, "id").str(), "10");
    });
}

TEST_F(QueryWindowTest, LineShowsWhatTheEditorShows) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        add(w, "日期", "大于", "20240229", "或者");
        add(w, "状态", "不等于", "停用");
        EXPECT_EQ(column(*w.dw_3, "column_name"), (Lines{"日期", "状态"}));
        EXPECT_EQ(column(*w.dw_3, "column_compare"), (Lines{"大于", "不等于"}));
        EXPECT_EQ(column(*w.dw_3, "column_result"), (Lines{"20240229", "停用"}));
        EXPECT_EQ(column(*w.dw_3, "column_conn"), (Lines{" or", "and"}));
        // A second click right away: the value has been cleared.
        user.click(*w.pb_add);
        EXPECT_EQ(take_boxes(), (Lines{"错误|结果不能为空！|Exclamation!"}));
    });
}

// The user types a date into the mask in part and presses 添加: refused
// with the window's message, no line, the value kept for him to finish; he
// types all eight digits and the line is added.  The editor is pictured as
// he types.
TEST_F(QueryWindowTest, APartDateIsRefusedAndEightDigitsAreTaken) {
    const std::string date_box = "错误|时间输入错误！\r\n\r\n输入时间格式为 yyyy/mm/dd |Exclamation!";
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        choose_item(w, "日期");
        choose_operator(w, "等于");
        for (const char* part : {"202405", "2024011", "2", "2024"}) {
            SCOPED_TRACE(part);
            type_value(w, part);
            user.click(*w.pb_add);
            EXPECT_EQ(take_boxes(), Lines{date_box});
            if (std::string(part) == "202405") {
                const gfx::Surface pic = ui::render_window(w, false);
                ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "w_kvr_query_part_date.png")));
            }
            EXPECT_EQ(w.dw_3->RowCount().get(), 0);
            EXPECT_EQ(w.dw_2->GetColumn(), rt::Integer(3));
            EXPECT_EQ(w.dw_2->GetItemString(1, "column_result").str(), part);
        }
        // He finishes the date where it stands and adds it.
        user.type("0501");
        user.click(*w.pb_add);
        EXPECT_EQ(take_boxes(), Lines{});
        ASSERT_EQ(w.dw_3->RowCount().get(), 1);
        EXPECT_EQ(w.dw_3->GetItemString(1, "sql").str(), "q.rq = " + day_literal("2024/05/01") + " ");
        user.click(*w.pb_ok);
    });
}

TEST_F(QueryWindowTest, LinesAreKeptWholeOrRefused) {
    // item = 74 or 75 bytes, the value 40 quotes (80 bytes written): lines
    // of 160 and 161 bytes.
    for (int pad : {54, 55}) {
        const std::string expression = "coalesce(q.name, '" + std::string(static_cast<std::size_t>(pad), 'x') + "')";
        ui::DataWindowControl& dw = open_caller({{"name", "char(20)", "名称"}}, "SELECT " + expression + " FROM q");
        const std::string quotes(40, '\'');
        run_window(dw, [&](w_kvr_query& w) {
            add(w, "名称", "等于", quotes);
            const std::string sql = expression + " = '" + std::string(80, '\'') + "' ";
            if (sql.size() == 160) {
                EXPECT_EQ(take_boxes(), Lines{});
                ASSERT_EQ(w.dw_3->RowCount().get(), 1);
                EXPECT_EQ(w.dw_3->GetItemString(1, "sql").str(), sql);
            } else {
                ASSERT_EQ(sql.size(), 161u);
                EXPECT_EQ(take_boxes(), (Lines{"错误|查询条件太长！|Exclamation!"}));
                EXPECT_EQ(w.dw_3->RowCount().get(), 0);
                EXPECT_EQ(w.dw_2->GetItemString(1, "column_result").str(), quotes);
            }
        });
        ui::Close(caller.get());
    }
}

TEST_F(QueryWindowTest, ConfirmJoinsLinesWithTheirConnectors) {
    ui::DataWindowControl& dw =
        open_caller({{"a", "char(10)", "甲"}, {"b", "number", "乙"}, {"c", "char(10)", "丙"}}, "SELECT a, b, c FROM q");
    rt::String result = run_window(dw, [&](w_kvr_query& w) {
        add(w, "甲", "等于", "1", "并且");
        add(w, "乙", "大于", "2", "或者");
        add(w, "丙", "全包含", "x", "并且");
        add(w, "丙", nullptr, "y");  // item and operator kept
        // The current (last) line deleted, then the connector changed in
        // the list and taken over by 确定.
        user.click(*w.pb_del);
        EXPECT_EQ(w.dw_3->RowCount().get(), 3);
        w.dw_3->SetItem(3, "column_conn", rt::String(" or"));
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(result.str(), "a = '1' and b > 2  or c like '%x%'");
    EXPECT_FALSE(query::w_kvr_query_var);

    // One line with " or": neither its blank nor the connector.
    result = run_window(dw, [&](w_kvr_query& w) {
        add(w, "乙", "等于", "5", "或者");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(result.str(), "b = 5");
}

// The keyboard alone finishes the window: Alt+A adds the line whose value
// is still being typed, Alt+S deletes the current line, Alt+Q confirms; no
// letter reaches the value as text.
TEST_F(QueryWindowTest, AltLettersPressTheButtons) {
    ui::DataWindowControl& dw =
        open_caller({{"a", "char(10)", "甲"}, {"b", "number", "乙"}}, "SELECT a, b FROM q");
    rt::String result = run_window(dw, [&](w_kvr_query& w) {
        choose_item(w, "甲");
        choose_operator(w, "等于");
        type_value(w, "1");
        alt('A');
        EXPECT_EQ(w.dw_3->RowCount().get(), 1);
        choose_item(w, "乙");
        choose_operator(w, "大于");
        type_value(w, "2");
        alt('A');
        alt('S');
        EXPECT_EQ(w.dw_3->RowCount().get(), 1);
        type_value(w, "3");
        alt('A');
        EXPECT_EQ(column(*w.dw_3, "column_result"), (Lines{"1", "3"}));
        alt('Q');
    });
    EXPECT_EQ(result.str(), "a = '1' and b > 3");
    EXPECT_FALSE(query::w_kvr_query_var);
}

// Scrolled to the end of a long list of lines, the user deletes lines with
// 删除: the list never starts past its last page, so the bar's down arrow
// has nowhere to go, and once every line fits they all show again, as the
// paint cycle draws them.
TEST_F(QueryWindowTest, DeletedLinesBringTheFirstLinesBackIntoView) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        ui::DataWindowControl& list = *w.dw_3;
        for (int i = 1; i <= 14; ++i) add(w, "名称", "等于", rt::String("v" + std::to_string(i)));
        ASSERT_EQ(list.RowCount().get(), 14);
        ASSERT_EQ(list.core().rows_per_page(), 11);
        auto first = [&] { return list.core().first_visible_row(); };
        ASSERT_EQ(first(), 4);  // the new line scrolled into view: lines 4 to 14
        // The bar's down arrow, inside the 2-pixel border (pixels of the list).
        const int arrow_x = (rt::lu_to_px_x(list.Width()) - 2 - 8) * 35 / 8 + 1;
        const int arrow_y = (rt::lu_to_px_y(list.Height()) - 2 - 8) * 4;
        auto cycle_shows_all = [&] {
            w.paint_pending();
            const gfx::Rect r = list.surface_rect();
            std::vector<gfx::Rgb> cycle, whole;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) cycle.push_back(w.surface().pixel(x, y));
            const gfx::Surface all = ui::render_control(list);
            for (int y = 0; y < all.height(); ++y)
                for (int x = 0; x < all.width(); ++x) whole.push_back(all.pixel(x, y));
            return cycle == whole;
        };
        user.click(*w.pb_del);  // line 14: 13 lines, the last page from line 3
        EXPECT_EQ(first(), 3);
        EXPECT_EQ(list.Describe("DataWindow.FirstRowOnPage").str(), "3");
        ASSERT_TRUE(list.core().vscroll_bar_shown());
        user.click(list, arrow_x, arrow_y);  // at the end: the view stays
        EXPECT_EQ(first(), 3);
        EXPECT_TRUE(cycle_shows_all());
        EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String::from_utf8(::testing::TempDir() + "w_kvr_query_deleted_half.png")));
        user.click(*w.pb_del);
        user.click(*w.pb_del);  // 11 lines: all fit
        EXPECT_EQ(first(), 1);
        EXPECT_FALSE(list.core().vscroll_bar_shown());
        EXPECT_TRUE(cycle_shows_all());
        EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String::from_utf8(::testing::TempDir() + "w_kvr_query_deleted_fit.png")));
        EXPECT_EQ(column(list, "column_result").front(), "v1");
        // The window goes on: another line scrolls the list to it.
        add(w, "名称", "等于", "v15");
        EXPECT_EQ(list.RowCount().get(), 12);
        EXPECT_EQ(first(), 2);
        user.click(*w.pb_ok);
    });
}

TEST_F(QueryWindowTest, EmptyListAndTheWaysOut) {
    ui::DataWindowControl& dw = open_q();
    EXPECT_EQ(run_window(dw, [&](w_kvr_query& w) {
                  user.click(*w.pb_del);  // no line: nothing happens
                  user.click(*w.pb_ok);
              }).str(),
              "");
    EXPECT_EQ(run_window(dw, [&](w_kvr_query& w) {
                  add(w, "名称", "等于", "a");
                  user.click(*w.pb_can);
              }).str(),
              "return");
    EXPECT_EQ(run_window(dw, [&](w_kvr_query& w) {
                  add(w, "名称", "等于", "a");
                  user.press(27);  // Esc
              }).str(),
              "return");
    EXPECT_EQ(run_window(dw, [&](w_kvr_query& w) {
                  add(w, "名称", "等于", "a");
                  user.close_box(w);
              }).str(),
              "return");
    EXPECT_FALSE(query::w_kvr_query_var);
}

TEST_F(QueryWindowTest, Picture) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        add(w, "名称", "等于", "O'Neil");
        add(w, "日期", "大于", "20240229", "或者");
        choose_item(w, "数量");
        const gfx::Surface pic = ui::render_window(w, false);
        ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "w_kvr_query.png")));
        // The window's colour (207, 230, 248) between the editor and the
        // label; the list's first line in the light grey of odd rows, the
        // second, just added and current, in amber.
        EXPECT_EQ(pic.pixel(rt::lu_to_px_x(700), rt::lu_to_px_y(240)), (gfx::Rgb{207, 230, 248}));
        EXPECT_EQ(pic.pixel(rt::lu_to_px_x(14 + 1600), rt::lu_to_px_y(288 + 38)), (gfx::Rgb{239, 239, 239}));
        EXPECT_EQ(pic.pixel(rt::lu_to_px_x(14 + 1600), rt::lu_to_px_y(288 + 76 + 38)), (gfx::Rgb{239, 215, 143}));
    });
}

}  // namespace
}  // namespace querytest
