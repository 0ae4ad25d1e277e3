// The print preview under the scripted user: what opening shows, the page
// indicator while paging, the layout on resize, both zooms, rulers, the
// tips it registers, export, printing, and that the caller's DataWindow
// never changes.
#include "printing/w_dw_print_preview.h"
#include "printing/w_dw_print.h"

#include <gtest/gtest.h>

#include "printing/tests/caller.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>
#include <string>

#include "controls/m_tooltips.h"
#include "host/host.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/runtime/message.h"
#include "platform/ui/paint.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/win32/fixture.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/spooler.h"
#include "platform/win32/tooltip.h"

namespace {

using printing::w_dw_print_preview;

using printing_test::Caller;

// The words of each line of page `p` of a PDF file, as pdftotext reads them.
std::vector<std::string> pdf_lines(const std::filesystem::path& file, int p) {
    std::istringstream in(outside::run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                       " '" + file.string() + "' -"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The application's tooltip object, which the preview registers its tips with.
        if (!host::current().invo_tooltip.valid())
            host::current().invo_tooltip = host::current().instantiate<controls::m_tooltips>();
        win32::spooler().reset();
        caller = ui::OpenNew<Caller>();
        ASSERT_TRUE(caller.valid());
        dw = caller->dw_1;
        printing_test::twelve_pages(*dw);
        ASSERT_EQ(dw->Modify("datawindow.print.documentname='库存'").str(), "");
    }
    void TearDown() override {
        if (win.valid()) ui::Close(win.get());
        win32::spooler().reset();
    }
    // Opens the preview on `dw`; with `settle` the posted page indicator has run.
    w_dw_print_preview& open(bool settle = true) {
        ui::OpenWithParm(printing::w_dw_print_preview_var, ui::Parm(static_cast<rt::PowerObject*>(dw)));
        win = printing::w_dw_print_preview_var.ref();
        if (settle) user.pump();
        return *win;
    }
    void click(controls::uo_xpbutton* b) {
        user.click(*b);
        user.pump();
    }
    // Rows A1 to A144 on the printer's own paper: 55 a page on the laser's
    // A4 (3 pages), 6 on the label printer's 100 x 50 mm label (24 pages).
    void hundred_forty_four_rows() {
        win32::install_office_machine(app);
        for (int i = 25; i <= 144; ++i)
            dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String("A" + std::to_string(i))));
        ASSERT_EQ(dw->Modify("datawindow.print.paper.size=0").str(), "");
    }
    // A report of codes in groups of kind: the header 编码 on each page, the
    // kind in a group header of the height given above each group's codes.
    void grouped_codes(int group_header) {
        rt::String err;
        ASSERT_EQ(dw->Create(rt::String(R"SYN(release 9;
datawindow(style=group )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=code dbname="code" ) column=(type=char(5) name=kind dbname="kind" ) )
group(level=1 header.height=)SYN" + std::to_string(group_header) + R"SYN( trailer.height=0 by=("kind" ) )
text(band=header alignment="2" text="编码" x="9" y="8" height="60" width="400" name=code_t )
column(band=header.1 id=2 x="9" y="4" height="68" width="400" name=kind )
column(band=detail id=1 x="9" y="4" height="68" width="400" name=code )
)SYN"),
                             err)
                      .get(),
                  1)
            << err.str();
    }
    // A row of the code and the kind at the end.
    void add_code(const std::string& code, const std::string& kind) {
        const long r = dw->InsertRow(0).get();
        dw->SetItem(r, rt::String("code"), rt::Any(rt::String(code)));
        dw->SetItem(r, rt::String("kind"), rt::Any(rt::String(kind)));
    }
    std::string page() { return win->em_page->Text.str(); }
    std::string source(const char* p) { return dw->Describe(p).str(); }
    std::string copy(const char* p) { return win->dw_print->Describe(p).str(); }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<Caller> caller;
    rt::Ref<w_dw_print_preview> win;
    ui::DataWindowControl* dw = nullptr;
};

TEST_F(PreviewWindow, OpeningShowsTheCopyInPreviewWithRulers) {
    w_dw_print_preview& w = open(false);
    EXPECT_EQ(w.Title.str(), "库存  打印预览");
    EXPECT_EQ(copy("datawindow.print.preview"), "yes");
    EXPECT_EQ(copy("datawindow.print.preview.rulers"), "yes");
    EXPECT_EQ(w.dw_print->RowCount().get(), 24);
    EXPECT_EQ(w.ddlb_pre->Text.str(), "100%");
    EXPECT_EQ(w.em_font->Text.str(), "100");
    EXPECT_TRUE(w.cbx_rule->Checked);
    user.pump();
    EXPECT_EQ(page(), "1/12");
    EXPECT_EQ(w.ii_pagecount, 12);
    EXPECT_EQ(source("datawindow.print.preview"), "no");
    // The nine buttons with their pictures, the three labels disabled.
    const char* pictures[][2] = {{"cb_5", "ico\\excel.ico"},          {"cb_exit", "ico\\close.ico"},
                                 {"cb_option", "ico\\config.ico"},     {"cb_printer", "ico\\printer.ico"},
                                 {"cb_print", "ico\\print.ico"},       {"cb_last", "ico\\down.ico"},
                                 {"cb_next", "ico\\Arrow-Left.ico"},   {"cb_prior", "ico\\Arrow-Right.ico"},
                                 {"cb_first", "ico\\up.ico"}};
    auto controls = w.controls();
    ASSERT_EQ(controls.size(), 19u);
    for (std::size_t i = 0; i < 9; ++i) {
        auto* b = dynamic_cast<controls::uo_xpbutton*>(controls[i]);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->name().str(), pictures[i][0]);
        EXPECT_EQ(b->picname.str(), pictures[i][1]);
    }
    EXPECT_EQ(controls.back()->name().str(), "dw_print");
    for (auto* st : {w.st_scale, w.st_1, w.st_font}) EXPECT_FALSE(st->Enabled());
}

TEST_F(PreviewWindow, PagingMovesThePreviewAndTheIndicator) {
    w_dw_print_preview& w = open();
    click(w.cb_next);
    click(w.cb_next);
    EXPECT_EQ(page(), "3/12");
    click(w.cb_last);
    EXPECT_EQ(page(), "12/12");
    click(w.cb_next);  // already the last page
    EXPECT_EQ(page(), "12/12");
    click(w.cb_prior);
    EXPECT_EQ(page(), "11/12");
    click(w.cb_first);
    EXPECT_EQ(page(), "1/12");
    click(w.cb_prior);
    EXPECT_EQ(page(), "1/12");
    // The source never moved.
    EXPECT_EQ(dw->GetRow().get(), 1);
    EXPECT_EQ(source("evaluate('page()',1)"), "1");
}

