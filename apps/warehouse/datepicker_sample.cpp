/*
 * Registers the d_example DataWindow object, whose syntax carries two rows of data, and plays the
 * w_example window. Each step arms a handler for the next w_calendar window, triggers the picker
 * with a double-click or a button, waits until it returns, and prints the window's fields.
 * when_opens has to be called before the action that opens the picker, because the handler runs
 * while the picker is open and does the picking. The shared fields() text lets each printed step
 * be compared with the one before it.
 */
#include "apps/warehouse/datepicker_sample.h"

#include <stdexcept>

#include "datepicker/d_calendar.h"
#include "datepicker/w_calendar.h"
#include "datepicker/w_example.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"

namespace warehouse {
namespace {

const char* const kExampleSyntax = R"SYN(release 9;
datawindow(units=0 color=16777215 processing=1 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=date name=rq dbname="rq" )
 column=(type=datetime name=rq_time dbname="rq_time" )
 column=(type=time name=sj dbname="sj" )
 column=(type=char(20) name=bz dbname="bz" ) )
text(band=header alignment="2" text="日期" border="0" color="33554432" x="9" y="8" height="60" width="320" name=rq_t )
text(band=header alignment="2" text="日期时间" border="0" color="33554432" x="338" y="8" height="60" width="640" name=rq_time_t )
text(band=header alignment="2" text="时间" border="0" color="33554432" x="987" y="8" height="60" width="260" name=sj_t )
text(band=header alignment="2" text="备注" border="0" color="33554432" x="1256" y="8" height="60" width="340" name=bz_t )
column(band=detail id=1 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="320" format="yyyy-mm-dd" name=rq )
column(band=detail id=2 alignment="0" tabsequence=20 border="0" color="33554432" x="338" y="4" height="68" width="640" format="yyyy-mm-dd hh:mm:ss" name=rq_time )
column(band=detail id=3 alignment="0" tabsequence=30 border="0" color="33554432" x="987" y="4" height="68" width="260" format="hh:mm:ss" name=sj )
column(band=detail id=4 alignment="0" tabsequence=40 border="0" color="33554432" x="1256" y="4" height="68" width="340" format="[general]" name=bz )
data("2024-05-07", "2024-05-07 08:30:00", "08:30:00", "入库", "2004-02-10", "2004-02-10 17:45:00", "17:45:00", "盘点")
)SYN";

// Joins the three edit texts and the grid rendered as text into one block for printing after each
// step.
std::string fields(datepicker::w_example& w) {
    return "sle_1: " + w.sle_1->Text.str() + "\nem_1: " + w.em_1->Text.str() + "\nem_2: " + w.em_2->Text.str() +
           "\n" + w.dw_1->core().render_text();
}

// Double-clicks the day `day` of the month on the picker's grid.
void pick_day(ui::TestDriver& user, datepicker::w_calendar& p, int day) {
    // Looks for the first grid cell whose text is the day number and double-clicks its centre:
    // column (n-1)%7, row (n-1)/7. For example, n=10 is column 2, row 1. Nothing is clicked if no
    // cell matches.
    datepicker::uo_calendar& cal = *p.uo_1;
    for (int n = 1; n <= datepicker::kCells; ++n)
        if (cal.dw_cal->GetItemString(1, n) == rt::String(std::to_string(day))) {
            user.double_click(*cal.dw_cal, datepicker::kCellX[(n - 1) % 7] + datepicker::kCellWidth / 2,
                              datepicker::cell_y((n - 1) / 7) + datepicker::kCellHeight / 2);
            return;
        }
}

// Where to double-click an item of d_example.
void double_click_item(ui::TestDriver& user, datepicker::w_example& w, const char* column, long row) {
    // Describe("rq.x") gives the column's x. The header and detail bands are both 76 high, so row
    // r's middle is at 76*r+30; row 1 is at 106, inside the band from 76 to 152.
    int x = static_cast<int>(rt::LongOf(w.dw_1->Describe(rt::String(std::string(column) + ".x"))).get());
    user.double_click(*w.dw_1, x + 40, 76 * static_cast<int>(row) + 30);
}

}  // namespace

void register_d_example() {
    auto& registry = dw::registry();
    // Registration happens once per application: a second call returns early. A non-empty error
    // text from registry.add throws.
    if (registry.contains("d_example")) return;
    std::string err = registry.add("d_example", kExampleSyntax);
    if (!err.empty()) throw std::logic_error("d_example: " + err);
}

void datepicker_demo(Session& s) {
    ui::TestDriver& user = s.user;
    s.choose({"工具(T)", "日期选择示例"});
    datepicker::w_example& w = *datepicker::w_example_var.get();
    s.print("日期选择示例窗口", fields(w));
    s.shot(w, "datepicker-example", "日期选择示例窗口");

    // Row 1 holds 2024-05-07: the picker opens on May 2024, over the
    // example window.
    user.when_opens("w_calendar", [&](ui::Window& p) {
        s.shot("datepicker-may-2024", "日历打开在 2024 年 5 月，7 日选中");
        pick_day(user, static_cast<datepicker::w_calendar&>(p), 20);
    });
    // Clicks into row 1 at y 106 before double-clicking its rq item. The second and later steps do
    // the same for their own row or button.
    user.click(*w.dw_1, 100, 76 + 30);
    double_click_item(user, w, "rq", 1);
    s.returned("w_calendar");
    s.print("双击第 1 行“日期”，在日历中双击 20 日", fields(w));

    user.when_opens("w_calendar", [&](ui::Window& p) {
        auto& picker = static_cast<datepicker::w_calendar&>(p);
        user.click(*picker.uo_1->dw_cal, datepicker::kCellX[0] + 10, datepicker::cell_y(0) + 10);
        pick_day(user, picker, 29);
    });
    user.click(*w.dw_1, 400, 2 * 76 + 30);
    double_click_item(user, w, "rq_time", 2);
    s.returned("w_calendar");
    s.print("双击第 2 行“日期时间”，双击 29 日（时间不变）", fields(w));

    user.when_opens("w_calendar", [&](ui::Window&) {
        user.press(39, rt::kCtrlFlag);  // Ctrl+Right: the next month
        user.press(13);                 // Enter
    });
    user.click(*w.pb_2);
    s.returned("w_calendar");
    s.print("em_2 旁的按钮：Ctrl+右箭头，回车", fields(w));

    // Presses the picker's cb_2. The step's caption expects sle_1 to keep its text.
    user.when_opens("w_calendar", [&](ui::Window& p) {
        user.click(*static_cast<datepicker::w_calendar&>(p).cb_2);
    });
    user.click(*w.pb_3);
    s.returned("w_calendar");
    s.print("sle_1 旁的按钮：取消（不变）", fields(w));
    s.shot(w, "datepicker-filled", "经日历填好的日期字段");

    ui::Close(&w);
}

}  // namespace warehouse
