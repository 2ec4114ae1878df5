#include "kovratest/testtypes/WoodTestDataForm.h"

#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "common/WoodTestItems.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TWoodTestData *WoodTestData = nullptr;

namespace {

constexpr const char *Enter = EnterHint;
constexpr int Pitch = 21; // twenty rows in the panel's 446 pixels

QStringList itemTexts()
{
    QStringList texts;
    for (const WoodTestItem &item : WoodTestItems)
        texts << QString::fromUtf8(item.item);
    return texts;
}

const std::vector<PanelRow> &rows()
{
    static const QByteArray items = itemTexts().join(QLatin1Char('|')).toUtf8();
    static const std::vector<PanelRow> table{
        {"DBEdit1_1", "批号", "Label1_1", "试样批号:"},
        {"DBEdit1_2", "编号", "Label1_2", "试样编号:"},
        {"DBEdit1_3", "试样类型", "Label1_3", "试样类型:"},
        {"DBComboBox1_4", "测试项目", "Label1_4", "测试项目:", nullptr, items.constData()},
        {"DateTimePicker1_5", nullptr, "Label1_5", "试验日期:"},
        {"DBEdit1_6", "长度", "Label1_6", "长度(mm):"},
        {"DBEdit1_7", "宽度", "Label1_7", "宽度(mm):"},
        {"DBEdit1_8", "厚度", "Label1_8", "厚度(mm):"},
        {"DBEdit1_9", "直径", "Label1_9", "直径(mm):", "直接修改无效"},
        {"DBEdit1_10", "面积", "Label1_10", "面积(mm^2):", Enter},
        {"DBEdit1_11", "系数", "Label1_11", "系数:", Enter},
        {"DBEdit1_12", "支座间距", "Label1_12", "支座间距(mm):", Enter},
        {"DBEdit1_20", "含水率", "Label1_20", "含水率(%):", Enter},
        {"DBEdit1_13", "最大力", "Label1_13", "破坏载荷(N):", Enter},
        {"DBEdit1_14", "强度", "Label1_14", "强度(MPa):", Enter},
        {"DBEdit1_15", "弹性模量", "Label1_15", "弹性模量(MPa):", Enter},
        {"DBEdit1_16", "试验开始时间", "Label1_16", "试验开始时间:", Enter},
        {"DBEdit1_17", "试验结束时间", "Label1_17", "试验结束时间:", Enter},
        {"DBEdit1_18", "试验人", "Label1_18", "试验人:", Enter},
        {"DBEdit1_19", "备注", "Label1_19", "备注:", Enter},
    };
    return table;
}

bool kiloNewton()
{
    return SysPara && SysPara->CurMaxLoad > 5;
}

// The dimension inputs in the order the item's layout sets them.
struct InputEdit
{
    int number;
    uint8_t bit;
};
constexpr InputEdit Inputs[] = {{6, WoodLength}, {7, WoodWidth},        {8, WoodThickness}, {9, WoodDiameter},
                                {10, WoodArea},  {11, WoodCoefficient}, {12, WoodSpan}};

} // namespace

TWoodTestData::TWoodTestData(QWidget *parent) : TSpecimenInputsBoard(100, parent)
{
    buildPanel();
    WoodTestData = this;
    SetWoodTestItemIndexSource([this] { return currentItem(); });
    FormCreate();
}

TWoodTestData::~TWoodTestData()
{
    if (WoodTestData == this) {
        WoodTestData = nullptr;
        SetWoodTestItemIndexSource(nullptr);
        nWoodTestItem.store(-1);
    }
}

