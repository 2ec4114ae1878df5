/*
 * Draws a live reading on an LED image and carries out the zeroing of that reading in the way the
 * machine type needs. The constructor builds the controls, connects them and ends with FormCreate,
 * which publishes the board in the global DispStroke and computes the digit segments. Each
 * ShowStrokeValue call then formats the current value and redraws only what differs from the Shown
 * fields, the record of the last drawing. Captions are settled in FormShow from SysPara, which
 * must be set before the board is first shown.
 */
#include "kovratest/boards/DispStrokeForm.h"

#include "common/SysPara.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/boards/BoardParts.h"
#include "kovratest/boards/LedImage.h"
#include "kovratest/boards/ValueTexts.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

// Set by FormCreate and null while no board exists, so users must test it.
TDispStroke *DispStroke = nullptr;

namespace {

constexpr int ClientWidth = 278;
constexpr int ClientHeight = 129;
constexpr int TitleHeight = 15;

} // namespace

// StrokeLedFrame points to the board's own frame from the start, because FormCreate already builds
// segments into it. buildLayout must come first: the connection and buildLed use controls it
// creates.
TDispStroke::TDispStroke(QWidget *parent) : QWidget(parent), StrokeLedFrame(&ownFrame_)
{
    buildLayout();
    connect(ZeroStrokeValueSpeedBtn, &QToolButton::clicked, this, &TDispStroke::ZeroStrokeValueSpeedBtnClick);
    new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    FormCreate();
}

TDispStroke::~TDispStroke()
{
    // Only the board still published clears the pointer; if a newer one has taken its place, that
    // one stays reachable.
    if (DispStroke == this)
        DispStroke = nullptr;
}

void TDispStroke::buildLayout()
{
    SetUpBoardWindow(this, "DispStroke", ClientWidth, ClientHeight);
    BuildTitleStrip(this, 283, TitleHeight, QStringLiteral("位移显示板"), TitleImage, FrontMainLabel);

    Panel2 = BlackPanel(this, "Panel2", QRect(1, 17, 276, 111));
    Button8 = HeaderButton(Panel2, "Button8", QRect(2, 2, 249, 20));
    StrokeTitleStaticText =
        HeaderText(Panel2, "StrokeTitleStaticText", QStringLiteral("位移(mm)"), QRect(2, 2, 249, 20));
    ZeroStrokeValueSpeedBtn = Named(new QToolButton(Panel2), "ZeroStrokeValueSpeedBtn");
    ZeroStrokeValueSpeedBtn->setText(QStringLiteral("0.0"));
    ZeroStrokeValueSpeedBtn->setToolTip(QStringLiteral("位移清零"));
    ZeroStrokeValueSpeedBtn->setCursor(Qt::PointingHandCursor);
    ZeroStrokeValueSpeedBtn->setGeometry(247, 2, 27, 20);

    DispStrokeImage = Named(new LedImage(244, 63, Panel2), "DispStrokeImage");
    DispStrokeImage->setGeometry(2, 24, 244, 63);
    RunUpDownSymbolImage = Named(new ImageControl(Panel2), "RunUpDownSymbolImage");
    RunUpDownSymbolImage->setGeometry(248, 32, 25, 46);
    RunUpDownSymbolImage->setScaledContents(true);
    // An explicitly hidden child stays hidden when its parent is shown, so the arrow waits for its
    // own show().
    RunUpDownSymbolImage->hide();

    // Disabled because it serves only as the backdrop of the run-state line; Shape1 and
    // RunTipLabel are made after it and so lie on top.
    SpeedButton6 = Named(new QToolButton(Panel2), "SpeedButton6");
    SpeedButton6->setEnabled(false);
    SpeedButton6->setGeometry(2, 88, 272, 21);
    Shape1 = Named(new QFrame(Panel2), "Shape1");
    Shape1->setGeometry(8, 92, 14, 13);
    Shape1->setAutoFillBackground(true);
    QPalette red = Shape1->palette();
    red.setColor(QPalette::Window, Qt::red);
    Shape1->setPalette(red);
    RunTipLabel = Named(new QLabel(QStringLiteral("程控"), Panel2), "RunTipLabel");
    RunTipLabel->setGeometry(28, 90, 200, 17);
}

void TDispStroke::FormCreate()
{
    DispStroke = this;
    StrokeText = ShownStrokeText = QString();
    StrokeSign = ShownStrokeSign = QChar();
    buildLed();
}

// The frame is borrowed, not copied, and must live as long as the board uses it. Null returns to
// the board's own frame. The segments are rebuilt either way, as they belong to the frame in use.
void TDispStroke::useLedFrame(LEDFRAME *frame)
{
    StrokeLedFrame = frame ? frame : &ownFrame_;
    buildLed();
}

