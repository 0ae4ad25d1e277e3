// Test fixture of uo_common_dw: an application with the scripted user, the
// test host (its own in-memory sample database as sqlca, operator
// "zhangsan"), the fixture DataWindow objects and a window that holds one
// control and records what is posted to it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common_dw/uo_common_dw.h"
#include "host/test_host.h"
#include "platform/db/test_database.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace cdwtest {

using common_dw::uo_common_dw;

// d_entry: a grid over table goods with the generic columns p_id (key),
// p_name, p_qty, p_price and the ordinary columns indate, updated, each
// headed by its <column>_t text, tab orders 10 to 60.
extern const char* const kEntry;
// d_mixed: a grid without a table whose generic column p_qty stands beside
// the ordinary columns qty and price (texts p_id_t, p_qty_t, qty_t, price_t).
extern const char* const kMixed;
// d_card: a free-form object of four char columns a, b, c, d (tab orders 10
// to 40).
extern const char* const kCard;
// d_types: one column of every type: c_char char(10), c_int int, c_long
// long, c_ulong ulong, c_number number, c_real real, c_dec decimal(2),
// c_date date, c_datetime datetime, c_time time, c_ts timestamp.
extern const char* const kTypes;

// The window that holds the control under test (records ue_qx).
class w_host : public ui::Window {
public:
    w_host();
    std::vector<std::string> events;
    uo_common_dw* dw = nullptr;
};

template <class C>
class w_holder : public w_host {
public:
    w_holder(const char* dataobject, int x, int width) {
        C* c = add<C>("dw_1");
        c->set_DataObject(dataobject);
        c->Move(x, 0);
        c->Resize(width, 800);
        dw = c;
    }
};

class CommonDwTest : public ::testing::Test {
protected:
    CommonDwTest();
    ~CommonDwTest() override;

    // Opens a window holding a control of class C on `dataobject`.
    template <class C = uo_common_dw>
    C* open(const char* dataobject, int x = 0, int width = 2400) {
        rt::Ref<w_holder<C>> w = ui::OpenNew<w_holder<C>>(nullptr, dataobject, x, width);
        window = rt::Ref<w_host>(w.get());
        return static_cast<C*>(w->dw);
    }

    // The request log as "Describe|text", "Modify|text", "SetSort|text",
    // "SetRedraw|true" lines.
    static std::vector<std::string> requests(const uo_common_dw& dw);
    static std::vector<std::string> only(const std::vector<std::string>& log, const std::string& kind);
    // Message boxes shown since the last call, as "title|text".
    std::vector<std::string> boxes();
    // What the database says of a row given the goods key `id` that another
    // row holds (the part of its text that names the key).
    static std::string duplicate_goods_key(const std::string& id) {
        return db::testdb::on_server() ? "Key (p_id)=(" + id : "UNIQUE constraint failed: goods.p_id";
    }
    // Whether `box` is uf_dwsave's failure box for data label `label`,
    // saying `reason` after the message (and, before it, `lasterror`).
    static bool failure_box(const std::string& box, const std::string& label, const std::string& reason,
                            const std::string& lasterror = "") {
        const std::string head = "错误:|对不起，" + label + "存储失败！\n\n" + lasterror;
        return box.rfind(head, 0) == 0 && box.size() > head.size() && box.find(reason, head.size()) != std::string::npos;
    }
    // Appends `n` empty rows and settles them (not new, not modified).
    static void rows(uo_common_dw& dw, int n);
    // Column `col` of every row, joined by blanks.
    static std::string column(uo_common_dw& dw, const char* col);
    db::Transaction& sqlca() { return *host_->sqlca; }
    void exec(const std::string& sql);

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> host_{20};
    rt::Ref<w_host> window;
};

}  // namespace cdwtest
