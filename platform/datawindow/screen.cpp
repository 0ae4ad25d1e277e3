// The screen's vertical measure: where the view lies over the bands drawn
// between the header and the footer, and how it scrolls.
//
// A plain object (no group band with a height, no summary, a detail band no
// taller than the rows' area) counts rows: the first row shown, the rows
// that fit (datawindow.cpp).  Every other object counts layout units over
// the bands the screen draws (BandWalk): for each row its group headers,
// its detail band and its trailers, then the summary.  The view's top is an
// anchor, a row and an offset into its bands, so that a change of the rows
// before it, of the heights or of the size keeps what the view shows; the
// top never lies past the highest top, where the end shows (the top of the
// first row whose bands and everything after them fit the view, or the
// last view's height above the end where none does).
//
// The running sums of the rows' bands are kept (ScreenWalk): made at the
// first read that needs them, read in log n (a Fenwick tree), and kept
// while the rows' version, the levels and the heights are what they were
// made with.  A value set in an item counts the rows' version up; set in a
// column a group breaks on, it mends the heights of the rows around it, set
// anywhere else it changes nothing here, so typing and setting items never
// lays the walk out again.  What only moves the view (keys, the wheel, the
// bar, a page) reads the sums and walks no more than the rows in view.
#include <algorithm>

#include "platform/datawindow/band_walk.h"
#include "platform/datawindow/datawindow.h"

namespace dw {

struct DataWindow::ScreenWalk {
    std::uint64_t rows_version = 0, definition = 0;
    std::vector<GroupLevel> levels;
    int detail = 0;
    long n = 0;
    std::vector<int> blocks;       // the height of row r's bands at r - 1
    std::vector<long long> tree;   // a Fenwick tree over blocks, 1-based (tree[0] unused)

    // The height of rows 1 .. r.
    long long sum(long r) const {
        long long s = 0;
        for (long i = std::min(r, n); i > 0; i -= i & -i) s += tree[static_cast<std::size_t>(i)];
        return s;
    }
    void add(long r, long long delta) {
        for (long i = r; i <= n; i += i & -i) tree[static_cast<std::size_t>(i)] += delta;
    }
    // The most rows from the first whose heights add up to no more than `at`.
    long rows_within(long long at) const {
        long pos = 0;
        long step = 1;
        while (step * 2 <= n) step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step <= n && tree[static_cast<std::size_t>(pos + step)] <= at) {
                pos += step;
                at -= tree[static_cast<std::size_t>(pos)];
            }
        return pos;
    }
    void build(const BandWalk& w) {
        n = w.rows();
        blocks.assign(static_cast<std::size_t>(n), 0);
        for (long r = 1; r <= n; ++r) blocks[static_cast<std::size_t>(r - 1)] = w.block(r);
        sum_up();
    }
    // The tree from the heights (no row is read).
    void sum_up() {
        n = static_cast<long>(blocks.size());
        tree.assign(static_cast<std::size_t>(n) + 1, 0);
        for (long r = 1; r <= n; ++r) {
            tree[static_cast<std::size_t>(r)] += blocks[static_cast<std::size_t>(r - 1)];
            const long up = r + (r & -r);
            if (up <= n) tree[static_cast<std::size_t>(up)] += tree[static_cast<std::size_t>(r)];
        }
    }
    // Row r's height worked out again.
    void mend(const BandWalk& w, long r) {
        if (r < 1 || r > n) return;
        const int now = w.block(r);
        int& was = blocks[static_cast<std::size_t>(r - 1)];
        if (now == was) return;
        add(r, now - was);
        was = now;
    }
};

namespace {
int height_of(const Definition& def, const char* name) {
    const Band* b = def.band(name);
    return b ? std::max(0, b->height()) : 0;
}
}  // namespace

const DataWindow::ScreenBands& DataWindow::screen_bands() const {
    if (screen_bands_.version == definition_version_) return screen_bands_;
    ScreenBands b;
    b.version = definition_version_;
    b.levels = group_levels(def_);
    b.header = height_of(def_, "header");
    b.detail = height_of(def_, "detail");
    b.summary = height_of(def_, "summary");
    b.footer = height_of(def_, "footer");
    for (const GroupLevel& l : b.levels) b.grouped = b.grouped || l.header > 0 || l.trailer > 0;
    screen_bands_ = std::move(b);
    return screen_bands_;
}

bool DataWindow::plain_screen() const {
    if (datastore_) return true;
    const ScreenBands& b = screen_bands();
    if (b.grouped || b.summary > 0) return false;
    // The detail fits the rows' area also under a horizontal bar.
    const int bar = hscroll_bar_ ? std::max(0, hscroll_bar_()) : 0;
    return b.detail <= height_ - b.header - b.footer - bar;
}

