// The date picker in the warehouse sample: the application's DataWindow
// object d_example (a date, a datetime, a time and a text column) and a
// short session on the sample window w_example played by the scripted user.
#pragma once

#include <string>

#include "platform/ui/driver.h"

namespace warehouse {

// Registers d_example with its rows (once per application).
void register_d_example();

// Opens w_example and plays the session, printing each step; closes it.
void datepicker_session(ui::TestDriver& user);

}  // namespace warehouse
