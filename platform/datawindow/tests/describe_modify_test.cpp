/*
 * Drives the DataWindow's Modify and Describe request texts against the d_goods fixture and a few
 * syntaxes written inline. Most tests walk a table of cases through modify, which answers an empty
 * text when a request is taken and an error text otherwise, then check what describe answers for
 * chosen paths. Within a test the same object carries over from case to case, so later cases see
 * what earlier ones made, changed or destroyed. Refusals are proved to change nothing by comparing
 * describe("datawindow.syntax") before and after. Weak object references, style processing codes
 * and a seeded stream of random requests complete the checks.
 */
#include <gtest/gtest.h>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/encoding.h"

namespace {

using dw::DataWindow;

// Each TEST_F of this fixture gets a new DataWindow already loaded with d_goods, so no test sees
// changes another made.
class Goods : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before set_dataobject, as every test here that loads a fixture by name also does.
        dwtest::register_fixtures();
        // ASSERT inside SetUp stops the test before its body runs if d_goods cannot be loaded.
        ASSERT_TRUE(d.set_dataobject("d_goods"));
    }
    // The object every case of a table modifies in turn.
    DataWindow d;
};

// The request texts the grid and query subsystems send, each followed by the
// Describe answers it must produce.
TEST_F(Goods, QuotedRequestsTakeEffect) {
    // One request and the Describe answers expected once it is taken; "!" is the answer for an
    // object or property that does not exist, as the DESTROY cases show.
    struct Case {
        std::string request;
        // Pairs of path and answer, checked in order after the request succeeds.
        std::vector<std::pair<std::string, std::string>> expect;
    } cases[] = {
        // arrow bitmap (clean form), two blanks where the text has them
        {"create bitmap(band=foreground filename=\"ico/down.gif\"  x=\"348\tInteger(describe('qty.X')) + (Integer(describe('qty.Width')) - 70)\" y=\"24\"  height=\"33\" width=\"51\" border=\"0\" name=p_qty visible=\"1\")",
         {{"p_qty.type", "bitmap"}, {"p_qty.band", "foreground"}, {"p_qty.filename", "ico/down.gif"},
          {"p_qty.x", "348\tInteger(describe('qty.X')) + (Integer(describe('qty.Width')) - 70)"},
          {"p_qty.y", "24"}, {"p_qty.height", "33"}, {"p_qty.width", "51"}, {"p_qty.visible", "1"}}},
        {"p_qty.filename = \"ico/up.gif\"", {{"p_qty.filename", "ico/up.gif"}}},
        {"DESTROY p_qty", {{"p_qty.type", "!"}}},
        // header separators and band lines
        {"Create line(band=foreground x1=\"618\" y1=\"12\" x2=\"618\" y2=\"68\" name=qty_t_line1 visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"11716039\"  background.mode=\"2\" background.color=\"11716039\" )",
         {{"qty_t_line1.x1", "618"}, {"qty_t_line1.y2", "68"}, {"qty_t_line1.pen.color", "11716039"},
          {"qty_t_line1.background.mode", "2"}, {"qty_t_line1.text", "!"}, {"qty_t_line1.x", "!"}}},
        {"Create line(band=header x1=\"0\" y1=\"72\" x2=\"927\" y2=\"72\"  name=headerline1 visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"10789024\tRGB(226,222,205)\"  background.mode=\"2\" background.color=\"16777215\" )",
         {{"headerline1.pen.color", "10789024\tRGB(226,222,205)"}, {"headerline1.band", "header"}}},
        {"headerline1.x1=\"0\"", {{"headerline1.x1", "0"}}},
        {"headerline1.x2=\"1200\"", {{"headerline1.x2", "1200"}}},
        {"Destroy qty_t_line1", {{"qty_t_line1.type", "!"}}},
        // hot-track rectangle naming the band twice: the last band wins
        {"create rectangle(band=header  band=foreground x=\"418\" y=\"66\" height=\"10\" width=\"200\" name=qty_t_rect visible=\"0\" brush.color=\"33023\" pen.style=\"0\" pen.width=\"5\" pen.color=\"33023\"  background.mode=\"2\" background.color=\"33023\" )",
         {{"qty_t_rect.band", "foreground"}, {"qty_t_rect.visible", "0"}, {"qty_t_rect.brush.color", "33023"}}},
        {"qty_t_rect.visible='1'", {{"qty_t_rect.visible", "1"}}},
        {"qty_t_rect.width=300 qty_t_rect.x=500", {{"qty_t_rect.width", "300"}, {"qty_t_rect.x", "500"}}},
        // header look
        {"qty_t.y=\"8\"", {{"qty_t.y", "8"}}},
        {"qty_t.height=\"68\"", {{"qty_t.height", "68"}}},
        {"qty_t.border=\"0\"", {{"qty_t.border", "0"}}},
        {"qty_t.color=\"33554432\"", {{"qty_t.color", "33554432"}}},
        {"qty_t.background.color=\"67108864\"", {{"qty_t.background.color", "67108864"}}},
        {"qty_t.font.face=\"Tahoma\"", {{"qty_t.font.face", "Tahoma"}}},
        {"qty_t.font.height=\"-8\"", {{"qty_t.font.height", "-8"}}},
        {"qty_t.Text=\"  Q~\"t~~y\"", {{"qty_t.Text", "  Q\"t~y"}}},
        {"name_t.text='it~'s'", {{"name_t.text", "it's"}}},
        {"qty_t.Text = 'Qty ▲'", {{"qty_t.text", "Qty ▲"}}},
        {"DataWindow.Header.Height='84'", {{"DataWindow.Header.Height", "84"}}},
        {"DataWindow.Header.Color= '16312015'", {{"datawindow.header.color", "16312015"}}},
        {"DataWindow.HorizontalScrollPosition=120", {{"DataWindow.HorizontalScrollPosition", "120"}}},
        // layout batches
        // A hidden column takes no room in the grid: it sits where the next
        // column (the date) now starts.
        {"qty.x='20' qty.Width='300' qty.visible='0' qty_t.visible='0'",
         {{"qty.x", "409"}, {"qty_t.x", "409"}, {"rq.x", "409"}, {"qty.width", "300"}, {"qty_t.width", "300"},
          {"qty.visible", "0"}}},
        {"qty.visible=false", {{"qty.visible", "0"}}},
        {"qty.Visible='1' qty_t.visible=1", {{"qty.visible", "1"}, {"qty_t.visible", "1"}}},
        // edit and protect
        {"qty.Protect=1 qty.Background.Mode=0 qty.Edit.DisplayOnly=yes",
         {{"qty.protect", "1"}, {"qty.background.mode", "0"}, {"qty.edit.displayonly", "yes"}, {"qty.edit.style", "edit"}}},
        {"rq.EditMask.DisplayOnly=no rq.Format=\"yyyy-mm-dd\"", {{"rq.editmask.displayonly", "no"}, {"rq.format", "yyyy-mm-dd"}}},
        {"#3.background.color='16777215'", {{"qty.background.color", "16777215"}}},
        {"datawindow.readonly=yes", {{"DataWindow.ReadOnly", "yes"}}},
        {"DataWindow.ReadOnly=Yes", {{"datawindow.readonly", "yes"}}},
        // query editor requests
        {"name.values = \"等于\t=/大于\t>/\"", {{"name.values", "等于\t=/大于\t>/"}}},
        {"name.dddw.name='d_layout' name.dddw.DisplayColumn ='colname' name.dddw.DataColumn='xh' name.dddw.Allowedit=yes ",
         {{"name.dddw.name", "d_layout"}, {"name.dddw.displaycolumn", "colname"}, {"name.dddw.datacolumn", "xh"},
          {"name.dddw.allowedit", "yes"}, {"name.edit.style", "dddw"}}},
        {"name.ddlb.limit=40 name.ddlb.allowedit=yes  name.ddlb.vscrollbar=yes ", {{"name.ddlb.limit", "40"}, {"name.edit.style", "ddlb"}}},
        {"name.editmask.mask= \"####/##/##\"", {{"name.editmask.mask", "####/##/##"}, {"name.edit.style", "editmask"}}},
        {"datawindow.header.height = 0 name.tabsequence = 0 rq.tabsequence = 0 qty.edit.displayonly = 'yes'",
         {{"datawindow.header.height", "0"}, {"name.tabsequence", "0"}, {"qty.edit.displayonly", "yes"}}},
        // printing
        {"datawindow.print.page.rangeinclude = 2 datawindow.print.collate = no datawindow.print.page.range = '2,5,8-10' datawindow.print.copies = 3 datawindow.print.filename = '' ",
         {{"datawindow.print.page.rangeinclude", "2"}, {"datawindow.print.collate", "no"},
          {"datawindow.print.page.range", "2,5,8-10"}, {"datawindow.print.copies", "3"}, {"datawindow.print.filename", ""}}},
        {"datawindow.print.preview=yes datawindow.print.preview.rulers=yes",
         {{"datawindow.print.preview", "yes"}, {"datawindow.print.preview.rulers", "yes"}}},
        // SELECT rewrite (not bound: parsed only)
        {"DataWindow.Table.Select=\"SELECT ~\"goods~\".~\"id~\" FROM goods WHERE qty > 1\"",
         {{"DataWindow.Table.Select", "SELECT ~\"goods~\".~\"id~\" FROM goods WHERE qty > 1"},
          {"DataWindow.Table.SQLSelect", "SELECT ~\"goods~\".~\"id~\" FROM goods WHERE qty > 1"}}},
        // A tilde (SQL's bitwise not, or inside a literal) comes back escaped
        // too, so the answer written back is the same statement.
        {"DataWindow.Table.Select=\"SELECT ~~id FROM goods WHERE name = '~~1'\"",
         {{"DataWindow.Table.Select", "SELECT ~~id FROM goods WHERE name = '~~1'"}}},
        // Line breaks stay as they are (the answer is SQL a scanner reads);
        // a character whose second byte is a tilde (0x81 0x7E) gets no escape.
        {"DataWindow.Table.Select=\"SELECT id~nFROM goods WHERE name = '\x81\x7E~~'\"",
         {{"DataWindow.Table.Select", "SELECT id\nFROM goods WHERE name = '\x81\x7E~~'"}}},
        // barcode bars: several statements in one request, leading and trailing blanks
        {" create text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"20\t20 + f_bar( qty,2,1,1)\" y=\"4\" height=\"1\t f_bar( qty,2,1,2) \" width=\"1\" html.valueishtml=\"0\"  name=t_bar_qty1  tag=\"*\"  visible=\"1\"  font.face=\"Arial\" font.height=\"-12\" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" background.color=\"0\" ) create text(band=detail text=\"\" x=\"30\" y=\"4\" height=\"9\" width=\"1\" name=t_bar_qty2 ) ",
         {{"t_bar_qty1.height", "1\t f_bar( qty,2,1,2) "}, {"t_bar_qty1.tag", "*"}, {"t_bar_qty2.x", "30"}}},
        {" destroy t_bar_qty1 ", {{"t_bar_qty1.type", "!"}, {"t_bar_qty2.type", "text"}}},
        {"", {}},
    };
    // Set before the loop because the HorizontalScrollPosition=120 case needs a view narrower than
    // the columns to scroll.
    d.set_size(500, 1200);  // narrower than the goods' columns: the scroll position has room
    // The bars' function is the application's: registered before they are made.
    dw::register_function("f_bar", [](const std::vector<dw::Value>&) { return dw::Value::number(1); }, 4);
    // Cases run in order on one object and build on each other: p_qty is created, its filename
    // changed, then destroyed; qty_t_line1 is created and later destroyed; t_bar_qty2 must still
    // exist after t_bar_qty1 goes.
    for (auto& c : cases) {
        // Every request here must be taken; the last case checks that an empty request is taken
        // too.
        EXPECT_EQ(d.modify(c.request), "") << c.request;
        // The message names both the request and the path, so a failure points to the exact case.
        for (auto& [path, answer] : c.expect) EXPECT_EQ(d.describe(path), answer) << c.request << " / " << path;
    }
    // Removed once the loop is done so the name does not stay registered for the tests that
    // follow.
    dw::unregister_function("f_bar");
    // The log holds the exact texts.
    bool found = false;
    // The log keeps the request as typed, upper-case DESTROY included, not a normalised form.
    for (auto& e : d.log())
        if (e.what == dw::LogEntry::Modify && e.text == "DESTROY p_qty") found = true;
    EXPECT_TRUE(found);
}

