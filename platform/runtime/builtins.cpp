/*
 * Implements the runtime's built-in functions on nullable values: text slicing and searching,
 * pattern matching, conversions between text, numbers, dates and times, date and time arithmetic,
 * and number rounding. Nearly every function returns null when an argument is null, though Mod
 * raises DivideByZero first when the divisor is zero. Text positions are 1-based byte offsets, and
 * the searches step by gbk_char_size, so a match starts only on a character boundary. Date and
 * time text is written by format_dt, which uses format_literal, half_day_marker and lone_half_day
 * to skip quoted text, escapes and AM/PM markers the same way twelve_hour and has_date_letters do.
 */
#include "platform/runtime/builtins.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"

namespace rt {

namespace {

// A byte count or position as a long; null past the long's range (a text of
// 2 GB and more).
Long long_of_size(std::size_t n) {
    // Anything above the 32-bit signed maximum of 2147483647 becomes null instead of wrapping to a
    // negative count.
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return Long::null();
    return Long(static_cast<std::int32_t>(n));
}

std::string trim_blanks(const std::string& b) { return std::string(trim(b)); }

// [+-]?digits -> value; nullopt for anything else.
std::optional<long long> parse_whole(const std::string& text) {
    // Blanks around the number are ignored, so " -42 " reads as -42.
    std::string t = trim_blanks(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    // A sign with no digits after it, or empty text, is no number.
    if (i == t.size()) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        // Stops before v * 10 + 9 could pass the long long maximum, so a very long run of digits
        // gives nullopt instead of overflowing; callers then check the result against their own
        // narrower range.
        if (v > (std::numeric_limits<long long>::max() - 9) / 10) return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return neg ? -v : v;
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

// Returns how many bytes at i form literal text, or 0 when there is none, and stores the text to
// show in *shown when shown is non-null. A quoted run counts both quotes, and an unclosed quote
// runs to the end, so for "ab"x at 0 it returns 4 and shows ab. A backslash counts together with
// the whole character after it, which is two bytes for a double-byte one; a backslash as the last
// byte is no literal.
std::size_t format_literal(std::string_view f, std::size_t i, std::string_view* shown) {
    std::string_view text;
    std::size_t n = 0;
    if (i < f.size() && f[i] == '"') {
        const std::size_t end = f.find('"', i + 1);
        text = f.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
        n = end == std::string_view::npos ? f.size() - i : end + 1 - i;
    } else if (i + 1 < f.size() && f[i] == '\\') {
        text = f.substr(i + 1, gbk_char_size(f, i + 1));
        n = 1 + text.size();
    }
    if (n && shown) *shown = text;
    return n;
}

namespace {

bool has_date_letters(const std::string& f) {
    // By characters: the second byte of a double-byte one may be a letter;
    // quoted text and a character after a backslash are no parts.
    for (std::size_t i = 0; i < f.size();) {
        if (const std::size_t literal = format_literal(f, i)) {
            i += literal;
            continue;
        }
        const char c = f[i];
        // Only y and d decide; m is left out because, in a format of a time alone, it reads as
        // minutes.
        if (c == 'y' || c == 'Y' || c == 'd' || c == 'D') return true;
        i += gbk_char_size(f, i);
    }
    return false;
}

}  // namespace

// Returns 5 for AM/PM, 3 for A/P and 0 otherwise. Each letter matches either case on its own,
// since lower - 32 is the capital, so aM/Pm counts too; the slash must be exact.
std::size_t half_day_marker(std::string_view f, std::size_t i) {
    auto is = [&](std::size_t at, char lower) { return at < f.size() && (f[at] == lower || f[at] == lower - 32); };
    if (is(i, 'a') && is(i + 1, 'm') && i + 2 < f.size() && f[i + 2] == '/' && is(i + 3, 'p') && is(i + 4, 'm'))
        return 5;
    if (is(i, 'a') && i + 1 < f.size() && f[i + 1] == '/' && is(i + 2, 'p')) return 3;
    return 0;
}

// Returns 2 for an am or pm, in any case, that does not begin a full AM/PM pair, so format_dt
// copies it as text instead of reading its m as a month or as minutes. When AM/PM starts at i it
// returns 0.
std::size_t lone_half_day(std::string_view f, std::size_t i) {
    const std::string_view s = f.substr(std::min(i, f.size()), 2);
    return (iequals(s, "am") || iequals(s, "pm")) && !half_day_marker(f, i) ? 2 : 0;
}

// True when any half-day pair appears outside literal text; format_dt then shows hours from 1 to
// 12. A lone AM does not count.
bool twelve_hour(std::string_view f) {
    for (std::size_t i = 0; i < f.size();) {
        if (const std::size_t literal = format_literal(f, i)) {
            i += literal;
            continue;
        }
        if (half_day_marker(f, i)) return true;
        i += gbk_char_size(f, i);
    }
    return false;
}

namespace {

// Formats a date and a time, either of which may be missing.  Runs of
// letters: y (four digits for four or more, else two), m (month, two digits
// for two, the name's first three letters for three, the whole name for four
// or more; minutes where it follows an hour or is followed by seconds, and in
// a format of a time alone), d (day likewise, names of the weekday for three
// and four), h, s (one or two digits) and f (up to six digits of the
// microseconds).  AM/PM, am/pm, A/P and a/p (in the letter case written)
// write the half of the day, and the hours then count from 1 to 12; AM or PM
// alone makes no pair and is copied.  "Quoted text" and the character after
// a backslash are shown without their quotes and backslash.  Other bytes,
// and letters whose part is missing, are copied.
std::string format_dt(const Date* date, const Time* time, const std::string& f) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const bool time_alone = !date;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    auto is_part = [](char lc) { return lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's' || lc == 'f'; };
    // The next part letter at or after j (0 when none).
    auto next_part = [&](std::size_t j) {
        while (j < f.size()) {
            if (const std::size_t skip =
                    std::max({format_literal(f, j), half_day_marker(f, j), lone_half_day(f, j)})) {
                j += skip;
                continue;
            }
            if (is_part(lower(f[j]))) return lower(f[j]);
            j += gbk_char_size(f, j);
        }
        return '\0';
    };
    const bool twelve = twelve_hour(f);
    std::string out;
    char previous = '\0';  // the letter of the part before
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char lc = lower(c);
        std::string_view literal;
        if (const std::size_t n = format_literal(f, i, &literal)) {
            out += literal;
            i += n;
            continue;
        }
        // Double-byte characters are copied whole before any letter test, so their second byte
        // never starts a part or a marker.
        if (gbk_char_size(f, i) == 2) {
            out += f.substr(i, 2);
            i += 2;
            continue;
        }
        if (const std::size_t marker = half_day_marker(f, i)) {
            // The morning's letters before the '/', the afternoon's after it.
            const std::size_t half = marker == 5 ? 2 : 1;
            // For AM/PM the morning shows bytes i and i+1 and the afternoon bytes i+3 and i+4, in
            // the case written, so at 15:00 "am/pm" gives "pm". Without a time the whole marker is
            // copied unchanged.
            if (time) out += time->hour() < 12 ? f.substr(i, half) : f.substr(i + half + 1, half);
            else out += f.substr(i, marker);
            i += marker;
            continue;
        }
        if (const std::size_t lone = lone_half_day(f, i)) {
            out += f.substr(i, lone);
            i += lone;
            continue;
        }
        if (!is_part(lc)) {
            out += c;
            ++i;
            continue;
        }
        // n counts the run of the same letter in either case, so "yyyy" and "YYyy" both give 4.
        std::size_t n = 0;
        while (i + n < f.size() && lower(f[i + n]) == lc) ++n;
        // For "yyyy-mm-dd" previous is y and the next part is d, so mm is the month. In "hh:mm"
        // previous is h, and in "mm:ss" the next part is s, so both are minutes. previous keeps
        // the last part letter even across literal text between the parts.
        const bool minutes = lc == 'm' && (time_alone || previous == 'h' || next_part(i + n) == 's');
        if (lc == 'y' && date) {
            char b[8];
            std::snprintf(b, sizeof b, "%04d", date->year());
            // b holds at least four digits and b + 2 drops the first two, so 2024 gives "24" for y
            // or yy.
            out += n >= 4 ? std::string(b) : std::string(b + 2);
        } else if (lc == 'm' && minutes && time) {
            out += n >= 2 ? two(time->minute()) : std::to_string(time->minute());
        } else if (lc == 'm' && !minutes && date) {
            // month() indexes the name table as 1 to 12.
            const char* name = months[date->month() - 1];
            out += n >= 4 ? std::string(name) : n == 3 ? std::string(name, 3) : n == 2 ? two(date->month())
                                                                               : std::to_string(date->month());
        } else if (lc == 'd' && date) {
            // day_number() indexes the table from 1 for Sunday to 7 for Saturday.
            const char* name = days[date->day_number() - 1];
            out += n >= 4 ? std::string(name) : n == 3 ? std::string(name, 3) : n == 2 ? two(date->day())
                                                                               : std::to_string(date->day());
        } else if (lc == 'h' && time) {
            // Under a half-day marker, 0 and 12 show as 12 and 13 shows as 1; otherwise the
            // 24-hour value is shown.
            const int hour = twelve ? (time->hour() % 12 == 0 ? 12 : time->hour() % 12) : time->hour();
            out += n >= 2 ? two(hour) : std::to_string(hour);
        } else if (lc == 's' && time) {
            out += n >= 2 ? two(time->second()) : std::to_string(time->second());
        } else if (lc == 'f' && time) {
            char b[8];
            std::snprintf(b, sizeof b, "%06d", time->microsecond());
            // Keeps the leading n digits: 123456 microseconds with "ff" shows "12", and seven or
            // more f still show six.
            out += std::string(b).substr(0, n > 6 ? 6 : n);
        } else {
            // A part letter whose date or time was not given is copied as written, for example y
            // when no date is passed.
            out += f.substr(i, n);
        }
        previous = lc;
        i += n;
    }
    return out;
}

}  // namespace

// ---- strings -------------------------------------------------------------

Long Len(const String& s) {
    // Counts bytes, not characters, so a double-byte character adds 2.
    if (s.is_null()) return Long::null();
    return long_of_size(s.size());
}

String Mid(const String& s, const Long& start) {
    if (s.is_null() || start.is_null()) return String::null();
    // start is a 1-based byte position; a start below 1 or past the end gives empty text, not
    // null.
    if (start.get() < 1 || static_cast<std::size_t>(start.get()) > s.size()) return String("");
    return String(s.str().substr(static_cast<std::size_t>(start.get()) - 1));
}

String Mid(const String& s, const Long& start, const Long& count) {
    if (s.is_null() || start.is_null() || count.is_null()) return String::null();
    // A negative count gives empty text, and a count past the end is clipped by substr, so
    // Mid("abc", 2, 10) is "bc".
    if (start.get() < 1 || count.get() < 0 || static_cast<std::size_t>(start.get()) > s.size()) return String("");
    return String(s.str().substr(static_cast<std::size_t>(start.get()) - 1, static_cast<std::size_t>(count.get())));
}

String Left(const String& s, const Long& n) {
    if (s.is_null() || n.is_null()) return String::null();
    if (n.get() <= 0) return String("");
    // An n past the end returns the whole text, because substr clips the count.
    return String(s.str().substr(0, static_cast<std::size_t>(n.get())));
}

String Right(const String& s, const Long& n) {
    if (s.is_null() || n.is_null()) return String::null();
    if (n.get() <= 0) return String("");
    std::size_t k = static_cast<std::size_t>(n.get());
    if (k >= s.size()) return s;
    return String(s.str().substr(s.size() - k));
}

Long Pos(const String& s, const String& t, const Long& start) {
    if (s.is_null() || t.is_null() || start.is_null()) return Long::null();
    const std::string& b = s.str();
    const std::string& n = t.str();
    // An empty search text finds nothing and gives 0, rather than matching at start.
    if (n.empty()) return Long(0);
    // A start below 1 searches from the first byte. The loop steps by character, so a match counts
    // only at a character boundary at or after from: Pos("abcabc", "c", 4) returns 6.
    std::size_t from = start.get() < 1 ? 0 : static_cast<std::size_t>(start.get()) - 1;
    for (std::size_t i = 0; i < b.size(); i += gbk_char_size(b, i)) {
        if (i >= from && b.compare(i, n.size(), n) == 0) return long_of_size(i + 1);
    }
    return Long(0);
}

Long LastPos(const String& s, const String& t) {
    if (s.is_null() || t.is_null()) return Long::null();
    const std::string& b = s.str();
    const std::string& n = t.str();
    if (n.empty()) return Long(0);
    // found keeps the 1-based position of the latest match, and stays 0 when there is none.
    std::size_t found = 0;
    for (std::size_t i = 0; i < b.size(); i += gbk_char_size(b, i))
        if (b.compare(i, n.size(), n) == 0) found = i + 1;
    return long_of_size(found);
}

String Replace(const String& s, const Long& start, const Long& n, const String& r) {
    if (s.is_null() || start.is_null() || n.is_null() || r.is_null()) return String::null();
    std::string b = s.str();
    // A start below 1 acts as 1, and a start past the end appends. A negative n removes nothing,
    // so r is inserted, while a count beyond the end is clipped by std::string::replace.
    // Replace("abcdef", 2, 3, "X") gives "aXef".
    std::size_t p = start.get() < 1 ? 0 : static_cast<std::size_t>(start.get()) - 1;
    if (p > b.size()) p = b.size();
    std::size_t k = n.get() < 0 ? 0 : static_cast<std::size_t>(n.get());
    b.replace(p, k, r.str());
    return String(std::move(b));
}

String Trim(const String& s) { return s.is_null() ? s : String(trim(s.str())); }
String LeftTrim(const String& s) { return s.is_null() ? s : String(trim_left(s.str())); }
String RightTrim(const String& s) { return s.is_null() ? s : String(trim_right(s.str())); }

String Upper(const String& s) { return s.is_null() ? s : String(upper_ascii(s.str())); }
String Lower(const String& s) { return s.is_null() ? s : String(lower_ascii(s.str())); }

String Fill(const String& s, const Long& n) {
    if (s.is_null() || n.is_null()) return String::null();
    // Empty s or a non-positive n gives empty text; otherwise s is repeated and then cut to
    // exactly n bytes, so Fill("ab", 5) is "ababa".
    if (s.empty() || n.get() <= 0) return String("");
    std::string out;
    std::size_t k = static_cast<std::size_t>(n.get());
    out.reserve(k);
    while (out.size() < k) out += s.str();
    out.resize(k);
    return String(std::move(out));
}

String Space(const Long& n) { return Fill(String(" "), n); }

namespace {

// One element of a Match pattern: the bytes it accepts and how often.
struct PatternItem {
    // Bit v is set when byte value v matches this element.
    std::bitset<256> accepts;
    char repeat = 0;  // 0 once, '*', '+' or '?'
};

// Reads a Match pattern: ^ at the start and $ at the end anchor it; . is any
// byte, [...] a set (^ first negates it, a-z a range), \ takes the next byte
// as it is, and *, + or ? after an element repeat it.  False for a pattern
// that is not well formed (an open set, a trailing \, a repeat of nothing).
bool read_pattern(std::string_view p, std::vector<PatternItem>& items, bool& at_start, bool& at_end) {
    // A caret anchors only when it comes first. A $ anchors only when it comes last and is not
    // escaped, so \$ at the end matches a literal dollar sign.
    at_start = !p.empty() && p.front() == '^';
    if (at_start) p.remove_prefix(1);
    at_end = !p.empty() && p.back() == '$' && (p.size() < 2 || p[p.size() - 2] != '\\');
    if (at_end) p.remove_suffix(1);
    for (std::size_t i = 0; i < p.size();) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '*' || c == '+' || c == '?') {
            // A repeat sign with no element before it, or right after another repeat as in a**,
            // makes the pattern malformed.
            if (items.empty() || items.back().repeat) return false;
            items.back().repeat = static_cast<char>(c);
            ++i;
            continue;
        }
        PatternItem item;
        if (c == '.') {
            item.accepts.set();
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= p.size()) return false;
            item.accepts.set(static_cast<unsigned char>(p[i + 1]));
            i += 2;
        } else if (c == '[') {
            std::size_t k = i + 1;
            const bool negate = k < p.size() && p[k] == '^';
            if (negate) ++k;
            bool first = true;
            // first lets a ] right after [ or [^ be a member. A - just before ] is itself a
            // member, and a range written high to low, such as z-a, adds nothing.
            for (; k < p.size() && (first || p[k] != ']'); first = false) {
                unsigned char lo = static_cast<unsigned char>(p[k]), hi = lo;
                if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
                    hi = static_cast<unsigned char>(p[k + 2]);
                    k += 3;
                } else {
                    ++k;
                }
                for (unsigned v = lo; v <= hi; ++v) item.accepts.set(v);
            }
            if (k >= p.size()) return false;  // no closing ]
            // Flipping after the members are set makes [^a-c] accept every byte except a, b and c.
            if (negate) item.accepts.flip();
            i = k + 1;
        } else {
            item.accepts.set(c);
            ++i;
        }
        items.push_back(item);
    }
    return true;
}

}  // namespace

