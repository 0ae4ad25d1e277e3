// The edit mask: typing limited by the mask, erasing, AutoSkip, spin by the
// arrow keys and the spin buttons, and the events each raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using ui::MaskDataType;

// A window like the calendar's: year and month fields that skip on, a time
// field, and an edit after them in tab order.
class w_fields : public ui::Window {
public:
    ui::EditMask* em_year = add<ui::EditMask>("em_year");
    ui::EditMask* em_month = add<ui::EditMask>("em_month");
    ui::EditMask* em_time = add<ui::EditMask>("em_time");
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");

    w_fields() {
        set_size(2000, 1000);
        spinner(*em_year, 375, 265, 20, "####", "1900~2999");
        spinner(*em_month, 722, 192, 30, "##", "1~12");
        em_time->Move(210, 676);
        em_time->Resize(366, 88);
        em_time->TabOrder = 50;
        em_time->SetMask(MaskDataType::Time, "hh:mm:ss");
        em_time->Spin = true;
        sle_1->Move(700, 676);
        sle_1->Resize(300, 88);
        sle_1->TabOrder = 60;
    }

private:
    static void spinner(ui::EditMask& em, int x, int width, int tab, const char* mask, const char* range) {
        em.Move(x, 20);
        em.Resize(width, 84);
        em.TabOrder = tab;
        em.SetMask(MaskDataType::Numeric, mask);
        em.Spin = true;
        em.SpinRange = range;
        em.AutoSkip = true;
    }
};

class EditMaskTyping : public ::testing::Test {
protected:
    rt::Application app;  // manual clock: 2026-01-05 09:00:00
    ui::TestDriver user;
    rt::Ref<w_fields> w = ui::OpenNew<w_fields>();
    ui::EditMask* em = nullptr;
    int editchanged = 0;
    int modified = 0;

    // A free field on the window with the given mask, focused, counting its events.
    ui::EditMask& field(MaskDataType type, const char* mask, const char* text = "") {
        em = ui::OpenUserObject<ui::EditMask>(*w, "em_test", 100, 300);
        em->Resize(500, 88);
        em->TabOrder = 70;
        em->SetMask(type, mask);
        em->set_masked_text(text);
        em->on("editchanged", [this](const rt::Args&) {
            ++editchanged;
            return rt::no_value;
        });
        em->on("modified", [this](const rt::Args&) {
            ++modified;
            return rt::no_value;
        });
        em->SetFocus();
        return *em;
    }
    std::string text() const { return em->Text.str(); }
};

TEST_F(EditMaskTyping, TheMaskLimitsWhatIsTyped) {
    struct Row {
        MaskDataType type;
        const char* mask;
        const char* before;  // the text when the field takes the focus (all selected)
        const char* typed;
        const char* after;
    } rows[] = {
        {MaskDataType::Numeric, "##", "", "123", "12"},       // two digits
        {MaskDataType::Numeric, "##", "12", "8", "8"},        // the selected text is replaced
        {MaskDataType::Numeric, "##", "", "a1x", "1"},        // letters refused
        {MaskDataType::Numeric, "##", "", "-57", "-57"},      // a sign takes no digit position
        {MaskDataType::Numeric, "##", "", "1-", "1"},         // a sign only in front
        {MaskDataType::Numeric, "####", "", "202612", "2026"},
        {MaskDataType::Numeric, "####", "", "20.5", "205"},   // no point in a whole number
        {MaskDataType::Decimal, "###,##0.00", "", "12345678.999", "123456.99"},
        {MaskDataType::Decimal, "0.00", "", "1..5", "1.5"},
        {MaskDataType::Time, "hh:mm:ss", "", "090503", "09:05:03"},
        {MaskDataType::Time, "hh:mm:ss", "", "2534", "25:34:  "},  // no hour 25: as typed, refused where read
        {MaskDataType::Time, "hh:mm:ss", "", "7", "7 :  :  "},
        {MaskDataType::Time, "hh:mm:ss", "", "0960", "09:60:  "},  // no minute 60, still in the minutes
        {MaskDataType::Time, "hh:mm:ss", "23:59:59", "12:30:00", "12:30:00"},  // the colons pass over theirs
        {MaskDataType::Time, "hh:mm:ss", "", "235960", "23:59:60"},
        {MaskDataType::Date, "yyyy/mm/dd", "", "20040229", "2004/02/29"},
        {MaskDataType::Date, "yyyy/mm/dd", "", "20030229", "2003/02/29"},  // no 29 February 2003, nor another day
        {MaskDataType::Date, "yyyy/mm/dd", "", "0000", "0000/  /  "},        // no year 0
        {MaskDataType::Date, "yyyy/mm/dd", "", "00010101", "0001/01/01"},    // the calendar's ends
        {MaskDataType::Date, "yyyy/mm/dd", "", "99991231", "9999/12/31"},
        {MaskDataType::Date, "yyyy/mm/dd", "", "2024133", "2024/13/3 "},     // no month 13
        {MaskDataType::Date, "yyyy/mm/dd", "", "2024043", "2024/04/3 "},
        {MaskDataType::Date, "yyyy/mm/dd", "", "20240431", "2024/04/31"},    // no 31 April
        {MaskDataType::Date, "yyyy/mm/dd", "", "202401319", "2024/01/31"},   // full
        {MaskDataType::Date, "[date]", "", "20260105", "2026-01-05"},
        {MaskDataType::Date, "yyyy年mm月dd日", "", "20260105", "2026年01月05日"},
        {MaskDataType::DateTime, "yyyy-mm-dd hh:mm:ss", "", "20260105093000", "2026-01-05 09:30:00"},
        {MaskDataType::String, "###-###", "", "12a3456", "123-456"},
        {MaskDataType::String, "!!!!", "", "ab1", "AB1 "},
        {MaskDataType::String, "aa-xx", "", "a#b%c", "ab-%c"},
        {MaskDataType::String, "##", "", "提", ""},  // no double-byte characters in a mask
    };
    for (const auto& r : rows) {
        field(r.type, r.mask, r.before);
        user.type(rt::String(r.typed));
        EXPECT_EQ(text(), r.after) << r.mask << " <- " << r.typed;
        ui::CloseUserObject(em);
    }
}