// Every request here is refused, and the error must contain the text named for it, usually the
// clause or word at fault.
TEST_F(Goods, FailingClauseStopsTheRequestAndNamesIt) {
    struct Case {
        const char* request;
        // A substring the error must contain, not the whole message.
        const char* named;  // text the error must contain
    } cases[] = {
        {"DESTROY p_", "p_"},
        {"destroy", "destroy"},
        {"nothere.x=5", "nothere"},
        {"qty_t.x=!", "qty_t.x=!"},
        {".Text = 'x'", ".Text"},
        {"qty.x=abc", "qty.x=abc"},
        {"qty.visible='maybe'", "maybe"},
        {"qty.x", "qty.x"},
        {"qty.x='open", "qty.x"},
        {"create bitmap(band=nowhere name=b1)", "create"},
        {"create widget(name=w1)", "widget"},
        {"create text(band=detail name=name_t)", "already exists"},
        {"datawindow.print.page.range='2,,5'", "page range"},
        {"datawindow.print.copies='-1'", "copies"},
        {"datawindow.print.page.rangeinclude=7", "rangeinclude"},
        {"DataWindow.Table.Select='DELETE FROM goods'", "Table.Select"},
        {"qty.x=\"5\tInteger(\"", "expression"},
        {"qty.text='x'", "no property text"},
        {"datawindow.processing=0", "processing"},
        {"DataWindow.=o", "DataWindow."},
        {"DataWindow.print..x=1", "print..x"},
    };
    // Taken once before all the failing cases; comparing it afterwards proves none of them changed
    // anything.
    std::string before = d.describe("datawindow.syntax");
    for (auto& c : cases) {
        // The answer must be non-empty and contain the named text.
        std::string r = d.modify(c.request);
        EXPECT_NE(r, "") << c.request;
        EXPECT_NE(r.find(c.named), std::string::npos) << c.request << " -> " << r;
    }
    EXPECT_EQ(d.describe("datawindow.syntax"), before);  // nothing changed
    // Earlier clauses stay applied, later ones are not applied.
    std::string r = d.modify("qty.width=40 nothere.x=5 name.width=999");
    // The column is the 1-based position of the failing clause: "qty.width=40" is 12 characters,
    // the blank is 13, so "nothere" starts at column 14.
    EXPECT_NE(r.find("Column 14"), std::string::npos) << r;
    // The clause before the failing one stays applied.
    EXPECT_EQ(d.describe("qty.width"), "40");
    // 400 is name's width as loaded, so the clause after the failing one was not applied.
    EXPECT_EQ(d.describe("name.width"), "400");
}

