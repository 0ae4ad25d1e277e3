#include <gtest/gtest.h>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/syntax.h"
#include "platform/datawindow/tests/fixtures.h"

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

}  // namespace
