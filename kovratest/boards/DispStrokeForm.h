#pragma once
// The displacement board: the crosshead displacement (the slippage, or the
// twist angle, where the machine says so) on a seven-segment LED, the
// displacement zero, the direction arrow and the run-state indicator that the
// control core drives. A borderless window dragged by its title strip.

#include "common/LedDigits.h"

#include <QString>
#include <QWidget>

#include <functional>

class ImageControl;
class LedImage;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class TDispStroke : public QWidget
{
    Q_OBJECT
public:
    explicit TDispStroke(QWidget *parent = nullptr);
    ~TDispStroke() override;

    // ---- Controls
    ImageControl *TitleImage;
    QLabel *FrontMainLabel;
    QFrame *Panel2;
    QPushButton *Button8;
    QLabel *StrokeTitleStaticText;
    QToolButton *ZeroStrokeValueSpeedBtn;
    LedImage *DispStrokeImage;
    ImageControl *RunUpDownSymbolImage;
    QFrame *Shape1;
    QLabel *RunTipLabel;
    QToolButton *SpeedButton6;

    // ---- Fields: the text and sign of this display tick and those shown now;
    // empty and NUL at first, so the first tick draws every cell.
    QString StrokeText, ShownStrokeText;
    QChar StrokeSign, ShownStrokeSign;

    // The LED's digit frame: the main window's, or the board's own until the
    // main window hands its frame over (useLedFrame).
    LEDFRAME *StrokeLedFrame;
    void useLedFrame(LEDFRAME *frame);

    // ---- What the board needs of the main window: whether its boards are locked.
    std::function<bool()> boardsLocked;

    // ---- Handlers
    void FormCreate();
    void FormShow();
    // One display tick: the LED from fStrokeValue.
    void ShowStrokeValue();
    void ZeroStrokeValueSpeedBtnClick();
    void FormKeyDown(int key);
    int WMNCHitTest(const QPoint &screenPoint) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void buildLed();

    LEDFRAME ownFrame_{};
};

extern TDispStroke *DispStroke;
