/*
 * Converts a UTF-8 argument to GBK for the library, and holds the process-wide command list that
 * the static Register objects fill.
 */
#include "apps/partsbin/commands.h"

#include <iostream>

#include "platform/runtime/encoding.h"

namespace app {

bool gbk_argument(const std::string& arg, rt::String& out) {
    bool ok = true;
    std::string gbk = rt::utf8_to_gbk(arg, &ok);
    if (!ok) {
        std::cerr << "partsbin: the text has characters outside code page 936 (GBK): " << arg << "\n";
        return false;
    }
    out = rt::String(std::move(gbk));
    return true;
}

// A function-local static, so Register objects in other files can push into the list during static
// initialization, whatever order those files are initialized in.
std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

}  // namespace app
