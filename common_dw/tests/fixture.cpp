/*
 * Supplies the shared test fixture for the control. Each fixture registers four DataWindow
 * syntaxes (d_entry, d_mixed, d_card, d_types), and its host window records every ue_qx event it
 * receives. Helpers turn the control's request log, the scripted user's message-box journal and
 * column values into plain strings that tests compare. The constructor also moves the working
 * directory so that relative bitmap paths resolve. The destructor closes every window the user
 * still sees, so no window outlives its test. requests and only work as a pair: requests tags log
 * entries by kind, and only filters by that tag and strips it.
 */
#include "common_dw/tests/fixture.h"

#include <filesystem>
#include <map>

#include "platform/datawindow/registry.h"

namespace cdwtest {

// Of the four syntaxes, only this one has a retrieve statement and an update table, so Retrieve
// and saves can run against it; p_id is its single key column.
const char* const kEntry = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) update=yes key=yes name=p_id dbname="goods.p_id" )
 column=(type=char(60) update=yes name=p_name dbname="goods.p_name" )
 column=(type=long update=yes name=p_qty dbname="goods.p_qty" )
 column=(type=decimal(2) update=yes name=p_price dbname="goods.p_price" )
 column=(type=date update=yes name=indate dbname="goods.indate" )
 column=(type=datetime update=yes name=updated dbname="goods.updated" )
 retrieve="SELECT goods.p_id, goods.p_name, goods.p_qty, goods.p_price, goods.indate, goods.updated FROM goods ORDER BY goods.p_id" update="goods" )
text(band=header alignment="2" text="Id" border="0" color="33554432" x="9" y="8" height="60" width="300" name=p_id_t )
text(band=header alignment="2" text="Name" border="0" color="33554432" x="318" y="8" height="60" width="500" name=p_name_t )
text(band=header alignment="2" text="Qty" border="0" color="33554432" x="827" y="8" height="60" width="200" name=p_qty_t )
text(band=header alignment="2" text="Price" border="0" color="33554432" x="1036" y="8" height="60" width="250" name=p_price_t )
text(band=header alignment="2" text="In" border="0" color="33554432" x="1295" y="8" height="60" width="300" name=indate_t )
text(band=header alignment="2" text="Updated" border="0" color="33554432" x="1604" y="8" height="60" width="500" name=updated_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="300" name=p_id )
column(band=detail id=2 tabsequence=20 x="318" y="4" height="68" width="500" name=p_name )
column(band=detail id=3 tabsequence=30 x="827" y="4" height="68" width="200" name=p_qty )
column(band=detail id=4 tabsequence=40 x="1036" y="4" height="68" width="250" name=p_price )
column(band=detail id=5 tabsequence=50 x="1295" y="4" height="68" width="300" name=indate )
column(band=detail id=6 tabsequence=60 x="1604" y="4" height="68" width="500" name=updated )
)SYN";

// Without a retrieve statement, rows come only from InsertRow; p_qty sits beside qty so tests can
// check that a column whose name looks like a sort arrow's name (p_ plus a column) is left alone.
const char* const kMixed = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=p_id )
 column=(type=long name=p_qty )
 column=(type=long name=qty )
 column=(type=number name=price ) )
text(band=header text="Id" x="9" y="8" height="60" width="300" name=p_id_t )
text(band=header text="Generic" x="318" y="8" height="60" width="300" name=p_qty_t )
text(band=header text="Qty" x="627" y="8" height="60" width="300" name=qty_t )
text(band=header text="Price" x="936" y="8" height="60" width="300" name=price_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="300" name=p_id )
column(band=detail id=2 tabsequence=20 x="318" y="4" height="68" width="300" name=p_qty )
column(band=detail id=3 tabsequence=30 x="627" y="4" height="68" width="300" name=qty )
column(band=detail id=4 tabsequence=40 x="936" y="4" height="68" width="300" name=price )
)SYN";

// Free-form layout: only column a has a label text, and the four columns are stacked 80 units
// apart (y 8, 88, 168, 248) at the same x.
const char* const kCard = R"SYN(release 9;
datawindow(style=freeform )
header(height=0 )
detail(height=400 )
table(column=(type=char(20) name=a )
 column=(type=char(20) name=b )
 column=(type=char(20) name=c )
 column=(type=char(20) name=d ) )
text(band=detail text="A" x="9" y="8" height="60" width="200" name=a_t )
column(band=detail id=1 tabsequence=10 x="220" y="8" height="60" width="400" name=a )
column(band=detail id=2 tabsequence=20 x="220" y="88" height="60" width="400" name=b )
column(band=detail id=3 tabsequence=30 x="220" y="168" height="60" width="400" name=c )
column(band=detail id=4 tabsequence=40 x="220" y="248" height="60" width="400" name=d )
)SYN";

// Twelve columns with ids 1 to 12 in the order of their types, placed at x steps of 200 starting
// from 0.
const char* const kTypes = R"SYN(release 9;
datawindow(style=grid )
header(height=76 )
detail(height=76 )
table(column=(type=char(10) name=c_char )
 column=(type=int name=c_int )
 column=(type=long name=c_long )
 column=(type=ulong name=c_ulong )
 column=(type=number name=c_number )
 column=(type=real name=c_real )
 column=(type=decimal(2) name=c_dec )
 column=(type=date name=c_date )
 column=(type=datetime name=c_datetime )
 column=(type=time name=c_time )
 column=(type=timestamp name=c_ts )
 column=(type=longlong name=c_longlong ) )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="200" name=c_char )
