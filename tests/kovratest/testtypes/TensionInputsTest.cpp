#include "TensionBoardFixture.h"
#include "common/CodeTables.h"
#include "common/ScopedClipboardText.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/NumberFormat.h"

#include <QApplication>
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
        {0, "10", "", true, "78.54", 78.54f},   {0, "10", "", false, "78.54", 78.54f},
        {0, "3", "", true, "7.069", 7.069f},    {0, "3", "", false, "7.07", 7.07f},
        {1, "20", "", true, "0", 0.0f},         {1, "20", "2.5", true, "50.00", 50.0f},
        {2, "1", "2", true, "0", 0.0f},         {2, "10", "5", true, "78.54", 78.54f},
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
        {32, &ANALYSISRESULT::fLe}, {14, &ANALYSISRESULT::fSu}, {16, &ANALYSISRESULT::fFm},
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
    // The digits after a lone sign store the negative value.
    b.Edit(16)->setText("");
    QTest::keyClicks(b.Edit(16), "-3");
    EXPECT_EQ(result.fFm, -3.0f);
    EXPECT_EQ(messages.shown.size(), 2u);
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

// Enter in 尺寸1 searches Pp again only when it is set; Enter in 尺寸2
// recomputes every strength from the stored forces.
TEST_F(TensionInputs, FirstAndSecondDimensionRecomputeDifferently)
{
    result.fFp = 10;
    result.bPpShown = false;
    result.fRp = 0;
    dimensions(0, "10", "", 7);
    EXPECT_EQ(result.fRp, 0.0f);
    dimensions(0, "10", "", 8);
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
    // A sign or a point first: said once, and the digits after it count (the
    // writer keeps no force that is not above zero).
    {"TensionForceSign", 1, 16, "-5", "最大力", "", nullptr, 1},
    {"TensionForcePoint", 1, 16, ".5", "最大力", "0.50", nullptr, 1},
    {"TensionDiameterRefused", 1, 7, "1-", "面积", "78.54", "10", 1},
    // An area the row held, or none, is never computed from the diameter put back.
    {"TensionEmptyDiameterRefused", 1, 7, "-", "面积", "", "", 1, "", ""},
    // Enter computes A from the Lu the input held, and writes that Lu back.
    {"TensionLuRefused", 1, 12, "-", "断后伸长率", "10.0", "55.0", 1, "10", "78.54", "10.0", "55.0"},
    // Enter computes A and E from the 1 typed before the sign: both go back.
    {"TensionLoRefused", 1, 11, "1-", "断后伸长率", "10.0", "50", 1},
    // A round bar of 10 mm under 10 kN.
    {"CompressionDiameter", 2, 7, "10", "抗压强度", "127.32"},
    {"CompressionForceSign", 2, 12, "-5", "最大压缩力", "", nullptr, 1},
    {"CompressionForcePoint", 2, 12, ".5", "最大压缩力", "0.50", nullptr, 1},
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
enum class Correction { Enter, SaveWithoutEnter, AnswerNo, P2MovedBefore };
struct CorrectedDiameter
{
    const char *name;
    int32_t code;
    Correction how;
    bool stressStrain = false;
};
const CorrectedDiameter CorrectedDiameters[] = {
    {"TensionEnter", 1, Correction::Enter},
    {"TensionEnterStressStrain", 1, Correction::Enter, true},
    {"TensionSaveWithoutEnter", 1, Correction::SaveWithoutEnter},
    {"TensionAnswerNo", 1, Correction::AnswerNo},
    {"TensionP2MovedBefore", 1, Correction::P2MovedBefore, true},
    {"CompressionEnter", 2, Correction::Enter},
    {"CompressionEnterStressStrain", 2, Correction::Enter, true},
    {"CompressionSaveWithoutEnter", 2, Correction::SaveWithoutEnter},
    {"CompressionAnswerNo", 2, Correction::AnswerNo},
    {"CompressionP2MovedBefore", 2, Correction::P2MovedBefore},
    {"SteelBarsEnter", 14, Correction::Enter},
    {"SteelBarsSaveWithoutEnter", 14, Correction::SaveWithoutEnter},
};

class DiameterCorrectedAfterTheTest : public BoardOfCode,
                                      public ::testing::WithParamInterface<CorrectedDiameter>
{
protected:
    using Row = std::map<QString, QString>;

    // A test on the shown row, saved; P2 moved up after its analysis.
    void testOnRow(bool moveP2)
    {
        testOnShownRow(*board, [&] {
            if (moveP2)
                analysis->Row(BoardPoint::P2).UpDown->UpButton->click();
        });
    }

    static QByteArray previousTest()
    {
        const auto copy = PreviousCurveBuffers();
        return CurveFileBytes({copy[0], copy[1], copy[2], copy[3], copy[4], copy[5]}, nPrevCurveCount.load());
    }

    static void expectSameRecord(const QString &a, const QString &b)
    {
        const QByteArray x = QByteArray::fromHex(a.toLatin1()), y = QByteArray::fromHex(b.toLatin1());
        ASSERT_EQ(x.size(), y.size());
        for (int at = 0; at + 4 <= x.size(); at += 4) {
            float u = 0, v = 0;
            std::memcpy(&u, x.constData() + at, 4);
            std::memcpy(&v, y.constData() + at, 4);
            EXPECT_EQ(x.mid(at, 4), y.mid(at, 4)) << "byte " << at << ": " << u << " against " << v;
        }
    }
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
    // The steel bar's diameter has an input of its own.
    const bool steel = c.code == 14;
    DbEdit *diameter = b.Edit(steel ? 8 : 7);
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

    // d2 has 12 mm before its test.
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d2");
    type(diameter, "12");
    settle();
    ASSERT_FALSE(bDataUnsaved);
    testOnRow(moved);
    const Row twelve = row("d2", table);
    ANALYSISRESULT expected{};
    ASSERT_TRUE(LoadResultsFromRecord(expected, blob("d2", "analysis", table)));
    ASSERT_TRUE(MarkShown(expected.bPpShown));

    // d1 is tested on 10 mm, then corrected.
    b.FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "d1");
    testOnRow(moved);
    const Row ten = row("d1", table);
    ASSERT_NE(ten.at("curve"), twelve.at("curve"));
    const int32_t p2 = result.nP2;
    const QByteArray copy = previousTest();

    // The same gauge length: nothing to derive, nothing waits.
    type(b.Edit(11), "50");
    settle();
    EXPECT_FALSE(bDataUnsaved);

    type(diameter, "12", c.how != Correction::SaveWithoutEnter);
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
        EXPECT_TRUE(WaitingTest::CurveIsNew());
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
    for (const auto &[column, text] : twelve) {
        if (column == "Num")
            continue;
        if (column == "analysis")
            expectSameRecord(corrected.at(column), text);
        else
            EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(corrected.at(column).toLatin1())),
                      QString::fromUtf8(QByteArray::fromHex(text.toLatin1())))
                << column.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DiameterCorrectedAfterTheTest, ::testing::ValuesIn(CorrectedDiameters),
                         [](const ::testing::TestParamInfo<CorrectedDiameter> &info) {
                             return info.param.name;
                         });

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
