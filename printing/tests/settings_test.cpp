// nvo_getorsetprinter: a printer's settings read as a record or as texts,
// changed one at a time or whole, and the 360 dpi settings of the default
// printer.
#include <gtest/gtest.h>

#include "platform/datawindow/control.h"
#include "platform/runtime/errors.h"
#include "printing/nvo_getorsetprinter.h"
#include "printing/tests/machine.h"

namespace printtest {
namespace {

using partsbin::nvo_getorsetprinter;
using partsbin::str_devmode;
using win32::Fault;

// Holds the five out-arguments of of_getprintersettings, preset to single letters so that a call
// which writes nothing leaves "p|o|q|s|d". joined puts them in argument order, separated by bars.
struct Texts {
    rt::String paper = "p", orientation = "o", quality = "q", scale = "s", source = "d";
    std::string joined() const {
        return paper.str() + "|" + orientation.str() + "|" + quality.str() + "|" + scale.str() + "|" + source.str();
    }
};

// Passes the texts in the order paper, orientation, quality, scale, source, and returns the call's
// result unchanged.
rt::Integer settings(nvo_getorsetprinter& s, const char* printer, Texts& t) {
    return s.of_getprintersettings(printer, t.paper, t.orientation, t.quality, t.scale, t.source);
}

TEST(PrinterSettings, TheRecordIsTheFirst148BytesOfTheDevmode) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    str_devmode dm;
    // Set to 77 so that the check below shows the call overwrote the whole record, not just the
    // members it reads.
    dm.dmreserved3 = rt::ULong(77u);
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(dm.dmdevicename.str().str(), kOfficeLaser);
    EXPECT_EQ(dm.dmspecversion.get(), 0x0401);
    EXPECT_EQ(dm.dmsize.get(), 156);
    EXPECT_EQ(dm.dmdriverextra.get(), 32);
    EXPECT_EQ(dm.dmpapersize.get(), 9);
    EXPECT_EQ(dm.dmformname.str().str(), "A4");
    EXPECT_EQ(dm.dmprintquality.get(), 600);
    EXPECT_EQ(dm.dmreserved3.get(), 0u);  // a fresh record comes back whole
    // Exactly the DEVMODEA bytes 0 to 147.
    std::string a = m.spooler.effective_devmode(kOfficeLaser).ansi();
    EXPECT_EQ(dm.bytes().substr(0, 148), a.substr(0, 148));
    // The DEVMODE buffer is as large as the size query says, the driver's
    // name is the device, and every copy is 148 bytes.
    auto dp = m.calls.calls_of("DocumentPropertiesA");
    ASSERT_EQ(dp.size(), 2u);
    EXPECT_EQ(dp[0].result, "188");
    EXPECT_EQ(dp[1].args[2], "\"HP LaserJet 4050 Series PCL6\"");
    EXPECT_EQ(dp[1].args[5], "2");
    // There is one copy of the 84-byte printer record, then one of the record's 148 bytes out of
    // the DEVMODE buffer.
    auto moves = m.calls.calls_of("RtlMoveMemory");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].args[2], "84");
    EXPECT_EQ(moves[1].args[2], "148");
    EXPECT_TRUE(m.clean());
}

TEST(PrinterSettings, SettingsAsTexts) {
    struct Case {
        int orientation, quality, scale;
        const char* texts;
    } cases[] = {
        {1, -1, 0, "9|PORTRAIT|DRAFT|NONE|7"},    {2, -2, 100, "9|LANDSCAPE|LOW|100|7"},
        {0, -3, 50, "9|UNDEFINED|MEDIUM|50|7"},   {3, -4, 100, "9|UNDEFINED|HIGH|100|7"},
        {1, 600, 100, "9|PORTRAIT|600|100|7"},    {1, -5, 100, "9|PORTRAIT|-5|100|7"},
    };
    // Each case gets a fresh machine whose user settings carry the case's orientation, quality and
    // scale, while paper 9 and source 7 are the installed values. Orientation 1 and 2 read as
    // PORTRAIT and LANDSCAPE, and any other value as UNDEFINED. Quality -1 to -4 read as DRAFT,
    // LOW, MEDIUM and HIGH, and any other value as its number. Scale 0 reads as NONE.
    for (const auto& c : cases) {
        Machine m;
        auto dm = m.spooler.effective_devmode(kOfficeLaser);
        dm.orientation = static_cast<std::int16_t>(c.orientation);
        dm.print_quality = static_cast<std::int16_t>(c.quality);
        dm.scale = static_cast<std::int16_t>(c.scale);
        m.spooler.set_user_devmode(kOfficeLaser, dm);
        rt::Auto<nvo_getorsetprinter> s;
        Texts t;
        EXPECT_EQ(settings(*s, kOfficeLaser, t).get(), 1);
        EXPECT_EQ(t.joined(), c.texts);
    }
}

