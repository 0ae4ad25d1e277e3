/*
 * Runs the simulated tooltip windows and the service that owns them. Each TooltipWindow keeps a
 * tool table keyed by (control handle, id) and remembers at most one shown tip, and TTM_* messages
 * arriving through deliver_message and deliver_record change both. Mouse moves reach mouse() by
 * two routes: a desktop message hook installed per control that has a TTF_SUBCLASS tool, or a
 * relayed TTM_RELAYEVENT record. mouse() only records which tool shows and where; visible() checks
 * that record against the tool table, the control and the desktop pointer each time it is asked,
 * and drops it once stale. Tooltips creates the windows and paints each window's tip through a
 * desktop overlay.
 */
#include "platform/win32/tooltip.h"

#include <algorithm>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/memory.h"

namespace win32 {

namespace {

rt::Application& app() { return rt::Application::current(); }

// Null when the handle's object is not a ui::Control (dynamic_cast), and callers treat that as the
// tool's control being gone.
ui::Control* control_of(std::int32_t hwnd) { return dynamic_cast<ui::Control*>(app().object_of(hwnd)); }

// A control's client corner on the screen picture (pixels).
bool screen_origin(const ui::Control& c, int* x, int* y) {
    // Without a window, or with a closed one, there is no screen position, and callers then skip
    // or drop the tip.
    ui::Window* w = c.window();
    if (!w || !w->is_open()) return false;
    // The window's screen position is in logical units and is converted to pixels, then offset by
    // the control's surface rectangle. For example, a window at 100 px with the surface left at 12
    // gives an origin x of 112.
    gfx::Rect r = c.surface_rect();
    *x = ui::lu_to_px_x(w->screen_x()) + r.left;
    *y = ui::lu_to_px_y(w->screen_y()) + r.top;
    return true;
}

// Only messages in this range count as mouse messages. mouse() ignores anything outside it.
bool is_mouse(std::uint32_t m) { return m >= WM_MOUSEMOVE && m <= 0x209; }

// Half-open test: right and bottom are excluded, so with rect {0,0,50,20} the point x=49 is inside
// and x=50 is not.
bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// ---- the window ------------------------------------------------------------------------

TooltipWindow::TooltipWindow()
    : bk_colour(ui::to_gfx(ui::sys_colour(24)).colorref()), text_colour(ui::to_gfx(ui::sys_colour(23)).colorref()) {}

// Linear search that returns the first match. TTM_ADDTOOLA replaces an existing key, so each key
// appears at most once.
const Tool* TooltipWindow::tool(std::int32_t hwnd, std::int32_t id) const {
    for (const Tool& t : tools_)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

// The pointer points into tools_ and becomes invalid after any push_back or erase on it.
Tool* TooltipWindow::find(std::int32_t hwnd, std::int32_t id) { return const_cast<Tool*>(tool(hwnd, id)); }

// One hook per control handle, so a second TTF_SUBCLASS tool on the same control adds nothing.
void TooltipWindow::watch(std::int32_t hwnd) {
    for (auto& [h, id] : hooks_)
        if (h == hwnd) return;
    // The hook holds an rt::Ref to this window instead of a raw pointer, and forwards only when
    // self.get() yields the window. Hooked moves arrive with watched=true.
    rt::Ref<TooltipWindow> self(this);
    int id = ui::desktop().add_message_hook(hwnd, [self](ui::WindowObject& target, std::uint32_t m, std::uint32_t,
                                                         std::int32_t l) {
        if (TooltipWindow* w = self.get()) w->mouse(target.handle(), m, ui::lparam_lo(l), ui::lparam_hi(l), true);
    });
    // The hook id is kept so unwatch_unused can remove the hook from the desktop later.
    hooks_.emplace_back(hwnd, id);
}

// Drops the hook of every control that no longer has a TTF_SUBCLASS tool in tools_.
void TooltipWindow::unwatch_unused() {
    for (auto it = hooks_.begin(); it != hooks_.end();) {
        bool used = std::any_of(tools_.begin(), tools_.end(),
                                [&](const Tool& t) { return t.hwnd == it->first && (t.flags & TTF_SUBCLASS); });
        if (used) {
            ++it;
            continue;
        }
        // When no Desktop service is found, the hook is only forgotten here. erase returns the
        // next element, so the loop does not advance the iterator itself.
        if (auto* d = app().find_service<ui::Desktop>()) d->remove_message_hook(it->second);
        it = hooks_.erase(it);
    }
}

void TooltipWindow::mouse(std::int32_t hwnd, std::uint32_t m, int x, int y, bool watched) {
    if (!is_mouse(m)) return;
    // Any mouse message other than a move, such as a button press, hides the tip.
    if (m != WM_MOUSEMOVE) {
        hide();
        return;
    }
    // The first tool in table order that holds the point wins. Tracking tools are skipped because
    // they show at the tracking position instead.
    for (const Tool& t : tools_) {
        if (t.hwnd != hwnd || t.tracking) continue;
        // Hooked moves can show only TTF_SUBCLASS tools, while relayed moves (watched=false) can
        // show any tool of the control.
        if (watched && !(t.flags & TTF_SUBCLASS)) continue;
        if (!inside(t.rect, x, y)) continue;
        ui::Control* c = control_of(hwnd);
        int ox = 0, oy = 0;
        // When the control or its screen origin cannot be resolved, the function returns without
        // hiding, so any current tip stays.
        if (!c || !screen_origin(*c, &ox, &oy)) return;
        // Converts client pixels to screen pixels. With origin (112,40) and a move at (10,5), show
        // gets (122,45) and stores y 65.
        show(t, ox + x, oy + y);
        return;
    }
    // A move outside every tool hides the tip only when it belongs to this same control. Moves
    // over other controls leave it alone.
    if (shown_ && shown_->hwnd == hwnd) hide();
}

// Stores only the tool's key and position. visible() looks up the text again, so a later
// TTM_UPDATETIPTEXTA changes the shown tip.
void TooltipWindow::show(const Tool& t, int sx, int sy) {
    // Below and right of the pointer, as the system places a tip.
    shown_ = Shown{t.hwnd, t.id, sx, sy + 20};
}

// Not const: each failed check below also resets shown_, so a stale tip is forgotten the first
// time it is queried.
std::optional<VisibleTip> TooltipWindow::visible() {
    // A tracking tip shows while tracking is on, wherever the pointer is.
    // A tool with an empty text shows no tip, as the system's tooltips do.
    for (const Tool& t : tools_)
        if (t.tracking && !t.text.empty() && control_of(t.hwnd))
            return VisibleTip{handle(), t.hwnd, t.id, t.text, track_x, track_y, balloon()};
    // Tracking tools take precedence over the pointer-driven tip. All of them share one
    // track_x/track_y position.
    if (!shown_) return std::nullopt;
    const Tool* t = tool(shown_->hwnd, shown_->id);
    ui::Control* c = control_of(shown_->hwnd);
    if (!t || t->text.empty() || !c || !c->Visible()) {
        shown_.reset();
        return std::nullopt;
    }
    // The pointer has left the tool: the tip is gone.
    int ox = 0, oy = 0;
    if (!screen_origin(*c, &ox, &oy)) {
        shown_.reset();
        return std::nullopt;
    }
    // The desktop pointer is converted to pixels and made relative to the control's client corner,
    // so it can be compared with the tool rectangle, which is in client pixels.
    int px = ui::lu_to_px_x(ui::desktop().pointer_x) - ox, py = ui::lu_to_px_y(ui::desktop().pointer_y) - oy;
    if (!inside(t->rect, px, py)) {
        shown_.reset();
        return std::nullopt;
    }
    return VisibleTip{handle(), t->hwnd, t->id, t->text, shown_->x, shown_->y, balloon()};
}

// Scalar messages. Anything not listed is answered with 0 and has no effect.
std::int32_t TooltipWindow::deliver_message(std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam) {
    switch (msg) {
        case WM_SETFONT: font = static_cast<std::int32_t>(wparam); return 0;
        case WM_GETFONT: return font;
        case TTM_TRACKPOSITION:
            track_x = ui::lparam_lo(lparam);
            track_y = ui::lparam_hi(lparam);
            return 0;
        // Only the low 24 bits are kept, as a COLORREF.
        case TTM_SETTIPBKCOLOR: bk_colour = wparam & 0xFFFFFFu; return 0;
        case TTM_SETTIPTEXTCOLOR: text_colour = wparam & 0xFFFFFFu; return 0;
        // Returns the previous width. The initial -1, or any value of 0 or less, makes paint_tip
        // lay out without word breaks.
        case TTM_SETMAXTIPWIDTH: {
            std::int32_t prev = max_width;
            max_width = lparam;
            return prev;
        }
        case TTM_GETMAXTIPWIDTH: return max_width;
        default: return 0;
    }
}

// Dispatches on the record's type first and then on the message, so a record sent with a message
// that does not match its type gets 0 and changes nothing.
std::int32_t TooltipWindow::deliver_record(std::uint32_t msg, std::uint32_t wparam, const rt::RecordParam& lparam) {
    if (auto* title_text = lparam.as<rt::String>()) {
        if (msg != TTM_SETTITLEA) return 0;
        // Icon values above 3 are refused. 0 draws no icon, and 1 to 3 draw a coloured circle
        // before the title.
        if (wparam > 3) return 0;
        // A null string clears the title, and paint_tip then draws no title row.
        title = title_text->is_null() ? std::string() : title_text->str();
        title_icon = static_cast<std::int32_t>(wparam);
        return 1;
    }
    if (auto* m = lparam.as<MSG>()) {
        if (msg != TTM_RELAYEVENT) return 0;
        // Relayed moves use watched=false. The answer is 0 whether or not a tip shows.
        mouse(m->hwnd, static_cast<std::uint32_t>(m->message), ui::lparam_lo(m->lParam), ui::lparam_hi(m->lParam), false);
        return 0;
    }
    TOOLINFOA* ti = lparam.as<TOOLINFOA>();
    if (!ti) return 0;
    // The callback sentinel is stored as an empty text, and visible() never shows a tool with
    // empty text. Any other text is copied from memory now, not at paint time.
    auto text_of = [](std::int32_t p) { return p == LPSTR_TEXTCALLBACKA ? std::string() : memory().read_text(static_cast<Address>(p), "TOOLINFOA.lpszText"); };
    switch (msg) {
        case TTM_ADDTOOLA: {
            // A record smaller than the 40-byte first version, or a handle that is not a
            // ui::Control, is refused with 0.
            if (ti->cbSize < kToolInfoSize || !control_of(ti->hwnd)) return 0;
            Tool t{ti->hwnd, ti->uId, ti->uFlags, ti->rect, text_of(ti->lpszText), false};
            // Adding an existing key replaces the whole entry, which also turns its tracking off.
            if (Tool* old = find(ti->hwnd, ti->uId)) *old = t;
            else tools_.push_back(t);
            if (t.flags & TTF_SUBCLASS) watch(t.hwnd);
            return 1;
        }
        case TTM_DELTOOLA: {
            auto n = tools_.size();
            // Removes the matching tool. The answer is 1 only when the table actually shrank.
            std::erase_if(tools_, [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; });
            if (shown_ && shown_->hwnd == ti->hwnd && shown_->id == ti->uId) hide();
            // Runs after the erase, so a control whose last TTF_SUBCLASS tool was just removed
            // loses its hook.
            unwatch_unused();
            return n != tools_.size() ? 1 : 0;
        }
        // For this message and the next, an unknown key is ignored and the answer is 0 either way.
        case TTM_NEWTOOLRECTA:
            if (Tool* t = find(ti->hwnd, ti->uId)) t->rect = ti->rect;
            return 0;
        case TTM_UPDATETIPTEXTA:
            if (Tool* t = find(ti->hwnd, ti->uId)) t->text = text_of(ti->lpszText);
            return 0;
        case TTM_TRACKACTIVATE:
            if (Tool* t = find(ti->hwnd, ti->uId)) {
                // Any nonzero wparam turns tracking on. Turning it off hides the tip only when
                // this tool is the one shown.
                t->tracking = wparam != 0;
                if (!t->tracking && shown_ && shown_->hwnd == t->hwnd && shown_->id == t->id) hide();
            }
            return 0;
        default: return 0;
    }
}

void TooltipWindow::destroy_window() {
    // The table is cleared before unwatch_unused, so no tool keeps any hook and every hook is
    // removed before the base class ends the window.
    tools_.clear();
    shown_.reset();
    unwatch_unused();
    NativeWindow::destroy_window();
}

void TooltipWindow::end_life() {
    // Same clean-up order as destroy_window, here for the end of the object's life.
    tools_.clear();
    shown_.reset();
    unwatch_unused();
    NativeWindow::end_life();
}

// Measures first, then draws. Nothing is drawn unless visible() yields a tip, which may also reset
// a stale one.
void TooltipWindow::paint_tip(gfx::Canvas& screen) {
    auto tip = visible();
    if (!tip) return;
    // Font 0, or a handle the font table does not know, falls back to the system font.
    const gfx::FontSpec* set = font ? ui::fonts().find(font) : nullptr;
    gfx::FontSpec f = set ? *set : ui::system_font();
    std::string text = rt::gbk_to_utf8(tip->text);
    std::string head = rt::gbk_to_utf8(title);
    // Word breaks apply only with a positive maximum width. The 4096 bounds only limit the
    // measuring rectangle.
    unsigned flags = gfx::text::NoPrefix | (max_width > 0 ? gfx::text::WordBreak : 0u);
    gfx::Rect body{0, 0, max_width > 0 ? max_width : 4096, 4096};
    // The CalcRect pass fills body with the text's extent. Its width and height then size the box
    // and the final text rectangle.
    screen.text(text, body, f, gfx::Rgb{}, flags | gfx::text::CalcRect);
    gfx::FontSpec bold = f;
    bold.weight = 700;
    gfx::Rect title_rect{0, 0, 0, 0};
    if (!head.empty()) {
        title_rect = gfx::Rect{0, 0, 4096, 4096};
        screen.text(head, title_rect, bold, gfx::Rgb{}, gfx::text::NoPrefix | gfx::text::SingleLine | gfx::text::CalcRect);
        // Reserves 20 px for the 14 px icon circle and its gap.
        if (title_icon) title_rect.right += 20;
    }
    int pad = balloon() ? 6 : 3;
    // Example: body 120x30, title 100x16 with icon, balloon padding 6. That gives w = 120+12 = 132
    // and h = 30+16+4+12 = 62.
    int w = std::max(body.width(), title_rect.width()) + 2 * pad;
    int h = body.height() + (head.empty() ? 0 : title_rect.height() + 4) + 2 * pad;
    gfx::Rect box = gfx::Rect::xywh(tip->x, tip->y, w, h);
    gfx::Rgb back = gfx::Rgb::from_colorref(bk_colour), ink = gfx::Rgb::from_colorref(text_colour);
    gfx::Pen edge{gfx::Rgb{}, 1};
    if (balloon()) screen.round_rectangle(box, 12, 12, &edge, &back);
    else screen.rectangle(box, &edge, &back);
    int y = box.top + pad;
    if (!head.empty()) {
        int x = box.left + pad;
        if (title_icon) {
            // The icon value selects the fill: one colour for 1, another for 2, and a third for
            // any other nonzero value.
            gfx::Rgb icon_colour = title_icon == 1 ? gfx::Rgb{0, 90, 200} : title_icon == 2 ? gfx::Rgb{230, 180, 0}
                                                                                               : gfx::Rgb{200, 30, 30};
            screen.ellipse(gfx::Rect::xywh(x, y + 1, 14, 14), nullptr, &icon_colour);
            x += 20;
        }
        // The title is clipped at the box's right edge minus the padding.
        gfx::Rect tr{x, y, box.right - pad, y + title_rect.height()};
        screen.text(head, tr, bold, ink, gfx::text::NoPrefix | gfx::text::SingleLine);
        y += title_rect.height() + 4;
    }
    gfx::Rect br{box.left + pad, y, box.left + pad + body.width(), y + body.height()};
    screen.text(text, br, f, ink, flags);
}

// ---- the service --------------------------------------------------------------------

Tooltips::Tooltips() {
    // The overlay looks up the service on every paint instead of capturing this, so it draws
    // nothing when no Tooltips service is found.
    overlay_ = ui::desktop().add_overlay([](gfx::Canvas& screen) {
        if (auto* t = rt::Application::current().find_service<Tooltips>())
            for (TooltipWindow* w : t->windows()) w->paint_tip(screen);
    });
}

Tooltips::~Tooltips() {
    // The overlay is removed only when the Desktop service can still be found.
    if (auto* d = app().find_service<ui::Desktop>()) d->remove_overlay(overlay_);
}

Tooltips& tooltips() { return app().service<Tooltips>(); }

// The application adopts the window, and windows_ keeps only references to it. A handle is
// acquired before its life begins, and that handle is returned.
std::int32_t Tooltips::create(std::uint32_t ex_style, std::uint32_t style) {
    auto owned = std::make_unique<TooltipWindow>();
    TooltipWindow* w = owned.get();
    w->style = style;
    w->ex_style = ex_style;
    app().adopt(std::move(owned));
    w->acquire_handle();
    w->begin_life();
    // References that are no longer valid are pruned on each create, so windows_ does not grow
    // with windows that have already ended.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const auto& r) { return !r.valid(); }),
                   windows_.end());
    windows_.emplace_back(w);
    return w->handle();
}

TooltipWindow* Tooltips::window(std::int32_t hwnd) const {
    return dynamic_cast<TooltipWindow*>(app().object_of(hwnd));
}

// Skips references that no longer yield a window.
std::vector<TooltipWindow*> Tooltips::windows() const {
    std::vector<TooltipWindow*> v;
    for (const auto& r : windows_)
        if (TooltipWindow* w = r.get()) v.push_back(w);
    return v;
}

// Windows are appended in creation order, so a reverse walk makes the newest window's tip win.
std::optional<VisibleTip> Tooltips::visible_tip() const {
    auto v = windows();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (auto tip = (*it)->visible()) return tip;
    return std::nullopt;
}

}  // namespace win32
