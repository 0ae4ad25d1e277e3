// Windows: types, opening (with a parameter) and closing (with a value),
// the modal loop of response windows, closequery, resize, centring, focus,
// the default and cancel buttons, Timer(n).
//
// Writing a window class
//   class w_example : public ui::Window {
//   public:
//       ui::CommandButton* cb_1 = add<ui::CommandButton>("cb_1");   // creation order
//       w_example() { type = ui::WindowType::Response; Title = "Untitled"; set_size(2533, 1728); }
//   protected:
//       rt::EventResult open() override { ... rt::message().StringParm ... }
//   };
//   and one global per class through which it is opened:
//       inline ui::WindowVar<w_example> w_example_var;
//       ui::OpenWithParm(w_example_var, "2026-01-05");
//
// A window's menu bar: ChangeMenu<m_frame>() gives it one (see menu.h); the
// bar takes a line of the frame between the title bar and the client area.
//
// Opening: the window gets its id, its controls are created in declaration
// order (constructor events), it is centred when asked; a window whose state
// is Maximized then takes the size of its workspace (the screen, or the
// client area of the parent of a child window or an MDI sheet) at 0, 0 and
// gets its `resize` event (size type 2, the new client size); then `open` runs and
// the first control in tab order takes the focus (unless a script set it).  A
// response window then runs a nested loop: OpenWithParm returns only after
// it has closed, and the opener reads the message object.  Closing runs
// `closequery` (a returned 1 keeps the window open), `close`, the controls'
// destructor events, stops the timers of the window and its controls, drops
// what was posted to them, and closes the windows it owns first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/system.h"
#include "platform/ui/control.h"
#include "platform/ui/menu.h"

namespace ui {

class CommandButton;

enum class WindowType { Main, Child, Popup, Response, MDI, MDIHelp };

// The frame of a headless window, in pixels: a border round it, a title bar
// and, when it has a menu, a menu bar above the client area.
inline constexpr int kBorderPx = 3;
inline constexpr int kTitlePx = 22;
inline constexpr int kMenuBarPx = 20;
// A minimized window shows only its title bar, this wide.
inline constexpr int kMinimizedPx = 160;
enum class WindowState { Normal, Minimized, Maximized };
const char* window_type_name(WindowType t) noexcept;  // "Main!", ...

class Window : public WindowObject {
public:
    Window();
    ~Window() override;

