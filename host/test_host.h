// The host of the tests (test support: linked by tests only, library
// partsbin_host_testing).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "host/host.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"

namespace host {

// A host for tests: its own sample database as a connected `sqlca` (the
// tables the library reads and writes, and `goods_rows` stock rows; private
// memory, or a schema of its own on the test server, see
// platform/db/test_database.h), an
// `sqlsa`, scripted answers to f_showask, recorded f_showinfo/f_showerror,
// and a check that the library left the host's objects alone.
class TestHost : public Host {
public:
    explicit TestHost(int goods_rows = 50);
    ~TestHost() override;

    std::deque<int> ask_answers;  // f_showask answers in order; 1 when none left
    std::vector<rt::String> asked, infos, errors_shown;
    std::vector<rt::SystemError> system_errors;

    rt::Integer f_showask(const rt::String& text, const rt::Integer& kind) override;
    void f_showinfo(const rt::String& text) override;
    void f_showerror(const rt::String& text) override;
    void system_error(const rt::SystemError& e) override;

    // Sets the application's tooltip object, remembered for contract_kept.
    void set_tooltip(rt::PowerObject* o);
    // True when sqlca is still the connected transaction it was and
    // invo_tooltip still the same live object, none or the one set_tooltip
    // gave (the library never connects, disconnects, creates or
    // destroys them).
    bool contract_kept() const;

private:
    std::unique_ptr<db::testdb::Scratch> database_;
    std::unique_ptr<db::Transaction> own_sqlca_;
    std::unique_ptr<db::StagingArea> own_sqlsa_;
    db::Transaction* initial_sqlca_ = nullptr;
    rt::Ref<rt::PowerObject> initial_tooltip_;
};

}  // namespace host
