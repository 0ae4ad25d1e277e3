// The text operators of the query window on the sample goods, whose 品名 is
// a char(60) column (blank-padded on a server), run through gf_set_query by
// the scripted user on the database of the run and on a server that reads a
// backslash inside '...' as an escape: each finds the rows whose shown text
// begins with, ends with, holds, equals or differs from the value, the same
// rows on every database.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/sampledb.h"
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

// A name as the grid shows it: its trailing blanks (a server's padding)
// are nothing to see.
std::string shown(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class TextOperatorTest : public KvrTest, public ::testing::WithParamInterface<Where> {
protected:
    void SetUp() override {
        Scratch::Server server = Scratch::Server::Default;
        if (GetParam() == Where::BackslashServer) {
            if (const std::string why = db::testdb::backslash_server_missing(); !why.empty()) {
                if (db::testdb::backslash_server_required()) FAIL() << why;
                GTEST_SKIP() << why;
            }
            server = Scratch::Server::Backslash;
        }
        database = std::make_unique<Scratch>(Scratch::Kind::File, "goods", server);
        own = std::make_unique<db::Transaction>();
        ASSERT_EQ(database->connect(*own), 0) << own->SQLErrText().to_utf8() << database->error();
        ASSERT_EQ(db::sample::create_schema(*own), 0) << own->SQLErrText().to_utf8();
        ASSERT_EQ(db::sample::fill(*own, db::sample::kGoodsRows), 0) << own->SQLErrText().to_utf8();
        ASSERT_EQ(own->Commit(), 0);
        host_->sqlca = own.get();
        goods = &open_caller({{"p_id", "char(20)", "编号"}, {"p_name", "char(60)", "品名"}},
                             "SELECT goods.p_id, goods.p_name FROM goods ORDER BY goods.p_id");
        ASSERT_EQ(goods->Retrieve().get(), db::sample::kGoodsRows);
        for (long r = 1; r <= goods->RowCount().get(); ++r)
            all.push_back({goods->GetItemString(r, "p_id").str(), shown(goods->GetItemString(r, "p_name").str())});
        take_boxes();
    }
    void TearDown() override {
        for (ui::Window* w : user.screen().windows()) ui::Close(w);
        host_->sqlca = initial;
    }

    // The user queries 品名 with one line, `op` and `value`: the ids shown.
    Lines found(const char* op, const rt::String& value) {
        user.when_opens("w_kvr_query", [&](ui::Window& w) {
            add(static_cast<w_kvr_query&>(w), "品名", op, value);
            user.click(*static_cast<w_kvr_query&>(w).pb_ok);
        });
        query::gf_set_query(*goods);
        return column(*goods, "p_id");
    }
    // The ids of the goods whose shown name passes `test`.
    Lines where(const std::function<bool(const std::string&)>& test) const {
        Lines out;
        for (const auto& [id, name] : all)
            if (test(name)) out.push_back(id);
        return out;
    }

    db::Transaction* const initial = host_->sqlca;
    std::unique_ptr<Scratch> database;
    std::unique_ptr<db::Transaction> own;
    ui::DataWindowControl* goods = nullptr;
    std::vector<std::pair<std::string, std::string>> all;  // id, shown name
};

TEST_P(TextOperatorTest, EndsWithFindsTheNamesThatEndSoOnEveryDatabase) {
    const std::string bolt = "螺栓";
    const Lines bolts = where([&](const std::string& n) {
        return n.size() >= bolt.size() && n.compare(n.size() - bolt.size(), bolt.size(), bolt) == 0;
    });
    EXPECT_EQ(bolts.size(), 231u);  // of the sample's goods, whatever the database
    EXPECT_EQ(found("右包含", bolt), bolts);
    EXPECT_EQ(take_boxes(), Lines{});
    // Nothing ends with a blank that is not shown.
    EXPECT_EQ(found("右包含", "栓 "), Lines{});
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|没有符合条件的记录存在！|Information!"}));
}

TEST_P(TextOperatorTest, TheOtherOperatorsFindWhatTheyFound) {
    struct Case {
        const char* op;
        std::string value;
        std::function<bool(const std::string&)> test;
    } cases[] = {
        {"左包含", "不锈钢", [](const std::string& n) { return n.rfind("不锈钢", 0) == 0; }},
        {"全包含", "钢螺", [](const std::string& n) { return n.find("钢螺") != std::string::npos; }},
        {"等于", "碳钢螺栓", [](const std::string& n) { return n == "碳钢螺栓"; }},
        {"不等于", "碳钢螺栓", [](const std::string& n) { return n != "碳钢螺栓"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const Lines expected = where(c.test);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(found(c.op, c.value), expected);
        EXPECT_EQ(take_boxes(), Lines{});
    }
}

// A caller whose select list holds a comment in a comment, as PostgreSQL
// reads it (one comment): its items are the columns, and the condition on
// 品名 finds what it finds without the comment.
TEST_P(TextOperatorTest, ANestedCommentInTheSelectListIsOneComment) {
    if (!db::testdb::on_server() && GetParam() == Where::OfTheRun) GTEST_SKIP() << "SQLite's comments do not nest";
    const std::string bolt = "螺栓";
    const Lines bolts = where([&](const std::string& n) {
        return n.size() >= bolt.size() && n.compare(n.size() - bolt.size(), bolt.size(), bolt) == 0;
    });
    goods = &open_caller({{"p_id", "char(20)", "编号"}, {"p_name", "char(60)", "品名"}},
                         "SELECT goods.p_id, /* the /* shown */ name */ goods.p_name FROM goods ORDER BY goods.p_id");
    EXPECT_EQ(found("右包含", bolt), bolts);
    EXPECT_EQ(take_boxes(), Lines{});
}

// Values that hold a quote, a backslash or a GBK character whose second byte
// is the backslash's (丶 is 81 5C): each is a character to find, on a
// database whose like reads a backslash as its escape (PostgreSQL) as on one
// that reads it as itself (SQLite), whatever the server does with a
// backslash inside '...'.
TEST_P(TextOperatorTest, AQuoteABackslashAndAGbkTrailByteAreFoundAsTyped) {
    const std::vector<std::string> names = {"铁钉'钢", "路径a\\b", "目录\\", "丶丶", "ab", "表\\丶"};
    ASSERT_GE(all.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(own->ExecuteSQL("UPDATE goods SET p_name = ? WHERE p_id = ?",
                                  {rt::String(names[i]), rt::String(all[i].first)}),
                  0)
            << own->SQLErrText().to_utf8();
        all[i].second = names[i];
    }
    ASSERT_EQ(own->Commit(), 0);
    auto ends = [&](const std::string& v) {
        return where([&](const std::string& n) { return n.size() >= v.size() && n.compare(n.size() - v.size(), v.size(), v) == 0; });
    };
    struct Case {
        const char* op;
        std::string value;
        Lines expected;
    } cases[] = {
        {"右包含", "'钢", ends("'钢")},
        {"右包含", "a\\b", ends("a\\b")},
        {"右包含", "\\", ends("\\")},
        {"右包含", "丶", ends("丶")},
        {"右包含", "\\丶", ends("\\丶")},
        {"左包含", "路径a\\", where([](const std::string& n) { return n.rfind("路径a\\", 0) == 0; })},
        {"全包含", "a\\b", where([](const std::string& n) { return n.find("a\\b") != std::string::npos; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        ASSERT_FALSE(c.expected.empty());
        EXPECT_EQ(found(c.op, c.value), c.expected);
        EXPECT_EQ(take_boxes(), Lines{});
    }
    EXPECT_EQ(ends("丶").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Databases, TextOperatorTest, ::testing::Values(Where::OfTheRun, Where::BackslashServer),
                         [](const ::testing::TestParamInfo<Where>& info) {
                             return info.param == Where::OfTheRun ? std::string("OfTheRun")
                                                                  : std::string("BackslashServer");
                         });

}  // namespace
}  // namespace querytest
