#include "common_dw/uo_dw_cx.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/datawindow/scan.h"
#include "platform/datawindow/value.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/desktop.h"

namespace common_dw {
namespace {

void place(ui::WindowObject& c, int x, int y, int width, int height) {
    c.Move(x, y);
    c.Resize(width, height);
}

// A face at a size in points, weight 400, variable pitch.
void face(ui::Font& f, const char* name, int points, int charset, int family) {
    f.FaceName = name;
    f.TextSize = -points;
    f.Weight = 400;
    f.CharSet = charset;
    f.FontFamily = family;
    f.FontPitch = 2;
}

constexpr std::int32_t kBarColour = 33089231;
constexpr int kSwiss = 2;

uo_dw_cx& bar_of(const ui::Control& c) { return *static_cast<uo_dw_cx*>(c.parent_object()); }

// The value as the inside of a single-quoted literal of a filter expression.
std::string literal(const rt::String& v) { return dw::escape_literal(v.str(), '\''); }

// The value typed for a number column as the number's digits: commas
// grouping the whole part by three, and full-width digits, point, comma and
// signs as a Chinese input method types them, are read; nullopt when the
// text is no number.
std::optional<std::string> typed_number(const std::string& typed) {
    std::string ascii;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t w = rt::gbk_char_size(typed, i);
        const char half = w == 2 && static_cast<unsigned char>(typed[i]) == 0xA3
                              ? static_cast<char>(static_cast<unsigned char>(typed[i + 1]) - 0x80)
                              : '\0';
        if ((half >= '0' && half <= '9') || (half != '\0' && std::string_view(".,+-").find(half) != std::string_view::npos))
            ascii += half;
        else
            ascii.append(typed, i, w);
        i += w;
    }
    static const dw::ColType kAnyDecimal{dw::ColType::Decimal, rt::Decimal::kMaxScale};
    const std::optional<dw::Value> v = dw::read_formatted(ascii, "#,##0", kAnyDecimal);
    if (!v || v->is_null()) return std::nullopt;
    return v->text();
}

}  // namespace

uo_dw_cx::uo_dw_cx() {
    set_width(1426);
    set_height(108);
    BackColor = kBarColour;
    TabTextColor = ui::colour::WindowText;

    // The label stands on one line before the lists, which move right for
    // it; the value box gives up that room.  The operator list shows its
    // items in the column list's font.
    ddlb_compare = add<Compare>("ddlb_compare");
    place(*ddlb_compare, 499, 8, 251, 380);
    ddlb_compare->TabOrder = 40;
    ddlb_compare->VScrollBar = true;
    ddlb_compare->TextColor = ui::colour::WindowText;
    face(ddlb_compare->font, "Arial", 9, 0, kSwiss);
    for (const char* op : {"包含", "=", ">", ">=", "<", "<="}) ddlb_compare->AddItem(op);

    st_4 = add<ui::StaticText>("st_4");
    place(*st_4, 0, 24, 120, 64);
    st_4->Text = "查询";
    st_4->BackColor = kBarColour;
    st_4->FocusRectangle = false;
    face(st_4->font, "宋体", 9, 134, 0);

    st_3 = add<All>("st_3");
    place(*st_3, 1307, 16, 110, 72);
    st_3->Text = "全部";
    st_3->TextColor = 16711680;
    st_3->BackColor = kBarColour;
    st_3->Pointer = "HyperLink!";
    st_3->FocusRectangle = false;
    face(st_3->font, "Arial", 9, 0, kSwiss);
    st_3->font.Underline = true;

    pb_1 = add<Search>("pb_1");
    place(*pb_1, 1189, 8, 110, 88);
    pb_1->TabOrder = 30;
    pb_1->PictureName = "Search!";
    pb_1->Text = "";

    sle_1 = add<Value>("sle_1");
    place(*sle_1, 755, 8, 429, 92);
    sle_1->TabOrder = 20;
    sle_1->TextColor = ui::colour::WindowText;
    sle_1->Border = ui::BorderStyle::Lowered;
    face(sle_1->font, "宋体", 9, 134, 0);

    ddlb_column = add<ui::DropDownListBox>("ddlb_column");
    place(*ddlb_column, 124, 8, 370, 1000);
    ddlb_column->TabOrder = 10;
    ddlb_column->VScrollBar = true;
    ddlb_column->TextColor = ui::colour::WindowText;
    face(ddlb_column->font, "Arial", 9, 0, kSwiss);
    ddlb_column->BringToTop();
}

rt::EventResult uo_dw_cx::Compare::constructor() {
    // The first operator chosen, not only shown: the keys go on from it.
    SelectItem(1);
    return rt::no_value;
}

rt::EventResult uo_dw_cx::Search::clicked() {
    bar_of(*this).search();
    return rt::no_value;
}

rt::EventResult uo_dw_cx::Value::modified() {
    bar_of(*this).pb_1->TriggerEvent("clicked");
    return rt::no_value;
}

