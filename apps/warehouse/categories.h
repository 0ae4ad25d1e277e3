// The categories window of the warehouse sample: the category tree, the
// category grid beside it with a splitter between, the handler list, a list
// of the top categories filled from the database, the frame's status strip
// and a tray icon with a balloon, played by the scripted user.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// The demo: opens the frame with its status strip and the categories
// window, picks a category in the tree, drags the splitter, puts the tray
// icon up with a balloon and clicks it; writes the pictures under
// build/pictures (categories.png, frame.png, tray.png).
void categories_demo(Session& session);

}  // namespace warehouse
