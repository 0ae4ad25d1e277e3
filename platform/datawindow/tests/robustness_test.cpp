// Hostile texts and numbers: nesting beyond the documented limits is refused
// with the ordinary error, long chains are evaluated without recursion, and
// every number narrowed to a whole number is range-checked first (the
// sanitizer build checks that no conversion is undefined on the way).
#include <gtest/gtest.h>

#include <string>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"

namespace {

using dw::DataWindow;
using dw::Value;

std::string repeat(std::string_view unit, std::size_t n) {
    std::string r;
    r.reserve(unit.size() * n);
    for (std::size_t i = 0; i < n; ++i) r += unit;
    return r;
}
// "((((1))))" with `n` brackets.
std::string brackets(std::size_t n, std::string_view inside = "1") {
    return repeat("(", n) + std::string(inside) + repeat(")", n);
}
// "a op a op a ..." with `n` operands.
std::string chain(std::string_view operand, std::string_view op, std::size_t n) {
    std::string r(operand);
    for (std::size_t i = 1; i < n; ++i) {
        r += op;
        r += operand;
    }
    return r;
}

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2026, 3, 7), rt::Time(9, 30, 0))));
        dwtest::register_fixtures();
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        for (int i = 0; i < 3; ++i) {
            long r = d.InsertRow(0);
            ASSERT_EQ(d.SetItem(r, "name", Value::string("n" + std::to_string(r))), 1);
            ASSERT_EQ(d.SetItem(r, "qty", Value::number(r)), 1);
        }
    }
    rt::Application app;
    DataWindow d;
};

constexpr std::size_t kHuge = 100000;

TEST_F(Hostile, DeepBracketsAnswerWithTheOrdinaryError) {
    const std::string deep = brackets(kHuge, "qty");
    EXPECT_EQ(d.SetFilter(deep), -1);
    EXPECT_EQ(d.SetSort(deep + " A"), -1);
    EXPECT_EQ(d.Find(deep, 1, 3), -5);
    EXPECT_EQ(d.evaluate(deep, 1), "!");
    EXPECT_EQ(d.describe("evaluate('" + deep + "', 1)"), "!");
    // Modify: a property expression, the filter and the sort.
    std::string err = d.modify("qty.x='10\t" + deep + "'");
    EXPECT_EQ(err.rfind("Line 1  Column 1: bad expression: expression nested more than 256 levels deep", 0), 0u) << err;
    EXPECT_EQ(d.describe("qty.x"), "418");
    EXPECT_NE(d.modify("DataWindow.Table.Filter='" + deep + "'"), "");
    EXPECT_NE(d.modify("DataWindow.Table.Sort='" + deep + " A'"), "");
    // Other ways to nest: calls, unary operators, comparisons.
    for (const std::string& text : {repeat("abs(", kHuge) + "1" + repeat(")", kHuge), repeat("-", kHuge) + "1",
                                    repeat("- ", kHuge) + "1", repeat("not ", kHuge) + "true",
                                    chain("1", " = ", kHuge), chain("'a'", " like ", kHuge),
                                    repeat("if(true, ", kHuge) + "1" + repeat(", 0)", kHuge)}) {
        EXPECT_EQ(d.evaluate(text, 1), "!") << text.substr(0, 20);
        EXPECT_EQ(d.SetFilter(text), -1) << text.substr(0, 20);
    }
    // The filter and sort that were in place stay.
    EXPECT_EQ(d.describe("DataWindow.Table.Filter"), "?");
    EXPECT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 3);
}

TEST_F(Hostile, NestingUpToTheLimitIsAccepted) {
    // The innermost operand is a level of its own: 255 brackets around it
    // make 256 levels.
    const std::size_t max = dw::kMaxExprDepth;
    EXPECT_EQ(d.evaluate(brackets(max - 1, "qty + 1"), 2), "3");
    EXPECT_EQ(d.evaluate(brackets(max, "qty + 1"), 2), "!");
    EXPECT_EQ(d.evaluate(repeat("abs(", max - 1) + "qty" + repeat(")", max - 1), 2), "2");
    EXPECT_EQ(d.evaluate(repeat("abs(", max) + "qty" + repeat(")", max), 2), "!");
    EXPECT_EQ(d.evaluate(repeat("-", max - 1) + "qty", 1), "-1");
    EXPECT_EQ(d.evaluate(repeat("-", max) + "qty", 1), "!");
    // 255 comparisons in a chain (each a level), then one more.
    EXPECT_EQ(d.evaluate(chain("1", " = ", max), 1), "true");
    EXPECT_EQ(d.evaluate(chain("1", " = ", max + 1), 1), "!");
    EXPECT_EQ(d.SetFilter(brackets(max - 1, "qty > 1")), 1);
    EXPECT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.SetSort(brackets(max - 1, "qty") + " D"), 1);
    EXPECT_EQ(d.Sort(), 1);
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 3);
}

