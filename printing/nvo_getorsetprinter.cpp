/*
 * Wraps the printer spooler, printer-property, device-capability and profile calls for a printing
 * service object. The first section holds thin declarations: each turns runtime Longs into the
 * unsigned values or addresses the calls take, and writes in-out counts back as signed Longs. The
 * helpers open a printer, read its level-2 record with grow_and_retry into a buffer that also
 * holds the record's texts, and close it again on failure. The of_ methods build on these to
 * return 1 or a count on success and -1 on failure, with other results narrowed to 16 bits. The
 * methods that open a printer close its handle before they return.
 */
#include "printing/nvo_getorsetprinter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/datawindow/control.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/message.h"
#include "platform/runtime/system.h"
#include "platform/win32/profile.h"
#include "platform/win32/spooler.h"
#include "printing/grow.h"

namespace partsbin {

namespace {

// Turns the Long's signed value into an address, so callers pass 0 for a null pointer argument.
win32::Address address(const rt::Long& v) { return static_cast<win32::Address>(v.get()); }

// Reinterprets the 32-bit signed value as unsigned. For example, -1 becomes 4294967295, and the
// bit pattern is kept.
std::uint32_t unsigned_of(const rt::Long& v) { return static_cast<std::uint32_t>(v.get()); }

}  // namespace

// Creates the bit-operation helper that of_getprinterproperty uses to combine the mode flags. Any
// method that reaches it needs this to have run first.
rt::EventResult nvo_getorsetprinter::constructor() {
    uo_numbitoper = std::make_unique<nvo_numericbitoperation>();
    return rt::no_value;
}

// Releases the bit-operation helper. The object owns it, and nothing here shares it.
rt::EventResult nvo_getorsetprinter::destructor() {
    uo_numbitoper.reset();
    return rt::no_value;
}

// --- the declarations --------------------------------------------------------------------------

rt::Boolean nvo_getorsetprinter::enumprinters(rt::Long flags, const rt::String& name, rt::Long level,
                                              win32::Buffer& buffer, rt::Long cbbuf, rt::Long& cbneeded,
                                              rt::Long& returned) {
    // In-out counts go through unsigned temporaries because the call writes into them. They are
    // then stored back, so the caller sees the size needed and the number of records returned even
    // when the call fails.
    std::uint32_t needed = unsigned_of(cbneeded), count = unsigned_of(returned);
    bool ok = win32::EnumPrintersA(unsigned_of(flags), name, unsigned_of(level), buffer.address(), unsigned_of(cbbuf),
                                   needed, count);
    cbneeded = rt::Long(static_cast<std::int32_t>(needed));
    returned = rt::Long(static_cast<std::int32_t>(count));
    return ok;
}

// Follows the same in-out pattern as enumprinters. The caller's needed size and job count are
// refreshed from the call whether or not it succeeds.
rt::Boolean nvo_getorsetprinter::enumjobs(rt::Long hprinter, rt::Long firstjob, rt::Long nojobs, rt::Long level,
                                          win32::Buffer& pjob, rt::Long cdbuf, rt::Long& pcbneeded,
                                          rt::Long& pcreturned) {
    std::uint32_t needed = unsigned_of(pcbneeded), count = unsigned_of(pcreturned);
    bool ok = win32::EnumJobsA(hprinter.get(), unsigned_of(firstjob), unsigned_of(nojobs), unsigned_of(level),
                               pjob.address(), unsigned_of(cdbuf), needed, count);
    pcbneeded = rt::Long(static_cast<std::int32_t>(needed));
    pcreturned = rt::Long(static_cast<std::int32_t>(count));
    return ok;
}

// Passes settonull as a raw address, so callers pass 0 to open the printer with no defaults. The
// new handle is written back through hprinter.
rt::Boolean nvo_getorsetprinter::openprinter(const rt::String& printername, rt::Long& hprinter, rt::Long settonull) {
    std::int32_t h = hprinter.get();
    bool ok = win32::OpenPrinterA(printername, h, address(settonull));
    hprinter = rt::Long(h);
    return ok;
}

// The defaults structure is copied into a byte buffer whose address the call receives. The
// structure is then rebuilt from the buffer, so any bytes the call writes reach the caller.
rt::Boolean nvo_getorsetprinter::openprinter(const rt::String& printername, rt::Long& hprinter,
                                             str_printer_defaults& settosettonull) {
    win32::Buffer d(settosettonull.bytes());
    std::int32_t h = hprinter.get();
    bool ok = win32::OpenPrinterA(printername, h, d.address());
    hprinter = rt::Long(h);
    settosettonull = str_printer_defaults::from(d.str());
    return ok;
}

rt::Boolean nvo_getorsetprinter::closeprinter(rt::Long hprinter) { return win32::ClosePrinter(hprinter.get()); }

// Callers such as read_record pass a zero-sized buffer first and read back cbneeded to learn the
// size to allocate.
rt::Boolean nvo_getorsetprinter::getprinter(rt::Long hprinter, rt::Long level, win32::Buffer& printerinfo,
                                            rt::Long cbbuf, rt::Long& cbneeded) {
    std::uint32_t needed = unsigned_of(cbneeded);
    bool ok = win32::GetPrinterA(hprinter.get(), unsigned_of(level), printerinfo.address(), unsigned_of(cbbuf), needed);
    cbneeded = rt::Long(static_cast<std::int32_t>(needed));
    return ok;
}

// Passes the caller's blob unchanged, so it must already hold a complete record image for the
// given level.
rt::Boolean nvo_getorsetprinter::setprinter(rt::Long hprinter, rt::Long level, win32::Buffer& printerinfo,
                                            rt::Long command) {
    return win32::SetPrinterA(hprinter.get(), unsigned_of(level), printerinfo.address(), unsigned_of(command));
}

// The record travels as its byte image and is read back afterwards, as with the defaults overload
// of openprinter.
rt::Boolean nvo_getorsetprinter::setprinter(rt::Long hprinter, rt::Long level, str_printer_info_2& printer,
                                            rt::Long command) {
    win32::Buffer b(printer.bytes());
    bool ok = win32::SetPrinterA(hprinter.get(), unsigned_of(level), b.address(), unsigned_of(command));
    printer = str_printer_info_2::from(b.str());
    return ok;
}

// The character count is in-out. of_getdefaultprinter calls this once with a null buffer to learn
// the size, then again with a buffer of that size.
rt::Boolean nvo_getorsetprinter::getdefaultprinter(win32::Buffer& pszbuffer, rt::Long& pcchbuffer) {
    std::uint32_t size = unsigned_of(pcchbuffer);
    bool ok = win32::GetDefaultPrinterA(pszbuffer.address(), size);
    pcchbuffer = rt::Long(static_cast<std::int32_t>(size));
    return ok;
}

rt::Boolean nvo_getorsetprinter::setdefaultprinter(const rt::String& pszprinter) {
    return win32::SetDefaultPrinterA(pszprinter);
}

// The output and input devmode blobs are passed by address, and fmode selects which of them the
// call uses.
rt::Long nvo_getorsetprinter::documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& pdevicename,
                                                 win32::Buffer& devmodeoutput, win32::Buffer& devmodeinput,
                                                 rt::Long fmode) {
    return win32::DocumentPropertiesA(hwnd.get(), hprinter.get(), pdevicename, devmodeoutput.address(),
                                      devmodeinput.address(), unsigned_of(fmode));
}

