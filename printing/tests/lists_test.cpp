// nvo_getorsetprinter: the printer list, job counts, the property sheet and
// the device capability lists.
#include <gtest/gtest.h>

#include "printing/nvo_getorsetprinter.h"
#include "printing/tests/machine.h"

namespace printtest {
namespace {

using partsbin::nvo_getorsetprinter;
using win32::Fault;
using win32::WindowsVersion;
using Strings = rt::Array<rt::String>;

// of_getprinterlist fills four parallel arrays from a level-2 printer enumeration and returns how
// many printers it found. The arrays are indexed from 1, so on this machine names[1] is the office
// laser and names[2] is the label printer.
TEST(PrinterList, LocalPrintersWithPortDriverAndComment) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    Strings names, ports, drivers, comments{"1", "2", "3", "4", "5"};
    EXPECT_EQ(s->of_getprinterlist(names, ports, drivers, comments).get(), 2);
    EXPECT_EQ(names, (Strings{kOfficeLaser, kLabelPrinter}));
    EXPECT_EQ(ports, (Strings{"LPT1:", "USB001"}));
    EXPECT_EQ(drivers, (Strings{"HP LaserJet 4050 Series PCL6", "Zebra ZM400 (203 dpi)"}));
    // Not cleared first: elements past the count keep their values; no comment is "".
    EXPECT_EQ(comments, (Strings{"二楼办公室", "", "3", "4", "5"}));
    // There are two EnumPrintersA calls: the first passes a 0-byte buffer to learn the size it
    // needs, and the second fetches the data. args[0] is the flags value 2, which is
    // PRINTER_ENUM_LOCAL in the Windows headers.
    auto e = m.calls.calls_of("EnumPrintersA");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].args[0], "2");
    EXPECT_EQ(e[0].args[4], "0");  // grows from 0 bytes
    EXPECT_TRUE(m.clean());
}

// On Windows 98 the same local enumeration also returns the network printer, so the count is 3 and
// index 3 holds that printer and its share comment.
TEST(PrinterList, On9xNetworkPrintersAreLocalToo) {
    Machine m(WindowsVersion::Win98);
    rt::Auto<nvo_getorsetprinter> s;
    Strings names, ports, drivers, comments;
    EXPECT_EQ(s->of_getprinterlist(names, ports, drivers, comments).get(), 3);
    EXPECT_EQ(names[3].str(), kNetworkPrinter);
    EXPECT_EQ(comments[3].str(), "财务室共享打印机");
}

// In each case the call returns -1 and leaves all four caller arrays as they were. enum_calls
// counts EnumPrintersA calls. A failing call stops after one call even though it reported two
// printers, and a size that keeps growing gives up after 16 calls.
TEST(PrinterList, NoneOrAFailedEnumerationLeavesTheListsAlone) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> arrange;
        std::size_t enum_calls;
    } cases[] = {
        {"no printer", [](Machine& m) { m.spooler.remove_all_printers(); }, 1},
        {"the enumeration fails, reporting two", [](Machine& m) { m.calls.inject("EnumPrintersA", {Fault::Fail, 2}); }, 1},
        {"sizes growing forever", [](Machine& m) { m.calls.inject("EnumPrintersA", {Fault::GrowForever}); }, 16},
    };
    for (auto& c : cases) {
        Machine m;
        c.arrange(m);
        rt::Auto<nvo_getorsetprinter> s;
        Strings names{"a"}, ports{"b"}, drivers{"c"}, comments{"d"};
        EXPECT_EQ(s->of_getprinterlist(names, ports, drivers, comments).get(), -1) << c.what;
        EXPECT_EQ(names, Strings{"a"});
        EXPECT_EQ(comments, Strings{"d"});
        EXPECT_EQ(m.calls.calls_of("EnumPrintersA").size(), c.enum_calls) << c.what;
        EXPECT_TRUE(m.clean());
    }
    // A size that grows once more is followed.
    Machine m;
    // One extra growth of the required size costs a third call: the size query, a call that finds
    // the buffer too small again, and the call that succeeds.
    m.calls.inject("EnumPrintersA", {Fault::GrowOnce, 0, win32::FaultSpec::kEvery, 1});
    rt::Auto<nvo_getorsetprinter> s;
    Strings names, ports, drivers, comments;
    EXPECT_EQ(s->of_getprinterlist(names, ports, drivers, comments).get(), 2);
    EXPECT_EQ(m.calls.calls_of("EnumPrintersA").size(), 3u);
}

