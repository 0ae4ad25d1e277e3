/*
 * Drives the user interface the way a user would, for tests: the pointer, button presses, the
 * wheel, keys, typed text, list, tree and menu choices, and the boxes of a window's title bar.
 * Most steps that reach a window or control run as a function passed to app().dispatch. The
 * constructor registers the driver as the desktop's open observer, the application's modal driver
 * and its idle hook, and the destructor puts back what was there before. Actions registered for a
 * window class wait in expected_ until a window of that class opens, then wait in ready_: response
 * windows' actions run from the modal loop, the others when the loop is idle. Dialog answers are
 * queued in the desktop's ScriptedAnswers, and every fault goes to one failure handler shared by
 * the whole process.
 */
#include "platform/ui/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/runtime/encoding.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint.h"

namespace ui {

namespace {
rt::Application& app() { return rt::Application::current(); }

// The default failure handler. stderr is flushed before abort so that the message is not lost when
// the process ends.
void abort_with(const std::string& message) {
    std::fprintf(stderr, "ui::TestDriver: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// Shared by every TestDriver and by tree_point below; set_failure_handler keeps it from ever being
// null.
TestDriver::FailureHandler g_failure_handler = &abort_with;
}  // namespace

void TestDriver::set_failure_handler(FailureHandler handler) noexcept {
    // Passing a null handler restores abort_with, so the calls to g_failure_handler need no null
    // check.
    g_failure_handler = handler ? handler : &abort_with;
}

TestDriver::FailureHandler TestDriver::failure_handler() noexcept { return g_failure_handler; }

// The previous modal driver and idle hook are saved so that the destructor can restore them; the
// observer id is kept so that it can be removed.
TestDriver::TestDriver() {
    Desktop& d = desktop();
    observer_ = d.add_open_observer([this](Window& w) { opened(w); });
    previous_modal_ = app().set_modal_driver([this](const rt::String&) { return act_in_modal_loop(); });
    previous_idle_ = app().idle_hook;
    app().idle_hook = [this] { run_ready(); };
}

// The hooks are removed before verify runs, so a failure handler that aborts or throws still
// leaves the application without callbacks into a dead driver.
TestDriver::~TestDriver() {
    desktop().remove_open_observer(observer_);
    app().set_modal_driver(std::move(previous_modal_));
    app().idle_hook = std::move(previous_idle_);
    verify();
}

// Every step below that must run as the application's own work goes through this call.
void TestDriver::act(const std::function<void()>& f) { app().dispatch(f); }

// --- windows ----------------------------------------------------------------------

void TestDriver::when_opens(std::string_view class_name, std::function<void(Window&)> a) {
    // A required action: if no window of this class opens, or the window closes before the action
    // runs, verify reports it. Class names are compared through rt::event_key on both sides.
    expected_.push_back(Expect{rt::event_key(class_name), std::move(a), true});
}

// Optional: if the action is never used, it is dropped silently.
void TestDriver::may_open(std::string_view class_name, std::function<void(Window&)> a) {
    expected_.push_back(Expect{rt::event_key(class_name), std::move(a), false});
}

// Counts the actions still waiting for their window to open plus those waiting to run.
std::size_t TestDriver::pending_window_actions() const noexcept { return expected_.size() + ready_.size(); }

// Only a required action counts as a fault. It is kept in unused_ until verify reports it.
void TestDriver::dropped(const Ready& r) {
    if (r.required) unused_.push_back("the window " + r.cls + " closed before its when_opens action ran");
}

// Collects the faults from three sources: actions whose window closed too soon, windows that never
// opened, and windows that opened but whose action never ran. It clears all three and reports each
// fault through the handler, so with the default handler the first fault ends the process. Returns
// true when there were none.
bool TestDriver::verify() {
    std::vector<std::string> faults = std::move(unused_);
    unused_.clear();
    for (const Expect& e : expected_)
        if (e.required) faults.push_back("when_opens(\"" + e.cls + "\") was never used: no such window opened");
    for (const Ready& r : ready_)
        if (r.required) faults.push_back("the window " + r.cls + " opened but its when_opens action never ran");
    expected_.clear();
    ready_.clear();
    for (const std::string& f : faults) g_failure_handler(f);
    return faults.empty();
}

// The first expectation that matches is consumed, so each opening uses one action: two when_opens
// calls for the same class serve the first two windows of that class, in order. A window that no
// expectation names is ignored.
void TestDriver::opened(Window& w) {
    std::string cls = rt::event_key(w.ClassName().str());
    for (auto it = expected_.begin(); it != expected_.end(); ++it) {
        if (it->cls != cls) continue;
        ready_.push_back(Ready{rt::Ref<Window>(&w), std::move(it->act), w.type == WindowType::Response, it->required, cls});
        expected_.erase(it);
        return;
    }
}

// Runs from the application's modal loop. It takes ready actions first in, first out, whatever
// their modal flag, and runs only the first one whose window is still open, then returns true.
// Actions on windows that have closed are dropped on the way, and the result is false once the
// queue is empty.
bool TestDriver::act_in_modal_loop() {
    while (!ready_.empty()) {
        Ready r = std::move(ready_.front());
        ready_.pop_front();
        if (Window* w = r.window.get(); w && w->is_open()) {
            r.act(*w);
            return true;
        }
        dropped(r);
    }
    return false;
}

// The idle hook.
void TestDriver::run_ready() {
    // Actions on windows that are not modal run when the loop is idle.
    for (std::size_t i = 0; i < ready_.size();) {
        if (ready_[i].modal) {
            ++i;
            continue;
        }
        Ready r = std::move(ready_[i]);
        // i goes back to 0 after each action, because an action can open windows (adding to
        // ready_) or run a modal loop that takes entries, which makes the index stale. Example:
        // with [modal A, B, C], the loop skips A and runs B, starts again, skips A and runs C, and
        // ends with A still waiting.
        ready_.erase(ready_.begin() + static_cast<std::ptrdiff_t>(i));
        if (Window* w = r.window.get(); w && w->is_open()) r.act(*w);
        else dropped(r);
        i = 0;
    }
}

Window* TestDriver::find_window(std::string_view class_name) const {
    std::string cls = rt::event_key(class_name);
    auto v = desktop().windows();
    // windows() lists the least recently active window first, so walking it backwards finds the
    // most recently active window of the class.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (rt::event_key((*it)->ClassName().str()) == cls) return *it;
    return nullptr;
}

// --- pointer ------------------------------------------------------------------------

void TestDriver::set_pointer(int sx, int sy) {
    desktop().pointer_x = sx;
    desktop().pointer_y = sy;
}

void TestDriver::set_pointer(const WindowObject& o, int x, int y) { set_pointer(o.screen_x() + x, o.screen_y() + y); }

// A control that holds the capture takes the point wherever it lies. rx and ry must not be null;
// they are written only when a control is found, relative to that control.
Control* TestDriver::target_at(int sx, int sy, int* rx, int* ry) const {
    Control* c = desktop().capture();
    if (!c) c = desktop().control_at(sx, sy);
    if (c) {
        *rx = sx - c->screen_x();
        *ry = sy - c->screen_y();
    }
    return c;
}

void TestDriver::move(int sx, int sy) {
    set_pointer(sx, sy);
    act([&] {
        Desktop& d = desktop();
        int x = 0, y = 0;
        Control* c = target_at(sx, sy, &x, &y);
        // While dragging, the control under the pointer is tracked apart from the capture. The old
        // target gets drag_leave before the new one gets drag_enter, and drag_within follows on
        // every move that has a target.
        if (Control* src = d.dragged()) {
            Control* over = d.control_at(sx, sy);
            if (over && d.blocked(over->window())) over = nullptr;  // no drop behind a response window
            Control* before = d.drag_over();
            if (before && before != over) before->drag_leave(*src);
            if (over && over != before) over->drag_enter(*src);
            d.set_drag_over(over);
            if (over) over->drag_within(*src, sx - over->screen_x(), sy - over->screen_y());
        }
        if (!c) return;
        // The reference is read again after the SetCursor message, so a script that destroys the
        // control ends the move instead of reaching a control that is gone.
        rt::Ref<Control> ref(c);
        // Without capture the control is first asked for its cursor
        // (WM_SETCURSOR: HTCLIENT in the low word, the mouse message above).
        if (!d.capture() && !d.blocked(c->window()))
            c->deliver_message(msg::SetCursor, static_cast<std::uint32_t>(c->handle()), make_lparam(1, msg::MouseMove));
        // The left-button flag is set while this driver's press is held, so a move between
        // mouse_down and mouse_up reads as a drag.
        if (Control* t = ref.get()) t->mouse_input(msg::MouseMove, x, y, left_down_ ? kLeftButtonFlag : 0);
    });
}

void TestDriver::move_to(const WindowObject& o, int x, int y) { move(o.screen_x() + x, o.screen_y() + y); }

void TestDriver::mouse_down(Control& c, int x, int y) {
    set_pointer(c, x, y);
    rt::Ref<Control> ref(c);
    left_down_ = true;
    // mouse_up compares the count at release with this one to tell whether a dialog came up during
    // the press.
    dialogs_at_press_ = desktop().dialogs_shown();
    act([&] {
        Control* t = desktop().capture();
        if (!t) t = ref.get();
        // The coordinates come from the desktop's pointer relative to the target, which can be the
        // capture holder rather than c.
        if (t)
            t->mouse_input(msg::LButtonDown, desktop().pointer_x - t->screen_x(), desktop().pointer_y - t->screen_y(),
                           kLeftButtonFlag);
    });
}

void TestDriver::wheel(Control& c, int x, int y, int notches) {
    set_pointer(c, x, y);
    const int sx = desktop().pointer_x, sy = desktop().pointer_y;
    // One message carries at most what its 16 bits hold; a longer turn
    // comes as several, as the system sends it.
    constexpr int kMost = 32767 / msg::kWheelDelta;
    while (notches != 0) {
        const int now = std::clamp(notches, -kMost, kMost);
        notches -= now;
        act([&] {
            // A dropped list holds the capture: the wheel scrolls it
            // wherever the pointer is.
            Control* t = desktop().capture();
            if (!t) t = desktop().control_at(sx, sy);
            if (!t) return;
            // The signed delta fills the high word of wparam. For example, with a delta of 120, -2
            // notches gives -240, which is 0xFF10.
            const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(now * msg::kWheelDelta));
            t->mouse_input(msg::MouseWheel, sx - t->screen_x(), sy - t->screen_y(), static_cast<std::uint32_t>(delta) << 16);
        });
    }
}

void TestDriver::mouse_up(int sx, int sy) {
    set_pointer(sx, sy);
    // Read before it is cleared: the dialog case applies only to a release that ends a press this
    // driver made.
    const bool pressed = left_down_;
    left_down_ = false;
    act([&] {
        Desktop& d = desktop();
        if (pressed && !d.dragged() && d.dialogs_shown() != dialogs_at_press_) {
            // A dialog came up during the press (a value refused as the
            // focus left its field): the user let go of the button over
            // it, so the press ends without a release, as the system takes
            // the mouse from the window a dialog comes up over.
            app().set_key(1, false);
            d.set_capture(nullptr);
            return;
        }
        // end_drag runs before drag_drop, so the drop's script sees no drag in progress. The last
        // drag-over target gets no drag_leave.
        if (Control* src = d.dragged()) {
            Control* over = d.control_at(sx, sy);
            if (over && d.blocked(over->window())) over = nullptr;
            d.end_drag();
            if (over) over->drag_drop(*src);
            return;
        }
        // As the system delivers it: to the control holding the capture,
        // else to the control under the pointer (whichever got the press).
        int x = 0, y = 0;
        if (Control* t = target_at(sx, sy, &x, &y)) t->mouse_input(msg::LButtonUp, x, y, 0);
    });
}

// Clicks at the centre of the width and of hit_height.
void TestDriver::click(Control& c) { click(c, c.Width() / 2, c.hit_height() / 2); }

// The release goes to the screen point computed before the press, even if the press's script moves
// the control. The Ref holds the control for the whole click.
void TestDriver::click(Control& c, int x, int y) {
    rt::Ref<Control> ref(c);
    int sx = c.screen_x() + x, sy = c.screen_y() + y;
    mouse_down(c, x, y);
    mouse_up(sx, sy);
    (void)ref;
}

void TestDriver::double_click(Control& c) { double_click(c, c.Width() / 2, c.hit_height() / 2); }

// Sends down, up, the double-click message and a second up, and stops after the first click if
// that click destroyed the control. The double-click goes straight to c, not to the capture
// holder.
void TestDriver::double_click(Control& c, int x, int y) {
    rt::Ref<Control> ref(c);
    int sx = c.screen_x() + x, sy = c.screen_y() + y;
    click(c, x, y);
    if (!ref.valid()) return;
    act([&] {
        if (Control* t = ref.get()) t->mouse_input(msg::LButtonDblClk, x, y, kLeftButtonFlag);
    });
    mouse_up(sx, sy);
}

void TestDriver::right_click(Control& c) { right_click(c, c.Width() / 2, c.hit_height() / 2); }

// Sends the press and the release as two dispatches straight to the control, with no capture or
// blocking check.
void TestDriver::right_click(Control& c, int x, int y) {
    set_pointer(c, x, y);
    rt::Ref<Control> ref(c);
    act([&] {
        if (Control* t = ref.get()) t->mouse_input(msg::RButtonDown, x, y, kRightButtonFlag);
    });
    act([&] {
        if (Control* t = ref.get()) t->mouse_input(msg::RButtonUp, x, y, 0);
    });
}

void TestDriver::close_box(Window& w) {
    rt::Ref<Window> ref(w);
    act([&] {
        // The close box of a window a response window blocks does nothing.
        if (Window* t = ref.get(); t && desktop().takes_input(t)) ui::Close(t);
    });
}

// The common path for clicks on a title bar. A window that does not take input ignores them.
// Otherwise the window is activated first, unless it is an MDI frame keeping its active sheet. The
// reference is checked again after that, because the activate scripts may close the window.
void TestDriver::on_frame(Window& w, const std::function<void(Window&)>& f) {
    rt::Ref<Window> ref(w);
    act([&] {
        Desktop& d = desktop();
        Window* t = ref.get();
        if (!t || !d.takes_input(t)) return;
        if (t != d.active_window() && !d.frame_keeps_sheet(t)) d.activate(t);
        if ((t = ref.get()) && t->is_open()) f(*t);
    });
}

void TestDriver::minimize_box(Window& w) {
    on_frame(w, [](Window& t) {
        // A minimized window always restores. Otherwise the window minimizes only when MinBox is
        // set; maximize_box follows the same rule with MaxBox.
        if (t.state == WindowState::Minimized) t.deliver_message(msg::SysCommand, syscmd::Restore, 0);
        else if (t.MinBox) t.deliver_message(msg::SysCommand, syscmd::Minimize, 0);
    });
}

void TestDriver::maximize_box(Window& w) {
    on_frame(w, [](Window& t) {
        if (t.state == WindowState::Maximized) t.deliver_message(msg::SysCommand, syscmd::Restore, 0);
        else if (t.MaxBox) t.deliver_message(msg::SysCommand, syscmd::Maximize, 0);
    });
}

void TestDriver::double_click_caption(Window& w) {
    on_frame(w, [](Window& t) { t.deliver_message(msg::NCLButtonDblClk, kHitCaption, 0); });
}

void TestDriver::drag_border(Window& w, Window::Edge edge, int dx, int dy) {
    on_frame(w, [&](Window& t) { t.drag_edge(edge, dx, dy); });
}

void TestDriver::click_at(Window& w, int x, int y) {
    int sx = w.screen_x() + x, sy = w.screen_y() + y;
    Window* hit = nullptr;
    Control* c = desktop().control_at(sx, sy, &hit);
    // The control holding the capture gets the press wherever it is (a
    // dropped list closes on a press outside it).
    if (Control* held = desktop().capture()) c = held;
    // A minimized window with no control under the point is treated as a sheet: its ParentWindow
    // is taken as the frame and its caption is hit-tested in pixels relative to that frame.
    if (!c && hit && hit->state == WindowState::Minimized) {
        // The title bar of a minimized sheet: the press activates it, and
        // its boxes send the system's commands.
        set_pointer(sx, sy);
        const gfx::Rect bar = minimized_caption_rect(*hit);
        const Window* frame = hit->ParentWindow();
        const gfx::Point p{lu_to_px_x(sx - frame->screen_x()), lu_to_px_y(sy - frame->screen_y())};
        // A point outside the caption row counts as the caption, so the press only activates the
        // sheet.
        const CaptionPart part = p.y >= bar.top && p.y < bar.bottom ? caption_part_at(*hit, bar, p) : CaptionPart::Caption;
        on_frame(*hit, [part](Window& t) {
            switch (part) {
                case CaptionPart::Close: t.deliver_message(msg::SysCommand, syscmd::Close, 0); break;
                case CaptionPart::Maximize:
                    if (t.MaxBox) t.deliver_message(msg::SysCommand, syscmd::Maximize, 0);
                    break;
                // The minimize box of a minimized sheet restores it.
                case CaptionPart::Minimize: t.deliver_message(msg::SysCommand, syscmd::Restore, 0); break;
                case CaptionPart::Caption: break;
            }
        });
        return;
    }
    // No control under the point: the press goes to the window's own area, or to nothing when hit
    // is null.
    if (!c) {
        // A press on a window's own area activates it.
        set_pointer(sx, sy);
        rt::Ref<Window> ref(hit);
        act([&] {
            // A frame's empty workspace leaves its active sheet active.
            if (Window* t = ref.get(); t && desktop().takes_input(t) && t != desktop().active_window() &&
                                       !desktop().frame_keeps_sheet(t))
                desktop().activate(t);
        });
        return;
    }
    // The offset is relative to c, which can be the capture holder away from the point, so it can
    // lie outside c or be negative.
    click(*c, sx - c->screen_x(), sy - c->screen_y());
}

// --- keyboard ----------------------------------------------------------------------

void TestDriver::key_down(int vk, int mods) {
    // The Shift and Ctrl states are set before the key and, in key_up, cleared after it, so the
    // key's handlers see the modifiers held.
    if (mods & rt::kShiftFlag) app().set_key(16, true);
    if (mods & rt::kCtrlFlag) app().set_key(17, true);
    app().set_key(vk, true);
    act([&] { desktop().key_input(vk, false, mods); });
}

void TestDriver::key_up(int vk, int mods) {
    app().set_key(vk, false);
    act([&] { desktop().key_input(vk, true, mods); });
    if (mods & rt::kShiftFlag) app().set_key(16, false);
    if (mods & rt::kCtrlFlag) app().set_key(17, false);
}

void TestDriver::press(int vk, int mods) {
    key_down(vk, mods);
    key_up(vk, mods);
}

void TestDriver::type(const rt::String& text) {
    const std::string& s = text.str();
    // Text is cut into GBK characters, and each one is dispatched on its own to whatever control
    // has the focus at that moment.
    for (std::size_t i = 0; i < s.size();) {
        std::size_t w = rt::gbk_char_size(s, i);
        rt::String ch(s.substr(i, w));
        i += w;
        act([&] {
            // With Alt held a letter is a key letter (Alt+letter), no text.
            if (app().key_down(18)) return;
            if (Control* c = desktop().focus(); c && c->takes_input()) c->on_text(ch);
        });
    }
}

void TestDriver::set_key_state(int vk, bool down) { app().set_key(vk, down); }

// --- lists -----------------------------------------------------------------------------

void TestDriver::choose_item(Control& c, const rt::String& text) {
    rt::Ref<Control> ref(c);
    // Built before the dispatch because the control may be destroyed by the time a failure is
    // reported.
    const std::string who = c.ClassName().str() + " " + c.name().str();
    bool chosen = false;
    act([&] {
        // Also false when the control does not take input, which reports as "shows no item".
        if (Control* t = ref.get()) chosen = t->takes_input() && t->choose_list_item(text);
    });
    if (!chosen) g_failure_handler("choose_item: " + who + " shows no item \"" + text.str() + "\"");
}

// --- tree views ------------------------------------------------------------------------

namespace {
// The centre of the drawn row's label (or button), false after reporting
// that the tree shows no such row.
bool tree_point(TreeView& t, const rt::String& label, bool button, int& x, int& y) {
    // Uses the first shown row with this label. If that row's rectangle is empty (no expand
    // button, say), the search stops and reports the row as missing, without looking at later
    // rows.
    for (const TreeView::ShownRow& r : t.shown_rows()) {
        if (r.label.str() != label.str()) continue;
        const gfx::Rect& at = button ? r.button_rect : r.label_rect;
        if (at.empty()) break;
        // Example: a label_rect of left 20, right 80, top 0, bottom 16 gives the point (50, 8).
        x = (at.left + at.right) / 2;
        y = (at.top + at.bottom) / 2;
        return true;
    }
    g_failure_handler(std::string(button ? "click_item_button: " : "click_item: ") + t.ClassName().str() + " " +
                      t.name().str() + " shows no " + (button ? "expand button of an item \"" : "item \"") +
                      label.str() + "\"");
    return false;
}
}  // namespace

void TestDriver::click_item(TreeView& t, const rt::String& label) {
    int x = 0, y = 0;
    if (tree_point(t, label, false, x, y)) click(t, x, y);
}

void TestDriver::double_click_item(TreeView& t, const rt::String& label) {
    int x = 0, y = 0;
    if (tree_point(t, label, false, x, y)) double_click(t, x, y);
}

void TestDriver::click_item_button(TreeView& t, const rt::String& label) {
    int x = 0, y = 0;
    if (tree_point(t, label, true, x, y)) click(t, x, y);
}

// --- dialogs ------------------------------------------------------------------------

void TestDriver::answer_message_box(int button) { desktop().answers().message_boxes.push_back(button); }

void TestDriver::answer_file_dialog(int result, const rt::String& path, const rt::String& file) {
    desktop().answers().file_dialogs.push_back({result, path, file});
}

void TestDriver::answer_print_setup(int result, const rt::String& printer, bool properties) {
    // Copies and pages of 0 keep the request's values; an empty printer keeps the current one.
    desktop().answers().print_setups.push_back({result, printer, 0, 0, 0, properties});
}

void TestDriver::choose_menu_item(const rt::String& key) { desktop().answers().menu_choices.push_back(key); }

// The empty choice dismisses the popup menu.
void TestDriver::dismiss_menu() { desktop().answers().menu_choices.push_back(rt::String("")); }

// --- menu bar -------------------------------------------------------------------------

namespace {
bool names(const MenuItem& i, const rt::String& key) {
    // An item matches on its Text (a null Text counts as empty), its shown text, or its name
    // compared through rt::event_key.
    const std::string text = i.Text.is_null() ? std::string() : i.Text.str();
    return text == key.str() || i.shown_text() == key.str() ||
           rt::event_key(i.name().str()) == rt::event_key(key.str());
}

// Example: {"File", "Save"} with length 2 and " > " gives "File > Save"; length is cut to the size
// of the path.
std::string joined(const std::vector<rt::String>& path, std::size_t length, const char* between) {
    std::string out;
    for (std::size_t k = 0; k < length && k < path.size(); ++k) out += (k ? between : "") + path[k].str();
    return out;
}
}  // namespace

// Walks from the menu bar's root (MenuID), taking the first item that matches at each level.
// length must be 1 to path.size(). A missing level reports the path up to and including that
// level, then returns null.
MenuItem* TestDriver::menu_path(Window& w, const std::vector<rt::String>& path, std::size_t length) const {
    const std::string who = "the menu bar of " + w.ClassName().str();
    MenuItem* at = w.MenuID();
    if (!w.is_open() || !at) {
        g_failure_handler(w.ClassName().str() + " shows no menu bar");
        return nullptr;
    }
    if (length == 0 || length > path.size()) {
        g_failure_handler(who + ": no item named");
        return nullptr;
    }
    for (std::size_t k = 0; k < length; ++k) {
        MenuItem* next = nullptr;
        for (MenuItem* i : at->items())
            if (names(*i, path[k])) {
                next = i;
                break;
            }
        if (!next) {
            g_failure_handler(who + " has no item " + joined(path, k + 1, " > "));
            return nullptr;
        }
        at = next;
    }
    return at;
}

bool TestDriver::choose_menu(Window& w, const std::vector<rt::String>& path) {
    MenuItem* item = menu_path(w, path, path.size());
    // Any open drop-down is closed first, even when the path does not resolve.
    w.show_drop_down(nullptr);
    if (!item) return false;
    rt::Ref<Window> win(w);
    rt::Ref<MenuItem> ref(item);
    bool chosen = false;
    act([&] {
        if (Window* t = win.get(); t && ref.valid())
            chosen = t->choose_from_bar(*ref.get(), rt::String(joined(path, path.size(), ">")));
    });
    return chosen;
}

void TestDriver::open_menu(Window& w, const rt::String& top) {
    // Only shows the top-level drop-down, outside any dispatch; close_menu hides it.
    if (MenuItem* item = menu_path(w, {top}, 1)) w.show_drop_down(item);
}

void TestDriver::close_menu(Window& w) { w.show_drop_down(nullptr); }

// --- raw input, time, queue ---------------------------------------------------------------

std::int32_t TestDriver::send(WindowObject& o, std::uint32_t m, std::uint32_t w, std::int32_t l) {
    std::int32_t r = 0;
    rt::Ref<WindowObject> ref(o);
    act([&] {
        // Returns the object's own result, or 0 when the object is gone before delivery.
        if (WindowObject* t = ref.get()) r = t->deliver_message(m, w, l);
    });
    return r;
}

void TestDriver::advance(std::int64_t ms) { app().advance(ms); }

void TestDriver::pump() {
    // An empty dispatch, so only what app().dispatch itself does around its function runs.
    act([] {});
}

const std::deque<rt::Posted>& TestDriver::posted() const { return app().posted(); }

Desktop& TestDriver::screen() { return desktop(); }
std::vector<JournalEntry>& TestDriver::journal() { return desktop().journal(); }
rt::String TestDriver::journal_text() const { return desktop().journal_text(); }

}  // namespace ui
