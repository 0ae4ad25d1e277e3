// The pages of a grouped report are laid out once and kept across reads:
// after every kind of change to what they are made from (rows, bands,
// group keys, print properties, the printer and its settings) every read
// answers what a DataWindow that never laid its pages out answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/ui/desktop.h"
#include "platform/win32/fixture.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/spooler.h"

namespace {

using dw::Buffer;
using dw::DataWindow;
using dw::Value;

// Parts grouped by kind (a header and a trailer each) and, inside, by id (a
// trailer each): new rows, whose id is null until they are saved, share one
// group of the inner level.
const char* const kParts = R"SYN(release 9;
datawindow(style=group )
header(height=40 )
detail(height=50 )
summary(height=90 )
footer(height=30 )
table(column=(type=long key=yes identity=yes name=id dbname="parts.id" )
 column=(type=char(5) update=yes name=kind dbname="parts.kind" )
 column=(type=char(20) update=yes name=item dbname="parts.item" )
 retrieve="SELECT parts.id, parts.kind, parts.item FROM parts ORDER BY parts.id" update="parts" )
group(level=1 header.height=30 trailer.height=20 by=("kind" ) )
group(level=2 header.height=0 trailer.height=10 by=("id" ) )
column(band=detail id=3 x="0" y="0" width="400" height="50" tabsequence=10 name=item )
column(band=detail id=2 x="400" y="0" width="100" height="50" tabsequence=20 name=kind )
)SYN";

// Kinds of the 20 parts, in id order.
constexpr const char* kKinds = "AAABBBBBCCDDDDDDEEEE";

// Every page read the engine answers: the page count both ways, each page's
// bands, and the page of each row both ways.
std::string pages_of(DataWindow& d) {
    std::string out = "pages " + std::to_string(d.print_page_count()) + ", pagecount() " +
                      d.describe("evaluate('pagecount()',1)") + "\n";
    for (long p = 1; p <= d.print_page_count(); ++p) {
        const dw::PrintPage page = d.print_page(p);
        out += "page " + std::to_string(p) + " rows " + std::to_string(page.first_row) + "-" +
               std::to_string(page.last_row) + ":";
        for (const dw::PrintBand& b : page.bands)
            out += " " + b.band + "/" + std::to_string(b.row) + "@" + std::to_string(b.top) + "+" +
                   std::to_string(b.height);
        out += "\n";
    }
    for (long r = 1; r <= d.RowCount(); ++r)
        out += "row " + std::to_string(r) + " on " + std::to_string(d.print_page_of(r)) + ", page() " +
               d.describe("evaluate('page()'," + std::to_string(r) + ")") + "\n";
    return out;
}

class KeptPages : public ::testing::Test {
public:
    // The office machine's printers, the laser (A4) the default, none chosen.
    static void office() {
        win32::spooler().reset();
        win32::application_printer() = {};
        win32::install_office_machine();
    }

protected:
    void SetUp() override { office(); }
    void TearDown() override {
        win32::spooler().reset();
        win32::application_printer() = {};
    }
};

using Change = std::function<void(DataWindow& g, DataWindow& other, db::Transaction& sqlca)>;
struct Case {
    const char* change;
    Change prepare, apply;
};

