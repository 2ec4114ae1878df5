// The control panel's controls and their places.

#include "kovratest/panel/TestCtrlForm.h"

#include "common/InputChecks.h"
#include "platform/DropDownComboBox.h"
#include "platform/FormBuilders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The heights in pixels share out the form: the title takes 15 of 381, so Panel2 is 366 high, and
// the pages take 300 of that, which leaves 66 for the run pictures below. Changing one height
// means checking the others.
constexpr int ClientWidth = 278;
constexpr int ClientHeight = 381;
constexpr int TitleHeight = 15;
constexpr int PagesHeight = 300;
constexpr int PresetWidth = 44;
constexpr int PresetHeight = 30;

// For captions that stay as built: the label gets no object name and no member points to it. A
// caption that must change later needs NamedWidget and a member.
QLabel *PlainLabel(QWidget *parent, const QString &caption)
{
    return new QLabel(caption, parent);
}

// Grouping is left to the caller: a checkable button that is put in no QButtonGroup toggles by
// itself.
QToolButton *SpeedButton(QWidget *parent, const char *name, const QString &caption, bool checkable)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// The starting text goes in through the constructor, before the key filter is installed, so an
// empty QString simply gives an empty field. The default width serves rows with one edit; rows
// with two pass 58.
QLineEdit *NumberEdit(QWidget *parent, const char *name, const QString &text, bool allowSign, int width = 64)
{
    auto *edit = Named(new QLineEdit(text, parent), name);
    edit->setFixedWidth(width);
    NumericKeyFilter::install(edit, allowSign, /*passEnter=*/true);
    return edit;
}

QScrollBar *HorizontalBar(QWidget *parent, const char *name, int minimum, int maximum, int largeStep)
{
    auto *bar = Named(new QScrollBar(Qt::Horizontal, parent), name);
    // A new bar stands at 0 and setRange pulls the value into the range, so a bar from 1 to 50
    // starts at 1.
    bar->setRange(minimum, maximum);
    // The page step is the jump of a click beside the handle, and it also sets the handle's
    // length: 0 to 100 with step 10 gives 10 / 110 of the track.
    bar->setPageStep(largeStep);
    bar->setSingleStep(1);
    bar->setFixedHeight(16);
    return bar;
}

// The 17 presets of a page: 3 rows of 6 in one radio group, button 1 down.
QFrame *PresetPanel(QWidget *parent, const char *panelName, const char *buttonPrefix,
                    std::array<QToolButton *, PresetButtonCount> &buttons, QButtonGroup *&group)
{
    auto *panel = Named(new QFrame(parent), panelName);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedSize(6 * PresetWidth + 4, PresetPanelHeight);
    // The group belongs to the panel and is deleted with it. Like the buttons, it reaches the
    // caller through a reference parameter.
    group = new QButtonGroup(panel);
    group->setExclusive(true);
    const PresetCaptions captions = DesignPresetCaptions();
    for (int k = 0; k < PresetButtonCount; ++k) {
        auto *button = SpeedButton(panel, "", captions[k], true);
        // Names count from 1, while the array index and the group id count from 0:
        // StrokeAdjFreSpeedBtn1 is buttons[0] with id 0.
        button->setObjectName(QString::fromLatin1(buttonPrefix) + QString::number(k + 1));
        // Filled row by row: k = 7 gives column 1 of row 1, so x = 2 + 44 = 46 and y = 1 + 30 =
        // 31. The last button, k = 16, lands in column 4 of row 2 and leaves one cell empty.
        button->setGeometry(2 + (k % 6) * PresetWidth, 1 + (k / 6) * PresetHeight, PresetWidth, PresetHeight);
        // The explicit id makes the group's checkedId() the index of the preset; without it Qt
        // would hand out negative ids.
        group->addButton(button, k);
        buttons[k] = button;
    }
    // A new group has nothing down until a button is checked. Nothing is connected to these new
    // buttons yet, so no handler runs.
    buttons[0]->setChecked(true);
    return panel;
}

