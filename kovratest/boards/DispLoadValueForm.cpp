/*
 * Keeps the board, SysPara and the measuring hardware in step. Showing the board lays out captions
 * and range rows from SysPara and, unless a run owns the set-up, writes gains and hardware zeros;
 * the display tick then redraws whichever LEDs have changed, and clicks alter SysPara and send
 * commands. A range change by click, remembered index, name or automatic step ends in
 * loadRangeClick or deforRangeClick, where the settle pause must come before the gain. The live
 * values are shared with the sampling side through atomics, so the order in which they are stored
 * matters. SysPara has to exist before the board is first shown, because FormShow uses it
 * untested.
 */
#include "kovratest/boards/DispLoadValueForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/boards/LedImage.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/boards/SoftwareZero.h"
#include "kovratest/boards/SoftwareZeroForm.h"
#include "kovratest/boards/ValueTexts.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>

#include <cmath>
#include <span>

// Set by FormCreate and cleared by the destructor, so null means there is no board to refresh;
// SetLoadDirection tests it for that reason.
TDispLoadValue *DispLoadValue = nullptr;

namespace {

const QColor Maroon(0x80, 0, 0);

void setFontColor(QAbstractButton *button, const QColor &color)
{
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, color);
    button->setPalette(p);
}

void setFaceColor(QAbstractButton *button, const QColor &color)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, color);
    button->setPalette(p);
    // A tool button's background role is Button, so auto-fill paints the new colour behind it even
    // where the style draws no face of its own.
    button->setAutoFillBackground(true);
}

void restoreFaceColor(QAbstractButton *button)
{
    QPalette p = button->palette();
    // Only the Button role is taken back from the application's palette for this kind of widget,
    // so a text colour given by setFontColor survives.
    p.setColor(QPalette::Button, QApplication::palette(button).color(QPalette::Button));
    button->setPalette(p);
    button->setAutoFillBackground(false);
}

// The buttons of the layout shown at their places in the row, the others hidden.
void applyRangeRow(std::span<QToolButton *const> buttons, const RangeRowLayout &layout, int rowLeft)
{
    for (size_t k = 0; k < buttons.size(); ++k) {
        QToolButton *b = buttons[k];
        // The count is tested before places is read, so only places the layout covers are used.
        // The hidden state left here is read later: offeredRange and machineSpecials judge by it
        // which ranges the row offers.
        if (int(k) >= layout.count) {
            b->hide();
            continue;
        }
        const RangeButtonPlace &place = layout.places[k];
        b->setGeometry(rowLeft + place.offset, b->y(), place.width, b->height());
        // A single range leaves nothing to choose, so its button is disabled and its caption
        // blanked. Captions must therefore be set before the row is laid out, or they would fill
        // the blank button again.
        b->setEnabled(!layout.single);
        if (layout.single)
            b->setText(QString());
        b->show();
    }
}

// Asks about a zero above a tenth of the range; true when the operator
// answered Yes, that is, wants to adjust the hardware zero first.
bool zeroDeclined(int32_t counts)
{
    // The question is asked only when ZeroNeedsWarning holds. Any answer other than Yes gives
    // false, and the caller then takes the zero.
    return ZeroNeedsWarning(counts) && MessageBox(QString::fromUtf8(ZeroWarningText), QStringLiteral("警告"),
                                                  MsgButtons::YesNo, MsgIcon::Warning) == MsgAnswer::Yes;
}

// The displacement board's arrow takes the direction's picture and stays hidden.
void showDirectionArrow()
{
    // The arrow's form, the picture source and the parameters may each be absent, and then the
    // arrow stays as it is.
    if (!DispStroke || !Res || !SysPara)
        return;
    const int32_t direction = SysPara->LoadDirection;
    if (direction != 1 && direction != 2)
        return;
    DispStroke->RunUpDownSymbolImage->setPicture(direction == 1 ? Res->RunUpImage->picture()
                                                                : Res->RunDownImage->picture());
    DispStroke->RunUpDownSymbolImage->hide();
}

} // namespace

TDispLoadValue::TDispLoadValue(QWidget *parent)
    : QWidget(parent), LoadLedFrame(&ownLoadFrame_), PeakLedFrame(&ownPeakFrame_),
      DeforLedFrame(&ownDeforFrame_)
{
    // The one callback with a default. The other three stay empty until the main window fills
    // them, so each is tested before it is called.
    beep = [] { QApplication::beep(); };
    // The controls come first: connectHandlers connects them and FormCreate draws on the LED
    // images.
    buildLayout();
    connectHandlers();
    new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    FormCreate();
}

TDispLoadValue::~TDispLoadValue()
{
    // A board built later has put itself in the pointer, and destroying this one must not clear
    // that.
    if (DispLoadValue == this)
        DispLoadValue = nullptr;
}

