#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/SoftwareZero.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/FormLinks.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <map>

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
    };
    const Case cases[] = {
        {&TMainFrame::ExitSubMenuClick, 1, " 数据还未保存，保存吗?"},
        {&TMainFrame::ExitSubMenuClick, 8, " 数据还未保存，保存吗?"},
        {&TMainFrame::QuitToolBtnClick, 1, " 数据还未保存，保存吗"},
        {&TMainFrame::QuitToolBtnClick, 8, " 数据还未保存，保存吗?"},
        {&TMainFrame::QuitToolBtnClick, 14, " 数据还未保存，保存吗?"},
        {&TMainFrame::QuitSpeedBtnClick, 12, " 数据还未保存，保存吗?"},
        {&TMainFrame::QuitSpeedBtnClick, 2, " 数据还未保存，保存吗"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.testType);
        SysPara->CurrentTestType = c.testType;
        // No, then No to the question: the program goes on, the result still unsaved.
        WaitingTest::Begin();
        messages.shown.clear();
        messages.answers = {MsgAnswer::No, MsgAnswer::No};
        (frame.get()->*c.command)();
        EXPECT_EQ(texts(), (QStringList{QString::fromUtf8(c.prompt), QuitQuestionText}));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(messages.shown[1].caption, QStringLiteral("警告"));
        EXPECT_TRUE(bDataUnsaved.load());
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

// A yes whose save stores nothing (no row, too short, refused): the save has
// said why, and every quit command stops there with the test waiting. A
// signal's quit cannot stop: it gives the test up before the last posts.
TEST_F(MainFrameQuit, AYesWhoseSaveStoresNothingStopsTheQuit)
{
    started();
    SysPara->CurrentTestType = 1;
    testRunHooks().boardSave = [this](int32_t type) { boardCalls << QStringLiteral("refused %1").arg(type); };
    testRunHooks().boardDropWaiting = [this](int32_t type) {
        boardCalls << QStringLiteral("drop %1").arg(type);
        WaitingTest::End();
    };
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"ExitSubMenu", [this] { frame->ExitSubMenuClick(); }},
        {"QuitToolBtn", [this] { frame->QuitToolBtnClick(); }},
        {"QuitSpeedBtn", [this] { frame->QuitSpeedBtnClick(); }},
        {"close", [this] { frame->close(); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        WaitingTest::Begin();
        boardCalls.clear();
        messages.shown.clear();
        messages.answers = {MsgAnswer::Yes};
        command();
        EXPECT_EQ(texts().size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(boardCalls, QStringList{"refused 1"});
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(quits, 0);
    }

    boardCalls.clear();
    messages.shown.clear();
    frame->QuitWithoutQuestions();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(boardCalls, (QStringList{"refused 1", "drop 1"}));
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

// A no to the save question and a no to "是否退出系统?" leave the test
// waiting on its row on the boards whose tool-bar question has its question
// mark, as on every other: nothing of it is stored or given up, and the next
// way out of the row asks again.
class RefusedQuitOnBoard : public StartupFormsFixture
{
protected:
    void TearDown() override
    {
        bDataUnsaved = false;
        ResetSampleTick();
        StartupFormsFixture::TearDown();
    }

    // Every column of the stored rows of the table, by Num.
    std::map<QString, StoredRow> stored(const QString &table)
    {
        std::map<QString, StoredRow> rows;
        for (StoredRow &row : storedRows(table))
            rows[QString::fromUtf8(row["Num"])] = std::move(row);
        return rows;
    }

    // The stored rows of the specimens whose numbers begin so (not the
    // set-up's blank row, which goes with the program).
    std::map<QString, StoredRow> specimens(const QString &table, QChar prefix)
    {
        std::map<QString, StoredRow> rows = stored(table);
        std::erase_if(rows, [prefix](const auto &row) { return !row.first.startsWith(prefix); });
        return rows;
    }

    // The database refuses the row that stores a test; other writes pass.
    void refuseStoringATest(const QString &table)
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        db.Execute(
            QStringLiteral("create trigger refuse before update on %1 when new.\"试验状态\" = '已完成' "
                           "begin select raise(abort, 'refused'); end")
                .arg(DbConnection::QuoteName(table)));
    }

    // Two untested specimens open on the board, the first shown (with a
    // maximum force stored when one is given).
    void openTwo(TDataBoardFrame &board, const QString &first, const QString &second,
                 const QString &firstMaxForce = {})
    {
        const QString table = DbConnection::QuoteName(board.TableName());
        {
            DbConnection db;
            db.Open(root + "/KovraTest.db");
            for (const QString &num : {first, second})
                db.Execute(QStringLiteral("INSERT INTO %1 (\"Num\", \"试验状态\", \"试验日期\") "
                                          "VALUES (?, '未完成', '2007-03-01')")
                               .arg(table),
                           {num});
            if (!firstMaxForce.isEmpty())
                db.Execute(QStringLiteral("UPDATE %1 SET \"最大力\" = ? WHERE \"Num\" = ?").arg(table),
                           {firstMaxForce, first});
        }
        const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"Num\" in ('%2', '%3') order by \"Num\"")
                         .arg(table, first, second));
            q.Open();
            board.nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board.OpenToolButtonClick();
        board.FindFirstSpeedBtnClick();
        settle();
    }

    // The steel-bar board of a started program on its rows g1 and g2, g1 shown.
    TDataBoardFrame *steelBoardOnTwoRows()
    {
        startWith(0);
        frame->SteelBarsTestDataSubMenuClick();
        settle();
        TDataBoardFrame *board = DataBoardOf(14);
        if (board)
            openTwo(*board, QStringLiteral("g1"), QStringLiteral("g2"));
        return board;
    }

    // The import of the previous test: 60 points rising to 30 and falling.
    void importPrevious(TDataBoardFrame &board)
    {
        for (int32_t i = 0; i < 60; ++i) {
            PrevLoadCurve[i] = i < 40 ? 0.75f * float(i) : 30.0f - float(i - 40);
            PrevDeforCurve[i] = 0.05f * float(i);
            PrevStrokeCurve[i] = 0.1f * float(i);
            PrevTimeCurve[i] = 0.2f * float(i);
            PrevStressCurve[i] = 10.0f * PrevLoadCurve[i];
            PrevStrainCurve[i] = 0.1f * float(i);
        }
        nPrevCurveCount.store(60);
        messages.answers = {MsgAnswer::Yes};
        board.ExportToolBtnClick();
        settle();
    }

    // The board of the type brought up by its menu item, two specimens open
    // on it and the previous test imported onto the first.
    TDataBoardFrame *waitingOnFirst(int32_t testType, void (TMainFrame::*showBoard)(), const QString &first,
                                    const QString &second, const QString &firstMaxForce = {})
    {
        (frame.get()->*showBoard)();
        settle();
        TDataBoardFrame *board = DataBoardOf(testType);
        if (SysPara->CurrentTestType != testType || !board) {
            ADD_FAILURE() << "no board of type " << testType;
            return nullptr;
        }
        openTwo(*board, first, second, firstMaxForce);
        importPrevious(*board);
        return board;
    }

    static QString current()
    {
        const RecordSet &q = *MainDataModule->testADOQuery;
        return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Num")).AsString() : QString();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(RefusedQuitOnBoard, LeavesTheTestWaitingAndTheNextMoveAsks)
{
    startWith(0);
    struct Case
    {
        int32_t testType;
        void (TMainFrame::*showBoard)();
        void (TMainFrame::*quit)();
    };
    const Case cases[] = {
        {11, &TMainFrame::RubberTensionTestDataSubMenuClick, &TMainFrame::QuitToolBtnClick},
        {11, &TMainFrame::RubberTensionTestDataSubMenuClick, &TMainFrame::QuitSpeedBtnClick},
        {14, &TMainFrame::SteelBarsTestDataSubMenuClick, &TMainFrame::QuitToolBtnClick},
        {14, &TMainFrame::SteelBarsTestDataSubMenuClick, &TMainFrame::QuitSpeedBtnClick},
    };
    int specimen = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.testType);
        const QString first = QStringLiteral("q%1").arg(++specimen),
                      second = QStringLiteral("q%1").arg(++specimen);
        TDataBoardFrame *board = waitingOnFirst(c.testType, c.showBoard, first, second);
        ASSERT_NE(board, nullptr);
        const QString table = board->TableName();
        ASSERT_TRUE(bDataUnsaved);
        ASSERT_EQ(current(), first);
        const std::map<QString, StoredRow> before = stored(table);
        const QByteArray waitingCurve = CurveInMemory();
        ASSERT_EQ(nCurveCount.load(), 60);

        messages.shown.clear();
        messages.answers = {MsgAnswer::No, MsgAnswer::No};
        (frame.get()->*c.quit)();
        settle();
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(texts(),
                  (QStringList{QuitSavePrompt(QuitCommand::QuitToolBtn, c.testType), QuitQuestionText}));
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        EXPECT_EQ(current(), first);
        EXPECT_EQ(stored(table), before);

        // The next way out of the row asks; its no gives the test up and moves on.
        messages.shown.clear();
        messages.answers = {MsgAnswer::No};
        board->FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(texts(), QStringList{SavePromptText});
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(current(), second);
        EXPECT_EQ(stored(table), before);
    }
}

