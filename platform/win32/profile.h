// Profile files: the simulated win.ini of the application
// (`app.service<win32::Profile>()`), other INI files on disk, the kernel32
// and runtime functions that read and write them, and the change broadcast.
//
// Section and key names compare without regard to ASCII case ("Windows" and
// "windows" are one section); entries keep the order they were made in.
// win.ini lives in memory.  On the Windows NT family (the application's
// environment says which family runs) two of its sections are views of the
// registry, as on that system: [windows] is the values of
// HKEY_CURRENT_USER\Software\Microsoft\Windows NT\CurrentVersion\Windows and
// [Devices] those of ...\CurrentVersion\Devices.  On the other family win.ini
// stands alone.  Any other file name is an INI file on disk, found through
// the runtime's file resolver.
//
// The calls the library makes (GetProfileStringA, WriteProfileStringA,
// ProfileString, SetProfileString, SendMessageTimeoutA) are journaled;
// "GetProfileStringA" takes a Value fault (the count it answers),
// "WriteProfileStringA" and "SetProfileString" a Fail fault (a refused write).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"
#include "platform/win32/memory.h"

namespace win32 {

inline constexpr const char* kWindowsKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
inline constexpr const char* kDevicesKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";

// Sections of key = value lines (GBK bytes).
class IniFile {
public:
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool remove(std::string_view section, std::string_view key);
    bool remove_section(std::string_view section);
    // Keys of a section in file order (empty when there is none).
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;

    // "[section]" and "key=value" lines; ";" comments and blank lines are
    // skipped, CR LF or LF.
    static IniFile parse(std::string_view text);
    std::string text() const;  // CR LF lines

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;
    std::vector<Section> sections_;
};

class Profile {
public:
    explicit Profile(rt::Application& app) : app_(app) {}
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // win.ini as the running Windows family sees it (not journaled).
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    bool set(std::string_view section, std::string_view key, std::string_view value);
    bool remove(std::string_view section, std::string_view key);
    std::vector<std::string> keys(std::string_view section) const;

    // The stand-alone win.ini, whatever family runs (what the 9x family reads).
    IniFile& win_ini() noexcept { return win_ini_; }

    // Whether a section of win.ini is a view of the registry now.
    bool mapped(std::string_view section) const;

private:
    rt::Application& app_;
    IniFile win_ini_;
};

Profile& profile(rt::Application& app = rt::Application::current());

// True when the environment reports the Windows NT family.
bool nt_family(rt::Application& app = rt::Application::current());

// --- kernel32 ----------------------------------------------------------------------------
// Copies the win.ini entry (or `fallback`, trailing blanks removed, when
// there is none) to `out`, at most size - 1 bytes and a zero; answers the
// bytes copied.  A null section or key copies nothing and answers 0.
std::int32_t GetProfileStringA(const rt::String& section, const rt::String& key, const rt::String& fallback,
                               Address out, std::uint32_t size);
// Writes a win.ini entry (a null value removes the key, a null key the
// section); non-zero on success, 0 when refused.
std::int32_t WriteProfileStringA(const rt::String& section, const rt::String& key, const rt::String& value);

// --- the runtime's functions -------------------------------------------------------------------
// The entry of a profile file, or `fallback` when there is none (also when
// the file does not exist); null when an argument is null.
rt::String ProfileString(const rt::String& file, const rt::String& section, const rt::String& key,
                         const rt::String& fallback);
// 1 when written, -1 when it cannot be (a null argument, a file that
// cannot be written, a refused write).
rt::Integer SetProfileString(const rt::String& file, const rt::String& section, const rt::String& key,
                             const rt::String& value);

// --- user32 ------------------------------------------------------------------------------
inline constexpr std::int32_t HWND_BROADCAST = 0xFFFF;
inline constexpr std::uint32_t WM_WININICHANGE = 0x001A;
// To HWND_BROADCAST: journaled only (no window of this process listens),
// answers 1.  To a window: the message is delivered (the runtime's Send);
// 0 when no window has the handle.  `result`, when not 0, receives the
// window's answer.
std::int32_t SendMessageTimeoutA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam,
                                 std::uint32_t flags, std::uint32_t timeout_ms, Address result);

}  // namespace win32
