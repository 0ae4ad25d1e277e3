// The bands of the rows in the order the screen and the printed pages lay
// them out: for each row its group headers (outermost first, where a group
// begins), its detail band and its group trailers (innermost first, where a
// group ends); after the last row the summary.  One walk serves the screen's
// spans (layout.cpp), the screen's vertical measure (screen.cpp) and the
// pages (print.cpp); each adds what is its own (the screen a view over the
// bands, the pages their breaks).
//
//   BandWalk walk(d);
//   walk.row(r, [&](const char* band, int level, int height) { ... });
//   int h = walk.block(r);   // the row's headers, detail and trailers
#pragma once

#include <cstddef>
#include <vector>

#include "platform/datawindow/model.h"

namespace dw {

class DataWindow;

class BandWalk {
public:
    // Over the DataWindow's primary rows, with its definition's group levels
    // and band heights.
    explicit BandWalk(const DataWindow& d);
    BandWalk(const DataWindow& d, std::vector<GroupLevel> levels, int detail);

    const std::vector<GroupLevel>& levels() const { return levels_; }
    long rows() const { return rows_; }
    // The outermost level (an index of levels()) at which rows a and a + 1
    // fall in different groups, levels().size() where they share every
    // group.  Before the first row and after the last every group breaks.
    std::size_t break_after(long a) const;
    // The heights of the group headers above row r and of the trailers
    // below it.
    int head(long r) const;
    int tail(long r) const;
    int block(long r) const { return head(r) + detail_ + tail(r); }
    // Row r's bands in order: emit(kind, level, height) with kind 'h' for a
    // group header, 'd' for the detail band, 't' for a group trailer (level
    // the group's level number, 0 for the detail).  Group bands of no
    // height are left out; the detail band comes whatever its height.
    template <class Emit>
    void row(long r, Emit&& emit) const {
        const std::size_t before = break_after(r - 1), after = break_after(r);
        for (std::size_t k = before; k < levels_.size(); ++k)
            if (levels_[k].header > 0) emit('h', levels_[k].level, levels_[k].header);
        emit('d', 0, detail_);
        for (std::size_t k = levels_.size(); k-- > after;)
            if (levels_[k].trailer > 0) emit('t', levels_[k].level, levels_[k].trailer);
    }

private:
    const DataWindow& d_;
    std::vector<GroupLevel> levels_;
    int detail_ = 0;
    long rows_ = 0;
};

}  // namespace dw
