// The top-level scanner of SQL texts (see sql_scan.h).
#include "platform/db/sql_scan.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/runtime/encoding.h"

namespace db {
namespace {

// A byte that continues a name or keyword: letters, digits, _ $ # and the
// bytes of double-byte characters; and the dot of a qualified name (the
// column "order" of t.order is no keyword).
bool word_byte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '.' || c >= 0x80;
}

// One unit of the text: its bytes and its first byte.
struct Unit {
    std::size_t pos = 0, len = 0;
    char ch = 0;
    bool top = false;   // code at parenthesis depth 0 (not a quote or bracket)
    bool word = false;  // code that continues a name
};

class Walk {
public:
    explicit Walk(std::string_view s, const detail::CommentReading& comments = {}) : s_(s), comments_(comments, true) {}

    bool next(Unit& u) {
        gap_comment_ = false;
        while (i_ < s_.size()) {
            read(i_, u);
            if (close_) {  // inside a quoted text or name
                i_ += u.len;
                if (u.ch == close_) {
                    Unit peek;
                    if (close_ != ']' && i_ < s_.size() && (read(i_, peek), peek.ch == close_)) {
                        i_ += peek.len;  // a doubled closing quote stays inside
                    } else {
                        close_ = 0;
                    }
                }
                u.top = u.word = false;
                return true;
            }
            if (u.len == 1) {
                bool closed = true;
                if (const std::size_t e = comments_.skip(s_, i_, &closed); e > i_) {
                    i_ = e;
                    gap_comment_ = true;
                    open_end_ = !closed;
                    continue;
                }
            }
            i_ += u.len;
            const char c = u.ch;
            u.top = u.word = false;
            if (c == '\'' || c == '"' || c == '`') {
                close_ = c;
            } else if (c == '[') {
                close_ = ']';
            } else if (c == '(') {
                if (depth_ < 1000000000) ++depth_;
            } else if (c == ')') {
                if (depth_ > 0) --depth_;
            } else {
                u.top = depth_ == 0;
                u.word = word_byte(static_cast<unsigned char>(c));
            }
            return true;
        }
        return false;
    }

    // Whether the bytes skipped before the unit handed over last (before
    // the end, once next() has answered false) hold a comment.
    bool gap_comment() const noexcept { return gap_comment_; }
    // Once next() has answered false: whether the text ended inside a
    // comment (one not closed, or one whose content runs).
    bool ended_in_comment() const noexcept { return open_end_ || comments_.in_run(); }

private:
    void read(std::size_t at, Unit& u) const {
        u.pos = at;
        u.ch = s_[at];
        u.len = rt::gbk_char_size(s_, at);
    }

