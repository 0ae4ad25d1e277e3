#include "platform/win32/spooler.h"

#include <algorithm>

#include "platform/runtime/encoding.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/win32/calls.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"

namespace win32 {

namespace {
constexpr const char* kDevModePerUser = "HKEY_CURRENT_USER\\Printers\\DevModePerUser";
constexpr const char* kConnections = "HKEY_CURRENT_USER\\Printers\\Connections";
constexpr const char* kLocalPrinters = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
constexpr const char* kServers =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\LanMan Print "
    "Services\\Servers";
constexpr const char* kConfigPrinters = "HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\Control\\Print\\Printers";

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

DevMode standard_devmode(const Printer& p) {
    DevMode d;
    d.device_name = p.name;
    d.driver_version = 0x0100;
    d.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
               DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION |
               DM_COLLATE | DM_FORMNAME;
    d.orientation = DMORIENT_PORTRAIT;
    if (!p.papers.empty()) {
        d.paper_size = p.papers.front().code;
        d.paper_width = static_cast<std::int16_t>(p.papers.front().width);
        d.paper_length = static_cast<std::int16_t>(p.papers.front().length);
        d.form_name = p.papers.front().name;
    }
    d.scale = 100;
    d.copies = 1;
    d.default_source = p.bins.empty() ? 7 : p.bins.front().code;  // DMBIN_AUTO without bins
    if (!p.resolutions.empty()) {
        d.print_quality = static_cast<std::int16_t>(p.resolutions.front().first);
        d.y_resolution = static_cast<std::int16_t>(p.resolutions.front().second);
    }
    d.color = 1;   // DMCOLOR_MONOCHROME
    d.duplex = 1;  // DMDUP_SIMPLEX
    d.tt_option = 1;
    d.collate = 0;
    return d;
}

std::string Printer::server() const {
    if (!network()) return {};
    std::string rest = name.substr(2);
    return rest.substr(0, rest.find('\\'));
}

std::string Printer::share_name() const {
    if (!network()) return share;
    std::string rest = name.substr(2);
    std::size_t at = rest.find('\\');
    return at == std::string::npos ? std::string() : rest.substr(at + 1);
}

std::vector<long> SpoolJob::sequence() const {
    std::vector<long> out;
    out.reserve(pages.size());
    for (auto& p : pages) out.push_back(p.number);
    return out;
}

// --- the machine ------------------------------------------------------------------------------

Spooler& spooler(rt::Application& app) { return app.service<Spooler>(); }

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

void Spooler::remove_all_printers() {
    while (!printers_.empty()) remove_printer(std::string(printers_.front().name));
}

const Printer* Spooler::find(std::string_view name) const {
    for (const auto& p : printers_)
        if (same_name(p.name, name)) return &p;
    return nullptr;
}

Printer* Spooler::find_mut(std::string_view name) { return const_cast<Printer*>(find(name)); }

Printer* Spooler::printer(std::string_view name) { return find_mut(name); }

bool Spooler::add_printer(const Printer& given) {
    if (given.name.empty() || find(given.name)) return false;
    Printer p = given;
    if (p.papers.empty()) p.papers = {{1, "Letter", 2159, 2794}, {9, "A4", 2100, 2970}};
    if (p.resolutions.empty()) p.resolutions = {{600, 600}};
    p.attributes &= ~PRINTER_ATTRIBUTE_DEFAULT;
    p.attributes |= p.network() ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
    if (!p.network() && !p.share.empty()) p.attributes |= PRINTER_ATTRIBUTE_SHARED;
    if (p.driver_defaults.fields == 0) p.driver_defaults = standard_devmode(p);
    p.driver_defaults.device_name = p.name;
    printers_.push_back(p);

    auto& reg = registry(app_);
    reg.set_string(kDevicesKey, p.name, "winspool," + p.port);
    profile(app_).win_ini().set("Devices", p.name, p.driver + "," + p.port);
    if (p.network()) reg.create_key(std::string(kConnections) + "\\,," + p.server() + "," + p.share_name());
    auto place = default_settings_place(p);
    reg.set_binary(place.first, place.second, p.driver_defaults.wide());
    if (default_printer().empty() || !find(default_printer())) set_default_printer(p.name);
    return true;
}

bool Spooler::remove_printer(std::string_view name) {
    const Printer* found = find(name);
    if (!found) return false;
    Printer p = *found;
    bool was_default = same_name(default_printer(), p.name);
    printers_.erase(printers_.begin() + (found - printers_.data()));
    auto& reg = registry(app_);
    reg.delete_value(kDevicesKey, p.name);
    profile(app_).win_ini().remove("Devices", p.name);
    auto user = user_settings_place(p);
    if (p.network()) {
        reg.delete_key(user.first);
        reg.delete_key(std::string(kServers) + "\\" + p.server() + "\\Printers\\" + p.share_name());
    } else {
        reg.delete_value(user.first, user.second);
        reg.delete_key(std::string(kLocalPrinters) + "\\" + p.name);
    }
    if (was_default) {
        if (!printers_.empty()) {
            set_default_printer(std::string(printers_.front().name));
        } else {
            reg.delete_value(kWindowsKey, "Device");
            profile(app_).win_ini().remove("windows", "device");
            reg.delete_value(kConfigPrinters, "Default");
        }
    }
    return true;
}

std::string Spooler::default_printer() const {
    auto v = profile(app_).get("windows", "device");
    return v ? first_field(*v) : std::string();
}

bool Spooler::set_default_printer(std::string_view name) {
    const Printer* p = find(name);
    if (!p) return false;
    registry(app_).set_string(kWindowsKey, "Device", p->name + ",winspool," + p->port);
    profile(app_).win_ini().set("windows", "device", p->name + "," + p->driver + "," + p->port);
    registry(app_).set_string(kConfigPrinters, "Default", p->name);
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

DevMode Spooler::effective_devmode(std::string_view name) const {
    const Printer* p = find(name);
    if (!p) return {};
    DevMode base = p->driver_defaults;
    if (auto d = default_devmode(name)) {
        base = *d;
        if (base.driver_bytes.size() != p->driver_defaults.driver_bytes.size())
            base.driver_bytes = p->driver_defaults.driver_bytes;
    }
    base.fields = p->driver_defaults.fields;
    DevMode out = base;
    if (auto u = user_devmode(name)) {
        out = DevMode::merge(base, *u);
        // Settings that name a form but no paper: the form is the paper.
        if ((u->fields & DM_FORMNAME) && !(u->fields & DM_PAPERSIZE)) choose_form(*p, out);
    }
    out.device_name = p->name;
    out.spec_version = p->driver_defaults.spec_version;
    out.driver_version = p->driver_defaults.driver_version;
    return out;
}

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
    auto it = handles_.find(h);
    if (it == handles_.end() || !find(it->second.printer)) return nullptr;
    return &it->second;
}

std::string Spooler::printer_of(std::int32_t h) const {
    auto it = handles_.find(h);
    return it == handles_.end() ? std::string() : it->second.printer;
}

std::int32_t Spooler::open_handle(const Printer& p, std::uint32_t access) {
    std::int32_t h = app_.allocate_handle(rt::HandleKind::Printer);
    handles_[h] = OpenHandle{p.name, access};
    return h;
}

bool Spooler::close_handle(std::int32_t h) {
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
    if (!dcs_.erase(dc)) return false;
    app_.release_handle(dc);
    return true;
}

// --- jobs ---------------------------------------------------------------------------------------

long Spooler::start_doc(const DocInfo& info) {
    std::string name = info.printer.empty() ? default_printer() : info.printer;
    const Printer* found = find(name);
    if (!found) return -1;
    SpoolJob j;
    j.id = next_job_++;
    j.printer = found->name;
    j.document = info.document;
    j.output = info.output;
    j.copies = info.copies;
    j.collate = info.collate;
    j.cancel_dialog = info.cancel_dialog;
    j.devmode = info.devmode;
    jobs_.push_back(std::move(j));
    trim();
    return jobs_.back().id;
}

namespace {
SpoolJob* find_open(std::vector<SpoolJob>& jobs, long job) {
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
        if (it->id == job) return it->status == JobStatus::Spooling ? &*it : nullptr;
    return nullptr;
}
}  // namespace

int Spooler::write_page(long job, long number, std::string_view text) {
    SpoolJob* j = find_open(jobs_, job);
    if (!j) return -1;
    if (j->cancel_dialog && cancel_after_ >= 0 && static_cast<long>(j->pages.size()) >= cancel_after_) {
        cancel_after_ = -1;
        j->status = JobStatus::Cancelled;
        return 0;
    }
    j->pages.push_back({number, std::string(text)});
    return 1;
}

int Spooler::end_doc(long job) {
    SpoolJob* j = find_open(jobs_, job);
    if (!j) return -1;
    j->status = JobStatus::Printed;
    return 1;
}

int Spooler::fail_doc(long job, std::string_view why) {
    SpoolJob* j = find_open(jobs_, job);
    if (!j) return -1;
    j->status = JobStatus::Error;
    j->error = std::string(why);
    return 1;
}

std::size_t Spooler::open_jobs() const {
    std::size_t n = 0;
    for (auto& j : jobs_)
        if (j.status == JobStatus::Spooling) ++n;
    return n;
}

long Spooler::queued_jobs(const Printer& p) const {
    long n = p.waiting_jobs;
    for (auto& j : jobs_)
        if (j.status == JobStatus::Spooling && same_name(j.printer, p.name)) ++n;
    return n;
}

void Spooler::trim() {
    if (jobs_.size() <= kJournalLimit) return;
    // Drop the oldest finished half; open jobs stay.
    std::size_t drop = kJournalLimit / 2, dropped = 0;
    std::vector<SpoolJob> kept;
    kept.reserve(jobs_.size());
    for (auto& j : jobs_) {
        if (dropped < drop && j.status != JobStatus::Spooling) {
            ++dropped;
            continue;
        }
        kept.push_back(std::move(j));
    }
    jobs_ = std::move(kept);
}

// --- byte images ----------------------------------------------------------------------------------

namespace {

// Records at the front, their texts and DEVMODEs after them; every pointer
// is the buffer's base plus an offset.
class Image {
public:
    Image(Address base, std::size_t fixed) : base_(base), bytes_(fixed, '\0') {}
    std::uint8_t* at(std::size_t off) { return reinterpret_cast<std::uint8_t*>(bytes_.data()) + off; }
    void field(std::size_t off, std::uint32_t v) { put32(at(off), v); }
    // A zero-terminated text; 0 for an empty text when `null_if_empty`.
    Address text(const std::string& s, bool null_if_empty = true) {
        if (s.empty() && null_if_empty) return 0;
        std::size_t off = bytes_.size();
        bytes_ += s;
        bytes_ += '\0';
        return base_ + static_cast<Address>(off);
    }
    Address block(const std::string& b) {
        while (bytes_.size() % 4) bytes_ += '\0';
        std::size_t off = bytes_.size();
        bytes_ += b;
        return base_ + static_cast<Address>(off);
    }
    const std::string& bytes() const noexcept { return bytes_; }

private:
    Address base_;
    std::string bytes_;
};

// PRINTER_INFO_2A of `p` at record offset `rec`.
void printer_info_2(Image& im, std::size_t rec, const Printer& p, const Spooler& s) {
    DevMode dm = s.effective_devmode(p.name);
    Address devmode = im.block(dm.ansi());
    std::uint32_t attrs = p.attributes;
    if (same_name(s.default_printer(), p.name)) attrs |= PRINTER_ATTRIBUTE_DEFAULT;
    im.field(rec + 0, im.text(p.network() ? "\\\\" + p.server() : std::string()));
    im.field(rec + 4, im.text(p.name));
    im.field(rec + 8, im.text(p.share_name()));
    im.field(rec + 12, im.text(p.port));
    im.field(rec + 16, im.text(p.driver));
    im.field(rec + 20, im.text(p.comment));
    im.field(rec + 24, im.text(p.location));
    im.field(rec + 28, devmode);
    im.field(rec + 32, 0);                     // pSepFile
    im.field(rec + 36, im.text("WinPrint"));   // pPrintProcessor
    im.field(rec + 40, im.text("RAW"));        // pDatatype
    im.field(rec + 44, 0);                     // pParameters
    im.field(rec + 48, 0);                     // pSecurityDescriptor
    im.field(rec + 52, attrs);
    im.field(rec + 56, 1);                     // Priority
    im.field(rec + 60, 1);                     // DefaultPriority
    im.field(rec + 64, 0);                     // StartTime
    im.field(rec + 68, 0);                     // UntilTime
    im.field(rec + 72, p.status);
    im.field(rec + 76, static_cast<std::uint32_t>(s.queued_jobs(p)));
    im.field(rec + 80, 0);                     // AveragePPM
}

// PRINTER_INFO_1A.
void printer_info_1(Image& im, std::size_t rec, const Printer& p) {
    im.field(rec + 0, 0x00800000);  // PRINTER_ENUM_ICON8
    im.field(rec + 4, im.text(p.name + "," + p.driver + "," + p.location));
    im.field(rec + 8, im.text(p.name));
    im.field(rec + 12, im.text(p.comment));
}

// How a buffer-filling call answers: the faults it knows, then the size.
// `records` is what a Fail fault leaves the caller with as the returned count.
struct Fill {
    bool ok = false;
    std::uint32_t needed = 0;
    std::uint32_t returned = 0;
};

Fill fill(std::string_view call, Address buffer, std::uint32_t size, const std::string& image, std::uint32_t count) {
    auto& c = calls();
    auto need = static_cast<std::uint32_t>(image.size());
    if (auto f = c.take(call, {Fault::Fail, Fault::Denied})) return {false, 0, static_cast<std::uint32_t>(f->value)};
    if (c.take(call, {Fault::GrowForever})) return {false, std::max(need, size) + 64, 0};
    if (size < need) return {false, need, 0};
    if (c.take(call, {Fault::GrowOnce})) return {false, need + 256, 0};
    if (!memory().write(buffer, image, call)) return {false, need, 0};
    return {true, need, count};
}

bool valid_devmode_at(Address a, std::string_view by, std::optional<DevMode>* out = nullptr) {
    std::string bytes;
    if (!memory().read(a, bytes, DevMode::kCopied, by)) return false;
    std::size_t size = get16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 36);
    std::size_t extra = get16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 38);
    std::size_t whole = std::max(size, DevMode::kCopied) + extra;
    if (whole > DevMode::kCopied && memory().room(a) >= whole) memory().read(a, bytes, whole, by);
    auto dm = DevMode::from_ansi(bytes);
    if (out) *out = dm;
    return dm.has_value();
}

std::string defaults_text(Address a) {
    if (!a) return "0";
    std::uint8_t b[kPrinterDefaultsSize];
    if (!memory().read(a, b, sizeof b, "OpenPrinterA")) return arg_addr(a) + "?";
    return "{" + std::to_string(get32(b)) + ", " + std::to_string(get32(b + 4)) + ", " + std::to_string(get32(b + 8)) +
           "}";
}

}  // namespace

