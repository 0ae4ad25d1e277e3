#include "printing/records.h"

#include "platform/win32/memory.h"

namespace partsbin {

namespace {

// Writes fields one after the other; a null number is written as 0.
class Out {
public:
    explicit Out(std::size_t size) : b_(size, '\0') {}
    template <class N>
    Out& operator<<(const N& v) {
        auto* p = reinterpret_cast<std::uint8_t*>(b_.data()) + at_;
        if constexpr (sizeof(typename N::value_type) == 2) {
            win32::put16(p, static_cast<std::uint32_t>(v.get()));
            at_ += 2;
        } else {
            win32::put32(p, static_cast<std::uint32_t>(v.get()));
            at_ += 4;
        }
        return *this;
    }
    template <std::size_t K>
    Out& operator<<(const chars<K>& c) {
        std::copy(c.bytes.begin(), c.bytes.end(), b_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ += K;
        return *this;
    }
    std::string done() { return std::move(b_); }

private:
    std::string b_;
    std::size_t at_ = 0;
};

// Reads fields one after the other; bytes past the image read as 0.
class In {
public:
    explicit In(std::string_view image, std::size_t size) : b_(image.substr(0, size)) { b_.resize(size, '\0'); }
    template <class N>
    In& operator>>(N& v) {
        using T = typename N::value_type;
        const auto* p = reinterpret_cast<const std::uint8_t*>(b_.data()) + at_;
        if constexpr (sizeof(T) == 2) {
            v = N(static_cast<T>(win32::get16(p)));
            at_ += 2;
        } else {
            v = N(static_cast<T>(win32::get32(p)));
            at_ += 4;
        }
        return *this;
    }
    template <std::size_t K>
    In& operator>>(chars<K>& c) {
        std::copy(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(at_ + K),
                  c.bytes.begin());
        at_ += K;
        return *this;
    }

private:
    std::string b_;
    std::size_t at_ = 0;
};

}  // namespace

std::string str_printer_info_2::bytes() const {
    Out o(kSize);
    o << servername << printername << sharename << portname << drivername << comment << location << devmode << sepfile
      << printprocessor << datatype << parameters << securitydescriptor << attributes << priority << defaultpriority
      << starttime << untiltime << status << cjobs << averageppm;
    return o.done();
}

str_printer_info_2 str_printer_info_2::from(std::string_view image) {
    str_printer_info_2 r;
    In i(image, kSize);
    i >> r.servername >> r.printername >> r.sharename >> r.portname >> r.drivername >> r.comment >> r.location >>
        r.devmode >> r.sepfile >> r.printprocessor >> r.datatype >> r.parameters >> r.securitydescriptor >>
        r.attributes >> r.priority >> r.defaultpriority >> r.starttime >> r.untiltime >> r.status >> r.cjobs >>
        r.averageppm;
    return r;
}

std::string str_printer_defaults::bytes() const {
    Out o(kSize);
    o << datatype << devmode << desiredaccess;
    return o.done();
}

str_printer_defaults str_printer_defaults::from(std::string_view image) {
    str_printer_defaults r;
    In(image, kSize) >> r.datatype >> r.devmode >> r.desiredaccess;
    return r;
}

std::string printer_defaults::bytes() const {
    Out o(kSize);
    o << pdatatype << pdevmode << desiredaccess;
    return o.done();
}

printer_defaults printer_defaults::from(std::string_view image) {
    printer_defaults r;
    In(image, kSize) >> r.pdatatype >> r.pdevmode >> r.desiredaccess;
    return r;
}

std::string str_point::bytes() const {
    Out o(kSize);
    o << x << y;
    return o.done();
}

str_point str_point::from(std::string_view image) {
    str_point r;
    In(image, kSize) >> r.x >> r.y;
    return r;
}

std::string form_info_1::bytes(std::uint32_t name_address) const {
    Out o(kSize);
    o << flags << rt::ULong(name_address) << size.cx << size.cy << imageablearea.left << imageablearea.top
      << imageablearea.right << imageablearea.bottom;
    return o.done();
}

std::string str_devmode::bytes() const {
    Out o(kSize);
    o << dmdevicename << dmspecversion << dmdriverversion << dmsize << dmdriverextra << dmfields << dmorientation
      << dmpapersize << dmpaperlength << dmpaperwidth << dmscale << dmcopies << dmdefaultsource << dmprintquality
      << dmcolor << dmduplex << dmyresolution << dmttoption << dmcollate << dmformname << dmlogpixels << dmbitsperpel
      << dmpelswidth << dmpelsheight << dmdisplayflags << dmdisplayfrequency << dmicmmethod << dmicmintent
      << dmmediatype << dmdithertype << dmreserved1 << dmreserved2 << dmreserved3;
    return o.done();
}

str_devmode str_devmode::from(std::string_view image) {
    str_devmode r;
    In(image, kSize) >> r.dmdevicename >> r.dmspecversion >> r.dmdriverversion >> r.dmsize >> r.dmdriverextra >>
        r.dmfields >> r.dmorientation >> r.dmpapersize >> r.dmpaperlength >> r.dmpaperwidth >> r.dmscale >>
        r.dmcopies >> r.dmdefaultsource >> r.dmprintquality >> r.dmcolor >> r.dmduplex >> r.dmyresolution >>
        r.dmttoption >> r.dmcollate >> r.dmformname >> r.dmlogpixels >> r.dmbitsperpel >> r.dmpelswidth >>
        r.dmpelsheight >> r.dmdisplayflags >> r.dmdisplayfrequency >> r.dmicmmethod >> r.dmicmintent >>
        r.dmmediatype >> r.dmdithertype >> r.dmreserved1 >> r.dmreserved2 >> r.dmreserved3;
    return r;
}

std::string printdlg::bytes() const {
    Out o(kSize);
    o << lstructsize << hwndowner << hdevmode << hdevnames << hdc << flags << nfrompage << ntopage << nminpage
      << nmaxpage << ncopies << hinstance << lcustdata << lpfnprinthook << lpfnsetuphook << lpprinttemplatename
      << lpsetuptemplatename << hprinttemplate << hsetuptemplate;
    return o.done();
}

printdlg printdlg::from(std::string_view image) {
    printdlg r;
    In(image, kSize) >> r.lstructsize >> r.hwndowner >> r.hdevmode >> r.hdevnames >> r.hdc >> r.flags >>
        r.nfrompage >> r.ntopage >> r.nminpage >> r.nmaxpage >> r.ncopies >> r.hinstance >> r.lcustdata >>
        r.lpfnprinthook >> r.lpfnsetuphook >> r.lpprinttemplatename >> r.lpsetuptemplatename >> r.hprinttemplate >>
        r.hsetuptemplate;
    return r;
}

}  // namespace partsbin