// Lock and run of a page: one group, lock down.
void LockRunButtons(QWidget *parent, const char *lockName, const char *runName, QToolButton *&lock,
                    QToolButton *&run)
{
    lock = SpeedButton(parent, lockName, QStringLiteral("锁定"), true);
    run = SpeedButton(parent, runName, QStringLiteral("运行"), true);
    for (QToolButton *b : {lock, run})
        b->setFixedSize(56, 24);
    auto *group = new QButtonGroup(parent);
    // Pressing run releases lock and the reverse, and a click on the one already down leaves it
    // down. No member keeps this group, so later code has to ask the two buttons themselves which
    // is down.
    group->setExclusive(true);
    group->addButton(lock);
    group->addButton(run);
    lock->setChecked(true);
}

// Puts the widgets side by side, in the order of the list, in a new child of the page. Adding them
// to the row's layout makes the row their parent instead of the page, so hiding or disabling the
// row acts on them all.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets, bool stretch = true)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // The page layout already supplies margins; Qt's defaults here as well would indent each row
    // and make it taller.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    // The stretch takes the spare width, so the widgets sit together at the left instead of
    // spreading out.
    if (stretch)
        layout->addStretch();
    return row;
}

QVBoxLayout *PageLayout(QWidget *page)
{
    // Given the page as parent, the layout is installed on it and owned by it. Callers add rows
    // from the top down and end with a stretch, which gathers the spare height at the bottom.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(3);
    return layout;
}

} // namespace

// The order matters: the page builders start from the tab sheets, so these must exist first, and
// the clock panel and run images need Panel3 and Panel2 as parents.
void TTestCtrl::buildLayout()
{
    setObjectName(QStringLiteral("TestCtrl"));
    setWindowTitle(QStringLiteral("控制板"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont panelFont;
    panelFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    // A size in pixels, because the controls lie at fixed pixel places: text that grew with the
    // screen's resolution setting could outgrow them.
    panelFont.setPixelSize(12);
    setFont(panelFont);
    // The title, the panels and the run pictures are placed by setGeometry and would not follow a
    // resize.
    setFixedSize(ClientWidth, ClientHeight);
    // Speed buttons show plainly which preset, lock or run is down.
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #8a8f99; border-radius: 3px;"
                                 " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd, "
                                 "stop:1 #dde1e7); padding: 1px 0px; }"
                                 "QToolButton:checked { background: #9fbde6; border: 1px solid #2f5490; }"
                                 "QToolButton:pressed { background: #c4d2e4; }"
                                 "QToolButton:disabled { color: #a0a0a0; border-color: #c0c3c8; }"));

    TitleImage = Named(new ImageControl(this), "TitleImage");
    // The strip is 282 wide on a form of 278, so its last 4 pixels are cut off at the window's
    // edge.
    TitleImage->setGeometry(0, 0, 282, TitleHeight);
    TitleImage->setScaledContents(true);
    TitleImage->setPicture(TitleStripPicture(282, TitleHeight));
    FrontMainLabel = NamedWidget<QLabel>(this, "FrontMainLabel", QStringLiteral("控制板"));
    FrontMainLabel->setGeometry(6, 0, 200, TitleHeight);
    FrontMainLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The title strip drags the window: the form sees its mouse.
    TitleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontMainLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    Panel2 = Named(new QFrame(this), "Panel2");
    // Places inside Panel2 count from its own corner, 15 below the window's top: y = 304 in it is
    // 319 in the window.
    Panel2->setGeometry(0, TitleHeight, ClientWidth, ClientHeight - TitleHeight);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);

    Panel3 = Named(new QFrame(Panel2), "Panel3");
    Panel3->setGeometry(0, 0, ClientWidth, PagesHeight);

    ModePageControl = Named(new QTabWidget(Panel3), "ModePageControl");
    ModePageControl->setGeometry(0, 0, ClientWidth, PagesHeight);
    ModePageControl->setUsesScrollButtons(false);
    ModePageControl->setDocumentMode(false);
    // The sheets are made without a parent; addTab below hands each to the tab control, which then
    // owns it.
    StrokeTabSheet = Named(new QWidget, "StrokeTabSheet");
    LoadTabSheet = Named(new QWidget, "LoadTabSheet");
    DeforTabSheet = Named(new QWidget, "DeforTabSheet");
    TensionTabSheet = Named(new QWidget, "TensionTabSheet");
    AutoCtrlTabSheet = Named(new QWidget, "AutoCtrlTabSheet");
    WoodAutoCtrlTabSheet = Named(new QWidget, "WoodAutoCtrlTabSheet");
    // Tab indexes come from the order of these calls, 0 to 5. Code that names a tab by index, such
    // as StartControlProgram when it hides the pages from StrokePageIndex to TensionPageIndex, has
    // to agree with it.
    ModePageControl->addTab(StrokeTabSheet, QStringLiteral("位移"));
    ModePageControl->addTab(LoadTabSheet, QStringLiteral("力"));
    ModePageControl->addTab(DeforTabSheet, QStringLiteral("变形"));
    ModePageControl->addTab(TensionTabSheet, QStringLiteral("拉伸"));
    ModePageControl->addTab(AutoCtrlTabSheet, QStringLiteral("程控"));
    ModePageControl->addTab(WoodAutoCtrlTabSheet, QStringLiteral("程控"));
    // Index 5 is the wood program page, which bears the same caption as index 4; hiding it leaves
    // one program tab in view. A tab inserted before it would make this line hide the wrong one.
    ModePageControl->setTabVisible(5, false);

    buildStrokePage();
    buildLoadPage();
    buildDeforPage();
    buildTensionPage();
    buildProgramPages();
    buildClockPanel();
    buildRunImages();
}

