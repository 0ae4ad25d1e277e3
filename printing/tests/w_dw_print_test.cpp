// The print-options dialog under the scripted user: what it shows for the
// DataWindow's print properties, the one command OK sends for each choice,
// refused commands, the file dialog, and gf_dw_print's results and jobs.
#include "printing/w_dw_print.h"

#include <gtest/gtest.h>

#include "printing/tests/caller.h"

#include <functional>
#include <string>

#include "platform/datawindow/datawindow.h"
#include "platform/runtime/message.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/win32/fixture.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/spooler.h"

namespace {

using printing::w_dw_print;

using printing_test::Caller;

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override {
        win32::spooler().reset();
        w = ui::OpenNew<Caller>();
        ASSERT_TRUE(w.valid());
        dw = w->dw_1;
        printing_test::twelve_pages(*dw);
    }
    void TearDown() override { win32::spooler().reset(); }
    // Opens the dialog on dw and runs `act` while it is open; the result.
    rt::Integer run(const std::function<void(w_dw_print&)>& act, bool through_gf = false) {
        user.when_opens("w_dw_print", [&](ui::Window& x) { act(static_cast<w_dw_print&>(x)); });
        if (through_gf) return printing::gf_dw_print(dw, false);
        ui::OpenWithParm(printing::w_dw_print_var, ui::Parm(static_cast<rt::PowerObject*>(dw)));
        return rt::Integer(static_cast<std::int16_t>(rt::message().DoubleParm.get()));
    }
    // The Modify requests the dialog sent.
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const auto& e : dw->core().log())
            if (e.what == dw::LogEntry::Modify) out.push_back(e.text);
        return out;
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<Caller> w;
    ui::DataWindowControl* dw = nullptr;
};

TEST_F(PrintDialog, OpeningStatesAndChoicesGiveTheCommand) {
    struct Case {
        const char* name;
        const char* held;  // Modify of the DataWindow before the dialog opens
        std::function<void(w_dw_print&, ui::TestDriver&)> choose;
        const char* command;
    } cases[] = {
        {"as held",
         "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = no datawindow.print.page.range = '' "
         "datawindow.print.copies = 0 datawindow.print.filename = ''",
         nullptr,
         "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = no datawindow.print.page.range = '' "
         "datawindow.print.copies = 1 datawindow.print.filename = '' "},
        {"a list, even pages, collated copies and a file with tildes",
         "datawindow.print.page.rangeinclude = 1 datawindow.print.collate = yes "
         "datawindow.print.page.range = '2,5,8-10' datawindow.print.copies = 3 "
         "datawindow.print.filename = 'C:\\out\\月~~报~'.pdf'",
         nullptr,
         "datawindow.print.page.rangeinclude = 1 datawindow.print.collate = yes datawindow.print.page.range = "
         "'2,5,8-10' datawindow.print.copies = 3 datawindow.print.filename = 'C:\\out\\月~~报~'.pdf'"},
        {"odd pages of the current row's page",
         "datawindow.print.page.range = '' datawindow.print.copies = 2",
         [](w_dw_print& d, ui::TestDriver& u) {
             d.ddlb_range->SelectItem(3);
             u.click(*d.rb_current_page);
             d.cbx_collate->Checked = true;
         },
         "datawindow.print.page.rangeinclude = 2 datawindow.print.collate = yes datawindow.print.page.range = '3' "
         "datawindow.print.copies = 2 datawindow.print.filename = '' "},
        {"all pages after a typed list; the copies box emptied",
         "datawindow.print.page.range = '4'",
         [](w_dw_print& d, ui::TestDriver& u) {
             u.click(*d.rb_all);
             d.em_copies->set_text("");
         },
         "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = '' "
         "datawindow.print.filename = '' "},
        {"unticking print to file forgets the file",
         "datawindow.print.filename = 'a.pdf'",
         [](w_dw_print& d, ui::TestDriver& u) { u.click(*d.cbx_print_to_file); },
         "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = '' "
         "datawindow.print.copies = 1 datawindow.print.filename = '' "},
    };
    for (auto& c : cases) {
        SetUp();
        ASSERT_EQ(dw->Modify(c.held).str(), "") << c.name;
        dw->SetRow(5);  // page 3
        dw->core().clear_log();
        rt::Integer r = run([&](w_dw_print& d) {
            if (c.choose) c.choose(d, user);
            user.click(*d.cb_ok);
        });
        EXPECT_EQ(r.get(), 1) << c.name;
        auto cmds = commands();
        ASSERT_EQ(cmds.size(), 1u) << c.name;
        EXPECT_EQ(cmds[0], c.command) << c.name;
        ui::Close(w.get());
    }
}

