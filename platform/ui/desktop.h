// The desktop of one application: its open windows, the active window, the
// pointer, the key focus, mouse capture, dragging, the dialog service and
// the journal of every dialog shown.
//
// Dialogs (MessageBox, GetFileSaveName, the Print Setup form, PopMenu, the
// Print dialog and a printer driver's property sheet) go through a
// DialogService.  The default one is headless: it answers from the queues of
// scripted answers (which the test driver fills) and otherwise with the
// default button / cancel / dismiss, so nothing ever blocks.  A host with a
// real display installs its own service; either way every request and its
// answer are journaled here, byte for byte.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/messagebox.h"
#include "platform/runtime/object.h"
#include "platform/ui/control.h"

namespace ui {

class Window;
class Menu;
class MenuItem;

struct FileDialogRequest {
    rt::String title;
    rt::String path;   // in: initial path; out: chosen full path
    rt::String file;   // out: chosen file name
    rt::String extension;
    rt::String filter;
};

// The standard Print dialog (or, with `setup`, the Print Setup form that
// the runtime's PrintSetup shows, win32::PrintSetup): the printers to choose
// from and the choice.
struct PrintDialogRequest {
    std::int32_t owner = 0;  // the owner window's handle; 0 none
    bool setup = false;
    std::uint32_t flags = 0;           // the caller's PD_* flags
    std::vector<rt::String> printers;  // installed printers, in the spooler's order
    rt::String printer;                // in: the current printer; out: the chosen one
    int copies = 1;
    int from_page = 0, to_page = 0, min_page = 0, max_page = 0;
    bool collate = false;
    bool print_to_file = false;
    // out: the user opened the chosen printer's settings sheet (the form's
    // Properties button) before answering; the caller shows it.
    bool properties = false;
};

// A printer driver's property sheet: the settings it shows, which the
// user may change before OK.
struct PrinterSheetRequest {
    std::int32_t owner = 0;
    rt::String printer;
    int orientation = 0, paper_size = 0, paper_length = 0, paper_width = 0, scale = 0, copies = 0,
        default_source = 0, print_quality = 0, color = 0, duplex = 0, y_resolution = 0, collate = 0;
    rt::String form_name;
};

// What the user answers to dialogs.
class DialogService {
public:
    virtual ~DialogService() = default;
    // The number of the button chosen (1-based).
    virtual int message_box(const rt::MessageBoxRequest& r) = 0;
    // 1 chosen (path and file filled), 0 cancelled, -1 error.
    virtual int file_save_name(FileDialogRequest& r) = 0;
    // The Print Setup form of a service that offers no choice of printer: 1
    // done, -1 cancelled or failed.
    virtual int print_setup() = 0;
    // The item chosen, or nullptr when the menu is dismissed.
    virtual MenuItem* pop_menu(Menu& m, int x, int y) = 0;
    // 1 OK (the request holds the choice), 0 cancelled, below 0 an error.
    // The Print Setup form is what print_setup answers.
    virtual int print_dialog(PrintDialogRequest& r) { return r.setup ? print_setup() : 0; }
    // 1 OK (the request holds the settings chosen), 2 Cancel, 0 or below an
    // error.
    virtual int printer_sheet(PrinterSheetRequest& r) { return 2; }
};

// Scripted answers, taken in order by the headless service.
struct ScriptedAnswers {
    std::deque<int> message_boxes;
    struct FileAnswer {
        int result;
        rt::String path;
        rt::String file;
    };
    std::deque<FileAnswer> file_dialogs;
    struct PrintDialogAnswer {
        int result = 0;
        rt::String printer{};  // "" keeps the current printer
        int copies = 0;      // 0 keeps the request's
        int from_page = 0, to_page = 0;
        bool properties = false;  // the printer's settings sheet is opened before the answer
    };
    // The Print Setup form (OK with the current printer when none is queued)
    // and the Print dialog (cancelled when none is queued).
    std::deque<PrintDialogAnswer> print_setups;
    std::deque<PrintDialogAnswer> print_dialogs;
    struct SheetAnswer {
        int result;
        std::function<void(PrinterSheetRequest&)> change;  // what the user changes before OK
    };
    std::deque<SheetAnswer> printer_sheets;
    // Menu choices by item name or text; "" dismisses.
    std::deque<rt::String> menu_choices;
};

class HeadlessDialogs : public DialogService {
public:
    explicit HeadlessDialogs(ScriptedAnswers& answers) : answers_(answers) {}
    int message_box(const rt::MessageBoxRequest& r) override;
    int file_save_name(FileDialogRequest& r) override;
    int print_setup() override;
    MenuItem* pop_menu(Menu& m, int x, int y) override;
    int print_dialog(PrintDialogRequest& r) override;
    int printer_sheet(PrinterSheetRequest& r) override;

private:
    ScriptedAnswers& answers_;
};

// One line of the journal.
struct JournalEntry {
    enum class Kind {
        MessageBox, FileSave, PrintSetup, PopMenu, WindowOpened, WindowClosed, PrintDialog, PrinterSheet,
        Menu  // an item chosen from a window's menu bar
    };
    Kind kind;
    rt::String title;  // caption / window title / menu class
    rt::String text;   // message text / visible menu items joined by ";" / window class
    std::string detail;  // icon and buttons, dialog arguments, position, the window of a menu bar
    int answer = 0;
    rt::String choice;   // file chosen, menu item chosen (a menu bar's: the path, "商品>商品列表")
    // One line: "MessageBox|<title>|<text>|Question! YesNo! 2|-> 1" (GBK).
    rt::String line() const;
};

class Desktop {
public:
    Desktop();
    ~Desktop();

