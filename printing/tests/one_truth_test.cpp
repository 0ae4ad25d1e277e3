// One truth: what one printer class (or the DataWindow engine) writes, the
// other reads, because both reach the same registry, win.ini and spooler.
#include <gtest/gtest.h>

#include "platform/datawindow/datawindow.h"
#include "printing/nvo_getorsetprinter.h"
#include "printing/tests/machine.h"
#include "printing/uo_printer.h"

namespace printtest {
namespace {

using partsbin::nvo_getorsetprinter;
using partsbin::str_devmode;
using partsbin::uo_printer;
using win32::WindowsVersion;

rt::Decimal dec(const char* s) { return rt::Decimal::parse(s).value(); }

TEST(OneTruth, ADefaultSetByTheServiceIsReadByThePrinterObject) {
    for (auto v : {WindowsVersion::Win2000, WindowsVersion::NT40, WindowsVersion::Win98}) {
        Machine m(v);
        rt::Auto<nvo_getorsetprinter> s;
        rt::Auto<uo_printer> p;
        ASSERT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), 1);
        EXPECT_EQ(p->uf_getdefaultprinter().str(), kLabelPrinter);
        // And back the other way.
        ASSERT_EQ(p->uf_setdefaultprinter(kOfficeLaser).get(), 1);
        rt::String name, port, driver, comment;
        ASSERT_EQ(s->of_getdefaultprinter(name, port, driver, comment).get(), 1);
        EXPECT_EQ(name.str(), kOfficeLaser);
        EXPECT_TRUE(m.boxes().empty());
        EXPECT_TRUE(m.clean());
    }
}

TEST(OneTruth, TheDataWindowEnginePrintsToTheDefaultTheServiceSet) {
    Machine m;
    rt::Auto<nvo_getorsetprinter> s;
    ASSERT_EQ(s->of_setprintertodefault(kLabelPrinter).get(), 1);
    dw::DataWindow d;
    ASSERT_EQ(d.create("release 9; datawindow(units=0) table(column=(type=char(10) name=a dbname=\"a\")) "
                       "column(band=detail id=1 x=\"0\" y=\"0\" width=\"300\" height=\"60\" name=a)"),
              1);
    d.SetItem(d.InsertRow(0), "a", dw::Value::string("标签"));
    EXPECT_EQ(d.describe("datawindow.printer"), kLabelPrinter);
    ASSERT_EQ(d.Print(), 1);
    EXPECT_EQ(m.spooler.last_job().printer, kLabelPrinter);
}

TEST(OneTruth, AFormNameSetThroughTheRegistryIsTheDevmodesFormName) {
    Machine m;
    rt::Auto<uo_printer> p;
    rt::Auto<nvo_getorsetprinter> s;
    ASSERT_EQ(p->uf_addform("标签纸", dec("10"), dec("5")).get(), 1);
    ASSERT_EQ(p->uf_setuserdefinepaper("标签纸", 0, 0).get(), 1);
    str_devmode dm;
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(dm.dmformname.str().str(), "标签纸");
    // The paper flags were cleared: the form, 10 x 5 cm, is the paper.
    EXPECT_EQ(dm.dmpapersize.get(), 256);
    EXPECT_EQ(dm.dmpaperwidth.get(), 1000);
    EXPECT_EQ(dm.dmpaperlength.get(), 500);
    // A form that is one of the printer's papers is that paper.
    ASSERT_EQ(p->uf_setuserdefinepaper("Letter", 0, 0).get(), 1);
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(dm.dmpapersize.get(), 1);
    EXPECT_EQ(dm.dmpaperwidth.get(), 2159);
    // On the network printer too.
    m.spooler.set_default_printer(kNetworkPrinter);
    ASSERT_EQ(p->uf_setuserdefinepaper("标签纸", 0, 0).get(), 1);
    ASSERT_EQ(s->of_getprinterdevmode(kNetworkPrinter, dm).get(), 1);
    EXPECT_EQ(dm.dmformname.str().str(), "标签纸");
    EXPECT_TRUE(m.boxes().empty());
    EXPECT_TRUE(m.clean());
}

TEST(OneTruth, ACustomSizeReadsBackThroughTheService) {
    Machine m;
    rt::Auto<uo_printer> p;
    rt::Auto<nvo_getorsetprinter> s;
    ASSERT_EQ(p->uf_setuserdefinepaper("", dec("10.5"), dec("7.25")).get(), 1);
    str_devmode dm;
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(dm.dmpapersize.get(), 256);
    EXPECT_EQ(dm.dmpaperwidth.get(), 1050);
    EXPECT_EQ(dm.dmpaperlength.get(), 725);
    // Settings the service writes, the service reads: and they are the user's.
    ASSERT_EQ(s->of_setprintersettings(kOfficeLaser, 2, "LANDSCAPE").get(), 1);
    ASSERT_EQ(s->of_getprinterdevmode(kOfficeLaser, dm).get(), 1);
    EXPECT_EQ(dm.dmorientation.get(), 2);
    EXPECT_EQ(dm.dmpaperwidth.get(), 1050);
    EXPECT_EQ(m.spooler.user_devmode(kOfficeLaser)->orientation, 2);
    EXPECT_TRUE(m.clean());
}

}  // namespace
}  // namespace printtest
