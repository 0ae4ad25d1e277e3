/*
 * Defines the categories window, where a category tree sits beside a DataWindow grid, split by a
 * draggable bar, with a handler list and a top-category list. It also defines a demo that opens
 * the window from the frame's menu and plays it. The tree and the grid use the same dw_tvp_comdep
 * object. On open it is retrieved once into ids_all for the tree and again into the grid.
 * Selecting a tree item filters the grid to the rows whose lvprt equals that item's data.
 * open_categories registers the DataWindow objects the open event uses, so it must run before the
 * window opens.
 */
#include "apps/warehouse/categories.h"

#include <memory>
#include <sstream>

#include "apps/warehouse/frame.h"
#include "controls/category_objects.h"
#include "controls/o_ddlb.h"
#include "controls/u_icontray.h"
#include "controls/uo_splitbar.h"
#include "controls/uo_treeview.h"
#include "host/host.h"
#include "platform/datawindow/datastore.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/ui/paint.h"
#include "platform/win32/shell_tray.h"

namespace warehouse {

namespace {

class w_categories : public ui::Window {
public:
    controls::ddlb_keyman* ddlb_man = add<controls::ddlb_keyman>("ddlb_man");
    controls::o_ddlb* ddlb_kind = add<controls::o_ddlb>("ddlb_kind");
    controls::uo_splitbar* st_split = add<controls::uo_splitbar>("st_split");
    controls::uo_treeview_type* tv_kind = add<controls::uo_treeview_type>("tv_kind");
    ui::DataWindowControl* dw_kind = add<ui::DataWindowControl>("dw_kind");
    rt::Ref<dw::DataStore> ids_all;

    w_categories() {
        Title = "商品类别";
        set_size(3400, 2200);
        ddlb_man->Move(40, 40);
        ddlb_kind->Move(800, 40);
        tv_kind->Move(40, 200);
        tv_kind->Resize(1100, 1800);
        st_split->Move(1160, 200);
        dw_kind->Move(1200, 200);
        dw_kind->Resize(2100, 1800);
        // Order matters here. ids_all is retrieved and handed to the tree before wf_tv_init, so
        // the tree has its child data when it builds. The splitter is told its left and right
        // controls first, so later drags resize both.
        on("open", [this] {
            st_split->of_setcontrols(tv_kind, dw_kind, 'V');
            ids_all = rt::create<dw::DataStore>();
            ids_all->set_DataObject("dw_tvp_comdep");
            ids_all->SetTransObject(*host::current().sqlca);
            ids_all->Retrieve();
            tv_kind->ids_child = ids_all;
            tv_kind->wf_tv_init("d_kind_top");
            dw_kind->set_DataObject("dw_tvp_comdep");
            dw_kind->SetTransObject(*host::current().sqlca);
            dw_kind->Retrieve();
            ddlb_kind->uf_getinfo(*ddlb_kind, "select lvname from t_lvst where lvprt = 'A' order by lvid");
        });
        tv_kind->on("selectionchanged", [this](const rt::Args& a) {
            ui::TreeViewItem item;
            // a[1] is the handle of the newly selected item. An item whose Data is not a String
            // filters on an empty id.
            if (tv_kind->GetItem(static_cast<std::int32_t>(a[1].to_long().get()), item).get() == 1) {
                const rt::String* id = item.Data.get_if<rt::String>();
                // dw::quote with a single quote wraps the id for the filter expression. For id 01,
                // the filter is lvprt='01'.
                dw_kind->SetFilter(rt::String("lvprt=" + dw::quote(id ? id->str() : std::string(), '\'')));
                dw_kind->Filter();
            }
            return rt::no_value;
        });
        on("close", [this] {
            // ids_all is created only in the open event, so it is destroyed only if it is valid.
            if (ids_all.valid()) rt::destroy(ids_all);
        });
    }
};

ui::WindowVar<w_categories> w_categories_var;

// The top categories, in id order.
const char* const kKindTop = R"SYN(release 9;
datawindow(units=0 color=16777215 )
header(height=0 )
detail(height=80 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(50) name=lvid dbname="t_lvst.lvid" )
 column=(type=char(50) name=lvname dbname="t_lvst.lvname" )
 retrieve="SELECT lvid, lvname FROM t_lvst WHERE lvprt = 'A' ORDER BY lvid" )
)SYN";

