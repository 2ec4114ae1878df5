#pragma once
// The force and deformation board: live force, force peak and deformation on
// three seven-segment LEDs, the range buttons of both channels, the software
// zeros, the peak reset, break detection, the tension/compression switch and
// the extensometer button. A borderless window dragged by its title strip.

#include "common/LedDigits.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class ImageControl;
class LedImage;
class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;

class TDispLoadValue : public QWidget
{
    Q_OBJECT
public:
    explicit TDispLoadValue(QWidget *parent = nullptr);
    ~TDispLoadValue() override;

    // ---- Controls
    ImageControl *TitleImage;
    QLabel *FrontMainLabel;
    QFrame *Panel1;
    QPushButton *Button1;
    QLabel *DispLoadStaticText;
    QFrame *RapturePanel;
    QToolButton *RuptureSpeedBtn;
    QToolButton *UpDownSpeedBtn;
    QToolButton *ZeroLoadAdSpeedBtn;
    LedImage *DispLoadRealImage;
    QPushButton *Button7;
    QLabel *StaticText3;
    QFrame *Panel5;
    QToolButton *FreshLoadPeakSpeedBtn;
    QFrame *DispLoadPeakPanel;
    LedImage *DispLoadPeakImage;
    QToolButton *LoadRangeOneSpeedBtn;
    QToolButton *LoadRangeTwoSpeedBtn;
    QToolButton *LoadRangeThreeSpeedBtn;
    QToolButton *LoadRangeFourSpeedBtn;
    QToolButton *LoadRangeFiveSpeedBtn;
    QToolButton *LoadRangeSixSpeedBtn;
    QFrame *Panel2;
    QFrame *Panel6;
    QToolButton *FreshDeforTakeSpeedBtn;
    QPushButton *Button8;
    QLabel *DeforTitleStaticText;
    QToolButton *ZeroDeforAdSpeedBtn;
    LedImage *DispDeforRealImage;
    QToolButton *DeforRangeOneSpeedBtn;
    QToolButton *DeforRangeTwoSpeedBtn;
    QToolButton *DeforRangeThreeSpeedBtn;
    QToolButton *DeforRangeFourSpeedBtn;

    QMenu *LoadzeroPopupMenu;
    QAction *N6;
    QAction *N3;
    QAction *ClearAllLoadzeroSubMenu;
    QMenu *DeforzeroPopupMenu;
    QAction *N7;
    QAction *ClearAllDeforzeroSubMenu;
    QAction *N4;

    // ---- Fields
    // The texts and signs formatted at this display tick, and those shown now.
    // Empty and NUL at first, so the first tick draws every cell.
    QString LoadText, PeakText, DeforText;
    QString ShownLoadText, ShownPeakText, ShownDeforText;
    QChar LoadSign, DeforSign, ShownLoadSign, ShownDeforSign;

    // The digit frames of the three LEDs: the main window's, or the board's
    // own until the main window hands its frames over (useLedFrames).
    LEDFRAME *LoadLedFrame;
    LEDFRAME *PeakLedFrame;
    LEDFRAME *DeforLedFrame;
    // Points the LEDs at the main window's frames and builds them.
    void useLedFrames(LEDFRAME *load, LEDFRAME *peak, LEDFRAME *defor);

    // ---- What the board needs of the main window, which fills these in:
    // whether its boards are locked in place, its display timer stopped for a
    // range change and the curve board's axes back to the ranges' full scales.
    std::function<bool()> boardsLocked;
    std::function<void()> disableDispTimer;
    std::function<void()> resetCurveAxes;
    // The system sound of the extensometer's refit (tests listen here).
    std::function<void()> beep;

    // ---- Handlers
    void FormCreate();
    void FormShow();
    // One display tick: the three LEDs from the live values.
    void ShowLoadDeforValues();
    // The display tick's automatic range choice, one step towards a larger range.
    void AutoRangeLoad();
    void AutoRangeDefor();
    // 0 nowhere (boards locked), 2 the title strip (drags the window), 1 elsewhere.
    int WMNCHitTest(const QPoint &screenPoint) const;
    void FormKeyDown(int key);

