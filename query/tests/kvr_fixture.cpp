/*
 * Sets up the general query window tests on the test host's database. The constructor creates and
 * commits tables q and dept and registers d_qdept, the object the dept column's drop-down names.
 * open_caller generates caller syntax from a Col list and a SELECT, opens w_caller on it and binds
 * it to sqlca. run_window opens w_kvr_query on that control, runs the test's action as it opens
 * and returns the message's StringParm. The editor helpers click a column of dw_2's row 1 before
 * choosing or typing, and modifies and take_boxes read the engine log and the box journal.
 */
#include "query/tests/kvr_fixture.h"

#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/desktop.h"

namespace querytest {

// The select list names q's columns in the order q_columns lists them.
const char* const kQSelect = "SELECT q.id, q.name, q.qty, q.rq, q.status, q.dept, q.tm FROM q";

// Fields are name, type, header, visible and extra; status gets a code table and dept a drop-down
// on d_qdept through extra.
std::vector<Col> q_columns() {
    return {
        {"id", "long", "编号"},
        {"name", "char(20)", "名称"},
        {"qty", "number", "数量"},
        {"rq", "date", "日期"},
        {"status", "char(1)", "状态", true, "values=\"在用\t1/停用\t0/\""},
        {"dept", "long", "部门", true, "dddw.name=d_qdept dddw.displaycolumn=dname dddw.datacolumn=id"},
        {"tm", "time", "时间"},
    };
}

// Expects yyyy/mm/dd: off the server, positions 4 and 7 become '-', so "2024/02/29" gives
// "'2024-02-29'".
std::string day_literal(const std::string& slash_day) {
    if (db::testdb::on_server()) return "'" + slash_day + "'";
    std::string iso = slash_day;
    iso[4] = iso[7] = '-';
    return "'" + iso + "'";
}

namespace {

const char* const kDept = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=long name=id dbname="dept.id" )
 column=(type=char(10) name=dname dbname="dept.dname" )
 retrieve="SELECT dept.id, dept.dname FROM dept" )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=id )
column(band=detail id=2 x="100" y="0" height="60" width="300" name=dname )
)SYN";

// Doubles the double quotes of a SELECT for the object syntax.
std::string escaped(const std::string& s) {
    // Puts '~' in front of each '"' and each '~': a"b~c becomes a~"b~~c.
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '~') out += '~';
        out += c;
    }
    return out;
}

}  // namespace

void KvrTest::make_tables(db::Transaction& sqlca) {
    // Each statement is checked on its own and a failing one is printed with the database's error
    // text; the rest still run.
    for (const char* sql : {
             "CREATE TABLE q (id integer, name char(20), qty numeric, rq date, status char(1), dept integer, tm time)",
             "INSERT INTO q VALUES (1, 'bolt', 5, '2024-02-29', '1', 10, '08:00:00')",
             "INSERT INTO q VALUES (2, 'O''Neil', 10, '2024-03-01', '0', 20, '09:30:00')",
             "INSERT INTO q VALUES (3, 'nut', 12.5, '2023-12-31', '1', 10, '17:00:00')",
             "CREATE TABLE dept (id integer, dname char(10))",
             "INSERT INTO dept VALUES (10, '仓库')",
             "INSERT INTO dept VALUES (20, '财务')",
         })
        EXPECT_EQ(sqlca.ExecuteImmediate(sql), 0) << sql << " " << sqlca.SQLErrText().to_utf8();
    EXPECT_EQ(sqlca.Commit(), 0);
}

KvrTest::KvrTest() {
    make_tables(*host_->sqlca);
    // Registered before any caller opens, since the dept column's dddw.name refers to d_qdept.
    EXPECT_EQ(dw::registry().add("d_qdept", kDept), "");
}

KvrTest::~KvrTest() {
    for (ui::Window* w : user.screen().windows()) ui::Close(w);
}

