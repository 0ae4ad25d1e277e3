// The ODBC calls as the Win32 library odbc32.dll offers them, for the SQL
// Server list: a layer over the real driver manager, which platform/odbc
// (::odbc::Library) opens at the first call (unixODBC's libodbc.so.2), each
// entry point resolved by its published name, the way a program declares
// external functions of odbc32.dll.  One instance per application:
//
//     auto& odbc = app.service<win32::Odbc>();
//     std::int32_t henv = 0;
//     odbc.SQLAllocHandle(win32::odbc32::kHandleEnv, 0, henv);
//
// Calls take and give the library's own argument widths as callers declare
// them: handles are 32-bit numbers of the application's handle table (kind
// Other) standing for the manager's pointers, lengths are 16-bit.  Text
// crosses here: GBK inside, UTF-8 for the manager and its drivers.
//
// Three faces, as every simulated service has:
//   - the calls, named as the API names them;
//   - the state tests read: the live handles, whether the library is open;
//   - the journal of every call with its arguments and result.
// Faults: `table()` is the resolved function table; a test replaces an
// entry (a failing allocation no driver can cause) or calls `inject(name,
// rc)`, which makes a call answer `rc` without reaching the library.
//
// A library that cannot be opened, or an entry point it lacks, makes the
// call answer kError (-1) with a journal line; nothing is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/library.h"
#include "platform/runtime/string.h"

namespace rt {
class Application;
}

namespace win32 {

// The published values callers use (named for the library whose API they
// belong to, so that ::odbc, the driver manager, stays visible here).
namespace odbc32 {
inline constexpr std::int16_t kSuccess = 0;
inline constexpr std::int16_t kSuccessWithInfo = 1;
inline constexpr std::int16_t kNeedData = 99;
inline constexpr std::int16_t kNoData = 100;
inline constexpr std::int16_t kError = -1;
inline constexpr std::int16_t kInvalidHandle = -2;
inline constexpr std::int16_t kNts = -3;
inline constexpr std::int16_t kHandleEnv = 1;
inline constexpr std::int16_t kHandleDbc = 2;
inline constexpr std::int32_t kAttrOdbcVersion = 200;
inline constexpr std::int32_t kOvOdbc3 = 3;
}  // namespace odbc32

class Odbc {
public:
    // The library opened at the first call, by name (the dynamic loader's
    // search rules apply).  A test may name another before the first call.
    static constexpr const char* kLibrary = ::odbc::Library::kDefaultName;
    std::string library = kLibrary;

    Odbc();
    // Disconnects and frees what callers left allocated, then closes the
    // library.
    ~Odbc();
    Odbc(const Odbc&) = delete;
    Odbc& operator=(const Odbc&) = delete;

    // --- the calls ---------------------------------------------------------------
    // `output` receives the new handle (0 when none was made).
    std::int16_t SQLAllocHandle(std::int16_t type, std::int32_t input, std::int32_t& output);
    // `value` is passed as the pointer-sized attribute value itself (an
    // integer attribute such as the ODBC version).
    std::int16_t SQLSetEnvAttr(std::int32_t env, std::int32_t attribute, std::int32_t value, std::int32_t length);
    // The handle is released from the handle table only when the manager
    // freed it.
    std::int16_t SQLFreeHandle(std::int16_t type, std::int32_t handle);
    // `in`: the first `in_length` bytes of the request (kNts: all of it).
    // `out` is the caller's buffer of `out.size() + 1` bytes with its
    // terminator; the manager is told at most that many (`out_length` may
    // not promise more), and `out` receives the answer (GBK).  `needed`
    // receives the answer's full length as the manager reports it.
    std::int16_t SQLBrowseConnect(std::int32_t dbc, const rt::String& in, std::int16_t in_length, rt::String& out,
                                  std::int16_t out_length, std::int16_t& needed);
    std::int16_t SQLDisconnect(std::int32_t dbc);

    // --- entry points ----------------------------------------------------------------
    // The manager's functions with their native argument types (pointers
    // for handles).  An empty entry is resolved by name at its first call.
    struct Table {
        std::function<std::int16_t(std::int16_t type, void* input, void** output)> SQLAllocHandle;
        std::function<std::int16_t(void* env, std::int32_t attribute, void* value, std::int32_t length)> SQLSetEnvAttr;
        std::function<std::int16_t(std::int16_t type, void* handle)> SQLFreeHandle;
        std::function<std::int16_t(void* dbc, unsigned char* in, std::int16_t in_length, unsigned char* out,
                                   std::int16_t out_length, std::int16_t* needed)>
            SQLBrowseConnect;
        std::function<std::int16_t(void* dbc)> SQLDisconnect;
    };
    // Opens the library (once) and resolves every entry point it has; the
    // table is the callers' from then on.  Entries stay empty when there
    // is no library or no such entry point.
    Table& table();
    // Makes the call `name` ("SQLAllocHandle", ...) answer `rc` without
    // reaching the library (outputs untouched).  False for an unknown name.
    bool inject(std::string_view name, std::int16_t rc);

    // --- state -----------------------------------------------------------------------
    bool library_open() const noexcept { return lib_.is_open(); }
    // Handles of this service that are still live (allocated, not freed).
    std::size_t live_handles() const noexcept { return handles_.size(); }

    // --- journal ---------------------------------------------------------------------
    struct Call {
        std::string name;    // "SQLBrowseConnect"
        std::string args;    // arguments as text, GBK strings quoted
        std::int16_t result = 0;
        std::string out;     // outputs: "h=65553", "needed=45 out=\"...\""
        std::string line() const;  // name(args) -> result [out]
    };
    const std::vector<Call>& journal() const noexcept { return journal_; }
    std::string journal_text() const;  // one line() per call, each ended by "\n"
    void clear_journal() { journal_.clear(); }
    // Calls of one name, in order.
    std::vector<Call> calls(std::string_view name) const;

private:
    void* symbol(const char* name);
    void resolve(const char* name);
    void* native(std::int32_t handle) const;
    std::int32_t adopt(void* native_handle, std::int16_t type);
    void note(Call c);

    rt::Application* app_;  // whose handle table numbers the handles
    ::odbc::Library lib_;
    Table table_;
    struct Handle {
        void* native;
        std::int16_t type;
    };
    std::map<std::int32_t, Handle> handles_;
    std::vector<Call> journal_;
};

}  // namespace win32
