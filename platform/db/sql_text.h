// Scanning SQL text: the date-literal dialect step, the one-statement check
// and the leading keyword.  Works on UTF-8 or GBK text alike (quotes, blanks
// and the ASCII letters it looks at never occur inside a GBK character).
#pragma once

#include <string>
#include <string_view>

namespace db::detail {

// End (exclusive) of a comment ("--" to the end of the line, CR or LF, "/* */")
// starting at s[i], or i when none starts there.
std::size_t skip_comment(std::string_view s, std::size_t i);
// End (exclusive) of a quoted run starting at s[i] with closing `close`
// (']' for '['); a doubled closing character (not ']') stays inside, and
// with `backslashes` a backslash takes the next byte with it.  An unclosed
// run ends with the text.
std::size_t skip_quoted(std::string_view s, std::size_t i, char close, bool backslashes = false);

// Quoted literals written exactly as 'yyyy/mm/dd' or 'yyyy/mm/dd hh:mm:ss'
// become 'yyyy-mm-dd' / 'yyyy-mm-dd hh:mm:ss'.  Identifiers in double quotes,
// brackets or backquotes and comments are left alone.
std::string translate_date_literals(std::string_view sql);

// True when `tail` (what follows the first statement) holds nothing but
// blanks, semicolons and comments.
bool is_empty_tail(std::string_view tail);

// The first word of the statement in upper case ("SELECT", "INSERT" ...),
// after blanks, comments and opening parentheses.
std::string leading_keyword(std::string_view sql);

}  // namespace db::detail
