// The winspool, gdi32 and comdlg32 calls of the simulated machine: byte
// images with addresses into the caller's buffer, real needed sizes, the
// DEVMODE rules, forms, capabilities, printer DCs and the Print dialog.
#include <gtest/gtest.h>

#include "platform/runtime/encoding.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/win32/calls.h"
#include "platform/win32/environment.h"
#include "platform/win32/fixture.h"
#include "platform/win32/memory.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/spooler.h"

namespace {

using namespace win32;

// Reads the 32-bit value at byte offset at of a buffer, used to pull addresses and numbers out of
// the records the calls fill in.
std::uint32_t field(const Buffer& b, std::size_t at) { return get32(b.data() + at); }

class Winspool : public ::testing::Test {
protected:
    // Sets up the printers named by kOfficeLaser, kLabelPrinter and kNetworkPrinter that every
    // test uses.
    Winspool() { install_office_machine(app); }
    // Every test must close each printer handle and DC it opened, and clear any memory violation
    // it provoked on purpose, or TearDown fails it.
    void TearDown() override {
        EXPECT_EQ(app.live_handles(rt::HandleKind::Printer), 0u);
        EXPECT_EQ(app.live_handles(rt::HandleKind::DC), 0u);
        EXPECT_TRUE(mem.violations().empty());
    }
    // Opens with no PRINTER_DEFAULTS (address 0); on failure the handle comes back 0.
    std::int32_t open(const char* name) {
        std::int32_t h = 0;
        EXPECT_TRUE(OpenPrinterA(name, h, 0));
        return h;
    }
    // GetPrinterA level 2 into a buffer of the size it asks for.
    Buffer record(std::int32_t h) {
        // The two-call pattern: with no buffer the call fails and reports the size it needs, then
        // a buffer of exactly that size is filled. Spaces make untouched bytes visible.
        std::uint32_t needed = 0;
        EXPECT_FALSE(GetPrinterA(h, 2, 0, 0, needed));
        Buffer b(needed, ' ');
        EXPECT_TRUE(GetPrinterA(h, 2, b.address(), needed, needed));
        return b;
    }
    // app comes first because sp, mem and calls are all bound from it.
    rt::Application app;
    Spooler& sp = spooler(app);
    Memory& mem = memory(app);
    Calls& calls = win32::calls(app);
};

TEST_F(Winspool, APrinterRecordPointsIntoTheCallersBuffer) {
    std::int32_t h = open(kOfficeLaser);
    EXPECT_EQ(app.kind_of(h), rt::HandleKind::Printer);
    Buffer b = record(h);
    // A pointer field holds an address inside the simulated memory; address_string reads the
    // string stored there.
    auto text = [&](std::size_t at) { return address_string(rt::Long(static_cast<std::int32_t>(field(b, at)))).str(); };
    // Offsets follow PRINTER_INFO_2A: 0 server, 4 printer, 8 share, 12 port, 16 driver, 20
    // comment, 24 location, 28 DEVMODE, 36 print processor, 40 datatype, 52 attributes and 76 job
    // count, in an 84-byte fixed record.
    EXPECT_EQ(field(b, 0), 0u);  // no server: a local printer
    EXPECT_EQ(text(4), kOfficeLaser);
    EXPECT_EQ(field(b, 8), 0u);  // not shared
    EXPECT_EQ(text(12), "LPT1:");
    EXPECT_EQ(text(16), "HP LaserJet 4050 Series PCL6");
    EXPECT_EQ(text(20), "二楼办公室");
    EXPECT_EQ(text(24), "2F");
    EXPECT_EQ(text(36), "WinPrint");
    EXPECT_EQ(text(40), "RAW");
    EXPECT_EQ(field(b, 52), PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT);
    EXPECT_EQ(field(b, 76), 2u);  // cJobs
    // Strings and the DEVMODE sit after the 84-byte fixed record and inside the same buffer, never
    // outside it.
    for (std::size_t at : {4u, 12u, 16u, 28u}) {
        EXPECT_GE(field(b, at), b.address() + 84);
        EXPECT_LT(field(b, at), b.address() + b.size());
    }
    // pDevMode: the printer's whole DEVMODEA in the same buffer.
    std::string dm;
    // 188 bytes is the 156-byte DEVMODEA plus the 32 driver-extra bytes that DC_EXTRA reports
    // below.
    ASSERT_TRUE(mem.read(field(b, 28), dm, 188, "test"));
    EXPECT_EQ(DevMode::from_ansi(dm), sp.effective_devmode(kOfficeLaser));
    // A buffer too small gets nothing; a caller claiming more room than it
    // has gets nothing either, and the attempt is recorded.
    Buffer small(100, ' ');
    std::uint32_t needed = 0;
    EXPECT_FALSE(GetPrinterA(h, 2, small.address(), 100, needed));
    EXPECT_EQ(needed, b.size());
    // A refused call leaves the caller's buffer untouched, yet still reports the full needed size.
    EXPECT_EQ(small.str(), std::string(100, ' '));
    // Claiming 10000 bytes for a 100-byte block is caught by the memory model: the call fails and
    // one violation is recorded, which must be cleared for TearDown.
    EXPECT_FALSE(GetPrinterA(h, 2, small.address(), 10000, needed));
    EXPECT_EQ(mem.violations().size(), 1u);
    mem.clear_violations();
    // Only the default's record carries the default attribute.
    std::int32_t l = open(kLabelPrinter);
    EXPECT_EQ(field(record(l), 52), PRINTER_ATTRIBUTE_LOCAL);
    // A printer without a comment gets a null pointer, not an address of an empty string.
    EXPECT_EQ(field(record(l), 20), 0u);  // no comment: address 0
    EXPECT_TRUE(ClosePrinter(l));
    EXPECT_TRUE(ClosePrinter(h));
    // A handle that is already closed is refused both by a second close and by GetPrinterA.
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_FALSE(GetPrinterA(h, 2, 0, 0, needed));
}

TEST_F(Winspool, ANetworkPrintersRecordNamesItsServerAndShare) {
    std::int32_t h = open(kNetworkPrinter);
    Buffer b = record(h);
    // A connection's record carries its server and share, and its attributes say network instead
    // of local.
    EXPECT_EQ(address_string(rt::Long(static_cast<std::int32_t>(field(b, 0)))).str(), "\\\\srv");
    EXPECT_EQ(address_string(rt::Long(static_cast<std::int32_t>(field(b, 8)))).str(), "q");
    EXPECT_EQ(field(b, 52), PRINTER_ATTRIBUTE_NETWORK);
    ClosePrinter(h);
}

TEST_F(Winspool, EnumerationsByFamilyAndLevel) {
    // Sizes, then fills, an enumeration and collects each record's name. Level 1 records are 16
    // bytes with the name at 8, level 2 records 84 bytes with it at 4; the third level-1 name, for
    // example, is at 2 * 16 + 8 = 40.
    auto names = [&](std::uint32_t flags, std::uint32_t level) {
        std::uint32_t needed = 0, count = 0;
        EnumPrintersA(flags, rt::String::null(), level, 0, 0, needed, count);
        Buffer b(needed, ' ');
        EXPECT_TRUE(EnumPrintersA(flags, rt::String::null(), level, b.address(), needed, needed, count));
        std::vector<std::string> v;
        std::size_t rec = level == 1 ? 16 : 84, name_at = level == 1 ? 8 : 4;
        for (std::uint32_t i = 0; i < count; ++i)
            v.push_back(address_string(rt::Long(static_cast<std::int32_t>(field(b, i * rec + name_at)))).str());
        return v;
    };
    EXPECT_EQ(names(PRINTER_ENUM_LOCAL, 2), (std::vector<std::string>{kOfficeLaser, kLabelPrinter}));
    EXPECT_EQ(names(PRINTER_ENUM_CONNECTIONS, 2), (std::vector<std::string>{kNetworkPrinter}));
    // Combined flags list the local printers first, then the connections.
    EXPECT_EQ(names(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 1),
              (std::vector<std::string>{kOfficeLaser, kLabelPrinter, kNetworkPrinter}));
    EXPECT_EQ(names(PRINTER_ENUM_DEFAULT, 2), (std::vector<std::string>{kOfficeLaser}));
    set_windows(WindowsVersion::Win98, app);
    // When emulating Win98, the LOCAL flag also lists the network printer.
    EXPECT_EQ(names(PRINTER_ENUM_LOCAL, 2), (std::vector<std::string>{kOfficeLaser, kLabelPrinter, kNetworkPrinter}));
    std::uint32_t needed = 0, count = 0;
    // Level 4 is refused under the Win98 setting.
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, rt::String::null(), 4, 0, 0, needed, count));
    // Faults: a failure reporting records, sizes growing.
    calls.inject("EnumPrintersA", {Fault::Fail, 2});
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, rt::String::null(), 2, 0, 0, needed, count));
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(count, 2u);
    // With this fault each call asks for more than it was given, so a caller that keeps growing
    // its buffer never gets a result.
    calls.inject("EnumPrintersA", {Fault::GrowForever});
    Buffer big(100000, ' ');
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, rt::String::null(), 2, big.address(), 100000, needed, count));
    EXPECT_GT(needed, 100000u);
}

