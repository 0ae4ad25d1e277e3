// Display formats of every kind and the settings a programmer gives columns:
// a colour section on date, time and text formats as on numbers, twelve-hour
// times, numbers in exponent form, letters that are no code shown as they
// are; a format given as a default and an expression, evaluated row by row
// on the screen, in the preview, on paper and where typed text is read; the
// values of the edit styles' settings checked by Modify; initial values
// checked against their column's type, "today" taken from the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/datawindow/value.h"
#include "platform/gfx/gfx.h"
#include "platform/runtime/application.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/ui/window.h"
#include "platform/win32/spooler.h"

namespace {

using dw::ColType;
using dw::Value;

constexpr int Tab = 9;
constexpr std::int32_t kRed = 255, kBlue = 16711680, kGreen = 65280, kMagenta = 16711935, kYellow = 65535, kNone = -1;

// One column of each kind the formats below are given.
const char* const kKinds = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(10) name=c_char )
 column=(type=long name=c_long )
 column=(type=decimal(2) name=c_dec2 )
 column=(type=decimal(6) name=c_dec6 )
 column=(type=number name=c_number )
 column=(type=date name=c_date )
 column=(type=time name=c_time )
 column=(type=datetime name=c_datetime ) )
column(band=detail id=1 x="0" y="4" height="68" width="200" name=c_char )
column(band=detail id=2 x="200" y="4" height="68" width="200" name=c_long )
column(band=detail id=3 x="400" y="4" height="68" width="200" name=c_dec2 )
column(band=detail id=4 x="600" y="4" height="68" width="200" name=c_dec6 )
column(band=detail id=5 x="800" y="4" height="68" width="200" name=c_number )
column(band=detail id=6 x="1000" y="4" height="68" width="200" name=c_date )
column(band=detail id=7 x="1200" y="4" height="68" width="200" name=c_time )
column(band=detail id=8 x="1400" y="4" height="68" width="200" name=c_datetime )
)SYN";

struct Shown {
    const char* column;  // of kKinds
    const char* format;
    const char* value;  // the value's own text; nullptr: null
    const char* text;
    std::int32_t colour;
    bool reads_back;  // the text holds the whole value, which the reader takes back
};

