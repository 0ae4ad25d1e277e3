// The host application's structure `notifyicondata`: the Windows
// NOTIFYICONDATAA record in its 488-byte form (shell version 5, without the
// GUID), fields in order, little-endian, texts zero-terminated GBK inside
// their fixed fields.  It travels to the shell by reference as its byte image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct notifyicondata {
    std::uint32_t cbsize = 0;            // 0
    std::uint32_t hwnd = 0;              // 4
    std::uint32_t uid = 0;               // 8
    std::uint32_t uflags = 0;            // 12
    std::uint32_t ucallbackmessage = 0;  // 16
    std::uint32_t hicon = 0;             // 20
    char sztip[128] = {};                // 24
    std::uint32_t dwstate = 0;           // 152
    std::uint32_t dwstatemask = 0;       // 156
    char szinfo[256] = {};               // 160
    std::uint32_t utimeoutorversion = 0; // 416
    char szinfotitle[64] = {};           // 420
    std::uint32_t dwinfoflags = 0;       // 484
};
static_assert(sizeof(notifyicondata) == 488);

}  // namespace host