TEST_F(Winspool, JobsOfAQueue) {
    std::int32_t h = open(kNetworkPrinter);
    std::uint32_t needed = 0, count = 0;
    // Arguments are first job 0, up to 99 jobs, level 1. JOB_INFO_1A records are 64 bytes with
    // pDocument at 16, so 64 + 16 is the second job's document.
    EXPECT_FALSE(EnumJobsA(h, 0, 99, 1, 0, 0, needed, count));
    Buffer b(needed, ' ');
    ASSERT_TRUE(EnumJobsA(h, 0, 99, 1, b.address(), needed, needed, count));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(b.size(), needed);
    EXPECT_EQ(address_string(rt::Long(static_cast<std::int32_t>(field(b, 64 + 16)))).str(), "文档 2");
    // Starting at index 3 of the 5 jobs leaves 2; the buffer sized for 5 is large enough.
    ASSERT_TRUE(EnumJobsA(h, 3, 99, 1, b.address(), needed, needed, count));
    EXPECT_EQ(count, 2u);
    sp.printer(kNetworkPrinter)->waiting_jobs = 150;
    EnumJobsA(h, 0, 99, 1, 0, 0, needed, count);
    Buffer c(needed, ' ');
    ASSERT_TRUE(EnumJobsA(h, 0, 99, 1, c.address(), needed, needed, count));
    // With 150 jobs waiting, the answer stops at the 99 asked for.
    EXPECT_EQ(count, 99u);
    ClosePrinter(h);
}

