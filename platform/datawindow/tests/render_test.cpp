// The DataWindow's picture: every object kind, band and background colours,
// transparent backgrounds, per-row property expressions, selected rows, the
// control drawing it in its window; pens, band and box clips on the screen's
// grid and on a printer's; places and sizes anywhere in int's range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/render.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

// Everything in pixels: x LU = px * 35 / 8 (8 px = 35 LU), y LU = px * 4.
const char* const kPicture = R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=40 color="15780518" )
detail(height=120 color="536870912" )
table(column=(type=char(10) name=name )
 column=(type=long name=qty ) )
text(band=header alignment="0" text="库存" border="0" color="0" x="0" y="0" height="40" width="350" font.face="宋体" font.height="-9" name=t_head background.mode="1" )
column(band=detail id=1 x="0" y="0" height="60" width="350" color="0" font.face="宋体" font.height="-9" background.mode="0" background.color="65535" name=name )
column(band=detail id=2 x="350" y="0" height="60" width="175" alignment="1" font.face="Arial" font.height="-9" background.mode="0" background.color="536870912" color="0	if(qty > 5, 255, 0)" name=qty )
rectangle(band=detail x="700" y="0" height="40" width="70" brush.color="16711680" brush.hatch="6" pen.color="0" pen.width="4" name=r_1 )
ellipse(band=detail x="875" y="0" height="40" width="70" brush.color="65280" brush.hatch="6" pen.style="5" name=e_1 )
line(band=detail x1="0" y1="100" x2="700" y2="100" pen.color="255" pen.width="4" name=l_1 )
compute(band=detail expression="qty * 2" x="1050" y="0" height="60" width="175" alignment="1" font.height="-9" name=c_double )
bitmap(band=detail filename="ico\save.ico" x="1400" y="0" height="64" width="70" name=p_1 )
text(band=detail text="hidden" x="1050" y="60" height="40" width="175" visible="0	if(qty > 5, 1, 0)" color="0" name=t_maybe )
)SYN";

class Render : public ::testing::Test {
protected:
    rt::Application app;
    dw::DataWindow d;
    void SetUp() override {
        rt::files::settings().working_dir = PARTSBIN_ROOT;
        std::string err;
        ASSERT_EQ(d.create(kPicture, &err), 1) << err;
        for (int q : {3, 9}) {
            long r = d.InsertRow(0);
            d.SetItem(r, "name", dw::Value::string(q == 3 ? "苹果" : "梨"));
            d.SetItem(r, "qty", dw::Value::number(q));
        }
        d.set_size(2000, 1200);
    }
    void TearDown() override { rt::files::settings() = rt::FileSettings{}; }
    gfx::Surface draw(int w = 400, int h = 100) {
        gfx::Surface s(w, h);
        s.clear(gfx::Rgb{0, 0, 0});
        gfx::Canvas c(s);
        dw::render(d, c, dw::RenderArea{w, h});
        return s;
    }
};

int count(const gfx::Surface& s, gfx::Rect r, bool (*pred)(gfx::Rgb)) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += pred(s.pixel(x, y));
    return n;
}