// A property the object's kind does not have, or a value outside the
// property's range, is refused with the clause named, and nothing changes;
// the values in range are taken.
TEST_F(Goods, PropertiesAndTheirRangesAreChecked) {
    // Makes a line and a rectangle so the pen and brush cases have objects of those kinds to act
    // on.
    ASSERT_EQ(d.modify("create line(band=detail x1=0 y1=0 x2=100 y2=0 name=l_1) "
                       "create rectangle(band=detail x=0 y=0 width=100 height=50 name=r_1)"),
              "");
    struct Case {
        const char* request;
        // An empty text means the request must be taken; otherwise the error must contain it.
        const char* named;  // "" when taken, else a text the error names
        // Checked after every case, taken or refused, so refused cases also prove the value is
        // untouched.
        const char* path;   // what Describe answers afterwards
        const char* answer;
    } cases[] = {
        // property names by the object's kind
        {"name_t.colour=255", "colour", "name_t.colour", "!"},
        {"name_t.x1=5", "x1", "name_t.x1", "!"},
        {"l_1.x=5", "l_1 has no property x", "l_1.x", "!"},
        {"l_1.brush.color=255", "brush.color", "l_1.brush.color", "!"},
        {"qty.edit.limt=5", "edit.limt", "qty.edit.limt", "!"},
        {"name_t.edit.limit=5", "edit.limit", "name_t.edit.limit", "!"},
        {"qty.expression='1'", "expression", "qty.expression", "!"},
        {"DataWindow.Colour=255", "colour", "DataWindow.Colour", "!"},
        {"DataWindow.Header.Colour=255", "colour", "DataWindow.Header.Colour", "!"},
        // ranges
        {"name_t.alignment='9'", "alignment", "name_t.alignment", "2"},
        {"name_t.alignment='3'", "", "name_t.alignment", "3"},
        {"name_t.border='12'", "border", "name_t.border", "0"},
        {"name_t.border='6'", "", "name_t.border", "6"},
        {"name_t.background.mode=3", "background.mode", "name_t.background.mode", "1"},
        {"name_t.color='red'", "color", "name_t.color", "33554432"},
        {"name_t.color='-1'", "color", "name_t.color", "33554432"},
        {"name_t.color='16777216'", "color", "name_t.color", "33554432"},
        {"name_t.color='red~tRGB(255,0,0)'", "color", "name_t.color", "33554432"},
        {"name_t.color='255'", "", "name_t.color", "255"},
        {"name_t.color='67108864'", "", "name_t.color", "67108864"},
        {"name_t.color='33554432'", "", "name_t.color", "33554432"},
        {"name_t.background.color='536870912'", "", "name_t.background.color", "536870912"},
        {"name_t.background.color='1073741824'", "", "name_t.background.color", "1073741824"},
        {"name_t.color='0~tif(qty > 10, 255, 0)'", "", "name_t.color", "0\tif(qty > 10, 255, 0)"},
        {"name_t.font.height='0'", "font.height", "name_t.font.height", "-9"},
        {"name_t.font.height='-10'", "", "name_t.font.height", "-10"},
        {"name_t.font.height='48'", "", "name_t.font.height", "48"},
        {"name_t.font.height='-1.5'", "font.height", "name_t.font.height", "48"},
        {"name_t.font.weight='5000'", "font.weight", "name_t.font.weight", "400"},
        {"name_t.font.weight='700'", "", "name_t.font.weight", "700"},
        {"name_t.font.italic='2'", "font.italic", "name_t.font.italic", "0"},
        {"name_t.font.italic=yes", "", "name_t.font.italic", "1"},
        {"name_t.font.strikethrough='x'", "font.strikethrough", "name_t.font.strikethrough", "0"},
        {"name_t.font.family=9", "font.family", "name_t.font.family", "2"},
        {"name_t.font.pitch=3", "font.pitch", "name_t.font.pitch", "2"},
        {"name_t.font.charset=300", "font.charset", "name_t.font.charset", "0"},
        {"name_t.font.charset=134", "", "name_t.font.charset", "134"},
        {"qty.tabsequence=-1", "tabsequence", "qty.tabsequence", "20"},
        {"qty.tabsequence=40000", "tabsequence", "qty.tabsequence", "20"},
        {"qty.tabsequence=abc", "tabsequence", "qty.tabsequence", "20"},
        {"l_1.pen.style=9", "pen.style", "l_1.pen.style", "0"},
        {"l_1.pen.width=-1", "pen.width", "l_1.pen.width", "1"},
        {"l_1.pen.color=abc", "pen.color", "l_1.pen.color", "0"},
        {"l_1.pen.style=2 l_1.pen.width=5 l_1.pen.color=255", "", "l_1.pen.style", "2"},
        {"r_1.brush.hatch=9", "brush.hatch", "r_1.brush.hatch", "7"},
        {"r_1.brush.color='blue'", "brush.color", "r_1.brush.color", "0"},
        {"r_1.brush.hatch=6 r_1.brush.color=16711680", "", "r_1.brush.hatch", "6"},
        {"DataWindow.Color='white'", "color", "DataWindow.Color", "16777215"},
        {"DataWindow.Color=255", "", "DataWindow.Color", "255"},
        {"DataWindow.Detail.Color='x'", "color", "DataWindow.Detail.Color", "536870912"},
        {"DataWindow.Detail.Color=255", "", "DataWindow.Detail.Color", "255"},
    };
    // Answers carry over from case to case: name_t.alignment='9' is refused and still answers "2",
    // then '3' is taken; font.height='-1.5' is refused and answers the "48" the case before it
    // set.
    for (auto& c : cases) {
        // Taken per case because taken cases change the syntax the next case compares against.
        const std::string before = d.describe("datawindow.syntax");
        const std::string r = d.modify(c.request);
        if (*c.named) {
            EXPECT_EQ(r.rfind("Line 1  Column 1: ", 0), 0u) << c.request << " -> " << r;
            EXPECT_NE(r.find(c.named), std::string::npos) << c.request << " -> " << r;
            EXPECT_EQ(d.describe("datawindow.syntax"), before) << c.request;
        } else {
            EXPECT_EQ(r, "") << c.request;
        }
        // Runs for both branches, so a refusal must also leave the value described unchanged.
        EXPECT_EQ(d.describe(c.path), c.answer) << c.request;
    }
    // A request of several clauses stops at the first bad one; the clauses
    // before it stay applied.
    const std::string r = d.modify("name_t.x=50 name_t.colour=1 name_t.y=9");
    // "name_t.x=50" is 11 characters and its blank 12, so the bad clause starts at column 13.
    EXPECT_EQ(r.rfind("Line 1  Column 13: ", 0), 0u) << r;
    EXPECT_NE(r.find("colour"), std::string::npos) << r;
    // The clause before the refused one is kept.
    EXPECT_EQ(d.describe("name_t.x"), "50");
    // The clause after it is not applied, so y keeps its earlier value of 8.
    EXPECT_EQ(d.describe("name_t.y"), "8");
}

