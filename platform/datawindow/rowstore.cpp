// How rows hold their items: 16-byte cells in one block per row (see rowstore.h).
#include "platform/datawindow/rowstore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace dw {

namespace {
std::size_t mapped_size(std::size_t bytes) { return (bytes + kBigBlock - 1) / kBigBlock * kBigBlock; }

// Mapped blocks given back, kept for the next big_alloc of the same size:
// fresh pages cost the kernel's zeroing and a fault each, which is about a
// third of what a large Retrieve itself costs, and a grid that retrieves
// again asks for the same sizes it freed.  At most kKeptBytes are kept;
// beyond that a block goes back to the system at once.
constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

struct KeptBlocks {
    std::mutex m;
    std::vector<std::pair<void*, std::size_t>> blocks;  // start, mapped size
    std::size_t bytes = 0;

    void* take(std::size_t size) {
        std::lock_guard<std::mutex> lock(m);
        for (std::size_t i = blocks.size(); i-- > 0;) {
            if (blocks[i].second != size) continue;
            void* p = blocks[i].first;
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
            bytes -= size;
            return p;
        }
        return nullptr;
    }
    bool keep(void* p, std::size_t size) noexcept {
        std::lock_guard<std::mutex> lock(m);
        if (bytes + size > kKeptBytes) return false;
        try {
            blocks.emplace_back(p, size);
        } catch (...) {
            return false;
        }
        bytes += size;
        return true;
    }
};

// Never destroyed: rows held by static objects are freed after every
// static destructor has run.
KeptBlocks& kept() {
    static KeptBlocks* k = new KeptBlocks;
    return *k;
}
}  // namespace

void* big_alloc(std::size_t bytes) {
    if (bytes < kBigBlock) return ::operator new(bytes);
    std::size_t size = mapped_size(bytes);
    if (size < bytes || size + kBigBlock < size) throw std::bad_alloc();
    if (void* p = kept().take(size)) return p;
    // Map one block more than needed and cut off what lies outside the
    // aligned part.
    void* m = mmap(nullptr, size + kBigBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* raw = static_cast<char*>(m);
    auto* p = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kBigBlock - 1) & ~(kBigBlock - 1));
    if (p > raw) munmap(raw, static_cast<std::size_t>(p - raw));
    if (std::size_t tail = kBigBlock - static_cast<std::size_t>(p - raw)) munmap(p + size, tail);
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);  // advice only: without huge pages the block works the same
#endif
    return p;
}

void big_free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kBigBlock) {
        ::operator delete(p);
        return;
    }
    std::size_t size = mapped_size(bytes);
    if (!kept().keep(p, size)) munmap(p, size);
}

void Cell::release() {
    if (on_heap()) {
        char* p;
        std::memcpy(&p, b_, sizeof p);
        std::free(p);
    }
}

void Cell::set_long_text(std::string_view s) {
    release();
    std::memset(b_, 0, sizeof b_);
    if (s.size() <= kInline) {
        if (!s.empty()) std::memcpy(b_, s.data(), s.size());
        b_[15] = static_cast<unsigned char>(static_cast<unsigned>(Kind::String) | (s.size() << 4));
        return;
    }
    char* p = static_cast<char*>(std::malloc(s.size()));
    if (!p) throw std::bad_alloc();
    std::memcpy(p, s.data(), s.size());
    std::memcpy(b_, &p, sizeof p);
    std::uint64_t n = s.size();
    for (int i = 8; i <= 14; ++i, n >>= 8) b_[i] = static_cast<unsigned char>(n & 0xFF);
    b_[15] = static_cast<unsigned char>(static_cast<unsigned>(Kind::String) | 8u);
}

void Cell::set(const Value& v) {
    switch (v.kind_) {
        case Kind::Null: reset(); return;
        case Kind::String: set_text(v.s_); return;
        case Kind::Number:
        case Kind::Boolean: set_scalar(v.kind_, v.n_); return;
        case Kind::Integer: set_scalar(v.kind_, v.i_); return;
        case Kind::Decimal: put_decimal(v.lo_, v.hi_, v.scale_); return;
        default: set_scalar(v.kind_, v.t_); return;
    }
}

void Cell::put_decimal(std::uint64_t lo, std::int64_t hi, unsigned char scale) {
    release();
    std::memset(b_, 0, sizeof b_);
    const auto high = static_cast<std::int32_t>(hi);  // a mantissa below 10^28 needs 94 bits
    std::memcpy(b_, &lo, 8);
    std::memcpy(b_ + 8, &high, 4);
    b_[12] = scale;
    b_[15] = static_cast<unsigned char>(Kind::Decimal);
}

