/*
 * Loads resource modules and pictures for the simulated kernel32, user32 and shell32 calls, and
 * journals each call through calls(). Each picture call reads bytes from a file named by the
 * caller, from a skin-bundle resource, or from a stock picture file of the runtime module. It
 * decodes them with bitmap_from_bytes or icon_from_bytes and hands the result to gdi(), whose
 * handle is the answer. Modules keeps loaded skin bundles with reference counts and handles from
 * the application's handle table; kRuntimeModule is recognised by name and never stored. Every
 * public call that asks calls().take_value journals and returns a queued answer instead of doing
 * the work.
 */
#include "platform/win32/modules.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/pictures.h"
#include "platform/ui/units.h"
#include "platform/win32/calls.h"

namespace win32 {

namespace {

rt::Application& app() { return rt::Application::current(); }

std::string lower(std::string_view s) { return rt::lower_ascii(s); }

// A null string reads as empty, so names and journal text never carry a null.
std::string str(const rt::String& s) { return s.is_null() ? std::string() : s.str(); }

// The colour depth a BMP file declares (biBitCount).
int bmp_bits(const std::string& b) {
    // Under 30 bytes there is no bit-count field at offsets 28 and 29, so 24 is assumed, which
    // keeps colour mapping off; the field is little-endian, so bytes 0x08, 0x00 give 8.
    if (b.size() < 30) return 24;
    return static_cast<unsigned char>(b[28]) | (static_cast<unsigned char>(b[29]) << 8);
}

// LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS, for palette bitmaps only.
void map_colours(Bitmap& bm, std::uint32_t flags) {
    // Only palette bitmaps of 8 bits or fewer are mapped; a 24-bit bitmap is left as decoded.
    if (bm.bits > 8) return;
    gfx::Surface& s = bm.pixels;
    // The top-left pixel is the transparent key and is read before the loop changes anything, so
    // every pixel equal to it is replaced, (0,0) included.
    gfx::Rgb first = s.pixel(0, 0);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            gfx::Rgb c = s.pixel(x, y);
            if ((flags & LR_LOADTRANSPARENT) && c == first) {
                // A pixel that took the transparent colour is not tested against the greys, so the
                // two flags never both change one pixel.
                s.set_pixel(x, y, ui::to_gfx(ui::sys_colour(5)));
                continue;
            }
            if (!(flags & LR_LOADMAP3DCOLORS)) continue;
            // Three fixed greys map to system colours 16, 15 and 22; every other colour stays.
            if (c == gfx::Rgb{128, 128, 128}) s.set_pixel(x, y, ui::to_gfx(ui::sys_colour(16)));
            else if (c == gfx::Rgb{192, 192, 192}) s.set_pixel(x, y, ui::to_gfx(ui::sys_colour(15)));
            else if (c == gfx::Rgb{223, 223, 223}) s.set_pixel(x, y, ui::to_gfx(ui::sys_colour(22)));
        }
}

const char* const kApplicationIconFile = "app.ico";

// Reads a file named relative to the resource directory; false with no resource directory, no such
// file or a failed read.
bool read_resource(const std::string& gbk_name, std::string& bytes) {
    if (rt::files::settings().resource_dir.empty()) return false;
    std::string path = rt::files::resolve_resource(rt::String(gbk_name));
    return !path.empty() && rt::files::read_path(path, bytes);
}

// Journals the call and passes its answer through, so each call can end with return record(...).
std::int32_t record(std::string_view fn, std::vector<std::int64_t> args, std::int32_t r, std::string_view text = {}) {
    calls().record(fn, std::move(args), r, text);
    return r;
}

}  // namespace

std::optional<Bitmap> bitmap_from_bytes(const std::string& bytes, int cx, int cy) {
    // Only BMP data is accepted; another format gives no bitmap even when it could be decoded.
    if (gfx::sniff(bytes) != gfx::ImageFormat::Bmp) return std::nullopt;
    auto s = gfx::decode(bytes);
    if (!s) return std::nullopt;
    Bitmap b;
    b.bits = bmp_bits(bytes);
    // Scales only when both sizes are positive and one differs from the image; cx 16 with cy 0
    // keeps the decoded size.
    b.pixels = cx > 0 && cy > 0 && (cx != s->width() || cy != s->height()) ? s->scaled(cx, cy) : std::move(*s);
    return b;
}

