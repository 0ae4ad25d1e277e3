// The tooltip services, the host's button tooltip and the small controls.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/m_tooltips.h"
#include "controls/tests/fixture.h"
#include "platform/runtime/encoding.h"

namespace ctltest {
namespace {

using Tooltips = Fixture;

const win32::Tool* tool(std::int32_t hwndtt, std::int32_t hwnd, std::int32_t id) {
    auto* w = win32::tooltips().window(hwndtt);
    return w ? w->tool(hwnd, id) : nullptr;
}

// A text of `n` bytes: "a" repeated, or with a double-byte character whose
// lead byte is at byte `lead_at` (1-based).
rt::String text_of(std::size_t n, std::size_t lead_at = 0) {
    std::string s(n, 'a');
    if (lead_at) s.replace(lead_at - 1, 2, "提");
    return rt::String(s);
}

TEST_F(Tooltips, IdsGrowAndFailedRegistrationsUseThemUp) {
    rt::Auto<controls::m_tooltips> tips;
    ASSERT_NE(tips->hwndtt, 0);
    EXPECT_EQ(win32::tooltips().window(tips->hwndtt)->style, 2u);
    EXPECT_EQ(tips->addtool(w->sle_1, "编号", 0), 1);
    EXPECT_EQ(tips->addtool(w->st_1, "说明", 0), 2);
    win32::calls().inject("SendMessageA", {win32::Fault::Value, 0, win32::FaultSpec::kEvery, 1});
    EXPECT_EQ(tips->addtool(w->sle_1, "x", 0), -1);
    EXPECT_EQ(tips->addtool(w->sle_1, "y", 0), 4);
    EXPECT_EQ(tips->toolid, 5);
    // The rectangle is the control's size in pixels at registration.
    const win32::Tool* t = tool(tips->hwndtt, w->sle_1->handle(), 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rect.right, 91);  // 400 units
    EXPECT_EQ(t->rect.bottom, 23);  // 90 units
    w->sle_1->Resize(800, 90);
    EXPECT_EQ(tool(tips->hwndtt, w->sle_1->handle(), 1)->rect.right, 91);  // until updatetiprect
    tips->updatetiprect(w->sle_1, 1, 0, 0, 183, 23);
    EXPECT_EQ(tool(tips->hwndtt, w->sle_1->handle(), 1)->rect.right, 183);
    // The text blocks: released by the posted calls.
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 4u);
    user.pump();
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
}

TEST_F(Tooltips, TextsAreCutToTheirBlocksOnAWholeCharacter) {
    rt::Auto<controls::m_tooltips> tips;
    struct Case {
        rt::String text;
        std::size_t shown;
    };
    const Case cases[] = {{text_of(79), 79}, {text_of(80), 79}, {text_of(200), 79}, {text_of(100, 79), 78},
                          {text_of(100, 78), 79}};
    std::int32_t id = 1;
    for (const Case& c : cases) {
        tips->addtool(w->sle_1, c.text, 0);
        EXPECT_EQ(tool(tips->hwndtt, w->sle_1->handle(), id++)->text.size(), c.shown);
    }
    tips->settiptext(w->sle_1, 1, text_of(300));
    EXPECT_EQ(tool(tips->hwndtt, w->sle_1->handle(), 1)->text.size(), 254u);
    tips->settiptext(w->sle_1, 1, text_of(300, 254));
    EXPECT_EQ(tool(tips->hwndtt, w->sle_1->handle(), 1)->text.size(), 253u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), std::size(cases));  // the 80-byte blocks' posted releases wait;
                                                                             // the 255-byte ones went within the call
}