TEST_F(Winspool, OpeningNeedsARightAndAName) {
    // h starts non-zero to show that a failed open resets it to 0.
    std::int32_t h = 99;
    EXPECT_FALSE(OpenPrinterA("Nowhere", h, 0));
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(OpenPrinterA("", h, 0));
    EXPECT_FALSE(OpenPrinterA(rt::String::null(), h, 0));
    sp.printer(kLabelPrinter)->may_open = false;
    EXPECT_FALSE(OpenPrinterA(kLabelPrinter, h, 0));
    sp.printer(kOfficeLaser)->may_change = false;
    // A 12-byte PRINTER_DEFAULTSA asking at byte 8 for an access that a printer with may_change
    // false refuses.
    Buffer admin(std::string("\0\0\0\0\0\0\0\0\x04\0\0\0", 12));
    EXPECT_FALSE(OpenPrinterA(kOfficeLaser, h, admin.address()));
    EXPECT_TRUE(OpenPrinterA("OFFICE LASER", h, 0));  // names ignore case
    // The handle maps back to the printer's own spelling of its name.
    EXPECT_EQ(sp.printer_of(h), kOfficeLaser);
    ClosePrinter(h);
    calls.inject("OpenPrinterA", {Fault::Denied});
    EXPECT_FALSE(OpenPrinterA(kOfficeLaser, h, 0));
    // The journal line shows how an out parameter appears: ->0 for the handle a denied open left
    // at 0.
    EXPECT_EQ(calls.journal().back().line(), "OpenPrinterA(\"Office Laser\", ->0, 0) = 0");
}