Boolean Match(const String& s, const String& pattern) {
    if (s.is_null() || pattern.is_null()) return Boolean::null();
    std::vector<PatternItem> items;
    bool at_start = false, at_end = false;
    // A malformed pattern gives false, not null.
    if (!read_pattern(pattern.str(), items, at_start, at_end)) return Boolean(false);
    // The text is read once, keeping the set of pattern positions reached so
    // far: time is text length times pattern length, and no stack is used
    // whatever the length of either.
    const std::size_t n = items.size();
    // now[k] means the elements before k have matched so far, and now[n] means the whole pattern
    // has.
    std::vector<char> now(n + 1, 0), next(n + 1, 0);
    auto close = [&](std::vector<char>& set) {  // elements that may be absent are skipped
        for (std::size_t k = 0; k < n; ++k)
            if (set[k] && (items[k].repeat == '*' || items[k].repeat == '?')) set[k + 1] = 1;
    };
    now[0] = 1;
    // The start state is closed too, so a pattern made only of optional elements matches at once.
    close(now);
    const std::string& t = s.str();
    for (std::size_t i = 0;; ++i) {
        // Success is checked before each byte is read. Without $, reaching now[n] at any point
        // succeeds, so "ab" is found in "xaby"; with $, the match must end exactly at the end of
        // the text.
        if (now[n] && (!at_end || i == t.size())) return Boolean(true);
        if (i == t.size()) return Boolean(false);
        std::fill(next.begin(), next.end(), 0);
        const unsigned char c = static_cast<unsigned char>(t[i]);
        for (std::size_t k = 0; k < n; ++k) {
            if (!now[k] || !items[k].accepts.test(c)) continue;
            next[k + 1] = 1;
            // Every element that accepts the byte advances to k + 1, and a starred or plus element
            // may also stay at k to take further bytes.
            if (items[k].repeat == '*' || items[k].repeat == '+') next[k] = 1;
        }
        if (!at_start) next[0] = 1;  // a match may begin at any byte
        close(next);
        now.swap(next);
    }
}

