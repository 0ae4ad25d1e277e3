// Every public function of the two printer classes under every fault it can
// meet gives its documented result, and after every call no printer handle,
// DC or memory block is open and nothing was written past a buffer; a
// randomised run of 1,000 calls keeps the same invariants.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "platform/datawindow/control.h"
#include "printing/nvo_getorsetprinter.h"
#include "printing/tests/machine.h"
#include "printing/uo_printer.h"

namespace printtest {
namespace {

using partsbin::nvo_getorsetprinter;
using partsbin::str_devmode;
using partsbin::uo_printer;
using win32::Fault;
using win32::FaultSpec;
using win32::WindowsVersion;

// Only ever given literals that parse; value() is taken without a check.
rt::Decimal dec(const char* s) { return rt::Decimal::parse(s).value(); }

// The objects a call works with, made on the machine under test.
struct Objects {
    rt::Auto<uo_printer> printer;
    rt::Auto<nvo_getorsetprinter> service;
    rt::Auto<ui::DataWindowControl> dw;
    // Filled through of_getprinterdevmode before any fault is injected, so of_setprinterseting
    // always gets a record read from a working printer.
    str_devmode devmode;  // read before the fault is injected
};

struct Function {
    const char* name;
    // Set this true only for functions that must run without a box; the sweeps compare the
    // desktop's boxes before and after each such call.
    bool service;  // of nvo_getorsetprinter: never a message box
    // Results come back as text, so numeric and string answers compare against the same tables.
    std::function<std::string(Objects&, const rt::String& printer)> run;
};

// Integer results as decimal text, e.g. -1 becomes "-1".
std::string num(const rt::Integer& v) { return std::to_string(v.get()); }

// Built once. Each name is the key looked up in kNormal and in every Case map, and the family
// table finds entries by it, so a rename must change all three.
const std::vector<Function>& functions() {
    static const std::vector<Function> all = {
        {"uf_getdefaultprinter", false, [](Objects& o, const rt::String&) { return o.printer->uf_getdefaultprinter().str(); }},
        {"uf_getprinterlist", false,
         [](Objects& o, const rt::String&) {
             // The list itself is discarded; only the returned count is compared.
             rt::Array<rt::String> list;
             return num(o.printer->uf_getprinterlist(list));
         }},
        {"uf_getdevicename", false, [](Objects& o, const rt::String& p) { return o.printer->uf_getdevicename(p).str(); }},
        {"uf_getportname", false, [](Objects& o, const rt::String& p) { return o.printer->uf_getportname(p).str(); }},
        {"uf_printsetup", false,
         [](Objects& o, const rt::String&) {
             // An answer is queued before the dialog opens so uf_printsetup returns without a
             // user. It has no result to compare, so the fixed text "-" is returned and matched.
             ui::desktop().answers().print_dialogs.push_back({1, {}});
             o.printer->uf_printsetup(1);
             return std::string("-");
         }},
        {"uf_setdefaultprinter", false, [](Objects& o, const rt::String& p) { return num(o.printer->uf_setdefaultprinter(p)); }},
        {"uf_addform", false, [](Objects& o, const rt::String&) { return num(o.printer->uf_addform("标签纸", dec("10"), dec("5"))); }},
        {"uf_setuserdefinepaper size", false,
         [](Objects& o, const rt::String&) { return num(o.printer->uf_setuserdefinepaper("", dec("10"), dec("5"))); }},
        {"uf_setuserdefinepaper form", false,
         [](Objects& o, const rt::String&) { return num(o.printer->uf_setuserdefinepaper("标签纸", 0, 0)); }},
        {"of_getwindowsversion", true, [](Objects& o, const rt::String&) { return o.service->of_getwindowsversion().str(); }},
        {"of_setprintertodefault", true, [](Objects& o, const rt::String& p) { return num(o.service->of_setprintertodefault(p)); }},
        {"of_getdefaultprinter", true,
         [](Objects& o, const rt::String&) {
             // All four outputs are discarded; only the return code is compared.
             rt::String n, p, d, c;
             return num(o.service->of_getdefaultprinter(n, p, d, c));
         }},
        {"of_getprinterlist", true,
         [](Objects& o, const rt::String&) {
             rt::Array<rt::String> a, b, c, d;
             return num(o.service->of_getprinterlist(a, b, c, d));
         }},
        {"of_getprinterjobs", true, [](Objects& o, const rt::String& p) { return num(o.service->of_getprinterjobs(p)); }},
        {"of_getprinterproperty", true, [](Objects& o, const rt::String& p) { return num(o.service->of_getprinterproperty(0, p)); }},
        {"of_getpapernamelist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::String> a;
             // LPT1: is the port that kNormal expects uf_getportname to report for the office
             // laser.
             return num(o.service->of_getpapernamelist(p, "LPT1:", a));
         }},
        {"of_getpapercodelist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::Integer> a;
             return num(o.service->of_getpapercodelist(p, "LPT1:", a));
         }},
        {"of_getpapersizelist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::Long> a, b;
             return num(o.service->of_getpapersizelist(p, "LPT1:", a, b));
         }},
        {"of_getpaperbinnameslist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::String> a;
             return num(o.service->of_getpaperbinnameslist(p, "LPT1:", a));
         }},
        {"of_getpaperbincodelist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::Integer> a;
             return num(o.service->of_getpaperbincodelist(p, "LPT1:", a));
         }},
        {"of_getresolutionslist", true,
         [](Objects& o, const rt::String& p) {
             rt::Array<rt::Long> a, b;
             return num(o.service->of_getresolutionslist(p, "LPT1:", a, b));
         }},
        {"of_getprinterdevmode", true,
         [](Objects& o, const rt::String& p) {
             // A fresh record, leaving o.devmode as it was read before the fault.
             str_devmode d;
             return num(o.service->of_getprinterdevmode(p, d));
         }},
        {"of_setprinterseting", true, [](Objects& o, const rt::String& p) { return num(o.service->of_setprinterseting(p, o.devmode)); }},
        {"of_getprintersettings", true,
         [](Objects& o, const rt::String& p) {
             rt::String a, b, c, d, e;
             return num(o.service->of_getprintersettings(p, a, b, c, d, e));
         }},
        {"of_setprintersettings", true,
         [](Objects& o, const rt::String& p) { return num(o.service->of_setprintersettings(p, 2, "LANDSCAPE")); }},
        {"of_set_print_backsale", true, [](Objects& o, const rt::String&) { return num(o.service->of_set_print_backsale(o.dw.get())); }},
    };
    return all;
}

