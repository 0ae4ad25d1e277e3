/*
 * Implements the per-application host. current() keeps the active host in a Slot service of the
 * running application and makes a default one on first use, and the free global functions forward
 * to whichever host is active. The default host methods show message boxes, post keys, call the
 * win32 sound functions and record what they did. uo_tooltip keeps one tooltip window and a list
 * of tools keyed by control handle, which repeated controlregister calls add, resize, retext or
 * delete. w_frame docks its status strip at the bottom and rebuilds the strip's message from
 * microhelp and percent.
 */
#include "host/host.h"

#include "platform/datawindow/scan.h"

#include <iostream>

#include <algorithm>

#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/control.h"
#include "platform/win32/sound.h"
#include "platform/win32/win32.h"

namespace host {

namespace {
// fallback owns the default host made by current(); active points at whichever host last called
// activate(), which may be owned by an Install instead.
struct Slot {
    std::unique_ptr<Host> fallback;
    Host* active = nullptr;
};
}  // namespace

Host::Host() = default;

// Popping one at a time ends the objects made by instantiate newest first.
Host::~Host() {
    while (!own_.empty()) own_.pop_back();
}

void Host::activate() {
    auto& app = rt::Application::current();
    app.service<Slot>().active = this;
    // The handler captures this, so the host must stay alive until another host activates;
    // Install's destructor reactivates the previous one.
    app.set_system_error_handler([this](const rt::SystemError& e) { system_error(e); });
    ui::desktop().set_dialog_service(dialogs());
}

// Only the first call with no active host creates and activates the fallback; after that,
// whichever host activated last is returned.
Host& current() {
    auto& slot = rt::Application::current().service<Slot>();
    if (!slot.active) {
        slot.fallback = std::make_unique<Host>();
        slot.fallback->activate();
    }
    return *slot.active;
}

rt::Integer Host::f_showask(const rt::String& text, const rt::Integer& kind) {
    // A null kind, or any value but 2, selects button 1 as the default; kind 2 selects button 2.
    int def = !kind.is_null() && kind.get() == 2 ? 2 : 1;
    return ui::MessageBox("询问", text.is_null() ? rt::String("") : text, rt::Icon::Question, rt::Buttons::YesNo, def);
}

void Host::f_showinfo(const rt::String& text) {
    ui::MessageBox("提示", text.is_null() ? rt::String("") : text, rt::Icon::Information);
}

void Host::f_showerror(const rt::String& text) {
    ui::MessageBox("错误", text.is_null() ? rt::String("") : text, rt::Icon::StopSign);
}

void Host::keybd_event(int vk, int, std::uint32_t flags, std::uint32_t) {
    // Only bit 2 of flags is read, and scan and extra are ignored; vk 13 with flags 2 records "13
    // up".
    bool release = (flags & 2u) != 0;
    keys_posted.push_back(std::to_string(vk) + (release ? " up" : " down"));
    ui::post_key(vk, release);
}

rt::UInt Host::waveoutgetnumdevs() { return rt::UInt(win32::waveOutGetNumDevs()); }

rt::Long Host::sndplaysounda(const rt::String& file, const rt::UInt& flags) {
    sounds_played.push_back(file);
    // A null flag word reaches winmm as 0.
    return rt::Long(win32::sndPlaySoundA(file, flags.is_null() ? 0u : flags.get()));
}

void Host::system_error(const rt::SystemError& e) { rt::Application::default_system_error(e); }

rt::Integer f_showask(const rt::String& text, const rt::Integer& kind) { return current().f_showask(text, kind); }
void f_showinfo(const rt::String& text) { current().f_showinfo(text); }
void f_showerror(const rt::String& text) { current().f_showerror(text); }
void keybd_event(int vk, int scan, std::uint32_t flags, std::uint32_t extra) {
    current().keybd_event(vk, scan, flags, extra);
}
rt::UInt waveoutgetnumdevs() { return current().waveoutgetnumdevs(); }
rt::Long sndplaysounda(const rt::String& file, const rt::UInt& flags) { return current().sndplaysounda(file, flags); }

// --- classes ----------------------------------------------------------------------

namespace {
rt::String name_of(rt::PowerObject* o) { return o ? o->name() : rt::String("(null)"); }
}  // namespace

// The history is bounded: the 257th call drops the oldest entry, so at most kKeptCalls remain.
void uo_tooltip::record(rt::String line) {
    calls.push_back(std::move(line));
    while (calls.size() > kKeptCalls) calls.pop_front();
}

void uo_tooltip::controlregister(rt::PowerObject* control, const rt::String& tag, int flags) {
    record("controlregister " + name_of(control) + " " + (tag.is_null() ? rt::String("") : tag) + " " +
           rt::String(std::to_string(flags)));
    auto* c = dynamic_cast<ui::Control*>(control);
    // The call is always recorded, but only a live control with a nonzero handle gets a tool;
    // flags is only recorded.
    if (!c || !c->is_valid() || c->handle() == 0) return;
    std::string text = tag.is_null() ? std::string() : tag.str();
    // Tools are found by control handle, so registering the same control again updates its
    // existing entry.
    auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.hwnd == c->handle(); });
    auto info = [&](std::int32_t id) {
        win32::TOOLINFOA t;
        t.cbSize = win32::kToolInfoSize;
        t.uFlags = win32::TTF_SUBCLASS;
        t.hwnd = c->handle();
        t.uId = id;
        gfx::Rect r = c->client_px();
        // The tool rectangle covers the whole client area from its origin.
        t.rect = win32::RECT{0, 0, r.right, r.bottom};
        return t;
    };
    auto with_text = [&](win32::TOOLINFOA& t, std::uint32_t msg) {
        // The text is cut to 254 bytes on a character boundary, which leaves room in the 255-byte
        // buffer for the terminator; the buffer is freed once the message has been sent.
        t.lpszText = win32::LocalAlloc(0, 255);
        win32::lstrcpy(t.lpszText, rt::cut_on_char_boundary(rt::String(text), 254));
        win32::SendMessageA(hwndtt, msg, 0, t);
        win32::LocalFree(t.lpszText);
    };
    if (text.empty()) {  // no tip for an empty tag
        if (it != tools_.end()) {
            win32::TOOLINFOA t = info(it->id);
            win32::SendMessageA(hwndtt, win32::TTM_DELTOOLA, 0, t);
            tools_.erase(it);
        }
        return;
    }
    if (hwndtt == 0) {
        win32::InitCommonControls();
        // tipstyle is read only when the window is created, so later changes to it do nothing.
        std::uint32_t style = win32::TTS_NOPREFIX | (tipstyle == 0 ? win32::TTS_BALLOON : 0u);
        hwndtt = win32::CreateWindowExA(win32::WS_EX_TOPMOST, win32::TOOLTIPS_CLASS, 0, style, win32::CW_USEDEFAULT,
                                        win32::CW_USEDEFAULT, win32::CW_USEDEFAULT, win32::CW_USEDEFAULT, 0, 0,
                                        rt::kApplicationInstance, 0);
        // On failure nothing is stored, so the next registration tries again.
        if (hwndtt == 0) return;
    }
    if (it == tools_.end()) {
        win32::TOOLINFOA t = info(next_id_);
        with_text(t, win32::TTM_ADDTOOLA);
        // The stored size lets a later call send TTM_NEWTOOLRECTA only when the client size has
        // changed; ids are never reused.
        tools_.push_back(Tool{c->handle(), next_id_++, text, t.rect.right, t.rect.bottom});
        return;
    }
    win32::TOOLINFOA t = info(it->id);
    if (t.rect.right != it->right || t.rect.bottom != it->bottom) {
        win32::SendMessageA(hwndtt, win32::TTM_NEWTOOLRECTA, 0, t);
        it->right = t.rect.right;
        it->bottom = t.rect.bottom;
    }
    if (it->text != text) {
        with_text(t, win32::TTM_UPDATETIPTEXTA);
        it->text = text;
    }
}

