// Empty, new and changed tests.
#include "common_dw/tests/fixture.h"

namespace cdwtest {
namespace {

class ChecksTest : public CommonDwTest {
protected:
    // Each call opens a fresh d_types control with two rows and makes row 1 current. The calls
    // below that pass a null row or no row at all rely on row 1 being current. A loop that calls
    // this once per case closes the window before the next case, so no value carries over.
    uo_common_dw* types() {
        uo_common_dw* dw = open("d_types");
        rows(*dw, 2);
        dw->ScrollToRow(1);
        return dw;
    }
};

// One case: a column, the value written into row 1 of a fresh d_types, and what uf_isempty is
// expected to answer.
struct EmptyCase {
    const char* column;
    rt::Any value;  // null: the item stays null
    bool empty;
};

// Emptiness is judged by the class of the column's type. Blank text, zero numbers, the date
// 1900-01-01, a date and time of 1900-01-01 00:00:00, and the time 00:00:00 all count as empty.
// The text "0" and the number 0.5 do not, so a number column's value is not cut to an integer
// before the test.
TEST_F(ChecksTest, EmptyItemsByTheClassOfTheirType) {
    const EmptyCase cases[] = {
        {"c_char", rt::String("   "), true},
        {"c_char", rt::String("0"), false},
        {"c_char", rt::Any(), true},
        {"c_long", rt::Long(0), true},
        {"c_long", rt::Long(1), false},
        {"c_int", rt::Long(0), true},
        {"c_ulong", rt::Long(7), false},
        {"c_longlong", rt::Long(0), true},
        {"c_longlong", rt::Decimal::from_parts(9007199254740993LL, 0), false},
        {"c_dec", rt::Decimal::from_parts(0, 2), true},
        {"c_dec", rt::Decimal::from_parts(1, 2), false},
        {"c_number", rt::Double(0.5), false},  // read as a decimal, not cut
        {"c_number", rt::Double(0.0), true},
        {"c_real", rt::Double(2.5), false},   // real joins the decimal class
        {"c_real", rt::Double(0.0), true},
        {"c_date", rt::Date(1900, 1, 1), true},
        {"c_date", rt::Date(2024, 1, 1), false},
        {"c_datetime", rt::DateTime(rt::Date(1900, 1, 1), rt::Time(0, 0, 0)), true},
        {"c_datetime", rt::DateTime(rt::Date(2024, 1, 1), rt::Time(8, 0, 0)), false},
        {"c_ts", rt::DateTime(rt::Date(1900, 1, 1), rt::Time(0, 0, 0)), true},  // timestamp: date and time
        {"c_ts", rt::DateTime(rt::Date(2024, 1, 1), rt::Time(8, 0, 0)), false},
        {"c_time", rt::Time(0, 0, 0), true},
        {"c_time", rt::Time(0, 0, 1), false},
        {"no_such_column", rt::Any(), true},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.column);
        uo_common_dw* dw = types();
        // A null case makes no SetItem call, so the item keeps the null it was inserted with.
        if (!c.value.is_null()) {
            ASSERT_EQ(dw->SetItem(1, c.column, c.value).get(), 1);
        }
        // The explicit row, the null row and the column-only form must all agree, because row 1 is
        // current.
        EXPECT_EQ(dw->uf_isempty(1, c.column).get(), c.empty);
        EXPECT_EQ(dw->uf_isempty(rt::Long::null(), c.column).get(), c.empty);  // null: the current row
        EXPECT_EQ(dw->uf_isempty(c.column).get(), c.empty);
        // Row 0 reads as empty in every case, even where row 1 holds a value, so this call does
        // not take row 0 as the current row.
        EXPECT_TRUE(dw->uf_isempty(0, c.column).get());
        ui::Close(window.get());
    }
    uo_common_dw* dw = types();
    // An empty or null column name answers true, like the unknown column in the table above.
    EXPECT_TRUE(dw->uf_isempty(1, "").get());
    EXPECT_TRUE(dw->uf_isempty(1, rt::String::null()).get());
}

TEST_F(ChecksTest, CheckEmptyWarnsAndPutsTheCursorThere) {
    uo_common_dw* dw = types();
    dw->SetColumn("c_long");
    EXPECT_TRUE(dw->uf_checkempty("c_char", "姓名").get());
    EXPECT_TRUE(dw->uf_checkempty("c_char", "").get());
    EXPECT_TRUE(dw->uf_checkempty("c_char", rt::String::null()).get());
    EXPECT_TRUE(dw->uf_checkempty("c_char", "  ").get());
    // There is one warning per call, in call order. The label is quoted as given, even when it is
    // only blanks. An empty or null label gets the generic wording instead.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"警告:|对不起，“姓名”尚未输入，请先输入！",
                                                 "警告:|对不起，资料尚未输入，请先输入！",
                                                 "警告:|对不起，资料尚未输入，请先输入！",
                                                 "警告:|对不起，“  ”尚未输入，请先输入！"}));
    EXPECT_EQ(dw->GetColumnName().str(), "c_char");
    EXPECT_TRUE(dw->has_focus());
    dw->SetItem(1, "c_char", rt::String("张三"));
    // Once the item holds text, the check answers false and shows no box.
    EXPECT_FALSE(dw->uf_checkempty("c_char", "姓名").get());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ChecksTest, NewRows) {
    uo_common_dw* dw = types();
    EXPECT_FALSE(dw->uf_isnew(1).get());
    // InsertRow(0) appends at the end, so after the two rows from types() the new row is row 3.
    dw->InsertRow(0);
    EXPECT_TRUE(dw->uf_isnew(3).get());
    EXPECT_FALSE(dw->uf_isnew().get());  // row 1 is current
    dw->ScrollToRow(3);
    EXPECT_TRUE(dw->uf_isnew().get());
    // A row beyond the last one is not new.
    EXPECT_FALSE(dw->uf_isnew(99).get());
    // A control with no rows has no current row, so the no-argument form answers false.
    uo_common_dw* none = open("d_types");
    EXPECT_FALSE(none->uf_isnew().get());
}

