// Spooler buffers: the grow-and-retry rule of the printer service, and
// counts narrowed to the service's 16-bit results.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/runtime/nullable.h"
#include "platform/win32/memory.h"

namespace partsbin {

// A spooler call is tried at most this many times before it counts as failed.
inline constexpr int kGrowRounds = 16;
// No spooler buffer is made larger than this (a size answered beyond it is a failure).
inline constexpr std::int32_t kMaxSpoolerBuffer = 16 * 1024 * 1024;

// Calls `call(buffer, size, needed)` with a buffer of `size` blanks, from
// `start` bytes: true with the buffer of the call that succeeded; false when
// a call fails without needing more, after kGrowRounds calls, or when the
// size needed is beyond kMaxSpoolerBuffer.
template <class Call>
bool grow_and_retry(std::int32_t start, win32::Buffer& out, Call call) {
    std::int32_t size = start;
    for (int round = 0; round < kGrowRounds; ++round) {
        win32::Buffer buffer(static_cast<std::size_t>(size), ' ');
        rt::Long needed = 0;
        if (call(buffer, rt::Long(size), needed)) {
            out = std::move(buffer);
            return true;
        }
        if (needed.is_null() || needed.get() <= size || needed.get() > kMaxSpoolerBuffer) return false;
        size = needed.get();
    }
    return false;
}

// A count or result as a 16-bit integer, held within its range.
inline rt::Integer narrow16(std::int64_t v) {
    return rt::Integer(static_cast<std::int16_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())));
}

}  // namespace partsbin
