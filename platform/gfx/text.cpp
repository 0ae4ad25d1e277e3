// Fonts and text (fontconfig + Pango over cairo).  A font is matched by
// fontconfig from its face; the Chinese faces, and faces asked for with a
// CJK character set, are drawn in WenQuanYi Micro Hei; Arial, Times New
// Roman and Courier New in the Liberation faces of the same widths
// (fontconfig's metric aliases), so a text fits the box laid out for it.  Text is laid out by
// Pango at 96 dpi with fixed font options, so the same text gives the same
// pixels on every machine of this kind.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/gfx/cairo_impl.h"

namespace gfx {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool cjk_face(const FontSpec& f) {
    for (char c : f.face)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    static const char* const names[] = {"simsun",       "nsimsun",        "simhei",   "kaiti",   "kaiti_gb2312",
                                        "fangsong",     "fangsong_gb2312", "microsoft yahei", "mingliu", "pmingliu",
                                        "ms song",      "ms hei",         "youyuan",  "lisu",    "stsong",
                                        "stkaiti",      "stheiti",        "dfkai-sb", "ms mincho", "ms gothic"};
    std::string l = lower(f.face);
    for (const char* n : names)
        if (l == n) return true;
    return false;
}

bool cjk_charset(int cs) { return cs == 128 || cs == 129 || cs == 134 || cs == 136; }

std::string match_family(const std::string& face) {
    std::string out = kCjkFamily;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(face.empty() ? "sans-serif" : face.c_str()));
    if (!pat) return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (m) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch && fam) out = reinterpret_cast<char*>(fam);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return out;
}

// Character height in pixels, at most the 65,535 FreeType scales a face to
// (109 inches at 600 dpi; Pango's sizes, ints of 1/1024 pixel, hold more).
double pixel_size(const FontSpec& f) {
    constexpr double kLargest = 65535;
    if (f.height < 0) return std::min(-static_cast<double>(f.height), kLargest);
    if (f.height > 0) return std::min(f.height * 0.8, kLargest);  // a cell height: about four fifths of it is the character
    return 12;
}

PangoFontDescription* describe(const FontSpec& f) {
    PangoFontDescription* d = pango_font_description_new();
    std::string fam = font_family(f);
    pango_font_description_set_family(d, fam.c_str());
    pango_font_description_set_absolute_size(d, pixel_size(f) * PANGO_SCALE);
    int w = std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(w));
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

void fix_options(PangoContext* ctx) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(ctx, o);
    cairo_font_options_destroy(o);
    pango_cairo_context_set_resolution(ctx, 96);
}

// The text without its "&" marks, and the byte range of the character the
// first lone "&" marks (start == end when none).
struct Prefixed {
    std::string text;
    std::size_t mark_start = 0, mark_end = 0;
};
Prefixed strip_prefix(std::string_view s) {
    Prefixed p;
    bool marked = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && !marked) {
                marked = true;
                p.mark_start = p.text.size();
                // one UTF-8 character
                std::size_t n = 1;
                unsigned char c = static_cast<unsigned char>(s[i]);
                if (c >= 0xF0) n = 4;
                else if (c >= 0xE0) n = 3;
                else if (c >= 0xC0) n = 2;
                n = std::min(n, s.size() - i);
                p.text.append(s.substr(i, n));
                p.mark_end = p.text.size();
                i += n - 1;
                continue;
            }
        } else if (s[i] == '&') {
            continue;  // a trailing "&" shows nothing
        }
        p.text += s[i];
    }
    return p;
}

struct Scratch {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    ~Scratch() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
};

