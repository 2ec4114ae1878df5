// A gauge length typed into the shown row and not yet left, on the whole
// program: every start takes it as leaving the edit would, before it reads
// the row. F5 on the board and the machine's start key move no focus; a
// click on 开始 does. Each run measures over the typed length and the row is
// stored as after Enter; a text that is no number refuses the start with the
// take's own box, and a start during a run takes nothing.
#include "BoardRowsFixture.h"
#include "ModalAnswers.h"
#include "WaitingCurves.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/panel/PanelEvents.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// A board of the whole program shown on untested rows of its own.
class TypedRowFixture : public BoardRowsFixture
{
protected:
    // The board shown on untested rows n1 .. n<count>, each with `inputs`,
    // the first shown, on the displacement page; 以位移代替变形 on, and the
    // settings' `more` lines.
    void showRowsOn(int32_t machineType, void (TMainFrame::*show)(), int32_t code,
                    const std::map<QString, QString> &inputs, int count, const QString &more = {})
    {
        showRowsOn(machineType, show, code, std::vector(size_t(count), inputs), true, more);
    }

    // The same with rows of their own inputs, and 以位移代替变形 as given.
    void showRowsOn(int32_t machineType, void (TMainFrame::*show)(), int32_t code,
                    const std::vector<std::map<QString, QString>> &rows, bool strokeToDefor,
                    const QString &more = {})
    {
        startWith(machineType, QStringLiteral("坐标自适应=0\r\n") + more);
        SysPara->StrokeToDefor = strokeToDefor;
        (frame.get()->*show)();
        settle();
        board = DataBoardOf(code);
        ASSERT_TRUE(board && board->isVisible());
        table = TestTypeTable(code);
        ASSERT_NO_FATAL_FAILURE(openRows(rows, QStringLiteral("n")));
        TestCtrl->ModePageControl->setCurrentIndex(StrokePageIndex);
        messages.shown.clear();
    }

    DbEdit *edit(const char *column) const
    {
        for (DbEdit *e : board->findChildren<DbEdit *>())
            if (e->DataField() == QString::fromUtf8(column))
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
};

class StartTakesTheTypedGaugeLength : public TypedRowFixture, public ::testing::WithParamInterface<Board>
{
protected:
    // The board shown on untested rows n1 .. n<count>, each with the gauge
    // length 50, the first shown.
    void showRows(const Board &b, int count)
    {
        std::map<QString, QString> inputs;
        if (b.gauge)
            inputs[QString::fromUtf8(b.gauge)] = QStringLiteral("50");
        showRowsOn(0, b.show, b.code, inputs, count);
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
};

// 60 typed over the row's 50, on a row of its own for each way to start:
// Lo and Le at the start, the 引伸计标距 the start writes and the row stored
// at the end are those of Enter pressed before F5. During the run the edit
// takes no key, and a start then takes nothing. A text that is no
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
            // F5 during the run, 70 typed and the focus in the edit: the
            // edit takes no key, nothing is taken into the row, Lo stays.
            type(e, QStringLiteral("70"), false);
            start(Start::F5, e);
            EXPECT_TRUE(bTestRunning.load());
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), 60.0f);
            EXPECT_EQ(column(b.gauge), QStringLiteral("60"));
            EXPECT_EQ(e->text(), QStringLiteral("60"));
            EXPECT_EQ(board->focusWidget(), e);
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
    std::vector<std::map<QString, QString>> rows;
    for (const Case &c : cases) {
        rows.push_back({{QString::fromUtf8(b.gauge), QStringLiteral("60")}});
        if (c.rowLe)
            rows.back()[QStringLiteral("引伸计标距")] = QString::fromUtf8(c.rowLe);
    }
    ASSERT_NO_FATAL_FAILURE(showRowsOn(0, b.show, b.code, rows, false));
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

