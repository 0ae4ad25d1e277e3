#include "platform/ui/desktop.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace ui {

// --- headless dialogs -------------------------------------------------------------

int HeadlessDialogs::message_box(const rt::MessageBoxRequest& r) {
    if (!answers_.message_boxes.empty()) {
        int a = answers_.message_boxes.front();
        answers_.message_boxes.pop_front();
        if (a >= 1 && a <= rt::button_count(r.buttons)) return a;
    }
    return rt::default_answer(r);
}

int HeadlessDialogs::file_save_name(FileDialogRequest& r) {
    if (answers_.file_dialogs.empty()) return 0;
    auto a = answers_.file_dialogs.front();
    answers_.file_dialogs.pop_front();
    if (a.result == 1) {
        r.path = a.path;
        r.file = a.file;
    }
    return a.result;
}

int HeadlessDialogs::print_setup() {
    PrintDialogRequest r;
    r.setup = true;
    return print_dialog(r);
}

int HeadlessDialogs::print_dialog(PrintDialogRequest& r) {
    auto& queue = r.setup ? answers_.print_setups : answers_.print_dialogs;
    if (queue.empty()) return r.setup ? 1 : 0;
    auto a = queue.front();
    queue.pop_front();
    // The printer is picked (and its sheet opened) before the form is
    // closed, with OK or not.
    if (!a.printer.empty()) r.printer = a.printer;
    r.properties = a.properties;
    if (a.result == 1) {
        if (a.copies > 0) r.copies = a.copies;
        if (a.from_page > 0) r.from_page = a.from_page;
        if (a.to_page > 0) r.to_page = a.to_page;
    }
    return a.result;
}

int HeadlessDialogs::printer_sheet(PrinterSheetRequest& r) {
    if (answers_.printer_sheets.empty()) return 2;
    auto a = answers_.printer_sheets.front();
    answers_.printer_sheets.pop_front();
    if (a.result == 1 && a.change) a.change(r);
    return a.result;
}

namespace {
MenuItem* find_choice(const MenuItem& m, const rt::String& key) {
    for (MenuItem* i : m.items()) {
        if (rt::event_key(i->name().str()) == rt::event_key(key.str()) || i->Text.same(key)) return i;
        if (MenuItem* n = find_choice(*i, key)) return n;
    }
    return nullptr;
}
}  // namespace

MenuItem* HeadlessDialogs::pop_menu(Menu& m, int, int) {
    if (answers_.menu_choices.empty()) return nullptr;
    rt::String key = answers_.menu_choices.front();
    answers_.menu_choices.pop_front();
    if (key.empty()) return nullptr;
    MenuItem* i = find_choice(m, key);
    if (!i) throw std::invalid_argument("the popup menu " + m.ClassName().to_utf8() + " has no item " + key.to_utf8());
    // The user cannot pick what is not shown.
    for (MenuItem* p = i; p && p != &m; p = dynamic_cast<MenuItem*>(p->GetParent()))
        if (!p->Visible || !p->Enabled) return nullptr;
    return i;
}

// --- journal --------------------------------------------------------------------

rt::String JournalEntry::line() const {
    const char* k = "";
    switch (kind) {
        case Kind::MessageBox: k = "MessageBox"; break;
        case Kind::FileSave: k = "GetFileSaveName"; break;
        case Kind::PrintSetup: k = "PrintSetup"; break;
        case Kind::PopMenu: k = "PopMenu"; break;
        case Kind::WindowOpened: k = "Open"; break;
        case Kind::WindowClosed: k = "Close"; break;
        case Kind::PrintDialog: k = "PrintDlg"; break;
        case Kind::PrinterSheet: k = "PrinterProperties"; break;
        case Kind::Menu: k = "Menu"; break;
    }
    std::string s = k;
    s += "|" + title.str() + "|" + text.str() + "|" + detail + "|" + std::to_string(answer);
    if (!choice.empty()) s += "|" + choice.str();
    return rt::String(s);
}

// --- desktop ----------------------------------------------------------------------

