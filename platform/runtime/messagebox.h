// The message box service.
//
// A box goes to the handler installed here when there is one (tests of the
// runtime install a MessageBoxRecorder), else to the current application's
// dialog service (the window toolkit's, which runs the nested loop of a modal
// box, journals it and lets the scripted user answer), else it is written to
// stderr (as UTF-8) and answered with its default button, so a headless run
// never blocks.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace rt {

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    String title;
    String text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::OK;
    int default_button = 1;
};

// Returns the number of the button chosen, 1-based, as the runtime does.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs a handler; returns the previous one.  An empty handler restores
// the default (stderr, default button).
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

// The runtime's spelling of an icon and a button set ("Question!", "YesNo!").
const char* icon_name(Icon i) noexcept;
const char* buttons_name(Buttons b) noexcept;
int button_count(Buttons b) noexcept;
// The default button, or 1 when it is not one of the box's buttons.
int default_answer(const MessageBoxRequest& r) noexcept;
// The fallback: one line on stderr, the default button.
int answer_on_stderr(const MessageBoxRequest& r);

// Returns the number of the button chosen (1-based); null, showing nothing,
// when the title or the text is null.
Integer MessageBox(const String& title, const String& text, Icon icon = Icon::Information,
                   Buttons buttons = Buttons::OK, int default_button = 1);

// Records every box and answers from a queue (the default button when the
// queue is empty or the queued answer is not one of the box's buttons).  Installs itself while it lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void answer_next(int button) { answers_.push_back(button); }
    const std::vector<MessageBoxRequest>& journal() const noexcept { return journal_; }
    void clear() { journal_.clear(); }

private:
    std::vector<MessageBoxRequest> journal_;
    std::deque<int> answers_;
    MessageBoxHandler previous_;
};

}  // namespace rt