const DataWindow::ScreenWalk& DataWindow::screen_walk() const {
    const ScreenBands& b = screen_bands();
    ScreenWalk* w = screen_walk_.get();
    if (w && w->rows_version == primary_.version() && w->definition == definition_version_) return *w;
    if (w && w->rows_version == primary_.version() && w->levels == b.levels && w->detail == b.detail) {
        w->definition = definition_version_;
        return *w;
    }
    if (!w) screen_walk_ = std::make_shared<ScreenWalk>();
    w = screen_walk_.get();
    w->rows_version = primary_.version();
    w->definition = definition_version_;
    w->levels = b.levels;
    w->detail = b.detail;
    w->build(BandWalk(*this, b.levels, b.detail));
    return *w;
}

void DataWindow::screen_item_changed(long row, int col, std::uint64_t before) {
    ScreenWalk* w = screen_walk_.get();
    if (!w || w->rows_version != before || w->definition != definition_version_) return;
    w->rows_version = primary_.version();
    bool grouping = false;
    for (const GroupLevel& l : w->levels)
        grouping = grouping || std::find(l.by.begin(), l.by.end(), col) != l.by.end();
    if (!grouping) return;
    const BandWalk walk(*this, w->levels, w->detail);
    for (long r = row - 1; r <= row + 1; ++r) w->mend(walk, r);
}

void DataWindow::screen_row_moved(long at, bool inserted, std::uint64_t before) {
    ScreenWalk* w = screen_walk_.get();
    if (!w || w->rows_version != before || w->definition != definition_version_) return;
    if (at < 1 || at > (inserted ? w->n + 1 : w->n)) {
        screen_walk_.reset();
        return;
    }
    w->rows_version = primary_.version();
    const BandWalk walk(*this, w->levels, w->detail);
    if (at == w->n + (inserted ? 1 : 0)) {
        // At the end: the tree grows or shrinks by its last place.
        if (inserted) {
            w->blocks.push_back(0);
            w->tree.push_back(w->sum(w->n) - w->sum(at - (at & -at)));
            w->n = at;
        } else {
            w->blocks.pop_back();
            w->tree.pop_back();
            w->n = at - 1;
        }
        for (long r = std::max(1L, at - 1); r <= w->n; ++r) w->mend(walk, r);
        return;
    }
    if (inserted) w->blocks.insert(w->blocks.begin() + (at - 1), 0);
    else w->blocks.erase(w->blocks.begin() + (at - 1));
    // The row and its neighbours may begin or end groups now.
    for (long r = std::max(1L, at - 1); r <= std::min(static_cast<long>(w->blocks.size()), at + 1); ++r)
        w->blocks[static_cast<std::size_t>(r - 1)] = walk.block(r);
    w->sum_up();
}

int DataWindow::screen_body() const {
    const ScreenBands& b = screen_bands();
    return std::max(1, view_height() - b.header - b.footer);
}

long long DataWindow::screen_page() const { return screen_body(); }

long long DataWindow::screen_total() const {
    const ScreenWalk& w = screen_walk();
    return w.sum(w.n) + screen_bands().summary;
}

long long DataWindow::row_start(long row) const {
    if (row <= 1) return 0;
    return screen_walk().sum(row - 1);
}

long DataWindow::screen_row_at(long long top) const {
    const ScreenWalk& w = screen_walk();
    if (w.n == 0) return 0;
    return std::min(w.n, w.rows_within(std::max(0LL, top)) + 1);
}

long long DataWindow::max_screen_top() const {
    const ScreenWalk& w = screen_walk();
    const long long total = screen_total(), view = screen_body();
    if (total <= view) return 0;
    const long long lowest = total - view;
    // The first row that begins at or below the lowest top.
    const long within = w.rows_within(lowest);
    const long first = w.sum(within) == lowest ? within + 1 : within + 2;
    return first <= w.n ? w.sum(first - 1) : lowest;
}

long long DataWindow::screen_top() const {
    const long n = RowCount();
    if (n == 0) return 0;
    if (plain_screen()) return static_cast<long long>(std::clamp(first_row_, 1L, n) - 1) * screen_bands().detail;
    return row_start(std::clamp(first_row_, 1L, n)) + top_offset_;
}

long long DataWindow::screen_range() const {
    if (plain_screen()) return static_cast<long long>(RowCount()) * std::max(1, screen_bands().detail);
    return max_screen_top() + screen_body();
}

void DataWindow::place_screen_top(long long top) {
    const long n = RowCount();
    if (n == 0) {
        first_row_ = 1;
        top_offset_ = 0;
        return;
    }
    if (plain_screen()) {
        const int dh = std::max(1, screen_bands().detail);
        first_row_ = std::clamp(static_cast<long>(std::max(0LL, top) / dh) + 1, 1L, max_first_row());
        top_offset_ = 0;
        return;
    }
    top = std::clamp(top, 0LL, max_screen_top());
    first_row_ = screen_row_at(top);
    top_offset_ = top - row_start(first_row_);
}

