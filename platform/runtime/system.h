// System functions of the runtime that read the application's state: the
// clock, the key state, the environment, handles, messages, window timers,
// the pointer shape and the unit conversion.
#pragma once

#include <cstdint>

#include "platform/runtime/application.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/message.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"

namespace rt {

// The message object of the current application.
Message& message();

Date Today();
Time Now();
// Milliseconds since the application started.
Long Cpu();

// Virtual-key codes as the key events and KeyDown use them.
enum class KeyCode : int {
    KeyLeftButton = 1, KeyRightButton = 2, KeyMiddleButton = 4, KeyBack = 8, KeyTab = 9, KeyEnter = 13,
    KeyShift = 16, KeyControl = 17, KeyAlt = 18, KeyEscape = 27, KeySpaceBar = 32, KeyPageUp = 33,
    KeyPageDown = 34, KeyEnd = 35, KeyHome = 36, KeyLeftArrow = 37, KeyUpArrow = 38, KeyRightArrow = 39,
    KeyDownArrow = 40, KeyInsert = 45, KeyDelete = 46, KeyF1 = 112,
};
// keyflags of the key events: 1 Shift, 2 Ctrl (3 both).
inline constexpr int kShiftFlag = 1;
inline constexpr int kCtrlFlag = 2;

bool KeyDown(KeyCode key);
bool KeyDown(int vk);

// Processes waiting messages; true if there were any.
bool Yield();

// Fills `env`; answers 1 (or what the application is told to answer).
Integer GetEnvironment(Environment& env);

// Pointer shapes of SetPointer.
enum class Pointer { Arrow, HourGlass, Cross, Beam, HyperLink, SizeNS, SizeWE };
const char* pointer_name(Pointer p) noexcept;  // "Arrow!", "HourGlass!", ...
// Sets the pointer shape (logged); returns the previous shape's name.
std::string SetPointer(Pointer p);

// Layout units and pixels, one fixed pair of factors: pixels across =
// units x 8 / 35, pixels down = units / 4; whole results rounded half away
// from zero.  PixelsToUnits and UnitsToPixels answer -1 for a wrong
// conversion type or a result beyond the integer range; the wide forms stop
// at the ends of the 32-bit range.
enum class ConvertType { XPixelsToUnits, YPixelsToUnits, XUnitsToPixels, YUnitsToPixels };
Integer PixelsToUnits(const Integer& n, ConvertType t);
Integer UnitsToPixels(const Integer& n, ConvertType t);
// Wide forms for layout arithmetic: any 64-bit amount, rounded half away
// from zero; a result beyond the 32-bit range stops at its end.
std::int32_t px_to_lu_x(std::int64_t px) noexcept;
std::int32_t px_to_lu_y(std::int64_t px) noexcept;
std::int32_t lu_to_px_x(std::int64_t lu) noexcept;
std::int32_t lu_to_px_y(std::int64_t lu) noexcept;

// Window id of an object (0 for one without a window, or a null one).
Long Handle(const PowerObject* o);
template <class T>
Long Handle(const Ref<T>& r) {
    return Handle(static_cast<const PowerObject*>(r.get()));
}

// Handle(GetApplication()): the application instance.
inline constexpr std::int32_t kApplicationInstance = 0x00400000;
Long ApplicationHandle();

// Sends a message to a window synchronously; 0 when no window has the handle.
Long Send(Long handle, ULong msg, ULong wparam, Long lparam);
// The same with a record or a text passed by reference as lParam (the
// receiver may fill it).
template <class R>
Long Send(Long handle, ULong msg, ULong wparam, R& record) {
    if (handle.is_null() || msg.is_null()) return Long(0);
    PowerObject* o = Application::current().object_of(handle.get());
    if (!o) return Long(0);
    return Long(o->deliver_record(msg.get(), wparam.is_null() ? 0 : wparam.get(), RecordParam(record)));
}

// Window timers keyed by window handle and id (the SetTimer/KillTimer
// stand-ins).  SetTimer answers the id, 0 when the handle is no window's.
ULong SetTimer(Long handle, ULong id, ULong elapse_ms);
Boolean KillTimer(Long handle, ULong id);

// Id of the per-window Timer(n) timer (not a value a script would pass).
inline constexpr std::int32_t kWindowTimerId = 0x7FFF0001;

}  // namespace rt
