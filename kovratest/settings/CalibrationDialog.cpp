/*
 * Builds the controls that the calibration dialogs share and carries their changes into the gain
 * or factor being calibrated. Signals lead to virtual handlers of the derived dialog, which can
 * use the protected helpers here to compute, store and show a new value. The helpers store first
 * and set the text afterwards, and that text change runs AdjustEditChange unless filling_ is up.
 * The derived dialog has to build the value field and the buttons before the first show, since the
 * handlers use those pointers unchecked.
 */
#include "kovratest/settings/CalibrationDialog.h"

#include "common/InputChecks.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/settings/CalibrationRule.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

bool WriteCalibrationSettings()
{
    return WriteGlobalSysParaIni();
}

void CentreOnScreen(QWidget &window)
{
    // The window's own centre serves as an offset from its top left corner. On an available area
    // of 1920 x 1040 at the origin the centre is (959, 519); a 400 x 200 window has its centre at
    // (199, 99) and moves to (760, 420). Without a primary screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

CalibrationDialog::CalibrationDialog(QWidget *parent, const char *objectName, const QString &caption,
                                     bool centred, bool onTop, bool wholeValue)
    : QDialog(parent), centred_(centred), wholeValue_(wholeValue)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags replaces the whole set, so the stay-on-top flag has to be merged in
    // beforehand.
    setWindowFlags(flags);
}

// Everything hangs on `top`: the value field sits there, the fine-step box 30 below and the target
// box 90 below, ending at top + 146. Controls inside the two boxes are placed in the box's own
// coordinates, so they move along with it.
void CalibrationDialog::buildValueAndTarget(QWidget *area, int top, const Names &names, const QString &unit,
                                            const QString &fineHint, const QString &calibrateHint)
{
    Label1 = new QLabel(QStringLiteral("校准系数："), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, top, 72, 22);
    AdjustEdit = new QLineEdit(area);
    AdjustEdit->setObjectName(QStringLiteral("AdjustEdit"));
    AdjustEdit->setGeometry(86, top, 120, 22);

    fineBox_ = new QGroupBox(QStringLiteral("校准系数微调"), area);
    fineBox_->setObjectName(QString::fromLatin1(names.fineBox));
    fineBox_->setGeometry(10, top + 30, 270, 52);
    UpSpeedBtn = new QToolButton(fineBox_);
    UpSpeedBtn->setObjectName(QStringLiteral("UpSpeedBtn"));
    UpSpeedBtn->setText(QStringLiteral("＋"));
    UpSpeedBtn->setToolTip(fineHint + QStringLiteral("加"));
    UpSpeedBtn->setGeometry(40, 18, 60, 26);
    DownSpeedBtn = new QToolButton(fineBox_);
    DownSpeedBtn->setObjectName(QStringLiteral("DownSpeedBtn"));
    DownSpeedBtn->setText(QStringLiteral("－"));
    DownSpeedBtn->setToolTip(fineHint + QStringLiteral("减"));
    DownSpeedBtn->setGeometry(160, 18, 60, 26);

    quickBox_ = new QGroupBox(QStringLiteral("快速校准"), area);
    quickBox_->setObjectName(QString::fromLatin1(names.quickBox));
    quickBox_->setGeometry(10, top + 90, 270, 56);
    Label2 = new QLabel(QStringLiteral("目标值："), quickBox_);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 22, 56, 22);
    RangeEdit = new QLineEdit(quickBox_);
    RangeEdit->setObjectName(QStringLiteral("RangeEdit"));
    RangeEdit->setGeometry(66, 22, 80, 22);
    unitLabel_ = new QLabel(unit, quickBox_);
    unitLabel_->setObjectName(QString::fromLatin1(names.unitLabel));
    unitLabel_->setGeometry(150, 22, 54, 22);
    AdjustBitBtn = new QPushButton(QStringLiteral("校准"), quickBox_);
    AdjustBitBtn->setObjectName(QStringLiteral("AdjustBitBtn"));
    AdjustBitBtn->setToolTip(calibrateHint);
    // Push buttons in a dialog are auto-default unless told otherwise. Switched off, Enter stays
    // with "确定" and does not start a calibration, even while this button has the focus.
    AdjustBitBtn->setAutoDefault(false);
    AdjustBitBtn->setGeometry(206, 20, 56, 26);

    connect(UpSpeedBtn, &QToolButton::clicked, this, [this] { UpSpeedBtnClick(); });
    connect(DownSpeedBtn, &QToolButton::clicked, this, [this] { DownSpeedBtnClick(); });
    connect(AdjustBitBtn, &QPushButton::clicked, this, [this] { AdjustBitBtnClick(); });
    // textChanged fires for setText as well as for typing, so a stepped or calibrated value passes
    // through AdjustEditChange too. Only filling_ holds it back.
    connect(AdjustEdit, &QLineEdit::textChanged, this, [this] {
        if (!filling_)
            AdjustEditChange();
    });
}

