// The SELECT splicing of the query functions: gf_add_where merging a
// condition into any SELECT text of a DataWindow, the query run gf_set_query
// with the condition the query window closes with, and the select-list
// reader db::select_list on the texts before and after.
//
// The input: one byte of switches (1: the DataWindow is bound to a database,
// which checks every statement; 2: gf_set_query runs the condition as well),
// then the SELECT text, a zero byte and the condition.  Each input gets a
// fresh application and in-memory database t (a, b, x) that may not attach
// files, grow values past 1 MB or run long.
//
// gf_add_where answers 1 or -1; -1 leaves the SELECT exactly as it was; 1
// leaves the old SELECT with the condition in parentheses after " WHERE ",
// or after the old WHERE clause in parentheses and " and " (and nothing else
// changed but the letter case of WHERE and the blank the split copies).  gf_set_query, on a statement the database takes,
// leaves the SELECT as before and the pointer an arrow.  Every item of a select list is a piece of the text,
// without blanks around.
#include <sqlite3.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/database.h"
#include "fuzz/common/require.h"
#include "host/host.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/scan.h"
#include "platform/db/sql_scan.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "query/gf_set_query.h"

namespace {

const char* const kCaller = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=a dbname="t.a" )
 column=(type=char(20) name=b dbname="t.b" )
 column=(type=number name=x dbname="t.x" )
 retrieve="SELECT t.a, t.b, t.x FROM t" )
text(band=header text="编号" x="9" y="8" height="60" width="200" name=a_t )
text(band=header text="名称" x="218" y="8" height="60" width="200" name=b_t )
text(band=header text="数量" x="427" y="8" height="60" width="200" name=x_t )
column(band=detail id=1 x="9" y="4" height="68" width="200" name=a )
column(band=detail id=2 x="218" y="4" height="68" width="200" name=b )
column(band=detail id=3 x="427" y="4" height="68" width="200" name=x )
)SYN";

