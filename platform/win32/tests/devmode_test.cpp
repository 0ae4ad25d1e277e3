// DEVMODEA and DEVMODEW byte layouts, their names, and the merge by dmFields.
#include <gtest/gtest.h>

#include "platform/runtime/encoding.h"
#include "platform/win32/devmode.h"
#include "platform/win32/memory.h"

namespace {

using win32::DevMode;

DevMode sample() {
    DevMode d;
    d.device_name = "标签打印机";
    d.form_name = "标签纸";
    d.driver_version = 0x0102;
    d.fields = 0x0001'7F1F;
    d.orientation = 2;
    d.paper_size = 256;
    d.paper_length = 500;
    d.paper_width = 1000;
    d.scale = 100;
    d.copies = 3;
    d.default_source = 7;
    d.print_quality = -4;
    d.color = 1;
    d.duplex = 1;
    d.y_resolution = 203;
    d.tt_option = 1;
    d.collate = 1;
    d.log_pixels = 96;
    d.media_type = 0x1234;
    d.reserved2 = 0xCAFE;
    d.panning_width = 9;
    d.driver_bytes = "\x01\x02\x03\x04";
    return d;
}

std::uint32_t u16(const std::string& b, std::size_t at) { return win32::get16(reinterpret_cast<const std::uint8_t*>(b.data()) + at); }
std::uint32_t u32(const std::string& b, std::size_t at) { return win32::get32(reinterpret_cast<const std::uint8_t*>(b.data()) + at); }

TEST(DevModeLayout, AnsiOffsets) {
    std::string a = sample().ansi();
    ASSERT_EQ(a.size(), 160u);
    EXPECT_EQ(a.substr(0, 11), std::string("标签打印机") + '\0');
    EXPECT_EQ(u16(a, 32), 0x0401u);
    EXPECT_EQ(u16(a, 34), 0x0102u);
    EXPECT_EQ(u16(a, 36), 156u);  // dmSize
    EXPECT_EQ(u16(a, 38), 4u);    // dmDriverExtra
    EXPECT_EQ(u32(a, 40), 0x17F1Fu);
    EXPECT_EQ(u16(a, 44), 2u);
    EXPECT_EQ(u16(a, 46), 256u);
    EXPECT_EQ(u16(a, 48), 500u);
    EXPECT_EQ(u16(a, 50), 1000u);
    EXPECT_EQ(u16(a, 54), 3u);
    EXPECT_EQ(u16(a, 58), 0xFFFCu);  // -4
    EXPECT_EQ(u16(a, 64), 203u);
    EXPECT_EQ(u16(a, 68), 1u);
    EXPECT_EQ(a.substr(70, 7), std::string("标签纸") + '\0');
    EXPECT_EQ(u16(a, 102), 96u);
    EXPECT_EQ(u32(a, 132), 0x1234u);
    EXPECT_EQ(u32(a, 144), 0xCAFEu);
    EXPECT_EQ(u32(a, 148), 9u);  // dmPanningWidth: past the 148 bytes a record copies
    EXPECT_EQ(a.substr(156), "\x01\x02\x03\x04");
}

TEST(DevModeLayout, WideOffsetsAreThoseTheFormPatchCounts) {
    std::string w = sample().wide();
    ASSERT_EQ(w.size(), 224u);
    EXPECT_EQ(w.substr(0, 10), rt::gbk_to_utf16le(std::string("标签打印机")));
    EXPECT_EQ(u16(w, 68), 220u);  // dmSize
    EXPECT_EQ(u16(w, 70), 4u);
    // 1-based bytes 73 to 76: dmFields, lowest byte first.
    EXPECT_EQ(static_cast<unsigned char>(w[72]), 0x1Fu);
    EXPECT_EQ(u32(w, 72), 0x17F1Fu);
    EXPECT_EQ(u16(w, 76), 2u);   // dmOrientation
    EXPECT_EQ(u16(w, 100), 1u);  // dmCollate
    // 1-based bytes 103 to 166: dmFormName, 32 units.
    EXPECT_EQ(w.substr(102, 8), rt::gbk_to_utf16le(std::string("标签纸")) + std::string(2, '\0'));
    EXPECT_EQ(u16(w, 166), 96u);  // dmLogPixels
    EXPECT_EQ(u32(w, 208), 0xCAFEu);
    EXPECT_EQ(w.substr(220), "\x01\x02\x03\x04");
}

TEST(DevModeLayout, BothLayoutsReadBackWhatWasWritten) {
    DevMode d = sample();
    EXPECT_EQ(DevMode::from_ansi(d.ansi()), d);
    EXPECT_EQ(DevMode::from_wide(d.wide()), d);
    // Names longer than a field are cut on a character.
    d.device_name = std::string("打印机打印机打印机打印机打印机打印机");  // 36 bytes, 18 characters
    auto a = DevMode::from_ansi(d.ansi());
    EXPECT_EQ(a->device_name, "打印机打印机打印机打印机打印机打");  // 32 bytes: a 17th character would pass 32
    EXPECT_EQ(DevMode::from_wide(d.wide())->device_name, d.device_name);  // 18 units fit in 32
    d.device_name = "1234567890123456789012345678901" "打";  // 33 bytes: the cut falls inside 打
    EXPECT_EQ(DevMode::from_ansi(d.ansi())->device_name, "1234567890123456789012345678901");
    // Too short to be settings.
    EXPECT_FALSE(DevMode::from_ansi(std::string(147, '\0')));
    EXPECT_TRUE(DevMode::from_ansi(std::string(148, '\0')));
    EXPECT_FALSE(DevMode::from_wide(std::string(163, '\0')));
    auto shortw = DevMode::from_wide(d.wide().substr(0, 164));
    ASSERT_TRUE(shortw);
    EXPECT_EQ(shortw->form_name, "标签纸");
    EXPECT_EQ(shortw->log_pixels, 0);
    EXPECT_TRUE(shortw->driver_bytes.empty());
}

// A name that fills its field has no terminator; it is read whole and
// written back whole, in either layout.
TEST(DevModeLayout, ANameThatFillsItsFieldIsWrittenBackAsRead) {
    const std::string ascii32 = "HP LaserJet 4250 PCL6 Class Drv1";
    const std::string gbk32 = "标签打印机标签打印机标签打印机A4";  // 15 characters and "A4"
    ASSERT_EQ(ascii32.size(), 32u);
    ASSERT_EQ(gbk32.size(), 32u);
    for (const std::string& name : {ascii32, gbk32}) {
        DevMode d = sample();
        d.device_name = name;
        d.form_name = name;
        std::string a = d.ansi();
        EXPECT_NE(a[31], '\0');  // no terminator in either field
        EXPECT_NE(a[101], '\0');
        auto back = DevMode::from_ansi(a);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->device_name, name);
        EXPECT_EQ(back->form_name, name);
        EXPECT_EQ(back->ansi(), a);  // read, then written again: the same bytes
    }
    // 32 UTF-16 units fill a DEVMODEW name the same way.
    DevMode w = sample();
    w.device_name = ascii32;
    w.form_name = ascii32;
    auto wback = DevMode::from_wide(w.wide());
    ASSERT_TRUE(wback);
    EXPECT_EQ(wback->device_name, ascii32);
    EXPECT_EQ(wback->form_name, ascii32);
    EXPECT_EQ(wback->wide(), w.wide());
}

