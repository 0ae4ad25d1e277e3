/*
 * Fills the application's spooler with three printers and picks the default. Each printer is built
 * as a value and handed to add_printer: its name, driver and port, then its papers (code, name,
 * width, length), bins, resolutions and waiting jobs. Only the first printer gets driver defaults
 * set here.
 */
#include "platform/win32/fixture.h"

#include "platform/win32/spooler.h"

namespace win32 {

void install_office_machine(rt::Application& app) {
    auto& s = spooler(app);
    // Clearing first makes the call replace the machine's printers, so it can run again between
    // tests.
    s.remove_all_printers();

    Printer laser{kOfficeLaser, "HP LaserJet 4050 Series PCL6", "LPT1:"};
    laser.comment = "二楼办公室";
    laser.location = "2F";
    laser.papers = {{1, "Letter", 2159, 2794},    {5, "Legal", 2159, 3556},       {9, "A4", 2100, 2970},
                    {11, "A5", 1480, 2100},       {13, "B5 (JIS)", 1820, 2570},   {20, "Envelope #10", 1048, 2413}};
    laser.bins = {{7, "自动选择"}, {1, "纸盒 1"}, {2, "纸盒 2"}, {4, "手动进纸"}};
    laser.resolutions = {{600, 600}, {300, 300}};
    laser.waiting_jobs = 2;
    // Starts from standard_devmode for this printer, then picks paper code 9 with the width and
    // length of the same entry in papers.
    laser.driver_defaults = standard_devmode(laser);
    laser.driver_defaults.paper_size = 9;
    laser.driver_defaults.paper_width = 2100;
    laser.driver_defaults.paper_length = 2970;
    laser.driver_defaults.form_name = "A4";
    // Thirty-two bytes, 0xA0 through 0xBF, so this printer's narrow record is 156 + 32 = 188
    // bytes.
    for (int i = 0; i < 32; ++i) laser.driver_defaults.driver_bytes += static_cast<char>(0xA0 + i);
    s.add_printer(laser);

    Printer label{kLabelPrinter, "Zebra ZM400 (203 dpi)", "USB001"};
    label.papers = {{257, "标签 100x50", 1000, 500}, {258, "标签 60x40", 600, 400}};
    label.resolutions = {{203, 203}};
    // Bins, waiting jobs and driver defaults are not set, so they keep Printer's defaults.
    s.add_printer(label);

    Printer network{kNetworkPrinter, "Kyocera FS-2100D KX", "Ne01:"};
    network.comment = "财务室共享打印机";
    network.location = "3F";
    network.papers = {{1, "Letter", 2159, 2794}, {9, "A4", 2100, 2970}, {8, "A3", 2970, 4200}};
    network.bins = {{7, "自动选择"}, {1, "纸盒"}};
    network.resolutions = {{1200, 1200}, {600, 600}, {300, 300}};
    network.waiting_jobs = 5;
    s.add_printer(network);

    // The default is set last, once the printer it names has been added.
    s.set_default_printer(kOfficeLaser);
}

}  // namespace win32
