#include "platform/datawindow/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/expr.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"

namespace dw {

namespace {

// n / d to the nearest whole number, halves away from zero (as the
// platform's conversions of layout units round).
long long rounded(long long n, long long d) {
    const long long m = n < 0 ? -n : n;
    long long a = m / d;
    if (m % d >= d - m % d) ++a;
    return n < 0 ? -a : a;
}

// How far from the canvas' origin a place or size is drawn: every page and
// every preview lies well inside (4,194,304 dots are 7,000 inches at 600
// dpi), sums of two stay in int, and cairo's fixed-point coordinates hold
// twice as much.  Beyond it, an object is cut where it meets the canvas.
constexpr long long kReach = 1LL << 22;
int on_canvas(long long v) { return static_cast<int>(std::clamp(v, -kReach, kReach)); }
gfx::Rect on_canvas(long long left, long long top, long long right, long long bottom) {
    return {on_canvas(left), on_canvas(top), on_canvas(right), on_canvas(bottom)};
}

// Layout units of a band's objects to the device's dots where the band is
// placed, its zoom and scale applied.  On the screen (96 dpi) at 100
// percent these are the platform's conversions (x = LU x 8 / 35, y = LU / 4):
// 420 LU an inch across, 384 down.  In 64 bits: places and sizes come as
// ints (the properties are cut to +-1e9), zoom and scale to 1000 percent
// and a device to 4800 dpi, so no product leaves a long long.
struct Px {
    BandPlace at;
    explicit Px(const BandPlace& p) : at(p) {
        at.zoom = std::clamp(at.zoom, 1, 1000);
        at.scale = std::clamp(at.scale, 1, 1000);
        at.dpi = std::clamp(at.dpi, 1, 4800);
    }
    long long k() const { return static_cast<long long>(at.zoom) * at.scale; }  // 10000 = 100 %
    // A place across, from the canvas' origin; a place down, from the band's top.
    long long x(long long lu) const {
        return rounded((lu * at.zoom - at.hscroll * 100LL) * at.scale * at.dpi, 420LL * 10000);
    }
    long long y(long long lu) const {
        return rounded((at.top_lu * 100LL + lu * at.zoom) * at.scale * at.dpi, 384LL * 10000);
    }
    // Sizes.
    long long w(long long lu) const { return rounded(lu * k() * at.dpi, 420LL * 10000); }
    long long h(long long lu) const { return rounded(lu * k() * at.dpi, 384LL * 10000); }
    // A size in pixels of the screen at 100 percent.
    long long size(long long px) const { return rounded(px * k() * at.dpi, 96LL * 10000); }
    // A pixel of the screen on the device, whatever the zoom: the width of
    // a border, a grid line, the thinnest pen (1 on the screen, 6 at 600 dpi).
    int hair() const { return static_cast<int>(std::max(1LL, rounded(at.dpi, 96))); }
};

bool absent(const std::string& v) { return v == "!" || v == "?"; }

std::string unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

// A property of an object for a row ("" when it has none), read through
// Describe and the engine on every call.
std::string described_prop(DataWindow& d, const DwObject& o, std::string_view p, long row) {
    // A plain value the object holds is what Describe answers: read it
    // directly; expressions and defaults go through the engine.
    const std::string* held = o.props.find(p);
    if (held && held->find('\t') == std::string::npos && !absent(*held)) return unquote(*held);
    std::string v;
    if (held) {
        // "default<TAB>expression": the expression's value for the row, the
        // default when it cannot be evaluated (as property_for_row).
        std::size_t tab = held->find('\t');
        v = unquote(held->substr(0, tab));
        auto e = d.compiled(std::string_view(*held).substr(tab + 1));
        if (e && e->check(d).empty()) {
            try {
                Value r = e->eval(d, row);
                if (!r.is_null()) v = r.text();
            } catch (const EvalError&) {
            }
        }
    } else {
        v = d.property_for_row(o.name, p, row);
    }
    return absent(v) ? std::string() : unquote(v);
}

// The number a property text holds, cut to a whole number within +-1e9.
std::optional<int> number_in(const std::string& v) {
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !std::isfinite(n)) return std::nullopt;
    return static_cast<int>(std::clamp(n, -1e9, 1e9));
}

// The properties the renderer reads, each read of an object worked out once
// per version of the definition (a page of barcodes reads thousands of bar
// objects, each with expressions, for every row).
constexpr std::string_view kPlanned[] = {
    "visible", "x", "y", "width", "height", "x1", "x2", "y1", "y2", "text", "border", "color", "alignment",
    "background.mode", "background.color", "brush.hatch", "brush.color", "pen.color", "pen.width", "pen.style",
    "font.face", "font.height", "font.weight", "font.italic", "font.underline", "font.strikethrough", "font.charset",
    "filename",
    "originalsize", "ellipsewidth", "ellipseheight", "checkbox.on", "checkbox.text", "checkbox.lefttext"};
constexpr int kPlannedCount = static_cast<int>(std::size(kPlanned));

constexpr int planned_index(std::string_view p) {
    for (int i = 0; i < kPlannedCount; ++i)
        if (kPlanned[i] == p) return i;
    return -1;
}

// A property name as the renderer's calls write it, with its place among
// kPlanned found while compiling (-1: read through Describe).
struct PropName {
    std::string_view name;
    int at;
    consteval PropName(const char* n) : name(n), at(planned_index(n)) {}
};

// How one property of an object is read.
struct PropRead {
    enum Kind : unsigned char {
        Plain,       // a value held as it is: `text`, `number` ready
        Expression,  // "default<TAB>expression": `text` is the default
        Described,   // anything else: through Describe on every read
    } kind = Described;
    std::string text;
    std::optional<int> number;  // of `text`
    std::shared_ptr<const Expr> expr;
    bool usable = false;                  // parsed and its names known
    std::uint64_t functions_version = 0;  // ... when the names were checked
};

}  // namespace

