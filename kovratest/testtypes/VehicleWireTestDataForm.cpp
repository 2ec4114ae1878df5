#include "kovratest/testtypes/VehicleWireTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/TypedResults.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

#include <QAction>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

TVehicleWireTestData *VehicleWireTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;

const std::vector<PanelRow> Rows{
    {"DBEdit1_1", "批号", nullptr, "试样批号:"},
    {"DBEdit1_2", "编号", nullptr, "试样编号:"},
    {"DateTimePicker1_3", nullptr, nullptr, "试验日期:"},
    {"DBEdit1_4", "试验人", nullptr, "试验人:"},
    {"DBComboBox1_5", "试验方法", nullptr, "试验方法:", nullptr,
     "拔插试验|自锁装置强度试验|拔插试验及自锁装置强度试验|插接件插入护套力试验|插接件在护套中的保持力试验|"
     "导体附件抗拉强度试验"},
    {"DBEdit1_6", "试验速度", nullptr, "试验速度(mm/min):", Enter},
    {"DBEdit1_7", "面积", nullptr, "试样面积(mm^2):", Enter},
    {"DBEdit1_8", "导体附件最大力", "AccessoryLoadLabel", "导体附件最大力(kN):", Enter},
    {"DBEdit1_9", "导体附件抗拉强度", "AccessoryStressLabel", "导体附件抗拉强度(MPa):", Enter},
    {"DBEdit1_10", "插入力1", "PlugForOneLoadLabel", "第1次插入力(kN):", Enter},
    {"DBEdit1_11", "拔出力1", "DrawForOneLoadLabel", "第1次拔出力(kN):", Enter},
    {"DBEdit1_12", "拔出力10", "DrawForTenLoadLabel", "第10次拔出力(kN):", Enter},
    {"DBEdit1_13", "自锁装置拔出力", "LockLoadLabel", "带自锁装置拔出力(kN):", Enter},
    {"DBEdit1_14", "插入护套力", "LinkerPlugLoadLabel", "插接件插入护套力(kN):", Enter},
    {"DBEdit1_15", "护套保持力", "LinkerHoldLoadLabel", "插接件护套保持力(kN):", Enter},
};

constexpr int Left = 4, Right = 277;

// The ten numeric edits: the results slot each keeps equal to its text, and
// whether Enter in it recalculates the strength.
struct NumericInput
{
    int edit;
    float ANALYSISRESULT::*slot;
    bool recalculates;
};
using R = ANALYSISRESULT;
const NumericInput Inputs[] = {
    {6, &R::fTestSpeed, false},          {7, &R::fSo, true},
    {8, &R::fConductorForce, true},      {9, &R::fConductorStrength, false},
    {10, &R::fInsertForce1, false},      {11, &R::fPullForce1, false},
    {12, &R::fPullForce10, false},       {13, &R::fLockPullForce, false},
    {14, &R::fSheathInsertForce, false}, {15, &R::fSheathHoldForce, false},
};

// The method "导体附件抗拉强度试验", whose maximum force the operator may type.
constexpr int ConductorMethod = 5;

// The column each method's maximum force is written to, by the method's
// index: 自锁装置拔出力 (1, 2), 插入护套力 (3), 护套保持力 (4), 导体附件最大力 (5).
constexpr std::pair<int, int> MethodForces[] = {{1, 13}, {2, 13}, {3, 14}, {4, 15}, {ConductorMethod, 8}};

} // namespace

