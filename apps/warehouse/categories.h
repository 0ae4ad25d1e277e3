// The categories window of the warehouse sample: the category tree, the
// category grid beside it with a splitter between, the handler list, a list
// of the top categories filled from the database, the frame's status strip
// and a tray icon with a balloon, played by the scripted user.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// Opens the categories window as a sheet of the frame.
void open_categories(ui::Window& frame);

// The demo: opens the categories window from the frame's menu while the
// frame's status strip shows the progress, picks a category in the tree,
// drags the splitter, puts the tray icon up with a balloon and clicks it;
// on a tour, pictures of the window, the frame and the tray.
void categories_demo(Session& session);

}  // namespace warehouse
