#include "platform/db/sql_text.h"

#include <cctype>

namespace db::detail {
namespace {

bool digits(std::string_view s, std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[at + i]))) return false;
    return true;
}

// 'yyyy/mm/dd' or 'yyyy/mm/dd hh:mm:ss' (the content between the quotes).
bool is_slash_date(std::string_view v) {
    if (v.size() != 10 && v.size() != 19) return false;
    if (!digits(v, 0, 4) || v[4] != '/' || !digits(v, 5, 2) || v[7] != '/' || !digits(v, 8, 2)) return false;
    if (v.size() == 10) return true;
    return v[10] == ' ' && digits(v, 11, 2) && v[13] == ':' && digits(v, 14, 2) && v[16] == ':' && digits(v, 17, 2);
}

// End (exclusive) of a comment starting at i, or i when there is none.
std::size_t skip_comment(std::string_view s, std::size_t i) {
    if (s.compare(i, 2, "--") == 0) {
        std::size_t e = s.find('\n', i);
        return e == std::string_view::npos ? s.size() : e + 1;
    }
    if (s.compare(i, 2, "/*") == 0) {
        std::size_t e = s.find("*/", i + 2);
        return e == std::string_view::npos ? s.size() : e + 2;
    }
    return i;
}

// End (exclusive) of a quoted run starting at s[i] with closing `close`;
// a doubled closing character stays inside.
std::size_t skip_quoted(std::string_view s, std::size_t i, char close) {
    std::size_t j = i + 1;
    while (j < s.size()) {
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

}  // namespace

std::string translate_date_literals(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t end = i;
        if (c == '\'') {
            end = skip_quoted(sql, i, '\'');
            std::string_view lit = sql.substr(i, end - i);
            if (lit.size() >= 2 && lit.back() == '\'' && is_slash_date(lit.substr(1, lit.size() - 2))) {
                std::string iso(lit);
                iso[5] = '-';
                iso[8] = '-';
                out += iso;
            } else {
                out += lit;
            }
            i = end;
            continue;
        }
        if (c == '"' || c == '`') end = skip_quoted(sql, i, c);
        else if (c == '[') end = skip_quoted(sql, i, ']');
        else if (c == '-' || c == '/') end = skip_comment(sql, i);
        if (end > i) {
            out.append(sql.substr(i, end - i));
            i = end;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

bool is_empty_tail(std::string_view tail) {
    std::size_t i = 0;
    while (i < tail.size()) {
        unsigned char c = static_cast<unsigned char>(tail[i]);
        if (std::isspace(c) || c == ';') {
            ++i;
            continue;
        }
        std::size_t e = skip_comment(tail, i);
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

}  // namespace db::detail

// ---------------------------------------------------------------------------
// The top-level scanner

namespace db {
namespace {

bool is_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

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
    explicit Walk(std::string_view s) : s_(s) {}

    bool next(Unit& u) {
        while (i_ < s_.size()) {
            read(i_, u);
            i_ += u.len;
            if (close_) {  // inside a quoted text or name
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
            const char c = u.ch;
            if (u.len == 1 && c == '-' && i_ < s_.size() && s_[i_] == '-') {
                std::size_t e = s_.find('\n', i_);
                i_ = e == std::string_view::npos ? s_.size() : e + 1;
                continue;
            }
            if (u.len == 1 && c == '/' && i_ < s_.size() && s_[i_] == '*') {
                std::size_t e = s_.find("*/", i_ + 1);
                i_ = e == std::string_view::npos ? s_.size() : e + 2;
                continue;
            }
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

private:
    void read(std::size_t at, Unit& u) const {
        u.pos = at;
        u.ch = s_[at];
        u.len = is_lead(static_cast<unsigned char>(s_[at])) && at + 1 < s_.size() ? 2 : 1;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    char close_ = 0;
    int depth_ = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The end of `keyword` matched at s[at] (a blank in it matching a run of
// white space), or npos.
std::size_t match_at(std::string_view s, std::size_t at, std::string_view keyword) {
    std::size_t j = at;
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        if (keyword[k] == ' ') {
            if (j >= s.size() || !is_blank(s[j])) return std::string_view::npos;
            while (j < s.size() && is_blank(s[j])) ++j;
            continue;
        }
        if (j >= s.size() || std::toupper(static_cast<unsigned char>(s[j])) !=
                                 std::toupper(static_cast<unsigned char>(keyword[k])))
            return std::string_view::npos;
        ++j;
    }
    if (j < s.size() && word_byte(static_cast<unsigned char>(s[j]))) return std::string_view::npos;
    return j;
}

}  // namespace

std::size_t find_top_level_keyword(std::string_view sql, std::string_view keyword, std::size_t from, std::size_t* end) {
    if (keyword.empty()) return std::string_view::npos;
    Walk w(sql);
    Unit u;
    bool after_word = false;
    while (w.next(u)) {
        if (u.top && !after_word && u.pos >= from) {
            std::size_t e = match_at(sql, u.pos, keyword);
            if (e != std::string_view::npos) {
                if (end) *end = e;
                return u.pos;
            }
        }
        after_word = u.word;
    }
    return std::string_view::npos;
}

std::vector<std::string_view> split_top_level(std::string_view sql) {
    std::vector<std::string_view> pieces;
    Walk w(sql);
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

}  // namespace db
