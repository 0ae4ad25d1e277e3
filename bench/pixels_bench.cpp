// One repaint of a skinned button of 400 x 30 pixels on an 18-pixel skin
// (the frame in about 150 copies, the picture, the caption) through the
// Win32 stand-ins with the journal off, against the same drawing made with
// cairo and Pango directly, in alternating pairs of batches in the same run.  Prints
// the median ratio with the lowest and highest pair, and the repaint's time
// beside a 16 ms frame; exits 1 when the median ratio is above 2.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "controls/uo_xpbutton.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/win32.h"

namespace {

using bench::now;

// The button is 1750 by 120 window units, the 400 by 30 pixel face the direct drawing copies; its
// caption and picture give the face an icon and a text to draw.
class w_bench : public ui::Window {
public:
    controls::uo_xpbutton* cb = add<controls::uo_xpbutton>("cb");
    w_bench() {
        set_size(2200, 400);
        cb->Move(20, 20);
        cb->Resize(1750, 120);  // 400 x 30 pixels
        cb->Text = "确定";
        cb->picname = "ico\\ok.ico";
    }
};

// Copies a surface pixel by pixel into a new ARGB32 image in cairo's premultiplied form: each
// channel is scaled by alpha with rounding, so red 200 at alpha 128 becomes (25600 + 127) / 255 =
// 100. The flush before writing and mark_dirty after are cairo's rule for direct access to image
// data; the caller destroys the result.
cairo_surface_t* to_cairo(const gfx::Surface& s) {
    cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width(), s.height());
    cairo_surface_flush(c);
    unsigned char* data = cairo_image_surface_get_data(c);
    int stride = cairo_image_surface_get_stride(c);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            gfx::Rgb p = s.pixel(x, y);
            std::uint32_t a = s.alpha(x, y);
            auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = (a << 24) | (pm(p.r) << 16) | (pm(p.g) << 8) | pm(p.b);
        }
    cairo_surface_mark_dirty(c);
    return c;
}

// A destination rectangle in the button and the source rectangle in the skin strip it is stretched
// from.
struct Blit {
    int x, y, w, h, sx, sy, sw, sh;
};

// The frame's copies, as the button computes them (normal look).
std::vector<Blit> frame(int W, int H) {
    // For W 400 and H 30: draww is min(390, 8) = 8, so x runs 5, 13, ... 389, 49 steps, giving 49
    // middle tiles, 98 top and bottom pieces and 6 corners and sides, 153 copies. H 30 is above
    // 21, so each middle tile stretches 11 source rows onto 20.
    const int m = 5, w = 18, h = 21, X = 0;
    std::vector<Blit> v;
    v.push_back({0, 0, m, m, X, 0, m, m});
    v.push_back({0, H - m, m, m, X, h - m, m, m});
    if (H > 2 * m) v.push_back({0, m, m, H - 2 * m, X, m, m, h - 2 * m});
    int draww = std::min(W - 2 * m, w - 2 * m);
    for (int x = m; x < W - m; x += draww)
        v.push_back(H > h ? Blit{x, m, draww, H - 2 * m, X + m, m, draww, h - 2 * m}
                          : Blit{x, m, draww, H - 2 * m, X + m, m, draww, H - 2 * m});
    for (int x = m; x < W - m; x += draww) {
        v.push_back({x, 0, draww, m, X + m, 0, draww, m});
        v.push_back({x, H - m, draww, m, X + m, h - m, draww, m});
    }
    // The right side and corners come after the tiles, so they paint over the last tile, which at
    // x 389 reaches 397, past W - m = 395.
    if (H > 2 * m) v.push_back({W - m, m, m, H - 2 * m, X + w - m, m, m, h - 2 * m});
    v.push_back({W - m, 0, m, m, X + w - m, 0, m, m});
    v.push_back({W - m, H - m, m, m, X + w - m, h - m, m, m});
    return v;
}

// The direct drawing: ox and oy place the button inside the window-sized target, W and H give its
// size.
struct Direct {
    cairo_surface_t* target = nullptr;
    cairo_surface_t* strip = nullptr;
    cairo_surface_t* icon = nullptr;
    std::vector<Blit> blits;
    int ox = 0, oy = 0, W = 0, H = 0;
    std::string caption;

