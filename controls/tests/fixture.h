// A window of skinned buttons and small controls, the repository's pictures
// and skins, and readers of the drawing journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/uo_xpbutton.h"
#include "controls/variants.h"
#include "host/host.h"
#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/win32.h"

namespace ctltest {

// A text that takes no capture when pressed (a press on it starts a drag
// the system does not follow for it).
class NoCaptureText : public ui::StaticText {
public:
    void on_lbutton_down(int, int, std::uint32_t) override {}
    void on_lbutton_up(int, int, std::uint32_t) override {}
};

class w_buttons : public ui::Window {
public:
    controls::uo_xpbutton* cb_ok = add<controls::uo_xpbutton>("cb_ok");
    controls::uo_xpbutton* cb_2 = add<controls::uo_xpbutton>("cb_2");
    NoCaptureText* st_1 = add<NoCaptureText>("st_1");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    std::vector<std::string> clicks;
    w_buttons() {
        set_size(2400, 1200);
        BackColor = ui::rgb(255, 255, 255);
        cb_ok->Move(40, 40);
        cb_ok->set_width(328);  // 75 pixels
        cb_ok->Text = "确定";
        cb_ok->picname = "ico\\ok.ico";
        cb_ok->Tag = "保存并关闭";
        cb_ok->TabOrder = 10;
        cb_2->Move(40, 300);
        cb_2->Text = "取消";
        cb_2->TabOrder = 20;
        st_1->Move(800, 40);
        st_1->Resize(400, 80);
        st_1->Text = "拖动";
        sle_1->Move(800, 300);
        sle_1->Resize(400, 90);
        sle_1->TabOrder = 30;
        for (auto* b : {cb_ok, cb_2})
            b->on("clicked", [this, b] { clicks.push_back(b->name().str()); });
    }
};

// The frame copies of the last paint of a DC: (kind, args).
struct Blit {
    std::string name;
    std::vector<std::int64_t> a;  // BitBlt: dc x y w h src sx sy rop; StretchBlt: dc x y w h src sx sy sw sh rop
};

class Fixture : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    w_buttons* w = nullptr;

    void SetUp() override {
        rt::files::settings().working_dir = PARTSBIN_ROOT;
        rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
        open();
    }
    void TearDown() override {
        if (ref.valid()) ui::Close(ref.get());
        rt::files::settings() = rt::FileSettings{};
    }
    virtual void open() {
        ref = ui::OpenNew<w_buttons>();
        w = ref.get();
    }
    rt::Ref<w_buttons> ref;

    // Moves the pointer onto a control (pixels inside it).
    // A control that holds the capture gets the first move that leaves it
    // (and lets go); the next one reaches the control under the pointer.
    void hover(ui::Control& c, int px = 10, int py = 10) {
        ui::Control* held = ui::GetCapture();
        user.move_to(c, ui::px_to_lu_x(px), ui::px_to_lu_y(py));
        if (held && held != &c && ui::GetCapture() != held) user.move_to(c, ui::px_to_lu_x(px), ui::px_to_lu_y(py));
    }
    void press_on(ui::Control& c) { user.mouse_down(c, ui::px_to_lu_x(10), ui::px_to_lu_y(10)); }
    void release_at(ui::Control& c, int px = 10, int py = 10) {
        user.mouse_up(c.screen_x() + ui::px_to_lu_x(px), c.screen_y() + ui::px_to_lu_y(py));
    }
    // The blits of the most recent paint of the button (its own DC).
    std::vector<Blit> last_frame(const controls::uo_xpbutton& b) {
        std::vector<Blit> out;
        const auto& calls = win32::calls().journal();
        // Find the last GetDC of the button, then its copies.
        std::size_t start = calls.size();
        for (std::size_t i = calls.size(); i-- > 0;)
            if (calls[i].name == "GetDC" && calls[i].numbers[0] == b.handle() && calls[i].number != 0) {
                // of_paint's DC: followed by copies into it (of_loadbkbmp's DC is not).
                std::int64_t dc = calls[i].number;
                bool paint = false;
                for (std::size_t j = i + 1; j < calls.size(); ++j)
                    if ((calls[j].name == "DrawTextA" || calls[j].name == "BitBlt") && calls[j].numbers[0] == dc) paint = true;
                if (paint) {
                    start = i;
                    break;
                }
            }
        if (start == calls.size()) return out;
        std::int64_t dc = calls[start].number;
        for (std::size_t j = start + 1; j < calls.size(); ++j) {
            if (calls[j].name == "ReleaseDC" && calls[j].numbers[1] == dc) break;
            if ((calls[j].name == "BitBlt" || calls[j].name == "StretchBlt") && calls[j].numbers[0] == dc)
                out.push_back(Blit{calls[j].name, calls[j].numbers});
        }
        return out;
    }
    // The source x of the top-left corner of the last frame (the look).
    std::int64_t look(const controls::uo_xpbutton& b) {
        auto f = last_frame(b);
        return f.empty() ? -1 : f[0].a[6];
    }
    std::vector<win32::Call> calls_of(const char* fn) { return win32::calls().calls_of(fn); }
};

}  // namespace ctltest
