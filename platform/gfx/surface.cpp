// Surfaces and drawing on them (cairo).  Copies, stretches, the embossed
// look and the focus rectangle work on the pixels directly, so they are exact
// (nearest source pixel, no smoothing); shapes and pictures go through cairo
// with antialiasing off, as the system draws them.  On a page of a PDF file
// every call goes through cairo, in the same coordinates.
#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/cairo_impl.h"

namespace gfx {

namespace {

// The full alpha byte, ORed into copied pixels to make them opaque.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Packs premultiplied ARGB32 with rounding, so alpha 0 gives 0 whatever the colour, and pack({255,
// 0, 0}, 255) is 0xFFFF0000.
std::uint32_t pack(Rgb c, std::uint8_t a) {
    auto pm = [a](std::uint8_t v) { return static_cast<std::uint32_t>((v * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
}

// Undoes the premultiplication with rounding and clamps at 255. A fully transparent pixel reads as
// the default Rgb. For 0x80640000, alpha is 128 and red is (100 * 255 + 64) / 128 = 199.
Rgb unpack(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 0) return Rgb{};
    auto un = [a](std::uint32_t v) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)); };
    return Rgb{un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF)};
}

void set_source(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Write callback for cairo's PNG stream: appends each chunk to the std::string passed as closure
// and never reports a failure.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// An empty overlap collapses to zero size at its left and top, so width and height are never
// negative: {0,0,10,10} with {20,0,30,10} gives {20,0,20,0}.
Rect Rect::intersect(const Rect& o) const noexcept {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.empty()) return Rect{r.left, r.top, r.left, r.top};
    return r;
}

// ---- Surface ----------------------------------------------------------------

Surface::Surface() = default;
Surface::Surface(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}

Surface::Surface(int width, int height) : impl_(std::make_unique<Impl>()) {
    // cairo makes no image wider or taller than 32767 pixels (it hands back
    // an error surface without pixels); a larger window is drawn up to there.
    constexpr int kMaxSide = 32767;
    impl_->w = std::clamp(width, 0, kMaxSide);
    impl_->h = std::clamp(height, 0, kMaxSide);
    // The cairo image is never smaller than 1 by 1, so a surface of width or height 0 still has
    // one, while w and h keep the clamped size that was asked for.
    impl_->s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, impl_->w), std::max(1, impl_->h));
    begin_pixels(*this);
    // Clears the whole cairo image, including that 1-pixel minimum, to transparent black.
    for (int y = 0; y < std::max(1, impl_->h); ++y) std::memset(impl_->row(y), 0, static_cast<std::size_t>(std::max(1, impl_->w)) * 4);
    end_pixels(*this);
}

Surface::~Surface() = default;
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;

// True only for the page surfaces that PdfFile::page makes.
bool Surface::vector() const noexcept { return impl_ && impl_->vector; }
int Surface::width() const noexcept { return impl_ ? impl_->w : 0; }
int Surface::height() const noexcept { return impl_ ? impl_->h : 0; }

// Coordinates outside the surface, a missing surface and a PDF page all give the default Rgb, as
// does a fully transparent pixel.
Rgb Surface::pixel(int x, int y) const {
    if (!impl_ || impl_->vector || x < 0 || y < 0 || x >= impl_->w || y >= impl_->h) return Rgb{};
    begin_pixels(*this);
    return unpack(impl_->row(y)[x]);
}

std::uint8_t Surface::alpha(int x, int y) const {
    if (!impl_ || impl_->vector || x < 0 || y < 0 || x >= impl_->w || y >= impl_->h) return 0;
    begin_pixels(*this);
    return static_cast<std::uint8_t>(impl_->row(y)[x] >> 24);
}

void Surface::set_pixel(int x, int y, Rgb c, std::uint8_t a) {
    if (!impl_ || x < 0 || y < 0 || x >= impl_->w || y >= impl_->h) return;
    // On a PDF page the pixel is a 1 by 1 opaque rectangle and alpha is ignored.
    if (impl_->vector) {
        Canvas(*this).fill(Rect{x, y, x + 1, y + 1}, c);
        return;
    }
    begin_pixels(*this);
    impl_->row(y)[x] = pack(c, a);
    end_pixels(*this);
}

