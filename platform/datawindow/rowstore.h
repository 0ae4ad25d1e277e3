// How the data buffers hold a row's items.
//
// A row keeps its items in one block: a small header (the row's change
// record, if any) followed by one 16-byte cell per column.  A cell holds a
// number of any kind (a decimal's 28 digits too), a date/time or a text of
// up to 15 bytes in place; only longer texts take a separate allocation.
// Sorting or filtering moves only the rows' handles.  The rows of a retrieval, and inserted rows, are carved out
// of shared slabs (RowArena), so a row costs no allocation of its own; the
// buffers of row handles and the largest slabs sit in huge pages where the
// system offers them (big_alloc).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datawindow/value.h"

namespace dw {

// Memory for large blocks of rows.  From kBigBlock bytes on, a block is
// mapped straight from the system on a kBigBlock boundary and marked for
// huge pages: a million rows then fill a few dozen pages instead of tens of
// thousands, which makes filling them, and visiting them in sorted order,
// much cheaper.  Smaller blocks come from the heap.  big_free takes the size
// given to big_alloc; the mapped blocks it frees are kept (256 MB at most)
// for the next big_alloc of the same size, which then costs no page faults.
constexpr std::size_t kBigBlock = std::size_t{2} << 20;
void* big_alloc(std::size_t bytes);
void big_free(void* p, std::size_t bytes) noexcept;

// A standard allocator over big_alloc (for the buffers of row handles).
template <class T>
struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <class U>
    BigAllocator(const BigAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(big_alloc(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { big_free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BigAllocator<U>&) const noexcept { return true; }
};

// A buffer of rows that counts its changes.  Reading it (its size, a row,
// a pass over the rows) goes through the const members; every way to
// change it (a row or the whole buffer handed out for writing, a new
// content) counts up version() first, but for a row's marks (see marks()).  What is worked out from the rows is
// kept with the version it was made for and is stale once the version
// differs.  A reference handed out for writing is for the change at hand:
// it must not be held across anything that may read what is worked out from
// the rows (an event, an expression); a later change takes it again.
template <class Vec>
class CountedRows {
public:
    using value_type = typename Vec::value_type;
    CountedRows() = default;
    CountedRows(const CountedRows&) = delete;
    CountedRows& operator=(const CountedRows&) = delete;
    CountedRows& operator=(Vec&& rows) {
        ++version_;
        rows_ = std::move(rows);
        return *this;
    }
    // Takes the other buffer's rows; the other is left empty.
    CountedRows& operator=(CountedRows&& o) {
        if (this != &o) {
            ++version_;
            ++o.version_;
            rows_ = std::exchange(o.rows_, Vec());
        }
        return *this;
    }

    std::uint64_t version() const { return version_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const value_type& operator[](std::size_t i) const { return rows_[i]; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    // The rows, for a change.
    Vec& change() {
        ++version_;
        return rows_;
    }
    // Row i (0-based), for a change.
    value_type& change(std::size_t i) {
        ++version_;
        return rows_[i];
    }
    // Row i's marks (value_type::Marks), for a change that is not counted:
    // the marks reach only what nothing worked out from the rows reads, so
    // changing them leaves all of that as it was.
    typename value_type::Marks marks(std::size_t i) { return typename value_type::Marks(rows_[i]); }

private:
    Vec rows_;
    std::uint64_t version_ = 0;
};

class Cell {
public:
    static constexpr std::size_t kInline = 15;

    Cell() noexcept { std::memset(b_, 0, sizeof b_); }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    ~Cell() { release(); }

    Kind kind() const { return kKinds[b_[15] & 15]; }
    bool is_null() const { return kind() == Kind::Null; }
    // The bytes of a text cell.
    std::string_view text() const {
        if (on_heap()) {
            const char* p;
            std::memcpy(&p, b_, sizeof p);
            return {p, heap_length()};
        }
        return {reinterpret_cast<const char*>(b_), static_cast<std::size_t>(b_[15] >> 4)};
    }
    // A Number's (or Boolean's) double.
    double num() const {
        double d;
        std::memcpy(&d, b_, sizeof d);
        return d;
    }
    // An Integer's value.
    std::int64_t integer() const {
        std::int64_t i;
        std::memcpy(&i, b_, sizeof i);
        return i;
    }

    Value get() const;
    // get() into an existing value (reusing its text's storage).
    void load(Value& out) const;
    void set(const Value& v);
    void set_text(std::string_view s) {
        // A short text into a cell that holds none on the heap: in place,
        // without a call (a retrieval sets millions of them).
        if (s.size() <= kInline && !on_heap()) {
            std::memset(b_, 0, sizeof b_);
            if (!s.empty()) std::memcpy(b_, s.data(), s.size());
            b_[15] = static_cast<unsigned char>(static_cast<unsigned>(Kind::String) | (s.size() << 4));
            return;
        }
        set_long_text(s);
    }
    void set_number(double n) { set_scalar(Kind::Number, n); }
    void set_integer(std::int64_t i) { set_scalar(Kind::Integer, i); }
    // A decimal of at most 28 digits (without its trailing fractional zeros).
    void set_decimal(const rt::Decimal& d);
    void reset() {
        release();
        std::memset(b_, 0, sizeof b_);
    }

private:
    void release();
    void set_long_text(std::string_view s);
    // A text kept outside the cell (kind String with the heap bit).
    bool on_heap() const { return (b_[15] & 15) == 9; }
    std::size_t heap_length() const {
        std::uint64_t n = 0;
        for (int i = 14; i >= 8; --i) n = (n << 8) | b_[i];
        return static_cast<std::size_t>(n);
    }
    void put_decimal(std::uint64_t lo, std::int64_t hi, unsigned char scale);
    template <class T>
    void set_scalar(Kind k, T x) {
        release();
        std::memset(b_, 0, sizeof b_);
        std::memcpy(b_, &x, sizeof x);
        b_[15] = static_cast<unsigned char>(k);
    }
    // b_[15]: bits 0-3 the kind (a text: bits 0-2 the kind, bit 3 text on
    // the heap, bits 4-7 the length of a text held in place).  A text on the
    // heap: pointer in b_[0..7], length in b_[8..14].  A decimal: the low 96
    // bits of its mantissa (two's complement; 28 digits need 94) in
    // b_[0..11], its scale in b_[12].
    static constexpr Kind kKinds[16] = {Kind::Null,    Kind::String,  Kind::Number, Kind::Boolean,
                                        Kind::Date,    Kind::Time,    Kind::DateTime, Kind::Integer,
                                        Kind::Decimal, Kind::String,  Kind::Null,   Kind::Null,
                                        Kind::Null,    Kind::Null,    Kind::Null,   Kind::Null};
    static_assert(static_cast<int>(Kind::Decimal) == 8 && static_cast<int>(Kind::String) == 1);
    alignas(8) unsigned char b_[16];
};
static_assert(sizeof(Cell) == 16);

// The originals and changed-item marks of a row that has changed, and what
// a transaction that has not ended yet holds of it.
struct RowChanges {
    std::vector<Value> orig;  // empty: the originals are the values
    std::vector<char> mod;
    // Each Update whose work waits for its transaction's COMMIT and that
    // wrote the row adds one, oldest first; the last is what the pending
    // transaction holds: the row's values as written, or that it was
    // deleted.
    struct Written {
        std::uint64_t update = 0;  // the number of the Update
        bool deleted = false;
        std::vector<Value> values;
        std::vector<char> wrote;  // by column: the items the statements wrote
    };
    std::vector<Written> written;
    // By column: the item as the database holds it where that is another
    // form than the one its value is written in (SQLite keeps what it was
    // given: a date as '2024-05-01T10:00', a number as a text), as read; a
    // null entry for an item held in its value's own form.  It finds the
    // row until a save writes the item.
    std::vector<Value> stored;
};

class RowArena;

// A row's block of cells (move-only handle).
class Cells {
public:
    Cells() = default;
    explicit Cells(std::size_t n);
    Cells(Cells&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    Cells& operator=(Cells&& o) noexcept {
        if (this != &o) {
            if (b_) destroy();
            b_ = o.b_;
            o.b_ = nullptr;
        }
        return *this;
    }
    ~Cells() {
        if (b_) destroy();
    }

    std::size_t size() const { return b_ ? b_->n : 0; }
    // Asks the processor to start loading the block's first line, or the
    // cell of column i (a loop over rows calls it some rows ahead).
    void prefetch() const { __builtin_prefetch(b_); }
    void prefetch(std::size_t i) const {
        if (b_) __builtin_prefetch(cells() + i);
    }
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
    friend class RowArena;
    struct Header {
        RowChanges* ch;
        std::uint32_t n;
        std::uint32_t slab;  // offset of the block in its arena slab; 0: a block of its own
    };
    static_assert(sizeof(Header) == 16);
    explicit Cells(Header* h) noexcept : b_(h) {}
    Cell* cells() const { return reinterpret_cast<Cell*>(b_ + 1); }
    void destroy();
    // Gives back the block's memory only (its items have moved elsewhere).
    void free_block() noexcept;
    Header* b_ = nullptr;
};

// Makes the rows of one retrieval, or the rows a DataWindow inserts: their
// blocks are carved one after the other out of slabs that grow from a few
// rows to kBigBlock bytes, instead of one allocation per row.  A slab goes
// back when its last row is destroyed and the arena has let it go,
// whichever comes last (so one surviving row keeps its whole slab); rows
// may outlive the arena and move between buffers and DataWindows like any
// other.
class RowArena {
public:
    explicit RowArena(std::size_t columns);
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    ~RowArena() { let_go(); }
    std::size_t columns() const { return n_; }
    // Bytes of one row's block.
    std::size_t block_size() const { return block_; }
    // A row of `columns` null items.
    Cells make() {
        if (free_ == 0) next_slab();
        auto* h = reinterpret_cast<Cells::Header*>(next_);
        h->ch = nullptr;
        h->n = static_cast<std::uint32_t>(n_);
        h->slab = static_cast<std::uint32_t>(next_ - reinterpret_cast<char*>(slab_));
        std::memset(static_cast<void*>(h + 1), 0, n_ * sizeof(Cell));
        next_ += block_;
        --free_;
        return Cells(h);
    }

    // Moves the block of `row` into the arena, items, texts and change
    // record unchanged, and gives the old block back: rows adopted in their
    // order then lie one after the other in memory.  False, and nothing
    // done, for an empty handle or a row of another number of columns.
    bool adopt(Cells& row);

    // The start of every slab: how many of its blocks are still to be given
    // back (rows alive, blocks not yet handed out, and one for the arena).
    struct Slab {
        std::atomic<std::size_t> owed;
        std::size_t bytes;
    };

private:
    void next_slab();
    void let_go() noexcept;
    std::size_t n_, block_;
    std::size_t rows_next_ = 8;  // blocks in the next slab
    Slab* slab_ = nullptr;
    char* next_ = nullptr;
    std::size_t free_ = 0;  // blocks left in the current slab
};

}  // namespace dw
