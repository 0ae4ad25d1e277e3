// The journal and the fault switch every simulated Win32 service shares (one
// per application: `win32::journal()`).
//
// Each stand-in call records its name, its numeric arguments (handles,
// coordinates, flags; a record's fields where the record matters), the text
// it was given (GBK) and its result:
//
//   auto blits = win32::journal().calls_of("BitBlt");
//   EXPECT_EQ(blits[0].args[5], 18);                   // source x of the pressed look
//   EXPECT_EQ(blits[0].line(), "BitBlt(65572,0,0,5,5,65576,18,0,13369376)=1");
//
// A fault makes a call fail without doing anything: inject("LoadLibraryA",
// 0) answers 0 to the next calls of LoadLibraryA (all of them, or `times`).
// `faults()` names every call a sweep can break.  Recording can be switched
// off (enabled = false) where only speed matters.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct Call {
    std::string fn;
    std::vector<std::int64_t> args;
    std::string text;  // a string argument (GBK), when the call has one
    std::int64_t result = 0;
    // "Fn(a,b,c)=r", or "Fn(a,b,\"text\")=r" with the text.
    std::string line() const;
};

class Journal {
public:
    static constexpr std::size_t kLimit = 200000;  // the oldest calls are dropped past this
    bool enabled = true;

    void record(std::string_view fn, std::initializer_list<std::int64_t> args, std::int64_t result,
                std::string_view text = {});
    void record(std::string_view fn, std::vector<std::int64_t> args, std::int64_t result, std::string_view text = {});
    const std::deque<Call>& calls() const noexcept { return calls_; }
    std::vector<Call> calls_of(std::string_view fn) const;
    std::size_t count(std::string_view fn) const;
    // Every call as a line, each ended by "\n".
    std::string text() const;
    void clear() { calls_.clear(); }

    // Faults by call name: the next `times` calls (-1: every call) answer
    // `result` and do nothing.
    void inject(std::string_view fn, std::int64_t result, int times = -1);
    void clear_faults() { faults_.clear(); }
    // The fault for this call, used up by the asking (for the stand-ins).
    std::optional<std::int64_t> take_fault(std::string_view fn);

private:
    struct Fault {
        std::int64_t result;
        int times;
    };
    std::deque<Call> calls_;
    std::map<std::string, Fault, std::less<>> faults_;
};

Journal& journal();

// The names of the calls that honour injected faults.
const std::vector<std::string>& faultable_calls();

}  // namespace win32