std::optional<Icon> icon_from_bytes(const std::string& bytes, int cx, int cy, bool cursor) {
    std::string file = bytes;
    // For an animated cursor only the first frame is used; an ANI with no frames gives no icon.
    if (gfx::sniff(bytes) == gfx::ImageFormat::Ani) {
        auto frames = gfx::ani_frames(bytes);
        if (frames.empty()) return std::nullopt;
        file = frames.front();
    }
    gfx::ImageFormat f = gfx::sniff(file);
    if (f != gfx::ImageFormat::Ico && f != gfx::ImageFormat::Cur) return std::nullopt;
    auto dir = gfx::icon_directory(file);
    // With no width asked, the image nearest kDefaultIconSize is picked and later kept at its own
    // size.
    int want = cx > 0 ? cx : kDefaultIconSize;
    int index = gfx::pick_icon(dir, want);
    if (index < 0) return std::nullopt;
    Icon icon;
    auto img = gfx::decode_icon(file, index, &icon.hotspot);
    if (!img) return std::nullopt;
    // A missing height follows the width: cx 32, cy 0 gives 32 x 32; with neither, the image's own
    // size stays.
    int w = cx > 0 ? cx : img->width(), h = cy > 0 ? cy : (cx > 0 ? cx : img->height());
    icon.image = w != img->width() || h != img->height() ? img->scaled(w, h) : std::move(*img);
    // A CUR file makes a cursor even when an icon was asked for.
    icon.cursor = cursor || f == gfx::ImageFormat::Cur;
    return icon;
}

// ---- modules ------------------------------------------------------------------------------

Modules& modules() { return app().service<Modules>(); }

Modules::Module* Modules::module(std::int32_t h) {
    auto it = modules_.find(h);
    return it == modules_.end() ? nullptr : &it->second;
}

std::int32_t Modules::load_skin_bundle() {
    // Any entry here is the skin bundle, since load_skin_bundle is the only code that adds
    // modules; a repeated load counts another reference and answers the same handle without
    // rereading the file.
    for (auto& [h, m] : modules_) {
        ++m.references;
        return h;
    }
    if (rt::files::settings().resource_dir.empty()) return 0;
    std::string path = rt::files::resolve_resource(rt::String("ButtonSkin.dll"));
    std::string text;
    if (path.empty() || !rt::files::read_path(path, text)) return 0;
    Module m;
    m.path = path;
    m.references = 1;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Lines may end in CR LF; blank lines, lines starting with '#', lines without '=' and
        // lines starting with '=' are skipped. Names are lower-cased so lookups ignore case, and a
        // repeated name keeps its last file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        m.resources[lower(line.substr(0, eq))] = line.substr(eq + 1);
    }
    // The handle is taken only once the bundle has been read, so a failed load leaves the handle
    // table unchanged.
    std::int32_t h = app().allocate_handle(rt::HandleKind::Module);
    modules_.emplace(h, std::move(m));
    return h;
}

bool Modules::free(std::int32_t h) {
    auto it = modules_.find(h);
    if (it == modules_.end()) return false;
    // The module and its handle go when the last reference is freed; an unknown handle answers
    // false.
    if (--it->second.references <= 0) {
        modules_.erase(it);
        app().release_handle(h);
    }
    return true;
}

std::string runtime_library_name() {
    auto& env = app().environment();
    // Without a major revision in the environment, 9 is used, giving PBVM90.DLL.
    int major = env.PBMajorRevision.is_null() ? 9 : env.PBMajorRevision.get();
    return "PBVM" + std::to_string(major) + "0.DLL";
}

