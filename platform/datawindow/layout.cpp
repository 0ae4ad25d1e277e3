// Geometry, hit testing and the text picture.
//
// Bands stack from the top of the control: the header, then from the first
// row shown each row's bands (its group headers, detail band and trailers,
// as BandWalk lays them out; the first row's from the view's offset into
// them, so bands above the header are not shown), the summary after the
// last row, the footer at the bottom.  x counts from the left edge of the content (the pointer's
// x plus the horizontal scroll position).  Objects of the foreground layer
// lie over the bands, placed from the top of the control.  The object drawn
// last wins a hit test.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/datawindow/band_walk.h"
#include "platform/datawindow/datawindow.h"

namespace dw {

// Static helpers shared by the DataWindow's geometry methods: spans() stacks the bands as they
// appear on screen and rect_of() gives an object's box within a band, so band_spans, band_at,
// object_at and object_box all see the same picture.
struct Layout {
    // One band as placed on screen; top is counted from the control's top and may be negative or
    // overlap the header for a row band scrolled partly out of view.
    struct BandSpan {
        std::string band;
        long row;  // detail rows: the row; header 0; summary/footer: see GetBandAtPointer
        int top, height;
    };
    // Returns the header first, then the row bands in screen order, then the summary if the last
    // row was reached, then the footer; every later method relies on the header being at the
    // front.
    static std::vector<BandSpan> spans(const DataWindow& d) {
        std::vector<BandSpan> out;
        const Definition& def = d.def_;
        auto h = [&](const char* n) {
            const Band* b = def.band(n);
            return b ? b->height() : 0;
        };
        int hh = h("header"), dh = h("detail"), sh = h("summary"), fh = h("footer");
        // Row bands stop at the footer's top, and the footer is pinned there however few rows
        // there are.
        int bottom = d.view_height() - fh;
        out.push_back({"header", 0, 0, hh});
        const long n = d.RowCount();
        // A first_row_ of 0 or below is treated as row 1.
        long r = std::max(1L, d.first_row_);
        // The view's top lies top_offset_ into the first row's bands.
        long long y = static_cast<long long>(hh) - (r <= n ? d.top_offset_ : 0);
        const BandWalk walk(d);
        // A band is recorded only if it reaches below the header, but y advances either way.
        // Example: header 20, top_offset_ 30, details 25 high: the first detail at -10 ends at 15
        // and is skipped; the next starts at 15, ends at 40 and is kept, overlapping the header by
        // 5.
        auto add = [&](std::string band, long row, int height) {
            if (y + height > hh) out.push_back({std::move(band), row, static_cast<int>(y), height});
            y += height;
        };
        // With neither a detail height nor group levels no row adds a band, and r keeps its
        // starting value.
        if (dh > 0 || !walk.levels().empty())
            for (; r <= n && y < bottom; ++r)
                walk.row(r, [&](char kind, int level, int height) {
                    if (kind == 'd') {
                        // A detail sized to nothing takes no span.
                        if (height > 0) add("detail", r, height);
                    } else {
                        add(std::string(kind == 'h' ? "header." : "trailer.") + std::to_string(level), r, height);
                    }
                });
        // r passes n only when every row up to the last was walked; the summary's row is the last
        // row.
        if (r > n && sh > 0 && y < bottom) add("summary", n, sh);
        if (fh > 0) out.push_back({"footer", 0, bottom, fh});
        return out;
    }

    // Half-open box; x is long long because callers compare content x, that is pointer x plus the
    // horizontal scroll.
    struct Rect {
        int x0, y0, x1, y1;
        bool contains(long long x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };

