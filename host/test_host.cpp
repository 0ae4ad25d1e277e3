/*
 * Stands up a host for tests that owns a fresh sample database, a transaction connected to it and
 * a staging area, and publishes them as `sqlca` and `sqlsa`. Dialog calls and system errors are
 * recorded rather than shown. Question answers come from a queue. `contract_kept` compares the
 * live globals with the pointers saved by the constructor and by `set_tooltip`.
 */
#include "host/test_host.h"

#include <stdexcept>

#include "platform/db/sampledb.h"

namespace host {

TestHost::TestHost(int goods_rows)
    : database_(std::make_unique<db::testdb::Scratch>(db::testdb::Scratch::Kind::Memory, "host")),
      own_sqlca_(std::make_unique<db::Transaction>()),
      own_sqlsa_(std::make_unique<db::StagingArea>()) {
    // The chain stops at the first step that returns non-zero. The transaction's error text goes
    // into the exception, and the members built so far are freed by their owners.
    if (database_->connect(*own_sqlca_) != 0 || db::sample::create_schema(*own_sqlca_) != 0 ||
        db::sample::fill(*own_sqlca_, goods_rows) != 0 || own_sqlca_->Commit() != 0)
        throw std::runtime_error("the sample database could not be made: " + own_sqlca_->SQLErrText().to_utf8());
    sqlca = own_sqlca_.get();
    sqlsa = own_sqlsa_.get();
    // Saved after the commit so that `contract_kept` can tell whether library code swapped
    // `sqlca`.
    initial_sqlca_ = sqlca;
}

TestHost::~TestHost() = default;

rt::Integer TestHost::f_showask(const rt::String& text, const rt::Integer&) {
    asked.push_back(text);
    // With `ask_answers` {2}, the first question gets 2 and every later one gets 1.
    if (ask_answers.empty()) return 1;
    int a = ask_answers.front();
    ask_answers.pop_front();
    return a;
}

void TestHost::f_showinfo(const rt::String& text) { infos.push_back(text); }
void TestHost::f_showerror(const rt::String& text) { errors_shown.push_back(text); }
void TestHost::system_error(const rt::SystemError& e) { system_errors.push_back(e); }

void TestHost::set_tooltip(rt::PowerObject* o) {
    invo_tooltip = rt::Ref<rt::PowerObject>(o);
    initial_tooltip_ = invo_tooltip;
}

bool TestHost::contract_kept() const {
    return sqlca == initial_sqlca_ && sqlca && sqlca->IsConnected() && invo_tooltip.same(initial_tooltip_) &&
           (!initial_tooltip_.raw() || initial_tooltip_.valid());
}

}  // namespace host
