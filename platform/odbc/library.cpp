// The ODBC driver manager opened by name (see library.h).
#include "platform/odbc/library.h"

#include <dlfcn.h>

namespace odbc {

Library::~Library() {
    // The manager itself stays loaded (RTLD_NODELETE); this only drops our
    // reference.
    if (handle_) dlclose(handle_);
}

bool Library::open() {
    if (handle_) return true;
    if (tried_) return false;
    tried_ = true;
    handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot open the ODBC driver manager " + name_ + (why ? std::string(": ") + why : std::string());
    }
    return handle_ != nullptr;
}

void* Library::symbol(const char* symbol) {
    if (!open()) return nullptr;
    return dlsym(handle_, symbol);
}

}  // namespace odbc