void Surface::clear(Rgb c, std::uint8_t a) {
    if (!impl_) return;
    // Paints the whole page with alpha, ignoring any Canvas clip.
    if (impl_->vector) {
        cairo_t* cr = cairo_create(impl_->s);
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return;
    }
    begin_pixels(*this);
    std::uint32_t p = pack(c, a);
    for (int y = 0; y < impl_->h; ++y) std::fill_n(impl_->row(y), impl_->w, p);
    end_pixels(*this);
}

// Scaling to the same size copies the surface row by row; a PDF page or a missing surface gives a
// transparent surface of that size.
Surface Surface::copy() const { return scaled(width(), height()); }

// Nearest source pixel: destination row y reads source row y * h_src / h, and column x reads x *
// w_src / w, in long long so the products cannot overflow. Going from 4 to 8 pixels wide,
// destination x 5 reads source x 5 * 4 / 8 = 2.
Surface Surface::scaled(int w, int h) const {
    Surface out(w, h);
    if (!impl_ || impl_->vector || w <= 0 || h <= 0) return out;
    begin_pixels(*this);
    begin_pixels(out);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = impl_->row(static_cast<int>(static_cast<long long>(y) * impl_->h / h));
        std::uint32_t* dst = out.impl_->row(y);
        for (int x = 0; x < w; ++x) dst[x] = src[static_cast<long long>(x) * impl_->w / w];
    }
    end_pixels(out);
    return out;
}