namespace {

// Hold target and hold time rows of a page.
void HoldRows(QWidget *page, QVBoxLayout *layout, const char *prefix, const QString &noneLabel,
              QLabel *&valueLabel, QLineEdit *&valueEdit, QCheckBox *&timeBox, QLineEdit *&timeEdit,
              QToolButton *&apply)
{
    // The prefix keeps the object names of the pages apart and equal to the members: "Load" gives
    // LoadHoldValueLabel, LoadHoldValueEdit and so on.
    const QString p = QString::fromLatin1(prefix);
    valueLabel = Named(new QLabel(noneLabel, page), p + QStringLiteral("HoldValueLabel"));
    // The same minimum of 150 on this label and on the check box below lines up the two edits, as
    // long as neither caption needs more.
    valueLabel->setMinimumWidth(150);
    valueEdit = Named(new QLineEdit(page), p + QStringLiteral("HoldValueEdit"));
    valueEdit->setFixedWidth(64);
    // Signs are let through here, unlike in the speed edits, so a target below zero can be typed.
    NumericKeyFilter::install(valueEdit, /*allowSign=*/true, /*passEnter=*/true);
    timeBox =
        Named(new QCheckBox(QStringLiteral(" 保持时间：无"), page), p + QStringLiteral("HoldTimeCheckBox"));
    timeBox->setMinimumWidth(150);
    timeEdit = Named(new QLineEdit(page), p + QStringLiteral("HoldTimeEdit"));
    timeEdit->setFixedWidth(64);
    // Matches the check box, which starts unchecked with a caption saying that no hold time is
    // set.
    timeEdit->setEnabled(false);
    NumericKeyFilter::install(timeEdit, /*allowSign=*/true, /*passEnter=*/true);
    apply = Named(new QToolButton(page), p + QStringLiteral("HoldApplySpeedBtn"));
    apply->setText(QStringLiteral("应用"));
    apply->setFixedSize(40, 22);
    apply->setEnabled(false);
    layout->addWidget(Row(page, {valueLabel, valueEdit}));
    layout->addWidget(Row(page, {timeBox, timeEdit, apply}));
}

} // namespace

