// The printed page is the previewed page: a report with every kind of
// object (a header rule, a filled rectangle, a round rectangle, an ellipse,
// a picture from bmp\, bordered columns, blue and red text, a value wider
// than its column, a Code 128 barcode) printed to a PDF file shows what its
// page picture shows, keeps its text as text, and its barcode scans; at any
// DataWindow.Zoom the page is the page at 100 scaled, in the picture and in
// the file alike.  The file is laid out on the printer's grid: its barcodes
// scan at every zoom, on a 600 and a 300 dpi printer, and on 600 dpi where
// the settings name no resolution.  The background and foreground layers
// show on every page, under and over the bands, at every zoom.  The
// pages are written as PNGs to build/pictures for a person to look at
// (report-*.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/ui/window.h"
#include "platform/win32/devmode.h"
#include "platform/win32/spooler.h"
#include "utils/barcode_dw.h"

namespace {

namespace fs = std::filesystem;

// A4 portrait.  Band and object sizes are multiples of 4 layout units, so
// they stay whole at every zoom tried.
const char* const kReport = R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=240 color="15780518" )
detail(height=480 color="536870912" )
summary(height=0 )
footer(height=0 )
table(column=(type=char(60) name=name dbname="name" )
 column=(type=long name=qty dbname="qty" )
 column=(type=char(20) name=code dbname="code" ) )
text(band=header alignment="0" text="库存报表" border="0" color="16711680" x="36" y="24" height="112" width="1200" font.face="宋体" font.height="-16" font.weight="700" background.mode="1" background.color="536870912" name=t_title )
line(band=header x1="36" y1="200" x2="3200" y2="200" pen.style="0" pen.width="8" pen.color="0" name=l_rule )
text(band=detail alignment="0" text="品名" border="0" color="0" x="36" y="24" height="64" width="240" font.face="宋体" font.height="-9" background.mode="1" background.color="536870912" name=t_name )
column(band=detail id=1 alignment="0" border="2" color="0" x="300" y="24" height="64" width="500" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=name )
column(band=detail id=2 alignment="1" border="5" color="255" x="816" y="24" height="64" width="200" font.face="Arial" font.height="-9" background.mode="0" background.color="16777215" name=qty )
rectangle(band=detail x="1100" y="24" height="128" width="280" brush.hatch="6" brush.color="65535" pen.style="0" pen.width="4" pen.color="0" name=r_box )
roundrectangle(band=detail x="1440" y="24" height="128" width="280" brush.hatch="6" brush.color="65280" pen.style="0" pen.width="8" pen.color="255" ellipsewidth="48" ellipseheight="48" name=rr_box )
ellipse(band=detail x="1780" y="24" height="128" width="280" brush.hatch="6" brush.color="16744448" pen.style="0" pen.width="4" pen.color="0" name=e_dot )
bitmap(band=detail filename="bmp\suggestion.gif" x="2120" y="24" height="84" width="108" name=p_sign )
column(band=detail id=3 alignment="0" border="0" color="16711680" x="36" y="392" height="64" width="600" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=code )
)SYN";

struct Row {
    const char* name;
    int qty;
    const char* code;
};
// Ten rows: eight a page at 100 %.  The first name is 43 bytes, far wider
// than its 500-unit column.
const Row kRows[] = {
    {"Stainless steel hex bolt M16x80 zinc plated", 30, "WH-0042"}, {"黄铜手动工具", 1649, "A1234BC"},
    {"Nylon nut M8", 7, "PB-2026"},    {"铸铁垫圈", 2694, "Z9Y8X7W"},    {"Copper wire 2.5", 512, "KX-7731"},
    {"不锈钢螺栓", 4485, "CU-2500"},     {"Brass valve", 90, "BV-0090"},   {"铝合金开关", 3115, "AL-3115"},
    {"Hinge 40mm", 65, "HG-0040"},     {"尼龙螺母", 808, "NY-0808"},
};

class Report : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    Report() {
        set_size(3000, 2000);
        dw_1->Resize(2800, 1800);
    }
};