void TDispLoadValue::connectHandlers()
{
    // Handler k is connected to button k, so this order must match loadRangeButtons_, where index
    // k holds range k + 1. The deformation list below keeps the same rule.
    const std::array<void (TDispLoadValue::*)(), 6> loadHandlers{
        &TDispLoadValue::LoadRangeOneSpeedBtnClick,   &TDispLoadValue::LoadRangeTwoSpeedBtnClick,
        &TDispLoadValue::LoadRangeThreeSpeedBtnClick, &TDispLoadValue::LoadRangeFourSpeedBtnClick,
        &TDispLoadValue::LoadRangeFiveSpeedBtnClick,  &TDispLoadValue::LoadRangeSixSpeedBtnClick};
    for (size_t k = 0; k < loadHandlers.size(); ++k)
        connect(loadRangeButtons_[k], &QToolButton::clicked, this, loadHandlers[k]);
    const std::array<void (TDispLoadValue::*)(), 4> deforHandlers{
        &TDispLoadValue::DeforRangeOneSpeedBtnClick, &TDispLoadValue::DeforRangeTwoSpeedBtnClick,
        &TDispLoadValue::DeforRangeThreeSpeedBtnClick, &TDispLoadValue::DeforRangeFourSpeedBtnClick};
    for (size_t k = 0; k < deforHandlers.size(); ++k)
        connect(deforRangeButtons_[k], &QToolButton::clicked, this, deforHandlers[k]);

    // Qt emits clicked for a user's press but not for setChecked, so code that sets a button down
    // has to call the handler itself when it wants the action.
    connect(UpDownSpeedBtn, &QToolButton::clicked, this, &TDispLoadValue::UpDownSpeedBtnClick);
    connect(FreshLoadPeakSpeedBtn, &QToolButton::clicked, this, &TDispLoadValue::FreshLoadPeakSpeedBtnClick);
    connect(RuptureSpeedBtn, &QToolButton::clicked, this, &TDispLoadValue::RuptureSpeedBtnClick);
    connect(FreshDeforTakeSpeedBtn, &QToolButton::clicked, this,
            &TDispLoadValue::FreshDeforTakeSpeedBtnClick);
    connect(ZeroLoadAdSpeedBtn, &QToolButton::clicked, this, &TDispLoadValue::ZeroLoadAdSpeedBtnClick);
    connect(ZeroDeforAdSpeedBtn, &QToolButton::clicked, this, &TDispLoadValue::ZeroDeforAdSpeedBtnClick);
    // The signal gives the point in the button's own coordinates and popup wants screen ones,
    // hence mapToGlobal.
    connect(ZeroLoadAdSpeedBtn, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { LoadzeroPopupMenu->popup(ZeroLoadAdSpeedBtn->mapToGlobal(p)); });
    connect(ZeroDeforAdSpeedBtn, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { DeforzeroPopupMenu->popup(ZeroDeforAdSpeedBtn->mapToGlobal(p)); });
    connect(N6, &QAction::triggered, this, &TDispLoadValue::N6Click);
    connect(N7, &QAction::triggered, this, &TDispLoadValue::N7Click);
    connect(ClearAllLoadzeroSubMenu, &QAction::triggered, this,
            &TDispLoadValue::ClearAllLoadzeroSubMenuClick);
    connect(N4, &QAction::triggered, this, &TDispLoadValue::N4Click);
}

// ---- Creation and show

void TDispLoadValue::FormCreate()
{
    DispLoadValue = this;
    LoadText = PeakText = DeforText = QString();
    ShownLoadText = ShownPeakText = ShownDeforText = QString();
    LoadSign = DeforSign = ShownLoadSign = ShownDeforSign = QChar();
    buildLeds();
}

// Each null argument falls back to the board's own frame. The frames are borrowed and written at
// display ticks, so the caller must keep them alive as long as the board uses them.
void TDispLoadValue::useLedFrames(LEDFRAME *load, LEDFRAME *peak, LEDFRAME *defor)
{
    LoadLedFrame = load ? load : &ownLoadFrame_;
    PeakLedFrame = peak ? peak : &ownPeakFrame_;
    DeforLedFrame = defor ? defor : &ownDeforFrame_;
    buildLeds();
}

