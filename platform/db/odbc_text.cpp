#include "platform/db/odbc_text.h"

#include <cctype>

#include "platform/db/sql_text.h"

namespace db::detail {
namespace {

bool name_start(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool name_byte(unsigned char c) { return std::isalnum(c) || c == '_'; }

}  // namespace

OdbcText odbc_text(std::string_view s) {
    OdbcText out;
    out.sql.reserve(s.size());
    std::size_t i = 0;
    auto copy_to = [&](std::size_t end) {
        out.sql.append(s.substr(i, end - i));
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            copy_to(skip_quoted(s, i, c == '[' ? ']' : c));
            continue;
        }
        if (const std::size_t e = skip_comment(s, i); e > i) {
            copy_to(e);
            continue;
        }
        if (c == ';') {
            out.rest = std::string(s.substr(i));
            break;
        }
        if (c == '?') {
            out.names.emplace_back();
            out.markers.push_back(static_cast<int>(out.names.size()));
            out.sql.push_back('?');
            ++i;
            continue;
        }
        if (c == ':') {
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
                for (std::size_t k = 0; k < out.names.size(); ++k)
                    if (out.names[k] == name) n = static_cast<int>(k + 1);
                if (n == 0) {
                    out.names.push_back(name);
                    n = static_cast<int>(out.names.size());
                }
                out.markers.push_back(n);
                out.sql.push_back('?');
                i = e;
                continue;
            }
        }
        out.sql.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace db::detail
