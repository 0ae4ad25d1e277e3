// The date picker in the warehouse sample: the application's DataWindow
// object d_example (a date, a datetime, a time and a text column) and a
// short session on the sample window w_example played by the scripted user.
#pragma once

#include "apps/warehouse/session.h"

namespace warehouse {

// Registers d_example, which brings two rows of its own (once per
// application).
void register_d_example();

// The demo: opens w_example, fills a date item, a date-and-time item and the
// date-and-time edit mask through the picker, cancels one pick, and closes
// the window.  Each caption says what its step did.
void datepicker_demo(Session& session);

}  // namespace warehouse
