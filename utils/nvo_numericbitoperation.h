// Bit operations on non-negative long values, null-aware.
#pragma once

#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

// Every function returns null when one of its arguments is null.  Values are
// non-negative: a negative value has no bit set (AND, OR and XOR take it as
// 0) and no binary string.  Binary strings are most significant digit first.
// The object keeps no state.  Bits are computed with arithmetic only.
class nvo_numericbitoperation {
public:
    // Whether bit `ai_bit` (1 = least significant) of the value is set; false
    // for a negative value and for bit 32.  A bit number outside 1..32
    // raises rt::RuntimeError 20501.
    rt::Boolean of_getbit(rt::Long al_decimal, rt::UInt ai_bit);
    // The binary digits without leading zeros: 5 gives "101", 0 gives "0";
    // null for a negative value.
    rt::String of_binary(rt::Long al_decimal);
    rt::Long of_bitwiseand(rt::Long al_value1, rt::Long al_value2);
    // The significant binary digits inverted: 5 ("101") gives 2, 0 gives 1;
    // null for a negative value.
    rt::Long of_bitwisenot(rt::Long al_value);
    rt::Long of_bitwiseor(rt::Long al_value1, rt::Long al_value2);
    rt::Long of_bitwisexor(rt::Long al_value1, rt::Long al_value2);
    // The value of a binary string, first digit highest, leading zeros
    // allowed, summed in 32-bit arithmetic ("1" and 31 zeros gives
    // -2147483648; digits beyond the 32nd from the end weigh nothing).  Null
    // for a null or empty string, -1 for any character other than "0" and "1".
    rt::Long of_decimal(rt::String as_binary);
};

}  // namespace partsbin
