#include "platform/runtime/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"

namespace rt::files {
namespace fs = std::filesystem;
namespace {

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Splits a GBK name into UTF-8 parts; false when it has no UTF-8 form.
bool split(const String& name, bool& absolute, std::vector<std::string>& parts) {
    if (name.is_null() || name.empty()) return false;
    std::string utf8;
    if (!gbk_to_utf8_strict(name.str(), utf8)) return false;
    for (char& c : utf8)
        if (c == '\\') c = '/';
    absolute = !utf8.empty() && utf8[0] == '/';
    std::size_t start = 0;
    while (start <= utf8.size()) {
        std::size_t slash = utf8.find('/', start);
        if (slash == std::string::npos) slash = utf8.size();
        std::string part = utf8.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        parts.push_back(std::move(part));
    }
    return !parts.empty();
}

// The entry of `dir` named `part`: the exact name first, else the first in
// any letter case (in directory order sorted by name, so the choice does not
// depend on the file system).
bool find_entry(const fs::path& dir, const std::string& part, fs::path& out) {
    std::error_code ec;
    fs::path exact = dir / part;
    if (fs::exists(exact, ec)) {
        out = exact;
        return true;
    }
    std::vector<fs::path> hits;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (same_name(it->path().filename().string(), part)) hits.push_back(it->path());
    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end());
    out = hits.front();
    return true;
}

fs::path base_dir(bool resource) {
    const FileSettings& s = settings();
    const std::string& d = resource && !s.resource_dir.empty() ? s.resource_dir : s.working_dir;
    return d.empty() ? fs::path(".") : fs::path(d);
}

std::string resolve_under(const String& name, bool resource) {
    bool absolute = false;
    std::vector<std::string> parts;
    if (!split(name, absolute, parts)) return "";
    fs::path at = absolute ? fs::path("/") : base_dir(resource);
    for (const std::string& part : parts) {
        if (part == "..") {
            at /= "..";
            continue;
        }
        fs::path next;
        if (!find_entry(at, part, next)) return "";
        at = next;
    }
    std::error_code ec;
    if (!fs::is_regular_file(at, ec)) return "";
    return at.lexically_normal().string();
}

}  // namespace

FileSettings& settings() { return Application::current().service<FileSettings>(); }

std::string resolve(const String& name) { return resolve_under(name, false); }
std::string resolve_resource(const String& name) { return resolve_under(name, true); }

std::string resolve_for_write(const String& name) {
    bool absolute = false;
    std::vector<std::string> parts;
    if (!split(name, absolute, parts)) return "";
    fs::path at = absolute ? fs::path("/") : base_dir(false);
    std::error_code ec;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "..") {
            at /= "..";
            continue;
        }
        fs::path next;
        if (!find_entry(at, parts[i], next) || !fs::is_directory(next, ec)) return "";
        at = next;
    }
    const std::string& last = parts.back();
    if (last == "..") return "";
    fs::path existing;
    if (find_entry(at, last, existing)) {
        if (fs::is_directory(existing, ec)) return "";
        return existing.lexically_normal().string();
    }
    return (at / last).lexically_normal().string();
}

bool read_path(const std::string& utf8_path, std::string& bytes) {
    if (utf8_path.empty()) return false;
    std::ifstream in(utf8_path, std::ios::binary);
    if (!in) return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    bytes = std::move(data);
    return true;
}

bool read(const String& name, std::string& bytes) { return read_path(resolve(name), bytes); }

}  // namespace rt::files
