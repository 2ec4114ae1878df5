// A gauge length typed into the shown row and not yet left, on the whole
// program: every start takes it as leaving the edit would, before it reads
// the row. F5 on the board and the machine's start key move no focus; a
// click on 开始 does. Each run measures over the typed length and the row is
// stored as after Enter; a text that is no number refuses the start with the
// take's own box, and a start during a run takes nothing.
#include "StartupFormsFixture.h"
#include "WaitingCurves.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/NumberFormat.h"

#include <QLineEdit>
#include <QTest>

#include <map>
#include <optional>
#include <string>

namespace start_takes_typing {

enum class Start { EnterThenF5, F5, StartKey, StartButton };

const Start Starts[] = {Start::EnterThenF5, Start::F5, Start::StartKey, Start::StartButton};

const char *startName(Start s)
{
    switch (s) {
    case Start::EnterThenF5:
        return "Enter, then F5";
    case Start::F5:
        return "F5";
    case Start::StartKey:
        return "the machine's start key";
    case Start::StartButton:
        return "开始";
    }
    return "";
}

struct Board
{
    const char *name;
    int32_t code;
    void (TMainFrame::*show)();
    const char *gauge; // the column of the row's gauge length; none: the board gives none
    bool extensometer; // the start writes 引伸计标距 under 以位移代替变形
};

const Board Boards[] = {
    {"Tension", TestType::Tension, &TMainFrame::TensionTestDataSubMenuClick, "原始标距", true},
    {"Compression", TestType::Compression, &TMainFrame::CompressionTestDataSubMenuClick, "原始标距", true},
    {"Shear", TestType::Shear, &TMainFrame::ShearTestDataSubMenuClick, "原始标距", false},
    {"BendSpan", TestType::Bend, &TMainFrame::BendTestDataSubMenuClick, "跨距", false},
    {"RubberTension", TestType::RubberTension, &TMainFrame::RubberTensionTestDataSubMenuClick, "原始标距",
     false},
    {"SteelStrand", TestType::SteelStrand, &TMainFrame::SteelStrandTestDataSubMenuClick, "原始标距", true},
    {"SteelWireStrand", TestType::SteelWireStrand, &TMainFrame::SteelWireStrandTestDataSubMenuClick,
     "原始标距", true},
    {"SteelBars", TestType::SteelBars, &TMainFrame::SteelBarsTestDataSubMenuClick, "原始标距", true},
    {"PeelWithoutGaugeLength", TestType::Peel, &TMainFrame::PeelTestDataSubMenuClick, nullptr, false},
};

void PrintTo(const Board &b, std::ostream *out)
{
    *out << b.name;
}

class StartTakesTheTypedGaugeLength : public StartupFormsFixture, public ::testing::WithParamInterface<Board>
{
protected:
    // A row's cells besides its key: column, text.
    using Cells = std::vector<std::pair<const char *, const char *>>;

    // The board shown on untested rows n1 .. n<count>, each with the gauge
    // length 50, the first shown; 以位移代替变形 on.
    void showRows(const Board &b, int count)
    {
        std::vector<Cells> rows(static_cast<size_t>(count));
        if (b.gauge)
            for (Cells &row : rows)
                row = {{b.gauge, "50"}};
        showRowsWith(b, rows, true);
    }

    // The board shown on untested rows n1, n2 .. with these cells, the first
    // shown.
    void showRowsWith(const Board &b, const std::vector<Cells> &rows, bool strokeToDefor)
    {
        startWith(0, QStringLiteral("坐标自适应=0\r\n"));
        SysPara->StrokeToDefor = strokeToDefor;
        (frame.get()->*b.show)();
        settle();
        board = DataBoardOf(b.code);
        ASSERT_TRUE(board && board->isVisible());
        table = TestTypeTable(b.code);
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        for (const Cells &row : rows) {
            nums << QStringLiteral("n%1").arg(nums.size() + 1);
            QString columns, marks;
            QVariantList values{nums.last()};
            for (const auto &[name, text] : row) {
                columns += ", " + DbConnection::QuoteName(QString::fromUtf8(name));
                marks += QStringLiteral(", ?");
                values << QString::fromUtf8(text);
            }
            db.Execute(QStringLiteral("INSERT INTO %1 (\"Num\", \"批号\", \"试验状态\", \"试验日期\"%2) "
                                      "VALUES (?, 'B1', '未完成', '2007-03-01'%3)")
                           .arg(DbConnection::QuoteName(table), columns, marks),
                       values);
        }
        openRowsOnBoard(*board, table, nums);
        ASSERT_EQ(column("Num"), nums.first());
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        messages.shown.clear();
    }

