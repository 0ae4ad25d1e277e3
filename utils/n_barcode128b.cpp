/*
 * Encodes a text as Code 128 set B symbol values and walks their width patterns to find the bars.
 * of_coding checks the text and writes start, data, check and stop values into an array. of_getbar
 * and bars each build a fresh array through of_coding, then walk the patterns from bartable: they
 * count only the even-placed elements as bars and move a running position by the width of every
 * element. bartable is filled by the constructor, so every walk needs a constructed object.
 */
#include "utils/n_barcode128b.h"

#include <array>
#include <cstdint>

#include "platform/runtime/errors.h"

namespace partsbin {
namespace {

constexpr int kStartB = 104;
constexpr int kStop = 106;
constexpr int kSymbols = 107;

// Bar and space widths of symbol values 0..106, in value order.
constexpr std::array<std::string_view, kSymbols> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                              // 100
};

}  // namespace

// Values outside 0..106 give an empty view rather than reading past the table.
std::string_view code128_pattern(int value) noexcept {
    if (value < 0 || value >= kSymbols) return {};
    return kPatterns[static_cast<std::size_t>(value)];
}

n_barcode128b::n_barcode128b() {
    // Shifted by one because the runtime array counts from 1, so of_getbar and bars read value v
    // at v + 1.
    for (int v = 0; v < kSymbols; ++v) bartable.set(v + 1, rt::String(kPatterns[static_cast<std::size_t>(v)]));
}

rt::Integer n_barcode128b::of_coding(rt::String code, rt::Array<rt::Integer>& intchar, rt::Integer& intcharindex) {
    if (code.is_null()) return -2;
    const std::string& text = code.str();
    // The length test comes before the empty test, so an over-long text gives -1, and only an
    // empty or null text gives -2.
    if (static_cast<std::int64_t>(text.size()) > codelength.get()) return -1;
    if (text.empty()) return -2;
    // Code set B holds bytes 32..127 only: anything else (control bytes,
    // every byte of a double-byte character) is refused like "*".
    for (char ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == '*' || b < 32 || b > 127) return -1;
    }

    if (intcharindex.is_null()) throw rt::RuntimeError(rt::ErrorCode::NullArrayIndex);
    // The whole span first..last is checked before anything is written, so a raise leaves the
    // array and the counter untouched. For intcharindex 0 and a 1-byte text, first is 1 and last
    // is 4, holding start, data, check and stop.
    const std::int64_t first = static_cast<std::int64_t>(intcharindex.get()) + 1;
    const std::int64_t last = first + static_cast<std::int64_t>(text.size()) + 2;
    if (first < intchar.lower_bound() || last > INT16_MAX || (intchar.is_bounded() && last > intchar.upper_bound()))
        throw rt::RuntimeError(rt::ErrorCode::ArrayBounds);

    std::int64_t at = first;
    auto put = [&](int value) { intchar.set(static_cast<std::int32_t>(at++), rt::Integer(value)); };
    put(kStartB);
    std::int32_t sum = kStartB;
    std::int32_t i = 0;
    for (char ch : text) {
        // Set B value is byte - 32: "A" (65) gives 33.
        const int value = static_cast<unsigned char>(ch) - 32;
        put(value);
        // Data weights start at 1 and the start value counts once. For "A" that is 104 + 1 × 33 =
        // 137, giving check 137 mod 103 = 34.
        sum += ++i * value;
    }
    put(sum % 103);
    put(kStop);
    intcharindex = rt::Integer(static_cast<std::int16_t>(last));
    return 1;
}

rt::Long n_barcode128b::of_getbar(rt::String code, rt::Integer width, rt::Integer num, rt::Integer sign) {
    if (width.is_null() || num.is_null() || sign.is_null()) return rt::Long::null();
    rt::Array<rt::Integer> intchar;
    rt::Integer intcharindex = 0;
    // A fresh array with index 0 puts the symbols at 1 onwards. Any answer of of_coding other than
    // 1 (-1 or -2) becomes -1.
    if (of_coding(code, intchar, intcharindex).get() != 1) return -1;

    const std::int64_t w = width.get();
    std::int64_t position = 1;
    std::int64_t bars = 0;
    for (const rt::Integer& value : intchar) {
        const std::string& pattern = bartable.get(value.get() + 1).str();
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            const std::int64_t element = (pattern[k] - '0') * w;
            // Even element positions are bars and odd ones spaces, so a six-element symbol has 3
            // bars and the stop has 4. Start, data and check give 3(n + 2) bars, and the stop
            // brings the total to 3n + 10.
            if (k % 2 == 0) {
                if (++bars == num.get()) {
                    if (sign.get() == 1) return rt::Long(static_cast<std::int32_t>(position));
                    if (sign.get() == 2) return rt::Long(static_cast<std::int32_t>(element));
                    // A bar found with a sign other than 1 or 2 answers 1, the same as a bar
                    // number past the end.
                    return 1;
                }
            }
            // Spaces move the position too, so the next bar begins after the space's width.
            position += element;
        }
    }
    return 1;
}

bool n_barcode128b::bars(const rt::String& code, std::int64_t width,
                         std::vector<std::pair<std::int32_t, std::int32_t>>& out) {
    out.clear();
    rt::Array<rt::Integer> intchar;
    rt::Integer intcharindex = 0;
    if (of_coding(code, intchar, intcharindex).get() != 1) return false;
    std::int64_t position = 1;
    for (const rt::Integer& value : intchar) {
        const std::string& pattern = bartable.get(value.get() + 1).str();
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            const std::int64_t element = (pattern[k] - '0') * width;
            // Only bars are recorded, in order, so out[k] matches of_getbar with num k + 1.
            if (k % 2 == 0) out.emplace_back(static_cast<std::int32_t>(position), static_cast<std::int32_t>(element));
            position += element;
        }
    }
    return true;
}

}  // namespace partsbin
