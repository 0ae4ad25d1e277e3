/*
 * Implements PrintDlgA by reading the caller's PRINTDLGA record from emulated memory and asking
 * the desktop's dialog service for an answer, or, with PD_RETURNDEFAULT, the spooler alone. On OK
 * it writes new DEVMODE and DEVNAMES blocks and the page and copy fields back into the record. It
 * also keeps the application's own printer choice: PrintSetup shows the setup form, may run the
 * driver's settings sheet through DocumentPropertiesA, and stores the result in the
 * ApplicationPrinter service. current_printer and print_settings read that service before falling
 * back to the spooler's default printer and its effective settings.
 */
#include "platform/win32/print_dialog.h"

#include <algorithm>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/win32/calls.h"
#include "platform/win32/spooler.h"
#include "platform/win32/text.h"

namespace win32 {

namespace {
// A memory block holding `bytes`; 0 when none can be made.
std::int32_t block_of(const std::string& bytes) {
    auto& m = memory();
    // The copy runs only when the handle names a real block, so a failed allocation returns its
    // handle and writes nothing.
    std::int32_t h = m.GlobalAlloc(GMEM_MOVEABLE, static_cast<std::uint32_t>(bytes.size()));
    if (auto* b = m.block(h)) std::copy(bytes.begin(), bytes.end(), b->begin());
    return h;
}

// DEVNAMES: four offsets (driver, device, output, default flag), then the texts.
std::string devnames(const Printer& p, bool is_default) {
    std::string driver = "winspool", texts;
    // Offsets count bytes from the start of the block. The driver text starts at 8, right after
    // the four 16-bit fields. "winspool" is 8 bytes, so the device starts at 8+8+1=17. For a
    // printer named "P1" the output text starts at 17+2+1=20.
    std::uint16_t d = 8, n = static_cast<std::uint16_t>(d + driver.size() + 1),
                  o = static_cast<std::uint16_t>(n + p.name.size() + 1);
    std::string out(8, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(out.data());
    put16(b, d);
    put16(b + 2, n);
    put16(b + 4, o);
    put16(b + 6, is_default ? 1 : 0);
    // Each text ends with its own NUL, in the order the offsets point to; the port sits at the
    // output offset.
    out += driver + '\0' + p.name + '\0' + p.port + '\0';
    return out;
}
}  // namespace

std::uint32_t PrintDlgA(Address pd) {
    auto& s = spooler();
    auto& m = memory();
    std::uint8_t r[kPrintDlgSize] = {};
    std::uint32_t result = 0;
    std::string shown = arg_addr(pd);
    // Only a readable record whose lStructSize is exactly 66 is handled; anything else leaves
    // result 0 and produces just the journal line.
    if (m.read(pd, r, sizeof r, "PrintDlgA") && get32(r) == kPrintDlgSize) {
        std::uint32_t flags = get32(r + 20);
        shown += "{owner " + std::to_string(get32(r + 4)) + ", flags " + std::to_string(flags) + "}";
        ui::PrintDialogRequest req;
        req.owner = static_cast<std::int32_t>(get32(r + 4));
        req.flags = flags;
        req.setup = (flags & PD_PRINTSETUP) != 0;
        for (const auto& p : s.printers()) req.printers.push_back(rt::String(p.name));
        req.printer = rt::String(s.default_printer());
        // An nCopies of 0 is treated as one copy.
        req.copies = get16(r + 32) ? get16(r + 32) : 1;
        req.from_page = get16(r + 24);
        req.to_page = get16(r + 26);
        req.min_page = get16(r + 28);
        req.max_page = get16(r + 30);
        req.collate = (flags & PD_COLLATE) != 0;
        int answer = 0;
        // PD_RETURNDEFAULT shows no dialog and succeeds only when the default printer is
        // installed. An empty printer list also shows nothing and leaves the answer 0.
        if (flags & PD_RETURNDEFAULT) answer = s.find(req.printer.str()) ? 1 : 0;
        else if (!req.printers.empty()) answer = ui::desktop().print_dialog(req);
        // The printer is looked up by the name left in req.printer after the dialog, so a name
        // that is not installed counts as a cancel.
        const Printer* chosen = answer == 1 ? s.find(req.printer.str()) : nullptr;
        if (chosen) {
            // The dialog replaces the blocks it was given.
            for (int at : {8, 12})
                if (std::int32_t old = static_cast<std::int32_t>(get32(r + at)); old && m.block(old)) m.GlobalFree(old);
            // The settings start from the spooler's effective ones for the chosen printer,
            // overlaid with the copies and collate from the dialog.
            DevMode dm = s.effective_devmode(chosen->name);
            dm.copies = static_cast<std::int16_t>(req.copies);
            dm.collate = req.collate ? 1 : 0;
            put32(r + 8, static_cast<std::uint32_t>(block_of(dm.ansi())));
            // The DEVNAMES default flag is 1 only when the chosen printer matches the spooler's
            // default under same_name.
            put32(r + 12, static_cast<std::uint32_t>(block_of(devnames(*chosen, same_name(chosen->name, s.default_printer())))));
            if (flags & PD_RETURNDC) {
                // CreateDCA gets no driver, output or devmode address, so the DC is opened from
                // the printer name alone.
                put32(r + 16, static_cast<std::uint32_t>(printer_dc::CreateDCA(0, rt::String(chosen->name), 0, 0)));
            }
            // Only the page range and copies go back into the record; nMinPage and nMaxPage keep
            // what the caller passed.
            put16(r + 24, static_cast<std::uint32_t>(req.from_page));
            put16(r + 26, static_cast<std::uint32_t>(req.to_page));
            put16(r + 32, static_cast<std::uint32_t>(req.copies));
            m.write(pd, r, sizeof r, "PrintDlgA");
            result = 1;
        }
    }
    // The owner and flags appear in the journal only when the record was accepted.
    calls().record({"PrintDlgA", {shown}, arg(result)});
    return result;
}

// ---- the application's printer --------------------------------------------------------------

ApplicationPrinter& application_printer(rt::Application& app) { return app.service<ApplicationPrinter>(); }

// A chosen printer that is no longer installed falls back to the default. When it is found, the
// spooler's spelling of its name is returned.
std::string current_printer() {
    auto& s = spooler();
    const ApplicationPrinter& a = application_printer();
    if (const Printer* p = a.name.empty() ? nullptr : s.find(a.name)) return p->name;
    return s.default_printer();
}

DevMode print_settings(const std::string& printer) {
    const ApplicationPrinter& a = application_printer();
    // Stored settings apply only to the application's chosen printer; an empty name never matches.
    if (a.settings && !a.name.empty() && same_name(a.name, printer)) return *a.settings;
    return spooler().effective_devmode(printer);
}

namespace {
// The printer's settings sheet opened from the form, as the form opens it:
// the driver's sheet (DocumentPropertiesA) on the settings `start`; the
// settings OK'd there, nothing when cancelled or failed.
std::optional<DevMode> settings_sheet(std::int32_t owner, const Printer& p, const DevMode& start) {
    std::int32_t h = 0;
    // If the printer cannot be opened, the result is no settings and there is nothing to close.
    if (!OpenPrinterA(rt::String(p.name), h, 0)) return std::nullopt;
    std::optional<DevMode> chosen;
    // The first call, with no buffers and mode 0, asks the driver how many bytes its DEVMODE
    // needs.
    std::int32_t size = DocumentPropertiesA(owner, h, rt::String(p.name), 0, 0, 0);
    if (size > 0) {
        Buffer in(start.ansi());
        // The output buffer is at least as large as both the driver's size and the starting
        // settings.
        Buffer out(std::max<std::size_t>(static_cast<std::size_t>(size), start.ansi_size()));
        // Only a return of 1 counts as OK'd; a cancel or an error leaves chosen empty.
        if (DocumentPropertiesA(owner, h, rt::String(p.name), out.address(), in.address(),
                                DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) == 1)
            chosen = DevMode::from_ansi(out.str());
    }
    // Reached on every path once OpenPrinterA succeeded, so the printer handle is closed whether
    // or not the sheet was OK'd.
    ClosePrinter(h);
    return chosen;
}
}  // namespace

rt::Integer PrintSetup(std::int32_t owner) {
    auto& s = spooler();
    ui::PrintDialogRequest req;
    req.owner = owner;
    for (const auto& p : s.printers()) req.printers.push_back(rt::String(p.name));
    // With no printers, -1 is returned before any form is shown.
    if (req.printers.empty()) return rt::Integer(-1);
    req.printer = rt::String(current_printer());
    int answer = ui::desktop().print_setup(req);
    // The lookup happens even on cancel, because the form may already have asked for the settings
    // sheet.
    const Printer* chosen = s.find(req.printer.str());
    ApplicationPrinter& a = application_printer();
    std::optional<DevMode> settings;
    if (req.properties && chosen) {
        // The sheet starts from what the application would print with there.
        settings = settings_sheet(owner, *chosen, print_settings(chosen->name));
    }
    // Settings from a sheet opened during a cancelled form are discarded here.
    if (answer != 1 || !chosen) return rt::Integer(-1);
    // Switching printers drops settings chosen for the old one. For example, with "A" plus sheet
    // settings, picking "B" without opening its sheet leaves print_settings("B") on the spooler's
    // settings. Picking "A" again keeps the old settings unless the sheet gave new ones.
    if (!same_name(a.name, chosen->name)) a.settings.reset();
    a.name = chosen->name;
    if (settings) a.settings = settings;
    return rt::Integer(1);
}

}  // namespace win32