// The page's scroll bar, the wheel and the Page keys turn a page each, and
// each turn sets the indicator through dw_print's scrollvertical.
TEST_F(PreviewWindow, TheBarTheWheelAndThePageKeysTurnAPage) {
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    long turns = 0;
    auto& raised = p.core().events().scrollvertical;
    raised = [&turns, raise = raised](long pos) {
        ++turns;
        return raise(pos);
    };
    // The bar along the right edge inside the 2-pixel border: its arrows
    // 16 pixels high, the track between them.
    const int bar_x = ui::px_to_lu_x(ui::lu_to_px_x(p.Width()) - 10);
    const int down_arrow_y = ui::px_to_lu_y(ui::lu_to_px_y(p.Height()) - 10), up_arrow_y = ui::px_to_lu_y(10);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* page;
    } steps[] = {
        {"down arrow", [&] { user.click(p, bar_x, down_arrow_y); }, "2/12"},
        {"Page Down", [&] { p.SetFocus(); user.press(34); }, "3/12"},
        {"wheel towards the user", [&] { user.wheel(p, 400, 400, -1); }, "4/12"},
        {"wheel two notches away", [&] { user.wheel(p, 400, 400, 2); }, "2/12"},
        {"Page Up", [&] { user.press(33); }, "1/12"},
        {"the track below the thumb", [&] { user.click(p, bar_x, down_arrow_y - ui::px_to_lu_y(20)); }, "2/12"},
        {"up arrow", [&] { user.click(p, bar_x, up_arrow_y); }, "1/12"},
    };
    for (const Step& s : steps) {
        const long before = turns;
        s.act();
        user.pump();
        EXPECT_EQ(page(), s.page) << s.what;
        EXPECT_EQ(turns, before + 1) << s.what;
    }
    // The thumb dragged to the end: the last page.
    user.mouse_down(p, bar_x, ui::px_to_lu_y(16 + 3));
    user.move_to(p, bar_x, p.Height() + 2000);
    user.mouse_up(p.screen_x() + bar_x, p.screen_y() + p.Height() + 2000);
    user.pump();
    EXPECT_EQ(page(), "12/12");
    EXPECT_TRUE(ui::write_png(ui::render_control(p), rt::String(::testing::TempDir() + "preview_bar_last_page.png")));
}

TEST_F(PreviewWindow, ResizeLaysTheColumnOut) {
    w_dw_print_preview& w = open();
    w.TriggerEvent("resize", {rt::Arg(0L), rt::Arg(2000L), rt::Arg(1000L)});
    EXPECT_EQ(w.dw_print->Width(), 1562);
    EXPECT_EQ(w.dw_print->Height(), 976);
    EXPECT_EQ(w.dw_print->X(), 14);
    for (ui::Control* c : std::initializer_list<ui::Control*>{w.cb_first, w.cb_prior, w.cb_last, w.cb_next, w.cb_printer,
                                                              w.cb_print, w.cb_exit, w.cb_option, w.cb_5, w.cbx_rule,
                                                              w.ddlb_pre, w.st_1, w.st_scale, w.st_font, w.em_font})
        EXPECT_EQ(c->X(), 1598) << c->name();
    EXPECT_EQ(w.em_page->X(), 1725);
    EXPECT_EQ(w.cb_font_1->X(), 1607);
    EXPECT_EQ(w.cb_font_2->X(), 1836);
    // No Y changed.
    EXPECT_EQ(w.cb_exit->Y(), 1520);
    EXPECT_EQ(w.em_page->Y(), 500);
}

// Opened maximized, the preview's restore box gives back its designed size
// and shows the window behind it; its border sizes it down to what the page
// and the column of controls need; its layout follows each change; a double
// click on the title bar maximizes it again.
TEST_F(PreviewWindow, TheBoxesAndTheBorderRunTheLayout) {
    w_dw_print_preview& w = open();
    using Edge = ui::Window::Edge;
    auto laid_out = [&](const char* when) {
        EXPECT_EQ(w.dw_print->Width(), w.WorkSpaceWidth() - 438) << when;
        EXPECT_EQ(w.dw_print->Height(), w.WorkSpaceHeight() - w.dw_print->Y() - 12) << when;
        EXPECT_EQ(w.cb_first->X(), w.WorkSpaceWidth() - 429 + 27) << when;
        EXPECT_EQ(w.cb_exit->X(), w.cb_first->X()) << when;
    };
    ASSERT_EQ(w.state, ui::WindowState::Maximized);
    laid_out("opened");
    const int sx = caller->dw_1->screen_x() + 100, sy = caller->dw_1->screen_y() + 100;
    ui::Window* hit = nullptr;
    user.screen().control_at(sx, sy, &hit);
    EXPECT_EQ(hit, &w);  // the caller lies under it

    user.maximize_box(w);  // the restore box
    EXPECT_EQ(w.state, ui::WindowState::Normal);
    EXPECT_EQ(w.Width(), 3698);
    EXPECT_EQ(w.Height(), 1980);
    laid_out("restored");
    EXPECT_EQ(user.screen().control_at(sx, sy, &hit), caller->dw_1);
    ASSERT_TRUE(ui::write_png(ui::render_screen(), rt::String::from_utf8(::testing::TempDir() + "preview_restored.png")));

    user.drag_border(w, Edge::TopLeft, 10000, 10000);
    laid_out("smallest");
    // The page keeps a width (here the system's smallest window keeps more).
    EXPECT_EQ(w.Width(), std::max(rt::px_to_lu_x(112), 375 + 7 * 9 + 1 + w.Width() - w.WorkSpaceWidth()));
    EXPECT_GT(w.dw_print->Width(), 0);
    int bottom = 0;
    for (ui::Control* c : w.controls()) bottom = std::max(bottom, c->Y() + c->Height());
    EXPECT_EQ(w.WorkSpaceHeight(), bottom + 12);
    EXPECT_GT(w.dw_print->Height(), 0);
    user.double_click_caption(w);
    EXPECT_EQ(w.state, ui::WindowState::Maximized);
    laid_out("maximized again");
}

TEST_F(PreviewWindow, TheDataWindowZoomFromTheFieldAndItsButtons) {
    w_dw_print_preview& w = open();
    struct Case {
        const char* before;
        int button;  // 0: the field's modified event, -1: cb_font_1, 1: cb_font_2
        const char* after;
        const char* zoom;
    } cases[] = {
        {"", 0, "", "100"},     {"30", 0, "50", "50"},   {"0", 0, "50", "50"},     {"999", 0, "999", "999"},
        {"120", 0, "120", "120"}, {"", -1, "95", "95"},  {"50", -1, "50", "50"},   {"52", -1, "50", "50"},
        {"100", 1, "105", "105"}, {"999", 1, "999", "999"}, {"997", 1, "999", "999"},
    };
    for (auto& c : cases) {
        w.em_font->set_text(c.before);
        if (c.button == 0) w.em_font->trigger_modified();
        else user.click(c.button < 0 ? *static_cast<ui::Control*>(w.cb_font_1) : *w.cb_font_2);
        std::string label = std::string(c.before) + " " + std::to_string(c.button);
        EXPECT_EQ(w.em_font->Text.str(), c.after) << label;
        EXPECT_EQ(copy("datawindow.zoom"), c.zoom) << label;
    }
    EXPECT_EQ(source("datawindow.zoom"), "100");
}

