// What the windows of this folder share: placing a control, the 宋体
// 10-point face of their texts and buttons, a button whose clicked event
// runs an action the window gives it, and centring a window on the screen.
#pragma once

#include <functional>

#include "platform/runtime/system.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace query {

inline void place(ui::WindowObject& c, int x, int y, int width, int height) {
    c.Move(x, y);
    c.Resize(width, height);
}

// 宋体 at 10 points, weight 400, GB2312, variable pitch.
inline void song_10(ui::Font& f) {
    f.FaceName = "宋体";
    f.TextSize = -10;
    f.Weight = 400;
    f.CharSet = 134;
    f.FontPitch = 2;
}

// A button (command or picture) whose clicked event runs `action`.
template <class Base>
class Actioned : public Base {
public:
    std::function<void()> action;

protected:
    rt::EventResult clicked() override {
        if (action) action();
        return rt::no_value;
    }
};
using ActionButton = Actioned<ui::CommandButton>;

// Moves a window to the middle of the screen: each coordinate is half of
// the screen's size in layout units less the window's, truncated toward
// zero, so a window larger than the screen gets a negative position.
inline void center_on_screen(ui::Window& w) {
    rt::Environment env;
    rt::GetEnvironment(env);
    const long width = rt::px_to_lu_x(env.ScreenWidth.is_null() ? 0 : env.ScreenWidth.get());
    const long height = rt::px_to_lu_y(env.ScreenHeight.is_null() ? 0 : env.ScreenHeight.get());
    w.Move(static_cast<int>((width - w.Width()) / 2), static_cast<int>((height - w.Height()) / 2));
}

}  // namespace query