// Every kind of change to what the pages are made from.
std::vector<Case> kinds_of_change() {
    auto modify = [](std::string request) -> Change {
        return [request](DataWindow& g, DataWindow&, db::Transaction&) { ASSERT_EQ(g.modify(request), "") << request; };
    };
    // On the printer's paper, at a zoom that fills several pages of it.
    const std::string printers_paper = "datawindow.print.paper.size=0 datawindow.zoom=300";
    return {
        // The rows.
        {"SetItem of a group key", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             g.SetItem(4, "kind", Value::string("A"));
         }},
        {"the edit's AcceptText", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             g.SetRow(9);
             g.SetColumn("kind");
             g.SetText("B");
             ASSERT_EQ(g.AcceptText(), 1);
         }},
        {"InsertRow", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) { g.InsertRow(5); }},
        {"DeleteRow", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) { g.DeleteRow(3); }},
        {"Filter", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.SetFilter("kind <> 'B'"), 1);
             ASSERT_EQ(g.Filter(), 1);
         }},
        {"Filter bringing the rows back",
         [](DataWindow& g, DataWindow&, db::Transaction&) {
             g.SetFilter("kind <> 'D'");
             g.Filter();
         },
         [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.SetFilter(""), 1);
             ASSERT_EQ(g.Filter(), 1);
         }},
        {"Sort", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.SetSort("kind D, id A"), 1);
             ASSERT_EQ(g.Sort(), 1);
         }},
        {"Reset", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) { g.Reset(); }},
        {"Retrieve", nullptr, [](DataWindow& g, DataWindow&, db::Transaction& sqlca) {
             ASSERT_GE(sqlca.ExecuteSQL("UPDATE parts SET kind = 'Z' WHERE id < 8"), 0) << sqlca.SQLErrText().str();
             ASSERT_EQ(g.Retrieve(), 20);
         }},
        {"RowsMove to the filter buffer", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.RowsMove(2, 4, Buffer::Primary, g, 1, Buffer::Filter), 1);
         }},
        {"RowsMove inside the rows", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.RowsMove(18, 20, Buffer::Primary, g, 1, Buffer::Primary), 1);
         }},
        {"RowsMove from another DataWindow", nullptr, [](DataWindow& g, DataWindow& other, db::Transaction&) {
             ASSERT_EQ(other.RowsMove(1, 3, Buffer::Primary, g, 4, Buffer::Primary), 1);
         }},
        {"RowsCopy from another DataWindow", nullptr, [](DataWindow& g, DataWindow& other, db::Transaction&) {
             ASSERT_EQ(other.RowsCopy(1, 3, Buffer::Primary, g, 10, Buffer::Primary), 1);
         }},
        {"RowsDiscard", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.RowsDiscard(6, 9, Buffer::Primary), 1);
         }},
        {"SetFullState", nullptr, [](DataWindow& g, DataWindow& other, db::Transaction&) {
             ASSERT_EQ(g.SetFullState(other.GetFullState()), 1);
         }},
        {"Update, which gives new rows their ids",
         [](DataWindow& g, DataWindow&, db::Transaction&) {
             for (int i = 0; i < 3; ++i) g.SetItem(g.InsertRow(0), "kind", Value::string("E"));
         },
         [](DataWindow& g, DataWindow&, db::Transaction&) { ASSERT_EQ(g.Update(), 1); }},
        // The definition.
        {"a new object with rows of its own", nullptr, [](DataWindow& g, DataWindow&, db::Transaction&) {
             ASSERT_EQ(g.create(std::string(kParts) + "data(1, \"A\", \"x\", 2, \"B\", \"y\", 3, \"B\", \"z\")"), 1);
         }},
        {"the group keys (the state of a definition grouping by item)", nullptr,
         [](DataWindow& g, DataWindow&, db::Transaction&) {
             std::string state = g.GetFullState();
             const std::string by = "by=kind ";
             const std::size_t at = state.find(by);
             ASSERT_NE(at, std::string::npos);
             state.replace(at, by.size(), "by=item ");
             ASSERT_EQ(g.SetFullState(state), 1);
         }},
        {"the detail's height", nullptr, modify("datawindow.detail.height=70")},
        {"a group trailer's height", nullptr, modify("datawindow.trailer.1.height=80")},
        {"a group header's height", nullptr, modify("datawindow.header.1.height=60")},
        {"the page header's height", nullptr, modify("datawindow.header.height=100")},
        {"the footer's height", nullptr, modify("datawindow.footer.height=90")},
        {"the summary's height", nullptr, modify("datawindow.summary.height=200")},
        // The print properties.
        {"the zoom", nullptr, modify("datawindow.zoom=70")},
        {"the paper", nullptr, modify("datawindow.print.custompage.length=700")},
        {"the orientation", nullptr, modify("datawindow.print.orientation=1")},
        {"the top margin", nullptr, modify("datawindow.print.margin.top=20")},
        {"the bottom margin", nullptr, modify("datawindow.print.margin.bottom=200")},
        {"a paper of the list", nullptr, modify("datawindow.print.paper.size=11")},
        // The printer, changed where the DataWindow does not see it.
        {"PrintSetup choosing another printer",
         modify(printers_paper),
         [](DataWindow&, DataWindow&, db::Transaction&) {
             ui::desktop().answers().print_setups.push_back({1, rt::String(win32::kLabelPrinter)});
             ASSERT_EQ(win32::PrintSetup().get(), 1);
         }},
        {"the printer's own settings",
         modify(printers_paper),
         [](DataWindow&, DataWindow&, db::Transaction&) {
             auto& sp = win32::spooler();
             win32::DevMode dm = sp.effective_devmode(win32::kOfficeLaser);
             dm.fields |= win32::DM_ORIENTATION;
             dm.orientation = win32::DMORIENT_LANDSCAPE;
             sp.set_user_devmode(win32::kOfficeLaser, dm);
         }},
        {"the settings chosen for the application's printer",
         modify(printers_paper),
         [](DataWindow&, DataWindow&, db::Transaction&) {
             auto& sp = win32::spooler();
             win32::DevMode dm = sp.effective_devmode(win32::kOfficeLaser);
             dm.fields |= win32::DM_PAPERSIZE;
             dm.paper_size = 11;  // A5
             win32::application_printer() = {win32::kOfficeLaser, dm};
         }},
        {"the default printer",
         modify(printers_paper),
         [](DataWindow&, DataWindow&, db::Transaction&) {
             auto& sp = win32::spooler();
             ASSERT_TRUE(sp.set_default_printer(win32::kLabelPrinter));
         }},
    };
}

