/*
 * Holds a small INI model (IniFile) that parses text into ordered sections and keys matched by
 * same_name, and writes it back out. The Profile service stands for win.ini: on the NT family its
 * [windows] and [Devices] sections are read and written through registry keys, and every other
 * section lives in an IniFile the service holds. kernel32's GetProfileStringA and
 * WriteProfileStringA and the runtime's ProfileString and SetProfileString go through Profile for
 * win.ini. Any other file is read and rewritten whole through IniFile. Each call first consults
 * calls() for injected faults and then records a journal line.
 */
#include "platform/win32/profile.h"

#include <algorithm>
#include <fstream>

#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/runtime/message.h"
#include "platform/runtime/system.h"
#include "platform/win32/calls.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"

namespace win32 {

// --- INI files ---------------------------------------------------------------------------

IniFile::Section* IniFile::find(std::string_view name) {
    // Returns the first section whose name matches; set and parse never add a second one under a
    // matching name.
    for (auto& s : sections_)
        if (same_name(s.name, name)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(std::string_view name) const {
    // Shares the lookup with the non-const overload, which itself changes nothing.
    return const_cast<IniFile*>(this)->find(name);
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    // A missing key and a missing section both give nullopt.
    for (const auto& [k, v] : s->entries)
        if (same_name(k, key)) return v;
    return std::nullopt;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find(section);
    if (!s) {
        // A new section is appended, so it follows existing ones in text().
        sections_.push_back(Section{std::string(section), {}});
        s = &sections_.back();
    }
    for (auto& [k, v] : s->entries)
        if (same_name(k, key)) {
            // An existing key keeps its original spelling and position; only its value is
            // replaced.
            v = std::string(value);
            return;
        }
    // A new key goes to the end of its section.
    s->entries.emplace_back(std::string(key), std::string(value));
}

bool IniFile::remove(std::string_view section, std::string_view key) {
    Section* s = find(section);
    if (!s) return false;
    // Keys are unique per section, so erasing the first match removes the key entirely.
    auto it = std::find_if(s->entries.begin(), s->entries.end(), [&](const auto& e) { return same_name(e.first, key); });
    if (it == s->entries.end()) return false;
    s->entries.erase(it);
    return true;
}

bool IniFile::remove_section(std::string_view section) {
    auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return same_name(s.name, section); });
    if (it == sections_.end()) return false;
    sections_.erase(it);
    return true;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> v;
    if (const Section* s = find(section))
        for (const auto& e : s->entries) v.push_back(e.first);
    return v;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> v;
    for (const auto& s : sections_) v.push_back(s.name);
    return v;
}

namespace {
// Both ends lose spaces and tabs, and the right end also loses '\r', so CRLF files parse like LF
// ones.
std::string_view trim(std::string_view s) { return rt::trim_right(rt::trim_left(s, " \t"), " \t\r"); }
}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile f;
    std::string section;
    bool in_section = false;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // A last line with no newline consumes the rest of the text.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Blank lines and lines starting with ';' are skipped, so comments are not kept.
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // "[ Foo ]x" takes the text between the brackets, " Foo ", and trims it to "Foo". A
            // header with no ']', such as "[ Foo", takes the rest of the line.
            section = std::string(trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            in_section = true;
            // A repeated header merges into the existing section, and a header with no keys still
            // makes a section.
            if (!f.find(section)) f.sections_.push_back(Section{section, {}});
            continue;
        }
        std::size_t eq = line.find('=');
        // Lines before any header, and lines without '=', are dropped.
        if (!in_section || eq == std::string_view::npos) continue;
        // The split is at the first '=', so "k==v" gives key "k" and value "=v". Through set, a
        // repeated key keeps its last value.
        f.set(section, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return f;
}

// Writes CRLF line ends with no blank lines between sections.
std::string IniFile::text() const {
    std::string out;
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& [k, v] : s.entries) out += k + "=" + v + "\r\n";
    }
    return out;
}

// --- win.ini ---------------------------------------------------------------------------------

Profile& profile(rt::Application& app) { return app.service<Profile>(); }

