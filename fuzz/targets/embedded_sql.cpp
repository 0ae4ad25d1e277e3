// Embedded SQL with host variables on `sqlca`: the input is a statement text,
// then (after a zero byte) host variables separated by zero bytes, each
// typed by its first byte (s text, l long, d decimal, f double, D date,
// T datetime, b blob, n null).  A SELECT runs as SELECT INTO targets of
// several types, anything else through ExecuteSQL; the SQL text helpers of
// the driver (date literals, the one-statement check under each reading of
// backslashes and of comments, the leading keyword) read the same text, and so does the
// writer of literals.  Each input gets a fresh in-memory database; the
// database may not attach files, grow values past 1 MB or run long.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/database.h"
#include "fuzz/common/require.h"
#include "platform/db/literal.h"
#include "platform/db/odbc_text.h"
#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"

namespace {

db::Param param(std::string_view p) {
    if (p.empty()) return rt::String("");
    const rt::String rest{std::string(p.substr(1))};
    switch (p[0]) {
        case 'l': return rt::LongOf(rest);
        case 'd': {
            auto d = rt::Decimal::parse(rest.str());
            return d ? db::Param(*d) : db::Param();
        }
        case 'f': return rt::DoubleOf(rest);
        case 'D': return rt::DateOf(rest);
        case 'T': return rt::DateTimeOf(rest);
        case 'b': return rt::Blob(rest.str());
        case 'n': return db::Param();
        default: return rest;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\0');
    const rt::String sql{std::string(input.substr(0, end))};
    std::vector<db::Param> params;
    if (end != std::string_view::npos) {
        std::string_view rest = input.substr(end + 1);
        while (params.size() < 16) {
            const std::size_t z = rest.find('\0');
            params.push_back(param(rest.substr(0, z)));
            if (z == std::string_view::npos) break;
            rest = rest.substr(z + 1);
        }
    }

    // The date-literal step over the columns of the table made below.
    db::detail::translate_date_literals(sql.str(), [](std::string_view table) {
        std::vector<db::detail::DeclaredColumn> cols;
        if (table == "t") cols = {{"id", "integer"}, {"name", "char(20)"}, {"born", "date"}, {"seen", "datetime"}};
        return cols;
    });
    db::detail::is_empty_tail(sql.str());
    db::detail::is_empty_tail(sql.str(), true);
    db::detail::leading_keyword(sql.str());

    // The ODBC driver's one-statement check under each dialect and reading
    // of backslashes; the text as a value written for a server ends, as a
    // literal, where it ends under every reading that server may give it.
    using db::BackslashReading;
    using db::detail::SqlDialect;
    std::string utf8;
    const bool gbk = rt::gbk_to_utf8_strict(sql.str(), utf8);
    for (SqlDialect d : {SqlDialect::Generic, SqlDialect::PostgreSQL, SqlDialect::MySQL, SqlDialect::SqlServer,
                         SqlDialect::Informix, SqlDialect::SQLite})
        for (BackslashReading r : {BackslashReading::Plain, BackslashReading::Escape, BackslashReading::Unknown})
            db::detail::odbc_text(utf8, d, r);
    // A server of no known dialect is read every way a known one may read
    // the text: what it takes as one statement, each of those does.
    if (db::detail::odbc_text(utf8, SqlDialect::Generic, BackslashReading::Unknown).rest.empty())
        for (SqlDialect d : {SqlDialect::SqlServer, SqlDialect::MySQL, SqlDialect::Informix, SqlDialect::SQLite})
            for (BackslashReading r : {BackslashReading::Plain, BackslashReading::Escape})
                fuzz::require(db::detail::odbc_text(utf8, d, r).rest.empty(),
                              "one statement for an unknown server is one for each known one but PostgreSQL");
    struct Server {
        const char* dbms;
        SqlDialect dialect;
        BackslashReading written;
        std::vector<BackslashReading> read;
    };
    const Server servers[] = {
        {"PostgreSQL", SqlDialect::PostgreSQL, BackslashReading::Plain, {BackslashReading::Plain, BackslashReading::Escape}},
        {"PostgreSQL", SqlDialect::PostgreSQL, BackslashReading::Unknown, {BackslashReading::Plain, BackslashReading::Escape}},
        {"MySQL", SqlDialect::MySQL, BackslashReading::Escape, {BackslashReading::Escape}},
        {"MySQL", SqlDialect::MySQL, BackslashReading::Plain, {BackslashReading::Plain}},
        {"Microsoft SQL Server", SqlDialect::SqlServer, BackslashReading::Plain, {BackslashReading::Plain}},
        {"Informix", SqlDialect::Informix, BackslashReading::Unknown, {BackslashReading::Plain, BackslashReading::Escape}},
        {"", SqlDialect::Generic, BackslashReading::Unknown, {BackslashReading::Plain, BackslashReading::Escape}},
    };
    for (const Server& server : servers) {
        const std::string literal = db::sql_literal(sql, server.dbms, server.written).str();
        std::string text;
        if (!gbk || !rt::gbk_to_utf8_strict("SELECT " + literal + ";x", text)) continue;
        for (BackslashReading r : server.read)
            fuzz::require(db::detail::odbc_text(text, server.dialect, r).rest == ";x",
                          "a value written as a literal ends where the literal ends, under every reading");
    }

    db::Transaction sqlca;
    fuzz::connect_in_memory(sqlca);
    fuzz::require(sqlca.ExecuteImmediate("CREATE TABLE t (id integer PRIMARY KEY, name char(20), amount "
                                         "decimal(12,2), born date, seen datetime, score real, data blob)") == 0,
                  "the table is created");
    sqlca.ExecuteImmediate("INSERT INTO t VALUES (1, '苹果', 12.5, '2004-05-01', '2004-05-01 08:00:00', 0.5, x'00ff')");
    sqlca.ExecuteImmediate("INSERT INTO t VALUES (2, NULL, -3, NULL, NULL, NULL, NULL)");

    db::Statement st = sqlca.prepare(sql);
    if (st.ok() && st.is_query() && st.column_count() <= 16) {
        const int n = st.column_count();
        st = db::Statement();  // back to the cache before SelectInto takes it
        std::vector<rt::String> s(static_cast<std::size_t>(n));
        std::vector<rt::Long> l(static_cast<std::size_t>(n));
        std::vector<rt::Decimal> dec(static_cast<std::size_t>(n));
        std::vector<rt::DateTime> dt(static_cast<std::size_t>(n));
        std::vector<rt::Any> any(static_cast<std::size_t>(n));
        std::vector<db::Target> into;
        for (int c = 0; c < n; ++c) {
            const auto k = static_cast<std::size_t>(c);
            switch (c % 5) {
                case 0: into.emplace_back(&s[k]); break;
                case 1: into.emplace_back(&l[k]); break;
                case 2: into.emplace_back(&dec[k]); break;
                case 3: into.emplace_back(&dt[k]); break;
                default: into.emplace_back(&any[k]); break;
            }
        }
        sqlca.SelectInto(sql, params, into);
        db::Cursor cursor(sqlca, sql);
        if (cursor.Open(params) == 0) {
            for (int rows = 0; rows < 8 && cursor.Fetch(into) == 0; ++rows) {
            }
            cursor.Close();
        }
    } else {
        st = db::Statement();
        sqlca.ExecuteSQL(sql, params);
    }
    sqlca.Rollback();
    sqlca.Disconnect();
    return 0;
}
