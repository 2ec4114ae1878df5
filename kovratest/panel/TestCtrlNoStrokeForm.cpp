#include "kovratest/panel/TestCtrlNoStrokeForm.h"

#include "kovratest/panel/ForceDial.h"

TTestCtrlNoStroke *TestCtrlNoStroke = nullptr;

TTestCtrlNoStroke::TTestCtrlNoStroke(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TestCtrlNoStroke"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    LoadShockwaveFlash = new ForceDial(this);
    LoadShockwaveFlash->setObjectName(QStringLiteral("LoadShockwaveFlash"));
    TestCtrlNoStroke = this;
}

TTestCtrlNoStroke::~TTestCtrlNoStroke()
{
    if (TestCtrlNoStroke == this)
        TestCtrlNoStroke = nullptr;
}

void TTestCtrlNoStroke::AutoRunImageClick() {}

void TTestCtrlNoStroke::AutoStopImageClick() {}
