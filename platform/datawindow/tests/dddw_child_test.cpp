// The child DataWindow of a drop-down DataWindow column: the binding it
// takes from its parent, and its retrieval when the parent first needs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

// A grid of goods whose kind column shows the fruit's name from d_fruits.
const char* const kGoods = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=id key=yes )
 column=(type=char(1) name=kind )
 column=(type=char(1) name=other )
 retrieve="SELECT id, kind, kind AS other FROM goods ORDER BY id" update="goods" updatewhere=0 )
text(band=header x="0" y="4" height="68" width="200" text="Id" name=id_t )
text(band=header x="200" y="4" height="68" width="400" text="Kind" name=kind_t )
text(band=header x="600" y="4" height="68" width="400" text="Other" name=other_t )
column(band=detail id=1 x="0" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=10 x="200" y="4" height="68" width="400" name=kind dddw.name=d_fruits dddw.displaycolumn=label dddw.datacolumn=code )
column(band=detail id=3 tabsequence=20 x="600" y="4" height="68" width="400" name=other dddw.name=d_fruits dddw.displaycolumn=label dddw.datacolumn=code dddw.autoretrieve=no )
)SYN";

const char* const kFruits = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=char(1) name=code )
 column=(type=char(20) name=label )
 retrieve="SELECT code, label FROM fruits ORDER BY code" )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=code )
column(band=detail id=2 x="100" y="0" height="60" width="300" name=label )
)SYN";

const char* const kNoTransaction =
    "Database transaction information not available. Use SetTrans or SetTransObject function";

class W : public ui::Window {
public:
    ui::DataWindowControl* dw_1;
    W() {
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->set_x(0);
        dw_1->set_y(0);
        dw_1->Resize(1100, 76 * 5);
        set_size(1200, 600);
    }
};

class DropDownChild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_dddw_goods", kGoods), "");
        ASSERT_EQ(dw::registry().add("d_fruits", kFruits), "");
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        for (const char* sql : {"CREATE TABLE fruits (code VARCHAR(1), label VARCHAR(20))",
                                "INSERT INTO fruits VALUES ('A', 'Apple'), ('P', 'Pear')",
                                "CREATE TABLE goods (id INTEGER PRIMARY KEY, kind VARCHAR(1))",
                                "INSERT INTO goods VALUES (1, 'A'), (2, 'P')"})
            ASSERT_EQ(sqlca.ExecuteImmediate(sql), 0) << sql << ": " << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
    }
    rt::Application app;  // the registry of objects is the application's
    db::testdb::Scratch database{db::testdb::Scratch::Kind::File, "dddw"};
    db::Transaction sqlca;
};

// The child never holds what its parent frees when it is bound again: it
// follows the parent's bindings with its own, until a script binds it.
TEST_F(DropDownChild, TheChildKeepsAWorkingBindingWhateverTheParentIsBoundTo) {
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_dddw_goods"));
    std::vector<std::string> child_errors;
    d.SetTransObject(sqlca);
    dw::DataWindow* child = d.GetChild("kind");
    ASSERT_NE(child, nullptr);
    child->events().dberror = [&](long, const std::string& text, const std::string&, dw::Buffer, long) {
        child_errors.push_back(text);
        return 1L;
    };
    // The window binds the parent again before the next retrieve: the
    // adapter the child was given first is gone.
    d.SetTransObject(sqlca);
    EXPECT_EQ(child->Retrieve(), 2);
    EXPECT_EQ(child->GetItemString(2, "label"), "Pear");
    // Bound to another connection, then that one closes: the child follows.
    db::Transaction other;
    ASSERT_EQ(database.connect(other), 0) << other.SQLErrText();
    d.SetTransObject(other);
    EXPECT_EQ(child->Retrieve(), 2);
    ASSERT_EQ(other.Disconnect(), 0);
    EXPECT_EQ(child->Retrieve(), -1);
    d.SetTransObject(sqlca);
    EXPECT_EQ(child->Retrieve(), 2);
    // No binding at all: -1 with the runtime's error, and the rows stay.
    d.SetTransObject(static_cast<dw::Transaction*>(nullptr));
    EXPECT_EQ(child->Retrieve(), -1);
    EXPECT_EQ(child_errors, std::vector<std::string>{kNoTransaction});
    EXPECT_EQ(child->RowCount(), 2);
    // A script binds the child itself: it keeps that binding.
    child->SetTransObject(sqlca);
    d.SetTransObject(other);  // not connected
    EXPECT_EQ(child->Retrieve(), 2);
    EXPECT_EQ(child_errors.size(), 1u);
    d.SetTransObject(sqlca);  // `other` goes before `d`
    // The script interface of the control works on the same child.
    auto w = ui::OpenNew<W>();
    ASSERT_TRUE(w.valid());
    ASSERT_EQ(w->dw_1->set_DataObject("d_dddw_goods").get(), 1);
    w->dw_1->SetTransObject(sqlca);
    dw::DataWindowChild* dwc = nullptr;
    ASSERT_EQ(w->dw_1->GetChild("kind", dwc).get(), 1);
    w->dw_1->SetTransObject(sqlca);
    EXPECT_EQ(dwc->Retrieve().get(), 2);
    ui::Close(w.get());
}