long long DataWindow::snapped_top(long long top) const {
    const ScreenWalk& w = screen_walk();
    const long r = screen_row_at(top);
    if (r < 1) return 0;
    return w.blocks[static_cast<std::size_t>(r - 1)] <= screen_body() ? row_start(r) : top;
}

long DataWindow::first_row_on_page() const {
    const long n = RowCount();
    if (n == 0) return 0;
    if (plain_screen()) return first_row_;
    const long long top = screen_top(), bottom = top + screen_body();
    const ScreenWalk& w = screen_walk();
    const BandWalk walk(*this, w.levels, w.detail);
    long any = 0;
    long long start = row_start(screen_row_at(top));
    for (long r = screen_row_at(top); r <= n && start < bottom; start += w.blocks[static_cast<std::size_t>(r - 1)], ++r) {
        const long long a = start + walk.head(r), b = a + w.detail;
        if (a >= top && b <= bottom) return r;
        if (!any && b > top && a < bottom) any = r;
    }
    return any ? any : std::clamp(first_row_, 1L, n);
}

long DataWindow::last_row_on_page() const {
    const long n = RowCount();
    if (n == 0) return 0;
    if (plain_screen()) return std::min(first_row_ + rows_per_page() - 1, n);
    const long long top = screen_top(), bottom = top + screen_body();
    const ScreenWalk& w = screen_walk();
    const BandWalk walk(*this, w.levels, w.detail);
    long whole = 0, any = 0;
    long long start = row_start(screen_row_at(top));
    for (long r = screen_row_at(top); r <= n && start < bottom; start += w.blocks[static_cast<std::size_t>(r - 1)], ++r) {
        const long long a = start + walk.head(r), b = a + w.detail;
        if (a >= top && b <= bottom) whole = r;
        if (b > top && a < bottom) any = r;
    }
    return whole ? whole : any ? any : std::clamp(first_row_, 1L, n);
}

void DataWindow::reveal(long long a, long long b, long long from) {
    const long long top = screen_top(), view = screen_body();
    long long to = top;
    if (b - a > view) {
        // Taller than the view: its top where it begins below the view's
        // top, its bottom where it ends above the view's bottom.
        if (a > top || b <= top) to = a;
        else if (b < top + view) to = b - view;
    } else if (a < top) {
        to = b - from <= view ? from : a;
    } else if (b > top + view) {
        to = b - view;
        // Whole rows at the top where the span still shows.
        const long r = screen_row_at(to);
        long long start = row_start(r);
        if (start < to) start = row_start(r + 1);
        if (start <= a) to = start;
    }
    if (to != top) place_screen_top(to);
}

void DataWindow::reveal_row(long row) {
    const long n = RowCount();
    if (row < 1 || row > n || preview()) return;
    const ScreenWalk& w = screen_walk();
    const BandWalk walk(*this, w.levels, w.detail);
    const long long from = row_start(row), a = from + walk.head(row);
    long long b = a + w.detail;
    // The last row with what follows it: its trailers and the summary.
    if (row == n) {
        const long long end = w.sum(n) + screen_bands().summary;
        if (end - a <= screen_body()) b = end;
    }
    reveal(a, b, from);
}

bool DataWindow::field_span(int col, long long& a, long long& b) const {
    const long row = current_row_;
    if (row < 1 || row > RowCount() || preview() || plain_screen()) return false;
    if (screen_bands().detail <= screen_body()) return false;  // the row's detail shows whole
    const DwObject* field = nullptr;
    for (const DwObject& o : def_.objects)
        if (o.kind == "column" && o.column == col && o.props.get("band", "detail") == "detail") field = &o;
    if (!field) return false;
    auto* self = const_cast<DataWindow*>(this);
    const ScreenWalk& w = screen_walk();
    a = row_start(row) + BandWalk(*this, w.levels, w.detail).head(row) +
        std::max(0, self->int_property_for_row(field->name, "y", row));
    b = a + std::max(1, self->int_property_for_row(field->name, "height", row));
    return true;
}

void DataWindow::reveal_field(int col) {
    long long a = 0, b = 0;
    if (field_span(col, a, b)) reveal(a, b, a);
}

bool DataWindow::field_whole_on_screen(int col) const {
    long long a = 0, b = 0;
    if (!field_span(col, a, b)) return false;
    const long long top = screen_top();
    return a >= top && b <= top + screen_body();
}

