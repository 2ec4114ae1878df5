/*
 * Shows live converter readings and digital inputs, and lets the operator drive the card's outputs
 * by hand. Showing the dialog enables the controls that suit the card and starts a timer that
 * refreshes the readings; hiding it stops the timer. Each output handler first checks whether
 * output is allowed. If so, it remembers the new setting and writes it out, otherwise it puts the
 * control back to the remembered setting. Those remembered settings are therefore the reference
 * for what the controls show.
 */
#include "kovratest/settings/HardwareTestForm.h"

#include "common/SysPara.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/CheckedButton.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

THardwareTest *HardwareTest = nullptr;

// Decides whether the digital and DA ports may be touched; card types 0 to 3 have them. Port
// access in this dialog is guarded by this test, while the PWM page does not depend on it.
bool HardwareTestIsaPorts(int32_t cardType)
{
    return cardType >= 0 && cardType <= 3;
}

// Asked at the moment of each output, not when the dialog opens, so a test or move that starts
// while the dialog is visible is caught too.
bool HardwareTestOutputsBlocked()
{
    return TestOrHandMoveRuns();
}

// The four inputs sit in bits 4 to 7, and the direction is bit 4 inverted. For 0x50 the state
// reads "80", the direction "0" and the inputs "1", "0", "1", "0".
InputByteView InputByteViewOf(uint8_t byte)
{
    const auto bit = [byte](int n) { return (byte >> n) & 1 ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QString::number(byte),
            (byte & 0x10) ? QStringLiteral("0") : QStringLiteral("1"),
            {bit(4), bit(5), bit(6), bit(7)}};
}

// Each mask is a different single bit of the same output port, so one row can change without
// disturbing another. The row order matters: SpeedButtonClick computes the row from the button
// number, so the names must keep running from 5 upwards in pairs.
const std::array<OutputRow, 5> OutputRows{{
    {"数字量差动输出0/电机方向(引脚9、21):", "SpeedButton5", "SpeedButton6", 0x04},
    {"数字量差动输出1/电机使能(引脚10、22):", "SpeedButton7", "SpeedButton8", 0x02},
    {"数字量差动输出2/过载保护(引脚11、23):", "SpeedButton9", "SpeedButton10", 0x01},
    {"隔离数字量输出0(引脚12):", "SpeedButton11", "SpeedButton12", 0x08},
    {"隔离数字量输出1(引脚24):", "SpeedButton13", "SpeedButton14", 0x10},
}};

namespace {

QLabel *blackPanel(QWidget *parent, const char *name)
{
    auto *panel = Named(new QLabel(parent), name);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumSize(90, 22);
    panel->setStyleSheet(QStringLiteral("background: black; color: #00FF00;"));
    return panel;
}

// Starts hidden; enableByCard shows it when the card lacks the ports.
QLabel *noteLabel(QWidget *parent, const char *name)
{
    auto *note = Named(new QLabel(QStringLiteral("本板卡没有这些端口，此页不可用。"), parent), name);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    note->hide();
    return note;
}

} // namespace

THardwareTest::THardwareTest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HardwareTest"));
    setWindowTitle(QStringLiteral("硬件测试"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(true);
    layout->addWidget(PageControl1);
    buildAcquisitionPage();
    buildDigitalPage();
    buildDaPage();
    buildPwmPage();
    PageControl1->setCurrentIndex(0);
    resize(420, 380);

    Timer1 = Named(new QTimer(this), "Timer1");
    // Only the interval is set here; the timer runs between FormShow and FormClose.
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, &THardwareTest::Timer1Timer);

    HardwareTest = this;
    // By the time destroyed is emitted the derived part is gone, so the lambda only compares
    // addresses and never uses the object.
    connect(this, &QObject::destroyed, [self = this] {
        if (HardwareTest == self)
            HardwareTest = nullptr;
    });
}

void THardwareTest::buildAcquisitionPage()
{
    AdTabSheet = Named(new QWidget, "AdTabSheet");
    PageControl1->addTab(AdTabSheet, QStringLiteral("数据采集"));
    auto *page = new QVBoxLayout(AdTabSheet);
    // The panels are passed as references to the member pointers, so each call also fills in the
    // two members that Timer1Timer writes to later.
    const auto group = [&](const char *name, const QString &caption, const QString &first, QLabel *&one,
                           const char *oneName, const QString &second, QLabel *&two, const char *twoName) {
        auto *box = Named(new QGroupBox(caption, AdTabSheet), name);
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(first, box), 0, 0);
        grid->addWidget(one = blackPanel(box, oneName), 0, 1);
        grid->addWidget(new QLabel(second, box), 1, 0);
        grid->addWidget(two = blackPanel(box, twoName), 1, 1);
        page->addWidget(box);
    };
    group("GroupBox1", QStringLiteral("试验力"), QStringLiteral("原始AD："), tmpLoadAdPanel, "tmpLoadAdPanel",
          QStringLiteral("滤波AD："), LoadAdPanel, "LoadAdPanel");
    group("GroupBox2", QStringLiteral("变形"), QStringLiteral("原始AD："), tmpDeforAdPanel, "tmpDeforAdPanel",
          QStringLiteral("滤波AD："), DeforAdPanel, "DeforAdPanel");
    group("GroupBox3", QStringLiteral("位移"), QStringLiteral("原码："), StrokeAdPanel, "StrokeAdPanel",
          QStringLiteral("方向："), StrokeDirectPanel, "StrokeDirectPanel");
}