std::string utf8(const std::string& gbk) { return rt::gbk_to_utf8(gbk); }

}  // namespace

// Registers the tree's and the grid's DataWindow objects before opening, because the open event
// retrieves them.
void open_categories(ui::Window& frame) {
    controls::register_dw_tvp_comdep();
    register_object("d_kind_top", kKindTop);
    ui::Open(w_categories_var, &frame);
}

void categories_demo(Session& s) {
    std::ostringstream out;

    // The frame's status strip tells the progress while the window loads.
    w_main* frame = &open_frame(s);
    // Progress is set to 40 before the menu is chosen and to 100 after. choose must leave the
    // window open, since it is read from w_categories_var right away.
    frame->setmicrohelp("正在载入商品类别");
    frame->wf_cm_setprocess(40);

    s.choose({"商品(G)", "商品类别(C)"});
    w_categories* w = w_categories_var.get();
    frame->wf_cm_setprocess(100);
    frame->setmicrohelp("就绪");
    out << utf8("经办人：") << utf8(w->ddlb_man->Text.str()) << utf8("（共 ") << w->ddlb_man->TotalItems().get()
        << utf8(" 人）\n");
    out << utf8("大类列表：") << w->ddlb_kind->TotalItems().get() << utf8(" 项，选中“") << utf8(w->ddlb_kind->Text.str())
        << utf8("”\n");
    out << utf8("类别树：") << w->tv_kind->item_count() << utf8(" 项\n");

    // Pick the hardware group: the grid shows its kinds.
    const std::int32_t hardware = w->tv_kind->findtreeitem(false, rt::Any(rt::String("五金")));
    // The group is expanded and then selected. Selecting it fires selectionchanged, which filters
    // the grid whose row count is reported next.
    w->tv_kind->ExpandItem(hardware);
    w->tv_kind->SelectItem(hardware);
    out << utf8("选中“五金”：表格 ") << w->dw_kind->RowCount().get() << utf8(" 行\n");
    const std::int32_t bolts = w->tv_kind->findtreeitem(true, rt::Any(rt::String("0101")));
    w->tv_kind->ExpandItem(bolts);

    // Drag the splitter to the right.
    s.user.mouse_down(*w->st_split, 10, 400);
    s.user.move(w->screen_x() + 1600, w->screen_y() + 600);
    s.user.mouse_up(w->screen_x() + 1600, w->screen_y() + 600);
    out << utf8("拖动分隔条：树宽 ") << w->tv_kind->Width() << utf8("，表格 x ") << w->dw_kind->X() << utf8(" 宽 ")
        << w->dw_kind->Width() << "\n";
    s.shot(*w, "categories", "商品类别：树、表格与分隔条");
    s.shot(*frame, "frame", "主框架与状态条");

    // The tray icon with a balloon; a click on it reaches the frame.
    auto heard = std::make_shared<std::vector<std::string>>();
    // Routes window message 1026 to the frame's ue_tray event. The handler records the event's two
    // arguments as "first/second".
    frame->bind_message(1026, "ue_tray");
    frame->on("ue_tray", [heard](const rt::Args& a) {
        heard->push_back(std::to_string(a[0].to_long().get()) + "/" + std::to_string(a[1].to_long().get()));
        return rt::no_value;
    });
    {
        // rt::Auto ties the tray icon's life to this block. The icon count printed after the block
        // shows what remains once the object is gone.
        rt::Auto<controls::u_icontray> tray;
        tray->add_icon("", "仓库管理", frame, "仓库管理",
                       rt::String("已载入 " + std::to_string(w->tv_kind->item_count()) + " 个商品类别"));
        s.shot("tray", "托盘图标与气球提示");
        // Simulates a click on the frame's tray icon. heard shows the last "first/second" pair
        // delivered, or "-" if ue_tray never fired.
        win32::notify_area().click(frame->handle(), 100, 513);
        out << utf8("托盘图标：") << win32::notify_area().icons().size() << utf8(" 个，单击通知 ")
            << (heard->empty() ? std::string("-") : heard->back()) << "\n";
    }
    out << utf8("托盘图标（对象销毁后）：") << win32::notify_area().icons().size() << utf8(" 个\n");
    s.print("商品类别：树、表格、分隔条、经办人、状态条与托盘", rt::utf8_to_gbk(out.str()));
    ui::Close(w);
}

}  // namespace warehouse