column(band=detail id=2 tabsequence=20 x="200" y="4" height="68" width="200" name=c_int )
column(band=detail id=3 tabsequence=30 x="400" y="4" height="68" width="200" name=c_long )
column(band=detail id=4 tabsequence=40 x="600" y="4" height="68" width="200" name=c_ulong )
column(band=detail id=5 tabsequence=50 x="800" y="4" height="68" width="200" name=c_number )
column(band=detail id=6 tabsequence=60 x="1000" y="4" height="68" width="200" name=c_real )
column(band=detail id=7 tabsequence=70 x="1200" y="4" height="68" width="200" name=c_dec )
column(band=detail id=8 tabsequence=80 x="1400" y="4" height="68" width="200" name=c_date )
column(band=detail id=9 tabsequence=90 x="1600" y="4" height="68" width="200" name=c_datetime )
column(band=detail id=10 tabsequence=100 x="1800" y="4" height="68" width="200" name=c_time )
column(band=detail id=11 tabsequence=110 x="2000" y="4" height="68" width="200" name=c_ts )
column(band=detail id=12 tabsequence=120 x="2200" y="4" height="68" width="200" name=c_longlong )
)SYN";

w_host::w_host() {
    // The handler only appends the event name, so tests count ue_qx deliveries by comparing the
    // events vector.
    on("ue_qx", [this] { events.push_back("ue_qx"); });
    // Large enough that a control opened at the default width of 2400 and height 800 fits inside.
    set_size(3000, 1400);
}

// Each syntax must register with an empty error text; the name streamed on failure tells which one
// was refused.
CommonDwTest::CommonDwTest() {
    auto& r = dw::registry();
    for (auto [name, syntax] : {std::pair{"d_entry", kEntry}, std::pair{"d_mixed", kMixed}, std::pair{"d_card", kCard},
                                std::pair{"d_types", kTypes}})
        EXPECT_EQ(r.add(name, syntax), "") << name;
    // The sort arrows are read relative to the repository root.
    std::filesystem::current_path(PARTSBIN_ROOT);
    // Saved layouts in dwset are looked up by user id, so the layout tests insert their rows under
    // this same id.
    host_->gs_userid = "zhangsan";
}

CommonDwTest::~CommonDwTest() {
    // Any window still open at the end of a test is closed here, so the next fixture starts with
    // an empty screen.
    for (ui::Window* w : user.screen().windows()) ui::Close(w);
}

std::vector<std::string> CommonDwTest::requests(const uo_common_dw& dw) {
    using E = dw::LogEntry;
    // Only these four request kinds are shown; every other log entry is dropped, so expectations
    // stay stable when the control logs other calls.
    static const std::map<E::What, std::string> shown = {
        {E::Describe, "Describe|"}, {E::Modify, "Modify|"}, {E::SetSort, "SetSort|"}, {E::SetRedraw, "SetRedraw|"}};
    std::vector<std::string> out;
    for (const E& e : dw.core().log())
        if (auto it = shown.find(e.what); it != shown.end()) out.push_back(it->second + e.text);
    return out;
}

std::vector<std::string> CommonDwTest::only(const std::vector<std::string>& log, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.compare(0, kind.size() + 1, kind + "|") == 0) out.push_back(l.substr(kind.size() + 1));
    return out;
}

std::vector<std::string> CommonDwTest::boxes() {
    std::vector<std::string> out;
    for (const ui::JournalEntry& e : user.journal())
        if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.title.str() + "|" + e.text.str());
    // The whole journal is cleared, not just its message boxes, so each call reports only what
    // appeared since the previous call.
    user.journal().clear();
    return out;
}

void CommonDwTest::rows(uo_common_dw& dw, int n) {
    for (int i = 0; i < n; ++i) {
        // Taken as retrieved: marked changed, then reset.
        const long r = dw.InsertRow(0).get();
        // The row is marked modified before the reset, so after ResetUpdate it counts as neither
        // new nor modified, like a retrieved row.
        dw.SetItemStatus(r, 0, dw::Buffer::Primary, dw::RowStatus::DataModified);
    }
    dw.ResetUpdate();
}

std::string CommonDwTest::column(uo_common_dw& dw, const char* col) {
    std::string s;
    // RowCount is asked again on every pass; with no rows the result is the empty string.
    for (long r = 1; r <= dw.RowCount().get(); ++r) {
        rt::String v = dw.GetItemString(r, col);
        // Null values are shown as "-" so a null stays distinguishable from an empty string, e.g.
        // three rows "7", null, "9" give "7 - 9".
        s += (s.empty() ? "" : " ") + (v.is_null() ? std::string("-") : v.str());
    }
    return s;
}

void CommonDwTest::exec(const std::string& sql) {
    // On failure the database error text is printed; being ASSERT inside a void helper, it ends
    // only this helper, not the calling test.
    ASSERT_EQ(sqlca().ExecuteImmediate(rt::String(sql)), 0) << sqlca().SQLErrText();
    // The statement is committed at once, so its rows are in the database before the control opens
    // and reads them.
    ASSERT_EQ(sqlca().Commit(), 0);
}

}  // namespace cdwtest
