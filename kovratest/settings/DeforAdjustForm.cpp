#include "kovratest/settings/DeforAdjustForm.h"

#include "common/SysPara.h"
#include "kovratest/boards/DispLoadValueForm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QShowEvent>

TDeforAdjust *DeforAdjust = nullptr;

TDeforAdjust::TDeforAdjust(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DeforAdjust"));
    setWindowTitle(QStringLiteral("变形标定"));
    RangeGroupBox = new QGroupBox(QStringLiteral("调整"), this);
    RangeGroupBox->setObjectName(QStringLiteral("RangeGroupBox"));
    RangeGroupBox->setGeometry(8, 8, 260, 90);
    RangeEdit = new QLineEdit(RangeGroupBox);
    RangeEdit->setObjectName(QStringLiteral("RangeEdit"));
    RangeEdit->setReadOnly(true);
    RangeEdit->setGeometry(10, 22, 100, 22);
    AdjustEdit = new QLineEdit(RangeGroupBox);
    AdjustEdit->setObjectName(QStringLiteral("AdjustEdit"));
    AdjustEdit->setGeometry(10, 54, 100, 22);
    DeforAdjust = this;
}

TDeforAdjust::~TDeforAdjust()
{
    if (DeforAdjust == this)
        DeforAdjust = nullptr;
}

void TDeforAdjust::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDeforAdjust::FormShow()
{
    const SYSPARA &sp = *SysPara;
    SavedAdjust = sp.CurDeforAdjust;
    AdjustTouched.fill(false);
    const int32_t range = sp.DeforRangeIndex;
    if (DispLoadValue && range >= 1 && range <= 4) {
        const std::array<void (TDispLoadValue::*)(), 4> handlers{
            &TDispLoadValue::DeforRangeOneSpeedBtnClick, &TDispLoadValue::DeforRangeTwoSpeedBtnClick,
            &TDispLoadValue::DeforRangeThreeSpeedBtnClick, &TDispLoadValue::DeforRangeFourSpeedBtnClick};
        (DispLoadValue->*handlers[size_t(range - 1)])();
    }
}
