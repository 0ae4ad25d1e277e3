// Pixels of the toolkit: the paint cycle, WM_SIZE, message hooks, records as
// lParam, font handles, the owner-draw bit, pictures of windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

class ReleaseCaches : public ::testing::Environment {
public:
    void TearDown() override { gfx::release_caches(); }
};
[[maybe_unused]] auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// A record a control reads from a sent message.
struct Probe {
    int asked = 0;
    int answer = 0;
};

class ProbeText : public ui::StaticText {
public:
    std::int32_t deliver_record(std::uint32_t msg, std::uint32_t wparam, const rt::RecordParam& l) override {
        if (auto* p = l.as<Probe>()) {
            p->answer = p->asked * 2 + static_cast<int>(wparam);
            return static_cast<std::int32_t>(msg);
        }
        return 0;
    }
};

// The controls stand front to back in the order they are declared: the edit
// and the texts in front of the picture they overlap.
class w_paint : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    ui::CommandButton* cb_1 = add<ui::CommandButton>("cb_1");
    ProbeText* st_1 = add<ProbeText>("st_1");
    ui::Picture* p_back = add<ui::Picture>("p_back");
    w_paint() {
        set_size(1400, 800);
        BackColor = ui::rgb(0, 128, 0);
        p_back->Move(0, 0);
        p_back->Resize(700, 400);
        st_1->Move(35, 40);
        st_1->Resize(350, 80);
        cb_1->Move(35, 200);
        cb_1->Resize(325, 96);
        cb_1->Text = "确定";
        sle_1->Move(500, 200);
        sle_1->Resize(400, 90);
        sle_1->TabOrder = 10;
    }
};

class Paint : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    w_paint* w = nullptr;
    rt::Ref<w_paint> ref;
    void SetUp() override {
        ref = ui::OpenNew<w_paint>();
        w = ref.get();
    }
    void TearDown() override {
        if (ref.valid()) ui::Close(ref.get());
    }
};

TEST_F(Paint, InvalidatingDeliversOneWmPaintAfterTheScriptAndRedrawOffHoldsIt) {
    int paints = 0;
    w->st_1->bind_message(ui::msg::Paint, "ue_paint");
    w->st_1->on("ue_paint", [&] {
        ++paints;
        return rt::EventResult(1);
    });
    user.pump();
    paints = 0;
    app.dispatch([&] {
        w->st_1->InvalidateRect();
        w->st_1->InvalidateRect();
        EXPECT_EQ(paints, 0);  // not during the script
    });
    EXPECT_EQ(paints, 1);
    app.dispatch([&] {
        w->st_1->SetRedraw(false);
        w->st_1->InvalidateRect();
    });
    EXPECT_EQ(paints, 1);
    app.dispatch([&] { w->st_1->SetRedraw(true); });  // switched on: repainted once
    EXPECT_EQ(paints, 2);
    // Moving the button over the text repaints the text too (it overlaps).
    app.dispatch([&] { w->cb_1->Move(35, 40); });
    EXPECT_EQ(paints, 3);
    // Rendering paints everything.
    ui::render_window(*w);
    EXPECT_EQ(paints, 4);
}

TEST_F(Paint, EveryResizeSendsWmSizeWithThePixelSize) {
    std::vector<std::string> sizes;
    w->cb_1->bind_message(ui::msg::Size, "ue_size");
    w->cb_1->on("ue_size", [&](const rt::Args& a) {
        sizes.push_back(a[1].to_string().str() + "x" + a[2].to_string().str());
        return rt::no_value;
    });
    w->cb_1->Resize(350, 100);
    w->cb_1->Resize(350, 100);  // same size: none
    w->cb_1->set_width(400);
    EXPECT_EQ(sizes, (std::vector<std::string>{"80x25", "91x25"}));
}