TEST(DevModeLayout, AMergeTakesTheFlaggedMembersTheDriverKnows) {
    DevMode base = sample();
    DevMode in;
    in.fields = win32::DM_ORIENTATION | win32::DM_SCALE | win32::DM_DITHERTYPE | win32::DM_FORMNAME;
    in.orientation = 1;
    in.scale = 50;
    in.copies = 99;       // not flagged
    in.dither_type = 5;   // flagged, but the driver does not know it
    in.form_name = "A4";
    DevMode out = DevMode::merge(base, in);
    EXPECT_EQ(out.orientation, 1);
    EXPECT_EQ(out.scale, 50);
    EXPECT_EQ(out.copies, 3);
    EXPECT_EQ(out.dither_type, 0u);
    EXPECT_EQ(out.form_name, "A4");
    EXPECT_EQ(out.fields, base.fields);
    EXPECT_EQ(out.driver_bytes, base.driver_bytes);
    in.fields = 0;
    EXPECT_EQ(DevMode::merge(base, in), base);
}

TEST(DevModeLayout, Utf16ToGbk) {
    EXPECT_EQ(win32::utf16le_to_gbk(rt::gbk_to_utf16le(std::string("纸张 A4"))), "纸张 A4");
    EXPECT_EQ(win32::utf16le_to_gbk(std::string("\x3D\xD8\x00\xDE", 4)), "?");  // an emoji has no GBK form
    EXPECT_EQ(win32::utf16le_to_gbk(std::string("\x00\xD8", 2)), "?");  // a lone surrogate
}

}  // namespace