void TDispStroke::buildLed()
{
    // Written with blue in the high byte: blue FF, green FF, red 00. Read as 0xRRGGBB the same
    // number would be yellow.
    constexpr int32_t aqua = 0xFFFF00;
    BuildLedSegments(*StrokeLedFrame, DispStrokeImage->image, 25, 8, 18, 4, 3, 1, 5, 7, aqua, 0);
    ClearLedImage(DispStrokeImage->image, aqua, 0);
    // Drawing on the QImage does not repaint the widget, so it has to be asked for.
    DispStrokeImage->update();
}

void TDispStroke::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; the captions are refreshed only when the program itself shows the board.
    if (!event->spontaneous())
        FormShow();
}

// Type 2 sets both captions in either case, since SlippageStroke may differ from the last show.
// Type 6 changes only the header text, and other types leave both captions as they are.
void TDispStroke::FormShow()
{
    const SYSPARA &sp = *SysPara;
    if (sp.MachineType == 2) {
        if (sp.SlippageStroke) {
            StrokeTitleStaticText->setText(QStringLiteral("滑移(mm)"));
            FrontMainLabel->setText(QStringLiteral("滑移显示板"));
        } else {
            StrokeTitleStaticText->setText(QStringLiteral("位移(mm)"));
            FrontMainLabel->setText(QStringLiteral("位移显示板"));
        }
    } else if (sp.MachineType == 6) {
        StrokeTitleStaticText->setText(QStringLiteral("角度(°)"));
    }
}

void TDispStroke::ShowStrokeValue()
{
    // The value is loaded once, so sign and digits come from the same sample. When 1.5 becomes
    // -1.5 only the sign cell is redrawn, as the magnitude's text is unchanged.
    const SignedReading stroke = SplitSign(fStrokeValue.load());
    StrokeSign = stroke.sign;
    bool drawn = false;
    if (StrokeSign != ShownStrokeSign) {
        DrawLedCell(*StrokeLedFrame, DispStrokeImage->image, StrokeSign, ShownStrokeSign);
        ShownStrokeSign = StrokeSign;
        drawn = true;
    }
    StrokeText = FormatStrokeText(*SysPara, stroke.magnitude);
    if (StrokeText != ShownStrokeText) {
        DrawLedText(*StrokeLedFrame, DispStrokeImage->image, LedTextCells, StrokeText, ShownStrokeText);
        ShownStrokeText = StrokeText;
        drawn = true;
    }
    if (drawn)
        DispStrokeImage->update();
}

// Type 5 zeroes the counts and takes a new spring correction, type 2 with slippage zeroes the
// external meter, and the other types from 0 to 7 use ZeroStroke.
void TDispStroke::ZeroStrokeValueSpeedBtnClick()
{
    SYSPARA &sp = *SysPara;
    const int32_t machine = sp.MachineType;
    if (machine == 5) {
        // Any answer but Yes leaves before anything is changed, and the command at the end is not
        // sent either.
        if (MessageBox(QStringLiteral("该步操作会改变位移零点，确信你的操作？"), QStringLiteral("警告"),
                       MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
            return;
        ZeroStrokeCounts();
        // The correction is taken from the force acting at this moment, so the new zero holds for
        // the load now on the specimen.
        sp.InitialStroke = SpringStrokeCorrection(fLoadValue.load(), sp.StrokeRepair, sp.LoadFullScale);
    } else if (machine == 2 && sp.SlippageStroke) {
        sendMeterZero(SlippageComm);
    } else if (machine >= 0 && machine <= 7) {
        ZeroStroke();
    }
    // Sent on every path that was not refused, even for a machine type outside 0 to 7.
    sendRLCommand(RLCommandZeroStroke);
}

// Without parameters the key is judged as on machine type 0, so a key pressed early does not
// dereference null.
void TDispStroke::FormKeyDown(int key)
{
    // Not shown on machine type 3, but a key reaching it there still belongs
    // to that machine's own panel.
    PressBoardKey(StrokeBoardKeyAction(SysPara ? SysPara->MachineType : 0, key, bHandRun.load()));
}

void TDispStroke::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5)
        FormKeyDown(KeyF5);
    else if (event->key() == Qt::Key_F6)
        FormKeyDown(KeyF6);
    // Reached for F5 and F6 as well; the base class ignores the event, so it can still travel on
    // to a parent widget.
    QWidget::keyPressEvent(event);
}

int TDispStroke::WMNCHitTest(const QPoint &screenPoint) const
{
    // Calling an empty std::function throws, so it is tested first; a board without the callback
    // counts as unlocked.
    return TitleStripHitTest(*this, *TitleImage, screenPoint, boardsLocked && boardsLocked());
}
