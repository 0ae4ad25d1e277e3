// Barcodes drawn in a DataWindow by f_setbar: the statements it sends, the
// bar objects and where the engine places them row by row.
#include "utils/barcode_dw.h"
#include "utils/n_barcode128b.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/runtime/encoding.h"
#include "platform/win32/spooler.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/ui/window.h"

namespace partsbin {
namespace {

// Layout for every fixture test: a freeform DataWindow whose only drawn column is code, with a
// 200-unit detail band so each row has its own band to carry bars. code1 is declared in the table
// but is never placed.
const char* const kLabels = R"SYN(release 9;
datawindow(style=freeform )
header(height=0 )
detail(height=200 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(40) name=code dbname="code" )
 column=(type=char(40) name=code1 dbname="code1" ) )
column(band=detail id=1 x="100" y="120" height="60" width="600" name=code )
)SYN";

// Host window for the control under test: a 2000 by 800 control inside a 2100 by 1000 window.
class W : public ui::Window {
public:
    ui::DataWindowControl* dw_1;
    W() {
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->Resize(2000, 800);
        set_size(2100, 1000);
    }
};

// Each test opens a fresh W and rebuilds dw_1 from kLabels, so no rows or bar objects carry over
// between tests. Create must answer 1, or the test stops and shows the error text.
class Barcodes : public ::testing::Test {
protected:
    void SetUp() override {
        w = ui::OpenNew<W>();
        ASSERT_TRUE(w.valid());
        dw = w->dw_1;
        rt::String err;
        ASSERT_EQ(dw->Create(kLabels, err).get(), 1) << err.str();
    }
    // InsertRow(0) appends, so the rows keep the order of the values: in BarsFollowEachRowsValue
    // row 1 is "A" and row 5 is "A*". A null entry skips SetItem and leaves that row's code null.
    void rows(const std::vector<const char*>& values) {
        for (const char* v : values) {
            long r = dw->InsertRow(0).get();
            if (v) dw->SetItem(r, rt::String("code"), rt::Any(rt::String(v)));
        }
    }
    // Position and size of bar k in a row, along the reading direction.
    std::pair<int, int> bar(long row, int k, bool across = true) {
        // int_property_for_row evaluates the bar's property expression for that row, so the answer
        // is the drawn value and not the default written before the tab.
        std::string name = "t_bar_code" + std::to_string(k);
        auto& core = dw->core();
        return {core.int_property_for_row(name, across ? "x" : "y", row),
                core.int_property_for_row(name, across ? "width" : "height", row)};
    }
    // Counts the occurrences of "t_bar_code" in the object list. Each bar name holds that text
    // exactly once, so the count equals the number of bar objects.
    int bar_objects() {
        std::string objs = dw->Describe("datawindow.objects").str();
        int n = 0;
        for (std::size_t p = objs.find("t_bar_code"); p != std::string::npos; p = objs.find("t_bar_code", p + 1)) ++n;
        return n;
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w;
    ui::DataWindowControl* dw = nullptr;
};

// The create statement of bar k as the text gives it, bars side by side.
std::string across(const std::string& k) {
    // In a DataWindow property the part before the tab is the default and the part after it is the
    // expression. For bars side by side, x is 100 plus the bar's position and width is the bar's
    // width, while y 4 and height 60 stay fixed. These are the module 2, origin 100, top 4 and
    // length 60 passed to f_setbar by the tests that compare the log.
    return "create text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"20\t100 + "
           "f_getbarlocation( code,2," + k + ",1)\" y=\"4\" height=\"60\" width=\"1\tf_getbarlocation( code,2," + k +
           ",2)\" html.valueishtml=\"0\"  name=t_bar_code" + k +
           "  tag=\"*\"  visible=\"1\"  font.face=\"Arial\" font.height=\"-12\" font.weight=\"400\"  "
           "font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" background.color=\"0\" ) ";
}
// The same objects with the axes swapped: y is 4 plus the position and height is the width, while
// x 100 and width 60 stay fixed. The height expression has a space after the tab and another
// before its closing quote, which the across form lacks, and the log check compares them byte for
// byte.
std::string stacked(const std::string& k) {
    return "create text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"100\" y=\"20\t4 + "
           "f_getbarlocation( code,2," + k + ",1)\" height=\"1\t f_getbarlocation( code,2," + k +
           ",2) \" width=\"60\" html.valueishtml=\"0\"  name=t_bar_code" + k +
           "  tag=\"*\"  visible=\"1\"  font.face=\"Arial\" font.height=\"-12\" font.weight=\"400\"  "
           "font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" background.color=\"0\" ) ";
}

TEST_F(Barcodes, TheRequestLogHoldsTheStatementsByteForByte) {
    for (int flag : {0, 1}) {
        dw->core().clear_log();
        // A count of 0 still makes 10 bars: n characters take 3n + 10 bars, so 0 gives 10 and 12
        // gives 46.
        ASSERT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 0, flag), 0);
        const auto& log = dw->core().log();
        // The log holds redraw off, ten single destroys, one batch Modify with every create, and
        // redraw on.
        ASSERT_EQ(log.size(), 1u + 10u + 1u + 1u);
        EXPECT_EQ(log[0].what, dw::LogEntry::SetRedraw);
        EXPECT_EQ(log[0].text, "false");
        std::string batch;
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(log[std::size_t(k)].what, dw::LogEntry::Modify);
            EXPECT_EQ(log[std::size_t(k)].text, " destroy t_bar_code" + std::to_string(k) + " ");
            batch += flag == 0 ? across(std::to_string(k)) : stacked(std::to_string(k));
        }
        EXPECT_EQ(log[11].what, dw::LogEntry::Modify);
        EXPECT_EQ(log[11].text, batch);
        // An empty answer from Modify means the batch was accepted.
        EXPECT_EQ(log[11].answer, "");
        EXPECT_EQ(log[12].what, dw::LogEntry::SetRedraw);
        EXPECT_EQ(log[12].text, "true");
        EXPECT_EQ(bar_objects(), 10);
    }
    // Flag 2: nothing destroyed or created; the empty batch still goes.
    dw->core().clear_log();
    // Under flag 0 or 1 a count of 5 would make 25 bars, yet with flag 2 the log holds only redraw
    // off, the empty batch and redraw on.
    EXPECT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 5, 2), 0);
    ASSERT_EQ(dw->core().log().size(), 3u);
    EXPECT_EQ(dw->core().log()[1].text, "");
}