void TWoodTestData::buildPanel()
{
    // The force and strength captions change with the item: room for the longest.
    const QFontMetrics metrics(Panel1->font());
    int captionWidth = 0;
    for (const WoodTestItem &item : WoodTestItems)
        for (const char *caption : {item.forceCaption, item.strengthCaption})
            captionWidth = std::max(captionWidth, metrics.horizontalAdvance(QString::fromUtf8(caption)));
    LayOutPanelColumn(Panel1, rows(), 4, 277, Pitch, 0, captionWidth);
    DateTimePicker1_5 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_5"));
    DatePicker = DateTimePicker1_5;
    DBComboBox1_4 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_4"));
    // The tick's copy follows every change of the selection, a row shown
    // included, but not while a run or its end owns the row: a refused pick
    // shows the picked item until the guard sets it back, and the tick reads
    // the copy at every control period.
    connect(DBComboBox1_4, &QComboBox::currentIndexChanged, this, [](int index) {
        if (!TestRunOrEndStoring())
            nWoodTestItem.store(index);
    });
    // A running test keeps its item: the direction, the page and the row's item.
    DBComboBox1_4->SetPickGuard([this] { return refusedWhileTesting(QStringLiteral("更换测试项目")); });
    connect(DBComboBox1_4, &DbComboBox::Picked, this, [this] { DBComboBox1_4Change(); });

    // The change handlers keep the results record in step with the texts.
    const auto mirror = [this](int number, float ANALYSISRESULT::*slot) {
        return [this, number, slot] { StoreShared(AnalysisResult->*slot, EditValue(number)); };
    };
    const auto dimensionEnter = [this] {
        AreaStep(true);
        StrengthChain();
        const int32_t item = currentItem();
        if (item == 2 || item == 3) // the modulus items
            ModulusChain();
    };
    numeric(6, mirror(6, &ANALYSISRESULT::fDim2), dimensionEnter);
    numeric(7, mirror(7, &ANALYSISRESULT::fWidth), dimensionEnter);
    numeric(8, mirror(8, &ANALYSISRESULT::fThickness), dimensionEnter);
    numeric(9, mirror(9, &ANALYSISRESULT::fDim1), dimensionEnter);
    // Enter in the area keeps the typed area: its text only.
    numeric(10, mirror(10, &ANALYSISRESULT::fSo), [this] {
        AreaStep(false);
        StrengthChain();
        ModulusChain();
    });
    numeric(11, mirror(11, &ANALYSISRESULT::fCoefficient), [this] { StrengthChain(); });
    numeric(12, mirror(12, &ANALYSISRESULT::fSupportSpan), [this] {
        AreaStep(true);
        StrengthChain();
        ModulusChain();
    });
    // Typed in N, held in the force unit.
    numeric(
        13,
        [this] {
            const double typed = EditValue(13);
            StoreShared(AnalysisResult->fFm, float(kiloNewton() ? typed * 0.001 : typed));
        },
        [this] { StrengthChain(); });
    numeric(14, mirror(14, &ANALYSISRESULT::fRm));
    MirrorsResult(13, &ANALYSISRESULT::fFm, ResultUnit::Newtons);
    MirrorsResult(14, &ANALYSISRESULT::fRm);
    // The record's slope is the curve's force per mm, which the modulus
    // comes from: a modulus written or typed stays in its column.
    numeric(15);
    numeric(20);
}

int32_t TWoodTestData::currentItem() const
{
    return DBComboBox1_4->currentIndex();
}

void TWoodTestData::DBComboBox1_4Change()
{
    if (DBComboBox1_4->currentIndex() < 0)
        DBComboBox1_4->setCurrentIndex(0);
    if (const WoodTestItem *item = WoodTestItemAt(currentItem()))
        LayOutItem(*item);
}

BoardKeyAction TWoodTestData::KeyAction(int key) const
{
    // As the displacement board: a hand move is stopped first on every machine
    // with displacement, also the hydraulic one.
    return StrokeBoardKeyAction(SysPara ? SysPara->MachineType : 0, key, bHandRun.load());
}

