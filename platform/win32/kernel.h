// Memory blocks (kernel32 LocalAlloc, LocalFree, lstrcpy): a block is a
// handle of kind Memory naming a buffer of its size; its handle is its
// "address" (TOOLINFO's lpszText holds one).  lstrcpy never writes past the
// block: a text that does not fit is cut to the block less its terminating
// zero, on a whole GBK character.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/runtime/string.h"

namespace win32 {

class Memory {
public:
    static constexpr std::size_t kMaxBlock = 16u << 20;
    // The text in a block up to its first zero; nullptr for no block.
    const std::string* block(std::int32_t h) const;
    std::string text_at(std::int32_t h) const;
    std::int32_t alloc(std::size_t bytes);
    bool free(std::int32_t h);
    // Copies text and zero into the block (cut to fit); false for no block.
    bool copy(std::int32_t h, const std::string& text);
    std::size_t live() const noexcept { return blocks_.size(); }

private:
    std::map<std::int32_t, std::string> blocks_;
};

Memory& memory();

// LMEM_FIXED (0) and LMEM_ZEROINIT (0x40) blocks; 0 when out of range.
std::int32_t LocalAlloc(std::uint32_t flags, std::int32_t bytes);
// 0 on success, the handle when it is no block (as LocalFree answers).
std::int32_t LocalFree(std::int32_t h);
// The destination, or 0 when it is no block.
std::int32_t lstrcpy(std::int32_t dest, const rt::String& source);

}  // namespace win32
