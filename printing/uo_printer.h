// uo_printer: the printer object.  Reads and changes the Windows user's
// printer choices where Windows keeps them, without the print spooler's
// enumeration: the default printer and the printer list (win.ini and the
// registry, one branch for the NT family and one for the others), a
// printer's driver and port, the printer setup and Print dialogs, and paper
// forms of the user's own size.  Failures are shown in message boxes
// captioned "提示".
//
// Behaviour callers can rely on (each guards against a fault a looser
// object would have):
//   - uf_setdefaultprinter returns -1 and writes nothing for a printer
//     without a device entry, -1 when a write fails, else 1;
//   - uf_printsetup frees the two memory blocks the Print dialog returns;
//   - the form patch writes the name in UTF-16LE (at most 31 units, cut on a
//     character), keeps the higher bytes of dmFields, treats settings under
//     164 bytes and a network name without a share as no stored settings,
//     refuses a null form name (0, nothing written), and reports a refused
//     registry write with the branch's message and 0;
//   - custom sizes: a size query of 0, a DEVMODE under 148 bytes or a
//     failing read of the settings give "取得缓冲区空间时出错！ ", a refused
//     merge "设置自定义纸张时出错！ ", each with 0; null sizes get the width
//     or height message; extra decimals are truncated.
#pragma once

#include "platform/runtime/array.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/win32/memory.h"
#include "printing/records.h"

namespace partsbin {

class uo_printer : public rt::NonVisualObject {
public:
    uo_printer() = default;
    rt::String ClassName() const override { return "uo_printer"; }

    // "nt" on the Windows NT family (set by the constructor), else
    // "windows"; a caller may overwrite it to force a branch.
    rt::String i_str_system = "windows";

    // --- default printer and printer list ----------------------------------------------------
    // The default printer's name; "" (after a message) when there is none.
    rt::String uf_getdefaultprinter();
    // The printers' names in the registry's order; 0 when there are none,
    // 0 with a message when the list cannot be read.
    rt::Integer uf_getprinterlist(rt::Array<rt::String>& str_printerlist);
    // The driver and the port field of a printer's device entry ("" when none).
    rt::String uf_getdevicename(const rt::String& ac_printername);
    rt::String uf_getportname(const rt::String& ac_printername);
    // 0: the printer setup dialog; any other value (null included): the Print dialog.
    void uf_printsetup(const rt::Integer& an_flag);
    rt::Integer uf_setdefaultprinter(const rt::String& ac_printername);

    // --- paper forms ----------------------------------------------------------------------------
    // Sizes in centimetres: widths 1.27 to 41.91, heights 1.27 to 231.19.
    rt::Integer uf_addform(const rt::String& ac_formname, const rt::Decimal& an_width, const rt::Decimal& an_height);
    // "" form name: a custom size in the default printer's settings; else
    // the form becomes the paper of the stored settings (NT family only).
    rt::Integer uf_setuserdefinepaper(const rt::String& ac_formname, const rt::Decimal& an_paperwidth,
                                      const rt::Decimal& an_paperheight);

    // --- the Windows functions it declares ----------------------------------------------------
    rt::ULong printdlg(partsbin::printdlg& pprintdlg);
    rt::ULong openprinter(rt::String& pprintername, rt::ULong& phprinter, printer_defaults& pdefault);
    rt::ULong closeprinter(const rt::ULong& hprinter);
    rt::ULong deleteform(const rt::ULong& hprinter, rt::String& pformname);
    rt::ULong addform(const rt::ULong& hprinter, const rt::ULong& level, form_info_1& pform);
    rt::ULong documentproperties(const rt::ULong& hwnd, const rt::ULong& hprinter, const rt::String& pdevicename,
                                 win32::Buffer& pdevmodeoutput, const rt::Long& pdevmodeinput, const rt::ULong& fmode);
    rt::ULong documentproperties(const rt::ULong& hwnd, const rt::ULong& hprinter, const rt::String& pdevicename,
                                 const rt::ULong& pdevmodeoutput, win32::Buffer& pdevmodeinput, const rt::ULong& fmode);
    rt::ULong copymem(devmode& dest, win32::Buffer& src, const rt::ULong& length);

protected:
    rt::EventResult constructor() override;

private:
    // The patched stored settings written back, or the branch's message.
    rt::Integer set_stored_form(const rt::String& form, const rt::String& printer);
    rt::Integer set_custom_size(const rt::String& printer, const rt::Decimal& width, const rt::Decimal& height);
};

}  // namespace partsbin
