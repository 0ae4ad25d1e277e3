// The spooler's print jobs: the DataWindow engine's Print() and print files
// open a job, send its pages and close it; the journal keeps them in order.
#include "platform/win32/spooler.h"

#include "platform/win32/text.h"

namespace win32 {

std::vector<long> SpoolJob::sequence() const {
    std::vector<long> out;
    out.reserve(pages.size());
    for (auto& p : pages) out.push_back(p.number);
    return out;
}

long Spooler::start_doc(const DocInfo& info) {
    // An empty printer means whatever is the default when the job opens. The job keeps the
    // installed printer's own name.
    std::string name = info.printer.empty() ? default_printer() : info.printer;
    const Printer* found = find(name);
    if (!found) return -1;
    SpoolJob j;
    // Ids only increase and are never reused, even after trim or clear_journal.
    j.id = next_job_++;
    j.printer = found->name;
    j.document = info.document;
    j.output = info.output;
    j.copies = info.copies;
    j.collate = info.collate;
    j.cancel_dialog = info.cancel_dialog;
    j.devmode = info.devmode;
    jobs_.push_back(std::move(j));
    // trim drops only finished jobs, so the job just pushed is still at the back.
    trim();
    return jobs_.back().id;
}

namespace {
SpoolJob* find_open(std::vector<SpoolJob>& jobs, long job) {
    // The search runs newest first and stops at the first id that matches. A job that is already
    // closed answers nullptr.
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
        if (it->id == job) return it->status == JobStatus::Spooling ? &*it : nullptr;
    return nullptr;
}
}  // namespace

int Spooler::write_page(long job, long number, std::string_view text) {
    SpoolJob* j = find_open(jobs_, job);
    if (!j) return -1;
    // With cancel_after(2), a dialog job stores pages one and two, and its third write returns 0.
    // The setting goes back to -1, so only that one job is cancelled. cancel_after(0) cancels
    // before the first page.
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
    // With 1001 jobs, up to 500 of the oldest finished ones are dropped. If fewer jobs are
    // finished, the journal can stay above the limit.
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

}  // namespace win32
