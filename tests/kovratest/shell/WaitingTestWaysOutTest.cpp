// A test waiting to be saved on the whole program, on each way out of its
// row: the way asks first, yes stores the test into its own row, no gives it
// up whole (the row keeps what the table holds and what the operator typed),
// and afterwards every stored row's curve and results come from one test and
// the board shows the row as stored.
//
// Ways where the rule has no row to check:
// - delete and delete all: their own question is the test's; yes removes the
//   row with its test, no keeps both (the test still waiting);
// - quit: the board is not looked at after the program has closed;
// - switch: the tension board is closed, only the stored rows count;
// - start: the new test's end is checked, which stores into the same row.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/shell/LoginRules.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/Gbk.h"
#include "platform/NumberFormat.h"
#include "platform/OfficeTestFiles.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportOutput.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Named: the unity build puts the other waiting-test tests beside this one.
namespace ways_out {

const QString SaveQuestion = QStringLiteral(" 数据还未保存，保存吗?");
const QString RedoQuestion = QStringLiteral("本试样测试已经完成,是否重做?");
const QStringList Specimens{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3"),
                            QStringLiteral("w4")};

enum class Way {
    First,
    Prior,
    Next,
    Last,
    MainPrior,
    MainNext,
    Switch,
    Quit,
    QuickNew,
    New,
    Open,
    OfficeBatch,
    Delete,
    DeleteAll,
    Start,
    // A test that ended with no record set open: quick new, then save.
    QuickNewWithoutSet,
    // Quit, no to the save, no to the quit: the test still waits.
    QuitRefused,
    // Moves made on the board's record set by a caller that asks nothing.
    SetRecNo,
    SetFirst,
    SetClose,
    // The browse window over the board's set: a grid click, 全选, the batch
    // preview; Esc leaves everything waiting; a refused store in the preview.
    BrowseClick,
    BrowseSelectAll,
    BrowsePreview,
    BrowseEsc,
    BrowsePreviewRefused,
    // The board's 保存 (only with a save that stores nothing).
    Save,
};
const char *const WayNames[] = {"First",
                                "Prior",
                                "Next",
                                "Last",
                                "MainPrior",
                                "MainNext",
                                "Switch",
                                "Quit",
                                "QuickNew",
                                "New",
                                "Open",
                                "OfficeBatch",
                                "Delete",
                                "DeleteAll",
                                "Start",
                                "QuickNewWithoutSet",
                                "QuitRefused",
                                "SetRecNo",
                                "SetFirst",
                                "SetClose",
                                "BrowseClick",
                                "BrowseSelectAll",
                                "BrowsePreview",
                                "BrowseEsc",
                                "BrowsePreviewRefused",
                                "Save"};

// What waits: an import on the untested w3, a crop of the finished w2, the
// import on w3 or the crop of w2 with a length after fracture typed during
// the wait, a crop of w2 that takes the length after fracture from the
// curve (把最大变形量作为断后伸长), Pm of w2 moved by the analysis board's
// up-down or by a drag on the curve board, or moved after 自动分析 with the
// curve smoothed (对试验曲线进行平滑处理); a crop of w2 after Pm was moved,
// Pm moved after an import on w3; or one the save cannot store, on w2: a
// crop down to one point, or a crop while the table refuses updates.
enum class Waiting {
    Import,
    Crop,
    Typed,
    TypedOnFinished,
    CropMaxDefor,
    UpDown,
    Drag,
    TooShort,
    Refused,
    Smoothed,
    CropAfterMove,
    MoveAfterImport
};
const char *const WaitingNames[] = {"Import",       "Crop",     "Typed",         "TypedOnFinished",
                                    "CropMaxDefor", "UpDown",   "Drag",          "TooShort",
                                    "Refused",      "Smoothed", "CropAfterMove", "MoveAfterImport"};
constexpr Waiting AllWaiting[] = {Waiting::Import, Waiting::Crop, Waiting::Typed, Waiting::TypedOnFinished,
                                  Waiting::CropMaxDefor};

// Only the analysis of the stored w2 changed: its curve is the row's.
bool movedPm(Waiting waiting)
{
    return waiting == Waiting::UpDown || waiting == Waiting::Drag || waiting == Waiting::Smoothed;
}
// The test waits on the finished w2 (else on the untested w3).
bool onFinished(Waiting waiting)
{
    return waiting == Waiting::Crop || waiting == Waiting::TypedOnFinished ||
           waiting == Waiting::CropMaxDefor || movedPm(waiting) || waiting == Waiting::TooShort ||
           waiting == Waiting::Refused || waiting == Waiting::CropAfterMove;
}
// The first yes stores nothing: the test waits on, and the next move's answer decides.
bool storesNothing(Waiting waiting)
{
    return waiting == Waiting::TooShort || waiting == Waiting::Refused;
}
bool typedDuringWait(Waiting waiting)
{
    return waiting == Waiting::Typed || waiting == Waiting::TypedOnFinished;
}

struct WayOut
{
    Way way;
    Waiting waiting;
    bool yes;
};

std::vector<WayOut> waysOut()
{
    std::vector<WayOut> all;
    for (int w = 0; w <= int(Way::Start); ++w)
        for (Waiting waiting : AllWaiting)
            for (bool yes : {true, false})
                all.push_back({Way(w), waiting, yes});
    all.push_back({Way::QuickNewWithoutSet, Waiting::Import, true});
    all.push_back({Way::QuitRefused, Waiting::Import, false});
    for (Way way : {Way::SetRecNo, Way::SetFirst, Way::SetClose, Way::BrowseClick, Way::BrowseSelectAll,
                    Way::BrowsePreview, Way::BrowseEsc})
        for (Waiting waiting : {Waiting::Import, Waiting::Crop, Waiting::Typed})
            for (bool yes : {true, false})
                all.push_back({way, waiting, yes});
    all.push_back({Way::BrowsePreviewRefused, Waiting::Crop, true});
    // Every way whose yes runs the save: a test too short to store is then
    // given back by no, a refused one stored by yes once the table accepts.
    for (Way way : {Way::Save, Way::Next, Way::MainNext, Way::Switch, Way::Quit}) {
        all.push_back({way, Waiting::TooShort, false});
        all.push_back({way, Waiting::Refused, true});
    }
    for (Way way : {Way::Next, Way::QuickNew})
        for (Waiting waiting : {Waiting::UpDown, Waiting::Drag})
            for (bool yes : {true, false})
                all.push_back({way, waiting, yes});
    // A change to the analysis alone stores no curve; one a new curve joined does.
    all.push_back({Way::Next, Waiting::Smoothed, true});
    all.push_back({Way::Next, Waiting::Smoothed, false});
    all.push_back({Way::Next, Waiting::CropAfterMove, true});
    all.push_back({Way::Next, Waiting::MoveAfterImport, true});
    return all;
}

using Row = std::map<QString, QByteArray>;

float storedFm(const Row &row)
{
    const QByteArray blob = row.count("analysis") ? row.at("analysis") : QByteArray();
    if (blob.size() != AnalysisResultSize)
        return 0;
    ANALYSISRESULT r{};
    LoadResultsFromRecord(r, blob);
    return r.fFm;
}

class WaysOutFixture : public StartupFormsFixture
{
protected:
    std::unique_ptr<DbConnection> connection()
    {
        auto db = std::make_unique<DbConnection>();
        db->Open(root + "/KovraTest.db");
        return db;
    }

    // The columns the row's pending edit holds values of its own for.
    static std::string changedColumns(const RecordSet &q)
    {
        QStringList changed;
        for (int column = 0; column < q.FieldCount(); ++column)
            if (q.Fields(column).IsChanged())
                changed << q.Fields(column).FieldName();
        return changed.join('|').toStdString();
    }

    // Every column of the stored rows of a table by Num.
    std::map<QString, Row> stored(const QString &table = QStringLiteral("Tension"))
    {
        const auto db = connection();
        auto statement = db->Prepare(QStringLiteral("SELECT * FROM %1").arg(DbConnection::QuoteName(table)));
        std::map<QString, Row> rows;
        while (statement->Step()) {
            Row row;
            for (int c = 0; c < statement->ColumnCount(); ++c)
                row[statement->ColumnName(c)] = statement->Bytes(c);
            rows[QString::fromUtf8(row["Num"])] = row;
        }
        return rows;
    }

    // w1, w2 and w4 finished with their curves and results (Lo 50, Lu 55.0,
    // A 10.0), w3 never tested; the four open on the tension board.
    void openSpecimens()
    {
        const auto db = connection();
        int32_t points = 120;
        for (const QString &num : Specimens) {
            const bool tested = num != QStringLiteral("w3");
            ANALYSISRESULT r{};
            r.fSo = 78.54f;
            r.fLo = 50;
            r.fFm = float(points) / 3.0f;
            r.fLu = tested ? 55.0f : 0.0f;
            r.fA = tested ? 10.0f : 0.0f;
            r.bPmShown = true;
            db->Execute(
                QStringLiteral("INSERT INTO \"Tension\" (\"Num\", \"批号\", \"试验状态\", \"试验日期\", "
                               "\"面积\", \"原始标距\", \"断后标距\", \"断后伸长率\", \"最大力\", curve, "
                               "analysis) VALUES (?, 'B1', ?, '2007-03-01', '78.54', '50', ?, ?, ?, ?, ?)"),
                {num, tested ? QStringLiteral("已完成") : QStringLiteral("未完成"),
                 tested ? QStringLiteral("55.0") : QVariant(), tested ? QStringLiteral("10.0") : QVariant(),
                 tested ? QString::number(double(r.fFm), 'f', 2) : QVariant(),
                 tested ? RisingCurveOf(points, 1.0f) : QVariant(),
                 tested ? AnalysisResultBytes(r) : QVariant()});
            points += 30;
        }
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        openTheFour();
    }

    void openTheFour() { openNums({QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("w4")}); }

    // The tension rows of these keys, opened on the board as 打开 opens them.
    void openNums(const QStringList &nums)
    {
        openRowsOnBoard(*board, QStringLiteral("Tension"), nums);
        settle();
    }

    void goTo(const QString &num)
    {
        board->FindFirstSpeedBtnClick();
        settle();
        while (current() != num && !MainDataModule->testADOQuery->Eof()) {
            board->FindNextSpeedBtnClick();
            settle();
        }
        ASSERT_EQ(current(), num);
    }

