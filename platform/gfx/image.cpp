// Picture decoding (gdk-pixbuf).  Every format is decoded by gdk-pixbuf's
// loaders; our code only reads the directory of an icon or cursor file to
// choose one of its images by size or by index (and hands that image to the
// icon loader as a file of one image), and splits an animated cursor into
// its frames.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/cairo_impl.h"

namespace gfx {

namespace {

std::uint32_t le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
// Builds a little-endian 32-bit value from two 16-bit halves, low half first, so four bytes from
// at must exist.
std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Appends the low two bytes of v, low byte first, which is the inverse of le16.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Appends v as four little-endian bytes, so put32(s, 22) appends 0x16 0x00 0x00 0x00.
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Accepts only 8 bits a sample with at least three channels; a null pixbuf, an empty one or any
// other layout gives nullopt. Each pixel is stored premultiplied as alpha, red, green, blue from
// the top byte down. The pixbuf is only read here.
std::optional<Surface> from_pixbuf(GdkPixbuf* pb) {
    if (!pb) return std::nullopt;
    int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    bool has_alpha = gdk_pixbuf_get_has_alpha(pb);
    if (w <= 0 || h <= 0 || gdk_pixbuf_get_bits_per_sample(pb) != 8 || n < 3) return std::nullopt;
    const guchar* px = gdk_pixbuf_read_pixels(pb);
    Surface out(w, h);
    begin_pixels(out);
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which may be more than w * n. The widening keeps y * stride
        // from overflowing int on tall pictures.
        const guchar* in = px + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* o = out.impl()->row(y);
        for (int x = 0; x < w; ++x, in += n) {
            std::uint32_t a = has_alpha ? in[3] : 255;
            // Premultiplies with rounding: a colour of 200 at alpha 128 becomes (200 * 128 + 127)
            // / 255 = 100.
            auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
            o[x] = (a << 24) | (pm(in[0]) << 16) | (pm(in[1]) << 8) | pm(in[2]);
        }
    }
    end_pixels(out);
    return out;
}

// Decodes with the loader of a known type ("png", "bmp", "gif", "ico",
// "jpeg"); the options of the first image (the cursor hot spot) when asked.
std::optional<Surface> load(std::string_view bytes, const char* type, Point* hotspot = nullptr) {
    // Empty input gives nullopt before any loader is made.
    if (bytes.empty()) return std::nullopt;
    GError* err = nullptr;
    GdkPixbufLoader* l = gdk_pixbuf_loader_new_with_type(type, &err);
    if (!l) {
        if (err) g_error_free(err);
        return std::nullopt;
    }
    // Close runs even when write fails, so the loader always ends, and the pixbuf is read only
    // when both succeed. Each GError is freed and reset so the next call gets a null error
    // pointer.
    bool ok = gdk_pixbuf_loader_write(l, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &err);
    if (err) {
        g_error_free(err);
        err = nullptr;
    }
    bool closed = gdk_pixbuf_loader_close(l, &err);
    if (err) g_error_free(err);
    std::optional<Surface> out;
    if (ok && closed) {
        GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(l);
        out = from_pixbuf(pb);
        // Only an option that is present changes the hot spot; a missing one leaves that
        // coordinate as the caller set it, and atoi gives 0 for text that is not a number.
        if (out && hotspot && pb) {
            const gchar* hx = gdk_pixbuf_get_option(pb, "x_hot");
            const gchar* hy = gdk_pixbuf_get_option(pb, "y_hot");
            if (hx) hotspot->x = std::atoi(hx);
            if (hy) hotspot->y = std::atoi(hy);
        }
    }
    // from_pixbuf has already copied the pixels into out, so the loader that holds the pixbuf can
    // be released.
    g_object_unref(l);
    return out;
}

}  // namespace

// Matches magic bytes at the start of b; anything shorter than a signature or unmatched is
// Unknown.
ImageFormat sniff(std::string_view b) noexcept {
    auto starts = [&](std::string_view p) { return b.size() >= p.size() && b.substr(0, p.size()) == p; };
    if (starts("\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
    if (starts("GIF87a") || starts("GIF89a")) return ImageFormat::Gif;
    if (starts("BM")) return ImageFormat::Bmp;
    if (starts("\xFF\xD8\xFF")) return ImageFormat::Jpeg;
    if (b.size() >= 12 && starts("RIFF") && b.substr(8, 4) == "ACON") return ImageFormat::Ani;
    // An icon or cursor header: reserved word 0, type 1 (icon) or 2 (cursor), and an image count
    // that is not zero in bytes 4 and 5.
    if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0 && (b[4] || b[5]))
        return b[2] == 1 ? ImageFormat::Ico : ImageFormat::Cur;
    return ImageFormat::Unknown;
}

// Handles only the four single-image formats; icons, cursors, animated cursors and unknown data
// give nullopt and go through decode_icon or ani_frames instead.
std::optional<Surface> decode(std::string_view bytes) {
    switch (sniff(bytes)) {
        case ImageFormat::Png: return load(bytes, "png");
        case ImageFormat::Gif: return load(bytes, "gif");
        case ImageFormat::Bmp: return load(bytes, "bmp");
        case ImageFormat::Jpeg: return load(bytes, "jpeg");
        default: return std::nullopt;
    }
}

// A 6-byte header is followed by one 16-byte entry for each image. The result is empty for data
// that is not an icon or cursor, for a truncated directory, and for any entry whose data lies
// outside b or is shorter than 8 bytes, so one bad entry discards the whole list.
std::vector<IconEntry> icon_directory(std::string_view b) {
    std::vector<IconEntry> dir;
    ImageFormat f = sniff(b);
    if (f != ImageFormat::Ico && f != ImageFormat::Cur) return dir;
    std::size_t count = le16(b, 4);
    if (b.size() < 6 + 16 * count) return dir;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = 6 + 16 * i;
        IconEntry e;
        // A stored width or height of 0 means 256.
        e.width = static_cast<unsigned char>(b[at]) ? static_cast<unsigned char>(b[at]) : 256;
        e.height = static_cast<unsigned char>(b[at + 1]) ? static_cast<unsigned char>(b[at + 1]) : 256;
        // A cursor entry keeps its hot spot x and y where an icon keeps its planes and bit count,
        // so a cursor gets its depth only from the image data below.
        if (f == ImageFormat::Cur) {
            e.hotspot = Point{static_cast<int>(le16(b, at + 4)), static_cast<int>(le16(b, at + 6))};
        } else {
            e.bit_count = static_cast<int>(le16(b, at + 6));
        }
        std::uint32_t size = le32(b, at + 8), offset = le32(b, at + 12);
        // Compares size with b.size() - offset instead of adding offset + size, so a huge offset
        // cannot wrap the sum past the check.
        if (offset > b.size() || size > b.size() - offset || size < 8) return {};
        // The colour depth of the image itself, when the directory leaves it out.
        std::string_view data = b.substr(offset, size);
        // For an image that is not PNG, the 16-bit value at byte 14 of its data is the bit count
        // of the bitmap info header.
        if (data.substr(0, 4) != "\x89PNG" && data.size() >= 16 && (f == ImageFormat::Cur || e.bit_count == 0))
            e.bit_count = static_cast<int>(le16(data, 14));
        if (data.substr(0, 4) == "\x89PNG" && e.bit_count == 0) e.bit_count = 32;
        dir.push_back(e);
    }
    return dir;
}

