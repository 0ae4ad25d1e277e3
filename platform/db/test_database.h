// Databases for tests.  Every test that opens a database opens it through
// here, so that the same suite runs on SQLite (the default) and once more on
// a database server:
//
//   PARTSBIN_TEST_ODBC   an ODBC connection string (e.g. "Driver={PostgreSQL
//                        Unicode};Server=127.0.0.1;Port=5432;Database=t;
//                        Uid=u;").  When set, every scratch database is a
//                        schema of its own on that server, made for the test
//                        and dropped after it.
//   PARTSBIN_TEST_ODBC_BACKSLASH
//                        a second connection string, to a database that reads
//                        a backslash inside '...' as an escape (PostgreSQL
//                        with standard_conforming_strings off).  Only the
//                        tests that name it use it (Scratch with Server::
//                        Backslash); they skip when it is not set, except
//                        under CI with PARTSBIN_TEST_ODBC set, where
//                        scripts/test-server always sets it and they fail.
//
// A third kind of database needs no server: an SQLite file reached through
// the ODBC driver manager and SQLite's own ODBC driver (registered as
// "SQLite3", Debian's libsqliteodbc), a product the library knows no dialect
// of, so that how it reads a backslash inside '...' is Unknown.  Only the
// tests that name it use it (Scratch with Server::Generic); they skip when
// the driver is not there, except under CI, where scripts/setup installs it
// and they fail.
//
// A test that cannot work on a server (it reads the SQLite file, or checks
// an SQLite rule) says so:
//
//   if (db::testdb::on_server()) GTEST_SKIP() << "reads the SQLite file";
#pragma once

#include <memory>
#include <string>

#include "platform/db/transaction.h"

namespace db::testdb {

// The connection string of the server the tests run against; "" for SQLite.
const std::string& server();
inline bool on_server() { return !server().empty(); }
// The connection string of the backslash-escaping database; "" when unset.
const std::string& backslash_server();
// Why a test that needs the backslash-escaping database cannot run ("" when
// it can), and whether that is a failure rather than a skip (CI set while the
// server run is on):
//
//   if (auto why = db::testdb::backslash_server_missing(); !why.empty()) {
//       if (db::testdb::backslash_server_required()) FAIL() << why;
//       GTEST_SKIP() << why;
//   }
std::string backslash_server_missing();
bool backslash_server_required();
// The same for the SQLite file through its ODBC driver (Server::Generic).
std::string generic_server_missing();
bool generic_server_required();

// A fresh, empty database, gone when this object goes: an SQLite file in the
// temporary directory (File) or a private in-memory database (Memory), or on
// the server a schema of its own (either kind).  Connections to a File or
// server database see one database; each connection to Memory its own.
class Scratch {
public:
    enum class Kind { File, Memory };
    // Which database: the one of the run (SQLite, or the server of
    // PARTSBIN_TEST_ODBC), a schema on the backslash-escaping server (Kind
    // is then immaterial; error() says so when it is not configured), or an
    // SQLite file (or memory) through SQLite's ODBC driver, whatever the run.
    enum class Server { Default, Backslash, Generic };
    explicit Scratch(Kind kind = Kind::File, const std::string& tag = "t", Server server = Server::Default);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Sets DBMS, Database and DBParm of `t` so that Connect reaches this
    // database; `dbparm` is added to DBParm ("BusyTimeout=50" ...).
    void apply(Transaction& t, const std::string& dbparm = "") const;
    // apply(), then Connect; the SQLCode.
    int connect(Transaction& t, const std::string& dbparm = "") const;

    // The SQLite file ("" in memory or on the server).
    const std::string& path() const noexcept { return path_; }
    // The server schema ("" on SQLite); empty when it could not be made
    // (error() says why, and connect() fails).
    const std::string& schema() const noexcept { return schema_; }
    const std::string& error() const noexcept { return error_; }

private:
    Kind kind_;
    std::string server_;  // the connection string ("" for SQLite)
    bool generic_ = false;  // SQLite through its ODBC driver
    bool missing_ = false;  // the backslash-escaping server, not configured
    std::unique_ptr<Transaction> admin_;  // makes and drops the schema
    std::string path_;
    std::string schema_;
    std::string error_;
};

// A CREATE statement written for SQLite in the server's dialect (unchanged
// on SQLite): "INTEGER PRIMARY KEY AUTOINCREMENT" becomes an identity
// column, the types datetime, blob and real become timestamp, bytea and
// double precision.
std::string ddl(const std::string& sqlite_ddl);

}  // namespace db::testdb
