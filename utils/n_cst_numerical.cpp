/*
 * Implements both bit-operation sets by arithmetic on unsigned 64-bit copies of the 32-bit
 * pattern. pattern_of maps a long to 0..2^32-1, weight_of gives a bit's weight, and long_of and
 * integer_of fold a pattern back into a signed long or integer. Every operation reads bits through
 * of_getbit, and the combining loops build their results with of_setbit, so the null and
 * bit-number rules of those two reach them all. The 16-bit overloads widen to long, reuse the long
 * reader and narrow with integer_of.
 */
#include "utils/n_cst_numerical.h"

#include <cstdint>
#include <string>

#include "platform/runtime/errors.h"

namespace partsbin {
namespace {

constexpr std::uint64_t kTwo32 = 4294967296u;

// 2^(bit - 1) for bit numbers 1..32; anything else is the division by zero
// of a weight that does not fit 32 bits.
std::uint64_t weight_of(std::uint16_t bit) {
    // Checked before the loop, so bit 0 or 33 raises instead of giving weight 1 or 2^32.
    if (bit < 1 || bit > 32) throw rt::RuntimeError(rt::ErrorCode::DivideByZero);
    std::uint64_t w = 1;
    for (int k = 1; k < bit; ++k) w *= 2;
    return w;
}

// The 32-bit pattern of a long, read as an unsigned number.
std::uint64_t pattern_of(std::int32_t v) { return v < 0 ? static_cast<std::uint64_t>(v + static_cast<std::int64_t>(kTwo32)) : static_cast<std::uint64_t>(v); }

// A 32-bit pattern back to a long.
rt::Long long_of(std::uint64_t p) {
    // Reduced first so that a sum past 2^32 wraps. Patterns of 2^31 and above are negative:
    // 4294967295 gives -1.
    p %= kTwo32;
    return rt::Long(static_cast<std::int32_t>(p >= kTwo32 / 2 ? static_cast<std::int64_t>(p) - static_cast<std::int64_t>(kTwo32) : static_cast<std::int64_t>(p)));
}

// The low 16 bits of a long, as an integer.
rt::Integer integer_of(const rt::Long& v) {
    if (v.is_null()) return rt::Integer::null();
    // Keeps the low 16 bits: 40000 gives -25536 and 65541 gives 5.
    const std::uint64_t p = pattern_of(v.get()) % 65536;
    return rt::Integer(static_cast<std::int16_t>(p >= 32768 ? static_cast<std::int64_t>(p) - 65536 : static_cast<std::int64_t>(p)));
}

enum class Combine { And, Or, Xor };

bool test(Combine op, bool a, bool b) {
    switch (op) {
        case Combine::And: return a && b;
        case Combine::Or: return a || b;
        case Combine::Xor: return a != b;
    }
    return false;
}

}  // namespace

rt::String n_cst_numerical::of_binary(rt::Long al_decimal) {
    if (al_decimal.is_null()) return rt::String::null();
    std::uint64_t lul_decimal = pattern_of(al_decimal.get());
    std::string s;
    for (int k = 1; k <= 32; ++k) {
        // The remainder is taken before each halving, so the string comes out low bit first.
        s.push_back(static_cast<char>('0' + lul_decimal % 2));
        lul_decimal /= 2;
    }
    return rt::String(std::move(s));
}

rt::Long n_cst_numerical::of_decimal(rt::String as_binary) {
    if (as_binary.is_null()) return rt::Long::null();
    std::string s = as_binary.str();
    // A short string is extended with its own top digit, as a sign extension.
    if (!s.empty()) s.append(31, s.back());
    std::uint64_t result = 0;
    std::uint64_t w = 1;
    // Only the first 32 characters count; w doubles per character and reaches 2^31 at the 32nd.
    for (std::size_t k = 0; k < 32 && k < s.size(); ++k, w *= 2) {
        const char c = s[k];
        if (c >= '0' && c <= '9') result = (result + static_cast<std::uint64_t>(c - '0') * w) % kTwo32;
    }
    return long_of(result);
}

rt::Boolean n_cst_numerical::of_getbit(rt::Long al_decimal, rt::UInt aui_bit) {
    // A null bit number returns before weight_of and never raises. A null value returns after it,
    // so a bad bit number raises even then.
    if (aui_bit.is_null()) return false;
    const std::uint64_t w = weight_of(aui_bit.get());
    if (al_decimal.is_null()) return false;
    // Dividing the unsigned pattern by the weight brings the bit to the bottom, so -1 has every
    // bit set.
    return (pattern_of(al_decimal.get()) / w) % 2 == 1;
}

rt::Long n_cst_numerical::of_bitwiseand(rt::Long al_decimala, rt::Long al_decimalb) {
    rt::Long result = 0;
    for (std::uint16_t k = 1; k <= 32; ++k)
        if (test(Combine::And, rt::truth(of_getbit(al_decimala, k)), rt::truth(of_getbit(al_decimalb, k))))
            result = of_setbit(result, k);
    return result;
}

rt::Long n_cst_numerical::of_bitwiseor(rt::Long al_decimala, rt::Long al_decimalb) {
    rt::Long result = 0;
    for (std::uint16_t k = 1; k <= 32; ++k)
        if (test(Combine::Or, rt::truth(of_getbit(al_decimala, k)), rt::truth(of_getbit(al_decimalb, k))))
            result = of_setbit(result, k);
    return result;
}

rt::Long n_cst_numerical::of_setbit(rt::Long al_decimal, rt::UInt aui_bit) {
    // Read first so that a bad bit number raises before the null test.
    const bool set = rt::truth(of_getbit(al_decimal, aui_bit));
    if (al_decimal.is_null() || aui_bit.is_null()) return rt::Long::null();
    if (set) return al_decimal;
    // Adding the weight to a clear bit sets it without a carry. Setting bit 32 of 0 gives 2^31,
    // which long_of returns as -2147483648.
    return long_of(pattern_of(al_decimal.get()) + weight_of(aui_bit.get()));
}

rt::Long n_cst_numerical::of_clearbit(rt::Long al_decimal, rt::UInt aui_bit) {
    const bool set = rt::truth(of_getbit(al_decimal, aui_bit));
    if (al_decimal.is_null() || aui_bit.is_null()) return rt::Long::null();
    if (!set) return al_decimal;
    return long_of(pattern_of(al_decimal.get()) - weight_of(aui_bit.get()));
}

rt::Long n_cst_numerical::of_flipbit(rt::Long al_decimal, rt::UInt aui_bit) {
    // For a null value of_getbit is false, so of_setbit is called and returns null.
    if (!rt::truth(of_getbit(al_decimal, aui_bit))) return of_setbit(al_decimal, aui_bit);
    return of_clearbit(al_decimal, aui_bit);
}

rt::Long n_cst_numerical::of_bitwisenot(rt::Long al_decimal) {
    rt::Long result = 0;
    for (std::uint16_t k = 1; k <= 32; ++k)
        if (!rt::truth(of_getbit(al_decimal, k))) result = of_setbit(result, k);
    return result;
}

rt::Long n_cst_numerical::of_bitwisexor(rt::Long al_decimala, rt::Long al_decimalb) {
    // Weights are summed directly rather than through of_setbit. long_of folds a result with bit
    // 32 into a negative long.
    std::uint64_t result = 0;
    std::uint64_t w = 1;
    for (std::uint16_t k = 1; k <= 32; ++k, w *= 2)
        if (test(Combine::Xor, rt::truth(of_getbit(al_decimala, k)), rt::truth(of_getbit(al_decimalb, k))))
            result += w;
    return long_of(result);
}

// ---- 16-bit overloads: bits read from the value widened with its sign ------

rt::Integer n_cst_numerical::of_bitwiseand(rt::Integer ai_decimala, rt::Integer ai_decimalb) {
    rt::Integer result = 0;
    for (std::uint16_t k = 1; k <= 16; ++k)
        if (test(Combine::And, rt::truth(of_getbit(rt::Long(ai_decimala), k)),
                 rt::truth(of_getbit(rt::Long(ai_decimalb), k))))
            result = of_setbit(result, k);
    return result;
}

rt::Integer n_cst_numerical::of_bitwiseor(rt::Integer ai_decimala, rt::Integer ai_decimalb) {
    rt::Integer result = 0;
    for (std::uint16_t k = 1; k <= 16; ++k)
        if (test(Combine::Or, rt::truth(of_getbit(rt::Long(ai_decimala), k)),
                 rt::truth(of_getbit(rt::Long(ai_decimalb), k))))
            result = of_setbit(result, k);
    return result;
}

rt::Integer n_cst_numerical::of_setbit(rt::Integer ai_decimal, rt::UInt aui_bit) {
    // Bits 17..32 of a widened value equal its sign. Changing one of them on a value adds or
    // removes a multiple of 65536, which integer_of drops, so the value comes back unchanged.
    return integer_of(of_setbit(rt::Long(ai_decimal), aui_bit));
}

rt::Integer n_cst_numerical::of_clearbit(rt::Integer ai_decimal, rt::UInt aui_bit) {
    return integer_of(of_clearbit(rt::Long(ai_decimal), aui_bit));
}

rt::Integer n_cst_numerical::of_flipbit(rt::Integer ai_decimal, rt::UInt aui_bit) {
    return integer_of(of_flipbit(rt::Long(ai_decimal), aui_bit));
}

rt::Integer n_cst_numerical::of_bitwisenot(rt::Integer ai_decimal) {
    rt::Integer result = 0;
    for (std::uint16_t k = 1; k <= 16; ++k)
        if (!rt::truth(of_getbit(rt::Long(ai_decimal), k))) result = of_setbit(result, k);
    return result;
}

rt::Integer n_cst_numerical::of_bitwisexor(rt::Integer ai_decimala, rt::Integer ai_decimalb) {
    rt::Integer result = 0;
    for (std::uint16_t k = 1; k <= 16; ++k)
        if (test(Combine::Xor, rt::truth(of_getbit(rt::Long(ai_decimala), k)),
                 rt::truth(of_getbit(rt::Long(ai_decimalb), k))))
            result = of_setbit(result, k);
    return result;
}

}  // namespace partsbin
