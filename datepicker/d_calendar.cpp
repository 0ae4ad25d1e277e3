/*
 * Builds the object syntax of d_calendar as one string and registers it under that name. heading()
 * and cell() each format one object line: the weekday heading texts stand at y 124, and the grid's
 * columns are placed with kCellX, cell_y, kCellWidth and kCellHeight from the header. build()
 * writes the table of 42 two-character columns, then the banner and its labels, the frame picture,
 * the headings and the cells, with the Saturday and Sunday columns coming last.
 * d_calendar_syntax() builds the string once and caches it, and register_d_calendar() hands that
 * string to the registry unless the name is already there.
 */
#include "datepicker/d_calendar.h"

#include <stdexcept>

#include "platform/datawindow/registry.h"

namespace datepicker {
namespace {

// The label font ("宋体" 9 point, GB2312) and the cells' font.
const char* const kLabelFont =
    R"SYN(font.face="宋体" font.height="-9" font.weight="400" font.family="0" font.pitch="2" font.charset="134")SYN";
// The cells use their own font; the headings and labels use kLabelFont. Both kinds of object
// append kClear for their background.
const char* const kCellFont =
    R"SYN(font.face="MS Sans Serif" font.height="-8" font.weight="400" font.family="2" font.pitch="2" font.charset="0")SYN";
const char* const kClear = R"SYN(background.mode="1" background.color="553648127")SYN";

// The heading sits at the x of the cell column below it and has the cells' width of 178, so its
// centred text lines up with the column. For example, x 229 is kCellX[1].
std::string heading(const char* name, int x, const char* text, const char* colour) {
    return std::string("text(band=detail alignment=\"2\" text=\"") + text + "\" border=\"0\" color=\"" + colour +
           "\" x=\"" + std::to_string(x) + "\" y=\"124\" height=\"56\" width=\"178\" name=" + name + " " + kLabelFont +
           " " + kClear + " )\n";
}

std::string cell(int n) {
    // Example: n 15 gives c 0 and r 2, so the cell is placed at x 41 and y 200 + 72 * 2 = 344, and
    // it is coloured 255 because column 0 counts as a weekend column.
    int c = (n - 1) % 7, r = (n - 1) / 7;
    bool weekend = c == 0 || c == 6;
    // The id equals n, which ties the object to the nth column of the table that build() writes,
    // named cell<n> there too.
    return "column(band=detail id=" + std::to_string(n) + " alignment=\"2\" tabsequence=0 border=\"0\" color=\"" +
           (weekend ? "255" : "0") + "\" x=\"" + std::to_string(kCellX[c]) + "\" y=\"" + std::to_string(cell_y(r)) +
           "\" height=\"" + std::to_string(kCellHeight) + "\" width=\"" + std::to_string(kCellWidth) +
           "\" format=\"[general]\" name=cell" + std::to_string(n) + " edit.limit=2 " + kCellFont + " " + kClear +
           " )\n";
}

// The cells of the weekday columns `first` ... `last`, week row by week row.
std::string cells(int first, int last) {
    std::string s;
    // Cell numbers run r * 7 + c + 1. With first 1 and last 5, row 0 yields cells 2 to 6 and row 5
    // yields cells 37 to 41.
    for (int r = 0; r < 6; ++r)
        for (int c = first; c <= last; ++c) s += cell(r * 7 + c + 1);
    return s;
}

std::string build() {
    std::string s = "release 9;\n"
                    "datawindow(units=0 timer_interval=0 color=16777215 processing=0 )\n"
                    "header(height=0 color=\"536870912\" )\n"
                    "summary(height=0 color=\"536870912\" )\n"
                    "footer(height=4 color=\"536870912\" )\n"
                    "detail(height=628 color=\"536870912\" )\n"
                    "table(";
    // The table declares cell1 to cell42 in order, so the nth table column matches the id that
    // cell(n) gives its column object.
    for (int n = 1; n <= kCells; ++n)
        s += "column=(type=char(2) updatewhereclause=yes name=cell" + std::to_string(n) + " dbname=\"cell" +
             std::to_string(n) + "\" )\n ";
    s += ")\n";
    s += R"SYN(rectangle(band=detail x="0" y="0" height="104" width="1390" name=r_1 brush.hatch="6" brush.color="134217741" pen.style="0" pen.width="5" pen.color="8388608" background.mode="2" background.color="1090519039" )
)SYN";
    s += std::string(R"SYN(text(band=detail alignment="2" text="月" border="0" color="1090519039" x="901" y="28" height="48" width="73" name=t_1 )SYN") +
         kLabelFont + " " + kClear + " )\n";
    s += std::string(R"SYN(text(band=detail alignment="2" text="年" border="0" color="1090519039" x="631" y="28" height="48" width="73" name=st_month )SYN") +
         kLabelFont + " " + kClear + " )\n";
    s += R"SYN(ellipse(band=detail x="1678" y="408" height="60" width="160" name=oval_1 brush.hatch="6" brush.color="15780518" pen.style="0" pen.width="5" pen.color="15780518" background.mode="2" background.color="15780518" )
bitmap(band=detail filename="pic\selectedate.bmp" x="1367" y="244" height="68" width="192" border="0" name=p_sel )
)SYN";
    // The headings for columns 1 to 5 are followed by their cells; the Saturday and Sunday
    // headings come after compute_today, each followed by its own column of cells.
    s += heading("t_3", 229, "星期一", "8388608");
    s += heading("t_4", 416, "星期二", "8388608");
    s += heading("t_5", 603, "星期三", "8388608");
    s += heading("t_6", 791, "星期四", "8388608");
    s += heading("t_7", 969, "星期五", "8388608");
    s += R"SYN(line(band=detail x1="37" y1="184" x2="1335" y2="184" name=l_1 pen.style="0" pen.width="5" pen.color="0" background.mode="2" background.color="78682240" )
)SYN";
    s += cells(1, 5);
    s += std::string(R"SYN(compute(band=detail alignment="0" expression="~"今天：~"+string(today(),~"YYYY年M月D日~")" border="0" color="255" x="32" y="572" height="56" width="649" format="[general]" name=compute_today font.face="宋体" font.height="-9" font.weight="700" font.family="0" font.pitch="2" font.charset="134" )SYN") +
         kClear + " )\n";
    s += heading("t_8", 1157, "星期六", "255");
    s += cells(6, 6);
    s += heading("t_2", 41, "星期日", "255");
    s += cells(0, 0);
    return s;
}

}  // namespace

const std::string& d_calendar_syntax() {
    // A function-local static is built on the first call only, and every later call returns a
    // reference to that same string.
    static const std::string syntax = build();
    return syntax;
}

void register_d_calendar() {
    auto& registry = dw::registry();
    // A second call finds the name already registered and returns without adding it again.
    if (registry.contains("d_calendar")) return;
    // add returns an error text that is empty on success; any other text becomes a
    // std::logic_error prefixed with the object's name.
    std::string err = registry.add("d_calendar", d_calendar_syntax());
    if (!err.empty()) throw std::logic_error("d_calendar: " + err);
}

}  // namespace datepicker
