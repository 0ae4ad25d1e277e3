// The skinned button: presses and clicks by mouse and key, the capture, the
// frame copied from the skin (journal), the face's layout, pictures, handle
// counts over resizes, and the pixels of every look.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>

#include "controls/tests/fixture.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"

namespace ctltest {
namespace {

using Button = Fixture;

TEST_F(Button, DefaultsAndOwnerDrawing) {
    auto* b = w->cb_2;
    EXPECT_EQ(b->Width(), 325);
    EXPECT_EQ(b->Height(), 96);
    EXPECT_EQ(b->client().right, 74);  // 325 x 96 units are 74 x 24 pixels
    EXPECT_EQ(b->client().bottom, 24);
    EXPECT_EQ(b->font.FaceName.str(), "宋体");
    EXPECT_EQ(b->font.CharSet, 134);
    EXPECT_EQ(b->picsize, 16);
    EXPECT_EQ(b->buttonstyle, 1);
    EXPECT_EQ(b->tooltiptype, 2);
    EXPECT_FALSE(b->havefocusrect);
    EXPECT_TRUE(b->owner_drawn());
    EXPECT_EQ(b->skin_name().str(), "RESOURCE_XP_Platinum");
    EXPECT_TRUE(w->cb_ok->has_picture());
    EXPECT_FALSE(b->has_picture());
}

TEST_F(Button, AClickPostsOneClickedAfterTheReleaseAndThenShowsTheNormalLook) {
    auto* b = w->cb_ok;
    bool pressed_in_handler = true;
    b->on("clicked", [&] {
        w->clicks.push_back("cb_ok");
        pressed_in_handler = b->pushed();
    });
    hover(*b);
    EXPECT_TRUE(b->captured());
    EXPECT_EQ(look(*b), 54);  // hot
    press_on(*b);
    EXPECT_EQ(look(*b), 18);  // pressed
    release_at(*b);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
    EXPECT_FALSE(pressed_in_handler);  // it ran after the release had been handled
    EXPECT_EQ(look(*b), 0);  // normal until the pointer moves
    EXPECT_EQ(ui::GetCapture(), nullptr);
    hover(*b, 12, 10);
    EXPECT_EQ(look(*b), 54);
}

TEST_F(Button, PressLeaveAndReleaseOutsidePostsNothingAndComingBackPressesAgain) {
    auto* b = w->cb_ok;
    hover(*b);
    press_on(*b);
    hover(*b, 80, 10);  // x = width: outside
    EXPECT_FALSE(b->pushed());
    EXPECT_EQ(look(*b), 0);
    release_at(*w->st_1);
    EXPECT_TRUE(w->clicks.empty());
    // Pressed, out and back in with the button held: pressed again; release clicks.
    hover(*b);
    press_on(*b);
    hover(*b, 200, 10);
    hover(*b, 20, 10);
    EXPECT_TRUE(b->pushed());
    EXPECT_EQ(look(*b), 18);
    release_at(*b, 20, 10);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
}

TEST_F(Button, APressThatBeganElsewhereIsNoPressOfTheButton) {
    auto* b = w->cb_ok;
    // A drag from a control that takes no capture, released over the button.
    hover(*w->st_1);
    press_on(*w->st_1);
    hover(*b);
    EXPECT_TRUE(b->captured());
    EXPECT_FALSE(b->pushed());
    EXPECT_EQ(look(*b), 54);  // hot, not pressed
    release_at(*b);
    EXPECT_TRUE(w->clicks.empty());
    // Pressed on the button, left, released outside; then a press elsewhere
    // dragged onto the button.
    hover(*b);
    press_on(*b);
    hover(*b, 200, 10);
    release_at(*w->st_1);
    hover(*w->st_1);
    press_on(*w->st_1);
    hover(*b);
    release_at(*b);
    EXPECT_TRUE(w->clicks.empty());
}

TEST_F(Button, ADoubleClickPostsOneClicked) {
    auto* b = w->cb_ok;
    hover(*b);
    user.double_click(*b, ui::px_to_lu_x(10), ui::px_to_lu_y(10));
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
    EXPECT_FALSE(b->pushed());
    // The second press of a double click is a WM_LBUTTONDBLCLK: no pressed
    // look, and its release posts nothing.
    w->clicks.clear();
    hover(*b, 12, 10);
    win32::calls().clear_journal();
    user.send(*b, ui::msg::LButtonDblClk, 1, ui::make_lparam(12, 10));
    EXPECT_FALSE(b->pushed());
    EXPECT_EQ(calls_of("BitBlt").size(), 0u);  // nothing repainted
    user.send(*b, ui::msg::LButtonUp, 0, ui::make_lparam(12, 10));
    app.drain();
    EXPECT_TRUE(w->clicks.empty());
}

// A container's button whose clicked handler first runs the ancestor's, as
// the library's windows write theirs.
class cb_with_ancestor : public controls::uo_xpbutton {
public:
    int runs = 0;
    rt::EventResult ancestor = 7;
    std::size_t calls_in_ancestor = 99;

protected:
    rt::EventResult clicked() override {
        std::size_t before = win32::calls().journal().size();
        ancestor = controls::uo_xpbutton::clicked();
        calls_in_ancestor = win32::calls().journal().size() - before;
        ++runs;
        return rt::no_value;
    }
};

TEST_F(Button, AContainersClickedThatRunsTheAncestorsFirstRunsAsIfItWereAbsent) {
    auto* b = ui::OpenUserObject<cb_with_ancestor>(*w, "cb_anc", 40, 600);
    hover(*b);
    press_on(*b);
    release_at(*b);
    EXPECT_EQ(b->runs, 1);
    EXPECT_FALSE(b->ancestor.has_value());  // no behaviour and no value of its own
    EXPECT_EQ(b->calls_in_ancestor, 0u);     // nothing drawn, sent or captured there
    EXPECT_TRUE(user.journal().empty());
    // A key press clicks it once as well.
    b->SetFocus();
    user.pump();
    user.press(32);
    EXPECT_EQ(b->runs, 2);
}

TEST_F(Button, EnterAndSpacePressAndTheirReleaseClicksOnce) {
    auto* b = w->cb_ok;
    b->SetFocus();
    user.pump();
    for (int key : {13, 32}) {
        w->clicks.clear();
        user.key_down(key);
        EXPECT_TRUE(b->pushed()) << key;
        EXPECT_EQ(look(*b), 18) << key;
        std::size_t blits = calls_of("BitBlt").size();
        user.key_down(key);  // the key repeats: nothing drawn, nothing posted
        EXPECT_EQ(calls_of("BitBlt").size(), blits) << key;
        EXPECT_TRUE(w->clicks.empty()) << key;
        user.key_up(key);
        EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"})) << key;
        EXPECT_FALSE(b->pushed()) << key;
        EXPECT_TRUE(b->redraw()) << key;  // the posted redraw came back on
    }
    // Another key while Space is held: clicked at its release, the press ends.
    w->clicks.clear();
    user.key_down(32);
    user.key_down(65);
    user.key_up(65);
    EXPECT_EQ(w->clicks.size(), 1u);
    user.key_up(32);
    EXPECT_EQ(w->clicks.size(), 1u);
    // Other keys alone keep their standard handling (Tab moves the focus).
    user.press(9);
    EXPECT_EQ(w->GetFocus(), w->cb_2);
}

// A disabled button takes no press by mouse or key; one disabled while
// pressed is no longer pressed and its release clicks nothing; enabled
// again it clicks as before.
TEST_F(Button, ADisabledButtonNeitherPressesNorClicks) {
    auto* b = w->cb_ok;
    struct Way {
        const char* what;
        std::function<void()> press, release;
    } ways[] = {{"mouse", [&] { hover(*b), press_on(*b); }, [&] { release_at(*b); }},
                {"Enter", [&] { b->SetFocus(), user.key_down(13); }, [&] { user.key_up(13); }},
                {"Space", [&] { b->SetFocus(), user.key_down(32); }, [&] { user.key_up(32); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Disabled before the press.
        w->clicks.clear();
        b->SetFocus();
        user.pump();
        b->set_enabled(false);
        user.pump();
        way.press();
        EXPECT_FALSE(b->pushed());
        way.release();
        user.pump();
        // The focus moved on from the disabled button, and a key pressed
        // after it went to the control that holds it now.
        EXPECT_NE(w->GetFocus(), b);
        EXPECT_EQ(std::count(w->clicks.begin(), w->clicks.end(), "cb_ok"), 0);
        w->clicks.clear();
        EXPECT_EQ(ui::GetCapture(), nullptr);
        // Disabled in the middle of the press: the press is over.
        b->set_enabled(true);
        user.pump();
        way.press();
        ASSERT_TRUE(b->pushed());
        b->set_enabled(false);
        user.pump();
        EXPECT_FALSE(b->pushed());
        EXPECT_FALSE(b->captured());
        EXPECT_EQ(ui::GetCapture(), nullptr);
        EXPECT_EQ(look(*b), 0);  // the posted repaint shows it released
        way.release();
        b->set_enabled(true);
        user.pump();
        hover(*b, 12, 10);
        release_at(*b, 12, 10);
        user.pump();
        EXPECT_TRUE(w->clicks.empty());
        // Enabled, it clicks once.
        way.press();
        way.release();
        user.pump();
        EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
        hover(*b, 200, 10);
    }
    // A save button that disables itself runs once, however often Enter is
    // pressed on it.
    w->clicks.clear();
    int runs = 0;
    b->on("clicked", [&] {
        ++runs;
        b->set_enabled(false);
    });
    b->SetFocus();
    user.pump();
    for (int i = 0; i < 3; ++i) {
        user.press(13);
        user.pump();
    }
    EXPECT_EQ(runs, 1);
}

// Its clicked runs after the key or the release (it is posted): a button
// that hides itself there hands the focus to the next tab stop when that
// script has ended, and Space and Enter press it no more; one that disables
// itself while its script runs and enables itself at the end keeps the
// focus, so the next Enter and Space press it again, not the next button.
TEST_F(Button, HiddenByItsClickedItTakesNoKeysDisabledOnlyWhileItRunsItKeepsThem) {
    auto* save = w->cb_ok;
    auto* hide = w->cb_2;
    save->on("clicked", [&] {
        w->clicks.push_back("cb_ok");
        save->set_enabled(false);
        rt::MessageBox("提示", "已保存");
        save->set_enabled(true);
    });
    hide->on("clicked", [&] {
        w->clicks.push_back("cb_2");
        hide->Hide();
    });
    struct Way {
        const char* name;
        std::function<void(ui::Control&)> press;
    };
    const Way ways[] = {
        {"Space", [&](ui::Control&) { user.press(32); }},
        {"Enter", [&](ui::Control&) { user.press(13); }},
        {"click", [&](ui::Control& b) {
             hover(b);
             press_on(b);
             release_at(b);
             hover(*w->st_1);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        w->clicks.clear();
        hide->Show();
        save->SetFocus();
        user.pump();
        way.press(*save);
        user.pump();
        EXPECT_TRUE(save->Enabled());
        EXPECT_EQ(ui::GetFocus(), save);
        user.press(13);
        user.press(32);
        user.pump();
        EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok", "cb_ok", "cb_ok"}));

        w->clicks.clear();
        hide->SetFocus();
        user.pump();
        way.press(*hide);
        user.pump();
        EXPECT_FALSE(hide->Visible());
        EXPECT_EQ(ui::GetFocus(), w->sle_1);
        EXPECT_FALSE(hide->pushed());
        if (std::string(way.name) == "Space") {
            w->paint_pending();
            EXPECT_TRUE(ui::write_png(w->surface(), rt::String::from_utf8(::testing::TempDir() + "shows_xp_hidden.png")));
        }
        user.press(32);
        user.press(13);
        user.type("k");
        user.pump();
        EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_2"}));
        EXPECT_EQ(w->sle_1->Text.str().back(), 'k');
        user.press(9);  // round past the hidden button
        EXPECT_EQ(ui::GetFocus(), save);
        user.press(9);
        EXPECT_EQ(ui::GetFocus(), w->sle_1);
    }
}

TEST_F(Button, LosingTheFocusEndsAKeyPressButNotAMousePress) {
    auto* b = w->cb_ok;
    // Space held on the focused button, a click on another control (Space
    // released there), then a drag from elsewhere released over the button.
    b->SetFocus();
    user.pump();
    user.key_down(32);
    ASSERT_TRUE(b->pushed());
    user.click(*w->sle_1, 20, 20);
    user.key_up(32);
    EXPECT_FALSE(b->pushed());
    EXPECT_EQ(look(*b), 0);  // the posted repaint shows it released
    hover(*w->st_1);
    press_on(*w->st_1);
    hover(*b);
    EXPECT_FALSE(b->pushed());
    release_at(*b);
    EXPECT_TRUE(w->clicks.empty());
    // The left button held on the button: the focus taken away by a script
    // keeps the press, and the release over the button clicks.
    hover(*b);
    press_on(*b);
    w->sle_1->SetFocus();
    user.pump();
    EXPECT_TRUE(b->pushed());
    release_at(*b);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
}

TEST_F(Button, LeavingReleasesTheCaptureOnlyWhenTheButtonHoldsIt) {
    auto* b = w->cb_ok;
    hover(*b);
    ASSERT_TRUE(b->captured());
    // Another control took the capture meanwhile: the move that leaves ends
    // the hot look and leaves that capture alone.
    ui::SetCapture(w->sle_1);
    user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(200, 10));
    EXPECT_FALSE(b->captured());
    EXPECT_EQ(look(*b), 0);
    EXPECT_EQ(ui::GetCapture(), w->sle_1);
    ui::ReleaseCapture();
    // Its own capture it gives back.
    hover(*b);
    hover(*b, 200, 10);
    EXPECT_EQ(ui::GetCapture(), nullptr);
}

TEST_F(Button, GainingAndLosingTheFocusRepaintsTheFocusRectangleWithoutAPaintMessage) {
    auto* b = w->cb_ok;
    b->havefocusrect = true;
    w->cb_2->SetFocus();
    user.pump();
    win32::calls().clear_journal();
    b->SetFocus();
    user.pump();
    // Drawn by the button's own repaint, and once more by the paint pass
    // that every focus change schedules.
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 2u);
    win32::calls().clear_journal();
    w->cb_2->SetFocus();
    user.pump();
    const auto texts = calls_of("DrawTextA");
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text == "确定"; }));
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 0u);  // repainted, now without the rectangle
}

