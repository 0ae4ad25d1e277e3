#include "platform/runtime/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {

using i128 = __int128;

i128 pow10(int n) {
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

const i128 kLimit = pow10(Decimal::kMaxDigits);  // mantissas stay below 10^28

i128 abs128(i128 v) { return v < 0 ? -v : v; }

// v / 10^n rounded half away from zero.
i128 div_round(i128 v, int n) {
    if (n <= 0) return v;
    i128 p = pow10(n);
    i128 q = v / p, r = v % p;
    if (abs128(r) * 2 >= p) q += (v < 0 ? -1 : 1);
    return q;
}

// Brings a mantissa/scale pair within 28 digits by dropping fractional digits
// (rounding); a whole part that does not fit is an overflow.
Decimal fit(i128 m, int scale) {
    while ((abs128(m) >= kLimit || scale > Decimal::kMaxScale) && scale > 0) {
        m = div_round(m, 1);
        --scale;
    }
    if (abs128(m) >= kLimit) throw RuntimeError(ErrorCode::RealOverflow);
    return Decimal::from_parts(m, scale);
}

}  // namespace

Decimal Decimal::from_parts(__int128 mantissa, int scale) {
    Decimal d;
    d.m_ = mantissa;
    d.scale_ = scale;
    return d;
}

Decimal::Decimal(double v) {
    if (!std::isfinite(v)) throw RuntimeError(ErrorCode::RealOverflow);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // Expand an exponent into plain digits.
    auto e = s.find_first_of("eE");
    if (e != std::string::npos) {
        int exp = std::atoi(s.c_str() + e + 1);
        std::string mant = s.substr(0, e);
        bool neg = !mant.empty() && mant[0] == '-';
        if (neg) mant.erase(0, 1);
        auto dot = mant.find('.');
        std::string digits = mant;
        int frac = 0;
        if (dot != std::string::npos) {
            digits = mant.substr(0, dot) + mant.substr(dot + 1);
            frac = static_cast<int>(mant.size() - dot - 1);
        }
        int scale = frac - exp;
        if (scale < 0) {
            digits.append(static_cast<std::size_t>(-scale), '0');
            scale = 0;
        }
        i128 m = 0;
        for (char c : digits) {
            if (abs128(m) >= kLimit) throw RuntimeError(ErrorCode::RealOverflow);
            m = m * 10 + (c - '0');
        }
        *this = fit(neg ? -m : m, scale);
        return;
    }
    auto p = parse(s);
    if (!p) throw RuntimeError(ErrorCode::RealOverflow);
    *this = *p;
}

// A server's numeric(30,10) keeps 28 of its digits, the last one rounded.
std::optional<Decimal> Decimal::parse(std::string_view t) {
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    i128 m = 0;
    int scale = 0, digits = 0;
    int dropped = -1;  // the first fractional digit that does not fit
    bool any = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        if (digits > 0 || c != '0') ++digits;
        if (digits > kMaxDigits || (point && scale == kMaxScale)) {
            // Whole digits overflow; further fractional digits are dropped,
            // the first of them rounding the last kept one.
            if (!point) return std::nullopt;
            if (dropped < 0) dropped = c - '0';
            continue;
        }
        if (point) ++scale;
        m = m * 10 + (c - '0');
    }
    if (!any) return std::nullopt;
    if (dropped >= 5 && ++m == kLimit) {
        // Rounded up to one digit more (0.99...95 to 1.00...0): one place less.
        if (scale == 0) return std::nullopt;
        m /= 10;
        --scale;
    }
    return from_parts(neg ? -m : m, scale);
}

// Past this many places a mantissa (below 10^28) rounds and truncates to 0,
// and 10^kPlaces still fits the 128-bit arithmetic.
constexpr int kPlaces = 38;

Decimal Decimal::round(int n) const {
    if (null_) return *this;
    if (n >= scale_) return *this;
    if (n >= 0) return from_parts(div_round(m_, scale_ - n), n);
    if (n < -kPlaces || scale_ - n > kPlaces) return Decimal(0);
    i128 q = div_round(m_, scale_ - n);
    if (q == 0) return Decimal(0);
    return fit(q * pow10(-n), 0);
}

Decimal Decimal::truncate(int n) const {
    if (null_) return *this;
    if (n >= scale_) return *this;
    if (n >= 0) return from_parts(m_ / pow10(scale_ - n), n);
    if (n < -kPlaces || scale_ - n > kPlaces) return Decimal(0);
    i128 q = m_ / pow10(scale_ - n);
    if (q == 0) return Decimal(0);
    return fit(q * pow10(-n), 0);
}

Decimal Decimal::normalized() const {
    if (null_) return *this;
    i128 m = m_;
    int s = scale_;
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return from_parts(m, s);
}

