/*
 * Shows a frameless picture for a set number of one-second ticks, then hands over to the main
 * window. The constructor starts the timer, showEvent loads the picture and resets the count, and
 * Timer1Timer ends the dialog.
 */
#include "kovratest/shell/SplashForm.h"

#include "common/InstallDir.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

TSplash::TSplash(QWidget *mainWindow, QWidget *parent) : QDialog(parent), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("启动"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(699, 372);
    setStyleSheet(QStringLiteral("TSplash { background-color: rgb(192, 220, 192); }")); // clMoneyGreen
    SplashShockwaveFlash = new QLabel(this);
    SplashShockwaveFlash->setObjectName(QStringLiteral("SplashShockwaveFlash"));
    // Uses the fixed size set above, so it must follow setFixedSize.
    SplashShockwaveFlash->setGeometry(rect());
    SplashShockwaveFlash->setAlignment(Qt::AlignCenter);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSplash::Timer1Timer);
    Timer1->start();
}

void TSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSplash::FormShow()
{
    // A missing picture leaves the window plain; it still ends on time.
    const QPixmap picture(SplashPicturePath());
    // Scaling keeps the proportions: a picture of 1398 by 372 becomes 699 by 186, centred in the
    // label.
    if (!picture.isNull())
        SplashShockwaveFlash->setPixmap(
            picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        SplashShockwaveFlash->setText(QStringLiteral("KovraTest"));
    // Ticks from before the window was shown do not count.
    nTickCount = 0;
}

void TSplash::Timer1Timer()
{
    ++nTickCount;
    if (nTickCount < TicksShown)
        return;
    Timer1->stop();
    // Shown before the splash closes, so a visible window remains.
    if (mainWindow_)
        mainWindow_->show();
    accept();
}

QString SplashPicturePath()
{
    return InstallPath(QStringLiteral("Splash.png"));
}