    static QString current()
    {
        const RecordSet &q = *MainDataModule->testADOQuery;
        return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Num")).AsString() : QString();
    }

    // The previous-test copy, six channels and count.
    static QByteArray copyBytes()
    {
        return CurveFileBytes(
            {PrevLoadCurve, PrevDeforCurve, PrevStrokeCurve, PrevStressCurve, PrevStrainCurve, PrevTimeCurve},
            nPrevCurveCount.load());
    }

    // The operator's import of a 60-point curve that rises to 30 and falls.
    void import()
    {
        QString text = QStringLiteral("数据量：60\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("%1\t\t%2\t\t%3\t\t%4\r\n")
                        .arg(i < 40 ? 0.75 * i : 30 - (i - 40), 0, 'f', 2)
                        .arg(0.05 * i, 0, 'f', 2)
                        .arg(0.1 * i, 0, 'f', 2)
                        .arg(0.2 * i, 0, 'f', 2);
        const QString path = root + "/import.txt";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toGbk(text));
        file.close();
        const ScopedValue dialog(TDataBoardFrame::RunOpenDialog, [path](QFileDialog &) { return path; });
        messages.answers = {MsgAnswer::Yes};
        board->ExportToolBtnClick();
        settle();
    }

    // Pm to sample 99 by the analysis board's up-down, or to 100 by a drag.
    static void movePm(bool drag)
    {
        if (!drag) {
            ASSERT_NE(AnalyzeData, nullptr);
            TAnalyzeData::PointRow &pm = AnalyzeData->Row(BoardPoint::Pm);
            pm.StaticText->setText(QStringLiteral("100"));
            pm.UpDown->Step(false);
        } else {
            DispCurve->NoSelectSpeedBtnClick();
            DispCurve->PointLabelMouseDown(DispCurve->LoadTimePmLabel, Qt::LeftButton);
            DispCurve->PointLabelMouseMove(
                DispCurve->LoadTimePmLabel, Qt::LeftButton,
                {DispCurve->ChartOf(LoadTimeCurve)->xToPixel(TimeCurve[100] + 0.05), 20});
        }
    }

    void leaveWaiting(Waiting waiting)
    {
        if (movedPm(waiting)) {
            goTo(QStringLiteral("w2"));
            ASSERT_FALSE(bDataUnsaved);
            if (waiting == Waiting::Smoothed) {
                // Smoothed in memory only: the row keeps the curve it holds.
                const QByteArray stored = CurveInMemory();
                AnalyzeData->AutoCalculateSpeedBtnClick();
                ASSERT_NE(CurveInMemory(), stored);
            }
            movePm(waiting == Waiting::Drag);
        } else if (onFinished(waiting)) {
            goTo(QStringLiteral("w2"));
            if (waiting == Waiting::CropAfterMove) {
                movePm(false);
                ASSERT_TRUE(bDataUnsaved);
            }
            // Of w2's 150 points.
            messages.inputs = {waiting == Waiting::TooShort ? QStringLiteral("149") : QStringLiteral("20")};
            DispCurve->ClearSpeedBtnClick();
        } else {
            goTo(QStringLiteral("w3"));
            import();
            if (waiting == Waiting::MoveAfterImport)
                movePm(false);
        }
        if (typedDuringWait(waiting)) {
            DbEdit *lu = boardEdit("TensionTestData", QStringLiteral("断后标距"));
            ASSERT_NE(lu, nullptr);
            lu->setFocus();
            lu->selectAll();
            QTest::keyClicks(lu, QStringLiteral("60"));
            QTest::keyClick(lu, Qt::Key_Return);
        }
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }

