// The quick filter bar's filter text: the scripted user chooses a column
// and an operator and enters a value; the bar builds the filter and applies
// it to a DataWindow with columns of each type (text, text with a code
// table, number, decimal, long, date, datetime); the filter text it built is
// then fed to SetFilter and Filter again, and the link "全部" removes it.
//
// The input: the column item (0 chooses none), the operator item, one byte
// of switches (1: typed and confirmed with Enter, else set and searched with
// the button; 2: the first row holds the value in the text column, upper-cased,
// or with 4 as typed, trimmed), then the value.  Each input gets a fresh application, window and rows.
//
// What must hold: no row is lost (each is in the primary or the filter
// buffer); the filter the bar builds is always one SetFilter takes (for a
// text or date column, and a number column given a number), so the value
// can only ever be the value compared with: a row whose text is the value,
// in any letter case, is kept by "=" and "包含"; the same filter text applied again keeps the
// same rows; "全部" brings every row back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common_dw/uo_dw_cx.h"
#include "fuzz/common/require.h"
#include "host/host.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

using common_dw::uo_dw_cx;

const char* const kItems = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=id )
 column=(type=char(4096) name=name )
 column=(type=char(1) name=kind )
 column=(type=number name=qty )
 column=(type=decimal(2) name=price )
 column=(type=long name=n )
 column=(type=date name=rq )
 column=(type=datetime name=dt ) )
text(band=header text="名称" x="100" y="8" height="60" width="100" name=name_t )
text(band=header text="种类" x="200" y="8" height="60" width="100" name=kind_t )
text(band=header text="数量" x="300" y="8" height="60" width="100" name=qty_t )
text(band=header text="单价" x="400" y="8" height="60" width="100" name=price_t )
text(band=header text="件数" x="500" y="8" height="60" width="100" name=n_t )
text(band=header text="日期" x="600" y="8" height="60" width="100" name=rq_t )
text(band=header text="时刻" x="700" y="8" height="60" width="100" name=dt_t )
column(band=detail id=1 x="0" y="4" height="68" width="100" name=id )
column(band=detail id=2 x="100" y="4" height="68" width="100" name=name )
column(band=detail id=3 x="200" y="4" height="68" width="100" name=kind values=")SYN"
                          "螺栓\tB/螺母\tN/垫圈\tW/"
                          R"SYN(" )
column(band=detail id=4 x="300" y="4" height="68" width="100" name=qty )
column(band=detail id=5 x="400" y="4" height="68" width="100" name=price )
column(band=detail id=6 x="500" y="4" height="68" width="100" name=n )
column(band=detail id=7 x="600" y="4" height="68" width="100" name=rq )
column(band=detail id=8 x="700" y="4" height="68" width="100" name=dt )
)SYN";

// (Every literal holds whole pairs of Chinese characters: the fuzz build
// writes them as UTF-8, and three bytes of an odd one would swallow the
// quote after it when read as GBK.)
// The columns offered, in item order, and their kinds.
constexpr int kItemCount = 7;
constexpr char kKinds[kItemCount] = {'c', 'c', 'n', 'n', 'n', 'd', 'd'};
const char* const kOperators[] = {"包含", "=", ">", ">=", "<", "<="};

class w_filtered : public ui::Window {
public:
    w_filtered() {
        set_size(3000, 1200);
        bar = add<uo_dw_cx>("uo_cx");
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->set_DataObject("d_fuzz_filter_bar");
        dw_1->Move(0, 120);
        dw_1->Resize(2900, 900);
    }
    uo_dw_cx* bar;
    ui::DataWindowControl* dw_1;
};

constexpr long kRows = 5;

void fill(ui::DataWindowControl& dw, const rt::String& first_name) {
    struct R {
        const char* name;
        const char* kind;
        double qty, price;
        std::int32_t n;
        const char* rq;
        const char* dt;
    } rows[] = {
        {"O'NEIL", "B", 1, 1.5, 10, "2004-05-01", "2004-05-01 08:00:00"},
        {"ABC ~~ NUT", "N", -2, 99999999.99, -2147483647, "1900-01-01", "9999-12-31 23:59:59"},
        {"螺栓\"%_", "W", 1e15, -0.01, 0, "9999-12-31", "1900-01-01 00:00:00"},
        {"", "X", 0, 0, 2147483647, "2004-02-29", "2004-02-29 12:00:00"},
    };
    long id = 0;
    for (const R& r : rows) {
        const long row = dw.InsertRow(0).get();
        dw.SetItem(row, "id", rt::Long(static_cast<std::int32_t>(++id)));
        dw.SetItem(row, "name", id == 1 && !first_name.is_null() ? first_name : rt::String(r.name));
        dw.SetItem(row, "kind", rt::String(r.kind));
        dw.SetItem(row, "qty", rt::Double(r.qty));
        dw.SetItem(row, "price", rt::Double(r.price));
        dw.SetItem(row, "n", rt::Long(r.n));
        dw.SetItem(row, "rq", rt::DateOf(rt::String(r.rq)));
        dw.SetItem(row, "dt", rt::DateTimeOf(rt::String(r.dt)));
    }
    const long row = dw.InsertRow(0).get();  // a row of nulls
    dw.SetItem(row, "id", rt::Long(static_cast<std::int32_t>(++id)));
}