TEST_F(Button, AnyKeyReleasedWhileTheMouseHoldsItPressedClicksAndLeavesOthersCapture) {
    auto* b = w->cb_ok;
    hover(*b);
    press_on(*b);
    user.press(65);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
    // A key released on the focused button while another control holds the
    // capture: that capture stays.
    release_at(*b);
    ui::SetCapture(w->sle_1);
    b->SetFocus();
    user.press(13);
    EXPECT_EQ(ui::GetCapture(), w->sle_1);
    ui::ReleaseCapture();
}

TEST_F(Button, HitTestIsInPixelsAgainstTheClientRectangle) {
    auto* b = w->cb_ok;  // 75 x 24
    auto move = [&](int x, int y) {
        ui::ReleaseCapture();
        user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(x, y));
        return b->captured();
    };
    EXPECT_TRUE(move(0, 0));
    EXPECT_TRUE(move(74, 24));   // y = height: inside
    EXPECT_FALSE(move(75, 10));  // x = width: outside
    EXPECT_FALSE(move(10, 25));
    EXPECT_FALSE(move(-1, 10));
    ui::ReleaseCapture();
}

TEST_F(Button, TheTooltipObjectIsAskedOnEveryMoveByTooltipType) {
    auto* b = w->cb_ok;
    hover(*b);
    hover(*b, 200, 10);  // the move that leaves
    auto& calls = b->tip_object().calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].str(), "controlregister cb_ok 保存并关闭 0");
    EXPECT_EQ(calls[1].str(), "showtip cb_ok");
    EXPECT_EQ(b->tip_object().tipstyle, 1);
    b->tooltiptype = 0;
    hover(*b, 12, 12);
    EXPECT_EQ(calls.size(), 4u);
    b->tooltiptype = 1;
    hover(*b, 200, 12);
    EXPECT_EQ(b->tip_object().tipstyle, 0);
    EXPECT_EQ(calls.size(), 6u);
}

