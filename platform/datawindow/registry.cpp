/*
 * Keeps each application's DataWindow definitions under lower-cased names, so lookups ignore ASCII
 * case. register_once adds only absent names and throws on bad syntax, while add replaces an
 * existing definition and returns the error as text.
 */
#include "platform/datawindow/registry.h"

#include <stdexcept>

#include "platform/runtime/application.h"
#include "platform/runtime/program_text.h"

namespace dw {

Registry& registry() { return rt::Application::current().service<Registry>(); }

void register_once(std::string_view name, std::string_view syntax) {
    Registry& r = registry();
    if (r.contains(name)) return;
    const std::string err = r.add(name, syntax);
    if (!err.empty()) throw std::logic_error(std::string(name) + ": " + err);
}

std::string Registry::add(std::string_view name, std::string_view syntax) {
    auto d = std::make_shared<Definition>();
    std::string err;
    // Definitions are the program's texts (rt::program_text).
    if (!Definition::parse(rt::program_text(syntax), *d, err)) return err;
    // Stored only after a parse succeeds, so a failed add leaves an earlier definition of the name
    // in place.
    defs_[lower_ascii(name)] = std::move(d);
    return "";
}

bool Registry::remove(std::string_view name) { return defs_.erase(lower_ascii(name)) > 0; }

bool Registry::contains(std::string_view name) const { return defs_.count(lower_ascii(name)) > 0; }

std::shared_ptr<const Definition> Registry::find(std::string_view name) const {
    auto it = defs_.find(lower_ascii(name));
    return it == defs_.end() ? nullptr : it->second;
}

}  // namespace dw