// What each function gives on Windows 2000 or later with the office laser,
// when nothing fails.
const std::map<std::string, std::string> kNormal = {
    {"uf_getdefaultprinter", kOfficeLaser}, {"uf_getprinterlist", "3"}, {"uf_getdevicename", "winspool"},
    {"uf_getportname", "LPT1:"}, {"uf_printsetup", "-"}, {"uf_setdefaultprinter", "1"}, {"uf_addform", "1"},
    {"uf_setuserdefinepaper size", "1"}, {"uf_setuserdefinepaper form", "1"},
    {"of_getwindowsversion", "Windows 2000 Or Later"}, {"of_setprintertodefault", "1"}, {"of_getdefaultprinter", "1"},
    {"of_getprinterlist", "2"}, {"of_getprinterjobs", "2"}, {"of_getprinterproperty", "1"},
    {"of_getpapernamelist", "6"}, {"of_getpapercodelist", "6"}, {"of_getpapersizelist", "6"},
    {"of_getpaperbinnameslist", "4"}, {"of_getpaperbincodelist", "4"}, {"of_getresolutionslist", "2"},
    {"of_getprinterdevmode", "1"}, {"of_setprinterseting", "1"}, {"of_getprintersettings", "1"},
    {"of_setprintersettings", "1"}, {"of_set_print_backsale", "1"},
};

// One fault setting: how to inject it and which results it changes.
struct Case {
    std::string label;
    std::function<void(Machine&)> inject;
    std::map<std::string, std::string> changed;  // the functions whose result differs from kNormal
};

// Returns the injection for later; nothing is injected until run_one or the random run calls it on
// a machine.
std::function<void(Machine&)> fault(const char* call, FaultSpec f) {
    return [call, f](Machine& m) { m.calls.inject(call, f); };
}

