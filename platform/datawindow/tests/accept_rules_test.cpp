// What a value must pass before it is stored (its column's validation rule,
// Required, NilIsNull), as the user types it into the grid; the statuses a
// script gives rows and items; case() in a computed field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int Tab = 9, Backspace = 8, Down = 40, Up = 38;
using Lines = std::vector<std::string>;
using dw::Buffer;
using dw::RowStatus;
using dw::Value;

// Rows a/4 and b/3; qty must be above zero (its message shows the value
// typed), name at most three bytes as typed (GetText(), the standard
// message), note required, memo empty is null.
const char* const kRules = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(10) name=name validation="len(gettext()) <= 3" )
 column=(type=long name=qty validation="qty > 0" validationmsg="'数量 ' + string(qty) + ' 不大于零'" )
 column=(type=char(10) name=note )
 column=(type=char(10) name=memo ) )
text(band=header text="Name" x="0" y="4" height="68" width="300" name=name_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="300" name=name )
column(band=detail id=2 tabsequence=20 x="300" y="4" height="68" width="200" name=qty )
column(band=detail id=3 tabsequence=30 x="500" y="4" height="68" width="300" name=note edit.required=yes )
column(band=detail id=4 tabsequence=40 x="800" y="4" height="68" width="300" name=memo edit.nilisnull=yes )
data("a", 4, "n1", "m1", "b", 3, "n2", "m2")
)SYN";

class Grid : public ui::DataWindowControl {
public:
    long itemerror_answer = 0;  // what the window's itemerror script answers
    Lines errors, changed;

protected:
    rt::EventResult itemerror(long row, dw::DWObject* dwo, const rt::String& data) override {
        errors.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        if (itemerror_answer == 0) return rt::no_value;
        return itemerror_answer;
    }
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        changed.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    Grid* dw_1 = add<Grid>("dw_1");
    W() {
        set_size(2000, 1000);
        dw_1->Resize(1200, 76 * 5);
    }
};

class AcceptRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_rules", kRules), "");
        fresh();
    }
    void fresh() {
        if (w) ui::Close(w.get());
        w = ui::OpenNew<W>();
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject("d_rules").get(), 1);
        ASSERT_EQ(g->Modify("DataWindow.Message.Title='错误：'").str(), "");
        g->SetFocus();
        boxes();
    }
    // The middle of a column's cell in a row.
    static int x_of(const std::string& col) {
        return col == "name" ? 150 : col == "qty" ? 400 : col == "note" ? 650 : 950;
    }
    static int y_of(long row) { return 76 * static_cast<int>(row) + 38; }
    // Clicks the item and replaces its text with `text` (empty: erased).
    void retype(const std::string& col, long row, const std::string& text) {
        user.click(*g, x_of(col), y_of(row));
        ASSERT_EQ(g->GetColumnName().str(), col);
        g->SelectText(1, 100);
        if (text.empty()) user.press(Backspace);
        else user.type(rt::String(text));
        ASSERT_EQ(g->GetText().str(), text);
    }
    std::string item(long row, const char* col) {
        auto v = g->core().GetItem(row, col);
        return !v ? "?" : v->is_null() ? "null" : v->text();
    }
    Lines boxes() {
        Lines out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.title.str() + "|" + e.text.str());
        user.journal().clear();
        return out;
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w;
    Grid* g = nullptr;
};

