// Pixels of the window toolkit: the paint cycle, fonts by handle, and the
// pictures of a window, a control or the whole screen.
//
// Each open window owns a raster of its client area (Window::surface()).
// A control draws into its window's raster, clipped to itself: in its plain
// look by default (WindowObject::paint), or by a script bound to WM_PAINT
// that draws through a device context (the Win32 stand-ins give one over the
// same raster).  A paint pass over a region fills the window's background
// there and sends WM_PAINT to every visible control that overlaps it, in
// z-order (lowest first, a user object's children after it), so a control
// with a transparent background shows what lies beneath.
//
//   ui::Window& w = ...;
//   gfx::Surface picture = ui::render_window(w);        // frame and client area
//   ui::write_png(picture, "w_dw_set.png");             // through rt::files
//   ui::write_png(ui::render_screen(), "screen.png");   // every window, then the tip
//
// Passes run when something was invalidated (WindowObject::InvalidateRect,
// a resize, showing, hiding, enabling; one pass after the current script)
// and whenever a picture is rendered.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/gfx.h"
#include "platform/runtime/string.h"

namespace ui {

class Window;
class WindowObject;
class Control;

// Font handles of the application (HandleKind::Font): WM_SETFONT and
// WM_GETFONT carry them, SelectObject puts them into device contexts.
class FontTable {
public:
    std::int32_t create(const gfx::FontSpec& face);
    // False for a handle that is no font.
    bool destroy(std::int32_t handle);
    const gfx::FontSpec* find(std::int32_t handle) const;
    std::size_t size() const noexcept { return fonts_.size(); }

private:
    std::map<std::int32_t, gfx::FontSpec> fonts_;
};
FontTable& fonts();
// The font used for the system font (handle 0): MS Sans Serif, 8 points.
gfx::FontSpec system_font();

// The parts of a title bar under a point (pixels, in the coordinates of
// `bar`, the title bar as it is drawn): its boxes, as they are drawn, or
// the caption.  The boxes stand for the system's commands (a minimize box
// shows the restore glyph while the window is minimized, a maximize box
// while it is maximized).
enum class CaptionPart { Caption, Close, Maximize, Minimize };
CaptionPart caption_part_at(const Window& w, gfx::Rect bar, gfx::Point p);
// Where a minimized sheet's title bar is drawn, in pixels of its frame's
// client area (Window::minimized_bar_rect without the border); empty for
// any other window.
gfx::Rect minimized_caption_rect(const Window& w);

// A paint pass over a region of the window's client area (pixels).
void paint_window(Window& w, gfx::Rect region);
// The whole client area.
void paint_window(Window& w);

// The picture of a window (painted first): with its frame (border and
// title bar) or only the client area.
gfx::Surface render_window(Window& w, bool frame = true);
// The picture of one control as it shows on its window.
gfx::Surface render_control(Control& c);
// The screen (Environment's size): the desktop, the open windows from the
// oldest, then the overlays (the visible tip).
gfx::Surface render_screen();
// A popup menu that is up (Menu::PopMenu): its items in a box whose top
// left corner is at `at`, moved inside `bounds` where it would go past them.
// The desktop draws the one up over the screen picture.
class Menu;
void paint_popup_menu(gfx::Canvas& c, const Menu& m, gfx::Point at, gfx::Rect bounds);
// A check box in the plain look (13 x 13 pixels), or the round box of a
// radio button (12 x 12), drawn into `box`, with its mark when checked.  The
// toolkit's check boxes and the DataWindow's check box columns draw with it.
void paint_check_box(gfx::Canvas& c, gfx::Rect box, bool checked, bool round);

// Writes a picture to a file named as the library names files (GBK, "\"
// allowed; the directory must exist); false and `error` set when it fails.
bool write_png(const gfx::Surface& picture, const rt::String& file, std::string* error = nullptr);

}  // namespace ui
