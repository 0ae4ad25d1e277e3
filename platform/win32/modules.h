// Resource modules and pictures (kernel32 LoadLibraryA/FreeLibrary,
// user32 LoadImageA/LoadBitmapA, shell32 ExtractIconA, the runtime's stock
// picture lookup).  One `win32::Modules` per application.
//
// Two modules exist besides the program:
//   - "ButtonSkin.dll": our skin bundle, a text file in the application's
//     resource directory (rt::FileSettings::resource_dir; never the working
//     directory or a search path; no resource directory, no bundle) whose
//     lines "RESOURCE_XP_blue=skins\blue.bmp" name each bitmap resource and
//     its file beside the bundle.  Missing bundle or resource: 0, no message.
//   - the runtime's own library ("PBVM" + the runtime's major version +
//     "0.DLL", always loaded: kRuntimeModule): the toolkit's stock-picture
//     registry (platform/ui/pictures.h) by id.  Its names are "Search!" and
//     "Custom023!" (16 x 16 bitmaps), "Form!", "AppIcon!" and
//     "DataWindow5!" (icons); any other name has none.  Their pictures are
//     files under "stock\" in the resource directory.
//
// Pictures from files (LoadImageA with LR_LOADFROMFILE, ExtractIconA) are
// named as the library names files (rt::files::resolve: "\" for "/", any
// letter case, under the working directory) and decoded by gdk-pixbuf; an
// icon or cursor file gives the image nearest the size asked for.  A missing
// or undecodable file gives 0 and no message.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/runtime/string.h"
#include "platform/win32/gdi.h"

namespace win32 {

inline constexpr std::int32_t kRuntimeModule = 0x10000003;  // never in the handle table

class Modules {
public:
    struct Module {
        std::string path;  // UTF-8
        int references = 0;
        std::map<std::string, std::string> resources;  // lower-case name -> file (GBK, relative)
    };
    Module* module(std::int32_t h);
    std::size_t loaded() const noexcept { return modules_.size(); }
    std::int32_t load_skin_bundle();
    bool free(std::int32_t h);

private:
    std::map<std::int32_t, Module> modules_;
};

Modules& modules();

// The runtime's own library name ("PBVM90.DLL").
std::string runtime_library_name();

std::int32_t LoadLibraryA(const rt::String& name);
std::int32_t FreeLibrary(std::int32_t module);
// By resource name (or a file with LR_LOADFROMFILE and module 0).
std::int32_t LoadImageA(std::int32_t module, const rt::String& name, std::int32_t type, std::int32_t cx,
                        std::int32_t cy, std::uint32_t flags);
// By resource id (the runtime's stock pictures).
std::int32_t LoadImageA(std::int32_t module, std::int32_t id, std::int32_t type, std::int32_t cx, std::int32_t cy,
                        std::uint32_t flags);
std::int32_t LoadBitmapA(std::int32_t module, std::int32_t id);
// Icon `index` of an .ico file; 1 means failure (the file is no icon file,
// or has no such image).  The running program's own file (the path
// GetModuleFileNameA gives) holds the application icon, "app.ico" in the
// resource directory.
std::int32_t ExtractIconA(std::int32_t instance, const rt::String& file, std::int32_t index);
// The module's file (the program's for the application instance) in `buffer`,
// cut to size - 1 bytes; its length, 0 for no module.
std::int32_t GetModuleFileNameA(std::int32_t module, rt::String& buffer, std::int32_t size);

// The runtime's stock picture lookup: the id, < 1 for none.
std::int32_t FN_ResGetBitmapID(const rt::String& name);
std::int32_t FN_ResGetIconID(const rt::String& name);

// Pictures from bytes (for the toolkit and tests): a bitmap (BMP only), an
// icon or cursor (ICO, CUR, the first frame of ANI) at a size (0: the image
// nearest the system size, at its own size).
std::optional<Bitmap> bitmap_from_bytes(const std::string& bytes, int cx, int cy);
std::optional<Icon> icon_from_bytes(const std::string& bytes, int cx, int cy, bool cursor);

}  // namespace win32
