// The DataStore: a DataWindow without a window.  Same functions as the
// control; it never shows a message to the user (dberror and itemerror
// defaults stay silent).
#pragma once

#include "platform/datawindow/api.h"
#include "platform/runtime/object.h"

namespace dw {

class DataStore : public rt::NonVisualObject, public DwApi {
public:
    DataStore() { core_.set_datastore(true); }
    rt::String ClassName() const override { return "datastore"; }
    void end_life() override {
        release_dwobjects();
        rt::NonVisualObject::end_life();
    }
};

}  // namespace dw