const Shown kShown[] = {
    // A colour section is taken off date, time and text formats as off
    // numbers, and colours the text.
    {"c_date", "[red]yyyy-mm-dd", "2024-05-01", "2024-05-01", kRed, true},
    {"c_date", "[RED]dd/mm/yyyy;[Blue]none", "2024-05-01", "01/05/2024", kRed, true},
    {"c_date", "[RED]dd/mm/yyyy;[Blue]none", nullptr, "none", kBlue, true},
    {"c_datetime", "[green][shortdate] [time]", "2024-05-01 13:05:09", "2024-05-01 13:05:09", kGreen, true},
    {"c_time", "[magenta]hh:mm:ss", "13:05:09", "13:05:09", kMagenta, true},
    {"c_char", "[blue]@@@@@@", "HHHHHH", "HHHHHH", kBlue, false},
    {"c_char", "[Blue]@@@-@@@", "123456", "123-456", kBlue, false},
    {"c_char", "[yellow]", "abc", "abc", kYellow, false},
    {"c_char", "[general]", "abc", "abc", kNone, false},
    // Twelve-hour times: the half of the day in the letter case written.
    {"c_time", "h:mm am/pm", "13:05:00", "1:05 pm", kNone, true},
    {"c_time", "h:mm AM/PM", "00:30:00", "12:30 AM", kNone, true},
    {"c_time", "hh:mm A/P", "12:00:00", "12:00 P", kNone, true},
    {"c_time", "h:mm a/p", "09:05:00", "9:05 a", kNone, true},
    {"c_datetime", "yyyy-mm-dd h:mm:ss am/pm", "2024-05-01 23:59:59", "2024-05-01 11:59:59 pm", kNone, true},
    {"c_datetime", "[red]mm/dd/yyyy hh:mm AM/PM", "2024-05-01 00:00:00", "05/01/2024 12:00 AM", kRed, true},
    // Exponent form: the digits before the point the pattern has, the
    // exponent's sign always after E+, only a minus after E-.
    {"c_dec2", "0.00E+00", "1234.5", "1.23E+03", kNone, false},
    {"c_number", "0.00E+00", "1234.5", "1.23E+03", kNone, false},
    {"c_dec2", "0.00E+00", "-1234.5", "-1.23E+03", kNone, false},
    {"c_dec2", "0.00E+00", "0", "0.00E+00", kNone, true},
    {"c_dec6", "0.00E+00", "0.00012", "1.20E-04", kNone, true},
    {"c_dec6", "0.00E-00", "0.00012", "1.20E-04", kNone, true},
    {"c_dec2", "0.00E-00", "1234.5", "1.23E03", kNone, false},
    {"c_number", "0.00E+00", "9.996", "1.00E+01", kNone, false},
    {"c_number", "0.###E+0", "1234.5", "1.235E+3", kNone, false},
    {"c_number", "0.###E+0", "1000", "1E+3", kNone, true},
    {"c_dec2", "00.0E+00", "1234.5", "12.3E+02", kNone, false},
    {"c_long", "0.00E+00", "5", "5.00E+00", kNone, true},
    {"c_number", "0.00E+00", "1e-300", "1.00E-300", kNone, true},
    {"c_dec2", "[red]0.00E+00;[blue](0.00E+00)", "-1234", "(1.23E+03)", kBlue, false},
    {"c_dec2", "$0.00e+00", "1234", "$1.23e+03", kNone, false},
    // A letter that is no code of the format's kind is shown as it is.
    {"c_date", "yyyy-mm-dd (week)", "2024-05-01", "2024-05-01 (week)", kNone, true},
    {"c_time", "hh:mm Z", "13:05:00", "13:05 Z", kNone, true},
    {"c_dec2", "0.00 EUR", "12.5", "12.50 EUR", kNone, true},
    {"c_long", "#,##0 pcs", "1234", "1,234 pcs", kNone, true},
    {"c_char", "@@@ x", "abc", "abc x", kNone, false},
    // An '@' takes a whole character, a Chinese one too.
    {"c_char", "@@@", "仓库一", "仓库一", kNone, false},
    {"c_char", "@@", "仓库一", "仓库", kNone, false},
    {"c_char", "@-@@@", "仓A库一", "仓-A库一", kNone, false},
    {"c_char", "[red]@@@@@@", "仓库", "仓库", kRed, false},
    // Quoted text and a character after a backslash are a number format's
    // literals: shown without their quotes and backslash, never codes (a
    // quoted or escaped 0, #, point, comma or %, and a ';' inside quotes).
    {"c_long", "#,##0\" 件\"", "5", "5 件", kNone, true},
    {"c_long", "#,##0\" 件\"", "12345", "12,345 件", kNone, true},
    {"c_long", "0\\%", "5", "5%", kNone, true},
    {"c_dec2", "0.00%", "0.05", "5.00%", kNone, true},
    {"c_long", "0 \"pcs\"", "5", "5 pcs", kNone, true},
    {"c_long", "\"No. \"0", "7", "No. 7", kNone, true},
    {"c_long", "\"#\"0", "7", "#7", kNone, true},
    {"c_long", "0\"0,.#%\"", "7", "70,.#%", kNone, true},
    {"c_dec2", "#,##0.00\" E+00\"", "1234.5", "1,234.50 E+00", kNone, true},
    {"c_long", "0\" a;b\";(0)", "-3", "(3)", kNone, true},
    {"c_long", "0\" a;b\";(0)", "3", "3 a;b", kNone, true},
    {"c_long", "[red]0\\ \\k\\g", "3", "3 kg", kRed, true},
    {"c_long", "0;-0;\"零\";\"无\"", "0", "零", kNone, true},
    {"c_long", "0;-0;\"零\";\"无\"", nullptr, "无", kNone, true},
    // ... and a date or time format's: a quoted or escaped letter is no part
    // (no month, no minutes before it, no date in a time's format, no half of
    // the day), a ';' inside quotes no section, a named part inside quotes
    // text; the null's section shows its text without quotes.
    {"c_date", "yyyy\"年\"mm\"月\"dd\"日\"", "2024-05-01", "2024年05月01日", kNone, true},
    {"c_date", "yyyy\"y\"mm\\d dd", "2024-05-01", "2024y05d 01", kNone, true},
    {"c_date", "mm\"s\"/dd/yyyy", "2024-05-01", "05s/01/2024", kNone, true},
    {"c_date", "yyyy\";\"mm\";\"dd", "2024-05-01", "2024;05;01", kNone, true},
    {"c_date", "\"[shortdate] \"dd/mm/yyyy", "2024-05-01", "[shortdate] 01/05/2024", kNone, true},
    {"c_date", "yyyy-mm-dd;\"无日期\"", nullptr, "无日期", kNone, true},
    {"c_date", "[red]yyyy-mm-dd;[blue]\"(none; yet)\"", nullptr, "(none; yet)", kBlue, true},
    {"c_time", "\"day \"hh:mm:ss", "13:05:09", "day 13:05:09", kNone, true},
    {"c_time", "hh:mm:ss \"am/pm\"", "13:05:09", "13:05:09 am/pm", kNone, true},
    {"c_time", "hh\\hmm\"m\"", "13:05:09", "13h05m", kNone, false},
    {"c_datetime", "yyyy-mm-dd\" at \"hh:mm:ss", "2024-05-01 13:05:09", "2024-05-01 at 13:05:09", kNone, true},
    {"c_datetime", "yyyy\"", "2024-05-01 13:05:09", "2024", kNone, false},
    // AM or PM without its other half makes no pair: shown as written,
    // the hours of the whole day.
    {"c_time", "hh:mm:ss AM", "13:05:09", "13:05:09 AM", kNone, true},
    {"c_time", "hh:mm pm", "09:05:00", "09:05 pm", kNone, true},
    {"c_time", "PM/AM hh:mm", "13:05:00", "PM/AM 13:05", kNone, true},
    {"c_datetime", "yyyy-mm-dd hh:mm AM", "2024-05-01 13:05:00", "2024-05-01 13:05 AM", kNone, true},
};

