// The DataWindow control: a window control showing one DataWindow object.
//
// Pointer input becomes the control's events with the row and the object
// under the pointer (hit testing in layout units, topmost object wins):
//   clicked(xpos, ypos, row, dwo)        on button down; 1 keeps the focus
//                                        where it is (no row/column change)
//   doubleclicked(xpos, ypos, row, dwo)  after the clicked of the first press
//   rbuttondown(xpos, ypos, row, dwo)
//   dwmousemove(xpos, ypos, row, dwo)    on every mouse move (event id 200)
//   dwnkey(key, keyflags)                key down; 1 = the DataWindow does not
//                                        act on the key (keyflags: Shift 1,
//                                        Ctrl 2); the keys an open list
//                                        takes, and Alt+Down and Alt+Up on a
//                                        list item, never raise it
//   dragwithin/dragdrop(source, row, dwo), dragleave(source)
//   scrollvertical(scrollpos)            the first row shown changed
// row is 0 in the header and where there is no row.  The same events are
// also raised by name ("clicked", "dwmousemove", ...) for handlers defined
// with on(): arguments xpos, ypos, row, dwo.  A user event bound to a
// notification with bind_notification ("enteranykey" or "ue_dwnkey" to
// "dwnkey") runs with the same arguments.  Engine messages (itemerror,
// dberror defaults) are shown in a message box titled DataWindow.Message.Title.
//
// The user's input on the current item follows the column's edit style (see
// dw::DataWindow::type, edit_key, press_item): typing, Backspace and Delete
// edit it (under its edit mask), a click or Space toggles a check box, a
// click, F4, Alt+Down or Alt+Up drop a drop-down list (ui::DroppedList, as
// the toolkit's list box drops its own), whose items a click, or the keys
// and Enter, choose.  An item that takes no input (ReadOnly, Protect,
// DisplayOnly) changes on none of them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datawindow/api.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"

namespace dw {
struct PreviewLayout;
}

namespace ui {

class DataWindowControl : public Control, public dw::DwApi {
public:
    DataWindowControl();
    rt::String ClassName() const override { return "datawindow"; }

    rt::String Title;
    bool HScrollBar = false;
    bool VScrollBar = false;
    bool HSplitScroll = false;
    bool LiveScroll = false;
    int BorderStyle = 0;
    bool Border = true;

    // The control and its DataWindow both hear of a redraw switch (the
    // engine's request log shows it).
    rt::Integer SetRedraw(bool on) {
        Control::SetRedraw(on);
        core().SetRedraw(on);
        return 1;
    }

    // The pointer position comes from the desktop.
    rt::String GetObjectAtPointer() override;
    rt::String GetBandAtPointer() override;

    // Binds a user event to one of the control's notifications: "dwnkey"
    // (key, keyflags) or "dwmousemove" (xpos, ypos, row, dwo).  Each time
    // the notification is raised the event runs with its arguments, after
    // the control's own event of that name; the first value returned by
    // them is the notification's result.
    void bind_notification(std::string_view notification, std::string event);

    // The user chooses an item of the open drop-down list by its display
    // text (the scripted user's choose_item): false when no list is open or
    // it has no such item.
    bool choose_list_item(const rt::String& text) override;

    // In the print preview: its pages as the view beside and above the bars
    // shows them now.
    dw::PreviewLayout preview_pages();

