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
    bool postgres = false;
    bool backslashes = false;  // a backslash escapes the next byte in every quoted run
};

// End (exclusive) of a /* */ comment from s[i] whose inner /* */ pairs nest.
std::size_t nested_comment_end(std::string_view s, std::size_t i) {
    std::size_t depth = 0;
    for (std::size_t j = i; j + 1 < s.size(); ++j) {
        if (s[j] == '/' && s[j + 1] == '*') {
            ++depth;
            ++j;
        } else if (s[j] == '*' && s[j + 1] == '/') {
            ++j;
            if (--depth == 0) return j + 1;
        }
    }
    return s.size();
}

// Whether a PostgreSQL dollar quote ($$ or $tag$) opens at s[i].
bool dollar_quote(std::string_view s, std::size_t i) {
    if (s[i] != '$' || (i > 0 && pg_name_byte(static_cast<unsigned char>(s[i - 1])))) return false;
    std::size_t j = i + 1;
    if (j < s.size() && (name_start(static_cast<unsigned char>(s[j])) || static_cast<unsigned char>(s[j]) >= 0x80))
        while (j < s.size() && s[j] != '$' && pg_name_byte(static_cast<unsigned char>(s[j]))) ++j;
    return j < s.size() && s[j] == '$';
}

// End (exclusive) of the quoted run or comment that starts at s[i], or i
// when none starts there.
std::size_t skipped_end(std::string_view s, std::size_t i, const Reading& r) {
    const char c = s[i];
    if (!r.postgres) {
        if (c == '\'' || c == '"') return skip_quoted(s, i, c, r.backslashes);
        if (c == '`' || c == '[') return skip_quoted(s, i, c == '[' ? ']' : c, false);
        return skip_comment(s, i);
    }
    if (c == '\'') {
        // E'...' (E at the start of a word) takes backslash escapes.
        const bool escapes = i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') &&
                             (i == 1 || !pg_name_byte(static_cast<unsigned char>(s[i - 2])));
        return skip_quoted(s, i, c, r.backslashes || escapes);
    }
    if (c == '"') return skip_quoted(s, i, c, r.backslashes);
    if (s.compare(i, 2, "/*") == 0) return nested_comment_end(s, i);
    return skip_comment(s, i);
}

struct Found {
    std::size_t end = std::string_view::npos;  // the first statement's ';'
    bool dollar = false;                       // a dollar quote stopped the reading
};

// Reads `s` up to the end of its first statement; with `out`, copies it
// there with every host variable written `?`.
Found read(std::string_view s, const Reading& r, OdbcText* out) {
    std::size_t i = 0;
    auto copy_to = [&](std::size_t end) {
        if (out) out->sql.append(s.substr(i, end - i));
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (r.postgres && dollar_quote(s, i)) return {std::string_view::npos, true};
        if (const std::size_t e = skipped_end(s, i, r); e > i) {
            copy_to(e);
            continue;
        }
        if (c == ';') return {i, false};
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
    return {};
}

}  // namespace

OdbcText odbc_text(std::string_view s, SqlDialect dialect) {
    OdbcText out;
    out.sql.reserve(s.size());
    const bool postgres = dialect == SqlDialect::PostgreSQL;
    const Found plain = read(s, Reading{postgres, false}, &out);
    const Found escaped = read(s, Reading{postgres, true}, nullptr);
    if (plain.dollar || escaped.dollar) {
        out.refused = "dollar-quoted text ($$...$$, $tag$...$tag$) is not accepted";
        return out;
    }
    if (plain.end != std::string_view::npos) out.rest = std::string(s.substr(plain.end));
    if (is_empty_tail(out.rest) && escaped.end != std::string_view::npos && !is_empty_tail(s.substr(escaped.end)))
        out.rest = std::string(s.substr(escaped.end));
    return out;
}

}  // namespace db::detail
