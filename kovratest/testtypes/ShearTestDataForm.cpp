/*
 * Builds the panel of the metal shear test and ties its inputs to the shared results record. The
 * constructor lays out the controls first, then publishes the board through ShearTestData and
 * fills the carried defaults. After that, typed values reach the record through the change and
 * Enter handlers, and Enter in a dimension or the maximum force recalculates the maximum-force
 * results. The shape list decides which dimension edits show.
 */
#include "kovratest/testtypes/ShearTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "platform/RecordSetControls.h"

#include <QLabel>

TShearTestData *ShearTestData = nullptr;

namespace {

const char *const Hint = "按回车后生效";

void recalculate()
{
    Analysis()->Compute(ResultGroup::MaxForce);
}

} // namespace

TShearTestData::TShearTestData(QWidget *parent) : TSpecimenInputsBoard(4, parent)
{
    buildPanel();
    ShearTestData = this;
    FormCreate();
}

TShearTestData::~TShearTestData()
{
    // A newer board may have taken the pointer over, so it is cleared only while it still names
    // this one.
    if (ShearTestData == this)
        ShearTestData = nullptr;
}

void TShearTestData::buildPanel()
{
    addEdit({1, "批号", nullptr, "试样批号:", nullptr, nullptr, 61, 9, 214});
    addEdit({2, "编号", nullptr, "试样编号:", nullptr, nullptr, 61, 33, 214});
    addEdit({14, "钢号", "Label2", "钢号:", nullptr, nullptr, 61, 57, 214});
    addDatePicker(81);
    addEdit({4, "试验温度", nullptr, "温度(℃):", nullptr, nullptr, 61, 105, 214});
    addEdit({5, "试验人", nullptr, "试验人:", nullptr, nullptr, 61, 129, 214});
    DBComboBox1_6 = addList(
        "DBComboBox1_6", "形状", "试样类型:",
        {QStringLiteral("圆材"), QStringLiteral("板材"), QStringLiteral("管材"), QStringLiteral("其他")},
        154);
    addShapeRow(178, 196);
    const Row rows[] = {
        {10, "面积", "S0Label", "So(mm^2):", "原始横截面积", "直接修改无效", 66, 220, 60},
        {11, "原始标距", "L0Label", "Lo(mm):", "试样原始标距", Hint, 215, 220, 60},
        {12, "最大力", "FmLabel", "Fb(kN):", "最大力", Hint, 66, 245, 60},
        {13, "剪切强度", "RmLabel", "σb(MPa):", "剪切强度", nullptr, 215, 245, 60},
    };
    for (const Row &row : rows)
        addEdit(row);
    S0Label = LabelNamed("S0Label");
    L0Label = LabelNamed("L0Label");
    FmLabel = LabelNamed("FmLabel");
    RmLabel = LabelNamed("RmLabel");

    connect(DBComboBox1_6, &QComboBox::currentIndexChanged, this, [this] { DBComboBox1_6Change(); });

    // The area always follows the dimensions (its hint: "直接修改无效").
    areaInputs([] { recalculate(); });
    numeric(11, [this] { StoreShared(AnalysisResult->fLo, EditValue(11)); });
    // A change of the text stores the force in fFm at once; the recalculation waits for Enter.
    numeric(
        12,
        [this] {
            AnalysisResult->fFm = EditValue(12);
            SetTextColour(12, Qt::black);
        },
        [] { recalculate(); });
    MirrorsResult(12, &ANALYSISRESULT::fFm);
    numeric(13);
}

void TShearTestData::FormCreate()
{
    // Matched by position with CarriedColumns, eleven entries each: "/" for 批号 and 钢号, 圆材 for 形状,
    // the other eight empty. A column added or moved there needs the same change here.
    strCarriedValues = {
        QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("圆材"), {}, {}, {}, {}, {}, {}, {}, {}};
}

std::vector<QString> TShearTestData::CarriedColumns() const
{
    return {QStringLiteral("批号"),     QStringLiteral("钢号"),     QStringLiteral("形状"),
            QStringLiteral("尺寸1"),    QStringLiteral("尺寸2"),    QStringLiteral("尺寸3"),
            QStringLiteral("面积"),     QStringLiteral("原始标距"), QStringLiteral("引伸计标距"),
            QStringLiteral("试验温度"), QStringLiteral("试验人")};
}

void TShearTestData::ReadSpecimenInputs()
{
    StoreSizes(ShownRowSizes());
}

void TShearTestData::DBComboBox1_6Change()
{
    // Edit 10 stands at x 66, so the first dimension edit moves there from the 62 it was built at.
    LayOutShapeRow(DBComboBox1_6->currentIndex(), Edit(10));
}

void TShearTestData::RecordSetChanged()
{
    // Called directly, as Qt signals no index change when the new record set leaves the list at
    // the same item.
    DBComboBox1_6Change();
}

void TShearTestData::QuickNewStarting()
{
    DBComboBox1_6->setCurrentIndex(RoundShape);
}

void TShearTestData::CaptionsAtShow()
{
    FmLabel->setText(ForceCaption("Fb"));
}

void TShearTestData::ActivateBoard()
{
    EnableForAllowModify({Edit(12)});
}
