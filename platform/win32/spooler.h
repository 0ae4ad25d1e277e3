// The simulated print spooler of the application
// (`app.service<win32::Spooler>()`, or `win32::spooler()` for the current
// one): the printers of the machine with their papers, bins, resolutions and
// settings, the forms table, open printer handles and printer DCs, and the
// print jobs sent to a printer or to a file.
//
// It has three faces:
//   - the winspool and gdi32 calls the library makes (below the class, as
//     free functions with the Windows names and arguments): pointers are
//     addresses of the application's simulated address space (memory.h),
//     so records are real byte images with text fields that point into the
//     caller's buffer, and nothing is ever written past a buffer;
//   - the state, which tests and the sample application set and read
//     directly (add_printer, printer(), forms(), user_devmode() ...), and
//     the job interface of the DataWindow engine (start_doc, write_page,
//     end_doc);
//   - the journal and faults of win32::Calls: every call is journaled, and
//     faults are injected by call name (calls.h lists the kinds; each call
//     below says which it knows).
//
// One truth: the spooler keeps no copy of what Windows keeps elsewhere.  The
// default printer is the first field of win.ini's [windows] "device" entry
// (on the NT family a view of the registry), and only its record carries
// PRINTER_ATTRIBUTE_DEFAULT.  A printer's stored default settings and the
// user's settings are DEVMODEW values in the registry: for a local printer
// "Default DevMode" of HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<name>
// and the value <name> of HKCU\Printers\DevModePerUser; for a network
// printer \\server\share "Default DevMode" of
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Print\Providers\LanMan Print Services\Servers\<server>\Printers\<share>
// and "DevMode" of HKCU\Printers\Connections\,,<server>,<share>.  A
// settings read answers the user's settings (their flagged members over the
// printer's default), else the printer's default, else the driver's own;
// user settings that flag a form name but no paper size take the paper of
// that name, or the form of that name as a paper of its own size.
//
// Text is GBK everywhere here; DEVMODEW names are UTF-16LE.
//
// Where each part lives: spooler.cpp the machine (printers, the default,
// settings, forms, handles), spooler_jobs.cpp the jobs, winspool.cpp the
// winspool calls, printer_dc.cpp the printer DCs, spooler_images.h the byte
// images the calls write and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/string.h"
#include "platform/win32/devmode.h"
#include "platform/win32/memory.h"

namespace win32 {

// --- constants -------------------------------------------------------------------------------
inline constexpr std::uint32_t PRINTER_ENUM_DEFAULT = 0x1;
inline constexpr std::uint32_t PRINTER_ENUM_LOCAL = 0x2;
inline constexpr std::uint32_t PRINTER_ENUM_CONNECTIONS = 0x4;
inline constexpr std::uint32_t PRINTER_ATTRIBUTE_DEFAULT = 0x4;
inline constexpr std::uint32_t PRINTER_ATTRIBUTE_SHARED = 0x8;
inline constexpr std::uint32_t PRINTER_ATTRIBUTE_NETWORK = 0x10;
inline constexpr std::uint32_t PRINTER_ATTRIBUTE_LOCAL = 0x40;
inline constexpr std::uint32_t PRINTER_ACCESS_ADMINISTER = 0x4;
inline constexpr std::uint32_t PRINTER_ACCESS_USE = 0x8;
inline constexpr std::uint32_t PRINTER_CONTROL_PAUSE = 1;
inline constexpr std::uint32_t PRINTER_CONTROL_RESUME = 2;
inline constexpr std::uint32_t PRINTER_CONTROL_PURGE = 3;
inline constexpr std::uint32_t PRINTER_STATUS_PAUSED = 0x1;
// DocumentPropertiesA modes.
inline constexpr std::uint32_t DM_OUT_DEFAULT = 1;  // = DM_UPDATE: keep the result as the user's settings
inline constexpr std::uint32_t DM_OUT_BUFFER = 2;
inline constexpr std::uint32_t DM_IN_PROMPT = 4;
inline constexpr std::uint32_t DM_IN_BUFFER = 8;
// DeviceCapabilitiesA capabilities.
inline constexpr std::uint16_t DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5,
                               DC_BINS = 6, DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_VERSION = 10,
                               DC_DRIVER = 11, DC_BINNAMES = 12, DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14,
                               DC_TRUETYPE = 15, DC_PAPERNAMES = 16, DC_ORIENTATION = 17, DC_COPIES = 18;
inline constexpr std::size_t kPaperNameSlot = 64;
inline constexpr std::size_t kBinNameSlot = 24;
// Record sizes.
inline constexpr std::size_t kPrinterInfo1Size = 16;
inline constexpr std::size_t kPrinterInfo2Size = 84;
inline constexpr std::size_t kJobInfo1Size = 64;
inline constexpr std::size_t kFormInfo1Size = 32;
inline constexpr std::size_t kPrinterDefaultsSize = 12;
inline constexpr std::uint32_t FORM_USER = 0;
inline constexpr std::uint32_t FORM_BUILTIN = 1;
// Where the current hardware profile names the default printer ("Default").
inline constexpr const char* kConfigPrintersKey =
    "HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\Control\\Print\\Printers";

// --- state -----------------------------------------------------------------------------------
struct Paper {
    std::int16_t code = 0;  // DMPAPER_* (256 and above: the driver's own)
    std::string name;       // at most 64 bytes reach a DC_PAPERNAMES slot
    std::int32_t width = 0, length = 0;  // tenths of a millimetre
};

struct Bin {
    std::int16_t code = 0;  // DMBIN_*
    std::string name;       // at most 24 bytes reach a DC_BINNAMES slot
};

struct Form {
    std::string name;
    std::uint32_t flags = FORM_USER;        // FORM_BUILTIN forms cannot be deleted
    std::int32_t width = 0, height = 0;     // thousandths of a millimetre
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // the imageable area
};

struct Printer {
    Printer() = default;
    Printer(std::string name_, std::string driver_, std::string port_)
        : name(std::move(name_)), driver(std::move(driver_)), port(std::move(port_)) {}

