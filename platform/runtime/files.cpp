#include "platform/runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

namespace {
std::string reason(int error) { return std::generic_category().message(error); }

// The folder (not the file) refuses: no new file in it, or no renaming
// over another user's file in a sticky folder.
bool folder_refuses(int error) { return error == EACCES || error == EPERM; }

// A file with no name in the temporary folder, to read and write; -1 (and
// errno) when none can be made.
int unnamed_file() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
#ifdef O_TMPFILE
    int fd = open(tmp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
    std::string name = (tmp / ".~partsbin-XXXXXX").string();
    int made = mkostemp(name.data(), O_CLOEXEC);
    if (made >= 0) unlink(name.c_str());
    return made;
}

// As many links as the system itself follows in one name.
constexpr int kMaxLinks = 40;

// A name for the file of its own: short and hidden, and new to the folder
// because it is created exclusively (another is tried when it is taken).
std::string part_name(unsigned attempt) {
    static std::atomic<unsigned long> count{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix = ticks ^ (static_cast<unsigned long long>(getpid()) << 32) ^
                             (static_cast<unsigned long long>(count.fetch_add(1)) << 16) ^ attempt;
    mix *= 0x9E3779B97F4A7C15ull;
    char name[24];
    std::snprintf(name, sizeof name, ".~%016llx", mix);
    return name;
}
}  // namespace

Replacement::Replacement(const std::string& utf8_path) {
    if (utf8_path.empty()) {
        error_ = reason(ENOENT);
        return;
    }
    // The file the name leads to: each link read in the folder it stands in.
    std::string at = utf8_path;
    struct stat st {};
    bool exists = false;
    for (int links = 0;; ++links) {
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error_ = reason(errno);
                return;
            }
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (links == kMaxLinks) {
            error_ = reason(ELOOP);
            return;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error_ = ec.message();
            return;
        }
        if (next.is_relative()) next = fs::path(at).parent_path() / next;
        at = next.string();
    }
    target_ = at;
    mode_t mode = 0666;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            error_ = reason(EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            // Not waiting for a reader: a pipe nobody reads fails at once
            // (ENXIO) rather than holding the job; once open, writes wait
            // as usual.
            fd_ = open(at.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (fd_ < 0 || fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
                error_ = reason(errno);
                drop();
            }
            return;
        }
        if ((st.st_mode & 0222) == 0) {
            error_ = "the file is read-only";
            return;
        }
        if (faccessat(AT_FDCWD, at.c_str(), W_OK, AT_EACCESS) != 0) {
            error_ = reason(errno);
            return;
        }
        mode = st.st_mode & 0777;
    }
    fs::path folder = fs::path(at).parent_path();
    if (folder.empty()) folder = ".";
    // Private until it has the earlier file's permissions.
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        std::string part = (folder / part_name(attempt)).string();
        if (const int fault = settings().faults.create_part) {
            errno = fault;
        } else {
            fd_ = open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0666);
        }
        if (fd_ >= 0) {
            part_ = std::move(part);
        } else if (exists && folder_refuses(errno)) {
            // The earlier file is written in place when whole.
            fd_ = unnamed_file();
            if (fd_ < 0) error_ = reason(errno);
            exists_ = in_place_ = fd_ >= 0;
            return;
        } else if (errno != EEXIST || attempt == 100) {
            error_ = reason(errno);
            return;
        }
    }
    exists_ = exists;
    if (exists && fchmod(fd_, mode) != 0) {
        error_ = reason(errno);
        drop();
    }
}

Replacement::~Replacement() { drop(); }

void Replacement::drop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!part_.empty()) unlink(part_.c_str());
    part_.clear();
}

bool Replacement::write(const void* data, std::size_t size) {
    if (!error_.empty() || fd_ < 0) return false;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = reason(n < 0 ? errno : EIO);
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the bytes held in fd_ over the earlier file: "" when done, else why
// not.
std::string Replacement::copy_over() {
    if (lseek(fd_, 0, SEEK_SET) != 0) return reason(errno);
    const int out = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (out < 0) return reason(errno);
    std::string why;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = reason(errno);
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && why.empty();) {
            ssize_t m = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) why = reason(m < 0 ? errno : EIO);
            else done += m;
        }
        if (!why.empty()) break;
    }
    if (close(out) != 0 && why.empty()) why = reason(errno);
    return why;
}

std::string Replacement::commit() {
    if (error_.empty() && fd_ < 0) error_ = reason(EBADF);
    if (error_.empty() && !in_place_) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) error_ = reason(errno);
    }
    if (error_.empty() && !in_place_ && !part_.empty()) {
        const int fault = settings().faults.rename;
        const int refused = fault ? fault : rename(part_.c_str(), target_.c_str()) != 0 ? errno : 0;
        if (refused == 0) {
            part_.clear();
        } else if (exists_ && folder_refuses(refused)) {
            // Another user's file in a sticky folder: written in place.
            fd_ = open(part_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd_ < 0 && errno == EACCES && chmod(part_.c_str(), 0600) == 0)  // it took a write-only mode
                fd_ = open(part_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd_ < 0) error_ = reason(errno);
            in_place_ = fd_ >= 0;
        } else {
            error_ = reason(refused);
        }
    }
    if (error_.empty() && in_place_) error_ = copy_over();
    drop();  // the held bytes, once copied (or when they cannot be)
    return error_;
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
