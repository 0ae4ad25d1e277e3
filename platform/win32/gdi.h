// The window, device-context and drawing stand-ins (user32 and gdi32):
// device contexts over the toolkit's rasters, bitmaps, icons and image
// lists, drawing calls that really draw, window styles, client rectangles,
// capture.  One `win32::Gdi` per application holds the objects; every handle
// comes from the application's handle table (DC, Bitmap, Icon, ImageList;
// fonts are the toolkit's, ui::FontTable) and every call is journaled.
//
// A window DC (GetDC of a window or a control) draws into the window's raster
// clipped to the control, with (0, 0) at the control's client corner.  A
// memory DC (CreateCompatibleDC) draws into the bitmap selected into it; a
// new one holds the stock 1 x 1 monochrome bitmap.  "DISPLAY" DCs
// (CreateDCA) read the screen as white.  Copies and stretches take the
// nearest source pixel; DrawTextA turns its GBK text into UTF-8 and lays it
// out with Pango by the DrawText flags; DrawStateA with DSS_DISABLED draws the
// embossed look in the button-highlight and button-shadow colours;
// GetSysColor reads the toolkit's classic table (ui::sys_colour).
//
// Handles of stock objects (the 1 x 1 bitmap, the system font) are fixed
// numbers outside the table and cannot be deleted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/runtime/string.h"
#include "platform/win32/types.h"

namespace win32 {

// Stock objects (never in the handle table: odd numbers).
inline constexpr std::int32_t kStockBitmap = 0x0185000F;
inline constexpr std::int32_t kStockFont = 0x018A0023;

struct Bitmap {
    gfx::Surface pixels;
    bool monochrome = false;
    int bits = 24;  // colour depth of the file it came from (8 and less: a palette bitmap)
};
struct Icon {
    gfx::Surface image;
    gfx::Point hotspot;
    bool cursor = false;
};
struct ImageList {
    int cx = 0, cy = 0;
    std::uint32_t flags = 0;
    std::vector<gfx::Surface> images;
};

class Gdi {
public:
    Gdi();
    ~Gdi();

    // ---- objects (state tests read) --------------------------------------------
    std::int32_t add_bitmap(Bitmap b);
    std::int32_t add_icon(Icon i);
    Bitmap* bitmap(std::int32_t h);
    Icon* icon(std::int32_t h);
    ImageList* image_list(std::int32_t h);
    std::int32_t create_image_list(int cx, int cy, std::uint32_t flags);
    bool destroy_image_list(std::int32_t h);
    bool destroy_icon(std::int32_t h);
    // False while the bitmap is selected into a DC.
    bool delete_bitmap(std::int32_t h);
    bool is_dc(std::int32_t h) const { return dcs_.count(h) != 0; }
    std::size_t dc_count() const noexcept { return dcs_.size(); }
    // The bitmap selected into a memory DC (kStockBitmap for a new one); 0
    // for another DC.
    std::int32_t selected_bitmap(std::int32_t hdc) const;

    struct DcState {
        std::int32_t bitmap = kStockBitmap;
        std::int32_t font = kStockFont;
        std::uint32_t text_colour = 0;
        std::uint32_t bk_colour = 0xFFFFFF;
        int bk_mode = OPAQUE;
    };
    struct Dc {
        enum class Kind { Window, Memory, Display } kind = Kind::Memory;
        std::int32_t hwnd = 0;
        DcState state;
        std::vector<DcState> saved;
    };
    Dc* dc(std::int32_t h);
    std::int32_t add_dc(Dc d);
    bool remove_dc(std::int32_t h);

