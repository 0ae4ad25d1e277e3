// uo_printer: the default printer and the printer list through win.ini and
// the registry, device entries, the setup and Print dialogs, paper forms.
#include <gtest/gtest.h>

#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "printing/tests/machine.h"
#include "printing/uo_printer.h"

namespace printtest {
namespace {

using partsbin::uo_printer;
using win32::WindowsVersion;

// The per-user Windows key, whose Device value holds the NT default printer entry
// "name,driver,port".
constexpr const char* kWindows = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
// The per-user Devices key: one value per printer, whose data is the "driver,port" entry.
constexpr const char* kDevices = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";
// Holds the Default value that the windows family reads when win.ini names no printer.
constexpr const char* kConfig = "HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\Control\\Print\\Printers";
// The per-user stored settings of local printers, one binary value per printer name.
constexpr const char* kPerUser = "HKEY_CURRENT_USER\\Printers\\DevModePerUser";
// The local printer's key, whose Default DevMode is the printer's own stored settings; the form
// patch reads it but never changes it.
constexpr const char* kLaserDefault =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Office Laser";
// The user's connection to queue q on server srv; its DevMode value receives a network printer's
// form patch.
constexpr const char* kConnection = "HKEY_CURRENT_USER\\Printers\\Connections\\,,srv,q";
// The provider's copy of that queue, whose Default DevMode is where the connection's first patch
// starts.
constexpr const char* kServerQueue =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\LanMan Print "
    "Services\\Servers\\srv\\Printers\\q";

// Messages for a custom size out of range: the width must lie between 1.27 cm and 41.91 cm, the
// height between 1.27 cm and 231.19 cm.
const std::string kWidthMessage = "提示|自定义纸张的宽度尺寸不对，应在『1.27cm-41.91cm』之间！ ";
const std::string kHeightMessage = "提示|自定义纸张的高度尺寸不对，应在『1.27cm-231.19cm』之间！ ";

// Parses a literal that the tests always give as a valid decimal.
rt::Decimal dec(const char* s) { return rt::Decimal::parse(s).value(); }

TEST(UoPrinter, TheConstructorTellsTheFamily) {
    struct Case {
        WindowsVersion version;
        int environment_result;
        const char* system;
    } cases[] = {
        {WindowsVersion::Win2000, 1, "nt"}, {WindowsVersion::NT40, 1, "nt"},        {WindowsVersion::NT351, 1, "nt"},
        {WindowsVersion::Win98, 1, "windows"}, {WindowsVersion::Other, 1, "windows"}, {WindowsVersion::Win2000, -1, "windows"},
    };
    // The Windows version sets the family: NT 3.51, NT 4.0 and 2000 give "nt", and the others give
    // "windows". An environment call answering -1 gives "windows" whatever the version.
    for (const auto& c : cases) {
        Machine m(c.version);
        m.app.environment_result = c.environment_result;
        rt::Auto<uo_printer> p;
        EXPECT_EQ(p->i_str_system.str(), c.system);
    }
}

TEST(UoPrinter, TheDefaultPrinterIsTheFirstFieldOfTheEntryFoundFirst) {
    struct Case {
        WindowsVersion version;
        const char* system;           // i_str_system forced to this
        const char* win_ini;          // [windows] device of the stand-alone win.ini (nullptr: none)
        const char* nt_device;        // registry "Device" (nullptr: none)
        const char* config_default;   // HKCC "Default" (nullptr: none)
        const char* name;
        bool box;
    } cases[] = {
        {WindowsVersion::Win98, "windows", "Office printer,winspool,LPT1:", nullptr, "x", "Office printer", false},
        {WindowsVersion::Win98, "windows", "一台打印机", nullptr, "x", "一台打印机", false},
        // An empty entry sends it to the registry.
        {WindowsVersion::Win98, "windows", "", nullptr, "标签打印机", "标签打印机", false},
        {WindowsVersion::Win98, "nt", "", "Office Laser,winspool,LPT1:", "x", "Office Laser", false},
        {WindowsVersion::Win98, "windows", nullptr, "x,y,z", nullptr, "", true},
        {WindowsVersion::Win98, "nt", nullptr, nullptr, "x", "", true},
        // On NT win.ini's [windows] is the registry key.
        {WindowsVersion::Win2000, "nt", nullptr, "标签打印机,winspool,USB001", nullptr, "标签打印机", false},
        {WindowsVersion::Win2000, "nt", nullptr, nullptr, nullptr, "", true},
    };
    // Each case clears all three stores, then writes only the ones it names. On "windows", win.ini
    // comes first and HKCC Default is used when it is empty. On "nt", an empty win.ini leads to
    // the Windows key's Device, cut at the first comma. Neither family reads the other's registry
    // value, so those cases end with "", a message box and an exclamation.
    for (const auto& c : cases) {
        Machine m(c.version);
        m.profile.win_ini().remove("windows", "device");
        m.registry.delete_value(kWindows, "Device");
        m.registry.delete_value(kConfig, "Default");
        if (c.win_ini) m.profile.win_ini().set("windows", "device", c.win_ini);
        if (c.nt_device) m.registry.set_string(kWindows, "Device", c.nt_device);
        if (c.config_default) m.registry.set_string(kConfig, "Default", c.config_default);
        rt::Auto<uo_printer> p;
        // Set after construction, so the case rather than the machine's version picks the family.
        p->i_str_system = c.system;
        EXPECT_EQ(p->uf_getdefaultprinter().str(), c.name) << c.name;
        if (c.box)
            EXPECT_EQ(m.boxes(), std::vector<std::string>{"提示|取得默认打印机时出错！ "});
        else
            EXPECT_TRUE(m.boxes().empty()) << c.name;
        // A failure also leaves an exclamation in the desktop journal; a success leaves none.
        EXPECT_EQ(m.desktop.journal_text().str().find("Exclamation!") != std::string::npos, c.box);
    }
}

TEST(UoPrinter, ThePrinterListComesFromTheRegistry) {
    {
        Machine m(WindowsVersion::Win2000);
        rt::Auto<uo_printer> p;
        rt::Array<rt::String> list{"old 1", "old 2", "old 3", "old 4"};
        // NT lists the Devices values and returns the count 3, and the old four-element array
        // shrinks to those three names.
        EXPECT_EQ(p->uf_getprinterlist(list).get(), 3);
        // Replaced: the values of Devices in the order they were made.
        EXPECT_EQ(list, (rt::Array<rt::String>{kOfficeLaser, kLabelPrinter, kNetworkPrinter}));
    }
    {
        Machine m(WindowsVersion::Win98);
        rt::Auto<uo_printer> p;
        rt::Array<rt::String> list;
        // The subkeys of the machine's Printers key, in name order.
        EXPECT_EQ(p->uf_getprinterlist(list).get(), 2);
        EXPECT_EQ(list, (rt::Array<rt::String>{kOfficeLaser, kLabelPrinter}));
        EXPECT_TRUE(m.boxes().empty());
    }
    {
        // No printer: 0 without a message; no key: 0 with one.
        Machine m;
        m.spooler.remove_all_printers();
        rt::Auto<uo_printer> p;
        rt::Array<rt::String> list{"keep"};
        // With no printers the result is 0 and no message. With the key deleted the result is also
        // 0, but a message appears and the list keeps its old content.
        EXPECT_EQ(p->uf_getprinterlist(list).get(), 0);
        EXPECT_TRUE(m.boxes().empty());
        m.registry.delete_key(kDevices);
        list = {"keep"};
        EXPECT_EQ(p->uf_getprinterlist(list).get(), 0);
        EXPECT_EQ(m.boxes(), std::vector<std::string>{"提示|取得打印机列表时出错！ "});
        EXPECT_EQ(list, rt::Array<rt::String>{"keep"});
    }
}

TEST(UoPrinter, DriverAndPortAreTheTwoSidesOfTheFirstComma) {
    struct Case {
        WindowsVersion version;
        const char* printer;
        const char* entry;  // set in both stores; nullptr: as installed
        const char* driver;
        const char* port;
    } cases[] = {
        {WindowsVersion::Win2000, kOfficeLaser, nullptr, "winspool", "LPT1:"},
        {WindowsVersion::Win98, kOfficeLaser, nullptr, "HP LaserJet 4050 Series PCL6", "LPT1:"},
        {WindowsVersion::Win2000, kNetworkPrinter, nullptr, "winspool", "Ne01:"},
        {WindowsVersion::Win2000, "X", "drv,LPT1:,later,commas", "drv", "LPT1:,later,commas"},
        {WindowsVersion::Win98, "X", "drv,LPT1:,later,commas", "drv", "LPT1:,later,commas"},
        {WindowsVersion::Win2000, "X", "no comma", "no comma", "no comma"},
        {WindowsVersion::Win2000, "Nowhere", nullptr, "", ""},
        {WindowsVersion::Win98, "Nowhere", nullptr, "", ""},
    };
    // The driver is the text before the first comma of the printer's device entry, and the port is
    // everything after it, later commas included. An entry with no comma gives itself for both,
    // and a printer with no entry gives two empty texts. NT entries name winspool, while win.ini
    // entries name the driver itself.
    for (const auto& c : cases) {
        Machine m(c.version);
        if (c.entry) {
            // The same entry goes into both stores, so each family sees it.
            m.registry.set_string(kDevices, c.printer, c.entry);
            m.profile.win_ini().set("Devices", c.printer, c.entry);
        }
        rt::Auto<uo_printer> p;
        EXPECT_EQ(p->uf_getdevicename(c.printer).str(), c.driver) << c.printer;
        EXPECT_EQ(p->uf_getportname(c.printer).str(), c.port) << c.printer;
        EXPECT_TRUE(m.boxes().empty());
    }
}

TEST(UoPrinter, PrintSetupOpensTheSetupFormForZeroAndThePrintDialogOtherwise) {
    Machine m;
    rt::Auto<uo_printer> p;
    p->uf_printsetup(0);
    EXPECT_EQ(m.desktop.journal().back().kind, ui::JournalEntry::Kind::PrintSetup);
    EXPECT_TRUE(m.calls.calls_of("PrintDlgA").empty());
    // Any flag other than 0, including -1 and null, opens the Print dialog.
    for (rt::Integer flag : {rt::Integer(1), rt::Integer(-1), rt::Integer::null()}) {
        // The user picks the label printer with OK: the blocks the dialog
        // hands back are released again.
        m.desktop.answers().print_dialogs.push_back({1, kLabelPrinter});
        std::size_t mark = m.calls.count();
        p->uf_printsetup(flag);
        EXPECT_EQ(m.desktop.journal().back().kind, ui::JournalEntry::Kind::PrintDialog);
        EXPECT_EQ(m.desktop.journal().back().choice.str(), kLabelPrinter);
        // On OK, two global blocks are allocated before PrintDlgA and both are freed after it; the
        // dialog gets owner 0 and flags 0.
        EXPECT_EQ(m.names_since(mark), (std::vector<std::string>{"GlobalAlloc", "GlobalAlloc", "PrintDlgA", "GlobalFree",
                                                                 "GlobalFree"}));
        EXPECT_NE(m.calls.since(mark)[2].line().find("{owner 0, flags 0}"), std::string::npos);
        EXPECT_TRUE(m.clean());
    }
    // Cancelled: nothing to release.
    std::size_t mark = m.calls.count();
    // No answer is queued this time, so the dialog is cancelled and PrintDlgA is the only call.
    p->uf_printsetup(1);
    EXPECT_EQ(m.names_since(mark), std::vector<std::string>{"PrintDlgA"});
    EXPECT_TRUE(m.clean());
}

TEST(UoPrinter, SetDefaultPrinterWritesTheFamilysStores) {
    {
        Machine m(WindowsVersion::Win2000);
        rt::Auto<uo_printer> p;
        // On NT the default is written to the Windows key's Device as "name,winspool,port".
        EXPECT_EQ(p->uf_setdefaultprinter(kLabelPrinter).get(), 1);
        EXPECT_EQ(m.registry.get(kWindows, "Device")->data, std::string(kLabelPrinter) + ",winspool,USB001");
        EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
    }
    {
        Machine m(WindowsVersion::Win98);
        rt::Auto<uo_printer> p;
        // The windows family writes "name,driver,port" to win.ini's [windows] device and the name
        // alone to HKCC Default.
        EXPECT_EQ(p->uf_setdefaultprinter(kLabelPrinter).get(), 1);
        EXPECT_EQ(*m.profile.win_ini().get("windows", "device"), std::string(kLabelPrinter) + ",Zebra ZM400 (203 dpi),USB001");
        EXPECT_EQ(m.registry.get(kConfig, "Default")->data, kLabelPrinter);
        EXPECT_EQ(m.spooler.default_printer(), kLabelPrinter);
    }
    for (auto v : {WindowsVersion::Win2000, WindowsVersion::Win98}) {
        // No device entry: nothing written (never a "name,," default).
        Machine m(v);
        rt::Auto<uo_printer> p;
        std::size_t mark = m.calls.count();
        // A printer with no device entry returns -1 without writing any store, and a null name
        // returns -1 as well; the default stays the office laser.
        EXPECT_EQ(p->uf_setdefaultprinter("Nowhere").get(), -1);
        for (const auto& n : m.names_since(mark)) EXPECT_TRUE(n != "RegistrySet" && n != "SetProfileString") << n;
        EXPECT_EQ(p->uf_setdefaultprinter(rt::String::null()).get(), -1);
        EXPECT_EQ(m.spooler.default_printer(), kOfficeLaser);
    }
    for (auto [v, call] : {std::pair{WindowsVersion::Win2000, "RegistrySet"}, std::pair{WindowsVersion::Win98, "SetProfileString"},
                           std::pair{WindowsVersion::Win98, "RegistrySet"}}) {
        Machine m(v);
        // One failing store write is enough for -1: the registry on NT, or either win.ini or the
        // registry on the windows family.
        m.calls.inject(call, {win32::Fault::Fail});
        rt::Auto<uo_printer> p;
        EXPECT_EQ(p->uf_setdefaultprinter(kLabelPrinter).get(), -1) << call;
    }
}

TEST(UoPrinter, AddFormChecksTheSizeInWholeThousandthsOfAMillimetre) {
    struct Case {
        const char* width;
        const char* height;
        std::string box;  // "" = added
    } cases[] = {
        {"1.27", "1.27", ""},       {"41.91", "231.19", ""},      {"1.26", "10", kWidthMessage},
        {"41.92", "10", kWidthMessage}, {"10", "231.20", kHeightMessage}, {"10", "1.26", kHeightMessage},
        // Decimals past the unit are cut: 1.269999 cm is 12699.
        {"1.269999", "10", kWidthMessage}, {"1.27000001", "10", ""},
        {"100000000000000", "10", kWidthMessage},
    };
    // Each size becomes thousandths of a millimetre, centimetres times 10000 with the fraction
    // dropped. The width must then lie in 12700 to 419100 and the height in 12700 to 2311900, both
    // ends included. For example, 1.269999 gives 12699.99, cut to 12699, which is rejected;
    // 1.27000001 gives 12700.0001, cut to 12700, which is accepted.
    for (const auto& c : cases) {
        Machine m;
        rt::Auto<uo_printer> p;
        int expected = c.box.empty() ? 1 : 0;
        EXPECT_EQ(p->uf_addform("标签纸", dec(c.width), dec(c.height)).get(), expected) << c.width << " " << c.height;
        if (c.box.empty()) {
            EXPECT_TRUE(m.boxes().empty());
            const win32::Form* f = m.spooler.form("标签纸");
            ASSERT_NE(f, nullptr);
            // An added form's imageable area equals its size, and the form is flagged as a user
            // form.
            EXPECT_EQ(f->width, (dec(c.width) * rt::Decimal(10000)).to_long().get());
            EXPECT_EQ(f->height, (dec(c.height) * rt::Decimal(10000)).to_long().get());
            EXPECT_EQ(f->right, f->width);
            EXPECT_EQ(f->bottom, f->height);
            EXPECT_EQ(f->flags, win32::FORM_USER);
        } else {
            EXPECT_EQ(m.boxes(), std::vector<std::string>{c.box});
            // A rejected size adds no form under the name.
            EXPECT_EQ(m.spooler.form("标签纸"), nullptr);
        }
        EXPECT_TRUE(m.clean());
    }
    Machine m;
    rt::Auto<uo_printer> p;
    // A null width or height is rejected with the matching size message and returns 0.
    EXPECT_EQ(p->uf_addform("x", rt::Decimal::null(), dec("10")).get(), 0);
    EXPECT_EQ(p->uf_addform("x", dec("10"), rt::Decimal::null()).get(), 0);
    EXPECT_EQ(m.boxes(), (std::vector<std::string>{kWidthMessage, kHeightMessage}));
}

TEST(UoPrinter, AddFormReplacesAUserFormAndReportsEachFailure) {
    {
        Machine m;
        rt::Auto<uo_printer> p;
        ASSERT_EQ(p->uf_addform("标签纸", dec("10"), dec("5")).get(), 1);
        ASSERT_EQ(p->uf_addform("标签纸", dec("8"), dec("4")).get(), 1);
        // The second add replaces the user form: 8 cm and 4 cm give 80000 and 40000.
        EXPECT_EQ(m.spooler.form("标签纸")->width, 80000);
        EXPECT_EQ(m.spooler.form("标签纸")->height, 40000);
        // A built-in form is neither deleted nor added.
        EXPECT_EQ(p->uf_addform("A4", dec("10"), dec("5")).get(), 0);
        EXPECT_EQ(m.boxes(), std::vector<std::string>{"提示|增加用户自定义纸张时出错！ "});
        // A4 keeps its 210000, which is 21 cm in thousandths of a millimetre.
        EXPECT_EQ(m.spooler.form("A4")->width, 210000);
    }
    struct Case {
        const char* what;
        std::function<void(Machine&, uo_printer&)> arrange;
        std::vector<std::string> boxes;
    } cases[] = {
        {"not NT", [](Machine&, uo_printer& p) { p.i_str_system = "windows"; }, {"提示|当前操作平台不是NT系统！ "}},
        {"no default",
         [](Machine& m, uo_printer&) { m.spooler.remove_all_printers(); },
         {"提示|取得默认打印机时出错！ ", "提示|未找到指定的打印机！ "}},
        {"access refused",
         [](Machine& m, uo_printer&) { m.spooler.printer(kOfficeLaser)->may_open = false; },
         {"提示|打开打印机时出错，请查看你的权限！"}},
        {"no right to change forms",
         [](Machine& m, uo_printer&) { m.spooler.printer(kOfficeLaser)->may_change = false; },
         {"提示|增加用户自定义纸张时出错！ "}},
        {"AddFormA fails",
         [](Machine& m, uo_printer&) { m.calls.inject("AddFormA", {win32::Fault::Fail}); },
         {"提示|增加用户自定义纸张时出错！ "}},
    };
    // Each failure returns 0 with its messages and adds no form. Without a default printer, the
    // lookup's message comes before the not-found message.
    for (auto& c : cases) {
        Machine m;
        rt::Auto<uo_printer> p;
        c.arrange(m, *p);
        EXPECT_EQ(p->uf_addform("标签纸", dec("10"), dec("5")).get(), 0) << c.what;
        EXPECT_EQ(m.boxes(), c.boxes) << c.what;
        EXPECT_EQ(m.spooler.form("标签纸"), nullptr) << c.what;
        EXPECT_TRUE(m.clean()) << c.what;
    }
}

TEST(UoPrinter, ACustomSizeBecomesTheUsersSettings) {
    struct Case {
        const char* width;
        const char* height;
        std::string box;
        int paper_width, paper_length;
    } cases[] = {
        {"21", "29.7", "", 2100, 2970},        {"1.27", "1.27", "", 127, 127},
        {"41.91", "231.19", "", 4191, 23119},  {"21.005", "29.709", "", 2100, 2970},  // extra decimals cut
        {"1.26", "10", kWidthMessage, 0, 0},   {"41.92", "10", kWidthMessage, 0, 0},
        {"10", "231.20", kHeightMessage, 0, 0}, {"10", "1.26", kHeightMessage, 0, 0},
    };
    for (auto v : {WindowsVersion::Win2000, WindowsVersion::Win98}) {
        for (const auto& c : cases) {
            Machine m(v);
            rt::Auto<uo_printer> p;
            // Width and height are stored as tenths of a millimetre, with the paper size set to
            // the user code and the fraction dropped: 21.005 cm gives 2100.5, stored as 2100.
            // Out-of-range sizes give 0 and a message, and no user settings are written.
            EXPECT_EQ(p->uf_setuserdefinepaper("", dec(c.width), dec(c.height)).get(), c.box.empty() ? 1 : 0);
            auto user = m.spooler.user_devmode(kOfficeLaser);
            if (c.box.empty()) {
                EXPECT_TRUE(m.boxes().empty());
                ASSERT_TRUE(user.has_value());
                EXPECT_EQ(user->paper_size, win32::DMPAPER_USER);
                EXPECT_EQ(user->paper_width, c.paper_width);
                EXPECT_EQ(user->paper_length, c.paper_length);
                EXPECT_EQ(user->orientation, 1);  // the rest as it was
            } else {
                EXPECT_EQ(m.boxes(), std::vector<std::string>{c.box});
                EXPECT_FALSE(user.has_value());
            }
            EXPECT_TRUE(m.clean());
        }
    }
    Machine m;
    rt::Auto<uo_printer> p;
    std::size_t mark = m.calls.count();
    ASSERT_EQ(p->uf_setuserdefinepaper("", dec("10"), dec("5")).get(), 1);
    auto modes = m.calls.calls_of("DocumentPropertiesA");
    // Mode 0 asks for the size, mode 2 reads the settings, and mode 9, the input buffer plus
    // update, writes the merged record as the user's settings.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0].args.back(), "0");
    EXPECT_EQ(modes[1].args.back(), "2");
    EXPECT_EQ(modes[2].args.back(), "9");
    EXPECT_EQ(modes[0].args[2], "\"winspool\"");  // the device entry's driver field
    // The first call reads the profile string that holds the device entry.
    EXPECT_EQ(m.names_since(mark).front(), "ProfileString");
    EXPECT_EQ(p->uf_setuserdefinepaper("", rt::Decimal::null(), dec("5")).get(), 0);
    EXPECT_EQ(p->uf_setuserdefinepaper("", dec("5"), rt::Decimal::null()).get(), 0);
    EXPECT_EQ(m.boxes(), (std::vector<std::string>{kWidthMessage, kHeightMessage}));
}

TEST(UoPrinter, ACustomSizeReportsEachFailure) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> arrange;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no default", [](Machine& m) { m.spooler.remove_all_printers(); },
         {"提示|取得默认打印机时出错！ ", "提示|未找到指定的打印机！ "}},
        {"open fails", [](Machine& m) { m.calls.inject("OpenPrinterA", {win32::Fault::Fail}); }, {"提示|打开打印机时出错！"}},
        {"size query fails",
         [](Machine& m) { m.calls.inject("DocumentPropertiesA", {win32::Fault::Value, -1, 0}); },
         {"提示|取得缓冲区空间时出错！ "}},
        {"size query answers 0",
         [](Machine& m) { m.calls.inject("DocumentPropertiesA", {win32::Fault::Value, 0, 0}); },
         {"提示|取得缓冲区空间时出错！ "}},
        {"settings under 148 bytes",
         [](Machine& m) { m.calls.inject("DocumentPropertiesA", {win32::Fault::Value, 100, 0}); },
         {"提示|取得缓冲区空间时出错！ "}},
        {"settings cannot be read",
         [](Machine& m) { m.calls.inject("DocumentPropertiesA", {win32::Fault::Value, -1, 2}); },
         {"提示|取得缓冲区空间时出错！ "}},
        {"the merge is refused",
         [](Machine& m) { m.calls.inject("DocumentPropertiesA", {win32::Fault::Value, 0, 9}); },
         {"提示|设置自定义纸张时出错！ "}},
    };
    // Each failure returns 0 with its message and writes no user settings. Every failure in
    // getting the settings, including a size of 100, under the 148-byte record, shares one buffer
    // message; only a refused merge has a message of its own.
    for (auto& c : cases) {
        Machine m;
        rt::Auto<uo_printer> p;
        c.arrange(m);
        EXPECT_EQ(p->uf_setuserdefinepaper("", dec("10"), dec("5")).get(), 0) << c.what;
        EXPECT_EQ(m.boxes(), c.boxes) << c.what;
        EXPECT_FALSE(m.spooler.user_devmode(kOfficeLaser).has_value()) << c.what;
        EXPECT_TRUE(m.clean()) << c.what;
    }
}