// Units other than the engine's own are refused, naming units, when the
// object is made and by Modify; the engine's own are taken.
TEST(Units, OnlyTheEnginesOwnAreTaken) {
    // Shared by every syntax below; only the units value in the datawindow header changes.
    const std::string body = " table(column=(type=long name=a) ) column(band=detail id=1 x=0 y=0 width=100 height=60 name=a)";
    // Each unit other than 0, and a non-number, must make create refuse.
    for (const char* units : {"1", "2", "3", "7", "x"}) {
        DataWindow d;
        std::string error;
        // create answers 1 on success, so anything else counts as a refusal; the error text must
        // name units.
        EXPECT_NE(d.create(std::string("datawindow(style=grid units=") + units + ")" + body, &error), 1) << units;
        EXPECT_NE(error.find("units"), std::string::npos) << units << " -> " << error;
    }
    DataWindow d;
    std::string error;
    // Units 0 is taken, giving an object on which Modify can then be tried.
    ASSERT_EQ(d.create("datawindow(style=grid units=0)" + body, &error), 1) << error;
    // Each refused value, -1 included, leaves DataWindow.Units at "0".
    for (const char* units : {"1", "2", "3", "-1"}) {
        const std::string r = d.modify(std::string("DataWindow.Units=") + units);
        EXPECT_NE(r.find("units"), std::string::npos) << units << " -> " << r;
        EXPECT_EQ(d.describe("DataWindow.Units"), "0") << units;
    }
    // Setting the value it already has is taken.
    EXPECT_EQ(d.modify("DataWindow.Units=0"), "");
}