    DbEdit *edit(const char *gauge) const
    {
        for (DbEdit *e : board->findChildren<DbEdit *>())
            if (e->DataField() == QString::fromUtf8(gauge))
                return e;
        return nullptr;
    }

    // Typed as the operator types, the focus left in the edit.
    static void type(DbEdit *e, const QString &text, bool enter)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        if (enter)
            QTest::keyClick(e, Qt::Key_Return);
        settle();
    }

    void start(Start s, DbEdit *e)
    {
        switch (s) {
        case Start::EnterThenF5:
        case Start::F5:
            board->FormKeyDown(KeyF5);
            break;
        case Start::StartKey:
            PostMessage(frame.get(), WM_AUTO_RUN);
            break;
        case Start::StartButton:
            // The click takes the focus to the panel first: the edit is left.
            if (e) {
                e->clearFocus();
                settle();
                EXPECT_EQ(column(e->DataField().toUtf8().constData()), e->text());
            }
            TestCtrl->AutoRunImageClick();
            break;
        }
        settle();
    }

    // The run's samples, then 停止: the end stores the row.
    static void endRun()
    {
        RecordSamplesRisingTo40();
        TestCtrl->AutoStopImageClick();
        settle();
    }

    StoredRow storedRow(const QString &num) const
    {
        for (StoredRow &row : storedRows(table))
            if (row.at(QStringLiteral("Num")) == num.toUtf8())
                return row;
        ADD_FAILURE() << "no row " << num.toStdString();
        return {};
    }

    static QString column(const char *name)
    {
        return MainDataModule->testADOQuery->FieldByName(QString::fromUtf8(name)).AsString();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDataBoardFrame *board = nullptr;
    QString table;
    QStringList nums;
};

// 60 typed over the row's 50, on a row of its own for each way to start:
// Lo and Le at the start, the 引伸计标距 the start writes and the row stored
// at the end are those of Enter pressed before F5. A start during the run,
// with 70 typed and the focus in the edit, takes nothing. A text that is no
// number typed there: F5 and the machine's start key start nothing, the
// take says why in its own box, the focus is back in the field and the
// typing is put back. A board whose rows give no gauge length starts on F5
// over 0.
TEST_P(StartTakesTheTypedGaugeLength, EachStartMeasuresOverIt)
{
    const Board &b = GetParam();
    ASSERT_NO_FATAL_FAILURE(showRows(b, b.gauge ? int(std::size(Starts)) + 1 : 1));
    if (!b.gauge) {
        start(Start::F5, nullptr);
        EXPECT_TRUE(bTestRunning.load());
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_EQ(LoadShared(AnalysisResult->fLo), 0.0f);
        endRun();
        EXPECT_FALSE(bTestRunning.load());
        return;
    }
    DbEdit *e = edit(b.gauge);
    ASSERT_NE(e, nullptr);
    std::map<Start, float> le;
    for (size_t i = 0; i < std::size(Starts); ++i) {
        const Start s = Starts[i];
        SCOPED_TRACE(startName(s));
        ASSERT_EQ(column("Num"), nums[qsizetype(i)]);
        type(e, QStringLiteral("60"), s == Start::EnterThenF5);
        ASSERT_EQ(board->focusWidget(), e);
        start(s, e);
        ASSERT_TRUE(bTestRunning.load());
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), 60.0f);
        le[s] = AnalysisResult->fLe;
        if (b.extensometer) {
            EXPECT_FLOAT_EQ(AnalysisResult->fLe, 60.0f);
            EXPECT_EQ(column("引伸计标距"), QStringLiteral("60.0"));
        }
        EXPECT_EQ(le[s], le[Start::EnterThenF5]);
        if (s == Start::F5) {
            // F5 during the run, 70 typed and the focus in the edit: nothing
            // taken into the row, Lo as the typing left it.
            type(e, QStringLiteral("70"), false);
            const float lo = LoadShared(AnalysisResult->fLo);
            start(Start::F5, e);
            EXPECT_TRUE(bTestRunning.load());
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), lo);
            EXPECT_EQ(column(b.gauge), QStringLiteral("60"));
            EXPECT_EQ(e->text(), QStringLiteral("70"));
            EXPECT_EQ(board->focusWidget(), e);
            // Given back before the end takes it.
            type(e, QStringLiteral("60"), false);
        }
        endRun();
        ASSERT_FALSE(bTestRunning.load());
        EXPECT_FALSE(bDataUnsaved);
        messages.shown.clear();
        board->FindNextSpeedBtnClick();
        settle();
    }
    // Every row as the one typed with Enter, but for its key.
    StoredRow control = storedRow(nums[0]);
    control.erase(QStringLiteral("Num"));
    EXPECT_EQ(QString::fromUtf8(control.at(QString::fromUtf8(b.gauge))), QStringLiteral("60"));
    for (size_t i = 1; i < std::size(Starts); ++i) {
        SCOPED_TRACE(startName(Starts[i]));
        StoredRow row = storedRow(nums[qsizetype(i)]);
        row.erase(QStringLiteral("Num"));
        for (const auto &[name, value] : control)
            EXPECT_EQ(row.at(name), value) << name.toStdString();
    }

    // The last row: a text that is no number.
    ASSERT_EQ(column("Num"), nums.last());
    QString refusal;
    try {
        (void)StrToFloat(QStringLiteral("-"));
    } catch (const EConvertError &error) {
        refusal = error.message();
    }
    ASSERT_FALSE(refusal.isEmpty());
    for (const Start s : {Start::F5, Start::StartKey}) {
        SCOPED_TRACE(startName(s));
        messages.shown.clear();
        type(e, QStringLiteral("-"), false);
        EXPECT_TRUE(texts().isEmpty());
        start(s, e);
        EXPECT_FALSE(bTestRunning.load());
        EXPECT_EQ(texts(), QStringList{refusal});
        EXPECT_EQ(board->focusWidget(), e);
        EXPECT_EQ(e->text(), QStringLiteral("50"));
        EXPECT_EQ(column(b.gauge), QStringLiteral("50"));
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, StartTakesTheTypedGaugeLength, ::testing::ValuesIn(Boards),
                         [](const ::testing::TestParamInfo<Board> &info) {
                             return std::string(info.param.name);
                         });

