#pragma once
// The displacement board: a borderless board of the test mode, placed by the main window.
// Only what the main window needs of it so far: the window of its size and title.

#include <QWidget>

class QLabel;

class TDispStroke : public QWidget
{
    Q_OBJECT
public:
    explicit TDispStroke(QWidget *parent = nullptr);
    ~TDispStroke() override;

    QLabel *FrontMainLabel;
};

extern TDispStroke *DispStroke;
