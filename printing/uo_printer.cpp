/*
 * Reads and changes the places where Windows keeps the user's printer choices. win.ini and
 * registry values give the default printer, the printer list and each printer's "driver,port"
 * entry. Paper forms are added through the spooler or written into stored DEVMODE settings. The
 * constructor sets i_str_system to "nt" on the NT family, and the registry and profile methods
 * branch on that string. uf_setuserdefinepaper chooses between set_custom_size, which reads,
 * changes and merges the default printer's settings through DocumentProperties, and
 * set_stored_form, which patches the registry copy of those settings byte by byte; the wrappers at
 * the end copy records into buffers for the Win32 calls and copy results back.
 */
#include "printing/uo_printer.h"

#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/message.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/spooler.h"

namespace partsbin {

namespace {
// Registry paths for the NT-family branch (kWindows, kDevices) and for the other branch
// (kConfigPrinters, kMachinePrinters). The trailing backslash on kConnections, kServers and
// kLocalPrinters lets a connection, server or printer name be appended directly.
const char* const kWindows = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
const char* const kDevices = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";
const char* const kConfigPrinters = "HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\Control\\Print\\Printers";
const char* const kMachinePrinters = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Print\\Printers";
const char* const kConnections = "HKEY_CURRENT_USER\\Printers\\Connections\\";
const char* const kServers =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\LanMan Print "
    "Services\\Servers\\";
const char* const kDevModePerUser = "HKEY_CURRENT_USER\\Printers\\DevModePerUser";
const char* const kLocalPrinters = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";

// Range messages shared by uf_addform and set_custom_size; the centimetre limits they state match
// the numeric checks in both.
const char* const kWidthMessage = "自定义纸张的宽度尺寸不对，应在『1.27cm-41.91cm』之间！ ";
const char* const kHeightMessage = "自定义纸张的高度尺寸不对，应在『1.27cm-231.19cm』之间！ ";
const char* const kNoPrinter = "未找到指定的打印机！ ";
const char* const kNotNt = "当前操作平台不是NT系统！ ";
const char* const kNoBuffer = "取得缓冲区空间时出错！ ";

// Every message in this file uses the same caption and a single OK button; the icon defaults to
// Information.
void tell(const rt::String& text, rt::Icon icon = rt::Icon::Information) {
    ui::MessageBox("提示", text, icon, rt::Buttons::OK);
}

// Bytes 1-based 73 to 76 hold dmFields, 103 to 166 dmFormName in DEVMODEW.
constexpr std::size_t kFieldsLowByte = 72;
// kFormNameAt is the zero-based offset of byte 103. kNameBlock holds 31 UTF-16 units, and 102 + 62
// = 164 is the smallest image the name block fits into.
constexpr std::size_t kFormNameAt = 102;
constexpr std::size_t kNameBlock = 62;

// The stored settings with the form as their paper: the lowest byte of
// dmFields cleared (the higher ones, the form-name flag among them, kept)
// and the name, UTF-16LE, at most 31 units cut on a character, in the 62
// bytes of positions 103 to 164.
void patch(rt::Blob& settings, const rt::String& form) {
    auto& b = settings.bytes();
    // Only a byte that exists is cleared; an image of 72 bytes or fewer keeps its flags.
    if (b.size() > kFieldsLowByte) b[kFieldsLowByte] = 0;
    // The GBK form name becomes UTF-16LE: two bytes per unit, four for a surrogate pair.
    std::string wide = rt::gbk_to_utf16le(form.str());
    if (wide.size() > kNameBlock) {
        wide.resize(kNameBlock);
        // The last kept unit is read little-endian. A high surrogate there means its low half was
        // cut off, so that unit is dropped too. Example: 40 plain characters make 80 bytes, which
        // are cut to 62 (31 units); if unit 31 opened a pair, 60 bytes remain.
        unsigned last = static_cast<unsigned char>(wide[kNameBlock - 2]) | (static_cast<unsigned char>(wide[kNameBlock - 1]) << 8);
        if (last >= 0xD800 && last <= 0xDBFF) wide.resize(kNameBlock - 2);
    }
    // Zero-filled, so a shorter name is padded and terminated and no part of an older, longer name
    // survives.
    std::string block(kNameBlock, '\0');
    block.replace(0, wide.size(), wide);
    // An image shorter than 164 bytes gets no name, but usable already rejects such images before
    // patch is called.
    if (b.size() >= kFormNameAt + kNameBlock) std::copy(block.begin(), block.end(), b.begin() + kFormNameAt);
}

// Settings that can be patched: read, and at least 164 bytes.
bool usable(const rt::Integer& read, const rt::Blob& settings) {
    return read == rt::Integer(1) && settings.size() >= win32::DevMode::kWideMinimum;
}
}  // namespace

rt::EventResult uo_printer::constructor() {
    rt::Environment env;
    // If the environment cannot be read, the default "windows" stays and the non-NT branches run.
    if (rt::GetEnvironment(env) == rt::Integer(1) && env.ostype == rt::OSType::WindowsNT) i_str_system = "nt";
    return rt::no_value;
}

// --- default printer and printer list ------------------------------------------------------------

rt::String uo_printer::uf_getdefaultprinter() {
    // The win.ini device value is tried first on every system; the registry is read only when that
    // value is empty or null. The name is the text before the first comma: "HP,winspool,Ne00:"
    // gives "HP".
    rt::String device = win32::ProfileString("win.ini", "windows", "device", "");
    if (!device.empty() && !device.is_null()) {
        rt::Long comma = rt::Pos(device, ",");
        return comma.get() > 0 ? rt::Left(device, comma - 1) : device;
    }
    device = "";
    // NT keeps the same "name,driver,port" string under Device. The other branch keeps the bare
    // name under Default, which has no comma and is returned whole.
    if (i_str_system == "nt") win32::RegistryGet(kWindows, "Device", device);
    else win32::RegistryGet(kConfigPrinters, "Default", device);
    if (device.empty() || device.is_null()) {
        tell("取得默认打印机时出错！ ", rt::Icon::Exclamation);
        return "";
    }
    rt::Long comma = rt::Pos(device, ",");
    return comma.get() > 0 ? rt::Left(device, comma - 1) : device;
}

rt::Integer uo_printer::uf_getprinterlist(rt::Array<rt::String>& str_printerlist) {
    // NT lists the value names under kDevices; the other branch lists the subkey names under
    // kMachinePrinters.
    rt::Integer read = i_str_system == "nt" ? win32::RegistryValues(kDevices, str_printerlist)
                                            : win32::RegistryKeys(kMachinePrinters, str_printerlist);
    if (read != rt::Integer(1)) {
        tell("取得打印机列表时出错！ ");
        return 0;
    }
    // The count is the array's upper bound, capped at 32767 so it fits a 16-bit Integer. A list
    // that reads but has no entries gives 0 with no message.
    return static_cast<std::int16_t>(std::min<std::int64_t>(rt::UpperBound(str_printerlist), 32767));
}

namespace {
// A printer's device entry: "driver,port".
rt::String device_entry(const rt::String& system, const rt::String& printer) {
    // NT reads the per-user Devices value; the other branch reads win.ini's Devices section. A
    // null result becomes "", so callers always get a string to split.
    rt::String entry = "";
    if (system == "nt") win32::RegistryGet(kDevices, printer, entry);
    else entry = win32::ProfileString("win.ini", "Devices", printer, "");
    return entry.is_null() ? rt::String("") : entry;
}
}  // namespace

rt::String uo_printer::uf_getdevicename(const rt::String& ac_printername) {
    rt::String entry = device_entry(i_str_system, ac_printername);
    rt::Long comma = rt::Pos(entry, ",");
    // The driver is the text before the first comma: "winspool,Ne00:" gives "winspool". An entry
    // without a comma is returned whole.
    return comma.get() > 0 ? rt::Left(entry, comma - 1) : entry;
}

rt::String uo_printer::uf_getportname(const rt::String& ac_printername) {
    rt::String entry = device_entry(i_str_system, ac_printername);
    rt::Long comma = rt::Pos(entry, ",");
    // The port is everything after the first comma, "Ne00:" in the example. With no comma the
    // whole entry comes back, so driver and port read the same.
    return comma.get() > 0 ? rt::Mid(entry, comma + 1) : entry;
}

void uo_printer::uf_printsetup(const rt::Integer& an_flag) {
    if (an_flag == rt::Integer(0)) {
        win32::PrintSetup();
        return;
    }
    partsbin::printdlg record;
    // Only the record's size and owner window are filled in here; the owner is this object's
    // handle cut to 32 bits.
    record.lstructsize = rt::ULong(66u);
    record.hwndowner = rt::ULong(static_cast<std::uint32_t>(rt::Handle(this).get()));
    printdlg(record);
    // The dialog hands back its choice in two memory blocks; nobody reads them.
    auto& memory = win32::memory();
    // Each block is freed only when the dialog handed back a non-zero handle.
    if (record.hdevmode.get() != 0) memory.GlobalFree(record.hdevmode.get());
    if (record.hdevnames.get() != 0) memory.GlobalFree(record.hdevnames.get());
}

rt::Integer uo_printer::uf_setdefaultprinter(const rt::String& ac_printername) {
    // Both fields come from the same device entry, which is read twice.
    rt::String driver = uf_getdevicename(ac_printername), port = uf_getportname(ac_printername);
    // No device entry: nothing to make the default.
    if (driver.empty() && port.empty()) return -1;
    // Built in the shape uf_getdefaultprinter splits: "HP" with "winspool" and "Ne00:" gives
    // "HP,winspool,Ne00:".
    rt::String value = ac_printername + "," + driver + "," + port;
    if (value.is_null()) return -1;
    if (i_str_system == "nt") return win32::RegistrySet(kWindows, "Device", value) == rt::Integer(1) ? 1 : -1;
    // The non-NT branch writes win.ini first and returns -1 if that fails, so the registry Default
    // is set only after win.ini has taken the value.
    if (win32::SetProfileString("win.ini", "windows", "device", value) != rt::Integer(1)) return -1;
    return win32::RegistrySet(kConfigPrinters, "Default", ac_printername) == rt::Integer(1) ? 1 : -1;
}

// --- paper forms ---------------------------------------------------------------------------------------

rt::Integer uo_printer::uf_addform(const rt::String& ac_formname, const rt::Decimal& an_width,
                                   const rt::Decimal& an_height) {
    // Forms are added only on the NT family, and always to the default printer rather than a named
    // one.
    if (i_str_system != "nt") {
        tell(kNotNt);
        return 0;
    }
    rt::String printer = uf_getdefaultprinter();
    if (printer.empty() || printer.is_null()) {
        tell(kNoPrinter);
        return 0;
    }
    // Thousandths of a millimetre, checked before they become 32-bit numbers.
    rt::Decimal width = an_width * rt::Decimal(10000), height = an_height * rt::Decimal(10000);
    // The check runs after truncation. 21 cm gives 210000, inside 12700 to 419100; 1.26999 cm
    // gives 12699.9, which truncates to 12699 and is refused.
    if (!(width.truncate(0) >= rt::Decimal(12700) && width.truncate(0) <= rt::Decimal(419100))) {
        tell(kWidthMessage);
        return 0;
    }
    if (!(height.truncate(0) >= rt::Decimal(12700) && height.truncate(0) <= rt::Decimal(2311900))) {
        tell(kHeightMessage);
        return 0;
    }
    rt::Long w = width.to_long(), h = height.to_long();
    form_info_1 form;
    form.flags = rt::ULong(0u);
    form.pname = ac_formname;
    // The imageable area is the whole sheet, from the corner to the full width and height.
    form.imageablearea = {0, 0, w, h};
    form.size = {w, h};
    printer_defaults defaults{0, 0, 8};
    rt::ULong handle;
    // A refused open is reported as a permissions problem, since the open asks for the access
    // given in the third field of defaults.
    if (openprinter(printer, handle, defaults).get() == 0) {
        tell("打开打印机时出错，请查看你的权限！");
        return 0;
    }
    rt::String name = ac_formname;
    // Any existing form of the same name is deleted first, and that result is ignored. A second
    // call with the same name therefore replaces the form.
    deleteform(handle, name);
    rt::ULong added = addform(handle, 1u, form);
    // The handle is closed before the result is checked, so both outcomes release it.
    closeprinter(handle);
    if (added.get() == 0) {
        tell("增加用户自定义纸张时出错！ ");
        return 0;
    }
    return 1;
}

rt::Integer uo_printer::uf_setuserdefinepaper(const rt::String& ac_formname, const rt::Decimal& an_paperwidth,
                                              const rt::Decimal& an_paperheight) {
    rt::String printer = uf_getdefaultprinter();
    if (printer.empty() || printer.is_null()) {
        tell(kNoPrinter);
        return 0;
    }
    // An empty name takes the custom-size path, which runs on any system. A null name returns 0
    // without a message. Any other name needs the NT family.
    if (ac_formname == "") return set_custom_size(printer, an_paperwidth, an_paperheight);
    if (ac_formname.is_null()) return 0;
    if (i_str_system != "nt") {
        tell(kNotNt);
        return 0;
    }
    return set_stored_form(ac_formname, printer);
}

rt::Integer uo_printer::set_custom_size(const rt::String& printer, const rt::Decimal& width,
                                        const rt::Decimal& height) {
    // Here the limits are checked in centimetres without truncation: 41.91 passes and 41.92 is
    // refused.
    if (!(width >= rt::Decimal::parse("1.27").value() && width <= rt::Decimal::parse("41.91").value())) {
        tell(kWidthMessage);
        return 0;
    }
    if (!(height >= rt::Decimal::parse("1.27").value() && height <= rt::Decimal::parse("231.19").value())) {
        tell(kHeightMessage);
        return 0;
    }
    // Opened with all-zero defaults, unlike uf_addform.
    printer_defaults defaults{0, 0, 0};
    rt::ULong handle;
    rt::String name = printer;
    if (openprinter(name, handle, defaults).get() == 0) {
        tell("打开打印机时出错！");
        return 0;
    }
    rt::String device = uf_getdevicename(printer);
    win32::Buffer empty;
    // The first call passes an empty buffer with mode 0, and its return value is used as the byte
    // size of the settings buffer.
    auto size = static_cast<std::int32_t>(documentproperties(0u, handle, device, empty, 0, 0u).get());
    // Settings shorter than the 148 bytes copied cannot be changed here.
    if (size < static_cast<std::int32_t>(str_devmode::kCopied)) {
        closeprinter(handle);
        tell(kNoBuffer);
        return 0;
    }
    win32::Buffer settings(static_cast<std::size_t>(size), 0);
    // The second call fills settings with the printer's current settings; a result of zero or less
    // counts as a failure.
    if (static_cast<std::int32_t>(documentproperties(0u, handle, device, settings, 0, 2u).get()) <= 0) {
        closeprinter(handle);
        tell(kNoBuffer);
        return 0;
    }
    devmode dm;
    // Only the first kCopied bytes pass through the devmode record; the rest of the buffer stays
    // as it was read.
    copymem(dm, settings, rt::ULong(static_cast<std::uint32_t>(str_devmode::kCopied)));
    // Tenths of a millimetre; extra decimals are truncated.
    dm.dmpapersize = rt::UInt(256);
    // Centimetres times 100: 21 cm gives 2100 and 29.7 cm gives 2970. The largest allowed height
    // gives 23119, which fits 16 bits.
    dm.dmpaperwidth = rt::UInt(static_cast<std::uint16_t>((width * rt::Decimal(100)).to_long().get()));
    dm.dmpaperlength = rt::UInt(static_cast<std::uint16_t>((height * rt::Decimal(100)).to_long().get()));
    // The field mask is set to 14 outright, replacing the flags that were read.
    dm.dmfields = rt::ULong(14u);
    std::string image = dm.bytes();
    // The changed header is copied back over the same bytes, and then the whole buffer is passed
    // as input to the merging call.
    std::copy(image.begin(), image.begin() + str_devmode::kCopied, settings.data());
    rt::ULong merged = documentproperties(0u, handle, device, 0u, settings, 9u);
    closeprinter(handle);
    if (static_cast<std::int32_t>(merged.get()) <= 0) {
        tell("设置自定义纸张时出错！ ");
        return 0;
    }
    return 1;
}

rt::Integer uo_printer::set_stored_form(const rt::String& form, const rt::String& given) {
    rt::String printer = given;
    rt::Blob settings;
    rt::String key, value;
    rt::String failure;
    // A name containing "\\" is treated as a network printer. "\\srv\laser" gives server "srv",
    // share "laser" and the connection key kConnections + ",,srv,laser".
    rt::Long at = rt::Pos(printer, "\\\\");
    if (at.get() > 0) {
        // \\server\share: the user's connection, else the server's settings.
        rt::String rest = rt::Mid(printer, at + 2);
        rt::Long slash = rt::Pos(rest, "\\");
        rt::String server = slash.get() > 0 ? rt::Left(rest, slash - 1) : rest;
        rt::String share = slash.get() > 0 ? rt::Mid(rest, slash + 1) : rt::String("");
        failure = "不能配置网络打印机，请手工将『" + form + "』设为网络打印机上的默认纸张！ ";
        key = kConnections + (",," + server + "," + share);
        value = "DevMode";
        // Without a share, neither source is read and the printer counts as having no stored
        // settings.
        bool found = !share.empty() && usable(win32::RegistryGet(key, value, settings), settings);
        // The server's Default DevMode is read only when the connection has no usable settings.
        // key and value still name the connection, so the patched settings are written to the
        // user's connection either way.
        if (!found && !share.empty())
            found = usable(win32::RegistryGet(kServers + server + "\\Printers\\" + share, "Default DevMode", settings),
                           settings);
        if (!found) {
            tell(failure);
            return 0;
        }
    } else {
        failure = "配置打印机时出错，请手工将『" + form + "』设为打印机上的默认纸张！ ";
        // For a local printer the user's copy under DevModePerUser, named after the printer, is
        // tried first, then the machine's Default DevMode. The write goes to the per-user value.
        key = kDevModePerUser;
        value = printer;
        bool found = usable(win32::RegistryGet(key, value, settings), settings);
        if (!found) found = usable(win32::RegistryGet(kLocalPrinters + printer, "Default DevMode", settings), settings);
        if (!found) {
            tell(failure);
            return 0;
        }
    }
    // patch is reached only with settings of at least 164 bytes, so the name block always fits.
    patch(settings, form);
    if (win32::RegistrySet(key, value, settings) != rt::Integer(1)) {
        tell(failure);
        return 0;
    }
    return 1;
}

// --- the declarations ------------------------------------------------------------------------------------

rt::ULong uo_printer::printdlg(partsbin::printdlg& pprintdlg) {
    // The record is copied into a buffer for the call and read back, so the caller sees the
    // handles and choices the dialog filled in.
    win32::Buffer record(pprintdlg.bytes());
    rt::ULong r = win32::PrintDlgA(record.address());
    pprintdlg = partsbin::printdlg::from(record.str());
    return r;
}

rt::ULong uo_printer::openprinter(rt::String& pprintername, rt::ULong& phprinter, printer_defaults& pdefault) {
    win32::Buffer defaults(pdefault.bytes());
    std::int32_t h = 0;
    // h starts at 0, and its value is handed back whether or not the call succeeds.
    bool ok = win32::OpenPrinterA(pprintername, h, defaults.address());
    phprinter = rt::ULong(static_cast<std::uint32_t>(h));
    return rt::ULong(ok ? 1u : 0u);
}

rt::ULong uo_printer::closeprinter(const rt::ULong& hprinter) {
    return rt::ULong(win32::ClosePrinter(static_cast<std::int32_t>(hprinter.get())) ? 1u : 0u);
}

rt::ULong uo_printer::deleteform(const rt::ULong& hprinter, rt::String& pformname) {
    return rt::ULong(win32::DeleteFormA(static_cast<std::int32_t>(hprinter.get()), pformname) ? 1u : 0u);
}

rt::ULong uo_printer::addform(const rt::ULong& hprinter, const rt::ULong& level, form_info_1& pform) {
    // The name is copied with its terminating NUL into a buffer that lives until AddFormA returns,
    // since the record holds only its address. A null name passes a null address.
    win32::Buffer name = pform.pname.is_null() ? win32::Buffer::null()
                                               : win32::Buffer(std::string_view(pform.pname.str().c_str(),
                                                                                pform.pname.size() + 1));
    win32::Buffer record(pform.bytes(name.address()));
    return rt::ULong(win32::AddFormA(static_cast<std::int32_t>(hprinter.get()), level.get(), record.address()) ? 1u : 0u);
}

// This overload takes an output buffer and passes the input as a plain number, 0 in every call
// here; the next overload is the reverse.
rt::ULong uo_printer::documentproperties(const rt::ULong& hwnd, const rt::ULong& hprinter, const rt::String& pdevicename,
                                         win32::Buffer& pdevmodeoutput, const rt::Long& pdevmodeinput,
                                         const rt::ULong& fmode) {
    return rt::ULong(static_cast<std::uint32_t>(win32::DocumentPropertiesA(
        static_cast<std::int32_t>(hwnd.get()), static_cast<std::int32_t>(hprinter.get()), pdevicename,
        pdevmodeoutput.address(), static_cast<win32::Address>(pdevmodeinput.get()), fmode.get())));
}

rt::ULong uo_printer::documentproperties(const rt::ULong& hwnd, const rt::ULong& hprinter, const rt::String& pdevicename,
                                         const rt::ULong& pdevmodeoutput, win32::Buffer& pdevmodeinput,
                                         const rt::ULong& fmode) {
    return rt::ULong(static_cast<std::uint32_t>(win32::DocumentPropertiesA(
        static_cast<std::int32_t>(hwnd.get()), static_cast<std::int32_t>(hprinter.get()), pdevicename,
        pdevmodeoutput.get(), pdevmodeinput.address(), fmode.get())));
}

rt::ULong uo_printer::copymem(devmode& dest, win32::Buffer& src, const rt::ULong& length) {
    win32::Buffer d(dest.bytes());
    // length bytes are copied from the start of src into dest's byte image, which is then parsed
    // back into dest. The result is always 0.
    win32::memory().RtlMoveMemory(d.address(), src.address(), length.get());
    dest = devmode::from(d.str());
    return rt::ULong(0u);
}

}  // namespace partsbin