// Properties that change nothing in this toolkit: an object's own syntax
// may carry any value of them, Modify takes only their default.
TEST(InertProperties, TakenFromSyntaxAndOnlyAtTheirDefaultByModify) {
    // The syntax gives these properties values other than their defaults, and create must still
    // take them.
    DataWindow d;
    std::string error;
    ASSERT_EQ(d.create("datawindow(style=grid units=0 selected.mouse=yes) table(column=(type=long name=a) ) "
                       "text(band=header x=0 y=0 width=100 height=60 text=\"A\" slideup=allabove pointer=\"HyperLink!\" "
                       "moveable=1 resizeable=1 name=a_t) "
                       "column(band=detail id=1 x=0 y=0 width=100 height=60 slideup=directlyabove moveable=1 name=a)",
                       &error),
              1)
        << error;
    struct Case {
        const char* request;
        const char* named;  // "" when taken, else the property the error names
    } cases[] = {
        {"a_t.slideup=allabove", "slideup"}, {"a_t.slideup=no", ""}, {"a.slideup=directlyabove", "slideup"},
        {"a_t.pointer='Cross!'", "pointer"}, {"a_t.pointer='Arrow!'", ""}, {"a_t.moveable=1", "moveable"},
        {"a_t.moveable=0", ""}, {"a.resizeable=1", "resizeable"}, {"a.resizeable=0", ""},
        {"DataWindow.Selected.Mouse=yes", "selected.mouse"}, {"DataWindow.Selected.Mouse=no", ""},
        {"DataWindow.Detail.Pointer='Cross!'", "pointer"},
    };
    // Modify takes each property only at its default, for example slideup=no, pointer='Arrow!',
    // moveable=0; any other value is refused naming the property.
    for (auto& c : cases) {
        const std::string r = d.modify(c.request);
        if (*c.named) EXPECT_NE(r.find(c.named), std::string::npos) << c.request << " -> " << r;
        else EXPECT_EQ(r, "") << c.request;
    }
    // The refused Modify of a.slideup left the value the syntax gave.
    EXPECT_EQ(d.describe("a.slideup"), "directlyabove");
}