// When no printer can be opened, the uf functions give 0 and the of functions give -1. Functions
// that never open a printer keep their kNormal result.
const std::map<std::string, std::string> kNoOpen = {
    {"uf_addform", "0"}, {"uf_setuserdefinepaper size", "0"}, {"of_getdefaultprinter", "-1"},
    {"of_getprinterjobs", "-1"}, {"of_getprinterproperty", "-1"}, {"of_getprinterdevmode", "-1"},
    {"of_setprinterseting", "-1"}, {"of_getprintersettings", "-1"}, {"of_setprintersettings", "-1"},
    {"of_set_print_backsale", "-1"},
};
// The same functions minus uf_addform, uf_setuserdefinepaper size and of_getprinterjobs. Those
// three keep their normal results when only the record can't be read.
const std::map<std::string, std::string> kNoRecord = {
    {"of_getdefaultprinter", "-1"}, {"of_getprinterproperty", "-1"}, {"of_getprinterdevmode", "-1"},
    {"of_setprinterseting", "-1"}, {"of_getprintersettings", "-1"}, {"of_setprintersettings", "-1"},
    {"of_set_print_backsale", "-1"},
};
// Every list query gives -1 when the capabilities call reports no entries or an error.
const std::map<std::string, std::string> kNoCapabilities = {
    {"of_getpapernamelist", "-1"}, {"of_getpapercodelist", "-1"}, {"of_getpapersizelist", "-1"},
    {"of_getpaperbinnameslist", "-1"}, {"of_getpaperbincodelist", "-1"}, {"of_getresolutionslist", "-1"},
};