    std::string_view s_;
    detail::CommentScanner comments_;
    std::size_t i_ = 0;
    char close_ = 0;
    int depth_ = 0;
    bool gap_comment_ = false;
    bool open_end_ = false;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The end of `keyword` matched at s[at] (a blank in it matching a run of
// white space and comments, read as `comments` reads them), or npos.
std::size_t match_at(std::string_view s, std::size_t at, std::string_view keyword,
                     const detail::CommentReading& comments) {
    std::size_t j = at;
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        if (keyword[k] == ' ') {
            const std::size_t gap = j;
            for (;;) {
                if (j < s.size() && is_blank(s[j])) {
                    ++j;
                    continue;
                }
                detail::CommentScanner scanner(comments, true);
                const std::size_t e = j < s.size() ? scanner.skip(s, j) : j;
                if (e == j) break;
                j = e;
            }
            if (j == gap) return std::string_view::npos;
            continue;
        }
        if (j >= s.size() || std::toupper(static_cast<unsigned char>(s[j])) !=
                                 std::toupper(static_cast<unsigned char>(keyword[k])))
            return std::string_view::npos;
        ++j;
    }
    // The word ends where a comment begins, as everywhere else (MySQL's #
    // is a comment there, though a name may hold one elsewhere).
    if (j < s.size() && word_byte(static_cast<unsigned char>(s[j]))) {
        detail::CommentScanner scanner(comments, true);
        if (scanner.skip(s, j) == j) return std::string_view::npos;
    }
    return j;
}

}  // namespace

std::size_t find_top_level_keyword(std::string_view sql, std::string_view keyword, std::size_t from, std::size_t* end,
                                   const detail::CommentReading& comments) {
    if (keyword.empty()) return std::string_view::npos;
    Walk w(sql, comments);
    Unit u;
    bool after_word = false;
    while (w.next(u)) {
        // A comment parts two words as white space does.
        if (w.gap_comment()) after_word = false;
        if (u.top && !after_word && u.pos >= from) {
            std::size_t e = match_at(sql, u.pos, keyword, comments);
            if (e != std::string_view::npos) {
                if (end) *end = e;
                return u.pos;
            }
        }
        after_word = u.word;
    }
    return std::string_view::npos;
}

bool begins_with_keyword(std::string_view sql, std::string_view keyword, const detail::CommentReading& comments) {
    if (keyword.empty()) return false;
    Walk w(sql, comments);
    Unit u;
    while (w.next(u)) {
        if (u.top && u.len == 1 && is_blank(u.ch)) continue;
        return u.top && match_at(sql, u.pos, keyword, comments) != std::string_view::npos;
    }
    return false;
}

std::vector<std::string_view> split_top_level(std::string_view sql, const detail::CommentReading& comments) {
    std::vector<std::string_view> pieces;
    Walk w(sql, comments);
    Unit u;
    std::size_t start = 0;
    while (w.next(u))
        if (u.top && u.ch == ',' && u.len == 1) {
            pieces.push_back(sql.substr(start, u.pos - start));
            start = u.pos + 1;
        }
    pieces.push_back(sql.substr(start));
    return pieces;
}

namespace {

// A top-level token of a text: a word (a name, number or keyword, dots
// included), a group (a quoted text or name, or a parenthesised part, with
// everything inside) or one other byte.  `blank_before` tells whether white
// space (or a comment) separates it from the token before.
struct Token {
    enum Kind { Word, Group, Other } kind;
    std::size_t pos, end;
    bool blank_before;
};

std::vector<Token> top_level_tokens(std::string_view s, const detail::CommentReading& comments) {
    std::vector<Token> out;
    Walk w(s, comments);
    Unit u;
    std::size_t last_end = 0;
    bool blank = false;
    while (w.next(u)) {
        if (u.pos != last_end) blank = true;  // a comment was skipped
        last_end = u.pos + u.len;
        if (u.top && u.len == 1 && is_blank(u.ch)) {
            blank = true;
            continue;
        }
        const Token::Kind kind = u.top ? (u.word ? Token::Word : Token::Other) : Token::Group;
        if (!blank && !out.empty() && out.back().kind == kind && kind != Token::Other) {
            out.back().end = last_end;  // the token goes on
            continue;
        }
        out.push_back({kind, u.pos, last_end, blank});
        blank = false;
    }
    return out;
}

bool word_is(std::string_view s, const Token& t, std::string_view word) {
    return t.kind == Token::Word && rt::iequals(s.substr(t.pos, t.end - t.pos), word);
}

template <std::size_t N>
bool word_in(std::string_view s, const Token& t, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words)
        if (word_is(s, t, w)) return true;
    return false;
}

// A token that can name an alias: a plain name (not starting with a digit)
// or a quoted name.
bool alias_name(std::string_view s, const Token& t) {
    if (t.kind == Token::Word) return !std::isdigit(static_cast<unsigned char>(s[t.pos]));
    return t.kind == Token::Group && (s[t.pos] == '"' || s[t.pos] == '[' || s[t.pos] == '`');
}

// `s` without the white space and comments around its code: a comment
// beside an item of a select list is no part of the item (a -- comment
// left at its end would take in whatever is written after the item).
std::string_view trimmed(std::string_view s, const detail::CommentReading& comments) {
    Walk w(s, comments);
    Unit u;
    std::size_t b = s.size(), e = 0;
    while (w.next(u)) {
        if (u.top && u.len == 1 && is_blank(u.ch)) continue;
        if (b == s.size()) b = u.pos;
        e = u.pos + u.len;
    }
    return b < e ? s.substr(b, e - b) : std::string_view();
}

// An item of a select list without its alias.
std::string_view without_alias(std::string_view item, const detail::CommentReading& comments) {
    item = trimmed(item, comments);
    const std::vector<Token> t = top_level_tokens(item, comments);
    const std::size_t n = t.size();
    if (n >= 3 && word_is(item, t[n - 2], "AS") && alias_name(item, t[n - 1]))
        return trimmed(item.substr(0, t[n - 2].pos), comments);
    // Words after which a name is an operand, not an alias; names that are
    // values or ends themselves.
    static constexpr std::array<std::string_view, 17> operators = {
        "AND", "OR", "NOT", "IS", "LIKE", "GLOB", "IN", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE",
        "DISTINCT", "ALL", "AS", "ESCAPE", "COLLATE"};
    static constexpr std::array<std::string_view, 4> values = {"END", "NULL", "TRUE", "FALSE"};
    if (n >= 2 && t[n - 1].blank_before && alias_name(item, t[n - 1]) && !word_in(item, t[n - 1], values) &&
        !word_in(item, t[n - 1], operators) && t[n - 2].kind != Token::Other && !word_in(item, t[n - 2], operators))
        return trimmed(item.substr(0, t[n - 1].pos), comments);
    return item;
}

}  // namespace

std::vector<std::string> select_list(std::string_view sql, const detail::CommentReading& comments) {
    const std::vector<Token> t = top_level_tokens(sql, comments);
    if (t.empty() || !word_is(sql, t[0], "SELECT")) return {};
    std::size_t start = t[0].end;
    if (t.size() > 1 && (word_is(sql, t[1], "DISTINCT") || word_is(sql, t[1], "ALL"))) start = t[1].end;
    std::size_t end = find_top_level_keyword(sql, "FROM", start, nullptr, comments);
    if (end == std::string_view::npos) end = sql.size();
    std::vector<std::string> items;
    for (std::string_view piece : split_top_level(sql.substr(start, end - start), comments))
        items.emplace_back(without_alias(piece, comments));
    return items;
}

bool takes_condition(std::string_view sql, const detail::CommentReading& comments) {
    for (std::string_view word : {"UNION", "INTERSECT", "EXCEPT"})
        if (find_top_level_keyword(sql, word, 0, nullptr, comments) != std::string_view::npos) return false;
    Walk w(sql, comments);
    Unit u;
    while (w.next(u)) {
    }
    return !w.ended_in_comment();
}

bool in_comment(std::string_view sql, std::size_t pos, const detail::CommentReading& comments) {
    if (pos >= sql.size()) return false;
    // The walk hands over every byte but those of comments and the second
    // quote of a doubled one: `pos` in a gap before a unit (or before the
    // end) is in a comment when the gap holds one.
    Walk w(sql, comments);
    Unit u;
    while (w.next(u)) {
        if (pos < u.pos) return w.gap_comment();
        if (pos < u.pos + u.len) return false;
    }
    return w.gap_comment();
}

}  // namespace db
