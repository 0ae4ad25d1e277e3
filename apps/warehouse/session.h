// What every demo of the warehouse sample works with: the application, the
// scripted user who plays the session, the database connection, and how a
// step is printed.  Each feature's demo lives in a source file of its own
// (goods.cpp: the goods window) and is called from main with one line.
#pragma once

#include <string>

#include "platform/datawindow/control.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/ui/control.h"
#include "platform/ui/driver.h"

namespace warehouse {

struct Session {
    rt::Application& app;
    ui::TestDriver& user;
    db::Transaction& sqlca;
    // Data rows shown in each printed picture of a grid.
    int rows = 6;

    // Prints one step: its caption, then what it shows (both GBK; the
    // terminal gets UTF-8).
    void print(const std::string& caption, const std::string& shown) const;
    // Clicks a button of a modal dialog and runs the work the click posted
    // (inside the dialog's loop nobody else does).
    void press(ui::Control& button) const;
};

// Registers a DataWindow object with the current application unless it is
// there already; a syntax error is a fault of the program (thrown).
void register_object(const char* name, const std::string& syntax);

// A DataWindow as text: its header line and its first `rows` rows.
std::string picture(ui::DataWindowControl& dw, int rows);

// Pads GBK text with blanks to `width` bytes; a Chinese character is two
// bytes and two columns wide on a terminal, so the columns line up.
std::string pad(const std::string& gbk, std::size_t width);

}  // namespace warehouse
