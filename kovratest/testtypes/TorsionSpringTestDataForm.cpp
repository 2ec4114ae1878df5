#include "kovratest/testtypes/TorsionSpringTestDataForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/panel/PanelPages.h"
#include "platform/RecordSetControls.h"

#include <QComboBox>

TTorsionSpringTestData *TorsionSpringTestData = nullptr;

namespace {

const SpringBoardLayout Layout{
    "左旋|右旋",
    SpringParaRows(false),
    {{"设扭距求对应点的角度", "ProTorsionByForAngleTabSheet", "额定扭距", "N.m", "角度上限", "角度下限", "°",
      "ResultForTorsionTabSheet", "实际角度", "°"},
     {"设角度求对应点的扭距", "ProAngleByForTorsionTabSheet", "额定角度", "°", "扭距上限", "扭距下限", "N.m",
      "ResultForAngleTabSheet", "实际扭距", "N.m"}},
    "N.m/°",
};

} // namespace

TTorsionSpringTestData::TTorsionSpringTestData(QWidget *parent) : TSpringBoard(102, Layout, parent)
{
    connect(DBComboBox1_9, &DbComboBox::Picked, this, [this] { DBComboBox1_9Change(); });
    connect(DBComboBox1_8, &DbComboBox::Picked, this, [this] { DBComboBox1_8Change(); });
    TorsionSpringTestData = this;
    FormCreate();
}

TTorsionSpringTestData::~TTorsionSpringTestData()
{
    if (TorsionSpringTestData == this)
        TorsionSpringTestData = nullptr;
}

void TTorsionSpringTestData::DBComboBox1_9Change()
{
    ShowMethodTabs(DBComboBox1_9->currentIndex());
}

void TTorsionSpringTestData::DBComboBox1_8Change()
{
    if (!SysPara)
        return;
    switch (DBComboBox1_8->currentIndex()) {
    case 0: // 左旋
        SysPara->LoadDirection = 1;
        break;
    case 1: // 右旋
        SysPara->LoadDirection = 2;
        break;
    default:
        break;
    }
    const int32_t direction = SysPara->LoadDirection;
    if ((direction == 1 || direction == 2) && SetMainCaption)
        SetMainCaption(*MachineTitle(TorsionSpringMachineType, 0, direction));
}

void TTorsionSpringTestData::StatusOfOpenSet()
{
    SetMainStatus(1, QString());
}
