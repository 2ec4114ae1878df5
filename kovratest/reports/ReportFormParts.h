#pragma once
// What the two report windows build alike: a fixed dialog frame in 宋体 12
// pixels, and speed buttons with a caption and a hint.

#include <QRect>
#include <QString>

class QDialog;
class QToolButton;
class QWidget;

void setUpReportDialog(QDialog *dialog, const char *name, const QString &caption, int width, int height);
QToolButton *reportSpeedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                               const QRect &bounds);