// A screen open all day: the tooltip object's records of the button's calls
// stay bounded however long the pointer moves over it, and the latest are
// kept.
TEST_F(Button, TheTooltipRecordsStayBoundedOverAHundredThousandMoves) {
    auto* b = w->cb_ok;
    const auto& calls = b->tip_object().calls;
    for (int i = 0; i < 100000; ++i) hover(*b, 2 + i % 60, 2 + i % 20);
    EXPECT_LE(calls.size(), 1000u);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].str(), "controlregister cb_ok 保存并关闭 0");
    EXPECT_EQ(calls.back().str(), "showtip cb_ok");
    EXPECT_EQ(b->tip_object().tip_of(b), "保存并关闭");
}

// ---- the frame --------------------------------------------------------------------------

struct FrameCase {
    const char* look;
    std::int64_t corner, tile, right;
};

TEST_F(Button, PlatinumFrameOf75By24PixelsInEveryLook) {
    auto* b = w->cb_ok;
    const FrameCase cases[] = {{"normal", 0, 5, 13}, {"pressed", 18, 23, 31}, {"hot", 54, 59, 67}, {"default", 72, 77, 85}};
    for (const FrameCase& c : cases) {
        ui::ReleaseCapture();
        user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(200, 10));
        b->Default = std::string(c.look) == "default";
        if (std::string(c.look) == "pressed") user.send(*b, ui::msg::LButtonDown, 1, ui::make_lparam(10, 10));
        if (std::string(c.look) == "hot") user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(10, 10));
        if (std::string(c.look) == "normal" || std::string(c.look) == "default") ui::render_control(*b);
        auto f = last_frame(*b);
        ASSERT_EQ(f.size(), 6u + 9 + 18) << c.look;
        // Left column: corners and the left edge stretched 11 rows to 14.
        EXPECT_EQ(f[0].a, (std::vector<std::int64_t>{f[0].a[0], 0, 0, 5, 5, f[0].a[5], c.corner, 0, 13369376})) << c.look;
        EXPECT_EQ(f[1].a[6], c.corner);
        EXPECT_EQ(f[1].a[7], 16);
        EXPECT_EQ(f[2].name, "StretchBlt");
        EXPECT_EQ((std::vector<std::int64_t>{f[2].a[2], f[2].a[4], f[2].a[6], f[2].a[7], f[2].a[9]}),
                  (std::vector<std::int64_t>{5, 14, c.corner, 5, 11}));
        // Middle tiles 8 wide at 5, 13, ... 69, stretched; then the edges.
        for (int k = 0; k < 9; ++k) {
            const Blit& t = f[3 + static_cast<std::size_t>(k)];
            EXPECT_EQ(t.name, "StretchBlt");
            EXPECT_EQ(t.a[1], 5 + 8 * k);
            EXPECT_EQ(t.a[3], 8);
            EXPECT_EQ(t.a[6], c.tile) << c.look;
        }
        for (int k = 0; k < 18; ++k) EXPECT_EQ(f[12 + static_cast<std::size_t>(k)].a[6], c.tile);
        // Right column from the right end of the image.
        EXPECT_EQ(f[30].a[1], 70);
        EXPECT_EQ(f[30].a[6], c.right);
        EXPECT_EQ(f[31].a[6], c.right);
        EXPECT_EQ(f[32].a[6], c.right);
        if (std::string(c.look) == "pressed") user.send(*b, ui::msg::LButtonUp, 0, ui::make_lparam(10, 10));
        app.drain();
    }
    // A default button that is hot shows the hot image, and pressed the pressed one.
    b->Default = true;
    ui::ReleaseCapture();
    user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(10, 10));
    EXPECT_EQ(look(*b), 54);
    user.send(*b, ui::msg::LButtonDown, 1, ui::make_lparam(10, 10));
    EXPECT_EQ(look(*b), 18);
    user.send(*b, ui::msg::LButtonUp, 0, ui::make_lparam(10, 10));
    EXPECT_EQ(look(*b), 72);  // released: the default look until the pointer moves
    app.drain();
    b->Default = false;
}

