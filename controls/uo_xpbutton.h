// The skinned command button.  It draws its own face (owner-drawn): a frame
// copied from a skin bitmap of "ButtonSkin.dll" (normal, pressed, hot and
// default looks), a picture left of the caption and the caption; it tracks
// the mouse with the capture, takes Space and Enter as presses and posts one
// `clicked` per completed press.  It has no clicked behaviour of its own: a
// container's clicked handler that first runs the ancestor's runs nothing
// there.  Its `Tag` is its tooltip, shown through the host's uo_tooltip.
//
//   cb_ok = add<controls::uo_xpbutton>("cb_ok");
//   cb_ok->Text = "确定";  cb_ok->picname = "ico\\ok.ico";  cb_ok->Tag = "保存并关闭";
//
// Pixels: the client rectangle `winrect` is in pixels (325 x 96 layout units
// are 74 x 24 pixels); the mouse messages' positions are compared with it.
// Every drawing call goes through the Win32 stand-ins (journaled).
//
// Where the platform decides differently from the letter of the button's
// design (each a mended fault):
//   - entering the button with the left button held shows it pressed only
//     when the last left-button press went to this button (a drag begun
//     elsewhere and released over it clicks nothing);
//   - ReleaseCapture only while this button holds the capture;
//   - of_destroyrc destroys only picture handles > 0, and the skin bitmap is
//     deleted after RestoreDC, so handle counts stay flat over any number of
//     resizes;
//   - without a skin bundle no frame is drawn (no copies from the empty
//     memory DC), and nothing is reported;
//   - disabling the button ends a press in progress without a click and
//     gives back its capture (a disabled control gets no pointer or key
//     input from the toolkit, so the release would never reach it).
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/ui/controls.h"
#include "platform/win32/types.h"

namespace controls {

class uo_xpbutton : public ui::CommandButton {
public:
    uo_xpbutton();

    // --- public instance variables -------------------------------------------------
    std::int16_t buttonstyle = 1;  // 0 Corona, 1 Platinum, 2 homested, 3 darkred, other blue
    std::int16_t tooltiptype = 2;  // 0 none, 1 tip style 0, 2 tip style 1
    bool havefocusrect = false;
    rt::String picname = "";       // ".ico", ".bmp" or a stock name with "!"
    std::int16_t picsize = 16;

    // The Windows RECT layout.
    struct tagrect {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    // --- functions -------------------------------------------------------------------
    void of_drawfocusrect(std::int32_t hdc);
    void of_destroyrc();
    void of_init_draw();
    std::int32_t of_geticonhandle(const rt::String& as_iconname, std::int16_t ai_size);
    std::int32_t of_getmaskcolor(std::int32_t al_bitmaphandle);
    std::int32_t of_getstockicon(const rt::String& as_stockbitmap, std::int16_t& ai_imagetype);

    // --- reading the state (tests) ------------------------------------------------------
    bool captured() const noexcept { return ib_captured; }
    bool pushed() const noexcept { return ib_pushdown; }
    std::int32_t picture_handle() const noexcept { return il_pic; }
    std::int32_t skin_dc() const noexcept { return il_bkdc; }
    std::int32_t skin_bitmap() const noexcept { return il_skinbmp; }
    const tagrect& client() const noexcept { return winrect; }
    const rt::String& skin_name() const noexcept { return resbmp; }
    host::uo_tooltip& tip_object() const { return *tooltip; }
    // Whether the picture could be loaded.
    bool has_picture() const noexcept { return il_pic > 0; }

    void end_life() override;

protected:
    void of_drawxpstyle(std::int32_t hdc);
    void of_paint();

    rt::EventResult constructor() override;
    rt::EventResult destructor() override;
    rt::EventResult getfocus() override;
    rt::EventResult losefocus() override;
    rt::EventResult clicked() override { return rt::no_value; }

    // User events bound to window messages.
    rt::EventResult ue_paint(std::int32_t hdc);
    rt::EventResult ue_lbuttondown(std::uint32_t flags, std::int16_t xpos, std::int16_t ypos);
    rt::EventResult ue_mousemove(std::uint32_t flags, std::int16_t xpos, std::int16_t ypos);
    rt::EventResult ue_lbuttonup(std::uint32_t flags, std::int16_t xpos, std::int16_t ypos);
    rt::EventResult ue_size(std::uint32_t sizetype, std::int16_t newwidth, std::int16_t newheight);
    rt::EventResult ue_dbclk(std::uint32_t flags, std::int16_t xpos, std::int16_t ypos);
    rt::EventResult ue_keyup(std::int32_t key, std::uint32_t keyflags);
    rt::EventResult ue_keydown(std::int32_t key, std::uint32_t keyflags);
    rt::EventResult ue_enable(bool enable);

