#include "controls/uo_xpbutton.h"

#include "platform/runtime/files.h"

namespace controls {
namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A picture file we can read: an icon (a name with ".ico", any case), else a
// GIF or a BMP, recognised by its first bytes.
bool readable_picture(const std::string& path, bool as_icon) {
    std::string bytes;
    if (!rt::files::read_path(path, bytes) || bytes.size() < 6) return false;
    const char* head = bytes.data();
    if (as_icon) return head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0;
    return (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') || (head[0] == 'B' && head[1] == 'M');
}

}  // namespace

std::string find_file(const rt::String& name) { return rt::files::resolve(name); }

uo_xpbutton::uo_xpbutton() {
    set_height(96);
    font.FaceName = "宋体";
    font.TextSize = -9;
    font.Weight = 400;
    font.CharSet = 134;
}

rt::EventResult uo_xpbutton::constructor() {
    picture_path_ = find_file(picname);
    has_picture_ = !picture_path_.empty() && readable_picture(picture_path_, lower_ascii(picname.str()).find(".ico") != std::string::npos);
    if (!has_picture_) picture_path_.clear();
    return rt::no_value;
}

void uo_xpbutton::on_lbutton_down(int, int, std::uint32_t) {
    if (!Enabled()) return;
    SetFocus();
    pressed_ = true;
}

void uo_xpbutton::on_lbutton_up(int x, int y, std::uint32_t) {
    bool was = pressed_;
    pressed_ = false;
    if (!was || !Enabled()) return;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    PostEvent("clicked");
}

void uo_xpbutton::on_key_down(int vk, int keyflags) {
    if (vk == 32 || vk == 13) {
        key_pressed_ = true;
        return;
    }
    ui::CommandButton::on_key_down(vk, keyflags);
}

void uo_xpbutton::on_key_up(int vk, int keyflags) {
    if ((vk == 32 || vk == 13) && key_pressed_) {
        key_pressed_ = false;
        if (Enabled()) PostEvent("clicked");
        return;
    }
    ui::CommandButton::on_key_up(vk, keyflags);
}

}  // namespace controls