TEST_F(Winspool, DocumentPropertiesModes) {
    std::int32_t h = open(kOfficeLaser);
    DevMode current = sp.effective_devmode(kOfficeLaser);
    // 0: the full size.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", 0, 0, 0), 188);
    // 2: the current settings.
    Buffer out(188, 0);
    // A successful merge or copy answers 1.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", out.address(), 0, DM_OUT_BUFFER), 1);
    EXPECT_EQ(DevMode::from_ansi(out.str()), current);
    // Input flags orientation and copies only; 8 merges and keeps nothing.
    DevMode in = current;
    in.fields = DM_ORIENTATION;
    in.orientation = 2;
    in.copies = 9;
    Buffer input(in.ansi());
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", 0, input.address(), DM_IN_BUFFER), 1);
    // DM_IN_BUFFER alone writes no output and stores nothing as the user's settings.
    EXPECT_FALSE(sp.user_devmode(kOfficeLaser));
    // 10: merged into the output, still kept nowhere.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", out.address(), input.address(), DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    auto merged = DevMode::from_ansi(out.str());
    EXPECT_EQ(merged->orientation, 2);
    // Copies were changed in the input but not flagged in its dmFields, so the output keeps 1.
    EXPECT_EQ(merged->copies, 1);
    EXPECT_EQ(merged->fields, current.fields);  // the driver's fields, not the input's
    EXPECT_FALSE(sp.user_devmode(kOfficeLaser));
    // 9: kept as the user's settings; reads answer them from now on.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", 0, input.address(), DM_IN_BUFFER | DM_OUT_DEFAULT), 1);
    ASSERT_TRUE(sp.user_devmode(kOfficeLaser));
    EXPECT_EQ(sp.effective_devmode(kOfficeLaser).orientation, 2);
    // dmFields 0 merges nothing.
    in.fields = 0;
    in.orientation = 1;
    Buffer none(in.ansi());
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", out.address(), none.address(), DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    // The output starts from the stored user settings with orientation 2, and an input flagging no
    // fields cannot change it.
    EXPECT_EQ(DevMode::from_ansi(out.str())->orientation, 2);
    // An output buffer too small: nothing written, -1, recorded.
    Buffer small(100, 0);
    // 100 bytes cannot hold 188: -1, nothing written, one violation to clear.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", small.address(), 0, DM_OUT_BUFFER), -1);
    EXPECT_EQ(mem.violations().size(), 1u);
    mem.clear_violations();
    // Not a printer handle.
    EXPECT_EQ(DocumentPropertiesA(0, 0, "x", 0, 0, 0), -1);
    calls.inject("DocumentPropertiesA", {Fault::Value, 120, 0});
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", 0, 0, 0), 120);
    // The injected value answers the size query only; an output call right after still succeeds.
    EXPECT_EQ(DocumentPropertiesA(0, h, "x", out.address(), 0, DM_OUT_BUFFER), 1);
    ClosePrinter(h);
}

TEST_F(Winspool, ThePropertySheetGoesThroughTheDialogService) {
    std::int32_t h = open(kLabelPrinter);
    // Each scripted answer holds the sheet's result and a callback that edits the request as the
    // user would.
    auto& answers = ui::desktop().answers().printer_sheets;
    // A zeroed 156-byte input DEVMODE.
    Buffer zero(156, 0);
    answers.push_back({1, [](ui::PrinterSheetRequest& r) {
                           EXPECT_EQ(r.paper_size, 257);
                           r.paper_size = 258;
                           r.copies = 2;
                       }});
    // Mode 13 is DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_DEFAULT. The sheet starts from paper 257,
    // and OK (1) stores the edits as the user's settings.
    EXPECT_EQ(DocumentPropertiesA(77, h, "x", 0, zero.address(), 13), 1);
    EXPECT_EQ(sp.user_devmode(kLabelPrinter)->paper_size, 258);
    EXPECT_EQ(sp.user_devmode(kLabelPrinter)->copies, 2);
    answers.push_back({2, [](ui::PrinterSheetRequest& r) { r.copies = 5; }});
    EXPECT_EQ(DocumentPropertiesA(77, h, "x", 0, zero.address(), 13), 2);
    // A sheet answered 2 is passed through and its edits are dropped, so copies stays 2.
    EXPECT_EQ(sp.effective_devmode(kLabelPrinter).copies, 2);
    answers.push_back({-1, {}});
    EXPECT_EQ(DocumentPropertiesA(77, h, "x", 0, zero.address(), 13), -1);
    // No answer scripted: the sheet is cancelled.
    EXPECT_EQ(DocumentPropertiesA(77, h, "x", 0, zero.address(), 13), 2);
    // The desktop journal records the sheet: kind, printer, owner window 77 and result 2.
    EXPECT_EQ(ui::desktop().journal().back().line().str(), std::string("PrinterProperties|") + kLabelPrinter + "||owner 77|2");
    ClosePrinter(h);
}

