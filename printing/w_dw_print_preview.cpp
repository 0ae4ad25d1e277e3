#include "printing/w_dw_print_preview.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/m_tooltips.h"
#include "host/host.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/message.h"
#include "platform/ui/desktop.h"
#include "platform/win32/print_dialog.h"
#include "printing/w_dw_print.h"

namespace printing {
namespace {

constexpr std::int32_t kBack = 33089231;

template <class C>
C* place(C* c, int x, int y, int w, int h) {
    c->Move(x, y);
    c->Resize(w, h);
    song_ti(c);
    return c;
}

w_dw_print_preview::Button* button(w_dw_print_preview::Button* b, int x, int y, const char* text,
                                   const char* picture, const char* tip) {
    b->Move(x, y);
    b->set_width(375);
    b->Text = text;
    b->picname = picture;
    if (tip) b->Tag = tip;
    song_ti(b);
    return b;
}

// The leading whole number of a text, as the runtime converts a text to a
// number: 0 when it starts with none.  Past 32767 it is no 16-bit number
// either: 0.
int whole_number(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (negative || (i < text.size() && text[i] == '+')) ++i;
    long n = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        n = n * 10 + (text[i] - '0');
        if (n > 32767) return 0;
    }
    return digits == 0 ? 0 : static_cast<int>(negative ? -n : n);
}

}  // namespace

rt::EventResult w_dw_print_preview::Preview::scrollvertical(long) {
    if (ui::Window* w = window()) w->PostEvent("ue_set_page");
    return rt::no_value;
}

rt::EventResult w_dw_print_preview::Preview::rowfocuschanged(long) {
    if (ui::Window* w = window()) w->PostEvent("ue_set_page");
    return rt::no_value;
}

