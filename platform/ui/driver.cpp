#include "platform/ui/driver.h"
