// The DataWindow the engine's fuzz targets work on: a grid with a column of
// each kind (a code table on one), header texts, a computed field, a group
// and a summary, holding a few rows with ordinary, extreme and null values.
// Every input gets a fresh DataWindow, so no input depends on the ones
// before it; the engine shows no message box (DataStore behaviour).
#pragma once

#include <memory>
#include <string>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/clock.h"
#include "fuzz/common/require.h"

namespace fuzz {

inline const char* const kFuzzGrid = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=60 )
footer(height=0 )
table(column=(type=long key=yes identity=yes name=id dbname="goods.id" )
 column=(type=char(20) update=yes name=name dbname="goods.name" values="Apple	A/Pear	P/" )
 column=(type=long update=yes name=qty dbname="goods.qty" initial="0" )
 column=(type=decimal(2) update=yes name=price dbname="goods.price" )
 column=(type=date update=yes name=rq dbname="goods.rq" )
 column=(type=datetime update=yes name=seen dbname="goods.seen" )
 column=(type=time name=at dbname="goods.at" )
 column=(type=number name=score dbname="goods.score" )
 retrieve="SELECT goods.id, goods.name, goods.qty, goods.price, goods.rq, goods.seen, goods.at, goods.score FROM goods WHERE goods.qty > :minqty"
 update="goods" updatewhere=0 arguments=(("minqty", number)) sort="name A" )
group(level=1 header.height=0 trailer.height=0 by=("name") )
text(band=header alignment="2" text="名称" border="0" color="33554432" x="9" y="8" height="60" width="400" name=name_t )
text(band=header alignment="2" text="Qty" border="0" color="33554432" x="418" y="8" height="60" width="200" name=qty_t )
text(band=header alignment="2" text="Price" x="627" y="8" height="60" width="200" name=price_t )
text(band=header alignment="2" text="Date" x="836" y="8" height="60" width="300" name=rq_t )
column(band=detail id=2 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="400" format="[general]" name=name edit.limit=20 )
column(band=detail id=3 alignment="1" tabsequence=20 x="418" y="4" height="68" width="200" format="#,##0" name=qty )
column(band=detail id=4 alignment="1" tabsequence=30 x="627" y="4" height="68" width="200" format="0.00" name=price )
column(band=detail id=5 tabsequence=40 x="836" y="4" height="68" width="300" format="yyyy/mm/dd" name=rq editmask.mask="yyyy/mm/dd" )
column(band=detail id=6 x="1145" y="4" height="68" width="400" name=seen )
compute(band=detail alignment="1" expression="qty * price" x="1554" y="4" height="68" width="200" format="0.00" name=c_total )
compute(band=summary alignment="1" expression="rowcount()" x="418" y="4" height="52" width="200" name=c_sum )
)SYN";

struct DwFixture {
    DwFixture() {
        static const bool registered = [] {
            return dw::registry().add("d_fuzz", kFuzzGrid).empty();
        }();
        require(registered && d.set_dataobject("d_fuzz"), "the fixture loads");
        d.set_datastore(true);
        struct Row {
            const char* name;
            double qty, price;
            rt::DateTime day;
        };
        const Row rows[] = {{"A", 3, 1.5, rt::DateTime(rt::Date(2004, 5, 1))},
                            {"P", -2147483648.0, 99999999.99, rt::DateTime(rt::Date(1, 1, 1))},
                            {"苹果", 1e15, -0.01, rt::DateTime(rt::Date(9999, 12, 31), rt::Time(23, 59, 59))}};
        for (const Row& r : rows) {
            const long n = d.InsertRow(0);
            d.SetItem(n, "name", dw::Value::string(r.name));
            d.SetItem(n, "qty", dw::Value::number(r.qty));
            d.SetItem(n, "price", dw::Value::number(r.price));
            d.SetItem(n, "rq", dw::Value::date(r.day.date()));
            d.SetItem(n, "seen", dw::Value::datetime(r.day));
            d.SetItem(n, "score", dw::Value::number(r.qty / 7));
        }
        d.InsertRow(0);  // a row of nulls (qty takes its initial 0)
    }
    static constexpr long kRows = 4;

    // One application for the process, on a clock that never moves, so that
    // today() and now() give the same answer for every run of an input.
    static rt::Application& app() {
        static rt::Application* a = [] {
            auto* p = new rt::Application;
            p->set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2026, 3, 7), rt::Time(9, 30, 0))));
            return p;
        }();
        return *a;
    }
    [[maybe_unused]] rt::Application& application = app();
    dw::DataWindow d;
};

}  // namespace fuzz
