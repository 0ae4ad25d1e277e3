// Radio-button columns: drawn as their buttons, chosen by a click, Space and
// the arrow keys, and the chosen data value saved to the database.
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

// sex: two buttons on one line; grade: three, one a line; level: a char(3)
// column (blank padded on a server) with two buttons a line.
const std::string kStaff = std::string(R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=220 )
table(column=(type=long key=yes name=id dbname="staff.id" )
 column=(type=char(10) update=yes name=name dbname="staff.name" )
 column=(type=char(1) update=yes name=sex dbname="staff.sex" )
 column=(type=long update=yes name=grade dbname="staff.grade" )
 column=(type=char(3) update=yes name=level dbname="staff.level" )
 retrieve="SELECT staff.id, staff.name, staff.sex, staff.grade, staff.level FROM staff ORDER BY staff.id" update="staff" )
text(band=header alignment="2" text="姓名" x="9" y="8" height="60" width="300" name=name_t )
text(band=header alignment="2" text="性别" x="318" y="8" height="60" width="400" name=sex_t )
text(band=header alignment="2" text="等级" x="727" y="8" height="60" width="300" name=grade_t )
text(band=header alignment="2" text="级别" x="1036" y="8" height="60" width="400" name=level_t )
column(band=detail id=2 tabsequence=10 x="9" y="4" height="212" width="300" name=name edit.limit=10 )
column(band=detail id=3 tabsequence=20 x="318" y="4" height="212" width="400" name=sex radiobuttons.columns=2 values=")SYN") +
                            "男\tM/女\tF/" + R"SYN(" )
column(band=detail id=4 tabsequence=30 x="727" y="4" height="212" width="300" name=grade radiobuttons.columns=1 values=")SYN" +
                            "一级\t1/二级\t2/三级\t3/" + R"SYN(" )
column(band=detail id=5 tabsequence=40 x="1036" y="4" height="212" width="400" name=level radiobuttons.columns=2 values=")SYN" +
                            "甲\tA/乙\tB/丙\tC/" + R"SYN(" )
)SYN";

class Staff : public ui::DataWindowControl {
public:
    std::vector<std::string> changed;
protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        changed.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    Staff* dw_1 = add<Staff>("dw_1");
    W() {
        set_size(1600, 900);
        dw_1->Resize(1500, 76 + 220 * 3);
    }
};

class RadioButtons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_staff", kStaff), "");
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        exec("CREATE TABLE staff (id INTEGER PRIMARY KEY, name VARCHAR(10), sex CHAR(1), grade INTEGER, level CHAR(3))");
        exec("INSERT INTO staff VALUES (1, 'Wang', 'M', 1, 'A')");
        exec("INSERT INTO staff VALUES (2, 'Li', NULL, NULL, NULL)");
        ASSERT_EQ(sqlca.Commit(), 0);
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject("d_staff").get(), 1);
        g->SetTransObject(sqlca);
        ASSERT_EQ(g->Retrieve().get(), 2);
        g->SetFocus();
    }
    void exec(const std::string& sql) { ASSERT_GE(sqlca.ExecuteSQL(rt::String(sql)), 0) << sqlca.SQLErrText(); }
    // The rows of staff as "id:name:sex:grade:level" lines (blanks at the
    // end of a value dropped), read by another DataWindow.
    std::string table() {
        std::string out;
        dw::DataWindow probe;
        probe.set_dataobject("d_staff");
        probe.SetTransObject(sqlca);
        probe.Retrieve();
        for (long r = 1; r <= probe.RowCount(); ++r)
            for (const char* c : {"id", "name", "sex", "grade", "level"}) {
                auto v = probe.GetItem(r, std::string_view(c));
                std::string t = !v || v->is_null() ? "<null>" : v->text();
                t.erase(t.find_last_not_of(' ') + 1);
                out += t + (std::string(c) == "level" ? "\n" : ":");
            }
        return out;
    }
    // The middle of button i (0-based) of a column in a row, as drawn.
    std::pair<int, int> button(const char* col, long row, std::size_t i) {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(g->core().object_box(col, row, x, y, w, h));
        auto b = g->core().radio_buttons(g->core().definition().column_index(col), row, x, y, w, h);
        EXPECT_LT(i, b.size());
        return i < b.size() ? std::pair{b[i].x + b[i].width / 2, b[i].y + b[i].height / 2} : std::pair{0, 0};
    }
    void click_button(const char* col, long row, std::size_t i) {
        auto [x, y] = button(col, row, i);
        user.click(*g, x, y);
    }
    std::string value(const char* col, long row) {
        auto v = g->core().GetItem(row, std::string_view(col));
        return !v ? "?" : v->is_null() ? "<null>" : v->text();
    }
    void picture(const std::string& name) {
        EXPECT_TRUE(ui::write_png(ui::render_control(*g), rt::String(::testing::TempDir() + name)));
    }

    rt::Application app;
    ui::TestDriver user;
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "radio"};
    db::Transaction sqlca;
    rt::Ref<W> w = ui::OpenNew<W>();
    Staff* g = nullptr;
};

