/*
 * Builds the frame's menu bar and wires each item to the window it opens, mostly as sheets of the
 * frame. The handlers find the frame through ParentWindow when clicked, so they work only while
 * the menu belongs to a w_main, whose constructor attaches it. w_main::goods opens the goods list
 * on demand for the preview, query and sort items. open_frame opens the frame once and records it
 * as g_window_mdi and as the session's frame. frame_demo drives the menu, closes the frame and
 * clears both.
 */
#include "apps/warehouse/frame.h"

#include "apps/warehouse/categories.h"
#include "apps/warehouse/datepicker_sample.h"
#include "apps/warehouse/entry.h"
#include "controls/category_objects.h"
#include "datepicker/w_example.h"
#include "printing/w_dw_print_preview.h"
#include "query/gf_set_query.h"
#include "query/nvo_get_mssqllist.h"
#include "query/w_sql.h"
#include "query/w_super_dw_sort.h"

namespace warehouse {

m_frame::m_frame() {
    m_file = add("m_file", "文件(&F)");
    m_preview = m_file->add("m_preview", "打印预览(&V)");
    m_file->add("m_file_line", "-");
    m_exit = m_file->add("m_exit", "退出(&X)");
    m_goods_menu = add("m_goods_menu", "商品(&G)");
    m_goods = m_goods_menu->add("m_goods", "商品列表(&L)");
    m_entry = m_goods_menu->add("m_entry", "商品录入(&E)");
    m_categories = m_goods_menu->add("m_categories", "商品类别(&C)");
    m_tools = add("m_tools", "工具(&T)");
    m_query = m_tools->add("m_query", "通用查询(&Q)…");
    m_sort = m_tools->add("m_sort", "综合排序(&S)…");
    m_sql = m_tools->add("m_sql", "SQL 查询分析器");
    m_servers = m_tools->add("m_servers", "SQL Server 列表");
    m_tools->add("m_tools_line", "-");
    m_datepicker = m_tools->add("m_datepicker", "日期选择示例");

    // The frame is resolved at click time, so the cast holds only while ParentWindow is a w_main.
    auto frame = [this] { return static_cast<w_main*>(ParentWindow()); };
    m_preview->on("clicked", [frame] {
        // A preview left open shows the rows it copied when it opened: it
        // closes, and a fresh one shows what the list shows now.
        if (printing::w_dw_print_preview_var && ui::Close(printing::w_dw_print_preview_var.get()).get() != 1)
            return;
        // goods() opens the list first if it is closed, so the preview always has a grid.
        ui::OpenWithParm(printing::w_dw_print_preview_var,
                         ui::Parm(static_cast<rt::PowerObject*>(frame()->goods().dw_goods)));
    });
    m_exit->on("clicked", [frame] { ui::Close(frame()); });
    m_goods->on("clicked", [frame] { ui::OpenWithParm(w_goods_var, ui::Parm(""), frame()); });
    m_entry->on("clicked", [frame] { ui::OpenWithParm(w_goods_entry_var, ui::Parm(""), frame()); });
    m_categories->on("clicked", [frame] { open_categories(*frame()); });
    m_query->on("clicked", [frame] { query::gf_set_query(*frame()->goods().dw_goods); });
    m_sort->on("clicked", [frame] {
        ui::OpenWithParm(query::w_super_dw_sort_var, ui::Parm(frame()->goods().dw_goods), frame());
    });
    m_sql->on("clicked", [frame] { ui::Open(query::w_sql_var, frame()); });
    // Captures the menu itself for show_servers; when that is unset, the fetched list is dropped.
    m_servers->on("clicked", [this] {
        rt::Auto<query::nvo_get_mssqllist> odbc;
        const rt::String list = odbc->uf_get_mssqllist();
        if (show_servers) show_servers(list.str());
    });
    m_datepicker->on("clicked", [frame] {
        // The example's DataWindow object is registered before its window opens.
        register_d_example();
        ui::Open(datepicker::w_example_var, frame());
    });
}

w_main::w_main() { ChangeMenu<m_frame>(); }

w_goods& w_main::goods() {
    // The goods list reopens when the variable is empty or its window was closed.
    if (!w_goods_var || !w_goods_var->is_open()) ui::OpenWithParm(w_goods_var, ui::Parm(""), this);
    return *w_goods_var.get();
}

w_main& open_frame(Session& s) {
    // Registered on every call, before show_strip names d_window_foot.
    controls::register_d_window_foot();
    // A second call keeps the open frame and its strip, but still sets g_window_mdi and the
    // session's frame again.
    if (!w_main_var || !w_main_var->is_open()) {
        ui::Open(w_main_var);
        w_main& frame = *w_main_var.get();
        frame.show_strip("d_window_foot", "第一仓库", "张三");
        frame.setmicrohelp("就绪");
    }
    w_main& frame = *w_main_var.get();
    host::current().g_window_mdi = rt::Ref<ui::Window>(&frame);
    s.frame = &frame;
    return frame;
}

void frame_demo(Session& s) {
    w_main& frame = open_frame(s);
    s.user.open_menu(frame, "商品(G)");
    s.shot(frame, "frame-menu", "主框架的菜单栏：打开“商品”菜单");
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods& goods = *w_goods_var.get();
    goods.shown_rows = s.rows;
    s.shot(frame, "frame-goods", "从菜单打开的商品列表，在主框架之中");
    s.print("主框架：从“商品”菜单打开商品列表", goods.picture());
    s.choose({"文件(F)", "退出(X)"});
    s.print("主框架：“文件”菜单的“退出”关闭主框架和其中的窗口",
            std::string(w_main_var ? "主框架仍然打开\n" : "主框架已关闭\n") +
                (w_goods_var ? "商品列表仍然打开\n" : "商品列表已关闭\n"));
    // Both are cleared so that nothing later reaches the closed frame.
    s.frame = nullptr;
    host::current().g_window_mdi = {};
}

}  // namespace warehouse