TEST_F(Button, SizesShorterNarrowerAndTheWideSkin) {
    auto* b = w->cb_2;
    // 20 pixels high: the middle unscaled (rows 5..14), the sides still stretched 11 into 10.
    b->Resize(328, 80);
    auto f = last_frame(*b);
    EXPECT_EQ(f[2].name, "StretchBlt");
    EXPECT_EQ(f[2].a[4], 10);
    EXPECT_EQ(f[2].a[9], 11);
    EXPECT_EQ(f[3].name, "BitBlt");
    EXPECT_EQ(f[3].a[4], 10);
    EXPECT_EQ(f[3].a[7], 5);
    // 12 pixels wide: one middle tile of 2 pixels at x 5.
    b->Resize(53, 96);  // 12 px
    EXPECT_EQ(b->client().right, 12);
    f = last_frame(*b);
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[3].a[1], 5);
    EXPECT_EQ(f[3].a[3], 2);
    EXPECT_EQ(f.size(), 6u + 1 + 2);
    // Corona: one middle tile of W - 10 when narrower than 90.
    b->buttonstyle = 0;
    b->Resize(325, 96);  // 74 px
    EXPECT_EQ(b->skin_name().str(), "RESOURCE_XP_Corona");
    f = last_frame(*b);
    EXPECT_EQ(f[3].a[3], 64);
    EXPECT_EQ(f.size(), 6u + 1 + 2);
    b->buttonstyle = 7;
    b->Resize(326, 96);
    EXPECT_EQ(b->skin_name().str(), "RESOURCE_XP_blue");
    // The frame fits the new size at once (the size event ends with a paint).
    f = last_frame(*b);
    EXPECT_EQ(f.back().a[1], b->client().right - 5);
}

