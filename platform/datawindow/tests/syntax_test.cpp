#include <gtest/gtest.h>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/model.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/syntax.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"

namespace {

using dw::DataWindow;

TEST(Syntax, ReaderHandlesQuotesTabsEscapesAndGbk) {
    // "表" is B1 ED; "~" is the trail byte of some GBK characters ("乇" = 81 7E? use raw bytes).
    std::string gbk_tilde = std::string("\x81\x7E", 2);  // trail byte 0x7E must not act as an escape
    std::string src = "text(band=detail text=\"a~\"b~~c~'d" + gbk_tilde + "\" x='20\tInteger(describe(~'c.X~'))' name=t_1 )";
    dw::SynReader r(src);
    dw::SynStatement st;
    dw::SynError e;
    ASSERT_TRUE(r.statement(st, e)) << e.message;
    ASSERT_EQ(st.attrs.size(), 4u);
    EXPECT_EQ(st.attrs[1].value.text, "a\"b~c'd" + gbk_tilde);
    EXPECT_EQ(st.attrs[2].value.text, "20\tInteger(describe('c.X'))");
    EXPECT_EQ(st.attrs[3].value.text, "t_1");
    // Written back and read again: the same values.
    std::string again = dw::write_statement(st);
    dw::SynReader r2(again);
    dw::SynStatement st2;
    ASSERT_TRUE(r2.statement(st2, e)) << e.message;
    for (std::size_t i = 0; i < st.attrs.size(); ++i) EXPECT_EQ(st2.attrs[i].value.text, st.attrs[i].value.text);
}

TEST(Syntax, MalformedDefinitionsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"datawindow(style=grid", "')' expected"},
        {"datawindow(style=pie )", "presentation style"},
        {"datawindow(style=grid ) table(column=(type=bitmap name=a ))", "column type"},
        {"datawindow(style=grid ) text(band=nowhere name=t )", "band"},
        {"datawindow(style=grid ) table(column=(type=long name=a ) column=(type=long name=A ))", "twice"},
        {"datawindow(style=grid ) text(band=detail text=\"open )", "unterminated"},
        {"datawindow(style=grid ) widget(name=w )", "Unknown"},
        {"", "Empty"},
    };
    for (auto& c : cases) {
        dw::Definition d;
        std::string err;
        EXPECT_FALSE(dw::Definition::parse(c.text, d, err)) << c.text;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.text << " -> " << err;
    }
}

TEST(Syntax, DataWindowSyntaxRoundTripsThroughCreate) {
    dwtest::register_fixtures();
    for (const char* name : {"d_goods", "d_layout", "d_cal"}) {
        DataWindow a;
        ASSERT_TRUE(a.set_dataobject(name));
        // Change some state first so the round trip covers Modify results.
        a.modify("datawindow.header.height=84 datawindow.print.documentname='Doc ~'x~' \"q\" ~~'");
        std::string s1 = a.describe("datawindow.syntax");
        DataWindow b;
        std::string err;
        ASSERT_EQ(b.create(s1, &err), 1) << err << "\n" << s1;
        EXPECT_EQ(b.describe("datawindow.syntax"), s1);
        EXPECT_EQ(b.describe("Datawindow.Objects"), a.describe("Datawindow.Objects"));
        EXPECT_EQ(b.describe("DataWindow.Table.Select"), a.describe("DataWindow.Table.Select"));
        EXPECT_EQ(b.describe("datawindow.print.documentname"), "Doc 'x' \"q\" ~");
        EXPECT_EQ(b.describe("DataWindow.Header.Height"), "84");
    }
}

// Whatever the reader and Modify take is written so that it reads back.
TEST(Syntax, WhatWasTakenIsWrittenSoThatItReadsBack) {
    const std::string head = "release 9;\ndatawindow(style=grid )\nheader(height=40 )\ndetail(height=40 )\n"
                             "table(column=(type=long name=a )\n";
    // Argument types the reader takes as they are, also ones that are no names.
    DataWindow a;
    std::string err;
    ASSERT_EQ(a.create(head + " arguments=((\"x\", string),(\"y\", \"16777215 )\"),(\"z\", )) )\n", &err), 1) << err;
    DataWindow b;
    ASSERT_EQ(b.create(a.describe("DataWindow.Syntax"), &err), 1) << err << "\n" << a.describe("DataWindow.Syntax");
    EXPECT_EQ(b.describe("DataWindow.Table.Arguments"), a.describe("DataWindow.Table.Arguments"));
    // A property without a name is refused, not stored.
    EXPECT_NE(a.modify("datawindow.=ye"), "");
    ASSERT_EQ(b.create(a.describe("DataWindow.Syntax"), &err), 1) << err;
}

