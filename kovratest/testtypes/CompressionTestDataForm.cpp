/*
 * Connects the compression panel with the shared AnalysisResult in both directions: typed forces
 * and sizes go into the record, and the four force edits mirror what the record holds. Enter in a
 * force recomputes the result group of that force alone, while a change of area runs
 * recalculateAll over all of them. Loading a row stores its sizes through ReadSpecimenInputs.
 */
#include "kovratest/testtypes/CompressionTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>
#include <QLabel>

TCompressionTestData *CompressionTestData = nullptr;

namespace {

const char *const Hint = "按回车后生效";

} // namespace

TCompressionTestData::TCompressionTestData(QWidget *parent) : TSpecimenInputsBoard(2, parent)
{
    buildPanel();
    CompressionTestData = this;
    FormCreate();
}

TCompressionTestData::~TCompressionTestData()
{
    if (CompressionTestData == this)
        CompressionTestData = nullptr;
}

void TCompressionTestData::buildPanel()
{
    addSpecimenRows();
    addShapeRow(154, 172);
    // The leading number is the one Edit() and numeric() use below, so both places must change
    // together. From 12 to 19 a force and the strength derived from it share a line, the force on
    // the left.
    const Row rows[] = {
        {10, "面积", "Label12", "So(mm^2):", "原始横截面积", "直接修改无效", 66, 196, 60},
        {11, "原始标距", "Label13", "Lo(mm):", "原始标距", Hint, 215, 196, 60},
        {12, "最大压缩力", "FbcLabel", "Fbc(kN):", "最大压缩力", Hint, 66, 220, 60},
        {13, "抗压强度", "Label2", "σbc(MPa):", "抗压强度", nullptr, 215, 220, 60},
        {14, "压缩屈服力", "FscLabel", "Fsc(kN):", "压缩屈服力", Hint, 66, 245, 60},
        {15, "压缩屈服强度", "ReLLabel", "σsc(MPa):", "压缩屈服强度", nullptr, 215, 245, 60},
        {16, "规定非比例压缩力", "FpcLabel", "Fpc(kN):", "规定非比例压缩力", Hint, 66, 270, 60},
        {17, "规定非比例压缩应力", "RpLabel", "σpc(MPa):", "规定非比例压缩应力", nullptr, 215, 270, 60},
        {18, "规定总压缩力", "FtcLabel", "Ftc(kN):", "规定总压缩力", Hint, 66, 295, 60},
        {19, "规定总压缩应力", "PtLabel", "σtc(MPa):", "规定总压缩应力", nullptr, 215, 295, 60},
        {20, "弹性模量", "ELabel", "Ec(GPa):", "压缩弹性模量", nullptr, 66, 320, 60},
    };
    for (const Row &row : rows)
        addEdit(row);
    // LabelNamed can find these only after addEdit has made them. They are kept because
    // CaptionsAtShow() rewrites their text.
    FbcLabel = LabelNamed("FbcLabel");
    FscLabel = LabelNamed("FscLabel");
    FpcLabel = LabelNamed("FpcLabel");
    FtcLabel = LabelNamed("FtcLabel");

    // currentIndexChanged fires for changes by code and by the operator, activated only for the
    // operator's choice. Loading a row can therefore change the layout without replacing the
    // remembered shape.
    connect(DBComboBox1_6, &QComboBox::currentIndexChanged, this, [this] { DBComboBox1_6Change(); });
    connect(DBComboBox1_6, &QComboBox::activated, this, [this] { DBComboBox1_6Click(); });

    // The area always follows the dimensions (its hint: "直接修改无效").
    areaInputs([this] { recalculateAll(); });
    numeric(11, [this] { StoreShared(AnalysisResult->fLo, EditValue(11)); });
    // The first callback puts the typed force into the record; the second computes its group from
    // there, leaving the other forces' strengths alone.
    numeric(
        12, [this] { AnalysisResult->fFm = EditValue(12); },
        [] { Analysis()->Compute(ResultGroup::MaxForce); });
    // The compressive yield force uses the record's lower-yield slot, so its strength comes from
    // the LowerYield group.
    numeric(
        14, [this] { AnalysisResult->fFeL = EditValue(14); },
        [] { Analysis()->Compute(ResultGroup::LowerYield); });
    numeric(
        16, [this] { AnalysisResult->fFp = EditValue(16); }, [] { Analysis()->Compute(ResultGroup::Rp); });
    numeric(
        18, [this] { AnalysisResult->fFt = EditValue(18); }, [] { Analysis()->Compute(ResultGroup::Rt); });
    // Results, not inputs: no callback is given, so typing here stores nothing in the record.
    for (int number : {13, 15, 17, 19, 20})
        numeric(number);
    using R = ANALYSISRESULT;
    // These pairs must match the slots written by the callbacks above, or an edit would show
    // another force than the one it sets.
    for (const auto &[number, slot] : {std::pair{12, &R::fFm}, {14, &R::fFeL}, {16, &R::fFp}, {18, &R::fFt}})
        MirrorsResult(number, slot);
}

