#pragma once
// The hardware-test window "硬件测试" (F8 with the master password): the raw
// and filtered counts of both channels, the displacement counter and its
// direction, the card's isolated inputs, and by hand its digital outputs, its
// two DA outputs and the drive speed. Created once at start; closing hides it.
//
// The digital and DA outputs and the input byte are ISA ports; they are used
// only where they exist (the ISA cards and the demonstration's simulated
// card). No output is written while a test, a jog or a return runs: the
// control owns the drive then.

#include <QDialog>

#include <array>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QLabel;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

// True for the card types whose ports 0x302, 0x305, 0x30D and 0x30E this
// window may use: 0 (the simulated card) and the ISA cards 1 to 3.
bool HardwareTestIsaPorts(int32_t cardType);
// True while a test, a jog or a return runs.
bool HardwareTestOutputsBlocked();

// What the input byte shows: the byte in decimal, the counting direction
// ("1" while bit 4 is clear) and the four isolated inputs (bits 4 to 7).
struct InputByteView
{
    QString state;
    QString direction;
    std::array<QString, 4> inputs;
};
InputByteView InputByteViewOf(uint8_t byte);

// One row of digital outputs: its buttons "0" and "1" and its bit of port 0x302.
struct OutputRow
{
    const char *label;
    const char *zeroButton;
    const char *oneButton;
    uint8_t mask;
};
extern const std::array<OutputRow, 5> OutputRows;

class THardwareTest : public QDialog
{
    Q_OBJECT
public:
    explicit THardwareTest(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *AdTabSheet, *DigitalTabSheet, *DaTabSheet, *PwmTabSheet;
    QLabel *tmpLoadAdPanel, *LoadAdPanel, *tmpDeforAdPanel, *DeforAdPanel, *StrokeAdPanel, *StrokeDirectPanel;
    QLabel *DIStateLabel;
    QLabel *DI1Panel, *DI2Panel, *DI3Panel, *DI4Panel;
    // SpeedButton5 .. SpeedButton14, by number.
    std::array<QToolButton *, 10> OutputButtons{};
    QScrollBar *DAScrollBar;
    QLabel *DALabel;
    QScrollBar *PWMScrollBar;
    QLabel *PWMLabel;
    QLabel *DigitalNoteLabel, *DaNoteLabel;
    QTimer *Timer1;

    QToolButton *SpeedButton(int number) const { return OutputButtons[size_t(number - 5)]; }

    void FormShow();
    void FormClose();
    void Timer1Timer();
    // SpeedButton5Click .. SpeedButton14Click.
    void SpeedButtonClick(int number);
    void DAScrollBarChange();
    void PWMScrollBarChange();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildAcquisitionPage();
    void buildDigitalPage();
    void buildDaPage();
    void buildPwmPage();
    // Which of the output controls work on this card type.
    void enableByCard();
    void refuse();

    std::array<int, 5> rowState_{-1, -1, -1, -1, -1}; // last button down per row: -1 none, 0, 1
    std::array<QButtonGroup *, 5> rowGroups_{};
    int daPosition_ = 0;
    int pwmPosition_ = 0;
};

extern THardwareTest *HardwareTest;