Integer Asc(const String& s) {
    if (s.is_null()) return Integer::null();
    // Empty text gives 0; otherwise the result is the value of the first byte.
    return Integer(static_cast<std::int16_t>(s.empty() ? 0 : s.byte(0)));
}

String Char(const Long& code) {
    if (code.is_null()) return String::null();
    // Only the low 8 bits of the code are kept, so 321 and 65 give the same byte; a code whose low
    // byte is 0 gives empty text.
    unsigned char c = static_cast<unsigned char>(static_cast<std::uint32_t>(code.get()) & 0xFF);
    if (c == 0) return String("");
    return String(std::string(1, static_cast<char>(c)));
}

// ---- conversions to text -------------------------------------------------

String StringOf(const Integer& v) { return v.is_null() ? String::null() : String(std::to_string(v.get())); }
String StringOf(const UInt& v) { return v.is_null() ? String::null() : String(std::to_string(v.get())); }
String StringOf(const Long& v) { return v.is_null() ? String::null() : String(std::to_string(v.get())); }
String StringOf(const ULong& v) { return v.is_null() ? String::null() : String(std::to_string(v.get())); }
String StringOf(const LongLong& v) { return v.is_null() ? String::null() : String(std::to_string(v.get())); }

String StringOf(const Double& v) {
    if (v.is_null()) return String::null();
    char b[64];
    // %.15g keeps up to 15 significant digits and drops trailing zeros, so 0.5 shows as 0.5 and
    // 1e20 as 1e+20.
    std::snprintf(b, sizeof b, "%.15g", v.get());
    return String(b);
}

