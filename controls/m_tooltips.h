// The tooltip services: m_tooltips, the application's tooltip object (the
// host's global invo_tooltip), and n_tooltip, the extended service for the
// application's own windows.  Both own one system tooltip window
// ("tooltips_class32") and register controls with it as tools by sending it
// messages with TOOLINFO records.
//
//   rt::Auto<controls::m_tooltips> tips;                   // window made by the constructor
//   tips->addtool(w->cb_print, "立即打印", 0);             // id 1; shown while relayed
//   // in the control's mouse-move event:  tips->relaymsg(this);
//
//   rt::Auto<controls::n_tooltip> ext;                     // no window yet
//   ext->of_controlregister(w->sle_1, 0, "输入编号", 1, "提示", 2000, rgb, 0);  // balloon, title
//
// Both classes are auto-instantiated (they live as long as the variable that
// holds them).  A tip text is copied into a memory block (80 bytes for
// m_tooltips, 120 for n_tooltip, cut on a whole GBK character to fit with
// its zero) that a posted call releases after the registration; a block
// whose posted release is dropped because the object ended is released
// with the object.  Ids 1, 2, 3 ... are never given out twice.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/ui/control.h"
#include "platform/win32/types.h"

namespace controls {

class m_tooltips : public rt::NonVisualObject {
public:
    // Window handle of the tooltip window (0 when it could not be made).
    std::int32_t hwndtt = 0;
    // The id the next tool receives.
    std::int32_t toolid = 1;

    // TTF_ flags for addtool.
    static constexpr std::int16_t ttf_centertip = 2;
    static constexpr std::int16_t ttf_rtlreading = 4;
    static constexpr std::int16_t ttf_subclass = 16;
    static constexpr std::int16_t ttf_track = 32;
    static constexpr std::int16_t ttf_absolute = 128;
    static constexpr std::int16_t ttf_transparent = 256;
    static constexpr std::int16_t ttf_di_setitem = -32768;

    m_tooltips();
    ~m_tooltips() override;

    // The new tool's id, or -1 when the tooltip window refuses it.
    std::int16_t addtool(ui::Control* object, const rt::String& tiptext, std::int16_t flags);
    // Passes the mouse move being processed (the message object) to the window.
    void relaymsg(ui::Control* object);
    // A tool's text from a memory block the caller owns.
    void settiptext(ui::Control* object, std::int32_t uid, std::int32_t tiptext);
    // A tool's text (at most 254 bytes).
    void settiptext(ui::Control* object, std::int32_t uid, const rt::String& tiptext);
    void updatetiprect(ui::Control* object, std::int32_t uid, std::int32_t left, std::int32_t top,
                       std::int32_t right, std::int32_t bottom);
    void settrack(ui::Control* object, std::int16_t uid, const rt::Boolean& status);
    void settipposition(std::int16_t x, std::int16_t y);
    void setfont(std::int32_t hfont);

    void end_life() override;

protected:
    rt::EventResult constructor() override;
    rt::EventResult destructor() override;

    // Private constants of the class.
    static constexpr const char* tooltips_class = "tooltips_class32";
    static constexpr std::uint32_t cw_usedefault = 2147483648u;
    static constexpr std::int32_t wm_user = 1024;
    static constexpr std::int32_t ws_ex_topmost = 8;
    static constexpr std::int32_t wm_setfont = 48;
    static constexpr std::int32_t ttm_addtool = 1028;
    static constexpr std::int32_t ttm_newtoolrect = 1030;
    static constexpr std::int32_t ttm_relayevent = 1031;
    static constexpr std::int32_t ttm_updatetiptext = 1036;
    static constexpr std::int32_t ttm_trackactivate = 1041;
    static constexpr std::int32_t ttm_trackposition = 1042;