// The stored settings' bytes, 1-based positions as the form patch counts them.
struct Stored {
    std::string bytes;
    // Returns the byte at a 1-based position as a value from 0 to 255.
    unsigned at(std::size_t pos1) const { return static_cast<unsigned char>(bytes[pos1 - 1]); }
    // Returns the inclusive range from from1 to to1, both 1-based.
    std::string range(std::size_t from1, std::size_t to1) const { return bytes.substr(from1 - 1, to1 - from1 + 1); }
};

TEST(UoPrinter, AFormNameIsPatchedIntoTheLocalPrintersStoredSettings) {
    Machine m;
    rt::Auto<uo_printer> p;
    std::string before = m.registry.get(kLaserDefault, "Default DevMode")->data;
    ASSERT_FALSE(m.registry.get(kPerUser, kOfficeLaser).has_value());
    // Read from the printer's default, written as the user's.
    ASSERT_EQ(p->uf_setuserdefinepaper("标签纸", 0, 0).get(), 1);
    // With a form name and sizes 0, the stored value keeps the same length as the printer's own
    // settings.
    Stored s{m.registry.get(kPerUser, kOfficeLaser)->data};
    ASSERT_EQ(s.bytes.size(), before.size());
    EXPECT_EQ(s.at(73), 0u);  // the low byte of dmFields: orientation, paper ... cleared
    EXPECT_EQ(s.range(74, 76), before.substr(73, 3));  // the form-name flag and the other high bits kept
    std::string name = rt::gbk_to_utf16le(rt::String("标签纸").str());
    // Positions 103 to 164 take the name as UTF-16LE, zero-padded to 62 bytes (31 units), while
    // 165 and 166 keep what was there before.
    EXPECT_EQ(s.range(103, 164), name + std::string(62 - name.size(), '\0'));
    EXPECT_EQ(s.range(165, 166), before.substr(164, 2));
    // Everything before dmFields and everything after the name field is copied unchanged.
    EXPECT_EQ(s.range(1, 72), before.substr(0, 72));
    EXPECT_EQ(s.bytes.substr(166), before.substr(166));
    EXPECT_EQ(m.registry.get(kLaserDefault, "Default DevMode")->data, before);  // the printer's own untouched

    // A name of more than 31 units is cut after the 31st; ASCII stays a byte and a zero.
    std::string longname = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The name has 36 characters, so 5 are dropped.
    ASSERT_EQ(p->uf_setuserdefinepaper(longname, 0, 0).get(), 1);
    s.bytes = m.registry.get(kPerUser, kOfficeLaser)->data;
    std::string expected;
    for (char c : longname.substr(0, 31)) expected += std::string{c, '\0'};
    EXPECT_EQ(s.range(103, 164), expected);
    // 31 Chinese characters fit, the 32nd is dropped.
    std::string chinese;
    for (int i = 0; i < 32; ++i) chinese += "纸";
    ASSERT_EQ(p->uf_setuserdefinepaper(rt::String::from_utf8(chinese), 0, 0).get(), 1);
    s.bytes = m.registry.get(kPerUser, kOfficeLaser)->data;
    // 32 characters give 64 bytes of UTF-16, and only the first 62 are kept.
    std::string units = rt::gbk_to_utf16le(rt::String::from_utf8(chinese).str()).substr(0, 62);
    EXPECT_EQ(s.range(103, 164), units);
    EXPECT_TRUE(m.boxes().empty());
    EXPECT_TRUE(m.clean());
}

