// What the grid controls take from the application that holds them: the
// transaction object `sqlca`, the operator's id `gs_userid`, the frame window
// `g_window_mdi`, and the question and message functions `f_showask`,
// `f_showinfo` and `f_showerror`.
//
// The values live with the current rt::Application, so every test and the
// sample program set up their own.  The functions have a default that shows
// a message box; a host or a test replaces them through `host()`.
#pragma once

#include <functional>

#include "platform/db/transaction.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/ui/window.h"

namespace grid {

struct HostContract {
    db::Transaction* sqlca = nullptr;
    rt::String gs_userid = "";
    rt::Ref<ui::Window> g_window_mdi;
    // Asks a question; 2 means the operator declined.
    std::function<rt::Integer(const rt::String& text, const rt::Integer& kind)> f_showask;
    std::function<void(const rt::String& text)> f_showinfo;
    std::function<void(const rt::String& text)> f_showerror;
};

// The contract of the current application.
HostContract& host();

// The transaction object; raises the null-object error when the host has set
// none.
db::Transaction& sqlca();
const rt::String& gs_userid();
ui::Window* g_window_mdi();
rt::Integer f_showask(const rt::String& text, const rt::Integer& kind);
void f_showinfo(const rt::String& text);
void f_showerror(const rt::String& text);

}  // namespace grid