void TTestCtrl::buildStrokePage()
{
    QWidget *page = StrokeTabSheet;
    auto *layout = PageLayout(page);
    StrokeRateTitleLabel =
        NamedWidget<QLabel>(page, "StrokeRateTitleLabel", QStringLiteral("位移速度(mm/min)"));
    layout->addWidget(StrokeRateTitleLabel);
    StrokeRatePanel = PresetPanel(page, "StrokeRatePanel", "StrokeAdjFreSpeedBtn", StrokeAdjFreSpeedBtn,
                                  strokePresetGroup_);
    layout->addWidget(StrokeRatePanel);

    StrokeRateLabel = NamedWidget<QLabel>(page, "StrokeRateLabel", QStringLiteral("速度："));
    StrokeAdjFreEdit = NumberEdit(page, "StrokeAdjFreEdit", QStringLiteral("0.0"), false);
    StrokeAdjFreLabel = NamedWidget<QLabel>(page, "StrokeAdjFreLabel", QStringLiteral("mm/min"));
    // Starts unchecked, so closed-loop control is not selected as built. The load and deformation
    // pages have no such box.
    CtrlModeCheckBox = Named(new QCheckBox(QStringLiteral("闭环控制"), page), "CtrlModeCheckBox");
    layout->addWidget(Row(page, {StrokeRateLabel, StrokeAdjFreEdit, StrokeAdjFreLabel, CtrlModeCheckBox}));
    // Starts at 0, in step with the 0.0 in the edit. The load and deformation speed bars begin at
    // 1, so code that treats the pages alike must not take 0 as the lowest value of each.
    StrokeAdjFreScrollBar = HorizontalBar(page, "StrokeAdjFreScrollBar", 0, 100, 10);
    layout->addWidget(StrokeAdjFreScrollBar);

    HoldRows(page, layout, "Stroke", QStringLiteral("位移保持目标：无"), StrokeHoldValueLabel,
             StrokeHoldValueEdit, StrokeHoldTimeCheckBox, StrokeHoldTimeEdit, StrokeHoldApplySpeedBtn);

    LockRunButtons(page, "StrokeCtrlLockSpeedBtn", "StrokeRunSpeedBtn", StrokeCtrlLockSpeedBtn,
                   StrokeRunSpeedBtn);
    // Checkable but outside the lock and run group, so pressing it does not release lock, and
    // pressing run does not release it.
    PCSpeedBtn = SpeedButton(page, "PCSpeedBtn", QStringLiteral("联机"), true);
    PCSpeedBtn->setToolTip(QStringLiteral("与下位机建立连接"));
    PCSpeedBtn->setFixedSize(56, 24);
    // Hidden but still part of the row: the layout gives it no room until it is shown, and then it
    // appears to the right of run.
    PCSpeedBtn->hide();
    layout->addWidget(Row(page, {StrokeCtrlLockSpeedBtn, StrokeRunSpeedBtn, PCSpeedBtn}));
    layout->addStretch();
}

