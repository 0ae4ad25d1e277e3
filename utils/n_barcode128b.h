// Code 128 barcodes in code set B (ISO/IEC 15417): symbol values and bars.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

// The standard width pattern of Code 128 symbol value 0..106: one digit per
// element in modules, bar first, then space and bar alternating.  Values
// 0..105 have six elements (11 modules), the stop (106) seven (13 modules).
// Empty for any other value.
std::string_view code128_pattern(int value) noexcept;

// Encodes a text of up to 30 bytes as start B, one data symbol per byte
// (byte - 32, for bytes 32..127), the check value and the stop, and measures
// its bars.  A value object: declare one and use it; it draws nothing.
// Also the engine behind the DataWindow bar expressions, which create one
// per evaluation and call of_getbar.
class n_barcode128b {
public:
    // Fills the pattern table (element v + 1 holds the pattern of value v).
    n_barcode128b();

    // Appends the symbol values of `code` to `intchar`, at elements
    // intcharindex + 1 onwards, and advances `intcharindex` to the last one
    // written: 104, the data values, the check value (104 + sum of position
    // times value, modulo 103), 106.  Returns 1 when encoded; -1 when the text
    // is longer than 30 bytes or holds "*" or a byte outside 32..127; -2 when
    // it is empty or null.  On -1 and -2 nothing is touched.  A null
    // `intcharindex` raises 20508; a sequence that would not fit the array or
    // the 16-bit counter raises 20503, before anything is written.
    rt::Integer of_coding(rt::String code, rt::Array<rt::Integer>& intchar, rt::Integer& intcharindex);

    // Bar `num` (counting bars only, from 1 at the first bar of the start
    // symbol) of the barcode of `code` at `width` units per module: with
    // `sign` 1 where it begins (the first bar begins at 1), with `sign` 2 its
    // width.  -1 when the text cannot be encoded (see of_coding); 1 when
    // `num` is not a bar of this barcode (a text of n bytes has 3n + 10 bars)
    // or `sign` is neither 1 nor 2; null when `width`, `num` or `sign` is
    // null.  Positions are computed in 32 bits.
    rt::Long of_getbar(rt::String code, rt::Integer width, rt::Integer num, rt::Integer sign);
    // Every bar of the barcode of `code` at once: where each begins and its
    // width, as of_getbar answers them one by one; false when the text
    // cannot be encoded (then of_getbar answers -1).
    bool bars(const rt::String& code, std::int64_t width, std::vector<std::pair<std::int32_t, std::int32_t>>& out);

private:
    rt::Array<rt::String> bartable;  // 107 patterns, indexes 1..107
    rt::Integer codelength{30};      // longest text accepted, in bytes
};

}  // namespace partsbin
