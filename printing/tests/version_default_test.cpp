// nvo_getorsetprinter: the Windows version and the default printer on
// every family.
#include <gtest/gtest.h>

#include "printing/nvo_getorsetprinter.h"
#include "printing/tests/machine.h"
#include "printing/uo_printer.h"

namespace printtest {
namespace {

using partsbin::nvo_getorsetprinter;
using win32::WindowsVersion;

// The key whose "Device" value the Machine's registry keeps as "name,driver,port"; the tests below
// read it after setting a default, and write or delete it to steer what a later read finds.
constexpr const char* kWindows = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Each case builds a Machine as one WindowsVersion, sets its environment result, and expects that
// text back; a result of -1 gives "无法确定Windows版本" even on Win2000, while WinMe gives "".
TEST(PrinterService, TheVersionTable) {
    struct Case {
        WindowsVersion version;
        int result;
        const char* text;
    } cases[] = {
        {WindowsVersion::Win95, 1, "Windows 95"},
        {WindowsVersion::Win98, 1, "Windows 98"},
        {WindowsVersion::WinMe, 1, ""},
        {WindowsVersion::NT351, 1, "Windows NT 3.51"},
        {WindowsVersion::NT40, 1, "Windows NT 4.0"},
        {WindowsVersion::Win2000, 1, "Windows 2000 Or Later"},
        {WindowsVersion::WinXP, 1, "Windows 2000 Or Later"},
        {WindowsVersion::Other, 1, "无法确定Windows版本"},
        {WindowsVersion::Win2000, -1, "无法确定Windows版本"},
    };
    // A fresh Machine for each case, so that no version or environment result carries over from
    // the case before.
    for (const auto& c : cases) {
        Machine m(c.version);
        m.app.environment_result = c.result;
        rt::Auto<nvo_getorsetprinter> s;
        EXPECT_EQ(s->of_getwindowsversion().str(), c.text);
    }
    // Revisions outside the table.
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    // One service answers all three checks below: each call reads the environment again, so
    // changing it between calls changes the answer.
    m.app.environment().ostype = rt::OSType::WindowsNT;
    m.app.environment().OSMajorRevision = 2;
    EXPECT_EQ(s->of_getwindowsversion().str(), "");
    // An NT major revision of 2 gives "", while 6, above every row of the table, still counts as
    // 2000 or later.
    m.app.environment().OSMajorRevision = 6;
    EXPECT_EQ(s->of_getwindowsversion().str(), "Windows 2000 Or Later");
    // Switched to the 9x family, a minor revision of 3 matches no row and gives "".
    m.app.environment().ostype = rt::OSType::Windows;
    m.app.environment().OSMinorRevision = 3;
    EXPECT_EQ(s->of_getwindowsversion().str(), "");
}

TEST(PrinterService, TheConstructorMakesTheBitOperationObjectAndTheDestructorDropsIt) {
    Machine m;
    auto s = rt::create<nvo_getorsetprinter>();
    ASSERT_NE(s->uo_numbitoper, nullptr);
    // 4 is binary 0100 and 8 is 1000, so or-ing them gives 1100, which is 12.
    EXPECT_EQ(s->uo_numbitoper->of_bitwiseor(4, 8).get(), 12);
    // Inside a script the destroyed object is kept until the script ends.
    m.app.run_script(nullptr, "test", [&]() -> rt::EventResult {
        // The raw pointer is taken before destroy, so the object can still be read afterwards,
        // while the script keeps it alive.
        nvo_getorsetprinter* raw = s.get();
        rt::destroy(s);
        EXPECT_EQ(raw->uo_numbitoper, nullptr);
        return rt::no_value;
    });
    EXPECT_EQ(nvo_getorsetprinter::printer_info_1_len, 16);
    EXPECT_EQ(nvo_getorsetprinter::devmode_len, 148);
    EXPECT_EQ(nvo_getorsetprinter::hwnd_broadcast, 65535);
}

TEST(PrinterService, OnWindows2000AndLaterTheDefaultIsSetWithSetDefaultPrinterAlone) {
    Machine m(WindowsVersion::WinXP);
    rt::Auto<nvo_getorsetprinter> s;
    EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), 1);
    // The journal holds exactly one call, so on this family nothing is opened, written or
    // broadcast around SetDefaultPrinterA.
    EXPECT_EQ(m.calls.text(), std::string("SetDefaultPrinterA(\"") + kLabelPrinter + "\") = 1\n");
    EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
    // The simulated spooler rewrites the Device entry as name, "winspool" and the printer's port.
    EXPECT_EQ(m.registry.get(kWindows, "Device")->data, std::string(kLabelPrinter) + ",winspool,USB001");
    // A printer the spooler does not know gives -1.
    EXPECT_EQ(s->of_setprintertodefault("Nowhere").get(), -1);
    m.calls.inject("SetDefaultPrinterA", {win32::Fault::Fail});
    EXPECT_EQ(s->of_setprintertodefault(kOfficeLaser).get(), -1);
    // After the injected failure the earlier default stands.
    EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
    EXPECT_TRUE(m.clean());
}

