#include "platform/ui/paint.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace ui {

namespace {
// The frame of a window in pixels (as Window's screen origin counts it).
constexpr int kBorderPx = 3;
constexpr int kTitlePx = 22;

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
        if (ref.valid()) {
            w.pass_region_ = outer;
            --w.painting_;
        }
    });
}

void paint_window(Window& w) { paint_window(w, w.surface_rect()); }

gfx::Surface render_window(Window& w, bool frame) {
    paint_window(w);
    gfx::Surface& client = w.surface();
    if (!frame) return client.copy();
    int border = w.Border ? kBorderPx : 0, title = w.TitleBar ? kTitlePx : 0;
    int width = std::max(client.width() + 2 * border, lu_to_px_x(w.Width()));
    int height = std::max(client.height() + 2 * border + title, lu_to_px_y(w.Height()));
    gfx::Surface out(width, height);
    gfx::Canvas c(out);
    c.fill({0, 0, width, height}, to_gfx(sys_colour(15)));
    if (border)
        c.edge({0, 0, width, height}, true, to_gfx(sys_colour(22)), to_gfx(sys_colour(16)), to_gfx(sys_colour(21)),
               to_gfx(sys_colour(20)));
    if (title) {
        gfx::Rect bar{border, border, width - border, border + title - 1};
        c.fill(bar, to_gfx(sys_colour(2)));
        gfx::FontSpec f = system_font();
        f.weight = 700;
        gfx::Rect tr{bar.left + 4, bar.top, bar.right - 4, bar.bottom};
        c.text(rt::gbk_to_utf8(w.Title.is_null() ? std::string() : w.Title.str()), tr, f, to_gfx(sys_colour(9)),
               gfx::text::VCenter | gfx::text::SingleLine | gfx::text::NoPrefix | gfx::text::EndEllipsis);
    }
    c.blit(client, {0, 0, client.width(), client.height()},
           gfx::Rect::xywh(border, border + title, client.width(), client.height()));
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

gfx::Surface render_screen() {
    auto& env = rt::Application::current().environment();
    int sw = env.ScreenWidth.is_null() ? 1024 : env.ScreenWidth.get();
    int sh = env.ScreenHeight.is_null() ? 768 : env.ScreenHeight.get();
    gfx::Surface screen(sw, sh);
    gfx::Canvas c(screen);
    c.fill({0, 0, sw, sh}, to_gfx(sys_colour(1)));
    for (Window* w : desktop().windows()) {
        if (!w->Visible()) continue;
        rt::Ref<Window> ref(w);
        gfx::Surface pic = render_window(*w, true);
        if (!ref.valid()) continue;
        int border = w->Border ? kBorderPx : 0, title = w->TitleBar ? kTitlePx : 0;
        int x = lu_to_px_x(w->screen_x()) - border, y = lu_to_px_y(w->screen_y()) - border - title;
        c.blit(pic, {0, 0, pic.width(), pic.height()}, gfx::Rect::xywh(x, y, pic.width(), pic.height()));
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