// A layout of the text in the font; the caller unrefs it.
PangoLayout* make_layout(cairo_t* cr, std::string_view utf8, const FontSpec& f, unsigned flags, int wrap_width,
                         bool underline_mark) {
    PangoLayout* l = pango_cairo_create_layout(cr);
    fix_options(pango_layout_get_context(l));
    pango_layout_context_changed(l);
    PangoFontDescription* d = describe(f);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    Prefixed p;
    if (flags & text::NoPrefix) p.text = std::string(utf8);
    else p = strip_prefix(utf8);
    if (flags & text::SingleLine) {
        for (char& c : p.text)
            if (c == '\r' || c == '\n') c = ' ';
        pango_layout_set_single_paragraph_mode(l, TRUE);
    }
    pango_layout_set_text(l, p.text.c_str(), static_cast<int>(p.text.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    if (f.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (f.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (underline_mark && !(flags & text::HidePrefix) && p.mark_end > p.mark_start) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(p.mark_start);
        a->end_index = static_cast<guint>(p.mark_end);
        pango_attr_list_insert(attrs, a);
    }
    if (wrap_width > 0 && font_family(f) == kCjkFamily) {
        // The Chinese faces we stand in for have cells one character high
        // (ascent and descent make up the em), so their lines follow each
        // other at the character height; the stand-in face's own lines
        // are a quarter taller, and a label sized for two lines would
        // lose half of its second.
        pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(
                                          static_cast<int>(pixel_size(f) * PANGO_SCALE)));
    }
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
    if (wrap_width > 0) {
        // Pango's units are ints of 1/1024 pixel: a wider box breaks lines
        // where the widest Pango can hold ends (2,097,151 pixels, far past
        // any page).
        pango_layout_set_width(l, std::min(wrap_width, G_MAXINT / PANGO_SCALE) * PANGO_SCALE);
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    }
    if (flags & (text::EndEllipsis | text::WordEllipsis)) {
        if (wrap_width > 0) pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    }
    PangoAlignment al = (flags & text::Center) ? PANGO_ALIGN_CENTER : (flags & text::Right) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(l, al);
    return l;
}

}  // namespace

std::string font_family(const FontSpec& f) {
    if (cjk_face(f)) return kCjkFamily;
    static std::mutex mu;
    static std::map<std::string, std::string> cache;
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(f.face);
    std::string fam;
    if (it != cache.end()) fam = it->second;
    else fam = cache[f.face] = match_family(f.face);
    // A face the machine lacks, asked for with a Chinese character set.
    if (cjk_charset(f.charset) && lower(fam) != lower(f.face)) return kCjkFamily;
    return fam;
}

TextSize measure_text(std::string_view utf8, const FontSpec& font, int wrap_width) {
    Scratch s;
    PangoLayout* l = make_layout(s.cr, utf8, font, wrap_width > 0 ? text::WordBreak : 0u, wrap_width, false);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    g_object_unref(l);
    return TextSize{logical.width, logical.height};
}

std::vector<int> character_edges(std::string_view utf8, const FontSpec& font) {
    std::vector<int> edges(utf8.size() + 1, 0);
    if (utf8.empty()) return edges;
    Scratch s;
    PangoLayout* l = make_layout(s.cr, utf8, font, text::NoPrefix | text::SingleLine, 0, false);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    // The clusters from left to right: where each starts (byte) and its
    // left and right edge (Pango units from the text's start).
    struct Cluster {
        std::size_t start;
        int left, right;
    };
    std::vector<Cluster> clusters;
    PangoLayoutIter* it = pango_layout_get_iter(l);
    do {
        if (!pango_layout_iter_get_run_readonly(it)) continue;  // the end of the line
        PangoRectangle r;
        pango_layout_iter_get_cluster_extents(it, nullptr, &r);
        clusters.push_back({static_cast<std::size_t>(pango_layout_iter_get_index(it)), r.x - logical.x,
                            r.x - logical.x + r.width});
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);
    g_object_unref(l);
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    auto is_start = [&](std::size_t i) { return (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80; };
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const std::size_t from = clusters[k].start;
        const std::size_t to = k + 1 < clusters.size() ? clusters[k + 1].start : utf8.size();
        if (from >= to || to > utf8.size()) continue;
        std::size_t chars = 0;
        for (std::size_t i = from; i < to; ++i) chars += is_start(i) ? 1 : 0;
        std::size_t n = 0;
        int at = clusters[k].left;
        for (std::size_t i = from; i < to; ++i) {
            if (is_start(i))
                at = clusters[k].left +
                     static_cast<int>(static_cast<long long>(clusters[k].right - clusters[k].left) * static_cast<long long>(n++) /
                                      static_cast<long long>(std::max<std::size_t>(chars, 1)));
            edges[i] = PANGO_PIXELS(at);
        }
    }
    edges[utf8.size()] = PANGO_PIXELS(logical.width);
    return edges;
}

int line_height(const FontSpec& font) { return measure_text("Xg", font).height; }

int unknown_glyphs(std::string_view utf8, const FontSpec& font) {
    Scratch s;
    PangoLayout* l = make_layout(s.cr, utf8, font, text::NoPrefix, 0, false);
    int n = pango_layout_get_unknown_glyphs_count(l);
    g_object_unref(l);
    return n;
}

namespace {
// `limit`: on a page of a PDF file, the canvas' clip (drawing coordinates),
// which the context does not hold.
int draw_text(Canvas& canvas, cairo_t* cr, std::string_view utf8, Rect& r, const FontSpec& font, Rgb colour,
              const Rgb* back, unsigned flags, const Rect* limit) {
    bool single = (flags & text::SingleLine) != 0;
    bool wrap = !single && (flags & text::WordBreak);
    int wrap_width = wrap || (flags & (text::EndEllipsis | text::WordEllipsis)) ? std::max(1, r.width()) : 0;
    PangoLayout* l = make_layout(cr, utf8, font, flags, wrap_width, true);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    int tw = logical.width, th = logical.height;
    if (flags & text::CalcRect) {
        g_object_unref(l);
        r.right = r.left + (wrap ? std::min(tw, std::max(1, r.width())) : tw);
        r.bottom = r.top + th;
        return th;
    }
    int x = r.left;
    if (!wrap_width) {
        if (flags & text::Center) x = r.left + (r.width() - tw) / 2;
        else if (flags & text::Right) x = r.right - tw;
    }
    int y = r.top;
    if (single && (flags & text::VCenter)) y = r.top + (r.height() - th) / 2;
    else if (single && (flags & text::Bottom)) y = r.bottom - th;
    const int ox = x - (wrap_width ? 0 : logical.x);  // the layout's origin
    const Rect behind = Rect::xywh(x + (wrap_width ? 0 : logical.x), y, wrap_width ? r.width() : tw, th);
    // Clipped to its rectangle (and on a page of a PDF file to the
    // canvas' clip) unless all it draws lies inside anyway: a clip for each
    // text would only cost, most on a page of a PDF file.
    Rect bound = r;
    if (limit) bound = (flags & text::NoClip) ? *limit : r.intersect(*limit);
    auto inside = [&bound](const Rect& q) {
        return q.empty() ||
               (q.left >= bound.left && q.top >= bound.top && q.right <= bound.right && q.bottom <= bound.bottom);
    };
    const bool clip = (limit || !(flags & text::NoClip)) &&
                      !(inside(Rect::xywh(ox + ink.x, y + ink.y, ink.width, ink.height)) && (!back || inside(behind)));
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, bound.left, bound.top, bound.width(), bound.height());
        cairo_clip(cr);
    }
    if (back) {
        cairo_set_source_rgb(cr, back->r / 255.0, back->g / 255.0, back->b / 255.0);
        cairo_rectangle(cr, behind.left, behind.top, behind.width(), behind.height());
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
    cairo_move_to(cr, ox, y);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
    g_object_unref(l);
    drawn(canvas.surface());
    return (single && (flags & (text::VCenter | text::Bottom))) ? y - r.top + th : th;
}
}  // namespace

