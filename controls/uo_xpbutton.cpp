/*
 * Draws and drives a skinned, owner-drawn push button on top of ui::CommandButton. The constructor
 * routes window messages to the ue_* handlers. constructor() switches the window to owner-draw and
 * calls of_init_draw, which reads the client rectangle, picks skin metrics by buttonstyle, loads
 * the skin bitmap into a memory DC and loads the picture. of_paint copies the frame for the
 * current state from that DC and draws the picture and caption; it runs after every change to
 * ib_pushdown or ib_captured, the two flags that the mouse, key, focus and enable handlers share.
 * of_destroyrc frees what of_init_draw built and must run before it is rebuilt.
 */
#include "controls/uo_xpbutton.h"

#include "controls/variants.h"

#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"
#include "platform/win32/win32.h"

namespace controls {

namespace {

// Reinterprets the bits, so a value that started as a negative int comes back negative: 0xFFFFFFF0
// gives -16. The wrappers below rely on this to pass coordinates and handles through unsigned
// parameters.
std::int32_t i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

win32::RECT to_rect(const uo_xpbutton::tagrect& r) { return win32::RECT{r.left, r.top, r.right, r.bottom}; }

// Reads argument i as an unsigned number; a missing argument or a null value gives 0, so a handler
// never sees an absent message parameter.
std::uint32_t arg_u(const rt::Args& a, std::size_t i) {
    if (a.size() <= i) return 0;
    rt::Long v = a[i].to_long();
    return v.is_null() ? 0u : static_cast<std::uint32_t>(v.get());
}
// Keeps the low 16 bits as a signed value, so a mouse position left of or above the button arrives
// negative: 65535 becomes -1.
std::int16_t arg_i(const rt::Args& a, std::size_t i) { return static_cast<std::int16_t>(arg_u(a, i)); }

}  // namespace

std::string find_file(const rt::String& name) { return rt::files::resolve(name); }

// ---- declared Windows functions ---------------------------------------------------------

std::uint32_t uo_xpbutton::getwindowulong(std::uint32_t hwnd, std::uint32_t nindex) {
    // Each wrapper passes its arguments through i32 and casts the Win32 result back to unsigned,
    // so values round-trip bit for bit; the wrappers are static and keep no state.
    return static_cast<std::uint32_t>(win32::GetWindowLongA(i32(hwnd), i32(nindex)));
}
std::uint32_t uo_xpbutton::setwindowulong(std::uint32_t hwnd, std::uint32_t nindex, std::uint32_t dwnewlong) {
    return static_cast<std::uint32_t>(win32::SetWindowLongA(i32(hwnd), i32(nindex), i32(dwnewlong)));
}
std::uint32_t uo_xpbutton::getsyscolor(std::uint32_t nindex) {
    return static_cast<std::uint32_t>(win32::GetSysColor(i32(nindex)));
}
std::uint32_t uo_xpbutton::setbkmode(std::uint32_t hdc, std::uint32_t nbkmode) {
    return static_cast<std::uint32_t>(win32::SetBkMode(i32(hdc), i32(nbkmode)));
}
std::uint32_t uo_xpbutton::settextcolor(std::uint32_t hdc, std::uint32_t crcolor) {
    return static_cast<std::uint32_t>(win32::SetTextColor(i32(hdc), i32(crcolor)));
}
// The rectangle goes in as a copy and is written back afterwards, so any change DrawText makes to
// it reaches the caller.
std::uint32_t uo_xpbutton::drawtext(std::uint32_t hdc, const rt::String& lpstr, std::uint32_t ncount, tagrect& r,
                                    std::uint32_t wformat) {
    win32::RECT w = to_rect(r);
    auto h = win32::DrawTextA(i32(hdc), lpstr, i32(ncount), w, wformat);
    r = tagrect{w.left, w.top, w.right, w.bottom};
    return static_cast<std::uint32_t>(h);
}
std::uint32_t uo_xpbutton::releasedc(std::uint32_t hwnd, std::uint32_t hdc) {
    return static_cast<std::uint32_t>(win32::ReleaseDC(i32(hwnd), i32(hdc)));
}
std::uint32_t uo_xpbutton::deletedc(std::uint32_t hdc) { return static_cast<std::uint32_t>(win32::DeleteDC(i32(hdc))); }
std::uint32_t uo_xpbutton::selectobject(std::uint32_t hdc, std::uint32_t hobject) {
    return static_cast<std::uint32_t>(win32::SelectObject(i32(hdc), i32(hobject)));
}
std::uint32_t uo_xpbutton::deleteobject(std::uint32_t hobject) {
    return static_cast<std::uint32_t>(win32::DeleteObject(i32(hobject)));
}
std::uint32_t uo_xpbutton::getdc(std::uint32_t hwnd) { return static_cast<std::uint32_t>(win32::GetDC(i32(hwnd))); }
std::uint32_t uo_xpbutton::loadimage(std::uint32_t hinst, const rt::String& lpsz, std::uint32_t type, std::uint32_t cx,
                                     std::uint32_t cy, std::uint32_t flags) {
    return static_cast<std::uint32_t>(win32::LoadImageA(i32(hinst), lpsz, i32(type), i32(cx), i32(cy), flags));
}
std::uint32_t uo_xpbutton::loadimage(std::uint32_t hinst, std::int32_t lpsz, std::uint32_t type, std::uint32_t cx,
                                     std::uint32_t cy, std::uint32_t flags) {
    return static_cast<std::uint32_t>(win32::LoadImageA(i32(hinst), lpsz, i32(type), i32(cx), i32(cy), flags));
}
bool uo_xpbutton::drawiconex(std::uint32_t hdc, std::uint32_t xleft, std::uint32_t ytop, std::uint32_t hicon,
                             std::uint32_t cxwidth, std::uint32_t cywidth, std::uint32_t istep, std::uint32_t hbr,
                             std::uint32_t diflags) {
    return win32::DrawIconEx(i32(hdc), i32(xleft), i32(ytop), i32(hicon), i32(cxwidth), i32(cywidth), istep, i32(hbr),
                             diflags) != 0;
}
bool uo_xpbutton::drawstate(std::uint32_t hdc, std::uint32_t hbrush, std::uint32_t proc, std::uint32_t lparam,
                            std::uint32_t wparam, std::uint32_t x, std::uint32_t y, std::uint32_t cx, std::uint32_t cy,
                            std::uint32_t flags) {
    return win32::DrawStateA(i32(hdc), i32(hbrush), i32(proc), i32(lparam), i32(wparam), i32(x), i32(y), i32(cx),
                             i32(cy), flags) != 0;
}
std::uint32_t uo_xpbutton::destroyicon(std::uint32_t hicon) {
    return static_cast<std::uint32_t>(win32::DestroyIcon(i32(hicon)));
}
std::int32_t uo_xpbutton::loadlibrary(rt::String& name) { return win32::LoadLibraryA(name); }
std::int32_t uo_xpbutton::freelibrary(std::int32_t h) { return win32::FreeLibrary(h); }
std::uint32_t uo_xpbutton::loadbitmap(std::uint32_t hinstance, std::int32_t name) {
    return static_cast<std::uint32_t>(win32::LoadBitmapA(i32(hinstance), name));
}
std::uint32_t uo_xpbutton::createdc(const rt::String& driver, const rt::String& device, const rt::String& output,
                                    std::int32_t init) {
    return static_cast<std::uint32_t>(win32::CreateDCA(driver, device, output, init));
}
std::uint32_t uo_xpbutton::createcompatibledc(std::uint32_t hdc) {
    return static_cast<std::uint32_t>(win32::CreateCompatibleDC(i32(hdc)));
}
std::uint32_t uo_xpbutton::getpixel(std::uint32_t hdc, std::uint32_t ix, std::uint32_t iy) {
    return static_cast<std::uint32_t>(win32::GetPixel(i32(hdc), i32(ix), i32(iy)));
}
std::uint32_t uo_xpbutton::setcapture(std::uint32_t hwnd) { return static_cast<std::uint32_t>(win32::SetCapture(i32(hwnd))); }
bool uo_xpbutton::releasecapture() { return win32::ReleaseCapture() != 0; }
std::uint32_t uo_xpbutton::getcapture() { return static_cast<std::uint32_t>(win32::GetCapture()); }
// r is written only on success, so a failed call leaves winrect with its previous value.
std::uint32_t uo_xpbutton::getclientrect(std::uint32_t hwnd, tagrect& r) {
    win32::RECT w;
    auto ok = win32::GetClientRect(i32(hwnd), w);
    if (ok) r = tagrect{w.left, w.top, w.right, w.bottom};
    return static_cast<std::uint32_t>(ok);
}
std::uint32_t uo_xpbutton::validaterect(std::uint32_t hwnd, tagrect& r) {
    win32::RECT w = to_rect(r);
    return static_cast<std::uint32_t>(win32::ValidateRect(i32(hwnd), &w));
}
std::uint32_t uo_xpbutton::drawfocusrect(std::uint32_t hdc, tagrect& r) {
    return static_cast<std::uint32_t>(win32::DrawFocusRect(i32(hdc), to_rect(r)));
}
std::uint32_t uo_xpbutton::stretchblt(std::uint32_t hdc, std::uint32_t x1, std::uint32_t y1, std::uint32_t nwidth,
                                      std::uint32_t nheight, std::uint32_t hsrcdc, std::uint32_t xsrc,
                                      std::uint32_t ysrc, std::uint32_t nsrcwidth, std::uint32_t nsrcheight,
                                      std::uint32_t dwrop) {
    return static_cast<std::uint32_t>(win32::StretchBlt(i32(hdc), i32(x1), i32(y1), i32(nwidth), i32(nheight),
                                                        i32(hsrcdc), i32(xsrc), i32(ysrc), i32(nsrcwidth),
                                                        i32(nsrcheight), dwrop));
}
std::uint32_t uo_xpbutton::bitblt(std::uint32_t hdc, std::uint32_t x1, std::uint32_t y1, std::uint32_t nwidth,
                                  std::uint32_t nheight, std::uint32_t hsrcdc, std::uint32_t xsrc, std::uint32_t ysrc,
                                  std::uint32_t dwrop) {
    return static_cast<std::uint32_t>(win32::BitBlt(i32(hdc), i32(x1), i32(y1), i32(nwidth), i32(nheight),
                                                    i32(hsrcdc), i32(xsrc), i32(ysrc), dwrop));
}
std::uint32_t uo_xpbutton::savedc(std::uint32_t hdc) { return static_cast<std::uint32_t>(win32::SaveDC(i32(hdc))); }
std::uint32_t uo_xpbutton::restoredc(std::uint32_t hdc, std::uint32_t n) {
    return static_cast<std::uint32_t>(win32::RestoreDC(i32(hdc), i32(n)));
}
std::int32_t uo_xpbutton::fn_resgeticonid(const rt::String& name) { return win32::FN_ResGetIconID(name); }
std::int32_t uo_xpbutton::fn_resgetbitmapid(const rt::String& name) { return win32::FN_ResGetBitmapID(name); }
std::int32_t uo_xpbutton::imagelist_create(std::int32_t cx, std::int32_t cy, std::int32_t flags, std::int32_t initial,
                                           std::int32_t grow) {
    return win32::ImageList_Create(cx, cy, static_cast<std::uint32_t>(flags), initial, grow);
}
std::int32_t uo_xpbutton::imagelist_addmasked(std::int32_t list, std::int32_t bmp, std::int32_t mask) {
    return win32::ImageList_AddMasked(list, bmp, mask);
}
std::int32_t uo_xpbutton::imagelist_geticon(std::int32_t list, std::int32_t index, std::int32_t flags) {
    return win32::ImageList_GetIcon(list, index, static_cast<std::uint32_t>(flags));
}
std::int32_t uo_xpbutton::imagelist_destroy(std::int32_t list) { return win32::ImageList_Destroy(list); }

// ---- the class ------------------------------------------------------------------------

uo_xpbutton::uo_xpbutton() {
    set_width(325);
    set_height(96);
    painter_font(font, "宋体", 134);
    Text = "none";

    // Each window message number is routed to the user event of the same name; the on() handlers
    // then unpack the arguments with arg_u and arg_i, and the mouse handlers get flags, x and y in
    // that order.
    bind_message(15, "ue_paint");
    bind_message(513, "ue_lbuttondown");
    bind_message(512, "ue_mousemove");
    bind_message(514, "ue_lbuttonup");
    bind_message(5, "ue_size");
    bind_message(515, "ue_dbclk");
    bind_message(257, "ue_keyup");
    bind_message(256, "ue_keydown");
    bind_message(10, "ue_enable");
    on("ue_paint", [this](const rt::Args& a) { return ue_paint(static_cast<std::int32_t>(arg_u(a, 0))); });
    on("ue_lbuttondown", [this](const rt::Args& a) { return ue_lbuttondown(arg_u(a, 0), arg_i(a, 1), arg_i(a, 2)); });
    on("ue_mousemove", [this](const rt::Args& a) { return ue_mousemove(arg_u(a, 0), arg_i(a, 1), arg_i(a, 2)); });
    on("ue_lbuttonup", [this](const rt::Args& a) { return ue_lbuttonup(arg_u(a, 0), arg_i(a, 1), arg_i(a, 2)); });
    on("ue_size", [this](const rt::Args& a) { return ue_size(arg_u(a, 0), arg_i(a, 1), arg_i(a, 2)); });
    on("ue_dbclk", [this](const rt::Args& a) { return ue_dbclk(arg_u(a, 0), arg_i(a, 1), arg_i(a, 2)); });
    on("ue_keyup", [this](const rt::Args& a) { return ue_keyup(static_cast<std::int32_t>(arg_u(a, 0)), arg_u(a, 1)); });
    on("ue_keydown", [this](const rt::Args& a) { return ue_keydown(static_cast<std::int32_t>(arg_u(a, 0)), arg_u(a, 1)); });
    // A missing or null argument counts as false; ue_enable ignores the value anyway and reads
    // Enabled() itself.
    on("ue_enable", [this](const rt::Args& a) {
        return ue_enable(!a.empty() && !a[0].to_boolean().is_null() && a[0].to_boolean().get());
    });
}

// 1. Construction.
rt::EventResult uo_xpbutton::constructor() {
    const std::uint32_t gwl_style = static_cast<std::uint32_t>(-16);
    const std::uint32_t bs_ownerdraw = 11;
    std::uint32_t h = static_cast<std::uint32_t>(rt::Handle(this).get());
    std::uint32_t nstyle = getwindowulong(h, gwl_style);
    // Only the low four bits of the style are replaced: a style ending in 0x1 ends in 0xB
    // afterwards, and all other bits are kept.
    nstyle = (nstyle & ~0xFu) | bs_ownerdraw;
    setwindowulong(h, gwl_style, nstyle);
    // Builds winrect, the skin DC and the picture; of_paint and of_drawxpstyle read these fields,
    // so every later paint depends on this call.
    of_init_draw();
    if (Default) SetFocus();
    return rt::no_value;
}

// 11. Destruction.
rt::EventResult uo_xpbutton::destructor() {
    // of_destroyrc zeroes every handle it frees, so calling it again after an earlier ue_size does
    // nothing twice.
    of_destroyrc();
    return rt::no_value;
}

void uo_xpbutton::end_life() {
    ui::CommandButton::end_life();
    // The tooltip object lives exactly as long as the button.
    tooltip->end_life();
}

// 8. Focus and enable repaint after the change.
rt::EventResult uo_xpbutton::getfocus() {
    // The repaint is posted rather than run here, so it happens after this handler returns;
    // of_paint then asks has_keyboard_focus() to decide on the focus rectangle.
    Post([this] { of_paint(); });
    return rt::no_value;
}

rt::EventResult uo_xpbutton::losefocus() {
    // Losing the focus ends a press by key: its release goes to another
    // control, and a later mouse release here must not complete it.  A
    // press of the left button held on this button goes on.
    if (!(rt::KeyDown(rt::KeyCode::KeyLeftButton) && ui::desktop().lbutton_down_target() == this)) ib_pushdown = false;
    Post([this] { of_paint(); });
    return rt::no_value;
}

rt::EventResult uo_xpbutton::ue_enable(bool) {
    // Disabled, the button takes no input, so the release of a press in
    // progress would never reach it: the press ends here, without a click,
    // and the capture goes.
    if (!Enabled()) {
        ib_pushdown = false;
        // ib_captured is cleared too, so the next move over the re-enabled button takes the
        // capture again.
        ib_captured = false;
        if (getcapture() == static_cast<std::uint32_t>(rt::Handle(this).get())) releasecapture();
    }
    Post([this] { of_paint(); });
    return rt::no_value;
}

// 9. Paint.
rt::EventResult uo_xpbutton::ue_paint(std::int32_t) {
    // Marks the whole client area valid so the paint message is not repeated for it, then draws
    // with of_paint through its own window DC.
    validaterect(static_cast<std::uint32_t>(rt::Handle(this).get()), winrect);
    of_paint();
    return 1;
}

// 4. Press by mouse.
rt::EventResult uo_xpbutton::ue_lbuttondown(std::uint32_t, std::int16_t, std::int16_t) {
    // Only marks the press; ue_lbuttonup posts the click, and only if ib_pushdown is still set at
    // that point.
    ib_pushdown = true;
    // Taking the focus lets a key-up later end this press through ue_keyup.
    SetFocus();
    of_paint();
    return 1;
}

// 2. Hit test and hot tracking, then 3. the tooltip.
rt::EventResult uo_xpbutton::ue_mousemove(std::uint32_t, std::int16_t xpos, std::int16_t ypos) {
    // In the message's unit, client pixels: a y equal to the height is
    // inside, an x equal to the width outside.
    bool outside = xpos < 0 || ypos < 0 || xpos >= winrect.right || ypos > winrect.bottom;
    std::uint32_t me = static_cast<std::uint32_t>(rt::Handle(this).get());
    // Entering takes the capture so moves keep arriving after the pointer leaves; that later
    // outside move is what clears the hot look. A move inside while the capture is already held
    // neither changes state nor repaints.
    if (!outside) {
        if (getcapture() != me) {
            setcapture(me);
            ib_captured = true;
            // Pressed again only when the press that is held began here.
            if (rt::KeyDown(rt::KeyCode::KeyLeftButton) && ui::desktop().lbutton_down_target() == this)
                ib_pushdown = true;
            of_paint();
        }
    } else if (ib_captured) {
        ib_captured = false;
        ib_pushdown = false;
        if (getcapture() == me) releasecapture();
        of_paint();
    }
    // Runs on every move, inside or outside, once the object is valid; tooltip_step filters by
    // tooltiptype itself.
    if (is_valid()) tooltip_step();
    return rt::no_value;
}

void uo_xpbutton::tooltip_step() {
    // tooltiptype 1 gives tip style 0 and 2 gives style 1; any other value shows nothing. The
    // control and its Tag are registered again on every call, before showtip.
    if (tooltiptype != 1 && tooltiptype != 2) return;
    tooltip->tipstyle = tooltiptype == 1 ? 0 : 1;
    tooltip->controlregister(this, Tag, 0);
    tooltip->showtip(this);
}

// 5. Release by mouse.
rt::EventResult uo_xpbutton::ue_lbuttonup(std::uint32_t, std::int16_t, std::int16_t) {
    // Posted, so clicked runs after this handler has cleared the flags and repainted.
    if (ib_pushdown) PostEvent("clicked");
    ib_pushdown = false;
    ib_captured = false;
    // Only this button's capture: another control's drag goes on.
    if (getcapture() == static_cast<std::uint32_t>(rt::Handle(this).get())) releasecapture();
    of_paint();
    return rt::no_value;
}

// 10. Size.
rt::EventResult uo_xpbutton::ue_size(std::uint32_t, std::int16_t, std::int16_t) {
    // Rebuilt from scratch on every size change: freeing first keeps one memory DC, one skin
    // bitmap and one icon alive, and of_init_draw rereads winrect so the frame fits the new size.
    of_destroyrc();
    of_init_draw();
    return rt::no_value;
}

// Does nothing, so a double click counts neither as a press nor as a click.
rt::EventResult uo_xpbutton::ue_dbclk(std::uint32_t, std::int16_t, std::int16_t) { return 1; }

// 6. Press by Space or Enter, by the state of the keys.
rt::EventResult uo_xpbutton::ue_keydown(std::int32_t key, std::uint32_t) {
    // Reads the live key state, not key: any key-down while Space or Enter is held counts, and a
    // key-down with neither held is ignored.
    bool space = rt::KeyDown(rt::KeyCode::KeySpaceBar), enter = rt::KeyDown(rt::KeyCode::KeyEnter);
    if (!space && !enter) return rt::no_value;
    // First down presses and repaints. While pressed, auto-repeat of the held key (32 Space, 13
    // Enter) does nothing, but another key repaints: Space held, then A gives key 65 != 32, so
    // of_paint runs.
    if (!ib_pushdown) {
        ib_pushdown = true;
        of_paint();
    } else if ((space && key != 32) || (enter && key != 13)) {
        of_paint();
    }
    return 1;
}

// 7. Release by any key.
rt::EventResult uo_xpbutton::ue_keyup(std::int32_t, std::uint32_t) {
    // Ends the press through the same path as a mouse release, so a click is posted only if
    // ib_pushdown was set; redraw then stays off until the posted call turns it back on.
    TriggerEvent("ue_lbuttonup");
    ib_pushdown = false;
    SetRedraw(false);
    Post([this] { SetRedraw(true); });
    return rt::no_value;
}

// ---- skin and frame -------------------------------------------------------------------

void uo_xpbutton::of_init_draw() {
    // The client rectangle has left and top 0. The table sets the resource name, the skin height
    // (bmpbkheight), the width of one state image (offsetwidht) and the corner size (minlength).
    getclientrect(static_cast<std::uint32_t>(rt::Handle(this).get()), winrect);
    switch (buttonstyle) {
        case 0: resbmp = "RESOURCE_XP_Corona", bmpbkheight = 25, offsetwidht = 90, minlength = 5; break;
        case 1: resbmp = "RESOURCE_XP_Platinum", bmpbkheight = 21, offsetwidht = 18, minlength = 5; break;
        case 2: resbmp = "RESOURCE_XP_homested", bmpbkheight = 21, offsetwidht = 18, minlength = 5; break;
        case 3: resbmp = "RESOURCE_XP_darkred", bmpbkheight = 21, offsetwidht = 18, minlength = 5; break;
        default: resbmp = "RESOURCE_XP_blue", bmpbkheight = 21, offsetwidht = 18, minlength = 5; break;
    }
    of_loadbkbmp();
    // A picture is loaded only when picname is set; otherwise il_pic keeps the 0 left by the
    // constructor or by of_destroyrc.
    if (!picname.is_null() && picname.size() > 0) il_pic = of_geticonhandle(picname, picsize);
    of_paint();
}

void uo_xpbutton::of_loadbkbmp() {
    std::uint32_t me = static_cast<std::uint32_t>(rt::Handle(this).get());
    std::uint32_t ll_windc = getdc(me);
    // The memory DC lives until of_destroyrc; SaveDC records its fresh state so that restoring it
    // later takes the skin bitmap back out before that bitmap is deleted.
    il_bkdc = static_cast<std::int32_t>(createcompatibledc(ll_windc));
    il_saveddc = static_cast<std::int32_t>(savedc(static_cast<std::uint32_t>(il_bkdc)));
    rt::String ls_loadlib = "ButtonSkin.dll";
    std::int32_t ll_lib = loadlibrary(ls_loadlib);
    std::uint32_t ll_bmp = 0;
    // If the library does not load, ll_bmp stays 0, il_skinbmp is 0 and of_drawxpstyle skips the
    // frame. 4128 is lr_loadmap3dcolors plus lr_loadtransparent.
    if (ll_lib > 0) {
        ll_bmp = loadimage(static_cast<std::uint32_t>(ll_lib), resbmp, 0, 0, 0, 4128);
        freelibrary(ll_lib);
    }
    selectobject(static_cast<std::uint32_t>(il_bkdc), ll_bmp);
    il_skinbmp = static_cast<std::int32_t>(ll_bmp);
    releasedc(me, ll_windc);
}

void uo_xpbutton::of_drawxpstyle(std::int32_t hdc_) {
    // No skin bitmap: no frame (nothing to copy from the empty memory DC).
    if (il_skinbmp <= 0) return;
    const std::uint32_t hdc = static_cast<std::uint32_t>(hdc_), src = static_cast<std::uint32_t>(il_bkdc);
    const std::uint32_t rop = static_cast<std::uint32_t>(srccopy);
    int li_width = winrect.right - winrect.left, li_height = winrect.bottom - winrect.top;
    const int W = li_width, H = li_height, m = minlength, w = offsetwidht, h = bmpbkheight;
    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    // 1. The state image.
    int li_xoffset = 0;
    // The skin holds the state images side by side, each w wide: normal at 0, pressed at w, hot at
    // 3w, default at 4w. Pressed wins over hot, and both win over default. With Platinum (w 18),
    // pressed copies from x 18 and a default button at rest from x 72.
    if (Default) li_xoffset = 4 * w;
    if (ib_pushdown) li_xoffset = w;
    else if (ib_captured) li_xoffset = 3 * w;
    const int X = li_xoffset;
    // 2. Left column.
    bitblt(hdc, 0, 0, u(m), u(m), src, u(X), 0, rop);
    bitblt(hdc, 0, u(H - m), u(m), u(m), src, u(X), u(h - m), rop);
    int li_y = m;
    // The corners are copied m by m unscaled; the left edge between them stretches the source
    // height h - 2m to H - 2m, 11 to 14 for a 24-pixel Platinum button.
    if (H > 2 * m) stretchblt(hdc, 0, u(li_y), u(m), u(H - 2 * m), src, u(X), u(m), u(m), u(h - 2 * m), rop);
    // 3. Middle tiles.
    int li_x = m;
    // The tile width is the middle of one state image, clipped to the inner width. Platinum with W
    // 74 gives min(64, 8) = 8, so tiles start at 5, 13 ... 61 and end at 69 = W - m. A last tile
    // that runs past W - m is covered by the right column drawn after it. With W <= 2m the loop
    // never runs.
    int li_draww = W - 2 * m < w - 2 * m ? W - 2 * m : w - 2 * m;
    while (li_x < W - m) {
        // A button taller than the skin stretches each tile vertically; otherwise the tile is
        // copied at the destination height, which crops the source.
        if (H > h)
            stretchblt(hdc, u(li_x), u(m), u(li_draww), u(H - 2 * m), src, u(X + m), u(m), u(li_draww), u(h - 2 * m), rop);
        else
            bitblt(hdc, u(li_x), u(m), u(li_draww), u(H - 2 * m), src, u(X + m), u(m), rop);
        li_x += li_draww;
    }
    // 4. Top and bottom edges.
    li_x = m;
    while (li_x < W - m) {
        // The edge strips are copied unscaled over the top and bottom m rows, overwriting the ends
        // of the tiles drawn above.
        bitblt(hdc, u(li_x), 0, u(li_draww), u(m), src, u(X + m), 0, rop);
        bitblt(hdc, u(li_x), u(H - m), u(li_draww), u(m), src, u(X + m), u(h - m), rop);
        li_x += li_draww;
    }
    // 5. Right column, from the right end of the state image.
    if (H > 2 * m) {
        li_y = m;
        // The right column comes from the last m pixels of the same state image, at X + w - m (13
        // for Platinum normal).
        stretchblt(hdc, u(W - m), u(li_y), u(m), u(H - 2 * m), src, u(X + w - m), u(m), u(m), u(h - 2 * m), rop);
    }
    bitblt(hdc, u(W - m), 0, u(m), u(m), src, u(X + w - m), 0, rop);
    bitblt(hdc, u(W - m), u(H - m), u(m), u(m), src, u(X + w - m), u(h - m), rop);
}

void uo_xpbutton::of_drawfocusrect(std::int32_t hdc) {
    tagrect focusrect = winrect;
    // Inset by 4 pixels on each side, so a 74 x 24 button gets (4, 4) to (70, 20).
    focusrect.left += 4;
    focusrect.top += 4;
    focusrect.right -= 4;
    focusrect.bottom -= 4;
    drawfocusrect(static_cast<std::uint32_t>(hdc), focusrect);
}

void uo_xpbutton::of_destroyrc() {
    // Only real icons: a failed lookup leaves 0, an unreadable environment -1.
    if (il_pic > 0) destroyicon(static_cast<std::uint32_t>(il_pic));
    il_pic = 0;
    // The guard and the zeroed handles make a second call do nothing.
    if (il_bkdc != 0) {
        // Restoring the saved state selects the DC's original bitmap back in, so the skin bitmap
        // is no longer selected when it is deleted.
        restoredc(static_cast<std::uint32_t>(il_bkdc), static_cast<std::uint32_t>(il_saveddc));
        if (il_skinbmp > 0) deleteobject(static_cast<std::uint32_t>(il_skinbmp));
        il_skinbmp = 0;
        deletedc(static_cast<std::uint32_t>(il_bkdc));
        il_bkdc = 0;
    }
}

// ---- the face ------------------------------------------------------------------------------

void uo_xpbutton::of_paint() {
    std::uint32_t me = static_cast<std::uint32_t>(rt::Handle(this).get());
    std::uint32_t hdc = getdc(me);
    // Paints straight into a window DC, so any handler can call it; without a DC nothing is drawn.
    if (hdc == 0) return;
    int W = winrect.right - winrect.left, H = winrect.bottom - winrect.top, P = picsize;
    of_drawxpstyle(static_cast<std::int32_t>(hdc));
    tagrect textrect = winrect;
    // With a picture, the text area starts P + 5 from the left while its right edge stays put, so
    // the caption centres in the remaining space: P 16 gives left 21.
    if (il_pic > 0) textrect.left = winrect.left + P + 5;
    bool enabled = Enabled();
    // The pressed look moves the text rectangle one pixel right and down; a disabled button is
    // never shifted.
    if (ib_pushdown && enabled) {
        ++textrect.left;
        ++textrect.top;
        ++textrect.right;
        ++textrect.bottom;
    }
    tagrect textrect1{textrect.left + 1, textrect.top + 1, textrect.right + 1, textrect.bottom + 1};
    std::string name = picname.is_null() ? std::string() : picname.str();
    // The icon is centred vertically: H 24 and P 16 give 4, or 5 for a stock name ending in '!'.
    // Its x is 23 - P below 20 (7 for P 16) and 4 from 20 up; with no caption it is the horizontal
    // centre, (74 - 16) / 2 = 29.
    int li_y = !name.empty() && name.back() == '!' ? static_cast<int>((H - P) * 0.5 + 1) : static_cast<int>((H - P) * 0.5);
    int li_x = P < 20 ? 23 - P : 4;
    if (Text.is_null() || Text.size() == 0) li_x = static_cast<int>((W - P) * 0.5);
    setbkmode(hdc, transparent);
    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    // When pressed, the icon moves by one pixel like the text. A disabled button draws it through
    // DrawState; il_pic 0 or -1 draws no icon.
    if (ib_pushdown && il_pic > 0)
        drawiconex(hdc, u(li_x + 1), u(li_y + 1), u(il_pic), u(P), u(P), 0, 0, 3);
    else if (enabled && il_pic > 0)
        drawiconex(hdc, u(li_x), u(li_y), u(il_pic), u(P), u(P), 0, 0, 3);
    else if (!enabled && il_pic > 0)
        drawstate(hdc, 0, 0, u(il_pic), 0, u(li_x), u(li_y), 0, 0, u(dst_icon | dss_disabled));  // 35
    // The font is asked from the window itself with wm_getfont, so the caption uses the control's
    // own font. That font and the old text colour are put back before the DC is released.
    std::uint32_t ll_hfont = static_cast<std::uint32_t>(
        rt::Send(rt::Long(static_cast<std::int32_t>(me)), static_cast<std::uint32_t>(wm_getfont), 0u, rt::Long(0)).get());
    std::uint32_t ll_oldfont = selectobject(hdc, ll_hfont);
    std::uint32_t ll_oldfcolor = settextcolor(hdc, 0);
    rt::String text = Text.is_null() ? rt::String("") : Text;
    // 37 is dt_center | dt_vcenter | dt_singleline. Disabled text is drawn twice: first in the
    // highlight colour one pixel off, then in the shadow colour over it.
    if (enabled) {
        drawtext(hdc, text, static_cast<std::uint32_t>(-1), textrect, 37);
    } else {
        settextcolor(hdc, getsyscolor(static_cast<std::uint32_t>(color_btnhighlight)));
        drawtext(hdc, text, static_cast<std::uint32_t>(text.size()), textrect1, 37);
        settextcolor(hdc, getsyscolor(static_cast<std::uint32_t>(color_btnshadow)));
        drawtext(hdc, text, static_cast<std::uint32_t>(text.size()), textrect, 37);
    }
    settextcolor(hdc, ll_oldfcolor);
    selectobject(hdc, ll_oldfont);
    if (has_keyboard_focus() && havefocusrect) of_drawfocusrect(static_cast<std::int32_t>(hdc));
    releasedc(me, hdc);
}

// ---- pictures ---------------------------------------------------------------------------------

std::int32_t uo_xpbutton::of_geticonhandle(const rt::String& as_iconname, std::int16_t ai_size) {
    std::int32_t ll_iconhandle = 0;
    // The kind is chosen by a lower-case substring test, not by suffix: ".ico" anywhere wins over
    // ".bmp", and a name with neither but with '!' is a stock name. The result is the icon, 0 on
    // no match or failed load, or -1 when the environment cannot be read.
    std::string lname = rt::lower_ascii(as_iconname.is_null() ? std::string() : as_iconname.str());
    auto sz = static_cast<std::uint32_t>(ai_size);
    // Turns a bitmap into an icon through a temporary image list, using the bitmap's top-left
    // pixel as the transparent colour. The list and the bitmap are freed here; the icon belongs to
    // the caller and is destroyed in of_destroyrc.
    auto to_icon = [&](std::uint32_t bmp, int list_size) {
        std::int32_t himl = imagelist_create(list_size, list_size, 33, 4, 4);
        std::int32_t idx = imagelist_addmasked(himl, static_cast<std::int32_t>(bmp),
                                               of_getmaskcolor(static_cast<std::int32_t>(bmp)));
        std::int32_t icon = imagelist_geticon(himl, idx, 1);
        imagelist_destroy(himl);
        deleteobject(bmp);
        return icon;
    };
    if (lname.find(".ico") != std::string::npos) {
        // 16 is lr_loadfromfile: the icon is read from the file at sz by sz.
        return static_cast<std::int32_t>(loadimage(0, as_iconname, 1, sz, sz, 16));
    }
    if (lname.find(".bmp") != std::string::npos) {
        // 80 is lr_loadfromfile | lr_defaultsize.
        std::uint32_t bmp = loadimage(0, as_iconname, 0, sz, sz, 80);
        return to_icon(bmp, ai_size);
    }
    if (!as_iconname.is_null() && as_iconname.str().find('!') != std::string::npos) {
        rt::Environment env;
        rt::Integer rtn = rt::GetEnvironment(env);
        if (rtn.is_null() || rtn.get() != 1) {
            rt::MessageBox("TIP", "Get the value is wrrong in the PowerBuilder Environment.", rt::Icon::StopSign);
            return -1;
        }
        // The runtime library is named from the major revision: 12 gives "PBVM120.DLL", and a null
        // revision gives "PBVM00.DLL".
        rt::String ls_file = rt::String("PBVM" + std::to_string(env.PBMajorRevision.is_null() ? 0 : env.PBMajorRevision.get()) + "0.DLL");
        std::int32_t ll_library = loadlibrary(ls_file);
        std::int16_t li_imagetype = 0;
        std::int32_t ll_identier = of_getstockicon(as_iconname, li_imagetype);
        // A stock bitmap goes through to_icon; a stock icon loads from the library with 64,
        // lr_defaultsize. A failed lookup leaves ll_iconhandle at 0.
        if (ll_identier > 0 && li_imagetype == 0) {
            std::uint32_t bmp = loadbitmap(static_cast<std::uint32_t>(ll_library), ll_identier);
            ll_iconhandle = to_icon(bmp, 16);  // stock bitmaps: always a 16 x 16 list
        } else if (ll_identier > 0 && li_imagetype == 1) {
            ll_iconhandle = static_cast<std::int32_t>(loadimage(static_cast<std::uint32_t>(ll_library), ll_identier, 1, 0, 0, 64));
        }
        freelibrary(ll_library);
        return ll_iconhandle;
    }
    return 0;
}

std::int32_t uo_xpbutton::of_getmaskcolor(std::int32_t al_bitmaphandle) {
    std::int32_t ll_maskcolor = -1;
    // Reads pixel (0, 0) by selecting the bitmap into a temporary DC made from a display DC;
    // to_icon uses that pixel as the mask colour. The result is -1 when no display DC can be made.
    std::uint32_t ll_hdc = createdc("DISPLAY", "", "", 0);
    if (ll_hdc == 0) return -1;
    std::uint32_t ll_hdctemp = createcompatibledc(ll_hdc);
    std::uint32_t saved = savedc(ll_hdctemp);
    if (ll_hdctemp != 0) {
        std::uint32_t old = selectobject(ll_hdctemp, static_cast<std::uint32_t>(al_bitmaphandle));
        ll_maskcolor = static_cast<std::int32_t>(getpixel(ll_hdctemp, 0, 0));
        // The old object goes back in before the DC is deleted, so the bitmap is no longer
        // selected when the caller adds it to the image list.
        selectobject(ll_hdctemp, old);
        restoredc(ll_hdctemp, saved);
        deletedc(ll_hdctemp);
    }
    deletedc(ll_hdc);
    return ll_maskcolor;
}

std::int32_t uo_xpbutton::of_getstockicon(const rt::String& as_stockbitmap, std::int16_t& ai_imagetype) {
    // A null or empty name gives -1 and leaves ai_imagetype as the caller set it.
    if (as_stockbitmap.is_null() || as_stockbitmap.size() == 0) return -1;
    std::int32_t ll_identifier = fn_resgetbitmapid(as_stockbitmap);
    // Bitmap identifiers are tried first. Below 1, the icon lookup decides and ai_imagetype
    // becomes 1 even when that lookup also fails; the caller's > 0 test then rejects the result.
    if (ll_identifier < 1) {
        ll_identifier = fn_resgeticonid(as_stockbitmap);
        ai_imagetype = 1;
    } else {
        ai_imagetype = 0;
    }
    return ll_identifier;
}

}  // namespace controls
