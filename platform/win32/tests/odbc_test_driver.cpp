// A small ODBC driver for the tests of the ODBC binding: it is loaded by the
// real driver manager (unixODBC) when a test registers it in a temporary
// odbcinst.ini, answers connection browses from a script file and journals
// what the driver manager asks of it.
//
// Environment, read at every call:
//   PARTSBIN_TESTODBC_SCRIPT   the answers, one line per browse on one
//                              connection (line 1 answers the first browse,
//                              line 2 the second ...):
//                                  <return code> <length|*> <answer text>
//                              `*` reports the answer's own length; a number
//                              reports that full length instead (the answer
//                              is still what the buffer receives).  A browse
//                              without a line answers SQL_ERROR.
//   PARTSBIN_TESTODBC_JOURNAL  a file every call appends one line to:
//                                  alloc env | alloc dbc | free env | free dbc
//                                  setenvattr <attribute> <value>
//                                  browse <n> in=<text> inlen=<n> buflen=<n> -> <rc> full=<n>
//                                  driverconnect as <product> | driverconnect refused
//                                  alloc stmt | free stmt | alloc <handle type> refused
//                                  prepare <text> | execute | execdirect <text>
//                                  disconnect
//   PARTSBIN_TESTODBC_DBMS     when set and not empty, SQLDriverConnect
//                              connects, and SQLGetInfo answers SQL_DBMS_NAME
//                              with this product name.  The connection makes
//                              statements that journal the text they are
//                              handed, have no result columns and fail when
//                              run.  Unset, SQLDriverConnect refuses.
// The driver manager may unload the driver between connections, so the
// driver keeps nothing that a test needs in memory: everything is in the
// journal.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Env {
    int magic = 0x454e5631;
};
struct Dbc {
    int magic = 0x44424331;
    int browses = 0;
    bool browsing = false;
};
struct Stmt {
    int magic = 0x53544d31;
};

void journal(const std::string& line) {
    const char* path = std::getenv("PARTSBIN_TESTODBC_JOURNAL");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

struct Answer {
    bool found = false;
    int rc = SQL_ERROR;
    long full = -1;  // -1: the answer's own length
    std::string text;
};

Answer answer_for(int browse) {
    Answer a;
    const char* path = std::getenv("PARTSBIN_TESTODBC_SCRIPT");
    if (!path || !*path) return a;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n != browse) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t s1 = line.find(' ');
        if (s1 == std::string::npos) return a;
        std::size_t s2 = line.find(' ', s1 + 1);
        std::string len = line.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
        a.found = true;
        a.rc = std::atoi(line.substr(0, s1).c_str());
        a.full = len == "*" ? -1 : std::atol(len.c_str());
        a.text = s2 == std::string::npos ? std::string() : line.substr(s2 + 1);
        return a;
    }
    return a;
}

// A text handed to the driver with its length (or SQL_NTS).
std::string text_of(const SQLCHAR* s, long length) {
    if (!s) return {};
    const char* c = reinterpret_cast<const char*>(s);
    return length == SQL_NTS ? std::string(c) : std::string(c, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The product the driver poses as ("" for none).
std::string posed_product() {
    const char* name = std::getenv("PARTSBIN_TESTODBC_DBMS");
    return name ? name : "";
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    if (!output) return SQL_ERROR;
    if (type == SQL_HANDLE_ENV) {
        *output = new Env;
        journal("alloc env");
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_DBC) {
        if (!input) return SQL_INVALID_HANDLE;
        *output = new Dbc;
        journal("alloc dbc");
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_STMT && input && !posed_product().empty()) {
        *output = new Stmt;
        journal("alloc stmt");
        return SQL_SUCCESS;
    }
    journal("alloc " + std::to_string(type) + " refused");
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    if (!handle) return SQL_INVALID_HANDLE;
    if (type == SQL_HANDLE_ENV) {
        delete static_cast<Env*>(handle);
        journal("free env");
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_DBC) {
        delete static_cast<Dbc*>(handle);
        journal("free dbc");
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_STMT) {
        delete static_cast<Stmt*>(handle);
        journal("free stmt");
        return SQL_SUCCESS;
    }
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    journal("setenvattr " + std::to_string(attribute) + " " +
            std::to_string(static_cast<long>(reinterpret_cast<std::intptr_t>(value))));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER, SQLINTEGER* length) {
    if (attribute == SQL_ATTR_ODBC_VERSION && value) *static_cast<SQLINTEGER*>(value) = SQL_OV_ODBC3;
    if (length) *length = sizeof(SQLINTEGER);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC hdbc, SQLCHAR* in, SQLSMALLINT inlen, SQLCHAR* out, SQLSMALLINT buflen,
                                   SQLSMALLINT* full) {
    auto* dbc = static_cast<Dbc*>(hdbc);
    if (!dbc) return SQL_INVALID_HANDLE;
    int n = ++dbc->browses;
    const std::string request = text_of(in, inlen);
    Answer a = answer_for(n);
    long reported = a.full < 0 ? static_cast<long>(a.text.size()) : a.full;
    if (a.found && out && buflen > 0) {
        std::size_t room = static_cast<std::size_t>(buflen) - 1;
        std::size_t k = a.text.size() < room ? a.text.size() : room;
        std::memcpy(out, a.text.data(), k);
        out[k] = 0;
    }
    if (a.found && full) *full = static_cast<SQLSMALLINT>(reported);
    dbc->browsing = a.found && a.rc == SQL_NEED_DATA;
    journal("browse " + std::to_string(n) + " in=" + request + " inlen=" + std::to_string(inlen) +
            " buflen=" + std::to_string(buflen) + " -> " + std::to_string(a.rc) + " full=" + std::to_string(reported));
    return static_cast<SQLRETURN>(a.rc);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
    auto* dbc = static_cast<Dbc*>(hdbc);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->browsing = false;
    dbc->browses = 0;
    journal("disconnect");
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLConnect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) {
    journal("connect refused");
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                   SQLUSMALLINT) {
    const std::string product = posed_product();
    if (product.empty()) {
        journal("driverconnect refused");
        return SQL_ERROR;
    }
    journal("driverconnect as " + product);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT buflen, SQLSMALLINT* length) {
    const std::string product = posed_product();
    if (type != SQL_DBMS_NAME || product.empty()) return SQL_ERROR;
    if (value && buflen > 0) {
        const std::size_t k = product.size() < static_cast<std::size_t>(buflen) ? product.size() : buflen - 1;
        std::memcpy(value, product.data(), k);
        static_cast<char*>(value)[k] = 0;
    }
    if (length) *length = static_cast<SQLSMALLINT>(product.size());
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) {
    if (!text) return SQL_ERROR;
    journal("prepare " + text_of(text, length));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT* columns) {
    if (columns) *columns = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT) {
    journal("execute");
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) {
    if (!text) return SQL_ERROR;
    journal("execdirect " + text_of(text, length));
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT, SQLUSMALLINT) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                                SQLSMALLINT*) {
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                                  SQLSMALLINT*) {
    return SQL_NO_DATA;
}

}  // extern "C"