struct DataWindow::RenderPlan {
    std::uint64_t version = 0;
    struct Object {
        std::string band;
        std::array<std::int8_t, kPlannedCount> read;  // index into `reads`, -1 not yet worked out
        std::vector<PropRead> reads;
        Object() { read.fill(-1); }
    };
    std::vector<Object> objects;  // as the definition's
};

namespace {

// The plan of an object of the definition (nullptr for another object).
DataWindow::RenderPlan::Object* plan_of(DataWindow& d, const DwObject& o) {
    const auto& objects = d.definition().objects;
    if (objects.empty() || &o < objects.data() || &o >= objects.data() + objects.size()) return nullptr;
    auto& plan = d.render_plan();
    if (!plan) plan = std::make_shared<DataWindow::RenderPlan>();
    if (plan->version != d.definition_version() || plan->objects.size() != objects.size()) {
        plan->objects.assign(objects.size(), {});
        for (std::size_t i = 0; i < objects.size(); ++i) plan->objects[i].band = objects[i].props.get("band", "detail");
        plan->version = d.definition_version();
    }
    return &plan->objects[static_cast<std::size_t>(&o - objects.data())];
}

// How property `p` (one of kPlanned, index `at`) of `o` is read.
const PropRead& read_of(DataWindow& d, const DwObject& o, DataWindow::RenderPlan::Object& plan, int at,
                        std::string_view p) {
    auto& i = plan.read[static_cast<std::size_t>(at)];
    if (i < 0) {
        PropRead r;
        if (const std::string* held = o.props.find(p)) {
            std::size_t tab = held->find('\t');
            if (tab == std::string::npos && !absent(*held)) {
                r.kind = PropRead::Plain;
                r.text = unquote(*held);
                r.number = number_in(r.text);
            } else if (tab != std::string::npos) {
                r.kind = PropRead::Expression;
                r.text = unquote(held->substr(0, tab));
                r.expr = d.compiled(std::string_view(*held).substr(tab + 1));
            }
        }
        i = static_cast<std::int8_t>(plan.reads.size());
        plan.reads.push_back(std::move(r));
    }
    PropRead& r = plan.reads[static_cast<std::size_t>(i)];
    if (r.kind == PropRead::Expression && r.functions_version != functions_version()) {
        r.usable = r.expr && r.expr->check(d).empty();
        r.functions_version = functions_version();
    }
    return r;
}

// The value of an expression property for a row, null when it has none
// (then the default holds).
Value evaluated(DataWindow& d, const PropRead& r, long row) {
    if (!r.usable) return Value();
    try {
        return r.expr->eval(d, row);
    } catch (const EvalError&) {
        return Value();
    }
}

// A property of an object for a row ("" when it has none).
std::string prop(DataWindow& d, const DwObject& o, PropName p, long row) {
    auto* plan = p.at >= 0 ? plan_of(d, o) : nullptr;
    if (!plan) return described_prop(d, o, p.name, row);
    const PropRead& r = read_of(d, o, *plan, p.at, p.name);
    if (r.kind == PropRead::Plain) return r.text;
    if (r.kind == PropRead::Described) return described_prop(d, o, p.name, row);
    Value v = evaluated(d, r, row);
    std::string t = v.is_null() ? r.text : v.text();
    return absent(t) ? std::string() : unquote(t);
}

int num(const std::string& v, int fallback = 0) { return number_in(v).value_or(fallback); }

// num(prop(...)) without the text between them where the property holds a
// number or an expression gives one.
int num_prop(DataWindow& d, const DwObject& o, PropName p, long row, int fallback = 0) {
    auto* plan = p.at >= 0 ? plan_of(d, o) : nullptr;
    if (plan) {
        const PropRead& r = read_of(d, o, *plan, p.at, p.name);
        if (r.kind == PropRead::Plain) return r.number.value_or(fallback);
        if (r.kind == PropRead::Expression) {
            Value v = evaluated(d, r, row);
            // A whole number's text is its digits, which read back as the
            // same number.
            if (v.kind() == Kind::Number && std::nearbyint(v.num()) == v.num() && std::fabs(v.num()) < 1e15)
                return static_cast<int>(std::clamp(v.num(), -1e9, 1e9));
            if (v.kind() == Kind::Integer)
                return static_cast<int>(std::clamp<std::int64_t>(v.integer(), -1000000000, 1000000000));
            std::string t = v.is_null() ? r.text : v.text();
            return num(absent(t) ? std::string() : unquote(t), fallback);
        }
    }
    return num(prop(d, o, p, row), fallback);
}

// Whether an object lies in a band (no band named: the detail band).
bool in_band(DataWindow& d, const DwObject& o, const std::string& band) {
    if (auto* plan = plan_of(d, o)) return plan->band == band;
    return o.props.get("band", "detail") == band;
}

bool visible(DataWindow& d, const DwObject& o, long row) {
    std::string v = prop(d, o, "visible", row);
    return v != "0" && v != "no" && v != "false";
}

gfx::FontSpec font_of(DataWindow& d, const DwObject& o, long row, const Px& px) {
    gfx::FontSpec f;
    f.face = rt::gbk_to_utf8(prop(d, o, "font.face", row));
    if (f.face.empty()) f.face = "Arial";
    long long h = num(prop(d, o, "font.height", row), -9);
    // Points, or layout units down; never less than a dot.
    f.height = -on_canvas(std::max(1LL, h < 0 ? rounded(-h * px.at.dpi * px.k(), 72 * 10000)
                                          : h > 0 ? px.h(h) : px.size(12)));
    f.weight = num(prop(d, o, "font.weight", row), 400);
    f.italic = num(prop(d, o, "font.italic", row)) != 0;
    f.underline = num(prop(d, o, "font.underline", row)) != 0;
    f.strikeout = num(prop(d, o, "font.strikethrough", row)) != 0;
    f.charset = num(prop(d, o, "font.charset", row), 0);
    return f;
}

gfx::Pen::Style pen_style(int s) {
    switch (s) {
        case 1: return gfx::Pen::Style::Dash;
        case 2: return gfx::Pen::Style::Dot;
        case 3: return gfx::Pen::Style::DashDot;
        case 4: return gfx::Pen::Style::DashDotDot;
        case 5: return gfx::Pen::Style::Null;
        default: return gfx::Pen::Style::Solid;
    }
}

gfx::Pen pen_of(DataWindow& d, const DwObject& o, long row, const Px& px) {
    gfx::Pen p;
    colour_of(prop(d, o, "pen.color", row), p.colour);
    p.width = std::max(px.hair(), on_canvas(px.h(num(prop(d, o, "pen.width", row), 1))));
    p.style = pen_style(num(prop(d, o, "pen.style", row)));
    return p;
}

// A border of lines `u` dots wide (a pixel of the screen).
void draw_border(gfx::Canvas& c, gfx::Rect r, int border, int u) {
    auto sys = [](int i) { return ui::to_gfx(ui::sys_colour(i)); };
    gfx::Pen black{gfx::Rgb{}, u};
    switch (border) {
        case 1:  // shadow box
            c.rectangle({r.left, r.top, r.right - u, r.bottom - u}, &black, nullptr);
            c.fill({r.left + 2 * u, r.bottom - u, r.right, r.bottom}, gfx::Rgb{});
            c.fill({r.right - u, r.top + 2 * u, r.right, r.bottom}, gfx::Rgb{});
            break;
        case 2:
        case 3: c.rectangle(r, &black, nullptr); break;
        case 4: c.fill({r.left, r.bottom - u, r.right, r.bottom}, gfx::Rgb{}); break;
        case 5: c.edge(r, false, sys(22), sys(16), sys(21), sys(20), 2, u); break;
        case 6: c.edge(r, true, sys(22), sys(16), sys(21), sys(20), 2, u); break;
        default: break;
    }
}

struct Pictures {
    std::map<std::string, std::optional<gfx::Surface>> cache;
    const gfx::Surface* get(const std::string& name) {
        auto it = cache.find(name);
        if (it == cache.end()) {
            std::optional<gfx::Surface> img;
            std::string bytes;
            if (rt::files::read(rt::String(name), bytes)) {
                img = gfx::decode(bytes);
                if (!img) {
                    auto dir = gfx::icon_directory(bytes);
                    if (!dir.empty()) img = gfx::decode_icon(bytes, gfx::pick_icon(dir, 32));
                }
            }
            it = cache.emplace(name, std::move(img)).first;
        }
        return it->second ? &*it->second : nullptr;
    }
};

thread_local Pictures* g_pictures = nullptr;

// The open edit field of the DataWindow being drawn on the screen (none on
// a printed page): the item it lies over and whether it shows its caret.
struct OpenField {
    const DataWindow* dw = nullptr;
    long row = 0;
    int col = 0;
    bool focused = false;
};
thread_local const OpenField* g_field = nullptr;

int text_width(const std::string& gbk, const gfx::FontSpec& f) {
    return gbk.empty() ? 0 : gfx::measure_text(rt::gbk_to_utf8(gbk), f).width;
}

// Where the open edit field's text lies in the item's box `r`: the text
// area inside the border, the x where the text starts (scrolled so that the
// caret shows) and the font.
struct FieldText {
    gfx::Rect t;
    int x0 = 0;
    gfx::FontSpec f;
    int width(const std::string& text, std::size_t n) const {
        return text_width(text.substr(0, std::min(n, text.size())), f);
    }
};
FieldText field_text(DataWindow& d, const DwObject& o, long row, gfx::Rect r, const Px& px) {
    const int u = px.hair();
    FieldText ft;
    const int border = num_prop(d, o, "border", row);
    gfx::Rect t = r;
    if (border == 5 || border == 6) t = t.inset(2 * u);
    else if (border == 1 || border == 2 || border == 3) t = t.inset(u);
    ft.f = font_of(d, o, row, px);
    const ui::EditText& e = d.edit();
    const int total = ft.width(e.text, e.text.size());
    const int align = num(prop(d, o, "alignment", row));
    // A margin of a pixel at either side keeps the caret off the grid lines.
    t = {t.left + u, t.top, t.right - u, t.bottom};
    ft.t = t;
    ft.x0 = t.left;
    if (total + u <= t.width()) {
        if (align == 1) ft.x0 = t.right - u - total;
        else if (align == 2) ft.x0 = t.left + (t.width() - total) / 2;
    } else if (int cx = ft.width(e.text, e.caret); cx + u > t.width()) {
        ft.x0 = t.left - (cx + u - t.width());  // the caret's end of the text in view
    }
    return ft;
}

// The edit field over item (row, o): an edit control in the window's
// colours (whatever the row's selection), its text in the column's font,
// colour and alignment, scrolled so that the caret shows; with the focus
// its selection in the highlight colours and its caret.
void draw_field(DataWindow& d, gfx::Canvas& c, const DwObject& o, long row, gfx::Rect r, const Px& px, bool focused) {
    const int u = px.hair();
    c.fill(r, ui::to_gfx(ui::sys_colour(5)));
    gfx::Rgb ink;
    if (!colour_of(prop(d, o, "color", row), ink)) ink = gfx::Rgb{};
    const int border = num_prop(d, o, "border", row);
    const FieldText ft = field_text(d, o, row, r, px);
    const gfx::Rect t = ft.t;
    const gfx::FontSpec& f = ft.f;
    const int x0 = ft.x0;
    const ui::EditText& e = d.edit();
    const std::string& text = e.text;
    auto at = [&](std::size_t n) { return ft.width(text, n); };
    const int total = at(text.size());
    const int line = std::min(gfx::line_height(f), t.height());
    const int top = t.top + (t.height() - line) / 2;
    const unsigned flags = gfx::text::NoPrefix | gfx::text::SingleLine | gfx::text::VCenter;
    const gfx::Rect clip = c.clip();
    c.clip_to(t);
    gfx::Rect whole{x0, t.top, x0 + total + line, t.bottom};
    if (!text.empty()) c.text(rt::gbk_to_utf8(text), whole, f, ink, flags);
    if (focused && e.sel_len > 0 && e.sel_start < text.size()) {
        const std::size_t end = std::min(text.size(), e.sel_start + e.sel_len);
        const int sx = x0 + at(e.sel_start), ex = x0 + at(end);
        c.fill({sx, top, ex, top + line}, ui::to_gfx(ui::sys_colour(13)));
        gfx::Rect part{sx, t.top, ex + line, t.bottom};
        c.text(rt::gbk_to_utf8(text.substr(e.sel_start, end - e.sel_start)), part, f, ui::to_gfx(ui::sys_colour(14)),
               flags);
    }
    if (focused) {
        const int cx = x0 + at(e.caret);
        c.fill({cx, top, cx + u, top + line}, ink);
    }
    c.set_clip(clip);
    draw_border(c, r, border, u);
}

bool selected_row(DataWindow& d, long row) { return row > 0 && row <= d.RowCount() && d.IsSelected(row); }

}  // namespace