class PrintedReport : public ::testing::Test {
protected:
    void SetUp() override {
        rt::files::settings().working_dir = PARTSBIN_ROOT;
        win32::spooler().reset();
        dir = fs::temp_directory_path() / ("partsbin_report_" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::create_directories(PARTSBIN_PICTURES);
        w = ui::OpenNew<Report>();
        ASSERT_TRUE(w.valid());
        rt::String err;
        ASSERT_EQ(w->dw_1->Create(kReport, err).get(), 1) << err.str();
        for (const Row& r : kRows) {
            long row = w->dw_1->InsertRow(0).get();
            w->dw_1->SetItem(row, "name", rt::Any(rt::String(r.name)));
            w->dw_1->SetItem(row, "qty", rt::Any(rt::Long(r.qty)));
            w->dw_1->SetItem(row, "code", rt::Any(rt::String(r.code)));
        }
        // A module of 16 layout units (1/26 inch) after a quiet zone.
        ASSERT_EQ(partsbin::f_setbar(w->dw_1, "code", 16, 300, 200, 160, 7, 0).get(), 0);
        ASSERT_EQ(d().modify("datawindow.print.paper.size=9 datawindow.print.orientation=2 "
                             "datawindow.print.documentname='库存报表'"),
                  "");
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
        win32::spooler().reset();
        rt::files::settings() = rt::FileSettings{};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    dw::DataWindow& d() { return w->dw_1->core(); }
    void zoom(int z) { ASSERT_EQ(d().modify("datawindow.zoom=" + std::to_string(z)), ""); }
    // Prints to a file of the temporary folder; its path.
    fs::path print(const std::string& name) {
        fs::path file = dir / name;
        EXPECT_EQ(d().modify("datawindow.print.filename='" + rt::utf8_to_gbk(file.string()) + "'"), "");
        EXPECT_EQ(d().Print(), 1);
        EXPECT_EQ(d().modify("datawindow.print.filename=''"), "");
        return file;
    }
    void keep(const gfx::Surface& s, const std::string& name) {
        std::string err;
        EXPECT_TRUE(s.write_png(std::string(PARTSBIN_PICTURES) + "/" + name, &err)) << err;
    }
    // The printable area of a page in pixels.
    gfx::Rect printable() {
        dw::PageSetup s = d().page_setup();
        int left = rt::lu_to_px_x(s.margin_left), top = rt::lu_to_px_y(s.margin_top);
        return {left, top, left + rt::lu_to_px_x(s.printable_width()), top + rt::lu_to_px_y(s.printable_height())};
    }

    rt::Application app;
    rt::Ref<Report> w;
    fs::path dir;
};

// A part of a picture as a picture of its own.
gfx::Surface crop(const gfx::Surface& s, gfx::Rect r) {
    gfx::Surface out(r.width(), r.height());
    gfx::Canvas(out).blit(s, r, {0, 0, r.width(), r.height()});
    return out;
}

int count(const gfx::Surface& s, gfx::Rect r, bool (*pred)(gfx::Rgb)) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(s.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(s.width(), r.right); ++x) n += pred(s.pixel(x, y));
    return n;
}
bool dark(gfx::Rgb c) { return c.r < 100 && c.g < 100 && c.b < 100; }
bool red(gfx::Rgb c) { return c.r > 160 && c.g < 100 && c.b < 100; }
bool yellow(gfx::Rgb c) { return c.r > 200 && c.g > 200 && c.b < 80; }
bool pink(gfx::Rgb c) { return c.r > 240 && c.g > 190 && c.g < 220 && c.b > 190 && c.b < 220; }

// A part of page `page` of a PDF file as pdftoppm rasterizes it at `dpi`.
std::optional<gfx::Surface> pdf_part(const fs::path& pdf, int page, int dpi, gfx::Rect r) {
    fs::path out = pdf;
    out += "-part";
    outside::run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " -x " + std::to_string(r.left) + " -y " + std::to_string(r.top) + " -W " +
                 std::to_string(r.width()) + " -H " + std::to_string(r.height()) + " '" + pdf.string() + "' '" +
                 out.string() + "' 2>/dev/null");
    out += ".png";
    std::string bytes = outside::slurp(out);
    std::error_code ec;
    fs::remove(out, ec);
    if (bytes.empty()) return std::nullopt;
    return gfx::decode(bytes);
}

