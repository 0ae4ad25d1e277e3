// Category trees over rows of (id, label, parent id), all text.
//
//   uo_treeview       the top level from the owner's DataStore (rows whose
//                     parent is "A"), each lower level inserted when its
//                     parent is first expanded (itempopulate), searched in
//                     the owner's `ids_child` under the column names the
//                     owner sets in `lvid`, `lvname` and `lvprt`.  The owner's
//                     DataStores keep their rows, order and filter: an
//                     expansion filters a temporary copy, and so does
//                     ue_gettree unless the parent column is a text column,
//                     whose rows it reads where they stand.  Each event reads
//                     the parent ids of the DataStore it searches once, so an
//                     item's expand button costs a lookup, not a pass over the
//                     rows.
//   uo_treeview_type  the whole tree in one call: the top level retrieved
//                     through a DataWindow object the owner names (on the
//                     host's sqlca), every lower level from the owner's
//                     `ids_child` (columns lvid, lvname, lvprt), depth first;
//                     findtreeitem finds an item by Data or by Label.
//
// Items: Label the label, Data the id (text), picture 1 the closed folder
// "ico\Folderclose.ico", 2 the open folder "ico\Folderopen.ico" while
// selected; siblings in row order.  Ids stand in filter and find expressions
// between single quotes with ~ and ' escaped, so any id matches literally; a
// filter the DataStore refuses (a column name that is empty or unknown)
// counts as no matching row.  A row whose id is already on the path from the
// top is not inserted again below itself, so rows that are their own
// ancestors end instead of growing without bound.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/datawindow/datastore.h"
#include "platform/runtime/any.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace controls {

class uo_treeview : public ui::TreeView {
public:
    uo_treeview();

    rt::Ref<dw::DataStore> ids_child;  // all category rows (the owner's)
    rt::String lvid = "", lvname = "", lvprt = "";  // column names of ids_child
    rt::String ppp = "";               // free for the owner

    // Rebuilds the top level from `ids_tree` (nothing happens when it has no
    // rows; a message when none has the parent "A").
    void ue_gettree(dw::DataStore* ids_tree, const rt::String& lvid1, const rt::String& lvname1,
                    const rt::String& lvprt1);

protected:
    rt::EventResult itempopulate(std::int32_t handle) override;

private:
    // Inserts the rows of the filtered copy under `parent`, each with
    // Children from a Find over `searched`.
    void insert_rows(dw::DataStore& rows, dw::DataStore& searched, std::int32_t parent, const rt::String& id_col,
                     const rt::String& label_col, const rt::String& parent_col);
};

class uo_treeview_type : public ui::TreeView {
public:
    uo_treeview_type();

    rt::Ref<dw::DataStore> ids_child;      // all category rows (the owner's)
    rt::Ref<dw::DataStore> ids_child_top;  // the top level (the control's own)
    rt::Integer ii_sort = 0;               // free for the owner

    // Inserts under `ai_handel` every row of ids_child whose lvprt is
    // `as_label`, each followed by its own descendants.
    void wf_set_tv(std::int32_t ai_handel, const rt::String& as_label);
    // The first item in depth-first order whose Data equals `data` (findby
    // true; values of different types are unequal) or whose Label is `data`
    // as text; 0 none, -1 when an item cannot be read (an empty tree).
    std::int32_t findtreeitem(const rt::Boolean& findby, const rt::Any& data);
    // Retrieves the top level through DataWindow object `adw` and builds the
    // tree under it (without clearing the tree first).
    void wf_tv_init(const rt::String& adw);

    void end_life() override;

private:
    // ids_child's rows read once: their ids and labels, and their
    // positions by parent id in row order.
    struct ChildIndex {
        std::vector<std::pair<rt::String, rt::String>> rows;  // lvid, lvname
        std::unordered_map<std::string, std::vector<std::int32_t>> by_parent;
    };
    ChildIndex index_children() const;
    void build(const ChildIndex& index, std::int32_t handle, const std::string& parent_id,
               std::vector<std::string>& path);
};

// An item of the categories: label, id, the folder pictures.
ui::TreeViewItem category_item(const rt::String& label, const rt::String& id);

// The items of a tree in depth-first order, one line each (GBK): the depth
// from 1, the label, the Data as text and "+" for an item that reports
// children: "2 钢材 0101+".
std::vector<std::string> tree_outline(const ui::TreeView& tree);

}  // namespace controls
