// The SQL console w_sql on a database with a table T: the scripted user puts
// text into the editor, selects part of it and presses Execute, up to four
// times in one session.
//
// The input: up to four records, each one byte of switches (1: the text is
// typed, in capitals as the editor takes it, else set as the application
// would set it; 2: the selection is the bytes from the next byte's value on,
// as many as the byte after it says, else everything), those two bytes, then
// the text up to a zero byte.  Each input gets a fresh application and
// in-memory database, which may not attach files, grow values past 1 MB or
// run long; every message box is answered with OK.
//
// What must hold after each Execute: at most one statement of the user's
// text ran (a refused or too short selection: none); no transaction and no
// statement is left open; the table is as it was unless the console reported
// rows changed ("系统信息"), which it then committed; the user was told
// something.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/database.h"
#include "fuzz/common/require.h"
#include "host/host.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "query/w_sql.h"

namespace {

// Answers every box with OK and keeps its title.
class Boxes : public ui::DialogService {
public:
    std::vector<std::string> titles;
    int message_box(const rt::MessageBoxRequest& r) override {
        titles.push_back(r.title.is_null() ? std::string() : r.title.str());
        return 1;
    }
    int file_save_name(ui::FileDialogRequest&) override { return 0; }
    int print_setup() override { return -1; }
    ui::MenuItem* pop_menu(ui::Menu&, int, int) override { return nullptr; }
};

class ConsoleHost : public host::Host {
public:
    Boxes boxes;
    ui::DialogService* dialogs() override { return &boxes; }
};

// The statements of the user's text that ran (the driver's own BEGIN, COMMIT
// and ROLLBACK left out, and the target's own reads), by text.
struct Ran {
    std::set<std::string> statements;
    bool reading = false;
};

int trace(unsigned type, void* context, void*, void* text) {
    if (type != SQLITE_TRACE_STMT || !text || static_cast<Ran*>(context)->reading) return 0;
    const std::string sql(static_cast<const char*>(text));
    if (sql == "BEGIN IMMEDIATE" || sql == "COMMIT" || sql == "ROLLBACK" || sql.rfind("--", 0) == 0) return 0;
    static_cast<Ran*>(context)->statements.insert(sql);
    return 0;
}

std::vector<std::string> table(db::Transaction& t, Ran& ran) {
    ran.reading = true;
    std::vector<std::string> rows;
    db::Cursor c(t, "SELECT A, B, C FROM T ORDER BY rowid");
    if (c.Open({}) != 0) {
        ran.reading = false;
        return {"(unreadable)"};
    }
    rt::String v[3];
    while (c.Fetch({&v[0], &v[1], &v[2]}) == 0)
        rows.push_back((v[0].is_null() ? "<null>" : v[0].str()) + "|" + (v[1].is_null() ? "<null>" : v[1].str()) +
                       "|" + (v[2].is_null() ? "<null>" : v[2].str()));
    c.Close();
    ran.reading = false;
    return rows;
}

bool printable(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 4096) return 0;

    rt::Application app;
    ui::TestDriver user;
    host::Install<ConsoleHost> host;
    db::Transaction sqlca;
    fuzz::connect_in_memory(sqlca);
    sqlite3* h = sqlca.native_handle();
    const char* const rows = "INSERT INTO T VALUES (1, '螺栓', 2.5), (2, NULL, NULL), (3, 'X''Y', -1)";
    fuzz::require(sqlca.ExecuteImmediate("CREATE TABLE T (A integer, B char(20), C decimal(10,2))") == 0 &&
                      sqlca.ExecuteImmediate(rows) == 0 && sqlca.Commit() == 0,
                  "the table is made");
    host->sqlca = &sqlca;
    Ran ran;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, trace, &ran);

    fuzz::require(ui::Open(query::w_sql_var) == rt::Integer(1), "the console opens");
    query::w_sql& w = *query::w_sql_var.get();

    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int run = 0; run < 4 && input.size() >= 3; ++run) {
        const unsigned switches = static_cast<unsigned char>(input[0]);
        const int from = static_cast<unsigned char>(input[1]);
        const int length = static_cast<unsigned char>(input[2]);
        input.remove_prefix(3);
        const std::size_t z = input.find('\0');
        const std::string text(input.substr(0, z));
        input = z == std::string_view::npos ? std::string_view() : input.substr(z + 1);

        user.click(*w.mle_1);
        if ((switches & 1) && printable(text)) {
            user.press(36, rt::kCtrlFlag);
            user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
            user.press(46);
            user.type(rt::String(text));
        } else {
            w.mle_1->set_text(rt::String(text));
        }
        const long all = static_cast<long>(w.mle_1->Text.size());
        if (switches & 2)
            w.mle_1->SelectText(from, length);
        else
            w.mle_1->SelectText(1, all);

        const std::string selected = rt::Trim(w.mle_1->SelectedText()).str();
        const std::vector<std::string> before = table(sqlca, ran);
        host->boxes.titles.clear();
        ran.statements.clear();
        user.click(*w.cb_execute);

        fuzz::require(ran.statements.size() <= 1, "at most one statement runs");
        fuzz::require(sqlite3_get_autocommit(h) != 0, "no transaction is left open");
        for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
            fuzz::require(!sqlite3_stmt_busy(s), "no statement is left running");
        fuzz::require(!host->boxes.titles.empty(), "the user is told");
        bool reported_change = false;
        for (const std::string& t : host->boxes.titles) reported_change = reported_change || t == "系统信息";
        if (!reported_change)
            fuzz::require(table(sqlca, ran) == before, "the table changes only when the console says so");
        const std::string head = selected.substr(0, 6);
        if (selected.size() < 7 || (head != "SELECT" && head != "INSERT" && head != "DELETE" && head != "UPDATE"))
            fuzz::require(ran.statements.empty(), "a refused selection runs nothing");
    }
    ui::Close(&w);
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return 0;
}
