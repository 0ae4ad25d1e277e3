// Dates and date-times typed by the scripted user into the data-entry grid,
// saved with uf_dwsave, read back raw from the table and retrieved again: a
// date the grid accepts is shown, saved and retrieved unchanged; one outside
// the calendar is refused where it is typed.  Runs on SQLite and, under
// scripts/test-server, on PostgreSQL.
#include "common_dw/tests/fixture.h"
#include "platform/db/test_database.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

class CalendarTest : public CommonDwTest {
protected:
    // Types `text` into column `col` of row `row` as the user would (the
    // cell made current, the keys), then accepts it as leaving the cell does.
    void type_into(uo_common_dw& dw, long row, const char* col, const std::string& text) {
        dw.SetFocus();
        dw.ScrollToRow(row);
        dw.SetColumn(col);
        user.type(rt::String(text));
        dw.AcceptText();
    }
    // The column's value as the table holds it, in the database's own text.
    std::string raw(const char* col, const std::string& id) {
        rt::String v;
        const int code = sqlca().SelectInto(
            rt::String(std::string("SELECT CAST(") + col + " AS varchar(40)) FROM goods WHERE p_id = ?"),
            {rt::String(id)}, {&v});
        return code == 0 ? (v.is_null() ? "<null>" : v.str()) : "<" + std::to_string(code) + ">";
    }
    // The row of `id` in a freshly retrieved d_entry (0 when absent).
    static long find(uo_common_dw& dw, const std::string& id) {
        for (long r = 1; r <= dw.RowCount().get(); ++r)
            if (dw.GetItemString(r, "p_id").str() == id) return r;
        return 0;
    }
};

// Decision: one calendar, 0001-01-01 to 9999-12-31, for the runtime, the
// engine and the database edge.
TEST_F(CalendarTest, TypedDatesAreSavedAndRetrievedUnchanged) {
    struct Case {
        const char* date;
        bool accepted;
    } cases[] = {
        {"0001-01-01", true}, {"0999-12-31", true}, {"1000-01-01", true}, {"1899-12-31", true},
        {"1900-01-01", true}, {"2999-12-31", true}, {"3000-12-31", true}, {"3001-01-01", true},
        {"9999-12-31", true}, {"0000-12-31", false}, {"10000-01-01", false}, {"2023-02-29", false},
    };
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    const rt::Ref<w_host> entry = window;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const std::string id = "cal" + std::to_string(++n);
        const std::string stamp = std::string(c.date) + " 23:59:59.999999";
        const long row = dw->InsertRow(0).get();
        dw->SetItem(row, "p_id", rt::String(id));
        boxes();
        if (!c.accepted) {
            // The ordinary validation error; the item stays empty, nothing is saved.
            for (const auto& [col, text] : {std::pair{"indate", std::string(c.date)}, std::pair{"updated", stamp}}) {
                type_into(*dw, row, col, text);
                const Lines b = boxes();
                ASSERT_FALSE(b.empty()) << col;
                EXPECT_EQ(b[0], "错误：|Item '" + text + "' does not pass validation test.");
                dw->SetText("");
                EXPECT_EQ(dw->AcceptText().get(), 1);
            }
            EXPECT_TRUE(dw->GetItemDate(row, "indate").is_null());
            EXPECT_TRUE(dw->GetItemDateTime(row, "updated").is_null());
            dw->DeleteRow(row);
            dw->ResetUpdate();
            EXPECT_EQ(raw("indate", id), "<100>");
            continue;
        }
        type_into(*dw, row, "indate", c.date);
        type_into(*dw, row, "updated", stamp);
        EXPECT_EQ(boxes(), Lines{});
        // Shown as typed.
        EXPECT_EQ(dw->GetItemString(row, "indate").str(), c.date);
        EXPECT_EQ(dw->GetItemString(row, "updated").str(), stamp);
        ASSERT_TRUE(dw->uf_dwsave().get());
        // Held as typed.
        EXPECT_EQ(raw("indate", id), c.date);
        EXPECT_EQ(raw("updated", id), stamp);
        // Retrieved as typed, as text and as the runtime's values.
        uo_common_dw* again = open("d_entry");
        ASSERT_GT(again->Retrieve().get(), 20);
        const long r = find(*again, id);
        ASSERT_GT(r, 0);
        EXPECT_EQ(again->GetItemString(r, "indate").str(), c.date);
        EXPECT_EQ(again->GetItemString(r, "updated").str(), stamp);
        EXPECT_EQ(rt::iso_text(again->GetItemDate(r, "indate")), c.date);
        EXPECT_EQ(rt::iso_text(again->GetItemDateTime(r, "updated")), stamp);
        ui::Close(window.get());
        window = entry;
    }
}

// Decision: a 'yyyy/mm/dd' condition, as the query window writes it, finds
// a text column's rows by their text and a date column's rows by their date.
TEST_F(CalendarTest, SlashDateConditionsOnTextAndDateColumns) {
    exec("INSERT INTO goods (p_id, p_name, indate) VALUES ('s1', '2024/05/01', '2024-02-28')");
    exec("INSERT INTO goods (p_id, p_name, indate) VALUES ('s2', '2024-05-01', '2024-02-29')");
    exec("INSERT INTO goods (p_id, p_name, indate) VALUES ('s3', '2024/05/02', '2024-03-01')");
    ASSERT_EQ(sqlca().Commit(), 0);
    EXPECT_EQ(raw("p_name", "s1"), "2024/05/01");  // a text column keeps its text
    uo_common_dw* dw = open("d_entry");
    struct Case {
        const char* where;
        const char* ids;
    } cases[] = {
        {"goods.p_name = '2024/05/01' ", "s1"},
        {"goods.p_name like '2024/05%' ", "s1 s3"},
        {"goods.indate >= '2024/02/29' and goods.p_id like 's%' ", "s2 s3"},
        {"goods.indate = '2024/02/28' ", "s1"},
    };
    for (const Case& c : cases) {
        dw->uf_retrieve(rt::String(c.where));
        std::string ids;
        for (long r = 1; r <= dw->RowCount().get(); ++r) ids += (ids.empty() ? "" : " ") + dw->GetItemString(r, "p_id").str();
        EXPECT_EQ(ids, c.ids) << c.where;
    }
}

}  // namespace
}  // namespace cdwtest
