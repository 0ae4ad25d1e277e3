// The tray icon: one icon (id 100) of a window in the notification area,
// with its tooltip and balloon tips, through the shell's Shell_NotifyIcon.
// The record `lpdata` persists between calls, so each operation sends what
// earlier ones left in the fields it does not write.  Mouse activity over
// the icon reaches the owner window as message 1026, wParam 100, lParam the
// mouse message.
//
// Icons come from .ico files (LoadImageA, type 1), .cur/.ani files (type 2)
// or "file[,index]" (ExtractIconA); a name that gives no icon falls back to
// the running program's first icon.  The object owns the handle it puts into
// the record: a replaced one and the one of del_icon are destroyed after the
// shell call.  Texts are cut to their fields (tip 127, balloon 255, title 63
// bytes) on a whole GBK character.  Without a notification area (a system
// other than the 9x or NT family, or older than version 4, or no environment)
// every shell operation does nothing.
#pragma once

#include <cstdint>

#include "host/notifyicondata.h"
#include "platform/runtime/object.h"
#include "platform/ui/window.h"

namespace controls {

class u_icontray : public rt::NonVisualObject {
public:
    // Constants of the class.
    static constexpr std::int32_t nim_add = 0, nim_modify = 1, nim_delete = 2;
    static constexpr std::uint32_t nif_message = 1, nif_icon = 2, nif_tip = 4, nif_info = 16, niif_info = 1;
    static constexpr std::uint32_t image_icon = 1, image_cursor = 2;

    void add_icon(const rt::String& icon_name, const rt::String& tip_text, ui::Window* win,
                  const rt::String& balloon_title, const rt::String& balloon_tip);
    void add_icon(const rt::String& icon_name, const rt::String& tip_text, ui::Window* win);
    void show_balloontip(const rt::String& tip_title, const rt::String& tip);
    void modify_icon(const rt::String& icon_name);
    void modify_tip(const rt::String& tip_text);
    void del_icon();
    // A copy of the record as it stands.
    host::notifyicondata notifyicondata() const { return lpdata; }
    bool trayexists() const noexcept { return ib_systemtrayexists; }
    // An icon handle for the picture named (cuts a "file,index" name in the
    // caller's variable to the file).
    std::int32_t ufp_get_hicon(rt::String& a_icon_name);

    // External functions the class declares (public, as the class declares them).
    std::int32_t shell_notifyicon(std::int32_t dwmessage, host::notifyicondata& rpdata);
    std::int32_t loadimagea(std::int32_t hinstance, const rt::String& lpszname, std::uint32_t utype, std::int16_t a,
                            std::int16_t b, std::uint32_t l);
    std::int32_t extracticona(std::int32_t hinst, const rt::String& lpszexefilename, std::uint16_t niconindex);
    std::int16_t getmodulefilenamea(std::int32_t hinst, rt::String& lpszfilename, std::uint32_t cbfilename);
    std::int32_t destroyicon(std::int32_t hicon);
    std::int32_t setforegroundwindow(std::int32_t hwnd);
    std::int32_t openicon(std::int32_t hwnd);

    rt::Ref<ui::Window> owner() const { return i_win; }

protected:
    rt::EventResult constructor() override;
    rt::EventResult destructor() override;

private:
    // Sends the record; then releases a handle it replaced.
    void send(std::int32_t message, std::int32_t replaced);
    host::notifyicondata lpdata;
    rt::Ref<ui::Window> i_win;
    bool ib_systemtrayexists = false;
};

}  // namespace controls