Desktop::Desktop() {
    auto& app = rt::Application::current();
    app.message_box_service = [this](const rt::MessageBoxRequest& r) { return message_box(r); };
    app.message_end_hook = [this](int level) { settle(level); };
}

Desktop::~Desktop() { rt::Application::current().message_end_hook = nullptr; }

std::vector<Window*> Desktop::windows() const {
    std::vector<Window*> v;
    for (const auto& r : windows_)
        if (Window* w = r.get(); w && w->is_open()) v.push_back(w);
    return v;
}

Window* Desktop::active_window() const {
    if (Window* w = active_.get(); w && w->is_open()) return w;
    auto v = windows();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->is_shown()) return *it;
    return nullptr;
}

Window* Desktop::modal_window() const {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if (Window* w = it->get(); w && w->is_open()) return w;
    return nullptr;
}

bool Desktop::blocked(const Window* w) const {
    const Window* m = modal_window();
    if (!m || !w) return false;
    // The response window and every window it owns (the windows it opens)
    // work as usual.
    for (int depth = 0; w && depth < 1000; w = w->ParentWindow(), ++depth)
        if (w == m) return false;
    return true;
}

bool Desktop::takes_input(const Window* w) const {
    return w && w->is_open() && w->is_shown() && w->Enabled() && !blocked(w);
}

void Desktop::set_frame_press(Window* w) { frame_press_ = rt::Ref<Window>(w); }

bool Desktop::frame_keeps_sheet(const Window* w) const {
    if (!w || (w->type != WindowType::MDI && w->type != WindowType::MDIHelp)) return false;
    const Window* a = active_window();
    if (!a || a == w) return false;
    int depth = 0;
    for (; a && a != w && a->inside_parent() && depth < 1000; a = a->ParentWindow(), ++depth) {
        if (a->ParentWindow() == w) return true;
    }
    return false;
}

void Desktop::activate(Window* w) {
    if (!w) return;
    if (blocked(w)) w = modal_window();
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& r) { return r.get() == w; });
    if (it != windows_.end()) {
        auto keep = *it;
        windows_.erase(it);
        windows_.push_back(keep);
    }
    bool changed = active_.get() != w;
    active_ = rt::Ref<Window>(w);
    const unsigned serial = ++activation_serial_;
    rt::Ref<Window> ref(w);
    // A minimized window's controls take no keys.
    Window* to = keys_window(w);
    const bool keys_move = keys_.get() != to;
    if ((keys_move && !move_keys(to)) || !ref.valid()) return;
    rt::Ref<Control> focused(w->GetFocus());
    if (changed && w->is_open()) w->TriggerEvent("activate");
    // A window activated while it is not shown keeps the activation only
    // while the script that gave it runs.
    if (ref.valid() && w->is_open() && !w->is_shown()) note_shown_change(*w);
    if (!keys_move || !to || serial != activation_serial_ || !ref.valid() || !w->is_open() || keys_.get() != w) return;
    // A focus the activate event set was told so by SetFocus.
    if (Control* f = w->GetFocus(); f && f == focused.get()) f->focus_gained();
}

bool Desktop::move_keys(Window* to) {
    // No window holds the keys while the losefocus script runs: an
    // activation it makes tells no control of `to` it lost them.
    rt::Ref<Window> from = keys_;
    keys_ = {};
    const unsigned serial = activation_serial_;
    // A menu bar that holds the keys (F10, Alt) lets them go with its window.
    if (from.valid() && from.get() != to)
        if (Window* bar = from->menu_bar_window(); bar && bar->menu_keys() && (!to || to->menu_bar_window() != bar))
            bar->leave_menu_keys();
    if (from.valid() && from.get() != to)
        if (Control* f = from->GetFocus(); f && f->is_valid()) f->focus_lost();
    if (serial != activation_serial_) return false;
    keys_ = rt::Ref<Window>(to);
    return true;
}

Window* Desktop::keys_window(Window* w) { return w && w->shows() ? w : nullptr; }