    // --- windows, activation and modality ------------------------------------
    // Open windows, the least recently active first (activating a window puts
    // it last, above the others).
    std::vector<Window*> windows() const;
    // The window whose focused control takes the keys and typed text (none
    // when no window that is shown has the activation).
    Window* active_window() const;
    // Makes `w` the active window and puts it above the others; its
    // `activate` event runs when it was not active.  A window that a
    // response window blocks is not activated: the response window is.
    // The keys move with the activation: the focused control of the window
    // that had them loses the focus (losefocus), then the focused control of
    // `w` gains it (getfocus) unless the activate event moved its focus.
    void activate(Window* w);
    // A response window runs modal: while one is open, the innermost (the
    // last opened) and the windows it owns, directly or through others, take
    // the user's input; every other window is blocked (its controls get no
    // pointer or key input, its menu bar and close box do nothing, a press
    // on it activates nothing).  Messages a script sends still arrive.
    Window* modal_window() const;
    bool blocked(const Window* w) const;
    // Whether the user's input reaches the window: open, shown, enabled and
    // not blocked.
    bool takes_input(const Window* w) const;
    // Whether a press on `w` leaves the activation where it is: `w` is an
    // MDI frame and the active window one of its sheets.  A press on the
    // frame's own area (its empty workspace, or a control on it such as its
    // status strip) then leaves the sheet active with its focus: the
    // frame's controls take such a press without the focus.
    bool frame_keeps_sheet(const Window* w) const;
    // The frame a press goes to while frame_keeps_sheet holds (nullptr
    // outside such a press); SetFocus on its controls changes nothing.
    Window* frame_press() const noexcept { return frame_press_.get(); }
    void set_frame_press(Window* w);
    // Bookkeeping of Window: a window opened becomes active (the one active
    // before is remembered); a window closed hands the activation on: a
    // sheet to the sheet of its frame that was active last (else the frame),
    // any other window to the window that was active when it opened, with
    // the focus that window had (else its parent, else the window on top).
    void window_opened(Window* w);
    // The keys of a closing window are dropped without a losefocus (its
    // controls are gone); the window handed the activation is told.
    void window_closed(Window* w);
    // A window was minimized, restored or maximized.  The keys follow what
    // shows: the controls of a minimized window take none (its focused
    // control loses them, and gains them back when it is shown again), and
    // a window minimized to the taskbar hands the activation on as closing
    // it would (to the window active when it opened, a frame to its active
    // sheet), passing over windows that are minimized themselves.
    void window_state_changed(Window* w);
    // Tells the open observers (after the window's open event).
    void notify_opened(Window* w);

    // --- what shows ----------------------------------------------------------------
    // A window or control a script hid, showed, disabled or gave the focus
    // while it did not show.  What that means for the activation and the
    // focus is settled once, when the message whose script made the change
    // ends (rt::Application::message_level: the user's input, a timer tick,
    // a posted event; a dialog's loop inside a script has messages of its
    // own), so what is hidden and shown again, or disabled and enabled
    // again, within one script ends as it started, with no focus or
    // activation events; outside any message it is settled at once.
    // Settling a control: a focused control that no longer holds the focus
    // (Control::holds_focus: hidden, or disabled, it or a holder) gives it
    // to the first of the window's next tab stops that takes it
    // (Window::tab_stops_after; none: the window holds no focus), ending
    // its edit as a click elsewhere does, a refused value included.
    // Settling a window: one not shown (Window::is_shown) that is active,
    // or holds the active window inside it, hands the activation on as
    // closing it would (successor: never to a window not shown; none left:
    // no window is active and the keys go nowhere); one shown takes the
    // activation when no shown window has it (a frame gives it to its top
    // sheet), and never takes it from one that has.
    void note_shown_change(WindowObject& o);
    // A script gave the focus to a control that does not hold it (hidden or
    // disabled, it or a holder): the focus is only lent to it.  Unless it
    // holds it when the script ends, the focus goes on without ending its
    // edit, which took no keys (no losefocus): a field whose script takes
    // the focus back for a refused value, even by a posted SetFocus, is not
    // left over and over.
    void note_lent_focus(Control& c);
    // Callbacks told when a window has opened (its open event done).
    using OpenObserver = std::function<void(Window&)>;
    int add_open_observer(OpenObserver f) {
        open_observers_.emplace_back(++observer_id_, std::move(f));
        return observer_id_;
    }
    void remove_open_observer(int id) {
        std::erase_if(open_observers_, [id](const auto& p) { return p.first == id; });
    }