bool colour_of(const std::string& value, gfx::Rgb& out) {
    if (value.empty()) return false;
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str() || n < INT32_MIN || n > 0xFFFFFFFFLL) return false;
    auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    if (ui::is_transparent(v)) return false;
    out = ui::pixel_colour(v);
    return true;
}

void render_object(DataWindow& d, gfx::Canvas& c, const DwObject& o, long row, const BandPlace& at) {
    if (!visible(d, o, row)) return;
    const Px px{at};
    const int u = px.hair();
    const std::string& k = o.kind;
    if (k == "line") {
        int x1 = num(prop(d, o, "x1", row)), x2 = num(prop(d, o, "x2", row));
        int y1 = num(prop(d, o, "y1", row)), y2 = num(prop(d, o, "y2", row));
        c.line({on_canvas(px.x(x1)), on_canvas(px.y(y1))}, {on_canvas(px.x(x2)), on_canvas(px.y(y2))},
               pen_of(d, o, row, px));
        return;
    }
    const long long x = px.x(num_prop(d, o, "x", row)), y = px.y(num_prop(d, o, "y", row));
    const gfx::Rect r = on_canvas(x, y, x + px.w(num_prop(d, o, "width", row)), y + px.h(num_prop(d, o, "height", row)));
    if (r.empty()) return;
    if (k == "rectangle" || k == "roundrectangle" || k == "ellipse") {
        gfx::Pen pen = pen_of(d, o, row, px);
        gfx::Rgb brush;
        // brush.hatch 7 is a transparent brush; a transparent colour too.
        bool filled = num(prop(d, o, "brush.hatch", row), 6) != 7 && colour_of(prop(d, o, "brush.color", row), brush);
        if (k == "rectangle") c.rectangle(r, &pen, filled ? &brush : nullptr);
        else if (k == "ellipse") c.ellipse(r, &pen, filled ? &brush : nullptr);
        else
            c.round_rectangle(r, on_canvas(px.w(num(prop(d, o, "ellipsewidth", row), 36))),
                              on_canvas(px.h(num(prop(d, o, "ellipseheight", row), 36))), &pen,
                              filled ? &brush : nullptr);
        return;
    }
    if (k == "bitmap") {
        const gfx::Surface* img = g_pictures ? g_pictures->get(prop(d, o, "filename", row)) : nullptr;
        if (!img) return;
        gfx::Rect to = num(prop(d, o, "originalsize", row))
                           ? on_canvas(r.left, r.top, r.left + px.size(img->width()), r.top + px.size(img->height()))
                           : r;
        c.draw_image(*img, to);
        return;
    }
    if (k != "text" && k != "column" && k != "compute") return;
    if (k == "column" && g_field && g_field->dw == &d && g_field->row == row && g_field->col == o.column &&
        o.props.get("band", "detail") == "detail") {
        draw_field(d, c, o, row, r, px, g_field->focused);
        return;
    }
    std::string text;
    std::int32_t format_colour = -1;  // the colour of the display format's section
    if (k == "text") text = prop(d, o, "text", row);
    else if (k == "column") text = d.column_display(o.column, row, &format_colour);
    else text = d.compute_display(o, row, &format_colour);
    // Only the detail band of a selected row shows the highlight: its group
    // headers and trailers keep their own colours.
    bool selected = selected_row(d, row) && k != "text" && o.props.get("band", "detail") == "detail";
    // Background: mode 1 (or a transparent colour) lets what lies beneath
    // show; 0 and 2 (as saved syntax writes it) are opaque.  In a selected
    // row the band's highlight stays behind a column or computed field,
    // whose text takes the highlight's text colour.
    gfx::Rgb back;
    if (!selected && num_prop(d, o, "background.mode", row, 1) != 1 &&
        colour_of(prop(d, o, "background.color", row), back))
        c.fill(r, back);
    int border = num_prop(d, o, "border", row);
    const bool radio = k == "column" && lower_ascii(o.props.get("edit.style")) == "radiobuttons";
    if (text.empty() && !(k == "column" && o.props.find("checkbox.on")) && !radio) {
        // Nothing to write (a barcode's bar is such a text): the background
        // and the border only.
        draw_border(c, r, border, u);
        return;
    }
    gfx::Rgb ink;
    if (!colour_of(format_colour >= 0 ? std::to_string(format_colour) : prop(d, o, "color", row), ink)) ink = gfx::Rgb{};
    if (selected) ink = ui::to_gfx(ui::sys_colour(14));
    int align = num(prop(d, o, "alignment", row));
    unsigned flags = gfx::text::NoPrefix | (align == 1 ? gfx::text::Right : align == 2 ? gfx::text::Center : 0u);
    gfx::FontSpec f = font_of(d, o, row, px);
    if (radio) {
        // A radio-button column shows its buttons, each a circle with the
        // item's display value beside it, the one of the row's value filled.
        const long long ox = num_prop(d, o, "x", row), oy = num_prop(d, o, "y", row);
        const auto buttons = d.radio_buttons(o.column, row, 0, 0, num_prop(d, o, "width", row), num_prop(d, o, "height", row));
        const int size = on_canvas(std::max(1LL, px.size(13))), gap = on_canvas(px.size(3));
        const gfx::Rect clip = c.clip();
        for (const DataWindow::RadioButton& b : buttons) {
            const gfx::Rect cell = on_canvas(px.x(ox + b.x), px.y(oy + b.y), px.x(ox + b.x + b.width), px.y(oy + b.y + b.height));
            c.set_clip(clip);
            c.clip_to(cell.intersect(r));
            gfx::Rect box = gfx::Rect::xywh(cell.left, cell.top + (cell.height() - size) / 2, size, size);
            if (u == 1) {
                ui::paint_check_box(c, box, b.chosen, true);
            } else {
                const int side = std::max(1, size / u);
                gfx::Surface look(side, side);
                gfx::Canvas lc(look);
                ui::paint_check_box(lc, {0, 0, side, side}, b.chosen, true);
                c.blit(look, {0, 0, side, side}, box);
            }
            gfx::Rect t{box.right + gap, cell.top, cell.right, cell.bottom};
            c.text(rt::gbk_to_utf8(b.text), t, f, ink, gfx::text::NoPrefix | gfx::text::SingleLine | gfx::text::VCenter);
        }
        c.set_clip(clip);
        draw_border(c, r, border, u);
        return;
    }
    if (k == "column" && o.props.find("checkbox.on")) {
        // A check box column shows a box, checked when the value is the "on"
        // value, and the check box's own text beside it (left of it with
        // checkbox.lefttext); a box without text follows the alignment.
        auto v = row > 0 ? d.GetItem(row, o.column) : std::nullopt;
        bool on = v && !v->is_null() && v->text() == prop(d, o, "checkbox.on", row);
        std::string label = prop(d, o, "checkbox.text", row);
        bool left_text = prop(d, o, "checkbox.lefttext", row) == "yes";
        const int size = on_canvas(std::max(1LL, px.size(13))), gap = on_canvas(px.size(3));
        int bx = r.left;
        if (label.empty() ? align == 1 : left_text) bx = r.right - size;
        else if (label.empty() && align == 2) bx = (r.left + r.right - size) / 2;
        gfx::Rect box = gfx::Rect::xywh(bx, r.top + (r.height() - size) / 2, size, size);
        if (u == 1) {
            ui::paint_check_box(c, box, on, false);
        } else {
            // On a finer device the box as the screen draws it, each of its
            // pixels `u` dots.
            const int side = std::max(1, size / u);
            gfx::Surface look(side, side);
            gfx::Canvas lc(look);
            ui::paint_check_box(lc, {0, 0, side, side}, on, false);
            c.blit(look, {0, 0, side, side}, box);
        }
        if (!label.empty()) {
            gfx::Rect t = left_text ? gfx::Rect{r.left, r.top, box.left - gap, r.bottom}
                                    : gfx::Rect{box.right + gap, r.top, r.right, r.bottom};
            c.text(rt::gbk_to_utf8(label), t, f, ink, gfx::text::SingleLine | gfx::text::VCenter);
        }
        draw_border(c, r, border, u);
        return;
    }
    int line = gfx::line_height(f);
    flags |= r.height() >= 2 * line ? gfx::text::WordBreak : (gfx::text::SingleLine | gfx::text::VCenter);
    gfx::Rect t = r;
    if (border == 5 || border == 6) t = t.inset(2 * u);
    else if (border == 1 || border == 2 || border == 3) t = t.inset(u);
    c.text(rt::gbk_to_utf8(text), t, f, ink, flags);
    draw_border(c, r, border, u);
}

