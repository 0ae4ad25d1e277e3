// The like operator: % any run of characters, _ one character.
//
// Texts are read as GBK characters from their start: a lead byte and the byte
// after it are one character, so _ takes both bytes of a Chinese character and
// a match never starts on a trail byte.  The pattern is read the same way (a
// % or _ right after a lead byte is that character's trail byte, not a
// wildcard); there is no escape character.
//
// The pattern is a row of pieces between % signs.  The first piece must match
// at the start, the last at the end, and each piece between them is placed at
// its leftmost match after the one before (which leaves the most room for the
// rest, so that placement finds a match whenever there is one).  A piece is
// found by its first run of literal characters with a substring search that
// is linear in the text (find_run), so a pattern such as '%aaa…ab' costs
// about the length of the text, not the text times the pattern.  A hit that
// starts on a trail byte, or after which the rest of its piece (the part
// from its first _ on) does not fit, makes the search go on one character
// further; only pieces that mix _ and literal characters can make that
// repeat often (at most the piece's length per character of the text).
#include <cstring>

#include "platform/datawindow/expr.h"
#include "platform/datawindow/scan.h"

namespace dw {

namespace {
constexpr std::size_t npos = std::string_view::npos;

// The position of the next % of the pattern at or after `i` (a character
// start), else the pattern's length.
std::size_t next_percent(std::string_view p, std::size_t i) {
    while (i < p.size() && p[i] != '%') i += char_size(p, i);
    return i;
}

// Whether a character starts at s[pos], given that one starts at s[known]
// (known <= pos < s.size()).  The bytes before pos that can only be lead
// bytes pair up from the last byte that cannot, or from `known`.
bool starts_char(std::string_view s, std::size_t known, std::size_t pos) {
    std::size_t j = pos;
    while (j > known && is_lead_byte(s[j - 1])) --j;
    return (pos - j) % 2 == 0;
}

// Matches the piece p[b, e) (no % in it) at s[i], a character start: the
// end of the match, or npos.
std::size_t match_piece(std::string_view s, std::size_t i, std::string_view p, std::size_t b, std::size_t e) {
    while (b < e) {
        if (i >= s.size()) return npos;
        std::size_t sl = char_size(s, i);
        if (p[b] == '_') {
            i += sl;
            ++b;
            continue;
        }
        std::size_t pl = char_size(p, b);
        if (pl != sl || s[i] != p[b] || (pl == 2 && s[i + 1] != p[b + 1])) return npos;
        i += pl;
        b += pl;
    }
    return i;
}

// Where `run` next occurs in s at or after `from` (npos: nowhere).  A short
// run is found with the library's find (a memchr for its first byte, then a
// compare of at most kShortRun bytes per candidate); a longer one with
// memmem, which stays linear in the text whatever the run.
constexpr std::size_t kShortRun = 16;
constexpr std::size_t kShortText = 32;
std::size_t find_run(std::string_view s, std::size_t from, std::string_view run) {
    if (run.size() <= kShortRun) return s.find(run, from);
    const void* hit = memmem(s.data() + from, s.size() - from, run.data(), run.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s.data()) : npos;
}

// The piece p[b, e) (no % in it) with its leading _ and first literal run.
LikePattern::Piece piece(std::string_view p, std::size_t b, std::size_t e) {
    LikePattern::Piece pc;
    pc.b = b;
    pc.e = e;
    pc.run = b;
    while (pc.run < e && p[pc.run] == '_') ++pc.run;
    pc.run_end = pc.run;
    while (pc.run_end < e && p[pc.run_end] != '_') pc.run_end += char_size(p, pc.run_end);
    return pc;
}

// The end of the leftmost match of the piece at or after s[from], a
// character start; npos when there is none.
std::size_t find_piece(std::string_view s, std::size_t from, std::string_view p, const LikePattern::Piece& pc) {
    // Leading _: that many characters are skipped whatever they are.
    for (std::size_t k = pc.b; k < pc.run; ++k) {
        if (from >= s.size()) return npos;
        from += char_size(s, from);
    }
    if (pc.run == pc.e) return from;
    std::string_view run = p.substr(pc.run, pc.run_end - pc.run);
    std::size_t known = from;  // a character start at or before every hit still to come
    while (from + run.size() <= s.size()) {
        std::size_t at = find_run(s, from, run);
        if (at == npos) return npos;
        if (!starts_char(s, known, at)) {
            // at is the trail byte of the character before it.
            known = from = at + 1;
            continue;
        }
        std::size_t end = match_piece(s, at + run.size(), p, pc.run_end, pc.e);
        if (end != npos) return end;
        known = from = at + char_size(s, at);
    }
    return npos;
}

// Whether the piece, which ends the pattern, matches the end of s starting
// at or after s[from], a character start.
bool match_end(std::string_view s, std::size_t from, std::string_view p, const LikePattern::Piece& pc) {
    if (pc.run == pc.b && pc.run_end == pc.e) {
        // A piece without _ has its length in bytes: it can only start there.
        std::string_view lit = p.substr(pc.b, pc.e - pc.b);
        if (lit.size() > s.size() - from) return false;
        std::size_t at = s.size() - lit.size();
        return starts_char(s, from, at) && s.compare(at, npos, lit) == 0;
    }
    // Else it starts as many characters before the end as it has: walk a
    // second position that many characters behind the first to the end.
    std::size_t ahead = from;
    for (std::size_t k = pc.b; k < pc.e; k += char_size(p, k)) {
        if (ahead >= s.size()) return false;
        ahead += char_size(s, ahead);
    }
    std::size_t at = from;
    while (ahead < s.size()) {
        ahead += char_size(s, ahead);
        at += char_size(s, at);
    }
    return match_piece(s, at, p, pc.b, pc.e) == s.size();
}
}  // namespace

bool like_match(std::string_view s, std::string_view p) {
    std::size_t e = next_percent(p, 0);
    if (e == p.size()) return match_piece(s, 0, p, 0, e) == s.size();
    std::size_t at = match_piece(s, 0, p, 0, e);  // the piece before the first %
    if (at == npos) return false;
    for (;;) {
        std::size_t b = e + 1;
        e = next_percent(p, b);
        if (e == p.size()) return b == e || match_end(s, at, p, piece(p, b, e));
        if (b < e && (at = find_piece(s, at, p, piece(p, b, e))) == npos) return false;
    }
}

LikePattern::LikePattern(std::string pattern) : p_(std::move(pattern)) {
    std::size_t e = next_percent(p_, 0);
    percent_ = e < p_.size();
    first_ = piece(p_, 0, e);
    while (e < p_.size()) {
        std::size_t b = e + 1;
        e = next_percent(p_, b);
        if (e == p_.size()) last_ = piece(p_, b, e);
        else if (b < e) middle_.push_back(piece(p_, b, e));
    }
    contains_ = percent_ && first_.e == 0 && last_.b == last_.e && middle_.size() == 1 &&
                middle_[0].run == middle_[0].b && middle_[0].run_end == middle_[0].e;
}

// The usual search of a filter bar: the same as find_piece for a piece of
// literal characters only, without its general steps.
bool LikePattern::contains(std::string_view s) const {
    const Piece& pc = middle_[0];
    const std::string_view run(p_.data() + pc.b, pc.e - pc.b);
    if (run.size() > s.size()) return false;
    if (s.size() <= kShortText) {
        // A short text (the usual item) is read byte by byte: cheaper than
        // the library's search, whose setup outweighs a few bytes.
        const char c0 = run[0];
        std::size_t known = 0;
        for (std::size_t at = 0, last = s.size() - run.size(); at <= last; ++at) {
            if (s[at] != c0) continue;
            std::size_t k = 1;
            while (k < run.size() && s[at + k] == run[k]) ++k;
            if (k < run.size()) continue;
            if (starts_char(s, known, at)) return true;
            known = at + 1;  // at is the trail byte of the character before it
        }
        return false;
    }
    std::size_t from = 0;
    while (from + run.size() <= s.size()) {
        std::size_t at = find_run(s, from, run);
        if (at == npos) return false;
        if (starts_char(s, from, at)) return true;
        from = at + 1;  // at is the trail byte of the character before it
    }
    return false;
}

bool LikePattern::match_pieces(std::string_view s) const {
    if (!percent_) return match_piece(s, 0, p_, 0, p_.size()) == s.size();
    std::size_t at = first_.e == 0 ? 0 : match_piece(s, 0, p_, 0, first_.e);
    if (at == npos) return false;
    for (const Piece& pc : middle_)
        if ((at = find_piece(s, at, p_, pc)) == npos) return false;
    return last_.b == last_.e || match_end(s, at, p_, last_);
}

}  // namespace dw
