// An application's own object in the data-entry grid: a validation rule,
// Required and NilIsNull on what the operator types, and the "new record"
// script that marks an inserted row NotModified!.  Each refusal is mended
// and the work goes on; the saves are read back from the database (SQLite,
// and the server of scripts/test-server).
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;
constexpr int Tab = 9, Enter = 13, Backspace = 8, Up = 38, Down = 40;

// qty must be above zero (with a message of its own), note is required,
// an emptied name is null.
const char* const kRules = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=long update=yes key=yes name=id dbname="t_rule.id" )
 column=(type=char(20) update=yes name=name dbname="t_rule.name" )
 column=(type=long update=yes name=qty dbname="t_rule.qty" validation="qty > 0" validationmsg="'数量必须大于零'" )
 column=(type=char(20) update=yes name=note dbname="t_rule.note" )
 retrieve="SELECT id, name, qty, note FROM t_rule ORDER BY id" update="t_rule" )
text(band=header text="Id" x="9" y="8" height="60" width="200" name=id_t )
text(band=header text="Name" x="218" y="8" height="60" width="400" name=name_t )
text(band=header text="Qty" x="627" y="8" height="60" width="200" name=qty_t )
text(band=header text="Note" x="836" y="8" height="60" width="400" name=note_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=20 x="218" y="4" height="68" width="400" name=name edit.nilisnull=yes )
column(band=detail id=3 tabsequence=30 x="627" y="4" height="68" width="200" name=qty )
column(band=detail id=4 tabsequence=40 x="836" y="4" height="68" width="400" name=note edit.required=yes )
)SYN";

class TypedRules : public CommonDwTest {
protected:
    TypedRules() {
        EXPECT_EQ(dw::registry().add("d_rules", kRules), "");
        exec(db::testdb::ddl("CREATE TABLE t_rule (id integer NOT NULL PRIMARY KEY, name varchar(20), qty integer, "
                             "note char(20))"));
        exec("INSERT INTO t_rule (id, name, qty, note) VALUES (1, 'a', 4, 'n1')");
        exec("INSERT INTO t_rule (id, name, qty, note) VALUES (2, 'b', 3, 'n2')");
    }
    // "id name qty note" per row of the table, "null" for null (a char(n)
    // text without the blanks that pad it).
    Lines table() {
        Lines out;
        db::Cursor c(sqlca(), "SELECT CAST(id AS varchar(20)), name, CAST(qty AS varchar(20)), note FROM t_rule ORDER BY id");
        c.Open({});
        rt::String id, name, qty, note;
        while (c.Fetch({&id, &name, &qty, &note}) == 0) {
            std::string line;
            for (rt::String* v : {&id, &name, &qty, &note}) {
                std::string s = v->is_null() ? "null" : v->str();
                while (!s.empty() && s.back() == ' ') s.pop_back();
                line += (line.empty() ? "" : " ") + s;
            }
            out.push_back(line);
        }
        c.Close();
        return out;
    }
    // Puts the focus on an item and replaces its text (empty: erased).
    void retype(uo_common_dw& dw, long row, const char* column, const std::string& text) {
        dw.uf_setfocus(row, column);
        ASSERT_EQ(dw.GetColumnName().str(), column);
        dw.SelectText(1, 100);
        if (text.empty()) user.press(Backspace);
        else user.type(rt::String(text));
        ASSERT_EQ(dw.GetText().str(), text);
    }
};

