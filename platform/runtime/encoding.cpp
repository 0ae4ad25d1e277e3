#include "platform/runtime/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace rt {

namespace {

// Converts with iconv; a byte sequence that does not convert becomes '?'.
std::string convert(const char* to, const char* from, std::string_view in, bool* ok) {
    if (ok) *ok = true;
    std::string out;
    if (in.empty()) return out;
    const bool from_utf8 = std::string_view(from) == "UTF-8";
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return std::string(in);
    }
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    while (src_left > 0) {
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one byte, write '?'.
        if (ok) *ok = false;
        if (dst_left == 0) {
            std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
        }
        *dst++ = '?';
        --dst_left;
        // Skip the whole character that did not convert.
        std::size_t skip = 1;
        if (from_utf8) {
            unsigned char c = static_cast<unsigned char>(*src);
            skip = c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
            for (std::size_t k = 1; k < skip; ++k)
                if (k >= src_left || (static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) skip = k;
        }
        src += skip;
        src_left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

bool is_trail_byte_at(const std::string& gbk, std::size_t index) noexcept {
    std::size_t i = 0;
    while (i < gbk.size()) {
        unsigned char c = static_cast<unsigned char>(gbk[i]);
        std::size_t w = (is_gbk_lead(c) && i + 1 < gbk.size()) ? 2 : 1;
        if (index < i + w) return index != i;
        i += w;
    }
    return false;
}

std::string gbk_to_utf8(std::string_view gbk, bool* ok) { return convert("UTF-8", "GBK", gbk, ok); }
std::string utf8_to_gbk(std::string_view utf8, bool* ok) { return convert("GBK", "UTF-8", utf8, ok); }
std::string gbk_to_utf16le(std::string_view gbk) { return convert("UTF-16LE", "GBK", gbk, nullptr); }

String cut_on_char_boundary(const String& s, std::size_t max_bytes) {
    if (s.is_null()) return s;
    const std::string& b = s.str();
    std::size_t i = 0;
    while (i < b.size()) {
        std::size_t w = (is_gbk_lead(static_cast<unsigned char>(b[i])) && i + 1 < b.size()) ? 2 : 1;
        if (i + w > max_bytes) break;
        i += w;
    }
    return String(b.substr(0, i));
}

String tilde_escape(const String& s) {
    if (s.is_null()) return s;
    const std::string& b = s.str();
    std::string out;
    out.reserve(b.size() + 8);
    for (std::size_t i = 0; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (is_gbk_lead(c) && i + 1 < b.size()) {
            out += b[i];
            out += b[++i];
            continue;
        }
        if (c == '~' || c == '"' || c == '\'') out += '~';
        out += b[i];
    }
    return String(std::move(out));
}

String sql_escape(const String& s) {
    if (s.is_null()) return s;
    std::string out;
    for (char c : s.str()) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return String(std::move(out));
}

}  // namespace rt
