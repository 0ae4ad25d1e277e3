// The screen over every band it draws: group headers and trailers, the
// summary and a record taller than the view.  The user walks such objects by
// keys, the wheel and the bar, and the current row, its field, the last row
// and the summary come into view; Page Down skips no row; FirstRowOnPage and
// LastRowOnPage name rows that show.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/testing/paint_cycle.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace {

constexpr int Tab = 9, Enter = 13, PageUp = 33, PageDown = 34, End = 35, Home = 36, Down = 40;
constexpr int Ctrl = rt::kCtrlFlag;

// A grid of kinds (and parts within a kind, with two levels): each group
// has a header (60) and a trailer (40); the summary (76) holds the
// total.  Rows are 76 high under a header of 76.
std::string grouped(int levels, bool summary = true) {
    std::string s = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
)SYN";
    s += summary ? "summary(height=76 )\n" : "summary(height=0 )\n";
    s += R"SYN(footer(height=0 )
table(column=(type=char(10) name=kind )
 column=(type=char(10) name=part )
 column=(type=char(20) name=name )
 column=(type=long name=qty ) )
group(level=1 header.height=60 trailer.height=40 by=("kind" ) )
)SYN";
    if (levels > 1) s += "group(level=2 header.height=40 trailer.height=30 by=(\"part\" ) )\n";
    s += R"SYN(text(band=header text="Kind" x="0" y="4" height="68" width="300" name=kind_t )
text(band=header text="Name" x="300" y="4" height="68" width="500" name=name_t )
text(band=header text="Qty" x="800" y="4" height="68" width="300" name=qty_t )
compute(band=header.1 expression="'kind ' + kind" x="0" y="4" height="52" width="600" name=c_kind )
column(band=detail id=1 x="0" y="4" height="68" width="300" name=kind )
column(band=detail id=3 tabsequence=10 x="300" y="4" height="68" width="500" name=name )
column(band=detail id=4 tabsequence=20 x="800" y="4" height="68" width="300" name=qty )
compute(band=trailer.1 expression="'end of ' + kind" x="800" y="4" height="32" width="300" name=c_sub )
)SYN";
    if (levels > 1)
        s += "compute(band=header.2 expression=\"'part ' + part\" x=\"100\" y=\"4\" height=\"32\" width=\"600\" name=c_part )\n";
    if (summary)
        s += "compute(band=summary expression=\"'total of ' + string(rowcount())\" x=\"800\" y=\"4\" height=\"68\" width=\"300\" "
             "name=c_total )\n";
    return s;
}

// The same grid without groups, its total in the summary.
const char* const kTotalled = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
summary(height=76 )
footer(height=0 )
table(column=(type=char(10) name=kind )
 column=(type=char(10) name=part )
 column=(type=char(20) name=name )
 column=(type=long name=qty ) )
text(band=header text="Name" x="0" y="4" height="68" width="500" name=name_t )
text(band=header text="Qty" x="500" y="4" height="68" width="300" name=qty_t )
column(band=detail id=3 tabsequence=10 x="0" y="4" height="68" width="500" name=name )
column(band=detail id=4 tabsequence=20 x="500" y="4" height="68" width="300" name=qty )
compute(band=summary expression="'total of ' + string(rowcount())" x="500" y="4" height="68" width="300" name=c_total )
)SYN";

// A free-form record of 1,200 units, four fields down it, in a control of 456.
const char* const kTallForm = R"SYN(release 9;
datawindow(style=form units=0 )
detail(height=1200 )
table(column=(type=char(10) name=kind )
 column=(type=char(10) name=part )
 column=(type=char(20) name=name )
 column=(type=long name=qty ) )
column(band=detail id=1 tabsequence=10 x="20" y="20" height="68" width="500" name=kind )
column(band=detail id=2 tabsequence=20 x="20" y="420" height="68" width="500" name=part )
column(band=detail id=3 tabsequence=30 x="20" y="820" height="68" width="500" name=name )
column(band=detail id=4 tabsequence=40 x="20" y="1110" height="68" width="500" name=qty )
)SYN";

class W : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    W() {
        set_size(1600, 1000);
        dw_1->Resize(1300, 456);  // a header of 76 and 380 below it
        dw_1->VScrollBar = true;
        dw_1->BorderStyle = 5;
        dw_1->TabOrder = 10;
    }
};

