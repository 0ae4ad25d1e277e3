// The skinned command button: a command button that shows a picture left of
// its caption and raises its clicked event itself, by posting it, when the
// left button is released over the button it was pressed on, or when Space
// or Enter is released while it has the focus.  It has no clicked behaviour
// of its own; a window's button that runs its ancestor's clicked first runs
// nothing there.
//
// This is the small part of the button the settings window relies on: the
// caption, the picture file, the tooltip text in Tag and the posted clicked
// event.  The painting with skins belongs to the button's own subsystem.
#pragma once

#include <cstdint>

#include "platform/runtime/string.h"
#include "platform/ui/controls.h"

namespace controls {

class uo_xpbutton : public ui::CommandButton {
public:
    uo_xpbutton();

    // The picture left of the caption, relative to the working directory
    // ("ico\save.ico"); loaded when the button is constructed.
    rt::String picname = "";
    std::int16_t picsize = 16;
    std::int16_t buttonstyle = 1;
    std::int16_t tooltiptype = 2;
    bool havefocusrect = false;

    // Whether the picture could be loaded (a missing or unreadable file
    // gives a button without a picture, and no message).
    bool has_picture() const noexcept { return has_picture_; }
    // The file the picture was read from ("" when none).
    const std::string& picture_path() const noexcept { return picture_path_; }

    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void on_key_down(int vk, int keyflags) override;
    void on_key_up(int vk, int keyflags) override;

protected:
    rt::EventResult constructor() override;
    rt::EventResult clicked() override { return rt::no_value; }

private:
    bool has_picture_ = false;
    std::string picture_path_;
    bool key_pressed_ = false;
};

// Finds a file named relative to the working directory the way the runtime
// does: "\" read as "/", each part matched without regard to ASCII case, GBK
// names converted for the file system.  "" when there is no such file.
std::string find_file(const rt::String& name);

}  // namespace controls
