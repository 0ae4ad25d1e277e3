#include "platform/ui/window.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/paint.h"

namespace ui {

const char* window_type_name(WindowType t) noexcept {
    switch (t) {
        case WindowType::Main: return "Main!";
        case WindowType::Child: return "Child!";
        case WindowType::Popup: return "Popup!";
        case WindowType::Response: return "Response!";
        case WindowType::MDI: return "MDI!";
        case WindowType::MDIHelp: return "MDIHelp!";
    }
    return "Main!";
}

Window::Window() {
    on("open", [this](const rt::Args&) { return open(); });
    on("close", [this](const rt::Args&) { return close(); });
    on("closequery", [this](const rt::Args&) { return closequery(); });
    on("resize", [this](const rt::Args& a) {
        auto n = [&](std::size_t i) { return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0; };
        return resize(n(0), n(1), n(2));
    });
    on("timer", [this](const rt::Args&) { return timer(); });
    on("activate", [this](const rt::Args&) { return activate(); });
    on("key", [this](const rt::Args& a) {
        auto n = [&](std::size_t i) { return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0; };
        return key(n(0), n(1));
    });
}

Window::~Window() = default;

bool Window::inside_parent() const {
    const Window* p = parent_window_.get();
    if (!p) return false;
    if (type == WindowType::Child) return true;
    return (p->type == WindowType::MDI || p->type == WindowType::MDIHelp) && type != WindowType::Response &&
           type != WindowType::Popup;
}

bool Window::is_sheet() const {
    const Window* p = parent_window_.get();
    return p && type != WindowType::Child && inside_parent();
}

bool Window::lies_minimized() const {
    int depth = 0;
    for (const Window* w = this; w && depth < 1000; w = w->inside_parent() ? w->ParentWindow() : nullptr, ++depth)
        if (w->state == WindowState::Minimized) return true;
    return false;
}

bool Window::is_shown() const {
    int depth = 0;
    for (const Window* w = this; w && depth < 1000; w = w->inside_parent() ? w->ParentWindow() : nullptr, ++depth)
        if (!w->Visible()) return false;
    return true;
}

void Window::set_visible(bool v) {
    if (v == visible_) return;
    if (!v) drop_capture_inside();
    visible_ = v;
    if (!is_open()) return;
    // Shown again, it is painted whole: nothing was marked while it was hidden.
    if (v) InvalidateRect();
    desktop().note_shown_change(*this);
}

Window* Window::top_window() {
    Window* w = this;
    for (int depth = 0; w->inside_parent() && w->ParentWindow() && depth < 1000; ++depth) w = w->ParentWindow();
    return w;
}

void Window::sheet_area_changed() {
    if (!is_open()) return;
    InvalidateRect();
    std::vector<rt::Ref<Window>> inner;
    for (Window* w : desktop().windows())
        if (w != this && w->ParentWindow() == this && w->is_sheet() && w->state == WindowState::Maximized)
            inner.emplace_back(w);
    for (auto& w : inner)
        if (w.valid() && w->is_open() && w->state == WindowState::Maximized) w->maximize();
}

gfx::Rect Window::minimized_bar_rect() const {
    const Window* p = parent_window_.get();
    if (state != WindowState::Minimized || !p || !is_sheet()) return {};
    const Area a = p->sheet_area();
    const int left = lu_to_px_x(a.x), width = lu_to_px_x(a.width);
    const int bottom = lu_to_px_y(a.y + a.height), height = 2 * border_px() + kTitlePx;
    const int per_row = std::max(1, width / kMinimizedPx);
    const int col = bar_slot_ % per_row, row = bar_slot_ / per_row;
    return gfx::Rect::xywh(left + col * kMinimizedPx, bottom - (row + 1) * height, kMinimizedPx, height);
}

int Window::frame_top_px() const { return border_px() + (TitleBar ? kTitlePx : 0) + (menu_.valid() ? kMenuBarPx : 0); }

int Window::menu_bar_lu() const { return menu_.valid() ? px_to_lu_y(kMenuBarPx) : 0; }

int Window::screen_x() const {
    int base = x_;
    if (inside_parent()) base += parent_window_->screen_x() + (is_sheet() ? parent_window_->sheet_area().x : 0);
    return base + (Border ? px_to_lu_x(kBorderPx) : 0);
}

int Window::screen_y() const {
    int base = y_;
    if (inside_parent()) base += parent_window_->screen_y() + (is_sheet() ? parent_window_->sheet_area().y : 0);
    return base + (Border ? px_to_lu_y(kBorderPx) : 0) + (TitleBar ? px_to_lu_y(kTitlePx) : 0) + menu_bar_lu();
}

int Window::WorkSpaceWidth() const { return std::max(0, width_ - (Border ? 2 * px_to_lu_x(kBorderPx) : 0)); }

int Window::WorkSpaceHeight() const {
    return std::max(0, height_ - (Border ? 2 * px_to_lu_y(kBorderPx) : 0) - (TitleBar ? px_to_lu_y(kTitlePx) : 0) -
                           menu_bar_lu());
}

Menu* Window::MenuID() const { return menu_.get(); }

void Window::set_menu(Menu* m) {
    const bool had = menu_.valid();
    if (Menu* old = menu_.get(); old && old != m) rt::destroy(old);
    drop_down_ = {};
    menu_ = rt::Ref<Menu>(m);
    if (m) m->set_parent_window(this);
    if (is_open() && had != menu_.valid()) {
        TriggerEvent("resize", {rt::Arg(0), rt::Arg(WorkSpaceWidth()), rt::Arg(WorkSpaceHeight())});
        if (is_valid()) InvalidateRect();
    }
}

void Window::show_drop_down(MenuItem* top) {
    drop_down_ = top && top->menu() == menu_.get() && menu_.valid() ? rt::Ref<MenuItem>(top) : rt::Ref<MenuItem>();
}

MenuItem* Window::drop_down() const { return drop_down_.get(); }

rt::Integer Window::Resize(int width, int height) {
    set_frame(x_, y_, width, height, 0);
    return 1;
}

void Window::set_frame(int x, int y, int width, int height, int sizetype) {
    const int ow = width_, oh = height_;
    WindowObject::Move(x, y);
    WindowObject::Resize(width, height);
    size_changed(ow, oh);
    rt::Ref<Window> self(this);
    if (is_open()) TriggerEvent("resize", {rt::Arg(sizetype), rt::Arg(WorkSpaceWidth()), rt::Arg(WorkSpaceHeight())});
    if (!self.valid() || !is_valid()) return;
    InvalidateRect();
    // Maximized windows inside it fill its new work space.
    std::vector<rt::Ref<Window>> inner;
    for (Window* w : desktop().windows())
        if (w != this && w->ParentWindow() == this && w->inside_parent() && w->state == WindowState::Maximized)
            inner.emplace_back(w);
    for (auto& w : inner)
        if (w.valid() && w->is_open() && w->state == WindowState::Maximized) w->maximize();
}

void Window::set_window_state(WindowState s) {
    if (!is_open()) {
        state = s;
        return;
    }
    switch (s) {
        case WindowState::Normal:
            if (state == WindowState::Minimized) was_maximized_ = false;  // straight back to the normal size
            restore();
            break;
        case WindowState::Minimized: minimize(); break;
        case WindowState::Maximized:
            if (state != WindowState::Maximized) maximize();
            break;
    }
}

void Window::sys_command(std::uint32_t command) {
    switch (command & 0xFFF0u) {
        case syscmd::Minimize:
            if (MinBox) minimize();
            break;
        case syscmd::Maximize:
            if (MaxBox && state != WindowState::Maximized) maximize();
            break;
        case syscmd::Restore: restore(); break;
        case syscmd::Close: ui::Close(this); break;
        default: break;
    }
}

std::int32_t Window::default_message(std::uint32_t m, std::uint32_t w, std::int32_t l) {
    if (m == msg::SysCommand) {
        sys_command(w);
        return 0;
    }
    if (m == msg::NCLButtonDblClk) {
        // A double click on the title bar toggles maximized and restored.
        if (w == kHitCaption) {
            if (state != WindowState::Normal) restore();
            else if (MaxBox) maximize();
        }
        return 0;
    }
    return WindowObject::default_message(m, w, l);
}

void Window::drag_edge(Edge e, int dx, int dy) {
    if (!is_open() || !Resizable || state != WindowState::Normal) return;
    const bool left = e == Edge::Left || e == Edge::TopLeft || e == Edge::BottomLeft;
    const bool right = e == Edge::Right || e == Edge::TopRight || e == Edge::BottomRight;
    const bool top = e == Edge::Top || e == Edge::TopLeft || e == Edge::TopRight;
    const bool bottom = e == Edge::Bottom || e == Edge::BottomLeft || e == Edge::BottomRight;
    // The frame round the work space; the smallest window: the layout's
    // work space in its frame, never below the system's smallest window; the
    // largest: the screen's work space in the frame (the system's largest
    // tracking size), or the size it has when that is more.
    constexpr int kMinTrackWidthPx = 112, kMinTrackHeightPx = 27;
    const long long frame_w = width_ - static_cast<long long>(WorkSpaceWidth());
    const long long frame_h = height_ - static_cast<long long>(WorkSpaceHeight());
    auto& env = rt::Application::current().environment();
    const long long max_w = std::max<long long>(
        width_, px_to_lu_x(env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get()) + frame_w);
    const long long max_h = std::max<long long>(
        height_, px_to_lu_y(env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get()) + frame_h);
    auto [need_w, need_h] = minimum_work_space();
    const long long min_w = std::max<long long>(px_to_lu_x(kMinTrackWidthPx), std::max(0, need_w) + frame_w);
    const long long min_h = std::max<long long>(px_to_lu_y(kMinTrackHeightPx), std::max(0, need_h) + frame_h);
    auto sized = [](long long from, long long by, long long least, long long most) {
        return static_cast<int>(std::clamp(from + by, std::min(least, most), most));
    };
    int x = x_, y = y_, w = width_, h = height_;
    if (left) {
        w = sized(width_, -static_cast<long long>(dx), min_w, max_w);
        x = x_ + width_ - w;
    }
    if (right) w = sized(width_, dx, min_w, max_w);
    if (top) {
        h = sized(height_, -static_cast<long long>(dy), min_h, max_h);
        y = y_ + height_ - h;
    }
    if (bottom) h = sized(height_, dy, min_h, max_h);
    if (x == x_ && y == y_ && w == width_ && h == height_) return;
    set_frame(x, y, w, h, 0);
}

gfx::Rect Window::surface_rect() const {
    return gfx::Rect{0, 0, lu_to_px_x(WorkSpaceWidth()), lu_to_px_y(WorkSpaceHeight())};
}

gfx::Surface& Window::surface() {
    gfx::Rect r = surface_rect();
    if (!surface_.valid() || surface_.width() != r.width() || surface_.height() != r.height()) {
        surface_ = gfx::Surface(r.width(), r.height());
        surface_.clear(pixel_colour(BackColor));
    }
    return surface_;
}

gfx::Rect Window::paint_clip() const { return painting_ > 0 ? pass_region_ : surface_rect(); }

void Window::invalidate_region(gfx::Rect r) {
    if (!is_valid() || handle() == 0) return;
    r = r.intersect(surface_rect());
    if (r.empty()) return;
    pending_ = pending_.empty() ? r
                                : gfx::Rect{std::min(pending_.left, r.left), std::min(pending_.top, r.top),
                                            std::max(pending_.right, r.right), std::max(pending_.bottom, r.bottom)};
    if (paint_posted_) return;
    paint_posted_ = true;
    Post([this] {
        paint_posted_ = false;
        paint_pending();
    });
}

void Window::paint_pending() {
    gfx::Rect r = pending_;
    pending_ = gfx::Rect{};
    if (!r.empty() && is_valid()) paint_window(*this, r);
}

rt::Integer Window::BringToTop() {
    if (!is_open()) return -1;
    desktop().activate(this);
    return 1;
}

Window* Window::GetFirstSheet() const { return GetNextSheet(nullptr); }

Window* Window::GetNextSheet(const Window* sheet) const {
    if (type != WindowType::MDI && type != WindowType::MDIHelp) return nullptr;
    bool after = sheet == nullptr;
    for (Window* w : desktop().windows()) {
        if (w->ParentWindow() != this || w->type == WindowType::Response || w->type == WindowType::Popup) continue;
        if (after) return w;
        if (w == sheet) after = true;
    }
    return nullptr;
}

namespace {
// The button that Enter or Esc presses: visible and enabled, in visible and
// enabled holders.
template <class Pred>
Control* find_button(const WindowObject& o, Pred pred) {
    for (Control* c : o.controls()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* b = dynamic_cast<CommandButton*>(c); b && pred(*b)) return b;
        if (Control* inner = find_button(*c, pred)) return inner;
    }
    return nullptr;
}

// A button pressed by a key as a click presses it: an owner-drawn one sends
// no click of its own, so its clicked event is posted, as its release of a
// click posts it.
void press_as_click(CommandButton& b) {
    if (b.owner_drawn()) {
        if (b.is_valid() && b.Enabled()) b.PostEvent("clicked");
    } else {
        b.press();
    }
}

// The text that marks a control's key letter: buttons, check boxes, radio
// buttons, static texts and group boxes carry one (an edit's or a list's
// text is what it holds).
const rt::String* letter_text(const Control* c) {
    if (auto* b = dynamic_cast<const CommandButton*>(c)) return &b->Text;
    if (auto* b = dynamic_cast<const CheckBox*>(c)) return &b->Text;
    if (auto* b = dynamic_cast<const RadioButton*>(c)) return &b->Text;
    if (auto* t = dynamic_cast<const StaticText*>(c)) return &t->Text;
    if (auto* g = dynamic_cast<const GroupBox*>(c)) return &g->Text;
    return nullptr;
}

// The controls with a key letter in visible, enabled holders, by tab order
// (those without one last, in creation order).
void collect_lettered(const WindowObject& o, std::vector<Control*>& out) {
    std::vector<Control*> kids = o.controls();
    auto rank = [](const Control* c) { return c->TabOrder > 0 ? c->TabOrder : std::numeric_limits<int>::max(); };
    std::stable_sort(kids.begin(), kids.end(), [&](Control* a, Control* b) { return rank(a) < rank(b); });
    for (Control* c : kids) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (letter_text(c)) out.push_back(c);
        collect_lettered(*c, out);
    }
}