// A value of a column of kKinds from its own text; null for nullptr.
Value value_of(const dw::DataWindow& d, const char* column, const char* text) {
    if (!text) return Value();
    const ColType& t = d.definition().columns[static_cast<std::size_t>(d.definition().column_index(column) - 1)].type;
    const std::optional<Value> v = dw::coerce(Value::string(text), t);
    EXPECT_TRUE(v) << column << " " << text;
    return v ? *v : Value();
}

// Each value through its format: the text, the colour it is drawn in, the
// same text from string() in an expression and from the column's display,
// and back through the reader of typed text where the text holds the value.
TEST(FormatsOfEveryKind, EachValueShowsItsTextInItsColour) {
    rt::Application app;
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kKinds, &err), 1) << err;
    d.InsertRow(0);
    for (const Shown& c : kShown) {
        SCOPED_TRACE(std::string(c.column) + " " + c.format + " " + (c.value ? c.value : "null"));
        const Value v = value_of(d, c.column, c.value);
        std::int32_t colour = -2;
        EXPECT_EQ(dw::format_value(v, c.format, &colour), c.text);
        EXPECT_EQ(colour, c.colour);
        ASSERT_EQ(d.SetItem(1, c.column, v), 1);
        ASSERT_EQ(d.modify(std::string(c.column) + ".format='" + c.format + "'"), "");
        const int col = d.definition().column_index(c.column);
        colour = -2;
        EXPECT_EQ(d.column_display(col, 1, &colour), c.text);
        EXPECT_EQ(colour, c.colour);
        if (!v.is_null()) {
            EXPECT_EQ(d.evaluate(std::string("string(") + c.column + ", '" + c.format + "')", 1), c.text);
        }
        if (c.reads_back) {
            const ColType& t = d.definition().columns[static_cast<std::size_t>(col - 1)].type;
            const std::optional<Value> back = dw::read_formatted(c.text, c.format, t);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->same(v)) << back->text();
        }
    }
}

// "[currency]" (an amount in the currency of the region's settings) is a
// format the engine does not write: it is refused by name wherever a format
// is given (Modify, the object's syntax, a create statement) and wherever
// string() is given it, as a literal where the expression is made, as a
// value where it is evaluated; a format expression that gives it shows the
// value's own text.  A refusal changes nothing, and the amount's own
// pattern is taken after it; quoted, "[currency]" is text like any other.
TEST(FormatsRefused, CurrencyIsRefusedByName) {
    rt::Application app;
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kKinds, &err), 1) << err;
    d.InsertRow(0);
    ASSERT_EQ(d.SetItem(1, "c_dec2", Value::string("1234.5")), 1);
    ASSERT_EQ(d.SetItem(1, "c_char", Value::string("[currency]")), 1);
    ASSERT_EQ(d.modify("c_dec2.format='#,##0.00'"), "");
    for (const char* f : {"[currency]", "[CURRENCY]#,##0.00", "#,##0.00;[Currency]", "[red][currency]0.00"}) {
        SCOPED_TRACE(f);
        const std::string r = d.modify(std::string("c_dec2.format='") + f + "'");
        EXPECT_NE(r.find("names [currency], which is not supported"), std::string::npos) << r;
        EXPECT_EQ(d.describe("c_dec2.format"), "#,##0.00");
        EXPECT_EQ(d.column_display(3, 1), "1,234.50");
    }
    ASSERT_EQ(d.modify("c_dec2.format='\"[currency] \"#,##0.00'"), "");
    EXPECT_EQ(d.column_display(3, 1), "[currency] 1,234.50");
    // string(): a literal where the expression is made, a value where it is
    // evaluated.
    EXPECT_EQ(d.evaluate("string(c_dec2, '[currency]')", 1), "!");
    EXPECT_EQ(d.SetFilter("string(c_dec2, '[currency]') <> ''"), -1);
    std::string r = d.modify("create compute(band=detail expression=\"string(c_dec2, '[currency]')\" x=\"0\" "
                             "y=\"0\" height=\"60\" width=\"200\" name=c_money)");
    EXPECT_NE(r.find("names [currency]"), std::string::npos) << r;
    EXPECT_EQ(d.describe("c_money.name"), "!");
    EXPECT_EQ(d.evaluate("string(c_dec2, c_char)", 1), "!");
    EXPECT_EQ(d.evaluate("string(c_dec2, '#,##0.0')", 1), "1,234.5");
    // A create statement and the object's own syntax.
    r = d.modify("create compute(band=detail expression=\"c_dec2\" format=\"[currency]\" x=\"0\" y=\"0\" "
                 "height=\"60\" width=\"200\" name=c_money)");
    EXPECT_NE(r.find("names [currency]"), std::string::npos) << r;
    EXPECT_EQ(d.describe("c_money.name"), "!");
    dw::DataWindow other;
    EXPECT_EQ(other.create("release 9; datawindow(style=grid) table(column=(type=decimal(2) name=amt)) "
                           "column(band=detail id=1 x=0 y=0 width=100 height=60 format=\"[currency]\" name=amt)",
                           &err),
              -1);
    EXPECT_NE(err.find("names [currency]"), std::string::npos) << err;
    // A format expression that gives it: the value's own text.
    ASSERT_EQ(d.modify("c_dec2.format='#,##0.00~tif(c_dec2 > 1000, \"[currency]\", \"0.0\")'"), "");
    EXPECT_EQ(d.column_display(3, 1), "1234.5");
    // The path goes on: the amount's own pattern.
    ASSERT_EQ(d.modify("c_dec2.format='$#,##0.00'"), "");
    EXPECT_EQ(d.column_display(3, 1), "$1,234.50");
    ASSERT_EQ(d.modify("create compute(band=detail expression=\"string(c_dec2, '$#,##0')\" x=\"0\" y=\"0\" "
                       "height=\"60\" width=\"200\" name=c_money)"),
              "");
    EXPECT_EQ(d.evaluate("c_money", 1), "$1,235");
}