// of_getprinterjobs returns the number of jobs queued on the named printer, at most 99. A printer
// that is not installed, or an empty name, gives -1. A queue of 150 waiting jobs therefore reads
// as 99.
TEST(PrinterJobs, TheQueueCountsAtMost99) {
    struct Case {
        const char* printer;
        long waiting;  // -1: as installed
        int jobs;
    } cases[] = {
        {kOfficeLaser, -1, 2}, {kNetworkPrinter, -1, 5}, {kLabelPrinter, -1, 0},
        {kLabelPrinter, 150, 99}, {kLabelPrinter, 99, 99}, {"Nowhere", -1, -1}, {"", -1, -1},
    };
    for (const auto& c : cases) {
        Machine m;
        // waiting -1 keeps the queue the office machine installs. Any other value replaces that
        // printer's waiting count before the query.
        if (c.waiting >= 0) m.spooler.printer(c.printer)->waiting_jobs = c.waiting;
        rt::Auto<nvo_getorsetprinter> s;
        EXPECT_EQ(s->of_getprinterjobs(c.printer).get(), c.jobs) << c.printer;
        EXPECT_TRUE(m.clean());
    }
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    ASSERT_EQ(s->of_getprinterjobs(kOfficeLaser).get(), 2);
    // EnumJobsA is called twice, once for the size and once for the data. In the second call
    // FirstJob is 0, NoJobs is 99 and Level is 1, so the cap of 99 comes from asking for no more
    // than 99 jobs.
    auto e = m.calls.calls_of("EnumJobsA");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].args[1] + " " + e[1].args[2] + " " + e[1].args[3], "0 99 1");
    EXPECT_EQ(m.calls.journal().front().args[2], "0");  // opened without PRINTER_DEFAULTS
    // A job being sent counts too.
    long job = m.spooler.start_doc({});
    // start_doc puts a job in the middle of being sent on the laser's queue, which raises the
    // count from 2 to 3. end_doc removes it before the fault cases run.
    EXPECT_EQ(s->of_getprinterjobs(kOfficeLaser).get(), 3);
    m.spooler.end_doc(job);
    // A failed enumeration is -1 whatever it reported.
    m.calls.inject("EnumJobsA", {Fault::Fail, 3});
    EXPECT_EQ(s->of_getprinterjobs(kOfficeLaser).get(), -1);
    // A job size that never stops growing also gives -1, the same as a failed enumeration.
    m.calls.inject("EnumJobsA", {Fault::GrowForever});
    EXPECT_EQ(s->of_getprinterjobs(kOfficeLaser).get(), -1);
    EXPECT_TRUE(m.clean());
}

// of_getprinterproperty(owner, printer) opens the driver's document property sheet through
// DocumentPropertiesA. Each queued answer is the sheet's result plus an edit made to the request.
TEST(PropertySheet, OkAndCancelBothGiveOneAndOnlyOkKeepsTheChanges) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    auto& answers = m.desktop.answers().printer_sheets;
    // The first answer is 1 with orientation 2. It returns 1 and the printer's effective devmode
    // becomes landscape, which shows the OK result is written back.
    answers.push_back({1, [](ui::PrinterSheetRequest& r) { r.orientation = 2; }});
    EXPECT_EQ(s->of_getprinterproperty(4711, kOfficeLaser).get(), 1);
    auto dp = m.calls.calls_of("DocumentPropertiesA");
    ASSERT_EQ(dp.size(), 1u);
    // Owner, the driver's name as the device, no output, mode 13.
    EXPECT_EQ(dp[0].args[0], "4711");
    // The device argument is the driver name in quotes, not the printer name, even though the
    // desktop journal records the sheet under the printer name.
    EXPECT_EQ(dp[0].args[2], "\"HP LaserJet 4050 Series PCL6\"");
    EXPECT_EQ(dp[0].args[3], "0");
    EXPECT_EQ(dp[0].args[5], "13");
    EXPECT_EQ(m.desktop.journal().back().line().str(), "PrinterProperties|Office Laser||owner 4711|1");
    EXPECT_EQ(m.spooler.effective_devmode(kOfficeLaser).orientation, 2);

    // Answer 2 also returns 1. Its orientation 1 is thrown away, so the effective devmode stays at
    // 2.
    answers.push_back({2, [](ui::PrinterSheetRequest& r) { r.orientation = 1; }});
    EXPECT_EQ(s->of_getprinterproperty(0, kOfficeLaser).get(), 1);
    EXPECT_EQ(m.spooler.effective_devmode(kOfficeLaser).orientation, 2);

    // Results other than 1 and 2 pass straight through: -3 and 0 come back unchanged. An unknown
    // printer or a failing GetPrinterA gives -1 without showing a message box.
    answers.push_back({-3, {}});
    EXPECT_EQ(s->of_getprinterproperty(0, kOfficeLaser).get(), -3);
    answers.push_back({0, {}});
    EXPECT_EQ(s->of_getprinterproperty(0, kOfficeLaser).get(), 0);
    EXPECT_EQ(s->of_getprinterproperty(0, "Nowhere").get(), -1);
    m.calls.inject("GetPrinterA", {Fault::Fail});
    EXPECT_EQ(s->of_getprinterproperty(0, kOfficeLaser).get(), -1);
    EXPECT_TRUE(m.boxes().empty());
    EXPECT_TRUE(m.clean());
}

