// A machine with three printers, for tests and the sample application:
//   - "Office Laser" (the default): HP LaserJet 4050 on LPT1:, six papers
//     from Letter to Envelope #10 (A4 chosen), four bins, 600 and 300 dpi,
//     32 bytes of driver data, two documents waiting;
//   - "标签打印机": a Zebra label printer on USB001 with two label sizes, no
//     bins, 203 dpi;
//   - "\\srv\q": a network printer (server "srv", share "q") with Letter, A4
//     and A3, two bins, 1200, 600 and 300 dpi, five documents waiting.
// Each has its [Devices] entries, registry keys and stored default settings,
// in win.ini and the registry alike, so either Windows family reads the same
// machine.
#pragma once

#include "platform/runtime/application.h"

namespace win32 {

inline constexpr const char* kOfficeLaser = "Office Laser";
inline constexpr const char* kLabelPrinter = "标签打印机";
inline constexpr const char* kNetworkPrinter = "\\\\srv\\q";

// Replaces the printers of the application's machine with these three.
void install_office_machine(rt::Application& app = rt::Application::current());

}  // namespace win32
