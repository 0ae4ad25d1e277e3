// Event semantics of the object model: triggered versus posted, the queue's
// order, dropped work for destroyed objects, unknown names, default results,
// arguments, and run-time errors ending one script only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/object.h"
#include "platform/runtime/system.h"

namespace {

using Log = std::vector<std::string>;

// A service object that writes what happens to a shared log.
class Probe : public rt::NonVisualObject {
public:
    // Registers two handlers. ue_log appends tag:first-argument, or tag:- when there are no
    // arguments. ue_value returns its first argument as an integer and returns no_value when there
    // is none, which lets the results test see the defaulting.
    Probe(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {
        on("ue_log", [this](const rt::Args& a) -> rt::EventResult {
            log_.push_back(tag_ + ":" + (a.empty() ? std::string("-") : a[0].to_string().str()));
            return rt::no_value;
        });
        on("ue_value", [](const rt::Args& a) -> rt::EventResult {
            if (a.empty()) return rt::no_value;
            return a[0].to_long().get();
        });
    }
    // Logging tag:destructor lets a test see when destroy, an Auto's scope end or the
    // application's end ran the destructor.
    rt::EventResult destructor() override {
        log_.push_back(tag_ + ":destructor");
        return rt::no_value;
    }
    void note(const std::string& s) { log_.push_back(s); }

private:
    // Held by reference, so the log must outlive every probe. That is why each test declares it
    // before the application, whose end destroys any objects left.
    Log& log_;
    std::string tag_;
};

// name becomes the test's name through the lambda at instantiation. q is passed as a Ref so that a
// script can destroy it and check the reference afterwards.
struct Case {
    const char* name;
    std::function<void(Probe& p, rt::Ref<Probe>& q)> script;
    Log expected;
};

class EventOrder : public ::testing::TestWithParam<Case> {};

// The whole script runs inside one dispatch, and posted work runs only after it. The final check
// shows that dispatch leaves the queue empty.
TEST_P(EventOrder, Runs) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    auto p = rt::create<Probe>(log, "p");
    auto q = rt::create<Probe>(log, "q");
    // The case's script runs as one script: what it posts runs after it.
    app.dispatch([&] {
        p->TriggerEvent("ue_script_start");  // unknown: nothing
        GetParam().script(*p, q);
    });
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_TRUE(app.posted().empty());
}

const Case kCases[] = {
    {"TriggerRunsAtOnce",
     [](Probe& p, rt::Ref<Probe>&) {
         p.note("s1");
         p.TriggerEvent("ue_log", {"x"});
         p.note("s2");
     },
     {"s1", "p:x", "s2"}},
    {"PostRunsAfterTheScript",
     [](Probe& p, rt::Ref<Probe>&) {
         p.note("s1");
         p.PostEvent("ue_log", {"x"});
         p.note("s2");
     },
     {"s1", "s2", "p:x"}},
    {"PostsRunFirstInFirstOut",
     [](Probe& p, rt::Ref<Probe>& q) {
         p.PostEvent("ue_log", {"a"});
         q->PostEvent("ue_log", {"b"});
         p.PostEvent("ue_log", {"c"});
         // A trigger runs before any posted work. The queue is shared by p and q and runs in
         // posting order, so the log reads now, a, b, c.
         p.TriggerEvent("ue_log", {"now"});
     },
     {"p:now", "p:a", "q:b", "p:c"}},
    {"PostFromAPostedEventGoesToTheEnd",
     [](Probe& p, rt::Ref<Probe>& q) {
         // Trace: ue_chain is queued, then q's b. After the script ends, ue_chain runs and posts
         // late behind b, so b is logged before late.
         p.on("ue_chain", [&p] { p.PostEvent("ue_log", {"late"}); });
         p.PostEvent("ue_chain");
         q->PostEvent("ue_log", {"b"});
     },
     {"q:b", "p:late"}},
    {"NameIsCaseInsensitive",
     [](Probe& p, rt::Ref<Probe>&) {
         p.TriggerEvent("UE_Log", {"t"});
         p.PostEvent("Ue_LOG", {"p"});
     },
     {"p:t", "p:p"}},
    {"UnknownNamesAreIgnored",
     [](Probe& p, rt::Ref<Probe>&) {
         // An unknown name returns -1 from both calls and queues nothing.
         EXPECT_EQ(p.TriggerEvent("ue_qx"), -1);
         EXPECT_EQ(p.PostEvent("ue_qx").get(), -1);
         EXPECT_TRUE(rt::Application::current().posted().empty());
         p.note("went on");
     },
     {"went on"}},
    {"PostToADestroyedObjectIsDropped",
     [](Probe& p, rt::Ref<Probe>& q) {
         // Both the event posted to q and the call posted through q are dropped once q is
         // destroyed, even though that call only touches p. destroy runs q's destructor at once
         // and empties the Ref.
         q->PostEvent("ue_log", {"never"});
         q->Post([&p] { p.note("never either"); });
         p.PostEvent("ue_log", {"kept"});
         rt::destroy(q);
         EXPECT_FALSE(rt::IsValid(q));
         EXPECT_EQ(q.get(), nullptr);
     },
     {"q:destructor", "p:kept"}},
    {"PostingToADestroyedObjectQueuesNothing",
     [](Probe& p, rt::Ref<Probe>& q) {
         // The pointer is kept past destroy. Both calls through it are expected to return -1, and
         // nothing is queued or logged.
         Probe* raw = q.get();
         rt::destroy(q);
         EXPECT_EQ(raw->PostEvent("ue_log", {"x"}).get(), -1);
         EXPECT_EQ(raw->TriggerEvent("ue_log", {"x"}), -1);
     },
     {"q:destructor"}},
    {"PostedCallsKeepTheirPlace",
     [](Probe& p, rt::Ref<Probe>& q) {
         // Plain calls and events share one queue and keep their order.
         p.PostEvent("ue_log", {"1"});
         p.Post([&p] { p.note("call"); });
         p.PostEvent("ue_log", {"2"});
     },
     {"p:1", "call", "p:2"}},
    {"ArgumentsTravelWithThePost",
     [](Probe& p, rt::Ref<Probe>&) {
         // The argument's value is taken at posting time, so changing s afterwards leaves the
         // logged text as it was.
         rt::String s = "提示";
         p.PostEvent("ue_log", {s});
         s = "changed";
     },
     {"p:提示"}},
};

INSTANTIATE_TEST_SUITE_P(Events, EventOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row sets the message object's ReturnValue and then triggers ue_value. A handler result,
// even 0, wins over that value. With no result, TriggerEvent returns ReturnValue, and a null
// ReturnValue reads as 0.
TEST(EventResults, DefaultsComeFromTheMessageObject) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    auto p = rt::create<Probe>(log, "p");
    struct Row {
        rt::Args args;
        rt::Long message_value;
        std::int32_t expected;
    } rows[] = {
        {{5}, rt::Long(0), 5},          // its own value
        {{0}, rt::Long(9), 0},          // an explicit 0 stays 0
        {{}, rt::Long(0), 0},           // none: the message object's, 0
        {{}, rt::Long(7), 7},           // none: the message object's
        {{}, rt::Long::null(), 0},      // none and a null in the message: 0
    };
    for (const auto& r : rows) {
        app.message().ReturnValue = r.message_value;
        EXPECT_EQ(p->TriggerEvent("ue_value", r.args), r.expected);
    }
    EXPECT_EQ(p->TriggerEvent("ue_missing"), -1);
    // raise returns the handler's EventResult itself, no_value included, without taking the
    // message object's value.
    EXPECT_EQ(p->raise("ue_value", {3}), rt::EventResult(3));
    EXPECT_EQ(p->raise("ue_value"), rt::no_value);
}

// create runs the constructor event. Derived calls Base::constructor first, so the log shows base
// and then derived.
TEST(EventResults, AnAncestorCallIsTheBaseFunction) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    struct Base : rt::NonVisualObject {
        Log* log;
        explicit Base(Log* l) : log(l) {}
        rt::EventResult constructor() override {
            log->push_back("base");
            return rt::no_value;
        }
    };
    struct Derived : Base {
        using Base::Base;
        rt::EventResult constructor() override {
            Base::constructor();  // call super::constructor
            log->push_back("derived");
            return rt::no_value;
        }
    };
    auto d = rt::create<Derived>(&log);
    EXPECT_EQ(log, (Log{"base", "derived"}));
    rt::destroy(d);
    EXPECT_FALSE(d.valid());
}

