#pragma once
// The control panel of the hydraulic machine without a displacement channel
// (machine type 3): the operator loads with the machine's own valve, and the
// panel only starts and ends the test, with the force dial beside. Its start
// and end are those of TTestCtrl with the steps this machine has no use for
// left out.

#include "kovratest/panel/ResForm.h"

#include <QWidget>

#include <functional>

class ForceDial;
class QFrame;
class QLabel;
class QToolButton;

class TTestCtrlNoStroke : public QWidget
{
    Q_OBJECT
public:
    explicit TTestCtrlNoStroke(QWidget *parent = nullptr);
    ~TTestCtrlNoStroke() override;

    ImageControl *TitleImage;
    QLabel *FrontMainLabel;
    QFrame *AutoRunPanelPanel;
    ImageControl *AutoRunImage;
    ImageControl *AutoStopImage;
    QFrame *ClockPanel;
    QToolButton *AutoTakeDeforSpeedBtn;
    ForceDial *LoadShockwaveFlash;
    QFrame *Panel5;
    QLabel *LoadRateHintLabel;
    QLabel *LoadRateLabel;

    // Whether the main window's boards are locked (no drag then); the main
    // window fills it in.
    std::function<bool()> boardsLocked;

    // Answer to a hit test at a screen point: 0 nowhere (boards locked), 2 the
    // title strip (drags the window), 1 the client area.
    int WMNCHitTest(const QPoint &screenPoint) const;
    void FormCreate();
    void FormShow();
    void FormKeyDown(int key);
    void AutoTakeDeforSpeedBtnClick();
    void AutoRunImageClick();
    void AutoStopImageClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TTestCtrlNoStroke *TestCtrlNoStroke;
