#include "utils/strings.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/array.h"
#include "platform/runtime/encoding.h"

namespace partsbin {
namespace {

// Walks a text from a byte whose character state is known, telling for every
// later byte whether it is the trail byte of a double-byte character.
class CharCursor {
public:
    CharCursor(std::string_view s, std::size_t at, bool at_trail) : s_(s), i_(at), trail_(at_trail) {}

    // Moves to byte `j` (not before the current byte).
    void advance_to(std::size_t j) {
        for (; i_ < j; ++i_) trail_ = !trail_ && rt::is_gbk_lead(static_cast<unsigned char>(s_[i_]));
    }
    bool on_trail() const noexcept { return trail_; }

private:
    std::string_view s_;
    std::size_t i_;
    bool trail_;
};

// Whether the byte after `bytes` is a trail byte, when `bytes` starts on a
// character boundary.
bool ends_inside_char(std::string_view bytes) {
    bool trail = false;
    for (char c : bytes) trail = !trail && rt::is_gbk_lead(static_cast<unsigned char>(c));
    return trail;
}

// First occurrence of `t` in `s` at or after `from` that does not begin on a
// trail byte; npos when none.  `cur` stands at `from` or before it and is
// left at the match.
std::size_t find_on_boundary(std::string_view s, std::string_view t, std::size_t from, CharCursor& cur) {
    while (from + t.size() <= s.size()) {
        std::size_t c = s.find(t, from);
        if (c == std::string_view::npos) return c;
        cur.advance_to(c);
        if (!cur.on_trail()) return c;
        from = c + 1;
    }
    return std::string_view::npos;
}

// Start positions (0-based) of the occurrences of `t` in `s`, left to right,
// without overlapping.  `t` is not empty.
template <class F>
void for_each_occurrence(std::string_view s, std::string_view t, F&& f) {
    CharCursor cur(s, 0, false);
    std::size_t from = 0;
    for (;;) {
        std::size_t c = find_on_boundary(s, t, from, cur);
        if (c == std::string_view::npos) return;
        f(c);
        from = c + t.size();
    }
}

}  // namespace

rt::String f_global_replace(rt::String source, rt::String look_for, rt::String replace_with) {
    if (source.is_null()) return source;
    if (look_for.is_null() || look_for.empty()) return source;
    std::string_view s = source.str();
    std::string_view t = look_for.str();

    CharCursor cur(s, 0, false);
    std::size_t c = find_on_boundary(s, t, 0, cur);
    if (c == std::string_view::npos) return source;
    if (replace_with.is_null()) return rt::String::null();

    std::string_view r = replace_with.str();
    // The search goes on right after the inserted text; whether that byte is
    // a trail byte now depends on the inserted text.
    const bool after_insert_trail = ends_inside_char(r);
    std::string out;
    std::size_t done = 0;
    while (c != std::string_view::npos) {
        out.append(s.substr(done, c - done));
        out.append(r);
        done = c + t.size();
        cur = CharCursor(s, done, after_insert_trail);
        c = find_on_boundary(s, t, done, cur);
    }
    out.append(s.substr(done));
    return rt::String(std::move(out));
}

rt::Long f_string_str_count(rt::String as_string1, rt::String as_string2) {
    if (as_string1.is_null() || as_string2.is_null() || as_string1.empty() || as_string2.empty()) return 0;
    std::int64_t n = 0;
    for_each_occurrence(as_string1.str(), as_string2.str(), [&](std::size_t) { ++n; });
    // A count never wraps: texts are far below 2^31 bytes, but stay safe.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return rt::Long(static_cast<std::int32_t>(n < kMax ? n : kMax));
}

rt::Any f_string_split(rt::String thestring, rt::String thesplit) {
    rt::Array<rt::String> result;
    if (thestring.is_null() || thesplit.is_null() || thestring.empty() || thesplit.empty()) {
        result.push_back(thestring);
        return rt::Any(std::move(result));
    }
    std::string_view s = thestring.str();
    std::string_view t = thesplit.str();
    std::size_t piece_start = 0;
    for_each_occurrence(s, t, [&](std::size_t c) {
        result.push_back(rt::String(s.substr(piece_start, c - piece_start)));
        piece_start = c + t.size();
    });
    result.push_back(rt::String(s.substr(piece_start)));
    return rt::Any(std::move(result));
}

}  // namespace partsbin