void TCompressionTestData::FormCreate()
{
    // One value for each entry of CarriedColumns(), in the same order: batch "/", shape 圆材, and
    // eight empty ones. A column added there needs its value here.
    strCarriedValues = {QStringLiteral("/"), QStringLiteral("圆材"), {}, {}, {}, {}, {}, {}, {}, {}};
}

std::vector<QString> TCompressionTestData::CarriedColumns() const
{
    return {QStringLiteral("批号"),     QStringLiteral("形状"),       QStringLiteral("尺寸1"),
            QStringLiteral("尺寸2"),    QStringLiteral("尺寸3"),      QStringLiteral("面积"),
            QStringLiteral("原始标距"), QStringLiteral("引伸计标距"), QStringLiteral("试验温度"),
            QStringLiteral("试验人")};
}

void TCompressionTestData::ReadSpecimenInputs()
{
    StoreSizes(ShownRowSizes());
}

void TCompressionTestData::recalculateAll()
{
    // No search of the curve takes place: the forces held stay, and the strengths follow the new
    // area. A force of 100 kN gives 100 MPa over 1000 mm² and 125 MPa over 800. All strengths are
    // computed before the first is shown.
    Analysis()->CalcMaxForceStrength();
    Analysis()->CalcLowerYieldStrength();
    Analysis()->CalcRpStrength();
    Analysis()->CalcRtStrength();
    Analysis()->ShowMaxForceResults();
    Analysis()->ShowLowerYieldResults();
    Analysis()->ShowRpResults();
    Analysis()->ShowRtResults();
    // The modulus is over the area too.
    Analysis()->ShowModulusResults();
}

void TCompressionTestData::DBComboBox1_6Change()
{
    LayOutShapeRow(DBComboBox1_6->currentIndex(), Edit(10));
}

void TCompressionTestData::DBComboBox1_6Click()
{
    if (SysPara)
        SysPara->nCompressionSampleFormTypeIndex = DBComboBox1_6->currentIndex();
}

void TCompressionTestData::RecordSetChanged()
{
    // Called directly, because the list sends no signal when the new row has the same shape as the
    // last one.
    DBComboBox1_6Change();
    for (int number : {7, 8, 9})
        SetTextColour(number, Qt::black);
}

void TCompressionTestData::CaptionsAtShow()
{
    FbcLabel->setText(ForceCaption("Fbc"));
    FscLabel->setText(ForceCaption("Fsc"));
    FpcLabel->setText(ForceCaption("Fpc"));
    FtcLabel->setText(ForceCaption("Ftc"));
}

void TCompressionTestData::ActivateBoard()
{
    // Only the forces are listed, as the strengths beside them are derived.
    EnableForAllowModify({Edit(12), Edit(14), Edit(16), Edit(18)});
}
