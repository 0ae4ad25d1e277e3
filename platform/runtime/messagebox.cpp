/*
 * Routes each message box to the first answerer available: a handler installed process-wide, then
 * the current application's message_box_service, then one line on stderr answered with the default
 * button. Button counts bound which answers count as valid. The recorder puts itself in as the
 * installed handler and puts the previous one back when destroyed, so recorders made in stack
 * order nest.
 */
#include "platform/runtime/messagebox.h"

#include <iostream>

#include "platform/runtime/application.h"

namespace rt {

namespace {
// A function-local static, so the handler exists on first use; it stays empty until
// set_message_box_handler installs one.
MessageBoxHandler& installed() {
    static MessageBoxHandler h;
    return h;
}
}  // namespace

int button_count(Buttons b) noexcept {
    switch (b) {
        case Buttons::OK: return 1;
        case Buttons::OKCancel:
        case Buttons::YesNo:
        case Buttons::RetryCancel: return 2;
        case Buttons::YesNoCancel:
        case Buttons::AbortRetryIgnore: return 3;
    }
    // Reached only by a value outside the enumerators; such a box counts as a single OK button.
    return 1;
}

const char* icon_name(Icon i) noexcept {
    switch (i) {
        case Icon::Information: return "Information!";
        case Icon::StopSign: return "StopSign!";
        case Icon::Exclamation: return "Exclamation!";
        case Icon::Question: return "Question!";
        case Icon::None: return "None!";
    }
    return "Information!";
}

const char* buttons_name(Buttons b) noexcept {
    switch (b) {
        case Buttons::OK: return "OK!";
        case Buttons::OKCancel: return "OKCancel!";
        case Buttons::YesNo: return "YesNo!";
        case Buttons::YesNoCancel: return "YesNoCancel!";
        case Buttons::RetryCancel: return "RetryCancel!";
        case Buttons::AbortRetryIgnore: return "AbortRetryIgnore!";
    }
    return "OK!";
}

int default_answer(const MessageBoxRequest& r) noexcept {
    int n = button_count(r.buttons);
    // Example: YesNo with default_button 3 gives 1, since only buttons 1 and 2 exist; 0 or a
    // negative number also gives 1.
    return r.default_button >= 1 && r.default_button <= n ? r.default_button : 1;
}

int answer_on_stderr(const MessageBoxRequest& r) {
    std::cerr << "[" << r.title.to_utf8() << "] " << r.text.to_utf8() << "\n";
    return default_answer(r);
}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
    // After the swap the parameter holds the old handler, which is returned; an empty argument
    // leaves no handler, so boxes fall through to the service or stderr.
    std::swap(installed(), handler);
    return handler;
}

Integer MessageBox(const String& title, const String& text, Icon icon, Buttons buttons, int default_button) {
    // A null argument shows nothing and answers null, as the runtime does.
    if (title.is_null() || text.is_null()) return Integer::null();
    MessageBoxRequest r{title, text, icon, buttons, default_button};
    int answer;
    if (installed()) answer = installed()(r);
    else if (auto& svc = Application::current().message_box_service) answer = svc(r);
    else answer = answer_on_stderr(r);
    // Whatever the answerer returned is narrowed to 16 bits.
    return Integer(static_cast<std::int16_t>(answer));
}

MessageBoxRecorder::MessageBoxRecorder() {
    // The lambda captures this, which is sound only while the destructor runs before any later
    // box. A queued answer is used up even when it is out of range, and that box then gets its
    // default button.
    previous_ = set_message_box_handler([this](const MessageBoxRequest& r) {
        journal_.push_back(r);
        int n = button_count(r.buttons);
        if (!answers_.empty()) {
            int a = answers_.front();
            answers_.pop_front();
            if (a >= 1 && a <= n) return a;
        }
        return default_answer(r);
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { set_message_box_handler(std::move(previous_)); }

}  // namespace rt