// A day the month does not have, typed by keys in any order of the fields,
// stays as typed: no digit moves into another field and no day is changed.
// The control's date (time) is null until the text is one; mended, it is.
TEST_F(EditMaskTyping, AnImpossibleDateStaysAsTypedAndIsNoValue) {
    struct Row {
        MaskDataType type;
        const char* mask;
        const char* typed;
        const char* shown;
        const char* mend_at;  // 1-based start of the field mended, and its new digits
        const char* mended;
        const char* value;    // GetData's value afterwards, as the value's own text
    } rows[] = {
        {MaskDataType::Date, "dd/mm/yyyy", "31042024", "31/04/2024", "1:30", "30/04/2024", "2024-04-30"},
        {MaskDataType::Date, "dd/mm/yyyy", "29022025", "29/02/2025", "7:2024", "29/02/2024", "2024-02-29"},
        {MaskDataType::Date, "mm-dd-yy", "043124", "04-31-24", "4:30", "04-30-24", "2024-04-30"},
        {MaskDataType::Date, "mm-dd-yy", "022925", "02-29-25", "7:24", "02-29-24", "2024-02-29"},
        {MaskDataType::Date, "yyyy-mm-dd", "20250229", "2025-02-29", "9:28", "2025-02-28", "2025-02-28"},
        {MaskDataType::Date, "yyyy/mm/dd", "20241301", "2024/13/01", "6:12", "2024/12/01", "2024-12-01"},
        {MaskDataType::DateTime, "yyyy-mm-dd hh:mm:ss", "20250229200000", "2025-02-29 20:00:00", "9:01",
         "2025-02-01 20:00:00", "2025-02-01 20:00:00"},
        {MaskDataType::Time, "hh:mm", "2460", "24:60", "1:23", "23:60", nullptr},
        {MaskDataType::Time, "hh:mm:ss", "246000", "24:60:00", "1:2359", "23:59:00", "23:59:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mask) + " <- " + r.typed);
        field(r.type, r.mask);
        user.type(r.typed);
        EXPECT_EQ(text(), r.shown);
        auto value = [&]() -> std::string {
            if (r.type == MaskDataType::Date) {
                rt::Date d = rt::Date(2000, 1, 1);
                EXPECT_EQ(em->GetData(d), 1);
                return d.is_null() ? "<null>" : rt::iso_text(d);
            }
            if (r.type == MaskDataType::Time) {
                rt::Time t = rt::Time(1, 2, 3);
                EXPECT_EQ(em->GetData(t), 1);
                return t.is_null() ? "<null>" : rt::iso_text(t);
            }
            rt::DateTime dt = rt::DateTime(rt::Date(2000, 1, 1));
            EXPECT_EQ(em->GetData(dt), 1);
            return dt.is_null() ? "<null>" : rt::iso_text(dt);
        };
        EXPECT_EQ(value(), "<null>");
        user.press(9);  // leaving changes nothing of it
        EXPECT_EQ(text(), r.shown);
        em->SetFocus();
        const std::string mend = r.mend_at;
        const std::size_t colon = mend.find(':');
        em->SelectText(std::stoi(mend.substr(0, colon)), static_cast<int>(mend.size() - colon - 1));
        user.type(rt::String(mend.substr(colon + 1)));
        EXPECT_EQ(text(), r.mended);
        EXPECT_EQ(value(), r.value ? r.value : "<null>");
        ui::CloseUserObject(em);
    }
    // A Date of a mask of another type is none of its business.
    field(MaskDataType::Time, "hh:mm", "10:00");
    rt::Date d = rt::Date(2000, 1, 1);
    EXPECT_EQ(em->GetData(d), -1);
    EXPECT_EQ(rt::iso_text(d), "2000-01-01");
}

TEST_F(EditMaskTyping, RefusedCharactersChangeNothingAndRaiseNothing) {
    field(MaskDataType::Numeric, "##", "12");
    em->SelectText(3, 0);  // caret after the two digits
    user.type("3");
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(editchanged, 0);
    em->SelectText(1, 2);
    user.type("x");  // refused: the selection is not cleared either
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(em->SelectedText(), rt::String("12"));
    user.type("45");
    EXPECT_EQ(text(), "45");
    EXPECT_EQ(editchanged, 2);  // one per character taken
    EXPECT_EQ(modified, 0);
    user.press(9);  // leaving the field commits the change once
    EXPECT_EQ(modified, 1);
}

TEST_F(EditMaskTyping, BackspaceAndDeleteOpenPositions) {
    field(MaskDataType::Time, "hh:mm:ss", "09:05:03");
    em->SelectText(9, 0);  // caret at the end
    user.press(8);
    EXPECT_EQ(text(), "09:05:0 ");
    user.press(8);
    user.press(8);  // passes back over the colon
    EXPECT_EQ(text(), "09:0 :  ");
    user.type("7");
    EXPECT_EQ(text(), "09:07:  ");
    em->SelectText(1, 0);
    user.press(46);
    EXPECT_EQ(text(), " 9:07:  ");
    em->SelectText(1, 8);
    user.press(46);
    EXPECT_EQ(text(), "");  // nothing typed: empty
    // A month typed over a full date changes the month alone, also where
    // the day is past its end.
    ui::CloseUserObject(em);
    field(MaskDataType::Date, "yyyy/mm/dd", "2024/01/31");
    em->SelectText(6, 2);
    user.type("02");
    EXPECT_EQ(text(), "2024/02/31");
    em->SelectText(1, 4);
    user.type("2023");
    EXPECT_EQ(text(), "2023/02/31");
}

TEST_F(EditMaskTyping, AutoSkipMovesOnWhenTypingFillsTheMask) {
    w->em_year->SetFocus();
    user.type("20269");  // four digits fill the year; the fifth goes to the month
    EXPECT_EQ(w->em_year->Text.str(), "2026");
    EXPECT_EQ(w->GetFocus(), w->em_month);
    EXPECT_EQ(w->em_month->Text.str(), "9");
    user.type("1");
    EXPECT_EQ(w->em_month->Text.str(), "91");  // the mask takes two digits; the spin range is for spinning
    EXPECT_EQ(w->GetFocus(), w->em_time);
    // Without AutoSkip a full field keeps the focus.
    user.type("235959");
    EXPECT_EQ(w->em_time->Text.str(), "23:59:59");
    EXPECT_EQ(w->GetFocus(), w->em_time);
    w->em_time->AutoSkip = true;
    w->em_time->SelectText(1, 2);
    user.type("10");  // full again, but the caret is not at the end
    EXPECT_EQ(w->em_time->Text.str(), "10:59:59");
    EXPECT_EQ(w->GetFocus(), w->em_time);
    w->em_time->SelectText(7, 2);
    user.type("00");
    EXPECT_EQ(w->GetFocus(), w->sle_1);
    // A date mask skips after its eighth digit.
    field(MaskDataType::Date, "yyyy/mm/dd");
    em->AutoSkip = true;
    user.type("2026010");
    EXPECT_EQ(w->GetFocus(), em);
    user.type("5");
    EXPECT_EQ(text(), "2026/01/05");
    EXPECT_NE(w->GetFocus(), em);
}

TEST_F(EditMaskTyping, SpinStepsTheFieldUnderTheCaretAndRaisesModified) {
    field(MaskDataType::Time, "hh:mm:ss", "09:05:03");
    em->Spin = true;
    user.press(38);  // the whole text is selected: the hours step
    EXPECT_EQ(text(), "10:05:03");
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(editchanged, 0);
    em->SelectText(5, 0);  // caret in the minutes
    user.press(38);
    EXPECT_EQ(text(), "10:06:03");
    for (int i = 0; i < 7; ++i) user.press(40);
    EXPECT_EQ(text(), "10:59:03");  // wraps within the field
    EXPECT_EQ(modified, 9);
    EXPECT_EQ(em->SelectedText(), rt::String("59"));  // the stepped field is selected

    ui::CloseUserObject(em);
    field(MaskDataType::Date, "yyyy/mm/dd", "2024/01/31");
    em->Spin = true;
    em->SelectText(6, 0);
    user.press(38);
    EXPECT_EQ(text(), "2024/02/29");  // the day stays in the month
    em->SelectText(9, 0);
    user.press(38);
    EXPECT_EQ(text(), "2024/02/01");
    em->SelectText(1, 0);
    user.press(40);
    EXPECT_EQ(text(), "2023/02/01");

    // Within a range of dates.
    em->SpinRange = "2023-01-01~2023-12-31";
    user.press(38);
    EXPECT_EQ(text(), "2023/12/31");

    // An empty date steps from today (the application's clock).
    ui::CloseUserObject(em);
    field(MaskDataType::Date, "yyyy/mm/dd");
    em->Spin = true;
    user.press(38);
    EXPECT_EQ(text(), "2027/01/05");
}

// A date typed in part steps from what is typed: a field left empty is
// today's (the application's clock, 2026-01-05), never the whole clock's
// date in place of the year typed.
TEST_F(EditMaskTyping, AHalfTypedDateStepsFromWhatIsTyped) {
    const struct {
        const char* typed;
        int caret;  // the field stepped: 6 the month, 9 the day
        int key;
        const char* stepped;
    } cases[] = {
        {"2024", 9, 38, "2024/01/06"},
        {"2024", 6, 38, "2024/02/05"},
        {"202403", 9, 40, "2024/03/04"},
        {"2024031", 9, 38, "2024/03/11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.caret));
        field(MaskDataType::Date, "yyyy/mm/dd");
        em->Spin = true;
        user.type(c.typed);
        em->SelectText(c.caret, 0);
        user.press(c.key);
        EXPECT_EQ(text(), c.stepped);
        ui::CloseUserObject(em);
    }
}

TEST_F(EditMaskTyping, NumberSpinRaisesModifiedOnlyWhenItChanges) {
    field(MaskDataType::Numeric, "##", "11");
    em->Spin = true;
    em->SpinRange = "1~12";
    user.press(38);
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(modified, 1);
    user.press(38);  // at the top of the range
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(editchanged, 0);
}

TEST_F(EditMaskTyping, TheSpinButtonsStepAndTheGridCatchesUpOnThePointer) {
    // The calendar's month field: a spin click changes the text; the next
    // pointer move over the field raises `other` with the set-cursor lParam.
    ui::EditMask& m = *w->em_month;
    m.set_masked_text("7");
    std::vector<std::string> seen;
    m.on("other", [&](const rt::Args& a) {
        seen.push_back(a[1].to_string().str() + " " + m.Text.str());
        return rt::no_value;
    });
    int changes = 0;
    m.on("modified", [&](const rt::Args&) {
        ++changes;
        return rt::no_value;
    });
    user.click(m, m.Width() - 10, 10);  // upper spin button
    EXPECT_EQ(m.Text.str(), "8");
    EXPECT_EQ(w->GetFocus(), &m);
    EXPECT_TRUE(seen.empty());
    user.move_to(m, 20, 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"33554433 8"}));
    user.click(m, m.Width() - 10, m.Height() - 10);  // lower spin button
    user.click(m, m.Width() - 10, m.Height() - 10);
    EXPECT_EQ(m.Text.str(), "6");
    EXPECT_EQ(changes, 3);
    user.click(m, 20, 20);  // the text area does not spin
    EXPECT_EQ(m.Text.str(), "6");
    // The year field spins within 1900~2999 from an empty text.
    user.click(*w->em_year, w->em_year->Width() - 10, w->em_year->Height() - 10);
    EXPECT_EQ(w->em_year->Text.str(), "1900");
}

TEST_F(EditMaskTyping, NumbersAreFormattedWhenTheFieldIsLeft) {
    field(MaskDataType::Decimal, "###,##0.00");
    user.type("1234.5");
    EXPECT_EQ(text(), "1234.5");
    user.press(9);
    EXPECT_EQ(text(), "1,234.50");
    EXPECT_EQ(modified, 1);
    em->SetFocus();
    user.type("-");
    user.press(13);  // not a number yet: left as typed
    EXPECT_EQ(text(), "-");
}

}  // namespace
