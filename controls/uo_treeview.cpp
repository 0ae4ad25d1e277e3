/*
 * Fills two tree view controls with category items built from DataStore rows. uo_treeview builds
 * its top level in ue_gettree and each lower level in itempopulate when an item is expanded. Both
 * work on a filtered temporary copy made by copy_of and filter, and a ParentIds built over the
 * full DataStore decides each item's expand button. uo_treeview_type reads ids_child once into a
 * ChildIndex and inserts every level at once through the recursive build, which carries the path
 * of ids from the top. tree_outline and findtreeitem walk the finished tree depth first with
 * explicit stacks instead of recursion.
 */
#include "controls/uo_treeview.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"

namespace controls {

namespace {

// The look shared by both controls; picture indexes 1 and 2 in category_item refer to the entries
// of PictureName in this order.
void tree_look(ui::TreeView& t) {
    t.set_width(494);
    t.set_height(360);
    t.TabOrder = 10;
    t.font.TextSize = -12;
    t.font.Weight = 400;
    t.font.CharSet = 0;
    t.font.FontPitch = 2;
    t.font.FontFamily = 2;
    t.font.FaceName = "Arial";
    t.TextColor = 33554432;
    t.Border = ui::BorderStyle::Lowered;
    t.LinesAtRoot = true;
    t.PictureName = {"ico\\Folderclose.ico", "ico\\Folderopen.ico"};
    t.PictureMaskColor = 553648127;
}

// A temporary DataStore of the same DataWindow object holding every row of
// `from`, in order.
rt::Ref<dw::DataStore> copy_of(dw::DataStore& from) {
    rt::Ref<dw::DataStore> copy = rt::create<dw::DataStore>();
    copy->set_DataObject(from.DataObject());
    const long n = from.RowCount().get();
    // An empty source skips RowsCopy, which would otherwise get an end row of 0, so the copy keeps
    // the DataObject and has no rows.
    if (n > 0) from.RowsCopy(1, n, dw::Buffer::Primary, *copy, 1, dw::Buffer::Primary);
    return copy;
}

// Filters the copy; a filter the DataStore refuses leaves no row.
void filter(dw::DataStore& ds, const rt::String& expression) {
    // Any return other than 1 replaces the filter with "1=0", which is false for every row, so
    // Filter then empties the primary buffer.
    if (ds.SetFilter(expression).get() != 1) {
        ds.SetFilter("1=0");
    }
    ds.Filter();
}

bool has_row(dw::DataStore& ds, const rt::String& expression) {
    const rt::Long n = ds.RowCount();
    // Find answers a row number above 0 when a row matches, so both not found (0) and an error
    // (negative) count as false.
    return ds.Find(expression, 1, n).get() > 0;
}

// Whether some row of a DataStore names an id as its parent: what a Find of
// `parent_col='id'` over all its rows answers.  When the parent column is a
// text column of the DataStore, its values are read once into a set, so a
// level of k items costs k lookups and one pass over the rows instead of k
// passes; any other name or expression is left to Find.
class ParentIds {
public:
    // Indexing needs a column type starting with "char" and a column number of at least 1 from
    // Describe. For example, a char(10) column with id 3 is read with GetItemString(r, 3).
    // Anything else leaves indexed_ false, and named asks Find instead.
    ParentIds(dw::DataStore& ds, const rt::String& parent_col) : ds_(ds), col_(parent_col) {
        const std::string name = parent_col.is_null() ? std::string() : parent_col.str();
        if (name.empty()) return;
        const std::string type = ds.Describe(rt::String(name + ".coltype")).str();
        int number = 0;
        if (type.rfind("char", 0) != 0 || std::sscanf(ds.Describe(rt::String(name + ".id")).str().c_str(), "%d", &number) != 1 ||
            number < 1)
            return;
        indexed_ = true;
        const long n = ds.RowCount().get();
        rows_.reserve(static_cast<std::size_t>(std::max(0L, n)));
        for (long r = 1; r <= n; ++r) {
            rows_.push_back(ds.GetItemString(r, number));
            // A null stays in rows_ so that row r keeps position r-1, but it never enters
            // parents_.
            if (!rows_.back().is_null()) parents_.insert(rows_.back().str());  // a null parent equals no id
        }
    }
    bool indexed() const noexcept { return indexed_; }
    // The parent column of row r ("" for a null), once indexed.
    const std::string& parent_of(long r) const {
        static const std::string none;
        const rt::String& v = rows_[static_cast<std::size_t>(r - 1)];
        return v.is_null() ? none : v.str();
    }
    bool named(const rt::String& id) const {
        if (indexed_) return parents_.count(id.str()) > 0;
        // For example, column prt and id 01 give the expression prt='01'.
        return has_row(ds_, rt::String(col_.str() + "=" + dw::quote(id.str(), '\'')));
    }

private:
    dw::DataStore& ds_;
    rt::String col_;
    bool indexed_ = false;
    std::vector<rt::String> rows_;
    std::unordered_set<std::string> parents_;
};

// The text an any value shows, as the runtime's String writes it.
rt::String text_of(const rt::Any& v) {
    // A null Any and an empty variant give a null String, blobs and string arrays give "", and
    // every other type goes through rt::StringOf.
    if (v.is_null()) return rt::String::null();
    return std::visit(
        [](const auto& x) -> rt::String {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) return rt::String::null();
            else if constexpr (std::is_same_v<X, rt::String>) return x;
            else if constexpr (std::is_same_v<X, rt::Blob> || std::is_same_v<X, rt::Array<rt::String>>) return "";
            else return rt::StringOf(x);
        },
        v.value());
}

}  // namespace