// Every control of a holder in creation order, those inside a control
// right after it.
void collect_in_creation_order(const WindowObject& o, std::vector<Control*>& out) {
    for (Control* c : o.controls()) {
        out.push_back(c);
        collect_in_creation_order(*c, out);
    }
}

// The tab stops in tab order; `every`: also those hidden or disabled now
// (each in its place of the tab order).
void collect_tab_stops(const WindowObject& o, std::vector<Control*>& out, bool every = false) {
    std::vector<Control*> kids = o.controls();
    std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->TabOrder < b->TabOrder; });
    for (Control* c : kids) {
        if (!every && !c->Visible()) continue;  // nor are the controls inside a hidden one
        if (!c->controls().empty() && (every || c->Enabled())) {  // nor inside a disabled one
            if (c->TabOrder > 0 || !c->focusable()) collect_tab_stops(*c, out, every);
        }
        if (c->TabOrder > 0 && c->focusable() && (every || c->Enabled())) out.push_back(c);
    }
}
}  // namespace

Control* Window::default_button() const {
    return find_button(*this, [](const CommandButton& b) { return b.Default; });
}

Control* Window::cancel_button() const {
    return find_button(*this, [](const CommandButton& b) { return b.Cancel; });
}

std::vector<Control*> Window::tab_stops() const {
    std::vector<Control*> stops;
    collect_tab_stops(*this, stops);
    return stops;
}