// A click on a button (the first click also makes the row and column
// current) chooses its value: itemchanged with the data value, the value
// stored at once.  A click on the chosen button changes nothing.
TEST_F(RadioButtons, AClickOnAButtonChoosesItsValueAndTheSaveStoresIt) {
    picture("radio_retrieved.png");
    click_button("sex", 2, 1);  // row 2, 女
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(g->GetColumnName().str(), "sex");
    EXPECT_EQ(value("sex", 2), "F");
    click_button("sex", 2, 1);
    click_button("grade", 2, 2);  // 三级
    EXPECT_EQ(value("grade", 2), "3");
    click_button("sex", 1, 1);  // row 1: M to F
    EXPECT_EQ(value("sex", 1), "F");
    click_button("level", 1, 2);  // 丙, on the second line
    EXPECT_EQ(value("level", 1), "C");
    EXPECT_EQ(g->changed, (std::vector<std::string>{"2 sex=F", "2 grade=3", "1 sex=F", "1 level=C"}));
    picture("radio_clicked.png");
    ASSERT_EQ(g->Update().get(), 1) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "1:Wang:F:1:C\n2:Li:F:3:<null>\n");
    // Read back, the buttons show the stored values (a padded char(3) too).
    ASSERT_EQ(g->Retrieve().get(), 2);
    const int level = g->core().definition().column_index("level");
    auto shown = g->core().radio_buttons(level, 1, 0, 0, 400, 212);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[2].chosen);
    EXPECT_FALSE(shown[0].chosen);
}

// Space chooses the next button (from none: the first; after the last: the
// first); Left and Right the one beside; Up and Down the one above or below,
// and beyond the buttons they move to another row.  Typing and erasing
// change nothing.
TEST_F(RadioButtons, SpaceAndTheArrowKeysChooseAValue) {
    user.click(*g, 100, 76 + 220 + 100);  // row 2's name
    user.press(9);                         // Tab to sex, no value yet
    ASSERT_EQ(g->GetColumnName().str(), "sex");
    struct Step {
        int vk;
        const char* col;
        const char* expect;
        long row;
    } steps[] = {
        {32, "sex", "M", 2},     {32, "sex", "F", 2},     {32, "sex", "M", 2},  {39, "sex", "F", 2},
        {39, "sex", "F", 2},     {37, "sex", "M", 2},     {37, "sex", "M", 2},  {9, "grade", "<null>", 2},
        {40, "grade", "1", 2},   {40, "grade", "2", 2},   {40, "grade", "3", 2}, {38, "grade", "2", 2},
        {8, "grade", "2", 2},    {46, "grade", "2", 2},
    };
    for (const Step& s : steps) {
        user.press(s.vk);
        EXPECT_EQ(g->GetColumnName().str(), s.col) << s.vk;
        EXPECT_EQ(value(s.col, s.row), s.expect) << s.vk << " " << s.col;
    }
    user.type("3");
    EXPECT_EQ(value("grade", 2), "2");
    // Up from the first button, Down from the last: the row changes.
    user.press(38);
    EXPECT_EQ(value("grade", 2), "1");
    user.press(38);
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_EQ(value("grade", 1), "1");
    picture("radio_keys.png");
    ASSERT_EQ(g->Update().get(), 1) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(table(), "1:Wang:M:1:A\n2:Li:M:1:<null>\n");
}

// A protected column's buttons take no click and no key.
TEST_F(RadioButtons, AProtectedColumnTakesNoChoice) {
    ASSERT_EQ(g->Modify("sex.Protect=1").str(), "");
    click_button("sex", 1, 1);
    user.press(32);
    user.press(39);
    EXPECT_EQ(value("sex", 1), "M");
    EXPECT_TRUE(g->changed.empty());
}

}  // namespace
