// Names as Windows compares them: without regard to the case of ASCII
// letters; the second byte of a double-byte GBK character is never folded.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/encoding.h"

namespace win32 {

// The name with its ASCII letters in lower case (GBK characters kept).
inline std::string fold_case(std::string_view s) { return rt::lower_ascii(s); }

inline bool same_name(std::string_view a, std::string_view b) { return rt::iequals(a, b); }

}  // namespace win32
