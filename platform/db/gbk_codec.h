// Text conversion at the database edge: the library's GBK and the database's
// UTF-8.  Text that is pure ASCII is copied as it is.
#pragma once

#include <string>
#include <string_view>

namespace db::detail {

// GBK -> UTF-8.  False when `gbk` holds a byte sequence that is not GBK
// (`out` is then unspecified): such text is refused, never altered.
bool gbk_to_utf8(std::string_view gbk, std::string& out);

// UTF-8 -> GBK.  Characters that GBK cannot represent (and bytes that are not
// UTF-8) become '?'; the result tells whether everything converted.
bool utf8_to_gbk(std::string_view utf8, std::string& out);

inline bool is_ascii(std::string_view s) noexcept {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace db::detail