std::vector<Control*> Window::tab_stops_after(const Control* from) const {
    std::vector<Control*> every;
    collect_tab_stops(*this, every, true);
    const std::vector<Control*> stops = tab_stops();
    std::vector<Control*> out;
    auto at = std::find(every.begin(), every.end(), from);
    if (at == every.end()) {
        for (Control* c : stops)
            if (c != from) out.push_back(c);
        return out;
    }
    const std::size_t i = static_cast<std::size_t>(at - every.begin()), n = every.size();
    for (std::size_t k = 1; k < n; ++k) {
        Control* c = every[(i + k) % n];
        if (std::find(stops.begin(), stops.end(), c) != stops.end()) out.push_back(c);
    }
    return out;
}

void Window::dialog_key(int vk, int flags, const Control* from) {
    switch (vk) {
        case 9: {  // Tab moves the focus in tab order
            if (Control* next = next_in_tab_order(from, (flags & rt::kShiftFlag) != 0)) next->focus_from_keyboard();
            break;
        }
        case 13:
        case 27: {
            if (auto* b = dynamic_cast<CommandButton*>(vk == 13 ? default_button() : cancel_button()))
                press_as_click(*b);
            break;
        }
        default: break;
    }
}

// --- keys that belong to the window ----------------------------------------------------

