// The scripted user: drives windows, controls, menus and dialogs the way a
// person would, without a display.
//
//   rt::Application app;          // fresh loop, manual clock
//   ui::TestDriver user;
//   user.when_opens("w_dw_set", [&](ui::Window& w) { user.click(*w.control("cb_ok")); });
//   user.answer_message_box(1);
//   user.choose_menu_item("m_dwset");
//   user.choose_menu(*frame, {"商品(G)", "商品列表"});   // from the frame's menu bar
//   user.click(*grid);            // a modal dialog opened by the click is driven by the
//                                 // action registered for it, inside its nested loop
//   EXPECT_EQ(user.journal_text().str(), "MessageBox|提示|...|Question! YesNo! 2|1\n");
//
// Every action is one input event: it runs, then (outside a nested loop) the
// posted queue is drained, as the application loop would.  Pointer positions
// are layout units: on the screen, or relative to a window's client area or a
// control.  A click presses and releases at the point without moving the
// mouse there first (use move_to for mouse moves).  The release goes where
// the system sends it: to the control that holds the mouse capture, else to
// the control under the pointer.  A nested loop that waits for a window with
// no action left throws rt::ModalLoopStuck instead of hanging.
//
// An answer scripted with when_opens that is never used is a fault of the
// test: verify() reports it, and so does the destructor for what is left, to
// the failure handler (test programs fail the running test; elsewhere the
// program stops with a message).  may_open scripts a window that is allowed
// not to open.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace ui {

class TreeView;

class TestDriver {
public:
    TestDriver();
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // --- pointer -----------------------------------------------------------------
    // Sets the pointer without any message.
    void set_pointer(int screen_x, int screen_y);
    void set_pointer(const WindowObject& o, int x, int y);
    // Moves the mouse: WM_SETCURSOR and a mouse move to the control under
    // the pointer (only the move to a capturing control), drag
    // enter/within/leave while dragging.
    void move(int screen_x, int screen_y);
    void move_to(const WindowObject& o, int x, int y);
    // Centre of a control by default (of the part the pointer finds: a
    // drop-down list's field).
    void click(Control& c);
    void click(Control& c, int x, int y);
    void double_click(Control& c);
    void double_click(Control& c, int x, int y);
    void right_click(Control& c);
    void right_click(Control& c, int x, int y);
    // The close box of the title bar (or the control menu's Close): the
    // window closes without a value unless its closequery keeps it open.
    // Nothing happens on a window that takes no input (disabled, or blocked
    // by a response window).
    void close_box(Window& w);
    // The other boxes of the title bar and its sizing border, on a window
    // that takes input (a press there activates it first, as on its client
    // area).  minimize_box clicks the minimize box (the restore box while
    // minimized), maximize_box the maximize box (the restore box while
    // maximized): each sends the system's command (WM_SYSCOMMAND), and a
    // box the window lacks does nothing.  double_click_caption double-clicks
    // the title bar (WM_NCLBUTTONDBLCLK).  drag_border drags an edge or a
    // corner of the border by dx, dy layout units (Window::drag_edge).
    void minimize_box(Window& w);
    void maximize_box(Window& w);
    void double_click_caption(Window& w);
    void drag_border(Window& w, Window::Edge edge, int dx, int dy);
    // Click at a point of a window's client area, on whatever is there (a
    // press where no control is activates the window, but the empty
    // workspace of an MDI frame leaves its active sheet active); while a
    // control holds the capture the press goes to it, as the system sends it.
    // The title bar of a minimized sheet lies over what is under it: a click
    // on it activates that sheet, and on one of its boxes sends the box's
    // command (Window::minimized_bar_rect says where it stands).
    void click_at(Window& w, int x, int y);
    // Turns the mouse wheel with the pointer at a point of the control (its
    // units): the control under the pointer there gets the turn (the one
    // holding the capture, when one does: a dropped list).  Notches
    // above 0 turn the wheel away from the user (scrolling up).
    void wheel(Control& c, int x, int y, int notches);
    // Button press and release separately (dragging, capture).
    void mouse_down(Control& c, int x, int y);
    void mouse_up(int screen_x, int screen_y);

    // --- keyboard --------------------------------------------------------------
    // mods: rt::kShiftFlag | rt::kCtrlFlag.  The key goes to the focused
    // control of the active window, else to that window (its key event,
    // then Tab, Enter and Esc as dialog keys).
    void key_down(int vk, int mods = 0);
    void key_up(int vk, int mods = 0);
    void press(int vk, int mods = 0);
    // Types text (GBK) into the focused control, one character at a time.
    void type(const rt::String& text);
    // Sets the key-state table directly (KeyDown).
    void set_key_state(int vk, bool down);

    // --- lists -------------------------------------------------------------------
    // Chooses the item with this display text in the control's list (a
    // drop-down list box; the list a DataWindow column has opened) as a
    // click on it does.  A list without such an item is a fault of the
    // test, reported to the failure handler.
    void choose_item(Control& c, const rt::String& text);

