// The host application's side of the contract: the globals, global functions,
// classes and services that the application supplies and the library uses.
//
// There is one Host per application.  The default one is what the sample
// application and most tests use; a test replaces any part of it by deriving
// from Host and overriding what it needs, installed for a scope:
//
//   struct QuietHost : host::Host {
//       std::vector<rt::String> infos;
//       void f_showinfo(const rt::String& t) override { infos.push_back(t); }
//   };
//   host::Install<QuietHost> h;          // h->infos, h->gs_userid = "u01", ...
//
// The globals are plain members (set them directly).  Replacing the host also
// replaces the system-error handler of the application (Host::system_error)
// and, when Host::dialogs() answers a service, the dialogs of the desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

#include "platform/datawindow/control.h"
#include "platform/db/transaction.h"

namespace host {

class Host {
public:
    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- globals -----------------------------------------------------------------
    // Connected by the application before any library object exists; the
    // library never connects or disconnects it.
    db::Transaction* sqlca = nullptr;
    db::StagingArea* sqlsa = nullptr;
    rt::String gs_userid = "admin";  // the operator logged on
    rt::String gs_isuser = "0";      // "1": the operator is the handler
    rt::String gs_username;          // that operator's name
    rt::String gs_totalnum = "###,###,##0.00";  // decimal mask of every uo_editmask
    rt::Integer gi_broderwidth = 20;            // margin of the SQL console's grid (layout units)
    rt::Ref<ui::Window> g_window_mdi;           // the frame window
    // The application's one tooltip object, of the library's class
    // m_tooltips (controls/, which calls it through
    // controls::tooltip_object()).  The program makes it as an
    // auto-instantiated global of its own and sets it here, usually with
    //   h.invo_tooltip = h.instantiate<controls::m_tooltips>();
    // the library never creates, replaces or destroys it.  Empty until then.
    rt::Ref<rt::PowerObject> invo_tooltip;
    // The runtime's message object.
    rt::Message& message() { return rt::message(); }

    // --- global functions ----------------------------------------------------------
    // Asks a question; 2 means the operator declined.  `kind` 2 makes "No"
    // the default answer.
    virtual rt::Integer f_showask(const rt::String& text, const rt::Integer& kind);
    virtual void f_showinfo(const rt::String& text);
    virtual void f_showerror(const rt::String& text);
    // The user32 keybd_event: a key press (flags 0) or release (flags 2) is
    // posted to the focused control, to arrive after the current script.
    virtual void keybd_event(int vk, int scan, std::uint32_t flags, std::uint32_t extra);
    // The winmm sound functions the application declares; by default the
    // application's simulated wave output (platform/win32/sound.h).
    virtual rt::UInt waveoutgetnumdevs();
    virtual rt::Long sndplaysounda(const rt::String& file, const rt::UInt& flags);

    // --- services ------------------------------------------------------------------
    // A run-time error that ended a script: default a message box and a
    // line on stderr.
    virtual void system_error(const rt::SystemError& e);
    // The dialogs of this host; nullptr keeps the desktop's headless ones
    // (answered by the scripted user in tests).
    virtual ui::DialogService* dialogs() { return nullptr; }

    // What the default functions did (the sounds asked for, the keys posted).
    std::vector<rt::String> sounds_played;
    // Every call of an export object (n_cst_dw2excel), in order: the print
    // preview's object is a local variable that is gone when a test looks.
    std::vector<rt::String> export_calls;
    std::vector<std::string> keys_posted;

    // Makes this the host of the current application.
    void activate();

