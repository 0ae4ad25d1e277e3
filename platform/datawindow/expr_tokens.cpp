/*
 * Reads the expression text one token at a time for the parser, which calls next once per token it
 * advances over. Each call skips blanks, tabs and line breaks, notes the token's byte offset for
 * error messages, then tries the kinds in turn: number, quoted text, identifier, two-character
 * symbol, one-character symbol. A character that starts none of them sets the error and stops the
 * reading.
 */
#include "platform/datawindow/expr_tokens.h"

#include "platform/datawindow/scan.h"
#include "platform/datawindow/syntax.h"
#include "platform/datawindow/value.h"

namespace dw::expr_detail {

namespace {
// A lead byte (is_lead_byte) may start a name, so names may begin with a multibyte character.
bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || is_lead_byte(c); }
// The dot is a name character, so "emp.salary" reads as one identifier.
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9') || c == '#' || c == '$' || c == '.'; }
}  // namespace

bool Lexer::next(Tok& t, std::string& err) {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    t = Tok();
    t.at = i_;
    if (i_ >= s_.size()) return true;
    char c = s_[i_];
    // A dot starts a number only before a digit: ".5" is a number, while a lone "." falls through
    // to the error.
    if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9')) {
        std::size_t b = i_;
        while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.')) ++i_;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            std::size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            // The exponent is taken only when a digit follows its 'e' and optional sign: "1e3" is
            // one number, while "2ex" is the number 2 followed by the identifier "ex".
            if (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') {
                i_ = j;
                while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            }
        }
        auto n = parse_number(s_.substr(b, i_ - b));
        if (!n) {
            err = "bad number at " + std::to_string(b);
            return false;
        }
        t.k = Tok::Num;
        t.num = *n;
        t.text = std::string(s_.substr(b, i_ - b));
        return true;
    }
    if (c == '"' || c == '\'') {
        SynReader r(s_, i_);
        SynError e;
        if (!r.quoted(t.text, e)) {
            err = "unterminated string at " + std::to_string(i_);
            return false;
        }
        i_ = r.pos();
        t.k = Tok::Str;
        return true;
    }
    if (ident_start(c)) {
        std::size_t b = i_;
        while (i_ < s_.size() && ident_char(s_[i_])) i_ += char_size(s_, i_);
        t.k = Tok::Ident;
        t.text = std::string(s_.substr(b, i_ - b));
        return true;
    }
    // The two-character symbols are tried first, so "<=" is not read as "<" followed by "=".
    static const char* const two[] = {"<>", "!=", "<=", ">="};
    for (auto* s : two)
        if (s_.substr(i_, 2) == s) {
            t.k = Tok::Sym;
            t.text = s;
            i_ += 2;
            return true;
        }
    if (std::string_view("+-*/^=<>(),").find(c) != std::string_view::npos) {
        t.k = Tok::Sym;
        t.text = std::string(1, c);
        ++i_;
        return true;
    }
    err = "unexpected '" + std::string(1, c) + "' at " + std::to_string(i_);
    return false;
}

}  // namespace dw::expr_detail