w_dw_print_preview::w_dw_print_preview() {
    type = ui::WindowType::Popup;
    state = ui::WindowState::Maximized;
    Title = "打印预览窗口";
    ControlMenu = true;
    MinBox = true;
    MaxBox = true;
    Resizable = true;
    Center = true;
    set_position(320, 336);
    set_size(3698, 1980);
    BackColor = kBack;

    cb_5 = button(add<Button>("cb_5"), 3259, 1396, "导出", "ico\\excel.ico", "导出为EXCEL表格");
    cb_exit = button(add<Button>("cb_exit"), 3269, 1520, "退出", "ico\\close.ico", nullptr);
    cb_option = button(add<Button>("cb_option"), 3259, 1276, "打印参数", "ico\\config.ico", nullptr);
    cb_printer = button(add<Button>("cb_printer"), 3259, 1148, "打印机", "ico\\printer.ico", "选择打印机");
    cb_print = button(add<Button>("cb_print"), 3259, 1028, "打印", "ico\\print.ico", "立即打印当前数据");
    cb_last = button(add<Button>("cb_last"), 3259, 388, "末页", "ico\\down.ico", nullptr);
    cb_next = button(add<Button>("cb_next"), 3259, 272, "下页", "ico\\Arrow-Left.ico", nullptr);
    cb_prior = button(add<Button>("cb_prior"), 3259, 152, "上页", "ico\\Arrow-Right.ico", nullptr);
    cb_first = button(add<Button>("cb_first"), 3259, 32, "首页", "ico\\up.ico", nullptr);
    st_scale = place(add<ui::StaticText>("st_scale"), 3296, 856, 320, 60);
    st_scale->Text = "显示比例：";
    st_scale->set_enabled(false);
    cbx_rule = place(add<RulerBox>("cbx_rule"), 3296, 576, 320, 72);
    cbx_rule->Text = "显示标尺";
    cbx_rule->Checked = true;
    cbx_rule->BackColor = kBack;
    st_1 = place(add<ui::StaticText>("st_1"), 3296, 508, 123, 56);
    st_1->Text = "页号";
    st_1->BackColor = kBack;
    st_1->set_enabled(false);
    // Beside 页号 it reaches the right edge of the laid-out column, so that
    // a page and a count of three digits each ("165/167") show whole.
    em_page = place(add<ui::EditMask>("em_page"), 3424, 500, 248, 56);
    em_page->SetMask(ui::MaskDataType::String, "aaaaaa");
    em_page->set_text("99/99");
    em_page->DisplayOnly = true;
    em_page->Border = ui::BorderStyle::None;
    em_page->TextColor = 255;
    em_page->BackColor = kBack;
    st_font = place(add<ui::StaticText>("st_font"), 3296, 680, 320, 60);
    st_font->Text = "字体缩放：";
    st_font->BackColor = kBack;
    st_font->set_enabled(false);
    ddlb_pre = place(add<ZoomList>("ddlb_pre"), 3296, 916, 320, 320);
    ddlb_pre->AllowEdit = true;
    ddlb_pre->Sorted = false;
    ddlb_pre->VScrollBar = true;
    for (const char* item : {"500%", "200%", "150%", "125%", "100%", "75%", "50%", "25%", "10%"})
        ddlb_pre->AddItem(item);
    cb_font_1 = place(add<ZoomButton>("cb_font_1"), 3305, 756, 69, 68);
    cb_font_1->Text = "<";
    cb_font_2 = place(add<ZoomButton>("cb_font_2"), 3534, 756, 73, 68);
    cb_font_2->Text = ">";
    em_font = place(add<ZoomEdit>("em_font"), 3296, 748, 320, 84);
    em_font->SetMask(ui::MaskDataType::String, "###");
    // Centred, the value stands between the buttons over the field's ends.
    em_font->Alignment = 2;
    dw_print = add<Preview>("dw_print");
    dw_print->Move(14, 12);
    dw_print->Resize(3200, 1844);
    dw_print->HScrollBar = true;
    dw_print->VScrollBar = true;
    dw_print->LiveScroll = true;
    // The two zoom buttons lie over the ends of em_font.
    cb_font_1->BringToTop();
    cb_font_2->BringToTop();
    // The keys start on the page and go down the column, a row's controls
    // left to right; the page indicator only shows.
    int tab = 0;
    for (ui::Control* c : std::initializer_list<ui::Control*>{dw_print, cb_first, cb_prior, cb_next, cb_last, cbx_rule,
                                                               cb_font_1, em_font, cb_font_2, ddlb_pre, cb_print,
                                                               cb_printer, cb_option, cb_5, cb_exit})
        c->TabOrder = tab += 10;

    on("ue_set_page", [this] { ue_set_page(); });
    cb_first->action = [this] { dw_print->ScrollToRow(0); };
    cb_prior->action = [this] { dw_print->ScrollPriorPage(); };
    cb_next->action = [this] { dw_print->ScrollNextPage(); };
    cb_last->action = [this] { dw_print->ScrollToRow(9999999); };
    cbx_rule->action = [this] {
        dw_print->Modify(cbx_rule->Checked ? "datawindow.print.preview.rulers=yes" : "datawindow.print.preview.rulers=no");
    };
    ddlb_pre->action = [this] { preview_zoom(); };
    em_font->action = [this] { datawindow_zoom(); };
    cb_font_1->action = [this] { zoom_step(-5); };
    cb_font_2->action = [this] { zoom_step(5); };
    cb_printer->action = [this] { printer_setup(); };
    cb_print->action = [this] { dw_print->Print(); };
    cb_option->action = [this] { print_options(); };
    cb_5->action = [this] { export_to_excel(); };
    cb_exit->action = [this] { ui::Close(this); };
}

rt::EventResult w_dw_print_preview::open() {
    idw_data = rt::Ref<ui::DataWindowControl>(dynamic_cast<ui::DataWindowControl*>(rt::message().PowerObjectParm.get()));
    if (!idw_data) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    dw_print->Create(idw_data->Describe("datawindow.syntax"));
    rt::Blob lblb_data;
    idw_data->GetFullState(lblb_data);
    dw_print->SetFullState(lblb_data);
    dw_print->Modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes");
    PostEvent("ue_set_page");
    Title = dw_print->Describe("datawindow.print.documentname") + "  打印预览";
    // The item of the text chosen, not only shown: Up and Down go on from it.
    ddlb_pre->SelectItem("100%", 0);
    em_font->set_text("100");
    if (dw_print->RowCount().get() == 0) {
        for (Button* b : {cb_printer, cb_print, cb_first, cb_last, cb_prior, cb_next}) b->set_enabled(false);
    }
    controls::m_tooltips& tips = controls::tooltip_object();
    tips.addtool(cb_print, "立即打印", 0);
    tips.addtool(cb_printer, "选择打印机", 0);
    tips.addtool(cb_option, "设置打印机参数", 0);
    return rt::no_value;
}

