/*
 * Gives PowerObject an event table keyed by lowercased name, dispatched through the current
 * application's run_script, and converts Arg values to numbers, booleans and strings. It ties an
 * object's life to the application's handle registry and timers. begin_life fires "constructor"
 * once, end_life fires "destructor" once and marks the shared Life dead, and destroy ends the life
 * and then passes the application-owned object to bury.
 */
#include "platform/runtime/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"

namespace rt {

// Lowercasing makes names case-insensitive: "Clicked" and "clicked" reach the same entry, and on()
// replaces whatever handler was stored under it.
std::string event_key(std::string_view name) { return lower_ascii(name); }

bool IsValid(const PowerObject* o) noexcept { return o && o->is_valid(); }

// --- Arg ---------------------------------------------------------------------

Arg::Arg(PowerObject* o) : object_(o) {}

namespace {
// The result starts null and stays null for a null value or a type not listed. A string must parse
// whole, else it gives 0, not null: "12" gives 12, while "12a" and "" give 0.
template <class R>
R number_of(const Any& a) {
    using V = typename R::value_type;
    R r = R::null();
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, Integer> || std::is_same_v<X, Long> || std::is_same_v<X, ULong> ||
                          std::is_same_v<X, UInt>) {
                // ULong 4294967295 read as Long wraps to -1 through the cast to the value type.
                if (!x.is_null()) r = R(static_cast<V>(x.get()));
            } else if constexpr (std::is_same_v<X, Double>) {
                // A whole part the parameter cannot hold gives null.
                if (!x.is_null()) r = R(x.get());
            } else if constexpr (std::is_same_v<X, Boolean>) {
                if (!x.is_null()) r = R(static_cast<V>(x.get() ? 1 : 0));
            } else if constexpr (std::is_same_v<X, String>) {
                if (!x.is_null()) {
                    char* end = nullptr;
                    double d = std::strtod(x.c_str(), &end);
                    // For Long the double is truncated toward zero ("2.7" gives 2); "1e20" gives
                    // null because its whole part does not fit.
                    r = R(end && *end == '\0' && !x.empty() ? d : 0.0);
                }
            }
        },
        a.value());
    return r;
}
}  // namespace

Long Arg::to_long() const {
    if (is_object()) return Long::null();
    return number_of<Long>(value_);
}

Double Arg::to_double() const {
    if (is_object()) return Double::null();
    return number_of<Double>(value_);
}

Boolean Arg::to_boolean() const {
    if (is_object()) return Boolean::null();
    // A Boolean is returned as stored, null included. Other values go through to_long, so "0"
    // gives false, "5" true, and "abc" false (it parses as 0).
    if (auto b = value_.get_if<Boolean>()) return *b;
    Long l = to_long();
    if (l.is_null()) return Boolean::null();
    return Boolean(l.get() != 0);
}

String Arg::to_string() const {
    if (is_object()) return String::null();
    if (auto s = value_.get_if<String>()) return *s;
    // Checked after the String case, so a null String has already been returned unchanged.
    if (value_.is_null()) return String::null();
    String out;
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, Integer> || std::is_same_v<X, Long> || std::is_same_v<X, ULong> ||
                          std::is_same_v<X, UInt>) {
                out = String(std::to_string(x.get()));
            } else if constexpr (std::is_same_v<X, Boolean>) {
                out = String(x.get() ? "true" : "false");
            } else if constexpr (std::is_same_v<X, Double>) {
                char buf[64];
                // %.15g keeps 15 significant digits: 0.1 gives "0.1", 1e20 gives "1e+20".
                std::snprintf(buf, sizeof buf, "%.15g", x.get());
                out = String(buf);
            }
        },
        value_.value());
    return out;
}

// --- PowerObject ---------------------------------------------------------------

PowerObject::PowerObject() : life_(std::make_shared<Life>()) {
    // Registered as ordinary events, so a later on("constructor", ...) replaces the call to the
    // virtual.
    on("constructor", [this](const Args&) { return constructor(); });
    on("destructor", [this](const Args&) { return destructor(); });
}

