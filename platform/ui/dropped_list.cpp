/*
 * Implements the dropped list of a drop-down field and its search by typing. The owner calls open,
 * then place before any input or painting; until place runs, lines() falls back to the item count
 * clamped to the most lines. Each change of highlight, top or count goes through fit, which clamps
 * both to the items and keeps the scroll bar in step. Each input handler returns an Outcome and
 * leaves choosing and closing to the owner. TypeAhead keeps what was typed within a second and
 * searches the items, wrapping at the end.
 */
#include "platform/ui/dropped_list.h"

#include <algorithm>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
constexpr int kBorder = 1;
// Converts the system colour at index i into a gfx colour for painting.
gfx::Rgb sys(int i) { return to_gfx(sys_colour(i)); }
}  // namespace

// --- search by typing ------------------------------------------------------------

const std::string& TypeAhead::add(std::string_view typed, std::int64_t now_ms, bool* fresh) {
    // The second is counted from the last keystroke, since at_ moves each time: "a" at 0 and "b"
    // at 800 give "ab", but "b" at 1900 starts again with "b".
    const bool again = typed_.empty() || now_ms - at_ > 1000;
    if (again) typed_.assign(typed);
    else typed_.append(typed);
    at_ = now_ms;
    if (fresh) *fresh = again;
    return typed_;
}

long TypeAhead::find(long count, const std::function<std::string(long)>& text, long from, std::string_view prefix) {
    // An empty list or an empty prefix matches nothing.
    if (count <= 0 || prefix.empty()) return 0;
    // Wraps `from` into 0..count-1: with count 5, -1 becomes 4 and 7 becomes 2.
    from = ((from % count) + count) % count;
    for (long k = 0; k < count; ++k) {
        // Turns the 0-based position into a 1-based index: from 2 with count 5 tries items 3, 4,
        // 5, 1, 2.
        const long i = (from + k) % count + 1;
        if (rt::istarts_with(text(i), prefix)) return i;
    }
    return 0;
}

// --- the list ----------------------------------------------------------------------

void DroppedList::open(Count count, Text text, long highlighted, int most_lines) {
    open_ = true;
    count_ = std::move(count);
    text_ = std::move(text);
    // Shows at least one line, even when asked for 0 or fewer.
    most_ = std::max(1, most_lines);
    // 0 marks the list as not placed yet, so lines() counts from the items.
    shown_ = 0;
    top_ = 1;
    highlighted_ = 0;
    pressed_ = Press::None;
    typed_.clear();
    rect_ = {};
    // An empty bar rect stops fit from placing the bar until place gives it room.
    bar_.place({}, 0, 0, 0);
    // Runs last, so the highlight is clamped to the new count and scrolled into view.
    highlight(highlighted);
}

void DroppedList::close() {
    open_ = false;
    // With the owner's functions gone, count() is 0 and text() returns empty.
    count_ = nullptr;
    text_ = nullptr;
    highlighted_ = 0;
    top_ = 1;
    shown_ = 0;
    rect_ = {};
    pressed_ = Press::None;
    // Ends any thumb drag that is still going.
    bar_.cancel();
    bar_.place({}, 0, 0, 0);
}

std::string DroppedList::text(long index) const {
    // Out-of-range indexes never reach the owner's function.
    if (!open_ || !text_ || index < 1 || index > count()) return {};
    return text_(index);
}

int DroppedList::lines() const {
    if (!open_) return 0;
    if (shown_ > 0) return shown_;
    // Before placement the lines follow the items: 20 items with at most 8 give 8; 0 items give 1.
    return static_cast<int>(std::clamp<long>(count(), 1, most_));
}

// The last top that still fills the view: 20 items in 8 lines give 13; fewer items than lines give
// 1.
long DroppedList::last_top() const { return std::max(1L, count() - lines() + 1); }

void DroppedList::fit() {
    const long n = count();
    highlighted_ = std::clamp(highlighted_, 0L, n);
    // Runs after every change, so a top past the end is pulled back to a full view.
    top_ = std::clamp(top_, 1L, last_top());
    // The bar shows where the view is.
    if (!bar_.rect().empty()) bar_.place(bar_.rect(), n, lines(), top_ - 1);
}

void DroppedList::highlight(long index) {
    if (!open_) return;
    highlighted_ = std::clamp(index, 0L, count());
    if (highlighted_ > 0) {
        if (highlighted_ < top_) top_ = highlighted_;
        // Scrolls as little as it can: highlight 15 with top 1 and 8 lines sets top to 8, so item
        // 15 is the last line.
        if (highlighted_ >= top_ + lines()) top_ = highlighted_ - lines() + 1;
    }
    fit();
}

void DroppedList::scroll_to(long top) {
    if (!open_) return;
    top_ = top;
    fit();
}

