#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"

using namespace rt;

namespace {

TEST(MessageBoxService, RecorderJournalsAndAnswers) {
    MessageBoxRecorder rec;
    rec.answer_next(2);
    EXPECT_EQ(MessageBox("提示", "确定删除吗？", Icon::Question, Buttons::YesNo).get(), 2);
    EXPECT_EQ(MessageBox("Err", "Err").get(), 1);  // queue empty: default button
    ASSERT_EQ(rec.journal().size(), 2u);
    EXPECT_TRUE(rec.journal()[0].title.same(String::bytes_of(std::initializer_list<int>{0xCC, 0xE1, 0xCA, 0xBE})));
    EXPECT_EQ(rec.journal()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(rec.journal()[1].text, String("Err"));
}

TEST(MessageBoxService, RecordersNestAndRestore) {
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        MessageBox("a", "b");
        EXPECT_EQ(inner.journal().size(), 1u);
    }
    MessageBox("c", "d");
    ASSERT_EQ(outer.journal().size(), 1u);
    EXPECT_EQ(outer.journal()[0].title, String("c"));
}

}  // namespace
