// Radix conversion: the first two bytes choose the bases (2, 8, 10, 16 and
// some that are not), the rest is the number text.  A whole number from 1 to
// 2^31 - 1 written in base 10 comes back unchanged through bases 2, 8 and 16.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/require.h"
#include "hashing/nvo_md5.h"

namespace {
const std::int16_t kBases[8] = {2, 8, 10, 16, 0, 3, -16, 32767};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096) return 0;
    const std::string number(reinterpret_cast<const char*>(data) + 2, size - 2);
    const rt::Integer from = kBases[data[0] & 7];
    const rt::Integer to = kBases[data[1] & 7];
    partsbin::nvo_md5 md5;
    const rt::String text(number);
    md5.uf_number_convert(text, from, to);
    md5.uf_other2binary(text, from);
    md5.uf_binary2other(text, to);
    md5.uf_number_convert(rt::String::null(), from, to);

    const bool plain = !number.empty() && number.size() <= 10 && number[0] != '0' &&
                       number.find_first_not_of("0123456789") == std::string::npos;
    if (plain && std::stoll(number) <= 2147483647LL) {
        for (std::int16_t base : {2, 8, 16}) {
            const rt::String there = md5.uf_number_convert(text, rt::Integer(10), rt::Integer(base));
            const rt::String back = md5.uf_number_convert(there, rt::Integer(base), rt::Integer(10));
            fuzz::require(back.str() == number, "base 10 -> 2/8/16 -> base 10 gives the number back");
        }
    }
    return 0;
}