void DroppedList::place(gfx::Rect field, int width, int line_height, gfx::Rect bounds, bool bar,
                        const gfx::FontSpec& font) {
    if (!open_) return;
    font_ = font;
    line_ = std::max(1, line_height);
    const long n = count();
    const int want = static_cast<int>(std::clamp<long>(n, 1, most_));
    const int below = bounds.bottom - field.bottom, above = field.top - bounds.top;
    // The height including both borders: 8 lines of 16 px need 130 px.
    const int need = want * line_ + 2 * kBorder;
    int lines = want;
    // Below first, then above; otherwise the side with more room, with fewer lines: 60 px below
    // and a 16 px line give (60-2)/16 = 3 lines.
    if (need <= below) above_ = false;
    else if (need <= above) above_ = true;
    else {
        above_ = above > below;
        lines = std::clamp((std::max(below, above) - 2 * kBorder) / line_, 1, want);
    }
    const int before = shown_;
    shown_ = lines;
    // Placed with other lines than before, it shows its highlight.
    if (before != lines && highlighted_ > 0) {
        if (highlighted_ < top_) top_ = highlighted_;
        if (highlighted_ >= top_ + lines) top_ = highlighted_ - lines + 1;
    }
    const int height = lines * line_ + 2 * kBorder;
    width = std::max(width, 2 * kBorder + 1);
    int left = field.left;
    if (left + width > bounds.right) left = bounds.right - width;
    // Applied after the shift left, so the left edge of bounds wins when the list is wider than
    // the room.
    left = std::max(left, bounds.left);
    const int top = above_ ? field.top - height : field.bottom;
    rect_ = gfx::Rect::xywh(left, top, width, height);
    // Runs after shown_ is set, so top is clamped against the lines as placed.
    fit();
    const gfx::Rect inner = rect_.inset(kBorder);
    // The bar's range is the item count, its page is the lines shown and its position is top_-1
    // (0-based).
    if (bar && n > lines && inner.width() > 2 * ScrollBar::kThickness)
        bar_.place({inner.right - ScrollBar::kThickness, inner.top, inner.right, inner.bottom}, n, lines, top_ - 1);
    else
        bar_.place({}, 0, 0, 0);
}

gfx::Rect DroppedList::room(const Control& owner) {
    Window* w = owner.window();
    if (!w) return {};
    // The screen, in the pixels of the window's client area: a dropped list
    // reaches past its window as the system's does.
    auto& env = rt::Application::current().environment();
    // Falls back to 1024x768 when the environment gives no screen size.
    const int sw = env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get();
    const int sh = env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get();
    const int ox = lu_to_px_x(w->screen_x()), oy = lu_to_px_y(w->screen_y());
    // The screen, moved so that the window's screen position, in pixels, lies at 0,0.
    return gfx::Rect{-ox, -oy, sw - ox, sh - oy};
}

gfx::Rect DroppedList::rows() const {
    gfx::Rect r = rect_.inset(kBorder);
    // The bar's strip is left out of the rows, so a press there hits no item.
    if (!bar_.rect().empty()) r.right = bar_.rect().left;
    return r;
}

long DroppedList::item_at(int px, int py) const {
    if (!open_) return 0;
    const gfx::Rect r = rows();
    if (!r.contains(px, py)) return 0;
    // With top 5 and 16 px lines, a point 40 px below the rows' top gives 5 + 2 = item 7.
    const long i = top_ + (py - r.top) / line_;
    // A point inside the rows but past the last item, or below the last shown line, hits none.
    return i >= 1 && i <= count() && i < top_ + lines() ? i : 0;
}

DroppedList::Outcome DroppedList::key(int vk, bool alt, bool field_types) {
    if (!open_) return Outcome::Ignored;
    const long n = count();
    // One line is kept from the page before: 8 lines give a page of 7.
    const long page = std::max(1, lines() - 1);
    // Any move ends the current typed search; on an empty list the key is still taken.
    auto go = [&](long to) {
        typed_.clear();
        if (n > 0) highlight(std::clamp(to, 1L, n));
        return Outcome::Taken;
    };
    switch (vk) {
        case 38:  // Up
        case 40:  // Down
            if (alt) return Outcome::Closed;
            // With no highlight, both directions start at the first item.
            return go(highlighted_ == 0 ? 1 : highlighted_ + (vk == 40 ? 1 : -1));
        case 37:  // Left
        case 39:  // Right
            // These keys belong to the field when it takes typing.
            if (field_types || alt) return Outcome::Ignored;
            return go(highlighted_ == 0 ? 1 : highlighted_ + (vk == 39 ? 1 : -1));
        case 33: return alt ? Outcome::Ignored : go(highlighted_ == 0 ? 1 : highlighted_ - page);  // Page Up
        case 34: return alt ? Outcome::Ignored : go(highlighted_ + page);                          // Page Down
        case 36: return field_types || alt ? Outcome::Ignored : go(1);                              // Home
        case 35: return field_types || alt ? Outcome::Ignored : go(n);                              // End
        // Enter without a highlight closes without choosing.
        case 13: return highlighted_ > 0 ? Outcome::Chosen : Outcome::Closed;                       // Enter
        case 27: return Outcome::Closed;                                                            // Esc
        case 115: return alt ? Outcome::Ignored : Outcome::Closed;                                  // F4 (Alt+F4 is the window's)
        case 9: return Outcome::ClosedGoOn;                                                         // Tab
        default: return Outcome::Ignored;
    }
}

