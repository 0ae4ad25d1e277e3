// Inside platform/db: SQL text for the ODBC driver.  ODBC knows only `?`
// parameter markers; the library's statements also name host variables as
// `:name` (the same name twice is one variable), so the driver rewrites them
// and keeps which variable each marker stands for.  It also finds where the
// first statement ends, reading the text as the server does, so that the
// transaction object can refuse a second one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// How the server quotes.  Generic: '...' texts, "..." `...` and [...]
// names.  PostgreSQL: '...' texts (also after the B, N, U&, X prefixes)
// and E'...' texts, in which a backslash escapes the next character;
// "..." names; no brackets or backquotes; /* */ comments nest; $tag$
// dollar quotes are not accepted.
enum class SqlDialect { Generic, PostgreSQL };

struct OdbcText {
    std::string sql;                 // the first statement, every host variable written `?`
    std::string rest;                // what follows it, from its ';' on
    std::vector<int> markers;        // for each `?` of `sql` in order, its variable (from 1)
    std::vector<std::string> names;  // variable n's name at [n - 1] ("" for a `?`)
    std::string refused;             // why the text is not run at all ("" when it may be)
};

// Host variables are `?` (each its own) and `:name` (a letter or '_' then
// letters, digits, '_'; not the `::` of a cast).  Quoted texts ('' inside),
// quoted names and comments of the dialect are skipped; the first ';'
// outside them ends the statement.  A server may read a backslash inside
// quotes as an escape (PostgreSQL with standard_conforming_strings off, other
// products by default), so the text is read both ways: where the second
// reading finds more after a ';' than the first, `rest` holds that, and the
// text is refused as more than one statement.  The text is UTF-8.
OdbcText odbc_text(std::string_view sql, SqlDialect dialect = SqlDialect::Generic);

}  // namespace db::detail
