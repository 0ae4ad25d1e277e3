/*
 * Converts text between GBK and UTF-8 through iconv, with one converter per direction per thread,
 * built on first use. Pure-ASCII text is copied without iconv. Otherwise GBK input is converted
 * strictly, so any bad sequence fails the call. UTF-8 input is converted leniently, with a '?'
 * written for each spot that does not convert.
 */
#include "platform/db/gbk_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace db::detail {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert between GBK and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a sequence that does not convert either fails
    // (strict) or writes `replacement` and skips one byte.
    bool run(std::string_view in, std::string& out, bool strict) {
        // Resets the descriptor's shift state, so a conversion a previous call left unfinished
        // cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        // The first guess is twice the input plus 8 bytes (3 input bytes give 14); E2BIG grows it
        // later.
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        std::size_t done = 0;
        bool all = true;
        while (src_left > 0) {
            char* dst = out.data() + done;
            std::size_t dst_left = out.size() - done;
            std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            // `done` counts the bytes written so far, so they survive the resize that E2BIG
            // causes.
            done = out.size() - dst_left;
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                // Doubles the buffer and resumes where iconv stopped, since `src` and `src_left`
                // have already advanced.
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (cut sequence at the end).
            if (strict) return false;
            all = false;
            if (out.size() - done < 1) out.resize(out.size() + 16);
            out[done++] = '?';
            // Skip the whole bad UTF-8 sequence when the input is UTF-8, else
            // one byte.
            std::size_t skip = 1;
            while (skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            src += skip;
            src_left -= skip;
        }
        out.resize(done);
        return all;
    }

private:
    iconv_t cd_;
};

Converter& to_utf8() {
    // Each thread gets its own converter because an iconv descriptor carries state between calls.
    thread_local Converter c("UTF-8", "GBK");
    return c;
}
Converter& to_gbk() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

}  // namespace

bool gbk_to_utf8(std::string_view gbk, std::string& out) {
    if (is_ascii(gbk)) {
        out.assign(gbk);
        return true;
    }
    return to_utf8().run(gbk, out, true);
}

bool utf8_to_gbk(std::string_view utf8, std::string& out) {
    if (is_ascii(utf8)) {
        out.assign(utf8);
        return true;
    }
    return to_gbk().run(utf8, out, false);
}

}  // namespace db::detail
