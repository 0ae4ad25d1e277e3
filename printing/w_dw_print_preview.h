// The print preview of a DataWindow: a copy of it (its syntax, then its full
// state) shown in print preview with a column of controls beside it: paging
// with the page indicator "n/m", rulers, the preview zoom, the DataWindow
// zoom in steps of 5 (floor 50, at most 999; the preview stays with the
// rows it showed and the indicator follows), printer setup and printing
// through the print-options dialog (a printer they choose lays the pages
// out anew: likewise), printing at once, and export to a spreadsheet file
// through the application's export class.
//
//     ui::OpenWithParm(printing::w_dw_print_preview_var, ui::Parm(dw));
//
// Everything works on the copy `dw_print`; the caller's DataWindow is only
// read when the window opens.  When the window closes, closequery leaves
// message.LongParm 1 when `ib_printed` is true (the window never sets it; a
// caller may), else 0.
#pragma once

#include <cstdint>

#include "controls/uo_xpbutton.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "printing/hooks.h"

namespace printing {

class w_dw_print_preview : public ui::Window {
public:
    using Button = Clicks<controls::uo_xpbutton>;
    using ZoomButton = Clicks<ui::CommandButton>;
    using RulerBox = Clicks<ui::CheckBox>;
    using ZoomList = Modifies<ui::DropDownListBox>;
    using ZoomEdit = Modifies<ui::EditMask>;
    // The preview: a page change (scrollvertical, rowfocuschanged) posts
    // ue_set_page to the window.
    class Preview : public ui::DataWindowControl {
    protected:
        rt::EventResult scrollvertical(long scrollpos) override;
        rt::EventResult rowfocuschanged(long currentrow) override;
    };

    w_dw_print_preview();

    // Kept for the application; no script of the window uses them.
    std::int16_t ii_print_mode = 1;
    rt::String is_print_range = "0";
    std::int16_t ii_print_copies = 1;
    // The caller's DataWindow, read when the window opens.
    rt::Ref<ui::DataWindowControl> idw_data;
    // The number of pages of the preview (ue_set_page).
    std::int16_t ii_pagecount = 0;
    // Reported by closequery in message.LongParm.
    rt::Boolean ib_printed = false;

    // The page indicator: "<page shown>/<pages>".
    void ue_set_page();

    // Controls, in creation order.
    Button* cb_5;        // 导出
    Button* cb_exit;     // 退出
    Button* cb_option;   // 打印参数
    Button* cb_printer;  // 打印机
    Button* cb_print;    // 打印
    Button* cb_last;     // 末页
    Button* cb_next;     // 下页
    Button* cb_prior;    // 上页
    Button* cb_first;    // 首页
    ui::StaticText* st_scale;
    RulerBox* cbx_rule;
    ui::StaticText* st_1;
    ui::EditMask* em_page;
    ui::StaticText* st_font;
    ZoomList* ddlb_pre;
    ZoomButton* cb_font_1;
    ZoomButton* cb_font_2;
    ZoomEdit* em_font;
    Preview* dw_print;

protected:
    rt::EventResult open() override;
    rt::EventResult resize(int sizetype, int newwidth, int newheight) override;
    std::pair<int, int> minimum_work_space() const override;
    rt::EventResult closequery() override;

private:
    void preview_zoom();
    void datawindow_zoom();
    void zoom_step(int step);
    void printer_setup();
    void print_options();
    void export_to_excel();
};

inline ui::WindowVar<w_dw_print_preview> w_dw_print_preview_var;

}  // namespace printing
