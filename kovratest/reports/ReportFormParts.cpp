#include "kovratest/reports/ReportFormParts.h"

#include <QDialog>
#include <QToolButton>

void setUpReportDialog(QDialog *dialog, const char *name, const QString &caption, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(width, height);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    dialog->setFont(font);
}

QToolButton *reportSpeedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                               const QRect &bounds)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(bounds);
    return button;
}