Window* Window::mdi_frame() {
    if (type == WindowType::MDI || type == WindowType::MDIHelp) return this;
    Window* p = parent_window_.get();
    return p && inside_parent() && type != WindowType::Child ? p : nullptr;
}

Window* Window::menu_bar_window() {
    if (menu_.valid()) return this;
    Window* frame = mdi_frame();
    return frame && frame != this && frame->menu_.valid() ? frame : nullptr;
}

Control* Window::mnemonic_control(char letter) const {
    std::vector<Control*> lettered;
    collect_lettered(*this, lettered);
    for (Control* c : lettered)
        if (mnemonic_of(*letter_text(c)) == letter) return c;
    return nullptr;
}

bool Window::mnemonic(char letter) {
    if (Control* c = shows() ? mnemonic_control(letter) : nullptr) {
        rt::Ref<Control> ref(c);
        if (dynamic_cast<StaticText*>(c) || dynamic_cast<GroupBox*>(c)) {
            // A label takes no focus: a group box gives it to the first tab
            // stop inside its frame, a static text (or a group box with
            // none inside) to the tab stop created after it.
            const std::vector<Control*> stops = tab_stops();
            Control* to = nullptr;
            if (dynamic_cast<GroupBox*>(c)) {
                const int left = c->screen_x(), top = c->screen_y(), right = left + c->Width(), bottom = top + c->Height();
                for (Control* t : stops)
                    if (t->screen_x() >= left && t->screen_y() >= top && t->screen_x() + t->Width() <= right &&
                        t->screen_y() + t->Height() <= bottom) {
                        to = t;
                        break;
                    }
            }
            if (!to) {
                std::vector<Control*> all;
                collect_in_creation_order(*this, all);
                for (auto it = std::find(all.begin(), all.end(), c); it != all.end() && !to; ++it)
                    if (std::find(stops.begin(), stops.end(), *it) != stops.end()) to = *it;
            }
            if (to) to->focus_from_keyboard();
            return true;
        }
        // As a click: the focus first.  A dialog shown meanwhile (a value
        // refused as the focus left its field) takes the release: no press.
        const std::uint64_t dialogs = desktop().dialogs_shown();
        if (c->focusable()) c->SetFocus();
        if (!ref.valid() || desktop().dialogs_shown() != dialogs || !c->takes_input() || !c->Enabled()) return true;
        if (auto* b = dynamic_cast<CommandButton*>(c)) {
            press_as_click(*b);
        } else if (auto* x = dynamic_cast<CheckBox*>(c)) {
            x->toggle();
            x->TriggerEvent("clicked");
        } else if (auto* r = dynamic_cast<RadioButton*>(c)) {
            r->check();
            r->TriggerEvent("clicked");
        }
        return true;
    }
    if (type == WindowType::Response) return false;
    Window* bar = menu_bar_window();
    if (!bar || !bar->is_open() || !bar->shows()) return false;
    for (MenuItem* top : bar->menu_->items())
        if (top->Visible && top->Enabled && mnemonic_of(top->Text) == letter) {
            bar->enter_menu_keys();
            bar->drop_down_ = rt::Ref<MenuItem>(top);
            bar->menu_key(40);  // its first item highlighted
            return true;
        }
    return false;
}

