// A test runs on the tension board over three specimens: e1 (未完成, the
// run's row), e2 (已完成, 最大力 12.50, its curve) and e3. While it runs, and
// while its end stores it under the end's own box, no command of the data
// boards, the main window, the browse window or the specimen dialogs moves
// the board's set, replaces it, deletes a row or fills the sample buffers:
// each says so once and changes nothing, and the run goes whole into e1.
#include "StandingNotices.h"
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/RecordSetGrid.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <vector>

namespace {

const QString RunNum = QStringLiteral("e1");
const QString FinishedNum = QStringLiteral("e2");
const QString CurveFileRefused = QStringLiteral("无法写入曲线文件");

// The four measured channels of a curve text, as read back.
struct RunChannels
{
    std::vector<float> load, defor, stroke, time;
    bool operator==(const RunChannels &) const = default;
};

RunChannels runChannelsOf(const QByteArray &curve)
{
    std::vector<float> load(CurveBufferSize), defor(CurveBufferSize), stroke(CurveBufferSize),
        stress(CurveBufferSize), strain(CurveBufferSize), time(CurveBufferSize);
    const int32_t n = ReadCurveFileBytes(curve, {load.data(), defor.data(), stroke.data(), stress.data(),
                                                 strain.data(), time.data(), CurveBufferSize});
    const auto first = [n](std::vector<float> &v) {
        v.resize(size_t(std::max(n, 0)));
        return v;
    };
    return {first(load), first(defor), first(stroke), first(time)};
}

class RunOwnsItsRow : public StartupFormsFixture
{
protected:
    using Rows = std::map<QString, StoredRow>; // by Num

    void startOnTension(bool lock, const QString &more = {}, int32_t machineType = 0)
    {
        startWith(machineType,
                  QStringLiteral("LockInterfaceForTest=%1\r\n坐标自适应=0\r\n").arg(lock ? 1 : 0) + more);
        frame->TestDataToolButtonClick();
        board = DataBoardOf(1);
        ASSERT_TRUE(board && board->isVisible());
        openSpecimens();
    }

    void execute(const QString &sql, const QVariantList &values = {})
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(sql, values);
    }

    void openSpecimens()
    {
        const QString insert =
            QStringLiteral("INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", "
                           "\"最大力\", curve) VALUES (?, 'B1', ?, '2007-03-01', ?, ?)");
        execute(insert, {RunNum, QStringLiteral("未完成"), QString(), QByteArray()});
        execute(insert,
                {FinishedNum, QStringLiteral("已完成"), QStringLiteral("12.50"), RisingCurveOf(120, 1.0f)});
        execute(insert, {QStringLiteral("e3"), QStringLiteral("未完成"), QString(), QByteArray()});
        openRowsOnBoard(*board, QStringLiteral("Tension"), {RunNum, FinishedNum, QStringLiteral("e3")});
        ASSERT_EQ(shownNum(), RunNum);
    }

    static QString shownNum()
    {
        return MainDataModule->testADOQuery->FieldByName(QStringLiteral("Num")).AsString();
    }

    // A displacement run on e1; the samples it has taken so far.
    void startTest()
    {
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load());
        RecordSamplesRisingTo40();
        samples = runChannelsOf(CurveFileBytes(
            {LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}, nSampleIndex.load()));
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    Rows tensionRows() const
    {
        Rows rows;
        for (StoredRow &row : storedRows(QStringLiteral("Tension")))
            rows[QString::fromUtf8(row.at(QStringLiteral("Num")))] = std::move(row);
        return rows;
    }
    static Rows without(Rows rows, const QString &num)
    {
        rows.erase(num);
        return rows;
    }

    // The run went whole into e1, and every other row is as it was (rows
    // added since aside, where `added`).
    void expectStoredInItsOwnRow(const Rows &before, bool added = false)
    {
        Rows after = tensionRows();
        for (auto it = after.begin(); added && it != after.end();)
            it = before.count(it->first) ? std::next(it) : after.erase(it);
        ASSERT_TRUE(after.count(RunNum));
        const StoredRow &e1 = after.at(RunNum);
        EXPECT_EQ(QString::fromUtf8(e1.at(QStringLiteral("试验状态"))), QStringLiteral("已完成"));
        EXPECT_TRUE(runChannelsOf(e1.at(QStringLiteral("curve"))) == samples);
        EXPECT_EQ(samples.load.size(), 300u);
        EXPECT_TRUE(without(after, RunNum) == without(before, RunNum));
    }