    // --- pointer (screen layout units) ---------------------------------------------
    int pointer_x = 0;
    int pointer_y = 0;
    Control* capture() const noexcept { return capture_.get(); }
    // Tells the control that loses the capture (capture_lost).
    void set_capture(Control* c);
    Control* dragged() const noexcept { return drag_source_.get(); }
    // The drag takes the mouse: a capture held so far is released.
    void begin_drag(Control* c) {
        set_capture(nullptr);
        drag_source_ = rt::Ref<Control>(c);
        drag_over_.reset();
    }
    void end_drag() {
        drag_source_.reset();
        drag_over_.reset();
    }
    Control* drag_over() const noexcept { return drag_over_.get(); }
    void set_drag_over(Control* c) { drag_over_ = rt::Ref<Control>(c); }
    // Where the last left-button press went (user input), whatever holds the
    // capture since: a control that shows a press only for presses that began
    // on it asks this.
    Control* lbutton_down_target() const noexcept { return lbutton_down_.get(); }
    void set_lbutton_down_target(Control* c) { lbutton_down_ = rt::Ref<Control>(c); }
    // The control under a screen point (topmost window first), or nullptr;
    // `win` receives the window hit.
    Control* control_at(int sx, int sy, Window** win = nullptr) const;

    // --- message hooks -----------------------------------------------------------
    // A hook sees every message that reaches the window `handle` (user input
    // and sent messages) before the window itself does; the tooltip window
    // watches the mouse messages of its tools this way.
    using MessageHook = std::function<void(WindowObject& target, std::uint32_t msg, std::uint32_t wparam,
                                           std::int32_t lparam)>;
    int add_message_hook(std::int32_t handle, MessageHook hook);
    void remove_message_hook(int id);
    void run_message_hooks(WindowObject& target, std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam);
    std::size_t message_hook_count() const noexcept { return hooks_.size(); }

    // --- screen ------------------------------------------------------------------
    // Painters run over the screen picture after the windows (the tooltip
    // window draws its visible tip this way).  Ids as add_message_hook.
    using Overlay = std::function<void(gfx::Canvas& screen)>;
    int add_overlay(Overlay o);
    void remove_overlay(int id);
    void paint_overlays(gfx::Canvas& screen);

    // --- keyboard --------------------------------------------------------------
    // The control with the key focus (in the active window; none while that
    // window does not show: hidden, minimized, or in a minimized frame).
    Control* focus() const;
    // A key the user presses (or releases; the key-state table already
    // holds it), in the order of Windows' message loop.  First the window's
    // own keys, for the active window, before its focused control: while
    // a menu bar takes the keys (Window::menu_keys) every key goes to it;
    // Ctrl+F4 closes the active sheet of an MDI frame (its closequery
    // asked), Ctrl+F6 activates the frame's next sheet in the order they
    // were opened (wrapping); F10, and Alt pressed and released alone,
    // give the keys to the menu bar (Window::menu_bar_window); Alt+letter
    // (or digit) goes to Window::mnemonic and never further.  Alt+F4 comes
    // before all of them and never reaches a control: it closes the
    // active window's top window (Window::top_window: a sheet's frame, with
    // its sheets) through its closequery, as its close box does, unless it
    // has no control menu.  The rest goes to the focused control, else to
    // the window itself (its key event, then its dialog keys); a minimized
    // window takes none of it (nor a menu bar that does not show).
    // `mods`: the key event's flags.
    void key_input(int vk, bool release, int mods);

    // --- dialogs ---------------------------------------------------------------
    DialogService& dialogs() { return service_ ? *service_ : headless_; }
    // Installs a service (nullptr restores the headless one); returns the
    // previous one installed.
    DialogService* set_dialog_service(DialogService* s) {
        std::swap(s, service_);
        return s;
    }
    ScriptedAnswers& answers() noexcept { return answers_; }

