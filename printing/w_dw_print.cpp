/*
 * A response window for editing a DataWindow's print settings before printing. gf_dw_print opens
 * it with the DataWindow as its parameter, and open copies the DataWindow's print properties into
 * the controls through Describe. ok writes the controls back with one Modify command and closes
 * with 1, while Cancel closes with -1. The radio buttons keep is_page_range at "a", "c" or "p",
 * which ok uses to choose the pages, and gf_dw_print prints only after a close with 1.
 */
#include "printing/w_dw_print.h"

#include <cctype>

#include "platform/datawindow/scan.h"
#include "platform/runtime/message.h"
#include "platform/ui/desktop.h"
#include "platform/win32/print_dialog.h"

namespace printing {
namespace {

// Sets position, size and tab order in one call and returns the control, so it can be stored where
// it is added.
template <class C>
C* place(C* c, int x, int y, int w, int h, int tab) {
    c->Move(x, y);
    c->Resize(w, h);
    c->TabOrder = tab;
    return c;
}

// Labels get tab order 0 and are disabled, so tabbing skips them; they share the window's
// background colour.
ui::StaticText* label(ui::StaticText* st, int x, int y, int w, int h, const char* text) {
    place(st, x, y, w, h, 0);
    st->Text = text;
    st->BackColor = 33089231;
    song_ti(st);
    st->set_enabled(false);
    return st;
}

// Every side button sits at x 1467 with width 375. The tip goes into Tag only when one is given,
// so cb_ok keeps its default Tag.
w_dw_print::Button* button(w_dw_print::Button* b, int y, int tab, const char* text, const char* picture,
                           const char* tip) {
    b->Move(1467, y);
    b->set_width(375);
    b->TabOrder = tab;
    b->Text = text;
    b->picname = picture;
    if (tip) b->Tag = tip;
    song_ti(b);
    return b;
}

}  // namespace

w_dw_print::w_dw_print() {
    type = ui::WindowType::Response;
    Title = "报表打印";
    ControlMenu = true;
    MinBox = false;
    MaxBox = false;
    Resizable = false;
    Center = true;
    set_size(1934, 1176);
    BackColor = 33089231;
    Icon = "ico\\printer.ico";

    cb_2 = button(add<Button>("cb_2"), 280, 100, "设置", "ico\\config.ico", "设置打印机");
    cb_1 = button(add<Button>("cb_1"), 160, 20, "取消", "ico\\close.ico", "取消");
    cb_ok = button(add<Button>("cb_ok"), 32, 100, "确定", "ico\\ok.ico", nullptr);
    sle_printer = place(add<ui::SingleLineEdit>("sle_printer"), 274, 48, 1111, 68, 100);
    sle_printer->Border = ui::BorderStyle::None;
    sle_printer->BackColor = 33089231;
    song_ti(sle_printer);
    cb_file = place(add<FileButton>("cb_file"), 1440, 944, 389, 100, 130);
    cb_file->Text = "文件名…(&F)";
    song_ti(cb_file);
    st_print_file = label(add<ui::StaticText>("st_print_file"), 320, 952, 1061, 68, "");
    st_pf = label(add<ui::StaticText>("st_pf"), 46, 964, 302, 56, "打印文件：");
    ddlb_range = place(add<ui::DropDownListBox>("ddlb_range"), 215, 808, 1157, 304, 120);
    // The starting text matches none of the items, but it also begins with A, which ok reads as
    // all pages.
    ddlb_range->Text = "All Pages In Range";
    ddlb_range->Sorted = false;
    ddlb_range->AllowEdit = false;
    // The items start with A, E and O, and ok reads only that first letter.
    for (const char* item : {"A.全部页", "E.偶数页", "O.奇数页"}) ddlb_range->AddItem(item);
    song_ti(ddlb_range);
    st_4 = label(add<ui::StaticText>("st_4"), 46, 828, 256, 56, "打印：");
    cbx_collate = place(add<ui::CheckBox>("cbx_collate"), 1440, 600, 425, 56, 80);
    cbx_collate->Text = "输出到打印机";
    cbx_collate->BackColor = 33089231;
    song_ti(cbx_collate);
    cbx_print_to_file = place(add<Check>("cbx_print_to_file"), 1440, 488, 375, 56, 70);
    cbx_print_to_file->Text = "输出到文件";
    cbx_print_to_file->BackColor = 33089231;
    song_ti(cbx_print_to_file);
    st_3 = label(add<ui::StaticText>("st_3"), 133, 664, 1147, 108,
                 "输入页码和（或）页码范围，用逗号分开。例如： 2,5,8-10");
    sle_page_range = place(add<ui::SingleLineEdit>("sle_page_range"), 416, 532, 878, 76, 60);
    sle_page_range->BackColor = 16777215;
    song_ti(sle_page_range);
    rb_pages = place(add<Radio>("rb_pages"), 123, 540, 320, 72, 50);
    rb_pages->Text = "选择页：";
    rb_current_page = place(add<Radio>("rb_current_page"), 128, 456, 457, 72, 40);
    rb_current_page->Text = "当前页";
    rb_all = place(add<Radio>("rb_all"), 128, 368, 283, 72, 30);
    rb_all->Text = "全部";
    for (Radio* r : {rb_pages, rb_current_page, rb_all}) {
        r->BackColor = 33089231;
        song_ti(r);
        // Each radio button passes itself to wf_page_range, which tells them apart by pointer.
        r->action = [this, r] { wf_page_range(r); };
    }
    em_copies = place(add<ui::EditMask>("em_copies"), 357, 152, 238, 84, 10);
    // Five digits at most, so the copy count stays below 100000.
    em_copies->SetMask(ui::MaskDataType::Numeric, "#####");
    em_copies->set_masked_text("1");
    song_ti(em_copies);
    st_2 = label(add<ui::StaticText>("st_2"), 46, 164, 315, 56, "打印份数：");
    st_1 = label(add<ui::StaticText>("st_1"), 46, 60, 256, 56, "打印机：");
    gb_1 = place(add<ui::GroupBox>("gb_1"), 73, 272, 1294, 524, 20);
    gb_1->Text = "页码范围";
    gb_1->BackColor = 33089231;
    song_ti(gb_1);

    cb_ok->action = [this] { ok(); };
    // Cancel closes with -1, which gf_dw_print treats as no printing.
    cb_1->action = [this] { ui::CloseWithReturn(this, -1); };
    cb_2->action = [this] { printer_setup(); };
    cb_file->action = [this] { choose_file(); };
    cbx_print_to_file->action = [this] {
        if (cbx_print_to_file->Checked) wf_enable_printfile();
        else wf_disable_printfile();
    };
}

void w_dw_print::wf_enable_printfile() {
    st_pf->set_visible(true);
    st_print_file->set_visible(true);
    cb_file->set_visible(true);
}

void w_dw_print::wf_disable_printfile() {
    st_pf->set_visible(false);
    st_print_file->set_visible(false);
    cb_file->set_visible(false);
    // Hiding also clears the file name, so ok finds it empty and asks for one if the box is
    // checked again.
    st_print_file->Text = "";
}

void w_dw_print::wf_page_range(ui::RadioButton* who) {
    if (who == rb_all || who == rb_current_page) {
        sle_page_range->set_text("");
        sle_page_range->set_enabled(false);
        // "a" means all pages and "c" the current page; for both, the range edit is emptied and
        // locked.
        is_page_range = who == rb_all ? "a" : "c";
    } else if (who == rb_pages) {
        sle_page_range->set_enabled(true);
        is_page_range = "p";
    }
}

rt::EventResult w_dw_print::open() {
    // The parameter must be a DataWindowControl; anything else, or nothing, leaves a null
    // reference and raises a NullObject error.
    idw_dw = rt::Ref<ui::DataWindowControl>(dynamic_cast<ui::DataWindowControl*>(rt::message().PowerObjectParm.get()));
    if (!idw_dw) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    ui::DataWindowControl& dw = *idw_dw;
    sle_printer->set_text(dw.Describe("datawindow.printer"));
    std::string include = dw.Describe("datawindow.print.page.rangeinclude").str();
    // rangeinclude "0", "1" or "2" selects item 1, 2 or 3 (all, even or odd). Any other value
    // keeps the constructor's text.
    if (!include.empty() && include[0] >= '0' && include[0] <= '2') ddlb_range->SelectItem(include[0] - '0' + 1);
    std::string collate = dw.Describe("datawindow.print.collate").str();
    // A collate value other than yes or no leaves the box unchanged.
    if (collate == "yes") cbx_collate->Checked = true;
    else if (collate == "no") cbx_collate->Checked = false;
    rt::String range = dw.Describe("datawindow.print.page.range");
    // An empty range means all pages. No current-page choice is stored, so open never restores it.
    if (range.str().empty()) {
        is_page_range = "a";
        rb_all->check();
    } else {
        is_page_range = "p";
        rb_pages->check();
        sle_page_range->set_text(range);
    }
    rt::String copies = dw.Describe("datawindow.print.copies");
    // A stored copy count of 0 is shown as 1.
    if (copies.str() == "0") copies = "1";
    em_copies->set_masked_text(copies);
    rt::String file = dw.Describe("datawindow.print.filename");
    // An empty file name or "!" means output goes to the printer.
    if (file.str().empty() || file.str() == "!") {
        cbx_print_to_file->Checked = false;
        wf_disable_printfile();
    } else {
        cbx_print_to_file->Checked = true;
        wf_enable_printfile();
        st_print_file->Text = file;  // as held, tildes included
    }
    return rt::no_value;
}

bool w_dw_print::choose_file() {
    rt::String path = "", name = "";
    // Any result other than 1 returns false and keeps the previous file name.
    if (ui::GetFileSaveName("输出文件", path, name, "PRN", "Print (*.PRN),*.PRN").get() != 1) return false;
    st_print_file->Text = path;
    return true;
}

void w_dw_print::printer_setup() {
    if (!idw_dw) {
        win32::PrintSetup();
        return;
    }
    // Another printer, or other settings of it, may give other pages: a
    // DataWindow in preview stays at once with the rows it shows, so that
    // the current page is the page that holds them.
    idw_dw->core().keep_preview_place([] { win32::PrintSetup(); });
    sle_printer->set_text(idw_dw->Describe("datawindow.printer"));
}

void w_dw_print::ok() {
    if (!idw_dw) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    ui::DataWindowControl& dw = *idw_dw;
    const std::string& list_text = ddlb_range->Text.str();
    char first = list_text.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(list_text[0])));
    std::string include = first == 'a' ? "0" : first == 'e' ? "1" : first == 'o' ? "2" : "";
    rt::String pages = "";
    if (is_page_range.str() == "c") {
        long row = dw.GetRow().is_null() ? 0 : dw.GetRow().get();
        // The current page is the page holding the current row, found by evaluating page() at that
        // row; a null row passes 0.
        pages = dw.Describe(rt::String("evaluate('page()'," + std::to_string(row) + ")"));
    } else if (is_page_range.str() == "p") {
        pages = sle_page_range->Text;
    }
    // Printing to file with no name asks for one. Cancelling returns, leaving the window open and
    // the DataWindow unchanged.
    if (cbx_print_to_file->Checked && st_print_file->Text.str().empty() && !choose_file()) return;
    // Every setting goes into one Modify string, with the page range and file name in single
    // quotes. Copies is left out when the edit is empty, so the DataWindow keeps its count.
    std::string cmd = "datawindow.print.page.rangeinclude = " + include;
    cmd += " datawindow.print.collate = " + std::string(cbx_collate->Checked ? "yes" : "no");
    cmd += " datawindow.print.page.range = " + dw::quote(pages.str(), '\'');
    if (!em_copies->Text.str().empty()) cmd += " datawindow.print.copies = " + em_copies->Text.str();
    cmd += " datawindow.print.filename = " +
           (cbx_print_to_file->Checked ? dw::quote(st_print_file->Text.str(), '\'') : std::string("'' "));
    rt::String answer = dw.Modify(rt::String(cmd));
    // Modify returns an empty string on success. Any other answer is shown together with the
    // command, and the window stays open.
    if (answer.is_null() || answer.str().empty()) {
        ui::CloseWithReturn(this, 1);
        return;
    }
    ui::MessageBox("打印设置错误", rt::String("错误消息=" + answer.str() + "\r\n命令=" + cmd));
}

rt::Integer gf_dw_print(ui::DataWindowControl* a_dw, bool a_ask) {
    // The DataWindow is passed as the window's PowerObject parameter, which open reads.
    ui::OpenWithParm(w_dw_print_var, ui::Parm(static_cast<rt::PowerObject*>(a_dw)));
    // Only OK leaves 1; the whole part is compared without a cast, since the
    // message object may hold a value no integer can take.
    rt::Double d = rt::message().DoubleParm;
    // Example: 1 from OK goes on to print; -1 from Cancel returns -1 without printing.
    if (d.is_null() || !(d.get() >= 1.0 && d.get() < 2.0)) return rt::Integer(-1);
    if (!a_dw) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    // A failed Print is a failure of the whole call, not a success.
    return a_dw->Print(a_ask).get() == 1 ? rt::Integer(1) : rt::Integer(-1);
}

}  // namespace printing
