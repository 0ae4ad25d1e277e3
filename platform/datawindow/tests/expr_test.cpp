#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/expr.h"
#include "platform/datawindow/expr_functions.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/scan.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

using dw::DataWindow;
using dw::Value;

class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2026, 3, 7), rt::Time(9, 30, 0))));
        dwtest::register_fixtures();
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        add("A", 5, "2004-04-30");
        add("P", 12, "2004-05-02");
        add("ABC价", 0, "");
        d.SetRow(2);
    }
    void add(const char* name, double qty, const char* date) {
        long r = d.InsertRow(0);
        ASSERT_GT(r, 0);
        ASSERT_EQ(d.SetItem(r, "name", Value::string(name)), 1);
        ASSERT_EQ(d.SetItem(r, "qty", Value::number(qty)), 1);
        if (*date) {
            ASSERT_EQ(d.SetItem(r, "rq", Value::string(date)), 1);
        }
    }
    rt::Application app;  // today() and now() read its manual clock
    DataWindow d;
};

TEST_F(Rows, ExpressionTable) {
    struct Case {
        const char* expr;
        long row;
        const char* answer;
    } cases[] = {
        {"qty*2", 1, "10"},
        {"qty / 4", 2, "3"},
        {"qty / 8", 2, "1.5"},
        {"-qty + 1", 1, "-4"},
        {"2 ^ 3 * 2", 1, "16"},
        {"(1 + 2) * 3", 1, "9"},
        {"'a' + \"b\" + 'c~'d'", 1, "abc'd"},
        {"name + '-' + string(qty)", 2, "P-12"},
        {"qty ='5'", 1, "true"},
        {"qty ='5'", 2, "false"},
        {"qty > 6 and qty < 20", 2, "true"},
        {"qty > 6 or name = 'A'", 1, "true"},
        {"not (qty > 6)", 1, "true"},
        {"qty <> 5", 1, "false"},
        {"qty != 5", 2, "true"},
        {"qty >= 12", 2, "true"},
        {"qty <= 4", 2, "false"},
        {"name = 'a'", 1, "false"},  // case-sensitive
        {"name like 'AB%'", 3, "true"},
        {"name like 'ab%'", 3, "false"},
        {"name like '%价'", 3, "true"},
        {"name like 'ABC_'", 3, "true"},  // one double-byte character
        {"name not like '%B%'", 1, "true"},
        {"LookUpDisplay(name) like '%ppl%'", 1, "true"},
        {"LookUpDisplay(name)", 2, "Pear"},
        {"lookupdisplay(name) >='Apple'", 2, "true"},
        {"string(rq,\"yyyy/mm/dd\")< '2004/05/01'", 1, "true"},
        {"string(rq,\"yyyy/mm/dd\")< '2004/05/01'", 2, "false"},
        {"string(rq,\"yyyy/mm/dd\")< '2004/05/01'", 3, ""},  // null date
        {"string(today(),\"YYYY年M月D日\")", 1, "2026年3月7日"},
        {"\"今天：\"+string(today(),\"YYYY年M月D日\")", 1, "今天：2026年3月7日"},
        {"if(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))", 2, "9426927"},
        {"if(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))", 1, "15724527"},
        {"if(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))", 3, "15724527"},
        {"RGB(199,197,178)", 1, "11716039"},
        {"Integer(describe('qty.X')) + (Integer(describe('qty.Width')) - 70)", 1, "548"},
        {"long( '12' ) + 1", 1, "13"},
        {"integer('abc')", 1, "0"},
        {"IsRowNew()", 1, "true"},
        {"getrow()", 3, "3"},
        {"rowcount()", 1, "3"},
        {"len(name)", 3, "5"},
        {"upper('abc价')", 1, "ABC价"},
        {"mid('abcdef', 2, 3)", 1, "bcd"},
        {"pos('abcabc', 'c', 4)", 1, "6"},
        {"round(2.345, 2)", 1, "2.35"},
        {"page()", 1, "1"},
        {"pagecount()", 1, "1"},
        {"isnull(rq)", 3, "true"},
        {"year(rq)", 1, "2004"},
        // errors answer "!"
        {"nosuch + 1", 1, "!"},
        {"qty +", 1, "!"},
        {"'open", 1, "!"},
        {"nofunc(1)", 1, "!"},
        {"qty / 0", 1, "!"},
        {"name + 1", 1, "!"},
        {"lookupdisplay('x')", 1, "!"},
    };
    for (auto& c : cases) EXPECT_EQ(d.evaluate(c.expr, c.row), c.answer) << c.expr << " @" << c.row;
    // The same texts through Describe's evaluate form.
    EXPECT_EQ(d.describe("Evaluate('IsRowNew( )',1)"), "true");
    EXPECT_EQ(d.describe("evaluate('LookUpDisplay(name)',1)"), "Apple");
    EXPECT_EQ(d.describe("Evaluate(\"LookUpDisplay(name)\",2)"), "Pear");
    EXPECT_EQ(d.describe("evaluate('name',2)"), "P");
}

// A number compared with a text compares with the number the text holds
// (blanks around it allowed); a text that holds none is an error of the
// expression, never compared byte by byte: Describe's evaluate answers "!",
// Find -5, Filter -1 with the rows as they were.
TEST_F(Rows, ANumberComparedWithATextThatIsNoNumberIsAnError) {
    struct Case {
        const char* expr;
        long row;
        const char* answer;
    } cases[] = {
        {"qty = ' 5 '", 1, "true"},
        {"qty < '12.5'", 2, "true"},
        {"'9' < qty", 2, "true"},
        {"qty >= '1e1'", 2, "true"},
        {"qty < 'abc'", 1, "!"},
        {"qty >= '1,000'", 2, "!"},
        {"'' = qty", 1, "!"},
        {"case(qty when 'x' then 1 else 2)", 1, "!"},
        {"max(qty, 'abc')", 1, "!"},
        {"isnull(rq) = 'true'", 3, "true"},  // a boolean and a text compare as texts
        {"name < 'B'", 1, "true"},
    };
    for (auto& c : cases) EXPECT_EQ(d.evaluate(c.expr, c.row), c.answer) << c.expr << " @" << c.row;

    ASSERT_EQ(d.SetFilter("qty > 1"), 1);
    ASSERT_EQ(d.Filter(), 1);
    ASSERT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.Find("qty < 'abc'", 1, 2), -5);
    ASSERT_EQ(d.SetFilter("qty < 'abc'"), 1);
    EXPECT_EQ(d.Filter(), -1);
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.FilteredCount(), 1);
    EXPECT_EQ(d.GetItemString(1, "name"), "A");
    EXPECT_EQ(d.GetItemString(2, "name"), "P");
    ASSERT_EQ(d.SetFilter("qty < '6'"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.GetItemString(1, "name"), "A");
    EXPECT_EQ(d.GetItemString(2, "name"), "ABC价");
}