// A group whose header band exists already (written before it) still gets
// its columns when making its trailer band moves the others.
TEST(Syntax, AGroupKeepsItsColumnsWhenItsTrailerBandIsMade) {
    std::string s = "release 9;\ndatawindow(style=grid )\nheader(height=40 )\ndetail(height=40 )\n"
                    "table(column=(type=long name=a )\n column=(type=long name=b ) )\n";
    for (int level = 2; level <= 5; ++level) s += "header(level=" + std::to_string(level) + " height=10 )\n";
    s += "group(level=2 header.height=30 trailer.height=20 by=(\"a\" \"b\" ) )\n";
    dw::Definition d;
    std::string err;
    ASSERT_TRUE(dw::Definition::parse(s, d, err)) << err;
    ASSERT_NE(d.band("header.2"), nullptr);
    EXPECT_EQ(d.band("header.2")->props.get("by"), "a\tb");
    EXPECT_EQ(d.band("header.2")->props.get("height"), "30");
    ASSERT_NE(d.band("trailer.2"), nullptr);
    EXPECT_EQ(d.band("trailer.2")->props.get("height"), "20");
}

TEST(Syntax, AnObjectBringsTheRowsOfItsDataStatement) {
    const char* syntax = R"SYN(datawindow(style=grid )
table(column=(type=date name=d ) column=(type=datetime name=t ) column=(type=char(10) name=s )
 column=(type=long name=n ) )
data("2004-02-10", "2004-02-10 08:30:00", "入库", 3, null, null, "x", "12", "2004-02-31", "", "no")
)SYN";
    ASSERT_EQ(dw::registry().add("d_with_rows", syntax), "");
    DataWindow a;
    ASSERT_TRUE(a.set_dataobject("d_with_rows"));
    ASSERT_EQ(a.RowCount(), 3);
    EXPECT_EQ(a.evaluate("string(d, 'yyyy-mm-dd')", 1), "2004-02-10");
    EXPECT_EQ(a.evaluate("string(t, 'yyyy-mm-dd hh:mm:ss')", 1), "2004-02-10 08:30:00");
    EXPECT_EQ(a.GetItemString(1, "s"), "入库");
    EXPECT_EQ(a.evaluate("n + 1", 1), "4");
    EXPECT_TRUE(a.GetItem(2, "d")->is_null());  // null
    EXPECT_EQ(a.GetItemString(2, "s"), "x");
    EXPECT_TRUE(a.GetItem(3, "d")->is_null());  // no such date: the item stays empty
    EXPECT_TRUE(a.GetItem(3, "n")->is_null());  // the last row is cut short
    for (long r = 1; r <= 3; ++r) EXPECT_EQ(a.GetItemStatus(r, 0), dw::RowStatus::NotModified);
    // Written back with the object, and read again the same.
    std::string s1 = a.describe("datawindow.syntax");
    EXPECT_NE(s1.find("data(\"2004-02-10\", \"2004-02-10 08:30:00\", \"入库\", \"3\", null"), std::string::npos) << s1;
    DataWindow b;
    ASSERT_EQ(b.create(s1), 1);
    EXPECT_EQ(b.describe("datawindow.syntax"), s1);
    EXPECT_EQ(b.RowCount(), 3);
    // Reset removes them; the object keeps them for the next load.
    a.Reset();
    EXPECT_EQ(a.RowCount(), 0);
    ASSERT_TRUE(a.set_dataobject("d_with_rows"));
    EXPECT_EQ(a.RowCount(), 3);
    dw::Definition d;
    std::string err;
    EXPECT_FALSE(dw::Definition::parse("datawindow(style=grid ) table(column=(type=long name=a )) data(a=1)", d, err));
    EXPECT_NE(err.find("data"), std::string::npos) << err;
}

TEST(Syntax, CreateRefusesBadSyntaxAndKeepsTheOldObject) {
    dwtest::register_fixtures();
    DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    std::string err;
    EXPECT_EQ(d.create("datawindow(style=grid ) text(", &err), -1);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(d.describe("name_t.text"), "Name");
    EXPECT_FALSE(d.set_dataobject("d_nothing_registered"));
}

TEST(Syntax, RegistryAnswersCopies) {
    dwtest::register_fixtures();
    DataWindow a, b;
    ASSERT_TRUE(a.set_dataobject("D_GOODS"));  // names in any case
    ASSERT_TRUE(b.set_dataobject("d_goods"));
    EXPECT_EQ(a.modify("name_t.text='Changed'"), "");
    EXPECT_EQ(b.describe("name_t.text"), "Name");
    EXPECT_NE(dw::registry().add("d_bad", "table("), "");
    EXPECT_EQ(dw::registry().find("d_bad"), nullptr);
}