void render_band(DataWindow& d, gfx::Canvas& c, const std::string& band, long row, const BandPlace& at,
                 int width_px, long shown_row) {
    const Band* b = d.definition().band(band);
    if (!b) return;
    const Px px{at};
    const gfx::Rect area = on_canvas(0, px.y(0), width_px, px.y(b->height()));
    gfx::Rgb colour;
    if (band == "detail" && selected_row(d, row)) c.fill(area, ui::to_gfx(ui::sys_colour(13)));
    else if (colour_of(b->props.get("color"), colour)) c.fill(area, colour);
    c.clip_to(area);
    long eval_row = row > 0 ? row : shown_row > 0 && shown_row <= d.RowCount() ? shown_row
                                    : (d.RowCount() ? d.first_visible_row() : 0);
    for (const DwObject& o : d.definition().objects)
        if (in_band(d, o, band)) render_object(d, c, o, eval_row, at);
    if (d.definition().style == Style::Grid && (band == "detail" || band == "header")) {
        // Grid lines: under the band, and right of every column of the band.
        const int u = px.hair();
        gfx::Pen grid{ui::to_gfx(ui::sys_colour(16)), u};
        const int under = area.bottom - u + u / 2;  // the line covers the band's last `u` dots
        c.line({0, under}, {width_px, under}, grid);
        for (const DwObject& o : d.definition().objects) {
            if (o.props.get("band", "detail") != band || !visible(d, o, eval_row)) continue;
            if (o.kind != "column" && o.kind != "compute" && o.kind != "text") continue;
            int right = on_canvas(px.x(static_cast<long long>(num(prop(d, o, "x", eval_row))) +
                                       num(prop(d, o, "width", eval_row))) + u / 2);
            c.line({right, area.top}, {right, area.bottom - 1}, grid);
        }
    }
}

