/*
 * Works on fSu in the shared results record while the dialog is open, instead of on a copy.
 * Showing the dialog saves the current value and lays out the dimension row; every text change
 * then recomputes fSu through computeSu. OK checks the dimensions, computes the reduction of area,
 * and takes Su back from the row's text. Cancel restores the saved value.
 */
#include "kovratest/testtypes/CalculateSuForm.h"

#include "common/CodeTables.h"
#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TCalculateSu *CalculateSu = nullptr;

namespace {

constexpr int EditY = 30, EditW = 60, EditH = 21;

// The shape Su is computed for: the wire's is round; -1 without one.
int suShape()
{
    // SysPara is used without a test here and in usedDimensions(), so callers must check it first,
    // as computeSu() and dimensionsHoldNumbers() do.
    if (SysPara->CurrentTestType == TestType::SteelWireStrand)
        return RoundShape;
    // The list index is compared with RoundShape, PlateShape and PipeShape, so the order of the
    // list's items must agree with those constants.
    return TensionTestData ? TensionTestData->DBComboBox1_6->currentIndex() : -1;
}

} // namespace

TCalculateSu::TCalculateSu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalculateSu"));
    setWindowTitle(QStringLiteral("断后截面尺寸"));
    setModal(true);
    setFixedSize(262, 112);
    SampleLWLabel = Named(new QLabel(QStringLiteral("试样尺寸(长*宽):"), this), "SampleLWLabel");
    SampleLWLabel->setGeometry(16, 10, 236, 16);
    Edit1_7 = Named(new QLineEdit(this), "Edit1_7");
    Edit1_7->setGeometry(16, EditY, EditW, EditH);
    SampleLWLabel1 = Named(new QLabel(QStringLiteral("*"), this), "SampleLWLabel1");
    SampleLWLabel1->setGeometry(80, EditY + 3, 6, 16);
    Edit1_8 = Named(new QLineEdit(this), "Edit1_8");
    Edit1_8->setGeometry(88, EditY, EditW, EditH);
    SampleLWLabel2 = Named(new QLabel(QStringLiteral("*"), this), "SampleLWLabel2");
    SampleLWLabel2->setGeometry(152, EditY + 3, 6, 16);
    Edit1_9 = Named(new QLineEdit(this), "Edit1_9");
    Edit1_9->setGeometry(160, EditY, EditW, EditH);
    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 64, 246, 2);
    BitBtn1 = Named(new QPushButton(QStringLiteral("确定"), this), "BitBtn1");
    BitBtn1->setGeometry(48, 76, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(QStringLiteral("取消"), this), "BitBtn2");
    BitBtn2->setGeometry(140, 76, 75, 25);
    setTabOrder(Edit1_7, Edit1_8);
    setTabOrder(Edit1_8, Edit1_9);
    setTabOrder(Edit1_9, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Digits, Backspace, one sign, one point; Enter never reaches the text.
    for (QLineEdit *edit : {Edit1_7, Edit1_8, Edit1_9})
        NumericKeyFilter::install(edit, true, false);
    // textChanged also fires when code sets the text, so Su follows a programmed change as it
    // follows typing.
    connect(Edit1_7, &QLineEdit::textChanged, this, &TCalculateSu::Edit1_7Change);
    connect(Edit1_8, &QLineEdit::textChanged, this, &TCalculateSu::Edit1_8Change);
    connect(Edit1_9, &QLineEdit::textChanged, this, &TCalculateSu::Edit1_9Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TCalculateSu::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TCalculateSu::reject);
    CalculateSu = this;
}

TCalculateSu::~TCalculateSu()
{
    // Another instance may have taken over the global pointer since; it is cleared only when it
    // still points here.
    if (CalculateSu == this)
        CalculateSu = nullptr;
}

void TCalculateSu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TCalculateSu::FormShow()
{
    // Saved ahead of the SysPara return, so that reject() has this showing's Su even when the row
    // is not laid out.
    if (AnalysisResult)
        suAtShow_ = AnalysisResult->fSu;
    if (!SysPara)
        return;
    const DimensionRow row{SampleLWLabel, Edit1_7, SampleLWLabel1, Edit1_8, SampleLWLabel2, Edit1_9};
    if (SysPara->CurrentTestType == TestType::SteelWireStrand) {
        // The layout comes first and the caption after it, so that the wire's own wording is the
        // one that stays.
        LayOutDimensionRow(row, RoundShape);
        SampleLWLabel->setText(QStringLiteral("钢丝断后直径(mm):"));
    } else if (SysPara->CurrentTestType == TestType::Tension && TensionTestData) {
        LayOutDimensionRow(row, TensionTestData->DBComboBox1_6->currentIndex());
    }
}

