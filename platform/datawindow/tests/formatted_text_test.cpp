// A text written by a display format, read back as the value it stands
// for (what the edit field takes when the operator types a value as the
// cell shows it): every value through every format comes back unchanged; a
// text that does not follow the format, or reads to no one value, is none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/datawindow/value.h"
#include "platform/runtime/datetime.h"

namespace {

using dw::ColType;
using dw::Value;

constexpr const char* kNone = nullptr;

struct Case {
    const char* type;
    const char* format;
    const char* text;
    const char* value;  // the value's own text (coerced to the type); kNone: no value
};

const Case kCases[] = {
    // Numbers: grouping commas where the mask groups, three digits a group.
    {"decimal(2)", "#,##0.00", "1,234.60", "1234.6"},
    {"decimal(2)", "#,##0.00", " 1,234.60 ", "1234.6"},
    {"decimal(2)", "#,##0.00", "-1,234.60", "-1234.6"},
    {"decimal(2)", "#,##0.00", "1,234,567.891", "1234567.89"},
    {"decimal(2)", "#,##0.00", "12,34.60", kNone},
    {"decimal(2)", "#,##0.00", "1,2345.60", kNone},
    {"decimal(2)", "#,##0.00", "1234,567.00", kNone},
    {"decimal(2)", "#,##0.00", ",123.00", kNone},
    {"decimal(2)", "#,##0.00", "1,234.", "1234"},
    {"decimal(2)", "#,##0.00", "1,234.6,0", kNone},
    {"decimal(2)", "0.00", "1,234.60", kNone},  // the mask does not group
    {"decimal(2)", "#,##0.00", "", kNone},
    {"decimal(2)", "#,##0.00", "abc", kNone},
    {"long", "#,##0", "1,234,567", "1234567"},
    {"long", "#,##0", "-1,234,567", "-1234567"},
    {"long", "#,##0", "1,234.5", kNone},
    {"long", "#,##0", "99,999,999,999", kNone},  // beyond a long
    {"longlong", "#,##0", "9,223,372,036,854,775,807", "9223372036854775807"},
    // A currency sign, a percent sign, a negative section.
    {"decimal(2)", "$#,##0.00", "$1,000.00", "1000"},
    {"decimal(2)", "$#,##0.00", "-$5.00", "-5"},
    {"decimal(2)", "$#,##0.00", "1,000.00", "1000"},
    {"decimal(2)", "$#,##0.00", "$-$5.00", kNone},
    {"decimal(2)", "￥#,##0.00", "￥1,000.00", "1000"},
    {"decimal(2)", "$#,##0.00;($#,##0.00)", "($12.50)", "-12.5"},
    {"decimal(2)", "$#,##0.00;($#,##0.00)", "$12.50", "12.5"},
    {"decimal(2)", "$#,##0.00;($#,##0.00)", "(-$12.50)", kNone},
    {"decimal(2)", "$#,##0.00;($#,##0.00)", "($-12.50)", kNone},
    // A percent is the value times 100: its text read back is divided by
    // 100; a number typed without the sign is the value itself.
    {"decimal(4)", "0.00%", "7.25%", "0.0725"},
    {"decimal(4)", "0.00%", "-7.25%", "-0.0725"},
    {"decimal(4)", "0.00%", "0.5%", "0.005"},
    {"decimal(4)", "0.00%", "1,234%", kNone},
    {"decimal(4)", "#,##0%", "1,234%", "12.34"},
    {"long", "0%", "300%", "3"},
    {"long", "0%", "50%", kNone},  // half is no whole number
    // Sections: a negative one without sign text of its own reads as the
    // positive number; the zero and null sections' texts.
    {"decimal(2)", "#,##0.00;#,##0.00", "1,234.50", "1234.5"},
    {"decimal(2)", "#,##0.00;#,##0.00", "-1,234.50", "-1234.5"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "(5.00)", "-5"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "-", "0"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "5.00", "5"},
    {"decimal(2)", "#,##0.00;欠#,##0.00", "欠5.00", "-5"},
    {"long", "000000", "000005", "5"},
    {"date", "yyyy/dd/mm", "2026/03/04", "2026-04-03"},
    {"date", "yyyy/dd/mm;(none)", "2026/03/04", "2026-04-03"},
    {"date", "mm/dd/yyyy", "03/04/2026", "2026-03-04"},
    {"number", "#,##0.00 元", "1,234.50 元", "1234.5"},
    // Dates and times by their parts.
    {"date", "yyyy年mm月dd日", "2026年01月05日", "2026-01-05"},
    {"date", "yyyy年mm月dd日", "2026年1月5日", "2026-01-05"},
    {"date", "yyyy年mm月dd日", "2026年01月05", kNone},
    {"date", "dd/mm/yyyy", "07/03/2026", "2026-03-07"},
    {"date", "dd/mm/yyyy", "7/3/2026", "2026-03-07"},
    {"date", "dd/mm/yyyy", "31/02/2026", kNone},
    {"date", "dd/mm/yyyy", "07/03/26", kNone},
    {"date", "dd/mm/yyyy", "07/03/20266", kNone},
    {"date", "dd/mm/yyyy", "07/03/2026 10:00", kNone},
    {"date", "dd/mm/yyyy", "007/03/2026", kNone},
    {"date", "dd/mm/yy", "07/03/26", kNone},  // which century?
    {"date", "mm/dd", "03/07", kNone},        // which year?
    {"date", "dd-mmm-yyyy", "07-Mar-2026", "2026-03-07"},
    {"date", "dd-mmm-yyyy", "07-mar-2026", "2026-03-07"},
    {"date", "dd-mmm-yyyy", "07-Mrz-2026", kNone},
    {"date", "[longdate]", "Saturday, March 7, 2026", "2026-03-07"},
    {"date", "[longdate]", "Friday, March 7, 2026", kNone},  // not that day's weekday
    {"date", "[shortdate]", "2026-03-07", "2026-03-07"},
    {"date", "dd/mm/yyyy hh:mm", "07/03/2026 00:00", kNone},  // a date has no time
    {"date", "hh:mm", "10:00", kNone},
    {"datetime", "dd/mm/yyyy hh:mm", "07/03/2026 14:05", "2026-03-07 14:05:00"},
    {"datetime", "dd/mm/yyyy", "07/03/2026", "2026-03-07 00:00:00"},
    {"datetime", "dd/mm/yyyy hh:mm:ss", "07/03/2026 24:00:00", kNone},
    {"datetime", "[shortdate] [time]", "2026-03-07 14:05:09", "2026-03-07 14:05:09"},
    {"datetime", "yyyy-mm-dd hh:mm:ss.ffffff", "2026-03-07 14:05:09.000250", "2026-03-07 14:05:09.000250"},
    {"time", "hh时mm分", "14时05分", "14:05:00"},
    {"time", "hh:mm", "25:00", kNone},
    {"time", "h:mm:ss", "9:05:07", "09:05:07"},
    // Twelve-hour times, with the half of the day in any letter case.
    {"time", "h:mm am/pm", "1:05 pm", "13:05:00"},
    {"time", "h:mm am/pm", "1:05 PM", "13:05:00"},
    {"time", "h:mm am/pm", "12:05 am", "00:05:00"},
    {"time", "h:mm am/pm", "12:05 pm", "12:05:00"},
    {"time", "h:mm am/pm", "13:05 pm", kNone},
    {"time", "h:mm am/pm", "0:05 am", kNone},
    {"time", "h:mm am/pm", "1:05", kNone},
    {"time", "h:mm am/pm", "1:05 xm", kNone},
    {"time", "h:mm a/p", "1:05 p", "13:05:00"},
    {"datetime", "mm/dd/yyyy hh:mm AM/PM", "05/01/2024 11:30 PM", "2024-05-01 23:30:00"},
    // Quoted text and a character after a backslash are typed as shown.
    {"date", "yyyy\"年\"mm\"月\"dd\"日\"", "2024年05月01日", "2024-05-01"},
    {"date", "yyyy\"年\"mm\"月\"dd\"日\"", "2024\"年\"05\"月\"01\"日\"", kNone},
    {"date", "yyyy\"y\"mm\\d dd", "2024y05d 01", "2024-05-01"},
    {"date", "mm\"s\"/dd/yyyy", "05s/01/2024", "2024-05-01"},
    {"date", "mm\"s\"/dd/yyyy", "05/01/2024", kNone},
    {"time", "hh\\hmm\"m\"", "13h05m", "13:05:00"},
    {"time", "h:mm \"am/pm\"", "1:05 am/pm", "01:05:00"},
    {"time", "h:mm \"am/pm\"", "1:05 pm", kNone},
    {"datetime", "yyyy-mm-dd\" at \"hh:mm", "2024-05-01 at 13:05", "2024-05-01 13:05:00"},
    // A colour section is no part of the text.
    {"date", "[red]yyyy-mm-dd", "2024-05-01", "2024-05-01"},
    {"date", "[red]yyyy-mm-dd", "[re1]2024-05-01", kNone},
    {"datetime", "[Blue][shortdate] [time]", "2024-05-01 10:00:00", "2024-05-01 10:00:00"},
    // Numbers in exponent form.
    {"decimal(2)", "0.00E+00", "1.23E+03", "1230"},
    {"decimal(4)", "0.00E+00", "-4.5E-02", "-0.045"},
    {"decimal(2)", "0.00E+00", "1.5e2", "150"},
    {"decimal(2)", "0.00E+00", "1.23E+400", kNone},
    {"decimal(2)", "0.00E+00", "1.2.3E+03", kNone},
    {"decimal(2)", "0.00E+00", "E+03", kNone},
    {"decimal(2)", "0.00E+00", "1.23E", kNone},
    {"long", "0.00E+00", "1.5E+00", kNone},
    {"decimal(2)", "[red]0.00E+00;[blue](0.00E+00)", "(1.23E+03)", "-1230"},
    {"decimal(2)", "$0.00E+00", "$1.23E+03", "1230"},
    // No format to read, and text columns, whose text is their value.
    {"date", "[general]", "2026-03-07", kNone},
    {"decimal(2)", "", "1,234.60", kNone},
    {"char(10)", "@@@-@@@", "123-456", kNone},
};

TEST(FormattedText, ReadsBackToOneValueOrNone) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.format + " \"" + c.text + "\"");
        const std::optional<ColType> t = ColType::parse(c.type);
        ASSERT_TRUE(t);
        const std::optional<Value> v = dw::read_formatted(c.text, c.format, *t);
        if (!c.value) {
            EXPECT_FALSE(v) << v->text();
            continue;
        }
        ASSERT_TRUE(v);
        const std::optional<Value> want = dw::coerce(Value::string(c.value), *t);
        ASSERT_TRUE(want);
        EXPECT_TRUE(v->same(*want)) << v->text() << " is not " << want->text();
        EXPECT_EQ(v->kind(), want->kind());
    }
}