    // What no refused command may change: the buffers the run fills, the
    // board's set and its row, every stored row.
    struct Snapshot
    {
        std::vector<float> load, defor, stroke, time;
        int32_t sampled, count;
        bool open;
        qint64 row;
        int32_t boardCount;
        Rows rows;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        const RecordSet &q = *MainDataModule->testADOQuery;
        return {std::vector<float>(LoadCurve, LoadCurve + 300),
                std::vector<float>(DeforCurve, DeforCurve + 300),
                std::vector<float>(StrokeCurve, StrokeCurve + 300),
                std::vector<float>(TimeCurve, TimeCurve + 300),
                nSampleIndex.load(),
                nCurveCount.load(),
                q.Active(),
                q.Active() ? q.Bookmark() : 0,
                board->nRecordCount,
                tensionRows()};
    }

    TDataBoardFrame *board = nullptr;
    RunChannels samples;
};

// ---- Every command during the run and during the end's storing

// A control as the operator works it: false when it is disabled (the
// interface lock), so that nothing could reach its command.
bool operate(QAbstractButton *button)
{
    const bool enabled = button->isEnabled();
    button->click();
    return enabled;
}
bool operate(QAction *action)
{
    const bool enabled = action->isEnabled();
    action->trigger();
    return enabled;
}

DbGrid &browseGrid()
{
    return *BrowseData->BrowseDBGrid;
}

// The grid cell of a row in the first column shown.
QPoint browseCell(int row)
{
    DbGrid &grid = browseGrid();
    int column = 0;
    while (column < grid.ColumnCount() && !grid.ColumnVisible(column))
        ++column;
    return grid.visualRect(grid.model()->index(row, column)).center();
}

struct RowCommand
{
    const char *name;
    QString what; // empty: nothing to say, only nothing to change
    std::function<bool(TDataBoardFrame &)> run;
};

