// The spooler's machine: its printers, the default printer, the stored
// settings (DEVMODEW values in the registry), the forms table and the open
// printer handles and DCs.  The jobs are in spooler_jobs.cpp, the winspool
// calls in winspool.cpp, the printer DCs' gdi32 calls in printer_dc.cpp.
#include "platform/win32/spooler.h"

#include <algorithm>

#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"

namespace win32 {

namespace {
// Holds the per-user settings of local printers, one binary value named after each printer.
constexpr const char* kDevModePerUser = "HKEY_CURRENT_USER\\Printers\\DevModePerUser";
// Holds one key per network connection, named ",,server,share", whose DevMode value keeps that
// printer's per-user settings.
constexpr const char* kConnections = "HKEY_CURRENT_USER\\Printers\\Connections";
// Each local printer's key here holds its "Default DevMode" value.
constexpr const char* kLocalPrinters = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
// Each network printer's default settings are kept under its server and share name here.
constexpr const char* kServers =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\LanMan Print "
    "Services\\Servers";

// The standard forms every machine has (thousandths of a millimetre).
const Form kBuiltinForms[] = {
    {"Letter", FORM_BUILTIN, 215900, 279400, 0, 0, 215900, 279400},
    {"Legal", FORM_BUILTIN, 215900, 355600, 0, 0, 215900, 355600},
    {"A4", FORM_BUILTIN, 210000, 297000, 0, 0, 210000, 297000},
    {"A5", FORM_BUILTIN, 148000, 210000, 0, 0, 148000, 210000},
    {"B5 (JIS)", FORM_BUILTIN, 182000, 257000, 0, 0, 182000, 257000},
    {"Envelope #10", FORM_BUILTIN, 104775, 241300, 0, 0, 104775, 241300},
};

// The first field of a "device" entry.
std::string first_field(const std::string& entry) { return entry.substr(0, entry.find(',')); }

}  // namespace

// Builds driver defaults from the printer's first paper, first bin and first resolution, and sets
// fields to claim every member filled here. Paper sizes are in tenths of a millimetre, so Letter
// is 2159 by 2794, and they are clamped into the int16 range.
DevMode standard_devmode(const Printer& p) {
    DevMode d;
    d.device_name = p.name;
    d.driver_version = 0x0100;
    d.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
               DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION |
               DM_COLLATE | DM_FORMNAME;
    d.orientation = DMORIENT_PORTRAIT;
    // Without papers, the paper members keep DevMode's own defaults.
    if (!p.papers.empty()) {
        d.paper_size = p.papers.front().code;
        d.paper_width = static_cast<std::int16_t>(std::clamp(p.papers.front().width, 0, 32767));
        d.paper_length = static_cast<std::int16_t>(std::clamp(p.papers.front().length, 0, 32767));
        d.form_name = p.papers.front().name;
    }
    d.scale = 100;
    d.copies = 1;
    d.default_source = p.bins.empty() ? 7 : p.bins.front().code;  // DMBIN_AUTO without bins
    if (!p.resolutions.empty()) {
        // The first resolution's x value goes into print_quality and its y value into
        // y_resolution.
        d.print_quality = static_cast<std::int16_t>(std::clamp(p.resolutions.front().first, -32768, 32767));
        d.y_resolution = static_cast<std::int16_t>(std::clamp(p.resolutions.front().second, -32768, 32767));
    }
    d.color = 1;   // DMCOLOR_MONOCHROME
    d.duplex = 1;  // DMDUP_SIMPLEX
    d.tt_option = 1;
    d.collate = 0;
    return d;
}

// For "\\srv\laser", rest is "srv\laser" and the server is "srv". A local printer has none.
std::string Printer::server() const {
    if (!network()) return {};
    std::string rest = name.substr(2);
    return rest.substr(0, rest.find('\\'));
}

// A network printer's share is the text after the server: "laser" for "\\srv\laser", or "" without
// a second backslash. A local printer returns its share field.
std::string Printer::share_name() const {
    if (!network()) return share;
    std::string rest = name.substr(2);
    std::size_t at = rest.find('\\');
    return at == std::string::npos ? std::string() : rest.substr(at + 1);
}


// --- the machine ------------------------------------------------------------------------------

Spooler& spooler(rt::Application& app) { return app.service<Spooler>(); }

// Every spooler starts with the built-in forms and one printer, which add_printer makes the
// default.
Spooler::Spooler(rt::Application& app) : app_(app) {
    forms_.assign(std::begin(kBuiltinForms), std::end(kBuiltinForms));
    add_printer({kDefaultPrinter, "Generic / Text Only", "LPT1:"});
}

void Spooler::reset() {
    for (auto& [h, o] : handles_) app_.release_handle(h);
    for (auto& [h, d] : dcs_) app_.release_handle(h);
    handles_.clear();
    dcs_.clear();
    printers_.clear();
    registry(app_).clear();
    profile(app_).win_ini() = IniFile();
    forms_.assign(std::begin(kBuiltinForms), std::end(kBuiltinForms));
    jobs_.clear();
    next_job_ = 1;
    cancel_after_ = -1;
    add_printer({kDefaultPrinter, "Generic / Text Only", "LPT1:"});
}

// The name is copied because remove_printer erases the Printer that holds it. Each removal also
// hands the default on to the next front printer.
void Spooler::remove_all_printers() {
    while (!printers_.empty()) remove_printer(std::string(printers_.front().name));
}

// Returns the first printer whose name matches by same_name. The pointer points into printers_ and
// is valid only until the next add or remove.
const Printer* Spooler::find(std::string_view name) const {
    for (const auto& p : printers_)
        if (same_name(p.name, name)) return &p;
    return nullptr;
}

Printer* Spooler::find_mut(std::string_view name) { return const_cast<Printer*>(find(name)); }

Printer* Spooler::printer(std::string_view name) { return find_mut(name); }

// Rejects an empty name or one that matches an existing printer. A printer given without papers
// gets Letter and A4, and one without resolutions gets 600 by 600.
bool Spooler::add_printer(const Printer& given) {
    if (given.name.empty() || find(given.name)) return false;
    Printer p = given;
    if (p.papers.empty()) p.papers = {{1, "Letter", 2159, 2794}, {9, "A4", 2100, 2970}};
    if (p.resolutions.empty()) p.resolutions = {{600, 600}};
    // The default is tracked in win.ini's windows/device entry, not in the attributes, so a
    // DEFAULT flag passed in is dropped.
    p.attributes &= ~PRINTER_ATTRIBUTE_DEFAULT;
    p.attributes |= p.network() ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
    if (!p.network() && !p.share.empty()) p.attributes |= PRINTER_ATTRIBUTE_SHARED;
    // A fields value of 0 means no driver defaults were given. device_name is forced to the
    // printer's name either way.
    if (p.driver_defaults.fields == 0) p.driver_defaults = standard_devmode(p);
    p.driver_defaults.device_name = p.name;
    printers_.push_back(p);

    auto& reg = registry(app_);
    // The printer is listed both in the registry's devices key as "winspool,port" and in win.ini's
    // Devices section as "driver,port".
    reg.set_string(kDevicesKey, p.name, "winspool," + p.port);
    profile(app_).win_ini().set("Devices", p.name, p.driver + "," + p.port);
    // For "\\srv\laser" the connection key ends in ",,srv,laser".
    if (p.network()) reg.create_key(std::string(kConnections) + "\\,," + p.server() + "," + p.share_name());
    auto place = default_settings_place(p);
    // The defaults are stored as a wide DEVMODE, which default_devmode reads back.
    reg.set_binary(place.first, place.second, p.driver_defaults.wide());
    // The new printer becomes the default when there is none, or when the current default names a
    // printer that no longer exists.
    if (default_printer().empty() || !find(default_printer())) set_default_printer(p.name);
    return true;
}

bool Spooler::remove_printer(std::string_view name) {
    const Printer* found = find(name);
    if (!found) return false;
    // Copied before the erase, since found points into printers_.
    Printer p = *found;
    bool was_default = same_name(default_printer(), p.name);
    printers_.erase(printers_.begin() + (found - printers_.data()));
    auto& reg = registry(app_);
    reg.delete_value(kDevicesKey, p.name);
    profile(app_).win_ini().remove("Devices", p.name);
    auto user = user_settings_place(p);
    // For a network printer, the whole connection key goes, its user settings with it, and so does
    // the server key. For a local printer, only its DevModePerUser value and its Printers key go.
    if (p.network()) {
        reg.delete_key(user.first);
        reg.delete_key(std::string(kServers) + "\\" + p.server() + "\\Printers\\" + p.share_name());
    } else {
        reg.delete_value(user.first, user.second);
        reg.delete_key(std::string(kLocalPrinters) + "\\" + p.name);
    }
    // The default passes to the first remaining printer. With no printers left, all three default
    // entries are removed.
    if (was_default) {
        if (!printers_.empty()) {
            set_default_printer(std::string(printers_.front().name));
        } else {
            reg.delete_value(kWindowsKey, "Device");
            profile(app_).win_ini().remove("windows", "device");
            reg.delete_value(kConfigPrintersKey, "Default");
        }
    }
    return true;
}

// Takes the first comma-separated field: "Laser,Generic,LPT1:" gives "Laser".
std::string Spooler::default_printer() const {
    auto v = profile(app_).get("windows", "device");
    return v ? first_field(*v) : std::string();
}

// Three places are kept in step: the registry's "name,winspool,port", win.ini's
// "name,driver,port", and the plain name under the config key.
bool Spooler::set_default_printer(std::string_view name) {
    const Printer* p = find(name);
    if (!p) return false;
    registry(app_).set_string(kWindowsKey, "Device", p->name + ",winspool," + p->port);
    profile(app_).win_ini().set("windows", "device", p->name + "," + p->driver + "," + p->port);
    registry(app_).set_string(kConfigPrintersKey, "Default", p->name);
    return true;
}

// --- settings ---------------------------------------------------------------------------------

std::pair<std::string, std::string> Spooler::user_settings_place(const Printer& p) const {
    if (p.network()) return {std::string(kConnections) + "\\,," + p.server() + "," + p.share_name(), "DevMode"};
    return {kDevModePerUser, p.name};
}

std::pair<std::string, std::string> Spooler::default_settings_place(const Printer& p) const {
    if (p.network())
        return {std::string(kServers) + "\\" + p.server() + "\\Printers\\" + p.share_name(), "Default DevMode"};
    return {std::string(kLocalPrinters) + "\\" + p.name, "Default DevMode"};
}

namespace {
// Only a binary value counts. A missing value or one of another type gives nullopt.
std::optional<DevMode> stored(rt::Application& app, const std::pair<std::string, std::string>& place) {
    auto v = registry(app).get(place.first, place.second);
    if (!v || v->type != RegType::Binary) return std::nullopt;
    return DevMode::from_wide(v->data);
}
}  // namespace

std::optional<DevMode> Spooler::user_devmode(std::string_view name) const {
    const Printer* p = find(name);
    return p ? stored(app_, user_settings_place(*p)) : std::nullopt;
}

std::optional<DevMode> Spooler::default_devmode(std::string_view name) const {
    const Printer* p = find(name);
    return p ? stored(app_, default_settings_place(*p)) : std::nullopt;
}

// An unknown printer name is ignored.
void Spooler::set_user_devmode(std::string_view name, const DevMode& dm) {
    if (const Printer* p = find(name)) {
        auto place = user_settings_place(*p);
        registry(app_).set_binary(place.first, place.second, dm.wide());
    }
}

void Spooler::clear_user_devmode(std::string_view name) {
    if (const Printer* p = find(name)) {
        auto place = user_settings_place(*p);
        registry(app_).delete_value(place.first, place.second);
    }
}

// Settings are layered: the driver defaults, replaced by the stored defaults when there are any,
// with the user settings merged over the result.
DevMode Spooler::effective_devmode(std::string_view name) const {
    const Printer* p = find(name);
    if (!p) return {};
    DevMode base = p->driver_defaults;
    if (auto d = default_devmode(name)) {
        base = *d;
        // The stored private driver bytes are kept only when their size matches the driver's own.
        // Otherwise the driver's own bytes are used.
        if (base.driver_bytes.size() != p->driver_defaults.driver_bytes.size())
            base.driver_bytes = p->driver_defaults.driver_bytes;
    }
    // fields always comes from the driver defaults, so stored settings cannot claim members the
    // driver lacks.
    base.fields = p->driver_defaults.fields;
    DevMode out = base;
    if (auto u = user_devmode(name)) {
        out = DevMode::merge(base, *u);
        // Settings that name a form but no paper: the form is the paper.
        if ((u->fields & DM_FORMNAME) && !(u->fields & DM_PAPERSIZE)) choose_form(*p, out);
    }
    // The name and version members always come from the printer, whatever was stored.
    out.device_name = p->name;
    out.spec_version = p->driver_defaults.spec_version;
    out.driver_version = p->driver_defaults.driver_version;
    return out;
}

// A printer paper with the same name wins and gives its code and size. Otherwise a form from
// forms_ gives DMPAPER_USER, with its size turned from thousandths into tenths of a millimetre:
// A4's 210000 becomes 2100. An unknown form leaves the paper members as they were.
void Spooler::choose_form(const Printer& p, DevMode& dm) const {
    for (const auto& paper : p.papers)
        if (same_name(paper.name, dm.form_name)) {
            dm.paper_size = paper.code;
            dm.paper_width = static_cast<std::int16_t>(std::clamp(paper.width, 0, 32767));
            dm.paper_length = static_cast<std::int16_t>(std::clamp(paper.length, 0, 32767));
            return;
        }
    if (const Form* f = form(dm.form_name)) {
        dm.paper_size = DMPAPER_USER;
        dm.paper_width = static_cast<std::int16_t>(std::clamp(f->width / 100, 0, 32767));
        dm.paper_length = static_cast<std::int16_t>(std::clamp(f->height / 100, 0, 32767));
    }
}

void Spooler::store_user_devmode(const Printer& p, const DevMode& given) {
    DevMode dm = given;
    dm.device_name = p.name;
    dm.fields = p.driver_defaults.fields;
    // Without stored user settings, a value equal to the effective settings is not written, so the
    // registry gains nothing the printer already gives.
    if (!user_devmode(p.name) && dm == effective_devmode(p.name)) return;  // nothing to keep
    set_user_devmode(p.name, dm);
}

const Form* Spooler::form(std::string_view name) const {
    for (const auto& f : forms_)
        if (same_name(f.name, name)) return &f;
    return nullptr;
}

// --- handles ----------------------------------------------------------------------------------

Spooler::OpenHandle* Spooler::handle(std::int32_t h) {
    // Returns null for an unknown handle and also for a handle whose printer has since been
    // removed.
    auto it = handles_.find(h);
    if (it == handles_.end() || !find(it->second.printer)) return nullptr;
    return &it->second;
}

// Still names the printer after it was removed. An unknown handle gives "".
std::string Spooler::printer_of(std::int32_t h) const {
    auto it = handles_.find(h);
    return it == handles_.end() ? std::string() : it->second.printer;
}

std::int32_t Spooler::open_handle(const Printer& p, std::uint32_t access) {
    std::int32_t h = app_.allocate_handle(rt::HandleKind::Printer);
    // The name is stored rather than a pointer, so the handle outlives changes to printers_.
    handles_[h] = OpenHandle{p.name, access};
    return h;
}

bool Spooler::close_handle(std::int32_t h) {
    // The handle is released only if this spooler held it, so a second close returns false without
    // releasing twice.
    if (!handles_.erase(h)) return false;
    app_.release_handle(h);
    return true;
}

std::int32_t Spooler::open_dc(const Printer& p) {
    std::int32_t h = app_.allocate_handle(rt::HandleKind::DC);
    dcs_[h] = p.name;
    return h;
}

bool Spooler::close_dc(std::int32_t dc) {
    // As with printer handles, only a DC this spooler opened is released.
    if (!dcs_.erase(dc)) return false;
    app_.release_handle(dc);
    return true;
}

}  // namespace win32
