/*
 * Builds a sample window whose fields each open the date picker and write back what it returns.
 * Three picture buttons carry action callbacks, set at the end of the constructor, that call
 * pick_sle, pick_date and pick_datetime. Each of these reads its field, turns it into the picker's
 * parameter text and calls pick(). It then rewrites the field unless nothing was chosen. A double
 * click on a date or datetime column of the DataWindow does the same for the current row's item.
 * The two edit masks fill themselves in their constructor event.
 */
#include "datepicker/w_example.h"

#include "datepicker/w_calendar.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"

namespace datepicker {
namespace {

// The font every control of the window uses (12 point unless changed).
ui::Font arial(int points) { return ui::Font{"Arial", -points, 400, false, false, 0, 2, 2}; }

void place(ui::WindowObject& c, int x, int y, int width, int height) {
    c.Move(x, y);
    c.Resize(width, height);
}

// Returns the pointer it was given, so a control can be created, styled and stored in one
// expression.
ui::StaticText* label(ui::StaticText* st, const char* text) {
    st->Text = text;
    st->font = arial(12);
    st->TextColor = ui::colour::WindowText;
    st->BackColor = ui::colour::ButtonFace;
    st->FocusRectangle = false;
    return st;
}

// Opens the picker on `parm` and answers what it gave back; "" and null
// both mean: leave the field as it is.
rt::String pick(const rt::String& parm) {
    ui::OpenWithParm(w_calendar_var, ui::Parm(parm));
    // The answer is taken from the message object right after OpenWithParm returns.
    return rt::message().StringParm;
}

bool nothing_chosen(const rt::String& result) { return result.is_null() || result.empty(); }

}  // namespace

w_example::PickButton::PickButton() {
    PictureName = "Custom023!";
    OriginalSize = true;
    font = arial(12);
}

rt::EventResult w_example::PickButton::clicked() {
    // An empty action is skipped, so a button without one does nothing instead of throwing
    // std::bad_function_call.
    if (action) action();
    return rt::no_value;
}

rt::EventResult w_example::NowMask::constructor() {
    // The time mask gets now in its full pattern; the date mask gets today in the default date
    // format.
    if (with_time_) set_masked_text(rt::StringOf(rt::Now(), "yyyy-mm-dd hh:mm:ss"));
    else set_masked_text(rt::StringOf(rt::Today()));
    return rt::no_value;
}

w_example::w_example() {
    Title = "Untitled";
    ControlMenu = true;
    MinBox = true;
    MaxBox = true;
    Resizable = true;
    Center = true;
    set_size(2533, 1728);
    BackColor = ui::colour::ButtonFace;
    Icon = "AppIcon!";

    pb_3 = add<PickButton>("pb_3");
    place(*pb_3, 1248, 904, 101, 88);
    pb_3->TabOrder = 50;
    sle_1 = add<ui::SingleLineEdit>("sle_1");
    place(*sle_1, 626, 900, 736, 108);
    sle_1->TabOrder = 50;
    sle_1->Text = "none";
    sle_1->font = arial(12);
    sle_1->TextColor = ui::colour::WindowText;
    st_3 = label(add<ui::StaticText>("st_3"), "使用方法");
    place(*st_3, 169, 900, 457, 72);

    auto mask = [this](const char* name, bool with_time, int y, int width, int tab) {
        NowMask* m = add<NowMask>(name, with_time);
        place(*m, 1079, y, width, 92);
        m->TabOrder = tab;
        m->MaskDataType_ = with_time ? ui::MaskDataType::DateTime : ui::MaskDataType::Date;
        // The date-and-time mask carries an explicit pattern, while the date mask uses the
        // "[date]" mask.
        m->Mask = with_time ? "yyyy-mm-dd hh:mm:ss" : "[date]";
        m->Text = "none";
        m->font = arial(9);
        m->TextColor = ui::colour::WindowText;
        return m;
    };
    em_2 = mask("em_2", true, 752, 581, 40);
    pb_2 = add<PickButton>("pb_2");
    place(*pb_2, 1659, 756, 101, 88);
    pb_2->TabOrder = 40;
    pb_1 = add<PickButton>("pb_1");
    place(*pb_1, 1536, 648, 101, 88);
    pb_1->TabOrder = 30;
    em_1 = mask("em_1", false, 644, 457, 20);
    st_2 = label(add<ui::StaticText>("st_2"), "在字段值中双击打开日历");
    place(*st_2, 50, 24, 818, 72);
    st_1 = label(add<ui::StaticText>("st_1"), "partsbin 日期选择");
    place(*st_1, 206, 648, 466, 72);
    dw_1 = add<Sample>("dw_1");
    place(*dw_1, 165, 124, 1664, 508);
    dw_1->TabOrder = 10;
    dw_1->Title = "none";
    dw_1->LiveScroll = true;
    dw_1->BorderStyle = 5;
    dw_1->set_DataObject("d_example");

    // The buttons reach the pick methods only through these lambdas, which capture this.
    pb_3->action = [this] { pick_sle(); };
    pb_1->action = [this] { pick_date(); };
    pb_2->action = [this] { pick_datetime(); };
}

rt::EventResult w_example::open() {
    // Uses the same "yyyy-mm-dd" format that pick_sle sends and writes back.
    sle_1->set_text(rt::StringOf(rt::Today(), "yyyy-mm-dd"));
    return rt::no_value;
}

void w_example::pick_sle() {
    // The text " 2004-02-29 " trims to "2004-02-29", a 10-byte parameter, so the picker opens in
    // date mode.
    rt::Date ld_val = rt::DateOf(rt::Trim(sle_1->Text));
    rt::String result = pick(rt::StringOf(ld_val, "yyyy-mm-dd"));
    if (nothing_chosen(result)) return;
    // The answer is reformatted as "yyyy-mm-dd", so sle_1 keeps that form after each pick.
    ld_val = rt::DateOf(result);
    sle_1->set_text(rt::StringOf(ld_val, "yyyy-mm-dd"));
}

void w_example::pick_date() {
    rt::Date ld_val = rt::DateOf(em_1->Text);
    rt::String result = pick(rt::StringOf(ld_val));
    if (nothing_chosen(result)) return;
    ld_val = rt::DateOf(result);
    em_1->set_masked_text(rt::StringOf(ld_val));
}

void w_example::pick_datetime() {
    // "2004-02-29 13:45:10" is 19 bytes, so the picker opens in date-and-time mode.
    rt::String result = pick(em_2->Text);
    if (nothing_chosen(result)) return;
    // The answer is split by position: its first 10 bytes give the date and its last 8 the time.
    rt::DateTime ld_valtime = rt::DateTimeOf(rt::DateOf(rt::Left(result, 10)), rt::TimeOf(rt::Right(result, 8)));
    em_2->set_masked_text(rt::StringOf(ld_valtime));
}

rt::EventResult w_example::Sample::doubleclicked(int, int, long row, dw::DWObject* dwo) {
    if (Describe("datawindow.readonly") == rt::String("yes")) return 0;
    if (!dwo || dwo->Type() != rt::String("column")) return 0;
    rt::String ls_columnname = dwo->Name();
    // The first five letters of the column type, upper-cased, select the case: "date" gives
    // "DATE", "datetime" gives "DATET", while "time" and "decimal(2)" give "TIME" and "DECIM" and
    // open nothing.
    rt::String ls_datatype = rt::Upper(rt::Left(dwo->prop("coltype"), 5));
    if (ls_datatype != rt::String("DATE") && ls_datatype != rt::String("DATET")) return rt::no_value;
    // The day picked goes into the row the user double-clicked, and only
    // once that row is current: a press that could not leave a row holding
    // a refused value opens nothing, and that row keeps what was typed.
    if (row < 1 || GetRow().get() != row) return 0;
    const long ll_row = row;
    if (ls_datatype == rt::String("DATE")) {
        rt::Date ld_val = GetItemDate(ll_row, ls_columnname);
        rt::String result = pick(rt::StringOf(ld_val));
        if (nothing_chosen(result)) return rt::no_value;
        ld_val = rt::DateOf(result);
        // The chosen value goes into the row's buffer, and focus then returns to the grid.
        SetItem(ll_row, ls_columnname, rt::Any(ld_val));
        SetFocus();
        return 1;
    }
    if (ls_datatype == rt::String("DATET")) {
        rt::DateTime ld_valtime = GetItemDateTime(ll_row, ls_columnname);
        // The explicit 19-byte format makes the picker open in date-and-time mode.
        rt::String result = pick(rt::StringOf(ld_valtime, "yyyy-mm-dd hh:mm:ss"));
        if (nothing_chosen(result)) return rt::no_value;
        // The date is read from the whole answer and the time from its last 8 bytes.
        ld_valtime = rt::DateTimeOf(rt::DateOf(result), rt::TimeOf(rt::Right(result, 8)));
        SetItem(ll_row, ls_columnname, rt::Any(ld_valtime));
        SetFocus();
        return 1;
    }
    return rt::no_value;
}

}  // namespace datepicker