TEST_F(Render, EveryObjectKindDrawsWithItsColoursForItsRow) {
    gfx::Surface s = draw();
    // Header band colour 15780518 (light blue) behind a transparent text.
    EXPECT_EQ(s.pixel(79, 2), (gfx::Rgb{166, 202, 240}));
    EXPECT_GT(count(s, {0, 0, 80, 10}, [](gfx::Rgb c) { return c.r < 80 && c.b < 120; }), 10);  // 库存
    // Row 1 at y 10: the name column's yellow opaque background, with ink.
    EXPECT_EQ(s.pixel(79, 12), (gfx::Rgb{255, 255, 0}));
    EXPECT_GT(count(s, {0, 10, 80, 25}, [](gfx::Rgb c) { return c.r < 80 && c.g < 80; }), 10);
    // The band is transparent (536870912): the DataWindow's white shows
    // behind the transparent quantity column.
    EXPECT_EQ(s.pixel(81, 12), (gfx::Rgb{255, 255, 255}));
    // Quantity 3: black; quantity 9 (row 2 at y 40): red, by the expression.
    EXPECT_GT(count(s, {80, 10, 120, 25}, [](gfx::Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }), 3);
    EXPECT_EQ(count(s, {80, 10, 120, 25}, [](gfx::Rgb c) { return c.r > 200 && c.g < 60; }), 0);
    EXPECT_GT(count(s, {80, 40, 120, 55}, [](gfx::Rgb c) { return c.r > 200 && c.g < 60; }), 3);
    // Rectangle: blue inside a black 1-pixel pen; ellipse: green, no pen.
    EXPECT_EQ(s.pixel(160, 10), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(s.pixel(167, 15), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(s.pixel(207, 15), (gfx::Rgb{0, 255, 0}));
    // The line at y 100 LU = 25 px from the band top.
    EXPECT_EQ(s.pixel(50, 35), (gfx::Rgb{255, 0, 0}));
    // The computed field shows qty * 2 (ink in its area), the picture draws.
    EXPECT_GT(count(s, {240, 10, 280, 25}, [](gfx::Rgb c) { return c.r < 80 && c.g < 80; }), 3);
    EXPECT_GT(count(s, {320, 10, 336, 26}, [](gfx::Rgb c) { return c.b > 120 && c.r < 100; }), 10);  // save.ico's blue
    // The text visible only where qty > 5: in row 2, not in row 1.
    EXPECT_EQ(count(s, {240, 25, 280, 35}, [](gfx::Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }),
              count(s, {240, 25, 280, 35}, [](gfx::Rgb c) { return c == gfx::Rgb{}; }));
    EXPECT_GT(count(s, {240, 55, 280, 65}, [](gfx::Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }), 3);
}

// A text with font.strikethrough shows a line through it, from its first
// letter to its last, across the gaps between the letters; the paint cycle
// draws it after a Modify too.
TEST(RenderFonts, StruckTextShowsALineThroughIt) {
    rt::Application app;
    ASSERT_EQ(dw::registry().add("d_struck", R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=200 )
detail(height=0 )
table(column=(type=long name=a ) )
text(band=header text="l l l l l" x="0" y="0" height="100" width="600" color="0" font.face="Arial" font.height="-20" font.strikethrough="1" background.mode="1" name=t_struck )
text(band=header text="l l l l l" x="0" y="100" height="100" width="600" color="0" font.face="Arial" font.height="-20" background.mode="1" name=t_plain )
)SYN"),
              "");
    struct W : ui::Window {
        ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
        W() {
            dw_1->Resize(800, 400);
            set_size(900, 500);
        }
    };
    auto w = ui::OpenNew<W>();
    ASSERT_TRUE(w.valid());
    ASSERT_EQ(w->dw_1->set_DataObject("d_struck").get(), 1);
    // Whether a row of pixels of the text's box (y in pixels from its top,
    // 25 to a box) is dark from the first dark pixel of the box to its last.
    auto struck = [&](int top) {
        w->paint_pending();
        const gfx::Rect r = w->dw_1->surface_rect();
        auto dark = [&](int x, int y) { return w->surface().pixel(r.left + x, r.top + top + y).r < 128; };
        int first = INT_MAX, last = -1;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 137; ++x)
                if (dark(x, y)) first = std::min(first, x), last = std::max(last, x);
        if (last < 0) return false;
        for (int y = 0; y < 25; ++y) {
            int n = 0;
            for (int x = first; x <= last; ++x) n += dark(x, y);
            if (n == last - first + 1) return true;
        }
        return false;
    };
    EXPECT_TRUE(struck(0));
    EXPECT_FALSE(struck(25));
    EXPECT_EQ(w->dw_1->Modify("t_plain.font.strikethrough=1 t_struck.font.strikethrough=no").str(), "");
    EXPECT_FALSE(struck(0));
    EXPECT_TRUE(struck(25));
    EXPECT_TRUE(ui::write_png(ui::render_control(*w->dw_1), rt::String::from_utf8(::testing::TempDir() + "dw_struck.png")));
    ui::Close(w.get());
}

