#include "apps/warehouse/session.h"

#include <iostream>

#include "platform/runtime/string.h"

namespace warehouse {

void Session::print(const std::string& caption, const std::string& shown) const {
    std::cout << "== " << rt::String(caption).to_utf8() << "\n" << rt::String(shown).to_utf8() << std::flush;
}

void Session::press(ui::Control& button) const {
    user.click(button);
    app.drain();
}

std::string pad(const std::string& gbk, std::size_t width) {
    return gbk.size() >= width ? gbk : gbk + std::string(width - gbk.size(), ' ');
}

}  // namespace warehouse
