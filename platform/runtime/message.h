// The runtime's message object `message`, and the environment record of
// GetEnvironment.
#pragma once

#include <cstdint>

#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"

namespace rt {

// Carries a window's opening parameter and closing result, and the
// parameters of the window message being processed.
struct Message {
    Ref<PowerObject> PowerObjectParm;
    String StringParm;
    Double DoubleParm;
    Long LongParm;     // lParam of the message being processed; closequery's answer
    ULong WordParm;    // wParam of the message being processed
    Long Number;       // id of the message being processed
    Long ReturnValue;  // result of an event that sets none of its own
    Boolean Processed;

    // Every parameter empty: no object, "" and 0.
    void reset_parms() {
        PowerObjectParm.reset();
        StringParm = String("");
        DoubleParm = Double(0.0);
        LongParm = Long(0);
    }
    // What a window closed without a value leaves: StringParm "" and
    // DoubleParm 0, so that no stale result is read.  LongParm keeps what
    // the window's closequery put there.
    void reset_result() {
        StringParm = String("");
        DoubleParm = Double(0.0);
    }
};

enum class OSType { Windows, WindowsNT, Macintosh, Solaris, Other };

// The fields of GetEnvironment that the library reads.  The defaults are a
// Windows 2000-class system with a 1024 x 768 screen.
struct Environment {
    OSType ostype = OSType::WindowsNT;
    Integer OSMajorRevision = 5;
    Integer OSMinorRevision = 0;
    Integer OSFixesRevision = 0;
    Integer PBMajorRevision = 9;
    Integer PBMinorRevision = 0;
    Integer PBFixesRevision = 0;
    Long ScreenWidth = 1024;   // pixels
    Long ScreenHeight = 768;   // pixels
    Long NumberOfColors = 16777216;
};

}  // namespace rt
