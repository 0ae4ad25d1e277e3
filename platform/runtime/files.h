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
// Reads a whole file named as resolve takes it; false when there is none or
// it cannot be read.
bool read(const String& name, std::string& bytes);
// Reads a file by a path resolve has already given.
bool read_path(const std::string& utf8_path, std::string& bytes);

}  // namespace files
}  // namespace rt