TEST(UoPrinter, ANetworkPrintersFormGoesToTheUsersConnection) {
    Machine m;
    m.spooler.set_default_printer(kNetworkPrinter);
    rt::Auto<uo_printer> p;
    ASSERT_FALSE(m.registry.get(kConnection, "DevMode").has_value());
    std::string server = m.registry.get(kServerQueue, "Default DevMode")->data;
    // With the network printer as default, the first patch starts from the server queue's Default
    // DevMode, which stays unchanged, and is written to the connection's DevMode.
    ASSERT_EQ(p->uf_setuserdefinepaper("标签纸", 0, 0).get(), 1);
    Stored s{m.registry.get(kConnection, "DevMode")->data};
    EXPECT_EQ(s.at(73), 0u);
    EXPECT_EQ(s.range(103, 108), rt::gbk_to_utf16le(rt::String("标签纸").str()));
    EXPECT_EQ(m.registry.get(kServerQueue, "Default DevMode")->data, server);
    // Then the connection's own settings are the ones patched.
    ASSERT_EQ(p->uf_setuserdefinepaper("A4", 0, 0).get(), 1);
    s.bytes = m.registry.get(kConnection, "DevMode")->data;
    // "A4" is two units, followed by a zero unit that clears what the longer name left there.
    EXPECT_EQ(s.range(103, 108), std::string("A\0004\0\0\0", 6));
    EXPECT_TRUE(m.boxes().empty());
}

