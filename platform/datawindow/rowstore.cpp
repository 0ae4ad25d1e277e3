// How rows hold their items: 16-byte cells in one block per row (see rowstore.h).
#include "platform/datawindow/rowstore.h"

#include <cstdlib>
#include <new>

namespace dw {

void Cell::release() {
    if (b_[15] & 8) {
        char* p;
        std::memcpy(&p, b_, sizeof p);
        std::free(p);
    }
}

void Cell::set_text(std::string_view s) {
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
        default: set_scalar(v.kind_, v.t_); return;
    }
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
    if (k == Kind::Number || k == Kind::Boolean) std::memcpy(&v.n_, b_, sizeof v.n_);
    else if (k != Kind::Null && k != Kind::String) std::memcpy(&v.t_, b_, sizeof v.t_);
    v.kind_ = k;
}

Cells::Cells(std::size_t n) {
    void* m = ::operator new(sizeof(Header) + n * sizeof(Cell));
    b_ = static_cast<Header*>(m);
    b_->ch = nullptr;
    b_->n = static_cast<std::uint32_t>(n);
    Cell* c = cells();
    for (std::size_t i = 0; i < n; ++i) new (c + i) Cell();
}

void Cells::destroy() {
    if (!b_) return;
    Cell* c = cells();
    for (std::size_t i = 0; i < b_->n; ++i) c[i].~Cell();
    delete b_->ch;
    ::operator delete(b_);
    b_ = nullptr;
}

std::vector<Value> Cells::values() const {
    std::vector<Value> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.push_back(cell(i).get());
    return out;
}

RowChanges& Cells::make_changes() {
    if (!b_) *this = Cells(0);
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
