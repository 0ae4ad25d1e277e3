// The Win32 records and constants the library's declarations use.  Records
// are typed (they never leave the process as bytes); every field is a 32-bit
// value in the order and of the width the Win32 structure has.
#pragma once

#include <cstdint>

namespace win32 {

struct RECT {  // 16 bytes
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct POINT {  // 8 bytes
    std::int32_t x = 0, y = 0;
};
struct MSG {  // 28 bytes
    std::int32_t hwnd = 0;
    std::int32_t message = 0;
    std::int32_t wParam = 0;
    std::int32_t lParam = 0;
    std::int32_t time = 0;
    POINT pt;
};
// TOOLINFOA in its first version (40 bytes, no trailing lParam).
struct TOOLINFOA {
    std::int32_t cbSize = 0;
    std::int32_t uFlags = 0;
    std::int32_t hwnd = 0;
    std::int32_t uId = 0;
    RECT rect;
    std::int32_t hinst = 0;
    std::int32_t lpszText = 0;  // a memory block (LocalAlloc) holding a GBK text, or LPSTR_TEXTCALLBACKA
};
inline constexpr std::int32_t kToolInfoSize = 40;
inline constexpr std::int32_t LPSTR_TEXTCALLBACKA = -1;

// Raster operations.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020u;  // 13369376
inline constexpr std::uint32_t BLACKNESS = 0x00000042u;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062u;
inline constexpr std::uint32_t DSTINVERT = 0x00550009u;
// GetWindowLong indexes.
inline constexpr std::int32_t GWL_STYLE = -16;
inline constexpr std::int32_t GWL_EXSTYLE = -20;
inline constexpr std::uint32_t BS_OWNERDRAW = 11;
// Background modes.
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Image types and load flags.
inline constexpr int IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;
inline constexpr std::uint32_t LR_LOADFROMFILE = 16, LR_LOADTRANSPARENT = 32, LR_DEFAULTSIZE = 64,
                               LR_LOADMAP3DCOLORS = 4096;
// DrawIconEx and DrawState.
inline constexpr std::uint32_t DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_DEFAULTSIZE = 8;
inline constexpr std::uint32_t DST_ICON = 3, DST_BITMAP = 4, DSS_DISABLED = 32, DSS_MONO = 128;
// Image lists.
inline constexpr std::uint32_t ILC_MASK = 1, ILC_COLOR32 = 32, ILD_TRANSPARENT = 1;
// Invalid colour (GetPixel outside the bitmap, no DC).
inline constexpr std::int32_t CLR_INVALID = -1;
// The system's icon size.
inline constexpr int kDefaultIconSize = 32;

// Tooltip window: class, styles, flags, messages.
inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";
inline constexpr std::uint32_t TTS_ALWAYSTIP = 1, TTS_NOPREFIX = 2, TTS_BALLOON = 64;
inline constexpr std::int32_t TTF_IDISHWND = 1, TTF_CENTERTIP = 2, TTF_RTLREADING = 4, TTF_SUBCLASS = 16,
                              TTF_TRACK = 32, TTF_ABSOLUTE = 128, TTF_TRANSPARENT = 256;
inline constexpr std::uint32_t TTM_ADDTOOLA = 1028, TTM_DELTOOLA = 1029, TTM_NEWTOOLRECTA = 1030,
                               TTM_RELAYEVENT = 1031, TTM_UPDATETIPTEXTA = 1036, TTM_TRACKACTIVATE = 1041,
                               TTM_TRACKPOSITION = 1042, TTM_SETTIPBKCOLOR = 1043, TTM_SETTIPTEXTCOLOR = 1044,
                               TTM_SETMAXTIPWIDTH = 1048, TTM_GETMAXTIPWIDTH = 1049, TTM_SETTITLEA = 1056;
inline constexpr std::uint32_t WM_SETFONT = 48, WM_GETFONT = 49, WM_MOUSEMOVE = 512, WM_LBUTTONDOWN = 513,
                               WM_LBUTTONUP = 514;
inline constexpr std::uint32_t WS_EX_TOPMOST = 8;
inline constexpr std::uint32_t CW_USEDEFAULT = 0x80000000u;

}  // namespace win32
