// Print properties, pagination, page()/pagecount(), the preview's paging
// and print jobs in the spooler's journal.
#include <gtest/gtest.h>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/win32/fixture.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/spooler.h"

namespace {

using dw::DataWindow;
using dw::Value;
using win32::JobStatus;
using win32::Spooler;

// Custom paper holding `rows` detail rows of 76 under the 76-high header
// (top and bottom margins 96 each).
std::string paper_for(int rows) {
    return "datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
           "datawindow.print.custompage.length=" +
           std::to_string(96 + 96 + 76 + 76 * rows);
}

class PrintEngine : public ::testing::Test {
protected:
    void SetUp() override {
        dwtest::register_fixtures();
        win32::spooler().reset();
        ASSERT_TRUE(d.set_dataobject("d_goods"));
    }
    void TearDown() override {
        win32::spooler().reset();
        win32::application_printer() = {};
    }
    void rows(int n) {
        for (int i = 1; i <= n; ++i) d.SetItem(d.InsertRow(0), "qty", Value::number(i));
    }
    DataWindow d;
};

TEST_F(PrintEngine, DefaultsOfThePrintProperties) {
    struct Case {
        const char* path;
        const char* answer;
    } cases[] = {
        {"datawindow.printer", Spooler::kDefaultPrinter},
        {"datawindow.print.documentname", ""},
        {"datawindow.print.page.rangeinclude", "0"},
        {"datawindow.print.collate", "yes"},
        {"datawindow.print.page.range", ""},
        {"datawindow.print.copies", "0"},
        {"datawindow.print.filename", ""},
        {"datawindow.print.preview", "no"},
        {"DataWindow.Print.Preview.Rulers", "no"},
        {"DataWindow.Print.Preview.Zoom", "100"},
        {"DataWindow.Zoom", "100"},
        {"evaluate('page()',1)", "0"},
        {"evaluate('pagecount()',1)", "0"},
    };
    for (auto& c : cases) EXPECT_EQ(d.describe(c.path), c.answer) << c.path;
    // The printer follows the machine's default until one is set.
    win32::spooler().add_printer({"财务打印机", "Generic", "LPT2:"});
    win32::spooler().set_default_printer("财务打印机");
    EXPECT_EQ(d.describe("datawindow.printer"), "财务打印机");
    ASSERT_EQ(d.modify("datawindow.printer='Office Printer'"), "");
    EXPECT_EQ(d.describe("datawindow.printer"), "Office Printer");
}

TEST_F(PrintEngine, ModifyValidatesEachPrintProperty) {
    struct Case {
        const char* request;
        const char* answer;  // "" = accepted
        const char* path;    // read back after the request
        const char* value;
    } cases[] = {
        {"datawindow.print.page.range = '2,5,8-10'", "", "datawindow.print.page.range", "2,5,8-10"},
        {"datawindow.print.page.range = ' 3 - 4 , 7 '", "", "datawindow.print.page.range", " 3 - 4 , 7 "},
        {"datawindow.print.page.range = ''", "", "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = '10-8'",
         "Line 1  Column 1: invalid page range \"10-8\" in \"datawindow.print.page.range = '10-8'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = '0'",
         "Line 1  Column 1: invalid page range \"0\" in \"datawindow.print.page.range = '0'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = '2,,3'",
         "Line 1  Column 1: invalid page range \"2,,3\" in \"datawindow.print.page.range = '2,,3'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = '1-'",
         "Line 1  Column 1: invalid page range \"1-\" in \"datawindow.print.page.range = '1-'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = 'a'",
         "Line 1  Column 1: invalid page range \"a\" in \"datawindow.print.page.range = 'a'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.page.range = '1-99999999'",
         "Line 1  Column 1: invalid page range \"1-99999999\" in \"datawindow.print.page.range = '1-99999999'\"",
         "datawindow.print.page.range", ""},
        {"datawindow.print.copies = 3", "", "datawindow.print.copies", "3"},
        {"datawindow.print.copies = '05'", "", "datawindow.print.copies", "5"},
        {"datawindow.print.copies = 0", "", "datawindow.print.copies", "0"},
        {"datawindow.print.copies = abc",
         "Line 1  Column 1: invalid number of copies \"abc\" in \"datawindow.print.copies = abc\"",
         "datawindow.print.copies", "0"},
        {"datawindow.print.copies = -1",
         "Line 1  Column 1: invalid number of copies \"-1\" in \"datawindow.print.copies = -1\"",
         "datawindow.print.copies", "0"},
        {"datawindow.print.copies = 1.5",
         "Line 1  Column 1: invalid number of copies \"1.5\" in \"datawindow.print.copies = 1.5\"",
         "datawindow.print.copies", "0"},
        {"datawindow.print.copies = 32767", "", "datawindow.print.copies", "32767"},
        {"datawindow.print.copies = 32768",
         "Line 1  Column 1: invalid number of copies \"32768\" in \"datawindow.print.copies = 32768\"",
         "datawindow.print.copies", "0"},
        {"datawindow.print.copies = !", "Line 1  Column 1: invalid value \"!\" in \"datawindow.print.copies = !\"",
         "datawindow.print.copies", "0"},
        {"datawindow.print.page.rangeinclude = 2", "", "datawindow.print.page.rangeinclude", "2"},
        {"datawindow.print.page.rangeinclude = 3",
         "Line 1  Column 1: expected 0, 1 or 2, got \"3\" in \"datawindow.print.page.rangeinclude = 3\"",
         "datawindow.print.page.rangeinclude", "0"},
        {"datawindow.print.collate = no", "", "datawindow.print.collate", "no"},
        {"datawindow.print.collate = maybe",
         "Line 1  Column 1: expected yes or no, got \"maybe\" in \"datawindow.print.collate = maybe\"",
         "datawindow.print.collate", "yes"},
        {"datawindow.print.filename = 'C:\\out\\~'月报~~1.prn'", "", "datawindow.print.filename",
         "C:\\out\\'月报~1.prn"},
        {"datawindow.print.filename = '!'", "", "datawindow.print.filename", "!"},
        {"datawindow.print.documentname = '库存报表'", "", "datawindow.print.documentname", "库存报表"},
        {"datawindow.print.preview=yes datawindow.print.preview.rulers=yes", "", "datawindow.print.preview.rulers",
         "yes"},
        {"DataWindow.Print.Preview.Rulers = \"No\"", "", "datawindow.print.preview.rulers", "no"},
        {"DataWindow.Print.Preview.Zoom = 75", "", "datawindow.print.preview.zoom", "75"},
        {"DataWindow.Print.Preview.Zoom = 0",
         "Line 1  Column 1: invalid zoom \"0\" in \"DataWindow.Print.Preview.Zoom = 0\"",
         "datawindow.print.preview.zoom", "100"},
        {"DataWindow.Zoom = 50", "", "datawindow.zoom", "50"},
        {"DataWindow.Zoom = 'x'", "Line 1  Column 1: invalid zoom \"x\" in \"DataWindow.Zoom = 'x'\"",
         "datawindow.zoom", "100"},
        {"datawindow.print.orientation = 1", "", "datawindow.print.orientation", "1"},
        {"datawindow.print.paper.size = 7",
         "Line 1  Column 1: unknown paper size \"7\" in \"datawindow.print.paper.size = 7\"",
         "datawindow.print.paper.size", "0"},
        {"datawindow.print.margin.top = -5",
         "Line 1  Column 1: invalid size \"-5\" for print.margin.top in \"datawindow.print.margin.top = -5\"",
         "datawindow.print.margin.top", "96"},
    };
    for (auto& c : cases) {
        DataWindow f;
        ASSERT_TRUE(f.set_dataobject("d_goods"));
        EXPECT_EQ(f.modify(c.request), c.answer) << c.request;
        EXPECT_EQ(f.describe(c.path), c.value) << c.request;
    }
}

TEST_F(PrintEngine, TheOptionsDialogsCommandAppliesOrNamesItsBadClause) {
    // The whole command as the print-options dialog sends it, with the empty
    // file name and its extra blank.
    std::string ok =
        "datawindow.print.page.rangeinclude = 1 datawindow.print.collate = no datawindow.print.page.range = "
        "'2,5,8-10' datawindow.print.copies = 2 datawindow.print.filename = '' ";
    ASSERT_EQ(d.modify(ok), "");
    EXPECT_EQ(d.describe("datawindow.print.page.rangeinclude"), "1");
    EXPECT_EQ(d.describe("datawindow.print.collate"), "no");
    EXPECT_EQ(d.describe("datawindow.print.page.range"), "2,5,8-10");
    EXPECT_EQ(d.describe("datawindow.print.copies"), "2");
    EXPECT_EQ(d.describe("datawindow.print.filename"), "");
    // A bad page list stops the command there; the clauses before it stay.
    std::string bad =
        "datawindow.print.page.rangeinclude = 2 datawindow.print.collate = yes datawindow.print.page.range = "
        "'5-2' datawindow.print.copies = 3 datawindow.print.filename = 'a.pdf'";
    std::string answer = d.modify(bad);
    EXPECT_EQ(answer, "Line 1  Column 71: invalid page range \"5-2\" in \"datawindow.print.page.range = '5-2' "
                      "datawindow.print.copies = 3 datawindow.print\"");
    EXPECT_EQ(d.describe("datawindow.print.page.rangeinclude"), "2");
    EXPECT_EQ(d.describe("datawindow.print.collate"), "yes");
    EXPECT_EQ(d.describe("datawindow.print.page.range"), "2,5,8-10");
    EXPECT_EQ(d.describe("datawindow.print.copies"), "2");
    // A bad number of copies likewise.
    EXPECT_NE(d.modify("datawindow.print.page.range = '' datawindow.print.copies = 1x"), "");
    EXPECT_EQ(d.describe("datawindow.print.page.range"), "");
    EXPECT_EQ(d.describe("datawindow.print.copies"), "2");
}

TEST_F(PrintEngine, PagesFollowThePaperAndTheBands) {
    rows(120);
    win32::spooler().remove_all_printers();  // no printer: A4 portrait unless the DataWindow names a paper
    struct Case {
        std::string setup;
        long per_page;
    } cases[] = {
        // A4: 4490 LU high less 192 of margins, less the header: 55 rows.
        {"", 55},
        // A4 across: 3175 high.
        {"datawindow.print.orientation=1", 38},
        {"datawindow.print.paper.size=1", 52},  // Letter: 4224 high
        {"datawindow.print.margin.top=1000 datawindow.print.margin.bottom=1000", 31},
        {paper_for(2), 2},
        {paper_for(2) + " datawindow.zoom=50", 5},
        // Less room than one row: one row a page, never none.
        {paper_for(0), 1},
    };
    for (auto& c : cases) {
        DataWindow p;
        ASSERT_TRUE(p.set_dataobject("d_goods"));
        for (int i = 1; i <= 120; ++i) p.InsertRow(0);
        ASSERT_EQ(p.modify(c.setup), "") << c.setup;
        long pages = (120 + c.per_page - 1) / c.per_page;
        EXPECT_EQ(p.describe("evaluate('pagecount()',1)"), std::to_string(pages)) << c.setup;
        EXPECT_EQ(p.describe("evaluate('page()'," + std::to_string(c.per_page) + ")"), "1") << c.setup;
        EXPECT_EQ(p.describe("evaluate('page()'," + std::to_string(c.per_page + 1) + ")"), "2") << c.setup;
        EXPECT_EQ(p.describe("evaluate('page()',120)"), std::to_string(pages)) << c.setup;
    }
}

TEST_F(PrintEngine, WithoutAPaperOfItsOwnThePageIsThePrintersPaper) {
    // The printer's settings choose paper and orientation when the
    // DataWindow names none (paper size 0, orientation 0): the same pages
    // as naming that paper and orientation on the DataWindow.
    auto& sp = win32::spooler();
    win32::Printer slips("票据打印机", "Slip", "LPT2:");
    slips.papers = {{9, "A4", 2100, 2970}, {8, "A3", 2970, 4200}, {1, "Letter", 2159, 2794}, {256, "票据", 2410, 1400}};
    ASSERT_TRUE(sp.add_printer(slips));
    ASSERT_TRUE(sp.set_default_printer("票据打印机"));
    auto pages_with = [&](const std::string& setup) {
        DataWindow p;
        EXPECT_TRUE(p.set_dataobject("d_goods"));
        for (int i = 1; i <= 120; ++i) p.InsertRow(0);
        EXPECT_EQ(p.modify(setup), "") << setup;
        return p.describe("evaluate('pagecount()',1)");
    };
    struct Case {
        std::int16_t paper, orientation;  // the user's settings (0: the driver's)
        std::string same_as;              // the DataWindow's own choice giving the same pages
    } cases[] = {
        {0, 0, "datawindow.print.paper.size=9"},  // the printer's first paper
        {8, 0, "datawindow.print.paper.size=8"},
        {1, 0, "datawindow.print.paper.size=1"},
        {1, win32::DMORIENT_LANDSCAPE, "datawindow.print.paper.size=1 datawindow.print.orientation=1"},
        // The printer's own paper, 241 x 140 mm: 2117 LU high, 24 rows a page.
        {256, 0, "datawindow.print.paper.size=256 datawindow.print.custompage.width=3985 "
                 "datawindow.print.custompage.length=2117"},
    };
    for (auto& c : cases) {
        win32::DevMode dm;
        if (c.paper) {
            dm.fields |= win32::DM_PAPERSIZE;
            dm.paper_size = c.paper;
        }
        if (c.orientation) {
            dm.fields |= win32::DM_ORIENTATION;
            dm.orientation = c.orientation;
        }
        sp.set_user_devmode("票据打印机", dm);
        EXPECT_EQ(pages_with(""), pages_with(c.same_as)) << c.same_as;
    }
    EXPECT_EQ(pages_with(""), "5");  // 120 rows of 24
    // The DataWindow's own choice wins over the printer's: A3 across asked
    // of the printer, the DataWindow names A4, or portrait.
    win32::DevMode a3_across;
    a3_across.fields = win32::DM_PAPERSIZE | win32::DM_ORIENTATION;
    a3_across.paper_size = 8;
    a3_across.orientation = win32::DMORIENT_LANDSCAPE;
    sp.set_user_devmode("票据打印机", a3_across);
    EXPECT_EQ(pages_with(""), pages_with("datawindow.print.paper.size=8 datawindow.print.orientation=1"));
    EXPECT_EQ(pages_with("datawindow.print.paper.size=9"),
              pages_with("datawindow.print.paper.size=9 datawindow.print.orientation=1"));
    EXPECT_EQ(pages_with("datawindow.print.orientation=2"),
              pages_with("datawindow.print.paper.size=8 datawindow.print.orientation=2"));
    EXPECT_NE(pages_with(""), pages_with("datawindow.print.paper.size=8 datawindow.print.orientation=2"));
    // The DataWindow's own printer is the one asked (the machine's first
    // printer has Letter first).
    EXPECT_EQ(pages_with("datawindow.printer='" + std::string(Spooler::kDefaultPrinter) + "'"),
              pages_with("datawindow.print.paper.size=1 datawindow.print.orientation=2"));
    // Without any printer: A4 portrait.
    sp.remove_all_printers();
    EXPECT_EQ(pages_with(""), "3");
}

TEST_F(PrintEngine, PageOfEveryRowAgreesWithThePagesLaidOut) {
    // With and without a summary band, and with group bands (laid out band
    // by band): the page of each row is the page its detail band lands on.
    DataWindow g;
    ASSERT_EQ(g.create("datawindow(style=group ) header(height=40 ) detail(height=50 ) summary(height=90 ) "
                       "footer(height=30 ) table(column=(type=char(5) name=kind ) column=(type=long name=n ) ) "
                       "group(level=1 header.height=30 trailer.height=20 by=(\"kind\" ) ) "
                       "column(band=detail id=2 x=\"0\" y=\"0\" width=\"100\" height=\"50\" name=n )"),
              1);
    ASSERT_EQ(g.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=2000 "
                       "datawindow.print.custompage.length=500"),
              "");
    for (const char* k : {"A", "A", "A", "B", "B", "C", "C", "C", "C", "D"})
        g.SetItem(g.InsertRow(0), "kind", Value::string(k));
    auto pages = g.print_pages();
    // Room: 500 - 192 = 308; header 40 and footer 30 leave 238 for the body.
    // Page 1: header.1 30, rows 1-3 (150), trailer 20, header.1 30 = 230; row 4 does not fit.
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].first_row, 1);
    EXPECT_EQ(pages[0].last_row, 3);
    EXPECT_EQ(pages[1].first_row, 4);
    EXPECT_EQ(pages[0].bands.front().band, "header");
    EXPECT_EQ(pages[0].bands.back().band, "footer");
    EXPECT_EQ(pages[0].bands.back().top, 308 - 30);
    EXPECT_EQ(pages.back().bands[pages.back().bands.size() - 2].band, "summary");
    for (long r = 1; r <= g.RowCount(); ++r) {
        long expected = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (r >= pages[i].first_row && r <= pages[i].last_row) expected = static_cast<long>(i + 1);
        EXPECT_EQ(g.print_page_of(r), expected) << r;
    }
    EXPECT_EQ(g.print_page_count(), static_cast<long>(pages.size()));

    // Without groups the page numbers come from the heights alone; they
    // must agree with the bands laid out one by one.
    for (int summary : {0, 76, 152, 300}) {
        for (int n : {1, 2, 3, 4, 5, 7}) {
            DataWindow p;
            ASSERT_TRUE(p.set_dataobject("d_goods"));
            ASSERT_EQ(p.modify(paper_for(2) + " datawindow.summary.height=" + std::to_string(summary)), "");
            for (int i = 0; i < n; ++i) p.InsertRow(0);
            auto laid = p.print_pages();
            EXPECT_EQ(p.print_page_count(), static_cast<long>(laid.size())) << summary << " " << n;
            for (long r = 1; r <= n; ++r) {
                long page = 0;
                for (std::size_t i = 0; i < laid.size(); ++i)
                    if (r >= laid[i].first_row && r <= laid[i].last_row) page = static_cast<long>(i + 1);
                EXPECT_EQ(p.print_page_of(r), page) << summary << " " << n << " row " << r;
            }
            // One page computed alone is the page laid out.
            for (std::size_t i = 0; i < laid.size(); ++i) {
                auto one = p.print_page(static_cast<long>(i + 1));
                EXPECT_EQ(one.first_row, laid[i].first_row);
                EXPECT_EQ(one.last_row, laid[i].last_row);
                ASSERT_EQ(one.bands.size(), laid[i].bands.size()) << summary << " " << n << " page " << i + 1;
                for (std::size_t b = 0; b < one.bands.size(); ++b) {
                    EXPECT_EQ(one.bands[b].band, laid[i].bands[b].band);
                    EXPECT_EQ(one.bands[b].row, laid[i].bands[b].row);
                    EXPECT_EQ(one.bands[b].top, laid[i].bands[b].top);
                    EXPECT_EQ(one.bands[b].height, laid[i].bands[b].height);
                }
            }
            EXPECT_TRUE(p.print_page(static_cast<long>(laid.size() + 1)).bands.empty());
        }
    }
}

