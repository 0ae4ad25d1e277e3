/*
 * Implements the base of windows and controls: geometry, visibility and enabling, child lists with
 * a shared z counter, message routing, focus, and the entry points for the user's pointer and
 * keys. A message first passes the desktop's hooks, then the events bound to its id, and only then
 * the standard processing. The object is re-checked for validity after each stage, since any
 * script may destroy it. mouse_input and key_input drop input for a control that does not take it,
 * activate the pressed window when needed, and end in the overridable on_* actions. Focus lives in
 * the Window's focus_ reference, and the mouse capture lives in the Desktop.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace ui {

Desktop& desktop() { return rt::Application::current().service<Desktop>(); }

namespace {
// Both names go through rt::event_key before comparing, so a control name matches whenever the two
// normalised keys are equal.
bool same_name(const rt::String& a, std::string_view b) { return rt::event_key(a.str()) == rt::event_key(b); }

// Covers ids 512 to 517 (move and both buttons) plus the wheel at 522; the ids between them are
// not mouse messages here.
bool is_mouse(std::uint32_t m) { return (m >= msg::MouseMove && m <= msg::RButtonUp) || m == msg::MouseWheel; }
// The notches of a wheel message's wParam.
int wheel_notches(std::uint32_t wparam) {
    // The high word is read as signed 16 bits, so a turn toward the user is negative: a high word
    // of 0xFF88 gives -120, which is -1 notch, and 240 gives 2. Division truncates, so 60 gives 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam >> 16)) / msg::kWheelDelta;
}

// Last z value handed out, shared by every object in the process: create_children reserves blocks
// from it and SetPosition(ToTop) takes the next value.
std::uint64_t g_z = 0;

}  // namespace

// --- WindowObject --------------------------------------------------------------

WindowObject::WindowObject() = default;
WindowObject::~WindowObject() = default;

rt::Integer WindowObject::Move(int x, int y) {
    x_ = x;
    y_ = y;
    on_geometry_changed();
    return 1;
}

rt::Integer WindowObject::Resize(int width, int height) {
    // Negative sizes clamp to 0: Resize(-5, 10) gives 0 by 10.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    on_geometry_changed();
    return 1;
}

int WindowObject::screen_x() const { return x_; }
int WindowObject::screen_y() const { return y_; }

rt::Integer WindowObject::PointerX() const {
    // The difference is truncated to 16 bits, so offsets beyond the int16 range wrap.
    return static_cast<std::int16_t>(desktop().pointer_x - screen_x());
}
rt::Integer WindowObject::PointerY() const {
    return static_cast<std::int16_t>(desktop().pointer_y - screen_y());
}

void WindowObject::set_visible(bool v) {
    // Capture is dropped only on a shown-to-hidden change, before the flag flips.
    if (!v && visible_) drop_capture_inside();
    visible_ = v;
}

void WindowObject::drop_capture_inside() {
    // Walks up from the captured control; if this object is that control or any of its holders,
    // the capture is released.
    if (!is_valid()) return;
    if (Control* held = desktop().capture())
        for (const rt::PowerObject* o = held; o; o = o->GetParent())
            if (o == this) {
                desktop().set_capture(nullptr);
                return;
            }
}

void WindowObject::set_enabled(bool v) {
    // Compared before enabled_ changes, because both the capture drop and WM_ENABLE depend on a
    // real change.
    bool changed = v != enabled_;
    // Disabling a window or a holder first takes the mouse capture from a
    // control inside it, so that a press in progress ends without a click.
    if (changed && !v) drop_capture_inside();
    enabled_ = v;
    // WM_ENABLE goes out only once a window id exists, with wParam 1 for enabled and 0 for
    // disabled.
    if (changed && handle() != 0 && is_valid()) deliver_message(msg::Enable, v ? 1 : 0, 0);
}

// The child gets its name and parent before joining children_, which owns it from then on.
void WindowObject::adopt_child(std::unique_ptr<Control> c, const rt::String& name) {
    c->set_name(name);
    c->set_parent(this);
    children_.push_back(std::move(c));
}

std::vector<Control*> WindowObject::controls() const {
    // Ended children stay in children_ but are skipped here and by every lookup built on this
    // list.
    std::vector<Control*> v;
    for (const auto& c : children_)
        if (c->is_valid()) v.push_back(c.get());
    return v;
}

Control* WindowObject::control(std::string_view name) const {
    // Direct children are searched before any nested user object, so a child named "x" wins over a
    // grandchild named "x". The nested search then goes child by child in creation order.
    for (const auto& c : children_)
        if (c->is_valid() && same_name(c->name(), name)) return c.get();
    for (const auto& c : children_)
        if (c->is_valid())
            if (Control* n = c->control(name)) return n;
    return nullptr;
}

std::vector<Control*> WindowObject::controls_back_to_front() const {
    std::vector<Control*> v = controls();
    // A stable sort keeps equal z values in creation order.
    std::stable_sort(v.begin(), v.end(), [](Control* a, Control* b) { return a->z_ < b->z_; });
    return v;
}

Control* WindowObject::child_at(int x, int y) const {
    // Front to back: the first visible control under the point is the one seen there.
    std::vector<Control*> v = controls_back_to_front();
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        Control* c = *it;
        if (!c->Visible()) continue;
        // Only the top hit_height() units are tested, so a drop-down's list area below its field
        // does not catch the point.
        if (x < c->X() || y < c->Y() || x >= c->X() + c->Width() || y >= c->Y() + c->hit_height()) continue;
        // The search recurses with coordinates relative to the child, and returns the innermost
        // control found, else the child itself.
        if (Control* inner = c->child_at(x - c->X(), y - c->Y())) return inner;
        return c;
    }
    return nullptr;
}

void WindowObject::bind_message(std::uint32_t msg_id, std::string event) {
    // Duplicates are allowed: several events bound to one id run in binding order until one
    // returns a nonzero value.
    bound_.emplace_back(msg_id, std::move(event));
}

std::optional<std::int32_t> WindowObject::route_message(std::uint32_t m, std::uint32_t w, std::int32_t l) {
    for (const auto& [id, event] : bound_) {
        // A binding whose event is not defined on the object is skipped.
        if (id != m || !has_event(event)) continue;
        // The message object carries the message to the event that runs for it.
        auto& message = rt::message();
        message.Number = rt::Long(static_cast<std::int32_t>(m));
        message.WordParm = rt::ULong(w);
        message.LongParm = rt::Long(l);
        rt::Args args;
        if (is_mouse(m)) {
            // Mouse events get the flags and the signed pixel x and y taken from the low and high
            // words of lParam.
            args = {rt::Arg(static_cast<long>(w)), rt::Arg(lparam_lo(l)), rt::Arg(lparam_hi(l))};
        } else if (m == msg::KeyDown || m == msg::KeyUp) {
            args = {rt::Arg(static_cast<long>(w)), rt::Arg(Control::keyflags())};
        } else if (m == msg::Size) {
            // Width and height are masked to unsigned 16 bits: make_lparam(800, 600) yields 800
            // and 600.
            args = {rt::Arg(static_cast<long>(w)), rt::Arg(lparam_lo(l) & 0xFFFF), rt::Arg(lparam_hi(l) & 0xFFFF)};
        } else if (m == msg::Enable) {
            args = {rt::Arg(w != 0)};
        } else {
            args = {rt::Arg(static_cast<unsigned>(w)), rt::Arg(static_cast<long>(l))};
        }
        rt::EventResult r = raise(event, args);
        // A value other than 0 consumes the message; 0 or none lets the
        // standard processing follow.
        if (r && *r != 0) return *r;
        // A script that destroyed the object ends the routing with 0, which the callers treat as
        // consumed.
        if (!is_valid()) return 0;
    }
    return std::nullopt;
}

std::int32_t WindowObject::deliver_message(std::uint32_t m, std::uint32_t w, std::int32_t l) {
    // Hooks, then bound events, then standard processing; validity is checked after each stage
    // because scripts run in each.
    if (!is_valid()) return 0;
    desktop().run_message_hooks(*this, m, w, l);
    if (!is_valid()) return 0;
    if (auto r = route_message(m, w, l)) return *r;
    if (!is_valid()) return 0;
    return default_message(m, w, l);
}

std::int32_t WindowObject::default_message(std::uint32_t m, std::uint32_t w, std::int32_t l) {
    switch (m) {
        // wParam carries the timer's id.
        case msg::Timer: deliver_timer(static_cast<std::int32_t>(w)); return 0;
        case msg::Paint: {
            if (Window* win = window()) {
                gfx::Rect r = surface_rect();
                // The canvas origin is the object's top-left corner on the window surface; drawing
                // is clipped to where that rectangle meets the window's current paint clip.
                gfx::Canvas c(win->surface(), gfx::Point{r.left, r.top}, r.intersect(win->paint_clip()));
                paint(c);
            }
            return 0;
        }
        case msg::SetFont:
            set_font_ = static_cast<std::int32_t>(w);
            // A nonzero lParam asks for a repaint with the new font.
            if (l) InvalidateRect();
            return 0;
        case msg::GetFont: return font_handle();
        case msg::Size:
        case msg::Enable: return 0;
        default: {
            // A message with no standard action raises "other" only when that event exists; with
            // no value returned the result is 0.
            if (!has_event("other")) return 0;
            rt::EventResult r = raise("other", {rt::Arg(static_cast<unsigned>(w)), rt::Arg(static_cast<long>(l))});
            return r ? *r : 0;
        }
    }
}

rt::Integer WindowObject::SetRedraw(bool on) {
    bool was = redraw_;
    redraw_ = on;
    // Only an off-to-on switch repaints; switching on while already on does nothing.
    if (on && !was) InvalidateRect();
    return 1;
}

gfx::Rect WindowObject::client_px() const {
    gfx::Rect r = surface_rect();
    return gfx::Rect{0, 0, r.width(), r.height()};
}

// The base places the rectangle at the origin; Control overrides it with its offset in the window.
gfx::Rect WindowObject::surface_rect() const { return gfx::Rect{0, 0, lu_to_px_x(width_), lu_to_px_y(height_)}; }

void WindowObject::InvalidateRect() {
    // Does nothing for an invalid or hidden object, or one whose redraw switch is off.
    if (!is_valid() || !redraw_ || !visible_) return;
    if (Window* w = window()) w->invalidate_region(surface_rect());
}

void WindowObject::paint(gfx::Canvas& c) {
    // A transparent BackColor paints nothing, so whatever lies underneath stays visible.
    if (is_transparent(BackColor)) return;
    c.fill(client_px(), pixel_colour(BackColor));
}

std::int32_t WindowObject::font_handle() { return set_font_; }

void WindowObject::size_changed(int old_width, int old_height) {
    // WM_SIZE is sent only with a window id, a valid object and an actual change; wParam is always
    // 0 here.
    if (handle() == 0 || !is_valid() || (old_width == width_ && old_height == height_)) return;
    deliver_message(msg::Size, 0, make_lparam(lu_to_px_x(width_), lu_to_px_y(height_)));
}

void WindowObject::create_children() {
    // The controls created together stand front to back in the order of the
    // control list (the first in front), above those created before them.
    std::size_t fresh = 0;
    for (const auto& c : children_)
        if (!c->constructed()) ++fresh;
    // Reserves one z value per new child: with g_z at 10 and three fresh children, front is 13,
    // g_z becomes 13, and the children get 13, 12 and 11. The first in the list is therefore in
    // front.
    std::uint64_t front = g_z + fresh;
    g_z = front;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Control* c = children_[i].get();
        // Already constructed children keep their window id and z value.
        if (c->constructed()) continue;
        c->z_ = front--;
        // Each child gets its id, then its own children are built, then its constructor event
        // runs, so a constructor sees its children ready.
        c->acquire_handle();
        c->create_children();
        c->begin_life();
    }
}

void WindowObject::destroy_children() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->end_life();
}

void WindowObject::end_life() {
    // Captured before the base ends the object, so children are destroyed only on the first
    // end_life and a repeated call does not cascade.
    bool was_valid = is_valid();
    rt::PowerObject::end_life();
    if (was_valid) destroy_children();
}

// --- Control ---------------------------------------------------------------------

Control::Control() {
    // The standard events are routed to the overridable virtuals of the same names.
    on("clicked", [this](const rt::Args&) { return clicked(); });
    on("doubleclicked", [this](const rt::Args&) { return doubleclicked(); });
    on("rbuttondown", [this](const rt::Args&) { return rbuttondown(); });
    on("getfocus", [this](const rt::Args&) { return getfocus(); });
    on("losefocus", [this](const rt::Args&) { return losefocus(); });
    on("timer", [this](const rt::Args&) { return timer(); });
    on("other", [this](const rt::Args& a) {
        // A missing or null argument reads as 0.
        std::uint32_t w =
            a.size() > 0 && !a[0].to_long().is_null() ? static_cast<std::uint32_t>(a[0].to_long().get()) : 0;
        std::int32_t l = a.size() > 1 && !a[1].to_long().is_null() ? a[1].to_long().get() : 0;
        return other(w, l);
    });
}

gfx::Rect Control::surface_rect() const {
    Window* w = window();
    if (!w) return gfx::Rect{0, 0, lu_to_px_x(width_), lu_to_px_y(height_)};
    // Position relative to the window's client origin, converted to pixels: a control at screen x
    // 150 in a window at screen x 100 starts at lu_to_px_x(50).
    int x = lu_to_px_x(screen_x() - w->screen_x()), y = lu_to_px_y(screen_y() - w->screen_y());
    return gfx::Rect{x, y, x + lu_to_px_x(width_), y + lu_to_px_y(height_)};
}

void Control::set_visible(bool v) {
    if (v == visible_) return;
    // What is hidden takes no input: a press on it (or inside it) ends
    // without a click, a dropped list closes unchosen, and the mouse is free
    // for what shows.
    if (!v) drop_capture_inside();
    Window* w = window();
    // The rectangle is taken before the flag flips; a window that is painting is not invalidated
    // again.
    gfx::Rect r = surface_rect();
    visible_ = v;
    // What lies under the control (or the control itself) shows again.
    if (w && handle() != 0 && is_valid() && !w->painting()) w->invalidate_region(r);
    // Only hiding is reported, so the desktop can move a focus the control no longer holds once
    // the script ends.
    if (!v && is_valid()) desktop().note_shown_change(*this);
}

void Control::set_enabled(bool v) {
    // Computed before the base call, which updates enabled_.
    const bool changed = v != enabled_;
    WindowObject::set_enabled(v);
    if (!changed || !is_valid()) return;
    InvalidateRect();
    if (!v) desktop().note_shown_change(*this);
}

rt::Integer Control::Move(int x, int y) {
    if (x == x_ && y == y_) return 1;
    // The old area is invalidated before the move and the new area after it, so both get
    // repainted.
    InvalidateRect();
    WindowObject::Move(x, y);
    InvalidateRect();
    return 1;
}

rt::Integer Control::Resize(int width, int height) {
    // The old size is kept so size_changed can decide whether WM_SIZE is due.
    int ow = width_, oh = height_;
    InvalidateRect();
    WindowObject::Resize(width, height);
    size_changed(ow, oh);
    InvalidateRect();
    return 1;
}

void Control::end_life() {
    // Invalidated before the base ends the object, while is_valid() and the window id still hold.
    if (Window* w = window(); w && is_valid() && handle() != 0 && visible_) w->invalidate_region(surface_rect());
    WindowObject::end_life();
}

Window* Control::window() const {
    // The nearest Window up the parent chain; nullptr for a control not yet placed in one.
    for (rt::PowerObject* p = GetParent(); p; p = p->GetParent())
        if (auto* w = dynamic_cast<Window*>(p)) return w;
    return nullptr;
}

int Control::screen_x() const {
    auto* p = parent_object();
    // Screen origin is the sum of the x offsets up the holder chain.
    return (p ? p->screen_x() : 0) + x_;
}

int Control::screen_y() const {
    auto* p = parent_object();
    return (p ? p->screen_y() : 0) + y_;
}

rt::Integer Control::SetFocus() {
    // Returns -1 for an invalid, unfocusable or disabled control, or when it has no valid window.
    if (!is_valid() || !focusable() || !Enabled()) return -1;
    Window* w = window();
    if (!w || !w->is_valid()) return -1;
    // A press on a frame whose sheet keeps the activation moves no focus.
    if (w == desktop().frame_press()) return 1;
    Control* old = w->focus_.get();
    if (old == this) return 1;
    // The new focus is stored before the old control's losefocus runs, so that script already sees
    // the new focus.
    w->focus_ = rt::Ref<Control>(this);
    if (old) old->focus_lost();
    // getfocus runs only if the losefocus script left this control valid and still focused.
    if (is_valid() && w->focus_.get() == this) focus_gained();
    // A control that does not show, or lies in a disabled holder, keeps the
    // focus only while the script that gave it runs.
    if (is_valid() && w->focus_.get() == this && !holds_focus()) desktop().note_lent_focus(*this);
    return 1;
}

bool Control::has_focus() const {
    Window* w = window();
    return w && w->focus_.get() == this;
}

bool Control::has_keyboard_focus() const { return desktop().focus() == this; }

void Control::focus_gained() {
    InvalidateRect();
    TriggerEvent("getfocus");
}
void Control::focus_lost() {
    InvalidateRect();
    TriggerEvent("losefocus");
}

rt::Integer Control::SetPosition(Position p) {
    // ToTop takes the next counter value and ToBottom uses 0, below every assigned value.
    if (p == Position::ToTop) z_ = ++g_z;
    else if (p == Position::ToBottom) z_ = 0;
    return 1;
}

rt::Integer Control::Drag(DragMode m) {
    // Both End and Cancel end the drag.
    if (m == DragMode::Begin) desktop().begin_drag(this);
    else desktop().end_drag();
    return 1;
}

int Control::keyflags() {
    auto& app = rt::Application::current();
    // Reads virtual keys 16 (Shift) and 17 (Ctrl) from the key-state table.
    return (app.key_down(16) ? rt::kShiftFlag : 0) | (app.key_down(17) ? rt::kCtrlFlag : 0);
}

bool Control::takes_input() const {
    for (const rt::PowerObject* o = this; o; o = o->GetParent())
        if (auto* w = dynamic_cast<const WindowObject*>(o); w && !w->Enabled()) return false;
    // Nor what does not show, nor while a response window blocks its window.
    return shows() && !desktop().blocked(window());
}

bool Control::shown_in_window() const {
    const Window* w = window();
    // The walk stops at the window; the window's own state is left to shows().
    for (const rt::PowerObject* o = this; o && o != w; o = o->GetParent())
        if (auto* x = dynamic_cast<const WindowObject*>(o); x && !x->Visible()) return false;
    return true;
}

bool Control::shows() const {
    const Window* w = window();
    return w && w->shows() && shown_in_window();
}

bool Control::holds_focus() const {
    if (!is_valid() || !focusable()) return false;
    const Window* w = window();
    for (const rt::PowerObject* o = this; o && o != w; o = o->GetParent())
        if (auto* x = dynamic_cast<const WindowObject*>(o); x && (!x->Visible() || !x->Enabled())) return false;
    return true;
}

void Control::mouse_input(std::uint32_t m, int x, int y, std::uint32_t flags) {
    if (!is_valid()) return;
    // The pixel lParam is built once for the hooks and bound events; the standard actions get
    // layout units.
    std::int32_t l = make_lparam(lu_to_px_x(x), lu_to_px_y(y));
    const bool takes = takes_input();
    // The key-state table follows the left button, and the desktop records
    // where a press went (nowhere, when the control takes no input).
    auto& app = rt::Application::current();
    if (m == msg::LButtonDown) {
        app.set_key(1, true);
        // Entry 1 of the key-state table tracks the left button, even for a control that rejects
        // the input.
        desktop().set_lbutton_down_target(takes ? this : nullptr);
    } else if (m == msg::LButtonUp) {
        app.set_key(1, false);
    } else if (m == msg::MouseMove) {
        app.set_key(1, (flags & kLeftButtonFlag) != 0);
    }
    if (!takes) return;
    // Holds the control so that ref.valid() can tell whether an activation or a hook script
    // destroyed it.
    rt::Ref<Control> ref(this);
    // A press on a control of a window that is not active activates that
    // window first (its activate event runs); then the press goes on.
    // A press on a control of an MDI frame whose sheet is active leaves the
    // sheet active, with its focus.
    rt::Ref<Window> frame_press;
    if (m == msg::LButtonDown || m == msg::RButtonDown || m == msg::LButtonDblClk) {
        // A press ends the hold of a menu bar on the keys.
        if (Window* a = desktop().active_window())
            if (Window* bar = a->menu_bar_window(); bar && bar->menu_keys()) bar->leave_menu_keys();
        if (Window* w = window(); w && w != desktop().active_window()) {
            if (desktop().frame_keeps_sheet(w)) {
                frame_press = rt::Ref<Window>(w);
            } else {
                desktop().activate(w);
                // After the window's activate event, the control may be gone or no longer take
                // input; the press then ends.
                if (!ref.valid() || !takes_input()) return;
            }
        }
    }
    // Sets the frame press only for a frame that keeps its sheet; the destructor restores the
    // previous value on every return path below.
    struct FramePress {
        rt::Ref<Window> before;
        explicit FramePress(Window* w) : before(desktop().frame_press()) {
            if (w) desktop().set_frame_press(w);
        }
        ~FramePress() { desktop().set_frame_press(before.get()); }
    } frame_scope(frame_press.get());
    desktop().run_message_hooks(*this, m, flags, l);
    if (!ref.valid()) return;
    // Any value ends the input: a nonzero event result, or the 0 that route_message returns when
    // the object died.
    if (route_message(m, flags, l)) return;
    if (!is_valid()) return;
    switch (m) {
        case msg::MouseMove: on_mouse_move(x, y, flags); break;
        case msg::LButtonDown: on_lbutton_down(x, y, flags); break;
        case msg::LButtonUp: on_lbutton_up(x, y, flags); break;
        case msg::LButtonDblClk: on_double_click(x, y, flags); break;
        case msg::RButtonDown: on_rbutton_down(x, y, flags); break;
        case msg::RButtonUp: on_rbutton_up(x, y, flags); break;
        case msg::MouseWheel: on_mouse_wheel(x, y, wheel_notches(flags)); break;
        default: break;
    }
}

void Control::key_input(std::uint32_t m, int vk) {
    if (!is_valid() || !takes_input()) return;
    // A release is given a different lParam from a press; both carry a repeat count of 1.
    std::int32_t l = m == msg::KeyUp ? static_cast<std::int32_t>(0xC0000001u) : 1;
    rt::Ref<Control> ref(this);
    desktop().run_message_hooks(*this, m, static_cast<std::uint32_t>(vk), l);
    if (!ref.valid()) return;
    if (route_message(m, static_cast<std::uint32_t>(vk), l)) return;
    if (!is_valid()) return;
    if (m == msg::KeyDown) on_key_down(vk, keyflags());
    else on_key_up(vk, keyflags());
}

std::int32_t Control::default_message(std::uint32_t m, std::uint32_t w, std::int32_t l) {
    // Sent mouse messages are converted back to layout units and go straight to the standard
    // actions, with no takes_input check, activation or key-state update.
    if (is_mouse(m)) {
        int x = px_to_lu_x(lparam_lo(l)), y = px_to_lu_y(lparam_hi(l));
        switch (m) {
            case msg::MouseMove: on_mouse_move(x, y, w); break;
            case msg::LButtonDown: on_lbutton_down(x, y, w); break;
            case msg::LButtonUp: on_lbutton_up(x, y, w); break;
            case msg::LButtonDblClk: on_double_click(x, y, w); break;
            case msg::RButtonDown: on_rbutton_down(x, y, w); break;
            case msg::RButtonUp: on_rbutton_up(x, y, w); break;
            case msg::MouseWheel: on_mouse_wheel(x, y, wheel_notches(w)); break;
        }
        return 0;
    }
    if (m == msg::KeyDown) {
        on_key_down(static_cast<int>(w), keyflags());
        return 0;
    }
    if (m == msg::KeyUp) {
        on_key_up(static_cast<int>(w), keyflags());
        return 0;
    }
    return WindowObject::default_message(m, w, l);
}

void Control::on_mouse_move(int, int, std::uint32_t) {}

// A control clicked on the release holds the mouse capture from the press
// until the release, as the system's buttons do, and is clicked only when
// the release is over it.
void Control::on_lbutton_down(int, int, std::uint32_t) {
    // A disabled control takes no press; SetFocus may run scripts, hence the validity check before
    // capturing.
    if (!Enabled()) return;
    if (focusable()) SetFocus();
    if (!is_valid()) return;
    pressed_ = true;
    desktop().set_capture(this);
}

void Control::on_lbutton_up(int x, int y, std::uint32_t) {
    const bool was = pressed_;
    // Releases the capture only if this control holds it.
    if (desktop().capture() == this) desktop().set_capture(nullptr);
    pressed_ = false;
    // A click needs the press to have begun here, the release inside the control and the control
    // enabled: a press at (5,5) released at (-1,3) does not click.
    if (was && is_over(x, y) && Enabled()) TriggerEvent("clicked");
}

void Control::on_double_click(int, int, std::uint32_t) {
    if (Enabled()) TriggerEvent("doubleclicked");
}

void Control::on_rbutton_down(int, int, std::uint32_t) {
    if (Enabled()) TriggerEvent("rbuttondown");
}

void Control::on_rbutton_up(int, int, std::uint32_t) {}

void Control::on_key_down(int vk, int flags) {
    // Unhandled key presses go to the window's dialog keys, with this control as the source.
    if (Window* w = window()) w->dialog_key(vk, flags, this);
}

void Control::on_key_up(int, int) {}

// Each drag hook raises its event with the dragged control as the only argument.
void Control::drag_enter(Control& source) { TriggerEvent("dragenter", {rt::Arg(source)}); }
void Control::drag_within(Control& source, int, int) { TriggerEvent("dragwithin", {rt::Arg(source)}); }
void Control::drag_leave(Control& source) { TriggerEvent("dragleave", {rt::Arg(source)}); }
void Control::drag_drop(Control& source) { TriggerEvent("dragdrop", {rt::Arg(source)}); }

}  // namespace ui