void render(DataWindow& d, gfx::Canvas& c, const RenderArea& area) {
    Pictures pictures;
    gfx::Rect all{0, 0, area.width, area.height};
    gfx::Rect clip = c.clip();
    // An expression may raise a run-time error while drawing: the canvas'
    // clip and the picture cache of an outer drawing come back all the same.
    struct Restore {
        gfx::Canvas& c;
        gfx::Rect clip;
        Pictures* outer;
        const OpenField* outer_field;
        ~Restore() {
            c.set_clip(clip);
            g_pictures = outer;
            g_field = outer_field;
        }
    } restore{c, clip, g_pictures, g_field};
    g_pictures = &pictures;
    OpenField field;
    g_field = nullptr;
    if (d.field_open(area.focused)) {
        field = OpenField{&d, d.GetRow(), d.GetColumn(), area.focused};
        g_field = &field;
    }
    gfx::Rgb back;
    if (colour_of(d.definition().dw.get("color", "1073741824"), back)) c.fill(all, back);
    auto layer = [&](const char* name) {
        long row = d.RowCount() ? d.first_visible_row() : 1;
        for (const DwObject& o : d.definition().objects)
            if (o.props.get("band") == name) render_object(d, c, o, row, BandPlace{0, area.hscroll});
    };
    layer("background");
    const std::vector<DataWindow::BandSpan> spans = d.band_spans();
    // A row's band scrolled in part above the header shows below it only.
    const gfx::Rect below_header =
        spans.empty() ? all
                      : gfx::Rect{0, on_canvas(Px(BandPlace{0, area.hscroll}).y(spans.front().height)), area.width, area.height};
    for (const auto& s : spans) {
        c.set_clip(clip);
        c.clip_to(all);
        if (s.band != "header" && s.band != "footer" && s.top < spans.front().height) c.clip_to(below_header);
        render_band(d, c, s.band, s.band == "detail" || s.band.rfind("header.", 0) == 0 || s.band.rfind("trailer.", 0) == 0 ? s.row : 0,
                    BandPlace{s.top, area.hscroll}, area.width);
    }
    c.set_clip(clip);
    c.clip_to(all);
    layer("foreground");
}

