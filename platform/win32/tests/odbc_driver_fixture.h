// Registers the tests' own ODBC driver (odbc_test_driver.cpp) as
// "SQL SERVER" in a temporary odbcinst.ini for the real driver manager,
// reads and writes the driver's script and journal files, and names the
// product it poses as.
//
// The manager reads ODBCSYSINI when it looks a driver up, so the directory
// is made and the variable set once per test program, before the first
// call; each test then writes its own script and clears the journal.
// Needs the compile definition PARTSBIN_TESTODBC_DRIVER (the driver's path).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace odbctest {

class Driver {
public:
    static Driver& instance() {
        static Driver d;
        return d;
    }

    // The answers of the browses on one connection, in order (see
    // odbc_test_driver.cpp for the line form).
    void script(const std::vector<std::string>& lines) const {
        std::ofstream out(dir_ / "script", std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l << "\n";
    }
    // The driver's journal lines since the last clear().
    std::vector<std::string> journal() const {
        std::vector<std::string> out;
        std::ifstream in(dir_ / "journal", std::ios::binary);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::string journal_text() const {
        std::string s;
        for (const std::string& l : journal()) s += l + "\n";
        return s;
    }
    // Empties the journal and the script; the driver poses as no product.
    void clear() const {
        std::filesystem::remove(dir_ / "journal");
        script({});
        pose_as("");
    }
    // Makes the driver connect and answer SQL_DBMS_NAME with `product`
    // ("": it refuses to connect).
    void pose_as(const std::string& product) const { ::setenv("PARTSBIN_TESTODBC_DBMS", product.c_str(), 1); }
    // Lines of the journal that start with `prefix`.
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& l : journal())
            if (l.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }
    // The driver holds no environment or connection: every one it made
    // was freed.
    bool holds_no_handle() const {
        return count("alloc env") == count("free env") && count("alloc dbc") == count("free dbc");
    }
    const std::filesystem::path& dir() const { return dir_; }

    ~Driver() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    Driver() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "partsbin-odbc-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        dir_ = ::mkdtemp(buf.data());
        std::ofstream ini(dir_ / "odbcinst.ini", std::ios::trunc);
        ini << "[SQL SERVER]\nDescription=partsbin test driver\nDriver=" << PARTSBIN_TESTODBC_DRIVER << "\n";
        // The machine's own drivers stay reachable (the test database server
        // of platform/db/test_database.h is reached through one of them).
        const char* sys = std::getenv("ODBCSYSINI");
        std::ifstream system_ini(std::filesystem::path(sys ? sys : "/etc") / "odbcinst.ini", std::ios::binary);
        if (system_ini) ini << "\n" << system_ini.rdbuf();
        ini.close();
        ::setenv("ODBCSYSINI", dir_.c_str(), 1);
        ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
        ::setenv("PARTSBIN_TESTODBC_SCRIPT", (dir_ / "script").c_str(), 1);
        ::setenv("PARTSBIN_TESTODBC_JOURNAL", (dir_ / "journal").c_str(), 1);
        clear();
    }
    std::filesystem::path dir_;
};

// Registered when the test program starts, before any connection reads the
// driver list (the driver manager reads it once).
inline const Driver& kRegistered = Driver::instance();

}  // namespace odbctest
