/*
 * Builds the DataWindow syntax texts of two objects and registers each in the datawindow registry
 * under its name. comdep() starts from a fixed table block and appends a header text and a detail
 * column for each entry of its column list. foot() starts from a fixed table block and appends
 * pictures, texts and lines made by the text(), line() and picture() helpers. Each syntax accessor
 * builds its text once and hands out the same string afterwards. Each register function adds it to
 * the registry only if the name is not there yet.
 */
#include "controls/category_objects.h"

#include <stdexcept>

#include "platform/datawindow/registry.h"

namespace controls {

namespace {

// Font attributes shared by every header text and detail column of comdep() and by st_width of
// foot().
const char* const kArial12 =
    R"(font.face="Arial" font.height="-12" font.weight="400" font.family="2" font.pitch="2" font.charset="0")";

// Each header text is named after its column plus "_t", the two characters uf_sortdw cuts off a
// header name to find the column it sorts.
std::string comdep() {
    std::string s = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=92 )
detail(height=104 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(50) update=yes updatewhereclause=yes key=yes name=lvid dbname="t_lvst.lvid" )
 column=(type=char(50) update=yes updatewhereclause=yes name=lvname dbname="t_lvst.lvname" )
 column=(type=char(50) update=yes updatewhereclause=yes name=lvprt dbname="t_lvst.lvprt" )
 retrieve="SELECT t_lvst.lvid, t_lvst.lvname, t_lvst.lvprt FROM t_lvst ORDER BY t_lvst.lvid ASC"
 update="t_lvst" updatewhere=0 updatekeyinplace=no )
)SYN";
    // id is the column's place in the table block (1 for lvid, matching the order there). x and
    // width are used by both the header text and the detail column, so the two line up. tab is the
    // tab sequence.
    struct Col {
        const char* name;
        const char* label;
        int id, x, width, tab;
    };
    // Each column starts 9 units after the previous one ends: 9 + 384 = 393, so lvname starts at
    // 402; 402 + 672 = 1074, so lvprt starts at 1083.
    const Col cols[] = {{"lvid", "Lvid", 1, 9, 384, 10}, {"lvname", "Lvname", 2, 402, 672, 20},
                        {"lvprt", "Lvprt", 3, 1083, 384, 30}};
    // All header texts are appended before any detail column, so the syntax lists the texts first.
    for (const Col& c : cols)
        s += std::string("text(band=header alignment=\"2\" text=\"") + c.label + "\" border=\"0\" color=\"0\" x=\"" +
             std::to_string(c.x) + "\" y=\"8\" height=\"76\" width=\"" + std::to_string(c.width) + "\" name=" +
             c.name + "_t " + kArial12 + " background.mode=\"1\" background.color=\"536870912\" )\n";
    // edit.limit=50 matches the char(50) type each column has in the table block.
    for (const Col& c : cols)
        s += "column(band=detail id=" + std::to_string(c.id) + " alignment=\"0\" tabsequence=" + std::to_string(c.tab) +
             " border=\"0\" color=\"0\" x=\"" + std::to_string(c.x) + "\" y=\"8\" height=\"88\" width=\"" +
             std::to_string(c.width) + "\" format=\"[general]\" name=" + c.name + " edit.limit=50 edit.case=any " +
             kArial12 + " background.mode=\"1\" background.color=\"536870912\" )\n";
    return s;
}

// Font A: the traditional face kept by name (character set 136); B: 宋体; C: Arial 12.
const char* const kFontA =
    R"(font.face="新細明體" font.height="-9" font.weight="400" font.family="1" font.pitch="2" font.charset="136")";
// Used by t_1, t_2 and the sys_date column.
const char* const kFontB =
    R"(font.face="宋体" font.height="-9" font.weight="400" font.family="0" font.pitch="2" font.charset="134")";
// Default extra attributes of text(); foot() also appends them to the sys_date column.
const char* const kClear = R"(background.mode="1" background.color="536870912")";

// A detail-band text. A given extra replaces kClear entirely, so a caller that wants kClear plus
// more passes both, as st_unitname does.
std::string text(const char* name, int x, int y, int w, int h, const char* content, const char* colour,
                 const char* font, const std::string& extra = kClear) {
    return std::string("text(band=detail alignment=\"0\" text=\"") + content + "\" border=\"0\" color=\"" + colour +
           "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" height=\"" + std::to_string(h) +
           "\" width=\"" + std::to_string(w) + "\" name=" + name + " " + font + " " + extra + " )\n";
}

// A detail-band line whose pen style, pen width and background attributes are the same for every
// line.
std::string line(const char* name, int x1, int y1, int x2, int y2, const char* colour) {
    return std::string("line(band=detail x1=\"") + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) +
           "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\" name=" + name +
           " pen.style=\"0\" pen.width=\"5\" pen.color=\"" + colour +
           "\" background.mode=\"2\" background.color=\"16777215\" )\n";
}