    // The batch office output of a Word template, from the office window.
    void officeBatch()
    {
        QDir().mkpath(root + "/Report");
        office_test::writeZip(root + "/Report/batch.docx", office_test::documentParts(QString()));
        ASSERT_NE(PrintReportTemplet, nullptr);
        TPrintReportTemplet &w = *PrintReportTemplet;
        w.FormShow();
        w.FilterComboBox1->setCurrentIndex(1);
        w.FilterComboBox1Change();
        const auto found = w.FileListBox->findItems(QStringLiteral("batch.docx"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.FileListBox->setCurrentItem(found.first());
        w.FileListBoxClick();
        w.MultiReportRadioBtn->setChecked(true);
        w.PrintBtnClick();
    }

    // The end of a test of 300 points rising to 40.
    static void endTest()
    {
        RecordSamplesRisingTo40();
        TestCtrl->AutoStopImageClick();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Quick new carries the waiting test into the row it makes and 保存
    // stores it there, asking nothing: that row's key.
    QString quickNewAndSave()
    {
        messages.shown.clear();
        board->QuickNewToolButtonClick();
        settle();
        const QString made = current();
        EXPECT_FALSE(made.isEmpty());
        board->SaveToolButtonClick();
        settle();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_FALSE(bDataUnsaved);
        return made;
    }

    TDataBoardFrame *board = nullptr;
};

class WaitingTestWaysOut : public WaysOutFixture, public ::testing::WithParamInterface<WayOut>
{
};

TEST_P(WaitingTestWaysOut, TheWayAsksAndEveryRowHoldsOneTestsValues)
{
    const WayOut &c = GetParam();
    startWith(0);
    if (c.way == Way::QuickNewWithoutSet) {
        // The test ended with no record set open: quick new carries it into
        // the row it makes, unasked, and the save stores it there (its
        // stress and strain on that row's area and gauge length).
        board = DataBoardOf(1);
        ASSERT_NE(board, nullptr);
        MainDataModule->testADOQuery->Close();
        import();
        ASSERT_TRUE(bDataUnsaved);
        messages.shown.clear();
        board->QuickNewToolButtonClick();
        settle();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        const QString made = current();
        ASSERT_FALSE(made.isEmpty());
        const QByteArray carried = CurveInMemory();
        board->SaveToolButtonClick();
        EXPECT_FALSE(bDataUnsaved);
        const Row row = stored()[made];
        EXPECT_EQ(row.at("curve"), carried);
        EXPECT_EQ(row.at("试验状态"), QByteArray("已完成"));
        return;
    }
    openSpecimens();
    const ScopedValue maxDefor(SysPara->MaxDeforToLu, c.waiting == Waiting::CropMaxDefor);
    const ScopedValue smoothing(SysPara->bCurveSlipMean, c.waiting == Waiting::Smoothed);
    if (c.waiting == Waiting::Smoothed) {
        // w2's curve with a spike at sample 60, which the smoothing lowers.
        std::vector<float> load(150), defor(150), time(150);
        for (int i = 0; i < 150; ++i) {
            load[size_t(i)] = float(i) + (i == 60 ? 40.0f : 0.0f);
            defor[size_t(i)] = 0.01f * float(i);
            time[size_t(i)] = 0.1f * float(i);
        }
        connection()->Execute(
            QStringLiteral("UPDATE \"Tension\" SET curve = ? WHERE \"Num\" = 'w2'"),
            {CurveFileBytes({load.data(), defor.data(), defor.data(), load.data(), defor.data(), time.data()},
                            150)});
        openTheFour();
    }
    const QByteArray copyBeforeWait = copyBytes();
    leaveWaiting(c.waiting);
    const QString waitingRow = onFinished(c.waiting) ? QStringLiteral("w2") : QStringLiteral("w3");
    const std::map<QString, Row> before = stored();
    const QByteArray waitingCurve = CurveInMemory();
    const RecordSet &q = *MainDataModule->testADOQuery;
    const QString waitingFmText = q.FieldByName(QStringLiteral("最大力")).AsString();
    const float waitingFm = AnalysisResult->fFm;
    const QString typedLu = q.FieldByName(QStringLiteral("断后标距")).AsString();
    const QString typedA = q.FieldByName(QStringLiteral("断后伸长率")).AsString();
    const QByteArray waitingRecord = AnalysisResultBytes(*AnalysisResult);
    const QString waitingRm = q.FieldByName(QStringLiteral("抗拉强度")).AsString();
    const std::string waitingEdit = changedColumns(q);
    if (movedPm(c.waiting)) {
        // Moved off the stored Pm, with its results shown and not stored.
        ASSERT_NE(waitingFm, storedFm(before.at(waitingRow)));
        ASSERT_NE(waitingFmText.toUtf8(), before.at(waitingRow).at("最大力"));
        ASSERT_FALSE(waitingRm.isEmpty());
    }
    // A single point has no maximum: the crop emptied the stored one.
    if (c.waiting == Waiting::TooShort)
        ASSERT_TRUE(waitingFmText.isEmpty() && !before.at(waitingRow).at("最大力").isEmpty());
    else
        ASSERT_FALSE(waitingFmText.isEmpty());
    if (typedDuringWait(c.waiting)) {
        ASSERT_EQ(typedLu.toDouble(), 60.0);
        ASSERT_FALSE(typedA.isEmpty());
    }
    // The curve gave the waiting test a length after fracture of its own.
    if (c.waiting == Waiting::CropMaxDefor)
        ASSERT_NE(typedLu, QStringLiteral("55.0"));
    // A new curve, or (the analysis alone changed) the row's own in memory.
    if (movedPm(c.waiting))
        ASSERT_EQ(waitingCurve == before.at(waitingRow).at("curve"), c.waiting != Waiting::Smoothed);
    else
        ASSERT_NE(waitingCurve, before.at(waitingRow).at("curve"));
    // The save's date, not the row's.
    const QDate saveDate(2008, 5, 6);
    if (!storesNothing(c.waiting))
        board->DatePicker->setDate(saveDate);
    const MsgAnswer answer = c.yes ? MsgAnswer::Yes : MsgAnswer::No;
    messages.shown.clear();
    messages.answers = {answer};

    // What the dialogs of new and open found: the question asked before them.
    int askedBeforeDialog = -1;
    const auto dialogSees = [&](QDialog &) {
        askedBeforeDialog = int(messages.shown.size());
        return int(QDialog::Rejected);
    };
    QStringList asked{SaveQuestion};
    if (storesNothing(c.waiting)) {
        if (c.waiting == Waiting::Refused)
            connection()->Execute(QStringLiteral("create trigger refuse before update on \"Tension\" "
                                                 "begin select raise(abort, 'refused'); end"));
        messages.answers = {MsgAnswer::Yes};
        switch (c.way) {
        case Way::Save:
            board->SaveToolButtonClick();
            break;
        case Way::Next:
            board->FindNextSpeedBtnClick();
            break;
        case Way::MainNext:
            frame->RightToolButtonClick();
            break;
        case Way::Switch:
            frame->CompressionTestDataSubMenuClick();
            break;
        case Way::Quit:
            frame->ExitSubMenuClick();
            EXPECT_EQ(quits, 0);
            EXPECT_TRUE(frame->isVisible());
            break;
        default:
            FAIL();
        }
        settle();
        // The question (保存 has none) and the reason, each once; nothing
        // else goes on.
        const QStringList shown = texts();
        const QStringList question = c.way == Way::Save ? QStringList() : QStringList{SaveQuestion};
        ASSERT_EQ(shown.size(), question.size() + 1) << shown.join('|').toStdString();
        EXPECT_EQ(shown.mid(0, question.size()), question);
        if (c.waiting == Waiting::TooShort)
            EXPECT_EQ(shown.last(), CurveTooShortText);
        else
            EXPECT_TRUE(shown.last().contains(QStringLiteral("refused"))) << shown.last().toStdString();
        // Nothing of it in the table, 试验日期 included, and nothing given
        // up: it waits on its row, its results pending there and on the board.
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(current(), waitingRow);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        EXPECT_FLOAT_EQ(AnalysisResult->fFm, waitingFm);
        EXPECT_EQ(q.FieldByName(QStringLiteral("最大力")).AsString(), waitingFmText);
        EXPECT_EQ(boardEdit("TensionTestData", QStringLiteral("最大力"))->text(), waitingFmText);
        EXPECT_EQ(q.FieldByName(QStringLiteral("断后标距")).AsString(), typedLu);
        // What the save wrote and the edit had not changed reads from the
        // table again, the curve and the results record included.
        EXPECT_EQ(changedColumns(q), waitingEdit);
        if (c.waiting == Waiting::Refused)
            connection()->Execute(QStringLiteral("drop trigger refuse"));
        // The next move's answer decides.
        messages.shown.clear();
        messages.answers = {answer};
    }
    switch (storesNothing(c.waiting) ? Way::Next : c.way) {
    case Way::First:
        board->FindFirstSpeedBtnClick();
        break;
    case Way::Prior:
        board->FindPriorSpeedBtnClick();
        break;
    case Way::Next:
        board->FindNextSpeedBtnClick();
        break;
    case Way::Last:
        board->FindLastSpeedBtnClick();
        break;
    case Way::MainPrior:
        frame->LeftToolButtonClick();
        break;
    case Way::MainNext:
        frame->RightToolButtonClick();
        break;
    case Way::Switch:
        frame->CompressionTestDataSubMenuClick();
        break;
    case Way::Quit:
        messages.answers = {answer, MsgAnswer::Yes};
        frame->ExitSubMenuClick();
        asked = {SaveQuestion, QuitQuestionText};
        EXPECT_EQ(quits, 1);
        break;
    case Way::QuickNew:
        board->QuickNewToolButtonClick();
        break;
    case Way::New: {
        const ScopedValue modal(TDataBoardFrame::RunModal, dialogSees);
        board->NewSubMenuClick();
        EXPECT_EQ(askedBeforeDialog, 1);
        break;
    }
    case Way::Open: {
        const ScopedValue modal(TDataBoardFrame::RunModal, dialogSees);
        board->OpenToolButtonClick();
        EXPECT_EQ(askedBeforeDialog, 1);
        break;
    }
    case Way::OfficeBatch:
        officeBatch();
        break;
    case Way::Delete:
        board->DeleteToolButtonClick();
        asked = {QStringLiteral("是否删除当前记录?")};
        break;
    case Way::DeleteAll:
        board->ToolButton1Click();
        asked = {QStringLiteral("是否删除改组的全部记录?")};
        break;
    case Way::Start:
        // A finished row asks the redo first; an untested one, stored by the
        // yes, asks it after the save.
        if (onFinished(c.waiting)) {
            messages.answers = {MsgAnswer::Yes, answer};
            asked = {RedoQuestion, SaveQuestion};
        } else {
            messages.answers = {answer, MsgAnswer::Yes};
            asked = c.yes ? QStringList{SaveQuestion, RedoQuestion} : QStringList{SaveQuestion};
        }
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load());
        endTest();
        break;
    case Way::QuitRefused:
        messages.answers = {MsgAnswer::No, MsgAnswer::No};
        frame->ExitSubMenuClick();
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(texts(), (QStringList{SaveQuestion, QuitQuestionText}));
        // Still waiting, on its row: nothing of it stored, and the next move asks.
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        EXPECT_EQ(current(), waitingRow);
        EXPECT_EQ(stored(), before);
        messages.shown.clear();
        messages.answers = {MsgAnswer::No};
        board->FindNextSpeedBtnClick();
        asked = {SaveQuestion};
        break;
    case Way::SetRecNo:
    case Way::SetFirst:
    case Way::SetClose: {
        // Whoever moves the set: the row is asked about before it is left.
        RecordSet &set = *MainDataModule->testADOQuery;
        try {
            if (c.way == Way::SetRecNo)
                set.SetRecNo(set.RecNo() == 1 ? 2 : 1);
            else if (c.way == Way::SetFirst)
                set.First();
            else
                set.Close();
        } catch (const RecordSetError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        break;
    }
    case Way::BrowseClick:
    case Way::BrowseSelectAll:
    case Way::BrowsePreview:
    case Way::BrowseEsc:
    case Way::BrowsePreviewRefused: {
        ASSERT_NE(BrowseData, nullptr);
        TBrowseData &browse = *BrowseData;
        ReportOutput *const savedOutput = reportOutput();
        PdfReportOutput output(root);
        setReportOutput(&output);
        const auto restore = qScopeGuard([&] {
            browse.close();
            setReportOutput(savedOutput);
        });
        // The batch preview's scratch template goes there.
        QDir().mkpath(root + "/Report");
        browse.show();
        DbGrid &grid = *browse.BrowseDBGrid;
        const int other = q.RecNo() == 1 ? 1 : 0;
        if (c.way == Way::BrowseClick) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                              grid.visualRect(grid.model()->index(other, 2)).center());
        } else if (c.way == Way::BrowseSelectAll) {
            browse.SelectAllBitBtnClick();
        } else if (c.way == Way::BrowseEsc) {
            QTest::keyClick(&grid, Qt::Key_Escape);
            EXPECT_FALSE(browse.isVisible());
            // Nothing of the board's row was thrown away: it still waits there.
            settle();
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_TRUE(bDataUnsaved);
            EXPECT_EQ(current(), waitingRow);
            EXPECT_EQ(q.FieldByName(QStringLiteral("最大力")).AsString(), waitingFmText);
            EXPECT_EQ(q.FieldByName(QStringLiteral("断后标距")).AsString(), typedLu);
            EXPECT_EQ(stored(), before);
            board->FindNextSpeedBtnClick();
        } else {
            for (int row = 0; row < q.RecordCount(); ++row)
                grid.selectionModel()->select(grid.model()->index(row, 1),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (c.way == Way::BrowsePreviewRefused) {
                const auto db = connection();
                db->Execute(QStringLiteral("create trigger refuse before update on \"Tension\" "
                                           "begin select raise(abort, 'refused'); end"));
            }
            browse.PrintViewBitBtnClick();
            if (c.way == Way::BrowsePreviewRefused) {
                // Asked once, nothing stored, nothing copied, no preview: the
                // test still waits on its row.
                const QStringList shown = texts();
                ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
                EXPECT_EQ(shown.first(), SaveQuestion);
                EXPECT_EQ(output.previews, 0);
                const auto db = connection();
                EXPECT_FALSE(db->Prepare(QStringLiteral("select * from \"tempTension\""))->Step());
                db->Execute(QStringLiteral("drop trigger refuse"));
                browse.close();
                settle();
                EXPECT_TRUE(bDataUnsaved);
                EXPECT_EQ(CurveInMemory(), waitingCurve);
                EXPECT_EQ(current(), waitingRow);
                EXPECT_EQ(stored(), before);
                return;
            }
            EXPECT_EQ(output.previews, 1);
        }
        break;
    }
    case Way::QuickNewWithoutSet:
    case Way::Save:
        break;
    }
    settle();
    const QStringList texts = this->texts();
    ASSERT_GE(texts.size(), asked.size()) << texts.join('|').toStdString();
    EXPECT_EQ(texts.mid(0, asked.size()), asked) << texts.join('|').toStdString();
    // Nothing asks twice: not the test end, not the analysis after an import
    // or a crop, not a moved point.
    if (c.way == Way::Start || c.way == Way::Next || c.way == Way::QuickNew)
        EXPECT_EQ(texts, asked);

    const bool deleting = c.way == Way::Delete || c.way == Way::DeleteAll;
    if (deleting && !c.yes) {
        // The delete's no keeps the row and its waiting test.
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        EXPECT_EQ(stored(), before);
        return;
    }
    EXPECT_FALSE(bDataUnsaved);
    // Whatever the rows still hold unposted goes in, as the next move or the quit would post it.
    PostPendingEdits();
    std::map<QString, Row> after = stored();

    // The rows the way did not touch.
    for (const QString &num : Specimens) {
        SCOPED_TRACE(num.toStdString());
        const bool deleted = c.way == Way::DeleteAll || (c.way == Way::Delete && num == waitingRow);
        if (deleted) {
            EXPECT_EQ(after.count(num), 0u);
            continue;
        }
        if (num != waitingRow)
            EXPECT_EQ(after[num], before.at(num));
    }
    // Nothing the deletes leave behind: no row of all-empty columns.
    if (c.way == Way::DeleteAll)
        for (const auto &[num, row] : after)
            EXPECT_FALSE(num.isEmpty()) << "a row without Num";
    // Given up with its row: the next 导入上次试验数据 brings back the test
    // before it, never the crop or the import nobody kept.
    if (deleting)
        EXPECT_EQ(copyBytes(), copyBeforeWait);

    if (!deleting) {
        const Row &row = after[waitingRow];
        const Row &was = before.at(waitingRow);
        const bool typed = typedDuringWait(c.waiting);
        if (c.way == Way::Start) {
            // Only the new test: its curve, results record and results.
            EXPECT_EQ(row.at("试验状态"), QByteArray("已完成"));
            EXPECT_NE(row.at("curve"), waitingCurve);
            EXPECT_NE(row.at("curve"), was.at("curve"));
            EXPECT_NEAR(storedFm(row), 40.0f, 0.5f);
            EXPECT_NEAR(row.at("最大力").toDouble(), storedFm(row), 0.01);
        } else if (c.yes) {
            // A change to the analysis alone leaves the stored curve byte for byte.
            EXPECT_EQ(row.at("curve"), movedPm(c.waiting) ? was.at("curve") : waitingCurve);
            EXPECT_EQ(row.at("试验状态"), QByteArray("已完成"));
            if (!storesNothing(c.waiting))
                EXPECT_EQ(row.at("试验日期"), DateToStr(saveDate).toUtf8());
            EXPECT_EQ(QString::fromUtf8(row.at("最大力")), waitingFmText);
            EXPECT_FLOAT_EQ(storedFm(row), waitingFm);
            // The length after fracture the curve gave is the test's.
            EXPECT_EQ(QString::fromUtf8(row.at("断后标距")), typedLu);
            if (movedPm(c.waiting)) {
                // The moved point whole: its record beside its results and the inputs kept.
                EXPECT_EQ(row.at("analysis"), waitingRecord);
                EXPECT_EQ(QString::fromUtf8(row.at("抗拉强度")), waitingRm);
                for (const char *input : {"面积", "原始标距", "断后伸长率"})
                    EXPECT_EQ(row.at(input), was.at(input)) << input;
            }
            // Stored as a first save stores it.
            if (storesNothing(c.waiting)) {
                EXPECT_EQ(row.at("试验日期"), DateToStr(QDate(2007, 3, 1)).toUtf8());
                for (const char *input : {"面积", "原始标距"})
                    EXPECT_EQ(row.at(input), was.at(input)) << input;
            }
        } else {
            // Given up whole: what the table held, and what was typed with
            // what it computes on the stored row (Lo 50: Lu 60 gives A 20).
            Row expected = was;
            if (typed) {
                expected["断后标距"] = typedLu.toUtf8();
                expected["断后伸长率"] = QByteArray("20.0");
            }
            EXPECT_EQ(row, expected);
        }
        if (typed) {
            EXPECT_EQ(QString::fromUtf8(row.at("断后标距")), typedLu);
            EXPECT_EQ(QString::fromUtf8(row.at("断后伸长率")), typedA);
        }
    }

    // The board shows the row it stands on as stored.
    const bool boardLooked =
        storesNothing(c.waiting) || (c.way != Way::Quit && c.way != Way::Switch && c.way != Way::DeleteAll);
    if (boardLooked && !current().isEmpty()) {
        const Row &shown = after[current()];
        SCOPED_TRACE(current().toStdString());
        if (shown.at("curve").isEmpty())
            EXPECT_EQ(nCurveCount.load(), 0);
        else
            EXPECT_EQ(CurveInMemory(), shown.at("curve"));
        EXPECT_FLOAT_EQ(AnalysisResult->fFm, storedFm(shown));
        for (const char *column : {"最大力", "断后标距", "断后伸长率"}) {
            DbEdit *edit = boardEdit("TensionTestData", QString::fromUtf8(column));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QString::fromUtf8(shown.at(column))) << column;
        }
    }
    if (movedPm(c.waiting)) {
        // Shown again, the moved row reads on both boards as it is stored.
        openTheFour();
        goTo(waitingRow);
        const QString fm = QString::fromUtf8(after[waitingRow].at("最大力"));
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).LoadLabel->text(), fm);
        EXPECT_EQ(boardEdit("TensionTestData", QStringLiteral("最大力"))->text(), fm);
        EXPECT_FLOAT_EQ(AnalysisResult->fFm, storedFm(after[waitingRow]));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WaitingTestWaysOut, ::testing::ValuesIn(waysOut()),
                         [](const ::testing::TestParamInfo<WayOut> &info) {
                             const WayOut &c = info.param;
                             return std::string(WayNames[int(c.way)]) + WaitingNames[int(c.waiting)] +
                                    (c.yes ? "Yes" : "No");
                         });

} // namespace ways_out

