// Numbers in the engine: an item keeps its column's kind (whole numbers in
// 64 bits, decimals in 28 digits, reals as doubles); what a column's type
// cannot hold is refused where it enters, never wrapped or rounded; the
// text of a number is its exact digits; expressions compute exactly where
// both operands are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/transaction.h"
#include "platform/runtime/application.h"

namespace {

using dw::DataWindow;
using dw::Kind;
using dw::Value;

const char* kNumbers =
    "datawindow(style=grid ) table(column=(type=int name=i ) column=(type=long name=l ) column=(type=ulong name=u ) "
    "column=(type=longlong name=ll ) column=(type=decimal(0) name=d0 ) column=(type=decimal(2) name=d2 ) "
    "column=(type=decimal(10) name=d10 ) column=(type=number name=n ) )\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" width=\"100\" height=\"60\" tabsequence=10 name=i )\n"
    "column(band=detail id=2 x=\"100\" y=\"0\" width=\"100\" height=\"60\" tabsequence=20 name=l )\n"
    "column(band=detail id=3 x=\"200\" y=\"0\" width=\"100\" height=\"60\" tabsequence=30 name=u )\n"
    "column(band=detail id=4 x=\"300\" y=\"0\" width=\"100\" height=\"60\" tabsequence=40 name=ll )\n"
    "column(band=detail id=5 x=\"400\" y=\"0\" width=\"100\" height=\"60\" tabsequence=50 name=d0 )\n"
    "column(band=detail id=6 x=\"500\" y=\"0\" width=\"100\" height=\"60\" tabsequence=60 name=d2 )\n"
    "column(band=detail id=7 x=\"600\" y=\"0\" width=\"100\" height=\"60\" tabsequence=70 name=d10 )\n"
    "column(band=detail id=8 x=\"700\" y=\"0\" width=\"100\" height=\"60\" tabsequence=80 name=n )\n";

constexpr const char* kRefused = nullptr;

Value dec(const char* text) { return Value::decimal(*rt::Decimal::parse(text)); }

// A text typed into each kind of column, and set with SetItem: what the
// item then holds (its text), or refused.
TEST(ExactNumbers, EachColumnTakesWhatItsTypeHolds) {
    struct Case {
        const char* column;
        const char* typed;
        const char* held;  // kRefused: the item is refused
        Kind kind = Kind::Null;
    } cases[] = {
        {"i", "32767", "32767", Kind::Integer},
        {"i", "-32768", "-32768", Kind::Integer},
        {"i", "32768", kRefused},
        {"i", "-32769", kRefused},
        {"l", "2147483647", "2147483647", Kind::Integer},
        {"l", "-2147483648", "-2147483648", Kind::Integer},
        {"l", "2147483648", kRefused},
        {"l", "-2147483649", kRefused},
        {"l", "12.00", "12", Kind::Integer},
        {"l", "12.5", kRefused},  // no fraction is cut off
        {"l", "1e3", kRefused},   // nor read through a real
        {"u", "4294967295", "4294967295", Kind::Integer},
        {"u", "4294967296", kRefused},
        {"u", "-1", kRefused},
        {"ll", "9007199254740993", "9007199254740993", Kind::Integer},
        {"ll", "9223372036854775807", "9223372036854775807", Kind::Integer},
        {"ll", "-9223372036854775808", "-9223372036854775808", Kind::Integer},
        {"ll", "9223372036854775808", kRefused},
        {"ll", "-9223372036854775809", kRefused},
        {"ll", "99999999999999999999999999999", kRefused},
        {"d0", "9223372036854775807", "9223372036854775807", Kind::Decimal},
        {"d0", "9999999999999999999999999999", "9999999999999999999999999999", Kind::Decimal},
        {"d0", "99999999999999999999999999999", kRefused},  // 29 digits
        {"d0", "2.5", "3", Kind::Decimal},                  // rounded to the column's scale
        {"d2", "12.345", "12.35", Kind::Decimal},
        {"d2", "12.50", "12.5", Kind::Decimal},
        {"d2", "-0.005", "-0.01", Kind::Decimal},
        {"d10", "-0.0000000001", "-0.0000000001", Kind::Decimal},
        {"d10", "123456789012345678.9012345678", "123456789012345678.9012345678", Kind::Decimal},
        {"d10", "0.00000000004", "0", Kind::Decimal},
        {"d10", "12345678901234567890.123456789", kRefused},  // 29 digits
        {"n", "9007199254740993", "9007199254740992", Kind::Number},  // a real holds what a double holds
        {"n", "0.1", "0.1", Kind::Number},
        {"n", "1e3", "1000", Kind::Number},
        {"n", "x", kRefused},
    };
    DataWindow d;
    ASSERT_EQ(d.create(kNumbers), 1);
    int messages = 0;
    d.events().message = [&](const std::string&, const std::string&) { ++messages; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        // Set by a script.
        const long r = d.InsertRow(0);
        EXPECT_EQ(d.SetItem(r, c.column, Value::string(c.typed)), c.held ? 1 : -1);
        EXPECT_EQ(d.GetItem(r, c.column)->is_null(), c.held == kRefused);
        if (c.held) {
            EXPECT_EQ(d.GetItemString(r, c.column), c.held);
            EXPECT_EQ(d.GetItem(r, c.column)->kind(), c.kind);
        }
        // Typed: the column's validation error, and the item stays as it was.
        const long t = d.InsertRow(0);
        ASSERT_EQ(d.SetRow(t), 1);
        ASSERT_EQ(d.SetColumn(c.column), 1);
        ASSERT_EQ(d.SetText(c.typed), 1);
        const int before = messages;
        EXPECT_EQ(d.AcceptText(), c.held ? 1 : -1);
        EXPECT_EQ(messages - before, c.held ? 0 : 1);
        EXPECT_EQ(d.GetItemString(t, c.column), c.held ? c.held : "");
        d.SetText("");
        ASSERT_EQ(d.AcceptText(), 1);
    }
}

// Values of the runtime's and the engine's kinds into whole-number and
// decimal columns: only what the type holds.
TEST(ExactNumbers, ValuesOfEveryKindEnterOnlyWhereTheyFit) {
    DataWindow d;
    ASSERT_EQ(d.create(kNumbers), 1);
    const long r = d.InsertRow(0);
    struct Case {
        const char* column;
        Value v;
        const char* held;
    } cases[] = {
        {"l", Value::number(2147483647.0), "2147483647"},
        {"l", Value::number(2147483648.0), kRefused},
        {"l", Value::number(12.5), kRefused},
        {"l", Value::number(1e300), kRefused},
        {"ll", Value::number(9007199254740992.0), "9007199254740992"},
        {"ll", Value::number(9223372036854775808.0), kRefused},
        {"ll", dec("9223372036854775808"), kRefused},
        {"ll", dec("-9223372036854775808"), "-9223372036854775808"},
        {"u", Value::integer(-1), kRefused},
        {"i", Value::boolean(true), "1"},
        {"d0", Value::integer(INT64_MIN), "-9223372036854775808"},
        {"d2", Value::number(0.1), "0.1"},
        {"d2", Value::number(1e300), kRefused},
        {"d10", dec("0.30000000000000000000000000"), "0.3"},
        {"n", Value::integer(9007199254740993), "9007199254740992"},
        {"n", dec("0.1"), "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.v.text());
        ASSERT_EQ(d.SetItem(r, c.column, Value()), 1);
        EXPECT_EQ(d.SetItem(r, c.column, c.v), c.held ? 1 : -1);
        EXPECT_EQ(d.GetItemString(r, c.column), c.held ? c.held : "");
    }
}

class Sums : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.create(kNumbers), 1);
        const long r = d.InsertRow(0);
        ASSERT_EQ(d.SetItem(r, "l", Value::string("7")), 1);
        ASSERT_EQ(d.SetItem(r, "ll", Value::string("9007199254740992")), 1);
        ASSERT_EQ(d.SetItem(r, "d2", Value::string("0.1")), 1);
        ASSERT_EQ(d.SetItem(r, "d10", Value::string("123456789012345678.9012345678")), 1);
        ASSERT_EQ(d.SetItem(r, "n", Value::string("0.2")), 1);
    }
    DataWindow d;
};