// The DataWindow zoom lays the pages out anew (two rows a page at 100, five
// at 50, three at 75, one at 150 and 200): the preview shows the page that
// holds the first row it showed, and the indicator says that page of the
// new count.  The row stays the same over further zoom changes until the
// user turns the page, so zooming back returns to the page left.
TEST_F(PreviewWindow, AZoomChangeKeepsThePlaceAndTheIndicatorTrue) {
    w_dw_print_preview& w = open();
    auto shows = [&] {
        return std::to_string(w.dw_print->core().preview_page()) + "/" + std::to_string(w.ii_pagecount);
    };
    // The last page holds rows 23 and 24; ten clicks on "<" give zoom 50.
    click(w.cb_last);
    ASSERT_EQ(page(), "12/12");
    for (int i = 0; i < 10; ++i) {
        user.click(*w.cb_font_1);
        user.pump();
    }
    EXPECT_EQ(w.em_font->Text.str(), "50");
    EXPECT_EQ(page(), "5/5");
    EXPECT_EQ(shows(), "5/5");
    // 200 typed into the field: row 23 alone on page 23.
    user.click(*w.em_font);
    user.type("200");
    user.press(13);  // Enter
    user.pump();
    EXPECT_EQ(copy("datawindow.zoom"), "200");
    EXPECT_EQ(page(), "23/24");
    EXPECT_EQ(shows(), "23/24");
    // 末页 goes on to row 24's page, 上页 back.
    click(w.cb_last);
    EXPECT_EQ(page(), "24/24");
    click(w.cb_prior);
    EXPECT_EQ(page(), "23/24");
    // Back to 100 with ">" from 95: the last page again.
    w.em_font->set_text("95");
    user.click(*w.cb_font_2);
    user.pump();
    EXPECT_EQ(page(), "12/12");
    EXPECT_EQ(shows(), "12/12");

    struct Case {
        int next;  // clicks on 下页 after 首页
        const char* zoom;
        const char* before;
        const char* after;
    } cases[] = {
        {0, "75", "1/12", "1/8"},   {0, "150", "1/12", "1/24"}, {6, "75", "7/12", "5/8"},
        {6, "150", "7/12", "13/24"}, {6, "50", "7/12", "3/5"},   {11, "75", "12/12", "8/8"},
    };
    for (auto& c : cases) {
        w.em_font->set_text("100");
        w.em_font->trigger_modified();
        click(w.cb_first);
        for (int i = 0; i < c.next; ++i) click(w.cb_next);
        std::string label = std::to_string(c.next) + " " + c.zoom;
        ASSERT_EQ(page(), c.before) << label;
        w.em_font->set_text(c.zoom);
        w.em_font->trigger_modified();
        user.pump();
        EXPECT_EQ(page(), c.after) << label;
        EXPECT_EQ(shows(), c.after) << label;
    }
    // The preview zoom only draws the page larger or smaller: the page and
    // the count stay, and so does the indicator.
    user.choose_item(*w.ddlb_pre, "50%");
    user.pump();
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "50");
    EXPECT_EQ(page(), "8/8");
    EXPECT_EQ(shows(), "8/8");
    EXPECT_EQ(source("datawindow.zoom"), "100");
}

// The printer's paper gives the pages (144 rows: 55 a page on the laser's
// A4, 6 on the label printer's 100 x 50 mm label, 8 on its 60 x 40 mm label
// turned across).  A printer chosen in the setup lays them out anew: the
// preview shows the page that holds the first row it showed, and the
// indicator says that page of the new count, whether the setup was
// confirmed or cancelled.  The print-options dialog's printer does the same.
TEST_F(PreviewWindow, APrinterChangeKeepsThePlaceAndTheIndicatorTrue) {
    hundred_forty_four_rows();
    w_dw_print_preview& w = open();
    ASSERT_EQ(page(), "1/3");
    auto shows = [&] {
        return std::to_string(w.dw_print->core().preview_page()) + "/" + std::to_string(w.ii_pagecount);
    };
    auto holds = [&](long row) {
        const dw::PrintPage p = w.dw_print->core().print_page(w.dw_print->core().preview_page());
        return row >= p.first_row && row <= p.last_row;
    };
    enum Paper { Own, Across60x40 };
    // After a turn of the page the first row shown is kept over the changes
    // that follow, until the page is turned again.
    struct Step {
        const char* turn;  // "last", "first", a number of clicks on 下页, or "" for none
        int answer;        // the setup's answer: 1 OK, 2 Cancel
        const char* printer;
        Paper paper;
        const char* before;
        const char* after;
        long row;  // the row kept
    } steps[] = {
        {"last", 1, win32::kLabelPrinter, Own, "3/3", "19/24", 111},
        {"", 2, win32::kOfficeLaser, Own, "19/24", "19/24", 111},  // cancelled
        {"", 1, win32::kOfficeLaser, Own, "19/24", "3/3", 111},
        {"", 1, win32::kLabelPrinter, Own, "3/3", "19/24", 111},
        {"last", 1, win32::kOfficeLaser, Own, "24/24", "3/3", 139},
        {"first", 1, win32::kLabelPrinter, Own, "1/3", "1/24", 1},
        {"5", 1, win32::kLabelPrinter, Across60x40, "6/24", "4/18", 31},
        {"", 1, win32::kOfficeLaser, Own, "4/18", "1/3", 31},
        {"2", 1, win32::kLabelPrinter, Across60x40, "3/3", "14/18", 111},
    };
    for (const Step& s : steps) {
        const std::string label = std::string(s.turn) + " " + s.printer + " " + s.before;
        if (std::string(s.turn) == "last") click(w.cb_last);
        else if (std::string(s.turn) == "first") click(w.cb_first);
        else if (*s.turn) for (int i = 0; i < std::stoi(s.turn); ++i) click(w.cb_next);
        ASSERT_EQ(page(), s.before) << label;
        ASSERT_TRUE(holds(s.row)) << label;
        if (s.paper == Across60x40) {
            ui::desktop().answers().printer_sheets.push_back({1, [](ui::PrinterSheetRequest& r) {
                                                                  r.paper_size = 258;
                                                                  r.orientation = win32::DMORIENT_LANDSCAPE;
                                                              }});
        }
        user.answer_print_setup(s.answer, s.printer, s.paper == Across60x40);
        click(w.cb_printer);
        EXPECT_EQ(page(), s.after) << label;
        EXPECT_EQ(shows(), s.after) << label;
        EXPECT_TRUE(holds(s.row)) << label;
    }
    // The label printer's sheet back to the label of 100 x 50 mm, then the
    // laser chosen in the print-options dialog, which prints.
    ui::desktop().answers().printer_sheets.push_back({1, [](ui::PrinterSheetRequest& r) {
                                                          r.paper_size = 257;
                                                          r.orientation = win32::DMORIENT_PORTRAIT;
                                                      }});
    user.answer_print_setup(1, win32::kLabelPrinter, true);
    click(w.cb_printer);
    ASSERT_EQ(page(), "19/24");
    click(w.cb_next);
    ASSERT_EQ(page(), "20/24");  // rows 115-120
    user.answer_print_setup(1, win32::kOfficeLaser);
    user.when_opens("w_dw_print", [&](ui::Window& opened) {
        auto& d = static_cast<printing::w_dw_print&>(opened);
        user.click(*d.cb_2);  // 打印机: the setup
        app.drain();
        user.click(*d.cb_ok);
    });
    click(w.cb_option);
    EXPECT_EQ(copy("datawindow.printer"), win32::kOfficeLaser);
    EXPECT_EQ(page(), "3/3");
    EXPECT_EQ(shows(), "3/3");
}

