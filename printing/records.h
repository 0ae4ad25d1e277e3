// The structures the printer classes hand to Windows, with their byte
// layouts.  Each has kSize, bytes() (its image, little-endian, no gaps) and
// from() (the fields read back from an image); a call that takes a
// structure by reference passes its image and reads it back afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace partsbin {

// A char[N] member: the bytes as they are, read as text up to the first zero.
template <std::size_t N>
struct chars {
    std::array<char, N> bytes{};
    // The text up to the first zero (all N bytes when there is none).
    rt::String str() const {
        std::size_t n = 0;
        while (n < N && bytes[n]) ++n;
        return rt::String(std::string_view(bytes.data(), n));
    }
    // Copies at most N bytes of the text; the rest become zeros.
    chars& operator=(const rt::String& s) {
        bytes.fill('\0');
        for (std::size_t i = 0; i < N && i < s.size(); ++i) bytes[i] = s.str()[i];
        return *this;
    }
    friend bool operator==(const chars&, const chars&) = default;
};

// PRINTER_INFO_2A: 21 longs, 84 bytes.  The text fields, devmode and
// securitydescriptor are addresses.
struct str_printer_info_2 {
    static constexpr std::size_t kSize = 84;
    rt::Long servername, printername, sharename, portname, drivername, comment, location, devmode, sepfile,
        printprocessor, datatype, parameters, securitydescriptor, attributes, priority, defaultpriority, starttime,
        untiltime, status, cjobs, averageppm;
    std::string bytes() const;
    static str_printer_info_2 from(std::string_view image);
};

// PRINTER_DEFAULTSA of the printer service: 12 bytes.
struct str_printer_defaults {
    static constexpr std::size_t kSize = 12;
    rt::Long datatype, devmode, desiredaccess;
    std::string bytes() const;
    static str_printer_defaults from(std::string_view image);
};

// PRINTER_DEFAULTSA of the printer object: 12 bytes.
struct printer_defaults {
    static constexpr std::size_t kSize = 12;
    rt::Long pdatatype, pdevmode, desiredaccess;
    std::string bytes() const;
    static printer_defaults from(std::string_view image);
};

// POINT: 8 bytes.
struct str_point {
    static constexpr std::size_t kSize = 8;
    rt::Long x, y;
    std::string bytes() const;
    static str_point from(std::string_view image);
};

// SIZEL and RECTL of FORM_INFO_1A.
struct sizel {
    rt::Long cx, cy;
};
struct rectl {
    rt::Long left, top, right, bottom;
};

// FORM_INFO_1A: 32 bytes; pname is passed as the address of its text.
struct form_info_1 {
    static constexpr std::size_t kSize = 32;
    rt::ULong flags;
    rt::String pname;
    sizel size;
    rectl imageablearea;
    // The image with `name_address` in the pName field.
    std::string bytes(std::uint32_t name_address) const;
};

// DEVMODEA's public part in its order: 152 bytes, of which a copy moves
// the first 148 (dmdevicename through dmreserved2); dmreserved3 lies where
// DEVMODEA continues with dmPanningWidth and is never copied.
struct str_devmode {
    static constexpr std::size_t kSize = 152;
    static constexpr std::size_t kCopied = 148;
    chars<32> dmdevicename;
    rt::UInt dmspecversion, dmdriverversion, dmsize, dmdriverextra;
    rt::ULong dmfields;
    rt::UInt dmorientation, dmpapersize, dmpaperlength, dmpaperwidth;
    rt::Integer dmscale, dmcopies, dmdefaultsource, dmprintquality, dmcolor, dmduplex, dmyresolution, dmttoption,
        dmcollate;
    chars<32> dmformname;
    rt::UInt dmlogpixels;
    rt::ULong dmbitsperpel, dmpelswidth, dmpelsheight, dmdisplayflags, dmdisplayfrequency, dmicmmethod, dmicmintent,
        dmmediatype, dmdithertype, dmreserved1, dmreserved2, dmreserved3;
    std::string bytes() const;
    static str_devmode from(std::string_view image);
    friend bool operator==(const str_devmode&, const str_devmode&) = default;
};
// The printer object's name for the same record.
using devmode = str_devmode;

// PRINTDLGA, byte-packed: 66 bytes.
struct printdlg {
    static constexpr std::size_t kSize = 66;
    rt::ULong lstructsize, hwndowner;
    rt::Long hdevmode, hdevnames;
    rt::ULong hdc, flags;
    rt::UInt nfrompage, ntopage, nminpage, nmaxpage, ncopies;
    rt::ULong hinstance, lcustdata, lpfnprinthook, lpfnsetuphook, lpprinttemplatename, lpsetuptemplatename;
    rt::Long hprinttemplate, hsetuptemplate;
    std::string bytes() const;
    static printdlg from(std::string_view image);
};

}  // namespace partsbin
