/*
 * Runs the printers demo against an installed office-machine fixture: a printer service object and
 * a printer object are queried and changed, and their answers are collected as text lines. Lines
 * build up in one buffer that each step prints under its caption and then empties, so a step shows
 * exactly the lines added since the step before. The default printer's name and port, read first,
 * feed every later paper, bin, resolution and settings query. The goods window must be opened from
 * the frame's menu before its grid is changed and printed.
 */
#include "apps/warehouse/printers.h"

#include <string>

#include "apps/warehouse/goods.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/builtins.h"
#include "platform/win32/fixture.h"
#include "platform/win32/spooler.h"
#include "printing/nvo_getorsetprinter.h"
#include "printing/uo_printer.h"

namespace warehouse {

namespace {
// Shortens the many number-to-text joins below.
std::string n(long v) { return std::to_string(v); }
}  // namespace

void printers_demo(Session& s) {
    // Installs the machine first, so every query below sees its printers.
    win32::install_office_machine(s.app);
    rt::Auto<partsbin::nvo_getorsetprinter> service;
    rt::Auto<partsbin::uo_printer> printer;
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    // Each step printed under its caption.
    auto step = [&](const std::string& caption) {
        s.print(caption, out);
        out.clear();
    };

    line("Windows 版本：" + service->of_getwindowsversion().str());
    rt::String name, port, driver, comment;
    // The default printer line appears only when the call returns 1; the name and port filled here
    // are reused by the paper, bin, resolution and settings queries below.
    if (service->of_getdefaultprinter(name, port, driver, comment) == rt::Integer(1))
        line("默认打印机：" + name.str() + "（端口 " + port.str() + "，驱动 " + driver.str() + "，说明 " + comment.str() + "）");

    step("打印机服务：Windows 版本和默认打印机");

    rt::Array<rt::String> names, ports, drivers, comments;
    int count = service->of_getprinterlist(names, ports, drivers, comments).get();
    line("本机打印机 " + n(count) + " 台：");
    // The arrays are read from index 1 to count, as the loop bound shows; each printer's waiting
    // jobs are asked for by its name.
    for (int i = 1; i <= count; ++i)
        line("  " + n(i) + ". " + names[i].str() + "  " + ports[i].str() + "  " + drivers[i].str() + "  等待作业 " +
             n(service->of_getprinterjobs(names[i]).get()));
    rt::Array<rt::String> registered;
    line("注册表中的打印机 " + n(printer->uf_getprinterlist(registered).get()) + " 台，网络打印机 " +
         win32::kNetworkPrinter + " 的端口：" + printer->uf_getportname(win32::kNetworkPrinter).str());

    step("打印机列表和等待的作业");

    rt::Array<rt::String> papers;
    rt::Array<rt::Integer> codes;
    rt::Array<rt::Long> lengths, widths;
    int papers_n = service->of_getpapernamelist(name, port, papers).get();
    service->of_getpapercodelist(name, port, codes);
    service->of_getpapersizelist(name, port, lengths, widths);
    line(name.str() + " 的纸张：");
    // Codes, widths and lengths are read with the same index as the paper names, all three lists
    // coming from the same printer and port.
    for (int i = 1; i <= papers_n; ++i)
        line("  " + papers[i].str() + "  代码 " + n(codes[i].get()) + "  " + n(widths[i].get()) + "×" +
             n(lengths[i].get()) + " mm");
    rt::Array<rt::String> bins;
    int bins_n = service->of_getpaperbinnameslist(name, port, bins).get();
    std::string shown;
    // The separator goes only before the second and later names, so three bins print as "A、B、C".
    for (int i = 1; i <= bins_n; ++i) shown += (i > 1 ? "、" : "") + bins[i].str();
    line("纸盒：" + shown);
    rt::Array<rt::Long> x, y;
    int res_n = service->of_getresolutionslist(name, port, x, y).get();
    shown.clear();
    for (int i = 1; i <= res_n; ++i) shown += (i > 1 ? "，" : "") + n(x[i].get()) + "×" + n(y[i].get());
    line("分辨率：" + shown + " dpi");

    // Reads the settings and the device mode afresh on each call, so calling it before and after
    // the changes shows their effect.
    auto settings = [&](const std::string& title) {
        rt::String paper, orientation, quality, scale, source;
        service->of_getprintersettings(name, paper, orientation, quality, scale, source);
        partsbin::str_devmode dm;
        service->of_getprinterdevmode(name, dm);
        line(title + "：纸张 " + paper.str() + "（" + dm.dmformname.str().str() + "），" + orientation.str() + "，质量 " +
             quality.str() + "，比例 " + scale.str() + "，纸盒 " + source.str());
    };
    settings("当前设置");
    step("默认打印机 " + name.str() + " 的纸张、纸盒、分辨率和设置");

    s.choose({"商品(G)", "商品列表(L)"});
    ui::DataWindowControl& grid = *w_goods_var->dw_goods;
    // Each change prints the integer its call returned.
    line("增加纸张“标签纸” 10×5 cm：" + n(printer->uf_addform("标签纸", rt::Decimal(10), rt::Decimal(5)).get()));
    line("设为默认纸张：" + n(printer->uf_setuserdefinepaper("标签纸", 0, 0).get()));
    line("改为横向：" + n(service->of_setprintersettings(name, 2, "LANDSCAPE").get()));
    line("销售单设置（360 dpi）：" + n(service->of_set_print_backsale(&grid).get()));
    settings("修改后的设置");
    step("自定义纸张“标签纸”设为默认纸张，改为横向，销售单设置");

    // Switches the default through the service, reads it back through the printer object, then
    // restores the first default printer by name.
    service->of_setprintertodefault(win32::kLabelPrinter);
    line("默认打印机改为标签打印机后，uo_printer 读到：" + printer->uf_getdefaultprinter().str());
    printer->uf_setdefaultprinter(name);
    line("改回：" + printer->uf_getdefaultprinter().str());

    int printed = grid.Print().get();
    // Reads the spooler's most recent job, the one the Print call just made, for its printer and
    // page count.
    auto job = win32::spooler().last_job();
    line("打印商品表：" + n(printed) + "，打印机 " + job.printer + "，" + n(static_cast<long>(job.pages.size())) + " 页");
    // The goods window is closed before the final step prints.
    ui::Close(w_goods_var.get());
    step("默认打印机的切换，商品表的打印");
}

}  // namespace warehouse