    // Properties are evaluated for the given row, so expressions can move or size an object per
    // row; the box is in content x and band-relative y shifted by band_top.
    static Rect rect_of(DataWindow& d, const DwObject& o, long row, int band_top) {
        if (o.kind == "line") {
            int x1 = d.int_property_for_row(o.name, "x1", row), x2 = d.int_property_for_row(o.name, "x2", row);
            int y1 = d.int_property_for_row(o.name, "y1", row), y2 = d.int_property_for_row(o.name, "y2", row);
            int pen = d.int_property_for_row(o.name, "pen.width", row);
            // A line is hit near its bounding box: at least 4 units around it, or half the pen
            // width plus 1; a pen of 10 gives a slop of 6.
            int slop = std::max(4, pen / 2 + 1);
            return {std::min(x1, x2) - slop, band_top + std::min(y1, y2) - slop, std::max(x1, x2) + slop,
                    band_top + std::max(y1, y2) + slop};
        }
        int x = d.int_property_for_row(o.name, "x", row), y = d.int_property_for_row(o.name, "y", row);
        int w = d.int_property_for_row(o.name, "width", row), hh = d.int_property_for_row(o.name, "height", row);
        return {x, band_top + y, x + w, band_top + y + hh};
    }

    static bool visible(DataWindow& d, const DwObject& o, long row) { return d.shown_in_row(o.name, row); }
};

// Any value other than "0", "no" or "false", empty included, counts as shown; here the comparison
// is case-sensitive, unlike shown_cell below.
bool DataWindow::shown_in_row(std::string_view object, long row) {
    const std::string v = property_for_row(object, "visible", row);
    return v != "0" && v != "no" && v != "false";
}

// Copies the internal spans into the public type that the control's header dragging reads.
std::vector<DataWindow::BandSpan> DataWindow::band_spans() const {
    std::vector<BandSpan> out;
    for (auto& s : Layout::spans(*this)) out.push_back(BandSpan{s.band, s.row, s.top, s.height});
    return out;
}

// The first span containing y wins, and since the header comes first it beats a row band scrolled
// under it; y in no span, such as the gap above the footer, gives an empty band and row 0.
std::pair<std::string, long> DataWindow::band_at(int x, int y) const {
    (void)x;
    for (auto& s : Layout::spans(*this))
        if (y >= s.top && y < s.top + s.height) return {s.band, s.row};
    return {"", 0};
}

// Three passes over the objects, later hits overwriting earlier ones, so the foreground beats the
// bands, the bands beat the background, and within a pass the later object in the definition wins.
std::pair<std::string, long> DataWindow::object_at(int px, int py) const {
    auto* self = const_cast<DataWindow*>(this);
    long long x = static_cast<long long>(px) + hscroll_;
    std::string hit;
    long hit_row = 0;
    auto spans = Layout::spans(*this);
    // Pass 0: background layer, 1: bands, 2: foreground layer.
    for (int pass = 0; pass < 3; ++pass) {
        for (auto& o : def_.objects) {
            if (o.name.empty()) continue;
            std::string band = o.props.get("band", "detail");
            int layer = band == "background" ? 0 : band == "foreground" ? 2 : 1;
            if (layer != pass) continue;
            // Layer objects lie from the control's top (band_top 0); their properties are
            // evaluated for the detail row under the pointer, or row 1 when there is none, while
            // the reported row stays 0.
            if (layer != 1) {
                // Placed from the top of the control; row of the band below.
                auto under = band_at(px, py);
                long row = under.first == "detail" ? under.second : 0;
                if (!Layout::visible(*self, o, row > 0 ? row : 1)) continue;
                if (Layout::rect_of(*self, o, row > 0 ? row : 1, 0).contains(x, py)) {
                    hit = o.name;
                    hit_row = row;
                }
                continue;
            }
            for (auto& s : spans) {
                if (s.band != band) continue;
                if (py < s.top || py >= s.top + s.height) continue;
                // A row's band scrolled in part above the header shows below it only.
                if (s.band != "header" && s.band != "footer" && py < spans.front().top + spans.front().height) continue;
                long row = s.band == "detail" ? s.row : 0;
                // Bands other than the detail evaluate properties for the first row shown, or row
                // 0 when there are no rows.
                long eval_row = row > 0 ? row : (RowCount() ? first_row_ : 0);
                if (!Layout::visible(*self, o, eval_row)) continue;
                if (Layout::rect_of(*self, o, eval_row, s.top).contains(x, py)) {
                    hit = o.name;
                    hit_row = row;
                }
            }
        }
    }
    return {hit, hit_row};
}

// The view excludes the scroll bars, so a pointer over a bar is outside.
bool DataWindow::pointer_inside() const {
    return pointer_.x >= 0 && pointer_.y >= 0 && pointer_.x < view_width() && pointer_.y < view_height();
}

// Gives "name<TAB>row", with row 0 outside detail bands, or an empty string when the pointer is
// outside or over no object.
std::string DataWindow::GetObjectAtPointer() const {
    if (!pointer_inside()) return "";
    auto [name, row] = object_at(pointer_.x, pointer_.y);
    if (name.empty()) return "";
    return name + "\t" + std::to_string(row);
}

std::string DataWindow::GetBandAtPointer() const {
    if (!pointer_inside()) return "";
    auto [band, row] = band_at(pointer_.x, pointer_.y);
    if (band.empty()) return "";
    return band + "\t" + std::to_string(row);
}

// Matches the object's band, and for the detail only the span of the asked row, so a row scrolled
// out of view gives false; x is returned relative to the view by taking off the scroll.
bool DataWindow::object_box(std::string_view object, long row, int& x, int& y, int& width, int& height) const {
    const DwObject* o = def_.object(object);
    if (!o) return false;
    auto* self = const_cast<DataWindow*>(this);
    for (auto& s : Layout::spans(*this)) {
        if (s.band != o->props.get("band", "detail") || (s.band == "detail" && s.row != row)) continue;
        Layout::Rect r = Layout::rect_of(*self, *o, row, s.top);
        x = r.x0 - hscroll_;
        y = r.y0;
        width = r.x1 - r.x0;
        height = r.y1 - r.y0;
        return true;
    }
    return false;
}

// The band name is folded to lower case and defaults to the detail.
bool DataWindow::grid_cell(const DwObject& o) const {
    return def_.style == Style::Grid && (o.kind == "column" || o.kind == "compute") &&
           lower_ascii(o.props.get("band", "detail")) == "detail";
}

namespace {
// A property's own value: the default of "default<TAB>expression".
std::string own_value(const DwObject& o, const char* p, const char* fallback) {
    // Without a tab, find gives npos and the whole value is kept.
    std::string v = o.props.get(p, fallback);
    return v.substr(0, v.find('\t'));
}
// Judges only the default part, so an expression on visible does not hide a cell from the grid
// flow.
bool shown_cell(const DwObject& o) {
    const std::string v = lower_ascii(own_value(o, "visible", "1"));
    return v != "0" && v != "no" && v != "false";
}
}  // namespace

// Sorts by the place remembered in grid_places_, falling back to the designed x; stable_sort keeps
// definition order for equal places, so cells flowed onto the same x keep their order.
std::vector<std::size_t> DataWindow::grid_order() const {
    struct Cell {
        long long place;
        std::size_t index;
    };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < def_.objects.size(); ++i) {
        const DwObject& o = def_.objects[i];
        if (!grid_cell(o)) continue;
        // A cell not placed before keeps the x it was designed with.
        auto it = grid_places_.find(lower_ascii(o.name));
        cells.push_back({it != grid_places_.end() ? it->second : layout_units(o.props.get("x")), i});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.place < b.place; });
    std::vector<std::size_t> order;
    for (const Cell& c : cells) order.push_back(c.index);
    return order;
}

