#include "platform/db/sql_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/runtime/encoding.h"

namespace db::detail {
namespace {

// Whether the n bytes from `at` are all ASCII digits; there is no bounds check, so callers such as
// is_slash_date check the length first.
bool digits(std::string_view s, std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[at + i]))) return false;
    return true;
}

}  // namespace

// Exact names for PostgreSQL, MySQL/MariaDB and SQL Server; any name containing informix in any
// letter case is Informix. Everything else, including SQLite, falls to Generic.
SqlDialect dialect_of(std::string_view dbms) {
    if (dbms == "PostgreSQL") return SqlDialect::PostgreSQL;
    if (dbms == "MySQL" || dbms == "MariaDB") return SqlDialect::MySQL;
    if (dbms == "Microsoft SQL Server") return SqlDialect::SqlServer;
    static constexpr std::string_view informix = "informix";
    for (std::size_t i = 0; i + informix.size() <= dbms.size(); ++i)
        if (rt::iequals(dbms.substr(i, informix.size()), informix)) return SqlDialect::Informix;
    return SqlDialect::Generic;
}

// MySQL and Informix get two readings each, since either may apply. Generic gets all seven,
// because the server is unknown.
std::vector<CommentReading> comment_readings(SqlDialect dialect) {
    //                                    nested cr_ends mysql  runs   braces
    static constexpr CommentReading plain{false, true, false, false, false};
    static constexpr CommentReading nesting{true, true, false, false, false};
    static constexpr CommentReading sqlite{false, false, false, false, false};
    static constexpr CommentReading mysql_runs{false, false, true, true, false};
    static constexpr CommentReading mysql_old{false, false, true, false, false};
    static constexpr CommentReading informix_cr{false, true, false, false, true};
    static constexpr CommentReading informix_lf{false, false, false, false, true};
    switch (dialect) {
        case SqlDialect::PostgreSQL:
        case SqlDialect::SqlServer: return {nesting};
        case SqlDialect::SQLite: return {sqlite};
        case SqlDialect::MySQL: return {mysql_runs, mysql_old};
        case SqlDialect::Informix: return {informix_cr, informix_lf};
        case SqlDialect::Generic: break;
    }
    return {plain, nesting, sqlite, mysql_runs, mysql_old, informix_cr, informix_lf};
}

// Returns the position just past the line end that closes a line comment, searching from `from`;
// with cr_ends a lone CR also ends it. With no line end, the comment runs to the end of the text
// and *closed is false.
std::size_t CommentScanner::line_end(std::string_view s, std::size_t from, bool* closed) const {
    const std::size_t e = r_.cr_ends ? s.find_first_of("\r\n", from) : s.find('\n', from);
    if (closed) *closed = e != std::string_view::npos;
    if (e == std::string_view::npos) return s.size();
    // CR LF is one line end.
    return e + (s[e] == '\r' && e + 1 < s.size() && s[e + 1] == '\n' ? 2 : 1);
}

