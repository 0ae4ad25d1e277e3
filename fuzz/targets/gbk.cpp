// The GBK converters and byte-position helpers: the input is any byte text,
// the first byte also gives a cut length.  Text that converts strictly from
// GBK comes back byte for byte from its UTF-8; a cut never ends inside a
// double-byte character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/require.h"
#include "platform/runtime/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool ok = false;
    const std::string utf8 = rt::gbk_to_utf8(text, &ok);
    rt::utf8_to_gbk(text, &ok);
    rt::gbk_to_utf16le(text);
    rt::sql_escape(rt::String(text));

    std::string strict;
    if (rt::gbk_to_utf8_strict(text, strict)) {
        fuzz::require(strict == utf8, "the strict and the lenient conversion agree on GBK text");
        bool back_ok = false;
        fuzz::require(rt::utf8_to_gbk(strict, &back_ok) == text && back_ok, "GBK -> UTF-8 -> GBK gives the bytes back");
    }

    // A runtime string ends at its first zero byte.
    const std::string str = text.substr(0, text.find('\0'));
    const std::size_t cut = data[0] % (str.size() + 1);
    const rt::String head = rt::cut_on_char_boundary(rt::String(str), cut);
    fuzz::require(head.str().size() <= cut && str.compare(0, head.str().size(), head.str()) == 0,
                  "a cut is a head of the text within the length");
    if (head.str().size() < cut)
        fuzz::require(head.str().size() + 1 == cut && rt::is_gbk_lead(static_cast<unsigned char>(str[cut - 1])) &&
                          !rt::is_trail_byte_at(str, cut - 1),
                      "a cut stops short only before a double-byte character");
    return 0;
}
