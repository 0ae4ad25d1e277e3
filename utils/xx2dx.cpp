#include "utils/xx2dx.h"

#include <string>

namespace partsbin {
namespace {

using i128 = __int128;

// Numeral of digit n: bytes 2n .. 2n+1 (each character is two GBK bytes).
const std::string dx_sz = "零壹贰叁肆伍陆柒捌玖";
// Unit k (1..13) at bytes 2k-2 .. 2k-1; the digit with the power of ten p
// takes unit 13 - p.
const std::string dx_dw = "万仟佰拾亿仟佰拾万仟佰拾元";
constexpr int kUnits = 13;

const std::string kZero = "零";
const std::string kYuan = "元";
const std::string kWan = "万";
const std::string kYi = "亿";

std::string numeral(int digit) { return dx_sz.substr(static_cast<std::size_t>(digit) * 2, 2); }
std::string unit(int k) { return dx_dw.substr(static_cast<std::size_t>(k - 1) * 2, 2); }
std::string last_char(const std::string& s) { return s.size() >= 2 ? s.substr(s.size() - 2) : std::string(); }

i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// |ls| in whole cents, rounded half away from zero.
i128 abs_cents(const rt::Decimal& ls) {
    i128 m = ls.mantissa();
    if (m < 0) m = -m;
    const int scale = ls.scale();
    if (scale <= 2) return m * pow10(2 - scale);
    const i128 div = pow10(scale - 2);
    i128 q = m / div;
    if ((m % div) * 2 >= div) ++q;
    return q;
}

}  // namespace

rt::String xx2dx(rt::Decimal ls) {
    if (ls.is_null()) return rt::String("");
    const i128 cents = abs_cents(ls);
    if (cents == 0) return rt::String("零元整");

    // 13 whole digits at most: that is what the unit table reaches.
    const i128 whole = cents / 100;
    if (whole >= pow10(kUnits)) return rt::String("");
    const std::string fu = ls.sign() < 0 ? "负" : "";
    const int num_dec = static_cast<int>(cents % 100);

    std::string str_int;
    for (i128 w = whole; w > 0; w /= 10) str_int.push_back(static_cast<char>('0' + static_cast<int>(w % 10)));
    if (str_int.empty()) str_int = "0";
    str_int.assign(str_int.rbegin(), str_int.rend());
    const int len_int = static_cast<int>(str_int.size());

    std::string dx_str;
    std::string b2;
    for (int i = 1; i <= len_int; ++i) {
        const char a = str_int[static_cast<std::size_t>(i - 1)];
        std::string b = numeral(a - '0');
        std::string c = unit(kUnits - len_int + i);
        std::string d = last_char(dx_str);
        const bool group_unit = c == kYuan || c == kWan || c == kYi;

        // A zero is written once for a run of zeros, and never before a
        // group unit.
        if (b == kZero && (d == kZero || b == b2 || group_unit)) b.clear();
        // A zero digit has no unit of its own, except the group units.
        if (a == '0' && !group_unit) c.clear();
        // Zeros that end a group are dropped before its unit; an empty 万
        // group after 亿 writes no 万 but keeps its one 零 (壹亿零壹仟元整),
        // which the next digit's 零 joins or the 元 below drops again.  元
        // always follows the whole part.
        if (group_unit && d == kZero && a == '0') {
            dx_str.resize(dx_str.size() - 2);
            d = last_char(dx_str);
            if (c == kWan && d == kYi) {
                c.clear();
                dx_str += kZero;
            }
        }
        dx_str += b;
        dx_str += c;
        b2 = b;
    }
    // A whole part of 0 is not written ("元" alone).
    if (dx_str.size() <= 2) dx_str.clear();

    if (num_dec == 0) {
        dx_str += "整";
    } else if (num_dec < 10) {
        dx_str += kZero + numeral(num_dec) + "分";
    } else {
        dx_str += numeral(num_dec / 10) + "角";
        if (num_dec % 10 != 0) dx_str += numeral(num_dec % 10) + "分";
    }
    return rt::String(fu + dx_str);
}

}  // namespace partsbin
