// The drawing, module and tooltip stand-ins: DCs over the toolkit's rasters,
// exact copies, text, the embossed look, the skin bundle and the stock
// pictures, the tooltip window's tool table and visible tip, memory blocks,
// and every faultable call failing cleanly.
#include <gtest/gtest.h>

#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/fixture.h"
#include "platform/win32/spooler.h"
#include "platform/win32/win32.h"

namespace {

using namespace win32;

// A gtest global environment: its TearDown runs once after every test in the binary has finished,
// so the gfx caches are released a single time at the end rather than between tests.
class ReleaseCaches : public ::testing::Environment {
public:
    void TearDown() override { gfx::release_caches(); }
};
// Registering during static initialisation hands the environment to gtest; the variable exists
// only to make that call run.
[[maybe_unused]] auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// Both controls are laid out at fixed places: st_1 is the drawing target and the subclassed
// tooltip tool, sle_1 the relayed one.
class w_canvas : public ui::Window {
public:
    ui::StaticText* st_1 = add<ui::StaticText>("st_1");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    w_canvas() {
        set_size(2000, 1000);
        // A white window lets the clipping check read white just outside the control once red has
        // been filled beyond its edges.
        BackColor = ui::rgb(255, 255, 255);
        st_1->Move(350, 100);  // 80, 25 px
        st_1->Resize(350, 100);
        // Keeping the control white as well means that only text drawn in black lowers the red
        // channel in the ink count of the DrawText test.
        st_1->BackColor = ui::rgb(255, 255, 255);
        sle_1->Move(350, 400);
        sle_1->Resize(700, 100);
    }
};

class Win32 : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    w_canvas* w = nullptr;
    void SetUp() override {
        // LoadLibraryA looks for the skin bundle in resource_dir; the skin test shows that
        // clearing this path makes the load fail.
        rt::files::settings().working_dir = PARTSBIN_ROOT;
        rt::files::settings().resource_dir = std::string(PARTSBIN_ROOT) + "/res";
        ref = ui::OpenNew<w_canvas>();
        w = ref.get();
        // Painting first puts the initial white picture on the surface that every pixel check
        // compares against.
        ui::paint_window(*w);
    }
    // Declared after app, so it is destroyed before the Application it was opened under.
    rt::Ref<w_canvas> ref;
    void TearDown() override {
        if (ref.valid()) ui::Close(ref.get());
        // Restores the default file settings, so a change a test made, such as clearing
        // resource_dir, does not reach the next test.
        rt::files::settings() = rt::FileSettings{};
    }
    // Reads in window-surface coordinates, whereas a control's DC draws from the control's own
    // origin, so callers add the offsets from surface_rect.
    gfx::Rgb at(int x, int y) { return w->surface().pixel(x, y); }
};

