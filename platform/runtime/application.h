// The application loop: one user-interface thread, scripts that run to their
// end, a FIFO queue of posted events and calls drained after each script,
// nested loops for modal dialogs, window timers on a clock, the message
// object, the environment, the key-state table and the system-error handler.
//
// There is one current Application.  A test makes its own (`rt::Application
// app;`), which replaces the current one until it goes out of scope; code
// that runs without one gets a process-wide default on first use.
//
// Seams for tests:
//   - the clock: ManualClock by default; `advance(ms)` moves it and delivers
//     every timer tick that falls due on the way, each as a script followed by
//     the posted work it caused;
//   - the modal driver: what a nested loop asks when nothing is queued and
//     its dialog is still open (the scripted user of platform/ui installs it);
//   - the system-error handler (the host installs its own).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/message.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/object.h"

namespace rt {

// A posted event or call waiting in the queue.
struct Posted {
    Ref<PowerObject> target;
    std::string event;            // empty for a posted call
    Args args;
    std::function<void()> call;   // set for a posted call
};

// A run-time error as the system-error handler hears of it.
struct SystemError {
    int number = 0;
    std::string text;    // the runtime's wording (ASCII)
    String object;       // class name of the object whose script failed
    String control;      // its name, when it has one
    std::string event;   // the event (script) that was ended
};

// What a handle names.  Every handle of the application comes from one table
// (windows, GDI objects, modules, memory blocks, printers ...), numbers are
// never reused, and tests can count the live handles of each kind.
enum class HandleKind : int {
    Window, DC, Bitmap, Icon, ImageList, Font, Module, Memory, Printer, Other, Count_
};
const char* handle_kind_name(HandleKind k) noexcept;

// A running timer.
struct TimerInfo {
    std::int32_t handle = 0;
    std::int32_t id = 0;
    std::int64_t period_ms = 0;
    std::int64_t due_ms = 0;
};

// Raised when a nested loop waits for a dialog to close and nobody is left
// to act (a test that forgot to script its dialog): never a silent hang.
class ModalLoopStuck : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& current();

    // --- clock ------------------------------------------------------------
    Clock& clock() noexcept { return *clock_; }
    void set_clock(std::unique_ptr<Clock> c);
    std::int64_t now_ms() const { return clock_->now_ms(); }
    // Milliseconds since the application started (Cpu()).
    std::int64_t cpu_ms() const { return clock_->now_ms() - start_ms_; }
    // Moves a manual clock forward, delivering each due timer tick in time
    // order (one tick per elapsed period) as its own script.
    void advance(std::int64_t ms);
    // Delivers the ticks due at the current time (for a clock that moves by
    // itself).
    void process_timers();

    // --- scripts and the queue ----------------------------------------------
    // Runs `body` as the script of `event` on `target`: a RuntimeError inside
    // ends it and is reported once; the result is then no_value.
    EventResult run_script(PowerObject* target, std::string_view event,
                           const std::function<EventResult()>& body);
    int script_depth() const noexcept { return depth_; }

    // Something from outside (a user action, a timer tick, a test step):
    // runs `action`, then, when no script is running, drains the queue and
    // releases destroyed objects.
    void dispatch(const std::function<void()>& action);

    // Run by dispatch when it has drained the queue at the outermost level
    // (the test driver acts on windows that opened meanwhile).
    std::function<void()> idle_hook;

    // Messages: an action dispatched (a user's input, a timer tick) and a
    // posted event or call each count as one message the loop handles; the
    // scripts it runs are nested inside it, and so are the messages of a
    // loop it runs (a dialog's).  The level of the message being handled,
    // 1 for the outermost; 0 while none is (a program's own call outside
    // the loop).
    int message_level() const noexcept { return message_level_; }
    // Run when a message ends, with its level, before the loop goes on
    // (posted work included): the window toolkit settles there what the
    // message's scripts hid, disabled or showed.
    std::function<void(int level)> message_end_hook;

    void post_event(PowerObject& target, std::string_view event, Args args);
    void post_call(PowerObject& target, std::function<void()> call);
    const std::deque<Posted>& posted() const noexcept { return queue_; }
    // Runs the first queued item; false when the queue is empty.
    bool pump_one();
    // Runs queued items until the queue is empty (items queued meanwhile
    // included); returns how many ran (dropped ones not counted).
    std::size_t drain();
    // The runtime's Yield(): processes waiting messages; true if there were.
    bool yield();

    // --- nested loops ------------------------------------------------------
    // Runs a nested loop until `done()`: drains the queue and, while not done
    // and nothing is queued, asks the modal driver to act.  Throws
    // ModalLoopStuck when the driver has nothing to do.
    void run_modal(const std::function<bool()>& done, const String& what);
    // Runs `body` as a nested loop would (posted work may run inside; objects
    // destroyed meanwhile are kept until the outer loop).
    void run_nested(const std::function<void()>& body);
    using ModalDriver = std::function<bool(const String& what)>;
    ModalDriver set_modal_driver(ModalDriver d);
    int modal_depth() const noexcept { return modal_depth_; }