bool DataWindow::header_text(const DwObject& o) const {
    return def_.style == Style::Grid && o.kind == "text" && !o.name.empty() &&
           lower_ascii(o.props.get("band", "detail")) == "header";
}

// Drops the text's old pairing and pairs it with the grid cell whose x-range overlaps it most.
// Example: text [100,150), cell A [80,130) overlaps 30, cell B [130,200) overlaps 20, so A wins.
void DataWindow::pair_header_text(const DwObject& text) {
    const std::string key = lower_ascii(text.name);
    header_cells_.erase(key);
    if (!header_text(text)) return;
    // Negative widths count as nothing.
    auto range = [](const DwObject& o) {
        const long long x = layout_units(own_value(o, "x", "0"));
        return std::pair<long long, long long>{x, x + std::max(0, layout_units(own_value(o, "width", "0")))};
    };
    const auto [left, right] = range(text);
    const DwObject* best = nullptr;
    long long most = 0;
    bool named = false;
    for (const DwObject& o : def_.objects) {
        if (!grid_cell(o) || o.name.empty()) continue;
        const auto [c0, c1] = range(o);
        const long long overlap = std::max(0LL, std::min(right, c1) - std::max(left, c0));
        const bool by_name = key == lower_ascii(o.name) + "_t";
        // A tie goes to the cell the text is named after (<cell>_t); with no overlap at all, only
        // a named cell can be chosen, and any later overlapping cell replaces it.
        if (overlap > most || (overlap == most && by_name && !named && (overlap > 0 || !best))) {
            best = &o;
            most = overlap;
            named = by_name;
        }
    }
    if (best && (most > 0 || named)) header_cells_[key] = lower_ascii(best->name);
}

