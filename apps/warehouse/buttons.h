// The goods window's buttons and search field: skinned buttons with
// pictures and tips, a uo_sle whose tip the application's tooltip object
// shows, and a scripted run over them that writes pictures.
#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/session.h"
#include "platform/ui/driver.h"

namespace warehouse {

// What the buttons' clicked handlers did, in order (GBK).
using ButtonLog = std::shared_ptr<std::vector<std::string>>;

// Adds the buttons and the search field to an open goods window.
ButtonLog add_buttons(w_goods& w);
// Hovers, presses and clicks them as a user would, printing what happens
// and writing PNGs (the window, the screen with the visible tip) into `dir`
// (made when missing).
void play_buttons(ui::TestDriver& user, w_goods& w, const ButtonLog& log, const std::string& dir, std::ostream& out);
// The demo: opens the goods window, adds the buttons, plays them (pictures
// in build/pictures under the working directory), closes the window.
void buttons_demo(Session& s);

}  // namespace warehouse
