/*
 * Implements the Session steps that print a demo's progress to the terminal and, on a tour, to a
 * transcript with pictures, plus small text helpers for grids. The transcript's dialog lines come
 * from the scripted user's journal: a cursor kept in the tour marks how far it has been copied.
 * Every transcript-writing method advances that cursor, so each answered dialog is written once,
 * right after the step or before the picture or note in which it was seen.
 */
#include "apps/warehouse/session.h"

#include <iostream>
#include <stdexcept>

#include "apps/warehouse/tour.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/string.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"

namespace warehouse {

namespace {

// The dialogs of the user's journal not yet in the transcript: what each
// asked and what the user answered.
void copy_dialogs(Tour& tour, ui::TestDriver& user) {
    const auto& j = user.journal();
    // A cursor past the end means the journal shrank, so copying restarts from its first entry.
    if (tour.journal_seen > j.size()) tour.journal_seen = 0;  // the journal was cleared
    for (; tour.journal_seen < j.size(); ++tour.journal_seen) {
        const ui::JournalEntry& e = j[tour.journal_seen];
        // Menu-bar choices are noted by Session::choose.
        if (e.kind == ui::JournalEntry::Kind::WindowOpened || e.kind == ui::JournalEntry::Kind::WindowClosed ||
            e.kind == ui::JournalEntry::Kind::Menu)
            continue;
        tour.write("   对话框 " + e.line().str());
    }
}

}  // namespace

// The terminal gets every step; the transcript is written only on a tour, and dialogs answered
// during the step follow the step there.
void Session::print(const std::string& caption, const std::string& shown) const {
    std::cout << "== " << rt::String(caption).to_utf8() << "\n" << rt::String(shown).to_utf8() << std::flush;
    if (!tour) return;
    tour->write("== " + caption);
    tour->write(shown);
    copy_dialogs(*tour, user);
}

void Session::shot(const std::string& name, const std::string& what) const {
    if (!tour) return;
    // Dialogs are copied before the picture, so the transcript lists them ahead of the screen they
    // led to.
    copy_dialogs(*tour, user);
    const std::string file = tour->picture(ui::render_screen(), name);
    tour->write("   图片 " + file + (what.empty() ? "" : "：" + what));
}

void Session::shot(ui::Window& w, const std::string& name, const std::string& what) const {
    if (!tour) return;
    copy_dialogs(*tour, user);
    const std::string file = tour->picture(ui::render_window(w), name);
    tour->write("   图片 " + file + (what.empty() ? "" : "：" + what));
}

void Session::picture(const gfx::Surface& s, const std::string& name, const std::string& what) const {
    if (!tour) return;
    copy_dialogs(*tour, user);
    const std::string file = tour->picture(s, name);
    tour->write("   图片 " + file + (what.empty() ? "" : "：" + what));
}

void Session::note(const std::string& what) const {
    if (!tour) return;
    copy_dialogs(*tour, user);
    tour->write("   " + what);
}

void Session::returned(const std::string& name) const {
    const rt::String value = rt::message().StringParm;
    // A null StringParm is noted as an empty answer, “”.
    note(name + " 返回“" + (value.is_null() ? std::string() : value.str()) + "”");
}

void Session::choose(const std::vector<std::string>& path) const {
    std::string shown;
    for (const std::string& p : path) shown += (shown.empty() ? "" : " → ") + p;
    // The path is joined with arrows, as in 商品(G) → 商品列表(L), and the error messages carry it in
    // UTF-8.
    if (!frame) throw std::logic_error("no frame window to choose " + rt::gbk_to_utf8(shown) + " from");
    // Noted before choosing, so a dialog the menu item opens is copied after the choice in the
    // transcript.
    note("菜单 " + shown);
    if (!user.choose_menu(*frame, std::vector<rt::String>(path.begin(), path.end())))
        throw std::logic_error("the menu item " + rt::gbk_to_utf8(shown) + " cannot be chosen");
}

void Session::press(ui::Control& button) const {
    user.click(button);
    // Runs the posted work right after the click.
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
    // Counts bytes, not characters; text already as wide or wider is returned whole, not cut. For
    // example, 商品 is four GBK bytes, so width 8 adds four blanks.
    return gbk.size() >= width ? gbk : gbk + std::string(width - gbk.size(), ' ');
}

}  // namespace warehouse
