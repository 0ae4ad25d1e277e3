/*
 * Works out where group breaks fall between neighbouring primary rows, and from them the heights
 * of the group headers above a row and the trailers below it. break_after compares two adjacent
 * rows' group-by items in place, outermost level first. head and tail add heights from the
 * breaking level inward. The row count is read once, at construction.
 */
#include "platform/datawindow/band_walk.h"

#include <algorithm>

#include "platform/datawindow/datawindow.h"

namespace dw {

namespace {
// Whether two items hold the same value (Value::same), read in place.
bool same_item(const Cell& a, const Cell& b) {
    const Kind k = a.kind();
    if (k != b.kind()) return false;
    switch (k) {
        case Kind::Null: return true;
        case Kind::String: return a.text() == b.text();
        case Kind::Number:
        case Kind::Boolean: return a.num() == b.num();
        case Kind::Integer: return a.integer() == b.integer();
        default: return a.get().same(b.get());
    }
}
}  // namespace

// The screen's levels and heights, kept while the definition is unchanged
// (a band's height is never below 0).
BandWalk::BandWalk(const DataWindow& d) : BandWalk(d, d.screen_bands().levels, d.screen_bands().detail) {}

BandWalk::BandWalk(const DataWindow& d, std::vector<GroupLevel> levels, int detail)
    : d_(d), levels_(std::move(levels)), detail_(detail), rows_(d.RowCount()) {}

std::size_t BandWalk::break_after(long a) const {
    if (levels_.empty()) return 0;
    // Row 0 and the last row give 0, so head(1) and tail(rows()) count every level.
    if (a < 1 || a >= rows_) return 0;
    const auto& x = d_.primary_[static_cast<std::size_t>(a - 1)].cur;
    const auto& y = d_.primary_[static_cast<std::size_t>(a)].cur;
    for (std::size_t k = 0; k < levels_.size(); ++k)
        for (int c : levels_[k].by)
            if (!same_item(x.cell(static_cast<std::size_t>(c - 1)), y.cell(static_cast<std::size_t>(c - 1)))) return k;
    return levels_.size();
}

int BandWalk::head(long r) const {
    int h = 0;
    // Example: header heights 10 and 5, and rows 3 and 4 differ only at level index 1.
    // break_after(3) is 1, so head(4) is 5.
    for (std::size_t k = break_after(r - 1); k < levels_.size(); ++k) h += levels_[k].header;
    return h;
}

int BandWalk::tail(long r) const {
    int h = 0;
    for (std::size_t k = break_after(r); k < levels_.size(); ++k) h += levels_[k].trailer;
    return h;
}

}  // namespace dw