void DataWindow::pair_header_texts() {
    header_cells_.clear();
    for (const DwObject& o : def_.objects)
        if (header_text(o)) pair_header_text(o);
}

// Tries only texts that have no pairing yet and keeps each only if it lands on this cell, so a
// cell takes free texts but never takes texts paired with another cell.
void DataWindow::adopt_header_texts(const DwObject& cell) {
    const std::string name = lower_ascii(cell.name);
    for (const DwObject& o : def_.objects) {
        if (!header_text(o) || header_cells_.count(lower_ascii(o.name))) continue;
        pair_header_text(o);
        auto it = header_cells_.find(lower_ascii(o.name));
        if (it != header_cells_.end() && it->second != name) header_cells_.erase(it);
    }
}

// Names no longer in the definition just lose their pairing; the list is emptied afterwards.
void DataWindow::pair_moved_header_texts() {
    for (const std::string& name : header_moved_)
        if (const DwObject* t = def_.object(name)) pair_header_text(*t);
        else header_cells_.erase(lower_ascii(name));
    header_moved_.clear();
}

// Lays the grid cells side by side in grid order: the first keeps its place and each next starts
// where the last shown one ends. Example: A at 10 width 100, B hidden width 50, C width 80: A 10,
// B 110, C 110.
void DataWindow::flow_grid() {
    grid_flow_pending_ = false;
    if (def_.style != Style::Grid) return;
    ++definition_version_;  // places change: what was worked out from them goes
    pair_moved_header_texts();
    std::unordered_multimap<std::string, std::string> texts;  // cell -> its header texts
    // A multimap, since several header texts may pair with one cell.
    for (const auto& [text, cell] : header_cells_) texts.emplace(cell, text);
    const std::vector<std::size_t> order = grid_order();
    long long at = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        DwObject& o = def_.objects[order[k]];
        // try_emplace records a place only for a cell met the first time; existing places are
        // kept.
        const long long place = grid_places_.try_emplace(lower_ascii(o.name), layout_units(o.props.get("x"))).first->second;
        if (k == 0) at = place;
        const std::string x = std::to_string(at);
        o.props.set("x", x);
        // Hidden cells and negative widths add nothing, and the running edge is capped at
        // kMaxLayoutUnits.
        if (shown_cell(o)) at = std::min<long long>(at + std::max(0, layout_units(o.props.get("width"))), kMaxLayoutUnits);
        const std::string width = o.props.get("width", "0");
        // Each paired text takes its cell's x and width, so the header follows the column.
        for (auto [it, end] = texts.equal_range(lower_ascii(o.name)); it != end; ++it)
            if (DwObject* h = def_.object(it->second); h && header_text(*h)) {
                h->props.set("x", x);
                h->props.set("width", width);
            }
    }
}