MenuItem* Window::hot_item() const { return menu_keys_ ? hot_.get() : nullptr; }

void Window::enter_menu_keys() {
    if (!menu_.valid()) return;
    menu_keys_ = true;
    drop_down_ = {};
    hot_ = {};
    for (MenuItem* top : menu_->items())
        if (top->Visible) {
            hot_ = rt::Ref<MenuItem>(top);
            break;
        }
}

void Window::leave_menu_keys() {
    menu_keys_ = false;
    hot_ = {};
    drop_down_ = {};
}

void Window::menu_key(int vk) {
    if (!menu_keys_ || !menu_.valid()) return;
    auto shown = [](const MenuItem& of, bool choosable) {
        std::vector<MenuItem*> v;
        for (MenuItem* i : of.items())
            if (i->Visible && (!choosable || (i->Enabled && i->Text.str() != "-"))) v.push_back(i);
        return v;
    };
    // The next of `v` after `at` (or before it), wrapping; the first when `at` is not among them.
    auto step = [](const std::vector<MenuItem*>& v, MenuItem* at, int by) -> MenuItem* {
        if (v.empty()) return nullptr;
        auto it = std::find(v.begin(), v.end(), at);
        if (it == v.end()) return by >= 0 ? v.front() : v.back();
        const std::size_t n = v.size(), k = static_cast<std::size_t>(it - v.begin());
        return v[(k + (by < 0 ? n - 1 : 1)) % n];
    };
    const std::vector<MenuItem*> bar = shown(*menu_, false);
    MenuItem* open = drop_down_.get();
    MenuItem* top = open ? open : hot_.get();
    auto drop = [&](MenuItem* t) {
        drop_down_ = rt::Ref<MenuItem>(t);
        const std::vector<MenuItem*> items = t ? shown(*t, true) : std::vector<MenuItem*>{};
        hot_ = rt::Ref<MenuItem>(items.empty() ? t : items.front());
    };
    switch (vk) {
        case 27:  // Esc: the drop-down closes, then the bar lets go
            if (open) {
                drop_down_ = {};
                hot_ = rt::Ref<MenuItem>(open);
            } else {
                leave_menu_keys();
            }
            break;
        case 121: leave_menu_keys(); break;  // F10 again
        case 37:
        case 39: {  // Left, Right: along the bar
            MenuItem* next = step(bar, top, vk == 37 ? -1 : 1);
            if (open) drop(next);
            else hot_ = rt::Ref<MenuItem>(next);
            break;
        }
        case 38:
        case 40:  // Up, Down
            if (open) {
                if (MenuItem* next = step(shown(*open, true), hot_.get(), vk == 38 ? -1 : 1)) hot_ = rt::Ref<MenuItem>(next);
            } else if (vk == 40 && top && top->Enabled) {
                drop(top);
            }
            break;
        case 13:  // Enter: drops the bar's item down, or chooses the highlighted one
            if (!open) {
                if (top && top->Enabled) drop(top);
            } else if (MenuItem* item = hot_.get(); item && item != open) {
                choose_from_bar(*item, rt::String(top->shown_text() + ">" + item->shown_text()));
            }
            break;
        default: {
            const char letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? static_cast<char>(vk) : 0;
            if (!letter) break;
            for (MenuItem* i : shown(open ? *open : *menu_.get(), false)) {
                if (mnemonic_of(i->Text) != letter) continue;
                if (!i->Enabled) break;
                if (open) choose_from_bar(*i, rt::String(top->shown_text() + ">" + i->shown_text()));
                else drop(i);
                break;
            }
            break;
        }
    }
}

