#include "apps/warehouse/session.h"

#include <iostream>
#include <stdexcept>

#include "platform/datawindow/registry.h"
#include "platform/runtime/string.h"

namespace warehouse {

void Session::print(const std::string& caption, const std::string& shown) const {
    std::cout << "== " << rt::String(caption).to_utf8() << "\n" << rt::String(shown).to_utf8() << std::flush;
}

void Session::press(ui::Control& button) const {
    user.click(button);
    app.drain();
}

void register_object(const char* name, const std::string& syntax) {
    dw::register_once(name, syntax);
}

std::string picture(ui::DataWindowControl& dw, int rows) {
    const std::string all = dw.core().render_text();
    std::string out;
    std::size_t at = 0;
    for (int line = 0; line <= rows && at < all.size(); ++line) {
        std::size_t nl = all.find('\n', at);
        if (nl == std::string::npos) nl = all.size();
        out += all.substr(at, nl - at) + "\n";
        at = nl + 1;
    }
    return out;
}

std::string pad(const std::string& gbk, std::size_t width) {
    return gbk.size() >= width ? gbk : gbk + std::string(width - gbk.size(), ' ');
}

}  // namespace warehouse