// A format given as a default and an expression: Modify and the object's
// own syntax take it, Describe answers it as set, and each row shows its
// value through the format the expression gives for that row; an
// expression that cannot be made is refused where it is given.
TEST(FormatExpressions, EachRowShowsItsOwnFormat) {
    rt::Application app;
    dwtest::register_fixtures();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    for (int q : {3, 1234, -6}) d.SetItem(d.InsertRow(0), "qty", Value::integer(q));
    ASSERT_EQ(d.modify("qty.format='0.00~tif(qty > 5, \"#,##0.0\", \"0.00\")'"), "");
    EXPECT_EQ(d.describe("qty.format"), "0.00\tif(qty > 5, \"#,##0.0\", \"0.00\")");
    EXPECT_EQ(d.column_display(3, 1), "3.00");
    EXPECT_EQ(d.column_display(3, 2), "1,234.0");
    EXPECT_EQ(d.column_display(3, 3), "-6.00");
    // A computed field's, made by Modify, in colours of its own per row.
    ASSERT_EQ(d.modify("create compute(band=detail expression=\"qty * 2\" format=\"[general]~tif(qty > 5, "
                       "'[blue]#,##0', '[red]0.000')\" x=\"1000\" y=\"4\" height=\"68\" width=\"300\" name=c_twice )"),
              "");
    EXPECT_EQ(d.describe("c_twice.format"), "[general]\tif(qty > 5, '[blue]#,##0', '[red]0.000')");
    const dw::DwObject& twice = *d.definition().object("c_twice");
    std::int32_t colour = -2;
    EXPECT_EQ(d.compute_display(twice, 1, &colour), "6.000");
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(d.compute_display(twice, 2, &colour), "2,468");
    EXPECT_EQ(colour, kBlue);
    // The text picture (and so the printed page) shows the same.
    const std::string picture = d.render_text();
    EXPECT_NE(picture.find("1,234.0"), std::string::npos) << picture;
    EXPECT_NE(picture.find("6.000"), std::string::npos) << picture;
    // An expression that calls no function the engine has is refused by
    // Modify, naming the clause, and the format stays.
    const std::string refused = d.modify("qty.format='0.00~tnosuch(qty)'");
    EXPECT_NE(refused.find("qty.format"), std::string::npos) << refused;
    EXPECT_NE(refused.find("nosuch"), std::string::npos) << refused;
    EXPECT_EQ(d.describe("qty.format"), "0.00\tif(qty > 5, \"#,##0.0\", \"0.00\")");
    // The object's own syntax: taken as Modify takes it, and a bad one
    // refused naming the format.
    dw::DataWindow copy;
    std::string err;
    ASSERT_EQ(copy.create(d.describe("datawindow.syntax"), &err), 1) << err;
    copy.SetItem(copy.InsertRow(0), "qty", Value::integer(7000));
    EXPECT_EQ(copy.describe("qty.format"), d.describe("qty.format"));
    EXPECT_EQ(copy.column_display(3, 1), "7,000.0");
    EXPECT_EQ(copy.compute_display(*copy.definition().object("c_twice"), 1), "14,000");
    const char* const bad = "release 9; datawindow(style=grid) table(column=(type=long name=qty)) "
                            "column(band=detail id=1 x=0 y=0 width=100 height=60 format=\"0~tnosuch(qty)\" name=qty)";
    EXPECT_EQ(copy.create(bad, &err), -1);
    EXPECT_NE(err.find("format"), std::string::npos) << err;
}

