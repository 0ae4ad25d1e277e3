// Pixels: raster surfaces, drawing, fonts and text layout, picture decoding
// and PNG output.  This layer knows no window, no handle and no Win32 name;
// the window toolkit, the Win32 stand-ins and the DataWindow renderer draw
// through it.
//
//   gfx::Surface s(74, 24);                      // 32-bit, starts transparent
//   gfx::Canvas c(s);                            // draws on s (origin, clip)
//   c.fill({0, 0, 74, 24}, gfx::Rgb{236, 233, 216});
//   gfx::Rect r{21, 0, 74, 24};
//   c.text(u8"确定", r, gfx::FontSpec{"宋体", -12}, gfx::Rgb{},
//          gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine);
//   s.write_png("button.png");
//
// Units are pixels at 96 dots per inch.  Text reaches this layer as UTF-8
// (the callers convert their GBK text at that edge).  Drawing is exact on a
// given machine: fonts come from fontconfig with the CJK faces mapped to
// WenQuanYi Micro Hei, copies and stretches take the nearest source pixel.
//
// Three libraries stand behind this interface, each opened in one file:
// cairo (surface.cpp), Pango with fontconfig (text.cpp) and gdk-pixbuf
// (image.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    // COLORREF order: red in the low byte.
    static constexpr Rgb from_colorref(std::uint32_t c) noexcept {
        return Rgb{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                   static_cast<std::uint8_t>((c >> 16) & 0xFF)};
    }
    constexpr std::uint32_t colorref() const noexcept {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left and top inside, right and bottom outside (as RECT).
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    int width() const noexcept { return right - left; }
    int height() const noexcept { return bottom - top; }
    bool empty() const noexcept { return right <= left || bottom <= top; }
    bool contains(int x, int y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
    Rect offset(int dx, int dy) const noexcept { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect inset(int d) const noexcept { return {left + d, top + d, right - d, bottom - d}; }
    Rect intersect(const Rect& o) const noexcept;
    static Rect xywh(int x, int y, int w, int h) noexcept { return {x, y, x + w, y + h}; }
};

// A raster of 32-bit pixels (premultiplied alpha).  A new surface is fully
// transparent.  Move-only.  A page of a PdfFile is a surface too, drawn as
// vectors: the same Canvas calls in the same pixel coordinates, but it has
// no pixels to read (pixel() answers black, copies are blank, no PNG).
class Surface {
public:
    Surface();
    Surface(int width, int height);
    ~Surface();
    Surface(Surface&&) noexcept;
    Surface& operator=(Surface&&) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool valid() const noexcept { return impl_ != nullptr; }
    bool vector() const noexcept;
    int width() const noexcept;
    int height() const noexcept;
    // The colour at a point (black outside; alpha undone).
    Rgb pixel(int x, int y) const;
    std::uint8_t alpha(int x, int y) const;
    void set_pixel(int x, int y, Rgb c, std::uint8_t alpha = 255);
    // Every pixel the same colour.
    void clear(Rgb c, std::uint8_t alpha = 255);
    Surface copy() const;
    // A copy scaled to w x h, each pixel taken from the nearest source pixel.
    Surface scaled(int w, int h) const;
    // Writes a PNG file (UTF-8 path); false and `error` set when it fails.
    bool write_png(const std::string& path, std::string* error = nullptr) const;
    // The PNG bytes (empty on failure).
    std::string png() const;

    struct Impl;
    Impl* impl() const noexcept { return impl_.get(); }
    explicit Surface(std::unique_ptr<Impl> impl) noexcept;

private:
    std::unique_ptr<Impl> impl_;
};

// A PDF file written page by page.  Each page is a vector Surface of the
// page's size in pixels of the file's device: at 96 dots per inch (a pixel
// is 3/4 of a point) unless the file is made for another resolution (at 600
// a pixel is 72/600 of a point, and a printed page is laid out on that grid).
// The code that draws a raster page draws the printed one: shapes stay
// paths, pictures images, and text stays text in fonts embedded in the file
// (a reader finds and copies it).
//
//   gfx::PdfFile pdf("out.pdf", {"Title", "partsbin", "2024-01-02T03:04:05"});
//   gfx::Canvas c(pdf.page(794, 1123));      // A4 portrait
//   c.text(...);
//   std::string error = pdf.finish();         // "" when written
class PdfFile {
public:
    struct Info {
        std::string title;    // UTF-8
        std::string creator;
        std::string created;  // ISO 8601: the same pages and date give the same file
    };
    // `dpi`: pixels an inch (1 to 4800).
    PdfFile(const std::string& path_utf8, const Info& info, int dpi = 96);
    // Hands the file's bytes, in order, to `sink` instead of a file of
    // its own; a sink answering false ends the writing, and finish() fails.
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;
    PdfFile(Sink sink, const Info& info, int dpi = 96);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Ends the page before (if any) and begins one of w x h pixels; the
    // surface to draw it on, valid until the next page() or finish().
    Surface& page(int w, int h);
    // Ends the last page and closes the file: "" when it was written, else
    // why not (also when it could not be created): "cannot write <path>:
    // <reason>" for a named file, the reason alone for a sink.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A pen for lines and outlines.
struct Pen {
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, Null };
    Rgb colour;
    int width = 1;
    Style style = Style::Solid;
};

// A font as a caller describes it.  `height` follows the LOGFONT rule: a
// negative value is the character height in pixels (9 points at 96 dpi is
// -12), a positive one the cell height, 0 the default (-12).
struct FontSpec {
    std::string face;  // UTF-8 ("宋体", "Arial", "MS Sans Serif")
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int charset = 1;  // 0 ANSI, 1 default, 134 GB2312, 136 Big5 ...
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};
// The family the font is drawn with: fontconfig's choice for the face, with
// the CJK faces and character sets mapped to WenQuanYi Micro Hei.
std::string font_family(const FontSpec& f);
// The family every CJK face maps to.
inline constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

// Text format flags (the values of the DrawText flags of the same names).
namespace text {
inline constexpr unsigned Left = 0x0, Center = 0x1, Right = 0x2, VCenter = 0x4, Bottom = 0x8, WordBreak = 0x10,
                          SingleLine = 0x20, ExpandTabs = 0x40, NoClip = 0x100, CalcRect = 0x400,
                          NoPrefix = 0x800, EndEllipsis = 0x8000, WordEllipsis = 0x40000,
                          HidePrefix = 0x100000, PrefixOnly = 0x200000;
}  // namespace text

// Size of a text laid out on one line (or in lines broken at `wrap_width`
// when it is > 0).
struct TextSize {
    int width = 0, height = 0;
};
TextSize measure_text(std::string_view utf8, const FontSpec& font, int wrap_width = 0);
// Where each character of a text drawn on one line without prefix
// characters (NoPrefix | SingleLine) starts, in pixels from the text's
// start, from one layout of the whole text: element i for the character
// that holds byte i, element size() for the text's end.  Characters that
// are shaped together share their cluster's width in equal parts.
std::vector<int> character_edges(std::string_view utf8, const FontSpec& font);
// Line height of a font (ascent + descent).
int line_height(const FontSpec& font);
// Characters of the text the font cannot show (drawn as missing-glyph boxes).
int unknown_glyphs(std::string_view utf8, const FontSpec& font);
// Releases the font and drawing libraries' process-wide caches (for a leak
// checker at the end of a test program).
void release_caches();

// Draws on a surface with an origin (where the drawing's (0, 0) lies on the
// surface) and a clip rectangle in surface coordinates; everything outside
// the clip stays untouched.
class Canvas {
public:
    explicit Canvas(Surface& s);
    Canvas(Surface& s, Point origin, Rect clip);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Surface& surface() noexcept { return *surface_; }
    Point origin() const noexcept { return origin_; }
    Rect clip() const noexcept { return clip_; }
    void set_origin(Point p) noexcept { origin_ = p; }
    // Clip in surface coordinates, limited to the surface.
    void set_clip(Rect r) noexcept;
    // Clip to the intersection with `r` (drawing coordinates).
    void clip_to(Rect r) noexcept;

    void fill(Rect r, Rgb c);
    // Copies a part of `src` (its own coordinates) to `to`; a copy of another
    // size takes the nearest source pixel.  Source pixels outside `src` read
    // as black.  Opaque copy (SRCCOPY).
    void blit(const Surface& src, Rect from, Rect to);
    // Draws a picture with its transparency, scaled to `to`.
    void draw_image(const Surface& src, Rect to);
    // The disabled look of a picture: its opaque, not-light pixels drawn in
    // `highlight` one pixel right and down, then in `shadow` in place.
    void draw_embossed(const Surface& src, Point at, Rgb highlight, Rgb shadow);
    void line(Point a, Point b, const Pen& pen);
    // Outline with `pen` (none when null) and inside with `brush` (none when
    // null), as Rectangle/Ellipse/RoundRect draw: the outline lies inside r.
    void rectangle(Rect r, const Pen* pen, const Rgb* brush);
    void ellipse(Rect r, const Pen* pen, const Rgb* brush);
    void round_rectangle(Rect r, int rx, int ry, const Pen* pen, const Rgb* brush);
    // The dotted focus rectangle: every other pixel of the outline inverted.
    void focus_rect(Rect r);
    // Raised or sunken 3D edge of `width` rings in the classic look, each
    // ring `unit` pixels wide.
    void edge(Rect r, bool raised, Rgb light, Rgb dark, Rgb darker, Rgb lightest, int width = 2, int unit = 1);

    // Draws text in `r` by the text flags ("&" marks a mnemonic unless
    // NoPrefix).  With CalcRect nothing is drawn and `r` receives the extent
    // the text needs (its right and bottom).  Returns the height of the text
    // (as DrawText does: with VCenter or Bottom, the offset from r.top to the
    // bottom of the text).
    int text(std::string_view utf8, Rect& r, const FontSpec& font, Rgb colour, unsigned flags);
    // The same with an opaque background of `back` behind the text's cells.
    int text_opaque(std::string_view utf8, Rect& r, const FontSpec& font, Rgb colour, Rgb back, unsigned flags);

    struct Impl;

private:
    Surface* surface_;
    Point origin_;
    Rect clip_;
    Rect device(Rect r) const noexcept { return r.offset(origin_.x, origin_.y); }
    std::unique_ptr<Impl> impl_;  // cairo context, made on first use
    // The cairo context to draw `bounds` (drawing coordinates) with: on a
    // raster clipped to the clip; on a page of a PDF file clipped only while
    // `bounds` reach outside it, until done() (a clip the drawing does not
    // need would be written into the file at each change).
    Impl& cairo(Rect bounds = {});
    void done();
};

// ---- pictures ------------------------------------------------------------

enum class ImageFormat { Unknown, Bmp, Ico, Cur, Ani, Gif, Png, Jpeg };
// The format by the first bytes.
ImageFormat sniff(std::string_view bytes) noexcept;

// Decodes a BMP, GIF (first frame), PNG or JPEG picture; nullopt when the
// bytes are not a picture of those formats.
std::optional<Surface> decode(std::string_view bytes);

// One image of an icon or cursor file.
struct IconEntry {
    int width = 0, height = 0;  // from the directory (0 stands for 256)
    int bit_count = 0;
    Point hotspot;              // cursors
};
// The directory of an .ico/.cur file (empty when it is none).
std::vector<IconEntry> icon_directory(std::string_view bytes);
// The image whose size is nearest to `size` (the larger when two are as
// near, then the one with more colours); -1 for an empty directory.
int pick_icon(const std::vector<IconEntry>& dir, int size);
// Decodes image `index` of an .ico/.cur file.
std::optional<Surface> decode_icon(std::string_view bytes, int index, Point* hotspot = nullptr);
// The frames of an animated cursor (.ani): each one is an .ico/.cur file.
std::vector<std::string> ani_frames(std::string_view bytes);

}  // namespace gfx