const std::vector<RowCommand> &rowCommands()
{
    static const std::vector<RowCommand> all = {
        {"快速新建", NewRecordWhat, [](TDataBoardFrame &b) { return operate(b.QuickNewToolButton); }},
        {"新建", NewRecordWhat, [](TDataBoardFrame &b) { return operate(b.NewSubMenu); }},
        {"打开", OpenRecordWhat, [](TDataBoardFrame &b) { return operate(b.OpenToolButton); }},
        {"保存", SaveRecordWhat, [](TDataBoardFrame &b) { return operate(b.SaveToolButton); }},
        {"删除", DeleteRecordWhat, [](TDataBoardFrame &b) { return operate(b.DeleteToolButton); }},
        {"删除改组", DeleteRecordWhat, [](TDataBoardFrame &b) { return operate(b.ToolButton1); }},
        {"首条", MoveRecordWhat, [](TDataBoardFrame &b) { return operate(b.FindFirstSpeedBtn); }},
        {"上一条", MoveRecordWhat, [](TDataBoardFrame &b) { return operate(b.FindPriorSpeedBtn); }},
        {"下一条", MoveRecordWhat, [](TDataBoardFrame &b) { return operate(b.FindNextSpeedBtn); }},
        {"末条", MoveRecordWhat, [](TDataBoardFrame &b) { return operate(b.FindLastSpeedBtn); }},
        {"前翻", MoveRecordWhat, [](TDataBoardFrame &) { return operate(MainFrame->LeftToolButton); }},
        {"后翻", MoveRecordWhat, [](TDataBoardFrame &) { return operate(MainFrame->RightToolButton); }},
        {"车辆线束 新建", NewRecordWhat,
         [](TDataBoardFrame &) { return operate(VehicleWireTestData->NewToolButton); }},
        {"车辆线束 快速新建", NewRecordWhat,
         [](TDataBoardFrame &) { return operate(VehicleWireTestData->QuickNewSubMenu); }},
        {"新建 成批新建", NewRecordWhat,
         [](TDataBoardFrame &b) {
             TNewTable dialog(&b);
             dialog.runRangeDialog = [](TMultiNewTable &) { return int(QDialog::Accepted); };
             dialog.show();
             const bool enabled = operate(dialog.NewMultiTableBitBtn);
             dialog.CancelBitBtn->click();
             return enabled;
         }},
        {"新建 确定", NewRecordWhat,
         [](TDataBoardFrame &b) {
             TNewTable dialog(&b);
             dialog.show();
             dialog.NewTableBitBtn->click();
             const bool enabled = operate(dialog.OKBitBtn);
             // Refused, the dialog stands with its row staged.
             EXPECT_TRUE(dialog.isVisible());
             dialog.CancelBitBtn->click();
             return enabled;
         }},
        {"打开 确定", OpenRecordWhat,
         [](TDataBoardFrame &b) {
             TOpenTable dialog(&b);
             dialog.show();
             const bool enabled = operate(dialog.BitBtn1);
             EXPECT_TRUE(dialog.isVisible());
             dialog.BitBtn2->click();
             return enabled;
         }},
        {"浏览 Ctrl+Delete", DeleteRecordWhat,
         [](TDataBoardFrame &) {
             QTest::keyClick(&browseGrid(), Qt::Key_Delete, Qt::ControlModifier);
             return true;
         }},
        {"浏览 another row clicked", MoveRecordWhat,
         [](TDataBoardFrame &) {
             QTest::mouseClick(browseGrid().viewport(), Qt::LeftButton, {}, browseCell(1));
             return true;
         }},
        {"浏览 ↓", MoveRecordWhat,
         [](TDataBoardFrame &) {
             QTest::keyClick(&browseGrid(), Qt::Key_Down);
             return true;
         }},
        {"浏览 全选", MoveRecordWhat, [](TDataBoardFrame &) { return operate(BrowseData->SelectAllBitBtn); }},
        {"浏览 输出至Word", CopyRecordsWhat, [](TDataBoardFrame &) { return operate(BrowseData->Button1); }},
        // A show the board posted before the run, delivered during it.
        {"the row's show",
         {},
         [](TDataBoardFrame &b) {
             b.PostShowRecord();
             return true;
         }},
    };
    return all;
}

class EveryCommandDuringTheRun : public RunOwnsItsRow, public ::testing::WithParamInterface<bool>
{
protected:
    // Each command in turn, answering yes to whatever it would ask: one
    // notice each where its control could be reached, and nothing changed.
    void refuseEveryCommand(AnsweringMessageService &said)
    {
        said.defaultAnswer = MsgAnswer::Yes;
        for (const RowCommand &c : rowCommands()) {
            SCOPED_TRACE(c.name);
            const Snapshot before = snapshot();
            const size_t first = said.shown.size();
            const bool reached = c.run(*board);
            settle();
            QStringList texts;
            for (size_t i = first; i < said.shown.size(); ++i)
                texts << said.shown[i].text;
            if (reached && !c.what.isEmpty()) {
                const QString text = RunOwnsRowText(c.what);
                EXPECT_EQ(texts, QStringList{text});
                EXPECT_EQ(StandingNotices(text).size(), 1u);
                CloseNotices(text);
            } else {
                EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
            }
            EXPECT_TRUE(snapshot() == before);
            EXPECT_EQ(shownNum(), RunNum);
        }
    }
};