void TTestCtrl::buildLoadPage()
{
    QWidget *page = LoadTabSheet;
    auto *layout = PageLayout(page);
    LoadRateTitleLabel = NamedWidget<QLabel>(page, "LoadRateTitleLabel", QStringLiteral("力速度(kN/s)"));
    layout->addWidget(LoadRateTitleLabel);
    LoadRatePanel =
        PresetPanel(page, "LoadRatePanel", "LoadAdjFreSpeedBtn", LoadAdjFreSpeedBtn, loadPresetGroup_);
    layout->addWidget(LoadRatePanel);

    // This row takes the speed in kN/s and in MPa/s, so both edits are narrower than the default
    // to leave room for the units.
    LoadAdjFreEdit = NumberEdit(page, "LoadAdjFreEdit", QStringLiteral("1000.00"), false, 58);
    // The force unit has a member and can be reworded later; MPa/s in the same row is a plain
    // label.
    LoadRateUnitLabel = NamedWidget<QLabel>(page, "LoadRateUnitLabel", QStringLiteral("kN/s"));
    StressAdjFreEdit = NumberEdit(page, "StressAdjFreEdit", QStringLiteral("0.0"), false, 58);
    layout->addWidget(
        Row(page, {PlainLabel(page, QStringLiteral("速度：")), LoadAdjFreEdit, LoadRateUnitLabel,
                   StressAdjFreEdit, PlainLabel(page, QStringLiteral("MPa/s"))}));
    // With a page step of 1, a click beside the handle moves as little as a click on an arrow,
    // where the other two speed bars jump by 10.
    LoadAdjFreScrollBar = HorizontalBar(page, "LoadAdjFreScrollBar", 1, 100, 1);
    layout->addWidget(LoadAdjFreScrollBar);

    // The range puts the new bar at 1, which the label after it states as 1 mm/min; the two have
    // to be changed together.
    LoadPreRateScrollBar = HorizontalBar(page, "LoadPreRateScrollBar", 1, 50, 5);
    LoadPreRateScrollBar->setFixedWidth(120);
    LoadPreRateLabel = NamedWidget<QLabel>(page, "LoadPreRateLabel", QStringLiteral("1 mm/min"));
    layout->addWidget(
        Row(page, {PlainLabel(page, QStringLiteral("预紧：")), LoadPreRateScrollBar, LoadPreRateLabel}));

    // HoldRows adds its two rows to the layout itself, so the place of this call is their place on
    // the page: under the preload bar and above lock and run.
    HoldRows(page, layout, "Load", QStringLiteral("负荷保持目标：无"), LoadHoldValueLabel, LoadHoldValueEdit,
             LoadHoldTimeCheckBox, LoadHoldTimeEdit, LoadHoldApplySpeedBtn);
    LockRunButtons(page, "LoadCtrlLockSpeedBtn", "LoadRunSpeedBtn", LoadCtrlLockSpeedBtn, LoadRunSpeedBtn);
    layout->addWidget(Row(page, {LoadCtrlLockSpeedBtn, LoadRunSpeedBtn}));
    layout->addStretch();
}

void TTestCtrl::buildDeforPage()
{
    QWidget *page = DeforTabSheet;
    auto *layout = PageLayout(page);
    DeforRateTitleLabel = NamedWidget<QLabel>(page, "DeforRateTitleLabel", QStringLiteral("变形速度(mm/s)"));
    layout->addWidget(DeforRateTitleLabel);
    // Each page has its own group, so a preset pressed here leaves those of the stroke and load
    // pages as they are.
    DeforRatePanel =
        PresetPanel(page, "DeforRatePanel", "DeforAdjFreSpeedBtn", DeforAdjFreSpeedBtn, deforPresetGroup_);
    layout->addWidget(DeforRatePanel);

    DeforAdjFreEdit = NumberEdit(page, "DeforAdjFreEdit", QStringLiteral("0.0"), false, 58);
    StrainAdjFreEdit = NumberEdit(page, "StrainAdjFreEdit", QStringLiteral("0.0"), false, 58);
    layout->addWidget(Row(page, {PlainLabel(page, QStringLiteral("速度：")), DeforAdjFreEdit,
                                 PlainLabel(page, QStringLiteral("mm/s")), StrainAdjFreEdit,
                                 PlainLabel(page, QStringLiteral("%/s"))}));
    // Clicks beside the handle go from 1 to 11, 21 and so on up to 91, and the next one is held at
    // 100.
    DeforAdjFreScrollBar = HorizontalBar(page, "DeforAdjFreScrollBar", 1, 100, 10);
    layout->addWidget(DeforAdjFreScrollBar);

    DeforPreRateScrollBar = HorizontalBar(page, "DeforPreRateScrollBar", 1, 50, 5);
    DeforPreRateScrollBar->setFixedWidth(120);
    DeforPreRateLabel = NamedWidget<QLabel>(page, "DeforPreRateLabel", QStringLiteral("1 mm/min"));
    layout->addWidget(
        Row(page, {PlainLabel(page, QStringLiteral("预紧：")), DeforPreRateScrollBar, DeforPreRateLabel}));

    HoldRows(page, layout, "Defor", QStringLiteral("变形保持目标：无"), DeforHoldValueLabel,
             DeforHoldValueEdit, DeforHoldTimeCheckBox, DeforHoldTimeEdit, DeforHoldApplySpeedBtn);
    LockRunButtons(page, "DeforCtrlLockSpeedBtn", "DeforRunSpeedBtn", DeforCtrlLockSpeedBtn,
                   DeforRunSpeedBtn);
    layout->addWidget(Row(page, {DeforCtrlLockSpeedBtn, DeforRunSpeedBtn}));
    layout->addStretch();
}