// A yes to the quit's save that stores nothing, on boards whose show writes
// no result column: the quit stops with the test waiting and the table, read
// before any show, holds nothing of it. A test too short to store is then
// given back whole by no; a refused one is stored whole by yes once the
// table accepts.
TEST_F(RefusedQuitOnBoard, AYesThatStoresNothingKeepsTheTestWhole)
{
    startWith(0);
    struct Case
    {
        int32_t testType;
        void (TMainFrame::*showBoard)();
        bool tooShort;
    };
    const Case cases[] = {
        {12, &TMainFrame::AdhesiveShearTestDataSubMenuClick, true},
        {12, &TMainFrame::AdhesiveShearTestDataSubMenuClick, false},
        {15, &TMainFrame::SlippageTestDataSubMenuClick, true},
        {15, &TMainFrame::SlippageTestDataSubMenuClick, false},
    };
    int specimen = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.testType << (c.tooShort ? " too short" : " refused"));
        const QString first = QStringLiteral("s%1").arg(++specimen),
                      second = QStringLiteral("s%1").arg(++specimen);
        TDataBoardFrame *board =
            waitingOnFirst(c.testType, c.showBoard, first, second, QStringLiteral("12.00"));
        ASSERT_NE(board, nullptr);
        const QString table = board->TableName();
        // Cropped by 20: the analysis writes the test's results into the row
        // over the stored ones; then down to one point, which has none.
        messages.inputs = {QStringLiteral("20")};
        DispCurve->ClearSpeedBtnClick();
        if (c.tooShort) {
            // All the curve in memory but one point.
            messages.inputs = {QString::number(nCurveCount.load() - 1)};
            DispCurve->ClearSpeedBtnClick();
        }
        settle();
        ASSERT_TRUE(bDataUnsaved);
        ASSERT_EQ(current(), first);
        const std::map<QString, StoredRow> before = stored(table);
        const QByteArray waitingCurve = CurveInMemory();
        const QByteArray waitingRecord = SaveResultsForRecord(*AnalysisResult);
        const RecordSet &q = *MainDataModule->testADOQuery;
        // The test's results pending in the row where they differ from the stored.
        std::map<QString, QString> results;
        for (const QString &column : ResultColumns(c.testType))
            if (q.FieldIndex(column) >= 0 && q.FieldByName(column).AsString().toUtf8() !=
                                                 before.at(first).at(q.FieldByName(column).FieldName()))
                results[column] = q.FieldByName(column).AsString();
        ASSERT_FALSE(results.empty());
        const auto refuse = [&](bool on) {
            DbConnection db;
            db.Open(root + "/KovraTest.db");
            db.Execute(on ? QStringLiteral("create trigger refuse before update on %1 "
                                           "begin select raise(abort, 'refused'); end")
                                .arg(DbConnection::QuoteName(table))
                          : QStringLiteral("drop trigger refuse"));
        };
        if (!c.tooShort)
            refuse(true);

        messages.shown.clear();
        messages.answers = {MsgAnswer::Yes};
        frame->QuitToolBtnClick();
        settle();
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(frame->isVisible());
        const QStringList shown = texts();
        ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        EXPECT_EQ(shown[0], QuitSavePrompt(QuitCommand::QuitToolBtn, c.testType));
        if (c.tooShort)
            EXPECT_EQ(shown[1], CurveTooShortText);
        else
            EXPECT_TRUE(shown[1].contains(QStringLiteral("refused"))) << shown[1].toStdString();
        EXPECT_EQ(stored(table), before);
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(current(), first);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        for (const auto &[column, text] : results)
            EXPECT_EQ(q.FieldByName(column).AsString(), text) << column.toStdString();
        if (!c.tooShort)
            refuse(false);

        messages.shown.clear();
        messages.answers = {c.tooShort ? MsgAnswer::No : MsgAnswer::Yes};
        board->FindNextSpeedBtnClick();
        settle();
        EXPECT_EQ(texts(), QStringList{SavePromptText});
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(current(), second);
        PostPendingEdits();
        const std::map<QString, StoredRow> after = stored(table);
        if (c.tooShort) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after.at(second), before.at(second));
        StoredRow expected = before.at(first);
        for (const auto &[column, text] : results)
            expected[column] = text.toUtf8();
        expected["curve"] = waitingCurve;
        expected["试验状态"] = QByteArray("已完成");
        expected["试验日期"] = DateToStr(QDate(2007, 3, 1)).toUtf8();
        expected["analysis"] = waitingRecord;
        EXPECT_EQ(after.at(first), expected);
    }
}

