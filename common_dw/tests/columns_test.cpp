// Column properties by name and the tab-order map.
#include <functional>

#include "common_dw/tests/fixture.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

class ColumnsTest : public CommonDwTest {
protected:
    // The Modify texts a call sends, and its result.
    template <class F>
    Lines sent(uo_common_dw& dw, F call, bool& result) {
        dw.core().clear_log();
        result = call().get();
        return only(requests(dw), "Modify");
    }
    // Opens d_mixed with the given tab orders for its four columns.
    uo_common_dw* with_tabs(const std::vector<int>& tabs) {
        // Sends one Modify that sets TabSequence for columns 1 to n. For {10, 0, 30, 20} the text
        // is "#1.TabSequence=10 #2.TabSequence=0 #3.TabSequence=30 #4.TabSequence=20 ". The empty
        // return confirms the Modify raised no error. uf_gethavetabcols then rebuilds ii_cols, so
        // the map reflects these orders rather than the ones d_mixed had when it was opened.
        uo_common_dw* dw = open("d_mixed");
        std::string m;
        for (std::size_t i = 0; i < tabs.size(); ++i)
            m += "#" + std::to_string(i + 1) + ".TabSequence=" + std::to_string(tabs[i]) + " ";
        EXPECT_EQ(dw->Modify(rt::String(m)).str(), "");
        dw->uf_gethavetabcols();
        return dw;
    }
    // Copies ii_cols into plain ints so it can be compared with a vector literal.
    static std::vector<int> map(uo_common_dw& dw) {
        std::vector<int> out;
        for (const rt::Integer& c : dw.ii_cols) out.push_back(c.get());
        return out;
    }
};

// A label for the trace, the call under test, the Modify texts it must send, and its expected
// result.
struct PropertyCase {
    const char* what;
    std::function<rt::Boolean(uo_common_dw&)> call;
    Lines requests;
    bool result;
};

// A column's read-only state is sent to both its Edit and EditMask styles. Disabling sends Protect
// and then Background.Mode. On an unknown column, the read-only case still sends both texts but
// answers false, while disabling stops after Protect. An unknown property word, or a null text,
// sends nothing and answers false. A colour of -1 only makes the background transparent; any other
// colour sets the mode to opaque first and then the colour.
TEST_F(ColumnsTest, EachPropertyBecomesItsCommands) {
    const PropertyCase cases[] = {
        {"read-only DataWindow", [](uo_common_dw& d) { return d.uf_setcolumn("DataWindow", "ReadOnly", true); },
         {"datawindow.readonly=yes"}, true},
        {"read-only column", [](uo_common_dw& d) { return d.uf_setcolumn("p_id", "readonly", false); },
         {"p_id.Edit.DisplayOnly=no", "p_id.EditMask.DisplayOnly=no"}, true},
        {"read-only column that is none", [](uo_common_dw& d) { return d.uf_setcolumn("nothing", "readonly", true); },
         {"nothing.Edit.DisplayOnly=yes", "nothing.EditMask.DisplayOnly=yes"}, false},
        {"disabled", [](uo_common_dw& d) { return d.uf_setcolumn("qty", false); },
         {"qty.Protect=1", "qty.Background.Mode=1"}, true},
        {"enabled", [](uo_common_dw& d) { return d.uf_setcolumn("qty", true); },
         {"qty.Protect=0", "qty.Background.Mode=0"}, true},
        {"disabled, no column", [](uo_common_dw& d) { return d.uf_setcolumn("nothing", false); },
         {"nothing.Protect=1"}, false},
        {"hidden", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "Visible", false); }, {"qty.visible=0"}, true},
        {"unknown word, boolean", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "width", true); }, {}, false},
        {"text colour", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "textcolor", rt::Long(255)); },
         {"qty.Color='255'"}, true},
        {"transparent", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "backcolor", rt::Long(-1)); },
         {"qty.Background.Mode='1'"}, true},
        {"red background", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "BackColor", rt::Long(255)); },
         {"qty.Background.Mode='0'", "qty.Background.Color='255'"}, true},
        {"any long property", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "width", rt::Long(300)); },
         {"qty.width='300'"}, true},
        {"label", [](uo_common_dw& d) { return d.uf_setcolumn("qty_t", "text", rt::String("Name")); },
         {"qty_t.Text=\"Name\""}, true},
        {"format", [](uo_common_dw& d) { return d.uf_setcolumn("price", "FORMAT", rt::String("0.00")); },
         {"price.Format=\"0.00\""}, true},
        {"null text", [](uo_common_dw& d) { return d.uf_setcolumn("qty_t", "text", rt::String::null()); }, {}, false},
        {"unknown word, text", [](uo_common_dw& d) { return d.uf_setcolumn("qty", "width", rt::String("300")); },
         {}, false},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.what);
        uo_common_dw* dw = open("d_mixed");
        bool result = false;
        EXPECT_EQ(sent(*dw, [&] { return c.call(*dw); }, result), c.requests);
        EXPECT_EQ(result, c.result);
        ui::Close(window.get());
    }
    // Describe reads the properties back, showing that the sent texts took effect.
    uo_common_dw* dw = open("d_mixed");
    dw->uf_setcolumn("qty", false);
    EXPECT_EQ(dw->Describe("qty.protect").str(), "1");
    dw->uf_setcolumn("qty", "visible", false);
    EXPECT_EQ(dw->Describe("qty.visible").str(), "0");
}

