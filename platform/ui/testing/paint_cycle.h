// What the paint cycle left on a window's surface where a control lies,
// against a whole paint of that control alone: the two must be the same.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace ui::checks {

// Runs the window's pending paints, writes the control's part of the
// surface to `png` under the test's temporary folder, and fails the test
// where it differs from a whole paint of the control.
inline void expect_cycle_equals_whole(Window& w, Control& c, const std::string& png) {
    w.paint_pending();
    const gfx::Rect r = c.surface_rect();
    gfx::Surface mid(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) mid.set_pixel(x, y, w.surface().pixel(r.left + x, r.top + y));
    EXPECT_TRUE(write_png(mid, rt::String::from_utf8(::testing::TempDir() + png)));
    const gfx::Surface whole = render_control(c);
    bool same = whole.width() == mid.width() && whole.height() == mid.height();
    for (int y = 0; same && y < mid.height(); ++y)
        for (int x = 0; same && x < mid.width(); ++x) same = mid.pixel(x, y) == whole.pixel(x, y);
    EXPECT_TRUE(same) << png;
}

}  // namespace ui::checks
