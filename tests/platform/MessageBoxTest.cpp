#include "platform/MessageBox.h"

#include "platform/ModalDialog.h"

#include "ScopedValue.h"
#include "StandingNotices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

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

// Nobody there to answer: no box, input box or modal dialog reaches the
// service, the runner or the screen; each is written to stderr and gets the
// answer that does nothing, never a yes.
TEST(MessageBoxService, QuietShowsNothingAndNeverSaysYes)
{
    AnsweringMessageService answers;
    answers.defaultAnswer = MsgAnswer::Yes;
    answers.inputs = {QStringLiteral("typed")};
    int dialogsRun = 0;
    const ScopedModalRunner runner([&](QDialog &) {
        ++dialogsRun;
        return int(QDialog::Accepted);
    });
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("新建试样"));
    testing::internal::CaptureStderr();
    {
        const QuietMessages quiet;
        EXPECT_EQ(MessageBox("保存吗?", "提示", MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(MessageBox("覆盖吗", "确认", MsgButtons::OkCancel), MsgAnswer::Cancel);
        EXPECT_EQ(MessageBox("保存设计?", "提示", MsgButtons::YesNoCancel), MsgAnswer::Cancel);
        EXPECT_EQ(MessageBox("重试?", "错误", MsgButtons::RetryCancel), MsgAnswer::Cancel);
        EXPECT_EQ(MessageBox("请先打开试样数据集!", "提示"), MsgAnswer::Ok);
        EXPECT_FALSE(InputBox("密码", "请输入").has_value());
        EXPECT_EQ(ShowModal(dialog), int(QDialog::Rejected));
    }
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(answers.prompts.size(), 0);
    EXPECT_EQ(dialogsRun, 0);
    for (const char *text : {"提示: 保存吗?", "确认: 覆盖吗", "错误: 重试?", "提示: 请先打开试样数据集!",
                             "密码: 请输入", "新建试样: "})
        EXPECT_TRUE(said.contains(QString::fromUtf8(text))) << text << " in " << said.toStdString();
    // Over: the service answers again.
    EXPECT_EQ(MessageBox("保存吗?", "提示", MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(InputBox("密码", "请输入"), QStringLiteral("typed"));
    EXPECT_EQ(ShowModal(dialog), int(QDialog::Accepted));
}

// What a way out gave up is said in one line of one pattern, with the quiet
// boxes' texts that said why; what nobody took is written as before.
TEST(MessageBoxService, KeptQuietTextsGoIntoOneDroppedLine)
{
    AnsweringMessageService answers;
    testing::internal::CaptureStderr();
    {
        const QuietMessages quiet;
        {
            KeptQuietMessages kept;
            MessageBox("请先打开试样数据集!", "提示");
            MessageBox("第二行\n原因", "错误");
            WriteDropped("the waiting test", kept.take());
        }
        {
            KeptQuietMessages kept;
            MessageBox("曲线太短", "提示");
        }
    }
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    const QString app = QCoreApplication::applicationName();
    EXPECT_EQ(said, app + ": dropped the waiting test: 请先打开试样数据集! 第二行 原因\n" + app +
                        " 提示: 曲线太短\n");
    EXPECT_TRUE(answers.shown.empty());
}

namespace {

// The box the widget service shows, waiting in its loop.
QMessageBox *waitingBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// Lets the application's loop run again after a test ended it: until then
// every later event loop, a dialog's included, would return at once.
void runAgainAfterTheEnd()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

// A question of two answers is answered by one of them: Escape and a close
// request leave it open and answer nothing; 是 answers.
TEST(MessageBoxWidget, AYesNoQuestionTakesOnlyItsTwoAnswers)
{
    bool openAfterEscape = false, openAfterClose = false, closeRefused = false;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = waitingBox();
        if (!box)
            return; // the guard closes what waits and the answer below fails
        QTest::keyClick(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        closeRefused = !box->close();
        openAfterClose = box->isVisible();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageBox("保存吗?", "提示", MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(openAfterClose);

    // With 取消 there is a third answer: Escape gives it.
    QTimer::singleShot(0, [] {
        if (QMessageBox *box = waitingBox())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBox("保存设计?", "提示", MsgButtons::YesNoCancel), MsgAnswer::Cancel);
}

// The end of the program still ends the question's loop: the box returns,
// and what it returns is no yes.
TEST(MessageBoxWidget, TheProgramsEndClosesAYesNoQuestion)
{
    bool ended = false;
    QTimer::singleShot(0, [&] {
        ended = waitingBox() != nullptr;
        QCoreApplication::exit(0);
    });
    const MsgAnswer answer = MessageBox("保存吗?", "提示", MsgButtons::YesNo);
    runAgainAfterTheEnd();
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(waitingBox(), nullptr);
    // Loops run again for the tests after this one.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

namespace {

bool machineMoves = false;

bool moves()
{
    return machineMoves;
}

} // namespace

// While the machine moves, a message with OK alone waits for nobody: a notice
// over the window the operator works in, shown without taking the keyboard
// focus, blocking nothing; questions stay boxes. Otherwise every message is a
// box.
TEST(MessageBoxWidget, WhileTheMachineMovesAMessageThatOnlyInformsIsANotice)
{
    AnsweringMessageService answers;
    answers.defaultAnswer = MsgAnswer::Yes;
    const ScopedValue condition(SetInformAsNotice, &moves);
    const ScopedValue moving(machineMoves, true);
    QWidget window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);

    const QString refusal = QStringLiteral("超出有效范围!");
    EXPECT_EQ(MessageBox(refusal, "警告", MsgButtons::Ok, MsgIcon::Warning), MsgAnswer::Ok);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].notice);
    EXPECT_EQ(answers.shown[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(answers.shown[0].icon, MsgIcon::Warning);
    QCoreApplication::processEvents();
    const auto notices = StandingNotices(refusal);
    ASSERT_EQ(notices.size(), 1u);
    QPointer<QMessageBox> notice = notices[0];
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->parentWidget(), &window);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window system leaves the focus where it was (the offscreen
    // platform of the tests activates every window it shows).
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));

    // A question asks and waits as always.
    EXPECT_EQ(MessageBox("是否清空全部记录?", "提示", MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::Yes);
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_FALSE(answers.shown[1].notice);
    CloseNotice(notice);
    EXPECT_FALSE(notice);

    // Standing still: a box, as before.
    machineMoves = false;
    EXPECT_EQ(Inform(refusal, "警告", MsgIcon::Warning), nullptr);
    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_FALSE(answers.shown[2].notice);
    EXPECT_TRUE(StandingNotices(refusal).empty());
}

// A notice raised again while the same one stands over the same window is
// that notice, raised: no copy piles up. Another text, another window, or
// the notice closed: a notice of its own.
TEST(MessageBoxWidget, TheSameNoticeStandingIsRaisedNotMadeAnew)
{
    AnsweringMessageService answers;
    QWidget board, other;
    const QString refusal = QStringLiteral("试验进行中，不能删除记录!");
    const auto closeAll = qScopeGuard([&] {
        for (const QString &text : {refusal, QStringLiteral("试验进行中，不能打开记录集!")})
            CloseNotices(text);
    });
    QWidget *first = ShowNotice(&board, refusal, "提示", MsgIcon::Warning);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ShowNotice(&board, refusal, "提示", MsgIcon::Warning), first);
    EXPECT_EQ(StandingNotices(refusal).size(), 1u);
    // Each is told all the same.
    EXPECT_EQ(answers.texts(), QStringList({refusal, refusal, refusal}));

    QWidget *elsewhere = ShowNotice(&other, refusal, "提示", MsgIcon::Warning);
    EXPECT_NE(elsewhere, first);
    QWidget *anotherText = ShowNotice(&board, QStringLiteral("试验进行中，不能打开记录集!"), "提示");
    EXPECT_NE(anotherText, first);
    EXPECT_EQ(StandingNotices(refusal).size(), 2u);

    CloseNotice(static_cast<QMessageBox *>(first));
    QWidget *again = ShowNotice(&board, refusal, "提示", MsgIcon::Warning);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), &board);
    EXPECT_EQ(StandingNotices(refusal).size(), 2u);
}

// A message a timer raises again and again: one at a time, whether its box
// waits or its notice stands.
TEST(MessageBoxWidget, OneMessageAtATimeWaitsForTheOneStanding)
{
    AnsweringMessageService answers;
    const ScopedValue condition(SetInformAsNotice, &moves);
    const ScopedValue moving(machineMoves, true);
    OneMessageAtATime message;
    EXPECT_FALSE(message.standing());
    message.inform("采集卡无响应，已停止驱动!", "警告", MsgIcon::Warning);
    EXPECT_TRUE(message.standing());
    const auto notices = StandingNotices("采集卡无响应，已停止驱动!");
    ASSERT_EQ(notices.size(), 1u);
    CloseNotice(notices[0]);
    EXPECT_FALSE(message.standing());

    // Closed, it stands no more, before its deletion has come round.
    message.inform("测控器没有数据，力、变形和位移不再更新!", "警告", MsgIcon::Warning);
    ASSERT_TRUE(message.standing());
    QMessageBox *second = StandingNotices("测控器没有数据，力、变形和位移不再更新!").at(0);
    second->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(message.standing());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A box: standing while it waits, not after.
    machineMoves = false;
    class Watching : public AnsweringMessageService
    {
    public:
        explicit Watching(const OneMessageAtATime &m) : m_(m) {}
        MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                              MsgIcon icon) override
        {
            standingWhileShown = m_.standing();
            return AnsweringMessageService::showMessage(text, caption, buttons, icon);
        }
        bool standingWhileShown = false;

    private:
        const OneMessageAtATime &m_;
    } watching(message);
    message.inform("采集卡无响应，已停止驱动!", "警告", MsgIcon::Warning);
    EXPECT_TRUE(watching.standingWhileShown);
    EXPECT_FALSE(message.standing());
}
