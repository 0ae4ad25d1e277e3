#include "platform/win32/spooler.h"

namespace win32 {

namespace {
// Printer names compare without regard to ASCII case; the second byte of a
// double-byte character is never folded.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x81 && x <= 0xFE && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace

std::vector<long> SpoolJob::sequence() const {
    std::vector<long> out;
    out.reserve(pages.size());
    for (auto& p : pages) out.push_back(p.number);
    return out;
}

Spooler& Spooler::instance() {
    static Spooler s;
    return s;
}

Spooler::Spooler() { reset(); }

void Spooler::reset() {
    std::lock_guard<std::mutex> lock(mu_);
    printers_ = {{kDefaultPrinter, "Generic / Text Only", "LPT1:"}};
    default_ = kDefaultPrinter;
    journal_.clear();
    next_id_ = 1;
    cancel_after_ = -1;
}

std::vector<Printer> Spooler::printers() const {
    std::lock_guard<std::mutex> lock(mu_);
    return printers_;
}

bool Spooler::add_printer(const Printer& p) {
    std::lock_guard<std::mutex> lock(mu_);
    if (p.name.empty()) return false;
    for (auto& q : printers_)
        if (same_name(q.name, p.name)) return false;
    printers_.push_back(p);
    if (default_.empty()) default_ = p.name;
    return true;
}

bool Spooler::remove_printer(std::string_view name) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = printers_.begin(); it != printers_.end(); ++it) {
        if (!same_name(it->name, name)) continue;
        bool was_default = same_name(default_, it->name);
        printers_.erase(it);
        if (was_default) default_ = printers_.empty() ? std::string() : printers_.front().name;
        return true;
    }
    return false;
}

bool Spooler::has_printer(std::string_view name) const {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& q : printers_)
        if (same_name(q.name, name)) return true;
    return false;
}

std::string Spooler::default_printer() const {
    std::lock_guard<std::mutex> lock(mu_);
    return default_;
}

bool Spooler::set_default_printer(std::string_view name) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& q : printers_)
        if (same_name(q.name, name)) {
            default_ = q.name;
            return true;
        }
    return false;
}

long Spooler::start_doc(const DocInfo& info) {
    std::lock_guard<std::mutex> lock(mu_);
    std::string printer = info.printer.empty() ? default_ : info.printer;
    const Printer* found = nullptr;
    for (auto& q : printers_)
        if (same_name(q.name, printer)) found = &q;
    if (!found) return -1;
    SpoolJob j;
    j.id = next_id_++;
    j.printer = found->name;
    j.document = info.document;
    j.output = info.output;
    j.copies = info.copies;
    j.collate = info.collate;
    j.cancel_dialog = info.cancel_dialog;
    journal_.push_back(std::move(j));
    trim();
    return journal_.back().id;
}

SpoolJob* Spooler::find_open(long job) {
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it)
        if (it->id == job) return it->status == JobStatus::Spooling ? &*it : nullptr;
    return nullptr;
}

int Spooler::write_page(long job, long number, std::string_view text) {
    std::lock_guard<std::mutex> lock(mu_);
    SpoolJob* j = find_open(job);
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
    std::lock_guard<std::mutex> lock(mu_);
    SpoolJob* j = find_open(job);
    if (!j) return -1;
    j->status = JobStatus::Printed;
    return 1;
}

int Spooler::fail_doc(long job, std::string_view why) {
    std::lock_guard<std::mutex> lock(mu_);
    SpoolJob* j = find_open(job);
    if (!j) return -1;
    j->status = JobStatus::Error;
    j->error = std::string(why);
    return 1;
}

std::size_t Spooler::open_jobs() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t n = 0;
    for (auto& j : journal_)
        if (j.status == JobStatus::Spooling) ++n;
    return n;
}

std::vector<SpoolJob> Spooler::journal() const {
    std::lock_guard<std::mutex> lock(mu_);
    return journal_;
}

void Spooler::clear_journal() {
    std::lock_guard<std::mutex> lock(mu_);
    journal_.clear();
}

SpoolJob Spooler::last_job() const {
    std::lock_guard<std::mutex> lock(mu_);
    return journal_.empty() ? SpoolJob() : journal_.back();
}

void Spooler::cancel_after(long pages) {
    std::lock_guard<std::mutex> lock(mu_);
    cancel_after_ = pages;
}

void Spooler::trim() {
    if (journal_.size() <= kJournalLimit) return;
    // Drop the oldest finished half; open jobs stay.
    std::size_t drop = kJournalLimit / 2, dropped = 0;
    std::vector<SpoolJob> kept;
    kept.reserve(journal_.size());
    for (auto& j : journal_) {
        if (dropped < drop && j.status != JobStatus::Spooling) {
            ++dropped;
            continue;
        }
        kept.push_back(std::move(j));
    }
    journal_ = std::move(kept);
}

}  // namespace win32
