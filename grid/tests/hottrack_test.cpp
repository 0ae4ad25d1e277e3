// The hot-track object and the tracking cycle with the manual clock.
#include <gtest/gtest.h>

#include "grid/tests/fixture.h"
#include "platform/runtime/system.h"

namespace gridtest {
namespace {

using Lines = std::vector<std::string>;

// Exposes the protected listing for tests.
class Probe : public grid::n_cst_gridheader_hottrck {
public:
    using grid::n_cst_gridheader_hottrck::of_getobjects;
};

class HotTrackTest : public GridTest {
protected:
    // Timers running on the grid's window.
    std::size_t timers_on(const grid::DataWindowControl& g) {
        std::size_t n = 0;
        for (const rt::TimerInfo& t : app.timers())
            if (t.handle == g.handle() && t.id == 0 && t.period_ms == 200) ++n;
        return n;
    }
    static std::string look(grid::DataWindowControl& g, const char* text) {
        std::string t = text;
        return g.Describe(rt::String(t + ".background.mode")).str() + "/" +
               g.Describe(rt::String(t + ".background.color")).str() + "/" +
               g.Describe(rt::String(t + "_rect.visible")).str();
    }
};

TEST_F(HotTrackTest, RequestorSuffixBorderAndObjectList) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    auto* form = open_grid<grid::u_dw>("d_form");
    rt::Ref<Probe> p = rt::create<Probe>();
    EXPECT_EQ(p->of_set_requestor(form).get(), -1);
    EXPECT_EQ(p->of_set_requestor(nullptr).get(), -1);
    EXPECT_EQ(p->requestor(), nullptr);
    EXPECT_EQ(p->of_set_requestor(g).get(), 1);
    EXPECT_EQ(p->of_set_requestor(form).get(), -1);
    EXPECT_EQ(p->requestor(), g);

    for (const char* s : {"", "   "}) {
        p->of_set_header_suffix(s);
        EXPECT_EQ(p->header_suffix().str(), "_t");
    }
    p->of_set_header_suffix(rt::String::null());
    EXPECT_EQ(p->header_suffix().str(), "_t");
    p->of_set_header_suffix(" _h ");
    EXPECT_EQ(p->header_suffix().str(), "_h");
    p->of_set_useborder(rt::Boolean::null());
    EXPECT_FALSE(p->useborder());

    rt::Array<rt::String> list{"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12",
                               "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20", "k21", "k22", "k23", "k24",
                               "k25", "k26", "k27", "k28", "k29", "k30", "k31", "k32", "k33", "k34"};
    g->Modify("code.visible='0'");
    EXPECT_EQ(p->of_getobjects(list, "column", "detail", true).get(), 3);
    EXPECT_EQ(list[3].str(), "price");
    EXPECT_EQ(list[4].str(), "k4");
    rt::Integer all = p->of_getobjects(list, "*", "*", false);
    std::string objects = g->Describe("Datawindow.Objects").str();
    EXPECT_EQ(all.get(), static_cast<std::int16_t>(std::count(objects.begin(), objects.end(), '\t') + 1));
    EXPECT_EQ(list[all.get()].str(), objects.substr(objects.rfind('\t') + 1));
    rt::destroy(p);
}

TEST_F(HotTrackTest, HighlightOnEnteringRestoreOnLeavingAndTimerStopped) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    fill(*g);
    ASSERT_NE(g->hottrack(), nullptr);
    EXPECT_EQ(look(*g, "name_t"), "1/67108864/0");  // as the XP look left it

    g->core().clear_log();
    user.move_to(*g, 100, 30);  // onto name_t
    Lines log = requests(*g);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(Lines(log.begin(), log.begin() + 5),
              (Lines{"Describe|name_t.width", "Describe|name_t.x", "Modify|name_t_rect.width=400", "Modify|name_t_rect.x=9",
                     "Modify|name_t_rect.visible='1'"}));
    EXPECT_EQ(log[5], "Describe|name_t.width");  // then the separators follow
    EXPECT_EQ(look(*g, "name_t"), "2/1073741824/1");
    EXPECT_EQ(g->Describe("name_t_rect.x").str(), "9");
    EXPECT_EQ(g->Describe("name_t_rect.width").str(), "400");
    EXPECT_EQ(timers_on(*g), 1u);
    EXPECT_EQ(g->hottrack()->hot_text_name(), "name_t");

    // Ticks while the pointer stays on the text change nothing.
    user.advance(1000);
    EXPECT_EQ(look(*g, "name_t"), "2/1073741824/1");
    EXPECT_EQ(timers_on(*g), 1u);