PowerObject::~PowerObject() {
    // Life is held through a shared pointer, so anything sharing it sees the object gone.
    life_->alive = false;
    if (handle_ != 0) {
        auto& app = Application::current();
        app.kill_timers(handle_);
        app.unregister_handle(handle_);
    }
}

String PowerObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails; free(nullptr) does nothing.
    std::string n = (status == 0 && d) ? d : mangled;
    std::free(d);
    auto lt = n.find('<');
    std::string head = lt == std::string::npos ? n : n.substr(0, lt);
    auto colon = head.rfind("::");
    // The last "::" is searched in the part before any '<', so "ns::T<a::b>" becomes "T<a::b>".
    if (colon != std::string::npos) n = n.substr(colon + 2);
    return String(n);
}

void PowerObject::on(std::string_view name, Handler h) { events_[event_key(name)] = std::move(h); }

bool PowerObject::has_event(std::string_view name) const { return find_handler(name) != nullptr; }

const PowerObject::Handler* PowerObject::find_handler(std::string_view name) const {
    auto it = events_.find(event_key(name));
    return it == events_.end() ? nullptr : &it->second;
}

std::int32_t PowerObject::TriggerEvent(std::string_view name, const Args& args) {
    if (!is_valid()) return -1;
    const Handler* h = find_handler(name);
    if (!h) return -1;
    Handler copy = *h;  // the script may redefine its own event
    auto& app = Application::current();
    // A handler's own result wins; with none, Message.ReturnValue is used and null counts as 0. An
    // invalid object or a missing handler gives -1.
    EventResult r = app.run_script(this, name, [&] { return copy(args); });
    if (r) return *r;
    const Long& rv = app.message().ReturnValue;
    return rv.is_null() ? 0 : rv.get();
}

EventResult PowerObject::raise(std::string_view name, const Args& args) {
    // no_value rather than -1 lets the caller tell "no such event" from a result.
    if (!is_valid()) return no_value;
    const Handler* h = find_handler(name);
    if (!h) return no_value;
    Handler copy = *h;
    return Application::current().run_script(this, name, [&] { return copy(args); });
}

Integer PowerObject::PostEvent(std::string_view name, const Args& args) {
    // The handler is checked when the event is posted, not when it is delivered; 1 means queued.
    if (!is_valid() || !has_event(name)) return Integer(-1);
    Application::current().post_event(*this, name, args);
    return Integer(1);
}

void PowerObject::Post(std::function<void()> call) {
    if (!is_valid()) return;
    Application::current().post_call(*this, std::move(call));
}

// Does nothing and answers 0.
std::int32_t PowerObject::deliver_message(std::uint32_t, std::uint32_t, std::int32_t) { return 0; }

std::int32_t PowerObject::deliver_record(std::uint32_t, std::uint32_t, const RecordParam&) { return 0; }

// Each timer tick fires the object's "timer" event.
void PowerObject::deliver_timer(std::int32_t) { TriggerEvent("timer"); }

void PowerObject::begin_life() {
    if (constructed_) return;
    constructed_ = true;
    TriggerEvent("constructor");
}

void PowerObject::end_life() {
    if (ended_) return;
    ended_ = true;
    // The destructor event runs only if the constructor event ran and the object is still alive;
    // the ended_ flag keeps it to one call.
    if (constructed_ && life_->alive) TriggerEvent("destructor");
    life_->alive = false;
    if (handle_ != 0) {
        auto& app = Application::current();
        app.kill_timers(handle_);
        app.unregister_handle(handle_);
        // The number stays readable (Handle of a destroyed object is 0).
    }
}

void PowerObject::acquire_handle() {
    // A handle is registered on first need only; 0 means none.
    if (handle_ == 0) handle_ = Application::current().register_handle(this);
}

void adopt_object(std::unique_ptr<PowerObject> o) { Application::current().adopt(std::move(o)); }

void destroy(PowerObject* o) {
    // A null or already invalid object is ignored, so a second destroy does nothing.
    if (!o || !o->is_valid()) return;
    auto& app = Application::current();
    o->end_life();
    // Only an object the application owns is released and passed to bury; any other object is just
    // ended.
    if (auto owned = app.release(o)) app.bury(std::move(owned));
}

}  // namespace rt