// The texts of the barcodes zbarimg finds in a picture, sorted.
std::vector<std::string> scanned_codes(const gfx::Surface& s, const fs::path& png) {
    EXPECT_TRUE(s.write_png(png.string()));
    std::string out = outside::run("zbarimg --raw -q '" + png.string() + "' 2>/dev/null");
    std::vector<std::string> found;
    for (std::size_t i = 0, e; i < out.size(); i = e + 1) {
        e = out.find('\n', i);
        if (e == std::string::npos) e = out.size();
        if (e > i) found.push_back(out.substr(i, e - i));
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(PrintedReport, TheFileShowsEveryPageAsItsPictureWithTextAndABarcodeThatScans) {
    ASSERT_EQ(d().print_page_count(), 2);
    fs::path pdf = print("report.pdf");
    auto job = win32::spooler().last_job();
    EXPECT_EQ(job.status, win32::JobStatus::Printed);
    std::string bytes = outside::slurp(pdf);
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/FontFile"), std::string::npos);  // fonts embedded
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("zbarimg", "zbar-tools");
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        gfx::Surface page = dw::render_page(d(), p);
        auto shown = outside::pdf_page_picture(pdf, p, 96);
        ASSERT_TRUE(shown);
        keep(page, "report-page-" + std::to_string(p) + ".png");
        keep(*shown, "report-page-" + std::to_string(p) + "-pdf.png");
        // Anti-aliasing aside, the file holds the picture: lines, boxes,
        // colours, the picture, the barcode's bars.
        outside::expect_alike(page, *shown, 0.01);
        // The text is text, every value of the page's rows.
        std::string text = outside::pdf_page_text(pdf, p);
        EXPECT_NE(text.find(rt::gbk_to_utf8("库存报表")), std::string::npos) << text;
        dw::PrintPage laid = d().print_page(p);
        for (long r = laid.first_row; r <= laid.last_row; ++r) {
            const Row& row = kRows[r - 1];
            std::string name = rt::gbk_to_utf8(row.name).substr(0, 12);  // what shows of the long one
            EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
            EXPECT_NE(text.find(std::to_string(row.qty)), std::string::npos) << row.qty << "\n" << text;
            EXPECT_NE(text.find(row.code), std::string::npos) << row.code << "\n" << text;
        }
    }
    // The value wider than its column is cut at the column's box: the
    // quantity beside it (30, red) keeps its own box free of its ink.
    auto first = outside::pdf_page_picture(pdf, 1, 96);
    ASSERT_TRUE(first);
    gfx::Rect area = printable();
    int top = area.top + rt::lu_to_px_y(240 + 24);
    gfx::Rect qty{area.left + rt::lu_to_px_x(816) + 2, top + 2, area.left + rt::lu_to_px_x(816 + 200) - 2,
                  top + rt::lu_to_px_y(64) - 2};
    EXPECT_GT(count(*first, qty, red), 5);
    EXPECT_EQ(count(*first, qty, dark), 0);
    // Each kind of object is there (too small to weigh in the share above):
    // the header's rule, the name's box, the shapes' fills, the picture.
    auto lu = [&](int x, int y, int w, int h) {
        return gfx::Rect{area.left + rt::lu_to_px_x(x), area.top + rt::lu_to_px_y(y),
                         area.left + rt::lu_to_px_x(x + w), area.top + rt::lu_to_px_y(y + h)};
    };
    gfx::Rect rule = lu(36, 200, 3000, 8);
    EXPECT_GT(count(*first, rule, dark), rule.width() * 9 / 10);
    gfx::Rect name_box = lu(300, 240 + 24, 8, 64);
    EXPECT_GT(count(*first, name_box, dark), name_box.height() * 8 / 10);
    EXPECT_GT(count(*first, lu(1100, 240 + 24, 280, 128), yellow), 1000);
    EXPECT_GT(count(*first, lu(1440, 240 + 24, 280, 128), [](gfx::Rgb c) { return c.g > 200 && c.r < 80; }), 1000);
    EXPECT_GT(count(*first, lu(1440, 240 + 24, 280, 128), red), 100);  // its pen
    EXPECT_GT(count(*first, lu(1780, 240 + 24, 280, 128), [](gfx::Rgb c) { return c.b > 200 && c.r < 80; }), 1000);
    EXPECT_GT(count(*first, lu(2120, 240 + 24, 108, 84), [](gfx::Rgb c) { return c.b < 200 && c.r > 150; }), 20);
    // Each barcode of the first page scans, from the file at 300 dpi.
    auto scan = outside::pdf_page_picture(pdf, 1, 300);
    ASSERT_TRUE(scan);
    fs::path png = dir / "scan.png";
    ASSERT_TRUE(scan->write_png(png.string()));
    std::string scanned = outside::run("zbarimg --raw -q '" + png.string() + "' 2>/dev/null");
    std::vector<std::string> found, expected;
    for (std::size_t i = 0, e; i < scanned.size(); i = e + 1) {
        e = scanned.find('\n', i);
        if (e == std::string::npos) e = scanned.size();
        if (e > i) found.push_back(scanned.substr(i, e - i));
    }
    for (int r = 0; r < 8; ++r) expected.push_back(kRows[r].code);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(PrintedReport, AtAnyZoomThePageIsThePageAt100Scaled) {
    const gfx::Rect area = printable();
    gfx::Surface at100 = crop(dw::render_page(d(), 1), area);
    const int rows100 = static_cast<int>(d().print_page(1).last_row);
    struct Case {
        int zoom, rows, pages;  // rows on the first page
    };
    for (auto [z, rows_on_first, pages] : {Case{50, 10, 1}, Case{100, 8, 2}, Case{150, 5, 2}, Case{200, 3, 4}}) {
        SCOPED_TRACE("zoom " + std::to_string(z));
        zoom(z);
        dw::PrintPage laid = d().print_page(1);
        // The page count follows the zoom.
        EXPECT_EQ(laid.last_row, rows_on_first);
        EXPECT_EQ(d().print_page_count(), pages);
        gfx::Surface page = dw::render_page(d(), 1);
        keep(page, "report-zoom-" + std::to_string(z) + ".png");
        gfx::Surface inside = crop(page, area);
        gfx::Surface expected = at100.scaled(area.width() * z / 100, area.height() * z / 100);
        // Where both show rows: the header and the rows both pages hold.
        int rows = std::min<int>(rows100, static_cast<int>(laid.last_row));
        int height = std::min(area.height(), rt::lu_to_px_y((240 + rows * 480) * z / 100));
        gfx::Rect both{0, 0, std::min(area.width(), expected.width()), height};
        EXPECT_LE(outside::differing_share(inside, expected, 48, both, 1), 0.02);
        // The header is never overdrawn by rows: its band keeps its colour
        // (title and rule aside) and shows nothing of a row's boxes.
        gfx::Rect header{0, 0, area.width(), rt::lu_to_px_y(240 * z / 100)};
        EXPECT_EQ(count(inside, header, yellow), 0);
        EXPECT_GT(count(inside, header, [](gfx::Rgb c) { return c == gfx::Rgb{166, 202, 240}; }),
                  header.width() * header.height() * 6 / 10);
        // The first row begins right under the header: its yellow box.
        int box_top = rt::lu_to_px_y((240 + 24) * z / 100);
        EXPECT_GT(count(inside, {0, box_top, area.width(), box_top + rt::lu_to_px_y(128 * z / 100)}, yellow), 0);
    }
    // The file at a zoom holds that zoom's pages.
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    for (int z : {50, 100, 150, 200}) {
        SCOPED_TRACE("zoom " + std::to_string(z));
        zoom(z);
        fs::path pdf = print("zoom" + std::to_string(z) + ".pdf");
        auto shown = outside::pdf_page_picture(pdf, 1, 96);
        ASSERT_TRUE(shown);
        keep(*shown, "report-zoom-" + std::to_string(z) + "-pdf.png");
        outside::expect_alike(dw::render_page(d(), 1), *shown, 0.01);
    }
}

// The preview draws the page at its own zoom: the page's picture scaled,
// whatever the DataWindow's zoom.
TEST_F(PrintedReport, ThePreviewShowsThePageAtThePreviewZoom) {
    ASSERT_EQ(d().modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes"), "");
    struct Case {
        int zoom, preview;
    };
    for (auto [z, p] : {Case{100, 100}, Case{100, 50}, Case{150, 50}, Case{50, 200}}) {
        SCOPED_TRACE("zoom " + std::to_string(z) + ", preview " + std::to_string(p));
        ASSERT_EQ(d().modify("datawindow.zoom=" + std::to_string(z) + " datawindow.print.preview.zoom=" +
                             std::to_string(p)),
                  "");
        gfx::Surface page = dw::render_page(d(), 1);
        gfx::Surface expected = page.scaled(page.width() * p / 100, page.height() * p / 100);
        gfx::Surface shown(1700, 2400);
        gfx::Canvas c(shown);
        dw::render_preview(d(), c, dw::RenderArea{1700, 2400});
        if (z == 150 && p == 50) keep(shown, "report-preview-zoom-150-at-50.png");
        // The paper lies after the rulers (16 pixels) and a gap of 8.
        gfx::Surface paper = crop(shown, gfx::Rect::xywh(24, 24, expected.width(), expected.height()));
        EXPECT_LE(outside::differing_share(paper, expected, 48, std::nullopt, p == 100 ? 0 : 1), 0.02);
    }
}

// The file is laid out on the printer's grid, not on the screen's pixels:
// at zoom 50 a module of 16 layout units is 1.83 pixels of the screen, and
// the bars would merge; on the printer's dots every barcode of the page
// scans, at every zoom, from a printer at 600 dpi and one whose settings
// say 300.  Settings that name no resolution (no such field, or one of the
// negative draft-to-high codes) print on a grid of 600 dpi.
TEST_F(PrintedReport, EveryBarcodeScansFromTheFileAtEveryZoomOnThePrintersGrid) {
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("zbarimg", "zbar-tools");
    auto& spooler = win32::spooler();
    // A printer whose settings have no resolution field: the 300 its
    // member holds names nothing.
    const std::string office = win32::Spooler::kDefaultPrinter, unnamed = "Plain Printer";
    win32::Printer plain{unnamed, "Generic / Text Only", "LPT2:"};
    plain.papers = {{9, "A4", 2100, 2970}};
    plain.resolutions = {{300, 300}};
    plain.driver_defaults = win32::standard_devmode(plain);
    plain.driver_defaults.fields &= ~win32::DM_PRINTQUALITY;
    ASSERT_TRUE(spooler.add_printer(plain));
    struct Case {
        int zoom;
        std::optional<int> quality;  // what the settings say; none: no resolution field
        int dpi;                     // the grid the file is laid out on
    };
    for (auto [z, quality, dpi] : {Case{50, 600, 600}, Case{75, 600, 600}, Case{100, 600, 600},
                                   Case{150, 600, 600}, Case{50, 300, 300}, Case{75, 300, 300},
                                   Case{50, -1, 600}, Case{50, std::nullopt, 600}}) {
        const std::string name = "bars-" + std::to_string(z) + "-" + (quality ? std::to_string(*quality) : "none");
        SCOPED_TRACE(name);
        if (quality) {
            ASSERT_TRUE(spooler.set_default_printer(office));
            win32::DevMode dm = spooler.effective_devmode(office);
            dm.print_quality = static_cast<std::int16_t>(*quality);
            dm.y_resolution = static_cast<std::int16_t>(dpi);
            spooler.set_user_devmode(office, dm);
        } else {
            ASSERT_TRUE(spooler.set_default_printer(unnamed));
        }
        zoom(z);
        fs::path pdf = print(name + ".pdf");
        const win32::DevMode sent = spooler.last_job().devmode;
        if (quality) EXPECT_EQ(sent.print_quality, *quality);
        else EXPECT_EQ(sent.fields & win32::DM_PRINTQUALITY, 0u);
        auto page = outside::pdf_page_picture(pdf, 1, 300);
        ASSERT_TRUE(page);
        if (z == 50) {
            auto shown = outside::pdf_page_picture(pdf, 1, 96);
            ASSERT_TRUE(shown);
            keep(*shown, "report-" + name + "-pdf.png");
        }
        std::vector<std::string> expected;
        dw::PrintPage laid = d().print_page(1);
        for (long r = laid.first_row; r <= laid.last_row; ++r) expected.push_back(kRows[r - 1].code);
        std::sort(expected.begin(), expected.end());
        EXPECT_GE(expected.size(), z <= 75 ? 10u : 5u);
        EXPECT_EQ(scanned_codes(*page, dir / (name + ".png")), expected);
        // The first row's bars lie on the printer's dots: the file read at
        // the printer's resolution shows the very pixels the page drawn on
        // that grid has (on any other grid their edges move).
        dw::PageSetup s = d().page_setup();
        auto across = [&](int v) { return static_cast<int>(std::lround(v * dpi / 420.0)); };
        auto down = [&](int v) { return static_cast<int>(std::lround(v * dpi / 384.0)); };
        const gfx::Rect bars{across(s.margin_left + 300 * z / 100), down(s.margin_top + (240 + 200) * z / 100) + 2,
                             across(s.margin_left + 2100 * z / 100), down(s.margin_top + (240 + 360) * z / 100) - 2};
        auto printed = pdf_part(pdf, 1, dpi, bars);
        ASSERT_TRUE(printed);
        gfx::Surface drawn(bars.width(), bars.height());
        gfx::Canvas c(drawn, {-bars.left, -bars.top}, {0, 0, bars.width(), bars.height()});
        ASSERT_TRUE(dw::draw_page(d(), 1, c, 100, dpi));
        int differ = 0, black = 0;
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width(); ++x) {
                black += dark(drawn.pixel(x, y));
                differ += dark(drawn.pixel(x, y)) != dark(printed->pixel(x, y));
            }
        EXPECT_GT(black, bars.width() * bars.height() / 3);
        EXPECT_EQ(differ, 0);
    }
}

// A background box and a foreground text: on every page the box lies under
// the bands (the header's colour hides it) and the text over them (on the
// header's colour), in the page's picture, the preview and the file alike,
// where the DataWindow's zoom puts them and at its size.  The paper lies
// across, so that at zoom 150 both are inside the printable area.
TEST_F(PrintedReport, TheLayersShowUnderAndOverTheBandsOfEveryPage) {
    ASSERT_EQ(d().modify("create rectangle(band=background x=\"2400\" y=\"120\" height=\"1200\" width=\"700\" "
                         "brush.hatch=\"6\" brush.color=\"13421823\" pen.style=\"5\" name=r_under ) "
                         "create text(band=foreground alignment=\"0\" text=\"机密\" border=\"0\" color=\"255\" "
                         "x=\"2400\" y=\"8\" height=\"200\" width=\"700\" font.face=\"宋体\" "
                         "font.height=\"-28\" font.weight=\"700\" background.mode=\"1\" "
                         "background.color=\"536870912\" name=t_over ) "
                         "datawindow.print.orientation=1"),
              "");
    const gfx::Rect area = printable();
    // Whether the page shows the box and the text where zoom `z` puts them.
    auto check = [&](const gfx::Surface& page, int z, const std::string& what) {
        SCOPED_TRACE(what);
        // Layout units at the zoom, in the printable area.
        auto lu = [&](int x, int y, int w, int h) {
            return gfx::Rect{area.left + rt::lu_to_px_x(x * z / 100), area.top + rt::lu_to_px_y(y * z / 100),
                             area.left + rt::lu_to_px_x((x + w) * z / 100),
                             area.top + rt::lu_to_px_y((y + h) * z / 100)};
        };
        const gfx::Rect box_in_rows = lu(2400, 240, 700, 1080), box_in_header = lu(2400, 120, 700, 120);
        const gfx::Rect text = lu(2400, 8, 700, 200);
        EXPECT_GT(count(page, box_in_rows, pink), box_in_rows.width() * box_in_rows.height() * 9 / 10);
        EXPECT_EQ(count(page, box_in_header, pink), 0);
        EXPECT_GT(count(page, text, red), 600 * z * z / (100 * 100));
    };
    struct Case {
        int zoom;
        long pages;
    };
    const Case cases[] = {{50, 1}, {100, 2}, {150, 4}};
    auto at = [](int z) { return "zoom " + std::to_string(z); };
    for (auto [z, pages] : cases) {
        ASSERT_EQ(d().modify("datawindow.print.preview=no datawindow.zoom=" + std::to_string(z)), "");
        ASSERT_EQ(d().print_page_count(), pages) << at(z);
        for (long p = 1; p <= pages; ++p) {
            gfx::Surface page = dw::render_page(d(), p);
            keep(page, "report-layers-" + std::to_string(z) + "-" + std::to_string(p) + ".png");
            check(page, z, at(z) + ", page " + std::to_string(p));
        }
        ASSERT_EQ(d().modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes"), "");
        gfx::Surface shown(1200, 900);
        gfx::Canvas c(shown);
        dw::render_preview(d(), c, dw::RenderArea{1200, 900});
        keep(shown, "report-layers-" + std::to_string(z) + "-preview.png");
        // The paper lies after the rulers (16 pixels) and a gap of 8.
        check(crop(shown, gfx::Rect::xywh(24, 24, 1176, 876)), z, at(z) + ", the preview");
    }
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    for (auto [z, pages] : cases) {
        zoom(z);
        fs::path pdf = print("layers-" + std::to_string(z) + ".pdf");
        for (long p = 1; p <= pages; ++p) {
            auto printed = outside::pdf_page_picture(pdf, static_cast<int>(p), 96);
            ASSERT_TRUE(printed) << at(z);
            keep(*printed, "report-layers-" + std::to_string(z) + "-" + std::to_string(p) + "-pdf.png");
            check(*printed, z, at(z) + ", the file, page " + std::to_string(p));
        }
    }
}

}  // namespace