// The termination signal's way out: nobody may be there to answer a box.
// What it cannot store (a test without a row, a save the database refuses, a
// typed text that is no number) it gives up as a no would, says why on the
// standard error output, and the program ends; a test it can store is stored.
enum class SignalQuitWith { NoRow, RefusedSave, RefusedText, NumberStart };
const char *const SignalQuitWithNames[] = {"NoRow", "RefusedSave", "RefusedText", "NumberStart"};

class SignalQuitShowsNothing : public RefusedQuitOnBoard, public ::testing::WithParamInterface<SignalQuitWith>
{
};

// A box or a dialog of the way out would wait for ever: each fails the test.
class NoBoxAnswered : public AnsweringMessageService
{
public:
    NoBoxAnswered() { defaultAnswer = MsgAnswer::No; }
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        ADD_FAILURE() << "a box opened: " << caption.toStdString() << ": " << text.toStdString();
        return AnsweringMessageService::showMessage(text, caption, buttons, icon);
    }
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial,
                                     bool password) override
    {
        ADD_FAILURE() << "an input box opened: " << caption.toStdString();
        AnsweringMessageService::inputText(caption, prompt, initial, password);
        return std::nullopt;
    }
};

TEST_P(SignalQuitShowsNothing, StoresWhatItCanAndSaysWhyOnStderr)
{
    const SignalQuitWith with = GetParam();
    TDataBoardFrame *board = steelBoardOnTwoRows();
    ASSERT_NE(board, nullptr);
    const QString table = board->TableName();
    if (with == SignalQuitWith::NoRow) {
        // 删除打开的所有数据, then the previous test imported onto no row.
        messages.answers = {MsgAnswer::Yes};
        board->ToolButton1Click();
        settle();
        ASSERT_FALSE(MainDataModule->testADOQuery->Active());
    }
    importPrevious(*board);
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(WaitingTest::HasRow(), with != SignalQuitWith::NoRow);
    const QByteArray waitingCurve = CurveInMemory();
    const std::map<QString, StoredRow> before = specimens(table, QLatin1Char('g'));

    QString reason;
    if (with == SignalQuitWith::RefusedSave) {
        refuseStoringATest(table);
        reason = QStringLiteral("refused");
    }
    // The strength beside the maximum force: an input of its own, with no
    // handler that computes from it.
    DbEdit *strength = board->Edit(15);
    ASSERT_NE(strength, nullptr);
    const QString typedColumn = strength->DataField();
    // A text that is no number, or only the start of one (no box at its key).
    const bool typedText = with == SignalQuitWith::RefusedText || with == SignalQuitWith::NumberStart;
    const QString typed = with == SignalQuitWith::NumberStart ? QStringLiteral("-") : QStringLiteral("1-");
    const size_t shownBefore = messages.shown.size();
    if (typedText) {
        // Typed and not left when the signal comes.
        strength->setFocus();
        QTest::keyClicks(strength, typed);
        ASSERT_EQ(strength->text(), typed);
        reason = NotANumberText(typed);
    }
    if (with == SignalQuitWith::NumberStart) {
        EXPECT_EQ(messages.shown.size(), shownBefore) << messages.texts().join('|').toStdString();
    }
    if (with == SignalQuitWith::NoRow)
        reason = QStringLiteral("请先打开试样数据集!");
    ASSERT_FALSE(reason.isEmpty());
    // What the save stores of the test: its results record and the result
    // columns pending in its row.
    const QByteArray waitingRecord = SaveResultsForRecord(*AnalysisResult);
    std::map<QString, QByteArray> results;
    if (const RecordSet &q = *MainDataModule->testADOQuery; q.Active())
        for (const QString &column : ResultColumns(14))
            if (q.FieldIndex(column) >= 0)
                results[q.FieldByName(column).FieldName()] = q.FieldByName(column).AsString().toUtf8();

    {
        NoBoxAnswered nobody;
        testing::internal::CaptureStderr();
        frame->QuitWithoutQuestions();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        // One line for what was given up, with why, in the one pattern.
        const auto dropped = DroppedLines(said);
        ASSERT_EQ(dropped.size(), 1u) << said.toStdString();
        EXPECT_EQ(dropped[0].first, typedText ? QStringLiteral("%1 “%2”").arg(typedColumn, typed)
                                              : QStringLiteral("the waiting test"));
        EXPECT_TRUE(dropped[0].second.contains(reason)) << said.toStdString();
        EXPECT_EQ(said.count(reason), 1) << said.toStdString();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(bDataUnsaved);

    const std::map<QString, StoredRow> after = specimens(table, QLatin1Char('g'));
    if (!typedText) {
        // Nothing of the test anywhere.
        EXPECT_EQ(after, before);
        return;
    }
    // The test stored whole on its row; the refused text never.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at(QStringLiteral("g2")), before.at(QStringLiteral("g2")));
    const StoredRow &g1 = after.at(QStringLiteral("g1"));
    EXPECT_EQ(g1.at(QStringLiteral("curve")), waitingCurve);
    EXPECT_EQ(g1.at(QStringLiteral("试验状态")), QByteArray("已完成"));
    EXPECT_EQ(g1.at(QStringLiteral("analysis")), waitingRecord);
    ASSERT_FALSE(results.empty());
    for (const auto &[column, text] : results)
        EXPECT_EQ(g1.at(column), text) << column.toStdString();
    EXPECT_EQ(g1.at(typedColumn), before.at(QStringLiteral("g1")).at(typedColumn));
}

// A length after fracture typed on a stored test's row and not left when
// the signal comes: the way out takes it as Enter would, and the row stores
// it with its results record holding it.
TEST_F(RefusedQuitOnBoard, ASignalStoresATypedValueWithItsRecord)
{
    TDataBoardFrame *board = steelBoardOnTwoRows();
    ASSERT_NE(board, nullptr);
    const QString table = board->TableName();
    importPrevious(*board);
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    DbEdit *lu = board->Edit(12);
    ASSERT_EQ(lu->DataField(), QStringLiteral("断后标距"));
    lu->setFocus();
    QTest::keyClicks(lu, QStringLiteral("55"));
    {
        NoBoxAnswered nobody;
        frame->QuitWithoutQuestions();
    }
    EXPECT_EQ(quits, 1);
    const StoredRow g1 = specimens(table, QLatin1Char('g')).at(QStringLiteral("g1"));
    EXPECT_EQ(g1.at(QStringLiteral("断后标距")).toDouble(), 55.0);
    ANALYSISRESULT record{};
    ASSERT_TRUE(LoadResultsFromRecord(record, g1.at(QStringLiteral("analysis"))));
    EXPECT_EQ(record.fLu, 55.0f);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalQuitShowsNothing,
                         ::testing::Values(SignalQuitWith::NoRow, SignalQuitWith::RefusedSave,
                                           SignalQuitWith::RefusedText, SignalQuitWith::NumberStart),
                         [](const ::testing::TestParamInfo<SignalQuitWith> &info) {
                             return std::string(SignalQuitWithNames[int(info.param)]);
                         });

// The signal while a box of the quit, of a save or of a board's own move is
// open: the way out ends the program from inside that box's loop, where Qt
// delivers no second close event. The closing steps run once, the program
// ends once, and what the box returns when the end breaks its loop is no
// answer: nothing acts on it, nothing is written after it.
enum class BoxOpen {
    QuitQuestion,
    SaveQuestionAfterClose,
    SaveErrorAfterClose,
    SaveErrorOfSaveButton,
    PagingQuestion,
    QuickNewQuestion,
    BoardPagingQuestion,
    DeleteQuestion,
    RefusalInClosingSteps,
    CurveFileWarning,
    RefusalOfSaveButton
};

enum class DroppedLine { None, WaitingTest, Typing, WaitingTestAndTyping };

struct SignalInsideBoxCase
{
    const char *name;
    BoxOpen box;
    bool analysisMode;
    MsgAnswer returns; // what the box gives back when its loop is broken
    int saves;         // through the main window's save hook, the way out's included
    int drops;         // through the main window's hook that gives the waiting test up
    bool stored;       // the waiting test reached its row
    DroppedLine dropped;
};

const SignalInsideBoxCase signalInsideBoxCases[] = {
    // 退出, no to the save, the signal in "是否退出系统?": the no stands.
    {"QuitQuestion", BoxOpen::QuitQuestion, false, MsgAnswer::No, 0, 1, false, DroppedLine::None},
    // The window's × in the analysis mode, the signal in the save question.
    {"SaveQuestionAfterClose", BoxOpen::SaveQuestionAfterClose, true, MsgAnswer::No, 1, 0, true,
     DroppedLine::None},
    // The ×'s yes, whose save the database refuses: the signal in its error box.
    {"SaveErrorAfterClose", BoxOpen::SaveErrorAfterClose, false, MsgAnswer::Ok, 1, 1, false,
     DroppedLine::WaitingTest},
    // 保存 refused, the signal in its error box.
    {"SaveErrorOfSaveButton", BoxOpen::SaveErrorOfSaveButton, false, MsgAnswer::Ok, 0, 1, false,
     DroppedLine::WaitingTest},
    // 后翻's save question; a yes from it would save again and page on.
    {"PagingQuestion", BoxOpen::PagingQuestion, false, MsgAnswer::Yes, 1, 0, true, DroppedLine::None},
    // The board's 快速新建 asks; a no from it would give up the test the way
    // out stored and append a row.
    {"QuickNewQuestion", BoxOpen::QuickNewQuestion, false, MsgAnswer::No, 1, 0, true, DroppedLine::None},
    // The board's own 下一条 asks; a no would give the stored test up and page on.
    {"BoardPagingQuestion", BoxOpen::BoardPagingQuestion, false, MsgAnswer::No, 1, 0, true,
     DroppedLine::None},
    // "是否删除当前记录?"; a yes would delete the row the way out stored into.
    {"DeleteQuestion", BoxOpen::DeleteQuestion, false, MsgAnswer::Yes, 1, 0, true, DroppedLine::None},
    // No test waits; 退出's yes takes what is typed (no number) and its
    // refusal box is open: the closing steps run once, inside it.
    {"RefusalInClosingSteps", BoxOpen::RefusalInClosingSteps, false, MsgAnswer::Ok, 0, 0, false,
     DroppedLine::Typing},
    // 保存 stores the row but cannot write tmp.crv: the signal in its warning
    // finds nothing waiting, gives nothing up and says nothing.
    {"CurveFileWarning", BoxOpen::CurveFileWarning, false, MsgAnswer::Ok, 0, 0, true, DroppedLine::None},
    // 保存 takes what is typed (no number): the signal in its refusal box
    // gives the test up, and the save stores nothing after the end.
    {"RefusalOfSaveButton", BoxOpen::RefusalOfSaveButton, false, MsgAnswer::Ok, 0, 1, false,
     DroppedLine::WaitingTestAndTyping},
};

class SignalInsideABox : public RefusedQuitOnBoard, public ::testing::WithParamInterface<SignalInsideBoxCase>
{
};

TEST_P(SignalInsideABox, EndsTheProgramOnceAndTheBoxAnswersNothing)
{
    const SignalInsideBoxCase &c = GetParam();
    // A voltage drive on an ISA card: the drive brought to rest is seen on its ports.
    startWith(0, QStringLiteral("CtrlMode=2\r\n"), 1);
    const bool waiting = c.box != BoxOpen::RefusalInClosingSteps;
    TDataBoardFrame *board = nullptr;
    if (waiting) {
        board = waitingOnFirst(14, &TMainFrame::SteelBarsTestDataSubMenuClick, QStringLiteral("b1"),
                               QStringLiteral("b2"));
    } else {
        frame->SteelBarsTestDataSubMenuClick();
        settle();
        board = DataBoardOf(14);
        if (board)
            openTwo(*board, QStringLiteral("b1"), QStringLiteral("b2"));
    }
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(bDataUnsaved, waiting);
    if (c.analysisMode) {
        frame->AnalyseToolButtonClick();
        settle();
        ASSERT_EQ(frame->nBoardMode, 1);
    }
    const QString table = board->TableName();
    const std::map<QString, StoredRow> before = specimens(table, QLatin1Char('b'));
    const std::map<QString, StoredRow> everyRowBefore = stored(table);
    const QByteArray waitingCurve = CurveInMemory();
    const bool refusedSave = c.box == BoxOpen::SaveErrorAfterClose || c.box == BoxOpen::SaveErrorOfSaveButton;
    if (refusedSave)
        refuseStoringATest(table);
    // A folder where tmp.crv would go.
    if (c.box == BoxOpen::CurveFileWarning) {
        QFile::remove(root + "/tmp.crv");
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("tmp.crv")));
    }
    // The strength, typed and not left (it refuses at the leave).
    DbEdit *strength = board->Edit(15);
    ASSERT_NE(strength, nullptr);
    const QString typed = QStringLiteral("1-");
    if (c.box == BoxOpen::RefusalInClosingSteps || c.box == BoxOpen::RefusalOfSaveButton) {
        strength->setFocus();
        QTest::keyClicks(strength, typed);
        ASSERT_EQ(strength->text(), typed);
    }
    TestRunHooks &h = testRunHooks();
    int saves = 0, drops = 0, pages = 0;
    const ScopedValue save(h.boardSave, [&, real = h.boardSave](int32_t type) {
        ++saves;
        real(type);
    });
    const ScopedValue drop(h.boardDropWaiting, [&, real = h.boardDropWaiting](int32_t type) {
        ++drops;
        real(type);
    });
    const ScopedValue next(h.boardFindNext, [&, real = h.boardFindNext](int32_t type) {
        ++pages;
        real(type);
    });

    QString boxText;
    switch (c.box) {
    case BoxOpen::QuitQuestion:
        boxText = QuitQuestionText;
        break;
    case BoxOpen::SaveQuestionAfterClose:
        boxText = QuitSavePrompt(QuitCommand::WindowManager, 14);
        break;
    case BoxOpen::SaveErrorAfterClose:
    case BoxOpen::SaveErrorOfSaveButton:
        boxText = QStringLiteral("refused");
        break;
    case BoxOpen::PagingQuestion:
    case BoxOpen::QuickNewQuestion:
    case BoxOpen::BoardPagingQuestion:
        boxText = SavePromptText;
        break;
    case BoxOpen::DeleteQuestion:
        boxText = QStringLiteral("是否删除当前记录?");
        break;
    case BoxOpen::RefusalInClosingSteps:
    case BoxOpen::RefusalOfSaveButton:
        boxText = QStringLiteral("“%1”不是有效的数字!").arg(typed);
        break;
    case BoxOpen::CurveFileWarning:
        boxText = QStringLiteral("无法写入曲线文件");
        break;
    }
    card.clearWrites();
    {
        WayOutInsideBox signal(
            boxText, [this] { frame->QuitWithoutQuestions(); }, c.returns);
        signal.answers = {c.box == BoxOpen::QuitQuestion ? MsgAnswer::No : MsgAnswer::Yes};
        testing::internal::CaptureStderr();
        switch (c.box) {
        case BoxOpen::QuitQuestion:
        case BoxOpen::RefusalInClosingSteps:
            frame->QuitToolBtnClick();
            break;
        case BoxOpen::SaveQuestionAfterClose:
        case BoxOpen::SaveErrorAfterClose:
            frame->close();
            break;
        case BoxOpen::SaveErrorOfSaveButton:
        case BoxOpen::CurveFileWarning:
        case BoxOpen::RefusalOfSaveButton:
            board->SaveToolButtonClick();
            break;
        case BoxOpen::PagingQuestion:
            frame->RightToolButtonClick();
            break;
        case BoxOpen::QuickNewQuestion:
            board->QuickNewToolButtonClick();
            break;
        case BoxOpen::BoardPagingQuestion:
            board->FindNextSpeedBtnClick();
            break;
        case BoxOpen::DeleteQuestion:
            board->DeleteToolButtonClick();
            break;
        }
        settle();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(signal.ran()) << signal.texts().join('|').toStdString();
        // Given up by the way out, not by the operator: said in one line.
        const auto dropped = DroppedLines(said);
        switch (c.dropped) {
        case DroppedLine::None:
            EXPECT_TRUE(dropped.empty()) << said.toStdString();
            break;
        case DroppedLine::WaitingTest:
            ASSERT_EQ(dropped.size(), 1u) << said.toStdString();
            EXPECT_EQ(dropped[0].first, QStringLiteral("the waiting test"));
            break;
        case DroppedLine::Typing:
            ASSERT_EQ(dropped.size(), 1u) << said.toStdString();
            EXPECT_EQ(dropped[0].first, QStringLiteral("%1 “%2”").arg(strength->DataField(), typed));
            break;
        case DroppedLine::WaitingTestAndTyping:
            ASSERT_EQ(dropped.size(), 2u) << said.toStdString();
            EXPECT_EQ(dropped[0].first, QStringLiteral("the waiting test"));
            EXPECT_EQ(dropped[1].first, QStringLiteral("%1 “%2”").arg(strength->DataField(), typed));
            break;
        }
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    // The drive brought to rest once, by the one run of the closing steps.
    std::vector<uint16_t> ports;
    for (const auto &[port, value] : card.writes())
        ports.push_back(port);
    EXPECT_EQ(ports, (std::vector<uint16_t>{0x30D, 0x30E, 0x302}));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(bDataUnsaved);
    // The board stays where the signal found it.
    EXPECT_EQ(current(), QStringLiteral("b1"));

    // No row made after the end (the set-up's blank row goes with the program).
    for (const auto &[num, row] : stored(table))
        EXPECT_EQ(everyRowBefore.count(num), 1u) << num.toStdString();
    const std::map<QString, StoredRow> after = specimens(table, QLatin1Char('b'));
    if (!c.stored) {
        EXPECT_EQ(after, before);
        return;
    }
    ASSERT_EQ(after.count(QStringLiteral("b1")), 1u);
    EXPECT_EQ(after.at(QStringLiteral("b2")), before.at(QStringLiteral("b2")));
    EXPECT_EQ(after.at(QStringLiteral("b1")).at(QStringLiteral("curve")), waitingCurve);
    EXPECT_EQ(after.at(QStringLiteral("b1")).at(QStringLiteral("试验状态")), QByteArray("已完成"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalInsideABox, ::testing::ValuesIn(signalInsideBoxCases),
                         [](const ::testing::TestParamInfo<SignalInsideBoxCase> &info) {
                             return std::string(info.param.name);
                         });

// The signal inside a box of a test's end: the scratch file's warning before
// its save, or the database's refusal of that save on the machines whose end
// writes a column (the wood machine's end time, the cupping value) or
// evaluates a spring; the move to the next row is set. The way out stores
// the test or gives it up and brings the drive to rest once; nothing of the
// end follows the box: no save, column, analysis, evaluation, post or move.
struct EndBoxCase
{
    const char *name;
    int32_t machineType;
    bool refusedSave; // else tmp.crv cannot be written
};

const EndBoxCase endBoxCases[] = {
    {"CurveFileWarning", 0, false},
    {"SaveErrorWoodMachine", 4, true},
    {"SaveErrorSpringMachine", 5, true},
    {"SaveErrorCuppingMachine", 7, true},
};

class SignalInsideABoxOfTheEnd : public RefusedQuitOnBoard, public ::testing::WithParamInterface<EndBoxCase>
{
};

// A hook that notes its name in `log` when it runs once `ended` holds.
template <typename... A>
std::function<void(A...)> notedAfter(std::function<void(A...)> real, const char *name, const bool &ended,
                                     QStringList &log)
{
    return [real = std::move(real), name, &ended, &log](A... a) {
        if (ended)
            log << QString::fromUtf8(name);
        if (real)
            real(a...);
    };
}

TEST_P(SignalInsideABoxOfTheEnd, NothingOfTheEndFollowsTheBox)
{
    const EndBoxCase &c = GetParam();
    // A voltage drive on an ISA card: the drive brought to rest is seen on its ports.
    startWith(c.machineType, QStringLiteral("CtrlMode=2\r\nbShiftToNext=1\r\n"), 1);
    frame->TestDataToolButtonClick();
    settle();
    TDataBoardFrame *board = DataBoardOf(SysPara->CurrentTestType);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(TestCtrl, nullptr);
    openTwo(*board, QStringLiteral("e1"), QStringLiteral("e2"));
    const QString table = board->TableName();
    if (c.refusedSave) {
        refuseStoringATest(table);
    } else {
        QFile::remove(root + "/tmp.crv");
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("tmp.crv")));
    }
    TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
    TestCtrl->AutoRunImageClick();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    for (int32_t i = 0; i < 60; ++i) {
        LoadCurve[i] = i < 40 ? 0.75f * float(i) : 30.0f - float(i - 40);
        DeforCurve[i] = 0.05f * float(i);
        StrokeCurve[i] = 0.1f * float(i);
        TimeCurve[i] = 0.2f * float(i);
    }
    nSampleIndex.store(60, std::memory_order_release);

    bool ended = false;
    QStringList afterTheEnd;
    TestRunHooks &h = testRunHooks();
    const ScopedValue save(h.boardSave, notedAfter(h.boardSave, "save", ended, afterTheEnd));
    const ScopedValue analysis(h.autoCalculate, notedAfter(h.autoCalculate, "analysis", ended, afterTheEnd));
    const ScopedValue spring(h.evaluateSpring,
                             notedAfter(h.evaluateSpring, "evaluation", ended, afterTheEnd));
    const ScopedValue results(h.storeResults, notedAfter(h.storeResults, "results", ended, afterTheEnd));
    const ScopedValue next(h.boardFindNext, notedAfter(h.boardFindNext, "next row", ended, afterTheEnd));
    const ScopedValue reopen(h.reopenDataBoard, notedAfter(h.reopenDataBoard, "reopen", ended, afterTheEnd));
    std::map<QString, StoredRow> atTheEnd;
    card.clearWrites();
    {
        WayOutInsideBox signal(
            c.refusedSave ? QStringLiteral("refused") : QStringLiteral("无法写入曲线文件"),
            [&] {
                frame->QuitWithoutQuestions();
                ended = true;
                atTheEnd = stored(table);
            },
            MsgAnswer::Ok);
        testing::internal::CaptureStderr();
        TestCtrl->AutoStopImageClick();
        settle();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(signal.ran()) << signal.texts().join('|').toStdString() << said.toStdString();
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(afterTheEnd, QStringList{});
    EXPECT_TRUE(stored(table) == atTheEnd);
    // The end's stop before the box, then the drive brought to rest once, by the way out.
    std::vector<uint16_t> ports;
    for (const auto &[port, value] : card.writes())
        ports.push_back(port);
    EXPECT_EQ(ports, (std::vector<uint16_t>{0x302, 0x30D, 0x30E, 0x302}));
    EXPECT_EQ(current(), QStringLiteral("e1"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalInsideABoxOfTheEnd, ::testing::ValuesIn(endBoxCases),
                         [](const ::testing::TestParamInfo<EndBoxCase> &info) {
                             return std::string(info.param.name);
                         });

// The signal inside a question before a start: the area question of the
// panel without displacement, whose 否 goes on, or the force zero's box of
// the automatic start by force on the hydraulic machines, whose start
// follows it. The way out ends the program; nothing of the start follows
// the box: no record write, no status, no command to the drive, no test.
struct StartBoxCase
{
    const char *name;
    int32_t machineType;
    bool byForce; // else the start image
};

const StartBoxCase startBoxCases[] = {
    {"AreaQuestion", 3, false},
    {"ForceZeroBoxWithoutDisplacement", 3, true},
    {"ForceZeroBoxHydraulic", 2, true},
};

class SignalInsideABoxOfTheStart : public RefusedQuitOnBoard,
                                   public ::testing::WithParamInterface<StartBoxCase>
{
};

TEST_P(SignalInsideABoxOfTheStart, NothingOfTheStartFollowsTheBox)
{
    const StartBoxCase &c = GetParam();
    startWith(c.machineType, {}, 1);
    frame->CompressionTestDataSubMenuClick();
    settle();
    TDataBoardFrame *board = DataBoardOf(TestType::Compression);
    ASSERT_NE(board, nullptr);
    openTwo(*board, QStringLiteral("s1"), QStringLiteral("s2"));
    ASSERT_LE(AnalysisResult->fSo, 0.0001f) << "a row without area";
    const QString table = board->TableName();
    SysPara->bAutoRunByValue = true;
    SysPara->fAutoRunByValue = 2;
    SysPara->CompressZeroLoad = true;
    // The live values go back with the fixture.
    nLoadAD = 2000; // a quarter of the range: the zero asks
    fLoadValue = float(SysPara->LoadRangeFullScale) + 1.0f;
    frame->SetStatusPanel(0, QStringLiteral("before"));

    std::map<QString, StoredRow> atTheEnd;
    size_t writesAtTheEnd = 0;
    {
        WayOutInsideBox signal(
            c.byForce ? QString::fromUtf8(ZeroWarningText) : QStringLiteral("试验之前，请先输入试样面积!"),
            [&] {
                frame->QuitWithoutQuestions();
                atTheEnd = stored(table);
                writesAtTheEnd = card.writes().size();
                ResetControlCommands();
            },
            MsgAnswer::No);
        testing::internal::CaptureStderr();
        if (c.byForce)
            DispTimerSupervision();
        else
            TestCtrlNoStroke->AutoRunImageClick();
        settle();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(signal.ran()) << signal.texts().join('|').toStdString() << said.toStdString();
    }
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(bTestRunning.load());
    EXPECT_TRUE(stored(table) == atTheEnd);
    EXPECT_EQ(card.writes().size(), writesAtTheEnd);
    EXPECT_FALSE(ControlCommandPending());
    EXPECT_NE(frame->StatusPanel(0), QStringLiteral("试验开始"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalInsideABoxOfTheStart, ::testing::ValuesIn(startBoxCases),
                         [](const ::testing::TestParamInfo<StartBoxCase> &info) {
                             return std::string(info.param.name);
                         });

// The signal while 新建 is open with rows staged: the dialog is cancelled
// as its 取消 would, before the program ends, and one line says so. Nothing
// of it comes back at the next 确定, and the board's command does nothing
// with what the dialog returns.
TEST_F(RefusedQuitOnBoard, ASignalWhileNewIsOpenGivesItsStagedRowsUpInOneLine)
{
    startWith(0);
    frame->TensionTestDataSubMenuClick();
    settle();
    TDataBoardFrame *board = DataBoardOf(1);
    ASSERT_NE(board, nullptr);
    const QString table = board->TableName();
    const QString staging = TestTypeStagingTable(1);
    const std::map<QString, StoredRow> before = stored(table);
    QString said;
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, [&](QDialog &dialog) {
            auto &newTable = static_cast<TNewTable &>(dialog);
            newTable.show();
            newTable.NewTableBitBtnClick();
            newTable.NewTableBitBtnClick();
            EXPECT_EQ(storedRows(staging).size(), 2u);
            testing::internal::CaptureStderr();
            frame->QuitWithoutQuestions();
            said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
            EXPECT_FALSE(newTable.isVisible());
            return newTable.result();
        });
        board->NewSubMenuClick();
    }
    settle();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_EQ(DroppedLines(said), (std::vector<std::pair<QString, QString>>{
                                      {QStringLiteral("the 2 rows staged in 新建"),
                                       QStringLiteral("not committed with 确定")}}))
        << said.toStdString();
    EXPECT_TRUE(storedRows(staging).empty());
    for (const auto &[num, row] : stored(table))
        EXPECT_EQ(before.count(num), 1u) << num.toStdString();
}

// The signal while an input's refusal box is open (at the key on the inputs
// that refuse at the key, at the leave on one that refuses only there): the
// typing goes back before the way out takes the typed values and posts, one
// line says so, and the row keeps its value.
struct RefusalBoxCase
{
    const char *name;
    int32_t testType;
    void (TMainFrame::*showBoard)();
    int edit;
    const char *typed;
    bool atLeave;
};

const RefusalBoxCase refusalBoxCases[] = {
    {"TensionForce", 1, &TMainFrame::TensionTestDataSubMenuClick, 16, "1-", false},
    {"AdhesiveShearWidth", 12, &TMainFrame::AdhesiveShearTestDataSubMenuClick, 7, "1-", false},
    {"AdhesiveShearLength", 12, &TMainFrame::AdhesiveShearTestDataSubMenuClick, 8, "1-", false},
    {"SteelBarsStrengthLeft", 14, &TMainFrame::SteelBarsTestDataSubMenuClick, 15, "1-", true},
};

class SignalInsideARefusalBox : public RefusedQuitOnBoard,
                                public ::testing::WithParamInterface<RefusalBoxCase>
{
};

TEST_P(SignalInsideARefusalBox, PutsTheTypingBackAndSaysSo)
{
    const RefusalBoxCase &c = GetParam();
    // The forces may be typed.
    startWith(0, QStringLiteral("修改数据=1\r\n"));
    (frame.get()->*c.showBoard)();
    settle();
    TDataBoardFrame *board = DataBoardOf(c.testType);
    ASSERT_NE(board, nullptr);
    openTwo(*board, QStringLiteral("r1"), QStringLiteral("r2"));
    DbEdit *edit = board->Edit(c.edit);
    ASSERT_NE(edit, nullptr);
    const QString column = edit->DataField();
    // A finished row that holds 25 there.
    RecordSet &q = *MainDataModule->testADOQuery;
    q.Edit();
    q.FieldByName(column).SetAsString(QStringLiteral("25"));
    q.FieldByName(QStringLiteral("试验状态")).SetAsString(QStringLiteral("已完成"));
    q.Post();
    settle();
    ASSERT_EQ(edit->text(), QStringLiteral("25"));
    ASSERT_FALSE(bDataUnsaved);
    const QString table = board->TableName();
    const std::map<QString, StoredRow> before = specimens(table, QLatin1Char('r'));

    const QString typed = QString::fromUtf8(c.typed);
    const QString refusal = QStringLiteral("“%1”不是有效的数字!").arg(typed);
    {
        WayOutInsideBox signal(
            refusal, [this] { frame->QuitWithoutQuestions(); }, MsgAnswer::Ok);
        edit->setFocus();
        edit->selectAll();
        testing::internal::CaptureStderr();
        QTest::keyClicks(edit, typed);
        if (c.atLeave) {
            EXPECT_FALSE(signal.ran());
            emit edit->editingFinished();
        }
        settle();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(signal.ran()) << signal.texts().join('|').toStdString();
        const auto dropped = DroppedLines(said);
        EXPECT_EQ(dropped, (std::vector<std::pair<QString, QString>>{
                               {QStringLiteral("%1 “%2”").arg(column, typed), refusal}}))
            << said.toStdString();
        EXPECT_EQ(said.count(refusal), 1) << said.toStdString();
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tickStops, 1);
    EXPECT_TRUE(specimens(table, QLatin1Char('r')) == before);
    EXPECT_EQ(q.FieldByName(column).AsString(), QStringLiteral("25"));
    EXPECT_EQ(edit->text(), QStringLiteral("25"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalInsideARefusalBox, ::testing::ValuesIn(refusalBoxCases),
                         [](const ::testing::TestParamInfo<RefusalBoxCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