TEST_F(Paint, ABoundEventThatReturnsZeroLetsTheStandardProcessingFollow) {
    int clicks = 0;
    w->cb_1->bind_message(ui::msg::LButtonDown, "ue_down");
    w->cb_1->on("clicked", [&] { ++clicks; });
    w->cb_1->on("ue_down", [] { return rt::EventResult(0); });
    user.click(*w->cb_1);
    EXPECT_EQ(clicks, 1);
    w->cb_1->on("ue_down", [] { return rt::EventResult(1); });
    user.click(*w->cb_1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Paint, HooksSeeTheMouseMessagesOfTheirWindowFirst) {
    std::vector<std::string> seen;
    w->sle_1->bind_message(ui::msg::MouseMove, "ue_mousemove");
    w->sle_1->on("ue_mousemove", [&] {
        seen.push_back("event");
        return rt::no_value;
    });
    int id = ui::desktop().add_message_hook(w->sle_1->handle(), [&](ui::WindowObject& t, std::uint32_t m,
                                                                     std::uint32_t, std::int32_t l) {
        if (m == ui::msg::MouseMove)
            seen.push_back("hook " + t.name().str() + " " + std::to_string(ui::lparam_lo(l)) + "," +
                           std::to_string(ui::lparam_hi(l)));
    });
    user.move_to(*w->sle_1, 35, 40);
    user.move_to(*w->cb_1, 10, 10);  // another control: not seen
    ui::desktop().remove_message_hook(id);
    user.move_to(*w->sle_1, 70, 40);
    EXPECT_EQ(seen, (std::vector<std::string>{"hook sle_1 8,10", "event", "event"}));
    EXPECT_EQ(ui::desktop().lbutton_down_target(), nullptr);
    user.mouse_down(*w->cb_1, 10, 10);
    EXPECT_EQ(ui::desktop().lbutton_down_target(), w->cb_1);
    EXPECT_TRUE(rt::KeyDown(1));
    user.mouse_up(w->cb_1->screen_x() + 10, w->cb_1->screen_y() + 10);
    EXPECT_FALSE(rt::KeyDown(1));
}

TEST_F(Paint, SendCarriesARecordThatTheReceiverFills) {
    Probe p{21, 0};
    EXPECT_EQ(rt::Send(rt::Handle(w->st_1), 1028, 1, p).get(), 1028);
    EXPECT_EQ(p.answer, 43);
    int other = 5;
    EXPECT_EQ(rt::Send(rt::Handle(w->st_1), 1028, 0, other).get(), 0);  // a record it does not read
    EXPECT_EQ(rt::Send(rt::Handle(w->cb_1), 1028, 0, p).get(), 0);
}

TEST_F(Paint, FontsTravelAsHandlesAndDieWithTheirControl) {
    std::size_t before = app.live_handles(rt::HandleKind::Font);
    std::int32_t own = rt::Send(rt::Handle(w->cb_1), ui::msg::GetFont, 0, 0).get();
    EXPECT_NE(own, 0);
    EXPECT_EQ(rt::Send(rt::Handle(w->cb_1), ui::msg::GetFont, 0, 0).get(), own);  // made once
    EXPECT_EQ(app.live_handles(rt::HandleKind::Font), before + 1);
    ASSERT_NE(ui::fonts().find(own), nullptr);
    EXPECT_EQ(ui::fonts().find(own)->height, -12);  // 9 points at 96 dpi
    std::int32_t big = ui::fonts().create(gfx::FontSpec{"Arial", -20});
    rt::Send(rt::Handle(w->cb_1), ui::msg::SetFont, static_cast<std::uint32_t>(big), 1);
    EXPECT_EQ(rt::Send(rt::Handle(w->cb_1), ui::msg::GetFont, 0, 0).get(), big);
    EXPECT_EQ(w->cb_1->text_font().height, -20);
    ui::Close(w);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Font), before + 1);  // the set font is the caller's
    ui::fonts().destroy(big);
    EXPECT_EQ(app.live_handles(), 0u);
}

