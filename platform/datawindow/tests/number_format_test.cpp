// Number formats of up to four sections (positive; negative; zero; null): what
// each shows for a value, and the text it shows read back as the same value,
// by the display (format_value), the reader of typed text (read_formatted)
// and the expression function string(value, format) alike.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/datawindow/value.h"
#include "platform/runtime/application.h"

namespace {

using dw::ColType;
using dw::Value;

// A value of a column type from its own text; null for "<null>".
Value value_of(const char* type, const char* text) {
    if (std::string(text) == "<null>") return Value();
    const std::optional<ColType> t = ColType::parse(type);
    EXPECT_TRUE(t) << type;
    const std::optional<Value> v = t ? dw::coerce(Value::string(text), *t) : std::nullopt;
    EXPECT_TRUE(v) << type << " " << text;
    return v ? *v : Value();
}

struct Shown {
    const char* type;
    const char* format;
    const char* value;
    const char* text;
};

const Shown kShown[] = {
    // '%' shows the value times 100.
    {"decimal(4)", "0.00%", "0.0725", "7.25%"},
    {"number", "0.00%", "0.0725", "7.25%"},
    {"number", "0%", "1", "100%"},
    {"decimal(4)", "#,##0.0%", "-12.3456", "-1,234.6%"},
    {"long", "0%", "3", "300%"},
    // Each '0' shows a digit, padding with zeros; a '#' after the point
    // shows a digit only where the number has one.
    {"long", "000000", "5", "000005"},
    {"long", "000000", "-5", "-000005"},
    {"long", "000000", "1234567", "1234567"},
    {"decimal(2)", "00.00", "5.5", "05.50"},
    {"decimal(4)", "0.0#", "1.5", "1.5"},
    {"decimal(4)", "0.0#", "1.25", "1.25"},
    {"decimal(4)", "0.0#", "1", "1.0"},
    {"decimal(4)", "#,##0.##", "1234", "1,234"},
    {"decimal(2)", "#,##0.00", "1234.5", "1,234.50"},
    // The sections: positive; negative; zero; null.
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "-5", "(5.00)"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "0", "-"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-", "1234.5", "1,234.50"},
    {"decimal(2)", "#,##0.00;(#,##0.00);-;无", "<null>", "无"},
    {"decimal(2)", "#,##0.00;(#,##0.00);零", "0", "零"},
    {"decimal(2)", "#,##0.00;#,##0.00", "-1234.5", "1,234.50"},
    {"decimal(2)", "#,##0.00;-#,##0.00", "-1234.5", "-1,234.50"},
    {"decimal(2)", "#,##0.00", "<null>", ""},
    {"long", "0;负0", "-3", "负3"},
    {"decimal(2)", "￥#,##0.00", "1234.5", "￥1,234.50"},
    // A section's colour is not part of its text.
    {"decimal(2)", "$#,##0.00;[RED]($#,##0.00)", "-1234.5", "($1,234.50)"},
    {"decimal(2)", "[Blue]#,##0.00;[red]-#,##0.00;[GREEN]零;[yellow]无", "0", "零"},
    {"decimal(2)", "[Blue]#,##0.00;[red]-#,##0.00;[GREEN]零;[yellow]无", "<null>", "无"},
    {"long", "[MAGENTA]0", "-3", "-3"},
    // Reals round half away from zero on their shortest text, as decimals do.
    {"number", "0", "2.5", "3"},
    {"number", "0", "-2.5", "-3"},
    {"number", "0", "0.5", "1"},
    {"number", "0.00", "1.005", "1.01"},
    {"number", "0.00", "0.125", "0.13"},
    {"number", "0.00", "-0.125", "-0.13"},
    {"number", "#,##0.0", "9999.95", "10,000.0"},
    {"number", "0.00", "1.004999", "1.00"},
    {"decimal(2)", "0", "12.5", "13"},
    // A pattern that starts at its point shows the fraction.
    {"number", ".00", "0.5", ".50"},
    {"decimal(2)", ".00", "0.5", ".50"},
    {"decimal(2)", ".00", "1.5", "1.50"},
    {"decimal(2)", ".00", "-0.5", "-.50"},
    {"decimal(2)", "$.00", "0.25", "$.25"},
    {"date", "yyyy/mm/dd;(none)", "<null>", "(none)"},
    {"date", "yyyy/dd/mm;(none)", "2026-03-04", "2026/04/03"},
};

TEST(NumberFormats, EachSectionShowsItsOwnValues) {
    rt::Application app;
    dwtest::register_fixtures();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    d.InsertRow(0);
    for (const Shown& c : kShown) {
        SCOPED_TRACE(std::string(c.type) + " " + c.format + " " + c.value);
        const Value v = value_of(c.type, c.value);
        EXPECT_EQ(dw::format_value(v, c.format), c.text);
        // The expression function writes the same text.
        const std::string literal = v.is_null() ? "" : v.text();
        if (v.is_number()) {
            EXPECT_EQ(d.evaluate("string(" + literal + ", '" + c.format + "')", 1), c.text);
        }
    }
}

// Every value through every format, and back: the reader takes the text the
// display writes as the value written (the values show all their digits).
TEST(NumberFormats, WhatEachFormatShowsReadsBackUnchanged) {
    const struct {
        const char* type;
        const char* format;
    } formats[] = {
        {"decimal(4)", "0.00%"},
        {"decimal(4)", "#,##0.00%"},
        {"decimal(4)", "0.00%;(0.00%)"},
        {"decimal(4)", "0.0000"},
        {"decimal(4)", "0.00##"},
        {"long", "000000"},
        {"long", "#,##0;(#,##0);-"},
        {"long", "0;负0;零;无"},
        {"decimal(2)", "#,##0.00;#,##0.00"},
        {"decimal(2)", "#,##0.00;(#,##0.00);-"},
        {"decimal(2)", "#,##0.00;(#,##0.00);-;n/a"},
        {"decimal(2)", "$#,##0.00;($#,##0.00)"},
        {"decimal(2)", "￥#,##0.00"},
        {"decimal(2)", "#,##0.00 元;欠 #,##0.00 元"},
        {"decimal(2)", "00.00"},
        {"decimal(2)", "$#,##0.00;[RED]($#,##0.00)"},
        {"decimal(2)", "[BLUE]#,##0.00;[red]-#,##0.00;[Green]零;[YELLOW]无"},
        {"decimal(2)", ".00"},
        {"number", "0.0"},
        {"number", "0.000%"},
        {"number", "#,##0.###"},
    };
    const char* const values[] = {"0", "1", "5", "-5", "0.25", "-0.07", "12.5", "999", "1000", "-1234.5",
                                  "123456.78", "-100000", "0.0725", "0.0001", "<null>"};
    for (const auto& f : formats) {
        const ColType t = *ColType::parse(f.type);
        const std::string format = f.format;
        // The places after the point the format shows of a value.
        const std::size_t dot = format.find('.');
        int places = format.find('%') != std::string::npos ? 2 : 0;
        for (std::size_t i = dot; dot != std::string::npos && ++i < format.size() && (format[i] == '0' || format[i] == '#');)
            ++places;
        for (const char* text : values) {
            const std::optional<Value> v =
                std::string(text) == "<null>" ? Value() : dw::coerce(Value::string(text), t);
            if (!v) continue;  // no whole number
            const std::string shown = dw::format_value(*v, format);
            SCOPED_TRACE(format + " " + text + " -> \"" + shown + "\"");
            if (v->is_null() && shown.empty()) continue;  // an empty field is null
            const std::optional<Value> back = dw::read_formatted(shown, format, t);
            ASSERT_TRUE(back);
            EXPECT_EQ(dw::format_value(*back, format), shown);
            const std::string own = v->text();
            const std::size_t point = own.find('.');
            // A negative section without sign text shows no sign: its text
            // is the positive number's.
            const bool signless = format == "#,##0.00;#,##0.00" && own[0] == '-';
            if (!signless && (point == std::string::npos || static_cast<int>(own.size() - point - 1) <= places)) {
                EXPECT_TRUE(back->same(*v) || (back->is_null() && v->is_null())) << back->text();
            }
        }
    }
}

// The colour a number format's section names is handed to whoever draws the
// text (the section used for the value: positive, negative, zero or null),
// and never written: string() of the same value and format gives the text
// alone.
TEST(NumberFormats, ASectionsColourIsTheTextsNotPartOfIt) {
    rt::Application app;
    dwtest::register_fixtures();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    d.InsertRow(0);
    const std::string format = "[BLUE]#,##0.00;[Red]($#,##0.00);[green]零;[MAGENTA]无";
    struct Case {
        const char* value;
        const char* text;
        std::int32_t colour;
    } cases[] = {
        {"1234.5", "1,234.50", 16711680}, {"-1234.5", "($1,234.50)", 255}, {"0", "零", 65280}, {"<null>", "无", 16711935}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Value v = value_of("decimal(2)", c.value);
        std::int32_t colour = -2;
        EXPECT_EQ(dw::format_value(v, format, &colour), c.text);
        EXPECT_EQ(colour, c.colour);
        if (v.is_number()) {
            EXPECT_EQ(d.evaluate("string(" + v.text() + ", '" + format + "')", 1), c.text);
        }
    }
    const struct {
        const char* format;
        std::int32_t colour;
    } names[] = {{"[BLACK]0", 0},         {"[BLUE]0", 16711680}, {"[CYAN]0", 16776960}, {"[GREEN]0", 65280},
                 {"[MAGENTA]0", 16711935}, {"[RED]0", 255},       {"[WHITE]0", 16777215}, {"[YELLOW]0", 65535},
                 {"0", -1},               {"[ORANGE]0", -1}};
    for (const auto& n : names) {
        std::int32_t colour = -2;
        dw::format_value(Value::integer(7), n.format, &colour);
        EXPECT_EQ(colour, n.colour) << n.format;
    }
}

}  // namespace