// The 变形 page's %/s field converts the rate in force over the gauge
// length the start took: 0.5 mm/s is 1 %/s of the row's 50 mm, and 0.833
// %/s of the 60 mm typed without Enter before F5.
class DeformationPageAtStart : public TypedRowFixture
{
};

TEST_F(DeformationPageAtStart, ShowsTheStrainRateOverTheGaugeLengthTaken)
{
    ASSERT_NO_FATAL_FAILURE(showRowsOn(0, &TMainFrame::TensionTestDataSubMenuClick, TestType::Tension,
                                       {{QStringLiteral("原始标距"), QStringLiteral("50")}}, 1));
    TestCtrl->ModePageControl->setCurrentIndex(DeforPageIndex);
    TTestCtrl::Press(TestCtrl->DeforAdjFreSpeedBtn[6]);
    ASSERT_EQ(TestCtrl->DeforAdjFreEdit->text(), QStringLiteral("0.5"));
    ASSERT_EQ(TestCtrl->StrainAdjFreEdit->text(), QStringLiteral("1"));
    type(edit("原始标距"), QStringLiteral("60"), false);
    board->FormKeyDown(KeyF5);
    settle();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    EXPECT_FLOAT_EQ(LoadShared(AnalysisResult->fLo), 60.0f);
    EXPECT_EQ(TestCtrl->DeforAdjFreEdit->text(), QStringLiteral("0.5"));
    EXPECT_EQ(TestCtrl->StrainAdjFreEdit->text(), QStringLiteral("0.833"));
    endRun();
    ASSERT_FALSE(bTestRunning.load());
}

// ---- What the run holds

struct HeldBoard
{
    const char *name;
    int32_t machineType;
    int32_t code;
    void (TMainFrame::*show)();
    std::map<QString, QString> row; // the inputs of every row
    std::vector<const char *> held; // keys typed into each during a run
    const char *open = nullptr;     // an input that takes typing during a run
};

