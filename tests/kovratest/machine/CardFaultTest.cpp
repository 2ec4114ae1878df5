#include "kovratest/machine/CardFault.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// Raises another fault and asks for it to be shown while the first box is open,
// as a GUI timer firing under the modal box would.
class ReenteringService : public AnsweringMessageService
{
public:
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        RaiseCardFault();
        nestedShown = ShowCardFault();
        return AnsweringMessageService::showMessage(text, caption, buttons, icon);
    }
    bool nestedShown = true;
};

} // namespace

TEST(CardFault, ShownOnceAndNeverStackedUnderAnOpenBox)
{
    ReenteringService messages;
    EXPECT_FALSE(ShowCardFault());
    RaiseCardFault();
    RaiseCardFault();
    EXPECT_TRUE(CardFaultPending());
    EXPECT_TRUE(ShowCardFault());
    EXPECT_FALSE(messages.nestedShown);
    ASSERT_EQ(messages.texts(), QStringList{"采集卡无响应，已停止驱动!"});
    EXPECT_EQ(messages.shown[0].caption, "警告");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);

    // The fault raised under the box is shown after it closes.
    EXPECT_TRUE(CardFaultPending());
    AnsweringMessageService plain;
    EXPECT_TRUE(ShowCardFault());
    EXPECT_FALSE(CardFaultPending());
}
