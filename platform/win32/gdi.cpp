/*
 * Emulates a set of Win32 window, DC, drawing, font and image-list calls over the runtime's UI
 * objects. The Gdi service owns bitmaps, icons, image lists and DCs in maps keyed by handles from
 * the application's handle allocator. Most exported calls first ask calls() for a queued value
 * and, if there is one, record it and return it in place of running. Every call records its
 * arguments and result in the same journal. Drawing calls hand a canvas callback to with_canvas,
 * and source() finds the surface a blit or GetPixel reads from.
 */
#include "platform/win32/gdi.h"

#include <algorithm>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/calls.h"
#include "platform/win32/spooler.h"
#include "platform/win32/window.h"

namespace win32 {

namespace {

rt::Application& app() { return rt::Application::current(); }

ui::WindowObject* ui_window(std::int32_t hwnd) { return dynamic_cast<ui::WindowObject*>(app().object_of(hwnd)); }

// Records the call with r as its result and returns r narrowed to 32 bits. It serves both queued
// values and real failures such as an unknown handle.
std::int32_t fail(std::string_view fn, std::initializer_list<std::int64_t> args, std::int64_t r) {
    calls().record(fn, args, r);
    return static_cast<std::int32_t>(r);
}

// Only the low 24 bits of the COLORREF count; the top byte is masked off.
gfx::Rgb colour_of(std::uint32_t colorref) { return gfx::Rgb::from_colorref(colorref & 0xFFFFFFu); }

}  // namespace

// A 1x1 surface cleared to Rgb{} stands in for the stock bitmap of any memory DC with no bitmap of
// its own selected.
Gdi::Gdi() : stock_bitmap_(1, 1) { stock_bitmap_.clear(gfx::Rgb{}); }

Gdi::~Gdi() = default;

Gdi& gdi() { return app().service<Gdi>(); }

// The handle comes from the application's allocator, and the map owns the bitmap until
// delete_bitmap.
std::int32_t Gdi::add_bitmap(Bitmap b) {
    std::int32_t h = app().allocate_handle(rt::HandleKind::Bitmap);
    bitmaps_.emplace(h, std::move(b));
    return h;
}

std::int32_t Gdi::add_icon(Icon i) {
    std::int32_t h = app().allocate_handle(rt::HandleKind::Icon);
    icons_.emplace(h, std::move(i));
    return h;
}

Bitmap* Gdi::bitmap(std::int32_t h) {
    auto it = bitmaps_.find(h);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

Icon* Gdi::icon(std::int32_t h) {
    auto it = icons_.find(h);
    return it == icons_.end() ? nullptr : &it->second;
}

ImageList* Gdi::image_list(std::int32_t h) {
    auto it = lists_.find(h);
    return it == lists_.end() ? nullptr : &it->second;
}

std::int32_t Gdi::create_image_list(int cx, int cy, std::uint32_t flags) {
    std::int32_t h = app().allocate_handle(rt::HandleKind::ImageList);
    lists_.emplace(h, ImageList{cx, cy, flags, {}});
    return h;
}

// The handle is released only after a successful erase, so an unknown handle releases nothing.
bool Gdi::destroy_image_list(std::int32_t h) {
    if (!lists_.erase(h)) return false;
    app().release_handle(h);
    return true;
}

// Checks only each DC's current selection; if any memory DC selects h, the bitmap stays and the
// call fails.
bool Gdi::delete_bitmap(std::int32_t h) {
    // A bitmap still selected into a memory DC cannot be deleted.
    for (const auto& [k, d] : dcs_)
        if (d.kind == Dc::Kind::Memory && d.state.bitmap == h) return false;
    if (!bitmaps_.erase(h)) return false;
    app().release_handle(h);
    return true;
}

bool Gdi::destroy_icon(std::int32_t h) {
    if (!icons_.erase(h)) return false;
    app().release_handle(h);
    return true;
}

Gdi::Dc* Gdi::dc(std::int32_t h) {
    auto it = dcs_.find(h);
    return it == dcs_.end() ? nullptr : &it->second;
}

std::int32_t Gdi::add_dc(Dc d) {
    std::int32_t h = app().allocate_handle(rt::HandleKind::DC);
    dcs_.emplace(h, std::move(d));
    return h;
}

bool Gdi::remove_dc(std::int32_t h) {
    if (!dcs_.erase(h)) return false;
    app().release_handle(h);
    return true;
}

// Returns 0 for an unknown DC and for any DC that is not a memory DC.
std::int32_t Gdi::selected_bitmap(std::int32_t hdc) const {
    auto it = dcs_.find(hdc);
    if (it == dcs_.end() || it->second.kind != Dc::Kind::Memory) return 0;
    return it->second.state.bitmap;
}

// A memory DC draws into its selected bitmap, or into the stock surface, with origin (0,0) and the
// whole surface as the clip. A window DC draws into its window's surface, offset to the control's
// surface_rect and clipped to it. Any other kind, such as a display DC, has no canvas.
bool Gdi::canvas_for(std::int32_t hdc, gfx::Surface** surface, gfx::Point* origin, gfx::Rect* clip) {
    Dc* d = dc(hdc);
    if (!d) return false;
    if (d->kind == Dc::Kind::Memory) {
        gfx::Surface* s = &stock_bitmap_;
        if (d->state.bitmap != kStockBitmap) {
            Bitmap* b = bitmap(d->state.bitmap);
            if (!b) return false;
            s = &b->pixels;
        }
        *surface = s;
        *origin = gfx::Point{};
        *clip = gfx::Rect{0, 0, s->width(), s->height()};
        return true;
    }
    if (d->kind != Dc::Kind::Window) return false;
    ui::WindowObject* w = ui_window(d->hwnd);
    ui::Window* win = w ? w->window() : nullptr;
    if (!win || !win->is_valid()) return false;
    gfx::Rect r = w->surface_rect();
    *surface = &win->surface();
    *origin = gfx::Point{r.left, r.top};
    *clip = r;
    return true;
}

// Same lookup as canvas_for, with the clip dropped; used to read pixels.
const gfx::Surface* Gdi::source(std::int32_t hdc, gfx::Point* origin) {
    gfx::Surface* s = nullptr;
    gfx::Rect clip;
    if (!canvas_for(hdc, &s, origin, &clip)) return nullptr;
    return s;
}

// ---- user32: windows -------------------------------------------------------------

std::int32_t GetWindowLongA(std::int32_t hwnd, std::int32_t index) {
    // For runtime windows only GWL_STYLE is answered, and other indexes give 0. Native windows
    // also answer GWL_EXSTYLE.
    std::int32_t r = 0;
    if (ui::WindowObject* w = ui_window(hwnd)) {
        if (index == GWL_STYLE) r = static_cast<std::int32_t>(w->Style);
    } else if (auto* n = dynamic_cast<NativeWindow*>(app().object_of(hwnd))) {
        if (index == GWL_STYLE) r = static_cast<std::int32_t>(n->style);
        if (index == GWL_EXSTYLE) r = static_cast<std::int32_t>(n->ex_style);
    }
    calls().record("GetWindowLongA", {hwnd, index}, r);
    return r;
}

// Returns the previous value. A runtime window is repainted only when its style actually changes.
std::int32_t SetWindowLongA(std::int32_t hwnd, std::int32_t index, std::int32_t value) {
    std::int32_t r = 0;
    if (ui::WindowObject* w = ui_window(hwnd)) {
        if (index == GWL_STYLE) {
            r = static_cast<std::int32_t>(w->Style);
            w->Style = static_cast<std::uint32_t>(value);
            if (r != value) w->InvalidateRect();
        }
    } else if (auto* n = dynamic_cast<NativeWindow*>(app().object_of(hwnd))) {
        // The field reference is chosen before the index is checked, but it is written only for
        // GWL_STYLE or GWL_EXSTYLE.
        std::uint32_t& field = index == GWL_EXSTYLE ? n->ex_style : n->style;
        if (index == GWL_STYLE || index == GWL_EXSTYLE) {
            r = static_cast<std::int32_t>(field);
            field = static_cast<std::uint32_t>(value);
        }
    }
    calls().record("SetWindowLongA", {hwnd, index, value}, r);
    return r;
}

std::int32_t GetClientRect(std::int32_t hwnd, RECT& r) {
    if (auto f = calls().take_value("GetClientRect")) return fail("GetClientRect", {hwnd}, *f);
    ui::WindowObject* w = ui_window(hwnd);
    if (!w) return fail("GetClientRect", {hwnd}, 0);
    // client_px is copied as it stands; left and top are not forced to zero.
    gfx::Rect c = w->client_px();
    r = RECT{c.left, c.top, c.right, c.bottom};
    calls().record("GetClientRect", {hwnd, r.left, r.top, r.right, r.bottom}, 1);
    return 1;
}

std::int32_t ValidateRect(std::int32_t hwnd, const RECT* r) {
    // Succeeds for any known window, runtime or native, and repaints or clears nothing.
    std::int32_t ok = ui_window(hwnd) || dynamic_cast<NativeWindow*>(app().object_of(hwnd)) ? 1 : 0;
    if (r) calls().record("ValidateRect", {hwnd, r->left, r->top, r->right, r->bottom}, ok);
    else calls().record("ValidateRect", {hwnd}, ok);
    return ok;
}

// A null rect invalidates the whole control. Otherwise the rect is moved by the control's
// surface_rect origin and clipped to it: surface {10,20,110,70} and rect {0,0,200,10} give
// {10,20,110,30}. erase is only recorded.
std::int32_t InvalidateRect(std::int32_t hwnd, const RECT* r, std::int32_t erase) {
    ui::WindowObject* w = ui_window(hwnd);
    if (w) {
        if (!r) {
            w->InvalidateRect();
        } else if (ui::Window* win = w->window()) {
            gfx::Rect s = w->surface_rect();
            win->invalidate_region(gfx::Rect{r->left, r->top, r->right, r->bottom}.offset(s.left, s.top).intersect(s));
        }
    }
    calls().record("InvalidateRect", {hwnd, erase}, w ? 1 : 0);
    return w ? 1 : 0;
}

// Returns the previous capture's handle, or 0. A handle that is not a control leaves capture
// unchanged but still returns the previous one.
std::int32_t SetCapture(std::int32_t hwnd) {
    if (auto f = calls().take_value("SetCapture")) return fail("SetCapture", {hwnd}, *f);
    ui::Control* before = ui::GetCapture();
    std::int32_t prev = before ? before->handle() : 0;
    if (auto* c = dynamic_cast<ui::Control*>(app().object_of(hwnd))) ui::SetCapture(c);
    calls().record("SetCapture", {hwnd}, prev);
    return prev;
}

std::int32_t ReleaseCapture() {
    ui::ReleaseCapture();
    calls().record("ReleaseCapture", {}, 1);
    return 1;
}

std::int32_t GetCapture() {
    ui::Control* c = ui::GetCapture();
    std::int32_t h = c ? c->handle() : 0;
    calls().record("GetCapture", {}, h);
    return h;
}

std::int32_t GetSysColor(std::int32_t index) {
    std::int32_t r = static_cast<std::int32_t>(ui::to_gfx(ui::sys_colour(index)).colorref());
    calls().record("GetSysColor", {index}, r);
    return r;
}

// ---- DCs ---------------------------------------------------------------------------------

std::int32_t GetDC(std::int32_t hwnd) {
    // Each call makes a new window DC handle, which ReleaseDC must free. It fails for a control
    // with no window.
    if (auto f = calls().take_value("GetDC")) return fail("GetDC", {hwnd}, *f);
    ui::WindowObject* w = ui_window(hwnd);
    if (!w || !w->window()) return fail("GetDC", {hwnd}, 0);
    Gdi::Dc d;
    d.kind = Gdi::Dc::Kind::Window;
    d.hwnd = hwnd;
    std::int32_t h = gdi().add_dc(std::move(d));
    calls().record("GetDC", {hwnd}, h);
    return h;
}

std::int32_t ReleaseDC(std::int32_t hwnd, std::int32_t hdc) {
    Gdi::Dc* d = gdi().dc(hdc);
    // Only a window DC, released with the window it was taken from, is freed.
    std::int32_t ok = d && d->kind == Gdi::Dc::Kind::Window && d->hwnd == hwnd && gdi().remove_dc(hdc) ? 1 : 0;
    calls().record("ReleaseDC", {hwnd, hdc}, ok);
    return ok;
}

std::int32_t CreateCompatibleDC(std::int32_t hdc) {
    if (auto f = calls().take_value("CreateCompatibleDC")) return fail("CreateCompatibleDC", {hdc}, *f);
    // hdc 0 is accepted; any other handle must already be a DC.
    if (hdc != 0 && !gdi().is_dc(hdc)) return fail("CreateCompatibleDC", {hdc}, 0);
    std::int32_t h = gdi().add_dc(Gdi::Dc{});
    calls().record("CreateCompatibleDC", {hdc}, h);
    return h;
}

std::int32_t CreateDCA(const rt::String& driver, const rt::String& device, const rt::String& output,
                       std::int32_t init) {
    // A queued value records only init and the driver name, not device or output.
    if (auto f = calls().take_value("CreateDCA")) {
        calls().record("CreateDCA", {init}, *f, driver.str());
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t h = 0;
    // Only the driver name DISPLAY, in any case, makes a DC; every other driver returns 0.
    if (rt::iequals(driver.str(), "DISPLAY")) {
        Gdi::Dc dc;
        dc.kind = Gdi::Dc::Kind::Display;
        h = gdi().add_dc(std::move(dc));
    }
    calls().record("CreateDCA", {init}, h, driver.is_null() ? "" : driver.str());
    return h;
}

std::int32_t DeleteDC(std::int32_t hdc) {
    Gdi::Dc* d = gdi().dc(hdc);
    // A printer's DC is the spooler's: it ends there (journaled once).
    if (!d)
        if (auto* s = rt::Application::current().find_service<Spooler>(); s && s->has_dc(hdc))
            return printer_dc::DeleteDC(hdc) ? 1 : 0;
    // Window DCs are refused here; they end through ReleaseDC.
    std::int32_t ok = d && d->kind != Gdi::Dc::Kind::Window && gdi().remove_dc(hdc) ? 1 : 0;
    calls().record("DeleteDC", {hdc}, ok);
    return ok;
}

std::int32_t SaveDC(std::int32_t hdc) {
    if (auto f = calls().take_value("SaveDC")) return fail("SaveDC", {hdc}, *f);
    Gdi::Dc* d = gdi().dc(hdc);
    if (!d) return fail("SaveDC", {hdc}, 0);
    // Returns the new stack depth, counting from 1.
    d->saved.push_back(d->state);
    std::int32_t n = static_cast<std::int32_t>(d->saved.size());
    calls().record("SaveDC", {hdc}, n);
    return n;
}

std::int32_t RestoreDC(std::int32_t hdc, std::int32_t saved) {
    if (auto f = calls().take_value("RestoreDC")) return fail("RestoreDC", {hdc, saved}, *f);
    Gdi::Dc* d = gdi().dc(hdc);
    std::int32_t k = d ? static_cast<std::int32_t>(d->saved.size()) : 0;
    // A negative value counts back from the top. With three states saved, -1 means level 3; both
    // -1 and 3 restore saved[2] and leave two states. 0, or a level past the depth, fails.
    std::int32_t level = saved < 0 ? k + 1 + saved : saved;
    if (!d || level < 1 || level > k) return fail("RestoreDC", {hdc, saved}, 0);
    d->state = d->saved[static_cast<std::size_t>(level - 1)];
    // Restoring a level also pops it and everything above it.
    d->saved.resize(static_cast<std::size_t>(level - 1));
    calls().record("RestoreDC", {hdc, saved}, 1);
    return 1;
}

std::int32_t SelectObject(std::int32_t hdc, std::int32_t obj) {
    if (auto f = calls().take_value("SelectObject")) return fail("SelectObject", {hdc, obj}, *f);
    Gdi::Dc* d = gdi().dc(hdc);
    std::int32_t prev = 0;
    if (d) {
        // The stock bitmap and known bitmaps are checked before fonts. A bitmap changes only a
        // memory DC; selecting one into another kind returns 0 and changes nothing.
        if (obj == kStockBitmap || gdi().bitmap(obj)) {
            if (d->kind == Gdi::Dc::Kind::Memory) {
                prev = d->state.bitmap;
                d->state.bitmap = obj;
            }
        } else if (obj == kStockFont || ui::fonts().find(obj)) {
            // A font can be selected into any kind of DC.
            prev = d->state.font;
            d->state.font = obj;
        }
    }
    calls().record("SelectObject", {hdc, obj}, prev);
    return prev;
}

std::int32_t DeleteObject(std::int32_t obj) {
    if (auto f = calls().take_value("DeleteObject")) return fail("DeleteObject", {obj}, *f);
    std::int32_t ok = 0;
    // Stock objects report success but are never deleted. A bitmap selected into a memory DC fails
    // through delete_bitmap.
    if (obj == kStockBitmap || obj == kStockFont) ok = 1;  // stock objects stay
    else if (gdi().bitmap(obj)) ok = gdi().delete_bitmap(obj) ? 1 : 0;
    else if (ui::fonts().destroy(obj)) ok = 1;
    calls().record("DeleteObject", {obj}, ok);
    return ok;
}

std::int32_t SetBkMode(std::int32_t hdc, std::int32_t mode) {
    Gdi::Dc* d = gdi().dc(hdc);
    std::int32_t prev = 0;
    // Only TRANSPARENT and OPAQUE are stored; any other mode, or an unknown DC, returns 0.
    if (d && (mode == TRANSPARENT || mode == OPAQUE)) {
        prev = d->state.bk_mode;
        d->state.bk_mode = mode;
    }
    calls().record("SetBkMode", {hdc, mode}, prev);
    return prev;
}

namespace {
// Sets one colour of a DC's state; the previous one, CLR_INVALID for no DC.
std::int32_t set_colour(std::string_view fn, std::int32_t hdc, std::int32_t colour, std::uint32_t Gdi::DcState::*field) {
    Gdi::Dc* d = gdi().dc(hdc);
    std::int32_t prev = CLR_INVALID;
    if (d) {
        prev = static_cast<std::int32_t>(d->state.*field);
        d->state.*field = static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
    }
    calls().record(fn, {hdc, colour}, prev);
    return prev;
}
}  // namespace

std::int32_t SetTextColor(std::int32_t hdc, std::int32_t colour) {
    return set_colour("SetTextColor", hdc, colour, &Gdi::DcState::text_colour);
}

std::int32_t SetBkColor(std::int32_t hdc, std::int32_t colour) {
    return set_colour("SetBkColor", hdc, colour, &Gdi::DcState::bk_colour);
}

// ---- drawing -----------------------------------------------------------------------------------

namespace {
// SRCCOPY reads the source surface, with its rect moved by the source DC's origin. BLACKNESS and
// WHITENESS fill the target and ignore the source. Any other rop, or an unknown source or target,
// returns 0.
std::int32_t blit(std::string_view fn, std::vector<std::int64_t> args, std::int32_t hdc, gfx::Rect to,
                  std::int32_t src, gfx::Rect from, std::uint32_t rop) {
    if (auto f = calls().take_value(fn)) {
        calls().record(fn, std::move(args), *f);
        return static_cast<std::int32_t>(*f);
    }
    Gdi& g = gdi();
    std::int32_t ok = 0;
    if (g.is_dc(hdc)) {
        if (rop == SRCCOPY) {
            gfx::Point at;
            const gfx::Surface* s = g.source(src, &at);
            if (s) {
                ok = g.with_canvas(hdc, [&](gfx::Canvas& c) { c.blit(*s, from.offset(at.x, at.y), to); }) ? 1 : 0;
            }
        } else if (rop == BLACKNESS || rop == WHITENESS) {
            ok = g.with_canvas(hdc, [&](gfx::Canvas& c) {
                c.fill(to, rop == BLACKNESS ? gfx::Rgb{} : gfx::Rgb{255, 255, 255});
            }) ? 1 : 0;
        }
    }
    calls().record(fn, std::move(args), ok);
    return ok;
}
}  // namespace

std::int32_t BitBlt(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t src, std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
    // Source and target rects have the same size, w by h.
    return blit("BitBlt", {hdc, x, y, w, h, src, sx, sy, rop}, hdc, gfx::Rect::xywh(x, y, w, h), src,
                gfx::Rect::xywh(sx, sy, w, h), rop);
}

std::int32_t StretchBlt(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t src, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                        std::uint32_t rop) {
    // The source rect takes its own size, sw by sh.
    return blit("StretchBlt", {hdc, x, y, w, h, src, sx, sy, sw, sh, rop}, hdc, gfx::Rect::xywh(x, y, w, h), src,
                gfx::Rect::xywh(sx, sy, sw, sh), rop);
}

std::int32_t GetPixel(std::int32_t hdc, std::int32_t x, std::int32_t y) {
    if (auto f = calls().take_value("GetPixel")) return fail("GetPixel", {hdc, x, y}, *f);
    std::int32_t r = CLR_INVALID;
    gfx::Point at;
    if (const gfx::Surface* s = gdi().source(hdc, &at)) {
        // x and y are relative to the DC's origin. A negative coordinate, or a point off the
        // surface, gives CLR_INVALID.
        int px = at.x + x, py = at.y + y;
        if (x >= 0 && y >= 0 && px < s->width() && py < s->height())
            r = static_cast<std::int32_t>(s->pixel(px, py).colorref());
    }
    calls().record("GetPixel", {hdc, x, y}, r);
    return r;
}

std::int32_t DrawTextA(std::int32_t hdc, const rt::String& text, std::int32_t count, RECT& r, std::uint32_t format) {
    std::string bytes = text.is_null() ? std::string() : text.str();
    // A negative count stops at the first NUL; otherwise the text is cut to count bytes.
    if (count < 0) bytes = bytes.substr(0, bytes.find('\0'));
    else bytes = bytes.substr(0, std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(count)));
    Gdi::Dc* d = gdi().dc(hdc);
    std::vector<std::int64_t> args{hdc, count, r.left, r.top, r.right, r.bottom, format,
                                   d ? static_cast<std::int64_t>(d->state.text_colour) : -1};
    if (auto f = calls().take_value("DrawTextA")) {
        calls().record("DrawTextA", std::move(args), *f, bytes);
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t height = 0;
    if (d) {
        // The stock font, or a font handle that is no longer known, falls back to the system font.
        const gfx::FontSpec* fs = d->state.font == kStockFont ? nullptr : ui::fonts().find(d->state.font);
        gfx::FontSpec font = fs ? *fs : ui::system_font();
        gfx::Rect gr{r.left, r.top, r.right, r.bottom};
        Gdi::DcState st = d->state;
        gdi().with_canvas(hdc, [&](gfx::Canvas& c) {
            std::string u = rt::gbk_to_utf8(bytes);
            // With CalcRect only measurement is wanted, so the opaque background is not painted
            // even in OPAQUE mode.
            if (st.bk_mode == OPAQUE && !(format & gfx::text::CalcRect))
                height = c.text_opaque(u, gr, font, colour_of(st.text_colour), colour_of(st.bk_colour), format);
            else
                height = c.text(u, gr, font, colour_of(st.text_colour), format);
        });
        // Copies back the right and bottom that the canvas left in gr, and keeps the caller's left
        // and top.
        if (format & gfx::text::CalcRect) {
            r.right = gr.right;
            r.bottom = gr.bottom;
        }
    }
    calls().record("DrawTextA", std::move(args), height, bytes);
    // Returns the text height from the canvas, or 0 when the DC is unknown.
    return height;
}

std::int32_t DrawIconEx(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int32_t icon, std::int32_t cx,
                        std::int32_t cy, std::uint32_t step, std::int32_t brush, std::uint32_t flags) {
    std::vector<std::int64_t> args{hdc, x, y, icon, cx, cy, step, brush, flags};
    if (auto f = calls().take_value("DrawIconEx")) {
        calls().record("DrawIconEx", std::move(args), *f);
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t ok = 0;
    if (Icon* i = gdi().icon(icon)) {
        // A nonzero cx or cy wins. Otherwise DI_DEFAULTSIZE gives kDefaultIconSize, and without it
        // the icon's own size is used. step and brush are only recorded.
        int w = cx ? cx : (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : i->image.width();
        int h = cy ? cy : (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : i->image.height();
        ok = gdi().with_canvas(hdc, [&](gfx::Canvas& c) { c.draw_image(i->image, gfx::Rect::xywh(x, y, w, h)); }) ? 1 : 0;
    }
    calls().record("DrawIconEx", std::move(args), ok);
    return ok;
}

std::int32_t DrawStateA(std::int32_t hdc, std::int32_t brush, std::int32_t callback, std::int32_t ldata,
                        std::int32_t wdata, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                        std::uint32_t flags) {
    std::vector<std::int64_t> args{hdc, brush, callback, ldata, wdata, x, y, cx, cy, flags};
    if (auto f = calls().take_value("DrawStateA")) {
        calls().record("DrawStateA", std::move(args), *f);
        return static_cast<std::int32_t>(*f);
    }
    const gfx::Surface* image = nullptr;
    // The low four bits of flags pick the image type; only icons and bitmaps are drawn, and
    // anything else returns 0.
    std::uint32_t type = flags & 0xFu;
    if (type == DST_ICON) {
        if (Icon* i = gdi().icon(ldata)) image = &i->image;
    } else if (type == DST_BITMAP) {
        if (Bitmap* b = gdi().bitmap(ldata)) image = &b->pixels;
    }
    std::int32_t ok = 0;
    if (image) {
        ok = gdi().with_canvas(hdc, [&](gfx::Canvas& c) {
            if (flags & DSS_DISABLED) {
                // A disabled image is scaled only when both cx and cy are nonzero; otherwise it is
                // copied at its own size.
                gfx::Surface sized = (cx && cy) ? image->scaled(cx, cy) : image->copy();
                c.draw_embossed(sized, gfx::Point{x, y}, ui::to_gfx(ui::sys_colour(20)), ui::to_gfx(ui::sys_colour(16)));
            } else {
                // A zero cx or cy falls back to the image's width or height.
                c.draw_image(*image, gfx::Rect::xywh(x, y, cx ? cx : image->width(), cy ? cy : image->height()));
            }
        }) ? 1 : 0;
    }
    calls().record("DrawStateA", std::move(args), ok);
    return ok;
}

std::int32_t DrawFocusRect(std::int32_t hdc, const RECT& r) {
    std::vector<std::int64_t> args{hdc, r.left, r.top, r.right, r.bottom};
    if (auto f = calls().take_value("DrawFocusRect")) {
        calls().record("DrawFocusRect", std::move(args), *f);
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t ok = gdi().with_canvas(hdc, [&](gfx::Canvas& c) {
        c.focus_rect(gfx::Rect{r.left, r.top, r.right, r.bottom});
    }) ? 1 : 0;
    calls().record("DrawFocusRect", std::move(args), ok);
    return ok;
}

// The third argument is used as a COLORREF colour, masked to 24 bits, not looked up as a handle.
std::int32_t FillRect(std::int32_t hdc, const RECT& r, std::int32_t colour) {
    std::int32_t ok = gdi().with_canvas(hdc, [&](gfx::Canvas& c) {
        c.fill(gfx::Rect{r.left, r.top, r.right, r.bottom}, colour_of(static_cast<std::uint32_t>(colour)));
    }) ? 1 : 0;
    calls().record("FillRect", {hdc, r.left, r.top, r.right, r.bottom, colour}, ok);
    return ok;
}

std::int32_t DestroyIcon(std::int32_t icon) {
    std::int32_t ok = gdi().destroy_icon(icon) ? 1 : 0;
    calls().record("DestroyIcon", {icon}, ok);
    return ok;
}

std::int32_t CreateFontA(std::int32_t height, std::int32_t weight, bool italic, bool underline, std::int32_t charset,
                         const rt::String& face) {
    if (auto f = calls().take_value("CreateFontA")) {
        calls().record("CreateFontA", {height, weight}, *f, face.str());
        return static_cast<std::int32_t>(*f);
    }
    gfx::FontSpec wanted;
    // The face name arrives as GBK and is stored as UTF-8; a null face becomes an empty name.
    wanted.face = rt::gbk_to_utf8(face.is_null() ? std::string() : face.str());
    wanted.height = height;
    wanted.weight = weight;
    wanted.italic = italic;
    wanted.underline = underline;
    wanted.charset = charset;
    std::int32_t h = ui::fonts().create(wanted);
    calls().record("CreateFontA", {height, weight, italic, underline, charset}, h, face.str());
    return h;
}

// ---- image lists -----------------------------------------------------------------------------

std::int32_t ImageList_Create(std::int32_t cx, std::int32_t cy, std::uint32_t flags, std::int32_t initial,
                              std::int32_t grow) {
    if (auto f = calls().take_value("ImageList_Create")) return fail("ImageList_Create", {cx, cy, flags, initial, grow}, *f);
    // Sizes must be 1 through 4096; otherwise 0 is returned. initial and grow are only recorded.
    std::int32_t h = cx > 0 && cy > 0 && cx <= 4096 && cy <= 4096 ? gdi().create_image_list(cx, cy, flags) : 0;
    calls().record("ImageList_Create", {cx, cy, flags, initial, grow}, h);
    return h;
}

std::int32_t ImageList_AddMasked(std::int32_t list, std::int32_t bitmap, std::int32_t mask) {
    if (auto f = calls().take_value("ImageList_AddMasked")) return fail("ImageList_AddMasked", {list, bitmap, mask}, *f);
    ImageList* l = gdi().image_list(list);
    Bitmap* b = gdi().bitmap(bitmap);
    std::int32_t first = -1;
    // The bitmap is cut into width / cx images, and leftover columns are dropped: a 50-pixel
    // bitmap with cx 16 gives three images and leaves two columns. Returns the index of the first
    // new image, or -1.
    if (l && b && b->pixels.width() >= l->cx) {
        first = static_cast<std::int32_t>(l->images.size());
        int n = b->pixels.width() / l->cx;
        bool masked = mask != CLR_INVALID && (l->flags & ILC_MASK);
        gfx::Rgb key = gfx::Rgb::from_colorref(static_cast<std::uint32_t>(mask) & 0xFFFFFFu);
        for (int k = 0; k < n; ++k) {
            gfx::Surface img(l->cx, l->cy);
            for (int y = 0; y < l->cy && y < b->pixels.height(); ++y)
                for (int x = 0; x < l->cx; ++x) {
                    gfx::Rgb c = b->pixels.pixel(k * l->cx + x, y);
                    // Pixels matching the key are skipped only when a mask colour is given and the
                    // list has ILC_MASK; they keep the new surface's starting content.
                    if (masked && c == key) continue;
                    img.set_pixel(x, y, c);
                }
            l->images.push_back(std::move(img));
        }
    }
    calls().record("ImageList_AddMasked", {list, bitmap, mask}, first);
    return first;
}

std::int32_t ImageList_GetIcon(std::int32_t list, std::int32_t index, std::uint32_t flags) {
    if (auto f = calls().take_value("ImageList_GetIcon")) return fail("ImageList_GetIcon", {list, index, flags}, *f);
    ImageList* l = gdi().image_list(list);
    std::int32_t h = 0;
    if (l && index >= 0 && static_cast<std::size_t>(index) < l->images.size())
        h = gdi().add_icon(Icon{l->images[static_cast<std::size_t>(index)].copy(), {}, false});
    calls().record("ImageList_GetIcon", {list, index, flags}, h);
    return h;
}

std::int32_t ImageList_Destroy(std::int32_t list) {
    // Returns 0 for a handle that is not a live image list.
    std::int32_t ok = gdi().destroy_image_list(list) ? 1 : 0;
    calls().record("ImageList_Destroy", {list}, ok);
    return ok;
}

}  // namespace win32
