// Nothing the program shows stands between the operator and the stop: while
// a test or a hand move runs, a message that only informs is a notice that
// blocks nothing, and F6 stops from every window of the program, under a
// modal dialog or question too, once a press.
#include "StandingNotices.h"
#include "StartupFormsFixture.h"

#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlFixture.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

const QString OutOfRangeText = QStringLiteral("超出有效范围!");

// F6 pressed where the window's keys go.
void pressF6(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_F6);
}

// The widget service's boxes in place of the answering double, for one scope.
class RealBoxes
{
public:
    RealBoxes() : kept_(messageService()) { setMessageService(nullptr); }
    ~RealBoxes() { setMessageService(kept_); }

private:
    MessageService *kept_;
};

class StopInReach : public StartupFormsFixture
{
protected:
    void startTest()
    {
        ASSERT_NE(TestCtrl, nullptr);
        // A displacement run: no control program to choose; the row of the
        // test before is done again.
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("10"));
        messages.answers = {MsgAnswer::Yes};
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
        // What the tick stores meanwhile: enough for the end to store the row.
        for (int32_t i = 0; i < 20; ++i) {
            LoadCurve[i] = 0.5f * float(i);
            DeforCurve[i] = 0.01f * float(i);
            StrokeCurve[i] = 0.02f * float(i);
            TimeCurve[i] = 0.1f * float(i);
        }
        nSampleIndex.store(20, std::memory_order_release);
        messages.answers.clear();
        messages.shown.clear();
    }

    // A displacement rate beyond the page's highest, applied by Enter.
    static void refuseRate()
    {
        TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("100000"));
        QChar enter(13);
        TestCtrl->StrokeAdjFreEditKeyPress(enter);
    }

    // The control step of the tick: the panel's command takes effect.
    void controlStep()
    {
        ApplyPendingControlCommand(*TestPara, drive);
        PublishControlState(*TestPara);
    }

    RecordingDrive drive;
};

// The refusal the operator meets most, 超出有效范围! at a typed rate: a box
// while the machine stands, a notice while a test or a jog runs, with the
// panel's other refusals (闭环控制 switched with the rate "."); 停止 clicked
// while they stand ends the test, F6 stops the jog.
TEST_F(StopInReach, AMessageThatOnlyInformsWaitsForNobodyWhileTheMachineMoves)
{
    startWith(0);
    refuseRate();
    ASSERT_EQ(texts(), QStringList{OutOfRangeText});
    EXPECT_FALSE(messages.shown[0].notice);
    EXPECT_TRUE(StandingNotices(OutOfRangeText).empty());

    startTest();
    refuseRate();
    TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("."));
    TestCtrl->CtrlModeCheckBox->click();
    const QString notANumber = QStringLiteral("“.”不是有效的数字!");
    ASSERT_EQ(texts(), (QStringList{OutOfRangeText, notANumber}));
    for (const auto &shown : messages.shown)
        EXPECT_TRUE(shown.notice) << shown.text.toStdString();
    for (const QString &text : {OutOfRangeText, notANumber}) {
        const auto notices = StandingNotices(text);
        ASSERT_EQ(notices.size(), 1u) << text.toStdString();
        EXPECT_FALSE(notices[0]->isModal());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(TestCtrl->AutoStopImage, Qt::LeftButton);
    EXPECT_FALSE(bTestRunning.load());
    CloseNotices(OutOfRangeText);
    CloseNotices(notANumber);

    // A jog: a notice too, until F6 has stopped it.
    messages.shown.clear();
    TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("10"));
    TestCtrl->HandAdjustImageClick();
    TestCtrl->UpImageClick();
    controlStep();
    ASSERT_TRUE(bJogUp.load());
    refuseRate();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].notice);
    ASSERT_EQ(StandingNotices(OutOfRangeText).size(), 1u);
    pressF6(StandingNotices(OutOfRangeText)[0]);
    EXPECT_FALSE(bJogUp.load());
    CloseNotices(OutOfRangeText);
    refuseRate();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(messages.shown[1].notice);
    TestCtrl->HandAdjustImageClick();
}

