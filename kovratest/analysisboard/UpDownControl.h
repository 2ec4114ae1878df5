#pragma once
// The small up-down arrows beside a point's index: a position between a
// minimum and a maximum, stepped from the number its buddy text shows, and
// written back into that text.

#include <QWidget>

class QLabel;
class QToolButton;

class UpDownControl : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownControl(QWidget *parent = nullptr);

    int Min = 0;
    int Max = 100;
    int Increment = 1;
    bool Wrap = false;
    QLabel *Buddy = nullptr;

    int Position() const { return position_; }
    // Kept within Min and Max; shown in the buddy text.
    void SetPosition(int position);
    // One step up or down from the buddy's number, as an arrow press does.
    void Step(bool up);

    QToolButton *UpButton;
    QToolButton *DownButton;

signals:
    void Clicked(bool up);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int position_ = 0;
};