TEST_F(Barcodes, OneObjectPerBarOfTheCount) {
    EXPECT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 12, 0), 0);
    // 3 × 12 + 10 = 46 bar objects.
    EXPECT_EQ(bar_objects(), 46);
    // A later call with a smaller count replaces bars 1..10 and leaves the rest.
    EXPECT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 0, 0), 0);
    EXPECT_EQ(bar_objects(), 46);
    // Bar 46 lies outside the ten that the second call destroys and recreates, so it is still the
    // object from the first call.
    EXPECT_EQ(dw->Describe("t_bar_code46.tag").str(), "*");
    EXPECT_EQ(dw->Describe("t_bar_code1.background.mode").str(), "2");
}

TEST_F(Barcodes, BarsFollowEachRowsValue) {
    rows({"A", "AB", "", nullptr, "A*"});
    // A count of 3 gives 19 bars per row: "A" needs 13 and "AB" needs 16, so both rows have spare
    // bars.
    ASSERT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 3, 0), 0);
    // «A»: the start symbol's bars at 101 (4 wide), 107 and 113 (2 wide).
    EXPECT_EQ(bar(1, 1), std::make_pair(101, 4));
    // At module 2 a bar that starts at module p with width w lies at 100 + 1 + 2(p − 1) and is 2w
    // wide. Modules 1, 4 and 7 with widths 2, 1 and 1 give (101, 4), (107, 2) and (113, 2).
    EXPECT_EQ(bar(1, 2), std::make_pair(107, 2));
    EXPECT_EQ(bar(1, 3), std::make_pair(113, 2));
    // A value shorter than the count: its 13 bars, then one-unit bars at 101.
    EXPECT_NE(bar(1, 13), std::make_pair(101, 1));
    // Past the last bar, both the position and the width come back as 1, which gives x = 100 + 1
    // and width 1.
    for (int k = 14; k <= 19; ++k) EXPECT_EQ(bar(1, k), std::make_pair(101, 1)) << k;
    // "AB" has 3 × 2 + 10 = 16 bars, so its fillers start at bar 17.
    for (int k = 17; k <= 19; ++k) EXPECT_EQ(bar(2, k), std::make_pair(101, 1)) << k;
    // Empty and null rows: every bar at the origin, no width.
    for (long r : {3L, 4L})
        for (int k : {1, 10, 19}) EXPECT_EQ(bar(r, k), std::make_pair(100, 0)) << r << " " << k;
    // A value that cannot be encoded: every bar at origin - 1, width -1.
    for (int k : {1, 19}) EXPECT_EQ(bar(5, k), std::make_pair(99, -1)) << k;

    // An edit moves the row's bars at the next draw, without another call.
    std::vector<std::pair<int, int>> before;
    // The same row is read before and after the value changes, with no f_setbar call in between.
    for (int k = 1; k <= 19; ++k) before.push_back(bar(1, k));
    // "Z" shares the start symbol with "A", so bar 1 stays in place while the later bars move.
    dw->SetItem(1, rt::String("code"), rt::Any(rt::String("Z")));
    std::vector<std::pair<int, int>> after;
    for (int k = 1; k <= 19; ++k) after.push_back(bar(1, k));
    EXPECT_NE(before, after);
    EXPECT_EQ(after[0], std::make_pair(101, 4));  // the start symbol stays
}

