// The ODBC driver manager (unixODBC's libodbc.so.2), opened by name.  The
// one place that loads it: the ODBC stand-in of platform/win32 and the ODBC
// driver of platform/db resolve their entry points through it.
//
//     odbc::Library lib;                       // nothing opened yet
//     auto f = lib.entry<SQLRETURN (*)(SQLHDBC)>("SQLDisconnect");
//     if (!f) ... lib.error() says why
//
// Once opened, the manager stays loaded for the process (RTLD_NODELETE): it
// keeps process-wide state of its own (the driver list read from
// odbcinst.ini, its caches and the drivers it loaded) that unloading would
// strand.  A Library object holds no state beyond its own reference, so each
// owner (one per application or connection) has its own.
#pragma once

#include <string>

namespace odbc {

class Library {
public:
    static constexpr const char* kDefaultName = "libodbc.so.2";

    explicit Library(std::string name = kDefaultName) : name_(std::move(name)) {}
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The name to open (the dynamic loader's search rules apply).  Changing
    // it has an effect only before the first open().
    const std::string& name() const noexcept { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // Opens the library at the first call; later calls answer the first
    // one's outcome.
    bool open();
    bool is_open() const noexcept { return handle_ != nullptr; }
    // Why the library could not be opened ("" when it was).
    const std::string& error() const noexcept { return error_; }

    // The entry point `symbol`, or null (no library, or no such entry).
    void* symbol(const char* symbol);
    template <class F>
    F entry(const char* symbol_name) {
        return reinterpret_cast<F>(symbol(symbol_name));
    }

private:
    std::string name_;
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string error_;
};

}  // namespace odbc
