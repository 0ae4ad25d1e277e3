/*
 * Sets the application environment's OS type and major and minor revisions for a chosen Windows
 * version. Each enumerator fills all three fields through one local helper.
 */
#include "platform/win32/environment.h"

#include "platform/runtime/message.h"

namespace win32 {

void set_windows(WindowsVersion v, rt::Application& app) {
    auto& env = app.environment();
    auto set = [&](rt::OSType t, int major, int minor) {
        env.ostype = t;
        env.OSMajorRevision = static_cast<std::int16_t>(major);
        env.OSMinorRevision = static_cast<std::int16_t>(minor);
    };
    switch (v) {
        case WindowsVersion::Win95: set(rt::OSType::Windows, 4, 0); break;
        case WindowsVersion::Win98: set(rt::OSType::Windows, 4, 10); break;
        case WindowsVersion::WinMe: set(rt::OSType::Windows, 4, 90); break;
        case WindowsVersion::NT351: set(rt::OSType::WindowsNT, 3, 51); break;
        case WindowsVersion::NT40: set(rt::OSType::WindowsNT, 4, 0); break;
        case WindowsVersion::Win2000: set(rt::OSType::WindowsNT, 5, 0); break;
        case WindowsVersion::WinXP: set(rt::OSType::WindowsNT, 5, 1); break;
        // Other maps to a type outside both Windows families, so code that tests for either family
        // matches neither.
        case WindowsVersion::Other: set(rt::OSType::Solaris, 5, 0); break;
    }
}

}  // namespace win32