TEST_F(PrintEngine, PreviewShowsOnePageAtATime) {
    rows(5);
    ASSERT_EQ(d.modify(paper_for(2)), "");
    std::vector<long> focus;
    d.events().rowfocuschanged = [&](long r) {
        focus.push_back(r);
        return 0L;
    };
    ASSERT_EQ(d.ScrollToRow(4), 1);
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "1");  // outside the preview: the page of the row
    EXPECT_EQ(d.describe("evaluate('page()',4)"), "2");
    ASSERT_EQ(d.modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes"), "");
    // The preview opens on the page of the current row; page() answers it for any row.
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "2");
    EXPECT_EQ(d.describe("evaluate('page()',5)"), "2");
    EXPECT_EQ(d.describe("evaluate('pagecount()',1)"), "3");
    EXPECT_EQ(d.ScrollNextPage(), 5);
    EXPECT_EQ(d.GetRow(), 5);
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "3");
    EXPECT_EQ(d.ScrollNextPage(), 5);  // already on the last page
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "3");
    EXPECT_EQ(d.ScrollPriorPage(), 3);
    EXPECT_EQ(d.GetRow(), 3);
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "2");
    d.ScrollToRow(0);  // the first row
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "1");
    d.ScrollToRow(9999999);  // the last row
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "3");
    EXPECT_EQ(focus, (std::vector<long>{4, 5, 3, 1, 5}));
    // Turning the preview off: page() is the row's page again.
    ASSERT_EQ(d.modify("datawindow.print.preview=no"), "");
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "1");
    // Without rows: page 0 of 0, and paging does nothing.
    ASSERT_EQ(d.modify("datawindow.print.preview=yes"), "");
    d.Reset();
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "0");
    EXPECT_EQ(d.describe("evaluate('pagecount()',1)"), "0");
    EXPECT_EQ(d.ScrollNextPage(), 0);
    EXPECT_EQ(d.ScrollPriorPage(), 0);
}

