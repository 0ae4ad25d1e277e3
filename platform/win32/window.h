// Windows of the simulated system that are not toolkit controls (the
// tooltip window), and the calls that create, destroy and message windows.
//
// CreateWindowExA knows the window classes the library uses
// ("tooltips_class32"); a window it makes is an object of the application
// with a window handle, destroyed by DestroyWindow or with the application.
// SendMessageA sends to any window, a toolkit control included; the record
// overloads pass a TOOLINFOA, a MSG or a text by reference as lParam.
#pragma once

#include <cstdint>

#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/win32/types.h"

namespace win32 {

// A window made by CreateWindowExA: its style words.
class NativeWindow : public rt::PowerObject {
public:
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    // Ends the window (DestroyWindow): its own clean-up, then it is invalid.
    virtual void destroy_window();
};

void InitCommonControls();
// 0 when the class is not one the system has (or the call is made to fail).
std::int32_t CreateWindowExA(std::uint32_t ex_style, const rt::String& class_name, std::int32_t window_name,
                             std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t parent, std::int32_t menu, std::int32_t instance,
                             std::int32_t param);
// 1, or 0 when the handle is no window made by CreateWindowExA.
std::int32_t DestroyWindow(std::int32_t hwnd);

std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam);
std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, TOOLINFOA& info);
std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, MSG& m);
std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, rt::String& text);

}  // namespace win32
