// The functions of the DataWindow control and the DataStore, in the
// runtime's types, over one engine core.  Both classes inherit this; their
// events are the virtual functions at the end (0 / no value = default
// processing).
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/runtime/any.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/object.h"

namespace db {
class Transaction;
}

namespace dw {

class DataWindowChild;

// A dwobject: one object of a DataWindow as events hand it over.  It is a
// runtime object owned by its DataWindow (references to it are weak: invalid
// once the DataWindow is gone); its object may vanish meanwhile, then reads
// answer "!" and writes do nothing.
class DWObject : public rt::NonVisualObject {
public:
    explicit DWObject(ObjectRef ref) : ref_(std::move(ref)) {}
    rt::String ClassName() const override { return "dwobject"; }
    bool exists() const { return ref_.is_valid(); }
    rt::String Name() const { return rt::String(ref_.name()); }
    rt::String Type() const { return prop("type"); }
    rt::String Band() const { return prop("band"); }
    rt::String prop(std::string_view p) const { return rt::String(ref_.describe(p)); }
    // background.mode, background.color, border, ...: 1, or -1 when refused.
    rt::Integer set(std::string_view p, const rt::String& value) const {
        return ref_.modify(p, value.str()).empty() ? 1 : -1;
    }
    // dwo.Primary[row]
    rt::Any Primary(long row = 1) const;
    const ObjectRef& ref() const { return ref_; }

private:
    ObjectRef ref_;
};

// Converts between the runtime's values and the engine's.
Value to_value(const rt::Any& a);
rt::Any to_any(const Value& v);

class DwApi {
public:
    DwApi();
    virtual ~DwApi();

    DataWindow& core() { return core_; }
    const DataWindow& core() const { return core_; }

    // --- the object ---------------------------------------------------------
    rt::String DataObject() const { return rt::String(core_.dataobject()); }
    // Assigning DataObject loads the definition (1, or -1 for an unknown name).
    rt::Integer set_DataObject(const rt::String& name);
    rt::Integer Create(const rt::String& syntax);
    rt::Integer Create(const rt::String& syntax, rt::String& err);
    rt::String Describe(const rt::String& request);
    rt::String Modify(const rt::String& request);
    rt::Long GetFullState(rt::Blob& state) const;
    rt::Long SetFullState(const rt::Blob& state);

