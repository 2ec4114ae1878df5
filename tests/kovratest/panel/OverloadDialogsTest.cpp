// The overload alarm and the overload log on a real results database: the
// row just logged in the alarm, the protection cancelled until the next run,
// the log's columns and its clearing, an empty table and no database.

#include "kovratest/panel/OverloadDialogs.h"

#include "PanelMachine.h"

#include "common/TestParameter.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/LiveControl.h"
#include "kovratest/panel/TestCtrlForm.h"

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Each test works on its own copy of the template database, so rows logged by one are not counted
// by another. The module is a member and connects to that copy in SetUp. bOverloadCancelled is
// global and outlives the fixture, so it is cleared both before and after each test.
class OverloadDialogs : public ::testing::Test
{
protected:
    // One schema for the suite: creating its 46 tables takes a while.
    static void SetUpTestSuite()
    {
        templateDir = new QTemporaryDir;
        CreateResultsDatabase(templateDir->filePath("KovraTest.db"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the template file, so this must wait until the
        // last test has copied it.
        delete templateDir;
        templateDir = nullptr;
    }
    static inline QTemporaryDir *templateDir = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("KovraTest.db");
        ASSERT_TRUE(QFile::copy(templateDir->filePath("KovraTest.db"), file));
        ASSERT_TRUE(module.ConnectMainADOConnection(file));
        bOverloadCancelled.store(false);
    }
    void TearDown() override { bOverloadCancelled.store(false); }

    // A row appended and posted as the overload handler does; the cursor stays on it.
    void logOverload(const char *force, const char *time, const char *factor)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it; the checks
        // that follow in the test would then fail on missing rows.
        ASSERT_TRUE(OpenOverloadQuery());
        RecordSet *q = module.OverLoadADOQuery;
        q->Append();
        q->FieldByName("过载试验力").SetAsString(QString::fromUtf8(force));
        q->FieldByName("过载开始时间").SetAsString(QString::fromUtf8(time));
        q->FieldByName("过载百分比").SetAsString(QString::fromUtf8(factor));
        q->Post();
    }

    // Rows in the table, read afresh.
    int storedRows()
    {
        // A record set of its own on the same connection counts the rows without moving the cursor
        // of OverLoadADOQuery, on which the alarm's labels depend.
        RecordSet count;
        count.SetConnection(module.MainADOConnection);
        count.SetSQL("select * from OverLoad");
        count.Open();
        return count.RecordCount();
    }

    QTemporaryDir dir;
    QString file;
    TMainDataModule module;
    AnsweringMessageService messages;
};

TEST_F(OverloadDialogs, AlarmShowsTheRowJustLogged)
{
    logOverload("  12.50", "2026-12-13 20:01:02", " 102.00");
    // Two rows are logged so that an alarm reading the first row instead of the current one would
    // show 12.50 and fail.
    logOverload(" 613.27", "2026-12-13 21:15:40", " 105.00");
    TOverLoadMessage alarm;
    alarm.show();
    EXPECT_EQ(alarm.windowTitle(), "过载保护！");
    // The leading space is part of the stored text; the label shows the field without trimming it.
    EXPECT_EQ(alarm.OverLoadValueLabel->text(), " 613.27");
    EXPECT_EQ(alarm.OverLoadStartTimeLabel->text(), "2026-12-13 21:15:40");
    EXPECT_EQ(alarm.OverLoadRateLabel->text(), " 105.00");
    alarm.BitBtn1Click();
    EXPECT_FALSE(alarm.isVisible());
    // BitBtn1 only closes the alarm, and the protection stays in force; BitBtn2 is the one that
    // cancels it.
    EXPECT_FALSE(bOverloadCancelled.load());
    EXPECT_TRUE(module.OverLoadADOQuery->Active()); // stays open for the next overload
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OverloadDialogs, CancellingTheProtectionSetsTheFlagAndCloses)
{
    TOverLoadMessage alarm;
    alarm.show();
    alarm.BitBtn2Click();
    EXPECT_TRUE(bOverloadCancelled.load());
    EXPECT_FALSE(alarm.isVisible());
}