class w_splice : public ui::Window {
public:
    w_splice() {
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->set_DataObject("d_fuzz_splice");
        dw_1->Resize(2000, 800);
        set_size(2200, 1000);
    }
    ui::DataWindowControl* dw_1;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

void check_select_list(std::string_view sql) {
    for (const std::string& item : db::select_list(sql)) {
        fuzz::require(sql.find(item) != std::string_view::npos, "a select-list item is a piece of the text");
        fuzz::require(item.empty() || (!is_blank(item.front()) && !is_blank(item.back())),
                      "a select-list item has no blanks around");
    }
}

// Whether `rest` is `old`, given the blank a split before ORDER BY (and the
// like) copies into both halves at `k`.
bool same_but_split(std::string rest, const std::string& old, std::size_t k) {
    if (rest.size() == old.size() + 1 && k > 0 && k < rest.size() && rest[k - 1] == rest[k] && is_blank(rest[k]))
        rest.erase(k, 1);
    return rt::iequals(rest, old);
}

// `now` is `old` with the condition spliced in (written as a literal, less
// half a character at its end): after " WHERE ", or after the old WHERE
// clause put in parentheses, "(" after the word WHERE and its white space
// and ")" at its end, then " and ".
bool spliced(const std::string& old, const std::string& now, std::string condition) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < condition.size(); i += dw::char_size(condition, i)) last = i;
    if (!condition.empty() && dw::char_size(condition, last) == 1 && dw::is_lead_byte(condition[last]))
        condition.pop_back();
    for (const char* connect : {" WHERE ", " and "}) {
        // As Describe("DataWindow.Table.SQLSelect") shows it.
        const std::string inserted = connect + dw::escape_literal("(" + condition + ")", '"', dw::LineBreaks::Kept);
        for (std::size_t k = now.find(inserted); k != std::string::npos; k = now.find(inserted, k + 1)) {
            std::string rest = now;
            rest.erase(k, inserted.size());
            if (connect[1] == 'W') {
                if (same_but_split(rest, old, k)) return true;
                continue;
            }
            if (k == 0 || rest[k - 1] != ')') continue;
            rest.erase(--k, 1);
            for (std::size_t open = rest.find('('); open != std::string::npos && open < k;
                 open = rest.find('(', open + 1)) {
                std::size_t w = open;
                while (w > 0 && is_blank(rest[w - 1])) --w;
                if (w < 5 || !rt::iequals(std::string_view(rest).substr(w - 5, 5), "WHERE")) continue;
                std::string bare = rest;
                bare.erase(open, 1);
                if (same_but_split(bare, old, k - 1)) return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const unsigned switches = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t zero = input.find('\0');
    const std::string select(input.substr(0, zero));
    std::string condition;
    if (zero != std::string_view::npos) {
        // A text of the runtime ends at its first zero byte.
        const std::string_view rest = input.substr(zero + 1);
        condition = std::string(rest.substr(0, rest.find('\0')));
    }
    check_select_list(select);
    check_select_list(condition);

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host;
    fuzz::require(dw::registry().add("d_fuzz_splice", kCaller).empty(), "the caller's object loads");
    db::Transaction sqlca;
    fuzz::connect_in_memory(sqlca);
    fuzz::require(sqlca.ExecuteImmediate("CREATE TABLE t (a integer, b char(20), x numeric)") == 0 &&
                      sqlca.ExecuteImmediate("INSERT INTO t VALUES (1, 'bolt', 5), (2, '螺母', NULL)") == 0 &&
                      sqlca.Commit() == 0,
                  "the table is made");
    host->sqlca = &sqlca;

    db::Transaction unbound;  // never connected: any SELECT is taken
    rt::Ref<w_splice> w = ui::OpenNew<w_splice>();
    ui::DataWindowControl& dw = *w->dw_1;
    if (switches & 1)
        dw.SetTransObject(sqlca);
    else
        dw.SetTransObject(unbound);
    const rt::String set_select = rt::String("datawindow.table.select = ") + rt::String(dw::quote(select));
    if (!select.empty()) dw.Modify(set_select);

    const std::string old = dw.Describe("DataWindow.Table.SQLSelect").str();
    const rt::Integer r = query::gf_add_where(dw, rt::String(condition));
    const std::string now = dw.Describe("DataWindow.Table.SQLSelect").str();
    fuzz::require(r == rt::Integer(1) || r == rt::Integer(-1), "gf_add_where answers 1 or -1");
    if (condition.empty())
        fuzz::require(r == rt::Integer(1) && now == old, "no condition changes nothing");
    else if (r == rt::Integer(-1))
        fuzz::require(now == old, "a refused condition leaves the SELECT as it was");
    else
        fuzz::require(spliced(old, now, condition), "the condition is spliced into the SELECT, nothing else changes");
    check_select_list(now);

    if (switches & 2) {
        // The query run binds the DataWindow to sqlca, which checks every
        // statement written, the old one put back included: it starts from a
        // statement the database takes.
        dw.SetTransObject(sqlca);
        if (select.empty() || !dw.Modify(set_select).str().empty())
            fuzz::require(dw.Modify("datawindow.table.select = \"SELECT t.a, t.b, t.x FROM t\"").str().empty(),
                          "the object's own SELECT is taken");
        const std::string before = dw.Describe("DataWindow.Table.SQLSelect").str();
        user.when_opens("w_kvr_query", [&](ui::Window& q) { ui::CloseWithReturn(&q, ui::Parm(rt::String(condition))); });
        query::gf_set_query(dw);
        fuzz::require(dw.Describe("DataWindow.Table.SQLSelect").str() == before,
                      "after the query run the SELECT is the one before");
        fuzz::require(app.current_pointer == "Arrow!", "after the query run the pointer is an arrow");
    }
    ui::Close(w.get());
    return 0;
}
