// GetFullState / SetFullState: the object, every buffer's rows with their
// originals, statuses and the forms the database holds their items in
// (RowChanges::stored, which find the rows when the state is saved), and
// the current row as one text.  A state of the first version, which carries
// no such forms, is read too.
#include <cstdio>
#include <cstdlib>

#include "platform/datawindow/datawindow.h"

namespace dw {

namespace {
// Writes a length-prefixed field: "abc" becomes "3:abc", so the text may hold any bytes, colons
// included.
void put(std::string& out, std::string_view s) {
    out += std::to_string(s.size());
    out += ':';
    out += s;
}
// Reads one field written by put and moves `i` past it. For example, "3:abcX" read at 0 gives
// "abc" and leaves `i` at 5. It fails on an empty or non-digit length, on more than 12 digits
// (which keeps `n` from overflowing) or on a length that runs past the input.
bool get(std::string_view in, std::size_t& i, std::string& s) {
    std::size_t c = in.find(':', i);
    if (c == std::string_view::npos || c == i || c - i > 12) return false;
    std::size_t n = 0;
    for (std::size_t k = i; k < c; ++k) {
        if (in[k] < '0' || in[k] > '9') return false;
        n = n * 10 + static_cast<std::size_t>(in[k] - '0');
    }
    if (c + 1 + n > in.size()) return false;
    s = std::string(in.substr(c + 1, n));
    i = c + 1 + n;
    return true;
}
// A value is two fields: its Kind as an integer, then its text.
void put_value(std::string& out, const Value& v) {
    put(out, std::to_string(static_cast<int>(v.kind())));
    if (v.kind() == Kind::Number) {
        // Every bit of the real.
        char b[40];
        // %.17g gives enough digits for parse_number to read back the same double.
        std::snprintf(b, sizeof b, "%.17g", v.num());
        put(out, b);
    } else {
        put(out, v.text());
    }
}
bool get_value(std::string_view in, std::size_t& i, Value& v) {
    std::string k, t;
    if (!get(in, i, k) || !get(in, i, t)) return false;
    // The code is the Kind integer that put_value wrote. An unknown code, or a text its kind
    // cannot parse, fails the whole read.
    switch (leading_int(k, -1)) {
        case 0: v = Value(); return true;
        case 1: v = Value::string(t); return true;
        case 2: {
            auto n = parse_number(t);
            if (!n) return false;
            v = Value::number(*n);
            return true;
        }
        case 3: v = Value::boolean(t == "true"); return true;
        case 4: {
            auto d = rt::parse_date(t);
            if (!d) return false;
            v = Value::date(*d);
            return true;
        }
        case 5: {
            auto d = rt::parse_time(t);
            if (!d) return false;
            v = Value::time(*d);
            return true;
        }
        case 6: {
            auto d = rt::parse_datetime(t);
            if (!d) return false;
            v = Value::datetime(*d);
            return true;
        }
        case 7: {
            auto n = parse_exact(t);
            // An integer must read back as an Integer, not as a decimal or a real.
            if (!n || n->kind() != Kind::Integer) return false;
            v = *n;
            return true;
        }
        case 8: {
            auto d = rt::Decimal::parse(t);
            if (!d) return false;
            v = Value::decimal(*d);
            return true;
        }
    }
    return false;
}
}  // namespace

// The layout is the header, the dataobject, the definition's text, then the primary, filter and
// delete buffers in that order, each as a row count followed by its rows, then the current row.
std::string DataWindow::GetFullState() const {
    std::string out = "DWSTATE2;";
    put(out, dataobject_);
    put(out, def_.write());
    for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
        const auto& rows = buffer(b);
        put(out, std::to_string(rows.size()));
        for (auto& r : rows) {
            std::string flags;
            // The flags are new ('N'/'o'), selected ('S'/'u'), then one '1' or '0' per column for
            // modified, so their length is the column count plus 2.
            flags += r.is_new ? 'N' : 'o';
            flags += r.selected ? 'S' : 'u';
            for (std::size_t c = 0; c < r.cur.size(); ++c) flags += r.modified(c) ? '1' : '0';
            put(out, flags);
            const RowChanges* ch = r.cur.changes();
            for (std::size_t c = 0; c < r.cur.size(); ++c) {
                put_value(out, r.cur[c]);
                put_value(out, r.original(c));
                // Each column gets three values: current, original and stored. The stored value is
                // null where the row has no stored form.
                put_value(out, ch && c < ch->stored.size() ? ch->stored[c] : Value());
            }
        }
    }
    put(out, std::to_string(current_row_));
    return out;
}

// Returns -1 on any fault. Until every field has parsed, nothing is written to the DataWindow, so
// a bad state leaves it unchanged.
int DataWindow::SetFullState(std::string_view state) {
    const ShownChange told{*this};
    const bool forms = state.substr(0, 9) == "DWSTATE2;";
    if (!forms && state.substr(0, 9) != "DWSTATE1;") return -1;
    std::size_t i = 9;
    std::string name, syntax;
    if (!get(state, i, name) || !get(state, i, syntax)) return -1;
    Definition d;
    std::string err;
    if (!Definition::parse(syntax, d, err)) return -1;
    std::size_t nc = d.columns.size();
    Rows bufs[3];
    for (auto& rows : bufs) {
        std::string count;
        if (!get(state, i, count)) return -1;
        auto n = parse_number(count);
        // The row count must be a number from 0 to 1e9.
        if (!n || *n < 0 || *n > 1e9) return -1;
        for (long k = 0; k < static_cast<long>(*n); ++k) {
            std::string flags;
            // The flags must match the new definition's column count, which ties every row to that
            // definition.
            if (!get(state, i, flags) || flags.size() != nc + 2) return -1;
            Row r(nc);
            r.is_new = flags[0] == 'N';
            r.selected = flags[1] == 'S';
            auto& ch = r.changes();
            ch.orig.resize(nc);
            ch.mod.resize(nc);
            Value v, held;
            for (std::size_t c = 0; c < nc; ++c) {
                ch.mod[c] = flags[c + 2] == '1';
                if (!get_value(state, i, v) || !get_value(state, i, ch.orig[c])) return -1;
                // A state of the first version has no stored field, so `held` stays null there.
                if (forms && !get_value(state, i, held)) return -1;
                r.cur.set(c, v);
                // `stored` is sized only when a non-null form appears. `held` is reset after the
                // move so the next column does not test a moved-from value.
                if (held.is_null()) continue;
                ch.stored.resize(nc);
                ch.stored[c] = std::move(held);
                held = Value();
            }
            rows.push_back(std::move(r));
        }
    }
    std::string cur;
    if (!get(state, i, cur)) return -1;
    // The new definition is installed and after_definition_change runs before the buffers are
    // moved in.
    def_ = std::move(d);
    def_.reindex();
    loaded_ = true;
    dataobject_ = name;
    after_definition_change();
    primary_ = std::move(bufs[0]);
    filter_ = std::move(bufs[1]);
    delete_ = std::move(bufs[2]);
    long c = std::atol(cur.c_str());
    // A current row outside 0 to RowCount() becomes 0.
    current_row_ = c >= 0 && c <= RowCount() ? c : 0;
    return 1;
}

}  // namespace dw
