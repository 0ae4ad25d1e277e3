/*
 * Builds the five grid controls by routing their events into the shared behaviours. Each
 * constructor sets size and scroll properties. The constructor event binds the control to the
 * host's transaction object, applies the saved layout and then, for classes with header looks,
 * draws the header, so the "XP" look is drawn on the columns' saved places. Clicks go to the
 * header sort, right clicks pop a menu, and mouse moves and timer ticks drive the hot-tracking.
 * The destructor event releases the hot-track object so its timer stops.
 */
#include "grid/grids.h"

#include "host/host.h"
#include "grid/menus.h"

namespace grid {
namespace {

constexpr const char* kAscending = "ico/UP.gif";
// u_dw names the ascending arrow file in lower case; the other sorting grids use the upper-case
// name.
constexpr const char* kAscendingLower = "ico/up.gif";

// Setup shared by every grid: the given size, no title, live scrolling and border style 5.
void size(DataWindowControl& c, int width, int height) {
    c.Resize(width, height);
    c.Title = "none";
    c.LiveScroll = true;
    c.BorderStyle = 5;
}

void bind_sqlca(DataWindowControl& c) {
    // Binds only when the host has set a transaction object; with none the control stays unbound
    // and no error is raised here.
    if (db::Transaction* sqlca = host::current().sqlca) c.SetTransObject(*sqlca);
}

}  // namespace

// ---------------------------------------------------------------------------
uo_dwtitlesort::uo_dwtitlesort()
    : HeaderSort(*this, kAscending), SavedLayout(*this, Apply::Everything), HeaderStyle(static_cast<DataWindowControl&>(*this)) {
    // The cast in the base list above selects HeaderStyle's DataWindowControl& constructor; *this
    // is itself a HeaderStyle, so passing it bare would also match HeaderStyle's copy constructor.
    size(*this, 704, 416);
    HScrollBar = true;
    VScrollBar = true;
    HSplitScroll = true;
}

rt::EventResult uo_dwtitlesort::constructor() {
    // Binding comes first so the saved layout and the header work on a bound control; the layout
    // is applied before build_header dresses the header texts.
    bind_sqlca(*this);
    of_setdw();
    build_header();
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort::destructor() {
    // Without this the hot-track object, and the timer it runs on this control's window, would
    // outlive the grid's events.
    release_hottrack();
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort::clicked(int, int, long row, DwObject* dwo) {
    return sort_on_header_click(row, dwo);
}

rt::EventResult uo_dwtitlesort::losefocus() {
    // Pushes any text still in the edit into the row buffer, so a value typed but not confirmed is
    // kept when focus leaves.
    AcceptText();
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort::rbuttondown(int, int, long, DwObject*) {
    pop_grid_menu<m_dweditgrid>(*this, MenuPlacement::FrameWindow);
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort::dwmousemove(int xpos, int ypos, long row, DwObject* dwo) {
    track_mouse(xpos, ypos, row, dwo);
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort::timer() {
    track_timer();
    return rt::no_value;
}

// ---------------------------------------------------------------------------
u_dw::u_dw() : HeaderSort(*this, kAscendingLower), HeaderStyle(static_cast<DataWindowControl&>(*this)) {
    size(*this, 1093, 572);
    HSplitScroll = true;
    Border = false;
}

// u_dw neither binds to sqlca nor applies a saved layout; it only draws the header.
rt::EventResult u_dw::constructor() {
    build_header();
    return rt::no_value;
}

rt::EventResult u_dw::destructor() {
    release_hottrack();
    return rt::no_value;
}

rt::EventResult u_dw::clicked(int, int, long row, DwObject* dwo) { return sort_on_header_click(row, dwo); }

rt::EventResult u_dw::dwmousemove(int xpos, int ypos, long row, DwObject* dwo) {
    track_mouse(xpos, ypos, row, dwo);
    return rt::no_value;
}

rt::EventResult u_dw::timer() {
    track_timer();
    return rt::no_value;
}

// ---------------------------------------------------------------------------
uo_dwtitlesort1::uo_dwtitlesort1() : HeaderSort(*this, kAscending), SavedLayout(*this, Apply::Everything) {
    size(*this, 704, 416);
    HScrollBar = true;
    VScrollBar = true;
    HSplitScroll = true;
}

// This class has no header looks, so it has no hot-tracking and needs no destructor or mouse-move
// handling.
rt::EventResult uo_dwtitlesort1::constructor() {
    bind_sqlca(*this);
    of_setdw();
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort1::clicked(int, int, long row, DwObject* dwo) {
    return sort_on_header_click(row, dwo);
}

rt::EventResult uo_dwtitlesort1::losefocus() {
    AcceptText();
    return rt::no_value;
}

rt::EventResult uo_dwtitlesort1::rbuttondown(int, int, long, DwObject*) {
    pop_grid_menu<m_dweditgrid>(*this, MenuPlacement::FrameWindow);
    return rt::no_value;
}

// ---------------------------------------------------------------------------
ue_dw::ue_dw() : SavedLayout(*this, Apply::Everything) { size(*this, 933, 644); }

rt::EventResult ue_dw::constructor() {
    bind_sqlca(*this);
    of_setdw();
    return rt::no_value;
}

rt::EventResult ue_dw::rbuttondown(int, int, long, DwObject*) {
    // OwnParent places the menu from this control's own position rather than the pointer in the
    // frame window.
    pop_grid_menu<m_dweditgrid>(*this, MenuPlacement::OwnParent);
    return rt::no_value;
}

// ---------------------------------------------------------------------------
uo_dwset::uo_dwset() : SavedLayout(*this, Apply::LabelsAndVisibility) {
    size(*this, 686, 400);
    // Lets ue_addrow be triggered by name; its Integer result becomes the event's result.
    on("ue_addrow", [this] { return rt::EventResult(ue_addrow().get()); });
}

rt::EventResult uo_dwset::constructor() {
    bind_sqlca(*this);
    of_setdw();
    return rt::no_value;
}

rt::EventResult uo_dwset::rbuttondown(int, int, long, DwObject*) {
    pop_grid_menu<m_dwedit>(*this, MenuPlacement::FrameWindow);
    return rt::no_value;
}

rt::Integer uo_dwset::ue_addrow() {
    rt::Long r = InsertRow(0);
    // A null InsertRow result is treated like a failed insert, -1.
    long row = r.is_null() ? -1 : r.get();
    ScrollToRow(row);
    SetColumn(1);
    SetFocus();
    // Clamped to the 16-bit Integer range: row 40000 returns 32767, while -1 passes through
    // unchanged.
    return static_cast<std::int16_t>(row > 32767 ? 32767 : row);
}

}  // namespace grid