TEST_F(Winspool, SettingsGivenToSetPrinterPersistFromAnotherBuffer) {
    std::int32_t h = open(kOfficeLaser);
    Buffer info = record(h);
    DevMode dm = sp.effective_devmode(kOfficeLaser);
    dm.scale = 75;
    dm.fields = DM_SCALE;
    Buffer other(dm.ansi());
    // pDevMode is pointed at a separate buffer holding a DEVMODE with only DM_SCALE flagged;
    // SetPrinterA must read the settings from there.
    put32(info.data() + 28, other.address());
    // A null comment pointer clears the printer's comment.
    put32(info.data() + 20, 0);  // the comment cleared
    EXPECT_TRUE(SetPrinterA(h, 2, info.address(), 0));
    EXPECT_EQ(sp.effective_devmode(kOfficeLaser).scale, 75);
    EXPECT_EQ(sp.user_devmode(kOfficeLaser)->scale, 75);
    EXPECT_EQ(sp.printer(kOfficeLaser)->comment, "");
    // A record read back unchanged stores nothing new.
    sp.clear_user_devmode(kOfficeLaser);
    Buffer again = record(h);
    // Writing back the record just read leaves the user settings unset.
    EXPECT_TRUE(SetPrinterA(h, 2, again.address(), 0));
    EXPECT_FALSE(sp.user_devmode(kOfficeLaser));
    // Refused: nothing changes.
    sp.printer(kOfficeLaser)->may_change = false;
    // The record still asks for scale 75, but the refusal stores nothing.
    EXPECT_FALSE(SetPrinterA(h, 2, info.address(), 0));
    EXPECT_FALSE(sp.user_devmode(kOfficeLaser));
    sp.printer(kOfficeLaser)->may_change = true;
    calls.inject("SetPrinterA", {Fault::Fail});
    EXPECT_FALSE(SetPrinterA(h, 2, info.address(), 0));
    // Faults are cleared so the following calls run normally.
    calls.clear_faults();
    // Level 0 commands.
    EXPECT_TRUE(SetPrinterA(h, 0, 0, PRINTER_CONTROL_PURGE));
    EXPECT_EQ(sp.printer(kOfficeLaser)->waiting_jobs, 0);
    EXPECT_FALSE(SetPrinterA(h, 0, 0, 99));
    ClosePrinter(h);
}

TEST_F(Winspool, TheDefaultAttributeMakesTheDefaultOn9xOnly) {
    // For each version the default is first reset to Office Laser; setting the default attribute
    // on the label printer's record moves the default only under Win98.
    for (auto v : {WindowsVersion::Win2000, WindowsVersion::Win98}) {
        set_windows(v, app);
        sp.set_default_printer(kOfficeLaser);
        std::int32_t h = open(kLabelPrinter);
        Buffer info = record(h);
        put32(info.data() + 52, field(info, 52) | PRINTER_ATTRIBUTE_DEFAULT);
        EXPECT_TRUE(SetPrinterA(h, 2, info.address(), 0));
        EXPECT_EQ(sp.default_printer(), v == WindowsVersion::Win98 ? kLabelPrinter : kOfficeLaser);
        ClosePrinter(h);
    }
    // Win98 ran last, so win.ini [windows] device now names the label printer as name, driver,
    // port.
    EXPECT_EQ(*profile(app).win_ini().get("windows", "device"), std::string(kLabelPrinter) + ",Zebra ZM400 (203 dpi),USB001");
}

TEST_F(Winspool, TheDefaultPrinterByNameAndSize) {
    std::uint32_t size = 0;
    EXPECT_FALSE(GetDefaultPrinterA(0, size));
    // 13 bytes: the 12 characters of "Office Laser" plus the terminator.
    EXPECT_EQ(size, 13u);
    Buffer b(13, ' ');
    EXPECT_TRUE(GetDefaultPrinterA(b.address(), size));
    EXPECT_EQ(b.text(), kOfficeLaser);
    ASSERT_TRUE(SetDefaultPrinterA(kLabelPrinter));
    // The registry value names the printer as name, winspool, port, unlike the win.ini form that
    // names the driver.
    EXPECT_EQ(registry(app).get(kWindowsKey, "Device")->data, std::string(kLabelPrinter) + ",winspool,USB001");
    EXPECT_FALSE(SetDefaultPrinterA("Nowhere"));
    EXPECT_FALSE(SetDefaultPrinterA(rt::String::null()));
    calls.inject("GetDefaultPrinterA", {Fault::NoName});
    size = 0;
    // The NoName fault fails the call without reporting any size.
    EXPECT_FALSE(GetDefaultPrinterA(0, size));
    EXPECT_EQ(size, 0u);
}

