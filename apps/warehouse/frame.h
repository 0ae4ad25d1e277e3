// The frame window of the warehouse sample: the host's frame with its status
// strip, a menu bar whose items open every window of the sample (as sheets
// inside the frame; the dialogs and the print preview over it), and the
// last steps of the tour, which show the frame with its menu.
#pragma once

#include <functional>
#include <string>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/session.h"
#include "host/host.h"
#include "platform/ui/menu.h"

namespace warehouse {

class m_frame : public ui::Menu {
public:
    m_frame();
    ui::MenuItem* m_file;        // 文件(&F)
    ui::MenuItem* m_preview;     //   打印预览(&V)    the goods list's grid
    ui::MenuItem* m_exit;        //   退出(&X)
    ui::MenuItem* m_goods_menu;  // 商品(&G)
    ui::MenuItem* m_goods;       //   商品列表(&L)
    ui::MenuItem* m_entry;       //   商品录入(&E)
    ui::MenuItem* m_categories;  //   商品类别(&C)
    ui::MenuItem* m_tools;       // 工具(&T)
    ui::MenuItem* m_query;       //   通用查询(&Q)…   on the goods list
    ui::MenuItem* m_sort;        //   综合排序(&S)…   on the goods list
    ui::MenuItem* m_sql;         //   SQL 查询分析器
    ui::MenuItem* m_servers;     //   SQL Server 列表
    ui::MenuItem* m_datepicker;  //   日期选择示例
    // Where the server list goes (GBK).
    std::function<void(const std::string&)> show_servers;
};

class w_main : public host::w_frame {
public:
    w_main();
    m_frame& menu() const { return *static_cast<m_frame*>(MenuID()); }
    // The goods list the goods tools act on: the open one, else opened now.
    w_goods& goods();
};

inline ui::WindowVar<w_main> w_main_var;

// Opens the frame (once) with its status strip filled for the operator, as
// the application's frame window (g_window_mdi), and makes it the session's
// frame: from then on the demos open their windows from its menu.
w_main& open_frame(Session& session);

// The frame's own steps: its 商品 menu dropped down, the goods list opened
// from it inside the frame; then the frame closes with its sheets.
void frame_demo(Session& session);

}  // namespace warehouse
