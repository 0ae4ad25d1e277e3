// Amounts in Chinese capital numerals, as written on financial documents.
#pragma once

#include "platform/runtime/decimal.h"
#include "platform/runtime/string.h"

namespace partsbin {

// The amount in words: numerals 零..玖, place units 拾 佰 仟 万 亿, 元 for the
// whole part, 角 and 分 for tenths and hundredths, "整" when there are no
// cents and "负" before a negative amount.  The text is double-byte GBK
// characters only (2 bytes each).
//
// The amount is first rounded half away from zero to whole cents and then
// written exactly: 10000 gives 壹万元整, 1001 gives 壹仟零壹元整, 0.05 gives
// 零伍分, 10.5 gives 壹拾元伍角, -1.05 gives 负壹元零伍分.  A 万 group that is
// all zeros inside an amount of 亿 leaves one 零 before a thousands digit
// that is not zero: 100001000 gives 壹亿零壹仟元整.  An amount that
// rounds to 0 gives 零元整 (never with 负).  Amounts of up to 13 whole digits
// are written; a larger amount and a null amount give "".
rt::String xx2dx(rt::Decimal ls);

}  // namespace partsbin