std::size_t field_offset_at(DataWindow& d, const RenderArea& area, int x) {
    const ui::EditText& e = d.edit();
    const long row = d.GetRow();
    const int col = d.GetColumn();
    if (row < 1 || col < 1 || e.text.empty()) return 0;
    const DwObject* o = nullptr;
    for (const DwObject& it : d.definition().objects)
        if (it.kind == "column" && it.column == col && it.props.get("band", "detail") == "detail") {
            o = &it;
            break;
        }
    if (!o) return e.caret;
    for (const auto& s : d.band_spans()) {
        if (s.band != "detail" || s.row != row) continue;
        const Px px{BandPlace{s.top, area.hscroll}};
        const long long left = px.x(num_prop(d, *o, "x", row)), top = px.y(num_prop(d, *o, "y", row));
        const gfx::Rect r = on_canvas(left, top, left + px.w(num_prop(d, *o, "width", row)),
                                      top + px.h(num_prop(d, *o, "height", row)));
        const FieldText ft = field_text(d, *o, row, r, px);
        // The text is laid out once: where each of its characters starts,
        // by its offset in the text.
        std::vector<std::size_t> utf8_at(e.text.size() + 1, 0);
        std::string utf8;
        for (std::size_t i = 0; i < e.text.size();) {
            const std::size_t n = ui::char_width_at(e.text, i);
            utf8_at[i] = utf8.size();
            utf8 += rt::gbk_to_utf8(std::string_view(e.text).substr(i, n));
            i += n;
        }
        utf8_at[e.text.size()] = utf8.size();
        const std::vector<int> edges = gfx::character_edges(utf8, ft.f);
        // The boundary between whole characters nearest to x.
        std::size_t best = 0;
        long long best_gap = -1;
        for (std::size_t i = 0;;) {
            const long long gap = std::llabs(static_cast<long long>(ft.x0) + edges[utf8_at[i]] - x);
            if (best_gap < 0 || gap < best_gap) {
                best = i;
                best_gap = gap;
            }
            if (i >= e.text.size()) break;
            i += ui::char_width_at(e.text, i);
        }
        return best;
    }
    return e.caret;
}