TEST_F(Tooltips, ToolsWithoutSubclassShowOnlyWhenRelayed) {
    rt::Auto<controls::m_tooltips> tips;
    tips->addtool(w->st_1, "说明", 0);
    hover(*w->st_1);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    tips->addtool(w->sle_1, "编号", controls::m_tooltips::ttf_subclass);
    hover(*w->sle_1);
    auto tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "编号");
    // Relaying the message being processed shows the other one.
    w->st_1->bind_message(512, "ue_mousemove");
    w->st_1->on("ue_mousemove", [&] { tips->relaymsg(w->st_1); });
    hover(*w->st_1, 12, 10);
    tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "说明");
    // Tracking: on at the position, off with a null status.
    tips->settrack(w->sle_1, 2, true);
    tips->settipposition(300, 200);
    hover(*w->cb_2);
    tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->x, 300);
    tips->settrack(w->sle_1, 2, rt::Boolean::null());
    EXPECT_FALSE(win32::tooltips().visible_tip());
    // Font.
    std::int32_t f = win32::CreateFontA(-12, 700, false, false, 134, "宋体");
    tips->setfont(f);
    EXPECT_EQ(win32::SendMessageA(tips->hwndtt, 49, 0, 0), f);
    win32::DeleteObject(f);
}

TEST_F(Tooltips, EndingTheObjectEndsTheWindowItsToolsAndItsBlocks) {
    std::int32_t hwnd = 0;
    std::size_t windows = app.live_handles(rt::HandleKind::Window);
    {
        rt::Auto<controls::m_tooltips> tips;
        hwnd = tips->hwndtt;
        tips->addtool(w->sle_1, "编号", 16);
        EXPECT_EQ(app.live_handles(rt::HandleKind::Window), windows + 1);
        EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 1u);
    }  // the posted release is dropped with the object; the block goes with it
    EXPECT_EQ(win32::tooltips().window(hwnd), nullptr);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Window), windows);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
    user.pump();
    EXPECT_EQ(app.live_handles(rt::HandleKind::Memory), 0u);
    // A window that could not be made: every registration fails.
    win32::calls().inject("CreateWindowExA", {win32::Fault::Value, 0, win32::FaultSpec::kEvery, 1});
    rt::Auto<controls::m_tooltips> none;
    EXPECT_EQ(none->hwndtt, 0);
    EXPECT_EQ(none->addtool(w->sle_1, "x", 0), -1);
    EXPECT_EQ(none->toolid, 2);
}

// ---- n_tooltip --------------------------------------------------------------------------

TEST_F(Tooltips, ExtendedServiceFirstRegistrationFixesTheStyleSettingsAreWindowWide) {
    rt::Auto<controls::n_tooltip> ext;
    EXPECT_EQ(ext->hwndtt, 0);  // no window before the first registration
    EXPECT_EQ(ext->of_controlregister(w->sle_1, 0, "编号", 1, "提示", 100, 0x00FFFF, 0x0000FF), 1);
    auto* tw = win32::tooltips().window(ext->hwndtt);
    ASSERT_TRUE(tw);
    EXPECT_EQ(tw->style, 68u);
    EXPECT_TRUE(tw->balloon());
    EXPECT_EQ(tw->max_width, 23);  // 100 units
    EXPECT_EQ(tw->title, "提示");
    EXPECT_EQ(tw->title_icon, 1);
    EXPECT_EQ(ext->of_controlregister(w->st_1, 1, "说明", 2, "注意", 2000, 0xFFFFFF, 0xFF0000), 2);
    EXPECT_TRUE(tw->balloon());  // the window exists: still balloons
    EXPECT_EQ(tw->bk_colour, 0xFFFFFFu);
    EXPECT_EQ(tw->text_colour, 0xFF0000u);
    EXPECT_EQ(tw->max_width, 457);
    ext->of_setmaxwidth(40000);
    EXPECT_EQ(tw->max_width, 9143);  // 40000 units: no 16-bit wrap
    EXPECT_EQ(tw->title_icon, 2);
    EXPECT_EQ(ext->iul_handle[rt::Long(1)].get(), static_cast<std::uint32_t>(w->sle_1->handle()));
    // of_addtool ignores its flags: the window watches the control itself.
    EXPECT_EQ(ext->of_addtool(w->cb_2, "取消", 0), 3);
    hover(*w->cb_2);
    hover(*w->sle_1);
    auto tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "编号");
    EXPECT_TRUE(tip->balloon);
    // Removing: always 1, the slot cleared, the id not given again.
    EXPECT_EQ(ext->of_removetool(w->sle_1, 1), 1);
    EXPECT_EQ(ext->iul_handle[rt::Long(1)].get(), 0u);
    EXPECT_EQ(ext->of_removetool(w->sle_1, 99), 1);
    EXPECT_EQ(ext->of_addtool(w->sle_1, "再次", 0), 4);
    EXPECT_EQ(ext->of_getfont(), 0);
    // A tip of 120 bytes or more shows its first 119.
    ext->of_addtool(w->st_1, text_of(150), 0);
    EXPECT_EQ(tool(ext->hwndtt, w->st_1->handle(), 5)->text.size(), 119u);
    // ... or 118 when byte 119 begins a Chinese character.
    ext->of_addtool(w->st_1, text_of(150, 119), 0);
    EXPECT_EQ(tool(ext->hwndtt, w->st_1->handle(), 6)->text.size(), 118u);
    EXPECT_TRUE(user.journal().empty());
}