    // Shows a message box: journaled, the queue is processed while it is up
    // (a nested loop), then the service answers.  Each dialog, as a window
    // opened, takes the mouse from the control that held it (cancel_mode).
    int message_box(const rt::MessageBoxRequest& r);
    int file_save_name(FileDialogRequest& r);
    // The Print Setup form (`r.setup` set), journaled as "PrintSetup".
    int print_setup(PrintDialogRequest& r);
    MenuItem* pop_menu(Menu& m, int x, int y);
    int print_dialog(PrintDialogRequest& r);
    int printer_sheet(PrinterSheetRequest& r);

    std::vector<JournalEntry>& journal() noexcept { return journal_; }
    // How many dialogs (message boxes, the file, print and printer
    // dialogs, popup menus, response windows) have come up so far.  A
    // dialog that comes up during a press takes its release, as the user
    // lets go of the button over it.
    std::uint64_t dialogs_shown() const noexcept { return dialogs_shown_; }
    // The journal as text, one line() per entry, each ended by "\n".
    rt::String journal_text() const;
    bool journal_windows = false;  // also journal windows opening and closing

private:
    // Journals a dialog, lets the queue run while it is up (a nested loop)
    // and records the answer.
    int ask(JournalEntry entry, const std::function<int()>& answer_of);

    // Whether a window is still a candidate for the activation (open, and
    // neither it nor a window that owns it is closing).
    static bool lasting(const Window* w);
    // Where activating `w` lands: an MDI frame's top sheet that is shown
    // (the frame itself when it has none), any other window itself.
    Window* sheet_or_frame(Window* w) const;
    // The window to activate when `w` closes.
    Window* successor(const Window* w) const;
    // A box or a window comes up over what the user was doing: the mouse
    // capture is let go (the control that held it is told), so a dropped
    // list closes unchosen, a press or a drag in progress ends, and the
    // next click goes where it points.
    void cancel_mode();

    // The changes of what shows noted in messages of `level` and deeper.
    void settle(int level);
    void settle_one(WindowObject& o);
    void settle_window(Window& w);
    void settle_focus(Control& c);
    // The active window no longer shows: the activation goes on.
    void hand_on(Window& from);
    struct ShownChange {
        rt::Ref<WindowObject> object;
        int level;
    };
    std::vector<ShownChange> shown_changes_;
    rt::Ref<Control> lent_;  // the control a script lent the focus to

    // Moves the keys from the window that holds them to `to`: the focused
    // control of the one that had them loses the focus.  False when a
    // losefocus script moved the activation on (that move told the windows).
    bool move_keys(Window* to);
    // The window whose controls take the keys when `w` is active: `w`,
    // none while it lies minimized.
    static Window* keys_window(Window* w);

    std::vector<rt::Ref<Window>> windows_;
    rt::Ref<Window> active_;
    // The window whose focused control was told it has the keys (follows
    // the activation), and a count of the activation changes, which tells
    // a change made by a script inside an event that was running.
    rt::Ref<Window> keys_;
    unsigned activation_serial_ = 0;
    std::vector<rt::Ref<Window>> modal_;  // open response windows, in the order opened
    rt::Ref<Window> frame_press_;
    bool alt_alone_ = false;       // Alt is down and no other key was pressed since
    std::uint64_t dialogs_shown_ = 0;
    std::uint64_t opened_ = 0;     // windows opened so far (their order of opening)
    rt::Ref<Control> capture_;
    rt::Ref<Control> drag_source_;
    rt::Ref<Control> drag_over_;
    rt::Ref<Control> lbutton_down_;
    struct Hook {
        int id;
        std::int32_t handle;
        MessageHook hook;
    };
    std::vector<Hook> hooks_;
    std::vector<std::pair<int, Overlay>> overlays_;
    int hook_id_ = 0;
    std::vector<std::pair<int, OpenObserver>> open_observers_;
    int observer_id_ = 0;
    ScriptedAnswers answers_;
    HeadlessDialogs headless_{answers_};
    DialogService* service_ = nullptr;
    std::vector<JournalEntry> journal_;
};

// The ui's dialog functions.
rt::Integer MessageBox(const rt::String& title, const rt::String& text, rt::Icon icon = rt::Icon::Information,
                       rt::Buttons buttons = rt::Buttons::OK, int default_button = 1);
// 1 chosen, 0 cancelled, -1 error; path and file are in/out.
rt::Integer GetFileSaveName(const rt::String& title, rt::String& path, rt::String& file, const rt::String& ext,
                            const rt::String& filter);

// Mouse capture (SetCapture/ReleaseCapture/GetCapture stand-ins).
rt::Long SetCapture(Control* c);
rt::Boolean ReleaseCapture();
Control* GetCapture();
// The object being dragged.
Control* DraggedObject();
// The focused control of the active window.
Control* GetFocus();
// Puts a synthetic key press (or release) into the queue for the focused
// control: the keybd_event stand-in.
void post_key(int vk, bool release);

}  // namespace ui