// Read by the control's header dragging; x and width are taken from the definition as the last
// flow left them.
std::vector<DataWindow::GridColumn> DataWindow::grid_columns() const {
    std::vector<GridColumn> out;
    if (def_.style != Style::Grid) return out;
    for (std::size_t i : grid_order()) {
        const DwObject& o = def_.objects[i];
        out.push_back({o.name, layout_units(o.props.get("x")), std::max(0, layout_units(o.props.get("width"))),
                       shown_cell(o)});
    }
    return out;
}

// col and row are 1-based; anything out of range gives an empty string. colour stays -1 unless
// formatting sets it.
std::string DataWindow::display_text(int col, long row, std::int32_t* colour) {
    if (colour) *colour = -1;
    if (col < 1 || col > static_cast<int>(def_.columns.size()) || row < 1 || row > RowCount()) return "";
    const ColumnDef& c = def_.columns[static_cast<std::size_t>(col - 1)];
    const Value& v = primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(col - 1)];
    const DwObject* o = def_.object(c.name);
    if (!o) return v.text();
    std::string style = o->props.get("edit.style", "edit");
    // A null shows nothing, or its own section of the display format.
    if (v.is_null()) return style == "editmask" || style == "dddw" || o->props.find("values") ? "" : format_value(v, format_for_row(*o, row, ""), colour);
    if (style == "editmask") {
        std::string mask = o->props.get("editmask.mask");
        // A text column formats through its input mask; other types use the mask as a display
        // format, and an empty mask falls through to the general format.
        if (c.type.is_text() && !mask.empty()) return input_mask(col).format(v.text());
        if (!mask.empty()) return format_value(v, mask);
    } else if (style == "dddw" || o->props.find("values")) {
        return lookup_display(c.name, row);
    }
    return format_value(v, format_for_row(*o, row, "[general]"), colour);
}

// A format holding a tab is a default with an expression, resolved for the row; no format gives
// the fallback.
std::string DataWindow::format_for_row(const DwObject& o, long row, const char* fallback) {
    const std::string* f = o.props.find("format");
    if (!f) return fallback;
    return f->find('\t') == std::string::npos ? *f : stored_for_row(*f, row);
}

// A plain edit shows the raw value text, a null as empty, unlike display_text which formats it.
std::string DataWindow::edit_text(int col, long row) {
    if (col < 1 || col > static_cast<int>(def_.columns.size()) || row < 1 || row > RowCount()) return "";
    const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name);
    const std::string style = edit_style(col);
    // A mask, a code table and a drop-down DataWindow have their own text.
    if (!o || style == "editmask" || style == "dddw" || o->props.find("values"))
        return display_text(col, row);
    const Value& v = primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(col - 1)];
    return v.is_null() ? "" : v.text();
}

// An unfocused control opens the field only while its edit is dirty; edit and editmask styles
// always open, drop-down styles only with allowedit yes, 1 or true, and any other style never.
bool DataWindow::field_open(bool focused) {
    if (!focused && !edit_dirty_) return false;
    if (!item_editable(current_row_, current_col_)) return false;
    const std::string style = edit_style(current_col_);
    if (style == "edit" || style == "editmask") return true;
    const std::string allow = lower_ascii(column_prop(current_col_, style + ".allowedit"));
    return (style == "ddlb" || style == "dddw") && (allow == "yes" || allow == "1" || allow == "true");
}

// "!" stands for an expression that fails to compile, fails its check, or throws EvalError on
// evaluation.
std::string DataWindow::compute_text(const DwObject& o, long row, std::int32_t* colour) {
    if (colour) *colour = -1;
    auto e = compiled(o.props.get("expression"));
    if (!e || !e->check(*this).empty()) return "!";
    try {
        return format_value(e->eval(*this, row), format_for_row(o, row, "[general]"), colour);
    } catch (const EvalError&) {
        return "!";
    }
}

