// The query window's value field under the pointer and the keys: a click
// places the caret where it falls in the typed value, so what is typed next
// goes there; a stray key over the value selected on entry is taken back.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using query::w_kvr_query;

TEST_F(KvrTest, AClickBeforeTheValuePlacesTheCaretThere) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        choose_item(w, "名称");
        choose_operator(w, "等于");
        type_value(w, "螺栓");
        // A click just inside the field's left edge, before 螺栓.
        const long x = rt::LongOf(w.dw_2->Describe("column_result.x")).get();
        user.click(*w.dw_2, static_cast<int>(x + 8), 76 + 34);
        user.type("M");
        EXPECT_EQ(w.dw_2->GetText().str(), "M螺栓");
        user.click(*w.pb_add);
        ASSERT_EQ(w.dw_3->RowCount().get(), 1);
        EXPECT_EQ(w.dw_3->GetItemString(1, "sql").str(), "q.name = 'M螺栓' ");
        // The next value: a double click selects the word, and typing replaces it.
        type_value(w, "碳钢 螺栓");
        const long width = rt::LongOf(w.dw_2->Describe("column_result.width")).get();
        user.double_click(*w.dw_2, static_cast<int>(x + width - 20), 76 + 34);
        user.type("螺母");
        user.click(*w.pb_add);
        ASSERT_EQ(w.dw_3->RowCount().get(), 2);
        EXPECT_EQ(w.dw_3->GetItemString(2, "sql").str(), "q.name = '碳钢 螺母' ");
    });
}

// The value field selects a text value as the user enters it: one stray
// key replaces it, and Ctrl+Z brings it back before 添加.
TEST_F(KvrTest, AStrayKeyOverTheSelectedValueIsTakenBack) {
    ui::DataWindowControl& dw = open_q();
    run_window(dw, [&](w_kvr_query& w) {
        choose_item(w, "名称");
        choose_operator(w, "等于");
        type_value(w, "碳钢 螺栓");
        const long x = rt::LongOf(w.dw_2->Describe("column_conn.x")).get();
        user.click(*w.dw_2, static_cast<int>(x + 40), 76 + 34);  // on to the connector
        const long vx = rt::LongOf(w.dw_2->Describe("column_result.x")).get();
        user.click(*w.dw_2, static_cast<int>(vx + 40), 76 + 34);  // back: all of it selected
        EXPECT_EQ(w.dw_2->SelectedLength().get(), 9);
        user.type("x");
        EXPECT_EQ(w.dw_2->GetText().str(), "x");
        user.press('Z', rt::kCtrlFlag);
        EXPECT_EQ(w.dw_2->GetText().str(), "碳钢 螺栓");
        // Ctrl+Left from the end takes the caret to 螺栓, Ctrl+Shift+Right selects it.
        user.press(35);
        user.press(37, rt::kCtrlFlag);
        user.press(39, rt::kCtrlFlag | rt::kShiftFlag);
        user.type("螺母");
        user.click(*w.pb_add);
        ASSERT_EQ(w.dw_3->RowCount().get(), 1);
        EXPECT_EQ(w.dw_3->GetItemString(1, "sql").str(), "q.name = '碳钢 螺母' ");
    });
}

}  // namespace
}  // namespace querytest
