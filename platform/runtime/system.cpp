/*
 * Answers the runtime's system functions from the current Application: the clock, keys,
 * environment, pointer shape, window timers and message delivery by handle. A null argument gives
 * the function's neutral answer (null, 0 or false) before the application is asked. Unit
 * conversions scale in 64-bit arithmetic and stop at the ends of the 32-bit range; the Integer
 * forms then answer -1 for anything beyond 16 bits.
 */
#include "platform/runtime/system.h"

#include <cstdlib>

#include "platform/runtime/clock.h"

namespace rt {

Message& message() { return Application::current().message(); }

Date Today() { return from_ms(Application::current().now_ms()).date(); }

Time Now() { return from_ms(Application::current().now_ms()).time(); }

// A 32-bit millisecond counter: it wraps after 24.8 days, as the system's does.
Long Cpu() {
    // The low 32 bits of cpu_ms are read as signed, so 2^31 ms comes out as INT32_MIN rather than
    // a larger Long.
    return Long(static_cast<std::int32_t>(static_cast<std::uint32_t>(Application::current().cpu_ms())));
}

bool KeyDown(KeyCode key) { return KeyDown(static_cast<int>(key)); }
bool KeyDown(int vk) { return Application::current().key_down(vk); }

bool Yield() { return Application::current().yield(); }

Integer GetEnvironment(Environment& env) {
    auto& app = Application::current();
    // Any answer other than 1 set on the application is returned as it is and leaves env
    // untouched.
    if (app.environment_result != 1) return Integer(app.environment_result);
    env = app.environment();
    return Integer(1);
}

const char* pointer_name(Pointer p) noexcept {
    switch (p) {
        case Pointer::Arrow: return "Arrow!";
        case Pointer::HourGlass: return "HourGlass!";
        case Pointer::Cross: return "Cross!";
        case Pointer::Beam: return "Beam!";
        case Pointer::HyperLink: return "HyperLink!";
        case Pointer::SizeNS: return "SizeNS!";
        case Pointer::SizeWE: return "SizeWE!";
    }
    return "Arrow!";
}

std::string SetPointer(Pointer p) {
    auto& app = Application::current();
    // The previous name is copied before it is replaced; the log keeps every shape set, repeats
    // included.
    std::string old = app.current_pointer;
    app.current_pointer = pointer_name(p);
    app.pointer_log().push_back(app.current_pointer);
    return old;
}

namespace {
// n * num / den rounded half away from zero, in wide arithmetic; a result
// beyond the 32-bit range stops at its end.
std::int32_t scale(std::int64_t n, std::int64_t num, std::int64_t den) noexcept {
    std::int64_t p = n * num;
    // Rounds |p| / den half away from zero: 3 pixels across give p = 105 and a = (210 + 8) / 16 =
    // 13 (13.125); p = 12 with den 8 (1.5) gives (24 + 8) / 16 = 2.
    std::int64_t a = (std::llabs(p) * 2 + den) / (den * 2);
    std::int64_t v = p < 0 ? -a : a;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t px_to_lu_x(std::int64_t px) noexcept { return scale(px, 35, 8); }
std::int32_t px_to_lu_y(std::int64_t px) noexcept { return scale(px, 4, 1); }
std::int32_t lu_to_px_x(std::int64_t lu) noexcept { return scale(lu, 8, 35); }
std::int32_t lu_to_px_y(std::int64_t lu) noexcept { return scale(lu, 1, 4); }

namespace {
Integer to_integer(std::int32_t v) {
    // The function's result type is integer: a result it cannot hold is the
    // function's error, -1.
    if (v < INT16_MIN || v > INT16_MAX) return Integer(-1);
    return Integer(static_cast<std::int16_t>(v));
}
}  // namespace

Integer PixelsToUnits(const Integer& n, ConvertType t) {
    if (n.is_null()) return Integer::null();
    switch (t) {
        case ConvertType::XPixelsToUnits: return to_integer(px_to_lu_x(n.get()));
        case ConvertType::YPixelsToUnits: return to_integer(px_to_lu_y(n.get()));
        // Only the two pixel-to-unit types convert here; a unit-to-pixel type answers -1.
        default: return Integer(-1);
    }
}

Integer UnitsToPixels(const Integer& n, ConvertType t) {
    if (n.is_null()) return Integer::null();
    switch (t) {
        case ConvertType::XUnitsToPixels: return to_integer(lu_to_px_x(n.get()));
        case ConvertType::YUnitsToPixels: return to_integer(lu_to_px_y(n.get()));
        default: return Integer(-1);
    }
}

Long Handle(const PowerObject* o) {
    // A destroyed object answers 0 like a missing one, not the handle it had.
    if (!o || !o->is_valid()) return Long(0);
    return Long(o->handle());
}

Long ApplicationHandle() { return Long(kApplicationInstance); }

Long Send(Long handle, ULong msg, ULong wparam, Long lparam) {
    if (handle.is_null() || msg.is_null()) return Long(0);
    // A handle that maps to no object answers 0 and delivers nothing.
    PowerObject* o = Application::current().object_of(handle.get());
    if (!o) return Long(0);
    // A null wparam or lparam is delivered as 0.
    return Long(
        o->deliver_message(msg.get(), wparam.is_null() ? 0 : wparam.get(), lparam.is_null() ? 0 : lparam.get()));
}

ULong SetTimer(Long handle, ULong id, ULong elapse_ms) {
    if (handle.is_null() || id.is_null() || elapse_ms.is_null()) return ULong(0);
    // The id goes to the application as a signed 32-bit value; a refused timer answers 0.
    if (!Application::current().set_timer(handle.get(), static_cast<std::int32_t>(id.get()), elapse_ms.get()))
        return ULong(0);
    // The runtime's SetTimer answers the id; an id of 0 still starts a timer.
    return id.get() == 0 ? ULong(1) : id;
}

Boolean KillTimer(Long handle, ULong id) {
    // A null handle or id stops nothing and answers false.
    if (handle.is_null() || id.is_null()) return Boolean(false);
    return Boolean(Application::current().kill_timer(handle.get(), static_cast<std::int32_t>(id.get())));
}

}  // namespace rt
