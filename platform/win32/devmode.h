// DEVMODE: a printer's settings record, as the driver keeps it, in its two
// byte layouts.
//
// DEVMODEA (what the library's calls exchange) is 156 bytes here (dmSpecVersion
// 0x0401: dmDeviceName[32] at 0, dmSpecVersion 32, dmDriverVersion
// 34, dmSize 36, dmDriverExtra 38, dmFields 40, dmOrientation 44 ...
// dmCollate 68, dmFormName[32] 70, dmLogPixels 102, dmBitsPerPel 104 ...
// dmReserved2 144, dmPanningWidth 148, dmPanningHeight 152), followed by
// dmDriverExtra bytes of the driver's own.  DEVMODEW (what the registry
// keeps) has the same members with the two names as 32 UTF-16LE units: 220
// bytes, dmFields at 72, dmFormName at 102, then the driver's bytes.  Names
// are GBK inside the library and UTF-16LE only in DEVMODEW.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// dmFields bits.
inline constexpr std::uint32_t DM_ORIENTATION = 0x1;
inline constexpr std::uint32_t DM_PAPERSIZE = 0x2;
inline constexpr std::uint32_t DM_PAPERLENGTH = 0x4;
inline constexpr std::uint32_t DM_PAPERWIDTH = 0x8;
inline constexpr std::uint32_t DM_SCALE = 0x10;
inline constexpr std::uint32_t DM_COPIES = 0x100;
inline constexpr std::uint32_t DM_DEFAULTSOURCE = 0x200;
inline constexpr std::uint32_t DM_PRINTQUALITY = 0x400;
inline constexpr std::uint32_t DM_COLOR = 0x800;
inline constexpr std::uint32_t DM_DUPLEX = 0x1000;
inline constexpr std::uint32_t DM_YRESOLUTION = 0x2000;
inline constexpr std::uint32_t DM_TTOPTION = 0x4000;
inline constexpr std::uint32_t DM_COLLATE = 0x8000;
inline constexpr std::uint32_t DM_FORMNAME = 0x10000;
inline constexpr std::uint32_t DM_LOGPIXELS = 0x20000;
inline constexpr std::uint32_t DM_MEDIATYPE = 0x2000000;
inline constexpr std::uint32_t DM_DITHERTYPE = 0x4000000;

inline constexpr std::int16_t DMPAPER_USER = 256;
inline constexpr std::int16_t DMORIENT_PORTRAIT = 1;
inline constexpr std::int16_t DMORIENT_LANDSCAPE = 2;

struct DevMode {
    static constexpr std::size_t kAnsiSize = 156;  // dmSize of DEVMODEA
    static constexpr std::size_t kWideSize = 220;  // dmSize of DEVMODEW
    static constexpr std::size_t kCopied = 148;    // the bytes a library record holds
    static constexpr std::size_t kWideMinimum = 164;  // a stored DEVMODEW shorter than this is none

    std::string device_name;  // GBK
    std::uint16_t spec_version = 0x0401;
    std::uint16_t driver_version = 0;
    std::uint32_t fields = 0;
    std::int16_t orientation = 0, paper_size = 0, paper_length = 0, paper_width = 0, scale = 0, copies = 0,
                 default_source = 0, print_quality = 0, color = 0, duplex = 0, y_resolution = 0, tt_option = 0,
                 collate = 0;
    std::string form_name;  // GBK
    std::uint16_t log_pixels = 0;
    std::uint32_t bits_per_pel = 0, pels_width = 0, pels_height = 0, display_flags = 0, display_frequency = 0,
                  icm_method = 0, icm_intent = 0, media_type = 0, dither_type = 0, reserved1 = 0, reserved2 = 0,
                  panning_width = 0, panning_height = 0;
    std::string driver_bytes;  // dmDriverExtra bytes of the driver's own

    // DEVMODEA bytes: 156 + the driver's bytes (dmSize 156).
    std::string ansi() const;
    // DEVMODEW bytes: 220 + the driver's bytes (dmSize 220).
    std::string wide() const;
    std::size_t ansi_size() const noexcept { return kAnsiSize + driver_bytes.size(); }

    // From DEVMODEA bytes: at least 148; the members past 147 and the
    // driver's bytes are read where dmSize and dmDriverExtra say and the
    // bytes reach.
    static std::optional<DevMode> from_ansi(std::string_view bytes);
    // From DEVMODEW bytes: at least 164 (fewer are no settings).
    static std::optional<DevMode> from_wide(std::string_view bytes);

    // `base` with the members that `in` flags in its dmFields, where `base`
    // flags them too (the driver takes only what it supports).
    static DevMode merge(const DevMode& base, const DevMode& in);

    friend bool operator==(const DevMode&, const DevMode&) = default;
};

// UTF-16LE -> GBK (characters without a GBK form become '?').
std::string utf16le_to_gbk(std::string_view utf16le);

}  // namespace win32
