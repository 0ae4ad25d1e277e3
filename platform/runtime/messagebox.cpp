#include "platform/runtime/messagebox.h"

#include <iostream>

namespace rt {

namespace {

MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}

int default_answer(const MessageBoxRequest& r) {
    std::cerr << "[" << r.title.to_utf8() << "] " << r.text.to_utf8() << "\n";
    return r.default_button;
}

}  // namespace

MessageBoxHandler set_message_box_handler(MessageBoxHandler h) {
    MessageBoxHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

Integer MessageBox(const String& title, const String& text, Icon icon, Buttons buttons, int default_button) {
    MessageBoxRequest r{title, text, icon, buttons, default_button};
    int answer = handler() ? handler()(r) : default_answer(r);
    return Integer(static_cast<std::int16_t>(answer));
}

MessageBoxRecorder::MessageBoxRecorder() {
    previous_ = set_message_box_handler([this](const MessageBoxRequest& r) {
        journal_.push_back(r);
        if (answers_.empty()) return r.default_button;
        int a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { set_message_box_handler(std::move(previous_)); }

}  // namespace rt