TEST(PrinterSettings, EachSelectorChangesOneSettingThatReadsBack) {
    struct Case {
        int selector;
        const char* parameter;
        const char* texts;  // read back afterwards
        std::uint32_t fields;  // dmFields sent to the merge
    } cases[] = {
        {1, "5", "5|PORTRAIT|600|100|7", 2},
        {1, "abc", "0|PORTRAIT|600|100|7", 2},  // not a number: paper code 0
        {2, "LANDSCAPE", "9|LANDSCAPE|600|100|7", 1},
        {2, "landscape", "9|PORTRAIT|600|100|7", 1},  // exact case only: the orientation stays
        {3, "-4", "9|PORTRAIT|HIGH|100|7", 1024},
        {3, "300", "9|PORTRAIT|300|100|7", 1024},
        {4, "75", "9|PORTRAIT|600|75|7", 16},
        {5, "4", "9|PORTRAIT|600|100|4", 512},
        {0, "1", "9|PORTRAIT|600|100|7", 0},
        {6, "1", "9|PORTRAIT|600|100|7", 0},
    };
    // Selectors 1 to 5 change paper, orientation, quality, scale and source. Selectors 0 and 6
    // change nothing yet still return 1. Paper text that is not a number becomes code 0, and a
    // lower-case orientation text leaves the orientation as it was.
    for (const auto& c : cases) {
        Machine m;
        rt::Auto<nvo_getorsetprinter> s;
        std::size_t mark = m.calls.count();
        EXPECT_EQ(s->of_setprintersettings(kOfficeLaser, static_cast<std::int16_t>(c.selector), c.parameter).get(), 1)
            << c.selector << " " << c.parameter;
        // Every selector, even one that changes nothing, takes the same path: the printer record,
        // a device context, the DEVMODE size and copy, the merge and ResetDCA, then SetPrinterA
        // with the record copied back, and finally the printer is closed.
        EXPECT_EQ(m.names_since(mark),
                  (std::vector<std::string>{"OpenPrinterA", "GetPrinterA", "GetPrinterA", "RtlMoveMemory", "CreateDCA",
                                            "DocumentPropertiesA", "DocumentPropertiesA", "RtlMoveMemory",
                                            "RtlMoveMemory", "DocumentPropertiesA", "ResetDCA", "DeleteDC",
                                            "RtlMoveMemory", "SetPrinterA", "ClosePrinter"}));
        auto dp = m.calls.calls_of("DocumentPropertiesA");
        // Mode 10 is the input and output buffers together, the merge of the changed record into
        // the driver's settings.
        EXPECT_EQ(dp[2].args[5], "10");
        EXPECT_EQ(dp[2].args[3], dp[2].args[4]);  // one buffer, output and input
        // The driver's name from the record's address, the printer as the device.
        EXPECT_EQ(m.calls.calls_of("CreateDCA")[0].line().rfind("CreateDCA(\"HP LaserJet 4050 Series PCL6\", \"Office Laser\"", 0),
                  0u);
        Texts t;
        // Reading back on the same object shows whether the change reached the spooler's effective
        // settings.
        ASSERT_EQ(settings(*s, kOfficeLaser, t).get(), 1);
        EXPECT_EQ(t.joined(), c.texts) << c.selector << " " << c.parameter;
        EXPECT_TRUE(m.clean());
    }
}