String StringOf(const Decimal& v) { return v.is_null() ? String::null() : String(v.to_string()); }
String StringOf(const Boolean& v) { return v.is_null() ? String::null() : String(v.get() ? "true" : "false"); }
String StringOf(const Date& v) { return StringOf(v, String("yyyy-mm-dd")); }
String StringOf(const Time& v) { return StringOf(v, String("hh:mm:ss")); }
String StringOf(const DateTime& v) { return StringOf(v, String("yyyy-mm-dd hh:mm:ss")); }

// A date written with time parts shows midnight; a time of day written with
// date parts shows today's date (the application's clock).
String StringOf(const Date& v, const String& format) {
    if (v.is_null() || format.is_null()) return String::null();
    const Time midnight;
    return String(format_dt(&v, &midnight, format.str()));
}
String StringOf(const Time& v, const String& format) {
    if (v.is_null() || format.is_null()) return String::null();
    const std::string& f = format.str();
    // Without y or d the format is read as a time alone, so every m is minutes; otherwise the time
    // is paired with today's date.
    if (!has_date_letters(f)) return String(format_dt(nullptr, &v, f));
    const Date today = Today();
    return String(format_dt(&today, &v, f));
}
String StringOf(const DateTime& v, const String& format) {
    if (v.is_null() || format.is_null()) return String::null();
    Date d = v.date();
    Time t = v.time();
    return String(format_dt(&d, &t, format.str()));
}

