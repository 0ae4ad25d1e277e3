// The notification area of the simulated shell (shell32 Shell_NotifyIcon):
// icons keyed by (owner window, id), each with its flags, callback message,
// a copy of its icon picture, tooltip (127 bytes), state, balloon text
// (255 bytes), time-out, title (63 bytes) and balloon icon kind.
//
//   NIM_ADD     adds an icon; fails (0) when the key is there already.
//   NIM_MODIFY  changes the fields its flags name; fails for a missing key.
//   NIM_DELETE  removes the icon; fails for a missing key.
// The service copies what it keeps (texts up to their zero, within their
// fields, and the icon's picture), so the caller may change or destroy its
// record and icon afterwards.  A call whose flags hold NIF_INFO with a
// non-empty balloon text shows the balloon; it lasts its time-out on the
// application's clock (or until another balloon or the icon's removal).
//
// Mouse activity over an icon reaches its owner window as the icon's
// callback message, wParam the icon id, lParam the mouse message (512 move,
// 513 left down, 515 double click, 517 right up): `click` injects one.
// The tray strip (bottom right of the screen picture) shows the icons and
// the balloon over the screen (ui::render_screen).  Every call is journaled
// in win32::calls().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/gfx/gfx.h"

namespace win32 {

inline constexpr std::int32_t NIM_ADD = 0;
inline constexpr std::int32_t NIM_MODIFY = 1;
inline constexpr std::int32_t NIM_DELETE = 2;
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;
inline constexpr std::uint32_t NIF_STATE = 8;
inline constexpr std::uint32_t NIF_INFO = 16;

// NOTIFYICONDATAA in its 488-byte form (shell version 5, no GUID).
struct NOTIFYICONDATAA {
    std::uint32_t cbSize = 0;
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uint32_t hIcon = 0;
    char szTip[128] = {};
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    char szInfo[256] = {};
    std::uint32_t uTimeoutOrVersion = 0;
    char szInfoTitle[64] = {};
    std::uint32_t dwInfoFlags = 0;
};
static_assert(sizeof(NOTIFYICONDATAA) == 488);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24 && offsetof(NOTIFYICONDATAA, dwState) == 152 &&
              offsetof(NOTIFYICONDATAA, szInfo) == 160 && offsetof(NOTIFYICONDATAA, uTimeoutOrVersion) == 416 &&
              offsetof(NOTIFYICONDATAA, szInfoTitle) == 420 && offsetof(NOTIFYICONDATAA, dwInfoFlags) == 484);

struct TrayIcon {
    std::uint32_t flags = 0;  // the flags of every call so far, or-ed
    std::uint32_t callback_message = 0;
    std::int32_t icon = 0;  // the handle given (its picture is copied)
    std::optional<gfx::Surface> picture;
    std::string tip;  // GBK
    std::uint32_t state = 0;
    std::string info, title;  // GBK
    std::uint32_t timeout = 0;
    std::uint32_t info_flags = 0;
};

struct Balloon {
    std::int32_t hwnd = 0;
    std::uint32_t id = 0;
    std::string title, text;  // GBK
    std::uint32_t info_flags = 0;
    std::int64_t shown_at_ms = 0;
    std::uint32_t timeout_ms = 0;
};

class NotifyArea {
public:
    NotifyArea();
    ~NotifyArea();
    NotifyArea(const NotifyArea&) = delete;
    NotifyArea& operator=(const NotifyArea&) = delete;

    using Key = std::pair<std::int32_t, std::uint32_t>;  // owner window, id
    const std::map<Key, TrayIcon>& icons() const noexcept { return icons_; }
    const TrayIcon* icon(std::int32_t hwnd, std::uint32_t id) const;
    // The balloon on the screen now (none once its time-out has passed).
    std::optional<Balloon> balloon() const;

    // The shell's side of Shell_NotifyIcon: 1 done, 0 failed.
    std::int32_t notify(std::int32_t message, const NOTIFYICONDATAA& data);
    // The user moves or clicks over an icon: its callback message to its
    // owner (wParam the id, lParam `mouse_message`); the owner's answer, or
    // -1 when there is no such icon.
    std::int32_t click(std::int32_t hwnd, std::uint32_t id, std::int32_t mouse_message);

    // Draws the tray strip and the balloon on a screen picture.
    void paint(gfx::Canvas& screen) const;
    static constexpr int kStripHeight = 28;  // pixels, at the bottom of the screen

private:
    std::map<Key, TrayIcon> icons_;
    std::optional<Balloon> balloon_;
    int overlay_ = 0;
};

NotifyArea& notify_area();

// shell32 Shell_NotifyIcon (the ANSI form): 1 success, 0 failure.
std::int32_t Shell_NotifyIcon(std::int32_t message, const NOTIFYICONDATAA& data);

}  // namespace win32