TEST_F(Hostile, ComputedFieldsNestedAtTheLimitDoNotExhaustTheStack) {
    // Each computed field refers to the next inside 250 calls: expressions
    // nested inside others stop at 1024 levels in all, never in a stack
    // overflow.
    std::string create;
    for (int i = 0; i < 40; ++i) {
        std::string next = i == 39 ? "qty" : "c" + std::to_string(i + 1);
        create += "create compute(band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" name=c" + std::to_string(i) +
                  " expression=\"" + repeat("abs(", 250) + next + repeat(")", 250) + "\") ";
    }
    ASSERT_EQ(d.modify(create), "");
    EXPECT_EQ(d.evaluate("c39", 2), "2");
    EXPECT_EQ(d.evaluate("c36", 2), "2");  // 1 + 4 x 251 levels
    EXPECT_EQ(d.evaluate("c35", 2), "!");  // 1 + 5 x 251
    EXPECT_EQ(d.evaluate("c0", 2), "!");
    EXPECT_EQ(d.describe("evaluate('c36', 2)"), "2");
    EXPECT_EQ(d.evaluate("describe(\"evaluate('c36', 2)\")", 2), "2");
    // Through Describe's evaluate inside the fields themselves.
    std::string via;
    for (int i = 0; i < 40; ++i) {
        std::string next = i == 39 ? "qty" : "v" + std::to_string(i + 1);
        via += "create compute(band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" name=v" + std::to_string(i) +
               " expression=\"" + repeat("abs(", 250) + "number(describe(~\"evaluate('" + next + "', 2)~\"))" +
               repeat(")", 250) + "\") ";
    }
    ASSERT_EQ(d.modify(via), "");
    EXPECT_EQ(d.evaluate("v39", 2), "2");
    // The innermost Describe that goes too deep answers "!", which number() reads as 0.
    EXPECT_EQ(d.evaluate("v0", 2), "0");
}

TEST_F(Hostile, LongChainsAreEvaluatedOperandByOperand) {
    EXPECT_EQ(d.evaluate(chain("1", "+", kHuge), 1), "100000");
    const std::size_t n = 10000;
    EXPECT_EQ(d.evaluate(chain("qty", " + ", n), 2), "20000");
    EXPECT_EQ(d.evaluate("0" + repeat(" - 1 + 2", n / 2), 1), "5000");
    EXPECT_EQ(d.evaluate(chain("2", " * ", 20) + repeat(" / 2", 19), 1), "2");
    EXPECT_EQ(d.evaluate("2 ^ 3 ^ 2", 1), "64");  // left to right
    EXPECT_EQ(d.evaluate("len(" + chain("'ab'", " + ", n) + ")", 1), "20000");
    EXPECT_EQ(d.evaluate(chain("'a'", "+", 3) + " + string(qty) + 'b'", 3), "aaa3b");
    EXPECT_EQ(d.evaluate(chain("true", " and ", n), 1), "true");
    EXPECT_EQ(d.evaluate(chain("qty > 0", " and ", n) + " and qty > 2", 2), "false");
    EXPECT_EQ(d.evaluate(chain("false", " or ", n) + " or qty = 3", 3), "true");
    EXPECT_EQ(d.evaluate(chain("false", " or ", n), 3), "false");
    // Null and short-circuit rules hold along a chain as they do for a pair.
    EXPECT_EQ(d.evaluate("isnull(true and rq = today() and true)", 1), "true");
    EXPECT_EQ(d.evaluate("rq = today() and false and 1/0 = 1", 1), "false");
    EXPECT_EQ(d.evaluate("false or rq = today() or true", 1), "true");
    EXPECT_EQ(d.evaluate("isnull(false or rq = today() or false)", 1), "true");
    EXPECT_EQ(d.evaluate("isnull('a' + string(rq) + 'b')", 1), "true");
    EXPECT_EQ(d.evaluate("'a' + 'b' + 1", 1), "!");
    EXPECT_EQ(d.evaluate("1 + 2 * 3 - 4 / 2", 1), "5");
    // A filter of ten thousand terms.
    EXPECT_EQ(d.SetFilter(chain("qty <> 2", " and ", n)), 1);
    EXPECT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 2);
}

