/*
 * Implements the null-aware operations on signed 64-bit copies of non-negative longs. AND, OR and
 * XOR share combine, which reads all 32 bits of both operands through of_getbit and sums the
 * weights of the bits the operator keeps. NOT goes through strings instead: of_binary gives the
 * digits, which are inverted and read back with of_decimal.
 */
#include "utils/nvo_numericbitoperation.h"

#include <cstdint>
#include <string>

#include "platform/runtime/errors.h"

namespace partsbin {
namespace {

// 2^(bit - 1) for bit numbers 1..32; anything else is the division by zero
// of a weight that does not fit 32 bits.
std::int64_t weight_of(std::uint16_t bit) {
    // Bit 0 or 33 raises rather than giving weight 1 or 2^32.
    if (bit < 1 || bit > 32) throw rt::RuntimeError(rt::ErrorCode::DivideByZero);
    std::int64_t w = 1;
    for (int k = 1; k < bit; ++k) w *= 2;
    return w;
}

enum class Combine { And, Or, Xor };

rt::Long combine(nvo_numericbitoperation& self, const rt::Long& a, const rt::Long& b, Combine op) {
    // A null operand is answered here, so combine never sees of_getbit's null.
    if (a.is_null() || b.is_null()) return rt::Long::null();
    // Indexed 1..32 by bit number; element 0 is unused.
    bool lb_value1[33];
    bool lb_value2[33];
    for (std::uint16_t k = 1; k <= 32; ++k) {
        lb_value1[k] = rt::truth(self.of_getbit(a, k));
        lb_value2[k] = rt::truth(self.of_getbit(b, k));
    }
    std::int64_t result = 0;
    std::int64_t w = 1;
    for (int k = 1; k <= 32; ++k, w *= 2) {
        bool set = false;
        switch (op) {
            case Combine::And: set = lb_value1[k] && lb_value2[k]; break;
            case Combine::Or: set = lb_value1[k] || lb_value2[k]; break;
            case Combine::Xor: set = lb_value1[k] != lb_value2[k]; break;
        }
        if (set) result += w;
    }
    // A negative operand reads as 0, so -3 AND 5 gives 0.
    return rt::Long(static_cast<std::int32_t>(result));  // bit 32 never set
}

}  // namespace

rt::Boolean nvo_numericbitoperation::of_getbit(rt::Long al_decimal, rt::UInt ai_bit) {
    // The null test comes before weight_of, so a null value or bit number answers null without
    // raising.
    if (al_decimal.is_null() || ai_bit.is_null()) return rt::Boolean::null();
    const std::int64_t w = weight_of(ai_bit.get());
    const std::int64_t v = al_decimal.get();
    if (v < 0) return false;
    return (v / w) % 2 == 1;
}

rt::String nvo_numericbitoperation::of_binary(rt::Long al_decimal) {
    if (al_decimal.is_null() || al_decimal.get() < 0) return rt::String::null();
    std::int64_t v = al_decimal.get();
    if (v == 0) return rt::String(std::string(1, '0'));
    std::string s;
    while (v > 0) {
        s.push_back(static_cast<char>('0' + v % 2));
        v /= 2;
    }
    // Digits are collected lowest first and then reversed: 6 collects "011" and returns "110".
    return rt::String(std::string(s.rbegin(), s.rend()));
}

rt::Long nvo_numericbitoperation::of_bitwiseand(rt::Long al_value1, rt::Long al_value2) {
    return combine(*this, al_value1, al_value2, Combine::And);
}

rt::Long nvo_numericbitoperation::of_bitwisenot(rt::Long al_value) {
    if (al_value.is_null()) return rt::Long::null();
    const rt::String binary = of_binary(al_value);
    if (binary.is_null()) return rt::Long::null();
    std::string inverted;
    // Only the digits of_binary produced are inverted, so leading zeros of the inverse vanish in
    // of_decimal: "101" becomes "010", which is 2.
    for (char c : binary.str()) inverted.push_back(c == '0' ? '1' : '0');
    return of_decimal(rt::String(std::move(inverted)));
}

rt::Long nvo_numericbitoperation::of_bitwiseor(rt::Long al_value1, rt::Long al_value2) {
    return combine(*this, al_value1, al_value2, Combine::Or);
}

rt::Long nvo_numericbitoperation::of_bitwisexor(rt::Long al_value1, rt::Long al_value2) {
    return combine(*this, al_value1, al_value2, Combine::Xor);
}

rt::Long nvo_numericbitoperation::of_decimal(rt::String as_binary) {
    if (as_binary.is_null() || as_binary.empty()) return rt::Long::null();
    const std::string& s = as_binary.str();
    // Summed modulo 2^32: a weight of 2^32 or more adds nothing.
    std::uint64_t result = 0;
    std::uint64_t w = 1;
    // Walks from the last character, whose weight is 1. Every character is checked, so a bad
    // character anywhere gives -1.
    for (std::size_t k = s.size(); k-- > 0;) {
        if (s[k] != '0' && s[k] != '1') return -1;
        if (s[k] == '1') result = (result + w) % 4294967296u;
        // After 32 doublings w is 0 modulo 2^32, so earlier digits add nothing.
        w = (w * 2) % 4294967296u;
    }
    return rt::Long(static_cast<std::int32_t>(static_cast<std::uint32_t>(result)));
}

}  // namespace partsbin