gfx::Point page_pixels(const DataWindow& d, int scale, int dpi) {
    PageSetup s = d.page_setup();
    const Px px{BandPlace{0, 0, 100, scale, dpi}};
    return {on_canvas(std::max(1LL, px.w(s.paper_width))), on_canvas(std::max(1LL, px.h(s.paper_height)))};
}

bool draw_page(DataWindow& d, long page, gfx::Canvas& c, int scale, int dpi) {
    // The page's bands and every page() and pagecount() drawn on it read
    // one layout (the job's or the paint's, when one is made already).
    const DataWindow::PageLayout layout(d);
    PrintPage pg = d.print_page(page);
    if (pg.bands.empty()) return false;
    PageSetup s = d.page_setup();
    Pictures pictures;
    Pictures* outer = g_pictures;
    g_pictures = &pictures;
    const gfx::Point origin = c.origin();
    const gfx::Rect clip = c.clip();
    struct Restore {
        gfx::Canvas& c;
        Pictures* outer;
        gfx::Point origin;
        gfx::Rect clip;
        ~Restore() {
            g_pictures = outer;
            c.set_origin(origin);
            c.set_clip(clip);
        }
    } restore{c, outer, origin, clip};
    const DataWindow::PrintingPage printing(d, page);
    const Px paper{BandPlace{0, 0, 100, scale, dpi}};
    gfx::Point size = page_pixels(d, scale, dpi);
    c.clip_to({0, 0, size.x, size.y});
    c.fill({0, 0, size.x, size.y}, gfx::Rgb{255, 255, 255});
    // The bands inside the margins, from the printable area's top left.
    const long long left = paper.w(s.margin_left), top = paper.h(s.margin_top);
    const gfx::Rect printable =
        on_canvas(left, top, left + paper.w(s.printable_width()), top + paper.h(s.printable_height()));
    c.clip_to(printable);
    c.set_origin({origin.x + printable.left, origin.y + printable.top});
    const gfx::Rect inside = c.clip();
    // The layers lie on the page as on the screen: from the top left of
    // the printable area, at the page's zoom, showing the page's first row.
    // A page without detail rows (group trailers or the summary that went
    // over) shows the last row before it: the row of its first band of a row.
    long first = pg.first_row;
    for (std::size_t i = 0; first == 0 && i < pg.bands.size(); ++i) first = pg.bands[i].row;
    if (first == 0) first = 1;
    auto layer = [&](const char* name) {
        for (const DwObject& o : d.definition().objects)
            if (o.props.get("band") == name) {
                c.set_clip(inside);
                render_object(d, c, o, first, BandPlace{0, 0, s.zoom, scale, dpi});
            }
    };
    layer("background");
    for (const PrintBand& b : pg.bands) {
        c.set_clip(inside);
        long row = b.row > 0 ? b.row : first;
        bool of_row = b.band == "detail" || b.band.rfind("header.", 0) == 0 || b.band.rfind("trailer.", 0) == 0 ||
                      b.band == "summary";
        // The page's header and footer read the page's own row, whatever
        // row the screen shows first.
        render_band(d, c, b.band, of_row ? row : 0, BandPlace{b.top, 0, s.zoom, scale, dpi}, printable.width(),
                    first);
    }
    layer("foreground");
    return true;
}

gfx::Surface render_page(DataWindow& d, long page) {
    gfx::Point size = page_pixels(d);
    gfx::Surface out(size.x, size.y);
    gfx::Canvas c(out);
    if (!draw_page(d, page, c)) return gfx::Surface();
    return out;
}

PreviewLayout preview_layout(const DataWindow& d, int width, int height) {
    PreviewLayout l;
    l.view_width = std::max(0, width);
    l.view_height = std::max(0, height);
    l.pages = d.print_page_count();
    if (auto z = parse_number(d.definition().dw.get("print.preview.zoom", "100")); z && *z >= 1 && *z <= 1000)
        l.zoom = static_cast<int>(*z);
    l.ruler = lower_ascii(d.definition().dw.get("print.preview.rulers", "no")) == "yes" ? 16 : 0;
    l.page = page_pixels(d, l.zoom);
    if (l.pages == 0) return l;
    l.shown = std::clamp(d.preview_page(), 1L, l.pages);
    l.one_page = static_cast<long long>(l.ruler) + PreviewLayout::kGap + l.page.y + PreviewLayout::kGap <= l.view_height;
    l.top = (l.shown - 1) * l.pitch();
    if (!l.one_page) {
        // Within the page shown (and the gap below it), and never past the
        // bottom of the last page: the page at the top stays the page shown.
        const long long offset = std::min(d.preview_offset(l.page.y), l.pitch() - 1);
        l.top = std::min(l.top + offset, std::max(l.top, l.max_top()));
    }
    return l;
}