ui::DataWindowControl& KvrTest::open_caller(const std::vector<Col>& cols, const std::string& select,
                                            const std::string& arguments) {
    // Per-process counter giving each call a new object name, d_kcaller_1, d_kcaller_2, ...
    static int n = 0;
    std::string s = "release 9;\ndatawindow(style=grid units=0 )\nheader(height=76 )\ndetail(height=76 )\ntable(";
    // Every dbname is "q.<name>" whatever the SELECT says.
    for (const Col& c : cols) s += "column=(type=" + c.type + " name=" + c.name + " dbname=\"q." + c.name + "\" )\n ";
    // arguments=(...) is written only when arguments is non-empty.
    s += "retrieve=\"" + escaped(select) + "\"" + (arguments.empty() ? "" : " arguments=(" + arguments + ")") + " )\n";
    // Columns are laid out left to right 209 units apart, starting at 9, with ids counted from 1
    // in cols order. A header text named <name>_t sits at the same x and is written only for a
    // non-empty header.
    int x = 9, id = 1;
    for (const Col& c : cols) {
        if (!c.header.empty())
            s += "text(band=header text=\"" + c.header + "\" x=\"" + std::to_string(x) +
                 "\" y=\"8\" height=\"60\" width=\"200\" name=" + c.name + "_t )\n";
        // Hidden columns get visible="0", and extra is appended to the column object verbatim.
        s += "column(band=detail id=" + std::to_string(id++) + " x=\"" + std::to_string(x) +
             "\" y=\"4\" height=\"68\" width=\"200\" name=" + c.name + (c.visible ? "" : " visible=\"0\"") + " " +
             c.extra + " )\n";
        x += 209;
    }
    const std::string name = "d_kcaller_" + std::to_string(++n);
    // On failure the generated syntax is printed with the error.
    EXPECT_EQ(dw::registry().add(name, s), "") << s;
    caller = ui::OpenNew<w_caller>(nullptr, name);
    // Binds the caller to the host's transaction so its retrieve runs on the test database.
    caller->dw_1->SetTransObject(*host_->sqlca);
    return *caller->dw_1;
}

rt::String KvrTest::run_window(ui::DataWindowControl& dw, const std::function<void(query::w_kvr_query&)>& act) {
    // Registered before the window is opened. The Ref tells whether act already closed the window,
    // so pb_can is clicked only when it is still open.
    user.when_opens("w_kvr_query", [&](ui::Window& win) {
        auto& w = static_cast<query::w_kvr_query&>(win);
        rt::Ref<query::w_kvr_query> ref(&w);
        act(w);
        if (ref.valid() && ref->is_open()) user.click(*ref->pb_can);
    });
    ui::OpenWithParm(query::w_kvr_query_var, ui::Parm(&dw));
    // The closing value is read from the global message after OpenWithParm returns.
    return rt::message().StringParm;
}

namespace {
// The middle of a column of row 1 of an editor (the header is 76 high).
void click_column(ui::TestDriver& user, ui::DataWindowControl& dw, const char* column) {
    // Click point: x=9 and width=200 give (109, 110), 34 units below the 76-high header.
    const rt::String c(column);
    const long x = rt::LongOf(dw.Describe(c + ".x")).get(), w = rt::LongOf(dw.Describe(c + ".width")).get();
    user.click(dw, static_cast<int>(x + w / 2), 76 + 34);
}
}  // namespace

void KvrTest::choose_item(query::w_kvr_query& w, const char* header) {
    // The click makes the column current, so choose_item picks from that column's list by its
    // display text.
    click_column(user, *w.dw_2, "column_name");
    user.choose_item(*w.dw_2, header);
}

void KvrTest::choose_operator(query::w_kvr_query& w, const char* label) {
    click_column(user, *w.dw_2, "column_compare");
    user.choose_item(*w.dw_2, label);
}

void KvrTest::type_value(query::w_kvr_query& w, const rt::String& value) {
    click_column(user, *w.dw_2, "column_result");
    // Emptied first so the typed text replaces the old value.
    w.dw_2->SetText("");
    user.type(value);
}

void KvrTest::choose_connector(query::w_kvr_query& w, const char* label) {
    click_column(user, *w.dw_2, "column_conn");
    user.choose_item(*w.dw_2, label);
}

void KvrTest::add(query::w_kvr_query& w, const char* item, const char* op, const rt::String& value,
                  const char* conn) {
    // A null item, operator or connector skips that choice and leaves what the row holds; the
    // value is always typed before pb_add is clicked.
    if (item) choose_item(w, item);
    if (op) choose_operator(w, op);
    type_value(w, value);
    if (conn) choose_connector(w, conn);
    user.click(*w.pb_add);
}

std::vector<std::string> KvrTest::modifies(const ui::DataWindowControl& dw) {
    std::vector<std::string> out;
    // Only Modify entries, in log order, since the log was last cleared.
    for (const dw::LogEntry& e : dw.core().log())
        if (e.what == dw::LogEntry::Modify) out.push_back(e.text);
    return out;
}

std::vector<std::string> KvrTest::take_boxes() {
    std::vector<std::string> out;
    for (const ui::JournalEntry& e : ui::desktop().journal())
        if (e.kind == ui::JournalEntry::Kind::MessageBox)
            out.push_back(e.title.str() + "|" + e.text.str() + "|" + e.detail.substr(0, e.detail.find(' ')));
    // Cleared so the next call returns only the boxes shown after this one.
    ui::desktop().journal().clear();
    return out;
}

}  // namespace querytest
