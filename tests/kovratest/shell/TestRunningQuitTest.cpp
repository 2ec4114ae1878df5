// A test on the whole program is never dropped by a way out: closing the
// window while it runs is refused, and a termination signal ends it as the
// stop image does and stores it (or a finished test still waiting) into the
// row it belongs to, without a question.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/CurveFile.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <QMessageBox>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

class TestRunningQuit : public StartupFormsFixture
{
protected:
    // The tension row's state and curve as stored, through a connection of its own.
    std::pair<QString, QByteArray> storedTensionRow()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("SELECT \"试验状态\", curve FROM \"Tension\""));
        if (!statement->Step())
            return {QStringLiteral("(no row)"), {}};
        const std::string_view state = statement->Text(0);
        std::pair<QString, QByteArray> row{QString::fromUtf8(state.data(), qsizetype(state.size())),
                                           statement->Bytes(1)};
        EXPECT_FALSE(statement->Step()); // the one quick-new row
        return row;
    }

    // What the tick stores while the test runs: n samples.
    static void recordSamples(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            LoadCurve[i] = 0.1f * float(i);
            DeforCurve[i] = 0.01f * float(i);
            StrokeCurve[i] = 0.02f * float(i);
            TimeCurve[i] = 0.05f * float(i);
            StressCurve[i] = float(i);
            StrainCurve[i] = 0.001f * float(i);
        }
        nSampleIndex.store(n, std::memory_order_release);
    }

    // A second start as another process makes it: told through the socket
    // on a thread of its own while this thread runs the program's loop.
    bool secondStart()
    {
        std::atomic<bool> done{false};
        bool answered = false;
        std::thread start([&] {
            answered = SingleInstance::tellRunningInstance(onlyOne.filePath("OnlyOne"), 5000);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        start.join();
        QCoreApplication::processEvents(); // the notice follows the answer
        return answered;
    }

    // The second start's notices standing over the main window.
    std::vector<QMessageBox *> notices() const
    {
        std::vector<QMessageBox *> standing;
        for (QMessageBox *box : frame->findChildren<QMessageBox *>())
            if (box->isVisible() && box->text() == AlreadyRunningText)
                standing.push_back(box);
        return standing;
    }

    QTemporaryDir onlyOne;

    void startTest()
    {
        ASSERT_NE(TestCtrl, nullptr);
        // A displacement run: no control program to choose.
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        messages.shown.clear();
    }
};

TEST_F(TestRunningQuit, EveryCloseIsRefusedWhileATestRunsAndTheTestGoesOn)
{
    startWith(0);
    startTest();
    recordSamples(80);
    // "是" to whatever would be asked: nothing may end the program.
    messages.defaultAnswer = MsgAnswer::Yes;
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"window close", [&] { frame->close(); }},
        {"退出", [&] { frame->QuitToolBtnClick(); }},
        {"退出(&Q)", [&] { frame->ExitSubMenuClick(); }},
    };
    for (const auto &[name, close] : ways) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        close();
        ASSERT_EQ(texts(), QStringList{TestRunningQuitText});
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(tickStops, 0);
        EXPECT_TRUE(bTestRunning.load());
    }
    EXPECT_EQ(storedTensionRow().first, QStringLiteral("未完成"));
}

// SIGTERM and SIGINT reach the main window as QuitWithoutQuestions. The
// gauge length the run held takes typing again once it is stored.
TEST_F(TestRunningQuit, ASignalDuringATestStoresTheCurveMeasuredSoFar)
{
    startWith(0);
    startTest();
    recordSamples(80);
    DbEdit *gauge = boardEdit("TensionTestData", QStringLiteral("原始标距"));
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->isReadOnly());
    frame->QuitWithoutQuestions();
    EXPECT_FALSE(gauge->isReadOnly());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_FALSE(bDataUnsaved.load());
    for (const auto &m : messages.shown)
        EXPECT_NE(m.buttons, MsgButtons::YesNo) << m.text.toStdString();
    const auto [state, curve] = storedTensionRow();
    EXPECT_EQ(state, QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(curve), 80);
    EXPECT_EQ(ReadCurveFile(root + "/tmp.crv"), curve);
}

