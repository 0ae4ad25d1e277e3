/*
 * Sets up three control variants and wires their events. Each constructor gives its control a
 * size, a font through painter_font, a text colour and a border. uo_sle and uo_transparent_st also
 * bind a message number to a named event, and that event's handler unpacks its arguments, reading
 * missing or null ones as 0. uo_sle hands each mouse move to the shared tooltip object.
 * uo_editmask waits for its constructor event before it reads the host's decimal mask.
 * uo_transparent_st changes its background colour in its constructor event and answers a paint by
 * hiding itself until the pending messages have run.
 */
#include "controls/variants.h"

#include "controls/m_tooltips.h"
#include "host/host.h"
#include "platform/runtime/system.h"

namespace controls {

// Only the face, character set and family vary between callers; the size, weight and pitch are the
// same for every control that uses it.
void painter_font(ui::Font& f, const char* face, int charset, int family) {
    f.TextSize = -9;
    f.Weight = 400;
    f.CharSet = charset;
    f.FontPitch = 2;
    f.FontFamily = family;
    f.FaceName = face;
}

// ---- uo_sle -------------------------------------------------------------------------

uo_sle::uo_sle() {
    set_width(1033);
    set_height(90);
    painter_font(font, "Arial", 0, 2);
    TextColor = 33554432;
    Border = ui::BorderStyle::Lowered;
    bind_message(512, "ue_mousemove");
    on("ue_mousemove", [this](const rt::Args& a) {
        auto n = [&](std::size_t i) {
            // An argument that is missing or converts to a null long reads as 0, so a short or
            // empty argument list still reaches ue_mousemove.
            return a.size() > i && !a[i].to_long().is_null() ? a[i].to_long().get() : 0;
        };
        return ue_mousemove(static_cast<std::uint32_t>(n(0)), static_cast<std::int16_t>(n(1)),
                            static_cast<std::int16_t>(n(2)));
    });
}

rt::EventResult uo_sle::ue_mousemove(std::uint32_t, std::int16_t, std::int16_t) {
    // relaymsg reads the mouse message being processed itself.
    controls::tooltip_object().relaymsg(this);
    return rt::no_value;
}

// ---- uo_editmask -----------------------------------------------------------------------

uo_editmask::uo_editmask() {
    set_width(613);
    set_height(100);
    painter_font(font, "Arial", 0, 2);
    TextColor = 33554432;
    Border = ui::BorderStyle::Lowered;
    Alignment = 2;  // centred
}

rt::EventResult uo_editmask::constructor() {
    // The host's gs_totalnum is read here, in the constructor event, so the mask takes the value
    // it has at that moment and does not follow later changes.
    SetMask(ui::MaskDataType::Decimal, host::current().gs_totalnum);
    return rt::no_value;
}

// ---- uo_transparent_st -------------------------------------------------------------------

uo_transparent_st::uo_transparent_st() {
    set_width(288);
    set_height(72);
    painter_font(font, "宋体", 134);
    TextColor = 33554432;
    BackColor = 67108864;
    set_enabled(false);
    Text = "none";
    FocusRectangle = false;
    bind_message(15, "ue_paint");
    on("ue_paint", [this](const rt::Args& a) {
        return ue_paint(a.empty() || a[0].to_long().is_null() ? 0 : a[0].to_long().get());
    });
}

rt::EventResult uo_transparent_st::constructor() {
    BackColor = 536870912;
    return rt::no_value;
}

rt::EventResult uo_transparent_st::ue_paint(std::int32_t) {
    // A paint message that arrives while the loop below yields hits this guard and returns at
    // once, so the hide-and-yield cycle never nests.
    if (ib_painting) return 0;
    ib_painting = true;
    set_visible(false);
    // Keeps yielding for as long as rt::Yield returns true, which lets the window beneath repaint
    // while the control is hidden.
    while (rt::Yield()) {
    }
    set_visible(true);
    ib_painting = false;
    return 0;
}

}  // namespace controls