TEST_F(Win32, AControlsDcDrawsIntoItsWindowClippedToTheControl) {
    std::int32_t hwnd = w->st_1->handle();
    RECT rc;
    ASSERT_EQ(GetClientRect(hwnd, rc), 1);
    EXPECT_EQ(rc.right, 80);
    EXPECT_EQ(rc.bottom, 25);
    std::int32_t dc = GetDC(hwnd);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(app.kind_of(dc), rt::HandleKind::DC);
    // The colour is a COLORREF with red in the low byte, which is why the surface reads back as
    // Rgb{255, 0, 0}.
    FillRect(dc, RECT{-10, -10, 200, 200}, 0x0000FF);  // red, beyond the control
    gfx::Rect r = w->st_1->surface_rect();
    EXPECT_EQ(at(r.left, r.top), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(at(r.right - 1, r.bottom - 1), (gfx::Rgb{255, 0, 0}));
    // surface_rect's right edge is exclusive, so this is the first column past the control.
    EXPECT_EQ(at(r.right, r.top), (gfx::Rgb{255, 255, 255}));  // clipped
    // GetPixel works in DC coordinates, where (0,0) is the control's top-left, and answers in
    // COLORREF order.
    EXPECT_EQ(GetPixel(dc, 0, 0), 0x0000FF);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    // The handle is already gone, so a second release fails.
    EXPECT_EQ(ReleaseDC(hwnd, dc), 0);
    EXPECT_EQ(GetDC(12345), 0);
}

TEST_F(Win32, MemoryDcsHoldAMonochromePixelUntilABitmapIsSelectedAndCopiesAreNearestNeighbour) {
    std::int32_t mem = CreateCompatibleDC(0);
    // A new memory DC starts with the stock bitmap selected, and its single pixel reads as 0.
    EXPECT_EQ(gdi().selected_bitmap(mem), kStockBitmap);
    EXPECT_EQ(GetPixel(mem, 0, 0), 0);
    gfx::Surface strip(4, 2);
    const gfx::Rgb c[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    // Column x takes colour c[x] in both rows: red, green, blue, yellow.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) strip.set_pixel(x, y, c[x]);
    std::int32_t bmp = gdi().add_bitmap(Bitmap{std::move(strip), false, 24});
    // The first saved state is level 1, and that level is later handed to RestoreDC.
    std::int32_t saved = SaveDC(mem);
    EXPECT_EQ(saved, 1);
    // SelectObject answers the previous selection, here the stock bitmap.
    EXPECT_EQ(SelectObject(mem, bmp), kStockBitmap);
    EXPECT_EQ(DeleteObject(bmp), 0);  // still selected
    std::int32_t dc = GetDC(w->st_1->handle());
    gfx::Rect r = w->st_1->surface_rect();
    // The source is 2 by 1 at (1,0), which is green then blue, stretched to 8 by 2. Nearest
    // neighbour sends destination columns 0 to 3 to green and 4 to 7 to blue, and both destination
    // rows come from source row 0.
    EXPECT_EQ(StretchBlt(dc, 0, 0, 8, 2, mem, 1, 0, 2, 1, SRCCOPY), 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(r.left + x, r.top + 1), (gfx::Rgb{0, 255, 0})) << x;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(at(r.left + x, r.top), (gfx::Rgb{0, 0, 255})) << x;
    // A 2 by 2 copy from source column 2 puts blue at destination x 10 and yellow at x 11.
    EXPECT_EQ(BitBlt(dc, 10, 0, 2, 2, mem, 2, 0, SRCCOPY), 1);
    EXPECT_EQ(at(r.left + 11, r.top), (gfx::Rgb{255, 255, 0}));
    auto blits = calls().calls_of("StretchBlt");
    ASSERT_EQ(blits.size(), 1u);
    // The journal keeps every argument in call order, with the DC handles stored as numbers.
    EXPECT_EQ(blits[0].numbers, (std::vector<std::int64_t>{dc, 0, 0, 8, 2, mem, 1, 0, 2, 1, SRCCOPY}));
    // Restoring level 1 puts the stock bitmap back, which frees bmp for the DeleteObject below.
    EXPECT_EQ(RestoreDC(mem, saved), 1);
    EXPECT_EQ(gdi().selected_bitmap(mem), kStockBitmap);
    EXPECT_EQ(RestoreDC(mem, saved), 0);  // used up
    EXPECT_EQ(DeleteObject(bmp), 1);
    EXPECT_EQ(DeleteDC(mem), 1);
    ReleaseDC(w->st_1->handle(), dc);
    // Nothing is left: the window DC was released and the memory DC deleted.
    EXPECT_EQ(app.live_handles(rt::HandleKind::DC), 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Bitmap), 0u);
}

TEST_F(Win32, DeleteDcEndsPrinterDcsToo) {
    // Sets up the spooler that CreateDCA needs in order to open kOfficeLaser.
    install_office_machine();
    std::int32_t printer = printer_dc::CreateDCA(0, rt::String(kOfficeLaser), 0, 0);
    ASSERT_NE(printer, 0);
    std::int32_t dcs = static_cast<std::int32_t>(app.live_handles(rt::HandleKind::DC));
    // Clearing the journal here leaves only the two DeleteDC lines for the text comparison below.
    calls().clear_journal();
    EXPECT_EQ(DeleteDC(printer), 1);
    EXPECT_EQ(DeleteDC(printer), 0);
    EXPECT_EQ(spooler().open_dcs(), 0u);
    // Exactly one DC handle is gone, the printer's.
    EXPECT_EQ(static_cast<std::int32_t>(app.live_handles(rt::HandleKind::DC)), dcs - 1);
    // One journal: each DeleteDC once, as the printer's and then as no DC.
    EXPECT_EQ(calls().text(), "DeleteDC(" + std::to_string(printer) + ") = 1\nDeleteDC(" + std::to_string(printer) +
                                  ") = 0\n");
    // A window's DC is released, not deleted.
    std::int32_t dc = GetDC(w->st_1->handle());
    // DeleteDC refuses a window's DC and leaves it in place, so the ReleaseDC that follows still
    // succeeds.
    EXPECT_EQ(DeleteDC(dc), 0);
    EXPECT_EQ(ReleaseDC(w->st_1->handle(), dc), 1);
}

TEST_F(Win32, DrawTextLaysOutGbkWithTheFlagsAndTheSelectedFont) {
    std::int32_t dc = GetDC(w->st_1->handle());
    std::int32_t font = CreateFontA(-12, 400, false, false, 134, "宋体");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    RECT calc{0, 0, 0, 0};
    // calc starts empty; with these flags the call fills in calc and answers a height, and nothing
    // is checked as drawn from this call.
    int h = DrawTextA(dc, "确定", -1, calc, 37 | 1024);
    EXPECT_GT(h, 10);
    EXPECT_GE(calc.right, 20);
    RECT r{0, 0, 80, 25};
    DrawTextA(dc, "确定&X", 4, r, 37);  // the count: the first four bytes only
    auto drawn = calls().calls_of("DrawTextA");
    // The journal records only the bytes the count allowed; numbers[6] is the flags argument.
    EXPECT_EQ(drawn.back().text, "确定");
    EXPECT_EQ(drawn.back().numbers[6], 37);
    gfx::Rect sr = w->st_1->surface_rect();
    int ink = 0;
    for (int y = sr.top; y < sr.bottom; ++y)
        for (int x = sr.left; x < sr.right; ++x) ink += at(x, y).r < 100;
    EXPECT_GT(ink, 20);
    // These two system colours are the grey and the white that the disabled-icon check below
    // accepts.
    EXPECT_EQ(GetSysColor(16), 0x808080);
    EXPECT_EQ(GetSysColor(20), 0xFFFFFF);
    ReleaseDC(w->st_1->handle(), dc);
    DeleteObject(font);
    // The font was selected into dc, but the DC was released first, so deleting the font leaves no
    // font handle.
    EXPECT_EQ(app.live_handles(rt::HandleKind::Font), 0u);
}

TEST_F(Win32, IconsDrawScaledAndDisabledInTheEmbossedColoursOnly) {
    // The path is resolved against the working directory, and the image is loaded at 16 by 16.
    std::int32_t icon = LoadImageA(0, "ico\\OK.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(gdi().icon(icon)->image.width(), 16);
    std::int32_t dc = GetDC(w->st_1->handle());
    gfx::Rect r = w->st_1->surface_rect();
    EXPECT_EQ(DrawIconEx(dc, 2, 2, icon, 16, 16, 0, 0, DI_NORMAL), 1);
    gfx::Rgb disc = at(r.left + 2 + 3, r.top + 2 + 8);  // the green disc, left of the tick
    // Green exceeding red by more than 40 tells the icon's colours apart from the white
    // background.
    EXPECT_GT(disc.g, disc.r + 40);
    // Draws the icon disabled at (40,2) in control coordinates.
    EXPECT_EQ(DrawStateA(dc, 0, 0, icon, 0, 40, 2, 0, 0, DST_ICON | DSS_DISABLED), 1);
    // Every pixel of the 20 by 20 area around the disabled icon must be white or grey; any other
    // colour would mean the icon's own colours leaked through.
    for (int y = 0; y < 20; ++y)
        for (int x = 40; x < 60; ++x) {
            gfx::Rgb c = at(r.left + x, r.top + y);
            EXPECT_TRUE(c == (gfx::Rgb{255, 255, 255}) || c == (gfx::Rgb{128, 128, 128})) << x << "," << y;
        }
    RECT f{0, 0, 80, 25};
    EXPECT_EQ(DrawFocusRect(dc, f), 1);
    ReleaseDC(w->st_1->handle(), dc);
    EXPECT_EQ(DestroyIcon(icon), 1);
    // An icon is destroyed only once.
    EXPECT_EQ(DestroyIcon(icon), 0);
}

TEST_F(Win32, SkinBundleComesOnlyFromTheResourceDirectory) {
    std::int32_t lib = LoadLibraryA("ButtonSkin.dll");
    ASSERT_NE(lib, 0);
    EXPECT_EQ(app.kind_of(lib), rt::HandleKind::Module);
    struct Case {
        const char* name;
        int w, h;
    };
    // Each strip holds five state images side by side, so each image is a fifth of the width: 450
    // / 5 = 90 and 90 / 5 = 18.
    for (Case c : {Case{"RESOURCE_XP_Corona", 450, 25}, Case{"RESOURCE_XP_Platinum", 90, 21},
                   Case{"RESOURCE_XP_homested", 90, 21}, Case{"RESOURCE_XP_darkred", 90, 21},
                   Case{"RESOURCE_XP_blue", 90, 21}}) {
        std::int32_t b = LoadImageA(lib, c.name, IMAGE_BITMAP, 0, 0, 4128);
        ASSERT_NE(b, 0) << c.name;
        EXPECT_EQ(gdi().bitmap(b)->pixels.width(), c.w);
        EXPECT_EQ(gdi().bitmap(b)->pixels.height(), c.h);
        EXPECT_EQ(gdi().bitmap(b)->bits, 24);
        // Each state image differs from the others.
        const gfx::Surface& s = gdi().bitmap(b)->pixels;
        int iw = c.w / 5;
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) {
                bool differ = false;
                for (int y = 0; y < c.h && !differ; ++y)
                    for (int x = 0; x < iw && !differ; ++x) differ = s.pixel(i * iw + x, y) != s.pixel(j * iw + x, y);
                EXPECT_TRUE(differ) << c.name << " " << i << " " << j;
            }
        DeleteObject(b);
    }
    // A name the bundle lacks loads nothing.
    EXPECT_EQ(LoadImageA(lib, "RESOURCE_XP_none", IMAGE_BITMAP, 0, 0, 4128), 0);
    EXPECT_EQ(FreeLibrary(lib), 1);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Module), 0u);
    // Not from the working directory, nor any other place.
    rt::files::settings().resource_dir.clear();
    EXPECT_EQ(LoadLibraryA("ButtonSkin.dll"), 0);
    rt::files::settings().resource_dir = "/nonexistent";
    EXPECT_EQ(LoadLibraryA("ButtonSkin.dll"), 0);
    // A system library name does not load either.
    EXPECT_EQ(LoadLibraryA("user32.dll"), 0);
}