TEST(PrinterService, OnNt4TheDefaultIsWrittenToWinIniAndBroadcast) {
    for (auto v : {WindowsVersion::NT40, WindowsVersion::NT351}) {
        Machine m(v);
        rt::Auto<nvo_getorsetprinter> s;
        EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), 1);
        auto names = m.calls.names();
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(names.front(), "OpenPrinterA");
        EXPECT_EQ(m.calls.journal().front().args[2], "0");  // no PRINTER_DEFAULTS
        auto tail = std::vector<std::string>(names.end() - 3, names.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"WriteProfileStringA", "SendMessageTimeoutA", "ClosePrinter"}));
        const auto& j = m.calls.journal();
        // The record's name, driver and port, in this order.
        EXPECT_EQ(j[j.size() - 3].line(), std::string("WriteProfileStringA(\"Windows\", \"device\", \"") + kLabelPrinter +
                                              ",Zebra ZM400 (203 dpi),USB001\") = 1");
        // The broadcast is sent after the write and before ClosePrinter, with a 1000 ms timeout.
        EXPECT_EQ(j[j.size() - 2].line(), "SendMessageTimeoutA(65535, 26, 0, 0, 0, 1000, 0) = 1");
        EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
        EXPECT_TRUE(m.clean());
    }
    // A refused write still broadcasts and gives -1.
    Machine m(WindowsVersion::NT40);
    rt::Auto<nvo_getorsetprinter> s;
    // With WriteProfileStringA refused, the broadcast still goes out once, the result is -1, and
    // the Machine's starting default, kOfficeLaser, stays.
    m.calls.inject("WriteProfileStringA", {win32::Fault::Fail});
    EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), -1);
    EXPECT_EQ(m.calls.calls_of("SendMessageTimeoutA").size(), 1u);
    EXPECT_EQ(m.spooler.default_printer(), kOfficeLaser);
    EXPECT_TRUE(m.clean());
}

