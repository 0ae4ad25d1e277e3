// warehouse: the sample application of the library.  It opens the sample
// database (a fresh one in memory unless a file is named) for one operator,
// opens the frame window with its status strip and menu bar (frame.cpp) and
// plays each feature's demo as a scripted user who opens the windows from
// the frame's menu, printing what each step shows.  The demos live in their
// own source files (goods.cpp: the goods window with its sorting, per-user
// grid; goods_query.cpp: its query and filter bar; entry.cpp: the goods
// entry window with the common data-entry DataWindow; tools.cpp: the tools
// menu; printers.cpp: the printer services; datepicker_sample.cpp: the date
// picker's sample window; categories.cpp: the category tree, lists,
// splitter, status strip and tray).
//
//   warehouse [--db FILE|CONNECTSTRING] [--user ID] [--rows N] [--tour [DIR]]
//
// --tour writes a picture of each window's states to DIR (default "out") as
// NN-name.png with the transcript tour.txt (tour.h).
// --db with an ODBC connection string ("DSN=...", "Driver=...;Server=...")
// runs on that database server (database.cpp).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "apps/warehouse/buttons.h"
#include "apps/warehouse/categories.h"
#include "apps/warehouse/database.h"
#include "apps/warehouse/datepicker_sample.h"
#include "apps/warehouse/entry.h"
#include "apps/warehouse/frame.h"
#include "apps/warehouse/goods.h"
#include "apps/warehouse/goods_query.h"
#include "apps/warehouse/print_preview.h"
#include "apps/warehouse/printers.h"
#include "apps/warehouse/session.h"
#include "apps/warehouse/tools.h"
#include "apps/warehouse/tour.h"
#include "controls/m_tooltips.h"
#include "host/host.h"
#include "platform/db/sampledb.h"
#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/driver.h"

namespace {

struct Options {
    std::string db;  // UTF-8 file name; "" for a fresh database in memory
    std::string user = "zhangsan";
    int rows = 6;
    std::string tour;  // UTF-8 folder for the tour's pictures; "" for none
};

constexpr int kMaxRows = 100000;
constexpr std::size_t kMaxUserBytes = 50;  // dwset.userid holds 50 bytes

const char* const kUsage = "usage: warehouse [--db FILE|CONNECTSTRING] [--user ID] [--rows N] [--tour [DIR]]\n";

int bad_arguments(const std::string& why) {
    std::cerr << "warehouse: " << why << "\n" << kUsage;
    return 2;
}

// Reads the command line into `o`: -1 to go on, else the exit status.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--tour") {  // the folder is optional
            o.tour = i + 1 < argc && argv[i + 1][0] != '-' ? argv[++i] : "out";
            if (o.tour.empty()) return bad_arguments("--tour needs a folder name");
            continue;
        }
        if (a != "--db" && a != "--user" && a != "--rows") return bad_arguments("unknown argument \"" + a + "\"");
        if (i + 1 >= argc) return bad_arguments(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--db") {
            if (v.empty()) return bad_arguments("--db needs a file name or an ODBC connection string");
            o.db = v;
        } else if (a == "--user") {
            if (v.empty()) return bad_arguments("--user needs an operator id");
            if (rt::String::from_utf8(v).size() > kMaxUserBytes)
                return bad_arguments("--user: an operator id has at most 50 bytes");
            o.user = v;
        } else {
            const bool digits = !v.empty() && v.size() <= 6 && v.find_first_not_of("0123456789") == std::string::npos;
            const long n = digits ? std::stol(v) : -1;
            if (n < 0 || n > kMaxRows)
                return bad_arguments("--rows needs a whole number from 0 to " + std::to_string(kMaxRows) + ", not \"" +
                                     v + "\"");
            o.rows = static_cast<int>(n);
        }
    }
    return -1;
}

// Connects `sqlca` to the sample database; false after printing why not.
bool open_database(const Options& o, db::Transaction& sqlca) {
    if (o.db.empty()) {
        sqlca.Database = ":memory:";
        if (sqlca.Connect() == 0 && db::sample::create_schema(sqlca) == 0 && db::sample::fill(sqlca, 40) == 0 &&
            sqlca.Commit() == 0)
            return true;
        std::cerr << "warehouse: cannot set up the sample database: " << sqlca.SQLErrText().to_utf8() << "\n";
        return false;
    }
    if (warehouse::is_connect_string(o.db)) return warehouse::open_server(o.db, sqlca);
    rt::String err;
    const rt::String path = rt::String::from_utf8(o.db);
    if (db::sample::ensure(path, &err) < 0) {
        std::cerr << "warehouse: " << err.to_utf8() << "\n";
        return false;
    }
    sqlca.Database = path;
    if (sqlca.Connect() != 0) {
        std::cerr << "warehouse: " << sqlca.SQLErrText().to_utf8() << "\n";
        return false;
    }
    return true;
}

// A demo whose scripted user left an answer unused has a fault.
void report_fault(const std::string& message) { std::cerr << "warehouse: scripted user: " << message << "\n"; }

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int rc = parse(argc, argv, o); rc >= 0) return rc;

    rt::Application app;
    // The skins and stock pictures live in the resource directory, "res"
    // under the working directory, from the first window on.
    if (auto res = std::filesystem::path(rt::files::settings().working_dir) / "res"; std::filesystem::is_directory(res))
        rt::files::settings().resource_dir = res.string();
    ui::TestDriver::set_failure_handler(&report_fault);
    ui::TestDriver user;
    db::Transaction sqlca;
    if (!open_database(o, sqlca)) return 1;
    host::current().sqlca = &sqlca;
    db::StagingArea sqlsa;  // the dynamic staging area of the drop-down lists' fills
    host::current().sqlsa = &sqlsa;
    host::current().gs_userid = rt::String::from_utf8(o.user);
    // The application's auto-instantiated tooltip object.
    host::current().invo_tooltip = host::current().instantiate<controls::m_tooltips>();

    warehouse::Session session{app, user, sqlca, o.rows};
    std::unique_ptr<warehouse::Tour> tour;
    int status = 0;
    try {
        if (!o.tour.empty()) session.tour = (tour = std::make_unique<warehouse::Tour>(o.tour)).get();
        warehouse::open_frame(session);
        warehouse::goods_demo(session);
        warehouse::goods_query_demo(session);
        warehouse::entry_demo(session);
        warehouse::tools_demo(session);
        warehouse::buttons_demo(session);
        warehouse::printers_demo(session);
        warehouse::print_preview_demo(session);
        warehouse::datepicker_demo(session);
        warehouse::categories_demo(session);
        warehouse::frame_demo(session);
    } catch (const std::exception& e) {
        std::cerr << "warehouse: " << e.what() << "\n";
        status = 1;
    }
    if (!user.verify()) status = 1;
    if (tour) std::cout << "tour: " << tour->pictures() << " pictures and tour.txt in " << o.tour << "\n";
    host::current().sqlca = nullptr;
    host::current().sqlsa = nullptr;
    return status;
}
