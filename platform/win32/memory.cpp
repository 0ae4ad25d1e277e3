/*
 * Simulates a 32-bit address space. Byte buffers owned elsewhere are mapped as regions at
 * addresses handed out upward from a cursor, with a guard gap after each. Every read and write is
 * checked against its region. An out-of-bounds access is logged as a violation and fails instead
 * of touching memory. Global and Local blocks are regions owned by a handle table; a LocalAlloc
 * block not made moveable is answered by its address, and `fixed_` maps that address back to the
 * handle. `Buffer` maps caller-owned bytes for as long as it lives. The free functions forward to
 * the application's Memory.
 */
#include "platform/win32/memory.h"

#include <cstring>
#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/runtime/encoding.h"
#include "platform/win32/calls.h"

namespace win32 {

namespace {
constexpr Address kFirstBase = 0x00100000;
constexpr Address kTop = 0x7FFF0000;
// The gap left after each region, so that an address one past a region's end never falls inside
// the next region.
constexpr Address kGuard = 0x1000;

// Rounds up to a multiple of 16, with zero counted as 1: 0 and 16 take 16 and 17 takes 32.
std::size_t extent(std::size_t size) { return ((size ? size : 1) + 15) / 16 * 16; }
}  // namespace

Memory::Memory(rt::Application& app) : app_(app), cursor_(kFirstBase) {}

Memory& memory(rt::Application& app) { return app.service<Memory>(); }

// --- regions ---------------------------------------------------------------------------

Address Memory::place(std::size_t size) {
    if (size > kTop - kFirstBase - 2 * kGuard) throw std::length_error("buffer too large for the address space");
    // A 100-byte request needs 112 + 0x1000 = 4208 bytes of address space.
    std::uint64_t need = extent(size) + kGuard;
    // From the cursor up; wrap once to the bottom and take the first gap.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass searches from the cursor; the second wraps to the bottom to reuse gaps
        // left by unmapped regions.
        std::uint64_t at = pass == 0 ? cursor_ : kFirstBase;
        auto it = regions_.lower_bound(static_cast<Address>(at));
        // A start inside the preceding region or its guard is moved past them.
        if (it != regions_.begin()) {
            auto prev = std::prev(it);
            std::uint64_t end = static_cast<std::uint64_t>(prev->first) + extent(prev->second.size) + kGuard;
            if (end > at) at = end;
        }
        for (;;) {
            if (at + need > kTop) break;
            if (it == regions_.end() || at + need <= it->first) {
                // Moving the cursor past this placement keeps freed addresses out of use until a
                // search wraps.
                cursor_ = static_cast<Address>(at + need);
                return static_cast<Address>(at);
            }
            // The gap was too small, so the search goes on past this region and its guard.
            at = static_cast<std::uint64_t>(it->first) + extent(it->second.size) + kGuard;
            ++it;
        }
    }
    throw std::length_error("the simulated address space is full");
}

Address Memory::map(std::uint8_t* data, std::size_t size, std::string what) {
    Address base = place(size);
    regions_.emplace(base, Region{data, size, std::move(what)});
    return base;
}

// Only forgets the addresses; the bytes belong to whoever mapped them.
void Memory::unmap(Address base) { regions_.erase(base); }

const Memory::Region* Memory::find(Address a, Address* base) const {
    if (a == 0) return nullptr;
    // Stepping back from `upper_bound` yields the region with the greatest base not above `a`.
    auto it = regions_.upper_bound(a);
    if (it == regions_.begin()) return nullptr;
    --it;
    std::uint64_t off = a - it->first;
    // One past the end still names the region (a zero-length read there is fine).
    if (off > it->second.size) return nullptr;
    if (base) *base = it->first;
    return &it->second;
}

std::size_t Memory::room(Address a) const {
    Address base = 0;
    const Region* r = find(a, &base);
    // Bytes from `a` to its region's end: 0 both one past the end and outside any region.
    return r ? r->size - (a - base) : 0;
}

void Memory::violation(std::string_view by, Address a, std::size_t n, bool write) {
    // A violation is recorded and the caller goes on; no exception is thrown.
    violations_.push_back(Violation{std::string(by), a, n, room(a), write});
}

std::uint8_t* Memory::span(Address a, std::size_t n, std::string_view by, bool write) {
    Address base = 0;
    const Region* r = find(a, &base);
    // Fails when fewer than `n` bytes remain from `a` to the region's end.
    if (!r || r->size - (a - base) < n) {
        violation(by, a, n, write);
        return nullptr;
    }
    return r->data + (a - base);
}