// Paths are matched without regard to letter case; an unknown object or property answers "!", a
// property with no value set answers "?", and an empty path answers an empty text.
TEST_F(Goods, DescribeAnswers) {
    struct Case {
        const char* path;
        const char* answer;
    } cases[] = {
        {"Datawindow.Objects", "name_t\tqty_t\trq_t\tname\tqty\trq"},
        {"DataWindow.Processing", "1"},
        {"DataWindow.Column.Count", "4"},
        {"datawindow.column.count", "4"},
        {"#2.Name", "name"},
        {"#2.name", "name"},
        {"#1.Name", "id"},
        {"#1.Visible", "0"},
        {"#3.Visible", "1"},
        {"#3.TabSequence", "20"},
        {"#9.Name", "!"},
        {"#0.Name", "!"},
        {"name_t.Text", "Name"},
        {"NAME_T.TEXT", "Name"},
        {"name_t.Band", "header"},
        {"name.band", "detail"},
        {"qty.X", "418"},
        {"qty.Width", "200"},
        {"qty.type", "column"},
        {"qty_t.type", "text"},
        {"qty.text", "!"},
        {"missing.text", "!"},
        {"qty.nosuchprop", "!"},
        {"qty.ColType", "long"},
        {"name.coltype", "char(20)"},
        {"rq.coltype", "date"},
        {"id.coltype", "long"},
        {"qty.tag", "?"},
        {"qty.dddw.name", "?"},
        {"name.values", "Apple\tA/Pear\tP/"},
        {"rq.edit.style", "editmask"},
        {"DataWindow.Table.Select", "SELECT goods.id, goods.name, goods.qty, goods.rq FROM goods ORDER BY goods.id"},
        {"DataWindow.Detail.Height", "76"},
        {"DataWindow.ReadOnly", "no"},
        {"datawindow.print.page.rangeinclude", "0"},
        {"datawindow.print.collate", "yes"},
        {"datawindow.print.page.range", ""},
        {"datawindow.nonsense", "!"},
        {"", ""},
        {"evaluate('qty * 2', 1)", ""},  // no rows: null
        {"evaluate('nosuch + 1', 1)", "!"},
    };
    // The path is streamed with each failure so a mismatching case can be found.
    for (auto& c : cases) EXPECT_EQ(d.describe(c.path), c.answer) << c.path;
    // Several paths in one request: one answer per line.
    EXPECT_EQ(d.describe("qty.x qty.width"), "418\n200");
}

