// Nullable numbers and booleans of the runtime.
//
// Every runtime value can be null.  A fresh variable holds its type's initial
// value (0, false), never null; `T::null()` makes a null one.  Arithmetic with
// a null operand gives null; a comparison with a null operand is false (and so
// is `!=`).  Whole-number arithmetic wraps like the runtime's fixed-width types
// (computed without C++ overflow); division by zero raises error 20501.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <type_traits>

#include "platform/runtime/errors.h"

namespace rt {

namespace detail {
template <class From, class To>
constexpr bool widens() {
    if constexpr (std::is_same_v<From, bool> || std::is_same_v<To, bool>) {
        return false;
    } else if constexpr (std::is_floating_point_v<To>) {
        return std::is_integral_v<From> || sizeof(From) <= sizeof(To);
    } else if constexpr (std::is_floating_point_v<From>) {
        return false;
    } else if constexpr (std::is_signed_v<To>) {
        return std::is_signed_v<From> ? sizeof(To) >= sizeof(From) : sizeof(To) > sizeof(From);
    } else {
        return std::is_unsigned_v<From> && sizeof(To) >= sizeof(From);
    }
}
// Whether a floating value has a whole part that type T holds (never true
// for NaN or an infinity).
template <class T, class F>
constexpr bool whole_part_fits(F value) noexcept {
    const double v = static_cast<double>(value);
    if (!(v == v)) return false;  // NaN
    constexpr int bits = std::numeric_limits<T>::digits;  // value bits, sign excluded
    constexpr double hi = [] {
        double h = 1.0;
        for (int i = 0; i < bits; ++i) h *= 2.0;
        return h;  // 2^bits: the first whole number past the maximum
    }();
    if constexpr (std::is_signed_v<T>) {
        // The minimum is -2^bits, held exactly; below it the part before the
        // point is out of range (truncation toward zero keeps -2^bits - 0.5 out).
        return v < hi && (v >= -hi || (bits < 52 && v > -hi - 1.0));
    } else {
        return v < hi && v > -1.0;
    }
}
}  // namespace detail

template <class T>
class Nullable {
    static_assert(std::is_arithmetic_v<T>);

public:
    using value_type = T;

    constexpr Nullable() noexcept = default;

    // From a plain number: implicit, except a fraction into a whole number.
    // A fraction becomes a whole number truncated toward zero; one whose
    // whole part the type cannot hold (or NaN, an infinity) gives null, and
    // so does a double beyond the range of a real.
    // Whole numbers narrowed explicitly keep their low bits, as the
    // runtime's assignments do.
    template <class U>
        requires std::is_arithmetic_v<U>
    constexpr explicit(std::is_floating_point_v<U> && !std::is_floating_point_v<T>) Nullable(U v) noexcept {
        assign(v);
    }

    // From another nullable number: implicit only when every value fits;
    // the explicit ones convert as above.
    template <class U>
        requires(!std::is_same_v<U, T>)
    constexpr explicit(!detail::widens<U, T>()) Nullable(const Nullable<U>& o) noexcept {
        if (o.is_null()) null_ = true;
        else assign(o.get());
    }

    static constexpr Nullable null() noexcept {
        Nullable n;
        n.null_ = true;
        return n;
    }

    constexpr bool is_null() const noexcept { return null_; }
    // The held value; the type's zero when null.
    constexpr T get() const noexcept { return null_ ? T{} : v_; }
    constexpr T value_or(T other) const noexcept { return null_ ? other : v_; }
    void set_null() noexcept {
        null_ = true;
        v_ = T{};
    }

    // A condition that is null counts as false.
    constexpr explicit operator bool() const noexcept
        requires std::is_same_v<T, bool>
    {
        return !null_ && v_;
    }

    friend constexpr bool operator==(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ == b.v_;
    }
    friend constexpr bool operator!=(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ != b.v_;
    }
    friend constexpr bool operator<(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ < b.v_;
    }
    friend constexpr bool operator<=(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ <= b.v_;
    }
    friend constexpr bool operator>(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ > b.v_;
    }
    friend constexpr bool operator>=(const Nullable& a, const Nullable& b) noexcept {
        return !a.null_ && !b.null_ && a.v_ >= b.v_;
    }