// F6 does what the control panel's F6 does, from every window of the
// program: a test ends, a jog stops; once a press, also where a window had
// keys of its own, and a held key does no more.
TEST_F(StopInReach, F6StopsFromEveryWindowOncePerPress)
{
    startWith(0);
    int handStops = 0;
    const ScopedValue countStops(TestCtrl->setMainStatus,
                                 [&, status = TestCtrl->setMainStatus](const QString &text) {
                                     handStops += text == QStringLiteral("手动调整 停止");
                                     status(text);
                                 });
    struct Window
    {
        const char *name;
        std::function<void()> pressF6;
    };
    const Window windows[] = {
        {"main window", [&] { pressF6(frame.get()); }},
        {"control panel", [] { pressF6(TestCtrl); }},
        {"force board", [] { pressF6(DispLoadValue); }},
        {"displacement board", [] { pressF6(DispStroke); }},
        {"curve board", [] { pressF6(DispCurve); }},
        {"data board", [] { pressF6(DataBoardOf(1)); }},
        {"analysis board", [] { pressF6(AnalyzeData); }},
        {"a notice",
         [] {
             refuseRate();
             ASSERT_EQ(StandingNotices(OutOfRangeText).size(), 1u);
             pressF6(StandingNotices(OutOfRangeText)[0]);
             CloseNotices(OutOfRangeText);
         }},
        {"a modal dialog",
         [&] {
             bool pressed = false;
             dialogs.steps.push_back([&](QDialog &dialog) {
                 pressF6(&dialog);
                 pressed = true;
             });
             frame->SetSysSubMenuClick(); // the password dialog first
             EXPECT_TRUE(pressed);
         }},
        {"a modal question",
         [&] {
             // The zero question of the force board, a real box waiting in its loop.
             const RealBoxes real;
             bool pressed = false;
             QTimer::singleShot(0, [&] {
                 auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                 if (!box)
                     return;
                 pressF6(box);
                 pressed = true;
                 box->button(QMessageBox::Yes)->click();
             });
             nLoadAD = 4000;
             DispLoadValue->ZeroLoadAdSpeedBtnClick();
             nLoadAD = 0;
             EXPECT_TRUE(pressed);
         }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        startTest();
        window.pressF6();
        EXPECT_FALSE(bTestRunning.load());

        // In hand mode: the hand stop of the jog, once.
        TestCtrl->StrokeAdjFreEdit->setText(QStringLiteral("10"));
        TestCtrl->HandAdjustImageClick();
        TestCtrl->UpImageClick();
        controlStep();
        ASSERT_TRUE(bJogUp.load());
        const int before = handStops;
        window.pressF6();
        EXPECT_FALSE(bJogUp.load());
        EXPECT_EQ(handStops, before + 1);
        controlStep();
        TestCtrl->HandAdjustImageClick();
        messages.shown.clear();
    }

    // A held F6 repeats its press: nothing more.
    startTest();
    QWidget *board = DataBoardOf(1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(board->focusWidget() ? board->focusWidget() : board, &repeat);
    EXPECT_TRUE(bTestRunning.load());
    pressF6(board);
    EXPECT_FALSE(bTestRunning.load());
}

// The analysis mode closes the control panel: a test run from there, with
// the keys on the analysis board after 自动分析, still ends by F6.
TEST_F(StopInReach, F6EndsATestRunFromTheAnalysisMode)
{
    startWith(0);
    frame->AnalyseToolButtonClick();
    ASSERT_FALSE(TestCtrl->isVisible());
    startTest();
    AnalyzeData->AutoCalculateSpeedBtnClick();
    AnalyzeData->activateWindow();
    AnalyzeData->AutoCalculateSpeedBtn->setFocus();
    pressF6(AnalyzeData);
    EXPECT_FALSE(bTestRunning.load());
}

} // namespace
