/*
 * Builds a two-column grid of captions and value labels from one static table. Each table row
 * creates a label, stores it in its public member through a member pointer and appends it to
 * panels_. Later texts find their label by object name, which comes from the same row, so the
 * table ties member, name and position together. Some labels also open a shared menu that zeroes
 * the test time.
 */
#include "kovratest/panel/CtrlParaSeeForm.h"

#include "kovratest/tick/LiveValues.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

TCtrlParaSee *CtrlParaSee = nullptr;

namespace {

// One line of the grid. The member pointer lets a single loop fill the separate public fields of
// the class.
struct Row
{
    const char *caption; // nullptr: a bevel between two groups
    const char *panel;
    QLabel *TCtrlParaSee::*member;
    const char *initial;
    bool zeroMenu; // the "置零" menu opens on this panel
};

// The order here is both the window's order and that of Panels(). The header gives the label
// pointers no default, so a member without a row would stay uninitialised. Captions and initial
// texts are read as UTF-8, names as Latin-1.
const Row Rows[] = {
    {"误差:", "CtrlErrorPanel", &TCtrlParaSee::CtrlErrorPanel, "0.0", false},
    {"控制量:", "CtrlRatePanel", &TCtrlParaSee::CtrlRatePanel, "0.0", false},
    {"给定:", "GivingPanel", &TCtrlParaSee::GivingPanel, "0.0", false},
    {"步长:", "TrendStepPanel", &TCtrlParaSee::TrendStepPanel, "0.0", false},
    {"模式:", "ControlModePanel", &TCtrlParaSee::ControlModePanel, "0.0", false},
    {"步态:", "StepStatePanel", &TCtrlParaSee::StepStatePanel, "0.0", false},
    {"状态:", "RunStatePanel", &TCtrlParaSee::RunStatePanel, "0.0", false},
    {"时间:", "TimePanel", &TCtrlParaSee::TimePanel, "0.0", true},
    {nullptr, nullptr, nullptr, nullptr, false},
    {"总步骤数:", "TotalStepPanel", &TCtrlParaSee::TotalStepPanel, "0.0", false},
    {"步骤号:", "StepNoPanel", &TCtrlParaSee::StepNoPanel, "0.0", false},
    {"控制模式:", "StepControlModePanel", &TCtrlParaSee::StepControlModePanel, "0.0", false},
    {"速度:", "StepSpeedPanel", &TCtrlParaSee::StepSpeedPanel, "0.0", false},
    {"目标值:", "StepTargetPanel", &TCtrlParaSee::StepTargetPanel, "0.0", false},
    {"是否跳转:", "JumpFlagPanel", &TCtrlParaSee::JumpFlagPanel, "0.0", false},
    {"跳转条件:", "JumpOptionPanel", &TCtrlParaSee::JumpOptionPanel, "无", false},
    {"跳转值:", "JumpValuePanel", &TCtrlParaSee::JumpValuePanel, "0.0", true},
    {"是否循环:", "LoopFlagPanel", &TCtrlParaSee::LoopFlagPanel, "0.0", false},
    {"循环次数:", "RunTimesPanel", &TCtrlParaSee::RunTimesPanel, "0.0", false},
    {"已循环次数:", "RunnedTimesPanel", &TCtrlParaSee::RunnedTimesPanel, "0", true},
    {"返回步骤:", "ReturnStepPanel", &TCtrlParaSee::ReturnStepPanel, "0.0", true},
    {nullptr, nullptr, nullptr, nullptr, false},
    {"位移速度(mm/min):", "StrokeRatePanel", &TCtrlParaSee::StrokeRatePanel, "0.0", false},
    {"力速率(kN/s):", "LoadRatePanel", &TCtrlParaSee::LoadRatePanel, "0.0", false},
    {"应力速率(MPa/s):", "StressRatePanel", &TCtrlParaSee::StressRatePanel, "0.0", false},
    {"变形速率(mm/s):", "DeforRatePanel", &TCtrlParaSee::DeforRatePanel, "0.0", false},
    {"应变速率(/s):", "StrainRatePanel", &TCtrlParaSee::StrainRatePanel, "0.0", true},
};

} // namespace

TCtrlParaSee::TCtrlParaSee(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CtrlParaSee"));
    setWindowTitle(QStringLiteral("控制观察"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ZeroTimePopupMenu = new QMenu(this);
    ZeroTimePopupMenu->setObjectName(QStringLiteral("ZeroTimePopupMenu"));
    QAction *zero = ZeroTimePopupMenu->addAction(QStringLiteral("置零"));
    zero->setObjectName(QStringLiteral("N1"));
    connect(zero, &QAction::triggered, this, &TCtrlParaSee::N1Click);

    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    int line = 0;
    for (const Row &row : Rows) {
        if (!row.caption) {
            auto *bevel = new QFrame(this);
            bevel->setFrameShape(QFrame::HLine);
            bevel->setFrameShadow(QFrame::Sunken);
            grid->addWidget(bevel, line++, 0, 1, 2);
            continue;
        }
        auto *panel = new QLabel(QString::fromUtf8(row.initial), this);
        panel->setObjectName(QString::fromLatin1(row.panel));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(110);
        panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (row.zeroMenu) {
            // With this policy a right click arrives as a signal carrying a position relative to
            // the panel. The popup needs screen coordinates, hence the mapping through the panel
            // that was clicked.
            panel->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(panel, &QWidget::customContextMenuRequested, this,
                    [this, panel](const QPoint &at) { ZeroTimePopupMenu->popup(panel->mapToGlobal(at)); });
        }
        this->*row.member = panel;
        panels_.push_back(panel);
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), line, 0, Qt::AlignRight);
        grid->addWidget(panel, line++, 1);
    }
    CtrlParaSee = this;
}

TCtrlParaSee::~TCtrlParaSee()
{
    // Leaves the global alone when another window has registered itself since.
    if (CtrlParaSee == this)
        CtrlParaSee = nullptr;
}

void TCtrlParaSee::N1Click()
{
    // Only the shared time value changes here. TimePanel keeps its old text until the next
    // ShowTexts names it.
    fTestTime.store(0);
}

void TCtrlParaSee::ShowTexts(const std::vector<std::pair<QString, QString>> &texts)
{
    // A name that matches no panel is skipped without notice, and if a name occurs twice the later
    // text stays. The inner loop stops at the first match, which relies on the object names in
    // Rows being unique.
    for (const auto &[name, text] : texts)
        for (QLabel *panel : panels_)
            if (panel->objectName() == name) {
                panel->setText(text);
                break;
            }
}

void TCtrlParaSee::ShowLoopsDone(int32_t loops)
{
    // Writes the label directly instead of by name; a ShowTexts entry for "RunnedTimesPanel" would
    // overwrite it.
    RunnedTimesPanel->setText(QString::number(loops));
}