    // An auto-instantiated object of class T (a class the library defines,
    // such as the one of invo_tooltip), made now and ended with this host.
    template <class T>
    rt::Ref<T> instantiate() {
        auto object = std::make_shared<rt::Auto<T>>();
        rt::Ref<T> ref = object->ref();
        own_.push_back(std::move(object));
        return ref;
    }

private:
    std::vector<std::shared_ptr<void>> own_;  // what instantiate made, ended in reverse order
};

// The current application's host (the default one unless replaced).
Host& current();

// Replaces the current application's host while it lives.
template <class H>
class Install {
public:
    template <class... A>
    explicit Install(A&&... a) : host_(std::make_unique<H>(std::forward<A>(a)...)), previous_(&current()) {
        host_->activate();
    }
    ~Install() { previous_->activate(); }
    Install(const Install&) = delete;
    Install& operator=(const Install&) = delete;
    H* operator->() const noexcept { return host_.get(); }
    H& operator*() const noexcept { return *host_; }

private:
    std::unique_ptr<H> host_;
    Host* previous_;
};

// The global functions as the library calls them.
rt::Integer f_showask(const rt::String& text, const rt::Integer& kind);
void f_showinfo(const rt::String& text);
void f_showerror(const rt::String& text);
void keybd_event(int vk, int scan, std::uint32_t flags, std::uint32_t extra);
rt::UInt waveoutgetnumdevs();
rt::Long sndplaysounda(const rt::String& file, const rt::UInt& flags);

// --- classes of the application ------------------------------------------------------

// The tooltip helper each skinned button holds (auto-instantiated): one
// tool per control in a tooltip window of its own, made at the first tip
// (tipstyle 0 balloon, 1 rectangular: the first registration decides), each
// tool watched by the window (no relaying needed), registered once and
// retexted when the control's tag changes; an empty tag has no tip.
// showtip shows the tip at once for the mouse move being processed.
class uo_tooltip : public rt::NonVisualObject {
public:
    int tipstyle = 0;
    void controlregister(rt::PowerObject* control, const rt::String& tag, int flags);
    void showtip(rt::PowerObject* control);
    // The most recent calls, "controlregister <name> <tag> <flags>" and
    // "showtip <name>" (GBK): at most kKeptCalls, the oldest dropped, since
    // a button calls on every mouse move for as long as it lives.
    static constexpr std::size_t kKeptCalls = 256;
    std::deque<rt::String> calls;
    // The tooltip window (0 until the first tip).
    std::int32_t hwndtt = 0;
    // The tip text registered for a control ("" when none).
    std::string tip_of(const rt::PowerObject* control) const;

protected:
    rt::EventResult destructor() override;

private:
    void record(rt::String line);
    struct Tool {
        std::int32_t hwnd;
        std::int32_t id;
        std::string text;
        std::int32_t right, bottom;
    };
    std::vector<Tool> tools_;
    std::int32_t next_id_ = 1;
};

// The spreadsheet export service the print preview creates locally: a
// recording double (its calls go to `calls` and to the host's
// export_calls; no file is written).
class n_cst_dw2excel : public rt::NonVisualObject {
public:
    rt::Integer of_settipswindow(const rt::String& window, const rt::String& text);
    rt::Integer of_dw2excel(rt::PowerObject* dw, const rt::String& file);
    std::vector<rt::String> calls;
};

// The frame window: status texts the library's pieces set on it, shown in
// its status strip once show_strip has given the strip its DataWindow object
// (the library's d_window_foot) and its one row.
class w_frame : public ui::Window {
public:
    w_frame();
    ui::DataWindowControl* dw_foot = add<ui::DataWindowControl>("dw_foot");
    // Loads the strip with one row and the unit's and the operator's texts;
    // false when the object is unknown.
    bool show_strip(const rt::String& dataobject, const rt::String& unit, const rt::String& user);
    // The progress of a long task in the message area ("... 40%"; 0 or 100
    // and above show the message alone).
    rt::Integer wf_cm_setprocess(int percent);
    rt::Integer setmicrohelp(const rt::String& text);
    int percent = 0;
    rt::String microhelp;
    // The sheets fill the work space above the status strip, which lies
    // outside their area as the frame's menu bar does.
    Area sheet_area() const override;

private:
    void show_message();
    void place_strip();
};

}  // namespace host
