// Sound files played through the application's winmm functions
// (host::waveoutgetnumdevs, host::sndplaysounda), and amounts spoken from
// them.  Nothing plays on a machine without a wave output device.
#pragma once

#include "platform/runtime/decimal.h"
#include "platform/runtime/string.h"

namespace partsbin {

// Plays `as_filename` with the sndPlaySound flags `ai_option` (taken as an
// unsigned 16-bit number).  1 when the file was handed over, -1 without a
// wave output device (nothing is played).  A missing file is not noticed.
rt::Integer playsound(const rt::String& as_filename, const rt::Integer& ai_option);

// Starts `ls_path` without waiting for it to end (flags 1).  Always 1.
rt::Integer uf_readwav(const rt::String& ls_path);

// Speaks an amount: the opener "wav\合计金额.mp3", then one file in wav/
// for each numeral and unit of xx2dx(amoney), each to its end (flags 0).
// The sign 负 has no file and is not spoken; 10000 plays 壹, 万, 元, 整 as
// xx2dx writes it.
void myreadmoney(const rt::Decimal& amoney);

}  // namespace partsbin