TEST_F(PrintDialog, WhatOpeningShows) {
    ASSERT_EQ(dw->Modify("datawindow.print.page.rangeinclude = 2 datawindow.print.collate = no "
                         "datawindow.print.page.range = '1-3' datawindow.print.copies = 0 "
                         "datawindow.print.filename = 'x~~y.pdf'")
                  .str(),
              "");
    run([&](w_dw_print& d) {
        EXPECT_EQ(d.Title.str(), "报表打印");
        EXPECT_EQ(d.controls().size(), 20u);
        EXPECT_EQ(d.sle_printer->Text.str(), win32::Spooler::kDefaultPrinter);
        EXPECT_EQ(d.ddlb_range->Text.str(), "O.奇数页");
        EXPECT_FALSE(d.cbx_collate->Checked);
        EXPECT_TRUE(d.rb_pages->Checked);
        EXPECT_EQ(d.is_page_range.str(), "p");
        EXPECT_EQ(d.sle_page_range->Text.str(), "1-3");
        EXPECT_EQ(d.em_copies->Text.str(), "1");
        EXPECT_TRUE(d.cbx_print_to_file->Checked);
        EXPECT_EQ(d.st_print_file->Text.str(), "x~y.pdf");  // as held, tilde kept
        EXPECT_TRUE(d.cb_file->Visible());
        user.click(*d.cb_1);
    });
    EXPECT_EQ(rt::message().DoubleParm.get(), -1);
    EXPECT_EQ(dw->Describe("datawindow.print.filename").str(), "x~y.pdf");
    ASSERT_EQ(dw->Modify("datawindow.print.filename = '!'").str(), "");
    run([&](w_dw_print& d) {
        EXPECT_FALSE(d.cbx_print_to_file->Checked);
        EXPECT_FALSE(d.cb_file->Visible());
        EXPECT_FALSE(d.st_pf->Visible());
        EXPECT_EQ(d.st_print_file->Text.str(), "");
        user.click(*d.cb_1);
    });
}

// The range list drops under its field by a click, a click on an item
// chooses it, and OK sends the choice; Esc in the dropped list closes it
// alone.
TEST_F(PrintDialog, TheRangeListDropsAndAClickChooses) {
    dw->core().clear_log();
    rt::Integer r = run([&](w_dw_print& d) {
        ui::DropDownListBox& list = *d.ddlb_range;
        user.click(list);
        ASSERT_TRUE(list.dropped());
        const ui::DroppedList& l = list.dropped_list();
        EXPECT_EQ(l.count(), 3);
        EXPECT_EQ(l.lines(), 3);
        EXPECT_FALSE(l.above());
        EXPECT_FALSE(l.has_bar());
        // Over the print file's row below it.
        EXPECT_GT(l.rect().bottom, d.st_print_file->surface_rect().top);
        EXPECT_TRUE(ui::write_png(ui::render_window(d), rt::String::from_utf8(::testing::TempDir() + "print_range_dropped.png")));
        user.press(27);
        EXPECT_FALSE(list.dropped());
        EXPECT_TRUE(d.is_open());
        user.click(list);
        const gfx::Rect rect = l.rect(), at = list.surface_rect();
        const int line = (rect.height() - 2) / l.lines();
        user.click(list, rt::px_to_lu_x(rect.left + 10 - at.left),
                   rt::px_to_lu_y(rect.top + 1 + 2 * line + line / 2 - at.top) + 1);  // O.奇数页
        EXPECT_FALSE(list.dropped());
        EXPECT_EQ(list.Text.str(), "O.奇数页");
        user.click(*d.cb_ok);
    });
    EXPECT_EQ(r.get(), 1);
    const auto cmds = commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].rfind("datawindow.print.page.rangeinclude = 2 ", 0), 0u) << cmds[0];
}

TEST_F(PrintDialog, ARefusedListIsShownWithTheCommandAndTheDialogStays) {
    auto& desk = ui::desktop();
    rt::Integer r = run([&](w_dw_print& d) {
        user.click(*d.rb_pages);
        d.sle_page_range->set_text("1'~2");
        desk.journal().clear();
        d.cb_ok->TriggerEvent("clicked");  // the clicked the button posts, run now
        ASSERT_TRUE(d.is_open());
        ASSERT_EQ(desk.journal().size(), 1u);
        const auto& box = desk.journal()[0];
        EXPECT_EQ(box.title.str(), "打印设置错误");
        const std::string cmd =
            "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = "
            "'1~'~~2' datawindow.print.copies = 1 datawindow.print.filename = '' ";
        const std::string answer = dw->core().log().back().answer;
        EXPECT_FALSE(answer.empty());
        EXPECT_NE(answer.find("1'~2"), std::string::npos);  // the list stayed inside its quotes
        EXPECT_EQ(box.text.str(), "错误消息=" + answer + "\r\n命令=" + cmd);
        user.click(*d.cb_1);
    });
    EXPECT_EQ(r.get(), -1);
    EXPECT_EQ(dw->Describe("datawindow.print.page.range").str(), "");
}

