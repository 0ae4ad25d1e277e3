// Sort criteria and sorting, filters, Find.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/encoding.h"

namespace dw {

namespace {
// Whether a byte of `s` lies in a to z, tested eight bytes at a time: for a
// byte b below 128, (127 + 'z' + 1 - b) has its top bit set when b <= 'z'
// and (b + 127 - ('a' - 1)) when b >= 'a'; neither sum carries into the next
// byte.  A byte of 128 or more (of a Chinese character) is no letter.
bool has_a_to_z(std::string_view s) {
    constexpr std::uint64_t ones = ~std::uint64_t{0} / 255, low7 = ones * 127, top = ones * 128;
    constexpr std::uint64_t below = ones * (127 + 'z' + 1), above = ones * (127 - ('a' - 1));
    auto any = [&](std::uint64_t x) { return ((below - (x & low7)) & ~x & ((x & low7) + above) & top) != 0; };
    const std::size_t n = s.size();
    if (n < 8) {
        for (char b : s)
            if (b >= 'a' && b <= 'z') return true;
        return false;
    }
    std::uint64_t x;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, s.data() + i, 8);
        if (any(x)) return true;
    }
    std::memcpy(&x, s.data() + n - 8, 8);  // the last eight bytes, some seen already
    return any(x);
}
}  // namespace

namespace {
struct SortKey {
    std::shared_ptr<const Expr> expr;
    bool descending = false;
};

// "c1 A, c2 D", "long( xh ) A"; false on malformed criteria.
bool parse_sort(DataWindow& d, std::string_view text, std::vector<SortKey>& keys) {
    const std::optional<std::vector<SortItem>> items = sort_items(text);
    if (!items) return false;
    for (const SortItem& it : *items) {
        SortKey k;
        k.descending = it.descending;
        std::string s = it.expression;
        // "#3" names the third column.
        if (s.size() > 1 && s[0] == '#') {
            auto num = parse_number(std::string_view(s).substr(1));
            if (!num || *num < 1 || *num > static_cast<double>(d.definition().columns.size())) return false;
            s = d.definition().columns[static_cast<std::size_t>(*num) - 1].name;
        }
        std::string err;
        k.expr = d.compiled(s, &err);
        if (!k.expr || !k.expr->check(d).empty()) return false;
        keys.push_back(k);
    }
    return true;
}

bool numeric(Kind k) { return k == Kind::Number || k == Kind::Boolean || k == Kind::Integer || k == Kind::Decimal; }

int compare_values(const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
    if (numeric(a.kind()) && numeric(b.kind())) return compare_numbers(a, b);
    if (a.kind() == b.kind() && a.kind() != Kind::String)
        return a.moment() < b.moment() ? -1 : (a.moment() > b.moment() ? 1 : 0);
    int c = a.kind() == Kind::String && b.kind() == Kind::String ? a.str().compare(b.str()) : a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// compare_values on stored items, without copying texts and numbers.
int compare_cells(const Cell& a, const Cell& b) {
    Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == Kind::String && kb == Kind::String) {
        int c = a.text().compare(b.text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ka == Kind::Integer && kb == Kind::Integer)
        return a.integer() < b.integer() ? -1 : (a.integer() > b.integer() ? 1 : 0);
    if ((ka == Kind::Number || ka == Kind::Boolean) && (kb == Kind::Number || kb == Kind::Boolean))
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    return compare_values(a.get(), b.get());
}
// Lays the rows out in memory in their new order, where they fill at least
// a big block: after a sort a grid's rows otherwise lie scattered, and every
// pass over them in order (a filter, a find, drawing, the next sort) waits
// on memory row by row.  Costs a copy of each row's block, not of its texts.
template <class Rows>
void lay_out_in_order(Rows& rows, std::size_t columns) {
    RowArena arena(columns);
    if (rows.size() * arena.block_size() < kBigBlock) return;
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size()) rows[i + kAhead].cur.prefetch();
        arena.adopt(rows[i].cur);
    }
}
}  // namespace

int DataWindow::SetSort(std::string_view criteria) {
    std::vector<SortKey> keys;
    bool ok = parse_sort(*this, criteria, keys);
    record(LogEntry::SetSort, std::string(criteria), ok ? "1" : "-1");
    if (!ok) return -1;
    def_.table.set("sort", std::string(criteria));
    return 1;
}