void Cell::set_decimal(const rt::Decimal& d) {
    if (d.is_null()) {
        reset();
        return;
    }
    __int128 m = d.mantissa();
    int scale = d.scale();
    if (m >= INT64_MIN && m <= INT64_MAX) {
        // The common case without 128-bit division.
        auto w = static_cast<std::int64_t>(m);
        while (scale > 0 && w % 10 == 0) {
            w /= 10;
            --scale;
        }
        m = w;
    }
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    put_decimal(static_cast<std::uint64_t>(static_cast<unsigned __int128>(m)), static_cast<std::int64_t>(m >> 64),
                static_cast<unsigned char>(scale));
}

Value Cell::get() const {
    Value v;
    load(v);
    return v;
}

void Cell::load(Value& v) const {
    Kind k = kind();
    if (k == Kind::String) v.s_.assign(text());
    else v.s_.clear();
    v.n_ = 0;
    v.hi_ = 0;
    v.scale_ = 0;
    if (k == Kind::Number || k == Kind::Boolean) std::memcpy(&v.n_, b_, sizeof v.n_);
    else if (k == Kind::Integer) std::memcpy(&v.i_, b_, sizeof v.i_);
    else if (k == Kind::Decimal) {
        std::memcpy(&v.lo_, b_, 8);
        std::int32_t high;
        std::memcpy(&high, b_ + 8, 4);
        v.hi_ = high;  // sign-extended from 96 bits
        v.scale_ = b_[12];
    } else if (k != Kind::Null && k != Kind::String)
        std::memcpy(&v.t_, b_, sizeof v.t_);
    v.kind_ = k;
}

Cells::Cells(std::size_t n) {
    void* m = ::operator new(sizeof(Header) + n * sizeof(Cell));
    b_ = static_cast<Header*>(m);
    b_->ch = nullptr;
    b_->n = static_cast<std::uint32_t>(n);
    b_->slab = 0;
    Cell* c = cells();
    for (std::size_t i = 0; i < n; ++i) new (c + i) Cell();
}

void Cells::destroy() {
    if (!b_) return;
    Cell* c = cells();
    for (std::size_t i = 0; i < b_->n; ++i) c[i].~Cell();
    delete b_->ch;
    free_block();
}

void Cells::free_block() noexcept {
    if (b_->slab) {
        auto* slab = reinterpret_cast<RowArena::Slab*>(reinterpret_cast<char*>(b_) - b_->slab);
        if (slab->owed.fetch_sub(1, std::memory_order_acq_rel) == 1) big_free(slab, slab->bytes);
    } else {
        ::operator delete(b_);
    }
    b_ = nullptr;
}

RowArena::RowArena(std::size_t columns) : n_(columns), block_(sizeof(Cells::Header) + columns * sizeof(Cell)) {}

void RowArena::next_slab() {
    let_go();
    // Slabs double from a few rows up to kBigBlock bytes (at least one row).
    std::size_t room = (kBigBlock - sizeof(Slab)) / block_;
    std::size_t rows = std::max<std::size_t>(1, std::min(rows_next_, room));
    rows_next_ = std::min(rows_next_ * 2, std::max<std::size_t>(room, 1));
    std::size_t bytes = sizeof(Slab) + rows * block_;
    if (rows == room) bytes = kBigBlock;  // a whole huge page
    void* m = big_alloc(bytes);
    slab_ = new (m) Slab{{rows + 1}, bytes};
    next_ = static_cast<char*>(m) + sizeof(Slab);
    free_ = rows;
}

bool RowArena::adopt(Cells& row) {
    if (!row.b_ || row.b_->n != n_) return false;
    if (free_ == 0) next_slab();
    auto* h = reinterpret_cast<Cells::Header*>(next_);
    std::memcpy(static_cast<void*>(h), row.b_, block_);  // cells are plain bytes: a text's pointer moves with it
    h->slab = static_cast<std::uint32_t>(next_ - reinterpret_cast<char*>(slab_));
    next_ += block_;
    --free_;
    row.free_block();
    row.b_ = h;
    return true;
}

void RowArena::let_go() noexcept {
    if (!slab_) return;
    // The blocks never handed out and the arena's own hold.
    std::size_t unused = free_ + 1;
    if (slab_->owed.fetch_sub(unused, std::memory_order_acq_rel) == unused) big_free(slab_, slab_->bytes);
    slab_ = nullptr;
    free_ = 0;
}
std::vector<Value> Cells::values() const {
    std::vector<Value> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.push_back(cell(i).get());
    return out;
}

RowChanges& Cells::make_changes() {
    if (!b_) *this = Cells(std::size_t{0});
    if (!b_->ch) b_->ch = new RowChanges();
    return *b_->ch;
}

void Cells::drop_changes() {
    if (b_) {
        delete b_->ch;
        b_->ch = nullptr;
    }
}

}  // namespace dw
