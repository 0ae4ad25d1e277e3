/*
 * Builds a fresh printing test machine around its own rt::Application. It sets the Windows
 * version, installs the office machine's printers, binds references to that application's desktop,
 * call journal, spooler, registry, profile and memory services, and then empties the call journal.
 * The helper methods read back message boxes, journal call names, and everything left open or
 * overrun.
 */
#include "printing/tests/machine.h"

#include "platform/ui/control.h"

namespace printtest {

namespace {
// Building exists only so that its constructor can run inside the member initialiser list, before
// ui::desktop() is asked for. app is declared first, so it is already constructed when Building
// runs.
struct Building {
    // The application must be current before the services are asked for.
    explicit Building(win32::WindowsVersion v, rt::Application& app) {
        win32::set_windows(v, app);
        win32::install_office_machine(app);
    }
};
}  // namespace

// The comma operator runs Building first and then binds desktop to ui::desktop().
Machine::Machine(win32::WindowsVersion v)
    : desktop((Building(v, app), ui::desktop())),
      calls(win32::calls(app)),
      spooler(win32::spooler(app)),
      registry(win32::registry(app)),
      profile(win32::profile(app)),
      memory(win32::memory(app)) {
    // Clearing the journal discards the calls made during setup. Counts such as
    // calls_of("EnumPrintersA") then cover only the test's own calls.
    calls.clear_journal();
}

std::vector<std::string> Machine::boxes() const {
    std::vector<std::string> v;
    for (const auto& e : desktop.journal())
        if (e.kind == ui::JournalEntry::Kind::MessageBox) v.push_back(e.title.str() + "|" + e.text.str());
    return v;
}

std::vector<std::string> Machine::names_since(std::size_t mark) const {
    std::vector<std::string> v;
    for (const auto& c : calls.since(mark)) v.push_back(c.name);
    return v;
}

::testing::AssertionResult Machine::clean() const {
    // Every leftover handle, spooler handle, region and buffer violation is appended to why. An
    // empty why means success; otherwise the failure message lists them all.
    std::string why;
    for (auto k : {rt::HandleKind::Printer, rt::HandleKind::DC, rt::HandleKind::Memory})
        if (app.live_handles(k)) why += std::to_string(app.live_handles(k)) + " " + rt::handle_kind_name(k) + " handle(s) open; ";
    if (spooler.open_printers() || spooler.open_dcs()) why += "the spooler holds handles; ";
    if (memory.regions()) why += std::to_string(memory.regions()) + " region(s) of the address space left; ";
    for (const auto& v : memory.violations())
        why += (v.write ? "write" : "read") + std::string(" past a buffer by ") + v.by + " (" + std::to_string(v.wanted) +
               " bytes, " + std::to_string(v.room) + " there); ";
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

}  // namespace printtest