// 当前页 after a printer chosen with 设置 in the options dialog: on the
// last page of the laser's layout (rows A111-A144) the user picks the label
// printer and prints the current page to a file.  The page printed is the
// one the preview shows on the labels, which holds the first row it showed
// (A109-A114, page 19 of 24), not the laser's page number read on the
// labels (page 3, rows A13-A18); the preview shows that page afterwards.
// Cancelled after a printer change, the dialog leaves the preview on the
// page that holds that row too.  The caller's DataWindow, not in preview,
// prints the page of its current row on the printer chosen.
TEST_F(PreviewWindow, TheCurrentPageAfterAPrinterChangeInTheOptionsDialogIsThePageShown) {
    hundred_forty_four_rows();
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("partsbin_current_page_" + std::to_string(getpid()) + ".pdf");
    struct Remove {
        fs::path f;
        ~Remove() { fs::remove(f); }
    } remove{file};
    auto& sp = win32::spooler();
    auto options = [&](const char* printer, bool print) {
        user.answer_print_setup(1, printer);
        user.when_opens("w_dw_print", [&, print](ui::Window& opened) {
            auto& d = static_cast<printing::w_dw_print&>(opened);
            user.click(*d.cb_2);  // 设置
            app.drain();
            if (!print) {
                user.click(*d.cb_1);
                return;
            }
            user.click(*d.rb_current_page);
            if (!d.cbx_print_to_file->Checked) user.click(*d.cbx_print_to_file);
            user.answer_file_dialog(1, file.string(), file.filename().string());
            user.click(*d.cb_ok);
        });
    };
    w_dw_print_preview& w = open();
    click(w.cb_last);
    ASSERT_EQ(page(), "3/3");
    options(win32::kLabelPrinter, true);
    click(w.cb_option);
    const auto job = sp.last_job();
    EXPECT_EQ(job.printer, win32::kLabelPrinter);
    EXPECT_EQ(copy("datawindow.print.page.range"), "19");
    ASSERT_EQ(job.sequence(), (std::vector<long>{19}));
    EXPECT_EQ(job.pages[0].text, "编码\nA109\nA110\nA111\nA112\nA113\nA114\n");
    EXPECT_EQ(page(), "19/24");
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    std::istringstream printed(outside::run("pdftotext '" + file.string() + "' -"));
    std::vector<std::string> words;
    for (std::string word; printed >> word;) words.push_back(word);
    EXPECT_EQ(words, (std::vector<std::string>{rt::gbk_to_utf8("编码"), "A109", "A110", "A111", "A112", "A113", "A114"}));
    // The laser chosen, then the dialog cancelled: the laser's page of A111.
    options(win32::kOfficeLaser, false);
    click(w.cb_option);
    EXPECT_EQ(copy("datawindow.printer"), win32::kOfficeLaser);
    EXPECT_EQ(page(), "3/3");
    EXPECT_EQ(w.dw_print->core().print_page(3).first_row, 111);
    // The caller's DataWindow on its row 111.
    ui::Close(win.get());
    dw->SetRow(111);
    sp.clear_journal();
    options(win32::kLabelPrinter, true);
    EXPECT_EQ(printing::gf_dw_print(dw, false).get(), 1);
    EXPECT_EQ(source("datawindow.print.preview"), "no");
    EXPECT_EQ(source("datawindow.print.page.range"), "19");
    EXPECT_EQ(sp.last_job().sequence(), (std::vector<long>{19}));
}

// A printer chosen with 设置 inside 打印参数 lays the preview's pages out
// anew at once: while the dialog is still open the preview behind it shows
// the page that holds the first row it showed, and the indicator names that
// page of the new count (a picture of the screen then:
// build/pictures/preview_behind_options.png).
TEST_F(PreviewWindow, TheIndicatorFollowsAPrinterChangeWhileTheOptionsDialogIsOpen) {
    hundred_forty_four_rows();
    w_dw_print_preview& w = open();
    struct Step {
        const char* turn;  // "last" or "first"
        const char* printer;
        int answer;  // the setup's: 1 OK, 2 Cancel
        const char* before;
        const char* during;
    } steps[] = {
        {"last", win32::kLabelPrinter, 1, "3/3", "19/24"},
        {"", win32::kOfficeLaser, 2, "19/24", "19/24"},  // cancelled
        {"", win32::kOfficeLaser, 1, "19/24", "3/3"},
        {"first", win32::kLabelPrinter, 1, "1/3", "1/24"},
    };
    namespace fs = std::filesystem;
    fs::create_directories(PARTSBIN_PICTURES);
    bool pictured = false;
    for (const Step& s : steps) {
        const std::string label = std::string(s.turn) + " " + s.printer + " " + s.before;
        if (std::string(s.turn) == "last") click(w.cb_last);
        else if (std::string(s.turn) == "first") click(w.cb_first);
        ASSERT_EQ(page(), s.before) << label;
        std::string during, drawn;
        user.answer_print_setup(s.answer, s.printer);
        user.when_opens("w_dw_print", [&](ui::Window& opened) {
            auto& d = static_cast<printing::w_dw_print&>(opened);
            user.click(*d.cb_2);  // 设置
            app.drain();
            during = page();
            drawn = std::to_string(w.dw_print->core().preview_page()) + "/" +
                    std::to_string(w.dw_print->core().print_page_count());
            if (!pictured) {
                std::string err;
                EXPECT_TRUE(ui::render_screen().write_png(std::string(PARTSBIN_PICTURES) +
                                                              "/preview_behind_options.png",
                                                          &err))
                    << err;
                pictured = true;
            }
            user.click(*d.cb_1);  // 取消
        });
        click(w.cb_option);
        EXPECT_EQ(during, s.during) << label;
        EXPECT_EQ(drawn, s.during) << label;
        EXPECT_EQ(page(), s.during) << label;
    }
}

