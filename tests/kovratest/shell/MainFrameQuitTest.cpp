#include "MainFrameFixture.h"

#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/IniFile.h"

#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

#include <csignal>

namespace {

class MainFrameQuit : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        TestRunHooks &h = testRunHooks();
        h.boardFindPrior = [this](int32_t type) { boardCalls << QStringLiteral("prior %1").arg(type); };
        h.boardFindNext = [this](int32_t type) { boardCalls << QStringLiteral("next %1").arg(type); };
        h.boardSave = [this](int32_t type) {
            boardCalls << QStringLiteral("save %1").arg(type);
            bDataUnsaved = false;
        };
    }
    void TearDown() override
    {
        testRunHooks() = TestRunHooks{};
        MainFrameFixture::TearDown();
    }

    // The settings file's position of the main window, as the quit writes it.
    TMainFrame &started()
    {
        shown();
        messages.shown.clear(); // the demonstration notice
        return *frame;
    }

    QString writtenLeft()
    {
        return IniFile(root + "/KovraTest.ini")
            .ReadString(QStringLiteral("布局"), QStringLiteral("主窗体左"), "none");
    }

    QStringList boardCalls;
};

TEST_F(MainFrameQuit, SavePromptPerCommandAndTestType)
{
    started();
    struct Case
    {
        void (TMainFrame::*command)();
        int32_t testType;
        const char *prompt;
        bool unsavedAfterNo;
    };
    const Case cases[] = {
        {&TMainFrame::ExitSubMenuClick, 1, " 数据还未保存，保存吗?", true},
        {&TMainFrame::ExitSubMenuClick, 8, " 数据还未保存，保存吗?", true},
        {&TMainFrame::QuitToolBtnClick, 1, " 数据还未保存，保存吗", true},
        {&TMainFrame::QuitToolBtnClick, 8, " 数据还未保存，保存吗?", false},
        {&TMainFrame::QuitToolBtnClick, 14, " 数据还未保存，保存吗?", false},
        {&TMainFrame::QuitSpeedBtnClick, 12, " 数据还未保存，保存吗?", false},
        {&TMainFrame::QuitSpeedBtnClick, 2, " 数据还未保存，保存吗", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.testType);
        SysPara->CurrentTestType = c.testType;
        // No, then No to the question: the program goes on.
        WaitingTest::Begin();
        messages.shown.clear();
        messages.answers = {MsgAnswer::No, MsgAnswer::No};
        (frame.get()->*c.command)();
        EXPECT_EQ(texts(), (QStringList{QString::fromUtf8(c.prompt), QuitQuestionText}));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(messages.shown[1].caption, QStringLiteral("警告"));
        EXPECT_EQ(bDataUnsaved.load(), c.unsavedAfterNo);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(boardCalls.isEmpty());
    }
    // Yes saves through the board of the current type.
    SysPara->CurrentTestType = 5;
    WaitingTest::Begin();
    messages.answers = {MsgAnswer::Yes, MsgAnswer::No};
    frame->ExitSubMenuClick();
    EXPECT_EQ(boardCalls, QStringList{"save 5"});
    EXPECT_FALSE(bDataUnsaved);
}