// ---- conversions from text ----------------------------------------------

Long LongOf(const String& s) {
    if (s.is_null()) return Long::null();
    auto v = parse_whole(s.str());
    // Text that is not a whole number, or one outside the 32-bit range, gives 0 rather than null,
    // so "3.5" gives 0.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return Long(0);
    return Long(static_cast<std::int32_t>(*v));
}

Integer IntegerOf(const String& s) {
    if (s.is_null()) return Integer::null();
    auto v = parse_whole(s.str());
    // Works like LongOf but is limited to the 16-bit range, so "40000" gives 0.
    if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
        return Integer(0);
    return Integer(static_cast<std::int16_t>(*v));
}

Decimal DecOf(const String& s) {
    if (s.is_null()) return Decimal::null();
    auto d = Decimal::parse(trim_blanks(s.str()));
    // Text that Decimal::parse rejects gives 0.
    return d ? *d : Decimal(0);
}

Double DoubleOf(const String& s) {
    if (s.is_null()) return Double::null();
    std::string t = trim_blanks(s.str());
    if (t.empty()) return Double(0.0);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The end check requires strtod to consume the whole trimmed text, and a non-finite result,
    // such as from "1e999", gives 0.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return Double(0.0);
    // strtod also reads hex and "inf"/"nan"; only decimal numbers count.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return Double(0.0);
    return Double(v);
}

