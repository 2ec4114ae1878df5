#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBoxService, DoubleRecordsTextsAndAnswersInOrderThenRestoresPrevious)
{
    MessageService *before = messageService();
    {
        AnsweringMessageService answers;
        answers.answers = {MsgAnswer::Yes, MsgAnswer::No};
        answers.defaultAnswer = MsgAnswer::Cancel;
        EXPECT_EQ(MessageBox("一", "提示", MsgButtons::YesNo), MsgAnswer::Yes);
        EXPECT_EQ(MessageBox("二", "警告", MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(MessageBox("三", "警告", MsgButtons::YesNoCancel), MsgAnswer::Cancel);
        EXPECT_EQ(answers.texts(), (QStringList{"一", "二", "三"}));
        EXPECT_EQ(answers.shown[1].caption, "警告");
        answers.inputs = {std::nullopt};
        EXPECT_FALSE(InputBox("密码", "请输入").has_value());
    }
    EXPECT_EQ(messageService(), before);
}