// A display format's section colour is the colour of the text it writes,
// row by row, over the object's own colour; "[RED]" is never drawn.
TEST_F(Render, AFormatSectionsColourColoursItsText) {
    ASSERT_EQ(d.modify("c_double.format='[BLUE]0;[RED]-0'"), "");
    ASSERT_EQ(d.SetItem(1, "qty", dw::Value::number(-3)), 1);
    const gfx::Surface s = draw();
    s.write_png(::testing::TempDir() + "format_section_colour.png");
    // Pixels of about the colour `want` in `r`.
    auto ink = [&](gfx::Rect r, gfx::Rgb want) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb p = s.pixel(x, y);
                n += std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 60;
            }
        return n;
    };
    // c_double at x 240 to 280 px: -6 in red in row 1, 18 in blue in row 2.
    EXPECT_GT(ink({240, 10, 280, 25}, {255, 0, 0}), 5);
    EXPECT_EQ(ink({240, 10, 280, 25}, {0, 0, 255}), 0);
    EXPECT_GT(ink({240, 40, 280, 55}, {0, 0, 255}), 5);
    EXPECT_EQ(ink({240, 40, 280, 55}, {255, 0, 0}), 0);
    EXPECT_EQ(d.compute_display(*d.definition().object("c_double"), 1), "-6");
    EXPECT_EQ(d.column_display(2, 2), "9");
}

