#pragma once
// The control panel of the hydraulic machine without a displacement channel.
// What exists so far: its force dial, which the force range buttons relabel,
// and the start and stop the value board's keys reach.

#include <QWidget>

class ForceDial;

class TTestCtrlNoStroke : public QWidget
{
    Q_OBJECT
public:
    explicit TTestCtrlNoStroke(QWidget *parent = nullptr);
    ~TTestCtrlNoStroke() override;

    ForceDial *LoadShockwaveFlash;

    // Start and end of a test: the issue of this panel completes them.
    void AutoRunImageClick();
    void AutoStopImageClick();
};

extern TTestCtrlNoStroke *TestCtrlNoStroke;
