/*
 * Recognises an ODBC connection string given as --db and opens it. The string is quoted into
 * DBParm, the connection is made, and then the sample tables are ensured.
 */
#include "apps/warehouse/database.h"

#include <cctype>
#include <iostream>

#include "platform/db/sampledb.h"

namespace warehouse {

// True only when a non-empty prefix of letters, digits, '_' and blanks comes before the first '='.
// "DSN=wh" qualifies; "./a=b.db" does not, because of '.' and '/'.
bool is_connect_string(const std::string& db) {
    const std::size_t eq = db.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (std::size_t i = 0; i < eq; ++i) {
        const unsigned char c = static_cast<unsigned char>(db[i]);
        if (!std::isalnum(c) && c != '_' && c != ' ') return false;
    }
    return true;
}

bool open_server(const std::string& db, db::Transaction& sqlca) {
    // DBParm quotes the string with a quote character it does not hold.
    const char quote = db.find('\'') == std::string::npos ? '\'' : '"';
    if (db.find(quote) != std::string::npos) {
        std::cerr << "warehouse: --db: a connection string cannot hold both ' and \"\n";
        return false;
    }
    sqlca.DBMS = "ODBC";
    sqlca.DBParm = rt::String::from_utf8("ConnectString=" + std::string(1, quote) + db + std::string(1, quote));
    if (sqlca.Connect() != 0) {
        std::cerr << "warehouse: cannot connect: " << sqlca.SQLErrText().to_utf8() << "\n";
        return false;
    }
    rt::String err;
    // A negative result from ensure means failure, and err holds the reason.
    if (db::sample::ensure(sqlca, &err) < 0) {
        std::cerr << "warehouse: cannot set up the sample database on " << sqlca.dbms_name() << ": "
                  << err.to_utf8() << "\n";
        return false;
    }
    return true;
}

}  // namespace warehouse