TEST_F(Sums, ExpressionsComputeOnTheExactKinds) {
    struct Case {
        const char* expr;
        const char* answer;
    } cases[] = {
        {"ll + 1", "9007199254740993"},
        {"ll + 1 > ll", "true"},
        {"ll = 9007199254740993", "false"},
        {"9007199254740993 > 9007199254740992", "true"},
        {"ll * 1024", "9223372036854775808"},  // beyond 64 bits: a decimal
        {"-(-9223372036854775808)", "9223372036854775808"},
        {"9223372036854775807 + 1 - 1", "9223372036854775807"},
        {"d2 + d2 + d2", "0.3"},
        {"d2 + d2 + d2 = 0.3", "true"},
        {"0.1 + 0.2", "0.3"},
        {"1.1 * 1.1", "1.21"},
        {"d10 + 1", "123456789012345679.9012345678"},
        {"d10 - d10", "0"},
        {"d10 * 10", "1234567890123456789.012345678"},
        {"-d10", "-123456789012345678.9012345678"},
        {"dec('0.1') + dec(' 0.2 ')", "0.3"},
        {"dec('x')", "0"},
        {"dec(l) + 0.5", "7.5"},
        {"l * 2 + 1", "15"},
        {"max(ll, 9007199254740993)", "9007199254740993"},
        {"string(ll, '#,##0')", "9,007,199,254,740,992"},
        {"string(d10, '#,##0.00')", "123,456,789,012,345,678.90"},
        {"string(-d10, '0.000;(0.000)')", "(123456789012345678.901)"},
        {"string(d2)", "0.1"},
        {"isnumber(ll)", "true"},
        {"ll = '9007199254740992'", "true"},
        // Division, a power and a real operand give a real.
        {"l / 2", "3.5"},
        {"1 / 3", "0.333333333333333"},
        {"2 ^ 10", "1024"},
        {"n + d2", "0.3"},
        {"n * 3", "0.6"},
        {"9999999999999999999999999999 + 1", "1e+28"},  // beyond 28 digits
        {"l / 0", "!"},
    };
    for (auto& c : cases) EXPECT_EQ(d.evaluate(c.expr, 1), c.answer) << c.expr;
}