bool Surface::write_png(const std::string& path, std::string* error) const {
    if (!impl_ || impl_->vector) {
        if (error) *error = impl_ ? "a page of a PDF file has no pixels" : "no surface";
        return false;
    }
    begin_pixels(*this);
    cairo_status_t st;
    // A surface of size 0 is written as a transparent 1 by 1 PNG, and one whose recorded size
    // differs from its cairo image is refused. error is set only on failure and may be null.
    if (impl_->w == 0 || impl_->h == 0) {
        Surface one(1, 1);
        st = cairo_surface_write_to_png(one.impl_->s, path.c_str());
    } else if (impl_->w == cairo_image_surface_get_width(impl_->s) &&
               impl_->h == cairo_image_surface_get_height(impl_->s)) {
        st = cairo_surface_write_to_png(impl_->s, path.c_str());
    } else {
        st = CAIRO_STATUS_INVALID_SIZE;
    }
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

std::string Surface::png() const {
    std::string out;
    // PNG bytes in memory; the result is empty for a PDF page, a missing surface or a cairo
    // failure. Unlike write_png, a surface of size 0 encodes its 1 by 1 cairo image.
    if (!impl_ || impl_->vector) return out;
    begin_pixels(*this);
    if (cairo_surface_write_to_png_stream(impl_->s, append_png, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

// ---- Canvas -----------------------------------------------------------------

Canvas::Canvas(Surface& s) : surface_(&s), clip_{0, 0, s.width(), s.height()} {}

// The clip is in surface pixels and is not moved by origin; drawing coordinates are shifted by
// origin.
Canvas::Canvas(Surface& s, Point origin, Rect clip) : surface_(&s), origin_(origin) { set_clip(clip); }

Canvas::~Canvas() = default;

void Canvas::set_clip(Rect r) noexcept {
    // Dropping a raster's context makes the next cairo() call build one clipped to the new
    // rectangle.
    clip_ = r.intersect(Rect{0, 0, surface_->width(), surface_->height()});
    // A raster's context is clipped when made; a PDF page's clips each
    // drawing as it needs.
    if (!is_vector(*surface_)) impl_.reset();
}

// Only narrows the current clip; r is in drawing coordinates.
void Canvas::clip_to(Rect r) noexcept { set_clip(clip_.intersect(device(r))); }

// Makes the context on first use. Every call resets the matrix to the origin translation alone,
// which undoes transforms left by an earlier drawing. On a PDF page, bounds that reach outside the
// clip push a saved clipped state, so every caller must end with done() to pop it, and empty
// bounds never clip.
Canvas::Impl& Canvas::cairo(Rect bounds) {
    const bool vector = is_vector(*surface_);
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
        impl_->cr = cairo_create(surface_->impl()->s);
        if (!vector) {
            cairo_rectangle(impl_->cr, clip_.left, clip_.top, clip_.width(), clip_.height());
            cairo_clip(impl_->cr);
        }
        cairo_translate(impl_->cr, origin_.x, origin_.y);
        // No antialiasing, so shapes cover whole pixels as the raster paths do.
        cairo_set_antialias(impl_->cr, CAIRO_ANTIALIAS_NONE);
    } else {
        cairo_identity_matrix(impl_->cr);
        cairo_translate(impl_->cr, origin_.x, origin_.y);
    }
    const Rect d = device(bounds);
    if (vector && !bounds.empty() && !(d.left >= clip_.left && d.top >= clip_.top && d.right <= clip_.right && d.bottom <= clip_.bottom)) {
        cairo_save(impl_->cr);
        cairo_identity_matrix(impl_->cr);
        cairo_rectangle(impl_->cr, clip_.left, clip_.top, clip_.width(), clip_.height());
        cairo_clip(impl_->cr);
        cairo_translate(impl_->cr, origin_.x, origin_.y);
        impl_->clipped = true;
    }
    return *impl_;
}

// Pops the per-drawing clip pushed in cairo() before reporting the drawing.
void Canvas::done() {
    if (impl_ && impl_->clipped) {
        cairo_restore(impl_->cr);
        impl_->clipped = false;
    }
    drawn(*surface_);
}

void Canvas::fill(Rect r, Rgb c) {
    if (!surface_->valid()) return;
    // The clip test is made in surface pixels. The raster path then writes the opaque colour
    // straight into the clipped rows without blending, while the PDF path draws r in drawing
    // coordinates.
    Rect d = device(r).intersect(clip_);
    if (d.empty()) return;
    if (is_vector(*surface_)) {
        cairo_t* cr = cairo(r).cr;
        set_source(cr, c);
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        cairo_fill(cr);
        done();
        return;
    }
    begin_pixels(*surface_);
    std::uint32_t p = pack(c, 255);
    for (int y = d.top; y < d.bottom; ++y) std::fill_n(surface_->impl()->row(y) + d.left, d.width(), p);
    end_pixels(*surface_);
}

// Copies from to to, scaling to the nearest pixel when the sizes differ. The result is always
// opaque: the source's alpha is replaced, so transparent (premultiplied) pixels become black, and
// anything outside the source is black.
void Canvas::blit(const Surface& src, Rect from, Rect to) {
    if (!surface_->valid() || to.width() <= 0 || to.height() <= 0 || from.width() <= 0 || from.height() <= 0) return;
    Rect dt = device(to);
    Rect d = dt.intersect(clip_);
    if (d.empty()) return;
    const int sw = src.width(), sh = src.height();
    const bool same = from.width() == to.width() && from.height() == to.height();
    if (is_vector(*surface_)) {
        // An opaque copy: what lies outside the source, and the source's
        // transparency, show black, as on a raster.
        fill(to, Rgb{});
        // With no readable source, only the black fill remains.
        if (!src.valid() || is_vector(src) || sw == 0 || sh == 0) return;
        cairo_t* cr = cairo(to).cr;
        cairo_save(cr);
        cairo_rectangle(cr, to.left, to.top, to.width(), to.height());
        cairo_clip(cr);
        cairo_translate(cr, to.left, to.top);
        // The scale maps from's size onto to, and the source offset of -from.left, -from.top puts
        // from's corner at to's corner.
        cairo_scale(cr, static_cast<double>(to.width()) / from.width(), static_cast<double>(to.height()) / from.height());
        begin_pixels(src);
        cairo_set_source_surface(cr, src.impl()->s, -from.left, -from.top);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // Fills only the source's extent, so any part of to beyond the source keeps its black.
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_fill(cr);
        cairo_restore(cr);
        done();
        return;
    }
    // A PDF page cannot be read as pixels, so nothing is drawn onto a raster.
    if (is_vector(src)) return;
    if (src.valid()) begin_pixels(src);
    begin_pixels(*surface_);
    for (int y = d.top; y < d.bottom; ++y) {
        std::uint32_t* out = surface_->impl()->row(y) + d.left;
        // Nearest source row: copying 5 rows into 10, destination row 7 reads from.top + 7 * 5 /
        // 10 = from.top + 3.
        int sy = from.top + (same ? y - dt.top
                                  : static_cast<int>(static_cast<long long>(y - dt.top) * from.height() / to.height()));
        if (!src.valid() || sy < 0 || sy >= sh) {
            std::fill_n(out, d.width(), kOpaque);
            continue;
        }
        const std::uint32_t* in = src.impl()->row(sy);
        // Fast path for an unscaled copy whose whole clipped span lies inside the source row.
        if (same && from.left + (d.left - dt.left) >= 0 && from.left + (d.right - dt.left) <= sw) {
            const std::uint32_t* s = in + from.left + (d.left - dt.left);
            for (int x = 0; x < d.width(); ++x) out[x] = s[x] | kOpaque;
            continue;
        }
        for (int x = d.left; x < d.right; ++x) {
            int sx = from.left + (same ? x - dt.left
                                       : static_cast<int>(static_cast<long long>(x - dt.left) * from.width() / to.width()));
            out[x - d.left] = sx < 0 || sx >= sw ? kOpaque : in[sx] | kOpaque;
        }
    }
    end_pixels(*surface_);
}

// Unlike blit, this blends with the source's alpha through cairo, and it smooths with the GOOD
// filter only when the picture is scaled.
void Canvas::draw_image(const Surface& src, Rect to) {
    if (!surface_->valid() || !src.valid() || is_vector(src) || to.empty() || src.width() == 0 || src.height() == 0)
        return;
    cairo_t* cr = cairo(to).cr;
    begin_pixels(src);
    cairo_save(cr);
    cairo_rectangle(cr, to.left, to.top, to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.left, to.top);
    bool scaled = to.width() != src.width() || to.height() != src.height();
    if (scaled) cairo_scale(cr, static_cast<double>(to.width()) / src.width(), static_cast<double>(to.height()) / src.height());
    cairo_set_source_surface(cr, src.impl()->s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    done();
}

// Each inked source pixel is drawn twice: first in the highlight one pixel right and down, then in
// the shadow at its own place, so the shadow covers the highlight where they overlap.
void Canvas::draw_embossed(const Surface& src, Point at, Rgb highlight, Rgb shadow) {
    if (!surface_->valid() || !src.valid() || is_vector(src)) return;
    if (is_vector(*surface_)) {
        // The same pixels on a transparent raster, drawn as a picture.
        Surface look(src.width() + 1, src.height() + 1);
        Canvas(look).draw_embossed(src, Point{}, highlight, shadow);
        draw_image(look, Rect::xywh(at.x, at.y, look.width(), look.height()));
        return;
    }
    begin_pixels(src);
    begin_pixels(*surface_);
    // A pixel counts when its alpha is at least 128 and its luma (299, 587 and 114 per thousand)
    // is below 192, so mid grey 128 counts and light grey 200 does not.
    auto inked = [&](int x, int y) {
        std::uint32_t p = src.impl()->row(y)[x];
        if ((p >> 24) < 128) return false;
        Rgb c = unpack(p);
        return c.r * 299 + c.g * 587 + c.b * 114 < 192 * 1000;
    };
    for (int pass = 0; pass < 2; ++pass) {
        std::uint32_t ink = pack(pass == 0 ? highlight : shadow, 255);
        int d = pass == 0 ? 1 : 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                if (!inked(x, y)) continue;
                int dx = origin_.x + at.x + x + d, dy = origin_.y + at.y + y + d;
                if (clip_.contains(dx, dy)) surface_->impl()->row(dy)[dx] = ink;
            }
    }
    end_pixels(*surface_);
}

namespace {
// Width is at least 1 and the dash lengths scale with it: dashes are 6w on and 2w off, dots w on
// and w off. Dashed styles use butt caps so each dash has its exact length; other styles use no
// dashes (a count of 0) and square caps.
void apply_pen(cairo_t* cr, const Pen& pen) {
    set_source(cr, pen.colour);
    double w = std::max(1, pen.width);
    cairo_set_line_width(cr, w);
    double dash[6];
    int n = 0;
    switch (pen.style) {
        case Pen::Style::Dash: dash[0] = 6 * w, dash[1] = 2 * w, n = 2; break;
        case Pen::Style::Dot: dash[0] = w, dash[1] = w, n = 2; break;
        case Pen::Style::DashDot: dash[0] = 6 * w, dash[1] = 2 * w, dash[2] = w, dash[3] = 2 * w, n = 4; break;
        case Pen::Style::DashDotDot:
            dash[0] = 6 * w, dash[1] = 2 * w, dash[2] = w, dash[3] = 2 * w, dash[4] = w, dash[5] = 2 * w, n = 6;
            break;
        default: break;
    }
    cairo_set_dash(cr, dash, n, 0);
    cairo_set_line_cap(cr, n ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
}
// A missing pen or a pen of style Null draws nothing.
bool draws(const Pen* p) { return p && p->style != Pen::Style::Null; }

// The inside with the brush (the path inset by the pen), then the outline
// with the pen (the path inset by half of it), as the system's shapes draw.
template <class Path>
void fill_and_stroke(cairo_t* cr, const Pen* pen, const Rgb* brush, int w, const Path& path) {
    // A w of 0 means no pen; otherwise pen must not be null. The stroke of width w centred on the
    // path inset by w / 2 stays just inside the outer path edge.
    if (brush) {
        set_source(cr, *brush);
        path(w);
        cairo_fill(cr);
    }
    if (w) {
        apply_pen(cr, *pen);
        path(w / 2.0);
        cairo_stroke(cr);
    }
}
}  // namespace

void Canvas::line(Point a, Point b, const Pen& pen) {
    if (!surface_->valid() || pen.style == Pen::Style::Null) return;
    const int w = std::max(1, pen.width);
    // Axis-aligned solid lines become filled rectangles, and all others are stroked.
    if (pen.style == Pen::Style::Solid && (a.x == b.x || a.y == b.y)) {
        // Across or down with square ends: exactly the rectangle the stroke
        // below covers, filled (a rule or a grid line of a printed page is
        // then one rectangle of the file, not a stroke).
        const int lo = -(w / 2);
        // For w 3, lo is -1, so a line from (2,5) to (8,5) fills {1,4,10,7}: three rows around 5,
        // and half the width past each end as a square cap would reach.
        fill({std::min(a.x, b.x) + lo, std::min(a.y, b.y) + lo, std::max(a.x, b.x) + lo + w,
              std::max(a.y, b.y) + lo + w},
             pen.colour);
        return;
    }
    // Covers the stroke and its caps, and is used only to decide whether a PDF page needs a clip
    // for this drawing.
    const Rect bounds{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w + 1,
                      std::max(a.y, b.y) + w + 1};
    cairo_t* cr = cairo(bounds).cr;
    apply_pen(cr, pen);
    // Pixel centres for odd widths, so a 1-pixel line covers one row.
    double off = (std::max(1, pen.width) % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, a.x + off, a.y + off);
    cairo_line_to(cr, b.x + off, b.y + off);
    cairo_stroke(cr);
    done();
}

void Canvas::rectangle(Rect r, const Pen* pen, const Rgb* brush) {
    if (r.empty()) return;
    int w = draws(pen) ? std::max(1, pen->width) : 0;
    // The brush fills r inset by the pen width, so with no pen it fills all of r.
    if (brush) fill(r.inset(w), *brush);
    if (!w) return;
    if (pen->style == Pen::Style::Solid) {
        // Four bands, each w thick, fill the solid outline; they overlap at the corners, which is
        // harmless for one opaque colour.
        fill({r.left, r.top, r.right, std::min(r.bottom, r.top + w)}, pen->colour);
        fill({r.left, std::max(r.top, r.bottom - w), r.right, r.bottom}, pen->colour);
        fill({r.left, r.top, std::min(r.right, r.left + w), r.bottom}, pen->colour);
        fill({std::max(r.left, r.right - w), r.top, r.right, r.bottom}, pen->colour);
        return;
    }
    cairo_t* cr = cairo(r).cr;
    apply_pen(cr, *pen);
    // The stroke runs w / 2 inside r, so the outline stays within r.
    cairo_rectangle(cr, r.left + w / 2.0, r.top + w / 2.0, r.width() - w, r.height() - w);
    cairo_stroke(cr);
    done();
}

void Canvas::ellipse(Rect r, const Pen* pen, const Rgb* brush) {
    // Nothing of an ellipse outside the clip shows (its outline lies inside r).
    if (r.empty() || !surface_->valid() || device(r).intersect(clip_).empty()) return;
    cairo_t* cr = cairo(r).cr;
    int w = draws(pen) ? std::max(1, pen->width) : 0;
    // The centre and half axes in doubles: the sums of two places may not
    // fit an int.
    const double cx = (static_cast<double>(r.left) + r.right) / 2, cy = (static_cast<double>(r.top) + r.bottom) / 2;
    const double rw = static_cast<double>(r.right) - r.left, rh = static_cast<double>(r.bottom) - r.top;
    auto path = [&](double inset) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Half axes of at least 0.5 keep a path for thin shapes or large insets. In a 10-wide
        // rectangle with a 2-pixel pen, the brush path's half axis is (10 - 4) / 2 = 3 and the pen
        // path's is (10 - 2) / 2 = 4.
        cairo_scale(cr, std::max(0.5, (rw - 2 * inset) / 2.0), std::max(0.5, (rh - 2 * inset) / 2.0));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    fill_and_stroke(cr, pen, brush, w, path);
    done();
}

void Canvas::round_rectangle(Rect r, int rx, int ry, const Pen* pen, const Rgb* brush) {
    if (r.empty() || !surface_->valid()) return;
    cairo_t* cr = cairo(r).cr;
    int w = draws(pen) ? std::max(1, pen->width) : 0;
    auto path = [&](double inset) {
        double x0 = r.left + inset, y0 = r.top + inset, x1 = r.right - inset, y1 = r.bottom - inset;
        // rx and ry are full corner sizes, so their halves are capped at half of the inset box,
        // and zero or negative values give a plain rectangle.
        double ax = std::min(rx / 2.0, (x1 - x0) / 2), ay = std::min(ry / 2.0, (y1 - y0) / 2);
        cairo_new_path(cr);
        if (ax <= 0 || ay <= 0) {
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            return;
        }
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, ax, ay);
            cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
            cairo_restore(cr);
        };
        // Corners run clockwise from the top right, and each arc after the first is joined to the
        // one before it by a straight line.
        corner(x1 - ax, y0 + ay, -M_PI / 2);
        corner(x1 - ax, y1 - ay, 0);
        corner(x0 + ax, y1 - ay, M_PI / 2);
        corner(x0 + ax, y0 + ay, M_PI);
        cairo_close_path(cr);
    };
    fill_and_stroke(cr, pen, brush, w, path);
    done();
}

// A raster inverts the colour of every other outline pixel, in a checkerboard by surface position,
// and keeps its alpha.
void Canvas::focus_rect(Rect r) {
    if (r.empty() || !surface_->valid()) return;
    if (is_vector(*surface_)) {
        // Nothing to invert on paper: every other pixel of the outline black.
        for (int x = r.left; x < r.right; ++x)
            for (int y : {r.top, r.bottom - 1})
                if (!((x + y + origin_.x + origin_.y) & 1)) fill(Rect{x, y, x + 1, y + 1}, Rgb{});
        // The side rows skip the top and bottom rows already done; adding the origin to the parity
        // puts the dots on the same surface pixels the raster path inverts.
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x : {r.left, r.right - 1})
                if (!((x + y + origin_.x + origin_.y) & 1)) fill(Rect{x, y, x + 1, y + 1}, Rgb{});
        return;
    }
    Rect d = device(r);
    begin_pixels(*surface_);
    auto flip = [&](int x, int y) {
        if (!clip_.contains(x, y) || ((x + y) & 1)) return;
        std::uint32_t& p = surface_->impl()->row(y)[x];
        p = (p & kOpaque) | (~p & 0x00FFFFFFu);
    };
    for (int x = d.left; x < d.right; ++x) {
        flip(x, d.top);
        // In a one-row rectangle top and bottom are the same row, and flipping it twice would undo
        // the inversion, so the second flip is skipped.
        if (d.bottom - 1 > d.top) flip(x, d.bottom - 1);
    }
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        flip(d.left, y);
        if (d.right - 1 > d.left) flip(d.right - 1, y);
    }
    end_pixels(*surface_);
}