    // A canvas on what the DC draws into; false when it draws nowhere.  The
    // canvas is made for one call (window rasters may be reallocated).
    template <class F>
    bool with_canvas(std::int32_t hdc, F&& f);
    // The raster a DC reads from, with the DC's origin on it.
    const gfx::Surface* source(std::int32_t hdc, gfx::Point* origin);

private:
    std::map<std::int32_t, Dc> dcs_;
    std::map<std::int32_t, Bitmap> bitmaps_;
    std::map<std::int32_t, Icon> icons_;
    std::map<std::int32_t, ImageList> lists_;
    gfx::Surface stock_bitmap_;
    bool canvas_for(std::int32_t hdc, gfx::Surface** surface, gfx::Point* origin, gfx::Rect* clip);
};

Gdi& gdi();

template <class F>
bool Gdi::with_canvas(std::int32_t hdc, F&& f) {
    gfx::Surface* s = nullptr;
    gfx::Point origin;
    gfx::Rect clip;
    if (!canvas_for(hdc, &s, &origin, &clip)) return false;
    gfx::Canvas c(*s, origin, clip);
    f(c);
    return true;
}

// ---- user32: windows -----------------------------------------------------------
std::int32_t GetWindowLongA(std::int32_t hwnd, std::int32_t index);
// Returns the previous value (0 for no window).
std::int32_t SetWindowLongA(std::int32_t hwnd, std::int32_t index, std::int32_t value);
std::int32_t GetClientRect(std::int32_t hwnd, RECT& r);
// Marks the rectangle (all when null) as painted / to be painted.
std::int32_t ValidateRect(std::int32_t hwnd, const RECT* r);
std::int32_t InvalidateRect(std::int32_t hwnd, const RECT* r, std::int32_t erase);
// Capture: SetCapture answers the window that held it (0 none).
std::int32_t SetCapture(std::int32_t hwnd);
std::int32_t ReleaseCapture();
std::int32_t GetCapture();
std::int32_t GetSysColor(std::int32_t index);

// ---- DCs -----------------------------------------------------------------------------
std::int32_t GetDC(std::int32_t hwnd);
std::int32_t ReleaseDC(std::int32_t hwnd, std::int32_t hdc);
std::int32_t CreateCompatibleDC(std::int32_t hdc);
std::int32_t CreateDCA(const rt::String& driver, const rt::String& device, const rt::String& output,
                       std::int32_t init);
// Ends memory and display DCs, and printer DCs (win32::printer_dc) too;
// 0 for a window's DC (ReleaseDC) or no DC.
std::int32_t DeleteDC(std::int32_t hdc);
std::int32_t SaveDC(std::int32_t hdc);
std::int32_t RestoreDC(std::int32_t hdc, std::int32_t saved);
std::int32_t SelectObject(std::int32_t hdc, std::int32_t obj);
std::int32_t DeleteObject(std::int32_t obj);
std::int32_t SetBkMode(std::int32_t hdc, std::int32_t mode);
std::int32_t SetTextColor(std::int32_t hdc, std::int32_t colour);
std::int32_t SetBkColor(std::int32_t hdc, std::int32_t colour);

// ---- drawing ----------------------------------------------------------------------------
std::int32_t BitBlt(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t src, std::int32_t sx, std::int32_t sy, std::uint32_t rop);
std::int32_t StretchBlt(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t src, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                        std::uint32_t rop);
std::int32_t GetPixel(std::int32_t hdc, std::int32_t x, std::int32_t y);
// `count` -1: up to the terminating zero.  Returns the text's height.
std::int32_t DrawTextA(std::int32_t hdc, const rt::String& text, std::int32_t count, RECT& r, std::uint32_t format);
std::int32_t DrawIconEx(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t icon, std::int32_t cx,
                        std::int32_t cy, std::uint32_t step, std::int32_t brush, std::uint32_t flags);
std::int32_t DrawStateA(std::int32_t hdc, std::int32_t brush, std::int32_t callback, std::int32_t ldata,
                        std::int32_t wdata, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                        std::uint32_t flags);
std::int32_t DrawFocusRect(std::int32_t hdc, const RECT& r);
std::int32_t FillRect(std::int32_t hdc, const RECT& r, std::int32_t colour);
std::int32_t DestroyIcon(std::int32_t icon);
// A font (height in pixels as LOGFONT: negative the character height).
std::int32_t CreateFontA(std::int32_t height, std::int32_t weight, bool italic, bool underline, std::int32_t charset,
                         const rt::String& face);

// ---- image lists (comctl32, also offered by the runtime as PBImageList_*) ---------------
std::int32_t ImageList_Create(std::int32_t cx, std::int32_t cy, std::uint32_t flags, std::int32_t initial,
                              std::int32_t grow);
// Splits the bitmap into cx-wide images; pixels of the mask colour become
// transparent.  The index of the first image added, -1 on failure.
std::int32_t ImageList_AddMasked(std::int32_t list, std::int32_t bitmap, std::int32_t mask);
std::int32_t ImageList_GetIcon(std::int32_t list, std::int32_t index, std::uint32_t flags);
std::int32_t ImageList_Destroy(std::int32_t list);

}  // namespace win32