bool IsNumber(const String& s) {
    if (s.is_null()) return false;
    // A sign, digits, a point and more digits, at least one digit in all.
    // Read in one pass: a text of any length takes no stack.
    const std::string& t = s.str();
    std::size_t i = 0, digits = 0;
    auto is_digit = [&](std::size_t k) { return t[k] >= '0' && t[k] <= '9'; };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && is_digit(i); ++i) ++digits;
    if (i < t.size() && t[i] == '.') ++i;
    for (; i < t.size() && is_digit(i); ++i) ++digits;
    // "+" and "." fail for lack of digits, while "1." and ".5" pass; no exponent and no blanks are
    // allowed.
    return digits > 0 && i == t.size();
}

Date DateOf(const String& s) {
    if (s.is_null()) return Date::null();
    auto v = parse_datetime(trim_blanks(s.str()));
    // Unparsable text gives a default-constructed Date, not null.
    return v ? v->date() : Date();
}

Date DateOf(const LongLong& y, const LongLong& m, const LongLong& d) {
    if (y.is_null() || m.is_null() || d.is_null()) return Date::null();
    // Each part is an integer of the runtime: one beyond its range is no
    // date at all (null), never a part cut to 16 bits.
    auto fits = [](const LongLong& v) {
        return v.get() >= std::numeric_limits<std::int16_t>::min() && v.get() <= std::numeric_limits<std::int16_t>::max();
    };
    if (!fits(y) || !fits(m) || !fits(d)) return Date::null();
    return Date(static_cast<int>(y.get()), static_cast<int>(m.get()), static_cast<int>(d.get()));
}