    // --- constants ----------------------------------------------------------------------
    static constexpr std::uint32_t transparent = 1;
    static constexpr std::uint32_t bdr_raisedouter = 1, bdr_sunkenouter = 2, bdr_raisedinner = 4,
                                   bdr_sunkeninner = 8, bdr_outer = 3, bdr_inner = 12;
    static constexpr std::uint32_t bf_left = 1, bf_right = 4, bf_top = 2, bf_bottom = 8, bf_rect = 1;
    static constexpr std::uint32_t color_background = 1, color_highlight = 13, color_highlighttext = 14,
                                   color_menu = 4, color_window = 5, color_menutext = 7, color_windowtext = 8,
                                   color_activecaption = 2, color_btnface = 15, color_infobk = 24;
    static constexpr std::int16_t color_btnhighlight = 20, color_btnshadow = 16;
    static constexpr std::uint32_t image_bitmap = 0, image_icon = 1, image_cursor = 2, image_enhmetafile = 3;
    static constexpr std::uint32_t lr_defaultcolor = 0, lr_monochrome = 1, lr_color = 2, lr_copyreturnorg = 4,
                                   lr_copydeleteorg = 8, lr_loadfromfile = 16, lr_loadtransparent = 32,
                                   lr_defaultsize = 64, lr_vgacolor = 128, lr_loadmap3dcolors = 4096,
                                   lr_createdibsection = 8192, lr_copyfromresource = 16384, lr_shared = 32768;
    static constexpr std::uint32_t ps_solid = 0;
    static constexpr std::uint32_t dt_left = 0, dt_center = 1, dt_right = 2, dt_vcenter = 4, dt_bottom = 8,
                                   dt_singleline = 32, dt_calcrect = 1024, dt_wordbreak = 16;
    static constexpr std::int16_t dst_icon = 3, dst_bitmap = 4, dss_normal = 0, dss_disabled = 32, dss_mono = 128,
                                  dss_union = 16;
    static constexpr std::int16_t sm_cymenu = 15, sm_cxmenucheck = 71;
    static constexpr std::int16_t white_brush = 0, gray_brush = 1, ltgray_brush = 2, dkgray_brush = 3,
                                  black_brush = 4, null_brush = 5, white_pen = 6, black_pen = 7, null_pen = 8,
                                  oem_fixed_font = 10, ansi_fixed_font = 11, ansi_var_font = 12, system_font = 13;
    static constexpr std::int16_t wm_getfont = 49;
    static constexpr std::int32_t srccopy = 13369376, notsrccopy = 3342344, srcand = 8913094, srcinvert = 6684742;