TEST_F(Hostile, ManyLongTextsJoinIntoOneText) {
    // 200 terms of 20,000 bytes: each is appended once.
    std::string text = chain("fill('ab', 20000)", " + ", 200);
    EXPECT_EQ(d.evaluate("len(" + text + ")", 1), "4000000");
    EXPECT_EQ(d.evaluate("mid(" + text + " + 'end', 3999999)", 1), "abend");
}

TEST(HostileSyntax, DeepValuesAnswerWithTheOrdinaryError) {
    rt::Application app;
    dwtest::register_fixtures();
    DataWindow d;
    const std::string deep = repeat("(", kHuge) + repeat(")", kHuge);
    std::string err;
    EXPECT_EQ(d.create("datawindow(x=" + deep + ")", &err), -1);
    // The 257th bracket of the value, at offset 13 + 256.
    EXPECT_EQ(err, "Syntax error at 269: values nested more than 256 levels deep");
    EXPECT_EQ(d.create("table(column=" + repeat("(x=", kHuge) + repeat(")", kHuge) + ")", &err), -1);
    EXPECT_NE(err.find("nested"), std::string::npos) << err;
    EXPECT_EQ(d.create("datawindow(x=" + repeat("(", kHuge), &err), -1);  // not even closed
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    std::string answer = d.modify("create text(band=detail name=t x=" + deep + ")");
    EXPECT_EQ(answer.rfind("Line 1  Column 1: incorrect syntax (values nested more than 256 levels deep)", 0), 0u)
        << answer;
    EXPECT_EQ(d.describe("t.type"), "!");
    // Up to the limit the values are read (a statement's own brackets do not count).
    const std::size_t max = dw::kMaxSyntaxDepth;
    EXPECT_EQ(d.modify("create text(band=detail name=t tag=" + repeat("(", max) + repeat(")", max) + ")"), "");
    EXPECT_NE(d.modify("create text(band=detail name=t2 tag=" + repeat("(", max + 1) + repeat(")", max + 1) + ")"), "");
    // Expressions inside the syntax too deep to read: a computed field's and
    // a property's are bound as the object is made and refuse it with the
    // ordinary error, as the same text does where a Modify or an evaluate
    // meets it; stored sort and filter criteria fail where Sort and Filter
    // run, as SetSort and SetFilter refuse them.
    const std::string deep_expr = brackets(kHuge, "n");
    const std::string head = "datawindow(style=grid) header(height=80) detail(height=20) table(column=(type=long name=n)";
    const std::string column = "column(band=detail id=1 x=\"0\" y=\"0\" width=\"10\" height=\"20\" name=n ";
    for (const std::string& syntax :
         {head + ") " + column + "color=\"0~t" + deep_expr + "\")",
          head + ") " + column + ") compute(band=detail x=\"20\" y=\"0\" width=\"10\" height=\"20\" name=c expression=\"" +
              deep_expr + "\")"}) {
        EXPECT_EQ(d.create(syntax, &err), -1);
        EXPECT_NE(err.find("nested more than 256 levels deep"), std::string::npos) << err.substr(0, 200);
    }
    ASSERT_EQ(d.create(head + " sort=\"" + deep_expr + " A\" filter=\"" + deep_expr + "\") " + column + ")", &err), 1)
        << err.substr(0, 200);
    ASSERT_EQ(d.InsertRow(0), 1);
    EXPECT_EQ(d.Filter(), -1);
    EXPECT_EQ(d.Sort(), -1);
    EXPECT_EQ(d.describe("evaluate('" + deep_expr + "', 1)"), "!");
    EXPECT_EQ(d.SetFilter(deep_expr), -1);
    EXPECT_EQ(d.SetSort(deep_expr + " A"), -1);
    EXPECT_NE(d.modify("n.color='0\t" + deep_expr + "'"), "");
    EXPECT_FALSE(d.render_text().empty());
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    ASSERT_EQ(d.modify("create text(band=detail name=t tag=" + repeat("(", max) + repeat(")", max) + ")"), "");
    // A saved state carries object syntax too.
    const std::string syntax = "datawindow(x=" + deep + ")";
    EXPECT_EQ(d.SetFullState("DWSTATE1;7:d_goods" + std::to_string(syntax.size()) + ":" + syntax), -1);
    EXPECT_EQ(d.describe("t.type"), "text");
}

