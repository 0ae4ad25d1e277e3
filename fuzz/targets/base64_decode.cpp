// Base64: decode takes any text.  The first byte chooses the alphabet (odd:
// the bytes up to the first newline replace it, GBK characters and all) and
// the rest is the text.  With the standard alphabet, decoding what encode
// wrote gives the text back without its outer blanks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/require.h"
#include "hashing/nvo_md5.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    partsbin::nvo_md5 md5;
    if (data[0] & 1) {
        const std::size_t nl = text.find('\n');
        md5.is_basestr = rt::String(text.substr(0, nl));
        text = nl == std::string::npos ? std::string() : text.substr(nl + 1);
        md5.decode(rt::String(text));
        md5.encode(rt::String(text));
        return 0;
    }
    md5.decode(rt::String(text));
    text.resize(std::min(text.size(), text.find('\0')));  // a runtime string ends at its first zero byte
    const rt::String encoded = md5.encode(rt::String(text));
    std::string expected = text;
    const std::size_t first = expected.find_first_not_of(' ');
    expected = first == std::string::npos ? std::string()
                                          : expected.substr(first, expected.find_last_not_of(' ') - first + 1);
    fuzz::require(md5.decode(encoded).str() == expected, "decode(encode(text)) gives the text back");
    return 0;
}
