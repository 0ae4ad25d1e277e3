/*
 * Converts a printer settings record between a struct with one field per member and its two byte
 * layouts, narrow and wide. encode and decode walk one shared table, each_member, of narrow
 * offsets and widths. Layout moves each offset to where it sits in the wide layout, and
 * put_name/get_name handle the two names: GBK bytes in the narrow layout, UTF-16LE in the wide
 * one. decode accepts short input and skips any member that lies past its end. merge lays one
 * record over another under both records' field masks.
 */
#include "platform/win32/devmode.h"

#include "platform/runtime/encoding.h"
#include "platform/win32/memory.h"

namespace win32 {

// Goes through UTF-8 first, then the runtime's GBK converter. A trailing odd byte is dropped. A
// high surrogate joins the next unit only when that unit is a low surrogate: D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four UTF-8 bytes.
std::string utf16le_to_gbk(std::string_view w) {
    std::string utf8;
    for (std::size_t i = 0; i + 1 < w.size(); i += 2) {
        std::uint32_t u = static_cast<unsigned char>(w[i]) | (static_cast<unsigned char>(w[i + 1]) << 8);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < w.size()) {
            std::uint32_t lo = static_cast<unsigned char>(w[i + 2]) | (static_cast<unsigned char>(w[i + 3]) << 8);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        // A lone high or low surrogate has no code point, so it becomes '?' before encoding.
        if (u >= 0xD800 && u <= 0xDFFF) u = '?';
        if (u < 0x80) utf8 += static_cast<char>(u);
        else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (u >> 12));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (u >> 18));
            utf8 += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return rt::utf8_to_gbk(utf8);
}

