// The runtime's built-in string, conversion and number functions.
//
// Strings are GBK bytes: every length and position is a byte count, 1-based.
// A null argument gives a null result.  Pos, Upper and Lower never match or
// change the trail byte of a double-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace rt {

// ---- strings -------------------------------------------------------------
// Byte counts and positions past the long's range give null.
Long Len(const String& s);
// Bytes from position `start` (1-based); `count` bytes or to the end.  A
// start past the end or below 1, or a negative count, gives "".
String Mid(const String& s, const Long& start);
String Mid(const String& s, const Long& start, const Long& count);
String Left(const String& s, const Long& n);
String Right(const String& s, const Long& n);
// First occurrence of `t` at or after byte `start` (below 1 counts as 1); 0
// when none (also for an empty `t`).  A match never begins on a trail byte.
Long Pos(const String& s, const String& t, const Long& start = 1);
// Last occurrence of `t` (0 when none), never beginning on a trail byte.
Long LastPos(const String& s, const String& t);
// Replaces `n` bytes from `start` with `r` (a start past the end appends;
// a start below 1 counts as 1).
String Replace(const String& s, const Long& start, const Long& n, const String& r);
// Blanks (0x20 only) removed at both / the left / the right end.
String Trim(const String& s);
String LeftTrim(const String& s);
String RightTrim(const String& s);
// ASCII letters only; double-byte characters are left untouched.
String Upper(const String& s);
String Lower(const String& s);
// `s` repeated and cut to exactly `n` bytes.
String Fill(const String& s, const Long& n);
String Space(const Long& n);
// Pattern test (regular expression: ^ $ . [] * + ? and \ escapes).  An
// invalid pattern is false.
Boolean Match(const String& s, const String& pattern);
// First byte, 0..255 (0 for "").
Integer Asc(const String& s);
// One byte; 0 gives "".
String Char(const Long& code);

// ---- conversions to text -------------------------------------------------
String StringOf(const Integer& v);
String StringOf(const UInt& v);
String StringOf(const Long& v);
String StringOf(const ULong& v);
String StringOf(const LongLong& v);
String StringOf(const Double& v);  // up to 15 significant digits
String StringOf(const Decimal& v);
String StringOf(const Boolean& v);  // "true" / "false"
String StringOf(const Date& v);     // "yyyy-mm-dd"
String StringOf(const Time& v);     // "hh:mm:ss"
String StringOf(const DateTime& v); // "yyyy-mm-dd hh:mm:ss"
// Date and time formats: yyyy yy, mmmm mmm mm m (month name, its first three
// letters, two digits, digits; mm and m are minutes after an hour, before
// seconds and in a format of a time alone), dddd ddd dd d (weekday name,
// abbreviated, day), hh h ss s, fff (microseconds, 1 to 6 digits), AM/PM,
// am/pm, A/P and a/p (the half of the day in the letter case written; hh and
// h then count the hours 1 to 12: "h:mm am/pm" writes 13:05 as "1:05 pm");
// "quoted text" and a character after a backslash are shown as written,
// without their quotes and backslash; other bytes are copied.  A date
// written with time parts shows 00:00:00; a time written with date parts
// shows today (the application's clock), so a time's "yyyy-mm-dd hh:mm:ss"
// is today at that time.  The DataWindow engine's
// String(value, format) is this one.
String StringOf(const Date& v, const String& format);
String StringOf(const Time& v, const String& format);
String StringOf(const DateTime& v, const String& format);
// The length of the half-day marker of a date or time format at byte i
// (AM/PM or A/P in any letter case: 5 or 3), 0 when none starts there.
std::size_t half_day_marker(std::string_view format, std::size_t i);
// The length of the letters at byte i that name a half of the day without
// making a pair (AM or PM, in any letter case, where no AM/PM starts: 2),
// which a format shows as written; 0 when none starts there.
std::size_t lone_half_day(std::string_view format, std::size_t i);
// Whether a date or time format counts the hours 1 to 12 (it has a
// half-day marker).
bool twelve_hour(std::string_view format);
// The length of the literal at byte i of a date or time format: "quoted
// text" (to its closing quote, or to the end where none closes it) or a
// backslash and the character after it; 0 where none starts there.  What it
// shows, without its quotes or backslash, goes to `shown`.
std::size_t format_literal(std::string_view format, std::size_t i, std::string_view* shown = nullptr);

// ---- conversions from text ----------------------------------------------
// Optional sign and digits, blanks around allowed; anything else (and a
// number out of the type's range) is 0.
Long LongOf(const String& s);
Integer IntegerOf(const String& s);
// Optional sign, digits and point; anything else is 0.
Decimal DecOf(const String& s);
// A decimal number with optional exponent; anything else is 0.
Double DoubleOf(const String& s);
// Strict numeric literal: [+-]?(digits(.digits*)?|.digits), nothing else.
bool IsNumber(const String& s);
// "yyyy-mm-dd" or "yyyy/mm/dd", optionally followed by a time.  Invalid
// gives 1900-01-01.
Date DateOf(const String& s);
// Parts that make no date give 1900-01-01; a part beyond the integer range
// (-32768 to 32767) gives null.
Date DateOf(const LongLong& year, const LongLong& month, const LongLong& day);
Date DateOf(const DateTime& dt);
// "hh:mm[:ss[.ffffff]]".  Invalid gives 00:00:00.
Time TimeOf(const String& s);
Time TimeOf(const DateTime& dt);
DateTime DateTimeOf(const Date& d, const Time& t = Time());
// A date text, then optionally a blank and a time text.
DateTime DateTimeOf(const String& s);
bool IsDate(const String& s);
bool IsTime(const String& s);

// ---- dates ---------------------------------------------------------------
Integer Year(const Date& d);
Integer Month(const Date& d);
Integer Day(const Date& d);
// 1 = Sunday ... 7 = Saturday.
Integer DayNumber(const Date& d);
// Null when the result falls outside the calendar (0001-01-01 to
// 9999-12-31).
Date RelativeDate(const Date& d, const Long& days);
Long DaysAfter(const Date& from, const Date& to);
Time RelativeTime(const Time& t, const Long& seconds);
Long SecondsAfter(const Time& from, const Time& to);

// ---- numbers -------------------------------------------------------------
Long Mod(const Long& a, const Long& b);  // sign of a; b = 0 raises 20501
Double Mod(const Double& a, const Double& b);
Long Abs(const Long& v);
Double Abs(const Double& v);
Decimal Abs(const Decimal& v);
Decimal Round(const Decimal& v, const Integer& digits);
Double Round(const Double& v, const Integer& digits);
Decimal Truncate(const Decimal& v, const Integer& digits);
Double Truncate(const Double& v, const Integer& digits);
Double Ceiling(const Double& v);
Decimal Ceiling(const Decimal& v);
Long Sign(const Double& v);
Long Max(const Long& a, const Long& b);
Long Min(const Long& a, const Long& b);
// r + 256 g + 65536 b; -1 when a part is outside 0 to 255.
Long RGB(const Integer& r, const Integer& g, const Integer& b);

}  // namespace rt
