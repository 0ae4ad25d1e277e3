// The byte images the winspool calls write into a caller's buffer and read
// from it (for winspool.cpp and printer_dc.cpp only): records at the front,
// their texts and DEVMODEs after them, every pointer the buffer's base plus
// an offset; how a buffer-filling call answers; a caller's DEVMODE read and
// checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/devmode.h"
#include "platform/win32/memory.h"
#include "platform/win32/spooler.h"

namespace win32::detail {

// The image of a buffer whose fixed part (the records) is `fixed` bytes.
class Image {
public:
    Image(Address base, std::size_t fixed) : base_(base), bytes_(fixed, '\0') {}
    std::uint8_t* at(std::size_t off) { return reinterpret_cast<std::uint8_t*>(bytes_.data()) + off; }
    void field(std::size_t off, std::uint32_t v) { put32(at(off), v); }
    // A zero-terminated text; 0 for an empty text when `null_if_empty`.
    Address text(const std::string& s, bool null_if_empty = true) {
        if (s.empty() && null_if_empty) return 0;
        std::size_t off = bytes_.size();
        bytes_ += s;
        bytes_ += '\0';
        return base_ + static_cast<Address>(off);
    }
    Address block(const std::string& b) {
        while (bytes_.size() % 4) bytes_ += '\0';
        std::size_t off = bytes_.size();
        bytes_ += b;
        return base_ + static_cast<Address>(off);
    }
    const std::string& bytes() const noexcept { return bytes_; }

private:
    Address base_;
    std::string bytes_;
};

// PRINTER_INFO_1A of `p` at record offset `rec`.
void printer_info_1(Image& im, std::size_t rec, const Printer& p);
// PRINTER_INFO_2A, its DEVMODE the printer's settings as a read answers them.
void printer_info_2(Image& im, std::size_t rec, const Printer& p, const Spooler& s);
// JOB_INFO_1A of a job in `p`'s queue: its id, document and place (1-based).
void job_info_1(Image& im, std::size_t rec, const Printer& p, long id, const std::string& document,
                std::size_t position);

// How a buffer-filling call answers: the faults it knows (a Fail or Denied
// fault reports the fault's value as the count returned), then the size.
struct Fill {
    bool ok = false;
    std::uint32_t needed = 0;
    std::uint32_t returned = 0;
};
Fill fill(std::string_view call, Address buffer, std::uint32_t size, const std::string& image, std::uint32_t count);

// Whether a readable DEVMODEA lies at `a` (its extra bytes included where
// the region holds them); the call `by` is named in a violation.
bool valid_devmode_at(Address a, std::string_view by, std::optional<DevMode>* out = nullptr);

}  // namespace win32::detail
