// The top-level scanner the library uses on SELECT texts (GBK): keywords as
// whole words and commas, outside quoted texts, names, parentheses and
// comments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sql_text.h"

namespace db {

// The top level of a SQL text: what lies outside quoted texts ('...' with ''
// inside, "..." and `...` names, [...] names), outside parentheses and
// outside comments.  Comments are read the way `comments` says a server
// reads them (detail::CommentReading, sql_text.h); by default as SQLite
// does (-- to the line feed, /* ... */ that do not nest).  A double-byte GBK
// character is one unit, so its trail byte is never taken for a quote or a
// bracket.  The escaped form of a DataWindow text (what
// Describe("DataWindow.Table.Select") answers, ~" for each double quote and
// ~~ for each tilde) scans the same: the tilde is an ordinary byte and the
// quote after it still opens or closes its name.  A parenthesis without its
// partner closes nothing.  Nothing recurses: any depth of parentheses is fine.

// Byte position (0-based) of the first top-level occurrence of `keyword` at or
// after `from`, as whole words in any letter case, or npos; a comment parts
// two words as white space does.  A blank in `keyword` stands for a run of
// white space and comments ("ORDER BY" finds "order\tby" and
// "ORDER/* x */BY").  `end`, when given, gets the position just past the match.
std::size_t find_top_level_keyword(std::string_view sql, std::string_view keyword, std::size_t from = 0,
                                   std::size_t* end = nullptr, const detail::CommentReading& comments = {});

// Whether the first code of `sql`, after white space and comments (read as
// `comments` reads them), is the word `keyword` ("SELECT" begins
// "SELECT\r\n  id", "/* list */ select\tid" and "SELECT/**/id", not
// "SELECTED" or "(SELECT"); a blank in `keyword` as for
// find_top_level_keyword.
bool begins_with_keyword(std::string_view sql, std::string_view keyword, const detail::CommentReading& comments = {});

// The pieces of `sql` between its top-level commas (n commas give n + 1
// pieces; an empty text gives one empty piece); comments read as
// `comments` reads them.
std::vector<std::string_view> split_top_level(std::string_view sql, const detail::CommentReading& comments = {});

// The expressions of the select list of a SELECT statement, in order: the
// statement begins (after white space) with the word SELECT, and a leading
// DISTINCT or ALL is no part of the first item; the list ends at the first
// top-level FROM (the end of the text without one) and its items are split at
// top-level commas.  Each item loses the white space and comments around it and its alias: a
// trailing "AS name", or a bare name after a complete expression
// ("a.name nm", "count(*) n", "(SELECT ...) s"; not the END of a CASE, nor a
// name after an operator word such as AND or NOT).  Nothing without SELECT.
// Comments are read as `comments` reads them (a nested one on PostgreSQL
// is one comment, not code after its first */).
std::vector<std::string> select_list(std::string_view sql, const detail::CommentReading& comments = {});

// Whether a condition can be merged into the SELECT `sql` by splicing it in
// before its own ORDER BY / GROUP BY or at its end: not into a compound
// statement (a top-level UNION, INTERSECT or EXCEPT, whose WHERE clauses
// belong to one branch each), and not when the text ends inside a comment
// (-- without a line end after it, an unclosed /*, or MySQL's /*! without
// its */), which would swallow a condition joined at the end.
bool takes_condition(std::string_view sql, const detail::CommentReading& comments = {});

// Whether the byte at `pos` belongs to a comment of `sql` (the line end
// that closes a -- comment included); false for a byte of code, of a quoted
// text or name, and past the end.
bool in_comment(std::string_view sql, std::size_t pos, const detail::CommentReading& comments = {});

}  // namespace db
