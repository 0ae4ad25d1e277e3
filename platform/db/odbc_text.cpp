#include "platform/db/odbc_text.h"

#include <cctype>

#include "platform/db/sql_text.h"

namespace db::detail {
namespace {

bool name_start(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool name_byte(unsigned char c) { return std::isalnum(c) || c == '_'; }
// A byte that continues an unquoted PostgreSQL name (UTF-8 bytes included).
bool pg_name_byte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// One way of reading the text.
struct Reading {
    SqlDialect dialect = SqlDialect::Generic;
    bool escapes = false;   // a backslash escapes the next byte inside '...' texts
    bool dq_texts = false;  // MySQL: "..." is a text (no ANSI_QUOTES), with the same escapes
    CommentReading comments;
};

// The readings a server may give a text: the one its settings and dialect
// say, or where one is unknown every one it could have: each reading of
// its comments (comment_readings) with each reading of a backslash.  The
// first is the one the statement and its host variables are found by.
std::vector<Reading> readings_of(SqlDialect dialect, BackslashReading backslashes) {
    const bool plain = backslashes != BackslashReading::Escape;
    const bool escape = backslashes != BackslashReading::Plain;
    // "..." may be a text on MySQL and Informix, and so on a server of no
    // known dialect.
    const bool dq = dialect == SqlDialect::MySQL || dialect == SqlDialect::Informix || dialect == SqlDialect::Generic;
    std::vector<Reading> out;
    for (const CommentReading& comments : comment_readings(dialect)) {
        // MySQL's "..." text without escapes reads as a name.
        if (plain) out.push_back({dialect, false, false, comments});
        if (escape) {
            out.push_back({dialect, true, false, comments});
            if (dq) out.push_back({dialect, true, true, comments});
        }
    }
    return out;
}

// Whether a PostgreSQL dollar quote ($$ or $tag$) opens at s[i].
bool dollar_quote(std::string_view s, std::size_t i) {
    if (s[i] != '$' || (i > 0 && pg_name_byte(static_cast<unsigned char>(s[i - 1])))) return false;
    std::size_t j = i + 1;
    if (j < s.size() && (name_start(static_cast<unsigned char>(s[j])) || static_cast<unsigned char>(s[j]) >= 0x80))
        while (j < s.size() && s[j] != '$' && pg_name_byte(static_cast<unsigned char>(s[j]))) ++j;
    return j < s.size() && s[j] == '$';
}

// How a PostgreSQL text whose quote is s[i] reads a backslash, by the
// letters just before the quote (at the start of a word): E'' always as an
// escape, B'', X'' and U&'' never, any other as the setting says.
bool pg_escapes(std::string_view s, std::size_t i, bool setting) {
    auto word_start = [&](std::size_t at) { return at == 0 || !pg_name_byte(static_cast<unsigned char>(s[at - 1])); };
    if (i >= 1 && word_start(i - 1)) {
        const char p = s[i - 1];
        if (p == 'E' || p == 'e') return true;
        if (p == 'B' || p == 'b' || p == 'X' || p == 'x') return false;
    }
    if (i >= 2 && s[i - 1] == '&' && (s[i - 2] == 'U' || s[i - 2] == 'u') && word_start(i - 2)) return false;
    return setting;
}

// The quote that continues a PostgreSQL text ending at s[e]: texts parted
// only by white space that holds a line break (and line comments) are one
// text, read the way its first part is (E'a'⏎'\'' is one E'' text).  npos
// when none follows.
std::size_t pg_continuation(std::string_view s, std::size_t e) {
    bool line_break = false;
    std::size_t j = e;
    while (j < s.size()) {
        const char c = s[j];
        if (c == '\n' || c == '\r') {
            line_break = true;
            ++j;
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++j;
        } else if (s.compare(j, 2, "--") == 0) {
            while (j < s.size() && s[j] != '\n' && s[j] != '\r') ++j;
        } else {
            break;
        }
    }
    return line_break && j < s.size() && s[j] == '\'' ? j : std::string_view::npos;
}

// End (exclusive) of the quoted run or comment that starts at s[i], or i
// when none starts there.  Names ("...", `...`, [...]) never take escapes.
std::size_t skipped_end(std::string_view s, std::size_t i, const Reading& r, CommentScanner& comments) {
    const char c = s[i];
    if (r.dialect != SqlDialect::PostgreSQL) {
        if (c == '\'') return skip_quoted(s, i, c, r.escapes);
        if (c == '"') return skip_quoted(s, i, c, r.dq_texts && r.escapes);
        if (c == '`' || c == '[') return skip_quoted(s, i, c == '[' ? ']' : c, false);
        return comments.skip(s, i);
    }
    if (c == '\'') {
        const bool escapes = pg_escapes(s, i, r.escapes);
        std::size_t e = skip_quoted(s, i, c, escapes);
        for (std::size_t q; (q = pg_continuation(s, e)) != std::string_view::npos;) e = skip_quoted(s, q, c, escapes);
        return e;
    }
    if (c == '"') return skip_quoted(s, i, c, false);
    return comments.skip(s, i);
}

struct Found {
    std::size_t end = std::string_view::npos;  // the first statement's ';'
    bool dollar = false;                       // a dollar quote stopped the reading
    CommentScanner comments;                   // where the comments stood at the ';'
};

// Reads `s` up to the end of its first statement; with `out`, copies it
// there with every host variable written `?`.
Found read(std::string_view s, const Reading& r, OdbcText* out) {
    CommentScanner comments(r.comments);
    std::size_t i = 0;
    auto copy_to = [&](std::size_t end) {
        if (out) out->sql.append(s.substr(i, end - i));
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (r.dialect == SqlDialect::PostgreSQL && dollar_quote(s, i)) return {std::string_view::npos, true, comments};
        if (const std::size_t e = skipped_end(s, i, r, comments); e > i) {
            copy_to(e);
            continue;
        }
        if (c == ';') return {i, false, comments};
        if (out && c == '?') {
            out->names.emplace_back();
            out->markers.push_back(static_cast<int>(out->names.size()));
            out->sql.push_back('?');
            ++i;
            continue;
        }
        if (out && c == ':') {
            if (i + 1 < s.size() && s[i + 1] == ':') {  // a cast: x::int
                copy_to(i + 2);
                continue;
            }
            const bool after_colon = i > 0 && s[i - 1] == ':';
            if (!after_colon && i + 1 < s.size() && name_start(static_cast<unsigned char>(s[i + 1]))) {
                std::size_t e = i + 2;
                while (e < s.size() && name_byte(static_cast<unsigned char>(s[e]))) ++e;
                std::string name(s.substr(i + 1, e - i - 1));
                int n = 0;
                for (std::size_t k = 0; k < out->names.size(); ++k)
                    if (out->names[k] == name) n = static_cast<int>(k + 1);
                if (n == 0) {
                    out->names.push_back(name);
                    n = static_cast<int>(out->names.size());
                }
                out->markers.push_back(n);
                out->sql.push_back('?');
                i = e;
                continue;
            }
        }
        copy_to(i + 1);
    }
    return {std::string_view::npos, false, comments};
}

}  // namespace

OdbcText odbc_text(std::string_view s, SqlDialect dialect, BackslashReading backslashes) {
    OdbcText out;
    out.sql.reserve(s.size());
    const std::vector<Reading> readings = readings_of(dialect, backslashes);
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const Found found = read(s, readings[k], k == 0 ? &out : nullptr);
        if (found.dollar) {
            out.refused = "dollar-quoted text ($$...$$, $tag$...$tag$) is not accepted";
            return out;
        }
        if (found.end == std::string_view::npos) continue;
        const std::string_view tail = s.substr(found.end);
        if (out.rest.empty() && !is_empty_tail(tail, found.comments)) out.rest = std::string(tail);
    }
    return out;
}

}  // namespace db::detail
