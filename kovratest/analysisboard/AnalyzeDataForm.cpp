/*
 * Lays out the board's eight point rows by hand and keeps them in step with the session that
 * Analysis() returns. Commands go out through thin forwarders and the slots of the check boxes,
 * up-downs and buttons; values come back as session signals that fill the cells of a row. The
 * widgets must be built before anything is connected or loaded, because slots and signal handlers
 * reach straight into Rows. The include ticks outlive the board in the settings file, read at
 * creation and written on close.
 */
#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/boards/BoardParts.h"
#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/IniFile.h"
#include "platform/ModalDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

// Null until a board has reached FormCreate, and null again once that board is destroyed.
TAnalyzeData *AnalyzeData = nullptr;

namespace {

// The scroll box takes 489 pixels and the side buttons the remaining 19.
constexpr int ClientWidth = 508;
constexpr int TitleHeight = 15;
constexpr int HeaderTop = 16;
constexpr int HeaderHeight = 16;
// Rows are 17 high, so the eighth runs from 2 + 21 * 7 = 149 to 166 and fits into TableHeight.
constexpr int RowPitch = 21;
constexpr int TableHeight = 172;
// The board is as high as its eight rows: a row scrolled out of sight is a
// result the operator does not see.
constexpr int ClientHeight = HeaderTop + HeaderHeight + TableHeight;

// In BoardPoint order. The names go into object names and into the settings keys, so changing one
// loses the tick saved under it.
const char *const PointNames[BoardPointCount] = {"Pm", "PeH", "PeL", "Pp", "Pt", "Pe", "P1", "P2"};

const char *const AnalysisSection = "分析";

// Design captions of the name labels.
const char *const DesignCaptions[BoardPointCount] = {
    "Pm/Pbc(最大力点)",
    "PeH(上屈服力点)",
    "PeL/Psc(下屈服力点)",
    "Pp/Ppc(规定非比例延伸/压缩/弯曲力点)",
    "Pt/Ptc(规定总延伸/压缩/弯曲力点)",
    "Pe(屈服结束点)",
    "P1(弹性段标志点)",
    "P2(弹性段标志点)",
};

// The five captions that follow the standard, for (old standard, current one).
struct StandardCaption
{
    BoardPoint point;
    const char *old;
    const char *current;
};
// Pe, P1 and P2 are absent and keep their design captions. The design texts of Pp and Pt, which
// also name bending, last only until FormActivate first runs with SysPara present.
const StandardCaption StandardCaptions[] = {
    {BoardPoint::Pm, "Pb/Pbc(最大力点)", "Pm/Pbc(最大力点)"},
    {BoardPoint::PeH, "PsU(上屈服力点)", "PeH(上屈服力点)"},
    {BoardPoint::PeL, "PsL/Psc(下屈服力点)", "PeL/Psc(下屈服力点)"},
    {BoardPoint::Pp, "Pp/Ppc(规定非比例伸长/压缩力点)", "Pp/Ppc(规定非比例延伸/压缩力点)"},
    {BoardPoint::Pt, "Pt/Ptc(规定总伸长/压缩力点)", "Pt/Ptc(规定总延伸/压缩力点)"},
};

// In BoardPoint order, so that FormShow can fill the rows in one loop; a swapped entry would show
// one point's index in another's row.
int32_t ANALYSISRESULT::*const PointIndices[BoardPointCount] = {
    &ANALYSISRESULT::nPm, &ANALYSISRESULT::nPeH, &ANALYSISRESULT::nPeL, &ANALYSISRESULT::nPp,
    &ANALYSISRESULT::nPt, &ANALYSISRESULT::nPe,  &ANALYSISRESULT::nP1,  &ANALYSISRESULT::nP2,
};

// Point 1 gives "PeHChecked". The index is not checked here, so callers stay within 0 to
// BoardPointCount - 1.
QString markKey(int point)
{
    return QString::fromLatin1(PointNames[point]) + QStringLiteral("Checked");
}

QString named(BoardPoint point, const char *role)
{
    return TAnalyzeData::PointName(point) + QString::fromLatin1(role);
}

QLabel *headerPanel(QWidget *parent, const char *name, const QString &text, int left, int width)
{
    auto *panel = Named(new QLabel(text, parent), name);
    panel->setGeometry(left, HeaderTop, width, HeaderHeight);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

// Placed in the coordinates of the scrolled table, not of the board, so the four columns scroll
// together.
QFrame *tablePanel(QWidget *parent, const char *name, int left, int width)
{
    auto *panel = Named(new QFrame(parent), name);
    panel->setGeometry(left, 0, width, TableHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

QLabel *valueLabel(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 17);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The left edge, 508 - 19 = 489, is where the scroll box ends.
QToolButton *sideButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon,
                        int top)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setGeometry(ClientWidth - 19, top, 19, 20);
    return button;
}

} // namespace

QString TAnalyzeData::PointName(BoardPoint point)
{
    return QString::fromLatin1(PointNames[static_cast<int>(point)]);
}

// The four function members are references to the session's own inputs: assigning one through the
// board sets it in the session, and the session must outlive the board.
TAnalyzeData::TAnalyzeData(QWidget *parent)
    : QWidget(parent), boardsLocked(Analysis()->boardsLocked), bendShape(Analysis()->bendShape),
      modulusText(Analysis()->modulusText), reboundValues(Analysis()->reboundValues)
{
    buildLayout();
    connect(SpeedButton1, &QToolButton::clicked, this, &TAnalyzeData::SpeedButton1Click);
    connect(AutoCalculateSpeedBtn, &QToolButton::clicked, this, &TAnalyzeData::AutoCalculateSpeedBtnClick);
    connect(DeletePointSpeedBtn, &QToolButton::clicked, this, &TAnalyzeData::DeletePointSpeedBtnClick);
    // The lambdas take the point by value, as the loop variable is gone by the time a signal
    // arrives.
    for (int i = 0; i < BoardPointCount; ++i) {
        const auto point = static_cast<BoardPoint>(i);
        connect(Rows[i].CheckBox, &QCheckBox::toggled, this, [this, point] { CheckBoxClick(point); });
        connect(Rows[i].UpDown, &UpDownControl::Clicked, this, [this, point] { UpDownClick(point); });
    }
    new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    followSession();
    // Comes last because it sets the boxes and calls CheckBoxClick, which needs the finished rows.
    FormCreate();
}

TAnalyzeData::~TAnalyzeData()
{
    AnalysisSession &session = *Analysis();
    // Disconnected before the session is reset; otherwise a pointIncludedChanged from
    // IncludeAllPoints would tick the boxes of a board that is being destroyed.
    session.disconnect(this);
    // What the board's neighbours told it goes with it; without the board
    // every point counts as included.
    session.ClearInputs();
    session.IncludeAllPoints();
    // Another board created in the meantime has put itself into the global, and its pointer must
    // stay.
    if (AnalyzeData == this)
        AnalyzeData = nullptr;
}

void TAnalyzeData::followSession()
{
    AnalysisSession *session = Analysis();
    connect(session, &AnalysisSession::cellShown, this, &TAnalyzeData::showText);
    // No endless loop arises with CheckBoxClick: setChecked emits toggled only when the state
    // really changes, so an echo of the same value stops here.
    connect(session, &AnalysisSession::pointIncludedChanged, this,
            [this](BoardPoint point, bool included) { Row(point).CheckBox->setChecked(included); });
    connect(session, &AnalysisSession::pointIndexShown, this,
            [this](BoardPoint point, int32_t index) { Row(point).UpDown->SetPosition(index); });
    // The receiver is the panel, so the destructor's disconnect(this) does not cover this
    // connection; Qt drops it with the panel. Only the name labels are greyed, as the boxes and
    // up-downs sit on PositionPanel.
    connect(session, &AnalysisSession::pointsEditableChanged, PointPanel, &QWidget::setEnabled);
    connect(session, &AnalysisSession::curveCleared, this, &TAnalyzeData::resetCurveBoard);
    connect(session, &AnalysisSession::curveRedrawn, this, &TAnalyzeData::redrawCurve);
    // DispCurve is tested at each signal, since the curve board may come and go independently of
    // this one.
    connect(session, &AnalysisSession::pointsMarked, this, [] {
        if (DispCurve)
            DispCurve->ShowAnalysisPoints();
    });
    connect(session, &AnalysisSession::proofPointSearchedAgain, this, &TAnalyzeData::followOffsetLine);
}

void TAnalyzeData::buildLayout()
{
    SetUpBoardWindow(this, "AnalyzeData", ClientWidth, ClientHeight);
    BuildTitleStrip(this, ClientWidth, TitleHeight, QStringLiteral("分析板"), TitleImage, FrontMainLabel);

    PositionHeaderPanel = headerPanel(this, "PositionHeaderPanel", QStringLiteral("曲线点位置"), 0, 71);
    PointHeaderPanel = headerPanel(this, "PointHeaderPanel", QStringLiteral("机械性能标志点"), 71, 227);
    LoadPanel = headerPanel(this, "LoadPanel", QStringLiteral("负荷(kN)/应力(MPa)"), 298, 115);
    DeforHeaderPanel = headerPanel(this, "DeforHeaderPanel", QStringLiteral("变形(mm)"), 413, 75);

    ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setGeometry(0, HeaderTop + HeaderHeight, 489, TableHeight);
    ScrollBox1->setFrameStyle(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("ScrollBox1Contents"));
    // The columns add up to 70 + 227 + 115 + 57 = 469, which leaves 20 pixels of the scroll box
    // for a vertical scroll bar.
    table->setFixedSize(469, TableHeight);
    PositionPanel = tablePanel(table, "PositionPanel", 0, 70);
    PointPanel = tablePanel(table, "PointPanel", 70, 227);
    Panel5 = tablePanel(table, "Panel5", 297, 115);
    Panel7 = tablePanel(table, "Panel7", 412, 57);
    ScrollBox1->setWidget(table);

    for (int i = 0; i < BoardPointCount; ++i) {
        const auto point = static_cast<BoardPoint>(i);
        const int top = 2 + RowPitch * i;
        PointRow &row = Rows[i];
        row.CheckBox = new QCheckBox(PositionPanel);
        row.CheckBox->setObjectName(named(point, "CheckBox"));
        row.CheckBox->setGeometry(3, top, 16, 17);
        row.StaticText = valueLabel(PositionPanel, named(point, "StaticText"), 19, top, 32);
        row.StaticText->setText(QStringLiteral("0"));
        row.UpDown = new UpDownControl(PositionPanel);
        row.UpDown->setObjectName(named(point, "UpDown"));
        row.UpDown->setGeometry(52, top, 15, 17);
        // One below the first sample, so that a step down from 0 still registers; UpDownClick then
        // puts the position back to 0.
        row.UpDown->Min = -1;
        // Any sample of the buffers: a point placed beyond the curve's old
        // limit of 5000 steps from where it is; each move is then held to the curve.
        row.UpDown->Max = CurveBufferSize - 1;
        row.UpDown->Increment = 1;
        row.UpDown->Wrap = false;
        row.UpDown->Buddy = row.StaticText;
        // Stays disabled until CheckBoxClick finds the row's box ticked.
        row.UpDown->setEnabled(false);
        row.Label = new QLabel(QString::fromUtf8(DesignCaptions[i]), PointPanel);
        row.Label->setObjectName(named(point, "Label"));
        row.Label->setGeometry(4, top, 219, 17);
        // Force and stress share Panel5: 2 to 56 and 58 to 112 of its 115 pixels.
        row.LoadLabel = valueLabel(Panel5, named(point, "LoadLabel"), 2, top, 54);
        row.StressLabel = valueLabel(Panel5, named(point, "StressLabel"), 58, top, 54);
        row.DeforLabel = valueLabel(Panel7, named(point, "DeforLabel"), 2, top, 52);
    }

    SpeedButton1 = sideButton(this, "SpeedButton1", QStringLiteral("分析方法设置"),
                              QStyle::SP_FileDialogDetailedView, HeaderTop);
    AutoCalculateSpeedBtn = sideButton(this, "AutoCalculateSpeedBtn", QStringLiteral("自动分析"),
                                       QStyle::SP_MediaPlay, HeaderTop + 21);
    DeletePointSpeedBtn = sideButton(this, "DeletePointSpeedBtn", QStringLiteral("删除所有点"),
                                     QStyle::SP_DialogDiscardButton, HeaderTop + 42);
}

// ---- Form events

void TAnalyzeData::FormCreate()
{
    AnalyzeData = this;
    const IniFile ini(SettingsFilePath());
    for (int i = 0; i < BoardPointCount; ++i) {
        // A key missing from the settings file counts as ticked, so a first start includes every
        // point.
        Rows[i].CheckBox->setChecked(ini.ReadBool(QString::fromUtf8(AnalysisSection), markKey(i), true));
        // As a click would: the up-down follows the box even when it did not change.
        CheckBoxClick(static_cast<BoardPoint>(i));
    }
    CreateAnalysisResult();
}

void TAnalyzeData::FormClose()
{
    IniFile ini(SettingsFilePath());
    // Groups the eight keys, which go out with the one commit.
    IniFile::Batch batch(ini);
    for (int i = 0; i < BoardPointCount; ++i)
        ini.WriteBool(QString::fromUtf8(AnalysisSection), markKey(i), Rows[i].CheckBox->isChecked());
    batch.commit();
}

// Fills the index column from the current result. Without an active record set or a result the old
// texts stay and the name column is greyed.
void TAnalyzeData::FormShow()
{
    const RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (set && set->Active() && AnalysisResult) {
        for (int i = 0; i < BoardPointCount; ++i)
            Rows[i].StaticText->setText(PointIndexText(AnalysisResult->*PointIndices[i]));
        PointPanel->setEnabled(true);
    } else {
        PointPanel->setEnabled(false);
    }
    // Captions and units are refreshed here as well, since showing the board need not bring an
    // activation.
    FormActivate();
}

// Runs on each activation, so a standard or sensor changed in another window appears when the
// operator returns. Without SysPara the labels keep their texts.
void TAnalyzeData::FormActivate()
{
    if (!SysPara)
        return;
    for (const StandardCaption &c : StandardCaptions)
        Row(c.point).Label->setText(QString::fromUtf8(SysPara->bOldTensionStandard ? c.old : c.current));
    // A CurMaxLoad of exactly 5 still reads N; 10 reads kN.
    LoadPanel->setText(SysPara->CurMaxLoad > 5 ? QStringLiteral("负荷(kN)/应力(MPa)")
                                               : QStringLiteral("负荷(N)/应力(MPa)"));
}

// Answers TitleStripDrag whether a screen point belongs to the drag strip. An unset boardsLocked
// counts as unlocked.
int TAnalyzeData::WMNCHitTest(const QPoint &screenPoint) const
{
    // Locked, the whole board is client area: no drag, the buttons still work.
    if (boardsLocked && boardsLocked())
        return HTCLIENT;
    return TitleStripHitTest(*this, *TitleImage, screenPoint, false);
}

// Reached from the box's toggled signal and directly from FormCreate. It keeps the up-down's
// enabled state and the session's included flag equal to the box.
void TAnalyzeData::CheckBoxClick(BoardPoint point)
{
    PointRow &row = Row(point);
    row.UpDown->setEnabled(row.CheckBox->isChecked());
    Analysis()->IncludePoint(point, row.CheckBox->isChecked());
}

// An index outside the rows, such as -1 or 8, counts as ticked instead of reading past the array.
bool TAnalyzeData::markChecked(int point) const
{
    return point >= 0 && point < BoardPointCount ? Rows[point].CheckBox->isChecked() : true;
}

void TAnalyzeData::SpeedButton1Click()
{
    if (AnalyzeConfigPara)
        ShowModal(*AnalyzeConfigPara);
}

void TAnalyzeData::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and need no reload.
    if (!event->spontaneous())
        FormShow();
}

