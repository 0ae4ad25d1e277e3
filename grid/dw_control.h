// The DataWindow control and dwobject as the grid classes use them.
#pragma once

#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"

namespace grid {

using DataWindowControl = ui::DataWindowControl;
using DwObject = dw::DWObject;
using Buffer = dw::Buffer;

}  // namespace grid
