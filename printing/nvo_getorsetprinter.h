// nvo_getorsetprinter: the printer service.  Reads and changes printers
// through the print spooler: the Windows version, the default printer, the
// printer list, job counts, the driver's property sheet, the paper, bin and
// resolution lists of a device, and the printer's settings (DEVMODE).
//
// Every function opens what it needs and closes it before it returns (no
// printer handle, DC or memory block outlives a call), keeps nothing
// between calls, shows no message and reports failure by its result.  The
// Windows functions it calls are public members named as its declarations
// name them; they reach the application's simulated machine
// (platform/win32), where a `win32::Buffer` is a blob passed by reference
// and the text fields of a record are addresses into it.
//
// Behaviour callers can rely on (each guards against a fault a looser
// service would have):
//   - spooler buffers grow at most 16 rounds; a failed enumeration gives -1
//     in of_getprinterjobs and of_getprinterlist, whatever count it reported;
//   - an NT 3.51/4.0 "device" entry with fewer than two commas gives empty
//     missing fields (no comma: the whole entry is the name);
//   - capability lists ask for the count first and size their output to it
//     (all entries come back, a larger second answer is cut to the first,
//     nothing is overrun); a failing first query gives -1;
//   - settings reads use a DEVMODE buffer sized by the size query; the out
//     arguments keep their values when DocumentPropertiesA fails;
//   - the writing functions hand SetPrinterA level 2 the record as read with
//     its DEVMODE pointing at the merged settings (the record as read when
//     the merge failed), so the change persists; of_setprintersettings makes
//     that call too, after its DC calls; a size query of 0 or less or a
//     DEVMODE under 148 bytes gives -1 from the writing functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/win32/memory.h"
#include "printing/records.h"
#include "utils/nvo_numericbitoperation.h"

namespace ui {
class DataWindowControl;
}

namespace partsbin {

class nvo_getorsetprinter : public rt::NonVisualObject {
public:
    nvo_getorsetprinter() = default;
    rt::String ClassName() const override { return "nvo_getorsetprinter"; }

    // The bit-operation object, from the constructor to the destructor.
    std::unique_ptr<nvo_numericbitoperation> uo_numbitoper;

    // --- constants ------------------------------------------------------------------------
    static constexpr long printer_enum_default = 1;
    static constexpr long printer_enum_local = 2;
    static constexpr long dm_orientation = 1;
    static constexpr long dm_papersize = 2;
    static constexpr long dm_paperlength = 4;
    static constexpr long dm_paperwidth = 8;
    static constexpr long dm_scale = 16;
    static constexpr long dm_copies = 256;
    static constexpr long dm_defaultsource = 512;
    static constexpr long dm_printquality = 1024;
    static constexpr long dm_color = 2048;
    static constexpr long dm_duplex = 4096;
    static constexpr long dm_yresolution = 8192;
    static constexpr long dm_collate = 32768;
    static constexpr long dm_in_buffer = 8;
    static constexpr long dm_in_prompt = 4;
    static constexpr long dm_out_buffer = 2;
    static constexpr long dm_out_default = 1;
    static constexpr long dc_fields = 1;
    static constexpr long dc_papers = 2;
    static constexpr long dc_papersize = 3;
    static constexpr long dc_minextent = 4;
    static constexpr long dc_maxextent = 5;
    static constexpr long dc_bins = 6;
    static constexpr long dc_duplex = 7;
    static constexpr long dc_size = 8;
    static constexpr long dc_extra = 9;
    static constexpr long dc_version = 10;
    static constexpr long dc_driver = 11;
    static constexpr long dc_binnames = 12;
    static constexpr long dc_enumresolutions = 13;
    static constexpr long dc_filedependencies = 14;
    static constexpr long dc_truetype = 15;
    static constexpr long dc_papernames = 16;
    static constexpr long dc_orientation = 17;
    static constexpr long dc_copies = 18;
    static constexpr long dmorient_portrait = 1;
    static constexpr long dmorient_landscape = 2;
    static constexpr long dmres_draft = -1;
    static constexpr long dmres_low = -2;
    static constexpr long dmres_medium = -3;
    static constexpr long dmres_high = -4;
    static constexpr long printer_attribute_default = 4;
    static constexpr long printer_info_1_len = 16;
    static constexpr long printer_info_2_len = 84;
    static constexpr long devmode_len = 148;
    static constexpr long hwnd_broadcast = 65535;
    static constexpr long wm_wininichange = 26;
    static constexpr long smto_normal = 0;

