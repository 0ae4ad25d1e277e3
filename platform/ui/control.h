// The base of everything that has a window: ui::WindowObject (geometry,
// visibility, the platform window id, the pointer, messages bound to events,
// child controls) and ui::Control, the base of every control.
//
// Writing a control class
//   A control of the library derives from a platform control (CommandButton,
//   StaticText, ..., or Control itself for a new kind) and overrides its
//   virtual events or defines events by name:
//       class uo_sle : public ui::SingleLineEdit {
//       public:
//           uo_sle() { bind_message(512, "ue_mousemove"); on("ue_mousemove", ...); }
//       };
//   Geometry is in layout units relative to the parent.  A control gets its
//   window id when its window opens (before its constructor event) and loses
//   it when the window is destroyed; its timers (SetTimer keyed by that id,
//   see platform/runtime/system.h) stop then.
//
// Where the DataWindow control plugs in
//   ui::DataWindowControl (platform/datawindow) derives from ui::Control.  It
//   overrides the pointer hooks (on_lbutton_down/up, on_mouse_move,
//   on_rbutton_down, on_double_click) to raise its own events with the row
//   and the object under the pointer (clicked(xpos, ypos, row, dwo) on button
//   down, the runtime event id 200 mouse move), on_key_down for its edit
//   keys, deliver_timer for the hot-track timer, and the drag hooks
//   (drag_within, drag_drop, drag_leave) for its row lists.  Everything else
//   (focus, tab order, visibility, parent links, Send, timers) it inherits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/ui/units.h"

