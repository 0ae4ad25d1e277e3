// The data buffers: rows, row and item status, items, inserts and deletes,
// and row moves between buffers and DataWindows.
#include <algorithm>

#include "platform/datawindow/datawindow.h"

namespace dw {

DataWindow::RowBuffer& DataWindow::buffer(Buffer b) {
    return b == Buffer::Primary ? primary_ : b == Buffer::Filter ? filter_ : delete_;
}
const DataWindow::RowBuffer& DataWindow::buffer(Buffer b) const {
    return b == Buffer::Primary ? primary_ : b == Buffer::Filter ? filter_ : delete_;
}

DataWindow::Row DataWindow::new_row() {
    std::size_t n = def_.columns.size();
    if (!insert_arena_ || insert_arena_->columns() != n) insert_arena_ = std::make_unique<RowArena>(n);
    Row r(insert_arena_->make());
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnDef& c = def_.columns[i];
        if (auto* init = c.extra.find("initial")) {
            // "today" is the day, or the moment, the row is made, by the
            // application's clock.
            if (initial_today(*init) && c.type.base == ColType::Date) r.cur.set(i, Value::date(now().date()));
            else if (initial_today(*init) && c.type.is_temporal() && c.type.base != ColType::Time) r.cur.set(i, Value::datetime(now()));
            else if (auto v = coerce(Value::string(*init), c.type)) r.cur.set(i, *v);
        }
    }
    r.is_new = true;
    return r;
}

RowStatus DataWindow::status_of(const Row& r) const {
    bool any = r.any_modified();
    if (r.is_new) return any ? RowStatus::NewModified : RowStatus::New;
    return any ? RowStatus::DataModified : RowStatus::NotModified;
}

long DataWindow::InsertRow(long before) {
    const ShownChange told{*this};
    if (!loaded_ || def_.columns.empty()) return -1;
    long n = RowCount();
    if (before < 0 || before > n) return -1;
    long at = before == 0 ? n + 1 : before;
    const std::uint64_t version = primary_.version();
    Rows& rows = primary_.change();
    rows.insert(rows.begin() + (at - 1), new_row());
    screen_row_moved(at, true, version);
    rows_moved([at](long r) { return r >= at ? r + 1 : r; });
    if (current_row_ == 0) row_focus_moved(1);
    return at;
}

void DataWindow::rows_moved(const std::function<long(long)>& where) {
    for (long& r : settling_)
        if (r > 0) r = where(r);
    if (refused_ && (refused_->row = where(refused_->row)) < 1) refused_.reset();
    // An open list follows its record, as the current row does; it closes
    // only when the record goes.
    if (drop_.row > 0) {
        if (const long now = where(drop_.row); now > 0) drop_.row = now;
        else close_drop_down();
    }
    const long was = current_row_;
    if (was < 1) return;
    if (long now = where(was); now > 0) {
        current_row_ = now;
        return;
    }
    // The current record is gone, and the value typed into it with it.
    current_row_ = std::min(was, RowCount());
    load_edit();
}

int DataWindow::DeleteRow(long row) {
    const ShownChange told{*this};
    if (row == 0) row = current_row_;
    if (row < 1 || row > RowCount()) return -1;
    const std::uint64_t version = primary_.version();
    Rows& rows = primary_.change();
    Row r = std::move(rows[static_cast<std::size_t>(row - 1)]);
    rows.erase(rows.begin() + (row - 1));
    screen_row_moved(row, false, version);
    // A new row goes unless the pending transaction holds it already (then
    // the next Update deletes it there).
    if (!r.is_new || r.written()) delete_.change().push_back(std::move(r));
    const bool shown = row_shown(current_row_);
    rows_moved([row](long at) { return at < row ? at : at == row ? 0 : at - 1; });
    ScrollSpot before = scroll_spot();
    if (shown) show_row(current_row_);  // the current record, moved up, stays in view
    scrolled_from(before);
    return 1;
}

int DataWindow::Reset() {
    const ShownChange told{*this};
    primary_.change().clear();
    filter_.change().clear();
    delete_.change().clear();
    stop_waiting();
    insert_arena_.reset();
    current_row_ = 0;
    for (long& r : settling_) r = 0;
    ScrollSpot before = scroll_spot();
    first_row_ = 1;
    top_offset_ = 0;
    edit_ = ui::EditText();
    edit_dirty_ = false;
    close_drop_down();
    scrolled_from(before);
    return 1;
}

long DataWindow::DeletedCount() const { return static_cast<long>(delete_.size()); }

long DataWindow::ModifiedCount() const {
    long n = 0;
    for (auto* b : {&primary_, &filter_})
        for (auto& r : *b) {
            RowStatus s = status_of(r);
            if (s == RowStatus::DataModified || s == RowStatus::NewModified) ++n;
        }
    return n;
}

