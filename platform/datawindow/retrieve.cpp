// Retrieve: the SELECT with its retrieval arguments bound, rows into the
// primary buffer, then the sort and the filter.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/scan.h"

namespace dw {

namespace {
// Replaces :name placeholders outside literals with ?, listing the names.
std::string bind_names(const std::string& sql, std::vector<std::string>& names) {
    std::string out;
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    TextScanner sc(sql, TextScanner::Literals::Sql);
    while (!sc.at_end()) {
        std::size_t i = sc.pos();
        if (sc.in_code() && sc.byte() == ':' && i + 1 < sql.size() && name_char(sql[i + 1]) &&
            !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t j = i + 1;
            while (j < sql.size() && name_char(sql[j])) ++j;
            names.push_back(lower_ascii(sql.substr(i + 1, j - i - 1)));
            out += '?';
            while (sc.pos() < j) sc.next();
            continue;
        }
        out += sc.unit();
        sc.next();
    }
    return out;
}
}  // namespace

void DataWindow::fire_dberror(long code, const std::string& text, const std::string& sql, Buffer b, long row) {
    long r = events_.dberror ? events_.dberror(code, text, sql, b, row) : 0;
    if (r == 0 && !datastore_) message("Database error " + std::to_string(code) + ": " + text);
}

long DataWindow::Retrieve(const std::vector<Value>& args) {
    if (!loaded_) return -1;
    std::string select = def_.table.get("retrieve");
    if (select.empty() || !trans_ || !trans_->connected()) {
        record(LogEntry::Retrieve, select, "-1");
        return -1;
    }
    long start = events_.retrievestart ? events_.retrievestart() : 0;
    if (start == 1) return 0;  // 1: do not retrieve; 2: keep the rows and add to them
    AcceptText();
    std::vector<std::string> names;
    std::string sql = bind_names(select, names);
    std::vector<Value> params;
    for (auto& n : names) {
        std::size_t k = 0;
        while (k < def_.arguments.size() && lower_ascii(def_.arguments[k].name) != n) ++k;
        if (k == def_.arguments.size()) {
            fire_dberror(-1, "unknown retrieval argument :" + n, select, Buffer::Primary, 0);
            return -1;
        }
        params.push_back(k < args.size() ? args[k] : Value());
    }
    std::size_t nc = def_.columns.size();
    std::vector<Row> rows;
    rows.reserve(std::max<std::size_t>(primary_.size() + filter_.size(), 64));
    auto sink = [&](std::vector<Value>& src) {
        Row r(nc);
        for (std::size_t i = 0; i < nc && i < src.size(); ++i) {
            const Value& v = src[i];
            if (v.is_null()) continue;
            const ColType& t = def_.columns[i].type;
            if ((v.kind() == Kind::String && (t.base == ColType::Char || t.base == ColType::Blob)) ||
                (v.kind() == Kind::Number && (t.base == ColType::Number || t.base == ColType::Real ||
                                              ((t.base == ColType::Long || t.base == ColType::Int || t.base == ColType::ULong) &&
                                               std::trunc(v.num()) == v.num())))) {
                r.cur.set(i, v);
                continue;
            }
            auto c = coerce(v, t);
            if (c) r.cur.set(i, *c);
        }
        rows.push_back(std::move(r));
    };
    SqlResult res = trans_->query(sql, params, sink);
    record(LogEntry::Retrieve, sql, std::to_string(res.code));
    if (res.code < 0) {
        fire_dberror(res.dbcode, res.error, sql, Buffer::Primary, 0);
        return -1;
    }
    if (start == 2) {
        primary_.reserve(primary_.size() + rows.size());
        for (auto& r : rows) primary_.push_back(std::move(r));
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