TEST_P(EveryCommandDuringTheRun, ChangesNothingAndTheRunIsStoredWholeInItsRow)
{
    startOnTension(GetParam());
    ASSERT_NE(VehicleWireTestData, nullptr);
    const ScopedValue wordTemplate(BrowseData->OpenFileDialog, [](QFileDialog &) { return QString(); });
    // The browse window stands over the board, two of its rows selected.
    BrowseData->show();
    settle();
    for (int row : {1, 2})
        browseGrid().selectionModel()->select(browseGrid().model()->index(row, 1),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Its cursor on e1, where the set stands.
    browseGrid().setCurrentIndex(browseGrid().model()->index(0, 1));
    ASSERT_EQ(shownNum(), RunNum);
    const Rows before = tensionRows();
    startTest();
    refuseEveryCommand(messages);

    // The curve file's place taken: the end's box stands.
    QFile::remove(CurveFilePath());
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("tmp.crv")));
    {
        InsideBox box(CurveFileRefused, [&] {
            ASSERT_FALSE(bTestRunning.load());
            ASSERT_TRUE(TestRunOrEndStoring());
            refuseEveryCommand(box);
        });
        TestCtrl->AutoStopImageClick();
        ASSERT_TRUE(box.ran());
    }
    EXPECT_FALSE(TestRunOrEndStoring());
    expectStoredInItsOwnRow(before);
    settle();
    EXPECT_EQ(shownNum(), RunNum);
    EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("1/3"));
    BrowseData->reject();
    settle();
    EXPECT_EQ(shownNum(), RunNum);
}

INSTANTIATE_TEST_SUITE_P(Lock, EveryCommandDuringTheRun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "On" : "Off");
                         });

// ---- Questions and windows raised before the run

enum class StandingAsk { Delete, DeleteAll, Browse, OfficeReport };

struct StandingCase
{
    const char *name;
    StandingAsk asks;
    bool shiftToNext;       // 试验结束后转到下一个试样: the end moves the set to e2
    bool answeredDuringRun; // else the whole run passed under it
    friend void PrintTo(const StandingCase &c, std::ostream *os) { *os << c.name; }
};

class StandingAcrossARun : public RunOwnsItsRow, public ::testing::WithParamInterface<StandingCase>
{
};

// A question or window raised on e1 with no run; a run begins under it (the
// external start button) and, but where it is answered during the run, ends
// there too. Its yes or 确定 then acts on nothing: no row deleted, no set
// replaced, and the run is stored whole in e1. A window that puts the set
// back on its row at its close (the browse window, the office output) leaves
// it where the run's end moved it.
TEST_P(StandingAcrossARun, ItsAnswerActsOnNothing)
{
    const StandingCase &c = GetParam();
    startOnTension(false, c.shiftToNext ? QStringLiteral("bShiftToNext=1\r\n") : QString());
    const Rows before = tensionRows();
    const auto runUnder = [&] {
        startTest();
        if (!c.answeredDuringRun)
            TestCtrl->AutoStopImageClick();
    };
    QStringList said;
    const QString question = c.asks == StandingAsk::Delete ? QStringLiteral("是否删除当前记录?")
                                                           : QStringLiteral("是否删除改组的全部记录?");
    if (c.asks == StandingAsk::Delete || c.asks == StandingAsk::DeleteAll) {
        InsideBox box(question, runUnder);
        box.defaultAnswer = MsgAnswer::Yes;
        operate(c.asks == StandingAsk::Delete ? board->DeleteToolButton : board->ToolButton1);
        ASSERT_TRUE(box.ran());
        said = box.texts();
    } else {
        QDialog &window = c.asks == StandingAsk::Browse ? static_cast<QDialog &>(*BrowseData)
                                                        : static_cast<QDialog &>(*PrintReportTemplet);
        messages.shown.clear();
        window.show();
        settle();
        runUnder();
        settle();
        window.reject();
        said = texts();
    }
    const QString what = c.asks == StandingAsk::Browse || c.asks == StandingAsk::OfficeReport
                             ? MoveRecordWhat
                             : DeleteRecordWhat;
    EXPECT_EQ(said.count(RunOwnsRowText(what)), c.answeredDuringRun ? 1 : 0) << said.join('|').toStdString();
    CloseNotices(RunOwnsRowText(what));
    if (c.answeredDuringRun) {
        EXPECT_TRUE(bTestRunning.load());
        TestCtrl->AutoStopImageClick();
    }
    settle();
    expectStoredInItsOwnRow(before);
    EXPECT_TRUE(tensionRows().size() == before.size());
    EXPECT_TRUE(storedRows(TestTypeStagingTable(1)).empty());
    const RecordSet &q = *MainDataModule->testADOQuery;
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(shownNum(), c.shiftToNext ? FinishedNum : RunNum);
    EXPECT_EQ(board->RecNoPanel->text(), c.shiftToNext ? QStringLiteral("2/3") : QStringLiteral("1/3"));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, StandingAcrossARun,
    ::testing::Values(StandingCase{"DeleteAcrossARunThatMovedTheSet", StandingAsk::Delete, true, false},
                      StandingCase{"DeleteAcrossAWholeRun", StandingAsk::Delete, false, false},
                      StandingCase{"DeleteAnsweredDuringTheRun", StandingAsk::Delete, false, true},
                      StandingCase{"DeleteAllAcrossARunThatMovedTheSet", StandingAsk::DeleteAll, true, false},
                      StandingCase{"BrowseAcrossARunThatMovedTheSet", StandingAsk::Browse, true, false},
                      StandingCase{"BrowseAcrossAWholeRun", StandingAsk::Browse, false, false},
                      StandingCase{"OfficeReportAcrossARunThatMovedTheSet", StandingAsk::OfficeReport, true,
                                   false}),
    [](const ::testing::TestParamInfo<StandingCase> &info) { return std::string(info.param.name); });