TEST_F(Paint, OwnerDrawnButtonDrawsNothingAndSendsNoClick) {
    int clicks = 0;
    w->cb_1->on("clicked", [&] { ++clicks; });
    gfx::Surface normal = ui::render_control(*w->cb_1);
    EXPECT_EQ(normal.pixel(2, 12), ui::to_gfx(ui::sys_colour(15)));  // the face
    w->cb_1->Style = (w->cb_1->Style & ~0xFu) | 11u;
    user.click(*w->cb_1);
    w->cb_1->SetFocus();
    user.press(32);
    EXPECT_EQ(clicks, 0);
    gfx::Surface owner = ui::render_control(*w->cb_1);
    for (int x = 0; x < owner.width(); x += 7)
        EXPECT_EQ(owner.pixel(x, 12), (gfx::Rgb{0, 128, 0})) << x;  // the window shows through
}

TEST_F(Paint, PaintingAndHitTestingFollowOneZOrder) {
    // The button over the text: declared first, it stands in front.
    w->st_1->BackColor = ui::rgb(255, 0, 0);
    w->cb_1->Move(35, 40);
    gfx::Rect r = w->st_1->surface_rect().intersect(w->cb_1->surface_rect());
    ASSERT_FALSE(r.empty());
    gfx::Point mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const gfx::Rgb face = ui::to_gfx(ui::sys_colour(15)), red{255, 0, 0};
    struct Step {
        const char* what;
        std::function<void()> act;
        ui::Control* seen;
        gfx::Rgb colour;
    };
    const Step steps[] = {
        {"as declared", [] {}, w->cb_1, face},
        {"text to the top", [&] { w->st_1->BringToTop(); }, w->st_1, red},
        {"button to the top", [&] { w->cb_1->BringToTop(); }, w->cb_1, face},
        {"button to the bottom", [&] { w->cb_1->SetPosition(ui::Position::ToBottom); }, w->st_1, red},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(w->child_at(100, 60), s.seen) << s.what;
        EXPECT_EQ(ui::render_window(*w, false).pixel(mid.x, mid.y), s.colour) << s.what;
    }
}

