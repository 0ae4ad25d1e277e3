// The call journal and the fault switchboard that every simulated OS
// service of an application shares (`app.service<win32::Calls>()`).
//
// Each simulated Windows function (spooler, profile, registry, memory, GDI
// printer DCs, the change broadcast, the Print dialog) records one Call: its
// name, its arguments as text and its result, in the order made, so a test
// reads exactly what a library function asked of the machine.  Faults are
// injected by the function's name and hit the following calls of that
// function until cleared (or for a given number of calls); `only` narrows a
// fault to one selector of the call (the mode of DocumentPropertiesA, the
// capability of DeviceCapabilitiesA).
//
//   auto& calls = app.service<win32::Calls>();
//   calls.inject("GetPrinterA", {win32::Fault::GrowForever});
//   ... run the function ...
//   EXPECT_EQ(calls.names(), (std::vector<std::string>{"OpenPrinterA", "GetPrinterA", ...}));
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/string.h"

namespace win32 {

// One call as the journal keeps it.
struct Call {
    std::string name;               // "GetPrinterA"
    std::vector<std::string> args;  // each argument as text (see the arg helpers below)
    std::string result;             // "1", "0", "-1", a handle ...
    // The drawing and window calls also keep their numbers as values (the
    // handles, coordinates and flags of `args`, in order), their text
    // argument (GBK; also the last of `args`, quoted) and their result.
    std::vector<std::int64_t> numbers{};
    std::string text{};
    std::int64_t number = 0;
    // name(arg, arg, ...) = result
    std::string line() const;
};

// What an injected fault makes a call do.  Which kinds a call knows is
// written at each call; a call ignores a kind it does not know.
enum class Fault {
    Fail,          // fails for a reason other than a short buffer (an enumeration still reports `value` records)
    Denied,        // access refused
    GrowOnce,      // a call that would succeed reports a larger need once more
    GrowForever,   // every call needs more than it is given
    Value,         // answers `value` instead of doing its work
    LargerSecond,  // DeviceCapabilitiesA: a call with an output area answers `value` more entries than it wrote
    NoName,        // GetDefaultPrinterA: there is no default printer name
};
const char* fault_name(Fault f) noexcept;

struct FaultSpec {
    static constexpr std::int64_t kEvery = std::numeric_limits<std::int64_t>::min();
    Fault kind = Fault::Fail;
    std::int64_t value = 0;
    std::int64_t only = kEvery;  // the selector the fault is limited to
    int times = -1;              // calls it hits; -1 every call
};

class Calls {
public:
    static constexpr std::size_t kJournalLimit = 50000;

    // --- faults --------------------------------------------------------------------
    // Replaces the faults of `call` with this one (several selectors of one
    // call can be faulted with add_fault).
    void inject(std::string_view call, FaultSpec f);
    void add_fault(std::string_view call, FaultSpec f);
    void clear_faults();
    void clear_fault(std::string_view call);
    bool faulted() const noexcept { return !faults_.empty(); }
    // The fault waiting for this call with this selector (not used up).
    std::optional<FaultSpec> peek(std::string_view call, std::int64_t selector = FaultSpec::kEvery) const;
    // Uses up one hit of the fault peek() answered.
    void spend(std::string_view call, std::int64_t selector = FaultSpec::kEvery);
    // peek() and spend() for a fault of one of the kinds a call knows.
    std::optional<FaultSpec> take(std::string_view call, std::initializer_list<Fault> kinds,
                                  std::int64_t selector = FaultSpec::kEvery);
    // The drawing and window calls know one kind, Value: the answer they
    // give instead of doing their work.
    std::optional<std::int64_t> take_value(std::string_view call) {
        if (faults_.empty()) return std::nullopt;
        auto f = take(call, {Fault::Value});
        return f ? std::optional<std::int64_t>(f->value) : std::nullopt;
    }

    // --- journal ---------------------------------------------------------------------
    void record(Call c);
    // A call of numbers and at most one text (the drawing and window calls).
    void record(std::string_view name, std::initializer_list<std::int64_t> args, std::int64_t result,
                std::string_view text = {});
    void record(std::string_view name, std::vector<std::int64_t> args, std::int64_t result, std::string_view text = {});
    // Recording can be switched off where only speed matters.
    bool enabled = true;
    const std::deque<Call>& journal() const noexcept { return journal_; }
    // The names of the calls in order.
    std::vector<std::string> names() const;
    // Every line, each ended by "\n".
    std::string text() const;
    // The journaled calls of one name.
    std::vector<Call> calls_of(std::string_view name) const;
    std::size_t count_of(std::string_view name) const;
    void clear_journal() { journal_.clear(); }
    // Calls journaled so far, dropped ones included (a mark for since()).
    std::size_t count() const noexcept { return recorded_; }
    // The calls journaled after a mark.
    std::vector<Call> since(std::size_t mark) const;

private:
    std::vector<FaultSpec>* find(std::string_view call);
    std::map<std::string, std::vector<FaultSpec>, std::less<>> faults_;
    std::deque<Call> journal_;
    std::size_t recorded_ = 0;
};

// The current application's journal and faults.
Calls& calls(rt::Application& app = rt::Application::current());

// The names of the drawing and window calls that honour a Value fault (for
// sweeps that break each in turn).
const std::vector<std::string>& faultable_calls();

// Arguments as the journal writes them.
std::string arg(std::int64_t v);
std::string arg_text(const rt::String& s);       // "text" (GBK bytes), null for a null string
std::string arg_text(std::string_view s);
inline std::string arg_text(const std::string& s) { return arg_text(std::string_view(s)); }
inline std::string arg_text(const char* s) { return arg_text(std::string_view(s)); }
std::string arg_addr(std::uint32_t address);     // 0x00100000, or 0
std::string arg_out(std::int64_t v);             // ->v : what an out argument received

}  // namespace win32