Date DateOf(const DateTime& dt) { return dt.date(); }

Time TimeOf(const String& s) {
    if (s.is_null()) return Time::null();
    // Unparsable text gives a default-constructed Time, not null.
    return parse_time(trim_blanks(s.str())).value_or(Time());
}

Time TimeOf(const DateTime& dt) { return dt.time(); }

DateTime DateTimeOf(const Date& d, const Time& t) {
    if (d.is_null() || t.is_null()) return DateTime::null();
    return DateTime(d, t);
}

DateTime DateTimeOf(const String& s) {
    if (s.is_null()) return DateTime::null();
    // Unparsable text gives a DateTime built from a default Date and a default Time, not null.
    return parse_datetime(trim_blanks(s.str())).value_or(DateTime(Date(), Time()));
}

// Unlike the converters, IsDate and IsTime return false, never null, for null text.
bool IsDate(const String& s) { return !s.is_null() && parse_date(trim_blanks(s.str())).has_value(); }

bool IsTime(const String& s) { return !s.is_null() && parse_time(trim_blanks(s.str())).has_value(); }

// ---- dates ---------------------------------------------------------------

Integer Year(const Date& d) { return d.is_null() ? Integer::null() : Integer(static_cast<std::int16_t>(d.year())); }
Integer Month(const Date& d) { return d.is_null() ? Integer::null() : Integer(static_cast<std::int16_t>(d.month())); }
Integer Day(const Date& d) { return d.is_null() ? Integer::null() : Integer(static_cast<std::int16_t>(d.day())); }
Integer DayNumber(const Date& d) {
    return d.is_null() ? Integer::null() : Integer(static_cast<std::int16_t>(d.day_number()));
}

Date RelativeDate(const Date& d, const Long& days) {
    if (d.is_null() || days.is_null()) return Date::null();
    // The day count is added to the day serial, and a result outside the range Date supports gives
    // null, not an error.
    const std::int64_t serial = d.serial() + days.get();
    if (!Date::serial_in_range(serial)) return Date::null();
    return Date::from_serial(serial);
}

Long DaysAfter(const Date& from, const Date& to) {
    if (from.is_null() || to.is_null()) return Long::null();
    return Long(static_cast<std::int32_t>(to.serial() - from.serial()));  // the calendar spans under 4 million days
}

Time RelativeTime(const Time& t, const Long& seconds) {
    if (t.is_null() || seconds.is_null()) return Time::null();
    // Works in whole seconds and clamps to the same day instead of wrapping: 23:59:30 plus 60
    // gives 23:59:59, and any result before midnight gives 0:00:00. The microseconds are kept.
    std::int64_t s = t.micros_of_day() / 1000000 + seconds.get();
    if (s < 0) s = 0;
    if (s > 86399) s = 86399;
    return Time(static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                t.microsecond());
}

Long SecondsAfter(const Time& from, const Time& to) {
    if (from.is_null() || to.is_null()) return Long::null();
    // The difference in microseconds is divided toward zero, so from 10:00:00.9 to 10:00:00 gives
    // 0, and a later from gives a negative count.
    return Long(static_cast<std::int32_t>((to.micros_of_day() - from.micros_of_day()) / 1000000));
}