// Each case is paired with every function, so a case's map names only the results that move away
// from kNormal. An empty map, as for the grows-once cases and the count of 250, means every
// function must still answer normally.
std::vector<Case> cases() {
    const auto all = FaultSpec::kEvery;
    return {
        {"nothing fails", [](Machine&) {}, {}},
        {"OpenPrinterA fails", fault("OpenPrinterA", {Fault::Fail}), kNoOpen},
        {"OpenPrinterA: access refused", fault("OpenPrinterA", {Fault::Denied}), kNoOpen},
        {"no right to open any printer",
         [](Machine& m) {
             // Refusing every printer, not only the one asked for, must give the same results as
             // OpenPrinterA failing.
             for (const auto& p : m.spooler.printers()) m.spooler.printer(p.name)->may_open = false;
         },
         kNoOpen},
        {"no right to change any printer",
         [](Machine& m) {
             // Only functions that add a form or change settings are affected; readers keep their
             // normal results.
             for (const auto& p : m.spooler.printers()) m.spooler.printer(p.name)->may_change = false;
         },
         {{"uf_addform", "0"}, {"of_setprinterseting", "-1"}, {"of_setprintersettings", "-1"},
          {"of_set_print_backsale", "-1"}}},
        {"GetPrinterA fails", fault("GetPrinterA", {Fault::Fail}), kNoRecord},
        {"GetPrinterA grows once", fault("GetPrinterA", {Fault::GrowOnce, 0, all, 1}), {}},
        {"GetPrinterA grows forever", fault("GetPrinterA", {Fault::GrowForever}), kNoRecord},
        {"EnumPrintersA fails reporting 2", fault("EnumPrintersA", {Fault::Fail, 2}), {{"of_getprinterlist", "-1"}}},
        {"EnumPrintersA grows once", fault("EnumPrintersA", {Fault::GrowOnce, 0, all, 1}), {}},
        {"EnumPrintersA grows forever", fault("EnumPrintersA", {Fault::GrowForever}), {{"of_getprinterlist", "-1"}}},
        {"EnumJobsA fails reporting 3", fault("EnumJobsA", {Fault::Fail, 3}), {{"of_getprinterjobs", "-1"}}},
        {"EnumJobsA grows forever", fault("EnumJobsA", {Fault::GrowForever}), {{"of_getprinterjobs", "-1"}}},
        {"DocumentPropertiesA answers 0",
         fault("DocumentPropertiesA", {Fault::Value, 0}),
         {{"uf_setuserdefinepaper size", "0"}, {"of_getprinterproperty", "0"}, {"of_getprinterdevmode", "0"},
          {"of_getprintersettings", "0"}, {"of_setprinterseting", "-1"}, {"of_setprintersettings", "-1"},
          {"of_set_print_backsale", "-1"}}},
        {"DocumentPropertiesA size query -1",
         fault("DocumentPropertiesA", {Fault::Value, -1, 0}),
         {{"uf_setuserdefinepaper size", "0"}, {"of_getprinterdevmode", "-1"}, {"of_getprintersettings", "-1"},
          {"of_setprinterseting", "-1"}, {"of_setprintersettings", "-1"}, {"of_set_print_backsale", "-1"}}},
        {"DocumentPropertiesA DEVMODE under 148 bytes",
         fault("DocumentPropertiesA", {Fault::Value, 100, 0}),
         {{"uf_setuserdefinepaper size", "0"}, {"of_getprinterdevmode", "-1"}, {"of_getprintersettings", "-1"},
          {"of_setprinterseting", "-1"}, {"of_setprintersettings", "-1"}, {"of_set_print_backsale", "-1"}}},
        {"DocumentPropertiesA output -1",
         fault("DocumentPropertiesA", {Fault::Value, -1, 2}),
         {{"uf_setuserdefinepaper size", "0"}, {"of_getprinterdevmode", "-1"}, {"of_getprintersettings", "-1"}}},
        {"DocumentPropertiesA merge 0", fault("DocumentPropertiesA", {Fault::Value, 0, 8}),
         {{"of_setprinterseting", "0"}, {"of_set_print_backsale", "0"}}},
        {"DocumentPropertiesA update -1", fault("DocumentPropertiesA", {Fault::Value, -1, 9}),
         {{"uf_setuserdefinepaper size", "0"}}},
        {"DocumentPropertiesA merge and output 0", fault("DocumentPropertiesA", {Fault::Value, 0, 10}),
         {{"of_setprintersettings", "0"}}},
        {"DocumentPropertiesA sheet -1", fault("DocumentPropertiesA", {Fault::Value, -1, 13}),
         {{"of_getprinterproperty", "-1"}}},
        {"AddFormA fails", fault("AddFormA", {Fault::Fail}), {{"uf_addform", "0"}}},
        {"SetDefaultPrinterA fails", fault("SetDefaultPrinterA", {Fault::Fail}), {{"of_setprintertodefault", "-1"}}},
        {"DeviceCapabilitiesA -1", fault("DeviceCapabilitiesA", {Fault::Value, -1}), kNoCapabilities},
        {"DeviceCapabilitiesA 0", fault("DeviceCapabilitiesA", {Fault::Value, 0}), kNoCapabilities},
        {"DeviceCapabilitiesA counts 250 first", fault("DeviceCapabilitiesA", {Fault::Value, 250, all, 1}), {}},
        {"DeviceCapabilitiesA second count larger", fault("DeviceCapabilitiesA", {Fault::LargerSecond, 5}), {}},
        {"SetPrinterA refuses", fault("SetPrinterA", {Fault::Fail}),
         {{"of_setprinterseting", "-1"}, {"of_setprintersettings", "-1"}, {"of_set_print_backsale", "-1"}}},
        {"GetProfileStringA copies nothing", fault("GetProfileStringA", {Fault::Value, 0}), {}},
        {"WriteProfileStringA refuses", fault("WriteProfileStringA", {Fault::Fail}), {}},
        {"GetDefaultPrinterA gives no name", fault("GetDefaultPrinterA", {Fault::NoName}),
         {{"of_getdefaultprinter", "-1"}, {"of_set_print_backsale", "-1"}}},
        {"registry writes fail", fault("RegistrySet", {Fault::Fail}),
         {{"uf_setdefaultprinter", "-1"}, {"uf_setuserdefinepaper form", "0"}}},
        {"registry reads fail", fault("RegistryGet", {Fault::Fail}),
         {{"uf_getdevicename", ""}, {"uf_getportname", ""}, {"uf_setdefaultprinter", "-1"},
          {"uf_setuserdefinepaper form", "0"}}},
        {"profile writes fail", fault("SetProfileString", {Fault::Fail}), {}},
        {"CreateDCA fails", fault("CreateDCA", {Fault::Fail}), {}},
    };
}