namespace ways_out {

// A value typed into the board and not yet left, no test waiting: each way
// out of the row or the board takes it into the row as leaving the edit
// would, with what its Enter computes from it (Lo 50: A 20.0). A save the
// table refuses keeps it pending, for the next save.
enum class Leave { Switch, Next, Open, RefusedSave };

class TypedValueLeftBehind : public WaysOutFixture, public ::testing::WithParamInterface<Leave>
{
};

TEST_P(TypedValueLeftBehind, IsStoredWithItsRow)
{
    startWith(0);
    openSpecimens();
    goTo(QStringLiteral("w3"));
    DbEdit *lu = boardEdit("TensionTestData", QStringLiteral("断后标距"));
    ASSERT_NE(lu, nullptr);
    lu->setFocus();
    lu->selectAll();
    QTest::keyClicks(lu, QStringLiteral("60"));
    messages.shown.clear();
    switch (GetParam()) {
    case Leave::Switch:
        frame->CompressionTestDataSubMenuClick();
        break;
    case Leave::Next:
        board->FindNextSpeedBtnClick();
        break;
    case Leave::Open:
        openTheFour();
        break;
    case Leave::RefusedSave: {
        QTest::keyClick(lu, Qt::Key_Return);
        const Row w3 = stored()[QStringLiteral("w3")];
        const RecordSet &q = *MainDataModule->testADOQuery;
        const std::string typed = changedColumns(q);
        connection()->Execute(QStringLiteral("create trigger refuse before update on \"Tension\" "
                                             "begin select raise(abort, 'refused'); end"));
        board->SaveToolButtonClick();
        connection()->Execute(QStringLiteral("drop trigger refuse"));
        EXPECT_EQ(texts().size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(stored()[QStringLiteral("w3")], w3);
        EXPECT_EQ(changedColumns(q), typed);
        EXPECT_EQ(q.FieldByName(QStringLiteral("断后标距")).AsString(), QStringLiteral("60.0"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("断后伸长率")).AsString(), QStringLiteral("20.0"));
        messages.shown.clear();
        board->SaveToolButtonClick();
        break;
    }
    }
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    const Row w3 = stored()[QStringLiteral("w3")];
    EXPECT_EQ(w3.at("断后标距"), QByteArray("60.0"));
    EXPECT_EQ(w3.at("断后伸长率"), QByteArray("20.0"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TypedValueLeftBehind,
                         ::testing::Values(Leave::Switch, Leave::Next, Leave::Open, Leave::RefusedSave));

} // namespace ways_out

namespace ways_out {

// A test that waits with no row (its batch deleted, then an import): no way
// stores it into a row that existed before. The board's show, quick new and
// new carry it into the row they make, unasked, and from then on it belongs
// to that row: its results are what the automatic analysis of its curve on
// that row gives (on the tension board, what importing the curve onto such a
// row stores), its stress and strain follow the row's area and gauge length,
// all pending there; open and the quit ask before anything else. Carried, yes
// stores the test whole, no gives the row back as it was made.
//
// With the batch deleted and no test waiting, the operator's change to the
// curve left in memory (自动分析, an up-down step, 删除所有点 on the set
// opened empty) is made there only, and 裁剪曲线点 after 自动分析 is refused:
// no test waits, and quick new then 保存 store no curve into the new row and
// ask nothing.
//
// A test imported (导入上次试验数据) with no row shown, the set closed or
// opened empty: the analysis board lists its points with their indexes and
// values, an up-down steps from the point's index, and quick new then 保存
// store the point where the operator put it.
enum class WithoutRow {
    Analyse,
    Reopen,
    QuickNew,
    New,
    OpenYes,
    OpenNo,
    QuitYes,
    AutoAnalysis,
    UpDown,
    DeletePoints,
    Crop,
    StepClosed,
    StepEmptySet
};
const char *const WithoutRowNames[] = {"Analyse", "Reopen",     "QuickNew",     "New",    "OpenYes",
                                       "OpenNo",  "QuitYes",    "AutoAnalysis", "UpDown", "DeletePoints",
                                       "Crop",    "StepClosed", "StepEmptySet"};
bool changeWithNoRow(WithoutRow way)
{
    return way == WithoutRow::AutoAnalysis || way == WithoutRow::UpDown || way == WithoutRow::DeletePoints ||
           way == WithoutRow::Crop;
}
bool stepInWait(WithoutRow way)
{
    return way == WithoutRow::StepClosed || way == WithoutRow::StepEmptySet;
}

// The board of the test: the tension board's import, or a test that ended
// with no set open on another board.
enum class Board {
    Tension,
    Compression,
    Peel,
    Rubber,
    Scaffolding,
    Slippage,
    AdhesiveShear,
    Bend,
    SteelBars,
    Cupping
};
const char *const BoardNames[] = {"",         "Compression",   "Peel", "Rubber",    "Scaffolding",
                                  "Slippage", "AdhesiveShear", "Bend", "SteelBars", "Cupping"};

// What a board's row holds for the carried test, and what the carry fills.
struct CarryBoard
{
    int32_t code;
    void (TMainFrame::*show)(); // null: the tension board's batch
    const char *table;
    const char *fmColumn;
    // Quick new's carried values by their index, and the new-specimen
    // dialog's row, both as the row's inputs.
    std::vector<std::pair<size_t, const char *>> carried;
    std::vector<std::pair<const char *, const char *>> made;
    // The row's area and gauge length (the bend's span); 0 where the row's
    // inputs give none, and the curve's stress or strain is then 0.
    float area, gauge;
    // Results the carry computes from the row's inputs.
    std::vector<const char *> filled;
};

const CarryBoard &carryBoard(Board board)
{
    static const CarryBoard boards[] = {
        {1,
         nullptr,
         "Tension",
         "最大力",
         {{7, "50.00"}, {8, "40"}},
         {{"面积", "50.00"}, {"原始标距", "40"}},
         50,
         40,
         {"最大力", "抗拉强度", "弹性模量", "最大力总伸长率", "规定非比例延伸强度", "规定非比例延伸强度1",
          "规定总延伸强度"}},
        {2,
         &TMainFrame::CompressionTestDataSubMenuClick,
         "Compress",
         "最大压缩力",
         {{5, "50.00"}, {6, "40"}},
         {{"面积", "50.00"}, {"原始标距", "40"}},
         50,
         40,
         {"最大压缩力", "抗压强度", "弹性模量"}},
        // The stretch from 0.5 to 2.5 mm of a 25 mm strip.
        {6,
         &TMainFrame::PeelTestDataSubMenuClick,
         "Peel",
         "最大力",
         {{2, "25"}, {3, "0.5"}, {4, "2.5"}},
         {{"宽度", "25"}, {"剥离开始点", "0.5"}, {"剥离结束点", "2.5"}},
         0,
         0,
         {"最大力", "平均力", "最大剥离强度", "平均剥离强度"}},
        // 1 MPa and 1 mm on a 10 by 2 mm strip of 20 mm: its area is 20 mm².
        {11,
         &TMainFrame::RubberTensionTestDataSubMenuClick,
         "RubberTension",
         "最大力",
         {},
         {{"宽度", "10"}, {"厚度", "2"}, {"原始标距", "20"}, {"规定应力", "1"}, {"规定伸长", "1"}},
         20,
         20,
         {"拉伸强度", "定应力伸长率", "定伸应力"}},
        {13,
         &TMainFrame::MetalScaffoldingTestDataSubMenuClick,
         "MetalScaffolding",
         "最大力",
         {},
         {{"L1", "10"}, {"L3", "30"}, {"Δ2", "1"}},
         0,
         0,
         {"Δ1", "Δ3", "L2"}},
        {15,
         &TMainFrame::SlippageTestDataSubMenuClick,
         "Slippage",
         "最大力",
         {{3, "10"}, {4, "20"}},
         {},
         0,
         0,
         {"△S1", "△S2"}},
        // A joint 10 wide and 5 long: 50 mm².
        {12,
         &TMainFrame::AdhesiveShearTestDataSubMenuClick,
         "AdhesiveShear",
         "最大力",
         {},
         {{"宽度", "10"}, {"长度", "5"}},
         50,
         0,
         {"最大力", "拉伸剪切强度"}},
        {3,
         &TMainFrame::BendTestDataSubMenuClick,
         "Bend",
         "最大力",
         {},
         {{"形状", "板材"}, {"尺寸1", "10"}, {"尺寸2", "5"}, {"跨距", "100"}},
         0,
         100,
         {"最大力", "抗弯强度"}},
        {14,
         &TMainFrame::SteelBarsTestDataSubMenuClick,
         "SteelBars",
         "最大力",
         {},
         {{"面积", "50.00"}, {"原始标距", "40"}},
         50,
         40,
         {"最大力", "抗拉强度"}},
        // Its analysis computes nothing.
        {17, &TMainFrame::MetalsCuppingTestDataSubMenuClick, "MetalsCupping", "杯突值", {}, {}, 0, 0, {}},
    };
    return boards[int(board)];
}

struct WithoutRowCase
{
    WithoutRow way;
    bool yes;
    Board board = Board::Tension;
    // P2 moved by its up-down while the test waited, in the stress-strain plane.
    bool movedP2 = false;
    friend void PrintTo(const WithoutRowCase &c, std::ostream *os)
    {
        *os << BoardNames[int(c.board)] << WithoutRowNames[int(c.way)] << (c.yes ? "Yes" : "No")
            << (c.movedP2 ? "MovedP2" : "");
    }
};

class WaitingTestWithoutRow : public WaysOutFixture, public ::testing::WithParamInterface<WithoutRowCase>
{
};

// The results record of 自动分析 on the carried test's row against the
// carry's: the same, but for values the board takes back from the texts
// written into the row (the carry writes them into empty cells, the analysis
// rewrites them unchanged and keeps its own), which agree to their digits.
void expectSameResults(const ANALYSISRESULT &analysed, const ANALYSISRESULT &carried)
{
    const QByteArray a = AnalysisResultBytes(analysed), b = AnalysisResultBytes(carried);
    ASSERT_EQ(a.size(), b.size());
    for (int at = 0; at + 4 <= a.size(); at += 4) {
        if (a.mid(at, 4) == b.mid(at, 4))
            continue;
        float x = 0, y = 0;
        std::memcpy(&x, a.constData() + at, 4);
        std::memcpy(&y, b.constData() + at, 4);
        EXPECT_TRUE(std::isnormal(x) && std::isnormal(y) && std::abs(x - y) <= 1e-4f * std::abs(y))
            << "byte " << at << ": " << x << " against " << y;
    }
}

TEST_P(WaitingTestWithoutRow, IsCarriedIntoANewRowOrAskedAboutNeverStoredOverAnother)
{
    const WithoutRow way = GetParam().way;
    const bool yes = GetParam().yes;
    const Board kind = GetParam().board;
    const bool movedP2 = GetParam().movedP2;
    const CarryBoard &on = carryBoard(kind);
    const bool compression = kind == Board::Compression;
    const bool areaAndGauge = kind == Board::Tension || compression;
    const QString table = QString::fromUtf8(on.table);
    const char *const boardName = compression ? "CompressionTestData" : "TensionTestData";
    const QString fmColumn = QString::fromUtf8(on.fmColumn);
    startWith(0);
    // No preprocessing: the automatic analysis leaves the curve as it is.
    const ScopedValue cutSpine(SysPara->bCurveCutSpine, false);
    const ScopedValue inter(SysPara->bCurveInter, false);
    const ScopedValue slipMean(SysPara->bCurveSlipMean, false);
    // Pt within the 60 points of the import (2 % of Le).
    const ScopedValue rt(AnalysisPara->Rt, 2.0);
    const ScopedValue stressStrain(SysPara->StressStrainCurve, movedP2);
    const ScopedValue twoPoints(AnalysisPara->ModulusMethod);
    if (movedP2)
        AnalysisPara->ModulusMethod = 1;
    {
        // A finished specimen of another batch: the first row of the whole table.
        const auto db = connection();
        db->Execute(QStringLiteral("INSERT INTO %1 (\"Num\", \"批号\", \"试验状态\", %2, curve) "
                                   "VALUES ('x1', 'B0', '已完成', '12.00', ?)")
                        .arg(DbConnection::QuoteName(table), DbConnection::QuoteName(fmColumn)),
                    {RisingCurveOf(90, 1.0f)});
    }
    if (on.show) {
        (frame.get()->*on.show)();
        settle();
        board = DataBoardOf(on.code);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->TableName(), table);
    } else {
        openSpecimens();
    }
    messages.answers = {MsgAnswer::Yes};
    board->ToolButton1Click();
    settle();
    ASSERT_FALSE(MainDataModule->testADOQuery->Active());
    if (changeWithNoRow(way)) {
        const int32_t points = nCurveCount.load();
        ASSERT_GE(points, 2);
        ANALYSISRESULT &r = *AnalysisResult;
        switch (way) {
        case WithoutRow::AutoAnalysis:
            AnalyzeData->AutoCalculateSpeedBtnClick();
            EXPECT_GT(r.fFm, 1.0f);
            break;
        case WithoutRow::UpDown: {
            TAnalyzeData::PointRow &pm = AnalyzeData->Row(BoardPoint::Pm);
            pm.StaticText->setText(QStringLiteral("100"));
            pm.UpDown->Step(false);
            EXPECT_EQ(r.nPm, 99);
            break;
        }
        case WithoutRow::DeletePoints: {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from \"Tension\" where \"Num\" = 'none'"));
            q.Open();
            r.nPm = 10;
            r.fFm = 5;
            r.bPmShown = true;
            AnalyzeData->DeletePointSpeedBtnClick();
            EXPECT_EQ(r.nPm, 0);
            EXPECT_FALSE(r.bPmShown);
            break;
        }
        case WithoutRow::Crop: {
            // Drawn again by the analysis: still nobody's curve, the crop
            // refuses it and the previous-test copy stays.
            AnalyzeData->AutoCalculateSpeedBtnClick();
            const QByteArray curve = CurveInMemory();
            const QByteArray copy = copyBytes();
            messages.shown.clear();
            messages.inputs = {QStringLiteral("20")};
            DispCurve->ClearSpeedBtnClick();
            EXPECT_EQ(texts(), QStringList{QStringLiteral("裁剪点数超过了曲线的点数，曲线未裁剪!")});
            EXPECT_EQ(CurveInMemory(), curve);
            EXPECT_EQ(copyBytes(), copy);
            break;
        }
        default:
            FAIL();
        }
        EXPECT_FALSE(bDataUnsaved);
        const Row x1 = stored(table).at(QStringLiteral("x1"));
        const QString made = quickNewAndSave();
        ASSERT_FALSE(made.isEmpty());
        const std::map<QString, Row> after = stored(table);
        EXPECT_EQ(after.at(QStringLiteral("x1")), x1);
        const Row &row = after.at(made);
        EXPECT_TRUE(row.at("curve").isEmpty());
        EXPECT_EQ(row.at("试验状态"), QByteArray("未完成"));
        EXPECT_TRUE(row.at(fmColumn).isEmpty());
        EXPECT_EQ(nCurveCount.load(), 0);
        return;
    }
    if (stepInWait(way)) {
        if (way == WithoutRow::StepEmptySet) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"Num\" = 'none'")
                         .arg(DbConnection::QuoteName(table)));
            q.Open();
            ASSERT_FALSE(q.HasCurrentRow());
        }
        if (on.show) {
            // The board brings back the previous test: the import's 60 points.
            for (int32_t i = 0; i < 60; ++i) {
                LoadCurve[i] = i < 40 ? 0.75f * float(i) : 30.0f - float(i - 40);
                DeforCurve[i] = 0.05f * float(i);
                StrokeCurve[i] = 0.1f * float(i);
                TimeCurve[i] = 0.2f * float(i);
            }
            KeepPreviousCurve(60);
            nCurveCount = 0;
        }
        import();
        ASSERT_TRUE(bDataUnsaved);
        ASSERT_EQ(WaitingTest::Row(), 0);
        // 自动分析 of the restored curve, in the wait.
        if (on.show)
            AnalyzeData->AutoCalculateSpeedBtnClick();
        const ANALYSISRESULT &r = *AnalysisResult;
        // Every point listed at its index with its force, the points the
        // analysis found and the ones it did not.
        struct Listed
        {
            BoardPoint point;
            int32_t ANALYSISRESULT::*index;
            float ANALYSISRESULT::*force;
        };
        using A = ANALYSISRESULT;
        for (const Listed &p :
             {Listed{BoardPoint::Pm, &A::nPm, &A::fFm}, Listed{BoardPoint::PeL, &A::nPeL, &A::fFeL},
              Listed{BoardPoint::Pp, &A::nPp, &A::fFp}, Listed{BoardPoint::Pt, &A::nPt, &A::fFt},
              Listed{BoardPoint::P1, &A::nP1, &A::fF1}, Listed{BoardPoint::P2, &A::nP2, &A::fF2}}) {
            SCOPED_TRACE(TAnalyzeData::PointName(p.point).toStdString());
            const TAnalyzeData::PointRow &listed = AnalyzeData->Row(p.point);
            const float force = r.*p.force;
            EXPECT_EQ(listed.StaticText->text(), PointIndexText(r.*p.index));
            EXPECT_EQ(listed.LoadLabel->text(), force > 0.0001f ? FormatFixed(double(force), 2) : QString());
        }
        const int32_t pm = r.nPm;
        EXPECT_EQ(pm, 40);
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).StaticText->text(), QStringLiteral("40"));
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).LoadLabel->text(), QStringLiteral("30.00"));
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).DeforLabel->text(), QStringLiteral("2.000"));
        EXPECT_GE(r.nP2, 1);

        // One click on Pm's up arrow: the next sample after the peak.
        AnalyzeData->Row(BoardPoint::Pm).UpDown->UpButton->click();
        EXPECT_EQ(r.nPm, pm + 1);
        EXPECT_EQ(r.fFm, LoadCurve[pm + 1]);
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).StaticText->text(), QString::number(pm + 1));
        EXPECT_EQ(AnalyzeData->Row(BoardPoint::Pm).LoadLabel->text(), QStringLiteral("29.00"));

        const QString made = quickNewAndSave();
        ASSERT_FALSE(made.isEmpty());
        const Row row = stored(table).at(made);
        EXPECT_EQ(row.at("试验状态"), QByteArray("已完成"));
        EXPECT_FALSE(row.at("curve").isEmpty());
        ANALYSISRESULT record{};
        ASSERT_TRUE(LoadResultsFromRecord(record, row.at("analysis")));
        EXPECT_EQ(record.nPm, pm + 1);
        EXPECT_EQ(record.fFm, 29.0f);
        EXPECT_EQ(row.at(fmColumn), QByteArray("29.00"));
        return;
    }
    if (on.show) {
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        TestCtrl->AutoRunImageClick();
        ASSERT_TRUE(bTestRunning.load());
        endTest();
        settle();
    } else {
        import();
    }
    if (movedP2) {
        // From 60 % of Pm (sample 24) to sample 30, on the straight part.
        TAnalyzeData::PointRow &p2 = AnalyzeData->Row(BoardPoint::P2);
        p2.StaticText->setText(QStringLiteral("29"));
        p2.UpDown->Step(true);
        ASSERT_EQ(AnalysisResult->nP2, 30);
    }
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(WaitingTest::Row(), 0);
    const QByteArray waitingCurve = CurveInMemory();
    const int32_t samples = nCurveCount.load();
    // Force, deformation, displacement, time, stress and strain of each sample.
    std::vector<std::vector<float>> waitingChannels;
    for (int32_t i = 0; i < samples; ++i)
        waitingChannels.push_back(
            {LoadCurve[i], DeforCurve[i], StrokeCurve[i], TimeCurve[i], StressCurve[i], StrainCurve[i]});
    const Row x1 = stored(table)[QStringLiteral("x1")];
    messages.shown.clear();

    bool dialogRan = false;
    // The new row's inputs: quick new's carried ones, or the dialog's.
    std::vector<QString> carried = board->strCarriedValues;
    for (const auto &[at, text] : on.carried)
        carried[at] = QString::fromUtf8(text);
    const ScopedValue carriedValues(board->strCarriedValues, carried);
    int newRows = 0;
    const auto newDialog = [&](QDialog &dialog) {
        dialogRan = true;
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        const QString num = QStringLiteral("n%1").arg(++newRows);
        QString columns, values;
        for (const auto &[column, text] : on.made) {
            columns += QStringLiteral(", ") + DbConnection::QuoteName(QString::fromUtf8(column));
            values += QStringLiteral(", '%1'").arg(QString::fromUtf8(text));
        }
        const auto db = connection();
        db->Execute(QStringLiteral(
                        "INSERT INTO %1 (\"Num\", \"批号\", \"试验状态\"%2) VALUES ('%3', 'B9', '未完成'%4)")
                        .arg(DbConnection::QuoteName(table), columns, num, values));
        RecordSet &q = *MainDataModule->testADOQuery;
        q.SetConnection(MainDataModule->MainADOConnection);
        q.SetSQL(
            QStringLiteral("select * from %1 where \"Num\" = '%2'").arg(DbConnection::QuoteName(table), num));
        q.Open();
        board->nRecordCount = q.RecordCount();
        static_cast<TNewTable &>(dialog).CommittedCount = 1;
        return int(QDialog::Accepted);
    };
    const auto openDialog = [&](QDialog &) {
        dialogRan = true;
        return int(QDialog::Rejected);
    };
    switch (way) {
    case WithoutRow::Analyse:
        frame->AnalyseToolButtonClick();
        break;
    case WithoutRow::Reopen:
        board->QuitSpeedBtnClick();
        settle();
        frame->TestDataToolButtonClick();
        break;
    case WithoutRow::QuickNew:
        board->QuickNewToolButtonClick();
        break;
    case WithoutRow::New: {
        const ScopedValue modal(TDataBoardFrame::RunModal, newDialog);
        board->NewSubMenuClick();
        EXPECT_TRUE(dialogRan);
        break;
    }
    case WithoutRow::OpenYes:
    case WithoutRow::OpenNo: {
        const ScopedValue modal(TDataBoardFrame::RunModal, openDialog);
        messages.answers = {way == WithoutRow::OpenYes ? MsgAnswer::Yes : MsgAnswer::No};
        board->OpenToolButtonClick();
        break;
    }
    case WithoutRow::QuitYes:
        messages.answers = {MsgAnswer::Yes};
        frame->ExitSubMenuClick();
        break;
    default:
        FAIL();
    }
    settle();
    EXPECT_EQ(stored(table)[QStringLiteral("x1")], x1);

    if (way == WithoutRow::QuitYes) {
        // Nowhere to store it: said so, and the program stays open with the test.
        EXPECT_EQ(texts(), (QStringList{SaveQuestion, QStringLiteral("请先打开试样数据集!")}));
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        return;
    }
    if (way == WithoutRow::OpenYes) {
        // Nowhere to store it: said so, nothing opened, the test still waits.
        EXPECT_EQ(texts(), (QStringList{SaveQuestion, QStringLiteral("请先打开试样数据集!")}));
        EXPECT_FALSE(dialogRan);
        EXPECT_TRUE(bDataUnsaved);
        EXPECT_EQ(CurveInMemory(), waitingCurve);
        return;
    }
    if (way == WithoutRow::OpenNo) {
        EXPECT_EQ(texts(), QStringList{SaveQuestion});
        EXPECT_TRUE(dialogRan);
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(nCurveCount.load(), 0);
        if (on.show) {
            // A test end given up stays the previous test, to be brought back.
            EXPECT_EQ(nPrevCurveCount.load(), samples);
            for (int32_t i = 0; i < samples; ++i)
                EXPECT_EQ((std::vector<float>{PrevLoadCurve[i], PrevDeforCurve[i], PrevStrokeCurve[i],
                                              PrevTimeCurve[i], PrevStressCurve[i], PrevStrainCurve[i]}),
                          waitingChannels[size_t(i)])
                    << i;
        }
        return;
    }
    // Carried unasked into the row made for it, which it now belongs to.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    ASSERT_TRUE(bDataUnsaved);
    const QString made = current();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_NE(made, QStringLiteral("x1"));
    EXPECT_EQ(WaitingTest::Row(), MainDataModule->testADOQuery->Bookmark());
    // Its curve: force, deformation, displacement and time as the test left
    // them, stress and strain on the row's area and gauge length, 0 where
    // its inputs give none (never over the specimen before).
    const float k = SysPara->CurMaxLoad > 5 ? 1000.0f : 1.0f;
    for (int32_t i = 0; i < samples; ++i) {
        SCOPED_TRACE(i);
        std::vector<float> expected = waitingChannels[size_t(i)];
        expected[4] = on.area > 0 ? float(k * double(LoadCurve[i]) / on.area) : 0.0f;
        expected[5] = on.gauge > 0 ? float(double(DeforCurve[i]) * 100 / on.gauge) : 0.0f;
        EXPECT_EQ((std::vector<float>{LoadCurve[i], DeforCurve[i], StrokeCurve[i], TimeCurve[i],
                                      StressCurve[i], StrainCurve[i]}),
                  expected);
    }
    const QByteArray carriedCurve = CurveInMemory();

    // Its results on the new row's inputs, pending in the row and shown by the board.
    const ANALYSISRESULT carriedResults = *AnalysisResult;
    if (movedP2) {
        // P2 where the operator left it, read off the row's curve; P1 found
        // again there; the slope through both in force per mm, whichever
        // chart is shown.
        const ANALYSISRESULT &c = carriedResults;
        EXPECT_EQ(c.nP2, 30);
        EXPECT_FLOAT_EQ(c.fR2, StressCurve[30]);
        EXPECT_FLOAT_EQ(c.fE2, StrainCurve[30]);
        EXPECT_FLOAT_EQ(c.fR1, StressCurve[c.nP1]);
        EXPECT_FLOAT_EQ(c.fE1, StrainCurve[c.nP1]);
        EXPECT_FLOAT_EQ(c.fElasticSlope, float((double(c.fF2) - c.fF1) / (double(c.fD2) - c.fD1)));
        EXPECT_FLOAT_EQ(c.fRp, float(1000.0 * c.fFp / 50));
        EXPECT_FLOAT_EQ(c.fEp, StrainCurve[c.nPp]);
    }
    const RecordSet &q = *MainDataModule->testADOQuery;
    const auto pending = [&q](const char *column) {
        return q.FieldByName(QString::fromUtf8(column)).AsString();
    };
    // The row's texts but its curve and results record.
    const auto pendingRow = [&q] {
        std::map<QString, QString> texts;
        for (int c = 0; c < q.FieldCount(); ++c)
            if (q.Fields(c).FieldName() != QStringLiteral("curve") &&
                q.Fields(c).FieldName() != QStringLiteral("analysis"))
                texts[q.Fields(c).FieldName()] = q.Fields(c).AsString();
        return texts;
    };
    std::map<QString, QString> shownResults;
    for (const char *column : on.filled)
        shownResults[QString::fromUtf8(column)] = pending(column);
    for (const auto &[column, text] : shownResults)
        EXPECT_FALSE(text.isEmpty()) << column.toStdString();
    if (kind == Board::Peel) {
        // The stretch from the row's 0.5 to 2.5 mm.
        EXPECT_FLOAT_EQ(carriedResults.fWidth, 25.0f);
        EXPECT_EQ(carriedResults.nPinit, 50);
        EXPECT_EQ(carriedResults.nPend, 250);
    }
    if (areaAndGauge) {
        EXPECT_FLOAT_EQ(LoadShared(carriedResults.fSo), 50.0f);
        EXPECT_FLOAT_EQ(LoadShared(carriedResults.fLo), 40.0f);
        EXPECT_GT(carriedResults.fFm, 1.0f);
        EXPECT_NEAR(carriedResults.fRm, k * carriedResults.fFm / 50.0f, 5.0f);
        EXPECT_GT(carriedResults.fElasticSlope, 0.0f);
        const QString rmColumn = compression ? QStringLiteral("抗压强度") : QStringLiteral("抗拉强度");
        EXPECT_NEAR(shownResults.at(fmColumn).toDouble(), carriedResults.fFm, 0.01);
        EXPECT_NEAR(shownResults.at(rmColumn).toDouble(), carriedResults.fRm, 0.5);
        // E over the gauge length on the new row's area.
        const double e = shownResults.at(QStringLiteral("弹性模量")).toDouble();
        EXPECT_GT(e, 0.0);
        const double gauge = e * 50.0 / carriedResults.fElasticSlope;
        EXPECT_TRUE(std::abs(gauge - carriedResults.fLe) < 0.1 * gauge ||
                    std::abs(gauge - 40.0) < 0.1 * gauge)
            << gauge;
        for (const auto &[column, text] : shownResults) {
            DbEdit *edit = boardEdit(boardName, column);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), text) << column.toStdString();
        }
    }
    const Row asMade = stored(table).at(made);
    EXPECT_TRUE(asMade.at(fmColumn).isEmpty());
    if (areaAndGauge)
        EXPECT_EQ(asMade.at("面积"), QByteArray("50.00"));

    // 自动分析 of the same curve on this row stores the same (but the point
    // the operator moved, which it finds again).
    const std::map<QString, QString> carriedRow = pendingRow();
    ASSERT_NE(AnalyzeData, nullptr);
    if (!movedP2) {
        AnalyzeData->AutoCalculateSpeedBtnClick();
        expectSameResults(*AnalysisResult, carriedResults);
    }
    const ANALYSISRESULT storedResults = *AnalysisResult;
    EXPECT_EQ(pendingRow(), carriedRow);
    EXPECT_EQ(CurveInMemory(), carriedCurve);

    // The next way out asks about it there: yes stores it there whole, no
    // gives the row back as it was made.
    messages.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    MainDataModule->testADOQuery->Close();
    settle();
    EXPECT_EQ(texts(), QStringList{SaveQuestion});
    EXPECT_FALSE(bDataUnsaved);
    const std::map<QString, Row> after = stored(table);
    EXPECT_EQ(after.at(QStringLiteral("x1")), x1);
    const Row &row = after.at(made);
    if (!yes) {
        EXPECT_EQ(row, asMade);
        return;
    }
    EXPECT_EQ(row.at("curve"), carriedCurve);
    EXPECT_EQ(row.at("试验状态"), QByteArray("已完成"));
    if (areaAndGauge) {
        EXPECT_EQ(row.at("面积"), QByteArray("50.00"));
        EXPECT_EQ(row.at("原始标距"), QByteArray("40"));
    }
    ANALYSISRESULT record{};
    ASSERT_TRUE(LoadResultsFromRecord(record, row.at("analysis")));
    EXPECT_EQ(AnalysisResultBytes(record), AnalysisResultBytes(storedResults));
    for (const auto &[column, text] : shownResults)
        EXPECT_EQ(QString::fromUtf8(row.at(column)), text) << column.toStdString();

    if (kind == Board::Tension && !movedP2 && (way == WithoutRow::QuickNew || way == WithoutRow::New)) {
        // The same curve imported onto a row made the same way stores the
        // same: every column but the key, the curve and the results record.
        messages.shown.clear();
        if (way == WithoutRow::New) {
            const ScopedValue modal(TDataBoardFrame::RunModal, newDialog);
            board->NewSubMenuClick();
        } else {
            board->QuickNewToolButtonClick();
        }
        settle();
        const QString imported = current();
        ASSERT_FALSE(imported.isEmpty());
        ASSERT_NE(imported, made);
        import();
        board->SaveToolButtonClick();
        settle();
        EXPECT_FALSE(bDataUnsaved);
        const Row reference = stored(table).at(imported);
        for (const auto &[column, bytes] : row)
            if (column != QStringLiteral("Num"))
                EXPECT_EQ(bytes, reference.at(column)) << column.toStdString();
    }
}

