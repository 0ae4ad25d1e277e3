// Replace-all, substring count and split for the library's GBK strings.
//
// Lengths and positions are byte counts.  A search never finds a match that
// begins on the trail byte of a double-byte character, as the runtime's Pos:
// the text is read from its start, and a lead byte (0x81..0xFE) always takes
// the byte after it as its trail.  Occurrences are taken from left to right
// without overlapping, at any length of text.
#pragma once

#include "platform/runtime/any.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

// `source` with every occurrence of `look_for` replaced by `replace_with`.
// Text that a replacement inserts is never searched again ("abc", "b", "bb"
// gives "abbc").  A null `source` gives null; a null or empty `look_for`
// gives `source` unchanged; a null `replace_with` gives null when `look_for`
// occurs in `source`, and `source` otherwise.
rt::String f_global_replace(rt::String source, rt::String look_for, rt::String replace_with);

// Number of occurrences of `as_string2` in `as_string1`; 0 when either is
// null or empty.  ("aaaa", "aa") gives 2, ("aaa", "aa") gives 1.
rt::Long f_string_str_count(rt::String as_string1, rt::String as_string2);

// The pieces of `thestring` between the occurrences of `thesplit`, as an any
// holding a string array (1-based): f_string_str_count + 1 pieces, empty
// pieces kept, nothing trimmed.  A text without the delimiter, an empty text,
// an empty or null delimiter each give one piece, the text itself; a null
// text gives one null piece.
rt::Any f_string_split(rt::String thestring, rt::String thesplit);

}  // namespace partsbin