ui::TreeViewItem category_item(const rt::String& label, const rt::String& id) {
    ui::TreeViewItem item;
    item.Label = label;
    item.Data = rt::Any(id);
    item.PictureIndex = 1;
    item.SelectedPictureIndex = 2;
    return item;
}

// Siblings are pushed in reverse, so the first is popped first, and an item's children are pushed
// after its line is written. A top item A with child B, followed by a top item C, leaves the stack
// as [C, A]; popping A writes "1 A" and pushes B, so B prints before C.
std::vector<std::string> tree_outline(const ui::TreeView& tree) {
    std::vector<std::string> out;
    auto siblings = [&](std::int32_t first) {
        std::vector<std::int32_t> v;
        // The walk along a level stops at the first handle that is 0 or below.
        for (std::int32_t h = first; h > 0; h = tree.FindItem(ui::TreeNavigation::NextTreeItem, h)) v.push_back(h);
        return v;
    };
    std::vector<std::pair<std::int32_t, int>> stack;
    auto push = [&](const std::vector<std::int32_t>& v, int depth) {
        for (auto it = v.rbegin(); it != v.rend(); ++it) stack.emplace_back(*it, depth);
    };
    push(siblings(tree.FindItem(ui::TreeNavigation::RootTreeItem, 0)), 1);
    while (!stack.empty()) {
        const auto [h, depth] = stack.back();
        stack.pop_back();
        ui::TreeViewItem item;
        // An item that cannot be read is skipped together with its whole subtree.
        if (tree.GetItem(h, item).get() != 1) continue;
        const rt::String data = text_of(item.Data);
        out.push_back(std::to_string(depth) + " " + (item.Label.is_null() ? "" : item.Label.str()) + " " +
                      (data.is_null() ? "" : data.str()) + (item.Children ? "+" : ""));
        push(siblings(tree.FindItem(ui::TreeNavigation::ChildTreeItem, h)), depth + 1);
    }
    return out;
}

// ---- uo_treeview -------------------------------------------------------------------------

uo_treeview::uo_treeview() {
    tree_look(*this);
    SortType = 3;
    on("ue_gettree", [this](const rt::Args& a) {
        auto s = [&](std::size_t i) { return a.size() > i ? a[i].to_string() : rt::String::null(); };
        // A first argument that is not a DataStore becomes nullptr, so ue_gettree returns at once;
        // missing arguments become null strings.
        ue_gettree(a.empty() ? nullptr : dynamic_cast<dw::DataStore*>(a[0].object()), s(1), s(2), s(3));
        return rt::no_value;
    });
}

void uo_treeview::insert_rows(dw::DataStore& rows, dw::DataStore& searched, std::int32_t parent,
                              const rt::String& id_col, const rt::String& label_col, const rt::String& parent_col) {
    // Built once per call, so each row's Children test is one lookup when the parent column is
    // indexed.
    const ParentIds parents(searched, parent_col);
    const long n = rows.RowCount().get();
    for (long r = 1; r <= n; ++r) {
        const rt::String label = rows.GetItemString(r, label_col);
        const rt::String id = rows.GetItemString(r, id_col);
        ui::TreeViewItem item = category_item(label, id);
        // Children is true when some row of `searched` names this id as its parent; that shows the
        // expand button, and expanding the item later calls itempopulate.
        item.Children = parents.named(id);
        InsertItemLast(parent, item);
    }
}

