/*
 * Implements the application loop declared in application.h. The constructor pushes this instance
 * as current and the destructor pops it, ending live objects, queued work and then services newest
 * first. dispatch wraps each outside action as a script and a message, and only at the outermost
 * level, with no script and no modal loop running, drains the FIFO queue, frees buried objects and
 * runs the idle hook. Timer ticks come from deliver_due, which repeatedly picks the earliest due
 * tick and hands it to dispatch. Handles come from one table whose numbers only grow, with a live
 * count kept per kind.
 */
#include "platform/runtime/application.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <cstdio>
#include <iostream>

#include "platform/runtime/messagebox.h"

namespace rt {

namespace {
// The innermost live Application; each constructor saves the old value in previous_ so the
// destructor can restore it.
Application* g_current = nullptr;

// Keeps a counter raised for the life of a scope.
struct Raise {
    int& n;
    explicit Raise(int& c) : n(c) { ++n; }
    ~Raise() { --n; }
};

// The shortest period a window timer runs with (0 and less mean this).
constexpr std::int64_t kMinTimerMs = 10;
}  // namespace

// start_ms_ is taken from the same clock, so cpu_ms() starts at 0.
Application::Application() : clock_(std::make_unique<ManualClock>()) {
    start_ms_ = clock_->now_ms();
    message_.reset_parms();
    message_.ReturnValue = Long(0);
    previous_ = g_current;
    g_current = this;
    owns_current_ = true;
}

Application::~Application() {
    // End what is still alive, newest first, while this is still current.
    for (auto it = heap_.rbegin(); it != heap_.rend(); ++it)
        if (*it && (*it)->is_valid()) (*it)->end_life();
    queue_.clear();
    heap_.clear();
    graveyard_.clear();
    timers_.clear();
    // Services end newest first, one at a time, so one that uses another
    // while it ends finds it (or a fresh one, ended in a later round).
    while (!services_.empty()) {
        // Services with no recorded order left are dropped together.
        if (service_order_.empty()) {
            services_.clear();
            break;
        }
        std::type_index key = service_order_.back();
        service_order_.pop_back();
        auto it = services_.find(key);
        if (it == services_.end()) continue;
        // The entry is erased before the service ends, so a destructor that asks service<T>() for
        // its own type gets a fresh instance, which joins service_order_ and ends in a later
        // round.
        std::shared_ptr<void> ending = std::move(it->second);
        services_.erase(it);
        ending.reset();
    }
    // If a newer Application is current, g_current is left pointing at it.
    if (owns_current_ && g_current == this) g_current = previous_;
}

Application& Application::current() {
    if (g_current) return *g_current;
    // The fallback's constructor also sets g_current, so later calls return it through g_current.
    static Application* fallback = [] {
        auto* a = new Application();  // lives to the end of the process
        return a;
    }();
    return *fallback;
}

// --- clock ------------------------------------------------------------------

void Application::set_clock(std::unique_ptr<Clock> c) {
    if (!c) return;
    // cpu_ms() is read before the swap and start_ms_ rebased so it carries on. Example: old clock
    // 5000, start 1000, cpu 4000; a new clock at 200 gives start_ms_ = -3800 and cpu_ms() stays
    // 4000.
    std::int64_t cpu = cpu_ms();
    clock_ = std::move(c);
    start_ms_ = clock_->now_ms() - cpu;
    // Timers keep their remaining time on the new clock.
    for (auto& [k, t] : timers_) t.due_ms = clock_->now_ms() + t.period_ms;
}

void Application::advance(std::int64_t ms) {
    if (!clock_->manual()) throw std::logic_error("advance() needs a manual clock");
    if (ms < 0) throw std::invalid_argument("advance() cannot move the clock back");
    // Ticks are delivered before the clock reaches the target. Example: now 0, a 100 ms timer due
    // at 100, advance(250) delivers ticks at 100 and 200, leaves the clock at 250 and the next
    // tick due at 300.
    std::int64_t target = clock_->now_ms() + ms;
    deliver_due(target);
    clock_->set_ms(target);
}

void Application::process_timers() { deliver_due(clock_->now_ms()); }

void Application::deliver_due(std::int64_t upto) {
    // Each round scans every timer for the earliest tick due by `upto`. Equal due times go to the
    // lower seq, the timer set or fired longest ago.
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due_ms > upto) continue;
            if (next == timers_.end() || it->second.due_ms < next->second.due_ms ||
                (it->second.due_ms == next->second.due_ms && it->second.seq < next->second.seq))
                next = it;
        }
        if (next == timers_.end()) return;
        const std::int32_t handle = next->first.first;
        const std::int32_t id = next->first.second;
        // A manual clock is moved to the tick's own time, so the script sees now_ms() equal to the
        // due time.
        if (clock_->manual() && next->second.due_ms > clock_->now_ms()) clock_->set_ms(next->second.due_ms);
        // The timer is rescheduled before its script runs, so a kill_timer or set_timer inside
        // that script has the last word.
        next->second.due_ms += next->second.period_ms;
        next->second.seq = ++timer_seq_;
        PowerObject* o = object_of(handle);
        // A timer whose window is gone is removed without a tick.
        if (!o) {
            timers_.erase(next);
            continue;
        }
        dispatch([&] { o->deliver_timer(id); });
    }
}