// Each refused value, by each way of leaving the item: itemerror, then the
// column's message (or the standard one) under the DataWindow's title; the
// item keeps its value, the field the text, and the focus stays.  Mended,
// the same way of leaving stores it and moves on.
TEST_F(AcceptRules, AValueTheRuleRefusesIsKeptForMendingAndTheMendedValueGoesOn) {
    struct Case {
        const char* column;
        long row;
        const char* typed;
        const char* how;  // Tab, Down, Up, AcceptText, click
        const char* box;
        const char* mended;
        const char* stored;  // the item after the mended value is taken
    } cases[] = {
        {"qty", 2, "-3", "Tab", "数量 -3 不大于零", "5", "5"},
        {"qty", 1, "0", "Down", "数量 0 不大于零", "7", "7"},
        {"qty", 2, "-12", "Up", "数量 -12 不大于零", "12", "12"},
        {"qty", 2, "-1", "AcceptText", "数量 -1 不大于零", "1", "1"},
        {"qty", 2, "-1", "click", "数量 -1 不大于零", "2", "2"},
        // Emptied: null, which no rule passes; its message gives no text,
        // so the standard one shows.
        {"qty", 2, "", "Tab", "Item '' does not pass validation test.", "3", "3"},
        // The rule reads the text as typed (GetText()).
        {"name", 2, "abcd", "Tab", "Item 'abcd' does not pass validation test.", "abc", "abc"},
        {"name", 1, "中文", "Down", "Item '中文' does not pass validation test.", "中", "中"},
        // Required: an emptied field is refused, a value goes.
        {"note", 2, "", "Tab", "Required value missing for note on row 2.  Please enter a value.", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.typed + "' " + c.how);
        fresh();
        const std::string before = item(c.row, c.column);
        const bool accept_text = std::string(c.how) == "AcceptText";
        auto leave = [&](int answer) {
            const std::string how = c.how;
            if (how == "Tab") user.press(Tab);
            else if (how == "Down") user.press(Down);
            else if (how == "Up") user.press(Up);
            else if (accept_text) EXPECT_EQ(g->AcceptText().get(), answer);
            else user.click(*g, x_of("memo"), y_of(1));
        };
        retype(c.column, c.row, c.typed);
        leave(-1);
        EXPECT_EQ(boxes(), Lines{std::string("错误：|") + c.box});
        const std::string at = std::to_string(c.row) + " " + c.column + "=";
        EXPECT_EQ(g->errors, Lines{at + c.typed});
        EXPECT_TRUE(g->changed.empty());
        EXPECT_EQ(g->GetRow().get(), c.row);
        EXPECT_EQ(g->GetColumnName().str(), c.column);
        EXPECT_EQ(g->GetText().str(), c.typed);
        EXPECT_EQ(item(c.row, c.column), before);
        EXPECT_EQ(g->core().ModifiedCount(), 0);
        // Mended.
        g->SelectText(1, 100);
        user.type(c.mended);
        leave(1);
        EXPECT_EQ(boxes(), Lines{});
        EXPECT_EQ(item(c.row, c.column), c.stored);
        EXPECT_EQ(g->changed, Lines{at + c.mended});
        if (!accept_text) {
            EXPECT_TRUE(g->GetRow().get() != c.row || g->GetColumnName().str() != c.column) << "the key moved on";
        }
    }
}