    std::string name;    // a local name, or \\server\share for a network printer
    std::string driver;
    std::string port;
    std::string comment;
    std::string location;
    std::string share;   // a local printer's share name ("" not shared)
    std::uint32_t attributes = 0;  // PRINTER_ATTRIBUTE_* kept (DEFAULT is computed)
    std::uint32_t status = 0;
    long waiting_jobs = 0;  // documents in the queue besides the jobs Print() sends
    std::vector<Paper> papers;
    std::vector<Bin> bins;
    std::vector<std::pair<std::int32_t, std::int32_t>> resolutions;  // dots per inch, x then y
    // What the driver answers when no settings are stored; made from the
    // papers, bins and resolutions when left empty (fields 0).
    DevMode driver_defaults;
    // Access rights of the user: opening the printer, and changing it
    // (SetPrinterA, AddFormA, DeleteFormA).
    bool may_open = true;
    bool may_change = true;

    bool network() const { return name.size() > 2 && name[0] == '\\' && name[1] == '\\'; }
    std::string server() const;      // "srv" of \\srv\q; "" for a local printer
    std::string share_name() const;  // "q" of \\srv\q; the local share otherwise
};

// Print jobs (the DataWindow engine's Print() and print files).
struct SpoolPage {
    long number = 0;   // the document's page number
    std::string text;  // what the page shows, as text
};

enum class JobStatus { Spooling, Printed, Cancelled, Error };

struct SpoolJob {
    long id = 0;
    std::string printer;
    std::string document;
    std::string output;  // "" = the printer; else the file the job was written to
    int copies = 1;
    bool collate = true;
    bool cancel_dialog = false;  // the user could cancel the job while it was sent
    DevMode devmode;             // the settings it was printed with (paper, orientation, copies ...)
    std::vector<SpoolPage> pages;  // in the order sent (copies included)
    JobStatus status = JobStatus::Spooling;
    std::string error;  // why an Error job failed
    // The page numbers in the order sent.
    std::vector<long> sequence() const;
};

// The settings a job is opened with.
struct DocInfo {
    std::string printer;  // "" = the default printer
    std::string document;
    std::string output;  // "" = the printer
    int copies = 1;
    bool collate = true;
    bool cancel_dialog = false;
    DevMode devmode;
};

class Spooler {
public:
    // A new machine has one printer, kDefaultPrinter ("Generic / Text Only"
    // on LPT1:), which is the default.
    static constexpr const char* kDefaultPrinter = "Office Printer";
    static constexpr std::size_t kJournalLimit = 1000;

    explicit Spooler(rt::Application& app);
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    // The machine as new: the registry and win.ini emptied, the built-in
    // forms, one default printer, no jobs, no handle open.
    void reset();
    // No printer at all (and no default); forms and jobs stay.
    void remove_all_printers();

