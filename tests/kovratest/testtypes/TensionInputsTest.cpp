#include "../boards/StressStrainMarks.h"
#include "TensionBoardFixture.h"
#include "common/CodeTables.h"
#include "common/ScopedClipboardText.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/Gbk.h"
#include "platform/NumberFormat.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstring>

namespace {

class TensionInputs : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        shown();
        messages.shown.clear();
    }

    // A shape picked and dimensions typed, then Enter in the given dimension.
    void dimensions(int shape, const QString &a, const QString &b, int enterIn = 7)
    {
        tension->DBComboBox1_6->setCurrentIndex(shape);
        tension->Edit(7)->setText(a);
        tension->Edit(8)->setText(b);
        tension->EnterPressed(enterIn);
    }
    QString area() { return query().FieldByName("面积").AsString(); }
};

// The area of each shape with 3.1415926, in both text settings; the 面积
// edit's change handler takes the shown text back into fSo.
TEST_F(TensionInputs, AreaOfEachShapeOnEnter)
{
    struct Case
    {
        int shape;
        const char *a, *b;
        bool effective;
        const char *text;
        float so;
    };
    const Case cases[] = {
        {0, "10", "", true, "78.54", 78.54f},    {0, "10", "", false, "78.54", 78.54f},
        {0, "3", "", true, "7.069", 7.069f},     {0, "3", "", false, "7.07", 7.07f},
        {1, "20", "", true, "0", 0.0f},          {1, "20", "2.5", true, "50.00", 50.0f},
        {2, "1", "2", true, "0", 0.0f},          {2, "10", "5", true, "78.54", 78.54f},
        {2, "10", "0.001", false, "0.00", 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " shape " + std::to_string(c.shape));
        sys.bAreaEffective = c.effective;
        dimensions(c.shape, c.a, c.b);
        EXPECT_EQ(area(), c.text);
        EXPECT_EQ(tension->Edit(10)->text(), c.text);
        EXPECT_EQ(result.fSo, c.so);
        EXPECT_EQ(status[1], QString("试样面积:%1mm^2").arg(c.text));
        EXPECT_EQ(tension->Edit(7)->palette().color(QPalette::Text), QColor(Qt::black));
    }
    // "其他": Enter in a dimension leaves the typed area alone.
    tension->Edit(10)->setText("12.3456");
    dimensions(3, "10", "", 7);
    EXPECT_EQ(result.fSo, 12.3456f);
    // A dimension changed and not yet applied is red.
    tension->Edit(8)->setText("7");
    EXPECT_EQ(tension->Edit(8)->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(TensionInputs, ShapeLaysOutTheDimensions)
{
    TTensionTestData &b = *tension;
    const struct
    {
        int shape;
        const char *caption;
        bool label, first, star, second;
    } cases[] = {
        {0, "试样尺寸[直径(mm)]:", true, true, false, false},
        {1, "试样尺寸[宽度(mm)*厚度(mm)]:", true, true, true, true},
        {2, "试样尺寸[外径(mm)*壁厚(mm)]:", true, true, true, true},
        {3, "试样尺寸:", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        b.DBComboBox1_6->setCurrentIndex(c.shape);
        EXPECT_EQ(b.SampleLWLabel->text(), c.caption);
        EXPECT_EQ(!b.SampleLWLabel->isHidden(), c.label);
        EXPECT_EQ(!b.Edit(7)->isHidden(), c.first);
        EXPECT_EQ(!b.SampleLWLabel1->isHidden(), c.star);
        EXPECT_EQ(!b.Edit(8)->isHidden(), c.second);
        EXPECT_TRUE(b.SampleLWLabel2->isHidden());
        EXPECT_TRUE(b.Edit(9)->isHidden());
        EXPECT_EQ(b.Edit(7)->x(), b.Edit(10)->x());
        EXPECT_EQ(b.SampleLWLabel1->x(), b.Edit(7)->x() + b.Edit(7)->width() + 4);
        EXPECT_EQ(b.Edit(8)->x(), b.SampleLWLabel1->x() + b.SampleLWLabel1->width() + 2);
    }
    // A click remembers the shape for the next quick new.
    b.DBComboBox1_6->setCurrentIndex(2);
    b.DBComboBox1_6Click();
    EXPECT_EQ(sys.nTensionSampleFormTypeIndex, 2);
}

// Each input keeps its field equal to its text; the two gauge lengths go
// together; a text that is no number is answered and changes nothing.
TEST_F(TensionInputs, ChangesKeepTheirFields)
{
    TTensionTestData &b = *tension;
    b.Edit(11)->setText("80");
    b.Edit(12)->setText("96.5");
    EXPECT_EQ(result.fLo, 80.0f);
    EXPECT_EQ(result.fLu, 96.5f);
    const std::pair<int, float ANALYSISRESULT::*> fields[] = {
        {32, &ANALYSISRESULT::fLe},  {14, &ANALYSISRESULT::fSu},  {16, &ANALYSISRESULT::fFm},
        {18, &ANALYSISRESULT::fFeH}, {20, &ANALYSISRESULT::fFeL}, {22, &ANALYSISRESULT::fFp},
        {33, &ANALYSISRESULT::fFp1}, {24, &ANALYSISRESULT::fFt}};
    for (const auto &[number, field] : fields) {
        b.Edit(number)->setText("12.5");
        EXPECT_EQ(result.*field, 12.5f) << number;
        b.Edit(number)->setText("");
        EXPECT_EQ(result.*field, 0.0f) << number;
    }
    b.Edit(16)->setText("7");
    b.Edit(16)->setFocus();
    b.Edit(16)->end(false);
    QTest::keyClick(b.Edit(16), Qt::Key_Minus);
    EXPECT_EQ(b.Edit(16)->text(), "7-");
    EXPECT_EQ(result.fFm, 7.0f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    // The digits after a lone sign store the negative value; the sign alone
    // is no error while the number is being typed.
    b.Edit(16)->setText("");
    QTest::keyClicks(b.Edit(16), "-3");
    EXPECT_EQ(result.fFm, -3.0f);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The key filter: digits, one point, one sign anywhere, Backspace and Enter;
// Enter runs the input's recalculation.
TEST_F(TensionInputs, KeyFilterAndEnter)
{
    TTensionTestData &b = *tension;
    DbEdit *fm = b.Edit(16);
    fm->setFocus();
    fm->clear();
    QTest::keyClicks(fm, "1a2.3.,x 4-+");
    EXPECT_EQ(fm->text(), "12.34-");
    QTest::keyClick(fm, Qt::Key_Backspace);
    EXPECT_EQ(fm->text(), "12.34");
    result.fSo = 100;
    QTest::keyClick(fm, Qt::Key_Return);
    EXPECT_EQ(query().FieldByName("抗拉强度").AsString(), "123.4");
    // A point typed over the selected number starts the new one.
    fm->setText("1.5");
    fm->selectAll();
    QTest::keyClicks(fm, ".7");
    EXPECT_EQ(fm->text(), ".7");
    // Plain inputs take any key.
    DbEdit *batch = b.Edit(1);
    batch->setFocus();
    QTest::keyClicks(batch, "A-1.2.3");
    EXPECT_TRUE(batch->text().endsWith("A-1.2.3"));
}

// The diameter of the board after quick new and of the new-specimen dialog:
// Ctrl+A then typing replaces the value (and the area follows it); a paste
// passes whole only where typing its text would.
TEST_F(TensionInputs, NumberFieldsSelectAllAndCheckWhatIsPasted)
{
    ScopedClipboardText clipboard;
    tension->QuickNewToolButtonClick();
    settle();
    TNewTable dialog;
    dialog.clock = [] { return BoardClock; };
    dialog.requestProgramEnd = [] {};
    dialog.show();
    const struct
    {
        const char *where;
        QLineEdit *diameter, *area;
        QString before;
        Qt::Key done; // what the operator ends the value with
    } fields[] = {
        {"board", tension->Edit(7), tension->Edit(10), "10", Qt::Key_Return},
        {"dialog", dialog.EditNamed("Edit1_8"), dialog.EditNamed("Edit1_11"), "0.0", Qt::Key_Tab},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.where);
        ASSERT_NE(f.diameter, nullptr);
        f.diameter->setText(f.before);
        QTest::keyClick(f.diameter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.diameter, "12");
        QTest::keyClick(f.diameter, f.done);
        EXPECT_EQ(f.diameter->text(), "12");
        EXPECT_NEAR(StrToFloat(f.area->text()), 113.1, 0.01);

        const struct
        {
            const char *pasted, *after;
        } pastes[] = {{"12.5", "12.5"}, {"1a2", "12.5"}, {"1.5.5", "12.5"}, {"8", "8"}};
        for (const auto &p : pastes) {
            f.diameter->selectAll();
            clipboard.set(p.pasted);
            QTest::keyClick(f.diameter, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(f.diameter->text(), p.after) << p.pasted;
        }
    }
    dialog.hide();
}

// With a curve in memory, Enter in 尺寸1 searches Pp again only when it is
// set; Enter in 尺寸2 recomputes every strength from the stored forces. On
// a row whose results are typed (no curve, no results record) 尺寸1 gives
// Rp its new area as it gives Rm.
TEST_F(TensionInputs, FirstAndSecondDimensionRecomputeDifferently)
{
    result.fFp = 10;
    result.bPpShown = false;
    result.fRp = 0;
    recordCurve(20);
    nCurveCount = 20;
    dimensions(0, "10", "", 7);
    EXPECT_EQ(result.fRp, 0.0f);
    dimensions(0, "10", "", 8);
    EXPECT_NEAR(result.fRp, 10000.0f / 78.54f, 0.01f);

    result.fRp = 0;
    nCurveCount = 0;
    dimensions(0, "10", "", 7);
    EXPECT_NEAR(result.fRp, 10000.0f / 78.54f, 0.01f);
}

// Enter in 尺寸1, 尺寸2 or 引伸计标距 sets the stress-strain chart up again
// from the new area and gauge length, only in the stress-strain mode.
TEST_F(TensionInputs, StressStrainAxesFollowTheNewArea)
{
    for (const int enterIn : {7, 8, 32}) {
        SCOPED_TRACE(enterIn);
        for (const bool stressStrain : {false, true}) {
            sys.StressStrainCurve = stressStrain;
            curve->fLoadDeforXMax = 3;
            curve->fLoadDeforYMax = 4;
            tension->Edit(11)->setText("50");
            dimensions(0, "10", "", enterIn);
            if (!stressStrain) {
                EXPECT_EQ(curve->fLoadDeforXMax, 3.0f);
                EXPECT_EQ(curve->fLoadDeforYMax, 4.0f);
                continue;
            }
            // 100 kN over 78.54 mm^2; 10 mm of deformation over 50 mm in percent.
            EXPECT_NEAR(sys.StressFullScale, 100000.0 / 78.54, 0.01);
            EXPECT_DOUBLE_EQ(sys.StrainFullScale, 20.0);
            EXPECT_EQ(curve->fLoadDeforXMax, 20.0f);
            EXPECT_EQ(curve->fLoadDeforXMin, 0.0f);
            EXPECT_NEAR(curve->fLoadDeforYMax, 1273.24f, 0.01f);
            EXPECT_FLOAT_EQ(curve->fLoadDeforXZoomSteps[1], 10.0f);
            EXPECT_NEAR(curve->fLoadDeforYZoomSteps[8], 1273.24f * 0.002f, 0.001f);
        }
    }
}

// Enter in 引伸计标距 finds Rp0.1 again beside Rp0.2 on the new length, as
// 自动分析 finds it there. A Pt the new length no longer reaches is empty and
// unmarked on either chart, as after 自动分析 with a raised setting.
TEST_F(TensionInputs, TheExtensometerLengthMovesBothProofPointsAndEmptiesAPtNotReached)
{
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    sys.NumericRounding = false;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    const auto analyse = [this](float le) {
        recordEndedTest();
        Analysis()->ClearResults();
        result.fSo = 78.54f;
        result.fLo = 50;
        result.fLe = le;
        DeriveStressAndStrain(nCurveCount.load());
        Analysis()->AutoAnalyze();
    };
    const auto expectNoPt = [this] {
        EXPECT_EQ(result.fFt, 0.0f);
        EXPECT_EQ(result.fEt, 0.0f);
        EXPECT_EQ(result.fRt, 0.0f);
        EXPECT_EQ(field("规定总延伸力"), "");
        EXPECT_EQ(field("规定总延伸强度"), "");
        curve->ShowAnalysisPoints();
        EXPECT_TRUE(curve->LoadDeforPtLabel->isHidden());
    };
    for (const bool stressStrain : {false, true}) {
        SCOPED_TRACE(stressStrain ? "stress-strain" : "force-deformation");
        sys.StressStrainCurve = stressStrain;
        analysisPara.Rt = 5; // 2.5 mm at Le 50; past the curve's 3.99 mm at 100
        analyse(100);
        const ANALYSISRESULT at100 = result;
        const QString fp1 = field("规定非比例延伸力1"), rp1 = field("规定非比例延伸强度1");
        ASSERT_GT(at100.fFp1, 0.0f);
        analyse(50);
        ASSERT_TRUE(MarkShown(result.bPpShown));
        ASSERT_NE(result.nPp1, at100.nPp1);
        ASSERT_GT(result.fFt, 0.0f);
        ASSERT_FALSE(field("规定总延伸强度").isEmpty());

        type(tension->Edit(32), "100", false);
        ASSERT_EQ(result.fLe, 100.0f);
        tension->EnterPressed(32);
        EXPECT_EQ(result.nPp, at100.nPp);
        EXPECT_EQ(result.nPp1, at100.nPp1);
        EXPECT_EQ(result.fFp1, at100.fFp1);
        EXPECT_EQ(result.fRp1, at100.fRp1);
        EXPECT_EQ(field("规定非比例延伸力1"), fp1);
        EXPECT_EQ(field("规定非比例延伸强度1"), rp1);
        expectNoPt();

        analyse(50);
        ASSERT_GT(result.fFt, 0.0f);
        analysisPara.Rt = 10; // 5 mm
        Analysis()->AutoAnalyze();
        expectNoPt();
    }
}

// After a Show step the field holds the written, rounded text.
TEST_F(TensionInputs, TheForceFollowsTheTextTheWriterStored)
{
    result.fFm = 12.3456f;
    result.fSo = 78.54f;
    result.bPmShown = true;
    tension->EnterPressed(16);
    EXPECT_EQ(query().FieldByName("最大力").AsString(), "12.35");
    EXPECT_EQ(result.fFm, 12.35f);
}

// A new record has no test: typing its specimen inputs measures nothing, so
// E and Agt stay empty. Once a test's curve is there a missing Agt reads 0;
// a modulus that cannot be computed stays empty.
TEST_F(TensionInputs, AnUntestedRowGetsNoZeroResultsFromItsInputs)
{
    TTensionTestData &b = *tension;
    b.QuickNewToolButtonClick();
    ASSERT_EQ(nCurveCount.load(), 0);
    const std::pair<int, const char *> inputs[] = {{7, "10"},  {10, "78.54"}, {11, "50"},
                                                   {32, "50"}, {12, "60"},    {14, "40"}};
    for (const auto &[number, text] : inputs) {
        SCOPED_TRACE(number);
        type(b.Edit(number), text);
        EXPECT_EQ(field("弹性模量"), "");
        EXPECT_EQ(field("最大力总伸长率"), "");
    }
    EXPECT_EQ(area(), "78.54");

    recordCurve(20);
    nCurveCount = 20;
    type(b.Edit(7), "10");
    EXPECT_EQ(field("弹性模量"), "");
    EXPECT_EQ(field("最大力总伸长率"), "0");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TensionInputs, SuCalculatorNeedsARecordSet)
{
    query().Close();
    tension->CalculateSuSpeedBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "请先打开试样数据集!");
}

// ---- An input taken without Enter, on the tension, compression and steel-bar boards

enum class Take {
    Tab,            // the operator leaves it
    Page,           // a way out of the row takes it
    EnterThenLeave, // Enter, then the operator leaves it and pages on
    Save,           // 保存 clicked
};

struct TakenInput
{
    const char *name;
    int32_t code;
    int edit; // DBEdit1_<edit>
    const char *typed;
    // What its Enter computes from it into the column.
    const char *column;
    const char *computed;
    // A refused text: what the input holds again once it is taken; the
    // column holds again what it held before the typing, and the results
    // record (So among them) is as it was.
    const char *before = nullptr;
    // Conversion errors said while it is typed and taken.
    size_t messages = 0;
    // The row's diameter and area (tension and compression).
    const char *diameter = "10";
    const char *area = "78.54";
    // Where Enter computes without reading the text (from what its input
    // held), Enter on a refused text writes these into the column and the
    // input, and the leave then takes a number.
    const char *enterComputed = nullptr;
    const char *enterBefore = nullptr;
};

const TakenInput TakenInputs[] = {
    // Lo 50: A from Lu.
    {"TensionLu", 1, 12, "65", "断后伸长率", "30.0"},
    // A sign or a point first: no error while the number is being typed, and
    // the digits after it count (the writer keeps no force that is not above
    // zero).
    {"TensionForceSign", 1, 16, "-5", "最大力", "", nullptr, 0},
    {"TensionForcePoint", 1, 16, ".5", "最大力", "0.50", nullptr, 0},
    // Only the start of a number, taken: refused once, the force as it was
    // (Enter writes the force the results record holds).
    {"TensionForceStart", 1, 16, "-", "最大力", "", "", 1, "10", "78.54", "10.00", "10.00"},
    {"TensionDiameterRefused", 1, 7, "1-", "面积", "78.54", "10", 1},
    // An area the row held, or none, is never computed from the diameter put back.
    {"TensionEmptyDiameterRefused", 1, 7, "-", "面积", "", "", 1, "", ""},
    // Enter computes A from the Lu the input held, and writes that Lu back.
    {"TensionLuRefused", 1, 12, "-", "断后伸长率", "10.0", "55.0", 1, "10", "78.54", "10.0", "55.0"},
    // Enter computes A and E from the 1 typed before the sign: both go back.
    {"TensionLoRefused", 1, 11, "1-", "断后伸长率", "10.0", "50", 1},
    // A round bar of 10 mm under 10 kN.
    {"CompressionDiameter", 2, 7, "10", "抗压强度", "127.32"},
    {"CompressionForceSign", 2, 12, "-5", "最大压缩力", "", nullptr, 0},
    {"CompressionForcePoint", 2, 12, ".5", "最大压缩力", "0.50", nullptr, 0},
    {"CompressionDiameterRefused", 2, 7, "1-", "面积", "78.54", "10", 1},
    {"CompressionEmptyDiameterRefused", 2, 7, "-", "面积", "", "", 1, "", ""},
    {"CompressionAreaWithoutDiameterRefused", 2, 7, "-", "面积", "78.54", "", 1, "", "78.54"},
    // The strength the row held stays empty: nothing is computed from the
    // force put back.
    {"CompressionForceRefused", 2, 12, "-", "抗压强度", "", "10", 1, "10", "78.54", "127.32", "10.00"},
    // No leave handler of its own: a change handler only, or none.
    {"CompressionLoRefused", 2, 11, "-", "原始标距", "50", "50", 1},
    {"CompressionStrengthRefused", 2, 13, "-", "抗压强度", "", "", 1},
    {"SteelBarLu", 14, 12, "60", "断后伸长率", "20.0"},
    {"SteelBarDiameterRefused", 14, 8, "1-", "面积", "", "", 1},
};

// A message box as the platform shows one: it takes the focus while it is
// open and, closed, gives it back to no window.
class FocusTakingMessages : public AnsweringMessageService
{
public:
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        {
            QWidget box;
            box.setWindowTitle(caption);
            box.show();
            box.activateWindow();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        return AnsweringMessageService::showMessage(text, caption, buttons, icon);
    }
};

// The tension, compression or steel-bar board, made for its code.
class BoardOfCode : public DataBoardFixture
{
protected:
    void TearDown() override
    {
        board.reset();
        DataBoardFixture::TearDown();
    }

    TDataBoardFrame &make(int32_t code)
    {
        sys.CurrentTestType = code;
        switch (code) {
        case 1:
            board = std::make_unique<TTensionTestData>();
            break;
        case 2:
            board = std::make_unique<TCompressionTestData>();
            break;
        case 8:
            board = std::make_unique<TSteelWireStrandTestData>();
            break;
        default:
            board = std::make_unique<TSteelBarsTestData>();
            break;
        }
        table = TestTypeTable(code);
        return *board;
    }

    std::unique_ptr<TDataBoardFrame> board;
    QString table;
};

class InputTakenWithoutEnter : public BoardOfCode, public ::testing::WithParamInterface<TakenInput>
{
protected:
    // The board of the code shown on two stored rows of its table, t1 current:
    // tested, Lo 50, Lu 55, A 10.0, a round bar of 10 mm with 10 kN of
    // maximum force.
    TDataBoardFrame &open(int32_t code, const char *diameter = "10", const char *area = "78.54")
    {
        make(code);
        ANALYSISRESULT stored{};
        stored.fSo = 78.54f;
        stored.fLo = 50;
        stored.fLu = 55;
        stored.fFm = 10;
        for (const char *num : {"t1", "t2"}) {
            std::map<QString, QString> values{
                {"原始标距", "50"}, {"断后标距", "55.0"}, {"断后伸长率", "10.0"}};
            if (code == 2)
                values = {{"原始标距", "50"}, {"最大压缩力", "10"}};
            if (code != 14) {
                values["形状"] = "圆材";
                values["尺寸1"] = QString::fromUtf8(diameter);
                values["面积"] = QString::fromUtf8(area);
            }
            insertTestedRow(table, num, 20, stored, values);
        }
        board->show();
        settle();
        openRowsOn(*board, table, {"t1", "t2"});
        EXPECT_EQ(field("Num"), "t1");
        boxes.shown.clear();
        return *board;
    }

    QString text(const char *column) { return QString::fromUtf8(blob("t1", column, table)); }
    QString said() const { return boxes.texts().join('|'); }

    FocusTakingMessages boxes;
};

// Left, saved or taken by a page move, the input computes what its Enter
// computes, once per typed text. A text that is no number is said once,
// whatever Enter, the leave and the way out after it do, and is never
// stored: the input goes back to what it held before the typing, and the
// row and the results record with it (nothing is computed from what it
// held). After a message the focus is back in the field; the leave leaves
// it where the operator put it.
TEST_P(InputTakenWithoutEnter, ComputesAsEnterDoes)
{
    const TakenInput &c = GetParam();
    for (const Take take : {Take::Tab, Take::Page, Take::EnterThenLeave, Take::Save}) {
        SCOPED_TRACE(int(take));
        board.reset();
        query().Close();
        exec("delete from " + DbConnection::QuoteName(TestTypeTable(c.code)));
        TDataBoardFrame &b = open(c.code, c.diameter, c.area);
        DbEdit *edit = b.Edit(c.edit);
        ASSERT_NE(edit, nullptr);
        const QByteArray own = edit->DataField().toUtf8();
        const float so = result.fSo;
        const QByteArray record = AnalysisResultBytes(result);
        const bool entered = take == Take::EnterThenLeave && c.enterComputed;
        const char *computed = entered ? c.enterComputed : c.computed;
        const char *held = entered ? c.enterBefore : c.before;
        // What memory holds for the analysis is what it held before the typing.
        const auto memoryAsBefore = [&] {
            if (c.before) {
                EXPECT_EQ(result.fSo, so);
                if (!entered) {
                    EXPECT_EQ(AnalysisResultBytes(result), record);
                }
            }
        };
        type(edit, QString::fromUtf8(c.typed), take == Take::EnterThenLeave);
        settle();
        // The start of a number is said only once it is taken: not at its keys.
        if (IsNumberStart(QString::fromUtf8(c.typed))) {
            EXPECT_EQ(boxes.shown.size(), take == Take::EnterThenLeave ? 1u : 0u) << said().toStdString();
        }
        if (!boxes.shown.empty()) {
            EXPECT_EQ(QApplication::focusWidget(), edit);
            if (take != Take::EnterThenLeave) {
                EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
            }
        }
        if (take == Take::Tab || take == Take::EnterThenLeave) {
            const size_t before = boxes.shown.size();
            QTest::keyClick(edit, Qt::Key_Tab);
            settle();
            // A refusal said at the leave brings the operator back to the field.
            if (boxes.shown.size() > before) {
                EXPECT_EQ(QApplication::focusWidget(), edit);
            } else {
                EXPECT_NE(QApplication::focusWidget(), edit);
            }
            if (c.column) {
                EXPECT_EQ(field(c.column), QString::fromUtf8(computed));
            }
            if (c.before) {
                EXPECT_EQ(field(own.constData()), QString::fromUtf8(held));
            }
            memoryAsBefore();
        }
        // Stored by the save itself, or by the move that posts the row.
        const auto stored = [&] {
            if (c.column) {
                EXPECT_EQ(text(c.column), QString::fromUtf8(computed));
            }
            if (c.before) {
                EXPECT_EQ(text(own.constData()), QString::fromUtf8(held));
            }
        };
        if (take == Take::Save) {
            b.SaveToolButton->click();
            stored();
            memoryAsBefore();
        }
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "t2");
        stored();
        ASSERT_EQ(boxes.shown.size(), c.messages) << said().toStdString();
        for (const AnsweringMessageService::Shown &shown : boxes.shown) {
            EXPECT_EQ(shown.caption, "错误");
            EXPECT_EQ(shown.icon, MsgIcon::Error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputTakenWithoutEnter, ::testing::ValuesIn(TakenInputs),
                         [](const ::testing::TestParamInfo<TakenInput> &info) { return info.param.name; });

// The answer no to a waiting test types again what the operator typed into
// its row: a refused text gave way to what the input held before, and that
// is what is typed again.
using RefusedTextBeforeTheAnswerNo = InputTakenWithoutEnter;

TEST_F(RefusedTextBeforeTheAnswerNo, TypesWhatTheInputHeld)
{
    TDataBoardFrame &b = open(1);
    recordCurve(20);
    nCurveCount = 20;
    WaitingTest::Begin();
    DbEdit *lu = b.Edit(12);
    type(lu, "70");
    type(lu, "-", false);
    settle();
    QTest::keyClick(lu, Qt::Key_Tab);
    EXPECT_EQ(field("断后标距"), "70.0");
    boxes.answers = {MsgAnswer::Ok, MsgAnswer::No};
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "t2");
    EXPECT_FALSE(bDataUnsaved);
    EXPECT_EQ(text("断后标距"), "70.0");
    EXPECT_EQ(text("断后伸长率"), "40.0");
}

// A diameter corrected after the test (10 mm to 12 mm): the row stores what
// a test of the same curve stores on a row that had 12 mm from the start,
// every column, the results record and the curve with its stress and strain
// derived again (the scratch file with it), whether Enter takes the diameter
// or the save does. With P2 moved before, P2 keeps its index and its stress,
// the modulus and Rp follow. The answer no gives the row back as stored,
// byte for byte. Enter on the diameter the row holds changes nothing.
//
// The same holds for an area typed on the steel wire, and for a diameter
// corrected while the row's test waits already (its analysis run again, a
// point moved, the previous test restored), then given up by no or by the
// quit's no: the row holds what Enter and a save of 12 mm on the stored row
// store. Where the results record's gauge length is the test end's (Lo and
// the deformation at the pre-load), the length after fracture and Enter on
// the unchanged gauge length derive nothing: nothing waits, nothing is asked,
// the curve stays as stored. A test given up on an untested row keeps the
// diameter typed meanwhile and its area.
enum class Correction {
    Enter,
    SaveWithoutEnter,
    AnswerNo,
    P2MovedBefore,
    NoSizeChanged,
    WaitThenNo,
    NewTestThenNo
};
enum class Wait { AutoAnalysis, PointMoved, Restore, Import, QuitNo };
struct CorrectedDiameter
{
    const char *name;
    int32_t code;
    Correction how;
    bool stressStrain = false;
    Wait wait = Wait::AutoAnalysis;
    // The input corrected: the area instead of the diameter.
    bool area = false;
};
const CorrectedDiameter CorrectedDiameters[] = {
    {"TensionEnter", 1, Correction::Enter},
    {"TensionEnterStressStrain", 1, Correction::Enter, true},
    {"TensionSaveWithoutEnter", 1, Correction::SaveWithoutEnter},
    {"TensionAnswerNo", 1, Correction::AnswerNo},
    {"TensionP2MovedBefore", 1, Correction::P2MovedBefore, true},
    {"TensionNoSizeChangedShownAgain", 1, Correction::NoSizeChanged},
    {"TensionAutoAnalysisThenNo", 1, Correction::WaitThenNo, false, Wait::AutoAnalysis},
    {"TensionPointMovedThenNo", 1, Correction::WaitThenNo, false, Wait::PointMoved},
    {"TensionImportThenNo", 1, Correction::WaitThenNo, true, Wait::Import},
    {"TensionQuitNo", 1, Correction::WaitThenNo, false, Wait::QuitNo},
    {"TensionNewTestThenNo", 1, Correction::NewTestThenNo},
    {"CompressionEnter", 2, Correction::Enter},
    {"CompressionEnterStressStrain", 2, Correction::Enter, true},
    {"CompressionSaveWithoutEnter", 2, Correction::SaveWithoutEnter},
    {"CompressionAnswerNo", 2, Correction::AnswerNo},
    {"CompressionP2MovedBefore", 2, Correction::P2MovedBefore},
    {"CompressionRestoreThenNo", 2, Correction::WaitThenNo, false, Wait::Restore},
    {"SteelBarsEnter", 14, Correction::Enter},
    {"SteelBarsSaveWithoutEnter", 14, Correction::SaveWithoutEnter},
    {"SteelBarsNoSizeChangedAfterTheEnd", 14, Correction::NoSizeChanged},
    {"SteelBarsPointMovedThenNo", 14, Correction::WaitThenNo, false, Wait::PointMoved},
    {"SteelBarsRestoreThenNo", 14, Correction::WaitThenNo, false, Wait::Restore},
    {"SteelWireAreaEnter", 8, Correction::Enter, false, Wait::AutoAnalysis, true},
    {"SteelWireAreaSaveWithoutEnter", 8, Correction::SaveWithoutEnter, false, Wait::AutoAnalysis, true},
    {"SteelWireNoSizeChangedAfterTheEnd", 8, Correction::NoSizeChanged},
};

class TestedRows : public BoardOfCode
{
protected:
    using Row = std::map<QString, QString>;

    // A test on the shown row, analysed as a test end analyses it and saved:
    // linear to 30 kN at 1.2 mm, a slower rise to 39 kN, then falling. Its
    // stress and strain are those of the row's area and gauge length, or of
    // the gauge length the end gives (`endLo`: Lo and the deformation at the
    // pre-load), which its record keeps.
    void testOnRow(bool moveP2, float endLo = 0, bool save = true)
    {
        recordEndedTest();
        if (endLo > 0)
            result.fLo = endLo;
        DeriveStressAndStrain(nCurveCount.load());
        WaitingTest::Begin();
        Analysis()->ClearResults();
        Analysis()->AutoAnalyze();
        if (moveP2)
            analysis->Row(BoardPoint::P2).UpDown->UpButton->click();
        if (!save)
            return;
        board->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }

    // An untested round bar of 10 mm, Lo and Le 50 mm.
    void insertRoundBar(const QString &num, std::map<QString, QString> more = {})
    {
        more.insert({{"Num", num},
                     {"批号", "B1"},
                     {"试验状态", "未完成"},
                     {"形状", "圆材"},
                     {"尺寸1", "10"},
                     {"面积", "78.54"},
                     {"原始标距", "50"},
                     {"引伸计标距", "50"}});
        insertRow(table, more);
    }

    // A previous test other than the row's: the same curve at two thirds.
    static void previousTestOtherThanTheRow()
    {
        const auto copy = PreviousCurveBuffers();
        for (int32_t i = 0; i < 300; ++i) {
            copy[0][i] = LoadCurve[i] * 2 / 3;
            copy[1][i] = DeforCurve[i];
            copy[2][i] = StrokeCurve[i];
            copy[3][i] = 0;
            copy[4][i] = 0;
            copy[5][i] = TimeCurve[i];
        }
        nPrevCurveCount.store(300);
    }

    // A four-column file of the row's curve at two thirds, imported.
    void importOtherThanTheRow()
    {
        QTemporaryDir dir;
        QString text = QStringLiteral("数据量：300\r\n试验力\t\t变形\t\t位移\t\t时间\r\n");
        for (int32_t i = 0; i < 300; ++i)
            text += QString::asprintf("%.4f\t\t%.2f\t\t%.2f\t\t%.1f\r\n", double(LoadCurve[i]) * 2 / 3,
                                      double(DeforCurve[i]), double(StrokeCurve[i]), double(TimeCurve[i]));
        QFile file(dir.filePath("import.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toGbk(text));
        file.close();
        const ScopedValue chosen(TDataBoardFrame::RunOpenDialog,
                                 [&dir](QFileDialog &) { return dir.filePath("import.txt"); });
        messages.answers = {MsgAnswer::Yes};
        board->ExportToolBtnClick();
    }

    // The wait the case begins on the shown tested row.
    void beginWait(Wait wait)
    {
        switch (wait) {
        case Wait::AutoAnalysis:
        case Wait::QuitNo:
            analysis->AutoCalculateSpeedBtn->click();
            break;
        case Wait::PointMoved:
            analysis->Row(BoardPoint::Pm).UpDown->DownButton->click();
            break;
        case Wait::Restore:
            messages.answers = {MsgAnswer::Yes};
            board->ExportToolBtnClick();
            break;
        case Wait::Import:
            importOtherThanTheRow();
            break;
        }
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }

    // The tension board on untested rows of a round bar of 10 mm at 20.0 ℃,
    // Lo and Le 50, the first current.
    TDataBoardFrame &showRoundBars(const QStringList &nums)
    {
        TDataBoardFrame &b = make(1);
        for (const QString &num : nums)
            insertRoundBar(num, {{"试验温度", "20.0"}});
        b.show();
        settle();
        openRowsOn(b, table, nums);
        return b;
    }

    // The waiting test on d1 given up: no to the question of the page to d2,
    // the one question asked; or the quit's no, which asks nothing more: the
    // test given up, then the pending edits posted.
    void answerNo(bool quit)
    {
        if (quit) {
            DataBoardDropWaiting(board->TestType());
            ASSERT_TRUE(PostPendingEdits());
            EXPECT_TRUE(messages.shown.empty());
            return;
        }
        messages.answers = {MsgAnswer::No};
        board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "d2");
        EXPECT_EQ(messages.shown.size(), 1u);
    }

    static QByteArray previousTest()
    {
        const auto copy = PreviousCurveBuffers();
        return CurveFileBytes({copy[0], copy[1], copy[2], copy[3], copy[4], copy[5]}, nPrevCurveCount.load());
    }
};

class DiameterCorrectedAfterTheTest : public TestedRows,
                                      public ::testing::WithParamInterface<CorrectedDiameter>
{
};

TEST_P(DiameterCorrectedAfterTheTest, StoresWhatATestOnTheNewDiameterStores)
{
    const CorrectedDiameter &c = GetParam();
    const bool moved = c.how == Correction::P2MovedBefore;
    sys.StressStrainCurve = c.stressStrain;
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TDataBoardFrame &b = make(c.code);
    // The steel boards' diameter has an input of its own.
    const bool steel = c.code == 14 || c.code == 8;
    DbEdit *diameter = b.Edit(steel ? 8 : 7);
    DbEdit *input = c.area ? b.Edit(9) : diameter;
    const QString typed = c.area ? QStringLiteral("113.1") : QStringLiteral("12");
    for (const char *num : {"d1", "d2"}) {
        std::map<QString, QString> values{{"Num", num},      {"批号", "B1"},     {"试验状态", "未完成"},
                                          {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}};
        values[diameter->DataField()] = "10";
        if (!steel)
            values["形状"] = "圆材";
        insertRow(table, values);
    }
    b.show();
    settle();
    openRowsOn(b, table, {"d1", "d2"});
    ASSERT_EQ(field("Num"), "d1");

    // d2 has 12 mm before its test; or, for a correction given up, Enter
    // and a save of 12 mm on its stored row shown again.
    const bool onStoredRow = c.how == Correction::WaitThenNo;
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d2");
    if (!onStoredRow) {
        type(input, typed);
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }
    testOnRow(moved);
    if (onStoredRow) {
        b.FindPriorSpeedBtnClick();
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "d2");
        type(input, typed);
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }
    const Row twelve = row("d2", table);
    ANALYSISRESULT expected{};
    ASSERT_TRUE(LoadResultsFromRecord(expected, blob("d2", "analysis", table)));
    ASSERT_TRUE(MarkShown(expected.bPpShown));

    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d1");
    if (c.how == Correction::NewTestThenNo) {
        const Row untested = row("d1", table);
        testOnRow(false, 0, false);
        type(diameter, typed);
        settle();
        messages.answers = {MsgAnswer::No};
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "d2");
        EXPECT_FALSE(bDataUnsaved);
        Row stored = row("d1", table);
        for (const char *column : {"尺寸1", "面积"}) {
            EXPECT_EQ(stored.at(column), twelve.at(column)) << column;
            stored[column] = untested.at(column);
        }
        EXPECT_EQ(stored, untested);
        return;
    }
    // d1 is tested on 10 mm, then corrected.
    testOnRow(moved, c.how == Correction::NoSizeChanged ? 50.02f : 0);
    const Row ten = row("d1", table);
    ASSERT_NE(ten.at("curve"), twelve.at("curve"));
    const int32_t p2 = result.nP2;
    const QByteArray copy = previousTest();

    if (c.how == Correction::NoSizeChanged) {
        // Tension takes the record's gauge length at every show.
        if (!steel) {
            b.FindNextSpeedBtnClick();
            b.FindPriorSpeedBtnClick();
            settle();
            ASSERT_EQ(field("Num"), "d1");
        }
        ASSERT_EQ(result.fLo, 50.02f);
        type(b.Edit(12), "55");
        type(b.Edit(11), "50");
        settle();
        EXPECT_FALSE(bDataUnsaved);
        const QString lu = field("断后标距");
        EXPECT_TRUE(lu.startsWith("55")) << lu.toStdString();
        messages.shown.clear();
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "d2");
        EXPECT_TRUE(messages.shown.empty());
        const Row stored = row("d1", table);
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(stored.at("断后标距").toLatin1())), lu);
        EXPECT_EQ(stored.at("curve"), ten.at("curve"));
        ANALYSISRESULT record{};
        ASSERT_TRUE(LoadResultsFromRecord(record, blob("d1", "analysis", table)));
        EXPECT_EQ(record.fLu, 55.0f);
        return;
    }
    if (c.how == Correction::WaitThenNo) {
        if (c.wait == Wait::Restore)
            previousTestOtherThanTheRow();
        const QByteArray held = previousTest();
        beginWait(c.wait);
        type(input, typed);
        settle();
        ASSERT_TRUE(bDataUnsaved);
        messages.shown.clear();
        answerNo(c.wait == Wait::QuitNo);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(previousTest(), held);
        expectSameRow(row("d1", table), twelve);
        return;
    }

    // The same gauge length: nothing to derive, nothing waits.
    type(b.Edit(11), "50");
    settle();
    EXPECT_FALSE(bDataUnsaved);

    type(input, typed, c.how != Correction::SaveWithoutEnter);
    settle();
    if (c.how == Correction::AnswerNo) {
        ASSERT_TRUE(bDataUnsaved);
        messages.answers = {MsgAnswer::No};
        b.FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "d2");
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(row("d1", table), ten);
        b.FindPriorSpeedBtnClick();
        settle();
        EXPECT_EQ(field("面积"), "78.54");
        EXPECT_EQ(result.fSo, 78.54f);
        EXPECT_EQ(curveBytes(nCurveCount.load()), QByteArray::fromHex(ten.at("curve").toLatin1()));
        return;
    }
    if (c.how != Correction::SaveWithoutEnter) {
        EXPECT_TRUE(bDataUnsaved);
        // The row's own curve on the new size waits for the save.
        EXPECT_FALSE(WaitingTest::CurveIsNew());
        EXPECT_FALSE(WaitingTest::RowCurve().isEmpty());
    }
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    EXPECT_EQ(previousTest(), copy);
    const Row corrected = row("d1", table);
    EXPECT_EQ(ReadCurveFile(CurveFilePath()), QByteArray::fromHex(corrected.at("curve").toLatin1()));
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("d1", "analysis", table)));
    if (moved) {
        // The moved point stays; what it and the line give follows the area.
        EXPECT_EQ(stored.nP2, p2);
        EXPECT_EQ(stored.nP2, expected.nP2);
        EXPECT_EQ(stored.fR2, expected.fR2);
        EXPECT_EQ(stored.fElasticSlope, expected.fElasticSlope);
        EXPECT_EQ(stored.nPp, expected.nPp);
        EXPECT_EQ(stored.fRp, expected.fRp);
        for (const char *column :
             {"弹性模量", c.code == 1 ? "规定非比例延伸强度" : "规定非比例压缩应力", "curve"})
            EXPECT_EQ(corrected.at(column), twelve.at(column)) << column;
        return;
    }
    expectSameRow(corrected, twelve);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DiameterCorrectedAfterTheTest, ::testing::ValuesIn(CorrectedDiameters),
                         [](const ::testing::TestParamInfo<CorrectedDiameter> &info) {
                             return info.param.name;
                         });

