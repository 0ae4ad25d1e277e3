// Construction: the order of the steps, the generic titles of table UserUi,
// the saved layout over them, the retrieval guard and the small events.
#include <algorithm>

#include "common_dw/tests/fixture.h"
#include "platform/db/test_database.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

class ConstructionTest : public CommonDwTest {
protected:
    // Index of the first request line equal to `line` (-1 when none).
    static long at(const Lines& log, const std::string& line) {
        auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : static_cast<long>(it - log.begin());
    }
};

TEST_F(ConstructionTest, StepsRunInTheirOrder) {
    std::vector<rt::String> statements;
    sqlca().set_journal(&statements);
    uo_common_dw* dw = open("d_entry");
    sqlca().set_journal(nullptr);
    const Lines log = requests(*dw);
    // hot-track object, header text list, XP look, UserUi, saved layout,
    // message title, counts, tab map.
    const long hot = at(log, "Describe|DataWindow.Processing");
    const long list = at(log, "Describe|Datawindow.Objects");
    const long xp = at(log, "Modify|DataWindow.Header.Height='84'");
    const long title = at(log, "Modify|p_id_t.text='编号'");
    const long width = at(log, "Modify|p_id.width='300'");
    const long layout = at(log, "SetRedraw|false");
    const long message = at(log, "Modify|DataWindow.Message.Title='错误：'");
    const long count = at(log, "Describe|datawindow.column.count");
    const long tabs = at(log, "Describe|#1.TabSequence");
    for (long i : {hot, list, xp, title, width, layout, message, count, tabs}) ASSERT_GE(i, 0);
    EXPECT_LT(hot, list);
    EXPECT_LT(list, xp);
    EXPECT_LT(xp, title);
    EXPECT_LT(title, width);
    EXPECT_LT(width, layout);
    EXPECT_LT(layout, message);
    EXPECT_LT(message, count);
    EXPECT_LT(count, tabs);

    // The UserUi statement byte for byte, with its trailing blank.
    const std::string select =
        "select p_id , p_name , p_int , p_size , p_color , p_qty , p_price , p_total , p_content , p_content1 , "
        "p_content2 , p_idwidth , p_namewidth , p_intwidth , p_sizewidth , p_colorwidth , p_qtywidth , "
        "p_pricewidth , p_totalwidth , p_contentwidth , p_content1width , p_content2width , p_idshow , p_nameshow , "
        "p_intshow , p_sizeshow , p_colorshow , p_qtyshow , p_priceshow , p_totalshow , p_contentshow , "
        "p_content1show , p_content2show from UserUi ";
    EXPECT_TRUE(std::any_of(statements.begin(), statements.end(), [&](const rt::String& s) { return s.str() == select; }));

    EXPECT_EQ(dw->Describe("DataWindow.Message.Title").str(), "错误：");
    EXPECT_EQ(dw->ii_colcount.get(), 6);
    EXPECT_EQ(dw->ii_dwstyle.get(), 0);
    EXPECT_NE(dw->hottrack(), nullptr);
    EXPECT_EQ(dw->ii_maxcolnum.get(), 6);
    // The header text list goes to a copy: the looks dress no label.
    EXPECT_TRUE(dw->is_objectarray.empty());
    EXPECT_EQ(dw->is_style.str(), "XP");
    EXPECT_EQ(dw->Describe("p_name_t.text").str(), "品名");
    EXPECT_EQ(dw->Describe("DataWindow.Header.Height").str(), "84");
    EXPECT_EQ(window->events, Lines{"ue_qx"});
}

TEST_F(ConstructionTest, AFormHasNoHotTrackAndCountsAsFormStyle) {
    uo_common_dw* dw = open("d_card");
    EXPECT_EQ(dw->ii_dwstyle.get(), 1);
    EXPECT_EQ(dw->hottrack(), nullptr);
}

TEST_F(ConstructionTest, TitlesAreEscapedForTheirQuotes) {
    exec("UPDATE UserUi SET p_name = 'O''Neil', p_namewidth = 450");
    uo_common_dw* dw = open("d_entry");
    const Lines mods = only(requests(*dw), "Modify");
    EXPECT_NE(std::find(mods.begin(), mods.end(), "p_name_t.text='O~'Neil'"), mods.end());
    EXPECT_NE(std::find(mods.begin(), mods.end(), "p_name.width='450'"), mods.end());
    EXPECT_EQ(dw->Describe("p_name_t.text").str(), "O'Neil");
    EXPECT_EQ(dw->Describe("p_name.width").str(), "450");
}

