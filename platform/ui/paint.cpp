#include "platform/ui/paint.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

void paint_children(WindowObject& parent, gfx::Rect region) {
    for (Control* c : parent.controls_back_to_front()) {
        rt::Ref<Control> ref(c);
        if (!c->is_valid() || !c->Visible()) continue;
        gfx::Rect r = c->surface_rect().intersect(region);
        if (r.empty()) continue;
        c->deliver_message(msg::Paint, 0, 0);
        if (ref.valid() && c->Visible()) paint_children(*c, r);
    }
}
}  // namespace

// ---- fonts ------------------------------------------------------------------------

std::int32_t FontTable::create(const gfx::FontSpec& face) {
    std::int32_t h = rt::Application::current().allocate_handle(rt::HandleKind::Font);
    fonts_[h] = face;
    return h;
}

bool FontTable::destroy(std::int32_t handle) {
    if (!fonts_.erase(handle)) return false;
    rt::Application::current().release_handle(handle);
    return true;
}

const gfx::FontSpec* FontTable::find(std::int32_t handle) const {
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : &it->second;
}

FontTable& fonts() { return rt::Application::current().service<FontTable>(); }

gfx::FontSpec system_font() { return gfx::FontSpec{"MS Sans Serif", -11, 400}; }

// ---- paint passes -------------------------------------------------------------------

void paint_window(Window& w, gfx::Rect region) {
    if (!w.is_valid() || w.handle() == 0) return;
    region = region.intersect(w.surface_rect());
    if (region.empty()) return;
    w.surface();  // sized to the client area
    rt::Ref<Window> ref(w);
    rt::Application::current().dispatch([&] {
        ++w.painting_;
        gfx::Rect outer = w.pass_region_;
        w.pass_region_ = region;
        w.deliver_message(msg::Paint, 0, 0);
        if (ref.valid()) paint_children(w, region);
        // A dropped list lies above every control.
        if (Control* f = ref.valid() ? w.GetFocus() : nullptr; f && f->Visible()) {
            gfx::Canvas c(w.surface(), gfx::Point{0, 0}, region);
            f->paint_dropped(c);
        }
        if (ref.valid()) {
            w.pass_region_ = outer;
            --w.painting_;
        }
    });
}

void paint_window(Window& w) { paint_window(w, w.surface_rect()); }