void Desktop::window_state_changed(Window* w) {
    Window* a = active_window();
    if (!w || !a) return;
    const bool active_inside = a->top_window() == w || a == w;
    if (w->state == WindowState::Minimized && !w->inside_parent() && active_inside) {
        // As closing it would: the window active when it opened, else the
        // one that owns it, else the window below it; never one inside it
        // or minimized itself.  A frame hands on to its active sheet.
        auto usable = [&](Window* c) {
            return c && c != w && lasting(c) && c->top_window() != w && c->top_window()->state != WindowState::Minimized &&
                   takes_input(c);
        };
        Window* next = w->opened_over_.get();
        if (!usable(next)) next = w->ParentWindow();
        if (!usable(next)) {
            next = nullptr;
            const std::vector<Window*> v = windows();
            for (auto it = v.rbegin(); it != v.rend(); ++it)
                if (!(*it)->inside_parent() && usable(*it)) {
                    next = *it;
                    break;
                }
        }
        if (next) next = sheet_or_frame(next);
        if (next) {
            activate(next);
            return;
        }
    }
    // The keys follow what shows.
    Window* to = keys_window(a);
    if (keys_.get() == to) return;
    rt::Ref<Window> ref(a);
    const unsigned serial = activation_serial_;
    if (!move_keys(to) || serial != activation_serial_ || !to || !ref.valid() || !a->is_open()) return;
    if (Control* f = a->GetFocus()) f->focus_gained();
}

void Desktop::cancel_mode() { set_capture(nullptr); }

void Desktop::window_opened(Window* w) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const auto& r) { return !r.valid(); }),
                   windows_.end());
    windows_.push_back(rt::Ref<Window>(w));
    w->opened_serial_ = ++opened_;
    w->opened_over_ = rt::Ref<Window>(active_window());
    cancel_mode();
    if (w->type == WindowType::Response) {
        ++dialogs_shown_;
        modal_.erase(std::remove_if(modal_.begin(), modal_.end(), [](const auto& r) { return !r.valid(); }),
                     modal_.end());
        modal_.push_back(rt::Ref<Window>(w));
    }
    // A window a script opens behind a running response window stays
    // behind it; one opened hidden leaves the activation with a window
    // shown.
    Window* target = blocked(w) ? modal_window() : w;
    if (target == w && !w->is_shown())
        if (Window* before = w->opened_over_.get(); before && before->is_open() && before->is_shown()) target = before;
    active_ = rt::Ref<Window>(target);
    const unsigned serial = ++activation_serial_;
    if (journal_windows)
        journal_.push_back(JournalEntry{JournalEntry::Kind::WindowOpened, w->Title, w->ClassName(),
                                        window_type_name(w->type), 0, {}});
    // The keys leave the window that had them; the new window's first
    // focus is told when it is set.
    if (keys_.get() == target || !move_keys(target) || serial != activation_serial_) return;
    if (target == w && !w->is_shown()) note_shown_change(*w);
    if (target != w && target->is_open())
        if (Control* f = target->GetFocus()) f->focus_gained();
}

void Desktop::notify_opened(Window* w) {
    auto observers = open_observers_;
    rt::Ref<Window> ref(w);
    for (auto& [id, f] : observers)
        if (ref.valid()) f(*w);
}

// --- what shows ---------------------------------------------------------------------

void Desktop::note_shown_change(WindowObject& o) {
    if (!o.is_valid() || o.handle() == 0) return;
    Window* w = o.window();
    if (!w || !w->is_open()) return;  // a window being built settles when it opens
    const int level = rt::Application::current().message_level();
    if (level == 0) {
        settle_one(o);
        return;
    }
    shown_changes_.push_back(ShownChange{rt::Ref<WindowObject>(o), level});
}

void Desktop::note_lent_focus(Control& c) {
    lent_ = rt::Ref<Control>(c);
    note_shown_change(c);
}