// --- under the user's hands ------------------------------------------------

// Amounts shown as a percent in the rows of kind "p" and as money in the
// others, dates in red, times of day on the twelve-hour clock and a note of
// at most four characters.
const char* const kAmounts = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
table(column=(type=char(1) name=kind )
 column=(type=decimal(4) name=amount )
 column=(type=date name=day )
 column=(type=time name=at )
 column=(type=decimal(2) name=big )
 column=(type=char(20) name=note ) )
text(band=header text="Kind" x="0" y="4" height="68" width="150" name=kind_t )
text(band=header text="Amount" x="150" y="4" height="68" width="400" name=amount_t )
text(band=header text="Day" x="550" y="4" height="68" width="400" name=day_t )
text(band=header text="At" x="950" y="4" height="68" width="300" name=at_t )
text(band=header text="Big" x="1250" y="4" height="68" width="350" name=big_t )
text(band=header text="Note" x="1600" y="4" height="68" width="300" name=note_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="150" name=kind )
column(band=detail id=2 tabsequence=20 x="150" y="4" height="68" width="400" alignment="1" format="#,##0.00~tif(kind = ~"p~", ~"[blue]0.00%~", ~"#,##0.00;[red](#,##0.00)~")" name=amount )
column(band=detail id=3 tabsequence=30 x="550" y="4" height="68" width="400" format="[red]yyyy-mm-dd" name=day )
column(band=detail id=4 tabsequence=40 x="950" y="4" height="68" width="300" format="h:mm am/pm" name=at )
column(band=detail id=5 tabsequence=50 x="1250" y="4" height="68" width="350" format="0.00E+00" name=big )
column(band=detail id=6 tabsequence=60 x="1600" y="4" height="68" width="300" format="@@@@" name=note )
)SYN";

class W : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    W() {
        set_size(2100, 700);
        dw_1->Resize(2000, 76 * 5);
    }
};

class FormatsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_amounts", kAmounts), "");
        ASSERT_EQ(g->set_DataObject("d_amounts").get(), 1);
        const struct {
            const char* kind;
            const char* amount;
            const char* day;
            const char* at;
            const char* big;
            const char* note;
        } rows[] = {{"p", "0.0725", "2024-05-01", "13:05:00", "1234.5", ""},
                    {"n", "1234.5", "2024-12-31", "00:30:00", "-0.02", ""},
                    {"n", "-20", "2025-01-02", "12:00:00", "0", "仓库一号仓"}};
        for (const auto& r : rows) {
            const long at = g->InsertRow(0).get();
            dw::DataWindow& d = g->core();
            d.SetItem(at, "kind", Value::string(r.kind));
            d.SetItem(at, "amount", Value::string(r.amount));
            d.SetItem(at, "day", Value::string(r.day));
            d.SetItem(at, "at", Value::string(r.at));
            d.SetItem(at, "big", Value::string(r.big));
            if (*r.note) d.SetItem(at, "note", Value::string(r.note));
        }
        g->ResetUpdate();
        g->SetFocus();
    }
    // The control's pixels as the paint cycle alone left them.
    gfx::Surface cycle() {
        w->paint_pending();
        const gfx::Rect r = g->surface_rect();
        gfx::Surface s(r.width(), r.height());
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) s.set_pixel(x, y, w->surface().pixel(r.left + x, r.top + y));
        return s;
    }
    // Pixels of about colour `want` in a column's cell of a row (pixels:
    // 8 px = 35 LU across, 4 LU a pixel down).
    static int ink(const gfx::Surface& s, int x0_lu, int x1_lu, long row, gfx::Rgb want) {
        int n = 0;
        for (int y = static_cast<int>(row) * 19; y < static_cast<int>(row + 1) * 19; ++y)
            for (int x = x0_lu * 8 / 35; x < x1_lu * 8 / 35 && x < s.width(); ++x) {
                const gfx::Rgb p = s.pixel(x, y);
                n += std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 90;
            }
        return n;
    }
    std::string shown(long row, const char* col) {
        dw::DataWindow& d = g->core();
        return d.column_display(d.definition().column_index(col), row);
    }
    std::string item(long row, const char* col) {
        auto v = g->core().GetItem(row, std::string_view(col));
        return !v ? "?" : v->is_null() ? "<null>" : v->text();
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        user.journal().clear();
        return out;
    }
    void click(long row, int x_lu) { user.click(*g, x_lu, 76 * static_cast<int>(row) + 38); }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w = ui::OpenNew<W>();
    ui::DataWindowControl* g = w->dw_1;
};

