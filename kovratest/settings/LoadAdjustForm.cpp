#include "kovratest/settings/LoadAdjustForm.h"

#include "common/SysPara.h"
#include "kovratest/boards/DispLoadValueForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TLoadAdjust *LoadAdjust = nullptr;

TLoadAdjust::TLoadAdjust(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoadAdjust"));
    setWindowTitle(QStringLiteral("试验力标定"));
    RangeGroupBox = new QGroupBox(QStringLiteral("调整"), this);
    RangeGroupBox->setObjectName(QStringLiteral("RangeGroupBox"));
    RangeGroupBox->setGeometry(8, 8, 260, 90);
    RangeEdit = new QLineEdit(RangeGroupBox);
    RangeEdit->setObjectName(QStringLiteral("RangeEdit"));
    RangeEdit->setReadOnly(true);
    RangeEdit->setGeometry(10, 22, 100, 22);
    UnitLabel = new QLabel(QStringLiteral("kN"), RangeGroupBox);
    UnitLabel->setObjectName(QStringLiteral("UnitLabel"));
    UnitLabel->setGeometry(114, 22, 40, 22);
    AdjustEdit = new QLineEdit(RangeGroupBox);
    AdjustEdit->setObjectName(QStringLiteral("AdjustEdit"));
    AdjustEdit->setGeometry(10, 54, 100, 22);
    LoadAdjust = this;
}

TLoadAdjust::~TLoadAdjust()
{
    if (LoadAdjust == this)
        LoadAdjust = nullptr;
}

void TLoadAdjust::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TLoadAdjust::FormShow()
{
    const SYSPARA &sp = *SysPara;
    SavedAdjust = sp.LoadDirection == 2 ? sp.CurDownAdjust : sp.CurUpAdjust;
    AdjustTouched.fill(false);
    const int32_t range = sp.LoadRangeIndex;
    if (DispLoadValue && range >= 1 && range <= 6) {
        const std::array<void (TDispLoadValue::*)(), 6> handlers{
            &TDispLoadValue::LoadRangeOneSpeedBtnClick,   &TDispLoadValue::LoadRangeTwoSpeedBtnClick,
            &TDispLoadValue::LoadRangeThreeSpeedBtnClick, &TDispLoadValue::LoadRangeFourSpeedBtnClick,
            &TDispLoadValue::LoadRangeFiveSpeedBtnClick,  &TDispLoadValue::LoadRangeSixSpeedBtnClick};
        (DispLoadValue->*handlers[size_t(range - 1)])();
    }
}
