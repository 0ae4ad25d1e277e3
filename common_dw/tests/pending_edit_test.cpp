// A value typed into the grid and not yet accepted while rows sort, go or
// move under it: saved, it is stored in the record it was typed into and
// nowhere else; with nothing typed, the next keys edit the record that now
// stands at the current row.  Read back from the database (SQLite, and
// PostgreSQL under scripts/test-server).
#include <functional>
#include <map>

#include "common_dw/tests/fixture.h"
#include "platform/db/transaction.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"
#include "query/w_super_dw_sort.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;
constexpr int Tab = 9, End = 35, Home = 36;

class PendingEditTest : public CommonDwTest {
protected:
    // d_entry with the sample's goods, G000001 to G000020 in rows 1 to 20.
    uo_common_dw* goods() {
        if (!kept_) {
            exec("CREATE TABLE goods_kept AS SELECT * FROM goods");
            kept_ = true;
        }
        uo_common_dw* dw = open("d_entry");
        EXPECT_EQ(dw->Retrieve().get(), 20);
        dw->SetFocus();
        before_ = table();
        return dw;
    }
    // The middle of a column's cell, where the grid's layout put it.
    static int x_of(uo_common_dw& dw, const char* col) {
        const std::string c = col;
        return std::stoi(dw.Describe(rt::String(c + ".x")).str()) + std::stoi(dw.Describe(rt::String(c + ".width")).str()) / 2;
    }
    static int y_of(long row) { return 76 * static_cast<int>(row) + 38; }
    // "p_id=p_name/p_qty" of every goods row (the names without the blanks
    // a char(n) column pads them with).
    std::map<std::string, std::string> table() {
        std::map<std::string, std::string> out;
        db::Cursor c(sqlca(), "SELECT p_id, p_name, CAST(p_qty AS varchar(20)) FROM goods");
        c.Open({});
        rt::String id, name, qty;
        while (c.Fetch({&id, &name, &qty}) == 0) {
            std::string n = name.is_null() ? "" : name.str();
            while (!n.empty() && n.back() == ' ') n.pop_back();
            std::string i = id.str();
            while (!i.empty() && i.back() == ' ') i.pop_back();
            out[i] = n + "/" + (qty.is_null() ? "" : qty.str());
        }
        c.Close();
        return out;
    }
    // What the save changed since goods(): "id=name/qty" per changed row,
    // "id gone" per deleted one.
    Lines changes() {
        Lines out;
        const auto now = table();
        for (const auto& [id, v] : before_) {
            auto it = now.find(id);
            if (it == now.end()) out.push_back(id + " gone");
            else if (it->second != v) out.push_back(id + "=" + it->second);
        }
        return out;
    }
    std::string name_of(const char* id) { return before_.at(id).substr(0, before_.at(id).find('/')); }
    long qty_of(const char* id) { return std::stol(before_.at(id).substr(before_.at(id).find('/') + 1)); }
    // The goods as goods() first found them.
    void restore() {
        exec("DELETE FROM goods");
        exec("INSERT INTO goods SELECT * FROM goods_kept");
    }
    std::map<std::string, std::string> before_;
    bool kept_ = false;
};