// The refusal of the window's close waits for nobody while the test runs:
// a notice, and the signal with it standing ends the test and the program
// once.
TEST_F(TestRunningQuit, ASignalWithTheRefusalNoticeStandingEndsTheTestAndTheProgramOnce)
{
    startWith(0);
    startTest();
    recordSamples(80);
    frame->close();
    ASSERT_EQ(texts(), QStringList{TestRunningQuitText});
    EXPECT_TRUE(messages.shown[0].notice);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(bTestRunning.load());
    frame->QuitWithoutQuestions();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_FALSE(bDataUnsaved.load());
    const auto [state, curve] = storedTensionRow();
    EXPECT_EQ(state, QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(curve), 80);
}

// A test running on a board whose rows were all deleted: the way out's stop
// and its save have no row to store it in; one line gives it up and says why,
// and nothing says the same news again.
TEST_F(TestRunningQuit, ASignalDuringATestWithoutARowSaysSoInOneLine)
{
    startWith(0);
    TDataBoardFrame *board = DataBoardOf(1);
    ASSERT_NE(board, nullptr);
    messages.answers = {MsgAnswer::Yes};
    board->ToolButton1Click(); // 删除打开的所有数据
    ASSERT_EQ(storedTensionRow().first, QStringLiteral("(no row)"));
    startTest();
    recordSamples(80);
    testing::internal::CaptureStderr();
    frame->QuitWithoutQuestions();
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_FALSE(bDataUnsaved.load());
    const QString why = QStringLiteral("请先打开试样数据集!");
    EXPECT_EQ(DroppedLines(said), (std::vector<std::pair<QString, QString>>{{"the waiting test", why}}))
        << said.toStdString();
    EXPECT_EQ(said.count(why), 1) << said.toStdString();
    EXPECT_EQ(storedTensionRow().first, QStringLiteral("(no row)"));
}

TEST_F(TestRunningQuit, ASignalStoresAFinishedTestStillWaiting)
{
    startWith(0);
    recordSamples(50);
    nCurveCount = 50;
    WaitingTest::Begin();
    frame->QuitWithoutQuestions();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(bDataUnsaved.load());
    const auto [state, curve] = storedTensionRow();
    EXPECT_EQ(state, QStringLiteral("已完成"));
    EXPECT_EQ(StoredPointCount(curve), 50);
}

// A second start during a test: the notice stands over the window brought
// back to the front and blocks nothing, so 停止 ends the test; a further
// start brings back the one notice; the window's close takes it along.
TEST_F(TestRunningQuit, ASecondStartsNoticeLeavesTheStopWorking)
{
    startWith(0);
    SingleInstance first(onlyOne.filePath("OneInstanceAllowed.lock"), onlyOne.filePath("OnlyOne"));
    ASSERT_TRUE(first.acquire());
    startTest();
    recordSamples(80);
    frame->showMinimized();
    QCoreApplication::processEvents();

    ASSERT_TRUE(secondStart());
    ASSERT_EQ(notices().size(), 1u);
    QPointer<QMessageBox> notice = notices()[0];
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("信息"));
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(texts(), QStringList{AlreadyRunningText});

    ASSERT_TRUE(secondStart());
    EXPECT_EQ(notices(), std::vector<QMessageBox *>{notice.data()});
    EXPECT_EQ(texts(), QStringList{AlreadyRunningText});
    // Brought back, the notice takes no keyboard focus.
    EXPECT_NE(QApplication::activeWindow(), notice.data());

    TestCtrl->AutoStopImageClick();
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_TRUE(notice);

    messages.defaultAnswer = MsgAnswer::Yes;
    frame->close();
    EXPECT_EQ(quits, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notice);
    // The program is ending: a start now is not answered, and nothing shows.
    messages.shown.clear();
    frame->OnlyOneHook();
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(TestRunningQuit, ASignalWithTheNoticeStandingEndsTheTestAndTakesTheNotice)
{
    startWith(0);
    SingleInstance first(onlyOne.filePath("OneInstanceAllowed.lock"), onlyOne.filePath("OnlyOne"));
    ASSERT_TRUE(first.acquire());
    startTest();
    recordSamples(80);
    ASSERT_TRUE(secondStart());
    ASSERT_EQ(notices().size(), 1u);
    QPointer<QMessageBox> notice = notices()[0];

    frame->QuitWithoutQuestions();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_EQ(storedTensionRow().first, QStringLiteral("已完成"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notice);
}

} // namespace