std::size_t CommentScanner::skip(std::string_view s, std::size_t i, bool* closed) {
    if (closed) *closed = true;
    if (i >= s.size()) return i;
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '-' && next == '-') {
        // On MySQL, -- starts a comment only before a blank or control byte, or at the very end of
        // the text; "--1" is two minus signs and returns i.
        if (r_.mysql && i + 2 < s.size()) {
            // Only before a blank or a control byte.
            const unsigned char after = static_cast<unsigned char>(s[i + 2]);
            if (after > 0x20 && after != 0x7F) return i;
        }
        return line_end(s, i + 2, closed);
    }
    if (c == '#' && r_.mysql) return line_end(s, i + 1, closed);
    if (c == '{' && r_.braces) {
        std::size_t j = i + 1;
        while (j < s.size() && s[j] != '}') j += gbk_ ? rt::gbk_char_size(s, j) : 1;
        if (j >= s.size()) {
            if (closed) *closed = false;
            return s.size();
        }
        return j + 1;
    }
    if (c == '*' && next == '/' && in_run_) {
        in_run_ = false;
        return i + 2;
    }
    if (c != '/' || next != '*') return i;
    if (r_.mysql && r_.runs && !in_run_) {
        // /*! or MariaDB's /*M!, then the version digits: what follows runs.
        std::size_t j = i + 2;
        if (j < s.size() && s[j] == 'M' && j + 1 < s.size() && s[j + 1] == '!') ++j;
        if (j < s.size() && s[j] == '!') {
            ++j;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            in_run_ = true;
            return j;
        }
    }
    // A count, not a recursion: any depth is fine.
    std::size_t depth = 1;
    for (std::size_t j = i + 2; j + 1 < s.size(); ++j) {
        if (r_.nested && s[j] == '/' && s[j + 1] == '*') {
            ++depth;
            ++j;
        } else if (s[j] == '*' && s[j + 1] == '/') {
            ++j;
            if (--depth == 0) return j + 1;
        }
    }
    if (closed) *closed = false;
    return s.size();
}

std::size_t skip_comment(std::string_view s, std::size_t i, bool nested) {
    return CommentScanner(CommentReading{nested, true, false, false, false}).skip(s, i);
}

