// Code tables (the values of a column) and drop-down DataWindow children.
#include "platform/datawindow/datawindow.h"

namespace dw {

int DataWindow::ClearValues(std::string_view column) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column") return -1;
    o->props.set("values", "");
    value_items_.erase(lower_ascii(o->name));
    return 1;
}

namespace {
std::vector<std::string> split_values(const std::string& v) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < v.size()) {
        auto s = v.find('/', i);
        if (s == std::string::npos) {
            out.push_back(v.substr(i));
            break;
        }
        out.push_back(v.substr(i, s - i));
        i = s + 1;
    }
    return out;
}
}  // namespace

int DataWindow::SetValue(std::string_view column, int index, std::string_view value) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return -1;
    auto& items = value_items_[lower_ascii(o->name)];
    if (items.empty()) {
        auto cur = split_values(o->props.get("values"));
        for (std::size_t i = 0; i < cur.size(); ++i)
            if (!cur[i].empty()) items[static_cast<int>(i + 1)] = cur[i];
    }
    // Gaps are allowed: the items stay in index order.
    items[index] = std::string(value);
    std::string r;
    for (auto& [k, it] : items) r += it + "/";
    o->props.set("values", r);
    return 1;
}

std::string DataWindow::GetValue(std::string_view column, int index) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column" || index < 1) return "";
    auto it = value_items_.find(lower_ascii(o->name));
    if (it != value_items_.end()) {
        auto e = it->second.find(index);
        return e == it->second.end() ? "" : e->second;
    }
    auto items = split_values(o->props.get("values"));
    return static_cast<std::size_t>(index) <= items.size() ? items[static_cast<std::size_t>(index - 1)] : "";
}

DataWindow* DataWindow::GetChild(std::string_view column) {
    DwObject* o = def_.object(column);
    if (!o || o->kind != "column") return nullptr;
    std::string name = o->props.get("dddw.name");
    if (name.empty()) return nullptr;
    std::string key = lower_ascii(o->name);
    auto it = children_.find(key);
    if (it != children_.end()) return it->second.get();
    auto child = std::make_unique<DataWindow>();
    if (!child->set_dataobject(name)) return nullptr;
    child->SetTransObject(trans_);
    child->datastore_ = datastore_;
    DataWindow* p = child.get();
    children_[key] = std::move(child);
    return p;
}

}  // namespace dw