TEST_F(Render, ASelectedRowShowsInTheHighlightColours) {
    d.SelectRow(2, true);
    gfx::Surface s = draw();
    EXPECT_EQ(s.pixel(81, 42), (gfx::Rgb{10, 36, 106}));  // transparent column over the highlighted band
    EXPECT_GT(count(s, {80, 40, 120, 55}, [](gfx::Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 3);
    // A column with an opaque background of its own shows the highlight
    // too, behind its text in the highlight's text colour; unselected rows
    // keep its colour.
    EXPECT_EQ(s.pixel(79, 42), (gfx::Rgb{10, 36, 106}));
    EXPECT_EQ(count(s, {0, 40, 80, 55}, [](gfx::Rgb c) { return c.r > 200 && c.g > 200 && c.b < 60; }), 0);
    EXPECT_GT(count(s, {0, 40, 80, 55}, [](gfx::Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 5);  // 梨
    EXPECT_EQ(s.pixel(79, 12), (gfx::Rgb{255, 255, 0}));
}

// A selected row's group header and trailer are not the row: they keep
// their band's colour (the group's header.color and trailer.color) and
// their text its own colour.
TEST(RenderGroups, OnlyTheDetailOfASelectedRowIsHighlighted) {
    rt::Application app;
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(R"SYN(release 9;
datawindow(style=grid color=16777215 )
header(height=40 )
detail(height=40 color="16777215" )
summary(height=0 )
footer(height=0 )
table(column=(type=char(10) name=kind )
 column=(type=long name=qty ) )
group(level=1 header.height=40 trailer.height=40 by=("kind" ) header.color="65535" trailer.color="15780518" )
compute(band=header.1 expression="'kind ' + kind" x="0" y="0" height="40" width="700" color="0" font.height="-9" name=c_kind )
column(band=detail id=2 x="0" y="0" height="40" width="350" color="0" font.height="-9" name=qty )
compute(band=trailer.1 expression="'end of ' + kind" x="0" y="0" height="40" width="700" color="0" font.height="-9" name=c_sub )
)SYN",
                       &err),
              1)
        << err;
    const long r = d.InsertRow(0);
    d.SetItem(r, "kind", dw::Value::string("K1"));
    d.SetItem(r, "qty", dw::Value::number(7));
    d.set_size(2000, 1200);
    d.SelectRow(1, true);
    gfx::Surface s(200, 50);
    s.clear(gfx::Rgb{0, 0, 0});
    gfx::Canvas c(s);
    dw::render(d, c, dw::RenderArea{200, 50});
    s.write_png(::testing::TempDir() + "selected_row_of_a_group.png");
    // Rows of 10 px under a header of 10: the group header at y 10, the
    // row at 20, the trailer at 30.
    const gfx::Rgb highlight{10, 36, 106};
    auto dark_ink = [](gfx::Rgb p) { return p.r < 80 && p.g < 80 && p.b < 80; };
    EXPECT_EQ(s.pixel(150, 12), (gfx::Rgb{255, 255, 0}));  // the group header's yellow
    EXPECT_EQ(s.pixel(150, 22), highlight);
    EXPECT_EQ(s.pixel(150, 32), (gfx::Rgb{166, 202, 240}));  // the trailer's light blue
    EXPECT_GT(count(s, {0, 10, 100, 20}, dark_ink), 3);      // "kind K1" in black
    EXPECT_GT(count(s, {0, 30, 100, 40}, dark_ink), 3);      // "end of K1" in black
}

TEST_F(Render, BandsAreDrawnWhereThePageWantsThem) {
    gfx::Surface s(400, 60);
    s.clear(gfx::Rgb{0, 0, 0});
    gfx::Canvas c(s);
    dw::render_band(d, c, "detail", 2, dw::BandPlace{80}, 400);  // at y 20 px
    EXPECT_EQ(s.pixel(5, 5), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(s.pixel(79, 22), (gfx::Rgb{255, 255, 0}));
    EXPECT_GT(count(s, {80, 20, 120, 35}, [](gfx::Rgb c) { return c.r > 200 && c.g < 60; }), 3);  // row 2's red
    gfx::Rgb out;
    EXPECT_FALSE(dw::colour_of("536870912", out));
    EXPECT_FALSE(dw::colour_of("553648127", out));
    EXPECT_TRUE(dw::colour_of("67108864", out));
    EXPECT_EQ(out, (gfx::Rgb{212, 208, 200}));
    EXPECT_FALSE(dw::colour_of("not a colour", out));
}

// What is drawn follows each change of the objects and of the application's
// functions, however often the same DataWindow was drawn before.
TEST_F(Render, EachDrawFollowsChangesOfTheObjectsAndOfTheFunctions) {
    // The blue inside the rectangle in row 1 (qty 3), x 160 px on: its width
    // in pixels less the pen's two.
    auto blue = [&] {
        return count(draw(), {150, 15, 200, 16}, [](gfx::Rgb c) { return c == gfx::Rgb{0, 0, 255}; });
    };
    auto triple = [](const std::vector<dw::Value>& a) { return dw::Value::number(a[0].num() * 35 + 35); };
    auto narrow = [](const std::vector<dw::Value>&) { return dw::Value::number(35); };
    struct Step {
        const char* modify;                     // "" for none
        std::function<void()> functions;        // registers or unregisters (before the Modify), or nothing
        int blue;                               // px
    } steps[] = {
        {"", nullptr, 14},                                           // 70 LU
        {"r_1.width='70\tf_w(qty)'", [&] { dw::register_function("f_w", triple); }, 30},  // 3 * 35 + 35 = 140 LU
        {"", [&] { dw::register_function("f_w", narrow); }, 6},       // 35 LU
        {"", [] { dw::unregister_function("f_w"); }, 14},             // gone: the default
        {"r_1.width='105'", nullptr, 22},
        {"destroy r_1", nullptr, 0},
        {"create rectangle(band=detail x=\"700\" y=\"0\" height=\"40\" width=\"140\" brush.color=\"16711680\" "
         "brush.hatch=\"6\" pen.color=\"0\" pen.width=\"4\" name=r_2 )",
         nullptr, 30},
    };
    int i = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(i++);
        if (st.functions) st.functions();
        if (*st.modify) {
            ASSERT_EQ(d.modify(st.modify), "");
        }
        EXPECT_EQ(blue(), st.blue);
        EXPECT_EQ(blue(), st.blue);  // drawn again from what the first draw worked out
    }
}

// A global function of an expression may raise a run-time error while the
// picture is drawn: the error reaches the caller, and the canvas and the
// renderer are as before it (a band drawn alone afterwards, with its
// picture, reads nothing the failed drawing left behind).
TEST_F(Render, ARunTimeErrorWhileDrawingLeavesTheRendererAsItWas) {
    dw::register_function("f_fails", [](const std::vector<dw::Value>&) -> dw::Value {
        throw rt::RuntimeError(rt::ErrorCode::NullObject);
    });
    ASSERT_EQ(d.modify("r_1.width='70\tf_fails(qty)'"), "");
    gfx::Surface s(400, 100);
    gfx::Canvas c(s);
    const gfx::Rect clip = c.clip();
    EXPECT_THROW(dw::render(d, c, dw::RenderArea{400, 100}), rt::RuntimeError);
    EXPECT_EQ(c.clip(), clip);
    dw::unregister_function("f_fails");
    ASSERT_EQ(d.modify("destroy r_1"), "");
    s.clear(gfx::Rgb{255, 255, 255});
    // Drawn alone, a band has no pictures at hand (its icon is left out):
    // it must not reach for those of the drawing that failed.
    dw::render_band(d, c, "detail", 1, dw::BandPlace{0}, 400);
    EXPECT_GT(count(s, {0, 0, 80, 15}, [](gfx::Rgb p) { return p == gfx::Rgb{255, 255, 0}; }), 80 * 15 / 2);
    EXPECT_EQ(count(s, {320, 0, 336, 16}, [](gfx::Rgb p) { return !(p == gfx::Rgb{255, 255, 255}); }), 0);
}

bool dark(gfx::Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool not_white(gfx::Rgb p) { return !(p == gfx::Rgb{255, 255, 255}); }

// Check box columns: 175 LU = 40 px wide, rows 80 LU = 20 px high.
const char* const kChecks = R"SYN(release 9;
datawindow(style=tabular color=16777215 )
detail(height=80 )
table(column=(type=char(1) name=shown )
 column=(type=char(1) name=locked ) )
column(band=detail id=1 alignment="2" x="0" y="0" height="80" width="175" checkbox.text="" checkbox.on="1" checkbox.off="0" color="0" font.face="宋体" font.height="-9" background.mode="1" background.color="536870912" name=shown )
column(band=detail id=2 x="350" y="0" height="80" width="350" checkbox.text="锁定" checkbox.on="Y" checkbox.off="N" color="0" font.face="宋体" font.height="-9" background.mode="1" background.color="536870912" name=locked )
)SYN";

// The preview's rulers count quarter inches (24 pixels at 100) from the
// paper's left edge, which lies 24 pixels into the view less the scroll
// position: wherever the page is scrolled to, the marks in view stand at
// their places, a long one each inch and a short one between, and drawing
// them costs what the view holds, not the distance to the paper's edge.
TEST_F(Render, PreviewRulerMarksStandInPlaceAtAnyScrollPosition) {
    ASSERT_EQ(d.modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes"), "");
    struct Case {
        long scroll;  // layout units
        int zoom;     // the preview's
    } cases[] = {{0, 100},           {100000, 100},     {100000000, 100}, {100000000, 75},
                 {2147483647, 100},  {2147483647, 50},  {100000, 1000}};
    const int width = 400, height = 120;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.scroll) + " at " + std::to_string(k.zoom));
        ASSERT_EQ(d.modify("datawindow.horizontalscrollposition=" + std::to_string(k.scroll) +
                           " datawindow.print.preview.zoom=" + std::to_string(k.zoom)),
                  "");
        ASSERT_EQ(d.hscroll(), k.scroll);
        gfx::Surface s(width, height);
        gfx::Canvas c(s);
        dw::render_preview(d, c, dw::RenderArea{width, height, d.hscroll()});
        // The paper's edge, in pixels of the view (8 pixels = 35 LU).
        const long long edge = 24 - std::llround(static_cast<double>(k.scroll) * 8 / 35);
        const long long step = 24LL * k.zoom;  // hundredths of a pixel
        int marks = 0;
        for (int x = 0; x < width; ++x) {
            const long long from_edge = x - edge;
            // Mark q at edge + q * step / 100: x holds one when some q lands on it.
            long long q = from_edge >= 0 ? from_edge * 100 / step : -1;
            while (q >= 0 && q * step / 100 < from_edge) ++q;
            const bool mark = q >= 0 && q * step / 100 == from_edge;
            const bool inch = mark && q % 4 == 0;
            const auto ink = [&](int y) { return s.pixel(x, y) == gfx::Rgb{0, 0, 0}; };
            EXPECT_EQ(ink(15), mark) << "x " << x;  // every mark reaches the ruler's foot
            EXPECT_EQ(ink(3), inch) << "x " << x;   // an inch's reaches near its top
            marks += mark;
        }
        EXPECT_GE(marks, width * 100 / step - 1);
    }
}