    // Standard actions.
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void on_double_click(int x, int y, std::uint32_t flags) override;
    void on_rbutton_down(int x, int y, std::uint32_t flags) override;
    void on_key_down(int vk, int keyflags) override;
    // The wheel scrolls the rows three a notch (the preview a tenth of the
    // view, or a page where a page fits), the current row stays; an open
    // list scrolls its items.
    void on_mouse_wheel(int x, int y, int notches) override;
    void on_text(const rt::String& text) override;
    void drag_within(Control& source, int x, int y) override;
    void drag_drop(Control& source) override;
    void drag_leave(Control& source) override;
    void focus_gained() override;
    void focus_lost() override;
    void capture_lost() override;
    void end_life() override;
    // Draws the DataWindow (render.cpp).
    void paint(gfx::Canvas& c) override;
    // The open list of the current item (ui::DroppedList) above the
    // window's controls, while the control has the focus.
    void paint_dropped(gfx::Canvas& c) override;
    gfx::Rect dropped_rect() const override { return list_shown_; }
    // The open list as it shows (placed for the control as it is now), or
    // nullptr when none shows.
    const DroppedList* shown_list();

protected:
    using Control::clicked;
    using Control::doubleclicked;
    using Control::rbuttondown;
    virtual rt::EventResult clicked(int xpos, int ypos, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult doubleclicked(int xpos, int ypos, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult rbuttondown(int xpos, int ypos, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult dwmousemove(int xpos, int ypos, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult dwnkey(int key, int keyflags) { return rt::no_value; }
    virtual rt::EventResult dragwithin(Control& source, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult dragdrop(Control& source, long row, dw::DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult dragleave(Control& source) { return rt::no_value; }
    virtual rt::EventResult scrollvertical(long scrollpos) { return rt::no_value; }
    void engine_message(const rt::String& title, const rt::String& text) override;
    void on_geometry_changed() override;

private:
    // Raises a notification by name (its virtual function and the user
    // events bound to it).
    rt::EventResult notify(const std::string& name, const rt::Args& args);
    rt::EventResult pointer_event(const char* name, int x, int y);
    std::vector<std::pair<std::string, std::string>> bound_;  // notification, user event
    std::pair<long, dw::DWObject*> under(int x, int y);
    int drag_x_ = 0, drag_y_ = 0;
    // The row and object the last press hit, before it scrolled anything:
    // the double click of the pair acts on them (press_row_ -1: no press).
    long press_row_ = -1;
    std::string press_object_;
    // The last press placed the caret in the open edit field: a drag
    // selects, a double click selects a word.
    bool selecting_ = false;
    // Pixels of the border around the DataWindow's picture (render.cpp).
    int frame_px() const;
    // The offset of the open edit field's text nearest to x (layout units
    // of the control).
    std::size_t field_offset(int x);
    // The open list of the current item shows while the control has the
    // focus: placed under the item (above it where the screen ends); one
    // the user dropped holds the mouse capture, so every press, release and
    // move comes to it; the window repaints where it lay and where it lies.
    DroppedList* list_showing();
    void place_list();
    void sync_list();
    gfx::Point window_px(int x, int y) const;
    gfx::Rect list_shown_;       // where the window last had the list drawn
    bool list_capture_ = false;  // the capture is held for the list
    // Enter and Tab: the text is accepted, then the focus moves on (Enter
    // to the same column of the next row, Tab to the next tab position,
    // wrapping to the next row; Shift+Tab back); it stays where there is
    // none.
    void move_on(int vk, bool back);

    // The scroll bars (scroll_bar.cpp).  With HScrollBar, one along the
    // bottom while the content is wider than the rows' area; its position is
    // the engine's HorizontalScrollPosition, its arrows scroll a line and
    // its track the area's width.  With VScrollBar, one along the right edge
    // while the rows do not all fit; its position is the first row shown,
    // its arrows scroll a row and its track the rows wholly shown (in the
    // print preview see scroll_bar.cpp).  The bars move the view, not the
    // current row; a press on one is no click of the DataWindow.
    int hscroll_bar_height() const;  // layout units; 0 without HScrollBar
    int vscroll_bar_width() const;   // layout units; 0 without VScrollBar
    // Places both bars for the control as it is now (a bar that does not
    // show gets an empty rectangle).
    void place_bars();
    // A press, a drag or the release on a bar: true when a bar took it.
    bool bar_press(int x, int y);
    bool bar_drag(int x, int y);
    bool bar_release();
    void scroll_horizontally(long long to);
    void scroll_vertically(long long to);  // 0-based: the first row (page) shown less 1
    // The print preview where a page is taller than the view: its top to
    // `top` pixels down the pages laid one under another.
    void scroll_preview_to(long long top);
    // The print preview's keys (arrows, Page keys, Home, End): true when
    // the key was one of them.
    bool preview_key(int vk);
    void paint_bars(gfx::Canvas& c);
    ScrollBar hbar_{false}, vbar_{true};

    // Dragging a grid's header (header_drag.cpp): a press near a column's
    // right border sizes the column, one on its header moves it; a press
    // released before it dragged is a click.
    struct HeaderDrag {
        enum class Kind { None, Size, Move } kind = Kind::None;
        std::string column;
        int width = 0;             // the sized column's width at the press
        int press_x = 0, press_y = 0, x = 0;  // layout units of the control
        std::uint32_t flags = 0;   // of the press
        bool dragging = false;     // the pointer left the double-click rectangle
        bool replaying = false;    // the press runs as a click
    };
    HeaderDrag header_drag_;
    // A press that starts a header drag: true when it took the press.
    bool header_press(int x, int y, std::uint32_t flags);
    void header_drag_to(int x, int y);
    // The release: true when a header press ends (as a drag or a click).
    bool header_release(int x);
    void size_column(const HeaderDrag& d, int x);
    void move_column(const std::string& column, int x);
    void paint_header_drag(gfx::Canvas& c);
    // The header band's span at y (layout units of the control).
    bool header_band_at(int y, int& top, int& height);
    // The column whose header lies under x, an index of `cols`; -1 for none.
    int header_column_at(const std::vector<dw::DataWindow::GridColumn>& cols, int x) const;
};

}  // namespace ui
