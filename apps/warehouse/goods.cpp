#include "apps/warehouse/goods.h"

#include <stdexcept>

#include "platform/datawindow/registry.h"

namespace warehouse {
namespace {

struct Column {
    const char* name;
    const char* type;
    const char* title;
    int width;
};
const Column kColumns[] = {
    {"p_id", "char(20)", "编号", 300},       {"p_name", "char(60)", "品名", 640},
    {"p_int", "char(20)", "内码", 320},      {"p_size", "char(30)", "规格", 400},
    {"p_color", "char(20)", "颜色", 250},    {"p_qty", "long", "数量", 250},
    {"p_price", "decimal(2)", "单价", 300},  {"p_total", "decimal(2)", "金额", 350},
    {"p_content", "char(200)", "备注", 600}, {"p_content1", "char(50)", "产地", 300},
    {"p_content2", "char(50)", "供应商", 420},
};

std::string goods_syntax() {
    std::string s =
        "release 9;\n"
        "datawindow(style=grid units=0 color=16777215 )\n"
        "header(height=76 color=\"15780518\" )\n"
        "detail(height=76 )\n"
        "summary(height=0 )\n"
        "footer(height=0 )\n"
        "table(";
    std::string select = "SELECT ";
    bool first = true;
    for (const Column& c : kColumns) {
        s += std::string("column=(type=") + c.type + " update=yes name=" + c.name + " dbname=\"goods." + c.name + "\"" +
             (std::string(c.name) == "p_id" ? " key=yes" : "") + " )\n ";
        select += std::string(first ? "" : ", ") + "goods." + c.name;
        first = false;
    }
    s += "retrieve=\"" + select + " FROM goods ORDER BY goods.p_id\" update=\"goods\" )\n";
    int x = 9, id = 1;
    for (const Column& c : kColumns) {
        s += std::string("text(band=header alignment=\"2\" text=\"") + c.title +
             "\" border=\"0\" color=\"33554432\" x=\"" + std::to_string(x) + "\" y=\"8\" height=\"60\" width=\"" +
             std::to_string(c.width) + "\" name=" + c.name + "_t background.mode=\"1\" background.color=\"536870912\" )\n";
        s += "column(band=detail id=" + std::to_string(id) + " alignment=\"0\" tabsequence=" + std::to_string(id * 10) +
             " border=\"0\" color=\"33554432\" x=\"" + std::to_string(x) + "\" y=\"4\" height=\"68\" width=\"" +
             std::to_string(c.width) + "\" format=\"[general]\" name=" + c.name + " )\n";
        x += c.width + 9;
        ++id;
    }
    return s;
}

}  // namespace

void register_goods() {
    auto& r = dw::registry();
    if (r.contains("d_goods")) return;
    std::string err = r.add("d_goods", goods_syntax());
    if (!err.empty()) throw std::logic_error("d_goods: " + err);
}

w_goods::w_goods() {
    register_goods();
    Title = "商品";
    set_size(4000, 1600);
    dw_goods = add<grid::uo_dwtitlesort>("dw_goods");
    dw_goods->Move(20, 20);
    dw_goods->Resize(3900, 1200);
    dw_goods->set_DataObject("d_goods");
    // The grid's menu item asks for the settings window; the holder decides.
    on("ue_dwset", [this] { dw_goods->TriggerEvent("ue_dwset"); });
    on("ue_qx", [] {});
}

rt::EventResult w_goods::open() {
    dw_goods->Retrieve();
    return rt::no_value;
}

std::string w_goods::picture() const {
    std::string all = dw_goods->core().render_text();
    std::string out;
    std::size_t at = 0;
    for (int line = 0; line <= shown_rows && at < all.size(); ++line) {
        std::size_t nl = all.find('\n', at);
        if (nl == std::string::npos) nl = all.size();
        out += all.substr(at, nl - at) + "\n";
        at = nl + 1;
    }
    return out;
}

}  // namespace warehouse