// Whole-number arguments beyond their type give null (or the function's own
// answer for a value out of its range), never a cut or wrapped value.
TEST_F(Hostile, NumbersBeyondTheirRangeGiveNull) {
    struct Case {
        const char* expr;
        const char* answer;
    } cases[] = {
        {"isnull(mid('abc', 99999999999999999999))", "true"},
        {"isnull(mid('abc', 2, 1e20))", "true"},
        {"mid('abc', 2, 2147483647)", "bc"},
        {"mid('abc', 0)", ""},  // a start below 1 gives ""
        {"isnull(pos('abc', 'b', 1e20))", "true"},
        {"pos('abc', 'b', -1e9)", "2"},
        {"isnull(left('abc', 1e20))", "true"},
        {"isnull(right('abc', -1e20))", "true"},
        {"right('abc', 2)", "bc"},
        {"isnull(rgb(1e20, 0, 0))", "true"},
        {"rgb(256, 0, 0)", "-1"},  // a part outside 0 to 255
        {"rgb(-1, 0, 0)", "-1"},
        {"rgb(255, 255, 255)", "16777215"},
        {"isnull(date(99999999999, 1, 1))", "true"},
        {"isnull(date(2026, 65537, 1))", "true"},  // would be month 1 if cut to 16 bits
        {"isnull(date(2026, 2, 30))", "true"},
        {"date(2024, 2, 29)", "2024-02-29"},
        {"isnull(relativedate(today(), 1e20))", "true"},
        {"isnull(relativedate(today(), 2147483647))", "true"},
        {"isnull(relativedate(date('9999-12-31'), 1))", "true"},
        {"isnull(relativedate(date('0001-01-01'), -1))", "true"},
        {"relativedate(date('9999-12-30'), 1)", "9999-12-31"},
        {"relativedate(today(), -7)", "2026-02-28"},
        {"isnull(char(99999999999))", "true"},
        {"char(65)", "A"},
        {"isnull(fill('ab', 1e20))", "true"},
        {"isnull(space(-1e20))", "true"},
        {"fill('ab', 5)", "ababa"},
        {"len(fill('ab', 2147483647))", "1000000"},  // an expression's text stops at a million bytes
        {"isnull(integer(1e20))", "true"},
        {"isnull(integer(32768))", "true"},
        {"integer(-32768.9)", "-32768"},
        {"isnull(long(2147483648))", "true"},
        {"long(-2.9)", "-2"},
        {"int(-2.5)", "-3"},
        {"int(1e20)", "100000000000000000000"},  // a real stays a real (a whole one in all its digits)
        {"isnull(round(1.5, 1e20))", "true"},
        {"round(1.5, -40)", "0"},
        {"round(2.345, 2)", "2.35"},
        {"truncate(2.345, 2)", "2.34"},
        {"len(string(1e300, '0.00'))", "304"},  // every digit, never a cut text
        {"string(1234567.891, '#,##0.00')", "1,234,567.89"},
    };
    for (auto& c : cases) EXPECT_EQ(d.evaluate(c.expr, 1), c.answer) << c.expr;
    EXPECT_EQ(d.describe("evaluate('1', 1e20)"), "!");
    EXPECT_EQ(d.describe("evaluate('1', -99999999999)"), "!");
    EXPECT_EQ(d.describe("evaluate('getrow()', 2147483647)"), "2147483647");
}

