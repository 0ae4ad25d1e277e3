// Pixels: exact copies and stretches, clipping, text in the CJK face,
// decoding of every picture format we read, PNG output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/gfx.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/testing/outside_tools.h"

namespace {

using gfx::Rect;
using gfx::Rgb;

class ReleaseCaches : public ::testing::Environment {
public:
    void TearDown() override { gfx::release_caches(); }
};
[[maybe_unused]] auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// Literals are GBK at run time; the pixels layer takes UTF-8.
std::string u(const char* gbk) { return rt::gbk_to_utf8(gbk); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A strip of four columns: red, green, blue, white.
gfx::Surface strip() {
    gfx::Surface s(4, 2);
    const Rgb c[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) s.set_pixel(x, y, c[x]);
    return s;
}

TEST(Canvas, CopiesAndStretchesTakeTheNearestSourcePixelInsideTheClip) {
    gfx::Surface src = strip();
    gfx::Surface dst(10, 4);
    dst.clear(Rgb{9, 9, 9});
    gfx::Canvas c(dst, gfx::Point{1, 0}, Rect{0, 0, 8, 4});
    c.blit(src, Rect{1, 0, 3, 2}, Rect{0, 0, 2, 2});     // green, blue at 1, 2
    c.blit(src, Rect{0, 0, 2, 1}, Rect{0, 2, 8, 4});     // stretched: 4 red then 4 green from x 1, clipped at 8
    EXPECT_EQ(dst.pixel(0, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(dst.pixel(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(dst.pixel(2, 1), (Rgb{0, 0, 255}));
    for (int x = 1; x < 5; ++x) EXPECT_EQ(dst.pixel(x, 3), (Rgb{255, 0, 0})) << x;
    for (int x = 5; x < 8; ++x) EXPECT_EQ(dst.pixel(x, 2), (Rgb{0, 255, 0})) << x;
    EXPECT_EQ(dst.pixel(8, 2), (Rgb{9, 9, 9}));  // outside the clip
    EXPECT_EQ(dst.alpha(3, 3), 255);
    // Reading past the source gives black.
    c.blit(src, Rect{3, 0, 5, 1}, Rect{0, 0, 2, 1});
    EXPECT_EQ(dst.pixel(1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(dst.pixel(2, 0), (Rgb{0, 0, 0}));
}

TEST(Canvas, FocusRectangleInvertsEveryOtherPixelAndTwiceRestores) {
    gfx::Surface s(8, 6);
    s.clear(Rgb{200, 200, 200});
    gfx::Canvas c(s);
    c.focus_rect(Rect{1, 1, 7, 5});
    EXPECT_EQ(s.pixel(1, 1), (Rgb{55, 55, 55}));
    EXPECT_EQ(s.pixel(2, 1), (Rgb{200, 200, 200}));
    EXPECT_EQ(s.pixel(3, 3), (Rgb{200, 200, 200}));  // inside: untouched
    c.focus_rect(Rect{1, 1, 7, 5});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(s.pixel(x, y), (Rgb{200, 200, 200}));
}

TEST(Canvas, ShapesFollowThePenInsideTheirRectangle) {
    gfx::Surface s(20, 20);
    s.clear(Rgb{255, 255, 255});
    gfx::Canvas c(s);
    gfx::Pen pen{Rgb{0, 0, 255}, 2};
    Rgb brush{255, 255, 0};
    c.rectangle(Rect{2, 2, 12, 12}, &pen, &brush);
    EXPECT_EQ(s.pixel(2, 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(s.pixel(11, 11), (Rgb{0, 0, 255}));
    EXPECT_EQ(s.pixel(12, 12), (Rgb{255, 255, 255}));
    EXPECT_EQ(s.pixel(6, 6), (Rgb{255, 255, 0}));
    c.line(gfx::Point{0, 15}, gfx::Point{19, 15}, gfx::Pen{Rgb{255, 0, 0}, 1});
    EXPECT_EQ(s.pixel(10, 15), (Rgb{255, 0, 0}));
    EXPECT_EQ(s.pixel(10, 14), (Rgb{255, 255, 255}));
    c.ellipse(Rect{12, 0, 20, 8}, nullptr, &brush);
    EXPECT_EQ(s.pixel(16, 4), (Rgb{255, 255, 0}));
    EXPECT_EQ(s.pixel(12, 0), (Rgb{255, 255, 255}));
}

// Places near the ends of int's range: ellipses whose centres lie beyond it
// (the sum of their sides does not fit an int) draw nothing on the surface,
// and a text in a box two billion pixels wide keeps its words on one line.
TEST(Canvas, ShapesAndTextNearTheEndsOfIntsRange) {
    gfx::Surface s(60, 40);
    s.clear(Rgb{255, 255, 255});
    gfx::Canvas c(s);
    Rgb blue{0, 0, 255};
    c.ellipse(Rect{-2000000000, 0, -1900000000, 40}, nullptr, &blue);
    c.ellipse(Rect{2000000000, 0, 2100000000, 40}, nullptr, &blue);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(s.pixel(x, y), (Rgb{255, 255, 255})) << x << "," << y;
    Rect wide{0, 20, 2000000000, 40};
    c.text("aa bb cc", wide, gfx::FontSpec{"Arial", -8}, Rgb{}, gfx::text::WordBreak | gfx::text::NoPrefix);
    int first = 0, second = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 60; ++x) (y < 31 ? first : second) += s.pixel(x, y).r < 128;
    EXPECT_GT(first, 10);
    EXPECT_EQ(second, 0);
    // A character height past what the font libraries scale to is the
    // largest they do (65,535 pixels), in any face, broken into lines too.
    for (const char* face : {"Arial", "宋体"}) {
        const gfx::TextSize largest = gfx::measure_text(u("W机"), gfx::FontSpec{u(face), -65535});
        EXPECT_GT(largest.height, 65535) << face;
        for (int height : {INT_MIN, -2000000000, -65536, 2000000000})
            EXPECT_EQ(gfx::measure_text(u("W机"), gfx::FontSpec{u(face), height}).height, largest.height) << face;
        Rect huge{0, 0, 60, 40};
        c.text(u("W机 W机"), huge, gfx::FontSpec{u(face), INT_MIN}, Rgb{}, gfx::text::WordBreak);
    }
}

// A 3D edge of rings `unit` pixels wide (a printed page's pixel of the screen).
// A surface asked for beyond the image library's 32767 pixels a side is made
// at that size, not as an image without pixels that the first draw would
// write through.
TEST(Canvas, ASurfaceBeyondTheLargestImageIsMadeAtTheLargest) {
    gfx::Surface s(40000, 3);
    EXPECT_EQ(s.width(), 32767);
    EXPECT_EQ(s.height(), 3);
    gfx::Canvas c(s, gfx::Point{0, 0}, Rect{0, 0, 40000, 3});
    c.fill(Rect{32760, 0, 40000, 3}, Rgb{255, 0, 0});
    EXPECT_EQ(s.pixel(32766, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(s.pixel(0, 0), (Rgb{0, 0, 0}));
}

TEST(Canvas, AnEdgeOfWiderRings) {
    gfx::Surface s(20, 20);
    s.clear(Rgb{255, 255, 255});
    gfx::Canvas c(s);
    const Rgb light{1, 1, 1}, dark{2, 2, 2}, darker{3, 3, 3}, lightest{4, 4, 4};
    c.edge(Rect{0, 0, 20, 20}, false, light, dark, darker, lightest, 2, 3);
    // Sunken: the outer ring dark at the top left, lightest at the bottom
    // right, three pixels each; then the inner ring, three more.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.pixel(10, i), dark);
        EXPECT_EQ(s.pixel(10, 19 - i), lightest);
        EXPECT_EQ(s.pixel(10, 3 + i), darker);
        EXPECT_EQ(s.pixel(10, 16 - i), light);
    }
    EXPECT_EQ(s.pixel(10, 6), (Rgb{255, 255, 255}));
}

TEST(Fonts, ChineseFacesAndCharsetsMapToTheCjkFamily) {
    EXPECT_EQ(gfx::font_family(gfx::FontSpec{u("宋体"), -12}), gfx::kCjkFamily);
    EXPECT_EQ(gfx::font_family(gfx::FontSpec{"SimSun", -12}), gfx::kCjkFamily);
    gfx::FontSpec unknown{"No Such Face", -12};
    unknown.charset = 134;
    EXPECT_EQ(gfx::font_family(unknown), gfx::kCjkFamily);
    EXPECT_FALSE(gfx::font_family(gfx::FontSpec{"Arial", -12}).empty());
    // Arial and Times New Roman come in faces of their own widths, so texts
    // fit the boxes laid out for them: a digit of Arial is 0.556 em, of
    // Times New Roman 0.5 em (9 points: an em of 12 pixels).
    struct Face {
        const char* face;
        int ten_digits;
    };
    for (const Face& k : {Face{"Arial", 67}, Face{"Times New Roman", 60}})
        EXPECT_NEAR(gfx::measure_text("0123456789", gfx::FontSpec{k.face, -12}).width, k.ten_digits, 3) << k.face;
    EXPECT_EQ(gfx::unknown_glyphs(u("确定取消"), gfx::FontSpec{u("宋体"), -12}), 0);
}

TEST(Text, CjkCaptionIsCentredAndInkStaysInsideItsRectangle) {
    gfx::Surface s(74, 24);
    s.clear(Rgb{255, 255, 255});
    gfx::Canvas c(s);
    Rect r{21, 0, 74, 24};
    int h = c.text(u("确定"), r, gfx::FontSpec{u("宋体"), -12}, Rgb{}, gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine);
    EXPECT_GT(h, 10);
    int ink = 0, outside = 0, minx = 99, maxx = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 74; ++x)
            if (s.pixel(x, y).r < 128) {
                ++ink;
                if (!r.contains(x, y)) ++outside;
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
            }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(outside, 0);
    // Centred: the ink's middle is within two pixels of the rectangle's.
    EXPECT_NEAR((minx + maxx) / 2.0, (21 + 73) / 2.0, 2.0);

    Rect calc{0, 0, 0, 0};
    c.text(u("确定"), calc, gfx::FontSpec{u("宋体"), -12}, Rgb{}, gfx::text::CalcRect | gfx::text::SingleLine);
    EXPECT_EQ(calc.width(), gfx::measure_text(u("确定"), gfx::FontSpec{u("宋体"), -12}).width);
    EXPECT_GE(calc.width(), 20);
}

// Where each character of a line starts, from one layout: in order, each
// byte of a character at its start, the end where the whole line ends, and
// each start where the text before it ends (within the rounding of a pixel).
TEST(Text, CharacterEdgesFollowTheLineFromOneLayout) {
    const gfx::FontSpec f{"Tahoma", -12};
    const std::string text = u("ab库存 x&y");
    const std::vector<int> edges = gfx::character_edges(text, f);
    ASSERT_EQ(edges.size(), text.size() + 1);
    EXPECT_EQ(edges[0], 0);
    EXPECT_NEAR(edges.back(), gfx::measure_text(u("ab库存 x&&y"), f).width, 1);  // "&&" measures "&"
    for (std::size_t i = 1; i <= text.size(); ++i) {
        EXPECT_GE(edges[i], edges[i - 1]) << i;
        const bool start = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!start) {
            EXPECT_EQ(edges[i], edges[i - 1]) << i;  // inside 库 or 存
        } else if (text.substr(0, i).find('&') == std::string::npos) {  // "&" is a character here, not a prefix
            EXPECT_NEAR(edges[i], gfx::measure_text(text.substr(0, i), f).width, 1) << i;
        }
    }
    EXPECT_GT(edges[5], edges[2] + 8);  // 库 is a wide character
    EXPECT_EQ(gfx::character_edges("", f), std::vector<int>{0});
}

TEST(Text, WrappedChineseLinesFollowAtTheCharacterHeight) {
    // "查询" in a 16-pixel-wide label: one character a line, 12 pixels
    // apart, so a label 26 pixels high shows both whole.
    const gfx::FontSpec song{u("宋体"), -12};
    EXPECT_EQ(gfx::measure_text(u("查询"), song, 16).height, 24);
    EXPECT_EQ(gfx::measure_text(u("查询查"), song, 16).height, 36);
    // Drawn into the label's 26 pixels and into room to spare: the same
    // pixels, so nothing of the second character is cut.
    auto draw = [&](int height) {
        gfx::Surface s(16, 40);
        s.clear(Rgb{255, 255, 255});
        Rect r{0, 0, 16, height};
        gfx::Canvas(s).text(u("查询"), r, song, Rgb{}, gfx::text::WordBreak);
        return s;
    };
    gfx::Surface label = draw(26), room = draw(40);
    int top = 0, bottom = 0, all = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 16; ++x) {
            if (label.pixel(x, y).r < 128) ++(y < 12 ? top : bottom);
            all += room.pixel(x, y).r < 128;
        }
    EXPECT_GT(top, 10);
    EXPECT_GT(bottom, 10);
    EXPECT_EQ(top + bottom, all);
    // One line keeps its own height; Latin faces keep their spacing.
    EXPECT_EQ(gfx::measure_text(u("查询"), song).height, gfx::line_height(song));
    const gfx::FontSpec arial{"Arial", -12};
    EXPECT_EQ(gfx::measure_text("aa bb", arial, gfx::measure_text("aa ", arial).width + 1).height,
              2 * gfx::line_height(arial));
}

TEST(Text, MnemonicIsUnderlinedAndTheAmpersandNotDrawn) {
    gfx::FontSpec f{u("宋体"), -12};
    auto plain = gfx::measure_text("Save", f);
    gfx::Surface a(60, 20), b(60, 20);
    a.clear(Rgb{255, 255, 255});
    b.clear(Rgb{255, 255, 255});
    Rect r{0, 0, 60, 20};
    gfx::Canvas(a).text("&Save", r, f, Rgb{}, gfx::text::SingleLine);
    Rect r2{0, 0, 60, 20};
    gfx::Canvas(b).text("Save", r2, f, Rgb{}, gfx::text::SingleLine);
    int extra = 0, only_b = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            bool ia = a.pixel(x, y).r < 128, ib = b.pixel(x, y).r < 128;
            if (ia && !ib) ++extra;
            if (ib && !ia) ++only_b;
        }
    EXPECT_GT(extra, 2);    // the underline under "S"
    EXPECT_EQ(only_b, 0);   // otherwise the same text
    EXPECT_GT(plain.width, 0);
}

TEST(Pictures, EveryFormatDecodesAndIconsArePickedBySizeOrIndex) {
    std::string ico = read_file(std::string(PARTSBIN_ROOT) + "/ico/save.ico");
    ASSERT_EQ(gfx::sniff(ico), gfx::ImageFormat::Ico);
    auto dir = gfx::icon_directory(ico);
    ASSERT_EQ(dir.size(), 2u);
    int i16 = gfx::pick_icon(dir, 16), i32 = gfx::pick_icon(dir, 32), i24 = gfx::pick_icon(dir, 24);
    EXPECT_EQ(dir[static_cast<std::size_t>(i16)].width, 16);
    EXPECT_EQ(dir[static_cast<std::size_t>(i32)].width, 32);
    EXPECT_EQ(dir[static_cast<std::size_t>(i24)].width, 32);  // as near: the larger
    auto small = gfx::decode_icon(ico, i16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 16);
    EXPECT_EQ(small->alpha(0, 0), 0);  // transparent corner
    EXPECT_FALSE(gfx::decode_icon(ico, 5));

    std::string gif = read_file(std::string(PARTSBIN_ROOT) + "/ico/UP.gif");
    auto g = gfx::decode(gif);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width(), 12);

    // A 2 x 1 BMP, 24 bits: blue, red.
    std::string bmp = std::string("BM") + std::string("\x3E\0\0\0\0\0\0\0\x36\0\0\0", 12) +
                      std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0", 24) +
                      std::string(16, '\0') + std::string("\xFF\0\0\0\0\xFF\0\0", 8);
    auto bm = gfx::decode(bmp);
    ASSERT_TRUE(bm);
    EXPECT_EQ(bm->pixel(0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(bm->pixel(1, 0), (Rgb{255, 0, 0}));

    gfx::Surface s = strip();
    auto back = gfx::decode(s.png());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(2, 1), (Rgb{0, 0, 255}));

    EXPECT_FALSE(gfx::decode("not a picture"));
    EXPECT_FALSE(gfx::decode(bmp.substr(0, 20)));  // cut short
    EXPECT_TRUE(gfx::icon_directory(ico.substr(0, 30)).empty());
}

TEST(Pictures, AnimatedCursorFramesAreIconFiles) {
    std::string ico = read_file(std::string(PARTSBIN_ROOT) + "/ico/up.ico");
    auto chunk = [](const std::string& id, const std::string& body) {
        std::string s = id;
        std::uint32_t n = static_cast<std::uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
        s += body;
        if (n & 1) s += '\0';
        return s;
    };
    std::string list = chunk("LIST", "fram" + chunk("icon", ico) + chunk("icon", ico));
    std::string body = "ACON" + chunk("anih", std::string(36, '\0')) + list;
    std::string ani = chunk("RIFF", body);
    ASSERT_EQ(gfx::sniff(ani), gfx::ImageFormat::Ani);
    auto frames = gfx::ani_frames(ani);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], ico);
    EXPECT_TRUE(gfx::ani_frames(ani.substr(0, 40)).empty());
}

// A scene of every kind of drawing, the same on a raster and on a page of a
// PDF file.
void scene(gfx::Canvas& c, const gfx::Surface& picture) {
    c.fill(Rect{0, 0, 300, 30}, Rgb{166, 202, 240});
    Rect title{10, 0, 290, 30};
    c.text(u("库存报表 Stock"), title, gfx::FontSpec{u("宋体"), -16, 700}, Rgb{0, 0, 255},
           gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine);
    gfx::Pen black{Rgb{}, 1}, thick{Rgb{255, 0, 0}, 3}, dashed{Rgb{0, 128, 0}, 1, gfx::Pen::Style::Dash};
    Rgb yellow{255, 255, 0}, green{0, 200, 0};
    c.line(gfx::Point{10, 40}, gfx::Point{290, 40}, thick);
    c.line(gfx::Point{10, 50}, gfx::Point{290, 50}, dashed);
    c.rectangle(Rect{10, 60, 90, 120}, &black, &yellow);
    c.round_rectangle(Rect{100, 60, 180, 120}, 20, 20, &thick, &green);
    c.ellipse(Rect{190, 60, 290, 120}, &black, &yellow);
    c.draw_image(picture, Rect::xywh(10, 130, picture.width(), picture.height()));
    c.blit(picture, Rect{0, 0, picture.width(), picture.height()}, Rect::xywh(60, 130, 64, 64));
    // A text wider than its box is cut at the box.
    Rect cell{140, 140, 200, 160};
    c.rectangle(cell, &black, nullptr);
    c.text("1234567890123456789", cell, gfx::FontSpec{"Arial", -12}, Rgb{255, 0, 0},
           gfx::text::SingleLine | gfx::text::VCenter);
    c.edge(Rect{210, 140, 290, 170}, false, Rgb{212, 208, 200}, Rgb{128, 128, 128}, Rgb{64, 64, 64},
           Rgb{255, 255, 255});
    // What reaches out of the canvas' clip is cut there, a text drawn
    // without a clip of its own too.
    const Rect all = c.clip();
    c.clip_to(Rect{10, 206, 120, 226});
    c.ellipse(Rect{0, 200, 60, 230}, &black, &green);
    c.line(gfx::Point{0, 216}, gfx::Point{300, 216}, thick);
    Rect wide{60, 206, 200, 226};
    c.text("Clipped text", wide, gfx::FontSpec{"Arial", -16}, Rgb{0, 0, 255},
           gfx::text::SingleLine | gfx::text::VCenter | gfx::text::NoClip);
    c.set_clip(all);
}

TEST(PdfPages, APageDrawsWhatTheRasterShowsWithItsTextKept) {
    std::string ico = read_file(std::string(PARTSBIN_ROOT) + "/ico/save.ico");
    auto picture = gfx::decode_icon(ico, gfx::pick_icon(gfx::icon_directory(ico), 32));
    ASSERT_TRUE(picture);
    gfx::Surface raster(300, 240);
    raster.clear(Rgb{255, 255, 255});
    {
        gfx::Canvas c(raster);
        scene(c, *picture);
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("partsbin_gfx_pdf_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "scene.pdf";
    {
        gfx::PdfFile pdf(file.string(), {u("库存"), "partsbin", "2024-01-02T03:04:05"});
        gfx::Surface& page = pdf.page(300, 240);
        EXPECT_TRUE(page.vector());
        page.clear(Rgb{255, 255, 255});
        {
            gfx::Canvas c(page);
            scene(c, *picture);
        }
        // A page has no pixels to read or write as a picture.
        EXPECT_EQ(page.pixel(20, 10), (Rgb{}));
        std::string why;
        EXPECT_FALSE(page.write_png((dir / "no.png").string(), &why));
        EXPECT_FALSE(why.empty());
        // A second page across, of its own size.
        gfx::Canvas(pdf.page(200, 100)).fill(Rect{0, 0, 50, 50}, Rgb{255, 0, 0});
        EXPECT_EQ(pdf.finish(), "");
    }
    std::string bytes = outside::slurp(file);
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/FontFile"), std::string::npos);  // the font is embedded
    EXPECT_EQ(bytes.find("/Subtype /Image /Width 300"), std::string::npos);  // no page picture: vectors
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    auto shown = outside::pdf_page_picture(file, 1, 96);
    ASSERT_TRUE(shown);
    // The same pixels, anti-aliasing aside (the reader also smooths the
    // stretched picture, a large part of this small scene).
    outside::expect_alike(raster, *shown, 0.02);
    for (auto [x, y, colour] : {std::tuple{50, 90, Rgb{255, 255, 0}}, std::tuple{140, 90, Rgb{0, 200, 0}},
                                std::tuple{150, 40, Rgb{255, 0, 0}}, std::tuple{5, 5, Rgb{166, 202, 240}}})
        EXPECT_LE(std::abs(shown->pixel(x, y).r - colour.r) + std::abs(shown->pixel(x, y).g - colour.g) +
                      std::abs(shown->pixel(x, y).b - colour.b),
                  30)
            << x << "," << y;
    // Nothing of what the clip cut shows, on paper either (the reader's
    // anti-aliasing aside: a pixel around the clip).
    int cut = 0;
    for (int y = 198; y < 240; ++y)
        for (int x = 0; x < 300; ++x) {
            if (Rect{10, 206, 120, 226}.inset(-1).contains(x, y)) continue;
            Rgb p = shown->pixel(x, y);
            cut += (p.b > 150 && p.r < 100) || (p.r > 150 && p.g < 100) || (p.g > 150 && p.r < 100);
        }
    EXPECT_EQ(cut, 0);
    // The cut text leaves no ink right of its box.
    int beyond = 0;
    for (int y = 141; y < 159; ++y)
        for (int x = 201; x < 209; ++x) beyond += shown->pixel(x, y).g < 128;
    EXPECT_EQ(beyond, 0);
    std::string text = outside::pdf_page_text(file, 1);
    EXPECT_NE(text.find(u("库存报表")), std::string::npos) << text;
    EXPECT_NE(text.find("Stock"), std::string::npos) << text;
    auto second = outside::pdf_page_picture(file, 2, 96);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width(), 200);
    EXPECT_EQ(second->height(), 100);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A file made for 600 dpi: a page of 4961 x 7016 of its pixels is A4, and
// a square drawn an inch from the corner, an inch wide, lies there on paper.
TEST(PdfPages, AFileOfAnotherResolutionMeasuresItsPixelsAtThatResolution) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("partsbin_gfx_dpi_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "a4.pdf";
    {
        gfx::PdfFile pdf(file.string(), {"A4", "partsbin", "2024-01-02T03:04:05"}, 600);
        gfx::Canvas c(pdf.page(4961, 7016));
        c.fill(Rect{600, 600, 1200, 1200}, Rgb{255, 0, 0});
        EXPECT_EQ(pdf.finish(), "");
    }
    PARTSBIN_REQUIRE_TOOL("pdfinfo", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    std::string info = outside::run("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find("595.32 x 841.92 pts (A4)"), std::string::npos) << info;
    auto shown = outside::pdf_page_picture(file, 1, 96);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixel(100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(shown->pixel(190, 190), (Rgb{255, 0, 0}));
    EXPECT_EQ(shown->pixel(94, 100), (Rgb{255, 255, 255}));
    EXPECT_EQ(shown->pixel(194, 100), (Rgb{255, 255, 255}));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(PdfPages, AFileThatCannotBeWrittenSaysWhy) {
    gfx::PdfFile pdf("/no/such/folder/x.pdf", {});
    gfx::Canvas(pdf.page(100, 100)).fill(Rect{0, 0, 10, 10}, Rgb{});
    EXPECT_NE(pdf.finish(), "");
}

}  // namespace