TEST_F(Winspool, FormsAreAddedReplacedAndBuiltInsStay) {
    std::int32_t h = open(kOfficeLaser);
    Buffer name(std::string_view("标签纸\0", 7));
    // Builds a 32-byte FORM_INFO_1A: name pointer at 4, size at 8 and 12, imageable area left,
    // top, right and bottom at 16 to 28, so width and height double as the right and bottom edges.
    auto form = [&](std::int32_t w, std::int32_t ht) {
        Buffer f(32, 0);
        put32(f.data() + 4, name.address());
        put32(f.data() + 8, static_cast<std::uint32_t>(w));
        put32(f.data() + 12, static_cast<std::uint32_t>(ht));
        put32(f.data() + 24, static_cast<std::uint32_t>(w));
        put32(f.data() + 28, static_cast<std::uint32_t>(ht));
        return f;
    };
    Buffer f1 = form(100000, 50000);
    EXPECT_TRUE(AddFormA(h, 1, f1.address()));
    // Adding a form whose name exists fails.
    EXPECT_FALSE(AddFormA(h, 1, f1.address()));  // exists
    EXPECT_EQ(sp.form("标签纸")->width, 100000);
    EXPECT_TRUE(DeleteFormA(h, "标签纸"));
    EXPECT_FALSE(DeleteFormA(h, "标签纸"));
    // Built-in forms cannot be deleted.
    EXPECT_FALSE(DeleteFormA(h, "a4"));  // built in
    // A form of zero width is refused, as is level 2 on the next line.
    Buffer bad = form(0, 50000);
    EXPECT_FALSE(AddFormA(h, 1, bad.address()));
    EXPECT_FALSE(AddFormA(h, 2, f1.address()));
    calls.inject("AddFormA", {Fault::Fail});
    EXPECT_FALSE(AddFormA(h, 1, f1.address()));
    // The failed add leaves no form behind.
    EXPECT_EQ(sp.form("标签纸"), nullptr);
    ClosePrinter(h);
}

TEST_F(Winspool, CapabilitiesFillOnlyWhatTheCallerGave) {
    // With no output area, DC_PAPERS answers how many paper codes there are.
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_PAPERS, 0, 0), 6);
    Buffer codes(12, 0);
    // Six 16-bit codes fill 12 bytes; the third, at offset 4, is 9.
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_PAPERS, codes.address(), 0), 6);
    EXPECT_EQ(get16(codes.data() + 4), 9u);
    Buffer names(4 * 24, 0);
    // Bin names take 24 bytes each, so the second name starts at 24.
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_BINNAMES, names.address(), 0), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data()) + 24), "纸盒 1");
    Buffer res(16, 0);
    // Resolutions come as pairs of 32-bit values; the second pair starts at 8.
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_ENUMRESOLUTIONS, res.address(), 0), 2);
    EXPECT_EQ(get32(res.data() + 8), 300u);
    // A printer without bins answers 0; an unknown printer or an unsupported capability answers
    // -1.
    EXPECT_EQ(DeviceCapabilitiesA(kLabelPrinter, "USB001", DC_BINS, 0, 0), 0);
    EXPECT_EQ(DeviceCapabilitiesA("Nowhere", "LPT1:", DC_PAPERS, 0, 0), -1);
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_EXTRA, 0, 0), 32);
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_FILEDEPENDENCIES, 0, 0), -1);
    // An area too small is never overrun.
    Buffer four(4, 0);
    // A 4-byte area for 12 bytes of codes: -1, nothing written, one violation to clear.
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_PAPERS, four.address(), 0), -1);
    EXPECT_EQ(four.str(), std::string(4, '\0'));
    EXPECT_EQ(mem.violations().size(), 1u);
    mem.clear_violations();
    // The fault makes the second call report 3 more than the first: 6 when sizing, then 9 when
    // filling.
    calls.inject("DeviceCapabilitiesA", {Fault::LargerSecond, 3, DC_PAPERS});
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_PAPERS, 0, 0), 6);
    EXPECT_EQ(DeviceCapabilitiesA(kOfficeLaser, "LPT1:", DC_PAPERS, codes.address(), 0), 9);
}

TEST_F(Winspool, PrinterDcsComeFromTheHandleTable) {
    std::int32_t h = open(kOfficeLaser);
    Buffer info = record(h);
    // The driver argument is the address of the record's driver string at offset 16, which the
    // call journal shows as the quoted driver name.
    std::int32_t dc = printer_dc::CreateDCA(field(info, 16), kOfficeLaser, 0, 0);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(app.kind_of(dc), rt::HandleKind::DC);
    EXPECT_EQ(sp.open_dcs(), 1u);
    Buffer dm(sp.effective_devmode(kOfficeLaser).ansi());
    EXPECT_EQ(printer_dc::ResetDCA(dc, dm.address()), dc);
    // ResetDCA with a DEVMODE answers the same DC; without one it answers 0.
    EXPECT_EQ(printer_dc::ResetDCA(dc, 0), 0);
    EXPECT_TRUE(printer_dc::DeleteDC(dc));
    EXPECT_FALSE(printer_dc::DeleteDC(dc));
    EXPECT_EQ(printer_dc::CreateDCA(0, "Nowhere", 0, 0), 0);
    EXPECT_EQ(calls.calls_of("CreateDCA")[0].args[0], "\"HP LaserJet 4050 Series PCL6\"");
    ClosePrinter(h);
}

