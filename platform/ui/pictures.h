// Pictures by name, as the controls' PictureName properties give them: a
// file (BMP, GIF, PNG, JPEG, ICO), named as the library names files, or one
// of the runtime's stock pictures ("Search!", "Custom023!" ...), whose
// files lie under "stock\" in the application's resource directory.
//
// The stock registry lives here, below the Win32 stand-ins: the toolkit's
// picture controls draw stock pictures themselves, and the runtime library
// module of platform/win32 hands out the same pictures by id
// (FN_ResGetBitmapID, LoadImageA).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/runtime/string.h"

namespace ui {

struct StockPicture {
    const char* name;  // "Search!"
    bool icon;         // else a bitmap
    std::int32_t id;
    const char* file;  // under the resource directory
};
// The registry, in id order.
const std::vector<StockPicture>& stock_pictures();
// A stock picture by its name, in any letter case; nullptr for any other
// name.
const StockPicture* stock_picture(const rt::String& name);
const StockPicture* stock_picture(std::int32_t id);

// The picture a name stands for, decoded (an icon file gives its image
// nearest `icon_size`); nullopt for an empty name, a missing file (a stock
// picture's file without a resource directory included) or bytes that are
// no picture.  `format` receives the format of the bytes read.
std::optional<gfx::Surface> load_picture(const rt::String& name, int icon_size = 32,
                                         gfx::ImageFormat* format = nullptr);

}  // namespace ui