// The preview as "page/count", as page() and pagecount() answer it.
std::string shown(DataWindow& d) {
    return d.describe("evaluate('page()',1)") + "/" + d.describe("evaluate('pagecount()',1)");
}

// The DataWindow's zoom lays the pages out anew: the preview goes to the
// page that holds the first row it showed and keeps that row over further
// zoom changes until the page is turned.
TEST_F(PrintEngine, AZoomChangeKeepsThePreviewOnTheRowItShowed) {
    struct Case {
        int rows;
        long page;  // turned to at zoom 100
        std::vector<std::pair<int, const char*>> zooms;  // zoom, then "page/count"
    } cases[] = {
        // Rows a page: 2 at 100, 5 at 50, 3 at 75, 1 at 150 and 200.
        {24, 12, {{50, "5/5"}, {200, "23/24"}, {100, "12/12"}}},
        {24, 1, {{75, "1/8"}, {150, "1/24"}, {100, "1/12"}}},
        // Page 7 begins with row 13: on page 5 (13-15) at 75, page 3 (11-15)
        // at 50, page 13 at 150.  Anchored on row 11 instead, 150 would show 11.
        {24, 7, {{75, "5/8"}, {50, "3/5"}, {150, "13/24"}, {100, "7/12"}}},
        {24, 6, {{95, "6/12"}, {90, "6/12"}, {75, "4/8"}, {55, "3/6"}, {50, "3/5"}, {100, "6/12"}}},
        // A report of one page.
        {2, 1, {{200, "1/2"}, {50, "1/1"}, {100, "1/1"}}},
    };
    for (auto& c : cases) {
        DataWindow p;
        ASSERT_TRUE(p.set_dataobject("d_goods"));
        for (int i = 0; i < c.rows; ++i) p.InsertRow(0);
        ASSERT_EQ(p.modify(paper_for(2) + " datawindow.print.preview=yes"), "");
        p.ScrollToRow(0);
        for (long i = 1; i < c.page; ++i) p.ScrollNextPage();
        std::string label = std::to_string(c.rows) + " rows, page " + std::to_string(c.page);
        ASSERT_EQ(shown(p), std::to_string(c.page) + "/" + std::to_string((c.rows + 1) / 2)) << label;
        for (auto& [zoom, after] : c.zooms) {
            ASSERT_EQ(p.modify("datawindow.zoom=" + std::to_string(zoom)), "");
            label += ", zoom " + std::to_string(zoom);
            EXPECT_EQ(shown(p), after) << label;
            // What the preview draws is that page.
            EXPECT_EQ(std::to_string(p.preview_page()) + "/" + std::to_string(p.print_page_count()), after) << label;
        }
    }

    // Turning the page starts from the page turned to: at zoom 50 page 4
    // holds rows 16-20, so zoom 100 shows row 16's page.
    rows(24);
    ASSERT_EQ(d.modify(paper_for(2) + " datawindow.print.preview=yes"), "");
    d.ScrollToRow(9999999);
    ASSERT_EQ(d.GetRow(), 24);
    std::vector<long> scrolled;
    d.events().scrollvertical = [&](long) {
        scrolled.push_back(d.preview_page());
        return 0L;
    };
    // At 200 the last row is alone on the last page, off the page shown:
    // scrolling to it (the current row) shows it again, and to row 23 back.
    ASSERT_EQ(d.modify("datawindow.zoom=200"), "");
    EXPECT_EQ(shown(d), "23/24");
    d.ScrollToRow(9999999);
    EXPECT_EQ(shown(d), "24/24");
    d.ScrollToRow(23);
    EXPECT_EQ(shown(d), "23/24");
    d.ScrollToRow(24);
    EXPECT_EQ(scrolled, (std::vector<long>{24, 23, 24}));
    ASSERT_EQ(d.modify("datawindow.zoom=50"), "");
    EXPECT_EQ(shown(d), "5/5");
    d.ScrollPriorPage();
    EXPECT_EQ(shown(d), "4/5");
    ASSERT_EQ(d.modify("datawindow.zoom=100"), "");
    EXPECT_EQ(shown(d), "8/12");
    // The preview's own zoom draws the page larger or smaller and moves nothing.
    ASSERT_EQ(d.modify("datawindow.print.preview.zoom=50"), "");
    EXPECT_EQ(shown(d), "8/12");
    ASSERT_EQ(d.modify("datawindow.print.preview.zoom=200"), "");
    EXPECT_EQ(shown(d), "8/12");
    ASSERT_EQ(d.modify("datawindow.zoom=75"), "");
    EXPECT_EQ(shown(d), "6/8");
    // A refused zoom changes nothing.
    EXPECT_NE(d.modify("datawindow.zoom=0"), "");
    EXPECT_EQ(shown(d), "6/8");
    // Outside the preview the zoom moves no page: page() is the row's page.
    ASSERT_EQ(d.modify("datawindow.print.preview=no datawindow.zoom=100"), "");
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "1");
}