void TWoodTestData::LayOutItem(const WoodTestItem &item)
{
    laidOutItem_ = item.index;
    // Items 0 to 10 set the direction; the hardness items leave it.
    if (item.direction)
        SetLoadDirection(item.direction);
    if (TestCtrl) {
        // A missing file, section, key or number gives the row's default.
        const IniFile ini(SettingsFilePath());
        const QString section = QString::fromUtf8(item.section);
        TestCtrl->TestTypeGroupBox->setTitle(section);
        // A hidden row keeps its caption and value.
        for (size_t k = 0; k < item.rows.size(); ++k)
            TestCtrl->NameLabel[k]->setVisible(item.rows[k].caption != nullptr);
        for (size_t k = 0; k < item.rows.size(); ++k)
            TestCtrl->ValueEdit[k]->setVisible(item.rows[k].caption != nullptr);
        for (size_t k = 0; k < item.rows.size(); ++k)
            if (item.rows[k].caption)
                TestCtrl->NameLabel[k]->setText(QString::fromUtf8(item.rows[k].caption));
        for (size_t k = 0; k < item.rows.size(); ++k) {
            const WoodPageRow &row = item.rows[k];
            if (row.caption)
                TestCtrl->ValueEdit[k]->setText(
                    FormatFloat(QStringLiteral("###.0##"),
                                ini.ReadFloat(section, QString::fromUtf8(row.key), row.fallback)));
        }
    }

    for (const InputEdit &input : Inputs) {
        const bool enabled = (item.inputs & input.bit) != 0;
        LabelNamed(QStringLiteral("Label1_%1").arg(input.number).toLatin1().constData())->setEnabled(enabled);
        Edit(input.number)->setEnabled(enabled);
    }
    QLabel *force = LabelNamed("Label1_13");
    force->setText(QString::fromUtf8(item.forceCaption));
    force->setEnabled(true);
    QLabel *strength = LabelNamed("Label1_14");
    strength->setText(QString::fromUtf8(item.strengthCaption));
    strength->setEnabled(item.strengthEnabled);
    Edit(14)->setEnabled(item.strengthEnabled);
    LabelNamed("Label1_15")->setEnabled(item.modulus);
    LabelNamed("Label1_20")->setEnabled(item.moisture);
    Edit(20)->setEnabled(item.moisture);
    EnableTypedResults();
}

void TWoodTestData::EnableTypedResults()
{
    // The typed results are the operator's only where the settings allow it.
    const bool allowed = SysPara && SysPara->AllowModifyData;
    const WoodTestItem *item = WoodTestItemAt(laidOutItem_);
    Edit(13)->setEnabled(allowed);
    Edit(15)->setEnabled(allowed && (!item || item->modulus));
}

void TWoodTestData::ActivateBoard()
{
    EnableTypedResults();
}

void TWoodTestData::RecordSetChanged()
{
    // The page, the direction and the inputs follow the shown row's item, so
    // a test started on the row runs that item; nothing is written into it.
    // A row shown by a run's end is the tick's next item. A running test
    // keeps the layout and the direction it began with.
    nWoodTestItem.store(currentItem());
    const WoodTestItem *item = WoodTestItemAt(currentItem());
    if (!item || bTestRunning.load())
        return;
    if (item->index != laidOutItem_)
        LayOutItem(*item);
    else if (item->direction)
        // Laid out already, but something else may have set another since.
        SetLoadDirection(item->direction);
}

void TWoodTestData::NewDone()
{
    DBComboBox1_4Change();
}

void TWoodTestData::AreaStep(bool newArea)
{
    ANALYSISRESULT &r = *AnalysisResult;
    if (newArea) {
        const auto dimension = [&r](WoodInput input) {
            return input == WoodLength      ? r.fDim2
                   : input == WoodWidth     ? r.fWidth
                   : input == WoodThickness ? r.fThickness
                                            : r.fDim1;
        };
        if (const std::optional<float> area = WoodItemArea(currentItem(), dimension))
            StoreShared(r.fSo, *area);
    }
    // The edit's change handler then holds the area as shown.
    ShowAreaText(10);
}

void TWoodTestData::StrengthChain()
{
    Analysis()->Compute(ResultGroup::MaxForce);
}

void TWoodTestData::ModulusChain()
{
    Analysis()->Compute(ResultGroup::Modulus);
}