TVehicleWireTestData::TVehicleWireTestData(QWidget *parent) : TDataBoardFrame(9, parent)
{
    LayOutPanelColumn(Panel1, Rows, Left, Right);
    DateTimePicker1_3 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_3"));
    DatePicker = DateTimePicker1_3;
    DBComboBox1_5 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_5"));
    // The methods' names are long: the list starts right after its own caption.
    const int methodX = Left + QFontMetrics(font()).horizontalAdvance(QStringLiteral("试验方法:")) + 4;
    DBComboBox1_5->setGeometry(methodX, DBComboBox1_5->y(), Right - methodX, DBComboBox1_5->height());
    for (QLabel *caption : Panel1->findChildren<QLabel *>())
        if (caption->text() == QStringLiteral("试验方法:"))
            caption->resize(methodX - caption->x() - 1, caption->height());

    NewToolButton = QuickNewToolButton;
    NewToolButton->setObjectName(QStringLiteral("NewToolButton"));
    NewToolButton->setToolTip(QStringLiteral("新建试样数据记录"));
    QuickNewSubMenu = NewSubMenu;
    QuickNewSubMenu->setObjectName(QStringLiteral("QuickNewSubMenu"));
    QuickNewSubMenu->setText(QStringLiteral("快速新建记录"));
    disconnect(NewToolButton, &QToolButton::clicked, this, nullptr);
    disconnect(QuickNewSubMenu, &QAction::triggered, this, nullptr);
    connect(NewToolButton, &QToolButton::clicked, this, &TVehicleWireTestData::NewToolButtonClick);
    connect(QuickNewSubMenu, &QAction::triggered, this, &TVehicleWireTestData::QuickNewSubMenuClick);

    for (const NumericInput &input : Inputs) {
        const int n = input.edit;
        const auto slot = input.slot;
        std::function<void()> entered;
        if (input.recalculates)
            entered = [this, n] { RecalculateStrength(n); };
        numeric(
            n, [this, n, slot] { StoreShared(AnalysisResult->*slot, EditValue(n)); }, entered);
    }
    // Each method's maximum force, typed: the force the strength and the
    // writer take (RecalculateStrength) under that method.
    for (const auto &[method, edit] : MethodForces)
        MirrorsResult(edit, &R::fFm, ResultUnit::AsShown,
                      [this, method] { return DBComboBox1_5->currentIndex() == method; });
    // The method is read by the result writer and by the sampling tick's
    // cycle forces: published on every change (a pick, a row shown, the set
    // closed).
    connect(DBComboBox1_5, &QComboBox::currentIndexChanged, this,
            [](int index) { nVehicleWireMethod.store(index); });
    nVehicleWireMethod.store(DBComboBox1_5->currentIndex());

    VehicleWireTestData = this;
    FormCreate();
}

TVehicleWireTestData::~TVehicleWireTestData()
{
    if (VehicleWireTestData == this) {
        VehicleWireTestData = nullptr;
        nVehicleWireMethod.store(-1);
    }
}

void TVehicleWireTestData::RecalculateStrength(int edit)
{
    if (edit == 7)
        ShowSpecimenText();
    // A maximum force typed for the conductor attachment is the force the
    // strength follows and the writer keeps, not the curve's.
    if (edit == 8 && DBComboBox1_5->currentIndex() == ConductorMethod)
        StoreShared(AnalysisResult->fFm, EditValue(8));
    // The method's force typed into a row whose results are its own is the
    // force it has, as the show takes it back.
    if (ShownRowResultsAreTyped())
        for (const auto &[method, force] : MethodForces)
            if (method == DBComboBox1_5->currentIndex())
                StoreShared(AnalysisResult->fFm, RowInput(Edit(force)->DataField()));
    Analysis()->Compute(ResultGroup::MaxForce);
}

void TVehicleWireTestData::ReadSpecimenInputs()
{
    // The speed and the forces the row holds, as its edits give them; its
    // area as the comparison of sizes reads it.
    for (const NumericInput &input : Inputs)
        if (input.slot != &ANALYSISRESULT::fSo)
            StoreShared(AnalysisResult->*input.slot, RowInput(Edit(input.edit)->DataField()));
    StoreSizes(ShownRowSizes());
}

TDataBoardFrame::SpecimenSizes TVehicleWireTestData::RowSizes(const RowCells &cells) const
{
    return {CellValue(cells, "面积"), std::nullopt, std::nullopt};
}

std::vector<std::pair<QString, QString>> TVehicleWireTestData::AppendedColumns() const
{
    return {{QStringLiteral("试验方法"), DBComboBox1_5->itemText(0)}};
}

void TVehicleWireTestData::QuickNewDone()
{
    if (AnalysisResult)
        StoreShared(AnalysisResult->fSo, 0.0f);
}