// A page that holds no detail row (the summary alone, or group bands that
// spilled over) is kept by its first band; with group bands the pages come
// from laying the bands out, rows of different heights in effect.
TEST_F(PrintEngine, AZoomChangeKeepsAPageOfSummaryOrGroupBands) {
    // Four rows with a summary of 152 under them: at 100 the summary is
    // alone on page 3, at 50 it follows the rows on page 2, at 200 it is
    // page 5.
    rows(4);
    ASSERT_EQ(d.modify(paper_for(2) + " datawindow.summary.height=152 datawindow.print.preview=yes"), "");
    d.ScrollToRow(9999999);
    d.ScrollNextPage();
    ASSERT_EQ(shown(d), "3/3");
    ASSERT_EQ(d.print_page(3).first_row, 0);
    for (auto [zoom, after] : std::vector<std::pair<int, const char*>>{{50, "2/2"}, {200, "5/5"}, {100, "3/3"}}) {
        ASSERT_EQ(d.modify("datawindow.zoom=" + std::to_string(zoom)), "");
        EXPECT_EQ(shown(d), after) << zoom;
    }

    // Every page of a grouped report, to each zoom and back: the page shown
    // holds the first band of a row the page showed, and back at 100 it is
    // the same page.
    DataWindow g;
    ASSERT_EQ(g.create("datawindow(style=group ) header(height=40 ) detail(height=50 ) summary(height=90 ) "
                       "footer(height=30 ) table(column=(type=char(5) name=kind ) column=(type=long name=n ) ) "
                       "group(level=1 header.height=30 trailer.height=120 by=(\"kind\" ) ) "
                       "column(band=detail id=2 x=\"0\" y=\"0\" width=\"100\" height=\"50\" name=n )"),
              1);
    ASSERT_EQ(g.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=2000 "
                       "datawindow.print.custompage.length=500 datawindow.print.preview=yes"),
              "");
    for (const char* k : {"A", "A", "A", "B", "B", "C", "C", "C", "C", "D"})
        g.SetItem(g.InsertRow(0), "kind", Value::string(k));
    auto first_band = [](const dw::PrintPage& page) {
        for (const dw::PrintBand& b : page.bands)
            if (b.row > 0 && (b.band == "detail" || page.first_row == 0)) return b;
        return dw::PrintBand{};
    };
    auto holds = [](const dw::PrintPage& page, const dw::PrintBand& band) {
        for (const dw::PrintBand& b : page.bands)
            if (b.band == band.band && b.row == band.row) return true;
        return false;
    };
    const long count = g.print_page_count();
    int without_rows = 0;
    for (long start = 1; start <= count; ++start) {
        const dw::PrintBand first = first_band(g.print_page(start));
        ASSERT_GT(first.row, 0) << start;
        without_rows += g.print_page(start).first_row == 0;
        for (int zoom : {50, 75, 150, 200}) {
            ASSERT_EQ(g.modify("datawindow.zoom=100"), "");
            g.set_preview_page(start);
            ASSERT_EQ(g.modify("datawindow.zoom=" + std::to_string(zoom)), "");
            const std::string label = "page " + std::to_string(start) + " zoom " + std::to_string(zoom) + " " +
                                      first.band + " " + std::to_string(first.row);
            EXPECT_TRUE(holds(g.print_page(g.preview_page()), first)) << label << " shows " << g.preview_page();
            EXPECT_EQ(g.describe("evaluate('page()',1)"), std::to_string(g.preview_page())) << label;
            ASSERT_EQ(g.modify("datawindow.zoom=100"), "");
            EXPECT_EQ(g.preview_page(), start) << label;
        }
    }
    EXPECT_GT(without_rows, 0);  // a page of group bands alone is among them
}