// An Auto destroys its object when its scope ends, and any Ref taken from it then reads as
// invalid.
TEST(Lifetimes, AutoInstantiatedObjectsLiveWithTheirVariable) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    rt::Ref<Probe> weak;
    {
        rt::Auto<Probe> a(log, "auto");
        weak = a.ref();
        EXPECT_TRUE(rt::IsValid(weak));
    }
    EXPECT_FALSE(rt::IsValid(weak));
    EXPECT_EQ(log, (Log{"auto:destructor"}));
}

// A copied Ref sees the destroy done through p. Using -> on the dead reference throws 20502.
TEST(Lifetimes, ReadingThroughADeadReferenceIsANullObjectError) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    auto p = rt::create<Probe>(log, "p");
    rt::Ref<Probe> copy = p;
    rt::destroy(p);
    try {
        copy->note("x");
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 20502);
    }
}

// A throw ends only the handler that raised it. ue_outer keeps running, and the event posted
// afterwards still runs. The handler hears the error once, with its number, event name, class name
// and the name given by set_name; app.system_errors keeps the same single record.
TEST(RuntimeErrors, EndOnlyTheFailingScriptAndAreReportedOnce) {
    Log log;
    rt::Application app;
    std::vector<rt::SystemError> heard;
    app.set_system_error_handler([&](const rt::SystemError& e) { heard.push_back(e); });
    auto p = rt::create<Probe>(log, "p");
    p->set_name("inv_probe");
    p->on("ue_fail", [&] {
        log.push_back("before");
        throw rt::RuntimeError(rt::ErrorCode::NullObject);
        log.push_back("never");
    });
    p->on("ue_outer", [&] {
        log.push_back("outer start");
        p->TriggerEvent("ue_fail");  // its own script ends; this one goes on
        log.push_back("outer end");
    });
    app.dispatch([&] {
        p->TriggerEvent("ue_outer");
        p->PostEvent("ue_log", {"after"});
    });
    EXPECT_EQ(log, (Log{"outer start", "before", "outer end", "p:after"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].number, 20502);
    EXPECT_EQ(heard[0].event, "ue_fail");
    EXPECT_EQ(heard[0].object.str(), "Probe");
    EXPECT_EQ(heard[0].control.str(), "inv_probe");
    EXPECT_EQ(app.system_errors().size(), 1u);

    // A posted event that fails does not stop the rest of the queue.
    p->on("ue_divide", [] {
        // The integer division by zero throws 20501 inside a posted event, and the event posted
        // after it still runs.
        rt::Long r = rt::Long(1) / rt::Long(0);
        (void)r;
    });
    app.dispatch([&] {
        p->PostEvent("ue_divide");
        p->PostEvent("ue_log", {"still runs"});
    });
    EXPECT_EQ(log.back(), "p:still runs");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].number, 20501);
}

