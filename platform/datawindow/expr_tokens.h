// The expression language's tokens, read one at a time from the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dw::expr_detail {

struct Tok {
    enum K { End, Num, Str, Ident, Sym } k = End;
    std::string text;  // Num: as written; Str: the text with its escapes undone; Ident and Sym as written
    double num = 0;
    std::size_t at = 0;  // byte offset in the expression
};

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}
    // The next token (End at the end of the text); false and `err` set on
    // a character or literal that starts no token.
    bool next(Tok& t, std::string& err);

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace dw::expr_detail
