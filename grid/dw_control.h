// The DataWindow control as the grid classes use it: a ui control around
// the DataWindow engine, raising the control's events with the row and the
// object under the pointer, and the bridge from the application's
// transaction object to the engine's data interface.
//
// This is the grid folder's own thin control until the engine's control
// class is available; the grid classes use only the functions declared here,
// all named as the runtime names them, so that swapping the base class is a
// change of this one header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/transaction.h"
#include "platform/db/transaction.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"
#include "platform/ui/control.h"

namespace grid {

using DwObject = dw::ObjectRef;

// The engine's data interface over a transaction object.  Values travel as
// bound parameters; text is converted by the transaction's driver.
class EngineTransaction : public dw::Transaction {
public:
    explicit EngineTransaction(db::Transaction& t) : t_(t) {}
    bool connected() const override { return t_.IsConnected(); }
    dw::SqlResult query(std::string_view sql, const std::vector<dw::Value>& params) override;
    dw::SqlResult execute(std::string_view sql, const std::vector<dw::Value>& params) override;
    dw::SqlResult prepare(std::string_view sql) override;
    db::Transaction& transaction() const noexcept { return t_; }

private:
    dw::SqlResult run(std::string_view sql, const std::vector<dw::Value>& params, bool rows);
    db::Transaction& t_;
};

// The adapter of a transaction object (one per transaction, kept as long as
// the process runs; the transaction itself must outlive its users).
EngineTransaction& engine_transaction(db::Transaction& t);

// Binds an engine (a DataStore or a control's) to a transaction object.
void bind_transaction(dw::DataWindow& engine, db::Transaction& t);

using Buffer = dw::Buffer;

class DataWindowControl : public ui::Control {
public:
    DataWindowControl();
    ~DataWindowControl() override;

    // --- painter properties ---------------------------------------------------
    rt::String Title = "none";
    bool HScrollBar = false;
    bool VScrollBar = false;
    bool HSplitScroll = false;
    bool LiveScroll = false;
    bool Border = true;
    int BorderStyle = 0;  // 5 lowered

    // --- the DataWindow object --------------------------------------------------
    const rt::String& DataObject() const noexcept { return dataobject_; }
    // Loads a registered object ("" unloads); false for an unknown name.
    bool set_DataObject(const rt::String& name);
    dw::DataWindow& engine() noexcept { return *engine_; }
    const dw::DataWindow& engine() const noexcept { return *engine_; }

    // --- engine functions ---------------------------------------------------------
    rt::String Describe(const rt::String& request);
    rt::String Modify(const rt::String& request);
    rt::Integer SetSort(const rt::String& criteria);
    rt::Integer Sort();
    rt::Integer SetRedraw(bool on);
    rt::Integer SetTransObject(db::Transaction& t);
    rt::Long Retrieve(const std::vector<rt::String>& args);
    rt::Integer Update();
    rt::Integer AcceptText();
    rt::Long InsertRow(long before);
    rt::Integer Reset();
    rt::Long RowCount() const;
    rt::Integer ScrollToRow(long row);
    rt::Integer SetColumn(int column);
    rt::Integer SelectRow(long row, bool select);
    bool IsSelected(long row) const;
    rt::Integer RowsMove(long first, long last, Buffer from, DataWindowControl& target, long before, Buffer to);
    // A text column's value as text (null when the item is null); null for a
    // bad row or column.
    rt::String GetItemString(long row, const rt::String& column) const;
    rt::Integer SetItem(long row, const rt::String& column, const rt::String& value);
    // A number item or computed field of a row (null when null or unknown).
    rt::Double GetItemNumber(long row, const rt::String& column);
    // "name<TAB>row" / "band<TAB>row" of the pointer's position over the
    // control, "" when it is outside it or over nothing.
    rt::String GetObjectAtPointer();
    rt::String GetBandAtPointer();
    // The DataWindow as text: visible columns in x order under their header
    // texts, one line per row.
    std::string render_text() { return engine_->render_text(); }

    // --- standard actions -------------------------------------------------------
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_rbutton_down(int x, int y, std::uint32_t flags) override;

protected:
    // DataWindow events: the pointer position, the row under it (0 in the
    // header band) and the object under it.
    virtual rt::EventResult clicked(int xpos, int ypos, long row, const DwObject& dwo) { return rt::no_value; }
    virtual rt::EventResult rbuttondown(int xpos, int ypos, long row, const DwObject& dwo) { return rt::no_value; }
    // The DataWindow mouse-move notification (runtime event id 200).
    virtual rt::EventResult dwmousemove(int xpos, int ypos, long row, const DwObject& dwo) { return rt::no_value; }
    void on_geometry_changed() override;

private:
    // Raises a pointer event by name with (xpos, ypos, row, object name).
    void raise_pointer_event(const char* event, int x, int y);
    DwObject object_arg(const rt::Args& a) const;
    void sync_pointer();

    std::unique_ptr<dw::DataWindow> engine_;
    rt::String dataobject_ = "";
};

}  // namespace grid