void render_preview(DataWindow& d, gfx::Canvas& c, const RenderArea& area) {
    c.fill({0, 0, area.width, area.height}, gfx::Rgb{128, 128, 128});
    const DataWindow::PageLayout layout(d);  // one layout for the paint
    const PreviewLayout l = preview_layout(d, area.width, area.height);
    if (l.pages == 0) return;
    const int zoom = l.zoom, ruler = l.ruler, gap = PreviewLayout::kGap;
    const int left = ruler + gap - rt::lu_to_px_x(area.hscroll);
    // The pages in view, each drawn at the preview's zoom, not a picture
    // stretched: one page, or those the view's height reaches.
    const gfx::Point origin = c.origin();
    const gfx::Rect clip = c.clip();
    long last = l.shown;
    for (long p = l.shown; p <= l.pages && (p == l.shown || (!l.one_page && l.page_top(p) < area.height)); ++p) {
        const gfx::Rect to = gfx::Rect::xywh(left, static_cast<int>(l.page_top(p)), l.page.x, l.page.y);
        c.fill(to.offset(3, 3), gfx::Rgb{64, 64, 64});  // the paper's shadow
        c.set_origin({origin.x + to.left, origin.y + to.top});
        draw_page(d, p, c, zoom);
        c.set_origin(origin);
        c.set_clip(clip);
        last = p;
    }
    if (ruler == 0) return;
    // Rulers in inches: a long mark each inch, a short one each quarter.
    gfx::Rgb face{236, 233, 216}, ink{0, 0, 0};
    c.fill({0, 0, area.width, ruler}, face);
    c.fill({0, 0, ruler, area.height}, face);
    gfx::Pen pen{ink, 1};
    // Mark q stands q quarter inches (24 pixels at 100) from the paper's
    // edge at `from`.  Only the marks from the first one at or after
    // `begin` on are drawn: the page may lie far to the left of the view,
    // or above it.
    const long long step = 24LL * zoom;  // hundredths of a pixel
    auto marks = [&](long long from, long long begin, long long end, auto draw) {
        long long q = from < begin ? (begin - from) * 100 / step : 0;
        for (; from + q * step / 100 < end; ++q) {
            const long long at = from + q * step / 100;
            if (at < begin) continue;
            draw(static_cast<int>(at), q % 4 == 0 ? ruler - 2 : ruler / 3);
        }
    };
    marks(left, 0, area.width, [&](int x, int len) { c.line({x, ruler - len}, {x, ruler - 1}, pen); });
    auto down = [&](int y, int len) { c.line({ruler - len, y}, {ruler - 1, y}, pen); };
    if (l.one_page) {
        marks(l.page_top(l.shown), 0, area.height, down);
        return;
    }
    // Each page in view counts from its own top, below the top ruler.
    for (long p = l.shown; p <= last; ++p)
        marks(l.page_top(p), ruler, std::min<long long>(l.page_top(p) + l.pitch(), area.height), down);
}

gfx::FontSpec screen_font(DataWindow& d, const std::string& object, long row) {
    const DwObject* o = d.definition().object(object);
    if (!o) return gfx::FontSpec{"Arial", -12, 400};
    return font_of(d, *o, row, Px(BandPlace{}));
}

}  // namespace dw

namespace ui {

// The DataWindow control draws its DataWindow (and its border).
int DataWindowControl::frame_px() const { return BorderStyle == 5 || BorderStyle == 6 ? 2 : (Border && BorderStyle != 0 ? 1 : 0); }

void DataWindowControl::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    int inset = frame_px();
    gfx::Rect inner = r.inset(inset);
    gfx::Point origin = c.origin();
    gfx::Rect clip = c.clip();
    c.set_origin({origin.x + inner.left, origin.y + inner.top});
    // The rows end above a horizontal scroll bar.
    place_bars();
    const int rows_height = hbar_.rect().empty() ? inner.height() : hbar_.rect().top - inner.top;
    c.clip_to({0, 0, inner.width(), rows_height});
    // The preview's pages lie in the view beside and above its bars.
    const int view_width = vbar_.rect().empty() ? inner.width() : vbar_.rect().left - inner.left;
    if (core().preview()) dw::render_preview(core(), c, dw::RenderArea{view_width, rows_height, core().hscroll(), true});
    else dw::render(core(), c, dw::RenderArea{inner.width(), rows_height, core().hscroll(), true, has_focus()});
    c.set_origin(origin);
    c.set_clip(clip);
    paint_bars(c);
    paint_header_drag(c);
    auto sys = [](int i) { return ui::to_gfx(ui::sys_colour(i)); };
    if (BorderStyle == 5) c.edge(r, false, sys(22), sys(16), sys(21), sys(20));
    else if (BorderStyle == 6) c.edge(r, true, sys(22), sys(16), sys(21), sys(20));
    else if (Border && BorderStyle != 0) {
        gfx::Pen pen{gfx::Rgb{}, 1};
        c.rectangle(r, &pen, nullptr);
    }
}

}  // namespace ui
