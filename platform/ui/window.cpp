#include "platform/ui/window.h"

#include <algorithm>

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

int Window::frame_top_px() const { return border_px() + (TitleBar ? kTitlePx : 0) + (menu_.valid() ? kMenuBarPx : 0); }

int Window::menu_bar_lu() const { return menu_.valid() ? px_to_lu_y(kMenuBarPx) : 0; }

int Window::screen_x() const {
    int base = x_;
    if (inside_parent()) base += parent_window_->screen_x();
    return base + (Border ? px_to_lu_x(kBorderPx) : 0);
}

int Window::screen_y() const {
    int base = y_;
    if (inside_parent()) base += parent_window_->screen_y();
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
    int ow = width_, oh = height_;
    WindowObject::Resize(width, height);
    size_changed(ow, oh);
    if (is_open()) TriggerEvent("resize", {rt::Arg(0), rt::Arg(WorkSpaceWidth()), rt::Arg(WorkSpaceHeight())});
    if (is_valid()) InvalidateRect();
    return 1;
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
template <class Pred>
Control* find_button(const WindowObject& o, Pred pred) {
    for (Control* c : o.controls()) {
        if (auto* b = dynamic_cast<CommandButton*>(c); b && pred(*b) && b->Visible() && b->Enabled()) return b;
        if (Control* inner = find_button(*c, pred)) return inner;
    }
    return nullptr;
}

void collect_tab_stops(const WindowObject& o, std::vector<Control*>& out) {
    std::vector<Control*> kids = o.controls();
    std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->TabOrder < b->TabOrder; });
    for (Control* c : kids) {
        if (!c->Visible()) continue;  // nor are the controls inside a hidden one
        if (!c->controls().empty() && c->Enabled()) {  // nor inside a disabled one
            if (c->TabOrder > 0 || !c->focusable()) collect_tab_stops(*c, out);
        }
        if (c->TabOrder > 0 && c->focusable() && c->Enabled()) out.push_back(c);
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

void Window::dialog_key(int vk, int flags, const Control* from) {
    switch (vk) {
        case 9: {  // Tab moves the focus in tab order
            if (Control* next = next_in_tab_order(from, (flags & rt::kShiftFlag) != 0)) next->focus_from_keyboard();
            break;
        }
        case 13:
        case 27: {
            auto* b = dynamic_cast<CommandButton*>(vk == 13 ? default_button() : cancel_button());
            if (!b) break;
            // An owner-drawn button sends no click of its own: its clicked
            // event is posted, as its release of a click posts it.
            if (b->owner_drawn()) {
                if (b->is_valid() && b->Enabled()) b->PostEvent("clicked");
            } else {
                b->press();
            }
            break;
        }
        default: break;
    }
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
    if (inside_parent()) {
        w = p->WorkSpaceWidth();
        h = p->WorkSpaceHeight();
    } else {
        auto& env = rt::Application::current().environment();
        w = px_to_lu_x(env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get());
        h = px_to_lu_y(env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get());
    }
    x_ = y_ = 0;
    width_ = w;
    height_ = h;
    constexpr int kSizeMaximized = 2;
    TriggerEvent("resize", {rt::Arg(kSizeMaximized), rt::Arg(WorkSpaceWidth()), rt::Arg(WorkSpaceHeight())});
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
    if (had_keys)
        if (Window* r = refused.get(); r && r->is_open() && !desktop().blocked(r)) desktop().activate(r);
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
