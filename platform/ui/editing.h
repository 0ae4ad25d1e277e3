// Typing into a one-line text: the rules of the plain edit and of the edit
// mask.  The edit controls (SingleLineEdit, EditMask) and the DataWindow's
// edit over its current item use the same functions, so a column of edit
// mask style takes what an EditMask with that mask takes.
//
// Offsets are bytes from 0; a double-byte character is never split.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

enum class TextCase { AnyCase, Upper, Lower };
enum class MaskDataType { String, Numeric, Decimal, Date, Time, DateTime };

// The text of an edit with its caret and its selection.
struct EditText {
    std::string text;
    std::size_t caret = 0;
    std::size_t sel_start = 0, sel_len = 0;
};

// --- the plain edit ---------------------------------------------------------------
// Upper- or lower-cases ASCII letters, never a byte of a double-byte character.
std::string change_case(std::string_view s, TextCase tc);
// The longest head of s of at most n bytes that ends on a character boundary.
std::string cut_text(std::string_view s, std::size_t n);
// Start of the character that ends at byte offset `end` (end > 0).  A line
// break "\r\n" counts as one character, here and below.
std::size_t char_before(std::string_view s, std::size_t end);
// Bytes of the character at offset i (1 or 2).
std::size_t char_width_at(std::string_view s, std::size_t i);
// Start of the character that holds byte offset `at` (`at` itself on a
// boundary; the length for an offset past the end).
std::size_t char_start(std::string_view s, std::size_t at);
// Keeps the caret and the selection inside the text and on whole
// characters: an end inside a character moves to its start, the end of a
// selection to the character's end (the caret stays at its end of the
// selection).
void keep_whole_chars(EditText& e);

// Inserts typed text at the caret over the selection, its letters in `tc`,
// cut so that the text keeps at most `limit` bytes (0: no limit); the caret
// ends after it, nothing selected.
void type_text(EditText& e, std::string_view typed, std::size_t limit, TextCase tc);
// Backspace and Delete: the selection, else the character before (after)
// the caret.  false when there was nothing to erase.
bool erase_text(EditText& e, bool backwards);
// Home (36), End (35), Left (37) and Right (39) move the caret by characters;
// with `extend` (Shift) the selection runs from where it began to the caret,
// without it the selection goes.  false for any other key.
bool move_caret(EditText& e, int vk, bool extend = false);
// Ctrl+Left (37) and Ctrl+Right (39): the caret goes to word_left or
// word_right of where it stands, `extend` as move_caret.  false for any
// other key.
bool move_word(EditText& e, int vk, bool extend = false);
// Selects all of the text, the caret at its end (what an edit does when the
// focus comes to it by the keyboard).
void select_all(EditText& e);
// The caret goes to `at` (a character boundary); with `extend` the selection
// runs from where it began (its other end, or the caret) to there.
void place_caret(EditText& e, std::size_t at, bool extend);
// Words.  Each character of a text is of one kind: a line break ("\r\n",
// "\r" or "\n"), a blank (space, tab), a letter of a word (ASCII letters and
// digits, '_', a single byte of 80 or above), a Chinese character (a
// double-byte character but the double-byte symbols, whose lead byte is A1
// to A9), or a mark (every other character: ASCII punctuation, the
// double-byte symbols).  A word is a run of one kind within its line, so a
// Chinese run is a word of its own beside Latin letters ("M螺栓" is "M" and
// "螺栓"), and a run of marks ("<=", "，") is one too.
//
// The word at an offset, what a double click selects: the run of its kind
// that holds the character there.  A point past a line's last character
// takes the word before it.  [first, second) of bytes; empty at a line
// break or in an empty text.
std::pair<std::size_t, std::size_t> word_at(std::string_view s, std::size_t at);
// Where Ctrl+Right goes from `at`: past the rest of the word there and the
// blanks after it, so to the start of the next word of the line, or to the
// line's end; from a line's end (a line break) to the start of the next
// line.  The text's length at its end.
std::size_t word_right(std::string_view s, std::size_t at);
// Where Ctrl+Left goes from `at`: back over the blanks before it, then to
// the start of the word before them (the start of the line when only blanks
// stand before it); from a line's start to the end of the line above.  0 at
// the start of the text.
std::size_t word_left(std::string_view s, std::size_t at);

