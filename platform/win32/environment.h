// The Windows version the application's environment reports (GetEnvironment:
// operating-system type and revisions), set per test or program.  The
// runtime's default is a Windows 2000-class system.
#pragma once

#include "platform/runtime/application.h"

namespace win32 {

enum class WindowsVersion { Win95, Win98, WinMe, NT351, NT40, Win2000, WinXP, Other };

// Sets the environment's OSType, OSMajorRevision and OSMinorRevision as that
// version reports them (95 4/0, 98 4/10, Me 4/90, NT 3.51 3/51, NT 4.0 4/0,
// 2000 5/0, XP 5/1; Other: a type that is neither Windows family).
void set_windows(WindowsVersion v, rt::Application& app = rt::Application::current());

}  // namespace win32