void Desktop::settle(int level) {
    // Settling runs scripts (losefocus, getfocus, activate, a refused value's
    // box) that may hide or disable more: those are settled too, a few
    // rounds at most.
    for (int round = 0; round < 16 && !shown_changes_.empty(); ++round) {
        std::vector<ShownChange> due;
        std::vector<ShownChange> later;
        for (auto& c : shown_changes_) (c.level >= level ? due : later).push_back(std::move(c));
        shown_changes_ = std::move(later);
        if (due.empty()) return;
        for (std::size_t i = 0; i < due.size(); ++i) {
            WindowObject* o = due[i].object.get();
            if (!o) continue;
            bool seen = false;  // settled already in this round
            for (std::size_t k = 0; k < i && !seen; ++k) seen = due[k].object.get() == o;
            if (!seen) settle_one(*o);
        }
    }
}

void Desktop::settle_one(WindowObject& o) {
    if (!o.is_valid()) return;
    if (auto* w = dynamic_cast<Window*>(&o)) settle_window(*w);
    else if (auto* c = dynamic_cast<Control*>(&o)) settle_focus(*c);
}

void Desktop::settle_focus(Control& c) {
    Window* w = c.window();
    if (!w || !w->is_open()) return;
    Control* f = w->GetFocus();
    const bool lent = f && lent_.get() == f;
    if (lent_.get() == &c || lent) lent_ = {};
    if (!f) return;
    bool inside = false;
    for (const rt::PowerObject* o = f; o && !inside; o = o->GetParent()) inside = o == &c;
    if (!inside || f->holds_focus()) return;
    if (lent) {
        // Lent by a script, the focus goes on to the next tab stop that
        // takes it, the control's edit untouched (it took no keys).
        for (Control* next : w->tab_stops_after(f))
            if (next->holds_focus()) {
                w->focus_ = rt::Ref<Control>(next);
                next->focus_gained();
                return;
            }
        w->focus_ = {};
        return;
    }
    // As a click on the next control: the focus moves there first, so the
    // field loses it and ends its edit (a refused value shows its box and
    // stays in the field); then, none taking it, the window holds none.
    rt::Ref<Control> was(f);
    rt::Ref<Window> holder(w);
    for (Control* next : w->tab_stops_after(f)) {
        rt::Ref<Control> to(next);
        if (!holder.valid() || holder->focus_.get() != was.get()) return;
        if (!to.valid() || !to->holds_focus() || to->SetFocus() != 1 || !holder.valid()) continue;
        if (holder->focus_.get() == to.get()) return;
        // The field's losefocus script took the focus back (a value it
        // refuses, kept to be mended): its edit has ended once, as at a
        // click elsewhere, and is not ended again, box and all, for each
        // stop and round; the focus goes on without it.
        if (holder->focus_.get() == was.get() && was.valid() && !was->holds_focus() && to.valid() &&
            to->holds_focus()) {
            holder->focus_ = rt::Ref<Control>(to.get());
            to->focus_gained();
            return;
        }
    }
    if (holder.valid() && was.valid() && holder->focus_.get() == was.get()) {
        holder->focus_ = {};
        was->focus_lost();
    }
}

void Desktop::settle_window(Window& w) {
    if (!w.is_open()) return;
    Window* a = active_.get();
    if (a && !a->is_open()) a = nullptr;
    if (w.is_shown()) {
        // Shown while it kept the activation (a response window does, over
        // the windows it blocks): the keys it lost come back to it.
        if (a == &w) {
            if (w.shows()) window_state_changed(&w);
            return;
        }
        // Shown: it takes the activation when no window that shows has it
        // (one minimized takes no keys either), unless it is minimized too.
        if ((a && a->shows()) || (a && a->is_shown() && !w.shows()) || blocked(&w)) return;
        activate(sheet_or_frame(&w));
        return;
    }
    // Not shown: the activation leaves it, or a window inside it.
    if (!a || a->is_shown()) return;
    int depth = 0;
    for (const Window* x = a; x && depth < 1000; x = x->inside_parent() ? x->ParentWindow() : nullptr, ++depth)
        if (x == &w) {
            hand_on(*a);
            return;
        }
}

void Desktop::hand_on(Window& from) {
    if (Window* next = successor(&from)) {
        activate(next);
        return;
    }
    // No window shown is left: none is active, the keys go nowhere.
    active_ = {};
    ++activation_serial_;
    move_keys(nullptr);
}

