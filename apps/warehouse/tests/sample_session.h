// What a test of one of the warehouse sample's demos plays it on: an
// application, the scripted user, the default host, a fresh sample
// database with 40 goods as the host's sqlca (in memory, or a schema of its
// own on the test server), and the frame window whose menu opens the
// sample's windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apps/warehouse/frame.h"
#include "apps/warehouse/session.h"
#include "controls/m_tooltips.h"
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
    db::StagingArea sqlsa;  // the drop-down lists fill themselves through it

    SampleSession() {
        EXPECT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        EXPECT_EQ(db::sample::create_schema(sqlca), 0);
        EXPECT_EQ(db::sample::fill(sqlca, 40), 0);
        EXPECT_EQ(sqlca.Commit(), 0);
        host->sqlca = &sqlca;
        host->sqlsa = &sqlsa;
        host->invo_tooltip = host->instantiate<controls::m_tooltips>();
    }
    ~SampleSession() {
        if (warehouse::w_main_var) ui::Close(warehouse::w_main_var.get());
        host->sqlca = nullptr;
        host->sqlsa = nullptr;
    }
    SampleSession(const SampleSession&) = delete;
    SampleSession& operator=(const SampleSession&) = delete;

    // The demo's session, printing `rows` rows of each grid, with the frame
    // open.
    Session session(int rows) {
        Session s{app, user, sqlca, rows};
        open_frame(s);
        return s;
    }
};

// What a demo printed, read back: each step's caption (the line after
// "== ") with the grid under it, its header line first, each line split into
// its cells at " | ".
using Grid = std::vector<std::vector<std::string>>;

inline std::vector<std::string> cells(std::string text) {
    std::vector<std::string> out;
    for (std::size_t p; (p = text.find(" | ")) != std::string::npos; text = text.substr(p + 3)) out.push_back(text.substr(0, p));
    if (!text.empty() && text.back() == ' ') text.pop_back();  // an empty last cell
    out.push_back(text);
    return out;
}

inline std::vector<std::pair<std::string, Grid>> steps(const std::string& printed) {
    std::vector<std::pair<std::string, Grid>> out;
    for (std::size_t at = 0, nl; at < printed.size(); at = nl + 1) {
        nl = printed.find('\n', at);
        if (nl == std::string::npos) nl = printed.size();
        const std::string line = printed.substr(at, nl - at);
        if (line.rfind("== ", 0) == 0) out.push_back({line.substr(3), {}});
        else if (!out.empty()) out.back().second.push_back(cells(line));
    }
    return out;
}

}  // namespace warehouse::test_support
