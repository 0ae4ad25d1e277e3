// Test fixture of the date picker: an application on a manual clock, the
// scripted user, and a main window that holds one calendar.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datepicker/uo_calendar.h"
#include "datepicker/w_calendar.h"
#include "platform/runtime/application.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace pickertest {

// A main window (so nothing waits for it) holding a calendar at 100, 100.
class w_host : public ui::Window {
public:
    w_host();
    datepicker::uo_calendar* uo_1;
};

class PickerTest : public ::testing::Test {
protected:
    PickerTest();
    ~PickerTest() override;

    // Moves the application's clock to a date and time.
    void set_now(const rt::DateTime& now);
    // Opens a host window; its calendar is not set up.
    datepicker::uo_calendar& new_calendar();
    // A calendar set up on a date.
    datepicker::uo_calendar& calendar_on(int year, int month, int day);

    // The texts of the 42 cells.
    static std::vector<std::string> cells(const datepicker::uo_calendar& cal);
    // The frame's position "x,y".
    static std::string frame(datepicker::uo_calendar& cal);
    // The selection state "ii_year-ii_month-ii_day is_old_column id_date_selected".
    static std::string state(const datepicker::uo_calendar& cal);
    // The centre of cell n in the grid's coordinates.
    static int cell_cx(int n);
    static int cell_cy(int n);

    // Opens the picker on `parm` (null when `parm` is null) with the pointer
    // at the screen point; `act` runs on it once it is open.  Answers what
    // the opener then reads in StringParm.
    rt::String open_picker(const rt::String& parm, const std::function<void(datepicker::w_calendar&)>& act,
                           int pointer_x = 200, int pointer_y = 200);

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_host> host;
};

}  // namespace pickertest