// A value holding quote characters, a tilde and multibyte text must come back from Describe byte
// for byte, in either quote style and through the syntax round trip.
TEST_F(Goods, ValuesSurviveModifyDescribeUnchanged) {
    // Quotes, tildes, tabs and GBK text whose trail byte is '~' (0x7E) or '\' (0x5C).
    std::string gbk = "价格\x81\x7E\x95\x5C";
    std::string raw = "a'b\"c~d " + gbk;
    // Built with the same escape in both quote styles below, because a tilde before either quote
    // character keeps it literal.
    std::string esc;  // the engine's escape for a double-quoted literal
    // Steps by whole characters, not bytes, so n is the size of the character at i.
    for (std::size_t i = 0, n; i < raw.size(); i += n) {
        // A multibyte character is copied whole and never escaped, so its trail byte (0x7E or
        // 0x5C) is not taken for a tilde or backslash.
        n = rt::gbk_char_size(raw, i);
        // Only single-byte tildes and quotes get a tilde before them: "a'b" becomes "a~'b".
        if (n == 1 && (raw[i] == '~' || raw[i] == '"' || raw[i] == '\'')) esc += '~';
        esc.append(raw, i, n);
    }
    EXPECT_EQ(d.modify("name_t.text=\"" + esc + "\""), "");
    // Describe answers the text with its escapes removed.
    EXPECT_EQ(d.describe("name_t.text"), raw);
    EXPECT_EQ(d.modify("name_t.text='" + esc + "'"), "");
    EXPECT_EQ(d.describe("name_t.text"), raw);
    // And through the syntax round trip.
    DataWindow b;
    // A second object built from the described syntax must keep the same text, so the syntax
    // writer escapes it again.
    ASSERT_EQ(b.create(d.describe("datawindow.syntax")), 1);
    EXPECT_EQ(b.describe("name_t.text"), raw);
}

