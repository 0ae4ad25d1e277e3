// The simulated Win32 services, each a service of rt::Application:
//   journal.h   the shared call journal and fault switch
//   types.h     RECT, POINT, MSG, TOOLINFOA and the constants
//   gdi.h       windows' styles, client rectangles and capture; DCs,
//               bitmaps, icons, image lists and the drawing calls
//   modules.h   LoadLibraryA, LoadImageA, the skin bundle, stock pictures
//   window.h    CreateWindowExA, DestroyWindow, SendMessageA
//   tooltip.h   the tooltip window and the visible tip
//   kernel.h    LocalAlloc, LocalFree, lstrcpy
//   spooler.h   the print spooler
#pragma once

#include "platform/win32/gdi.h"
#include "platform/win32/journal.h"
#include "platform/win32/kernel.h"
#include "platform/win32/modules.h"
#include "platform/win32/tooltip.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"