class ScreenBands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_bands_one", grouped(1)), "");
        ASSERT_EQ(dw::registry().add("d_bands_two", grouped(2)), "");
        ASSERT_EQ(dw::registry().add("d_bands_plain_groups", grouped(1, false)), "");
        ASSERT_EQ(dw::registry().add("d_bands_total", kTotalled), "");
        ASSERT_EQ(dw::registry().add("d_bands_tall", kTallForm), "");
    }
    // The object with `rows` rows: kinds change every 6 rows, parts every 3
    // (with one level the kind every 3); names n1, n2 ...; qty the row.
    ui::DataWindowControl& load(const char* object, int rows) {
        ui::DataWindowControl& d = *w->dw_1;
        EXPECT_EQ(d.set_DataObject(object).get(), 1);
        const bool one = std::string(object) == "d_bands_one" || std::string(object) == "d_bands_plain_groups";
        for (int i = 1; i <= rows; ++i) {
            const long r = d.InsertRow(0).get();
            d.core().SetItem(r, "kind", dw::Value::string("K" + std::to_string((i - 1) / (one ? 3 : 6))));
            d.core().SetItem(r, "part", dw::Value::string("S" + std::to_string((i - 1) / 3)));
            d.core().SetItem(r, "name", dw::Value::string("n" + std::to_string(i)));
            d.core().SetItem(r, "qty", dw::Value::number(i));
        }
        d.ResetUpdate();
        d.ScrollToRow(1);
        d.SetColumn(rt::String(object == std::string("d_bands_tall") ? "kind" : "name"));
        d.SetFocus();
        w->paint_pending();
        return d;
    }
    // Where a band lies on the screen now, or false where it does not show
    // at all.
    static bool span(ui::DataWindowControl& d, const char* band, long row, int& top, int& bottom) {
        for (const auto& s : d.core().band_spans())
            if (s.band == band && (row == 0 || s.row == row)) {
                top = s.top;
                bottom = s.top + s.height;
                return true;
            }
        return false;
    }
    // The rows' area: below the header, above the footer.
    static std::pair<int, int> body(ui::DataWindowControl& d) {
        const auto* h = d.core().definition().band("header");
        const auto* f = d.core().definition().band("footer");
        return {h ? h->height() : 0, d.core().view_height() - (f ? f->height() : 0)};
    }
    // Whether a band of a row shows whole between the header and the footer.
    static bool whole(ui::DataWindowControl& d, const char* band, long row) {
        int top = 0, bottom = 0;
        if (!span(d, band, row, top, bottom)) return false;
        const auto [from, to] = body(d);
        return top >= from && bottom <= to;
    }
    // The rows whose detail shows whole.
    static std::vector<long> rows_whole(ui::DataWindowControl& d) {
        std::vector<long> out;
        for (long r = 1; r <= d.core().RowCount(); ++r)
            if (whole(d, "detail", r)) out.push_back(r);
        return out;
    }
    // Whether the current item's field shows whole.
    static bool field_whole(ui::DataWindowControl& d) {
        int x = 0, y = 0, wd = 0, h = 0;
        if (!d.core().object_box(d.core().GetColumnName(), d.core().GetRow(), x, y, wd, h)) return false;
        const auto [from, to] = body(d);
        return y >= from && y + h <= to;
    }
    static long describe(ui::DataWindowControl& d, const char* what) {
        return std::stol(d.Describe(rt::String(std::string("DataWindow.") + what)).str());
    }
    void picture(ui::DataWindowControl& d, const std::string& name) {
        ui::checks::expect_cycle_equals_whole(*w, d, name);
    }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w = ui::OpenNew<W>();
};

