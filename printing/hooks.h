// Controls of the printing windows whose events run a function the window
// gives them: a clicked (run after the control class's own clicked, which
// for the skinned button is none) or a modified event; and the font every
// text of the two windows uses.
#pragma once

#include <functional>

#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace printing {

// 9-point 宋体, character set 134, normal weight.
inline void song_ti(ui::TextControl* c) {
    c->font.FaceName = "宋体";
    c->font.TextSize = -9;
    c->font.Weight = 400;
    c->font.CharSet = 134;
}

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