// Every expression is bound where it is made: a computed field, a property
// expression, a validation rule (Modify, a create statement, the object's
// creation), a filter, a sort and a Find.  A function that is neither the
// engine's nor registered, an aggregate, or a call with a number of
// arguments the function does not take is refused there, named, and nothing
// is made; match(), IN and BETWEEN work.
TEST_F(Rows, ExpressionsAreBoundWhenMade) {
    dw::register_function("f_four", [](const std::vector<Value>& a) { return Value::number(static_cast<double>(a.size())); }, 4);
    dw::register_function("f_any", [](const std::vector<Value>& a) { return Value::number(static_cast<double>(a.size())); });
    const std::string compute = "create compute(band=detail x=\"900\" y=\"4\" height=\"60\" width=\"200\" name=c_new expression=\"";
    struct Case {
        std::string modify;
        const char* named;  // the refusal names this; nullptr: made
    } cases[] = {
        {compute + "nosuchfn(qty)\" )", "unknown function \"nosuchfn\""},
        {compute + "sum(qty for all)\" )", "aggregate function \"sum\""},
        {compute + "count(qty)\" )", "aggregate function \"count\""},
        {compute + "avg(qty for group 1)\" )", "aggregate function \"avg\""},
        {compute + "max(qty for group 1)\" )", "aggregate function \"max\""},
        {compute + "min(qty)\" )", "aggregate function \"min\""},
        {compute + "len()\" )", "len takes 1 argument, not 0"},
        {compute + "f_four(qty, 1)\" )", "f_four takes 4 arguments, not 2"},
        {"name.color='0\tnosuchfn(1)'", "nosuchfn"},
        {"qty.visible='1\tif(qty > 0, 1)'", "if takes 3 arguments, not 2"},
        {"qty.protect='0\tcumulativesum(qty)'", "aggregate function \"cumulativesum\""},
        {"qty.validation='nosuchfn(qty) > 0'", "nosuchfn"},
        {"qty.validation='qty in (1, 2'", "')' expected"},
        {compute + "f_four(qty, 1, 2, 3)\" )", nullptr},
        {"c_new.expression='f_any(qty, 1) + len(name)'", nullptr},
        {"c_new.expression='f_nosuch(qty)'", "f_nosuch"},
        {"qty.validation='qty between 0 and 100'", nullptr},
        {"name.color='0\tif(qty in (5, 12), 255, 0)'", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modify);
        const std::string before = d.describe("DataWindow.Syntax");
        const std::string answer = d.modify(c.modify);
        if (!c.named) {
            EXPECT_EQ(answer, "");
            continue;
        }
        EXPECT_NE(answer.find(c.named), std::string::npos) << answer;
        EXPECT_EQ(d.describe("DataWindow.Syntax"), before);  // nothing made or changed
    }
    EXPECT_EQ(d.evaluate("c_new", 1), "3");  // f_any's two arguments and the length of "A"

    // A filter, a sort and a Find.
    EXPECT_EQ(d.SetFilter("nosuchfn(qty) > 0"), -1);
    EXPECT_EQ(d.SetFilter("sum(qty for all) > 0"), -1);
    EXPECT_EQ(d.SetSort("f_four(qty) A"), -1);
    EXPECT_EQ(d.Find("count(qty) > 0", 1, 3), -5);

    // The object's creation: the whole definition is bound.
    std::string syntax = d.describe("DataWindow.Syntax");
    std::string error;
    DataWindow made;
    ASSERT_EQ(made.create(syntax, &error), 1) << error;
    const std::size_t at = syntax.find("f_any(qty");
    ASSERT_NE(at, std::string::npos);
    syntax.replace(at, 5, "f_bad");
    EXPECT_EQ(made.create(syntax, &error), -1);
    EXPECT_NE(error.find("unknown function \"f_bad\""), std::string::npos) << error;
    EXPECT_NE(error.find("c_new"), std::string::npos) << error;
    ASSERT_EQ(dw::registry().add("d_bad", syntax), "");
    EXPECT_FALSE(made.set_dataobject("d_bad"));
    dw::register_function("f_bad", [](const std::vector<Value>&) { return Value::number(7); });
    EXPECT_TRUE(made.set_dataobject("d_bad"));
    dw::unregister_function("f_four");
    dw::unregister_function("f_any");
    dw::unregister_function("f_bad");
}

