// The runtime's string: code page 936 (GBK) bytes plus a null mark.
//
// Lengths and positions count bytes.  A string cannot hold byte 0: text given
// with a 0 byte ends there.  `s + null` is null; `==` and the other
// comparisons are byte-exact, case-sensitive and false when either side is
// null.  Conversion to and from UTF-8 belongs at the edges only (terminal,
// file names, database driver): see encoding.h.
#pragma once

#include <compare>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace rt {

class String {
public:
    String() = default;
    String(const char* s) : null_(s == nullptr) {
        if (s) b_ = s;
    }
    String(std::string_view s) : b_(s.substr(0, s.find('\0'))) {}
    String(const std::string& s) : String(std::string_view(s)) {}
    String(std::string&& s) : b_(std::move(s)) { cut_at_nul(); }

    static String null() {
        String s;
        s.null_ = true;
        return s;
    }
    // Raw bytes, e.g. String::bytes_of({0xD6, 0xD0}).
    template <class Range>
    static String bytes_of(const Range& r) {
        std::string b;
        for (auto c : r) b.push_back(static_cast<char>(c));
        return String(std::move(b));
    }

    bool is_null() const noexcept { return null_; }
    void set_null() noexcept {
        null_ = true;
        b_.clear();
    }
    // The bytes; "" when null.
    const std::string& str() const noexcept { return b_; }
    const char* c_str() const noexcept { return b_.c_str(); }
    std::size_t size() const noexcept { return b_.size(); }
    bool empty() const noexcept { return b_.empty(); }
    // Byte at a 0-based index, as 0..255.
    unsigned char byte(std::size_t i) const noexcept { return static_cast<unsigned char>(b_[i]); }

    String& operator+=(const String& o) {
        if (o.null_) set_null();
        else if (!null_) b_ += o.b_;
        return *this;
    }
    friend String operator+(String a, const String& b) { return a += b; }
    friend String operator+(const char* a, const String& b) { return String(a) + b; }

    friend bool operator==(const String& a, const String& b) noexcept {
        return !a.null_ && !b.null_ && a.b_ == b.b_;
    }
    friend bool operator!=(const String& a, const String& b) noexcept {
        return !a.null_ && !b.null_ && a.b_ != b.b_;
    }
    friend bool operator<(const String& a, const String& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) < 0; }
    friend bool operator<=(const String& a, const String& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) <= 0; }
    friend bool operator>(const String& a, const String& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) > 0; }
    friend bool operator>=(const String& a, const String& b) noexcept { return !a.null_ && !b.null_ && cmp(a, b) >= 0; }

    // Same bytes and same null mark (two nulls are the same).  For tests and
    // containers; scripts compare with ==.
    bool same(const String& o) const noexcept { return null_ == o.null_ && b_ == o.b_; }

    // Edge conversions (encoding.cpp).  Bytes that do not convert become '?'.
    std::string to_utf8() const;
    static String from_utf8(std::string_view utf8);

    // Prints the text as UTF-8 (for test failure messages and logs).
    friend std::ostream& operator<<(std::ostream& os, const String& s);

private:
    static int cmp(const String& a, const String& b) noexcept {
        // Unsigned byte order.
        std::size_t n = a.b_.size() < b.b_.size() ? a.b_.size() : b.b_.size();
        int r = std::memcmp(a.b_.data(), b.b_.data(), n);
        if (r != 0) return r;
        return a.b_.size() < b.b_.size() ? -1 : (a.b_.size() > b.b_.size() ? 1 : 0);
    }
    void cut_at_nul() {
        auto p = b_.find('\0');
        if (p != std::string::npos) b_.resize(p);
    }

    std::string b_;
    bool null_ = false;
};

// GoogleTest printer.
void PrintTo(const String& s, std::ostream* os);

}  // namespace rt