TEST_F(Button, AHundredResizesThenDestroyLeaveEveryHandleCountAtBaseline) {
    ui::render_window(*w);
    std::size_t counts[static_cast<int>(rt::HandleKind::Count_)];
    auto take = [&](std::size_t* out) {
        for (int k = 0; k < static_cast<int>(rt::HandleKind::Count_); ++k)
            out[k] = app.live_handles(static_cast<rt::HandleKind>(k));
    };
    take(counts);
    for (int i = 0; i < 100; ++i) w->cb_ok->Resize(328 + i % 7, 96 + i % 5);
    std::size_t after[static_cast<int>(rt::HandleKind::Count_)];
    take(after);
    for (int k = 0; k < static_cast<int>(rt::HandleKind::Count_); ++k)
        EXPECT_EQ(after[k], counts[k]) << rt::handle_kind_name(static_cast<rt::HandleKind>(k));
    // Destroyed: its DC, skin bitmap, picture, font and tooltip window go.
    hover(*w->cb_ok);  // a tooltip window for its tip
    ui::Close(w);
    app.drain();
    for (int k = 0; k < static_cast<int>(rt::HandleKind::Count_); ++k) {
        auto kind = static_cast<rt::HandleKind>(k);
        if (kind == rt::HandleKind::Window) continue;  // the host's own tooltip window stays
        EXPECT_EQ(app.live_handles(kind), 0u) << rt::handle_kind_name(kind);
    }
    EXPECT_LE(app.live_handles(rt::HandleKind::Window), 1u);
}

class NoSkin : public Fixture {
protected:
    void open() override {
        rt::files::settings().resource_dir = "/nonexistent";
        Fixture::open();
    }
};

TEST_F(NoSkin, WithoutTheBundleNoFrameNoMessageButPictureCaptionAndClicks) {
    auto* b = w->cb_ok;
    EXPECT_EQ(b->skin_bitmap(), 0);
    EXPECT_NE(b->skin_dc(), 0);
    EXPECT_EQ(calls_of("BitBlt").size(), 0u);
    EXPECT_EQ(calls_of("StretchBlt").size(), 0u);
    EXPECT_GE(calls_of("DrawIconEx").size(), 1u);
    EXPECT_GE(calls_of("DrawTextA").size(), 1u);
    EXPECT_TRUE(user.journal().empty());  // no message box
    hover(*b);
    press_on(*b);
    release_at(*b);
    EXPECT_EQ(w->clicks, (std::vector<std::string>{"cb_ok"}));
}

// ---- the face ----------------------------------------------------------------------------

