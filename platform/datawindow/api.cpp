/*
 * Bridges the runtime's script types and the DataWindow engine's values for `DwApi` and
 * `DataWindowChild`. The constructor routes each engine event to a virtual event function, turning
 * "no value" into 0. `dwobject` caches one `DWObject` per lower-cased name. Loading a definition
 * through `set_DataObject`, `Create` or `SetFullState` ends those objects and drops the child
 * wrappers, as does destruction. Most functions answer a null argument with -1 or null without
 * reaching the engine.
 */
#include "platform/datawindow/api.h"

#include "platform/datawindow/dbtrans.h"

namespace dw {

namespace {
// No value means default processing, which the engine receives as 0.
long result(const rt::EventResult& r) { return r ? *r : 0; }
}  // namespace

// Integer, Long and ULong all become an engine integer. A Blob becomes a string of its raw bytes.
// Any type not listed becomes null.
Value to_value(const rt::Any& a) {
    if (a.is_null()) return Value();
    if (auto* s = a.get_if<rt::String>()) return Value::string(s->str());
    if (auto* v = a.get_if<rt::Integer>()) return Value::integer(v->get());
    if (auto* v = a.get_if<rt::Long>()) return Value::integer(v->get());
    if (auto* v = a.get_if<rt::ULong>()) return Value::integer(v->get());
    if (auto* v = a.get_if<rt::Double>()) return Value::number(v->get());
    if (auto* v = a.get_if<rt::Decimal>()) return Value::decimal(*v);
    if (auto* v = a.get_if<rt::Boolean>()) return Value::boolean(v->get());
    if (auto* v = a.get_if<rt::Date>()) return Value::date(*v);
    if (auto* v = a.get_if<rt::Time>()) return Value::time(*v);
    if (auto* v = a.get_if<rt::DateTime>()) return Value::datetime(*v);
    if (auto* v = a.get_if<rt::Blob>()) return Value::string(std::string(v->bytes().begin(), v->bytes().end()));
    return Value();
}

rt::Any to_any(const Value& v) {
    switch (v.kind()) {
        case Kind::Null: return rt::Any();
        case Kind::String: return rt::Any(rt::String(v.str()));
        case Kind::Number: return rt::Any(rt::Double(v.num()));
        // For example, 42 becomes a Long, while 3000000000 exceeds INT32_MAX and becomes a
        // Decimal, so no digits are lost.
        case Kind::Integer:
            // A long where it fits, else the exact decimal.
            if (v.integer() >= INT32_MIN && v.integer() <= INT32_MAX) return rt::Any(rt::Long(static_cast<std::int32_t>(v.integer())));
            return rt::Any(v.dec());
        case Kind::Decimal: return rt::Any(v.dec());
        case Kind::Boolean: return rt::Any(rt::Boolean(v.truth()));
        case Kind::Date: return rt::Any(v.as_date());
        case Kind::Time: return rt::Any(v.as_time());
        case Kind::DateTime: return rt::Any(v.as_datetime());
    }
    return rt::Any();
}

rt::Any DWObject::Primary(long row) const { return to_any(ref_.primary(row)); }

// The lambdas capture `this` and call virtual functions, so a derived class's overrides receive
// the engine's events. Column names become dwobjects through `dwobject`.
DwApi::DwApi() {
    Events& e = core_.events();
    e.retrievestart = [this] { return result(retrievestart()); };
    e.retrieveend = [this](long n) { return result(retrieveend(n)); };
    e.dberror = [this](long code, const std::string& text, const std::string& sql, Buffer b, long row) {
        return result(dberror(code, rt::String(text), rt::String(sql), b, row));
    };
    e.itemchanged = [this](long row, const std::string& col, const std::string& data) {
        return result(itemchanged(row, dwobject(col), rt::String(data)));
    };
    e.itemerror = [this](long row, const std::string& col, const std::string& data) {
        return result(itemerror(row, dwobject(col), rt::String(data)));
    };
    e.itemfocuschanged = [this](long row, const std::string& col) { return result(itemfocuschanged(row, dwobject(col))); };
    e.rowfocuschanged = [this](long row) { return result(rowfocuschanged(row)); };
    e.message = [this](const std::string& title, const std::string& text) {
        engine_message(rt::String(title), rt::String(text));
    };
}

// Ends the lives of the cached dwobjects, so references scripts hold to them turn invalid.
DwApi::~DwApi() { release_dwobjects(); }

void DwApi::release_dwobjects() {
    // Only objects still valid are ended, since a script may already have destroyed one.
    for (auto& [k, o] : dwobjects_)
        if (o->is_valid()) o->end_life();
    dwobjects_.clear();
}

// The key is lower-cased, so "Col" and "col" share one object. A cached entry whose engine object
// no longer exists is ended and replaced by a fresh one. A name the definition lacks gives nullptr
// and caches nothing.
DWObject* DwApi::dwobject(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = lower_ascii(name);
    auto it = dwobjects_.find(key);
    if (it != dwobjects_.end() && it->second->exists()) return it->second.get();
    if (it != dwobjects_.end()) {
        // The object was destroyed and perhaps made anew: a fresh reference.
        it->second->end_life();
        dwobjects_.erase(it);
    }
    if (!core_.definition().object(name)) return nullptr;
    auto o = std::make_unique<DWObject>(core_.object_ref(name));
    o->set_name(rt::String(name));
    o->begin_life();
    DWObject* p = o.get();
    dwobjects_[key] = std::move(o);
    return p;
}

rt::Integer DwApi::set_DataObject(const rt::String& name) {
    // Done before loading, because the old dwobjects and children describe the definition being
    // replaced.
    release_dwobjects();
    children_.clear();
    return core_.set_dataobject(name.str()) ? 1 : -1;
}

rt::Integer DwApi::Create(const rt::String& syntax) {
    rt::String err;
    return Create(syntax, err);
}

rt::Integer DwApi::Create(const rt::String& syntax, rt::String& err) {
    release_dwobjects();
    children_.clear();
    std::string e;
    int r = core_.create(syntax.str(), &e);
    // The engine's text is passed back even when `r` reports success.
    err = rt::String(e);
    return r;
}

rt::String DwApi::Describe(const rt::String& request) {
    if (request.is_null()) return rt::String::null();
    return rt::String(core_.describe(request.str()));
}

rt::String DwApi::Modify(const rt::String& request) {
    if (request.is_null()) return rt::String::null();
    return rt::String(core_.modify(request.str()));
}

// Replaces `state` and returns its length in bytes.
rt::Long DwApi::GetFullState(rt::Blob& state) const {
    std::string s = core_.GetFullState();
    state = rt::Blob(s);
    return static_cast<std::int32_t>(s.size());
}

rt::Long DwApi::SetFullState(const rt::Blob& state) {
    // A null blob returns -1 without touching the cached objects.
    if (state.is_null()) return -1;
    release_dwobjects();
    children_.clear();
    return core_.SetFullState(std::string(state.bytes().begin(), state.bytes().end()));
}

// Always 1. The engine call reports no failure here.
rt::Integer DwApi::SetTransObject(db::Transaction& t) {
    core_.SetTransObject(t);
    return 1;
}

rt::Long DwApi::Retrieve(const std::vector<rt::Any>& args) {
    std::vector<Value> v;
    for (auto& a : args) v.push_back(to_value(a));
    return core_.Retrieve(v);
}

rt::Integer DwApi::Update(bool accept, bool reset_flags) { return core_.Update(accept, reset_flags); }

rt::Long DwApi::InsertRow(const rt::Long& before) { return before.is_null() ? -1 : core_.InsertRow(before.get()); }

rt::Integer DwApi::DeleteRow(const rt::Long& row) { return row.is_null() ? -1 : core_.DeleteRow(row.get()); }

rt::Integer DwApi::SetSort(const rt::String& criteria) { return criteria.is_null() ? -1 : core_.SetSort(criteria.str()); }

rt::Integer DwApi::SetFilter(const rt::String& e) { return e.is_null() ? -1 : core_.SetFilter(e.str()); }

// Unlike the row functions, a null argument yields a null Long rather than -1.
rt::Long DwApi::Find(const rt::String& e, const rt::Long& start, const rt::Long& end) {
    if (e.is_null() || start.is_null() || end.is_null()) return rt::Long::null();
    return core_.Find(e.str(), start.get(), end.get());
}

namespace {
// An absent value (bad row or column) and a null item both give the type's null. Otherwise the
// converter decides.
template <class R, class F>
R typed(const std::optional<Value>& v, F f) {
    if (!v || v->is_null()) return R::null();
    return f(*v);
}
rt::String as_string(const Value& v) { return rt::String(v.text()); }
rt::Double as_number(const Value& v) { return rt::Double(v.to_number()); }
// Numbers convert directly, and a string is parsed by `parse_exact`. Anything else, or a string it
// rejects, gives null.
rt::Decimal as_decimal(const Value& v) {
    if (v.is_number()) return v.dec();
    if (v.kind() == Kind::String)
        if (auto n = parse_exact(v.str())) return n->dec();
    return rt::Decimal::null();
}
// A DateTime also answers `as_date`, `as_time` and `as_datetime`. A Time alone has no date, so
// `as_datetime` refuses it.
rt::Date as_date(const Value& v) {
    if (v.kind() != Kind::Date && v.kind() != Kind::DateTime) return rt::Date::null();
    return v.as_date();
}
rt::Time as_time(const Value& v) {
    if (v.kind() != Kind::Time && v.kind() != Kind::DateTime) return rt::Time::null();
    return v.as_time();
}
rt::DateTime as_datetime(const Value& v) {
    if (v.kind() != Kind::Date && v.kind() != Kind::DateTime) return rt::DateTime::null();
    return v.as_datetime();
}
}  // namespace

rt::String DwApi::GetItemString(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::String>(core_.GetItem(row, c.str(), b, o), as_string);
}
rt::String DwApi::GetItemString(long row, int c, Buffer b, bool o) const {
    return typed<rt::String>(core_.GetItem(row, c, b, o), as_string);
}
rt::Double DwApi::GetItemNumber(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::Double>(core_.GetItem(row, c.str(), b, o), as_number);
}
rt::Double DwApi::GetItemNumber(long row, int c, Buffer b, bool o) const {
    return typed<rt::Double>(core_.GetItem(row, c, b, o), as_number);
}
rt::Decimal DwApi::GetItemDecimal(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::Decimal>(core_.GetItem(row, c.str(), b, o), as_decimal);
}
rt::Date DwApi::GetItemDate(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::Date>(core_.GetItem(row, c.str(), b, o), as_date);
}
rt::Time DwApi::GetItemTime(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::Time>(core_.GetItem(row, c.str(), b, o), as_time);
}
rt::DateTime DwApi::GetItemDateTime(long row, const rt::String& c, Buffer b, bool o) const {
    return typed<rt::DateTime>(core_.GetItem(row, c.str(), b, o), as_datetime);
}

rt::Integer DwApi::SetItem(long row, const rt::String& column, const rt::Any& value) {
    return core_.SetItem(row, column.str(), to_value(value));
}
rt::Integer DwApi::SetItem(long row, int column, const rt::Any& value) {
    return core_.SetItem(row, column, to_value(value));
}

RowStatus DwApi::GetItemStatus(long row, const rt::String& column, Buffer buf) const {
    // The name is turned into an index first. The engine receives whatever index the definition
    // reports for an unknown name.
    int c = core_.definition().column_index(column.str());
    return core_.GetItemStatus(row, c, buf);
}

// Wrappers are kept per engine, so repeated calls for the same column return the same pointer. On
// -1, `child` is left as it was.
rt::Integer DwApi::GetChild(const rt::String& column, DataWindowChild*& child) {
    DataWindow* d = core_.GetChild(column.str());
    if (!d) return -1;
    for (auto& c : children_)
        if (&c->engine() == d) {
            child = c.get();
            return 1;
        }
    children_.push_back(std::make_unique<DataWindowChild>(*d));
    child = children_.back().get();
    return 1;
}

rt::String DwApi::GetObjectAtPointer() { return rt::String(core_.GetObjectAtPointer()); }
rt::String DwApi::GetBandAtPointer() {
    std::string b = core_.GetBandAtPointer();
    // An empty band name becomes null, while `GetObjectAtPointer` passes "" through unchanged.
    return b.empty() ? rt::String::null() : rt::String(b);
}

// Always 1, as with `DwApi::SetTransObject`.
rt::Integer DataWindowChild::SetTransObject(db::Transaction& t) {
    engine_.SetTransObject(t);
    return 1;
}

rt::Long DataWindowChild::Retrieve(const std::vector<rt::Any>& args) {
    std::vector<Value> v;
    for (auto& a : args) v.push_back(to_value(a));
    return engine_.Retrieve(v);
}

}  // namespace dw