void TAnalyzeData::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TAnalyzeData::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends ActivationChange on losing activation too; only gaining it matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Forwards to the free function of the same name. The leading :: is essential, as without it the
// method would call itself without end.
void TAnalyzeData::UpdateStressStrainScale()
{
    ::UpdateStressStrainScale();
}

// ---- Calculators: the session's

void TAnalyzeData::ClearResults()
{
    // The calculators from here on pass their arguments unchanged and keep nothing in the board.
    Analysis()->ClearResults();
}
void TAnalyzeData::FindMaxForce()
{
    Analysis()->FindMaxForce();
}
void TAnalyzeData::FindMaxForcePoint()
{
    Analysis()->FindMaxForcePoint();
}
void TAnalyzeData::CalcMaxForceStrength()
{
    Analysis()->CalcMaxForceStrength();
}
void TAnalyzeData::CalcUpperYieldStrength()
{
    Analysis()->CalcUpperYieldStrength();
}
void TAnalyzeData::CalcLowerYieldStrength()
{
    Analysis()->CalcLowerYieldStrength();
}
void TAnalyzeData::CalcElasticSlope()
{
    Analysis()->CalcElasticSlope();
}
void TAnalyzeData::FindElasticPoints()
{
    Analysis()->FindElasticPoints();
}
void TAnalyzeData::FindRubberYieldPoint()
{
    Analysis()->FindRubberYieldPoint();
}
void TAnalyzeData::FindRp1Point()
{
    Analysis()->FindRp1Point();
}
void TAnalyzeData::FindRpPoint()
{
    Analysis()->FindRpPoint();
}
void TAnalyzeData::FindRtPoint()
{
    Analysis()->FindRtPoint();
}
void TAnalyzeData::CalcRpStrength()
{
    Analysis()->CalcRpStrength();
}
void TAnalyzeData::CalcRp1Strength()
{
    Analysis()->CalcRp1Strength();
}
void TAnalyzeData::CalcRtStrength()
{
    Analysis()->CalcRtStrength();
}
void TAnalyzeData::CalcAgt()
{
    Analysis()->CalcAgt();
}
void TAnalyzeData::CalcAg()
{
    Analysis()->CalcAg();
}
void TAnalyzeData::CalcAValue()
{
    Analysis()->CalcAValue();
}
void TAnalyzeData::CalcYieldPointExtension()
{
    Analysis()->CalcYieldPointExtension();
}
void TAnalyzeData::CalcElongationAfterFracture()
{
    Analysis()->CalcElongationAfterFracture();
}
void TAnalyzeData::CalcReductionOfArea()
{
    Analysis()->CalcReductionOfArea();
}
void TAnalyzeData::CalcPeelForces()
{
    Analysis()->CalcPeelForces();
}
void TAnalyzeData::TakeBreakPoint()
{
    Analysis()->TakeBreakPoint();
}
void TAnalyzeData::CalcBreakStress()
{
    Analysis()->CalcBreakStress();
}
void TAnalyzeData::CalcBreakElongation()
{
    Analysis()->CalcBreakElongation();
}
void TAnalyzeData::EvaluateSpringTest()
{
    Analysis()->EvaluateSpringTest();
}
void TAnalyzeData::EvaluateTorsionSpringTest()
{
    Analysis()->EvaluateTorsionSpringTest();
}
// When BeginChange refuses, nothing is analysed, the same gate as for moving a point or deleting
// all points. During the run the session's curveCleared and curveRedrawn signals come back to
// resetCurveBoard and redrawCurve.
void TAnalyzeData::AutoCalculateSpeedBtnClick()
{
    // The operator's button only: the test end, the imports and the crop
    // run the analysis under their own rules.
    if (WaitingTest::BeginChange())
        Analysis()->AutoAnalyze();
}
void TAnalyzeData::FindSpecifiedStressPoint(float force)
{
    Analysis()->FindSpecifiedStressPoint(force);
}
void TAnalyzeData::FindSpecifiedElongationPoint(float deformation)
{
    Analysis()->FindSpecifiedElongationPoint(deformation);
}
float TAnalyzeData::DeformationAtForce(float force) const
{
    return Analysis()->DeformationAtForce(force);
}
float TAnalyzeData::ForceAtDeformation(float deformation) const
{
    return Analysis()->ForceAtDeformation(deformation);
}
bool TAnalyzeData::CalcLiveElasticSlope()
{
    // Without a curve board the result is false and Series3 is not touched. The second argument
    // tells the session whether that series holds stress over strain or force over deformation.
    return DispCurve && Analysis()->CalcLiveElasticSlope(*DispCurve->Series3, DispCurve->DrawsStressStrain());
}

// ---- Writers

void TAnalyzeData::showText(BoardPoint point, BoardCell cell, const QString &text)
{
    PointRow &row = Row(point);
    switch (cell) {
    case BoardCell::Index:
        // Changes the text only; the up-down's position arrives separately through
        // pointIndexShown.
        row.StaticText->setText(text);
        break;
    case BoardCell::Load:
        row.LoadLabel->setText(text);
        break;
    case BoardCell::Stress:
        row.StressLabel->setText(text);
        break;
    case BoardCell::Defor:
        row.DeforLabel->setText(text);
        break;
    }
}

// The one way out for the inline Show methods of the header, which differ only in the ResultWriter
// they name.
void TAnalyzeData::write(ResultWriter writer)
{
    Analysis()->Write(writer);
}