int Canvas::text(std::string_view utf8, Rect& r, const FontSpec& font, Rgb colour, unsigned flags) {
    if (!surface_->valid()) return 0;
    const Rect limit = clip_.offset(-origin_.x, -origin_.y);
    return draw_text(*this, cairo().cr, utf8, r, font, colour, nullptr, flags, is_vector(*surface_) ? &limit : nullptr);
}

int Canvas::text_opaque(std::string_view utf8, Rect& r, const FontSpec& font, Rgb colour, Rgb back, unsigned flags) {
    if (!surface_->valid()) return 0;
    const Rect limit = clip_.offset(-origin_.x, -origin_.y);
    return draw_text(*this, cairo().cr, utf8, r, font, colour, &back, flags, is_vector(*surface_) ? &limit : nullptr);
}

void release_caches() {
    static bool released = false;
    if (released) return;
    released = true;
    // cairo's and fontconfig's own caches stay (resetting cairo's while a
    // font is still held somewhere aborts); what the leak checker would
    // count of them is listed in cmake/lsan.supp.
    pango_cairo_font_map_set_default(nullptr);
}

namespace {
// Programs that drew text leave the libraries' caches released at exit, so
// a leak checker sees only their own memory.
struct ReleaseAtExit {
    ~ReleaseAtExit() { release_caches(); }
} g_release_at_exit;
}  // namespace

}  // namespace gfx