// A grouped report (rows A1-A144 in groups of ten, a header line each) on
// the laser's own paper.  Each zoom change lays its pages out anew; after
// it, without a paint between, 当前页 prints the page the preview shows and
// the indicator names it.
TEST_F(PreviewWindow, AGroupedReportPrintsThePageShownAfterEachZoom) {
    win32::install_office_machine(app);
    grouped_codes(76);
    for (int i = 1; i <= 144; ++i) add_code("A" + std::to_string(i), "K" + std::to_string((i - 1) / 10));
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=0").str(), "");
    w_dw_print_preview& w = open();
    click(w.cb_next);
    auto& sp = win32::spooler();
    // What a DataWindow that never laid the pages out answers.
    auto fresh_state = [&](dw::DataWindow& fresh) { ASSERT_EQ(fresh.SetFullState(w.dw_print->core().GetFullState()), 1); };
    dw::DataWindow& core = w.dw_print->core();
    long kept;  // the first row shown, which the zoom changes keep in view
    {
        dw::DataWindow fresh;
        fresh_state(fresh);
        kept = fresh.print_page(core.preview_page()).first_row;
    }
    for (const char* zoom : {"300", "100", "50", "200"}) {
        SCOPED_TRACE(zoom);
        w.em_font->set_text(zoom);
        w.em_font->trigger_modified();
        app.drain();
        const long shown = core.preview_page();
        dw::DataWindow fresh;
        fresh_state(fresh);
        const dw::PrintPage drawn = fresh.print_page(shown);
        EXPECT_EQ(fresh.print_page_of(kept), shown);
        EXPECT_EQ(page(), std::to_string(shown) + "/" + std::to_string(fresh.print_page_count()));
        user.when_opens("w_dw_print", [&](ui::Window& opened) {
            auto& d = static_cast<printing::w_dw_print&>(opened);
            user.click(*d.rb_current_page);
            user.click(*d.cb_ok);
        });
        click(w.cb_option);
        const auto job = sp.last_job();
        ASSERT_EQ(job.sequence(), (std::vector<long>{shown}));
        ASSERT_FALSE(job.pages.empty());
        const std::string& text = job.pages[0].text;
        EXPECT_NE(text.find("\nA" + std::to_string(drawn.first_row) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nA" + std::to_string(drawn.last_row) + "\n"), std::string::npos) << text;
        EXPECT_EQ(page(), std::to_string(shown) + "/" + std::to_string(fresh.print_page_count()));
    }
}

TEST_F(PreviewWindow, AOnePageReportAtEveryZoom) {
    while (dw->RowCount().get() > 2) dw->DeleteRow(3);
    w_dw_print_preview& w = open();
    EXPECT_EQ(page(), "1/1");
    for (auto [zoom, after] : std::vector<std::pair<const char*, const char*>>{
             {"200", "1/2"}, {"50", "1/1"}, {"150", "1/2"}, {"75", "1/1"}}) {
        w.em_font->set_text(zoom);
        w.em_font->trigger_modified();
        user.pump();
        EXPECT_EQ(page(), after) << zoom;
    }
    // Row 2 on the second page at 200, then back to 100.
    w.em_font->set_text("200");
    w.em_font->trigger_modified();
    click(w.cb_next);
    EXPECT_EQ(page(), "2/2");
    w.em_font->set_text("100");
    w.em_font->trigger_modified();
    user.pump();
    EXPECT_EQ(page(), "1/1");
}

// The font-zoom field's value stands whole between its "<" and ">", which
// lie over the field's ends: each pixel its digits ink is seen, none lies
// under a button.
TEST_F(PreviewWindow, TheFontZoomValueIsReadableBetweenItsButtons) {
    w_dw_print_preview& w = open();
    // The pixels of the field that the value changes against an empty field.
    auto ink = [&](const char* value) {
        w.em_font->set_text("");
        gfx::Surface empty = ui::render_window(w, false);
        w.em_font->set_text(value);
        gfx::Surface shown = ui::render_window(w, false);
        gfx::Rect r = w.em_font->surface_rect();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += !(empty.pixel(x, y) == shown.pixel(x, y));
        return n;
    };
    for (const char* value : {"5", "50", "100", "999"}) {
        const int seen = ink(value);
        for (ui::Control* b : {static_cast<ui::Control*>(w.cb_font_1), static_cast<ui::Control*>(w.cb_font_2)})
            b->set_visible(false);
        const int whole = ink(value);
        for (ui::Control* b : {static_cast<ui::Control*>(w.cb_font_1), static_cast<ui::Control*>(w.cb_font_2)})
            b->set_visible(true);
        EXPECT_GT(whole, 10) << value;
        EXPECT_EQ(seen, whole) << value;
    }
}

// A report of 144 rows: 72 pages at 100, 144 at 200.  The indicator of
// page 143 of 144 shows whole in its field: as many of its red pixels as
// the same field shows with the column's whole width.
TEST_F(PreviewWindow, AThreeDigitPageIndicatorShowsWhole) {
    for (int i = 25; i <= 144; ++i)
        dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String("A" + std::to_string(i))));
    w_dw_print_preview& w = open();
    click(w.cb_last);
    ASSERT_EQ(page(), "72/72");
    w.em_font->set_text("200");
    w.em_font->trigger_modified();
    user.pump();
    ASSERT_EQ(page(), "143/144");
    auto red = [&] {
        gfx::Surface s = ui::render_control(*w.em_page);
        int n = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                gfx::Rgb c = s.pixel(x, y);
                n += c.r > 150 && c.g < 120 && c.b < 120;
            }
        return n;
    };
    const int seen = red();
    w.st_1->set_visible(false);
    w.em_page->set_x(w.cb_first->X());
    w.em_page->set_width(w.cb_first->Width());
    const int whole = red();
    EXPECT_GT(whole, 30);
    EXPECT_EQ(seen, whole);
}

TEST_F(PreviewWindow, ThePreviewZoomFromTheList) {
    w_dw_print_preview& w = open();
    struct Case {
        const char* text;
        const char* zoom;
    } cases[] = {
        {"75%", "75"}, {"500%", "500"}, {"10%", "10"}, {"80%", "80"},
        // The leading whole number, with or without "%"; none or 0 keeps the zoom.
        {"60", "60"},  {"abc", "60"},   {"0%", "60"},  {"", "60"},
    };
    for (auto& c : cases) {
        w.ddlb_pre->Text = c.text;
        w.ddlb_pre->trigger_modified();
        EXPECT_EQ(copy("datawindow.print.preview.zoom"), c.zoom) << c.text;
    }
    user.choose_item(*w.ddlb_pre, "25%");
    EXPECT_EQ(w.ddlb_pre->Text.str(), "25%");
    // Printer setup applies the list's zoom again.
    w.ddlb_pre->Text = "150%";
    user.answer_print_setup(2);
    click(w.cb_printer);
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "150");
    EXPECT_EQ(source("datawindow.print.preview.zoom"), "100");
}

// The zoom typed into the list's field is applied when the user presses
// Enter or leaves the field, not while typing.
TEST_F(PreviewWindow, AZoomTypedIntoTheListIsAppliedOnEnterOrLeaving) {
    w_dw_print_preview& w = open();
    ui::DropDownListBox& list = *w.ddlb_pre;
    // A click at the end of "100%", Shift+Home selects it, the typing replaces it.
    user.click(list, list.Width() - 100, 30);
    user.press(36, rt::kShiftFlag);
    EXPECT_EQ(list.SelectedText().str(), "100%");
    user.type("80");
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    ASSERT_TRUE(ui::render_window(w).write_png(std::string(PARTSBIN_PICTURES) + "/preview_zoom_typing.png"));
    user.type("%");
    EXPECT_EQ(list.Text.str(), "80%");
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "100");
    user.press(13);
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "80");
    // Backspace, and leaving the field for the font zoom: applied then.
    user.press(8);
    user.press(8);
    user.type("5%");
    EXPECT_EQ(list.Text.str(), "85%");
    user.click(*w.em_font);
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "85");
    EXPECT_EQ(source("datawindow.print.preview.zoom"), "100");
}

// A zoom typed into the list is applied too when the user leaves it for
// another window: the list loses the keys with its window.
TEST_F(PreviewWindow, AZoomTypedIntoTheListIsAppliedWhenAnotherWindowIsClicked) {
    w_dw_print_preview& w = open();
    ui::DropDownListBox& list = *w.ddlb_pre;
    user.click(list, list.Width() - 100, 30);
    user.press(36, rt::kShiftFlag);
    user.type("80%");
    EXPECT_EQ(list.Text.str(), "80%");
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "100");
    user.click(*caller->dw_1);
    ASSERT_EQ(user.screen().active_window(), caller.get());
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "80");
    user.pump();
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    ASSERT_TRUE(ui::render_window(w).write_png(std::string(PARTSBIN_PICTURES) + "/preview_zoom_left.png"));
    // Back in the preview the list has the keys again; a further change
    // and a click into the other window apply once more.
    user.click(list, list.Width() - 100, 30);
    EXPECT_EQ(user.screen().active_window(), win.get());
    user.press(8);
    user.press(8);
    user.press(8);
    user.type("120%");
    EXPECT_EQ(list.Text.str(), "120%");
    user.click(*caller->dw_1);
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "120");
    EXPECT_EQ(source("datawindow.print.preview.zoom"), "100");
}

