// gdi32's printer device contexts: CreateDCA, ResetDCA and DeleteDC of
// the DCs of installed printers (handles of kind DC kept by the spooler).
#include "platform/win32/spooler.h"

#include "platform/win32/calls.h"
#include "platform/win32/spooler_images.h"

namespace win32 {

using detail::valid_devmode_at;

namespace printer_dc {

std::int32_t CreateDCA(Address driver, const rt::String& device, Address output, Address devmode) {
    auto& s = spooler();
    std::int32_t dc = 0;
    std::string drv = memory().read_text(driver, "CreateDCA");
    if (!calls().take("CreateDCA", {Fault::Fail}) && !device.is_null())
        if (const Printer* p = s.find(device.str()))
            if (!devmode || valid_devmode_at(devmode, "CreateDCA")) dc = s.open_dc(*p);
    calls().record({"CreateDCA", {driver ? arg_text(drv) : "0", arg_text(device), arg_addr(output), arg_addr(devmode)},
                    arg(dc)});
    return dc;
}

std::int32_t ResetDCA(std::int32_t dc, Address devmode) {
    auto& s = spooler();
    std::int32_t r = 0;
    if (s.has_dc(dc) && devmode && valid_devmode_at(devmode, "ResetDCA")) r = dc;
    calls().record({"ResetDCA", {arg(dc), arg_addr(devmode)}, arg(r)});
    return r;
}

bool DeleteDC(std::int32_t dc) {
    bool ok = spooler().close_dc(dc);
    calls().record({"DeleteDC", {arg(dc)}, arg(ok)});
    return ok;
}

}  // namespace printer_dc

}  // namespace win32