// `before` becomes the baseline through ResetUpdate, `after` is written next, and `changed` is the
// expected answer for row 1.
struct ChangeCase {
    const char* column;
    rt::Any before, after;
    bool changed;
};

TEST_F(ChecksTest, AnItemIsChangedWhenItReadsDifferentlyInFull) {
    const ChangeCase cases[] = {
        {"c_char", rt::String("A"), rt::String("B"), true},
        {"c_char", rt::String("A"), rt::String("A"), false},
        {"c_number", rt::Double(12.2), rt::Double(12.9), true},  // not cut to 12 both times
        {"c_real", rt::Double(1.5), rt::Double(2.5), true},      // real has a value too
        {"c_dec", rt::Decimal::from_parts(1220, 2), rt::Decimal::from_parts(1290, 2), true},
        {"c_long", rt::Long(5), rt::Long(6), true},
        // Beyond a double's 53 bits: told apart by every digit.
        {"c_longlong", rt::Decimal::from_parts(9007199254740992LL, 0), rt::Decimal::from_parts(9007199254740993LL, 0), true},
        {"c_ts", rt::DateTime(rt::Date(2024, 1, 1), rt::Time(8, 0, 0)),
         rt::DateTime(rt::Date(2024, 1, 1), rt::Time(9, 0, 0)), true},
        {"c_date", rt::Date(2024, 1, 1), rt::Date(2024, 1, 2), true},
        {"c_char", rt::Any(), rt::String(""), false},  // null reads as ""
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.column);
        uo_common_dw* dw = types();
        // A null `before` makes no SetItem call, leaving the item null as inserted.
        if (!c.before.is_null()) dw->SetItem(1, c.column, c.before);
        dw->ResetUpdate();
        EXPECT_FALSE(dw->uf_ischanged(1, c.column).get());
        dw->SetItem(1, c.column, c.after);
        EXPECT_EQ(dw->uf_ischanged(1, c.column).get(), c.changed);
        // The column-only form uses the current row, which is row 1 as set up by types().
        EXPECT_EQ(dw->uf_ischanged(c.column).get(), c.changed);  // row 1 is current
        ui::Close(window.get());
    }
}

TEST_F(ChecksTest, ChangedBackIsUnchangedANewRowCountsEveryTouchedItem) {
    uo_common_dw* dw = types();
    dw->SetItem(1, "c_char", rt::String("A"));
    dw->ResetUpdate();
    dw->SetItem(1, "c_char", rt::String("B"));
    // Writing the original value back answers unchanged, so the comparison is with the baseline,
    // not with whether the item was ever set.
    dw->SetItem(1, "c_char", rt::String("A"));
    EXPECT_FALSE(dw->uf_ischanged(1, "c_char").get());

    dw->InsertRow(0);
    dw->SetItem(3, "c_char", rt::String("x"));
    dw->ScrollToRow(2);
    EXPECT_TRUE(dw->uf_ischanged(3, "c_char").get());
    // An item of the new row that was never set is not changed.
    EXPECT_FALSE(dw->uf_ischanged(3, "c_long").get());
    EXPECT_FALSE(dw->uf_ischanged(0, "c_char").get());  // row 2, untouched
    // A new row has nothing to compare with: set to "", which reads as its
    // null did, it is changed all the same.
    dw->SetItem(3, "c_char", rt::String(""));
    EXPECT_TRUE(dw->uf_ischanged(3, "c_char").get());
    // A new row 4 with "" as its very first value counts as changed too.
    dw->InsertRow(0);
    dw->SetItem(4, "c_char", rt::String(""));
    EXPECT_TRUE(dw->uf_ischanged(4, "c_char").get());
}

// With no arguments, uf_ischanged asks whether the whole control has anything to save.
TEST_F(ChecksTest, TheWholeDataWindowHasChangesToSave) {
    uo_common_dw* dw = open("d_entry");
    // d_entry retrieves 20 rows from the test database.
    ASSERT_EQ(dw->Retrieve().get(), 20);
    EXPECT_FALSE(dw->uf_ischanged().get());
    dw->SetItem(1, "p_name", rt::String("x"));
    EXPECT_TRUE(dw->uf_ischanged().get());
    // A successful uf_dwsave leaves nothing to save.
    EXPECT_TRUE(dw->uf_dwsave().get());
    EXPECT_FALSE(dw->uf_ischanged().get());
    // A deleted row counts as a change.
    dw->DeleteRow(2);
    EXPECT_TRUE(dw->uf_ischanged().get());
    dw->InsertRow(0);  // inserted and never filled in: nothing to save
    dw->ResetUpdate();
    dw->InsertRow(0);
    EXPECT_FALSE(dw->uf_ischanged().get());
}

}  // namespace
}  // namespace cdwtest
