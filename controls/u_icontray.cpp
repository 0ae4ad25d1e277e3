/*
 * Keeps one notification-area icon for a window through the Windows shell. The constructor decides
 * from the OS type and major revision whether a tray exists, and every public call returns early
 * when it does not. Each add, modify or delete call fills the shared record lpdata and hands it to
 * Shell_NotifyIcon, and send then destroys the icon handle that was replaced. Icon handles come
 * from ufp_get_hicon, which falls back to the application's own first icon. An add call must come
 * first, since the modify calls reuse the window, id and callback set there.
 */
#include "controls/u_icontray.h"

#include <cstring>
#include <type_traits>

#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/message.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "platform/win32/gdi.h"
#include "platform/win32/modules.h"
#include "platform/win32/shell_tray.h"

namespace controls {

namespace {

// Writes a text into a fixed field, cut on a whole character to leave room
// for the terminating zero.
template <std::size_t N>
void put_text(char (&field)[N], const rt::String& text) {
    // Zeroing the whole field first means the copied text always ends in a zero, and a null text
    // leaves the field empty.
    std::memset(field, 0, N);
    if (text.is_null()) return;
    // N - 1 keeps the last byte for the zero; with N = 64, at most 63 bytes are copied.
    const rt::String cut = rt::cut_on_char_boundary(text, N - 1);
    std::memcpy(field, cut.str().data(), cut.str().size());
}

}  // namespace

rt::EventResult u_icontray::constructor() {
    rt::Environment env;
    // When the environment cannot be read, ib_systemtrayexists is left unchanged.
    if (rt::GetEnvironment(env).get() != 1) return rt::no_value;
    if (env.ostype == rt::OSType::Windows || env.ostype == rt::OSType::WindowsNT)
        ib_systemtrayexists = !env.OSMajorRevision.is_null() && env.OSMajorRevision.get() >= 4;
    return rt::no_value;
}

// Removing the icon here keeps the tray from holding an entry for a window that is gone.
rt::EventResult u_icontray::destructor() {
    del_icon();
    return rt::no_value;
}

void u_icontray::send(std::int32_t message, std::int32_t replaced) {
    shell_notifyicon(message, lpdata);
    // Values of 0 or 1 are not handles. Skipping the handle now in lpdata keeps the shown icon
    // alive when the lookup returned the same handle again.
    if (replaced > 1 && replaced != static_cast<std::int32_t>(lpdata.hicon)) destroyicon(replaced);
}

void u_icontray::add_icon(const rt::String& icon_name, const rt::String& tip_text, ui::Window* win,
                          const rt::String& balloon_title, const rt::String& balloon_tip) {
    if (!ib_systemtrayexists) return;
    i_win = win;
    // The old handle is saved before lpdata.hicon is overwritten, so send can destroy it once the
    // shell holds the new one.
    const std::int32_t old = static_cast<std::int32_t>(lpdata.hicon);
    lpdata.cbsize = 488;
    put_text(lpdata.sztip, tip_text);
    lpdata.uflags = nif_message + nif_icon + nif_tip + nif_info;
    // The later modify and delete calls never set this id, so they act on the icon added here.
    lpdata.uid = 100;
    lpdata.hwnd = static_cast<std::uint32_t>(i_win->handle());
    // Mouse events on the icon reach the window as message 1026.
    lpdata.ucallbackmessage = 1026;
    rt::String name = icon_name;
    lpdata.hicon = static_cast<std::uint32_t>(ufp_get_hicon(name));
    lpdata.dwstate = 0;
    lpdata.dwstatemask = 0;
    put_text(lpdata.szinfo, balloon_tip);
    // The balloon timeout is in milliseconds.
    lpdata.utimeoutorversion = 15000;
    put_text(lpdata.szinfotitle, balloon_title);
    lpdata.dwinfoflags = niif_info;
    send(nim_add, old);
}

void u_icontray::add_icon(const rt::String& icon_name, const rt::String& tip_text, ui::Window* win) {
    if (!ib_systemtrayexists) return;
    i_win = win;
    const std::int32_t old = static_cast<std::int32_t>(lpdata.hicon);
    lpdata.cbsize = 488;
    put_text(lpdata.sztip, tip_text);
    // Without nif_info no balloon is shown, and the balloon fields keep whatever earlier calls
    // left in them.
    lpdata.uflags = nif_message + nif_icon + nif_tip;
    lpdata.uid = 100;
    lpdata.hwnd = static_cast<std::uint32_t>(i_win->handle());
    lpdata.ucallbackmessage = 1026;
    rt::String name = icon_name;
    lpdata.hicon = static_cast<std::uint32_t>(ufp_get_hicon(name));
    send(nim_add, old);
}

void u_icontray::show_balloontip(const rt::String& tip_title, const rt::String& tip) {
    if (!ib_systemtrayexists) return;
    // The message, icon and tip flags are sent again so the shell rereads those fields as the last
    // add left them.
    lpdata.uflags = nif_message + nif_icon + nif_tip + nif_info;
    put_text(lpdata.szinfo, tip);
    lpdata.utimeoutorversion = 10000;
    put_text(lpdata.szinfotitle, tip_title);
    lpdata.dwinfoflags = niif_info;
    // A replaced value of 0 means no handle is destroyed.
    send(nim_modify, 0);
}

void u_icontray::modify_icon(const rt::String& icon_name) {
    if (!ib_systemtrayexists) return;
    const std::int32_t old = static_cast<std::int32_t>(lpdata.hicon);
    // With only nif_icon set, the tip and balloon stay as they are.
    lpdata.uflags = nif_icon;
    rt::String name = icon_name;
    lpdata.hicon = static_cast<std::uint32_t>(ufp_get_hicon(name));
    send(nim_modify, old);
}

void u_icontray::modify_tip(const rt::String& tip_text) {
    if (!ib_systemtrayexists) return;
    put_text(lpdata.sztip, tip_text);
    lpdata.uflags = nif_tip;
    send(nim_modify, 0);
}

void u_icontray::del_icon() {
    if (!ib_systemtrayexists) return;
    shell_notifyicon(nim_delete, lpdata);
    if (lpdata.hicon > 1) destroyicon(static_cast<std::int32_t>(lpdata.hicon));
    // Zeroing the handle means a second delete, such as the one in the destructor, destroys
    // nothing.
    lpdata.hicon = 0;
}

std::int32_t u_icontray::ufp_get_hicon(rt::String& a_icon_name) {
    std::int32_t handle = 0;
    if (!a_icon_name.is_null() && !a_icon_name.str().empty()) {
        // The last four characters, lowercased, pick the loader; "App.ICO" gives ".ico".
        const std::string ext = rt::Lower(rt::Right(a_icon_name, 4)).str();
        if (ext == ".ico") {
            handle = loadimagea(0, a_icon_name, image_icon, 0, 0, 80);
        } else if (ext == ".cur" || ext == ".ani") {
            handle = loadimagea(0, a_icon_name, image_cursor, 0, 0, 80);
        } else {
            std::int32_t index = 0;
            // For "shell32.dll,3" the comma is at position 12, so Mid from 13 gives index 3 and
            // Left 11 gives "shell32.dll"; text after the comma that is not a number gives index
            // 0.
            const std::int64_t p = rt::Pos(a_icon_name, ",").get();
            if (p > 0) {
                const rt::Integer i = rt::IntegerOf(rt::Mid(a_icon_name, p + 1));
                index = i.is_null() ? 0 : i.get();
                a_icon_name = rt::Left(a_icon_name, p - 1);
            }
            // A negative index reaches the shell as an unsigned 16-bit number.
            handle = extracticona(0, a_icon_name, static_cast<std::uint16_t>(index));
            if (handle == 1) handle = 0;  // ExtractIconA's failure
        }
    }
    // A result of zero or less, from any branch or from an empty name, falls back to icon 0 of the
    // application's own module file.
    if (handle < 1) {
        // A buffer of 255 spaces gives GetModuleFileNameA room to write the path.
        rt::String path(std::string(255, ' '));
        getmodulefilenamea(rt::kApplicationInstance, path, 255);
        handle = extracticona(0, path, 0);
        if (handle == 1) handle = 0;
    }
    return handle;
}

std::int32_t u_icontray::shell_notifyicon(std::int32_t dwmessage, host::notifyicondata& rpdata) {
    // By reference: the record's byte image.
    win32::NOTIFYICONDATAA image;
    // The byte copies below are only sound because both records have the same size and are
    // trivially copyable, which this checks at compile time.
    static_assert(sizeof(image) == sizeof(rpdata) && std::is_trivially_copyable_v<host::notifyicondata> &&
                  std::is_trivially_copyable_v<win32::NOTIFYICONDATAA>);
    std::memcpy(static_cast<void*>(&image), &rpdata, sizeof(image));
    const std::int32_t r = win32::Shell_NotifyIcon(dwmessage, image);
    // Copying back makes any change the shell made to the image visible in lpdata.
    std::memcpy(static_cast<void*>(&rpdata), &image, sizeof(image));
    return r;
}

std::int32_t u_icontray::loadimagea(std::int32_t hinstance, const rt::String& lpszname, std::uint32_t utype,
                                    std::int16_t a, std::int16_t b, std::uint32_t l) {
    return win32::LoadImageA(hinstance, lpszname, static_cast<std::int32_t>(utype), a, b, l);
}

std::int32_t u_icontray::extracticona(std::int32_t hinst, const rt::String& lpszexefilename, std::uint16_t niconindex) {
    return win32::ExtractIconA(hinst, lpszexefilename, niconindex);
}

std::int16_t u_icontray::getmodulefilenamea(std::int32_t hinst, rt::String& lpszfilename, std::uint32_t cbfilename) {
    // The length returned is cut to 16 bits.
    return static_cast<std::int16_t>(win32::GetModuleFileNameA(hinst, lpszfilename, static_cast<std::int32_t>(cbfilename)));
}

std::int32_t u_icontray::destroyicon(std::int32_t hicon) { return win32::DestroyIcon(hicon); }

std::int32_t u_icontray::setforegroundwindow(std::int32_t hwnd) {
    // Handles with no window object behind them return 0 without activating anything.
    ui::Window* w = dynamic_cast<ui::Window*>(rt::Application::current().object_of(hwnd));
    if (!w) return 0;
    ui::desktop().activate(w);
    return 1;
}

std::int32_t u_icontray::openicon(std::int32_t hwnd) {
    // A minimized window comes back to the size and place it had (maximized
    // again when it was), is shown (a window hidden in the tray too) and is
    // activated, its focused control taking the keys; any other window is
    // left as it is (0), as OpenIcon answers.
    ui::Window* w = dynamic_cast<ui::Window*>(rt::Application::current().object_of(hwnd));
    if (!w || !w->is_open() || w->state != ui::WindowState::Minimized) return 0;
    // Restoring may close the window, so a reference is held and each later step checks that it is
    // still valid and open.
    rt::Ref<ui::Window> ref(w);
    w->sys_command(ui::syscmd::Restore);
    if (ref.valid() && ref->is_open()) ref->Show();
    if (ref.valid() && ref->is_open()) ui::desktop().activate(ref.get());
    return 1;
}

}  // namespace controls
