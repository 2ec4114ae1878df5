/*
 * Builds the input panel of a wheel compression test and keeps the loads W, WU and WO in step with
 * the wheel type. The loads are computed in the shared AnalysisResult from W and the type list,
 * and this code writes them to the row only through writeWheelLoads. A change of the shown row
 * therefore recomputes them in memory and leaves the row as it is. The constructor builds the
 * panel first, because the handlers and the caption code use the lists and labels it sets.
 */
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"

#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QLabel>

TWheelCompressionTestData *WheelCompressionTestData = nullptr;

TWheelCompressionTestData::TWheelCompressionTestData(QWidget *parent) : TSpecimenInputsBoard(5, parent)
{
    buildPanel();
    WheelCompressionTestData = this;
    FormCreate();
}

TWheelCompressionTestData::~TWheelCompressionTestData()
{
    // A board created later may already have taken the global pointer; only the board it still
    // points to clears it.
    if (WheelCompressionTestData == this)
        WheelCompressionTestData = nullptr;
}

void TWheelCompressionTestData::buildPanel()
{
    addEdit({1, "批号", nullptr, "试样批号:", nullptr, nullptr, 61, 9, 214});
    addEdit({2, "编号", nullptr, "试样编号:", nullptr, nullptr, 61, 33, 214});
    addEdit({14, "材质", nullptr, "材质:", nullptr, nullptr, 61, 57, 214});
    addEdit({15, "规格", nullptr, "规格:", nullptr, nullptr, 61, 81, 214});
    addDatePicker(105);
    addEdit({4, "试验温度", nullptr, "温度(℃):", nullptr, nullptr, 61, 129, 214});
    addEdit({5, "试验人", nullptr, "试验人:", nullptr, nullptr, 61, 153, 214});
    DBComboBox1_6 =
        addList("DBComboBox1_6", "厂家", "试样厂家:", {QStringLiteral("zad"), QStringLiteral("duz")}, 177);
    DBComboBox1_7 =
        addList("DBComboBox1_7", "类型", "试样类型:", {QStringLiteral("前轮"), QStringLiteral("后轮")}, 201);
    const Row rows[] = {
        {8, "面积", "Label12", "So(mm^2):", "原始横截面积", nullptr, 66, 227, 60},
        {9, "W", "Label1_9", "W(kN):", nullptr, nullptr, 215, 227, 60},
        {10, "最大压缩力", "FbcLabel", "Fbc(kN):", "最大压缩力", nullptr, 66, 252, 60},
        {11, "抗压强度", "Label2", "σbc(MPa):", "抗压强度", nullptr, 215, 252, 60},
        {12, "WU", "Label1_12", "WU(kN):", nullptr, nullptr, 66, 277, 60},
        {13, "WO", "Label1_13", "WO(kN):", nullptr, nullptr, 215, 277, 60},
    };
    for (const Row &row : rows)
        addEdit(row);
    // The names looked up here must match those in the rows above, and the rows must have been
    // added first.
    FbcLabel = LabelNamed("FbcLabel");
    Label1_9 = LabelNamed("Label1_9");
    Label1_12 = LabelNamed("Label1_12");
    Label1_13 = LabelNamed("Label1_13");

    connect(DBComboBox1_6, &QComboBox::currentIndexChanged, this, [this] { DBComboBox1_6Change(); });
    // This fires for changes made by code as well as by the operator, so it only recomputes in
    // memory; writing belongs to the activated handler below, which Qt emits for a user's choice
    // alone.
    connect(DBComboBox1_7, &QComboBox::currentIndexChanged, this, [this] {
        if (AnalysisResult)
            DBComboBox1_7Change();
    });
    // The operator's pick of the wheel type writes the loads into the row.
    connect(DBComboBox1_7, &QComboBox::activated, this, [this] {
        if (AnalysisResult) {
            DBComboBox1_7Change();
            writeWheelLoads();
        }
    });

    numeric(
        8, [this] { StoreShared(AnalysisResult->fSo, EditValue(8)); },
        [this] {
            ShowSpecimenText();
            Analysis()->Compute(ResultGroup::MaxForce);
        });
    // Shared by both handlers of field 9: the second takes W again before writing, so the row gets
    // loads computed from the value now in the field.
    const auto takeW = [this] {
        AnalysisResult->fW = EditValue(9);
        wheelLoads();
    };
    numeric(9, takeW, {}, [this, takeW] {
        takeW();
        writeWheelLoads();
    });
    const auto takeFbc = [this] {
        AnalysisResult->fFm = EditValue(10);
        Analysis()->CalcMaxForceStrength();
    };
    // The force must be in fFm before the strength is computed, and the strength computed before
    // fRm goes into the row.
    numeric(10, takeFbc, {}, [this, takeFbc] {
        takeFbc();
        WriteRow(
            [] { Query()->FieldByName(QStringLiteral("抗压强度")).SetAsFloat(double(AnalysisResult->fRm)); });
    });
    MirrorsResult(10, &ANALYSISRESULT::fFm);
    for (int number : {11, 12, 13})
        numeric(number);
}