int DataWindow::Sort() {
    const ShownChange told{*this};
    std::vector<SortKey> keys;
    if (!parse_sort(*this, def_.table.get("sort"), keys)) return -1;
    if (keys.empty()) return 1;
    // What was typed is sorted with its record; a value the item refuses
    // stays pending in it, which the current row follows (a text refused a
    // moment before, as the focus left, is not refused again).  With nothing
    // typed an open list stays open and follows its record.
    if (edit_dirty_) accept_unless_refused();
    std::size_t n = primary_.size();
    // Plain columns are compared in place; other keys are evaluated once.
    std::vector<int> slot(keys.size());
    std::vector<std::vector<Value>> computed(keys.size());
    try {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            slot[i] = keys[i].expr->plain_slot(*this);
            if (slot[i] >= 0) continue;
            computed[i].reserve(n);
            for (std::size_t r = 0; r < n; ++r) computed[i].push_back(keys[i].expr->eval(*this, static_cast<long>(r + 1)));
        }
    } catch (const EvalError&) {
        return -1;
    }
    // The current row, and a row being settled, follow their records: found
    // in the new order before it is carried out (order(i) is the old index
    // of the row that goes to position i).  A current row the page showed
    // stays in view, with the field open over it (sorted).
    const long was = current_row_;
    const bool was_shown = row_shown(was);
    auto sorted = [&] {
        ScrollSpot before = scroll_spot();
        if (was_shown) show_row(current_row_);
        scrolled_from(before);
        return 1;
    };
    auto follow_order = [&](auto order) {
        rows_moved([&](long old) {
            for (std::size_t i = 0; i < n; ++i)
                if (order(i) == static_cast<std::size_t>(old - 1)) return static_cast<long>(i + 1);
            return old;
        });
    };
    // Puts the rows in their new order in place, and in memory in that order:
    // order(i) is the old index of the row that goes to position i; done(i)
    // marks position i as placed.
    auto arrange = [&](auto order, auto done) {
        Rows& rows = primary_.change();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = order(i);
            if (k == i || k == SIZE_MAX) continue;
            Row tmp = std::move(rows[i]);
            std::size_t j = i;
            for (;;) {
                k = order(j);
                done(j);
                if (k == i) {
                    rows[j] = std::move(tmp);
                    break;
                }
                rows[j] = std::move(rows[k]);
                j = k;
            }
        }
        lay_out_in_order(rows, def_.columns.size());
    };
    if (keys.size() == 1 && slot[0] >= 0) {
        // One plain column holding text: keys carry the text's first 8 bytes
        // as a big-endian number and its length, so most comparisons end
        // without touching the rows (texts of at most 8 bytes always do).
        std::size_t c = static_cast<std::size_t>(slot[0]);
        constexpr std::uint32_t kNullKey = UINT32_MAX, kLongKey = UINT32_MAX - 1;
        struct K {
            std::uint64_t p0;
            const Cell* cell;
            std::uint32_t row;
            std::uint32_t len;  // kNullKey for null; at most kLongKey
        };
        std::vector<K> v(n);
        bool all_text = true;
        for (std::size_t r = 0; r < n && all_text; ++r) {
            if (r + 8 < n) primary_[r + 8].cur.prefetch();
            const Cell& x = primary_[r].cur.cell(c);
            if (x.kind() != Kind::String && !x.is_null()) all_text = false;
            std::string_view t = x.is_null() ? std::string_view() : x.text();
            std::uint64_t p = 0;
            for (std::size_t k = 0; k < 8; ++k) p = (p << 8) | (k < t.size() ? static_cast<unsigned char>(t[k]) : 0u);
            std::uint32_t len = x.is_null() ? kNullKey : static_cast<std::uint32_t>(std::min<std::size_t>(t.size(), kLongKey));
            v[r] = {p, &x, static_cast<std::uint32_t>(r), len};
        }
        if (all_text) {
            auto less = [](const K& a, const K& b) {
                if ((a.len == kNullKey) != (b.len == kNullKey)) return a.len == kNullKey;
                if (a.p0 != b.p0) return a.p0 < b.p0;
                if (a.len == kNullKey) return false;
                if (a.len <= 8 && b.len <= 8) return a.len < b.len;
                return a.cell->text().compare(b.cell->text()) < 0;
            };
            if (keys[0].descending) std::stable_sort(v.begin(), v.end(), [&](const K& a, const K& b) { return less(b, a); });
            else std::stable_sort(v.begin(), v.end(), less);
            follow_order([&](std::size_t i) { return std::size_t(v[i].row); });
            arrange([&](std::size_t i) { return v[i].row == UINT32_MAX ? SIZE_MAX : std::size_t(v[i].row); },
                    [&](std::size_t i) { v[i].row = UINT32_MAX; });
            return sorted();
        }
    }
    std::vector<std::uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            int cmp = slot[i] >= 0 ? compare_cells(primary_[a].cur.cell(static_cast<std::size_t>(slot[i])),
                                                   primary_[b].cur.cell(static_cast<std::size_t>(slot[i])))
                                   : compare_values(computed[i][a], computed[i][b]);
            if (cmp) return keys[i].descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    follow_order([&](std::size_t i) { return std::size_t(idx[i]); });
    arrange([&](std::size_t i) { return idx[i] == UINT32_MAX ? SIZE_MAX : std::size_t(idx[i]); },
            [&](std::size_t i) { idx[i] = UINT32_MAX; });
    return sorted();
}