TEST(PrinterService, On9xTheRecordGainsTheDefaultAttribute) {
    for (auto v : {WindowsVersion::Win95, WindowsVersion::Win98}) {
        Machine m(v);
        // The shared bit is set beforehand, to show that setting the default keeps other attribute
        // bits.
        m.spooler.printer(kLabelPrinter)->attributes |= win32::PRINTER_ATTRIBUTE_SHARED;
        rt::Auto<nvo_getorsetprinter> s;
        EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), 1);
        // On 9x the default goes through SetPrinterA on the printer's record, never through the
        // profile write.
        EXPECT_EQ(m.calls.calls_of("SetPrinterA").size(), 1u);
        EXPECT_TRUE(m.calls.calls_of("WriteProfileStringA").empty());
        EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
        // Still shared: only the default bit was added.
        EXPECT_EQ(m.spooler.printer(kLabelPrinter)->attributes,
                  win32::PRINTER_ATTRIBUTE_SHARED | win32::PRINTER_ATTRIBUTE_LOCAL);
        // The spooler also records the new default under the current configuration's Printers key.
        EXPECT_EQ(m.registry.get("HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\Control\\Print\\Printers", "Default")->data,
                  kLabelPrinter);
        // The default's record alone carries the bit.
        rt::String name, port, driver, comment;
        // Reading the default back goes through the 9x enumeration, so it proves that the record
        // now found as default is the label printer's.
        ASSERT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
        EXPECT_EQ(name.str(), kLabelPrinter);
        EXPECT_TRUE(m.clean());
    }
    Machine m(WindowsVersion::Win98);
    rt::Auto<nvo_getorsetprinter> s;
    m.calls.inject("SetPrinterA", {win32::Fault::Fail});
    EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), -1);
    // Faults are cleared so that SetPrinterA works again and only the GetPrinterA fault decides
    // the result below.
    m.calls.clear_faults();
    for (auto fault : {win32::Fault::Fail, win32::Fault::GrowForever}) {
        m.calls.inject("GetPrinterA", {fault});
        EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), -1);
    }
    // Four failed attempts in all, and the default never moved off the Machine's starting printer.
    EXPECT_EQ(m.spooler.default_printer(), kOfficeLaser);
    EXPECT_TRUE(m.clean());
}

TEST(PrinterService, OnMeAndUnknownSystemsNothingIsCalled) {
    for (auto v : {WindowsVersion::WinMe, WindowsVersion::Other}) {
        Machine m(v);
        rt::Auto<nvo_getorsetprinter> s;
        EXPECT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), -1);
        rt::String name = "n", port = "p", driver = "d", comment = "c";
        EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), -1);
        EXPECT_EQ(name.str() + port.str() + driver.str() + comment.str(), "npdc");
        // An empty journal means neither the set nor the get calls any Windows function on these
        // versions.
        EXPECT_TRUE(m.calls.journal().empty());
    }
}

TEST(PrinterService, OnWindows2000TheDefaultIsReadWithGetDefaultPrinterThenItsRecord) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    rt::String name, port, driver, comment;
    EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
    // Name, port, driver, comment: port before driver.
    EXPECT_EQ(name.str(), kOfficeLaser);
    EXPECT_EQ(port.str(), "LPT1:");
    EXPECT_EQ(driver.str(), "HP LaserJet 4050 Series PCL6");
    EXPECT_EQ(comment.str(), "二楼办公室");
    auto names = m.calls.names();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"GetDefaultPrinterA", "GetDefaultPrinterA", "OpenPrinterA"}));
    // The first call passes no buffer and a size of 0, gets back 13 needed and returns 0: "Office
    // Laser" is 12 characters plus the terminator.
    EXPECT_EQ(m.calls.journal()[0].line(), "GetDefaultPrinterA(0, 0->13) = 0");
    // The third argument of OpenPrinterA is a defaults structure whose three fields are all zero.
    EXPECT_EQ(m.calls.journal()[2].args[2], "{0, 0, 0}");
    EXPECT_EQ(names.back(), "ClosePrinter");
    EXPECT_TRUE(m.clean());

    // A printer without a comment: its address is 0 and reads as "".
    m.spooler.set_default_printer(kLabelPrinter);
    comment = "old";
    ASSERT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
    EXPECT_EQ(comment.str(), "");

    // Blanks around the name are trimmed.
    m.registry.set_string(kWindows, "Device", "  Office Laser  ,winspool,LPT1:");
    ASSERT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
    EXPECT_EQ(name.str(), kOfficeLaser);

    // No default printer: the name is written "" before the open fails.
    m.registry.delete_value(kWindows, "Device");
    name = "n", port = "p", driver = "d", comment = "c";
    EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), -1);
    // Only the name is cleared before OpenPrinterA fails; port, driver and comment keep "p", "d"
    // and "c".
    EXPECT_EQ(name.str() + "|" + port.str() + driver.str() + comment.str(), "|pdc");
    EXPECT_TRUE(m.clean());
}

