// Password scrambler with a key supplied by the caller.
#pragma once

#include "platform/runtime/string.h"

namespace partsbin {

// Scrambles (`s_jj` "+") or restores (`s_jj` "-") `s_mm` with the key `s_mc`,
// byte by byte over the 95 printable characters (codes 32..126): character
// code n has the value n - 31; text position i uses key byte
// ((i - 1) mod Len(key)) + 1, so the key repeats.  Scrambled value =
// (text + key) mod 95, restored value = (text - key) mod 95, each taken in
// 1..95 and written as code value + 31.  Every result byte is printable, and
// restoring a scrambled printable text with the same key gives it back.
//
// The result has one byte per byte of `s_mm`.  A null or empty text gives "".
// A non-empty text with an empty key raises rt::RuntimeError 20501, whatever
// the mode (the key position is a division by the key length).  Otherwise a
// mode other than "+" and "-" (or null) gives "", and a null key gives null.
rt::String gf_jjm(rt::String s_mm, rt::String s_mc, rt::String s_jj);

}  // namespace partsbin