TEST_F(PrintEngine, JobsCarryTheChosenPagesCopiesAndCollation) {
    rows(9);
    ASSERT_EQ(d.modify(paper_for(2)), "");  // 5 pages
    struct Case {
        const char* request;
        std::vector<long> sequence;
    } cases[] = {
        {"datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = ''",
         {1, 2, 3, 4, 5}},
        {"datawindow.print.page.rangeinclude = 1", {2, 4}},
        {"datawindow.print.page.rangeinclude = 2", {1, 3, 5}},
        {"datawindow.print.page.rangeinclude = 2 datawindow.print.page.range = '2,3-5'", {3, 5}},
        {"datawindow.print.page.rangeinclude = 1 datawindow.print.page.range = '1-3,9'", {2}},  // 9 is past the end
        {"datawindow.print.page.rangeinclude = 0 datawindow.print.page.range = '4, 1' datawindow.print.copies = 2",
         {4, 1, 4, 1}},
        {"datawindow.print.collate = no", {4, 4, 1, 1}},
        {"datawindow.print.copies = 0", {4, 1}},  // 0: one copy
        {"datawindow.print.copies = 3 datawindow.print.collate = yes datawindow.print.page.range = '5'", {5, 5, 5}},
    };
    auto& sp = win32::spooler();
    for (auto& c : cases) {
        ASSERT_EQ(d.modify(c.request), "") << c.request;
        ASSERT_EQ(d.Print(), 1) << c.request;
        auto job = sp.last_job();
        EXPECT_EQ(job.sequence(), c.sequence) << c.request;
        EXPECT_EQ(job.status, JobStatus::Printed);
        EXPECT_FALSE(job.cancel_dialog);
    }
    EXPECT_EQ(sp.journal().size(), std::size(cases));
    // The page texts are the text picture of each page's rows.
    auto job = sp.last_job();
    EXPECT_EQ(job.pages[0].text, "Name | Qty | Date\n | 9 | \n");
    ASSERT_EQ(d.modify("datawindow.print.page.range = '1' datawindow.print.copies = 1"), "");
    ASSERT_EQ(d.Print(), 1);
    EXPECT_EQ(sp.last_job().pages[0].text, "Name | Qty | Date\n | 1 | \n | 2 | \n");
    EXPECT_EQ(sp.last_job().printer, Spooler::kDefaultPrinter);
}

