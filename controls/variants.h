// Small variants of the platform's controls for the application's windows:
//   uo_sle             a single-line edit that relays its mouse moves to the
//                      application's tooltip object (invo_tooltip), so a tip
//                      registered for it there shows;
//   uo_editmask        an edit mask that takes the application's decimal mask
//                      (gs_totalnum) once, when it is created;
//   uo_transparent_st  a static text with a transparent background: what the
//                      window draws beneath shows around its letters.
#pragma once

#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace controls {

// The painter's font of the library's controls: 9 points, weight 400,
// variable pitch, in the face, character set and family given.
void painter_font(ui::Font& f, const char* face, int charset, int family = 0);

class uo_sle : public ui::SingleLineEdit {
public:
    uo_sle();

protected:
    rt::EventResult ue_mousemove(std::uint32_t flags, std::int16_t xpos, std::int16_t ypos);
};

class uo_editmask : public ui::EditMask {
public:
    uo_editmask();

protected:
    rt::EventResult constructor() override;
};

class uo_transparent_st : public ui::StaticText {
public:
    uo_transparent_st();
    // True while the paint event hides the control and lets the window
    // repaint beneath it; paint requests meanwhile do nothing.
    bool ib_painting = false;

protected:
    rt::EventResult constructor() override;
    rt::EventResult ue_paint(std::int32_t hdc);
};

}  // namespace controls