// One call on a fresh machine: its result, with the invariants checked.
std::string run_one(WindowsVersion v, const Function& f, const Case& c, const rt::String& printer,
                    const std::string& where) {
    // A new machine for each call, so no fault, handle or queued answer from an earlier pair
    // carries over.
    Machine m(v);
    Objects o;
    // Read before the journal is cleared and the fault injected, so the setup call is neither
    // journalled nor hit by the fault.
    o.service->of_getprinterdevmode(kOfficeLaser, o.devmode);
    m.calls.clear_journal();
    c.inject(m);
    std::string result = f.run(o, printer);
    // Checked after every call, whether it failed or not.
    EXPECT_TRUE(m.clean()) << where;
    if (f.service) {
        // Only service calls are checked for boxes; the uf functions are allowed to show them.
        EXPECT_TRUE(m.boxes().empty()) << where;
    }
    // Whatever the function did to the DataWindow's redraw, it must be on again when the call
    // returns.
    EXPECT_TRUE(o.dw->redraw()) << where;
    return result;
}

TEST(FaultSweep, EveryFunctionUnderEveryFault) {
    for (const auto& c : cases()) {
        for (const auto& f : functions()) {
            std::string where = std::string(f.name) + " / " + c.label;
            // E.g. uf_addform under "AddFormA fails" finds "0" in the case map. uf_getportname
            // under the same case falls back to kNormal's "LPT1:".
            std::string expected = c.changed.count(f.name) ? c.changed.at(f.name) : kNormal.at(f.name);
            // The whole sweep runs on Windows 2000 with the office laser, the setting that kNormal
            // describes.
            EXPECT_EQ(run_one(WindowsVersion::Win2000, f, c, kOfficeLaser, where), expected) << where;
        }
    }
}

TEST(FaultSweep, TheDefaultPrinterFunctionsOnTheOtherFamilies) {
    // Each row states its own expected result, so the Case's changed map stays empty.
    struct FamilyCase {
        WindowsVersion version;
        const char* function;
        Case fault;
        const char* result;
    } table[] = {
        {WindowsVersion::NT40, "of_getdefaultprinter", {"none", [](Machine&) {}, {}}, "1"},
        {WindowsVersion::NT40, "of_getdefaultprinter", {"GetProfileStringA 0", fault("GetProfileStringA", {Fault::Value, 0}), {}}, "-1"},
        {WindowsVersion::NT40, "of_setprintertodefault", {"none", [](Machine&) {}, {}}, "1"},
        {WindowsVersion::NT40, "of_setprintertodefault", {"write refused", fault("WriteProfileStringA", {Fault::Fail}), {}}, "-1"},
        {WindowsVersion::NT40, "of_setprintertodefault", {"open refused", fault("OpenPrinterA", {Fault::Denied}), {}}, "-1"},
        {WindowsVersion::NT40, "of_setprintertodefault", {"record unreadable", fault("GetPrinterA", {Fault::GrowForever}), {}}, "-1"},
        {WindowsVersion::NT40, "of_set_print_backsale", {"GetProfileStringA 0", fault("GetProfileStringA", {Fault::Value, 0}), {}}, "-1"},
        {WindowsVersion::Win98, "of_getdefaultprinter", {"none", [](Machine&) {}, {}}, "1"},
        {WindowsVersion::Win98, "of_getdefaultprinter", {"enumeration fails", fault("EnumPrintersA", {Fault::Fail, 1}), {}}, "-1"},
        {WindowsVersion::Win98, "of_getdefaultprinter", {"grows forever", fault("EnumPrintersA", {Fault::GrowForever}), {}}, "-1"},
        {WindowsVersion::Win98, "of_setprintertodefault", {"none", [](Machine&) {}, {}}, "1"},
        {WindowsVersion::Win98, "of_setprintertodefault", {"SetPrinterA refuses", fault("SetPrinterA", {Fault::Fail}), {}}, "-1"},
        {WindowsVersion::Win98, "of_setprintertodefault", {"record unreadable", fault("GetPrinterA", {Fault::Fail}), {}}, "-1"},
        {WindowsVersion::Win98, "uf_setdefaultprinter", {"profile write refused", fault("SetProfileString", {Fault::Fail}), {}}, "-1"},
        {WindowsVersion::Win98, "uf_setdefaultprinter", {"registry write refused", fault("RegistrySet", {Fault::Fail}), {}}, "-1"},
        {WindowsVersion::Win98, "uf_getprinterlist", {"registry read refused", fault("RegistryKeys", {Fault::Fail}), {}}, "0"},
        {WindowsVersion::WinMe, "of_setprintertodefault", {"none", [](Machine&) {}, {}}, "-1"},
        {WindowsVersion::WinMe, "of_getdefaultprinter", {"none", [](Machine&) {}, {}}, "-1"},
    };
    for (const auto& t : table) {
        const Function* f = nullptr;
        // Linear search by name; a name missing from functions() leaves f null and stops the test
        // at the ASSERT.
        for (const auto& x : functions())
            if (std::string(x.name) == t.function) f = &x;
        ASSERT_NE(f, nullptr);
        std::string where = std::string(t.function) + " / " + t.fault.label;
        // These rows call with the label printer rather than the office laser.
        EXPECT_EQ(run_one(t.version, *f, t.fault, kLabelPrinter, where), t.result) << where;
    }
}

