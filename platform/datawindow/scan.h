// Reading and writing the engine's texts: one GBK-aware scanner for object
// syntax, Describe and Modify requests, sort criteria, expressions and the
// literals inside them.
//
// A double-byte GBK character (a lead byte 0x81..0xFE and the byte after it)
// is one unit everywhere: its trail byte is never taken for a quote, a tilde,
// a bracket or a blank.  Literals are quoted with ' or "; inside them a tilde
// escapes the next character: ~~ ~' ~" stand for themselves, ~n ~r ~t for a
// line feed, a return and a tab.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/encoding.h"

namespace dw {

inline bool is_lead_byte(char c) noexcept { return rt::is_gbk_lead(static_cast<unsigned char>(c)); }

// The bytes of the character at `i`: 2 for a double-byte character, else 1.
inline std::size_t char_size(std::string_view s, std::size_t i) noexcept { return rt::gbk_char_size(s, i); }

// The engine's literals are written here and nowhere else.
//
// The inside of a literal quoted with `quote`: a tilde and that quote get a
// tilde in front, a line feed and a return become ~n and ~r (a tab stays: a
// property value is "default<TAB>expression").  The second byte of a
// double-byte character is never escaped, whatever it is (0x7E is a tilde).
// A lead byte that ends the text (half a character, as a cut by bytes leaves
// it) is left out: read back, it would take the closing quote for its second
// byte.  LineBreaks::Kept leaves line feeds and returns as they are: the
// SELECT that Describe answers stays SQL text that a scanner reads.
enum class LineBreaks { Escaped, Kept };
std::string escape_literal(std::string_view text, char quote, LineBreaks breaks = LineBreaks::Escaped);
// `text` as a whole literal enclosed by `quote_char` (' or ").
std::string quote(std::string_view text, char quote_char = '"');
// Decodes the tilde escapes of a literal's inside.
std::string unescape(std::string_view inside);
// Reads the literal that starts at s[i] (its opening quote): the decoded
// text into `out` and `i` past the closing quote; false when the literal is
// not closed (`i` then stays).
bool read_literal(std::string_view s, std::size_t& i, std::string& out);

// Walks a text one unit at a time (a character, or a tilde escape inside a
// literal), knowing whether the unit is code or belongs to a literal and how
// many brackets are open:
//
//   for (TextScanner sc(text); !sc.at_end(); sc.next())
//       if (sc.in_code() && sc.depth() == 0 && sc.byte() == ',') ...
class TextScanner {
public:
    // Tilde: the engine's escapes inside literals.  Sql: SQL text, where a
    // literal ends at its next quote (a doubled quote reopens it) and a tilde
    // is an ordinary byte.
    enum class Literals { Tilde, Sql };
    explicit TextScanner(std::string_view text, Literals kind = Literals::Tilde);

    bool at_end() const noexcept { return i_ >= s_.size(); }
    std::size_t pos() const noexcept { return i_; }
    // The bytes of the current unit and its first byte.
    std::string_view unit() const noexcept { return s_.substr(i_, len_); }
    char byte() const noexcept { return s_[i_]; }
    // False for a literal's units, its quotes included.
    bool in_code() const noexcept { return code_; }
    // Brackets opened and not yet closed in code before the current unit.
    int depth() const noexcept { return depth_; }
    void next();

private:
    void classify();

    std::string_view s_;
    Literals kind_;
    std::size_t i_ = 0;
    std::size_t len_ = 0;
    char quote_ = 0;  // the quote of the literal the scanner is inside
    bool code_ = true;
    int depth_ = 0;
};

// One key of sort criteria: its expression (a column's name, "#3", an
// expression) and its direction.
struct SortItem {
    std::string expression;
    bool descending = false;
};
// Sort criteria read as SetSort reads them: keys separated by commas
// outside literals and brackets, blanks and tabs around each dropped; a
// last word a, asc, d or desc in any letter case after a blank or a tab is
// the key's direction (ascending without one).  No keys for a text of
// blanks; nothing for an empty key beside others ("a,,b").
std::optional<std::vector<SortItem>> sort_items(std::string_view criteria);

}  // namespace dw