bool nt_family(rt::Application& app) { return app.environment().ostype == rt::OSType::WindowsNT; }

namespace {
const char* view_key(std::string_view section) {
    if (same_name(section, "windows")) return kWindowsKey;
    if (same_name(section, "Devices")) return kDevicesKey;
    return nullptr;
}
}  // namespace

// Registry mapping applies only on the NT family and only to the [windows] and [Devices] sections.
bool Profile::mapped(std::string_view section) const { return nt_family(app_) && view_key(section); }

std::optional<std::string> Profile::get(std::string_view section, std::string_view key) const {
    if (mapped(section)) {
        auto v = registry(app_).get(view_key(section), key);
        // A registry value that is not a string reads as missing.
        if (!v || v->type != RegType::String) return std::nullopt;
        return v->data;
    }
    return win_ini_.get(section, key);
}

bool Profile::set(std::string_view section, std::string_view key, std::string_view value) {
    // A mapped write reports the registry's result; an unmapped one always succeeds.
    if (mapped(section)) return registry(app_).set_string(view_key(section), key, value);
    win_ini_.set(section, key, value);
    return true;
}

bool Profile::remove(std::string_view section, std::string_view key) {
    if (mapped(section)) return registry(app_).delete_value(view_key(section), key);
    return win_ini_.remove(section, key);
}

std::vector<std::string> Profile::keys(std::string_view section) const {
    // A missing registry key yields no keys instead of failing.
    if (mapped(section)) return registry(app_).values(view_key(section)).value_or(std::vector<std::string>{});
    return win_ini_.keys(section);
}

// --- kernel32 ----------------------------------------------------------------------------------

std::int32_t GetProfileStringA(const rt::String& section, const rt::String& key, const rt::String& fallback,
                               Address out, std::uint32_t size) {
    auto& c = calls();
    std::int32_t n = 0;
    std::string got;
    // An injected value becomes the return count directly; nothing is looked up or written.
    if (auto f = c.take("GetProfileStringA", {Fault::Value})) {
        n = static_cast<std::int32_t>(f->value);
    } else if (!section.is_null() && !key.is_null() && size > 0) {
        auto v = profile().get(section.str(), key.str());
        if (v) got = *v;
        else {
            // The fallback, with trailing spaces removed, is used only when the key is missing.
            got = fallback.str();
            while (!got.empty() && got.back() == ' ') got.pop_back();
        }
        // Since size is at least 1 here, size - 1 cannot wrap. With size 5 and value "abcdefg",
        // the caller gets "abcd" plus NUL and the call returns 4.
        if (got.size() > size - 1) got.resize(size - 1);
        got.push_back('\0');
        // The count excludes the terminator; a failed write leaves it 0.
        if (memory().write(out, got, "GetProfileStringA")) n = static_cast<std::int32_t>(got.size() - 1);
        // The NUL is dropped again so the journal shows only the text.
        got.pop_back();
    }
    c.record({"GetProfileStringA",
              {arg_text(section), arg_text(key), arg_text(fallback), arg_addr(out) + "->" + arg_text(got), arg(size)},
              arg(n)});
    return n;
}

std::int32_t WriteProfileStringA(const rt::String& section, const rt::String& key, const rt::String& value) {
    auto& c = calls();
    std::int32_t ok = 0;
    // An injected Fail or Denied fault, or a null section, returns 0 and changes nothing.
    if (!c.take("WriteProfileStringA", {Fault::Fail, Fault::Denied}) && !section.is_null()) {
        auto& p = profile();
        // A null key deletes every key of the section. Only an unmapped section is removed as a
        // whole; for a mapped one just the registry values go.
        if (key.is_null()) {
            for (const auto& k : p.keys(section.str())) p.remove(section.str(), k);
            if (!p.mapped(section.str())) p.win_ini().remove_section(section.str());
            ok = 1;
        } else if (value.is_null()) {
            p.remove(section.str(), key.str());
            ok = 1;
        } else {
            ok = p.set(section.str(), key.str(), value.str()) ? 1 : 0;
        }
    }
    c.record({"WriteProfileStringA", {arg_text(section), arg_text(key), arg_text(value)}, arg(ok)});
    return ok;
}