// A refused command repeated while its notice stands: the one notice is
// raised again, and says so each time.
TEST_F(RunOwnsItsRow, ARefusalRepeatedUnderItsNoticeRaisesTheOneNotice)
{
    startOnTension(false);
    startTest();
    const QString text = RunOwnsRowText(DeleteRecordWhat);
    for (int i = 0; i < 3; ++i) {
        operate(board->DeleteToolButton);
        settle();
    }
    EXPECT_EQ(texts(), QStringList({text, text, text}));
    EXPECT_EQ(StandingNotices(text).size(), 1u);
    CloseNotices(text);
    TestCtrl->AutoStopImageClick();
    settle();
}

// ---- The new-specimen and open dialogs standing across a run

const QString SaveQuestion = QStringLiteral(" 数据还未保存，保存吗?");
const QStringList StagedLots{QStringLiteral("P18A"), QStringLiteral("P18B")};
const QString OpenedNum = QStringLiteral("f1"); // 批号 P18, what the open dialog chooses

// P18A and P18B staged in the new-specimen dialog, under keys of their own
// (no quick new's of this second).
void stageLots(TNewTable &dialog)
{
    dialog.clock = [] { return QDateTime(QDate(2007, 3, 5), QTime(9, 7, 2)); };
    for (const QString &lot : StagedLots) {
        dialog.EditNamed(QStringLiteral("Edit1_1"))->setText(lot);
        dialog.NewTableBitBtn->click();
    }
}

// How the run's test stands after its end: stored into e1, or waiting on it
// because the table refused the end's save.
enum class AfterTheRun {
    Stored,
    // The refusal gone by 确定: yes stores the test, no gives it up.
    WaitingYes,
    WaitingNo,
    // Yes while the table still refuses: the dialog stays as it was; the
    // refusal gone, the next 确定 asks again and yes stores it.
    WaitingYesRefused,
};

struct DialogCase
{
    const char *name;
    bool open;              // the open dialog, else the new-specimen dialog with P18A and P18B staged
    bool shiftToNext;       // 试验结束后转到下一个试样
    bool answeredDuringRun; // 确定 first during the run: refused, everything kept
    AfterTheRun after;
    friend void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }
};

class DialogAcrossARun : public RunOwnsItsRow, public ::testing::WithParamInterface<DialogCase>
{
protected:
    void refuseUpdates(bool refuse)
    {
        execute(refuse ? QStringLiteral("create trigger refuse before update on \"Tension\" "
                                        "begin select raise(abort, 'refused'); end")
                       : QStringLiteral("drop trigger refuse"));
    }

    // The staged rows as the staging table holds them: their lots, each 未更新.
    std::vector<QString> stagedLots() const
    {
        std::vector<QString> lots;
        for (const StoredRow &row : storedRows(TestTypeStagingTable(1))) {
            EXPECT_EQ(QString::fromUtf8(row.at(QStringLiteral("试验状态"))), QStringLiteral("未更新"));
            lots.push_back(QString::fromUtf8(row.at(QStringLiteral("批号"))));
        }
        return lots;
    }

