#include "kovratest/boards/DispLoadValueForm.h"

#include <QLabel>

TDispLoadValue *DispLoadValue = nullptr;

TDispLoadValue::TDispLoadValue(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    DispLoadValue = this;
    setObjectName(QStringLiteral("DispLoadValue"));
    setFixedSize(508, 129);
    FrontMainLabel = new QLabel(QStringLiteral("试验力、变形显示板"), this);
    FrontMainLabel->setObjectName(QStringLiteral("FrontMainLabel"));
    FrontMainLabel->move(2, 1);
}

TDispLoadValue::~TDispLoadValue()
{
    if (DispLoadValue == this)
        DispLoadValue = nullptr;
}
