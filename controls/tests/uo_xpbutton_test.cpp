// The skinned button as the settings window uses it.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/uo_xpbutton.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

class w_buttons : public ui::Window {
public:
    controls::uo_xpbutton* save = add<controls::uo_xpbutton>("cb_save");
    controls::uo_xpbutton* missing = add<controls::uo_xpbutton>("cb_missing");
    controls::uo_xpbutton* upper = add<controls::uo_xpbutton>("cb_upper");
    int clicks = 0;
    w_buttons() {
        set_size(2000, 1000);
        save->picname = "ico\\save.ico";
        missing->picname = "ico\\nothing.ico";
        upper->picname = "ICO\\Close.ICO";
        save->Move(10, 10);
        save->set_width(300);
        save->on("clicked", [this] { ++clicks; });
    }
};

TEST(UoXpButton, DefaultsPicturesAndPostedClicks) {
    std::filesystem::current_path(PARTSBIN_ROOT);
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_buttons> w = ui::OpenNew<w_buttons>();
    EXPECT_EQ(w->save->Height(), 96);
    EXPECT_EQ(w->save->font.FaceName.str(), "宋体");
    EXPECT_EQ(w->save->font.CharSet, 134);
    EXPECT_EQ(w->save->picsize, 16);
    EXPECT_EQ(w->save->buttonstyle, 1);
    EXPECT_EQ(w->save->tooltiptype, 2);
    EXPECT_FALSE(w->save->havefocusrect);
    EXPECT_TRUE(w->save->has_picture());
    EXPECT_FALSE(w->missing->has_picture());
    EXPECT_TRUE(w->upper->has_picture());  // names are matched without regard to case

    // Pressed and released over the button: clicked runs after the input.
    user.mouse_down(*w->save, 20, 20);
    EXPECT_EQ(w->clicks, 0);
    user.mouse_up(w->save->screen_x() + 20, w->save->screen_y() + 20);
    EXPECT_EQ(w->clicks, 1);
    // Released elsewhere: no click.
    user.mouse_down(*w->save, 20, 20);
    user.mouse_up(w->save->screen_x() + 900, w->save->screen_y() + 20);
    EXPECT_EQ(w->clicks, 1);
    // Space released while it has the focus.
    w->save->SetFocus();
    user.key_down(32);
    EXPECT_EQ(w->clicks, 1);
    user.key_up(32);
    EXPECT_EQ(w->clicks, 2);
    ui::Close(w.get());
}

}  // namespace
