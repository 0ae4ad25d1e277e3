/*
 * Turns the Windows records declared in records.h into little-endian byte images and back. Each
 * record has one field-list lambda that names its fields in layout order. write_fields runs that
 * lambda with an Out, which writes each field at a moving offset. read_fields runs the same lambda
 * with an In over the image, so the two directions cannot disagree on order. A numeric field takes
 * 2 or 4 bytes, chosen by the size of its value type, and a chars<K> takes K bytes. form_info_1 is
 * written by hand because its name goes out as an address.
 */
#include "printing/records.h"

#include "platform/win32/memory.h"

namespace partsbin {

namespace {

// Writes fields one after the other; a null number is written as 0.
class Out {
public:
    // Starting from kSize zero bytes leaves any byte that no field covers at 0.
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
        // Copies all K bytes as stored, including any after the first zero, so stored text
        // round-trips byte for byte.
        std::copy(c.bytes.begin(), c.bytes.end(), b_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ += K;
        return *this;
    }
    // Moves the buffer out, so it belongs after the last field has been written.
    std::string done() { return std::move(b_); }

private:
    std::string b_;
    std::size_t at_ = 0;
};

// Reads fields one after the other; bytes past the image read as 0.
class In {
public:
    // A shorter image is padded and a longer one is cut to size: a 100-byte image read as
    // str_devmode gives its last 52 bytes as zeros.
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

// Each record lists its fields once; writing and reading walk the same list.
template <class R, class Fields>
std::string write_fields(const R& r, Fields fields) {
    Out o(R::kSize);
    // The field lists take a mutable record so that one list also serves reading; the writer only
    // reads each field through operator<<.
    fields(const_cast<R&>(r), [&](auto& f) { o << f; });
    return o.done();
}

template <class R, class Fields>
R read_fields(std::string_view image, Fields fields) {
    // Every field the list names is overwritten from the image, in list order.
    R r;
    In i(image, R::kSize);
    fields(r, [&](auto& f) { i >> f; });
    return r;
}

// 21 four-byte Longs: 21×4 = 84, which is kSize.
const auto kPrinterInfo2 = [](str_printer_info_2& r, auto&& f) {
    for (rt::Long* x : {&r.servername, &r.printername, &r.sharename, &r.portname, &r.drivername, &r.comment,
                        &r.location, &r.devmode, &r.sepfile, &r.printprocessor, &r.datatype, &r.parameters,
                        &r.securitydescriptor, &r.attributes, &r.priority, &r.defaultpriority, &r.starttime,
                        &r.untiltime, &r.status, &r.cjobs, &r.averageppm})
        f(*x);
};
// Three Longs, 12 bytes; the two defaults records share this layout but use different field names.
const auto kServiceDefaults = [](str_printer_defaults& r, auto&& f) { f(r.datatype), f(r.devmode), f(r.desiredaccess); };
const auto kObjectDefaults = [](printer_defaults& r, auto&& f) { f(r.pdatatype), f(r.pdevmode), f(r.desiredaccess); };
const auto kPoint = [](str_point& r, auto&& f) { f(r.x), f(r.y); };
// The sizes add up to kSize: 32+4×2+4+4×2+9×2+32+2+12×4 = 152, so UInt and Integer fields take 2
// bytes and ULong fields take 4. dmreserved3 is listed, so bytes() always gives all 152 bytes.
const auto kDevmode = [](str_devmode& r, auto&& f) {
    f(r.dmdevicename);
    for (rt::UInt* x : {&r.dmspecversion, &r.dmdriverversion, &r.dmsize, &r.dmdriverextra}) f(*x);
    f(r.dmfields);
    for (rt::UInt* x : {&r.dmorientation, &r.dmpapersize, &r.dmpaperlength, &r.dmpaperwidth}) f(*x);
    for (rt::Integer* x : {&r.dmscale, &r.dmcopies, &r.dmdefaultsource, &r.dmprintquality, &r.dmcolor, &r.dmduplex,
                           &r.dmyresolution, &r.dmttoption, &r.dmcollate})
        f(*x);
    f(r.dmformname);
    f(r.dmlogpixels);
    for (rt::ULong* x : {&r.dmbitsperpel, &r.dmpelswidth, &r.dmpelsheight, &r.dmdisplayflags, &r.dmdisplayfrequency,
                         &r.dmicmmethod, &r.dmicmintent, &r.dmmediatype, &r.dmdithertype, &r.dmreserved1,
                         &r.dmreserved2, &r.dmreserved3})
        f(*x);
};
// Four-byte and two-byte fields with no padding between them: 6×4 + 5×2 + 6×4 + 2×4 = 66.
const auto kPrintDlg = [](printdlg& r, auto&& f) {
    f(r.lstructsize), f(r.hwndowner), f(r.hdevmode), f(r.hdevnames), f(r.hdc), f(r.flags);
    for (rt::UInt* x : {&r.nfrompage, &r.ntopage, &r.nminpage, &r.nmaxpage, &r.ncopies}) f(*x);
    for (rt::ULong* x : {&r.hinstance, &r.lcustdata, &r.lpfnprinthook, &r.lpfnsetuphook, &r.lpprinttemplatename,
                         &r.lpsetuptemplatename})
        f(*x);
    f(r.hprinttemplate), f(r.hsetuptemplate);
};

}  // namespace

// Each bytes()/from() pair runs one list in both directions, so from(r.bytes()) gives back the
// values of the listed fields.
std::string str_printer_info_2::bytes() const { return write_fields(*this, kPrinterInfo2); }
str_printer_info_2 str_printer_info_2::from(std::string_view image) {
    return read_fields<str_printer_info_2>(image, kPrinterInfo2);
}
std::string str_printer_defaults::bytes() const { return write_fields(*this, kServiceDefaults); }
str_printer_defaults str_printer_defaults::from(std::string_view image) {
    return read_fields<str_printer_defaults>(image, kServiceDefaults);
}
std::string printer_defaults::bytes() const { return write_fields(*this, kObjectDefaults); }
printer_defaults printer_defaults::from(std::string_view image) {
    return read_fields<printer_defaults>(image, kObjectDefaults);
}
std::string str_point::bytes() const { return write_fields(*this, kPoint); }
str_point str_point::from(std::string_view image) { return read_fields<str_point>(image, kPoint); }
std::string str_devmode::bytes() const { return write_fields(*this, kDevmode); }
str_devmode str_devmode::from(std::string_view image) { return read_fields<str_devmode>(image, kDevmode); }
std::string printdlg::bytes() const { return write_fields(*this, kPrintDlg); }
printdlg printdlg::from(std::string_view image) { return read_fields<printdlg>(image, kPrintDlg); }

// pname has no fixed-size image, so the caller passes the address of its text. Flags, the address,
// cx, cy and the four edges are eight 4-byte values, 32 bytes in all.
std::string form_info_1::bytes(std::uint32_t name_address) const {
    Out o(kSize);
    o << flags << rt::ULong(name_address) << size.cx << size.cy << imageablearea.left << imageablearea.top
      << imageablearea.right << imageablearea.bottom;
    return o.done();
}

}  // namespace partsbin