// Each ring is unit pixels thick. A raised edge is light and lightest at the top left and darker
// and dark at the bottom right; a sunken one swaps them. The top and left bands stop u short, so
// the bottom and right colours take those corners.
void Canvas::edge(Rect r, bool raised, Rgb light, Rgb dark, Rgb darker, Rgb lightest, int width, int unit) {
    if (r.empty()) return;
    const int u = std::max(1, unit);
    // Outer ring, then (for width 2) the inner one.
    Rgb tl_outer = raised ? light : dark, br_outer = raised ? darker : lightest;
    Rgb tl_inner = raised ? lightest : darker, br_inner = raised ? dark : light;
    auto ring = [&](Rect q, Rgb tl, Rgb br) {
        fill({q.left, q.top, q.right - u, q.top + u}, tl);
        fill({q.left, q.top, q.left + u, q.bottom - u}, tl);
        fill({q.left, q.bottom - u, q.right, q.bottom}, br);
        fill({q.right - u, q.top, q.right, q.bottom}, br);
    };
    ring(r, tl_outer, br_outer);
    if (width > 1) ring(r.inset(u), tl_inner, br_inner);
}

}  // namespace gfx

// ---- PDF files -----------------------------------------------------------------

namespace gfx {

// Owns the cairo PDF surface. page is the Surface handed out by page(), and it takes its own
// reference to that surface.
struct PdfFile::Impl {
    cairo_surface_t* pdf = nullptr;
    Surface page;
    bool drawn = false;  // a page begun
    std::string path;
    Sink sink;
    // 72 / 96, the value for 96 dpi.
    double point = 0.75;  // points a pixel

