// The amount in words: the input is an amount text, read as the command-line
// tool and the platform's Dec() read it.  The words are whole characters, and
// every amount of up to 13 whole digits is written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/common/require.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/decimal.h"
#include "utils/xx2dx.h"

namespace {

// The words are cut from GBK literals two bytes at a time.  The fuzz build's
// compiler writes literals as UTF-8, which makes the words garbage there (the
// same arithmetic and branches run); the replay of every input in the GCC
// builds checks them.
const bool kGbkLiterals = std::strlen("零") == 2;

void check(const rt::Decimal& amount) {
    const rt::String words = partsbin::xx2dx(amount);
    if (kGbkLiterals) fuzz::require(words.str().size() % 2 == 0, "the words are whole double-byte characters");
    if (amount.is_null()) return;
    // Whole digits after rounding to cents.
    const rt::Decimal cents = rt::Round(amount, rt::Integer(2));
    std::string digits = rt::Abs(rt::Truncate(cents, rt::Integer(0))).to_string();
    fuzz::require(digits.size() > 13 || !words.str().empty(), "an amount of up to 13 whole digits is written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = rt::Decimal::parse(text)) check(*parsed);
    check(rt::DecOf(rt::String(text)));
    return 0;
}