TEST_F(Paint, TransparentTextShowsThePictureBeneathAndPicturesGoToPng) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("partsbin_paint_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    rt::files::settings().working_dir = dir.string();
    // A picture of two halves: blue left, yellow right.
    gfx::Surface pic(20, 10);
    gfx::Canvas(pic).fill({0, 0, 10, 10}, gfx::Rgb{0, 0, 255});
    gfx::Canvas(pic).fill({10, 0, 20, 10}, gfx::Rgb{255, 255, 0});
    ASSERT_TRUE(ui::write_png(pic, "back.png"));
    w->p_back->PictureName = "BACK.PNG";  // names match in any case
    w->st_1->Text = "提示";
    w->st_1->BackColor = ui::colour::Transparent;
    gfx::Surface s = ui::render_window(*w, false);
    gfx::Rect st = w->st_1->surface_rect();
    int blue = 0, ink = 0;
    for (int y = st.top; y < st.bottom; ++y)
        for (int x = st.left; x < st.right; ++x) {
            gfx::Rgb c = s.pixel(x, y);
            if (c == gfx::Rgb{0, 0, 255}) ++blue;
            if (c.r < 60 && c.g < 60 && c.b < 60) ++ink;
        }
    EXPECT_GT(blue, st.width() * st.height() / 2);  // the picture around the letters
    EXPECT_GT(ink, 10);                             // and the letters
    EXPECT_EQ(s.pixel(5, 5), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(s.pixel(300, 150), (gfx::Rgb{0, 128, 0}));  // the window beside the picture

    // With the frame, and the whole screen.
    gfx::Surface framed = ui::render_window(*w);
    EXPECT_EQ(framed.width(), s.width() + 6);
    EXPECT_EQ(framed.pixel(10, 10), ui::to_gfx(ui::sys_colour(2)));  // title bar
    ASSERT_TRUE(ui::write_png(framed, "w_paint.png"));
    EXPECT_TRUE(fs::exists(dir / "w_paint.png"));
    gfx::Surface screen = ui::render_screen();
    EXPECT_EQ(screen.width(), 1024);
    std::string err;
    EXPECT_FALSE(ui::write_png(screen, "no\\such\\dir\\x.png", &err));
    EXPECT_NE(err.find("cannot write"), std::string::npos);
    rt::files::settings().working_dir = ".";
    fs::remove_all(dir);
}

// The columns of dark text pixels inside a control's border: the first and
// the last, and the blank columns left and right of them.
struct InkSpan {
    int first = -1, last = -1, left_gap = 0, right_gap = 0;
};

InkSpan ink_span(ui::Control& c, int inset) {
    gfx::Surface s = ui::render_control(c);
    InkSpan k;
    for (int x = inset; x < s.width() - inset; ++x)
        for (int y = inset; y < s.height() - inset; ++y) {
            gfx::Rgb p = s.pixel(x, y);
            if (p.r < 100 && p.g < 100 && p.b < 100) {
                if (k.first < 0) k.first = x;
                k.last = x;
                break;
            }
        }
    k.left_gap = k.first - inset;
    k.right_gap = s.width() - inset - 1 - k.last;
    return k;
}

// Edits, edit masks and multi-line edits draw their text left, right or
// centred as their Alignment says.
TEST_F(Paint, EditsDrawTheirTextAsAligned) {
    class w_edits : public ui::Window {
    public:
        ui::SingleLineEdit* sle = add<ui::SingleLineEdit>("sle");
        ui::EditMask* em = add<ui::EditMask>("em");
        ui::MultiLineEdit* mle = add<ui::MultiLineEdit>("mle");
        w_edits() {
            set_size(1400, 900);
            int y = 40;
            for (ui::SingleLineEdit* e : {sle, static_cast<ui::SingleLineEdit*>(em), static_cast<ui::SingleLineEdit*>(mle)}) {
                e->Move(40, y);
                e->Resize(600, 100);
                e->set_text("12345");
                y += 200;
            }
        }
    };
    auto win = ui::OpenNew<w_edits>();
    for (ui::SingleLineEdit* e : {win->sle, static_cast<ui::SingleLineEdit*>(win->em), static_cast<ui::SingleLineEdit*>(win->mle)}) {
        SCOPED_TRACE(e->name().str());
        e->Alignment = 0;
        const InkSpan left = ink_span(*e, 3);
        e->Alignment = 1;
        const InkSpan right = ink_span(*e, 3);
        e->Alignment = 2;
        const InkSpan centre = ink_span(*e, 3);
        ASSERT_GT(left.first, 0);
        const int width = left.last - left.first;
        EXPECT_LE(left.left_gap, 4);
        EXPECT_GT(left.right_gap, 60);
        EXPECT_LE(right.right_gap, 4);
        EXPECT_GT(right.left_gap, 60);
        EXPECT_LE(std::abs(centre.left_gap - centre.right_gap), 4);
        // The same text in each place.
        EXPECT_EQ(right.last - right.first, width);
        EXPECT_EQ(centre.last - centre.first, width);
    }
    ui::Close(win.get());
}

// Where the keys go shows through the paint cycle alone: the control that
// loses the focus and the one that takes it are painted again, on a Tab, a
// click, a script's SetFocus and the activation of another window.
TEST_F(Paint, ThePaintCycleShowsWhereTheKeysWent) {
    class w_keys : public ui::Window {
    public:
        ui::SingleLineEdit* sle_a = add<ui::SingleLineEdit>("sle_a");
        ui::CommandButton* cb_search = add<ui::CommandButton>("cb_search");
        ui::SingleLineEdit* sle_b = add<ui::SingleLineEdit>("sle_b");
        explicit w_keys(int x) {
            set_size(1200, 500);
            Move(x, 0);
            sle_a->Move(40, 40);
            sle_a->Resize(500, 90);
            sle_a->TabOrder = 10;
            cb_search->Move(600, 40);
            cb_search->Resize(325, 96);
            cb_search->Text = "查询";
            cb_search->TabOrder = 20;
            sle_b->Move(40, 240);
            sle_b->Resize(500, 90);
            sle_b->TabOrder = 30;
        }
    };
    auto one = ui::OpenNew<w_keys>(nullptr, 0);
    auto two = ui::OpenNew<w_keys>(nullptr, 1400);
    // The client area as the paint cycle left it, against a whole repaint.
    auto shows_what_a_repaint_shows = [](ui::Window& w) {
        w.paint_pending();
        const gfx::Surface& cycle = w.surface();
        std::vector<gfx::Rgb> before;
        for (int y = 0; y < cycle.height(); ++y)
            for (int x = 0; x < cycle.width(); ++x) before.push_back(cycle.pixel(x, y));
        const gfx::Surface whole = ui::render_window(w, false);
        std::vector<gfx::Rgb> after;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) after.push_back(whole.pixel(x, y));
        return before == after;
    };
    ui::render_window(*one, false);
    ui::render_window(*two, false);
    struct Step {
        const char* what;
        std::function<void()> act;
        ui::Control* focus;
    };
    const Step steps[] = {
        {"a click into the first edit", [&] { user.click(*one->sle_a); }, one->sle_a},
        {"typing", [&] { user.type("abc"); }, one->sle_a},
        {"Tab onto the button", [&] { user.press(9); }, one->cb_search},
        {"Tab on", [&] { user.press(9); }, one->sle_b},
        {"a click back into the first edit", [&] { user.click(*one->sle_a); }, one->sle_a},
        {"a script's SetFocus", [&] { app.dispatch([&] { one->cb_search->SetFocus(); }); }, one->cb_search},
        {"another window activated", [&] { user.click(*two->sle_b); }, two->sle_b},
        {"the first window activated again", [&] { user.click_at(*one, 1000, 250); }, one->cb_search},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(ui::GetFocus(), s.focus) << s.what;
        EXPECT_TRUE(shows_what_a_repaint_shows(*one)) << s.what << ": first window";
        EXPECT_TRUE(shows_what_a_repaint_shows(*two)) << s.what << ": second window";
    }
    ui::Close(two.get());
    ui::Close(one.get());
}