class StartWritesTheRowsExtensometerGaugeLength : public StartTakesTheTypedGaugeLength
{
};

// Rows with 原始标距 60 and an extensometer of 50: a deformation rate applied
// with Enter (the run then started from the displacement page) or typed and
// taken by F5 leaves the row's 引伸计标距, and the run is stored over it; with
// 以位移代替变形 the start writes Lo, and a row without one the extensometer's.
TEST_P(StartWritesTheRowsExtensometerGaugeLength, WhateverRateWasApplied)
{
    const Board &b = GetParam();
    struct Case
    {
        const char *name;
        const char *rowLe; // none: the row's 引伸计标距 empty
        bool enter;        // the rate applied with Enter; else taken by F5
        bool strokeToDefor;
        const char *written;
    };
    const Case cases[] = {
        {"typed 40, rate with Enter", "40", true, false, "40.0"},
        {"typed 40, rate taken by F5", "40", false, false, "40.0"},
        {"以位移代替变形", "40", true, true, "60.0"},
        {"empty", nullptr, true, false, "50.0"},
    };
    std::vector<Cells> rows;
    for (const Case &c : cases) {
        rows.push_back({{b.gauge, "60"}});
        if (c.rowLe)
            rows.back().emplace_back("引伸计标距", c.rowLe);
    }
    ASSERT_NO_FATAL_FAILURE(showRowsWith(b, rows, false));
    SysPara->CurGaugeLength = 50;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(column("Num"), nums[qsizetype(i)]);
        SysPara->StrokeToDefor = c.strokeToDefor;
        TestCtrl->ModePageControl->setCurrentIndex(DeforPageIndex);
        QLineEdit *rate = TestCtrl->DeforAdjFreEdit;
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("0.5"));
        if (c.enter) {
            QTest::keyClick(rate, Qt::Key_Return);
            TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        }
        settle();
        start(Start::F5, nullptr);
        ASSERT_TRUE(bTestRunning.load());
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        EXPECT_EQ(rate->text(), QStringLiteral("0.5"));
        EXPECT_EQ(column("引伸计标距"), QString::fromUtf8(c.written));
        endRun();
        ASSERT_FALSE(bTestRunning.load());
        const StoredRow row = storedRow(nums[qsizetype(i)]);
        EXPECT_EQ(QString::fromUtf8(row.at(QStringLiteral("引伸计标距"))), QString::fromUtf8(c.written));
        ANALYSISRESULT stored{};
        ASSERT_TRUE(LoadResultsFromRecord(stored, row.at(QStringLiteral("analysis"))));
        EXPECT_FLOAT_EQ(stored.fLe, QString::fromUtf8(c.written).toFloat());
        messages.shown.clear();
        board->FindNextSpeedBtnClick();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, StartWritesTheRowsExtensometerGaugeLength,
                         ::testing::Values(Boards[0], Boards[7]),
                         [](const ::testing::TestParamInfo<Board> &info) {
                             return std::string(info.param.name);
                         });

} // namespace start_takes_typing