// ---- numbers -------------------------------------------------------------

Long Mod(const Long& a, const Long& b) {
    // A zero divisor raises before the null test, even when a is null.
    if (!b.is_null() && b.get() == 0) throw RuntimeError(ErrorCode::DivideByZero);
    if (a.is_null() || b.is_null()) return Long::null();
    // Any value modulo -1 is 0; returning 0 here avoids minimum % -1, the one case that overflows
    // in C++.
    if (b.get() == -1) return Long(0);
    // The sign of the result follows a, so Mod(-7, 3) is -1.
    return Long(a.get() % b.get());
}

Double Mod(const Double& a, const Double& b) {
    if (!b.is_null() && b.get() == 0.0) throw RuntimeError(ErrorCode::DivideByZero);
    if (a.is_null() || b.is_null()) return Double::null();
    // fmod also keeps the sign of a, so Mod(-7.5, 2.0) is -1.5.
    return Double(std::fmod(a.get(), b.get()));
}

Long Abs(const Long& v) {
    if (v.is_null()) return v;
    return v.get() < 0 ? -v : v;
}
Double Abs(const Double& v) { return v.is_null() ? v : Double(std::fabs(v.get())); }
Decimal Abs(const Decimal& v) { return v.is_null() || v.sign() >= 0 ? v : -v; }

Decimal Round(const Decimal& v, const Integer& digits) {
    if (v.is_null() || digits.is_null()) return Decimal::null();
    return v.round(digits.get());
}

Double Round(const Double& v, const Integer& digits) {
    if (v.is_null() || digits.is_null()) return Double::null();
    // Infinities, NaN and magnitudes of 1e27 and more come back unchanged; any other value is
    // rounded as a Decimal and converted back to a double.
    if (!std::isfinite(v.get()) || std::fabs(v.get()) >= 1e27) return v;
    return Double(Decimal(v.get()).round(digits.get()).to_double());
}

Decimal Truncate(const Decimal& v, const Integer& digits) {
    if (v.is_null() || digits.is_null()) return Decimal::null();
    return v.truncate(digits.get());
}

Double Truncate(const Double& v, const Integer& digits) {
    if (v.is_null() || digits.is_null()) return Double::null();
    if (!std::isfinite(v.get()) || std::fabs(v.get()) >= 1e27) return v;
    return Double(Decimal(v.get()).truncate(digits.get()).to_double());
}

Double Ceiling(const Double& v) { return v.is_null() ? v : Double(std::ceil(v.get())); }

Decimal Ceiling(const Decimal& v) {
    if (v.is_null()) return v;
    // Truncation goes toward zero, so only a positive value with a fraction moves up: 2.3 gives 3
    // and -2.3 gives -2.
    Decimal t = v.truncate(0);
    if (t != v && v.sign() > 0) t = t + Decimal(1);
    return t;
}

Long Sign(const Double& v) {
    if (v.is_null()) return Long::null();
    return Long(v.get() > 0 ? 1 : (v.get() < 0 ? -1 : 0));
}

Long Max(const Long& a, const Long& b) {
    if (a.is_null() || b.is_null()) return Long::null();
    // On a tie, a is returned.
    return a.get() >= b.get() ? a : b;
}

Long Min(const Long& a, const Long& b) {
    if (a.is_null() || b.is_null()) return Long::null();
    return a.get() <= b.get() ? a : b;
}

Long RGB(const Integer& r, const Integer& g, const Integer& b) {
    if (r.is_null() || g.is_null() || b.is_null()) return Long::null();
    auto part = [](const Integer& v) { return v.get() >= 0 && v.get() <= 255; };
    // Any part outside 0 to 255 gives -1 rather than null.
    if (!part(r) || !part(g) || !part(b)) return Long(-1);
    // Red is the low byte and blue the high one, so RGB(0, 0, 255) is 16711680.
    return Long(static_cast<std::int32_t>(r.get() + 256 * g.get() + 65536 * b.get()));
}

}  // namespace rt
