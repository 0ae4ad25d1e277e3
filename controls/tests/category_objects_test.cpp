// The category list and the status strip DataWindow objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/category_objects.h"
#include "host/test_host.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"
#include "platform/runtime/application.h"
#include "platform/runtime/files.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"
#include "platform/ui/window.h"

namespace {

// Seeds t_lvst with three rows out of key order. The DataStore over dw_tvp_comdep must return them
// in lvid order and report lvid as the key of update table t_lvst. Update must write a change, an
// insert and a delete back by that key.
TEST(CategoryList, RetrievesEveryCategoryByLvidAndUpdatesKeyedByLvid) {
    rt::Application app;
    host::Install<host::TestHost> h;
    controls::register_dw_tvp_comdep();
    db::Transaction& t = *h->sqlca;
    // Clears earlier rows so Retrieve's count of exactly 3 holds.
    ASSERT_NE(t.ExecuteImmediate("DELETE FROM t_lvst"), -1);
    const char* rows[][3] = {{"02", "成品", "A"}, {"0101", "钢材", "01"}, {"01", "原料", "A"}};
    for (auto& r : rows)
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t_lvst (lvid, lvname, lvprt) VALUES (?, ?, ?)",
                               {rt::String(r[0]), rt::String(r[1]), rt::String(r[2])}),
                  0);
    ASSERT_EQ(t.Commit(), 0);
    rt::Auto<dw::DataStore> ds;
    ds->set_DataObject("dw_tvp_comdep");
    ds->SetTransObject(t);
    ASSERT_EQ(ds->Retrieve().get(), 3);
    const char* order[] = {"01", "0101", "02"};
    // String order puts "0101" between "01" and "02".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ds->GetItemString(i + 1, "lvid").str(), order[i]);
    EXPECT_EQ(ds->GetItemString(3, "lvprt").str(), "A");
    EXPECT_EQ(ds->Describe("lvid.key lvid_t.text lvname.x DataWindow.Table.UpdateTable").str(), "yes\nLvid\n402\nt_lvst");
    // Edits reach the table by key: a changed label, a new row, a deleted row.
    ds->SetItem(2, "lvname", rt::String("钢板"));
    long n = ds->InsertRow(0).get();
    ds->SetItem(n, "lvid", rt::String("03"));
    ds->SetItem(n, "lvname", rt::String("辅料"));
    ds->SetItem(n, "lvprt", rt::String("A"));
    // InsertRow(0) appended the new row as row 4, so row 3 is still "02".
    ds->DeleteRow(3);
    ASSERT_EQ(ds->Update().get(), 1);
    ASSERT_EQ(t.Commit(), 0);
    rt::String name;
    ASSERT_EQ(t.SelectInto("select lvname from t_lvst where lvid = '0101'", {}, {&name}), 0);
    EXPECT_EQ(name.str(), "钢板");
    rt::Long count;
    // Of "03" (inserted) and "02" (deleted) only one remains, so the count is 1.
    ASSERT_EQ(t.SelectInto("select count(*) from t_lvst where lvid in ('03', '02')", {}, {&count}), 0);
    EXPECT_EQ(count.get(), 1);
}

class w_frame_strip : public ui::Window {
public:
    ui::DataWindowControl* dw_foot = add<ui::DataWindowControl>("dw_foot");
    w_frame_strip() {
        set_size(3700, 700);
        BackColor = ui::rgb(255, 255, 255);
        dw_foot->Resize(3650, 600);
    }
};