// With no handler set, the error is written to stderr and shown as a stop-sign box, which the
// recorder journals while it exists.
TEST(RuntimeErrors, DefaultHandlerShowsABoxAndWritesStderr) {
    Log log;
    rt::Application app;
    rt::MessageBoxRecorder boxes;
    auto p = rt::create<Probe>(log, "p");
    p->on("ue_fail", [] { throw rt::RuntimeError(rt::ErrorCode::ArrayBounds); });
    ::testing::internal::CaptureStderr();
    p->TriggerEvent("ue_fail");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("run-time error 20503"), std::string::npos) << err;
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_NE(boxes.journal()[0].text.str().find("20503"), std::string::npos);
    EXPECT_EQ(boxes.journal()[0].icon, rt::Icon::StopSign);
}

TEST(Queue, YieldRunsWaitingWorkInsideTheScript) {
    Log log;  // outlives the application, whose end destroys what is left
    rt::Application app;
    auto p = rt::create<Probe>(log, "p");
    app.dispatch([&] {
        // Yield returns false when nothing is waiting. After a post it runs the waiting work
        // before returning true, so p:waiting is logged before after yield.
        EXPECT_FALSE(rt::Yield());
        p->PostEvent("ue_log", {"waiting"});
        EXPECT_EQ(app.posted().size(), 1u);
        EXPECT_EQ(app.posted().front().event, "ue_log");
        EXPECT_TRUE(rt::Yield());
        log.push_back("after yield");
    });
    EXPECT_EQ(log, (Log{"p:waiting", "after yield"}));
}

TEST(Queue, ModalLoopWithNobodyToActThrowsInsteadOfHanging) {
    rt::Application app;
    bool open = true;
    // With no modal driver and a window that stays open, run_modal throws ModalLoopStuck instead
    // of looping. A driver that closes the window is asked once, and then the loop ends.
    EXPECT_THROW(app.run_modal([&] { return !open; }, "w_test"), rt::ModalLoopStuck);
    int asked = 0;
    app.set_modal_driver([&](const rt::String&) {
        ++asked;
        open = false;
        return true;
    });
    app.run_modal([&] { return !open; }, "w_test");
    EXPECT_EQ(asked, 1);
}

}  // namespace
