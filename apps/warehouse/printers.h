// The printer report of the warehouse sample: what the printer object and
// the printer service tell about the machine's printers, a paper form of
// the warehouse's own, and the goods grid printed on the default printer.
#pragma once

#include <string>

namespace ui {
class DataWindowControl;
}

namespace warehouse {

// Installs the sample machine's printers (an office laser as the default, a
// label printer, the network printer \\srv\q) in the current application.
void install_printers();

// The report as text (GBK).  `grid` is printed once, on the default printer.
std::string printer_report(ui::DataWindowControl& grid);

}  // namespace warehouse