TEST_F(PreviewWindow, RulersPrintingAndTheSourceUnchanged) {
    w_dw_print_preview& w = open();
    user.click(*w.cbx_rule);
    EXPECT_EQ(copy("datawindow.print.preview.rulers"), "no");
    user.click(*w.cbx_rule);
    EXPECT_EQ(copy("datawindow.print.preview.rulers"), "yes");
    ASSERT_EQ(w.dw_print->Modify("datawindow.print.page.range='1-2'").str(), "");
    click(w.cb_print);
    auto job = win32::spooler().last_job();
    EXPECT_EQ(job.sequence(), (std::vector<long>{1, 2}));
    EXPECT_EQ(job.document, "库存");
    EXPECT_EQ(source("datawindow.print.preview"), "no");
    EXPECT_EQ(source("datawindow.print.preview.rulers"), "no");
    EXPECT_EQ(source("datawindow.print.page.range"), "");
    EXPECT_EQ(dw->RowCount().get(), 24);
    // The options dialog works on the copy too.
    user.when_opens("w_dw_print", [&](ui::Window& d) {
        auto& pd = static_cast<printing::w_dw_print&>(d);
        pd.rb_pages->check();
        pd.sle_page_range->set_text("3");
        pd.cb_ok->TriggerEvent("clicked");
    });
    click(w.cb_option);
    EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{3}));
    EXPECT_TRUE(win32::spooler().last_job().cancel_dialog);
    EXPECT_EQ(copy("datawindow.print.page.range"), "3");
    EXPECT_EQ(source("datawindow.print.page.range"), "");
}

// "打印机": the user picks 标签打印机 in the setup; the copy and the
// caller's DataWindow answer it (it is the application's printer now), and
// the preview's print lands in its queue with its paper.  Cancelled, nothing
// changes.
TEST_F(PreviewWindow, ThePrinterButtonChoosesThePrinterThePreviewPrintsOn) {
    win32::install_office_machine(app);
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=0").str(), "");
    w_dw_print_preview& w = open();
    user.answer_print_setup(2, win32::kLabelPrinter);
    click(w.cb_printer);
    EXPECT_EQ(copy("datawindow.printer"), win32::kOfficeLaser);
    user.answer_print_setup(1, win32::kLabelPrinter);
    click(w.cb_printer);
    EXPECT_EQ(copy("datawindow.printer"), win32::kLabelPrinter);
    EXPECT_EQ(source("datawindow.printer"), win32::kLabelPrinter);
    EXPECT_EQ(ui::desktop().journal().back().line().str(),
              std::string("PrintSetup|Office Laser|Office Laser;标签打印机;\\\\srv\\q|owner 0|1|") + win32::kLabelPrinter);
    // The pages are the label's: 100 x 50 mm, the printer's own paper.
    const win32::DevMode settings = win32::print_settings(win32::kLabelPrinter);
    EXPECT_EQ(settings.paper_size, 257);
    EXPECT_NEAR(w.dw_print->core().page_setup().paper_width, 1000 * 420 / 254.0, 1.0);
    click(w.cb_print);
    auto job = win32::spooler().last_job();
    EXPECT_EQ(job.printer, win32::kLabelPrinter);
    EXPECT_EQ(job.devmode.paper_size, 257);
    EXPECT_EQ(job.status, win32::JobStatus::Printed);
    // A later cancelled setup keeps the choice.
    user.answer_print_setup(2, win32::kOfficeLaser);
    click(w.cb_printer);
    EXPECT_EQ(copy("datawindow.printer"), win32::kLabelPrinter);
}

TEST_F(PreviewWindow, ClosingReportsTheFlag) {
    for (bool printed : {false, true}) {
        w_dw_print_preview& w = open();
        click(w.cb_print);
        w.ib_printed = printed;
        rt::message().LongParm = rt::Long(7);
        click(w.cb_exit);
        EXPECT_FALSE(win.valid());
        EXPECT_EQ(rt::message().LongParm.get(), printed ? 1 : 0);
    }
}

TEST_F(PreviewWindow, ThreeTipsAreRegisteredInOrder) {
    w_dw_print_preview& w = open();
    controls::m_tooltips& tips = controls::tooltip_object();
    auto* tw = win32::tooltips().window(tips.hwndtt);
    ASSERT_NE(tw, nullptr);
    const auto& tools = tw->tools();
    ASSERT_GE(tools.size(), 3u);
    const auto* first = &tools[tools.size() - 3];
    struct Expect {
        ui::Control* control;
        const char* text;
    } expect[] = {{w.cb_print, "立即打印"}, {w.cb_printer, "选择打印机"}, {w.cb_option, "设置打印机参数"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].hwnd, expect[i].control->handle()) << i;
        EXPECT_EQ(first[i].text, expect[i].text) << i;
        EXPECT_EQ(first[i].flags, 0) << i;
        EXPECT_EQ(first[i].id + 2 - i, first[2].id) << i;  // consecutive ids
    }
    // The buttons' own tips stay in Tag.
    EXPECT_EQ(w.cb_print->Tag.str(), "立即打印当前数据");
    EXPECT_EQ(w.cb_option->Tag.str(), "");
}

TEST_F(PreviewWindow, ExportOnlyAfterTheFileDialogSaysYes) {
    w_dw_print_preview& w = open();
    auto& calls = host::current().export_calls;
    calls.clear();
    user.answer_file_dialog(0);
    click(w.cb_5);
    EXPECT_TRUE(calls.empty());
    user.answer_file_dialog(1, "C:\\out\\库存.xls", "库存.xls");
    click(w.cb_5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].str(), "of_settipswindow w_tipsabc 正在生成Excel文件,请稍候.....");
    EXPECT_EQ(calls[1].str(), "of_dw2excel dw_print C:\\out\\库存.xls");
}

TEST_F(PreviewWindow, ACopyWithoutRowsDisablesPagingAndPrinting) {
    dw->Reset();
    ASSERT_EQ(dw->Modify("datawindow.print.documentname=''").str(), "");
    w_dw_print_preview& w = open();
    EXPECT_EQ(w.Title.str(), "  打印预览");
    EXPECT_EQ(page(), "0/0");
    for (auto* b : {w.cb_printer, w.cb_print, w.cb_first, w.cb_last, w.cb_prior, w.cb_next})
        EXPECT_FALSE(b->Enabled()) << b->name();
    for (auto* b : {w.cb_option, w.cb_5, w.cb_exit}) EXPECT_TRUE(b->Enabled()) << b->name();
    EXPECT_EQ(copy("datawindow.print.preview"), "yes");
}

// On an empty copy 打印机 and 打印 are disabled: clicking them, or pressing
// Enter on 打印机, opens no printer setup and prints nothing.
TEST_F(PreviewWindow, TheDisabledPrinterButtonsOfAnEmptyCopyDoNothing) {
    dw->Reset();
    w_dw_print_preview& w = open();
    ASSERT_FALSE(w.cb_printer->Enabled());
    const std::size_t jobs = win32::spooler().journal().size();
    click(w.cb_printer);
    click(w.cb_print);
    w.cb_printer->SetFocus();
    user.press(13);
    user.pump();
    for (const auto& e : ui::desktop().journal())
        EXPECT_EQ(e.line().str().rfind("PrintSetup", 0), std::string::npos) << e.line().str();
    EXPECT_EQ(win32::spooler().journal().size(), jobs);
    EXPECT_EQ(page(), "0/0");
}

