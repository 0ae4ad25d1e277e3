#include "host/host.h"

#include <iostream>
#include <stdexcept>

#include "platform/db/sampledb.h"
#include "platform/ui/control.h"
#include "platform/win32/sound.h"

namespace host {

namespace {
struct Slot {
    std::unique_ptr<Host> fallback;
    Host* active = nullptr;
};
}  // namespace

Host::Host() = default;
Host::~Host() = default;

void Host::activate() {
    auto& app = rt::Application::current();
    app.service<Slot>().active = this;
    app.set_system_error_handler([this](const rt::SystemError& e) { system_error(e); });
    ui::desktop().set_dialog_service(dialogs());
}

Host& current() {
    auto& slot = rt::Application::current().service<Slot>();
    if (!slot.active) {
        slot.fallback = std::make_unique<Host>();
        slot.fallback->activate();
    }
    return *slot.active;
}

rt::Integer Host::f_showask(const rt::String& text, const rt::Integer& kind) {
    int def = !kind.is_null() && kind.get() == 2 ? 2 : 1;
    return ui::MessageBox("询问", text.is_null() ? rt::String("") : text, rt::Icon::Question, rt::Buttons::YesNo, def);
}

void Host::f_showinfo(const rt::String& text) {
    ui::MessageBox("提示", text.is_null() ? rt::String("") : text, rt::Icon::Information);
}

void Host::f_showerror(const rt::String& text) {
    ui::MessageBox("错误", text.is_null() ? rt::String("") : text, rt::Icon::StopSign);
}

void Host::keybd_event(int vk, int, std::uint32_t flags, std::uint32_t) {
    bool release = (flags & 2u) != 0;
    keys_posted.push_back(std::to_string(vk) + (release ? " up" : " down"));
    ui::post_key(vk, release);
}

rt::UInt Host::waveoutgetnumdevs() { return rt::UInt(win32::waveOutGetNumDevs()); }

rt::Long Host::sndplaysounda(const rt::String& file, const rt::UInt& flags) {
    sounds_played.push_back(file);
    // A null flag word reaches winmm as 0.
    return rt::Long(win32::sndPlaySoundA(file, flags.is_null() ? 0u : flags.get()));
}

void Host::system_error(const rt::SystemError& e) { rt::Application::default_system_error(e); }

rt::Integer f_showask(const rt::String& text, const rt::Integer& kind) { return current().f_showask(text, kind); }
void f_showinfo(const rt::String& text) { current().f_showinfo(text); }
void f_showerror(const rt::String& text) { current().f_showerror(text); }
void keybd_event(int vk, int scan, std::uint32_t flags, std::uint32_t extra) {
    current().keybd_event(vk, scan, flags, extra);
}
rt::UInt waveoutgetnumdevs() { return current().waveoutgetnumdevs(); }
rt::Long sndplaysounda(const rt::String& file, const rt::UInt& flags) { return current().sndplaysounda(file, flags); }

// --- test host ---------------------------------------------------------------------

TestHost::TestHost(int goods_rows)
    : own_sqlca_(std::make_unique<db::Transaction>()), own_sqlsa_(std::make_unique<db::StagingArea>()) {
    own_sqlca_->Database = ":memory:";
    if (own_sqlca_->Connect() != 0 || db::sample::create_schema(*own_sqlca_) != 0 ||
        db::sample::fill(*own_sqlca_, goods_rows) != 0 || own_sqlca_->Commit() != 0)
        throw std::runtime_error("the sample database could not be made: " + own_sqlca_->SQLErrText().to_utf8());
    sqlca = own_sqlca_.get();
    sqlsa = own_sqlsa_.get();
    initial_sqlca_ = sqlca;
}

TestHost::~TestHost() = default;

rt::Integer TestHost::f_showask(const rt::String& text, const rt::Integer&) {
    asked.push_back(text);
    if (ask_answers.empty()) return 1;
    int a = ask_answers.front();
    ask_answers.pop_front();
    return a;
}

void TestHost::f_showinfo(const rt::String& text) { infos.push_back(text); }
void TestHost::f_showerror(const rt::String& text) { errors_shown.push_back(text); }
void TestHost::system_error(const rt::SystemError& e) { system_errors.push_back(e); }

void TestHost::set_tooltip(rt::PowerObject* o) {
    invo_tooltip = rt::Ref<rt::PowerObject>(o);
    initial_tooltip_ = invo_tooltip;
}

bool TestHost::contract_kept() const {
    return sqlca == initial_sqlca_ && sqlca && sqlca->IsConnected() && invo_tooltip.same(initial_tooltip_) &&
           (!initial_tooltip_.raw() || initial_tooltip_.valid());
}

// --- classes ----------------------------------------------------------------------

namespace {
rt::String name_of(rt::PowerObject* o) { return o ? o->name() : rt::String("(null)"); }
}  // namespace

void uo_tooltip::controlregister(rt::PowerObject* control, const rt::String& tag, int flags) {
    calls.push_back("controlregister " + name_of(control) + " " + (tag.is_null() ? rt::String("") : tag) + " " +
                    rt::String(std::to_string(flags)));
}

void uo_tooltip::showtip(rt::PowerObject* control) { calls.push_back("showtip " + name_of(control)); }

rt::Integer n_cst_dw2excel::of_settipswindow(const rt::String& window, const rt::String& text) {
    calls.push_back("of_settipswindow " + window + " " + text);
    return 1;
}

rt::Integer n_cst_dw2excel::of_dw2excel(rt::PowerObject* dw, const rt::String& file) {
    calls.push_back("of_dw2excel " + name_of(dw) + " " + file);
    return 1;
}

w_frame::w_frame() {
    type = ui::WindowType::MDIHelp;
    Title = "仓库管理";
    set_size(4480, 3072);
}

rt::Integer w_frame::wf_cm_setprocess(int p) {
    percent = p;
    return 1;
}

rt::Integer w_frame::setmicrohelp(const rt::String& text) {
    microhelp = text;
    return 1;
}

}  // namespace host
