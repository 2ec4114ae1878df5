#pragma once
// Controls the value boards build alike: the title strip, the black halves and
// their headers (a disabled captionless button with the header's text on it).

#include "platform/NamedChild.h"

#include <QRect>
#include <QString>

class ImageControl;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The board's window: frameless tool window of a fixed client size in the
// boards' font. The title picture and label let presses through to the
// board, which drags itself by them.
void SetUpBoardWindow(QWidget *board, const char *name, int width, int height);
void BuildTitleStrip(QWidget *board, int pictureWidth, int height, const QString &title, ImageControl *&image,
                     QLabel *&label);
QFrame *BlackPanel(QWidget *parent, const char *name, const QRect &geometry);
QPushButton *HeaderButton(QWidget *parent, const char *name, const QRect &geometry);
QLabel *HeaderText(QWidget *parent, const char *name, const QString &text, const QRect &geometry);