// The preview, a printed page and the print dialog as pictures a person can
// look at (build/pictures/), with their buttons' pictures found.
TEST_F(PreviewWindow, PicturesOfThePreviewAPageAndTheDialog) {
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
    struct Reset {
        ~Reset() { rt::files::settings() = rt::FileSettings{}; }
    } reset;
    namespace fs = std::filesystem;
    fs::create_directories(PARTSBIN_PICTURES);
    const std::string dir = std::string(PARTSBIN_PICTURES) + "/";
    auto ink = [](const gfx::Surface& s, gfx::Rect r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                gfx::Rgb c = s.pixel(x, y);
                n += c.r < 80 && c.g < 80 && c.b < 80;
            }
        return n;
    };
    w_dw_print_preview& w = open();
    click(w.cb_next);
    click(w.cb_next);
    for (auto* b : {w.cb_5, w.cb_exit, w.cb_option, w.cb_printer, w.cb_print, w.cb_last, w.cb_next, w.cb_prior,
                    w.cb_first})
        EXPECT_TRUE(b->has_picture()) << b->name().str() << " " << b->picname.str();
    gfx::Surface pic = ui::render_window(w);
    std::string err;
    EXPECT_TRUE(pic.write_png(dir + "w_dw_print_preview.png", &err)) << err;
    // The page shown lies on the grey ground: white paper inside the preview.
    gfx::Rect r = w.dw_print->surface_rect();
    int paper = 0;
    for (int y = r.top; y < r.bottom; y += 4)
        for (int x = r.left; x < r.right; x += 4) paper += pic.pixel(x, y) == gfx::Rgb{255, 255, 255};
    EXPECT_GT(paper, 100);
    // Page 3 alone: white margins, the header's Chinese text and rows 5 and 6 inked.
    gfx::Surface page = dw::render_page(w.dw_print->core(), 3);
    ASSERT_TRUE(page.valid());
    EXPECT_TRUE(page.write_png(dir + "page3.png", &err)) << err;
    EXPECT_EQ(page.pixel(2, 2), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(ink(page, {0, 0, page.width(), 96 / 4}), 0);                    // the top margin
    EXPECT_GT(ink(page, {25, 24, 25 + 92, 24 + 19}), 20);                     // 编码
    EXPECT_GT(ink(page, {25, 24 + 19, 25 + 92, 24 + 57}), 20);                // A5, A6
    EXPECT_FALSE(dw::render_page(w.dw_print->core(), 13).valid());
    // The dialog with its icons.
    user.when_opens("w_dw_print", [&](ui::Window& d) {
        auto& pd = static_cast<printing::w_dw_print&>(d);
        for (auto* b : {pd.cb_ok, pd.cb_1, pd.cb_2}) EXPECT_TRUE(b->has_picture()) << b->name().str();
        EXPECT_TRUE(ui::render_window(pd).write_png(dir + "w_dw_print.png", &err)) << err;
        user.click(*pd.cb_1);
    });
    click(w.cb_option);
}

}  // namespace

// A grouped report whose page header shows the code column and whose footer
// shows it again: rows A1-A3 of kind K1, A4-A5 of K2, three bands a page,
// so that page 3 holds only K2's trailer and the summary.  With the caller
// scrolled to row 4 and the preview turned to page 3, each printed page's
// header and footer show that page's own first row, and page 3 (no row of
// its own) the last row before it; 末页 turns to page 3.
TEST_F(PreviewWindow, EachPagesHeaderAndFooterShowThatPagesRow) {
    rt::String err;
    ASSERT_EQ(dw->Create(R"SYN(release 9;
datawindow(style=group )
header(height=60 )
detail(height=60 )
summary(height=60 )
footer(height=60 )
table(column=(type=char(20) name=code dbname="code" ) column=(type=char(5) name=kind dbname="kind" ) )
group(level=1 header.height=0 trailer.height=60 by=("kind" ) )
column(band=header id=1 x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=code_h )
column(band=detail id=1 x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=code )
compute(band=trailer.1 expression="'sum ' + kind" x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=c_sum )
text(band=summary text="END" x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=t_end )
compute(band=footer expression="'foot ' + code" x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=c_foot )
)SYN",
                         err)
                  .get(),
              1)
        << err.str();
    for (int i = 1; i <= 5; ++i) add_code("A" + std::to_string(i), i <= 3 ? "K1" : "K2");
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                         "datawindow.print.custompage.length=492")
                  .str(),
              "");
    dw->ScrollToRow(4);
    w_dw_print_preview& w = open();
    EXPECT_EQ(page(), "2/3");
    click(w.cb_first);
    EXPECT_EQ(page(), "1/3");
    click(w.cb_last);  // the page of the trailer and the summary, after the last row's page
    EXPECT_EQ(page(), "3/3");
    click(w.cb_prior);
    EXPECT_EQ(page(), "2/3");
    click(w.cb_last);
    EXPECT_EQ(page(), "3/3");
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("partsbin_headers_" + std::to_string(getpid()) + ".pdf");
    ASSERT_EQ(w.dw_print->Modify(rt::String("datawindow.print.filename='" + rt::utf8_to_gbk(file.string()) + "'")).str(),
              "");
    click(w.cb_print);
    EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{1, 2, 3}));
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    auto lines = [&](int p) { return pdf_lines(file, p); };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(lines(1), (Lines{"A1", "A1", "A2", "A3", "foot A1"}));
    EXPECT_EQ(lines(2), (Lines{"A4", "sum K1", "A4", "A5", "foot A4"}));
    EXPECT_EQ(lines(3), (Lines{"A5", "sum K2", "END", "foot A5"}));
    std::filesystem::remove(file);
    // The preview still shows page 3, drawn as printed.
    EXPECT_EQ(page(), "3/3");
}

namespace {

// A report in groups of kind: a header line with the kind, the codes, and a
// footer "page n of m".  All its rows fit one page of 1000 layout units.
const char* const kGroups = R"SYN(release 9;
datawindow(style=group )
header(height=0 )
detail(height=60 )
summary(height=0 )
footer(height=60 )
table(column=(type=char(20) name=code dbname="code" ) column=(type=char(5) name=kind dbname="kind" ) )
group(level=1 header.height=60 trailer.height=0 by=("kind" ) newpage=yes resetpagecount=yes )
column(band=header.1 id=2 x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=kind )
column(band=detail id=1 x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=code )
compute(band=footer expression="'page ' + string(page()) + ' of ' + string(pagecount())" x="9" y="4" height="52" width="800" font.face="Arial" font.height="-9" name=c_page )
)SYN";

}  // namespace