// Takes detail columns and computes shown in row 1 (or row 0 with no rows), ordered by their x in
// that row; the band is compared without case folding or a default.
std::vector<const DwObject*> DataWindow::text_cells() {
    struct Cell {
        int x;
        const DwObject* o;
    };
    std::vector<Cell> cells;
    long probe = RowCount() ? 1 : 0;
    for (const DwObject& o : def_.objects) {
        if ((o.kind != "column" && o.kind != "compute") || o.props.get("band") != "detail") continue;
        if (!Layout::visible(*this, o, probe)) continue;
        cells.push_back({int_property_for_row(o.name, "x", probe), &o});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
    std::vector<const DwObject*> out;
    out.reserve(cells.size());
    for (const Cell& c : cells) out.push_back(c.o);
    return out;
}

// Row 0 gives the header line of header texts, or the cell's name where none is found; cells are
// joined by " | " and the line ends with a newline.
std::string DataWindow::text_line(const std::vector<const DwObject*>& cells, long row) {
    // A cell's header text: in a grid the one named after it (<cell>_t)
    // where that belongs to it, else the first that does; elsewhere the one
    // named after it.
    auto header_of = [&](const DwObject& cell) -> const DwObject* {
        const DwObject* named = def_.object(cell.name + "_t");
        if (def_.style != Style::Grid) return named;
        const std::string c = lower_ascii(cell.name);
        auto belongs = [&](const DwObject& t) {
            auto it = header_cells_.find(lower_ascii(t.name));
            return it != header_cells_.end() && it->second == c;
        };
        if (named && belongs(*named)) return named;
        for (const DwObject& t : def_.objects)
            if (header_text(t) && belongs(t)) return &t;
        return nullptr;
    };
    std::string out;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k) out += " | ";
        const DwObject* o = cells[k];
        if (row == 0) {
            const DwObject* h = header_of(*o);
            out += h ? h->props.get("text") : o->name;
        } else {
            out += o->kind == "column" ? display_text(o->column, row) : compute_text(*o, row);
        }
    }
    out += "\n";
    return out;
}

// The header line first, then one line per row.
std::string DataWindow::render_text() {
    const std::vector<const DwObject*> cells = text_cells();
    std::string out = text_line(cells, 0);
    for (long r = 1; r <= RowCount(); ++r) out += text_line(cells, r);
    return out;
}

}  // namespace dw

// ---- horizontal scrolling ---------------------------------------------------

