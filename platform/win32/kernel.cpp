/*
 * Stands in for kernel32 memory blocks. Each block is a zero-filled string kept under a handle
 * taken from the application's handle table. `LocalAlloc` and `LocalFree` make and end blocks.
 * `lstrcpy` writes text into a block, cut so that its last byte always stays zero. Every call is
 * journaled.
 */
#include "platform/win32/kernel.h"

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/win32/journal.h"

namespace win32 {

const std::string* Memory::block(std::int32_t h) const {
    auto it = blocks_.find(h);
    return it == blocks_.end() ? nullptr : &it->second;
}

std::string Memory::text_at(std::int32_t h) const {
    const std::string* b = block(h);
    if (!b) return {};
    // When no zero is found, npos keeps the whole block. Because `copy` leaves the last byte zero,
    // the result is at most size - 1 bytes.
    return b->substr(0, b->find('\0'));
}

std::int32_t Memory::alloc(std::size_t bytes) {
    // Zero or more than 16 MiB answers 0 without taking a handle.
    if (bytes == 0 || bytes > kMaxBlock) return 0;
    std::int32_t h = rt::Application::current().allocate_handle(rt::HandleKind::Memory);
    blocks_.emplace(h, std::string(bytes, '\0'));
    return h;
}

bool Memory::free(std::int32_t h) {
    if (!blocks_.erase(h)) return false;
    rt::Application::current().release_handle(h);
    return true;
}

bool Memory::copy(std::int32_t h, const std::string& text) {
    auto it = blocks_.find(h);
    if (it == blocks_.end()) return false;
    std::string& b = it->second;
    // Text is first cut at its own zero, then to size - 1 bytes on a character boundary. A 4-byte
    // block given "abcdef" holds "abc" and a zero; `alloc` guarantees size is at least 1.
    std::string fit = rt::cut_on_char_boundary(rt::String(text.substr(0, text.find('\0'))), b.size() - 1).str();
    // Zeroing first keeps the tail of a longer earlier text from showing after the new one.
    std::fill(b.begin(), b.end(), '\0');
    b.replace(0, fit.size(), fit);
    return true;
}

Memory& memory() { return rt::Application::current().service<Memory>(); }

// Checks for an injected fault first: its value becomes the handle and no block is made, but the
// call is still recorded. A count of zero or less answers 0.
std::int32_t LocalAlloc(std::uint32_t flags, std::int32_t bytes) {
    std::int32_t h = 0;
    if (auto f = journal().take_fault("LocalAlloc")) h = static_cast<std::int32_t>(*f);
    else if (bytes > 0) h = memory().alloc(static_cast<std::size_t>(bytes));
    journal().record("LocalAlloc", {flags, bytes}, h);
    return h;
}

std::int32_t LocalFree(std::int32_t h) {
    // As LocalFree answers: 0 once the block is freed, the handle itself when it names no block.
    std::int32_t r = memory().free(h) ? 0 : h;
    journal().record("LocalFree", {h}, r);
    return r;
}

std::int32_t lstrcpy(std::int32_t dest, const rt::String& source) {
    // A null string copies as empty text.
    std::string s = source.is_null() ? std::string() : source.str();
    std::int32_t r = memory().copy(dest, s) ? dest : 0;
    journal().record("lstrcpy", {dest}, r, s);
    return r;
}

}  // namespace win32
