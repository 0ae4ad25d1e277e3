// Arrays of the runtime: 1-based by default.
//
// An unbounded array grows when an index past its end is written (the new
// places hold the element type's initial value) and never shrinks.  A bounded
// array (fixed lower and upper bound) raises 20503 for any index outside its
// bounds.  Reading past the end of either kind raises 20503; a null index
// raises 20508.  Only the library's own code removes elements (erase).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/runtime/nullable.h"

namespace rt {

template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> init) : v_(init) {}
    // A bounded array [lower, upper], every element at its initial value.
    static Array bounded(std::int64_t lower, std::int64_t upper) {
        Array a;
        a.bounded_ = true;
        a.lower_ = lower;
        if (upper >= lower) a.v_.resize(static_cast<std::size_t>(upper - lower + 1));
        return a;
    }

    bool is_bounded() const noexcept { return bounded_; }
    std::int64_t lower_bound() const noexcept { return lower_; }
    // UpperBound(): the highest index in use (lower - 1 when empty).
    std::int64_t upper_bound() const noexcept { return lower_ + static_cast<std::int64_t>(v_.size()) - 1; }
    std::size_t size() const noexcept { return v_.size(); }
    bool empty() const noexcept { return v_.empty(); }

    const T& get(const Long& i) const { return v_[offset(i, false)]; }
    T& ref(const Long& i) { return v_[offset(i, true)]; }
    void set(const Long& i, const T& value) { ref(i) = value; }
    const T& operator[](const Long& i) const { return get(i); }
    T& operator[](const Long& i) { return ref(i); }

    // Appends at UpperBound() + 1 (unbounded arrays only).
    void push_back(const T& value) {
        if (bounded_) throw RuntimeError(ErrorCode::ArrayBounds);
        v_.push_back(value);
    }

    // Removes the element at `i`; the ones after it move down one place and
    // UpperBound() drops by one (unbounded arrays only, 20503 outside the
    // array).  For the library's own lists; a script's array never shrinks.
    void erase(const Long& i) {
        if (bounded_) throw RuntimeError(ErrorCode::ArrayBounds);
        const std::size_t k = offset(i, false);
        v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(k));
    }

    auto begin() const noexcept { return v_.begin(); }
    auto end() const noexcept { return v_.end(); }
    auto begin() noexcept { return v_.begin(); }
    auto end() noexcept { return v_.end(); }
    const std::vector<T>& items() const noexcept { return v_; }

    friend bool operator==(const Array& a, const Array& b) = default;

private:
    std::size_t offset(const Long& i, bool grow) {
        if (i.is_null()) throw RuntimeError(ErrorCode::NullArrayIndex);
        std::int64_t k = static_cast<std::int64_t>(i.get()) - lower_;
        if (k < 0) throw RuntimeError(ErrorCode::ArrayBounds);
        if (static_cast<std::uint64_t>(k) >= v_.size()) {
            if (!grow || bounded_) throw RuntimeError(ErrorCode::ArrayBounds);
            v_.resize(static_cast<std::size_t>(k) + 1);
        }
        return static_cast<std::size_t>(k);
    }
    std::size_t offset(const Long& i, bool) const {
        if (i.is_null()) throw RuntimeError(ErrorCode::NullArrayIndex);
        std::int64_t k = static_cast<std::int64_t>(i.get()) - lower_;
        if (k < 0 || static_cast<std::uint64_t>(k) >= v_.size()) throw RuntimeError(ErrorCode::ArrayBounds);
        return static_cast<std::size_t>(k);
    }

    std::vector<T> v_;
    std::int64_t lower_ = 1;
    bool bounded_ = false;
};

template <class T>
std::int64_t UpperBound(const Array<T>& a) noexcept {
    return a.upper_bound();
}
template <class T>
std::int64_t LowerBound(const Array<T>& a) noexcept {
    return a.lower_bound();
}

}  // namespace rt