Window* Desktop::sheet_or_frame(Window* w) const {
    if (w->type != WindowType::MDI && w->type != WindowType::MDIHelp) return w;
    const std::vector<Window*> v = windows();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->ParentWindow() == w && (*it)->is_sheet() && (*it)->is_shown() && lasting(*it)) return *it;
    return w;
}

bool Desktop::lasting(const Window* w) {
    for (int depth = 0; w && depth < 1000; w = w->ParentWindow(), ++depth)
        if (!w->is_open() || w->is_closing()) return false;
    return true;
}

Window* Desktop::successor(const Window* w) const {
    Window* parent = w->ParentWindow();
    const std::vector<Window*> open = windows();
    // A window not shown takes no activation.
    auto usable = [&](const Window* c) { return c && c != w && lasting(c) && c->is_shown(); };
    auto top_sheet = [&](const Window* frame) -> Window* {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->ParentWindow() == frame && (*it)->inside_parent() && usable(*it)) return *it;
        return nullptr;
    };
    Window* next = nullptr;
    if (w->inside_parent()) {
        // A sheet (or child window): the one of its parent active last,
        // else the parent.
        next = top_sheet(parent);
        if (!next && usable(parent)) next = parent;
    } else {
        // A dialog or another window: the window active when it opened,
        // else the one that owns it.
        if (Window* before = w->opened_over_.get(); usable(before)) next = before;
        else if (usable(parent)) next = parent;
    }
    if (!next)
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (usable(*it)) {
                next = *it;
                break;
            }
    // A frame hands the keys on to its sheet on top.
    if (next && (next->type == WindowType::MDI || next->type == WindowType::MDIHelp))
        if (Window* sheet = top_sheet(next)) next = sheet;
    return next;
}

void Desktop::window_closed(Window* w) {
    if (journal_windows)
        journal_.push_back(JournalEntry{JournalEntry::Kind::WindowClosed, w->Title, w->ClassName(), {}, 0, {}});
    if (keys_.get() == w) keys_ = {};
    const bool was_active = active_.get() == w || !active_.valid();
    Window* next = was_active ? successor(w) : nullptr;
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](const auto& r) { return !r.valid() || r.get() == w; }),
                   windows_.end());
    modal_.erase(std::remove_if(modal_.begin(), modal_.end(), [&](const auto& r) { return !r.valid() || r.get() == w; }),
                 modal_.end());
    if (!was_active) return;
    if (next) {
        activate(next);
    } else {
        // Everything left is closing with it, or hidden: no activation runs.
        Window* parent = w->ParentWindow();
        if (parent && parent->is_open() && parent->is_shown()) active_ = rt::Ref<Window>(parent);
        else active_ = rt::Ref<Window>(active_window());
        ++activation_serial_;
    }
}