// Alt+F presses 文件名… once it shows, as a click does.
TEST_F(PrintDialog, AltFPressesTheFileButton) {
    auto alt_f = [&] {
        user.key_down(18);
        user.press('F');
        user.key_up(18);
    };
    run([&](w_dw_print& d) {
        alt_f();  // hidden: nothing
        EXPECT_TRUE(ui::desktop().answers().file_dialogs.empty());
        user.click(*d.cbx_print_to_file);
        ASSERT_TRUE(d.cb_file->Visible());
        user.answer_file_dialog(1, "/tmp/alt.PRN", "alt.PRN");
        alt_f();
        EXPECT_TRUE(ui::desktop().answers().file_dialogs.empty());
        EXPECT_EQ(d.st_print_file->Text.str(), "/tmp/alt.PRN");
        user.click(*d.cb_1);
    });
}

TEST_F(PrintDialog, OkAsksForAMissingFileAndACancelledDialogWritesNothing) {
    rt::Integer r = run([&](w_dw_print& d) {
        user.click(*d.cbx_print_to_file);
        EXPECT_TRUE(d.cbx_print_to_file->Checked);
        EXPECT_TRUE(d.cb_file->Visible());
        dw->core().clear_log();
        user.answer_file_dialog(0);
        d.cb_ok->TriggerEvent("clicked");
        EXPECT_TRUE(d.is_open());
        EXPECT_TRUE(commands().empty());
        user.answer_file_dialog(1, "/tmp/r'~1.PRN", "r'~1.PRN");
        user.click(*d.cb_ok);
    });
    EXPECT_EQ(r.get(), 1);
    EXPECT_EQ(dw->Describe("datawindow.print.filename").str(), "/tmp/r'~1.PRN");
}

// A character whose second byte is a tilde (0x81 0x7E), a tilde, both
// quotes and a line break: the Modify text names them exactly.
TEST_F(PrintDialog, TheCommandNamesEveryCharacterExactly) {
    const std::string odd = std::string("报") + "\x81\x7E" + "~\"'\n表";
    const std::string escaped = std::string("报") + "\x81\x7E" + "~~\"~'~n表";
    const std::string head =
        "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = ";
    // A chosen print file, and a page list the engine refuses.
    run([&](w_dw_print& d) {
        user.click(*d.cbx_print_to_file);
        user.answer_file_dialog(1, rt::String("/tmp/" + odd + ".PRN"), rt::String(odd + ".PRN"));
        user.click(*d.rb_pages);
        d.sle_page_range->set_text(rt::String("1" + odd));
        dw->core().clear_log();
        d.cb_ok->TriggerEvent("clicked");
        ASSERT_EQ(commands().size(), 1u);
        EXPECT_EQ(commands()[0], head + "'1" + escaped +
                                     "' datawindow.print.copies = 1 datawindow.print.filename = '/tmp/" + escaped +
                                     ".PRN'");
        EXPECT_NE(dw->core().log().back().answer.find("1" + odd), std::string::npos);
        user.click(*d.rb_all);
        dw->core().clear_log();
        user.click(*d.cb_ok);
    });
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0],
              head + "'' datawindow.print.copies = 1 datawindow.print.filename = '/tmp/" + escaped + ".PRN'");
    EXPECT_EQ(dw->Describe("datawindow.print.filename").str(), "/tmp/" + odd + ".PRN");

    // The file name held now is shown as it is and written back unchanged.
    dw->core().clear_log();
    run([&](w_dw_print& d) {
        EXPECT_EQ(d.st_print_file->Text.str(), "/tmp/" + odd + ".PRN");
        user.click(*d.cb_ok);
    });
    EXPECT_EQ(commands().back(),
              head + "'' datawindow.print.copies = 1 datawindow.print.filename = '/tmp/" + escaped + ".PRN'");
    EXPECT_EQ(dw->Describe("datawindow.print.filename").str(), "/tmp/" + odd + ".PRN");
}