// The 20 parts in a database of their own, retrieved into the grouped
// report on a paper that takes several pages, and another report holding
// five new rows.
struct Parts {
    Parts() { fill(); }
    void fill() {
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText().str();
        ASSERT_GE(sqlca.ExecuteSQL(rt::String(db::testdb::ddl(
                      "CREATE TABLE parts (id INTEGER PRIMARY KEY AUTOINCREMENT, kind VARCHAR(5), item VARCHAR(20))"))),
                  0);
        for (int i = 0; kKinds[i]; ++i)
            ASSERT_GE(sqlca.ExecuteSQL(rt::String(std::string("INSERT INTO parts (kind, item) VALUES ('") + kKinds[i] +
                                                  "', 'P" + std::to_string(i + 1) + "')")),
                      0);
        ASSERT_EQ(sqlca.Commit(), 0);
        ASSERT_EQ(g.create(kParts), 1);
        g.SetTransObject(sqlca);
        ASSERT_EQ(g.Retrieve(), 20);
        ASSERT_EQ(g.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=2000 "
                           "datawindow.print.custompage.length=500"),
                  "");
        ASSERT_EQ(other.create(kParts), 1);
        for (const char* k : {"Q", "Q", "R", "R", "R"}) other.SetItem(other.InsertRow(0), "kind", Value::string(k));
        made = true;
    }
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "kept"};
    db::Transaction sqlca;
    DataWindow g, other;
    bool made = false;  // all of it
};

// Reads every page, makes the change and reads them all again, each read
// outside any paint or job: the second reads answer what a DataWindow
// given the same state answers.  With paint_between a page is painted
// after the first reads.
void reads_around(const Case& c, bool paint_between) {
    SCOPED_TRACE(c.change);
    KeptPages::office();
    Parts p;
    ASSERT_TRUE(p.made);
    if (c.prepare) c.prepare(p.g, p.other, p.sqlca);
    const std::string before = pages_of(p.g);
    if (paint_between) {
        ASSERT_GT(dw::render_page(p.g, 1).width(), 0);
    }
    c.apply(p.g, p.other, p.sqlca);
    const std::string after = pages_of(p.g);
    DataWindow fresh;
    ASSERT_EQ(fresh.SetFullState(p.g.GetFullState()), 1);
    EXPECT_EQ(after, pages_of(fresh));
    EXPECT_NE(after, before) << "the change should move the pages";
}

TEST_F(KeptPages, EveryReadAfterAChangeAnswersWhatAFreshDataWindowAnswers) {
    for (const Case& c : kinds_of_change()) reads_around(c, true);
}