// --- the runtime's functions ---------------------------------------------------------------------

namespace {
bool is_win_ini(const rt::String& file) {
    std::string f = file.str();
    std::replace(f.begin(), f.end(), '/', '\\');
    std::size_t slash = f.rfind('\\');
    // Only the last path component is compared, after '/' becomes '\\', so "C:/WINDOWS/WIN.INI"
    // and "win.ini" both go to the profile.
    return same_name(slash == std::string::npos ? f : f.substr(slash + 1), "win.ini");
}
}  // namespace

rt::String ProfileString(const rt::String& file, const rt::String& section, const rt::String& key,
                         const rt::String& fallback) {
    rt::String result = rt::String::null();
    // A null argument of any kind gives a null result.
    if (!file.is_null() && !section.is_null() && !key.is_null() && !fallback.is_null()) {
        std::optional<std::string> v;
        if (is_win_ini(file)) {
            v = profile().get(section.str(), key.str());
        } else {
            std::string bytes;
            // An unreadable file is treated like a missing key, so the fallback is returned.
            if (rt::files::read(file, bytes)) v = IniFile::parse(bytes).get(section.str(), key.str());
        }
        result = v ? rt::String(*v) : fallback;
    }
    calls().record({"ProfileString", {arg_text(file), arg_text(section), arg_text(key), arg_text(fallback)},
                    arg_text(result)});
    return result;
}

rt::Integer SetProfileString(const rt::String& file, const rt::String& section, const rt::String& key,
                             const rt::String& value) {
    // The fault is taken only after all four arguments are non-null, so a null argument does not
    // consume an injected fault.
    bool ok = !file.is_null() && !section.is_null() && !key.is_null() && !value.is_null() &&
              !calls().take("SetProfileString", {Fault::Fail, Fault::Denied});
    if (ok) {
        if (is_win_ini(file)) {
            ok = profile().set(section.str(), key.str(), value.str());
        } else {
            std::string bytes;
            // The read result is ignored: a missing file starts empty and is created holding just
            // this one key.
            rt::files::read(file, bytes);
            IniFile f = IniFile::parse(bytes);
            f.set(section.str(), key.str(), value.str());
            // An empty path means there is nowhere to write, and the call answers -1.
            std::string path = rt::files::resolve_for_write(file);
            ok = false;
            if (!path.empty()) {
                // The whole file is rewritten from text(), so the old comments and blank lines are
                // dropped and line ends become CRLF.
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << f.text();
                ok = static_cast<bool>(out.flush());
            }
        }
    }
    calls().record({"SetProfileString", {arg_text(file), arg_text(section), arg_text(key), arg_text(value)},
                    arg(ok ? 1 : -1)});
    return rt::Integer(static_cast<std::int16_t>(ok ? 1 : -1));
}

// --- user32 ------------------------------------------------------------------------------------

std::int32_t SendMessageTimeoutA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam,
                                 std::uint32_t flags, std::uint32_t timeout_ms, Address result) {
    std::int32_t r = 0;
    std::int32_t answer = 0;
    // A broadcast reports success without delivering anything, and its answer is 0.
    if (hwnd == HWND_BROADCAST) {
        r = 1;
    } else if (rt::Application::current().object_of(hwnd)) {
        answer = rt::Send(rt::Long(hwnd), rt::ULong(msg), rt::ULong(wparam), rt::Long(lparam)).get();
        r = 1;
    }
    // The answer is stored only on success and only at a nonzero address.
    if (r && result) {
        std::uint8_t b[4];
        put32(b, static_cast<std::uint32_t>(answer));
        memory().write(result, b, 4, "SendMessageTimeoutA");
    }
    calls().record({"SendMessageTimeoutA",
                    {arg(hwnd), arg(msg), arg(wparam), arg(lparam), arg(flags), arg(timeout_ms), arg_addr(result)},
                    arg(r)});
    return r;
}

}  // namespace win32