TEST_F(Button, FaceLayoutOfPictureAndCaption) {
    auto* b = w->cb_ok;  // 75 x 24, picture 16, "确定"
    win32::calls().clear_journal();
    user.send(*b, ui::msg::Paint, 0, 0);
    auto icon = calls_of("DrawIconEx").back();
    EXPECT_EQ((std::vector<std::int64_t>{icon.numbers[1], icon.numbers[2], icon.numbers[4], icon.numbers[5], icon.numbers[8]}),
              (std::vector<std::int64_t>{7, 4, 16, 16, 3}));
    auto text = calls_of("DrawTextA").back();
    EXPECT_EQ(text.text, "确定");
    EXPECT_EQ((std::vector<std::int64_t>{text.numbers[1], text.numbers[2], text.numbers[3], text.numbers[4], text.numbers[5], text.numbers[6]}),
              (std::vector<std::int64_t>{-1, 21, 0, 75, 24, 37}));
    hover(*b);
    press_on(*b);
    icon = calls_of("DrawIconEx").back();
    EXPECT_EQ(icon.numbers[1], 8);
    EXPECT_EQ(icon.numbers[2], 5);
    text = calls_of("DrawTextA").back();
    EXPECT_EQ((std::vector<std::int64_t>{text.numbers[2], text.numbers[3], text.numbers[4], text.numbers[5]}),
              (std::vector<std::int64_t>{22, 1, 76, 25}));
    release_at(*b);
    // Picture places by size and name.
    struct Case {
        int height_lu;
        int picsize;
        const char* picname;
        const char* text;
        std::int64_t x, y;
    };
    const Case cases[] = {
        {100, 16, "ico\\ok.ico", "确定", 7, 4},    // 25 high: 4.5 cut to 4
        {100, 16, "Search!", "确定", 7, 5},        // a stock picture: 5.5 cut to 5
        {96, 19, "ico\\ok.ico", "确定", 4, 2},
        {96, 20, "ico\\ok.ico", "确定", 4, 2},
        {96, 32, "ico\\ok.ico", "确定", 4, -4},    // taller than the button
        {96, 8, "ico\\ok.ico", "确定", 15, 8},
        {96, 16, "ico\\ok.ico", "", 29, 4},         // no caption: centred
        {96, 16, "BANG", "确定", 7, 4},            // "!" not at the end
    };
    namespace fs = std::filesystem;
    fs::path bang = fs::temp_directory_path() / ("partsbin_ok!" + std::to_string(::getpid()) + ".ico");
    fs::copy_file(std::string(PARTSBIN_ROOT) + "/ico/ok.ico", bang, fs::copy_options::overwrite_existing);
    for (const Case& c : cases) {
        b->picsize = static_cast<std::int16_t>(c.picsize);
        b->picname = std::string(c.picname) == "BANG" ? rt::String(bang.string()) : rt::String(c.picname);
        b->Text = c.text;
        b->Resize(329, c.height_lu);
        b->Resize(328, c.height_lu);
        auto calls = calls_of("DrawIconEx");
        ASSERT_FALSE(calls.empty()) << c.picname;
        EXPECT_EQ(calls.back().numbers[1], c.x) << c.picname << " " << c.picsize;
        EXPECT_EQ(calls.back().numbers[2], c.y) << c.picname << " " << c.picsize;
        EXPECT_GT(b->picture_handle(), 0) << c.picname;
    }
    fs::remove(bang);
}

TEST_F(Button, DisabledFaceIsEngravedAndNeverBlack) {
    auto* b = w->cb_ok;
    b->set_enabled(false);
    user.pump();
    win32::calls().clear_journal();
    user.send(*b, ui::msg::Paint, 0, 0);
    EXPECT_EQ(calls_of("DrawStateA").back().numbers[9], 35);
    auto texts = calls_of("DrawTextA");
    ASSERT_GE(texts.size(), 2u);
    auto hi = texts[texts.size() - 2], lo = texts.back();
    EXPECT_EQ(hi.numbers[7], 0xFFFFFF);  // button highlight, one pixel right and down
    EXPECT_EQ(lo.numbers[7], 0x808080);  // button shadow
    EXPECT_EQ(hi.numbers[2], lo.numbers[2] + 1);
    EXPECT_EQ(hi.numbers[1], 4);  // the byte length
    gfx::Surface s = ui::render_control(*b);
    int grey = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 21; x < s.width(); ++x) {
            gfx::Rgb c = s.pixel(x, y);
            EXPECT_FALSE(c.r < 40 && c.g < 40 && c.b < 40) << x << "," << y;
            grey += c.r < 150 && c.r > 100 && c.g < 150 && c.b < 150;
        }
    EXPECT_GT(grey, 10);
    // Disabled and pressed (disabling ends the user's press, but a message a
    // script sends still presses it): the picture pressed, the caption not
    // shifted.
    user.send(*b, ui::msg::LButtonDown, 0, 0);
    ASSERT_TRUE(b->pushed());
    user.pump();
    user.send(*b, ui::msg::Paint, 0, 0);
    EXPECT_EQ(calls_of("DrawIconEx").back().numbers[1], 8);
    EXPECT_EQ(calls_of("DrawTextA").back().numbers[2], 21);
    user.send(*b, ui::msg::LButtonUp, 0, 0);
    user.pump();
}