// Picture buttons: the stock picture "Search!" (a 16 x 16 bitmap on a light
// grey ground with a dark blue lens), a picture file, the disabled looks, and
// a name that leads nowhere.
class w_pictures : public ui::Window {
public:
    ui::PictureButton* pb_1 = add<ui::PictureButton>("pb_1");
    w_pictures() {
        set_size(1000, 600);
        pb_1->Move(40, 40);
        pb_1->Resize(110, 88);  // 25 x 22 pixels: a small button
    }
};

struct ButtonPixels {
    int lens = 0;    // the lens outline of "Search!" (40, 40, 120)
    int navy = 0;    // the title strip of "Custom023!" (0, 0, 128)
    int grey = 0;    // the ground of the bitmaps, which must not show
    int shadow = 0;  // the greyed picture's shadow (128, 128, 128)
    int ink = 0;     // near-black text pixels
    int ink_top = 0; // ... in the upper half of the face
};

ButtonPixels button_pixels(ui::Control& c) {
    gfx::Surface s = ui::render_control(c);
    ButtonPixels p;
    // Inside the 3D frame only.
    for (int y = 3; y < s.height() - 3; ++y)
        for (int x = 3; x < s.width() - 3; ++x) {
            gfx::Rgb px = s.pixel(x, y);
            if (px == gfx::Rgb{40, 40, 120}) ++p.lens;
            if (px == gfx::Rgb{0, 0, 128}) ++p.navy;
            if (px == gfx::Rgb{192, 192, 192}) ++p.grey;
            if (px == gfx::Rgb{128, 128, 128}) ++p.shadow;
            if (px.r < 60 && px.g < 60 && px.b < 60) {
                ++p.ink;
                if (y < s.height() / 2) ++p.ink_top;
            }
        }
    return p;
}