    void repaint() {
        cairo_t* cr = cairo_create(target);
        cairo_rectangle(cr, ox, oy, W, H);
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        // Each blit is clipped to its own rectangle, scaled so sw by sh source pixels fill w by h,
        // sampled with the nearest filter and written with SOURCE, which replaces the target's
        // pixels; save and restore undo the per-blit state.
        for (const Blit& b : blits) {
            cairo_save(cr);
            cairo_rectangle(cr, b.x, b.y, b.w, b.h);
            cairo_clip(cr);
            cairo_translate(cr, b.x, b.y);
            cairo_scale(cr, static_cast<double>(b.w) / b.sw, static_cast<double>(b.h) / b.sh);
            cairo_set_source_surface(cr, strip, -b.sx, -b.sy);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // The icon goes at x 7, centred for 16 pixels of height: (30 - 16) / 2 = 7.
        cairo_set_source_surface(cr, icon, 7, (H - 16) / 2);
        cairo_paint(cr);
        PangoLayout* l = pango_cairo_create_layout(cr);
        // Layout and font description are made anew on every repaint, so their cost is part of
        // each timed call.
        PangoFontDescription* d = pango_font_description_from_string("WenQuanYi Micro Hei");
        pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);
        pango_layout_set_font_description(l, d);
        pango_font_description_free(d);
        pango_layout_set_text(l, caption.c_str(), -1);
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(l, &tw, &th);
        cairo_rectangle(cr, 21, 0, W - 21, H);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The caption is clipped to and centred in the part right of x 21: for a text tw wide at W
        // 400, x = 21 + (379 - tw) / 2.
        cairo_move_to(cr, 21 + (W - 21 - tw) / 2, (H - th) / 2);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
};

using Result = bench::Pairs;
Result& result() {
    static Result r;
    return r;
}

void BM_ButtonRepaint(benchmark::State& state) {
    rt::Application app;
    // The file settings are set before OpenNew, ahead of the button and its picture path being
    // created.
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
    auto w = ui::OpenNew<w_bench>();
    controls::uo_xpbutton& b = *w->cb;
    ui::paint_window(*w);
    // One repaint journaled: the copies the stand-in makes, to set beside the direct drawing's.
    win32::calls().clear_journal();
    b.deliver_message(15, 0, 0);
    // The win32 layer's copy count and the face check come from one journaled repaint and are
    // compared with the direct drawing after the timing.
    const std::size_t copies = win32::calls().count_of("BitBlt") + win32::calls().count_of("StretchBlt");
    const bool face = win32::calls().count_of("DrawIconEx") == 1 && win32::calls().count_of("DrawTextA") == 1;
    win32::calls().clear_journal();
    win32::calls().enabled = false;

    Direct d;
    gfx::Rect r = b.surface_rect();
    d.ox = r.left;
    d.oy = r.top;
    d.W = r.width();
    d.H = r.height();
    d.target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w->surface().width(), w->surface().height());
    std::int32_t lib = win32::LoadLibraryA("ButtonSkin.dll");
    std::int32_t bm = win32::LoadImageA(lib, "RESOURCE_XP_Platinum", 0, 0, 0, 4128);
    // The skin strip and the button's icon are converted once here, outside the timing, from the
    // win32 layer's own pixels.
    d.strip = to_cairo(win32::gdi().bitmap(bm)->pixels);
    d.icon = to_cairo(win32::gdi().icon(b.picture_handle())->image);
    d.blits = frame(d.W, d.H);
    d.caption = rt::gbk_to_utf8("确定");

    // Warm up: the fonts and the skin are loaded by the first repaints.
    for (int i = 0; i < 20; ++i) {
        b.deliver_message(15, 0, 0);
        d.repaint();
    }
    // Each pair times a batch of repaints both ways, the one going first
    // alternating from pair to pair; a batch evens out the scheduler's
    // single interruptions.
    Result& res = result();
    // Each side returns the mean seconds of one repaint over its batch of 10, and the pairs
    // compare those means.
    constexpr int kBatch = 10;
    auto ours = [&] {
        double a = now();
        for (int i = 0; i < kBatch; ++i) b.deliver_message(15, 0, 0);  // WM_PAINT: ValidateRect, the whole face
        return (now() - a) / kBatch;
    };
    auto direct = [&] {
        double a = now();
        for (int i = 0; i < kBatch; ++i) d.repaint();
        return (now() - a) / kBatch;
    };
    bench::alternate(state, res, ours, direct);
    state.counters["blits"] = static_cast<double>(d.blits.size());
    state.counters["stand_in_blits"] = static_cast<double>(copies);
    // The run is errored when the journaled repaint made another count of BitBlt and StretchBlt
    // calls than the blit list holds, or did not make exactly one DrawIconEx and one DrawTextA.
    if (copies != d.blits.size() || !face) state.SkipWithError("the two repaints draw different things");
    // Cairo surfaces, the loaded bitmap and the library are released before the window closes.
    cairo_surface_destroy(d.target);
    cairo_surface_destroy(d.strip);
    cairo_surface_destroy(d.icon);
    win32::DeleteObject(bm);
    win32::FreeLibrary(lib);
    ui::Close(w.get());
}
BENCHMARK(BM_ButtonRepaint)->Unit(benchmark::kMicrosecond)->Iterations(400);

using bench::median;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Result& r = result();
    // With no pairs, for instance when the filter left the benchmark out, nothing is printed and
    // the exit status is 0.
    if (r.ours.empty()) return 0;
    const std::vector<double> ratios = r.ratios();
    double mo = median(r.ours), mb = median(r.base), ratio = median(ratios);
    bool ok = ratio <= 2.0;
    std::printf("\n%-4s button repaint 400 x 30 px, 18-px skin, journal off: stand-in %.1f us, cairo directly %.1f us "
                "(medians of %zu alternating pairs of 10)\n",
                ok ? "ok" : "MISS", mo * 1e6, mb * 1e6, r.ours.size());
    // The budget share comes from the button's median: 50 us is 0.05 ms, and 0.05 / 16 * 100 =
    // 0.3125% of a 16 ms frame.
    std::printf("     ratio median %.2f (lowest %.2f, highest %.2f), target <= 2.0; frame budget 16 ms: %.3f%% of it\n",
                ratio, ratios.front(), ratios.back(), mo * 1e3 / 16.0 * 100.0);
    return ok ? 0 : 1;
}