void uo_tooltip::showtip(rt::PowerObject* control) {
    record("showtip " + name_of(control));
    auto* c = dynamic_cast<ui::Control*>(control);
    if (!c || hwndtt == 0) return;
    auto& m = rt::message();
    // Relays only when the message being processed is WM_MOUSEMOVE; null parameters are sent as 0.
    if (m.Number.is_null() || m.Number.get() != static_cast<std::int32_t>(win32::WM_MOUSEMOVE)) return;
    win32::MSG msg;
    msg.hwnd = c->handle();
    msg.message = static_cast<std::int32_t>(win32::WM_MOUSEMOVE);
    msg.wParam = m.WordParm.is_null() ? 0 : static_cast<std::int32_t>(m.WordParm.get());
    msg.lParam = m.LongParm.is_null() ? 0 : m.LongParm.get();
    win32::SendMessageA(hwndtt, win32::TTM_RELAYEVENT, 0, msg);
}

std::string uo_tooltip::tip_of(const rt::PowerObject* control) const {
    // A null control matches nothing and gets "".
    for (const Tool& t : tools_)
        if (control && t.hwnd == control->handle()) return t.text;
    return {};
}

rt::EventResult uo_tooltip::destructor() {
    if (hwndtt) win32::DestroyWindow(hwndtt);
    hwndtt = 0;
    tools_.clear();
    return rt::no_value;
}

