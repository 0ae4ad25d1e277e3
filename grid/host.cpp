/*
 * Gives the grid code access to the current application's HostContract, reading each value on
 * every call. Each message function uses the host's replacement when one is set, else a standard
 * message box.
 */
#include "grid/host.h"

#include "platform/runtime/application.h"
#include "platform/runtime/errors.h"
#include "platform/ui/desktop.h"

namespace grid {

HostContract& host() { return rt::Application::current().service<HostContract>(); }

db::Transaction& sqlca() {
    db::Transaction* t = host().sqlca;
    // A null transaction raises rather than returning a dangling reference.
    if (!t) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *t;
}

const rt::String& gs_userid() { return host().gs_userid; }

ui::Window* g_window_mdi() { return host().g_window_mdi.get(); }

rt::Integer f_showask(const rt::String& text, const rt::Integer& kind) {
    if (host().f_showask) return host().f_showask(text, kind);
    return ui::MessageBox("询问", text, rt::Icon::Question, rt::Buttons::YesNo, 2);
}

void f_showinfo(const rt::String& text) {
    if (host().f_showinfo) return host().f_showinfo(text);
    ui::MessageBox("提示", text, rt::Icon::Information);
}

void f_showerror(const rt::String& text) {
    if (host().f_showerror) return host().f_showerror(text);
    ui::MessageBox("错误", text, rt::Icon::StopSign);
}

}  // namespace grid
