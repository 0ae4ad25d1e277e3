#include "platform/ui/units.h"

namespace ui {

Rgb resolve_colour(std::int32_t value) noexcept {
    auto v = static_cast<std::uint32_t>(value);
    switch (v) {
        case 0x02000000u: return {0, 0, 0};          // window text
        case 0x04000000u: return {236, 233, 216};    // button face
        case 0x40000000u:
        case 0x40FFFFFFu: return {255, 255, 255};    // window background
        case 0x0800000Du: return {49, 106, 197};     // highlight
        case 0x20000000u:
        case 0x20FFFFFFu: return {255, 255, 255};    // transparent: what lies below shows
        default: break;
    }
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

bool is_transparent(std::int32_t value) noexcept {
    return (static_cast<std::uint32_t>(value) & 0xFF000000u) == 0x20000000u;
}

}  // namespace ui