    // --- tree views ----------------------------------------------------------------
    // The row of a tree view whose label reads `label` (the first such row
    // drawn now; rows scrolled out of view or under a collapsed item are not
    // drawn): click_item clicks its label, double_click_item double-clicks
    // it, click_item_button clicks its expand button.  A label the tree does
    // not show, or an item without a button, is a fault of the test,
    // reported to the failure handler.
    void click_item(TreeView& t, const rt::String& label);
    void double_click_item(TreeView& t, const rt::String& label);
    void click_item_button(TreeView& t, const rt::String& label);

    // --- dialogs ---------------------------------------------------------------
    void answer_message_box(int button);
    void answer_file_dialog(int result, const rt::String& path = {}, const rt::String& file = {});
    // The Print Setup form: OK (1) with `printer` chosen ("" keeps the
    // current one), after opening its settings sheet when `properties`
    // (answer that with desktop().answers().printer_sheets); else cancelled.
    void answer_print_setup(int result, const rt::String& printer = "", bool properties = false);
    // The next popup menu: the item with this name or text is chosen.
    void choose_menu_item(const rt::String& name_or_text);
    void dismiss_menu();

    // --- menu bar ---------------------------------------------------------------
    // An item of a menu bar is named by its text as shown (the "&" before a
    // key letter left out: "文件(F)" for "文件(&F)"), its text, or its name.
    // Chooses an item of the window's menu bar by the path to it from the
    // bar ({"商品(G)", "商品列表"}), as a person clicks through the menus:
    // the drop-down closes, the item's clicked event runs (a modal window it
    // opens is driven by the actions registered for it) and the work it
    // posted runs.  False, and nothing runs, when an item on the way is
    // hidden or disabled, or the window takes no input (disabled, or
    // blocked by a response window).  A window without a menu bar or a path its menu
    // does not have is a fault of the test (reported to the failure
    // handler).  The journal gets a Menu entry.
    bool choose_menu(Window& w, const std::vector<rt::String>& path);
    // Drops down the top-level item `top` of the window's menu bar, as a
    // click on it does (pictures of the window show its items), until the
    // next choose_menu or close_menu.
    void open_menu(Window& w, const rt::String& top);
    void close_menu(Window& w);
    // When a window of the class opens (once per call, in order), `act` runs
    // on it after its open event and the work it posted, inside its nested
    // loop when it is modal.
    void when_opens(std::string_view class_name, std::function<void(Window&)> act);
    // The same for a window that need not open: no failure when unused.
    void may_open(std::string_view class_name, std::function<void(Window&)> act);
    std::size_t pending_window_actions() const noexcept;
    // Reports every required window action not used by now (its window
    // never opened, or closed before the action ran) to the failure handler
    // and drops them; true when there were none.
    bool verify();

    // Where unused answers are reported.  The default writes the message to
    // stderr and aborts; the test programs' support code installs one that
    // fails the running test.
    using FailureHandler = void (*)(const std::string& message);
    static void set_failure_handler(FailureHandler handler) noexcept;
    static FailureHandler failure_handler() noexcept;

    // --- raw input -------------------------------------------------------------
    // Sends a message to a window or control, as the system would.
    std::int32_t send(WindowObject& o, std::uint32_t msg_id, std::uint32_t wparam, std::int32_t lparam);

    // --- time and the queue -----------------------------------------------------
    void advance(std::int64_t ms);
    // Runs posted work (and window actions that are due).
    void pump();
    const std::deque<rt::Posted>& posted() const;

    // --- reading back ---------------------------------------------------------------
    Desktop& screen();
    std::vector<JournalEntry>& journal();
    rt::String journal_text() const;
    Window* find_window(std::string_view class_name) const;

    // Runs window actions whose windows are open (the application calls
    // this when it is idle).
    void run_ready();

private:
    struct Expect {
        std::string cls;
        std::function<void(Window&)> act;
        bool required;
    };
    struct Ready {
        rt::Ref<Window> window;
        std::function<void(Window&)> act;
        bool modal;
        bool required;
        std::string cls;
    };
    void opened(Window& w);
    bool act_in_modal_loop();
    void act(const std::function<void()>& f);
    Control* target_at(int sx, int sy, int* rx, int* ry) const;
    // A press on the window's frame: `f` runs on it, activated first, when
    // it takes input.
    void on_frame(Window& w, const std::function<void(Window&)>& f);
    // The item of `w`'s menu bar at the path; nullptr after reporting why not.
    MenuItem* menu_path(Window& w, const std::vector<rt::String>& path, std::size_t length) const;

    // An action dropped unrun because its window had closed.
    void dropped(const Ready& r);

    std::deque<Expect> expected_;
    std::deque<Ready> ready_;
    std::vector<std::string> unused_;  // actions dropped unrun, not yet reported
    bool left_down_ = false;
    std::uint64_t dialogs_at_press_ = 0;  // Desktop::dialogs_shown at the last press
    rt::Application::ModalDriver previous_modal_;
    std::function<void()> previous_idle_;
    int observer_ = 0;
};

}  // namespace ui
