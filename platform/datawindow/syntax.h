// The object syntax of DataWindow objects: one tokenizer and parser for
// whole definitions and for the create statements inside Modify requests.
//
//   statement  = word "(" attributes ")" | "release" number ";"
//   attributes = { attribute [","] }
//   attribute  = name "=" value | value            (positional, in lists)
//   value      = quoted | bare | "(" attributes ")"
//   quoted     = '…' or "…" with ~' ~" ~~ ~t ~n ~r escapes (see scan.h); raw
//                tabs and line breaks allowed
//   bare       = run of non-blank bytes other than = ( ) , and quotes;
//                a bare word directly followed by "(n)" keeps it: char(50)
//
// Lists nest at most kMaxSyntaxDepth levels inside a statement; deeper text
// is refused with an error, as malformed text is.
//
// Names are compared without regard to ASCII case.  GBK double-byte
// characters are read as units, so a trail byte is never taken for a tilde or
// a quote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/scan.h"

namespace dw {

inline constexpr int kMaxSyntaxDepth = 256;

struct SynItem;

struct SynValue {
    enum Form { Bare, Quoted, List } form = Bare;
    std::string text;             // Bare, Quoted (escapes decoded)
    std::vector<SynItem> items;   // List
};

struct SynItem {
    std::string name;  // lower case; empty for a positional item
    SynValue value;
};

struct SynStatement {
    std::string kind;  // lower case: "datawindow", "column", "text", ...
    std::vector<SynItem> attrs;
    std::size_t offset = 0;  // where it began in the source
};

struct SynError {
    std::size_t offset = 0;
    std::string message;
};

class SynReader {
public:
    explicit SynReader(std::string_view src, std::size_t pos = 0) : s_(src), i_(pos) {}

    // One statement "kind( … )" at the current position; false and `err` set
    // on malformed text.
    bool statement(SynStatement& out, SynError& err);
    // Whole definition: statements until the end (a "release n;" line is
    // skipped).
    bool all(std::vector<SynStatement>& out, SynError& err);

    void skip_blanks();
    bool at_end() const { return i_ >= s_.size(); }
    std::size_t pos() const { return i_; }
    void set_pos(std::size_t p) { i_ = p; }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    // A bare word (see above); empty when none.
    std::string word();
    // A quoted value at the current position (after the opening quote check).
    bool quoted(std::string& out, SynError& err);

private:
    bool attributes(std::vector<SynItem>& out, SynError& err, char close);
    bool value(SynValue& out, SynError& err);

    std::string_view s_;
    std::size_t i_ = 0;
    int depth_ = 0;  // lists open around the current position
};

// Writes one statement back in the syntax.
std::string write_statement(const SynStatement& st);
std::string write_value(const SynValue& v);

}  // namespace dw