// What each cell shows and in which colour, drawn by the paint cycle; a
// value typed as its row's format shows it is taken (a percent in the
// percent row, money with grouping commas in the others), also mid-way
// through the typing the field shows what was typed.
TEST_F(FormatsOnScreen, EachRowShowsAndTakesItsOwnFormat) {
    EXPECT_EQ(shown(1, "amount"), "7.25%");
    EXPECT_EQ(shown(2, "amount"), "1,234.50");
    EXPECT_EQ(shown(3, "amount"), "(20.00)");
    EXPECT_EQ(shown(1, "day"), "2024-05-01");
    EXPECT_EQ(shown(1, "at"), "1:05 pm");
    EXPECT_EQ(shown(2, "at"), "12:30 am");
    EXPECT_EQ(shown(1, "big"), "1.23E+03");
    EXPECT_EQ(shown(2, "big"), "-2.00E-02");
    EXPECT_EQ(shown(3, "note"), "仓库一号");  // four whole characters
    const std::string picture = g->core().render_text();
    EXPECT_NE(picture.find("仓库一号"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("仓库一号仓"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("[red]"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("~t"), std::string::npos) << picture;

    const gfx::Surface before = cycle();
    EXPECT_TRUE(ui::write_png(before, rt::String::from_utf8(::testing::TempDir() + "dw_formats_cycle.png")));
    // The dates in red, the percent in blue, the negative amount in red,
    // the money of row 2 and the times in the column's black.
    const gfx::Rgb red{255, 0, 0}, blue{0, 0, 255};
    EXPECT_GT(ink(before, 550, 950, 1, red), 5);
    EXPECT_GT(ink(before, 550, 950, 3, red), 5);
    EXPECT_GT(ink(before, 150, 550, 1, blue), 5);
    EXPECT_EQ(ink(before, 150, 550, 1, red), 0);
    EXPECT_GT(ink(before, 150, 550, 3, red), 5);
    EXPECT_EQ(ink(before, 150, 550, 2, red) + ink(before, 150, 550, 2, blue), 0);
    EXPECT_EQ(ink(before, 950, 1250, 1, red) + ink(before, 950, 1250, 1, blue), 0);

    // A percent typed into the percent row, mid-way and accepted.
    click(1, 350);
    EXPECT_EQ(g->GetText().str(), "0.0725");  // the field holds the value without the format
    g->SelectText(1, 100);
    user.type("8.5%");
    const gfx::Surface typing = cycle();
    EXPECT_TRUE(ui::write_png(typing, rt::String::from_utf8(::testing::TempDir() + "dw_formats_typing.png")));
    EXPECT_EQ(g->GetText().str(), "8.5%");
    user.press(Tab);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(1, "amount"), "0.085");
    EXPECT_EQ(shown(1, "amount"), "8.50%");
    // Money with its commas in a money row; a percent there is no amount.
    click(2, 350);
    g->SelectText(1, 100);
    user.type("2,000.25");
    user.press(Tab);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(2, "amount"), "2000.25");
    click(2, 350);
    g->SelectText(1, 100);
    user.type("9%");
    user.press(Tab);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(item(2, "amount"), "2000.25");
    EXPECT_EQ(g->GetText().str(), "9%");  // kept to be mended
    g->SelectText(1, 100);
    user.type("3");
    user.press(Tab);
    EXPECT_EQ(item(2, "amount"), "3");
    // A twelve-hour time and a number in exponent form typed as shown.
    click(3, 1100);
    g->SelectText(1, 100);
    user.type("1:45 pm");
    user.press(Tab);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(3, "at"), "13:45:00");
    EXPECT_EQ(shown(3, "at"), "1:45 pm");
    g->SelectText(1, 100);
    user.type("2.5E+02");
    user.press(Tab);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(3, "big"), "250");
    // Quoted text of a number format is typed as shown, or left out.
    ASSERT_EQ(g->Modify("big.format='#,##0\" 件\"'").str(), "");
    EXPECT_EQ(shown(3, "big"), "250 件");
    click(3, 1400);
    g->SelectText(1, 100);
    user.type("1,250 件");
    EXPECT_TRUE(ui::write_png(cycle(), rt::String::from_utf8(::testing::TempDir() + "dw_formats_typing_quoted.png")));
    user.press(Tab);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(3, "big"), "1250");
    EXPECT_EQ(shown(3, "big"), "1,250 件");
    click(3, 1400);
    g->SelectText(1, 100);
    user.type("75");
    user.press(Tab);
    EXPECT_EQ(item(3, "big"), "75");
    EXPECT_EQ(shown(3, "big"), "75 件");
    const gfx::Surface after = cycle();
    EXPECT_TRUE(ui::write_png(after, rt::String::from_utf8(::testing::TempDir() + "dw_formats_typed.png")));
    EXPECT_GT(ink(after, 150, 550, 1, blue), 5);

    // The preview draws the page by the same formats.
    ASSERT_EQ(g->Modify("datawindow.print.preview=yes").str(), "");
    const gfx::Surface preview = cycle();
    EXPECT_TRUE(ui::write_png(preview, rt::String::from_utf8(::testing::TempDir() + "dw_formats_preview.png")));
    int red_ink = 0, blue_ink = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            const gfx::Rgb p = preview.pixel(x, y);
            red_ink += p.r > 180 && p.g < 90 && p.b < 90;
            blue_ink += p.b > 180 && p.r < 90 && p.g < 90;
        }
    EXPECT_GT(red_ink, 10);
    EXPECT_GT(blue_ink, 10);
}