bool Memory::read(Address a, void* out, std::size_t n, std::string_view by) {
    // A zero-length read succeeds even at address 0 or outside any region.
    if (n == 0) return true;
    const std::uint8_t* p = span(a, n, by, false);
    if (p) std::memcpy(out, p, n);
    return p != nullptr;
}

bool Memory::read(Address a, std::string& out, std::size_t n, std::string_view by) {
    out.assign(n, '\0');
    if (!read(a, out.data(), n, by)) {
        // On failure the string is emptied, so callers never see the zero fill.
        out.clear();
        return false;
    }
    return true;
}

bool Memory::write(Address a, const void* in, std::size_t n, std::string_view by) {
    if (n == 0) return true;
    std::uint8_t* p = span(a, n, by, true);
    if (p) std::memmove(p, in, n);
    return p != nullptr;
}

std::string Memory::read_text(Address a, std::string_view by) {
    // Address 0 reads as empty text without a violation.
    if (a == 0) return {};
    Address base = 0;
    const Region* r = find(a, &base);
    if (!r) {
        violation(by, a, 1, false);
        return {};
    }
    const std::uint8_t* p = r->data + (a - base);
    std::size_t left = r->size - (a - base);
    const void* z = left ? std::memchr(p, 0, left) : nullptr;
    // With no terminator before the region's end, the violation counts the missing terminator byte
    // (left + 1), and the bytes up to the end are still returned.
    if (!z) {
        violation(by, a, left + 1, false);
        return std::string(reinterpret_cast<const char*>(p), left);
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(z) - p);
}

// --- memory blocks -------------------------------------------------------------------------

std::int32_t Memory::alloc(std::string_view name, std::uint32_t flags, std::uint32_t bytes) {
    std::int32_t h = 0;
    // An injected fault answers its value as the handle and allocates nothing; the call is still
    // recorded.
    if (auto f = calls(app_).take_value(name)) h = static_cast<std::int32_t>(*f);
    else if (bytes <= 64u * 1024 * 1024) {
        auto b = std::make_unique<Block>();
        b->bytes.assign(bytes, 0);
        // The region points into the vector's storage, which stays in place because `bytes` is
        // never resized afterwards.
        b->base = map(b->bytes.data(), b->bytes.size(), std::string(name));
        Address base = b->base;
        h = app_.allocate_handle(rt::HandleKind::Memory);
        blocks_.emplace(h, std::move(b));
        // A LocalAlloc without LMEM_MOVEABLE answers the block's address; `fixed_` maps that
        // address back to the handle.
        if (name == "LocalAlloc" && !(flags & LMEM_MOVEABLE)) {
            fixed_.emplace(base, h);
            h = static_cast<std::int32_t>(base);
        }
    }
    calls(app_).record({std::string(name), {arg(flags), arg(bytes)}, arg(h)});
    return h;
}

std::int32_t Memory::release(std::string_view name, std::int32_t h) {
    std::int32_t handle = h;
    bool fixed = false;
    // For LocalFree, a positive value is first looked up as a fixed block's address.
    if (name == "LocalFree" && h > 0)
        if (auto f = fixed_.find(static_cast<Address>(h)); f != fixed_.end()) {
            handle = f->second;
            fixed = true;
        }
    auto it = blocks_.find(handle);
    std::int32_t result = h;
    // A fixed block is freed by its address only, a handle's block by its handle.
    if (it != blocks_.end() && fixed == (fixed_.count(it->second->base) > 0)) {
        if (fixed) fixed_.erase(it->second->base);
        unmap(it->second->base);
        blocks_.erase(it);
        app_.release_handle(handle);
        result = 0;
    }
    calls(app_).record({std::string(name), {arg(h)}, arg(result)});
    return result;
}

std::int32_t Memory::GlobalAlloc(std::uint32_t flags, std::uint32_t bytes) { return alloc("GlobalAlloc", flags, bytes); }
std::int32_t Memory::LocalAlloc(std::uint32_t flags, std::uint32_t bytes) { return alloc("LocalAlloc", flags, bytes); }
std::int32_t Memory::GlobalFree(std::int32_t h) { return release("GlobalFree", h); }
std::int32_t Memory::LocalFree(std::int32_t h) { return release("LocalFree", h); }

Address Memory::GlobalLock(std::int32_t h) {
    Address a = 0;
    if (auto it = blocks_.find(h); it != blocks_.end()) {
        ++it->second->locks;
        a = it->second->base;
    }
    calls(app_).record({"GlobalLock", {arg(h)}, arg_addr(a)});
    return a;
}

bool Memory::GlobalUnlock(std::int32_t h) {
    bool still = false;
    if (auto it = blocks_.find(h); it != blocks_.end() && it->second->locks > 0)
        still = --it->second->locks > 0;
    calls(app_).record({"GlobalUnlock", {arg(h)}, arg(still)});
    return still;
}