TEST(RenderChecks, CheckBoxColumnsShowABoxMarkedByTheOnValueAndTheirTextNotTheValue) {
    rt::Application app;
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kChecks, &err), 1) << err;
    for (const char* v : {"1", "0"}) {
        long r = d.InsertRow(0);
        d.SetItem(r, "shown", dw::Value::string(v));
        d.SetItem(r, "locked", dw::Value::string(v[0] == '1' ? "N" : "Y"));
    }
    d.set_size(1000, 400);
    gfx::Surface s(200, 40);
    s.clear(gfx::Rgb{255, 255, 255});
    gfx::Canvas c(s);
    dw::render(d, c, dw::RenderArea{200, 40});
    // Centred box without text: 13 px at x 13..25, y 3..15 in row 1.
    EXPECT_NE(s.pixel(13, 3), (gfx::Rgb{255, 255, 255}));  // its sunken edge
    EXPECT_GT(count(s, {15, 5, 24, 14}, dark), 8);  // checked
    EXPECT_EQ(count(s, {15, 25, 24, 34}, dark), 0);  // "0": empty
    // Nothing of the value "1" or "0" is written beside the box.
    EXPECT_EQ(count(s, {0, 0, 12, 40}, not_white), 0);
    EXPECT_EQ(count(s, {27, 0, 40, 40}, not_white), 0);
    // The second column: box at its left (x 80), the text "锁定" beside it;
    // "Y" in row 2 is checked, "N" in row 1 is not.
    EXPECT_EQ(count(s, {82, 5, 91, 14}, dark), 0);
    EXPECT_GT(count(s, {82, 25, 91, 34}, dark), 8);
    EXPECT_GT(count(s, {96, 0, 160, 20}, dark), 10);
}