TEST_F(Win32, StockPicturesAreBitmapsOrIconsOfTheRuntimesLibrary) {
    EXPECT_EQ(runtime_library_name(), "PBVM90.DLL");
    std::int32_t lib = LoadLibraryA("PBVM90.DLL");
    // Loading the runtime library's name answers the fixed module handle kRuntimeModule.
    EXPECT_EQ(lib, kRuntimeModule);
    // A picture name has a positive id in only one table: a bitmap id for bitmaps and an icon id
    // for icons. The other table answers less than 1.
    std::int32_t search = FN_ResGetBitmapID("Search!");
    EXPECT_GT(search, 0);
    EXPECT_LT(FN_ResGetIconID("Search!"), 1);
    EXPECT_GT(FN_ResGetBitmapID("custom023!"), 0);
    for (const char* icon : {"Form!", "AppIcon!", "DataWindow5!"}) {
        EXPECT_LT(FN_ResGetBitmapID(icon), 1) << icon;
        std::int32_t id = FN_ResGetIconID(icon);
        ASSERT_GT(id, 0) << icon;
        // Zero sizes together with LR_DEFAULTSIZE take the system icon size.
        std::int32_t h = LoadImageA(lib, id, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
        ASSERT_NE(h, 0) << icon;
        EXPECT_EQ(gdi().icon(h)->image.width(), 32);  // the system's icon size
        DestroyIcon(h);
    }
    EXPECT_LT(FN_ResGetBitmapID("Nothing!"), 1);
    EXPECT_LT(FN_ResGetIconID("Nothing!"), 1);
    std::int32_t b = LoadBitmapA(lib, search);
    ASSERT_NE(b, 0);
    EXPECT_EQ(gdi().bitmap(b)->pixels.width(), 16);
    DeleteObject(b);
    // An id the library does not hold loads nothing.
    EXPECT_EQ(LoadBitmapA(lib, 99999), 0);
    EXPECT_EQ(FreeLibrary(lib), 1);
}

TEST_F(Win32, PicturesFromFilesBySizeAndBitmapsBecomeIconsThroughImageLists) {
    // A bitmap at a size: scaled; its top-left colour masked in the list.
    std::int32_t b = LoadImageA(0, "res\\stock\\search.bmp", IMAGE_BITMAP, 32, 32, 80);
    ASSERT_NE(b, 0);
    EXPECT_EQ(gdi().bitmap(b)->pixels.width(), 32);
    std::int32_t list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 4);
    // The mask colour is the bitmap's own top-left pixel as a COLORREF, so that pixel turns
    // transparent in the icon, which is what the alpha check below shows.
    std::int32_t idx = ImageList_AddMasked(list, b, static_cast<std::int32_t>(gdi().bitmap(b)->pixels.pixel(0, 0).colorref()));
    EXPECT_EQ(idx, 0);
    std::int32_t icon = ImageList_GetIcon(list, idx, ILD_TRANSPARENT);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(gdi().icon(icon)->image.alpha(0, 0), 0);
    // A negative index gives no icon, and a null bitmap gives -1 instead of an index.
    EXPECT_EQ(ImageList_GetIcon(list, -1, 1), 0);
    EXPECT_EQ(ImageList_AddMasked(list, 0, 0), -1);
    ImageList_Destroy(list);
    DeleteObject(b);
    DestroyIcon(icon);
    // Missing or of another kind: 0, no message.
    EXPECT_EQ(LoadImageA(0, "ico\\nothing.ico", IMAGE_ICON, 16, 16, 16), 0);
    EXPECT_EQ(LoadImageA(0, "ico\\UP.gif", IMAGE_BITMAP, 16, 16, 80), 0);
    EXPECT_EQ(LoadImageA(0, "ico\\save.ico", IMAGE_BITMAP, 16, 16, 80), 0);
    // An index the file holds gives a handle above 1; an index past its icons, or a file with no
    // icons at all, gives 1.
    EXPECT_EQ(ExtractIconA(0, "ico\\save.ico", 1) > 1, true);
    EXPECT_EQ(ExtractIconA(0, "ico\\save.ico", 7), 1);
    EXPECT_EQ(ExtractIconA(0, "ico\\UP.gif", 0), 1);
    // ImageList_Destroy left no image-list handle.
    EXPECT_EQ(app.live_handles(rt::HandleKind::ImageList), 0u);
}