void THardwareTest::buildDigitalPage()
{
    DigitalTabSheet = Named(new QWidget, "DigitalTabSheet");
    PageControl1->addTab(DigitalTabSheet, QStringLiteral("数字量输入输出"));
    auto *page = new QVBoxLayout(DigitalTabSheet);
    DigitalNoteLabel = noteLabel(DigitalTabSheet, "DigitalNoteLabel");
    page->addWidget(DigitalNoteLabel);

    auto *inputs = Named(new QGroupBox(QStringLiteral("数字输入"), DigitalTabSheet), "GroupBox4");
    auto *inGrid = new QGridLayout(inputs);
    const char *inputLabels[] = {"隔离数字量输入0(引脚5):", "隔离数字量输入1(引脚18):",
                                 "隔离数字量输入2(引脚6):", "隔离数字量输入3(引脚19):"};
    // Holds the addresses of the members, letting the loop store each new panel in its own field.
    QLabel **panels[] = {&DI1Panel, &DI2Panel, &DI3Panel, &DI4Panel};
    const char *panelNames[] = {"DI1Panel", "DI2Panel", "DI3Panel", "DI4Panel"};
    for (int k = 0; k < 4; ++k) {
        inGrid->addWidget(new QLabel(QString::fromUtf8(inputLabels[k]), inputs), k, 0);
        *panels[k] = blackPanel(inputs, panelNames[k]);
        (*panels[k])->setMinimumWidth(40);
        inGrid->addWidget(*panels[k], k, 1);
    }
    DIStateLabel = Named(new QLabel(inputs), "DIStateLabel");
    inGrid->addWidget(DIStateLabel, 4, 0, 1, 2);
    page->addWidget(inputs);

    auto *outputs = Named(new QGroupBox(QStringLiteral("数字输出"), DigitalTabSheet), "GroupBox5");
    auto *outGrid = new QGridLayout(outputs);
    for (size_t row = 0; row < OutputRows.size(); ++row) {
        const OutputRow &r = OutputRows[row];
        outGrid->addWidget(new QLabel(QString::fromUtf8(r.label), outputs), int(row), 0);
        // A button group is exclusive by default, so 0 and 1 cannot both be checked. The id of
        // each button is its output value, which lets SpeedButtonClick look up the button to
        // restore.
        rowGroups_[row] = new QButtonGroup(this);
        for (int value = 0; value < 2; ++value) {
            auto *button = Named(new QToolButton(outputs), value == 0 ? r.zeroButton : r.oneButton);
            button->setText(QString::number(value));
            button->setCheckable(true);
            rowGroups_[row]->addButton(button, value);
            outGrid->addWidget(button, int(row), 1 + value);
            // Numbers match the button names: row 2 with value 1 gives 5 + 4 + 1 = 10, which is
            // SpeedButton10, stored in slot 5.
            const int number = 5 + int(row) * 2 + value;
            OutputButtons[size_t(number - 5)] = button;
            connect(button, &QToolButton::clicked, this, [this, number] { SpeedButtonClick(number); });
        }
    }
    page->addWidget(outputs);
}

void THardwareTest::buildDaPage()
{
    DaTabSheet = Named(new QWidget, "DaTabSheet");
    PageControl1->addTab(DaTabSheet, QStringLiteral("DA输出"));
    auto *page = new QVBoxLayout(DaTabSheet);
    DaNoteLabel = noteLabel(DaTabSheet, "DaNoteLabel");
    page->addWidget(DaNoteLabel);
    DAScrollBar = Named(new QScrollBar(Qt::Horizontal, DaTabSheet), "DAScrollBar");
    // The range fits one byte, so the uint8_t casts in DAScrollBarChange lose nothing.
    DAScrollBar->setRange(0, 255);
    DALabel = Named(new QLabel(DaTabSheet), "DALabel");
    page->addWidget(DAScrollBar);
    page->addWidget(DALabel);
    page->addStretch();
    connect(DAScrollBar, &QScrollBar::valueChanged, this, &THardwareTest::DAScrollBarChange);
}

void THardwareTest::buildPwmPage()
{
    PwmTabSheet = Named(new QWidget, "PwmTabSheet");
    PageControl1->addTab(PwmTabSheet, QStringLiteral("脉宽输出"));
    auto *page = new QVBoxLayout(PwmTabSheet);
    PWMScrollBar = Named(new QScrollBar(Qt::Horizontal, PwmTabSheet), "PWMScrollBar");
    PWMScrollBar->setRange(0, 100);
    PWMLabel = Named(new QLabel(PwmTabSheet), "PWMLabel");
    page->addWidget(PWMScrollBar);
    page->addWidget(PWMLabel);
    page->addStretch();
    connect(PWMScrollBar, &QScrollBar::valueChanged, this, &THardwareTest::PWMScrollBarChange);
}

void THardwareTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Only a show or hide made by the program itself counts as opening or closing.
    if (!event->spontaneous())
        FormShow();
}

void THardwareTest::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void THardwareTest::FormShow()
{
    enableByCard();
    Timer1->start();
}

void THardwareTest::FormClose()
{
    Timer1->stop();
}

// Disabling a group box also disables everything inside it, so the input and output boxes cover
// the whole digital page. It runs at each show and so follows the current card type.
void THardwareTest::enableByCard()
{
    const bool isa = HardwareTestIsaPorts(SysPara->CardType);
    for (QWidget *w : DigitalTabSheet->findChildren<QGroupBox *>())
        w->setEnabled(isa);
    DAScrollBar->setEnabled(isa);
    DigitalNoteLabel->setVisible(!isa);
    DaNoteLabel->setVisible(!isa);
}

void THardwareTest::Timer1Timer()
{
    tmpLoadAdPanel->setText(QString::number(nLoadADRaw.load()));
    LoadAdPanel->setText(QString::number(nLoadAD.load()));
    tmpDeforAdPanel->setText(QString::number(nDeforADRaw.load()));
    DeforAdPanel->setText(QString::number(nDeforAD.load()));
    StrokeAdPanel->setText(QString::number(nStrokeZero.load()));
    // The readings above come from shared values and work with any card. The rest needs a port
    // read, so on other cards the direction and input panels keep their previous text.
    if (!HardwareTestIsaPorts(SysPara->CardType))
        return;
    // One read feeds all the labels, so they describe the same instant.
    const InputByteView view = InputByteViewOf(PortIn(Isa::InputPort));
    DIStateLabel->setText(view.state);
    StrokeDirectPanel->setText(view.direction);
    QLabel *panels[] = {DI1Panel, DI2Panel, DI3Panel, DI4Panel};
    for (size_t k = 0; k < 4; ++k)
        panels[k]->setText(view.inputs[k]);
}

void THardwareTest::refuse()
{
    MessageBox(QStringLiteral("试验、点动或返回正在运行，不能手动输出!"), QStringLiteral("提示"),
               MsgButtons::Ok, MsgIcon::Warning);
}

// Undoes the numbering of buildDigitalPage: button 10 gives row (10 - 5) / 2 = 2 and value 5 % 2 =
// 1.
void THardwareTest::SpeedButtonClick(int number)
{
    const size_t row = size_t((number - 5) / 2);
    const int value = (number - 5) % 2;
    if (!HardwareTestIsaPorts(SysPara->CardType) || HardwareTestOutputsBlocked()) {
        // The buttons go back to what was last written.
        CheckOnly(rowGroups_[row], rowGroups_[row]->button(rowState_[row]));
        // The message speaks of a running test or move, so it is left out when the card simply has
        // no such ports.
        if (HardwareTestIsaPorts(SysPara->CardType))
            refuse();
        return;
    }
    rowState_[row] = value;
    const uint8_t mask = OutputRows[row].mask;
    // The last two arguments are an AND mask and an OR mask applied to the port's shadow byte. For
    // mask 0x04, value 0 passes 0xFB and 0, clearing just that bit; value 1 passes 0xFF and 0x04,
    // setting it. The other outputs keep their levels.
    if (value == 0)
        UpdateShadowPort(nPort302, Isa::OutputPort, uint8_t(~mask), 0);
    else
        UpdateShadowPort(nPort302, Isa::OutputPort, 0xFF, mask);
}

void THardwareTest::DAScrollBarChange()
{
    if (!HardwareTestIsaPorts(SysPara->CardType) || HardwareTestOutputsBlocked()) {
        // Without the blocker, setValue would emit valueChanged and enter this handler again,
        // showing the refusal twice.
        const QSignalBlocker blocker(DAScrollBar);
        DAScrollBar->setValue(daPosition_);
        if (HardwareTestIsaPorts(SysPara->CardType))
            refuse();
        return;
    }
    daPosition_ = DAScrollBar->value();
    {
        // Both outputs take the value as one sequence.
        CardPortLock lock;
        PortOut(Isa::DriveDa1Port, uint8_t(daPosition_));
        PortOut(Isa::DriveDa2Port, uint8_t(daPosition_));
    }
    DALabel->setText(QString::number(daPosition_));
}

// No card test here: the speed goes through SetMotorSpeed instead of a port write, so only a
// running test or move refuses it.
void THardwareTest::PWMScrollBarChange()
{
    if (HardwareTestOutputsBlocked()) {
        // Keeps the reset from re-entering this handler, as on the DA page.
        const QSignalBlocker blocker(PWMScrollBar);
        PWMScrollBar->setValue(pwmPosition_);
        refuse();
        return;
    }
    // Stored only after the check has passed, so a later refusal returns the bar to the last speed
    // actually passed on, from 0 to 100.
    pwmPosition_ = PWMScrollBar->value();
    SetMotorSpeed(float(pwmPosition_));
    PWMLabel->setText(QString::number(pwmPosition_));
}