// --- scripts and the queue ---------------------------------------------------

EventResult Application::run_script(PowerObject* target, std::string_view event,
                                    const std::function<EventResult()>& body) {
    // While depth_ is raised, dispatch and collect defer draining and freeing.
    Raise r(depth_);
    try {
        return body();
    } catch (const RuntimeError& e) {
        // Every error is kept in errors_, whether or not a handler is installed.
        SystemError se;
        se.number = e.number();
        se.text = error_text(e.code());
        if (target) {
            se.object = target->ClassName();
            se.control = target->name();
        }
        se.event = std::string(event);
        errors_.push_back(se);
        if (error_handler_) error_handler_(se);
        else default_system_error(se);
        return no_value;
    }
}

void Application::dispatch(const std::function<void()>& action) {
    {
        // The action counts as a script: what it posts or destroys waits
        // until it has returned.
        Raise r(depth_);
        Raise m(message_level_);
        action();
        // Called while message_level_ is still raised, so the hook sees this message's level.
        end_message();
    }
    // Nested dispatches inside a script or a modal loop stop here. Their posted work waits for the
    // outermost one.
    if (depth_ == 0 && modal_depth_ == 0) {
        drain();
        collect();
        if (idle_hook && !in_idle_) {
            // in_idle_ keeps a dispatch made inside the idle hook from running the hook again. The
            // catch clears it before rethrowing.
            in_idle_ = true;
            try {
                idle_hook();
            } catch (...) {
                in_idle_ = false;
                throw;
            }
            in_idle_ = false;
        }
    }
}

void Application::end_message() {
    if (message_end_hook) message_end_hook(message_level_);
}

void Application::post_event(PowerObject& target, std::string_view event, Args args) {
    queue_.push_back(Posted{Ref<PowerObject>(&target), std::string(event), std::move(args), {}});
}

void Application::post_call(PowerObject& target, std::function<void()> call) {
    queue_.push_back(Posted{Ref<PowerObject>(&target), {}, {}, std::move(call)});
}

bool Application::pump_one() {
    if (queue_.empty()) return false;
    Posted p = std::move(queue_.front());
    queue_.pop_front();
    PowerObject* t = p.target.get();
    // A dropped item still returns true, so drain keeps going.
    if (!t) return true;  // destroyed meanwhile: dropped
    // Each queued item counts as its own message.
    Raise m(message_level_);
    if (p.call) {
        // A posted call runs through run_script, so its RuntimeError is reported like any
        // script's. A posted event goes through TriggerEvent.
        run_script(t, "posted call", [&]() -> EventResult {
            p.call();
            return no_value;
        });
    } else {
        t->TriggerEvent(p.event, p.args);
    }
    end_message();
    return true;
}

std::size_t Application::drain() {
    std::size_t n = 0;
    while (pump_one()) ++n;
    return n;
}

bool Application::yield() {
    // The answer reflects the queue before draining, not what the drained items posted.
    bool any = !queue_.empty();
    drain();
    return any;
}

// --- nested loops --------------------------------------------------------------

void Application::run_modal(const std::function<bool()>& done, const String& what) {
    // With modal_depth_ raised, dispatches inside the loop do not drain or collect, so buried
    // objects stay until the outer loop.
    Raise r(modal_depth_);
    while (!done()) {
        if (pump_one()) continue;
        // done() is checked again before asking the driver, since the item just pumped may have
        // closed the dialog.
        if (done()) break;
        if (!modal_driver_ || !modal_driver_(what))
            throw ModalLoopStuck("a modal " + what.to_utf8() + " is waiting and nobody is left to answer it");
    }
}

void Application::run_nested(const std::function<void()>& body) {
    Raise r(modal_depth_);
    body();
}

Application::ModalDriver Application::set_modal_driver(ModalDriver d) {
    // The previous driver is handed back so a caller can restore it.
    std::swap(d, modal_driver_);
    return d;
}

// --- timers ----------------------------------------------------------------------

bool Application::set_timer(std::int32_t handle, std::int32_t id, std::int64_t period_ms) {
    if (!object_of(handle)) return false;
    // Example: a period of 0 or -5 becomes 10.
    period_ms = std::max(period_ms, kMinTimerMs);
    // Setting an existing timer replaces it: full period from now and a fresh seq.
    timers_[{handle, id}] = Timer{period_ms, clock_->now_ms() + period_ms, ++timer_seq_};
    return true;
}

bool Application::kill_timer(std::int32_t handle, std::int32_t id) { return timers_.erase({handle, id}) > 0; }

void Application::kill_timers(std::int32_t handle) {
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == handle ? timers_.erase(it) : std::next(it);
}

