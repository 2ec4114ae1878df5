/*
 * Shows one stored software zero and lets the operator clear it. The base class builds the
 * controls and does the showing and clearing; a derived class only tells, through currentZero(),
 * which slot of SysPara is meant. That slot is looked up anew for each showing and each click, so
 * both act on the direction and range set at that moment. SysPara has to exist before a dialog is
 * shown.
 */
#include "kovratest/boards/SoftwareZeroForm.h"

#include "common/SysPara.h"
#include "kovratest/boards/SoftwareZero.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

SoftwareZeroDialog::SoftwareZeroDialog(const QString &caption, QWidget *parent) : QDialog(parent)
{
    // currentZero() is still pure virtual while this constructor runs, so the edits get
    // placeholder texts here and the real ones in showEvent.
    setWindowTitle(caption);
    setFixedSize(238, 88);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);

    auto *rateLabel = new QLabel(QStringLiteral("当前零点占满量程的"), this);
    rateLabel->setGeometry(8, 12, 112, 20);
    RateEdit = new QLineEdit(QStringLiteral("0.0"), this);
    RateEdit->setObjectName(QStringLiteral("RateEdit"));
    RateEdit->setReadOnly(true);
    RateEdit->setGeometry(122, 12, 70, 20);
    auto *percent = new QLabel(QStringLiteral("％"), this);
    percent->setGeometry(196, 12, 16, 20);

    auto *countsLabel = new QLabel(QStringLiteral("零点原码(AD数)："), this);
    countsLabel->setGeometry(8, 48, 112, 20);
    zeroEdit = new QLineEdit(QStringLiteral("0.0"), this);
    zeroEdit->setObjectName(QStringLiteral("zeroEdit"));
    zeroEdit->setReadOnly(true);
    zeroEdit->setGeometry(122, 48, 70, 20);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("00"));
    SpeedButton1->setToolTip(QStringLiteral("恢复原始软件零点"));
    SpeedButton1->setGeometry(200, 46, 30, 24);
    connect(SpeedButton1, &QToolButton::clicked, this, &SoftwareZeroDialog::SpeedButton1Click);
}

void SoftwareZeroDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show made by the program reads the zero again.
    if (!event->spontaneous())
        FormShow();
}

void SoftwareZeroDialog::FormShow()
{
    const int32_t *zero = currentZero();
    // With no zero selected, the edits keep their previous texts.
    if (!zero)
        return;
    const ZeroDialogTexts texts = ZeroTexts(*zero);
    RateEdit->setText(texts.rate);
    zeroEdit->setText(texts.counts);
}

void SoftwareZeroDialog::SpeedButton1Click()
{
    int32_t *zero = currentZero();
    if (!zero)
        return;
    *zero = 0;
    // Both edits now read "0.00", the same as reopening the dialog would show.
    const ZeroDialogTexts texts = ZeroTexts(0);
    RateEdit->setText(texts.rate);
    zeroEdit->setText(texts.counts);
}

TLoadSoftwareZero::TLoadSoftwareZero(QWidget *parent)
    : SoftwareZeroDialog(QStringLiteral("试验力软件零点"), parent)
{
    setObjectName(QStringLiteral("LoadSoftwareZero"));
}

int32_t *TLoadSoftwareZero::currentZero() const
{
    return LoadZeroEntry(*SysPara, SysPara->LoadDirection, SysPara->LoadRangeIndex);
}

TDeforSoftwareZero::TDeforSoftwareZero(QWidget *parent)
    : SoftwareZeroDialog(QStringLiteral("变形软件零点"), parent)
{
    setObjectName(QStringLiteral("DeforSoftwareZero"));
}

int32_t *TDeforSoftwareZero::currentZero() const
{
    return DeforZeroEntry(*SysPara, SysPara->DeforRangeIndex);
}
