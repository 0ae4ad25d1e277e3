/*
 * Builds the caller window the query tests drive and reads back what the code under test did.
 * open_caller registers a fresh DataWindow object from kCaller with the requested sort spliced in,
 * opens w_caller on it, fills five rows and then clears the engine log, so requests() only sees
 * what came after. column_values, requests and boxes read results from a column, the engine log
 * filtered by kind, and the desktop's message box journal. The destructor closes every window left
 * on the scripted user's screen.
 */
#include "query/tests/fixture.h"

#include <filesystem>

#include "platform/datawindow/registry.h"

namespace querytest {

// The "@SORT@" placeholder is filled by open_caller; detail column ids 1 to 4 follow the table's
// column order, and only qty and price have header text objects.
const char* const kCaller = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=long name=qty dbname="qty" )
 column=(type=number name=price dbname="price" )
 column=(type=char(20) name=memo dbname="memo" )
 column=(type=char(10) name=x dbname="x" )
 sort="@SORT@" )
text(band=header alignment="2" text="数量：" x="9" y="8" height="60" width="200" name=qty_t )
text(band=header alignment="2" text="Price:" x="218" y="8" height="60" width="200" name=price_t )
column(band=detail id=1 x="9" y="4" height="68" width="200" name=qty )
column(band=detail id=2 x="218" y="4" height="68" width="200" name=price )
column(band=detail id=3 x="427" y="4" height="68" width="300" tag="备注" name=memo )
column(band=detail id=4 x="736" y="4" height="68" width="100" name=x )
)SYN";

w_caller::w_caller(const std::string& dataobject) {
    dw_1 = add<ui::DataWindowControl>("dw_1");
    dw_1->set_DataObject(rt::String(dataobject));
    dw_1->Move(0, 0);
    dw_1->Resize(2000, 800);
    set_size(2200, 1000);
}

QueryTest::QueryTest() {
    // Pictures (the drag icon) are read relative to the repository root.
    std::filesystem::current_path(PARTSBIN_ROOT);
}

QueryTest::~QueryTest() {
    // Closes each window still on the scripted user's screen, so every test ends with none open.
    for (ui::Window* w : user.screen().windows()) ui::Close(w);
}

ui::DataWindowControl& QueryTest::open_caller(const std::string& sort) {
    // Shared by every test in the process: each call registers a new name (d_qcaller_1,
    // d_qcaller_2, ...), so no two sort variants share a name.
    static int n = 0;
    std::string name = "d_qcaller_" + std::to_string(++n);
    std::string syntax = kCaller;
    // Six is the length of "@SORT@"; with the default "" the syntax ends up with sort="".
    syntax.replace(syntax.find("@SORT@"), 6, sort);
    std::string err = dw::registry().add(name, syntax);
    // The registry answers "" on success and error text otherwise; the non-fatal check lets the
    // test go on.
    EXPECT_EQ(err, "");
    caller = ui::OpenNew<w_caller>(nullptr, name);
    fill(*caller->dw_1);
    // Cleared after fill so the InsertRow and SetItem calls of fill never show up in requests().
    caller->dw_1->core().clear_log();
    return *caller->dw_1;
}

void QueryTest::fill(ui::DataWindowControl& dw) {
    struct R {
        int qty;
        double price;
        const char* memo;
    };
    // Only memo is unique across the rows; qty repeats 3 and 1, and price repeats 1.5.
    const R rows[] = {{3, 1.5, "c"}, {1, 9.0, "a"}, {2, 1.5, "e"}, {3, 4.0, "b"}, {1, 2.0, "d"}};
    for (const R& r : rows) {
        // InsertRow(0) appends, so the rows end up in the order of this array.
        long row = dw.InsertRow(0).get();
        dw.SetItem(row, "qty", rt::Long(r.qty));
        dw.SetItem(row, "price", rt::Double(r.price));
        dw.SetItem(row, "memo", rt::String(r.memo));
        dw.SetItem(row, "x", rt::String("x"));
    }
}

std::vector<std::string> QueryTest::requests(const ui::DataWindowControl& dw, const std::string& kind) {
    std::vector<std::string> out;
    for (const dw::LogEntry& e : dw.core().log()) {
        // Any kind not named here maps to "", so asking for kind "" returns those entries.
        const char* k = e.what == dw::LogEntry::Modify    ? "Modify"
                        : e.what == dw::LogEntry::SetSort ? "SetSort"
                        : e.what == dw::LogEntry::Describe ? "Describe"
                                                           : "";
        if (kind == k) out.push_back(e.text);
    }
    return out;
}

std::vector<std::string> column_values(const ui::DataWindowControl& dw, const char* name) {
    std::vector<std::string> out;
    for (long r = 1; r <= dw.RowCount().get(); ++r) {
        auto v = dw.core().GetItem(r, name);
        // An item that is missing or null reads as "".
        out.push_back(v && !v->is_null() ? v->text() : "");
    }
    return out;
}

std::vector<std::string> QueryTest::boxes() const {
    std::vector<std::string> out;
    for (const ui::JournalEntry& e : ui::desktop().journal())
        if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.title.str() + "|" + e.text.str());
    return out;
}

}  // namespace querytest