TEST_F(Barcodes, StackedBarsReadDownwards) {
    rows({"A"});
    // A count of 1 gives 13 bars, exactly what "A" needs. Flag 1 lays them downwards.
    ASSERT_EQ(f_setbar(dw, "code", 2, 100, 4, 60, 1, 1), 0);
    // The arithmetic matches the across case, but along y from top 4. Bar 1 is at 4 + 1 = 5 and 4
    // high. Bar 3 starts at module 7, so it is at 4 + 1 + 2 × 6 = 17 and 2 high.
    EXPECT_EQ(bar(1, 1, false), std::make_pair(5, 4));
    EXPECT_EQ(bar(1, 3, false), std::make_pair(17, 2));
    // The bar's width is the fixed length 60 passed to f_setbar.
    EXPECT_EQ(dw->core().int_property_for_row("t_bar_code1", "width", 1), 60);
}

TEST_F(Barcodes, ARefusedBatchIsReported) {
    auto& desk = ui::desktop();
    desk.journal().clear();
    dw->core().clear_log();
    // The creates name a column that does not exist, so the batch Modify is refused and f_setbar
    // answers -1.
    EXPECT_EQ(f_setbar(dw, "no such", 2, 100, 4, 60, 0, 0), -1);
    ASSERT_EQ(desk.journal().size(), 1u);
    const auto& box = desk.journal()[0];
    EXPECT_EQ(box.title.str(), "");
    // The message is a fixed prefix followed by the refusal text that Modify answered. The log
    // keeps that text at index 11, after redraw off and the ten destroys.
    const std::string shown = box.text.str(), prefix = "生成条码失败，请重试！ ";
    ASSERT_GT(shown.size(), prefix.size());
    EXPECT_EQ(shown.substr(0, prefix.size()), prefix);
    EXPECT_EQ(shown.substr(prefix.size()), dw->core().log()[11].answer);
    // Redraw is turned back on even though the batch failed.
    EXPECT_EQ(dw->core().log().back().what, dw::LogEntry::SetRedraw);
    EXPECT_EQ(dw->core().log().back().text, "true");
}

TEST_F(Barcodes, APrintedPageOfFiveRowsScansAsEachRowsValue) {
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("zbarimg", "zbar-tools");
    // The spooler is reset before and after, so printer state from other tests neither reaches
    // this print nor follows it.
    win32::spooler().reset();
    const std::vector<std::string> values = {"WH-0042", "A1234BC", "PB-2026", "Z9Y8X7W", "KX-7~31"};
    // Each value is 7 bytes, so a count of 7 gives 31 bars, exactly enough.
    for (const auto& v : values) dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String(v)));
    // A module of 14 layout units: 1/30 inch, 10 pixels at 300 dpi; a quiet
    // zone of 300 units before the first bar.
    ASSERT_EQ(f_setbar(dw, "code", 14, 300, 4, 100, 7, 0), 0);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("partsbin_bars_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string pdf = (dir / "bars.pdf").string();
    // The path goes through utf8_to_gbk because the runtime's strings are GBK. An empty answer
    // means the property was accepted.
    ASSERT_EQ(dw->Modify(rt::String("datawindow.print.filename='" + rt::utf8_to_gbk(pdf) + "'")).str(), "");
    ASSERT_EQ(dw->Print().get(), 1);
    // pdftoppm renders each page at 300 dpi to a PNG named from the given prefix. The first page
    // becomes page-1.png.
    outside::run("pdftoppm -r 300 -png '" + pdf + "' '" + (dir / "page").string() + "'");
    std::string scanned = outside::run("zbarimg --raw -q '" + (dir / "page-1.png").string() + "'");
    std::vector<std::string> found;
    // zbarimg --raw prints one decoded text per line. The loop splits the output on newlines and
    // drops empty lines.
    for (std::size_t i = 0, e; i < scanned.size(); i = e + 1) {
        e = scanned.find('\n', i);
        if (e == std::string::npos) e = scanned.size();
        if (e > i) found.push_back(scanned.substr(i, e - i));
    }
    std::vector<std::string> expected = values;
    // Sorting both lists compares which texts were decoded without depending on the order zbarimg
    // reports them.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    std::error_code ec;
    // remove_all with an error code does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(dir, ec);
    win32::spooler().reset();
}

