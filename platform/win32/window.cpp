/*
 * Provides CreateWindowExA, DestroyWindow and SendMessageA over the application's objects. Each
 * call first asks the call journal for an injected value; when one is present, it returns that
 * value without acting. Every call is journaled with its arguments and result. CreateWindowExA
 * makes only tooltip windows. The record overloads of SendMessageA pass their TOOLINFOA, MSG or
 * text by reference through send_record, so the receiver can read it, and they journal its fields.
 */
#include "platform/win32/window.h"

#include <cctype>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/win32/calls.h"
#include "platform/win32/tooltip.h"

namespace win32 {

// Base behaviour. TooltipWindow overrides it to clear its tools and hooks first and then calls
// this.
void NativeWindow::destroy_window() { rt::destroy(this); }

void InitCommonControls() { calls().record("InitCommonControls", {}, 0); }

std::int32_t CreateWindowExA(std::uint32_t ex_style, const rt::String& class_name, std::int32_t window_name,
                             std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t parent, std::int32_t menu, std::int32_t instance,
                             std::int32_t param) {
    std::string cls = class_name.is_null() ? std::string() : class_name.str();
    std::vector<std::int64_t> args{ex_style, window_name, style, x, y, width, height, parent, menu, instance, param};
    // An injected value creates nothing. It is returned and journaled with the class name.
    if (auto f = calls().take_value("CreateWindowExA")) {
        calls().record("CreateWindowExA", std::move(args), *f, cls);
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t h = 0;
    // Case-insensitive comparison, so "TOOLTIPS_CLASS32" also makes a tooltip window. Any other
    // class yields 0.
    if (rt::iequals(cls, TOOLTIPS_CLASS)) h = tooltips().create(ex_style, style);
    calls().record("CreateWindowExA", std::move(args), h, cls);
    return h;
}

std::int32_t DestroyWindow(std::int32_t hwnd) {
    // Objects that are not NativeWindow, such as toolkit controls, are not destroyed, and the
    // answer is 0.
    auto* w = dynamic_cast<NativeWindow*>(rt::Application::current().object_of(hwnd));
    if (w) w->destroy_window();
    calls().record("DestroyWindow", {hwnd}, w ? 1 : 0);
    return w ? 1 : 0;
}

namespace {
template <class R>
std::int32_t send_record(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, R& record,
                         std::vector<std::int64_t> args, std::string_view text) {
    if (auto f = calls().take_value("SendMessageA")) {
        calls().record("SendMessageA", std::move(args), *f, text);
        return static_cast<std::int32_t>(*f);
    }
    // The record is passed by reference, so the receiving window reads its fields. The journal
    // then gets the receiver's answer.
    std::int32_t r = rt::Send(rt::Long(hwnd), rt::ULong(msg), rt::ULong(wparam), record).get();
    calls().record("SendMessageA", std::move(args), r, text);
    return r;
}
}  // namespace

std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, std::int32_t lparam) {
    if (auto f = calls().take_value("SendMessageA")) {
        calls().record("SendMessageA", {hwnd, msg, wparam, lparam}, *f);
        return static_cast<std::int32_t>(*f);
    }
    std::int32_t r = rt::Send(rt::Long(hwnd), rt::ULong(msg), rt::ULong(wparam), rt::Long(lparam)).get();
    calls().record("SendMessageA", {hwnd, msg, wparam, lparam}, r);
    return r;
}

std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, TOOLINFOA& t) {
    // The journal lists every TOOLINFOA field in structure order after hwnd, msg and wparam.
    return send_record(hwnd, msg, wparam, t,
                       {hwnd, msg, wparam, t.cbSize, t.uFlags, t.hwnd, t.uId, t.rect.left, t.rect.top, t.rect.right,
                        t.rect.bottom, t.hinst, t.lpszText},
                       {});
}

std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, MSG& m) {
    return send_record(hwnd, msg, wparam, m,
                       {hwnd, msg, wparam, m.hwnd, m.message, m.wParam, m.lParam, m.time, m.pt.x, m.pt.y}, {});
}

std::int32_t SendMessageA(std::int32_t hwnd, std::uint32_t msg, std::uint32_t wparam, rt::String& text) {
    // Text sends journal only hwnd, msg and wparam as numbers, plus the text, with a null string
    // recorded as "".
    return send_record(hwnd, msg, wparam, text, {hwnd, msg, wparam}, text.is_null() ? "" : text.str());
}

}  // namespace win32
