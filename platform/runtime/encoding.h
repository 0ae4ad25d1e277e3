// Code page 936 (GBK) helpers and the edge conversions to and from UTF-8.
//
// Inside the library every text is GBK bytes.  Only the terminal, the file
// system and the database driver see UTF-8; they convert here.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/string.h"

namespace rt {

// A lead byte of a double-byte GBK character (0x81..0xFE).
constexpr bool is_gbk_lead(unsigned char c) noexcept { return c >= 0x81 && c <= 0xFE; }

// For each byte position, whether it is the trail byte of a double-byte
// character when the text is read from its start.
bool is_trail_byte_at(const std::string& gbk, std::size_t index) noexcept;

// GBK -> UTF-8 and back.  A character that does not convert becomes '?';
// `ok`, when given, tells whether everything converted.  Pure ASCII is copied
// as it is; the converters are opened once per thread.
std::string gbk_to_utf8(std::string_view gbk, bool* ok = nullptr);
std::string utf8_to_gbk(std::string_view utf8, bool* ok = nullptr);
// Strict GBK -> UTF-8 for writers that must not store altered text: false
// (and `out` unspecified) when `gbk` holds a sequence that is not GBK.
bool gbk_to_utf8_strict(std::string_view gbk, std::string& out);

constexpr bool is_ascii(std::string_view s) noexcept {
    std::size_t i = 0;
    if (!std::is_constant_evaluated()) {
        // Eight bytes at a time.
        for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
            std::memcpy(&w, s.data() + i, 8);
            if (w & 0x8080808080808080u) return false;
        }
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}
// GBK -> UTF-16LE bytes (for binary blocks that need wide text).
std::string gbk_to_utf16le(std::string_view gbk);

// The longest head of `s` of at most `max_bytes` bytes that does not split a
// double-byte character.
String cut_on_char_boundary(const String& s, std::size_t max_bytes);

// SQL literal escaping: "'" -> "''".
String sql_escape(const String& s);

}  // namespace rt