// Down, Enter and Tab walk a grouped list to its end; after every key the
// current row and its field show whole, with one level of groups and two.
TEST_F(ScreenBands, WalkingAGroupedListKeepsTheCurrentRowAndItsFieldInView) {
    struct Case {
        const char* object;
        int key;
        int keys_per_row;
    } cases[] = {{"d_bands_one", Down, 1}, {"d_bands_one", Enter, 1}, {"d_bands_one", Tab, 2},
                 {"d_bands_two", Down, 1}, {"d_bands_two", Enter, 1}, {"d_bands_two", Tab, 2}};
    for (const Case& c : cases) {
        ui::DataWindowControl& d = load(c.object, 24);
        for (long row = 1; row < 24;) {
            user.press(c.key);
            if (c.key == Tab && d.GetColumnName().str() == "qty") user.press(Tab);
            ASSERT_EQ(d.GetRow().get(), ++row) << c.object << " key " << c.key;
            EXPECT_TRUE(whole(d, "detail", row)) << c.object << " key " << c.key << " row " << row;
            EXPECT_TRUE(field_whole(d)) << c.object << " key " << c.key << " row " << row;
            // The rows the screen says it shows are the rows that show.
            const std::vector<long> shown = rows_whole(d);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(describe(d, "FirstRowOnPage"), shown.front()) << c.object << " row " << row;
            EXPECT_EQ(describe(d, "LastRowOnPage"), shown.back()) << c.object << " row " << row;
        }
        if (c.key == Down) picture(d, std::string("bands_walked_") + c.object + ".png");
        // Typing goes into the field the user sees.
        user.type("77");
        picture(d, std::string("bands_typing_") + c.object + ".png");
        const std::string text = d.core().GetText();
        EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "77") == 0) << text;
    }
}

// ScrollToRow and SetRow show the row they name, wherever it lies.
TEST_F(ScreenBands, ScrollToRowShowsTheRowInAGroupedList) {
    for (const char* object : {"d_bands_one", "d_bands_two"}) {
        ui::DataWindowControl& d = load(object, 40);
        for (long row : {7L, 9L, 16L, 40L, 25L, 1L, 18L}) {
            d.ScrollToRow(row);
            EXPECT_TRUE(whole(d, "detail", row)) << object << " row " << row;
            EXPECT_TRUE(field_whole(d)) << object << " row " << row;
        }
        d.SetRow(33);
        EXPECT_TRUE(whole(d, "detail", 33)) << object;
    }
}

// Page Down and ScrollNextPage over 40 grouped rows show every row, each
// page starting after the last row the page before showed whole; Page Up
// comes back to the top.
TEST_F(ScreenBands, PagingAGroupedListShowsEveryRow) {
    for (const char* object : {"d_bands_one", "d_bands_two"}) {
        for (bool by_key : {true, false}) {
            ui::DataWindowControl& d = load(object, 40);
            std::set<long> seen;
            for (long r : rows_whole(d)) seen.insert(r);
            for (int page = 0; page < 40 && !whole(d, "detail", 40); ++page) {
                const long last = rows_whole(d).back();
                if (by_key) user.press(PageDown);
                else d.ScrollNextPage();
                const std::vector<long> now = rows_whole(d);
                ASSERT_FALSE(now.empty()) << object;
                EXPECT_LE(now.front(), last + 1) << object << (by_key ? " Page Down" : " ScrollNextPage");
                EXPECT_TRUE(whole(d, "detail", d.GetRow().get())) << object;
                EXPECT_EQ(describe(d, "LastRowOnPage"), now.back()) << object;
                seen.insert(now.begin(), now.end());
            }
            EXPECT_EQ(seen.size(), 40u) << object << (by_key ? " Page Down" : " ScrollNextPage");
            if (by_key) picture(d, std::string("bands_paged_") + object + ".png");
            for (int page = 0; page < 40 && describe(d, "VerticalScrollPosition") > 0; ++page) {
                if (by_key) user.press(PageUp);
                else d.ScrollPriorPage();
            }
            EXPECT_EQ(describe(d, "VerticalScrollPosition"), 0) << object;
            EXPECT_TRUE(whole(d, "header.1", 1)) << object;
            EXPECT_TRUE(whole(d, "detail", d.GetRow().get())) << object;
        }
    }
}