namespace {

// Menu texts: "&" marks the key letter (drawn underlined), "&&" is an "&".
std::string menu_text(const MenuItem& i) { return rt::gbk_to_utf8(i.Text.is_null() ? std::string() : i.Text.str()); }

int menu_text_width(const MenuItem& i, const gfx::FontSpec& f) {
    return gfx::measure_text(rt::gbk_to_utf8(i.shown_text()), f).width;
}

constexpr int kMenuItemPadPx = 7;

// The visible top-level items of a menu bar with their places on the bar
// (pixels from the bar's left end).
std::vector<std::pair<MenuItem*, gfx::Rect>> bar_items(const Menu& m, gfx::Rect bar) {
    std::vector<std::pair<MenuItem*, gfx::Rect>> out;
    int x = bar.left + 2;
    for (MenuItem* i : m.items()) {
        if (!i->Visible) continue;
        int w = menu_text_width(*i, system_font()) + 2 * kMenuItemPadPx;
        out.push_back({i, gfx::Rect{x, bar.top, x + w, bar.bottom}});
        x += w;
    }
    return out;
}

void paint_menu_bar(gfx::Canvas& c, const Window& w, gfx::Rect bar) {
    const Menu* m = w.MenuID();
    c.fill(bar, to_gfx(sys_colour(4)));
    c.line({bar.left, bar.bottom - 1}, {bar.right, bar.bottom - 1}, gfx::Pen{to_gfx(sys_colour(16)), 1});
    const unsigned flags = gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine;
    for (auto [item, r] : bar_items(*m, bar)) {
        const bool open = w.drop_down() == item || w.hot_item() == item;
        if (open) c.fill({r.left, r.top + 1, r.right, r.bottom - 2}, to_gfx(sys_colour(13)));
        const int colour = !item->Enabled ? 17 : open ? 14 : 7;
        c.text(menu_text(*item), r, system_font(), to_gfx(sys_colour(colour)), flags);
    }
}

// The items of a menu in a box whose top left corner is at `at`, moved
// inside `bounds` where it would go past them: the visible items, disabled
// ones greyed, "-" a separator line, `hot` highlighted.
void paint_menu_box(gfx::Canvas& c, const MenuItem& open, gfx::Point at, gfx::Rect bounds, const MenuItem* hot) {
    const gfx::FontSpec f = system_font();
    constexpr int kRowPx = 19, kSeparatorPx = 9, kLeftPx = 20, kRightPx = 20;
    int width = 0, height = 4;
    std::vector<MenuItem*> shown;
    for (MenuItem* i : open.items()) {
        if (!i->Visible) continue;
        shown.push_back(i);
        const bool separator = i->Text.str() == "-";
        width = std::max(width, separator ? 0 : menu_text_width(*i, f));
        height += separator ? kSeparatorPx : kRowPx;
    }
    if (shown.empty()) return;
    width += kLeftPx + kRightPx;
    const int x = std::max(bounds.left, std::min(at.x, bounds.right - width));
    const int y = std::max(bounds.top, std::min(at.y, bounds.bottom - height));
    gfx::Rect box = gfx::Rect::xywh(x, y, width, height);
    c.fill(box, to_gfx(sys_colour(4)));
    c.edge(box, true, to_gfx(sys_colour(22)), to_gfx(sys_colour(16)), to_gfx(sys_colour(21)), to_gfx(sys_colour(20)));
    int row = box.top + 2;
    for (MenuItem* i : shown) {
        if (i->Text.str() == "-") {
            c.line({box.left + 3, row + 4}, {box.right - 3, row + 4}, gfx::Pen{to_gfx(sys_colour(16)), 1});
            c.line({box.left + 3, row + 5}, {box.right - 3, row + 5}, gfx::Pen{to_gfx(sys_colour(20)), 1});
            row += kSeparatorPx;
            continue;
        }
        const unsigned flags = gfx::text::VCenter | gfx::text::SingleLine;
        gfx::Rect text{box.left + kLeftPx, row, box.right - 3, row + kRowPx};
        const bool lit = hot == i;  // highlighted by the keys
        if (lit) c.fill({box.left + 3, row, box.right - 3, row + kRowPx}, to_gfx(sys_colour(13)));
        if (!i->Enabled && !lit) {  // greyed: engraved in the highlight colour
            gfx::Rect shade{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
            c.text(menu_text(*i), shade, f, to_gfx(sys_colour(20)), flags);
        }
        c.text(menu_text(*i), text, f, to_gfx(sys_colour(!i->Enabled ? 17 : lit ? 14 : 7)), flags);
        row += kRowPx;
    }
}

// The drop-down of the open menu-bar item, below its place on the bar.
void paint_drop_down(gfx::Canvas& c, const Window& w, gfx::Rect bar) {
    const MenuItem* open = w.drop_down();
    if (!open || !w.MenuID()) return;
    gfx::Rect at;
    for (auto& [item, r] : bar_items(*w.MenuID(), bar))
        if (item == open) at = r;
    if (at.empty()) return;
    paint_menu_box(c, *open, {at.left, bar.bottom}, gfx::Rect{at.left, bar.bottom, 1 << 20, 1 << 20}, w.hot_item());
}

// Whether a window's title bar shows active: it is the active window, or
// holds it (the frame of the active sheet), as the system draws them.
bool caption_active(const Window& w) {
    for (const Window* a = rt::Application::current().service<Desktop>().active_window(); a;
         a = a->inside_parent() ? a->ParentWindow() : nullptr)
        if (a == &w) return true;
    return false;
}

// The boxes at the right end of a title bar: the close box (with a control
// menu), then the maximize box and the minimize box (both when the window has
// either, the one it lacks greyed).  Each of the latter two shows the restore
// glyph while the window is in the state it leads to.  Returns where the
// boxes begin.
// Where the boxes stand on a title bar: from the right, the close box (with
// a control menu), then the maximize and the minimize box (both when the
// window has either); an absent box, or one that finds no room, is empty.
// `left` is where the boxes begin.
struct CaptionBoxes {
    gfx::Rect close, maximize, minimize;
    int left = 0;
};

CaptionBoxes caption_boxes(const Window& w, gfx::Rect bar) {
    constexpr int kBoxW = 16, kBoxH = 14;
    const int top = bar.top + (bar.height() - kBoxH) / 2;
    int right = bar.right - 2;
    auto next = [&](int gap_after) {
        const gfx::Rect b{right - kBoxW, top, right, top + kBoxH};
        right = b.left - gap_after;
        return b.left < bar.left ? gfx::Rect{} : b;
    };
    CaptionBoxes out;
    if (w.ControlMenu) out.close = next(2);
    if (w.MinBox || w.MaxBox) {
        out.maximize = next(0);
        out.minimize = next(0);
    }
    out.left = right;
    return out;
}

int paint_caption_boxes(gfx::Canvas& c, const Window& w, gfx::Rect bar) {
    enum class Glyph { Close, Maximize, Minimize, Restore };
    const CaptionBoxes boxes = caption_boxes(w, bar);
    auto box = [&](const gfx::Rect& b, Glyph g, bool enabled) {
        if (b.empty()) return;
        c.fill(b, to_gfx(sys_colour(15)));
        c.edge(b, true, to_gfx(sys_colour(22)), to_gfx(sys_colour(16)), to_gfx(sys_colour(21)),
               to_gfx(sys_colour(20)));
        const gfx::Rgb ink = enabled ? gfx::Rgb{} : to_gfx(sys_colour(16));
        const int x = b.left, y = b.top;
        auto frame = [&](int l, int t, int r, int bt) {  // a little window: outline with a thick top
            gfx::Pen pen{ink, 1};
            c.rectangle({x + l, y + t, x + r, y + bt}, &pen, nullptr);
            c.fill({x + l, y + t + 1, x + r, y + t + 2}, ink);
        };
        switch (g) {
            case Glyph::Close:
                for (int k = 0; k < 7; ++k) {
                    c.fill({x + 4 + k, y + 3 + k, x + 6 + k, y + 4 + k}, ink);
                    c.fill({x + 10 - k, y + 3 + k, x + 12 - k, y + 4 + k}, ink);
                }
                break;
            case Glyph::Maximize: frame(3, 2, 13, 11); break;
            case Glyph::Minimize: c.fill({x + 4, y + 9, x + 10, y + 11}, ink); break;
            case Glyph::Restore:
                frame(6, 2, 13, 8);
                c.fill({x + 3, y + 5, x + 10, y + 11}, to_gfx(sys_colour(15)));
                frame(3, 5, 10, 11);
                break;
        }
    };
    box(boxes.close, Glyph::Close, true);
    const bool maximized = w.state == WindowState::Maximized, minimized = w.state == WindowState::Minimized;
    box(boxes.maximize, maximized ? Glyph::Restore : Glyph::Maximize, w.MaxBox || maximized);
    box(boxes.minimize, minimized ? Glyph::Restore : Glyph::Minimize, w.MinBox || minimized);
    return boxes.left;
}

// The title bar with its text and boxes.
void paint_caption(gfx::Canvas& c, const Window& w, gfx::Rect bar) {
    const bool active = caption_active(w);
    c.fill(bar, to_gfx(sys_colour(active ? 2 : 3)));
    gfx::FontSpec f = system_font();
    f.weight = 700;
    const int boxes = paint_caption_boxes(c, w, bar);
    gfx::Rect tr{bar.left + 4, bar.top, std::max(bar.left + 4, boxes - 2), bar.bottom};
    c.text(rt::gbk_to_utf8(w.Title.is_null() ? std::string() : w.Title.str()), tr, f,
           to_gfx(sys_colour(active ? 9 : 19)),
           gfx::text::VCenter | gfx::text::SingleLine | gfx::text::NoPrefix | gfx::text::EndEllipsis);
}

}  // namespace

CaptionPart caption_part_at(const Window& w, gfx::Rect bar, gfx::Point p) {
    const CaptionBoxes boxes = caption_boxes(w, bar);
    auto in = [&](const gfx::Rect& r) { return !r.empty() && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    if (in(boxes.close)) return CaptionPart::Close;
    if (in(boxes.maximize)) return CaptionPart::Maximize;
    if (in(boxes.minimize)) return CaptionPart::Minimize;
    return CaptionPart::Caption;
}

gfx::Rect minimized_caption_rect(const Window& w) {
    const gfx::Rect r = w.minimized_bar_rect();
    if (r.empty()) return r;
    const int border = w.border_px();
    return {r.left + border, r.top + border, r.right - border, r.top + border + kTitlePx - 1};
}

gfx::Surface render_window(Window& w, bool frame) {
    if (frame && w.state == WindowState::Minimized) {
        const int border = w.border_px();
        gfx::Surface out(kMinimizedPx, 2 * border + kTitlePx);
        gfx::Canvas c(out);
        c.fill({0, 0, out.width(), out.height()}, to_gfx(sys_colour(15)));
        if (border)
            c.edge({0, 0, out.width(), out.height()}, true, to_gfx(sys_colour(22)), to_gfx(sys_colour(16)),
                   to_gfx(sys_colour(21)), to_gfx(sys_colour(20)));
        paint_caption(c, w, {border, border, out.width() - border, border + kTitlePx - 1});
        return out;
    }
    paint_window(w);
    gfx::Surface client = w.surface().copy();
    // The windows inside it (sheets, child windows) over the client area,
    // from the oldest, each with its frame: sheets within the sheet area,
    // minimized ones where they stand along its bottom.
    {
        const Window::Area a = w.sheet_area();
        const gfx::Rect sheets = gfx::Rect::xywh(lu_to_px_x(a.x), lu_to_px_y(a.y), lu_to_px_x(a.width), lu_to_px_y(a.height))
                                     .intersect({0, 0, client.width(), client.height()});
        for (Window* inner : desktop().windows()) {
            if (inner == &w || inner->ParentWindow() != &w || !inner->inside_parent() || !inner->Visible()) continue;
            rt::Ref<Window> ref(inner);
            gfx::Surface pic = render_window(*inner, true);
            if (!ref.valid()) continue;
            int x = lu_to_px_x(inner->screen_x() - w.screen_x()) - inner->border_px();
            int y = lu_to_px_y(inner->screen_y() - w.screen_y()) - inner->frame_top_px();
            if (inner->state == WindowState::Minimized) {
                const gfx::Rect bar = inner->minimized_bar_rect();
                x = bar.left;
                y = bar.top;
            }
            gfx::Canvas c(client, gfx::Point{0, 0}, inner->is_sheet() ? sheets : gfx::Rect{0, 0, client.width(), client.height()});
            c.blit(pic, {0, 0, pic.width(), pic.height()}, gfx::Rect::xywh(x, y, pic.width(), pic.height()));
        }
    }
    if (!frame) return client;
    int border = w.border_px(), title = w.TitleBar ? kTitlePx : 0, top = w.frame_top_px();
    int width = std::max(client.width() + 2 * border, lu_to_px_x(w.Width()));
    int height = std::max(client.height() + border + top, lu_to_px_y(w.Height()));
    gfx::Surface out(width, height);
    gfx::Canvas c(out);
    c.fill({0, 0, width, height}, to_gfx(sys_colour(15)));
    if (border)
        c.edge({0, 0, width, height}, true, to_gfx(sys_colour(22)), to_gfx(sys_colour(16)), to_gfx(sys_colour(21)),
               to_gfx(sys_colour(20)));
    if (title) paint_caption(c, w, {border, border, width - border, border + title - 1});
    gfx::Rect menu_bar{border, border + title, width - border, top};
    if (w.MenuID()) paint_menu_bar(c, w, menu_bar);
    c.blit(client, {0, 0, client.width(), client.height()},
           gfx::Rect::xywh(border, top, client.width(), client.height()));
    if (w.MenuID()) paint_drop_down(c, w, menu_bar);
    return out;
}

gfx::Surface render_control(Control& ctl) {
    Window* w = ctl.window();
    if (!w) return gfx::Surface(0, 0);
    paint_window(*w);
    gfx::Rect r = ctl.surface_rect();
    gfx::Surface out(r.width(), r.height());
    gfx::Canvas(out).blit(w->surface(), r, {0, 0, r.width(), r.height()});
    return out;
}

void paint_popup_menu(gfx::Canvas& c, const Menu& m, gfx::Point at, gfx::Rect bounds) {
    paint_menu_box(c, m, at, bounds, nullptr);
}

gfx::Surface render_screen() {
    auto& env = rt::Application::current().environment();
    int sw = env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get();
    int sh = env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get();
    gfx::Surface screen(sw, sh);
    gfx::Canvas c(screen);
    c.fill({0, 0, sw, sh}, to_gfx(sys_colour(1)));
    // Windows inside another one are drawn with it.
    // Minimized windows are on the taskbar, which the picture does not show.
    for (Window* w : desktop().windows()) {
        if (!w->Visible() || w->state == WindowState::Minimized ||
            (w->inside_parent() && w->ParentWindow()->is_open()))
            continue;
        rt::Ref<Window> ref(w);
        gfx::Surface pic = render_window(*w, true);
        if (!ref.valid()) continue;
        int x = lu_to_px_x(w->screen_x()) - w->border_px(), y = lu_to_px_y(w->screen_y()) - w->frame_top_px();
        c.blit(pic, {0, 0, pic.width(), pic.height()}, gfx::Rect::xywh(x, y, pic.width(), pic.height()));
    }
    // The dropped list of the active window, all of it, also where it
    // reaches past the window's edge.
    if (Window* a = desktop().active_window(); a && a->Visible() && a->state != WindowState::Minimized)
        if (Control* f = a->GetFocus(); f && f->Visible() && !f->dropped_rect().empty()) {
            gfx::Canvas over(screen, gfx::Point{lu_to_px_x(a->screen_x()), lu_to_px_y(a->screen_y())},
                             gfx::Rect{0, 0, sw, sh});
            f->paint_dropped(over);
        }
    desktop().paint_overlays(c);
    return screen;
}

bool write_png(const gfx::Surface& picture, const rt::String& file, std::string* error) {
    std::string path = rt::files::resolve_for_write(file);
    if (path.empty()) {
        if (error) *error = "cannot write " + file.to_utf8() + ": no such directory";
        return false;
    }
    return picture.write_png(path, error);
}

}  // namespace ui