TEST_F(Win32, TooltipWindowShowsSubclassedToolsAtOnceAndRelayedOnesWhenRelayed) {
    InitCommonControls();
    // The class name is matched without regard to case; the next test creates the same class in
    // capitals.
    std::int32_t tt = CreateWindowExA(WS_EX_TOPMOST, "tooltips_class32", 0, TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, rt::kApplicationInstance, 0);
    ASSERT_NE(tt, 0);
    EXPECT_EQ(app.kind_of(tt), rt::HandleKind::Window);
    // The block's handle doubles as the address of its text, which is how lstrcpy and lpszText use
    // it.
    std::int32_t text = LocalAlloc(0, 80);
    lstrcpy(text, "提示文字");
    TOOLINFOA ti;
    ti.cbSize = 40;
    // A subclassed tool shows as soon as the mouse moves over its own control.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = w->st_1->handle();
    ti.uId = 1;
    ti.rect = RECT{0, 0, 80, 25};
    ti.lpszText = text;
    EXPECT_EQ(SendMessageA(tt, TTM_ADDTOOLA, 0, ti), 1);
    LocalFree(text);  // the text was copied
    TOOLINFOA relayed = ti;
    // With no flags, the tool shows only for mouse messages passed to it with TTM_RELAYEVENT.
    relayed.uFlags = 0;
    relayed.hwnd = w->sle_1->handle();
    std::int32_t text2 = LocalAlloc(0, 80);  // a tool without a text would show no tip
    lstrcpy(text2, "编号");
    relayed.lpszText = text2;
    EXPECT_EQ(SendMessageA(tt, TTM_ADDTOOLA, 0, relayed), 1);
    LocalFree(text2);
    EXPECT_FALSE(tooltips().visible_tip());
    user.move_to(*w->st_1, 100, 50);
    auto tip = tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "提示文字");
    EXPECT_EQ(tip->hwnd, w->st_1->handle());
    user.move_to(*w->sle_1, 100, 50);  // no relaying: nothing
    EXPECT_FALSE(tooltips().visible_tip());
    MSG m;
    m.hwnd = w->sle_1->handle();
    m.message = WM_MOUSEMOVE;
    m.lParam = ui::make_lparam(10, 10);
    // Relaying a WM_MOUSEMOVE over sle_1 at (10,10) brings up that tool's tip.
    SendMessageA(tt, TTM_RELAYEVENT, 0, m);
    ASSERT_TRUE(tooltips().visible_tip());
    EXPECT_EQ(tooltips().visible_tip()->hwnd, w->sle_1->handle());
    // Drawn over the screen picture.
    gfx::Surface screen = ui::render_screen();
    auto t = *tooltips().visible_tip();
    EXPECT_EQ(screen.pixel(t.x + 2, t.y + 2), (gfx::Rgb{255, 255, 225}));
    // Colours, width, title, font.
    SendMessageA(tt, TTM_SETTIPBKCOLOR, 0x00FFFF, 0);
    EXPECT_EQ(tooltips().window(tt)->bk_colour, 0x00FFFFu);
    // Setting the width answers the previous value, -1 while none was set; the getter then reads
    // back 23.
    EXPECT_EQ(SendMessageA(tt, TTM_SETMAXTIPWIDTH, 0, 23), -1);
    EXPECT_EQ(SendMessageA(tt, TTM_GETMAXTIPWIDTH, 0, 0), 23);
    rt::String title = "标题";
    EXPECT_EQ(SendMessageA(tt, TTM_SETTITLEA, 1, title), 1);
    EXPECT_EQ(tooltips().window(tt)->title, "标题");
    // No font was set, so the window reports 0.
    EXPECT_EQ(SendMessageA(tt, WM_GETFONT, 0, 0), 0);
    // A destroyed control's tool never shows.
    user.move_to(*w->st_1, 100, 50);
    ui::CloseUserObject(w->st_1);
    EXPECT_FALSE(tooltips().visible_tip());
    EXPECT_EQ(DestroyWindow(tt), 1);
    EXPECT_EQ(DestroyWindow(tt), 0);
    // Destroying the tooltip window leaves no message hook on the desktop.
    EXPECT_EQ(ui::desktop().message_hook_count(), 0u);
    // Both text blocks were freed after adding their tools, which works because each tool keeps
    // its own copy of the text.
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
}