// With all three trailing arguments 0, devmode_size uses this overload to ask for the size a
// devmode needs.
rt::Long nvo_getorsetprinter::documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& pdevicename,
                                                 rt::Long settonull, rt::Long settonull_2, rt::Long settonull_3) {
    return win32::DocumentPropertiesA(hwnd.get(), hprinter.get(), pdevicename, address(settonull),
                                      address(settonull_2), unsigned_of(settonull_3));
}

rt::Long nvo_getorsetprinter::documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull,
                                                 win32::Buffer& devmodeoutput, rt::Long settonull_1, rt::Long fmode) {
    return win32::DocumentPropertiesA(hwnd.get(), hprinter.get(), settonull, devmodeoutput.address(),
                                      address(settonull_1), unsigned_of(fmode));
}

// The devmode structure goes in as its byte image and is rebuilt from the buffer afterwards.
// of_getprinterproperty relies on this when the prompt may change the settings.
rt::Long nvo_getorsetprinter::documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull,
                                                 rt::Long settonull_1, str_devmode& pdevmodeinput, rt::Long fmode) {
    win32::Buffer in(pdevmodeinput.bytes());
    rt::Long r = win32::DocumentPropertiesA(hwnd.get(), hprinter.get(), settonull, address(settonull_1), in.address(),
                                            unsigned_of(fmode));
    pdevmodeinput = str_devmode::from(in.str());
    return r;
}

rt::Long nvo_getorsetprinter::documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull,
                                                 rt::Long settonull_1, win32::Buffer& pdevmodeinput, rt::Long fmode) {
    return win32::DocumentPropertiesA(hwnd.get(), hprinter.get(), settonull, address(settonull_1),
                                      pdevmodeinput.address(), unsigned_of(fmode));
}

namespace {
// An array passed by reference: its elements as contiguous memory for one
// call, read back afterwards.
template <class E, class Image, class Back>
rt::Long capabilities_into(const rt::String& device, const rt::String& port, const rt::Long& capability,
                           rt::Array<E>& out, const rt::Long& devmode, std::size_t width, Image image, Back back) {
    // Lays the elements end to end, each `width` bytes wide. For example, three Longs give a
    // 12-byte block, and element 2 sits at bytes 4 to 7.
    std::string bytes;
    for (const auto& e : out) bytes += image(e);
    win32::Buffer b(bytes);
    // The capability is cut to 16 bits, and devmode is passed as an address, 0 meaning none.
    rt::Long r = win32::DeviceCapabilitiesA(device, port, static_cast<std::uint16_t>(capability.get()), b.address(),
                                            address(devmode));
    // Each element is read back from offset i*width and stored at lower_bound+i. An array with
    // lower bound 1 therefore gets its first element at index 1.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[rt::Long(static_cast<std::int32_t>(out.lower_bound() + static_cast<std::int64_t>(i)))] =
            back(std::string_view(reinterpret_cast<const char*>(b.data()) + i * width, width));
    return r;
}

// Writes the low 16 bits of the value into two bytes, using the byte order put16 uses.
std::string image16(const rt::Integer& v) {
    std::string s(2, '\0');
    win32::put16(reinterpret_cast<std::uint8_t*>(s.data()), static_cast<std::uint32_t>(v.get()));
    return s;
}

// Writes the 32-bit image of the value into four bytes, using the byte order put32 uses.
std::string image32(const rt::Long& v) {
    std::string s(4, '\0');
    win32::put32(reinterpret_cast<std::uint8_t*>(s.data()), static_cast<std::uint32_t>(v.get()));
    return s;
}
}  // namespace

// Each point is laid out as its str_point::kSize-byte image and rebuilt from that image after the
// call.
rt::Long nvo_getorsetprinter::devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport,
                                                 rt::Long fwcapability, rt::Array<str_point>& poutput,
                                                 rt::Long devmode) {
    return capabilities_into(
        lpdevicename, lpport, fwcapability, poutput, devmode, str_point::kSize,
        [](const str_point& p) { return p.bytes(); }, [](std::string_view s) { return str_point::from(s); });
}

