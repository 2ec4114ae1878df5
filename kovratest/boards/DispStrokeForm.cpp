#include "kovratest/boards/DispStrokeForm.h"

#include <QLabel>

TDispStroke *DispStroke = nullptr;

TDispStroke::TDispStroke(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    DispStroke = this;
    setObjectName(QStringLiteral("DispStroke"));
    setFixedSize(278, 129);
    FrontMainLabel = new QLabel(QStringLiteral("位移显示板"), this);
    FrontMainLabel->setObjectName(QStringLiteral("FrontMainLabel"));
    FrontMainLabel->move(2, 1);
}

TDispStroke::~TDispStroke()
{
    if (DispStroke == this)
        DispStroke = nullptr;
}
