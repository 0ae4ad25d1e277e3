// The simulated address space of the application (`app.service<win32::Memory>()`)
// and the kernel32 memory functions over it.
//
// Every byte a simulated Windows function reads or writes through a pointer
// lies in a region of this space: a caller's buffer (a `Buffer`, which is
// what a blob, a string or a structure passed by reference is while a call
// runs or while its variable lives) or a memory block (GlobalAlloc /
// LocalAlloc, named by a handle of kind Memory from the application's handle
// table).  Each region has its own base; an address is base + offset, and 0
// is the null pointer.  So a text field of a PRINTER_INFO_2 record, a
// DEVMODE pointer that names another buffer and `String(address,
// "address")` all resolve to the right bytes.
//
// Nothing is ever read or written outside a region: an access that would run
// past the end of its region (or that names no region) is not made and is
// recorded as a violation, which tests assert never happens.  Bases are
// never shared by two live regions and a guard gap follows every region, so
// a stale or overrunning pointer names no region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace win32 {

using Address = std::uint32_t;

// GlobalAlloc and LocalAlloc flags that matter here.
inline constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr std::uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr std::uint32_t LMEM_FIXED = 0x0000;
inline constexpr std::uint32_t LMEM_MOVEABLE = 0x0002;
inline constexpr std::uint32_t LMEM_ZEROINIT = 0x0040;

class Memory {
public:
    explicit Memory(rt::Application& app);
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // --- regions ----------------------------------------------------------------------
    // Registers `size` bytes the caller owns at `data`; answers the base.
    // The bytes must stay where they are until unmap.
    Address map(std::uint8_t* data, std::size_t size, std::string what);
    void unmap(Address base);

    // Bytes from `a` to the end of its region; 0 when it names none.
    std::size_t room(Address a) const;
    // Copies `n` bytes; false (nothing copied, a violation recorded for
    // `by`) when they do not all lie in one region.
    bool read(Address a, void* out, std::size_t n, std::string_view by);
    bool write(Address a, const void* in, std::size_t n, std::string_view by);
    bool read(Address a, std::string& out, std::size_t n, std::string_view by);
    bool write(Address a, std::string_view bytes, std::string_view by) {
        return write(a, bytes.data(), bytes.size(), by);
    }
    // The zero-terminated text at `a` ("" for 0).  Text that runs to the end
    // of its region without a zero, or an address in no region, is a
    // violation; the bytes up to the region's end are answered.
    std::string read_text(Address a, std::string_view by);

    struct Violation {
        std::string by;     // the call that tried
        Address at = 0;
        std::size_t wanted = 0;
        std::size_t room = 0;  // what the region had from `at`
        bool write = false;
    };
    const std::vector<Violation>& violations() const noexcept { return violations_; }
    void clear_violations() { violations_.clear(); }

    // Live regions: caller buffers and memory blocks.
    std::size_t regions() const noexcept { return regions_.size(); }
    std::size_t blocks() const noexcept { return blocks_.size(); }

    // --- kernel32 (journaled) -------------------------------------------------------------
    // A memory block of `bytes` bytes (zeroed): its handle, 0 when it cannot
    // be made.
    std::int32_t GlobalAlloc(std::uint32_t flags, std::uint32_t bytes);
    // The block's address; 0 for a handle that is no live block.
    Address GlobalLock(std::int32_t h);
    bool GlobalUnlock(std::int32_t h);
    // 0 when freed; the handle back when it is no live block.
    std::int32_t GlobalFree(std::int32_t h);
    std::uint32_t GlobalSize(std::int32_t h);
    // A fixed local block (no LMEM_MOVEABLE) is answered by its address, as
    // the pointer it is; a moveable one by its handle.  Either way the block
    // holds a handle of kind Memory until it is freed.
    std::int32_t LocalAlloc(std::uint32_t flags, std::uint32_t bytes);
    // Takes what LocalAlloc answered: 0 when freed, the argument back when it
    // is no live block.
    std::int32_t LocalFree(std::int32_t h);
    // Copies the text and its zero to `dest`.  Never writes past the region:
    // a text that does not fit is cut to the room less the zero, on a whole
    // GBK character.  The destination, or 0 when it names no region.
    Address lstrcpy(Address dest, const rt::String& source);
    // Copies `n` bytes from `src` to `dest` (overlap allowed); nothing is
    // copied when either side runs past its region.
    void RtlMoveMemory(Address dest, Address src, std::uint32_t n);

    // The bytes of a live block (nullptr for any other handle), for the
    // services that fill blocks they hand out.
    std::vector<std::uint8_t>* block(std::int32_t h);
    // The block's address without journaling (the services' own use).
    Address block_address(std::int32_t h) const;

private:
    struct Region {
        std::uint8_t* data;
        std::size_t size;
        std::string what;
    };
    struct Block {
        std::vector<std::uint8_t> bytes;
        Address base;
        int locks = 0;
    };
    const Region* find(Address a, Address* base) const;
    Address place(std::size_t size);
    void violation(std::string_view by, Address a, std::size_t n, bool write);
    // The `n` bytes at `a` when they lie in one region; else nullptr, with
    // a violation recorded for `by`.
    std::uint8_t* span(Address a, std::size_t n, std::string_view by, bool write);
    std::int32_t alloc(std::string_view name, std::uint32_t flags, std::uint32_t bytes);
    std::int32_t release(std::string_view name, std::int32_t h);

    rt::Application& app_;
    std::map<Address, Region> regions_;
    std::map<std::int32_t, std::unique_ptr<Block>> blocks_;
    std::map<Address, std::int32_t> fixed_;  // fixed local blocks: address -> handle
    std::vector<Violation> violations_;
    Address cursor_;
};

// The current application's address space.
Memory& memory(rt::Application& app = rt::Application::current());

// kernel32 over the current application's address space, as the library
// declares them (LMEM_FIXED blocks hold the tooltip texts of TOOLINFO).
std::int32_t LocalAlloc(std::uint32_t flags, std::int32_t bytes);
std::int32_t LocalFree(std::int32_t h);
std::int32_t lstrcpy(std::int32_t dest, const rt::String& source);

// A caller's byte buffer in the current application's address space for as
// long as it lives: a blob variable, or the bytes of a string or structure
// passed by reference for one call.  Its size is fixed; make a new one to
// grow.  `Buffer::null()` is the null pointer (address 0, no bytes).
class Buffer {
public:
    explicit Buffer(std::size_t size = 0, std::uint8_t fill = 0);
    explicit Buffer(std::string_view bytes);
    static Buffer null();
    ~Buffer();
    Buffer(Buffer&& o) noexcept;
    Buffer& operator=(Buffer&& o) noexcept;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    Address address() const noexcept { return base_; }
    bool is_null() const noexcept { return base_ == 0; }
    std::size_t size() const noexcept { return bytes_.size(); }
    std::uint8_t* data() noexcept { return bytes_.data(); }
    const std::uint8_t* data() const noexcept { return bytes_.data(); }
    std::span<std::uint8_t> bytes() noexcept { return bytes_; }
    std::span<const std::uint8_t> bytes() const noexcept { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The bytes up to the first zero.
    std::string text() const;
    rt::Blob blob() const { return rt::Blob(bytes_); }

private:
    struct Null {};
    explicit Buffer(Null) {}
    void release();
    std::vector<std::uint8_t> bytes_;
    Memory* memory_ = nullptr;
    Address base_ = 0;
};

// The runtime's String(address, "address"): the zero-terminated text at an
// address of the current application's address space; "" for 0, null for
// a null address.
rt::String address_string(const rt::Long& address);

// Little-endian fields of byte layouts.
inline void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace win32
