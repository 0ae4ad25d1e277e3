/*
 * Computes a scroll bar's geometry, hit testing, pointer input and painting. Every method derives
 * from bar_, range_, page_ and pos_, so place must run before the bar is used. press scrolls by a
 * line or a page through the ScrollTo callback, or starts a thumb drag by recording grab_ and
 * taking capture. drag maps the pointer back to a position, and release or cancel end the drag.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>

#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/units.h"

namespace ui {

namespace {
// Keeps a thumb grabbable when the page is a tiny share of the range. It is cut to the track's
// room when the track is shorter.
constexpr int kMinThumbPx = 8;

gfx::Rgb sys(int i) { return to_gfx(sys_colour(i)); }
void raised(gfx::Canvas& c, gfx::Rect r) { c.edge(r, true, sys(22), sys(16), sys(21), sys(20)); }
}  // namespace

void ScrollBar::place(gfx::Rect bar, long long range, long long page, long long pos) {
    bar_ = bar;
    range_ = std::max(0LL, range);
    // The page is at least 1. If range is 100 and page is 150, page becomes 100, so max_pos is 0
    // and pos is 0.
    page_ = std::clamp(page, 1LL, std::max(1LL, range_));
    pos_ = std::clamp(pos, 0LL, max_pos());
}

// The arrows are as long as the bar is thick, or share a short bar.
int ScrollBar::arrow_len() const {
    const int thick = vertical_ ? bar_.width() : bar_.height();
    // On a short bar the two arrows split its length. A vertical bar 16 wide and 20 tall gets
    // 10-pixel arrows and an empty track.
    return std::max(0, std::min(thick, (end() - start()) / 2));
}

gfx::Rect ScrollBar::span(int from, int to) const {
    return vertical_ ? gfx::Rect{bar_.left, from, bar_.right, to} : gfx::Rect{from, bar_.top, to, bar_.bottom};
}

gfx::Rect ScrollBar::back_arrow() const { return span(start(), track_start()); }
gfx::Rect ScrollBar::on_arrow() const { return span(track_end(), end()); }

gfx::Rect ScrollBar::thumb() const {
    const long long room = track_end() - track_start();
    // When all content fits, max_pos is 0, and returning here keeps the division below from
    // dividing by it.
    if (room <= 0 || range_ <= page_) return {};
    const int len = static_cast<int>(std::clamp<long long>(room * page_ / range_, std::min<long long>(kMinThumbPx, room), room));
    // With room 200, range 100 and page 25, len is 50. At pos 75, which is max_pos, the thumb
    // starts 150 pixels into the track, flush with its end.
    const int at = track_start() + static_cast<int>((room - len) * pos_ / max_pos());
    return span(at, at + len);
}

ScrollBar::Part ScrollBar::hit(int px, int py) const {
    if (!bar_.contains(px, py)) return Part::None;
    const int a = along(px, py);
    if (a < track_start()) return Part::LineBack;
    if (a >= track_end()) return Part::LineOn;
    const gfx::Rect t = thumb();
    if (t.empty()) return Part::None;  // a track without a thumb: nothing to scroll
    const int t0 = vertical_ ? t.top : t.left, t1 = vertical_ ? t.bottom : t.right;
    return a < t0 ? Part::PageBack : a < t1 ? Part::Thumb : Part::PageOn;
}

bool ScrollBar::press(Control& owner, int px, int py, long long line, const ScrollTo& to) {
    if (!bar_.contains(px, py)) return false;
    auto go = [&](long long by) { to(std::clamp(pos_ + by, 0LL, max_pos())); };
    switch (hit(px, py)) {
        case Part::LineBack: go(-line); break;
        case Part::LineOn: go(line); break;
        case Part::PageBack: go(-page_); break;
        case Part::PageOn: go(page_); break;
        case Part::Thumb: {
            const gfx::Rect t = thumb();
            // grab_ keeps the pressed point of the thumb under the pointer while it moves.
            grab_ = along(px, py) - (vertical_ ? t.top : t.left);
            desktop().set_capture(&owner);
            break;
        }
        case Part::None: break;
    }
    return true;
}

bool ScrollBar::drag(int px, int py, const ScrollTo& to) {
    if (grab_ < 0) return false;
    const gfx::Rect t = thumb();
    // room is the distance the thumb can travel. The division rounds to the nearest position: room
    // 150, max_pos 75 and at 100 give (7500+75)/150 = 50.
    const long long room = track_end() - track_start() - (vertical_ ? t.height() : t.width());
    if (t.empty() || room <= 0) return true;
    const long long at = std::clamp<long long>(along(px, py) - grab_ - track_start(), 0, room);
    to((at * max_pos() + room / 2) / room);
    return true;
}

bool ScrollBar::release(Control& owner) {
    if (grab_ < 0) return false;
    grab_ = -1;
    // Capture is cleared only while the owner still holds it, so capture taken by another control
    // is left alone.
    if (desktop().capture() == &owner) desktop().set_capture(nullptr);
    return true;
}

void ScrollBar::paint(gfx::Canvas& c) const {
    if (bar_.empty()) return;
    c.fill(bar_, sys(0));
    // The arrows: a raised button with a black triangle pointing away from the track.
    auto arrow = [&](gfx::Rect box, bool back) {
        if (box.empty()) return;
        c.fill(box, sys(15));
        raised(c, box);
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        for (int k = 0; k < 4; ++k) {
            // The rows of the triangle widen from k=0 to k=3. For the back arrow they start at
            // centre-2 and move forward, so the apex faces the bar's start. For the other arrow
            // they start at centre+1 and move back.
            const int at = back ? (vertical_ ? cy : cx) - 2 + k : (vertical_ ? cy : cx) + 1 - k;
            c.fill(vertical_ ? gfx::Rect{cx - k, at, cx + k + 1, at + 1} : gfx::Rect{at, cy - k, at + 1, cy + k + 1},
                   gfx::Rgb{});
        }
    };
    arrow(back_arrow(), true);
    arrow(on_arrow(), false);
    if (const gfx::Rect t = thumb(); !t.empty()) {
        c.fill(t, sys(15));
        raised(c, t);
    }
}

}  // namespace ui
