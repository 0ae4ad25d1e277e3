// Test fixture of the query tools: an application with the scripted user,
// a host, and a caller window holding one DataWindow control.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "platform/datawindow/control.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace querytest {

// The caller of the sort dialog: qty (header "数量："), price (header
// "Price:"), memo (no header text, Tag "备注"), x (neither), rows
// (qty, price, memo, x) filled by fill().
extern const char* const kCaller;

// A column of every row of a DataWindow, as text ("" for null).
std::vector<std::string> column_values(const ui::DataWindowControl& dw, const char* name);

// A window with one DataWindow control `dw_1` on the given object.
class w_caller : public ui::Window {
public:
    explicit w_caller(const std::string& dataobject);
    ui::DataWindowControl* dw_1;
};

class QueryTest : public ::testing::Test {
protected:
    QueryTest();
    ~QueryTest() override;

    // Opens a caller window; `syntax` replaces kCaller's sort when given.
    ui::DataWindowControl& open_caller(const std::string& sort = "");
    // Five rows with distinct values.
    static void fill(ui::DataWindowControl& dw);
    // The requests of one kind in an engine's log ("Modify", "SetSort").
    static std::vector<std::string> requests(const ui::DataWindowControl& dw, const std::string& kind);
    // A column of every row of a DataWindow, as text ("" for null).
    static std::vector<std::string> column(const ui::DataWindowControl& dw, const char* name) {
        return column_values(dw, name);
    }
    // The message boxes shown, "caption|text" (GBK), oldest first.
    std::vector<std::string> boxes() const;

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host_;
    rt::Ref<w_caller> caller;
};

}  // namespace querytest
