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

}  // namespace

std::size_t skip_comment(std::string_view s, std::size_t i) {
    if (s.compare(i, 2, "--") == 0) {
        // A carriage return ends it too, as it does for a server.
        std::size_t e = s.find_first_of("\r\n", i);
        return e == std::string_view::npos ? s.size() : e + 1;
    }
    if (s.compare(i, 2, "/*") == 0) {
        std::size_t e = s.find("*/", i + 2);
        return e == std::string_view::npos ? s.size() : e + 2;
    }
    return i;
}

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