namespace dw {

// The rightmost extent of objects shown by their own visible value; lines count their farther
// endpoint, and other objects sized to nothing are ignored. right starts at 0, so the result is
// never negative.
int DataWindow::content_width() const {
    long long right = 0;
    for (const DwObject& o : def_.objects) {
        std::string visible = o.props.get("visible", "1");
        visible = lower_ascii(visible.substr(0, visible.find('\t')));
        if (visible == "0" || visible == "no" || visible == "false") continue;
        long long r = 0;
        if (o.kind == "line") {
            r = std::max(layout_units(o.props.get("x1", "0")), layout_units(o.props.get("x2", "0")));
        } else {
            const int w = layout_units(o.props.get("width", "0"));
            if (w <= 0) continue;
            r = static_cast<long long>(layout_units(o.props.get("x", "0"))) + w;
        }
        right = std::max(right, r);
    }
    return static_cast<int>(std::min<long long>(right, kMaxLayoutUnits));
}

// Needs a bar callback, no datastore and no preview; a bar as high as the control or higher never
// shows, and the comparison is against view_width, which already leaves room for the vertical bar.
bool DataWindow::hscroll_bar_shown() const {
    if (!hscroll_bar_ || datastore_ || preview()) return false;
    const int h = hscroll_bar_();
    return h > 0 && h < height_ && content_width() > view_width();
}

// The bars take room from each other: the vertical one shows when the rows
// do not fit the height left beside a horizontal bar, and that one shows
// when the content is wider than the width left beside a vertical bar that
// the rows need even at the full height.
bool DataWindow::vscroll_bar_shown() const {
    if (!vscroll_bar_ || datastore_ || preview()) return false;
    const int w = vscroll_bar_();
    if (w <= 0 || w >= width_) return false;
    const long n = RowCount();
    // Whether what the screen draws between the header and the footer
    // outruns a height: the rows, or in an object of more bands than rows
    // (see plain_screen) all its bands.
    const bool plain = plain_screen();
    // The quick sum of details and summary settles most cases without walking every band.
    auto outruns = [&](int height) {
        if (plain) return n > rows_fitting(height);
        const ScreenBands& b = screen_bands();
        const long long body = height - b.header - b.footer;
        // Each row has its detail at least: no walk where that says it.
        if (static_cast<long long>(n) * b.detail + b.summary > body) return true;
        return screen_total() > body;
    };
    const bool at_full_height = outruns(height_);
    const int h = hscroll_bar_ ? hscroll_bar_() : 0;
    // The horizontal bar is assumed if the content outruns the width left beside a vertical bar
    // that the rows need even at full height. Example: height 200, hbar 16, rows needing 190: no
    // vertical bar at full height, so the check uses the full width.
    const bool hbar = h > 0 && h < height_ && content_width() > width_ - (at_full_height ? w : 0);
    // With the horizontal bar the rows have 184 in the example above, they outrun it, and the
    // vertical bar shows.
    return outruns(hbar ? height_ - h : height_);
}

int DataWindow::view_width() const { return vscroll_bar_shown() ? width_ - vscroll_bar_() : width_; }

// The print preview scrolls over the page, not over the objects' layout.
void DataWindow::set_hscroll(int lu) { hscroll_ = preview() ? std::max(0, lu) : std::clamp(lu, 0, max_hscroll()); }

// The scroll spot is taken before the size changes, so scrolled_from can compare against it after
// the scroll is clamped to the new size.
void DataWindow::set_size(int width, int height) {
    if (width == width_ && height == height_) return;
    const ScrollSpot before = scroll_spot();
    width_ = width;
    height_ = height;
    keep_hscroll_in_range();
    scrolled_from(before);
}

void DataWindow::keep_hscroll_in_range() {
    // Only a positive scroll outside the preview is clamped again; the preview only keeps its
    // lower bound.
    if (hscroll_ > 0 && !preview()) set_hscroll(hscroll_);
}

int DataWindow::view_height() const { return hscroll_bar_shown() ? height_ - hscroll_bar_() : height_; }

// The last detail column object for col wins.
void DataWindow::show_column(int col) {
    if (datastore_ || preview() || col < 1) return;
    const DwObject* field = nullptr;
    for (const DwObject& o : def_.objects)
        if (o.kind == "column" && o.column == col && o.props.get("band", "detail") == "detail") field = &o;
    if (!field) return;
    const long row = current_row_ > 0 ? current_row_ : 1;
    auto* self = const_cast<DataWindow*>(this);
    const long long x = self->int_property_for_row(field->name, "x", row);
    const long long w = std::max(0, self->int_property_for_row(field->name, "width", row));
    long long to = hscroll_;
    const int shown = view_width();
    // Scrolls just enough to show the right edge, then the left edge, so the left edge wins for a
    // field wider than the view. Example: view 300, scroll 100, field at 50 width 500: to 250,
    // then 50.
    if (x + w > to + shown) to = x + w - shown;
    if (x < to) to = x;
    // Clamped into int range here; set_hscroll then clamps to max_hscroll.
    if (to != hscroll_) set_hscroll(static_cast<int>(std::clamp<long long>(to, 0, kMaxLayoutUnits)));
    // A record taller than the view scrolls down to the field too.
    self->reveal_field(col);
}

}  // namespace dw