Control* Desktop::control_at(int sx, int sy, Window** hit) const {
    // As the windows are stacked: the windows inside another one (sheets,
    // child windows) lie over it, whichever was active last.
    // A minimized sheet is its title bar, where it stands along its frame's
    // bottom; a window minimized to the taskbar is not on the screen.
    std::vector<Window*> v;
    const std::vector<Window*> all = windows();
    auto put = [&](auto&& self, Window* w) -> void {
        if (w->state == WindowState::Minimized && !w->is_sheet()) return;
        v.push_back(w);
        if (w->state == WindowState::Minimized) return;  // a title bar only, with what lies inside
        for (Window* inner : all)
            if (inner != w && inner->ParentWindow() == w && inner->inside_parent()) self(self, inner);
    };
    for (Window* w : all)
        if (!w->inside_parent() || !w->ParentWindow()->is_open()) put(put, w);
    // Whether the point lies where a window inside another shows: a sheet
    // within its frame's sheet area, a child window within its parent's
    // work space, and so on out.
    auto shows_at = [&](const Window* w) {
        for (int depth = 0; w->inside_parent() && depth < 1000; w = w->ParentWindow(), ++depth) {
            const Window* p = w->ParentWindow();
            int x = sx - p->screen_x(), y = sy - p->screen_y();
            const Window::Area a = w->is_sheet() ? p->sheet_area() : Window::Area{0, 0, p->WorkSpaceWidth(), p->WorkSpaceHeight()};
            if (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) return false;
        }
        return true;
    };
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        Window* w = *it;
        if (!w->Visible() || !shows_at(w)) continue;
        if (w->state == WindowState::Minimized) {
            const gfx::Rect bar = w->minimized_bar_rect();
            const Window* p = w->ParentWindow();
            const int px = lu_to_px_x(sx - p->screen_x()), py = lu_to_px_y(sy - p->screen_y());
            if (px < bar.left || py < bar.top || px >= bar.right || py >= bar.bottom) continue;
            if (hit) *hit = w;
            return nullptr;
        }
        int x = sx - w->screen_x(), y = sy - w->screen_y();
        if (x < 0 || y < 0 || x >= w->WorkSpaceWidth() || y >= w->WorkSpaceHeight()) continue;
        if (hit) *hit = w;
        // A dropped list lies above the window's controls.
        if (Control* f = w->GetFocus(); f && f->Visible() && f->dropped_rect().contains(lu_to_px_x(x), lu_to_px_y(y)))
            return f;
        return w->child_at(x, y);
    }
    if (hit) *hit = nullptr;
    return nullptr;
}

int Desktop::add_message_hook(std::int32_t handle, MessageHook hook) {
    hooks_.push_back(Hook{++hook_id_, handle, std::move(hook)});
    return hook_id_;
}

void Desktop::remove_message_hook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Desktop::run_message_hooks(WindowObject& target, std::uint32_t m, std::uint32_t w, std::int32_t l) {
    if (hooks_.empty() || target.handle() == 0) return;
    std::int32_t h = target.handle();
    rt::Ref<WindowObject> ref(target);
    // A hook may add or remove hooks: run a copy of those for this window.
    std::vector<MessageHook> run;
    for (const Hook& k : hooks_)
        if (k.handle == h) run.push_back(k.hook);
    for (auto& f : run) {
        if (!ref.valid()) return;
        f(target, m, w, l);
    }
}

int Desktop::add_overlay(Overlay o) {
    overlays_.emplace_back(++hook_id_, std::move(o));
    return hook_id_;
}

void Desktop::remove_overlay(int id) {
    std::erase_if(overlays_, [id](const auto& p) { return p.first == id; });
}

void Desktop::paint_overlays(gfx::Canvas& screen) {
    auto run = overlays_;
    for (auto& [id, f] : run) f(screen);
}

Control* Desktop::focus() const {
    Window* w = active_window();
    return w && w->shows() ? w->GetFocus() : nullptr;
}

int Desktop::message_box(const rt::MessageBoxRequest& r) {
    ++dialogs_shown_;
    cancel_mode();
    std::string detail = std::string(rt::icon_name(r.icon)) + " " + rt::buttons_name(r.buttons) + " " +
                         std::to_string(r.default_button);
    std::size_t at = journal_.size();
    journal_.push_back(JournalEntry{JournalEntry::Kind::MessageBox, r.title, r.text, detail, 0, {}});
    int answer = 0;
    auto& app = rt::Application::current();
    app.run_nested([&] {
        app.drain();
        answer = dialogs().message_box(r);
    });
    journal_[at].answer = answer;
    return answer;
}

int Desktop::file_save_name(FileDialogRequest& r) {
    ++dialogs_shown_;
    cancel_mode();
    std::size_t at = journal_.size();
    journal_.push_back(JournalEntry{JournalEntry::Kind::FileSave, r.title, r.path,
                                    r.extension.str() + " " + r.filter.str(), 0, {}});
    int answer = 0;
    auto& app = rt::Application::current();
    app.run_nested([&] {
        app.drain();
        answer = dialogs().file_save_name(r);
    });
    journal_[at].answer = answer;
    if (answer == 1) journal_[at].choice = r.path;
    return answer;
}