    // --- timers (keyed by window handle and id) ------------------------------
    // Starts or restarts the timer; false when no window has the handle.
    bool set_timer(std::int32_t handle, std::int32_t id, std::int64_t period_ms);
    bool kill_timer(std::int32_t handle, std::int32_t id);
    void kill_timers(std::int32_t handle);
    std::vector<TimerInfo> timers() const;

    // --- handles ---------------------------------------------------------
    // Window handles name objects; the others name whatever the service that
    // allocated them keeps under the number (a DC, a bitmap, a printer ...).
    std::int32_t register_handle(PowerObject* o);
    void unregister_handle(std::int32_t h);
    PowerObject* object_of(std::int32_t handle) const;
    // A new handle of `kind` (never a number used before); false/none for
    // a handle that is not live.
    std::int32_t allocate_handle(HandleKind kind);
    bool release_handle(std::int32_t h);
    bool is_live_handle(std::int32_t h) const;
    // The kind of a live handle; HandleKind::Count_ for any other number.
    HandleKind kind_of(std::int32_t h) const;
    // Live handles of every kind, or of one kind.
    std::size_t live_handles() const noexcept { return handles_.size(); }
    std::size_t live_handles(HandleKind kind) const noexcept;

    // --- objects ---------------------------------------------------------
    void adopt(std::unique_ptr<PowerObject> o);
    // Objects made by rt::create and not destroyed yet.
    std::size_t live_objects() const noexcept { return heap_.size(); }
    // Destroyed objects wait here until no script runs.
    void bury(std::unique_ptr<PowerObject> o);
    // Takes an object made by rt::create out of the heap (for destroy).
    std::unique_ptr<PowerObject> release(PowerObject* o);
    void collect();

    // --- global state --------------------------------------------------------
    Message& message() noexcept { return message_; }
    Environment& environment() noexcept { return environment_; }
    // What GetEnvironment answers (1; tests may make it fail).
    int environment_result = 1;
    // Key-state table of KeyDown (virtual-key codes).
    bool key_down(int vk) const;
    void set_key(int vk, bool down);
    // SetPointer's log: "HourGlass!", "Arrow!", ...
    std::vector<std::string>& pointer_log() noexcept { return pointer_log_; }
    std::string current_pointer = "Arrow!";

    // The dialog service MessageBox goes to when no handler of its own is
    // installed (the window toolkit sets it).
    MessageBoxHandler message_box_service;

    // Per-application state of the upper layers (the window toolkit's
    // desktop, the host, the simulated OS services): made on first use,
    // released with the application.  A service constructible from an
    // Application& is given this one; its constructor may itself ask for
    // other services.
    template <class T>
    T& service() {
        auto key = std::type_index(typeid(T));
        if (auto it = services_.find(key); it != services_.end() && it->second)
            return *static_cast<T*>(it->second.get());
        std::shared_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Application&>) made = std::make_shared<T>(*this);
        else made = std::make_shared<T>();
        // Services its constructor asked for come earlier in the order, so
        // they are still there while this one ends (newest first).
        auto& slot = services_[key];
        if (!slot) {
            slot = std::move(made);
            service_order_.push_back(key);
        }
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    T* find_service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- run-time errors ---------------------------------------------------
    using SystemErrorHandler = std::function<void(const SystemError&)>;
    // Installs a handler; returns the previous one.  An empty handler
    // restores the default (a message box and a line on stderr).
    SystemErrorHandler set_system_error_handler(SystemErrorHandler h);
    const std::vector<SystemError>& system_errors() const noexcept { return errors_; }
    static void default_system_error(const SystemError& e);

private:
    void deliver_due(std::int64_t upto);
    void end_message();

    std::unique_ptr<Clock> clock_;
    std::int64_t start_ms_ = 0;
    std::deque<Posted> queue_;
    int depth_ = 0;
    int modal_depth_ = 0;
    int message_level_ = 0;
    bool in_idle_ = false;
    ModalDriver modal_driver_;

    struct Timer {
        std::int64_t period_ms;
        std::int64_t due_ms;
        std::uint64_t seq;
    };
    std::map<std::pair<std::int32_t, std::int32_t>, Timer> timers_;
    std::uint64_t timer_seq_ = 0;

    struct HandleEntry {
        HandleKind kind;
        PowerObject* object;  // windows only
    };
    std::unordered_map<std::int32_t, HandleEntry> handles_;
    std::size_t live_by_kind_[static_cast<int>(HandleKind::Count_)] = {};
    std::int32_t next_handle_ = 0x10010;

    std::vector<std::unique_ptr<PowerObject>> heap_;
    std::vector<std::unique_ptr<PowerObject>> graveyard_;

    Message message_;
    Environment environment_;
    std::map<int, bool> keys_;
    std::vector<std::string> pointer_log_;

    SystemErrorHandler error_handler_;
    std::vector<SystemError> errors_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> service_order_;  // oldest first
    Application* previous_ = nullptr;
    bool owns_current_ = false;
};

}  // namespace rt
