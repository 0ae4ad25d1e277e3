// Typing into a one-line text: the plain edit's rules and the edit mask's
// (see editing.h).
#include "platform/ui/editing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"

namespace ui {

// --- the plain edit ---------------------------------------------------------------

std::string change_case(std::string_view s, TextCase tc) {
    return tc == TextCase::Upper ? rt::upper_ascii(s) : tc == TextCase::Lower ? rt::lower_ascii(s) : std::string(s);
}

std::string cut_text(std::string_view s, std::size_t n) {
    if (s.size() <= n) return std::string(s);
    std::size_t i = 0;
    while (i < n) {
        std::size_t w = char_width_at(s, i);
        if (i + w > n) break;
        i += w;
    }
    return std::string(s.substr(0, i));
}

std::size_t char_before(std::string_view s, std::size_t end) {
    std::size_t i = 0, last = 0;
    while (i < end) {
        last = i;
        i += char_width_at(s, i);
    }
    return last;
}

std::size_t char_width_at(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n') return 2;
    return rt::gbk_char_size(s, i);
}

std::size_t char_start(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    if (at == 0) return 0;
    if (s[at - 1] == '\r' && s[at] == '\n') return at - 1;
    // A byte below the lead bytes ends a character (a single byte, or the
    // second of two): a run of lead-range bytes before `at` starts on a
    // boundary and holds whole pairs.
    std::size_t r = at;
    while (r > 0 && rt::is_gbk_lead(static_cast<unsigned char>(s[r - 1]))) --r;
    return (at - r) % 2 == 0 ? at : at - 1;
}

void keep_whole_chars(EditText& e) {
    const std::string& s = e.text;
    const std::size_t n = s.size();
    std::size_t first = std::min(e.sel_start, n);
    std::size_t last = std::min(first + std::min(e.sel_len, n - first), n);
    const bool caret_at_first = e.sel_len > 0 && e.caret == e.sel_start;
    const bool empty = last <= first;
    first = char_start(s, first);
    if (empty) last = first;
    else if (char_start(s, last) != last) last = char_start(s, last) + char_width_at(s, char_start(s, last));
    last = std::max(first, std::min(last, n));
    e.sel_start = first;
    e.sel_len = last - first;
    if (e.sel_len > 0) e.caret = caret_at_first ? first : last;
    else e.caret = char_start(s, std::min(e.caret, n));
}

void type_text(EditText& e, std::string_view typed, std::size_t limit, TextCase tc) {
    std::string& s = e.text;
    if (e.sel_len > 0 && e.sel_start + e.sel_len <= s.size()) {
        s.erase(e.sel_start, e.sel_len);
        e.caret = e.sel_start;
    }
    e.caret = std::min(e.caret, s.size());
    std::string add = change_case(typed, tc);
    if (limit > 0) add = cut_text(add, s.size() >= limit ? 0 : limit - s.size());
    s.insert(e.caret, add);
    e.caret += add.size();
    e.sel_start = e.sel_len = 0;
}

bool erase_text(EditText& e, bool backwards) {
    std::string& s = e.text;
    e.caret = std::min(e.caret, s.size());
    if (e.sel_len > 0) {
        type_text(e, "", 0, TextCase::AnyCase);
        return true;
    }
    if (backwards) {
        if (e.caret == 0) return false;
        std::size_t from = char_before(s, e.caret);
        s.erase(from, e.caret - from);
        e.caret = from;
        return true;
    }
    if (e.caret >= s.size()) return false;
    s.erase(e.caret, char_width_at(s, e.caret));
    return true;
}

namespace {

// Where a selection that Shift extends is anchored: the end of the
// selection away from the caret, else the caret.
std::size_t anchor_of(EditText& e) {
    e.caret = std::min(e.caret, e.text.size());
    if (e.sel_len > 0 && e.sel_start + e.sel_len <= e.text.size())
        return e.caret == e.sel_start ? e.sel_start + e.sel_len : e.sel_start;
    return e.caret;
}

void set_caret(EditText& e, std::size_t anchor, std::size_t to, bool extend) {
    e.caret = std::min(to, e.text.size());
    if (extend) {
        e.sel_start = std::min(anchor, e.caret);
        e.sel_len = std::max(anchor, e.caret) - e.sel_start;
    } else {
        e.sel_start = e.sel_len = 0;
    }
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool move_caret(EditText& e, int vk, bool extend) {
    const std::string& s = e.text;
    const std::size_t anchor = anchor_of(e);
    switch (vk) {
        case 36: e.caret = 0; break;
        case 35: e.caret = s.size(); break;
        case 37:
            if (e.caret > 0) e.caret = char_before(s, e.caret);
            break;
        case 39:
            if (e.caret < s.size()) e.caret += char_width_at(s, e.caret);
            break;
        default: return false;
    }
    set_caret(e, anchor, e.caret, extend);
    return true;
}

bool move_word(EditText& e, int vk, bool extend) {
    if (vk != 37 && vk != 39) return false;
    const std::size_t anchor = anchor_of(e);
    set_caret(e, anchor, vk == 37 ? word_left(e.text, e.caret) : word_right(e.text, e.caret), extend);
    return true;
}

void select_all(EditText& e) {
    e.sel_start = 0;
    e.sel_len = e.caret = e.text.size();
}

void place_caret(EditText& e, std::size_t at, bool extend) {
    const std::size_t anchor = anchor_of(e);
    set_caret(e, anchor, at, extend);
}

ClipboardKey clipboard_key(int vk, int keyflags) {
    const bool shift = (keyflags & rt::kShiftFlag) != 0, ctrl = (keyflags & rt::kCtrlFlag) != 0;
    if (ctrl && !shift && vk == 45) return ClipboardKey::Copy;  // Ctrl+Insert
    if (shift && !ctrl && vk == 45) return ClipboardKey::Paste;  // Shift+Insert
    if (shift && !ctrl && vk == 46) return ClipboardKey::Cut;    // Shift+Delete
    if (!ctrl) return ClipboardKey::None;
    switch (vk) {
        case 'C': return ClipboardKey::Copy;
        case 'X': return ClipboardKey::Cut;
        case 'V': return ClipboardKey::Paste;
        default: return ClipboardKey::None;
    }
}

std::string_view first_line(std::string_view s) { return s.substr(0, std::min(s.find('\r'), s.find('\n'))); }

std::string pasted_text(std::string_view clip, bool one_line) {
    if (one_line) clip = first_line(clip);
    std::string out;
    out.reserve(clip.size());
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(clip[i]);
        if (!rt::is_gbk_lead(c)) {
            out += clip[i];
            continue;
        }
        // The end or a byte that is no second byte (a line break) leaves the
        // lead byte without its character.
        if (i + 1 < clip.size() && rt::is_gbk_trail(static_cast<unsigned char>(clip[i + 1]))) {
            out += clip[i];
            out += clip[++i];
        }
    }
    return out;
}

void EditUndo::record(const EditText& before, const EditText& after, Kind kind) {
    auto same = [](const EditText& a, const EditText& b) {
        return a.text == b.text && a.caret == b.caret && a.sel_start == b.sel_start && a.sel_len == b.sel_len;
    };
    const bool goes_on = open_ && kind != Kind::Other && kind == kind_ && same(before, last_);
    if (before.text == after.text) {
        // Nothing changed: a run goes on from where this left the caret.
        if (goes_on) last_ = after;
        return;
    }
    if (!goes_on) {
        kept_ = before.text;
        held_ = true;
        kind_ = kind;
    }
    left_ = after.text;
    last_ = after;
    open_ = true;
}

bool EditUndo::undo(EditText& e) {
    if (!can_undo(e.text)) return false;
    std::swap(e.text, kept_);
    left_ = e.text;
    // As Windows' edits leave it: the caret at the end, nothing selected.
    e.caret = e.text.size();
    e.sel_start = e.sel_len = 0;
    open_ = false;
    return true;
}

void EditUndo::clear() noexcept {
    held_ = open_ = false;
    kept_.clear();
    left_.clear();
    kind_ = Kind::Other;
}

std::string selected_text(const EditText& e) {
    if (e.sel_start >= e.text.size()) return std::string();
    return e.text.substr(e.sel_start, e.sel_len);
}

namespace {
// The kind of the character at i (editing.h's words): 0 a line break, 1 a
// blank, 2 a letter of a word, 3 a mark, 4 a Chinese character.
int word_kind(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\r' || c == '\n') return 0;
    if (blank(s[i])) return 1;
    if (rt::gbk_char_size(s, i) == 2) return c >= 0xA1 && c <= 0xA9 ? 3 : 4;
    if (std::isalnum(c) || c == '_' || c >= 0x80) return 2;
    return 3;
}

// The start of the line that holds offset p (a line break's bytes are never
// the second byte of a character).
std::size_t line_start(std::string_view s, std::size_t p) {
    while (p > 0 && s[p - 1] != '\r' && s[p - 1] != '\n') --p;
    return p;
}
}  // namespace

std::size_t word_right(std::string_view s, std::size_t at) {
    const std::size_t n = s.size();
    std::size_t p = char_start(s, std::min(at, n));
    if (p >= n) return n;
    const int kind = word_kind(s, p);
    if (kind == 0) return p + char_width_at(s, p);  // on to the next line
    if (kind != 1)
        while (p < n && word_kind(s, p) == kind) p += char_width_at(s, p);
    while (p < n && word_kind(s, p) == 1) p += char_width_at(s, p);
    return p;
}

std::size_t word_left(std::string_view s, std::size_t at) {
    const std::size_t p = char_start(s, std::min(at, s.size()));
    if (p == 0) return 0;
    const std::size_t ls = line_start(s, p);
    if (ls == p) return char_start(s, p - 1);  // to the end of the line above
    // The start of the last run before p that is no run of blanks (the
    // line's start when there is none); the line is read forwards, once.
    std::size_t result = ls, run = ls;
    int prev = -1;
    for (std::size_t i = ls; i < p; i += char_width_at(s, i)) {
        const int k = word_kind(s, i);
        if (k != prev) run = i, prev = k;
        if (k != 1) result = run;
    }
    return result;
}

std::pair<std::size_t, std::size_t> word_at(std::string_view s, std::size_t at) {
    at = std::min(at, s.size());
    std::size_t p = char_start(s, at);
    if (p != at && word_kind(s, p) == 0) return {at, at};  // inside a line break
    if (p == s.size() || word_kind(s, p) == 0) {
        // Past a line's last character: the character before it.
        if (p == 0) return {at, at};
        p = char_start(s, p - 1);
        if (word_kind(s, p) == 0) return {at, at};
    }
    // The run of p's kind, read forwards from the line's start.
    std::size_t first = line_start(s, p), i = first;
    int prev = -1;
    for (; i < s.size(); i += char_width_at(s, i)) {
        const int k = word_kind(s, i);
        if (k == 0) break;
        if (i <= p) {
            if (k != prev) first = i;
            prev = k;
        } else if (k != prev) {
            break;
        }
    }
    return {first, i};
}

// --- the multi-line edit ------------------------------------------------------------

namespace {
// The character boundaries of [from, to), both ends included.
std::vector<std::size_t> boundaries(std::string_view s, std::size_t from, std::size_t to) {
    std::vector<std::size_t> b;
    for (std::size_t p = from; p < to; p += std::max<std::size_t>(1, char_width_at(s, p))) b.push_back(p);
    b.push_back(to);
    return b;
}

// The last boundary whose head is at most x pixels wide (index into b; 0
// when none is).
std::size_t last_fitting(std::string_view s, std::size_t start, const std::vector<std::size_t>& b, int x,
                         const HeadWidth& width) {
    std::size_t lo = 1, hi = b.size() - 1, fit = 0;
    while (lo <= hi && hi < b.size()) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (width(s.substr(start, b[mid] - start)) <= x) {
            fit = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return fit;
}

// Where the line that starts at `from` in the paragraph [from, b) ends (the
// next line's start; b when the rest of the paragraph fits).  The heads
// measured grow from the line's start by doubling, then the last one that
// fits is found between the last two: a line costs measurements of about
// its own length, however long the paragraph.
std::size_t wrapped_line_end(std::string_view s, std::size_t from, std::size_t b, int wrap_width,
                             const HeadWidth& width) {
    if (wrap_width <= 0 || !width || from >= b) return b;
    std::vector<std::size_t> bd{from};  // the boundaries found so far
    auto reach = [&](std::size_t k) {
        while (bd.size() <= k && bd.back() < b)
            bd.push_back(std::min(b, bd.back() + std::max<std::size_t>(1, char_width_at(s, bd.back()))));
        return std::min(k, bd.size() - 1);
    };
    auto fits = [&](std::size_t k) { return width(s.substr(from, bd[k] - from)) <= wrap_width; };
    std::size_t fit = 0, over = 0;  // a boundary that fits, one that does not (0: none yet)
    for (std::size_t step = 1;; step *= 2) {
        const std::size_t k = reach(fit + step);
        if (k == fit) return b;  // the whole rest fits
        if (!fits(k)) {
            over = k;
            break;
        }
        fit = k;
        if (bd[k] == b) return b;
    }
    for (std::size_t lo = fit + 1, hi = over - 1; lo <= hi;) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            fit = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    std::size_t cut = bd[std::max<std::size_t>(1, fit)];
    if (cut < b && !blank(s[cut])) {
        // Break after the last blank that fits, when a word stands before it.
        std::size_t q = cut;
        while (q > from && !blank(s[q - 1])) --q;
        if (q > from) {
            std::size_t w = q;
            while (w > from && blank(s[w - 1])) --w;
            if (w > from) cut = q;
        }
    }
    while (cut < b && blank(s[cut])) ++cut;  // the blanks stay above
    return cut;
}

// Lays out the lines of `s` from `from` on (where a line starts) and hands
// each to `emit`, which answers false to stop.
template <class Emit>
void lay_out_lines(std::string_view s, std::size_t from, int wrap_width, const HeadWidth& width, Emit&& emit) {
    for (std::size_t start = from;;) {
        std::size_t b = start;
        while (b < s.size() && s[b] != '\r' && s[b] != '\n') ++b;
        std::size_t at = start;
        do {
            const std::size_t next = wrapped_line_end(s, at, b, wrap_width, width);
            if (!emit(TextLine{at, next, next < b})) return;
            at = next;
        } while (at < b);
        if (b == s.size()) return;
        start = b + (s[b] == '\r' && b + 1 < s.size() && s[b + 1] == '\n' ? 2 : 1);
    }
}
}  // namespace

std::vector<TextLine> text_lines(std::string_view s, int wrap_width, const HeadWidth& width) {
    std::vector<TextLine> out;
    lay_out_lines(s, 0, wrap_width, width, [&](const TextLine& l) {
        out.push_back(l);
        return true;
    });
    return out;
}

const std::vector<TextLine>& KeptLines::lines(std::string_view s, int wrap_width, const HeadWidth& width,
                                              std::string_view key) {
    if (wrap_width <= 0 || !width) wrap_width = 0;
    if (!valid_ || wrap_width != wrap_ || key != key_) {
        lines_ = text_lines(s, wrap_width, width);
        text_.assign(s);
        key_.assign(key);
        wrap_ = wrap_width;
        valid_ = true;
        return lines_;
    }
    if (s == text_) return lines_;
    // The change: the text before `p` and after the last `q` bytes is as it was.
    const std::size_t most = std::min(s.size(), text_.size());
    std::size_t p = 0;
    while (p < most && s[p] == text_[p]) ++p;
    std::size_t q = 0;
    while (q < most - p && s[s.size() - 1 - q] == text_[text_.size() - 1 - q]) ++q;
    const std::size_t changed_end = s.size() - q;
    const long long delta = static_cast<long long>(s.size()) - static_cast<long long>(text_.size());
    // The lines before the one above the change stay: each ends before the
    // change, with the character after it unchanged.  The lines are laid out
    // anew from there until one starts in the unchanged tail where a line
    // started before: from there on they are the old ones, moved.
    std::size_t first = line_at(lines_, p);
    if (first > 0) --first;
    std::vector<TextLine> fresh(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(first));
    std::size_t resume = lines_.size();  // the old line the tail resumes at
    lay_out_lines(s, lines_[first].start, wrap_width, width, [&](const TextLine& l) {
        if (l.start >= changed_end && l.start > lines_[first].start) {
            const std::size_t was = static_cast<std::size_t>(static_cast<long long>(l.start) - delta);
            auto it = std::lower_bound(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end(), was,
                                       [](const TextLine& t, std::size_t o) { return t.start < o; });
            if (it != lines_.end() && it->start == was) {
                resume = static_cast<std::size_t>(it - lines_.begin());
                return false;
            }
        }
        fresh.push_back(l);
        return true;
    });
    for (std::size_t i = resume; i < lines_.size(); ++i) {
        TextLine l = lines_[i];
        l.start = static_cast<std::size_t>(static_cast<long long>(l.start) + delta);
        l.end = static_cast<std::size_t>(static_cast<long long>(l.end) + delta);
        fresh.push_back(l);
    }
    lines_ = std::move(fresh);
    text_.assign(s);
    return lines_;
}

std::size_t line_at(const std::vector<TextLine>& lines, std::size_t offset) {
    auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                               [](std::size_t o, const TextLine& l) { return o < l.start; });
    return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin()) - 1;
}

std::size_t offset_in_line(std::string_view s, const TextLine& line, int x, const HeadWidth& width) {
    if (x <= 0 || line.end <= line.start || !width) return line.start;
    const std::vector<std::size_t> bd = boundaries(s, line.start, line.end);
    std::size_t k = last_fitting(s, line.start, bd, x, width);
    if (k + 1 < bd.size()) {
        int before = width(s.substr(line.start, bd[k] - line.start));
        int after = width(s.substr(line.start, bd[k + 1] - line.start));
        if (after - x < x - before) ++k;
    }
    std::size_t at = bd[k];
    // The end of a line that wraps shows at the start of the next one.
    if (line.wrapped && at == line.end && k > 0) at = bd[k - 1];
    return at;
}

bool move_caret_in_lines(EditText& e, int vk, int keyflags, const std::vector<TextLine>& lines, std::size_t page,
                         const HeadWidth& width) {
    if (lines.empty())
        return (keyflags & 2) != 0 && move_word(e, vk, (keyflags & 1) != 0) ? true : move_caret(e, vk, (keyflags & 1) != 0);
    const std::string& s = e.text;
    const std::size_t anchor = anchor_of(e);
    const bool ctrl = (keyflags & 2) != 0;
    const std::size_t li = std::min(line_at(lines, e.caret), lines.size() - 1);
    const TextLine& line = lines[li];
    std::size_t to = e.caret;
    switch (vk) {
        case 36: to = ctrl ? 0 : line.start; break;
        case 35:
            if (ctrl) to = s.size();
            else to = line.wrapped && line.end > line.start && blank(s[line.end - 1]) ? line.end - 1 : line.end;
            break;
        case 37:
            if (ctrl) to = word_left(s, e.caret);
            else if (e.caret > 0) to = char_before(s, e.caret);
            break;
        case 39:
            if (ctrl) to = word_right(s, e.caret);
            else if (e.caret < s.size()) to = e.caret + char_width_at(s, e.caret);
            break;
        case 38:
        case 40:
        case 33:
        case 34: {
            const std::size_t n = vk == 38 || vk == 40 ? 1 : std::max<std::size_t>(1, page);
            const bool up = vk == 38 || vk == 33;
            const std::size_t target = up ? (li >= n ? li - n : 0) : std::min(li + n, lines.size() - 1);
            if (target == li) break;
            int x = width ? width(std::string_view(s).substr(line.start, e.caret - line.start)) : 0;
            to = offset_in_line(s, lines[target], x, width);
            break;
        }
        default: return false;
    }
    set_caret(e, anchor, to, (keyflags & 1) != 0);
    return true;
}

// --- the edit mask ------------------------------------------------------------------

namespace {

bool lead_at(const std::string& s, std::size_t i) {
    return rt::gbk_char_size(s, i) == 2;
}

// --- positions of a String or date mask -------------------------------------------

enum class Slot { Literal, Digit, Alnum, Any, Upper, Lower };
enum class Field { Year4, Year2, Month, Day, Hour, Minute, Second, Fraction };

struct Item {
    Slot slot = Slot::Literal;
    char literal = 0;
};

struct Span {
    Field kind;
    std::size_t start;
    std::size_t len;
};

struct Layout {
    std::vector<Item> items;
    std::vector<Span> fields;

