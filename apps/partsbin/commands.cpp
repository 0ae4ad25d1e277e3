#include "apps/partsbin/commands.h"

namespace app {

std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

}  // namespace app
