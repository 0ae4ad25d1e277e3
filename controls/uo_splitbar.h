// The splitter bar: a thin static text between two controls of one parent
// that the user drags to share the space between them.  A "V" bar stands
// between a left and a right control and moves sideways, an "H" bar between
// an upper and a lower control and moves up and down.  The holder places the
// bar on the boundary and calls of_setcontrols once; the bar fits itself and
// the two controls to that place.
//
// The drag: a left-button press on the bar starts it and takes the mouse
// capture, so every move reaches the bar; while it lasts the bar's leading
// edge follows the pointer (read from the parent, layout units) strictly
// within the span of the two controls, in front of its siblings.  The release,
// wherever it happens, or a move without the left button, ends it and
// resizes the two controls along the drag axis.  The bar only references the
// controls: a missing one is the runtime's null object reference (20502), a
// bar without parent the missing-parent error (20543) at the first move.
#pragma once

#include <cstdint>

#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace controls {

class uo_splitbar : public ui::StaticText {
public:
    uo_splitbar();

    rt::Ref<ui::Control> idrg_left, idrg_right;  // a "V" bar's controls
    rt::Ref<ui::Control> idrg_up, idrg_down;     // an "H" bar's controls
    bool ib_mousedown = false;                   // a drag is in progress
    char ic_vh_flag = '\0';                      // 'V', 'H' or no orientation
    std::int16_t ii_barthickness = 20;           // Width of a "V", Height of an "H" bar

    static constexpr std::int32_t kColour = 16312015;  // RGB(207, 230, 248)

    // Attaches the controls (left/up first) and the orientation, and fits.
    void of_setcontrols(ui::Control* adrg_1, ui::Control* adrg_2, char ac_vh_flag);
    // The pointer from the orientation: "ico\mouse2.cur" (V), "ico\mouse1.cur" (H), else "Arrow!".
    void of_setpointer();

protected:
    rt::EventResult constructor() override;
    rt::EventResult ue_lbuttondown(std::uint32_t flags, int xpos, int ypos);
    rt::EventResult ue_mousemove(std::uint32_t flags, int xpos, int ypos);
    rt::EventResult ue_lbuttonup(std::uint32_t flags, int xpos, int ypos);

private:
    // Ends a drag: the controls meet the bar's place.
    void end_drag();
    ui::WindowObject& parent_or_error() const;
};

}  // namespace controls
