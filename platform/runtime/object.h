// The runtime's object model: the root class of every window, control, menu
// and non-visual object, weak references, event arguments and events by name.
//
// A class of the library is a C++ class deriving from one of the platform's
// bases (rt::NonVisualObject here, ui::Window, ui::CommandButton, ... in
// platform/ui).  It reacts to events in two ways, which can be mixed:
//   - by overriding the base's virtual event (`EventResult clicked() override`),
//     where an ancestor call is a plain call of the base's function;
//   - by defining an event by name in its constructor:
//         on("ue_qx", [this] { ...; return no_value; });
//         on("ue_size", [this](const rt::Args& a) { ... a[0].to_long() ... });
// Events are looked up by name without regard to case; an event defined with
// on() replaces the base's virtual one of that name.  TriggerEvent runs the
// event at once and returns its value (the message object's ReturnValue when
// the script sets none); PostEvent queues it to run after the current script.
// An object that does not define the named event ignores both (TriggerEvent
// answers -1, PostEvent queues nothing).
//
// Every event runs as a script: a RuntimeError thrown inside it ends that
// script only; the application's system-error handler hears of it once.
//
// Lifetimes: objects made with rt::create live until rt::destroy (or until the
// application ends); controls live and die with their window; rt::Auto<T> is
// an auto-instantiated object living as long as the variable.  A destroyed
// object is invalid at once (IsValid false, posted work for it dropped, its
// timers stopped); its memory is released only when no script is running, so
// a script that closes its own window finishes safely.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/runtime/any.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace rt {

class PowerObject;

// Shared among an object and its weak references; `alive` turns false when
// the object is destroyed.
struct Life {
    bool alive = true;
};

// A weak reference to a runtime object.  Reading through an invalid reference
// raises error 20502 (null object reference), as the runtime does.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : p_(o.raw()), life_(o.life()) {}

    bool valid() const noexcept { return p_ && life_ && life_->alive; }
    explicit operator bool() const noexcept { return valid(); }
    // The object, or nullptr when there is none or it was destroyed.
    T* get() const noexcept { return valid() ? p_ : nullptr; }
    T* operator->() const {
        if (!valid()) throw RuntimeError(ErrorCode::NullObject);
        return p_;
    }
    T& operator*() const { return *operator->(); }
    void reset() noexcept {
        p_ = nullptr;
        life_.reset();
    }
    // The same object (both empty or invalid counts as the same: null).
    template <class U>
    bool same(const Ref<U>& o) const noexcept {
        return get() == static_cast<const void*>(o.get()) || (!valid() && !o.valid());
    }
    template <class U>
    Ref<U> cast() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    T* raw() const noexcept { return p_; }
    const std::shared_ptr<const Life>& life() const noexcept { return life_; }

private:
    T* p_ = nullptr;
    std::shared_ptr<const Life> life_;
};

template <class T>
bool IsValid(const Ref<T>& r) noexcept {
    return r.valid();
}
bool IsValid(const PowerObject* o) noexcept;

// One argument of an event or posted call: a value or an object.
class Arg {
public:
    Arg() = default;
    Arg(Any v) : value_(std::move(v)) {}
    Arg(const char* s) : value_(String(s)) {}
    Arg(const String& s) : value_(s) {}
    Arg(int v) : value_(Long(v)) {}
    // A long beyond the runtime's 32-bit long is null, never cut.
    Arg(long v)
        : value_(v >= INT32_MIN && v <= INT32_MAX ? Long(static_cast<std::int32_t>(v)) : Long::null()) {}
    Arg(unsigned v) : value_(ULong(v)) {}
    Arg(double v) : value_(Double(v)) {}
    Arg(bool v) : value_(Boolean(v)) {}
    Arg(PowerObject* o);
    Arg(PowerObject& o) : Arg(&o) {}
    template <class T>
        requires std::is_base_of_v<PowerObject, T>
    Arg(const Ref<T>& r) : object_(r) {}

    bool is_object() const noexcept { return object_.raw() != nullptr; }
    // The object argument; nullptr when none or destroyed.
    PowerObject* object() const noexcept { return object_.get(); }
    const Ref<PowerObject>& object_ref() const noexcept { return object_; }
    const Any& value() const noexcept { return value_; }
    bool is_null() const noexcept { return is_object() ? !object_.valid() : value_.is_null(); }

    // Conversions as the runtime makes them when an argument is passed to a
    // parameter of that type; null stays null, an object gives null, and so
    // does a number whose whole part the parameter cannot hold.
    Long to_long() const;
    Double to_double() const;
    String to_string() const;
    Boolean to_boolean() const;

private:
    Any value_;
    Ref<PowerObject> object_;
};
using Args = std::vector<Arg>;

// The lParam of a message that passes a record or a text by reference
// (SendMessage with a TOOLINFO, a MSG, a title string): the receiver reads
// or fills the record through as<T>().
class RecordParam {
public:
    template <class T>
    explicit RecordParam(T& record) : type_(&typeid(T)), data_(&record) {}
    template <class T>
    T* as() const noexcept {
        return *type_ == typeid(T) ? static_cast<T*>(data_) : nullptr;
    }

private:
    const std::type_info* type_;
    void* data_;
};

