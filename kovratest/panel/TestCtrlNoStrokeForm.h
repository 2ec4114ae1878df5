#pragma once
// The control panel of the hydraulic machine without a displacement channel
// (machine type 3): the operator loads with the machine's own valve, and the
// panel only starts and ends the test, with the force dial beside. Its start
// and end are those of TTestCtrl with the steps this machine has no use for
// left out.

#include "kovratest/panel/ResForm.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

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

    // What the panel needs of the main window, which fills these in: whether
    // its boards are locked (no drag then), its status bar's panel 0, and the
    // open specimen record's fields written and posted (false, writing
    // nothing, while no record set is open).
    std::function<bool()> boardsLocked;
    std::function<void(const QString &)> setMainStatus;
    std::function<bool(const std::vector<std::pair<QString, QString>> &)> writeSpecimenFields;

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
