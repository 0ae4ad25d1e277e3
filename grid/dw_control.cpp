/*
 * Connects the grid's DataWindow engine to the runtime's database and script layers.
 * EngineTransaction runs SQL for the engine on a db::Transaction: it converts bound values on the
 * way in and column values on the way out. One adapter per transaction is kept in a static map, so
 * the pointer handed to the engine stays valid. DataWindowControl forwards script calls to its own
 * dw::DataWindow. It turns null arguments into null results and narrows engine counts to
 * rt::Integer or rt::Long. Mouse input becomes "clicked", "rbuttondown" and "dwmousemove" events
 * carrying x, y, row and object name.
 */
#include "grid/dw_control.h"

#include <cmath>
#include <map>

#include "platform/runtime/application.h"
#include "platform/ui/desktop.h"

namespace grid {
namespace {

// Maps an engine value to a bind parameter. Booleans bind as 1 or 0, and kinds not listed bind as
// their text.
db::Param to_param(const dw::Value& v) {
    switch (v.kind()) {
        case dw::Kind::Null: return db::Param();
        case dw::Kind::String: return rt::Any(rt::String(v.str()));
        case dw::Kind::Number: {
            double n = v.num();
            // Whole numbers inside the 32-bit range bind as Long, anything else as Double. For
            // example, 3.0 binds as Long 3, while 2.5 and 2147483648.0 bind as Double;
            // -2147483648.0 also binds as Double because the test is strict.
            if (std::floor(n) == n && std::fabs(n) < 2147483648.0) return rt::Any(rt::Long(static_cast<std::int32_t>(n)));
            return rt::Any(rt::Double(n));
        }
        case dw::Kind::Boolean: return rt::Any(rt::Long(v.truth() ? 1 : 0));
        default: return rt::Any(rt::String(v.text()));
    }
}

// Type code 1 is read as a 64-bit integer and widened to double, code 2 as a double, and code 5 as
// a null value. Any other code is read as text, and null text gives a null value.
dw::Value from_column(const db::Statement& st, int col) {
    switch (st.value_type(col)) {
        case 1: return dw::Value::number(static_cast<double>(st.get_int64(col)));
        case 2: return dw::Value::number(st.get_double(col));
        case 5: return dw::Value();
        default: {
            rt::String s = st.get_string(col);
            return s.is_null() ? dw::Value() : dw::Value::string(s.str());
        }
    }
}

}  // namespace

// Prepare, bind, then step until Done. A failure at any stage sets code -1 and copies the
// transaction's database code and error text. Rows read before a step error stay in the result.
// With rows false, steps still run but nothing is collected.
dw::SqlResult EngineTransaction::run(std::string_view sql, const std::vector<dw::Value>& params, bool rows) {
    dw::SqlResult r;
    db::Statement st = t_.prepare(rt::String(sql));
    if (!st.ok()) {
        r.code = -1;
        r.dbcode = t_.SQLDBCode();
        r.error = t_.SQLErrText().str();
        return r;
    }
    std::vector<db::Param> bound;
    bound.reserve(params.size());
    for (const dw::Value& v : params) bound.push_back(to_param(v));
    if (!st.bind_all(bound)) {
        r.code = -1;
        r.dbcode = t_.SQLDBCode();
        r.error = t_.SQLErrText().str();
        return r;
    }
    // Columns are recorded before the first step, so a query that returns no rows still reports
    // its columns.
    for (const db::ColumnInfo& c : st.columns()) r.columns.push_back({c.name.str(), c.decl_type.str()});
    for (;;) {
        db::Statement::Step s = st.step();
        if (s == db::Statement::Step::Error) {
            r.code = -1;
            r.dbcode = t_.SQLDBCode();
            r.error = t_.SQLErrText().str();
            return r;
        }
        if (s == db::Statement::Step::Done) break;
        if (rows) {
            std::vector<dw::Value> row;
            for (int c = 0; c < st.column_count(); ++c) row.push_back(from_column(st, c));
            r.rows.push_back(std::move(row));
        }
    }
    r.affected = static_cast<long>(st.changes());
    // Queries report 0 on success, while executes pass on the transaction's own SQLCode.
    r.code = rows ? 0 : static_cast<int>(t_.SQLCode());
    return r;
}

dw::SqlResult EngineTransaction::query(std::string_view sql, const std::vector<dw::Value>& params) {
    return run(sql, params, true);
}

dw::SqlResult EngineTransaction::execute(std::string_view sql, const std::vector<dw::Value>& params) {
    return run(sql, params, false);
}

// Only describes the statement's columns without running it; on success code keeps its default and
// no rows are returned.
dw::SqlResult EngineTransaction::prepare(std::string_view sql) {
    dw::SqlResult r;
    std::vector<db::ColumnInfo> cols;
    if (!t_.describe(rt::String(sql), cols)) {
        r.code = -1;
        r.dbcode = t_.SQLDBCode();
        r.error = t_.SQLErrText().str();
        return r;
    }
    for (const db::ColumnInfo& c : cols) r.columns.push_back({c.name.str(), c.decl_type.str()});
    return r;
}

// Repeated calls with the same transaction return the same adapter, created on first use. Entries
// are never removed, so the engine's pointer outlives this call.
EngineTransaction& engine_transaction(db::Transaction& t) {
    static std::map<db::Transaction*, std::unique_ptr<EngineTransaction>> adapters;
    auto& slot = adapters[&t];
    if (!slot) slot = std::make_unique<EngineTransaction>(t);
    return *slot;
}

void bind_transaction(dw::DataWindow& engine, db::Transaction& t) { engine.SetTransObject(&engine_transaction(t)); }

// ---------------------------------------------------------------------------

DataWindowControl::DataWindowControl() : engine_(std::make_unique<dw::DataWindow>()) {
    engine_->is_datastore = false;
    // Wraps a member taking (x, y, row, object) as an event handler. A missing or null argument
    // reads as 0, matching the argument order raise_pointer_event sends.
    auto pointer_handler = [this](auto method) {
        return [this, method](const rt::Args& a) -> rt::EventResult {
            auto num = [&](std::size_t i) -> long {
                if (i >= a.size()) return 0;
                rt::Long v = a[i].to_long();
                return v.is_null() ? 0 : v.get();
            };
            return (this->*method)(static_cast<int>(num(0)), static_cast<int>(num(1)), num(2), object_arg(a));
        };
    };
    on("clicked", pointer_handler(&DataWindowControl::clicked));
    on("rbuttondown", pointer_handler(&DataWindowControl::rbuttondown));
    on("dwmousemove", pointer_handler(&DataWindowControl::dwmousemove));
}

DataWindowControl::~DataWindowControl() = default;

// Fewer than four arguments, or a null or empty name, gives an empty DwObject.
DwObject DataWindowControl::object_arg(const rt::Args& a) const {
    if (a.size() < 4) return DwObject();
    rt::String name = a[3].to_string();
    if (name.is_null() || name.empty()) return DwObject();
    return engine_->object_ref(name.str());
}

// The stored name changes only after the engine accepts the object, so a failed load keeps the
// previous name.
bool DataWindowControl::set_DataObject(const rt::String& name) {
    if (name.is_null()) return false;
    if (!engine_->set_dataobject(name.str())) return false;
    dataobject_ = name;
    return true;
}

void DataWindowControl::on_geometry_changed() { engine_->set_size(width_, height_); }

rt::String DataWindowControl::Describe(const rt::String& request) {
    if (request.is_null()) return rt::String::null();
    // Without a DataWindow object there is nothing to describe.
    if (!engine_->loaded()) return rt::String("!");
    return rt::String(engine_->describe(request.str()));
}

rt::String DataWindowControl::Modify(const rt::String& request) {
    if (request.is_null()) return rt::String::null();
    return rt::String(engine_->modify(request.str()));
}

rt::Integer DataWindowControl::SetSort(const rt::String& criteria) {
    if (criteria.is_null()) return rt::Integer::null();
    // Engine results are narrowed to 16 bits to fit rt::Integer; the other forwarding methods
    // below narrow to 16 or 32 bits the same way.
    return static_cast<std::int16_t>(engine_->SetSort(criteria.str()));
}

rt::Integer DataWindowControl::Sort() { return static_cast<std::int16_t>(engine_->Sort()); }

// The engine and the control are both told, and the control's result is the one returned.
rt::Integer DataWindowControl::SetRedraw(bool on) {
    engine_->SetRedraw(on);
    return ui::Control::SetRedraw(on);
}

rt::Integer DataWindowControl::SetTransObject(db::Transaction& t) {
    bind_transaction(*engine_, t);
    // Returns 1 whatever the binding does.
    return 1;
}

rt::Long DataWindowControl::Retrieve(const std::vector<rt::String>& args) {
    std::vector<dw::Value> v;
    // Retrieval arguments reach the engine as strings, or as null values for null arguments.
    for (const rt::String& s : args) v.push_back(s.is_null() ? dw::Value() : dw::Value::string(s.str()));
    return static_cast<std::int32_t>(engine_->Retrieve(v));
}

rt::Integer DataWindowControl::Update() { return static_cast<std::int16_t>(engine_->Update()); }
rt::Integer DataWindowControl::AcceptText() { return static_cast<std::int16_t>(engine_->AcceptText()); }
rt::Long DataWindowControl::InsertRow(long before) { return static_cast<std::int32_t>(engine_->InsertRow(before)); }
rt::Integer DataWindowControl::Reset() { return static_cast<std::int16_t>(engine_->Reset()); }
rt::Long DataWindowControl::RowCount() const { return static_cast<std::int32_t>(engine_->RowCount()); }
rt::Integer DataWindowControl::ScrollToRow(long row) { return static_cast<std::int16_t>(engine_->ScrollToRow(row)); }
rt::Integer DataWindowControl::SetColumn(int column) { return static_cast<std::int16_t>(engine_->SetColumn(column)); }
rt::Integer DataWindowControl::SelectRow(long row, bool select) {
    return static_cast<std::int16_t>(engine_->SelectRow(row, select));
}
bool DataWindowControl::IsSelected(long row) const { return engine_->IsSelected(row); }

rt::Integer DataWindowControl::RowsMove(long first, long last, Buffer from, DataWindowControl& target, long before,
                                        Buffer to) {
    // The target's engine is reached directly; target may be this same control.
    return static_cast<std::int16_t>(engine_->RowsMove(first, last, from, *target.engine_, before, to));
}

rt::String DataWindowControl::GetItemString(long row, const rt::String& column) const {
    if (column.is_null()) return rt::String::null();
    auto v = engine_->GetItem(row, std::string_view(column.str()));
    // A column the engine does not know, or a null item, both give a null string.
    if (!v || v->is_null()) return rt::String::null();
    return rt::String(v->text());
}

rt::Integer DataWindowControl::SetItem(long row, const rt::String& column, const rt::String& value) {
    if (column.is_null()) return -1;
    dw::Value v = value.is_null() ? dw::Value() : dw::Value::string(value.str());
    return static_cast<std::int16_t>(engine_->SetItem(row, std::string_view(column.str()), v));
}

rt::Double DataWindowControl::GetItemNumber(long row, const rt::String& column) {
    // Rows outside 1..RowCount give null without evaluating. Otherwise the column is evaluated for
    // the row and parsed, so "12.5" gives 12.5 and text that is not a number gives null.
    if (column.is_null() || row < 1 || row > engine_->RowCount()) return rt::Double::null();
    auto n = dw::parse_number(engine_->evaluate(column.str(), row));
    if (!n) return rt::Double::null();
    return rt::Double(*n);
}

void DataWindowControl::sync_pointer() {
    // A null pointer coordinate is passed to the engine as -1.
    int x = PointerX().is_null() ? -1 : PointerX().get();
    int y = PointerY().is_null() ? -1 : PointerY().get();
    engine_->set_pointer(x, y);
}

rt::String DataWindowControl::GetObjectAtPointer() {
    int x = PointerX().get(), y = PointerY().get();
    // A point outside 0..width-1 by 0..height-1 gives "" without asking the engine. For example,
    // with width 100, x = 100 is outside.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return rt::String("");
    sync_pointer();
    return rt::String(engine_->GetObjectAtPointer());
}

rt::String DataWindowControl::GetBandAtPointer() {
    int x = PointerX().get(), y = PointerY().get();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return rt::String("");
    sync_pointer();
    return rt::String(engine_->GetBandAtPointer());
}

void DataWindowControl::raise_pointer_event(const char* event, int x, int y) {
    // The engine's pointer is set first so its own lookups agree with this event. When no object
    // is under the point, the row comes from the band there.
    engine_->set_pointer(x, y);
    auto [name, row] = engine_->object_at(x, y);
    if (name.empty()) row = engine_->band_at(x, y).second;
    TriggerEvent(event, {rt::Arg(x), rt::Arg(y), rt::Arg(row), rt::Arg(rt::String(name))});
}

void DataWindowControl::on_mouse_move(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    raise_pointer_event("dwmousemove", x, y);
}

void DataWindowControl::on_lbutton_down(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    // Focus is taken before the validity check, so an invalid control still gains focus but raises
    // no "clicked".
    if (focusable()) ui::Control::SetFocus();
    if (!is_valid()) return;
    raise_pointer_event("clicked", x, y);
}

void DataWindowControl::on_rbutton_down(int x, int y, std::uint32_t) {
    if (!Enabled()) return;
    raise_pointer_event("rbuttondown", x, y);
}

}  // namespace grid