// Each kind starts a page of its own, and each counts its own pages: the
// preview pages through three pages, its indicator counts them, 当前页 and a
// page range print the pages so laid out, and each page's footer counts
// within its kind, in the preview's picture and in the file alike.
TEST_F(PreviewWindow, AGroupWithNewpageShowsAndPrintsEachValueOnItsOwnPage) {
    rt::String err;
    ASSERT_EQ(dw->Create(kGroups, err).get(), 1) << err.str();
    for (const char* kind : {"K1", "K1", "K1", "K2", "K2", "K3"})
        add_code("A" + std::to_string(dw->RowCount().get() + 1), kind);
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                         "datawindow.print.custompage.length=1000")
                  .str(),
              "");
    w_dw_print_preview& w = open();
    EXPECT_EQ(page(), "1/3");
    click(w.cb_next);
    EXPECT_EQ(page(), "2/3");
    click(w.cb_last);
    EXPECT_EQ(page(), "3/3");
    click(w.cb_first);
    EXPECT_EQ(page(), "1/3");
    w.paint_pending();
    click(w.cb_next);
    // The page shown is K2's, numbered 1 of 1 at its foot: the paint cycle
    // alone draws the page and the indicator as a whole paint does.
    w.paint_pending();
    std::vector<gfx::Rgb> cycle;
    for (ui::Control* c : {static_cast<ui::Control*>(w.dw_print), static_cast<ui::Control*>(w.em_page)}) {
        const gfx::Rect r = c->surface_rect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) cycle.push_back(w.surface().pixel(x, y));
    }
    const gfx::Surface whole = ui::render_window(w, false);
    std::vector<gfx::Rgb> painted;
    for (ui::Control* c : {static_cast<ui::Control*>(w.dw_print), static_cast<ui::Control*>(w.em_page)}) {
        const gfx::Rect r = c->surface_rect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) painted.push_back(whole.pixel(x, y));
    }
    EXPECT_TRUE(cycle == painted);
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    ASSERT_TRUE(whole.write_png(std::string(PARTSBIN_PICTURES) + "/preview_newpage.png"));
    // 当前页 prints the page shown.
    user.when_opens("w_dw_print", [&](ui::Window& opened) {
        auto& d = static_cast<printing::w_dw_print&>(opened);
        user.click(*d.rb_current_page);
        user.click(*d.cb_ok);
    });
    click(w.cb_option);
    auto job = win32::spooler().last_job();
    ASSERT_EQ(job.sequence(), (std::vector<long>{2}));
    EXPECT_NE(job.pages[0].text.find("\nA4\n"), std::string::npos) << job.pages[0].text;
    EXPECT_EQ(job.pages[0].text.find("A3"), std::string::npos) << job.pages[0].text;
    // A range of the last two pages, to a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("partsbin_newpage_" + std::to_string(getpid()) + ".pdf");
    ASSERT_EQ(w.dw_print
                  ->Modify(rt::String("datawindow.print.page.range='2-3' datawindow.print.filename='" +
                                      rt::utf8_to_gbk(file.string()) + "'"))
                  .str(),
              "");
    click(w.cb_print);
    EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{2, 3}));
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(pdf_lines(file, 1), (Lines{"K2", "A4", "A5", "page 1 of 1"}));
    EXPECT_EQ(pdf_lines(file, 2), (Lines{"K3", "A6", "page 1 of 1"}));
    std::filesystem::remove(file);
    // The preview draws page 2 as printed: its picture is the printed page's.
    gfx::Surface printed = dw::render_page(w.dw_print->core(), 2);
    ASSERT_TRUE(printed.write_png(std::string(PARTSBIN_PICTURES) + "/preview_newpage_page2.png"));
    EXPECT_EQ(page(), "2/3");
}

// Page 1 holds the page header and K1's header alone: the first row does
// not fit under them.  The preview opens on page 1, and 首页 turns back to
// it from any page, as 上页 does.
TEST_F(PreviewWindow, APageWithoutRowsBeforeTheFirstRowIsTheFirstPage) {
    grouped_codes(120);
    for (int i = 1; i <= 5; ++i) add_code("A" + std::to_string(i), "K1");
    // 228 units a page: the header and K1's header fill page 1, two rows each page after.
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                         "datawindow.print.custompage.length=420")
                  .str(),
              "");
    ASSERT_EQ(dw->core().print_page(1).first_row, 0);
    w_dw_print_preview& w = open();
    EXPECT_EQ(page(), "1/4");
    click(w.cb_next);
    EXPECT_EQ(page(), "2/4");
    click(w.cb_next);
    EXPECT_EQ(page(), "3/4");
    click(w.cb_first);
    EXPECT_EQ(page(), "1/4");
    click(w.cb_last);
    EXPECT_EQ(page(), "4/4");
    click(w.cb_first);
    EXPECT_EQ(page(), "1/4");
    click(w.cb_next);
    click(w.cb_prior);
    EXPECT_EQ(page(), "1/4");
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    ASSERT_TRUE(ui::render_window(w).write_png(std::string(PARTSBIN_PICTURES) + "/preview_first_page.png"));
}

// The keys start on the page and Tab goes down the column of controls, the
// zoom row left to right, back to the page; Shift+Tab goes back.  The page
// takes no typing, even where its columns do in the caller.  A keyboard
// user prints with 打印 and closes with 退出.
TEST_F(PreviewWindow, TheKeysGoFromThePageDownTheColumn) {
    ASSERT_EQ(dw->Modify("code.tabsequence=10").str(), "");
    dw->SetColumn(1);
    w_dw_print_preview& w = open();
    auto focused = [&] {
        ui::Control* c = user.screen().focus();
        return c ? c->name().str() : std::string("(none)");
    };
    EXPECT_EQ(focused(), "dw_print");
    user.type("ZZ");
    user.press(9);
    EXPECT_EQ(w.dw_print->GetItemString(1, rt::String("code")).str(), "A1");
    std::vector<std::string> order{focused()};
    for (int i = 0; i < 14; ++i) {
        user.press(9);
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cb_first", "cb_prior", "cb_next", "cb_last", "cbx_rule", "cb_font_1",
                                               "em_font", "cb_font_2", "ddlb_pre", "cb_print", "cb_printer",
                                               "cb_option", "cb_5", "cb_exit", "dw_print"}));
    user.press(9, rt::kShiftFlag);
    EXPECT_EQ(focused(), "cb_exit");
    user.press(9, rt::kShiftFlag);
    user.press(9, rt::kShiftFlag);
    user.press(9, rt::kShiftFlag);
    user.press(9, rt::kShiftFlag);
    EXPECT_EQ(focused(), "cb_print");
    const std::size_t jobs = win32::spooler().journal().size();
    user.press(32);  // Space
    user.pump();
    EXPECT_GT(win32::spooler().journal().size(), jobs);
    for (int i = 0; i < 4; ++i) user.press(9);
    ASSERT_EQ(focused(), "cb_exit");
    user.press(13);  // Enter
    user.pump();
    EXPECT_FALSE(win.valid() && win->is_open());
}

// 显示比例 starts on its item "100%": Down chooses 75%, Up 100% and then
// 125%, each applied to the preview.
TEST_F(PreviewWindow, TheZoomListStartsOnItsItem) {
    w_dw_print_preview& w = open();
    EXPECT_EQ(w.ddlb_pre->selected(), 5);
    w.ddlb_pre->SetFocus();
    user.press(40);  // Down
    user.pump();
    EXPECT_EQ(w.ddlb_pre->Text.str(), "75%");
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "75");
    user.press(38);  // Up
    user.press(38);
    user.pump();
    EXPECT_EQ(w.ddlb_pre->Text.str(), "125%");
    EXPECT_EQ(copy("datawindow.print.preview.zoom"), "125");
}