rt::Integer n_cst_dw2excel::of_settipswindow(const rt::String& window, const rt::String& text) {
    // Each call is appended both locally and to the current host's export_calls; the result is
    // always 1.
    calls.push_back("of_settipswindow " + window + " " + text);
    current().export_calls.push_back(calls.back());
    return 1;
}

rt::Integer n_cst_dw2excel::of_dw2excel(rt::PowerObject* dw, const rt::String& file) {
    calls.push_back("of_dw2excel " + name_of(dw) + " " + file);
    current().export_calls.push_back(calls.back());
    return 1;
}

w_frame::w_frame() {
    type = ui::WindowType::MDIHelp;
    Title = "仓库管理";
    set_size(4480, 3072);
    dw_foot->Resize(4480, 92);
    // The strip stays along the bottom of the work area.
    on("resize", [this] { place_strip(); });
}

void w_frame::place_strip() {
    // Clamped to 0 when the work area is shorter than the strip; the width follows the work area
    // and the height is kept.
    dw_foot->Move(0, std::max(0, WorkSpaceHeight() - dw_foot->Height()));
    dw_foot->Resize(WorkSpaceWidth(), dw_foot->Height());
}

ui::Window::Area w_frame::sheet_area() const {
    // The strip is subtracted only when it is valid and visible, and capped at the work-space
    // height so the area's height never goes negative.
    const int strip = dw_foot->is_valid() && dw_foot->Visible() ? std::min(WorkSpaceHeight(), dw_foot->Height()) : 0;
    return {0, 0, WorkSpaceWidth(), WorkSpaceHeight() - strip};
}

bool w_frame::show_strip(const rt::String& dataobject, const rt::String& unit, const rt::String& user) {
    // If set_DataObject does not return 1, the strip is left untouched.
    if (dw_foot->set_DataObject(dataobject).get() != 1) return false;
    place_strip();
    dw_foot->Reset();
    dw_foot->InsertRow(0);
    dw_foot->SetItem(1, "user", user);
    // Each value is quoted with dw::quote before it goes into the Modify expression.
    dw_foot->Modify(rt::String("st_unitname.text=" + dw::quote(unit.str()) + " st_user.text=" + dw::quote(user.str()) +
                               " st_user1.text=" + dw::quote(host::current().gs_userid.str())));
    show_message();
    return true;
}

void w_frame::show_message() {
    // Does nothing until show_strip has inserted the strip's row.
    if (dw_foot->RowCount().get() < 1) return;
    std::string text = microhelp.is_null() ? std::string() : microhelp.str();
    // The percentage is added only for 1 to 99: microhelp "Saving" with percent 40 gives "Saving
    // 40%", and an empty microhelp gives "40%".
    if (percent > 0 && percent < 100) text += (text.empty() ? "" : " ") + std::to_string(percent) + "%";
    dw_foot->Modify(rt::String("st_message.text=" + dw::quote(text)));
}

rt::Integer w_frame::wf_cm_setprocess(int p) {
    // The value is kept even before the strip is loaded, and show_strip shows it later.
    percent = p;
    show_message();
    return 1;
}

rt::Integer w_frame::setmicrohelp(const rt::String& text) {
    microhelp = text;
    show_message();
    return 1;
}

}  // namespace host
