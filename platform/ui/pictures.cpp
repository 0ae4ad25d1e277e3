/*
 * Turns a picture name into a decoded surface. A name is first matched, in any letter case,
 * against a fixed stock table built once on first use; a match is read from its file under the
 * resource directory. Any other name is read as a file through the runtime's file layer. The bytes
 * are sniffed for their format, then decoded as an icon entry or as a plain image. Lookup by id
 * walks the same table.
 */
#include "platform/ui/pictures.h"

#include "platform/runtime/builtins.h"
#include "platform/runtime/files.h"

namespace ui {

const std::vector<StockPicture>& stock_pictures() {
    static const std::vector<StockPicture> v = {
        {"Search!", false, 1001, "stock\\search.bmp"},
        {"Custom023!", false, 1002, "stock\\custom023.bmp"},
        {"Form!", true, 2001, "stock\\form.ico"},
        {"AppIcon!", true, 2002, "stock\\appicon.ico"},
        {"DataWindow5!", true, 2003, "stock\\datawindow5.ico"},
    };
    return v;
}

const StockPicture* stock_picture(const rt::String& name) {
    if (name.is_null()) return nullptr;
    // The query is lowercased once, but each entry's name is lowercased again on every call,
    // because the table keeps its names as written.
    const rt::String n = rt::Lower(name);
    for (const StockPicture& p : stock_pictures())
        if (rt::Lower(rt::String(p.name)).str() == n.str()) return &p;
    return nullptr;
}

const StockPicture* stock_picture(std::int32_t id) {
    for (const StockPicture& p : stock_pictures())
        if (p.id == id) return &p;
    return nullptr;
}

std::optional<gfx::Surface> load_picture(const rt::String& name, int icon_size, gfx::ImageFormat* format) {
    if (name.is_null() || name.empty()) return std::nullopt;
    std::string bytes;
    if (const StockPicture* p = stock_picture(name)) {
        // A stock name with no resource directory fails here. It is not read as an ordinary file
        // name.
        if (rt::files::settings().resource_dir.empty()) return std::nullopt;
        std::string path = rt::files::resolve_resource(rt::String(p->file));
        if (path.empty() || !rt::files::read_path(path, bytes)) return std::nullopt;
    } else if (!rt::files::read(name, bytes)) {
        return std::nullopt;
    }
    if (format) *format = gfx::sniff(bytes);
    auto dir = gfx::icon_directory(bytes);
    // A non-empty icon directory marks an icon container, and pick_icon chooses its entry for
    // icon_size. Anything else goes to the plain decoder.
    if (!dir.empty()) return gfx::decode_icon(bytes, gfx::pick_icon(dir, icon_size));
    return gfx::decode(bytes);
}

}  // namespace ui