// The stress-strain chart chosen, a tested and saved row of 10 mm (Lo and Le
// 50) shown, then its curve analysed again by each way: the chart holds the
// curve in strain and stress, and every mark stands at its point's strain,
// its height the curve's stress within the strength's rounding.
enum class ChartWay { AutoAnalysis, Import, Restore, GaugeLength };
struct StressStrainChartCase
{
    const char *name;
    int32_t code;
    ChartWay way;
};
const StressStrainChartCase StressStrainChartCases[] = {
    {"TensionAutoAnalysis", 1, ChartWay::AutoAnalysis},
    {"TensionImport", 1, ChartWay::Import},
    {"TensionGaugeLength", 1, ChartWay::GaugeLength},
    {"CompressionAutoAnalysis", 2, ChartWay::AutoAnalysis},
    {"CompressionRestore", 2, ChartWay::Restore},
    {"CompressionGaugeLength", 2, ChartWay::GaugeLength},
    {"SteelBarsRestore", 14, ChartWay::Restore},
};

class StressStrainChart : public TestedRows, public ::testing::WithParamInterface<StressStrainChartCase>
{
};

TEST_P(StressStrainChart, ShowsTheCurveWithEveryMarkOnIt)
{
    const StressStrainChartCase &c = GetParam();
    sys.StressStrainCurve = true;
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TDataBoardFrame &b = make(c.code);
    std::map<QString, QString> values{{"Num", "d1"},     {"批号", "B1"},     {"试验状态", "未完成"},
                                      {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}};
    values[b.Edit(c.code == 14 ? 8 : 7)->DataField()] = "10";
    if (c.code != 14)
        values["形状"] = "圆材";
    insertRow(table, values);
    b.show();
    settle();
    openRowsOn(b, table, {"d1"});
    testOnRow(false);
    switch (c.way) {
    case ChartWay::AutoAnalysis:
        beginWait(Wait::AutoAnalysis);
        break;
    case ChartWay::Import:
        beginWait(Wait::Import);
        break;
    case ChartWay::Restore:
        previousTestOtherThanTheRow();
        beginWait(Wait::Restore);
        break;
    case ChartWay::GaugeLength:
        ASSERT_EQ(b.Edit(11)->DataField(), "原始标距");
        type(b.Edit(11), "40");
        settle();
        ASSERT_EQ(result.fLo, 40.0f);
        break;
    }
    ASSERT_GT(stress_strain_marks::ExpectMarksOnTheStressStrainCurve(*curve, result, true), 3);
    // The curve's strain is that of the row's gauge length.
    const float lo = c.way == ChartWay::GaugeLength ? 40.0f : 50.0f;
    EXPECT_FLOAT_EQ(StrainCurve[200], DeforCurve[200] * 100 / lo);
    EXPECT_GT(result.fEm, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StressStrainChart, ::testing::ValuesIn(StressStrainChartCases),
                         [](const ::testing::TestParamInfo<StressStrainChartCase> &info) {
                             return info.param.name;
                         });

// A diameter corrected on a tested and saved tension row (10 mm to 12 mm)
// and given up by no drops the correction and what it gave, nothing else:
// the temperature typed before it and the length after fracture typed while
// it waits stay, so the row holds what the stored row holds with those two
// typed on it (every column, the curve and the record), and nothing is asked
// again. With Enter or taken without it; the page's no or the quit's.
struct GivenUpCorrection
{
    const char *name;
    bool enter;
    bool quit;
};
const GivenUpCorrection GivenUpCorrections[] = {
    {"EnterThenPageNo", true, false},
    {"WithoutEnterThenPageNo", false, false},
    {"EnterThenQuitNo", true, true},
};

class SizeCorrectionGivenUp : public TestedRows, public ::testing::WithParamInterface<GivenUpCorrection>
{
};

TEST_P(SizeCorrectionGivenUp, KeepsTheOtherValuesTyped)
{
    const GivenUpCorrection &c = GetParam();
    TDataBoardFrame &b = showRoundBars({"d1", "d2"});
    DbEdit *temperature = b.Edit(4), *diameter = b.Edit(7), *afterFracture = b.Edit(12);
    ASSERT_EQ(temperature->DataField(), "试验温度");
    ASSERT_EQ(afterFracture->DataField(), "断后标距");

    // d2: tested on 10 mm, then the two values typed and saved.
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d2");
    testOnRow(false);
    type(temperature, "21");
    type(afterFracture, "55");
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const Row expected = row("d2", table);
    ASSERT_EQ(blob("d2", "试验温度", table), "21");

    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d1");
    testOnRow(false);
    const Row tested = row("d1", table);
    type(temperature, "21", c.enter);
    type(diameter, "12");
    settle();
    ASSERT_TRUE(bDataUnsaved);
    ASSERT_EQ(field("面积"), "113.1");
    type(afterFracture, "55", c.enter);
    settle();
    messages.shown.clear();
    answerNo(c.quit);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(bDataUnsaved);
    const Row given = row("d1", table);
    for (const char *column : {"尺寸1", "面积", "curve"})
        EXPECT_EQ(given.at(column), tested.at(column)) << column;
    expectSameRow(given, expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SizeCorrectionGivenUp, ::testing::ValuesIn(GivenUpCorrections),
                         [](const ::testing::TestParamInfo<GivenUpCorrection> &info) {
                             return info.param.name;
                         });

// Smoothing on, a diameter corrected (10 mm to 11 mm, then 12 mm) on a row
// whose stored curve is the measured one: the save stores that curve, its
// force, deformation, displacement and time as the row held them, with the
// stress of the new area, though the analysis smoothed the curve in memory:
// 自动分析 on the stored row, or the regular panels' test end, which saves
// the measured curve before its analysis.
TEST_F(TestedRows, ACorrectedSizeStoresTheMeasuredCurve)
{
    TDataBoardFrame &b = showRoundBars({"d1", "d2"});
    DbEdit *diameter = b.Edit(7);
    // A noisy test: smoothing changes nearly every sample.
    const auto recordNoisyTest = [] {
        recordEndedTest();
        for (int32_t i = 0; i < nCurveCount.load(); ++i)
            LoadCurve[i] += (i % 2) ? 0.3f : 0.0f;
        DeriveStressAndStrain(nCurveCount.load());
        WaitingTest::Begin();
        Analysis()->ClearResults();
    };
    struct Channels
    {
        std::vector<float> load, defor, stroke, stress, strain, time;
        int32_t rows = 0;
    };
    const auto channels = [](const QByteArray &bytes) {
        Channels c;
        for (std::vector<float> *v : {&c.load, &c.defor, &c.stroke, &c.stress, &c.strain, &c.time})
            v->assign(CurveFileMaxPoints, 0);
        c.rows = ReadCurveFileBytes(bytes, {c.load.data(), c.defor.data(), c.stroke.data(), c.stress.data(),
                                            c.strain.data(), c.time.data()});
        for (std::vector<float> *v : {&c.load, &c.defor, &c.stroke, &c.stress, &c.strain, &c.time})
            v->resize(size_t(std::max(c.rows, 0)));
        return c;
    };
    enum class Before { AutoAnalysis, RegularPanelEnd };
    for (const Before before : {Before::AutoAnalysis, Before::RegularPanelEnd}) {
        const char *num = before == Before::AutoAnalysis ? "d1" : "d2";
        SCOPED_TRACE(num);
        if (before == Before::RegularPanelEnd) {
            b.FindNextSpeedBtnClick();
            settle();
        }
        ASSERT_EQ(field("Num"), num);
        sys.bCurveSlipMean = before == Before::RegularPanelEnd;
        recordNoisyTest();
        const QByteArray measured = curveBytes(nCurveCount.load());
        if (before == Before::AutoAnalysis) {
            Analysis()->AutoAnalyze();
            b.SaveToolButtonClick();
            settle();
            sys.bCurveSlipMean = true;
            analysis->AutoCalculateSpeedBtn->click();
            settle();
            ASSERT_TRUE(bDataUnsaved);
        } else {
            b.SaveToolButtonClick();
            settle();
            Analysis()->AutoAnalyze();
            ASSERT_FALSE(bDataUnsaved);
        }
        ASSERT_EQ(blob(num, "curve", table), measured);
        ASSERT_NE(curveBytes(nCurveCount.load()), measured);
        if (before == Before::AutoAnalysis)
            type(diameter, "11");
        type(diameter, "12");
        settle();
        ASSERT_EQ(field("面积"), "113.1");
        b.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
        const QByteArray corrected = blob(num, "curve", table);
        EXPECT_EQ(ReadCurveFile(CurveFilePath()), corrected);
        const Channels was = channels(measured), is = channels(corrected);
        ASSERT_EQ(is.rows, was.rows);
        EXPECT_EQ(is.load, was.load);
        EXPECT_EQ(is.defor, was.defor);
        EXPECT_EQ(is.stroke, was.stroke);
        EXPECT_EQ(is.time, was.time);
        EXPECT_EQ(is.strain, was.strain);
        for (int32_t i = 0; i < is.rows; ++i)
            ASSERT_NEAR(is.stress[size_t(i)], was.load[size_t(i)] * 1000 / 113.1f, 1e-3f) << i;
    }
}

// A size corrected on a tested and saved tension row of 10 mm (Lo and Le 50)
// moves only what a size gives: a force typed before it stays, the row and
// its record, and its strength is computed over the new area; Pp is searched
// again, and takes the curve's force at its place, only where a gauge length
// changed. A Pe moved before it shows its stress on the new area and, after
// a new length, its extension over that length.
struct SizeAfterTyping
{
    const char *name;
    int typed; // DBEdit1_<typed>; 0: Pe moved to sample 150
    const char *typedText;
    int size;
    const char *sizeText;
    std::vector<std::pair<const char *, const char *>> stored;
    float ANALYSISRESULT::*force = nullptr; // the typed force in the record, when kept
};
const SizeAfterTyping SizesAfterTyping[] = {
    // 36.54 kN over 113.1 mm².
    {"TypedMaxForceThroughTheDiameter",
     16,
     "36.54",
     7,
     "12",
     {{"最大力", "36.54"}, {"抗拉强度", "323.08"}},
     &ANALYSISRESULT::fFm},
    {"TypedProofForceThroughTheDiameter",
     22,
     "28",
     7,
     "12",
     {{"规定非比例延伸力", "28.00"}, {"规定非比例延伸强度", "247.57"}},
     &ANALYSISRESULT::fFp},
    // Pp found again at the sample it stood on (1.33 mm): the curve's force there.
    {"TypedProofForceThroughTheGaugeLength", 22, "28", 11, "60", {{"规定非比例延伸力", "30.65"}}},
    // The offset doubled: Pp found further on the curve, at 1.46 mm.
    {"TypedProofForceThroughTheExtensometerLength", 22, "28", 32, "100", {{"规定非比例延伸力", "31.30"}}},
    {"MovedPeThroughTheDiameter", 0, nullptr, 7, "12", {{"屈服点延伸率", "0.48"}}},
    // (1.5 mm − 31.5 kN / 25 kN/mm) over 100 mm in place of 50.
    {"MovedPeThroughTheExtensometerLength", 0, nullptr, 32, "100", {{"屈服点延伸率", "0.24"}}},
};

class SizeChangeAfterTyping : public TestedRows, public ::testing::WithParamInterface<SizeAfterTyping>
{
};

TEST_P(SizeChangeAfterTyping, KeepsWhatNoSizeGives)
{
    const SizeAfterTyping &c = GetParam();
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TDataBoardFrame &b = showRoundBars({"d1"});
    testOnRow(false);
    ASSERT_TRUE(MarkShown(result.bPpShown));
    TAnalyzeData::PointRow &pe = analysis->Row(BoardPoint::Pe);
    if (c.typed) {
        type(b.Edit(c.typed), QString::fromUtf8(c.typedText));
    } else {
        pe.UpDown->SetPosition(149);
        pe.UpDown->UpButton->click();
        ASSERT_EQ(result.nPe, 150);
    }
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const float stressBefore = result.fRe;

    type(b.Edit(c.size), QString::fromUtf8(c.sizeText));
    settle();
    ASSERT_TRUE(bDataUnsaved);
    if (!c.typed) {
        EXPECT_EQ(result.nPe, 150);
        EXPECT_EQ(result.fRe, StressCurve[150]);
        EXPECT_EQ(pe.StressLabel->text().toStdString(), FormatFixed(result.fRe, 2).toStdString());
        EXPECT_EQ(c.size == 7, result.fRe != stressBefore);
    }
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    for (const auto &[column, stored] : c.stored)
        EXPECT_EQ(blob("d1", column, table).toStdString(), stored) << column;
    ANALYSISRESULT record{};
    ASSERT_TRUE(LoadResultsFromRecord(record, blob("d1", "analysis", table)));
    if (c.force) {
        EXPECT_EQ(record.*c.force, float(StrToFloat(QString::fromUtf8(c.typedText))));
    } else if (c.typed) {
        EXPECT_EQ(record.fFp, LoadCurve[record.nPp]);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SizeChangeAfterTyping, ::testing::ValuesIn(SizesAfterTyping),
                         [](const ::testing::TestParamInfo<SizeAfterTyping> &info) {
                             return info.param.name;
                         });

// A tested tension row whose stored slope is not its curve's (150 kN per mm
// stored as MPa per %, as the stress-strain chart once stored it): Enter on
// its unchanged 引伸计标距, or the length taken without Enter, searches Pp
// again on the slope of the row's curve, so Rp stays where the stored
// analysis found it; the record takes the curve's slope.
TEST_F(TestedRows, AnUnchangedExtensometerLengthKeepsTheStoredProofPoint)
{
    analysisPara.ModulusPoint1 = 10;
    analysisPara.ModulusPoint2 = 50;
    for (auto &row : analysis->Rows)
        row.CheckBox->setChecked(true);
    TDataBoardFrame &b = make(1);
    for (const char *num : {"d1", "d2"})
        insertRoundBar(num);
    b.show();
    settle();
    openRowsOn(b, table, {"d1", "d2"});
    testOnRow(false);
    ASSERT_TRUE(MarkShown(result.bPpShown));
    const int32_t pp = result.nPp;
    const float slope = result.fElasticSlope;
    const QByteArray rp = blob("d1", "规定非比例延伸强度", table);
    ASSERT_FALSE(rp.isEmpty());
    ANALYSISRESULT stored{};
    ASSERT_TRUE(LoadResultsFromRecord(stored, blob("d1", "analysis", table)));
    stored.fElasticSlope = slope * 1000 / 78.54f * 50 / 100;

    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "taken without Enter");
        exec("update " + DbConnection::QuoteName(table) + " set \"analysis\" = ? where \"Num\" = ?",
             {AnalysisResultBytes(stored), "d1"});
        openRowsOn(b, table, {"d1", "d2"});
        ASSERT_EQ(field("Num"), "d1");
        ASSERT_EQ(result.fElasticSlope, stored.fElasticSlope);
        DbEdit *length = b.Edit(32);
        type(length, "50", enter);
        if (!enter)
            QTest::keyClick(length, Qt::Key_Tab);
        settle();
        EXPECT_EQ(result.nPp, pp);
        EXPECT_EQ(result.fElasticSlope, slope);
        EXPECT_EQ(field("规定非比例延伸强度").toUtf8(), rp);
        b.SaveToolButtonClick();
        settle();
        EXPECT_FALSE(bDataUnsaved);
        EXPECT_EQ(blob("d1", "规定非比例延伸强度", table), rp);
    }
}

// The area, the lengths and the area after fracture from the row on each way
// to it: an empty or unreadable area is none, an empty extensometer gauge
// length the extensometer's.
TEST_F(TensionInputs, EachWayToARowTakesItsInputs)
{
    using R = ANALYSISRESULT;
    expectInputsOfEachRow(*tension, "Tension",
                          {{"面积", slotOf(&R::fSo)},
                           {"原始标距", slotOf(&R::fLo)},
                           {"引伸计标距", slotOf(&R::fLe), 50},
                           {"断后面积", slotOf(&R::fSu)},
                           {"断后标距", slotOf(&R::fLu)}});
}

} // namespace