TEST(PrinterSettings, AWholeRecordGoesBackAsTheSettings) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    str_devmode dm;
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    // Unchanged: the printer keeps what it has.
    auto before = m.spooler.effective_devmode(kOfficeLaser);
    // Writing back the record just read leaves the effective settings equal to what they were
    // before.
    ASSERT_EQ(s->of_setprinterseting(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(m.spooler.effective_devmode(kOfficeLaser), before);
    // Changed members persist; dmreserved3 never reaches the printer.
    dm.dmorientation = rt::UInt(2);
    dm.dmcopies = rt::Integer(3);
    dm.dmreserved3 = rt::ULong(0xDEADBEEFu);
    std::size_t mark = m.calls.count();
    // The changed write ends with SetPrinterA and ClosePrinter, and its merge uses mode 8, the
    // input buffer only.
    ASSERT_EQ(s->of_setprinterseting(kOfficeLaser, dm).get(), 1);
    auto names = m.names_since(mark);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), (std::vector<std::string>{"SetPrinterA", "ClosePrinter"}));
    EXPECT_EQ(m.calls.calls_of("DocumentPropertiesA").back().args[5], "8");
    auto after = m.spooler.effective_devmode(kOfficeLaser);
    EXPECT_EQ(after.orientation, 2);
    EXPECT_EQ(after.copies, 3);
    // panning_width lies where dmreserved3 does in the ANSI image, so 0 here shows that 0xDEADBEEF
    // stayed in the record.
    EXPECT_EQ(after.panning_width, 0u);
    str_devmode again;
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, again).get(), 1);
    EXPECT_EQ(again.dmorientation.get(), 2);
    EXPECT_EQ(again.dmreserved3.get(), 0u);
    // The driver's own bytes after the record came through untouched.
    EXPECT_EQ(after.driver_bytes, before.driver_bytes);
    EXPECT_TRUE(m.clean());
}

TEST(PrinterSettings, FailuresGiveTheirResultAndLeaveTheOutArguments) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> arrange;
        int read;   // of_getprinterdevmode and of_getprintersettings
        int write;  // of_setprintersettings and of_setprinterseting
    } cases[] = {
        {"not installed", [](Machine& m) { m.spooler.remove_printer(kOfficeLaser); }, -1, -1},
        {"access refused", [](Machine& m) { m.spooler.printer(kOfficeLaser)->may_open = false; }, -1, -1},
        {"record unreadable", [](Machine& m) { m.calls.inject("GetPrinterA", {Fault::Fail}); }, -1, -1},
        {"sizes growing forever", [](Machine& m) { m.calls.inject("GetPrinterA", {Fault::GrowForever}); }, -1, -1},
        {"size query fails", [](Machine& m) { m.calls.inject("DocumentPropertiesA", {Fault::Value, -2, 0}); }, -2, -1},
        {"size query 0", [](Machine& m) { m.calls.inject("DocumentPropertiesA", {Fault::Value, 0, 0}); }, 0, -1},
        {"devmode under 148", [](Machine& m) { m.calls.inject("DocumentPropertiesA", {Fault::Value, 120, 0}); }, -1, -1},
        {"output refused", [](Machine& m) { m.calls.inject("DocumentPropertiesA", {Fault::Value, -1, 2}); }, -1, 1},
    };
    // For each failure the readers return the case's read value and the writers its write value.
    // The out-arguments keep their presets (42 copies, the letter texts), and no message box
    // appears. A size query of -2 or 0 passes through the readers unchanged but is -1 for the
    // writer; a refused output read fails the readers, yet the writer still returns 1.
    for (auto& c : cases) {
        Machine m;
        c.arrange(m);
        rt::Auto<nvo_getorsetprinter> s;
        str_devmode dm;
        dm.dmcopies = rt::Integer(42);
        EXPECT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), c.read) << c.what;
        EXPECT_EQ(dm.dmcopies.get(), 42) << c.what;
        Texts t;
        EXPECT_EQ(settings(*s, kOfficeLaser, t).get(), c.read) << c.what;
        EXPECT_EQ(t.joined(), "p|o|q|s|d") << c.what;
        EXPECT_EQ(s->of_setprintersettings(kOfficeLaser, 2, "LANDSCAPE").get(), c.write) << c.what;
        EXPECT_TRUE(m.boxes().empty());
        EXPECT_TRUE(m.clean()) << c.what;
    }
    // A refused merge is the result; SetPrinterA gets the record as read.
    for (auto mode : {8, 10}) {
        Machine m;
        m.calls.inject("DocumentPropertiesA", {Fault::Value, 0, mode});
        rt::Auto<nvo_getorsetprinter> s;
        str_devmode dm;
        // The orientation bit is set together with landscape, so a merge that went through would
        // make the printer landscape. The check below shows it stays at 1.
        dm.dmfields = rt::ULong(1u);
        dm.dmorientation = rt::UInt(2);
        // Mode 8 is the merge of of_setprinterseting and mode 10 that of of_setprintersettings.
        // Each returns the refused merge's 0.
        rt::Integer r = mode == 8 ? s->of_setprinterseting(kOfficeLaser, dm) : s->of_setprintersettings(kOfficeLaser, 2, "LANDSCAPE");
        EXPECT_EQ(r.get(), 0);
        EXPECT_EQ(m.calls.calls_of("SetPrinterA").size(), 1u);
        EXPECT_EQ(m.spooler.effective_devmode(kOfficeLaser).orientation, 1);
        EXPECT_TRUE(m.clean());
    }
}

