// The top-level scanner of SQL texts (see sql_scan.h).
#include "platform/db/sql_scan.h"

#include <cctype>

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