// Every built-in with a number beyond any whole type (or a text naming one)
// in each argument position: an answer or the ordinary error, and under the
// sanitizers no conversion that is undefined on the way.
TEST_F(Hostile, EveryBuiltinTakesExtremeArgumentsInEveryPosition) {
    const char* const functions[] = {
        "integer", "int", "long", "real", "dec", "double", "number", "rgb", "mod", "string", "date", "time",
        "datetime", "year", "month", "day", "hour", "minute", "second", "daynumber", "relativedate", "len", "upper",
        "lower", "trim", "lefttrim", "righttrim", "left", "right", "mid", "pos", "abs", "round", "truncate", "max",
        "min", "isnull", "isnumber", "isdate", "fill", "space", "asc", "char", "ceiling", "sqrt", "sign", "describe"};
    const char* const hostile[] = {"1e20",   "-1e20",         "1e400",          "-1e400",      "99999999999",
                                   "2147483648", "-2147483649", "32768",         "-32769",      "0.5 - 1e-17",
                                   "'1e400'", "'99999999999'", "'-99999999999'", "'9999-12-31'", "'99:99:99'",
                                   "'0001-01-01 00:00:00'", "'evaluate(~'1~', 1e20)'"};
    const char* const ordinary[] = {"'abc'", "2", "date('2026-03-07')", "datetime('9999-12-31 23:59:59')",
                                    "time('23:59:59')", "'#,##0.00'"};
    int answered = 0;
    for (const char* f : functions)
        for (std::size_t n = 1; n <= 3; ++n)
            for (std::size_t at = 0; at < n; ++at)
                for (const char* h : hostile)
                    for (const char* o : ordinary) {
                        std::string call = std::string(f) + "(";
                        for (std::size_t i = 0; i < n; ++i) call += std::string(i ? ", " : "") + (i == at ? h : o);
                        call += ")";
                        std::string answer = d.evaluate(call, 1);
                        // Whatever the answer, it is never a number wrapped
                        // into the negative range of a smaller type.
                        EXPECT_EQ(answer.find("-2147483648"), std::string::npos) << call;
                        EXPECT_EQ(answer.find("-32768"), std::string::npos) << call;
                        if (answer != "!") ++answered;
                    }
    EXPECT_GT(answered, 0);
}