rt::Long nvo_getorsetprinter::devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport,
                                                 rt::Long fwcapability, rt::Array<rt::Long>& poutput,
                                                 rt::Long devmode) {
    // Reads each 4-byte slot back as a signed 32-bit value.
    return capabilities_into(lpdevicename, lpport, fwcapability, poutput, devmode, 4, image32, [](std::string_view s) {
        return rt::Long(static_cast<std::int32_t>(win32::get32(reinterpret_cast<const std::uint8_t*>(s.data()))));
    });
}

rt::Long nvo_getorsetprinter::devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport,
                                                 rt::Long fwcapability, rt::Array<rt::Integer>& poutput,
                                                 rt::Long devmode) {
    // Reads each 2-byte slot back as a signed 16-bit value, so 65535 comes back as -1.
    return capabilities_into(lpdevicename, lpport, fwcapability, poutput, devmode, 2, image16, [](std::string_view s) {
        return rt::Integer(static_cast<std::int16_t>(win32::get16(reinterpret_cast<const std::uint8_t*>(s.data()))));
    });
}

// Writes straight into the caller's blob. name_list sizes that blob from the count the probe
// returns.
rt::Long nvo_getorsetprinter::devicecapabilities(const rt::String& device, const rt::String& port,
                                                 rt::Long fwcapability, win32::Buffer& poutput, rt::Long settonull) {
    return win32::DeviceCapabilitiesA(device, port, static_cast<std::uint16_t>(fwcapability.get()), poutput.address(),
                                      address(settonull));
}

// With both trailing arguments 0, this asks only for the number of entries, and name_list and the
// sized queries use it that way.
rt::Long nvo_getorsetprinter::devicecapabilities(const rt::String& device, const rt::String& port,
                                                 rt::Long fwcapability, rt::Long settonull, rt::Long settonull_2) {
    return win32::DeviceCapabilitiesA(device, port, static_cast<std::uint16_t>(fwcapability.get()), address(settonull),
                                      address(settonull_2));
}

namespace {
// Copies `length` bytes from the blob into a structure by way of its byte image. The result is
// always 0, and both sides must hold at least `length` bytes.
template <class R>
rt::Long copy_out(R& dest, win32::Buffer& source, const rt::Long& length) {
    win32::Buffer d(dest.bytes());
    win32::memory().RtlMoveMemory(d.address(), source.address(), unsigned_of(length));
    dest = R::from(d.str());
    return 0;
}

// Copies `length` bytes of the structure's image into the blob, leaving the structure itself
// unchanged. The result is always 0.
template <class R>
rt::Long copy_in(win32::Buffer& dest, R& source, const rt::Long& length) {
    win32::Buffer s(source.bytes());
    win32::memory().RtlMoveMemory(dest.address(), s.address(), unsigned_of(length));
    return 0;
}
}  // namespace

rt::Long nvo_getorsetprinter::copymemory(str_printer_info_2& dest, win32::Buffer& source, rt::Long length) {
    return copy_out(dest, source, length);
}

rt::Long nvo_getorsetprinter::copymemory(win32::Buffer& source, str_printer_info_2& dest, rt::Long length) {
    // The blob is the destination, whatever the names say.
    return copy_in(source, dest, length);
}

rt::Long nvo_getorsetprinter::copymemory(str_devmode& dest, win32::Buffer& src, rt::Long length) {
    return copy_out(dest, src, length);
}

rt::Long nvo_getorsetprinter::copymemory(win32::Buffer& src, str_devmode& dest, rt::Long length) {
    return copy_in(src, dest, length);
}

rt::Long nvo_getorsetprinter::createdc(rt::Long driver, const rt::String& device, rt::Long output, rt::Long devmode) {
    return win32::printer_dc::CreateDCA(address(driver), device, address(output), address(devmode));
}

rt::Long nvo_getorsetprinter::resetdc(rt::Long hdc, win32::Buffer& lpinitdata) {
    return win32::printer_dc::ResetDCA(hdc.get(), lpinitdata.address());
}

rt::Boolean nvo_getorsetprinter::deletedc(rt::Long hdc) { return win32::printer_dc::DeleteDC(hdc.get()); }

rt::Long nvo_getorsetprinter::getprofilestring(const rt::String& lpappname, const rt::String& lpkeyname,
                                               const rt::String& lpdefault, rt::String& lpreturnedstring,
                                               rt::Long nsize) {
    // The string's bytes and its zero: the callee may write up to its length.
    win32::Buffer b(std::string_view(lpreturnedstring.str().c_str(), lpreturnedstring.size() + 1));
    // nsize tells the call how many bytes it may write. The buffer holds the string's length plus
    // its terminator, so callers preallocate the string, as of_getdefaultprinter does with 256
    // spaces.
    rt::Long r = win32::GetProfileStringA(lpappname, lpkeyname, lpdefault, b.address(), unsigned_of(nsize));
    // A null string stays null. Otherwise it takes the text up to the first zero in the buffer.
    if (!lpreturnedstring.is_null()) lpreturnedstring = rt::String(b.text());
    return r;
}

rt::Long nvo_getorsetprinter::writeprofilestring(const rt::String& lpszsection, const rt::String& lpszkeyname,
                                                 const rt::String& lpszstring) {
    return win32::WriteProfileStringA(lpszsection, lpszkeyname, lpszstring);
}

rt::Long nvo_getorsetprinter::sendmessagetimeout(rt::Long hwnd, rt::Long msg, rt::Long wparam, rt::Long lparam,
                                                 rt::Long fuflags, rt::Long utimeout, rt::Long lpdwresult) {
    // lpdwresult is passed as an address. With 0, the reply value is not stored anywhere.
    return win32::SendMessageTimeoutA(hwnd.get(), unsigned_of(msg), unsigned_of(wparam), lparam.get(),
                                      unsigned_of(fuflags), unsigned_of(utimeout), address(lpdwresult));
}