TEST(Syntax, EachApplicationHasItsOwnRegistry) {
    {
        rt::Application app;
        ASSERT_EQ(dw::registry().add("d_only_here", "datawindow(style=grid) table(column=(type=long name=a))"), "");
        DataWindow d;
        EXPECT_TRUE(d.set_dataobject("d_only_here"));
        EXPECT_TRUE(dw::registry().contains("D_ONLY_HERE"));
    }
    // Gone with its application.
    EXPECT_FALSE(dw::registry().contains("d_only_here"));
    DataWindow d;
    EXPECT_FALSE(d.set_dataobject("d_only_here"));
}

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

TEST(Scan, LiteralsAreWrittenAndReadBackWholeCharacterByCharacter) {
    // 0x81 0x7E is a character whose trail byte is a tilde; 0x81 0x22 is no
    // character of GBK but is read as a unit all the same.
    struct Case {
        std::string text;
        char quote;
        std::string inside;
    } cases[] = {
        {bytes({0x81, 0x7E, '~', '"', '\''}), '"', bytes({0x81, 0x7E, '~', '~', '~', '"', '\''})},
        {bytes({0x81, 0x7E, '~', '"', '\''}), '\'', bytes({0x81, 0x7E, '~', '~', '"', '~', '\''})},
        {"a\nb\r\nc\td", '"', "a~nb~r~nc\td"},  // a tab stays: "default<TAB>expression"
        {"名称 '甲'", '\'', "名称 ~'甲~'"},
        {"", '"', ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dw::escape_literal(c.text, c.quote), c.inside) << c.text;
        EXPECT_EQ(dw::unescape(c.inside), c.text) << c.inside;
        std::string literal = c.quote + c.inside + c.quote + " rest", out;
        std::size_t at = 0;
        ASSERT_TRUE(dw::read_literal(literal, at, out)) << literal;
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(literal.substr(at), " rest");
    }
    EXPECT_EQ(dw::quote("say \"hi\""), "\"say ~\"hi~\"\"");
    EXPECT_EQ(dw::quote(bytes({'a', '\'', 0x81, 0x7E, '"', '\n'}), '\''),
              bytes({'\'', 'a', '~', '\'', 0x81, 0x7E, '"', '~', 'n', '\''}));
    // Line breaks kept (the SELECT Describe answers); the rest as ever.
    EXPECT_EQ(dw::escape_literal(bytes({'a', '\r', '\n', '"', '~', 0x81, 0x7E, 0xB5}), '"', dw::LineBreaks::Kept),
              bytes({'a', '\r', '\n', '~', '"', '~', '~', 0x81, 0x7E}));
    // Half a character at the end is left out, so the closing quote closes.
    for (char q : {'"', '\''}) {
        const std::string inside = dw::escape_literal("ab" + bytes({0xB5, 0xE6, 0xA6}), q);
        EXPECT_EQ(inside, "ab" + bytes({0xB5, 0xE6}));
        std::string literal = q + inside + q + " rest", read;
        std::size_t end = 0;
        ASSERT_TRUE(dw::read_literal(literal, end, read)) << literal;
        EXPECT_EQ(literal.substr(end), " rest");
    }
    std::string out;
    std::size_t at = 0;
    EXPECT_FALSE(dw::read_literal("'never closed~'", at, out));
    EXPECT_EQ(at, 0u);
    // A lead byte swallows the quote behind it: the literal does not end there.
    EXPECT_FALSE(dw::read_literal(bytes({'"', 'a', 0x81, '"'}), at, out));
}

TEST(Scan, ScannerSeesCodeOutsideLiteralsAndBrackets) {
    // Commas at depth 0 in code split; those in literals, brackets, escapes
    // or trail bytes do not.
    auto split = [](std::string_view text, dw::TextScanner::Literals kind) {
        std::vector<std::string> parts(1);
        for (dw::TextScanner sc(text, kind); !sc.at_end(); sc.next()) {
            if (sc.in_code() && sc.depth() == 0 && sc.byte() == ',') parts.emplace_back();
            else parts.back() += sc.unit();
        }
        return parts;
    };
    using L = dw::TextScanner::Literals;
    EXPECT_EQ(split("a A, f(b, c) D,'x,~'y,' , \"q,\"", L::Tilde),
              (std::vector<std::string>{"a A", " f(b, c) D", "'x,~'y,' ", " \"q,\""}));
    // 0x81 0x2C: a character whose trail byte is a comma.
    EXPECT_EQ(split(bytes({'a', 0x81, ',', ',', 'b'}), L::Tilde),
              (std::vector<std::string>{bytes({'a', 0x81, ','}), "b"}));
    // SQL: a tilde is a plain byte and a doubled quote stays inside.
    EXPECT_EQ(split("'a~', b, 'it''s,x', c", L::Sql), (std::vector<std::string>{"'a~'", " b", " 'it''s,x'", " c"}));
}

}  // namespace
