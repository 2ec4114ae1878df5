/*
 * Builds a small panel with a title strip, the force dial and the run and stop pictures, and turns
 * clicks and keys into the start and end of a test. Each start or end makes a NoStrokeRunPanel for
 * the length of the call, and StartTest or EndTest reaches the panel through it, with
 * NoStrokePanelSteps passed along. What the panel needs of the main window comes through function
 * members that may be empty, so each is tested before it is called. The constructor makes the
 * controls before it calls FormCreate, which needs the dial and its label.
 */
#include "kovratest/panel/TestCtrlNoStrokeForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/panel/TensionDialogs.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/FormBuilders.h"

#include <QFrame>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

TTestCtrlNoStroke *TestCtrlNoStroke = nullptr;

namespace {

constexpr int ClientWidth = 282;
constexpr int TitleHeight = 20;
constexpr int ClockHeight = 300;

} // namespace

// The panel as the test start and end see it: no pages, no hand moves.
class NoStrokeRunPanel : public TestRunPanel
{
public:
    explicit NoStrokeRunPanel(TTestCtrlNoStroke &panel) : p(panel) {}

    int activePage() const override { return -1; }
    QString programName() const override { return {}; }
    bool pageRefusesStart() override { return false; }
    void showRunning(bool running) override
    {
        TRes *res = EnsureRes();
        // Run and stop show opposite states: running true gives run pressed and stop raised, false
        // the reverse, which is also how the constructor sets them.
        p.AutoRunImage->setPicture((running ? res->TestRunDownImage : res->TestRunUpImage)->picture());
        p.AutoStopImage->setPicture((running ? res->TestStopUpImage : res->TestStopDownImage)->picture());
    }
    void lockForTest() override {}
    void startPageControl(int) override {}
    void idleAfterTest() override {}
    bool writeRecord(const RecordFields &fields) override
    {
        // An empty callback gives the same answer as one that could not write: false.
        return p.writeSpecimenFields && p.writeSpecimenFields(fields);
    }
    void setMainStatus(const QString &text) override
    {
        if (p.setMainStatus)
            p.setMainStatus(text);
    }
    void postReturn() override {}

private:
    TTestCtrlNoStroke &p;
};

TTestCtrlNoStroke::TTestCtrlNoStroke(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TestCtrlNoStroke"));
    setWindowTitle(QStringLiteral("TestCtrlNoStroke"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont panelFont;
    panelFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    panelFont.setPixelSize(12);
    setFont(panelFont);

    TitleImage = Named(new ImageControl(this), "TitleImage");
    TitleImage->setGeometry(0, 0, ClientWidth, TitleHeight);
    TitleImage->setScaledContents(true);
    TitleImage->setPicture(TitleStripPicture(ClientWidth, TitleHeight));
    FrontMainLabel = NamedWidget<QLabel>(this, "FrontMainLabel", QStringLiteral("控制板"));
    FrontMainLabel->setGeometry(6, 0, 200, TitleHeight);
    FrontMainLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The title strip drags the window: the form sees its mouse.
    TitleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontMainLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    const DialPanel d =
        BuildDialPanel(this, QRect(0, TitleHeight, ClientWidth, ClockHeight), QStringLiteral("0.0"));
    ClockPanel = d.ClockPanel;
    LoadShockwaveFlash = d.LoadShockwaveFlash;
    Panel5 = d.Panel5;
    LoadRateHintLabel = d.LoadRateHintLabel;
    LoadRateLabel = d.LoadRateLabel;
    AutoTakeDeforSpeedBtn = d.AutoTakeDeforSpeedBtn;
    Panel5->setToolTip(QStringLiteral("试验力加载速度"));

    // 20 + 300 + 4 = 324, so the run pictures start 4 pixels below the dial.
    const int top = TitleHeight + ClockHeight + 4;
    TRes *res = EnsureRes();
    AutoRunPanelPanel = Named(new QFrame(this), "AutoRunPanelPanel");
    // Centred: (282 - 206) / 2 = 38.
    AutoRunPanelPanel->setGeometry(38, top, 206, ButtonPictureHeight);
    AutoRunImage = Named(new ImageControl(AutoRunPanelPanel), "AutoRunImage");
    AutoRunImage->setGeometry(26, 0, ButtonPictureWidth, ButtonPictureHeight);
    AutoRunImage->setPicture(res->TestRunUpImage->picture());
    AutoStopImage = Named(new ImageControl(AutoRunPanelPanel), "AutoStopImage");
    AutoStopImage->setGeometry(130, 0, ButtonPictureWidth, ButtonPictureHeight);
    AutoStopImage->setPicture(res->TestStopDownImage->picture());
    // The height follows from the parts above it, with 4 pixels left under the pictures.
    setFixedSize(ClientWidth, top + ButtonPictureHeight + 4);

    connect(AutoRunImage, &ImageControl::clicked, this, &TTestCtrlNoStroke::AutoRunImageClick);
    connect(AutoStopImage, &ImageControl::clicked, this, &TTestCtrlNoStroke::AutoStopImageClick);
    connect(AutoTakeDeforSpeedBtn, &QToolButton::clicked, this,
            &TTestCtrlNoStroke::AutoTakeDeforSpeedBtnClick);
    // The panel previews F5 whichever of its controls has the focus; F6 is
    // the main window's in every window.
    auto *start = new QShortcut(QKeySequence(Qt::Key_F5), this);
    start->setContext(Qt::WindowShortcut);
    // Passes 116, the code FormKeyDown compares with, as Qt::Key_F5 has a different value.
    connect(start, &QShortcut::activated, this, [this] { FormKeyDown(116); });
    new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    TestCtrlNoStroke = this;
    FormCreate();
}

TTestCtrlNoStroke::~TTestCtrlNoStroke()
{
    // A panel made later may have put itself here; destroying this one must leave that pointer
    // standing.
    if (TestCtrlNoStroke == this)
        TestCtrlNoStroke = nullptr;
}

int TTestCtrlNoStroke::WMNCHitTest(const QPoint &screenPoint) const
{
    // With no callback set, the boards count as unlocked.
    return TitleStripHitTest(*this, *TitleImage, screenPoint, boardsLocked && boardsLocked());
}

void TTestCtrlNoStroke::FormCreate()
{
    // Without SysPara the dial and its label stay as they were built.
    if (SysPara)
        LoadPanelDial(*LoadShockwaveFlash, *LoadRateHintLabel, *SysPara);
}

void TTestCtrlNoStroke::FormShow()
{
    // Copied again at each show, so a setting changed while the panel was hidden takes effect when
    // it next appears.
    if (TestPara)
        bTakeDeforArmed.store(TestPara->bAutoTakeDefor);
}

void TTestCtrlNoStroke::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TTestCtrlNoStroke::FormKeyDown(int key)
{
    // 116 is F5 and 117 is F6; other codes do nothing.
    if (key == 116)
        AutoRunImageClick();
    else if (key == 117)
        AutoStopImageClick();
}

void TTestCtrlNoStroke::AutoTakeDeforSpeedBtnClick()
{
    ShowSettingsDialog<TAutoTakeDefor>(this);
}

void TTestCtrlNoStroke::AutoRunImageClick()
{
    NoStrokeRunPanel panel(*this);
    StartTest(panel, NoStrokePanelSteps);
}

void TTestCtrlNoStroke::AutoStopImageClick()
{
    // The adapter keeps no state of its own beyond the reference to the panel, so ending a test
    // does not need the one that started it.
    NoStrokeRunPanel panel(*this);
    EndTest(panel, NoStrokePanelSteps);
}