TEST(PictureButtonPaint, ShowsItsPictureCentredAndItsDisabledLook) {
    rt::Application app;
    ui::TestDriver user;
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
    rt::Ref<w_pictures> ref = ui::OpenNew<w_pictures>();
    ui::PictureButton& pb = *ref->pb_1;

    pb.PictureName = "Search!";
    ButtonPixels on = button_pixels(pb);
    EXPECT_GT(on.lens, 10);
    EXPECT_EQ(on.grey, 0);  // the ground shows the face
    EXPECT_EQ(on.ink, 0);   // no text
    // Centred: the picture's 16 x 16 square (1 pixel in from the left of the
    // lens) lies in the middle of the 25 x 22 face.
    gfx::Surface s = ui::render_control(pb);
    int left = s.width(), right = 0, top = s.height(), bottom = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == gfx::Rgb{40, 40, 120}) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(left - 1 + 8, s.width() / 2, 1);
    EXPECT_NEAR(top - 1 + 8, s.height() / 2, 1);

    // Disabled without a picture of its own: the picture greyed.
    pb.set_enabled(false);
    ButtonPixels off = button_pixels(pb);
    EXPECT_EQ(off.lens, 0);
    EXPECT_GT(off.shadow, 10);
    // With one: that picture (a file name, in any letter case).
    pb.DisabledName = "RES\\stock\\CUSTOM023.bmp";
    ButtonPixels own = button_pixels(pb);
    EXPECT_GT(own.navy, 10);
    EXPECT_EQ(own.lens, 0);
    pb.set_enabled(true);
    EXPECT_GT(button_pixels(pb).lens, 10);

    // Picture and text: the picture above the text.
    pb.Resize(400, 200);
    pb.Text = "查询";
    ButtonPixels both = button_pixels(pb);
    EXPECT_GT(both.lens, 10);
    EXPECT_GT(both.ink, 10);
    EXPECT_LT(both.ink_top, both.ink / 4);
    // Aligned left: beside it, the text right of the picture.
    pb.HTextAlign = 0;
    s = ui::render_control(pb);
    int lens_right = 0, ink_left = s.width();
    for (int y = 3; y < s.height() - 3; ++y)
        for (int x = 3; x < s.width() - 3; ++x) {
            gfx::Rgb px = s.pixel(x, y);
            if (px == gfx::Rgb{40, 40, 120}) lens_right = std::max(lens_right, x);
            else if (px.r < 60 && px.g < 60 && px.b < 60) ink_left = std::min(ink_left, x);
        }
    EXPECT_GT(ink_left, lens_right);
    ui::Close(ref.get());
    rt::files::settings().working_dir = ".";
    rt::files::settings().resource_dir.clear();
}

TEST(PictureButtonPaint, APictureThatCannotBeReadLeavesThePlainFace) {
    rt::Application app;
    ui::TestDriver user;
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    rt::Ref<w_pictures> ref = ui::OpenNew<w_pictures>();
    ui::PictureButton& pb = *ref->pb_1;
    pb.Resize(400, 100);
    pb.Text = "查询";
    struct Case {
        const char* name;
        const char* picture;
    };
    // A stock picture without a resource directory, a missing file, a file
    // that is no picture, an empty name.
    for (const Case& k : {Case{"stock without resources", "Search!"}, Case{"missing", "no\\such.bmp"},
                          Case{"not a picture", "CMakeLists.txt"}, Case{"empty", ""}}) {
        pb.PictureName = k.picture;
        ButtonPixels p = button_pixels(pb);
        EXPECT_EQ(p.lens, 0) << k.name;
        EXPECT_GT(p.ink, 10) << k.name;           // the text
        EXPECT_GT(p.ink_top, p.ink / 4) << k.name;  // centred as on a plain button
    }
    ui::Close(ref.get());
    rt::files::settings().working_dir = ".";
}

}  // namespace