    void LoadRangeOneSpeedBtnClick();
    void LoadRangeTwoSpeedBtnClick();
    void LoadRangeThreeSpeedBtnClick();
    void LoadRangeFourSpeedBtnClick();
    void LoadRangeFiveSpeedBtnClick();
    void LoadRangeSixSpeedBtnClick();
    void DeforRangeOneSpeedBtnClick();
    void DeforRangeTwoSpeedBtnClick();
    void DeforRangeThreeSpeedBtnClick();
    void DeforRangeFourSpeedBtnClick();

    void UpDownSpeedBtnClick();
    // The direction button's caption for LoadDirection: "拉" or "压", on the
    // torsion-spring machine "左" or "右"; none for another value.
    void showDirectionCaption();
    // The direction button hidden, RuptureSpeedBtn widened by its 24 px (once).
    void HideUpDownButton();
    void FreshLoadPeakSpeedBtnClick();
    void RuptureSpeedBtnClick();
    void FreshDeforTakeSpeedBtnClick();
    void ZeroLoadAdSpeedBtnClick();
    void ZeroDeforAdSpeedBtnClick();
    void N6Click();
    void N7Click();
    void ClearAllLoadzeroSubMenuClick();
    void N4Click();

    // The range buttons by range number (1-based).
    QToolButton *loadRangeButton(int range) const;
    QToolButton *deforRangeButton(int range) const;
    // Selects a range in code: its button down, then its action.
    void pressLoadRange(int range);
    void pressDeforRange(int range);
    // A range named elsewhere (a configuration file) pressed as its button
    // presses it; range 1 where the sensor in force lacks that range or this
    // machine hides its button (a merged deformation row keeps only range 1).
    // A range already in force is not pressed again. True when one was pressed.
    bool pressNamedLoadRange(int range);
    bool pressNamedDeforRange(int range);

    // A range change waits for the amplifier before anything is shown or
    // stored: the pause is raised (and the display timer stopped) first.
    void startSettlePause();
    // The range rows laid out for CurLoadSelRange / CurDeforSelRange from
    // their design places (the deformation row also by the compression
    // switches), the deformation row folded into one wide disabled button
    // while the serial meter measures, and the remembered range pressed.
    void layoutLoadRow();
    // The force title, range captions and row as the show gives them on this
    // machine (the torsion-spring machine's torque, the cupping machine's
    // ranges 1 and 3).
    void showLoadRangeRow();
    void layoutDeforRow();
    void mergeDeforRow();
    bool deforRowMerged() const { return deforRowMerged_; }
    void restoreDeforRange();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void buildLoadHalf();
    void buildDeforHalf();
    void buildMenus();
    void connectHandlers();
    void buildLeds();

    // The range buttons' actions (Parts of one family: same steps, the range's constants).
    void loadRangeClick(int range);
    void deforRangeClick(int range);
    void showLoadAdjustRange(int range);
    void showDeforAdjustRange(int range);
    void relabelDials();

    void restoreLoadRange();
    void takeExtensometerOff();
    // The machine type's own steps of the show; a run that owns the set-up
    // keeps its extensometer, gains and deformation scale.
    void machineSpecials(bool runOwnsSetUp);

    std::array<QToolButton *, 6> loadRangeButtons_{};
    std::array<QToolButton *, 4> deforRangeButtons_{};
    QButtonGroup *loadRangeGroup_ = nullptr;
    QButtonGroup *deforRangeGroup_ = nullptr;
    LEDFRAME ownLoadFrame_{}, ownPeakFrame_{}, ownDeforFrame_{};
    int loadRowLeft_ = 0;
    int deforRowLeft_ = 0;
    bool deforRowMerged_ = false;
};

extern TDispLoadValue *DispLoadValue;

// Sets the loading direction in force (SYSPARA LoadDirection: 1 tension or
// left-hand, 2 compression or right-hand) and shows it everywhere it shows:
// the value board's button, the displacement board's arrow (hidden), the
// torsion-spring machine's main caption and the measurement controller
// ("Z" or "Y"). Every command that sets the direction goes through here, so
// that the direction the tick converts and drives by is the one on screen.
// Another value changes nothing.
void SetLoadDirection(int32_t direction);