// match() is the runtime's Match; IN and BETWEEN compare as = and <= do,
// null where an operand decides nothing.
TEST_F(Rows, MatchInAndBetween) {
    struct Case {
        const char* expr;
        long row;
        const char* answer;
    } cases[] = {
        {"match(name, '^A')", 1, "true"},
        {"match(name, '^A')", 2, "false"},
        {"match(name, '[')", 1, "false"},
        {"match(rq, '^2004')", 3, ""},  // a null argument
        {"qty in (5, 12)", 1, "true"},
        {"qty in (6, 7)", 1, "false"},
        {"qty not in (6, 7)", 1, "true"},
        {"qty in (6, rq)", 3, ""},  // no value equal, one null
        {"qty in (0, rq)", 3, "true"},
        {"name in ('A', 'B') and qty in (5)", 1, "true"},
        {"qty between 1 and 6", 1, "true"},
        {"qty between 1 and 6", 2, "false"},
        {"qty not between 1 and 6", 2, "true"},
        {"qty between 6 and 1", 1, "false"},
        {"rq between '2004-05-01' and '2004-12-31'", 2, "true"},
        {"qty between 1 and 6 and name = 'A'", 1, "true"},
        {"qty in ('x')", 1, "!"},
        {"qty between", 1, "!"},
        {"qty not", 1, "!"},
    };
    for (auto& c : cases) EXPECT_EQ(d.evaluate(c.expr, c.row), c.answer) << c.expr << " @" << c.row;
    ASSERT_EQ(d.SetFilter("qty in (0, 12)"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.Find("qty not between 1 and 11", 1, 2), 1);
}

TEST_F(Rows, TodayAndNowFollowTheApplicationsManualClock) {
    EXPECT_EQ(d.evaluate("string(today(), 'yyyy-mm-dd')", 1), "2026-03-07");
    EXPECT_EQ(d.evaluate("string(now(), 'hh:mm:ss')", 1), "09:30:00");
    // Moving the manual clock moves what the engine answers, as Today()/Now() do.
    app.advance(15LL * 3600 * 1000);
    EXPECT_EQ(d.evaluate("string(today(), 'yyyy-mm-dd')", 1), "2026-03-08");
    EXPECT_EQ(d.evaluate("string(now(), 'hh:mm:ss')", 1), "00:30:00");
    EXPECT_EQ(d.evaluate("string(today(), 'yyyy-mm-dd')", 1), rt::StringOf(rt::Today()).str());
}

// Decision: String(value, format) of a date, time or date-time answers the
// same in the engine as in the runtime (one writer): a time's date parts are
// today, a date's time parts midnight.
TEST_F(Rows, StringOfADateOrTimeAnswersAsTheRuntimes) {
    const char* formats[] = {"yyyy-mm-dd hh:mm:ss", "hh:mm:ss", "mm:ss", "yy/m/d h:mm", "dddd, mmmm d, yyyy",
                             "ddd d mmm yy", "hh:mm:ss.ffffff", "yyyy年m月d日 h时mm分", "HH:MM", "yyyy/mm/dd"};
    const rt::Time t(13, 45, 7, 250000);
    const rt::Date day(1, 1, 1);
    const rt::DateTime stamp(rt::Date(9999, 12, 31), rt::Time(23, 59, 59, 999999));
    for (const char* f : formats) {
        const std::string q = std::string(", '") + f + "')";
        EXPECT_EQ(d.evaluate("string(time('13:45:07.25')" + q, 1), rt::StringOf(t, f).str()) << f;
        EXPECT_EQ(d.evaluate("string(date('0001-01-01')" + q, 1), rt::StringOf(day, f).str()) << f;
        EXPECT_EQ(d.evaluate("string(datetime('9999-12-31 23:59:59.999999')" + q, 1), rt::StringOf(stamp, f).str())
            << f;
    }
    EXPECT_EQ(d.evaluate("string(time('13:45:07'), 'yyyy-mm-dd hh:mm:ss')", 1), "2026-03-07 13:45:07");  // today
    EXPECT_EQ(d.evaluate("string(time('13:45:07'), 'mm:ss')", 1), "45:07");
    EXPECT_EQ(d.evaluate("string(date('2024-02-29'), 'dddd, mmmm d, yyyy hh:mm')", 1), "Thursday, February 29, 2024 00:00");
    EXPECT_EQ(d.evaluate("string(datetime('0999-12-31 08:05:09'), '[shortdate] [time]')", 1), "0999-12-31 08:05:09");
    EXPECT_EQ(d.evaluate("string(date('9999-12-31'), '[longdate]')", 1), "Friday, December 31, 9999");
}

TEST_F(Rows, ExpressionsAreParsedOnce) {
    auto a = d.compiled("qty * 2");
    auto b = d.compiled("qty * 2");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    for (long r = 1; r <= 3; ++r) EXPECT_EQ(a->eval(d, r).to_number(), d.GetItem(r, "qty")->num() * 2);
}

TEST_F(Rows, RegisteredGlobalFunctionIsCalledPerRow) {
    std::vector<std::vector<Value>> calls;
    dw::register_function("f_getbarlocation", [&](const std::vector<Value>& a) {
        calls.push_back(a);
        return Value::number(a[0].to_number() * 10 + a[3].to_number());
    });
    EXPECT_EQ(d.modify("create text(band=detail text=\"\" x=\"20\t20 + f_getbarlocation( qty,2,1,1)\" y=\"4\" height=\"1\t f_getbarlocation( qty,2,1,2) \" width=\"1\" name=t_bar_qty1 )"), "");
    EXPECT_EQ(d.property_for_row("t_bar_qty1", "x", 1), "71");
    EXPECT_EQ(d.property_for_row("t_bar_qty1", "x", 2), "141");
    EXPECT_EQ(d.int_property_for_row("t_bar_qty1", "height", 2), 122);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0][1].to_number(), 2);
    // Describe still answers the value as set.
    EXPECT_EQ(d.describe("t_bar_qty1.x"), "20\t20 + f_getbarlocation( qty,2,1,1)");
    // Registered anew, the new function answers the same expression.
    dw::register_function("f_getbarlocation", [](const std::vector<Value>& a) { return Value::number(a[3].to_number()); });
    EXPECT_EQ(d.property_for_row("t_bar_qty1", "x", 1), "21");
    dw::unregister_function("f_getbarlocation");
    EXPECT_EQ(d.property_for_row("t_bar_qty1", "x", 1), "20");  // the default when the expression fails
}

TEST_F(Rows, ArrowFollowsItsColumnAfterAMove) {
    ASSERT_EQ(d.modify("create bitmap(band=foreground filename=\"ico/down.gif\"  x=\"548\tInteger(describe('qty.X')) + (Integer(describe('qty.Width')) - 70)\" y=\"24\"  height=\"33\" width=\"51\" border=\"0\" name=p_qty visible=\"1\")"), "");
    EXPECT_EQ(d.int_property_for_row("p_qty", "x", 1), 418 + 200 - 70);
    // Moved right of the date column, which takes its place.
    ASSERT_EQ(d.modify("qty.x='1000' qty.width='300'"), "");
    EXPECT_EQ(d.describe("qty.x"), "709");
    EXPECT_EQ(d.int_property_for_row("p_qty", "x", 1), 709 + 300 - 70);
    EXPECT_EQ(d.describe("qty_t.x"), "709");  // the header text moved with its column
}

TEST_F(Rows, ComputedFieldAndTodayOnTheCalendar) {
    DataWindow cal;
    ASSERT_TRUE(cal.set_dataobject("d_cal"));
    ASSERT_EQ(cal.InsertRow(0), 1);
    EXPECT_EQ(cal.evaluate("compute_today", 1), "今天：2026年3月7日");
    DataWindow lay;
    ASSERT_TRUE(lay.set_dataobject("d_layout"));
    lay.InsertRow(0);
    lay.InsertRow(0);
    EXPECT_EQ(lay.GetItem(2, "c_xh")->text(), "2");
}

// Chains of + on texts, numbers and nulls; each expression is evaluated
// twice, so a chain that grew its literal in place would show.
TEST_F(Rows, PlusChains) {
    ASSERT_EQ(d.SetItem(2, "name", Value()), 1);
    struct Case {
        const char* expr;
        long row;
        const char* want;  // nullptr: null
    } cases[] = {{"'a' + 'b' + 'c'", 1, "abc"},
                 {"name + '-' + name + 'x'", 3, "ABC价-ABC价x"},
                 {"'<' + string(qty) + '>' + name", 1, "<5>A"},
                 {"1 + 2 + qty", 1, "8"},
                 {"'a' + name + 'b'", 2, nullptr},
                 {"name + ('x' + 'y') + name", 1, "AxyA"}};
    for (auto& c : cases) {
        std::string err;
        auto e = dw::Expr::parse(c.expr, err);
        ASSERT_TRUE(e) << c.expr << ": " << err;
        for (int twice = 0; twice < 2; ++twice) {
            Value v = e->eval(d, c.row);
            if (!c.want) EXPECT_TRUE(v.is_null()) << c.expr;
            else EXPECT_EQ(v.text(), c.want) << c.expr;
        }
    }
    std::string err;
    EXPECT_THROW(dw::Expr::parse("'a' + 'b' + 1", err)->eval(d, 1), dw::EvalError);
}

