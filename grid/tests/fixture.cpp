/*
 * Supplies the grid fixture's three DataWindow syntaxes, its host window and the GridTest setup,
 * teardown and helpers. The constructor registers the syntaxes, moves to the repository root,
 * connects the in-memory database and builds and fills the sample schema, then gives sqlca and a
 * fixed user id to the installed host. The destructor closes every window before that database
 * goes away. The helpers read an engine's request log, or write and count rows of the dwset table.
 */
#include "grid/tests/fixture.h"

#include <filesystem>

#include "platform/datawindow/registry.h"
#include "platform/db/sampledb.h"

namespace gridtest {

// Each header text is named after its column plus "_t", the hot-track's default suffix, and stands
// at its column's x: 9 + 400 + 9 gives 418 for qty, 418 + 200 + 9 gives 627 for price, and 627 +
// 300 + 9 gives 936 for code. Code has no text. Background mode 1 is the header's
// transparent_mode.
const char* const kFixtureGrid = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=name dbname="goods.name" )
 column=(type=long name=qty dbname="goods.qty" )
 column=(type=number name=price dbname="goods.price" )
 column=(type=char(10) name=code dbname="goods.code" ) )
text(band=header alignment="2" text="Name" border="0" color="33554432" x="9" y="8" height="60" width="400" name=name_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Qty" border="0" color="33554432" x="418" y="8" height="60" width="200" name=qty_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Price" border="0" color="33554432" x="627" y="8" height="60" width="300" name=price_t background.mode="1" background.color="536870912" )
column(band=detail id=1 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="400" name=name edit.limit=20 )
column(band=detail id=2 alignment="1" tabsequence=20 border="0" color="33554432" x="418" y="4" height="68" width="200" name=qty )
column(band=detail id=3 alignment="1" tabsequence=30 border="0" color="33554432" x="627" y="4" height="68" width="300" name=price )
column(band=detail id=4 alignment="0" tabsequence=40 border="0" color="33554432" x="936" y="4" height="68" width="200" name=code )
)SYN";

// d_fix as a later release has it: memo (designed between name and qty) and
// extra (designed hidden) were added, each with its header text.
const char* const kFixtureGridNewColumns = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=name dbname="goods.name" )
 column=(type=long name=qty dbname="goods.qty" )
 column=(type=number name=price dbname="goods.price" )
 column=(type=char(10) name=code dbname="goods.code" )
 column=(type=char(40) name=memo dbname="goods.memo" )
 column=(type=char(10) name=extra dbname="goods.extra" ) )
text(band=header alignment="2" text="Name" border="0" color="33554432" x="9" y="8" height="60" width="400" name=name_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Memo" border="0" color="33554432" x="418" y="8" height="60" width="250" name=memo_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Qty" border="0" color="33554432" x="677" y="8" height="60" width="200" name=qty_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Price" border="0" color="33554432" x="886" y="8" height="60" width="300" name=price_t background.mode="1" background.color="536870912" )
text(band=header alignment="2" text="Extra" border="0" color="33554432" x="1404" y="8" height="60" width="200" name=extra_t visible="0" background.mode="1" background.color="536870912" )
column(band=detail id=1 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="400" name=name edit.limit=20 )
column(band=detail id=5 alignment="0" tabsequence=15 border="0" color="33554432" x="418" y="4" height="68" width="250" name=memo )
column(band=detail id=2 alignment="1" tabsequence=20 border="0" color="33554432" x="677" y="4" height="68" width="200" name=qty )
column(band=detail id=3 alignment="1" tabsequence=30 border="0" color="33554432" x="886" y="4" height="68" width="300" name=price )
column(band=detail id=4 alignment="0" tabsequence=40 border="0" color="33554432" x="1195" y="4" height="68" width="200" name=code )
column(band=detail id=6 alignment="0" tabsequence=50 border="0" color="33554432" x="1404" y="4" height="68" width="200" name=extra visible="0" )
)SYN";

// Not a grid style and with a zero-height header, so of_set_requestor returns -1 for a control on
// it.
const char* const kFixtureForm = R"SYN(release 9;
datawindow(style=freeform )
header(height=0 )
detail(height=300 )
table(column=(type=char(20) name=name ) )
text(band=detail text="Name" x="9" y="8" height="60" width="200" name=name_t )
column(band=detail id=1 x="220" y="8" height="60" width="400" name=name )
)SYN";

