/*
 * Keeps two things for simulated OS calls: fault specs, stored by call name, and a journal of
 * recorded calls. peek() finds the first spec that still has hits left and whose selector matches.
 * spend() uses up one hit of that same spec and drops specs and lists that run out. take() does
 * both, but only for a kind the caller knows. Recording turns numbers into text with the arg
 * helpers and appends to a deque capped at kJournalLimit; recorded_ counts every call so since()
 * can place a mark after old entries are trimmed.
 */
#include "platform/win32/calls.h"

#include <cstdio>

namespace win32 {

const char* fault_name(Fault f) noexcept {
    switch (f) {
        case Fault::Fail: return "Fail";
        case Fault::Denied: return "Denied";
        case Fault::GrowOnce: return "GrowOnce";
        case Fault::GrowForever: return "GrowForever";
        case Fault::Value: return "Value";
        case Fault::LargerSecond: return "LargerSecond";
        case Fault::NoName: return "NoName";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

std::string Call::line() const {
    std::string s = name + "(";
    // The first argument gets no separator, so name "BitBlt", args {"1","2"}, result "0" gives
    // "BitBlt(1, 2) = 0".
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i];
    return s + ") = " + result;
}

void Calls::inject(std::string_view call, FaultSpec f) {
    // Drops every spec already held for this call and keeps only this one.
    faults_[std::string(call)] = {f};
}

void Calls::add_fault(std::string_view call, FaultSpec f) { faults_[std::string(call)].push_back(f); }

void Calls::clear_faults() { faults_.clear(); }

void Calls::clear_fault(std::string_view call) {
    if (auto it = faults_.find(call); it != faults_.end()) faults_.erase(it);
}

std::vector<FaultSpec>* Calls::find(std::string_view call) {
    auto it = faults_.find(call);
    return it == faults_.end() ? nullptr : &it->second;
}

std::optional<FaultSpec> Calls::peek(std::string_view call, std::int64_t selector) const {
    auto it = faults_.find(call);
    if (it == faults_.end()) return std::nullopt;
    for (const auto& f : it->second)
        if (f.times != 0 && (f.only == FaultSpec::kEvery || f.only == selector)) return f;
    return std::nullopt;
}

void Calls::spend(std::string_view call, std::int64_t selector) {
    auto* list = find(call);
    if (!list) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        // Uses the same match rule as peek(), so the spec spent is the one peek() returned.
        if (it->times == 0 || (it->only != FaultSpec::kEvery && it->only != selector)) continue;
        // With times 2, the first spend leaves 1 and the second erases the spec. The break follows
        // at once, so the erased iterator is never advanced.
        if (it->times > 0 && --it->times == 0) list->erase(it);
        break;
    }
    // Removing the empty list lets faulted() turn false once every hit is used up.
    if (list->empty()) clear_fault(call);
}

std::optional<FaultSpec> Calls::take(std::string_view call, std::initializer_list<Fault> kinds,
                                     std::int64_t selector) {
    auto f = peek(call, selector);
    if (!f) return std::nullopt;
    for (Fault k : kinds)
        if (k == f->kind) {
            spend(call, selector);
            return f;
        }
    return std::nullopt;
}

void Calls::record(std::string_view name, std::initializer_list<std::int64_t> args, std::int64_t result,
                   std::string_view text) {
    if (!enabled) return;
    record(name, std::vector<std::int64_t>(args), result, text);
}

void Calls::record(std::string_view name, std::vector<std::int64_t> args, std::int64_t result, std::string_view text) {
    if (!enabled) return;
    Call c{std::string(name), {}, arg(result)};
    c.args.reserve(args.size() + 1);
    for (std::int64_t a : args) c.args.push_back(arg(a));
    // The text goes last and quoted, after all the numbers.
    if (!text.empty()) c.args.push_back(arg_text(text));
    c.numbers = std::move(args);
    c.text = std::string(text);
    c.number = result;
    record(std::move(c));
}

std::size_t Calls::count_of(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& c : journal_) n += c.name == name;
    return n;
}

const std::vector<std::string>& faultable_calls() {
    // Built once, on the first call.
    static const std::vector<std::string> names = {
        "GetDC",        "CreateCompatibleDC", "CreateDCA",     "SaveDC",         "RestoreDC",
        "SelectObject", "DeleteObject",       "DeleteDC",      "BitBlt",         "StretchBlt",
        "GetPixel",     "DrawTextA",          "DrawIconEx",    "DrawStateA",     "DrawFocusRect",
        "LoadLibraryA", "LoadImageA",         "LoadBitmapA",   "ImageList_Create", "ImageList_AddMasked",
        "ImageList_GetIcon", "ExtractIconA",  "CreateWindowExA", "SendMessageA", "LocalAlloc",
        "GetClientRect", "SetCapture",        "CreateFontA"};
    return names;
}

void Calls::record(Call c) {
    if (!enabled) return;
    ++recorded_;
    journal_.push_back(std::move(c));
    // Past the limit, the oldest 25000 entries go at once, so trimming happens once per 25000
    // records; recorded_ still counts them.
    if (journal_.size() > kJournalLimit) journal_.erase(journal_.begin(), journal_.begin() + kJournalLimit / 2);
}

std::vector<std::string> Calls::names() const {
    std::vector<std::string> v;
    v.reserve(journal_.size());
    for (const auto& c : journal_) v.push_back(c.name);
    return v;
}

std::string Calls::text() const {
    std::string s;
    for (const auto& c : journal_) s += c.line() + "\n";
    return s;
}

std::vector<Call> Calls::calls_of(std::string_view name) const {
    std::vector<Call> v;
    for (const auto& c : journal_)
        if (c.name == name) v.push_back(c);
    return v;
}

std::vector<Call> Calls::since(std::size_t mark) const {
    // Journal entries that are gone, whether trimmed or cleared. With recorded_ 50001 and 25001
    // kept, dropped is 25000, and mark 30000 starts at entry 5000.
    std::size_t dropped = recorded_ - journal_.size();
    std::size_t from = mark > dropped ? mark - dropped : 0;
    // A mark later than anything recorded yields an empty result.
    if (from > journal_.size()) from = journal_.size();
    return std::vector<Call>(journal_.begin() + static_cast<std::ptrdiff_t>(from), journal_.end());
}

Calls& calls(rt::Application& app) { return app.service<Calls>(); }

std::string arg(std::int64_t v) { return std::to_string(v); }

// A null string is written as null without quotes, unlike an empty one ("").
std::string arg_text(const rt::String& s) { return s.is_null() ? "null" : arg_text(std::string_view(s.str())); }

std::string arg_text(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string arg_addr(std::uint32_t address) {
    if (address == 0) return "0";
    char b[16];
    // Eight uppercase hex digits with a 0x prefix; the 16-byte buffer holds those 10 characters
    // and the terminator.
    std::snprintf(b, sizeof b, "0x%08X", address);
    return b;
}

std::string arg_out(std::int64_t v) { return "->" + std::to_string(v); }

}  // namespace win32
