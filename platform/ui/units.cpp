#include "platform/ui/units.h"

#include <cmath>

#include "platform/runtime/encoding.h"

namespace ui {

namespace {
// The classic Windows scheme.
constexpr Rgb kSysColours[kSysColourCount] = {
    {212, 208, 200},  // 0 scroll bar
    {58, 110, 165},   // 1 desktop
    {10, 36, 106},    // 2 active caption
    {128, 128, 128},  // 3 inactive caption
    {212, 208, 200},  // 4 menu
    {255, 255, 255},  // 5 window
    {0, 0, 0},        // 6 window frame
    {0, 0, 0},        // 7 menu text
    {0, 0, 0},        // 8 window text
    {255, 255, 255},  // 9 caption text
    {212, 208, 200},  // 10 active border
    {212, 208, 200},  // 11 inactive border
    {128, 128, 128},  // 12 application workspace
    {10, 36, 106},    // 13 highlight
    {255, 255, 255},  // 14 highlight text
    {212, 208, 200},  // 15 button face
    {128, 128, 128},  // 16 button shadow
    {128, 128, 128},  // 17 grey text
    {0, 0, 0},        // 18 button text
    {212, 208, 200},  // 19 inactive caption text
    {255, 255, 255},  // 20 button highlight
    {64, 64, 64},     // 21 3D dark shadow
    {212, 208, 200},  // 22 3D light
    {0, 0, 0},        // 23 tooltip text
    {255, 255, 225},  // 24 tooltip background
    {181, 181, 181},  // 25 (unused)
    {0, 0, 128},      // 26 hot-tracked item
    {166, 202, 240},  // 27 active caption gradient
    {192, 192, 192},  // 28 inactive caption gradient
    {10, 36, 106},    // 29 menu highlight
    {212, 208, 200},  // 30 menu bar
};
}  // namespace

Rgb sys_colour(int index) noexcept {
    if (index < 0 || index >= kSysColourCount) return {0, 0, 0};
    return kSysColours[index];
}

Rgb resolve_colour(std::int32_t value) noexcept {
    auto v = static_cast<std::uint32_t>(value);
    switch (v) {
        case 0x02000000u: return sys_colour(8);   // window text
        case 0x04000000u: return sys_colour(15);  // button face
        case 0x10000000u: return sys_colour(12);  // application workspace
        case 0x40000000u:
        case 0x40FFFFFFu: return sys_colour(5);   // window background
        default: break;
    }
    if ((v & 0xFF000000u) == 0x08000000u && (v & 0x00FFFFFFu) < static_cast<std::uint32_t>(kSysColourCount))
        return sys_colour(static_cast<int>(v & 0xFFu));
    if ((v & 0xFF000000u) == 0x20000000u) return {255, 255, 255};  // transparent: what lies below shows
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

bool is_transparent(std::int32_t value) noexcept {
    return (static_cast<std::uint32_t>(value) & 0xFF000000u) == 0x20000000u;
}

gfx::FontSpec font_spec(const Font& f) {
    gfx::FontSpec s;
    s.face = rt::gbk_to_utf8(f.FaceName.is_null() ? std::string() : f.FaceName.str());
    if (f.TextSize < 0) s.height = -static_cast<int>(std::lround(-f.TextSize * 96.0 / 72.0));
    else if (f.TextSize > 0) s.height = -f.TextSize;
    else s.height = -12;
    s.weight = f.Weight;
    s.italic = f.Italic;
    s.underline = f.Underline;
    s.charset = f.CharSet;
    return s;
}

}  // namespace ui
