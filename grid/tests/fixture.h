// Test fixture of the grid controls: an application with the scripted user,
// the sample database in memory as sqlca, a registered goods grid, and a
// host window that holds one grid and records the events posted to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/uo_xpbutton.h"
#include "grid/grids.h"
#include "host/host.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace gridtest {

// A grid over four columns: name_t, qty_t and price_t head name, qty and
// price; code has no header text.
extern const char* const kFixtureGrid;
// d_fix as a later release has it: memo (designed between name and qty) and
// extra (designed hidden) were added, each with its header text.
extern const char* const kFixtureGridNewColumns;
// A free-form object (no hot-track for it).
extern const char* const kFixtureForm;

// The window that holds the grid under test: records ue_qx, ue_dwset,
// ue_dwsort and ue_dwset1; its ue_dwset raises the grid's settings event.
class w_host : public ui::Window {
public:
    w_host();
    std::vector<std::string> events;
    grid::DataWindowControl* grid = nullptr;
};

// Makes a window with a grid of class G on `dataobject` and opens it.
template <class G>
G* open_grid(const char* dataobject, rt::Ref<w_host>* window = nullptr);

// The host of the tests: the default host, whose question and messages are
// message boxes, unless a test gives its own answers.
struct GridHost : host::Host {
    std::function<rt::Integer(const rt::String&)> ask;
    std::function<void(const rt::String&)> error;
    rt::Integer f_showask(const rt::String& text, const rt::Integer& kind) override {
        return ask ? ask(text) : host::Host::f_showask(text, kind);
    }
    void f_showerror(const rt::String& text) override { error ? error(text) : host::Host::f_showerror(text); }
};

class GridTest : public ::testing::Test {
protected:
    GridTest();
    ~GridTest() override;

    // The request log of an engine as lines "Describe|text", "Modify|text",
    // "SetSort|text", "SetRedraw|true" ... (Retrieve/Update lines left out).
    static std::vector<std::string> requests(const grid::DataWindowControl& dw);
    // The lines of `log` of one kind only ("Modify", ...).
    static std::vector<std::string> only(const std::vector<std::string>& log, const std::string& kind);
    // Fills the grid with rows (name, qty, price).
    static void fill(grid::DataWindowControl& dw);
    // Inserts one dwset row.
    void layout_row(const char* user, const char* xh, const char* col, const char* text, const char* x,
                    const char* width, const char* visible, const char* dwname = "d_fix");
    long count_rows(const char* where);

    rt::Application app;
    ui::TestDriver user;
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "grid"};
    db::Transaction sqlca;
    host::Install<GridHost> host_;
};

// ---------------------------------------------------------------------------
template <class G>
class w_holder : public w_host {
public:
    explicit w_holder(const char* dataobject) {
        G* g = add<G>("dw_1");
        g->set_DataObject(dataobject);
        g->Move(0, 0);
        g->Resize(2400, 800);
        grid = g;
    }
};

template <class G>
G* open_grid(const char* dataobject, rt::Ref<w_host>* window) {
    rt::Ref<w_holder<G>> w = ui::OpenNew<w_holder<G>>(nullptr, dataobject);
    if (window) *window = rt::Ref<w_host>(w.get());
    return static_cast<G*>(w->grid);
}

}  // namespace gridtest
