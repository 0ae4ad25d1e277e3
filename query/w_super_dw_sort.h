// The composite sort dialog: sorts a DataWindow on several columns, chosen
// and put in priority order by dragging them from the available list
// (`dw_1`) to the sort list (`dw_2`), each with a check box for its
// direction.  Opened with the DataWindow control to sort:
//
//     ui::OpenWithParm(query::w_super_dw_sort_var, ui::Parm(&grid));
//
// It returns nothing: OK ("确定") sets and applies the caller's sort
// criteria, Cancel ("取消") and the close box leave them alone.  Opening
// removes the caller's header markers (`<header text>_zorvsort`,
// `l_arrowLine_1` to `l_arrowLine_3`) whichever way the dialog is closed.
#pragma once

#include "platform/datawindow/control.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "query/window_parts.h"

namespace query {

class w_super_dw_sort : public ui::Window {
public:
    // The lists.  Neither drags by itself: a press on a row starts the drag.
    class List : public ui::DataWindowControl {
    protected:
        w_super_dw_sort& win() const { return *static_cast<w_super_dw_sort*>(window()); }
    };
    // dw_1, the available columns, kept in the caller's column order.
    class Available : public List {
    protected:
        rt::EventResult constructor() override;
        rt::EventResult clicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult doubleclicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult dragdrop(ui::Control& source, long row, dw::DWObject* dwo) override;
    };
    // dw_2, the sort columns, top first; the check box is the direction.
    class Sorted : public List {
    protected:
        rt::EventResult clicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult doubleclicked(int xpos, int ypos, long row, dw::DWObject* dwo) override;
        rt::EventResult dragwithin(ui::Control& source, long row, dw::DWObject* dwo) override;
        rt::EventResult dragleave(ui::Control& source) override;
        rt::EventResult dragdrop(ui::Control& source, long row, dw::DWObject* dwo) override;
    };
    using Button = ActionButton;

    w_super_dw_sort();

    // The caller's DataWindow (every read and change of it goes through
    // this), and the row at which the last drag started in either list.
    rt::Ref<ui::DataWindowControl> id_userdw;
    long ii_droprow = 0;

    // Pre-fills dw_2 from the caller's current sort criteria.
    void wf_set_sort();
    // Centres the window on the screen (also the user event "ue_center").
    void ue_center();

    // Controls, in creation order.
    ui::StaticText* st_5;
    ui::StaticText* st_4;
    ui::StaticText* st_3;
    ui::StaticText* st_2;
    ui::StaticText* st_1;
    Button* cb_help;  // 帮助 (does nothing)
    Button* cb_sort;  // 确定
    Sorted* dw_2;
    Button* cb_exit;  // 取消
    Available* dw_1;

    // The drag icon of both lists (a file in the working directory).
    static constexpr const char* kDragIcon = "row.ico";

protected:
    rt::EventResult open() override;

private:
    friend class Available;
    friend class Sorted;
    // Moves row ii_droprow of a dragged list before `before` of `target`.
    void move_dragged(ui::Control& source, ui::DataWindowControl& target, long before);
    void apply_sort();  // cb_sort

    rt::String ls_sort = "";
};

// The global variable of the window class, through which it is opened.
inline ui::WindowVar<w_super_dw_sort> w_super_dw_sort_var;

}  // namespace query
