#pragma once
// What the four calibration dialogs have in common: the value field with its
// fine-step buttons, the target with its unit and "校准", "确定" and "取消";
// a dialog border without border buttons; the show runs FormShow, Escape and
// a close from the window manager run "取消". Each dialog builds the rest and
// gives the handlers.

#include <QDialog>

#include <cstdint>
#include <functional>

struct CalibrationRow;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Writes the settings file as the main window does (WriteGlobalSysParaIni);
// false when the write failed, its message shown.
bool WriteCalibrationSettings();
// Places a window in the middle of the primary screen.
void CentreOnScreen(QWidget &window);

class CalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    struct Names
    {
        const char *fineBox;  // "校准系数微调"
        const char *quickBox; // "快速校准"
        const char *unitLabel;
    };

    QLabel *Label1;        // "校准系数："
    QLineEdit *AdjustEdit; // the value calibrated; editable
    QToolButton *UpSpeedBtn;
    QToolButton *DownSpeedBtn;
    QLabel *Label2;       // "目标值："
    QLineEdit *RangeEdit; // the target
    QPushButton *AdjustBitBtn;
    QPushButton *BitBtn1; // "确定", the default button
    QPushButton *BitBtn2; // "取消", the cancel button

    virtual void FormShow() = 0;
    virtual void AdjustBitBtnClick() = 0;
    virtual void UpSpeedBtnClick() = 0;
    virtual void DownSpeedBtnClick() = 0;
    virtual void AdjustEditChange() = 0;
    // "确定" (Enter too): writes the settings file, then hides; a value field
    // that holds no number or a failed write keeps the dialog open.
    void BitBtn1Click();
    virtual void BitBtn2Click() = 0;

    void reject() override; // Escape and the window manager's close: "取消"

    // The settings writer "确定" calls (tests replace it).
    std::function<bool()> writeSettings = WriteCalibrationSettings;

protected:
    // Builds the shared controls into `area` (the dialog or a group box of
    // it) from the top left corner `top`; `centred` opens the dialog in the
    // middle of the screen, `onTop` keeps it above the program's windows;
    // `wholeValue`: the value field holds an integer gain.
    CalibrationDialog(QWidget *parent, const char *objectName, const QString &caption, bool centred,
                      bool onTop, bool wholeValue);
    void buildValueAndTarget(QWidget *area, int top, const Names &names, const QString &unit,
                             const QString &fineHint, const QString &calibrateHint);
    // The OK and Cancel buttons at y.
    void buildButtons(int y);
    // The force and deformation dialogs: the group box "调整...档" that holds
    // the value and the target, the advice under it and the picture beside.
    QGroupBox *buildRangeGroup();
    QLabel *buildAdvice(bool maroon);
    QLabel *buildHintImage(const char *name, int y = 200);

    // Whether the value field holds a number, as "确定" and "校准" read it:
    // the value its typing left stays in use only while it does. Otherwise
    // the box naming the field, and the focus there.
    bool adjustHoldsNumber();
    // A field's name as its caption gives it, without the colon.
    static QString fieldName(const QLabel *caption);

    // The integer gains of the force and deformation dialogs (gain is
    // nothing outside the current range or direction: the guards still run,
    // nothing changes). Each shows the new gain and is true when it changed
    // the gain, for the caller's touched mark. A value field that holds no
    // number computes nothing.
    bool calibrateGain(const CalibrationRow &row, double reading, int32_t *gain);
    bool stepGain(int32_t *gain, int delta);
    // The gain field's text, as an integer, into the gain; an empty text or
    // the start of a number leaves the gain as it is (TypedInteger).
    void enterGain(int32_t *gain);

    // The double factors of the displacement dialogs, shown through
    // `format`: the change handler then stores the factor as shown.
    void stepFactor(double &factor, double delta, const QString &format);
    void calibrateFactor(const CalibrationRow &row, double reading, double &factor, const QString &format);
    // The value field's text, as a number, into the factor; an empty text or
    // the start of a number leaves the factor as it is (TypedFloat).
    void enterFactor(double &factor);
    // The value field filled by the window itself (its show, a range shown):
    // the change handler does not run, so looking stores nothing. What the
    // operator types, steps or calibrates is stored as shown.
    void showAdjustText(const QString &text);

    QGroupBox *fineBox_ = nullptr;
    QGroupBox *quickBox_ = nullptr;
    QLabel *unitLabel_ = nullptr;

    void showEvent(QShowEvent *event) override;

private:
    bool centred_;
    bool wholeValue_;
    bool filling_ = false;
};