// --- helpers ---------------------------------------------------------------------------------------

bool nvo_getorsetprinter::read_record(rt::Long handle, win32::Buffer& buffer, str_printer_info_2& record) {
    // Starting from size 0 makes the first call only a probe. For example, if getprinter answers
    // needed=1200, the second round allocates 1200 bytes and normally succeeds.
    bool ok = grow_and_retry(0, buffer, [&](win32::Buffer& b, rt::Long size, rt::Long& needed) {
        return truth(getprinter(handle, 2, b, size, needed));
    });
    // The record's text fields hold addresses inside `buffer`, so the buffer must stay alive for
    // as long as those texts are read.
    if (ok) copymemory(record, buffer, printer_info_2_len);
    return ok;
}

bool nvo_getorsetprinter::open_record(const rt::String& name, bool with_defaults, rt::Long& handle,
                                      win32::Buffer& buffer, str_printer_info_2& record) {
    str_printer_defaults defaults;
    // Opens with an empty defaults structure when with_defaults is true, and with a null defaults
    // address otherwise.
    bool opened = with_defaults ? truth(openprinter(name, handle, defaults)) : truth(openprinter(name, handle, 0));
    if (!opened) return false;
    // On a failed read the just-opened handle is closed here. On success the caller owns the
    // handle and must close it.
    if (!read_record(handle, buffer, record)) {
        closeprinter(handle);
        return false;
    }
    return true;
}

int nvo_getorsetprinter::read_info(const rt::String& name, Info& info) {
    if (!open_record(name, true, info.handle, info.buffer, info.record)) return -1;
    // The driver name is read from the address held in the record, which points into info.buffer.
    info.driver = win32::address_string(info.record.drivername);
    return 1;
}

rt::Long nvo_getorsetprinter::devmode_size(const Info& info) {
    // Asks only for the size of the printer's devmode, using all-zero buffers and mode 0.
    rt::Long size = documentproperties(0, info.handle, info.driver, 0, 0, 0);
    if (size.get() <= 0) return size;
    // A positive size below devmode_len is refused. Callers copy devmode_len bytes out of a buffer
    // of that size, so it must be at least that large. Zero or negative answers pass through
    // unchanged.
    if (size.get() < devmode_len) return -1;
    return size;
}

bool nvo_getorsetprinter::write_settings(Info& info, const win32::Buffer* merged) {
    // Works on a copy, so info.record keeps the devmode address as it was read.
    str_printer_info_2 record = info.record;
    // Points the record at the merged devmode buffer. That buffer must stay alive until setprinter
    // returns.
    if (merged) record.devmode = rt::Long(static_cast<std::int32_t>(merged->address()));
    // The first printer_info_2_len bytes of info.buffer are overwritten by the record image before
    // the level-2 set with command 0.
    copymemory(info.buffer, record, printer_info_2_len);
    return truth(setprinter(info.handle, 2, info.buffer, 0));
}

// --- Windows version and default printer --------------------------------------------------------

rt::String nvo_getorsetprinter::of_getwindowsversion() {
    rt::Environment env;
    // The fallback text is returned when the environment cannot be read.
    if (rt::GetEnvironment(env) != rt::Integer(1)) return "无法确定Windows版本";
    if (env.ostype == rt::OSType::Windows) {
        if (env.OSMinorRevision == rt::Integer(0)) return "Windows 95";
        if (env.OSMinorRevision == rt::Integer(10)) return "Windows 98";
        // Any other minor revision gives an empty string, and the callers then fall through to -1.
        return "";
    }
    if (env.ostype == rt::OSType::WindowsNT) {
        if (env.OSMajorRevision == rt::Integer(3)) return "Windows NT 3.51";
        if (env.OSMajorRevision == rt::Integer(4)) return "Windows NT 4.0";
        // Major revision 5 and above share one label, so every later version takes the same path
        // in the callers.
        if (env.OSMajorRevision >= rt::Integer(5)) return "Windows 2000 Or Later";
        return "";
    }
    return "无法确定Windows版本";
}

rt::Integer nvo_getorsetprinter::of_setprintertodefault(const rt::String& as_printername) {
    // The version label picks one of three ways to change the default: the record's attribute bit,
    // the dedicated default-printer call, or the profile entry.
    rt::String version = of_getwindowsversion();
    if (version == "Windows 95" || version == "Windows 98") {
        rt::Long handle;
        win32::Buffer buffer;
        str_printer_info_2 record;
        // Opens without defaults. The buffer stays in scope until closeprinter because the
        // record's text fields point into it.
        if (!open_record(as_printername, false, handle, buffer, record)) return -1;
        // The default bit joins the attributes as read.
        record.attributes = rt::Long(record.attributes.get() | static_cast<std::int32_t>(printer_attribute_default));
        // Writes the record back at level 2 with command 0 through the structure overload of
        // setprinter.
        bool ok = truth(setprinter(handle, 2, record, 0));
        closeprinter(handle);
        return ok ? 1 : -1;
    }
    if (version == "Windows 2000 Or Later") return truth(setdefaultprinter(as_printername)) ? 1 : -1;
    if (version == "Windows NT 3.51" || version == "Windows NT 4.0") {
        rt::Long handle;
        win32::Buffer buffer;
        str_printer_info_2 record;
        if (!open_record(as_printername, false, handle, buffer, record)) return -1;
        // Builds "name,driver,port", the same layout the NT branch of of_getdefaultprinter parses
        // back.
        rt::String value = win32::address_string(record.printername) + "," + win32::address_string(record.drivername) +
                           "," + win32::address_string(record.portname);
        rt::Long written = writeprofilestring("Windows", "device", value);
        // Broadcasts a settings-change message with a 1000 ms timeout. Its result is ignored, and
        // only the profile write decides the return value.
        sendmessagetimeout(hwnd_broadcast, wm_wininichange, 0, 0, smto_normal, 1000, 0);
        closeprinter(handle);
        return written.get() != 0 ? 1 : -1;
    }
    return -1;
}

