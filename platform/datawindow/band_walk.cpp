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

int height_of(const Definition& def, const char* name) {
    const Band* b = def.band(name);
    return b ? std::max(0, b->height()) : 0;
}
}  // namespace

BandWalk::BandWalk(const DataWindow& d) : BandWalk(d, group_levels(d.definition()), height_of(d.definition(), "detail")) {}

BandWalk::BandWalk(const DataWindow& d, std::vector<GroupLevel> levels, int detail)
    : d_(d), levels_(std::move(levels)), detail_(std::max(0, detail)), rows_(d.RowCount()) {
    for (GroupLevel& l : levels_) {
        l.header = std::max(0, l.header);
        l.trailer = std::max(0, l.trailer);
    }
}

std::size_t BandWalk::break_after(long a) const {
    if (levels_.empty()) return 0;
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
    for (std::size_t k = break_after(r - 1); k < levels_.size(); ++k) h += levels_[k].header;
    return h;
}

int BandWalk::tail(long r) const {
    int h = 0;
    for (std::size_t k = break_after(r); k < levels_.size(); ++k) h += levels_[k].trailer;
    return h;
}

}  // namespace dw