    std::size_t size() const noexcept { return items.size(); }
    int find(Field f) const noexcept {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].kind == f) return static_cast<int>(i);
        return -1;
    }
    bool has_date() const noexcept {
        return find(Field::Year4) >= 0 || find(Field::Year2) >= 0 || find(Field::Month) >= 0 || find(Field::Day) >= 0;
    }
    bool has_time() const noexcept {
        return find(Field::Hour) >= 0 || find(Field::Minute) >= 0 || find(Field::Second) >= 0;
    }
};

void add_literal(Layout& l, char c) {
    Item it;
    it.literal = c;
    l.items.push_back(it);
}

// A double-byte character of a mask stands fixed, both bytes (a trail byte
// may look like a mask letter).
bool add_double_byte(Layout& l, const std::string& mask, std::size_t& i) {
    if (!lead_at(mask, i)) return false;
    add_literal(l, mask[i]);
    add_literal(l, mask[i + 1]);
    i += 2;
    return true;
}

Layout layout_of(MaskDataType type, const std::string& mask_text) {
    Layout l;
    if (type == MaskDataType::String) {
        for (std::size_t i = 0; i < mask_text.size();) {
            if (add_double_byte(l, mask_text, i)) continue;
            Item it;
            switch (mask_text[i]) {
                case '#': it.slot = Slot::Digit; break;
                case 'a': it.slot = Slot::Alnum; break;
                case 'x': it.slot = Slot::Any; break;
                case '!': it.slot = Slot::Upper; break;
                case '^': it.slot = Slot::Lower; break;
                default: it.literal = mask_text[i];
            }
            l.items.push_back(it);
            ++i;
        }
        return l;
    }
    if (type != MaskDataType::Date && type != MaskDataType::Time && type != MaskDataType::DateTime) return l;
    std::string mask = mask_text;
    if (mask == "[date]") mask = "yyyy-mm-dd";
    else if (mask == "[time]") mask = "hh:mm:ss";
    // "mm" is the month, the minutes after an hour, and always the minutes
    // in a time mask.
    bool after_hour = type == MaskDataType::Time;
    auto add_field = [&](Field f, std::size_t n) {
        l.fields.push_back({f, l.items.size(), n});
        for (std::size_t k = 0; k < n; ++k) {
            Item it;
            it.slot = Slot::Digit;
            l.items.push_back(it);
        }
    };
    for (std::size_t i = 0; i < mask.size();) {
        if (add_double_byte(l, mask, i)) continue;
        auto at = [&](const char* token) { return rt::istarts_with(std::string_view(mask).substr(i), token); };
        if (at("yyyy")) add_field(Field::Year4, 4), i += 4;
        else if (at("yy")) add_field(Field::Year2, 2), i += 2;
        else if (at("mm")) add_field(after_hour ? Field::Minute : Field::Month, 2), i += 2;
        else if (at("dd")) add_field(Field::Day, 2), i += 2;
        else if (at("hh")) add_field(Field::Hour, 2), i += 2, after_hour = true;
        else if (at("ss")) add_field(Field::Second, 2), i += 2;
        else if (at("f")) {
            std::size_t n = 0;
            while (i + n < mask.size() && n < 6 && (mask[i + n] == 'f' || mask[i + n] == 'F')) ++n;
            add_field(Field::Fraction, n);
            i += n;
        } else {
            add_literal(l, mask[i]);
            ++i;
        }
    }
    return l;
}

