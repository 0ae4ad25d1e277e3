/*
 * Keeps the tray icons in a map keyed by (owner window, id), plus at most one balloon.
 * Shell_NotifyIcon either answers an injected value or passes the record to notify, then journals
 * every field. The constructor registers a desktop overlay that looks this service up at each
 * render and calls paint, and the destructor removes that overlay when the desktop service still
 * exists. click sends an icon's callback message to its owner.
 */
#include "platform/win32/shell_tray.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"
#include "platform/win32/calls.h"
#include "platform/win32/gdi.h"

namespace win32 {

namespace {

rt::Application& app() { return rt::Application::current(); }

// A zero-terminated text of a fixed field: up to its zero, never past the field.
template <std::size_t N>
std::string field_text(const char (&f)[N]) {
    // strnlen stops at the field size, so a field with no zero gives all N bytes, such as all 128
    // of szTip.
    return std::string(f, strnlen(f, N));
}

}  // namespace

NotifyArea::NotifyArea() {
    overlay_ = ui::desktop().add_overlay([](gfx::Canvas& screen) {
        // The lambda captures nothing and finds the service anew at each render, so it draws
        // nothing once the service is gone.
        if (auto* n = rt::Application::current().find_service<NotifyArea>()) n->paint(screen);
    });
}

NotifyArea::~NotifyArea() {
    // find_service is used so that teardown never creates a desktop.
    if (auto* d = app().find_service<ui::Desktop>()) d->remove_overlay(overlay_);
}

NotifyArea& notify_area() { return app().service<NotifyArea>(); }

const TrayIcon* NotifyArea::icon(std::int32_t hwnd, std::uint32_t id) const {
    auto it = icons_.find({hwnd, id});
    return it == icons_.end() ? nullptr : &it->second;
}

std::optional<Balloon> NotifyArea::balloon() const {
    // The balloon disappears when its icon is gone or its time-out has passed; balloon_ itself is
    // not cleared here.
    if (!balloon_ || !icon(balloon_->hwnd, balloon_->id)) return std::nullopt;
    // With shown_at_ms 1000 and timeout_ms 3000, it is visible through 3999 and gone at 4000; a
    // zero time-out is never visible.
    if (app().now_ms() - balloon_->shown_at_ms >= balloon_->timeout_ms) return std::nullopt;
    return balloon_;
}

std::int32_t NotifyArea::notify(std::int32_t message, const NOTIFYICONDATAA& d) {
    const Key key{static_cast<std::int32_t>(d.hWnd), d.uID};
    auto it = icons_.find(key);
    if (message == NIM_DELETE) {
        if (it == icons_.end()) return 0;
        icons_.erase(it);
        // Removing an icon also removes its balloon.
        if (balloon_ && balloon_->hwnd == key.first && balloon_->id == key.second) balloon_.reset();
        return 1;
    }
    if (message == NIM_ADD) {
        // A duplicate NIM_ADD fails and leaves the existing icon unchanged.
        if (it != icons_.end()) return 0;
        it = icons_.emplace(key, TrayIcon{}).first;
    } else if (message != NIM_MODIFY || it == icons_.end()) {
        return 0;
    }
    TrayIcon& t = it->second;
    // Flags accumulate across calls and are never cleared.
    t.flags |= d.uFlags;
    if (d.uFlags & NIF_MESSAGE) t.callback_message = d.uCallbackMessage;
    if (d.uFlags & NIF_ICON) {
        t.icon = static_cast<std::int32_t>(d.hIcon);
        const Icon* i = gdi().icon(t.icon);
        // An unknown handle clears the picture while the handle is still stored.
        if (i) t.picture = i->image.copy();
        else t.picture.reset();
    }
    if (d.uFlags & NIF_TIP) t.tip = field_text(d.szTip);
    // Only the bits selected by the mask are kept; the others become zero.
    if (d.uFlags & NIF_STATE) t.state = d.dwState & d.dwStateMask;
    if (d.uFlags & NIF_INFO) {
        t.info = field_text(d.szInfo);
        t.title = field_text(d.szInfoTitle);
        t.timeout = d.uTimeoutOrVersion;
        t.info_flags = d.dwInfoFlags;
        // A non-empty text replaces any balloon, including one belonging to another icon, and
        // restarts its clock.
        if (!t.info.empty())
            balloon_ = Balloon{key.first, key.second, t.title, t.info, t.info_flags, app().now_ms(), t.timeout};
        else if (balloon_ && balloon_->hwnd == key.first && balloon_->id == key.second)
            balloon_.reset();  // an empty text takes the balloon down
    }
    return 1;
}

std::int32_t NotifyArea::click(std::int32_t hwnd, std::uint32_t id, std::int32_t mouse_message) {
    const TrayIcon* t = icon(hwnd, id);
    if (!t) return -1;
    const std::uint32_t msg = t->callback_message;
    // The journal entry comes before the send, so it is there even when the owner does not answer.
    calls().record("TrayCallback", {hwnd, msg, id, mouse_message}, 1);
    rt::Long r = rt::Send(rt::Long(hwnd), rt::ULong(msg), rt::ULong(id), rt::Long(mouse_message));
    // A null answer from Send, such as no window with the handle, becomes 0.
    return r.is_null() ? 0 : static_cast<std::int32_t>(r.get());
}

void NotifyArea::paint(gfx::Canvas& screen) const {
    const int sw = screen.surface().width(), sh = screen.surface().height();
    const gfx::Rgb face = ui::to_gfx(ui::sys_colour(15)), light = ui::to_gfx(ui::sys_colour(20)),
                   shadow = ui::to_gfx(ui::sys_colour(16));
    // The task bar along the bottom edge, the tray at its right end.
    screen.fill({0, sh - kStripHeight, sw, sh}, face);
    screen.line({0, sh - kStripHeight}, {sw, sh - kStripHeight}, gfx::Pen{light, 1});
    const int n = static_cast<int>(icons_.size());
    // Each icon takes 20 pixels plus an 8-pixel margin; three icons give a 68-pixel tray spanning
    // sw - 72 to sw - 4.
    const int tray_w = 8 + 20 * n;
    gfx::Rect tray{sw - tray_w - 4, sh - kStripHeight + 4, sw - 4, sh - 4};
    screen.line({tray.left, tray.top}, {tray.right, tray.top}, gfx::Pen{shadow, 1});
    screen.line({tray.left, tray.top}, {tray.left, tray.bottom}, gfx::Pen{shadow, 1});
    screen.line({tray.left, tray.bottom - 1}, {tray.right, tray.bottom - 1}, gfx::Pen{light, 1});
    screen.line({tray.right - 1, tray.top}, {tray.right - 1, tray.bottom}, gfx::Pen{light, 1});
    int x = tray.left + 4;
    std::optional<Balloon> shown = balloon();
    int balloon_x = tray.left;
    // Icons are drawn in key order, by window and then id, each 16 by 16 at a 20-pixel step; the
    // balloon is anchored at the centre of its icon.
    for (const auto& [key, t] : icons_) {
        const gfx::Rect at = gfx::Rect::xywh(x, tray.top + 2, 16, 16);
        if (t.picture) screen.draw_image(*t.picture, at);
        if (shown && shown->hwnd == key.first && shown->id == key.second) balloon_x = x + 8;
        x += 20;
    }
    if (!shown) return;
    // The balloon above its icon: title in bold beside the information mark,
    // the text below.
    const gfx::FontSpec f = ui::system_font();
    gfx::FontSpec bold = f;
    bold.weight = 700;
    const std::string title = rt::gbk_to_utf8(shown->title), text = rt::gbk_to_utf8(shown->text);
    gfx::Rect body{0, 0, 260, 4096};
    // CalcRect only measures here: the text is wrapped at 260 pixels to size the box.
    screen.text(text, body, f, gfx::Rgb{}, gfx::text::NoPrefix | gfx::text::WordBreak | gfx::text::CalcRect);
    gfx::Rect head{0, 0, 4096, 4096};
    if (!title.empty())
        screen.text(title, head, bold, gfx::Rgb{}, gfx::text::NoPrefix | gfx::text::SingleLine | gfx::text::CalcRect);
    else
        head = gfx::Rect{0, 0, 0, 0};
    const int pad = 8, mark = shown->info_flags ? 20 : 0;
    // The information mark adds 20 pixels beside the title only when info_flags is non-zero.
    const int w = std::max(body.width(), head.width() + mark) + 2 * pad;
    const int h = body.height() + (title.empty() ? 0 : std::max(head.height(), 16) + 6) + 2 * pad;
    // The box's right edge sits 24 pixels right of the icon centre, clamped on screen: with
    // balloon_x 700 and w 200, left is 524.
    const int left = std::clamp(balloon_x - w + 24, 0, std::max(0, sw - w));
    // The 12-pixel gap above the tray leaves room for the stem.
    const gfx::Rect box = gfx::Rect::xywh(left, tray.top - h - 12, w, h);
    const gfx::Rgb back = ui::to_gfx(ui::sys_colour(24));
    const gfx::Pen edge{gfx::Rgb{}, 1};
    screen.round_rectangle(box, 12, 12, &edge, &back);
    // The stem pointing at the icon.
    for (int i = 0; i < 12; ++i)
        screen.line({balloon_x - 12 + i, box.bottom - 1 + i}, {balloon_x - 1, box.bottom - 1 + i},
                    gfx::Pen{back, 1});
    // These two lines outline the stem, which the loop above filled with the background colour.
    screen.line({balloon_x - 12, box.bottom - 1}, {balloon_x, box.bottom + 11}, edge);
    screen.line({balloon_x, box.bottom + 11}, {balloon_x, box.bottom - 1}, edge);
    int y = box.top + pad;
    if (!title.empty()) {
        int tx = box.left + pad;
        if (shown->info_flags) {
            const gfx::Rgb blue{0, 90, 200}, white{255, 255, 255};
            screen.ellipse(gfx::Rect::xywh(tx, y, 16, 16), nullptr, &blue);
            gfx::Rect i_rect = gfx::Rect::xywh(tx, y, 16, 16);
            screen.text("i", i_rect, bold, white, gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine);
            tx += mark;
        }
        gfx::Rect tr{tx, y, box.right - pad, y + std::max(head.height(), 16)};
        screen.text(title, tr, bold, gfx::Rgb{}, gfx::text::NoPrefix | gfx::text::SingleLine | gfx::text::VCenter);
        y += std::max(head.height(), 16) + 6;
    }
    gfx::Rect br{box.left + pad, y, box.left + pad + body.width(), y + body.height()};
    screen.text(text, br, f, gfx::Rgb{}, gfx::text::NoPrefix | gfx::text::WordBreak);
}

std::int32_t Shell_NotifyIcon(std::int32_t message, const NOTIFYICONDATAA& d) {
    std::int32_t r;
    // An injected value becomes the answer and notify is skipped, so the tray does not change.
    if (auto f = calls().take_value("Shell_NotifyIcon")) r = static_cast<std::int32_t>(*f);
    else r = notify_area().notify(message, d);
    Call c;
    c.name = "Shell_NotifyIcon";
    c.numbers = {message, d.cbSize, d.hWnd, d.uID, d.uFlags, d.uCallbackMessage, d.hIcon, d.dwState,
                 d.dwStateMask, d.uTimeoutOrVersion, d.dwInfoFlags};
    // The first seven numbers, message through hIcon, are journaled as numbers, followed by the
    // texts and the remaining fields in record order.
    for (std::size_t i = 0; i < 7; ++i) c.args.push_back(arg(c.numbers[i]));
    c.args.push_back(arg_text(field_text(d.szTip)));
    c.args.push_back(arg(d.dwState));
    c.args.push_back(arg(d.dwStateMask));
    c.args.push_back(arg_text(field_text(d.szInfo)));
    c.args.push_back(arg(d.uTimeoutOrVersion));
    c.args.push_back(arg_text(field_text(d.szInfoTitle)));
    c.args.push_back(arg(d.dwInfoFlags));
    c.result = arg(r);
    c.number = r;
    calls().record(std::move(c));
    return r;
}

}  // namespace win32
