// What every demo of the warehouse sample works with: the application, the
// scripted user who plays the session, the database connection, and how a
// step is printed.  Each feature's demo lives in a source file of its own
// (goods.cpp: the goods window) and is called from main with one line.
#pragma once

#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/ui/control.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace warehouse {

class Tour;

struct Session {
    rt::Application& app;
    ui::TestDriver& user;
    db::Transaction& sqlca;
    // Data rows shown in each printed picture of a grid.
    int rows = 6;
    // Where pictures and the transcript go (--tour); null: nowhere.
    Tour* tour = nullptr;
    // The frame window whose menu bar opens the windows (frame.h).
    ui::Window* frame = nullptr;

    // Prints one step: its caption, then what it shows (both GBK; the
    // terminal gets UTF-8).  On a tour the transcript gets it too, followed
    // by the dialogs the scripted user answered since the last step.
    void print(const std::string& caption, const std::string& shown) const;
    // On a tour: a picture of the screen (every open window, the visible
    // tip), or of one window with its frame, as the next numbered PNG; `what`
    // (GBK) says in the transcript what it shows.  `name`: lower-case
    // letters, digits and "-" ("goods-sorted").
    void shot(const std::string& name, const std::string& what = {}) const;
    void shot(ui::Window& w, const std::string& name, const std::string& what = {}) const;
    // On a tour: a picture the demo made (a printed page), as the next
    // numbered PNG, named and described as a shot is.
    void picture(const gfx::Surface& s, const std::string& name, const std::string& what = {}) const;
    // On a tour: a line of the transcript (GBK): what the user did.
    void note(const std::string& what) const;
    // On a tour: notes what the dialog `name` closed with (the message
    // object's StringParm, "" for none); call it when the action that opened
    // it has returned (a modal window has closed by then; a window closed
    // by work it posted is not closed yet inside its own handler).
    void returned(const std::string& name) const;
    // The user chooses an item of the frame's menu bar by its path of
    // texts as shown (GBK, {"商品(G)", "商品列表(L)"}); the transcript notes
    // the choice.  No frame, or an item that cannot be chosen, is a fault of
    // the program (std::logic_error).
    void choose(const std::vector<std::string>& path) const;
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