TEST_F(MainFrameQuit, SettingsAreWrittenBeforeTheQuestionAndNoGoesOn)
{
    started();
    frame->move(37, 0);
    messages.answers = {MsgAnswer::No};
    EXPECT_EQ(writtenLeft(), QStringLiteral("none"));
    frame->QuitToolBtnClick();
    EXPECT_EQ(texts(), QStringList{QuitQuestionText});
    EXPECT_EQ(writtenLeft(), QString::number(frame->x()));
    EXPECT_EQ(tickStops, 0);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(MainFrameQuit, AConfirmedCloseStopsTheTickThenTheDrive)
{
    struct Case
    {
        const char *lines;
        std::vector<uint16_t> drive; // ports the close writes, after the tick stopped
    };
    const Case cases[] = {
        // Voltage drive on an ISA card: both DA outputs to the middle, then stopped.
        {"MachineType=0\r\nCardType=1\r\nCtrlMode=2\r\n", {0x30D, 0x30E, 0x302}},
        // Pulse drive: the gate bits of port 0x300 cleared.
        {"MachineType=1\r\nCardType=1\r\nCtrlMode=0\r\n", {0x300}},
        {"MachineType=7\r\nCardType=1\r\nCtrlMode=0\r\n", {0x300}},
        // Hydraulic machine: no drive.
        {"MachineType=2\r\nCardType=1\r\nCtrlMode=0\r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        frame.reset();
        delete dataModule;
        dataModule = nullptr;
        ReleaseMainRecords();
        tickStops = quits = 0;
        settings(QString::fromUtf8(c.lines) + QStringLiteral("权限管理=0\r\n"));
        shown();
        ASSERT_TRUE(bStarted);
        card.clearWrites();
        messages.defaultAnswer = MsgAnswer::Yes;
        frame->ExitSubMenuClick();
        EXPECT_EQ(tickStops, 1);
        EXPECT_EQ(quits, 1);
        std::vector<uint16_t> ports;
        for (const auto &[port, value] : card.writes())
            ports.push_back(port);
        EXPECT_EQ(ports, c.drive);
        EXPECT_EQ(writesAtTickStop, 0u); // the tick was dead before the drive was touched
        EXPECT_FALSE(frame->DispTimer->isActive());
        EXPECT_FALSE(frame->CurveTimer->isActive());
    }
}

TEST_F(MainFrameQuit, TheWindowManagersCloseAndASignalTakeTheSamePath)
{
    started();
    frame->move(41, 0);
    WaitingTest::Begin();
    SysPara->CurrentTestType = 1;
    messages.answers = {MsgAnswer::No, MsgAnswer::No};
    frame->close();
    EXPECT_EQ(texts(), (QStringList{SavePromptText, QuitQuestionText}));
    EXPECT_EQ(writtenLeft(), QString::number(frame->x()));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(quits, 0);

    // A signal: no question, the settings written, everything stopped.
    messages.shown.clear();
    frame->move(43, 0);
    std::raise(SIGTERM);
    for (int i = 0; i < 20 && quits == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(writtenLeft(), QString::number(frame->x()));
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(frame->isVisible());
    // Nobody was asked: the waiting result went into its record all the same.
    EXPECT_EQ(boardCalls, QStringList{"save 1"});
    EXPECT_FALSE(bDataUnsaved);
}

TEST_F(MainFrameQuit, PagingAsksOnlyForwardAndForgetsAfterNo)
{
    started();
    SysPara->CurrentTestType = 3;
    WaitingTest::Begin();
    frame->LeftToolButton->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(boardCalls, QStringList{"prior 3"});
    messages.answers = {MsgAnswer::No};
    frame->RightToolButton->click();
    frame->RightToolButton->click();
    EXPECT_EQ(texts(), QStringList{SavePromptText});
    EXPECT_EQ(boardCalls, (QStringList{"prior 3", "next 3", "next 3"}));
    EXPECT_FALSE(bDataUnsaved);

    WaitingTest::Begin();
    messages.answers = {MsgAnswer::Yes};
    frame->RightToolButtonClick();
    EXPECT_EQ(boardCalls.mid(3), (QStringList{"save 3", "next 3"}));

    // A save that could not store the result: the board stays on its row.
    const auto storing = testRunHooks().boardSave;
    testRunHooks().boardSave = [this](int32_t type) { boardCalls << QStringLiteral("refused %1").arg(type); };
    WaitingTest::Begin();
    messages.answers = {MsgAnswer::Yes};
    frame->RightToolButtonClick();
    testRunHooks().boardSave = storing;
    EXPECT_EQ(boardCalls.mid(5), QStringList{"refused 3"});
    EXPECT_TRUE(bDataUnsaved);

    // A type without a data board: nothing at all.
    boardCalls.clear();
    SysPara->CurrentTestType = 999;
    frame->LeftToolButtonClick();
    frame->RightToolButtonClick();
    EXPECT_TRUE(boardCalls.isEmpty());
}

} // namespace