// Every value through every format of its kind, and back.
TEST(FormattedText, WhatAFormatWritesReadsBackUnchanged) {
    const ColType dec2 = *ColType::parse("decimal(2)");
    const ColType whole = *ColType::parse("long");
    for (const char* format : {"#,##0.00", "$#,##0.00;($#,##0.00)", "0.00%", "￥#,##0.00", "#,##0.00;-#,##0.00",
                               "#,##0", "[general]", "0.000000000E+00", "[red]#,##0.00", "#,##0 件"}) {
        const bool decimals = std::string(format).find(".00") != std::string::npos;
        for (const char* number : {"0", "5", "-5", "999", "1000", "-1234.6", "1234567.89", "-100000", "2147483647"}) {
            const ColType& t = decimals ? dec2 : whole;
            const std::optional<Value> v = dw::coerce(Value::string(number), t);
            if (!v) continue;  // no whole number
            const std::string text = dw::format_value(*v, format);
            SCOPED_TRACE(std::string(format) + " " + number + " -> " + text);
            std::optional<Value> back = dw::read_formatted(text, format, t);
            if (!back) back = dw::coerce(Value::string(text), t);  // [general]: the text itself
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->same(*v)) << back->text();
        }
    }
    // Each value through the formats that write all of it.
    const char* const dates[] = {"yyyy年mm月dd日", "dd/mm/yyyy", "[shortdate]", "dddd, mmmm d, yyyy", "d-mmm-yyyy",
                                 "[red]yyyy-mm-dd", "[BLUE]dd/mm/yyyy;[red]none", "\"day \"d\" of \"mmmm\\, yyyy"};
    const char* const datetimes[] = {"mm/dd/yyyy hh:mm:ss", "[shortdate] [time]", "yyyy年m月d日 h时m分s秒",
                                     "mm/dd/yyyy h:mm:ss AM/PM", "[green]yyyy-mm-dd hh:mm:ss a/p",
                                     "yyyy\"y\"mm\"m\"dd\"d\" hh\"h\"mm\"m\"ss\"s\""};
    const char* const times[] = {"hh:mm:ss", "h时m分s秒", "[time]", "h:mm:ss am/pm", "[Red]hh:mm:ss A/P",
                                 "hh\\hmm\\mss\\s"};
    const struct {
        const char* type;
        const char* value;
    } moments[] = {{"date", "2026-01-05"}, {"date", "0001-01-01"}, {"date", "9999-12-31"}, {"date", "2024-02-29"},
                   {"datetime", "2026-03-07 14:05:09"}, {"datetime", "1999-12-31 23:59:59"},
                   {"time", "00:00:00"}, {"time", "23:59:59"}};
    for (const auto& m : moments) {
        const ColType t = *ColType::parse(m.type);
        const std::optional<Value> v = dw::coerce(Value::string(m.value), t);
        ASSERT_TRUE(v);
        const std::string type = m.type;
        std::vector<const char*> formats(std::begin(dates), std::end(dates));
        if (type == "datetime") formats.assign(std::begin(datetimes), std::end(datetimes));
        if (type == "time") formats.assign(std::begin(times), std::end(times));
        for (const char* format : formats) {
            const std::string text = dw::format_value(*v, format);
            SCOPED_TRACE(std::string(format) + " " + m.value + " -> " + text);
            const std::optional<Value> back = dw::read_formatted(text, format, t);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->same(*v)) << back->text();
        }
    }
}

}  // namespace