// A column's position is its tab order divided by ten, with the remainder dropped. Element i of
// ii_cols holds the column at position i + 1, or 0 for a gap, and ii_maxcolnum is the highest
// position. For {10, 40, 0, 0}, column 1 sits at position 1 and column 2 at position 4, giving {1,
// 0, 0, 2}. For {10, 15}, both map to position 1 and column 2 takes it.
TEST_F(ColumnsTest, TheTabOrderMap) {
    struct Case {
        std::vector<int> tabs;
        std::vector<int> map;
        int max;
    } cases[] = {
        {{10, 0, 30, 20}, {1, 4, 3}, 3},
        {{10, 20, 30, 0}, {1, 2, 3}, 3},
        {{0, 0, 0, 0}, {}, 0},
        {{10, 15, 0, 0}, {2}, 1},  // a shared position keeps the higher column
        {{10, 40, 0, 0}, {1, 0, 0, 2}, 4},
        {{5, 20, 0, 0}, {0, 2}, 2},  // 1 to 9 give no position
    };
    for (const Case& c : cases) {
        uo_common_dw* dw = with_tabs(c.tabs);
        EXPECT_EQ(map(*dw), c.map);
        EXPECT_EQ(dw->ii_maxcolnum.get(), c.max);
        ui::Close(window.get());
    }
    uo_common_dw* dw = with_tabs({10, 40, 0, 0});
    // uf_getcolbytab answers 0 for a gap, and also for a position below 1 or above ii_maxcolnum (4
    // here).
    EXPECT_EQ(dw->uf_getcolbytab(2).get(), 0);
    EXPECT_EQ(dw->uf_getcolbytab(4).get(), 2);
    EXPECT_EQ(dw->uf_getcolbytab(0).get(), 0);
    EXPECT_EQ(dw->uf_getcolbytab(-1).get(), 0);
    EXPECT_EQ(dw->uf_getcolbytab(5).get(), 0);
    // Looking up column 0 finds the first gap, at position 2.
    EXPECT_EQ(dw->uf_getindexbycol(0).get(), 2);
    EXPECT_EQ(dw->uf_getindexbycol(2).get(), 4);
    // Column 3 has tab order 0, so it has no position and answers 0.
    EXPECT_EQ(dw->uf_getindexbycol(3).get(), 0);
    // Built again, the map holds only what the columns take now.
    dw->Modify("#2.TabSequence=20");
    // Column 2 now gets position 2, and uf_gethavetabcols returns the new highest position.
    EXPECT_EQ(dw->uf_gethavetabcols().get(), 2);
    EXPECT_EQ(map(*dw), (std::vector<int>{1, 2}));
    dw = with_tabs({10, 15, 0, 0});
    // Column 1 lost position 1 to column 2, so it has none.
    EXPECT_EQ(dw->uf_getindexbycol(1).get(), 0);
}

}  // namespace
}  // namespace cdwtest