bool Window::choose_from_bar(MenuItem& item, const rt::String& path) {
    leave_menu_keys();
    Menu* m = menu_.get();
    if (!m || item.menu() != m) return false;
    std::string shown;
    for (MenuItem* i : m->items())
        if (i->Visible) shown += (shown.empty() ? "" : ";") + i->Text.str();
    // Nothing the user cannot see is chosen, nor from the bar of a window
    // that takes no input (a response window blocks it).
    bool can = desktop().takes_input(this);
    for (MenuItem* p = &item; p && p != m; p = dynamic_cast<MenuItem*>(p->GetParent()))
        if (!p->Visible || !p->Enabled) can = false;
    desktop().journal().push_back(
        JournalEntry{JournalEntry::Kind::Menu, m->ClassName(), rt::String(shown), ClassName().str(), can ? 1 : 0, path});
    if (can) item.TriggerEvent("clicked");
    return can;
}

Control* Window::next_in_tab_order(const Control* from, bool backwards) const {
    std::vector<Control*> stops = tab_stops();
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), from);
    if (it == stops.end()) return backwards ? stops.back() : stops.front();
    std::size_t i = static_cast<std::size_t>(it - stops.begin());
    std::size_t n = stops.size();
    return stops[backwards ? (i + n - 1) % n : (i + 1) % n];
}