TEST_F(PrintDialog, GfDwPrintPrintsOnlyAfterOk) {
    auto& sp = win32::spooler();
    EXPECT_EQ(run([&](w_dw_print& d) { user.click(*d.cb_1); }, true).get(), -1);
    EXPECT_EQ(run([&](w_dw_print& d) { user.close_box(d); }, true).get(), -1);
    EXPECT_EQ(rt::message().DoubleParm.get(), 0);
    EXPECT_TRUE(sp.journal().empty());
    EXPECT_EQ(run([&](w_dw_print& d) {
                  d.ddlb_range->SelectItem(3);
                  user.click(*d.rb_pages);
                  d.sle_page_range->set_text("2,5,8-10");
                  d.em_copies->set_text("2");
                  d.cbx_collate->Checked = false;
                  user.click(*d.cb_ok);
              },
              true)
                  .get(),
              1);
    ASSERT_EQ(sp.journal().size(), 1u);
    EXPECT_EQ(sp.last_job().sequence(), (std::vector<long>{5, 5, 9, 9}));
    // A print that fails is reported as a failure.
    ASSERT_EQ(dw->Modify("datawindow.printer = 'Nowhere'").str(), "");
    EXPECT_EQ(run([&](w_dw_print& d) { user.click(*d.cb_ok); }, true).get(), -1);
}

// The page list still holds the last print's pages: the user comes to it
// by the keyboard and types the page wanted, which replaces them.
TEST_F(PrintDialog, APageListReachedByTheKeyboardIsReplacedByWhatIsTyped) {
    auto& sp = win32::spooler();
    struct Way {
        const char* name;
        std::function<void(w_dw_print&)> reach;
    } ways[] = {
        {"Tab from 选择页",
         [&](w_dw_print& d) {
             user.click(*d.rb_pages);
             user.press(9);
         }},
        {"Shift+Tab from 输出到文件",
         [&](w_dw_print& d) {
             d.cbx_print_to_file->SetFocus();
             user.press(9, rt::kShiftFlag);
         }},
    };
    for (const Way& way : ways) {
        sp.reset();
        ASSERT_EQ(dw->Modify("datawindow.print.page.range = '2-3' datawindow.print.copies = 1").str(), "");
        EXPECT_EQ(run([&](w_dw_print& d) {
                      way.reach(d);
                      EXPECT_EQ(d.GetFocus(), d.sle_page_range) << way.name;
                      EXPECT_EQ(d.sle_page_range->SelectedText().str(), "2-3") << way.name;
                      user.type("5");
                      EXPECT_EQ(d.sle_page_range->Text.str(), "5") << way.name;
                      user.click(*d.cb_ok);
                  },
                  true)
                      .get(),
                  1)
            << way.name;
        ASSERT_EQ(sp.journal().size(), 1u) << way.name;
        EXPECT_EQ(sp.last_job().sequence(), (std::vector<long>{5})) << way.name;
    }
    // A click in the list places the caret where it falls: at its end the
    // typing adds to the list.
    sp.reset();
    EXPECT_EQ(run([&](w_dw_print& d) {
                  user.click(*d.sle_page_range, d.sle_page_range->Width() - 20, d.sle_page_range->Height() / 2);
                  user.type(",7");
                  EXPECT_EQ(d.sle_page_range->Text.str(), "5,7");
                  user.click(*d.cb_ok);
              },
              true)
                  .get(),
              1);
    ASSERT_EQ(sp.journal().size(), 1u);
    EXPECT_EQ(sp.last_job().sequence(), (std::vector<long>{5, 7}));
}

TEST_F(PrintDialog, UntickingPrintToFileForgetsTheFileAndTickingItAgainAsksForOne) {
    ASSERT_EQ(dw->Modify("datawindow.print.filename = 'a.pdf'").str(), "");
    auto& desk = ui::desktop();
    rt::Integer r = run([&](w_dw_print& d) {
        EXPECT_EQ(d.st_print_file->Text.str(), "a.pdf");
        user.click(*d.cbx_print_to_file);
        EXPECT_EQ(d.st_print_file->Text.str(), "");
        user.click(*d.cbx_print_to_file);
        EXPECT_TRUE(d.cbx_print_to_file->Checked);
        EXPECT_EQ(d.st_print_file->Text.str(), "");  // the old file is not back
        desk.journal().clear();
        user.answer_file_dialog(1, "/tmp/b.PRN", "b.PRN");
        user.click(*d.cb_ok);
    });
    EXPECT_EQ(r.get(), 1);
    ASSERT_FALSE(desk.journal().empty());
    EXPECT_EQ(desk.journal()[0].kind, ui::JournalEntry::Kind::FileSave);  // OK asked for a file
    EXPECT_EQ(desk.journal()[0].title.str(), "输出文件");
    EXPECT_EQ(dw->Describe("datawindow.print.filename").str(), "/tmp/b.PRN");
}

