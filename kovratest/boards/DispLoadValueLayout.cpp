// The controls of the force and deformation board, built in code.
#include "kovratest/boards/DispLoadValueForm.h"

#include "kovratest/boards/BoardParts.h"
#include "kovratest/boards/LedImage.h"
#include "kovratest/panel/ResForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The two halves fill this width edge to edge: Panel1 covers x 1 to 292 and Panel2 starts at 293
// and is 215 wide, ending at 508.
constexpr int ClientWidth = 508;
constexpr int ClientHeight = 129;
constexpr int TitleHeight = 15;
// Measured from the top of a half's panel, not of the board: 87 + 22 = 109 keeps the row inside
// the 111-pixel panels and below both LED images.
constexpr int RowTop = 87;
constexpr int RowHeight = 22;

QToolButton *SpeedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                         const QRect &geometry)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setGeometry(geometry);
    return button;
}

// A row of range buttons of one radio group, the first down.
template <size_t N>
void BuildRangeRow(QWidget *parent, const char *const (&names)[N], const char *const (&hints)[N],
                   const char *const (&captions)[N], int left, int width, QButtonGroup *group,
                   std::array<QToolButton *, N> &buttons)
{
    // N is deduced from all four arrays together, so a row whose names, hints, captions and button
    // array differ in length does not compile.
    for (size_t k = 0; k < N; ++k) {
        // Buttons stand side by side without gaps. With left 2 and width 48 the third one (k = 2)
        // starts at x 98.
        QToolButton *b =
            SpeedButton(parent, names[k], QString::fromUtf8(captions[k]), QString::fromUtf8(hints[k]),
                        QRect(left + width * int(k), RowTop, width, RowHeight));
        b->setCheckable(true);
        // The id is the 1-based range number, so the group's checkedId() can serve directly as the
        // range that RangeSwitch expects.
        group->addButton(b, int(k + 1));
        buttons[k] = b;
    }
    group->setExclusive(true);
    // In an exclusive group a click cannot release the checked button, so from here on exactly one
    // range is down, starting with range 1.
    buttons[0]->setChecked(true);
}

} // namespace

// buildMenus comes last because it sets the context menu policy of the two zero buttons, which the
// halves create.
void TDispLoadValue::buildLayout()
{
    SetUpBoardWindow(this, "DispLoadValue", ClientWidth, ClientHeight);
    BuildTitleStrip(this, ClientWidth, TitleHeight, QStringLiteral("试验力、变形显示板"), TitleImage,
                    FrontMainLabel);

    buildLoadHalf();
    buildDeforHalf();
    buildMenus();
}