    // --- the Windows functions the class declares ------------------------------------
    static std::uint32_t getwindowulong(std::uint32_t hwnd, std::uint32_t nindex);
    static std::uint32_t setwindowulong(std::uint32_t hwnd, std::uint32_t nindex, std::uint32_t dwnewlong);
    static std::uint32_t getsyscolor(std::uint32_t nindex);
    static std::uint32_t setbkmode(std::uint32_t hdc, std::uint32_t nbkmode);
    static std::uint32_t settextcolor(std::uint32_t hdc, std::uint32_t crcolor);
    static std::uint32_t drawtext(std::uint32_t hdc, const rt::String& lpstr, std::uint32_t ncount, tagrect& lprect,
                                  std::uint32_t wformat);
    static std::uint32_t releasedc(std::uint32_t hwnd, std::uint32_t hdc);
    static std::uint32_t deletedc(std::uint32_t hdc);
    static std::uint32_t selectobject(std::uint32_t hdc, std::uint32_t hobject);
    static std::uint32_t deleteobject(std::uint32_t hobject);
    static std::uint32_t getdc(std::uint32_t hwnd);
    static std::uint32_t loadimage(std::uint32_t hinst, const rt::String& lpsz, std::uint32_t type, std::uint32_t cx,
                                   std::uint32_t cy, std::uint32_t flags);
    static std::uint32_t loadimage(std::uint32_t hinst, std::int32_t lpsz, std::uint32_t type, std::uint32_t cx,
                                   std::uint32_t cy, std::uint32_t flags);
    static bool drawiconex(std::uint32_t hdc, std::uint32_t xleft, std::uint32_t ytop, std::uint32_t hicon,
                           std::uint32_t cxwidth, std::uint32_t cywidth, std::uint32_t istepifanicur,
                           std::uint32_t hbrflickerfreedraw, std::uint32_t diflags);
    static bool drawstate(std::uint32_t hdc, std::uint32_t hbrush, std::uint32_t lpdrawstateproc, std::uint32_t lparam,
                          std::uint32_t wparam, std::uint32_t x, std::uint32_t y, std::uint32_t cx, std::uint32_t cy,
                          std::uint32_t flags);
    static std::uint32_t destroyicon(std::uint32_t hicon);
    static std::int32_t loadlibrary(rt::String& lplibfilename2);
    static std::int32_t freelibrary(std::int32_t hinstance);
    static std::uint32_t loadbitmap(std::uint32_t hinstance, std::int32_t lpbitmapname);
    static std::uint32_t createdc(const rt::String& lpdrivername, const rt::String& lpdevicename,
                                  const rt::String& lpoutput, std::int32_t lpinitdata);
    static std::uint32_t createcompatibledc(std::uint32_t hdc);
    static std::uint32_t getpixel(std::uint32_t hdc, std::uint32_t ix, std::uint32_t iy);
    static std::uint32_t setcapture(std::uint32_t hwnd);
    static bool releasecapture();
    static std::uint32_t getcapture();
    static std::uint32_t getclientrect(std::uint32_t hwnd, tagrect& lprect);
    static std::uint32_t validaterect(std::uint32_t hwnd, tagrect& lprect);
    static std::uint32_t drawfocusrect(std::uint32_t hdc, tagrect& lprect);
    static std::uint32_t stretchblt(std::uint32_t hdc, std::uint32_t x1, std::uint32_t y1, std::uint32_t nwidth,
                                    std::uint32_t nheight, std::uint32_t hsrcdc, std::uint32_t xsrc, std::uint32_t ysrc,
                                    std::uint32_t nsrcwidth, std::uint32_t nsrcheight, std::uint32_t dwrop);
    static std::uint32_t bitblt(std::uint32_t hdestdc, std::uint32_t x1, std::uint32_t y1, std::uint32_t nwidth,
                                std::uint32_t nheight, std::uint32_t hsrcdc, std::uint32_t xsrc, std::uint32_t ysrc,
                                std::uint32_t dwrop);
    static std::uint32_t savedc(std::uint32_t hdc);
    static std::uint32_t restoredc(std::uint32_t hdc, std::uint32_t nsaveddc);
    static std::int32_t fn_resgeticonid(const rt::String& lplibfilename);
    static std::int32_t fn_resgetbitmapid(const rt::String& lplibfilename);
    static std::int32_t imagelist_create(std::int32_t mincx, std::int32_t mincy, std::int32_t flags,
                                         std::int32_t cinitial, std::int32_t cgrow);
    static std::int32_t imagelist_addmasked(std::int32_t himagelist, std::int32_t hbmimage, std::int32_t crmask);
    static std::int32_t imagelist_geticon(std::int32_t himagelist, std::int32_t imgindex, std::int32_t hbmmask);
    static std::int32_t imagelist_destroy(std::int32_t himagelist);

private:
    void of_loadbkbmp();
    void tooltip_step();

    bool ib_captured = false;
    bool ib_pushdown = false;
    std::int32_t il_pic = 0;
    std::int32_t il_bkdc = 0;
    std::int32_t il_saveddc = 0;
    tagrect winrect;
    rt::String resbmp = "";
    rt::Auto<host::uo_tooltip> tooltip;
    std::int16_t bmpbkheight = 36;
    std::int16_t offsetwidht = 90;
    std::int16_t minlength = 5;
    // The skin bitmap selected into il_bkdc, deleted after RestoreDC.
    std::int32_t il_skinbmp = 0;
};

// Finds a file named relative to the working directory the way the runtime
// does ("\" read as "/", any letter case); "" when there is no such file.
std::string find_file(const rt::String& name);

}  // namespace controls