rt::Integer Window::Timer(double seconds) {
    auto& app = rt::Application::current();
    // Controls may start it from their constructor events, while the
    // window is being opened.
    if (!is_valid() || handle() == 0) return -1;
    if (!(seconds > 0)) {  // 0, negative or not a number: stop
        app.kill_timer(handle(), rt::kWindowTimerId);
        return 1;
    }
    double ms = std::min(seconds * 1000 + 0.5, 4294967295.0);
    return app.set_timer(handle(), rt::kWindowTimerId, static_cast<std::int64_t>(ms)) ? 1 : -1;
}

void Window::open_window(Window* parent) {
    Desktop& d = desktop();
    if (!parent && type != WindowType::Main && type != WindowType::MDI && type != WindowType::MDIHelp)
        parent = d.active_window();
    if (parent == this) parent = nullptr;
    parent_window_ = rt::Ref<Window>(parent);
    acquire_handle();
    begin_life();
    create_children();
    if (!is_valid()) return;
    if (Center) {
        auto& env = rt::Application::current().environment();
        int sw = px_to_lu_x(env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get());
        int sh = px_to_lu_y(env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get());
        x_ = (sw - width_) / 2;
        y_ = (sh - height_) / 2;
    }
    open_ = true;
    normal_ = {x_, y_, width_, height_};
    // A window shown for the first time is invalid as a whole: the first
    // paint pass draws all of it, not only what its controls asked for.
    InvalidateRect();
    d.window_opened(this);
    if (!is_open()) return;
    if (state == WindowState::Maximized) {
        maximize();
        if (!is_open()) return;
    }
    TriggerEvent("open");
    if (!is_open()) return;
    if (!focus_.get())
        if (Control* first = next_in_tab_order(nullptr)) first->SetFocus();
    if (is_open()) d.notify_opened(this);
}

void Window::maximize() {
    // The workspace: the client area of the parent for a child window or an
    // MDI sheet, the screen for every other window.
    Window* p = parent_window_.get();
    int w, h;
    if (is_sheet()) {
        const Area a = p->sheet_area();
        w = a.width;
        h = a.height;
    } else if (inside_parent()) {
        w = p->WorkSpaceWidth();
        h = p->WorkSpaceHeight();
    } else {
        auto& env = rt::Application::current().environment();
        w = px_to_lu_x(env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get());
        h = px_to_lu_y(env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get());
    }
    if (state == WindowState::Normal) normal_ = {x_, y_, width_, height_};
    state = WindowState::Maximized;
    constexpr int kSizeMaximized = 2;
    rt::Ref<Window> self(this);
    set_frame(0, 0, w, h, kSizeMaximized);
    if (self.valid() && is_open()) desktop().window_state_changed(this);
}

void Window::minimize() {
    if (state == WindowState::Minimized) return;
    was_maximized_ = state == WindowState::Maximized;
    if (state == WindowState::Normal) normal_ = {x_, y_, width_, height_};
    state = WindowState::Minimized;
    if (is_sheet()) {
        // The first place along the frame's bottom no other minimized
        // sheet of the frame takes.
        std::vector<int> taken;
        for (Window* w : desktop().windows())
            if (w != this && w->ParentWindow() == parent_window_.get() && w->is_sheet() &&
                w->state == WindowState::Minimized)
                taken.push_back(w->bar_slot_);
        bar_slot_ = 0;
        while (std::find(taken.begin(), taken.end(), bar_slot_) != taken.end()) ++bar_slot_;
    }
    constexpr int kSizeMinimized = 1;
    rt::Ref<Window> self(this);
    set_frame(x_, y_, width_, height_, kSizeMinimized);
    // The keys leave its controls; a window minimized to the taskbar hands
    // the activation on as closing it would.
    if (self.valid() && is_open()) desktop().window_state_changed(this);
}

void Window::restore() {
    if (state == WindowState::Normal) return;
    if (state == WindowState::Minimized && was_maximized_) {
        was_maximized_ = false;
        maximize();
        return;
    }
    state = WindowState::Normal;
    rt::Ref<Window> self(this);
    set_frame(normal_.x, normal_.y, normal_.width, normal_.height, 0);
    // Shown again, an active window's focused control has the keys back.
    if (self.valid() && is_open()) desktop().window_state_changed(this);
}

