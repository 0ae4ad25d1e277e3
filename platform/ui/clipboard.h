// The clipboard of one application, as the system's holds text (CF_TEXT):
// GBK bytes, line breaks as "\r\n".  The edits and the DataWindow's open
// field copy to it and paste from it by the keys of editing.h's
// clipboard_key; a test sets and reads it directly.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime/application.h"

namespace ui {

class Clipboard {
public:
    // The text held; "" when it holds none.
    const std::string& text() const noexcept { return text_; }
    bool has_text() const noexcept { return has_text_; }
    void set_text(std::string t) {
        text_ = std::move(t);
        has_text_ = true;
    }
    void clear() noexcept {
        text_.clear();
        has_text_ = false;
    }

private:
    std::string text_;
    bool has_text_ = false;
};

// The current application's clipboard.
inline Clipboard& clipboard() { return rt::Application::current().service<Clipboard>(); }

}  // namespace ui
