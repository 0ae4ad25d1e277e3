// A DataWindow's open field under the window's own keys, played by the
// scripted user: Alt+letter on 保存(&S) acts as a click, so the field's text
// is accepted (validation, itemchanged) before the button runs, and a value
// refused there stops the press, as it stops a click; Alt+F4 closes the
// window and never opens the drop-down list of the field it is pressed in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int kAlt = 18, kF4 = 115;
using Lines = std::vector<std::string>;

// A name, a quantity that must be above zero, and a kind chosen from a
// drop-down list.
const char* const kEntry = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty validation="qty > 0" )
 column=(type=char(1) name=kind ) )
text(band=header text="Name" x="0" y="4" height="68" width="500" name=name_t )
text(band=header text="Qty" x="500" y="4" height="68" width="200" name=qty_t )
text(band=header text="Kind" x="700" y="4" height="68" width="300" name=kind_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="500" y="4" height="68" width="200" name=qty )
column(band=detail id=3 tabsequence=30 x="700" y="4" height="68" width="300" name=kind ddlb.allowedit=no values="Nut	N/Bolt	B/" )
)SYN";

class Entry : public ui::DataWindowControl {
public:
    Lines* log = nullptr;

protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        log->push_back("itemchanged " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
};

// The entry grid and 保存(&S), which saves what the grid's items hold; the
// window keeps itself open while `keep` is set.
class w_entry : public ui::Window {
public:
    Entry* dw_1 = add<Entry>("dw_1");
    ui::CommandButton* cb_save = add<ui::CommandButton>("cb_save");
    Lines log;
    bool keep = false;
    w_entry() {
        Title = "录入";
        set_size(1400, 1000);
        dw_1->Resize(1100, 76 * 4);
        dw_1->TabOrder = 10;
        dw_1->log = &log;
        cb_save->Move(0, 500);
        cb_save->Resize(400, 100);
        cb_save->TabOrder = 20;
        cb_save->Text = "保存(&S)";
        cb_save->on("clicked", [this] {
            log.push_back("saved " + dw_1->GetItemString(1, "name").str() + "/" +
                          dw_1->GetItemString(1, "qty").str());
        });
    }

protected:
    rt::EventResult closequery() override { return keep ? rt::EventResult(1) : rt::no_value; }
};

class LetterKeys : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_entry> w;

    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_letter_entry", kEntry), "");
        w = ui::OpenNew<w_entry>();
        ASSERT_EQ(w->dw_1->set_DataObject("d_letter_entry").get(), 1);
        w->dw_1->InsertRow(0);
        w->dw_1->SetItem(1, rt::String("qty"), rt::Any(rt::Long(5)));
        w->dw_1->ResetUpdate();
        w->dw_1->SetFocus();
        ui::render_window(*w);
    }
    void alt(int key) {
        user.key_down(kAlt);
        user.press(key);
        user.key_up(kAlt);
    }
    // Clicks a column's field of row 1, its text selected whole.
    void edit(const char* col) {
        const int x = std::string(col) == "name" ? 250 : std::string(col) == "qty" ? 600 : 850;
        user.click(*w->dw_1, x, 76 + 38);
        w->dw_1->SelectText(1, 100);
    }
    Lines boxes() {
        Lines out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        return out;
    }
};

// Alt+S after typing: the grid accepts the text (itemchanged) before the
// button reads the items, as a click on it does.
TEST_F(LetterKeys, AltLetterAcceptsTheFieldsTextBeforeTheButtonRuns) {
    edit("name");
    user.type("螺母");
    alt('S');
    EXPECT_EQ(w->log, (Lines{"itemchanged name=螺母", "saved 螺母/5"}));
    EXPECT_EQ(user.screen().focus(), w->cb_save);
    // The same by a click.
    w->log.clear();
    edit("qty");
    user.type("12");
    user.click(*w->cb_save);
    EXPECT_EQ(w->log, (Lines{"itemchanged qty=12", "saved 螺母/12"}));
}

// A value the grid refuses as the focus leaves stops the press: one box, no
// save.  Mended, the next Alt+S saves it; a click goes the same way.
TEST_F(LetterKeys, ARefusedValueStopsThePressAsItStopsAClick) {
    edit("qty");
    user.type("-3");
    alt('S');
    const std::string refused = "Item '-3' does not pass validation test.";
    EXPECT_EQ(boxes(), Lines{refused});
    EXPECT_EQ(w->log, Lines{});
    EXPECT_EQ(w->dw_1->GetItemString(1, "qty").str(), "5");
    edit("qty");
    user.type("7");
    alt('S');
    EXPECT_EQ(w->log, (Lines{"itemchanged qty=7", "saved /7"}));
    EXPECT_EQ(boxes().size(), 1u);

    // By the mouse: the box comes up during the press and takes its
    // release, so the button is not clicked; the next click, with the value
    // mended, saves.
    w->log.clear();
    edit("qty");
    user.type("0");
    user.click(*w->cb_save);
    EXPECT_EQ(boxes(), (Lines{refused, "Item '0' does not pass validation test."}));
    EXPECT_EQ(w->log, Lines{});
    edit("qty");
    user.type("9");
    user.click(*w->cb_save);
    EXPECT_EQ(w->log, (Lines{"itemchanged qty=9", "saved /9"}));
    // Tab from the button goes on to the grid, as before the refusal.
    user.press(9);
    EXPECT_EQ(user.screen().focus(), w->dw_1);
}

// Alt+F4 in the drop-down field: the window closes through its closequery
// and the field's list never opens; F4 alone opens it.
TEST_F(LetterKeys, AltF4NeverReachesTheField) {
    edit("kind");
    ASSERT_EQ(w->dw_1->GetColumnName().str(), "kind");
    if (w->dw_1->core().drop_down()) user.press(27);  // a click on the list may drop it
    ASSERT_EQ(w->dw_1->core().drop_down(), nullptr);
    w->keep = true;
    user.key_down(kAlt);
    user.press(kF4);
    EXPECT_EQ(w->dw_1->core().drop_down(), nullptr);
    user.key_up(kAlt);
    EXPECT_TRUE(w.valid());
    EXPECT_EQ(w->dw_1->core().drop_down(), nullptr);
    user.press(kF4);
    EXPECT_NE(w->dw_1->core().drop_down(), nullptr);
    user.press(27);
    w->keep = false;
    user.key_down(kAlt);
    user.press(kF4);
    user.key_up(kAlt);
    EXPECT_FALSE(w.valid());
}

}  // namespace