// A detail-band bitmap. extra follows visible="1", for example a mouse pointer; it is empty by
// default.
std::string picture(const char* name, int x, int y, int w, int h, const char* file, const char* extra = "") {
    return std::string("bitmap(band=detail filename=\"") + file + "\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" height=\"" + std::to_string(h) + "\" width=\"" + std::to_string(w) +
           "\" border=\"0\" name=" + name + " visible=\"1\" " + extra + " )\n";
}

// The table declares user, begin and sys_date, but only sys_date (id=3) gets a column control;
// user and begin have none.
std::string foot() {
    std::string s = R"SYN(release 9;
datawindow(units=0 color=15780518 processing=0 )
header(height=0 )
summary(height=0 )
footer(height=0 )
detail(height=76 )
table(column=(type=char(32) updatewhereclause=yes name=user dbname="user" )
 column=(type=time updatewhereclause=yes name=begin dbname="begin" )
 column=(type=datetime updatewhereclause=yes name=sys_date dbname="sys_date" )
 )
)SYN";
    // Grey lines lie along y 0 and on the left of each panel, white lines along y 68 and on the
    // right.
    const char* grey = "8421504";
    const char* white = "16777215";
    // Only p_2 and st_unitname carry the HyperLink pointer.
    s += picture("p_2", 18, 4, 73, 64, "pic\\info.gif", "pointer=\"HyperLink!\"");
    s += text("st_unitname", 110, 8, 443, 56, "", "255", kFontA, std::string(kClear) + " pointer=\"HyperLink!\"");
    s += picture("p_3", 581, 4, 73, 64, "pic\\user.gif");
    s += text("st_user", 677, 8, 288, 56, "", "0", kFontA);
    s += text("st_user1", 983, 8, 320, 56, "", "0", kFontA);
    s += picture("p_4", 1344, 4, 69, 60, "bmp\\suggestion.gif");
    s += text("st_message", 1426, 8, 1646, 56, "", "0", kFontA);
    s += line("l_1", 9, 0, 9, 68, grey);
    s += line("l_17", 9, 0, 974, 0, grey);
    s += line("l_16", 14, 68, 978, 68, white);
    s += line("l_15", 558, 4, 558, 72, white);
    s += line("l_11", 567, 0, 567, 68, grey);
    s += line("l_12", 960, 0, 1522, 0, grey);
    s += line("l_13", 965, 68, 1499, 68, white);
    s += line("l_14", 1317, 4, 1317, 72, white);
    s += line("l_3", 1330, 0, 1330, 72, grey);
    s += line("l_9", 1504, 0, 2085, 0, grey);
    s += line("l_10", 1499, 68, 2080, 68, white);
    s += line("l_2", 2066, 0, 2446, 0, grey);
    s += line("l_6", 2066, 68, 2464, 68, white);
    s += line("line_1", 2400, 0, 3598, 0, grey);
    s += line("line_2", 2455, 68, 3593, 68, white);
    // Below the band: never shown.
    s += text("st_width", 1829, 164, 539, 76, "0", "0", kArial12,
              R"(background.mode="0" background.color="16777215" visible="1~t0")");
    s += text("t_1", 23, 160, 1417, 392,
              "此数据窗用来在 MDI FRAME 窗口下设置状态条~r~n可调用函数：~r~nwf_cm_setprocess(int Percent)~r~nsetmicrohelp(string mess)",
              "0", kFontB, R"(background.mode="0" background.color="15780518")");
    s += text("t_2", 1577, 280, 407, 56, "取服务器时间：", "0", kFontB);
    // tabsequence=0 keeps the field out of tab order; it shows the value as a short date followed
    // by the time.
    s += std::string("column(band=detail id=3 alignment=\"0\" tabsequence=0 border=\"0\" color=\"0\" x=\"1979\" "
                     "y=\"272\" height=\"56\" width=\"247\" format=\"[shortdate] [time]\" name=sys_date ") +
         kFontB + " " + kClear + " )\n";
    return s;
}

// A name that is already registered is skipped, so repeated register calls are harmless. Syntax
// the registry refuses throws logic_error, with the object name before the registry's error text.
void add(const char* name, const std::string& syntax) {
    auto& r = dw::registry();
    if (r.contains(name)) return;
    const std::string err = r.add(name, syntax);
    if (!err.empty()) throw std::logic_error(std::string(name) + ": " + err);
}

}  // namespace

// A function-local static, built on the first call; every later call returns the same string.
const std::string& dw_tvp_comdep_syntax() {
    static const std::string s = comdep();
    return s;
}

const std::string& d_window_foot_syntax() {
    static const std::string s = foot();
    return s;
}

// Both register functions use the cached syntax text, so it is built at most once even when
// registration is repeated.
void register_dw_tvp_comdep() { add("dw_tvp_comdep", dw_tvp_comdep_syntax()); }
void register_d_window_foot() { add("d_window_foot", d_window_foot_syntax()); }

}  // namespace controls