// A DataWindow without a printer of its own prints on the application's
// printer (the print setup's choice) with its settings; the job carries the
// settings it was printed with, the DataWindow's own paper, orientation and
// copies over them.
TEST_F(PrintEngine, JobsGoToTheApplicationsPrinterWithItsSettings) {
    win32::install_office_machine();
    rows(9);
    auto& sp = win32::spooler();
    auto& chosen = win32::application_printer();
    chosen.name = win32::kLabelPrinter;
    win32::DevMode labels = sp.effective_devmode(win32::kLabelPrinter);
    labels.fields |= win32::DM_PAPERSIZE | win32::DM_COPIES;
    labels.paper_size = 258;  // 60 x 40 mm
    labels.copies = 2;
    chosen.settings = labels;
    EXPECT_EQ(d.describe("datawindow.printer"), win32::kLabelPrinter);
    ASSERT_EQ(d.Print(), 1);
    auto job = sp.last_job();
    EXPECT_EQ(job.printer, win32::kLabelPrinter);
    EXPECT_EQ(job.devmode.paper_size, 258);
    EXPECT_EQ(job.copies, 2);  // no number of copies of its own: the settings'
    EXPECT_EQ(job.devmode.copies, 2);
    EXPECT_NEAR(d.page_setup().paper_width, 600 * 420 / 254.0, 1.0);
    // Its own paper, orientation and copies win.
    ASSERT_EQ(d.modify("datawindow.print.paper.size=9 datawindow.print.orientation=1 datawindow.print.copies=3"), "");
    ASSERT_EQ(d.Print(), 1);
    job = sp.last_job();
    EXPECT_EQ(job.devmode.paper_size, 9);
    EXPECT_EQ(job.devmode.orientation, win32::DMORIENT_LANDSCAPE);
    EXPECT_EQ(job.devmode.copies, 3);
    EXPECT_EQ(job.copies, 3);
    // A printer of its own wins over the application's, with that
    // printer's settings.
    ASSERT_EQ(d.modify(std::string("datawindow.printer='") + win32::kOfficeLaser + "' datawindow.print.paper.size=0"),
              "");
    EXPECT_EQ(d.describe("datawindow.printer"), win32::kOfficeLaser);
    ASSERT_EQ(d.Print(), 1);
    EXPECT_EQ(sp.last_job().printer, win32::kOfficeLaser);
    EXPECT_EQ(sp.last_job().devmode.paper_size, 9);  // the laser's A4
    EXPECT_EQ(sp.queued_jobs(*sp.find(win32::kLabelPrinter)), 0);
}

