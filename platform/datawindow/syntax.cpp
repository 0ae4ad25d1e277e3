/*
 * SynReader parses the object syntax by recursive descent over a borrowed string_view. Its only
 * state is a byte position and a count of open lists. all reads statements until the end and skips
 * release lines. statement reads a kind word and then attributes up to ')'. attributes loops over
 * named or positional items, and value picks a quoted, list or bare form, recursing into
 * attributes for lists. write_statement and write_value turn a parsed tree back into text.
 */
#include "platform/datawindow/syntax.h"

#include "platform/datawindow/value.h"

namespace dw {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool stop(char c) { return blank(c) || c == '=' || c == '(' || c == ')' || c == ',' || c == '"' || c == '\'' || c == ';'; }
}  // namespace

void SynReader::skip_blanks() {
    while (i_ < s_.size()) {
        if (blank(s_[i_])) {
            ++i_;
        } else if (s_[i_] == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
            auto e = s_.find("*/", i_ + 2);
            i_ = e == std::string_view::npos ? s_.size() : e + 2;
        } else {
            break;
        }
    }
}

std::string SynReader::word() {
    std::size_t b = i_;
    while (i_ < s_.size() && !stop(s_[i_])) i_ += char_size(s_, i_);
    std::string w(s_.substr(b, i_ - b));
    // char(50), decimal(2): a size directly after a type word.
    if (!w.empty() && i_ < s_.size() && s_[i_] == '(') {
        std::size_t j = i_ + 1;
        while (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') ++j;
        // The size is kept only when at least one digit is followed by ')' and the word with "(1)"
        // parses as a column type. So "char(50)" becomes one word, while "f(x)" and "name()" leave
        // the '(' for the caller.
        if (j > i_ + 1 && j < s_.size() && s_[j] == ')' && ColType::parse(w + "(1)")) {
            w.append(s_.substr(i_, j + 1 - i_));
            i_ = j + 1;
        }
    }
    return w;
}

bool SynReader::quoted(std::string& out, SynError& err) {
    if (read_literal(s_, i_, out)) return true;
    err = {i_, "unterminated string"};
    return false;
}

bool SynReader::value(SynValue& out, SynError& err) {
    skip_blanks();
    char c = peek();
    if (c == '"' || c == '\'') {
        out.form = SynValue::Quoted;
        return quoted(out.text, err);
    }
    if (c == '(') {
        // Each nested '(' recurses through attributes, so this check bounds the recursion as well
        // as the nesting.
        if (depth_ >= kMaxSyntaxDepth) {
            err = {i_, "values nested more than " + std::to_string(kMaxSyntaxDepth) + " levels deep"};
            return false;
        }
        ++i_;
        out.form = SynValue::List;
        ++depth_;
        bool ok = attributes(out.items, err, ')');
        --depth_;
        return ok;
    }
    out.form = SynValue::Bare;
    std::size_t at = i_;
    out.text = word();
    if (out.text.empty()) {
        // Here the byte is one that stops a word, such as '=', ')', ',' or ';', because blanks,
        // quotes and '(' were handled above.
        err = {at, at < s_.size() ? "unexpected '" + std::string(1, s_[at]) + "'" : "value expected"};
        return false;
    }
    return true;
}

bool SynReader::attributes(std::vector<SynItem>& out, SynError& err, char close) {
    for (;;) {
        skip_blanks();
        // Reaching the end before the closing character fails, so unbalanced lists are refused.
        if (at_end()) {
            err = {i_, std::string("'") + close + "' expected"};
            return false;
        }
        if (peek() == close) {
            ++i_;
            return true;
        }
        // Commas are optional separators, and runs of them add no items.
        if (peek() == ',') {
            ++i_;
            continue;
        }
        SynItem item;
        std::size_t at = i_;
        char c = peek();
        if (c == '"' || c == '\'' || c == '(') {
            if (!value(item.value, err)) return false;
        } else {
            std::string w = word();
            if (w.empty()) {
                err = {at, "unexpected '" + std::string(1, s_[at]) + "'"};
                return false;
            }
            std::size_t after = i_;
            skip_blanks();
            if (peek() == '=') {
                ++i_;
                item.name = lower_ascii(w);
                if (!value(item.value, err)) return false;
            } else {
                // With no '=' after the blanks, the position goes back to the end of the word and
                // the word becomes a positional bare item. For example, "(a b)" gives two
                // positional items and "(x = 1)" gives one named x.
                i_ = after;
                item.value.form = SynValue::Bare;
                item.value.text = w;
            }
        }
        out.push_back(std::move(item));
    }
}

bool SynReader::statement(SynStatement& out, SynError& err) {
    skip_blanks();
    out.offset = i_;
    std::string w = word();
    if (w.empty()) {
        err = {i_, "statement expected"};
        return false;
    }
    out.kind = lower_ascii(w);
    skip_blanks();
    if (peek() != '(') {
        err = {i_, "'(' expected after " + w};
        return false;
    }
    ++i_;
    return attributes(out.attrs, err, ')');
}

bool SynReader::all(std::vector<SynStatement>& out, SynError& err) {
    for (;;) {
        skip_blanks();
        if (at_end()) return true;
        std::size_t at = i_;
        std::string w = word();
        // A "release 12;" line is skipped through its semicolon. Any other word is read again by
        // statement from the same position.
        if (iequals(w, "release")) {
            auto e = s_.find(';', i_);
            if (e == std::string_view::npos) {
                err = {at, "';' expected after release"};
                return false;
            }
            i_ = e + 1;
            continue;
        }
        i_ = at;
        SynStatement st;
        if (!statement(st, err)) return false;
        out.push_back(std::move(st));
    }
}

std::string write_value(const SynValue& v) {
    switch (v.form) {
        case SynValue::Bare: return v.text;
        case SynValue::Quoted: return quote(v.text);
        case SynValue::List: {
            std::string r = "(";
            bool first = true;
            for (auto& it : v.items) {
                // The separator depends on the next item: positional items are joined by commas,
                // as in "(1,2)", and named ones by spaces, as in "(a=1 b=2)".
                if (!first) r += it.name.empty() ? "," : " ";
                first = false;
                if (!it.name.empty()) r += it.name + "=";
                r += write_value(it.value);
            }
            return r + ")";
        }
    }
    return "";
}

std::string write_statement(const SynStatement& st) {
    std::string r = st.kind + "(";
    bool first = true;
    for (auto& it : st.attrs) {
        if (!first) r += ' ';
        first = false;
        if (!it.name.empty()) r += it.name + "=";
        r += write_value(it.value);
    }
    return r + " )";
}

}  // namespace dw