rt::Integer nvo_getorsetprinter::of_getdefaultprinter(rt::String& as_defaultprintername, rt::String& as_portname,
                                                      rt::String& as_drivername, rt::String& as_comment) {
    rt::String version = of_getwindowsversion();
    if (version == "Windows 95" || version == "Windows 98") {
        win32::Buffer buffer;
        rt::Long count;
        // Starts at 1 byte, which still forces at least one retry for any record larger than that.
        // No printer handle is needed on this path.
        bool ok = grow_and_retry(1, buffer, [&](win32::Buffer& b, rt::Long size, rt::Long& needed) {
            return truth(enumprinters(printer_enum_default, rt::String::null(), 2, b, size, needed, count));
        });
        // A successful enumeration that returns no record still counts as failure.
        if (!ok || count.get() < 1) return -1;
        str_printer_info_2 record;
        // Only the first record is read. Its texts live in `buffer`, which is still in scope.
        copymemory(record, buffer, printer_info_2_len);
        as_defaultprintername = win32::address_string(record.printername);
        as_portname = win32::address_string(record.portname);
        as_drivername = win32::address_string(record.drivername);
        as_comment = win32::address_string(record.comment);
        return 1;
    }
    if (version == "Windows 2000 Or Later") {
        win32::Buffer none = win32::Buffer::null();
        rt::Long size = 0;
        // The first call, with a null buffer and size 0, serves only to set `size` to the
        // characters needed.
        getdefaultprinter(none, size);
        // Clamps the answered size into 0..kMaxSpoolerBuffer. A negative answer gives an empty
        // buffer rather than a negative allocation.
        std::int32_t n = std::clamp<std::int32_t>(size.get(), 0, kMaxSpoolerBuffer);
        win32::Buffer name(static_cast<std::size_t>(n), ' ');
        getdefaultprinter(name, size);
        // Trims the text up to the first zero, so the blanks the buffer started with do not end up
        // in the name.
        as_defaultprintername = rt::Trim(rt::String(name.text()));
        rt::Long handle;
        win32::Buffer buffer;
        str_printer_info_2 record;
        // The name alone is not enough, so the printer is opened to read its driver, port and
        // comment. An empty or unknown name fails here with -1.
        if (!open_record(as_defaultprintername, true, handle, buffer, record)) return -1;
        as_drivername = win32::address_string(record.drivername);
        as_portname = win32::address_string(record.portname);
        as_comment = win32::address_string(record.comment);
        closeprinter(handle);
        return 1;
    }
    if (version == "Windows NT 3.51" || version == "Windows NT 4.0") {
        rt::String entry = rt::Space(256);
        // Returns -1 when the call reports fewer than 1 character. The default ",,," gives three
        // commas and therefore empty fields.
        if (getprofilestring("windows", "device", ",,,", entry, 256).get() < 1) return -1;
        // Name, driver and port; a field that is missing is empty.
        rt::Long p1 = rt::Pos(entry, ",");
        if (p1.get() == 0) {
            as_defaultprintername = entry;
            as_drivername = "";
            as_portname = "";
        } else {
            as_defaultprintername = rt::Left(entry, p1 - 1);
            rt::Long p2 = rt::Pos(entry, ",", p1 + 1);
            if (p2.get() == 0) {
                as_drivername = rt::Mid(entry, p1 + 1);
                as_portname = "";
            } else {
                as_drivername = rt::Mid(entry, p1 + 1, p2 - p1 - 1);
                as_portname = rt::Mid(entry, p2 + 1);
            }
        }
        // The profile entry carries no comment, so it is always empty on this path.
        as_comment = "";
        return 1;
    }
    return -1;
}

// --- printer list, jobs, property sheet ------------------------------------------------------------

rt::Integer nvo_getorsetprinter::of_getprinterlist(rt::Array<rt::String>& as_printernamelist,
                                                   rt::Array<rt::String>& as_portnamelist,
                                                   rt::Array<rt::String>& as_drivernamelist,
                                                   rt::Array<rt::String>& as_commentlist) {
    win32::Buffer buffer;
    rt::Long returned;
    // Lists local printers at level 2. `returned` is filled by the call that succeeds.
    bool ok = grow_and_retry(0, buffer, [&](win32::Buffer& b, rt::Long size, rt::Long& needed) {
        return truth(enumprinters(printer_enum_local, rt::String::null(), 2, b, size, needed, returned));
    });
    if (!ok) return -1;
    // The count is capped at 32767 so the result fits the 16-bit return.
    std::int32_t count = std::min<std::int32_t>(returned.get(), std::numeric_limits<std::int16_t>::max());
    if (count < 1) return -1;
    for (std::int32_t i = 1; i <= count; ++i) {
        // Record i, copied out of the buffer; its texts stay in the buffer.
        std::size_t at = static_cast<std::size_t>(i - 1) * printer_info_2_len;
        // The offset and length are clamped to the buffer. A record that runs past the end yields
        // a shorter or empty piece, and its bytes are not read from outside the buffer.
        win32::Buffer piece(std::string_view(reinterpret_cast<const char*>(buffer.data()) + std::min(at, buffer.size()),
                                             std::min<std::size_t>(printer_info_2_len, buffer.size() - std::min(at, buffer.size()))));
        str_printer_info_2 record;
        copymemory(record, piece, printer_info_2_len);
        // The lists are filled from index 1 upward. Their text addresses point into `buffer`,
        // which is alive for the whole loop.
        as_printernamelist[i] = win32::address_string(record.printername);
        as_portnamelist[i] = win32::address_string(record.portname);
        as_drivernamelist[i] = win32::address_string(record.drivername);
        as_commentlist[i] = win32::address_string(record.comment);
    }
    return static_cast<std::int16_t>(count);
}

