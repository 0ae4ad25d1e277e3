// The runtime's `any`: a value of any runtime type, or null.
#pragma once

#include <variant>

#include "platform/runtime/array.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace rt {

class Any {
public:
    using Value = std::variant<std::monostate, String, Integer, Long, ULong, Double, Decimal, Boolean, Date, Time,
                               DateTime, Blob, Array<String>>;

    Any() = default;  // null
    template <class T>
        requires std::is_constructible_v<Value, T>
    Any(T v) : v_(std::move(v)) {}
    Any(const char* s) : v_(String(s)) {}

    static Any null() { return Any(); }
    // Null when empty or when the held value is null.
    bool is_null() const noexcept {
        return std::visit(
            [](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) return true;
                else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Array<String>>) return false;
                else return x.is_null();
            },
            v_);
    }
    void set_null() noexcept { v_ = std::monostate{}; }

    template <class T>
    bool holds() const noexcept {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T* get_if() const noexcept {
        return std::get_if<T>(&v_);
    }
    const Value& value() const noexcept { return v_; }

    // Same type and equal value (false when either is null), as the runtime
    // compares two any values.
    friend bool operator==(const Any& a, const Any& b) noexcept {
        if (a.v_.index() != b.v_.index()) return false;
        return std::visit(
            [&](const auto& x) -> bool {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::monostate>) return false;
                else return x == std::get<X>(b.v_);
            },
            a.v_);
    }

private:
    Value v_;
};

}  // namespace rt