TEST(PrinterService, OnNt4TheDeviceEntryIsSplitAtItsFirstTwoCommas) {
    struct Case {
        // A null entry deletes the Device value, so the read falls back to its default of ",,,".
        const char* entry;  // nullptr: none
        const char* name;
        const char* driver;
        const char* port;
    } cases[] = {
        {"Office printer,winspool,LPT1:", "Office printer", "winspool", "LPT1:"},
        {nullptr, "", "", ","},  // the default ",,,"
        {"a,b,c,d", "a", "b", "c,d"},
        {",,", "", "", ""},
        {"abc", "abc", "", ""},        // fewer than two commas: missing fields empty
        {"abc,drv", "abc", "drv", ""},
        {"财务打印机,winspool,\\\\srv\\q", "财务打印机", "winspool", "\\\\srv\\q"},
    };
    for (const auto& c : cases) {
        Machine m(WindowsVersion::NT40);
        // Deleted first so that the null case reads no value at all rather than the Machine's own
        // entry.
        m.registry.delete_value(kWindows, "Device");
        if (c.entry) m.registry.set_string(kWindows, "Device", c.entry);
        rt::Auto<nvo_getorsetprinter> s;
        rt::String name, port, driver, comment = "old";
        EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1) << c.name;
        EXPECT_EQ(name.str(), c.name);
        EXPECT_EQ(driver.str(), c.driver) << c.name;
        EXPECT_EQ(port.str(), c.port) << c.name;
        // The NT4 path has no comment to report, so it writes "" over "old".
        EXPECT_EQ(comment.str(), "");
        // One call, nothing else: section spelt "windows", the default ",,,", 256 bytes.
        ASSERT_EQ(m.calls.names(), std::vector<std::string>{"GetProfileStringA"});
        const auto& read = m.calls.journal().front();
        // Arguments 0, 1, 2 and 4 are the section, the key, the default and the buffer size.
        EXPECT_EQ(read.args[0] + " " + read.args[1] + " " + read.args[2] + " " + read.args[4],
                  "\"windows\" \"device\" \",,,\" 256");
    }
    // Fewer than one character copied: -1, nothing written.
    Machine m(WindowsVersion::NT40);
    // GetProfileStringA is made to return 0 characters, which fails the read without touching any
    // out argument.
    m.calls.inject("GetProfileStringA", {win32::Fault::Value, 0});
    rt::Auto<nvo_getorsetprinter> s;
    rt::String name = "n", port = "p", driver = "d", comment = "c";
    EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), -1);
    EXPECT_EQ(name.str() + port.str() + driver.str() + comment.str(), "npdc");
}

TEST(PrinterService, On9xTheDefaultComesFromTheDefaultEnumeration) {
    Machine m(WindowsVersion::Win98);
    rt::Auto<nvo_getorsetprinter> s;
    rt::String name, port, driver, comment;
    ASSERT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
    EXPECT_EQ(name.str(), kOfficeLaser);
    EXPECT_EQ(port.str(), "LPT1:");
    EXPECT_EQ(driver.str(), "HP LaserJet 4050 Series PCL6");
    EXPECT_EQ(comment.str(), "二楼办公室");
    auto enums = m.calls.calls_of("EnumPrintersA");
    // Two enumerations: a size query from a 1-byte buffer, then the real read.
    ASSERT_EQ(enums.size(), 2u);
    EXPECT_EQ(enums[0].args[0], "1");  // PRINTER_ENUM_DEFAULT
    EXPECT_EQ(enums[0].args[1], "null");
    EXPECT_EQ(enums[0].args[4], "1");  // from a buffer of 1 byte
    // No default printer: no record, -1.
    m.profile.win_ini().remove("windows", "device");
    name = "n";
    EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), -1);
    EXPECT_EQ(name.str(), "n");
    m.spooler.set_default_printer(kOfficeLaser);
    // The default is restored first, so this -1 comes from the injected EnumPrintersA fault and
    // not from a missing default.
    m.calls.inject("EnumPrintersA", {win32::Fault::Fail, 1});
    EXPECT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), -1);
    EXPECT_TRUE(m.clean());
}

}  // namespace
}  // namespace printtest