    // ---- printers --------------------------------------------------------------------
    std::vector<Printer> printers() const { return printers_; }
    // Installs a printer: its [Devices] entry (registry and win.ini), its
    // registry key and its default settings; the first printer becomes the
    // default.  false when the name is empty or taken (any case).
    bool add_printer(const Printer& p);
    bool remove_printer(std::string_view name);
    bool has_printer(std::string_view name) const { return find(name) != nullptr; }
    // The printer's state, for a test or fixture to change (papers, jobs,
    // access ...); nullptr when there is none.
    Printer* printer(std::string_view name);
    const Printer* find(std::string_view name) const;

    // The default printer: the first field of win.ini's [windows] "device"
    // as the running family reads it; "" when there is none.
    std::string default_printer() const;
    // Makes an installed printer the default in both win.ini and the
    // registry (and HKCC's "Default"); false for an unknown printer.
    bool set_default_printer(std::string_view name);

    // ---- settings (DEVMODE) -------------------------------------------------------------
    // Where the user's and the printer's stored settings live: key and value name.
    std::pair<std::string, std::string> user_settings_place(const Printer& p) const;
    std::pair<std::string, std::string> default_settings_place(const Printer& p) const;
    // The stored DEVMODEs (nullopt when none, or under 164 bytes).
    std::optional<DevMode> user_devmode(std::string_view printer) const;
    std::optional<DevMode> default_devmode(std::string_view printer) const;
    void set_user_devmode(std::string_view printer, const DevMode& dm);
    void clear_user_devmode(std::string_view printer);
    // What a settings read answers now.
    DevMode effective_devmode(std::string_view printer) const;

    // ---- forms ------------------------------------------------------------------------------
    const std::vector<Form>& forms() const noexcept { return forms_; }
    const Form* form(std::string_view name) const;
    std::vector<Form>& forms_state() noexcept { return forms_; }

    // ---- handles -----------------------------------------------------------------------------
    std::size_t open_printers() const noexcept { return handles_.size(); }
    std::size_t open_dcs() const noexcept { return dcs_.size(); }
    // The printer a live handle names ("" for any other number).
    std::string printer_of(std::int32_t handle) const;

    // ---- jobs ----------------------------------------------------------------------------------
    // Opens a job: its id, or -1 when the printer is unknown (no job).
    long start_doc(const DocInfo& info);
    // Sends one page: 1, 0 when the user cancelled the job in the cancel
    // dialog (the job is then closed as cancelled), -1 for a job that is
    // not open.
    int write_page(long job, long number, std::string_view text);
    // Closes a job as printed (1), or as failed with a reason (-1 for a job
    // that is not open).
    int end_doc(long job);
    int fail_doc(long job, std::string_view why);
    std::size_t open_jobs() const;
    // The journal: every job in the order opened (the oldest are dropped
    // past kJournalLimit).
    std::vector<SpoolJob> journal() const { return jobs_; }
    void clear_journal() { jobs_.clear(); }
    // The most recent job; an empty job (id 0) when there is none.
    SpoolJob last_job() const { return jobs_.empty() ? SpoolJob() : jobs_.back(); }
    // The user's answer in the cancel dialog: Cancel is pressed once the
    // next job showing the dialog has sent `pages` pages (-1 = never).
    void cancel_after(long pages) { cancel_after_ = pages; }
    // Jobs in a printer's queue: its waiting documents and the jobs still
    // being sent to it.
    long queued_jobs(const Printer& p) const;

    // ---- for the calls (winspool.cpp, printer_dc.cpp) ------------------------------------------
    struct OpenHandle {
        std::string printer;
        std::uint32_t access = 0;
    };
    OpenHandle* handle(std::int32_t h);
    std::int32_t open_handle(const Printer& p, std::uint32_t access);
    bool close_handle(std::int32_t h);
    std::int32_t open_dc(const Printer& p);
    bool has_dc(std::int32_t dc) const { return dcs_.count(dc) != 0; }
    bool close_dc(std::int32_t dc);
    void store_user_devmode(const Printer& p, const DevMode& dm);
    rt::Application& app() noexcept { return app_; }

private:
    Printer* find_mut(std::string_view name);
    // A form name without a paper: the printer's paper of that name, else
    // the form of that name as a paper of its own size.
    void choose_form(const Printer& p, DevMode& dm) const;
    void write_default(const Printer& p);
    void trim();

