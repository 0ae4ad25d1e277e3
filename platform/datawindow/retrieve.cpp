// Retrieve: the SELECT with its retrieval arguments bound, rows into the
// primary buffer, then the sort and the filter.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/scan.h"
#include "platform/db/sql_text.h"
#include "platform/db/values.h"

namespace dw {

namespace {
// A value the database gave, for a column of type `t`: a number in the
// column's kind where that holds it exactly (a whole number for a
// whole-number column, the digits of a decimal for a decimal column, a real
// for a real column), else as it came (a real with a fraction in a
// whole-number column stays a real); other values converted as coerce does.
std::optional<Value> stored(const Value& v, const ColType& t) {
    if (!v.is_number() || !t.is_numeric()) return coerce(v, t);
    if (t.base == ColType::Number || t.base == ColType::Real) return Value::number(v.num());
    if (t.base == ColType::Decimal) {
        if (v.kind() == Kind::Decimal) return v;
        rt::Decimal d = v.dec();
        return d.is_null() ? v : Value::decimal(d);
    }
    if (v.kind() == Kind::Integer) return v;
    const rt::Decimal d = v.kind() == Kind::Decimal ? v.dec() : rt::Decimal::null();
    if (!d.is_null() && d.scale() == 0 && d.mantissa() >= INT64_MIN && d.mantissa() <= INT64_MAX)
        return Value::integer(static_cast<std::int64_t>(d.mantissa()));
    if (v.kind() == Kind::Number && std::trunc(v.num()) == v.num() && std::fabs(v.num()) < 9223372036854775808.0)
        return Value::integer(static_cast<std::int64_t>(v.num()));
    return v;
}

// Whether the decimal `d` reads back as the real `x`: its digits, read as
// a real, are x.
bool reads_back(const rt::Decimal& d, double x) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const __int128 m = d.mantissa();
    constexpr __int128 kExact = __int128(1) << 53;
    // Both exact as doubles: their quotient is rounded once, as the digits are.
    if (d.scale() >= 0 && d.scale() <= 22 && m > -kExact && m < kExact)
        return static_cast<double>(m) / kTens[d.scale()] == x;
    return std::strtod(d.to_string().c_str(), nullptr) == x;
}

// Whether a real the database holds is found by the decimal `d` read from
// it, as Update writes a decimal: when its digits read back as the real, and
// only as a whole number where the column has no declared type (SQLite then
// compares the text a fraction is written as with the real, and never finds
// it).
bool decimal_finds_real(const Field& f, const rt::Decimal& d) {
    const bool whole = std::trunc(f.num) == f.num && std::fabs(f.num) < 9e18;
    return (whole || !f.typeless) && reads_back(d, f.num);
}

// What an item read from `f` as the value `v` keeps beside it: the form the
// database holds it in (see Row::held), where Update, writing `v` as it
// writes any value, would not find it (nullopt where it would).  A text is
// found by that very text: a date or time other than in the form the
// library writes ('2024-05-01T10:00', '10:30', a day with its midnight), a
// number kept as a text.  A number by that number: a whole number no real
// holds, a server's digits that are not the shortest of the real they read
// as (1.1499999999999999), a decimal of more digits than a decimal holds,
// a real that no decimal of 15 digits reads back as, and, where the
// database does not convert what it compares (Field::typeless), a real
// that a decimal would seek by its digits.  A number read into a column of
// another kind is found as it is held.
std::optional<Value> held_form(const Field& f, const Value& v) {
    switch (f.kind) {
        case Kind::String: {
            bool same = false;
            switch (v.kind()) {
                case Kind::String: same = true; break;
                case Kind::Date: same = rt::iso_text(v.as_date()) == f.text; break;
                case Kind::Time: same = rt::iso_text(v.as_time()) == f.text; break;
                case Kind::DateTime: same = rt::iso_text(v.as_datetime()) == f.text; break;
                default: break;
            }
            if (same) return std::nullopt;
            return f.value();
        }
        case Kind::Integer:
            if (v.kind() == Kind::Integer || v.kind() == Kind::Decimal) return std::nullopt;
            if (v.kind() == Kind::Number && v.num() >= -9223372036854775808.0 && v.num() < 9223372036854775808.0 &&
                static_cast<std::int64_t>(v.num()) == f.whole)
                return std::nullopt;
            return f.value();
        case Kind::Number:
            if (v.kind() == Kind::Number || v.kind() == Kind::Integer) return std::nullopt;
            if (v.kind() == Kind::Decimal && decimal_finds_real(f, v.dec())) return std::nullopt;
            return Value::number(f.num);
        case Kind::Decimal:
            if (v.kind() == Kind::Integer) return std::nullopt;
            if (v.kind() == Kind::Number && db::detail::real_digits(v.num()) == f.text) return std::nullopt;
            if (v.kind() == Kind::Decimal) {
                std::size_t digits = 0;
                for (char c : f.text) digits += c >= '0' && c <= '9';
                if (digits <= 28 || v.dec().to_string() == f.text) return std::nullopt;
            }
            return Value::string(std::string(f.text));
        default: return std::nullopt;
    }
}

// Replaces :name placeholders outside literals and comments (read as
// `comments` reads them) with ?, listing the names.  A comment between the
// clauses is copied as it stands: a quote or a colon inside it is no part
// of the statement.
std::string bind_names(const std::string& sql, std::vector<std::string>& names,
                       const db::detail::CommentReading& comments) {
    std::string out;
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    db::detail::CommentScanner scanner(comments, true);
    char quote = 0;  // the quote of the literal the walk is inside
    for (std::size_t i = 0; i < sql.size();) {
        const std::size_t len = char_size(sql, i);
        const char c = sql[i];
        if (quote) {
            if (len == 1 && c == quote) quote = 0;  // a doubled quote closes and opens again
        } else if (len == 1) {
            if (const std::size_t e = scanner.skip(sql, i); e > i) {
                out.append(sql, i, e - i);
                i = e;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
                // PostgreSQL's cast (p_name::varchar): no argument.
                out += "::";
                i += 2;
                continue;
            } else if (c == ':' && i + 1 < sql.size() && name_char(sql[i + 1]) &&
                       !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
                std::size_t j = i + 1;
                while (j < sql.size() && name_char(sql[j])) ++j;
                names.push_back(lower_ascii(sql.substr(i + 1, j - i - 1)));
                out += '?';
                i = j;
                continue;
            }
        }
        out.append(sql, i, len);
        i += len;
    }
    return out;
}

// What Retrieve answers a DataWindow bound to no transaction.
constexpr const char* kNoTransaction =
    "Database transaction information not available. Use SetTrans or SetTransObject function";
}  // namespace