void uo_treeview::ue_gettree(dw::DataStore* ids_tree, const rt::String& lvid1, const rt::String& lvname1,
                             const rt::String& lvprt1) {
    // The check comes before DeleteItem, so an invalid or empty source leaves the current tree as
    // it is.
    if (!ids_tree || !ids_tree->is_valid() || ids_tree->RowCount().get() < 1) return;
    DeleteItem(0);
    if (const ParentIds parents(*ids_tree, lvprt1); parents.indexed()) {
        // A text parent column: the top rows are read where they stand, in
        // row order, with what the filter on a copy would keep.
        std::vector<long> top;
        const long n = ids_tree->RowCount().get();
        for (long r = 1; r <= n; ++r)
            if (parents.parent_of(r) == "A") top.push_back(r);
        if (top.empty()) {
            rt::MessageBox("错误", "该分类错误，请确定分类是否有上级编号，如果一级请用A!");
            return;
        }
        for (long r : top) {
            const rt::String id = ids_tree->GetItemString(r, lvid1);
            ui::TreeViewItem item = category_item(ids_tree->GetItemString(r, lvname1), id);
            item.Children = parents.named(id);
            InsertItemLast(0, item);
        }
        return;
    }
    // If lvprt1 is empty or unknown, the filter is refused and the copy has no rows, which leads
    // to the message below.
    rt::Ref<dw::DataStore> copy = copy_of(*ids_tree);
    filter(*copy, rt::String(lvprt1.str() + "='A'"));
    if (copy->RowCount().get() < 1) {
        rt::MessageBox("错误", "该分类错误，请确定分类是否有上级编号，如果一级请用A!");
        // The copy is destroyed on both exits of this path.
        rt::destroy(copy);
        return;
    }
    // The rows come from the filtered copy, but Children is searched in the full ids_tree, because
    // the copy holds only the top rows.
    insert_rows(*copy, *ids_tree, 0, lvid1, lvname1, lvprt1);
    rt::destroy(copy);
}

rt::EventResult uo_treeview::itempopulate(std::int32_t handle) {
    dw::DataStore* all = ids_child.get();
    if (!all || all->RowCount().get() < 1) return rt::no_value;
    ui::TreeViewItem expanded;
    // A handle that cannot be read leaves the item with no children inserted.
    if (GetItem(handle, expanded).get() == -1) return rt::no_value;
    rt::Ref<dw::DataStore> copy = copy_of(*all);
    // Keeps the rows whose lvprt equals the expanded item's id, taken as text from its Data.
    filter(*copy, rt::String(lvprt.str() + "=" + dw::quote(text_of(expanded.Data).str(), '\'')));
    insert_rows(*copy, *all, handle, lvid, lvname, lvprt);
    rt::destroy(copy);
    return rt::no_value;
}

// ---- uo_treeview_type -----------------------------------------------------------------------

uo_treeview_type::uo_treeview_type() {
    tree_look(*this);
    // ue_gettree is declared without a script.
    on("ue_gettree", [] { return rt::no_value; });
}

uo_treeview_type::ChildIndex uo_treeview_type::index_children() const {
    ChildIndex index;
    dw::DataStore* all = ids_child.get();
    if (!all) return index;
    const long m = all->RowCount().get();
    // The three columns by number, looked up once.
    const rt::String numbers = all->Describe("lvid.id lvname.id lvprt.id");
    int id_col = 0, name_col = 0, prt_col = 0;
    // Describe answers each attribute on its own line. If any of the three columns is unknown,
    // fewer than 3 numbers are parsed and the index stays empty, so build inserts nothing.
    if (std::sscanf(numbers.str().c_str(), "%d\n%d\n%d", &id_col, &name_col, &prt_col) != 3) return index;
    index.rows.reserve(static_cast<std::size_t>(std::max(0L, m)));
    for (long r = 1; r <= m; ++r) {
        index.rows.emplace_back(all->GetItemString(r, id_col), all->GetItemString(r, name_col));
        const rt::String parent = all->GetItemString(r, prt_col);
        // Positions are 0-based indexes into rows; rows with a null parent are never anyone's
        // child.
        if (!parent.is_null()) index.by_parent[parent.str()].push_back(static_cast<std::int32_t>(r - 1));
    }
    return index;
}