std::vector<WithoutRowCase> withoutRowCases()
{
    std::vector<WithoutRowCase> all;
    for (WithoutRow way : {WithoutRow::Analyse, WithoutRow::Reopen, WithoutRow::QuickNew, WithoutRow::New})
        for (bool yes : {true, false})
            all.push_back({way, yes});
    all.push_back({WithoutRow::OpenYes, true});
    all.push_back({WithoutRow::OpenNo, false});
    all.push_back({WithoutRow::QuitYes, true});
    for (WithoutRow way : {WithoutRow::Reopen, WithoutRow::QuickNew, WithoutRow::New})
        all.push_back({way, true, Board::Compression});
    all.push_back({WithoutRow::New, false, Board::Compression});
    all.push_back({WithoutRow::OpenNo, false, Board::Compression});
    all.push_back({WithoutRow::QuickNew, true, Board::Peel});
    all.push_back({WithoutRow::New, true, Board::Rubber});
    all.push_back({WithoutRow::New, true, Board::AdhesiveShear});
    all.push_back({WithoutRow::New, true, Board::Scaffolding});
    all.push_back({WithoutRow::QuickNew, true, Board::Slippage});
    all.push_back({WithoutRow::QuickNew, true, Board::Tension, true});
    for (WithoutRow way :
         {WithoutRow::AutoAnalysis, WithoutRow::UpDown, WithoutRow::DeletePoints, WithoutRow::Crop})
        all.push_back({way, true});
    for (Board board : {Board::Tension, Board::Compression})
        for (WithoutRow way : {WithoutRow::StepClosed, WithoutRow::StepEmptySet})
            all.push_back({way, true, board});
    return all;
}