// Two rows a page: the current page is the page of the current row, at
// either end of a page.
TEST_F(PrintDialog, TheCurrentPageIsThePageOfTheCurrentRowFirstOrLastOnItsPage) {
    struct Case {
        long row;
        const char* page;
    };
    for (const Case& c : {Case{1, "1"}, Case{2, "1"}, Case{5, "3"}, Case{6, "3"}, Case{23, "12"}, Case{24, "12"}}) {
        dw->SetRow(c.row);
        run([&](w_dw_print& d) {
            user.click(*d.rb_current_page);
            user.click(*d.cb_ok);
        });
        EXPECT_EQ(dw->Describe("datawindow.print.page.range").str(), c.page) << "row " << c.row;
    }
}

// The printer setup of "设置": the user picks 标签打印机 (and its sheet's
// paper); the dialog shows it, the DataWindow answers it, and the job lands
// in its queue with its settings.  Cancelled, nothing changes.
TEST_F(PrintDialog, SetupChoosesThePrinterTheJobGoesTo) {
    win32::install_office_machine(app);
    auto& sp = win32::spooler();
    auto& desk = ui::desktop();
    // Cancelled after opening the sheet: nothing changes.
    desk.answers().printer_sheets.push_back({1, [](ui::PrinterSheetRequest& r) { r.paper_size = 258; }});
    run([&](w_dw_print& d) {
        user.answer_print_setup(2, win32::kLabelPrinter, true);
        user.click(*d.cb_2);
        app.drain();  // the click the button posted
        EXPECT_EQ(d.sle_printer->Text.str(), win32::kOfficeLaser);
        user.click(*d.cb_1);
    });
    EXPECT_EQ(dw->Describe("datawindow.printer").str(), win32::kOfficeLaser);
    EXPECT_EQ(win32::application_printer().name, "");
    // Chosen, with the 60 x 40 labels across on the sheet.
    desk.answers().printer_sheets.push_back({1, [](ui::PrinterSheetRequest& r) {
                                                 r.paper_size = 258;
                                                 r.orientation = win32::DMORIENT_LANDSCAPE;
                                             }});
    rt::Integer r = run(
        [&](w_dw_print& d) {
            user.answer_print_setup(1, win32::kLabelPrinter, true);
            user.click(*d.cb_2);
            app.drain();
            EXPECT_EQ(d.sle_printer->Text.str(), win32::kLabelPrinter);
            user.click(*d.cb_ok);
        },
        true);
    EXPECT_EQ(r.get(), 1);
    const ui::JournalEntry* setup = nullptr;
    for (const auto& e : desk.journal())
        if (e.kind == ui::JournalEntry::Kind::PrintSetup) setup = &e;
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->line().str(), std::string("PrintSetup|Office Laser|Office Laser;标签打印机;\\\\srv\\q|owner 0|1|") +
                                       win32::kLabelPrinter);
    EXPECT_EQ(dw->Describe("datawindow.printer").str(), win32::kLabelPrinter);
    auto job = sp.last_job();
    EXPECT_EQ(job.printer, win32::kLabelPrinter);
    EXPECT_EQ(job.status, win32::JobStatus::Printed);
    // The DataWindow names its own paper (a custom size); the orientation
    // and the rest are the sheet's.
    EXPECT_EQ(job.devmode.device_name, win32::kLabelPrinter);
    EXPECT_EQ(job.devmode.orientation, win32::DMORIENT_LANDSCAPE);
    EXPECT_EQ(job.devmode.copies, 1);
    // Without a paper of its own the DataWindow prints on the labels.
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=0").str(), "");
    ASSERT_EQ(dw->Print().get(), 1);
    EXPECT_EQ(sp.last_job().devmode.paper_size, 258);
    dw::PageSetup page = dw->core().page_setup();
    // The 60 x 40 mm label turned: 40 mm across, 60 mm down (420 and 384 LU an inch).
    EXPECT_NEAR(page.paper_width, 400 * 420 / 254.0, 1.0);
    EXPECT_NEAR(page.paper_height, 600 * 384 / 254.0, 1.0);
    // Windows' default printer stays.
    EXPECT_EQ(sp.default_printer(), win32::kOfficeLaser);
}

}  // namespace
