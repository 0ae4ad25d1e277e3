/*
 * Implements the date picker's test fixture. The constructor fixes the working directory and the
 * clock, and the destructor closes every window still on the screen. The helpers open a host
 * window holding one calendar, then read back its 42 cells, the position of its frame and its
 * selection state as strings. open_picker registers the action before it dispatches the open, so
 * the action runs while the picker is open, and it seeds StringParm with "stale" so that a value
 * the picker never writes shows up.
 */
#include "datepicker/tests/fixture.h"

#include <filesystem>
#include <memory>

#include "datepicker/d_calendar.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/system.h"

namespace pickertest {

w_host::w_host() {
    set_size(2000, 1200);
    uo_1 = add<datepicker::uo_calendar>("uo_1");
    uo_1->Move(100, 100);
    uo_1->TabOrder = 10;
}

PickerTest::PickerTest() {
    // The button pictures are read relative to the repository root.
    std::filesystem::current_path(PARTSBIN_ROOT);
    // Every expected "today" (2024-05-07) and every clock text (09:05:03 onward) in the tests
    // comes from this instant.
    set_now(rt::DateTime(rt::Date(2024, 5, 7), rt::Time(9, 5, 3)));
}

PickerTest::~PickerTest() {
    // Closing a window closes the windows it owns: hold weak references.
    std::vector<rt::Ref<ui::Window>> open;
    // The list is copied first because Close changes the screen's window list during the loop.
    for (ui::Window* w : user.screen().windows()) open.emplace_back(w);
    for (auto& w : open)
        if (w.valid()) ui::Close(w.get());
}

// Each call replaces the application's clock with a new manual clock; the previous clock is
// dropped.
void PickerTest::set_now(const rt::DateTime& now) { app.set_clock(std::make_unique<rt::ManualClock>(now)); }

datepicker::uo_calendar& PickerTest::new_calendar() {
    // Each call opens a new host and reassigns host; the previous host stays open.
    host = ui::OpenNew<w_host>();
    return *host->uo_1;
}

datepicker::uo_calendar& PickerTest::calendar_on(int year, int month, int day) {
    datepicker::uo_calendar& cal = new_calendar();
    cal.init_cal(rt::Date(year, month, day));
    return cal;
}

std::vector<std::string> PickerTest::cells(const datepicker::uo_calendar& cal) {
    std::vector<std::string> v;
    for (int n = 1; n <= datepicker::kCells; ++n) {
        rt::String s = cal.dw_cal->GetItemString(1, n);
        // A null item reads "<null>", so a null cell can be told apart from an empty one.
        v.push_back(s.is_null() ? "<null>" : s.str());
    }
    return v;
}

std::string PickerTest::frame(datepicker::uo_calendar& cal) {
    return cal.dw_cal->Describe("p_sel.x").str() + "," + cal.dw_cal->Describe("p_sel.y").str();
}

std::string PickerTest::state(const datepicker::uo_calendar& cal) {
    auto d = cal.id_date_selected;
    return std::to_string(cal.ii_year.get()) + "-" + std::to_string(cal.ii_month.get()) + "-" +
           std::to_string(cal.ii_day.get()) + " " + cal.is_old_column.str() + " " +
           (d.is_null() ? std::string("null") : rt::StringOf(d).str());
}

// Cells are numbered row by row from 1, seven to a row: n = 10 gives column 2 and row 1.
int PickerTest::cell_cx(int n) { return datepicker::kCellX[(n - 1) % 7] + datepicker::kCellWidth / 2; }
int PickerTest::cell_cy(int n) { return datepicker::cell_y((n - 1) / 7) + datepicker::kCellHeight / 2; }

rt::String PickerTest::open_picker(const rt::String& parm, const std::function<void(datepicker::w_calendar&)>& act,
                                   int pointer_x, int pointer_y) {
    // The pointer is set before the open because the picker places itself at the pointer.
    user.set_pointer(pointer_x, pointer_y);
    user.when_opens("w_calendar", [&](ui::Window& w) { act(static_cast<datepicker::w_calendar&>(w)); });
    rt::message().StringParm = rt::String("stale");
    app.dispatch([&] { ui::OpenWithParm(datepicker::w_calendar_var, ui::Parm(parm)); });
    // Zero pending actions shows that act was taken when the picker opened.
    EXPECT_EQ(user.pending_window_actions(), 0u);
    return rt::message().StringParm;
}

}  // namespace pickertest