// Paging runs both ways over every row, by the keys from the first or the
// last row shown and by ScrollNextPage/PriorPage, also where a group header
// is taller than the view and where the summary follows the last row: each
// page joins the one before it (no row is passed over), the current row
// shows whole on it, and one more key at the end keeps it in view.
TEST_F(ScreenBands, PagingBothWaysPassesOverNoRow) {
    enum How { KeyFromFirst, KeyFromLast, Calls };
    const char* const hows[] = {"keys from the first row shown", "keys from the last row shown",
                                "ScrollNextPage/PriorPage"};
    struct Case {
        const char* object;
        int header;  // the outer group header's height, 0 as defined
    } cases[] = {{"d_bands_one", 0}, {"d_bands_two", 0}, {"d_bands_total", 0}, {"d_bands_one", 500},
                 {"d_bands_two", 500}};
    for (const Case& c : cases)
        for (int direction : {1, -1})
            for (How how : {KeyFromFirst, KeyFromLast, Calls}) {
                const std::string what = std::string(c.object) + (c.header ? " under a tall group header" : "") +
                                         (direction > 0 ? " down, " : " up, ") + hows[how];
                ui::DataWindowControl& d = load(c.object, 40);
                if (c.header > 0) {
                    ASSERT_EQ(d.Modify(rt::String("DataWindow.Header.1.Height=" + std::to_string(c.header))).str(), "");
                }
                user.press(direction > 0 ? Home : End, Ctrl);
                std::vector<long> page = rows_whole(d);
                ASSERT_FALSE(page.empty()) << what;
                if (how != Calls) d.SetRow(how == KeyFromFirst ? page.front() : page.back());
                ASSERT_TRUE(whole(d, "detail", d.GetRow().get())) << what;
                std::set<long> seen(page.begin(), page.end());
                auto turn = [&] {
                    if (how != Calls) user.press(direction > 0 ? PageDown : PageUp);
                    else if (direction > 0) d.ScrollNextPage();
                    else d.ScrollPriorPage();
                };
                const long end = direction > 0 ? 40 : 1;
                for (int i = 0; i < 60 && !whole(d, "detail", end); ++i) {
                    turn();
                    const std::vector<long> now = rows_whole(d);
                    ASSERT_FALSE(now.empty()) << what;
                    if (now == page) {
                        ADD_FAILURE() << what << ": the page stays at rows " << now.front() << "-" << now.back();
                        break;
                    }
                    if (direction > 0) EXPECT_LE(now.front(), page.back() + 1) << what;
                    else EXPECT_GE(now.back(), page.front() - 1) << what;
                    EXPECT_TRUE(whole(d, "detail", d.GetRow().get())) << what << ", row " << d.GetRow().get();
                    seen.insert(now.begin(), now.end());
                    page = now;
                }
                EXPECT_EQ(seen.size(), 40u) << what;
                if (how == Calls) continue;
                turn();
                EXPECT_TRUE(whole(d, "detail", d.GetRow().get())) << what << ", at the end, row " << d.GetRow().get();
            }
}

// A grouped list taller than the view gets a bar even where its rows alone
// would fit; Ctrl+End shows the last row and the summary under it.
TEST_F(ScreenBands, CtrlEndShowsTheLastRowAndTheSummary) {
    struct Case {
        const char* object;
        int rows;
    } cases[] = {{"d_bands_one", 4}, {"d_bands_one", 8}, {"d_bands_two", 8}, {"d_bands_one", 30},
                 {"d_bands_plain_groups", 30}, {"d_bands_total", 5}, {"d_bands_total", 30}};
    for (const Case& c : cases) {
        ui::DataWindowControl& d = load(c.object, c.rows);
        EXPECT_TRUE(d.core().vscroll_bar_shown()) << c.object << " " << c.rows;
        user.press(End, Ctrl);
        EXPECT_EQ(d.GetRow().get(), c.rows) << c.object;
        EXPECT_TRUE(whole(d, "detail", c.rows)) << c.object << " " << c.rows;
        if (d.core().definition().band("summary")->height() > 0) {
            EXPECT_TRUE(whole(d, "summary", 0)) << c.object << " " << c.rows;
        }
        EXPECT_EQ(describe(d, "LastRowOnPage"), c.rows) << c.object;
        picture(d, std::string("bands_end_") + c.object + "_" + std::to_string(c.rows) + ".png");
        user.press(Home, Ctrl);
        EXPECT_EQ(describe(d, "VerticalScrollPosition"), 0) << c.object;
        EXPECT_EQ(describe(d, "FirstRowOnPage"), 1) << c.object;
    }
}