namespace {

// Where the members lie: DEVMODEW is DEVMODEA with 32 more bytes after each
// of the two names.
struct Layout {
    std::size_t name_bytes;  // 32 or 64
    bool wide;
    // Members before narrow offset 102 sit after the device name only, so they move by 32. Members
    // from 102 on sit after both names, so they move by 64. Examples: dmFields 40 → 72, dmFormName
    // 70 → 102, dmLogPixels 102 → 166.
    std::size_t at(std::size_t ansi_offset) const {
        if (!wide) return ansi_offset;
        return ansi_offset < 102 ? ansi_offset + 32 : ansi_offset + 64;
    }
};

// A name field: GBK cut on a character to the field's 32 bytes in DEVMODEA,
// 32 units in DEVMODEW; zero-filled.  A name that fills the field has no
// terminator, as get_name reads it.
void put_name(std::uint8_t* p, const std::string& gbk, bool wide) {
    // The caller's zeroed buffer supplies the zero fill and the terminator; only the name's own
    // bytes are copied here.
    if (wide) {
        std::string w = rt::gbk_to_utf16le(gbk);
        if (w.size() > 64) {
            w.resize(64);
            // Never end on the first unit of a surrogate pair.
            std::uint32_t last = static_cast<unsigned char>(w[62]) | (static_cast<unsigned char>(w[63]) << 8);
            // Dropping the dangling unit keeps 31 units, and the field's last unit stays zero.
            if (last >= 0xD800 && last <= 0xDBFF) w.resize(62);
        }
        std::copy(w.begin(), w.end(), p);
    } else {
        // Cutting on a character boundary keeps a double-byte GBK character from being split at
        // the 32-byte limit.
        std::string a = rt::cut_on_char_boundary(rt::String(gbk), 32).str();
        std::copy(a.begin(), a.end(), p);
    }
}

// Reads up to the first zero byte or zero unit, or all 32 when there is none. The wide form goes
// back through utf16le_to_gbk.
std::string get_name(const std::uint8_t* p, bool wide) {
    if (wide) {
        std::size_t n = 0;
        while (n < 32 && (p[2 * n] | p[2 * n + 1])) ++n;
        return utf16le_to_gbk(std::string_view(reinterpret_cast<const char*>(p), 2 * n));
    }
    std::size_t n = 0;
    while (n < 32 && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Passes f each numeric member's narrow offset, width and reference, in layout order. The two
// names and dmSize/dmDriverExtra (36, 38) are not in the table, because encode and decode handle
// them themselves.
template <class F>
void each_member(F&& f, DevMode& d) {
    // (DEVMODEA offset, width in bytes, member)
    f(32, 2, d.spec_version);
    f(34, 2, d.driver_version);
    f(40, 4, d.fields);
    f(44, 2, d.orientation);
    f(46, 2, d.paper_size);
    f(48, 2, d.paper_length);
    f(50, 2, d.paper_width);
    f(52, 2, d.scale);
    f(54, 2, d.copies);
    f(56, 2, d.default_source);
    f(58, 2, d.print_quality);
    f(60, 2, d.color);
    f(62, 2, d.duplex);
    f(64, 2, d.y_resolution);
    f(66, 2, d.tt_option);
    f(68, 2, d.collate);
    f(102, 2, d.log_pixels);
    f(104, 4, d.bits_per_pel);
    f(108, 4, d.pels_width);
    f(112, 4, d.pels_height);
    f(116, 4, d.display_flags);
    f(120, 4, d.display_frequency);
    f(124, 4, d.icm_method);
    f(128, 4, d.icm_intent);
    f(132, 4, d.media_type);
    f(136, 4, d.dither_type);
    f(140, 4, d.reserved1);
    f(144, 4, d.reserved2);
    f(148, 4, d.panning_width);
    f(152, 4, d.panning_height);
}

// Builds the fixed part and the driver bytes in one zero-filled buffer, so any bytes and name
// space it does not write stay zero. dmSize is the fixed size alone and dmDriverExtra is the
// driver byte count: 156 and 32 for a 188-byte narrow record.
std::string encode(const DevMode& dm, bool wide) {
    Layout l{wide ? 64u : 32u, wide};
    std::size_t size = wide ? DevMode::kWideSize : DevMode::kAnsiSize;
    std::string out(size + dm.driver_bytes.size(), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    put_name(p, dm.device_name, wide);
    put_name(p + l.at(70), dm.form_name, wide);
    // each_member needs a non-const record, so it walks a copy instead of dm.
    DevMode copy = dm;
    each_member(
        [&](std::size_t off, int width, auto& member) {
            // Every member is widened to 32 bits; the 2-byte ones go through put16.
            auto v = static_cast<std::uint32_t>(member);
            if (width == 2) put16(p + l.at(off), v);
            else put32(p + l.at(off), v);
        },
        copy);
    // The member table leaves 36 and 38 alone, so the sizes are written here.
    put16(p + l.at(36), static_cast<std::uint32_t>(size));
    put16(p + l.at(38), static_cast<std::uint32_t>(dm.driver_bytes.size()));
    std::copy(dm.driver_bytes.begin(), dm.driver_bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

// Rejects input under the minimum (148 narrow, 164 wide). Otherwise it reads whatever fits, and a
// member it skips keeps the default of a fresh DevMode.
std::optional<DevMode> decode(std::string_view bytes, bool wide) {
    Layout l{wide ? 64u : 32u, wide};
    std::size_t minimum = wide ? DevMode::kWideMinimum : DevMode::kCopied;
    if (bytes.size() < minimum) return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DevMode d;
    d.device_name = get_name(p, wide);
    // The form name as far as the bytes reach (a short DEVMODEW may end inside it).
    std::size_t form_at = l.at(70), form_len = wide ? 64 : 32;
    // Copies the part of the form name that the input holds into a zero-padded 32- or 64-byte
    // buffer, so get_name never reads past the end of bytes.
    std::string form(reinterpret_cast<const char*>(p + form_at), std::min(form_len, bytes.size() - form_at));
    form.resize(form_len, '\0');
    d.form_name = get_name(reinterpret_cast<const std::uint8_t*>(form.data()), wide);
    each_member(
        [&](std::size_t off, int width, auto& member) {
            std::size_t at = l.at(off);
            // A member past the end keeps its default. A 148-byte narrow record lacks the panning
            // members at 148 and 152; a 164-byte wide one lacks every member from narrow 102 (wide
            // 166) on.
            if (at + static_cast<std::size_t>(width) > bytes.size()) return;
            using M = std::remove_reference_t<decltype(member)>;
            member = static_cast<M>(width == 2 ? get16(p + at) : get32(p + at));
        },
        d);
    std::size_t size = get16(p + l.at(36)), extra = get16(p + l.at(38));
    // The driver's bytes are taken only when dmSize is at least the minimum and dmSize +
    // dmDriverExtra lies within the input. Otherwise driver_bytes stays empty.
    if (size >= minimum && size + extra <= bytes.size())
        d.driver_bytes.assign(bytes.substr(size, extra));
    return d;
}

}  // namespace

std::string DevMode::ansi() const { return encode(*this, false); }
std::string DevMode::wide() const { return encode(*this, true); }
std::optional<DevMode> DevMode::from_ansi(std::string_view bytes) { return decode(bytes, false); }
std::optional<DevMode> DevMode::from_wide(std::string_view bytes) { return decode(bytes, true); }

// Starts from base, including base's dmFields and device name. A member comes from in only when
// both records flag it: if base flags orientation and copies and in flags orientation and duplex,
// only orientation is taken.
DevMode DevMode::merge(const DevMode& base, const DevMode& in) {
    DevMode out = base;
    std::uint32_t take = in.fields & base.fields;
    auto pick = [&](std::uint32_t bit, auto& member, const auto& value) {
        if (take & bit) member = value;
    };
    pick(DM_ORIENTATION, out.orientation, in.orientation);
    pick(DM_PAPERSIZE, out.paper_size, in.paper_size);
    pick(DM_PAPERLENGTH, out.paper_length, in.paper_length);
    pick(DM_PAPERWIDTH, out.paper_width, in.paper_width);
    pick(DM_SCALE, out.scale, in.scale);
    pick(DM_COPIES, out.copies, in.copies);
    pick(DM_DEFAULTSOURCE, out.default_source, in.default_source);
    pick(DM_PRINTQUALITY, out.print_quality, in.print_quality);
    pick(DM_COLOR, out.color, in.color);
    pick(DM_DUPLEX, out.duplex, in.duplex);
    pick(DM_YRESOLUTION, out.y_resolution, in.y_resolution);
    pick(DM_TTOPTION, out.tt_option, in.tt_option);
    pick(DM_COLLATE, out.collate, in.collate);
    pick(DM_FORMNAME, out.form_name, in.form_name);
    pick(DM_LOGPIXELS, out.log_pixels, in.log_pixels);
    pick(DM_MEDIATYPE, out.media_type, in.media_type);
    pick(DM_DITHERTYPE, out.dither_type, in.dither_type);
    // The driver's own bytes come along when they are the driver's size.
    if (in.driver_bytes.size() == base.driver_bytes.size()) out.driver_bytes = in.driver_bytes;
    return out;
}

}  // namespace win32
