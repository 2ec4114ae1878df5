#pragma once
// The curve board: a borderless board of the test mode, placed by the main window.
// Only what the main window needs of it so far: the window of its size and title.

#include <QWidget>

class QLabel;

class TDispCurve : public QWidget
{
    Q_OBJECT
public:
    explicit TDispCurve(QWidget *parent = nullptr);
    ~TDispCurve() override;

    QLabel *FrontMainLabel;
};

extern TDispCurve *DispCurve;