// The wheel and the bar run over every band: notch by notch, arrow by arrow
// or by the thumb the view reaches the summary, every row passes, and the
// current row stays.
TEST_F(ScreenBands, TheWheelAndTheBarReachTheSummary) {
    ui::DataWindowControl& d = load("d_bands_two", 30);
    const int bar_x = ui::px_to_lu_x(ui::lu_to_px_x(d.Width()) - 2 - 8);
    const int bottom_arrow_y = ui::px_to_lu_y(ui::lu_to_px_y(d.Height()) - 2 - 8);
    struct Case {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"the wheel", [&] { user.wheel(d, 400, 200, -1); }},
        {"the bar's arrow", [&] { user.click(d, bar_x, bottom_arrow_y); }},
        {"the bar's track", [&] { user.click(d, bar_x, bottom_arrow_y - 40); }},
    };
    for (const Case& c : cases) {
        d.ScrollToRow(1);
        std::set<long> seen;
        long last_top = -1;
        for (int i = 0; i < 200 && describe(d, "VerticalScrollPosition") != last_top; ++i) {
            last_top = describe(d, "VerticalScrollPosition");
            for (long r : rows_whole(d)) seen.insert(r);
            c.step();
        }
        EXPECT_EQ(seen.size(), 30u) << c.what;
        EXPECT_TRUE(whole(d, "summary", 0)) << c.what;
        EXPECT_TRUE(whole(d, "detail", 30)) << c.what;
        EXPECT_EQ(d.GetRow().get(), 1) << c.what;
        picture(d, std::string("bands_bar_") + std::to_string(&c - cases) + ".png");
    }
    // The thumb dragged to the bottom of the track and back to its top.
    d.ScrollToRow(1);
    w->paint_pending();
    user.mouse_down(d, bar_x, ui::px_to_lu_y(2 + 16 + 2));
    user.move_to(d, bar_x, d.Height() - 10);
    EXPECT_TRUE(whole(d, "summary", 0));
    EXPECT_TRUE(whole(d, "detail", 30));
    user.move_to(d, bar_x, 0);
    EXPECT_EQ(describe(d, "VerticalScrollPosition"), 0);
    user.move_to(d, bar_x, d.Height() - 10);
    user.mouse_up(d.screen_x() + 10, d.screen_y() + 10);
    EXPECT_TRUE(whole(d, "summary", 0));
    picture(d, "bands_thumb.png");
}

// A view smaller than the bands it scrolls over: a summary taller than the
// view, or a control so short that every row's bands outrun it.  The wheel
// and the bar's arrows move the view on (never back) to the end the bar
// shows, and back to the top; the page keys and ScrollNextPage/PriorPage
// move it on until the last row shows, and back until the first does.
TEST_F(ScreenBands, AViewSmallerThanItsBandsScrollsToEitherEnd) {
    struct Case {
        const char* object;
        int summary;  // the summary's height, 0 as defined
        int height;   // the control's
    } cases[] = {{"d_bands_one", 600, 456}, {"d_bands_total", 600, 456}, {"d_bands_one", 0, 120},
                 {"d_bands_two", 0, 120},   {"d_bands_total", 0, 120},   {"d_bands_tall", 0, 120}};
    for (const Case& c : cases) {
        ui::DataWindowControl& d = load(c.object, 10);
        if (c.summary > 0) {
            ASSERT_EQ(d.Modify(rt::String("DataWindow.Summary.Height=" + std::to_string(c.summary))).str(), "");
        }
        d.Resize(1300, c.height);
        w->paint_pending();
        ASSERT_TRUE(d.core().vscroll_bar_shown());
        const long end = static_cast<long>(d.core().screen_range() - d.core().screen_page());
        const int bar_x = ui::px_to_lu_x(ui::lu_to_px_x(d.Width()) - 2 - 8);
        const int bottom_arrow_y = ui::px_to_lu_y(ui::lu_to_px_y(d.Height()) - 2 - 8);
        const int top_arrow_y = ui::px_to_lu_y(2 + 8);
        struct Way {
            const char* what;
            bool by_page;
            std::function<void()> on, back;
        } ways[] = {
            {"the wheel", false, [&] { user.wheel(d, 400, 20, -1); }, [&] { user.wheel(d, 400, 20, 1); }},
            {"the bar's arrows", false, [&] { user.click(d, bar_x, bottom_arrow_y); },
             [&] { user.click(d, bar_x, top_arrow_y); }},
            {"the page keys", true, [&] { user.press(PageDown); }, [&] { user.press(PageUp); }},
            {"ScrollNextPage/PriorPage", true, [&] { d.ScrollNextPage(); }, [&] { d.ScrollPriorPage(); }},
        };
        for (const Way& way : ways) {
            const std::string what = std::string(c.object) + " in " + std::to_string(c.height) + ", " + way.what;
            user.press(Home, Ctrl);
            long at = describe(d, "VerticalScrollPosition");
            for (int i = 0; i < 1200 && at < end; ++i) {
                way.on();
                const long now = describe(d, "VerticalScrollPosition");
                if (now < at || (now == at && !way.by_page)) {
                    ADD_FAILURE() << what << ": the view goes from " << at << " to " << now;
                    break;
                }
                if (now == at) break;  // the page keys' end
                at = now;
            }
            if (way.by_page) EXPECT_EQ(describe(d, "LastRowOnPage"), 10) << what << " at " << at;
            else EXPECT_EQ(at, end) << what;
            for (int i = 0; i < 1200 && at > 0; ++i) {
                way.back();
                const long now = describe(d, "VerticalScrollPosition");
                if (now > at || (now == at && !way.by_page)) {
                    ADD_FAILURE() << what << " back: the view goes from " << at << " to " << now;
                    break;
                }
                if (now == at) break;
                at = now;
            }
            if (way.by_page) EXPECT_EQ(describe(d, "FirstRowOnPage"), 1) << what << " at " << at;
            else EXPECT_EQ(at, 0) << what;
        }
    }
}