// Refused values by Enter, Up and a save, each mended where it was
// typed; the saves store the mended values, and null for the emptied name.
TEST_F(TypedRules, RefusedValuesAreMendedAndTheSaveStoresWhatPassed) {
    uo_common_dw* dw = open("d_rules");
    ASSERT_EQ(dw->Retrieve().get(), 2);
    boxes();
    const Lines before = table();

    // The rule, by Enter: the column's own message; mended, Enter goes on.
    retype(*dw, 1, "qty", "-3");
    user.press(Enter);
    EXPECT_EQ(boxes(), Lines{"错误：|数量必须大于零"});
    EXPECT_EQ(dw->GetColumnName().str(), "qty");
    EXPECT_EQ(dw->GetText().str(), "-3");
    dw->SelectText(1, 100);
    user.type("6");
    user.press(Enter);
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(dw->GetColumnName().str(), "note");

    // Required, by Up (on row 1 it keeps the row and accepts the value).
    dw->SelectText(1, 100);
    user.press(Backspace);
    user.press(Up);
    EXPECT_EQ(boxes(), Lines{"错误：|Required value missing for note on row 1.  Please enter a value."});
    EXPECT_EQ(dw->GetColumnName().str(), "note");
    EXPECT_EQ(dw->GetText().str(), "");
    user.type("x");
    user.press(Up);
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(dw->GetItemString(1, "note").str(), "x");

    // NilIsNull: the emptied name is null; Down goes on to row 2.
    retype(*dw, 1, "name", "");
    user.press(Down);
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(dw->GetRow().get(), 2);
    EXPECT_TRUE(dw->GetItemString(1, "name").is_null());

    // The rule, by the save: nothing is stored while the value waits.
    retype(*dw, 2, "qty", "0");
    EXPECT_FALSE(dw->uf_dwsave().get());
    EXPECT_EQ(boxes(), Lines{"错误：|数量必须大于零"});
    EXPECT_EQ(table(), before);
    EXPECT_EQ(dw->GetText().str(), "0");
    dw->SelectText(1, 100);
    user.type("9");
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(table(), (Lines{"1 null 6 x", "2 b 9 n2"}));

    // The next edit and save go as usual.
    retype(*dw, 2, "name", "bb");
    user.press(Tab);
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(table(), (Lines{"1 null 6 x", "2 bb 9 n2"}));
    ASSERT_EQ(dw->Retrieve().get(), 2);
    EXPECT_TRUE(dw->GetItemString(1, "name").is_null());
}

// The "new record" script: InsertRow, defaults, SetItemStatus(r, 0,
// Primary!, NotModified!).  The row stays New!: untouched, a save stores
// nothing; typed into, it is NewModified! and the save inserts it.  A row
// the script wants taken as retrieved is marked DataModified! first, then
// NotModified!: the save updates it.
TEST_F(TypedRules, ANewRecordMarkedNotModifiedIsInsertedOnceTypedInto) {
    uo_common_dw* dw = open("d_rules");
    ASSERT_EQ(dw->Retrieve().get(), 2);
    boxes();
    const long r = dw->InsertRow(0).get();
    ASSERT_EQ(r, 3);
    ASSERT_EQ(dw->SetItem(r, rt::String("qty"), rt::Long(1)).get(), 1);
    ASSERT_EQ(dw->SetItem(r, rt::String("note"), rt::String("default")).get(), 1);
    ASSERT_EQ(dw->SetItemStatus(r, 0, dw::Buffer::Primary, dw::RowStatus::NotModified).get(), 1);
    EXPECT_EQ(dw->GetItemStatus(r, 0, dw::Buffer::Primary), dw::RowStatus::New);
    EXPECT_EQ(dw->ModifiedCount().get(), 0);
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(table().size(), 2u);

    retype(*dw, r, "id", "3");
    user.press(Tab);
    user.type("c");
    user.press(Tab);
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(dw->GetItemStatus(r, 0, dw::Buffer::Primary), dw::RowStatus::NewModified);
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(table(), (Lines{"1 a 4 n1", "2 b 3 n2", "3 c 1 default"}));
    EXPECT_EQ(dw->GetItemStatus(r, 0, dw::Buffer::Primary), dw::RowStatus::NotModified);

    // Row 2 again, inserted by a script and taken as retrieved.
    const long again = dw->InsertRow(0).get();
    ASSERT_EQ(dw->SetItem(again, rt::String("id"), rt::Long(2)).get(), 1);
    ASSERT_EQ(dw->SetItem(again, rt::String("name"), rt::String("b")).get(), 1);
    ASSERT_EQ(dw->SetItemStatus(again, 0, dw::Buffer::Primary, dw::RowStatus::DataModified).get(), 1);
    ASSERT_EQ(dw->SetItemStatus(again, 0, dw::Buffer::Primary, dw::RowStatus::NotModified).get(), 1);
    EXPECT_EQ(dw->GetItemStatus(again, 0, dw::Buffer::Primary), dw::RowStatus::NotModified);
    ASSERT_TRUE(dw->RowsDiscard(2, 2, dw::Buffer::Primary).get() == 1);
    retype(*dw, again - 1, "note", "again");
    user.press(Tab);
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(table(), (Lines{"1 a 4 n1", "2 b 3 again", "3 c 1 default"}));
}

}  // namespace
}  // namespace cdwtest