// The order of the entries matters: computeSu() takes the first as diameter, width or outer
// diameter, and the second as thickness or wall thickness. Its array holds two values, so a shape
// with a third dimension needs a larger one. Edit1_9 belongs to no shape here, and a change in it
// leaves the inputs of Su as they were.
std::vector<TCalculateSu::Dimension> TCalculateSu::usedDimensions() const
{
    switch (suShape()) {
    case RoundShape:
        return {{Edit1_7, SysPara->CurrentTestType == TestType::SteelWireStrand ? "钢丝断后直径" : "直径"}};
    case PlateShape:
        return {{Edit1_7, "宽度"}, {Edit1_8, "厚度"}};
    case PipeShape:
        return {{Edit1_7, "外径"}, {Edit1_8, "壁厚"}};
    // Covers a shape without a formula as well as the -1 of no shape; the empty list tells
    // computeSu() to leave Su alone.
    default:
        return {};
    }
}

void TCalculateSu::computeSu()
{
    if (!AnalysisResult || !SysPara)
        return;
    const std::vector<Dimension> used = usedDimensions();
    if (used.empty())
        return; // the Su already held stays
    // A dimension being typed (the start of a number) leaves Su as it is;
    // the empty text is 0. The first text that is no number is said once.
    float size[2] = {0, 0};
    // Every dimension is read before Su is touched, so a plate whose thickness is half typed does
    // not get an area from its width alone.
    for (size_t i = 0; i < used.size(); ++i) {
        const auto value = TypedFloat(used[i].edit->text(), 0.0);
        if (!value)
            return;
        size[i] = float(*value);
    }
    switch (suShape()) {
    case RoundShape:
        AnalysisResult->fSu = RoundArea(size[0]);
        break;
    case PlateShape:
        AnalysisResult->fSu = PlateArea(size[0], size[1]);
        break;
    case PipeShape:
        AnalysisResult->fSu = PipeSection(size[0], size[1]);
        break;
    default:
        break;
    }
}

void TCalculateSu::Edit1_7Change()
{
    computeSu();
}

void TCalculateSu::Edit1_8Change()
{
    computeSu();
}

void TCalculateSu::Edit1_9Change()
{
    computeSu();
}

// Unlike computeSu(), which passes over unfinished text in silence, this check hands each field's
// name on for the message. It stops at the first field that fails. A shape without dimensions
// passes, and OK then goes on with the Su already held.
bool TCalculateSu::dimensionsHoldNumbers()
{
    if (!SysPara)
        return true;
    for (const Dimension &d : usedDimensions())
        if (!FieldFloat(d.edit, QString::fromUtf8(d.name), 0.0))
            return false;
    return true;
}

void TCalculateSu::BitBtn1Click()
{
    // The dialog stays open with nothing written, so the operator can correct the entry.
    if (!dimensionsHoldNumbers())
        return;
    if (AnalysisResult && SysPara) {
        try {
            Analysis()->Compute(ResultGroup::ReductionOfArea);
            // Memory holds what the row now shows, also when the row held
            // that text before (the bound edit then sees no change).
            RecordSet *q = MainDataModule ? MainDataModule->testADOQuery : nullptr;
            // Reading back needs an open record set with a current row; without one, fSu keeps the
            // value computed from the dimensions.
            if (q && q->Active() && !q->IsEmpty()) {
                const QString text = q->FieldByName(QStringLiteral("断后面积")).AsString();
                if (!text.isEmpty())
                    AnalysisResult->fSu = DimensionValue(text);
                // The operator's measurement, as if typed into the board.
                if (TDataBoardFrame *board = DataBoardOf(SysPara->CurrentTestType))
                    board->NoteSetByOperator(QStringLiteral("断后面积"));
            }
        } catch (const RecordSetError &e) {
            ShowRecordSetError(e);
        } catch (const EConvertError &) {
            // A text the writer made is a number; nothing to take back otherwise.
        }
    }
    // Su as written is now the dialog's starting point.
    if (AnalysisResult)
        suAtShow_ = AnalysisResult->fSu;
    accept();
}

void TCalculateSu::reject()
{
    // Typing has already overwritten fSu, so closing the dialog is not enough to undo it. If Su
    // was 78.5 at opening and typing moved it to 50.3, cancelling puts 78.5 back.
    if (AnalysisResult)
        AnalysisResult->fSu = suAtShow_;
    QDialog::reject();
}
