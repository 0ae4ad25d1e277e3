/*
 * Gives each test a database of its own: a SQLite file or in-memory database, a schema on the ODBC
 * server named by PARTSBIN_TEST_ODBC (or the backslash one), or a SQLite database reached through
 * SQLite's ODBC driver. A Scratch makes its place when built (the schema through its own
 * administrative transaction, or a file cleared of leftovers), apply and connect point a
 * Transaction at it, and its destructor drops the schema or removes the files. Names carry the
 * process id and a process-wide serial, so neither parallel test processes nor several scratches
 * in one process meet. ddl rewrites SQLite table definitions for the server.
 */
#include "platform/db/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/encoding.h"

namespace db::testdb {
namespace {

std::atomic<int> g_serial{0};

// Connects the administrative transaction that makes and drops schemas.
bool admin(Transaction& t, const std::string& server) {
    // Connect returns 0 on success; the server's own connect string goes in quoted, with a
    // five-second busy timeout after it.
    t.DBMS = "ODBC";
    t.DBParm = rt::String("ConnectString='" + server + "',BusyTimeout=5000");
    return t.Connect() == 0;
}

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Matches without regard to case on a lower-cased copy, and only whole words (letters, digits and
// _ bound a word). Both copies take each replacement so their offsets stay aligned, and the search
// goes on past `by`, so a `by` holding `word` is not matched again. Example: "real" in "x REAL,
// realm text" gives "x double precision, realm text".
std::string replace_words(std::string s, const std::string& word, const std::string& by) {
    auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string lower = rt::lower_ascii(s);
    std::size_t at = 0;
    while ((at = lower.find(word, at)) != std::string::npos) {
        const bool starts = at == 0 || !is_word(lower[at - 1]);
        const bool ends = at + word.size() >= lower.size() || !is_word(lower[at + word.size()]);
        if (starts && ends) {
            s.replace(at, word.size(), by);
            lower.replace(at, word.size(), by);
            at += by.size();
        } else {
            at += word.size();
        }
    }
    return s;
}

}  // namespace

const std::string& server() {
    // Read once; empty means the tests run on local SQLite.
    static const std::string s = environment("PARTSBIN_TEST_ODBC");
    return s;
}

const std::string& backslash_server() {
    static const std::string s = environment("PARTSBIN_TEST_ODBC_BACKSLASH");
    return s;
}

std::string backslash_server_missing() {
    if (!backslash_server().empty()) return "";
    return "PARTSBIN_TEST_ODBC_BACKSLASH names no database that reads backslashes as escapes "
           "(scripts/test-server makes one)";
}

// Only a CI run that uses a server must have the backslash server.
bool backslash_server_required() { return !environment("CI").empty() && on_server(); }

namespace {
// SQLite's ODBC driver as unixODBC registers it, and a connection to `file`.
std::string generic_connect_string(const std::string& file) {
    return "Driver={SQLite3};Database=" + file + ";";
}
}  // namespace

std::string generic_server_missing() {
    // Probed once per process, by connecting to an in-memory database through the driver: empty
    // when it connects, else why not.
    static const std::string why = [] {
        Transaction t;
        t.DBMS = "ODBC";
        t.DBParm = rt::String("ConnectString='" + generic_connect_string(":memory:") + "'");
        if (t.Connect() == 0) {
            t.Disconnect();
            return std::string();
        }
        return "SQLite's ODBC driver \"SQLite3\" cannot be reached (Debian's libsqliteodbc; scripts/setup "
               "installs it): " +
               t.SQLErrText().to_utf8();
    }();
    return why;
}

bool generic_server_required() { return !environment("CI").empty(); }

Scratch::Scratch(Kind kind, const std::string& tag, Server which)
    : kind_(kind), server_(which == Server::Backslash ? backslash_server()
                           : which == Server::Generic ? std::string()
                                                      : server()),
      generic_(which == Server::Generic) {
    // The serial is taken before any early return, so each Scratch has its own number.
    const int n = ++g_serial;
    if (which == Server::Backslash && server_.empty()) {
        error_ = backslash_server_missing();
        missing_ = true;
        return;
    }
    if (!server_.empty()) {
        // For pid 4242, serial 3 and tag "Date Lit" the schema is "t4242_3_date_lit": the tag
        // lower-cased, anything not a letter or digit made _.
        std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(n) + "_";
        for (char c : tag) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_');
        admin_ = std::make_unique<Transaction>();
        Transaction& t = *admin_;
        // On failure schema_ stays empty: the destructor then drops nothing and apply points the
        // search path at "missing_schema".
        if (!admin(t, server_) || t.ExecuteImmediate(rt::String("CREATE SCHEMA " + name)) != 0 || t.Commit() != 0) {
            error_ = "cannot make the schema " + name + ": " + t.SQLErrText().to_utf8();
            return;
        }
        schema_ = name;
        return;
    }
    if (kind == Kind::File) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("partsbin_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".db"))
                    .string();
        // Removes a file of the same name and its WAL, shared-memory and journal files, so the
        // test starts from an empty database.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    }
}

Scratch::~Scratch() {
    // CASCADE drops the schema with every table the test made in it.
    if (!schema_.empty() && admin_ && admin_->IsConnected()) {
        admin_->ExecuteImmediate(rt::String("DROP SCHEMA " + schema_ + " CASCADE"));
        admin_->Commit();
    }
    if (!path_.empty())
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
}

void Scratch::apply(Transaction& t, const std::string& dbparm) const {
    std::string extra = dbparm.empty() ? "" : "," + dbparm;
    // Extra DBParm text is appended after a comma to whichever connect settings the cases below
    // choose.
    if (missing_) {  // Connect fails: there is no such database
        t.DBMS = "ODBC";
        t.Database = "";
        t.DBParm = rt::String(dbparm);
        return;
    }
    if (generic_) {
        t.DBMS = "ODBC";
        t.Database = "";
        t.DBParm = rt::String("ConnectString='" +
                              generic_connect_string(kind_ == Kind::File ? path_ : std::string(":memory:")) + "'" +
                              extra);
        return;
    }
    if (!server_.empty()) {
        std::string cs = server_;
        if (!cs.empty() && cs.back() != ';') cs += ';';
        // Unqualified table names then land in the scratch schema.
        cs += "ConnSettings={SET search_path TO " + (schema_.empty() ? std::string("missing_schema") : schema_) + "};";
        t.DBMS = "ODBC";
        t.Database = "";
        t.DBParm = rt::String("ConnectString='" + cs + "'" + extra);
        return;
    }
    t.DBMS = "SQLite";
    t.Database = rt::String(kind_ == Kind::File ? path_ : std::string(":memory:"));
    t.DBParm = rt::String(dbparm);
}

int Scratch::connect(Transaction& t, const std::string& dbparm) const {
    apply(t, dbparm);
    return t.Connect();
}

std::string ddl(const std::string& sqlite_ddl) {
    if (!on_server()) return sqlite_ddl;
    std::string s = sqlite_ddl;
    std::string lower = rt::lower_ascii(s);
    const std::string auto_id = "integer primary key autoincrement";
    std::size_t at = lower.find(auto_id);
    // Only the first AUTOINCREMENT key is rewritten; the type words are replaced everywhere as
    // whole words.
    if (at != std::string::npos) s.replace(at, auto_id.size(), "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    s = replace_words(s, "datetime", "timestamp");
    s = replace_words(s, "blob", "bytea");
    s = replace_words(s, "real", "double precision");  // SQLite's real has eight bytes
    return s;
}

}  // namespace db::testdb