// Builds the force side. Positions below are relative to Panel1, so moving the panel moves the
// whole half. Controls overlap on purpose, and a later sibling lies above an earlier one, so the
// order of creation matters.
void TDispLoadValue::buildLoadHalf()
{
    Panel1 = BlackPanel(this, "Panel1", QRect(1, 17, 291, 111));

    // The 80-pixel frame is shared exactly by its two buttons, 56 + 24. The first is a toggle that
    // starts down, the second a plain push button.
    RapturePanel = Named(new QFrame(Panel1), "RapturePanel");
    RapturePanel->setGeometry(2, 2, 80, 20);
    RuptureSpeedBtn = SpeedButton(RapturePanel, "RuptureSpeedBtn", QStringLiteral("破型判断"),
                                  QStringLiteral("判断试样断裂"), QRect(0, 0, 56, 20));
    RuptureSpeedBtn->setCheckable(true);
    RuptureSpeedBtn->setChecked(true);
    UpDownSpeedBtn = SpeedButton(RapturePanel, "UpDownSpeedBtn", QStringLiteral("拉"),
                                 QStringLiteral("拉压方式切换"), QRect(56, 0, 24, 20));

    // Button and caption share one rectangle: the button gives the header its look and the text,
    // made after it, lies on top.
    Button1 = HeaderButton(Panel1, "Button1", QRect(83, 2, 180, 20));
    DispLoadStaticText =
        HeaderText(Panel1, "DispLoadStaticText", QStringLiteral("试验力(kN)"), QRect(83, 2, 180, 20));
    ZeroLoadAdSpeedBtn =
        SpeedButton(Panel1, "ZeroLoadAdSpeedBtn", QStringLiteral("0.0"),
                    QStringLiteral("试验力软件清零(单击鼠标右键恢复原始零点)"), QRect(262, 2, 28, 20));

    // The canvas size repeats the control's size so that the segments are painted one to one;
    // change both together or the digits are stretched.
    DispLoadRealImage = Named(new LedImage(206, 62, Panel1), "DispLoadRealImage");
    DispLoadRealImage->setGeometry(2, 24, 206, 62);

    // The button is 80 wide but its caption only 60, which leaves the strip from x 269 for the
    // small refresh button in Panel5.
    Button7 = HeaderButton(Panel1, "Button7", QRect(209, 22, 80, 22));
    StaticText3 = HeaderText(Panel1, "StaticText3", QStringLiteral("峰值"), QRect(209, 22, 60, 22));
    Panel5 = Named(new QFrame(Panel1), "Panel5");
    Panel5->setGeometry(269, 24, 18, 17);
    FreshLoadPeakSpeedBtn = SpeedButton(Panel5, "FreshLoadPeakSpeedBtn", QString(),
                                        QStringLiteral("试验力峰值刷新"), QRect(0, 0, 18, 17));
    FreshLoadPeakSpeedBtn->setAutoRaise(true);
    FreshLoadPeakSpeedBtn->setArrowType(Qt::DownArrow);

    // A two-pixel maroon bar to the left of the peak digits. A plain child frame does not paint
    // its palette's window colour unless autoFillBackground is on.
    DispLoadPeakPanel = Named(new QFrame(Panel1), "DispLoadPeakPanel");
    DispLoadPeakPanel->setGeometry(209, 44, 2, 43);
    DispLoadPeakPanel->setAutoFillBackground(true);
    QPalette maroon = DispLoadPeakPanel->palette();
    maroon.setColor(QPalette::Window, QColor(0x80, 0, 0));
    DispLoadPeakPanel->setPalette(maroon);
    DispLoadPeakImage = Named(new LedImage(77, 43, Panel1), "DispLoadPeakImage");
    DispLoadPeakImage->setGeometry(212, 44, 77, 43);

    // The order is the range number: steps 1, 2, 5, 10, 20 and 50 are the reciprocals of the
    // factors 1, 0.5, 0.2, 0.1, 0.05 and 0.02 in LoadRangeGains.
    static const char *const names[] = {"LoadRangeOneSpeedBtn",   "LoadRangeTwoSpeedBtn",
                                        "LoadRangeThreeSpeedBtn", "LoadRangeFourSpeedBtn",
                                        "LoadRangeFiveSpeedBtn",  "LoadRangeSixSpeedBtn"};
    static const char *const hints[] = {"试验力1倍档",  "试验力2倍档",  "试验力5倍档",
                                        "试验力10倍档", "试验力20倍档", "试验力50倍档"};
    static const char *const captions[] = {"", "", "", "", "", ""};
    // The group must exist before BuildRangeRow adds buttons to it. It is a child of the board,
    // which deletes it.
    loadRangeGroup_ = new QButtonGroup(this);
    loadRowLeft_ = 2;
    BuildRangeRow(Panel1, names, hints, captions, loadRowLeft_, 48, loadRangeGroup_, loadRangeButtons_);
    // The named members point to the same widgets as the array, so code may use either; Panel1
    // owns them.
    LoadRangeOneSpeedBtn = loadRangeButtons_[0];
    LoadRangeTwoSpeedBtn = loadRangeButtons_[1];
    LoadRangeThreeSpeedBtn = loadRangeButtons_[2];
    LoadRangeFourSpeedBtn = loadRangeButtons_[3];
    LoadRangeFiveSpeedBtn = loadRangeButtons_[4];
    LoadRangeSixSpeedBtn = loadRangeButtons_[5];
}