// Decision: a refused SetPrinterA is a failure (-1) of each function that
// writes the settings; the printer keeps the settings it had.
TEST(PrinterSettings, ARefusedSetPrinterIsAFailure) {
    struct Case {
        const char* what;
        std::function<rt::Integer(nvo_getorsetprinter&, ui::DataWindowControl&)> call;
    } cases[] = {
        {"of_setprintersettings", [](nvo_getorsetprinter& s, ui::DataWindowControl&) {
             return s.of_setprintersettings(kOfficeLaser, 2, "LANDSCAPE");
         }},
        {"of_setprinterseting", [](nvo_getorsetprinter& s, ui::DataWindowControl&) {
             // Starts from the printer's own record, so only the orientation bit and its value
             // differ.
             str_devmode dm;
             s.of_getprinterdevmode(kOfficeLaser, dm);
             dm.dmfields = rt::ULong(1u);
             dm.dmorientation = rt::UInt(2);
             return s.of_setprinterseting(kOfficeLaser, dm);
         }},
        {"of_set_print_backsale", [](nvo_getorsetprinter& s, ui::DataWindowControl& dw) {
             return s.of_set_print_backsale(&dw);
         }},
    };
    for (const Case& c : cases) {
        for (bool refused : {false, true}) {
            Machine m;
            // Each writer runs once normally and once with SetPrinterA refused.
            if (refused) m.calls.inject("SetPrinterA", {Fault::Fail});
            rt::Auto<nvo_getorsetprinter> s;
            rt::Auto<ui::DataWindowControl> dw;
            const win32::DevMode before = m.spooler.effective_devmode(kOfficeLaser);
            EXPECT_EQ(c.call(*s, *dw).get(), refused ? -1 : 1) << c.what;
            const win32::DevMode after = m.spooler.effective_devmode(kOfficeLaser);
            // The settings change exactly when SetPrinterA is not refused, and the DataWindow's
            // redraw is on afterwards in both cases.
            EXPECT_EQ(after == before, refused) << c.what;
            EXPECT_TRUE(dw->redraw()) << c.what;
            EXPECT_TRUE(m.clean()) << c.what;
        }
    }
}

TEST(PrinterSettings, BacksaleSets360DpiOnTheDefaultPrinterWithTheRedrawOff) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    rt::Auto<ui::DataWindowControl> dw;
    // The default printer, looked up first with GetDefaultPrinterA, gets 360 for both print
    // quality and y resolution. The paper stays 9, and the redraw is on again after the call.
    ASSERT_EQ(s->of_set_print_backsale(dw.get()).get(), 1);
    EXPECT_TRUE(dw->redraw());
    auto dm = m.spooler.effective_devmode(kOfficeLaser);
    EXPECT_EQ(dm.print_quality, 360);
    EXPECT_EQ(dm.y_resolution, 360);
    EXPECT_EQ(dm.paper_size, 9);
    EXPECT_EQ(m.calls.names().front(), "GetDefaultPrinterA");
    EXPECT_TRUE(m.clean());

    // No default printer: -1, and the redraw is back on.
    m.spooler.remove_all_printers();
    EXPECT_EQ(s->of_set_print_backsale(dw.get()).get(), -1);
    EXPECT_TRUE(dw->redraw());
    EXPECT_TRUE(m.clean());

    // A null DataWindow is a null object reference.
    try {
        s->of_set_print_backsale(nullptr);
        ADD_FAILURE() << "no run-time error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20502);
    }
}

}  // namespace
}  // namespace printtest