// A free-form record taller than its control: a bar, and Tab brings each
// field it moves to into view, down the record and on to the next record.
TEST_F(ScreenBands, TabBringsTheFieldOfATallRecordIntoView) {
    ui::DataWindowControl& d = load("d_bands_tall", 3);
    EXPECT_TRUE(d.core().vscroll_bar_shown());
    const char* fields[] = {"part", "name", "qty", "kind", "part", "name", "qty", "kind"};
    long row = 1;
    for (const char* f : fields) {
        user.press(Tab);
        if (std::string(f) == "kind") ++row;
        ASSERT_EQ(d.GetColumnName().str(), f);
        ASSERT_EQ(d.GetRow().get(), row);
        EXPECT_TRUE(field_whole(d)) << "row " << row << " " << f;
        picture(d, std::string("bands_tall_") + std::to_string(row) + f + ".png");
    }
    user.type("abc");
    EXPECT_TRUE(field_whole(d));
    picture(d, "bands_tall_typing.png");
    // Shift+Tab back up, and a click on a field that shows.
    user.press(Tab, rt::kShiftFlag);
    EXPECT_EQ(d.GetColumnName().str(), "qty");
    EXPECT_TRUE(field_whole(d));
    // The wheel walks down the record and on; Ctrl+Home comes back.
    for (int i = 0; i < 5; ++i) user.wheel(d, 400, 200, -1);
    EXPECT_GT(describe(d, "VerticalScrollPosition"), 0);
    d.SetRow(1);
    d.SetColumn(rt::String("kind"));
    EXPECT_TRUE(field_whole(d));
    d.SetColumn(rt::String("qty"));
    EXPECT_TRUE(field_whole(d));
    // SetRow shows the field of the record it goes to, as ScrollToRow does.
    for (long row : {2L, 3L, 1L}) {
        d.SetRow(row);
        EXPECT_EQ(d.GetRow().get(), row);
        EXPECT_TRUE(field_whole(d)) << "SetRow(" << row << ")";
    }
    // A click on a field that shows, the current one scrolled out of view
    // by the wheel, takes the focus there and leaves the view where it is.
    d.SetColumn(rt::String("qty"));
    user.wheel(d, 400, 200, 1);
    ASSERT_FALSE(field_whole(d));
    const long at = describe(d, "VerticalScrollPosition");
    int x = 0, y = 0, wd = 0, h = 0;
    ASSERT_TRUE(d.core().object_box("name", 1, x, y, wd, h));
    ASSERT_GE(y, 0);
    user.click(d, x + 20, y + h / 2);
    EXPECT_EQ(d.GetColumnName().str(), "name");
    EXPECT_EQ(describe(d, "VerticalScrollPosition"), at);
    d.SetColumn(rt::String("qty"));
    // Page Down and Page Up go a record at a time, the field in view.
    const struct {
        int key;
        long row;
    } pages[] = {{PageDown, 2}, {PageDown, 3}, {PageDown, 3}, {PageUp, 2}, {PageUp, 1}, {PageUp, 1}};
    for (const auto& p : pages) {
        user.press(p.key);
        EXPECT_EQ(d.GetRow().get(), p.row);
        EXPECT_TRUE(field_whole(d)) << "row " << p.row;
    }
}