// On a printer's grid the box is the screen's box, each of its pixels that
// many dots: at 600 dpi the centred box of row 1 is 81 dots, its mark in
// the middle, row 2's box empty.
TEST(RenderChecks, CheckBoxesKeepTheirLookOnAPrintersGrid) {
    rt::Application app;
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kChecks, &err), 1) << err;
    for (const char* v : {"1", "0"}) d.SetItem(d.InsertRow(0), "shown", dw::Value::string(v));
    ASSERT_EQ(d.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=700 "
                       "datawindow.print.custompage.length=400 datawindow.print.margin.left=0 "
                       "datawindow.print.margin.right=0 datawindow.print.margin.top=0 "
                       "datawindow.print.margin.bottom=0"),
              "");
    gfx::Point size = dw::page_pixels(d, 100, 600);
    gfx::Surface s(size.x, size.y);
    gfx::Canvas c(s);
    ASSERT_TRUE(dw::draw_page(d, 1, c, 100, 600));
    // Row 1 is 125 dots high, the column 250 dots wide: the box at 84..165
    // across, 22..103 down; row 2's 125 dots lower.
    EXPECT_NE(s.pixel(84, 22), (gfx::Rgb{255, 255, 255}));  // its sunken edge
    EXPECT_GT(count(s, {100, 45, 150, 80}, dark), 500);
    EXPECT_EQ(count(s, {100, 170, 150, 205}, dark), 0);
    EXPECT_EQ(count(s, {0, 0, 80, 250}, not_white), 0);
}

// A page without margins whose bands show what lies outside an object:
// both bands are transparent and nothing else is drawn beside the objects.
const char* const kClips = R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=80 color="536870912" )
detail(height=160 color="536870912" )
table(column=(type=char(10) name=name ) )
rectangle(band=header x="0" y="0" height="400" width="350" brush.hatch="6" brush.color="255" pen.style="5" name=r_tall )
text(band=detail alignment="0" text="WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" border="0" color="0" x="0" y="0" height="48" width="140" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=t_long )
text(band=detail alignment="0" text="aa bb cc dd ee ff gg hh ii jj kk ll" border="0" color="0" x="700" y="0" height="128" width="140" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=t_lines )
line(band=detail x1="1000" y1="140" x2="1300" y2="140" pen.style="0" pen.width="8" pen.color="16711680" name=l_rule )
)SYN";