TEST_F(Hostile, PropertiesBeyondTheLayoutUnitsAreRefusedOrCountAsZero) {
    struct Case {
        const char* request;
        bool ok;
    } cases[] = {
        {"DataWindow.HorizontalScrollPosition=99999999999", false},
        {"DataWindow.HorizontalScrollPosition=1e400", false},
        {"DataWindow.HorizontalScrollPosition=2147483647", true},
        {"DataWindow.Header.Height=1e400", false},
        {"DataWindow.Header.Height=99999", false},
        {"DataWindow.Header.Height=32767", true},
        {"qty.x=1e400", false},
        {"qty.x=99999999999", false},
        {"qty.x='0\tInteger(1e20)'", true},
    };
    for (auto& c : cases) EXPECT_EQ(d.modify(c.request).empty(), c.ok) << c.request;
    EXPECT_EQ(d.describe("DataWindow.Header.Height"), "32767");
    // A position beyond the objects stops at their right edge.
    EXPECT_EQ(d.describe("DataWindow.HorizontalScrollPosition"), std::to_string(d.max_hscroll()));
    // The pointer at the far right with the largest scroll position: the sum
    // is made without overflow.
    d.set_size(2000, 40000);
    d.set_pointer(1999, 10);
    EXPECT_EQ(d.GetObjectAtPointer(), "");
    ASSERT_EQ(d.modify("DataWindow.HorizontalScrollPosition=0 DataWindow.Header.Height=76"), "");

    // Object syntax is not checked on the way in: values beyond the layout
    // units count as 0 when the layout reads them.
    DataWindow c;
    std::string err;
    ASSERT_EQ(c.create("datawindow(style=grid) header(height=99999999999) detail(height=1e400) "
                       "table(column=(type=long name=n)) "
                       "text(band=header x=\"99999999999\" y=\"0\" width=\"2147483647\" height=\"2147483647\" "
                       "text=\"far\" name=far_t font.height=\"-99999999999\") "
                       "column(band=detail id=1 x=\"10\" y=\"0\" width=\"99999999999\" height=\"20\" name=n) "
                       "line(band=header x1=\"-1e300\" y1=\"0\" x2=\"1e300\" y2=\"0\" pen.width=\"2147483647\" name=l1)",
                       &err),
              1)
        << err;
    ASSERT_EQ(c.InsertRow(0), 1);
    c.set_size(500, 500);
    for (int x : {0, 5, 250, 499}) {
        c.set_pointer(x, 10);
        EXPECT_EQ(c.GetObjectAtPointer(), "") << x;  // no band has a height: nothing is hit
    }
    EXPECT_EQ(c.GetBandAtPointer(), "");
    EXPECT_EQ(c.describe("far_t.x"), "99999999999");  // kept as set
    EXPECT_FALSE(c.render_text().empty());

    // The same far objects in bands of ordinary height: the hit test reads
    // them as layout units and finds the ordinary object beside them.
    DataWindow e;
    ASSERT_EQ(e.create("datawindow(style=grid) header(height=80) detail(height=20) "
                       "table(column=(type=long name=n)) "
                       "text(band=header x=\"99999999999\" y=\"0\" width=\"2147483647\" height=\"80\" "
                       "text=\"far\" name=far_t) "
                       "text(band=header x=\"32767\" y=\"0\" width=\"32767\" height=\"80\" text=\"edge\" name=edge_t) "
                       "text(band=header x=\"100\" y=\"0\" width=\"100\" height=\"80\" text=\"n\" name=n_t) "
                       "column(band=detail id=1 x=\"100\" y=\"0\" width=\"99999999999\" height=\"20\" name=n)",
                       &err),
              1)
        << err;
    ASSERT_EQ(e.InsertRow(0), 1);
    e.set_size(500, 500);
    struct Hit {
        int x, y;
        const char* answer;
    } hits[] = {{5, 10, ""}, {150, 10, "n_t\t0"}, {150, 85, ""}, {499, 10, ""}};
    for (auto& h : hits) {
        e.set_pointer(h.x, h.y);
        EXPECT_EQ(e.GetObjectAtPointer(), h.answer) << h.x << "," << h.y;
    }
    // The objects reach to the end of the layout units (the edge text
    // begins there): the position stops with that end at the right edge.
    ASSERT_EQ(e.modify("DataWindow.HorizontalScrollPosition=2147483647"), "");
    EXPECT_EQ(e.hscroll(), 32767 - 500);
    e.set_pointer(499, 10);
    EXPECT_EQ(e.GetObjectAtPointer(), "");
}

}  // namespace

namespace {

// Whole numbers read from property texts: the int's range or the fallback,
// never the low bits of a larger number.
TEST(PropertyNumbers, LeadingWholeNumbers) {
    struct Case {
        const char* text;
        int want;
    } cases[] = {{"12", 12},         {" -9", -9},          {"10\t20 + x", 10}, {"12.7", 12},
                 {"+5", 5},          {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
                 {"2147483648", -1}, {"4294967297", -1},   {"99999999999999999999999", -1},
                 {"", -1},           {"abc", -1},          {"-", -1}};
    for (auto& c : cases) EXPECT_EQ(dw::leading_int(c.text, -1), c.want) << c.text;
    EXPECT_EQ(dw::leading_int("40000", 7, 0, 32767), 7);
    EXPECT_EQ(dw::layout_units("32767"), 32767);
    EXPECT_EQ(dw::layout_units(" -120 \tx + 1"), -120);
    EXPECT_EQ(dw::layout_units("32768", 5), 5);
    EXPECT_EQ(dw::layout_units("1e400", 5), 5);
    EXPECT_EQ(dw::layout_units("nan", 5), 5);

    // A column id past the int is no column (it used to wrap to column 1).
    rt::Application app;
    DataWindow d;
    std::string err;
    EXPECT_EQ(d.create("datawindow(style=grid) table(column=(type=long name=n)) "
                       "column(band=detail id=4294967297 x=\"0\" y=\"0\" width=\"10\" height=\"10\")",
                       &err),
              -1);
    EXPECT_EQ(err, "Bad column id in column object ");
}

}  // namespace