// After the parent's Retrieve the grid shows the fruit's name, and the
// operator's list holds the fruits, without a script retrieving the child;
// a column that says DDDW.AutoRetrieve=no keeps its child empty.
TEST_F(DropDownChild, AnEmptyChildIsRetrievedWhenTheParentFirstNeedsIt) {
    ui::TestDriver user;
    auto w = ui::OpenNew<W>();
    ASSERT_TRUE(w.valid());
    ui::DataWindowControl* g = w->dw_1;
    ASSERT_EQ(g->set_DataObject("d_dddw_goods").get(), 1);
    g->SetTransObject(sqlca);
    ASSERT_EQ(g->Retrieve().get(), 2);
    dw::DataWindowChild* kinds = nullptr;
    dw::DataWindowChild* others = nullptr;
    ASSERT_EQ(g->GetChild("kind", kinds).get(), 1);
    ASSERT_EQ(g->GetChild("other", others).get(), 1);
    EXPECT_EQ(kinds->RowCount().get(), 2);
    EXPECT_EQ(others->RowCount().get(), 0);  // DDDW.AutoRetrieve=no
    EXPECT_EQ(g->Describe("Evaluate('LookUpDisplay(kind)', 2)").str(), "Pear");
    EXPECT_EQ(g->Describe("Evaluate('LookUpDisplay(other)', 2)").str(), "P");
    const gfx::Surface picture = ui::render_control(*g);
    EXPECT_TRUE(ui::write_png(picture, rt::String::from_utf8(::testing::TempDir() + "dddw_child_retrieved.png")));
    // The operator clicks the kind of row 1 (the list opens), takes the
    // next fruit with Down and Enter.
    user.click(*g, 300, 76 + 20);
    EXPECT_EQ(g->GetColumnName().str(), "kind");
    const dw::DropDownList* list = g->core().drop_down();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->list.count(), 2);
    EXPECT_EQ(list->list.text(1), "Apple");
    EXPECT_EQ(list->list.text(2), "Pear");
    user.press(40);
    user.press(13);
    EXPECT_EQ(g->GetItemString(1, "kind").str(), "P");
    EXPECT_EQ(g->Describe("Evaluate('LookUpDisplay(kind)', 1)").str(), "Pear");
    // A second Retrieve leaves a child with rows as it is.
    kinds->InsertRow(0);
    ASSERT_EQ(g->Retrieve().get(), 2);
    EXPECT_EQ(kinds->RowCount().get(), 3);
    ui::Close(w.get());
}

// Rows that came without a Retrieve: the first display retrieves the
// child, once.
TEST_F(DropDownChild, TheFirstDisplayRetrievesAnEmptyChildOnce) {
    auto w = ui::OpenNew<W>();
    ASSERT_TRUE(w.valid());
    ui::DataWindowControl* g = w->dw_1;
    ASSERT_EQ(g->set_DataObject("d_dddw_goods").get(), 1);
    g->SetTransObject(sqlca);
    const long r = g->InsertRow(0).get();
    g->SetItem(r, rt::String("kind"), rt::Any(rt::String("P")));
    g->SetItem(r, rt::String("other"), rt::Any(rt::String("P")));
    const gfx::Surface picture = ui::render_control(*g);
    EXPECT_TRUE(ui::write_png(picture, rt::String::from_utf8(::testing::TempDir() + "dddw_child_first_display.png")));
    dw::DataWindowChild* kinds = nullptr;
    ASSERT_EQ(g->GetChild("kind", kinds).get(), 1);
    EXPECT_EQ(kinds->RowCount().get(), 2);
    EXPECT_EQ(g->Describe("Evaluate('LookUpDisplay(kind)', 1)").str(), "Pear");
    EXPECT_EQ(g->Describe("Evaluate('LookUpDisplay(other)', 1)").str(), "P");
    // Emptied by a script, it is not retrieved again by a display.
    kinds->engine().Reset();
    ui::render_control(*g);
    EXPECT_EQ(kinds->RowCount().get(), 0);
    ui::Close(w.get());
}

// The display follows the column's current edit style: a code as a text
// box, the child's display value as a drop-down DataWindow again.
TEST_F(DropDownChild, LookUpDisplayFollowsTheCurrentEditStyle) {
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_dddw_goods"));
    d.SetTransObject(sqlca);
    ASSERT_EQ(d.Retrieve(), 2);
    const char* const kDisplay = "Evaluate('LookUpDisplay(kind)', 2)";
    EXPECT_EQ(d.describe(kDisplay), "Pear");
    for (auto [request, shown] : {std::pair{"kind.edit.style=edit", "P"}, std::pair{"kind.edit.style=dddw", "Pear"},
                                  std::pair{"kind.edit.style=ddlb", "P"}, std::pair{"kind.dddw.name=d_fruits", "Pear"}}) {
        ASSERT_EQ(d.modify(request), "") << request;
        EXPECT_EQ(d.describe(kDisplay), shown) << request;
        EXPECT_EQ(d.describe("Evaluate('LookUpDisplay(kind) like \"Pe%\"', 2)"), std::string(shown) == "Pear" ? "true" : "false")
            << request;
    }
}

}  // namespace