rt::Integer nvo_getorsetprinter::of_getprinterjobs(const rt::String& as_printername) {
    rt::Long handle;
    // Opens without defaults, passing a null defaults address.
    if (!truth(openprinter(as_printername, handle, 0))) return -1;
    win32::Buffer buffer;
    rt::Long returned;
    bool ok = grow_and_retry(0, buffer, [&](win32::Buffer& b, rt::Long size, rt::Long& needed) {
        // Asks for up to 99 jobs from job 0 at level 1. Only their number is used, not their
        // contents.
        return truth(enumjobs(handle, 0, 99, 1, b, size, needed, returned));
    });
    // The handle is closed before the result is checked, so both success and failure release it.
    closeprinter(handle);
    if (!ok) return -1;
    // The job count is clamped into 16 bits.
    return narrow16(returned.get());
}

rt::Integer nvo_getorsetprinter::of_getprinterproperty(rt::Long al_parentwinhandle, const rt::String& as_printername) {
    Info info;
    if (read_info(as_printername, info) < 0) return -1;
    rt::Long handle = info.handle;
    rt::String driver = info.driver;
    // Combines the prompt, input-buffer and default-output flags, so the dialog is shown and works
    // from the devmode passed in.
    rt::Long mode = uo_numbitoper->of_bitwiseor(dm_in_prompt, dm_in_buffer);
    mode = uo_numbitoper->of_bitwiseor(mode, dm_out_default);
    str_devmode devmode;
    // The empty devmode structure is the input. The overload copies it back out after the call.
    rt::Long result = documentproperties(al_parentwinhandle, handle, driver, 0, devmode, mode);
    closeprinter(handle);
    // Any positive answer becomes 1. Zero or negative answers are passed back clamped to 16 bits.
    return result.get() > 0 ? rt::Integer(1) : narrow16(result.get());
}

// --- device capability lists --------------------------------------------------------------------------

namespace {
// The count the first query answers, held as the service holds counts.
std::int32_t first_count(const rt::Long& n) { return std::min<std::int32_t>(n.get(), std::numeric_limits<std::int16_t>::max()); }
}  // namespace

rt::Integer nvo_getorsetprinter::of_getpapernamelist(const rt::String& as_printername, const rt::String& as_portname,
                                                     rt::Array<rt::String>& as_papernameslist) {
    return name_list(as_printername, as_portname, dc_papernames, win32::kPaperNameSlot, as_papernameslist);
}

rt::Integer nvo_getorsetprinter::of_getpaperbinnameslist(const rt::String& as_printername,
                                                         const rt::String& as_portname,
                                                         rt::Array<rt::String>& as_paperbinnameslist) {
    return name_list(as_printername, as_portname, dc_binnames, win32::kBinNameSlot, as_paperbinnameslist);
}

// Probes for the count, then fetches fixed-width name slots into one zeroed buffer of first*slot
// bytes.
rt::Integer nvo_getorsetprinter::name_list(const rt::String& printer, const rt::String& port, long capability,
                                           std::size_t slot, rt::Array<rt::String>& list) {
    std::int32_t first = first_count(devicecapabilities(printer, port, capability, 0, 0));
    if (first < 1) return -1;
    win32::Buffer buffer(static_cast<std::size_t>(first) * slot, 0);
    // The buffer is sized from the first answer. If the second answer is larger, it is still
    // bounded to `first` below.
    rt::Long second = devicecapabilities(printer, port, capability, buffer, 0);
    if (second.get() < 1) return -1;
    // Uses the smaller of the two answers, so the loop never reads beyond the first*slot bytes
    // allocated.
    std::int32_t count = std::min(first, second.get());
    for (std::int32_t i = 1; i <= count; ++i) {
        // Entry i starts at (i-1)*slot. With a slot of s bytes, entry 3 starts at byte 2*s.
        const char* p = reinterpret_cast<const char*>(buffer.data()) + static_cast<std::size_t>(i - 1) * slot;
        std::size_t n = 0;
        while (n < slot && p[n]) ++n;
        list[i] = rt::String(std::string_view(p, n));
    }
    return static_cast<std::int16_t>(count);
}

namespace {
// Asks for the count, then for the entries into an array of that many
// elements: the entries both answers cover, or -1.
template <class E, class Query>
std::int32_t sized_query(std::int32_t first, std::int32_t per_entry, rt::Array<E>& out, Query query) {
    // A probe answer below 1, including an error, ends the query before any array is made.
    if (first < 1) return -1;
    // The array runs 1..first*per_entry, so resolutions with per_entry 2 and first=3 get indices 1
    // to 6.
    out = rt::Array<E>::bounded(1, static_cast<std::int64_t>(first) * per_entry);
    std::int32_t second = query(out).get();
    if (second < 1) return -1;
    // Returns the smaller of the two answers, matching name_list.
    return std::min(first, second);
}
}  // namespace

rt::Integer nvo_getorsetprinter::of_getpapercodelist(const rt::String& as_printername, const rt::String& as_portname,
                                                     rt::Array<rt::Integer>& ai_papercodelist) {
    return code_list(as_printername, as_portname, dc_papers, ai_papercodelist);
}

rt::Integer nvo_getorsetprinter::of_getpaperbincodelist(const rt::String& as_printername,
                                                        const rt::String& as_portname,
                                                        rt::Array<rt::Integer>& ai_paperbincodelist) {
    return code_list(as_printername, as_portname, dc_bins, ai_paperbincodelist);
}