// A call of a built-in function with too few or too many arguments is a
// parse error that names the function and where it stands; within its
// counts it parses.  A global function's count is its own business.
TEST_F(Rows, BuiltinArgumentCountsAreCheckedWhenParsed) {
    struct Case {
        const char* expr;
        const char* error;  // nullptr: parses
    } cases[] = {
        {"len()", "len takes 1 argument, not 0 at 0"},
        {"qty + len(name, 1)", "len takes 1 argument, not 2 at 6"},
        {"Mid('abc')", "mid takes 2 to 3 arguments, not 1 at 0"},
        {"mid('abc', 1, 2, 3)", "mid takes 2 to 3 arguments, not 4 at 0"},
        {"IF(qty > 1, 2)", "if takes 3 arguments, not 2 at 0"},
        {"getrow(1)", "getrow takes 0 arguments, not 1 at 0"},
        {"string(today(1))", "today takes 0 arguments, not 1 at 7"},
        {"rgb(1, 2)", "rgb takes 3 arguments, not 2 at 0"},
        {"lookupdisplay()", "lookupdisplay takes 1 argument, not 0 at 0"},
        {"date(2024, 5)", "date takes 1 or 3 arguments, not 2 at 0"},
        {"time('12:00', 1)", "time takes 1 or 3 arguments, not 2 at 0"},
        {"datetime(rq, 1, 2)", "datetime takes 1 to 2 arguments, not 3 at 0"},
        {"mid('abc', 2)", nullptr},
        {"mid('abc', 2, 1)", nullptr},
        {"string(qty)", nullptr},
        {"string(qty, '0.0')", nullptr},
        {"f_not_yet_registered(1, 2, 3, 4, 5)", nullptr},
    };
    for (auto& c : cases) {
        std::string err;
        auto e = dw::Expr::parse(c.expr, err);
        if (c.error) {
            EXPECT_FALSE(e) << c.expr;
            EXPECT_EQ(err, c.error) << c.expr;
        } else {
            EXPECT_TRUE(e) << c.expr << ": " << err;
        }
    }
    // What callers make of it: refused before any row is read.
    EXPECT_EQ(d.SetFilter("len(name, 2) > 1"), -1);
    EXPECT_EQ(d.evaluate("if(qty > 1, 2)", 1), "!");
    EXPECT_NE(d.modify("qty.color='0\tif(qty > 1, 255)'"), "");
    EXPECT_EQ(d.Find("mod(qty) = 1", 1, 3), -5);
}

// Every built-in function is found by its name in any letter case: a call
// with its fewest arguments parses, one argument fewer or more is refused
// naming that function.
TEST(ExprFunctions, EveryBuiltinIsBoundByNameInAnyCase) {
    auto call = [](std::string name, std::size_t args) {
        for (std::size_t i = 0; i < name.size(); i += 2) name[i] = static_cast<char>(std::toupper(name[i]));
        std::string s = name + "(";
        for (std::size_t i = 0; i < args; ++i) s += i ? ", 1" : "1";
        return s + ")";
    };
    const auto all = dw::expr_detail::builtins();
    for (const char* name : {"if", "lookupdisplay", "describe", "string", "relativedate", "daynumber", "len", "match"})
        EXPECT_TRUE(dw::expr_detail::find_builtin(name)) << name;
    for (const auto& b : all) {
        const std::string name(b.name);
        std::string err;
        EXPECT_EQ(dw::expr_detail::find_builtin(name), &b) << name;
        if (name == "case") continue;  // case(x WHEN ... THEN ...): no list of arguments
        EXPECT_TRUE(dw::Expr::parse(call(name, b.min_args()), err)) << name << ": " << err;
        if (b.min_args() > 0) {
            EXPECT_FALSE(dw::Expr::parse(call(name, b.min_args() - 1), err)) << name;
            // max and min of one value are the runtime's aggregates.
            const bool aggregate = (name == "max" || name == "min") && b.min_args() == 2;
            EXPECT_EQ(err.rfind(aggregate ? "aggregate function \"" + name + "\"" : name + " takes ", 0), 0u) << err;
        }
        if (b.max_args() != dw::expr_detail::Builtin::kAny) {
            EXPECT_FALSE(dw::Expr::parse(call(name, b.max_args() + 1), err)) << name;
            EXPECT_EQ(err.rfind(name + " takes ", 0), 0u) << err;
        }
        EXPECT_EQ(dw::expr_detail::find_builtin(name), &b) << name;
    }
}

// An object with an item of every kind, and texts that hold a number and a
// date; its second row is all nulls.
const char* const kKinds = R"SYN(release 9;
datawindow(units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=char(10) name=num )
 column=(type=long name=qty )
 column=(type=decimal(3) name=price )
 column=(type=date name=rq )
 column=(type=time name=tm )
 column=(type=datetime name=dt )
 column=(type=char(10) name=day ) )
column(band=detail id=1 x="9" y="4" height="68" width="300" name=name )
data("价格ab", " 1.5 ", "5", "2.345", "2024-05-01", "13:45:10", "2024-05-01 08:30:00", "2024-05-01",
     null, null, null, null, null, null, null, null)
)SYN";

