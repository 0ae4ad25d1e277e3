// The simulated print spooler: the printers of the machine, the default
// printer, and a journal of every job sent to a printer or to a file.
//
// A job is opened with start_doc, receives its pages one by one with
// write_page and is closed with end_doc (or abort_doc).  The journal keeps
// each job with its pages in the order they were sent, so tests see exactly
// what reached the printer.  Names and texts are GBK, like all text inside
// the library.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct Printer {
    std::string name;
    std::string driver;
    std::string port;
};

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
};

class Spooler {
public:
    // The machine's spooler.  It starts with one printer, kDefaultPrinter,
    // which is the default.
    static Spooler& instance();
    static constexpr const char* kDefaultPrinter = "Office Printer";
    static constexpr std::size_t kJournalLimit = 1000;

    // Back to one default printer, no jobs, no pending cancel.
    void reset();

    // ---- printers -------------------------------------------------------
    std::vector<Printer> printers() const;
    // false when a printer of that name (any case) exists or the name is empty.
    bool add_printer(const Printer& p);
    bool remove_printer(std::string_view name);
    bool has_printer(std::string_view name) const;
    // "" when the machine has no printer.
    std::string default_printer() const;
    bool set_default_printer(std::string_view name);

    // ---- jobs ------------------------------------------------------------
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
    // Jobs still open.
    std::size_t open_jobs() const;

    // The journal: every job in the order opened (the oldest are dropped
    // past kJournalLimit).
    std::vector<SpoolJob> journal() const;
    void clear_journal();
    // The most recent job; an empty job (id 0) when there is none.
    SpoolJob last_job() const;

    // The user's answer in the cancel dialog: Cancel is pressed once the
    // next job showing the dialog has sent `pages` pages (-1 = never).
    void cancel_after(long pages);

private:
    Spooler();
    SpoolJob* find_open(long job);
    void trim();

    mutable std::mutex mu_;
    std::vector<Printer> printers_;
    std::string default_;
    std::vector<SpoolJob> journal_;
    long next_id_ = 1;
    long cancel_after_ = -1;
};

}  // namespace win32
