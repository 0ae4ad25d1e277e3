// The sample window of the date picker: the four ways in which a field
// opens w_calendar and takes its value back.
//
//   sle_1 + pb_3   a single-line edit holding "yyyy-mm-dd" (its text is
//                  trimmed and read as a date)
//   em_1  + pb_1   a date edit mask
//   em_2  + pb_2   a date-and-time edit mask ("yyyy-mm-dd hh:mm:ss"), passed
//                  to the picker as it stands
//   dw_1           a double click on a date or datetime column of the
//                  application's DataWindow object "d_example" (it must
//                  bring its own rows) writes the current row's item
//
// A field stays as it was when the picker gives back "" (cancel, no date)
// or null.  A read-only dw_1 opens nothing.
#pragma once

#include <functional>

#include "platform/datawindow/control.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace datepicker {

class w_example : public ui::Window {
public:
    class PickButton : public ui::PictureButton {
    public:
        PickButton();
        std::function<void()> action;

    protected:
        rt::EventResult clicked() override;
    };
    // em_1 (today as the default date text) and em_2 (now as
    // "yyyy-mm-dd hh:mm:ss") fill themselves when they are created.
    class NowMask : public ui::EditMask {
    public:
        explicit NowMask(bool with_time) : with_time_(with_time) {}

    protected:
        rt::EventResult constructor() override;

    private:
        bool with_time_;
    };
    class Sample : public ui::DataWindowControl {
    protected:
        rt::EventResult doubleclicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
    };

    w_example();

    // Controls, in creation order.
    PickButton* pb_3;
    ui::SingleLineEdit* sle_1;
    ui::StaticText* st_3;
    NowMask* em_2;
    PickButton* pb_2;
    PickButton* pb_1;
    NowMask* em_1;
    ui::StaticText* st_2;
    ui::StaticText* st_1;
    Sample* dw_1;

protected:
    rt::EventResult open() override;

private:
    void pick_sle();       // pb_3
    void pick_date();      // pb_1
    void pick_datetime();  // pb_2
};

inline ui::WindowVar<w_example> w_example_var;

}  // namespace datepicker