// itemerror's answer: 0 shows the message, 1 refuses silently, 2 gives the
// item its value back and lets the focus go; for a rule as for a type error.
TEST_F(AcceptRules, ItemerrorDecidesAsForATypeError) {
    struct Case {
        const char* typed;
        long answer;
        std::size_t boxes;
        const char* column_after;
        const char* text_after;
    } cases[] = {
        {"-5", 0, 1, "qty", "-5"}, {"-5", 1, 0, "qty", "-5"}, {"-5", 2, 0, "note", "n2"},
        {"5x", 0, 1, "qty", "5x"}, {"5x", 1, 0, "qty", "5x"}, {"5x", 2, 0, "note", "n2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " answered " + std::to_string(c.answer));
        fresh();
        g->itemerror_answer = c.answer;
        retype("qty", 2, c.typed);
        user.press(Tab);
        EXPECT_EQ(boxes().size(), c.boxes);
        EXPECT_EQ(g->errors.size(), 1u);
        EXPECT_EQ(item(2, "qty"), "3");
        EXPECT_EQ(g->GetColumnName().str(), c.column_after);
        EXPECT_EQ(g->GetText().str(), c.text_after);
    }
}

// A rule that is no expression, or calls a function the application does
// not have, is refused where it is set, naming the fault.  A rule that
// cannot be evaluated (a name it does not know, a function unregistered
// since) refuses every value, naming the rule; once the program mends the
// rule the value goes.
TEST_F(AcceptRules, ARuleThatCannotBeEvaluatedRefusesNamingTheRule) {
    struct Case {
        const char* rule;
        const char* why;  // part of the reason given
        bool set = true;  // false: Modify refuses the rule
    } cases[] = {
        {"qty >", "expression ends too early", false},
        {"f_none(qty) > 0", "unknown function \"f_none\"", false},
        {"nosuch > 0", "unknown name"},
        {"f_gone(qty) > 0", "unknown function"},
        {"qty + 1", "neither true nor false"},
        {"string(qty) + 1 > 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        fresh();
        // f_gone is there when the rule is set, and gone when it is used.
        dw::register_function("f_gone", [](const std::vector<dw::Value>&) { return dw::Value::boolean(true); });
        const std::string before = g->Describe("qty.validation").str();
        const std::string answer = g->Modify(rt::String(std::string("qty.validation='") + c.rule + "'")).str();
        dw::unregister_function("f_gone");
        if (!c.set) {
            EXPECT_NE(answer.find(c.why), std::string::npos) << answer;
            EXPECT_EQ(g->Describe("qty.validation").str(), before);
            continue;
        }
        ASSERT_EQ(answer, "");
        ASSERT_EQ(g->Describe("qty.validation").str(), c.rule);
        retype("qty", 1, "8");
        user.press(Tab);
        const Lines b = boxes();
        ASSERT_EQ(b.size(), 1u);
        const std::string head = std::string("错误：|Item '8' cannot be checked: the validation rule \"") + c.rule +
                                 "\" of column qty cannot be evaluated (";
        EXPECT_EQ(b[0].rfind(head, 0), 0u) << b[0];
        EXPECT_NE(b[0].find(c.why, head.size()), std::string::npos) << b[0];
        EXPECT_EQ(g->GetColumnName().str(), "qty");
        EXPECT_EQ(g->GetText().str(), "8");
        EXPECT_EQ(item(1, "qty"), "4");
        // The program mends the rule; the same text goes.
        ASSERT_EQ(g->Modify("qty.validation='qty > 0'").str(), "");
        user.press(Tab);
        EXPECT_EQ(boxes(), Lines{});
        EXPECT_EQ(item(1, "qty"), "8");
        EXPECT_EQ(g->GetColumnName().str(), "note");
    }
}

// NilIsNull stores null for an emptied field, a text column without it an
// empty text; a script's SetItem is never checked against a rule.
TEST_F(AcceptRules, AnEmptiedNilIsNullFieldHoldsNull) {
    struct Case {
        const char* column;
        bool nil_is_null;
        const char* stored;
    } cases[] = {{"memo", true, "null"}, {"memo", false, ""}, {"name", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.nil_is_null ? " NilIsNull" : ""));
        fresh();
        if (!c.nil_is_null) {
            ASSERT_EQ(g->Modify("memo.edit.nilisnull=no").str(), "");
        }
        EXPECT_EQ(g->Describe("memo.edit.nilisnull").str(), c.nil_is_null ? "yes" : "no");
        retype(c.column, 1, "");
        user.click(*g, x_of("qty"), y_of(1));  // leaves the field
        EXPECT_EQ(boxes(), Lines{});
        EXPECT_EQ(g->GetColumnName().str(), "qty");
        EXPECT_EQ(item(1, c.column), c.stored);
    }
    EXPECT_EQ(g->SetItem(1, rt::String("qty"), rt::Any(rt::Long(-9))).get(), 1);
    EXPECT_EQ(item(1, "qty"), "-9");
    EXPECT_EQ(boxes(), Lines{});
}

// ---- SetItemStatus ---------------------------------------------------------

const char* StatusName(RowStatus s) {
    switch (s) {
        case RowStatus::New: return "New!";
        case RowStatus::NewModified: return "NewModified!";
        case RowStatus::DataModified: return "DataModified!";
        case RowStatus::NotModified: return "NotModified!";
    }
    return "?";
}

// Every status asked of a row of every status, as the table has it: rows
// are what they have, columns what is asked; "-" keeps the status.
TEST(ItemStatus, ARowTakesTheStatusTheTableGives) {
    rt::Application app;
    dw::DataWindow d;
    ASSERT_EQ(d.create(kRules), 1);
    const RowStatus all[] = {RowStatus::New, RowStatus::NewModified, RowStatus::DataModified, RowStatus::NotModified};
    const RowStatus N = RowStatus::New, NM = RowStatus::NewModified, DM = RowStatus::DataModified,
                    NO = RowStatus::NotModified;
    const RowStatus table[4][4] = {
        // asked: New!  NewModified!  DataModified!  NotModified!
        {N, NM, DM, N},    // has New!: NotModified! refused
        {NM, NM, DM, N},   // has NewModified!: New! refused, NotModified! gives New!
        {NM, NM, DM, NO},  // has DataModified!: New! gives NewModified!
        {N, NM, DM, NO},   // has NotModified!
    };
    // A row of status s: inserted (New!), given a name (NewModified!),
    // settled (NotModified!), given a quantity (DataModified!).
    auto make = [&](RowStatus s) {
        d.Reset();
        const long r = d.InsertRow(0);
        if (s != RowStatus::New) d.SetItem(r, "name", Value::string("x"));
        if (s == RowStatus::DataModified || s == RowStatus::NotModified) d.ResetUpdate();
        if (s == RowStatus::DataModified) d.SetItem(r, "qty", Value::integer(5));
        EXPECT_EQ(d.GetItemStatus(r, 0), s);
        return r;
    };
    for (int h = 0; h < 4; ++h)
        for (int a = 0; a < 4; ++a) {
            SCOPED_TRACE(std::string("has ") + StatusName(all[h]) + ", asked " + StatusName(all[a]));
            long r = make(all[h]);
            EXPECT_EQ(d.SetItemStatus(r, 0, Buffer::Primary, all[a]), 1);
            EXPECT_EQ(StatusName(d.GetItemStatus(r, 0)), std::string(StatusName(table[h][a])));
            EXPECT_EQ(d.GetItemString(r, "name"), h == 0 ? "" : "x") << "the values stay";
        }
    // An item takes DataModified! and NotModified!; the row follows.
    long r = make(RowStatus::NotModified);
    EXPECT_EQ(d.SetItemStatus(r, 2, Buffer::Primary, RowStatus::New), -1);
    EXPECT_EQ(d.SetItemStatus(r, 2, Buffer::Primary, RowStatus::NewModified), -1);
    EXPECT_EQ(d.GetItemStatus(r, 0), NO);
    EXPECT_EQ(d.SetItemStatus(r, 2, Buffer::Primary, RowStatus::DataModified), 1);
    EXPECT_EQ(d.GetItemStatus(r, 2), DM);
    EXPECT_EQ(d.GetItemStatus(r, 0), DM);
    EXPECT_EQ(d.SetItemStatus(r, 2, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(d.GetItemStatus(r, 0), NO);
    r = make(RowStatus::New);
    EXPECT_EQ(d.SetItemStatus(r, 1, Buffer::Primary, RowStatus::DataModified), 1);
    EXPECT_EQ(d.GetItemStatus(r, 0), NM);
    EXPECT_EQ(d.SetItemStatus(r, 1, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(d.GetItemStatus(r, 0), N);
    // An inserted row taken as retrieved: DataModified!, then NotModified!;
    // its originals are the values it holds.
    r = make(RowStatus::NewModified);
    EXPECT_EQ(d.SetItemStatus(r, 0, Buffer::Primary, RowStatus::DataModified), 1);
    EXPECT_EQ(d.SetItemStatus(r, 0, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(d.GetItemStatus(r, 0), NO);
    EXPECT_EQ(d.GetItem(r, "name", Buffer::Primary, true)->text(), "x");
}

// ---- case() ------------------------------------------------------------------

// A computed field of case(qty ...) over rows of every kind of match.
TEST(CaseFunction, AComputedFieldAnswersAsTheRuntimesCaseDoes) {
    rt::Application app;
    dw::DataWindow d;
    ASSERT_EQ(d.create(kRules), 1);
    const char* expr =
        "case(qty WHEN 1 THEN 'one' WHEN 2, 3 THEN 'two or three' WHEN 4 TO 6 THEN 'four to six' "
        "WHEN IS > 100 THEN 'big' WHEN IS < 0 THEN 'below ' + string(qty) ELSE 'other')";
    ASSERT_EQ(d.modify(std::string("create compute(band=detail x=\"1100\" y=\"4\" height=\"68\" width=\"400\" "
                                   "name=c_kind expression=\"") + expr + "\" )"),
              "");
    struct Case {
        const char* qty;  // "" for null
        const char* kind;
    } cases[] = {
        {"1", "one"},   {"2", "two or three"}, {"3", "two or three"}, {"4", "four to six"}, {"6", "four to six"},
        {"7", "other"}, {"101", "big"},        {"100", "other"},      {"-2", "below -2"},   {"", "other"},
    };
    d.Reset();
    for (const Case& c : cases) {
        long r = d.InsertRow(0);
        d.SetItem(r, "qty", *c.qty ? Value::integer(std::stoll(c.qty)) : Value());
    }
    for (long r = 1; r <= d.RowCount(); ++r) {
        const Case& c = cases[r - 1];
        SCOPED_TRACE(std::string("qty ") + c.qty);
        EXPECT_EQ(d.GetItemString(r, "c_kind"), c.kind);
        EXPECT_EQ(d.describe("Evaluate('c_kind', " + std::to_string(r) + ")"), c.kind);
    }
    // Texts, WHEN lists of ranges and comparisons, no ELSE (null), case()
    // inside case(), and case() in a filter.
    d.SetItem(1, "name", Value::string("b"));
    d.SetItem(2, "name", Value::string("q"));
    d.SetItem(3, "name", Value::string("zz"));
    struct Eval {
        const char* expression;
        long row;
        const char* answer;
    } evals[] = {
        {"case(name WHEN 'a' TO 'c', IS >= 'z' THEN 'edge' ELSE 'middle')", 1, "edge"},
        {"case(name WHEN 'a' TO 'c', IS >= 'z' THEN 'edge' ELSE 'middle')", 2, "middle"},
        {"case(name WHEN 'a' TO 'c', IS >= 'z' THEN 'edge' ELSE 'middle')", 3, "edge"},
        {"case(qty when 9 then 1)", 1, ""},
        {"case(qty WHEN 1 THEN case(name WHEN 'b' THEN 'one b' ELSE 'one') ELSE 'x')", 1, "one b"},
        {"case(qty * 2 WHEN IS <> 2 THEN 10 ELSE 20) + 1", 1, "21"},
        {"case(qty WHEN 1 THEN 'one' WHEN 1 THEN 'again')", 1, "one"},
    };
    for (const Eval& e : evals) {
        SCOPED_TRACE(e.expression);
        EXPECT_EQ(d.evaluate(e.expression, e.row), e.answer);
    }
    ASSERT_EQ(d.SetFilter("case(qty WHEN 2 TO 3 THEN true ELSE false)"), 1);
    ASSERT_EQ(d.Filter(), 1);
    EXPECT_EQ(d.RowCount(), 2);
}

// A case() that is written wrong is refused when it is read, naming case();
// one nested past the limit too, without a crash.
TEST(CaseFunction, AMalformedCaseIsRefusedWhereItIsRead) {
    for (const char* text : {"case(qty)", "case(qty, 1, 2)", "case(qty WHEN 1)", "case(qty WHEN THEN 1)",
                             "case(qty WHEN IS 1 THEN 2)", "case(qty WHEN 1 TO THEN 2)", "case(qty ELSE 1)",
                             "case(qty WHEN 1 THEN 2 ELSE 3 WHEN 4 THEN 5)", "case(qty WHEN 1 THEN 2"}) {
        SCOPED_TRACE(text);
        std::string err;
        EXPECT_FALSE(dw::Expr::parse(text, err));
        EXPECT_FALSE(err.empty());
    }
    std::string err;
    EXPECT_FALSE(dw::Expr::parse("case(qty WHEN 1 THEN 2 ELSE 3 WHEN 4 THEN 5)", err));
    EXPECT_NE(err.find("')' expected"), std::string::npos) << err;
    EXPECT_FALSE(dw::Expr::parse("case(qty WHEN 1)", err));
    EXPECT_NE(err.find("case()"), std::string::npos) << err;
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "case(qty WHEN 1 THEN ";
    deep += "1";
    for (int i = 0; i < 2000; ++i) deep += ")";
    EXPECT_FALSE(dw::Expr::parse(deep, err));
    EXPECT_NE(err.find("nested"), std::string::npos) << err;
    std::string fine;
    for (int i = 0; i < 40; ++i) fine += "case(qty WHEN 1 THEN ";
    fine += "'deep'";
    for (int i = 0; i < 40; ++i) fine += " ELSE 'no')";
    rt::Application app;
    dw::DataWindow d;
    ASSERT_EQ(d.create(kRules), 1);
    d.SetItem(1, "qty", Value::integer(1));
    EXPECT_EQ(d.evaluate(fine, 1), "deep");
}

}  // namespace