    // Straight to another header text: the first goes back, the second is hot.
    g->Modify("qty.width='250'");
    user.move_to(*g, 500, 30);
    EXPECT_EQ(look(*g, "name_t"), "1/536870912/0");
    EXPECT_EQ(look(*g, "qty_t"), "2/1073741824/1");
    EXPECT_EQ(g->Describe("qty_t_rect.width").str(), "250");  // placed anew
    EXPECT_EQ(timers_on(*g), 1u);

    // Into the detail band: cleared at once, timer stopped.
    g->core().clear_log();
    user.move_to(*g, 500, 76 + 30);
    EXPECT_EQ(only(requests(*g), "Modify")[0], "qty_t_rect.visible='0'");
    EXPECT_EQ(look(*g, "qty_t"), "1/536870912/0");
    EXPECT_EQ(timers_on(*g), 0u);
    EXPECT_FALSE(g->hottrack()->has_hot_text());

    // Leaving the control from a header text: cleared by the next tick.
    user.move_to(*g, 100, 30);
    EXPECT_EQ(timers_on(*g), 1u);
    user.set_pointer(*g, -50, -50);
    user.advance(199);
    EXPECT_EQ(look(*g, "name_t"), "2/1073741824/1");
    user.advance(1);
    EXPECT_EQ(look(*g, "name_t"), "1/536870912/0");
    EXPECT_EQ(timers_on(*g), 0u);

    // Onto a separator line: the highlight stays until the tick.
    user.move_to(*g, 100, 30);
    user.move_to(*g, 410, 30);  // name_t_line1 at x 409
    EXPECT_EQ(look(*g, "name_t"), "2/1073741824/1");
    user.advance(200);
    EXPECT_EQ(look(*g, "name_t"), "1/536870912/0");
}

TEST_F(HotTrackTest, TimerStartsAnewWhenThePointerMovesStraightToAnotherText) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    auto due = [&] {
        for (const rt::TimerInfo& t : app.timers())
            if (t.handle == g->handle() && t.id == 0) return t.due_ms;
        return std::int64_t{-1};
    };
    user.move_to(*g, 100, 30);  // name_t hot: the first tick is due in 200 ms
    const std::int64_t first = due();
    ASSERT_GE(first, 0);
    user.advance(150);
    user.move_to(*g, 500, 30);  // straight onto qty_t: the period starts anew
    EXPECT_EQ(due(), first + 150);
    // The pointer leaves the control without a move; the old period would
    // have ticked at 200 ms, the new one ticks 200 ms after the second move.
    user.set_pointer(*g, -50, -50);
    user.advance(60);
    EXPECT_EQ(look(*g, "qty_t"), "2/1073741824/1");
    user.advance(140);
    EXPECT_EQ(look(*g, "qty_t"), "1/536870912/0");
    EXPECT_EQ(timers_on(*g), 0u);
}

TEST_F(HotTrackTest, TheHotTextGetsTheRaisedBorderWhenAskedFor) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    g->hottrack()->of_set_useborder(true);
    g->Modify("name_t.border='5' qty_t.border='2'");
    user.move_to(*g, 100, 30);
    EXPECT_EQ(g->Describe("name_t.border").str(), "6");
    user.move_to(*g, 500, 30);  // restored by the next text's move
    EXPECT_EQ(g->Describe("name_t.border").str(), "0");
    EXPECT_EQ(g->Describe("qty_t.border").str(), "6");
    user.move_to(*g, 500, 76 + 30);  // restored by leaving the header band
    EXPECT_EQ(g->Describe("qty_t.border").str(), "0");

    // Switched off again: no border changes.
    g->hottrack()->of_set_useborder(false);
    g->Modify("name_t.border='5'");
    user.move_to(*g, 100, 30);
    user.move_to(*g, 100, 76 + 30);
    EXPECT_EQ(g->Describe("name_t.border").str(), "5");
}

TEST_F(HotTrackTest, TrackingEventsCanBeTriggeredByName) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    grid::n_cst_gridheader_hottrck* hot = g->hottrack();
    ASSERT_NE(hot, nullptr);
    dw::DWObject* qty = g->dwobject("qty_t");
    ASSERT_NE(qty, nullptr);
    // A row other than 0, or none at all, is ignored.
    hot->TriggerEvent("dwnmousemove", {rt::Arg(10), rt::Arg(10), rt::Arg(2L), rt::Arg(static_cast<rt::PowerObject*>(qty))});
    hot->TriggerEvent("dwnmousemove", {rt::Arg(10), rt::Arg(10), rt::Arg(rt::Any(rt::Long::null())),
                                       rt::Arg(static_cast<rt::PowerObject*>(qty))});
    EXPECT_FALSE(hot->has_hot_text());
    hot->TriggerEvent("dwnmousemove", {rt::Arg(10), rt::Arg(10), rt::Arg(0L), rt::Arg(static_cast<rt::PowerObject*>(qty))});
    EXPECT_EQ(hot->hot_text_name(), "qty_t");
    EXPECT_EQ(look(*g, "qty_t"), "2/1073741824/1");
    EXPECT_EQ(timers_on(*g), 1u);
    user.set_pointer(*g, 100, 300);
    hot->TriggerEvent("process_timer");
    EXPECT_FALSE(hot->has_hot_text());
    EXPECT_EQ(timers_on(*g), 0u);

    // The grid triggers them by name: what the object defines for them runs.
    std::vector<std::string> seen;
    hot->on("dwnmousemove", [&](const rt::Args& a) {
        seen.push_back("dwnmousemove " + a[2].to_string().str());
        return rt::no_value;
    });
    hot->on("process_timer", [&] { seen.push_back("process_timer"); });
    user.move_to(*g, 500, 30);
    user.move_to(*g, 500, 76 + 30);
    EXPECT_EQ(seen, (Lines{"dwnmousemove 0", "process_timer"}));
}