std::int32_t LoadLibraryA(const rt::String& name) {
    std::string n = str(name);
    // A queued answer from calls() replaces the load and is journaled with the name.
    if (auto f = calls().take_value("LoadLibraryA")) return record("LoadLibraryA", {}, static_cast<std::int32_t>(*f), n);
    std::int32_t h = 0;
    // Names compare without letter case; any other library gives 0.
    if (lower(n) == "buttonskin.dll") h = modules().load_skin_bundle();
    else if (lower(n) == lower(runtime_library_name())) h = kRuntimeModule;
    return record("LoadLibraryA", {}, h, n);
}

std::int32_t FreeLibrary(std::int32_t module) {
    // The runtime module is never stored, so freeing it always answers 1 and changes nothing.
    std::int32_t ok = module == kRuntimeModule || modules().free(module) ? 1 : 0;
    return record("FreeLibrary", {module}, ok);
}

std::int32_t LoadImageA(std::int32_t module, const rt::String& name, std::int32_t type, std::int32_t cx,
                        std::int32_t cy, std::uint32_t flags) {
    std::string n = str(name);
    std::vector<std::int64_t> args{module, type, cx, cy, flags};
    if (auto f = calls().take_value("LoadImageA")) return record("LoadImageA", std::move(args), static_cast<std::int32_t>(*f), n);
    std::int32_t h = 0;
    std::string bytes;
    // A file is read only for module 0 with LR_LOADFROMFILE; otherwise the name is a resource of a
    // loaded module, and only bitmaps are looked up there.
    if (module == 0 && (flags & LR_LOADFROMFILE)) {
        if (rt::files::read(name, bytes)) {
            if (type == IMAGE_BITMAP) {
                if (auto b = bitmap_from_bytes(bytes, cx, cy)) {
                    map_colours(*b, flags);
                    h = gdi().add_bitmap(std::move(*b));
                }
            } else if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
                // Width 0 with LR_DEFAULTSIZE asks for the default icon size; without it, 0 lets
                // the picked image keep its own size. The height falls back to that width.
                int size = cx > 0 ? cx : (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : 0;
                if (auto i = icon_from_bytes(bytes, size, cy > 0 ? cy : size, type == IMAGE_CURSOR))
                    h = gdi().add_icon(std::move(*i));
            }
        }
    } else if (Modules::Module* m = modules().module(module); m && type == IMAGE_BITMAP) {
        auto it = m->resources.find(lower(n));
        // An unknown resource name or an unreadable file leaves the answer 0.
        if (it != m->resources.end() && read_resource(it->second, bytes)) {
            if (auto b = bitmap_from_bytes(bytes, cx, cy)) {
                map_colours(*b, flags);
                h = gdi().add_bitmap(std::move(*b));
            }
        }
    }
    return record("LoadImageA", std::move(args), h, n);
}

std::int32_t LoadImageA(std::int32_t module, std::int32_t id, std::int32_t type, std::int32_t cx, std::int32_t cy,
                        std::uint32_t flags) {
    std::vector<std::int64_t> args{module, id, type, cx, cy, flags};
    if (auto f = calls().take_value("LoadImageA")) return record("LoadImageA", std::move(args), static_cast<std::int32_t>(*f));
    std::int32_t h = 0;
    // Ids are looked up only in the runtime module; any other module gives 0.
    const ui::StockPicture* p = module == kRuntimeModule ? ui::stock_picture(id) : nullptr;
    std::string bytes;
    if (p && read_resource(p->file, bytes)) {
        // The stock picture's kind must match the type asked for: an icon id asked as a bitmap
        // gives 0, and so does the reverse.
        if (p->icon && type == IMAGE_ICON) {
            int size = cx > 0 ? cx : kDefaultIconSize;  // width 0: the system's icon size
            if (auto i = icon_from_bytes(bytes, size, cy > 0 ? cy : size, false)) h = gdi().add_icon(std::move(*i));
        } else if (!p->icon && type == IMAGE_BITMAP) {
            if (auto b = bitmap_from_bytes(bytes, cx, cy)) h = gdi().add_bitmap(std::move(*b));
        }
    }
    return record("LoadImageA", std::move(args), h);
}

