// The column settings window as a picture: its six skinned buttons with
// their icons and its grid, written to a PNG a person can look at
// (w_dw_set.png in the test's own folder, build/controls/pictures_tests.out).
#include <gtest/gtest.h>

#include <filesystem>

#include "grid/w_dw_set.h"
#include "host/test_host.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/win32/win32.h"

namespace {

// Grid source with two columns, name and qty; the settings window lists one row per column, so its
// grid is expected to hold exactly two rows, the first being "name".
const char* const kGoods = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
table(column=(type=char(20) name=name dbname="goods.name" )
 column=(type=long name=qty dbname="goods.qty" ) )
text(band=header alignment="2" text="品名" border="0" color="33554432" x="9" y="8" height="60" width="400" name=name_t font.face="宋体" font.height="-9" )
text(band=header alignment="2" text="数量" border="0" color="33554432" x="418" y="8" height="60" width="200" name=qty_t font.face="宋体" font.height="-9" )
column(band=detail id=1 border="0" color="33554432" x="9" y="4" height="68" width="400" name=name font.face="宋体" font.height="-9" )
column(band=detail id=2 alignment="1" border="0" color="33554432" x="418" y="4" height="68" width="200" name=qty font.face="宋体" font.height="-9" )
)SYN";

// Owner window whose grid control the settings window is opened for.
class w_goods : public ui::Window {
public:
    grid::DataWindowControl* dw_1 = add<grid::DataWindowControl>("dw_1");
    w_goods() {
        set_size(2000, 1000);
        dw_1->Resize(1500, 800);
    }
};

TEST(Pictures, SettingsWindowWithItsSixSkinnedButtonsIconsAndGrid) {
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    // Relative names such as the skin library and icons are looked up under these folders; they
    // are reset when the test ends.
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
    // A named grid: the settings window lists its columns.
    ASSERT_EQ(dw::registry().add("d_goods_pic", kGoods), "");
    auto w = ui::OpenNew<w_goods>();
    w->dw_1->set_DataObject("d_goods_pic");
    // Records that the callback ran, so the test fails if the settings window never opened.
    bool looked = false;
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        auto& s = static_cast<grid::w_dw_set&>(win);
        looked = true;
        // Clearing the journal here means the DrawIconEx count below covers only this render.
        win32::calls().clear_journal();
        gfx::Surface pic = ui::render_window(s);
        namespace fs = std::filesystem;
        // The picture folder may not exist yet, and write_png would fail without it.
        fs::create_directories(PARTSBIN_PICTURES);
        std::string err;
        EXPECT_TRUE(pic.write_png(std::string(PARTSBIN_PICTURES) + "/w_dw_set.png", &err)) << err;
        // Six buttons, each framed from the Platinum skin with its icon.
        std::int32_t lib = win32::LoadLibraryA("ButtonSkin.dll");
        // Loads the same skin strip the buttons are framed from, so their pixels can be compared
        // with it.
        std::int32_t bm = win32::LoadImageA(lib, "RESOURCE_XP_Platinum", 0, 0, 0, 4128);
        const gfx::Surface& strip = win32::gdi().bitmap(bm)->pixels;
        int framed = 0;
        for (auto* b : {s.cb_8, s.cb_7, s.cb_3, s.cb_5, s.cb_2, s.cb_6}) {
            EXPECT_TRUE(b->has_picture()) << b->name().str();
            gfx::Rect r = b->surface_rect();
            // A button counts as framed when its top-left pixel and the pixel 6 right and 1 down
            // match the strip at the same offsets.
            if (s.surface().pixel(r.left, r.top) == strip.pixel(0, 0) &&
                s.surface().pixel(r.left + 6, r.top + 1) == strip.pixel(6, 1))
                ++framed;
        }
        EXPECT_EQ(framed, 6);
        // At least one icon draw per button; other drawing may add more.
        EXPECT_GE(win32::calls().count_of("DrawIconEx"), 6u);
        // The grid: header texts and the two columns' rows drawn in the list.
        ASSERT_EQ(s.dw_1->RowCount().get(), 2);
        EXPECT_EQ(s.dw_1->GetItemString(1, "colname").str(), "name");
        gfx::Rect g = s.dw_1->surface_rect();
        // Counts near-black pixels (each channel below 60) in the grid's rectangle as evidence
        // that header and row text were drawn; 400 is the minimum expected.
        int ink = 0;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x) {
                gfx::Rgb c = s.surface().pixel(x, y);
                ink += c.r < 60 && c.g < 60 && c.b < 60;
            }
        EXPECT_GT(ink, 400);
        // The bitmap and library are released once the comparisons are done.
        win32::DeleteObject(bm);
        win32::FreeLibrary(lib);
        user.click(*s.cb_8);
        app.drain();
    });
    ui::OpenWithParm(grid::w_dw_set_var, ui::Parm(w->dw_1));
    EXPECT_TRUE(looked);
    ui::Close(w.get());
    // Restores the default file settings so later tests do not inherit these folders.
    rt::files::settings() = rt::FileSettings{};
}

}  // namespace