// Whether a position takes the typed character, and what it writes.
bool accepts(Slot s, char c, char& put) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80) return false;
    put = c;
    switch (s) {
        case Slot::Digit: return c >= '0' && c <= '9';
        case Slot::Alnum: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        case Slot::Any: return true;
        case Slot::Upper:
            if (c >= 'a' && c <= 'z') put = static_cast<char>(c - 32);
            return true;
        case Slot::Lower:
            if (c >= 'A' && c <= 'Z') put = static_cast<char>(c + 32);
            return true;
        case Slot::Literal: return false;
    }
    return false;
}

constexpr char kOpen = ' ';  // a position not typed yet

std::string digits_of(int v, std::size_t width) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*d", static_cast<int>(width), v);
    return b;
}

// The value of a field whose digits are all typed.
bool value_of(const Span& f, const std::string& t, int& v) {
    v = 0;
    for (std::size_t k = 0; k < f.len; ++k) {
        char c = t[f.start + k];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

void write_field(const Span& f, std::string& t, int v) {
    std::string d = digits_of(v, f.len);
    if (d.size() > f.len) d = d.substr(d.size() - f.len);
    t.replace(f.start, f.len, d);
}

int year_of_two_digits(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

int days_in(int year, int month) {
    int d = 31;
    while (d > 28 && !rt::Date::valid(year, month, d)) --d;
    return d;
}

std::string blank(const Layout& l) {
    std::string t;
    for (const Item& it : l.items) t += it.slot == Slot::Literal ? it.literal : kOpen;
    return t;
}

// Whether a text reads as (the head of) the mask's positions.
bool fits(const Layout& l, const std::string& t) {
    if (t.size() > l.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Item& it = l.items[i];
        char put;
        if (it.slot == Slot::Literal ? t[i] != it.literal : (t[i] != kOpen && !accepts(it.slot, t[i], put)))
            return false;
    }
    return true;
}

std::string padded(const Layout& l, const std::string& t) {
    std::string b = blank(l);
    return t + b.substr(t.size());
}

bool any_typed(const Layout& l, const std::string& t) {
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l.items[i].slot != Slot::Literal && t[i] != kOpen) return true;
    return false;
}

bool all_typed(const Layout& l, const std::string& t) {
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l.items[i].slot != Slot::Literal && t[i] == kOpen) return false;
    return true;
}

// The text the control shows: "" while nothing is typed.
std::string shown(const Layout& l, const std::string& t) { return any_typed(l, t) ? t : std::string(); }

// Types one character at the caret; false when the mask does not take it.
bool type_at(const Layout& l, std::string& t, std::size_t& caret, char c) {
    const std::size_t n = l.size();
    if (caret < n && l.items[caret].slot == Slot::Literal && l.items[caret].literal == c) {
        ++caret;  // typing the fixed character passes over it
        return true;
    }
    std::size_t p = caret;
    while (p < n && l.items[p].slot == Slot::Literal) ++p;
    if (p >= n) return false;  // full
    char put;
    if (!accepts(l.items[p].slot, c, put)) return false;
    // A digit of a date or time goes into the position at the caret, whatever
    // its field and the others then make: whether the whole is a date
    // or a time is asked when the text is read (and refused there).
    t[p] = put;
    caret = p + 1;
    while (caret < n && l.items[caret].slot == Slot::Literal) ++caret;
    return true;
}

// --- date and time values -------------------------------------------------------------

struct Moment {
    int y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0, frac = 0;
};

Moment now_moment() {
    Moment m;
    rt::Date today = rt::Today();
    rt::Time now = rt::Now();
    m.y = today.year(), m.mo = today.month(), m.d = today.day();
    m.h = now.hour(), m.mi = now.minute(), m.s = now.second();
    return m;
}

// The fields of a text; false unless every field is typed and makes a date
// and time that exist.  Fields the mask lacks come from `base`.
bool moment_of(const Layout& l, const std::string& t, const Moment& base, Moment& m) {
    m = base;
    m.frac = 0;
    for (const Span& f : l.fields) {
        int v;
        if (!value_of(f, t, v)) return false;
        switch (f.kind) {
            case Field::Year4: m.y = v; break;
            case Field::Year2: m.y = year_of_two_digits(v); break;
            case Field::Month: m.mo = v; break;
            case Field::Day: m.d = v; break;
            case Field::Hour: m.h = v; break;
            case Field::Minute: m.mi = v; break;
            case Field::Second: m.s = v; break;
            case Field::Fraction: m.frac = v; break;
        }
    }
    return rt::Date::valid(m.y, m.mo, m.d) && rt::Time::valid(m.h, m.mi, m.s);
}

std::string text_of(const Layout& l, const Moment& m) {
    std::string t = blank(l);
    for (const Span& f : l.fields) {
        int v = 0;
        switch (f.kind) {
            case Field::Year4: v = m.y; break;
            case Field::Year2: v = m.y % 100; break;
            case Field::Month: v = m.mo; break;
            case Field::Day: v = m.d; break;
            case Field::Hour: v = m.h; break;
            case Field::Minute: v = m.mi; break;
            case Field::Second: v = m.s; break;
            case Field::Fraction: v = m.frac; break;
        }
        write_field(f, t, v);
    }
    return t;
}

// A half-typed date or time read as its fields stand: a position left open
// counts as 0 ("12:  :  " is 12:00:00, "12:3 :  " 12:30:00), a date field
// nothing was typed into is `base`'s.  false when that makes no date and
// time that exist.
bool half_typed_moment(const Layout& l, std::string t, const Moment& base, Moment& m) {
    const std::string from = text_of(l, base);
    for (const Span& f : l.fields) {
        const bool date = f.kind == Field::Year4 || f.kind == Field::Year2 || f.kind == Field::Month || f.kind == Field::Day;
        bool typed = false;
        for (std::size_t k = 0; k < f.len; ++k) typed = typed || t[f.start + k] != kOpen;
        if (!typed && date) {
            t.replace(f.start, f.len, from, f.start, f.len);
            continue;
        }
        for (std::size_t k = 0; k < f.len; ++k)
            if (t[f.start + k] == kOpen) t[f.start + k] = '0';
    }
    return moment_of(l, t, base, m);
}

// A key that orders moments (seconds; fractions are not compared).
std::int64_t key_of(const Moment& m) {
    return rt::days_from_civil(m.y, static_cast<unsigned>(m.mo), static_cast<unsigned>(m.d)) * 86400 +
           (m.h * 60 + m.mi) * 60 + m.s;
}

// One bound of a SpinRange of a date or time mask.
bool bound_of(MaskDataType type, const std::string& text, Moment& m) {
    const std::string t = rt::Trim(rt::String(text)).str();
    const rt::String s(t);
    if (type == MaskDataType::Time) {
        if (!rt::IsTime(s)) return false;
        rt::Time v = rt::TimeOf(s);
        m = Moment();
        m.h = v.hour(), m.mi = v.minute(), m.s = v.second();
        return true;
    }
    const std::size_t blank_at = t.find(' ');
    const rt::String date_part(t.substr(0, blank_at));
    if (!rt::IsDate(date_part)) return false;
    rt::Date d = rt::DateOf(date_part);
    m = Moment();
    m.y = d.year(), m.mo = d.month(), m.d = d.day();
    if (blank_at != std::string::npos) {
        const rt::String time_part(t.substr(blank_at + 1));
        if (!rt::IsTime(time_part)) return false;
        rt::Time v = rt::TimeOf(time_part);
        m.h = v.hour(), m.mi = v.minute(), m.s = v.second();
    }
    return true;
}

int wrap(int v, int lo, int hi) {
    const int n = hi - lo + 1;
    return lo + (((v - lo) % n) + n) % n;
}

// The date and/or time of a value's text, read by the calendar's reader: a
// date, a date and a time, or a time alone.
struct Parts {
    rt::Date date = rt::Date::null();
    rt::Time time = rt::Time::null();
};
Parts read_parts(const std::string& t) {
    Parts p;
    const std::string s = rt::Trim(rt::String(t)).str();
    if (auto dt = rt::parse_datetime(s)) {
        p.date = dt->date();
        if (s.find(':') != std::string::npos) p.time = dt->time();
    } else if (auto tm = rt::parse_time(s)) {
        p.time = *tm;
    }
    return p;
}

// --- numbers ---------------------------------------------------------------------------

struct Shape {
    int whole = 0;     // digit positions before the point
    int decimals = 0;  // after it
};

Shape shape_of(const std::string& mask) {
    Shape sh;
    bool after = false;
    for (char c : mask) {
        if (c == '.') after = true;
        else if (c == '#' || c == '0') ++(after ? sh.decimals : sh.whole);
    }
    return sh;
}

void count_digits(const std::string& s, int& whole, int& decimals) {
    whole = decimals = 0;
    bool after = false;
    for (char c : s) {
        if (c == '.') after = true;
        else if (c >= '0' && c <= '9') ++(after ? decimals : whole);
    }
}

bool type_number(const Shape& sh, std::string& s, std::size_t& caret, char c) {
    const std::size_t dot = s.find('.');
    if (c >= '0' && c <= '9') {
        if (caret == 0 && !s.empty() && s[0] == '-') return false;  // never before the sign
        int whole, decimals;
        count_digits(s, whole, decimals);
        const bool in_fraction = dot != std::string::npos && caret > dot;
        if (in_fraction ? decimals >= sh.decimals : whole >= sh.whole) return false;
    } else if (c == '-') {
        if (caret != 0 || (!s.empty() && s[0] == '-')) return false;
    } else if (c == '.') {
        if (sh.decimals == 0 || dot != std::string::npos) return false;
        int after = 0;
        for (std::size_t i = caret; i < s.size(); ++i) after += s[i] >= '0' && s[i] <= '9';
        if (after > sh.decimals) return false;
    } else {
        return false;
    }
    s.insert(caret, 1, c);
    ++caret;
    return true;
}

std::string without_commas(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ',') out += c;
    return out;
}