// A reference taken from a DataWindow stays a valid C++ object after its target or the DataWindow
// is gone, answering "!" or an error text instead.
TEST_F(Goods, ObjectReferencesAreWeak) {
    dw::ObjectRef keep;
    {
        DataWindow tmp;
        ASSERT_TRUE(tmp.set_dataobject("d_goods"));
        // keep is declared outside the block, so it outlives tmp.
        keep = tmp.object_ref("qty_t");
        EXPECT_TRUE(keep.is_valid());
        EXPECT_EQ(keep.describe("band"), "header");
        // Property paths given to the reference carry no object name; the reference supplies it.
        EXPECT_EQ(keep.modify("background.mode", "1"), "");
        EXPECT_EQ(keep.modify("border", "6"), "");
        // Changes made through the reference show in the DataWindow's own Describe.
        EXPECT_EQ(tmp.describe("qty_t.border"), "6");
        // Destroying the object invalidates the reference while tmp still exists.
        tmp.modify("destroy qty_t");
        EXPECT_FALSE(keep.is_valid());
        // Modify through an invalid reference answers a non-empty error text.
        EXPECT_NE(keep.modify("border", "0"), "");  // harmless
    }
    // Still invalid once tmp itself is destroyed at the end of the block.
    EXPECT_FALSE(keep.is_valid());
    // Describe through a dead reference answers "!", as for any missing object.
    EXPECT_EQ(keep.describe("band"), "!");
    EXPECT_NE(keep.modify("border", "0"), "");
}

// d_cal is freeform and answers processing code 0; rewritten as tabular it must answer 0 as well.
TEST(DescribeStyles, ProcessingCodes) {
    dwtest::register_fixtures();
    DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_cal"));
    EXPECT_EQ(d.describe("DataWindow.Processing"), "0");
    std::string s = d.describe("datawindow.syntax");
    auto p = s.find("style=freeform");
    ASSERT_NE(p, std::string::npos);
    // 14 is the length of "style=freeform", so only that word pair is replaced.
    s.replace(p, 14, "style=tabular");
    // The edited syntax is loaded into the same object, replacing d_cal.
    ASSERT_EQ(d.create(s), 1);
    EXPECT_EQ(d.describe("Datawindow.Processing"), "0");
}

}  // namespace

namespace {

// Arbitrary requests built from the syntax's own pieces never crash or
// throw: each answers a text.
TEST(Robustness, ArbitraryRequestsAnswerWithoutCrashing) {
    // Registered here because this test has no fixture to do it.
    dwtest::register_fixtures();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    // Two rows, so evaluate on row 1 and Find over rows 1 to 2 have data to work on.
    d.InsertRow(0);
    d.InsertRow(0);
    // Fragments of the request grammar, expressions, quotes, escape and lead bytes; random joins
    // of them give half-formed requests.
    const char* pieces[] = {"create", "destroy", "text", "(", ")", "=", "'", "\"", "~", "\t", " ", "qty", "name_t",
                            ".x", ".text", "band=detail", "name=", "x=\"5\t", "if(", ",", "1", "!", "#", "#2",
                            "datawindow", ".table.select", "evaluate(", "价", "\x81", "like", "%", "+", "describe('",
                            "getrow()", "and", "not", "-", "/", "0"};
    // A fixed seed gives the same 3000 requests on every run, so a failure can be reproduced.
    unsigned seed = 7;
    // A linear congruential step; the shift drops the low bits, which vary least.
    auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 3000; ++i) {
        std::string req;
        // Each request joins 1 to 12 pieces.
        int n = 1 + static_cast<int>(rnd() % 12);
        // sizeof of the array over sizeof of one element counts the pieces.
        for (int k = 0; k < n; ++k) req += pieces[rnd() % (sizeof pieces / sizeof *pieces)];
        // Each request is tried through every entry point; the empty filter is set and applied
        // after the random one so a random filter does not persist into the next iteration, and a
        // fresh object is created from the same text.
        EXPECT_NO_THROW({
            d.modify(req);
            d.describe(req);
            d.evaluate(req, 1);
            d.SetSort(req);
            d.Sort();
            d.SetFilter(req);
            d.Filter();
            d.SetFilter("");
            d.Filter();
            d.Find(req, 1, 2);
            dw::DataWindow c;
            c.create(req);
        }) << req;
    }
    // The object still answers sensibly afterwards.
    EXPECT_EQ(d.describe("DataWindow.Column.Count"), "4");
}

}  // namespace