// The operator replaces the name of row 2 (G000002) with "eT" and presses
// no key that accepts it; the window's script then sorts, deletes or moves
// rows, and saves.
TEST_F(PendingEditTest, TheTypedNameIsStoredInItsRecordOnly) {
    struct Case {
        const char* what;
        std::function<void(uo_common_dw&)> act;
        bool typed_row_deleted;
        const char* deleted;  // the other row deleted, if any
    } cases[] = {
        {"SetSort and Sort", [](uo_common_dw& d) { d.SetSort("p_qty A"); d.Sort(); }, false, nullptr},
        {"DeleteRow(1)", [](uo_common_dw& d) { d.DeleteRow(1); }, false, "G000001"},
        {"uf_del(1)", [](uo_common_dw& d) { EXPECT_TRUE(d.uf_del(rt::Long(1)).get()); }, false, "G000001"},
        {"RowsMove of row 1 to the delete buffer",
         [](uo_common_dw& d) { d.RowsMove(1, 1, dw::Buffer::Primary, d, 1, dw::Buffer::Delete); }, false, "G000001"},
        {"uf_delrow of the typed row", [](uo_common_dw& d) { EXPECT_EQ(d.uf_delrow().get(), 2); }, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = goods();
        user.click(*dw, x_of(*dw, "p_name"), y_of(2));
        user.press(End, rt::kShiftFlag);
        user.press(Home, rt::kShiftFlag);  // the whole name selected
        user.type("eT");
        c.act(*dw);
        ASSERT_TRUE(dw->uf_dwsave().get());
        Lines expect;
        if (c.deleted) expect.push_back(std::string(c.deleted) + " gone");
        if (c.typed_row_deleted) expect.push_back("G000002 gone");
        else expect.push_back("G000002=eT/" + std::to_string(qty_of("G000002")));
        EXPECT_EQ(changes(), expect);
        EXPECT_TRUE(boxes().empty());
        ui::Close(window.get());
        restore();
    }
}

// The same through the composite sort dialog, which the operator opens and
// uses with the mouse while "eT" waits in the grid.
TEST_F(PendingEditTest, TheCompositeSortDialogSortsTheTypedNameWithItsRecord) {
    uo_common_dw* dw = goods();
    user.click(*dw, x_of(*dw, "p_name"), y_of(5));
    user.press(End);
    user.press(Home, rt::kShiftFlag);  // the whole name selected
    user.type("eT");
    bool ran = false;
    user.when_opens("w_super_dw_sort", [&](ui::Window& w) {
        auto& s = static_cast<query::w_super_dw_sort&>(w);
        ran = true;
        long qty = 0;
        for (long r = 1; r <= s.dw_1->RowCount().get(); ++r)
            if (s.dw_1->GetItemString(r, rt::String("field_english")).str() == "p_qty") qty = r;
        ASSERT_GT(qty, 0);
        user.double_click(*s.dw_1, 400, static_cast<int>((qty - 1) * 84 + 42));
        user.click(*s.cb_sort);
    });
    ui::OpenWithParm(query::w_super_dw_sort_var, ui::Parm(static_cast<rt::PowerObject*>(dw)));
    ASSERT_TRUE(ran);
    EXPECT_EQ(dw->Describe("DataWindow.Table.Sort").str(), "p_qty A");
    // The cursor stayed with the record, and the name is its own.
    EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "p_id").str().substr(0, 7), "G000005");
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(changes(), Lines{"G000005=eT/" + std::to_string(qty_of("G000005"))});
}

// A sort, a filter, or a row deleted above the page, that takes the typed
// record off the page scrolls it back into view: the operator sees the field, with what
// he typed, in the record's cell, and types on into it.
TEST_F(PendingEditTest, TheTypedRecordStaysInView) {
    struct Case {
        const char* what;
        long scrolled_to;  // the row scrolled to before the click
        long on_page;      // the row clicked, counted from the first on the page
        std::function<void(uo_common_dw&)> act;
        const char* record;
        long row;  // where the record is afterwards
        const char* deleted;
    } cases[] = {
        {"SetSort and Sort", 1, 2, [](uo_common_dw& d) { d.SetSort("p_id D"); d.Sort(); }, "G000002", 19, nullptr},
        {"uf_del of a row above the page", 20, 1, [](uo_common_dw& d) { EXPECT_TRUE(d.uf_del(rt::Long(1)).get()); },
         "G000012", 11, "G000001"},
        {"uf_filter setting a row above aside", 20, 1,
         [](uo_common_dw& d) { EXPECT_EQ(d.uf_filter("trim(p_id) <> 'G000003'").get(), 19); }, "G000012", 11, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = goods();
        dw->ScrollToRow(c.scrolled_to);
        user.click(*dw, x_of(*dw, "p_name"), y_of(c.on_page));
        ASSERT_EQ(dw->GetItemString(dw->GetRow().get(), "p_id").str().substr(0, 7), c.record);
        user.press(End);
        user.press(Home, rt::kShiftFlag);
        user.type("eT");
        c.act(*dw);
        EXPECT_EQ(dw->GetRow().get(), c.row);
        const long first = std::stol(dw->Describe("DataWindow.FirstRowOnPage").str());
        const long last = std::stol(dw->Describe("DataWindow.LastRowOnPage").str());
        EXPECT_TRUE(first <= c.row && c.row <= last) << "rows " << first << " to " << last;
        EXPECT_TRUE(ui::write_png(ui::render_control(*dw), rt::String::from_utf8(::testing::TempDir() + "pending_edit_" +
                                                                                  std::to_string(c.row) + ".png")));
        user.type("a");
        EXPECT_EQ(dw->GetText().str(), "eTa");
        ASSERT_TRUE(dw->uf_dwsave().get());
        Lines expect;
        if (c.deleted) expect.push_back(std::string(c.deleted) + " gone");
        expect.push_back(std::string(c.record) + "=eTa/" + std::to_string(qty_of(c.record)));
        EXPECT_EQ(changes(), expect);
        ui::Close(window.get());
        restore();
    }
}

// The cursor rests in the quantity of row 2 (G000002) with nothing typed;
// the window's script changes the rows; "5" and Tab then add 5 to the
// quantity of the record at the cursor, its own.
TEST_F(PendingEditTest, FiveAndTabEditTheRecordNowAtTheCursor) {
    struct Case {
        const char* what;
        std::function<void(uo_common_dw&)> act;
        const char* record;   // the record at the cursor afterwards
        const char* deleted;  // the record deleted, if any
    } cases[] = {
        {"uf_delrow", [](uo_common_dw& d) { d.uf_delrow(); }, "G000003", "G000002"},
        {"uf_del of a row above", [](uo_common_dw& d) { d.uf_del(rt::Long(1)); }, "G000002", "G000001"},
        {"uf_filter setting the row aside", [](uo_common_dw& d) { d.uf_filter("trim(p_id) <> 'G000002'"); }, "G000003",
         nullptr},
        {"uf_sortdw", [](uo_common_dw& d) { d.uf_sortdw("p_qty_t"); }, "G000002", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = goods();
        user.click(*dw, x_of(*dw, "p_qty"), y_of(2));
        c.act(*dw);
        EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "p_id").str().substr(0, 7), c.record);
        user.type("5");
        user.press(Tab);
        EXPECT_EQ(dw->GetColumnName().str(), "p_price");
        ASSERT_TRUE(dw->uf_dwsave().get());
        Lines expect;
        const std::string rec = c.record;
        auto changed = rec + "=" + name_of(c.record) + "/" + std::to_string(qty_of(c.record) * 10 + 5);
        if (c.deleted && std::string(c.deleted) < rec) expect.push_back(std::string(c.deleted) + " gone");
        expect.push_back(changed);
        if (c.deleted && std::string(c.deleted) > rec) expect.push_back(std::string(c.deleted) + " gone");
        EXPECT_EQ(changes(), expect);
        ui::Close(window.get());
        restore();
    }
}

