// What a test of one of the warehouse sample's demos plays it on: an
// application, the scripted user, the default host, and a fresh sample
// database with 40 goods as the host's sqlca (in memory, or a schema of its
// own on the test server).
#pragma once

#include <gtest/gtest.h>

#include "apps/warehouse/session.h"
#include "host/host.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"

namespace warehouse::test_support {

struct SampleSession {
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host;
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "sample"};
    db::Transaction sqlca;

    SampleSession() {
        EXPECT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        EXPECT_EQ(db::sample::create_schema(sqlca), 0);
        EXPECT_EQ(db::sample::fill(sqlca, 40), 0);
        EXPECT_EQ(sqlca.Commit(), 0);
        host->sqlca = &sqlca;
    }
    ~SampleSession() { host->sqlca = nullptr; }
    SampleSession(const SampleSession&) = delete;
    SampleSession& operator=(const SampleSession&) = delete;

    // The demo's session, printing `rows` rows of each grid.
    Session session(int rows) { return Session{app, user, sqlca, rows}; }
};

}  // namespace warehouse::test_support