// The view keeps its place over changes: a group value set, rows deleted
// below, and a control made taller show the rows that come to fit.
TEST_F(ScreenBands, ChangesKeepTheViewWithinTheBands) {
    ui::DataWindowControl& d = load("d_bands_one", 30);
    user.press(End, Ctrl);
    ASSERT_TRUE(whole(d, "summary", 0));
    // Rows deleted: the view comes back so that the end still shows.
    for (int i = 0; i < 20; ++i) d.DeleteRow(1);
    EXPECT_TRUE(whole(d, "summary", 0));
    EXPECT_TRUE(whole(d, "detail", 10));
    // A kind of its own starts a group of its own; set back, the row
    // joins its group again.  The row stays in view.
    d.ScrollToRow(4);
    const std::string kind = d.core().GetItemString(4, "kind");
    d.core().SetItem(4, "kind", dw::Value::string("Z"));
    w->paint_pending();
    EXPECT_TRUE(whole(d, "detail", 4));
    EXPECT_TRUE(whole(d, "header.1", 4));
    picture(d, "bands_changed.png");
    d.core().SetItem(4, "kind", dw::Value::string(kind));
    w->paint_pending();
    EXPECT_FALSE(whole(d, "header.1", 4));
    EXPECT_TRUE(whole(d, "detail", 4));
    // The control grows: every row and the summary come to show.
    d.Resize(1300, 2400);
    EXPECT_EQ(describe(d, "VerticalScrollPosition"), 0);
    EXPECT_TRUE(whole(d, "summary", 0));
    EXPECT_FALSE(d.core().vscroll_bar_shown());
}

// A control that notes the positions scrollvertical hears.
class NotedScroll : public ui::DataWindowControl {
public:
    std::vector<long> heard;
    rt::EventResult scrollvertical(long pos) override {
        heard.push_back(pos);
        return rt::no_value;
    }
};

class TallWindow : public ui::Window {
public:
    NotedScroll* dw_1 = add<NotedScroll>("dw_1");
    TallWindow() {
        set_size(1600, 1000);
        dw_1->Resize(1300, 456);
        dw_1->VScrollBar = true;
    }
};

// SetRow into a record taller than the view, the focus on a field low in
// it: the view moves once, to the field, and scrollvertical hears that one
// move, at the position Describe answers.
TEST(ScreenPosition, SetRowIntoATallRecordTellsOneMove) {
    rt::Application app;
    ui::TestDriver user;
    ASSERT_EQ(dw::registry().add("d_bands_tall_noted", kTallForm), "");
    rt::Ref<TallWindow> w = ui::OpenNew<TallWindow>();
    NotedScroll& d = *w->dw_1;
    ASSERT_EQ(d.set_DataObject("d_bands_tall_noted").get(), 1);
    for (int i = 0; i < 3; ++i) d.InsertRow(0);
    d.SetColumn(rt::String("qty"));
    d.SetFocus();
    w->paint_pending();
    for (long row : {2L, 3L, 1L}) {
        d.heard.clear();
        ASSERT_EQ(d.SetRow(row), 1);
        const long long at = std::stoll(d.Describe(rt::String("DataWindow.VerticalScrollPosition")).str());
        ASSERT_EQ(d.heard.size(), 1u) << row;
        EXPECT_EQ(d.heard.back(), (at + 2) / 4) << row;
    }
}

// Records of the tallest band over many rows run past two thousand million
// layout units: the position scrollvertical tells (in pixels) is the one
// Describe answers, not one wrapped round.
TEST(ScreenPosition, ScrollverticalTellsAPositionBeyondAnIntsReach) {
    rt::Application app;
    ui::TestDriver user;
    ASSERT_EQ(dw::registry().add("d_bands_tallest", R"SYN(release 9;
datawindow(style=form units=0 )
detail(height=32767 )
table(column=(type=char(10) name=kind ) )
column(band=detail id=1 tabsequence=10 x="20" y="20" height="68" width="500" name=kind )
)SYN"),
              "");
    rt::Ref<TallWindow> w = ui::OpenNew<TallWindow>();
    NotedScroll& d = *w->dw_1;
    ASSERT_EQ(d.set_DataObject("d_bands_tallest").get(), 1);
    const long rows = 70000;  // 70,000 x 32,767 units
    for (long i = 0; i < rows; ++i) d.InsertRow(0);
    d.SetFocus();
    w->paint_pending();
    for (long row : {rows - 100, rows}) {
        d.heard.clear();
        d.ScrollToRow(row);
        const long long at = std::stoll(d.Describe(rt::String("DataWindow.VerticalScrollPosition")).str());
        ASSERT_GT(at, 2147483647LL);
        ASSERT_FALSE(d.heard.empty()) << row;
        EXPECT_EQ(d.heard.back(), (at + 2) / 4) << row;
    }
}

