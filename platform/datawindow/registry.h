// DataWindow objects by name: subsystems, applications and tests register
// the syntax of theirs; `DataObject = "<name>"` loads one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/datawindow/model.h"

namespace dw {

class Registry {
public:
    static Registry& instance();
    // Parses and stores a definition; "" or the parse error (nothing stored).
    std::string add(std::string_view name, std::string_view syntax);
    bool remove(std::string_view name);
    // A copy of the definition, or nullptr when the name is unknown.
    std::shared_ptr<const Definition> find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const Definition>> defs_;  // lower-case names
};

}  // namespace dw