void CalibrationDialog::buildButtons(int y)
{
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(56, y, 84, 28);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(156, y, 84, 28);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

QGroupBox *CalibrationDialog::buildRangeGroup()
{
    auto *group = new QGroupBox(QStringLiteral("调整100kN档"), this);
    group->setObjectName(QStringLiteral("RangeGroupBox"));
    group->setGeometry(8, 8, 292, 186);
    return group;
}

QLabel *CalibrationDialog::buildAdvice(bool maroon)
{
    auto *label = new QLabel(QStringLiteral("注意: 先从最大档进行示值检定"), this);
    label->setObjectName(QStringLiteral("Label11"));
    label->setWordWrap(true);
    if (maroon)
        label->setStyleSheet(QStringLiteral("color: #800000;"));
    label->setGeometry(12, 200, 220, 36);
    return label;
}

QLabel *CalibrationDialog::buildHintImage(const char *name, int y)
{
    auto *image = new QLabel(this);
    image->setObjectName(QString::fromLatin1(name));
    image->setPixmap(style()->standardPixmap(QStyle::SP_MessageBoxInformation));
    image->setGeometry(256, y, 36, 36);
    return image;
}

void CalibrationDialog::BitBtn1Click()
{
    // The order matters: the file is written only once the field has proved to hold a number.
    // hide() closes the window without setting the Accepted result that accept() would give.
    if (adjustHoldsNumber() && writeSettings())
        hide();
}

bool CalibrationDialog::adjustHoldsNumber()
{
    const QString name = fieldName(Label1);
    // wholeValue_ must match the type the dialog calibrates, because it picks the integer or the
    // floating-point check.
    return wholeValue_ ? FieldInteger(AdjustEdit, name).has_value()
                       : FieldFloat(AdjustEdit, name).has_value();
}

QString CalibrationDialog::fieldName(const QLabel *caption)
{
    // Only a trailing full-width colon is cut: "校准系数：" becomes "校准系数", and a caption without one
    // comes back unchanged.
    QString name = caption->text();
    if (name.endsWith(QStringLiteral("：")))
        name.chop(1);
    return name;
}

void CalibrationDialog::reject()
{
    // QDialog::reject is not called, so restoring values and hiding the window are both up to the
    // derived handler.
    BitBtn2Click();
}

void CalibrationDialog::showEvent(QShowEvent *event)
{
    // Shows that come from the window system are passed over, so restoring a minimised dialog
    // neither moves it nor runs FormShow again over what the operator typed.
    if (!event->spontaneous()) {
        if (centred_)
            CentreOnScreen(*this);
        FormShow();
    }
    QDialog::showEvent(event);
}

bool CalibrationDialog::calibrateGain(const CalibrationRow &row, double reading, int32_t *gain)
{
    if (!adjustHoldsNumber())
        return false;
    // Without a gain the old value is 0. Any finite ratio times 0 fits a gain, so the checks on
    // reading and target still speak up but no range message can follow from the missing gain.
    const auto value = CalibratedValue(row, reading, RangeEdit->text(), gain ? *gain : 0);
    if (!value || !gain)
        return false;
    // The cast relies on a row with wholeGain set; only then has CalibratedValue truncated the
    // result and checked it against 32 bits. The gain is stored before the text, so
    // AdjustEditChange already finds the new value.
    SetSharedValue(*gain, int32_t(*value));
    AdjustEdit->setText(QString::number(*gain));
    return true;
}

bool CalibrationDialog::stepGain(int32_t *gain, int delta)
{
    if (!gain)
        return false;
    // At 2147483647 a step of +1 gives nothing: gain and text stay as they are and the caller gets
    // false.
    const auto stepped = SteppedGain(*gain, delta);
    if (!stepped)
        return false;
    SetSharedValue(*gain, *stepped);
    AdjustEdit->setText(QString::number(*gain));
    return true;
}

void CalibrationDialog::enterGain(int32_t *gain)
{
    if (!gain)
        return;
    if (const auto value = TypedInteger(AdjustEdit->text()))
        SetSharedValue(*gain, *value);
}

void CalibrationDialog::stepFactor(double &factor, double delta, const QString &format)
{
    // The step starts from the stored factor and not from the field's text, so an entry that is no
    // number does not get into the sum.
    SetSharedValue(factor, factor + delta);
    AdjustEdit->setText(FormatFloat(format, factor));
}

void CalibrationDialog::calibrateFactor(const CalibrationRow &row, double reading, double &factor,
                                        const QString &format)
{
    if (!adjustHoldsNumber())
        return;
    // Needs a row without wholeGain, otherwise the factor would lose its decimals.
    const auto value = CalibratedValue(row, reading, RangeEdit->text(), factor);
    if (!value)
        return;
    SetSharedValue(factor, double(*value));
    AdjustEdit->setText(FormatFloat(format, factor));
}

void CalibrationDialog::showAdjustText(const QString &text)
{
    // textChanged runs inside setText, so the flag is up exactly while the handler would be
    // called. The rollback puts back the earlier value on every way out, which also keeps nested
    // calls right.
    const QScopedValueRollback<bool> filling(filling_, true);
    AdjustEdit->setText(text);
}

void CalibrationDialog::enterFactor(double &factor)
{
    if (const auto value = TypedFloat(AdjustEdit->text()))
        SetSharedValue(factor, *value);
}