std::int64_t Decimal::to_int64() const noexcept {
    if (null_) return 0;
    i128 q = m_ / pow10(scale_);
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<std::int64_t>(q);
}

Long Decimal::to_long() const noexcept {
    if (null_) return Long::null();
    i128 q = m_ / pow10(scale_);
    if (q > INT32_MAX || q < INT32_MIN) return Long::null();
    return Long(static_cast<std::int32_t>(q));
}

double Decimal::to_double() const noexcept {
    if (null_) return 0.0;
    return std::strtod(to_string().c_str(), nullptr);
}

std::string Decimal::to_string() const {
    if (null_) return "";
    unsigned __int128 a = static_cast<unsigned __int128>(m_ < 0 ? -m_ : m_);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(a % 10)));
        a /= 10;
    } while (a > 0);
    if (scale_ > 0) {
        if (static_cast<int>(digits.size()) <= scale_)
            digits.insert(0, static_cast<std::size_t>(scale_ - static_cast<int>(digits.size()) + 1), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), ".");
    }
    if (m_ < 0) digits.insert(digits.begin(), '-');
    return digits;
}

int Decimal::integer_digits() const noexcept {
    i128 q = abs128(m_ / pow10(scale_));
    int n = 0;
    while (q > 0) {
        q /= 10;
        ++n;
    }
    return n;
}

int Decimal::cmp(const Decimal& a, const Decimal& b) noexcept {
    // Compare the whole parts first so that no rescaling can overflow.
    i128 pa = pow10(a.scale_), pb = pow10(b.scale_);
    i128 wa = a.m_ / pa, wb = b.m_ / pb;
    if (wa != wb) return wa < wb ? -1 : 1;
    int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    i128 fa = (a.m_ % pa) * pow10(s - a.scale_), fb = (b.m_ % pb) * pow10(s - b.scale_);
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

namespace {

// Both mantissas brought to the larger scale; a mantissa that would not fit is
// first rounded at the smaller scale instead.
void align(const Decimal& a, const Decimal& b, i128& ma, i128& mb, int& scale) {
    scale = a.scale() > b.scale() ? a.scale() : b.scale();
    ma = a.mantissa();
    mb = b.mantissa();
    for (int s = a.scale(); s < scale; ++s) {
        if (abs128(ma) >= kLimit * 10) throw RuntimeError(ErrorCode::RealOverflow);
        ma *= 10;
    }
    for (int s = b.scale(); s < scale; ++s) {
        if (abs128(mb) >= kLimit * 10) throw RuntimeError(ErrorCode::RealOverflow);
        mb *= 10;
    }
}

}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (a.null_ || b.null_) return Decimal::null();
    i128 ma, mb;
    int s;
    align(a, b, ma, mb, s);
    return fit(ma + mb, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    if (a.null_ || b.null_) return Decimal::null();
    i128 ma, mb;
    int s;
    align(a, b, ma, mb, s);
    return fit(ma - mb, s);
}

Decimal operator-(const Decimal& a) {
    if (a.null_) return a;
    return Decimal::from_parts(-a.m_, a.scale_);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (a.null_ || b.null_) return Decimal::null();
    // Mantissas are below 10^28; their product may not fit 127 bits, so
    // shorten the operands first when needed.
    i128 ma = a.m_, mb = b.m_;
    int sa = a.scale_, sb = b.scale_;
    auto bits = [](i128 v) {
        unsigned __int128 u = static_cast<unsigned __int128>(v < 0 ? -v : v);
        int n = 0;
        while (u) {
            u >>= 1;
            ++n;
        }
        return n;
    };
    while (bits(ma) + bits(mb) > 126) {
        if (sa >= sb && sa > 0) {
            ma = div_round(ma, 1);
            --sa;
        } else if (sb > 0) {
            mb = div_round(mb, 1);
            --sb;
        } else {
            throw RuntimeError(ErrorCode::RealOverflow);
        }
    }
    return fit(ma * mb, sa + sb);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (!b.null_ && b.m_ == 0) throw RuntimeError(ErrorCode::DivideByZero);
    if (a.null_ || b.null_) return Decimal::null();
    // Result scale 18 where it fits: a * 10^(18 + sb - sa) / b.
    constexpr int kQuotientScale = 18;
    i128 num = a.m_;
    int shift = kQuotientScale + b.scale_ - a.scale_;
    int scale = kQuotientScale;
    while (shift > 0) {
        if (abs128(num) >= pow10(37)) {
            --scale;  // keep fewer fractional digits rather than overflow
        } else {
            num *= 10;
        }
        --shift;
    }
    i128 den = b.m_;
    if (shift < 0) den *= pow10(-shift);
    i128 q = num / den, r = num % den;
    if (abs128(r) * 2 >= abs128(den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return fit(q, scale).normalized();
}

}  // namespace rt
