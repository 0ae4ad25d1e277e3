// Scanning SQL text: the date-literal dialect step, the one-statement check
// and the leading keyword.  Works on UTF-8 or GBK text alike (quotes, blanks
// and the ASCII letters it looks at never occur inside a GBK character).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// End (exclusive) of a comment ("--" to the end of the line, CR or LF, "/* */")
// starting at s[i], or i when none starts there.  With `nested`, a "/*"
// inside a "/* */" comment opens one more that its own "*/" closes (as
// PostgreSQL and SQL Server read them); without, the first "*/" ends it.
// An unclosed comment ends with the text.
std::size_t skip_comment(std::string_view s, std::size_t i, bool nested = false);
// End (exclusive) of a quoted run starting at s[i] with closing `close`
// (']' for '['); a doubled closing character (not ']') stays inside, and
// with `backslashes` a backslash takes the next byte with it.  An unclosed
// run ends with the text.
std::size_t skip_quoted(std::string_view s, std::size_t i, char close, bool backslashes = false);

// A column of a table: its name and declared type.
struct DeclaredColumn {
    std::string name;
    std::string type;
};
// The columns of a table named in a statement, in their order (none when
// there is no such table).
using TableColumns = std::function<std::vector<DeclaredColumn>(std::string_view table)>;

// The date-literal step of the SQLite edge (SQLite compares dates as the
// ISO text it holds).  A quoted literal written exactly as 'yyyy/mm/dd' or
// 'yyyy/mm/dd hh:mm:ss' becomes 'yyyy-mm-dd' / 'yyyy-mm-dd hh:mm:ss' where it
// meets a column whose declared type is a date, date-time or timestamp:
//   - compared with it:      col op 'lit', 'lit' op col (op one of = == <>
//                            != < <= > >=; the literal and the column each a
//                            whole operand), col [NOT] BETWEEN 'lit' AND
//                            'lit', col [NOT] IN ('lit', ...);
//   - assigned to it:        UPDATE ... SET col = 'lit';
//                            INSERT INTO t [(cols)] VALUES (..., 'lit', ...)
//                            by position (the table's own order without a
//                            column list).
// The column is found by name among the tables the statement names after
// FROM, JOIN, UPDATE and INTO: a qualified name by the table or its alias,
// a bare name when every such table that has it declares it a date type.
// Every other literal keeps its text (a text column's '2024/05/01' stays).
// Identifiers in double quotes, brackets or backquotes and comments are left
// alone.
std::string translate_date_literals(std::string_view sql, const TableColumns& columns);

// True when `tail` (what follows the first statement) holds nothing but
// blanks, semicolons and comments (read as skip_comment reads them).
bool is_empty_tail(std::string_view tail, bool nested_comments = false);

// The first word of the statement in upper case ("SELECT", "INSERT" ...),
// after blanks, comments and opening parentheses.
std::string leading_keyword(std::string_view sql);

// Whether GBK text holds a backslash of its own (a byte 0x5C that is not
// the second byte of a double-byte character): the only texts a server's
// backslash setting reads differently.
bool holds_backslash(std::string_view gbk);

}  // namespace db::detail
