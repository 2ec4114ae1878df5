#include "kovratest/boards/DispCurveForm.h"

#include <QLabel>

TDispCurve *DispCurve = nullptr;

TDispCurve::TDispCurve(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    DispCurve = this;
    setObjectName(QStringLiteral("DispCurve"));
    setFixedSize(508, 381);
    FrontMainLabel = new QLabel(QStringLiteral("曲线板"), this);
    FrontMainLabel->setObjectName(QStringLiteral("FrontMainLabel"));
    FrontMainLabel->move(2, 1);
}

TDispCurve::~TDispCurve()
{
    if (DispCurve == this)
        DispCurve = nullptr;
}
