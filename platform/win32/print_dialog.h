// comdlg32's PrintDlgA over the application's dialog service.
//
// The record is the packed 66-byte PRINTDLGA: lStructSize 0, hwndOwner 4,
// hDevMode 8, hDevNames 12, hDC 16, Flags 20, nFromPage 24, nToPage 26,
// nMinPage 28, nMaxPage 30, nCopies 32 (16-bit), hInstance 34, lCustData 38,
// lpfnPrintHook 42, lpfnSetupHook 46, lpPrintTemplateName 50,
// lpSetupTemplateName 54, hPrintTemplate 58, hSetupTemplate 62.  The dialog
// lists the spooler's printers with the default chosen; what the user
// answers comes from the dialog service (scripted in tests, journaled by the
// desktop as "PrintDlg").  On OK the record gets hDevMode (the chosen
// printer's DEVMODEA) and hDevNames (DEVNAMES) as new memory blocks, which
// the caller releases with GlobalFree, and with PD_RETURNDC a printer DC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/memory.h"

namespace win32 {

inline constexpr std::size_t kPrintDlgSize = 66;
inline constexpr std::uint32_t PD_PAGENUMS = 0x2;
inline constexpr std::uint32_t PD_COLLATE = 0x10;
inline constexpr std::uint32_t PD_PRINTTOFILE = 0x20;
inline constexpr std::uint32_t PD_PRINTSETUP = 0x40;
inline constexpr std::uint32_t PD_RETURNDC = 0x100;
inline constexpr std::uint32_t PD_RETURNDEFAULT = 0x400;

// 1 when the user chose OK (or PD_RETURNDEFAULT found a default printer),
// 0 when cancelled or failed (a record whose lStructSize is not 66, no
// printer, an error from the dialog).  Journaled as PrintDlgA.
std::uint32_t PrintDlgA(Address printdlg);

}  // namespace win32