// The value of an event script.  `no_value` when the script sets none: the
// caller then gets the message object's ReturnValue (0 unless set), and for an
// event bound to a window message the standard processing follows.
using EventResult = std::optional<std::int32_t>;
inline constexpr std::nullopt_t no_value = std::nullopt;

class PowerObject {
public:
    using Handler = std::function<EventResult(const Args&)>;

    PowerObject();
    virtual ~PowerObject();
    PowerObject(const PowerObject&) = delete;
    PowerObject& operator=(const PowerObject&) = delete;

    // Class name: by default the C++ class name without namespaces.
    virtual String ClassName() const;
    // The object's name (controls: the name given by their window).
    const String& name() const noexcept { return name_; }
    void set_name(const String& n) { name_ = n; }

    bool is_valid() const noexcept { return life_->alive; }
    std::shared_ptr<const Life> life() const noexcept { return life_; }

    // Platform window id; 0 for objects without a window (non-visual ones).
    std::int32_t handle() const noexcept { return handle_; }

    // Parent link (control -> window or user object, window -> parent window).
    PowerObject* GetParent() const noexcept { return parent_.get(); }
    void set_parent(PowerObject* p) { parent_ = Ref<PowerObject>(p); }

    // --- events ---------------------------------------------------------
    // Defines (or replaces) the event `name`.
    void on(std::string_view name, Handler h);
    template <class F>
        requires(std::is_invocable_v<F> && !std::is_invocable_v<F, const Args&>)
    void on(std::string_view name, F f) {
        on(name, Handler([f = std::move(f)](const Args&) -> EventResult {
               if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                   f();
                   return no_value;
               } else {
                   return f();
               }
           }));
    }
    bool has_event(std::string_view name) const;

    // Runs the event now; returns its value (the default result when it sets
    // none) or -1 when the object does not define it or is destroyed.
    std::int32_t TriggerEvent(std::string_view name, const Args& args = {});
    // Runs the event now and returns what its script returned: no_value when
    // it set none, the object does not define the event or is destroyed.
    EventResult raise(std::string_view name, const Args& args = {});
    // Queues the event; 1 when queued, -1 when the object does not define it
    // or is destroyed (then nothing is queued).
    Integer PostEvent(std::string_view name, const Args& args = {});
    // Queues a function call on this object (dropped if the object is
    // destroyed before it runs).
    void Post(std::function<void()> call);

    // A message sent to the object's window (Send); returns the result.
    virtual std::int32_t deliver_message(std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam);
    // A message whose lParam is a record or a text (see RecordParam); an
    // object that reads no records answers 0.
    virtual std::int32_t deliver_record(std::uint32_t msg, std::uint32_t wparam, const RecordParam& lparam);
    // A tick of timer `id` on the object's window.
    virtual void deliver_timer(std::int32_t id);

    // Lifecycle, used by rt::create / rt::destroy and the platform's
    // containers.  begin_life runs the constructor event once; end_life runs
    // the destructor event once and makes the object invalid.
    virtual void begin_life();
    virtual void end_life();
    bool constructed() const noexcept { return constructed_; }

    // Gives the object a platform window id (windows and controls do when
    // they are created).
    void acquire_handle();

protected:
    virtual EventResult constructor() { return no_value; }
    virtual EventResult destructor() { return no_value; }

private:
    const Handler* find_handler(std::string_view name) const;

    std::map<std::string, Handler, std::less<>> events_;
    std::shared_ptr<Life> life_;
    String name_;
    Ref<PowerObject> parent_;
    std::int32_t handle_ = 0;
    bool constructed_ = false;
    bool ended_ = false;
};

template <class T>
Ref<T>::Ref(T* p) : p_(p), life_(p ? p->life() : nullptr) {}

// A non-visual user object (service).
class NonVisualObject : public PowerObject {};

// Creates an object the way a `create` statement does: the constructor event
// runs before it returns.  The application owns it until rt::destroy.
template <class T, class... A>
Ref<T> create(A&&... a);
// Destroys an object: its destructor event runs, then it is invalid.
void destroy(PowerObject* o);
template <class T>
void destroy(Ref<T>& r) {
    destroy(r.get());
    r.reset();
}

// An auto-instantiated object: it exists exactly as long as this variable.
template <class T>
class Auto {
public:
    template <class... A>
    explicit Auto(A&&... a) : p_(std::make_unique<T>(std::forward<A>(a)...)) {
        p_->begin_life();
    }
    ~Auto() {
        if (p_) p_->end_life();
    }
    Auto(const Auto&) = delete;
    Auto& operator=(const Auto&) = delete;
    T* operator->() const noexcept { return p_.get(); }
    T& operator*() const noexcept { return *p_; }
    T* get() const noexcept { return p_.get(); }
    Ref<T> ref() const { return Ref<T>(p_.get()); }

private:
    std::unique_ptr<T> p_;
};

// Lower-case ASCII form of an event name (the lookup key).
std::string event_key(std::string_view name);

}  // namespace rt

namespace rt {
// Hands an object made by rt::create to the application, which owns it.
void adopt_object(std::unique_ptr<PowerObject> o);

template <class T, class... A>
Ref<T> create(A&&... a) {
    auto owned = std::make_unique<T>(std::forward<A>(a)...);
    T* p = owned.get();
    adopt_object(std::move(owned));
    p->begin_life();
    return Ref<T>(p);
}
}  // namespace rt