// The three paper queries for one printer agree in count and order. Entry i of the names, the
// codes and the sizes all describe the same paper, and of_getpapersizelist takes lengths before
// widths.
TEST(Capabilities, PaperNamesCodesAndSizesDescribeTheSamePapers) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    Strings names;
    rt::Array<rt::Integer> codes;
    rt::Array<rt::Long> lengths, widths;
    ASSERT_EQ(s->of_getpapernamelist(kOfficeLaser, "LPT1:", names).get(), 6);
    ASSERT_EQ(s->of_getpapercodelist(kOfficeLaser, "LPT1:", codes).get(), 6);
    ASSERT_EQ(s->of_getpapersizelist(kOfficeLaser, "LPT1:", lengths, widths).get(), 6);
    EXPECT_EQ(names, (Strings{"Letter", "Legal", "A4", "A5", "B5 (JIS)", "Envelope #10"}));
    EXPECT_EQ(codes, (rt::Array<rt::Integer>{1, 5, 9, 11, 13, 20}));
    // Whole millimetres, rounded up: Letter 2159 x 2794 is 216 x 280.
    EXPECT_EQ(widths, (rt::Array<rt::Long>{216, 216, 210, 148, 182, 105}));
    // Each raw size is in tenths of a millimetre and is rounded up to whole millimetres. For
    // example, the Envelope #10 width of 1050 tenths is reported as 105.
    EXPECT_EQ(lengths, (rt::Array<rt::Long>{280, 356, 297, 210, 257, 242}));
    // Each asks for the count first.
    for (const auto& c : m.calls.calls_of("DeviceCapabilitiesA")) EXPECT_EQ(c.args[0], "\"Office Laser\"");
    // There are six calls in total, two for each list: a count query with no output buffer, then
    // the fill. Every call names the printer, not the port, as the device.
    EXPECT_EQ(m.calls.calls_of("DeviceCapabilitiesA").size(), 6u);
    EXPECT_TRUE(m.clean());
}

TEST(Capabilities, BinsAndResolutions) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    Strings bins;
    rt::Array<rt::Integer> codes;
    ASSERT_EQ(s->of_getpaperbinnameslist(kOfficeLaser, "LPT1:", bins).get(), 4);
    ASSERT_EQ(s->of_getpaperbincodelist(kOfficeLaser, "LPT1:", codes).get(), 4);
    EXPECT_EQ(bins, (Strings{"自动选择", "纸盒 1", "纸盒 2", "手动进纸"}));
    EXPECT_EQ(codes, (rt::Array<rt::Integer>{7, 1, 2, 4}));
    rt::Array<rt::Long> x, y;
    ASSERT_EQ(s->of_getresolutionslist(kNetworkPrinter, "Ne01:", x, y).get(), 3);
    EXPECT_EQ(x, (rt::Array<rt::Long>{1200, 600, 300}));
    EXPECT_EQ(y, (rt::Array<rt::Long>{1200, 600, 300}));
    // A printer without paper sources, and one that is not installed.
    Strings untouched{"keep"};
    // The label printer reports no paper bins, so both bin queries return -1 and the caller's
    // array keeps its "keep" entry.
    EXPECT_EQ(s->of_getpaperbinnameslist(kLabelPrinter, "USB001", untouched).get(), -1);
    EXPECT_EQ(s->of_getpaperbincodelist(kLabelPrinter, "USB001", codes).get(), -1);
    EXPECT_EQ(untouched, Strings{"keep"});
    rt::Array<rt::Long> a, b;
    Strings n;
    // Every one of the six capability queries returns -1 for a printer that is not installed.
    EXPECT_EQ(s->of_getpapernamelist("Nowhere", "LPT1:", n).get(), -1);
    EXPECT_EQ(s->of_getpapercodelist("Nowhere", "LPT1:", codes).get(), -1);
    EXPECT_EQ(s->of_getpapersizelist("Nowhere", "LPT1:", a, b).get(), -1);
    EXPECT_EQ(s->of_getpaperbinnameslist("Nowhere", "LPT1:", n).get(), -1);
    EXPECT_EQ(s->of_getpaperbincodelist("Nowhere", "LPT1:", codes).get(), -1);
    EXPECT_EQ(s->of_getresolutionslist("Nowhere", "LPT1:", a, b).get(), -1);
    EXPECT_TRUE(m.clean());
}

