// Names as Windows compares them: without regard to the case of ASCII
// letters; the second byte of a double-byte GBK character is never folded.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The name with its ASCII letters in lower case (GBK characters kept).
inline std::string fold_case(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

inline bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && fold_case(a) == fold_case(b);
}

}  // namespace win32