void TTestCtrl::buildTensionPage()
{
    QWidget *page = TensionTabSheet;
    auto *layout = PageLayout(page);
    // The three number fields of this page start empty, so reading one before it is filled gives
    // an empty text, not a zero.
    TensionStressAdjFreEdit = NumberEdit(page, "TensionStressAdjFreEdit", QString(), false);
    layout->addWidget(PlainLabel(page, QStringLiteral("等速应力：   速度：")));
    layout->addWidget(Row(page, {TensionStressAdjFreEdit, PlainLabel(page, QStringLiteral("MPa/s"))}));
    layout->addWidget(PlainLabel(page, QStringLiteral("自动切换到屈服固定控制：")));
    TensionLoadHoldTargetEdit = NumberEdit(page, "TensionLoadHoldTargetEdit", QString(), false);
    // The row reads as a sentence, hold at yield once the stress is at or above the number
    // entered, so the order of the list carries the meaning.
    layout->addWidget(
        Row(page, {PlainLabel(page, QStringLiteral("当应力 ≥")), TensionLoadHoldTargetEdit,
                   PlainLabel(page, QStringLiteral("MPa")), PlainLabel(page, QStringLiteral("屈服固定"))}));
    layout->addWidget(PlainLabel(page, QStringLiteral("等速分离：   速度：")));
    SplitStrokeGoSpeedEdit = NumberEdit(page, "SplitStrokeGoSpeedEdit", QString(), false);
    layout->addWidget(Row(page, {SplitStrokeGoSpeedEdit, PlainLabel(page, QStringLiteral("mm/min"))}));

    TensionOneSpeedBtn = SpeedButton(page, "TensionOneSpeedBtn", QStringLiteral("等速应力"), true);
    TensionTwoSpeedBtn = SpeedButton(page, "TensionTwoSpeedBtn", QStringLiteral("屈服固定"), true);
    TensionThreeSpeedBtn = SpeedButton(page, "TensionThreeSpeedBtn", QStringLiteral("等速分离"), true);
    // A QButtonGroup is exclusive unless told otherwise, so checking one stage releases the one
    // before it.
    auto *stages = new QButtonGroup(page);
    for (QToolButton *b : {TensionOneSpeedBtn, TensionTwoSpeedBtn, TensionThreeSpeedBtn}) {
        b->setFixedSize(64, 26);
        // A disabled button ignores clicks but can still be checked from code, so until it is
        // enabled the row just displays a stage.
        b->setEnabled(false);
        stages->addButton(b);
    }
    // Disabled, it still looks down: the form's style sheet changes text and border colour for a
    // disabled button and leaves the checked background.
    TensionThreeSpeedBtn->setChecked(true);
    layout->addWidget(Row(page, {TensionOneSpeedBtn, TensionTwoSpeedBtn, TensionThreeSpeedBtn}));
    MoreCtrParaSpeedBtn = SpeedButton(page, "MoreCtrParaSpeedBtn", QStringLiteral("更多设置..."), false);
    MoreCtrParaSpeedBtn->setFixedHeight(24);
    layout->addWidget(Row(page, {MoreCtrParaSpeedBtn}));
    TensionHintGroupBox = Named(new QGroupBox(QStringLiteral("操作提示"), page), "TensionHintGroupBox");
    auto *hintLayout = new QVBoxLayout(TensionHintGroupBox);
    TensionHintLabel = NamedWidget<QLabel>(TensionHintGroupBox, "TensionHintLabel", QString());
    // Wrapping lets a long hint grow downwards; unwrapped, its full length would count towards the
    // page's minimum width.
    TensionHintLabel->setWordWrap(true);
    hintLayout->addWidget(TensionHintLabel);
    // Hidden while the hint is empty; the column gives it room again once it is shown.
    TensionHintGroupBox->hide();
    layout->addWidget(TensionHintGroupBox);
    layout->addStretch();
}