// The ids of the rows shown, in order.
std::vector<long> shown_ids(ui::DataWindowControl& dw) {
    std::vector<long> out;
    for (long r = 1; r <= dw.RowCount().get(); ++r) out.push_back(static_cast<long>(dw.GetItemNumber(r, "id").get()));
    return out;
}

bool whole_characters(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (dw::char_size(s, i) == 1 && dw::is_lead_byte(s[i])) return false;
        i += dw::char_size(s, i);
    }
    return true;
}

void require_every_row(ui::DataWindowControl& dw, const char* what) {
    fuzz::require(dw.RowCount().get() + dw.FilteredCount().get() == kRows, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 4096) return 0;
    const int item = data[0] % (kItemCount + 1);
    const char* const op = kOperators[data[1] % 6];
    const unsigned switches = data[2];
    std::string_view value_bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    value_bytes = value_bytes.substr(0, value_bytes.find('\0'));  // a text of the runtime ends there
    const rt::String value{std::string(value_bytes)};
    const rt::String data_text = rt::Upper(rt::Trim(value));  // what the bar compares with

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host;
    fuzz::require(dw::registry().add("d_fuzz_filter_bar", kItems).empty(), "the object loads");
    rt::Ref<w_filtered> w = ui::OpenNew<w_filtered>();
    uo_dw_cx& bar = *w->bar;
    ui::DataWindowControl& dw = *w->dw_1;
    const bool value_in_row = (switches & 2) != 0;
    const rt::String row_text = (switches & 4) ? rt::Trim(value) : data_text;
    fill(dw, value_in_row ? row_text : rt::String::null());
    bar.uf_regdw(dw);
    fuzz::require(bar.ddlb_column->TotalItems().get() == kItemCount, "the bar offers the text, number and date columns");

    // A filter before, to see whether the bar's own was taken.
    const std::string sentinel = "id > 0";
    fuzz::require(dw.SetFilter(rt::String(sentinel)).get() == 1 && dw.Filter().get() == 1, "the first filter applies");

    if (item > 0) bar.ddlb_column->choose(item);
    else bar.ddlb_column->SelectItem(0);
    user.choose_item(*bar.ddlb_compare, op);
    user.click(*bar.sle_1);
    // Typing takes characters; text with control bytes is set instead.
    bool printable = true;
    for (unsigned char c : value_bytes) printable = printable && c >= 0x20 && c != 0x7f;
    if ((switches & 1) && printable) {
        bar.sle_1->set_text("");
        user.type(value);
        user.press(13);
    } else {
        bar.sle_1->set_text(value);
        user.click(*bar.pb_1);
    }
    require_every_row(dw, "the bar's filter keeps every row in one of the two buffers");

    const std::string built = dw.Describe("DataWindow.Table.Filter").str();
    if (item > 0 && !data_text.empty()) {
        const char kind = kKinds[item - 1];
        const bool must_take = kind == 'c' || (kind == 'd' && rt::IsDate(data_text)) ||
                               (kind == 'n' && rt::IsNumber(data_text));
        if (must_take) fuzz::require(built != sentinel, "the filter the bar builds is taken");
        if (kind == 'd' && !rt::IsDate(data_text)) fuzz::require(built == sentinel, "a date that is no date filters nothing");
        const std::string_view o(op);
        // (A value that ends in half a character is compared without it.)
        if (item == 1 && value_in_row && whole_characters(row_text.str()) &&
            (o == "=" || o == "包含" || o == ">=" || o == "<=")) {
            const std::vector<long> ids = shown_ids(dw);
            bool kept = false;
            for (long id : ids) kept = kept || id == 1;
            fuzz::require(kept, "the row holding the value is kept: the value is only ever compared with");
        }
    } else {
        fuzz::require(built == sentinel || built.empty(), "without a column or a value no filter is built");
    }

    // The filter text it built, fed to the DataWindow again.
    if (built != sentinel) {
        const std::vector<long> kept = shown_ids(dw);
        fuzz::require(dw.SetFilter(rt::String(built)).get() == 1, "the built filter is taken again");
        fuzz::require(dw.Filter().get() == 1, "the built filter filters again");
        require_every_row(dw, "filtering again keeps every row");
        fuzz::require(shown_ids(dw) == kept, "the built filter applied again keeps the same rows");
    }

    user.click(*bar.st_3);
    fuzz::require(dw.Describe("DataWindow.Table.Filter").str().empty() && dw.RowCount().get() == kRows,
                  "全部 brings every row back");
    ui::Close(w.get());
    return 0;
}