bool red(gfx::Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool blue(gfx::Rgb p) { return p.b > 200 && p.r < 60 && p.g < 60; }

// The page of kClips drawn on a device of `dpi` dots per inch; `lu` gives
// a rectangle of layout units in its dots (the page has no margins).
struct ClipsPage {
    int dpi;
    gfx::Surface page;
    gfx::Rect lu(int x, int y, int w, int h) const {
        auto across = [&](int v) { return static_cast<int>(std::lround(v * dpi / 420.0)); };
        auto down = [&](int v) { return static_cast<int>(std::lround(v * dpi / 384.0)); };
        return {across(x), down(y), across(x + w), down(y + h)};
    }
};

ClipsPage clips_page(dw::DataWindow& d, int dpi) {
    gfx::Point size = dw::page_pixels(d, 100, dpi);
    ClipsPage out{dpi, gfx::Surface(size.x, size.y)};
    gfx::Canvas c(out.page);
    EXPECT_TRUE(dw::draw_page(d, 1, c, 100, dpi));
    return out;
}

class Clips : public ::testing::TestWithParam<int> {
protected:
    rt::Application app;
    dw::DataWindow d;
    void SetUp() override {
        std::string err;
        ASSERT_EQ(d.create(kClips, &err), 1) << err;
        d.SetItem(d.InsertRow(0), "name", dw::Value::string("x"));
        ASSERT_EQ(d.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=1400 "
                           "datawindow.print.custompage.length=800 datawindow.print.margin.left=0 "
                           "datawindow.print.margin.right=0 datawindow.print.margin.top=0 "
                           "datawindow.print.margin.bottom=0"),
                  "");
    }
};

// An object is cut at its band: the header's tall box stops where the
// header ends, though the rows under it are transparent.
TEST_P(Clips, AnObjectEndsWithItsBand) {
    ClipsPage p = clips_page(d, GetParam());
    EXPECT_GT(count(p.page, p.lu(0, 0, 350, 80), red), 0);
    EXPECT_EQ(count(p.page, p.lu(0, 80, 350, 320), red), 0);
}

// A text is cut at its box: a line too long for it shows nothing right of
// the box, lines too many for it nothing under it.
TEST_P(Clips, ATextEndsWithItsBox) {
    ClipsPage p = clips_page(d, GetParam());
    EXPECT_GT(count(p.page, p.lu(0, 80, 140, 48), dark), 0);
    EXPECT_EQ(count(p.page, p.lu(150, 80, 500, 48), dark), 0);
    EXPECT_GT(count(p.page, p.lu(700, 80, 140, 128), dark), 0);
    EXPECT_EQ(count(p.page, p.lu(700, 80 + 128, 140, 32), dark), 0);
}

// A pen is as wide as its width in layout units down: a rule of 8 units
// is 2 pixels on the screen's grid, 13 dots at 600 dpi (never one pixel).
TEST_P(Clips, APenIsAsWideAsItsWidth) {
    ClipsPage p = clips_page(d, GetParam());
    gfx::Rect column = p.lu(1100, 80, 0, 160);
    column.right = column.left + 1;
    const int expected = static_cast<int>(std::lround(8 * GetParam() / 384.0));
    EXPECT_EQ(count(p.page, column, blue), expected);
}

INSTANTIATE_TEST_SUITE_P(ScreenAndPrinter, Clips, ::testing::Values(96, 600),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

// Places and sizes anywhere in int's range (an expression's value, or what
// the object syntax holds) draw where they meet the page, cut at the
// canvas: nothing wraps around, nothing is lost that shows.
const char* const kFar = R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=0 )
detail(height=240 color="536870912" )
table(column=(type=char(60) name=name ) )
column(band=detail id=1 alignment="0" border="0" color="0" x="100" y="0" height="60" width="400" font.face="Arial" font.height="-9" background.mode="0" background.color="255" name=name )
text(band=detail alignment="0" text="one two three four five six" border="0" color="0" x="100" y="80" height="160" width="400" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=t_words )
ellipse(band=detail x="1000" y="0" height="60" width="100" brush.hatch="6" brush.color="16711680" pen.style="5" name=e_dot )
)SYN";

