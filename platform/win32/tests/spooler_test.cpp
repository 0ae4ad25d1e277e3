// The spooler's printers, default printer and print jobs, each test on a
// machine of its own.
#include "platform/win32/spooler.h"

#include <gtest/gtest.h>

namespace {

using win32::JobStatus;
using win32::Spooler;

// Each test gets a fresh application; sp is bound from app, which is declared first, so both
// members must keep this order or sp would be taken from an application not yet built.
class SpoolerTest : public ::testing::Test {
protected:
    rt::Application app;
    Spooler& sp = win32::spooler(app);
};

// Printers added to one application's machine are invisible to another, even one built while the
// first is still alive.
TEST(Spooler, EachApplicationHasAMachineOfItsOwn) {
    rt::Application outer;
    win32::spooler(outer).add_printer({"财务打印机", "Generic", "LPT2:"});
    {
        rt::Application inner;
        EXPECT_FALSE(win32::spooler(inner).has_printer("财务打印机"));
        // The call without an argument still answers the stock default printer while inner exists.
        EXPECT_EQ(win32::spooler().default_printer(), Spooler::kDefaultPrinter);
    }
    EXPECT_TRUE(win32::spooler(outer).has_printer("财务打印机"));
    // reset: the machine as new.
    win32::spooler(outer).reset();
    EXPECT_FALSE(win32::spooler(outer).has_printer("财务打印机"));
    // After reset, exactly one printer is left, the stock one a new machine starts with.
    EXPECT_EQ(win32::spooler(outer).printers().size(), 1u);
}

TEST_F(SpoolerTest, PrintersAndTheDefault) {
    EXPECT_EQ(sp.default_printer(), Spooler::kDefaultPrinter);
    EXPECT_TRUE(sp.add_printer({"财务打印机", "Generic", "LPT2:"}));
    // Refused as a duplicate: the stock printer of a new machine matches this name when case is
    // ignored, as the has_printer check below confirms.
    EXPECT_FALSE(sp.add_printer({"OFFICE PRINTER", "x", "y"}));  // names ignore case
    // A printer with an empty name is refused.
    EXPECT_FALSE(sp.add_printer({"", "x", "y"}));
    EXPECT_TRUE(sp.has_printer("office printer"));
    EXPECT_TRUE(sp.set_default_printer("财务打印机"));
    EXPECT_EQ(sp.default_printer(), "财务打印机");
    EXPECT_FALSE(sp.set_default_printer("nowhere"));
    // Removing the default printer makes the first remaining one the default.
    EXPECT_TRUE(sp.remove_printer("财务打印机"));
    // With the added printer gone, the stock printer is the first remaining one and becomes the
    // default again.
    EXPECT_EQ(sp.default_printer(), Spooler::kDefaultPrinter);
    EXPECT_TRUE(sp.remove_printer(Spooler::kDefaultPrinter));
    // With no printers left, there is no default name at all.
    EXPECT_EQ(sp.default_printer(), "");
    EXPECT_EQ(sp.start_doc({}), -1);  // no printer: no job
    EXPECT_TRUE(sp.journal().empty());
}

TEST_F(SpoolerTest, JobsKeepTheirPagesInOrder) {
    win32::DocInfo info;
    info.document = "月报";
    info.copies = 2;
    // info.printer is left empty, so the job goes to the default printer, as checked on j.printer
    // below.
    long id = sp.start_doc(info);
    ASSERT_GT(id, 0);
    EXPECT_EQ(sp.open_jobs(), 1u);
    // Pages are written out of number order on purpose; write_page answers 1 for each accepted
    // page.
    EXPECT_EQ(sp.write_page(id, 2, "b"), 1);
    EXPECT_EQ(sp.write_page(id, 1, "a"), 1);
    EXPECT_EQ(sp.end_doc(id), 1);
    // Once end_doc has closed the job, both further writes and a second end_doc answer -1.
    EXPECT_EQ(sp.write_page(id, 3, "c"), -1);  // closed
    EXPECT_EQ(sp.end_doc(id), -1);
    auto j = sp.last_job();
    EXPECT_EQ(j.id, id);
    EXPECT_EQ(j.printer, Spooler::kDefaultPrinter);
    EXPECT_EQ(j.document, "月报");
    EXPECT_EQ(j.copies, 2);
    EXPECT_EQ(j.status, JobStatus::Printed);
    // sequence() gives the page numbers in the order they were written, so pages[1] is the second
    // page written, the one numbered 1 with text "a".
    EXPECT_EQ(j.sequence(), (std::vector<long>{2, 1}));
    EXPECT_EQ(j.pages[1].text, "a");
    EXPECT_EQ(sp.open_jobs(), 0u);
    // An unknown printer refuses the job.
    info.printer = "nowhere";
    EXPECT_EQ(sp.start_doc(info), -1);
    // The refused job never entered the journal, which still holds only the printed job.
    EXPECT_EQ(sp.journal().size(), 1u);
    // A failed job keeps its reason.
    info.printer = "";
    // Clearing the printer name again sends the job to the default, so this start succeeds and
    // fail_doc has a real job to mark.
    long f = sp.start_doc(info);
    EXPECT_EQ(sp.fail_doc(f, "disk full"), 1);
    EXPECT_EQ(sp.last_job().status, JobStatus::Error);
    EXPECT_EQ(sp.last_job().error, "disk full");
}

TEST_F(SpoolerTest, CancelOnlyWhereTheCancelDialogIsShown) {
    // A Cancel answer is armed for after the first page, but it only reaches a job whose DocInfo
    // asks for the cancel dialog.
    sp.cancel_after(1);
    win32::DocInfo quiet;
    long a = sp.start_doc(quiet);
    EXPECT_EQ(sp.write_page(a, 1, ""), 1);
    EXPECT_EQ(sp.write_page(a, 2, ""), 1);
    sp.end_doc(a);
    win32::DocInfo asking;
    asking.cancel_dialog = true;
    long b = sp.start_doc(asking);
    EXPECT_EQ(sp.write_page(b, 1, ""), 1);
    // Page 2 is refused with 0, the job becomes Cancelled, and only page 1 stays in its sequence.
    EXPECT_EQ(sp.write_page(b, 2, ""), 0);  // the user pressed Cancel
    EXPECT_EQ(sp.write_page(b, 3, ""), -1);
    auto j = sp.last_job();
    EXPECT_EQ(j.status, JobStatus::Cancelled);
    EXPECT_EQ(j.sequence(), (std::vector<long>{1}));
    // The answer is used once.
    long c = sp.start_doc(asking);
    EXPECT_EQ(sp.write_page(c, 1, ""), 1);
    // The armed answer was consumed by job b, so job c prints both pages.
    EXPECT_EQ(sp.write_page(c, 2, ""), 1);
}

TEST_F(SpoolerTest, JournalStaysBounded) {
    // This job is started first and stays open while the loop fills the journal past its limit;
    // with ids counting from 1 it gets id 1 and the loop jobs get ids 2 to kJournalLimit + 11.
    long open = sp.start_doc({});
    for (std::size_t i = 0; i < Spooler::kJournalLimit + 10; ++i) sp.end_doc(sp.start_doc({}));
    // The journal is copied before the open job is finished, so j.back() is the last loop job, the
    // one with id kJournalLimit + 11.
    auto j = sp.journal();
    EXPECT_LE(j.size(), Spooler::kJournalLimit);
    // The open job survives the trimming and can still be finished.
    EXPECT_EQ(sp.write_page(open, 1, "x"), 1);
    EXPECT_EQ(sp.end_doc(open), 1);
    EXPECT_EQ(j.back().id, static_cast<long>(Spooler::kJournalLimit + 11));
}

}  // namespace