TEST_F(Tooltips, ExtendedServiceBeforeAnyWindowShowsTheErrorAndNullStyleIsRectangular) {
    rt::Auto<controls::n_tooltip> ext;
    user.answer_message_box(1);
    EXPECT_EQ(ext->of_addtool(w->sle_1, "编号", 0), -1);
    EXPECT_EQ(user.journal_text().str(),
              "MessageBox|Error|Cannot register object in the toolwindow control!|StopSign! OK! 1|1\n");
    EXPECT_EQ(ext->of_controlregister(w->st_1, rt::Integer::null(), "说明", 0, "", 0, 0, 0), 2);
    EXPECT_EQ(win32::tooltips().window(ext->hwndtt)->style, 2u);
    EXPECT_FALSE(win32::tooltips().window(ext->hwndtt)->balloon());
}

// ---- the host's button tooltip --------------------------------------------------------------

TEST_F(Tooltips, ButtonTipsAreRegisteredOnceRetextedAndNoneForAnEmptyTag) {
    auto* b = w->cb_ok;
    hover(*b);
    auto& t = b->tip_object();
    ASSERT_NE(t.hwndtt, 0);
    EXPECT_FALSE(win32::tooltips().window(t.hwndtt)->balloon());  // tooltiptype 2: rectangular
    EXPECT_EQ(t.tip_of(b), "保存并关闭");
    auto tip = win32::tooltips().visible_tip();
    ASSERT_TRUE(tip);  // shown at once, on the first move
    EXPECT_EQ(tip->text, "保存并关闭");
    win32::calls().clear_journal();
    hover(*b, 12, 12);
    hover(*b, 14, 12);
    EXPECT_EQ(win32::tooltips().window(t.hwndtt)->tools().size(), 1u);
    for (const win32::Call& c : calls_of("SendMessageA")) EXPECT_NE(c.numbers[1], 1028) << "registered again";
    b->Tag = "新提示";
    hover(*b, 16, 12);
    EXPECT_EQ(win32::tooltips().visible_tip()->text, "新提示");
    b->Tag = "";
    hover(*b, 18, 12);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    EXPECT_TRUE(win32::tooltips().window(t.hwndtt)->tools().empty());
    hover(*w->sle_1);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    // Leaving the button hides its tip.
    b->Tag = "保存";
    hover(*b);
    EXPECT_TRUE(win32::tooltips().visible_tip());
    hover(*w->sle_1);
    EXPECT_FALSE(win32::tooltips().visible_tip());
}

// ---- small controls ------------------------------------------------------------------------

// The controls stand front to back in the order they are declared: the text
// in front of the picture it is drawn over.
class w_small : public ui::Window {
public:
    controls::uo_transparent_st* st_t = add<controls::uo_transparent_st>("st_t");
    controls::uo_sle* sle_tip = add<controls::uo_sle>("sle_tip");
    controls::uo_editmask* em_1 = add<controls::uo_editmask>("em_1");
    ui::Picture* p_back = add<ui::Picture>("p_back");
    w_small() {
        set_size(2400, 1000);
        p_back->Resize(1400, 400);
        p_back->PictureName = "res\\skins\\darkred.bmp";
        st_t->Move(70, 40);
        st_t->Text = "库存";
        sle_tip->Move(70, 500);
        em_1->Move(1200, 500);
    }
};