std::optional<Value> DataWindow::GetItem(long row, int column, Buffer buf, bool original) const {
    const auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return std::nullopt;
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return std::nullopt;
    const Row& r = b[static_cast<std::size_t>(row - 1)];
    return original ? r.original(static_cast<std::size_t>(column - 1)) : r.cur[static_cast<std::size_t>(column - 1)];
}

std::optional<Value> DataWindow::GetItem(long row, std::string_view column, Buffer buf, bool original) const {
    int c = def_.column_index(column);
    if (!c) {
        // A computed field of the primary buffer.
        auto* o = def_.object(column);
        if (o && o->kind == "compute" && buf == Buffer::Primary && row >= 1 && row <= RowCount()) {
            try {
                return const_cast<DataWindow*>(this)->name_value(column, row);
            } catch (const EvalError&) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    return GetItem(row, c, buf, original);
}

std::string DataWindow::GetItemString(long row, std::string_view column) const {
    auto v = GetItem(row, column);
    return v ? v->text() : std::string();
}

int DataWindow::set_item_checked(long row, int col, const Value& v) {
    const std::uint64_t before = primary_.version();
    Row& r = primary_.change(static_cast<std::size_t>(row - 1));
    r.keep_original();
    r.cur.set(static_cast<std::size_t>(col - 1), v);
    r.mark(static_cast<std::size_t>(col - 1), true);
    screen_item_changed(row, col, before);
    // The field over the item shows the value set: a text typed there and
    // not accepted (perhaps refused) goes, so that the next key does not
    // bring it back over the value.
    if (row == current_row_ && col == current_col_) load_edit();
    return 1;
}

int DataWindow::SetItem(long row, int column, const Value& v) {
    const ShownChange told{*this};
    if (row < 1 || row > RowCount() || column < 1 || column > static_cast<int>(def_.columns.size())) return -1;
    auto c = coerce(v, def_.columns[static_cast<std::size_t>(column - 1)].type);
    if (!c) return -1;
    return set_item_checked(row, column, *c);
}

int DataWindow::SetItem(long row, std::string_view column, const Value& v) {
    const ShownChange told{*this};
    int c = def_.column_index(column);
    return c ? SetItem(row, c, v) : -1;
}

RowStatus DataWindow::GetItemStatus(long row, int column, Buffer buf) const {
    const auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return RowStatus::NotModified;
    const Row& r = b[static_cast<std::size_t>(row - 1)];
    if (column == 0) return status_of(r);
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return RowStatus::NotModified;
    return r.modified(static_cast<std::size_t>(column - 1)) ? RowStatus::DataModified : RowStatus::NotModified;
}

// A row's status follows from whether it is new and which of its items are
// marked changed.  What a status asked of a row does, by the status it has:
//
//   has \ asked    New!          NewModified!  DataModified!  NotModified!
//   New!           -             yes           yes            no
//   NewModified!   no            -             yes            New!
//   DataModified!  NewModified!  NewModified!  -              yes
//   NotModified!   yes           yes           yes            -
//
// "no" leaves the status as it was (the call still answers 1, so a script
// that marks every row NotModified! goes on); a name sets that status
// instead.  So a new row stays new whatever a script marks it, and is
// inserted once it has values; a script that wants an inserted row taken
// as retrieved marks it DataModified! first, then NotModified!.  An item
// takes DataModified! and NotModified! only.
int DataWindow::SetItemStatus(long row, int column, Buffer buf, RowStatus s) {
    auto& b = buffer(buf);
    if (row < 1 || row > static_cast<long>(b.size())) return -1;
    const Row& now = b[static_cast<std::size_t>(row - 1)];
    const RowStatus has = status_of(now);
    const bool was_new = now.is_new;
    Row::Marks r = b.marks(static_cast<std::size_t>(row - 1));
    if (column == 0) {
        if (s == has) return 1;
        switch (has) {
            case RowStatus::New:
                if (s == RowStatus::NotModified) return 1;
                break;
            case RowStatus::NewModified:
                if (s == RowStatus::New) return 1;
                if (s == RowStatus::NotModified) s = RowStatus::New;
                break;
            case RowStatus::DataModified:
                if (s == RowStatus::New) s = RowStatus::NewModified;
                break;
            case RowStatus::NotModified: break;
        }
        switch (s) {
            case RowStatus::NotModified:  // from DataModified! only
                r.settle();
                break;
            case RowStatus::New:  // from NotModified! or NewModified!
                r.mark_all(false);
                r.set_new(true);
                break;
            case RowStatus::NewModified:
                r.set_new(true);
                if (!r.any_modified()) r.mark_all(true);
                break;
            case RowStatus::DataModified:
                // A new row has no values read from the database: the
                // values it holds stand for them.
                if (was_new) r.forget_original();
                r.set_new(false);
                r.keep_original();
                if (!r.any_modified()) r.mark_all(true);
                break;
        }
        return 1;
    }
    if (column < 1 || column > static_cast<int>(def_.columns.size())) return -1;
    if (s != RowStatus::DataModified && s != RowStatus::NotModified) return -1;
    if (s == RowStatus::DataModified) r.keep_original();
    r.mark(static_cast<std::size_t>(column - 1), s == RowStatus::DataModified);
    return 1;
}

int DataWindow::RowsDiscard(long first, long last, Buffer buf) {
    const ShownChange told{*this};
    if (first < 1 || last < first || last > static_cast<long>(buffer(buf).size())) return -1;
    Rows& b = buffer(buf).change();
    b.erase(b.begin() + (first - 1), b.begin() + last);
    if (buf == Buffer::Primary)
        rows_moved([first, last](long at) { return at < first ? at : at <= last ? 0 : at - (last - first + 1); });
    return 1;
}

int DataWindow::RowsMove(long first, long last, Buffer from, DataWindow& target, long before, Buffer to) {
    const ShownChange told{*this}, told_target{target};
    if (first < 1 || last < first || last > static_cast<long>(buffer(from).size())) return -1;
    const long there = static_cast<long>(target.buffer(to).size());
    if (before < 1 || before > there + 1) before = there + 1;
    if (&target == this && from == to && before > first && before <= last + 1) return 1;  // onto itself
    Rows& src = buffer(from).change();
    std::vector<Row> moved(std::make_move_iterator(src.begin() + (first - 1)), std::make_move_iterator(src.begin() + last));
    src.erase(src.begin() + (first - 1), src.begin() + last);
    const long count = last - first + 1;
    if (&target == this && from == to && before > last) before -= count;
    if (&target != this) {
        // Another DataWindow: values by column position, rows become new.
        std::size_t nc = target.def_.columns.size();
        for (auto& r : moved) {
            Row t = target.new_row();
            for (std::size_t i = 0; i < nc && i < r.cur.size(); ++i) {
                auto v = coerce(r.cur[i], target.def_.columns[i].type);
                t.cur.set(i, v ? *v : Value());
                t.mark(i, true);
            }
            t.selected = r.selected;
            r = std::move(t);
        }
    } else if (to == Buffer::Delete) {
        moved.erase(std::remove_if(moved.begin(), moved.end(), [](const Row& r) { return r.is_new && !r.written(); }),
                    moved.end());
    }
    Rows& d2 = target.buffer(to).change();
    if (before > static_cast<long>(d2.size()) + 1) before = static_cast<long>(d2.size()) + 1;
    d2.insert(d2.begin() + (before - 1), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    // The current rows follow their records: out of the primary buffer
    // here, into it there (both may be this DataWindow's).
    const long came = static_cast<long>(moved.size());
    const bool out = from == Buffer::Primary, in = to == Buffer::Primary;
    if (out && in && &target == this) {
        // Rows moved within the buffer (a window's move up and down): a
        // current row the page showed stays in view.
        const bool shown = row_shown(current_row_);
        rows_moved([&](long at) {
            if (at >= first && at <= last) return before + (at - first);
            if (at > last) at -= count;
            return at >= before ? at + count : at;
        });
        ScrollSpot spot = scroll_spot();
        if (shown) show_row(current_row_);
        scrolled_from(spot);
    } else {
        if (out) rows_moved([&](long at) { return at < first ? at : at <= last ? 0 : at - count; });
        if (in) target.rows_moved([&](long at) { return at >= before ? at + came : at; });
    }
    for (DataWindow* d : {this, &target})
        if (d->current_row_ == 0 && d->RowCount() > 0) {
            d->current_row_ = 1;
            d->load_edit();
        }
    return 1;
}

int DataWindow::RowsCopy(long first, long last, Buffer from, DataWindow& target, long before, Buffer to) {
    const ShownChange told{*this}, told_target{target};
    const auto& src = buffer(from);
    if (first < 1 || last < first || last > static_cast<long>(src.size())) return -1;
    const long there = static_cast<long>(target.buffer(to).size());
    if (before < 1 || before > there + 1) before = there + 1;
    std::vector<Row> copies;
    std::size_t nc = target.def_.columns.size();
    for (long i = first; i <= last; ++i) {
        const Row& r = src[static_cast<std::size_t>(i - 1)];
        Row t = target.new_row();
        for (std::size_t c = 0; c < nc && c < r.cur.size(); ++c) {
            auto v = coerce(r.cur[c], target.def_.columns[c].type);
            t.cur.set(c, v ? *v : Value());
            t.mark(c, true);
        }
        copies.push_back(std::move(t));
    }
    Rows& dst = target.buffer(to).change();
    dst.insert(dst.begin() + (before - 1), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    if (to == Buffer::Primary) {
        const long came = static_cast<long>(copies.size());
        target.rows_moved([&](long at) { return at >= before ? at + came : at; });
    }
    if (target.current_row_ == 0 && target.RowCount() > 0) {
        target.current_row_ = 1;
        target.load_edit();
    }
    return 1;
}

}  // namespace dw
