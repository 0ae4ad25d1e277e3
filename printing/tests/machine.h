// The machine a printing test runs on: its own application with the office
// machine installed (an office laser as the default, a label printer and
// the network printer \\srv\q) and the Windows version the test names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/desktop.h"
#include "platform/win32/calls.h"
#include "platform/win32/environment.h"
#include "platform/win32/fixture.h"
#include "platform/win32/memory.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/spooler.h"

namespace printtest {

using win32::kLabelPrinter;
using win32::kNetworkPrinter;
using win32::kOfficeLaser;

struct Machine {
    explicit Machine(win32::WindowsVersion v = win32::WindowsVersion::Win2000);
    rt::Application app;
    ui::Desktop& desktop;
    win32::Calls& calls;
    win32::Spooler& spooler;
    win32::Registry& registry;
    win32::Profile& profile;
    win32::Memory& memory;

    // The message boxes shown so far, "caption|text" each.
    std::vector<std::string> boxes() const;
    // The journal's call names since a mark (calls.count()).
    std::vector<std::string> names_since(std::size_t mark) const;
    // What must hold after every call: no printer handle, DC or memory
    // block open, no region of the address space left, no overrun.
    ::testing::AssertionResult clean() const;
};

// A test on a fresh machine (Windows 2000 or later unless it switches).
class OnMachine : public ::testing::Test {
protected:
    Machine m;
};

}  // namespace printtest