std::int32_t LoadBitmapA(std::int32_t module, std::int32_t id) {
    if (auto f = calls().take_value("LoadBitmapA")) return record("LoadBitmapA", {module, id}, static_cast<std::int32_t>(*f));
    std::int32_t h = 0;
    const ui::StockPicture* p = module == kRuntimeModule ? ui::stock_picture(id) : nullptr;
    std::string bytes;
    // Only bitmap stock pictures load here, always at their own size.
    if (p && !p->icon && read_resource(p->file, bytes))
        if (auto b = bitmap_from_bytes(bytes, 0, 0)) h = gdi().add_bitmap(std::move(*b));
    return record("LoadBitmapA", {module, id}, h);
}

std::int32_t ExtractIconA(std::int32_t instance, const rt::String& file, std::int32_t index) {
    if (auto f = calls().take_value("ExtractIconA")) return record("ExtractIconA", {instance, index}, static_cast<std::int32_t>(*f), str(file));
    // 1, not 0, is the failure answer, and it stays unless an icon is decoded.
    std::int32_t h = 1;
    std::string bytes;
    // The running program's own file holds the application icon (the
    // resource directory's "app.ico"), as an executable holds its icons.
    std::error_code ec;
    // The program's path comes from /proc/self/exe; on error it is empty, and then no name counts
    // as the program's own.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // The caller's GBK name is converted to UTF-8 and compared with that path byte for byte.
    const bool own = !file.is_null() && !self.empty() && rt::gbk_to_utf8(file.str()) == self;
    // A negative index, an unreadable file, a file that is not ICO or an index past the
    // directory's entries all leave 1.
    if (index >= 0 && (own ? read_resource(kApplicationIconFile, bytes) : rt::files::read(file, bytes)) &&
        gfx::sniff(bytes) == gfx::ImageFormat::Ico) {
        auto dir = gfx::icon_directory(bytes);
        if (static_cast<std::size_t>(index) < dir.size())
            if (auto img = gfx::decode_icon(bytes, index)) h = gdi().add_icon(Icon{std::move(*img), {}, false});
    }
    return record("ExtractIconA", {instance, index}, h, str(file));
}

std::int32_t GetModuleFileNameA(std::int32_t module, rt::String& buffer, std::int32_t size) {
    std::string path;
    // Module 0 and the application instance both name the program; a loaded bundle is checked
    // before the runtime module, and anything else gives an empty path.
    if (module == 0 || module == rt::kApplicationInstance) {
        std::error_code ec;
        path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    } else if (Modules::Module* m = modules().module(module)) {
        path = m->path;
    } else if (module == kRuntimeModule) {
        path = runtime_library_name();
    }
    std::string gbk = rt::utf8_to_gbk(path);
    std::int32_t n = 0;
    if (size > 0 && !gbk.empty()) {
        // The GBK path is cut to size - 1 bytes on a character boundary, leaving room for the
        // zero; with size 0 or less, or no path, the buffer is untouched and the answer is 0.
        buffer = rt::cut_on_char_boundary(rt::String(gbk), static_cast<std::size_t>(size - 1));
        n = static_cast<std::int32_t>(buffer.size());
    }
    // The journal gets the full path even when the buffer got less.
    return record("GetModuleFileNameA", {module, size}, n, gbk);
}

std::int32_t FN_ResGetBitmapID(const rt::String& name) {
    const ui::StockPicture* p = ui::stock_picture(name);
    // A name whose stock picture is an icon gives 0 here; FN_ResGetIconID does the reverse.
    return record("FN_ResGetBitmapID", {}, p && !p->icon ? p->id : 0, str(name));
}

std::int32_t FN_ResGetIconID(const rt::String& name) {
    const ui::StockPicture* p = ui::stock_picture(name);
    return record("FN_ResGetIconID", {}, p && p->icon ? p->id : 0, str(name));
}

}  // namespace win32