// The clipboard's keys, as Windows' edits take them: Ctrl+C and Ctrl+Insert
// copy, Ctrl+X and Shift+Delete cut, Ctrl+V and Shift+Insert paste
// (keyflags 1 Shift, 2 Ctrl).  A copy takes the selection, whole characters
// (keep_whole_chars); a paste is typed, through the field's limit, case and
// mask, as typing is.
enum class ClipboardKey { None, Copy, Cut, Paste };
ClipboardKey clipboard_key(int vk, int keyflags);
// What a paste into a one-line field types: the text up to its first line
// break.
std::string_view first_line(std::string_view s);
// What a paste types, whole characters only: the clipboard's text (in a
// one-line field up to its first line break) without the lead byte of a
// double-byte character whose second byte is not there (at the end, or
// before a line break or another byte that ends no character), which would
// otherwise take the next key typed as its second byte.
std::string pasted_text(std::string_view clip, bool one_line);
// The selected text (what a copy takes).
std::string selected_text(const EditText& e);

// Undo, as Windows' edits keep it: one level, the text as it was before the
// last run of changes.  A run is typing (a paste is typing) or erasing
// (Backspace, Delete, a cut), each change beginning where the one before
// left the text, its caret and its selection; a change of another kind, or
// a move of the caret or a click between them (end_run), ends it.  Undo puts the text
// from before the run back, the caret at its end and nothing selected, and
// keeps the text it replaced, so that Undo again puts that back.  What Undo
// would take back stays only while the text is what the last change or Undo
// left: a text set otherwise (by a script, a list's choice, another item)
// has nothing to undo.
class EditUndo {
public:
    enum class Kind { Typing, Erasing, Other };
    // A change the user made to an edit: `before` as it was, `after` as it
    // left it.  A change that left the text as it was (a key the field
    // refused, a mask's fixed character passed over) keeps a run going.
    void record(const EditText& before, const EditText& after, Kind kind);
    // The caret or the selection moved otherwise than by a change (a key, a
    // click, a script): the next change begins a run of its own.
    void end_run() noexcept { open_ = false; }
    // Whether Undo would change `text`, the edit's text now.
    bool can_undo(std::string_view text) const noexcept { return held_ && text == left_ && text != kept_; }
    // Takes the last run back (or puts it back again): false, and nothing
    // changed, when can_undo is false.
    bool undo(EditText& e);
    void clear() noexcept;

private:
    bool held_ = false;
    std::string kept_;  // the text Undo puts back
    std::string left_;  // the text the last change or Undo left
    Kind kind_ = Kind::Other;
    bool open_ = false;  // a run goes on from `last_`
    EditText last_;
};

// --- the multi-line edit ------------------------------------------------------------
// The bytes [start, end) of a line as it shows; the line break (or, for a
// line that wraps, nothing) follows `end`.
struct TextLine {
    std::size_t start = 0, end = 0;
    bool wrapped = false;  // the line goes on in the next one, without a break
};
// Pixels that the head of a line takes; it is given the text from the
// line's start.
using HeadWidth = std::function<int(std::string_view head)>;
// The lines of a text: one line ends at each line break ("\r\n", a lone
// "\n" or "\r").  With `wrap_width` > 0 a line that would be wider breaks
// after the last blank that fits, else before the first character that does
// not fit (never inside a double-byte character, and never before the first
// character of a line); blanks at a break stay on the line above.
std::vector<TextLine> text_lines(std::string_view s, int wrap_width = 0, const HeadWidth& width = {});
// The lines of an edit's text kept between its views: text_lines of the
// text, laid out anew only where the text changed since the last call with
// the same wrap width and measure (`key` names the font the widths are
// measured in).  A key stroke in a long wrapped text re-measures the lines
// about the change, not the whole text.
class KeptLines {
public:
    const std::vector<TextLine>& lines(std::string_view s, int wrap_width, const HeadWidth& width, std::string_view key);

private:
    bool valid_ = false;
    int wrap_ = 0;
    std::string text_, key_;
    std::vector<TextLine> lines_;
};
// The line that holds an offset (where a line wraps, its end is the next
// line's start).
std::size_t line_at(const std::vector<TextLine>& lines, std::size_t offset);
// The character boundary of a line nearest to x pixels from its start.
std::size_t offset_in_line(std::string_view s, const TextLine& line, int x, const HeadWidth& width);
// The keys of a multi-line edit over its lines: Home and End to the ends of
// the caret's line, with Ctrl (keyflags 2) of the text; Up and Down one
// line, Page Up (33) and Page Down (34) `page` lines, as near as the line
// allows to the caret's x; Left and Right by characters (a line break is
// one), with Ctrl by words (move_word).  Shift (keyflags 1) extends the
// selection as move_caret does.
// false for any other key.
bool move_caret_in_lines(EditText& e, int vk, int keyflags, const std::vector<TextLine>& lines, std::size_t page,
                         const HeadWidth& width);