TEST_F(Tooltips, TransparentTextShowsThePictureAndIgnoresPaintsWhileHidden) {
    auto s = ui::OpenNew<w_small>();
    auto* st = s->st_t;
    EXPECT_EQ(st->BackColor, 536870912);
    EXPECT_FALSE(st->Enabled());
    EXPECT_EQ(st->Width(), 288);
    // A paint request while hidden (posted to run inside the Yield loop).
    int inner = 0;
    bool hidden_then = false;
    app.dispatch([&] {
        st->Post([&] {
            hidden_then = !st->Visible() && st->ib_painting;
            ++inner;
            EXPECT_EQ(st->deliver_message(15, 0, 0), 0);
            EXPECT_FALSE(st->Visible());  // neither shown nor hidden by it
        });
        EXPECT_EQ(st->deliver_message(15, 0, 0), 0);
        EXPECT_EQ(inner, 1);
    });
    EXPECT_TRUE(hidden_then);
    EXPECT_TRUE(st->Visible());
    EXPECT_FALSE(st->ib_painting);
    // The picture around and between the letters.
    gfx::Surface pic = ui::render_window(*s, false);
    st->set_visible(false);
    gfx::Surface bare = ui::render_window(*s, false);
    st->set_visible(true);
    gfx::Rect r = st->surface_rect();
    int same = 0, ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (pic.pixel(x, y) == bare.pixel(x, y)) ++same;
            else ++ink;
        }
    EXPECT_NE(bare.pixel(r.left + 2, r.top + 2), ui::to_gfx(ui::sys_colour(15)));  // the picture, not a face
    EXPECT_GT(same, r.width() * r.height() * 3 / 4);
    EXPECT_GT(ink, 10);
    ui::Close(s.get());
}

TEST_F(Tooltips, EditMasksTakeTheMaskOnceAndEditsRelayTheirMoves) {
    host::current().gs_totalnum = "###,##0.00";
    auto s = ui::OpenNew<w_small>();
    host::current().gs_totalnum = "#0";
    auto* later = ui::OpenUserObject<controls::uo_editmask>(*s, "em_2", 1200, 700);
    EXPECT_EQ(s->em_1->Mask.str(), "###,##0.00");
    EXPECT_EQ(later->Mask.str(), "#0");
    EXPECT_EQ(s->em_1->MaskDataType_, ui::MaskDataType::Decimal);
    EXPECT_EQ(s->em_1->Alignment, 2);
    // Drawn centred: as many blank columns left of the text as right of it.
    s->em_1->set_masked_text("1234.5");
    const gfx::Surface pic = ui::render_control(*s->em_1);
    int first = -1, last = -1;
    for (int x = 3; x < pic.width() - 3; ++x)
        for (int y = 3; y < pic.height() - 3; ++y)
            if (gfx::Rgb p = pic.pixel(x, y); p.r < 100 && p.g < 100 && p.b < 100) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    ASSERT_GT(first, 20);
    EXPECT_LE(std::abs((first - 3) - (pic.width() - 4 - last)), 4) << first << ".." << last << " of " << pic.width();
    // No tool for the edit: relayed all the same, nothing shown.
    host::current().invo_tooltip = host::current().instantiate<controls::m_tooltips>();
    auto& tips = controls::tooltip_object();
    win32::calls().clear_journal();
    hover(*s->sle_tip);
    auto relays = calls_of("SendMessageA");
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(relays[0].numbers[0], tips.hwndtt);
    EXPECT_EQ(relays[0].numbers[1], 1031);
    EXPECT_FALSE(win32::tooltips().visible_tip());
    // With a tool: the tip shows.
    tips.addtool(s->sle_tip, "输入商品编号", 0);
    hover(*s->sle_tip, 20, 10);
    ASSERT_TRUE(win32::tooltips().visible_tip());
    EXPECT_EQ(win32::tooltips().visible_tip()->text, "输入商品编号");
    ui::Close(s.get());
}

}  // namespace
}  // namespace ctltest