TEST_F(OverloadDialogs, WithoutATableTheAlarmKeepsItsZerosAndSaysNothing)
{
    // A closed query on a database without the table.
    module.MainADOConnection->Close();
    const QString other = dir.filePath("empty.db");
    QFile empty(other); // an empty file is a database without tables
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(module.ConnectMainADOConnection(other));
    TOverLoadMessage alarm;
    alarm.show();
    // The query can't open without its table, so the labels keep the text they had before any row
    // was read, and no message box appears.
    EXPECT_EQ(alarm.OverLoadValueLabel->text(), "0.0");
    EXPECT_EQ(alarm.OverLoadStartTimeLabel->text(), "0.0");
    EXPECT_EQ(alarm.OverLoadRateLabel->text(), "0.0");
    EXPECT_TRUE(messages.shown.empty());

    TBrowseOverLoadMessage log;
    log.show();
    log.Button1Click();
    EXPECT_TRUE(messages.shown.empty()); // no question either: nothing to clear
}

TEST_F(OverloadDialogs, LogShowsThreeColumnsInStoredOrderAndClearsAll)
{
    logOverload("  12.50", "2026-12-13 20:01:02", " 102.00");
    logOverload(" 613.27", "2026-12-13 21:15:40", " 105.00");
    logOverload("   1.00", "2026-12-13 22:00:00", " 101.00");
    // With the query closed, the log has to open it itself when shown.
    module.OverLoadADOQuery->Close();

    TBrowseOverLoadMessage log;
    log.show();
    EXPECT_EQ(log.windowTitle(), "浏览过载保护信息");
    ASSERT_EQ(log.BrowseDBGrid->ColumnCount(), 4);
    // Column 0 holds the ID and is hidden, so its entry in widths is only a filler that keeps the
    // indexes aligned and is never compared.
    EXPECT_FALSE(log.BrowseDBGrid->ColumnVisible(0));
    const int widths[] = {10, 70, 130, 80};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(log.BrowseDBGrid->ColumnColor(c), QColor(Qt::white)) << c;
        if (c > 0) {
            EXPECT_TRUE(log.BrowseDBGrid->ColumnVisible(c)) << c;
            EXPECT_EQ(log.BrowseDBGrid->ColumnWidth(c), widths[c]) << c;
        }
    }
    EXPECT_EQ(module.SubDataSource->DataSet(), module.OverLoadADOQuery);
    const QStringList header = {"ID", "过载试验力", "过载开始时间", "过载百分比"};
    EXPECT_EQ(module.OverLoadADOQuery->FieldNames(), header);

    // The answer is set before the click because the question is put and answered within
    // Button1Click. No must leave all three rows.
    messages.answers = {MsgAnswer::No};
    log.Button1Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "是否清空全部记录?");
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(storedRows(), 3);

    messages.answers = {MsgAnswer::Yes};
    log.Button1Click();
    // Counted through a fresh query as well as through the grid's own, so both the stored table
    // and the open record set must be empty.
    EXPECT_EQ(storedRows(), 0);
    EXPECT_TRUE(module.OverLoadADOQuery->IsEmpty());

    // Clearing the empty table again deletes nothing and shows no error.
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    log.Button1Click();
    // The single box is the question itself, which an empty table still gets; a missing table,
    // tested above, gets none.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(storedRows(), 0);
}

} // namespace

