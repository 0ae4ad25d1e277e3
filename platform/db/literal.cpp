/*
 * Writes GBK values as quoted SQL literals, doubling quotes and, where the server may read
 * backslashes as escapes, backslashes too. For SQLite, a yyyy/mm/dd day is rewritten with dashes.
 * The Transaction overloads ask the connection for its product name and backslash reading and pass
 * them on.
 */
#include "platform/db/literal.h"

#include <string>

#include "platform/db/sql_text.h"
#include "platform/runtime/encoding.h"

namespace db {

rt::String sql_literal(const rt::String& value, std::string_view dbms, BackslashReading reading) {
    if (value.is_null()) return value;
    const std::string_view v = value.str();
    const bool postgres = dbms == "PostgreSQL";
    // Backslashes are doubled for PostgreSQL and for Escape or Unknown readings; only Plain leaves
    // them single.
    const bool twice = postgres || reading != BackslashReading::Plain;
    std::string body;
    body.reserve(v.size() + 2);
    bool backslash = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        // A double-byte character stays whole.  A quote is never its second
        // byte: after a lead byte it is a quote of its own (and the text no
        // GBK, which the driver refuses).
        if (rt::is_gbk_lead(static_cast<unsigned char>(c)) && i + 1 < v.size() && v[i + 1] != '\'') {
            body.append(v.substr(i, 2));
            ++i;
            continue;
        }
        body.push_back(c);
        if (c == '\'') body.push_back('\'');
        if (c == '\\') {
            backslash = true;
            if (twice) body.push_back('\\');
        }
    }
    // The E prefix appears only for PostgreSQL text holding a backslash: a\b becomes E'a\\b',
    // while ab stays 'ab'.
    return rt::String((postgres && backslash ? "E'" : "'") + body + "'");
}

rt::String sql_literal(const rt::String& value, Transaction& t) {
    const std::string dbms = t.dbms_name();
    // The server is asked afresh only when its reading matters, that is, not on PostgreSQL and
    // only for a value with a backslash.
    const bool ask = dbms != "PostgreSQL" && !value.is_null() && detail::holds_backslash(value.str());
    return sql_literal(value, dbms, t.backslash_reading(ask));
}

rt::String sql_date_literal(const rt::String& day, bool with_time, std::string_view dbms, BackslashReading reading) {
    if (dbms != "SQLite" || day.is_null()) return sql_literal(day, dbms, reading);
    const std::string_view v = day.str();
    const auto digits = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n; ++i)
            if (v[i] < '0' || v[i] > '9') return false;
        return true;
    };
    if (v.size() != 10 || !digits(0, 4) || v[4] != '/' || !digits(5, 2) || v[7] != '/' || !digits(8, 2))
        return sql_literal(day, dbms, reading);
    std::string iso(v);
    iso[4] = '-';
    iso[7] = '-';
    return rt::String("'" + iso + (with_time ? " 00:00:00'" : "'"));
}

rt::String sql_date_literal(const rt::String& day, bool with_time, Transaction& t) {
    const std::string dbms = t.dbms_name();
    // SQLite is given Plain without asking the server.
    if (dbms == "SQLite") return sql_date_literal(day, with_time, dbms, BackslashReading::Plain);
    // Other servers get the typed day as an ordinary literal, so `with_time` has no effect on
    // them.
    return sql_literal(day, t);
}

}  // namespace db