void DataWindow::fire_dberror(long code, const std::string& text, const std::string& sql, Buffer b, long row) {
    long r = events_.dberror ? events_.dberror(code, text, sql, b, row) : 0;
    if (r == 0 && !datastore_) message("Database error " + std::to_string(code) + ": " + text);
}

long DataWindow::Retrieve(const std::vector<Value>& args) {
    const ShownChange told{*this};
    if (!loaded_) return -1;
    auto_retrieved_ = true;
    std::string select = def_.table.get("retrieve");
    if (!trans_ && !select.empty()) {
        record(LogEntry::Retrieve, select, "-1");
        fire_dberror(-1, kNoTransaction, select, Buffer::Primary, 0);
        return -1;
    }
    if (select.empty() || !trans_->connected()) {
        record(LogEntry::Retrieve, select, "-1");
        return -1;
    }
    std::vector<std::string> names;
    // Comments as the connection's server reads them (the first reading of
    // one that is not known: comments that do not nest).
    const std::vector<db::detail::CommentReading> readings = trans_->comment_readings();
    std::string sql = bind_names(select, names, readings.empty() ? db::detail::CommentReading{} : readings.front());
    // The arguments not given are those of the last Retrieve since the
    // object was loaded; one that was never given fails the retrieval,
    // never bound as null in silence.
    std::vector<Value> given = args;
    for (std::size_t k = given.size(); k < last_arguments_.size(); ++k) given.push_back(last_arguments_[k]);
    std::vector<Value> params;
    std::vector<std::string> missing;
    for (auto& n : names) {
        std::size_t k = 0;
        while (k < def_.arguments.size() && lower_ascii(def_.arguments[k].name) != n) ++k;
        if (k == def_.arguments.size()) {
            fire_dberror(-1, "unknown retrieval argument :" + n, select, Buffer::Primary, 0);
            return -1;
        }
        if (k >= given.size()) {
            if (std::find(missing.begin(), missing.end(), def_.arguments[k].name) == missing.end())
                missing.push_back(def_.arguments[k].name);
            continue;
        }
        params.push_back(given[k]);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        record(LogEntry::Retrieve, select, "-1");
        fire_dberror(-1, "Retrieval argument" + std::string(missing.size() > 1 ? "s " : " ") + list +
                             " not given, and no earlier Retrieve gave " + (missing.size() > 1 ? "them" : "it"),
                     select, Buffer::Primary, 0);
        return -1;
    }
    last_arguments_ = std::move(given);
    long start = events_.retrievestart ? events_.retrievestart() : 0;
    if (start == 1) return 0;  // 1: do not retrieve; 2: keep the rows and add to them
    // The drop-down children this one shows its values by, when empty.
    if (!is_child_) retrieve_empty_children();
    AcceptText();
    std::size_t nc = def_.columns.size();
    Rows rows;
    rows.reserve(std::max<std::size_t>(primary_.size() + filter_.size(), 64));
    // What each column takes as it comes: a text into a text column, a
    // real into a real column, a whole number into a whole-number column, a
    // real into a decimal column as its decimal; anything else is read
    // exactly as the column's kind (see stored()).
    enum class Take : unsigned char { Text, Number, Whole, Decimal, Convert };
    std::vector<Take> take(nc);
    for (std::size_t i = 0; i < nc; ++i) {
        const ColType& t = def_.columns[i].type;
        take[i] = t.base == ColType::Char || t.base == ColType::Blob                 ? Take::Text
                  : t.base == ColType::Number || t.base == ColType::Real             ? Take::Number
                  : t.is_whole()                                                    ? Take::Whole
                  : t.base == ColType::Decimal                                      ? Take::Decimal
                                                                                     : Take::Convert;
    }
    RowArena arena(nc);
    // A date or time the column cannot hold fails the retrieval: it is never
    // shown as another value, nor as null.
    std::string refused;
    // An item whose value, written as Update writes it, would not find the
    // item as the database holds it keeps that form beside it (see
    // held_form and Row::held).
    auto sink = [&rows, &arena, &take, &refused, this](const Field* items, std::size_t count) {
        Row& r = rows.emplace_back(arena.make());
        Cell* cells = &r.cur.cell(0);  // once: the stores below may alias the row
        const Take* t = take.data();
        auto keep = [&](std::size_t i, Value held) {
            std::vector<Value>& forms = r.changes().stored;
            forms.resize(take.size());
            forms[i] = std::move(held);
        };
        for (std::size_t i = 0, n = std::min(count, take.size()); i < n; ++i) {
            const Field& f = items[i];
            if (f.kind == Kind::String && t[i] == Take::Text) {
                cells[i].set_text(f.text);
            } else if (f.kind == Kind::Integer && t[i] == Take::Whole) {
                cells[i].set_integer(f.whole);
            } else if (f.kind == Kind::Number && t[i] == Take::Number) {
                cells[i].set_number(f.num);
            } else if (f.kind == Kind::Number && t[i] == Take::Decimal && std::isfinite(f.num) && std::fabs(f.num) < 1e28) {
                const rt::Decimal d = decimal_of(f.num);
                cells[i].set_decimal(d);
                if (!decimal_finds_real(f, d)) keep(i, Value::number(f.num));
            } else if (f.kind != Kind::Null) {
                const ColType& type = def_.columns[i].type;
                if (auto c = stored(f.value(), type)) {
                    cells[i].set(*c);
                    if (auto held = held_form(f, *c)) keep(i, std::move(*held));
                } else if (type.is_temporal() && refused.empty())
                    refused = "row " + std::to_string(rows.size()) + ", column " + def_.columns[i].name + ": '" +
                              f.value().text() + "' is no " + type.text() + " of the calendar (0001-01-01 to 9999-12-31)";
            }
        }
    };
    SqlResult res = trans_->query(sql, params, sink);
    if (res.code >= 0 && !refused.empty()) {
        res.code = -1;
        res.error = refused;
    }
    record(LogEntry::Retrieve, sql, std::to_string(res.code));
    if (res.code < 0) {
        fire_dberror(res.dbcode, res.error, sql, Buffer::Primary, 0);
        return -1;
    }
    if (start == 2) {
        Rows& kept = primary_.change();
        kept.reserve(kept.size() + rows.size());
        for (auto& r : rows) kept.push_back(std::move(r));
    } else {
        Reset();
        primary_ = std::move(rows);
    }
    if (!def_.table.get("sort").empty()) Sort();
    std::string f = def_.table.get("filter");
    if (f.find_first_not_of(" \t") != std::string::npos) Filter();
    long n = RowCount();
    current_row_ = 0;
    if (n > 0) row_focus_moved(1);
    if (events_.retrieveend) events_.retrieveend(n);
    return n;
}

}  // namespace dw
