// The ODBC driver manager bound by name (see odbc.h), opened through
// platform/odbc.
#include "platform/win32/odbc.h"

#include <algorithm>
#include <cstdint>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"

namespace win32 {

namespace {

// The journal keeps the latest 10000 calls; note drops the oldest before adding one.
constexpr std::size_t kJournalLimit = 10000;

// The manager's entry points as the C library declares them (SQLSMALLINT,
// SQLINTEGER, SQLHANDLE, SQLPOINTER, SQLCHAR*).
using AllocHandleFn = std::int16_t (*)(std::int16_t, void*, void**);
using SetEnvAttrFn = std::int16_t (*)(void*, std::int32_t, void*, std::int32_t);
using FreeHandleFn = std::int16_t (*)(std::int16_t, void*);
using BrowseConnectFn = std::int16_t (*)(void*, unsigned char*, std::int16_t, unsigned char*, std::int16_t,
                                         std::int16_t*);
using DisconnectFn = std::int16_t (*)(void*);

// Strings are journaled in quotes, so an empty argument or one with spaces stays visible.
std::string quoted(const std::string& gbk) { return "\"" + gbk + "\""; }

rt::Application* owner() { return &rt::Application::current(); }

}  // namespace

// One journal line, such as SQLDisconnect(7) -> 0, with the bracketed output only when a call set
// one.
std::string Odbc::Call::line() const {
    std::string s = name + "(" + args + ") -> " + std::to_string(result);
    if (!out.empty()) s += " [" + out + "]";
    return s;
}

Odbc::Odbc() : app_(owner()) {}

Odbc::~Odbc() {
    // What callers left: connections first, then environments.
    if (!handles_.empty()) {
        // Only the two entry points teardown needs are looked up, and only when handles remain.
        resolve("SQLDisconnect");
        resolve("SQLFreeHandle");
    }
    // Two passes: every connection is disconnected and freed before any environment, so no
    // environment is freed while a connection is still held. Handles of other types stay in
    // handles_.
    for (std::int16_t type : {odbc32::kHandleDbc, odbc32::kHandleEnv}) {
        for (auto it = handles_.begin(); it != handles_.end();) {
            if (it->second.type != type) {
                ++it;
                continue;
            }
            // Answers are ignored here; each handle leaves the application's table and handles_
            // whatever the manager said.
            if (type == odbc32::kHandleDbc && table_.SQLDisconnect) table_.SQLDisconnect(it->second.native);
            if (table_.SQLFreeHandle) table_.SQLFreeHandle(type, it->second.native);
            app_->release_handle(it->first);
            it = handles_.erase(it);
        }
    }
    // Clearing the table drops injected entry points along with the looked-up ones.
    table_ = Table{};
}

void* Odbc::symbol(const char* name) {
    // The library's name is taken from library only while it is not open, so a later change to
    // library does not touch an open library.
    if (!lib_.is_open()) lib_.set_name(library);
    return lib_.symbol(name);
}

void Odbc::resolve(const char* name) {
    std::string_view n = name;
    // Each entry point is looked up only while its slot is empty, so an injected replacement is
    // never overwritten and a found symbol is looked up once; a missing symbol leaves the slot
    // empty and is tried again on the next call.
    if (n == "SQLAllocHandle" && !table_.SQLAllocHandle) {
        if (auto f = reinterpret_cast<AllocHandleFn>(symbol(name))) table_.SQLAllocHandle = f;
    } else if (n == "SQLSetEnvAttr" && !table_.SQLSetEnvAttr) {
        if (auto f = reinterpret_cast<SetEnvAttrFn>(symbol(name))) table_.SQLSetEnvAttr = f;
    } else if (n == "SQLFreeHandle" && !table_.SQLFreeHandle) {
        if (auto f = reinterpret_cast<FreeHandleFn>(symbol(name))) table_.SQLFreeHandle = f;
    } else if (n == "SQLBrowseConnect" && !table_.SQLBrowseConnect) {
        if (auto f = reinterpret_cast<BrowseConnectFn>(symbol(name))) table_.SQLBrowseConnect = f;
    } else if (n == "SQLDisconnect" && !table_.SQLDisconnect) {
        if (auto f = reinterpret_cast<DisconnectFn>(symbol(name))) table_.SQLDisconnect = f;
    }
}

// Fills every slot whose symbol can be found; the others stay empty.
Odbc::Table& Odbc::table() {
    for (const char* n : {"SQLAllocHandle", "SQLSetEnvAttr", "SQLFreeHandle", "SQLBrowseConnect", "SQLDisconnect"})
        resolve(n);
    return table_;
}

// Replaces an entry point with one that answers rc without reaching the manager; since resolve
// skips filled slots, it stays until the destructor clears the table. False for any other name.
bool Odbc::inject(std::string_view name, std::int16_t rc) {
    if (name == "SQLAllocHandle") table_.SQLAllocHandle = [rc](std::int16_t, void*, void**) { return rc; };
    else if (name == "SQLSetEnvAttr") table_.SQLSetEnvAttr = [rc](void*, std::int32_t, void*, std::int32_t) { return rc; };
    else if (name == "SQLFreeHandle") table_.SQLFreeHandle = [rc](std::int16_t, void*) { return rc; };
    else if (name == "SQLBrowseConnect")
        table_.SQLBrowseConnect = [rc](void*, unsigned char*, std::int16_t, unsigned char*, std::int16_t,
                                       std::int16_t*) { return rc; };
    else if (name == "SQLDisconnect") table_.SQLDisconnect = [rc](void*) { return rc; };
    else return false;
    return true;
}

void* Odbc::native(std::int32_t handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : it->second.native;
}

// Each native handle gets a handle of kind Other from the application's table and keeps its type,
// so SQLFreeHandle can check it.
std::int32_t Odbc::adopt(void* native_handle, std::int16_t type) {
    std::int32_t h = app_->allocate_handle(rt::HandleKind::Other);
    handles_[h] = Handle{native_handle, type};
    return h;
}

void Odbc::note(Call c) {
    if (journal_.size() >= kJournalLimit) journal_.erase(journal_.begin());
    journal_.push_back(std::move(c));
}

std::string Odbc::journal_text() const {
    std::string s;
    for (const Call& c : journal_) s += c.line() + "\n";
    return s;
}

std::vector<Odbc::Call> Odbc::calls(std::string_view name) const {
    std::vector<Call> out;
    for (const Call& c : journal_)
        if (c.name == name) out.push_back(c);
    return out;
}

// --- the calls ----------------------------------------------------------------------

std::int16_t Odbc::SQLAllocHandle(std::int16_t type, std::int32_t input, std::int32_t& output) {
    // Every call starts as kError with no output; the branches below set what applies.
    Call c{"SQLAllocHandle", std::to_string(type) + ", " + std::to_string(input), odbc32::kError, ""};
    resolve("SQLAllocHandle");
    void* in = nullptr;
    // Input 0 allocates with no parent; a non-zero input must be a handle adopted here, or the
    // answer is kInvalidHandle without reaching the manager. output is set only when the manager
    // is called.
    if (input != 0 && !(in = native(input))) {
        c.result = odbc32::kInvalidHandle;
    } else if (!table_.SQLAllocHandle) {
        c.out = "no entry point";
    } else {
        void* made = nullptr;
        c.result = table_.SQLAllocHandle(type, in, &made);
        // A handle the manager made is ours to free, whatever it answered.
        output = made ? adopt(made, type) : 0;
        c.out = "h=" + std::to_string(output);
    }
    note(std::move(c));
    // c has been moved into the journal, so the answer is read back from its last entry.
    return journal_.back().result;
}

std::int16_t Odbc::SQLSetEnvAttr(std::int32_t env, std::int32_t attribute, std::int32_t value, std::int32_t length) {
    Call c{"SQLSetEnvAttr",
           std::to_string(env) + ", " + std::to_string(attribute) + ", " + std::to_string(value) + ", " +
               std::to_string(length),
           odbc32::kError, ""};
    resolve("SQLSetEnvAttr");
    void* h = native(env);
    if (!h) c.result = odbc32::kInvalidHandle;
    else if (!table_.SQLSetEnvAttr) c.out = "no entry point";
    else c.result = table_.SQLSetEnvAttr(h, attribute, reinterpret_cast<void*>(static_cast<std::intptr_t>(value)), length);
    note(std::move(c));
    return journal_.back().result;
}

std::int16_t Odbc::SQLFreeHandle(std::int16_t type, std::int32_t handle) {
    Call c{"SQLFreeHandle", std::to_string(type) + ", " + std::to_string(handle), odbc32::kError, ""};
    resolve("SQLFreeHandle");
    auto it = handles_.find(handle);
    // The handle must be known and of the type given; a mismatch answers kInvalidHandle.
    if (it == handles_.end() || it->second.type != type) {
        c.result = odbc32::kInvalidHandle;
    } else if (!table_.SQLFreeHandle) {
        c.out = "no entry point";
    } else {
        c.result = table_.SQLFreeHandle(type, it->second.native);
        // Only a successful free removes the handle; otherwise it stays for a later call or the
        // destructor.
        if (c.result == odbc32::kSuccess) {
            app_->release_handle(handle);
            handles_.erase(it);
        }
    }
    note(std::move(c));
    return journal_.back().result;
}

std::int16_t Odbc::SQLBrowseConnect(std::int32_t dbc, const rt::String& in, std::int16_t in_length, rt::String& out,
                                    std::int16_t out_length, std::int16_t& needed) {
    Call c{"SQLBrowseConnect",
           std::to_string(dbc) + ", " + quoted(in.str()) + ", " + std::to_string(in_length) + ", " +
               std::to_string(out_length),
           odbc32::kError, ""};
    resolve("SQLBrowseConnect");
    void* h = native(dbc);
    if (!h) {
        c.result = odbc32::kInvalidHandle;
    } else if (!table_.SQLBrowseConnect) {
        c.out = "no entry point";
    } else {
        // The request: the bytes the caller counted (all of them for kNts),
        // as UTF-8 with its own length.
        std::string req = in.str();
        std::int16_t req_len = in_length;
        // A length of 0 or more cuts the GBK text to that many bytes, and after conversion the
        // length is recounted from the UTF-8, capped at INT16_MAX: "DSN=x;UID=a" with length 5
        // sends "DSN=x" with length 5. A negative length passes through with the whole text.
        if (in_length >= 0) {
            req.resize(std::min<std::size_t>(req.size(), static_cast<std::size_t>(in_length)));
        }
        req = rt::gbk_to_utf8(req);
        if (in_length >= 0) req_len = static_cast<std::int16_t>(std::min<std::size_t>(req.size(), INT16_MAX));
        std::vector<unsigned char> req_buf(req.begin(), req.end());
        // A terminating zero is appended either way.
        req_buf.push_back(0);
        // The answer buffer: never more than the caller's own buffer holds.
        std::size_t own = out.size() + 1;
        std::int16_t told = out_length;
        if (told > 0 && static_cast<std::size_t>(told) > own) told = static_cast<std::int16_t>(std::min<std::size_t>(own, INT16_MAX));
        // At least one byte is allocated, but with told 0 or less no buffer is passed.
        std::vector<unsigned char> buf(told > 0 ? static_cast<std::size_t>(told) : 1, 0);
        std::int16_t full = 0;
        c.result = table_.SQLBrowseConnect(h, req_buf.data(), req_len, told > 0 ? buf.data() : nullptr, told, &full);
        // On these three answers the text up to its first zero is converted to GBK, and needed
        // gets the manager's own count of the full answer unchanged; any other answer leaves out
        // and needed as they were.
        if (c.result == odbc32::kSuccess || c.result == odbc32::kSuccessWithInfo || c.result == odbc32::kNeedData) {
            std::size_t n = 0;
            while (n < buf.size() && buf[n] != 0) ++n;
            out = rt::String(rt::utf8_to_gbk(std::string_view(reinterpret_cast<const char*>(buf.data()), n)));
            needed = full;
            c.out = "needed=" + std::to_string(full) + " out=" + quoted(out.str());
        }
        // A lowered length is noted after the journaled arguments.
        if (told != out_length) c.args += " (told " + std::to_string(told) + ")";
    }
    note(std::move(c));
    return journal_.back().result;
}

std::int16_t Odbc::SQLDisconnect(std::int32_t dbc) {
    Call c{"SQLDisconnect", std::to_string(dbc), odbc32::kError, ""};
    resolve("SQLDisconnect");
    void* h = native(dbc);
    if (!h) c.result = odbc32::kInvalidHandle;
    else if (!table_.SQLDisconnect) c.out = "no entry point";
    else c.result = table_.SQLDisconnect(h);
    note(std::move(c));
    return journal_.back().result;
}

}  // namespace win32