rt::EventResult uo_dw_cx::All::clicked() {
    bar_of(*this).remove_all();
    return rt::no_value;
}

// --- attaching ----------------------------------------------------------------------

void uo_dw_cx::uf_regdw(ui::DataWindowControl& is_dw) {
    idw_taget = rt::Ref<ui::DataWindowControl>(&is_dw);
    ddlb_column->Reset();
    uf_addcolumn();
    if (ld.is_null() || ld.get() == 0) ld = 1;
    const long shown = ld.get();
    if (shown >= 1 && shown <= ddlb_column->TotalItems().get())
        ddlb_column->SelectItem(static_cast<int>(shown));
    else
        ddlb_column->SelectItem(0);  // no such item: nothing chosen
}

void uo_dw_cx::uf_addcolumn() {
    ui::DataWindowControl* dw = idw_taget.get();
    if (!dw) return;
    const rt::Integer columns = rt::IntegerOf(dw->Describe("DataWindow.Column.Count"));
    const long count = columns.is_null() ? 0 : columns.get();
    for (long i = 1; i <= count; ++i) {
        const rt::String name = dw->Describe("#" + rt::StringOf(rt::Long(static_cast<std::int32_t>(i))) + ".Name");
        const rt::String header = dw->Describe(name + "_t.Text");
        const rt::String type = rt::Left(dw->Describe(name + ".coltype"), 4);
        if (header == "!") continue;
        rt::String code;
        if (type == "char") code = "c";
        else if (type == "date") code = "d";
        else if (type == "numb" || type == "deci" || type == "long") code = "n";
        else continue;
        const long k = ddlb_column->TotalItems().get() + 1;
        str_col[rt::Long(static_cast<std::int32_t>(k))] = str_column{name, header, code};
        ddlb_column->InsertItem(header, static_cast<int>(k));
    }
}

// --- searching ------------------------------------------------------------------------

long uo_dw_cx::chosen() const {
    const rt::String& text = ddlb_column->Text;
    if (text.is_null() || text.empty()) return 0;
    // The chosen item itself (labels may repeat or begin alike); a text set
    // by a script names the first item that reads exactly so.
    long i = ddlb_column->selected();
    if (i < 1 || ddlb_column->text_of(static_cast<int>(i)) != text) {
        i = 0;
        for (std::size_t k = 0; k < ddlb_column->items().size() && i == 0; ++k)
            if (ddlb_column->items()[k] == text) i = static_cast<long>(k + 1);
    }
    return i <= str_col.upper_bound() ? i : 0;
}

bool uo_dw_cx::build_filter(rt::String& filter) {
    filter = "";
    const rt::String data = rt::Upper(rt::Trim(sle_1->Text));
    const long i = chosen();
    if (i == 0) return true;
    const str_column& col = str_col[rt::Long(static_cast<std::int32_t>(i))];
    rt::String compare = ddlb_compare->Text;
    if (col.colname.empty() || data.empty()) return true;
    if (col.coltype == "c") {
        // The shown text in capitals, as the value is: a search finds its
        // text in any letter case (only ASCII letters change, never the
        // second byte of a Chinese character).
        // Above the value is asked of the text as it stands too: a text that
        // lay above it only through a lower-case letter (ABa against ABC)
        // is still found.
        const rt::String text = "LookUpDisplay(" + col.colname + ")";
        const rt::String shown = "upper(" + text + ")";
        const rt::String value = "'" + literal(data) + "'";
        if (compare == "包含")
            filter = shown + " like '%" + literal(data) + "%'";
        else if (compare == ">" || compare == ">=")
            filter = "(" + shown + " " + compare + value + " or " + text + " " + compare + value + ")";
        else
            filter = shown + " " + compare + value;
        return true;
    }
    if (compare == "包含") compare = "=";
    if (col.coltype == "n") {
        const std::optional<std::string> number = typed_number(data.str());
        if (!number) {
            ui::MessageBox("警告", "数字格式不对！", rt::Icon::StopSign);
            return false;
        }
        filter = col.colname + " " + compare + "'" + *number + "'";
    } else if (col.coltype == "d") {
        if (!rt::IsDate(data)) {
            ui::MessageBox("警告", "日期格式不对！", rt::Icon::StopSign);
            return false;
        }
        filter = "string(" + col.colname + ",\"yyyy/mm/dd\")" + compare + " '" +
                 rt::StringOf(rt::DateOf(data), "yyyy/mm/dd") + "'";
    }
    return true;
}

void uo_dw_cx::search() {
    ui::DataWindowControl* dw = idw_taget.get();
    if (!dw) return;
    if (ddlb_column->Text.is_null() || ddlb_column->Text.empty()) return;
    rt::String filter;
    if (!build_filter(filter)) return;
    dw->SetFilter(filter);
    dw->Filter();
}

void uo_dw_cx::remove_all() {
    ui::DataWindowControl* dw = idw_taget.get();
    if (!dw) return;
    dw->SetFilter("");
    dw->Filter();
}

}  // namespace common_dw
