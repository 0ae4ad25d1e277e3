/*
 * Adapts a db::Transaction to the engine's Transaction interface. Engine values go out as rt::Any
 * parameters through to_param, and query decodes each raw cell into a Field. Those Fields are
 * either handed to a sink as a reused array or collected as Values in the SqlResult. Every failed
 * prepare, bind, step or execute becomes failure(), which copies the database's code and error
 * text. The file also builds grid-style DataWindow syntax from result-column metadata and
 * registers it as the SyntaxFromSQL generator. SetTransObject binds a DataWindow and rebinds the
 * children that follow it.
 */
#include "platform/datawindow/dbtrans.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/model.h"
#include "platform/datawindow/syntax.h"
#include "platform/runtime/encoding.h"

namespace dw {

namespace {
// Maps one engine value to the parameter type the database binds; Null binds as an empty rt::Any.
rt::Any to_param(const Value& v) {
    switch (v.kind()) {
        case Kind::Null: return rt::Any();
        case Kind::String: return rt::Any(rt::String(v.str()));
        case Kind::Boolean: return rt::Any(rt::Boolean(v.truth()));
        // Whole numbers and decimals exactly: a whole number binds as a
        // 64-bit integer, a decimal with a fraction as its digits.
        case Kind::Integer: return rt::Any(rt::Decimal(static_cast<long long>(v.integer())));
        case Kind::Decimal: return rt::Any(v.dec());
        // A double binds as an integer when it is whole and below 9e15 in magnitude, a range where
        // doubles hold whole numbers exactly. For example, 42.0 becomes Long 42, 3e9 is over the
        // int32 maximum and becomes Decimal 3000000000, and 2.5 stays a Double.
        case Kind::Number: {
            double n = v.num();
            if (std::nearbyint(n) == n && std::fabs(n) < 9e15) {
                if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
                    return rt::Any(rt::Long(static_cast<std::int32_t>(n)));
                return rt::Any(rt::Decimal(static_cast<long long>(n)));
            }
            return rt::Any(rt::Double(n));
        }
        case Kind::Date: return rt::Any(v.as_date());
        case Kind::Time: return rt::Any(v.as_time());
        case Kind::DateTime: return rt::Any(v.as_datetime());
    }
    // Reached only for a kind outside the cases above, which then binds as null.
    return rt::Any();
}

// Converts in order, so each parameter keeps its placeholder position.
std::vector<rt::Any> to_params(const std::vector<Value>& params) {
    std::vector<rt::Any> out;
    out.reserve(params.size());
    for (auto& p : params) out.push_back(to_param(p));
    return out;
}
}  // namespace

DbTransaction::DbTransaction(db::Transaction& t) : t_(t) { install_syntax_generator(); }

bool DbTransaction::connected() const { return t_.IsConnected(); }

std::string DbTransaction::literal(std::string_view value) {
    return db::sql_literal(rt::String(std::string(value)), t_).str();
}

std::string DbTransaction::date_literal(std::string_view day, bool with_time) {
    return db::sql_date_literal(rt::String(std::string(day)), with_time, t_).str();
}

// Code -1 marks failure; an empty driver message is replaced so callers always get some text.
SqlResult DbTransaction::failure() const {
    SqlResult r;
    r.code = -1;
    r.dbcode = t_.SQLDBCode();
    r.error = t_.SQLErrText().str();
    if (r.error.empty()) r.error = "database error";
    return r;
}

// Columns are recorded before the first step, so a result with no rows still lists its columns.
SqlResult DbTransaction::query(std::string_view sql, const std::vector<Value>& params, const RowSink& sink) {
    db::Statement st = t_.prepare(rt::String(sql));
    if (!st) return failure();
    if (!st.bind_all(to_params(params))) return failure();
    SqlResult r;
    std::size_t nc = static_cast<std::size_t>(st.column_count());
    std::vector<char> typeless;
    for (auto& c : st.columns()) {
        r.columns.push_back({c.name.str(), c.decl_type.str()});
        typeless.push_back(c.typeless);
    }
    // Pads to column_count, so columns with no metadata entry count as not typeless.
    typeless.resize(nc, 0);
    // These buffers are reused for every row. A String field may point into converted[i], which
    // the next row overwrites, so a sink must copy what it keeps during the call.
    std::vector<db::Statement::Raw> raw(nc);
    std::vector<Field> items(nc);
    std::vector<std::string> converted(nc);  // texts that are not plain ASCII, in GBK
    for (;;) {
        db::Statement::Step s = st.step();
        // An error partway through discards the rows gathered so far and returns only the failure.
        if (s == db::Statement::Step::Error) return failure();
        if (s == db::Statement::Step::Done) break;
        st.get_raw_row(raw.data(), static_cast<int>(nc));
        for (std::size_t i = 0; i < nc; ++i) {
            const db::Statement::Raw& v = raw[i];
            Field& f = items[i];
            switch (v.type) {
                case db::Statement::Raw::Integer: f = {Kind::Integer, 0, {}, v.i}; break;
                case db::Statement::Raw::Float:
                    // A decimal the database gave as its digits keeps them.
                    f = {v.text.empty() ? Kind::Number : Kind::Decimal, v.d, v.text};
                    break;
                case db::Statement::Raw::Text:
                    // UTF-8 from the database; ASCII is the same in GBK.
                    f = {Kind::String, 0, rt::is_ascii(v.text) ? v.text : std::string_view(converted[i] = rt::utf8_to_gbk(v.text))};
                    break;
                // Blob bytes are copied as they are, with no conversion, and given as a String.
                case db::Statement::Raw::Blob: f = {Kind::String, 0, converted[i].assign(v.text)}; break;
                // Any other raw type, such as null, leaves a default Field.
                default: f = {}; break;
            }
            f.typeless = typeless[i];
        }
        // With a sink, rows are streamed to it and r.rows stays empty.
        if (sink) {
            sink(items.data(), nc);
        } else {
            std::vector<Value>& row = r.rows.emplace_back();
            row.reserve(nc);
            for (auto& f : items) row.push_back(f.value());
        }
    }
    r.code = 0;
    return r;
}

SqlResult DbTransaction::execute(std::string_view sql, const std::vector<Value>& params) {
    int code = t_.ExecuteSQL(rt::String(sql), to_params(params));
    // Only a negative code is a failure; otherwise the code and the affected row count are passed
    // back.
    if (code < 0) return failure();
    SqlResult r;
    r.code = code;
    r.affected = t_.SQLNRows();
    return r;
}

// Describes the statement's result columns without fetching rows; no rows are returned.
SqlResult DbTransaction::prepare(std::string_view sql) {
    std::vector<db::ColumnInfo> cols;
    if (!t_.describe(rt::String(sql), cols)) return failure();
    SqlResult r;
    for (auto& c : cols) r.columns.push_back({c.name.str(), c.decl_type.str()});
    return r;
}

bool DbTransaction::keeps_digits(std::string_view table, std::string_view column, const Value& v) {
    // Only Decimal values need the column check; every other kind counts as kept.
    return v.kind() != Kind::Decimal || t_.keeps_digits(rt::String(table), rt::String(column), v.dec());
}

Value DbTransaction::last_identity() {
    std::int64_t id = 0;
    // Gives an empty Value when the transaction cannot report an identity.
    if (!t_.last_identity(id)) return Value();
    return Value::integer(id);
}

SqlResult DbTransaction::insert(std::string_view sql, const std::vector<Value>& params,
                                std::string_view identity_column, Value& identity) {
    // Transactions that do not read identities through RETURNING use the base class's insert.
    if (t_.identity_read() != db::IdentityRead::Returning)
        return Transaction::insert(sql, params, identity_column, identity);
    // The statement returns the value the row was given.
    db::Statement st = t_.prepare(rt::String(std::string(sql) + " RETURNING " + std::string(identity_column)));
    if (!st) return failure();
    if (!st.bind_all(to_params(params))) return failure();
    SqlResult r;
    const db::Statement::Step step = st.step();
    if (step == db::Statement::Step::Error) return failure();
    // Code 100 with no affected rows tells the caller that nothing was inserted.
    if (step == db::Statement::Step::Done) {  // no row made (a trigger kept it out)
        r.code = 100;
        return r;
    }
    r.affected = 1;
    // Only the first returned column of the first row is read.
    const db::Statement::Raw v = st.get_raw(0);
    if (v.type == db::Statement::Raw::Integer) {
        identity = Value::integer(v.i);
    } else if (v.type == db::Statement::Raw::Float) {
        // A Float with its digits given is parsed exactly where parse_exact succeeds; otherwise
        // the double is used.
        const std::optional<Value> exact = v.text.empty() ? std::nullopt : parse_exact(v.text);
        identity = exact ? *exact : Value::number(v.d);
    } else if (v.type == db::Statement::Raw::Text) {
        // Text is converted to GBK like query's strings; any other raw type leaves identity
        // unchanged.
        identity = Value::string(rt::utf8_to_gbk(v.text));
    }
    return r;
}

Transaction::Outcome DbTransaction::await_end(const std::shared_ptr<EndHook>& hook) {
    // Returns Unknown when disconnected, Waiting when the transaction took the hook, and Stored
    // otherwise.
    if (!t_.IsConnected()) return Outcome::Unknown;
    return t_.await_end(hook) ? Outcome::Waiting : Outcome::Stored;
}

std::string syntax_from_columns(const std::vector<db::ColumnInfo>& columns, const std::string& sql,
                                const std::string& presentation, std::string& err) {
    // presentation: style(type=grid) ...
    Style style = Style::Grid;
    SynReader r(presentation);
    std::vector<SynStatement> sts;
    SynError e;
    // An empty presentation keeps Grid; any parse error is reported together with the presentation
    // text.
    if (!presentation.empty() && !r.all(sts, e)) {
        err = "bad presentation \"" + presentation + "\": " + e.message;
        return "";
    }
    // Each style(type=...) overrides the previous one, so the last one wins; an unknown style name
    // fails.
    for (auto& st : sts)
        if (st.kind == "style")
            for (auto& a : st.attrs)
                if (a.name == "type") {
                    auto s = parse_style(a.value.text);
                    if (!s) {
                        err = "unknown presentation style \"" + a.value.text + "\"";
                        return "";
                    }
                    style = *s;
                }
    // The presentation is checked before the columns, so a bad style is reported even for an empty
    // column list.
    if (columns.empty()) {
        err = "the statement has no result columns";
        return "";
    }
    std::string out = "release 9;\ndatawindow(style=" + std::string(style_name(style)) + " )\n";
    out += "header(height=76 )\ndetail(height=76 )\nsummary(height=0 )\nfooter(height=0 )\ntable(";
    std::vector<std::string> names, seen;
    for (auto& c : columns) {
        std::string name = c.name.str();
        // Uses table.origin when the driver names a table; otherwise the result name is used.
        std::string dbname = c.table.str().empty() ? name : c.table.str() + "." + c.origin.str();
        // Names the object syntax can carry: other characters become '_'.
        // A double-byte character stays whole (its trail byte may be any).
        std::string clean;
        for (std::size_t i = 0; i < name.size();) {
            const std::size_t n = rt::gbk_char_size(name, i);
            const unsigned char ch = static_cast<unsigned char>(name[i]);
            if (n == 2) clean.append(name, i, 2);
            else clean += (std::isalnum(ch) || ch == '_' || ch >= 0x80) ? static_cast<char>(ch) : '_';
            i += n;
        }
        // A name that is empty or starts with a digit gets a prefix, so "1st" becomes "c_1st".
        if (clean.empty() || std::isdigit(static_cast<unsigned char>(clean[0]))) clean = "c_" + clean;
        std::string unique = clean;
        // Uniqueness ignores ASCII case: "Name", "NAME" and "name" give Name, NAME_2 and name_3.
        for (int k = 2; std::find(seen.begin(), seen.end(), lower_ascii(unique)) != seen.end(); ++k)
            unique = clean + "_" + std::to_string(k);
        seen.push_back(lower_ascii(unique));
        names.push_back(unique);
        std::string type = c.dw_type();
        // A type that ColType cannot parse falls back to char(255).
        if (!ColType::parse(type)) type = "char(255)";
        out += "column=(type=" + type + " name=" + unique + " dbname=" + quote(dbname) + " )\n ";
    }
    out += "retrieve=" + quote(sql) + " )\n";
    // Each column gets a fixed 400-wide cell with a 9-unit gap, so x runs 9, 418, 827 and so on.
    // Ids are 1-based in table order, and tab sequences run 10, 20, 30.
    int x = 9;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int w = 400;
        out += "text(band=header alignment=\"2\" text=" + quote(columns[i].name.str()) + " x=\"" + std::to_string(x) +
               "\" y=\"8\" height=\"60\" width=\"" + std::to_string(w) + "\" name=" + names[i] + "_t )\n";
        out += "column(band=detail id=" + std::to_string(i + 1) + " x=\"" + std::to_string(x) +
               "\" y=\"4\" height=\"68\" width=\"" + std::to_string(w) + "\" tabsequence=" + std::to_string((i + 1) * 10) +
               " name=" + names[i] + " )\n";
        x += w + 9;
    }
    return out;
}