// --- the edit mask ------------------------------------------------------------------
//   Numeric and Decimal masks ("##", "####", "###,##0.00"): digits up to the
//   mask's number of '#' and '0' before and after its point, a leading '-',
//   one point when the mask has decimals.
//   String masks ("###-###", "!!!!"): '#' a digit, 'a' a letter or digit,
//   'x' any character, '!' upper-cased, '^' lower-cased; other characters of
//   the mask stand fixed in the text and the caret passes over them.
//   Date, Time and DateTime masks ("yyyy/mm/dd", "hh:mm:ss", "[date]",
//   "[time]"): digits only, each into the position at the caret and never
//   another; what the fields make is read only from the whole text
//   (moment_text), so 31/04/2024 or 24:60 stays as typed, to be refused
//   where the text is taken and mended there.
//   Characters are typed over the positions of a String or date mask; while
//   some are filled the text shows the mask with blanks in the open
//   positions, and "" when none is filled.
class InputMask {
public:
    InputMask(MaskDataType type, std::string_view mask);
    MaskDataType type() const noexcept { return type_; }
    const std::string& mask() const noexcept { return mask_; }
    bool numeric() const noexcept { return type_ == MaskDataType::Numeric || type_ == MaskDataType::Decimal; }
    // String and date masks: characters are typed over positions.
    bool typed_over() const noexcept { return !numeric() && !mask_.empty(); }
    // Whether typing goes through the mask at all (else it is plain typing).
    bool limits_typing() const;

    // Types what the mask takes at the caret (over the selection); false,
    // and nothing changed, when it takes none of the characters.
    bool type(EditText& e, std::string_view typed) const;
    // Backspace or Delete over the positions of a typed-over mask: the
    // selection or the position before (after) the caret opens again.
    // false when nothing changed.
    bool erase(EditText& e, bool backwards) const;
    // Whether typing has nothing left to fill, and whether the caret stands
    // where a full mask ends (AutoSkip moves on then).
    bool full(const std::string& text) const;
    bool at_end(const EditText& e) const;
    // The text reformatted by the mask ("" for a date or time text that
    // holds no valid value).
    std::string format(const std::string& text) const;
    // One spin step (+1 up, -1 down): a number by `increment` within `range`
    // ("1~12"), the field of a date or time mask under the caret (or where
    // the selection starts), wrapping within the field, within `range` when
    // it holds two dates or times; a half-typed one steps from what is
    // typed, each position left open counting as 0 and a date field left
    // empty as today's ("12:  :  " Up over the minutes: 12:01:00); an empty
    // date or time, or one that is no date or time at all, steps from the
    // application's today and now.  The stepped field ends selected.  false
    // when the text did not change.
    bool spin(EditText& e, int direction, double increment, const std::string& range) const;
    // A number text formatted by the mask (after the field is left or Enter
    // is pressed); false when it was no number or already formatted.
    bool normalize(EditText& e) const;
    // What the text of a Date, Time or DateTime mask shows, read by the
    // mask's own fields in their order (day, month and year in any order,
    // the text between them as written), as the value's own text
    // ("yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss.ffffff"): a two-digit
    // year 00 to 49 is 2000 to 2049, 50 to 99 is 1950 to 1999; what the
    // mask has no field for comes from `base` (a value's own text; today at
    // midnight when it holds none).  "" when nothing is typed; nullopt while
    // a position is open or when the fields make no date or time that
    // exists (31/02/2026), and for other masks.
    std::optional<std::string> moment_text(const std::string& text, const std::string& base) const;
    // The characters typed at the positions of a String mask, without its
    // fixed characters and without open positions at the end (what a text
    // column under the mask stores).
    std::string typed_chars(const std::string& text) const;

private:
    MaskDataType type_;
    std::string mask_;
};

}  // namespace ui