// The values of the edit styles' settings are checked as every other value
// Modify takes: a value that is none of the setting's is refused naming the
// setting and changes nothing, not even the column's edit style; the path
// goes on after it (typing as before, then the setting taken).
TEST_F(FormatsOnScreen, EditStyleSettingsTakeOnlyTheirValues) {
    dw::DataWindow& d = g->core();
    const struct {
        const char* request;
        const char* named;  // "" when taken
        const char* path;
        const char* answer;
    } cases[] = {
        {"note.edit.case=bogus", "edit.case", "note.edit.style", "edit"},
        {"note.ddlb.case=sideways", "ddlb.case", "note.edit.style", "edit"},
        {"note.dddw.case=1", "dddw.case", "note.edit.style", "edit"},
        {"day.editmask.autoskip=maybe", "editmask.autoskip", "day.edit.style", "edit"},
        {"note.checkbox.threestates=2", "checkbox.threestates", "note.edit.style", "edit"},
        {"note.checkbox.lefttext=perhaps", "checkbox.lefttext", "note.edit.style", "edit"},
        {"note.dddw.autoretrieve=x", "dddw.autoretrieve", "note.edit.style", "edit"},
        {"note.dddw.percentwidth=wide", "dddw.percentwidth", "note.edit.style", "edit"},
        {"note.radiobuttons.columns=-1", "radiobuttons.columns", "note.edit.style", "edit"},
        {"day.editmask.spinincr=x", "editmask.spinincr", "day.edit.style", "edit"},
        {"note.edit.readonly=x", "edit.readonly", "note.edit.readonly", "!"},
        {"kind.edit.case=Upper", "", "kind.edit.case", "upper"},
        {"kind.edit.autoselect=YES", "", "kind.edit.autoselect", "yes"},
    };
    for (const auto& c : cases) {
        const std::string before = d.describe("datawindow.syntax");
        const std::string r = d.modify(c.request);
        if (*c.named) {
            EXPECT_NE(r.find(c.named), std::string::npos) << c.request << " -> " << r;
            EXPECT_EQ(d.describe("datawindow.syntax"), before) << c.request;
        } else {
            EXPECT_EQ(r, "") << c.request;
        }
        EXPECT_EQ(d.describe(c.path), c.answer) << c.request;
    }
    // Typing after the refusals: the note takes the letters as typed.
    click(1, 1750);
    ASSERT_EQ(g->GetColumnName().str(), "note");
    user.type("abc");
    user.press(Tab);
    EXPECT_EQ(item(1, "note"), "abc");
    EXPECT_EQ(g->Modify("note.edit.case=upper").str(), "");
    click(2, 1750);
    user.type("abc");
    user.press(Tab);
    EXPECT_EQ(item(2, "note"), "ABC");
}

// --- on paper --------------------------------------------------------------