rt::Integer nvo_getorsetprinter::code_list(const rt::String& printer, const rt::String& port, long capability,
                                           rt::Array<rt::Integer>& list) {
    rt::Array<rt::Integer> codes;
    // Each code takes one array element, so per_entry is 1.
    std::int32_t count = sized_query(first_count(devicecapabilities(printer, port, capability, 0, 0)), 1, codes,
                                     [&](rt::Array<rt::Integer>& a) { return devicecapabilities(printer, port, capability, a, 0); });
    if (count < 1) return -1;
    // Codes are copied into the caller's list from index 1 onward.
    for (std::int32_t i = 1; i <= count; ++i) list[i] = codes[i];
    return static_cast<std::int16_t>(count);
}

rt::Integer nvo_getorsetprinter::of_getpapersizelist(const rt::String& as_printername, const rt::String& as_portname,
                                                     rt::Array<rt::Long>& ai_paperlength,
                                                     rt::Array<rt::Long>& ai_paperwidth) {
    rt::Array<str_point> sizes;
    // Each paper size is one point, with x the width and y the length, as the loop below reads
    // them.
    std::int32_t count = sized_query(
        first_count(devicecapabilities(as_printername, as_portname, dc_papersize, 0, 0)), 1, sizes,
        [&](rt::Array<str_point>& a) { return devicecapabilities(as_printername, as_portname, dc_papersize, a, 0); });
    if (count < 1) return -1;
    for (std::int32_t i = 1; i <= count; ++i) {
        // Tenths of a millimetre to whole millimetres, rounded up.
        ai_paperwidth[i] = rt::Long(static_cast<std::int32_t>(std::ceil(sizes[i].x.get() / 10.0)));
        ai_paperlength[i] = rt::Long(static_cast<std::int32_t>(std::ceil(sizes[i].y.get() / 10.0)));
    }
    return static_cast<std::int16_t>(count);
}

rt::Integer nvo_getorsetprinter::of_getresolutionslist(const rt::String& as_printername, const rt::String& as_portname,
                                                       rt::Array<rt::Long>& al_resolutionslist_x,
                                                       rt::Array<rt::Long>& al_resolutionslist_y) {
    rt::Array<rt::Long> pairs;
    // Each resolution is two Longs, x then y, so the array is twice the count.
    std::int32_t count = sized_query(
        first_count(devicecapabilities(as_printername, as_portname, dc_enumresolutions, 0, 0)), 2, pairs,
        [&](rt::Array<rt::Long>& a) { return devicecapabilities(as_printername, as_portname, dc_enumresolutions, a, 0); });
    if (count < 1) return -1;
    for (std::int32_t i = 1; i <= count; ++i) {
        // Pair i occupies elements 2i-1 and 2i. For example, i=2 reads pairs[3] and pairs[4].
        al_resolutionslist_x[i] = pairs[2 * i - 1];
        al_resolutionslist_y[i] = pairs[2 * i];
    }
    return static_cast<std::int16_t>(count);
}

// --- printer settings ----------------------------------------------------------------------------------

rt::Integer nvo_getorsetprinter::read_devmode(const rt::String& name, str_devmode& out) {
    Info info;
    if (read_info(name, info) < 0) return -1;
    rt::Long size = devmode_size(info);
    // Starts as the size answer, so a failed or undersized size (-1 from devmode_size) becomes the
    // returned result.
    rt::Long result = size;
    if (size.get() > 0) {
        win32::Buffer devmode(static_cast<std::size_t>(size.get()), 0);
        // Fills the devmode buffer with the printer's current settings, using dm_out_buffer.
        result = documentproperties(0, info.handle, info.driver, devmode, 0, dm_out_buffer);
        if (result.get() > 0) {
            str_devmode fresh;
            copymemory(fresh, devmode, devmode_len);
            // `out` changes only after a positive answer, so a failure leaves the caller's
            // structure as it was.
            out = fresh;
        }
    }
    closeprinter(info.handle);
    return result.get() > 0 ? rt::Integer(1) : narrow16(result.get());
}

rt::Integer nvo_getorsetprinter::of_getprinterdevmode(const rt::String& as_printername, str_devmode& astr_devmode) {
    return read_devmode(as_printername, astr_devmode);
}

rt::Integer nvo_getorsetprinter::of_getprintersettings(const rt::String& printername, rt::String& as_papersize,
                                                       rt::String& as_orientation, rt::String& as_printquality,
                                                       rt::String& as_scale, rt::String& as_defaultsource) {
    str_devmode dm;
    rt::Integer result = read_devmode(printername, dm);
    // Any result other than 1 is returned as it is, and the output strings are left untouched.
    if (result != rt::Integer(1)) return result;
    as_papersize = rt::StringOf(dm.dmpapersize);
    // Orientation 1 maps to PORTRAIT and 2 to LANDSCAPE. Every other value maps to UNDEFINED.
    as_orientation = dm.dmorientation == rt::UInt(1) ? "PORTRAIT" : dm.dmorientation == rt::UInt(2) ? "LANDSCAPE" : "UNDEFINED";
    // The negative quality codes -1 to -4 map to names. A positive value, such as 600, is given as
    // its number, "600".
    switch (dm.dmprintquality.get()) {
        case -1: as_printquality = "DRAFT"; break;
        case -2: as_printquality = "LOW"; break;
        case -3: as_printquality = "MEDIUM"; break;
        case -4: as_printquality = "HIGH"; break;
        default: as_printquality = rt::StringOf(dm.dmprintquality); break;
    }
    as_scale = dm.dmscale == rt::Integer(0) ? rt::String("NONE") : rt::StringOf(dm.dmscale);
    as_defaultsource = rt::StringOf(dm.dmdefaultsource);
    return result;
}

