#include "kovratest/testtypes/BendTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/RecordSetControls.h"

#include <QLabel>

TBendTestData *BendTestData = nullptr;

namespace {

const char *const Hint = "按回车后生效";

// The bend formulas read the shape from this board's list.
void linkBendShape()
{
    Analysis()->bendShape = [] { return BendTestData ? BendTestData->DBComboBox1_6->currentIndex() : -1; };
}

} // namespace

TBendTestData::TBendTestData(QWidget *parent) : TSpecimenInputsBoard(3, parent)
{
    buildPanel();
    BendTestData = this;
    linkBendShape();
    FormCreate();
}

TBendTestData::~TBendTestData()
{
    if (BendTestData == this) {
        BendTestData = nullptr;
        Analysis()->bendShape = nullptr;
    }
}

void TBendTestData::buildPanel()
{
    addSpecimenRows();
    addShapeRow(154, 172);
    const Row rows[] = {
        {10, "跨距", "S0Label", "跨距(mm):", nullptr, Hint, 66, 196, 60},
        {11, "最大力", "FmLabel", "Fbb(kN):", "最大力", Hint, 66, 220, 60},
        {12, "抗弯强度", "RmLabel", "σbb(MPa):", "抗弯强度", nullptr, 215, 220, 60},
        {13, "弹性模量", "ELabel", "Eb(GPa):", "弯曲弹性模量", nullptr, 66, 245, 60},
    };
    for (const Row &row : rows)
        addEdit(row);
    S0Label = LabelNamed("S0Label");
    FmLabel = LabelNamed("FmLabel");
    RmLabel = LabelNamed("RmLabel");
    ELabel = LabelNamed("ELabel");

    connect(DBComboBox1_6, &QComboBox::currentIndexChanged, this, [this] { DBComboBox1_6Change(); });

    numeric(
        7, [this] { SetTextColour(7, Qt::red); },
        [this] {
            const int shape = DBComboBox1_6->currentIndex();
            if (shape == RoundShape)
                AnalysisResult->fDim1 = EditValue(7);
            else if (shape == PlateShape)
                AnalysisResult->fWidth = EditValue(7);
            SetTextColour(7, Qt::black);
            ShowSpecimenText();
            recalculate(true);
        });
    numeric(
        8, [this] { SetTextColour(8, Qt::red); },
        [this] {
            if (DBComboBox1_6->currentIndex() == PlateShape)
                AnalysisResult->fDim2 = EditValue(8);
            ShowSpecimenText();
            SetTextColour(8, Qt::black);
            recalculate(true);
        });
    numeric(9);
    // The span is the length the curve's strain is derived on, as on every
    // way to a row; a running test keeps the one it started with.
    numeric(
        10,
        [this] {
            const float span = EditValue(10);
            AnalysisResult->fSpan = span;
            if (!bTestRunning.load())
                StoreShared(AnalysisResult->fLo, span);
        },
        [this] { recalculate(true); });
    // The force as typed: the curve's maximum does not replace it.
    numeric(
        11, [this] { AnalysisResult->fFm = EditValue(11); }, [this] { recalculate(false); });
    MirrorsResult(11, &ANALYSISRESULT::fFm);
    numeric(12);
    numeric(13);
}

void TBendTestData::recalculate(bool sizeEntered)
{
    // A size moves only what a size gives: a force the record holds (found,
    // typed or moved with Pm) stays, and the strength follows it.
    if (sizeEntered && nCurveCount.load() > 0 && !(AnalysisResult->fFm > 0))
        Analysis()->FindMaxForce();
    Analysis()->Compute(ResultGroup::MaxForce);
    Analysis()->ShowModulusResults();
}

void TBendTestData::FormCreate()
{
    strCarriedValues = {QStringLiteral("/"), QStringLiteral("圆材"), {}, {}, {}, {}, {}, {}};
}

std::vector<QString> TBendTestData::CarriedColumns() const
{
    return {QStringLiteral("批号"),     QStringLiteral("形状"),  QStringLiteral("尺寸1"),
            QStringLiteral("尺寸2"),    QStringLiteral("尺寸3"), QStringLiteral("跨距"),
            QStringLiteral("试验温度"), QStringLiteral("试验人")};
}

void TBendTestData::ReadSpecimenInputs()
{
    // Every load takes the row's own dimensions by its shape, so no strength
    // is computed with the size of the specimen before.
    ANALYSISRESULT &r = *AnalysisResult;
    const QString shape = Query()->FieldByName(QStringLiteral("形状")).AsString();
    // The other shape's dimensions are none of this specimen's.
    r.fDim1 = r.fWidth = r.fDim2 = 0;
    if (shape == QStringLiteral("圆材")) {
        r.fDim1 = RowInput("尺寸1");
    } else if (shape == QStringLiteral("板材")) {
        r.fWidth = RowInput("尺寸1");
        r.fDim2 = RowInput("尺寸2");
    }
    const SpecimenSizes sizes = ShownRowSizes();
    StoreSizes(sizes);
    r.fSpan = *sizes.lo;
}

TDataBoardFrame::SpecimenSizes TBendTestData::RowSizes(const RowCells &cells) const
{
    return {std::nullopt, CellValue(cells, "跨距"), std::nullopt};
}

bool TBendTestData::BlinkWatched(size_t input) const
{
    // The span always; d for a round bar; b and h for a plate.
    const int shape = DBComboBox1_6->currentIndex();
    switch (input) {
    case 0:
        return true;
    case 1:
        return shape == RoundShape;
    default:
        return shape == PlateShape;
    }
}

void TBendTestData::DBComboBox1_6Change()
{
    LayOutShapeRow(DBComboBox1_6->currentIndex(), Edit(10));
}

void TBendTestData::RecordSetChanged()
{
    DBComboBox1_6Change();
    for (int number : {7, 8, 9})
        SetTextColour(number, Qt::black);
}

void TBendTestData::QuickNewStarting()
{
    DBComboBox1_6->setCurrentIndex(RoundShape);
}

void TBendTestData::CaptionsAtShow()
{
    linkBendShape();
    FmLabel->setText(ForceCaption("Fbb"));
}

void TBendTestData::ActivateBoard()
{
    EnableForAllowModify({Edit(11)});
}