// Printed to a file once: the texts each row's format writes, the colours
// of their sections, no colour name and no expression on the page.
TEST_F(FormatsOnScreen, PrintedAsShown) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("partsbin_formats_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "formats.pdf").string();
    win32::spooler().reset();
    ASSERT_EQ(g->Modify(rt::String("datawindow.print.filename='" + file + "'")).str(), "");
    ASSERT_EQ(g->core().Print(), 1);
    const std::string pdf = outside::slurp(file);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    const std::string text = outside::run("pdftotext -layout '" + file + "' -");
    for (const char* want : {"7.25%", "1,234.50", "(20.00)", "2024-05-01", "1:05 pm", "12:30 am", "1.23E+03", "-2.00E-02"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    // The note's four whole characters, never half of the fifth.
    EXPECT_NE(text.find(rt::String("仓库一号").to_utf8()), std::string::npos) << text;
    EXPECT_EQ(text.find(rt::String("仓库一号仓").to_utf8()), std::string::npos) << text;
    EXPECT_EQ(text.find("red"), std::string::npos) << text;
    EXPECT_EQ(text.find("if("), std::string::npos) << text;
    const auto page = outside::pdf_page_picture(file, 1, 96);
    ASSERT_TRUE(page);
    page->write_png(::testing::TempDir() + "dw_formats_page.png");
    int red = 0, blue = 0;
    for (int y = 0; y < page->height(); ++y)
        for (int x = 0; x < page->width(); ++x) {
            const gfx::Rgb c = page->pixel(x, y);
            red += c.r > 180 && c.g < 90 && c.b < 90;
            blue += c.b > 180 && c.r < 90 && c.g < 90;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
    win32::spooler().reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// --- initial values --------------------------------------------------------

const char* const kInitials = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=id )
 column=(type=long name=qty initial="7" )
 column=(type=date name=rq initial="today" )
 column=(type=datetime name=ts initial=" TODAY " )
 column=(type=timestamp name=stamp initial="today" )
 column=(type=time name=at initial="12:30:00" )
 column=(type=char(10) name=note initial="today" )
 column=(type=long name=none initial="" ) )
column(band=detail id=2 tabsequence=10 x="0" y="4" height="68" width="200" name=qty )
column(band=detail id=3 tabsequence=20 x="200" y="4" height="68" width="300" name=rq )
)SYN";

// An initial value of its column's type fills a new row; "today" is the
// day (for a date-time, the moment) the row is inserted, by the
// application's clock.
TEST(InitialValues, ANewRowTakesThemTodayByTheClock) {
    rt::Application app;
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 5, 1), rt::Time(13, 5, 9))));
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kInitials, &err), 1) << err;
    auto row = [&](long r) {
        std::string out;
        for (const char* c : {"id", "qty", "rq", "ts", "stamp", "at", "note", "none"}) {
            const auto v = d.GetItem(r, std::string_view(c));
            out += (out.empty() ? "" : "|") + (!v ? "?" : v->is_null() ? std::string("-") : v->text());
        }
        return out;
    };
    ASSERT_EQ(d.InsertRow(0), 1);
    EXPECT_EQ(row(1), "-|7|2024-05-01|2024-05-01 13:05:09|2024-05-01 13:05:09|12:30:00|today|-");
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 5, 2), rt::Time(0, 0, 1))));
    ASSERT_EQ(d.InsertRow(1), 1);
    EXPECT_EQ(row(1), "-|7|2024-05-02|2024-05-02 00:00:01|2024-05-02 00:00:01|12:30:00|today|-");
    EXPECT_EQ(row(2), "-|7|2024-05-01|2024-05-01 13:05:09|2024-05-01 13:05:09|12:30:00|today|-");
    // Modify changes what the next new row takes, through the column's
    // object or its number.
    ASSERT_EQ(d.modify("qty.initial='12' #6.initial='08:00' rq.initial='2024-06-01' #8.initial='-3'"), "");
    EXPECT_EQ(d.describe("qty.initial"), "12");
    EXPECT_EQ(d.describe("#6.initial"), "08:00");
    ASSERT_EQ(d.InsertRow(0), 3);
    EXPECT_EQ(row(3), "-|12|2024-06-01|2024-05-02 00:00:01|2024-05-02 00:00:01|08:00:00|today|-3");
    // The object's syntax keeps them.
    dw::DataWindow copy;
    ASSERT_EQ(copy.create(d.describe("datawindow.syntax"), &err), 1) << err;
    EXPECT_EQ(copy.describe("qty.initial"), "12");
    EXPECT_EQ(copy.describe("ts.initial"), " TODAY ");
}

// An initial value that is no value of its column is refused, naming
// initial, where the object is made and by Modify; nothing changes.
TEST(InitialValues, OneThatIsNoValueOfItsColumnIsRefused) {
    rt::Application app;
    const struct {
        const char* column;
    } bad[] = {{"type=long name=qty initial=\"abc\""},   {"type=long name=qty initial=\"1.5\""},
               {"type=int name=qty initial=\"70000\""},  {"type=time name=at initial=\"today\""},
               {"type=date name=rq initial=\"2024-02-30\""}, {"type=decimal(2) name=amount initial=\"1e5\""},
               {"type=datetime name=ts initial=\"yesterday\""}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.column);
        const std::string syntax = std::string("release 9; datawindow(style=grid) table(column=(") + b.column + ") )";
        dw::DataWindow d;
        std::string err;
        EXPECT_EQ(d.create(syntax, &err), -1);
        EXPECT_NE(err.find("initial"), std::string::npos) << err;
        EXPECT_NE(dw::registry().add("d_bad_initial", syntax).find("initial"), std::string::npos);
        EXPECT_FALSE(dw::registry().contains("d_bad_initial"));
    }
    dw::DataWindow d;
    std::string err;
    ASSERT_EQ(d.create(kInitials, &err), 1) << err;
    for (const char* request : {"qty.initial='abc'", "at.initial='today'", "rq.initial='tomorrow'", "#1.initial='x'",
                                "qty.initial='99999999999'"}) {
        const std::string before = d.describe("datawindow.syntax");
        const std::string r = d.modify(request);
        EXPECT_NE(r.find("initial"), std::string::npos) << request << " -> " << r;
        EXPECT_EQ(d.describe("datawindow.syntax"), before) << request;
    }
    EXPECT_EQ(d.describe("qty.initial"), "7");
    EXPECT_EQ(d.describe("at.initial"), "12:30:00");
    // A refused value stops nothing: the next row takes the values there.
    ASSERT_EQ(d.InsertRow(0), 1);
    EXPECT_EQ(d.GetItem(1, std::string_view("qty"))->text(), "7");
}

}  // namespace
