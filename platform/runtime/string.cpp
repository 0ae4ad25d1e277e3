/*
 * Implements the String's edge conversions through the encoding functions, and its stream and
 * GoogleTest printers, which write the text as UTF-8 and show a null string as <null>, apart from
 * an empty one.
 */
#include "platform/runtime/string.h"

#include "platform/runtime/encoding.h"

namespace rt {

std::string String::to_utf8() const { return gbk_to_utf8(b_); }

String String::from_utf8(std::string_view utf8) { return String(utf8_to_gbk(utf8)); }

std::ostream& operator<<(std::ostream& os, const String& s) {
    if (s.is_null()) return os << "<null>";
    return os << s.to_utf8();
}

void PrintTo(const String& s, std::ostream* os) {
    if (s.is_null()) {
        *os << "<null>";
        return;
    }
    *os << '"' << s.to_utf8() << '"';
    // Any byte outside printable ASCII adds the raw bytes as hex pairs, so a GBK text that
    // converts badly still shows in a failed test.
    bool plain = true;
    for (unsigned char c : s.str()) plain = plain && c >= 0x20 && c < 0x7F;
    if (!plain) {
        static const char* hex = "0123456789ABCDEF";
        *os << " [";
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (i) *os << ' ';
            *os << hex[s.byte(i) >> 4] << hex[s.byte(i) & 15];
        }
        *os << ']';
    }
}

}  // namespace rt