    // The Windows functions the class declares.
    static void initcommoncontrols();
    static std::int32_t createwindowexa(std::uint32_t dwexstyle, const rt::String& classname, std::int32_t windowname,
                                        std::uint32_t dwstyle, std::uint32_t x, std::uint32_t y, std::uint32_t nwidth,
                                        std::uint32_t nheight, std::uint32_t hwndparent, std::uint32_t hmenu,
                                        std::uint32_t hinstance, std::uint32_t lpparam);
    static std::int16_t destroywindow(std::int32_t hwnd);
    static std::int16_t tooltipmsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, win32::TOOLINFOA& toolinfo);
    static std::int16_t relaymsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, win32::MSG& msg);
    static std::int32_t localalloc(std::int32_t flags, std::int32_t bytes);
    static std::int32_t localfree(std::int32_t memhandle);
    static std::int32_t lstrcpy(std::int32_t destination, const rt::String& source);

    // Takes a text block released by a posted call (or with the object).
    std::int32_t take_block(std::int32_t bytes);
    // A fresh TOOLINFO (size 40, the flags, the control's window, the id).
    static win32::TOOLINFOA tool_info(const ui::Control* object, std::int32_t flags, std::int32_t id);
    // Registers the control under the next id with its text in a block of
    // `bytes` (cut to fit) and its size in pixels; TTM_ADDTOOLA's result.
    std::int16_t add_tool(ui::Control* object, const rt::String& text, std::int32_t flags, std::int32_t bytes,
                          win32::TOOLINFOA& t);
    // The window made by the constructor; n_tooltip makes it later.
    std::int32_t create_window(std::uint32_t style);

private:
    std::vector<std::int32_t> blocks_;  // released by posted calls not yet run
};

// The host's global invo_tooltip as the library calls it: the null object
// reference error (20502) when it holds no m_tooltips.  The application
// gives the host its object (host::Host::instantiate<m_tooltips>()).
m_tooltips& tooltip_object();

class n_tooltip : public m_tooltips {
public:
    // iul_handle[id]: the window handle of the control registered under id.
    rt::Array<rt::ULong> iul_handle;

    static constexpr std::int16_t tts_balloon = 64;
    static constexpr std::int16_t tti_none = 0;
    static constexpr std::int16_t tti_info = 1;
    static constexpr std::int16_t tti_warning = 2;
    static constexpr std::int16_t tti_error = 3;

    // Creates the window when there is none, applies width, colours and
    // title to it, and registers the control; the id or -1.
    std::int16_t of_controlregister(ui::Control* controlobject, const rt::Integer& tipstyle, const rt::String& tip,
                                    std::int16_t title, const rt::String& titlename, std::int16_t maxwidth,
                                    std::int32_t bkcolor, std::int32_t textcolor);
    // Registers a control whose tip the window shows by itself (flags are
    // always TTF_SUBCLASS); a refused registration shows a message box.
    std::int16_t of_addtool(ui::Control* ado_object, const rt::String& as_tiptext, std::int16_t ai_flags);
    std::int16_t of_removetool(ui::Control* ado_object, std::int16_t ai_toolid);
    void of_setmaxwidth(std::int32_t al_maxwidth);
    void of_settiptitle(std::int16_t ai_icon, const rt::String& as_title);
    void of_settiptextcolor(std::int32_t aul_color);
    void of_settipbkcolor(std::int32_t aul_color);
    std::int32_t of_getfont();

    void of_relaymsg(ui::Control* ado_object) { relaymsg(ado_object); }
    void of_setfont(std::int32_t hfont) { setfont(hfont); }
    void of_settipposition(std::int16_t ai_x, std::int16_t ai_y) { settipposition(ai_x, ai_y); }
    void of_settiptext(ui::Control* ado_object, std::int32_t al_uid, std::int32_t al_tiptext) {
        settiptext(ado_object, al_uid, al_tiptext);
    }
    void of_settiptext(ui::Control* ado_object, std::int32_t al_uid, const rt::String& as_tiptext) {
        settiptext(ado_object, al_uid, as_tiptext);
    }
    void of_settrack(ui::Control* ado_object, std::int16_t ai_uid, const rt::Boolean& ab_status) {
        settrack(ado_object, ai_uid, ab_status);
    }
    void of_updatetiprect(ui::Control* ado_object, std::int32_t al_uid, std::int32_t al_left, std::int32_t al_top,
                          std::int32_t al_right, std::int32_t al_bottom) {
        updatetiprect(ado_object, al_uid, al_left, al_top, al_right, al_bottom);
    }

protected:
    rt::EventResult constructor() override;

    static constexpr std::int32_t wm_getfont = 49;
    static constexpr std::int32_t ttm_deltool = 1029;
    static constexpr std::int32_t ttm_settipbkcolor = 1043;
    static constexpr std::int32_t ttm_settiptextcolor = 1044;
    static constexpr std::int32_t ttm_setmaxtipwidth = 1048;
    static constexpr std::int32_t ttm_getmaxtipwidth = 1049;
    static constexpr std::int32_t ttm_settitlea = 1056;
    static std::uint32_t sendmessagestring(std::uint32_t hwnd, std::uint32_t msg, std::uint32_t wparam,
                                           rt::String& lpzstring);
};

}  // namespace controls
