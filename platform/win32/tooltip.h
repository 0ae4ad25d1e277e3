// The tooltip window ("tooltips_class32"): a tool table keyed by (control
// window, id), the window's settings, and the tip it shows.
//
// Tools are added, removed, retexted, moved and tracked by the TTM_*
// messages (records through SendMessageA).  A tool's text is copied from the
// memory block its TOOLINFO names when the tool is added or retexted.  A tip
// shows at once (no delay):
//   - for a tool with TTF_SUBCLASS, when its control gets a mouse move inside
//     the tool's rectangle (the window watches the control's messages);
//   - for any tool, when a mouse move of its control is relayed
//     (TTM_RELAYEVENT) with the point inside the tool's rectangle;
//   - for a tracking tool, while tracking is on, at the tracking position.
// It hides when a move falls outside every tool, on a button press, when the
// pointer has left the tool's control, and with its tool or window; a tool
// whose control was destroyed, or whose text is empty, never shows.  The visible tip is drawn over
// the screen picture (ui::render_screen).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/runtime/object.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"

namespace win32 {

struct Tool {
    std::int32_t hwnd = 0;
    std::int32_t id = 0;
    std::int32_t flags = 0;
    RECT rect;            // client pixels of the control
    std::string text;     // GBK
    bool tracking = false;
};

// The tip on the screen.
struct VisibleTip {
    std::int32_t window = 0;  // the tooltip window
    std::int32_t hwnd = 0;    // the tool's control
    std::int32_t id = 0;
    std::string text;         // GBK
    int x = 0, y = 0;         // top left corner on the screen (pixels)
    bool balloon = false;
};

class TooltipWindow : public NativeWindow {
public:
    // Settings of the whole window.
    bool balloon() const noexcept { return (style & TTS_BALLOON) != 0; }
    std::int32_t max_width = -1;
    std::uint32_t bk_colour;
    std::uint32_t text_colour;
    std::string title;     // GBK
    std::int32_t title_icon = 0;
    std::int32_t font = 0;  // 0: the system font
    int track_x = 0, track_y = 0;

    TooltipWindow();
    const std::vector<Tool>& tools() const noexcept { return tools_; }
    const Tool* tool(std::int32_t hwnd, std::int32_t id) const;
    // The tip this window shows, when it shows one.
    std::optional<VisibleTip> visible();

    std::int32_t deliver_message(std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam) override;
    std::int32_t deliver_record(std::uint32_t msg, std::uint32_t wparam, const rt::RecordParam& lparam) override;
    void destroy_window() override;
    void end_life() override;

    // Draws the visible tip on a screen picture.
    void paint_tip(gfx::Canvas& screen);

private:
    Tool* find(std::int32_t hwnd, std::int32_t id);
    void watch(std::int32_t hwnd);
    void unwatch_unused();
    // A mouse message of a control (client pixels), relayed or watched.
    void mouse(std::int32_t hwnd, std::uint32_t msg, int x, int y, bool watched);
    void show(const Tool& t, int sx, int sy);
    void hide() { shown_.reset(); }

    std::vector<Tool> tools_;
    std::vector<std::pair<std::int32_t, int>> hooks_;  // control window, hook id
    struct Shown {
        std::int32_t hwnd, id;
        int x, y;
    };
    std::optional<Shown> shown_;
};

// The tooltip windows of the application and the tip on the screen.
class Tooltips {
public:
    Tooltips();
    ~Tooltips();
    std::int32_t create(std::uint32_t ex_style, std::uint32_t style);
    TooltipWindow* window(std::int32_t hwnd) const;
    std::vector<TooltipWindow*> windows() const;
    // The tip on the screen (the newest window's, when several show one).
    std::optional<VisibleTip> visible_tip() const;

private:
    std::vector<rt::Ref<TooltipWindow>> windows_;
    int overlay_ = 0;
};

Tooltips& tooltips();

}  // namespace win32