TEST_F(Button, FocusRectangleOnlyWhenFocusedAndAsked) {
    auto* b = w->cb_ok;
    b->SetFocus();
    user.pump();
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 0u);
    b->havefocusrect = true;
    ui::render_control(*b);
    auto f = calls_of("DrawFocusRect");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ((std::vector<std::int64_t>{f[0].numbers[1], f[0].numbers[2], f[0].numbers[3], f[0].numbers[4]}),
              (std::vector<std::int64_t>{4, 4, 71, 20}));
    w->cb_2->havefocusrect = true;
    ui::render_control(*w->cb_2);
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 2u);  // cb_ok again (repainted), cb_2 never
    // Another window active: the button keeps its window's focus but the
    // keys go elsewhere, so no rectangle; back, and it shows again.
    class w_other : public ui::Window {};
    auto other = ui::OpenNew<w_other>();
    ui::render_control(*b);
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 2u);
    ui::Close(other.get());
    ASSERT_EQ(ui::GetFocus(), b);
    // Its getfocus repaints it with the rectangle, and so does the paint
    // pass of the focus change; drawn again, it shows it.
    user.pump();
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 4u);
    ui::render_control(*b);
    EXPECT_EQ(calls_of("DrawFocusRect").size(), 5u);
}

TEST_F(Button, ADefaultButtonTakesTheFocusWhenMadeAndShowsTheDefaultLook) {
    auto* b = ui::OpenUserObject<controls::uo_xpbutton>(*w, "cb_default", 40, 600);
    EXPECT_EQ(w->GetFocus(), w->cb_ok);
    b->Default = true;
    auto* d = ui::OpenUserObject<controls::uo_xpbutton>(*w, "cb_default2", 40, 800);
    (void)b;
    (void)d;
    // A button made Default before its constructor runs.
    class w_default : public ui::Window {
    public:
        controls::uo_xpbutton* cb = add<controls::uo_xpbutton>("cb");
        w_default() { cb->Default = true; }
    };
    auto wd = ui::OpenNew<w_default>();
    EXPECT_EQ(wd->GetFocus(), wd->cb);
    EXPECT_EQ(look(*wd->cb), 72);
    ui::Close(wd.get());
}

// ---- pictures ---------------------------------------------------------------------------

// A 24-bit BMP of w x h: the left half red, the right half blue, the top-left
// pixel white.
std::string bmp(int w, int h) {
    int row = (w * 3 + 3) / 4 * 4;
    std::string s = "BM";
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(static_cast<std::uint32_t>(54 + row * h), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(w), 4);
    put(static_cast<std::uint32_t>(h), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(row * h), 4);
    s.append(16, '\0');
    for (int y = h - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < w; ++x) {
            if (x == 0 && y == 0) line += "\xFF\xFF\xFF";
            else if (x < w / 2) line += std::string("\x00\x00\xFF", 3);
            else line += std::string("\xFF\x00\x00", 3);
        }
        line.resize(static_cast<std::size_t>(row), '\0');
        s += line;
    }
    return s;
}