bool Window::close_window() {
    // Whether the keys were with this window or a window it owns: a close
    // refused on the way gives them back to the window that refused.
    bool had_keys = false;
    int depth = 0;
    for (const Window* a = desktop().active_window(); a && depth < 1000; a = a->ParentWindow(), ++depth)
        if (a == this) {
            had_keys = true;
            break;
        }
    rt::Ref<Window> refused;
    if (close_tree(refused)) return true;
    // A window hidden meanwhile (closed to the tray) takes no activation.
    if (had_keys)
        if (Window* r = refused.get(); r && r->is_open() && r->is_shown() && !desktop().blocked(r))
            desktop().activate(r);
    return false;
}

bool Window::close_tree(rt::Ref<Window>& refused) {
    if (!is_open() || closing_ || asking_) return false;
    rt::Ref<Window> self(this);
    // Windows this one owns close first, each with those it owns in turn
    // (any may be released at once: hold them weakly).  One that refuses
    // stops the close here: those closed stay closed, the rest stay open
    // and this window's closequery and close do not run.  While they
    // close, this window and its other windows are no candidates for the
    // activation.
    closing_ = true;
    std::vector<rt::Ref<Window>> owned;
    for (Window* w : desktop().windows())
        if (w != this && w->ParentWindow() == this) owned.emplace_back(w);
    for (auto& w : owned) {
        if (!w.valid() || !w->is_open() || w->closing_ || w->asking_) continue;
        if (!w->close_tree(refused) && refused.valid()) {
            if (self.valid()) closing_ = false;
            return false;
        }
        if (!self.valid()) return false;
    }
    closing_ = false;
    asking_ = true;
    rt::EventResult q = raise("closequery");
    if (!self.valid()) return false;
    asking_ = false;
    if (!is_open()) return false;
    if (q && *q == 1) {
        refused = self;
        return false;
    }
    closing_ = true;
    // A window opened by closequery is owned too.
    owned.clear();
    for (Window* w : desktop().windows())
        if (w != this && w->ParentWindow() == this) owned.emplace_back(w);
    for (auto& w : owned)
        if (w.valid()) w->close_window();
    if (!self.valid()) return false;
    TriggerEvent("close");
    open_ = false;
    end_life();
    desktop().window_closed(this);
    auto& app = rt::Application::current();
    if (auto owned = app.release(this)) app.bury(std::move(owned));
    return true;
}

void Window::end_life() {
    open_ = false;
    drop_down_ = {};
    if (Menu* m = menu_.get()) rt::destroy(m);
    menu_ = {};
    WindowObject::end_life();
}

// --- opening and closing ----------------------------------------------------------

void Parm::store() const {
    auto& m = rt::message();
    if (string_) m.StringParm = *string_;
    if (number_) m.DoubleParm = rt::Double(*number_);
    if (object_) m.PowerObjectParm = *object_;
}

rt::Integer open_made(std::unique_ptr<Window> owned, Window* parent) {
    auto& app = rt::Application::current();
    Window* w = owned.get();
    rt::Ref<Window> ref(w);
    bool modal = w->type == WindowType::Response;
    app.adopt(std::move(owned));
    bool opened = false;
    app.dispatch([&] {
        w->open_window(parent);
        opened = ref.valid() && ref->is_open();
    });
    // A window that closed itself before its open event ended.
    if (!opened) return -1;
    if (modal && ref.valid() && ref->is_open()) {
        rt::String what = ref->ClassName();
        app.run_modal([&] { return !ref.valid() || !ref->is_open(); }, what);
    }
    return 1;
}

rt::Integer Close(Window* w) {
    if (!w || !w->is_valid()) return -1;
    const std::optional<rt::String> value = w->value_on_plain_close();
    if (!w->close_window()) return -1;
    rt::message().reset_result();
    if (value) rt::message().StringParm = *value;
    return 1;
}

rt::Integer CloseWithReturn(Window* w, const Parm& value) {
    if (!w || !w->is_valid()) return -1;
    if (!w->close_window()) return -1;
    value.store();
    return 1;
}

rt::Integer CloseUserObject(Control* c) {
    if (!c || !c->is_valid()) return -1;
    c->end_life();
    return 1;
}

rt::Integer Timer(double seconds, rt::PowerObject& caller) {
    auto* o = dynamic_cast<WindowObject*>(&caller);
    Window* w = o ? o->window() : nullptr;
    if (!w) return -1;
    return w->Timer(seconds);
}

}  // namespace ui
