// uo_common_dw: preset properties, construction, the generic column titles
// of table UserUi, the retrieval guard and the small events.
#include "common_dw/uo_common_dw.h"

#include <string>

#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"

namespace common_dw {
namespace {

// The generic columns that table UserUi titles, in its order.
constexpr const char* kGeneric[11] = {"p_id",    "p_name",  "p_int",     "p_size",     "p_color",   "p_qty",
                                      "p_price", "p_total", "p_content", "p_content1", "p_content2"};

// The statement that reads them (one row, no WHERE; the text ends with a blank).
constexpr const char* kUserUiSelect =
    "select p_id , p_name , p_int , p_size , p_color , p_qty , p_price , p_total , p_content , p_content1 , "
    "p_content2 , p_idwidth , p_namewidth , p_intwidth , p_sizewidth , p_colorwidth , p_qtywidth , p_pricewidth , "
    "p_totalwidth , p_contentwidth , p_content1width , p_content2width , p_idshow , p_nameshow , p_intshow , "
    "p_sizeshow , p_colorshow , p_qtyshow , p_priceshow , p_totalshow , p_contentshow , p_content1show , "
    "p_content2show from UserUi ";

grid::HeaderSort::Options sort_options() {
    grid::HeaderSort::Options o;
    o.ascending_file = "ico/UP.gif";
    o.first_sorttype = "";
    o.spare_own_objects = true;
    return o;
}

}  // namespace

uo_common_dw::uo_common_dw()
    : HeaderSort(*this, sort_options()),
      SavedLayout(*this, Apply::Everything),
      HeaderStyle(static_cast<DataWindowControl&>(*this), HeaderList::Counted) {
    Resize(1298, 788);
    TabOrder = 10;
    HScrollBar = true;
    VScrollBar = true;
    HSplitScroll = true;
    LiveScroll = true;
    BorderStyle = 5;

    // Hooks: no behaviour of their own.
    for (const char* hook : {"about", "dwcommand", "mousedown", "mousemove", "ue_aftercolchange", "ue_beforecolchange",
                             "ue_itemchanged", "ue_key", "ue_addnewro"})
        on(hook, [] {});
    bind_message(273, "dwcommand");               // the command message of a child window
    bind_message(ui::msg::LButtonDown, "mousedown");  // flags, xpos, ypos
    // Appends an empty row; the current row, the focus and il_rowcount stay.
    on("ue_addnewrow", [this] { InsertRow(0); });
}

// ---------------------------------------------------------------------------
// Construction

rt::EventResult uo_common_dw::constructor() {
    db::Transaction* sqlca = host::current().sqlca;
    if (sqlca) SetTransObject(*sqlca);
    build_header();  // hot-track object, header text count, "XP" look
    apply_userui();
    of_setdw();
    if (rt::Len(DataObject()).get() > 0) {
        if (sqlca) SetTransObject(*sqlca);
        Modify("DataWindow.Message.Title='错误：'");
        ii_colcount = rt::IntegerOf(Describe("datawindow.column.count"));
        const rt::String processing = Describe("Datawindow.Processing");
        ii_dwstyle = !processing.is_null() && rt::IntegerOf(processing) == rt::Integer(0) ? 1 : 0;
        uf_gethavetabcols();
    }
    return rt::no_value;
}

void uo_common_dw::apply_userui() {
    rt::String title[11], show[11];
    rt::Integer width[11];
    std::vector<db::Target> into;
    for (auto& t : title) into.push_back(&t);
    for (auto& w : width) into.push_back(&w);
    for (auto& s : show) into.push_back(&s);
    // The outcome is not looked at: without a row (or a table) the titles
    // stay empty, the widths 0 and the flags empty.
    if (db::Transaction* sqlca = host::current().sqlca) sqlca->SelectInto(kUserUiSelect, {}, into);

    for (int i = 0; i < 11; ++i) {
        const rt::String text = title[i].is_null() ? rt::String::null() : rt::String(dw::escape_literal(title[i].str(), '\''));
        Modify(rt::String(std::string(kGeneric[i]) + "_t.text='") + text + rt::String("'"));
    }
    for (int i = 0; i < 11; ++i)
        Modify(rt::String(std::string(kGeneric[i]) + ".width='") + rt::StringOf(width[i]) + rt::String("'"));
    // Only the exact flag "1" keeps a column; a null flag leaves it as designed.
    for (int i = 0; i < 11; ++i)
        if (!show[i].is_null() && show[i].str() != "1") Modify(rt::String(std::string(kGeneric[i]) + ".visible=false"));
}

rt::EventResult uo_common_dw::destructor() {
    release_hottrack();
    return rt::no_value;
}

// ---------------------------------------------------------------------------
// Events

rt::EventResult uo_common_dw::clicked(int, int, long row, DwObject* dwo) {
    sort_on_header_click(row, dwo);
    return rt::no_value;
}

rt::EventResult uo_common_dw::losefocus() {
    AcceptText();
    return rt::no_value;
}

rt::EventResult uo_common_dw::dwmousemove(int xpos, int ypos, long row, DwObject* dwo) {
    track_mouse(xpos, ypos, row, dwo);
    // The mousemove hook shares the notification.
    raise("mousemove", {rt::Arg(xpos), rt::Arg(ypos), rt::Arg(row), rt::Arg(static_cast<rt::PowerObject*>(dwo))});
    return rt::no_value;
}

rt::EventResult uo_common_dw::timer() {
    track_timer();
    return rt::no_value;
}

rt::EventResult uo_common_dw::rowfocuschanged(long currentrow) {
    if (currentrow != 0) {
        SelectRow(0, false);
        SelectRow(currentrow, true);
    }
    return rt::no_value;
}

rt::EventResult uo_common_dw::retrievestart() {
    if (ib_isretrieving.get()) return 1;  // one retrieval at a time
    SetRedraw(false);
    ib_isretrieving = true;
    ib_cancelretrieve = false;
    return rt::no_value;
}

rt::EventResult uo_common_dw::retrieveend(long) {
    end_retrieval();
    return rt::no_value;
}

// A retrieval that fails ends with this event instead of retrieveend, so
// the guard ends here too: the next retrieval runs and the control paints.
rt::EventResult uo_common_dw::dberror(long, const rt::String& sqlerrtext, const rt::String&, Buffer, long) {
    is_saveerror = sqlerrtext.is_null() ? rt::String("") : sqlerrtext;
    if (ib_isretrieving.get()) end_retrieval();
    return 1;
}

void uo_common_dw::end_retrieval() {
    ib_isretrieving = false;
    SetRedraw(true);
}

rt::Integer uo_common_dw::of_parsetoarray(const rt::String& as_source, const rt::String& as_delimiter,
                                          rt::Array<rt::String> as_array) {
    return HeaderStyle::of_parsetoarray(as_source, as_delimiter, as_array);
}

void uo_common_dw::error_box(const rt::String& text) {
    rt::MessageBox("错误:", text, rt::Icon::StopSign, rt::Buttons::OK);
}

}  // namespace common_dw