// Every function of the engine with arguments of the kinds it takes and of
// others.  A text counts as the number, date or time it holds; any other
// value of a kind an argument does not take is an error of the expression
// ("!" from evaluate), never a 0 or a converted text.  Text functions end
// on whole characters.  Each function has its cases here.
TEST(ExprFunctions, EveryFunctionTakesTheKindsOfItsArguments) {
    rt::Application app;
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2026, 3, 7), rt::Time(9, 30, 0))));
    DataWindow d;
    std::string error;
    ASSERT_EQ(d.create(kKinds, &error), 1) << error;
    ASSERT_EQ(d.RowCount(), 2);
    d.SetRow(1);
    struct Case {
        const char* fn;
        const char* expr;
        long row;
        const char* answer;  // "!": an error of the expression; "": null
    } cases[] = {
        {"if", "if(qty > 1, 'big', 'small')", 1, "big"},
        {"if", "if(isnull(rq), 1, 2)", 2, "1"},
        {"if", "if(qty, 1, 2)", 1, "!"},
        {"if", "if(name, 1, 2)", 1, "!"},
        {"lookupdisplay", "lookupdisplay(name)", 1, "价格ab"},
        {"case", "case(qty when 5 then 'five' else 'other')", 1, "five"},
        {"case", "case(qty when 'x' then 1 else 2)", 1, "!"},
        {"gettext", "gettext()", 1, ""},
        {"describe", "describe('name.x')", 1, "9"},
        {"describe", "describe(qty)", 1, "!"},
        {"integer", "integer(qty) + integer('12')", 1, "17"},
        {"integer", "integer('abc')", 1, "0"},  // a text is what it converts: one that holds no number is 0
        {"integer", "integer(rq)", 1, "!"},
        {"integer", "integer(isnull(qty))", 1, "!"},
        {"int", "int(-2.5) + int(num)", 1, "-2"},
        {"int", "int(tm)", 1, "!"},
        {"long", "long(' 12 ') + 1", 1, "13"},
        {"long", "long(dt)", 1, "!"},
        {"dec", "dec('1.50') + price", 1, "3.845"},
        {"dec", "dec(rq)", 1, "!"},
        {"real", "real(num) * 2", 1, "3"},
        {"real", "real(isnull(qty))", 1, "!"},
        {"double", "double(qty) / 2", 1, "2.5"},
        {"double", "double(rq)", 1, "!"},
        {"number", "number('2.5') + number(qty)", 1, "7.5"},
        {"number", "number(tm)", 1, "!"},
        {"rgb", "rgb('255', 0, 0) + rgb(0, qty, 0)", 1, "1535"},
        {"rgb", "rgb(name, 0, 0)", 1, "!"},
        {"getrow", "getrow()", 2, "2"},
        {"currentrow", "currentrow()", 2, "1"},
        {"rowcount", "rowcount()", 1, "2"},
        {"isrownew", "isrownew()", 1, "false"},
        {"page", "page()", 1, "1"},
        {"pagecount", "pagecount()", 1, "1"},
        {"mod", "mod(qty, 3) + mod('7', 4)", 1, "5"},
        {"mod", "mod(name, 2)", 1, "!"},
        {"mod", "mod(qty, rq)", 1, "!"},
        {"string", "string(rq, 'yyyy/mm/dd') + string(qty) + string(isnull(qty))", 1, "2024/05/015false"},
        {"string", "string(qty, qty)", 1, "!"},
        {"today", "string(today(), 'yyyy-mm-dd')", 1, "2026-03-07"},
        {"now", "string(now(), 'hh:mm')", 1, "09:30"},
        {"date", "date(dt)", 1, "2024-05-01"},
        {"date", "date(day)", 1, "2024-05-01"},
        {"date", "date('x')", 1, ""},  // a text that holds no date: null, as the runtime's conversion
        {"date", "date(2024, 2, 29)", 1, "2024-02-29"},
        {"date", "date('2024', '5', num)", 1, ""},  // 1.5 is no day
        {"date", "date(2023, 2, 29)", 1, ""},
        {"date", "date(qty)", 1, "!"},
        {"date", "date(tm)", 1, "!"},
        {"date", "date(name, 1, 1)", 1, "!"},
        {"time", "time(13, 45, 10)", 1, "13:45:10"},
        {"time", "time('23', '59', '59')", 1, "23:59:59"},
        {"time", "time(24, 0, 0)", 1, ""},
        {"time", "time(12, 60, 0)", 1, ""},
        {"time", "time(12, 0, -1)", 1, ""},
        {"time", "time('13:45:10')", 1, "13:45:10"},
        {"time", "time(dt)", 1, "08:30:00"},
        {"time", "time('x')", 1, ""},
        {"time", "time(rq)", 1, "!"},
        {"time", "time(12, name, 0)", 1, "!"},
        {"datetime", "datetime(rq, tm)", 1, "2024-05-01 13:45:10"},
        {"datetime", "datetime(rq, tm)", 2, ""},
        {"datetime", "datetime(rq)", 1, "2024-05-01 00:00:00"},
        {"datetime", "datetime(day, '10:00:00')", 1, "2024-05-01 10:00:00"},
        {"datetime", "datetime(dt, tm)", 1, "2024-05-01 13:45:10"},
        {"datetime", "datetime(dt)", 1, "2024-05-01 08:30:00"},
        {"datetime", "datetime(rq, 'x')", 1, ""},
        {"datetime", "datetime(rq, qty)", 1, "!"},
        {"datetime", "datetime(rq, dt)", 1, "!"},
        {"datetime", "datetime(tm)", 1, "!"},
        {"year", "year(rq) + year(dt) + year(day)", 1, "6072"},
        {"year", "year(tm)", 1, "!"},
        {"year", "year(name)", 1, "!"},
        {"month", "month(rq)", 1, "5"},
        {"month", "month(qty)", 1, "!"},
        {"day", "day(dt)", 1, "1"},
        {"day", "day(tm)", 1, "!"},
        {"daynumber", "daynumber(rq)", 1, "4"},  // a Wednesday
        {"daynumber", "daynumber(num)", 1, "!"},
        {"hour", "hour(tm) + hour(dt)", 1, "21"},
        {"hour", "hour('10:15:00')", 1, "10"},
        {"hour", "hour(rq)", 1, "!"},
        {"minute", "minute(tm)", 1, "45"},
        {"minute", "minute(qty)", 1, "!"},
        {"second", "second(tm)", 1, "10"},
        {"second", "second(name)", 1, "!"},
        {"relativedate", "relativedate(rq, 30)", 1, "2024-05-31"},
        {"relativedate", "relativedate(dt, '1')", 1, "2024-05-02"},
        {"relativedate", "relativedate(qty, 1)", 1, "!"},
        {"relativedate", "relativedate(rq, name)", 1, "!"},
        {"len", "len(name) + len(num)", 1, "11"},
        {"len", "len(qty)", 1, "!"},
        {"len", "len(rq)", 1, "!"},
        {"upper", "upper('abc价')", 1, "ABC价"},
        {"upper", "upper(name)", 2, ""},
        {"upper", "upper(qty)", 1, "!"},
        {"lower", "lower('ABC')", 1, "abc"},
        {"lower", "lower(dt)", 1, "!"},
        {"trim", "trim(num)", 1, "1.5"},
        {"trim", "trim(qty)", 1, "!"},
        {"lefttrim", "lefttrim(num) + '|'", 1, "1.5 |"},
        {"lefttrim", "lefttrim(price)", 1, "!"},
        {"righttrim", "'|' + righttrim(num)", 1, "| 1.5"},
        {"righttrim", "righttrim(isnull(num))", 1, "!"},
        {"asc", "asc('A')", 1, "65"},
        {"asc", "asc(qty)", 1, "!"},
        {"left", "left(name, 3)", 1, "价"},  // never half a character: a byte shorter
        {"left", "left(name, 4) + left('abc', 2)", 1, "价格ab"},
        {"left", "left(name, '2')", 1, "价"},
        {"left", "left(qty, 1)", 1, "!"},
        {"left", "left(name, rq)", 1, "!"},
        {"right", "right(name, 3)", 1, "ab"},
        {"right", "right(name, 4)", 1, "格ab"},
        {"right", "right(name, 99)", 1, "价格ab"},
        {"right", "right(rq, 2)", 1, "!"},
        {"mid", "mid(name, 2, 3)", 1, "格"},
        {"mid", "mid(name, 1, 3)", 1, "价"},
        {"mid", "mid(name, 3)", 1, "格ab"},
        {"mid", "mid(name, 2)", 1, "格ab"},
        {"mid", "mid(name, 9)", 1, ""},
        {"mid", "mid(qty, 1)", 1, "!"},
        {"mid", "mid(name, 1, name)", 1, "!"},
        {"pos", "pos('abcabc', 'c', 4) + pos(name, 'ab')", 1, "11"},
        {"pos", "pos(name, qty)", 1, "!"},
        {"abs", "abs('-2') + abs(-qty)", 1, "7"},
        {"abs", "abs(name)", 1, "!"},
        {"ceiling", "ceiling(num)", 1, "2"},
        {"ceiling", "ceiling(rq)", 1, "!"},
        {"sqrt", "sqrt('16')", 1, "4"},
        {"sqrt", "sqrt(-1)", 1, "!"},
        {"sqrt", "sqrt(tm)", 1, "!"},
        {"sign", "sign(num) - sign(-qty)", 1, "2"},
        {"sign", "sign(name)", 1, "!"},
        {"round", "round('1.5', 0)", 1, "2"},
        {"round", "round('1.55', 1) + round(price, 2)", 1, "3.95"},
        {"round", "round(name, 1)", 1, "!"},
        {"round", "round(qty, rq)", 1, "!"},
        {"truncate", "truncate(price, 1)", 1, "2.3"},
        {"truncate", "truncate(name, 1)", 1, "!"},
        {"max", "max(qty, 7) + max(num, 1)", 1, "8.5"},
        {"max", "max('b', 'a')", 1, "b"},
        {"max", "max(rq, dt)", 1, "2024-05-01 08:30:00"},
        {"max", "max(rq, '2024-06-01')", 1, "2024-06-01"},
        {"max", "max(qty, rq)", 1, "!"},
        {"max", "max(qty, name)", 1, "!"},
        {"max", "max(rq, name)", 1, "!"},
        {"min", "min(qty, 7)", 1, "5"},
        {"min", "min(isnull(qty), qty)", 1, "!"},
        {"isnull", "isnull(qty)", 1, "false"},
        {"isnull", "isnull(dt)", 2, "true"},
        {"isnumber", "isnumber(num)", 1, "true"},
        {"isnumber", "isnumber(qty)", 1, "true"},
        {"isnumber", "isnumber(name)", 1, "false"},
        {"isnumber", "isnumber(rq)", 1, "false"},
        {"isnumber", "isnumber('1e3') and not isnumber(isnull(qty)) and not isnumber('1,000')", 1, "true"},
        {"isdate", "isdate(day)", 1, "true"},
        {"isdate", "isdate(rq)", 1, "true"},
        {"isdate", "isdate(name)", 1, "false"},
        {"isdate", "isdate(dt) and isdate(' 2024-05-01 10:00 ') and not isdate(tm) and not isdate(qty)", 1, "true"},
        {"fill", "fill('价', 3)", 1, "价"},  // a byte shorter, not half a character
        {"fill", "fill('a价', 5) + '|' + fill('a价', 6)", 1, "a价a|a价a价"},
        {"fill", "fill('ab', '5')", 1, "ababa"},
        {"fill", "fill(qty, 3)", 1, "!"},
        {"fill", "fill('a', name)", 1, "!"},
        {"space", "'[' + space(qty) + ']'", 1, "[     ]"},
        {"space", "space(name)", 1, "!"},
        {"char", "char(65) + char('66')", 1, "AB"},
        {"char", "char(176)", 1, ""},  // the first byte of a double-byte character alone
        {"char", "char(name)", 1, "!"},
        {"match", "match(name, 'ab$')", 1, "true"},
        {"match", "match(qty, '^5')", 1, "!"},
    };
    std::set<std::string> good, bad;
    for (const Case& c : cases) {
        EXPECT_EQ(d.evaluate(c.expr, c.row), c.answer) << c.expr << " @" << c.row;
        (std::string(c.answer) == "!" ? bad : good).insert(c.fn);
    }
    for (const auto& b : dw::expr_detail::builtins()) {
        const std::string name(b.name);
        EXPECT_TRUE(good.count(name)) << name << " has no case that answers";
        // Every function with an argument that not every kind fits.
        const bool picky = b.max_args() > 0 && name != "lookupdisplay" && name != "isnull" && name != "isnumber" &&
                           name != "isdate";
        if (picky) {
            EXPECT_TRUE(bad.count(name)) << name << " has no case of an argument of a kind it does not take";
        }
    }

    // A literal of a kind the argument does not take is refused where the
    // expression is made, naming the function: Modify (a computed field, a
    // property's expression, a rule), the object's creation, SetFilter,
    // SetSort, Find and evaluate.  Nothing is made.
    const char* refused[][2] = {
        {"round('x', 1)", "round needs a number as argument 1, not the text \"x\""},
        {"upper(1)", "upper needs a text as argument 1, not the number 1"},
        {"if(1, 2, 3)", "if needs a boolean as argument 1, not the number 1"},
        {"describe(1)", "describe needs a text"},
        {"integer(true)", "integer needs a text or a number as argument 1, not the boolean true"},
        {"rgb('red', 0, 0)", "rgb needs a number"},
        {"mod(7, 'x')", "mod needs a number as argument 2"},
        {"string(qty, 0)", "string needs a text as argument 2"},
        {"date(5)", "date needs a text, a date or a date-time as argument 1, not the number 5"},
        {"date(2024, 'x', 1)", "date needs a number as argument 2"},
        {"time(12.5)", "time needs a text, a time or a date-time"},
        {"datetime(rq, 5)", "datetime needs a text or a time as argument 2"},
        {"year('x')", "year needs a date or a date-time"},
        {"hour(-5)", "hour needs a time or a date-time"},
        {"relativedate(rq, 'x')", "relativedate needs a number as argument 2"},
        {"len(5)", "len needs a text"},
        {"left('abc', 'x')", "left needs a number as argument 2"},
        {"mid(1, 2)", "mid needs a text as argument 1"},
        {"pos('abc', 1)", "pos needs a text as argument 2"},
        {"abs('x')", "abs needs a number"},
        {"max(1, 'x')", "max needs two values of one kind"},
        {"fill(1, 3)", "fill needs a text as argument 1"},
        {"space('x')", "space needs a number"},
        {"char('x')", "char needs a number"},
        {"match('a', 1)", "match needs a text as argument 2"},
    };
    for (const auto& [expr, named] : refused) {
        SCOPED_TRACE(expr);
        const std::string before = d.describe("DataWindow.Syntax");
        const std::string test = std::string("isnull(") + expr + ")";
        std::string answer = d.modify(std::string("create compute(band=detail x=\"400\" y=\"4\" height=\"60\" width=\"200\" "
                                                  "name=c_new expression=\"") + expr + "\" )");
        EXPECT_NE(answer.find(named), std::string::npos) << answer;
        answer = d.modify(std::string("name.color=\"0\tif(") + test + ", 255, 0)\"");
        EXPECT_NE(answer.find(named), std::string::npos) << answer;
        EXPECT_EQ(d.describe("DataWindow.Syntax"), before);  // nothing made or changed
        std::string syntax = kKinds;
        syntax.insert(syntax.rfind("data("), std::string("compute(band=detail x=\"400\" y=\"4\" height=\"60\" width=\"200\" "
                                                         "name=c_new expression=\"") + expr + "\" )\n");
        DataWindow made;
        EXPECT_EQ(made.create(syntax, &error), -1);
        EXPECT_NE(error.find(named), std::string::npos) << error;
        EXPECT_EQ(d.evaluate(expr, 1), "!");
        EXPECT_EQ(d.SetFilter(test), -1);
        EXPECT_EQ(d.SetSort(std::string(expr) + " A"), -1);
        EXPECT_EQ(d.Find(test, 1, 2), -5);
    }
    // Made from the same parts, with texts that hold the kinds taken.
    EXPECT_EQ(d.modify("create compute(band=detail x=\"400\" y=\"4\" height=\"60\" width=\"200\" name=c_new "
                       "expression=\"string(round('1.5', 0)) + upper('x') + string(datetime('2024-05-01', '10:00'))\" )"),
              "");
    EXPECT_EQ(d.evaluate("c_new", 1), "2X2024-05-01 10:00:00");

    // A wrong kind met in a row: Filter -1 with the rows as they were, Find -5.
    ASSERT_EQ(d.SetFilter("upper(qty) = '5'"), 1);
    EXPECT_EQ(d.Filter(), -1);
    EXPECT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.Find("round(name, 1) > 0", 1, 2), -5);
    ASSERT_EQ(d.SetFilter("round(num, 0) = 2"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 1);
}

