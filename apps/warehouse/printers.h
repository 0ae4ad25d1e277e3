// The printers demo of the warehouse sample.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// Installs a machine with three printers (an office laser as the default, a
// label printer, the network printer \\srv\q), then shows what the printer
// service and the printer object tell about it (Windows version, default
// printer, printers with their queues, papers, bins, resolutions, settings)
// and change (a paper form of the warehouse's own as the default paper,
// landscape, the 360 dpi sales-slip settings, the default printer and back),
// and prints the goods grid on the default printer.
void printers_demo(Session& session);

}  // namespace warehouse