// The case numbers follow the order of the entries given to DBComboBox1_7 in buildPanel;
// reordering that list would swap the factors. With W = 10, WU is 20 and WO is 60 for index 0 or
// 50 for index 1.
void TWheelCompressionTestData::wheelLoads()
{
    ANALYSISRESULT &r = *AnalysisResult;
    r.fWU = 2 * r.fW;
    switch (DBComboBox1_7->currentIndex()) {
    case 0: // 前轮
        r.fWO = 6 * r.fW;
        break;
    case 1: // 后轮
        r.fWO = 5 * r.fW;
        break;
    default:
        break; // no wheel type: WO stays
    }
}

// Writes what the record holds now, so wheelLoads must have run after the last change of W or
// type. Without a type, WU still follows W while WO is written back as it stood.
void TWheelCompressionTestData::writeWheelLoads()
{
    const ANALYSISRESULT &r = *AnalysisResult;
    WriteRow([&r] {
        RecordSet *q = Query();
        q->FieldByName(QStringLiteral("W")).SetAsFloat(double(r.fW));
        q->FieldByName(QStringLiteral("WU")).SetAsFloat(double(r.fWU));
        q->FieldByName(QStringLiteral("WO")).SetAsFloat(double(r.fWO));
    });
}

// Only the captions change, the loads behind them stay the same. With neither entry chosen, the
// captions last set remain.
void TWheelCompressionTestData::DBComboBox1_6Change()
{
    switch (DBComboBox1_6->currentIndex()) {
    case 0: // zad
        Label1_9->setText(QStringLiteral("W(kN):"));
        Label1_12->setText(QStringLiteral("WU(kN):"));
        Label1_13->setText(QStringLiteral("WO(kN):"));
        break;
    case 1: // duz
        Label1_9->setText(QStringLiteral("W(kN):"));
        Label1_12->setText(QStringLiteral("Fi(kN):"));
        Label1_13->setText(QStringLiteral("Fs(kN):"));
        break;
    default:
        break;
    }
}

void TWheelCompressionTestData::DBComboBox1_7Change()
{
    wheelLoads();
}

void TWheelCompressionTestData::FormCreate()
{
    strCarriedValues = {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), {}, {}, {}, {}};
}

std::vector<QString> TWheelCompressionTestData::CarriedColumns() const
{
    return {QStringLiteral("批号"),  QStringLiteral("材质"), QStringLiteral("规格"),
            QStringLiteral("厂家"),  QStringLiteral("类型"), QStringLiteral("试验温度"),
            QStringLiteral("试验人")};
}

void TWheelCompressionTestData::ReadSpecimenInputs()
{
    ANALYSISRESULT &r = *AnalysisResult;
    StoreSizes(ShownRowSizes());
    r.fW = RowInput("W");
    // Without a wheel type WO is the row's own.
    r.fWO = RowInput("WO");
    // Must come after both reads, since it replaces WO when a type is chosen. A row with W = 10
    // and WO = 55 ends with 60 for index 0, but keeps 55 without a type. WU is always derived,
    // never read from the row.
    wheelLoads();
}

TDataBoardFrame::SpecimenSizes TWheelCompressionTestData::RowSizes(const RowCells &cells) const
{
    return {CellValue(cells, "面积"), std::nullopt, std::nullopt};
}

void TWheelCompressionTestData::ReadNewRowInputs()
{
    // The date is the one quick new or the dialog gave the row.
    ReadRowInputs();
}

void TWheelCompressionTestData::RecordSetChanged()
{
    // Called directly because two rows with the same list entry cause no index change, and so no
    // signal.
    DBComboBox1_6Change();
    if (AnalysisResult)
        DBComboBox1_7Change();
}

void TWheelCompressionTestData::CaptionsAtShow()
{
    FbcLabel->setText(ForceCaption("Fbc"));
}

void TWheelCompressionTestData::ActivateBoard()
{
    EnableForAllowModify({Edit(10)});
}
