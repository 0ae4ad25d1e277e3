// How the data buffers hold a row's items.
//
// A row keeps its items in one block: a small header (the row's change
// record, if any) followed by one 16-byte cell per column.  A cell holds a
// number, a date/time or a text of up to 15 bytes in place; only longer
// texts take a separate allocation.  A retrieved row thus costs one
// allocation and a few bytes more than its values, and sorting or filtering
// moves only the rows' handles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

namespace dw {

class Cell {
public:
    static constexpr std::size_t kInline = 15;

    Cell() noexcept { std::memset(b_, 0, sizeof b_); }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    ~Cell() { release(); }

    Kind kind() const { return static_cast<Kind>(b_[15] & 7); }
    bool is_null() const { return kind() == Kind::Null; }
    // The bytes of a text cell.
    std::string_view text() const {
        if (b_[15] & 8) {
            const char* p;
            std::memcpy(&p, b_, sizeof p);
            return {p, heap_length()};
        }
        return {reinterpret_cast<const char*>(b_), static_cast<std::size_t>(b_[15] >> 4)};
    }
    double num() const {
        double d;
        std::memcpy(&d, b_, sizeof d);
        return d;
    }

    Value get() const;
    // get() into an existing value (reusing its text's storage).
    void load(Value& out) const;
    void set(const Value& v);
    void set_text(std::string_view s);
    void set_number(double n) { set_scalar(Kind::Number, n); }
    void reset() {
        release();
        std::memset(b_, 0, sizeof b_);
    }

private:
    void release();
    std::size_t heap_length() const {
        std::uint64_t n = 0;
        for (int i = 14; i >= 8; --i) n = (n << 8) | b_[i];
        return static_cast<std::size_t>(n);
    }
    template <class T>
    void set_scalar(Kind k, T x) {
        release();
        std::memset(b_, 0, sizeof b_);
        std::memcpy(b_, &x, sizeof x);
        b_[15] = static_cast<unsigned char>(k);
    }
    // b_[15]: bits 0-2 the kind, bit 3 text on the heap, bits 4-7 the length
    // of a text held in place.  A text on the heap: pointer in b_[0..7],
    // length in b_[8..14].
    alignas(8) unsigned char b_[16];
};
static_assert(sizeof(Cell) == 16);

// The originals and changed-item marks of a row that has changed.
struct RowChanges {
    std::vector<Value> orig;  // empty: the originals are the values
    std::vector<char> mod;
};

// A row's block of cells (move-only handle).
class Cells {
public:
    Cells() = default;
    explicit Cells(std::size_t n);
    Cells(Cells&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    Cells& operator=(Cells&& o) noexcept {
        if (this != &o) {
            destroy();
            b_ = o.b_;
            o.b_ = nullptr;
        }
        return *this;
    }
    ~Cells() { destroy(); }

    std::size_t size() const { return b_ ? b_->n : 0; }
    // Asks the processor to start loading the items (a loop over rows calls
    // it a few rows ahead).
    void prefetch() const { __builtin_prefetch(b_); }
    // The value of item i (a copy).
    Value operator[](std::size_t i) const { return cell(i).get(); }
    const Cell& cell(std::size_t i) const { return cells()[i]; }
    Cell& cell(std::size_t i) { return cells()[i]; }
    void set(std::size_t i, const Value& v) { cell(i).set(v); }
    std::vector<Value> values() const;

    RowChanges* changes() const { return b_ ? b_->ch : nullptr; }
    RowChanges& make_changes();
    void drop_changes();

private:
    struct Header {
        RowChanges* ch;
        std::uint32_t n;
    };
    static_assert(sizeof(Header) == 16);
    Cell* cells() const { return reinterpret_cast<Cell*>(b_ + 1); }
    void destroy();
    Header* b_ = nullptr;
};

}  // namespace dw
