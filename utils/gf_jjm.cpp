#include "utils/gf_jjm.h"

#include <string>

#include "platform/runtime/errors.h"

namespace partsbin {

rt::String gf_jjm(rt::String s_mm, rt::String s_mc, rt::String s_jj) {
    const std::string& mm = s_mm.str();
    if (s_mm.is_null() || mm.empty()) return rt::String("");
    // The key position of the first byte is a division by the key length.
    const std::string& mc = s_mc.str();
    if (!s_mc.is_null() && mc.empty()) throw rt::RuntimeError(rt::ErrorCode::DivideByZero);
    int dir;
    if (s_jj == rt::String("+")) dir = 1;
    else if (s_jj == rt::String("-")) dir = -1;
    else return rt::String("");
    if (s_mc.is_null()) return rt::String::null();

    const long l_mm = static_cast<long>(mm.size());
    const long l_mc = static_cast<long>(mc.size());
    std::string s_mw;
    s_mw.reserve(mm.size());
    for (long li = 1; li <= l_mm; ++li) {
        long lk = li % l_mc;
        if (lk == 0) lk = l_mc;
        const long c_mm = static_cast<unsigned char>(mm[static_cast<std::size_t>(li - 1)]);
        const long c_mc = static_cast<unsigned char>(mc[static_cast<std::size_t>(lk - 1)]);
        long lj = (c_mm - 31) + dir * (c_mc - 31);
        // Taken into 0..94 whatever the bytes: a restored byte outside the
        // printable range still gives a printable character.
        lj %= 95;
        if (lj < 0) lj += 95;
        const long code = lj == 0 ? 126 : lj + 31;
        s_mw.push_back(static_cast<char>(code));
    }
    return rt::String(std::move(s_mw));
}

}  // namespace partsbin