// Home and End in a field of the data-entry grid: the text goes into that
// field; Ctrl+End and Ctrl+Home go to the last and the first row.
TEST_F(PendingEditTest, HomeAndEndTypeIntoTheFieldBeingEdited) {
    uo_common_dw* dw = goods();
    user.click(*dw, x_of(*dw, "p_name"), y_of(2));
    user.press(End);
    user.type("X");
    user.press(Home);
    user.type("Y");
    EXPECT_EQ(dw->GetRow().get(), 2);
    EXPECT_EQ(dw->GetColumnName().str(), "p_name");
    user.press(End, rt::kCtrlFlag);
    EXPECT_EQ(dw->GetRow().get(), 20);
    user.press(Home, rt::kCtrlFlag);
    EXPECT_EQ(dw->GetRow().get(), 1);
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(changes(), Lines{"G000002=Y" + name_of("G000002") + "X/" + std::to_string(qty_of("G000002"))});
}

// After a refused quantity, Home, End and a click on another row keep the
// cursor and the text; mended, the value goes into its own record.
TEST_F(PendingEditTest, ARefusedValueKeepsTheCursorAndTheText) {
    uo_common_dw* dw = goods();
    const std::string qty = std::to_string(qty_of("G000002"));
    user.click(*dw, x_of(*dw, "p_qty"), y_of(2));
    user.press(End);
    user.type("x");
    user.press(Tab);
    // The engine's message, under the title the control gives it.
    const std::string refused = "Item '" + qty + "x' does not pass validation test.";
    auto texts = [&] {
        Lines out = boxes();
        for (std::string& b : out) b = b.substr(b.find('|') + 1);
        return out;
    };
    EXPECT_EQ(texts(), Lines{refused});
    struct Case {
        const char* what;
        std::function<void()> move;
        bool message;
    } cases[] = {
        {"Home", [&] { user.press(Home); }, false},
        {"End", [&] { user.press(End); }, false},
        {"a click on another row", [&] { user.click(*dw, x_of(*dw, "p_name"), y_of(5)); }, true},
        {"a click on another field of the row", [&] { user.click(*dw, x_of(*dw, "p_name"), y_of(2)); }, true},
        {"Down", [&] { user.press(40); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_EQ(texts(), c.message ? Lines{refused} : Lines{});
        EXPECT_EQ(dw->GetRow().get(), 2);
        EXPECT_EQ(dw->GetColumnName().str(), "p_qty");
        EXPECT_EQ(dw->GetText().str(), qty + "x");
    }
    user.press(End);
    user.press(8);  // Backspace
    user.type("7");
    user.press(Tab);
    EXPECT_EQ(dw->GetColumnName().str(), "p_price");
    ASSERT_TRUE(dw->uf_dwsave().get());
    EXPECT_EQ(changes(), Lines{"G000002=" + name_of("G000002") + "/" + qty + "7"});
}

}  // namespace
}  // namespace cdwtest