// path holds the ids from the top down to parent_id. It is pushed before each recursion and popped
// after it, so siblings see the same path. A row that is its own parent is already on the path and
// is skipped.
void uo_treeview_type::build(const ChildIndex& index, std::int32_t handle, const std::string& parent_id,
                             std::vector<std::string>& path) {
    auto it = index.by_parent.find(parent_id);
    if (it == index.by_parent.end()) return;
    for (std::int32_t r : it->second) {
        const auto& [id, name] = index.rows[static_cast<std::size_t>(r)];
        // A row already on the path would repeat its own subtree forever.
        if (!id.is_null() && std::find(path.begin(), path.end(), id.str()) != path.end()) continue;
        const std::int32_t h = InsertItemLast(handle, category_item(name, id));
        if (id.is_null()) continue;  // a null id is nobody's parent
        path.push_back(id.str());
        build(index, h, id.str(), path);
        path.pop_back();
    }
}

void uo_treeview_type::wf_set_tv(std::int32_t ai_handel, const rt::String& as_label) {
    if (!ids_child.valid() || as_label.is_null()) return;
    // The path from the top down to the item (its ids), and the label itself.
    std::vector<std::string> path;
    // Collects each item's Data text from ai_handel up to the top; the list is reversed below into
    // top-down order.
    for (std::int32_t h = ai_handel; h > 0; h = FindItem(ui::TreeNavigation::ParentTreeItem, h)) {
        ui::TreeViewItem item;
        if (GetItem(h, item).get() != 1) break;
        if (const rt::String* s = item.Data.get_if<rt::String>(); s && !s->is_null()) path.push_back(s->str());
    }
    std::reverse(path.begin(), path.end());
    path.push_back(as_label.str());
    // The index is rebuilt on each call, so it reflects the current rows of ids_child.
    build(index_children(), ai_handel, as_label.str(), path);
}

void uo_treeview_type::wf_tv_init(const rt::String& adw) {
    if (ids_child_top.valid()) rt::destroy(ids_child_top);
    ids_child_top = rt::create<dw::DataStore>();
    ids_child_top->set_DataObject(adw);
    db::Transaction* sqlca = host::current().sqlca;
    // The new DataStore is created before this check, so a null sqlca throws and leaves it in
    // ids_child_top.
    if (!sqlca) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    ids_child_top->SetTransObject(*sqlca);
    ids_child_top->Retrieve();
    const rt::Long n = ids_child_top->RowCount();
    if (n.is_null() || n.get() <= 0) {
        rt::MessageBox("提示", "类别数据初始化出错 ", rt::Icon::StopSign, rt::Buttons::OK);
        return;
    }
    // One index serves every top item; if ids_child is invalid, the index is empty, and the check
    // below skips build anyway.
    const ChildIndex index = index_children();
    std::vector<std::string> path;
    for (long i = 1; i <= n.get(); ++i) {
        const rt::String name = ids_child_top->GetItemString(i, "lvname");
        const rt::String id = ids_child_top->GetItemString(i, "lvid");
        const std::int32_t h = InsertItemLast(0, category_item(name, id));
        if (id.is_null() || !ids_child.valid()) continue;
        // The path restarts at each top item's id.
        path.assign(1, id.str());
        build(index, h, id.str(), path);
    }
}

std::int32_t uo_treeview_type::findtreeitem(const rt::Boolean& findby, const rt::Any& data) {
    const bool by_data = !findby.is_null() && findby.get();
    const rt::String wanted = by_data ? rt::String::null() : text_of(data);
    // The stack holds one handle per depth, with the current item on top. When a level runs out (a
    // handle below 1), it is popped and its parent moves to its next sibling. An item that reports
    // children but has none inserted is treated the same way.
    std::vector<std::int32_t> stack{FindItem(ui::TreeNavigation::RootTreeItem, 0)};
    while (!stack.empty()) {
        ui::TreeViewItem item;
        if (GetItem(stack.back(), item).get() == -1) return -1;
        // In Label mode a null wanted text or a null Label never matches.
        const bool match = by_data ? item.Data == data
                                   : !wanted.is_null() && !item.Label.is_null() && item.Label.str() == wanted.str();
        if (match) return stack.back();
        if (item.Children) stack.push_back(FindItem(ui::TreeNavigation::ChildTreeItem, stack.back()));
        else stack.back() = FindItem(ui::TreeNavigation::NextTreeItem, stack.back());
        while (!stack.empty() && stack.back() < 1) {
            stack.pop_back();
            if (!stack.empty()) stack.back() = FindItem(ui::TreeNavigation::NextTreeItem, stack.back());
        }
    }
    return 0;
}

void uo_treeview_type::end_life() {
    // Only the control's own ids_child_top is destroyed; ids_child belongs to the owner.
    if (ids_child_top.valid()) rt::destroy(ids_child_top);
    ui::TreeView::end_life();
}

}  // namespace controls