int Desktop::ask(JournalEntry entry, const std::function<int()>& answer_of) {
    ++dialogs_shown_;
    cancel_mode();
    std::size_t at = journal_.size();
    journal_.push_back(std::move(entry));
    int answer = 0;
    auto& app = rt::Application::current();
    app.run_nested([&] {
        app.drain();
        answer = answer_of();
    });
    journal_[at].answer = answer;
    return answer;
}

int Desktop::print_setup(PrintDialogRequest& r) {
    // The Print Setup form is the print dialog service's.
    r.setup = true;
    return print_dialog(r);
}

int Desktop::print_dialog(PrintDialogRequest& r) {
    std::string shown;
    for (const auto& p : r.printers) shown += (shown.empty() ? "" : ";") + p.str();
    std::string detail = "owner " + std::to_string(r.owner);
    if (!r.setup) detail += " flags " + std::to_string(r.flags) + " copies " + std::to_string(r.copies);
    std::size_t at = journal_.size();
    int answer = ask({r.setup ? JournalEntry::Kind::PrintSetup : JournalEntry::Kind::PrintDialog, r.printer,
                      rt::String(shown), detail, 0, {}},
                     [&] { return dialogs().print_dialog(r); });
    if (answer == 1) journal_[at].choice = r.printer;
    return answer;
}

int Desktop::printer_sheet(PrinterSheetRequest& r) {
    return ask({JournalEntry::Kind::PrinterSheet, r.printer, {}, "owner " + std::to_string(r.owner), 0, {}},
               [&] { return dialogs().printer_sheet(r); });
}

MenuItem* Desktop::pop_menu(Menu& m, int x, int y) {
    ++dialogs_shown_;
    cancel_mode();
    std::string shown;
    for (MenuItem* i : m.items()) {
        if (!i->Visible) continue;
        if (!shown.empty()) shown += ";";
        shown += i->Text.str();
    }
    std::size_t at = journal_.size();
    journal_.push_back(JournalEntry{JournalEntry::Kind::PopMenu, m.ClassName(), rt::String(shown),
                                    std::to_string(x) + "," + std::to_string(y), 0, {}});
    MenuItem* chosen = nullptr;
    rt::Ref<Menu> ref(m);
    // While it is up the menu lies over the screen, where its parent
    // window's client area puts (x, y).
    const Window* parent = m.ParentWindow();
    const int sx = lu_to_px_x((parent ? parent->screen_x() : 0) + x);
    const int sy = lu_to_px_y((parent ? parent->screen_y() : 0) + y);
    const int shown_id = add_overlay([ref, sx, sy](gfx::Canvas& screen) {
        if (const Menu* up = ref.get()) paint_popup_menu(screen, *up, {sx, sy}, screen.clip());
    });
    auto& app = rt::Application::current();
    app.run_nested([&] {
        app.drain();
        if (ref.valid()) chosen = dialogs().pop_menu(m, x, y);
    });
    remove_overlay(shown_id);
    journal_[at].answer = chosen ? 1 : 0;
    if (chosen) journal_[at].choice = chosen->Text;
    return chosen;
}

rt::String Desktop::journal_text() const {
    std::string s;
    for (const auto& e : journal_) s += e.line().str() + "\n";
    return rt::String(s);
}

// --- free functions -------------------------------------------------------------

rt::Integer MessageBox(const rt::String& title, const rt::String& text, rt::Icon icon, rt::Buttons buttons,
                       int default_button) {
    desktop();  // the desktop takes the boxes of this application from now on
    return rt::MessageBox(title, text, icon, buttons, default_button);
}

rt::Integer GetFileSaveName(const rt::String& title, rt::String& path, rt::String& file, const rt::String& ext,
                            const rt::String& filter) {
    FileDialogRequest r{title, path, file, ext, filter};
    int a = desktop().file_save_name(r);
    if (a == 1) {
        path = r.path;
        file = r.file;
    }
    return static_cast<std::int16_t>(a);
}

