/*
 * Builds the byte images the winspool calls return to a caller's buffer, and reads a caller's
 * DEVMODE back. The record writers put 4-byte fields at a record offset inside an Image. Each text
 * or DEVMODE is appended after the fixed records, and the field holds the buffer base plus that
 * offset. Once an image is built, fill decides how the call answers: a fault, too small a buffer,
 * or the bytes written.
 */
#include "platform/win32/spooler_images.h"

#include <algorithm>

#include "platform/win32/calls.h"
#include "platform/win32/text.h"

namespace win32::detail {

// PRINTER_INFO_2A of `p` at record offset `rec`.
void printer_info_2(Image& im, std::size_t rec, const Printer& p, const Spooler& s) {
    // The DEVMODE is the one a settings read would answer now: user settings, else the printer's
    // default, else the driver's. block pads it to a 4-byte boundary, and its address goes into
    // pDevMode at offset 28.
    DevMode dm = s.effective_devmode(p.name);
    Address devmode = im.block(dm.ansi());
    std::uint32_t attrs = p.attributes;
    // DEFAULT is not kept in attributes. It is added here for whichever printer win.ini names, so
    // at most one record carries it.
    if (same_name(s.default_printer(), p.name)) attrs |= PRINTER_ATTRIBUTE_DEFAULT;
    // For \\srv\q the server name is "\\srv". A local printer gets an empty text, which text turns
    // into a null pointer.
    im.field(rec + 0, im.text(p.network() ? "\\\\" + p.server() : std::string()));
    im.field(rec + 4, im.text(p.name));
    im.field(rec + 8, im.text(p.share_name()));
    im.field(rec + 12, im.text(p.port));
    im.field(rec + 16, im.text(p.driver));
    im.field(rec + 20, im.text(p.comment));
    im.field(rec + 24, im.text(p.location));
    im.field(rec + 28, devmode);
    im.field(rec + 32, 0);                     // pSepFile
    im.field(rec + 36, im.text("WinPrint"));   // pPrintProcessor
    im.field(rec + 40, im.text("RAW"));        // pDatatype
    im.field(rec + 44, 0);                     // pParameters
    im.field(rec + 48, 0);                     // pSecurityDescriptor
    im.field(rec + 52, attrs);
    im.field(rec + 56, 1);                     // Priority
    im.field(rec + 60, 1);                     // DefaultPriority
    im.field(rec + 64, 0);                     // StartTime
    im.field(rec + 68, 0);                     // UntilTime
    im.field(rec + 72, p.status);
    // cJobs counts the printer's waiting documents plus this spooler's jobs still being sent to
    // it.
    im.field(rec + 76, static_cast<std::uint32_t>(s.queued_jobs(p)));
    im.field(rec + 80, 0);                     // AveragePPM
}

// PRINTER_INFO_1A.
void printer_info_1(Image& im, std::size_t rec, const Printer& p) {
    im.field(rec + 0, 0x00800000);  // PRINTER_ENUM_ICON8
    // The description joins the name, driver and location with commas, so an empty location still
    // leaves a trailing comma.
    im.field(rec + 4, im.text(p.name + "," + p.driver + "," + p.location));
    im.field(rec + 8, im.text(p.name));
    im.field(rec + 12, im.text(p.comment));
}

void job_info_1(Image& im, std::size_t rec, const Printer& p, long id, const std::string& document,
                std::size_t position) {
    im.field(rec + 0, static_cast<std::uint32_t>(id));
    im.field(rec + 4, im.text(p.name));
    im.field(rec + 8, im.text("\\\\WAREHOUSE"));
    im.field(rec + 12, im.text("operator"));
    // null_if_empty is false here, so an empty document name still gets a pointer to an empty text
    // rather than 0.
    im.field(rec + 16, im.text(document, false));
    im.field(rec + 20, im.text("RAW"));
    im.field(rec + 24, 0);
    im.field(rec + 28, 0);
    im.field(rec + 32, 1);
    im.field(rec + 36, static_cast<std::uint32_t>(position));
    im.field(rec + 40, 1);
    im.field(rec + 44, 0);
}

Fill fill(std::string_view call, Address buffer, std::uint32_t size, const std::string& image, std::uint32_t count) {
    auto& c = calls();
    auto need = static_cast<std::uint32_t>(image.size());
    // A Fail or Denied fault answers first, reporting its value as the count returned and 0 as
    // needed.
    if (auto f = c.take(call, {Fault::Fail, Fault::Denied})) return {false, 0, static_cast<std::uint32_t>(f->value)};
    // The size asked for always exceeds the size given: for an image of 100 bytes and a buffer of
    // 200, the call asks for 264.
    if (c.take(call, {Fault::GrowForever})) return {false, std::max(need, size) + 64, 0};
    if (size < need) return {false, need, 0};
    // This check comes after the size test, so the call asks for 256 bytes more even though the
    // buffer was already big enough.
    if (c.take(call, {Fault::GrowOnce})) return {false, need + 256, 0};
    if (!memory().write(buffer, image, call)) return {false, need, 0};
    return {true, need, count};
}

bool valid_devmode_at(Address a, std::string_view by, std::optional<DevMode>* out) {
    std::string bytes;
    if (!memory().read(a, bytes, DevMode::kCopied, by)) return false;
    // dmSize sits at offset 36 and dmDriverExtra at 38. For example, 156 and 4 give a whole record
    // of 160 bytes.
    std::size_t size = get16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 36);
    std::size_t extra = get16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 38);
    std::size_t whole = std::max(size, DevMode::kCopied) + extra;
    // The extra bytes are read only when the region holds all of them. Otherwise only the copied
    // part is parsed, and the driver's bytes are lost.
    if (whole > DevMode::kCopied && memory().room(a) >= whole) memory().read(a, bytes, whole, by);
    auto dm = DevMode::from_ansi(bytes);
    if (out) *out = dm;
    return dm.has_value();
}

}  // namespace win32::detail
