// DataWindow objects by name: subsystems, applications and tests register
// the syntax of theirs; `DataObject = "<name>"` loads one.
//
// Each rt::Application has its own registry (`dw::registry()` is
// `rt::Application::current().service<dw::Registry>()`), so what one test or
// program registers goes away with its application.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/datawindow/model.h"

namespace dw {

class Registry {
public:
    // Parses and stores a definition (replacing one of the same name); "" or
    // the parse error (nothing stored).
    std::string add(std::string_view name, std::string_view syntax);
    bool remove(std::string_view name);
    bool contains(std::string_view name) const;
    // The definition, or nullptr when the name is unknown.
    std::shared_ptr<const Definition> find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const Definition>> defs_;  // lower-case names
};

// The registry of the current application.
Registry& registry();

// Registers a definition of the library or the application with the current
// application unless one of that name is there already.  Its syntax is part
// of the program, so an error in it is a fault of the program: thrown as
// std::logic_error.
void register_once(std::string_view name, std::string_view syntax);

}  // namespace dw