    // Refused or kept by its question: the dialog stands as it was.
    void expectDialogKept(const QDialog &dialog, const DialogCase &c) const
    {
        EXPECT_TRUE(dialog.isVisible());
        if (!c.open)
            EXPECT_EQ(stagedLots(), std::vector<QString>(StagedLots.begin(), StagedLots.end()));
    }
};

// The dialog is shown with no run; a run begins under it and ends (the
// external start and stop buttons). Only 取消 discards what it holds: its
// 确定 during the run is refused, and after the run it asks about the test
// the run left waiting, as 新建 and 打开 ask before they open it, and stays
// while the test waits. Then it commits the staged rows with their values
// (or opens what was chosen), and the board shows them.
TEST_P(DialogAcrossARun, ItsOkAfterTheRunCommitsWhatItHolds)
{
    const DialogCase &c = GetParam();
    startOnTension(false, c.shiftToNext ? QStringLiteral("bShiftToNext=1\r\n") : QString());
    execute(QStringLiteral(
                "INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\") VALUES (?, 'P18', '未完成')"),
            {OpenedNum});
    // The open drops the start's set-up row nobody used; here it goes first.
    board->DropUntouchedSetUpRow();
    const Rows before = tensionRows();
    const bool waiting = c.after != AfterTheRun::Stored;
    const QString refused = RunOwnsRowText(c.open ? OpenRecordWhat : NewRecordWhat);
    QStringList afterTheRun; // what the 确定 after the run said
    const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &d) {
        d.show();
        settle();
        auto *staging = qobject_cast<TNewTable *>(&d);
        auto *opening = qobject_cast<TOpenTable *>(&d);
        QAbstractButton *ok = staging ? static_cast<QAbstractButton *>(staging->OKBitBtn) : opening->BitBtn1;
        if (staging) {
            stageLots(*staging);
        } else {
            opening->QueryByComboBox->setCurrentText(QStringLiteral("批号"));
            opening->QuerySpanComboBox->addItem(QStringLiteral("P18"));
        }
        if (waiting)
            refuseUpdates(true);
        startTest();
        if (c.answeredDuringRun) {
            messages.shown.clear();
            ok->click();
            EXPECT_EQ(texts(), QStringList{refused});
            EXPECT_EQ(StandingNotices(refused).size(), 1u);
            CloseNotices(refused);
            expectDialogKept(d, c);
        }
        TestCtrl->AutoStopImageClick();
        settle();
        EXPECT_EQ(bDataUnsaved.load(), waiting);
        messages.shown.clear();
        if (c.after == AfterTheRun::WaitingYesRefused) {
            messages.answers = {MsgAnswer::Yes};
            ok->click();
            EXPECT_TRUE(bDataUnsaved);
            expectDialogKept(d, c);
        }
        if (waiting)
            refuseUpdates(false);
        messages.answers = {c.after == AfterTheRun::WaitingNo ? MsgAnswer::No : MsgAnswer::Yes};
        ok->click();
        afterTheRun = texts();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    messages.shown.clear();
    if (c.open)
        operate(board->OpenToolButton);
    else
        operate(board->NewSubMenu);
    settle();

    // Asked about the waiting test only, outside the commit: no error box
    // but the refused save's own.
    QStringList expected;
    if (c.after == AfterTheRun::WaitingYesRefused)
        expected << SaveQuestion << afterTheRun.value(1);
    if (waiting)
        expected << SaveQuestion;
    EXPECT_EQ(afterTheRun, expected) << afterTheRun.join('|').toStdString();
    if (c.after == AfterTheRun::WaitingYesRefused)
        EXPECT_TRUE(afterTheRun.value(1).contains(QStringLiteral("refused")))
            << afterTheRun.value(1).toStdString();
    EXPECT_FALSE(bDataUnsaved);

    // The run stored whole in e1, or given up there by no.
    if (c.after == AfterTheRun::WaitingNo) {
        EXPECT_TRUE(tensionRows().at(RunNum) == before.at(RunNum));
    } else {
        expectStoredInItsOwnRow(before, !c.open);
    }

    // What the dialog held, committed and shown.
    EXPECT_TRUE(storedRows(TestTypeStagingTable(1)).empty());
    const RecordSet &q = *MainDataModule->testADOQuery;
    ASSERT_TRUE(q.Active());
    const Rows after = tensionRows();
    if (c.open) {
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(shownNum(), OpenedNum);
        EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("1/1"));
        return;
    }
    QStringList committed;
    for (const auto &[num, row] : after)
        if (!before.count(num)) {
            EXPECT_EQ(QString::fromUtf8(row.at(QStringLiteral("试验状态"))), QStringLiteral("未完成"));
            committed << QString::fromUtf8(row.at(QStringLiteral("批号")));
        }
    committed.sort();
    EXPECT_EQ(committed, StagedLots);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("批号")).AsString(), StagedLots[0]);
    EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("1/2"));
    EXPECT_EQ(boardEdit("TensionTestData", QStringLiteral("批号"))->text(), StagedLots[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogAcrossARun,
    ::testing::Values(
        DialogCase{"NewAcrossAWholeRun", false, false, false, AfterTheRun::Stored},
        DialogCase{"NewAnsweredDuringTheRun", false, true, true, AfterTheRun::Stored},
        DialogCase{"NewAfterARunLeftItsTestWaitingYes", false, false, false, AfterTheRun::WaitingYes},
        DialogCase{"NewAfterARunLeftItsTestWaitingNo", false, false, false, AfterTheRun::WaitingNo},
        DialogCase{"NewKeptWhileItsTestStillWaits", false, false, true, AfterTheRun::WaitingYesRefused},
        DialogCase{"OpenAcrossARunThatMovedTheSet", true, true, false, AfterTheRun::Stored},
        DialogCase{"OpenAnsweredDuringTheRun", true, false, true, AfterTheRun::Stored},
        DialogCase{"OpenAfterARunLeftItsTestWaitingNo", true, false, false, AfterTheRun::WaitingNo},
        DialogCase{"OpenKeptWhileItsTestStillWaits", true, false, false, AfterTheRun::WaitingYesRefused}),
    [](const ::testing::TestParamInfo<DialogCase> &info) { return std::string(info.param.name); });

// No set open under the dialog: the run's end finds no row to store into
// and its test waits without one. 确定 asks nothing, commits the staged
// rows, and the test goes into the first of them, as 新建 carries it; 保存
// then stores it there.
TEST_F(RunOwnsItsRow, ATestWithoutARowGoesIntoTheFirstCommittedRow)
{
    startOnTension(false);
    board->DropUntouchedSetUpRow();
    MainDataModule->testADOQuery->Close();
    const Rows before = tensionRows();
    const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &d) {
        auto &dialog = static_cast<TNewTable &>(d);
        dialog.show();
        settle();
        stageLots(dialog);
        startTest();
        TestCtrl->AutoStopImageClick();
        settle();
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_FALSE(WaitingTest::HasRow());
        messages.shown.clear();
        dialog.OKBitBtn->click();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    operate(board->NewSubMenu);
    settle();
    ASSERT_TRUE(MainDataModule->testADOQuery->Active());
    EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("1/2"));
    EXPECT_EQ(MainDataModule->testADOQuery->FieldByName(QStringLiteral("批号")).AsString(), StagedLots[0]);
    EXPECT_TRUE(bDataUnsaved);
    EXPECT_TRUE(WaitingTest::OnShownRow());

    board->SaveToolButtonClick();
    settle();
    EXPECT_FALSE(bDataUnsaved);
    const Rows after = tensionRows();
    EXPECT_EQ(after.size(), before.size() + 2);
    for (const auto &[num, row] : after) {
        if (before.count(num))
            continue;
        const bool first = QString::fromUtf8(row.at(QStringLiteral("批号"))) == StagedLots[0];
        EXPECT_EQ(QString::fromUtf8(row.at(QStringLiteral("试验状态"))),
                  first ? QStringLiteral("已完成") : QStringLiteral("未完成"));
        EXPECT_EQ(runChannelsOf(row.at(QStringLiteral("curve"))) == samples, first);
    }
}