void DataWindow::SetTransObject(db::Transaction& t) {
    // The DataWindow owns the adapter; the db::Transaction must outlive it.
    owned_trans_ = std::make_unique<DbTransaction>(t);
    trans_ = owned_trans_.get();
    follows_parent_ = false;
    for (auto& [name, child] : children_)
        if (child->follows_parent_) child->bind_like(*this);
}

void DataWindow::SetTransObject(Transaction* t) {
    // Frees the owned adapter unless it is the one passed in; any other transaction stays owned by
    // the caller, and nullptr unbinds.
    if (t != owned_trans_.get()) owned_trans_.reset();
    trans_ = t;
    follows_parent_ = false;
    for (auto& [name, child] : children_)
        if (child->follows_parent_) child->bind_like(*this);
}

void install_syntax_generator() {
    // Only the first install takes effect. The lambda sets err on every call, leaving it empty
    // when syntax is produced.
    if (db::Transaction::has_syntax_generator()) return;
    db::Transaction::set_syntax_generator([](const std::vector<db::ColumnInfo>& cols, const rt::String& sql,
                                             const rt::String& presentation, rt::String& err) {
        std::string e;
        std::string s = syntax_from_columns(cols, sql.str(), presentation.str(), e);
        err = rt::String(e);
        return rt::String(s);
    });
}

}  // namespace dw
