// Values typed into the query window for a text item, run through
// gf_set_query on the database of the run (SQLite or the test server) and on
// a server that reads a backslash inside '...' as an escape: whatever the
// value holds, it is one value of one condition of one statement.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "query/gf_set_query.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using db::testdb::Scratch;
using query::w_kvr_query;

enum class Where { OfTheRun, BackslashServer };
void PrintTo(Where w, std::ostream* os) { *os << (w == Where::OfTheRun ? "OfTheRun" : "BackslashServer"); }

class TypedValueTest : public KvrTest, public ::testing::WithParamInterface<Where> {
protected:
    void SetUp() override {
        if (GetParam() == Where::BackslashServer) {
            if (const std::string why = db::testdb::backslash_server_missing(); !why.empty()) {
                if (db::testdb::backslash_server_required()) FAIL() << why;
                GTEST_SKIP() << why;
            }
            database = std::make_unique<Scratch>(Scratch::Kind::File, "typed", Scratch::Server::Backslash);
            own = std::make_unique<db::Transaction>();
            ASSERT_EQ(database->connect(*own), 0) << own->SQLErrText().to_utf8() << database->error();
            make_tables(*own);
            host_->sqlca = own.get();
        }
        sqlca = host_->sqlca;
        // A name that ends in a backslash, bound as a value.
        ASSERT_EQ(sqlca->ExecuteSQL("INSERT INTO q (id, name) VALUES (4, ?)", {rt::String("C:\\")}), 0)
            << sqlca->SQLErrText().to_utf8();
        ASSERT_EQ(sqlca->Commit(), 0);
    }
    void TearDown() override {
        for (ui::Window* w : user.screen().windows()) ui::Close(w);
        host_->sqlca = initial;
    }

    // gf_set_query on a caller of q with one line: 名称 等于 `value`; the ids
    // retrieved.
    Lines ids_named(const rt::String& value) {
        ui::DataWindowControl& dw = open_q();
        user.when_opens("w_kvr_query", [&](ui::Window& w) {
            add(static_cast<w_kvr_query&>(w), "名称", "等于", value);
            user.click(*static_cast<w_kvr_query&>(w).pb_ok);
        });
        query::gf_set_query(dw);
        take_boxes();
        return column(dw, "id");
    }
    // Rows of q as the connection sees them; -1 when q is gone.
    long rows_of_q() {
        rt::Long n;
        if (sqlca->SelectInto("SELECT count(*) FROM q", {}, {&n}) != 0) {
            sqlca->Rollback();
            return -1;
        }
        return n.get();
    }

    db::Transaction* const initial = host_->sqlca;
    std::unique_ptr<Scratch> database;
    std::unique_ptr<db::Transaction> own;
    db::Transaction* sqlca = nullptr;
};

TEST_P(TypedValueTest, AValueThatTriesToLeaveItsLiteralFindsNothingAndDropsNothing) {
    for (const char* value : {"\\')OR(SELECT 1\"\\\")=1;DROP TABLE q--\"", "\\' ) OR 1=1 --"}) {
        EXPECT_EQ(ids_named(value), Lines{}) << value;
        EXPECT_EQ(rows_of_q(), 4) << value;
    }
}

TEST_P(TypedValueTest, AQuoteOrATrailingBackslashFindsItsRow) {
    EXPECT_EQ(ids_named("O'Neil"), Lines{"2"});
    EXPECT_EQ(ids_named("C:\\"), Lines{"4"});
    EXPECT_EQ(rows_of_q(), 4);
}

INSTANTIATE_TEST_SUITE_P(Databases, TypedValueTest, ::testing::Values(Where::OfTheRun, Where::BackslashServer),
                         [](const ::testing::TestParamInfo<Where>& info) {
                             return info.param == Where::OfTheRun ? std::string("OfTheRun")
                                                                  : std::string("BackslashServer");
                         });

}  // namespace
}  // namespace querytest