TEST_F(Winspool, ThePrintDialogHandsBackItsChoiceInMemoryBlocks) {
    auto& desktop = ui::desktop();
    // Builds a PRINTDLGA with lStructSize at 0, Flags at 20 and nCopies at 32; hDevMode, hDevNames
    // and hDC come back at 8, 12 and 16.
    auto dialog = [&](std::uint32_t flags, std::uint32_t size = kPrintDlgSize) {
        Buffer pd(kPrintDlgSize, 0);
        put32(pd.data(), size);
        put32(pd.data() + 20, flags);
        put16(pd.data() + 32, 2);
        std::uint32_t r = PrintDlgA(pd.address());
        return std::pair{r, pd.str()};
    };
    // The scripted answer: OK, the network printer, 3 copies.
    desktop.answers().print_dialogs.push_back({1, kNetworkPrinter, 3});
    auto [r, pd] = dialog(0);
    ASSERT_EQ(r, 1u);
    auto* p = reinterpret_cast<const std::uint8_t*>(pd.data());
    std::int32_t hdevmode = static_cast<std::int32_t>(get32(p + 8)), hdevnames = static_cast<std::int32_t>(get32(p + 12));
    EXPECT_EQ(app.kind_of(hdevmode), rt::HandleKind::Memory);
    EXPECT_EQ(get16(p + 32), 3u);
    auto dm = DevMode::from_ansi(std::string(mem.block(hdevmode)->begin(), mem.block(hdevmode)->end()));
    EXPECT_EQ(dm->device_name, kNetworkPrinter);
    EXPECT_EQ(dm->copies, 3);
    std::string names(mem.block(hdevnames)->begin(), mem.block(hdevnames)->end());
    // DEVNAMES begins with four 16-bit offsets (8 bytes); the driver name follows at 8, and the
    // device at 8 + 9 = 17, after "winspool" and its terminator.
    EXPECT_EQ(names.substr(8), std::string("winspool") + '\0' + kNetworkPrinter + '\0' + "Ne01:" + '\0');
    EXPECT_EQ(get16(reinterpret_cast<const std::uint8_t*>(names.data()) + 2), 17u);  // the device's offset
    EXPECT_EQ(desktop.journal().back().line().str(),
              std::string("PrintDlg|Office Laser|Office Laser;标签打印机;\\\\srv\\q|owner 0 flags 0 copies 2|1|\\\\srv\\q"));
    // The returned blocks belong to the caller; GlobalFree answers 0 when it frees them.
    EXPECT_EQ(mem.GlobalFree(hdevmode), 0);
    EXPECT_EQ(mem.GlobalFree(hdevnames), 0);
    // Cancelled, a wrong size: nothing handed back.
    EXPECT_EQ(dialog(0).first, 0u);
    EXPECT_EQ(dialog(0, 60).first, 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
    // The default printer without a dialog; with a DC.
    std::size_t shown = desktop.journal().size();
    // PD_RETURNDEFAULT shows no dialog; PD_RETURNDC also hands back a DC, which must be deleted
    // along with both blocks.
    auto [d, rec] = dialog(PD_RETURNDEFAULT | PD_RETURNDC);
    EXPECT_EQ(d, 1u);
    EXPECT_EQ(desktop.journal().size(), shown);
    auto* q = reinterpret_cast<const std::uint8_t*>(rec.data());
    EXPECT_EQ(app.kind_of(static_cast<std::int32_t>(get32(q + 16))), rt::HandleKind::DC);
    printer_dc::DeleteDC(static_cast<std::int32_t>(get32(q + 16)));
    mem.GlobalFree(static_cast<std::int32_t>(get32(q + 8)));
    mem.GlobalFree(static_cast<std::int32_t>(get32(q + 12)));
    // PrintSetup is answered by the same service.
    desktop.answers().print_setups.push_back({-1});
    EXPECT_EQ(PrintSetup().get(), -1);
}

// The runtime's PrintSetup chooses the application's printer, never
// Windows' default; the sheet opened from the form gives its settings; a
// cancelled form changes nothing.
TEST_F(Winspool, PrintSetupMakesTheChosenPrinterTheApplicationsOwn) {
    auto& desktop = ui::desktop();
    auto& answers = desktop.answers();
    // Queues a property sheet answer that sets paper and copies.
    auto sheet = [&](int result, int paper, int copies) {
        answers.printer_sheets.push_back({result, [=](ui::PrinterSheetRequest& r) {
                                              r.paper_size = paper;
                                              r.copies = copies;
                                          }});
    };
    // The label printer's own settings, kept to show later that the spooler's copy never changes.
    const DevMode label_own = sp.effective_devmode(kLabelPrinter);
    EXPECT_EQ(current_printer(), kOfficeLaser);  // no choice yet: the default
    // Picked without its sheet: the printer's own settings.
    answers.print_setups.push_back({1, kLabelPrinter});
    EXPECT_EQ(PrintSetup().get(), 1);
    EXPECT_EQ(desktop.journal().back().line().str(),
              std::string("PrintSetup|Office Laser|Office Laser;标签打印机;\\\\srv\\q|owner 0|1|") + kLabelPrinter);
    EXPECT_EQ(current_printer(), kLabelPrinter);
    EXPECT_FALSE(application_printer().settings);
    EXPECT_EQ(print_settings(kLabelPrinter).paper_size, label_own.paper_size);
    // Choosing a printer leaves Windows' default alone.
    EXPECT_EQ(sp.default_printer(), kOfficeLaser);
    // The form shows the application's printer; the sheet, opened through
    // the driver's DocumentPropertiesA, starts from its settings.
    answers.print_setups.push_back({1, {}, 0, 0, 0, true});
    sheet(1, 258, 3);
    std::size_t mark = calls.count();
    EXPECT_EQ(PrintSetup().get(), 1);
    EXPECT_EQ(desktop.journal()[desktop.journal().size() - 2].title.str(), kLabelPrinter);
    std::vector<std::string> names;
    for (const auto& c : calls.since(mark)) names.push_back(c.name);
    // Opening the sheet costs exactly these calls, in this order, and closes the handle it opened.
    EXPECT_EQ(names, (std::vector<std::string>{"OpenPrinterA", "DocumentPropertiesA", "DocumentPropertiesA",
                                               "ClosePrinter"}));
    DevMode chosen = print_settings(kLabelPrinter);
    EXPECT_EQ(chosen.paper_size, 258);
    EXPECT_EQ(chosen.copies, 3);
    // The sheet's choice is held as the application's settings; the spooler's copy for the printer
    // is unchanged.
    EXPECT_EQ(sp.effective_devmode(kLabelPrinter).paper_size, label_own.paper_size);  // the user's settings stay
    EXPECT_EQ(print_settings(kOfficeLaser).paper_size, sp.effective_devmode(kOfficeLaser).paper_size);
    // Cancelled, even after an OK'd sheet of another printer: nothing changes.
    answers.print_setups.push_back({2, kNetworkPrinter, 0, 0, 0, true});
    sheet(1, 8, 1);
    // A cancelled form answers -1 and discards the OK'd sheet of the network printer.
    EXPECT_EQ(PrintSetup().get(), -1);
    EXPECT_EQ(current_printer(), kLabelPrinter);
    EXPECT_EQ(print_settings(kLabelPrinter).paper_size, 258);
    // OK on the same printer without its sheet keeps the settings; another
    // printer takes its own.
    answers.print_setups.push_back({1});
    // An answer naming no printer keeps the current one and its settings.
    EXPECT_EQ(PrintSetup().get(), 1);
    EXPECT_EQ(print_settings(kLabelPrinter).paper_size, 258);
    answers.print_setups.push_back({1, kNetworkPrinter});
    EXPECT_EQ(PrintSetup().get(), 1);
    EXPECT_EQ(current_printer(), kNetworkPrinter);
    // Moving to another printer drops the label printer's chosen settings.
    EXPECT_EQ(print_settings(kLabelPrinter).paper_size, label_own.paper_size);
    // A printer taken away: the default again.
    sp.remove_printer(kNetworkPrinter);
    // When the chosen printer is removed, the application falls back to Windows' default.
    EXPECT_EQ(current_printer(), kOfficeLaser);
    // No printer at all: no form, -1.
    sp.remove_all_printers();
    std::size_t shown = desktop.journal().size();
    EXPECT_EQ(PrintSetup().get(), -1);
    // With no printers, no form is shown at all.
    EXPECT_EQ(desktop.journal().size(), shown);
}

}  // namespace
