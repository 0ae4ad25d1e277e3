// The runtime's exact decimal number (money amounts, centimetres).
//
// A signed 128-bit mantissa and a scale of 0..28 fractional digits.  Sums,
// differences and products are exact; a quotient keeps up to 18 fractional
// digits, rounded half away from zero.  A result beyond 28 digits raises
// error 20525.  Null follows the usual rules.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/runtime/nullable.h"

namespace rt {

class Decimal {
public:
    static constexpr int kMaxScale = 28;
    static constexpr int kMaxDigits = 28;

    constexpr Decimal() noexcept = default;
    constexpr Decimal(int v) noexcept : m_(v) {}
    constexpr Decimal(long v) noexcept : m_(v) {}
    constexpr Decimal(long long v) noexcept : m_(v) {}
    constexpr Decimal(unsigned v) noexcept : m_(v) {}
    Decimal(const Long& v) noexcept : m_(v.get()), null_(v.is_null()) {}
    Decimal(const Integer& v) noexcept : m_(v.get()), null_(v.is_null()) {}
    // From a double: its shortest round-trip decimal text (15 significant
    // digits), so 0.1 becomes exactly 0.1.
    explicit Decimal(double v);

    static Decimal null() noexcept {
        Decimal d;
        d.null_ = true;
        return d;
    }
    // Parse of [+-]digits[.digits]; nullopt for anything else or more than
    // 28 whole digits.  Fractional digits beyond what a decimal holds (28
    // digits, 28 places) are rounded half away from zero.
    static std::optional<Decimal> parse(std::string_view text);
    // mantissa / 10^scale
    static Decimal from_parts(__int128 mantissa, int scale);

    bool is_null() const noexcept { return null_; }
    void set_null() noexcept { *this = null(); }
    __int128 mantissa() const noexcept { return m_; }
    int scale() const noexcept { return scale_; }
    int sign() const noexcept { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }

    // Rounded half away from zero / truncated toward zero to n fractional
    // digits (n may be negative: to tens, hundreds ...).
    Decimal round(int n) const;
    Decimal truncate(int n) const;
    // Trailing fractional zeros removed.
    Decimal normalized() const;
    // Whole part as a 32-bit long (truncated); null when it does not fit.
    Long to_long() const noexcept;
    std::int64_t to_int64() const noexcept;  // truncated, saturating
    double to_double() const noexcept;
    // Digits with the stored scale, '-' for negatives, "" for null.
    std::string to_string() const;
    // Number of digits left of the point (0 for |x| < 1).
    int integer_digits() const noexcept;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // Value comparison (1.50 == 1.5); false when either is null.
    friend bool operator==(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) == 0; }
    friend bool operator!=(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) != 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) <= 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) > 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) >= 0; }

    friend std::ostream& operator<<(std::ostream& os, const Decimal& d) {
        return os << (d.null_ ? std::string("<null>") : d.to_string());
    }

private:
    static int cmp(const Decimal& a, const Decimal& b) noexcept;

    __int128 m_ = 0;
    int scale_ = 0;
    bool null_ = false;
};

using Dec = Decimal;

}  // namespace rt
