/*
 * Converts text between GBK and UTF-8 or UTF-16LE through iconv, and does byte-level work on GBK
 * text without splitting double-byte characters. Each public conversion copies pure ASCII as it
 * is. Other text goes to the per-thread Converter that converter() picks, whose run is either
 * lenient (bad input becomes '?') or strict. The scanning helpers walk the text from its start
 * with gbk_char_size, because a single byte cannot tell whether it is a lead or a trail byte.
 */
#include "platform/runtime/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace rt {

namespace {

// One iconv conversion, opened once per thread and reset before each use.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from)), from_utf8_(std::string_view(from) == "UTF-8") {}
    ~Converter() {
        if (usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1. A converter that failed to open makes run copy
    // the input and return false, and its destructor closes nothing.
    bool usable() const noexcept { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` into `out`.  A sequence that does not convert either
    // fails the call (strict) or becomes '?', skipping the whole character.
    bool run(std::string_view in, std::string& out, bool strict) {
        out.clear();
        if (!usable()) {
            out.assign(in);
            return false;
        }
        // Resets the shift state, so an earlier call that stopped part-way leaves nothing behind
        // for this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess at the output size; on E2BIG the buffer doubles and conversion resumes at
        // `done`.
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        std::size_t done = 0;
        bool all = true;
        while (src_left > 0) {
            char* dst = out.data() + done;
            std::size_t dst_left = out.size() - done;
            std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            done = out.size() - dst_left;
            // Any result other than -1 means all remaining input converted.
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ, or EINVAL for a character cut at the end.
            if (strict) return false;
            all = false;
            // Makes room for the '?' when the output buffer is exactly full.
            if (done == out.size()) out.resize(out.size() + 16);
            out[done++] = '?';
            std::size_t skip = 1;
            if (from_utf8_) {
                unsigned char c = static_cast<unsigned char>(*src);
                // For UTF-8 input the lead byte gives the sequence length (4, 3 or 2). Only
                // continuation bytes (10xxxxxx) that are actually present are skipped, so a
                // cut-off character consumes just its own bytes.
                std::size_t want = c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
                while (skip < want && skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            }
            src += skip;
            src_left -= skip;
            // Clears the state left by the rejected bytes before the next iconv call.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(done);
        return all;
    }

private:
    iconv_t cd_;
    bool from_utf8_;
};

Converter& converter(const char* to, const char* from) {
    thread_local Converter to_utf8("UTF-8", "GBK");
    thread_local Converter to_gbk("GBK", "UTF-8");
    thread_local Converter to_utf16("UTF-16LE", "GBK");
    std::string_view t(to);
    // Chooses by target alone: any target other than UTF-8 or GBK gets the GBK to UTF-16LE
    // converter, whatever `from` is.
    return t == "UTF-8" ? to_utf8 : t == "GBK" ? to_gbk : to_utf16;
}

std::string convert(const char* to, const char* from, std::string_view in, bool* ok) {
    std::string out;
    bool all = converter(to, from).run(in, out, false);
    if (ok) *ok = all;
    return out;
}

}  // namespace

// Example: for "A" followed by a two-byte character, index 2 falls inside the character at 1 of
// width 2 and is not its start, so the result is true. An index past the end gives false.
bool is_trail_byte_at(const std::string& gbk, std::size_t index) noexcept {
    std::size_t i = 0;
    while (i < gbk.size()) {
        std::size_t w = gbk_char_size(gbk, i);
        if (index < i + w) return index != i;
        i += w;
    }
    return false;
}

std::string gbk_to_utf8(std::string_view gbk, bool* ok) {
    if (is_ascii(gbk)) {
        if (ok) *ok = true;
        return std::string(gbk);
    }
    return convert("UTF-8", "GBK", gbk, ok);
}

std::string utf8_to_gbk(std::string_view utf8, bool* ok) {
    if (is_ascii(utf8)) {
        if (ok) *ok = true;
        return std::string(utf8);
    }
    return convert("GBK", "UTF-8", utf8, ok);
}

bool gbk_to_utf8_strict(std::string_view gbk, std::string& out) {
    if (is_ascii(gbk)) {
        out.assign(gbk);
        return true;
    }
    return converter("UTF-8", "GBK").run(gbk, out, true);
}

std::string gbk_to_utf16le(std::string_view gbk) { return convert("UTF-16LE", "GBK", gbk, nullptr); }

// Stops before the first character that would pass max_bytes. For "a" then a two-byte character
// with max_bytes 2, i reaches 1, then 1+2 exceeds 2, so "a" is returned.
String cut_on_char_boundary(const String& s, std::size_t max_bytes) {
    if (s.is_null()) return s;
    const std::string& b = s.str();
    std::size_t i = 0;
    while (i < b.size()) {
        std::size_t w = gbk_char_size(b, i);
        if (i + w > max_bytes) break;
        i += w;
    }
    return String(b.substr(0, i));
}

namespace {
// Each ASCII letter through `to`; double-byte characters kept.
template <class F>
void map_ascii(std::string_view s, std::string& r, F to) {
    r.assign(s);
    // Steps by character width, so a trail byte that looks like an ASCII letter is never changed.
    for (std::size_t i = 0; i < r.size(); i += gbk_char_size(r, i))
        if (gbk_char_size(r, i) == 1) r[i] = to(r[i]);
}
template <class F>
std::string map_ascii(std::string_view s, F to) {
    std::string r;
    map_ascii(s, r, to);
    return r;
}
constexpr char fold(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char raise(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string lower_ascii(std::string_view s) { return map_ascii(s, fold); }
std::string upper_ascii(std::string_view s) { return map_ascii(s, raise); }
void upper_ascii(std::string_view s, std::string& out) { map_ascii(s, out, raise); }

bool iequals(std::string_view a, std::string_view b) noexcept {
    // With equal sizes the prefix test covers the whole text.
    return a.size() == b.size() && istarts_with(a, b);
}

bool istarts_with(std::string_view s, std::string_view head) noexcept {
    if (head.size() > s.size()) return false;
    for (std::size_t i = 0; i < head.size();) {
        const std::size_t n = gbk_char_size(head, i);
        // A lone lead byte ending `head` matches only when `s` is the same length, which is the
        // iequals case.
        if (n == 1 && is_gbk_lead(static_cast<unsigned char>(head[i])) && head.size() < s.size()) return false;
        // Uses head's character widths for both texts: two-byte characters compare byte for byte,
        // single bytes with ASCII letters folded.
        if (n == 2 ? head.substr(i, 2) != s.substr(i, 2) : fold(head[i]) != fold(s[i])) return false;
        i += n;
    }
    return true;
}

String sql_escape(const String& s) {
    if (s.is_null()) return s;
    std::string out;
    for (char c : s.str()) {
        out += c;
        // For example, it's becomes it''s.
        if (c == '\'') out += '\'';
    }
    return String(std::move(out));
}

}  // namespace rt