// Picks the entry whose width is closest to size and ignores heights. Ties go to the wider entry,
// then to the deeper one, and on a full tie the first one stays. For size 24 with widths 16 and
// 32, both are 8 away, so 32 wins. An empty directory gives -1.
int pick_icon(const std::vector<IconEntry>& dir, int size) {
    int best = -1;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const IconEntry& a = dir[i];
        const IconEntry& b = dir[static_cast<std::size_t>(best)];
        int da = std::abs(a.width - size), db = std::abs(b.width - size);
        if (da < db || (da == db && (a.width > b.width || (a.width == b.width && a.bit_count > b.bit_count))))
            best = static_cast<int>(i);
    }
    return best;
}

std::optional<Surface> decode_icon(std::string_view b, int index, Point* hotspot) {
    ImageFormat f = sniff(b);
    std::vector<IconEntry> dir = icon_directory(b);
    // icon_directory has already checked that every entry's data lies inside b, so the offset and
    // size read again below need no new checks.
    if (index < 0 || static_cast<std::size_t>(index) >= dir.size()) return std::nullopt;
    std::size_t at = 6 + 16 * static_cast<std::size_t>(index);
    std::uint32_t size = le32(b, at + 8), offset = le32(b, at + 12);
    std::string_view data = b.substr(offset, size);
    if (hotspot) *hotspot = dir[static_cast<std::size_t>(index)].hotspot;
    // A PNG-compressed entry decodes as PNG, and the hot spot comes from the directory.
    if (data.substr(0, 8) == "\x89PNG\r\n\x1A\n") return load(data, "png");
    // A file of this one image for the icon loader.
    std::string one;
    // Header: reserved 0, the original type and a count of 1. Then come the first 12 bytes of the
    // entry (sizes, colours, hot spot or planes and bits, data size) and a data offset of 22,
    // which is the 6-byte header plus one 16-byte entry, so the image data follows at once.
    put16(one, 0);
    put16(one, f == ImageFormat::Cur ? 2 : 1);
    put16(one, 1);
    one.append(b.substr(at, 12));
    put32(one, 22);
    one.append(data);
    // No hot spot pointer is passed, so the hot spot stays the one from the directory.
    return load(one, "ico");
}

// Returns the raw body of each "icon" chunk inside the LIST "fram", and each body is itself an
// icon or cursor file for decode_icon. The walk stops at the RIFF size plus its 8-byte header, or
// at the end of b if that comes first.
std::vector<std::string> ani_frames(std::string_view b) {
    std::vector<std::string> frames;
    if (sniff(b) != ImageFormat::Ani) return frames;
    std::size_t end = std::min<std::size_t>(b.size(), 8 + static_cast<std::size_t>(le32(b, 4)));
    // Chunks at the top level, and inside the LIST "fram" (one level deep,
    // walked in a loop).
    std::size_t at = 12;
    std::size_t list_end = 0;
    while (at + 8 <= end) {
        std::string_view id = b.substr(at, 4);
        std::size_t len = le32(b, at + 4);
        std::size_t body = at + 8;
        // A chunk that claims more bytes than remain ends the walk, and the frames found so far
        // are kept.
        if (len > end - body) break;
        // Only the 4-byte "fram" tag is skipped, so the loop walks the list's own chunks next, and
        // list_end marks where frames stop counting.
        if (id == "LIST" && len >= 4 && b.substr(body, 4) == "fram") {
            list_end = body + len;
            at = body + 4;
            continue;
        }
        // An "icon" chunk outside the frame list is skipped.
        if (id == "icon" && at < list_end) frames.emplace_back(b.substr(body, len));
        // Chunk bodies are padded to an even length, so a 5-byte body moves the walk on by 6.
        at = body + len + (len & 1);
    }
    return frames;
}

}  // namespace gfx