rt::EventResult w_dw_print_preview::resize(int, int newwidth, int newheight) {
    const int li_sx = 9, li_sy = 12;
    const int li_ww = cb_first->Width() + 6 * li_sx;
    dw_print->set_width(newwidth - li_ww - li_sx);
    dw_print->set_height(newheight - dw_print->Y() - li_sy);
    cb_first->set_x(newwidth - li_ww + 3 * li_sx);
    const int x = cb_first->X();
    for (ui::Control* c : std::initializer_list<ui::Control*>{cb_prior, cb_last, cb_next, cb_printer, cb_print, cb_exit,
                                                               cb_option, cb_5, cbx_rule, ddlb_pre, st_1})
        c->set_x(x);
    em_page->set_x(st_1->X() + st_1->Width() + 4);
    for (ui::Control* c : std::initializer_list<ui::Control*>{st_scale, st_font, em_font}) c->set_x(x);
    cb_font_1->set_x(em_font->X() + 9);
    cb_font_2->set_x(em_font->X() + em_font->Width() - cb_font_2->Width() - 9);
    return rt::no_value;
}

std::pair<int, int> w_dw_print_preview::minimum_work_space() const {
    // The page keeps a width and a height, and the column of controls shows
    // whole.
    const int li_sx = 9, li_sy = 12;
    int bottom = dw_print->Y() + 1;
    for (ui::Control* c : controls())
        if (c != dw_print) bottom = std::max(bottom, c->Y() + c->Height());
    return {cb_first->Width() + 7 * li_sx + 1, bottom + li_sy};
}

rt::EventResult w_dw_print_preview::closequery() {
    rt::message().LongParm = rt::Long(!ib_printed.is_null() && ib_printed.get() ? 1 : 0);
    return rt::no_value;
}

void w_dw_print_preview::ue_set_page() {
    ii_pagecount = static_cast<std::int16_t>(whole_number(dw_print->Describe("evaluate('pagecount()',1)").str()));
    int li_current_page = whole_number(dw_print->Describe("evaluate('page()',1)").str());
    em_page->set_text(rt::String(std::to_string(li_current_page) + "/" + std::to_string(ii_pagecount)));
}

void w_dw_print_preview::preview_zoom() {
    // The leading whole number of the text, with or without "%"; none, 0 or
    // less leaves the zoom as it is.
    int zoom = whole_number(ddlb_pre->Text.str());
    if (zoom > 0) dw_print->Modify(rt::String("datawindow.print.preview.zoom=" + std::to_string(zoom)));
}

void w_dw_print_preview::datawindow_zoom() {
    int li_scale = em_font->Text.str().empty() ? 100 : whole_number(em_font->Text.str());
    if (li_scale < 50) {
        em_font->set_text("50");
        li_scale = 50;
    }
    dw_print->Modify(rt::String("datawindow.zoom=" + std::to_string(li_scale)));
    // The zoom lays the pages out anew (the preview stays with the rows it
    // showed): the indicator shows the page and the count that follow.
    PostEvent("ue_set_page");
}

void w_dw_print_preview::zoom_step(int step) {
    if (em_font->Text.str().empty()) em_font->set_text("100");
    // The field holds three digits: the zoom stops at 999.
    int value = whole_number(em_font->Text.str()) + step;
    if (value > 999) value = 999;
    em_font->set_text(rt::String(std::to_string(value)));
    em_font->trigger_modified();
}

void w_dw_print_preview::printer_setup() {
    // Another printer, or other settings of it, may give another paper and
    // so other pages: the preview stays with the rows it showed and the
    // indicator follows, whether the setup was confirmed or cancelled.
    dw_print->core().keep_preview_place([] { win32::PrintSetup(); });
    dw_print->SetRedraw(true);
    ddlb_pre->trigger_modified();
    PostEvent("ue_set_page");
}

void w_dw_print_preview::print_options() {
    // A printer the options dialog chooses keeps the place there, at once:
    // the indicator follows.
    gf_dw_print(dw_print, true);
    PostEvent("ue_set_page");
}

void w_dw_print_preview::export_to_excel() {
    rt::String ls_pathname = "", ls_filename = "";
    rt::Integer ll_net = ui::GetFileSaveName("请选择文件", ls_pathname, ls_filename, "xls", "Excel文(*.xls),*.xls");
    if (ll_net.is_null() || ll_net.get() != 1) return;
    rt::Auto<host::n_cst_dw2excel> n_excel;  // the runtime makes it with the variable
    n_excel->of_settipswindow("w_tipsabc", "正在生成Excel文件,请稍候.....");
    n_excel->of_dw2excel(dw_print, ls_pathname);
}

}  // namespace printing