TEST(StatusStrip, OneRowShowsPicturesTextsAndFrameAndNothingBelowTheBand) {
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    // Lets the strip's picture names such as pic\info.gif resolve under the tree root; reset at
    // the end so later tests start with default settings.
    rt::files::settings().working_dir = PARTSBIN_ROOT;
    controls::register_d_window_foot();
    auto w = ui::OpenNew<w_frame_strip>();
    ui::DataWindowControl& d = *w->dw_foot;
    d.set_DataObject("d_window_foot");
    // Describe joins the requested values with newlines.
    EXPECT_EQ(d.Describe("begin.coltype st_user.font.face st_user.font.charset p_2.filename").str(),
              "time\n新細明體\n136\npic\\info.gif");
    const gfx::Rgb back = ui::pixel_colour(15780518);
    auto px = [](int lu) { return ui::lu_to_px_x(lu); };
    auto py = [](int lu) { return ui::lu_to_px_y(lu); };
    // No row: the background only.
    {
        gfx::Surface pic = ui::render_control(d);
        // Skips a 4-pixel margin at every edge so the control's border is not counted.
        int other = 0;
        for (int y = 4; y < pic.height() - 4; ++y)
            for (int x = 4; x < pic.width() - 4; ++x) other += !(pic.pixel(x, y) == back);
        EXPECT_EQ(other, 0);
    }
    ASSERT_EQ(d.InsertRow(0).get(), 1);
    d.SetItem(1, "sys_date", rt::Any(rt::DateTime(rt::Date(2026, 12, 14), rt::Time(23, 30, 0))));
    d.SetItem(1, "user", rt::String("admin"));
    d.Modify("st_unitname.text='第一仓库' st_user.text='系统管理员' st_user1.text='admin' st_message.text='就绪'");
    gfx::Surface pic = ui::render_control(d);
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    std::string err;
    EXPECT_TRUE(pic.write_png(std::string(PARTSBIN_PICTURES) + "/d_window_foot.png", &err)) << err;
    // Converts a rectangle from logical units to pixels and counts the pixels that pred accepts.
    auto ink_in = [&](int x, int y, int w_, int h_, auto pred) {
        int n = 0;
        for (int yy = py(y); yy < py(y + h_); ++yy)
            for (int xx = px(x); xx < px(x + w_); ++xx) n += pred(pic.pixel(xx, yy));
        return n;
    };
    auto not_back = [&](gfx::Rgb c) { return !(c == back); };
    // The three pictures.
    EXPECT_GT(ink_in(18, 4, 73, 64, [](gfx::Rgb c) { return c.b > 150 && c.r < 80; }), 20);   // info: blue
    EXPECT_GT(ink_in(581, 4, 73, 64, [](gfx::Rgb c) { return c.g > 100 && c.r < 90 && c.b < 90; }), 10);  // user: green
    EXPECT_GT(ink_in(1344, 4, 69, 60, [](gfx::Rgb c) { return c.r > 240 && c.g > 240 && c.b > 190 && c.b < 230; }), 10);
    // The texts: the unit name red, the others black.
    EXPECT_GT(ink_in(110, 8, 443, 56, [](gfx::Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }), 20);
    for (int x : {677, 983, 1426}) EXPECT_GT(ink_in(x, 8, 280, 56, [](gfx::Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }), 10) << x;
    // The frame: grey on the top edge and the grey verticals, white on the
    // bottom edge and the white verticals (15 lines).
    const gfx::Rgb grey{128, 128, 128}, white{255, 255, 255};
    // The frame's top edge at y 0 is grey and its bottom edge at y 68 is white, sampled along the
    // strip's width.
    for (int x : {100, 1200, 1800, 2200, 3000, 3590}) EXPECT_EQ(pic.pixel(px(x), py(0)), grey) << "top " << x;
    for (int x : {100, 1200, 1800, 2200, 3000, 3590}) EXPECT_EQ(pic.pixel(px(x), py(68)), white) << "bottom " << x;
    for (int x : {9, 567, 1330}) EXPECT_EQ(pic.pixel(px(x), py(34)), grey) << "grey vertical " << x;
    for (int x : {558, 1317}) EXPECT_EQ(pic.pixel(px(x), py(34)), white) << "white vertical " << x;
    // Nothing of st_width, t_1, t_2 or sys_date: below the band, the background.
    EXPECT_EQ(ink_in(0, 80, 3600, 480, not_back), 0);
    ui::Close(w.get());
    rt::files::settings() = rt::FileSettings{};
}

TEST(StatusStrip, TheFrameShowsOneRowAndItsMessagesInTheStrip) {
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    controls::register_d_window_foot();
    auto frame = ui::OpenNew<host::w_frame>();
    h->gs_userid = "admin";
    // An unknown DataWindow object makes show_strip fail.
    EXPECT_FALSE(frame->show_strip("d_no_such_object", "", ""));
    ASSERT_TRUE(frame->show_strip("d_window_foot", "第一仓库", "张三"));
    // A second call with the same arguments must not add a row.
    ASSERT_TRUE(frame->show_strip("d_window_foot", "第一仓库", "张三"));  // again: still one row
    ui::DataWindowControl& d = *frame->dw_foot;
    EXPECT_EQ(d.RowCount().get(), 1);
    EXPECT_EQ(d.Describe("st_unitname.text st_user.text st_user1.text").str(), "第一仓库\n张三\nadmin");
    struct Step {
        const char* micro;  // nullptr: wf_cm_setprocess
        int percent;
        const char* shown;
    };
    // A percentage follows the current message after a space, a new message keeps the last
    // percentage, and 100 drops it: 40 gives "正在载入 40%", the next message shows " 40%", and after
    // 100 only the message shows.
    const Step steps[] = {{"正在载入", 0, "正在载入"}, {nullptr, 40, "正在载入 40%"}, {"保存\"草稿\"", 0, "保存\"草稿\" 40%"},
                          {nullptr, 100, "保存\"草稿\""}, {"就绪", 0, "就绪"}};
    for (const Step& s : steps) {
        if (s.micro) frame->setmicrohelp(s.micro);
        else frame->wf_cm_setprocess(s.percent);
        EXPECT_EQ(d.Describe("st_message.text").str(), s.shown);
    }
    // microhelp holds the last message without any percentage.
    EXPECT_EQ(frame->microhelp.str(), "就绪");
    ui::Close(frame.get());
    EXPECT_TRUE(h->contract_kept());
}

}  // namespace