TEST_F(HotTrackTest, RectanglesAskTheirFourAnswersInOrderAndReportRefusals) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    auto* form = open_grid<grid::u_dw>("d_form");
    rt::Ref<Probe> p = rt::create<Probe>();
    // An object that could not be attached to a grid makes nothing: 1.
    EXPECT_EQ(p->of_set_requestor(form).get(), -1);
    EXPECT_EQ(p->of_create_hottrack_effects().get(), 1);
    EXPECT_EQ(p->requestor(), nullptr);

    ASSERT_EQ(p->of_set_requestor(g).get(), 1);
    g->Modify("destroy name_t_rect");
    g->Modify("name.width='333'");
    g->core().clear_log();
    // The rectangles of qty and price exist already: those two statements
    // are refused, name's is still made, and the result is -1.
    EXPECT_EQ(p->of_create_hottrack_effects().get(), -1);
    EXPECT_EQ(g->Describe("name_t_rect.width").str(), "333");  // the header text's width now
    Lines d = only(requests(*g), "Describe");
    auto at = std::find(d.begin(), d.end(), "name.x");
    ASSERT_NE(at, d.end());
    EXPECT_EQ(Lines(at, at + 4), (Lines{"name.x", "name_t.y", "name_t.height", "name_t.width"}));
    Lines m = only(requests(*g), "Modify");
    EXPECT_EQ(m.size(), 4u);  // name, qty, price, code

    // No refusal: 1.
    for (const char* c : {"name", "qty", "price", "code"}) g->Modify(rt::String(std::string("destroy ") + c + "_t_rect"));
    EXPECT_EQ(p->of_create_hottrack_effects().get(), 1);
    rt::destroy(p);
}

TEST_F(HotTrackTest, SeparatorsFollowOnEveryMoveOnlyInTheXpLook) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    g->Modify("name.width='500'");
    user.move_to(*g, 100, 200);
    EXPECT_EQ(g->Describe("name_t_line1.x1").str(), "509");
    g->of_setstyleclassic();
    g->core().clear_log();
    user.move_to(*g, 100, 30);
    EXPECT_FALSE(g->hottrack()->has_hot_text());
    EXPECT_EQ(only(requests(*g), "Modify"), Lines{});
    EXPECT_EQ(timers_on(*g), 0u);
}

TEST_F(HotTrackTest, NoTickReachesADestroyedGridOrObject) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix", &w);
    user.move_to(*g, 100, 30);
    ASSERT_EQ(timers_on(*g), 1u);
    const auto h = g->handle();
    ui::Close(w.get());
    for (const rt::TimerInfo& t : app.timers()) EXPECT_NE(t.handle, h);
    user.advance(1000);  // nothing left to tick, nothing fails
    EXPECT_TRUE(app.system_errors().empty());

    // The object alone destroyed while a text is hot (as a holder may do).
    auto* g2 = open_grid<grid::u_dw>("d_fix");
    user.move_to(*g2, 100, 30);
    ASSERT_EQ(timers_on(*g2), 1u);
    rt::destroy(g2->hottrack());
    EXPECT_EQ(timers_on(*g2), 0u);
    user.advance(1000);
    user.move_to(*g2, 500, 30);  // the grid ignores moves without its object
    EXPECT_EQ(timers_on(*g2), 0u);
    EXPECT_TRUE(app.system_errors().empty());
}

TEST_F(HotTrackTest, GridsWithoutTheObjectIgnoreMovesAndTicks) {
    auto* g = open_grid<grid::u_dw>("d_form");
    g->core().clear_log();
    user.move_to(*g, 100, 30);
    user.advance(400);
    EXPECT_EQ(requests(*g), Lines{});
    auto* t = open_grid<grid::uo_dwtitlesort1>("d_fix");  // has no tracking at all
    user.move_to(*t, 100, 30);
    EXPECT_EQ(timers_on(*t), 0u);
}

}  // namespace
}  // namespace gridtest
