// What the windows of this folder share: placing a control, the 宋体
// 10-point face of their texts and buttons, and a command button whose
// clicked event runs an action the window gives it.
#pragma once

#include <functional>

#include "platform/ui/controls.h"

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

class ActionButton : public ui::CommandButton {
public:
    std::function<void()> action;

protected:
    rt::EventResult clicked() override {
        if (action) action();
        return rt::no_value;
    }
};

}  // namespace query