// ---- Starts while the end stores the run

// Answers yes to every box and, at each box of the end, runs what stands for
// the operator's and the machine's hands.
class AtEachBoxOfTheEnd : public AnsweringMessageService
{
public:
    explicit AtEachBoxOfTheEnd(std::function<void(const QString &)> inside) : inside_(std::move(inside))
    {
        defaultAnswer = MsgAnswer::Yes;
    }
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        const MsgAnswer answer = AnsweringMessageService::showMessage(text, caption, buttons, icon);
        inside_(text);
        return answer;
    }

private:
    std::function<void(const QString &)> inside_;
};

// On the hydraulic machine, a run on e1 whose end meets each of its boxes:
// the curve file's, the save's error (the row refused by the database) and
// the move's " 数据还未保存，保存吗?" that follows it, and the curve file's
// again at the yes's save. At each, the start by force and the machine's
// start key start nothing and ask nothing; the move's yes stores the run
// whole in e1. The start by force waits for the force to fall, as after any
// run.
TEST_F(RunOwnsItsRow, NothingStartsWhileTheEndStores)
{
    startOnTension(false, QStringLiteral("bShiftToNext=1\r\n"), 2);
    ASSERT_TRUE(TestCtrl->isVisible());
    SysPara->bAutoRunByValue = true;
    SysPara->fAutoRunByValue = 2;
    const Rows before = tensionRows();
    startTest();
    // The force stands above the start's threshold when the run ends.
    fLoadValue = float(SysPara->LoadRangeFullScale) / 2;
    QFile::remove(CurveFilePath());
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("tmp.crv")));
    execute(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON \"Tension\" "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QStringList boxes;
    {
        AtEachBoxOfTheEnd hands([&](const QString &text) {
            SCOPED_TRACE(text.toStdString());
            boxes << text;
            ASSERT_TRUE(TestRunOrEndStoring());
            const Snapshot standing = snapshot();
            const size_t said = boxes.size();
            bAutoRunLatch = false;
            DispTimerSupervision();
            EXPECT_TRUE(bAutoRunLatch.load());
            PostMessage(frame.get(), WM_AUTO_RUN);
            settle();
            EXPECT_FALSE(bTestRunning.load());
            EXPECT_EQ(boxes.size(), said);
            EXPECT_TRUE(snapshot() == standing);
            // The database takes the row again once it said why it did not.
            if (text.contains(QStringLiteral("refused")))
                execute(QStringLiteral("DROP TRIGGER refused"));
        });
        TestCtrl->AutoStopImageClick();
        settle();
    }
    // The yes's save says once more that the curve file could not be written.
    ASSERT_EQ(boxes.size(), 4) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(CurveFileRefused));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("refused")));
    EXPECT_EQ(boxes[2], QStringLiteral(" 数据还未保存，保存吗?"));
    EXPECT_TRUE(boxes[3].startsWith(CurveFileRefused));
    EXPECT_FALSE(TestRunOrEndStoring());
    expectStoredInItsOwnRow(before);
    EXPECT_FALSE(bDataUnsaved);
    // The force still stands: no start until it falls.
    DispTimerSupervision();
    settle();
    EXPECT_FALSE(bTestRunning.load());
}

// 试验结束后转到下一个试样 and 试验结束后转到数据板, no command during the run:
// the end stores it into e1, moves on to e2 and the re-open shows e2.
TEST_F(RunOwnsItsRow, TheEndStillMovesToTheNextSpecimen)
{
    startOnTension(true, QStringLiteral("bShiftToNext=1\r\nbShiftToDataPanel=1\r\n"));
    const Rows before = tensionRows();
    startTest();
    TestCtrl->AutoStopImageClick();
    settle();
    expectStoredInItsOwnRow(before);
    EXPECT_TRUE(texts().filter(QStringLiteral("试验进行中")).isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(shownNum(), FinishedNum);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->RecNoPanel->text(), QStringLiteral("2/3"));
}

} // namespace