w_host::w_host() {
    for (const char* e : {"ue_qx", "ue_dwset", "ue_dwsort", "ue_dwset1"})
        on(e, [this, e] {
            events.push_back(e);
            // e is compared as std::string because a const char* comparison would test addresses.
            // The grid check covers events posted before w_holder sets the pointer.
            if (std::string(e) == "ue_dwset" && grid) grid->TriggerEvent("ue_dwset");
        });
    // Large enough for the 2400 x 800 grid that w_holder places at 0, 0.
    set_size(3000, 1400);
}

GridTest::GridTest() {
    // Registration must come before any grid opens on these names; an empty result means success.
    EXPECT_EQ(dw::registry().add("d_fix", kFixtureGrid), "");
    EXPECT_EQ(dw::registry().add("d_form", kFixtureForm), "");
    EXPECT_EQ(dw::registry().add("d_fix_new", kFixtureGridNewColumns), "");
    // The sort arrows and button pictures are read relative to the
    // repository root.
    std::filesystem::current_path(PARTSBIN_ROOT);
    // On failure the message carries both the transaction's and the database's error text.
    EXPECT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText() << database.error();
    EXPECT_EQ(db::sample::create_schema(sqlca), 0);
    // The sample tables get 20 rows.
    EXPECT_EQ(db::sample::fill(sqlca, 20), 0);
    EXPECT_EQ(sqlca.Commit(), 0);
    // Points the host at the fixture's own transaction; the destructor clears it before sqlca is
    // destroyed.
    host_->sqlca = &sqlca;
    host_->gs_userid = "zhangsan";
}

GridTest::~GridTest() {
    // Closing every window destroys the grids while sqlca and the database members still exist.
    for (ui::Window* w : user.screen().windows()) ui::Close(w);
    host_->sqlca = nullptr;
}

std::vector<std::string> GridTest::requests(const grid::DataWindowControl& dw) {
    std::vector<std::string> out;
    for (const dw::LogEntry& e : dw.core().log()) {
        const char* kind = nullptr;
        switch (e.what) {
            case dw::LogEntry::Describe: kind = "Describe"; break;
            case dw::LogEntry::Modify: kind = "Modify"; break;
            case dw::LogEntry::SetSort: kind = "SetSort"; break;
            case dw::LogEntry::SetRedraw: kind = "SetRedraw"; break;
            default: break;
        }
        // Only Describe, Modify, SetSort and SetRedraw entries survive, as "kind|text"; all other
        // entries are dropped.
        if (kind) out.push_back(std::string(kind) + "|" + e.text);
    }
    return out;
}

std::vector<std::string> GridTest::only(const std::vector<std::string>& log, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.compare(0, kind.size() + 1, kind + "|") == 0) out.push_back(l.substr(kind.size() + 1));
    return out;
}

void GridTest::fill(grid::DataWindowControl& dw) {
    struct R {
        const char* name;
        const char* qty;
        const char* price;
    } rows[] = {{"pear", "7", "2.5"}, {"apple", "12", "1.25"}, {"fig", "3", "9"}};
    for (const R& r : rows) {
        // InsertRow(0) appends, and n is the new row's number; code stays unset.
        long n = dw.InsertRow(0).get();
        dw.core().SetItem(n, "name", dw::Value::string(r.name));
        dw.core().SetItem(n, "qty", dw::Value::number(std::stod(r.qty)));
        dw.core().SetItem(n, "price", dw::Value::number(std::stod(r.price)));
    }
}

void GridTest::layout_row(const char* who, const char* xh, const char* col, const char* text, const char* x,
                          const char* width, const char* visible, const char* dwname) {
    // A null argument becomes a SQL NULL parameter, so callers pass nullptr for absent fields.
    auto v = [](const char* s) { return s ? db::Param(rt::String(s)) : db::Param(); };
    // The VALUES order differs from the parameter order: `who` fills userid, seventh, and dwname
    // comes second.
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, userid, colvisible) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                               {v(xh), v(dwname), v(col), v(text), v(x), v(width), v(who), v(visible)}),
              0);
    // ASSERT_EQ returns from this void helper on failure, so a failed insert is never committed.
    ASSERT_EQ(sqlca.Commit(), 0);
}

long GridTest::count_rows(const char* where) {
    rt::Long n;
    // `where` is appended to the query text as given.
    sqlca.SelectInto(rt::String(std::string("SELECT count(*) FROM dwset WHERE ") + where), {}, {&n});
    // -1 marks a count that SelectInto left null.
    return n.is_null() ? -1 : n.get();
}

}  // namespace gridtest