    void begin(const Info& info, int dpi) {
        // dpi is clamped to 1 to 4800, so 300 dpi gives 0.24 points a pixel.
        point = 72.0 / std::clamp(dpi, 1, 4800);
        // Drawing coordinates are the device's pixels: at 96 dpi 3/4 of a point each.
        cairo_surface_set_device_scale(pdf, point, point);
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
        // The title and creator are set even when empty, the creation date only when given.
        if (!info.created.empty()) cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATE_DATE, info.created.c_str());
    }
    static cairo_status_t to_sink(void* self, const unsigned char* data, unsigned int size) {
        // A false from the sink becomes a write error that cairo keeps in the surface status,
        // which finish() reports.
        return static_cast<Impl*>(self)->sink(data, size) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }
};

// A4 until the first page names its size.
PdfFile::PdfFile(const std::string& path, const Info& info, int dpi) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->pdf = cairo_pdf_surface_create(path.c_str(), 595.0, 842.0);
    impl_->begin(info, dpi);
}

PdfFile::PdfFile(Sink sink, const Info& info, int dpi) : impl_(std::make_unique<Impl>()) {
    impl_->sink = std::move(sink);
    // The closure is the heap-held Impl, which stays at its address for as long as impl_ holds it.
    impl_->pdf = cairo_pdf_surface_create_for_stream(&Impl::to_sink, impl_.get(), 595.0, 842.0);
    impl_->begin(info, dpi);
}