    // --- painter properties ----------------------------------------------------
    WindowType type = WindowType::Main;
    WindowState state = WindowState::Normal;
    rt::String Title;
    rt::String Icon;
    bool TitleBar = true;
    bool ControlMenu = true;
    bool MinBox = false;
    bool MaxBox = false;
    bool Resizable = false;
    bool Border = true;
    bool ClientEdge = false;
    bool Center = false;  // centred when opened
    rt::String MenuName;
    void set_size(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void set_position(int x, int y) {
        x_ = x;
        y_ = y;
    }

    // --- menu bar ------------------------------------------------------------
    // The menu bar (nullptr: none).
    Menu* MenuID() const;
    // Gives the window a new menu bar of class M (made as `create` makes an
    // object); the one it had is destroyed.  The menu's ParentWindow is this
    // window, and it is destroyed with the window.  On an open window the
    // work space shrinks or grows by the bar (a resize event follows).
    template <class M>
    M* ChangeMenu() {
        rt::Ref<M> m = rt::create<M>();
        set_menu(m.get());
        return m.get();
    }
    // The drop-down of a menu-bar item shown (the top-level item whose items
    // show under it; nullptr closes it).  Pictures of the window show it.
    void show_drop_down(MenuItem* top);
    MenuItem* drop_down() const;

    // --- tree --------------------------------------------------------------
    Window* window() const override { return const_cast<Window*>(this); }
    Window* ParentWindow() const noexcept { return parent_window_.get(); }
    // Whether the window lies inside its parent's client area (moved in its
    // coordinates, drawn over it, maximized to it): a child window, or a
    // sheet of an MDI frame (any window but a response or popup window
    // opened with the frame as its parent).
    bool inside_parent() const;
    // The frame in pixels: the border on each side, and everything above the
    // client area (border, title bar, menu bar).
    int border_px() const noexcept { return Border ? kBorderPx : 0; }
    int frame_top_px() const;
    // MDI sheets of a frame.
    Window* GetFirstSheet() const;
    Window* GetNextSheet(const Window* sheet) const;

    // The part of the work space an MDI frame's sheets lie in (layout
    // units, from the work space's top left corner): sheets are placed in
    // it, a maximized sheet fills it, minimized sheets' title bars stand
    // along its bottom, and sheets are drawn and hit only inside it.  The
    // whole work space by default; a frame with a bar of its own in the
    // work space (a status strip) leaves the bar out, as the frame's menu
    // bar lies outside the work space.  A frame whose area changes other
    // than by a resize calls sheet_area_changed, so its maximized sheets
    // fill it again.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    virtual Area sheet_area() const { return {0, 0, WorkSpaceWidth(), WorkSpaceHeight()}; }
    void sheet_area_changed();
    // A sheet of an MDI frame (not a child window, nor a dialog it owns).
    bool is_sheet() const;

    int screen_x() const override;
    int screen_y() const override;
    // Client area in layout units.
    int WorkSpaceWidth() const;
    int WorkSpaceHeight() const;
    int WorkSpaceX() const { return screen_x(); }
    int WorkSpaceY() const { return screen_y(); }

    rt::Integer Resize(int width, int height) override;
    // Activates the window and puts it above the others.
    rt::Integer BringToTop();

    // --- the frame: minimized, maximized, sized by the user --------------------
    // Every change of size or state takes the one path a script's Resize
    // takes: WM_SIZE when the size changed, the `resize` event with the size
    // type (0 restored or sized, 1 minimized, 2 maximized) and the new
    // work-space size, a repaint; maximized windows inside it follow.
    // Maximizing fills the workspace (see opening above); minimizing leaves
    // the size and the layout as they are and shows only a title bar (a
    // sheet's at the bottom of its frame, another window's on the taskbar,
    // not on the screen's picture); restoring gives back the size and
    // place the window had before (a minimized window that was maximized
    // is maximized again).  Setting WindowState from a script does the
    // same, whatever boxes the window has (`state` reads it).
    void set_window_state(WindowState s);
    // WM_SYSCOMMAND as the system handles it: Minimize and Maximize need
    // the window's box, Restore undoes either, Close closes as the close
    // box does.  The boxes of the title bar and its double click (which
    // toggles maximized and restored, on a window with a maximize box) send
    // these.
    void sys_command(std::uint32_t command);
    // The edges and corners of a sizing border.
    enum class Edge { Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
    // The user drags an edge or corner of the border by dx, dy layout
    // units: only a resizable window in its normal state is sized; the
    // opposite edges stay where they are, and the work space never gets
    // smaller than minimum_work_space.
    void drag_edge(Edge e, int dx, int dy);
    // Where a minimized sheet's title bar stands, in pixels of its frame's
    // client area: side by side along the bottom of the frame's sheet
    // area, each in the place it took when it was minimized (the first
    // free one; a row higher when a row is full).  Empty for any other
    // window.
    gfx::Rect minimized_bar_rect() const;
    // The smallest work space (layout units) the window's layout needs:
    // what the user's sizing stops at (WM_GETMINMAXINFO's tracking size).
    // A window class whose resize event lays out its controls says here
    // how small that may go; the default keeps only the system's smallest
    // window.
    virtual std::pair<int, int> minimum_work_space() const { return {0, 0}; }

    // --- focus and buttons -------------------------------------------------------
    Control* GetFocus() const noexcept { return focus_.get(); }
    // The button pressed by Enter / Esc (Default / Cancel set on it).
    Control* default_button() const;
    Control* cancel_button() const;
    // Next control in tab order after `from` (nullptr: the first); wraps.
    Control* next_in_tab_order(const Control* from, bool backwards = false) const;
    // The tab stops in tab order: visible, enabled controls that take the
    // focus, in visible and enabled holders.
    std::vector<Control*> tab_stops() const;
    // The tab stops that follow `from` in tab order, wrapping, whether
    // `from` is one itself or no longer (hidden or disabled): where a focus
    // that may not stay goes, the first that takes it.  From a control
    // outside the tab order: every tab stop, the first first.
    std::vector<Control*> tab_stops_after(const Control* from) const;
    // The dialog keys of the window, for a key down that the focused control
    // `from` (nullptr: the window holds no focus) leaves to it: Tab and
    // Shift+Tab move the focus in tab order, Enter presses the default
    // button and Esc the cancel button (an owner-drawn one gets its clicked
    // event posted, as a click posts it).
    void dialog_key(int vk, int keyflags, const Control* from);

    // --- keys that belong to the window ------------------------------------------
    // The user's keys reach the active window before its focused control
    // (Desktop::key_input): the menu bar's keys, the MDI keys and Alt+letter.
    // The window whose menu bar the keys reach: this one when it has a bar,
    // else the frame of a sheet (nullptr: none).
    Window* menu_bar_window();
    // The MDI frame of a sheet, or the frame itself (nullptr: neither).
    Window* mdi_frame();
    // The control Alt+letter acts on: the first in tab order (those without
    // a tab order after the others) of the visible, enabled command,
    // picture and skinned buttons, check boxes, radio buttons, static texts
    // and group boxes in visible, enabled holders whose text marks `letter`
    // (upper case) with "&".
    Control* mnemonic_control(char letter) const;
    // Alt+letter acts as a click on the control carrying the letter: the
    // focus moves there first, so the field being edited ends its edit
    // (losefocus: modified, a DataWindow's AcceptText); when a dialog comes
    // up meanwhile (a value refused there) the press stops, as the dialog
    // takes the release of a click.  Then a button is pressed, a check box
    // toggled, a radio button checked (clicked follows).  A static text or
    // group box takes no focus: the first tab stop inside a group box's
    // frame does, else the tab stop created after the label.  Without such
    // a control, a response window does nothing
    // and any other the menu of its bar (menu_bar_window) that the letter
    // marks drops down.  A minimized window's controls take no letters.
    // False when nothing carries the letter.
    bool mnemonic(char letter);
    // The menu bar takes the keys after Alt or F10 (an item of the bar
    // highlighted) and after Alt+letter (its drop-down open, its first
    // item highlighted), until an item is chosen, Esc from the bar, Alt or
    // F10 again: Left and Right go along the bar, Down and Enter drop the
    // highlighted item down, Up and Down go through the drop-down, Enter or
    // an item's letter chooses it, Esc closes the drop-down.
    bool menu_keys() const noexcept { return menu_keys_; }
    // The highlighted item: on the bar, or in the open drop-down.
    MenuItem* hot_item() const;
    void enter_menu_keys();
    void leave_menu_keys();
    // A key down while the bar takes the keys.
    void menu_key(int vk);
    // Chooses an item of the bar (`path`: how the journal names it): the
    // drop-down closes, the bar leaves the keys, a Menu entry is
    // journaled and the item's clicked event runs.  False, and nothing
    // runs, when the item or one above it is hidden or disabled or the
    // window takes no input.
    bool choose_from_bar(MenuItem& item, const rt::String& path);

    // --- state ---------------------------------------------------------------
    bool is_open() const noexcept { return open_ && is_valid(); }
    // The window, or one it lies inside (the frame of a sheet), is
    // minimized: only a title bar shows, and its controls take no keys.
    bool lies_minimized() const;
    // The window is shown: it and every window it lies inside are Visible.
    // A window that is not takes no activation (a close, Alt+F4 or Ctrl+F6
    // passes it over) and no keys; hiding the active one hands the
    // activation on as closing it would (Desktop::note_shown_change).
    bool is_shown() const;
    // It shows on the screen: shown and not minimized (Control::shows).
    bool shows() const { return is_shown() && !lies_minimized(); }
    // Hiding or showing an open window: the screen's picture follows, and
    // the activation is settled when the script that did it ends.
    void set_visible(bool v) override;
    // The window outside every other that this one lies inside (itself
    // for a window that lies inside none): what Alt+F4 closes.
    Window* top_window();
    bool is_closing() const noexcept { return closing_; }

    // Timer(n): the window's timer event every n seconds; 0 stops it.
    rt::Integer Timer(double seconds);

    // The closing value a window class leaves when it is closed without one
    // (Close, the close box); none keeps Close's "" and 0.
    virtual std::optional<rt::String> value_on_plain_close() const { return std::nullopt; }

    // --- pixels ----------------------------------------------------------------
    // The raster of the client area (pixels, the size of the work space);
    // every control of the window draws into it, clipped to itself.
    gfx::Surface& surface();
    gfx::Rect surface_rect() const override;
    // A part of the client area (pixels) to repaint: one WM_PAINT pass runs
    // after the current script and the work posted before it.
    void invalidate_region(gfx::Rect r);
    // Repaints the pending region now (nothing when none).
    void paint_pending();
    // While a paint pass runs, showing or hiding a control schedules nothing.
    bool painting() const noexcept { return painting_ > 0; }
    // The part of the surface the running paint pass repaints (the whole
    // client area outside a pass).
    gfx::Rect paint_clip() const;

    // Opening and closing (the free functions below are the usual way).
    void open_window(Window* parent);
    // Closes the windows it owns (each with those it owns), then runs
    // closequery and close and destroys the window; false when it is not
    // open or a closequery kept it open: a window it owns that refuses stops
    // the close (those closed stay closed; this window's closequery and
    // close do not run).  The window that refused is activated, with its
    // focus, when the keys were with this window or one it owns.
    bool close_window();

    void end_life() override;
    std::int32_t default_message(std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam) override;

protected:
    // Window events.
    virtual rt::EventResult open() { return rt::no_value; }
    virtual rt::EventResult close() { return rt::no_value; }
    virtual rt::EventResult closequery() { return rt::no_value; }
    virtual rt::EventResult resize(int sizetype, int newwidth, int newheight) { return rt::no_value; }
    virtual rt::EventResult timer() { return rt::no_value; }
    virtual rt::EventResult activate() { return rt::no_value; }
    virtual rt::EventResult key(int keycode, int keyflags) { return rt::no_value; }

private:
    friend class Control;
    friend class Desktop;
    friend void paint_window(Window& w, gfx::Rect region);
    void maximize();
    void minimize();
    void restore();
    // The one path of a change of place, size or state (size type as WM_SIZE).
    void set_frame(int x, int y, int width, int height, int sizetype);
    // The place and size of the normal state, kept while minimized or
    // maximized; whether a minimized window was maximized.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    } normal_;
    bool was_maximized_ = false;
    int bar_slot_ = 0;  // a minimized sheet's place along its frame's bottom
    void set_menu(Menu* m);
    // close_window without the activation; `refused` gets the window whose
    // closequery kept it open.
    bool close_tree(rt::Ref<Window>& refused);
    // Height of the menu bar in layout units (0 without one).
    int menu_bar_lu() const;
    rt::Ref<Window> parent_window_;
    rt::Ref<Window> opened_over_;  // the window active when this one opened
    rt::Ref<Menu> menu_;
    rt::Ref<MenuItem> drop_down_;
    rt::Ref<MenuItem> hot_;
    bool menu_keys_ = false;
    std::uint64_t opened_serial_ = 0;  // the order of opening (Desktop)
    rt::Ref<Control> focus_;
    bool open_ = false;
    bool closing_ = false;
    bool asking_ = false;  // its closequery runs
    gfx::Surface surface_;
    gfx::Rect pending_;
    gfx::Rect pass_region_;
    bool paint_posted_ = false;
    int painting_ = 0;
};

// The global variable of a window class, through which it is opened.
template <class W>
class WindowVar {
public:
    W* get() const noexcept { return ref_.get(); }
    W* operator->() const { return ref_.operator->(); }
    explicit operator bool() const noexcept { return ref_.valid(); }
    const rt::Ref<W>& ref() const noexcept { return ref_; }
    void set(W* w) { ref_ = rt::Ref<W>(w); }

private:
    rt::Ref<W> ref_;
};

// The parameter of OpenWithParm and the value of CloseWithReturn.
class Parm {
public:
    Parm(const rt::String& s) : string_(s) {}
    Parm(const char* s) : string_(rt::String(s)) {}
    Parm(double d) : number_(d) {}
    Parm(int d) : number_(d) {}
    Parm(rt::PowerObject* o) : object_(o) {}
    Parm(rt::PowerObject& o) : object_(&o) {}
    template <class T>
    Parm(const rt::Ref<T>& r) : object_(rt::Ref<rt::PowerObject>(r)) {}
    // Stores the value in the message object's matching field.
    void store() const;

private:
    std::optional<rt::String> string_;
    std::optional<double> number_;
    std::optional<rt::Ref<rt::PowerObject>> object_;
};

// Opens a window of class W into its global (a window already open there is
// brought to the top instead).  A response window returns only after it has
// closed.  `parent`: the owning window (default: the active window).
// 1 when opened (or activated), -1 when the window closed itself before
// its open event ended.
template <class W>
rt::Integer Open(WindowVar<W>& var, Window* parent = nullptr);
template <class W>
rt::Integer OpenWithParm(WindowVar<W>& var, const Parm& parm, Window* parent = nullptr);
// Opens a sheet in an MDI frame.
template <class W>
rt::Integer OpenSheet(WindowVar<W>& var, Window* frame) {
    return Open(var, frame);
}
// Opens a new instance without a global (a local window variable).
template <class W, class... A>
rt::Ref<W> OpenNew(Window* parent = nullptr, A&&... a);

// Closes a window without a value (the message object's StringParm becomes
// "", or the window's value_on_plain_close, and DoubleParm 0; LongParm keeps
// what closequery set).  1, or -1 when closequery kept it
// open or it is not open.
rt::Integer Close(Window* w);
// Closes a window and leaves `value` in the message object.
rt::Integer CloseWithReturn(Window* w, const Parm& value);

// Creates a control on an open window or user object while the program runs
// (OpenUserObject): it gets its id and its constructor event at once.
template <class T>
T* OpenUserObject(WindowObject& parent, const rt::String& name, int x = 0, int y = 0) {
    T* c = parent.add<T>(name);
    c->Move(x, y);
    parent.create_children();
    return c;
}
// Destroys such a control (CloseUserObject): its destructor event runs and
// it is invalid from then on.  1, or -1 when it was not valid.
rt::Integer CloseUserObject(Control* c);

// Timer(n) of the window holding `caller`.
rt::Integer Timer(double seconds, rt::PowerObject& caller);

// Opens an already made window object (it is adopted by the application).
rt::Integer open_made(std::unique_ptr<Window> w, Window* parent);

template <class W>
rt::Integer Open(WindowVar<W>& var, Window* parent) {
    if (W* w = var.get()) {
        if (w->is_open()) return w->BringToTop();
    }
    auto owned = std::make_unique<W>();
    W* w = owned.get();
    var.set(w);
    return open_made(std::move(owned), parent);
}

template <class W>
rt::Integer OpenWithParm(WindowVar<W>& var, const Parm& parm, Window* parent) {
    parm.store();
    return Open(var, parent);
}

template <class W, class... A>
rt::Ref<W> OpenNew(Window* parent, A&&... a) {
    auto owned = std::make_unique<W>(std::forward<A>(a)...);
    rt::Ref<W> r(owned.get());
    open_made(std::move(owned), parent);
    return r;
}

}  // namespace ui