TEST_F(Win32, TrackingToolsShowAtTheTrackPositionAndTextsAreCutOnACharacter) {
    std::int32_t tt = CreateWindowExA(8, "TOOLTIPS_CLASS32", 0, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    std::int32_t block = LocalAlloc(0, 6);
    lstrcpy(block, "ab提示");  // 6 bytes do not fit with the zero: "ab提"
    // The zero lands inside the 6-byte block, so reading the text back finds no overrun.
    EXPECT_EQ(memory().read_text(static_cast<Address>(block), "test"), "ab提");
    EXPECT_TRUE(memory().violations().empty());
    TOOLINFOA ti;
    ti.cbSize = 40;
    // A tracking tool with absolute placement appears at the track position, whatever the mouse is
    // doing.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = w->st_1->handle();
    ti.uId = 3;
    ti.lpszText = block;
    SendMessageA(tt, TTM_ADDTOOLA, 0, ti);
    // The position is packed like a mouse lParam; TTM_TRACKACTIVATE then names the tool through
    // ti.
    SendMessageA(tt, TTM_TRACKPOSITION, 0, ui::make_lparam(300, 200));
    SendMessageA(tt, TTM_TRACKACTIVATE, 1, ti);
    auto tip = tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->x, 300);
    EXPECT_EQ(tip->y, 200);
    SendMessageA(tt, TTM_TRACKACTIVATE, 0, ti);
    EXPECT_FALSE(tooltips().visible_tip());
    EXPECT_EQ(SendMessageA(tt, TTM_DELTOOLA, 0, ti), 1);
    TOOLINFOA bad = ti;
    bad.hwnd = 999;
    EXPECT_EQ(SendMessageA(tt, TTM_ADDTOOLA, 0, bad), 0);  // no such control
    // LocalFree answers 0 when it frees a block and the handle itself when the handle is no longer
    // a block.
    EXPECT_EQ(LocalFree(block), 0);
    EXPECT_EQ(LocalFree(block), block);
    DestroyWindow(tt);
}