// Builds the deformation side in the same manner, with positions relative to Panel2 and four
// ranges instead of six.
void TDispLoadValue::buildDeforHalf()
{
    Panel2 = BlackPanel(this, "Panel2", QRect(293, 17, 215, 111));

    Panel6 = Named(new QFrame(Panel2), "Panel6");
    Panel6->setGeometry(2, 2, 60, 20);
    FreshDeforTakeSpeedBtn = SpeedButton(Panel6, "FreshDeforTakeSpeedBtn", QStringLiteral("摘引伸计"),
                                         QString(), QRect(0, 0, 60, 20));
    FreshDeforTakeSpeedBtn->setCheckable(true);

    Button8 = HeaderButton(Panel2, "Button8", QRect(63, 2, 122, 20));
    DeforTitleStaticText =
        HeaderText(Panel2, "DeforTitleStaticText", QStringLiteral("变形(mm)"), QRect(63, 2, 122, 20));
    ZeroDeforAdSpeedBtn =
        SpeedButton(Panel2, "ZeroDeforAdSpeedBtn", QStringLiteral("0.0"),
                    QStringLiteral("变形软件清零(单击鼠标右键恢复原始零点)"), QRect(185, 2, 29, 20));

    DispDeforRealImage = Named(new LedImage(209, 64, Panel2), "DispDeforRealImage");
    DispDeforRealImage->setGeometry(2, 23, 209, 64);

    static const char *const names[] = {"DeforRangeOneSpeedBtn", "DeforRangeTwoSpeedBtn",
                                        "DeforRangeThreeSpeedBtn", "DeforRangeFourSpeedBtn"};
    static const char *const hints[] = {"变形1倍档", "变形2倍档", "变形5倍档", "变形10倍档"};
    // The captions are 50 mm times the factors of DeforRangeGains: 50 x 0.2 gives 10.0mm for the
    // third range.
    static const char *const captions[] = {"50.0mm", "25.0mm", "10.0mm", "5.0mm"};
    // A group of its own, so that choosing a deformation range leaves the force range button down.
    deforRangeGroup_ = new QButtonGroup(this);
    deforRowLeft_ = 2;
    BuildRangeRow(Panel2, names, hints, captions, deforRowLeft_, 53, deforRangeGroup_, deforRangeButtons_);
    DeforRangeOneSpeedBtn = deforRangeButtons_[0];
    DeforRangeTwoSpeedBtn = deforRangeButtons_[1];
    DeforRangeThreeSpeedBtn = deforRangeButtons_[2];
    DeforRangeFourSpeedBtn = deforRangeButtons_[3];
}

// Builds the popup menus of the two zero buttons. A separator is a QAction too, so it can be named
// and held in a member like an entry.
void TDispLoadValue::buildMenus()
{
    LoadzeroPopupMenu = Named(new QMenu(this), "LoadzeroPopupMenu");
    N6 = Named(LoadzeroPopupMenu->addAction(QStringLiteral("零点观察")), "N6");
    N3 = Named(LoadzeroPopupMenu->addSeparator(), "N3");
    ClearAllLoadzeroSubMenu = Named(LoadzeroPopupMenu->addAction(QStringLiteral("恢复所有档位原始软件零点")),
                                    "ClearAllLoadzeroSubMenu");

    DeforzeroPopupMenu = Named(new QMenu(this), "DeforzeroPopupMenu");
    N7 = Named(DeforzeroPopupMenu->addAction(QStringLiteral("零点观察")), "N7");
    // Here the separator is held by ClearAllDeforzeroSubMenu and the restore entry by N4, the
    // other way round than in the force menu; a handler for restoring belongs on N4.
    ClearAllDeforzeroSubMenu = Named(DeforzeroPopupMenu->addSeparator(), "ClearAllDeforzeroSubMenu");
    N4 = Named(DeforzeroPopupMenu->addAction(QStringLiteral("恢复所有档位原始软件零点")), "N4");

    // With this policy a right click emits customContextMenuRequested and opens nothing by itself;
    // a slot on that signal has to pop the menu up.
    for (QToolButton *zero : {ZeroLoadAdSpeedBtn, ZeroDeforAdSpeedBtn})
        zero->setContextMenuPolicy(Qt::CustomContextMenu);
}