// --- winspool.drv --------------------------------------------------------------------------------

bool EnumPrintersA(std::uint32_t flags, const rt::String& name, std::uint32_t level, Address buffer,
                   std::uint32_t size, std::uint32_t& needed, std::uint32_t& returned) {
    auto& s = spooler();
    std::vector<const Printer*> list;
    if (flags & PRINTER_ENUM_DEFAULT) {
        if (const Printer* p = s.find(s.default_printer())) list.push_back(p);
    } else {
        bool nt = nt_family();
        for (const auto& p : s.printers())
            if (((flags & PRINTER_ENUM_LOCAL) && (!p.network() || !nt)) ||
                ((flags & PRINTER_ENUM_CONNECTIONS) && p.network() && nt))
                if (const Printer* q = s.find(p.name)) list.push_back(q);
    }
    Fill r;
    if (level == 1 || level == 2) {
        std::size_t rec = level == 1 ? kPrinterInfo1Size : kPrinterInfo2Size;
        Image im(buffer, rec * list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (level == 1) printer_info_1(im, i * rec, *list[i]);
            else printer_info_2(im, i * rec, *list[i], s);
        }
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
    if (h && level == 1) {
        const Printer& p = *s.find(h->printer);
        // The queue: the waiting documents, then the jobs being sent.
        std::vector<std::pair<long, std::string>> queue;
        for (long i = 1; i <= p.waiting_jobs; ++i) queue.emplace_back(i, "文档 " + std::to_string(i));
        for (const auto& j : s.journal())
            if (j.status == JobStatus::Spooling && same_name(j.printer, p.name)) queue.emplace_back(1000 + j.id, j.document);
        std::size_t from = std::min<std::size_t>(first, queue.size());
        std::size_t n = std::min<std::size_t>(count, queue.size() - from);
        Image im(buffer, kJobInfo1Size * n);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t rec = i * kJobInfo1Size;
            const auto& [id, doc] = queue[from + i];
            im.field(rec + 0, static_cast<std::uint32_t>(id));
            im.field(rec + 4, im.text(p.name));
            im.field(rec + 8, im.text("\\\\WAREHOUSE"));
            im.field(rec + 12, im.text("operator"));
            im.field(rec + 16, im.text(doc, false));
            im.field(rec + 20, im.text("RAW"));
            im.field(rec + 24, 0);
            im.field(rec + 28, 0);
            im.field(rec + 32, 1);
            im.field(rec + 36, static_cast<std::uint32_t>(from + i + 1));
            im.field(rec + 40, 1);
            im.field(rec + 44, 0);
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
    std::string shown = defaults_text(defaults);
    if (!calls().take("OpenPrinterA", {Fault::Fail, Fault::Denied}) && !name.is_null()) {
        const Printer* p = s.find(name.str());
        std::uint32_t access = PRINTER_ACCESS_USE;
        bool readable = true;
        if (defaults) {
            std::uint8_t b[kPrinterDefaultsSize];
            readable = memory().read(defaults, b, sizeof b, "OpenPrinterA");
            if (readable && get32(b + 8)) access = get32(b + 8);
        }
        if (p && readable && p->may_open && (!(access & PRINTER_ACCESS_ADMINISTER) || p->may_change))
            h = s.open_handle(*p, access);
    }
    printer = h;
    calls().record({"OpenPrinterA", {arg_text(name), arg_out(h), shown}, arg(h != 0)});
    return h != 0;
}

bool ClosePrinter(std::int32_t printer) {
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
    if (h && !calls().take("SetPrinterA", {Fault::Fail, Fault::Denied})) {
        Printer& p = *s.printer(h->printer);
        if (!p.may_change) {
            ok = false;
        } else if (level == 0) {
            ok = true;
            if (command == PRINTER_CONTROL_PAUSE) p.status |= PRINTER_STATUS_PAUSED;
            else if (command == PRINTER_CONTROL_RESUME) p.status &= ~PRINTER_STATUS_PAUSED;
            else if (command == PRINTER_CONTROL_PURGE) p.waiting_jobs = 0;
            else ok = false;
        } else if (level == 2 && command == 0) {
            std::uint8_t rec[kPrinterInfo2Size];
            std::optional<DevMode> dm;
            if (memory().read(info, rec, sizeof rec, "SetPrinterA")) {
                Address devmode = get32(rec + 28);
                ok = !devmode || valid_devmode_at(devmode, "SetPrinterA", &dm);
            }
            if (ok) {
                p.comment = memory().read_text(get32(rec + 20), "SetPrinterA");
                p.location = memory().read_text(get32(rec + 24), "SetPrinterA");
                std::uint32_t attrs = get32(rec + 52);
                std::uint32_t kind = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK;
                p.attributes = (p.attributes & kind) | (attrs & ~(kind | PRINTER_ATTRIBUTE_DEFAULT));
                // The 9x family keeps the default printer this way.
                if ((attrs & PRINTER_ATTRIBUTE_DEFAULT) && !nt_family()) {
                    profile().set("windows", "device", p.name + "," + p.driver + "," + p.port);
                    registry().set_string(kConfigPrinters, "Default", p.name);
                }
                if (dm) s.store_user_devmode(p, DevMode::merge(s.effective_devmode(p.name), *dm));
            }
        }
    }
    calls().record({"SetPrinterA", {arg(printer), arg(level), arg_addr(info), arg(command)}, arg(ok)});
    return ok;
}

bool GetDefaultPrinterA(Address buffer, std::uint32_t& size) {
    std::string name = spooler().default_printer();
    if (calls().take("GetDefaultPrinterA", {Fault::NoName})) name.clear();
    bool ok = false;
    std::uint32_t given = size;
    if (!name.empty()) {
        auto need = static_cast<std::uint32_t>(name.size() + 1);
        if (buffer && size >= need) ok = memory().write(buffer, name.c_str(), need, "GetDefaultPrinterA");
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
    sheet_members(d, r, [](std::int16_t& member, int& shown) { member = static_cast<std::int16_t>(shown); });
    d.form_name = r.form_name.str();
}
}  // namespace

std::int32_t DocumentPropertiesA(std::int32_t hwnd, std::int32_t printer, const rt::String& device, Address out,
                                 Address in, std::uint32_t mode) {
    auto& s = spooler();
    std::int32_t result = -1;
    auto* h = s.handle(printer);
    if (auto f = calls().take("DocumentPropertiesA", {Fault::Value}, mode)) {
        result = static_cast<std::int32_t>(f->value);
    } else if (h) {
        const Printer& p = *s.find(h->printer);
        DevMode dm = s.effective_devmode(p.name);
        if (mode == 0) {
            result = static_cast<std::int32_t>(dm.ansi_size());
        } else {
            result = 1;
            if ((mode & DM_IN_BUFFER) && in) {
                std::optional<DevMode> given;
                if (valid_devmode_at(in, "DocumentPropertiesA", &given)) dm = DevMode::merge(dm, *given);
                else result = -1;
            }
            if (result == 1 && (mode & DM_IN_PROMPT)) {
                auto req = sheet_of(dm, hwnd, p.name);
                result = ui::desktop().printer_sheet(req);
                if (result == 1) apply_sheet(dm, req);
            }
            if (result == 1 && (mode & DM_OUT_BUFFER) && out)
                if (!memory().write(out, dm.ansi(), "DocumentPropertiesA")) result = -1;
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
        if (out && !bytes.empty() && !memory().write(out, bytes, "DeviceCapabilitiesA")) result = -1;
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
    if (h && !calls().take("AddFormA", {Fault::Fail, Fault::Denied}) && level == 1 && s.find(h->printer)->may_change) {
        std::uint8_t b[kFormInfo1Size];
        if (memory().read(form, b, sizeof b, "AddFormA")) {
            name = memory().read_text(get32(b + 4), "AddFormA");
            Form f{name, get32(b), static_cast<std::int32_t>(get32(b + 8)), static_cast<std::int32_t>(get32(b + 12)),
                   static_cast<std::int32_t>(get32(b + 16)), static_cast<std::int32_t>(get32(b + 20)),
                   static_cast<std::int32_t>(get32(b + 24)), static_cast<std::int32_t>(get32(b + 28))};
            ok = !name.empty() && !s.form(name) && f.width > 0 && f.height > 0 && f.left >= 0 && f.top >= 0 &&
                 f.left < f.right && f.top < f.bottom && f.right <= f.width && f.bottom <= f.height;
            if (ok) {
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
        auto it = std::find_if(forms.begin(), forms.end(), [&](const Form& f) { return same_name(f.name, name.str()); });
        if (it != forms.end() && it->flags != FORM_BUILTIN) {
            forms.erase(it);
            ok = true;
        }
    }
    calls().record({"DeleteFormA", {arg(printer), arg_text(name)}, arg(ok)});
    return ok;
}

// --- gdi32 --------------------------------------------------------------------------------------

namespace printer_dc {

std::int32_t CreateDCA(Address driver, const rt::String& device, Address output, Address devmode) {
    auto& s = spooler();
    std::int32_t dc = 0;
    std::string drv = memory().read_text(driver, "CreateDCA");
    if (!calls().take("CreateDCA", {Fault::Fail}) && !device.is_null())
        if (const Printer* p = s.find(device.str()))
            if (!devmode || valid_devmode_at(devmode, "CreateDCA")) dc = s.open_dc(*p);
    calls().record({"CreateDCA", {driver ? arg_text(drv) : "0", arg_text(device), arg_addr(output), arg_addr(devmode)},
                    arg(dc)});
    return dc;
}

std::int32_t ResetDCA(std::int32_t dc, Address devmode) {
    auto& s = spooler();
    std::int32_t r = 0;
    if (s.has_dc(dc) && devmode && valid_devmode_at(devmode, "ResetDCA")) r = dc;
    calls().record({"ResetDCA", {arg(dc), arg_addr(devmode)}, arg(r)});
    return r;
}

bool DeleteDC(std::int32_t dc) {
    bool ok = spooler().close_dc(dc);
    calls().record({"DeleteDC", {arg(dc)}, arg(ok)});
    return ok;
}

}  // namespace printer_dc

}  // namespace win32
