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

#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

namespace db::detail {

// How the server quotes (SqlDialect, sql_text.h).  Generic (a product of
// no known dialect): '...' texts, "..." `...` and [...] names, or "..."
// texts as on MySQL; its comments are read every way a known server reads
// them (comment_readings).  SQL Server: as Generic, but "..." is a name, and
// /* */ comments nest.  PostgreSQL: '...' texts (also after the B, N, U&, X
// prefixes) and E'...' texts, in which a backslash always escapes the next
// character; texts parted only by white space holding a line break are one
// text, read the way its first part is (E'a', a line break, '\'' is one E''
// text); "..." names; no brackets or backquotes; /* */ comments nest; $tag$
// dollar quotes are not accepted.  MySQL: as Generic, but with MySQL's
// comments (# to the end of the line, -- only before a blank or a control
// byte, /*! ... */ whose content runs), and "..." may be a text as well
// (unless ANSI_QUOTES), which takes the same escapes as '...'.  Informix: as
// Generic, with { } comments and /* */ comments that do not nest.  SQLite:
// as SQL Server, with comments that do not nest.

struct OdbcText {
    std::string sql;                 // the first statement, every host variable written `?`
    std::string rest;                // more SQL after it, from its ';' on ("" when none)
    std::vector<int> markers;        // for each `?` of `sql` in order, its variable (from 1)
    std::vector<std::string> names;  // variable n's name at [n - 1] ("" for a `?`)
    std::string refused;             // why the text is not run at all ("" when it may be)
};

// Host variables are `?` (each its own) and `:name` (a letter or '_' then
// letters, digits, '_'; not the `::` of a cast).  Quoted texts ('' inside),
// quoted names and comments of the dialect are skipped; the first ';'
// outside them ends the statement.  `backslashes` is how the server reads a
// backslash inside '...' (B'', X'', U&'' and names never take it as an
// escape, PostgreSQL's E'' always does).  Where it is Unknown the text is
// read both ways, and comments every way the dialect may read them
// (every pairing of the two).  `rest` is empty when no reading finds more than blanks,
// semicolons and comments (as that reading reads them) after the ';' that
// ends its first statement; otherwise it holds what the first reading that
// does finds there, and the text is refused as more than one statement.  The
// statement and its host variables are those of the first reading (plain
// texts, comments that do not nest, where that is not known).  The text is
// UTF-8.
OdbcText odbc_text(std::string_view sql, SqlDialect dialect = SqlDialect::Generic,
                   BackslashReading backslashes = BackslashReading::Unknown);

}  // namespace db::detail