    // --- the Windows functions it declares ----------------------------------------------
    rt::Boolean enumprinters(rt::Long flags, const rt::String& name, rt::Long level, win32::Buffer& buffer,
                             rt::Long cbbuf, rt::Long& cbneeded, rt::Long& returned);
    rt::Boolean enumjobs(rt::Long hprinter, rt::Long firstjob, rt::Long nojobs, rt::Long level, win32::Buffer& pjob,
                         rt::Long cdbuf, rt::Long& pcbneeded, rt::Long& pcreturned);
    rt::Boolean openprinter(const rt::String& printername, rt::Long& hprinter, rt::Long settonull);
    rt::Boolean openprinter(const rt::String& printername, rt::Long& hprinter, str_printer_defaults& settosettonull);
    rt::Boolean closeprinter(rt::Long hprinter);
    rt::Boolean getprinter(rt::Long hprinter, rt::Long level, win32::Buffer& printerinfo, rt::Long cbbuf,
                           rt::Long& cbneeded);
    rt::Boolean setprinter(rt::Long hprinter, rt::Long level, win32::Buffer& printerinfo, rt::Long command);
    rt::Boolean setprinter(rt::Long hprinter, rt::Long level, str_printer_info_2& printer, rt::Long command);
    rt::Boolean getdefaultprinter(win32::Buffer& pszbuffer, rt::Long& pcchbuffer);
    rt::Boolean setdefaultprinter(const rt::String& pszprinter);
    rt::Long documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& pdevicename,
                                win32::Buffer& devmodeoutput, win32::Buffer& devmodeinput, rt::Long fmode);
    rt::Long documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& pdevicename, rt::Long settonull,
                                rt::Long settonull_2, rt::Long settonull_3);
    rt::Long documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull,
                                win32::Buffer& devmodeoutput, rt::Long settonull_1, rt::Long fmode);
    rt::Long documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull, rt::Long settonull_1,
                                str_devmode& pdevmodeinput, rt::Long fmode);
    rt::Long documentproperties(rt::Long hwnd, rt::Long hprinter, const rt::String& settonull, rt::Long settonull_1,
                                win32::Buffer& pdevmodeinput, rt::Long fmode);
    // The output arrays are passed as contiguous memory of their present size.
    rt::Long devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport, rt::Long fwcapability,
                                rt::Array<str_point>& poutput, rt::Long devmode);
    rt::Long devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport, rt::Long fwcapability,
                                rt::Array<rt::Long>& poutput, rt::Long devmode);
    rt::Long devicecapabilities(const rt::String& lpdevicename, const rt::String& lpport, rt::Long fwcapability,
                                rt::Array<rt::Integer>& poutput, rt::Long devmode);
    rt::Long devicecapabilities(const rt::String& device, const rt::String& port, rt::Long fwcapability,
                                win32::Buffer& poutput, rt::Long settonull);
    rt::Long devicecapabilities(const rt::String& device, const rt::String& port, rt::Long fwcapability,
                                rt::Long settonull, rt::Long settonull_2);
    // The first argument is the destination.
    rt::Long copymemory(str_printer_info_2& dest, win32::Buffer& source, rt::Long length);
    rt::Long copymemory(win32::Buffer& source, str_printer_info_2& dest, rt::Long length);
    rt::Long copymemory(str_devmode& dest, win32::Buffer& src, rt::Long length);
    rt::Long copymemory(win32::Buffer& src, str_devmode& dest, rt::Long length);
    rt::Long createdc(rt::Long driver, const rt::String& device, rt::Long output, rt::Long devmode);
    rt::Long resetdc(rt::Long hdc, win32::Buffer& lpinitdata);
    rt::Boolean deletedc(rt::Long hdc);
    rt::Long getprofilestring(const rt::String& lpappname, const rt::String& lpkeyname, const rt::String& lpdefault,
                              rt::String& lpreturnedstring, rt::Long nsize);
    rt::Long writeprofilestring(const rt::String& lpszsection, const rt::String& lpszkeyname,
                                const rt::String& lpszstring);
    rt::Long sendmessagetimeout(rt::Long hwnd, rt::Long msg, rt::Long wparam, rt::Long lparam, rt::Long fuflags,
                                rt::Long utimeout, rt::Long lpdwresult);

    // --- Windows version and default printer -----------------------------------------------
    // "Windows 95", "Windows 98", "Windows NT 3.51", "Windows NT 4.0",
    // "Windows 2000 Or Later", "" (Me, an unknown revision) or
    // "无法确定Windows版本".
    rt::String of_getwindowsversion();
    rt::Integer of_setprintertodefault(const rt::String& as_printername);
    // Name, port, driver, comment (port before driver).
    rt::Integer of_getdefaultprinter(rt::String& as_defaultprintername, rt::String& as_portname,
                                     rt::String& as_drivername, rt::String& as_comment);

    // --- printer list, jobs, property sheet -----------------------------------------------
    rt::Integer of_getprinterlist(rt::Array<rt::String>& as_printernamelist, rt::Array<rt::String>& as_portnamelist,
                                  rt::Array<rt::String>& as_drivernamelist, rt::Array<rt::String>& as_commentlist);
    rt::Integer of_getprinterjobs(const rt::String& as_printername);
    rt::Integer of_getprinterproperty(rt::Long al_parentwinhandle, const rt::String& as_printername);

    // --- device capability lists --------------------------------------------------------------
    rt::Integer of_getpapernamelist(const rt::String& as_printername, const rt::String& as_portname,
                                    rt::Array<rt::String>& as_papernameslist);
    rt::Integer of_getpapercodelist(const rt::String& as_printername, const rt::String& as_portname,
                                    rt::Array<rt::Integer>& ai_papercodelist);
    rt::Integer of_getpapersizelist(const rt::String& as_printername, const rt::String& as_portname,
                                    rt::Array<rt::Long>& ai_paperlength, rt::Array<rt::Long>& ai_paperwidth);
    rt::Integer of_getpaperbinnameslist(const rt::String& as_printername, const rt::String& as_portname,
                                        rt::Array<rt::String>& as_paperbinnameslist);
    rt::Integer of_getpaperbincodelist(const rt::String& as_printername, const rt::String& as_portname,
                                       rt::Array<rt::Integer>& ai_paperbincodelist);
    rt::Integer of_getresolutionslist(const rt::String& as_printername, const rt::String& as_portname,
                                      rt::Array<rt::Long>& al_resolutionslist_x,
                                      rt::Array<rt::Long>& al_resolutionslist_y);

    // --- printer settings ---------------------------------------------------------------------
    rt::Integer of_getprinterdevmode(const rt::String& as_printername, str_devmode& astr_devmode);
    rt::Integer of_setprinterseting(const rt::String& as_printername, str_devmode astr_devmode);
    rt::Integer of_getprintersettings(const rt::String& printername, rt::String& as_papersize,
                                      rt::String& as_orientation, rt::String& as_printquality, rt::String& as_scale,
                                      rt::String& as_defaultsource);
    rt::Integer of_setprintersettings(const rt::String& as_printername, rt::Integer ai_dmfields,
                                      const rt::String& as_printerparameter);
    // A null DataWindow raises run-time error 20502.
    rt::Integer of_set_print_backsale(ui::DataWindowControl* adw_1);