std::uint32_t Memory::GlobalSize(std::int32_t h) {
    std::uint32_t n = 0;
    // The size asked for, not the 16-byte-rounded extent.
    if (auto it = blocks_.find(h); it != blocks_.end()) n = static_cast<std::uint32_t>(it->second->bytes.size());
    calls(app_).record({"GlobalSize", {arg(h)}, arg(n)});
    return n;
}

std::vector<std::uint8_t>* Memory::block(std::int32_t h) {
    auto it = blocks_.find(h);
    return it == blocks_.end() ? nullptr : &it->second->bytes;
}

Address Memory::block_address(std::int32_t h) const {
    auto it = blocks_.find(h);
    return it == blocks_.end() ? 0 : it->second->base;
}

Address Memory::lstrcpy(Address dest, const rt::String& source) {
    std::string text = source.is_null() ? std::string() : source.str();
    text.resize(std::min(text.size(), text.find('\0')));
    Address r = 0;
    if (std::size_t room = this->room(dest); room > 0) {
        // Room runs from `dest` to its region's end, so a `dest` inside a block gets less. With
        // room 4, "abcdef" is written as "abc" and a zero.
        std::string fit = rt::cut_on_char_boundary(rt::String(text), room - 1).str();
        fit.push_back('\0');
        if (write(dest, fit, "lstrcpy")) r = dest;
    } else {
        // `dest` is unmapped or one past its region's end: nothing is written and 0 is answered.
        violation("lstrcpy", dest, text.size() + 1, true);
    }
    calls(app_).record({"lstrcpy", {arg_addr(dest), arg_text(text)}, arg_addr(r)});
    return r;
}

void Memory::RtlMoveMemory(Address dest, Address src, std::uint32_t n) {
    std::string bytes;
    // Reading into a copy first means overlapping ranges move correctly. If the read fails,
    // nothing is written.
    if (read(src, bytes, n, "RtlMoveMemory")) write(dest, bytes, "RtlMoveMemory");
    calls(app_).record({"RtlMoveMemory", {arg_addr(dest), arg_addr(src), arg(n)}, "-"});
}

// --- caller buffers ------------------------------------------------------------------------

Buffer::Buffer(std::size_t size, std::uint8_t fill) : bytes_(size, fill), memory_(&memory()) {
    // The vector's storage is mapped, and `memory_` fixes which application's Memory later unmaps
    // it.
    base_ = memory_->map(bytes_.data(), bytes_.size(), "buffer");
}

Buffer::Buffer(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()), memory_(&memory()) {
    base_ = memory_->map(bytes_.data(), bytes_.size(), "buffer");
}

Buffer Buffer::null() { return Buffer(Null{}); }

Buffer::~Buffer() { release(); }

void Buffer::release() {
    if (memory_ && base_) memory_->unmap(base_);
    memory_ = nullptr;
    // Zeroing both fields makes a second release, or the destructor after a move, do nothing.
    base_ = 0;
}

// Moving the vector keeps its storage, so the region mapped at `base_` stays valid for the new
// owner.
Buffer::Buffer(Buffer&& o) noexcept : bytes_(std::move(o.bytes_)), memory_(o.memory_), base_(o.base_) {
    o.memory_ = nullptr;
    o.base_ = 0;
}

Buffer& Buffer::operator=(Buffer&& o) noexcept {
    if (this != &o) {
        // This buffer's own mapping goes before it takes over the other's.
        release();
        bytes_ = std::move(o.bytes_);
        memory_ = o.memory_;
        base_ = o.base_;
        o.memory_ = nullptr;
        o.base_ = 0;
    }
    return *this;
}

std::string Buffer::text() const {
    std::string s(bytes_.begin(), bytes_.end());
    if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

std::int32_t LocalAlloc(std::uint32_t flags, std::int32_t bytes) {
    // INT32_MAX is over the 64 MiB limit, so a negative count answers 0 unless a fault is
    // injected.
    if (bytes < 0) bytes = std::numeric_limits<std::int32_t>::max();  // more than any block may hold
    return memory().LocalAlloc(flags, static_cast<std::uint32_t>(bytes));
}

std::int32_t LocalFree(std::int32_t h) { return memory().LocalFree(h); }

std::int32_t lstrcpy(std::int32_t dest, const rt::String& source) {
    return static_cast<std::int32_t>(memory().lstrcpy(static_cast<Address>(dest), source));
}

rt::String address_string(const rt::Long& address) {
    // A null Long gives a null String; any other value is read as zero-terminated text, with
    // violations logged under "String".
    if (address.is_null()) return rt::String::null();
    return rt::String(memory().read_text(static_cast<Address>(address.get()), "String"));
}

}  // namespace win32
