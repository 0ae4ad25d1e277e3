// Inside platform/db: SQL text for the ODBC driver.  ODBC knows only `?`
// parameter markers; the library's statements also name host variables as
// `:name` (the same name twice is one variable), so the driver rewrites them
// and keeps which variable each marker stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

struct OdbcText {
    std::string sql;                 // the first statement, every host variable written `?`
    std::string rest;                // what follows it, from its ';' on
    std::vector<int> markers;        // for each `?` of `sql` in order, its variable (from 1)
    std::vector<std::string> names;  // variable n's name at [n - 1] ("" for a `?`)
};

// Host variables are `?` (each its own) and `:name` (a letter or '_' then
// letters, digits, '_'; not the `::` of a cast).  Quoted texts ('' inside),
// quoted names ("..." and `...`, [...]) and comments are skipped; the first
// ';' outside them ends the statement.  The text is UTF-8.
OdbcText odbc_text(std::string_view sql);

}  // namespace db::detail