protected:
    rt::EventResult constructor() override;
    rt::EventResult destructor() override;

private:
    // A printer opened with all-zero defaults and its record read.
    struct Info {
        rt::Long handle;
        win32::Buffer buffer;
        str_printer_info_2 record;
        rt::String driver;
    };
    // Reads the open printer's record under the grow-and-retry rule; false
    // when the read fails (the printer stays open).
    bool read_record(rt::Long handle, win32::Buffer& buffer, str_printer_info_2& record);
    // Opens the printer (with all-zero PRINTER_DEFAULTS, or none) and reads
    // its record; false with the printer closed again when either fails.
    bool open_record(const rt::String& name, bool with_defaults, rt::Long& handle, win32::Buffer& buffer,
                     str_printer_info_2& record);
    // Printer information read (opens, reads, takes the driver name): -1 when
    // it fails, with the printer closed again.
    int read_info(const rt::String& name, Info& info);
    // The size of the printer's DEVMODE, or the failure: the size (>= 148),
    // else the failing result (<= 0) or -1 for a DEVMODE under 148 bytes.
    rt::Long devmode_size(const Info& info);
    // The merged settings reach SetPrinterA level 2 with the record as read;
    // false when SetPrinterA refuses them.
    bool write_settings(Info& info, const win32::Buffer* merged);
    // The name lists (fixed-size slots) and the code lists.
    rt::Integer name_list(const rt::String& printer, const rt::String& port, long capability, std::size_t slot,
                          rt::Array<rt::String>& list);
    rt::Integer code_list(const rt::String& printer, const rt::String& port, long capability,
                          rt::Array<rt::Integer>& list);
    // The settings of a printer through a DEVMODE buffer sized by the size query.
    rt::Integer read_devmode(const rt::String& name, str_devmode& out);
    // Merges `whole` (or the settings as read, changed by `change`) with
    // mode 8 and hands the result to SetPrinterA.
    rt::Integer write_devmode(const rt::String& name, const str_devmode* whole,
                              const std::function<void(str_devmode&)>& change);
};

}  // namespace partsbin
