// Where a test puts a database fault: at the nth statement a transaction
// object runs (its fault hook: busy, I/O error, full disk) or, under SQLite,
// at the nth write or sync of the disk (FaultyDisk).  A test runs its step
// once with arm(0, ...) to count the points, then once with each fault at
// each point (each()).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/tests/faulty_disk.h"
#include "platform/db/transaction.h"

namespace dbtest {

struct FaultInjector {
    std::function<void(int n, long code)> arm;  // n = 0 only counts
    std::function<void()> disarm;
    std::function<int()> count;                  // points counted since arm()
    std::vector<std::pair<const char*, long>> faults;  // name, code

    // At the nth statement `t` runs.
    static FaultInjector statements(db::Transaction& t) {
        auto seen = std::make_shared<int>(0);
        return {[&t, seen](int n, long code) {
                    *seen = 0;
                    t.set_fault_hook([seen, n, code](const rt::String&, int k) {
                        *seen = k;
                        return k == n ? code : 0L;
                    });
                },
                [&t] { t.set_fault_hook({}); },
                [seen] { return *seen; },
                {{"busy", SQLITE_BUSY}, {"I/O error", SQLITE_IOERR}, {"disk full", SQLITE_FULL}}};
    }
    // At the nth write or sync of SQLite's disk.
    static FaultInjector disk() {
        FaultyDisk& d = FaultyDisk::install();
        return {[&d](int n, long code) { d.arm(n, static_cast<int>(code)); }, [&d] { d.disarm(); },
                [&d] { return d.count(); },
                {{"write error", SQLITE_IOERR_WRITE}, {"sync error", SQLITE_IOERR_FSYNC}, {"disk full", SQLITE_FULL}}};
    }

    // Runs `one` with each fault at each of the `points` in turn (traced);
    // the number of runs that failed (`one` answers whether it went
    // through).
    int each(int points, const std::function<bool(int n, long code)>& one) const {
        int failed = 0;
        for (const auto& [name, code] : faults)
            for (int n = 1; n <= points; ++n) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(n) + " of " + std::to_string(points));
                if (!one(n, code)) ++failed;
            }
        return failed;
    }
};

}  // namespace dbtest
