// Everything of the window toolkit in one include.
#pragma once

#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"
