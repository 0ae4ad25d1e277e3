#include "platform/datawindow/datawindow.h"

#include <cstdlib>

#include "platform/datawindow/registry.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/application.h"

namespace dw {

DataWindow::DataWindow() : self_(std::make_shared<DataWindow*>(this)) {}
DataWindow::~DataWindow() = default;

rt::DateTime DataWindow::now() const {
    const rt::DateTime t = rt::from_ms(rt::Application::current().now_ms());
    // Whole seconds, as today() and now() show them.
    return rt::DateTime(t.date(), rt::Time(t.time().hour(), t.time().minute(), t.time().second()));
}

bool DataWindow::set_dataobject(std::string_view name) {
    const ShownChange told{*this};
    if (name.empty()) {
        def_ = Definition();
        dataobject_.clear();
        loaded_ = false;
        after_definition_change();
        return true;
    }
    auto d = registry().find(name);
    if (!d) return false;
    if (std::string err = bound(*d); !err.empty()) {
        record(LogEntry::Create, std::string(name), err);
        return false;
    }
    def_ = *d;
    def_.reindex();
    dataobject_ = std::string(name);
    loaded_ = true;
    after_definition_change();
    return true;
}

int DataWindow::create(std::string_view syntax, std::string* error) {
    const ShownChange told{*this};
    Definition d;
    std::string err;
    if (!Definition::parse(syntax, d, err) || !(err = bound(d)).empty()) {
        if (error) *error = err;
        record(LogEntry::Create, std::string(syntax), err);
        return -1;
    }
    def_ = std::move(d);
    def_.reindex();
    loaded_ = true;
    dataobject_.clear();
    if (error) error->clear();
    record(LogEntry::Create, std::string(syntax), "");
    after_definition_change();
    return 1;
}

void DataWindow::after_definition_change() {
    primary_.change().clear();
    filter_.change().clear();
    delete_.change().clear();
    stop_waiting();
    last_arguments_.clear();
    children_.clear();
    value_items_.clear();
    code_tables_.clear();
    ++definition_version_;
    expr_cache_.clear();
    grid_places_.clear();
    grid_flow_pending_ = false;
    header_moved_.clear();
    pair_header_texts();
    current_row_ = 0;
    first_row_ = 1;
    top_offset_ = 0;
    hscroll_ = 0;
    edit_ = ui::EditText();
    edit_dirty_ = false;
    for (long& r : settling_) r = 0;
    close_drop_down();
    current_col_ = 0;
    // The first column with a tab order takes the focus.
    int best = 0, best_tab = 0;
    for (auto& o : def_.objects) {
        if (o.kind != "column") continue;
        int tab = leading_int(o.props.get("tabsequence", "0"));
        if (tab > 0 && (best == 0 || tab < best_tab)) {
            best = o.column;
            best_tab = tab;
        }
    }
    current_col_ = best;
    // The rows the object brings with it, as if retrieved.
    std::size_t nc = def_.columns.size();
    for (std::size_t at = 0; nc > 0 && at < def_.data.size(); at += nc) {
        Row r(nc);
        for (std::size_t c = 0; c < nc && at + c < def_.data.size(); ++c)
            if (const auto& text = def_.data[at + c])
                if (auto v = coerce(Value::string(*text), def_.columns[c].type)) r.cur.set(c, *v);
        primary_.change().push_back(std::move(r));
    }
}

std::shared_ptr<const Expr> DataWindow::compiled(std::string_view text, std::string* error) {
    std::string key(text);
    auto it = expr_cache_.find(key);
    if (it != expr_cache_.end()) return it->second;
    std::string err;
    auto e = Expr::parse(text, err);
    if (!e) {
        if (error) *error = err;
        return nullptr;
    }
    if (expr_cache_.size() > 4096) expr_cache_.clear();
    expr_cache_.emplace(std::move(key), e);
    return e;
}

std::string DataWindow::bound(std::string_view text) {
    std::string err;
    auto e = compiled(text, &err);
    return e ? e->check_functions() : err;
}

std::string DataWindow::bound(const Definition& d) {
    auto fault = [&](const Props& props, bool compute) -> std::string {
        for (const auto& [k, v] : props.items()) {
            std::string_view text;
            if ((compute && k == "expression") || k == "validation") text = v;
            else if (v.find('\t') != std::string::npos && !plain_property(k)) text = std::string_view(v).substr(v.find('\t') + 1);
            if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
            if (std::string e = bound(text); !e.empty()) return k + ": " + e;
        }
        return "";
    };
    for (const DwObject& o : d.objects)
        if (std::string e = fault(o.props, o.kind == "compute"); !e.empty()) return o.kind + " " + o.name + ", " + e;
    for (const ColumnDef& c : d.columns)
        if (std::string e = fault(c.extra, false); !e.empty()) return "column " + c.name + ", " + e;
    for (const Band& b : d.bands)
        if (std::string e = fault(b.props, false); !e.empty()) return "band " + b.name + ", " + e;
    if (std::string e = fault(d.dw, false); !e.empty()) return "datawindow, " + e;
    // Stored criteria that are no expression at all are refused where Filter
    // and Sort run, as SetFilter and SetSort refuse them; what they call
    // must be there.
    auto criteria = [&](std::string_view text) {
        auto e = compiled(text);
        return e ? e->check_functions() : std::string();
    };
    if (std::string e = criteria(d.table.get("filter")); !e.empty()) return "filter: " + e;
    if (const auto sort = sort_items(d.table.get("sort")))
        for (const SortItem& it : *sort)
            if (std::string e = criteria(it.expression); !e.empty()) return "sort: " + e;
    return "";
}

// ---- expression context ---------------------------------------------------

bool DataWindow::has_name(std::string_view name) const {
    if (def_.column_index(name)) return true;
    auto* o = def_.object(name);
    return o && o->kind == "compute";
}

Value DataWindow::name_value(std::string_view name, long row) {
    if (int c = def_.column_index(name)) {
        if (row < 1 || row > RowCount()) return Value();
        return primary_[static_cast<std::size_t>(row - 1)].cur[static_cast<std::size_t>(c - 1)];
    }
    auto* o = def_.object(name);
    if (o && o->kind == "compute") {
        if (describe_depth_ > 16) throw EvalError("computed field refers to itself");
        auto e = compiled(o->props.get("expression"));
        if (!e) throw EvalError("bad expression in " + o->name);
        ++describe_depth_;
        try {
            Value v = eval_nested(*e, row);
            --describe_depth_;
            return v;
        } catch (...) {
            --describe_depth_;
            throw;
        }
    }
    throw EvalError("unknown name \"" + std::string(name) + "\"");
}

Value DataWindow::eval_nested(const Expr& e, long row) {
    if (nested_levels_ + e.height() > kMaxNestedLevels) throw EvalError("expressions nested too deeply");
    nested_levels_ += e.height();
    try {
        Value v = e.eval(*this, row);
        nested_levels_ -= e.height();
        return v;
    } catch (...) {
        nested_levels_ -= e.height();
        throw;
    }
}

bool DataWindow::row_is_new(long row) const {
    if (row < 1 || row > RowCount()) return false;
    return primary_[static_cast<std::size_t>(row - 1)].is_new;
}

long DataWindow::rows_per_page() const { return rows_fitting(view_height()); }

long DataWindow::rows_fitting(int height) const {
    const Band* d = def_.band("detail");
    int dh = d ? d->height() : 0;
    const Band* h = def_.band("header");
    const Band* f = def_.band("footer");
    int avail = height - (h ? h->height() : 0) - (f ? f->height() : 0);
    if (dh <= 0) return 1;
    long n = avail / dh;
    return n < 1 ? 1 : n;
}

std::string DataWindow::evaluate(std::string_view expression, long row) {
    std::string err;
    auto e = compiled(expression, &err);
    if (!e) return "!";
    if (!e->check(*this).empty()) return "!";
    try {
        Value v = eval_nested(*e, row);  // Describe's evaluate may run inside an expression
        if (v.is_null()) return "";
        return v.text();
    } catch (const EvalError&) {
        return "!";
    }
}

std::string DataWindow::property_for_row(std::string_view object, std::string_view prop, long row) {
    std::string path = std::string(object) + "." + std::string(prop);
    return stored_for_row(describe_path(path), row);
}

std::string DataWindow::stored_for_row(const std::string& v, long row) {
    auto tab = v.find('\t');
    if (tab == std::string::npos) return v;
    std::string def = v.substr(0, tab);
    if (def.size() >= 2 && (def.front() == '"' || def.front() == '\'') && def.back() == def.front())
        def = def.substr(1, def.size() - 2);
    auto e = compiled(std::string_view(v).substr(tab + 1));
    if (!e || !e->check(*this).empty()) return def;
    try {
        Value r = e->eval(*this, row);
        if (r.is_null()) return def;
        return r.text();
    } catch (const EvalError&) {
        return def;
    }
}

int DataWindow::int_property_for_row(std::string_view object, std::string_view prop, long row) {
    return layout_units(property_for_row(object, prop, row));
}

// ---- object references ------------------------------------------------------

ObjectRef DataWindow::object_ref(std::string_view name) {
    ObjectRef r;
    r.owner_ = self_;
    r.name_ = std::string(name);
    return r;
}

bool ObjectRef::is_valid() const {
    auto o = owner_.lock();
    return o && (*o)->def_.object(name_) != nullptr;
}

std::string ObjectRef::describe(std::string_view prop) const {
    auto o = owner_.lock();
    if (!o) return "!";
    return (*o)->describe_path(name_ + "." + std::string(prop));
}

std::string ObjectRef::modify(std::string_view prop, std::string_view value) const {
    auto o = owner_.lock();
    if (!o) return "object reference is no longer valid";
    DataWindow& d = **o;
    const DataWindow::ShownChange told{d};
    std::string answer = d.apply_property(name_, lower_ascii(prop), std::string(value), true);
    d.pair_moved_header_texts();
    if (d.grid_flow_pending_) d.flow_grid();
    return answer;
}

Value ObjectRef::primary(long row) const {
    auto o = owner_.lock();
    if (!o) return Value();
    auto v = (*o)->GetItem(row, std::string_view(name_));
    return v ? *v : Value();
}

// ---- presentation state -----------------------------------------------------

int DataWindow::scroll_to(long row) {
    long n = RowCount();
    if (n == 0) return 1;
    if (row < 1) row = 1;
    if (row > n) row = n;
    // A value the current item refuses keeps the focus where it is.
    if (row != current_row_ && AcceptText() < 0) return -1;
    if (preview() || plain_screen()) {
        long per = rows_per_page();
        if (row < first_row_) first_row_ = row;
        else if (row >= first_row_ + per) first_row_ = row - per + 1;
    } else {
        reveal_row(row);
    }
    if (row != current_row_) {
        // The preview shows the page of the current row.
        if (preview()) set_preview_page(preview_page_of(row));
        row_focus_moved(row);
    } else if (preview()) {
        // A zoom change may have moved the preview off the current row's
        // page: scrolling to the row shows it again.
        long page = preview_page_of(row);
        if (page != preview_page_) set_preview_page(page);
    }
    return 1;
}

bool DataWindow::row_shown(long row) const {
    if (row < 1) return false;
    if (!preview() && !plain_screen()) return row >= first_row_on_page() && row <= last_row_on_page();
    return row >= first_row_ && row < first_row_ + rows_per_page();
}

void DataWindow::show_row(long row) {
    if (row < 1 || row > RowCount() || preview()) return;
    if (!plain_screen()) {
        reveal_row(row);
        return;
    }
    const long per = rows_per_page();
    if (row < first_row_) first_row_ = row;
    else if (row >= first_row_ + per) first_row_ = row - per + 1;
}

void DataWindow::row_focus_moved(long row) {
    current_row_ = row;
    load_edit();
    if (events_.rowfocuschanged) events_.rowfocuschanged(row);
    if (current_row_ == row && current_col_ > 0) item_focus_moved();
}

void DataWindow::item_focus_moved() {
    long row = current_row_;
    int col = current_col_;
    if (events_.itemfocuschanged) events_.itemfocuschanged(row, GetColumnName());
    // A list shown whenever its item has the focus opens now.
    if (current_row_ != row || current_col_ != col) return;
    std::string style = edit_style(col);
    if ((style == "ddlb" || style == "dddw") && lower_ascii(column_prop(col, style + ".showlist")) == "yes" &&
        open_drop_down() == 1) {
        // Shown with the focus: the control lets go of the pointer again.
        drop_.with_focus = true;
        if (events_.shown) events_.shown();
    }
}

int DataWindow::press_row(long row) {
    const ShownChange told{*this};
    if (row < 1 || row > RowCount()) return -1;
    ScrollSpot before = scroll_spot();
    int r = scroll_to(row);
    scrolled_from(before);
    return r;
}

int DataWindow::SetRow(long row) {
    const ShownChange told{*this};
    if (row < 1 || row > RowCount()) return -1;
    // The row, then in a record taller than the view the field with the
    // focus, brought into view: one move as the user sees it, one
    // scrollvertical.
    ScrollSpot before = scroll_spot();
    const int r = scroll_to(row);
    if (r == 1 && current_row_ == row) reveal_field(current_col_);
    scrolled_from(before);
    return r;
}

int DataWindow::ScrollToRow(long row) {
    const ShownChange told{*this};
    ScrollSpot before = scroll_spot();
    int r = scroll_to(row);
    if (r == 1) show_column(current_col_);  // the current item shows in the row
    // Asked past the last row, the preview shows the last page from its
    // top: after the last row's page there may stand pages of group
    // trailers or the summary alone.
    if (r == 1 && preview() && row > RowCount() && RowCount() > 0) {
        const long last = print_page_count();
        if (last > 0 && (preview_page_ != last || preview_offset_ != 0)) set_preview_page(last);
    }
    // Asked before the first row, the first page from its top, which may
    // hold no row.
    if (r == 1 && preview() && row < 1 && RowCount() > 0 && (preview_page_ != 1 || preview_offset_ != 0))
        set_preview_page(1);
    scrolled_from(before);
    return r;
}

// Turns the screen to the position `to`, whose first row becomes the current
// row (the edit accepted first: -1 when it is refused, and nothing moves);
// answers the first row shown there.
int DataWindow::page_screen_to(long long to) {
    const long saved_first = first_row_;
    const long long saved_offset = top_offset_;
    const long long from = screen_top();
    place_screen_top(to);
    const long first = first_row_on_page();
    first_row_ = saved_first;
    top_offset_ = saved_offset;
    if (first != current_row_ && AcceptText() < 0) return -1;
    place_screen_top(to);
    scroll_to(first);
    // Where the row shows in part only (its bands outrun the view), it is
    // not scrolled to against the turn: the page turns on.
    const long long now = screen_top();
    if ((to > from && now <= from) || (to < from && now >= from)) place_screen_top(to);
    return static_cast<int>(first_row_on_page());
}

int DataWindow::ScrollNextPage() {
    const ShownChange told{*this};
    ScrollSpot before = scroll_spot();
    int r;
    if (preview()) {
        r = preview_scroll(1);
    } else if (!plain_screen()) {
        // The next page starts after the last row shown whole; the current
        // row is the first row it shows.
        if (RowCount() == 0) return 0;
        const long long to = next_page_top();
        if (to == screen_top()) return static_cast<int>(first_row_on_page());
        if ((r = page_screen_to(to)) < 0) return -1;
    } else {
        long per = rows_per_page();
        long n = RowCount();
        if (n == 0) return 0;
        long first = first_row_ + per;
        if (first > n) return first_row_;
        if (first != current_row_ && AcceptText() < 0) return -1;
        first_row_ = first;
        scroll_to(first);
        keep_rows_in_view();  // the last page shows whole
        r = static_cast<int>(first_row_);
    }
    scrolled_from(before);
    return r;
}

int DataWindow::ScrollPriorPage() {
    const ShownChange told{*this};
    ScrollSpot before = scroll_spot();
    int r;
    if (preview()) {
        r = preview_scroll(-1);
    } else if (!plain_screen()) {
        if (RowCount() == 0) return 0;
        const long long to = prior_page_top();
        if (to == screen_top()) return static_cast<int>(first_row_on_page());
        if ((r = page_screen_to(to)) < 0) return -1;
    } else {
        long per = rows_per_page();
        if (RowCount() == 0) return 0;
        long first = first_row_ - per;
        if (first < 1) first = 1;
        if (first != current_row_ && AcceptText() < 0) return -1;
        first_row_ = first;
        scroll_to(first);
        r = static_cast<int>(first_row_);
    }
    scrolled_from(before);
    return r;
}

long DataWindow::max_first_row() const {
    if (!preview() && !plain_screen()) return std::max(1L, screen_row_at(max_screen_top()));
    return std::max(1L, RowCount() - rows_per_page() + 1);
}

void DataWindow::scroll_view(long first) {
    const ShownChange told{*this};
    ScrollSpot before = scroll_spot();
    if (preview()) preview_scroll(first - std::clamp(preview_page_, 1L, std::max(1L, print_page_count())));
    else if (!plain_screen()) place_screen_top(row_start(std::clamp(first, 1L, std::max(1L, RowCount()))));
    else first_row_ = std::clamp(first, 1L, max_first_row());
    scrolled_from(before);
}

int DataWindow::page_rows(int direction) {
    const ShownChange told{*this};
    if (preview()) return (direction > 0 ? ScrollNextPage() : ScrollPriorPage()) < 0 ? -1 : 1;
    const long n = RowCount();
    if (n == 0) return 1;
    const bool plain = plain_screen();
    // The rows shown whole make the page: the current row moves by as many.
    const long per = plain ? rows_per_page() : std::max(1L, last_row_on_page() - first_row_on_page() + 1);
    long row = std::clamp(current_row_ + direction * per, 1L, n);
    long long to = 0;
    bool shown = false, field_shown = false;
    if (!plain) {
        // Over the bands the current row moves onto the page turned to where
        // that shows rows whole (a row past it would turn the view on over
        // rows no page showed); a current row that showed whole and stays
        // still shows, as does its field in a record taller than the view.
        // Rows taller than the view go a row at a time.
        to = direction > 0 ? next_page_top() : prior_page_top();
        shown = row_whole_on_screen(current_row_);
        field_shown = field_whole_on_screen(current_col_);
        const long saved_first = first_row_;
        const long long saved_offset = top_offset_;
        place_screen_top(to);
        const long first = first_row_on_page();
        if (row != current_row_ && row_whole_on_screen(first)) row = std::clamp(row, first, last_row_on_page());
        first_row_ = saved_first;
        top_offset_ = saved_offset;
    }
    // The text is accepted before anything moves; a refused one keeps both.
    // An accepted one may have moved a group's bands: the page is found again.
    if (row != current_row_ && AcceptText() < 0) return -1;
    ScrollSpot before = scroll_spot();
    if (plain) first_row_ = std::clamp(first_row_ + direction * per, 1L, max_first_row());
    else place_screen_top(direction > 0 ? next_page_top() : prior_page_top());
    int r = 1;
    if (row != current_row_) {
        // A row the page shows whole is not scrolled to (the last row
        // would bring the summary and pass over the page's first rows).
        if (!plain && row_whole_on_screen(row)) row_focus_moved(row);
        else r = scroll_to(row);
        if (r == 1) show_column(current_col_);
    } else if (shown) {
        show_row(row);
    } else if (field_shown) {
        reveal_field(current_col_);
    }
    scrolled_from(before);
    return r;
}

long DataWindow::vertical_position() const {
    if (!preview() && !plain_screen()) return static_cast<long>(screen_top());
    const Band* d = def_.band("detail");
    return (first_row_ - 1) * (d ? d->height() : 0);
}

bool DataWindow::keep_rows_in_view() {
    if (preview()) return false;
    if (plain_screen()) {
        const bool moved = top_offset_ != 0;
        top_offset_ = 0;
        if (first_row_ <= 1) return moved;
        const long last = max_first_row();
        if (first_row_ <= last) return moved;
        first_row_ = last;
        return true;
    }
    if (first_row_ <= 1 && top_offset_ <= 0) {
        first_row_ = 1;
        top_offset_ = 0;
        return false;
    }
    const long n = RowCount();
    if (n == 0) {
        first_row_ = 1;
        top_offset_ = 0;
        return true;
    }
    bool moved = false;
    if (first_row_ > n) {
        first_row_ = n;
        top_offset_ = 0;
        moved = true;
    }
    // Without a walk where the rows after the top fill the view whatever
    // their group bands: each has its detail at least.
    const ScreenBands& b = screen_bands();
    if (static_cast<long long>(n - first_row_ + 1) * b.detail + b.summary - top_offset_ >= screen_body()) return moved;
    const long long most = max_screen_top();
    if (screen_top() <= most) return moved;
    place_screen_top(most);
    return true;
}

void DataWindow::scrolled_from(ScrollSpot before) {
    keep_rows_in_view();
    ScrollSpot now = scroll_spot();
    if (now.first == before.first && now.offset == before.offset && now.page == before.page) return;
    if (events_.scrollvertical) events_.scrollvertical(vertical_position());
}

std::string DataWindow::GetColumnName() const {
    if (current_col_ < 1 || current_col_ > static_cast<int>(def_.columns.size())) return "";
    return def_.columns[static_cast<std::size_t>(current_col_ - 1)].name;
}

int DataWindow::SetColumn(int col) {
    const ShownChange told{*this};
    if (col < 1 || col > static_cast<int>(def_.columns.size())) return -1;
    if (col == current_col_) {
        show_column(col);
        return 1;
    }
    if (AcceptText() < 0) return -1;
    current_col_ = col;
    load_edit();
    item_focus_moved();
    // After the notification: a script that placed the view itself keeps
    // its place where the field shows there.
    show_column(current_col_);
    return 1;
}

int DataWindow::SetColumn(std::string_view name) {
    int c = def_.column_index(name);
    return c ? SetColumn(c) : -1;
}

int DataWindow::SelectRow(long row, bool select) {
    const ShownChange told{*this};
    ++selection_version_;
    if (row == 0) {
        for (std::size_t i = 0; i < primary_.size(); ++i) primary_.marks(i).select(select);
        return 1;
    }
    if (row < 1 || row > RowCount()) return -1;
    primary_.marks(static_cast<std::size_t>(row - 1)).select(select);
    return 1;
}

bool DataWindow::IsSelected(long row) const {
    return row >= 1 && row <= RowCount() && primary_[static_cast<std::size_t>(row - 1)].selected;
}

long DataWindow::GetSelectedRow(long after) const {
    for (long r = after + 1; r <= RowCount(); ++r)
        if (primary_[static_cast<std::size_t>(r - 1)].selected) return r;
    return 0;
}

int DataWindow::SetText(std::string_view text) {
    const ShownChange told{*this};
    if (current_row_ < 1 || current_col_ < 1) return -1;
    edit_.text = std::string(text);
    edit_.caret = edit_.text.size();
    edit_.sel_start = edit_.sel_len = 0;
    edit_dirty_ = true;
    edit_undo_.clear();
    return 1;
}

int DataWindow::SelectText(long start, long length) {
    const ShownChange told{*this};
    if (start < 1 || length < 0) return -1;
    long n = static_cast<long>(edit_.text.size());
    if (start > n + 1) start = n + 1;
    if (start - 1 + length > n) length = n - (start - 1);
    edit_.sel_start = static_cast<std::size_t>(start - 1);
    edit_.sel_len = static_cast<std::size_t>(length);
    edit_.caret = edit_.sel_start + edit_.sel_len;
    edit_undo_.end_run();
    return static_cast<int>(length);
}

void DataWindow::place_caret(std::size_t at, bool extend) {
    const ShownChange told{*this};
    ui::place_caret(edit_, std::min(at, edit_.text.size()), extend);
    edit_undo_.end_run();
}

void DataWindow::select_word(std::size_t at) {
    const ShownChange told{*this};
    auto [first, last] = ui::word_at(edit_.text, std::min(at, edit_.text.size()));
    edit_.caret = last;
    edit_.sel_start = first;
    edit_.sel_len = last - first;
    edit_undo_.end_run();
}

void DataWindow::message(const std::string& text) {
    if (events_.message) events_.message(def_.dw.get("message.title", "DataWindow Error"), text);
}

int DataWindow::AcceptText() {
    const ShownChange told{*this};
    close_drop_down();
    if (!edit_dirty_ || current_row_ < 1 || current_row_ > RowCount() || current_col_ < 1) return 1;
    long row = current_row_;
    const int col = current_col_;
    const std::string data = edit_data(col);
    if (refusal_held_ && refused_ && refused_->row == row && refused_->col == col && refused_->text == data) return -1;
    // Not dirty while the events run: a script that moves the focus does
    // not accept the same text again.
    edit_dirty_ = false;
    int r = settle(row, col, data);
    if (r < 0 && row > 0 && current_row_ == row && current_col_ == col) {
        edit_dirty_ = true;  // the text stays to be mended
        refused_ = Refused{row, col, data};
    }
    return r;
}

int DataWindow::accept_unless_refused() {
    struct Held {
        bool& flag;
        bool was;
        ~Held() { flag = was; }
    } held{refusal_held_, refusal_held_};
    refusal_held_ = true;
    return AcceptText();
}

std::string DataWindow::column_setting(int col, std::string_view prop) const {
    if (std::string p = column_prop(col, prop); !p.empty()) return p;
    const std::string* d = def_.columns[static_cast<std::size_t>(col - 1)].extra.find(prop);
    return d ? *d : std::string();
}

std::string DataWindow::text_being_edited() const { return accepting_ ? *accepting_ : edit_.text; }

// The column's validation rule, evaluated with `v` in the item: "" when the
// value passes (or the column has no rule), else what the message box says.
// The rule and its message see the new value wherever they read the item
// (by the column's name, through a computed field, as GetText()); the item
// holds its old value again afterwards.
std::string DataWindow::rule_refusal(long row, int col, const Value& v, const std::string& data) {
    std::string rule = column_setting(col, "validation");
    if (rule.find_first_not_of(" \t\r\n") == std::string::npos) return "";
    const std::string name = def_.columns[static_cast<std::size_t>(col - 1)].name;
    auto fault = [&](const std::string& why) {
        return "Item '" + data + "' cannot be checked: the validation rule \"" + rule + "\" of column " + name +
               " cannot be evaluated (" + why + ").";
    };
    std::string err;
    auto e = compiled(rule, &err);
    if (!e) return fault(err);
    if (err = e->check(*this); !err.empty()) return fault(err);
    if (row < 1 || row > RowCount()) return "";
    const std::size_t at = static_cast<std::size_t>(row - 1), c = static_cast<std::size_t>(col - 1);
    struct Trial {
        DataWindow& d;
        std::size_t at, c;
        Value was;
        const std::string* accepting;
        std::uint64_t version;
        Trial(DataWindow& dw, std::size_t r, std::size_t col, const Value& v, const std::string& data)
            : d(dw), at(r), c(col), was(dw.primary_[r].cur[col]), accepting(dw.accepting_), version(dw.primary_.version()) {
            d.primary_.change(at).cur.set(c, v);
            d.accepting_ = &data;
        }
        ~Trial() {
            d.accepting_ = accepting;
            if (at < d.primary_.size() && c < d.def_.columns.size()) {
                d.primary_.change(at).cur.set(c, was);
                // The item holds what it held: the screen's walk, if it
                // was not read meanwhile, holds as it was.
                d.screen_item_changed(static_cast<long>(at + 1), static_cast<int>(c + 1), version);
            }
        }
    } trial(*this, at, c, v, data);
    Value answer;
    try {
        answer = eval_nested(*e, row);
    } catch (const EvalError& x) {
        return fault(x.what());
    }
    if (!answer.is_null() && answer.kind() != Kind::Boolean) return fault("it answers neither true nor false");
    if (answer.truth()) return "";
    // Refused: the column's message, an expression (the standard message
    // when it gives no text) or a plain text.
    const std::string standard = "Item '" + data + "' does not pass validation test.";
    const std::string msg = column_setting(col, "validationmsg");
    if (msg.find_first_not_of(" \t\r\n") == std::string::npos) return standard;
    auto m = compiled(msg);
    if (!m || !m->check(*this).empty()) return msg;
    try {
        Value t = eval_nested(*m, row);
        return t.kind() == Kind::String && !t.text().empty() ? t.text() : standard;
    } catch (const EvalError&) {
        return standard;
    }
}

int DataWindow::settle(long& row, int col, const std::string& data) {
    const ColumnDef& c = def_.columns[static_cast<std::size_t>(col - 1)];
    const std::string name = c.name;
    const std::string style = edit_style(col);
    auto v = coerce(Value::string(data), c.type);
    if (data.empty() && !c.type.is_text()) v = Value();
    // NilIsNull: an emptied field holds null, not an empty text.
    if (data.empty() && v && switched_on(column_prop(col, style + ".nilisnull"))) v = Value();
    // The events' scripts may sort, delete or move rows: the row follows its
    // record (rows_moved), 0 once the record is gone.
    struct Follow {
        std::vector<long>& rows;
        Follow(std::vector<long>& r, long row) : rows(r) { rows.push_back(row); }
        ~Follow() { rows.pop_back(); }
    } follow(settling_, row);
    auto done = [&](int result) {
        row = settling_.back();
        return result;
    };
    // A value refused (not of the column's type, missing where required,
    // against the column's rule): itemerror, whose script may answer that
    // no message shows (1) or that the item keeps its value and the focus
    // may leave (2); the field keeps the text to be mended.
    auto refuse = [&](const std::string& text) {
        long r = events_.itemerror ? events_.itemerror(settling_.back(), name, data) : 0;
        if (r == 0) message(text);
        if (r == 2) {  // accept the bad value back: restore the item
            if (settling_.back() > 0 && current_row_ == settling_.back() && current_col_ == col) load_edit();
            return done(1);
        }
        return done(-1);
    };
    if (!v) return refuse("Item '" + data + "' does not pass validation test.");
    if (data.empty() && switched_on(column_prop(col, style + ".required")))
        return refuse("Required value missing for " + name + " on row " + std::to_string(row) + ".  Please enter a value.");
    if (std::string why = rule_refusal(row, col, *v, data); !why.empty()) return refuse(why);
    long r = events_.itemchanged ? events_.itemchanged(row, name, data) : 0;
    if (r == 1) {
        long e = events_.itemerror ? events_.itemerror(settling_.back(), name, data) : 0;
        if (e == 0) message("Item '" + data + "' does not pass validation test.");
        return done(-1);
    }
    // The script may have removed the record, rows or columns meanwhile.
    const long at = settling_.back();
    if (r == 0 && at >= 1 && at <= RowCount() && col <= static_cast<int>(def_.columns.size()))
        set_item_checked(at, col, *v);
    return done(1);
}

std::uint64_t DataWindow::shown_digest() const {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    mix(loaded_);
    mix(definition_version_);
    mix(primary_.version());
    mix(selection_version_);
    mix(static_cast<std::uint64_t>(current_row_));
    mix(static_cast<std::uint64_t>(current_col_));
    mix(static_cast<std::uint64_t>(first_row_));
    mix(static_cast<std::uint64_t>(top_offset_));
    mix(static_cast<std::uint64_t>(hscroll_));
    mix(static_cast<std::uint64_t>(preview_page_));
    mix(static_cast<std::uint64_t>(preview_offset_));
    mix(std::hash<std::string>{}(edit_.text));
    mix(edit_.caret);
    mix(edit_.sel_start);
    mix(edit_.sel_len);
    mix(static_cast<std::uint64_t>(drop_.row));
    mix(static_cast<std::uint64_t>(drop_.column));
    mix(static_cast<std::uint64_t>(drop_.list.highlighted()));
    mix(static_cast<std::uint64_t>(drop_.list.top()));
    mix(static_cast<std::uint64_t>(drop_.list.count()));
    mix(redraw_);
    return h;
}

void DataWindow::tell_shown() {
    // A change of rows may have shown or hidden the vertical bar, and so
    // moved the end of the horizontal range; a change of rows, bands or
    // bars the end of the vertical one.
    keep_hscroll_in_range();
    scrolled_from(scroll_spot());
    if (!events_.shown) return;
    const std::uint64_t now = shown_digest();
    if (now == shown_) return;
    shown_ = now;
    events_.shown();
}

void DataWindow::SetRedraw(bool on) {
    const ShownChange told{*this};
    redraw_ = on;
    record(LogEntry::SetRedraw, on ? "true" : "false", "");
}

}  // namespace dw

namespace dw {

void DataWindow::record(LogEntry::What what, std::string text, std::string answer) {
    if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(kLogLimit / 2));
    log_.push_back({what, std::move(text), std::move(answer)});
}

}  // namespace dw