// Sort, Filter and Find tell whole numbers apart that a double would take
// for one.
TEST(ExactNumbers, SortFilterAndFindTellApartWholeNumbersBeyondAReal) {
    DataWindow d;
    ASSERT_EQ(d.create(kNumbers), 1);
    const char* values[] = {"9007199254740993", "9007199254740992", "", "9007199254740994", "-1", "9007199254740993"};
    for (int i = 0; i < 6; ++i) {
        const long r = d.InsertRow(0);
        ASSERT_EQ(d.SetItem(r, "l", Value::integer(i + 1)), 1);
        if (!*values[i]) continue;
        ASSERT_EQ(d.SetItem(r, "ll", Value::string(values[i])), 1);
        ASSERT_EQ(d.SetItem(r, "d10", Value::string(std::string(values[i]) + ".5")), 1);
    }
    auto column = [&](const char* c) {
        std::string s;
        for (long r = 1; r <= d.RowCount(); ++r) s += d.GetItemString(r, c) + " ";
        return s;
    };
    ASSERT_EQ(d.SetSort("ll A, l D"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(column("l"), "3 5 2 6 1 4 ");
    ASSERT_EQ(d.SetSort("d10 D"), 1);
    ASSERT_EQ(d.Sort(), 1);
    EXPECT_EQ(column("l"), "4 6 1 2 5 3 ");  // equal items keep their order
    EXPECT_EQ(d.Find("ll = 9007199254740993", 1, d.RowCount()), 2);
    EXPECT_EQ(d.Find("d10 = 9007199254740992.5", 1, d.RowCount()), 4);
    ASSERT_EQ(d.SetFilter("ll > 9007199254740992"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(column("ll"), "9007199254740994 9007199254740993 9007199254740993 ");
}

// The runtime's typed reads: GetItemNumber a double, GetItemDecimal the
// exact decimal, GetItemString the digits; SetItem of runtime values.
TEST(ExactNumbers, TheRuntimeReadsAndWritesItemsExactly) {
    rt::Application app;
    rt::Auto<dw::DataStore> ds;
    ASSERT_EQ(ds->Create(rt::String(kNumbers)).get(), 1);
    ASSERT_EQ(ds->InsertRow(0).get(), 1);
    ASSERT_EQ(ds->SetItem(1, rt::String("ll"), rt::Any(*rt::Decimal::parse("9007199254740993"))).get(), 1);
    ASSERT_EQ(ds->SetItem(1, rt::String("d10"), rt::Any(*rt::Decimal::parse("-0.0000000001"))).get(), 1);
    ASSERT_EQ(ds->SetItem(1, rt::String("l"), rt::Any(rt::Long(-5))).get(), 1);
    EXPECT_EQ(ds->SetItem(1, rt::String("l"), rt::Any(*rt::Decimal::parse("2147483648"))).get(), -1);
    EXPECT_EQ(ds->SetItem(1, rt::String("ll"), rt::Any(rt::Double(1e19))).get(), -1);
    EXPECT_EQ(ds->GetItemString(1, rt::String("ll")).str(), "9007199254740993");
    EXPECT_EQ(ds->GetItemNumber(1, rt::String("ll")).get(), 9007199254740992.0);
    EXPECT_EQ(ds->GetItemDecimal(1, rt::String("ll")).to_string(), "9007199254740993");
    EXPECT_EQ(ds->GetItemDecimal(1, rt::String("d10")).to_string(), "-0.0000000001");
    EXPECT_EQ(ds->GetItemNumber(1, rt::String("d10")).get(), -1e-10);
    EXPECT_EQ(ds->GetItemString(1, rt::String("l")).str(), "-5");
    EXPECT_EQ(ds->GetItemNumber(1, rt::String("l")).get(), -5.0);
    // An item is handed on in its own kind.
    EXPECT_EQ(ds->dwobject("l")->Primary(1).get_if<rt::Long>()->get(), -5);
    EXPECT_EQ(ds->dwobject("ll")->Primary(1).get_if<rt::Decimal>()->to_string(), "9007199254740993");
    EXPECT_EQ(ds->dwobject("d10")->Primary(1).get_if<rt::Decimal>()->to_string(), "-0.0000000001");
    // A state copy keeps every digit (a real's every bit).
    ASSERT_EQ(ds->SetItem(1, rt::String("n"), rt::Any(rt::Double(0.1 + 0.2))).get(), 1);
    rt::Blob state;
    ASSERT_GT(ds->GetFullState(state).get(), 0);
    rt::Auto<dw::DataStore> copy;
    ASSERT_EQ(copy->SetFullState(state).get(), 1);
    for (const char* c : {"l", "ll", "d10", "n"})
        EXPECT_TRUE(copy->core().GetItem(1, c)->same(*ds->core().GetItem(1, c))) << c;
}

// A real read into a decimal column becomes the decimal the runtime makes
// of it (15 significant digits), by the short way or the long.
TEST(ExactNumbers, RealsBecomeTheDecimalsOfTheRuntime) {
    std::uint64_t x = 88172645463325252ULL;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    std::vector<double> reals = {0.0, -0.0, 0.1, 0.1 + 0.2, 12.5, -1e-10, 1e-300, 5e-324, 123456789012345680.0,
                                 9.999999999999999e27, 1e21, 12345678.901234567, 2.5e-7};
    for (int i = 0; i < 100000; ++i) {
        double d;
        const std::uint64_t bits = next();
        if (i % 2) {
            std::memcpy(&d, &bits, sizeof d);  // any bits at all
        } else {
            // A price or quantity of up to 15 digits, as a database keeps it.
            d = static_cast<double>(static_cast<std::int64_t>(bits % 1000000000000000ULL)) /
                std::pow(10.0, static_cast<double>(bits >> 60));
        }
        reals.push_back(d);
    }
    for (double d : reals) {
        const rt::Decimal got = dw::decimal_of(d);
        if (!std::isfinite(d) || std::fabs(d) >= 1e28) {
            EXPECT_TRUE(got.is_null()) << d;
            continue;
        }
        const rt::Decimal want(d);
        ASSERT_TRUE(got == want) << std::hexfloat << d << ": " << got.to_string() << " against " << want.to_string();
    }
}

// A number the database gives as its digits keeps them, rounded to the 28
// digits a decimal holds where it has more (a server's numeric(30,10)), half
// away from zero; never read through the real beside them.
TEST(ExactNumbers, DigitsFromTheDatabaseBeyond28AreRoundedNotReadAsAReal) {
    struct Case {
        const char* digits;
        const char* value;
        Kind kind;
    } cases[] = {
        {"12345678901234567890.1234567890", "12345678901234567890.12345679", Kind::Decimal},
        {"-12345678901234567890.1234567849", "-12345678901234567890.12345678", Kind::Decimal},
        {"0.1234567890123456789012345678901", "0.1234567890123456789012345679", Kind::Decimal},
        {"123456789012345678.9012345678", "123456789012345678.9012345678", Kind::Decimal},
        {"9223372036854775807", "9223372036854775807", Kind::Integer},
        {"123456789012345678901234567890", "1.23456789012346e+29", Kind::Number},  // 30 whole digits: a real
    };
    for (const Case& c : cases) {
        const dw::Field f{Kind::Decimal, std::strtod(c.digits, nullptr), c.digits};
        const Value v = f.value();
        EXPECT_EQ(v.text(), c.value) << c.digits;
        EXPECT_EQ(v.kind(), c.kind) << c.digits;
    }
}

}  // namespace