TEST(UoPrinter, AFormNameWithoutStoredSettingsIsReported) {
    const std::string local = "提示|配置打印机时出错，请手工将『标签纸』设为打印机上的默认纸张！ ";
    const std::string network = "提示|不能配置网络打印机，请手工将『标签纸』设为网络打印机上的默认纸张！ ";
    struct Case {
        const char* what;
        std::function<void(Machine&, uo_printer&)> arrange;
        std::vector<std::string> boxes;
        rt::String form = "标签纸";
    } cases[] = {
        {"not NT", [](Machine&, uo_printer& p) { p.i_str_system = "windows"; }, {"提示|当前操作平台不是NT系统！ "}},
        {"no default", [](Machine& m, uo_printer&) { m.spooler.remove_all_printers(); },
         {"提示|取得默认打印机时出错！ ", "提示|未找到指定的打印机！ "}},
        {"nothing stored", [](Machine& m, uo_printer&) { m.registry.delete_value(kLaserDefault, "Default DevMode"); }, {local}},
        {"stored settings under 164 bytes",
         [](Machine& m, uo_printer&) {
             // 163 bytes stop one short of position 164, the end of the name patch, and the
             // per-user value is shorter still.
             m.registry.set_binary(kLaserDefault, "Default DevMode", std::string(163, '\x11'));
             m.registry.set_binary(kPerUser, kOfficeLaser, std::string(100, '\x22'));
         },
         {local}},
        {"network printer without settings",
         [](Machine& m, uo_printer&) {
             // The server queue's stored settings are removed, leaving the connection nothing to
             // start from.
             m.spooler.set_default_printer(kNetworkPrinter);
             m.registry.delete_value(kServerQueue, "Default DevMode");
         },
         {network}},
        {"network name without a share",
         [](Machine& m, uo_printer&) { m.registry.set_string(kWindows, "Device", "\\\\srv,winspool,Ne01:"); }, {network}},
        {"network name ending in a separator",
         [](Machine& m, uo_printer&) { m.registry.set_string(kWindows, "Device", "\\\\srv\\,winspool,Ne01:"); }, {network}},
        {"the write is refused", [](Machine& m, uo_printer&) { m.calls.inject("RegistrySet", {win32::Fault::Fail}); }, {local}},
        {"a null form name", [](Machine&, uo_printer&) {}, {}, rt::String::null()},
    };
    // Each failure returns 0 with the case's messages, leaves the per-user value as it was and
    // creates no connection DevMode. A null form name fails with no message at all.
    for (auto& c : cases) {
        Machine m;
        rt::Auto<uo_printer> p;
        c.arrange(m, *p);
        auto user_before = m.registry.get(kPerUser, kOfficeLaser);
        EXPECT_EQ(p->uf_setuserdefinepaper(c.form, 0, 0).get(), 0) << c.what;
        EXPECT_EQ(m.boxes(), c.boxes) << c.what;
        auto user_after = m.registry.get(kPerUser, kOfficeLaser);
        EXPECT_EQ(user_after.has_value(), user_before.has_value()) << c.what;
        if (user_after) {
            EXPECT_EQ(user_after->data, user_before->data) << c.what;
        }
        EXPECT_FALSE(m.registry.get(kConnection, "DevMode").has_value()) << c.what;
        EXPECT_TRUE(m.clean()) << c.what;
    }
}

}  // namespace
}  // namespace printtest