TEST_F(PrintEngine, APageListOfTwelvePagesWithEvenOddCopiesAndCollation) {
    rows(24);
    ASSERT_EQ(d.modify(paper_for(2)), "");
    ASSERT_EQ(d.describe("evaluate('pagecount()',1)"), "12");
    struct Case {
        const char* request;
        std::vector<long> sequence;
    } cases[] = {
        {"datawindow.print.page.range = '2,5,8-10' datawindow.print.page.rangeinclude = 0", {2, 5, 8, 9, 10}},
        {"datawindow.print.page.rangeinclude = 1", {2, 8, 10}},  // even pages of the list
        {"datawindow.print.page.rangeinclude = 2", {5, 9}},      // odd pages of the list
        {"datawindow.print.copies = 2 datawindow.print.collate = yes", {5, 9, 5, 9}},
        {"datawindow.print.collate = no", {5, 5, 9, 9}},
        {"datawindow.print.page.range = ' 11 - 14 , 1' datawindow.print.copies = 1", {11, 1}},  // 12 is even, 13+ past
    };
    for (auto& c : cases) {
        ASSERT_EQ(d.modify(c.request), "") << c.request;
        ASSERT_EQ(d.Print(), 1) << c.request;
        EXPECT_EQ(win32::spooler().last_job().sequence(), c.sequence) << c.request;
    }
}