TEST_F(ConstructionTest, OnlyTheExactFlagOneOrNullKeepsAColumn) {
    struct Case {
        const char* flag;  // nullptr: NULL
        bool hidden;
    } cases[] = {{"0", true}, {"", true}, {"x", true}, {"1 ", true}, {"1", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag ? std::string("'") + c.flag + "'" : std::string("NULL"));
        ASSERT_EQ(sqlca().ExecuteSQL("UPDATE UserUi SET p_qtyshow = ?", {c.flag ? db::Param(rt::String(c.flag)) : db::Param()}), 0);
        ASSERT_EQ(sqlca().Commit(), 0);
        // A server stores "1 " in the char(1) column as "1" (trailing blanks
        // cut to fit); SQLite keeps the blank.
        const bool hidden = c.hidden && !(db::testdb::on_server() && c.flag && std::string(c.flag) == "1 ");
        uo_common_dw* dw = open("d_entry");
        const Lines mods = only(requests(*dw), "Modify");
        EXPECT_EQ(std::count(mods.begin(), mods.end(), "p_qty.visible=false"), hidden ? 1 : 0);
        EXPECT_EQ(dw->Describe("p_qty.visible").str(), hidden ? "0" : "1");
        ui::Close(window.get());
    }
}

TEST_F(ConstructionTest, WithoutAUserUiRowEveryGenericColumnEndsHiddenUntitledAndNarrow) {
    exec("DELETE FROM UserUi");
    uo_common_dw* dw = open("d_entry");
    for (const char* c : {"p_id", "p_name", "p_qty", "p_price"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(dw->Describe(rt::String(std::string(c) + "_t.text")).str(), "");
        EXPECT_EQ(dw->Describe(rt::String(std::string(c) + ".width")).str(), "0");
        EXPECT_EQ(dw->Describe(rt::String(std::string(c) + ".visible")).str(), "0");
    }
    // Ordinary columns are not touched.
    EXPECT_EQ(dw->Describe("indate.visible").str(), "1");
    EXPECT_EQ(dw->Describe("indate_t.text").str(), "In");
}

TEST_F(ConstructionTest, TheSavedLayoutWinsOverUserUi) {
    exec("UPDATE UserUi SET p_qtyshow = '0'");
    exec("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, userid, colvisible) VALUES "
         "('1', 'd_entry', 'p_qty', '件数', '9', '260', 'zhangsan', '1')");
    uo_common_dw* dw = open("d_entry");
    EXPECT_EQ(dw->Describe("p_qty.visible").str(), "1");
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "件数");  // no blanks: the XP look dressed no label
    EXPECT_EQ(dw->Describe("p_qty.width").str(), "260");
    // A column with a header text that the layout does not name keeps what
    // it has.
    EXPECT_EQ(dw->Describe("p_name.visible").str(), "1");
}

TEST_F(ConstructionTest, AFailedRetrievalEndsTheGuardAndTheNextOneRuns) {
    uo_common_dw* dw = open("d_entry");
    exec("ALTER TABLE goods RENAME TO goods_away");
    EXPECT_EQ(dw->Retrieve().get(), -1);
    EXPECT_FALSE(dw->ib_isretrieving.get());
    EXPECT_TRUE(dw->redraw());
    EXPECT_TRUE(boxes().empty());  // dberror keeps the DataWindow quiet
    exec("ALTER TABLE goods_away RENAME TO goods");
    EXPECT_EQ(dw->Retrieve().get(), 20);
    EXPECT_FALSE(dw->ib_isretrieving.get());
    EXPECT_TRUE(dw->redraw());
}

// A control whose holder starts a second retrieval while one runs.
class Impatient : public uo_common_dw {
public:
    long inner = -2;

protected:
    rt::EventResult rowfocuschanged(long row) override {
        if (inner == -2) inner = Retrieve().get();
        return uo_common_dw::rowfocuschanged(row);
    }
};

TEST_F(ConstructionTest, ARetrievalStartedDuringAnotherIsRefused) {
    Impatient* dw = open<Impatient>("d_entry");
    EXPECT_EQ(dw->Retrieve().get(), 20);
    EXPECT_EQ(dw->inner, 0);  // refused by retrievestart
    EXPECT_FALSE(dw->ib_isretrieving.get());
    EXPECT_TRUE(dw->redraw());
}

TEST_F(ConstructionTest, TheCurrentRowIsTheOnlySelectedOne) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    dw->SelectRow(2, true);
    dw->ScrollToRow(5);
    for (long r = 1; r <= 20; ++r) EXPECT_EQ(dw->IsSelected(r).get(), r == 5) << r;
}

TEST_F(ConstructionTest, ADatabaseErrorShowsNoBoxOfTheDataWindow) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    dw->SetItem(2, "p_id", rt::String(dw->GetItemString(1, "p_id")));  // a duplicate key
    EXPECT_EQ(dw->Update().get(), -1);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace cdwtest
