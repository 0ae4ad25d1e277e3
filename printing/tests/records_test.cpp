// The structures' byte images: the layouts Windows reads.
#include <gtest/gtest.h>

#include "platform/win32/devmode.h"
#include "platform/win32/memory.h"
#include "printing/records.h"

namespace {

using namespace partsbin;

// Read a 16- or 32-bit value at byte offset i of an image through the win32 helpers; at16 widens
// its value to 32 bits so that both compare with unsigned literals.
std::uint32_t at16(const std::string& b, std::size_t i) { return win32::get16(reinterpret_cast<const std::uint8_t*>(b.data()) + i); }
std::uint32_t at32(const std::string& b, std::size_t i) { return win32::get32(reinterpret_cast<const std::uint8_t*>(b.data()) + i); }

TEST(Records, TheDevmodeRecordLiesOverDevmodeA) {
    win32::DevMode d;
    d.device_name = "标签打印机";
    d.form_name = "标签纸";
    d.fields = 0x10403;
    d.orientation = 2;
    d.paper_size = 256;
    d.paper_width = 1000;
    d.print_quality = -3;
    d.collate = 1;
    d.log_pixels = 96;
    d.reserved2 = 0xABCD;
    d.panning_width = 5;  // where dmreserved3 lies
    std::string a = d.ansi();
    // from() gets only the first kCopied bytes of the ANSI image, so dmreserved3 reads 0 even
    // though panning_width was set at its position.
    str_devmode r = str_devmode::from(a.substr(0, str_devmode::kCopied));
    EXPECT_EQ(r.dmdevicename.str().str(), "标签打印机");
    EXPECT_EQ(r.dmsize.get(), 156);
    EXPECT_EQ(r.dmfields.get(), 0x10403u);
    EXPECT_EQ(r.dmorientation.get(), 2);
    EXPECT_EQ(r.dmpapersize.get(), 256);
    EXPECT_EQ(r.dmpaperwidth.get(), 1000);
    EXPECT_EQ(r.dmprintquality.get(), -3);
    EXPECT_EQ(r.dmcollate.get(), 1);
    EXPECT_EQ(r.dmformname.str().str(), "标签纸");
    EXPECT_EQ(r.dmlogpixels.get(), 96);
    EXPECT_EQ(r.dmreserved2.get(), 0xABCDu);
    EXPECT_EQ(r.dmreserved3.get(), 0u);
    // The record's own image is 152 bytes. Only its first 148 bytes match the ANSI image, and
    // parsing it gives back an equal record.
    std::string image = r.bytes();
    ASSERT_EQ(image.size(), 152u);
    EXPECT_EQ(image.substr(0, 148), a.substr(0, 148));
    EXPECT_EQ(str_devmode::from(image), r);
    // A name of exactly 32 bytes has no zero and is read whole.
    r.dmformname = rt::String(std::string(40, 'F'));
    // The 40 characters assigned above are cut to the field's 32 bytes.
    EXPECT_EQ(r.dmformname.str().str(), std::string(32, 'F'));
}

TEST(Records, PrinterInfoDefaultsPointAndPrintDlg) {
    str_printer_info_2 p;
    p.printername = 0x00100054;
    p.attributes = 0x44;
    p.averageppm = 7;
    // PRINTER_INFO_2 as an 84-byte image: the printer name's address sits at 4, the attributes at
    // 52, and the average pages per minute in the last four bytes, 80 to 83.
    std::string b = p.bytes();
    ASSERT_EQ(b.size(), 84u);
    EXPECT_EQ(at32(b, 4), 0x00100054u);
    EXPECT_EQ(at32(b, 52), 0x44u);
    EXPECT_EQ(at32(b, 80), 7u);
    EXPECT_EQ(str_printer_info_2::from(b).attributes.get(), 0x44);
    // All three members are 4 bytes wide, so the access value 8 is the first byte of the third
    // word.
    str_printer_defaults use{0, 0, 8};
    EXPECT_EQ(use.bytes(), std::string("\0\0\0\0\0\0\0\0\x08\0\0\0", 12));
    EXPECT_EQ(printer_defaults::from(std::string("\0\0\0\0\0\0\0\0\x08\0\0\0", 12)).desiredaccess.get(), 8);
    str_point letter{2159, 2794};
    EXPECT_EQ(at32(letter.bytes(), 4), 2794u);
    printdlg d;
    d.lstructsize = 66u;
    d.ncopies = 3;
    d.hinstance = 0x400000u;
    d.hsetuptemplate = 9;
    // The image has no padding, so the 16-bit copy count at 32 is followed directly by hinstance
    // at 34, and hsetuptemplate fills the last four bytes.
    std::string pd = d.bytes();
    ASSERT_EQ(pd.size(), 66u);  // packed
    EXPECT_EQ(at32(pd, 0), 66u);
    EXPECT_EQ(at16(pd, 32), 3u);
    EXPECT_EQ(at32(pd, 34), 0x400000u);
    EXPECT_EQ(at32(pd, 62), 9u);
    form_info_1 f;
    f.size = {100000, 50000};
    f.imageablearea = {0, 0, 100000, 50000};
    // The argument is the name's address and is written at offset 4. The size follows at 8, with
    // the height at 12, and the imageable area starts at 16, with right at 24.
    std::string fi = f.bytes(0x00200000);
    ASSERT_EQ(fi.size(), 32u);
    EXPECT_EQ(at32(fi, 4), 0x00200000u);
    EXPECT_EQ(at32(fi, 12), 50000u);
    EXPECT_EQ(at32(fi, 24), 100000u);
}

}  // namespace
