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
// A byte that can follow a lead byte in a double-byte GBK character
// (0x40..0x7E, 0x80..0xFE): never a control character or a line break.
constexpr bool is_gbk_trail(unsigned char c) noexcept { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The bytes of the character that starts at s[i]: 2 for a double-byte
// character, else 1 (a lead byte that ends the text is one byte on its own).
constexpr std::size_t gbk_char_size(std::string_view s, std::size_t i) noexcept {
    return is_gbk_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Case and blanks in GBK text.  Only the ASCII letters have a case: a
// double-byte character, whose second byte may be a letter, is never changed
// and compares byte for byte.
std::string lower_ascii(std::string_view s);
std::string upper_ascii(std::string_view s);
// upper_ascii(s) into `out`, whose memory is reused (a text per row).
void upper_ascii(std::string_view s, std::string& out);
// Equal when ASCII letters are compared without case.
bool iequals(std::string_view a, std::string_view b) noexcept;
// `s` begins with `head` under the rule of iequals; a head that ends in half
// a character begins no longer text.
bool istarts_with(std::string_view s, std::string_view head) noexcept;
// `s` without the bytes of `blanks` at its ends (by default the spaces the
// runtime's Trim removes).  No blank is ever the second byte of a character.
constexpr std::string_view trim_left(std::string_view s, std::string_view blanks = " ") noexcept {
    const std::size_t a = s.find_first_not_of(blanks);
    return a == std::string_view::npos ? std::string_view() : s.substr(a);
}
constexpr std::string_view trim_right(std::string_view s, std::string_view blanks = " ") noexcept {
    const std::size_t e = s.find_last_not_of(blanks);
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}
constexpr std::string_view trim(std::string_view s, std::string_view blanks = " ") noexcept {
    return trim_right(trim_left(s, blanks), blanks);
}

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

// The inside of a SQL string literal: each single quote written twice.  A
// quote byte is never the second byte of a GBK character, so every one is
// doubled; text that is not GBK is refused where it leaves for the database.
// Backslashes stay as they are, which a server that reads them as escapes
// does not take as plain text: a value written into SQL for a connection
// goes through db::sql_literal, which writes it for that server.
String sql_escape(const String& s);

}  // namespace rt
