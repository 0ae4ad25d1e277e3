// The sample's database on a server: `--db` with an ODBC connection string
// instead of a file name.
//
//   warehouse --db "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=wh;Uid=wh;"
//   warehouse --db "DSN=warehouse"
#pragma once

#include <string>

#include "platform/db/transaction.h"

namespace warehouse {

// Whether `db` (as given on the command line) is an ODBC connection string:
// it starts with a keyword and '=' ("DSN=...", "Driver=..."), which a file
// name written with a folder ("./a=b.db") does not.
bool is_connect_string(const std::string& db);

// Connects `sqlca` through ODBC with the connection string `db` (UTF-8) and
// creates and fills the sample tables when the database has none.  False
// after printing why not (never the connection string: it may hold a
// password).
bool open_server(const std::string& db, db::Transaction& sqlca);

}  // namespace warehouse
