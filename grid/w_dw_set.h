// The column settings window: the modal dialog in which the operator edits
// the column layout of one grid (shown, label, order, x, width), saves it to
// table dwset, deletes it, or copies the administrator's layouts to every
// operator.  Opened with the grid as parameter:
//
//     ui::OpenWithParm(w_dw_set_var, ui::Parm(&grid));
//
// It closes with "no" (exit), "ok" (save), or without a value (a committed
// delete, the close box); the grids apply their saved layout again whenever
// it has closed, whatever it returned.
//
// Every write is one transaction that either completes or leaves the table
// as it was (a failure, the commit's included, is rolled back and reported).
// A save writes the whole layout anew under a lock on dwset: the stored rows
// of the grid and operator are deleted and every row of the list inserted,
// so that when two clients save the same layout at once the later save
// replaces the earlier one whole (never a mix of both, never both twice).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "controls/uo_xpbutton.h"
#include "grid/dw_control.h"
#include "platform/db/transaction.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace grid {

class w_dw_set : public ui::Window {
public:
    // A button of the window: the skinned button whose clicked event first
    // runs the button class's own (nothing) and then the window's action.
    class Button : public controls::uo_xpbutton {
    public:
        std::function<void()> action;

    protected:
        rt::EventResult clicked() override;
    };
    // The list: selects the clicked row; bound to sqlca when created.
    class List : public DataWindowControl {
    protected:
        rt::EventResult constructor() override;
        rt::EventResult clicked(int xpos, int ypos, long row, DwObject* dwo) override;
    };
    // The hidden button that reads the grid's columns into the list.
    class ReadButton : public ui::CommandButton {
    public:
        std::function<void()> action;

    protected:
        rt::EventResult clicked() override;
    };

    w_dw_set();

    // The grid whose layout is edited, and its DataWindow object's name.
    rt::Ref<DataWindowControl> is_setdw;
    rt::String ls_dataobject = "";

    // Controls, in creation order.
    Button* cb_8;  // 退出
    Button* cb_7;  // 下移
    Button* cb_3;  // 上移
    Button* cb_5;  // 从管理员复制
    Button* cb_2;  // 删除自定义
    Button* cb_6;  // 保存
    ui::StaticText* st_1;
    ui::StaticText* st_6;
    ui::StaticText* st_5;
    ui::StaticText* st_4;
    ui::StaticText* st_3;
    ui::StaticText* st_2;
    ReadButton* cb_1;  // 读取 (hidden)
    List* dw_1;

protected:
    rt::EventResult open() override;

private:
    // Fills the list: the saved rows, or the grid's columns when there are none.
    void load_list();
    void read_columns();  // cb_1
    void append_row(const rt::String& name, const rt::String& label, const rt::String& x, const rt::String& width,
                    const rt::String& visible);
    void move_row(bool down);  // cb_7, cb_3
    void exit();          // cb_8
    void save();          // cb_6
    // Whether every width, and every x the save computes from them, is a
    // whole number the DataWindow takes; if not, tells the operator which row.
    bool widths_in_range();
    // Labels over the stored length: the grid's own label of a column is
    // stored as none (the column keeps it), any other is refused.
    bool labels_fit(std::vector<std::pair<std::int32_t, rt::String>>& own_labels);
    bool write_layout(db::Transaction& t);
    void delete_layout(); // cb_2
    void copy_from_admin();  // cb_5
};

// The global variable of the window class, through which it is opened.
inline ui::WindowVar<w_dw_set> w_dw_set_var;

}  // namespace grid