rt::Integer nvo_getorsetprinter::of_setprintersettings(const rt::String& as_printername, rt::Integer ai_dmfields,
                                                       const rt::String& as_printerparameter) {
    Info info;
    if (read_info(as_printername, info) < 0) return -1;
    // The DC is made from the record's driver-name address and the printer name. It is deleted on
    // every path after this point.
    rt::Long dc = createdc(info.record.drivername, as_printername, 0, 0);
    rt::Long size = devmode_size(info);
    if (size.get() <= 0) {
        deletedc(dc);
        closeprinter(info.handle);
        return -1;
    }
    win32::Buffer devmode(static_cast<std::size_t>(size.get()), 0);
    documentproperties(0, info.handle, info.driver, devmode, 0, dm_out_buffer);
    str_devmode dm;
    copymemory(dm, devmode, devmode_len);
    auto number = [&] { return rt::IntegerOf(as_printerparameter); };
    // The selector picks one field, 1 to 5. Null or any other value leaves the devmode as read,
    // including its dmfields.
    switch (ai_dmfields.is_null() ? 0 : ai_dmfields.get()) {
        case 1:
            // dmfields is set to this single flag rather than having it added to the existing
            // flags.
            dm.dmfields = rt::ULong(static_cast<std::uint32_t>(dm_papersize));
            dm.dmpapersize = rt::UInt(static_cast<std::uint16_t>(number().get()));
            break;
        case 2:
            dm.dmfields = rt::ULong(static_cast<std::uint32_t>(dm_orientation));
            // Text other than PORTRAIT or LANDSCAPE leaves the orientation as read, while dmfields
            // still names orientation.
            if (as_printerparameter == "PORTRAIT") dm.dmorientation = rt::UInt(1);
            else if (as_printerparameter == "LANDSCAPE") dm.dmorientation = rt::UInt(2);
            break;
        case 3:
            dm.dmfields = rt::ULong(static_cast<std::uint32_t>(dm_printquality));
            dm.dmprintquality = number();
            break;
        case 4:
            dm.dmfields = rt::ULong(static_cast<std::uint32_t>(dm_scale));
            dm.dmscale = number();
            break;
        case 5:
            dm.dmfields = rt::ULong(static_cast<std::uint32_t>(dm_defaultsource));
            dm.dmdefaultsource = number();
            break;
        default: break;
    }
    copymemory(devmode, dm, devmode_len);
    // Uses the same buffer for input and output, so the merged devmode overwrites the edited one
    // in place.
    rt::Long merged = documentproperties(0, info.handle, info.driver, devmode, devmode, dm_in_buffer + dm_out_buffer);
    // Resets the DC to the merged devmode before deleting it. Neither result affects the return
    // value.
    resetdc(dc, devmode);
    deletedc(dc);
    // If the merge did not succeed, the record keeps the devmode address it was read with.
    const bool written = write_settings(info, merged.get() > 0 ? &devmode : nullptr);
    closeprinter(info.handle);
    if (!written) return -1;  // the printer kept its settings
    // When the printer took the record, 1 means the merge succeeded. Otherwise the merge's own
    // answer is returned, clamped to 16 bits.
    return merged.get() > 0 ? rt::Integer(1) : narrow16(merged.get());
}

// Reads the printer's devmode, then either replaces it whole or edits it through `change`, and
// writes it back the same way as of_setprintersettings.
rt::Integer nvo_getorsetprinter::write_devmode(const rt::String& name, const str_devmode* whole,
                                               const std::function<void(str_devmode&)>& change) {
    Info info;
    if (read_info(name, info) < 0) return -1;
    rt::Long size = devmode_size(info);
    if (size.get() <= 0) {
        closeprinter(info.handle);
        return -1;
    }
    win32::Buffer devmode(static_cast<std::size_t>(size.get()), 0);
    documentproperties(0, info.handle, info.driver, devmode, 0, dm_out_buffer);
    str_devmode dm;
    // When `whole` is given, `change` is never called, so callers may pass an empty function.
    if (whole) {
        dm = *whole;
    } else {
        copymemory(dm, devmode, devmode_len);
        change(dm);
    }
    copymemory(devmode, dm, devmode_len);
    // The merge has only an input, so the buffer keeps the bytes copied in, and those are the
    // bytes write_settings points the record at.
    rt::Long merged = documentproperties(0, info.handle, info.driver, 0, devmode, dm_in_buffer);
    const bool written = write_settings(info, merged.get() > 0 ? &devmode : nullptr);
    closeprinter(info.handle);
    if (!written) return -1;  // the printer kept its settings
    return merged.get() > 0 ? rt::Integer(1) : narrow16(merged.get());
}

rt::Integer nvo_getorsetprinter::of_setprinterseting(const rt::String& as_printername, str_devmode astr_devmode) {
    // Replaces the printer's whole devmode with the structure given, passing an empty change
    // function.
    return write_devmode(as_printername, &astr_devmode, {});
}

rt::Integer nvo_getorsetprinter::of_set_print_backsale(ui::DataWindowControl* adw_1) {
    // A null control raises a NullObject runtime error before redraw is touched.
    if (!adw_1) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    adw_1->SetRedraw(false);
    // The redraw comes back on before every return.
    struct Redraw {
        ui::DataWindowControl* dw;
        ~Redraw() { dw->SetRedraw(true); }
    } redraw{adw_1};
    rt::String name = "", port = "", driver = "", comment = "";
    // Its return value is not checked. The name passed on is whatever the call left in it.
    of_getdefaultprinter(name, port, driver, comment);
    // Sets print quality and y resolution to 360 on the default printer. dmfields stays as read.
    return write_devmode(name, nullptr, [](str_devmode& dm) {
        dm.dmprintquality = rt::Integer(360);
        dm.dmyresolution = rt::Integer(360);
    });
}

}  // namespace partsbin