// ✂ cuts a curve that a row or a waiting test holds. 删除 of the set's last
// row (the board reads 当前无记录) leaves that row's curve in memory, nobody's:
// ✂ 10 is refused as with nothing drawn, nothing is cut and the previous-test
// copy stays. A curve imported then waits without a row: ✂ 10 cuts it.
class CropWithoutRow : public WaysOutFixture
{
};

TEST_F(CropWithoutRow, IsRefusedUnlessATestWaits)
{
    startWith(0);
    openSpecimens();
    openNums({QStringLiteral("w2")});
    ASSERT_EQ(current(), QStringLiteral("w2"));
    const int32_t points = nCurveCount.load();
    ASSERT_GT(points, 100);
    messages.answers = {MsgAnswer::Yes};
    board->DeleteToolButtonClick();
    settle();
    ASSERT_FALSE(MainDataModule->testADOQuery->Active());
    ASSERT_EQ(board->RecNoPanel->text(), QStringLiteral("当前无记录"));
    ASSERT_FALSE(bDataUnsaved);
    ASSERT_EQ(nCurveCount.load(), points);
    const QByteArray curve = CurveInMemory();
    const QByteArray copy = copyBytes();

    messages.shown.clear();
    messages.inputs = {QStringLiteral("10")};
    DispCurve->ClearSpeedBtnClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("裁剪点数超过了曲线的点数，曲线未裁剪!")});
    EXPECT_EQ(CurveInMemory(), curve);
    EXPECT_EQ(copyBytes(), copy);
    EXPECT_FALSE(bDataUnsaved);

    import();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(WaitingTest::Row(), 0);
    ASSERT_EQ(nCurveCount.load(), 60);
    messages.shown.clear();
    messages.inputs = {QStringLiteral("10")};
    DispCurve->ClearSpeedBtnClick();
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(nCurveCount.load(), 50);
    EXPECT_TRUE(bDataUnsaved);
}