TEST(RenderFar, PlacesAndSizesAnywhereInIntsRangeAreCutWhereTheyMeetThePage) {
    constexpr int kEdge = -2, kNowhere = -1, kUnchecked = -1;
    struct Case {
        const char* modify;
        int zoom;
        // In layout units of the printable area at the zoom: where the
        // name's red reaches across (kEdge: the area's right edge); the
        // lines of the words (0 none, 1 one, 2 more); whether the blue of
        // the ellipse shows.
        int red_from, red_to;
        int words, dot;
    } cases[] = {
        {"", 100, 100, 500, 2, 1},
        // A column as wide as an int: from its place to the page's edge
        // (and nothing at all of one whose place is past the page).
        {"name.x=100 name.width='0~t2147483647'", 976, 976, kEdge, kUnchecked, kUnchecked},
        {"name.x=2306 name.width='0~t2147483647'", 976, kNowhere, kNowhere, kUnchecked, kUnchecked},
        {"name.x='0~t-2147483647' name.width='0~t2147483647'", 100, kNowhere, kNowhere, 2, 1},
        {"name.x='0~t-2147483647' name.width='0~t2147483647' name.height='0~t2147483647'", 644, kNowhere, kNowhere,
         kUnchecked, 0},
        // A text ten million units wide breaks no line: its words on one.
        {"t_words.width='0~t10000000'", 100, 100, 500, 1, 1},
        {"t_words.width='0~t2147483647' t_words.x='0~t-1000000000'", 100, 100, 500, 0, 1},
        // An ellipse at the least int; one as wide as an int ending at the
        // page's left; one so large that the page lies inside it.
        {"e_dot.x='0~t-2147483647'", 644, 644, kEdge, kUnchecked, 0},
        {"e_dot.x='0~t-2147483647' e_dot.width='0~t2147483647'", 100, 100, 500, 2, 0},
        {"e_dot.x='0~t-500000000' e_dot.width='0~t1000000000' e_dot.y='0~t-500000000' e_dot.height='0~t1000000000'",
         100, kNowhere, kNowhere, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.modify) + " at zoom " + std::to_string(k.zoom));
        rt::Application app;
        dw::DataWindow d;
        std::string err;
        ASSERT_EQ(d.create(kFar, &err), 1) << err;
        d.InsertRow(0);  // no name: the column shows its red background only
        ASSERT_EQ(d.modify(std::string(k.modify) + " datawindow.zoom=" + std::to_string(k.zoom) +
                           " datawindow.print.paper.size=256 datawindow.print.custompage.width=1600 "
                           "datawindow.print.custompage.length=800"),
                  "");
        // Drawn on the screen, on the page and on a printer's grid: no
        // overflow for the sanitizers to find.
        gfx::Surface screen(300, 100);
        gfx::Canvas sc(screen);
        dw::render(d, sc, dw::RenderArea{300, 100});
        for (int dpi : {96, 600}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi");
            gfx::Point size = dw::page_pixels(d, 100, dpi);
            gfx::Surface page(size.x, size.y);
            gfx::Canvas c(page);
            ASSERT_TRUE(dw::draw_page(d, 1, c, 100, dpi));
            dw::PageSetup s = d.page_setup();
            auto across = [&](long long v) { return static_cast<int>(std::llround(v * dpi / 420.0)); };
            auto down = [&](long long v) { return static_cast<int>(std::llround(v * dpi / 384.0)); };
            const int left = across(s.margin_left), top = down(s.margin_top);
            const int right = left + across(s.printable_width());
            // The row through the middle of the name: which pixels are red.
            const int name_y = top + down(30 * k.zoom / 100);
            int first = -1, last = -1;
            for (int x = 0; x < size.x; ++x)
                if (red(page.pixel(x, name_y))) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (k.red_from == kNowhere) {
                EXPECT_EQ(first, -1);
            } else {
                EXPECT_NEAR(first, left + across(k.red_from), 1);
                EXPECT_NEAR(last + 1, k.red_to == kEdge ? right : left + across(k.red_to), 1);
            }
            // The words' box: its first line, and what lies under it.
            const int words_left = left + across(100), words_right = left + across(500);
            const gfx::Rect line1{words_left, top + down(80), words_right, top + down(80 + 64)};
            const gfx::Rect under{words_left, line1.bottom, words_right, top + down(80 + 160)};
            if (k.words != kUnchecked) {
                EXPECT_EQ(count(page, line1, dark) > 0, k.words > 0);
                EXPECT_EQ(count(page, under, dark) > 0, k.words > 1);
            }
            const gfx::Rect band{left, top, right, top + down(240 * k.zoom / 100)};
            if (k.dot != kUnchecked) {
                EXPECT_EQ(count(page, band, blue) > 0, k.dot == 1);
            }
        }
    }
}

}  // namespace