// The whole text is a decimal number (commas of grouping allowed).
bool reads_as_number(const std::string& s, double& v) {
    const std::string raw = without_commas(s);
    if (raw.empty()) return false;
    for (char c : raw)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
    char* end = nullptr;
    v = std::strtod(raw.c_str(), &end);
    return end == raw.c_str() + raw.size() && std::isfinite(v);
}


}  // namespace

InputMask::InputMask(MaskDataType type, std::string_view mask) : type_(type), mask_(mask) {}

bool InputMask::limits_typing() const {
    if (typed_over()) return true;
    const Shape sh = shape_of(mask_);
    return numeric() && (sh.whole > 0 || sh.decimals > 0);
}

std::string InputMask::format(const std::string& s) const {
    const std::string& m = mask_;
    switch (type_) {
        case MaskDataType::Numeric:
        case MaskDataType::Decimal: {
            if (s.empty()) return "";
            double v = std::strtod(without_commas(s).c_str(), nullptr);
            if (!std::isfinite(v)) return "";
            auto dot = m.find('.');
            // A double has no more than 17 significant digits: 30 places
            // are plenty, and the largest double then fits the buffer.
            const int decimals = dot == std::string::npos ? 0 : static_cast<int>(std::min<std::size_t>(m.size() - dot - 1, 30));
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
            std::string num = buf;
            if (m.find(',') != std::string::npos) {
                bool neg = !num.empty() && num[0] == '-';
                if (neg) num.erase(0, 1);
                auto p = num.find('.');
                std::string ip = num.substr(0, p), rest = p == std::string::npos ? "" : num.substr(p);
                for (int i = static_cast<int>(ip.size()) - 3; i > 0; i -= 3)
                    ip.insert(static_cast<std::size_t>(i), ",");
                num = (neg ? "-" : "") + ip + rest;
            }
            return num;
        }
        case MaskDataType::Date:
        case MaskDataType::Time:
        case MaskDataType::DateTime: {
            const Layout l = layout_of(type_, m);
            const Parts p = read_parts(s);
            if (p.date.is_null() && p.time.is_null()) return "";
            if (l.has_date() && p.date.is_null()) return "";
            Moment mo;
            if (!p.date.is_null()) mo.y = p.date.year(), mo.mo = p.date.month(), mo.d = p.date.day();
            if (!p.time.is_null()) mo.h = p.time.hour(), mo.mi = p.time.minute(), mo.s = p.time.second();
            return text_of(l, mo);
        }
        case MaskDataType::String: {
            // Mask and text by characters: a double-byte character of the
            // mask stands fixed (its trail byte may look like a mask letter),
            // and one of the text is taken whole, unchanged (its trail byte
            // may look like a letter to fold), by two positions that take
            // any character, or ends the text.
            auto any_char = [](char k) { return k == 'x' || k == '!' || k == '^'; };
            std::string out;
            std::size_t j = 0;
            for (std::size_t i = 0; i < m.size() && j < s.size(); ++i) {
                if (lead_at(m, i)) {
                    out.append(m, i, 2);
                    if (s.compare(j, 2, m, i, 2) == 0) j += 2;
                    ++i;
                    continue;
                }
                char k = m[i];
                if (k == '#' || k == 'a' || any_char(k)) {
                    unsigned char c = static_cast<unsigned char>(s[j]);
                    if (lead_at(s, j)) {
                        if (!any_char(k) || i + 1 >= m.size() || !any_char(m[i + 1])) break;
                        out.append(s, j, 2);
                        j += 2;
                        ++i;
                        continue;
                    }
                    if (k == '#' && !(c >= '0' && c <= '9')) break;
                    if (k == 'a' && !std::isalnum(c)) break;
                    char put = static_cast<char>(c);
                    if (k == '!' && c >= 'a' && c <= 'z') put = static_cast<char>(c - 32);
                    if (k == '^' && c >= 'A' && c <= 'Z') put = static_cast<char>(c + 32);
                    out += put;
                    ++j;
                } else {
                    out += k;
                    if (s[j] == k) ++j;
                }
            }
            return out;
        }
    }
    return s;
}

