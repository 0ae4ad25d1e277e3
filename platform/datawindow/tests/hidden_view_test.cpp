// A window that a menu item switches from its list to its record view while
// the user types: the edit of the list's field ends as a click on another
// control ends it (its value accepted, or refused with its box and kept to
// be mended), and nothing typed after the switch reaches the hidden list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int kTab = 9, kBackspace = 8;
using Lines = std::vector<std::string>;

const char* const kList = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty ) )
text(band=header text="Name" x="0" y="4" height="68" width="500" name=name_t )
text(band=header text="Qty" x="500" y="4" height="68" width="200" name=qty_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="500" y="4" height="68" width="200" name=qty )
)SYN";

const char* const kRecord = R"SYN(release 9;
datawindow(style=form units=0 )
detail(height=300 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty ) )
column(band=detail id=1 tabsequence=10 x="20" y="20" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="20" y="120" height="68" width="200" name=qty )
)SYN";

class View : public ui::DataWindowControl {
public:
    Lines events;
    int errors = 0;            // itemerror
    bool keeps_focus = false;  // losefocus keeps the focus while the text is refused
    bool posts_focus = false;  // the same by a posted SetFocus (a few times at most)
    int posted = 0;

protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        events.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
    rt::EventResult itemerror(long, dw::DWObject*, const rt::String&) override {
        ++errors;
        return rt::no_value;
    }
    rt::EventResult losefocus() override {
        if (keeps_focus && AcceptText().get() < 0) SetFocus();
        if (posts_focus && AcceptText().get() < 0 && ++posted < 10) Post([this] { SetFocus(); });
        return rt::no_value;
    }
};

class m_view : public ui::Menu {
public:
    ui::MenuItem* m_view_ = add("m_view", "视图(&V)");
    ui::MenuItem* m_list = m_view_->add("m_list", "列表(&L)");
    ui::MenuItem* m_record = m_view_->add("m_record", "记录(&R)");
};

// The goods window: its list, and the record view in its place, hidden.
class w_goods : public ui::Window {
public:
    View* dw_list = add<View>("dw_list");
    View* dw_record = add<View>("dw_record");
    w_goods() {
        Title = "商品";
        set_size(1400, 1000);
        for (View* v : {dw_list, dw_record}) v->Resize(1100, 76 * 6);
        dw_list->TabOrder = 10;
        dw_record->TabOrder = 20;
        dw_record->Hide();
        m_view& m = *ChangeMenu<m_view>();
        m.m_record->on("clicked", [this] {
            dw_list->Hide();
            dw_record->Show();
        });
        m.m_list->on("clicked", [this] {
            dw_record->Hide();
            dw_list->Show();
        });
    }
};

class HiddenView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_hidden_list", kList), "");
        ASSERT_EQ(dw::registry().add("d_hidden_record", kRecord), "");
        ASSERT_EQ(w->dw_list->set_DataObject("d_hidden_list").get(), 1);
        ASSERT_EQ(w->dw_record->set_DataObject("d_hidden_record").get(), 1);
        for (View* v : {w->dw_list, w->dw_record}) {
            const long r = v->InsertRow(0).get();
            v->SetItem(r, rt::String("name"), rt::Any(rt::String("螺栓")));
            v->SetItem(r, rt::String("qty"), rt::Any(rt::Long(1)));
            v->ResetUpdate();
            v->SetColumn(rt::String("qty"));
        }
        w->dw_list->SetFocus();
        ui::render_window(*w);
    }
    std::string qty(View& v) { return v.GetItemString(1, rt::String("qty")).str(); }
    std::size_t boxes() {
        std::size_t n = 0;
        for (const ui::JournalEntry& e : user.journal()) n += e.kind == ui::JournalEntry::Kind::MessageBox;
        return n;
    }

    // "x" typed into the list's qty, refused, then the switch to the record
    // view and back.
    void asks_once_at_the_switch() {
        View& list = *w->dw_list;
        View& record = *w->dw_record;
        user.type("x");
        user.answer_message_box(1);
        const std::size_t before = boxes();
        EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "记录(R)"}));
        EXPECT_EQ(boxes(), before + 1);
        EXPECT_EQ(list.errors, 1);
        EXPECT_EQ(ui::GetFocus(), &record);
        EXPECT_EQ(qty(list), "1");
        EXPECT_TRUE(list.events.empty());
        user.type("2");
        user.press(kTab);
        EXPECT_EQ(qty(record), "12");
        EXPECT_EQ(list.GetText().str(), "1x");
        EXPECT_EQ(qty(list), "1");
        EXPECT_TRUE(list.events.empty());
        EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "列表(L)"}));
        ASSERT_EQ(ui::GetFocus(), &list);
        EXPECT_EQ(list.GetText().str(), "1x");
        user.press(kBackspace);
        user.type("3");
        user.press(kTab);
        EXPECT_EQ(qty(list), "13");
        EXPECT_EQ(list.events, (Lines{"1 qty=13"}));
        EXPECT_EQ(boxes(), before + 1);
    }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_goods> w = ui::OpenNew<w_goods>();
};

TEST_F(HiddenView, TypingAfterTheSwitchGoesToTheRecordViewNotTheHiddenList) {
    View& list = *w->dw_list;
    View& record = *w->dw_record;
    user.type("5");
    EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "记录(R)"}));
    // The list's edit ended as the focus left it: 15 accepted there.
    EXPECT_FALSE(list.Visible());
    EXPECT_EQ(ui::GetFocus(), &record);
    EXPECT_EQ(qty(list), "15");
    EXPECT_EQ(list.events, (Lines{"1 qty=15"}));
    user.type("00");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(w->surface(), rt::String::from_utf8(::testing::TempDir() + "shows_record_view_typing.png")));
    user.press(kTab);
    EXPECT_EQ(qty(record), "100");
    EXPECT_EQ(record.events, (Lines{"1 qty=100"}));
    EXPECT_EQ(qty(list), "15");
    EXPECT_EQ(list.events, (Lines{"1 qty=15"}));
    // Back to the list: it takes the keys again.
    EXPECT_TRUE(user.choose_menu(*w, {"视图(V)", "列表(L)"}));
    EXPECT_EQ(ui::GetFocus(), &list);
    list.SetColumn(rt::String("qty"));
    user.type("0");
    user.press(kTab);
    EXPECT_EQ(qty(list), "150");
    EXPECT_EQ(qty(record), "100");
}

// "x" refused at the switch: the record view takes the keys, the refused
// text waits in the list to be mended.
TEST_F(HiddenView, AValueRefusedAtTheSwitchIsKeptInTheListToBeMended) { asks_once_at_the_switch(); }

// A list whose losefocus keeps the focus while its text is refused
// (AcceptText, then SetFocus, or a posted SetFocus, as many windows do): at
// the switch the box comes once, the record view takes the keys, and the
// refused text waits in the list to be mended.
TEST_F(HiddenView, AListThatKeepsTheFocusOnARefusedValueAsksOnceAtTheSwitch) {
    w->dw_list->keeps_focus = true;
    asks_once_at_the_switch();
}

TEST_F(HiddenView, AListThatPostsSetFocusOnARefusedValueAsksOnceAtTheSwitch) {
    w->dw_list->posts_focus = true;
    asks_once_at_the_switch();
}

}  // namespace