void TTestCtrl::buildProgramPages()
{
    QWidget *page = AutoCtrlTabSheet;
    auto *layout = PageLayout(page);
    Label5 = NamedWidget<QLabel>(page, "Label5", QStringLiteral("控制程序:"));
    layout->addWidget(Label5);
    // The callback runs when the list is opened. It refills the list from the program files, so no
    // entries are added here, and between tests it also reads the chosen program again.
    NameComboBox = Named(new DropDownComboBox(page, [this] { NameComboBoxDropDown(); }), "NameComboBox");
    NameComboBox->setFixedWidth(209);
    layout->addWidget(NameComboBox);
    BrushSpeedBtn = SpeedButton(page, "BrushSpeedBtn", QStringLiteral("刷新程序"), false);
    NextStepSpeedBtn = SpeedButton(page, "NextStepSpeedBtn", QStringLiteral("跳转到下一步"), false);
    ProgramSpeedBtn = SpeedButton(page, "ProgramSpeedBtn", QStringLiteral("编程器"), false);
    for (QToolButton *b : {BrushSpeedBtn, NextStepSpeedBtn, ProgramSpeedBtn})
        b->setFixedHeight(24);
    layout->addWidget(Row(page, {BrushSpeedBtn, NextStepSpeedBtn, ProgramSpeedBtn}));
    ProgramScrollBox = Named(new QScrollArea(page), "ProgramScrollBox");
    // buildProgramList sets its steps 64 apart, so 177 shows two whole steps (128) and part of a
    // third (192); the rest is reached by scrolling.
    ProgramScrollBox->setFixedSize(266, 177);
    // A vertical bar can narrow the view below the 262 of the rows; Qt would then add a horizontal
    // bar, which takes height from the list.
    ProgramScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ProgramScrollBox->setBackgroundRole(QPalette::Base);
    layout->addWidget(ProgramScrollBox);
    layout->addStretch();

    QWidget *wood = WoodAutoCtrlTabSheet;
    auto *grid = new QGridLayout(wood);
    grid->setContentsMargins(6, 6, 6, 6);
    // The wood board's item pick titles the group and shows its rows.
    TestTypeGroupBox = Named(new QGroupBox(QStringLiteral("试验方法"), wood), "TestTypeGroupBox");
    auto *rows = new QGridLayout(TestTypeGroupBox);
    for (int i = 0; i < 4; ++i) {
        NameLabel[i] = Named(new QLabel(QStringLiteral("0.0"), TestTypeGroupBox),
                             QStringLiteral("NameLabel%1").arg(i + 1));
        ValueEdit[i] = Named(new QLineEdit(QStringLiteral("0.0"), TestTypeGroupBox),
                             QStringLiteral("ValueEdit%1").arg(i + 1));
        ValueEdit[i]->setFixedWidth(80);
        // Label and edit are hidden separately, so showing a row means showing both.
        NameLabel[i]->hide();
        ValueEdit[i]->hide();
        rows->addWidget(NameLabel[i], i, 0);
        rows->addWidget(ValueEdit[i], i, 1);
    }
    grid->addWidget(TestTypeGroupBox, 0, 0, 1, 2);
    ApplyWoodAutoCtrlBitBtn =
        Named(new QPushButton(QStringLiteral("应用并保存设置"), wood), "ApplyWoodAutoCtrlBitBtn");
    grid->addWidget(ApplyWoodAutoCtrlBitBtn, 1, 0, 1, 2);
    // Row 2 is empty and takes the spare height, as addStretch does on the other pages.
    grid->setRowStretch(2, 1);
}