int DataWindow::SetFilter(std::string_view expression) {
    std::string e(expression);
    bool ok = true;
    if (e.find_first_not_of(" \t") != std::string::npos) {
        auto x = compiled(e);
        ok = x && x->check(*this).empty();
    }
    record(LogEntry::SetFilter, e, ok ? "1" : "-1");
    if (!ok) return -1;
    def_.table.set("filter", e);
    return 1;
}

int DataWindow::Filter() {
    const ShownChange told{*this};
    // With nothing typed an open list stays open over a record that passes.
    if (edit_dirty_) accept_unless_refused();
    // The page shows the first rows, and the current row where it showed it.
    const bool shown = row_shown(current_row_);
    // The rows the last filter set aside come back after the others; a
    // filter that fails puts them aside again, so the rows stay as they were.
    const std::size_t shown_before = primary_.size();
    {
        Rows& rows = primary_.change();
        Rows& aside = filter_.change();
        rows.reserve(rows.size() + aside.size());
        for (auto& r : aside) rows.push_back(std::move(r));
        aside.clear();
    }
    auto fail = [&] {
        Rows& rows = primary_.change();
        Rows& aside = filter_.change();
        for (std::size_t i = shown_before; i < rows.size(); ++i) aside.push_back(std::move(rows[i]));
        rows.resize(shown_before);
        return -1;
    };
    std::string f = def_.table.get("filter");
    if (f.find_first_not_of(" \t") != std::string::npos) {
        auto e = compiled(f);
        if (!e || !e->check(*this).empty()) return fail();
        const std::size_t n = primary_.size();
        // A text column against a literal pattern is matched without the
        // evaluator; other items and other tests go through it.
        Expr::ColumnLike like = e->column_like(*this);
        // LookUpDisplay(column): the code table's display text, where the
        // column has one; a drop-down DataWindow goes through the evaluator.
        const CodeTable* table = nullptr;
        if (like.display && like.slot >= 0) {
            const DisplayPlan& plan = display_plan(like.slot);
            if (plan.kind == DisplayPlan::General) like.slot = -1;
            else table = plan.table;
        }
        // A count of a text column against a number (len(code) > 5): the
        // same, without the evaluator.
        Expr::ColumnCount count;
        if (like.slot < 0) count = e->column_count(*this);
        const std::size_t slot = static_cast<std::size_t>(std::max(like.slot >= 0 ? like.slot : count.slot, 0));
        const std::vector<int> used = e->slots(*this);
        // Which rows passed, a bit each.  Every row is tested before one
        // moves: a test may read other rows (relative rows, aggregates), and
        // a failing test leaves the rows as they were.  The items a test
        // reads are fetched some rows ahead (rows inserted, moved or sorted
        // in a small grid lie anywhere in memory).
        std::vector<std::uint64_t> passed((n + 63) / 64);
        constexpr std::size_t kAhead = 64;
        std::size_t r = 0;
        std::uint64_t bits = 0;  // the rows tested since the last whole word of `passed`
        enum Plan { General, Like, Count };
        std::string raised;  // an upper-cased text, its memory kept from row to row
        auto test_all = [&]<Plan P>() {
            for (; r < n; ++r) {
                bool pass;
                if constexpr (P == Count) {
                    if (r + kAhead < n) primary_[r + kAhead].cur.prefetch(slot);
                    const Cell& c = primary_[r].cur.cell(slot);
                    if (c.kind() == Kind::String) pass = count.test(count.count(c.text()));
                    else pass = e->test(*this, static_cast<long>(r + 1));
                } else if constexpr (P == Like) {
                    if (r + kAhead < n) primary_[r + kAhead].cur.prefetch(slot);
                    const Cell& c = primary_[r].cur.cell(slot);
                    if (c.kind() == Kind::String) {
                        std::string_view text = c.text();
                        if (table)
                            if (const std::string* display = table->display_of(text)) text = *display;
                        // upper(...): a text without a byte a to z is its own
                        // upper case and is matched where it lies.
                        if (like.upper && has_a_to_z(text)) {
                            rt::upper_ascii(text, raised);
                            text = raised;
                        }
                        pass = like.pattern->match(text) != like.negated;
                    } else {
                        pass = e->test(*this, static_cast<long>(r + 1));
                    }
                } else {
                    if (r + kAhead < n)
                        for (int s : used) primary_[r + kAhead].cur.prefetch(static_cast<std::size_t>(s));
                    pass = e->test(*this, static_cast<long>(r + 1));
                }
                bits |= std::uint64_t{pass} << (r % 64);
                if (r % 64 == 63) {
                    passed[r / 64] = bits;
                    bits = 0;
                }
            }
            if (n % 64) passed[n / 64] = bits;
        };
        try {
            if (like.slot >= 0) test_all.template operator()<Like>();
            else if (count.slot >= 0) test_all.template operator()<Count>();
            else test_all.template operator()<General>();
        } catch (const EvalError&) {
            return fail();
        }
        std::size_t passes = 0;
        for (std::uint64_t w : passed) passes += static_cast<std::size_t>(std::popcount(w));
        auto pass_at = [&](std::size_t i) { return (passed[i / 64] >> (i % 64) & 1) != 0; };
        // The rows that pass stay, the others go to the filter buffer, both
        // in order.  The larger side closes up where it lies and the smaller
        // one moves out, so only the smaller one's emptied handles are left
        // to destroy.
        const bool most_pass = passes >= n - passes;
        Rows out;
        out.reserve(most_pass ? n - passes : passes);
        std::size_t stay = 0;
        Rows& rows = primary_.change();
        for (std::size_t i = 0; i < n; ++i) {
            if (pass_at(i) == most_pass) {
                if (stay != i) rows[stay] = std::move(rows[i]);
                ++stay;
            } else {
                out.push_back(std::move(rows[i]));
            }
        }
        rows.resize(stay);
        if (most_pass) {
            filter_ = std::move(out);
        } else {
            filter_ = std::move(primary_);
            primary_ = std::move(out);
        }
        // A row that passed is now numbered by the rows that passed before it.
        rows_moved([&](long old) -> long {
            const std::size_t i = static_cast<std::size_t>(old - 1);
            if (i >= n || !pass_at(i)) return 0;
            std::size_t before = 0;
            for (std::size_t w = 0; w < i / 64; ++w) before += static_cast<std::size_t>(std::popcount(passed[w]));
            before += static_cast<std::size_t>(std::popcount(passed[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1)));
            return static_cast<long>(before) + 1;
        });
    }
    if (current_row_ == 0 && RowCount() > 0) {
        current_row_ = 1;
        load_edit();
    }
    ScrollSpot before = scroll_spot();
    first_row_ = 1;
    top_offset_ = 0;
    if (shown) show_row(current_row_);
    scrolled_from(before);
    return 1;
}

long DataWindow::Find(std::string_view expression, long start, long end) {
    auto e = compiled(expression);
    if (!e || !e->check(*this).empty()) return -5;
    long n = RowCount();
    if (n == 0) return 0;
    if (end > n) end = n;
    if (start < 1) start = 1;
    try {
        if (start <= end) {
            for (long r = start; r <= end; ++r)
                if (e->test(*this, r)) return r;
        } else {
            if (start > n) start = n;
            for (long r = start; r >= std::max(1L, end); --r)
                if (e->test(*this, r)) return r;
        }
    } catch (const EvalError&) {
        return -5;
    }
    return 0;
}

}  // namespace dw