// The kept measure, mended row by row as items are set and rows inserted
// and deleted (at the end, in the middle, in the group columns and out of
// them), measures what a measure made afresh over the same rows does.
TEST(ScreenMeasure, KeptMeasureMatchesOneMadeAfresh) {
    ASSERT_EQ(dw::registry().add("d_bands_measure", grouped(2)), "");
    auto made = [](dw::DataWindow& d) {
        d.set_datastore(false);
        d.set_size(1300, 456);
        EXPECT_TRUE(d.set_dataobject("d_bands_measure"));
    };
    dw::DataWindow kept;
    made(kept);
    auto put = [](dw::DataWindow& d, long r, const std::string& kind, const std::string& part) {
        d.SetItem(r, "kind", dw::Value::string(kind));
        d.SetItem(r, "part", dw::Value::string(part));
    };
    for (int i = 1; i <= 20; ++i) put(kept, kept.InsertRow(0), "K" + std::to_string(i / 5), "P" + std::to_string(i / 2));
    struct Step {
        const char* what;
        std::function<void(dw::DataWindow&)> act;
    } steps[] = {
        {"a row appended in a group of its own", [&](dw::DataWindow& d) { put(d, d.InsertRow(0), "Z", "Z"); }},
        {"a row appended into the last group", [&](dw::DataWindow& d) { put(d, d.InsertRow(0), "Z", "Z"); }},
        {"a row inserted in the middle", [&](dw::DataWindow& d) { put(d, d.InsertRow(7), "K1", "Q"); }},
        {"a row inserted first", [&](dw::DataWindow& d) { put(d, d.InsertRow(1), "A", "A"); }},
        {"the outer group's value set", [&](dw::DataWindow& d) { d.SetItem(10, "kind", dw::Value::string("K9")); }},
        {"the inner group's value set", [&](dw::DataWindow& d) { d.SetItem(11, "part", dw::Value::string("P1")); }},
        {"a value set to a null", [&](dw::DataWindow& d) { d.SetItem(12, "kind", dw::Value()); }},
        {"a column no group reads", [&](dw::DataWindow& d) { d.SetItem(3, "name", dw::Value::string("x")); }},
        {"the last row deleted", [&](dw::DataWindow& d) { d.DeleteRow(d.RowCount()); }},
        {"a middle row deleted", [&](dw::DataWindow& d) { d.DeleteRow(8); }},
        {"the first row deleted", [&](dw::DataWindow& d) { d.DeleteRow(1); }},
        {"a group header made taller", [&](dw::DataWindow& d) { d.modify("datawindow.header.2.height=90"); }},
        {"sorted", [&](dw::DataWindow& d) {
             d.SetSort("kind D, part A");
             d.Sort();
         }},
    };
    for (const Step& step : steps) {
        // The measure is read before each change, so that a kept one is mended.
        kept.show_end();
        (void)kept.screen_range();
        step.act(kept);
        dw::DataWindow fresh;
        made(fresh);
        fresh.modify("datawindow.header.2.height=" + kept.describe("datawindow.header.2.height"));
        for (long r = 1; r <= kept.RowCount(); ++r) {
            fresh.InsertRow(0);
            for (const char* c : {"kind", "part", "name"})
                if (auto v = kept.GetItem(r, c)) fresh.SetItem(r, c, *v);
        }
        EXPECT_EQ(kept.screen_range(), fresh.screen_range()) << step.what;
        kept.show_end();
        fresh.show_end();
        EXPECT_EQ(kept.screen_top(), fresh.screen_top()) << step.what;
        EXPECT_EQ(kept.last_row_on_page(), kept.RowCount()) << step.what;
        EXPECT_EQ(kept.first_row_on_page(), fresh.first_row_on_page()) << step.what;
    }
}

}  // namespace