// A grid of dates and times with a computed field joining the two, drawn by
// the paint cycle: every row shows its own moment (it showed midnight in
// every row), a time the user types shows in it at once, a filter on it
// keeps the rows it names, and a call met with a value of a kind it does not
// take shows "!" in every row rather than a converted text.
TEST(ExprFunctions, AComputedFieldJoiningADateAndATimeShowsEachRowsMoment) {
    rt::Application app;
    ASSERT_EQ(dw::registry().add("d_expr_moments", R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=date name=rq )
 column=(type=time name=tm )
 column=(type=long name=qty ) )
text(band=header text="Date" x="0" y="4" height="68" width="300" name=rq_t )
text(band=header text="Time" x="300" y="4" height="68" width="250" name=tm_t )
text(band=header text="When" x="550" y="4" height="68" width="700" name=c_when_t )
text(band=header text="Upper" x="1250" y="4" height="68" width="250" name=c_bad_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="300" format="yyyy-mm-dd" name=rq )
column(band=detail id=2 tabsequence=20 x="300" y="4" height="68" width="250" format="hh:mm:ss" name=tm )
compute(band=detail expression="datetime(rq, tm)" x="550" y="4" height="68" width="700" format="yyyy-mm-dd hh:mm:ss" name=c_when )
compute(band=detail expression="upper(qty)" x="1250" y="4" height="68" width="250" name=c_bad )
data("2024-05-01", "13:45:10", 5, "2024-05-02", "07:00:00", 7, "2024-05-03", "23:59:59", 9)
)SYN"),
              "");
    struct W : ui::Window {
        ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
        W() {
            set_size(1700, 500);
            dw_1->Resize(1600, 76 * 5);
        }
    };
    ui::TestDriver user;
    auto w = ui::OpenNew<W>();
    ASSERT_TRUE(w.valid());
    ui::DataWindowControl& g = *w->dw_1;
    ASSERT_EQ(g.set_DataObject("d_expr_moments").get(), 1);
    ASSERT_EQ(g.RowCount().get(), 3);
    dw::DataWindow& d = g.core();
    auto shown = [&](const char* name) {
        std::string out;
        for (long r = 1; r <= d.RowCount(); ++r) out += (r > 1 ? "|" : "") + d.compute_display(*d.definition().object(name), r);
        return out;
    };
    EXPECT_EQ(shown("c_when"), "2024-05-01 13:45:10|2024-05-02 07:00:00|2024-05-03 23:59:59");
    EXPECT_EQ(shown("c_bad"), "!|!|!");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dw_moments.png")));

    // The user types another time into the second row; the joined moment
    // follows it.
    constexpr int kHome = 36, kEnd = 35, kTab = 9;
    user.click(g, 425, 76 * 2 + 38);
    user.press(kHome);
    user.press(kEnd, rt::kShiftFlag);
    user.type("08:15:00");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dw_moments_typing.png")));
    user.press(kTab);
    EXPECT_EQ(g.GetItemString(2, rt::String("tm")).str(), "08:15:00");
    EXPECT_EQ(shown("c_when"), "2024-05-01 13:45:10|2024-05-02 08:15:00|2024-05-03 23:59:59");

    // A filter on the joined moment keeps the rows after 2 May, 08:00.
    ASSERT_EQ(g.SetFilter("datetime(rq, tm) > datetime('2024-05-02', '08:00:00')").get(), 1);
    ASSERT_EQ(g.Filter().get(), 1);
    EXPECT_EQ(shown("c_when"), "2024-05-02 08:15:00|2024-05-03 23:59:59");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "dw_moments_filtered.png")));
    ui::Close(w.get());
}

