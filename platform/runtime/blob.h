// Binary buffers of the runtime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Holds a byte buffer that may be null: null() and set_null() mark it null, and set_null() also
// empties the bytes. Equality compares the bytes, but when either side is null both == and != give
// false, so a null blob is neither equal nor unequal to anything, itself included.
class Blob {
public:
    Blob() = default;
    explicit Blob(std::vector<std::uint8_t> bytes) : b_(std::move(bytes)) {}
    explicit Blob(const std::string& bytes) : b_(bytes.begin(), bytes.end()) {}
    static Blob null() {
        Blob b;
        b.null_ = true;
        return b;
    }
    bool is_null() const noexcept { return null_; }
    void set_null() noexcept {
        null_ = true;
        b_.clear();
    }
    std::size_t size() const noexcept { return b_.size(); }
    const std::vector<std::uint8_t>& bytes() const noexcept { return b_; }
    std::vector<std::uint8_t>& bytes() noexcept { return b_; }

    friend bool operator==(const Blob& a, const Blob& b) noexcept { return !a.null_ && !b.null_ && a.b_ == b.b_; }
    friend bool operator!=(const Blob& a, const Blob& b) noexcept { return !a.null_ && !b.null_ && a.b_ != b.b_; }

private:
    std::vector<std::uint8_t> b_;
    bool null_ = false;
};

}  // namespace rt
