// Layout units, colours and fonts of the window toolkit.
//
// Every window and control keeps its geometry in layout units (LU), in its
// parent's coordinates; pixels come from the one pair of factors in
// platform/runtime/system.h (across: LU x 8 / 35, down: LU / 4).
#pragma once

#include <cstdint>

#include "platform/gfx/gfx.h"
#include "platform/runtime/string.h"
#include "platform/runtime/system.h"

namespace ui {

using rt::lu_to_px_x;
using rt::lu_to_px_y;
using rt::px_to_lu_x;
using rt::px_to_lu_y;

// System colour codes and the special values the library stores.
namespace colour {
inline constexpr std::int32_t WindowText = 33554432;         // 0x02000000
inline constexpr std::int32_t ButtonFace = 67108864;         // 0x04000000
inline constexpr std::int32_t WindowBackground = 1073741824; // 0x40000000
inline constexpr std::int32_t WindowBackgroundAlt = 1090519039;  // 0x40FFFFFF
inline constexpr std::int32_t Highlight = 134217741;         // 0x0800000D
inline constexpr std::int32_t Transparent = 536870912;       // 0x20000000
inline constexpr std::int32_t TransparentWhite = 553648127;  // 0x20FFFFFF
}  // namespace colour

// r + 256 g + 65536 b.
constexpr std::int32_t rgb(int r, int g, int b) noexcept { return r + 256 * g + 65536 * b; }

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The system colours (GetSysColor's indexes: 5 window, 8 window text, 15
// button face, 16 button shadow, 20 button highlight, 24 tooltip background
// ...): one fixed table of the classic Windows values, read by the toolkit,
// the Win32 stand-ins and the DataWindow renderer alike.  Black for an index
// outside the table.
Rgb sys_colour(int index) noexcept;
inline constexpr int kSysColourCount = 31;
// The colour a stored value stands for: the runtime's system codes
// (33554432 window text, 67108864 button face, 268435456 application
// workspace, 1073741824 window background, 134217728 + n system colour n)
// read the table above; any other value is read by its low three bytes
// (values stored with a stray high byte, such as 33089231, included).
// Transparent values read as white (callers test is_transparent first).
Rgb resolve_colour(std::int32_t value) noexcept;
bool is_transparent(std::int32_t value) noexcept;
inline gfx::Rgb to_gfx(Rgb c) noexcept {
    return gfx::Rgb{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)};
}
inline gfx::Rgb pixel_colour(std::int32_t value) noexcept { return to_gfx(resolve_colour(value)); }

struct Font {
    rt::String FaceName = "宋体";
    int TextSize = -9;   // negative: points
    int Weight = 400;    // 400 normal, 700 bold
    bool Italic = false;
    bool Underline = false;
    int CharSet = 134;   // 134 GB2312, 136 Big5, 0 ANSI
    int FontFamily = 0;  // 0 any, 1 roman, 2 swiss, 3 modern, 4 script, 5 decorative
    int FontPitch = 0;   // 0 default, 1 fixed, 2 variable
};

// The font as the pixels layer takes it: face in UTF-8, a negative size in
// points becomes a character height in pixels at 96 dpi (9 points: -12), a
// positive size is pixels.
gfx::FontSpec font_spec(const Font& f);

// Border styles of controls.
enum class BorderStyle { None, Box, ShadowBox, Lowered, Raised };

}  // namespace ui
