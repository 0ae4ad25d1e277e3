/*
 * Tests where a message box goes and what it answers. The installed MessageBoxRecorder comes
 * first: it takes queued answers in order, journals each request, and when nested hands control
 * back to the outer recorder once it goes out of scope. With no recorder, the application's
 * message_box_service is asked. With neither, a line goes to stderr and the default button is the
 * answer. A null title or text shows nothing and answers null.
 */
#include <gtest/gtest.h>

#include "platform/runtime/application.h"
#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

TEST(MessageBoxService, RecorderJournalsAndAnswers) {
    MessageBoxRecorder rec;
    rec.answer_next(2);
    EXPECT_EQ(MessageBox("提示", "确定删除吗？", Icon::Question, Buttons::YesNo).get(), 2);
    // Default buttons with no answer queued give 1.
    EXPECT_EQ(MessageBox("Err", "Err").get(), 1);  // queue empty: default button
    ASSERT_EQ(rec.journal().size(), 2u);
    // The journal holds the title as converted bytes, not as written, so it is compared with
    // same() against raw bytes.
    EXPECT_TRUE(rec.journal()[0].title.same(String::bytes_of(std::initializer_list<int>{0xCC, 0xE1, 0xCA, 0xBE})));
    EXPECT_EQ(rec.journal()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(rec.journal()[1].text, String("Err"));
}

TEST(MessageBoxService, RecordersNestAndRestore) {
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        // While inner exists it takes every box, so outer journals nothing here.
        MessageBox("a", "b");
        EXPECT_EQ(inner.journal().size(), 1u);
    }
    // Once inner is destroyed, outer receives boxes again, so its journal holds only "c".
    MessageBox("c", "d");
    ASSERT_EQ(outer.journal().size(), 1u);
    EXPECT_EQ(outer.journal()[0].title, String("c"));
}

// Beyond the recorder: answers that are not buttons, null arguments, the
// stderr fallback and the application's dialog service.

TEST(MessageBox, RecorderAnswersInOrderThenWithTheDefault) {
    rt::MessageBoxRecorder rec;
    rec.answer_next(2);
    rec.answer_next(7);  // not a button of an OK box: the default instead
    // Answers are used first to last, and any answer that fits the buttons wins over the default.
    // Here 2 is a YesNo button, so 2 comes back.
    EXPECT_EQ(rt::MessageBox("提示", "确定删除吗？", rt::Icon::Question, rt::Buttons::YesNo, 2).get(), 2);
    // The queued 7 is not a button of an OK box, so the answer is 1.
    EXPECT_EQ(rt::MessageBox("提示", "完成").get(), 1);
    // The queue is now empty, so the given default 2 is the answer.
    EXPECT_EQ(rt::MessageBox("t", "x", rt::Icon::Question, rt::Buttons::YesNo, 2).get(), 2);
    // A default of 5 is no YesNo button, so the answer falls back to 1.
    EXPECT_EQ(rt::MessageBox("t", "x", rt::Icon::Question, rt::Buttons::YesNo, 5).get(), 1);
    ASSERT_EQ(rec.journal().size(), 4u);
    EXPECT_EQ(rec.journal()[0].title.str(), "\xCC\xE1\xCA\xBE");  // 提示 in GBK
    EXPECT_EQ(rec.journal()[0].text.str(), "确定删除吗？");
    EXPECT_EQ(rec.journal()[0].buttons, rt::Buttons::YesNo);
}

TEST(MessageBox, NullTitleOrTextShowsNothingAndAnswersNull) {
    rt::MessageBoxRecorder rec;
    // The recorder is installed, yet a null argument never reaches it, as the empty journal below
    // checks.
    EXPECT_TRUE(rt::MessageBox(rt::String::null(), "x").is_null());
    EXPECT_TRUE(rt::MessageBox("x", rt::String::null()).is_null());
    EXPECT_TRUE(rec.journal().empty());
}

TEST(MessageBox, WithoutHandlerItGoesToStderrWithTheDefaultButton) {
    rt::Application app;  // no dialog service
    ::testing::internal::CaptureStderr();
    auto a = rt::MessageBox("提示", "保存成功", rt::Icon::Question, rt::Buttons::YesNoCancel, 3);
    // The stderr line is compared byte for byte, including its trailing newline.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.get(), 3);
    EXPECT_EQ(err, "[\xE6\x8F\x90\xE7\xA4\xBA] \xE4\xBF\x9D\xE5\xAD\x98\xE6\x88\x90\xE5\x8A\x9F\n");
}

TEST(MessageBox, TheApplicationsDialogServiceTakesBoxesWhenNoHandlerIsInstalled) {
    rt::Application app;
    std::vector<rt::String> seen;
    app.message_box_service = [&](const rt::MessageBoxRequest& r) {
        seen.push_back(r.text);
        return 2;
    };
    EXPECT_EQ(rt::MessageBox("t", "via service", rt::Icon::Question, rt::Buttons::YesNo).get(), 2);
    {
        // The recorder takes this box, so the service's vector stays at one entry.
        rt::MessageBoxRecorder rec;  // an installed handler comes first
        rt::MessageBox("t", "via recorder");
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].str(), "via service");
}

}  // namespace
