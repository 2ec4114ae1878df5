#include "kovratest/machine/CardFault.h"

#include "platform/MessageBox.h"

#include "ScopedValue.h"
#include "StandingNotices.h"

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

namespace {

bool always()
{
    return true;
}

} // namespace

// While the machine moves the fault is a notice that waits for nobody: a
// fault raised while it stands waits until the operator has closed it.
TEST(CardFault, ANoticeStandsAloneUntilItIsClosed)
{
    AnsweringMessageService messages;
    const ScopedValue condition(SetInformAsNotice, &always);
    RaiseCardFault();
    EXPECT_TRUE(ShowCardFault());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].notice);
    ASSERT_EQ(StandingNotices(CardFaultText()).size(), 1u);

    RaiseCardFault();
    EXPECT_FALSE(ShowCardFault());
    EXPECT_TRUE(CardFaultPending());
    EXPECT_EQ(messages.shown.size(), 1u);

    CloseNotices(CardFaultText());
    EXPECT_TRUE(ShowCardFault());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(CardFaultPending());
    ASSERT_EQ(StandingNotices(CardFaultText()).size(), 1u);
    CloseNotices(CardFaultText());
}