namespace {
// The positions of a text under a mask (all open when the text does not
// read as the mask).
std::string positions_of(const InputMask& m, const Layout& l, const std::string& text) {
    if (fits(l, text)) return padded(l, text);
    const std::string f = m.format(text);
    if (fits(l, f)) return padded(l, f);
    return blank(l);
}
}  // namespace

bool InputMask::full(const std::string& text) const {
    if (numeric()) {
        const Shape sh = shape_of(mask_);
        if (sh.whole == 0 && sh.decimals == 0) return false;
        int whole, decimals;
        count_digits(text, whole, decimals);
        return whole >= sh.whole && decimals >= sh.decimals;
    }
    if (!typed_over()) return false;
    const Layout l = layout_of(type_, mask_);
    if (l.size() == 0) return false;
    return all_typed(l, positions_of(*this, l, text));
}

bool InputMask::at_end(const EditText& e) const {
    return numeric() || e.caret >= layout_of(type_, mask_).size();
}

bool InputMask::type(EditText& e, std::string_view in) const {
    const Shape sh = shape_of(mask_);
    std::string work;
    std::size_t caret = 0;
    Layout l;
    if (numeric()) {
        work = e.text;
        caret = std::min(e.caret, work.size());
        if (e.sel_len > 0 && e.sel_start < work.size()) {
            work.erase(e.sel_start, std::min(e.sel_len, work.size() - e.sel_start));
            caret = e.sel_start;
        }
    } else {
        l = layout_of(type_, mask_);
        work = positions_of(*this, l, e.text);
        caret = std::min(e.caret, l.size());
        if (e.sel_len > 0) {
            const std::size_t from = std::min(e.sel_start, l.size());
            const std::size_t to = std::min(e.sel_start + e.sel_len, l.size());
            for (std::size_t i = from; i < to; ++i)
                if (l.items[i].slot != Slot::Literal) work[i] = kOpen;
            caret = from;
        }
    }
    const std::string typed(in);
    int taken = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (lead_at(typed, i)) {  // no mask position takes a double-byte character
            ++i;
            continue;
        }
        if (numeric() ? type_number(sh, work, caret, typed[i]) : type_at(l, work, caret, typed[i])) ++taken;
    }
    if (taken == 0) return false;  // refused: the selection stays as it was
    e.text = numeric() ? work : shown(l, work);
    e.caret = caret;
    e.sel_start = e.sel_len = 0;
    return true;
}