INSTANTIATE_TEST_SUITE_P(Ways, WaitingTestWithoutRow, ::testing::ValuesIn(withoutRowCases()),
                         [](const ::testing::TestParamInfo<WithoutRowCase> &info) {
                             const WithoutRowCase &c = info.param;
                             const bool asked = c.way == WithoutRow::OpenYes || c.way == WithoutRow::OpenNo ||
                                                c.way == WithoutRow::QuitYes || changeWithNoRow(c.way) ||
                                                stepInWait(c.way);
                             return std::string(BoardNames[int(c.board)]) + WithoutRowNames[int(c.way)] +
                                    (asked || c.yes ? "" : "No") + (c.movedP2 ? "AfterP2Moved" : "");
                         });

} // namespace ways_out

namespace ways_out {

// 导入上次试验数据 on a board of the frame's restore brings the previous
// test back as a test that waits with its own results: onto an untested
// row, onto a row showing another test's results, after a crop the operator
// dropped (the test before the crop), and with the batch deleted, carried
// then into a new row. What each save stores is what 自动分析 of that curve
// on that row stores. With the curve smoothed it stores the curve as the
// analysis leaves it in memory, and the copy stays for a second restore.
struct RestoreCase
{
    Board board;
    bool smoothed = false;
};

class RestoredTest : public WaysOutFixture, public ::testing::WithParamInterface<RestoreCase>
{
protected:
    // A test of n samples rising to `peak` at 70 % and falling, recorded
    // with a stress and strain of its own, as the previous-test copy.
    static void previousTest(int32_t n, float peak)
    {
        const int32_t top = n * 7 / 10;
        for (int32_t i = 0; i < n; ++i) {
            PrevLoadCurve[i] = i < top ? peak * float(i) / float(top) : peak - 0.2f * float(i - top);
            PrevDeforCurve[i] = 0.01f * float(i);
            PrevStrokeCurve[i] = 0.02f * float(i);
            PrevTimeCurve[i] = 0.05f * float(i);
            PrevStressCurve[i] = 7.0f * PrevLoadCurve[i];
            PrevStrainCurve[i] = 0.3f * float(i);
        }
        nPrevCurveCount.store(n);
    }