// No paint between: nothing but the reads themselves may take the layout
// for the next read.
TEST_F(KeptPages, ReadsWithNoPaintBetweenAnswerAfterEveryChangeWhatAFreshDataWindowAnswers) {
    for (const Case& c : kinds_of_change()) reads_around(c, false);
}

// Selecting rows and setting their status change nothing the pages are
// laid out from: the pages read afterwards are those kept, and are what a
// fresh DataWindow answers.  A change of a row's values lays them out anew.
TEST_F(KeptPages, SelectionsAndRowStatusesLayNoPagesOutAgain) {
    using dw::RowStatus;
    struct Mark {
        const char* change;
        std::function<void(DataWindow&)> apply;
    } marks[] = {
        {"SelectRow of a row", [](DataWindow& g) { ASSERT_EQ(g.SelectRow(3, true), 1); }},
        {"SelectRow of every row", [](DataWindow& g) { ASSERT_EQ(g.SelectRow(0, true), 1); }},
        {"SelectRow clearing every row", [](DataWindow& g) { ASSERT_EQ(g.SelectRow(0, false), 1); }},
        {"SetItemStatus New", [](DataWindow& g) { ASSERT_EQ(g.SetItemStatus(4, 0, Buffer::Primary, RowStatus::New), 1); }},
        {"SetItemStatus NewModified",
         [](DataWindow& g) { ASSERT_EQ(g.SetItemStatus(5, 0, Buffer::Primary, RowStatus::NewModified), 1); }},
        {"SetItemStatus DataModified",
         [](DataWindow& g) { ASSERT_EQ(g.SetItemStatus(6, 0, Buffer::Primary, RowStatus::DataModified), 1); }},
        {"SetItemStatus NotModified",
         [](DataWindow& g) { ASSERT_EQ(g.SetItemStatus(6, 0, Buffer::Primary, RowStatus::NotModified), 1); }},
        {"SetItemStatus of an item",
         [](DataWindow& g) { ASSERT_EQ(g.SetItemStatus(7, 2, Buffer::Primary, RowStatus::DataModified), 1); }},
    };
    Parts p;
    ASSERT_TRUE(p.made);
    DataWindow& g = p.g;
    std::string kept = pages_of(g);
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.change);
        const std::uint64_t made = g.layouts_made();
        m.apply(g);
        EXPECT_EQ(pages_of(g), kept);
        EXPECT_EQ(g.layouts_made(), made);
        DataWindow fresh;
        ASSERT_EQ(fresh.SetFullState(g.GetFullState()), 1);
        EXPECT_EQ(pages_of(fresh), kept);
        ASSERT_GT(dw::render_page(g, 1).width(), 0);
    }
    const std::uint64_t made = g.layouts_made();
    ASSERT_EQ(g.SetItem(4, "kind", Value::string("A")), 1);
    EXPECT_NE(pages_of(g), kept);
    EXPECT_EQ(g.layouts_made(), made + 1);
}

// A property of a group's band is that band's, never the page band's
// whose name begins the same.
TEST(GroupBands, ModifyAndDescribeReachTheGroupsOwnBand) {
    DataWindow g;
    ASSERT_EQ(g.create(kParts), 1);
    ASSERT_EQ(g.modify("datawindow.header.1.height=60 datawindow.header.1.color=255"), "");
    EXPECT_EQ(g.describe("datawindow.header.1.height"), "60");
    EXPECT_EQ(g.describe("datawindow.header.1.color"), "255");
    EXPECT_EQ(g.describe("datawindow.header.height"), "40");
    EXPECT_EQ(g.describe("datawindow.header.color"), "536870912");
    EXPECT_EQ(g.definition().band("header.1")->height(), 60);
    EXPECT_EQ(g.definition().band("header")->height(), 40);
    // Written out and read back, each band keeps its own.
    DataWindow copy;
    ASSERT_EQ(copy.create(g.describe("datawindow.syntax")), 1);
    EXPECT_EQ(copy.describe("datawindow.header.1.height"), "60");
    EXPECT_EQ(copy.describe("datawindow.header.height"), "40");
}

}  // namespace
