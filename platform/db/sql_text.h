// Scanning SQL text: the date-literal dialect step, the one-statement check
// and the leading keyword.  Works on UTF-8 or GBK text alike (quotes, blanks
// and the ASCII letters it looks at never occur inside a GBK character).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// The SQL dialect of a database product: how it quotes and how it reads
// comments.  Generic is a product of no known dialect.
enum class SqlDialect { Generic, PostgreSQL, MySQL, SqlServer, Informix, SQLite };

// The dialect of the product an ODBC driver names (SQL_DBMS_NAME):
// "PostgreSQL", "MySQL" and "MariaDB", "Microsoft SQL Server", and any name
// holding "Informix" in any letter case (its drivers name it "Informix",
// "IBM Informix Dynamic Server" ...).  Generic for any other product
// (SQLite is the library's own driver's; through ODBC it is not told apart).
SqlDialect dialect_of(std::string_view dbms);

// One way a server reads comments.  Every form: -- to the end of the line
// and /* */.  The default is SQLite's reading.
struct CommentReading {
    bool nested = false;   // a /* inside a /* */ comment opens one more that its own */ closes
                           // (PostgreSQL, SQL Server); without, the first */ ends it
    bool cr_ends = false;  // a carriage return ends a line comment as a line feed does (a CR LF
                           // pair is one line end); without, only a line feed ends it
    bool mysql = false;    // MySQL: # to the end of the line is a comment too, and -- only before
                           // a blank or a control byte (or the end of the text); /*! and /*M!,
                           // with the version digits after them, open a comment whose content
                           // the server runs (see `runs`)
    bool runs = false;     // with `mysql`: what /*! ... */ holds is code (the server is as new as
                           // the version it names), its opening and its */ skipped; without,
                           // it is a comment like any other
    bool braces = false;   // Informix: { to the first } is a comment
};

// The readings of a dialect: the one of a known server (two where its
// server may read a text either way: MySQL runs what /*!NNNNN holds or not
// by its version, Informix's line ends); for Generic every reading of the
// known ones, its first the plain one (comments that do not nest, CR and LF
// ending a line).  At most seven.
std::vector<CommentReading> comment_readings(SqlDialect dialect);

// Reads the comments of a text under one reading, from its start to its
// end: MySQL's /*! ... */ leaves the code after its opening inside the
// comment until its */, which the scanner carries.  Nothing recurses; a
// depth of nesting is a count.
class CommentScanner {
public:
    // `gbk`: the text is GBK (a trail byte is never taken for the } that
    // ends a { } comment); else UTF-8 or ASCII.
    explicit CommentScanner(const CommentReading& reading = {}, bool gbk = false) : r_(reading), gbk_(gbk) {}

    // End (exclusive) of what this reading skips at s[i] as no code of its
    // own: a comment, or the opening (/*! with its digits) or the closing
    // */ of a comment whose content runs; i when none starts there.  An
    // unclosed comment ends with the text; `closed` (when given) says
    // whether it was closed.
    std::size_t skip(std::string_view s, std::size_t i, bool* closed = nullptr);
    // Inside a /*! ... */ whose content runs (its */ not met yet).
    bool in_run() const noexcept { return in_run_; }
    const CommentReading& reading() const noexcept { return r_; }

private:
    std::size_t line_end(std::string_view s, std::size_t from, bool* closed) const;
    CommentReading r_;
    bool gbk_ = false;
    bool in_run_ = false;
};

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
// A day alone that meets a date-time or timestamp column is its midnight,
// written as the library stores one ('2024-05-01 00:00:00'), so that it
// finds the rows stored at that instant.  A bare name that several of the
// tables have takes the time only when each declares it a date-time.
// Every other literal keeps its text (a text column's '2024/05/01' stays).
// Identifiers in double quotes, brackets or backquotes and comments are left
// alone.
std::string translate_date_literals(std::string_view sql, const TableColumns& columns);

// True when `tail` (what follows the first statement) holds nothing but
// blanks, semicolons and comments (read as skip_comment reads them).
bool is_empty_tail(std::string_view tail, bool nested_comments = false);
// The same with comments read by `comments`, which goes on from where it
// stood at the start of the tail.
bool is_empty_tail(std::string_view tail, CommentScanner comments);

// The first word of the statement in upper case ("SELECT", "INSERT" ...),
// after blanks, comments and opening parentheses.
std::string leading_keyword(std::string_view sql);

// Whether GBK text holds a backslash of its own (a byte 0x5C that is not
// the second byte of a double-byte character): the only texts a server's
// backslash setting reads differently.
bool holds_backslash(std::string_view gbk);

}  // namespace db::detail