    rt::Application& app_;
    std::vector<Printer> printers_;
    std::vector<Form> forms_;
    std::map<std::int32_t, OpenHandle> handles_;
    std::map<std::int32_t, std::string> dcs_;
    std::vector<SpoolJob> jobs_;
    long next_job_ = 1;
    long cancel_after_ = -1;
};

// The current application's spooler.
Spooler& spooler(rt::Application& app = rt::Application::current());

// The settings a driver starts from for a printer: portrait, its first
// paper, bin and resolution, 100 %, one copy.
DevMode standard_devmode(const Printer& p);

// --- winspool.drv ------------------------------------------------------------------------------
// Every call is journaled.  Pointers are addresses of the current
// application's address space; 0 is NULL.  A call never writes past the
// region its pointer names (such a write is recorded as a violation and the
// call fails).

// Levels 1 and 2; PRINTER_ENUM_DEFAULT, _LOCAL and _CONNECTIONS (on the 9x
// family _LOCAL lists network printers too).  Records one after the other,
// then their texts and DEVMODEs.  Faults: Fail (reports `value` records),
// GrowOnce, GrowForever.
bool EnumPrintersA(std::uint32_t flags, const rt::String& name, std::uint32_t level, Address buffer,
                   std::uint32_t size, std::uint32_t& needed, std::uint32_t& returned);
// Level 1 (JOB_INFO_1, 64 bytes a record).  Faults: Fail (reports `value`
// jobs), GrowOnce, GrowForever.
bool EnumJobsA(std::int32_t printer, std::uint32_t first, std::uint32_t count, std::uint32_t level, Address buffer,
               std::uint32_t size, std::uint32_t& needed, std::uint32_t& returned);
// `defaults`: a PRINTER_DEFAULTSA (0 for none; access 0 means use).
// Faults: Fail, Denied.
bool OpenPrinterA(const rt::String& name, std::int32_t& printer, Address defaults);
bool ClosePrinter(std::int32_t printer);
// Levels 1 and 2: the record, then its DEVMODE and texts.  Faults: Fail,
// GrowOnce, GrowForever.
bool GetPrinterA(std::int32_t printer, std::uint32_t level, Address buffer, std::uint32_t size, std::uint32_t& needed);
// Level 2: comment, location, attributes (DEFAULT makes the printer the
// default on the 9x family) and, through pDevMode, the user's settings (the
// members its dmFields flag, over the current ones).  Level 0 with a
// PRINTER_CONTROL_* command pauses, resumes or purges.  Faults: Fail, Denied.
bool SetPrinterA(std::int32_t printer, std::uint32_t level, Address info, std::uint32_t command);
// The default printer's name and a zero; `size` counts characters with the
// zero.  Faults: NoName.
bool GetDefaultPrinterA(Address buffer, std::uint32_t& size);
// Writes [windows] "device" as "name,winspool,port".  Faults: Fail.
bool SetDefaultPrinterA(const rt::String& name);
// Modes (DM_*): 0 the full size; IN_BUFFER merges the members flagged in the
// input's dmFields; IN_PROMPT shows the driver's sheet through the dialog
// service (OK 1, Cancel 2); OUT_BUFFER writes the result; OUT_DEFAULT
// (DM_UPDATE) keeps an accepted merge or an OK'd sheet as the user's
// settings.  The printer is the handle's (`device` is not looked at).
// Faults: Value (answered for the modes of `only`).
std::int32_t DocumentPropertiesA(std::int32_t hwnd, std::int32_t printer, const rt::String& device, Address out,
                                 Address in, std::uint32_t mode);
// The printer's papers, bins, resolutions ... (`out` 0: the count only).
// Faults: Value, LargerSecond (for the capability of `only`).
std::int32_t DeviceCapabilitiesA(const rt::String& device, const rt::String& port, std::uint16_t capability,
                                 Address out, Address devmode);
// Level 1 (FORM_INFO_1A).  Faults: Fail.
bool AddFormA(std::int32_t printer, std::uint32_t level, Address form);
bool DeleteFormA(std::int32_t printer, const rt::String& name);

// --- gdi32: printer device contexts -------------------------------------------------------------
// Only DCs of printers (the drawing DCs of windows and bitmaps are the GDI
// service's, whose DeleteDC ends these too); journaled as CreateDCA,
// ResetDCA and DeleteDC.
namespace printer_dc {
// A DC of kind DC from the handle table for an installed printer (`device`);
// `driver` and `output` are addresses of texts (0 for none).  0 when there
// is no such printer.  Faults: Fail.
std::int32_t CreateDCA(Address driver, const rt::String& device, Address output, Address devmode);
// The DC back, 0 for a handle that is no printer DC or an unreadable DEVMODE.
std::int32_t ResetDCA(std::int32_t dc, Address devmode);
bool DeleteDC(std::int32_t dc);
}  // namespace printer_dc

}  // namespace win32