TEST_F(Button, PictureNamesByKindAndSize) {
    namespace fs = std::filesystem;
    auto* b = w->cb_2;
    std::int32_t h = b->of_geticonhandle("ICO\\CLOSE.ICO", 16);
    ASSERT_GT(h, 0);
    EXPECT_EQ(win32::gdi().icon(h)->image.width(), 16);
    win32::DestroyIcon(h);
    EXPECT_EQ(b->of_geticonhandle("my.icons\\a.bmp", 16), 0);  // taken for an icon file
    EXPECT_EQ(b->of_geticonhandle("Search", 16), 0);
    EXPECT_EQ(b->of_geticonhandle("ico\\UP.gif", 16), 0);
    // A 32 x 32 bitmap at 16: the whole bitmap scaled, its top-left colour transparent.
    fs::path dir = fs::temp_directory_path() / ("partsbin_pic_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "b32.bmp", std::ios::binary) << bmp(32, 32);
    rt::files::settings().working_dir = dir.string();
    h = b->of_geticonhandle("B32.BMP", 16);
    ASSERT_GT(h, 0);
    const gfx::Surface& img = win32::gdi().icon(h)->image;
    EXPECT_EQ(img.width(), 16);
    EXPECT_EQ(img.alpha(0, 0), 0);
    EXPECT_EQ(img.pixel(2, 8), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(img.pixel(12, 8), (gfx::Rgb{0, 0, 255}));
    win32::DestroyIcon(h);
    std::int32_t bm = win32::LoadImageA(0, "b32.bmp", 0, 0, 0, 80);
    EXPECT_EQ(b->of_getmaskcolor(bm), 16777215);
    win32::DeleteObject(bm);
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    fs::remove_all(dir);
    // Stock pictures: a bitmap from a 16 x 16 list at any size; an icon at the system size.
    for (int size : {16, 24, 32}) {
        h = b->of_geticonhandle("Search!", static_cast<std::int16_t>(size));
        ASSERT_GT(h, 0);
        EXPECT_EQ(win32::gdi().icon(h)->image.width(), 16) << size;
        win32::DestroyIcon(h);
    }
    h = b->of_geticonhandle("AppIcon!", 16);
    ASSERT_GT(h, 0);
    EXPECT_EQ(win32::gdi().icon(h)->image.width(), 32);
    win32::DestroyIcon(h);
    EXPECT_EQ(b->of_geticonhandle("Nothing!", 16), 0);
    std::int16_t type = 7;
    EXPECT_EQ(b->of_getstockicon("", type), -1);
    EXPECT_EQ(b->of_getstockicon(rt::String::null(), type), -1);
    EXPECT_EQ(type, 7);
    EXPECT_GT(b->of_getstockicon("Form!", type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(user.journal().empty());
    // The runtime's environment unreadable: the message box and -1.
    app.environment_result = -1;
    user.answer_message_box(1);
    EXPECT_EQ(b->of_geticonhandle("Search!", 16), -1);
    EXPECT_EQ(user.journal_text().str(),
              "MessageBox|TIP|Get the value is wrrong in the PowerBuilder Environment.|StopSign! OK! 1|1\n");
    app.environment_result = 1;
    EXPECT_EQ(app.live_handles(rt::HandleKind::ImageList), 0u);
}

// ---- pixels ----------------------------------------------------------------------------------

TEST_F(Button, TheDefaultButtonShowsItsSkinImageInEveryLook) {
    auto* b = w->cb_2;  // 74 x 24
    std::int32_t lib = win32::LoadLibraryA("ButtonSkin.dll");
    const char* skins[] = {"RESOURCE_XP_Corona", "RESOURCE_XP_Platinum", "RESOURCE_XP_homested", "RESOURCE_XP_darkred",
                           "RESOURCE_XP_blue"};
    for (int style = 0; style < 5; ++style) {
        std::int32_t bm = win32::LoadImageA(lib, skins[style], 0, 0, 0, 4128);
        const gfx::Surface& strip = win32::gdi().bitmap(bm)->pixels;
        int iw = style == 0 ? 90 : 18, ih = style == 0 ? 25 : 21;
        b->buttonstyle = static_cast<std::int16_t>(style);
        b->Resize(325, 97);
        b->Resize(325, 96);
        for (int look : {0, 1, 3, 4}) {
            ui::ReleaseCapture();
            user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(200, 10));
            b->Default = look == 4;
            if (look == 1) user.send(*b, ui::msg::LButtonDown, 1, ui::make_lparam(10, 10));
            if (look == 3) user.send(*b, ui::msg::MouseMove, 0, ui::make_lparam(10, 10));
            if (look == 0 || look == 4) ui::render_control(*b);
            gfx::Surface s = w->surface().copy();
            gfx::Rect r = b->surface_rect();
            int X = look * iw;
            // Corners and the top edge's first tile come straight from the image.
            EXPECT_EQ(s.pixel(r.left, r.top), strip.pixel(X, 0)) << skins[style] << " " << look;
            EXPECT_EQ(s.pixel(r.left + 6, r.top + 1), strip.pixel(X + 6, 1)) << skins[style] << " " << look;
            EXPECT_EQ(s.pixel(r.right - 1, r.bottom - 1), strip.pixel(X + iw - 1, ih - 1)) << skins[style] << " " << look;
            if (look == 1) user.send(*b, ui::msg::LButtonUp, 0, ui::make_lparam(10, 10));
            app.drain();
        }
        win32::DeleteObject(bm);
    }
    b->Default = false;
    win32::FreeLibrary(lib);
}

TEST_F(Button, ChineseCaptionIsDrawnWithCjkGlyphsInsideItsRectangle) {
    auto* b = w->cb_ok;
    b->buttonstyle = 1;
    gfx::Surface before = ui::render_control(*b);
    EXPECT_EQ(gfx::unknown_glyphs(rt::gbk_to_utf8("确定"), ui::font_spec(b->font)), 0);
    EXPECT_EQ(gfx::font_family(ui::font_spec(b->font)), gfx::kCjkFamily);
    // The caption's ink: the face without its caption, against with it.
    b->Text = "";
    b->picname = "";
    b->Resize(328, 97);
    b->Resize(328, 96);
    gfx::Surface bare = ui::render_control(*b);
    int ink = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 75; ++x) {
            gfx::Rgb a = before.pixel(x, y), c = bare.pixel(x, y);
            if (a == c || x < 23) continue;  // the picture's columns aside
            ++ink;
            EXPECT_TRUE(x >= 21 && y >= 0 && y < 24) << x << "," << y;
            EXPECT_LT(a.r + a.g + a.b, c.r + c.g + c.b) << x << "," << y;  // darker: black ink
        }
    EXPECT_GT(ink, 40);
}

}  // namespace
}  // namespace ctltest
