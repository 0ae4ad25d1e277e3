// comdlg32's PrintDlgA and the runtime's PrintSetup over the application's
// dialog service, and the printer the application prints on.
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
#include <optional>
#include <string>

#include "platform/runtime/application.h"
#include "platform/runtime/nullable.h"
#include "platform/win32/devmode.h"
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

// The printer the application prints on: the runtime's choice in its Print
// Setup form, for this application only (Windows' default printer stays
// as it is), with the settings the user chose on the printer's sheet there.
// Until a choice is made, and while the chosen printer is not installed,
// the default printer with its own settings.
struct ApplicationPrinter {
    std::string name;                 // "" until the user chose one
    std::optional<DevMode> settings;  // chosen on the sheet; none: the printer's own
};
ApplicationPrinter& application_printer(rt::Application& app = rt::Application::current());
// The printer a job of the application goes to: the chosen one while it is
// installed, else the default printer ("" when there is none).
std::string current_printer();
// The settings a job on `printer` is printed with: the ones chosen for the
// application's printer, else the printer's effective settings.
DevMode print_settings(const std::string& printer);

// The runtime's PrintSetup: the Print Setup form (journaled by the desktop
// as "PrintSetup") lists the spooler's printers with the application's
// printer chosen; the user may open the chosen printer's settings sheet
// (the driver's, through DocumentPropertiesA).  OK makes the chosen printer
// the application's, with the sheet's settings when it was OK'd there.
// 1 for OK, -1 when cancelled or when there is no printer to choose (no
// form is shown then); a cancelled form changes nothing.
rt::Integer PrintSetup(std::int32_t owner = 0);

}  // namespace win32
