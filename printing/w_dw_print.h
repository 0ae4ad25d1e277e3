// The print-options dialog of one DataWindow, and gf_dw_print, which opens
// it and prints when the user confirms.
//
//     if (gf_dw_print(dw, true) == 1) ...   // printed
//
// The dialog keeps no settings of its own: it reads the DataWindow's print
// properties when it opens (printer, even/odd pages, collation, page list,
// copies, print file) and writes them back with one Modify on OK, whose
// answer is the only validation (a refused command is shown with the
// command, and the dialog stays open).  It closes with 1 after OK and -1
// after Cancel; closed from its control menu it leaves no value (0).
// A printer chosen with its setup button takes effect at once; a
// DataWindow in preview stays then with the rows it shows, so that the
// current page is the page that holds them.
//
// The print file is shown and written back exactly as the DataWindow holds
// it, tildes included: OK quotes it for the command (a tilde doubled, an
// apostrophe after a tilde), so it reaches the DataWindow unchanged.
#pragma once

#include "controls/uo_xpbutton.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "printing/hooks.h"

namespace printing {

class w_dw_print : public ui::Window {
public:
    // A main button: its clicked first runs the button class's own (none),
    // then the window's action; the other controls run only the action.
    using Button = Clicks<controls::uo_xpbutton>;
    using FileButton = Clicks<ui::CommandButton>;
    using Check = Clicks<ui::CheckBox>;
    using Radio = Clicks<ui::RadioButton>;

    w_dw_print();

    // "a" all pages, "c" the page of the current row, "p" the typed list;
    // "" until the dialog opens.
    rt::String is_page_range = "";
    // The DataWindow whose print properties are read and written.
    rt::Ref<ui::DataWindowControl> idw_dw;

    void wf_enable_printfile();
    void wf_disable_printfile();

    // Controls, in creation order.
    Button* cb_2;  // 设置
    Button* cb_1;  // 取消
    Button* cb_ok;  // 确定
    ui::SingleLineEdit* sle_printer;
    FileButton* cb_file;
    ui::StaticText* st_print_file;
    ui::StaticText* st_pf;
    ui::DropDownListBox* ddlb_range;
    ui::StaticText* st_4;
    ui::CheckBox* cbx_collate;
    Check* cbx_print_to_file;
    ui::StaticText* st_3;
    ui::SingleLineEdit* sle_page_range;
    Radio* rb_pages;
    Radio* rb_current_page;
    Radio* rb_all;
    ui::EditMask* em_copies;
    ui::StaticText* st_2;
    ui::StaticText* st_1;
    ui::GroupBox* gb_1;

protected:
    rt::EventResult open() override;

private:
    void wf_page_range(ui::RadioButton* who);
    // The save-file dialog of the print file; true when a file was chosen.
    bool choose_file();
    void ok();
    void printer_setup();
};

inline ui::WindowVar<w_dw_print> w_dw_print_var;

// Opens the dialog for `a_dw` and waits; after OK prints with `a_ask`
// (whether the dialog that lets the user cancel the job is shown).  1 when
// printed; -1 after Cancel, a close from the control menu, or a failed Print.
rt::Integer gf_dw_print(ui::DataWindowControl* a_dw, bool a_ask);

}  // namespace printing