TEST_F(PrintEngine, JobsThatDoNotPrint) {
    auto& sp = win32::spooler();
    // No rows: no page, no job.
    EXPECT_EQ(d.Print(), -1);
    EXPECT_TRUE(sp.journal().empty());
    rows(9);
    ASSERT_EQ(d.modify(paper_for(2)), "");
    // A range past the last page selects nothing.
    ASSERT_EQ(d.modify("datawindow.print.page.range = '8-9'"), "");
    EXPECT_EQ(d.Print(), -1);
    EXPECT_TRUE(sp.journal().empty());
    // An unknown printer refuses the job.
    ASSERT_EQ(d.modify("datawindow.print.page.range = '' datawindow.printer = 'Nowhere'"), "");
    EXPECT_EQ(d.Print(), -1);
    EXPECT_TRUE(sp.journal().empty());
    // Cancelled in the cancel dialog after two pages.
    ASSERT_EQ(d.modify("datawindow.printer = ''"), "");
    sp.cancel_after(2);
    EXPECT_EQ(d.Print(true), -1);
    auto job = sp.last_job();
    EXPECT_TRUE(job.cancel_dialog);
    EXPECT_EQ(job.status, JobStatus::Cancelled);
    EXPECT_EQ(job.sequence(), (std::vector<long>{1, 2}));
    // Without the dialog the user cannot cancel.
    sp.cancel_after(2);
    EXPECT_EQ(d.Print(false), 1);
    EXPECT_EQ(sp.last_job().pages.size(), 5u);
    sp.cancel_after(-1);
    EXPECT_EQ(d.Print(true), 1);
    EXPECT_EQ(sp.last_job().status, JobStatus::Printed);
}

// Each page of a job carries its own page() and pagecount(), whichever
// page the preview shows; and each row is made into text once a job.
TEST_F(PrintEngine, EachPageOfAJobCarriesItsOwnPageNumber) {
    rows(5);
    long evaluated = 0;
    dw::register_function("f_seen", [&](const std::vector<Value>& a) {
        ++evaluated;
        return a.at(0);
    });
    ASSERT_EQ(d.modify(paper_for(2) + " create compute(band=detail alignment=\"0\" expression=\"f_seen('p'+string("
                                      "page())+'/'+string(pagecount()))\" x=\"936\" y=\"4\" height=\"68\" "
                                      "width=\"200\" name=c_page )"),
              "");
    const std::vector<std::string> texts = {
        "Name | Qty | Date | c_page\n | 1 |  | p1/3\n | 2 |  | p1/3\n",
        "Name | Qty | Date | c_page\n | 3 |  | p2/3\n | 4 |  | p2/3\n",
        "Name | Qty | Date | c_page\n | 5 |  | p3/3\n",
    };
    struct Case {
        const char* preview;
        long turns;  // 下页 in the preview before the job
    } cases[] = {{"no", 0}, {"yes", 0}, {"yes", 1}, {"yes", 2}};
    for (const Case& c : cases) {
        const std::string label = std::string(c.preview) + " " + std::to_string(c.turns);
        ASSERT_EQ(d.modify(std::string("datawindow.print.preview=") + c.preview), "") << label;
        d.ScrollToRow(0);
        for (long i = 0; i < c.turns; ++i) d.ScrollNextPage();
        evaluated = 0;
        ASSERT_EQ(d.Print(), 1) << label;
        EXPECT_EQ(evaluated, 5) << label;
        const auto job = win32::spooler().last_job();
        ASSERT_EQ(job.pages.size(), texts.size()) << label;
        for (std::size_t p = 0; p < texts.size(); ++p) EXPECT_EQ(job.pages[p].text, texts[p]) << label << " page " << p + 1;
        // The preview still answers the page it shows.
        if (*c.preview == 'y') {
            EXPECT_EQ(d.describe("evaluate('page()',1)"), std::to_string(c.turns + 1)) << label;
        }
    }
    dw::unregister_function("f_seen");
}

TEST_F(PrintEngine, PrintingTakesThePendingEdit) {
    rows(1);
    d.SetColumn("qty");
    d.SetRow(1);
    d.SetText("42");
    ASSERT_EQ(d.Print(), 1);
    EXPECT_EQ(win32::spooler().last_job().pages[0].text, "Name | Qty | Date\n | 42 | \n");
}

}  // namespace

namespace {

TEST_F(PrintEngine, PrintSettingsTravelWithTheSyntaxAndTheCopyIsItsOwn) {
    rows(5);
    ASSERT_EQ(d.modify(paper_for(2) + " datawindow.print.copies=2 datawindow.print.collate=no "
                                      "datawindow.print.documentname='库存 报表' datawindow.zoom=80"),
              "");
    // The print preview's copy: the syntax, then the full state.
    DataWindow copy;
    ASSERT_EQ(copy.create(d.describe("datawindow.syntax")), 1);
    ASSERT_EQ(copy.SetFullState(d.GetFullState()), 1);
    for (const char* p : {"datawindow.print.copies", "datawindow.print.collate", "datawindow.print.documentname",
                          "datawindow.zoom", "evaluate('pagecount()',1)"})
        EXPECT_EQ(copy.describe(p), d.describe(p)) << p;
    ASSERT_EQ(copy.modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes datawindow.zoom=50 "
                          "datawindow.print.copies=1"),
              "");
    EXPECT_EQ(copy.Print(), 1);
    EXPECT_EQ(d.describe("datawindow.print.preview"), "no");
    EXPECT_EQ(d.describe("datawindow.zoom"), "80");
    EXPECT_EQ(d.describe("datawindow.print.copies"), "2");
    EXPECT_EQ(win32::spooler().last_job().document, "库存 报表");
}

}  // namespace