TEST(FaultSweep, AThousandRandomCallsKeepTheInvariants) {
    // Fixed seed: every run makes the same sequence, so a failing call number points to the same
    // call again.
    std::mt19937 rng(20240516);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    // Besides the three installed printers, an unknown name, an empty name and a null string.
    const std::vector<rt::String> printers = {kOfficeLaser, kLabelPrinter, kNetworkPrinter, "Nowhere", "",
                                              rt::String::null()};
    const std::vector<WindowsVersion> versions = {WindowsVersion::Win2000, WindowsVersion::NT40, WindowsVersion::Win98,
                                                  WindowsVersion::WinMe};
    auto all_cases = cases();
    // One machine and one set of objects serve all 1,000 calls, so faults, version changes and
    // removed printers accumulate across calls.
    Machine m;
    Objects o;
    o.service->of_getprinterdevmode(kOfficeLaser, o.devmode);
    int calls = 0;
    while (calls < 1000) {
        // Now and then another Windows version, another set of faults, an
        // answer for the dialogs, a printer more or less.
        if (pick(10) == 0) win32::set_windows(versions[pick(versions.size())], m.app);
        if (pick(3) == 0) {
            // Faults are cleared before a random case is injected, so cases replace each other
            // rather than pile up. Between injections, the previous fault stays in force.
            m.calls.clear_faults();
            all_cases[pick(all_cases.size())].inject(m);
        }
        // pick(4) - 1 gives an answer from -1 to 2 for the next printer property sheet.
        if (pick(5) == 0) m.desktop.answers().printer_sheets.push_back({static_cast<int>(pick(4)) - 1, {}});
        // Rarely reinstalls the office machine. About one call in 80 removes the office laser, so
        // later calls can meet a missing printer.
        if (pick(50) == 0) win32::install_office_machine(m.app);
        if (pick(80) == 0) m.spooler.remove_printer(kOfficeLaser);
        // About one call in four switches i_str_system between "nt" and "windows".
        if (pick(4) == 0) o.printer->i_str_system = pick(2) ? "nt" : "windows";
        const Function& f = functions()[pick(functions().size())];
        const rt::String& printer = printers[pick(printers.size())];
        // Counted before the call, so a service call that opens a box is caught even when earlier
        // uf calls left boxes behind.
        std::size_t boxes = m.boxes().size();
        std::string result = f.run(o, printer);
        ++calls;
        std::string where = "call " + std::to_string(calls) + ": " + f.name + "(" + printer.str() + ") = " + result;
        // ASSERT rather than EXPECT: later calls share this machine, so the run stops at the first
        // broken call.
        ASSERT_TRUE(m.clean()) << where;
        if (f.service) {
            ASSERT_EQ(m.boxes().size(), boxes) << where;
        }
        ASSERT_TRUE(o.dw->redraw()) << where;
        // Results stay within what each function can answer.
        if (f.service && std::string(f.name) != "of_getwindowsversion") {
            long r = std::stol(result);
            ASSERT_GE(r, -1000) << where;
            ASSERT_LE(r, 300) << where;
        }
        // Dialog answers queued by uf_printsetup and the journal are cleared after each call, so
        // they don't grow across the run.
        m.desktop.answers().print_dialogs.clear();
        m.desktop.journal().clear();
    }
    // Reached only when no ASSERT has ended the loop early.
    EXPECT_EQ(calls, 1000);
}

}  // namespace
}  // namespace printtest