std::vector<TimerInfo> Application::timers() const {
    std::vector<TimerInfo> v;
    for (const auto& [k, t] : timers_) v.push_back(TimerInfo{k.first, k.second, t.period_ms, t.due_ms});
    return v;
}

// --- handles -------------------------------------------------------------------

const char* handle_kind_name(HandleKind k) noexcept {
    switch (k) {
    case HandleKind::Window: return "window";
    case HandleKind::DC: return "dc";
    case HandleKind::Bitmap: return "bitmap";
    case HandleKind::Icon: return "icon";
    case HandleKind::ImageList: return "imagelist";
    case HandleKind::Font: return "font";
    case HandleKind::Module: return "module";
    case HandleKind::Memory: return "memory";
    case HandleKind::Printer: return "printer";
    case HandleKind::Other: return "other";
    case HandleKind::Count_: break;
    }
    return "?";
}

std::int32_t Application::register_handle(PowerObject* o) {
    // Window handles share the numbering of every other kind.
    std::int32_t h = allocate_handle(HandleKind::Window);
    handles_[h].object = o;
    return h;
}

void Application::unregister_handle(std::int32_t h) { release_handle(h); }

PowerObject* Application::object_of(std::int32_t handle) const {
    auto it = handles_.find(handle);
    // A handle whose object is no longer valid answers null even though the entry is still
    // registered.
    if (it == handles_.end() || !it->second.object || !it->second.object->is_valid()) return nullptr;
    return it->second.object;
}

std::int32_t Application::allocate_handle(HandleKind kind) {
    // Count_ is mapped to Other so live_by_kind_ is never indexed out of range.
    if (kind == HandleKind::Count_) kind = HandleKind::Other;
    // Numbers grow by 4 and are never handed out twice; past the 32-bit
    // range there is nothing left to give.
    if (next_handle_ > INT32_MAX - 4) throw std::length_error("out of handles");
    // The first handle handed out is 0x10014, and every handle is 0x10010 plus a multiple of 4.
    next_handle_ += 4;
    handles_[next_handle_] = HandleEntry{kind, nullptr};
    ++live_by_kind_[static_cast<int>(kind)];
    return next_handle_;
}

bool Application::release_handle(std::int32_t h) {
    auto it = handles_.find(h);
    if (it == handles_.end()) return false;
    // The per-kind count drops by the kind recorded at allocation.
    --live_by_kind_[static_cast<int>(it->second.kind)];
    handles_.erase(it);
    return true;
}

bool Application::is_live_handle(std::int32_t h) const { return handles_.count(h) != 0; }

HandleKind Application::kind_of(std::int32_t h) const {
    auto it = handles_.find(h);
    // Count_ doubles as "not a live handle".
    return it == handles_.end() ? HandleKind::Count_ : it->second.kind;
}

std::size_t Application::live_handles(HandleKind kind) const noexcept {
    if (kind == HandleKind::Count_) return 0;
    return live_by_kind_[static_cast<int>(kind)];
}

// --- objects ----------------------------------------------------------------

void Application::adopt(std::unique_ptr<PowerObject> o) {
    if (o) heap_.push_back(std::move(o));
}

void Application::bury(std::unique_ptr<PowerObject> o) {
    // Freed at once when no script or modal loop runs, otherwise at the next collect.
    if (o) graveyard_.push_back(std::move(o));
    collect();
}

std::unique_ptr<PowerObject> Application::release(PowerObject* o) {
    auto it = std::find_if(heap_.begin(), heap_.end(), [&](const auto& p) { return p.get() == o; });
    // Null for an object not in the heap, or one already released.
    if (it == heap_.end()) return nullptr;
    auto owned = std::move(*it);
    heap_.erase(it);
    return owned;
}

void Application::collect() {
    // Freeing happens only at the outermost level, so no running script holds a dangling pointer.
    if (depth_ != 0 || modal_depth_ != 0) return;
    // Destroying objects may bury more. Moving the list out first makes those land in a fresh
    // graveyard for the next round.
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

// --- global state -----------------------------------------------------------------

bool Application::key_down(int vk) const {
    auto it = keys_.find(vk);
    // A key never set reads as up.
    return it != keys_.end() && it->second;
}

void Application::set_key(int vk, bool down) { keys_[vk] = down; }

Application::SystemErrorHandler Application::set_system_error_handler(SystemErrorHandler h) {
    std::swap(h, error_handler_);
    return h;
}

void Application::default_system_error(const SystemError& e) {
    std::string where = e.object.to_utf8();
    // The stderr line shows object.control when the control has a name different from the class.
    // The box shows the control when present, otherwise the object.
    if (!e.control.empty() && e.control.str() != e.object.str()) where += "." + e.control.to_utf8();
    std::cerr << "partsbin: run-time error " << e.number << " (" << e.text << ") in " << where << "." << e.event
              << "\n";
    String text = String("Error number " + std::to_string(e.number) + ": " + e.text + "\r\nObject: ") +
                  (e.control.empty() ? e.object : e.control) + String("\r\nEvent: " + e.event);
    MessageBox(String("System Error"), text, Icon::StopSign);
}

}  // namespace rt