// Paper names come in fixed 64-byte slots and bin names in 24-byte slots. A name that fills its
// slot with no terminator still comes back whole, and the driver has already cut the 70-byte name
// to 64 bytes.
TEST(Capabilities, NamesFillTheirSlotsAndListsKeepTheirTails) {
    Machine m;
    std::string full64(64, 'P'), full24 = "纸盒纸盒纸盒纸盒纸盒纸盒";  // 24 bytes
    auto* laser = m.spooler.printer(kOfficeLaser);
    laser->papers.push_back({300, full64, 1000, 1000});
    laser->papers.push_back({301, std::string(70, 'Q'), 1000, 1000});  // a driver cuts at its slot
    laser->bins.push_back({260, full24});
    rt::Auto<nvo_getorsetprinter> s;
    Strings names;
    ASSERT_EQ(s->of_getpapernamelist(kOfficeLaser, "LPT1:", names).get(), 8);
    EXPECT_EQ(names[7].str(), full64);
    EXPECT_EQ(names[8].str(), std::string(64, 'Q'));
    Strings bins;
    ASSERT_EQ(s->of_getpaperbinnameslist(kOfficeLaser, "LPT1:", bins).get(), 5);
    EXPECT_EQ(bins[5].str(), full24);
    // Ten old entries, four new ones: entries 5 to 10 stay.
    Strings ten{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The network printer has two bins. Only entries 1 and 2 are overwritten and entries 3 to 10
    // keep their old values; the resolution arrays behave the same way.
    ASSERT_EQ(s->of_getpaperbinnameslist(kNetworkPrinter, "Ne01:", ten).get(), 2);
    EXPECT_EQ(ten, (Strings{"自动选择", "纸盒", "2", "3", "4", "5", "6", "7", "8", "9"}));
    rt::Array<rt::Long> x{1, 2, 3, 4}, y{5, 6, 7, 8};
    ASSERT_EQ(s->of_getresolutionslist(kOfficeLaser, "LPT1:", x, y).get(), 2);
    EXPECT_EQ(x, (rt::Array<rt::Long>{600, 300, 3, 4}));
    EXPECT_EQ(y, (rt::Array<rt::Long>{600, 300, 7, 8}));
    EXPECT_TRUE(m.clean());
}

// The lists are sized from the count query, so 250 papers and 12 resolutions all come back, with
// the last entries at index 250 and index 12.
TEST(Capabilities, MoreEntriesThanTheOldFixedAreasHeldAllComeBack) {
    Machine m;
    auto* laser = m.spooler.printer(kOfficeLaser);
    laser->papers.clear();
    for (int i = 0; i < 250; ++i) laser->papers.push_back({static_cast<std::int16_t>(300 + i), "纸张 " + std::to_string(i), 1000 + i, 2000 + i});
    laser->resolutions.clear();
    for (int i = 1; i <= 12; ++i) laser->resolutions.push_back({100 * i, 50 * i});
    rt::Auto<nvo_getorsetprinter> s;
    Strings names;
    rt::Array<rt::Integer> codes;
    rt::Array<rt::Long> lengths, widths, x, y;
    EXPECT_EQ(s->of_getpapernamelist(kOfficeLaser, "LPT1:", names).get(), 250);
    EXPECT_EQ(s->of_getpapercodelist(kOfficeLaser, "LPT1:", codes).get(), 250);
    EXPECT_EQ(s->of_getpapersizelist(kOfficeLaser, "LPT1:", lengths, widths).get(), 250);
    EXPECT_EQ(s->of_getresolutionslist(kOfficeLaser, "LPT1:", x, y).get(), 12);
    EXPECT_EQ(names[250].str(), "纸张 249");
    EXPECT_EQ(codes[250].get(), 549);
    // Paper 249 was added with width 1249 and length 2249 tenths. Rounding up gives 125 mm and 225
    // mm.
    EXPECT_EQ(widths[250].get(), 125);   // 1249 tenths
    EXPECT_EQ(lengths[250].get(), 225);  // 2249 tenths
    EXPECT_EQ(x[12].get(), 1200);
    EXPECT_EQ(y[12].get(), 600);
    EXPECT_TRUE(m.clean());

    // What a fixed area of 200 codes would have met: the write past it is
    // refused and recorded, never made.
    rt::Array<rt::Integer> fixed = rt::Array<rt::Integer>::bounded(1, 200);
    // This calls devicecapabilities directly, asking for paper codes into a bounded array of 200
    // integers. The 250 codes at 2 bytes each need 500 bytes, but only 400 bytes are available.
    // The memory layer refuses the write and records it, the call returns -1, and fixed[1] stays
    // 0.
    EXPECT_EQ(s->devicecapabilities(kOfficeLaser, "LPT1:", nvo_getorsetprinter::dc_papers, fixed, 0).get(), -1);
    ASSERT_EQ(m.memory.violations().size(), 1u);
    EXPECT_EQ(m.memory.violations()[0].wanted, 500u);
    EXPECT_EQ(m.memory.violations()[0].room, 400u);
    EXPECT_EQ(fixed[1].get(), 0);
}

// Each case alters what DeviceCapabilitiesA answers. A count of -1 or 0 stops after the first call
// and leaves the names untouched. A second answer larger than the first count is cut to that
// count. A first count of 250 only sizes the buffer, and the second answer's 6 is what gets
// returned.
TEST(Capabilities, FaultsOfTheTwoQueries) {
    struct Case {
        const char* what;
        win32::FaultSpec fault;
        int papers;  // of_getpapernamelist and of_getpapercodelist
        std::size_t calls;
    } cases[] = {
        {"the count query fails", {Fault::Value, -1, 16, 1}, -1, 1},
        {"no papers", {Fault::Value, 0, 16}, -1, 1},
        // A larger second answer is cut to the first count.
        {"the second answer is larger", {Fault::LargerSecond, 5, 16}, 6, 2},
        // A count query of 250 sizes the buffer; the second answer counts.
        {"the count query says 250", {Fault::Value, 250, 16, 1}, 6, 2},
    };
    for (auto& c : cases) {
        Machine m;
        m.calls.inject("DeviceCapabilitiesA", c.fault);
        rt::Auto<nvo_getorsetprinter> s;
        Strings names{"keep"};
        EXPECT_EQ(s->of_getpapernamelist(kOfficeLaser, "LPT1:", names).get(), c.papers) << c.what;
        EXPECT_EQ(m.calls.calls_of("DeviceCapabilitiesA").size(), c.calls) << c.what;
        // The caller's array is checked for being unchanged only in the cases that return -1.
        if (c.papers < 0) {
            EXPECT_EQ(names, Strings{"keep"}) << c.what;
        }
        EXPECT_TRUE(m.clean()) << c.what;
    }
    // A first query that fails while a second would succeed.
    Machine m;
    // When the count query fails, the fill is never attempted, even though it would succeed, so
    // codes keeps its single 42.
    m.calls.inject("DeviceCapabilitiesA", {Fault::Value, -1, 2, 1});
    rt::Auto<nvo_getorsetprinter> s;
    rt::Array<rt::Integer> codes{42};
    EXPECT_EQ(s->of_getpapercodelist(kOfficeLaser, "LPT1:", codes).get(), -1);
    EXPECT_EQ(codes, rt::Array<rt::Integer>{42});
    // Once the fault is replaced with a larger second answer, the same call returns the first
    // count, 6.
    m.calls.inject("DeviceCapabilitiesA", {Fault::LargerSecond, 7, 2});
    EXPECT_EQ(s->of_getpapercodelist(kOfficeLaser, "LPT1:", codes).get(), 6);
    EXPECT_TRUE(m.clean());
}

}  // namespace
}  // namespace printtest