// A global function parsed before it is registered is called once it is,
// again after it is registered anew, and fails once it is gone; a global
// function named like a built-in never replaces the built-in.
TEST_F(Rows, GlobalFunctionRegisteredAfterParseIsCalled) {
    std::string err;
    auto e = dw::Expr::parse("f_late(qty, name) + 1", err);
    ASSERT_TRUE(e) << err;
    EXPECT_NE(e->check(d), "");
    EXPECT_THROW(e->eval(d, 1), dw::EvalError);
    int calls = 0;
    dw::register_function("F_Late", [&](const std::vector<Value>& a) {
        ++calls;
        EXPECT_EQ(a.size(), 2u);
        return Value::number(a[0].to_number() * 2);
    });
    EXPECT_EQ(e->check(d), "");
    EXPECT_EQ(e->eval(d, 1).to_number(), 11);
    EXPECT_EQ(e->eval(d, 2).to_number(), 25);
    dw::register_function("f_late", [](const std::vector<Value>&) { return Value::number(100); });
    EXPECT_EQ(e->eval(d, 1).to_number(), 101);
    dw::unregister_function("f_late");
    EXPECT_THROW(e->eval(d, 1), dw::EvalError);
    EXPECT_EQ(calls, 2);
    dw::register_function("len", [](const std::vector<Value>&) { return Value::number(-1); });
    EXPECT_EQ(d.evaluate("len(name)", 3), "5");
    dw::unregister_function("len");
}

