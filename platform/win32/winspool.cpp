// The winspool.drv calls over the application's spooler (spooler.h): each
// reads and writes the caller's memory through the address space, answers
// the faults injected for it and is journaled with its arguments and result.
#include "platform/win32/spooler.h"

#include <algorithm>

#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/win32/calls.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/spooler_images.h"
#include "platform/win32/text.h"

namespace win32 {

using namespace detail;

namespace {

// The journal's text of a PRINTER_DEFAULTSA: {datatype, devmode, access}.
std::string defaults_text(Address a) {
    // A null address is journaled as "0". An unreadable block is journaled as its address followed
    // by "?".
    if (!a) return "0";
    std::uint8_t b[kPrinterDefaultsSize];
    if (!memory().read(a, b, sizeof b, "OpenPrinterA")) return arg_addr(a) + "?";
    // Three 32-bit fields, at offsets 0, 4 and 8.
    return "{" + std::to_string(get32(b)) + ", " + std::to_string(get32(b + 4)) + ", " + std::to_string(get32(b + 8)) +
           "}";
}

}  // namespace


bool EnumPrintersA(std::uint32_t flags, const rt::String& name, std::uint32_t level, Address buffer,
                   std::uint32_t size, std::uint32_t& needed, std::uint32_t& returned) {
    auto& s = spooler();
    std::vector<const Printer*> list;
    // With PRINTER_ENUM_DEFAULT, only the default printer is listed, if found, whatever the other
    // flags are.
    if (flags & PRINTER_ENUM_DEFAULT) {
        if (const Printer* p = s.find(s.default_printer())) list.push_back(p);
    } else {
        bool nt = nt_family();
        // On the NT family, LOCAL lists non-network printers and CONNECTIONS lists network ones.
        // Otherwise LOCAL lists every printer and CONNECTIONS lists none.
        for (const auto& p : s.printers())
            if (((flags & PRINTER_ENUM_LOCAL) && (!p.network() || !nt)) ||
                ((flags & PRINTER_ENUM_CONNECTIONS) && p.network() && nt))
                if (const Printer* q = s.find(p.name)) list.push_back(q);
    }
    // For levels other than 1 and 2, r stays default-constructed, and its needed, returned and ok
    // are what the call answers.
    Fill r;
    if (level == 1 || level == 2) {
        std::size_t rec = level == 1 ? kPrinterInfo1Size : kPrinterInfo2Size;
        // Fixed-size records laid end to end: record i starts at i*rec, so three level-2 printers
        // sit at 0, rec and 2*rec.
        Image im(buffer, rec * list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (level == 1) printer_info_1(im, i * rec, *list[i]);
            else printer_info_2(im, i * rec, *list[i], s);
        }
        // fill gets the caller's buffer and size, the built bytes and the record count, and yields
        // ok, needed and returned.
        r = fill("EnumPrintersA", buffer, size, im.bytes(), static_cast<std::uint32_t>(list.size()));
    }
    needed = r.needed;
    returned = r.returned;
    calls().record({"EnumPrintersA",
                    {arg(flags), arg_text(name), arg(level), arg_addr(buffer), arg(size), arg_out(needed),
                     arg_out(returned)},
                    arg(r.ok)});
    return r.ok;
}

bool EnumJobsA(std::int32_t printer, std::uint32_t first, std::uint32_t count, std::uint32_t level, Address buffer,
               std::uint32_t size, std::uint32_t& needed, std::uint32_t& returned) {
    auto& s = spooler();
    Fill r;
    auto* h = s.handle(printer);
    // Only level 1 is served. Any other level, or an unknown handle, leaves r default-constructed.
    if (h && level == 1) {
        const Printer& p = *s.find(h->printer);
        // The queue: the waiting documents, then the jobs being sent.
        std::vector<std::pair<long, std::string>> queue;
        // Waiting documents get ids 1 to waiting_jobs and generated names. Jobs being spooled to
        // this printer follow, with ids of 1000 plus their journal id.
        for (long i = 1; i <= p.waiting_jobs; ++i) queue.emplace_back(i, "文档 " + std::to_string(i));
        for (const auto& j : s.journal())
            if (j.status == JobStatus::Spooling && same_name(j.printer, p.name)) queue.emplace_back(1000 + j.id, j.document);
        // Both values are clamped. With a 5-entry queue, first 3 and count 10, this gives from 3
        // and n 2, and those jobs get positions 4 and 5 (1-based).
        std::size_t from = std::min<std::size_t>(first, queue.size());
        std::size_t n = std::min<std::size_t>(count, queue.size() - from);
        Image im(buffer, kJobInfo1Size * n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& [id, doc] = queue[from + i];
            job_info_1(im, i * kJobInfo1Size, p, id, doc, from + i + 1);
        }
        r = fill("EnumJobsA", buffer, size, im.bytes(), static_cast<std::uint32_t>(n));
    }
    needed = r.needed;
    returned = r.returned;
    calls().record({"EnumJobsA",
                    {arg(printer), arg(first), arg(count), arg(level), arg_addr(buffer), arg(size), arg_out(needed),
                     arg_out(returned)},
                    arg(r.ok)});
    return r.ok;
}

bool OpenPrinterA(const rt::String& name, std::int32_t& printer, Address defaults) {
    auto& s = spooler();
    std::int32_t h = 0;
    // The defaults are described before any other work, so the journal shows them even when the
    // open fails.
    std::string shown = defaults_text(defaults);
    // An injected Fail or Denied fault, or a null name, leaves the handle 0.
    if (!calls().take("OpenPrinterA", {Fault::Fail, Fault::Denied}) && !name.is_null()) {
        const Printer* p = s.find(name.str());
        std::uint32_t access = PRINTER_ACCESS_USE;
        bool readable = true;
        // Access comes from the PRINTER_DEFAULTS field at offset 8 when it is nonzero, and
        // otherwise defaults to PRINTER_ACCESS_USE. An unreadable block makes the open fail.
        if (defaults) {
            std::uint8_t b[kPrinterDefaultsSize];
            readable = memory().read(defaults, b, sizeof b, "OpenPrinterA");
            if (readable && get32(b + 8)) access = get32(b + 8);
        }
        // Administer access needs a printer that may be changed. Any printer that may not be
        // opened is refused.
        if (p && readable && p->may_open && (!(access & PRINTER_ACCESS_ADMINISTER) || p->may_change))
            h = s.open_handle(*p, access);
    }
    printer = h;
    calls().record({"OpenPrinterA", {arg_text(name), arg_out(h), shown}, arg(h != 0)});
    return h != 0;
}

bool ClosePrinter(std::int32_t printer) {
    // Whatever close_handle answers is journaled and returned.
    bool ok = spooler().close_handle(printer);
    calls().record({"ClosePrinter", {arg(printer)}, arg(ok)});
    return ok;
}

bool GetPrinterA(std::int32_t printer, std::uint32_t level, Address buffer, std::uint32_t size, std::uint32_t& needed) {
    auto& s = spooler();
    Fill r;
    auto* h = s.handle(printer);
    if (h && (level == 1 || level == 2)) {
        const Printer& p = *s.find(h->printer);
        // One record, so fill is told the count is 1.
        Image im(buffer, level == 1 ? kPrinterInfo1Size : kPrinterInfo2Size);
        if (level == 1) printer_info_1(im, 0, p);
        else printer_info_2(im, 0, p, s);
        r = fill("GetPrinterA", buffer, size, im.bytes(), 1);
    }
    needed = r.needed;
    calls().record({"GetPrinterA", {arg(printer), arg(level), arg_addr(buffer), arg(size), arg_out(needed)}, arg(r.ok)});
    return r.ok;
}

bool SetPrinterA(std::int32_t printer, std::uint32_t level, Address info, std::uint32_t command) {
    auto& s = spooler();
    bool ok = false;
    auto* h = s.handle(printer);
    // An unknown handle or an injected fault fails the call. Any printer that may not be changed
    // fails every level.
    if (h && !calls().take("SetPrinterA", {Fault::Fail, Fault::Denied})) {
        Printer& p = *s.printer(h->printer);
        if (!p.may_change) {
            ok = false;
        } else if (level == 0) {
            ok = true;
            // Level 0 runs control commands. Pause sets the status bit, resume clears it, purge
            // empties the waiting documents, and any other command fails.
            if (command == PRINTER_CONTROL_PAUSE) p.status |= PRINTER_STATUS_PAUSED;
            else if (command == PRINTER_CONTROL_RESUME) p.status &= ~PRINTER_STATUS_PAUSED;
            else if (command == PRINTER_CONTROL_PURGE) p.waiting_jobs = 0;
            else ok = false;
        } else if (level == 2 && command == 0) {
            std::uint8_t rec[kPrinterInfo2Size];
            std::optional<DevMode> dm;
            // Level 2 is accepted only with command 0. An unreadable record leaves ok false.
            if (memory().read(info, rec, sizeof rec, "SetPrinterA")) {
                // The devmode pointer is at offset 28. A null pointer is accepted, and otherwise
                // the devmode must validate.
                Address devmode = get32(rec + 28);
                ok = !devmode || valid_devmode_at(devmode, "SetPrinterA", &dm);
            }
            if (ok) {
                // Comment at offset 20, location at 24, attributes at 52.
                p.comment = memory().read_text(get32(rec + 20), "SetPrinterA");
                p.location = memory().read_text(get32(rec + 24), "SetPrinterA");
                std::uint32_t attrs = get32(rec + 52);
                std::uint32_t kind = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK;
                // The printer keeps its own LOCAL and NETWORK bits, and DEFAULT is never stored.
                // For example, a NETWORK printer given LOCAL|DEFAULT|X becomes NETWORK|X.
                p.attributes = (p.attributes & kind) | (attrs & ~(kind | PRINTER_ATTRIBUTE_DEFAULT));
                // The 9x family keeps the default printer this way.
                if ((attrs & PRINTER_ATTRIBUTE_DEFAULT) && !nt_family()) {
                    // The profile entry reads "name,driver,port", and the registry key gets the
                    // name.
                    profile().set("windows", "device", p.name + "," + p.driver + "," + p.port);
                    registry().set_string(kConfigPrintersKey, "Default", p.name);
                }
                // The caller's devmode is merged over the current effective one, and the result is
                // stored as the user's.
                if (dm) s.store_user_devmode(p, DevMode::merge(s.effective_devmode(p.name), *dm));
            }
        }
    }
    calls().record({"SetPrinterA", {arg(printer), arg(level), arg_addr(info), arg(command)}, arg(ok)});
    return ok;
}

bool GetDefaultPrinterA(Address buffer, std::uint32_t& size) {
    std::string name = spooler().default_printer();
    // The NoName fault makes the call behave as if there were no default printer.
    if (calls().take("GetDefaultPrinterA", {Fault::NoName})) name.clear();
    bool ok = false;
    std::uint32_t given = size;
    if (!name.empty()) {
        // Counts the terminator: "Laser" needs 6.
        auto need = static_cast<std::uint32_t>(name.size() + 1);
        if (buffer && size >= need) ok = memory().write(buffer, name.c_str(), need, "GetDefaultPrinterA");
        // size is set to the needed count even when the buffer is null or too small, and ok is
        // then false. With no name, size stays as given.
        size = need;
    }
    calls().record({"GetDefaultPrinterA", {arg_addr(buffer), arg(given) + arg_out(size)}, arg(ok)});
    return ok;
}

bool SetDefaultPrinterA(const rt::String& name) {
    auto& s = spooler();
    bool ok = false;
    if (!calls().take("SetDefaultPrinterA", {Fault::Fail, Fault::Denied}) && !name.is_null())
        if (const Printer* p = s.find(name.str())) ok = profile().set("windows", "device", p->name + ",winspool," + p->port);
    calls().record({"SetDefaultPrinterA", {arg_text(name)}, arg(ok)});
    return ok;
}

namespace {
// The settings a driver's sheet shows, member by member.
template <class F>
void sheet_members(DevMode& d, ui::PrinterSheetRequest& r, F&& f) {
    // One member list drives both copying directions, so sheet_of and apply_sheet stay in step
    // when a member is added here.
    f(d.orientation, r.orientation), f(d.paper_size, r.paper_size), f(d.paper_length, r.paper_length);
    f(d.paper_width, r.paper_width), f(d.scale, r.scale), f(d.copies, r.copies);
    f(d.default_source, r.default_source), f(d.print_quality, r.print_quality), f(d.color, r.color);
    f(d.duplex, r.duplex), f(d.y_resolution, r.y_resolution), f(d.collate, r.collate);
}

ui::PrinterSheetRequest sheet_of(DevMode d, std::int32_t owner, const std::string& printer) {
    ui::PrinterSheetRequest r;
    r.owner = owner;
    r.printer = rt::String(printer);
    sheet_members(d, r, [](std::int16_t& member, int& shown) { shown = member; });
    r.form_name = rt::String(d.form_name);
    return r;
}

void apply_sheet(DevMode& d, ui::PrinterSheetRequest& r) {
    // Each value from the sheet is narrowed back to 16 bits.
    sheet_members(d, r, [](std::int16_t& member, int& shown) { member = static_cast<std::int16_t>(shown); });
    d.form_name = r.form_name.str();
}
}  // namespace

std::int32_t DocumentPropertiesA(std::int32_t hwnd, std::int32_t printer, const rt::String& device, Address out,
                                 Address in, std::uint32_t mode) {
    auto& s = spooler();
    std::int32_t result = -1;
    auto* h = s.handle(printer);
    // An injected Value fault for this mode answers its value without touching the printer.
    if (auto f = calls().take("DocumentPropertiesA", {Fault::Value}, mode)) {
        result = static_cast<std::int32_t>(f->value);
    } else if (h) {
        const Printer& p = *s.find(h->printer);
        DevMode dm = s.effective_devmode(p.name);
        // Mode 0 asks only for the size of the ANSI devmode.
        if (mode == 0) {
            result = static_cast<std::int32_t>(dm.ansi_size());
        } else {
            result = 1;
            // The steps run in order: merge the input, prompt, write the output, store the
            // default. Once result is not 1, every later step is skipped.
            if ((mode & DM_IN_BUFFER) && in) {
                std::optional<DevMode> given;
                if (valid_devmode_at(in, "DocumentPropertiesA", &given)) dm = DevMode::merge(dm, *given);
                else result = -1;
            }
            if (result == 1 && (mode & DM_IN_PROMPT)) {
                auto req = sheet_of(dm, hwnd, p.name);
                // The sheet's answer becomes the result. Any answer other than 1 leaves dm
                // unchanged and skips the write and the store.
                result = ui::desktop().printer_sheet(req);
                if (result == 1) apply_sheet(dm, req);
            }
            if (result == 1 && (mode & DM_OUT_BUFFER) && out)
                if (!memory().write(out, dm.ansi(), "DocumentPropertiesA")) result = -1;
            // DM_OUT_DEFAULT stores the final devmode as the user's, so effective_devmode returns
            // it afterwards.
            if (result == 1 && (mode & DM_OUT_DEFAULT)) s.store_user_devmode(p, dm);
        }
    }
    calls().record({"DocumentPropertiesA",
                    {arg(hwnd), arg(printer), arg_text(device), arg_addr(out), arg_addr(in), arg(mode)},
                    arg(result)});
    return result;
}

std::int32_t DeviceCapabilitiesA(const rt::String& device, const rt::String& port, std::uint16_t capability,
                                 Address out, Address devmode) {
    auto& s = spooler();
    std::int32_t result = -1;
    // A null device or an unknown printer gives -1, unless a fault answers first.
    const Printer* p = device.is_null() ? nullptr : s.find(device.str());
    if (auto f = calls().take("DeviceCapabilitiesA", {Fault::Value}, capability)) {
        result = static_cast<std::int32_t>(f->value);
    } else if (p) {
        std::string bytes;
        std::int32_t count = -1;
        auto add16 = [&](std::int32_t v) {
            std::uint8_t b[2];
            put16(b, static_cast<std::uint32_t>(v));
            bytes.append(reinterpret_cast<char*>(b), 2);
        };
        auto add32 = [&](std::int32_t v) {
            std::uint8_t b[4];
            put32(b, static_cast<std::uint32_t>(v));
            bytes.append(reinterpret_cast<char*>(b), 4);
        };
        // Fixed-width slot: the name is cut on a character boundary and padded with NUL to exactly
        // width bytes.
        auto slot = [&](const std::string& name, std::size_t width) {
            std::string n = rt::cut_on_char_boundary(rt::String(name), width).str();
            n.resize(width, '\0');
            bytes += n;
        };
        // Every entry of a list written, and their number answered.
        auto each = [&](const auto& items, auto write) {
            for (const auto& x : items) write(x);
            count = static_cast<std::int32_t>(items.size());
        };
        DevMode dm = p->driver_defaults;
        switch (capability) {
            case DC_PAPERS: each(p->papers, [&](const Paper& x) { add16(x.code); }); break;
            case DC_PAPERSIZE: each(p->papers, [&](const Paper& x) { add32(x.width), add32(x.length); }); break;
            case DC_PAPERNAMES: each(p->papers, [&](const Paper& x) { slot(x.name, kPaperNameSlot); }); break;
            case DC_BINS: each(p->bins, [&](const Bin& x) { add16(x.code); }); break;
            case DC_BINNAMES: each(p->bins, [&](const Bin& x) { slot(x.name, kBinNameSlot); }); break;
            case DC_ENUMRESOLUTIONS:
                each(p->resolutions, [&](const auto& r) { add32(r.first), add32(r.second); });
                break;
            // The scalar capabilities write no bytes, and count itself is the answer.
            case DC_FIELDS: count = static_cast<std::int32_t>(dm.fields); break;
            case DC_SIZE: count = static_cast<std::int32_t>(DevMode::kAnsiSize); break;
            case DC_EXTRA: count = static_cast<std::int32_t>(dm.driver_bytes.size()); break;
            case DC_VERSION: count = dm.spec_version; break;
            case DC_DRIVER: count = dm.driver_version; break;
            case DC_DUPLEX: count = (dm.fields & DM_DUPLEX) ? 1 : 0; break;
            case DC_ORIENTATION: count = 90; break;
            case DC_COPIES: count = 999; break;
            case DC_TRUETYPE: count = 1; break;
            default: count = -1; break;
        }
        result = count;
        // Bytes are written only for the list capabilities. A failed write makes the answer -1.
        if (out && !bytes.empty() && !memory().write(out, bytes, "DeviceCapabilitiesA")) result = -1;
        // With an output buffer and a non-negative answer, an injected LargerSecond fault adds its
        // value to the answer.
        if (out && result >= 0)
            if (auto f = calls().take("DeviceCapabilitiesA", {Fault::LargerSecond}, capability))
                result += static_cast<std::int32_t>(f->value);
    }
    calls().record({"DeviceCapabilitiesA",
                    {arg_text(device), arg_text(port), arg(capability), arg_addr(out), arg_addr(devmode)},
                    arg(result)});
    return result;
}

bool AddFormA(std::int32_t printer, std::uint32_t level, Address form) {
    auto& s = spooler();
    bool ok = false;
    std::string name;
    auto* h = s.handle(printer);
    // Only level 1 is served, and only on a printer that may be changed.
    if (h && !calls().take("AddFormA", {Fault::Fail, Fault::Denied}) && level == 1 && s.find(h->printer)->may_change) {
        std::uint8_t b[kFormInfo1Size];
        if (memory().read(form, b, sizeof b, "AddFormA")) {
            name = memory().read_text(get32(b + 4), "AddFormA");
            // FORM_INFO_1: flags at 0, name pointer at 4, width at 8, height at 12, then left,
            // top, right and bottom at 16 to 28.
            Form f{name, get32(b), static_cast<std::int32_t>(get32(b + 8)), static_cast<std::int32_t>(get32(b + 12)),
                   static_cast<std::int32_t>(get32(b + 16)), static_cast<std::int32_t>(get32(b + 20)),
                   static_cast<std::int32_t>(get32(b + 24)), static_cast<std::int32_t>(get32(b + 28))};
            // The name must be non-empty and not yet known, the size positive, and the area
            // non-empty and inside the paper. Left 0 and right equal to the width passes.
            ok = !name.empty() && !s.form(name) && f.width > 0 && f.height > 0 && f.left >= 0 && f.top >= 0 &&
                 f.left < f.right && f.top < f.bottom && f.right <= f.width && f.bottom <= f.height;
            if (ok) {
                // A form is stored as a user form whatever flags the caller passed.
                f.flags = FORM_USER;
                s.forms_state().push_back(f);
            }
        }
    }
    calls().record({"AddFormA", {arg(printer), arg(level), arg_addr(form) + "->" + arg_text(name)}, arg(ok)});
    return ok;
}

bool DeleteFormA(std::int32_t printer, const rt::String& name) {
    auto& s = spooler();
    bool ok = false;
    auto* h = s.handle(printer);
    if (h && !calls().take("DeleteFormA", {Fault::Fail, Fault::Denied}) && !name.is_null() &&
        s.find(h->printer)->may_change) {
        auto& forms = s.forms_state();
        // Names match without regard to ASCII case, and only the first match is considered.
        auto it = std::find_if(forms.begin(), forms.end(), [&](const Form& f) { return same_name(f.name, name.str()); });
        // Built-in forms are never removed, and the call then answers false.
        if (it != forms.end() && it->flags != FORM_BUILTIN) {
            forms.erase(it);
            ok = true;
        }
    }
    calls().record({"DeleteFormA", {arg(printer), arg_text(name)}, arg(ok)});
    return ok;
}

}  // namespace win32