void TDispLoadValue::buildLeds()
{
    // The value is aqua only when read as blue, green, red from the high byte down; read as RGB it
    // would be yellow.
    constexpr int32_t aqua = 0xFFFF00;
    constexpr int32_t black = 0;
    BuildLedSegments(*LoadLedFrame, DispLoadRealImage->image, 10, 8, 18, 4, 3, 1, 3, 7, aqua, black);
    BuildLedSegments(*PeakLedFrame, DispLoadPeakImage->image, 5, 12, 5, 1, 1, 1, 2, 7, aqua, black);
    BuildLedSegments(*DeforLedFrame, DispDeforRealImage->image, 12, 8, 18, 4, 3, 1, 3, 7, aqua, black);
    ClearLedImage(DispLoadPeakImage->image, aqua, black);
    ClearLedImage(DispLoadRealImage->image, aqua, black);
    ClearLedImage(DispDeforRealImage->image, aqua, black);
    for (LedImage *image : {DispLoadPeakImage, DispLoadRealImage, DispDeforRealImage})
        image->update();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They skip FormShow, so the ranges are not pressed and the gains not written again.
void TDispLoadValue::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDispLoadValue::FormShow()
{
    SYSPARA &sp = *SysPara;
    const int32_t machine = sp.MachineType;
    // Shown again while a test runs or is being stored (the mode switch with
    // the interface lock off): the ranges and gains, the hardware zeros, the
    // extensometer and the direction stay as the run set or took them; only
    // the captions and rows are laid out again.
    const bool runOwnsSetUp = TestRunOrEndStoring();

    // 1. Break detection.
    RuptureSpeedBtn->setChecked(sp.RuptureCheck);
    setFontColor(RuptureSpeedBtn, sp.RuptureCheck ? Maroon : QColor(Qt::black));

    // 2. Direction switch.
    if (machine == 2 || machine == 3 || machine == 5 || sp.DoubleSpace) {
        // DoubleSpace brings any machine type here, even one listed in the branch below. With the
        // switch hidden the operator cannot choose a direction, so it is fixed at 1, except under
        // a run, which keeps its own.
        if (!runOwnsSetUp)
            sp.LoadDirection = 1;
        HideUpDownButton();
    } else if (machine == 0 || machine == 1 || machine == 4 || machine == 7 || machine == 6) {
        showDirectionCaption();
        UpDownSpeedBtn->setEnabled(true);
    }

    // 3. The displacement board's direction arrow.
    showDirectionArrow();

    // 4. Extensometer button, without its action.
    if (!runOwnsSetUp) {
        // setChecked does not run the click handler, so no removal values are taken, nothing is
        // recorded and no command is sent. Only the font and, below, the flag follow
        // StrokeToDefor.
        FreshDeforTakeSpeedBtn->setChecked(sp.StrokeToDefor);
        setFontColor(FreshDeforTakeSpeedBtn, sp.StrokeToDefor ? Maroon : QColor(Qt::black));
        bDeforTaken.store(FreshDeforTakeSpeedBtn->isChecked());
    }

    // 5, 6. Force unit, range captions and row.
    showLoadRangeRow();

    // 7. Deformation range captions: from what the extensometer measures, not
    // from a full scale the curve axes may have widened.
    if (const auto captions = DeforRangeCaptionsFor(machine, DeforMeasuringFullScale(sp)))
        for (size_t k = 0; k < deforRangeButtons_.size(); ++k)
            deforRangeButtons_[k]->setText((*captions)[k]);

    // 8. Deformation range row.
    if (sp.CompressDefor) {
        // Has to follow the captions of step 7, because merging blanks the first button's text.
        mergeDeforRow();
        FreshDeforTakeSpeedBtn->setEnabled(false);
        sp.DeforDecimalsAuto = false;
        sp.DeforDecimals = 3;
    } else {
        layoutDeforRow();
    }

    if (!runOwnsSetUp) {
        // 9, 10. Remembered ranges.
        restoreLoadRange();
        restoreDeforRange();

        // 11. Hardware zero codes.
        WriteHardwareZeros(sp);
    }

    // 12. Machine-type specials.
    machineSpecials(runOwnsSetUp);
}

void TDispLoadValue::showDirectionCaption()
{
    const int32_t direction = SysPara->LoadDirection;
    if (direction != 1 && direction != 2)
        return;
    const bool torsion = SysPara->MachineType == TorsionSpringMachineType;
    if (direction == 1)
        UpDownSpeedBtn->setText(torsion ? QStringLiteral("左") : QStringLiteral("拉"));
    else
        UpDownSpeedBtn->setText(torsion ? QStringLiteral("右") : QStringLiteral("压"));
}

void SetLoadDirection(int32_t direction)
{
    if (!SysPara || (direction != 1 && direction != 2))
        return;
    // Stored first, because the caption and the arrow read the direction from SysPara instead of
    // being given it.
    SysPara->LoadDirection = direction;
    // Without a board the direction is still stored and the command still sent.
    if (DispLoadValue)
        DispLoadValue->showDirectionCaption();
    showDirectionArrow();
    sendRLCommand(direction == 1 ? RLCommandTension : RLCommandCompression);
    if (SysPara->MachineType == TorsionSpringMachineType && TDataBoardFrame::SetMainCaption)
        TDataBoardFrame::SetMainCaption(*MachineTitle(TorsionSpringMachineType, 0, direction));
}

void TDispLoadValue::layoutLoadRow()
{
    // When there is no layout for this value the row keeps its present places.
    if (const auto layout = LoadRangeRowFor(SysPara->CurLoadSelRange))
        applyRangeRow(loadRangeButtons_, *layout, loadRowLeft_);
}

void TDispLoadValue::showLoadRangeRow()
{
    const SYSPARA &sp = *SysPara;
    // The captions go in before the row is laid out, since a single-range layout blanks its
    // button.
    if (const auto labels = LoadRangeLabelsFor(sp)) {
        DispLoadStaticText->setText(labels->title);
        for (size_t k = 0; k < loadRangeButtons_.size(); ++k)
            loadRangeButtons_[k]->setText(labels->captions[k]);
    }
    layoutLoadRow();
    // The cupping machine offers ranges 1 and 3 whatever its sensor has.
    if (sp.MachineType == 7) {
        for (int k = 0; k < 6; ++k)
            loadRangeButtons_[size_t(k)]->setVisible(k == 0 || k == 2);
        // The two buttons share the row in equal halves: range 1 covers offsets 0 to 144 and range
        // 3 offsets 144 to 288.
        LoadRangeOneSpeedBtn->setGeometry(loadRowLeft_, LoadRangeOneSpeedBtn->y(), 144,
                                          LoadRangeOneSpeedBtn->height());
        LoadRangeThreeSpeedBtn->setGeometry(loadRowLeft_ + 144, LoadRangeThreeSpeedBtn->y(), 144,
                                            LoadRangeThreeSpeedBtn->height());
        // The general layout may have disabled these buttons for a sensor with a single range, so
        // both are enabled again.
        LoadRangeOneSpeedBtn->setEnabled(true);
        LoadRangeThreeSpeedBtn->setEnabled(true);
    }
}

void TDispLoadValue::layoutDeforRow()
{
    // Laying the row out undoes an earlier merge. Without a layout neither the buttons nor the
    // merged flag change.
    if (const auto layout = DeforRangeRowFor(SysPara->CurDeforSelRange)) {
        applyRangeRow(deforRangeButtons_, *layout, deforRowLeft_);
        deforRowMerged_ = false;
    }
}

// Hiding ranges 2 to 4 also steers pressNamedDeforRange, which falls back to range 1 for a hidden
// button. The first caption is lost here, and FormShow writes it again before it lays the row out.
void TDispLoadValue::mergeDeforRow()
{
    deforRowMerged_ = true;
    DeforRangeOneSpeedBtn->setGeometry(deforRowLeft_, DeforRangeOneSpeedBtn->y(), DeforRowWidth,
                                       DeforRangeOneSpeedBtn->height());
    DeforRangeOneSpeedBtn->setText(QString());
    DeforRangeOneSpeedBtn->setEnabled(false);
    DeforRangeOneSpeedBtn->show();
    for (int k = 1; k < 4; ++k)
        deforRangeButtons_[size_t(k)]->hide();
}

// The saved index counts from 0, and CurLoadSelRange is the highest index the sensor has. With
// CurLoadSelRange 4, a saved 3 gives range 4; with CurLoadSelRange 2, a saved 5 lies beyond the
// sensor and gives range 1. A negative index presses nothing, and with SaveLoadRange off range 1
// is pressed.
void TDispLoadValue::restoreLoadRange()
{
    const SYSPARA &sp = *SysPara;
    int range = 1;
    if (sp.SaveLoadRange) {
        const int32_t index = sp.SaveLoadRangeIndex;
        if (index > sp.CurLoadSelRange)
            range = 1;
        else if (index >= 0 && index <= 5)
            range = index + 1;
        else
            return;
    }
    // Its action first, then the button shown down.
    loadRangeClick(range);
    // setChecked emits no clicked signal, so the range's action has run just once.
    loadRangeButton(range)->setChecked(true);
}

// The same rule as for force, with four ranges: a saved index 2 under CurDeforSelRange 3 gives
// range 3, and under CurDeforSelRange 1 it gives range 1.
void TDispLoadValue::restoreDeforRange()
{
    const SYSPARA &sp = *SysPara;
    int range = 1;
    if (sp.SaveDeforRange) {
        const int32_t index = sp.SaveDeforRangeIndex;
        if (index > sp.CurDeforSelRange)
            range = 1;
        else if (index >= 0 && index <= 3)
            range = index + 1;
        else
            return;
    }
    deforRangeClick(range);
    deforRangeButton(range)->setChecked(true);
}

// The button must be down before the handler runs, because the handler chooses between taking off
// and refitting by isChecked. Hiding it afterwards keeps the operator from refitting an
// extensometer this set-up does not use.
void TDispLoadValue::takeExtensometerOff()
{
    FreshDeforTakeSpeedBtn->setChecked(true);
    FreshDeforTakeSpeedBtnClick();
    FreshDeforTakeSpeedBtn->hide();
}

// Comes last in the show because it overrides earlier steps: it folds the deformation row that was
// just laid out and replaces titles that showLoadRangeRow has written.
void TDispLoadValue::machineSpecials(bool runOwnsSetUp)
{
    SYSPARA &sp = *SysPara;
    // Folds the row only when ranges 2 to 4 are all on offer; a shorter row stays as laid out.
    // isHidden tells whether the button itself was hidden, whatever the state of its parents,
    // which isVisible would mix in.
    const auto mergeIfFull = [this] {
        if (!DeforRangeTwoSpeedBtn->isHidden() && !DeforRangeThreeSpeedBtn->isHidden() &&
            !DeforRangeFourSpeedBtn->isHidden())
            mergeDeforRow();
    };
    // A run keeps where its extensometer came off; the button goes all the same.
    const auto takeOff = [this, runOwnsSetUp] {
        if (runOwnsSetUp)
            FreshDeforTakeSpeedBtn->hide();
        else
            takeExtensometerOff();
    };
    switch (sp.MachineType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        // UseLargeDefor is tested first, so StrokeToDefor counts only without it. With neither
        // set, the extensometer button stays in use.
        if (sp.UseLargeDefor) {
            takeOff();
            mergeIfFull();
            if (LargeDeforGainInForce(sp) && !runOwnsSetUp)
                ResetLargeDeforGain(sp);
        } else if (sp.StrokeToDefor) {
            takeOff();
            mergeIfFull();
        }
        break;
    case 5:
    case 6:
        // These two types work without the extensometer whatever the switches say.
        takeOff();
        // A run may have widened the deformation axis.
        if (!runOwnsSetUp)
            sp.DeforFullScale = sp.MaxStroke;
        mergeIfFull();
        if (sp.MachineType == 6) {
            FrontMainLabel->setText(QStringLiteral("扭距显示板"));
            DispLoadStaticText->setText(QStringLiteral("扭距(N.m)"));
            DeforTitleStaticText->setText(QStringLiteral("试验时间(min)"));
        }
        break;
    case 7:
        FreshDeforTakeSpeedBtn->hide();
        DeforTitleStaticText->setText(QStringLiteral("夹紧压力(kN)"));
        break;
    default:
        break;
    }
}

// ---- Display tick

void TDispLoadValue::ShowLoadDeforValues()
{
    const SYSPARA &sp = *SysPara;
    // Each live value is loaded once and then split, so the sign and the digits drawn come from
    // the same sample.
    const SignedReading load = SplitSign(fLoadValue.load());
    const SignedReading defor = SplitSign(fDeforValue.load());

    LoadSign = load.sign;
    // A cell is redrawn only when its content differs from what is shown. The Shown field is
    // updated straight after drawing, because it is the old content the next drawing is compared
    // with.
    if (LoadSign != ShownLoadSign) {
        DrawLedCell(*LoadLedFrame, DispLoadRealImage->image, LoadSign, ShownLoadSign);
        ShownLoadSign = LoadSign;
        DispLoadRealImage->update();
    }
    DeforSign = defor.sign;
    if (DeforSign != ShownDeforSign) {
        DrawLedCell(*DeforLedFrame, DispDeforRealImage->image, DeforSign, ShownDeforSign);
        ShownDeforSign = DeforSign;
        DispDeforRealImage->update();
    }

    // When no texts can be formatted, the force and peak digits stay as they were; the signs above
    // are already up to date.
    if (const auto texts = FormatLoadTexts(sp, load.magnitude, fLoadPeak.load())) {
        LoadText = texts->load;
        PeakText = texts->peak;
        if (LoadText != ShownLoadText) {
            DrawLedText(*LoadLedFrame, DispLoadRealImage->image, LedTextCells, LoadText, ShownLoadText);
            ShownLoadText = LoadText;
            DispLoadRealImage->update();
        }
        if (PeakText != ShownPeakText) {
            DrawLedText(*PeakLedFrame, DispLoadPeakImage->image, LedTextCells, PeakText, ShownPeakText);
            ShownPeakText = PeakText;
            DispLoadPeakImage->update();
        }
    }

    DeforText = FormatDeforText(sp, defor.magnitude);
    if (DeforText != ShownDeforText) {
        DrawLedText(*DeforLedFrame, DispDeforRealImage->image, LedTextCells, DeforText, ShownDeforText);
        ShownDeforText = DeforText;
        DispDeforRealImage->update();
    }
}

// Ranges with lower numbers are larger. With a full scale of 100 and a threshold of 90 the limit
// is 100 * 90 * 0.01 = 90: a force of 89 changes nothing, while 90 or -90 on range 3 presses range
// 2. Range 1 has nothing above it, and there is no step back to a smaller range.
void TDispLoadValue::AutoRangeLoad()
{
    const SYSPARA &sp = *SysPara;
    if (std::fabs(double(fLoadValue.load())) < sp.LoadRangeFullScale * sp.AutoRangeThreshold * 0.01)
        return;
    const int32_t index = sp.LoadRangeIndex;
    if (index >= 2 && index <= 6)
        pressLoadRange(index - 1);
}

// The same one-step rule for deformation, from ranges 4, 3 and 2 only.
void TDispLoadValue::AutoRangeDefor()
{
    const SYSPARA &sp = *SysPara;
    if (std::fabs(double(fDeforValue.load())) < sp.DeforRangeFullScale * sp.AutoRangeThreshold * 0.01)
        return;
    const int32_t index = sp.DeforRangeIndex;
    if (index >= 2 && index <= 4)
        pressDeforRange(index - 1);
}

// ---- Ranges

QToolButton *TDispLoadValue::loadRangeButton(int range) const
{
    // Null outside 1 to 6. offeredRange relies on this to turn an unknown range number into range
    // 1.
    return range >= 1 && range <= 6 ? loadRangeButtons_[size_t(range - 1)] : nullptr;
}

QToolButton *TDispLoadValue::deforRangeButton(int range) const
{
    return range >= 1 && range <= 4 ? deforRangeButtons_[size_t(range - 1)] : nullptr;
}

// The button is used without a null test, so range must be 1 to 6. AutoRangeLoad passes 1 to 5,
// and pressNamedLoadRange passes what offeredRange has checked.
void TDispLoadValue::pressLoadRange(int range)
{
    loadRangeButton(range)->setChecked(true);
    loadRangeClick(range);
}

// Range must be 1 to 4 here, for the same reason.
void TDispLoadValue::pressDeforRange(int range)
{
    deforRangeButton(range)->setChecked(true);
    deforRangeClick(range);
}

namespace {

// The range a named range gives on the board: itself where the sensor in
// force has it and its button shows, else range 1.
int offeredRange(int range, const QToolButton *button, int32_t sensorRanges)
{
    // sensorRanges is the highest index counted from 0, hence the + 1. With sensorRanges 2, range
    // 3 passes (3 <= 3) and range 4 becomes range 1. The null test comes first because isHidden
    // needs a button.
    return button && range <= sensorRanges + 1 && !button->isHidden() ? range : 1;
}

} // namespace

bool TDispLoadValue::pressNamedLoadRange(int range)
{
    const int offered = offeredRange(range, loadRangeButton(range), SysPara->CurLoadSelRange);
    // The range on offer is compared, not the one named. A named range 5 that falls back to 1
    // while range 1 is in force therefore causes no new settle pause.
    if (offered == SysPara->LoadRangeIndex)
        return false;
    pressLoadRange(offered);
    return true;
}

bool TDispLoadValue::pressNamedDeforRange(int range)
{
    const int offered = offeredRange(range, deforRangeButton(range), SysPara->CurDeforSelRange);
    if (offered == SysPara->DeforRangeIndex)
        return false;
    pressDeforRange(offered);
    return true;
}

// A click has already set the button down, so these handlers only run the action; pressLoadRange
// does both for calls from code.
void TDispLoadValue::LoadRangeOneSpeedBtnClick()
{
    loadRangeClick(1);
}
void TDispLoadValue::LoadRangeTwoSpeedBtnClick()
{
    loadRangeClick(2);
}
void TDispLoadValue::LoadRangeThreeSpeedBtnClick()
{
    loadRangeClick(3);
}
void TDispLoadValue::LoadRangeFourSpeedBtnClick()
{
    loadRangeClick(4);
}
void TDispLoadValue::LoadRangeFiveSpeedBtnClick()
{
    loadRangeClick(5);
}
void TDispLoadValue::LoadRangeSixSpeedBtnClick()
{
    loadRangeClick(6);
}
void TDispLoadValue::DeforRangeOneSpeedBtnClick()
{
    deforRangeClick(1);
}
void TDispLoadValue::DeforRangeTwoSpeedBtnClick()
{
    deforRangeClick(2);
}
void TDispLoadValue::DeforRangeThreeSpeedBtnClick()
{
    deforRangeClick(3);
}
void TDispLoadValue::DeforRangeFourSpeedBtnClick()
{
    deforRangeClick(4);
}

void TDispLoadValue::startSettlePause()
{
    BeginRangeSettle();
    // Calling an empty std::function throws, so the timer is stopped only when the main window has
    // supplied the callback. The pause itself is raised either way.
    if (disableDispTimer)
        disableDispTimer();
}

void TDispLoadValue::loadRangeClick(int range)
{
    SYSPARA &sp = *SysPara;
    // The pause comes before the gain, so that no sample is taken from an
    // amplifier that is switching.
    startSettlePause();
    WriteLoadGain(sp, range);
    // The adjustment form and the dials below read LoadRangeFullScale from SysPara, so the range
    // is selected before they are refreshed.
    SelectLoadRange(sp, range);
    showLoadAdjustRange(range);
    relabelDials();
    // With AxisAutoFit on, a range change leaves the curve axes alone.
    if (!sp.AxisAutoFit && resetCurveAxes)
        resetCurveAxes();
}

// The same order as for force: pause, gain, selection, then display. The dials show force only, so
// they are not touched here.
void TDispLoadValue::deforRangeClick(int range)
{
    SYSPARA &sp = *SysPara;
    startSettlePause();
    WriteDeforGain(sp, range);
    SelectDeforRange(sp, range);
    showDeforAdjustRange(range);
    if (!sp.AxisAutoFit && resetCurveAxes)
        resetCurveAxes();
}

void TDispLoadValue::showLoadAdjustRange(int range)
{
    if (!LoadAdjust)
        return;
    const SYSPARA &sp = *SysPara;
    const AdjustRangeTexts texts = LoadAdjustTexts(sp.MachineType, sp.CurMaxLoad, sp.LoadRangeFullScale);
    LoadAdjust->RangeEdit->setText(texts.range);
    // The group title and the unit are optional; where one is missing the form keeps the text it
    // has.
    if (texts.group)
        LoadAdjust->RangeGroupBox->setTitle(*texts.group);
    if (texts.unit)
        LoadAdjust->UnitLabel->setText(*texts.unit);
    // The adjustment is kept separately for each direction, so with neither in force there is no
    // value to show.
    if (sp.LoadDirection != 1 && sp.LoadDirection != 2)
        return;
    // Ranges count from 1 and the arrays from 0: range 3 in direction 1 shows CurUpAdjust[2].
    const size_t i = size_t(range - 1);
    LoadAdjust->RangeShown(range, sp.LoadDirection == 1 ? sp.CurUpAdjust[i] : sp.CurDownAdjust[i]);
}

// Deformation has one adjustment per range, with no split by direction, so nothing here depends on
// LoadDirection.
void TDispLoadValue::showDeforAdjustRange(int range)
{
    if (!DeforAdjust)
        return;
    const SYSPARA &sp = *SysPara;
    const AdjustRangeTexts texts = DeforAdjustTexts(sp.DeforRangeFullScale);
    DeforAdjust->RangeEdit->setText(texts.range);
    DeforAdjust->RangeGroupBox->setTitle(*texts.group);
    DeforAdjust->RangeShown(range, sp.CurDeforAdjust[size_t(range - 1)]);
}

void TDispLoadValue::relabelDials()
{
    const auto assignments = LoadDialAssignments(SysPara->LoadRangeFullScale);
    // Either test form may not exist, so its dial is passed on as null and skipped. Both dials get
    // the same assignments in the same order.
    ForceDial *dials[] = {TestCtrlNoStroke ? TestCtrlNoStroke->LoadShockwaveFlash : nullptr,
                          TestCtrl ? TestCtrl->LoadShockwaveFlash : nullptr};
    for (ForceDial *dial : dials)
        if (dial)
            for (const QString &assignment : assignments)
                dial->setFlashVars(assignment);
}

// ---- Commands

void TDispLoadValue::UpDownSpeedBtnClick()
{
    // The direction picks the running test's force calibration, zero and sign.
    if (RefusedWhileRunOwnsRow(QStringLiteral("改变加载方向")))
        return;
    // Turns 1 into 2 and 2 into 1; any other value stays as it is and sends nothing.
    const int32_t direction = SysPara->LoadDirection;
    if (direction == 1 || direction == 2)
        SetLoadDirection(direction == 1 ? 2 : 1);
}

void TDispLoadValue::FreshLoadPeakSpeedBtnClick()
{
    // The peak restarts from the present force rather than from zero, and the controller is told
    // to reset its own.
    fLoadPeak.store(fLoadValue.load());
    sendRLCommand(RLCommandResetPeak);
}

void TDispLoadValue::HideUpDownButton()
{
    // FormShow comes here on each show. Without this test the break detection button would grow by
    // another 24 pixels every time.
    if (UpDownSpeedBtn->isHidden())
        return;
    RuptureSpeedBtn->resize(RuptureSpeedBtn->width() + 24, RuptureSpeedBtn->height());
    UpDownSpeedBtn->hide();
}

void TDispLoadValue::RuptureSpeedBtnClick()
{
    // The click has already toggled the button, so this reads the new state.
    const bool on = RuptureSpeedBtn->isChecked();
    SysPara->RuptureCheck = on;
    setFontColor(RuptureSpeedBtn, on ? Maroon : QColor(Qt::black));
}

void TDispLoadValue::FreshDeforTakeSpeedBtnClick()
{
    if (FreshDeforTakeSpeedBtn->isChecked()) {
        setFaceColor(FreshDeforTakeSpeedBtn, Qt::red);
        // The removal values before the flag: the tick reads them once it sees it.
        const float defor = fDeforValue.load();
        // One reading serves both the removal value and the record, so the two agree even if a new
        // sample arrives in between.
        fDeforAtTake.store(defor);
        fStrokeAtTake.store(fStrokeValue.load());
        bDeforTaken.store(true);
        RecordExtensometerTake(defor);
        sendRLCommand(RLCommandDeforTaken);
    } else {
        restoreFaceColor(FreshDeforTakeSpeedBtn);
        // The reverse of the take: the flag goes down before the removal values are cleared, so
        // they are not yet zero while the flag is still set.
        bDeforTaken.store(false);
        if (beep)
            beep();
        fDeforAtTake.store(0);
        fStrokeAtTake.store(0);
        sendRLCommand(RLCommandDeforRefitted);
    }
}

void TDispLoadValue::ZeroLoadAdSpeedBtnClick()
{
    SYSPARA &sp = *SysPara;
    // Read before the question, so the zero stored is the reading at the moment of the click,
    // however long the operator takes to answer.
    const int32_t counts = nLoadAD.load();
    if (zeroDeclined(counts))
        return;
    // A direction and range without an entry store nothing, but the command is still sent.
    // Answering Yes has already returned, with neither a new zero nor a command.
    if (int32_t *zero = LoadZeroEntry(sp, sp.LoadDirection, sp.LoadRangeIndex))
        *zero = counts;
    sendRLCommand(RLCommandZeroLoad);
}

void TDispLoadValue::ZeroDeforAdSpeedBtnClick()
{
    SYSPARA &sp = *SysPara;
    const int32_t machine = sp.MachineType;
    if (machine == 5) {
        // This type takes the present stroke as the specimen's free height. No software zero is
        // stored and no command is sent.
        fDeforValue.store(0);
        SetSpecimenFreeHeight(fStrokeValue.load());
        return;
    }
    if (!((machine >= 0 && machine <= 4) || machine == 7))
        return;

    if (sp.UseLargeDefor) {
        if (sp.LargeDeforType == 0 || sp.LargeDeforType == 1) {
            // The present totals become the new zeros. The values are cleared as well, so the
            // display reads zero at once instead of waiting for the next sample.
            nLargeDefor1Zero.store(nLargeDefor1Total.load());
            nLargeDefor2Zero.store(nLargeDefor2Total.load());
            fLargeDefor1.store(0);
            fLargeDefor2.store(0);
            fDeforValue.store(0);
        } else if (sp.LargeDeforType == 2) {
            const int32_t counts = nDeforAD.load();
            if (!zeroDeclined(counts))
                sp.DeforSoftwareZero[0] = counts;
        }
        // A large deformation device is zeroed here alone; RLCommandZeroDefor is not sent for it.
        return;
    }

    if (sp.CompressDefor) {
        sendMeterZero(CompressDeforComm);
    } else if (bDeforTaken.load()) {
        // With the extensometer off, the removal point is moved instead: deformation 0 at the
        // present stroke. The software zeros stay untouched.
        fDeforAtTake.store(0);
        fStrokeAtTake.store(fStrokeValue.load());
    } else {
        const int32_t counts = nDeforAD.load();
        if (zeroDeclined(counts))
            return;
        if (int32_t *zero = DeforZeroEntry(sp, sp.DeforRangeIndex))
            *zero = counts;
    }
    sendRLCommand(RLCommandZeroDefor);
}

void TDispLoadValue::N6Click()
{
    // exec returns only when the dialog is closed, so it can live on the stack.
    TLoadSoftwareZero dialog(this);
    dialog.exec();
}

void TDispLoadValue::N7Click()
{
    TDeforSoftwareZero dialog(this);
    dialog.exec();
}

// Clears every range in both directions, not just the one in force. Unlike the zero button it asks
// nothing and sends no command.
void TDispLoadValue::ClearAllLoadzeroSubMenuClick()
{
    SysPara->TensionSoftwareZero.fill(0);
    SysPara->CompressSoftwareZero.fill(0);
}

void TDispLoadValue::N4Click()
{
    // Clears the deformation zeros of all ranges, including the first entry, which a large
    // deformation device of type 2 also uses.
    SysPara->DeforSoftwareZero.fill(0);
}

// ---- Keys and the title strip

void TDispLoadValue::FormKeyDown(int key)
{
    // The machine type, the key and whether a manual run is on decide the action first;
    // PressBoardKey then carries out that choice.
    PressBoardKey(LoadBoardKeyAction(SysPara->MachineType, key, bHandRun.load()));
}

void TDispLoadValue::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5)
        FormKeyDown(KeyF5);
    else if (event->key() == Qt::Key_F6)
        FormKeyDown(KeyF6);
    // Called for F5 and F6 too. The default handler ignores the event, so Qt offers the key to the
    // parent after the board has acted on it.
    QWidget::keyPressEvent(event);
}

int TDispLoadValue::WMNCHitTest(const QPoint &screenPoint) const
{
    // Without the main window's callback the board counts as unlocked and can be dragged.
    return TitleStripHitTest(*this, *TitleImage, screenPoint, boardsLocked && boardsLocked());
}