    void restore()
    {
        messages.answers = {MsgAnswer::Yes};
        board->ExportToolBtnClick();
        settle();
    }

    void save()
    {
        board->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }

    // The board's rows of batch K, the first shown.
    void openBatch(const QString &table)
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, [this, table](QDialog &) {
            RecordSet &q = *MainDataModule->testADOQuery;
            q.Close();
            q.SetConnection(MainDataModule->MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"批号\" = 'K' order by \"Num\"")
                         .arg(DbConnection::QuoteName(table)));
            q.Open();
            board->nRecordCount = q.RecordCount();
            return int(QDialog::Accepted);
        });
        board->OpenToolButtonClick();
        settle();
    }

    void insertRow(const CarryBoard &on, const QString &num)
    {
        QString columns, values;
        for (const auto &[column, text] : on.made) {
            columns += QStringLiteral(", ") + DbConnection::QuoteName(QString::fromUtf8(column));
            values += QStringLiteral(", '%1'").arg(QString::fromUtf8(text));
        }
        connection()->Execute(
            QStringLiteral(
                "INSERT INTO %1 (\"Num\", \"批号\", \"试验状态\"%2) VALUES ('%3', 'K', '未完成'%4)")
                .arg(DbConnection::QuoteName(QString::fromUtf8(on.table)), columns, num, values));
    }

    // 自动分析 of the stored curve on the shown row, saved: the row stores
    // what it stored before, the results record to the digits the board
    // reads back from the row's texts.
    void expectAutoAnalysisStoresTheSame(const QString &table, const QString &num)
    {
        const Row before = stored(table).at(num);
        AnalyzeData->AutoCalculateSpeedBtnClick();
        save();
        const Row after = stored(table).at(num);
        for (const auto &[column, bytes] : before) {
            if (column == QStringLiteral("analysis"))
                continue;
            EXPECT_EQ(QString::fromUtf8(after.at(column)), QString::fromUtf8(bytes)) << column.toStdString();
        }
        ANALYSISRESULT a{}, b{};
        ASSERT_TRUE(LoadResultsFromRecord(a, after.at("analysis")));
        ASSERT_TRUE(LoadResultsFromRecord(b, before.at("analysis")));
        expectSameResults(a, b);
    }
};

TEST_P(RestoredTest, StoresTheRestoredCurveWithItsOwnResults)
{
    const RestoreCase &c = GetParam();
    const CarryBoard &on = carryBoard(c.board);
    const QString table = QString::fromUtf8(on.table);
    const QString fmColumn = QString::fromUtf8(on.fmColumn);
    startWith(0);
    const ScopedValue cutSpine(SysPara->bCurveCutSpine, false);
    const ScopedValue inter(SysPara->bCurveInter, false);
    const ScopedValue slipMean(SysPara->bCurveSlipMean, c.smoothed);
    (frame.get()->*on.show)();
    settle();
    board = DataBoardOf(on.code);
    ASSERT_NE(board, nullptr);
    for (const QString &num : {QStringLiteral("k1"), QStringLiteral("k2")})
        insertRow(on, num);
    openBatch(table);
    ASSERT_EQ(current(), QStringLiteral("k1"));
    const float k = SysPara->CurMaxLoad > 5 ? 1000.0f : 1.0f;

    // Too short to bring back: nothing changes, nothing waits.
    previousTest(1, 1.0f);
    const QByteArray shownCurve = CurveInMemory();
    restore();
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(CurveInMemory(), shownCurve);

    // Onto the untested k1.
    previousTest(300, 40.0f);
    const QByteArray x = copyBytes();
    restore();
    ASSERT_TRUE(bDataUnsaved);
    EXPECT_EQ(nCurveCount.load(), 300);
    // Stress and strain as a test on k1 records them, from the test's force
    // and deformation (smoothed, the force the analysis left in memory and
    // the chart draws), 0 where k1's inputs give no area or gauge length: the
    // copy's own are another specimen's.
    const float *force = c.smoothed ? LoadCurve : PrevLoadCurve;
    for (int32_t i = 0; i < 300; i += 37) {
        SCOPED_TRACE(i);
        EXPECT_EQ(StressCurve[i], on.area > 0 ? float(k * double(force[i]) / on.area) : 0.0f);
        EXPECT_EQ(StrainCurve[i], on.gauge > 0 ? float(double(PrevDeforCurve[i]) * 100 / on.gauge) : 0.0f);
    }
    // Stored as measured, smoothed or not: the test's own samples, the
    // stress of its force on k1.
    std::vector<float> measuredStress(300);
    for (int32_t i = 0; i < 300; ++i)
        measuredStress[size_t(i)] = on.area > 0 ? float(k * double(PrevLoadCurve[i]) / on.area) : 0.0f;
    const QByteArray measured = CurveFileBytes(
        {PrevLoadCurve, PrevDeforCurve, PrevStrokeCurve, measuredStress.data(), StrainCurve, PrevTimeCurve},
        300);
    save();
    Row k1 = stored(table).at(QStringLiteral("k1"));
    EXPECT_EQ(k1.at("curve"), measured);
    EXPECT_EQ(k1.at("试验状态"), QByteArray("已完成"));
    for (const char *column : on.filled)
        EXPECT_FALSE(k1.at(column).isEmpty()) << column;
    {
        // No area and gauge length but k1's: the P1/P2 stresses are its curve's.
        ANALYSISRESULT record{};
        ASSERT_TRUE(LoadResultsFromRecord(record, k1.at("analysis")));
        EXPECT_EQ(record.fSo, on.area);
        EXPECT_EQ(record.fLo, on.gauge);
        if (on.area == 0) {
            EXPECT_EQ(record.fR1, 0.0f);
            EXPECT_EQ(record.fR2, 0.0f);
        }
    }
    if (c.smoothed) {
        // The curve in memory as the analysis smoothed it; the copy as it
        // was, for the next restore.
        EXPECT_NE(CurveInMemory(), measured);
        EXPECT_EQ(copyBytes(), x);
        return;
    }
    expectAutoAnalysisStoresTheSame(table, QStringLiteral("k1"));
    const QByteArray xFm = stored(table).at(QStringLiteral("k1")).at(fmColumn);

    // Onto k1 showing X's results.
    previousTest(200, 25.0f);
    const QByteArray y = copyBytes();
    restore();
    save();
    k1 = stored(table).at(QStringLiteral("k1"));
    if (!on.filled.empty())
        EXPECT_NE(k1.at(fmColumn), xFm);
    expectAutoAnalysisStoresTheSame(table, QStringLiteral("k1"));
    // 自动分析 renewed the copy with k1's stored test.
    const QByteArray yOnK1 = copyBytes();
    EXPECT_EQ(nPrevCurveCount.load(), 200);

    // A crop of k1 dropped by no: the test before the crop comes back.
    messages.inputs = {QStringLiteral("20")};
    DispCurve->ClearSpeedBtnClick();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_LT(nPrevCurveCount.load(), 200);
    messages.answers = {MsgAnswer::No};
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(current(), QStringLiteral("k2"));
    ASSERT_FALSE(bDataUnsaved);
    EXPECT_EQ(copyBytes(), yOnK1);
    restore();
    EXPECT_EQ(nCurveCount.load(), 200);
    for (int32_t i = 0; i < 200; i += 23)
        EXPECT_EQ(LoadCurve[i], PrevLoadCurve[i]) << i;
    save();
    expectAutoAnalysisStoresTheSame(table, QStringLiteral("k2"));

    // The batch deleted: brought back with no row, its stress and strain the
    // copy's, then carried into the row new makes, on that row's inputs.
    messages.answers = {MsgAnswer::Yes};
    board->ToolButton1Click();
    settle();
    ASSERT_FALSE(MainDataModule->testADOQuery->Active());
    previousTest(200, 25.0f);
    ASSERT_EQ(copyBytes(), y);
    restore();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(WaitingTest::Row(), 0);
    EXPECT_EQ(CurveInMemory(), y.left(CurveInMemory().size()));
    const auto newDialog = [&](QDialog &dialog) {
        insertRow(on, QStringLiteral("n1"));
        RecordSet &q = *MainDataModule->testADOQuery;
        q.SetConnection(MainDataModule->MainADOConnection);
        q.SetSQL(QStringLiteral("select * from %1 where \"Num\" = 'n1'").arg(DbConnection::QuoteName(table)));
        q.Open();
        board->nRecordCount = q.RecordCount();
        static_cast<TNewTable &>(dialog).CommittedCount = 1;
        return int(QDialog::Accepted);
    };
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, newDialog);
        board->NewSubMenuClick();
    }
    settle();
    ASSERT_EQ(current(), QStringLiteral("n1"));
    for (int32_t i = 0; i < 200; i += 23) {
        SCOPED_TRACE(i);
        EXPECT_EQ(StressCurve[i], on.area > 0 ? float(k * double(LoadCurve[i]) / on.area) : 0.0f);
        EXPECT_EQ(StrainCurve[i], on.gauge > 0 ? float(double(DeforCurve[i]) * 100 / on.gauge) : 0.0f);
    }
    const ANALYSISRESULT carried = *AnalysisResult;
    const QByteArray carriedCurve = CurveInMemory();
    std::map<QString, QString> carriedResults;
    for (const char *column : on.filled) {
        carriedResults[QString::fromUtf8(column)] =
            MainDataModule->testADOQuery->FieldByName(QString::fromUtf8(column)).AsString();
        EXPECT_FALSE(carriedResults[QString::fromUtf8(column)].isEmpty()) << column;
    }
    AnalyzeData->AutoCalculateSpeedBtnClick();
    expectSameResults(*AnalysisResult, carried);
    save();
    const Row n1 = stored(table).at(QStringLiteral("n1"));
    EXPECT_EQ(n1.at("curve"), carriedCurve);
    EXPECT_EQ(n1.at("试验状态"), QByteArray("已完成"));
    for (const auto &[column, text] : carriedResults)
        EXPECT_EQ(QString::fromUtf8(n1.at(column)), text) << column.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, RestoredTest,
                         ::testing::Values(RestoreCase{Board::Compression},
                                           RestoreCase{Board::Compression, true}, RestoreCase{Board::Bend},
                                           RestoreCase{Board::Peel}, RestoreCase{Board::SteelBars},
                                           RestoreCase{Board::Cupping}),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) {
                             return std::string(BoardNames[int(info.param.board)]) +
                                    (info.param.smoothed ? "Smoothed" : "");
                         });

} // namespace ways_out