void TTestCtrl::buildClockPanel()
{
    // The dial gets the same rectangle of Panel3 as the tab control, so the two share one place
    // and are meant to be seen in turn.
    const DialPanel d =
        BuildDialPanel(Panel3, QRect(0, 0, ClientWidth, PagesHeight), QStringLiteral("500.0"));
    ClockPanel = d.ClockPanel;
    LoadShockwaveFlash = d.LoadShockwaveFlash;
    Panel5 = d.Panel5;
    LoadRateHintLabel = d.LoadRateHintLabel;
    LoadRateLabel = d.LoadRateLabel;
    AutoTakeDeforSpeedBtn = d.AutoTakeDeforSpeedBtn;
    // Hidden at first, so that the pages are what shows.
    ClockPanel->hide();
}

void TTestCtrl::buildRunImages()
{
    constexpr int top = PagesHeight + 4;
    TRes *res = EnsureRes();
    HandAdjustImage = Named(new ImageControl(Panel2), "HandAdjustImage");
    HandAdjustImage->setToolTip(QStringLiteral("调节横梁位置"));
    HandAdjustImage->setGeometry(8, top, ButtonPictureWidth, ButtonPictureHeight);
    HandAdjustImage->setPicture(res->HandAdjustUpImage->picture());

    // This frame and HandRunPanel take the same rectangle, so one of them is to be visible at a
    // time. HandRunPanel is made later and would lie on top, hence its hide() at the end.
    AutoRunPanelPanel = Named(new QFrame(Panel2), "AutoRunPanelPanel");
    AutoRunPanelPanel->setGeometry(66, top, 206, ButtonPictureHeight);
    AutoRunImage = Named(new ImageControl(AutoRunPanelPanel), "AutoRunImage");
    AutoRunImage->setGeometry(26, 0, ButtonPictureWidth, ButtonPictureHeight);
    // Run raised and stop pressed make up the idle state, the same pair that
    // NoStrokeRunPanel::showRunning sets when no test is running.
    AutoRunImage->setPicture(res->TestRunUpImage->picture());
    AutoStopImage = Named(new ImageControl(AutoRunPanelPanel), "AutoStopImage");
    AutoStopImage->setGeometry(130, 0, ButtonPictureWidth, ButtonPictureHeight);
    AutoStopImage->setPicture(res->TestStopDownImage->picture());

    HandRunPanel = Named(new QFrame(Panel2), "HandRunPanel");
    HandRunPanel->setGeometry(66, top, 206, ButtonPictureHeight);
    UpImage = Named(new ImageControl(HandRunPanel), "UpImage");
    DownImage = Named(new ImageControl(HandRunPanel), "DownImage");
    HandStopImage = Named(new ImageControl(HandRunPanel), "HandStopImage");
    ResetImage = Named(new ImageControl(HandRunPanel), "ResetImage");
    int left = 0;
    for (ImageControl *image : {UpImage, DownImage, HandStopImage, ResetImage}) {
        image->setGeometry(left, 0, ButtonPictureWidth, ButtonPictureHeight);
        // Each picture starts 2 pixels after the end of the one before. All four have to fit into
        // the frame's 206, as a parent cuts off what reaches beyond it.
        left += ButtonPictureWidth + 2;
    }
    UpImage->setPicture(res->HandUpUpImage->picture());
    DownImage->setPicture(res->HandDownUpImage->picture());
    HandStopImage->setPicture(res->TestStopDownImage->picture());
    ResetImage->setPicture(res->ResetUpImage->picture());
    HandRunPanel->hide();
}
