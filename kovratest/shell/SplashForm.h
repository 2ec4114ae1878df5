#pragma once
// The splash window "启动": a still picture for eight ticks of its one-second
// timer, after which the main window comes back and the splash closes.

#include <QDialog>

class QLabel;
class QTimer;

class TSplash : public QDialog
{
    Q_OBJECT
public:
    // mainWindow is made visible again when the splash ends.
    explicit TSplash(QWidget *mainWindow, QWidget *parent = nullptr);

    QLabel *SplashShockwaveFlash; // the picture filling the client area
    QTimer *Timer1;
    int32_t nTickCount = 0;

    void FormShow();
    void Timer1Timer();

    static constexpr int TicksShown = 8;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *mainWindow_;
};

// The picture beside the program: Splash.png in the installation folder.
QString SplashPicturePath();