void Desktop::key_input(int vk, bool release, int mods) {
    constexpr int kAlt = 18, kF4 = 115, kF6 = 117, kF10 = 121;
    auto& app = rt::Application::current();
    const bool alone = alt_alone_;
    if (!release) alt_alone_ = vk == kAlt;
    Window* w = active_window();
    if (w && takes_input(w)) {
        rt::Ref<Window> ref(w);
        Window* bar = w->menu_bar_window();
        if (bar && !bar->shows()) bar = nullptr;  // a bar that does not show takes no keys
        const bool ctrl = app.key_down(17), shift = app.key_down(16), alt = vk != kAlt && app.key_down(kAlt);
        if (vk == kF4 && alt && !ctrl) {
            // Alt+F4: the top window closes, as by its close box; the key
            // (down and up) reaches no control.
            if (release) return;
            if (bar && bar->menu_keys()) bar->leave_menu_keys();
            Window* top = w->top_window();
            if (top->ControlMenu && takes_input(top)) ui::Close(top);
            return;
        }
        if (bar && bar->menu_keys()) {
            if (!release && vk != kAlt) bar->menu_key(vk);
            else if (release && vk == kAlt && alone) bar->leave_menu_keys();
            return;
        }
        const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
        if (release) {
            if (vk == kAlt && alone && bar) {
                bar->enter_menu_keys();
                return;
            }
            if (alt && letter) return;  // the release of a key letter is the window's too
        } else if (ctrl && !alt && (vk == kF4 || vk == kF6)) {
            if (Window* frame = w->mdi_frame(); frame && frame->shows()) {
                if (vk == kF4) {
                    if (w != frame) ui::Close(w);
                } else {
                    // The next sheet in the order of opening, after the
                    // first; a hidden sheet is passed over.
                    Window* next = nullptr;
                    Window* first = nullptr;
                    for (Window* s = frame->GetFirstSheet(); s; s = frame->GetNextSheet(s)) {
                        if (!s->is_shown()) continue;
                        if (!first || s->opened_serial_ < first->opened_serial_) first = s;
                        if (s->opened_serial_ > w->opened_serial_ &&
                            (!next || s->opened_serial_ < next->opened_serial_))
                            next = s;
                    }
                    if (!next || w == frame) next = first;
                    if (next && next != w) activate(next);
                }
                return;
            }
        } else if (vk == kF10 && !ctrl && !shift && !alt && bar) {
            bar->enter_menu_keys();
            return;
        } else if (alt && letter) {
            w->mnemonic(static_cast<char>(vk));
            return;
        }
    }
    // A window that does not show (hidden or minimized) takes no keys, nor
    // do its controls: no key event, no Enter for its default button.
    if (w && !w->shows()) return;
    if (Control* c = focus()) {
        c->key_input(release ? msg::KeyUp : msg::KeyDown, vk);
    } else if (!release && w && takes_input(w)) {
        rt::Ref<Window> ref(w);
        rt::EventResult r = w->raise("key", {rt::Arg(vk), rt::Arg(mods)});
        if ((!r || *r == 0) && ref.valid() && ref->is_open() && !ref->GetFocus()) ref->dialog_key(vk, mods, nullptr);
    }
}

void Desktop::set_capture(Control* c) {
    Control* old = capture_.get();
    capture_ = rt::Ref<Control>(c);
    if (old && old != c) old->capture_lost();
}

rt::Long SetCapture(Control* c) {
    Control* old = desktop().capture();
    desktop().set_capture(c);
    return old ? old->handle() : 0;
}

rt::Boolean ReleaseCapture() {
    desktop().set_capture(nullptr);
    return true;
}

Control* GetCapture() { return desktop().capture(); }
Control* DraggedObject() { return desktop().dragged(); }
Control* GetFocus() { return desktop().focus(); }

void post_key(int vk, bool release) {
    Control* c = desktop().focus();
    if (!c) return;
    rt::Ref<Control> target(c);
    c->Post([target, vk, release] {
        if (Control* t = target.get()) t->key_input(release ? msg::KeyUp : msg::KeyDown, vk);
    });
}

}  // namespace ui