bool InputMask::erase(EditText& e, bool backwards) const {
    const Layout l = layout_of(type_, mask_);
    std::string work = positions_of(*this, l, e.text);
    const std::size_t n = l.size();
    std::size_t caret = std::min(e.caret, n);
    if (e.sel_len > 0) {
        const std::size_t from = std::min(e.sel_start, n), to = std::min(e.sel_start + e.sel_len, n);
        for (std::size_t i = from; i < to; ++i)
            if (l.items[i].slot != Slot::Literal) work[i] = kOpen;
        caret = from;
    } else if (backwards) {
        std::size_t p = caret;
        while (p > 0 && l.items[p - 1].slot == Slot::Literal) --p;
        if (p == 0) return false;
        work[p - 1] = kOpen;
        caret = p - 1;
    } else {
        std::size_t p = caret;
        while (p < n && l.items[p].slot == Slot::Literal) ++p;
        if (p >= n) return false;
        work[p] = kOpen;
    }
    const std::string next = shown(l, work);
    const bool changed = next != e.text;
    e.text = next;
    e.caret = caret;
    e.sel_start = e.sel_len = 0;
    return changed;
}

bool InputMask::spin(EditText& e, int direction, double increment, const std::string& range) const {
    if (direction == 0) return false;
    std::string next;
    std::size_t sel_from = 0, sel_n = 0;
    if (numeric()) {
        double v = 0;
        if (!reads_as_number(e.text, v)) v = 0;
        const double step = std::isfinite(increment) ? increment : 1;
        v += direction > 0 ? step : -step;
        if (auto tilde = range.find('~'); tilde != std::string::npos) {
            double lo = std::strtod(range.substr(0, tilde).c_str(), nullptr);
            double hi = std::strtod(range.substr(tilde + 1).c_str(), nullptr);
            if (std::isfinite(lo) && std::isfinite(hi)) v = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        next = format(buf);
        sel_from = next.size();
    } else if (type_ == MaskDataType::Date || type_ == MaskDataType::Time || type_ == MaskDataType::DateTime) {
        const Layout l = layout_of(type_, mask_);
        if (l.fields.empty()) return false;
        // The field under the caret, or where the selection starts; past a
        // field's end, that field.
        const std::size_t pos = e.sel_len > 0 ? e.sel_start : e.caret;
        std::size_t fi = 0;
        for (std::size_t i = 0; i < l.fields.size(); ++i)
            if (l.fields[i].start <= pos) fi = i;
        const Span& f = l.fields[fi];
        // Whole, the text's own moment; half typed, what is typed with its
        // blanks as 0; empty (or no moment at all), today and now.
        const Moment base = now_moment();
        const std::string typed = positions_of(*this, l, e.text);
        Moment m;
        if (!moment_of(l, typed, base, m) && !(any_typed(l, typed) && half_typed_moment(l, typed, base, m))) m = base;
        const double inc = std::isfinite(increment) ? std::clamp(std::fabs(increment), 1.0, 10000.0) : 1.0;
        const int k = (direction > 0 ? 1 : -1) * static_cast<int>(std::lround(inc));
        switch (f.kind) {
            case Field::Year4:
            case Field::Year2: m.y = std::clamp(m.y + k, rt::kFirstYear, rt::kLastYear); break;
            case Field::Month: m.mo = wrap(m.mo + k, 1, 12); break;
            case Field::Day: m.d = wrap(m.d + k, 1, days_in(m.y, m.mo)); break;
            case Field::Hour: m.h = wrap(m.h + k, 0, 23); break;
            case Field::Minute: m.mi = wrap(m.mi + k, 0, 59); break;
            case Field::Second: m.s = wrap(m.s + k, 0, 59); break;
            case Field::Fraction: {
                int top = 1;
                for (std::size_t i = 0; i < f.len; ++i) top *= 10;
                m.frac = wrap(m.frac + k, 0, top - 1);
                break;
            }
        }
        m.d = std::min(m.d, days_in(m.y, m.mo));
        if (auto tilde = range.find('~'); tilde != std::string::npos) {
            Moment lo, hi;
            if (bound_of(type_, range.substr(0, tilde), lo) && bound_of(type_, range.substr(tilde + 1), hi)) {
                if (type_ == MaskDataType::Time) lo.y = hi.y = m.y, lo.mo = hi.mo = m.mo, lo.d = hi.d = m.d;
                if (key_of(lo) > key_of(hi)) std::swap(lo, hi);
                if (key_of(m) < key_of(lo)) m = lo;
                if (key_of(m) > key_of(hi)) m = hi;
            }
        }
        next = text_of(l, m);
        sel_from = f.start;
        sel_n = f.len;
    } else {
        return false;
    }
    const bool changed = next != e.text;
    e.text = next;
    e.sel_start = std::min(sel_from, e.text.size());
    e.sel_len = std::min(sel_n, e.text.size() - e.sel_start);
    e.caret = e.sel_start + e.sel_len;
    return changed;
}

bool InputMask::normalize(EditText& e) const {
    if (!numeric() || e.text.empty()) return false;
    double v;
    if (!reads_as_number(e.text, v)) return false;
    std::string f = format(e.text);
    if (f == e.text) return false;
    e.text = f;
    e.caret = std::min(e.caret, e.text.size());
    e.sel_start = e.sel_len = 0;
    return true;
}

std::optional<std::string> InputMask::moment_text(const std::string& text, const std::string& base) const {
    if (type_ != MaskDataType::Date && type_ != MaskDataType::Time && type_ != MaskDataType::DateTime) return std::nullopt;
    const Layout l = layout_of(type_, mask_);
    if (l.fields.empty()) return std::nullopt;
    if (rt::trim(text).empty()) return std::string();
    if (!fits(l, text) || text.size() != l.size()) return std::nullopt;
    if (!any_typed(l, text)) return std::string();
    if (!all_typed(l, text)) return std::nullopt;
    Moment from;
    from.y = rt::Today().year(), from.mo = rt::Today().month(), from.d = rt::Today().day();
    const Parts p = read_parts(base);
    if (!p.date.is_null()) from.y = p.date.year(), from.mo = p.date.month(), from.d = p.date.day();
    if (!p.time.is_null()) from.h = p.time.hour(), from.mi = p.time.minute(), from.s = p.time.second();
    Moment m;
    if (!moment_of(l, text, from, m)) return std::nullopt;
    int micros = p.time.is_null() ? 0 : p.time.microsecond();
    for (const Span& f : l.fields)
        if (f.kind == Field::Fraction) {
            micros = m.frac;
            for (std::size_t k = f.len; k < 6; ++k) micros *= 10;
        }
    const rt::Date d(m.y, m.mo, m.d);
    const rt::Time t(m.h, m.mi, m.s, micros);
    if (type_ == MaskDataType::Date) return rt::iso_text(d);
    if (type_ == MaskDataType::Time) return rt::iso_text(t);
    return rt::iso_text(rt::DateTime(d, t));
}

std::string InputMask::typed_chars(const std::string& text) const {
    if (type_ != MaskDataType::String || mask_.empty()) return text;
    const Layout l = layout_of(type_, mask_);
    const std::string work = positions_of(*this, l, text);
    std::string out;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l.items[i].slot != Slot::Literal) out += work[i];
    while (!out.empty() && out.back() == kOpen) out.pop_back();
    return out;
}

}  // namespace ui