// i is the opening quote; the result is just past the closing one, or the end of the text when
// unclosed. A doubled closing byte ('it''s') stays inside, but ]] does not, so [a]]b] ends at the
// first ]. With backslashes, a backslash and the byte after it are skipped together, so \' does
// not close.
std::size_t skip_quoted(std::string_view s, std::size_t i, char close, bool backslashes) {
    std::size_t j = i + 1;
    while (j < s.size()) {
        if (backslashes && s[j] == '\\') {
            j += 2;
            continue;
        }
        if (s[j] == close) {
            if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

namespace {

// The tokens of a statement, comments and blanks left out.
struct Token {
    // Op covers every byte not classified otherwise, plus the two-byte operators listed in
    // tokens_of.
    enum Kind { Word, Name, Text, Number, Open, Close, Comma, Dot, Op } kind;
    // value stays empty for Open, Close, Comma and Dot.
    std::size_t begin, end;  // the bytes in the statement
    std::string value;       // a word as written, a name or text unquoted, an operator
};

// Any byte at or above 0x80 counts, so both bytes of a GBK character stay inside a word.
bool word_byte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Drops the first and last byte and collapses each doubled closing byte into one ('it''s' gives
// it's); brackets have no doubling. Input shorter than two bytes gives an empty string.
std::string unquoted(std::string_view q) {
    if (q.size() < 2) return std::string(q.substr(q.empty() ? 0 : 1));
    const char close = q.front() == '[' ? ']' : q.front();
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        out.push_back(q[i]);
        if (close != ']' && q[i] == close && q[i + 1] == close) ++i;
    }
    return out;
}

// Comments are read the default way (skip_comment without nesting), and quotes use skip_quoted
// without backslashes. A number takes every following word byte and dot, so 1.5e3 is one Number
// token. begin and end stay byte offsets into s, so callers can splice the original text.
std::vector<Token> tokens_of(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (std::size_t e = skip_comment(s, i); e > i) {
            i = e;
            continue;
        }
        Token t{Token::Op, i, i + 1, {}};
        if (c == '\'') {
            t.kind = Token::Text;
            t.end = skip_quoted(s, i, '\'');
            t.value = unquoted(s.substr(i, t.end - i));
        } else if (c == '"' || c == '`' || c == '[') {
            t.kind = Token::Name;
            t.end = skip_quoted(s, i, c == '[' ? ']' : static_cast<char>(c));
            t.value = unquoted(s.substr(i, t.end - i));
        } else if (std::isdigit(c)) {
            t.kind = Token::Number;
            while (t.end < s.size() && (word_byte(static_cast<unsigned char>(s[t.end])) || s[t.end] == '.')) ++t.end;
        } else if (word_byte(c)) {
            t.kind = Token::Word;
            while (t.end < s.size() && word_byte(static_cast<unsigned char>(s[t.end]))) ++t.end;
            t.value = std::string(s.substr(i, t.end - i));
        } else if (c == '(' || c == ')' || c == ',' || c == '.') {
            t.kind = c == '(' ? Token::Open : c == ')' ? Token::Close : c == ',' ? Token::Comma : Token::Dot;
        } else {
            // Two-byte operators; any other byte is a one-byte Op.
            static const char* const pairs[] = {"<=", ">=", "<>", "!=", "==", "||"};
            for (const char* p : pairs)
                if (s.compare(i, 2, p) == 0) t.end = i + 2;
        }
        if (t.kind == Token::Op || t.kind == Token::Number) t.value = std::string(s.substr(i, t.end - i));
        i = t.end;
        out.push_back(std::move(t));
    }
    return out;
}

// Case-insensitive for ASCII letters only; bytes of GBK characters must match exactly.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Words that are never a table, an alias or a column here.
bool keyword(const Token& t) {
    static const char* const words[] = {
        "ALL",    "AND",     "ANY",    "AS",      "BETWEEN", "BY",     "CASE",     "CROSS",  "DEFAULT", "DELETE",
        "DISTINCT", "ELSE",  "END",    "ESCAPE",  "EXCEPT",  "EXISTS", "FROM",     "FULL",   "GLOB",    "GROUP",
        "HAVING", "IN",      "INDEXED", "INNER",  "INSERT",  "INTERSECT", "INTO",  "IS",     "JOIN",    "LEFT",
        "LIKE",   "LIMIT",   "MATCH",  "NATURAL", "NOT",     "NULL",   "OFFSET",   "ON",     "OR",      "ORDER",
        "OUTER",  "REGEXP",  "REPLACE", "RETURNING", "RIGHT", "SELECT", "SET",     "SOME",   "THEN",    "UNION",
        "UPDATE", "USING",   "VALUES", "WHEN",    "WHERE",   "WINDOW", "WITH"};
    // Only Word tokens count, so a quoted "FROM" is a Name and may still be an identifier.
    if (t.kind != Token::Word) return false;
    for (const char* w : words)
        if (same_name(t.value, w)) return true;
    return false;
}

bool is_word(const std::vector<Token>& t, std::size_t k, const char* w) {
    return k < t.size() && t[k].kind == Token::Word && same_name(t[k].value, w);
}

// A quoted name always qualifies; a bare word qualifies only when it is not in the keyword list.
bool ident(const std::vector<Token>& t, std::size_t k) {
    return k < t.size() && (t[k].kind == Token::Name || (t[k].kind == Token::Word && !keyword(t[k])));
}

bool comparison(const std::vector<Token>& t, std::size_t k) {
    if (k >= t.size() || t[k].kind != Token::Op) return false;
    const std::string& v = t[k].value;
    return v == "=" || v == "==" || v == "<>" || v == "!=" || v == "<" || v == "<=" || v == ">" || v == ">=";
}

// An operator that would make the neighbouring token part of a larger
// expression.
bool binds_closer(const std::vector<Token>& t, std::size_t k) {
    // Dots and operators other than comparisons count, so in d >= 'lit' the literal still pairs
    // with d, while x || 'lit' does not.
    return k < t.size() && (t[k].kind == Token::Dot || (t[k].kind == Token::Op && !comparison(t, k)));
}

// qualifier is the part right before the name (a table or an alias); a schema in front of it is
// dropped.
struct ColumnRef {
    std::string qualifier, name;
};

// A column written as name, qualifier.name or schema.table.name, ending at
// token `last`; `first` gets its first token.
std::optional<ColumnRef> ref_ending_at(const std::vector<Token>& t, std::size_t last, std::size_t& first) {
    // Walks back over at most two dots: for s.t.c, first is the index of s, the qualifier is t and
    // the name is c. A fourth part in front is not taken, so callers test the token before first
    // with binds_closer.
    if (!ident(t, last)) return std::nullopt;
    ColumnRef r{{}, t[last].value};
    first = last;
    if (last >= 2 && t[last - 1].kind == Token::Dot && ident(t, last - 2)) {
        r.qualifier = t[last - 2].value;
        first = last - 2;
        if (first >= 2 && t[first - 1].kind == Token::Dot && ident(t, first - 2)) first -= 2;
    }
    return r;
}

// Unlike ref_ending_at, this follows any number of dots forward; last gets the final part, and the
// qualifier is the part right before it.
std::optional<ColumnRef> ref_starting_at(const std::vector<Token>& t, std::size_t first, std::size_t& last) {
    if (!ident(t, first)) return std::nullopt;
    last = first;
    while (last + 2 < t.size() && t[last + 1].kind == Token::Dot && ident(t, last + 2)) last += 2;
    ColumnRef r{{}, t[last].value};
    if (last >= first + 2) r.qualifier = t[last - 2].value;
    return r;
}

struct TableRef {
    std::string name, alias;
};

// The tables a statement names after FROM (a list), JOIN, UPDATE and INTO.
std::vector<TableRef> tables_of(const std::vector<Token>& t) {
    // Each stored name is the last part of its dotted reference. The alias is an identifier right
    // after the name, past an optional AS; a keyword such as WHERE is not taken. Only after FROM
    // does a comma lead on to another table.
    std::vector<TableRef> out;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const bool list = is_word(t, k, "FROM");
        if (!list && !is_word(t, k, "JOIN") && !is_word(t, k, "UPDATE") && !is_word(t, k, "INTO")) continue;
        std::size_t j = k + 1;
        // The word after OR is skipped without being checked.
        if (is_word(t, k, "UPDATE") && is_word(t, j, "OR")) j += 2;  // UPDATE OR REPLACE t
        for (;;) {
            std::size_t last = 0;
            auto name = ref_starting_at(t, j, last);
            if (!name) break;
            TableRef r{name->name, {}};
            j = last + 1;
            if (is_word(t, j, "AS")) ++j;
            if (ident(t, j)) r.alias = t[j++].value;
            out.push_back(std::move(r));
            if (!list || j >= t.size() || t[j].kind != Token::Comma) break;
            ++j;
        }
    }
    return out;
}

// What a declared type holds: no date, a day, or a day and a time of day
// (date-time, timestamp).
enum class DateKind { None, Date, DateTime };

// Example: "timestamp(3)" and "DATETIME" give DateTime, "date" gives Date, and "integer" gives
// None.
DateKind date_kind(std::string_view declared) {
    std::string t;
    for (char c : declared) t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (t.rfind("timestamp", 0) == 0) return DateKind::DateTime;
    if (t.find("date") == std::string::npos) return DateKind::None;
    return t.find("time") != std::string::npos ? DateKind::DateTime : DateKind::Date;
}

// 'yyyy/mm/dd' or 'yyyy/mm/dd hh:mm:ss' (the content between the quotes).
bool is_slash_date(std::string_view v) {
    // Checking the length first keeps every digits call in bounds: 10 bytes for a day, 19 with the
    // time.
    if (v.size() != 10 && v.size() != 19) return false;
    if (!digits(v, 0, 4) || v[4] != '/' || !digits(v, 5, 2) || v[7] != '/' || !digits(v, 8, 2)) return false;
    if (v.size() == 10) return true;
    return v[10] == ' ' && digits(v, 11, 2) && v[13] == ':' && digits(v, 14, 2) && v[16] == ':' && digits(v, 17, 2);
}

// Resolves column references against the tables of one statement, asking `columns` at most once
// per table name. It holds `columns` by reference, so that callable must outlive this object.
class DateColumns {
public:
    DateColumns(const std::vector<Token>& t, const TableColumns& columns) : tables_(tables_of(t)), columns_(columns) {}

    // A bare name found in several tables holds a time of day only when
    // every one of them declares it so.
    DateKind kind(const ColumnRef& r) {
        // A column that matches nowhere stays None, so unknown columns are never rewritten.
        DateKind found = DateKind::None;
        for (const TableRef& tr : tables_) {
            // A qualifier matches a table's alias when it has one, or its name, in any letter
            // case; an unqualified name searches every table.
            if (!r.qualifier.empty() && !same_name(r.qualifier, tr.alias.empty() ? tr.name : tr.alias) &&
                !same_name(r.qualifier, tr.name))
                continue;
            for (const DeclaredColumn& c : of(tr.name))
                if (same_name(c.name, r.name)) {
                    const DateKind k = date_kind(c.type);
                    if (k == DateKind::None) return DateKind::None;
                    // Date sorts before DateTime, so min gives Date when one table declares a date
                    // and another a datetime.
                    found = found == DateKind::None ? k : std::min(found, k);
                }
        }
        return found;
    }
    // The column at `position` of the table, or of the list of names given.
    DateKind kind_at(const std::string& table, const std::vector<std::string>& names, std::size_t position) {
        // With a column list, the name at position is looked up with the insert table as its
        // qualifier; otherwise position indexes the table's declared columns in order. Past either
        // end, the result is None.
        if (!names.empty())
            return position < names.size() ? kind(ColumnRef{table, names[position]}) : DateKind::None;
        const std::vector<DeclaredColumn>& cols = of(table);
        return position < cols.size() ? date_kind(cols[position].type) : DateKind::None;
    }

private:
    // Caches by exact table text, so "T" and "t" are looked up separately. Callers use the
    // returned list before calling again, because adding an entry may move earlier ones.
    const std::vector<DeclaredColumn>& of(const std::string& table) {
        for (auto& [name, cols] : known_)
            if (name == table) return cols;
        // A columns_ that tests false yields no columns, so every lookup gives None.
        known_.emplace_back(table, columns_ ? columns_(table) : std::vector<DeclaredColumn>{});
        return known_.back().second;
    }
    std::vector<TableRef> tables_;
    const TableColumns& columns_;
    std::vector<std::pair<std::string, std::vector<DeclaredColumn>>> known_;
};

// INSERT [OR x] INTO table [(columns)] VALUES: the table, the columns and
// the token of VALUES.
struct InsertShape {
    std::string table;
    std::vector<std::string> columns;
    std::size_t values = 0;
};

// Applies only when the first token is INSERT or REPLACE. Example: INSERT INTO t(a,b) VALUES gives
// table t, columns a and b, and values 8. A non-identifier in the list, or anything but VALUES
// after it (INSERT ... SELECT), gives nullopt.
std::optional<InsertShape> insert_shape(const std::vector<Token>& t) {
    std::size_t k = 0;
    if (!is_word(t, k, "INSERT") && !is_word(t, k, "REPLACE")) return std::nullopt;
    ++k;
    if (is_word(t, k, "OR")) k += 2;
    if (!is_word(t, k, "INTO")) return std::nullopt;
    std::size_t last = 0;
    auto name = ref_starting_at(t, k + 1, last);
    if (!name) return std::nullopt;
    InsertShape shape{name->name, {}, 0};
    k = last + 1;
    // An alias after AS is skipped, so it is never taken for the column list.
    if (is_word(t, k, "AS") && ident(t, k + 1)) k += 2;
    if (k < t.size() && t[k].kind == Token::Open) {
        for (++k; k < t.size() && t[k].kind != Token::Close; ++k) {
            if (!ident(t, k)) return std::nullopt;
            shape.columns.push_back(t[k].value);
            if (k + 1 < t.size() && t[k + 1].kind == Token::Comma) ++k;
        }
        ++k;
    }
    if (!is_word(t, k, "VALUES")) return std::nullopt;
    shape.values = k;
    return shape;
}

// The kind of the date column the literal at token k meets (see the header).
DateKind meets_date_column(const std::vector<Token>& t, std::size_t k, DateColumns& dates,
                       const std::optional<InsertShape>& insert) {
    // Tries each shape in order and returns at the first that fits; it gives None when none fits
    // or when the column has no date type.
    std::size_t first = 0, last = 0;
    // col op 'lit'
    if (k >= 2 && comparison(t, k - 1) && !binds_closer(t, k + 1))
        if (auto r = ref_ending_at(t, k - 2, first); r && (first == 0 || !binds_closer(t, first - 1)))
            return dates.kind(*r);
    // 'lit' op col
    if (comparison(t, k + 1) && (k == 0 || !binds_closer(t, k - 1)))
        if (auto r = ref_starting_at(t, k + 2, last); r && !binds_closer(t, last + 1)) return dates.kind(*r);
    // col [NOT] BETWEEN 'lit' AND 'lit'
    std::size_t between = k;
    // In BETWEEN 'a' AND 'b', the first literal has BETWEEN right before it; for the second,
    // BETWEEN sits three tokens back.
    if (k >= 1 && is_word(t, k - 1, "BETWEEN")) between = k - 1;
    else if (k >= 3 && is_word(t, k - 1, "AND") && is_word(t, k - 3, "BETWEEN")) between = k - 3;
    if (between < k && between >= 1) {
        // When NOT sits at token 0, between - 2 wraps to a huge value and the end < t.size() test
        // turns it away.
        std::size_t end = is_word(t, between - 1, "NOT") ? between - 2 : between - 1;
        if (end < t.size())
            if (auto r = ref_ending_at(t, end, first)) return dates.kind(*r);
        return DateKind::None;
    }
    // col [NOT] IN ('lit', ...)
    std::size_t j = k;
    // Walks back over earlier items that are texts or numbers, so j lands on the first item: in d
    // IN ('a', 'b'), for 'b', j ends at 'a'.
    while (j >= 2 && t[j - 1].kind == Token::Comma && (t[j - 2].kind == Token::Text || t[j - 2].kind == Token::Number))
        j -= 2;
    if (j >= 2 && t[j - 1].kind == Token::Open && is_word(t, j - 2, "IN") && k + 1 < t.size() &&
        (t[k + 1].kind == Token::Comma || t[k + 1].kind == Token::Close)) {
        // The same wrap guard applies when NOT sits at token 0.
        std::size_t end = j >= 3 && is_word(t, j - 3, "NOT") ? j - 4 : j - 3;
        if (j >= 3 && end < t.size())
            if (auto r = ref_ending_at(t, end, first)) return dates.kind(*r);
        return DateKind::None;
    }
    // INSERT ... VALUES (..., 'lit', ...): a whole value of a row of VALUES.
    if (insert && k > insert->values && k >= 1 && k + 1 < t.size() &&
        (t[k - 1].kind == Token::Open || t[k - 1].kind == Token::Comma) &&
        (t[k + 1].kind == Token::Comma || t[k + 1].kind == Token::Close)) {
        // Walks back from the literal to the opening parenthesis of its row, counting depth-0
        // commas as the value's position. In INSERT INTO t(a,b) VALUES (1, 'lit'), one comma is
        // passed, so position 1 looks up b. In f('lit'), the parenthesis of f is found first and
        // the result is None.
        int depth = 0;
        std::size_t position = 0;
        for (std::size_t i = k; i-- > insert->values + 1;) {
            // depth-- == 0 compares before decrementing, so only an Open at depth 0 counts as the
            // enclosing one.
            if (t[i].kind == Token::Close) ++depth;
            else if (t[i].kind == Token::Open && depth-- == 0) {
                // The row's own parenthesis: after VALUES or after a row and a comma.
                const bool row = i == insert->values + 1 || (i >= 2 && t[i - 1].kind == Token::Comma && t[i - 2].kind == Token::Close);
                return row ? dates.kind_at(insert->table, insert->columns, position) : DateKind::None;
            } else if (t[i].kind == Token::Comma && depth == 0) {
                ++position;
            }
        }
    }
    return DateKind::None;
}

}  // namespace

// Columns that are unknown or have no date type leave their literals as written.
std::string translate_date_literals(std::string_view sql, const TableColumns& columns) {
    const std::vector<Token> t = tokens_of(sql);
    // A literal written exactly 'yyyy/mm/dd' or 'yyyy/mm/dd hh:mm:ss'.
    auto slash_date = [&](std::size_t k) {
        // The byte length must equal the value plus two quotes, which rules out doubled quotes
        // inside. The last byte must be a quote, which rules out an unclosed text running to the
        // end.
        return t[k].kind == Token::Text && t[k].end - t[k].begin == t[k].value.size() + 2 && is_slash_date(t[k].value) &&
               sql[t[k].end - 1] == '\'';
    };
    // When no literal is a candidate, the text is returned before DateColumns is built, so columns
    // is never called.
    std::size_t k = 0;
    while (k < t.size() && !slash_date(k)) ++k;
    if (k == t.size()) return std::string(sql);
    DateColumns dates(t, columns);
    const std::optional<InsertShape> insert = insert_shape(t);
    std::string out;
    std::size_t copied = 0;
    for (; k < t.size(); ++k) {
        if (!slash_date(k)) continue;
        const DateKind kind = meets_date_column(t, k, dates, insert);
        if (kind == DateKind::None) continue;
        // Bytes between the previous rewrite and this literal are copied as they are, comments and
        // spacing included.
        out.append(sql.substr(copied, t[k].begin - copied));
        std::string iso = t[k].value;
        // Example: 'yyyy/mm/dd' becomes 'yyyy-mm-dd'; a literal with a time keeps it, even beside
        // a Date column.
        iso[4] = '-';
        iso[7] = '-';
        // A day alone, beside a date-time column, is its midnight, written
        // as a stored date-time is written.
        if (kind == DateKind::DateTime && iso.size() == 10) iso += " 00:00:00";
        out += "'" + iso + "'";
        copied = t[k].end;
    }
    // copied stays 0 only when nothing was rewritten, since every rewritten literal ends past byte
    // 0.
    if (copied == 0) return std::string(sql);
    out.append(sql.substr(copied));
    return out;
}

// Default comment reading, with nesting chosen by the caller.
bool is_empty_tail(std::string_view tail, bool nested_comments) {
    return is_empty_tail(tail, CommentScanner(CommentReading{nested_comments, true, false, false, false}));
}

// True for an empty tail, or one holding only white space, semicolons and comments. The scanner is
// a copy, so its run state does not leak back to the caller.
bool is_empty_tail(std::string_view tail, CommentScanner comments) {
    std::size_t i = 0;
    while (i < tail.size()) {
        unsigned char c = static_cast<unsigned char>(tail[i]);
        if (std::isspace(c) || c == ';') {
            ++i;
            continue;
        }
        std::size_t e = comments.skip(tail, i);
        // A byte that starts no comment is code, so the tail is not empty.
        if (e == i) return false;
        i = e;
    }
    return true;
}

std::string leading_keyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c) || c == '(') {
            ++i;
            continue;
        }
        std::size_t e = skip_comment(sql, i);
        if (e == i) break;
        i = e;
    }
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++]))));
    return word;
}

// The find is a quick exit; the walk then steps whole GBK characters, so a trail byte equal to a
// backslash inside a double-byte character is not counted.
bool holds_backslash(std::string_view gbk) {
    if (gbk.find('\\') == std::string_view::npos) return false;
    for (std::size_t i = 0; i < gbk.size(); i += rt::gbk_char_size(gbk, i))
        if (gbk[i] == '\\') return true;
    return false;
}

}  // namespace db::detail
