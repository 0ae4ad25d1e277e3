// Bit operations on the two's-complement patterns of long (32-bit) and
// integer (16-bit) values.
#pragma once

#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

// A value is its bit pattern: bit k (1..32, or 1..16 for an integer) weighs
// 2^(k - 1), and the top bit is the sign.  An integer is widened to a long
// with its sign before its bits are read, so its bits 17..32 are copies of
// its sign bit.  A null operand reads as a value with no bit set; only the
// string conversions and the single-bit changes return null.  Results wrap
// (setting the sign bit gives a negative number).  A bit number outside
// 1..32 raises rt::RuntimeError 20501 in of_getbit, of_setbit, of_clearbit
// and of_flipbit, also for a null value.  The object keeps no state; bits are
// computed with arithmetic only.
//
// The overloads are chosen by the argument types: pass rt::Long or
// rt::Integer values (a plain int matches both).
class n_cst_numerical {
public:
    // 32 characters "0"/"1", least significant bit first: 6 gives "011" and
    // 29 zeros, -1 gives 32 ones.  Null for null.
    rt::String of_binary(rt::Long al_decimal);
    // The long of a binary string, least significant bit first.  A string
    // shorter than 32 characters is extended with copies of its last
    // character ("1" gives -1, "10" gives 1); characters after the 32nd are
    // ignored.  A digit character adds its value times the weight, any other
    // character nothing.  "" gives 0, null gives null.
    rt::Long of_decimal(rt::String as_binary);
    // Whether the bit is set; false for a null value (and a null bit number).
    rt::Boolean of_getbit(rt::Long al_decimal, rt::UInt aui_bit);

    rt::Long of_bitwiseand(rt::Long al_decimala, rt::Long al_decimalb);
    rt::Long of_bitwiseor(rt::Long al_decimala, rt::Long al_decimalb);
    // The value with the bit set / cleared / inverted; null for a null value
    // or a null bit number.
    rt::Long of_setbit(rt::Long al_decimal, rt::UInt aui_bit);
    rt::Long of_clearbit(rt::Long al_decimal, rt::UInt aui_bit);
    rt::Long of_flipbit(rt::Long al_decimal, rt::UInt aui_bit);
    // All 32 bits inverted: 5 gives -6, null gives -1.
    rt::Long of_bitwisenot(rt::Long al_decimal);
    rt::Long of_bitwisexor(rt::Long al_decimala, rt::Long al_decimalb);

    // 16-bit overloads: the same on bits 1..16, results in 16 bits.  Setting,
    // clearing or flipping bits 17..32 returns the value unchanged.
    rt::Integer of_bitwiseand(rt::Integer ai_decimala, rt::Integer ai_decimalb);
    rt::Integer of_bitwiseor(rt::Integer ai_decimala, rt::Integer ai_decimalb);
    rt::Integer of_setbit(rt::Integer ai_decimal, rt::UInt aui_bit);
    rt::Integer of_clearbit(rt::Integer ai_decimal, rt::UInt aui_bit);
    rt::Integer of_flipbit(rt::Integer ai_decimal, rt::UInt aui_bit);
    rt::Integer of_bitwisenot(rt::Integer ai_decimal);
    rt::Integer of_bitwisexor(rt::Integer ai_decimala, rt::Integer ai_decimalb);
};

}  // namespace partsbin
