#pragma once
// The force and deformation value board: a borderless board of the test mode, placed by the main window.
// Only what the main window needs of it so far: the window of its size and title.

#include <QWidget>

class QLabel;

class TDispLoadValue : public QWidget
{
    Q_OBJECT
public:
    explicit TDispLoadValue(QWidget *parent = nullptr);
    ~TDispLoadValue() override;

    QLabel *FrontMainLabel;
};

extern TDispLoadValue *DispLoadValue;