    // --- data -----------------------------------------------------------------
    rt::Integer SetTransObject(db::Transaction& t);
    rt::Long Retrieve(const std::vector<rt::Any>& args = {});
    rt::Long Retrieve(std::initializer_list<rt::Any> args) { return Retrieve(std::vector<rt::Any>(args)); }
    rt::Integer Update(bool accept = true, bool reset_flags = true);
    rt::Integer ResetUpdate() { return core_.ResetUpdate(); }
    rt::Long InsertRow(const rt::Long& before);
    rt::Integer DeleteRow(const rt::Long& row);
    rt::Integer Reset() { return core_.Reset(); }
    rt::Long RowCount() const { return core_.RowCount(); }
    rt::Long FilteredCount() const { return core_.FilteredCount(); }
    rt::Long DeletedCount() const { return core_.DeletedCount(); }
    rt::Long ModifiedCount() const { return core_.ModifiedCount(); }
    rt::Integer RowsMove(long first, long last, Buffer from, DwApi& target, long before, Buffer to) {
        return core_.RowsMove(first, last, from, target.core_, before, to);
    }
    rt::Integer RowsCopy(long first, long last, Buffer from, DwApi& target, long before, Buffer to) {
        return core_.RowsCopy(first, last, from, target.core_, before, to);
    }
    rt::Integer RowsDiscard(long first, long last, Buffer buf) { return core_.RowsDiscard(first, last, buf); }
    rt::Integer SetSort(const rt::String& criteria);
    rt::Integer Sort() { return core_.Sort(); }
    rt::Integer SetFilter(const rt::String& expression);
    rt::Integer Filter() { return core_.Filter(); }
    rt::Long Find(const rt::String& expression, const rt::Long& start, const rt::Long& end);
    // Typed item reads: null for a null item, a bad row or a bad column.
    rt::String GetItemString(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::String GetItemString(long row, int column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::Double GetItemNumber(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::Double GetItemNumber(long row, int column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::Decimal GetItemDecimal(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::Date GetItemDate(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::Time GetItemTime(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    rt::DateTime GetItemDateTime(long row, const rt::String& column, Buffer buf = Buffer::Primary, bool original = false) const;
    // 1, or -1 for a bad row/column or a value of the wrong type.
    rt::Integer SetItem(long row, const rt::String& column, const rt::Any& value);
    rt::Integer SetItem(long row, int column, const rt::Any& value);
    RowStatus GetItemStatus(long row, const rt::String& column, Buffer buf = Buffer::Primary) const;
    RowStatus GetItemStatus(long row, int column, Buffer buf = Buffer::Primary) const {
        return core_.GetItemStatus(row, column, buf);
    }
    rt::Integer SetItemStatus(long row, int column, Buffer buf, RowStatus s) { return core_.SetItemStatus(row, column, buf, s); }
    rt::Integer ClearValues(const rt::String& column) { return core_.ClearValues(column.str()); }
    rt::Integer SetValue(const rt::String& column, int index, const rt::String& value) {
        return core_.SetValue(column.str(), index, value.str());
    }
    // GetChild(column, ref dwc): 1, or -1 when the column has no drop-down DataWindow.
    rt::Integer GetChild(const rt::String& column, DataWindowChild*& child);

    // --- presentation ---------------------------------------------------------
    rt::Integer AcceptText() { return core_.AcceptText(); }
    rt::Long GetRow() const { return core_.GetRow(); }
    rt::Integer SetRow(long row) { return core_.SetRow(row); }
    rt::Integer ScrollToRow(const rt::Long& row) { return row.is_null() ? -1 : core_.ScrollToRow(row.get()); }
    rt::Long ScrollNextPage() { return core_.ScrollNextPage(); }
    rt::Long ScrollPriorPage() { return core_.ScrollPriorPage(); }
    rt::Integer GetColumn() const { return core_.GetColumn(); }
    rt::String GetColumnName() const { return rt::String(core_.GetColumnName()); }
    rt::Integer SetColumn(int column) { return core_.SetColumn(column); }
    rt::Integer SetColumn(const rt::String& column) { return core_.SetColumn(column.str()); }
    rt::Integer SelectRow(long row, bool select) { return core_.SelectRow(row, select); }
    rt::Boolean IsSelected(long row) const { return core_.IsSelected(row); }
    rt::Long GetSelectedRow(long after) const { return core_.GetSelectedRow(after); }
    rt::String GetText() const { return rt::String(core_.GetText()); }
    rt::Integer SetText(const rt::String& t) { return core_.SetText(t.str()); }
    rt::Long SelectedStart() const { return core_.SelectedStart(); }
    rt::Long SelectedLength() const { return core_.SelectedLength(); }
    rt::Long SelectText(long start, long length) { return core_.SelectText(start, length); }
    virtual rt::String GetObjectAtPointer();
    virtual rt::String GetBandAtPointer();
    // The dwobject of a named object (owned here; nullptr for "").
    DWObject* dwobject(const std::string& name);

protected:
    // Events (names as the runtime gives them).  Return values: see each.
    virtual rt::EventResult retrievestart() { return rt::no_value; }        // 1 = do not retrieve
    virtual rt::EventResult retrieveend(long rowcount) { return rt::no_value; }
    // 1 = no engine message (the DataStore never shows one).
    virtual rt::EventResult dberror(long sqldbcode, const rt::String& sqlerrtext, const rt::String& sqlsyntax,
                                    Buffer buffer, long row) {
        return rt::no_value;
    }
    virtual rt::EventResult itemchanged(long row, DWObject* dwo, const rt::String& data) { return rt::no_value; }
    // 1 = reject silently, 2 = accept the old value, 0 = reject with the engine message.
    virtual rt::EventResult itemerror(long row, DWObject* dwo, const rt::String& data) { return rt::no_value; }
    virtual rt::EventResult itemfocuschanged(long row, DWObject* dwo) { return rt::no_value; }
    virtual rt::EventResult rowfocuschanged(long currentrow) { return rt::no_value; }
    // An engine message for the user; the control shows a box.
    virtual void engine_message(const rt::String& title, const rt::String& text) {}
    void release_dwobjects();

    DataWindow core_;

private:
    std::map<std::string, std::unique_ptr<DWObject>> dwobjects_;
    std::vector<std::unique_ptr<DataWindowChild>> children_;
};

// A child DataWindow of a drop-down DataWindow column (GetChild).
class DataWindowChild {
public:
    explicit DataWindowChild(DataWindow& engine) : engine_(engine) {}
    rt::String Describe(const rt::String& request) {
        return request.is_null() ? rt::String::null() : rt::String(engine_.describe(request.str()));
    }
    rt::String Modify(const rt::String& request) {
        return request.is_null() ? rt::String::null() : rt::String(engine_.modify(request.str()));
    }
    // The child's functions work on the engine of the drop-down.
    DataWindow& engine() { return engine_; }
    rt::Integer SetTransObject(db::Transaction& t);
    rt::Long Retrieve(const std::vector<rt::Any>& args = {});
    rt::Long RowCount() const { return engine_.RowCount(); }
    rt::String GetItemString(long row, const rt::String& column) const {
        auto v = engine_.GetItem(row, column.str());
        return v && !v->is_null() ? rt::String(v->text()) : rt::String::null();
    }
    rt::Long InsertRow(long before) { return engine_.InsertRow(before); }
    rt::Integer SetItem(long row, const rt::String& column, const rt::Any& value) {
        return engine_.SetItem(row, column.str(), to_value(value));
    }

private:
    DataWindow& engine_;
};

}  // namespace dw
