// Files named by the library: one rule for every picture, skin, icon,
// cursor, sound and print file.
//
// Names are GBK text as the library writes them ("ico\UP.gif",
// "wav\合计金额.mp3").  A backslash is a separator like "/", each part of a
// relative name is found under the working directory (or the resource
// directory) whatever its letter case, and the name is converted to UTF-8
// for the file system only here.  A name that does not lead to a regular
// file resolves to "": callers treat that as "no picture", "no sound" ...
// without a message.
#pragma once

#include <cstddef>
#include <string>

#include "platform/runtime/string.h"

namespace rt {

// Where relative names start, per application (`app.service<FileSettings>()`).
// Paths are UTF-8 file-system paths.
struct FileSettings {
    std::string working_dir = ".";
    // The application's resource directory (the skin bundle and the
    // runtime's own resources live here); empty = the working directory.
    std::string resource_dir;
    // Errors (errno values) a Replacement meets instead of the system's
    // answer, to try what a folder that refuses new files or renames
    // makes of a print: 0 = none.
    struct Faults {
        int create_part = 0;  // creating the file of its own
        int rename = 0;       // giving it the name
    } faults;
};

namespace files {

// The settings of the current application.
FileSettings& settings();

// The UTF-8 path of an existing regular file, or "".
std::string resolve(const String& name);
// The same, looked up under the resource directory.
std::string resolve_resource(const String& name);
// A path to create or replace a file: every directory of the name must exist
// (found as resolve finds them); the last part keeps the letter case given,
// unless a file of that name in another case exists, which is then used.
// "" when a directory is missing or the name has no GBK/UTF-8 form.
std::string resolve_for_write(const String& name);
// A file written whole before it takes its name.  The bytes go to a file of
// its own beside the file they replace: new (never one that was there
// before), hidden and with a short name, so any name the system takes can
// be replaced.  commit() gives it the name; dropped before that, it removes
// its own file and the named one stays as it was.
// - A link at the name is followed: the file it leads to is replaced, in its
//   own folder, and the link stays a link.
// - A file there already must be writable; one that no one may write (no
//   write permission at all) is refused whoever writes, the superuser too.
//   The new file takes its permissions.
// - Something that is not a regular file (a device, a pipe) is written to
//   directly: there is no earlier file to keep.  A pipe that nobody reads
//   is refused at once instead of waited for.
// - An earlier file that may be written in a folder that refuses the file
//   of its own (another user's folder) or its renaming (a sticky folder,
//   the earlier file another user's) is written in place: the bytes are
//   held in an unnamed temporary file (or the file of its own), and
//   commit() copies them over the earlier file, which keeps its owner and
//   permissions.  Dropped before commit(), the earlier file stays as it
//   was; a copy that fails half-way (a full disk) leaves it holding the
//   beginning of the new bytes, and commit() says why.
// Reasons are the system's, without the name: the caller names the file as
// its user gave it.
class Replacement {
public:
    // `utf8_path`: what resolve_for_write gave.
    explicit Replacement(const std::string& utf8_path);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // "" while the bytes can be written, else why not.
    const std::string& error() const noexcept { return error_; }
    // Appends bytes; false (error() says why) when they were not written.
    bool write(const void* data, std::size_t size);
    // The bytes take the name: "" when done, else why not (the file of
    // its own is gone then, and the named one as it was).
    std::string commit();

private:
    void drop();
    std::string copy_over();
    std::string target_;  // the file replaced, links followed
    std::string part_;    // the file of its own while it is there
    int fd_ = -1;
    bool exists_ = false;    // a regular file was there to replace
    bool in_place_ = false;  // fd_ holds the bytes to copy over target_
    std::string error_;
};

// Reads a whole file named as resolve takes it; false when there is none or
// it cannot be read.
bool read(const String& name, std::string& bytes);
// Reads a file by a path resolve has already given.
bool read_path(const std::string& utf8_path, std::string& bytes);

}  // namespace files
}  // namespace rt
