/*
 * Builds three skinned uo_xpbutton buttons and a uo_sle code field on the goods window, and logs
 * each button's clicks into a shared list. It then drives them with the session's scripted user
 * and reports what happened. add_buttons must run first: play_buttons looks the controls up by the
 * names add_buttons gives them, and returns without output if any is missing. The log is a
 * shared_ptr held by each clicked handler, so it outlives add_buttons, and play_buttons reads the
 * entries the click wrote. Texts stay GBK internally and are converted to UTF-8 only for the
 * report, which buttons_demo converts back to GBK for printing.
 */
#include "apps/warehouse/buttons.h"

#include <filesystem>
#include <sstream>

#include "controls/m_tooltips.h"
#include "controls/uo_xpbutton.h"
#include "controls/variants.h"
#include "host/host.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/paint.h"
#include "platform/win32/win32.h"

namespace warehouse {

namespace {

// All buttons sit on one row at y 1260, 96 high, and Tag carries the tip text. Resizing to width+1
// first makes the final Resize a real change of size.
controls::uo_xpbutton* button(w_goods& w, const char* name, int x, int width, const char* text, const char* picture,
                              const char* tip) {
    auto* b = ui::OpenUserObject<controls::uo_xpbutton>(w, name, x, 1260);
    b->picname = picture;
    b->Text = text;
    b->Tag = tip;
    // Set after the button was made: a size event loads the picture again and paints.
    b->Resize(width + 1, 96);
    b->Resize(width, 96);
    return b;
}

std::string utf8(const std::string& gbk) { return rt::gbk_to_utf8(gbk); }

}  // namespace

ButtonLog add_buttons(w_goods& w) {
    // The skins and stock pictures live in the application's resource
    // directory ("res" beside the pictures under the working directory).
    auto& files = rt::files::settings();
    // resource_dir is filled only when it is unset and a "res" directory exists under the working
    // directory; otherwise it stays as it was.
    if (files.resource_dir.empty()) {
        std::filesystem::path res = std::filesystem::path(files.working_dir) / "res";
        if (std::filesystem::is_directory(res)) files.resource_dir = res.string();
    }
    auto* find = button(w, "cb_find", 1300, 360, "查找", "Search!", "按编号查找商品");
    auto* ok = button(w, "cb_ok", 1700, 325, "确定", "ico\\ok.ico", "保存并关闭");
    auto* close = button(w, "cb_close", 2060, 325, "关闭", "ico\\close.ico", "关闭窗口");
    // The skin is changed after creation, so the close button is resized again the same way to
    // pick up the new look.
    close->buttonstyle = 3;  // the dark red skin
    close->Resize(326, 96);
    close->Resize(325, 96);
    auto* sle = ui::OpenUserObject<controls::uo_sle>(w, "sle_code", 40, 1263);
    sle->Resize(1200, 90);
    controls::tooltip_object().addtool(sle, "输入商品编号，按“查找”", 0);
    auto log = std::make_shared<std::vector<std::string>>();
    for (auto* b : {find, ok, close})
        b->on("clicked", [log, b] { log->push_back(b->Text.str() + " clicked"); });
    return log;
}

void play_buttons(Session& s, w_goods& w, const ButtonLog& log, std::ostream& out) {
    ui::TestDriver& user = s.user;
    auto* find = w.control_as<controls::uo_xpbutton>("cb_find");
    auto* ok = w.control_as<controls::uo_xpbutton>("cb_ok");
    auto* sle = w.control_as<controls::uo_sle>("sle_code");
    if (!find || !ok || !sle) return;
    // Reports the text of whatever tip is visible at that moment, or "(none)".
    auto tip = [&] {
        auto t = win32::tooltips().visible_tip();
        return t ? utf8(t->text) : std::string("(none)");
    };
    // Turns pixel offsets inside a control into the units the driver's move and press calls take.
    auto at = [](ui::Control&, int px, int py) { return std::pair{ui::px_to_lu_x(px), ui::px_to_lu_y(py)}; };

    s.shot(w, "buttons", "商品窗口的按钮和编号框");
    auto [fx, fy] = at(*find, 20, 10);
    user.move_to(*find, fx, fy);
    out << utf8("悬停“查找”：提示 ") << tip() << "\n";
    s.shot("buttons-hover-find", "悬停“查找”：按钮亮起，显示提示");

    auto [ox, oy] = at(*ok, 30, 12);
    user.move_to(*ok, ox, oy);
    user.move_to(*ok, ox, oy);
    user.mouse_down(*ok, ox, oy);
    out << utf8("按下“确定”：") << (ok->pushed() ? "pressed" : "not pressed") << "\n";
    s.shot(w, "buttons-pressed-ok", "按下“确定”");
    // mouse_up takes screen coordinates, so the button's screen position is added to the offset.
    // Releasing over the button produces the click whose log entry is printed next.
    user.mouse_up(ok->screen_x() + ox, ok->screen_y() + oy);
    for (const std::string& l : *log) out << "   " << utf8(l) << "\n";

    auto [sx, sy] = at(*sle, 40, 10);
    user.move_to(*sle, sx, sy);
    user.move_to(*sle, sx, sy);
    out << utf8("悬停编号框：提示 ") << tip() << "\n";
    s.shot("buttons-hover-code", "悬停编号框：应用的提示对象显示提示");
}

}  // namespace warehouse

namespace warehouse {

void buttons_demo(Session& s) {
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods* w = w_goods_var.get();
    ButtonLog log = add_buttons(*w);
    std::ostringstream out;
    play_buttons(s, *w, log, out);
    s.print("按钮与提示：悬停、按下、单击", rt::utf8_to_gbk(out.str()));
    ui::Close(w);
}

}  // namespace warehouse