bool DroppedList::type_ahead(std::string_view typed, std::int64_t now_ms) {
    // Control characters below 32 are not search text.
    if (!open_ || typed.empty() || static_cast<unsigned char>(typed[0]) < 32) return false;
    bool fresh = false;
    const std::string& prefix = typed_.add(typed, now_ms, &fresh);
    // A new search starts after the highlighted item; one that goes on
    // tries the highlighted item first.
    const long from = highlighted_ == 0 ? 0 : fresh ? highlighted_ : highlighted_ - 1;
    const long found = TypeAhead::find(count(), text_, from, prefix);
    if (found > 0) highlight(found);
    // The keystroke counts as taken even when nothing matched.
    return true;
}

bool DroppedList::highlight_prefix(std::string_view text) {
    if (!open_) return false;
    const long found = TypeAhead::find(count(), text_, 0, text);
    if (found > 0) highlight(found);
    else highlighted_ = 0;
    return true;
}

bool DroppedList::wheel(int notches) {
    if (!open_ || notches == 0) return false;
    // Positive notches scroll up: 2 notches from top 10 give 4, and fit clamps the result.
    scroll_to(top_ - static_cast<long>(notches) * kWheelLines);
    return true;
}

DroppedList::Outcome DroppedList::press(Control& owner, int px, int py) {
    if (!open_) return Outcome::Ignored;
    pressed_ = Press::None;
    // Tested before the list rect, which contains the bar; the bar reports 0-based positions,
    // hence the +1.
    if (bar_.rect().contains(px, py)) {
        pressed_ = Press::Bar;
        bar_.press(owner, px, py, 1, [this](long long to) { scroll_to(static_cast<long>(to) + 1); });
        return Outcome::Taken;
    }
    if (rect_.contains(px, py)) {
        // A press on the border or below the last item is taken but highlights nothing.
        if (const long i = item_at(px, py)) {
            highlight(i);
            pressed_ = Press::Item;
        }
        return Outcome::Taken;
    }
    return Outcome::Closed;
}

bool DroppedList::move(int px, int py) {
    if (!open_) return false;
    if (bar_.dragging()) {
        const long before = top_;
        bar_.drag(px, py, [this](long long to) { scroll_to(static_cast<long>(to) + 1); });
        // True only when the drag actually moved the view.
        return top_ != before;
    }
    const long i = item_at(px, py);
    // Leaving the items keeps the last highlight.
    if (i == 0 || i == highlighted_) return false;
    highlight(i);
    return true;
}

DroppedList::Outcome DroppedList::release(int px, int py) {
    if (!open_) return Outcome::Ignored;
    const Press was = pressed_;
    pressed_ = Press::None;
    // A release after a press on the bar never chooses, even over an item.
    if (was == Press::Bar) {
        // The thumb's drag ends; the owner keeps the capture the list holds.
        bar_.cancel();
        return Outcome::Taken;
    }
    // Whatever else the press hit, a release over an item chooses it.
    if (const long i = item_at(px, py)) {
        highlight(i);
        return Outcome::Chosen;
    }
    return Outcome::Ignored;
}

void DroppedList::paint(gfx::Canvas& c) const {
    if (!open_ || rect_.empty()) return;
    c.fill(rect_, sys(5));
    gfx::Pen frame{gfx::Rgb{}, 1};
    c.rectangle(rect_, &frame, nullptr);
    const gfx::Rect r = rows();
    // Saved so the bar and anything painted later are not clipped to the rows.
    const gfx::Rect clip = c.clip();
    c.clip_to(r);
    const long n = count();
    // Only the drawn lines read their text from the owner.
    for (int k = 0; k < lines(); ++k) {
        const long i = top_ + k;
        if (i > n) break;
        const gfx::Rect line{r.left, r.top + k * line_, r.right, r.top + (k + 1) * line_};
        const bool hot = i == highlighted_;
        if (hot) c.fill(line, sys(13));
        gfx::Rect t{line.left + 2, line.top, line.right - 2, line.bottom};
        // Item texts are GBK and are converted to UTF-8 for the canvas.
        c.text(rt::gbk_to_utf8(text_(i)), t, font_, sys(hot ? 14 : 8),
               gfx::text::VCenter | gfx::text::SingleLine | gfx::text::NoPrefix);
    }
    c.set_clip(clip);
    bar_.paint(c);
}

}  // namespace ui