TEST_F(Win32, EveryFaultableCallFailsCleanlyUnderItsFault) {
    std::int32_t dc = GetDC(w->st_1->handle());
    std::int32_t mem = CreateCompatibleDC(dc);
    // For each faultable call, every invocation of it answers 0 while the whole sequence runs;
    // only the faulted call may fail among those whose results are checked.
    for (const std::string& fn : faultable_calls()) {
        calls().inject(fn, {win32::Fault::Value, 0, win32::FaultSpec::kEvery, });
        RECT r{0, 0, 10, 10};
        TOOLINFOA ti;
        ti.cbSize = 40;
        ti.hwnd = w->st_1->handle();
        EXPECT_EQ(GetDC(w->st_1->handle()) == 0, fn == "GetDC") << fn;
        EXPECT_EQ(CreateCompatibleDC(dc) == 0, fn == "CreateCompatibleDC") << fn;
        // These results are not checked; the calls only have to come through without leaving
        // handles behind.
        BitBlt(dc, 0, 0, 5, 5, mem, 0, 0, SRCCOPY);
        StretchBlt(dc, 0, 0, 5, 5, mem, 0, 0, 1, 1, SRCCOPY);
        DrawTextA(dc, "x", -1, r, 37);
        DrawFocusRect(dc, r);
        GetPixel(dc, 0, 0);
        SaveDC(mem);
        RestoreDC(mem, -1);
        std::int32_t lib = LoadLibraryA("ButtonSkin.dll");
        EXPECT_EQ(lib == 0, fn == "LoadLibraryA") << fn;
        std::int32_t bmp = LoadImageA(lib, "RESOURCE_XP_blue", 0, 0, 0, 4128);
        // Once LoadLibraryA fails, LoadImageA gets a module of 0 and fails too.
        EXPECT_EQ(bmp == 0, fn == "LoadImageA" || fn == "LoadLibraryA") << fn;
        DeleteObject(bmp);
        FreeLibrary(lib);
        std::int32_t tt = CreateWindowExA(8, "tooltips_class32", 0, 2, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(tt == 0, fn == "CreateWindowExA") << fn;
        std::int32_t block = LocalAlloc(0, 80);
        SendMessageA(tt, TTM_ADDTOOLA, 0, ti);
        LocalFree(block);
        DestroyWindow(tt);
        // Faults are cleared first so that the clean-up calls below succeed.
        calls().clear_faults();
        // Clean up what a call made while another one failed.
        for (const Call& c : calls().calls_of("GetDC"))
            if (c.number != 0 && c.number != dc) ReleaseDC(static_cast<std::int32_t>(c.numbers[0]), static_cast<std::int32_t>(c.number));
        for (const Call& c : calls().calls_of("CreateCompatibleDC"))
            if (c.number != 0 && c.number != mem) DeleteDC(static_cast<std::int32_t>(c.number));
        for (const Call& c : calls().calls_of("LoadImageA"))
            if (c.number != 0) DeleteObject(static_cast<std::int32_t>(c.number));
        // Clearing the journal keeps calls_of in the next pass to that pass's own calls.
        calls().clear_journal();
    }
    DeleteDC(mem);
    ReleaseDC(w->st_1->handle(), dc);
    // Across every pass, no DC, bitmap, module or memory block was left behind.
    EXPECT_EQ(app.live_handles(rt::HandleKind::DC), 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Bitmap), 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Module), 0u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
}

}  // namespace