    friend constexpr Nullable operator+(const Nullable& a, const Nullable& b) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        if (a.null_ || b.null_) return null();
        if constexpr (std::is_integral_v<T>)
            return Nullable(static_cast<T>(static_cast<std::uint64_t>(a.v_) + static_cast<std::uint64_t>(b.v_)));
        else
            return Nullable(a.v_ + b.v_);
    }
    friend constexpr Nullable operator-(const Nullable& a, const Nullable& b) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        if (a.null_ || b.null_) return null();
        if constexpr (std::is_integral_v<T>)
            return Nullable(static_cast<T>(static_cast<std::uint64_t>(a.v_) - static_cast<std::uint64_t>(b.v_)));
        else
            return Nullable(a.v_ - b.v_);
    }
    friend constexpr Nullable operator*(const Nullable& a, const Nullable& b) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        if (a.null_ || b.null_) return null();
        if constexpr (std::is_integral_v<T>)
            return Nullable(static_cast<T>(static_cast<std::uint64_t>(a.v_) * static_cast<std::uint64_t>(b.v_)));
        else
            return Nullable(a.v_ * b.v_);
    }
    // Division by zero raises 20501 (also with a null dividend, as the
    // runtime checks the divisor first); whole numbers truncate toward zero.
    friend constexpr Nullable operator/(const Nullable& a, const Nullable& b)
        requires(!std::is_same_v<T, bool>)
    {
        if (!b.null_ && b.v_ == T{}) throw RuntimeError(ErrorCode::DivideByZero);
        if (a.null_ || b.null_) return null();
        if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            if (a.v_ == std::numeric_limits<T>::min() && b.v_ == T(-1)) return Nullable(a.v_);
        }
        return Nullable(static_cast<T>(a.v_ / b.v_));
    }
    friend constexpr Nullable operator-(const Nullable& a) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        if (a.null_) return null();
        if constexpr (std::is_integral_v<T>)
            return Nullable(static_cast<T>(std::uint64_t{0} - static_cast<std::uint64_t>(a.v_)));
        else
            return Nullable(-a.v_);
    }

    Nullable& operator+=(const Nullable& o) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        return *this = *this + o;
    }
    Nullable& operator-=(const Nullable& o) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        return *this = *this - o;
    }
    Nullable& operator*=(const Nullable& o) noexcept
        requires(!std::is_same_v<T, bool>)
    {
        return *this = *this * o;
    }
    Nullable& operator/=(const Nullable& o)
        requires(!std::is_same_v<T, bool>)
    {
        return *this = *this / o;
    }

    friend std::ostream& operator<<(std::ostream& os, const Nullable& n) {
        if (n.null_) return os << "<null>";
        if constexpr (std::is_same_v<T, bool>)
            return os << (n.v_ ? "true" : "false");
        else if constexpr (sizeof(T) == 1)
            return os << static_cast<int>(n.v_);
        else
            return os << n.v_;
    }

private:
    template <class U>
    constexpr void assign(U v) noexcept {
        if constexpr (std::is_floating_point_v<U> && !std::is_floating_point_v<T> && !std::is_same_v<T, bool>) {
            if (!detail::whole_part_fits<T>(v)) {
                null_ = true;
                return;
            }
        } else if constexpr (std::is_floating_point_v<U> && std::is_floating_point_v<T> && sizeof(T) < sizeof(U)) {
            const bool finite = v - v == 0;  // false for an infinity and NaN
            if (finite && (v > std::numeric_limits<T>::max() || v < std::numeric_limits<T>::lowest())) {
                null_ = true;  // finite, but beyond the narrower type
                return;
            }
        }
        v_ = static_cast<T>(v);
    }

    T v_{};
    bool null_ = false;
};

using Integer = Nullable<std::int16_t>;   // integer: signed 16-bit
using UInt = Nullable<std::uint16_t>;     // unsigned integer: 16-bit
using Long = Nullable<std::int32_t>;      // long: signed 32-bit
using ULong = Nullable<std::uint32_t>;    // unsigned long: 32-bit
using LongLong = Nullable<std::int64_t>;  // longlong: signed 64-bit
using Double = Nullable<double>;          // double
using Real = Nullable<float>;             // real
using Boolean = Nullable<bool>;           // boolean

// Condition test of the runtime: a null condition counts as false.
constexpr bool truth(const Boolean& b) noexcept { return static_cast<bool>(b); }

// SetNull(x) / IsNull(x) for any runtime value with is_null()/set_null().
template <class V>
constexpr bool IsNull(const V& v) noexcept {
    return v.is_null();
}
template <class V>
void SetNull(V& v) noexcept {
    v.set_null();
}

}  // namespace rt