// The functions of one text read a text column's item where it lies, and a
// comparison of their count with a number is made on reals: each answers as
// the same function given the text as a computed value (name + ''), on
// every row, a null item and a missing row among them.
TEST_F(Rows, TextFunctionsOnAColumnAnswerAsOnAComputedText) {
    add(" 12 ", 1, "");
    add("2024-02-29", 1, "");
    ASSERT_EQ(d.SetItem(2, "name", Value()), 1);
    const char* forms[] = {"len(#)",   "upper(#)", "lower(#)",    "trim(#)",    "lefttrim(#)",  "righttrim(#)",
                           "asc(#)",   "isnumber(#)", "isdate(#)", "len(#) > 3", "len(#) = 5", "asc(#) <= 65",
                           "3 < len(#)", "len(#) <> 2.0", "LEN(#) >= 10", "len(#) > 4"};
    for (const char* f : forms) {
        auto with = [&](const char* item) {
            std::string s = f;
            s.replace(s.find('#'), 1, item);
            return s;
        };
        for (long row = 1; row <= d.RowCount() + 1; ++row) {
            EXPECT_EQ(d.evaluate(with("name"), row), d.evaluate(with("(name + '')"), row)) << f << " @" << row;
            auto e = d.compiled(with("name"));
            auto g = d.compiled(with("(name + '')"));
            ASSERT_TRUE(e && g) << f;
            EXPECT_EQ(e->test(d, row), g->test(d, row)) << f << " @" << row;
        }
    }
    EXPECT_EQ(d.evaluate("len(name) > 3", 3), "true");
    EXPECT_EQ(d.evaluate("len(name) > 3", 2), "");  // null
    // Literals keep their exact comparison; a count meets a decimal as a real.
    EXPECT_EQ(d.evaluate("0.30000000000000001 = 0.3", 1), "false");
    EXPECT_EQ(d.evaluate("len(name) = 1.0000000000000001", 1), "true");
}

TEST(Like, Patterns) {
    struct Case {
        const char* s;
        const char* p;
        bool m;
    } cases[] = {{"abc", "abc", true}, {"abc", "a%", true},   {"abc", "%c", true},   {"abc", "%b%", true},
                 {"abc", "a_c", true}, {"abc", "a_", false},  {"", "%", true},       {"", "_", false},
                 {"a%b", "a%b", true}, {"aXXbYYb", "a%b", true}, {"价格", "_格", true}, {"价格", "__", true},
                 {"ABC", "abc", false}};
    for (auto& c : cases) EXPECT_EQ(dw::like_match(c.s, c.p), c.m) << c.s << " like " << c.p;
}

// The characters of a GBK text as the matcher reads them.
std::vector<std::string> chars_of(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = dw::char_size(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// A plain table-filling matcher over characters: what like must answer.
bool like_reference(std::string_view text, std::string_view pattern) {
    auto s = chars_of(text), p = chars_of(pattern);
    // m[j]: the first i characters of s match the first j of p.
    std::vector<char> m(p.size() + 1), next(p.size() + 1);
    m[0] = 1;
    for (std::size_t j = 1; j <= p.size(); ++j) m[j] = m[j - 1] && p[j - 1] == "%";
    for (std::size_t i = 1; i <= s.size(); ++i) {
        next[0] = 0;
        for (std::size_t j = 1; j <= p.size(); ++j) {
            const std::string& c = p[j - 1];
            next[j] = c == "%" ? (next[j - 1] || m[j]) : (m[j - 1] && (c == "_" || c == s[i - 1]));
        }
        m.swap(next);
    }
    return m[p.size()];
}

void expect_like(const std::string& s, const std::string& p) {
    bool want = like_reference(s, p);
    ASSERT_EQ(dw::like_match(s, p), want) << '"' << s << "\" like \"" << p << '"';
    ASSERT_EQ(dw::LikePattern(p).match(s), want) << '"' << s << "\" like \"" << p << "\" (read once)";
}

// Every text of up to five characters against every pattern of up to four,
// over characters chosen to trip a byte-wise search: "\x81a" is one
// character whose trail byte is an 'a', "价" a plain double-byte one.
TEST(Like, AgreesWithTheReferenceOnEveryShortCase) {
    const std::vector<std::string> text_chars{"a", "b", "\x81" "a", "价"};
    const std::vector<std::string> pattern_chars{"a", "b", "%", "_", "\x81" "a"};
    auto all = [](const std::vector<std::string>& alphabet, std::size_t longest) {
        std::vector<std::string> out{""};
        for (std::size_t from = 0, len = 0; len < longest; ++len) {
            std::size_t to = out.size();
            for (std::size_t k = from; k < to; ++k)
                for (auto& c : alphabet) out.push_back(out[k] + c);
            from = to;
        }
        return out;
    };
    auto texts = all(text_chars, 5), patterns = all(pattern_chars, 4);
    // A lone lead byte at the end of a text or pattern is a character too.
    texts.push_back("ab\x81");
    patterns.push_back("%\x81");
    for (auto& p : patterns)
        for (auto& s : texts) expect_like(s, p);
}

// '%run%' (a filter bar's search, matched by its own path): short and long
// texts, runs of one to four characters, trail bytes that look like the run.
TEST(Like, ContainsAgreesWithTheReference) {
    const std::vector<std::string> units{"a", "b", "\x81" "a", "价", "\x81" "b"};
    unsigned seed = 11;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7fff) % n;
    };
    for (int k = 0; k < 4000; ++k) {
        std::string text, p = "%";
        for (unsigned n = rnd(50); n-- > 0;) text += units[rnd(static_cast<unsigned>(units.size()))];
        for (unsigned n = 1 + rnd(4); n-- > 0;) p += units[rnd(static_cast<unsigned>(units.size()))];
        expect_like(text, p + "%");
    }
}

// Long literal runs (the search for a run longer than a few bytes takes
// another path) among texts with trail bytes that look like the run.
TEST(Like, LongRunsAgreeWithTheReference) {
    const std::vector<std::string> units{"a", "a", "b", "\x81" "a", "价"};
    unsigned seed = 7;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7fff) % n;
    };
    for (int k = 0; k < 3000; ++k) {
        std::vector<std::string> s;
        for (unsigned n = 20 + rnd(60); n-- > 0;) s.push_back(units[rnd(static_cast<unsigned>(units.size()))]);
        // A pattern cut out of the text (so it often matches), with some
        // characters turned into _ or changed, between % signs.
        std::size_t from = rnd(static_cast<unsigned>(s.size())), len = 17 + rnd(20);
        std::string p = rnd(4) ? "%" : "";
        for (std::size_t i = from; i < from + len && i < s.size(); ++i) {
            unsigned r = rnd(40);
            p += r == 0 ? "_" : r == 1 ? "b" : r == 2 ? "%" : s[i];
        }
        if (rnd(4)) p += "%";
        std::string text;
        for (auto& c : s) text += c;
        expect_like(text, p);
    }
    // The case that used to take the text's length times the pattern's.
    std::string text(200000, 'a');
    EXPECT_FALSE(dw::like_match(text, "%" + std::string(3000, 'a') + "b%"));
    EXPECT_FALSE(dw::like_match(text, "%" + std::string(3000, 'a') + "b"));
    EXPECT_TRUE(dw::like_match(text + "b", "%" + std::string(3000, 'a') + "b"));
    EXPECT_TRUE(dw::like_match(text + "b" + text, "%" + std::string(3000, 'a') + "b%"));
}

}  // namespace