namespace ui {

class Window;
class Control;

// Window message ids the toolkit routes (wParam/lParam as Windows sends them).
namespace msg {
inline constexpr std::uint32_t Size = 5;
inline constexpr std::uint32_t Enable = 10;
inline constexpr std::uint32_t Paint = 15;
inline constexpr std::uint32_t WinIniChange = 26;
inline constexpr std::uint32_t SetCursor = 32;
inline constexpr std::uint32_t SetFont = 48;
inline constexpr std::uint32_t GetFont = 49;
inline constexpr std::uint32_t KeyDown = 256;
inline constexpr std::uint32_t KeyUp = 257;
inline constexpr std::uint32_t SysCommand = 274;       // WM_SYSCOMMAND: wParam one of the sys:: commands
inline constexpr std::uint32_t NCLButtonDblClk = 163;  // wParam the hit-test code (kHitCaption)
inline constexpr std::uint32_t Timer = 275;
inline constexpr std::uint32_t MouseMove = 512;
inline constexpr std::uint32_t LButtonDown = 513;
inline constexpr std::uint32_t LButtonUp = 514;
inline constexpr std::uint32_t LButtonDblClk = 515;
inline constexpr std::uint32_t RButtonDown = 516;
inline constexpr std::uint32_t RButtonUp = 517;
// wParam: the wheel's turn in its high word (120 a notch, above 0 away from
// the user), the buttons' flags in its low word; lParam: the point.
inline constexpr std::uint32_t MouseWheel = 522;
inline constexpr int kWheelDelta = 120;
inline constexpr std::uint32_t User = 1024;
}  // namespace msg

// The system's commands (WM_SYSCOMMAND's wParam, low four bits ignored).
namespace syscmd {
inline constexpr std::uint32_t Minimize = 0xF020;
inline constexpr std::uint32_t Maximize = 0xF030;
inline constexpr std::uint32_t Close = 0xF060;
inline constexpr std::uint32_t Restore = 0xF120;
}  // namespace syscmd
// The hit-test code of the title bar (HTCAPTION).
inline constexpr std::uint32_t kHitCaption = 2;

// lParam of a mouse message: x in the low word, y in the high word (pixels).
constexpr std::int32_t make_lparam(int lo, int hi) noexcept {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(lo & 0xFFFF));
}
constexpr int lparam_lo(std::int32_t l) noexcept { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int lparam_hi(std::int32_t l) noexcept { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// Mouse-key flags of mouse messages (MK_*).
inline constexpr std::uint32_t kLeftButtonFlag = 1;
inline constexpr std::uint32_t kRightButtonFlag = 2;
inline constexpr std::uint32_t kShiftKeyFlag = 4;
inline constexpr std::uint32_t kControlKeyFlag = 8;

enum class Position { ToTop, ToBottom, Behind };
enum class DragMode { Begin, End, Cancel };

// Windows and controls.
class WindowObject : public rt::PowerObject {
public:
    WindowObject();
    ~WindowObject() override;

    // --- geometry (layout units, parent coordinates) ------------------------
    int X() const noexcept { return x_; }
    int Y() const noexcept { return y_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void set_x(int v) { Move(v, y_); }
    void set_y(int v) { Move(x_, v); }
    void set_width(int v) { Resize(v, height_); }
    void set_height(int v) { Resize(width_, v); }
    virtual rt::Integer Move(int x, int y);
    virtual rt::Integer Resize(int width, int height);
    // Origin of the client area on the (fake) screen, in layout units.
    virtual int screen_x() const;
    virtual int screen_y() const;
    // The pointer relative to this object, in layout units.
    rt::Integer PointerX() const;
    rt::Integer PointerY() const;

    // --- state -------------------------------------------------------------
    bool Visible() const noexcept { return visible_; }
    bool Enabled() const noexcept { return enabled_; }
    virtual void set_visible(bool v);
    virtual void set_enabled(bool v);
    rt::Integer Show() {
        set_visible(true);
        return 1;
    }
    rt::Integer Hide() {
        set_visible(false);
        return 1;
    }
    rt::String Tag;
    std::int32_t BackColor = colour::ButtonFace;
    // Pointer shape over it: "Arrow!", "HyperLink!", a cursor file, ...
    rt::String Pointer = "Arrow!";
    // Redraw switch (SetRedraw): while off, invalidating paints nothing;
    // switching it on repaints the object once.
    rt::Integer SetRedraw(bool on);
    bool redraw() const noexcept { return redraw_; }

    // --- window style and pixels ------------------------------------------------
    // The style word (GWL_STYLE): WS_CHILD | WS_VISIBLE and the control's
    // own bits; a button's low four bits are its type (11 owner-drawn).
    std::uint32_t Style = 0x50000000u;
    // Client rectangle in pixels (left and top 0).
    gfx::Rect client_px() const;
    // The client area's place on its window's surface (pixels); a window's
    // own is its whole client area.
    virtual gfx::Rect surface_rect() const;
    // Marks the object for repainting: a WM_PAINT reaches it (and whatever
    // overlaps it) once the current script and the work posted before have
    // run.  Nothing happens while its redraw switch is off or it is hidden.
    void InvalidateRect();
    // Drawing in the plain look of the control (the standard processing of
    // WM_PAINT): `c` has its origin at the client area's top left corner
    // and is clipped to it.
    virtual void paint(gfx::Canvas& c);

    // --- child controls (window, custom user object) -------------------------
    // Declares a child control in creation order; call from the constructor.
    // Where controls overlap, the one declared first is in front (the order
    // of the control list is front to back); SetPosition changes it.
    template <class T, class... A>
    T* add(const rt::String& name, A&&... a) {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* p = c.get();
        adopt_child(std::move(c), name);
        return p;
    }
    // Control[]: the children in creation order.
    std::vector<Control*> controls() const;
    // A control by name, searching nested user objects too.
    Control* control(std::string_view name) const;
    template <class T>
    T* control_as(std::string_view name) const {
        return dynamic_cast<T*>(control(name));
    }
    // The valid children from the back to the front (the z-order: controls
    // created together stand front to back in control-list order, SetPosition
    // moves one). Painting goes this way; child_at looks the other way.
    std::vector<Control*> controls_back_to_front() const;
    // Topmost visible child at a point in this object's client coordinates
    // (nested user objects searched), or nullptr.
    Control* child_at(int x, int y) const;
    // The window that holds this object (itself for a window).
    virtual Window* window() const = 0;

    // --- messages ----------------------------------------------------------
    // Binds a user event to a window message id: when the message reaches
    // this object the event runs with the message's parameters (mouse
    // messages: flags, xpos, ypos in pixels; key messages: key, keyflags;
    // WM_SIZE: sizetype, width, height; WM_ENABLE: enable; others: wparam,
    // lparam), and the message object's Number, WordParm and LongParm hold
    // the message.  A value returned by the event ends the message with that
    // result; no value lets the standard processing follow.
    void bind_message(std::uint32_t msg_id, std::string event);
    std::int32_t deliver_message(std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam) override;
    // Runs the events bound to a message; the value of the first that
    // returned one, else nothing.
    std::optional<std::int32_t> route_message(std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam);
    // Standard processing of a message nobody consumed (a control maps the
    // pointer and key messages to its standard actions; a message without
    // one raises the `other` event with wparam and lparam).
    virtual std::int32_t default_message(std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam);
    // The font handle WM_GETFONT answers: the one WM_SETFONT gave, else the
    // object's own font (a handle made once per font and released with the
    // object), 0 for the system font.
    virtual std::int32_t font_handle();

    // Creates the window ids and runs the constructor events of the
    // children (each after its own children), in creation order.
    void create_children();
    // Runs the destructor events of the children and invalidates them.
    void destroy_children();
    void end_life() override;

protected:
    void adopt_child(std::unique_ptr<Control> c, const rt::String& name);
    // Takes the mouse capture from a control held by this object (or this
    // control): a press in progress there ends without a click.
    void drop_capture_inside();
    std::vector<std::unique_ptr<Control>>& children() noexcept { return children_; }
    virtual void on_geometry_changed() {}
    // WM_SIZE with the new client size in pixels, when the size changed.
    void size_changed(int old_width, int old_height);

    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::int32_t set_font_ = 0;   // from WM_SETFONT
    bool visible_ = true;
    bool enabled_ = true;
    bool redraw_ = true;

private:
    friend class Control;
    std::vector<std::unique_ptr<Control>> children_;
    std::vector<std::pair<std::uint32_t, std::string>> bound_;
};

class Control : public WindowObject {
public:
    Control();

    // The window or user object that holds the control.
    WindowObject* parent_object() const noexcept { return dynamic_cast<WindowObject*>(GetParent()); }
    Window* window() const override;
    int screen_x() const override;
    int screen_y() const override;

    // --- focus and tab order -------------------------------------------------
    int TabOrder = 0;
    // Whether the control can hold the focus at all (statics and group boxes
    // cannot).
    virtual bool focusable() const { return true; }
    rt::Integer SetFocus();
    // The focus comes by the keyboard (Tab, Shift+Tab): as SetFocus; an
    // edit selects its text first.
    virtual rt::Integer focus_from_keyboard() { return SetFocus(); }
    // Whether the control is its window's focus (kept while the window is
    // inactive, and given back when it is activated again).
    bool has_focus() const;
    // Whether the keys go to the control: it is the focus of the active
    // window.  Only that control shows a caret or a focus mark.
    bool has_keyboard_focus() const;

    // --- z-order -------------------------------------------------------------
    rt::Integer SetPosition(Position p);
    rt::Integer BringToTop() { return SetPosition(Position::ToTop); }
    // Place among its siblings: higher is drawn later, on top.
    std::uint64_t z_order() const noexcept { return z_; }

    // --- drag and drop -------------------------------------------------------
    rt::Integer Drag(DragMode m);
    rt::String DragIcon;
    bool DragAuto = false;

    // --- pointer and keyboard input ----------------------------------------------
    // Input from the user (the test driver): the window message goes to the
    // bound events first and, when none consumed it, the standard action
    // below runs.  x, y in layout units relative to the control.  A control
    // that does not take input (takes_input) gets none of it: neither its
    // bound events nor its standard actions run, and a press on it is no
    // press of it.  A press on a control of a window that is not active
    // activates that window first.  Messages a script sends reach it all
    // the same.
    void mouse_input(std::uint32_t msg_id, int x, int y, std::uint32_t flags);
    void key_input(std::uint32_t msg_id, int vk);
    // Whether the user's pointer and keys reach the control: it and every
    // object that holds it are enabled, it shows, and no response window
    // blocks its window.
    bool takes_input() const;

    // --- what shows ---------------------------------------------------------------
    // The one rule of what shows: the Visible flags up the holder chain, in
    // a window that is shown and not minimized (Window::shows); not
    // geometry (a control placed outside its holder's rectangle, as the
    // date picker's drop button lies, shows).  What does not show takes no
    // focus, no keys and no default or cancel press, and is no tab stop.
    // shown_in_window: it and every object that holds it, up to its window,
    // are Visible.
    bool shown_in_window() const;
    bool shows() const;
    // Whether the control may keep its window's focus: it takes the focus
    // at all, shows in its window, and it and its holders are enabled.  A
    // focus that does not is moved on when the script that hid or
    // disabled it ends (Desktop::note_shown_change).
    bool holds_focus() const;
    // Current keyflags from the key-state table (1 Shift, 2 Ctrl).
    static int keyflags();
    // Sent messages: pointer and key messages reach the standard actions.
    std::int32_t default_message(std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam) override;

    // Standard actions (x, y in layout units relative to the control).
    virtual void on_mouse_move(int x, int y, std::uint32_t flags);
    virtual void on_lbutton_down(int x, int y, std::uint32_t flags);
    virtual void on_lbutton_up(int x, int y, std::uint32_t flags);
    virtual void on_double_click(int x, int y, std::uint32_t flags);
    virtual void on_rbutton_down(int x, int y, std::uint32_t flags);
    virtual void on_rbutton_up(int x, int y, std::uint32_t flags);
    virtual void on_key_down(int vk, int keyflags);
    virtual void on_key_up(int vk, int keyflags);
    // The mouse wheel turned over the control: notches above 0 away from
    // the user (up).  Controls that scroll scroll; others ignore it.
    virtual void on_mouse_wheel(int x, int y, int notches) {}
    // Typed characters (GBK bytes); edits take them.
    virtual void on_text(const rt::String& text) {}
    // The user chooses the item with this text in the control's list (a
    // drop-down list box, or the open list of a DataWindow column); false
    // when the control shows no such item.
    virtual bool choose_list_item(const rt::String& text) { return false; }
    // The part of the control the pointer finds (hit testing, the scripted
    // user's clicks by default): its top hit_height() layout units.  A
    // drop-down list is only its field: its height is that of its dropped
    // list, which lies over whatever is below only while it is dropped.
    virtual int hit_height() const { return Height(); }
    // What the control shows above every control of its window (a dropped
    // list): the paint pass draws it last, for the focused control, on
    // the window's client area (the screen's picture draws all of it, also
    // past the window's edge); the pointer finds the control there first.
    virtual void paint_dropped(gfx::Canvas& /*window*/) {}
    virtual gfx::Rect dropped_rect() const { return {}; }  // pixels of the window's client area
    // Drag hooks on a possible drop target.
    virtual void drag_enter(Control& source);
    virtual void drag_within(Control& source, int x, int y);
    virtual void drag_leave(Control& source);
    virtual void drag_drop(Control& source);

    // Standard focus changes: the control is painted again (its caret,
    // focus rectangle or selection shows or goes), then getfocus/losefocus
    // run.  Every change of the keys' control comes here: SetFocus, and
    // the activation of another window.
    virtual void focus_gained();
    virtual void focus_lost();
    // The mouse capture went to another control or was released: a press
    // in progress is over without a click.
    virtual void capture_lost() { pressed_ = false; }

    gfx::Rect surface_rect() const override;
    // Hiding the control (or the user object that holds it) first takes the
    // mouse capture from it or a control inside it, as disabling does; a
    // focus held by it or inside it moves on to the next tab stop of the
    // window that shows when the script that hid it ends and it is still
    // hidden (Desktop::note_shown_change).
    void set_visible(bool v) override;
    // Disabling the control (or the user object that holds it) first takes
    // the mouse capture from it or a control inside it, so that a press in
    // progress ends without a click; then WM_ENABLE reaches it.  A focus
    // held by it or inside it moves on to the next tab stop of the window
    // (none left: the window holds no focus) when the script that disabled
    // it ends and it is still disabled: a button that disables itself while
    // its script runs and enables itself at the end keeps the focus.
    void set_enabled(bool v) override;
    rt::Integer Move(int x, int y) override;
    rt::Integer Resize(int width, int height) override;
    void end_life() override;

protected:
    // Events of every control.
    virtual rt::EventResult clicked() { return rt::no_value; }
    virtual rt::EventResult doubleclicked() { return rt::no_value; }
    virtual rt::EventResult rbuttondown() { return rt::no_value; }
    virtual rt::EventResult getfocus() { return rt::no_value; }
    virtual rt::EventResult losefocus() { return rt::no_value; }
    virtual rt::EventResult timer() { return rt::no_value; }
    virtual rt::EventResult other(std::uint32_t wparam, std::int32_t lparam) { return rt::no_value; }

    // A point in the control's own layout units lies on it.
    bool is_over(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    bool pressed_ = false;

private:
    friend class WindowObject;
    std::uint64_t z_ = 0;  // z-order among siblings: higher is on top
};

// Where the pointer is, the focus, capture and drag state: one desktop per
// application (see desktop.h).
class Desktop;
Desktop& desktop();

}  // namespace ui