// Every board whose row gives a size or a gauge length.
const HeldBoard HeldBoards[] = {
    {"Tension",
     0,
     TestType::Tension,
     &TMainFrame::TensionTestDataSubMenuClick,
     {{"形状", "圆材"}, {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}},
     {"尺寸1", "面积", "原始标距", "引伸计标距", "最大力"},
     "断后标距"},
    {"Compression",
     0,
     TestType::Compression,
     &TMainFrame::CompressionTestDataSubMenuClick,
     {{"形状", "圆材"}, {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}},
     {"尺寸1", "原始标距"}},
    {"Shear",
     0,
     TestType::Shear,
     &TMainFrame::ShearTestDataSubMenuClick,
     {{"形状", "圆材"}, {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}},
     {"尺寸1", "原始标距"}},
    {"Bend",
     0,
     TestType::Bend,
     &TMainFrame::BendTestDataSubMenuClick,
     {{"形状", "圆材"}, {"尺寸1", "10"}, {"跨距", "100"}},
     {"尺寸1", "跨距"}},
    {"WheelCompression",
     0,
     TestType::WheelCompression,
     &TMainFrame::WheelCompressionTestDataSubMenuClick,
     {{"面积", "100"}},
     {"面积"}},
    {"Peel",
     0,
     TestType::Peel,
     &TMainFrame::PeelTestDataSubMenuClick,
     {{"宽度", "25"}},
     {"宽度"},
     "分离速度"},
    {"SteelStrand",
     0,
     TestType::SteelStrand,
     &TMainFrame::SteelStrandTestDataSubMenuClick,
     {{"钢丝数目", "7"}, {"钢丝直径", "5"}, {"面积", "137.44"}, {"原始标距", "500"}, {"引伸计标距", "500"}},
     {"钢丝直径", "面积", "原始标距", "引伸计标距"},
     "断后标距"},
    {"SteelWireStrand",
     0,
     TestType::SteelWireStrand,
     &TMainFrame::SteelWireStrandTestDataSubMenuClick,
     {{"钢丝直径", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}},
     {"钢丝直径", "面积", "原始标距", "引伸计标距"},
     "断后面积"},
    {"SteelBars",
     0,
     TestType::SteelBars,
     &TMainFrame::SteelBarsTestDataSubMenuClick,
     {{"钢棒直径", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}},
     {"钢棒直径", "面积", "原始标距", "引伸计标距"}},
    {"VehicleWire",
     0,
     TestType::VehicleWire,
     &TMainFrame::VehicleWireTestDataSubMenuClick,
     {{"面积", "10"}},
     {"面积"}},
    {"RubberTension",
     0,
     TestType::RubberTension,
     &TMainFrame::RubberTensionTestDataSubMenuClick,
     {{"宽度", "6"}, {"厚度", "2"}, {"原始标距", "25"}},
     {"宽度", "厚度", "原始标距"}},
    {"AdhesiveShear",
     0,
     TestType::AdhesiveShear,
     &TMainFrame::AdhesiveShearTestDataSubMenuClick,
     {{"宽度", "25"}, {"长度", "12.5"}},
     {"宽度", "长度"}},
    {"Tear", 0, TestType::Tear, &TMainFrame::TearTestDataSubMenuClick, {{"厚度", "2"}}, {"厚度"}},
    {"MetalsCupping",
     0,
     TestType::MetalsCupping,
     &TMainFrame::MetalsCuppingTestDataSubMenuClick,
     {{"厚度", "1"}, {"宽度", "90"}},
     {"厚度", "宽度"}},
    {"PressboardPresspaper",
     0,
     TestType::PressboardPresspaper,
     &TMainFrame::PressboardPresspaperTestDataSubMenuClick,
     {{"ω", "10"}, {"α", "2"}},
     {"ω", "α", "S"}},
    {"Wood",
     4,
     TestType::Wood,
     &TMainFrame::TestDataToolButtonClick,
     {{"测试项目", "顺纹抗压强度"}, {"宽度", "50"}, {"厚度", "20"}, {"面积", "1000"}},
     {"宽度", "厚度", "面积", "最大力"},
     "含水率"},
    {"Spring", 5, TestType::Spring, &TMainFrame::TestDataToolButtonClick, {{"自由高度", "50"}}, {"自由高度"}},
};

void PrintTo(const HeldBoard &b, std::ostream *out)
{
    *out << b.name;
}

class RunHoldsTheRowInputs : public TypedRowFixture, public ::testing::WithParamInterface<HeldBoard>
{
protected:
    void startRun()
    {
        board->FormKeyDown(KeyF5);
        settle();
        ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    }

    // Keys typed into each held input, with Enter: none is taken.
    void typeIntoHeld(const HeldBoard &b)
    {
        for (const char *name : b.held) {
            SCOPED_TRACE(name);
            DbEdit *e = edit(name);
            ASSERT_NE(e, nullptr);
            const QString before = column(name);
            type(e, QStringLiteral("7"), true);
            EXPECT_EQ(e->text(), before);
            EXPECT_EQ(column(name), before);
        }
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    }

    // Each held input takes keys again; what they change is given up.
    void expectTypingTaken(const HeldBoard &b)
    {
        for (const char *name : b.held) {
            SCOPED_TRACE(name);
            DbEdit *e = edit(name);
            const QString before = e->text();
            type(e, QStringLiteral("7"), false);
            EXPECT_EQ(e->text(), QStringLiteral("7"));
            type(e, before, false);
            e->clearFocus();
            settle();
        }
        if (bDataUnsaved)
            board->DropWaitingTest();
        settle();
    }
};

