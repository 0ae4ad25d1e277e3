/*
 * Turns text into tilde-escaped quoted literals and back, reads one literal out of a longer text,
 * and splits sort criteria into expressions and directions. TextScanner walks a text in units: one
 * char_size character, or, inside a literal with Literals::Tilde, a tilde together with the
 * character it escapes. next() first updates the open quote and the parenthesis depth from the
 * unit it leaves, then classify() sizes the new unit. So in_code() and depth() always describe the
 * unit at pos(), and read_literal and sort_items both rely on that.
 */
#include "platform/datawindow/scan.h"

namespace dw {

// A tilde is put before each tilde and each byte equal to quote, so with quote ' the text it's
// becomes it~'s. Only with LineBreaks::Escaped do LF and CR become ~n and ~r.
std::string escape_literal(std::string_view text, char quote, LineBreaks breaks) {
    const bool escape_breaks = breaks == LineBreaks::Escaped;
    std::string r;
    r.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = char_size(text, i);
        char c = text[i];
        if (n == 1 && is_lead_byte(c)) {
            // Half a character ends the text: its missing second byte would
            // be the closing quote.  It is left out.
        } else if (n == 1 && c == '\n' && escape_breaks) {
            r += "~n";
        } else if (n == 1 && c == '\r' && escape_breaks) {
            r += "~r";
        } else {
            if (n == 1 && (c == '~' || c == quote)) r += '~';
            r.append(text.substr(i, n));
        }
        i += n;
    }
    return r;
}

// Uses escape_literal's default line-break handling, so quote("a'b", '\'') gives 'a~'b'.
std::string quote(std::string_view text, char quote_char) {
    return quote_char + escape_literal(text, quote_char) + quote_char;
}

namespace {
// The character a tilde escape stands for (`esc` is what follows the tilde).
void decode_escape(std::string_view esc, std::string& out) {
    if (esc.size() == 1 && esc[0] == 'n') out += '\n';
    else if (esc.size() == 1 && esc[0] == 'r') out += '\r';
    else if (esc.size() == 1 && esc[0] == 't') out += '\t';
    else out.append(esc);  // ~' ~" ~~ and any other: the character itself
}
}  // namespace

// A tilde that is the last byte has nothing to escape and is copied as it stands, so "~~x~n~"
// becomes ~x, a newline, then ~.
std::string unescape(std::string_view inside) {
    std::string r;
    r.reserve(inside.size());
    for (std::size_t i = 0; i < inside.size();) {
        if (inside[i] == '~' && i + 1 < inside.size()) {
            std::size_t n = char_size(inside, i + 1);
            decode_escape(inside.substr(i + 1, n), r);
            i += 1 + n;
        } else {
            std::size_t n = char_size(inside, i);
            r.append(inside.substr(i, n));
            i += n;
        }
    }
    return r;
}

// s[i] must be the opening quote. On true, i moves just past the closing quote: s = "x = 'ab' y"
// with i = 4 gives out "ab" and i = 8. On false, i is unchanged and out holds what was read before
// the text ran out.
bool read_literal(std::string_view s, std::size_t& i, std::string& out) {
    out.clear();
    TextScanner sc(s.substr(i));
    // The opening quote, then the literal's units up to its closing quote.
    for (sc.next(); !sc.at_end(); sc.next()) {
        std::string_view u = sc.unit();
        if (u.size() == 1 && u[0] == s[i]) {
            i += sc.pos() + 1;
            return true;
        }
        if (u[0] == '~' && u.size() > 1) decode_escape(u.substr(1), out);
        else out.append(u);
    }
    return false;
}

TextScanner::TextScanner(std::string_view text, Literals kind) : s_(text), kind_(kind) { classify(); }

// A quote character is never code: an opening one is not yet inside a literal, and a closing one
// still is.
void TextScanner::classify() {
    if (at_end()) {
        len_ = 0;
        return;
    }
    len_ = char_size(s_, i_);
    if (quote_) {
        code_ = false;
        // A tilde escape is one unit with the character it escapes.
        if (kind_ == Literals::Tilde && s_[i_] == '~' && i_ + 1 < s_.size()) len_ = 1 + char_size(s_, i_ + 1);
    } else {
        code_ = !(len_ == 1 && (s_[i_] == '\'' || s_[i_] == '"'));
    }
}

// depth_ has no lower bound, so a ')' without a matching '(' leaves it negative for the rest of
// the text.
void TextScanner::next() {
    if (at_end()) return;
    char c = s_[i_];
    if (len_ == 1) {
        if (quote_) {
            if (c == quote_) quote_ = 0;
        } else if (c == '\'' || c == '"') {
            quote_ = c;
        } else if (c == '(') {
            ++depth_;
        } else if (c == ')') {
            --depth_;
        }
    }
    i_ += len_;
    classify();
}

// Commas split items only outside literals and parentheses, so "name d, f(a,b)" gives name
// descending and f(a,b) ascending. An empty text gives an empty list, while an empty item among
// several, as in "a,,b", gives nullopt.
std::optional<std::vector<SortItem>> sort_items(std::string_view criteria) {
    std::vector<std::string> keys(1);
    for (TextScanner sc(criteria); !sc.at_end(); sc.next()) {
        if (sc.in_code() && sc.depth() == 0 && sc.byte() == ',') {
            keys.emplace_back();
            continue;
        }
        keys.back() += sc.unit();
    }
    std::vector<SortItem> out;
    for (std::string& s : keys) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        const std::size_t b = s.find_first_not_of(" \t");
        if (b == std::string::npos) {
            if (keys.size() == 1) return out;  // "": no sort
            return std::nullopt;
        }
        SortItem item{s.substr(b), false};
        const std::size_t sp = item.expression.find_last_of(" \t)");
        // When the expression ends in ')', no direction word follows it, so "f(x asc)" stays
        // whole.
        if (sp != std::string::npos && item.expression[sp] != ')') {
            const std::string dir = rt::lower_ascii(item.expression.substr(sp + 1));
            if (dir == "a" || dir == "asc" || dir == "d" || dir == "desc") {
                item.descending = dir[0] == 'd';
                item.expression.erase(sp);
                while (!item.expression.empty() && (item.expression.back() == ' ' || item.expression.back() == '\t'))
                    item.expression.pop_back();
            }
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace dw