PdfFile::~PdfFile() {
    // Finishes a file that is still open, and the message is dropped.
    if (impl_->pdf) finish();
}

// The previous page Surface is released first, and a page is emitted only if one was begun. The
// new size is in points, so 800 by 600 pixels at 96 dpi make a page of 600 by 450 points. The
// reference stays valid until the next page() or finish().
Surface& PdfFile::page(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    impl_->page = Surface();
    if (impl_->drawn) cairo_surface_show_page(impl_->pdf);
    impl_->drawn = true;
    cairo_pdf_surface_set_size(impl_->pdf, w * impl_->point, h * impl_->point);
    auto page = std::make_unique<Surface::Impl>();
    page->s = cairo_surface_reference(impl_->pdf);
    page->w = w;
    page->h = h;
    page->vector = true;
    impl_->page = Surface(std::move(page));
    return impl_->page;
}

std::string PdfFile::finish() {
    // A second call only reports that the file is closed. The page is released before finishing,
    // and the status is read before the surface is destroyed. An empty string means success, and a
    // stream's message has no path.
    if (!impl_->pdf) return "the file is closed";
    impl_->page = Surface();
    cairo_surface_finish(impl_->pdf);
    cairo_status_t st = cairo_surface_status(impl_->pdf);
    cairo_surface_destroy(impl_->pdf);
    impl_->pdf = nullptr;
    if (st != CAIRO_STATUS_SUCCESS) {
        if (impl_->sink) return cairo_status_to_string(st);
        return "cannot write " + impl_->path + ": " + cairo_status_to_string(st);
    }
    return "";
}

}  // namespace gfx
