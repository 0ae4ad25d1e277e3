// The simulated Win32 services, each a service of rt::Application:
//   calls.h     the one call journal and fault switchboard of an application
//   types.h     RECT, POINT, MSG, TOOLINFOA and the constants
//   gdi.h       windows' styles, client rectangles and capture; DCs,
//               bitmaps, icons, image lists and the drawing calls
//   modules.h   LoadLibraryA, LoadImageA, the skin bundle, stock pictures
//   window.h    CreateWindowExA, DestroyWindow, SendMessageA
//   tooltip.h   the tooltip window and the visible tip
//   shell_tray.h the notification area (Shell_NotifyIcon), its balloon
//   memory.h    the address space: GlobalAlloc, LocalAlloc, lstrcpy ...
//   spooler.h   the print spooler and printer DCs
#pragma once

#include "platform/win32/gdi.h"
#include "platform/win32/calls.h"
#include "platform/win32/memory.h"
#include "platform/win32/modules.h"
#include "platform/win32/shell_tray.h"
#include "platform/win32/tooltip.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"