// Two runs on rows holding the same inputs, keys typed into the held inputs
// during the second: the second row is stored as the first (the results
// record with its Lo and Le and the curve with its strain among its
// columns). An input measured after fracture or read by no result takes
// typing during the run. After the end, and after an end that threw, the
// held inputs take typing again.
TEST_P(RunHoldsTheRowInputs, KeysTypedDuringARunAreNotTaken)
{
    const HeldBoard &b = GetParam();
    // The results the operator may type are held too.
    ASSERT_NO_FATAL_FAILURE(
        showRowsOn(b.machineType, b.show, b.code, b.row, 3, QStringLiteral("修改数据=1\r\n")));

    ASSERT_NO_FATAL_FAILURE(startRun());
    endRun();
    ASSERT_FALSE(bTestRunning.load());
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(column("Num"), nums[1]);
    messages.shown.clear();

    ASSERT_NO_FATAL_FAILURE(startRun());
    typeIntoHeld(b);
    endRun();
    ASSERT_FALSE(bTestRunning.load());
    ASSERT_FALSE(bDataUnsaved);
    StoredRow plain = storedRow(nums[0]), typed = storedRow(nums[1]);
    // The key, and the clock's time of the wood test's end.
    for (StoredRow *row : {&plain, &typed})
        for (const char *own : {"Num", "试验开始时间", "试验结束时间"})
            row->erase(QString::fromUtf8(own));
    for (const auto &[name, value] : plain)
        EXPECT_EQ(typed.at(name), value) << name.toStdString();
    expectTypingTaken(b);

    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(column("Num"), nums[2]);
    messages.shown.clear();
    ASSERT_NO_FATAL_FAILURE(startRun());
    typeIntoHeld(b);
    if (b.open) {
        DbEdit *e = edit(b.open);
        ASSERT_NE(e, nullptr);
        type(e, QStringLiteral("55"), false);
        EXPECT_EQ(e->text(), QStringLiteral("55"));
    }
    {
        TestRunHooks &h = testRunHooks();
        const ScopedValue save(h.boardSave, [](int32_t) { throw std::runtime_error("save"); });
        RecordSamplesRisingTo40();
        EXPECT_THROW(TestCtrl->AutoStopImageClick(), std::runtime_error);
    }
    ASSERT_FALSE(TestRunOrEndStoring());
    expectTypingTaken(b);
}

class EndStoring : public TypedRowFixture
{
};

// The end's own box standing (the scratch curve file cannot be written): the
// run is being stored, and the gauge length takes no key until it is.
TEST_F(EndStoring, HoldsTheRowInputsUntilTheRunIsStored)
{
    ASSERT_NO_FATAL_FAILURE(showRowsOn(0, &TMainFrame::TensionTestDataSubMenuClick, TestType::Tension,
                                       {{QStringLiteral("原始标距"), QStringLiteral("50")}}, 1));
    QFile::remove(root + "/tmp.crv");
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("tmp.crv")));
    DbEdit *gauge = edit("原始标距");
    board->FormKeyDown(KeyF5);
    settle();
    ASSERT_TRUE(bTestRunning.load()) << texts().join('|').toStdString();
    {
        InsideBox box(QStringLiteral("无法写入曲线文件"), [&] {
            ASSERT_FALSE(bTestRunning.load());
            ASSERT_TRUE(TestRunOrEndStoring());
            type(gauge, QStringLiteral("7"), true);
            EXPECT_EQ(gauge->text(), QStringLiteral("50"));
        });
        endRun();
        ASSERT_TRUE(box.ran());
    }
    ASSERT_FALSE(TestRunOrEndStoring());
    EXPECT_EQ(QString::fromUtf8(storedRow(nums[0]).at(QStringLiteral("原始标距"))), QStringLiteral("50"));
    EXPECT_FALSE(gauge->isReadOnly());
}

INSTANTIATE_TEST_SUITE_P(Boards, RunHoldsTheRowInputs, ::testing::ValuesIn(HeldBoards),
                         [](const ::testing::TestParamInfo<HeldBoard> &info) {
                             return std::string(info.param.name);
                         });

} // namespace start_takes_typing
