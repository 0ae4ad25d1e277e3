// The program's own texts as the library's GBK.
//
// Narrow literals are GBK bytes in the ordinary builds: the compiler's
// execution character set is GB18030.  The fuzz build's compiler (clang)
// writes them only as UTF-8, so there the texts the program brings with it
// are converted once, where they enter the library's data: the DataWindow
// object registry (the syntax of every object, dw::Registry::add) and the
// sample database's rows (db::sample::fill).  Everywhere else such a build
// keeps its UTF-8 literals: the parsers do not depend on literal bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/encoding.h"

namespace rt {

// Whether this build writes narrow literals as UTF-8 (U+63D0 takes three
// bytes there and two in GBK).
inline constexpr bool kUtf8Literals = sizeof("\u63d0") == 4;

// `text`, written by the program (literals, or texts put together from
// them), as GBK: unchanged where literals are GBK already, and where the
// text is not UTF-8 (it came from outside the program).
inline std::string program_text(std::string_view text) {
    if constexpr (!kUtf8Literals) {
        return std::string(text);
    } else {
        if (is_ascii(text)) return std::string(text);
        bool ok = false;
        std::string gbk = utf8_to_gbk(text, &ok);
        return ok ? gbk : std::string(text);
    }
}

}  // namespace rt
