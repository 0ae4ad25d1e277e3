#include "platform/win32/journal.h"

#include "platform/runtime/application.h"

namespace win32 {

std::string Call::line() const {
    std::string s = fn + "(";
    // Arguments are joined by commas with none trailing, e.g. fn "GetPixel", args {7,1,2}, result
    // 0 gives "GetPixel(7,1,2)=0".
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + std::to_string(args[i]);
    // The comma before the quoted text only appears when there are arguments, so "lstrcpy" with
    // args {5} and text "ab" gives lstrcpy(5,"ab") and with no args gives lstrcpy("ab").
    if (!text.empty()) s += std::string(args.empty() ? "" : ",") + "\"" + text + "\"";
    return s + ")=" + std::to_string(result);
}

void Journal::record(std::string_view fn, std::initializer_list<std::int64_t> args, std::int64_t result,
                     std::string_view text) {
    // Checked here too, so no vector is built while recording is off.
    if (!enabled) return;
    record(fn, std::vector<std::int64_t>(args), result, text);
}

void Journal::record(std::string_view fn, std::vector<std::int64_t> args, std::int64_t result, std::string_view text) {
    if (!enabled) return;
    calls_.push_back(Call{std::string(fn), std::move(args), std::string(text), result});
    // Past kLimit the oldest call is dropped, so `calls_of` and `count` only see the latest
    // 200000.
    if (calls_.size() > kLimit) calls_.pop_front();
}

std::vector<Call> Journal::calls_of(std::string_view fn) const {
    std::vector<Call> v;
    for (const Call& c : calls_)
        if (c.fn == fn) v.push_back(c);
    return v;
}

std::size_t Journal::count(std::string_view fn) const {
    std::size_t n = 0;
    for (const Call& c : calls_) n += c.fn == fn;
    return n;
}

std::string Journal::text() const {
    std::string s;
    for (const Call& c : calls_) s += c.line() + "\n";
    return s;
}

void Journal::inject(std::string_view fn, std::int64_t result, int times) {
    // A zero count leaves any fault already set for this name in place; any other count replaces
    // it.
    if (times == 0) return;
    faults_[std::string(fn)] = Fault{result, times};
}

std::optional<std::int64_t> Journal::take_fault(std::string_view fn) {
    if (faults_.empty()) return std::nullopt;
    auto it = faults_.find(fn);
    if (it == faults_.end()) return std::nullopt;
    std::int64_t r = it->second.result;
    // A negative count never runs down and the fault stays until `clear_faults`. With times 2, the
    // first take leaves 1, the second erases it, and the third answers nullopt.
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return r;
}

Journal& journal() { return rt::Application::current().service<Journal>(); }

const std::vector<std::string>& faultable_calls() {
    static const std::vector<std::string> names = {
        "GetDC",        "CreateCompatibleDC", "CreateDCA",     "SaveDC",         "RestoreDC",
        "SelectObject", "DeleteObject",       "DeleteDC",      "BitBlt",         "StretchBlt",
        "GetPixel",     "DrawTextA",          "DrawIconEx",    "DrawStateA",     "DrawFocusRect",
        "LoadLibraryA", "LoadImageA",         "LoadBitmapA",   "ImageList_Create", "ImageList_AddMasked",
        "ImageList_GetIcon", "ExtractIconA",  "CreateWindowExA", "SendMessageA", "LocalAlloc",
        "GetClientRect", "SetCapture",        "CreateFontA"};
    return names;
}

}  // namespace win32
