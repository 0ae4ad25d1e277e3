// Controls of the printing windows whose events run a function the window
// gives them: a clicked (run after the control class's own clicked, which
// for the skinned button is none) or a modified event.
#pragma once

#include <functional>

#include "platform/runtime/object.h"

namespace printing {

template <class Base>
class Clicks : public Base {
public:
    std::function<void()> action;

protected:
    rt::EventResult clicked() override {
        Base::clicked();  // the ancestor's clicked first
        if (action) action();
        return rt::no_value;
    }
};

template <class Base>
class Modifies : public Base {
public:
    std::function<void()> action;
    // Triggers the modified event at once, as a script's TriggerEvent does.
    void trigger_modified() { modified(); }

protected:
    rt::EventResult modified() override {
        if (action) action();
        return rt::no_value;
    }
};

}  // namespace printing
