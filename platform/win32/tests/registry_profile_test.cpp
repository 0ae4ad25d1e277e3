// The registry and the profile store: names without regard to case, a fixed
// order of listing, the NT views of win.ini, the runtime's functions and
// the kernel32 calls, and INI files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/win32/calls.h"
#include "platform/win32/environment.h"
#include "platform/win32/memory.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"

namespace {

namespace fs = std::filesystem;
using win32::WindowsVersion;

TEST(Registry, KeysAndValuesIgnoreCaseAndListInAFixedOrder) {
    rt::Application app;
    auto& r = win32::registry(app);
    const char* key = "HKEY_CURRENT_USER\\Software\\Test";
    // The values are made in this order: Zeta, alpha, Blob.
    ASSERT_TRUE(r.set_string(key, "Zeta", "z"));
    ASSERT_TRUE(r.set_string(key, "alpha", "a"));
    // The explicit length 3 keeps the zero byte in the binary data.
    ASSERT_TRUE(r.set_binary(key, "Blob", std::string("\0\1\2", 3)));
    // Another spelling of both the key and the value name reaches the same value and replaces its
    // data.
    ASSERT_TRUE(r.set_string("hkey_current_user\\SOFTWARE\\test", "ALPHA", "A"));
    EXPECT_EQ(r.get(key, "Alpha")->data, "A");
    EXPECT_EQ(r.get(key, "Alpha")->name, "alpha");  // keeps the first spelling
    EXPECT_EQ(*r.values(key), (std::vector<std::string>{"Zeta", "alpha", "Blob"}));  // creation order
    // Creating "乗\\x" makes both the key and its subkey, as has_key confirms below.
    for (const char* sub : {"b", "C", "a", "打印机", "乗\\x"}) r.create_key(std::string(key) + "\\" + sub);
    // Name order; a GBK character whose second byte is "\" is no separator.
    EXPECT_EQ(*r.subkeys(key), (std::vector<std::string>{"a", "b", "C", "乗", "打印机"}));
    EXPECT_TRUE(r.has_key(std::string(key) + "\\乗\\x"));
    // A missing key gives no list at all, not an empty one.
    EXPECT_FALSE(r.subkeys("HKEY_CURRENT_USER\\Nowhere"));
    // An unknown root is refused.
    EXPECT_FALSE(r.create_key("HKEY_NOWHERE\\x"));
    // An empty name between two separators is refused.
    EXPECT_FALSE(r.create_key("HKEY_CURRENT_USER\\\\x"));
    EXPECT_TRUE(r.delete_key(std::string(key) + "\\乗"));
    // Deleting a key also removes its subkeys.
    EXPECT_FALSE(r.has_key(std::string(key) + "\\乗\\x"));
    EXPECT_FALSE(r.delete_key("HKEY_CURRENT_USER"));  // roots stay
}

TEST(Registry, TheRuntimesFunctions) {
    rt::Application app;
    auto& calls = win32::calls(app);
    const rt::String key = "HKEY_LOCAL_MACHINE\\System\\Test";
    // Each runtime function answers 1 on success and -1 on failure.
    EXPECT_EQ(win32::RegistrySet(key, "text", rt::String("文字")).get(), 1);
    EXPECT_EQ(win32::RegistrySet(key, "bytes", rt::Blob(std::string("\x01\x00\x02", 3))).get(), 1);
    EXPECT_EQ(win32::RegistrySet(key, "number", rt::ULong(7u)).get(), 1);
    rt::String s;
    rt::Blob b;
    rt::ULong n;
    // The value name matches without regard to case.
    EXPECT_EQ(win32::RegistryGet(key, "TEXT", s).get(), 1);
    EXPECT_EQ(s.str(), "文字");
    EXPECT_EQ(win32::RegistryGet(key, "bytes", b).get(), 1);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(win32::RegistryGet(key, "number", n).get(), 1);
    EXPECT_EQ(n.get(), 7u);
    // Another type, no value, no key: -1 and the variable as it was.
    s = "keep";
    EXPECT_EQ(win32::RegistryGet(key, "bytes", s).get(), -1);
    EXPECT_EQ(win32::RegistryGet(key, "none", s).get(), -1);
    EXPECT_EQ(win32::RegistryGet("HKEY_LOCAL_MACHINE\\None", "text", s).get(), -1);
    EXPECT_EQ(s.str(), "keep");
    rt::Array<rt::String> names{"x", "y", "z", "w"};
    // The listing replaces the array's four entries with the three names in creation order.
    EXPECT_EQ(win32::RegistryValues(key, names).get(), 1);
    EXPECT_EQ(names, (rt::Array<rt::String>{"text", "bytes", "number"}));
    // Only the key made by the sets above lies under System.
    EXPECT_EQ(win32::RegistryKeys("HKEY_LOCAL_MACHINE\\System", names).get(), 1);
    EXPECT_EQ(names, rt::Array<rt::String>{"Test"});
    EXPECT_EQ(win32::RegistryKeys("HKEY_LOCAL_MACHINE\\None", names).get(), -1);
    // A failed listing leaves the array as it was.
    EXPECT_EQ(names, rt::Array<rt::String>{"Test"});
    // Refused writes write nothing.
    calls.inject("RegistrySet", {win32::Fault::Fail});
    EXPECT_EQ(win32::RegistrySet(key, "text", rt::String("新")).get(), -1);
    calls.clear_faults();
    EXPECT_EQ(win32::RegistryGet(key, "text", s).get(), 1);
    EXPECT_EQ(s.str(), "文字");
    // A null value name is refused.
    EXPECT_EQ(win32::RegistrySet(key, rt::String::null(), rt::String("x")).get(), -1);
    EXPECT_EQ(win32::RegistryDelete(key, "text").get(), 1);
    // A second delete of the same value finds nothing.
    EXPECT_EQ(win32::RegistryDelete(key, "text").get(), -1);
    EXPECT_EQ(win32::RegistryDelete(key, "").get(), 1);  // "" deletes the key
    EXPECT_FALSE(win32::registry(app).has_key(key.str()));
    // The first journal line is this test's first call, with its arguments and its result.
    EXPECT_EQ(calls.journal().front().line(),
              "RegistrySet(\"HKEY_LOCAL_MACHINE\\System\\Test\", \"text\", \"文字\") = 1");
}

TEST(Profile, OnNtTheWindowsAndDevicesSectionsAreTheRegistry) {
    rt::Application app;
    auto& reg = win32::registry(app);
    auto& p = win32::profile(app);
    // On NT40 the windows and devices sections of win.ini are read and written through the
    // registry keys kWindowsKey and kDevicesKey.
    win32::set_windows(WindowsVersion::NT40, app);
    ASSERT_EQ(win32::WriteProfileStringA("Windows", "device", "打印机,winspool,LPT1:"), 1);
    // The lookup under "Device" finds the value written as "device".
    EXPECT_EQ(reg.get(win32::kWindowsKey, "Device")->data, "打印机,winspool,LPT1:");
    // ProfileString with the name win.ini takes the same route as the kernel32 call.
    EXPECT_EQ(win32::ProfileString("win.ini", "windows", "DEVICE", "").str(), "打印机,winspool,LPT1:");
    // The in-memory win.ini itself gets no entry.
    EXPECT_FALSE(p.win_ini().get("windows", "device"));
    reg.set_string(win32::kDevicesKey, "打印机", "winspool,LPT1:");
    // The keys of devices are the value names under kDevicesKey.
    EXPECT_EQ(p.keys("devices"), std::vector<std::string>{"打印机"});
    // Another section stays in win.ini itself.
    ASSERT_EQ(win32::WriteProfileStringA("Other", "k", "v"), 1);
    EXPECT_EQ(*p.win_ini().get("other", "K"), "v");
    // On the other family win.ini stands alone.
    win32::set_windows(WindowsVersion::Win98, app);
    EXPECT_EQ(win32::ProfileString("WIN.INI", "windows", "device", "none").str(), "none");
    // A full path ending in win.ini names the same store.
    ASSERT_EQ(win32::SetProfileString("c:\\windows\\win.ini", "windows", "device", "a,b,c").get(), 1);
    EXPECT_EQ(*p.win_ini().get("Windows", "Device"), "a,b,c");
    // The registry keeps the value written under NT.
    EXPECT_EQ(reg.get(win32::kWindowsKey, "Device")->data, "打印机,winspool,LPT1:");
}

TEST(Profile, GetProfileStringCopiesIntoTheCallersBuffer) {
    rt::Application app;
    auto& calls = win32::calls(app);
    win32::set_windows(WindowsVersion::Win98, app);
    win32::profile(app).win_ini().set("windows", "device", "Office printer,winspool,LPT1:");
    win32::Buffer buf(257, ' ');
    // 29 is the length of the copied text without its zero.
    EXPECT_EQ(win32::GetProfileStringA("windows", "device", ",,,", buf.address(), 256), 29);
    EXPECT_EQ(buf.text(), "Office printer,winspool,LPT1:");
    // The default when the entry is missing, its trailing blanks removed.
    EXPECT_EQ(win32::GetProfileStringA("windows", "none", "x,y  ", buf.address(), 256), 3);
    EXPECT_EQ(buf.text(), "x,y");
    // Cut to the size less the zero.
    win32::Buffer small(6, ' ');
    // Size 6 gives 5 characters and the zero.
    EXPECT_EQ(win32::GetProfileStringA("windows", "device", "", small.address(), 6), 5);
    EXPECT_EQ(small.text(), "Offic");
    // A size larger than the buffer: nothing written past it.
    EXPECT_EQ(win32::GetProfileStringA("windows", "device", "", small.address(), 100), 0);
    EXPECT_EQ(win32::memory(app).violations().size(), 1u);
    // A Value fault replaces the answer with 0.
    calls.inject("GetProfileStringA", {win32::Fault::Value, 0});
    EXPECT_EQ(win32::GetProfileStringA("windows", "device", ",,,", buf.address(), 256), 0);
    // A Fail fault answers 0 and leaves win.ini unchanged, as the next check shows.
    calls.inject("WriteProfileStringA", {win32::Fault::Fail});
    EXPECT_EQ(win32::WriteProfileStringA("windows", "device", "x"), 0);
    EXPECT_EQ(*win32::profile(app).win_ini().get("windows", "device"), "Office printer,winspool,LPT1:");
    calls.clear_faults();
    // A null value removes the entry.
    EXPECT_EQ(win32::WriteProfileStringA("windows", "device", rt::String::null()), 1);  // removes the key
    EXPECT_FALSE(win32::profile(app).win_ini().get("windows", "device"));
}

TEST(Profile, OtherIniFilesAreOnDisk) {
    rt::Application app;
    // The process id keeps the directory apart from other test programs running at the same time.
    fs::path dir = fs::temp_directory_path() / ("partsbin_ini_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Relative INI names resolve against this working directory.
    app.service<rt::FileSettings>().working_dir = dir.string();
    {
        std::ofstream f(dir / "App.INI", std::ios::binary);
        // The file mixes CRLF and LF lines, a comment line, and blanks around the equals sign,
        // which the reader trims.
        f << "; settings\r\n[Print]\r\nPrinter = 财务\r\n\r\n[Other]\nk=v\n";
    }
    // The file on disk is App.INI; "app.ini" finds it without regard to case.
    EXPECT_EQ(win32::ProfileString("app.ini", "print", "PRINTER", "").str(), "财务");
    EXPECT_EQ(win32::ProfileString("app.ini", "print", "none", "d").str(), "d");
    // A missing file gives the default.
    EXPECT_EQ(win32::ProfileString("missing.ini", "print", "printer", "d").str(), "d");
    ASSERT_EQ(win32::SetProfileString("app.ini", "Print", "Copies", "2").get(), 1);
    // The new entry joins the existing section, and the other section stays readable.
    EXPECT_EQ(win32::ProfileString("app.ini", "print", "copies", "").str(), "2");
    EXPECT_EQ(win32::ProfileString("app.ini", "other", "k", "").str(), "v");
    // Writing to a missing file creates it.
    ASSERT_EQ(win32::SetProfileString("new.ini", "S", "k", "值").get(), 1);
    EXPECT_EQ(win32::ProfileString("NEW.ini", "s", "K", "").str(), "值");
    // The directory nodir does not exist, so the write answers -1.
    EXPECT_EQ(win32::SetProfileString("nodir\\x.ini", "S", "k", "v").get(), -1);
    // A null file name gives a null result, not the default.
    EXPECT_TRUE(win32::ProfileString(rt::String::null(), "s", "k", "").is_null());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(Broadcast, WinIniChangeIsJournaledAndWindowsGetTheirMessages) {
    rt::Application app;
    auto& calls = win32::calls(app);
    EXPECT_EQ(win32::SendMessageTimeoutA(win32::HWND_BROADCAST, win32::WM_WININICHANGE, 0, 0, 0, 1000, 0), 1);
    // 65535 and 26 are the numbers of HWND_BROADCAST and WM_WININICHANGE as the journal shows
    // them.
    EXPECT_EQ(calls.journal().back().line(), "SendMessageTimeoutA(65535, 26, 0, 0, 0, 1000, 0) = 1");
    EXPECT_EQ(win32::SendMessageTimeoutA(12345, 26, 0, 0, 0, 1000, 0), 0);  // no such window
}

}  // namespace