// A barcode over a numeric column encodes the number's text: 1234567
// scans as "1234567" from the printed page.
TEST_F(Barcodes, ABarcodeOverANumericColumnScansAsTheNumber) {
    rt::String err;
    // Replaces the fixture's layout with one long column, num, drawn at the same place.
    ASSERT_EQ(dw->Create("release 9;\ndatawindow(style=freeform )\nheader(height=0 )\ndetail(height=200 )\n"
                         "summary(height=0 )\nfooter(height=0 )\ntable(column=(type=long name=num dbname=\"num\" ) )\n"
                         "column(band=detail id=1 x=\"100\" y=\"120\" height=\"60\" width=\"600\" name=num )\n",
                         err)
                  .get(),
              1)
        << err.str();
    dw->SetItem(dw->InsertRow(0).get(), rt::String("num"), rt::Any(rt::Long(1234567)));
    // A count of 7 fits the 7 characters of "1234567" exactly, with 31 bars.
    ASSERT_EQ(f_setbar(dw, "num", 14, 300, 4, 100, 7, 0), 0);
    // The start symbol: two modules.
    EXPECT_EQ(dw->core().int_property_for_row("t_bar_num1", "x", 1), 301);
    // 28 = 2 modules × 14 units, and x 301 = origin 300 + 1.
    EXPECT_EQ(dw->core().int_property_for_row("t_bar_num1", "width", 1), 28);
    // The layout numbers above are checked before the outside tools are required.
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("zbarimg", "zbar-tools");
    win32::spooler().reset();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("partsbin_numbar_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path pdf = dir / "number.pdf";
    ASSERT_EQ(dw->Modify(rt::String("datawindow.print.filename='" + rt::utf8_to_gbk(pdf.string()) + "'")).str(), "");
    ASSERT_EQ(dw->Print().get(), 1);
    // Renders page 1 of the PDF at 300 dpi through the test helper and writes it out as a PNG for
    // zbarimg.
    auto page = outside::pdf_page_picture(pdf, 1, 300);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->write_png((dir / "page.png").string()));
    // stderr is discarded, so the output must be exactly one decoded symbol, "1234567".
    EXPECT_EQ(outside::run("zbarimg --raw -q '" + (dir / "page.png").string() + "' 2>/dev/null"), "1234567\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
    win32::spooler().reset();
}

TEST(BarcodeFunction, AnswersThroughTheEncoder) {
    // Empty and null texts answer 0 here, while the encoder's own of_getbar answers -1 for them
    // (see Code128Coding.RefusedTextsTouchNothing). A text the encoder refuses, such as "*",
    // answers -1 through both.
    EXPECT_EQ(f_getbarlocation("", 2, 1, 1), 0);
    EXPECT_EQ(f_getbarlocation(rt::String::null(), 2, 1, 1), 0);
    EXPECT_EQ(f_getbarlocation("A", 2, 1, 1), 1);
    // The width of bar 1 of "A": its start bar is 2 modules wide at a module width of 2.
    EXPECT_EQ(f_getbarlocation("A", 2, 1, 2), 4);
    EXPECT_EQ(f_getbarlocation("A", 2, 14, 1), 1);  // past the last bar
    EXPECT_EQ(f_getbarlocation("*", 2, 1, 1), -1);
    // Far positions of a long code at a wide module stay exact.
    EXPECT_GT(f_getbarlocation(std::string(30, 'W'), 200, 100, 1).get(), 32767);
    // Every bar, asked in any order across codes and widths (the bars of the
    // last code are kept), is what the encoder answers; null arguments give null.
    partsbin::n_barcode128b encoder;
    // "A" comes both first and last, so the final code repeats an earlier one. num covers bar 0,
    // -1, bars past the end (14 for "A") and bar 46, the last bar of the 12-byte code. Sign 3 is a
    // query that is neither position nor width.
    for (const char* code : {"WH0000007919", "A", "*", "Hello, World!", "A"})
        for (int width : {1, 3, 2})
            for (int num : {46, 1, 2, 13, 14, 0, -1})
                for (int sign : {2, 1, 3})
                    EXPECT_EQ(f_getbarlocation(code, width, num, sign), encoder.of_getbar(code, width, num, sign))
                        << code << " " << width << " " << num << " " << sign;
    // A null module width or a null query gives null.
    EXPECT_TRUE(f_getbarlocation("A", rt::Integer::null(), 1, 1).is_null());
    EXPECT_TRUE(f_getbarlocation("A", 2, 1, rt::Integer::null()).is_null());
}

TEST(BarcodeFunction, NullControlRaises) {
    rt::Application app;
    // With no fixture, the test makes its own Application. A null control raises instead of
    // answering -1.
    EXPECT_THROW(f_setbar(nullptr, "code", 2, 0, 0, 60, 1, 0), rt::RuntimeError);
}

}  // namespace
}  // namespace partsbin