long long DataWindow::next_page_top() const {
    const long n = RowCount();
    const long long top = screen_top(), view = screen_body(), most = max_screen_top();
    const ScreenWalk& w = screen_walk();
    const BandWalk walk(*this, w.levels, w.detail);
    long whole = 0;
    long long start = row_start(screen_row_at(top));
    for (long r = screen_row_at(top); r <= n && start < top + view; start += w.blocks[static_cast<std::size_t>(r - 1)], ++r) {
        const long long a = start + walk.head(r);
        if (a >= top && a + w.detail <= top + view) whole = r;
    }
    if (whole == 0) return std::min(most, top + view);  // within bands taller than the view
    if (whole >= n) return most;
    return std::min(most, std::max(top, row_start(whole + 1)));
}

bool DataWindow::row_whole_on_screen(long row) const {
    if (row < 1 || row > RowCount() || preview()) return false;
    if (plain_screen()) return row >= first_row_ && row < first_row_ + rows_per_page();
    const ScreenWalk& w = screen_walk();
    const long long top = screen_top(), a = row_start(row) + BandWalk(*this, w.levels, w.detail).head(row);
    return a >= top && a + w.detail <= top + screen_body();
}

long long DataWindow::prior_page_top() const {
    const long long top = screen_top(), view = screen_body();
    // The page before ends where the first row shown whole begins (its
    // group headers with it), or at the view's top where no row shows
    // whole.
    const long first = first_row_on_page();
    const long long end = row_whole_on_screen(first) ? row_start(first) : top;
    const long long lowest = end - view;
    if (lowest <= 0) return 0;
    // The first row that begins at or below that: the rows before the view
    // that fill it whole.  Where none begins there (the row before is
    // taller than the view with its group headers), the page shows that
    // row's end.
    const long r = screen_row_at(lowest);
    long long start = row_start(r);
    if (start < lowest) start = row_start(r + 1);
    const long long to = start < end ? start : lowest;
    return to < top ? to : std::max(0LL, top - view);
}

void DataWindow::scroll_lines(long lines) {
    const ShownChange told{*this};
    const ScrollSpot before = scroll_spot();
    if (preview() || RowCount() == 0) return;
    if (plain_screen()) {
        first_row_ = std::clamp(first_row_ + lines, 1L, max_first_row());
    } else {
        const long long view = screen_body(), line = std::max(1LL, view / 10);
        const ScreenWalk& w = screen_walk();
        auto tall = [&](long r) { return r >= 1 && r <= w.n && w.blocks[static_cast<std::size_t>(r - 1)] > view; };
        // A summary taller than the view scrolls a line at a time too.
        const long long summary = w.sum(w.n);
        const bool tall_summary = screen_bands().summary > view;
        for (long i = 0; i < std::abs(lines); ++i) {
            const long long top = screen_top();
            const long r = screen_row_at(top);
            long long to;
            if (lines > 0) {
                to = row_start(r + 1);
                if (tall(r)) to = std::min(to, top + line);
                if (to <= top) {
                    if (!tall_summary) break;  // in the summary: the end
                    to = top + line;
                }
            } else if (tall_summary && top > summary) {
                to = std::max(summary, top - line);
            } else if (top > row_start(r)) {
                to = tall(r) ? std::max(row_start(r), top - line) : row_start(r);
            } else {
                if (r <= 1) break;
                to = tall(r - 1) ? std::max(row_start(r - 1), top - line) : row_start(r - 1);
            }
            place_screen_top(to);
            if (screen_top() == top) break;
        }
    }
    scrolled_from(before);
}

void DataWindow::scroll_screen_page(int direction) {
    const ShownChange told{*this};
    const ScrollSpot before = scroll_spot();
    if (preview() || RowCount() == 0) return;
    if (plain_screen()) first_row_ = std::clamp(first_row_ + direction * rows_per_page(), 1L, max_first_row());
    else place_screen_top(direction > 0 ? next_page_top() : prior_page_top());
    scrolled_from(before);
}

void DataWindow::scroll_screen_to(long long top) {
    const ShownChange told{*this};
    const ScrollSpot before = scroll_spot();
    if (preview() || RowCount() == 0) return;
    if (plain_screen()) {
        first_row_ = std::clamp(static_cast<long>(std::max(0LL, top) / std::max(1, screen_bands().detail)) + 1, 1L,
                                max_first_row());
    } else {
        const long long most = max_screen_top();
        place_screen_top(top >= most ? most : snapped_top(std::max(0LL, top)));
    }
    scrolled_from(before);
}

void DataWindow::show_end() {
    const ShownChange told{*this};
    if (preview() || plain_screen() || RowCount() == 0) return;
    const ScrollSpot before = scroll_spot();
    place_screen_top(max_screen_top());
    reveal_row(RowCount());
    if (current_row_ >= 1) reveal_field(current_col_);
    scrolled_from(before);
}

}  // namespace dw
