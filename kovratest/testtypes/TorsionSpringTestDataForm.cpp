/*
 * Adapts the shared spring board to torsion springs: a constant layout supplies captions, tab
 * names and units, and picks in two lists switch the method tabs or set the load direction.
 */
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/panel/PanelPages.h"
#include "platform/RecordSetControls.h"

#include <QComboBox>

TTorsionSpringTestData *TorsionSpringTestData = nullptr;

namespace {

// The two methods mirror each other: the first rates a torque and bounds the angle, the second
// rates an angle and bounds the torque.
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
    // A newer board may have taken over the pointer; destroying an older one must not clear it.
    if (TorsionSpringTestData == this)
        TorsionSpringTestData = nullptr;
}

void TTorsionSpringTestData::DBComboBox1_9Change()
{
    ShowMethodTabs(DBComboBox1_9->currentIndex());
}

void TTorsionSpringTestData::DBComboBox1_8Change()
{
    // 左旋 (item 0) is direction 1, 右旋 (item 1) direction 2; no item leaves it.
    const int index = DBComboBox1_8->currentIndex();
    // With nothing selected the index is -1, which would otherwise set direction 0.
    if (index == 0 || index == 1)
        SetLoadDirection(index + 1);
}

void TTorsionSpringTestData::StatusOfOpenSet()
{
    SetMainStatus(1, QString());
}