namespace {

// Closes the alarm LogOverload shows with one of its buttons, noting its labels.
void answerAlarm(const char *button, QStringList &shown)
{
    // Must be called before exec(), which blocks. The zero timer fires only once the dialog's own
    // event loop runs, when the alarm is the active modal widget. The list is captured by
    // reference and so has to outlive that exec().
    QTimer::singleShot(0, [button, &shown] {
        auto *alarm = qobject_cast<TOverLoadMessage *>(QApplication::activeModalWidget());
        ASSERT_NE(alarm, nullptr);
        shown = {alarm->OverLoadValueLabel->text(), alarm->OverLoadStartTimeLabel->text(),
                 alarm->OverLoadRateLabel->text()};
        // The button is found by object name, and its click is what lets exec() return; a wrong
        // name would mean a call through a null pointer.
        alarm->findChild<QPushButton *>(button)->click();
    });
}

} // namespace

TEST_F(OverloadDialogs, AnOverloadIsLoggedOnceAndTheAlarmShowsItsRow)
{
    QStringList shown;
    // True means a row was written. The numbers are stored with two decimals, so 105 becomes
    // 105.00.
    EXPECT_TRUE(AppendOverloadRow(613.27f, "2026-12-13 21:15:40", 105));
    answerAlarm("BitBtn1", shown);
    TOverLoadMessage(nullptr).exec();
    EXPECT_EQ(shown, QStringList({"613.27", "2026-12-13 21:15:40", "105.00"}));
    EXPECT_FALSE(bOverloadCancelled.load());
    EXPECT_EQ(storedRows(), 1);

    // The same overload handled again by a later timer event: not logged twice.
    EXPECT_FALSE(AppendOverloadRow(1.5f, "2026-12-13 21:15:40", 105));
    answerAlarm("BitBtn2", shown);
    TOverLoadMessage(nullptr).exec();
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(shown[0], "613.27");
    EXPECT_TRUE(bOverloadCancelled.load());

    // A new start time gives a new row, even though BitBtn2 has just left the cancel flag set.
    EXPECT_TRUE(AppendOverloadRow(1.5f, "2026-12-13 21:16:00", 100));
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(module.OverLoadADOQuery->FieldByName("过载试验力").AsString(), "1.50");
    // Fixed with two decimals, seven significant digits in all.
    EXPECT_TRUE(AppendOverloadRow(123456.78f, "2026-12-13 21:17:00", 100));
    // Seven significant digits of 123456.78 are 123456.8, and the second decimal is then filled
    // with a zero.
    EXPECT_EQ(module.OverLoadADOQuery->FieldByName("过载试验力").AsString(), "123456.80");
}

TEST_F(OverloadDialogs, CancelledProtectionLastsUntilTheNextStartJogOrReturn)
{
    ScopedRecords records;
    SetPanelMachine(records.sys);
    SetLiveControlDefaults(records.test);
    ResetControlCommands();
    {
        // The inner block destroys the panel while records still holds SysPara and TestPara on the
        // test's copies, and before the leftover events and commands are cleared.
        TTestCtrl panel;
        panel.StrokeAdjFreEdit->setText("10");
        const std::pair<const char *, std::function<void()>> runs[] = {
            {"jog up", [&] { panel.UpImageClick(); }},
            {"return", [&] { panel.ResetImageClick(); }},
            {"start", [&] { panel.AutoRunImageClick(); }},
        };
        // Each run gets a fresh cancellation, since the one before it has already cleared the
        // flag.
        for (const auto &[name, run] : runs) {
            TOverLoadMessage alarm;
            alarm.show();
            alarm.BitBtn2Click();
            ASSERT_TRUE(bOverloadCancelled.load()) << name;
            run();
            EXPECT_FALSE(bOverloadCancelled.load()) << name;
            // Stops the movement before the next case begins; the test started by the last case is
            // ended after the loop by AutoStopImageClick.
            panel.HandStopImageClick();
        }
        panel.AutoStopImageClick();
    }
    // A null receiver drops the posted events of all objects. Together with the resets below, it
    // keeps this test's commands and live values out of later tests.
    QCoreApplication::removePostedEvents(nullptr);
    ResetControlCommands();
    ResetLiveValues();
    ResetLiveControl();
}
