// The print preview demo of the warehouse sample.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// Opens the goods window and previews its grid from the frame's 文件 menu
// (w_dw_print_preview): pages forward and to the last page, then "打印参数"
// prints pages 1-3, odd pages only, two copies, to a PDF file (four pages),
// and "打印" prints again with the preview copy's settings, so to the same
// file; both are jobs of the spooler journaled with the file.  Finally a
// total is spoken into a WAV file.  The files are made in a temporary
// folder and removed.
void print_preview_demo(Session& session);

}  // namespace warehouse
